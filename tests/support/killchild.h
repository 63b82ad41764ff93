#pragma once
// The kill tests' child runs: this test binary started again on one child
// test, its output read until it reports a word, and (on the first trial)
// how long one whole run takes, so that later trials kill it at a random
// moment inside that time.
#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>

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
// environment. False when it does not start.
inline bool startChild(QProcess& child, const QString& filter,
                       std::initializer_list<std::pair<const char*, QString>> env)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env)
        e.insert(QLatin1String(name), value);
    child.setProcessEnvironment(e);
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_filter=") + filter});
    return child.waitForStarted(30000);
}

// After the child said "ready": on the first trial waits for "done" (or
// "failed") and keeps in `fullRun` how long the run took; on later trials
// sleeps a random part of that time. The caller then kills the child.
inline void letRun(QProcess& child, QByteArray& out, int trial, qint64& fullRun, QRandomGenerator& rnd,
                   const QElapsedTimer& clock, int limitMs)
{
    if (trial == 0) {
        QElapsedTimer one;
        one.start();
        readUntil(child, out, {"done", "failed"}, clock, limitMs);
        fullRun = qMax<qint64>(one.elapsed(), 20);
    } else {
        QThread::msleep(rnd.bounded(int(fullRun)));
    }
}

} // namespace testsupport
