#pragma once
// The kill tests' child runs: this test binary started again on one child
// test, its output read until it reports a word, and (on the first trial)
// how long one whole run takes, so that later trials kill it at a random
// moment inside that time. runKillTrials is the loop every kill test runs;
// runKillSweep kills a child at each file call of its step in turn.
#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace testsupport {

// Reads `child`'s output into `out` until it holds one of `words`, the child
// ends, or `limitMs` has passed since `clock` started.
inline void readUntil(QProcess& child, QByteArray& out, std::initializer_list<const char*> words,
                      const QElapsedTimer& clock, int limitMs)
{
    const auto seen = [&] {
        for (const char* w : words)
            if (out.contains(w))
                return true;
        return false;
    };
    while (!seen() && child.state() == QProcess::Running && clock.elapsed() < limitMs) {
        child.waitForReadyRead(1000);
        out += child.readAllStandardOutput();
    }
}

// Starts this binary on the child test `filter` with `env` added to the
// environment; through `wrap` (a program and its arguments, this binary's
// command line after them) when given. False when it does not start.
inline bool startChild(QProcess& child, const QString& filter, const QList<std::pair<const char*, QString>>& env,
                       const QStringList& wrap = {})
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env)
        e.insert(QLatin1String(name), value);
    child.setProcessEnvironment(e);
    const QStringList self{QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                           QStringLiteral("--gtest_filter=") + filter};
    if (wrap.isEmpty())
        child.start(self.first(), self.mid(1));
    else
        child.start(wrap.first(), wrap.mid(1) + self);
    return child.waitForStarted(30000);
}

// The trials of one kill test.
struct KillTrials {
    QString child;                              // "Suite.Test" of the child's side
    QList<std::pair<const char*, QString>> env; // the child's variables
    int trials = 40;                            // runs at the most
    // With untilKills, the runs go on until that many children were cut
    // before they said "done" (the first run, which goes to its end, does not
    // count); without it, a kill counts when the child still ran.
    int untilKills = 0;
    int readyLimitMs = 60000;
    int runLimitMs = 60000;
    // The first run is read to this word (or "failed"). With `measure` the
    // time it took from "ready" is the window of the later kills, else they
    // fall within `windowMs` of "ready".
    const char* first = "done";
    bool measure = true;
    int windowMs = 150;
    bool firstMustFinish = false; // the first run must say `first`
    quint32 seed = 20151231;
};

// Runs the trials: `before(trial)` readies the files, the child starts, says
// "ready", runs a while and is killed; `after(trial)` looks at the files.
// Stops at the first failure. The number of kills.
inline int runKillTrials(const KillTrials& t, const std::function<void(int)>& before,
                         const std::function<void(int)>& after)
{
    QRandomGenerator rnd(t.seed);
    qint64 window = t.windowMs;
    int kills = 0;
    // A killed child cannot remove its temporary folders: they are made in
    // one of the trials' own, which goes when the trials end.
    QTemporaryDir childTemp;
    QList<std::pair<const char*, QString>> env = t.env;
    if (childTemp.isValid())
        env.append({"TMPDIR", childTemp.path()});
    for (int trial = 0; trial < t.trials && (t.untilKills == 0 || kills < t.untilKills); ++trial) {
        before(trial);
        if (::testing::Test::HasFailure())
            break;
        QProcess child;
        if (!startChild(child, t.child, env)) {
            ADD_FAILURE() << "the child does not start";
            break;
        }
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        readUntil(child, out, {"ready"}, clock, t.readyLimitMs);
        EXPECT_TRUE(out.contains("ready")) << out.constData() << child.readAllStandardError().constData();
        if (trial == 0) {
            QElapsedTimer one;
            one.start();
            readUntil(child, out, {t.first, "failed"}, clock, t.runLimitMs);
            if (t.firstMustFinish) {
                EXPECT_TRUE(out.contains(t.first)) << out.constData() << child.readAllStandardError().constData();
            }
            if (t.measure)
                window = qMax<qint64>(one.elapsed(), 20);
        } else {
            QThread::msleep(rnd.bounded(int(window)));
        }
        const bool running = child.state() == QProcess::Running;
        child.kill(); // SIGKILL
        EXPECT_TRUE(child.waitForFinished(30000));
        out += child.readAllStandardOutput();
        EXPECT_FALSE(out.contains("Failure")) << out.constData();
        if (t.untilKills > 0 ? trial > 0 && !out.contains("done") : running)
            ++kills;
        // A child that ended before its kill ran faster than the first one
        // (warm caches, a quieter machine): later kills aim at a shorter
        // window, so that enough of them land inside the step.
        else if (t.measure && trial > 0 && out.contains("done"))
            window = qMax<qint64>(window * 3 / 4, 20);
        if (::testing::Test::HasFailure())
            break;
        SCOPED_TRACE(QStringLiteral("trial %1").arg(trial).toStdString());
        after(trial);
        if (::testing::Test::HasFailure())
            break;
    }
    return kills;
}

// A kill at every file call of one step: the child runs the step with its
// file layer set to kill it just before its n-th counted file call (see
// faultvfs.h), for n = 1, 2, ... until a run ends without a kill. The child
// reads the number from DORVANEL_KILL_AT_CALL, arms the kill right before the
// step (killArmedFromEnvironment) and says "done" after it.
struct KillSweep {
    QString child;                              // "Suite.Test" of the child's side
    QList<std::pair<const char*, QString>> env; // the child's variables
    QStringList wrap;                           // what the child is started through (see startChild)
    int limit = 3000;                           // runs at the most
    int runLimitMs = 60000;
};

inline const char* kKillAtCall = "DORVANEL_KILL_AT_CALL";

// `before(n)` readies the files, `after(n)` looks at them after the kill
// before call n. Stops at the first failure. The number of kills (the counted
// calls of the step); -1 when the step never ended without a kill.
inline int runKillSweep(const KillSweep& t, const std::function<void(int)>& before,
                        const std::function<void(int)>& after)
{
    QTemporaryDir childTemp;
    int kills = 0;
    for (int n = 1; n <= t.limit; ++n) {
        before(n);
        if (::testing::Test::HasFailure())
            return kills;
        QList<std::pair<const char*, QString>> env = t.env;
        env.append({kKillAtCall, QString::number(n)});
        if (childTemp.isValid())
            env.append({"TMPDIR", childTemp.path()});
        QProcess child;
        if (!startChild(child, t.child, env, t.wrap)) {
            ADD_FAILURE() << "the child does not start";
            return kills;
        }
        const bool ended = child.waitForFinished(t.runLimitMs);
        const QByteArray out = child.readAllStandardOutput();
        EXPECT_TRUE(ended) << "call " << n << ": " << out.constData();
        EXPECT_FALSE(out.contains("Failure")) << out.constData() << child.readAllStandardError().constData();
        if (::testing::Test::HasFailure())
            return kills;
        if (child.exitStatus() == QProcess::NormalExit) {
            // The step ran through: every call before its end has had its kill.
            EXPECT_TRUE(out.contains("done")) << "call " << n << ": " << out.constData()
                                              << child.readAllStandardError().constData();
            return kills;
        }
        ++kills;
        SCOPED_TRACE(QStringLiteral("killed before file call %1").arg(n).toStdString());
        after(n);
        if (::testing::Test::HasFailure())
            return kills;
    }
    ADD_FAILURE() << "the step did not end within " << t.limit << " calls";
    return -1;
}

} // namespace testsupport
