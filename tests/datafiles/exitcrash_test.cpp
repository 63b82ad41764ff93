// A process killed during the exit copies leaves every copy either as it was
// or as the new copy, and always a sound database: a child runs the exit work
// with every copy due, the test kills it at random moments and checks.
#include "datafiles/exitwork.h"
#include "datafiles_fixture.h"
#include "support/killchild.h"
#include "support/killyear.h"

#include <QtCore/QThread>
#include <cstdio>

using namespace dftest;

namespace {

const char* kExitCrashDir = "DORVANEL_EXIT_CRASH_DIR";

datafiles::DataContext childContext(const QString& program)
{
    datafiles::DataContext x = programContext(program, QDate(2015, 3, 1));
    x.backupMap = x.financePath + QStringLiteral("--") + program + QStringLiteral("/backup/TCCD2015.MDB;");
    x.session = &db::Session::instance();
    return x;
}

class ExitCrash : public Fixture {};

} // namespace

// The child's side: one exit, then it waits to be killed.
TEST(ExitCrashChild, OneExit)
{
    const testsupport::KillChild child(kExitCrashDir);
    if (!child.started())
        GTEST_SKIP() << "started by ExitCrash only";
    testsupport::KillChild::tell("ready");
    datafiles::runExitWork(childContext(child.path()));
    testsupport::KillChild::tell("done");
    for (;;)
        QThread::msleep(50);
}

TEST_F(ExitCrash, KilledExitLeavesEachCopyOldOrNew)
{
    const QString bk = pf.path() + QStringLiteral("/backup");
    QDir().mkpath(bk);
    // Files of some megabytes, so that kills land inside the copies.
    const QStringList names = {QStringLiteral("TCCD2015.MDB"), QStringLiteral("HT2015.MDB"), QStringLiteral("VTTS.MDB")};
    for (const QString& n : names)
        run(folder + u'/' + n, {QStringLiteral("CREATE TABLE x.padding (b BLOB)"),
                                QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1000) "
                                               "INSERT INTO x.padding SELECT randomblob(2000) FROM c")});
    // The old copies: every slot 01 and every backup copy due.
    const QString old = pf.path() + QStringLiteral("/old");
    QDir().mkpath(old);
    for (const QString& n : names) {
        ASSERT_TRUE(QFile::copy(folder + u'/' + n, old + u'/' + n));
        setStamp(old + u'/' + n, QStringLiteral("20140101"));
    }
    const datafiles::DataContext cc = childContext(pf.path());
    const QString keyFolder = datafiles::backupFolderOf(cc);
    QStringList targets;
    for (const QString& n : names)
        targets << keyFolder + u'/' + n + QStringLiteral("01") << bk + u'/' + n;
    const auto resetCopies = [&] {
        QDir().mkpath(keyFolder);
        for (const QString& n : names) {
            for (const QString& t : {keyFolder + u'/' + n + QStringLiteral("01"), bk + u'/' + n}) {
                QFile::remove(t);
                ASSERT_TRUE(QFile::copy(old + u'/' + n, t));
            }
            // Only slot 01 is due; the others are as new as the file.
            for (int k = 2; k <= 5; ++k) {
                const QString t = keyFolder + u'/' + n + QStringLiteral("0%1").arg(k);
                if (!QFileInfo::exists(t)) {
                    ASSERT_TRUE(QFile::copy(folder + u'/' + n, t));
                }
            }
        }
    };

    int fresh = 0;
    testsupport::KillTrials t;
    t.child = QStringLiteral("ExitCrashChild.OneExit");
    t.env = {{kExitCrashDir, pf.path()}};
    t.trials = 120;
    t.untilKills = 40;
    t.seed = 20150301;
    const int kills = testsupport::runKillTrials(t, [&](int) {
        resetCopies();
    }, [&](int trial) {
        for (int i = 0; i < targets.size(); ++i) {
            const QString& path = targets[i];
            SCOPED_TRACE(QStringLiteral("trial %1: %2").arg(trial).arg(path).toStdString());
            EXPECT_EQ(scalar(path, QStringLiteral("PRAGMA x.integrity_check")).toString(), QStringLiteral("ok"));
            const QString stamp = stampOf(path);
            EXPECT_TRUE(stamp == QLatin1String("20140101") || stamp == QLatin1String("20150301")) << stamp.toStdString();
            if (stamp == QLatin1String("20150301"))
                ++fresh;
        }
        // The files in use are untouched by a kill.
        for (const QString& n : names)
            EXPECT_EQ(scalar(folder + u'/' + n, QStringLiteral("PRAGMA x.integrity_check")).toString(), QStringLiteral("ok"));
    });
    EXPECT_GE(kills, 40);
    EXPECT_GT(fresh, 0);
    std::printf("[ crash    ] %d exits killed, %d copies found new\n", kills, fresh);
}
