#pragma once
// The whole-screen walks run the program in a child of the test binary, on a
// screen of their own (scale, size): the child's side is a fixture that only
// runs there, the parent's side runs it to its end.
#include "support/programcopy_ui.h"
#include "support/testsupport.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <gtest/gtest.h>

namespace testsupport {

// The child's side: runs only in a child started with `variable` set; the
// program's run is ended around it.
class ScreenChild : public ::testing::Test {
protected:
    explicit ScreenChild(const char* variable) : variable_(variable) {}
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(variable_))
            GTEST_SKIP() << "started by its parent test only";
        endProgramRun();
    }
    void TearDown() override { endProgramRun(); }
    ProgramFolder pf{true, true};

private:
    const char* variable_;
};

// The parent's side: this binary again with `variable` and `screen` set,
// running the one test of `filter`, which must pass.
inline void runScreenChild(const char* variable, const QString& filter, const QProcessEnvironment& screen)
{
    if (qEnvironmentVariableIsSet(variable))
        GTEST_SKIP() << "the child itself";
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(variable), QStringLiteral("1"));
    env.insert(screen);
    // A run split into shards runs the whole child in every shard.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(env);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(child.waitForStarted(30000));
    ASSERT_TRUE(child.waitForFinished(600000));
    const QByteArray out = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

} // namespace testsupport
