// The command "Nhập dữ liệu từ máy khác" from the main window's menu key:
// the choice of the file and its checks, the offer to import every year of
// a folder, the one-file run with its questions, and the reopening.
#include "datafiles/datafiles_ui.h"
#include "datafiles_fixture.h"
#include "legacy_fixture.h"
#include "mainwindow/frmmain.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "ui/frmtbao.h"
#include "core/shell.h"
#include "support/mainwindow_ui.h"
#include "support/msgkeys_ui.h"
#include "core/writers_fixture.h"
#include "support/faultvfs.h"
#include "support/sharedfiles.h"

#include "startup/appearance_ui.h"

#include <QtCore/QTranslator>
#include <QtTest/QTest>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QPushButton>

using namespace dftest;
using legacy::S;
using testsupport::KeyAnswers;

namespace {

class ImportCommand : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        SharedState& g = G();
        g.gDanhSachBackup = QStringLiteral(" ");
        g.gQuyenHan = QStringLiteral("QKs");
        g.gQuyenQuanTri = QStringLiteral("Q");
        g.gTenNguoiDung = QStringLiteral("Kế toán");
        main = testsupport::openMainWindowOnFolder(pf.data(), folder);
        ASSERT_FALSE(HasFailure());
        datafiles::registerOpeners();
        shell::windows().adminLogin = [] {
            G().gQuyenQuanTri = QStringLiteral("Q");
            return true;
        };
        datafiles::setFileChooser([this](const QString&, const QString& filter) {
            filters << filter;
            return choices.isEmpty() ? QString() : choices.takeFirst();
        });
        other = pf.path() + QStringLiteral("/HTX");
        QDir().mkpath(other);
        // The messages come in the real message window, answered by keys.
        frmtbao::setOwnerWindow(main);
        setUpMessageDialog();
    }
    void TearDown() override
    {
        dismissNotice();
        frmtbao::setOwnerWindow(nullptr);
        testsupport::closeMainWindow(main);
        datafiles::setFileChooser({});
        Fixture::TearDown();
    }
    // Runs the command with the messages answered by keys ("ok" and "yes":
    // Enter; "no": Alt+K); the texts shown.
    QStringList command(const QStringList& answers = {})
    {
        KeyAnswers k(answers);
        main->tbMenu_ButtonClick(QStringLiteral("mnunhapdata"));
        QApplication::processEvents();
        EXPECT_EQ(k.left(), 0);
        EXPECT_TRUE(k.unexpected.isEmpty()) << k.unexpected.join(u'\n').toStdString();
        return k.texts;
    }
    qint64 count(const QString& path, const QString& table)
    {
        return scalar(path, QStringLiteral("SELECT count(*) FROM x.") + table).toLongLong();
    }
    frmmain* main = nullptr;
    QStringList choices, filters;
    QString other;
};

TEST_F(ImportCommand, WrongFilesAreRefusedThenAFinanceFileInAnHtFolderIsImported)
{
    const QString jet4 = other + QStringLiteral("/TCCD2015.mdb01");
    jet3::TableData t;
    t.name = S("chungtu");
    t.columns = {legacy::lng("ID")};
    ASSERT_TRUE(jet3::writeFile(jet4, {t}, {QString(), true}, nullptr));
    legacy::writeFinance(other + QStringLiteral("/TCCD2015.MDB"));
    testsupport::writeFile(other + QStringLiteral("/baocao.mdb"), "x");
    choices = {other + QStringLiteral("/baocao.mdb"), jet4, other + QStringLiteral("/TCCD2015.MDB")};
    // Every message takes the next answer: two refusals, then the two
    // questions of the import, each followed by its closing message.
    const QStringList texts = command({QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("yes"),
                                       QStringLiteral("ok"), QStringLiteral("yes"), QStringLiteral("ok")});

    ASSERT_GE(texts.size(), 4);
    EXPECT_EQ(texts[0], S("Cần chọn đúng loại file dữ liệu của chương trình như TCCD2008.mdb, HT2010.MDB01,VTTS.MDB v.v.."));
    EXPECT_EQ(texts[1], S("File vừa chọn không phải file dữ liệu của phần mềm hoặc đã bị hỏng không dùng được."
                              "Cần chọn lại file khác hoặc bấm nút Cancel để kết thúc"));
    EXPECT_TRUE(texts.contains(S("Có nhập dữ liệu kế toán, vật tư không?")));
    EXPECT_TRUE(texts.contains(S("Đã nhập xong dữ liệu kế toán, vật tư!")));
    // The filter takes any letter case.
    EXPECT_TRUE(filters.first().contains(QStringLiteral("*.[mM][dD][bB]")));
    EXPECT_EQ(count(c.financePath, QStringLiteral("chungtu")), 11);
    // The files in use are open again and see the import.
    EXPECT_TRUE(G().gDbTaiChinh.isOpen());
    EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), 11);
}

TEST_F(ImportCommand, AFolderOfYearsIsImportedYearByYearOnRequest)
{
    for (const char* y : {"2013", "2014", "2015"})
        legacy::writeFinance(other + QStringLiteral("/TCCD%1.MDB").arg(QLatin1String(y)));
    legacy::writeOldAssets(other + QStringLiteral("/VTTS.MDB"));
    const qint64 assets = count(c.assetsPath, QStringLiteral("TSCD"));
    choices = {other + QStringLiteral("/TCCD2014.MDB")};
    const QStringList texts = command({QStringLiteral("yes"), QStringLiteral("ok")});

    EXPECT_TRUE(texts.contains(S("Có muốn chương trình tự động nhập dữ liệu của cả 2 năm đã có trong thư mục vừa chọn không ?")));
    EXPECT_EQ(texts.value(texts.size() - 1), S("Đã nhập xong dữ liệu của các năm có trong thư mục :\r\n") + other);
    for (const char* y : {"2013", "2014"}) {
        const QString tc = folder + QStringLiteral("/TCCD%1.MDB").arg(QLatin1String(y));
        ASSERT_TRUE(QFileInfo::exists(tc)) << y;
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/HT%1.MDB").arg(QLatin1String(y)))) << y;
        EXPECT_EQ(count(tc, QStringLiteral("chungtu")), 1) << y;
        EXPECT_EQ(count(tc, QStringLiteral("baocaoNSCD")), 2) << y;
    }
    // The working year held vouchers: it was left alone. Assets once.
    EXPECT_EQ(count(c.financePath, QStringLiteral("chungtu")), 10);
    EXPECT_EQ(count(c.assetsPath, QStringLiteral("TSCD")), assets + 2);
    EXPECT_TRUE(G().gDbTaiChinh.isOpen());
}

TEST_F(ImportCommand, ALoneOtherYearIsRefusedAndDamagedTemplatesStopTheRun)
{
    legacy::writeFinance(other + QStringLiteral("/TCCD2014.MDB"));
    choices = {other + QStringLiteral("/TCCD2014.MDB")};
    QStringList texts = command({QStringLiteral("ok")});
    ASSERT_EQ(texts.size(), 1);
    // The refusal says how to import that year, and the command ends there:
    // the file dialog does not come back.
    EXPECT_EQ(texts.first(), S("Cần chọn file dữ liệu có cùng niên độ kế toán 2015\r\n"
                               "Muốn nhập file dữ liệu năm 2014 thì chọn \"Kế toán\" - \"Thay đổi niên độ kế toán\" "
                               "sang năm 2014 rồi nhập lại."));
    EXPECT_EQ(filters.size(), 1) << "the file dialog was shown again";
    EXPECT_EQ(count(c.financePath, QStringLiteral("chungtu")), 10);

    // Two years to offer, but a damaged template: its message, nothing closed.
    legacy::writeFinance(other + QStringLiteral("/TCCD2013.MDB"));
    QFile::remove(pf.data() + QStringLiteral("/TCCDgoc.MDB"));
    testsupport::writeFile(pf.data() + QStringLiteral("/TCCDgoc.MDB"), "hong");
    choices = {other + QStringLiteral("/TCCD2014.MDB")};
    filters.clear();
    texts = command({QStringLiteral("yes"), QStringLiteral("ok")});
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.last().startsWith(S("Một trong 2 file gốc của chương trình (TCCDgoc.MDB,HTTKgoc.MDB) đã bị lỗi.")));
    EXPECT_TRUE(G().gDbTaiChinh.isOpen());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/TCCD2013.MDB")));
}

// The same file imported twice through the command, by keys: the second
// run finds the data already there (its first voucher without lines and its
// first report of a dropped kind notwithstanding) and asks and adds nothing.
TEST_F(ImportCommand, TheSameFileTwiceAddsNothingTheSecondTime)
{
    legacy::writeFinanceWithDroppedFirstRows(other + QStringLiteral("/TCCD2015.MDB"));
    const QStringList tables{QStringLiteral("chungtu"), QStringLiteral("chitietct"), QStringLiteral("sodudaunam"),
                             QStringLiteral("vattuHH"), QStringLiteral("baocaoNSCD"), QStringLiteral("chitieuNSCD")};
    const auto counts = [&] {
        QStringList out;
        for (const QString& t : tables)
            out << t + u'=' + QString::number(count(c.financePath, t));
        return out;
    };
    choices = {other + QStringLiteral("/TCCD2015.MDB")};
    QStringList texts = command({QStringLiteral("yes"), QStringLiteral("ok"), QStringLiteral("yes"), QStringLiteral("ok")});
    EXPECT_TRUE(texts.contains(S("Đã nhập xong dữ liệu báo cáo tài chính!"))) << texts.join(u'\n').toStdString();
    const QStringList once = counts();
    EXPECT_EQ(once.first(), QStringLiteral("chungtu=11"));

    choices = {other + QStringLiteral("/TCCD2015.MDB")};
    texts = command();
    EXPECT_TRUE(texts.isEmpty()) << texts.join(u'\n').toStdString();
    EXPECT_EQ(counts(), once);
    EXPECT_TRUE(G().gDbTaiChinh.isOpen());
}

TEST_F(ImportCommand, ADamagedOlderFileIsRefusedAtTheOpenTestAndNothingChanges)
{
    // 300 vouchers with one page of their data zeroed, as a bad sector
    // leaves it: read in part, the file is refused whole.
    const QString path = other + QStringLiteral("/TCCD2015.MDB");
    legacy::writeBigFinance(path, 300);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    QList<qsizetype> vouchers; // data pages of the first table (its definition on page 3)
    for (qsizetype at = 2048; at + 2048 <= bytes.size(); at += 2048)
        if (bytes[at] == 0x01 && bytes.mid(at + 4, 4) == QByteArray("\x03\x00\x00\x00", 4))
            vouchers << at;
    ASSERT_GE(vouchers.size(), 3);
    bytes.replace(vouchers[vouchers.size() / 2], 2048, QByteArray(2048, 0));
    f.seek(0);
    f.write(bytes);
    f.close();
    auto content = [](const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    const QByteArray finance = content(c.financePath), assets = content(c.assetsPath);

    choices = {path};
    const QStringList texts = command({QStringLiteral("ok")});
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], S("File vừa chọn không phải file dữ liệu của phần mềm hoặc đã bị hỏng không dùng được."
                          "Cần chọn lại file khác hoặc bấm nút Cancel để kết thúc"));
    EXPECT_EQ(content(c.financePath), finance);
    EXPECT_EQ(content(c.assetsPath), assets);
    EXPECT_EQ(count(c.financePath, QStringLiteral("chungtu")), 10);
}

} // namespace

// The refusal tells the user to press the file dialog's own button to give
// up, in the word the dialog shows on it.
TEST_F(ImportCommand, TheRefusalNamesTheFileDialogsOwnCancelButton)
{
    QTranslator* vietnamese = installAppearance();
    ASSERT_NE(vietnamese, nullptr);
    QString word;
    {
        QFileDialog dialog(main);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
        word = buttons->button(QDialogButtonBox::Cancel)->text().remove(u'&');
    }
    EXPECT_EQ(word, S("Bỏ qua"));
    const QString path = other + QStringLiteral("/TCCD2015.MDB");
    testsupport::writeFile(path, QByteArray(1, 'x'));
    choices = {path};
    const QStringList texts = command({QStringLiteral("ok")});
    QCoreApplication::removeTranslator(vietnamese);
    delete vietnamese;
    ASSERT_EQ(texts.size(), 1) << texts.join(u'\n').toStdString();
    EXPECT_EQ(texts[0], S("File vừa chọn không phải file dữ liệu của phần mềm hoặc đã bị hỏng không dùng được."
                          "Cần chọn lại file khác hoặc bấm nút ") + word + S(" để kết thúc"));
}

// A chosen file that is no database at all is refused at the open test
// with the command's message, like a damaged one: an empty file, a single
// byte, a page of other content, a text file. Nothing is imported.
TEST_F(ImportCommand, AFileThatIsNoDatabaseIsRefusedAtTheOpenTest)
{
    QByteArray other4k(4096, 0);
    for (int i = 0; i < other4k.size(); ++i)
        other4k[i] = char((i * 131 + 7) & 0xff);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {{"empty", QByteArray()},
                 {"one byte", QByteArray(1, 'x')},
                 {"a page of other bytes", other4k},
                 {"a text file", QByteArray("TCCD2015;Phiếu thu;1000\r\n").repeated(40)}};
    const QString path = other + QStringLiteral("/TCCD2015.MDB");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        QFile::remove(path);
        testsupport::writeFile(path, k.bytes);
        choices = {path};
        const QStringList texts = command({QStringLiteral("ok")});
        ASSERT_EQ(texts.size(), 1) << texts.join(u'\n').toStdString();
        EXPECT_EQ(texts[0], S("File vừa chọn không phải file dữ liệu của phần mềm hoặc đã bị hỏng không dùng được."
                              "Cần chọn lại file khác hoặc bấm nút Cancel để kết thúc"));
        EXPECT_EQ(count(c.financePath, QStringLiteral("chungtu")), 10);
        EXPECT_EQ(QFileInfo(path).size(), k.bytes.size()); // a source is never written
    }
}

// The chosen file is converted once: what the open test read is what the
// import merges. The file is replaced by other bytes while the all-years
// question is on the screen, after the check and before the import; the
// year is still imported whole from the copy that was checked.
TEST_F(ImportCommand, TheChosenFileIsReadOnceAndImportedAsChecked)
{
    for (const char* y : {"2013", "2014"})
        legacy::writeFinance(other + QStringLiteral("/TCCD%1.MDB").arg(QLatin1String(y)));
    const QString chosenPath = other + QStringLiteral("/TCCD2014.MDB");
    choices = {chosenPath};
    KeyAnswers k({QStringLiteral("swap, then yes"), QStringLiteral("ok")},
                 [&](const QString& answer, const std::function<QWidget*()>&) {
                     if (answer.startsWith(QLatin1String("swap"))) {
                         QFile::remove(chosenPath);
                         testsupport::writeFile(chosenPath, QByteArray(8192, 'z'));
                     }
                     return false; // then Enter: "yes"
                 });
    main->tbMenu_ButtonClick(QStringLiteral("mnunhapdata"));
    QApplication::processEvents();
    EXPECT_EQ(k.left(), 0);
    EXPECT_TRUE(k.unexpected.isEmpty()) << k.unexpected.join(u'\n').toStdString();
    EXPECT_EQ(k.texts.value(0), S("Có muốn chương trình tự động nhập dữ liệu của cả 2 năm đã có trong thư mục vừa chọn không ?"));
    for (const char* y : {"2013", "2014"}) {
        const QString tc = folder + QStringLiteral("/TCCD%1.MDB").arg(QLatin1String(y));
        ASSERT_TRUE(QFileInfo::exists(tc)) << y;
        EXPECT_EQ(count(tc, QStringLiteral("chungtu")), 1) << y;
        EXPECT_EQ(count(tc, QStringLiteral("baocaoNSCD")), 2) << y;
    }
}

namespace {

// Another machine keeps the finance file in use longer than the import
// waits: the command says so in the import's own words after the question,
// and the file in use is as it was; the same choice goes through once the
// other machine is done.
TEST_F(ImportCommand, AnImportThatMeetsAnotherMachinesWriteSaysSoAndChangesNothing)
{
    legacy::writeFinance(other + QStringLiteral("/TCCD2015.MDB"));
    const qint64 vouchers = count(c.financePath, QStringLiteral("chungtu"));
    testsupport::ShortWriteWait wait(db::Session::instance());
    {
        testsupport::OtherMachineWrite machine;
        ASSERT_TRUE(machine.hold(c.financePath));
        choices = {other + QStringLiteral("/TCCD2015.MDB")};
        // Both parts meet it, and it is told once.
        const QStringList texts = command({QStringLiteral("yes"), QStringLiteral("yes"), QStringLiteral("ok")});
        machine.release();
        EXPECT_EQ(texts, QStringList({S("Có nhập dữ liệu kế toán, vật tư không?"),
                                      S("Có nhập dữ liệu báo cáo tài chính không?"),
                                      S("Chưa nhập được dữ liệu vì máy khác đang ghi dữ liệu vào các file này quá lâu.\r\n"
                                        "Các file dữ liệu vẫn giữ nguyên như trước, cần đợi một lát rồi nhập lại!")}));
    }
    EXPECT_EQ(count(c.financePath, QStringLiteral("chungtu")), vouchers);
    EXPECT_TRUE(G().gDbTaiChinh.isOpen());

    choices = {other + QStringLiteral("/TCCD2015.MDB")};
    const QStringList texts =
        command({QStringLiteral("yes"), QStringLiteral("ok"), QStringLiteral("yes"), QStringLiteral("ok")});
    EXPECT_TRUE(texts.contains(S("Đã nhập xong dữ liệu kế toán, vật tư!"))) << texts.join(u'|').toStdString();
    EXPECT_EQ(count(c.financePath, QStringLiteral("chungtu")), 11);
}

} // namespace

namespace {

// The data disk full, or nearly, while the command runs: the import says
// so and leaves each part whole or absent, and the next import of the same
// file, once there is room again, brings what is missing in the same run of
// the program (the files in use were reopened and nothing of the failed
// import was left attached). The file of each case has its own first
// voucher and report.
TEST_F(ImportCommand, AnImportThatMetAFullDiskGoesThroughOnceThereIsRoomAgain)
{
    namespace fault = testsupport::faultvfs;
    const struct {
        const char* what;
        std::function<void()> fill;
    } cases[] = {
        {"no room", [&] { fault::fillDisk(folder); }},
        {"4 KB free", [&] { fault::leaveRoom(folder, 4 * 1024); }},
        {"16 KB free", [&] { fault::leaveRoom(folder, 16 * 1024); }},
        {"64 KB free", [&] { fault::leaveRoom(folder, 64 * 1024); }},
    };
    const QString full = S("Chưa nhập được dữ liệu vì ổ đĩa chứa các file dữ liệu đã đầy.\r\n"
                           "Các file dữ liệu vẫn giữ nguyên như trước, cần giải phóng bớt chỗ trống trên ổ đĩa rồi nhập lại!");
    const auto held = [&] {
        return std::pair{count(c.financePath, QStringLiteral("chungtu")), count(c.financePath, QStringLiteral("baocaoNSCD"))};
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ++n;
        const QString source = writerstest::otherComputerFile(
            pf, "TCCDgoc.MDB", "TCCD2015.MDB",
            QStringLiteral("INSERT INTO chungtu (id, IDloaict, Loaict, sohieuct, Ngayct, Ngayctchuan, tsovnd, Strtsovnd) "
                           "VALUES (1, 1, 'PT', 'NK%1', '05/01/2015', '20150105', 1000, '1.000');"
                           "INSERT INTO chitietct (chitietctid, idct, Matkno, Matkco, Sotienvnd) VALUES (1, 1, '1111', "
                           "'4611', 1000);"
                           "INSERT INTO baocaoNSCD (id, loaibaocao, kybaocao, Tendonvi, Loaidonvi) VALUES (1, "
                           "'B07-Báo cáo quyết toán thu, chi tài chính công đoàn', 'Quý I', 'CĐ %1', 'Công đoàn cơ sở');"
                           "INSERT INTO chitieuNSCD (IDdonvi, STT, masomuc, masotieumuc, Soquyettoan) VALUES (1, 1, '22', "
                           "'01', 1000);")
                .arg(n));
        ASSERT_FALSE(source.isEmpty());
        const auto [vouchers, reports] = held();
        // Twice on the full disk, then with room.
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            k.fill();
            choices = {source};
            KeyAnswers keys(QStringList(6, QStringLiteral("yes")));
            main->tbMenu_ButtonClick(QStringLiteral("mnunhapdata"));
            QApplication::processEvents();
            fault::clear();
            EXPECT_TRUE(keys.unexpected.isEmpty()) << keys.unexpected.join(u'\n').toStdString();
            const QStringList told = keys.texts.filter(QStringLiteral("Gặp lỗi"));
            EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
            // Each part whole or not there.
            const auto [v, r] = held();
            EXPECT_TRUE(v == vouchers || v == vouchers + 1) << v;
            EXPECT_TRUE(r == reports || r == reports + 1) << r;
            if (v == vouchers || r == reports) {
                EXPECT_TRUE(keys.texts.contains(full)) << keys.texts.join(u'\n').toStdString();
            }
            EXPECT_TRUE(G().gDbTaiChinh.isOpen());
            EXPECT_FALSE(db::Session::instance().isAttached(QStringLiteral("nguon")));
        }
        choices = {source};
        KeyAnswers keys(QStringList(4, QStringLiteral("yes")));
        main->tbMenu_ButtonClick(QStringLiteral("mnunhapdata"));
        QApplication::processEvents();
        EXPECT_TRUE(keys.unexpected.isEmpty()) << keys.unexpected.join(u'\n').toStdString();
        EXPECT_TRUE(keys.texts.filter(QStringLiteral("Chưa nhập được")).isEmpty()) << keys.texts.join(u'\n').toStdString();
        EXPECT_EQ(held(), std::pair(vouchers + 1, reports + 1));
        EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toLongLong(),
                  vouchers + 1);
        QString report;
        EXPECT_TRUE(db::Session::instance().integrityCheck(QStringLiteral("finance"), &report)) << report.toStdString();
    }
}

// An all-years run while the data disk is full or nearly full: a year's file
// the run makes from the template is there whole (or not at all), each year
// imported whole or not at all, the failure told by its cause (a year's file
// that could not be made too); the same run once there is room makes what is
// missing and imports every year.
TEST_F(ImportCommand, AnAllYearsRunOnAFullDiskLeavesNoYearHalfMadeAndTheNextRunMakesThem)
{
    namespace fault = testsupport::faultvfs;
    for (const char* y : {"2013", "2014"})
        legacy::writeFinance(other + QStringLiteral("/TCCD%1.MDB").arg(QLatin1String(y)));
    const auto yearFile = [&](const char* y) { return folder + QStringLiteral("/TCCD%1.MDB").arg(QLatin1String(y)); };
    const QString full = S("Chưa nhập được dữ liệu vì ổ đĩa chứa các file dữ liệu đã đầy.\r\n"
                           "Các file dữ liệu vẫn giữ nguyên như trước, cần giải phóng bớt chỗ trống trên ổ đĩa rồi nhập lại!");
    const auto whole = [&](const char* y) {
        db::Session probe;
        QString report;
        const bool ok = probe.attach(QStringLiteral("x"), yearFile(y)) && probe.integrityCheck(QStringLiteral("x"), &report);
        EXPECT_TRUE(ok) << y << ": " << report.toStdString();
        const qint64 n = probe.scalar(QStringLiteral("SELECT count(*) FROM x.chungtu")).toLongLong();
        probe.detachAll();
        return n;
    };
    for (const auto& fill : {std::function<void()>([&] { fault::fillDisk(folder); }),
                             std::function<void()>([&] { fault::leaveRoom(folder, 300 * 1024); })}) {
        fill();
        choices = {other + QStringLiteral("/TCCD2014.MDB")};
        KeyAnswers keys(QStringList(6, QStringLiteral("yes")));
        main->tbMenu_ButtonClick(QStringLiteral("mnunhapdata"));
        QApplication::processEvents();
        fault::clear();
        EXPECT_TRUE(keys.unexpected.isEmpty()) << keys.unexpected.join(u'\n').toStdString();
        // Told by its cause, a year's file that could not be made as well
        // (that one names the folder).
        const QStringList causes = keys.texts.filter(S("Chưa nhập được dữ liệu vì ổ đĩa chứa"));
        EXPECT_FALSE(causes.isEmpty()) << keys.texts.join(u'\n').toStdString();
        for (const QString& m : causes)
            EXPECT_TRUE(m == full || m.endsWith(S(" đã đầy.\r\n") + full.section(u'\n', 1))) << m.toStdString();
        EXPECT_TRUE(keys.texts.filter(QStringLiteral("mo file")).isEmpty()) << keys.texts.join(u'\n').toStdString();
        for (const char* y : {"2013", "2014"})
            if (QFileInfo::exists(yearFile(y))) {
                const qint64 n = whole(y);
                EXPECT_TRUE(n == 0 || n == 1) << y << ": " << n;
            }
        EXPECT_TRUE(G().gDbTaiChinh.isOpen());
        EXPECT_FALSE(db::Session::instance().isAttached(QStringLiteral("nguon")));
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*-journal"), QStringLiteral("*.tmpcopy")}, QDir::Files).isEmpty());
    }
    choices = {other + QStringLiteral("/TCCD2014.MDB")};
    KeyAnswers keys(QStringList(2, QStringLiteral("yes")));
    main->tbMenu_ButtonClick(QStringLiteral("mnunhapdata"));
    QApplication::processEvents();
    EXPECT_TRUE(keys.unexpected.isEmpty()) << keys.unexpected.join(u'\n').toStdString();
    EXPECT_EQ(keys.texts.value(keys.texts.size() - 1), S("Đã nhập xong dữ liệu của các năm có trong thư mục :\r\n") + other)
        << keys.texts.join(u'\n').toStdString();
    for (const char* y : {"2013", "2014"}) {
        ASSERT_TRUE(QFileInfo::exists(yearFile(y))) << y;
        EXPECT_EQ(whole(y), 1) << y;
        EXPECT_EQ(count(yearFile(y), QStringLiteral("baocaoNSCD")), 2) << y;
    }
}

} // namespace
