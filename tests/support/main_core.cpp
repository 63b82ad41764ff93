// Test main of the windowless library: no QApplication is needed.
#include <QtCore/QCoreApplication>
#include "core/globals.h"
#include "core/log.h"
#include "startup/password.h"
#include "support/barewrites.h"
#include "support/faultvfs.h"
#include "support/testsupport.h"
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Every connection of the tests goes through the file layer that fails
    // or kills on demand.
    testsupport::faultvfs::install();
    // The log lies under the program folder a test sets up, as the program's
    // start-up tells it.
    setLogFolder([] { return G().gThuMucChuongTrinh; });
    QCoreApplication app(argc, argv);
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
