// Test main of the window tests: a QApplication on the offscreen platform.
#include "startup/password.h"
#include "startup/platformhooks_ui.h"
#include "support/testsupport.h"

#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
    return RUN_ALL_TESTS();
}
