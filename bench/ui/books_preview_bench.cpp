// A book's preview on a generated year, as the user waits for it: the book
// built (its rows), each preview's first page drawn (the printer opens a
// preview per job as the book hands it over and lets it draw before the
// book goes on, as the books' window does), the last page
// counted, and every preview exported to PDF; the peak memory of each phase
// beside the memory before the book and after its previews are closed. The
// journal-ledger (volume 1, and volumes 1-8), the cash book and book 29
// (three previews). BM_BookPreviewFromFile measures the same on the year
// opened from its file, as after a start, and fails when the closed
// previews keep more than 50 MB of what the process held before the book.
#include "../booksyear.h"
#include "core/globals.h"
#include "core/runcontext.h"

#include "books/printjob_ui.h"
#include "core/messages.h"
#include "platform/forms/notifier.h"
#include "platform/report/reportlayout.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportrunner.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <sys/resource.h>

namespace {

// Resident memory in MB: the peak since the last reset, or now.
double memoryMb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// The process's processor time so far, every thread's, in seconds.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The machine's load over the last minute, as the run finds it.
double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().split(' ').first().toDouble();
}

// The peak of the memory starts again from what is resident now.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The first paint of a widget of the previews: the time a page is first
// drawn on the screen, not when its preview was made.
struct FirstPaint : QObject {
    QElapsedTimer* clock = nullptr;
    QList<QPointer<report::ReportPreview>>* previews = nullptr;
    qint64 at = -1;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (at < 0 && e->type() == QEvent::Paint)
            if (auto* w = qobject_cast<QWidget*>(o))
                for (const auto& p : *previews)
                    if (p && (p == w || p->isAncestorOf(w))) {
                        at = clock->elapsed();
                        break;
                    }
        return false;
    }
};

// Opens a preview per job as the book hands it over and lets it draw its
// first page before the book goes on, as the books' window does; a large
// book's rest is made as the window makes it, a step at a time between
// events (the first preview counting its pages meanwhile).
struct PreviewPrinter : books::BookPrinter {
    QElapsedTimer* clock = nullptr;
    QMdiArea* area = nullptr;  // where the previews open, as in the main window
    qint64 firstHanded = -1; // ms from the click to the first job handed over
    qint64 lastHanded = -1;  // ... to the last
    std::vector<std::unique_ptr<report::ReportRunner>> runners;
    QList<QPointer<report::ReportPreview>> previews;
    qint64 inPreviews = 0;  // ms spent opening previews, inside the build
    qint64 inRest = 0;      // ms spent in the rest's steps
    qint64 firstShown = -1; // ms from the click to the first page shown
    qint64 lastShown = -1;  // ... to the last preview's first page
    qint64 slowestOpen = 0; // the longest a preview took to show its first page
    qint64 rows = 0;        // the rows handed to the previews
    qint64 restDone = -1;   // ms from the click to the rest made
    std::unique_ptr<books::LaterPrints> later;
    void print(const books::PrintJob& j) override
    {
        const qint64 t0 = clock->elapsed();
        if (firstHanded < 0)
            firstHanded = t0;
        lastHanded = t0;
        rows += j.rows.recordCount();
        auto r = std::make_unique<report::ReportRunner>();
        books::prepareRunner(j, *r);
        auto* p = qobject_cast<report::ReportPreview*>(r->Run(area));
        if (p)
            previews << p;
        runners.push_back(std::move(r));
        // As the window does: a preview made later is drawn when the loop
        // comes back.
        if (p && !later)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const qint64 t1 = clock->elapsed();
        inPreviews += t1 - t0;
        slowestOpen = std::max(slowestOpen, t1 - t0);
        if (firstShown < 0)
            firstShown = t1;
        lastShown = t1;
    }
    // Each step of the rest timed.
    struct Timed : books::BookRest {
        std::unique_ptr<books::BookRest> rest;
        PreviewPrinter* owner = nullptr;
        bool step(books::BookPrinter& p) override
        {
            const qint64 t0 = owner->clock->elapsed();
            const bool more = rest->step(p);
            owner->inRest += owner->clock->elapsed() - t0;
            return more;
        }
    };
    void printLater(int bookRows, std::unique_ptr<books::BookRest> rest) override
    {
        auto timed = std::make_unique<Timed>();
        timed->rest = std::move(rest);
        timed->owner = this;
        if (bookRows <= books::laterRows()) {
            books::BookPrinter::printLater(bookRows, std::move(timed));
            return;
        }
        later = std::make_unique<books::LaterPrints>(std::move(timed), *this);
        QObject::connect(later.get(), &books::LaterPrints::finished, [this] { restDone = clock->elapsed(); });
    }
};

struct Book {
    const char* name;
    int kind;
    QList<int> volumes;
};

const Book kBooks[] = {
    {"journal-ledger, volume 1", 1, {1}},
    {"journal-ledger, volumes 1-8", 1, {1, 2, 3, 4, 5, 6, 7, 8}},
    {"cash book", 3, {}},
    {"book 29", 29, {}},
};

// DORVANEL_BENCH_MALLOC_INFO names a file that gets the allocator's account
// of each of its arenas once the previews are closed (and, `suffix` added to
// its name, before the book).
void mallocInfo(const char* suffix)
{
#ifdef __GLIBC__
    const QByteArray info = qgetenv("DORVANEL_BENCH_MALLOC_INFO");
    if (!info.isEmpty())
        if (FILE* f = std::fopen((info + suffix).constData(), "w")) {
            malloc_info(0, f);
            std::fclose(f);
        }
#endif
}

// The memory the previews may keep once closed, against before the book.
constexpr double kMostKeptMb = 50;

// The year opened from its file, as a start opens it: made first, when it
// is not kept already, by a child process of this binary (nothing of its
// making is then in this process's memory), kept in DORVANEL_BENCH_YEARS
// (a folder of the run's own when unset), then copied and attached here.
bool openYearFromFile(int lines)
{
    static QTemporaryDir ownFolder;
    if (qEnvironmentVariableIsEmpty("DORVANEL_BENCH_YEARS"))
        qputenv("DORVANEL_BENCH_YEARS", ownFolder.path().toLocal8Bit());
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--books-year-child"), QString::number(lines)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return false;
    return booksyear::useBooks(lines);
}

void measurePreview(benchmark::State& st, bool fromFile);

// Args: the book (index in kBooks), the year's lines.
void BM_BookPreview(benchmark::State& st)
{
    measurePreview(st, false);
}

void measurePreview(benchmark::State& st, bool fromFile)
{
    const Book& book = kBooks[st.range(0)];
    // A message asks nothing here: the export's notice is answered at once.
    forms::setNotifier([](const QString&) {});
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    if (!(fromFile ? openYearFromFile(int(st.range(1))) : booksyear::useBooks(int(st.range(1))))) {
        st.SkipWithError("data");
        return;
    }
    books::BookRequest r = booksyear::wholeYear();
    if (book.kind == 1) {
        r.accountHeads = books::accountHeadsInUse(books::bookContext(RunContext::of(G(), &db::Session::instance()), G()));
        r.volumes = book.volumes;
    }
    // The previews open in the main window's area, as the books' window
    // opens them: one window on the screen, its previews inside it.
    static QMainWindow* main = [] {
        auto* w = new QMainWindow;
        w->setCentralWidget(new QMdiArea(w));
        w->resize(1280, 800);
        w->show();
        return w;
    }();
    for (auto _ : st) {
        const double before = memoryMb("VmRSS:");
        const double anonBefore = memoryMb("RssAnon:"), fileBefore = memoryMb("RssFile:");
        mallocInfo(".before");
        const double engineBefore = double(sqlite3_memory_used()) / (1024.0 * 1024.0);
        resetPeak();
        QElapsedTimer clock;
        clock.start();
        PreviewPrinter printer;
        printer.clock = &clock;
        printer.area = qobject_cast<QMdiArea*>(main->centralWidget());
        FirstPaint drawn;
        drawn.clock = &clock;
        drawn.previews = &printer.previews;
        qApp->installEventFilter(&drawn);
        const books::BuildResult res = books::LapVaInSo(books::bookContext(RunContext::of(G(), &db::Session::instance()), G()), book.kind, r, printer);
        const qint64 built = clock.elapsed();
        const double builtPeak = memoryMb("VmHWM:");
        if (res != books::BuildResult::Printed || printer.previews.isEmpty()) {
            st.SkipWithError("the book was not printed");
            return;
        }
        // The rest of the book is made and the count goes on between
        // events, each preview its own.
        resetPeak();
        const auto allCounted = [&] {
            if (printer.later && printer.later->running())
                return false;
            for (const auto& p : printer.previews)
                if (p && !p->counted())
                    return false;
            return true;
        };
        while (!allCounted())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const qint64 counted = clock.elapsed();
        qApp->removeEventFilter(&drawn);
        const double countPeak = memoryMb("VmHWM:");
        int pages = 0;
        for (const auto& p : printer.previews)
            pages += p->pageCount();
        // Every preview to PDF, page by page.
        QTemporaryDir dir;
        resetPeak();
        QElapsedTimer pdfClock;
        pdfClock.start();
        const double pdfCpu0 = cpuSeconds();
        for (int i = 0; i < printer.previews.size(); ++i)
            printer.previews.at(i)->exportTo(dir.filePath(QStringLiteral("book%1.pdf").arg(i)));
        const qint64 pdf = pdfClock.elapsed();
        // The export's work on every thread, which the load moves less than its wall time.
        const double pdfCpu = cpuSeconds() - pdfCpu0;
        st.counters["pdf_cpu_s"] = pdfCpu;
        const double pdfPeak = memoryMb("VmHWM:");
        qint64 pdfBytes = 0;
        for (int i = 0; i < printer.previews.size(); ++i)
            pdfBytes += QFileInfo(dir.filePath(QStringLiteral("book%1.pdf").arg(i))).size();

        // The book's own time: its rows, without the previews' opening nor
        // the first preview's count between the rest's steps.
        const qint64 build = built + printer.inRest - printer.inPreviews;
        st.counters["build_ms"] = double(build);
        // The first job handed over (for the eight volumes: volume 1 built)
        // and the last (every volume built), from the click.
        st.counters["first_handed_ms"] = double(printer.firstHanded);
        st.counters["last_handed_ms"] = double(printer.lastHanded);
        st.counters["rest_done_ms"] = double(printer.restDone);
        st.counters["first_page_ms"] = double(printer.firstShown);
        st.counters["first_over_build_ms"] = double(printer.firstShown - build);
        // The first page drawn, from the click and after its job was handed
        // over (for the eight volumes: volume 1's, the others not built yet).
        st.counters["first_drawn_ms"] = double(drawn.at);
        st.counters["first_drawn_over_handed_ms"] = drawn.at < 0 ? -1 : double(drawn.at - printer.firstHanded);
        st.counters["last_preview_ms"] = double(printer.lastShown);
        st.counters["slowest_open_ms"] = double(printer.slowestOpen);
        st.counters["counted_ms"] = double(counted);
        st.counters["count_ms"] = double(counted - built);
        st.counters["pdf_ms"] = double(pdf);
        // The export lays every page out again after the count, on several
        // threads at once: the goal is well within twice the count.
        st.counters["pdf_over_count"] = counted > built ? double(pdf) / double(counted - built) : 0;
        st.counters["pdf_file_MB"] = double(pdfBytes) / (1024.0 * 1024.0);
        st.counters["pages"] = double(pages);
        st.counters["previews"] = double(printer.previews.size());
        st.counters["rows"] = double(printer.rows);
        // The threads the export lays its pages out on (the writer's own beside them).
        st.counters["layout_threads"] = double(report::PagedLayout::machineThreads());
        st.counters["load_1min"] = loadAverage();
        st.counters["rss_before_MB"] = before;
        st.counters["peak_build_MB"] = builtPeak;
        st.counters["peak_count_MB"] = countPeak;
        st.counters["peak_pdf_MB"] = pdfPeak;
        // The previews closed as the user closes them: their runners and rows
        // go with them, and the books window hands the memory back once the
        // last is closed. What the process holds then, against `before`.
        for (const auto& p : printer.previews) {
            if (!p)
                continue;
            QWidget* sub = p->parentWidget();
            delete (sub && sub->inherits("QMdiSubWindow") ? sub : p.data());
        }
        printer.later.reset();
        printer.runners.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        books::previewsClosed(&db::Session::instance());
        const double closed = memoryMb("VmRSS:");
        st.counters["rss_closed_MB"] = closed;
        st.counters["closed_over_before_MB"] = closed - before;
        // The heap's part of it, and the files' pages mapped (fonts, the engine's).
        const double anonOver = memoryMb("RssAnon:") - anonBefore, fileOver = memoryMb("RssFile:") - fileBefore;
        st.counters["anon_over_before_MB"] = anonOver;
        st.counters["file_over_before_MB"] = fileOver;
        // The engine's own part of the heap (its page caches).
        const double engineOver = double(sqlite3_memory_used()) / (1024.0 * 1024.0) - engineBefore;
        st.counters["engine_over_before_MB"] = engineOver;
        // Said also when the run fails, which shows no counters.
        std::fprintf(stderr, "%s, %d lines: %.0f MB before, %.0f MB once closed (%+.0f: heap %+.0f of which the engine's %+.0f, files %+.0f), %d layout threads; count %lld ms, export %lld ms (%.1f s of processor); peaks %.0f, %.0f, %.0f MB; load %.0f\n",
                     book.name, int(st.range(1)), before, closed, closed - before, anonOver, engineOver, fileOver,
                     report::PagedLayout::machineThreads(), static_cast<long long>(counted - built),
                     static_cast<long long>(pdf), pdfCpu, builtPeak, countPeak, pdfPeak, loadAverage());
        mallocInfo("");
        if (fromFile && closed - before > kMostKeptMb)
            st.SkipWithError(qPrintable(QStringLiteral("the closed previews kept %1 MB, over %2 MB")
                                            .arg(closed - before, 0, 'f', 0)
                                            .arg(kMostKeptMb)));
    }
}

BENCHMARK(BM_BookPreview)
    ->ArgsProduct({{0, 1, 2, 3}, {20000, 200000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same measures on the year opened from its file, as a user meets it
// after a start, alone in its process (filter it alone: a year another
// bench made in this process is not opened again). It fails when the closed
// previews keep more than kMostKeptMb.
void BM_BookPreviewFromFile(benchmark::State& st)
{
    measurePreview(st, true);
}

BENCHMARK(BM_BookPreviewFromFile)
    ->ArgsProduct({{0, 1, 2, 3}, {20000, 200000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same measures for the export alone, in one run: the journal-ledger's
// volume 1, the cash book and book 29, the count against the PDF and the
// peak memory of each.
void BM_BookPdf(benchmark::State& st)
{
    BM_BookPreview(st);
}

BENCHMARK(BM_BookPdf)
    ->ArgsProduct({{0, 2, 3}, {20000, 200000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

// The child that makes the books' year and keeps it in DORVANEL_BENCH_YEARS.
int booksYearChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchyear::sayRefusedWrites();
    return booksyear::useBooks(QByteArray(argv[2]).toInt()) ? 0 : 1;
}
