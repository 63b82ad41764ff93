// The data-file window driven by keys: another data file (tests, year,
// re-login, return to the previous files) and the restore of one file.
#include "datafiles/datafiles_ui.h"
#include "startup/programpaths.h"
#include "datafiles/frmchondulieu.h"
#include "datafiles_fixture.h"
#include "mainwindow/frmmain.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "startup/loginoutcome.h"
#include "ui/frmtbao.h"
#include "core/shell.h"
#include "startup/sysmem.h"
#include "startup/backupset.h"
#include "datafiles/backupfolder.h"
#include "support/captions_ui.h"
#include "support/mainwindow_ui.h"
#include "support/msgkeys_ui.h"
#include "support/faultvfs.h"
#include "support/sharedfiles.h"
#include "support/modal_ui.h"
#include "startup/frmLogin.h"
#include "startup/password.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <functional>

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

using namespace dftest;

namespace {

class DataFileWindow : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        SharedState& g = G();
        g.gDanhSachBackup = QStringLiteral(" ");
        g.gQuyenHan = QStringLiteral("QKs");
        g.gTenNguoiDung = QStringLiteral("Kế toán");
        main = testsupport::openMainWindowOnFolder(pf.data(), folder);
        ASSERT_FALSE(HasFailure());
        datafiles::registerOpeners();
        shell::windows().adminLogin = [] {
            G().gQuyenQuanTri = QStringLiteral("Q");
            return true;
        };
        datafiles::setExitHandler([this] { ++exits; });
        frmchondulieu::setLogin([this] {
            ++logins;
            if (giveUp)
                return LoginOutcome{LoginOutcome::GaveUp, {}};
            G().gQuyenHan = QStringLiteral("QKs-Ts");
            return LoginOutcome{LoginOutcome::LoggedIn, {}};
        });
        datafiles::setFileChooser([this](const QString&, const QString&) { return chosen; });
    }
    void TearDown() override
    {
        testsupport::closeMainWindow(main);
        frmchondulieu::setLogin({});
        datafiles::setFileChooser({});
        datafiles::setExitHandler({});
        Fixture::TearDown();
    }
    frmchondulieu* open(const char* key)
    {
        main->tbMenu_ButtonClick(QString::fromLatin1(key));
        frmchondulieu* w = frmchondulieu::instance();
        if (w)
            QCoreApplication::processEvents(); // what the opening posted has run
        return w;
    }
    static void press(QPushButton* b)
    {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    // Closes the window by its task's own way out.
    static void leave(frmchondulieu* w)
    {
        QPushButton* out = w->cmdhuychon;
        if (w->Frame2->isVisible())
            out = w->Cmdhuykhoiphuc;
        else if (w->Frame1->isVisible())
            out = w->cmdketthuc;
        press(out);
    }
    // Picks a file through "Tìm file mới" and presses "Chấp nhận".
    void choose(frmchondulieu* w, const QString& path)
    {
        chosen = path;
        press(w->cmdchon);
        press(w->cmdchapnhan);
    }
    // The menu "Quản lý các file dữ liệu tài chính" opened by Alt+Q on the
    // main window, then up from the top (which wraps to the last item)
    // `ups` times to `caption`, and Enter.
    void fromDataMenu(int ups, const QString& caption)
    {
        QApplication::setActiveWindow(main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : main;
        QTest::keyClick(target, Qt::Key_Q, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu) << "Alt+Q opened no menu";
        EXPECT_EQ(menu->title(), QStringLiteral("&Quản lý các file dữ liệu tài chính"));
        for (int i = 0; i < ups; ++i)
            QTest::keyClick(menu, Qt::Key_Up);
        ASSERT_TRUE(menu->activeAction());
        ASSERT_EQ(menu->activeAction()->text(), caption);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    frmmain* main = nullptr;
    QString chosen;
    int exits = 0, logins = 0;
    bool giveUp = false;
};

TEST_F(DataFileWindow, FileInUseIsRefusedAndAcceptDisabled)
{
    readSysmem2(); // no list yet
    writeRecords(sysmem2Path(), {{folder + QStringLiteral("/TCCD2015.MDB")}});
    frmchondulieu* w = open("mnuchondulieu");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lbltieude->text(), QStringLiteral("Chọn file dữ liệu tài chính"));
    EXPECT_EQ(w->filedangdung->text(), folder + QStringLiteral("/TCCD2015.MDB"));
    EXPECT_FALSE(w->cmdchapnhan->isEnabled());
    ASSERT_EQ(w->List1->count(), 1);
    w->List1->setCurrentRow(0);
    emit w->List1->itemDoubleClicked(w->List1->item(0));
    EXPECT_TRUE(w->cmdchapnhan->isEnabled());
    press(w->cmdchapnhan);
    EXPECT_EQ(rec.last(), QStringLiteral("File dữ liệu vừa chọn chính là file đang dùng ! (") + folder +
                              QStringLiteral("/TCCD2015.MDB)."));
    EXPECT_TRUE(w->filechon->text().isEmpty());
    EXPECT_FALSE(w->cmdchapnhan->isEnabled());
    EXPECT_TRUE(G().gDangMoTraCuu);
    press(w->cmdhuychon);
    EXPECT_FALSE(frmchondulieu::instance());
    EXPECT_FALSE(G().gDangMoTraCuu);
}

TEST_F(DataFileWindow, LowerCaseNameFindsItsFilesAndTheChangeIsRemembered)
{
    const QString other = pf.path() + QStringLiteral("/may2");
    QDir().mkpath(other);
    makeYear(other);
    QFile::rename(other + QStringLiteral("/TCCD2015.MDB"), other + QStringLiteral("/tccd2015.mdb"));
    frmchondulieu* w = open("mnuchondulieu");
    ASSERT_TRUE(w);
    choose(w, other + QStringLiteral("/tccd2015.mdb"));
    EXPECT_EQ(logins, 1);
    const SharedState& g = G();
    EXPECT_EQ(g.gDuongDanTCCD, other + QStringLiteral("/tccd2015.mdb"));
    EXPECT_EQ(g.gDuongDanHT, other + QStringLiteral("/HT2015.MDB"));
    EXPECT_EQ(g.gDuongDanVTTS, other + QStringLiteral("/VTTS.MDB"));
    EXPECT_EQ(g.gThuMucDuLieu, other);
    EXPECT_TRUE(g.gDbTaiChinh.isOpen());
    EXPECT_EQ(g.gDbTaiChinh.path(), other + QStringLiteral("/tccd2015.mdb"));
    EXPECT_EQ(g.gQuyenHan, QStringLiteral("QKs-Ts"));
    EXPECT_EQ(rec.last(), QStringLiteral("Đã sử dụng file dữ liệu \r\n") + other + QStringLiteral("/tccd2015.mdb"));
    EXPECT_FALSE(frmchondulieu::instance());
    EXPECT_EQ(readSysmem2().value(0), other + QStringLiteral("/tccd2015.mdb"));
    EXPECT_EQ(readFields(sysmemPath()).value(0), other + QStringLiteral("/tccd2015.mdb"));
}

// The memory of the program's files on a full disk: the chosen files are in
// use, the old memory stays whole, and the user is told that the next start
// opens the files used before.
TEST_F(DataFileWindow, AChoiceTheMemoryCannotKeepIsToldWithTheFilesInUse)
{
    namespace fault = testsupport::faultvfs;
    const QString other = pf.path() + QStringLiteral("/may2");
    QDir().mkpath(other);
    makeYear(other);
    writeSysmem();
    const QByteArray before = testsupport::readFile(sysmemPath());
    frmchondulieu* w = open("mnuchondulieu");
    ASSERT_TRUE(w);
    // The program's own folder, where the memory lies, is full.
    fault::fillDisk(pf.data());
    choose(w, other + QStringLiteral("/TCCD2015.MDB"));
    fault::clear();
    EXPECT_EQ(G().gDuongDanTCCD, other + QStringLiteral("/TCCD2015.MDB"));
    EXPECT_TRUE(G().gDbTaiChinh.isOpen());
    EXPECT_EQ(rec.last(), QStringLiteral("Đã sử dụng file dữ liệu \r\n") + other + QStringLiteral("/TCCD2015.MDB") +
                              QStringLiteral("\r\n\r\n") + sysmemNotSavedMessage());
    EXPECT_EQ(testsupport::readFile(sysmemPath()), before);
}

// A new backup folder the memory cannot keep: the copies are made and said,
// and so is that the restore will not find them from the memory.
TEST_F(DataFileWindow, ABackupFolderTheMemoryCannotKeepIsToldWithTheCopiesMade)
{
    namespace fault = testsupport::faultvfs;
    writeSysmem();
    const QByteArray before = testsupport::readFile(sysmemPath());
    const QString bk = pf.path() + QStringLiteral("/saoluu");
    QDir().mkpath(bk);
    datafiles::setFolderChooser([&](const QString&) { return bk; });
    fault::fillDisk(pf.data());
    main->tbMenu_ButtonClick(QStringLiteral("mnubackup"));
    fault::clear();
    datafiles::setFolderChooser({});
    EXPECT_EQ(rec.last(), QStringLiteral("Đã lưu các file dữ liệu đang dùng vào thư mục : \r\n") + bk +
                              QStringLiteral("\r\n\r\n") + sysmemNotSavedMessage());
    EXPECT_FALSE(QDir(bk).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(testsupport::readFile(sysmemPath()), before);
}

TEST_F(DataFileWindow, DamagedOrMissingFilesAreRefusedAndTheFilesInUseStayOpen)
{
    const QString other = pf.path() + QStringLiteral("/hong");
    QDir().mkpath(other);
    makeYear(other);
    testsupport::writeFile(other + QStringLiteral("/HT2015.MDB"), QByteArray(8192, 'x'));
    frmchondulieu* w = open("mnuchondulieu");
    ASSERT_TRUE(w);
    choose(w, other + QStringLiteral("/TCCD2015.MDB"));
    EXPECT_EQ(rec.last(), QStringLiteral("Một trong các file dữ liệu trong thư mục vừa chọn bị lỗi, không sử dụng được. "));
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(G().gDuongDanTCCD, folder + QStringLiteral("/TCCD2015.MDB"));
    EXPECT_TRUE(G().gDbTaiChinh.isOpen() && G().gDbThamKhao.isOpen() && G().gDbVTTS.isOpen());
    EXPECT_EQ(frmchondulieu::instance(), w);

    QFile::remove(other + QStringLiteral("/HT2015.MDB"));
    QFile::remove(other + QStringLiteral("/VTTS.MDB"));
    press(w->cmdchapnhan);
    EXPECT_EQ(rec.last(), QStringLiteral("Thư mục bạn vừa chọn không có file VTTS.MDB nên không sử dụng được."));

    // A file of the old edition is refused as such, left as it is.
    makeYear(other);
    QByteArray jet(4096, '\0');
    jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
    testsupport::writeFile(other + QStringLiteral("/TCCD2015.MDB"), jet);
    press(w->cmdchapnhan);
    EXPECT_EQ(rec.last(), QString::fromUtf8(datafiles::kJetFileMessage));
    EXPECT_EQ(testsupport::readFile(other + QStringLiteral("/TCCD2015.MDB")), jet);

    chosen = pf.path() + QStringLiteral("/x/HT2015.MDB");
    press(w->cmdchon);
    press(w->cmdchapnhan);
    EXPECT_EQ(rec.last(), QStringLiteral("Cần phải chọn một file dữ liệu dạng 'TCCDxxxx.MDB (xxxx là niên độ của file dữ liệu)' !"));
}

// Data files chosen on a failing disk, or in a folder gone: the cause is
// told, not a damage; nothing of them is repaired or kept aside, the files
// in use stay open, and the same choice goes through once the disk is back.
TEST_F(DataFileWindow, ChosenFilesOutOfReachAreToldByTheirCauseAndTheChoiceGoesThroughLater)
{
    namespace fault = testsupport::faultvfs;
    const QString other = pf.path() + QStringLiteral("/odia");
    QDir().mkpath(other);
    makeYear(other);
    const QString gone = other + QStringLiteral("-rutra");
    const struct {
        const char* cause;
        std::function<void()> arm, lift;
        QString told;
    } cases[] = {
        {"failing disk", [&] { fault::failInputOutput(other); }, [] { fault::clear(); },
         QStringLiteral("Chưa dùng được các file dữ liệu trong thư mục vừa chọn vì ổ đĩa chứa thư mục ") + other +
             QStringLiteral(" bị lỗi khi đọc, ghi.\r\nCác file dữ liệu đang dùng vẫn giữ nguyên như trước, cần kiểm"
                            " tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi chọn lại!")},
        // The folder gone is seen before any check: the chosen file is not
        // found, and nothing is looked at.
        {"folder gone", [&] { ASSERT_TRUE(QDir().rename(other, gone)); },
         [&] { ASSERT_TRUE(QDir().rename(gone, other)); },
         QStringLiteral("Không tìm thấy file dữ liệu vừa chọn! \r\nCần dùng chức năng 'Tìm file mới' để tìm file dữ"
                        " liệu định dùng!")},
    };
    const QStringList before = QDir(other).entryList(QDir::Files);
    frmchondulieu* w = open("mnuchondulieu");
    ASSERT_TRUE(w);
    chosen = other + QStringLiteral("/TCCD2015.MDB");
    press(w->cmdchon);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        k.arm();
        rec.texts.clear();
        press(w->cmdchapnhan);
        k.lift();
        ASSERT_EQ(rec.texts.size(), 1) << qPrintable(rec.texts.join('|'));
        EXPECT_EQ(rec.texts[0], k.told);
        EXPECT_EQ(logins, 0);
        EXPECT_EQ(G().gDuongDanTCCD, folder + QStringLiteral("/TCCD2015.MDB"));
        EXPECT_TRUE(G().gDbTaiChinh.isOpen() && G().gDbThamKhao.isOpen() && G().gDbVTTS.isOpen());
        EXPECT_EQ(frmchondulieu::instance(), w);
        EXPECT_EQ(QDir(other).entryList(QDir::Files), before) << "nothing repaired or kept aside";
    }
    press(w->cmdchapnhan);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(G().gDuongDanTCCD, other + QStringLiteral("/TCCD2015.MDB"));
}

TEST_F(DataFileWindow, AnotherYearAsksThenChangesYearLabelAndMemory)
{
    const QString other = pf.path() + QStringLiteral("/nam2014");
    QDir().mkpath(other);
    makeYear(other, QStringLiteral("2014"));
    frmchondulieu* w = open("mnuchondulieu");
    ASSERT_TRUE(w);
    const QString question = QStringLiteral("File dữ liệu vừa chọn có niên độ kế toán là 2014, khác với niên độ kế toán đang dùng. "
                                            "Có đồng ý chuyển niên độ kế toán và mở file dữ liệu này không ?");
    rec.answers = {QStringLiteral("no")};
    choose(w, other + QStringLiteral("/TCCD2014.MDB"));
    EXPECT_EQ(rec.last(), question);
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(G().gNamLamViec, QStringLiteral("2015"));
    EXPECT_EQ(G().gDbTaiChinh.path(), folder + QStringLiteral("/TCCD2015.MDB"));

    rec.answers = {QStringLiteral("yes")};
    press(w->cmdchapnhan);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(G().gNamLamViec, QStringLiteral("2014"));
    EXPECT_EQ(main->Label2->text(), QStringLiteral("2014"));
    EXPECT_EQ(readFields(sysmemPath()).value(2), QStringLiteral("2014"));
    // The machine's own reference file follows the year.
    EXPECT_EQ(G().gDuongDanHTNamLocal, pf.data() + QStringLiteral("/HT2014.MDB"));
    EXPECT_TRUE(QFileInfo::exists(pf.data() + QStringLiteral("/HT2014.MDB")));
    EXPECT_EQ(G().gDbHTNamLocal.path(), pf.data() + QStringLiteral("/HT2014.MDB"));
}

// Files of another year need the machine's own reference file of that year,
// made from its template: when it cannot be written (a full disk, a folder
// without write permission, a failing disk) the cause is told, the files in
// use come back and nothing is left of the new file; the choice goes through
// once the cause is gone.
TEST_F(DataFileWindow, AnotherYearsOwnFileThatCannotBeMadeIsToldByItsCause)
{
    namespace fault = testsupport::faultvfs;
    const QString other = pf.path() + QStringLiteral("/nam2014");
    QDir().mkpath(other);
    makeYear(other, QStringLiteral("2014"));
    const QString own = pf.data() + QStringLiteral("/HT2014.MDB");
    const QString machine = pf.data();
    const QString head = QStringLiteral("Chưa dùng được các file dữ liệu trong thư mục vừa chọn vì ");
    const QString kept = QStringLiteral(".\r\nCác file dữ liệu đang dùng vẫn giữ nguyên như trước, cần ");
    const struct {
        const char* cause;
        std::function<void()> arm;
        QString told;
    } cases[] = {
        {"full disk", [&] { fault::fillDisk(machine); },
         head + QStringLiteral("ổ đĩa chứa thư mục ") + machine + QStringLiteral(" đã đầy") + kept +
             QStringLiteral("giải phóng bớt chỗ trống trên ổ đĩa rồi chọn lại!")},
        {"no write permission", [&] { fault::denyFolderWrites(machine); },
         head + QStringLiteral("không có quyền ghi vào thư mục ") + machine + kept +
             QStringLiteral("được cấp quyền ghi vào thư mục này rồi chọn lại!")},
        // The disk fails where the new file lands (written under this name,
        // then renamed).
        {"failing disk", [&] { fault::failInputOutput(own + QStringLiteral(".tmpcopy")); },
         head + QStringLiteral("ổ đĩa chứa thư mục ") + machine + QStringLiteral(" bị lỗi khi đọc, ghi") + kept +
             QStringLiteral("kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi chọn lại!")},
    };
    frmchondulieu* w = open("mnuchondulieu");
    ASSERT_TRUE(w);
    chosen = other + QStringLiteral("/TCCD2014.MDB");
    press(w->cmdchon);
    const QString question = QStringLiteral("File dữ liệu vừa chọn có niên độ kế toán là 2014, khác với niên độ kế toán đang"
                                            " dùng. Có đồng ý chuyển niên độ kế toán và mở file dữ liệu này không ?");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        rec.answers = {QStringLiteral("yes")};
        rec.texts.clear();
        k.arm();
        press(w->cmdchapnhan);
        fault::clear();
        EXPECT_EQ(rec.texts, (QStringList{question, k.told}));
        EXPECT_EQ(logins, 0);
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(G().gNamLamViec, QStringLiteral("2015"));
        EXPECT_EQ(G().gDuongDanTCCD, folder + QStringLiteral("/TCCD2015.MDB"));
        EXPECT_EQ(G().gDuongDanHTNamLocal, pf.data() + QStringLiteral("/HT2015.MDB"));
        EXPECT_TRUE(G().gDbTaiChinh.isOpen() && G().gDbThamKhao.isOpen() && G().gDbVTTS.isOpen());
        EXPECT_EQ(G().gDbHTNamLocal.path(), pf.data() + QStringLiteral("/HT2015.MDB"));
        EXPECT_FALSE(QFileInfo::exists(own));
        EXPECT_EQ(frmchondulieu::instance(), w);
    }

    rec.answers = {QStringLiteral("yes")};
    press(w->cmdchapnhan);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(G().gNamLamViec, QStringLiteral("2014"));
    EXPECT_EQ(G().gDbHTNamLocal.path(), own);
}

// The login window itself after another file, driven by keys: given up (Esc,
// or its "Kết thúc" button by Alt+K) the files and user in use come back with
// no word; a password mistyped, then typed right, keeps the chosen files.
TEST_F(DataFileWindow, TheLoginsOwnEndDecidesWhetherTheChosenFilesStay)
{
    const QString other = pf.path() + QStringLiteral("/may2");
    QDir().mkpath(other);
    makeYear(other);
    ASSERT_TRUE(run(other + QStringLiteral("/HT2015.MDB"),
                    {QStringLiteral("INSERT INTO x.nguoidung (hoten, tentrenmang, matkhau, quyenhan) VALUES (?, ?, ?, ?)")},
                    {QStringLiteral("Nguyễn Văn An"), QStringLiteral("an"), password::hash(QStringLiteral("mk")),
                     QStringLiteral("Ks-Ts")}));
    frmchondulieu::setLogin({});
    frmLogin::setSystemUserSource([] { return QString(); });
    struct GiveUp {
        const char* how;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const GiveUp& c : {GiveUp{"Esc", Qt::Key_Escape, Qt::NoModifier}, GiveUp{"Alt+K", Qt::Key_K, Qt::AltModifier}}) {
        frmchondulieu* w = open("mnuchondulieu");
        ASSERT_TRUE(w) << c.how;
        rec.texts.clear();
        bool shown = false;
        testsupport::whenModal<frmLogin>([&](frmLogin* l) {
            shown = true;
            QTest::keyClicks(l->txtUserName, QStringLiteral("an"));
            QTest::keyClick(l->txtUserName, c.key, c.modifiers);
        });
        choose(w, other + QStringLiteral("/TCCD2015.MDB"));
        EXPECT_TRUE(shown) << c.how;
        EXPECT_EQ(rec.texts, QStringList()) << c.how;
        const SharedState& g = G();
        EXPECT_EQ(g.gDuongDanTCCD, folder + QStringLiteral("/TCCD2015.MDB")) << c.how;
        EXPECT_EQ(g.gDbTaiChinh.path(), folder + QStringLiteral("/TCCD2015.MDB")) << c.how;
        EXPECT_EQ(g.gQuyenHan, QStringLiteral("QKs")) << c.how;
        EXPECT_EQ(g.gTenNguoiDung, QStringLiteral("Kế toán")) << c.how;
        EXPECT_EQ(frmchondulieu::instance(), w) << c.how;
        leave(w);
        ASSERT_FALSE(frmchondulieu::instance()) << c.how;
    }

    frmchondulieu* w = open("mnuchondulieu");
    ASSERT_TRUE(w);
    rec.texts.clear();
    testsupport::whenModal<frmLogin>([](frmLogin* l) {
        for (const char* pass : {"sai", "mk"}) {
            l->txtUserName->clear();
            l->txtPassword->clear();
            QTest::keyClicks(l->txtUserName, QStringLiteral("an"));
            QTest::keyClicks(l->txtPassword, QLatin1String(pass));
            QTest::keyClick(l->txtPassword, Qt::Key_Return);
        }
    });
    choose(w, other + QStringLiteral("/TCCD2015.MDB"));
    frmLogin::setSystemUserSource(nullptr);
    const SharedState& g = G();
    EXPECT_EQ(g.gDuongDanTCCD, other + QStringLiteral("/TCCD2015.MDB"));
    EXPECT_EQ(g.gQuyenHan, QStringLiteral("Ks-Ts"));
    EXPECT_EQ(g.gTenNguoiDung, QStringLiteral("Nguyễn Văn An"));
    ASSERT_EQ(rec.texts.size(), 2) << qPrintable(rec.texts.join(u'|'));
    EXPECT_EQ(rec.texts[0], QStringLiteral("Mat khau sai! Can nhap lai mat khau! "));
    EXPECT_TRUE(rec.texts[1].startsWith(QStringLiteral("Đã sử dụng file dữ liệu "))) << qPrintable(rec.texts[1]);
    EXPECT_FALSE(frmchondulieu::instance());
}

TEST_F(DataFileWindow, LoginGivenUpReturnsToThePreviousFilesAndRights)
{
    const QString other = pf.path() + QStringLiteral("/nam2014");
    QDir().mkpath(other);
    makeYear(other, QStringLiteral("2014"));
    giveUp = true;
    frmchondulieu* w = open("mnuchondulieu");
    ASSERT_TRUE(w);
    rec.answers = {QStringLiteral("yes")};
    choose(w, other + QStringLiteral("/TCCD2014.MDB"));
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(rec.texts.size(), 1) << "the question only";
    const SharedState& g = G();
    EXPECT_EQ(g.gDuongDanTCCD, folder + QStringLiteral("/TCCD2015.MDB"));
    EXPECT_EQ(g.gDbTaiChinh.path(), folder + QStringLiteral("/TCCD2015.MDB"));
    EXPECT_EQ(g.gDbHTNamLocal.path(), pf.data() + QStringLiteral("/HT2015.MDB"));
    EXPECT_EQ(g.gQuyenHan, QStringLiteral("QKs"));
    EXPECT_EQ(g.gTenNguoiDung, QStringLiteral("Kế toán"));
    EXPECT_EQ(g.gNamLamViec, QStringLiteral("2015"));
    EXPECT_EQ(frmchondulieu::instance(), w);
    // A login that gives no rights says so.
    giveUp = false;
    frmchondulieu::setLogin([] { return LoginOutcome{LoginOutcome::LoggedIn, {}}; });
    press(w->cmdchapnhan);
    EXPECT_EQ(rec.last(), QStringLiteral("Bạn không có quyền sử dụng file dữ liệu vừa chọn!"));
    EXPECT_EQ(G().gQuyenHan, QStringLiteral("QKs"));
}

class RestoreWindow : public DataFileWindow {
protected:
    QString keyFolder() const { return datafiles::backupFolderOf(datafiles::dataContext()); }
    // A copy of the finance file with `vouchers` vouchers, dated `daysAgo`.
    void copyAt(const QString& path, int vouchers, int daysAgo)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/TCCD2015.MDB"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        setVouchers(path, vouchers);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo), QFileDevice::FileModificationTime);
    }
};

TEST_F(RestoreWindow, ListsTheSevenNewestCopiesAndRestoresWithAKeepCopy)
{
    const QString k = keyFolder();
    for (int n = 1; n <= 5; ++n)
        copyAt(k + QStringLiteral("/TCCD2015.MDB0%1").arg(n), n, n);
    copyAt(k + QStringLiteral("/TCCD2015.MDBCU"), 6, 6);
    copyAt(k + QStringLiteral("/TCCD2015.MDB"), 7, 7);
    const QString bk = pf.path() + QStringLiteral("/backup");
    copyAt(bk + QStringLiteral("/TCCD2015.MDB"), 8, 8);
    G().gDanhSachBackup = G().gDuongDanTCCD + QStringLiteral("--") + bk + QStringLiteral("/TCCD2015.MDB;");

    frmchondulieu* w = open("mnukhoiphuc3");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lbltieude->text(), QStringLiteral("Khôi phục file TCCD20xx.MDB"));
    EXPECT_TRUE(w->Frame2->isVisible());
    ASSERT_EQ(w->Listkhoiphuc->count(), 7);
    EXPECT_TRUE(w->Listkhoiphuc->item(0)->text().startsWith(k + QStringLiteral("/TCCD2015.MDB01 (")));
    EXPECT_TRUE(w->Listkhoiphuc->item(6)->text().startsWith(k + QStringLiteral("/TCCD2015.MDB (")));

    // Nothing chosen.
    press(w->Cmdkhoiphuc);
    EXPECT_EQ(rec.last(), QStringLiteral("Phải chọn một tên file định sử dụng trong danh sách phía dưới hoặc bấm nút chọn file khác!"));
    // One mark at a time.
    w->Listkhoiphuc->setCurrentRow(2);
    emit w->Listkhoiphuc->itemClicked(w->Listkhoiphuc->item(2));
    emit w->Listkhoiphuc->itemClicked(w->Listkhoiphuc->item(1));
    int marked = 0;
    for (int i = 0; i < w->Listkhoiphuc->count(); ++i)
        marked += w->Listkhoiphuc->item(i)->checkState() == Qt::Checked;
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(w->Listkhoiphuc->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(w->Txttenfileluuduocchon->text(), w->Listkhoiphuc->item(1)->text());

    press(w->Cmdkhoiphuc);
    EXPECT_EQ(rec.last(), QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu!"));
    EXPECT_FALSE(frmchondulieu::instance());
    EXPECT_TRUE(G().gDbTaiChinh.isOpen());
    EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), 2);
    EXPECT_EQ(scalar(k + QStringLiteral("/TCCD2015.MDBCU"), QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);

    // The keep copy is listed next time.
    w = open("mnukhoiphuc3");
    ASSERT_TRUE(w);
    bool listed = false;
    for (int i = 0; i < w->Listkhoiphuc->count(); ++i)
        listed = listed || w->Listkhoiphuc->item(i)->text().startsWith(k + QStringLiteral("/TCCD2015.MDBCU ("));
    EXPECT_TRUE(listed);
    press(w->Cmdhuykhoiphuc);
    EXPECT_FALSE(frmchondulieu::instance());
}

TEST_F(RestoreWindow, CopyOfAnotherYearOrDamagedIsRefusedAndTheWindowStays)
{
    frmchondulieu* w = open("mnukhoiphuc3");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Listkhoiphuc->count(), 0);
    const QString copy = pf.path() + QStringLiteral("/chep/TCCD2014.MDB");
    copyAt(copy, 3, 1);
    chosen = copy;
    press(w->Cmdchonfilekhac);
    EXPECT_EQ(w->Txttenfileluuduocchon->text(), copy);
    press(w->Cmdkhoiphuc);
    EXPECT_EQ(rec.last(), QStringLiteral("Cần chọn file dữ liệu có niên độ kế toán là 2015"));

    const QString bad = pf.path() + QStringLiteral("/chep2015/TCCD2015.MDB");
    QDir().mkpath(QFileInfo(bad).absolutePath());
    testsupport::writeFile(bad, QByteArray(8192, 'x'));
    chosen = bad;
    press(w->Cmdchonfilekhac);
    press(w->Cmdkhoiphuc);
    EXPECT_EQ(rec.last(), QStringLiteral("File dữ liệu được chọn có lỗi, cần chọn file khác."));
    EXPECT_EQ(frmchondulieu::instance(), w);
    EXPECT_TRUE(G().gDbTaiChinh.isOpen());
    EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), 10);
    press(w->Cmdhuykhoiphuc);
}

// A copy on a failing disk is told by that cause, not as a damaged copy; the
// file in use stays as it was, and the restore goes through once the disk is
// back.
TEST_F(RestoreWindow, ACopyOnAFailingDiskIsToldByTheCauseAndRestoredOnceTheDiskIsBack)
{
    namespace fault = testsupport::faultvfs;
    frmchondulieu* w = open("mnukhoiphuc3");
    ASSERT_TRUE(w);
    const QString copy = pf.path() + QStringLiteral("/usb/TCCD2015.MDB");
    copyAt(copy, 3, 1);
    const QByteArray copyBefore = testsupport::readFile(copy);
    chosen = copy;
    press(w->Cmdchonfilekhac);
    fault::failInputOutput(QFileInfo(copy).absolutePath());
    press(w->Cmdkhoiphuc);
    fault::clear();
    EXPECT_EQ(rec.last(), QStringLiteral("Chưa khôi phục được dữ liệu vì ổ đĩa chứa thư mục ") +
                              QFileInfo(copy).absolutePath() +
                              QStringLiteral(" bị lỗi khi đọc, ghi.\r\nFile dữ liệu đang dùng vẫn giữ nguyên như trước,"
                                             " cần kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi khôi phục lại!"));
    EXPECT_EQ(frmchondulieu::instance(), w);
    EXPECT_TRUE(G().gDbTaiChinh.isOpen());
    EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), 10);
    EXPECT_EQ(testsupport::readFile(copy), copyBefore);

    press(w->Cmdkhoiphuc);
    EXPECT_EQ(rec.last(), QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu!"));
    EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), 3);
}

// A restore that cannot keep the file in use or rewrite it (the file busy
// with another machine's save, a full disk, a folder without write
// permission, a failing disk), or whose copy's folder is gone, is told by
// that cause; the file in use and the copy stay as they were, the window
// stays open, and the restore goes through once the cause is gone.
TEST_F(RestoreWindow, ACopyOrReplaceThatFailsIsToldByItsCauseAndGoesThroughLater)
{
    namespace fault = testsupport::faultvfs;
    frmchondulieu* w = open("mnukhoiphuc3");
    ASSERT_TRUE(w);
    const QString usb = pf.path() + QStringLiteral("/usb");
    const QString copy = usb + QStringLiteral("/TCCD2015.MDB");
    copyAt(copy, 3, 1);
    const QString inUse = folder + QStringLiteral("/TCCD2015.MDB");
    // Where the file in use is kept before it is replaced.
    const QString keeps = keyFolder();
    testsupport::OtherMachineWrite other;
    const QString head = QStringLiteral("Chưa khôi phục được dữ liệu vì ");
    const QString kept = QStringLiteral(".\r\nFile dữ liệu đang dùng vẫn giữ nguyên như trước, cần ");
    const struct {
        const char* cause;
        std::function<void()> arm, lift;
        QString told;
    } cases[] = {
        {"the file in use busy", [&] { ASSERT_TRUE(other.hold(inUse)); }, [&] { other.release(); },
         head + QStringLiteral("máy khác đang ghi dữ liệu vào các file này quá lâu") + kept +
             QStringLiteral("đợi một lát rồi khôi phục lại!")},
        {"full disk where the file in use is kept", [&] { fault::fillDisk(keeps); }, [] { fault::clear(); },
         head + QStringLiteral("ổ đĩa chứa thư mục ") + keeps + QStringLiteral(" đã đầy") + kept +
             QStringLiteral("giải phóng bớt chỗ trống trên ổ đĩa rồi khôi phục lại!")},
        {"no write permission where the file in use is kept", [&] { fault::denyFolderWrites(keeps); },
         [] { fault::clear(); },
         head + QStringLiteral("không có quyền ghi vào thư mục ") + keeps + kept +
             QStringLiteral("được cấp quyền ghi vào thư mục này rồi khôi phục lại!")},
        {"no write permission in the data folder", [&] { fault::denyFolderWrites(folder); }, [] { fault::clear(); },
         head + QStringLiteral("không có quyền ghi vào thư mục ") + folder + kept +
             QStringLiteral("được cấp quyền ghi vào thư mục này rồi khôi phục lại!")},
        {"failing disk where the file in use is kept", [&] { fault::failInputOutput(keeps); },
         [] { fault::clear(); },
         head + QStringLiteral("ổ đĩa chứa thư mục ") + keeps + QStringLiteral(" bị lỗi khi đọc, ghi") + kept +
             QStringLiteral("kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi khôi phục lại!")},
        // The same words as a backup folder that is gone.
        {"the copy's folder gone", [&] { ASSERT_TRUE(QDir().rename(usb, usb + QStringLiteral("-rutra"))); },
         [&] { ASSERT_TRUE(QDir().rename(usb + QStringLiteral("-rutra"), usb)); },
         head + QStringLiteral("không còn thấy thư mục ") + usb +
             QStringLiteral(" (ổ đĩa đã bị rút ra hoặc mất đường nối mạng)") + kept +
             QStringLiteral("cắm lại ổ đĩa hoặc nối lại mạng rồi khôi phục lại!")},
    };
    chosen = copy;
    press(w->Cmdchonfilekhac);
    const QByteArray inUseBefore = testsupport::readFile(inUse), copyBefore = testsupport::readFile(copy);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        k.arm();
        rec.texts.clear();
        press(w->Cmdkhoiphuc);
        k.lift();
        EXPECT_EQ(rec.texts, QStringList{k.told});
        EXPECT_EQ(exits, 0);
        EXPECT_EQ(frmchondulieu::instance(), w);
        EXPECT_TRUE(G().gDbTaiChinh.isOpen());
        EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), 10);
        EXPECT_EQ(testsupport::readFile(inUse), inUseBefore);
        EXPECT_EQ(testsupport::readFile(copy), copyBefore);
    }

    rec.texts.clear();
    press(w->Cmdkhoiphuc);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu!")});
    EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), 3);
}

// Marks the list line that begins with `path` by keys: the list takes the
// focus, the arrows move to the line, Space marks it.
void pickByKeys(frmchondulieu* w, const QString& path)
{
    QListWidget* l = w->Listkhoiphuc;
    l->setFocus();
    QTest::keyClick(l, Qt::Key_Home);
    for (int i = 0; i < l->count(); ++i) {
        if (l->currentItem() && l->currentItem()->text().startsWith(path + QStringLiteral(" ("))) {
            QTest::keyClick(l, Qt::Key_Space);
            return;
        }
        QTest::keyClick(l, Qt::Key_Down);
    }
    ADD_FAILURE() << "no line for " << path.toStdString();
}

// A restore undone from its keep copy gives the kept data back: the file in
// use and the keep copy change places.
TEST_F(RestoreWindow, RestoringTheKeepCopyUndoesTheRestore)
{
    const QString k = keyFolder();
    copyAt(k + QStringLiteral("/TCCD2015.MDB01"), 2, 3);
    frmchondulieu* w = open("mnukhoiphuc3");
    ASSERT_TRUE(w);
    pickByKeys(w, k + QStringLiteral("/TCCD2015.MDB01"));
    EXPECT_TRUE(w->Txttenfileluuduocchon->text().startsWith(k + QStringLiteral("/TCCD2015.MDB01 (")));
    press(w->Cmdkhoiphuc);
    ASSERT_EQ(rec.last(), QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu!"));
    EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), 2);
    const QString keep = k + QStringLiteral("/TCCD2015.MDBCU");
    EXPECT_EQ(scalar(keep, QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);

    w = open("mnukhoiphuc3");
    ASSERT_TRUE(w);
    pickByKeys(w, keep);
    press(w->Cmdkhoiphuc);
    EXPECT_EQ(rec.last(), QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu!"));
    EXPECT_FALSE(frmchondulieu::instance());
    EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), 10);
    EXPECT_EQ(scalar(keep, QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 2);
    EXPECT_FALSE(QFileInfo::exists(keep + QStringLiteral("doi")));
    // And back again: the swap goes both ways.
    w = open("mnukhoiphuc3");
    ASSERT_TRUE(w);
    pickByKeys(w, keep);
    press(w->Cmdkhoiphuc);
    EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), 2);
    EXPECT_EQ(scalar(keep, QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);
}

// A path picked in the file dialog is taken whole, " (" and all; only a
// line of the list loses its date.
TEST_F(RestoreWindow, APickedPathHoldingAParenthesisIsRestored)
{
    const QString copy = pf.path() + QStringLiteral("/Sao lưu (USB)/TCCD2015.MDB");
    copyAt(copy, 3, 1);
    frmchondulieu* w = open("mnukhoiphuc3");
    ASSERT_TRUE(w);
    chosen = copy;
    press(w->Cmdchonfilekhac);
    EXPECT_EQ(w->Txttenfileluuduocchon->text(), copy);
    press(w->Cmdkhoiphuc);
    EXPECT_EQ(rec.last(), QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu!"));
    EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), 3);
}

// The backup command into a folder where no copy can be written says so
// and records nothing.
TEST_F(DataFileWindow, ABackupThatMadeNoCopySaysSo)
{
    const QString bk = pf.path() + QStringLiteral("/hong");
    for (const char* n : {"TCCD2015.MDB", "HT2015.MDB", "VTTS.MDB"})
        QDir().mkpath(bk + u'/' + QLatin1String(n));
    datafiles::setFolderChooser([&](const QString&) { return bk; });
    main->tbMenu_ButtonClick(QStringLiteral("mnubackup"));
    datafiles::setFolderChooser({});
    EXPECT_EQ(rec.last(), QStringLiteral("Gặp lỗi khi đang lưu các file dữ liệu đang dùng vào thư mục : \r\n") + bk);
    EXPECT_EQ(G().gDanhSachBackup, QStringLiteral(" "));
    EXPECT_EQ(readFields(pf.data() + QStringLiteral("/sysmem")).value(1, QStringLiteral(" ")), QStringLiteral(" "));
}

} // namespace

// The restore from the backup folder, from the main window's menu by keys,
// when no backup of the files in use was ever made: the real message dialog
// says so and nothing is touched.
TEST_F(DataFileWindow, RestoreFromTheBackupFolderWithoutABackupSaysSo)
{
    // A backup of another year's file is no backup of the files in use.
    G().gDanhSachBackup = QStringLiteral("/other/TCCD2014.MDB--/b/TCCD2014.MDB;");
    setUpMessageDialog();
    testsupport::KeyAnswers answers({QStringLiteral("ok")});
    fromDataMenu(1, QStringLiteral("Khôi phục dữ liệu từ thư mục backup"));
    QTRY_COMPARE(answers.texts, QStringList{QStringLiteral("Chưa có file backup cho dữ liệu đang dùng!")});
    EXPECT_EQ(answers.left(), 0);
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(u'\n').toStdString();
    EXPECT_TRUE(G().gDbTaiChinh.isOpen());
    EXPECT_EQ(scalar(folder + QStringLiteral("/TCCD2015.MDB"), QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*cu")}, QDir::Files).isEmpty());
    EXPECT_EQ(G().gDanhSachBackup, QStringLiteral("/other/TCCD2014.MDB--/b/TCCD2014.MDB;"));
}

// The backup and the restore from the backup folder from the main window's
// menu by keys, through the real message dialog: the restore's question says
// when the set was taken and that what was saved since is replaced; a set
// damaged since is refused by name; the restore window offers the undo of
// the restore, which puts the files back as a set.
TEST_F(DataFileWindow, TheWholeSetIsBackedUpAndRestoredFromTheMenuByKeysAndUndone)
{
    const QString bk = pf.path() + QStringLiteral("/saoluu");
    QDir().mkpath(bk);
    datafiles::setFolderChooser([&](const QString&) { return bk; });
    setUpMessageDialog();
    const QString backupItem = QStringLiteral("Sao lưu dữ liệu vào thư mục backup");
    const QString restoreItem = QStringLiteral("Khôi phục dữ liệu từ thư mục backup");
    const auto vouchers = [] {
        return db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt();
    };
    {
        testsupport::KeyAnswers answers({QStringLiteral("ok")});
        fromDataMenu(2, backupItem);
        QTRY_COMPARE(answers.texts, QStringList{QStringLiteral("Đã lưu các file dữ liệu đang dùng vào thư mục : \r\n") + bk});
        EXPECT_TRUE(answers.unexpected.isEmpty());
    }
    backupset::SetRecord set;
    ASSERT_TRUE(backupset::readSetRecord(bk + QStringLiteral("/saoluu2015.lst"), &set));
    // Saved since: two vouchers more.
    ASSERT_TRUE(testsupport::seed(db::Session::instance(),
                                  QStringLiteral("INSERT INTO finance.chungtu (SOCT, Loaict) VALUES (21, 'Phiếu thu'), (22, 'Phiếu thu')")));
    ASSERT_EQ(vouchers(), 12);
    const QString notLocal = QStringLiteral("Chú ý : Các file dữ liệu đang dùng không nằm trong thư mục ") + pf.path() +
                             QStringLiteral("/data của chương trình, việc khôi phục sẽ không thực hiện được nếu còn có một "
                                            "máy tính khác cũng đang dùng các file dữ liệu này!");
    {
        testsupport::KeyAnswers answers({QStringLiteral("ok"), QStringLiteral("yes"), QStringLiteral("ok")});
        fromDataMenu(1, restoreItem);
        QTRY_COMPARE(answers.texts.size(), 3);
        EXPECT_EQ(answers.texts[0], notLocal);
        EXPECT_EQ(answers.texts[1], datafiles::restoreQuestion(bk, set.taken));
        EXPECT_TRUE(answers.texts[1].contains(set.taken.toString(QStringLiteral("HH:mm"))));
        EXPECT_EQ(answers.texts[2], QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu từ thư mục backup ") + bk);
        EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(u'\n').toStdString();
    }
    EXPECT_TRUE(G().gDbTaiChinh.isOpen());
    EXPECT_EQ(vouchers(), 10);

    // Damaged since: refused by name, nothing asked, nothing changed.
    QByteArray bytes = testsupport::readFile(bk + QStringLiteral("/TCCD2015.MDB"));
    bytes[6000] = char(~bytes[6000]);
    testsupport::writeFile(bk + QStringLiteral("/TCCD2015.MDB"), bytes);
    {
        testsupport::KeyAnswers answers({QStringLiteral("ok"), QStringLiteral("ok")});
        fromDataMenu(1, restoreItem);
        QTRY_COMPARE(answers.texts.size(), 2);
        EXPECT_EQ(answers.texts[1], QStringLiteral("Không khôi phục từ thư mục backup ") + bk +
                                        QStringLiteral(" vì file TCCD2015.MDB không còn như lúc sao lưu (đã bị hỏng, hoặc bị "
                                                       "thay bằng file của một lần lưu khác).\r\nCác file dữ liệu đang dùng "
                                                       "vẫn giữ nguyên."));
    }
    EXPECT_EQ(vouchers(), 10);

    // The undo of the restore, first in the restore window's list.
    frmchondulieu* w = open("mnukhoiphuc3");
    ASSERT_TRUE(w);
    ASSERT_GE(w->Listkhoiphuc->count(), 1);
    QListWidgetItem* undo = w->Listkhoiphuc->item(0);
    EXPECT_TRUE(undo->text().startsWith(QStringLiteral("Hoàn lại lần khôi phục trước ("))) << undo->text().toStdString();
    w->Listkhoiphuc->setCurrentItem(undo);
    emit w->Listkhoiphuc->itemClicked(undo);
    {
        testsupport::KeyAnswers answers({QStringLiteral("yes"), QStringLiteral("ok")});
        press(w->Cmdkhoiphuc);
        QTRY_COMPARE(answers.texts.size(), 2);
        EXPECT_TRUE(answers.texts[0].startsWith(QStringLiteral("Có muốn hoàn lại lần khôi phục trước"))) << answers.texts[0].toStdString();
        EXPECT_EQ(answers.texts[1],
                  QStringLiteral("Đã hoàn lại lần khôi phục trước: các file dữ liệu đã trở về như trước khi khôi phục."));
    }
    EXPECT_FALSE(frmchondulieu::instance());
    EXPECT_TRUE(G().gDbTaiChinh.isOpen());
    EXPECT_EQ(vouchers(), 12);
    datafiles::setFolderChooser({});
}

// The recorded backup folder gone (its disk taken out): the restore names
// that cause, not a success nor a damage; the files in use stay as they were.
TEST_F(DataFileWindow, RestoreFromABackupFolderGoneNamesTheCause)
{
    const QString bk = pf.path() + QStringLiteral("/usb");
    QDir().mkpath(bk);
    makeYear(bk);
    G().gDanhSachBackup = G().gDuongDanTCCD + QStringLiteral("--") + bk + QStringLiteral("/TCCD2015.MDB;");
    ASSERT_TRUE(QDir().rename(bk, bk + QStringLiteral("-rutra")));
    rec.texts.clear();
    datafiles::Mnukhoiphucdulieu();
    ASSERT_TRUE(QDir().rename(bk + QStringLiteral("-rutra"), bk));
    EXPECT_EQ(rec.last(), QStringLiteral("Chưa khôi phục được dữ liệu từ thư mục backup vì không còn thấy thư mục ") + bk +
                              QStringLiteral(" (ổ đĩa đã bị rút ra hoặc mất đường nối mạng).\r\nCác file dữ liệu chưa"
                                             " khôi phục vẫn giữ nguyên như trước, cần cắm lại ổ đĩa hoặc nối lại mạng"
                                             " rồi khôi phục lại!"))
        << qPrintable(rec.texts.join('|'));
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(G().gDbTaiChinh.isOpen());
    EXPECT_EQ(scalar(folder + QStringLiteral("/TCCD2015.MDB"), QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*cu")}, QDir::Files).isEmpty());
}

// A restore from the backup folder, from the main window's menu with the
// questions answered by keys, that cannot keep the file in use or rewrite it
// is told by the cause (not "check the files"); the files in use stay as
// they were and the restore goes through once the cause is gone.
TEST_F(DataFileWindow, RestoreFromTheBackupFolderThatCannotReplaceTellsTheCause)
{
    namespace fault = testsupport::faultvfs;
    const QString bk = pf.path() + QStringLiteral("/backup");
    QDir().mkpath(bk);
    const QString inUse = folder + QStringLiteral("/TCCD2015.MDB");
    // A set taken while the finance file held 3 vouchers.
    setVouchers(inUse, 3);
    QString refusal;
    datafiles::backUpToFolder(datafiles::dataContext(), bk, false, &refusal);
    ASSERT_TRUE(refusal.isEmpty());
    setVouchers(inUse, 10);
    backupset::SetRecord set;
    ASSERT_TRUE(backupset::readSetRecord(bk + QStringLiteral("/saoluu2015.lst"), &set));
    G().gDanhSachBackup = G().gDuongDanTCCD + QStringLiteral("--") + bk + QStringLiteral("/TCCD2015.MDB;");
    testsupport::OtherMachineWrite other;
    const QString head = QStringLiteral("Chưa khôi phục được dữ liệu từ thư mục backup vì ");
    const QString kept = QStringLiteral(".\r\nCác file dữ liệu chưa khôi phục vẫn giữ nguyên như trước, cần ");
    const struct {
        const char* cause;
        std::function<void()> arm, lift;
        QString told;
    } cases[] = {
        {"the file in use busy", [&] { ASSERT_TRUE(other.hold(inUse)); }, [&] { other.release(); },
         head + QStringLiteral("máy khác đang ghi dữ liệu vào các file này quá lâu") + kept +
             QStringLiteral("đợi một lát rồi khôi phục lại!")},
        // The file in use is kept beside it before it is replaced.
        {"full disk", [&] { fault::fillDisk(inUse + QStringLiteral("cu.tmpcopy")); }, [] { fault::clear(); },
         head + QStringLiteral("ổ đĩa chứa thư mục ") + folder + QStringLiteral(" đã đầy") + kept +
             QStringLiteral("giải phóng bớt chỗ trống trên ổ đĩa rồi khôi phục lại!")},
        {"no write permission", [&] { fault::denyFolderWrites(folder); }, [] { fault::clear(); },
         head + QStringLiteral("không có quyền ghi vào thư mục ") + folder + kept +
             QStringLiteral("được cấp quyền ghi vào thư mục này rồi khôi phục lại!")},
        {"failing disk", [&] { fault::failInputOutput(inUse + QStringLiteral("cu.tmpcopy")); }, [] { fault::clear(); },
         head + QStringLiteral("ổ đĩa chứa thư mục ") + folder + QStringLiteral(" bị lỗi khi đọc, ghi") + kept +
             QStringLiteral("kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi khôi phục lại!")},
    };
    const QString notLocal = QStringLiteral("Chú ý : Các file dữ liệu đang dùng không nằm trong thư mục ") + pf.path() +
                             QStringLiteral("/data của chương trình, việc khôi phục sẽ không thực hiện được nếu còn có"
                                            " một máy tính khác cũng đang dùng các file dữ liệu này!");
    const QString question = datafiles::restoreQuestion(bk, set.taken);
    const QByteArray inUseBefore = testsupport::readFile(inUse);
    setUpMessageDialog();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        testsupport::KeyAnswers answers({QStringLiteral("ok"), QStringLiteral("yes"), QStringLiteral("ok")});
        k.arm();
        datafiles::Mnukhoiphucdulieu();
        k.lift();
        EXPECT_EQ(answers.texts, (QStringList{notLocal, question, k.told}));
        EXPECT_TRUE(answers.unexpected.isEmpty()) << qPrintable(answers.unexpected.join(u'\n'));
        EXPECT_EQ(exits, 0);
        EXPECT_TRUE(G().gDbTaiChinh.isOpen());
        EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), 10);
        EXPECT_EQ(testsupport::readFile(inUse), inUseBefore);
    }

    // Back: the set is offered and restored.
    testsupport::KeyAnswers answers({QStringLiteral("ok"), QStringLiteral("yes"), QStringLiteral("ok")});
    datafiles::Mnukhoiphucdulieu();
    ASSERT_EQ(answers.texts.size(), 3);
    EXPECT_EQ(answers.texts.last(), QStringLiteral("Đã thực hiện xong việc khôi phục dữ liệu từ thư mục backup ") + bk);
    EXPECT_EQ(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), 3);
}

// Every task of the data-file window and the messages of the backup and the
// export show their captions whole; with DORVANEL_SHOTS set, a picture of each.
TEST_F(DataFileWindow, EveryTaskShowsItsCaptionsWhole)
{
    for (const char* key : {"mnuchondulieu", "mnukhoiphuc3", "mnukhoiphuc2", "mnukhoiphuc1", "mnuthayndungtkhao"}) {
        frmchondulieu* w = open(key);
        ASSERT_TRUE(w) << key;
        EXPECT_EQ(testsupport::cutCaptions(w), QStringList()) << key;
        testsupport::saveShot(w, QStringLiteral("datafiles-") + QString::fromLatin1(key));
        leave(w);
        ASSERT_FALSE(frmchondulieu::instance()) << key;
    }

    // The messages that end the backup and the export, shown by the real
    // dialog with a long folder name.
    setUpMessageDialog();
    QStringList shown;
    QStringList cut;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* m = qobject_cast<frmtbao*>(QApplication::activeModalWidget());
        if (!m || !m->isVisible() || shown.contains(m->text()))
            return;
        shown << m->text();
        // The text wraps between words: each word within the label, the
        // label above the buttons.
        QLabel* l = m->Label1;
        for (const QString& word : l->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (l->fontMetrics().horizontalAdvance(word) > l->contentsRect().width())
                cut << word;
        if (l->geometry().bottom() >= m->cmdok->geometry().top() || l->heightForWidth(l->width()) > l->height())
            cut << l->text();
        testsupport::saveShot(m, QStringLiteral("datafiles-message-%1").arg(shown.size()));
        (m->cmdok->isVisible() ? m->cmdok : m->cmdyes)->click();
    });
    look.start();
    const QString bk = pf.path() + QStringLiteral("/Sao lưu dữ liệu kế toán của Công đoàn cơ sở");
    QDir().mkpath(bk);
    datafiles::setFolderChooser([&](const QString&) { return bk; });
    main->tbMenu_ButtonClick(QStringLiteral("mnubackup"));
    main->tbMenu_ButtonClick(QStringLiteral("mnuxuatdata"));
    datafiles::setFolderChooser({});
    look.stop();
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[0], QStringLiteral("Đã lưu các file dữ liệu đang dùng vào thư mục : \r\n") + bk);
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Đã chuyển xong các file dữ liệu vào thư mục "))) << shown[1].toStdString();
    EXPECT_EQ(cut, QStringList());
}

// Every task of the data-file window, opened in the main window of a
// 1366×768 screen, ends with its last row: no empty strip under it.
TEST_F(DataFileWindow, EveryTaskEndsWithItsLastRow)
{
    main->setGeometry(0, 0, 1366, 768 - 40);
    QApplication::processEvents();
    for (const char* key : {"mnuchondulieu", "mnukhoiphuc3", "mnuthayndungtkhao"}) {
        SCOPED_TRACE(key);
        frmchondulieu* w = open(key);
        ASSERT_TRUE(w);
        QApplication::processEvents();
        EXPECT_EQ(testsupport::emptyStripBelow(w), 0);
        EXPECT_TRUE(main->mdiArea->viewport()->rect().contains(w->parentWidget()->geometry()));
        testsupport::saveShot(w, QStringLiteral("datafiles-strip-") + QString::fromLatin1(key));
        leave(w);
        ASSERT_FALSE(frmchondulieu::instance());
    }
}
