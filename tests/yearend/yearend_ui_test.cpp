// The year-end tools through the main window's menu, the message dialog
// answered with keys, both years' files checked row by row.
#include "books/books_fixture.h"
#include "assets/frmTSCD.h"
#include "search/frmketquatracuu.h"
#include "mainwindow/frmmain.h"
#include "platform/forms/datagrid.h"
#include "ui/frmtbao.h"
#include "core/numbers.h"
#include "support/faultvfs.h"
#include "support/msgkeys_ui.h"
#include "support/seed.h"
#include "yearend/yearend_ui.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>

#include <functional>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace {

using testsupport::KeyAnswers;

// Runs the year-end commands as a user does: a menu key goes to the main window, the dialogs it
// raises are answered by keys, and the texts shown come back to be compared. Each test first fills
// the 2015 files through the inherited helpers, then calls menu(), then reads this year's rows
// through the shared session and the 2016 file through a connection of its own. SetUp needs the
// inherited set-up done first, because the 2016 file is copied from a template in its data folder.
// The window, the command registrations and the dialog owner are shared by the whole run, so
// TearDown undoes them for the next test.
class YearEndMenu : public bookstest::Fixture {
protected:
    void SetUp() override
    {
        bookstest::Fixture::SetUp();
        SharedState& g = G();
        g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
        g.gChoPhepMenu = true;
        next = pf.path() + QStringLiteral("/dulieu/TCCD2016.MDB");
        // QFile::copy refuses to overwrite, so a 2016 file already there has to go first.
        QFile::remove(next);
        ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/TCCDgoc.MDB"), next));
        // The copy takes over the template's permissions; a read-only template would give a file
        // the carry cannot write to.
        QFile::setPermissions(next, QFile::ReadOwner | QFile::WriteOwner);
        yearend::registerMenuCommands();
        main = new frmmain;
        main->show();
        frmtbao::setOwnerWindow(main);
        setUpMessageDialog();
    }
    void TearDown() override
    {
        // A notice still on show is closed while the main window that owns the dialogs exists.
        dismissNotice();
        delete main;
        // Registrations are kept outside the window and outlive it, so deleting the window alone
        // would leave this test's commands to the next one.
        frmmain::clearRegistrations();
        frmtbao::setOwnerWindow(nullptr);
        bookstest::Fixture::TearDown();
    }
    // Runs the menu item with the dialogs answered by keys; the texts shown.
    QStringList menu(const char* key, const QStringList& answers)
    {
        // The answers must be in place before the click, because the dialogs are answered while
        // the command is still running. An answer left over means a question was not asked, and
        // fails the test under the menu key's name; so does a dialog recorded as unexpected. Each
        // caller's list is therefore an exact script: {"yes", "ok"} is one question and one
        // closing message.
        KeyAnswers k(answers);
        main->tbMenu_ButtonClick(QLatin1String(key));
        EXPECT_EQ(k.left(), 0) << key;
        EXPECT_TRUE(k.unexpected.isEmpty()) << qPrintable(k.unexpected.join(u'\n'));
        return k.texts;
    }
    QStringList nextRows(const QString& sql)
    {
        // A separate session keeps the 2016 file out of the shared one, where a test checks that
        // the carry left nothing attached. It is detached before returning, so the file is free
        // for the next command or a byte comparison.
        db::Session other;
        if (!other.attach(QStringLiteral("n"), next))
            return {};
        QStringList out;
        const db::Recordset r = other.query(sql);
        out << testsupport::joinedRows(r);
        other.detachAll();
        return out;
    }
    QStringList nextBalances(const char* table = "sodudaunam")
    {
        // Each row reads account|bank account|debit|credit, with amounts as shown to the user. For
        // example "112|0021000789||1.000.000" is a credit of 1.000.000 on that bank account, with
        // no debit.
        return nextRows(QStringLiteral("SELECT matk, SHtaikhoannganhang, strsodudaunamvndno, strsodudaunamvndco FROM n.") +
                        QLatin1String(table) + QStringLiteral(" ORDER BY matk, SHtaikhoannganhang"));
    }

    QString next;
    frmmain* main = nullptr;
};

const QString kDone = QStringLiteral("Đã chuyển xong số dư năm 2015 sang năm sau!");

// Carries the same year twice, before and after the chart asks for bank details, so that the
// second run also meets balances it has to replace.
TEST_F(YearEndMenu, CarryingTheYearWithAndWithoutBankDetails)
{
    fillYear();
    // The 2016 file has no balances yet, so there is no question, only the closing message to
    // accept.
    EXPECT_EQ(menu("mnuchuyensodu", {"ok"}), QStringList{kDone});
    // The debits of 111 and 112, 14.000.000 + 42.000.000, equal the 56.000.000 credit of 461; 008
    // stands outside that sum.
    const QStringList plain = {"008||2.000.000|", "111||14.000.000|", "112||42.000.000|", "461|||56.000.000"};
    EXPECT_EQ(nextBalances(), plain);
    EXPECT_EQ(nextRows(QStringLiteral("SELECT DISTINCT loaitien FROM n.sodudaunam")), QStringList{bookstest::kDong});

    // Kept by bank account: the next year's balances exist now, so it asks.
    insert(db::schema::Reference, QStringLiteral("taikhoan"),
           {{"mataikhoan", "1121"}, {"tentaikhoan", QStringLiteral("Tiền gửi VND")}, {"nganhang", 1}});
    const QString ask = QStringLiteral("Năm 2016 đã có số dư đầu năm!\r\nThủ tục chuyển số dư sẽ xoá các số dư này!"
                                       "\r\n Có tiếp tục chuyển số dư không ?");
    EXPECT_EQ(menu("mnuchuyensodu", {"no"}), QStringList{ask});
    // Refusing the question must leave the first carry's rows as they were.
    EXPECT_EQ(nextBalances(), plain);
    EXPECT_EQ(menu("mnuchuyensodu", {"yes", "ok"}), QStringList({ask, kDone}));
    // Account 112 now splits by bank account: 43.000.000 debit less 1.000.000 credit is the
    // 42.000.000 it carried as one row before. The other accounts do not change.
    EXPECT_EQ(nextBalances(), QStringList({"008||2.000.000|", "111||14.000.000|", "112|0011000123|43.000.000|",
                                           "112|0021000789||1.000.000", "461|||56.000.000"}));
    // The rows replaced by the second carry are kept in sodudaunamluu, the table the restore
    // command reads.
    EXPECT_EQ(nextBalances("sodudaunamluu"), plain);
}

// Restoring swaps the current balances with the kept ones instead of copying them over, so a
// second restore undoes the first. One different account in each table is enough to tell which set
// is where.
TEST_F(YearEndMenu, RestoringTheReplacedBalancesTwice)
{
    insert(db::schema::Finance, QStringLiteral("sodudaunam"), {{"matk", "1111"}, {"sodudaunamvndno", 5000}});
    insert(db::schema::Finance, QStringLiteral("sodudaunamluu"), {{"matk", "1121"}, {"sodudaunamvndno", 7000}});
    const QString ask = QStringLiteral("Số dư đầu năm hiện hành sẽ bị xoá và thay bằng số dư đầu năm cũ. "
                                       "Có chắc chắn muốn thay số dư không?");
    const QString done = QStringLiteral("Đã khôi phục xong các số dư đầu năm bị xoá trước đây!");
    // The current accounts first, the kept ones second.
    const auto twoSlots = [&] {
        return QStringList{s.scalar(QStringLiteral("SELECT group_concat(matk) FROM finance.sodudaunam")).toString(),
                           s.scalar(QStringLiteral("SELECT group_concat(matk) FROM finance.sodudaunamluu")).toString()};
    };
    EXPECT_EQ(menu("mnukhoiphucsodu", {"no"}), QStringList{ask});
    EXPECT_EQ(twoSlots(), QStringList({"1111", "1121"}));
    EXPECT_EQ(menu("mnukhoiphucsodu", {"yes", "ok"}), QStringList({ask, done}));
    EXPECT_EQ(twoSlots(), QStringList({"1121", "1111"}));
    menu("mnukhoiphucsodu", {"yes", "ok"});
    EXPECT_EQ(twoSlots(), QStringList({"1111", "1121"}));
}

TEST_F(YearEndMenu, AssetCheckShowsTheWronglyOrderedAssetAlone)
{
    const auto asset = [&](const char* name) {
        // Returns the new row's id, which ties the movements below to their asset.
        return insert(db::schema::Assets, QStringLiteral("TSCD"), {{"TenTS", QString::fromUtf8(name)}, {"MaloaiTS", "213"}});
    };
    const auto move = [&](qint64 id, const char* date, const char* kind, double qIn, double cost, double dep) {
        // Quantities and amounts are stored times 1000: a quantity of 1 costing 100 is written as
        // 1000, 100000 for the unit price and 100000 for the cost. Wear rows have no quantity, so
        // their unit price is set to 0 rather than divided by zero.
        insert(db::schema::Assets, QStringLiteral("ChitietNGHM"),
               {{"IDTSCD", id}, {"Ngayct", date}, {"LoaichitietNGHM", QString::fromUtf8(kind)}, {"soluongtang", qIn * 1000},
                {"dongiatang", qIn > 0 ? cost / qIn * 1000 : 0}, {"nguyengiatang", cost * 1000},
                {"sohaomontang", dep * 1000}, {"Sohieuct", "CT"}});
    };
    // The asset in good order: one increase and nothing dated before it.
    move(asset("Máy in"), "01/02/2015", "Ghi tăng TS", 1, 100, 0);
    const qint64 bad = asset("Máy chiếu");
    // Wear dated 01/01 comes a month before the increase of 01/02 that brings the asset in; this
    // is the wrong order the check has to find.
    move(bad, "01/01/2015", "Hao mòn", 0, 0, 10);
    move(bad, "01/02/2015", "Ghi tăng TS", 1, 100, 0);
    move(bad, "31/12/2015", "Hao mòn", 0, 0, 150);

    const QStringList texts = menu("mnuktraTS", {"ok"});
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Có 1 tài sản bị sai thứ tự"))) << texts[0].toStdString();
    frmTSCD* w = frmTSCD::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The window opens inside the main window's work area, not as a separate top-level window.
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    EXPECT_EQ(w->controls().lbltrangthai->text(), QStringLiteral("Xem tài sản đã chọn"));
    EXPECT_TRUE(w->controls().Checkloc->isEnabled());
    EXPECT_TRUE(w->controls().Checkloc->isChecked());
    // The list is already narrowed to the marked asset; the printer is there too but must not
    // show.
    ASSERT_EQ(w->controls().Data1.recordCount(), 1);
    EXPECT_EQ(w->controls().Data1.text(QStringLiteral("TenTS")), QStringLiteral("Máy chiếu"));
    // This flag marks asset work as under way while the window is open; it has to fall again when
    // the window closes.
    EXPECT_TRUE(G().gDangNhapTaiSan);

    // Unticking lists the assets in use and greys the box out until the
    // next check or search marks assets.
    QTest::keyClick(w->controls().Checkloc, Qt::Key_Space);
    EXPECT_EQ(w->controls().Data1.recordCount(), 2);
    EXPECT_FALSE(w->controls().Checkloc->isEnabled());

    // Esc closes it in view mode and lets other work start again.
    QPointer<frmTSCD> alive = w;
    // The window deletes itself on closing, perhaps only when events are next processed. The
    // guarded pointer turns null at that moment, and the wait below allows for the delay; the
    // plain pointer must not be used after this.
    w->activateWindow();
    QTest::keyClick(w->controls().DBGrid1, Qt::Key_Escape);
    QTRY_VERIFY(alive.isNull());
    EXPECT_FALSE(G().gDangNhapTaiSan);
}

TEST_F(YearEndMenu, AccountingCheckOpensTheResultsInCheckMode)
{
    fillYear();
    // A payment debiting 3311 with both the partner's and the department's name left empty, which
    // is what the check reports.
    voucher(QStringLiteral("12/05/2015"), QStringLiteral("PC9"),
            {{"3311", "1111", 700000, QStringLiteral("Trả nợ"), {{"Tendoituongno", ""}, {"Tenphongbanno", ""}}}});
    EXPECT_TRUE(menu("mnukiemtra", {}).isEmpty()) << "no question, only the notice";
    EXPECT_EQ(frmtbao::shownNotice(), nullptr) << "the notice is closed";
    frmketquatracuu* w = frmketquatracuu::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(G().gCheDoKetQuaTraCuu, QStringLiteral("kiemtra"));
    EXPECT_TRUE(G().gDangMoTraCuu);
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Xem kết quả kiểm tra CT"));
    // The filled year may add findings of its own, so only a minimum is asked for and PC9 is
    // looked up by number.
    ASSERT_GE(w->Data1.recordCount(), 1);
    EXPECT_TRUE(w->Data1.findFirst(QStringLiteral("sohieuct"), QStringLiteral("PC9")));
    // findFirst has moved the list to PC9's row, so this reads that row's explanation.
    EXPECT_EQ(w->Data1.text(QStringLiteral("Diengiai")),
              QStringLiteral("Thiếu tên đơn vị nợ hoặc đối tượng nợ ứng với TK 3311; "));
    // The box counts vouchers, not findings: a voucher listed on several rows counts once.
    const int distinct = s.scalar(QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT sohieuct, id FROM Qrtracuu)")).toInt();
    EXPECT_EQ(w->Txttsochungtu->text(), DinhDangSo(distinct, 0));
}

// A task window open for work refuses each year-end command before it asks
// or writes anything: the command's window asks, the commands themselves do
// not. Every command has something to do here, so it is the open window that
// stops it.
TEST_F(YearEndMenu, AnOpenTaskWindowRefusesEveryCommandAndChangesNothing)
{
    fillYear();
    voucher(QStringLiteral("12/05/2015"), QStringLiteral("PC9"),
            {{"3311", "1111", 700000, QStringLiteral("Trả nợ"), {{"Tendoituongno", ""}, {"Tenphongbanno", ""}}}});
    // Kept balances give the restore command something to bring back.
    insert(db::schema::Finance, QStringLiteral("sodudaunamluu"), {{"matk", "1121"}, {"sodudaunamvndno", 7000}});
    const qint64 asset = insert(db::schema::Assets, QStringLiteral("TSCD"), {{"TenTS", QStringLiteral("Máy chiếu")}, {"MaloaiTS", "213"}});
    // Wear on an asset with no increase gives the asset check something to find.
    insert(db::schema::Assets, QStringLiteral("ChitietNGHM"),
           {{"IDTSCD", asset}, {"Ngayct", "01/01/2015"}, {"LoaichitietNGHM", QStringLiteral("Hao mòn")}, {"sohaomontang", 10000},
            {"Sohieuct", "CT"}});
    const QStringList files = {G().gDbTaiChinh.path(), G().gDbVTTS.path(), next};
    // Whole files are compared, not rows, so a write that ended with the same rows would still
    // show.
    const auto bytes = [&] {
        QList<QByteArray> out;
        for (const QString& f : files)
            out << testsupport::readFile(f);
        return out;
    };
    const QList<QByteArray> before = bytes();
    const QString busy = QStringLiteral("Phải kết thúc công việc đang làm mới có thể thực hiện chức năng này được!");
    // The flag alone stands for an open voucher window; no such window is created.
    G().gDangNhapChungTu = true;
    for (const char* key : {"mnuchuyensodu", "mnuchuyenvattu", "mnukhoiphucsodu", "mnukiemtra", "mnuktraTS"}) {
        SCOPED_TRACE(key);
        // The refusal is the only text, so no command got as far as its own question.
        EXPECT_EQ(menu(key, {"ok"}), QStringList{busy});
        EXPECT_EQ(bytes(), before);
        EXPECT_EQ(frmTSCD::instance(), nullptr);
        EXPECT_EQ(frmketquatracuu::instance(), nullptr);
    }
    // The window closed, the same command goes on to its question.
    G().gDangNhapChungTu = false;
    EXPECT_EQ(menu("mnukhoiphucsodu", {"no"}),
              QStringList{QStringLiteral("Số dư đầu năm hiện hành sẽ bị xoá và thay bằng số dư đầu năm cũ. "
                                         "Có chắc chắn muốn thay số dư không?")});
}

// The carry through the menu while the data disk is full, or fails from its
// first write: told by that cause, the next year's file as it was, nothing
// of it left attached or half written; the same command goes through once
// the disk is back, in the same run.
TEST_F(YearEndMenu, ACarryOnAFullOrFailingDiskIsToldByItsCauseAndGoesThroughOnceTheDiskIsBack)
{
    namespace fault = testsupport::faultvfs;
    fillYear();
    const QString folder = QFileInfo(next).absolutePath();
    const QString kept = QStringLiteral("Số liệu của năm nay và năm sau vẫn giữ nguyên như trước, ");
    // Each fault is held as a function and armed only inside the loop, after the file has been
    // checked; armed any earlier, it would also hit the preparation.
    const struct {
        const char* what;
        std::function<void()> arm;
        QString told;
    } cases[] = {
        {"full disk", [&] { fault::fillDisk(folder); },
         QStringLiteral("Chưa chuyển được số dư sang năm sau vì ổ đĩa chứa các file dữ liệu đã đầy.\r\n") + kept +
             QStringLiteral("cần giải phóng bớt chỗ trống trên ổ đĩa rồi chuyển lại!")},
        {"disk failing from its first write", [&] { fault::failDiskAtCall(folder, 1, fault::DiskFault::Failing); },
         QStringLiteral("Chưa chuyển được số dư sang năm sau vì ổ đĩa chứa các file dữ liệu bị lỗi khi đọc, ghi.\r\n") +
             kept + QStringLiteral("cần kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi chuyển lại!")},
    };
    const QByteArray before = testsupport::readFile(next);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(testsupport::readFile(next), before);
        k.arm();
        const QStringList texts = menu("mnuchuyensodu", {"ok"});
        // The fault is lifted before anything is checked, as the checks read from the same folder.
        fault::clear();
        EXPECT_EQ(texts, QStringList{k.told});
        EXPECT_EQ(testsupport::readFile(next), before);
        // The shared session must have let go of the 2016 file even though the carry failed
        // midway.
        EXPECT_TRUE(s.schemaOfPath(next).isEmpty());
        // A journal left behind would mean SQLite still had an unfinished write to roll back at
        // the next opening.
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*-journal")}, QDir::Files).isEmpty());
        EXPECT_EQ(nextBalances(), QStringList());

        // No question comes first, which also shows that the failed run left no balances behind.
        EXPECT_EQ(menu("mnuchuyensodu", {"ok"}), QStringList{kDone});
        EXPECT_EQ(nextBalances(), QStringList({"008||2.000.000|", "111||14.000.000|", "112||42.000.000|", "461|||56.000.000"}));
        // The next year's file as it was, for the next case.
        QFile::remove(next);
        // Without this the second case would find the balances just carried and be asked whether
        // to replace them, instead of starting from an empty year.
        testsupport::writeFile(next, before);
    }
}

// A next year's file of an older edition, which the check before the carry
// brings up to date, while the data disk is full: the carry is told by that
// cause, the file is neither taken for damaged nor repaired nor changed, and
// the carry goes through once there is room.
TEST_F(YearEndMenu, AnOlderNextYearsFileOnAFullDiskIsNeitherRepairedNorTakenAsMade)
{
    namespace fault = testsupport::faultvfs;
    fillYear();
    {
        db::Session other;
        ASSERT_TRUE(other.attach(QStringLiteral("n"), next));
        // Dropping one column makes the file look like an older edition. The session is closed
        // before the bytes are taken below, so the comparison starts from the file at rest.
        ASSERT_TRUE(testsupport::seed(other, QStringLiteral("ALTER TABLE n.khoa DROP COLUMN ngaycapnhatchuan")));
        other.detachAll();
    }
    const QString folder = QFileInfo(next).absolutePath();
    // The file names are compared as well as the bytes, so a repair copy or a journal left in the
    // folder would show.
    const QStringList before = QDir(folder).entryList(QDir::Files);
    const QByteArray bytes = testsupport::readFile(next);
    fault::fillDisk(folder);
    const QStringList texts = menu("mnuchuyensodu", {"ok"});
    fault::clear();
    EXPECT_EQ(texts, QStringList{QStringLiteral("Chưa chuyển được số dư sang năm sau vì ổ đĩa chứa các file dữ liệu đã đầy.\r\n"
                                                "Số liệu của năm nay và năm sau vẫn giữ nguyên như trước, cần giải phóng "
                                                "bớt chỗ trống trên ổ đĩa rồi chuyển lại!")});
    EXPECT_EQ(testsupport::readFile(next), bytes);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);

    EXPECT_EQ(menu("mnuchuyensodu", {"ok"}), QStringList{kDone});
    EXPECT_EQ(nextBalances(), QStringList({"008||2.000.000|", "111||14.000.000|", "112||42.000.000|", "461|||56.000.000"}));
    // The column is back exactly once: the update put off by the full disk was done by the carry
    // that went through.
    EXPECT_EQ(nextRows(QStringLiteral("SELECT count(*) FROM pragma_table_info('khoa', 'n') WHERE name = 'ngaycapnhatchuan'")),
              QStringList{QStringLiteral("1")});
}

} // namespace
