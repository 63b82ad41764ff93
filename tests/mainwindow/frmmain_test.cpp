/*
 * Runs the real main window and checks what a menu item, toolbar button or double click leads to.
 * Opener callbacks note their key in a list, a message recorder catches what the user would be
 * told, and the global shared state holds the rights and the flags for work under way. The
 * table-driven tests set that state, send one command, then compare opened windows, messages and
 * flags. Tests that need data copy template database files into a temporary program folder and
 * attach them to the one session, which the fixture detaches again at the end.
 */
#include "mainwindow/mainwindow_fixture.h"
#include "startup/programpaths.h"
#include "mainwindow/menus.h"
#include "startup/databases.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/shell.h"
#include "platform/db/session.h"
#include "support/testsupport.h"

#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <gtest/gtest.h>
#include "support/seed.h"

namespace {

// A double click on a widget, as the window system delivers it.
void doubleClick(QWidget* w)
{
    // The centre of the widget, so the click lands inside it whatever its size.
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(QEvent::MouseButtonDblClick, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and its effects can be checked as soon as this returns.
    QApplication::sendEvent(w, &e);
}

// The year label is seen: shown, wholly inside the menu bar at its right
// and inside the window, wide enough for its year.
void expectYearLabelSeen(frmmain* w)
{
    QLabel* l = w->Label2;
    // A fatal assertion in a helper leaves only the helper; the calling test carries on with its
    // next line.
    ASSERT_TRUE(l->isVisible());
    // mapTo needs the menu bar to be an ancestor of the label.
    const QRect inBar(l->mapTo(w->tbMenu, QPoint(0, 0)), l->size());
    EXPECT_TRUE(w->tbMenu->rect().contains(inBar)) << inBar.x() << "," << inBar.y() << " " << inBar.width() << "x"
                                                   << inBar.height() << " in " << w->tbMenu->width();
    // The label must start in the right half: in a bar 1000 pixels wide, beyond 500.
    EXPECT_GT(inBar.left(), w->tbMenu->width() / 2);
    const QRect inWindow(l->mapTo(w, QPoint(0, 0)), l->size());
    EXPECT_TRUE(w->rect().contains(inWindow));
    // A label narrower than its text's advance would cut off digits of the year.
    EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()));
    EXPECT_GE(l->height(), l->fontMetrics().height());
}

// Expected texts, compared word for word: work still under way, no right at all, and a right to
// view only. After the third the window still opens.
const QString kDangLam = QStringLiteral("Phải kết thúc công việc đang làm mới có thể thực hiện chức năng này được!");
const QString kKhongQuyen = QStringLiteral("Bạn không có quyền thực hiện công việc này!");
const QString kChiXem = QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!");

// The openers capture `this`. TearDown clears the registrations before the fixture object is
// destroyed, so none of them outlives the list it writes to.
class MainWindow : public mainwindowtest::Fixture {
protected:
    // Registers a window for a key that records its opening.
    void track(const QString& key) { frmmain::setOpener(key, [this, key] { opened << key; }); }
    void track(const char* key) { track(QString::fromLatin1(key)); }
    // A task window standing open in the MDI area.
    void openTask(const QString& name)
    {
        auto* child = new QWidget;
        child->setObjectName(name);
        w->showChild(child);
    }

    // Keys in order of opening, spelled as registered: pressing `Tracuu` adds `tracuu`.
    QStringList opened;
};

TEST_F(MainWindow, MenusToolbarYearBoxAndStatusBar)
{
    EXPECT_EQ(w->objectName(), QStringLiteral("frmmain"));
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Dorvanel")));
    QStringList menuKeys;
    // Each entry of the bar has to carry a submenu, since menu() is null for a plain action.
    for (QAction* a : w->tbMenu->actions())
        menuKeys << a->menu()->objectName();
    EXPECT_EQ(menuKeys, (QStringList{"hethong", "danhsachthamkhao", "ketoan", "vattutaisan", "quanlydulieu"}));
    // The upper-case key finds an item that is elsewhere asked for in lower case: the lookup
    // ignores case.
    ASSERT_NE(w->menuItem(QStringLiteral("MNUKHOASOKETOAN")), nullptr);
    EXPECT_EQ(w->menuItem(QStringLiteral("mnuinchungtu"))->text(), QStringLiteral("In chứng từ A5 ngang"));
    EXPECT_EQ(w->menuItem(QStringLiteral("mnuthayndungtkhao"))->text(),
              QStringLiteral("Thay thế danh mục đã dùng bằng danh mục mới"));
    EXPECT_EQ(w->menu(QStringLiteral("danhsachthamkhao"))->actions().size(), 22);

    // Eight keys stand against seven visible captions, so one button exists but stays hidden. Both
    // lists are compared in bar order.
    QStringList toolKeys, shown;
    for (QAction* a : w->tbStandard->actions()) {
        toolKeys << a->objectName();
        if (a->isVisible())
            shown << a->text();
    }
    EXPECT_EQ(toolKeys, (QStringList{"Ketthuc", "nap", "Tracuu", "Inso", "TSCD", "vattu", "NSCD", "maytinh"}));
    EXPECT_EQ(shown, (QStringList{"Kết thúc", "Nhập CT", "Tra cứu CT", "In sổ KT", "Tài sản", "T.hợp BC", "Máy tính"}));

    // Still 2000 although the fixture works in 2015: it sets the year in the shared state after
    // the window is built, and the label does not follow by itself.
    EXPECT_EQ(w->Label2->text(), QStringLiteral("2000"));
    EXPECT_EQ(w->sbPanel1->text(), QStringLiteral("Dorvanel - Kế toán công đoàn"));
    // Captions and the status line set by windowless routines reach the window.
    shell::setStatusText(QStringLiteral("Dòng trạng thái"));
    shell::setMenuCaption(QStringLiteral("mnukhoasoketoan"), QStringLiteral("Khoá sổ kế toán"));
    EXPECT_EQ(w->sbPanel1->text(), QStringLiteral("Dòng trạng thái"));
    EXPECT_EQ(w->menuItem(QStringLiteral("mnukhoasoketoan"))->text(), QStringLiteral("Khoá sổ kế toán"));
}

TEST_F(MainWindow, ToolbarDoesNothingUntilStartUpIsReady)
{
    G().gChoPhepMenu = false;
    for (const char* key : {"Ketthuc", "nap", "Tracuu", "Inso", "TSCD", "NSCD", "maytinh"})
        track(key);
    msg::Recorder rec;
    for (QAction* a : w->tbStandard->actions())
        a->trigger();
    w->tbMenu_ButtonClick(QStringLiteral("mnuvattu"));
    // With the gate closed a click is dropped silently, unlike the busy and rights checks, which
    // give a message.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(rec.texts.isEmpty());
    // Other menu items still work.
    track(QStringLiteral("mnutaikhoan"));
    w->menuItem(QStringLiteral("mnutaikhoan"))->trigger();
    EXPECT_EQ(opened, QStringList{QStringLiteral("mnutaikhoan")});
}

TEST_F(MainWindow, ToolbarChecksBusyThenRightsThenOpens)
{
    for (const char* key : {"nap", "inso", "tscd", "nscd", "maytinh"})
        track(key);
    // One press: the user's rights, the button, whether its window opens, the message expected
    // (empty for none) and the flag to look at.
    struct Case {
        const char* rights;
        const char* key;
        bool open;
        QString message;
        // A pointer to member lets each row name its own flag; the loop reads it as `G().*c.flag`
        // and expects it raised exactly when the window opened.
        bool SharedState::*flag;
    };
    // Rights are pairs of an area letter and `s` or `x`, in either case. `Ks` opens `nap` quietly,
    // `Kx` opens it after the view-only message, and `Ts` is refused because it has no K pair.
    const Case cases[] = {
        {"Ks", "nap", true, QString(), &SharedState::gDangNhapChungTu},
        {"Kx", "NAP", true, kChiXem, &SharedState::gDangNhapChungTu}, // view only: opens after the message
        {"Ts", "nap", false, kKhongQuyen, &SharedState::gDangNhapChungTu},
        {"Kx", "Inso", true, kChiXem, &SharedState::gDangMoTraCuu},
        {"Ks", "tscd", false, kKhongQuyen, &SharedState::gDangNhapTaiSan},
        {"tx", "TSCD", true, kChiXem, &SharedState::gDangNhapTaiSan},
        {"Ks", "nscd", false, kKhongQuyen, &SharedState::gDangNhapBaoCao},
        {"ns", "NSCD", true, QString(), &SharedState::gDangNhapBaoCao},
    };
    for (const Case& c : cases) {
        opened.clear();
        // A flag raised by one row would count as work under way in the next. The gate and the
        // rights are set after the reset so that it cannot undo them.
        resetSharedState();
        G().gChoPhepMenu = true;
        G().gQuyenHan = QLatin1String(c.rights);
        msg::Recorder rec;
        w->tbStandard_ButtonClick(QLatin1String(c.key));
        EXPECT_EQ(opened.size(), c.open ? 1 : 0) << c.rights << " " << c.key;
        EXPECT_EQ(G().*c.flag, c.open) << c.rights << " " << c.key;
        EXPECT_EQ(rec.texts, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.rights << " " << c.key;
    }
    EXPECT_EQ(G().gCheDoTaiSan, QString()); // the last case was not the asset window

    // With a task window open every item but the calculator is refused.
    resetSharedState();
    G().gChoPhepMenu = true;
    // Full rights, so a refusal below can come only from the busy check.
    G().gQuyenHan = QStringLiteral("Ks-Ts-Ns");
    G().gDangNhapChungTu = true;
    openTask(QStringLiteral("frmnap"));
    // The last row of the table left its opening in the list.
    opened.clear();
    msg::Recorder rec;
    for (const char* key : {"nap", "inso", "tscd", "nscd", "Ketthuc"})
        w->tbStandard_ButtonClick(QLatin1String(key));
    w->tbStandard_ButtonClick(QStringLiteral("maytinh"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("maytinh")});
    // One message for each of the five refused buttons and none for the calculator.
    EXPECT_EQ(rec.texts, QStringList(5, kDangLam));
}

TEST_F(MainWindow, SearchInAYearWithoutVouchersOpensNothing)
{
    testsupport::ProgramFolder pf;
    // The paths have to be settled before the copy, which takes its target from them.
    buildProgramPaths(pf.path(), QStringLiteral("2015"));
    useLocalPaths();
    QFile::copy(pf.data() + QStringLiteral("/TCCDgoc.MDB"), G().gDuongDanTCCD);
    ASSERT_TRUE(db::Session::instance().attach(db::schema::Finance, G().gDuongDanTCCD));
    G().gDbTaiChinh = db::Database(&db::Session::instance(), db::schema::Finance);
    track(QStringLiteral("tracuu"));
    msg::Recorder rec;
    click(QStringLiteral("Tracuu"));
    EXPECT_TRUE(opened.isEmpty());
    // A refused search must not leave its flag up, or later commands would find the program busy.
    EXPECT_FALSE(G().gDangMoTraCuu);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Chưa có chứng từ nào của năm 2015")});

    ASSERT_TRUE(testsupport::seed(db::Session::instance(), 
        QStringLiteral("INSERT INTO finance.chungtu (loaict, soct, ngayctchuan) VALUES ('Phiếu thu', 1, '20150105')")));
    // The same click now passes without attaching anew, so the check looks at the table on each
    // click.
    click(QStringLiteral("Tracuu"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("tracuu")});
    EXPECT_TRUE(G().gDangMoTraCuu);
    // The search has also filled the shared record set, here with the single seeded voucher.
    EXPECT_EQ(G().gRsChungTuNhap.recordCount(), 1);
}

TEST_F(MainWindow, MenuCommandsMakeTheirOwnChecks)
{
    // The menu item `mnuvattu` ends at the opener registered as `vattu`, so that is the key
    // tracked.
    for (const char* key : {"mnunapsuasodudaunam", "mnuniendokt", "mnutaikhoan", "mnuttinchung", "mnutinhhaomontscd",
                            "vattu"})
        track(QLatin1String(key));
    struct Case {
        const char* rights;
        bool busy;
        const char* key;
        bool open;
        QString message;
    };
    // Each command has its own rule. `Kx-Ts` may run `mnutinhhaomontscd` because one pair is `Ts`,
    // whereas `Ks` alone may not; `Ns` is enough for `mnuttinchung`, which `Kx` fails for want of
    // an `s`.
    const Case cases[] = {
        {"Ks", false, "mnunapsuasodudaunam", true, QString()},
        {"Kx", false, "mnunapsuasodudaunam", false,
         QStringLiteral("Phải có quyền nhập sửa dữ liệu kế toán mới được phép dùng chức năng này!")},
        {"Ks", true, "mnunapsuasodudaunam", false, kDangLam},
        {"", true, "mnutaikhoan", true, QString()}, // catalogue editors: no check at all
        {"Ns", true, "mnuttinchung", true, QString()}, // any "s" opens the unit information
        {"Kx", false, "mnuttinchung", false,
         QStringLiteral("Phải có quyền nhập sửa dữ liệu mới được phép dùng chức năng này!")},
        {"Kx-Ts", false, "mnutinhhaomontscd", true, QString()},
        {"Ks", false, "mnutinhhaomontscd", false,
         QStringLiteral("Phải có quyền nhập sửa tài sản mới được phép thực hiện công việc này!")},
        {"Kx", true, "mnuvattu", true, kChiXem}, // materials view: rights but no busy check
    };
    for (const Case& c : cases) {
        opened.clear();
        resetSharedState();
        G().gChoPhepMenu = true;
        G().gQuyenHan = QLatin1String(c.rights);
        // The flag alone makes the program busy; no task window has to be open.
        G().gDangNhapSoDu = c.busy;
        msg::Recorder rec;
        w->menuItem(QLatin1String(c.key))->trigger();
        EXPECT_EQ(opened.size(), c.open ? 1 : 0) << c.rights << " " << c.key;
        EXPECT_EQ(rec.texts, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.rights << " " << c.key;
    }

    // The year box's double click is the year command, busy check included.
    opened.clear();
    resetSharedState();
    doubleClick(w->Label2);
    EXPECT_EQ(opened, QStringList{QStringLiteral("mnuniendokt")});
    G().gDangNhapSoDu = true;
    msg::Recorder rec;
    doubleClick(w->Label2);
    // The count stays at one: the second double click added a message, not an opening.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(rec.texts, QStringList{kDangLam});
}

TEST_F(MainWindow, TheYearLabelIsSeenAtTheMenuBarsRight)
{
    for (int width : {1000, 1366}) {
        w->resize(width, 700);
        // The resize has to be worked through before the label is measured, and so does the new
        // text below, since either can move the label.
        QApplication::processEvents();
        w->Label2->setText(QStringLiteral("2015"));
        QApplication::processEvents();
        expectYearLabelSeen(w);
        EXPECT_EQ(w->Label2->text(), QStringLiteral("2015"));
    }
}

TEST_F(MainWindow, AWindowNotThereYetIsSaidSoAndRaisesNoFlag)
{
    msg::Recorder rec;
    // No opener is registered in this test, so the button has nothing to open and only a message
    // follows.
    click(QStringLiteral("nap"));
    EXPECT_FALSE(G().gDangNhapChungTu);
    EXPECT_EQ(rec.texts.size(), 1);
    w->tbMenu_ButtonClick(QStringLiteral("mnuchondulieu"));
    EXPECT_FALSE(G().gDangMoTraCuu);
    EXPECT_TRUE(G().gCheDoChonDuLieu.isEmpty());
    // Titles and separators do nothing.
    w->tbMenu_ButtonClick(QStringLiteral("bar1"));
    w->tbMenu_ButtonClick(QStringLiteral("hethong"));
    // One message from `nap` and one from `mnuchondulieu`; the separator and the menu title added
    // none.
    EXPECT_EQ(rec.texts.size(), 2);
}

TEST_F(MainWindow, PrintLayoutSwitchesAndIsStored)
{
    testsupport::ProgramFolder pf;
    buildProgramPaths(pf.path(), QStringLiteral("2015"));
    QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), G().gDuongDanHTNamLocal);
    // QFile::copy carries over the permissions of its source, so a read-only template would give a
    // copy that cannot be written. This has to come before the attach.
    QFile::setPermissions(G().gDuongDanHTNamLocal, QFile::ReadOwner | QFile::WriteOwner);
    db::Session& s = db::Session::instance();
    ASSERT_TRUE(s.attach(db::schema::Local, G().gDuongDanHTNamLocal));
    G().gDbHTNamLocal = db::Database(&s, db::schema::Local);
    // Leaves exactly one row, starting at 0, so the query in the loop can only read the value the
    // switch stored.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM local.thongtinchung")));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO local.thongtinchung (InchungtuA5ngang) VALUES (0)")));

    QAction* item = w->menuItem(QStringLiteral("mnuinchungtu"));
    struct Step {
        const char* caption;
        bool landscape;
    };
    // The caption offers the layout the next click would bring. The first click turns 0 into
    // landscape, so the item then offers `dọc`; the second goes back.
    for (const Step& st : {Step{"In chứng từ A5 dọc", true}, Step{"In chứng từ A5 ngang", false}}) {
        item->trigger();
        EXPECT_EQ(item->text(), QString::fromUtf8(st.caption));
        EXPECT_EQ(G().gInChungTuA5Ngang, st.landscape);
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT InchungtuA5ngang FROM local.thongtinchung")).toBool(), st.landscape);
    }
}

TEST_F(MainWindow, ExitClosesTheDatabasesUnlessStartUpUnloads)
{
    testsupport::ProgramFolder pf;
    db::Session& s = db::Session::instance();
    // This attached file is the witness: it stays attached as long as the exit work has not run.
    ASSERT_TRUE(s.attach(db::schema::Work, pf.data() + QStringLiteral("/HTgoc.MDB")));

    // Start-up unloads the window with the exit work suppressed, once.
    G().gBoQuaKetThuc = true;
    EXPECT_TRUE(w->Unload());
    // The flag is used up by the one unload, so the next exit does its full work.
    EXPECT_FALSE(G().gBoQuaKetThuc);
    EXPECT_TRUE(s.isAttached(db::schema::Work));
    w->show();

    // "Kết thúc" is refused while a task window is open.
    G().gDangNhapChungTu = true;
    openTask(QStringLiteral("frmnap"));
    {
        msg::Recorder rec;
        click(QStringLiteral("Ketthuc"));
        EXPECT_EQ(rec.texts, QStringList{kDangLam});
        EXPECT_TRUE(s.isAttached(db::schema::Work));
    }
    // Both signs of work under way, the window and the flag, are removed before the exit is tried
    // again.
    w->mdiArea->closeAllSubWindows();
    G().gDangNhapChungTu = false;
    click(QStringLiteral("Ketthuc"));
    EXPECT_FALSE(s.isAttached(db::schema::Work));
}

} // namespace
