// Test main of the window tests: a QApplication on the offscreen platform.
#include "core/globals.h"
#include "core/log.h"
#include "startup/password.h"
#include "startup/platformhooks_ui.h"
#include "support/barewrites.h"
#include "support/faultvfs.h"
#include "support/testsupport.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryFile>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Every connection of the tests goes through the file layer that fails
    // or kills on demand.
    testsupport::faultvfs::install();
    // The log lies under the program folder a test sets up, as the program's
    // start-up tells it.
    setLogFolder([] { return G().gThuMucChuongTrinh; });
    // The screen of the program's users, 1366x768, not the platform's
    // default 800x600: windows sized to their contents are tested where they
    // are used.
    // A test's child may ask for another screen ("1280x720").
    int width = 1366, height = 768;
    if (const QStringList size = qEnvironmentVariable("DORVANEL_TEST_SCREEN").split(u'x'); size.size() == 2 &&
                                                                                         size[0].toInt() > 0 &&
                                                                                         size[1].toInt() > 0) {
        width = size[0].toInt();
        height = size[1].toInt();
    }
    QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/dorvanel-screen-XXXXXX.json"));
    if (screens.open()) {
        screens.write(QStringLiteral(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true,
                          "screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
                                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                          .arg(width)
                          .arg(height)
                          .toUtf8());
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // The kits speak through the program, as in a run.
    installPlatformHooks();
    // A test's second process runs its entry point instead of the tests.
    const int child = testsupport::runChild(argc, argv);
    if (child >= 0)
        return child;
    // Passwords hashed with few rounds keep the suite fast; the full count
    // has a test of its own.
    password::setIterations(1000);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::SessionReset);
    testsupport::installLayoutTrace();
    testsupport::failOnRefusedWrites();
    return RUN_ALL_TESTS();
}
