#pragma once
// The main window the window tests open their windows from, as the program
// has it: the year's reference lists loaded, the tested windows registered
// with it, shown and active; and, at the test's end, the main window gone
// with everything the registrations set (the reference lists' windows, the
// main window's keys, the shell's links).
#include "mainwindow/frmmain.h"
#include "startup/programpaths.h"
#include "startup/databases.h"
#include "startup/referencelists.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/shell.h"

#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// Loads the reference lists, lets `registerWindows` register the tested
// windows, and shows the main window, active. nullptr, the failure reported
// on the test, when the lists do not load or the window does not show.
inline frmmain* openMainWindow(const std::function<void()>& registerWindows)
{
    const bool loaded = NapDanhMucThamKhao();
    EXPECT_TRUE(loaded) << "the reference lists do not load";
    if (!loaded)
        return nullptr;
    if (registerWindows)
        registerWindows();
    auto* main = new frmmain;
    main->show();
    const bool exposed = QTest::qWaitForWindowExposed(main);
    EXPECT_TRUE(exposed) << "the main window does not show";
    if (!exposed) {
        delete main;
        return nullptr;
    }
    QApplication::setActiveWindow(main);
    return main;
}

// Triggers the main window's toolbar button `key`; false, the failure
// reported, when there is none.
inline bool clickTool(frmmain* main, const QString& key)
{
    QAction* a = main->toolItem(key);
    EXPECT_NE(a, nullptr) << key.toStdString();
    if (a)
        a->trigger();
    return a != nullptr;
}

// The main window active again, as after a child window opened in it.
inline void activateMainWindow(frmmain* main)
{
    QApplication::setActiveWindow(main);
    EXPECT_TRUE(QTest::qWaitForWindowActive(main));
}

// The main window over the year 2015 of a data folder, as the start-up
// leaves it when the data files open: the main window's keys and the
// shell's links cleared first, the machine's own file made from the
// template in `templates`, the paths derived from the folder's finance file,
// the main window shown (with the year in its status when `showYear`) and
// the files opened. Registering the tested windows is the caller's, after
// it. The files not opening is reported on the test.
inline frmmain* openMainWindowOnFolder(const QString& templates, const QString& folder, bool showYear = true)
{
    shell::reset();
    frmmain::clearRegistrations();
    SharedState& g = G();
    g.gNamLamViec = QStringLiteral("2015");
    g.gChoPhepMenu = true;
    QFile::copy(templates + QStringLiteral("/HTgoc.MDB"), g.gDuongDanHTLocal);
    QFile::setPermissions(g.gDuongDanHTLocal, QFile::ReadOwner | QFile::WriteOwner);
    g.gDuongDanTCCD = folder + QStringLiteral("/TCCD2015.MDB");
    deriveDataPaths(g.gDuongDanTCCD);
    auto* main = new frmmain;
    if (showYear)
        main->Label2->setText(QStringLiteral("2015"));
    main->show();
    EXPECT_TRUE(MoCacFileDuLieu()) << "the data files do not open";
    return main;
}

// Deletes the main window (main is null after it) and clears what the
// registrations set.
inline void closeMainWindow(frmmain*& main)
{
    delete main;
    main = nullptr;
    referencelists::windows() = {};
    frmmain::clearRegistrations();
    shell::reset();
}

} // namespace testsupport
