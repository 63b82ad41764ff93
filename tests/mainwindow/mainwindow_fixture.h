#pragma once
// The main window alone, shown over a fresh run: no registrations, the shell
// unlinked, the menus allowed, every right, the year 2015. At the end the
// window, its registrations and the run's files are gone.
#include "mainwindow/frmmain.h"
#include "core/globals.h"
#include "core/shell.h"
#include "platform/db/session.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace mainwindowtest {

// The main window `w` (if any) gone, with its registrations, the run's files,
// the shared state and the shell's links.
inline void closeMainWindow(frmmain* w)
{
    delete w;
    frmmain::clearRegistrations();
    db::Session::instance().detachAll();
    resetSharedState();
    shell::reset();
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        shell::reset();
        frmmain::clearRegistrations();
        w = new frmmain;
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        SharedState& g = G();
        g.gChoPhepMenu = true;
        g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
        g.gNamLamViec = QStringLiteral("2015");
    }
    void TearDown() override { closeMainWindow(w); }
    // Triggers the toolbar button `key`.
    void click(const QString& key)
    {
        QAction* a = w->toolItem(key);
        ASSERT_NE(a, nullptr) << key.toStdString();
        a->trigger();
    }

    frmmain* w = nullptr;
};

} // namespace mainwindowtest
