/*
 * Sends the lock and print layout commands through the main window of a complete program fixture
 * and compares the stored value, the shared state, the menu caption and the messages. The command
 * shows its dialogs modally, so a test first queues the answers with the driver, in the order the
 * dialogs appear, and then calls `run()`, which also checks that every answer was used and no
 * other dialog came up. Unlocked books are marked by a single space, not by an empty string.
 */
#include "startup/frmLogin.h"
#include "startup/password.h"
#include "startup/yearunit_fixture.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include "support/seed.h"
#include "support/statementfault.h"

namespace {

// The lock command through the main window: the administrator's login, the
// lock dialog, the table `khoa` and the menu caption.
class LockBooks : public yearunit::ProgramFixture {
protected:
    void SetUp() override
    {
        dataElsewhere = true;
        yearunit::ProgramFixture::SetUp();
        // The two users differ in the final `q` of their rights: only `quantri` passes as
        // administrator, while `ketoan` has the same other rights and a valid password.
        ASSERT_TRUE(testsupport::seed(s(), 
            QStringLiteral("INSERT INTO reference.nguoidung (hoten, tentrenmang, matkhau, quyenhan) VALUES (?,?,?,?), (?,?,?,?)"),
            {QStringLiteral("Quản trị"), QStringLiteral("quantri"), password::hash(QStringLiteral("mk1")),
             QStringLiteral("KsTsNsq"), QStringLiteral("Kế toán"), QStringLiteral("ketoan"),
             password::hash(QStringLiteral("mk2")), QStringLiteral("KsTsNs")}));
        shell::windows().adminLogin = [this] { return frmLogin::checkAdmin(main); };
        // The signed-in user has no `q`, so the administrator's right has to come from the login
        // dialog.
        G().gQuyenHan = QStringLiteral("KsTsNs");
        DocNgayKhoaSo(QString());
    }

    void login(const QString& name, const QString& pass) { yearunit::answerLogin(driver, name, pass); }
    void cancelLogin()
    {
        // Queued, not done now: the step runs once the login shows. Space presses the button as a
        // user would from the keyboard.
        driver.then("frmLogin", [](QWidget* w) {
            auto* l = qobject_cast<frmLogin*>(w);
            QTest::keyClick(l->cmdCancel, Qt::Key_Space);
        });
    }
    void lockDate(const QString& typed)
    {
        // The date is asked for in `frmniendoketoan`, typed into the edit line of its combo box.
        // Any text already there is deleted first, and Return confirms.
        driver.then("frmniendoketoan", [typed](QWidget* w) {
            QLineEdit* e = qobject_cast<frmniendoketoan*>(w)->Combonamlamviec->lineEdit();
            e->setFocus();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            QTest::keyClicks(e, typed);
            QTest::keyClick(e, Qt::Key_Return);
        });
    }
    void run()
    {
        // Messages of an earlier run in the same test would otherwise be counted with this one's.
        rec.texts.clear();
        main->tbMenu_ButtonClick(QStringLiteral("mnukhoasoketoan"));
        // An answer left over means that an expected dialog never appeared; an unexpected one
        // means that the command asked for more than it should.
        EXPECT_EQ(driver.left(), 0);
        EXPECT_TRUE(driver.unexpected.isEmpty()) << qPrintable(driver.unexpected.join(','));
    }
    QString khoa() { return s().scalar(QStringLiteral("SELECT khoa FROM finance.khoa ORDER BY rowid LIMIT 1")).toString(); }
    QString caption() { return main->menuItem(QStringLiteral("mnukhoasoketoan"))->text(); }

    yearunit::ModalDriver driver;
};

TEST_F(LockBooks, LockingWritesTheDateAndReopeningClearsIt)
{
    const QString date = QStringLiteral("30/06/") + nam;
    login(QStringLiteral("quantri"), QStringLiteral("mk1"));
    // Typed without year or leading zero: `30/6` becomes `30/06/` followed by the working year.
    lockDate(QStringLiteral("30/6"));
    run();
    EXPECT_EQ(khoa(), date);
    EXPECT_EQ(G().gNgayKhoaSo, date);
    EXPECT_EQ(caption(), QStringLiteral("Mở lại sổ kế toán (Đã khoá ngày ") + date + u')');
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Đã khoá sổ kế toán đến ngày ") + date});
    EXPECT_EQ(rec.kinds, QList<NoticeKind>{NoticeKind::Ok});

    // Locked books are reopened without the dialog.
    login(QStringLiteral("quantri"), QStringLiteral("mk1"));
    // No date is queued, so a lock dialog appearing here would fail the check in `run()`.
    run();
    EXPECT_EQ(khoa(), QStringLiteral(" "));
    EXPECT_EQ(G().gNgayKhoaSo, QStringLiteral(" "));
    EXPECT_EQ(caption(), QStringLiteral("Khoá sổ kế toán"));
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Đã mở lại sổ kế toán năm ") + nam});
}

TEST_F(LockBooks, WithoutTheAdministratorNothingChanges)
{
    const QString date = QStringLiteral("31/12/") + nam;
    // Runs once with open and once with locked books, as the command takes a different path for
    // each.
    for (const QString& start : {QStringLiteral(" "), date}) {
        ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("UPDATE finance.khoa SET khoa = ?"), {start}));
        // Reads the seeded value back, so the shared state agrees with the table before the
        // command runs.
        DocNgayKhoaSo(QString());
        const QString before = caption();

        // The login itself is valid; it is the missing `q` that brings the message. Cancelling,
        // further down, ends the command without any message.
        login(QStringLiteral("ketoan"), QStringLiteral("mk2"));
        run();
        EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Phải có quyền quản trị mới được phép sử dụng chức năng này!")});
        EXPECT_EQ(khoa(), start);
        EXPECT_EQ(G().gNgayKhoaSo, start);
        EXPECT_EQ(caption(), before);

        cancelLogin();
        run();
        EXPECT_TRUE(rec.texts.isEmpty());
        EXPECT_EQ(khoa(), start);
        EXPECT_EQ(G().gNgayKhoaSo, start);
    }
}

TEST_F(LockBooks, AnEmptyDialogStoresNothing)
{
    login(QStringLiteral("quantri"), QStringLiteral("mk1"));
    lockDate(QString());
    run();
    EXPECT_TRUE(rec.texts.isEmpty());
    EXPECT_EQ(khoa(), QStringLiteral(" "));
    EXPECT_EQ(G().gNgayKhoaSo, QStringLiteral(" "));
    EXPECT_EQ(caption(), QStringLiteral("Khoá sổ kế toán"));
}

TEST_F(LockBooks, AnEmptyLockTableGetsItsFirstRow)
{
    // Without a row an update would hit nothing, so the command has to insert one.
    ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("DELETE FROM finance.khoa")));
    login(QStringLiteral("quantri"), QStringLiteral("mk1"));
    lockDate(QStringLiteral("31/12"));
    run();
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT count(*) FROM finance.khoa")).toInt(), 1);
    EXPECT_EQ(khoa(), QStringLiteral("31/12/") + nam);
}

TEST_F(LockBooks, AWriteTheFileRefusesLeavesTheBooksAsTheyWere)
{
    // The finance file refuses every change of `khoa`.
    const testsupport::FailingStatement refused(QString(), QStringLiteral("khoa"), {}, QStringLiteral("read-only"));

    login(QStringLiteral("quantri"), QStringLiteral("mk1"));
    lockDate(QStringLiteral("30/06"));
    run();
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_TRUE(rec.texts[0].startsWith(QStringLiteral("Gặp lỗi khi ghi ngày khoá sổ"))) << qPrintable(rec.texts[0]);
    // After the failed write neither the shared date nor the caption may move, or the program
    // would show books as locked that the file holds as open.
    EXPECT_EQ(G().gNgayKhoaSo, QStringLiteral(" "));
    EXPECT_EQ(caption(), QStringLiteral("Khoá sổ kế toán"));
    EXPECT_EQ(khoa(), QStringLiteral(" "));

    // Reopening locked books that cannot be written keeps them locked.
    const QString date = QStringLiteral("30/06/") + nam;
    // The table cannot be written while the fault is in force, so the locked state is set up in
    // memory only.
    G().gNgayKhoaSo = date;
    // With `Taocaption` the caption is rebuilt from the shared date and the table is not read
    // again; reading it would bring back the space and turn the next command into a lock.
    DocNgayKhoaSo(QStringLiteral("Taocaption"));
    login(QStringLiteral("quantri"), QStringLiteral("mk1"));
    run();
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_TRUE(rec.texts[0].startsWith(QStringLiteral("Gặp lỗi khi ghi ngày khoá sổ")));
    EXPECT_EQ(G().gNgayKhoaSo, date);
    EXPECT_EQ(caption(), QStringLiteral("Mở lại sổ kế toán (Đã khoá ngày ") + date + u')');
}

TEST_F(LockBooks, AnOpenTaskWindowRefusesTheCommand)
{
    G().gDangNhapChungTu = true;
    // No login is queued: the busy check has to refuse before the administrator is asked for.
    run();
    EXPECT_EQ(rec.texts,
              QStringList{QStringLiteral("Phải kết thúc công việc đang làm mới có thể thực hiện chức năng này được!")});
    EXPECT_EQ(khoa(), QStringLiteral(" "));
}

// The print layout switch: the caption names the other layout; the setting
// and the machine's own stored field hold the one in use.
class PrintLayout : public yearunit::ProgramFixture {};

TEST_F(PrintLayout, TwoUsesBringEverythingBack)
{
    ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("DELETE FROM %1").arg(G().gDbHTNamLocal.qualify(QStringLiteral("thongtinchung")))));
    ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("INSERT INTO %1 (InchungtuA5ngang) VALUES (0)").arg(G().gDbHTNamLocal.qualify(QStringLiteral("thongtinchung")))));
    // Loads the row just seeded, so setting and caption both start from the stored 0.
    DocThongTinChung();
    auto stored = [&] { return s().scalar(QStringLiteral("SELECT InchungtuA5ngang FROM %1").arg(G().gDbHTNamLocal.qualify(QStringLiteral("thongtinchung")))).toInt(); };
    auto caption = [&] { return main->menuItem(QStringLiteral("mnuinchungtu"))->text(); };
    EXPECT_EQ(caption(), QStringLiteral("In chứng từ A5 ngang"));

    main->tbMenu_ButtonClick(QStringLiteral("mnuinchungtu"));
    EXPECT_EQ(caption(), QStringLiteral("In chứng từ A5 dọc"));
    EXPECT_TRUE(G().gInChungTuA5Ngang);
    // Compared with zero, not with one, as any nonzero number counts as true.
    EXPECT_NE(stored(), 0);

    main->tbMenu_ButtonClick(QStringLiteral("mnuinchungtu"));
    EXPECT_EQ(caption(), QStringLiteral("In chứng từ A5 ngang"));
    EXPECT_FALSE(G().gInChungTuA5Ngang);
    EXPECT_EQ(stored(), 0);
    EXPECT_TRUE(rec.texts.isEmpty());
}

TEST_F(PrintLayout, WithoutAStoredRowItSwitchesForThisRunOnly)
{
    ASSERT_TRUE(testsupport::seed(s(), QStringLiteral("DELETE FROM %1").arg(G().gDbHTNamLocal.qualify(QStringLiteral("thongtinchung")))));
    // The starting caption is set by hand, since no stored row exists to derive it from.
    shell::setMenuCaption(QStringLiteral("mnuinchungtu"), QStringLiteral("In chứng từ A5 ngang"));
    main->tbMenu_ButtonClick(QStringLiteral("mnuinchungtu"));
    EXPECT_EQ(main->menuItem(QStringLiteral("mnuinchungtu"))->text(), QStringLiteral("In chứng từ A5 dọc"));
    EXPECT_TRUE(G().gInChungTuA5Ngang);
    // Unlike the lock date, the layout switch adds no row when the table is empty; the choice
    // lives in the shared state alone.
    EXPECT_EQ(s().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(G().gDbHTNamLocal.qualify(QStringLiteral("thongtinchung")))).toInt(), 0);
}

} // namespace
