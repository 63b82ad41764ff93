// Start-up of the whole program on a large year, offscreen: from the call
// until the main window is ready for the user (login answered at once), and
// until the first window shows. The program folder is laid out as installed
// (the data templates in data/); the first run builds the machine's files,
// then the current year's finance file is filled and left an hour old, as a
// morning finds it.
#include "../generator.h"

#include "app/program_ui.h"
#include "mainwindow/frmmain.h"
#include "platform/db/session.h"
#include "startup/frmLogin.h"
#include "core/globals.h"
#include "core/shell.h"
#include "startup/sysmem.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

struct Install {
    QTemporaryDir dir;
    QString data() const { return dir.filePath(QStringLiteral("data")); }
};

// As a new run of the program in the same folder.
void newRun(const QString& folder)
{
    delete frmmain::instance();
    frmmain::clearRegistrations();
    db::Session::instance().detachAll();
    resetSharedState();
    shell::reset();
    G().gThuMucChuongTrinh = folder;
}

struct Timings {
    qint64 firstWindowNs = -1;
    qint64 loginNs = -1;
};

// Runs the start-up; the login is answered as soon as it shows. Null when
// start-up ended.
frmmain* startUp(const QElapsedTimer& clock, Timings& t)
{
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (t.firstWindowNs < 0)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) {
                    t.firstWindowNs = clock.nsecsElapsed();
                    break;
                }
        if (auto* login = qobject_cast<frmLogin*>(QApplication::activeModalWidget())) {
            if (t.loginNs < 0)
                t.loginNs = clock.nsecsElapsed();
            poll.stop();
            login->cmdOK_Click();
        }
    });
    poll.start();
    return Main();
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
    QDir().mkpath(in->data());
    for (const char* n : {"TCCDgoc.MDB", "HTgoc.MDB", "HTTKgoc.MDB", "VTTSgoc.mdb"}) {
        const QString target = in->data() + u'/' + QLatin1String(n);
        if (!QFile::copy(QStringLiteral(DORVANEL_TEMPLATE_DIR) + u'/' + QLatin1String(n), target))
            return nullptr;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    QDir().mkpath(in->dir.filePath(QStringLiteral("report")));
    frmLogin::setSystemUserSource([] { return QString(); });

    // The first run builds the machine's files.
    newRun(in->dir.path());
    QElapsedTimer clock;
    clock.start();
    Timings t;
    if (!startUp(clock, t))
        return nullptr;
    const QString year = NamHienTai();
    newRun(in->dir.path());

    const QString finance = in->data() + QStringLiteral("/TCCD") + year + QStringLiteral(".MDB");
    db::Session s;
    if (!s.attach(QStringLiteral("fin"), finance))
        return nullptr;
    gendata::Options o;
    o.lines = lines;
    o.year = year;
    if (!gendata::fillYear(s, QStringLiteral("fin"), o))
        return nullptr;
    s.detachAll();
    QFile f(finance);
    if (!f.open(QIODevice::ReadWrite) ||
        !f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
        return nullptr;
    // The morning's first start checks the grown file once.
    newRun(in->dir.path());
    if (!startUp(clock, t))
        return nullptr;
    return in.get();
}

void BM_StartUpToMainWindow(benchmark::State& st)
{
    Install* in = install(int(st.range(0)));
    if (!in) {
        st.SkipWithError("could not lay out the program folder");
        return;
    }
    double firstWindow = 0, login = 0;
    int runs = 0;
    for (auto _ : st) {
        st.PauseTiming();
        newRun(in->dir.path());
        st.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        Timings t;
        frmmain* w = startUp(clock, t);
        if (!w) {
            st.SkipWithError("start-up ended");
            break;
        }
        ++runs;
        firstWindow += double(t.firstWindowNs) / 1e6;
        login += double(t.loginNs) / 1e6;
    }
    if (runs) {
        st.counters["first_window_ms"] = firstWindow / runs;
        st.counters["login_ms"] = login / runs;
    }
    st.counters["lines"] = double(st.range(0));
    newRun(in->dir.path());
}

} // namespace

BENCHMARK(BM_StartUpToMainWindow)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    installs().clear();
    return 0;
}
