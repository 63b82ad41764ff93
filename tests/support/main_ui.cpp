// Test main of the window tests: a QApplication on the offscreen platform.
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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
