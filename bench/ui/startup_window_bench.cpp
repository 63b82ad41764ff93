// Start-up of the whole program on a large year, as a user waits for it: from
// the exec of a new process until its main window is up and ready for keys.
// Each run is a fresh process (nothing warm in it but the disk cache), paired
// and alternating with a bare twin, the floor of any start: a process that
// starts Qt, opens the year's finance file and reads its schema with the bare
// engine, and shows an empty main window. The goals are the program's own
// times; the ratio shows what the program adds to the floor.
//
// The program folder is laid out as installed (the data templates in data/);
// the first run builds the machine's files, then the current year's finance
// file is filled and left an hour old, as a morning finds it, and the
// morning's first start checks it once. The start after a day's work runs,
// before each start, a child that starts the program, writes a voucher line
// and closes the main window, which runs the exit work. The install has no user list yet, so
// the login lets the first user in with "OK", as on a fresh machine; the child
// answers it as soon as it shows.
//
// The child is this same binary with "--start-child <folder>" (the program's
// own start-up, as app/main.cpp runs it), "--day-child <folder>" (a day's
// work) or "--bare-child <folder>"; the timed ones write
// the monotonic clock's readings (shared by every process of the machine) when
// the login showed and when the main window was ready, then ends normally.
#include "../baseline.h"
#include "../benchyear.h"
#include "../generator.h"

#include "app/program_ui.h"
#include "core/globals.h"
#include "core/shell.h"
#include "mainwindow/frmmain.h"
#include "platform/db/session.h"
#include "startup/frmLogin.h"
#include "startup/sysmem.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace {

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits for the main window's first paint to be done before saying ready.
void reportReadyAfterPaint(qint64 loginNs)
{
    QTimer::singleShot(0, [loginNs] {
        QCoreApplication::processEvents();
        const long long now = monotonicNs();
        std::printf("ready %lld %lld %.1f\n", static_cast<long long>(loginNs), now, benchbase::peakResidentMB());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}

// Answers the login with "OK" as soon as it shows, noting when it did.
void answerLoginAtOnce(QTimer& poll, qint64* shownNs = nullptr)
{
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&poll, shownNs] {
        if (auto* login = qobject_cast<frmLogin*>(QApplication::activeModalWidget())) {
            if (shownNs)
                *shownNs = monotonicNs();
            poll.stop();
            login->cmdOK_Click();
        }
    });
    poll.start();
}

// The program's start-up exactly as app/main.cpp runs it, the program folder
// given (the installed binary finds it beside itself).
int startChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    G().gThuMucChuongTrinh = QString::fromLocal8Bit(argv[2]);
    prepareApplication();
    qint64 loginNs = -1;
    QTimer poll;
    answerLoginAtOnce(poll, &loginNs);
    if (!Main())
        return 2;
    reportReadyAfterPaint(loginNs);
    const int rc = app.exec();
    // The user's exit, without the exit work the program asks about.
    delete frmmain::instance();
    return rc;
}

// A day's work before a start: the program started as a user starts it, a
// voucher line written on its session, then the main window closed, which
// runs the exit work.
int dayChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    G().gThuMucChuongTrinh = QString::fromLocal8Bit(argv[2]);
    prepareApplication();
    QTimer poll;
    answerLoginAtOnce(poll);
    frmmain* w = Main();
    if (!w)
        return 2;
    db::Session& s = db::Session::instance();
    {
        db::WriteTransaction tx(s, {db::schema::Finance});
        if (!tx.ok() ||
            !s.exec(QStringLiteral("INSERT INTO finance.chitietct (idct, diengiai) VALUES (?, ?)"),
                    {-QDateTime::currentMSecsSinceEpoch(), QStringLiteral("Thu quỹ trong ngày")}) ||
            !tx.commit())
            return 2;
    }
    if (!w->Unload())
        return 2;
    delete w;
    return 0;
}

// The floor: Qt up, the year's file opened, an empty main window.
int bareChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString data = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/data/");
    const QByteArray finance = QFile::encodeName(data + QStringLiteral("TCCD") + QString::fromLocal8Bit(argv[3]) +
                                                 QStringLiteral(".MDB"));
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(finance.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 2;
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT count(*) FROM sqlite_master";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW)
        return 2;
    sqlite3_finalize(st);
    sqlite3_close(db);
    QMainWindow w;
    if (const QScreen* screen = w.screen())
        w.setGeometry(screen->availableGeometry());
    w.showMaximized();
    reportReadyAfterPaint(-1);
    return app.exec();
}

struct Install {
    QTemporaryDir dir;
    QString year;
    QString data() const { return dir.filePath(QStringLiteral("data")); }
};

// As a new run of the program in the same folder (for the set-up runs made
// in this process).
void newRun(const QString& folder)
{
    delete frmmain::instance();
    frmmain::clearRegistrations();
    db::Session::instance().detachAll();
    resetSharedState();
    shell::reset();
    G().gThuMucChuongTrinh = folder;
}

// Runs the start-up in this process, the login answered at once. False when
// start-up ended.
bool startUpHere(const QString& folder)
{
    newRun(folder);
    QTimer poll;
    answerLoginAtOnce(poll);
    const bool ok = Main() != nullptr;
    newRun(folder);
    return ok;
}

std::map<int, std::unique_ptr<Install>>& installs()
{
    static std::map<int, std::unique_ptr<Install>> m;
    return m;
}

Install* install(int lines)
{
    auto& in = installs()[lines];
    if (in)
        return in.get();
    in = std::make_unique<Install>();
    // DORVANEL_BENCH_KEEP keeps the folder, for a profiler's look at one start.
    if (qEnvironmentVariableIsSet("DORVANEL_BENCH_KEEP")) {
        in->dir.setAutoRemove(false);
        std::fprintf(stderr, "program folder kept: %s\n", qPrintable(in->dir.path()));
    }
    QDir().mkpath(in->data());
    for (const char* n : {"TCCDgoc.MDB", "HTgoc.MDB", "HTTKgoc.MDB", "VTTSgoc.mdb"}) {
        const QString target = in->data() + u'/' + QLatin1String(n);
        if (!QFile::copy(QStringLiteral(DORVANEL_TEMPLATE_DIR) + u'/' + QLatin1String(n), target))
            return nullptr;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    QDir().mkpath(in->dir.filePath(QStringLiteral("report")));

    // The first run builds the machine's files.
    if (!startUpHere(in->dir.path()))
        return nullptr;
    in->year = currentYear();

    const QString finance = in->data() + QStringLiteral("/TCCD") + in->year + QStringLiteral(".MDB");
    {
        db::Session s;
        if (!s.attach(QStringLiteral("fin"), finance))
            return nullptr;
        gendata::Options o;
        o.lines = lines;
        o.year = in->year;
        if (!gendata::fillYear(s, QStringLiteral("fin"), o))
            return nullptr;
        s.detachAll();
    }
    QFile f(finance);
    if (!f.open(QIODevice::ReadWrite) ||
        !f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
        return nullptr;
    f.close();
    // The morning's first start checks the grown file once.
    if (!startUpHere(in->dir.path()))
        return nullptr;
    return in.get();
}

struct ChildTimes {
    double readyMs = -1;
    double loginMs = -1;
    double peakMB = 0;
};

// Execs one child and waits for its report; the times from the exec.
bool runChild(const QStringList& args, ChildTimes& t)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 start = monotonicNs();
    p.start(QCoreApplication::applicationFilePath(), args);
    QByteArray out;
    while (!out.contains('\n') && p.waitForReadyRead(60000))
        out += p.readAllStandardOutput();
    p.waitForFinished(60000);
    const QList<QByteArray> words = out.trimmed().split(' ');
    if (words.size() != 4 || words[0] != "ready" || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    const qint64 login = words[1].toLongLong();
    t.readyMs = double(words[2].toLongLong() - start) / 1e6;
    t.loginMs = login < 0 ? -1 : double(login - start) / 1e6;
    t.peakMB = words[3].toDouble();
    return true;
}

// A start on the folder; `afterADay` runs a day's work in a child of its own
// before each start (untimed), so that every start finds the finance file
// written by the program since the last check, as the first start of a
// morning does.
void startUp(benchmark::State& st, bool afterADay)
{
    Install* in = install(int(st.range(0)));
    if (!in) {
        st.SkipWithError("could not lay out the program folder");
        return;
    }
    std::vector<double> logins, peaks;
    const QString folder = in->dir.path();
    benchbase::PairOptions o;
    if (afterADay)
        o.beforeProgram = [&] {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--day-child"), folder});
            return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
    benchbase::runPairs(
        st,
        [&] {
            ChildTimes t;
            if (!runChild({QStringLiteral("--start-child"), folder}, t))
                return false;
            logins.push_back(t.loginMs);
            peaks.push_back(t.peakMB);
            return true;
        },
        [&] {
            ChildTimes t;
            return runChild({QStringLiteral("--bare-child"), folder, in->year}, t);
        },
        o);
    std::sort(logins.begin(), logins.end());
    std::sort(peaks.begin(), peaks.end());
    if (!logins.empty()) {
        st.counters["login_shown_ms"] = logins[logins.size() / 2];
        // The started program's own peak, not this process's set-up.
        st.counters["peakMB"] = peaks[peaks.size() / 2];
    }
    st.counters["lines"] = double(st.range(0));
}

// The start on a file known good: untouched since the last start.
void BM_StartUpFromExec(benchmark::State& st) { startUp(st, false); }
// The first start after a day's vouchers: the file written and left by the
// program since the last start.
void BM_StartUpAfterADayFromExec(benchmark::State& st) { startUp(st, true); }

} // namespace

BENCHMARK(BM_StartUpFromExec)->Arg(1000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StartUpAfterADayFromExec)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

int booksYearChild(int argc, char** argv); // books_preview_bench.cpp

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && qstrcmp(argv[1], "--start-child") == 0)
        return startChild(argc, argv);
    if (argc >= 4 && qstrcmp(argv[1], "--bare-child") == 0)
        return bareChild(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--day-child") == 0)
        return dayChild(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--books-year-child") == 0)
        return booksYearChild(argc, argv);
    QApplication app(argc, argv);
    benchyear::sayRefusedWrites();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    installs().clear();
    return 0;
}
