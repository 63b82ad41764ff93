// Test main of the windowless library: no QApplication is needed.
#include <QtCore/QCoreApplication>
#include "support/testsupport.h"
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A test's second process runs its entry point instead of the tests.
    const int child = testsupport::runChild(argc, argv);
    if (child >= 0)
        return child;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
