// Conversion of a Jet 3 file in a helper process. libmdb is not ours and
// has faults a damaged file can reach (a null pointer followed, a loop that
// never ends); in a child process under limits such a fault costs the
// child, never the program. The parent only reads the SQLite file the
// child leaves behind after a clean exit.
#include "platform/jet/jet3reader.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace jet3 {

namespace {

// Wall-clock time of one conversion: a base for any file, and more for
// every MiB of the source (a sound file converts at tens of MiB a second).
constexpr qint64 kTimeBaseMs = 30'000;
constexpr qint64 kTimePerMiBMs = 2'000;
// Address space of the helper: far above what a sound file needs (pages
// are read one at a time), far below what the machine has.
constexpr qint64 kMemoryBytes = 1024LL << 20;
// Largest file the helper may write: the copy of a Jet 3 file (at most
// 1 GiB) with room to spare.
constexpr qint64 kOutputBytes = 4096LL << 20;
// What the helper may write on stdout and stderr together: a reason or a
// few warnings. A library looping over its own warnings is stopped here.
constexpr qint64 kMessageBytes = 1LL << 20;
// The reason comes on stdout, whole; libmdb's warnings come on stderr, and
// only their last lines are kept, for a crash that gave no reason.
constexpr qsizetype kKeptWarnings = 2048;

const char kHelperName[] = "jet3convert";

void limit(int resource, qint64 value) {
    struct rlimit rl;
    rl.rlim_cur = rlim_t(value);
    rl.rlim_max = rlim_t(value);
    setrlimit(resource, &rl);
}

QString signalName(int sig) {
    switch (sig) {
    case SIGSEGV: return QStringLiteral("a crash (SIGSEGV)");
    case SIGBUS: return QStringLiteral("a crash (SIGBUS)");
    case SIGABRT: return QStringLiteral("an abort (SIGABRT, memory limit?)");
    case SIGXCPU: return QStringLiteral("the processor time limit (SIGXCPU)");
    case SIGXFSZ: return QStringLiteral("the file size limit (SIGXFSZ)");
    case SIGKILL: return QStringLiteral("SIGKILL");
    default: return QStringLiteral("signal %1").arg(sig);
    }
}

} // namespace

ChildLimits defaultLimits(qint64 sourceBytes) {
    ChildLimits l;
    l.timeMs = kTimeBaseMs + (qMax<qint64>(sourceBytes, 0) >> 20) * kTimePerMiBMs;
    l.memoryBytes = kMemoryBytes;
    l.outputBytes = kOutputBytes;
    l.messageBytes = kMessageBytes;
    return l;
}

QString helperPath() {
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                      : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return dir + u'/' + QLatin1String(kHelperName);
}

bool convertToSqlite(const QString& jetPath, const QString& sqlitePath, QString* error, const ChildLimits* given,
                     const QString& helper) {
    auto fail = [&](const QString& why) {
        QFile::remove(sqlitePath);
        if (error)
            *error = why;
        return false;
    };
    switch (fileKind(jetPath)) {
    case FileKind::NotJet: return fail(QStringLiteral("not a Jet file: ") + jetPath);
    case FileKind::OtherJet: return fail(QStringLiteral("not a Jet 3 file: ") + jetPath);
    case FileKind::Jet3: break;
    }
    const ChildLimits lim = given ? *given : defaultLimits(QFileInfo(jetPath).size());
    QFile::remove(sqlitePath);

    // Everything the child needs is made before fork: after it, the child
    // only calls what is safe between fork and exec.
    const QByteArray program = QFile::encodeName(helper.isEmpty() ? helperPath() : helper);
    const QByteArray in = QFile::encodeName(jetPath);
    const QByteArray out = QFile::encodeName(sqlitePath);
    char* const argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(in.constData()),
                          const_cast<char*>(out.constData()), nullptr};
    const qint64 cpuSeconds = lim.timeMs / 1000 + 1;
    // Two channels: the reason on stdout, libmdb's warnings on stderr, so
    // that no amount of warnings can push the reason out.
    int reasonFds[2], warnFds[2];
    if (pipe2(reasonFds, O_CLOEXEC) != 0)
        return fail(QStringLiteral("cannot start the conversion: ") + QString::fromLocal8Bit(std::strerror(errno)));
    if (pipe2(warnFds, O_CLOEXEC) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        close(reasonFds[0]);
        close(reasonFds[1]);
        return fail(QStringLiteral("cannot start the conversion: ") + why);
    }
    const pid_t pid = fork();
    if (pid < 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        for (int fd : {reasonFds[0], reasonFds[1], warnFds[0], warnFds[1]})
            close(fd);
        return fail(QStringLiteral("cannot start the conversion: ") + why);
    }
    if (pid == 0) {
        limit(RLIMIT_AS, lim.memoryBytes);
        limit(RLIMIT_FSIZE, lim.outputBytes);
        limit(RLIMIT_CPU, cpuSeconds);
        limit(RLIMIT_CORE, 0);
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0)
            dup2(null, 0);
        dup2(reasonFds[1], 1);
        dup2(warnFds[1], 2);
        close_range(3, ~0U, 0);
        execv(argv[0], argv);
        _exit(127);
    }
    close(reasonFds[1]);
    close(warnFds[1]);
    for (int fd : {reasonFds[0], warnFds[0]})
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

    QDeadlineTimer deadline(lim.timeMs);
    QByteArray reason, warnings;
    qint64 total = 0;
    QString stopped;
    bool reasonOpen = true, warnOpen = true;
    while (reasonOpen || warnOpen) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            stopped = QStringLiteral("the time limit (%1 s)").arg(lim.timeMs / 1000.0);
            break;
        }
        struct pollfd p[2] = {{reasonOpen ? reasonFds[0] : -1, POLLIN, 0}, {warnOpen ? warnFds[0] : -1, POLLIN, 0}};
        const int n = poll(p, 2, int(qMin<qint64>(left, 1000)));
        if (n < 0 && errno != EINTR)
            break;
        if (n <= 0)
            continue;
        const auto drain = [&](int fd, bool& isOpen, QByteArray& kept, bool tail) {
            char buf[8192];
            for (;;) {
                const ssize_t got = read(fd, buf, sizeof buf);
                if (got > 0) {
                    total += got;
                    if (total <= lim.messageBytes)
                        kept.append(buf, got);
                    if (tail && kept.size() > kKeptWarnings)
                        kept.remove(0, kept.size() - kKeptWarnings);
                    continue;
                }
                if (got == 0 || (errno != EAGAIN && errno != EINTR))
                    isOpen = false;
                break;
            }
        };
        if (reasonOpen && p[0].revents)
            drain(reasonFds[0], reasonOpen, reason, false);
        if (warnOpen && p[1].revents)
            drain(warnFds[0], warnOpen, warnings, true);
        if (total > lim.messageBytes) {
            stopped = QStringLiteral("the message limit (%1 bytes)").arg(lim.messageBytes);
            break;
        }
    }
    close(reasonFds[0]);
    close(warnFds[0]);
    int status = 0;
    if (stopped.isEmpty()) {
        // Output closed: the child is ending. Wait for it within the time
        // that is left.
        for (;;) {
            const pid_t w = waitpid(pid, &status, WNOHANG);
            if (w == pid)
                break;
            if (w < 0 && errno != EINTR) {
                stopped = QStringLiteral("a lost child process");
                break;
            }
            if (deadline.hasExpired()) {
                stopped = QStringLiteral("the time limit (%1 s)").arg(lim.timeMs / 1000.0);
                break;
            }
            usleep(1000);
        }
    }
    if (!stopped.isEmpty()) {
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return fail(QStringLiteral("conversion stopped by %1").arg(stopped));
    }
    // The reason when the helper gave one, else the last of the warnings
    // (a crash gives no reason).
    QString message = QString::fromUtf8(reason).trimmed();
    if (message.isEmpty()) {
        message = QString::fromUtf8(warnings).trimmed();
        if (warnings.size() >= kKeptWarnings) {
            const qsizetype line = message.indexOf(u'\n');
            if (line >= 0)
                message = message.mid(line + 1); // a line cut at its start says nothing
        }
    }
    if (WIFSIGNALED(status))
        return fail(QStringLiteral("conversion stopped by %1%2")
                        .arg(signalName(WTERMSIG(status)), message.isEmpty() ? QString() : QStringLiteral(": ") + message));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail(message.isEmpty() ? QStringLiteral("conversion failed (exit %1)").arg(WEXITSTATUS(status)) : message);
    if (!QFileInfo(sqlitePath).isFile())
        return fail(QStringLiteral("conversion left no file"));
    return true;
}

} // namespace jet3
