// Test main of the window tests: a QApplication on the offscreen platform.
#include "startup/platformhooks_ui.h"

#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The kits speak through the program, as in a run.
    installPlatformHooks();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
