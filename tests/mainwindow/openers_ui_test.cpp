// Every window and command the program registers with the main window is
// reached from a menu item or a toolbar button: one registered under a key
// that nothing offers would sit there, never opened.
#include "app/program_ui.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/menus.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/shell.h"
#include "platform/db/session.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>
#include "support/seed.h"

namespace {

class Openers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        resetSharedState();
        shell::reset();
        frmmain::clearRegistrations();
        // The voucher search opens only on a year that has a voucher.
        db::Session& s = db::Session::instance();
        ASSERT_TRUE(s.attach(db::schema::Finance, dir.filePath(QStringLiteral("f.db")), true));
        db::WriteTransaction tx(s, {db::schema::Finance});
        ASSERT_TRUE(tx.ok() && testsupport::seed(s, QStringLiteral("CREATE TABLE finance.chungtu (id INTEGER, ngayctchuan TEXT)")) &&
                    testsupport::seed(s, QStringLiteral("INSERT INTO finance.chungtu VALUES (1, '20150101')")) && tx.commit())
            << qPrintable(s.lastError());
    }
    void TearDown() override { mainwindowtest::closeMainWindow(w); }
    // A user who may do everything, nothing under way.
    void ready()
    {
        resetSharedState();
        SharedState& g = G();
        g.gChoPhepMenu = true;
        g.gQuyenHan = QStringLiteral("QKs-Ts-Ns");
        g.gNamLamViec = QStringLiteral("2015");
        g.gDbTaiChinh = db::Database(&db::Session::instance(), db::schema::Finance);
    }

    QTemporaryDir dir;
    frmmain* w = nullptr;
};

TEST_F(Openers, EveryRegisteredWindowAndCommandIsReachedFromAMenuOrAButton)
{
    setUpWindows();
    // The administrator's login, asked by the commands that want one, given.
    shell::windows().adminLogin = [] {
            G().gQuyenQuanTri = QStringLiteral("Q");
            return true;
        };
    const QStringList openers = frmmain::openerKeys();
    const QStringList commands = frmmain::commandKeys();
    ASSERT_GT(openers.size(), 10);
    ASSERT_FALSE(commands.isEmpty());
    // Each registration, kept as registered, only notes that it was reached.
    QStringList reached;
    for (const QString& k : openers)
        frmmain::setOpener(k, [&reached, k] { reached << k; });
    for (const QString& k : commands)
        frmmain::setCommand(k, [&reached, k] { reached << k; });

    w = new frmmain;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    msg::Recorder rec;
    // A window of the main window's own that a command shows modally (the
    // unit's information, the change of year) is closed as soon as it shows.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(20);
    // Every menu item and every toolbar button, each from a fresh state. The
    // exit, and the lock of the books unless a command took it over, open no
    // registered window.
    QStringList skipped{QStringLiteral("ketthuc")};
    if (!commands.contains(QStringLiteral("mnukhoasoketoan")))
        skipped << QStringLiteral("mnukhoasoketoan");
    for (const mainwindow::MenuDef& m : mainwindow::menus())
        for (const mainwindow::MenuItemDef& it : m.items) {
            const QString key = QLatin1String(it.key);
            if (mainwindow::isSeparator(it) || skipped.contains(key.toLower()))
                continue;
            ready();
            QAction* a = w->menuItem(key);
            ASSERT_NE(a, nullptr) << it.key;
            a->trigger();
        }
    for (const mainwindow::ToolItemDef& t : mainwindow::toolItems()) {
        const QString key = QLatin1String(t.key);
        if (skipped.contains(key.toLower()))
            continue;
        ready();
        QAction* a = w->toolItem(key);
        ASSERT_NE(a, nullptr) << t.key;
        a->trigger();
    }
    for (const QString& k : openers + commands)
        EXPECT_TRUE(reached.contains(k)) << k.toStdString() << " is registered but no menu item or button reaches it";
}

} // namespace
