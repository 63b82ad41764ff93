// The file calls each step makes on the shared data files (a data folder on
// an office share, where every call is a round trip), counted through the
// engine's file layer (bench/filecalls.h), one run each: a start whose files
// are known good, the first start after another machine wrote (with and
// without its clean close) and the second start after it, a voucher save
// after another machine's save (of three plain lines, and of ten with a
// stock and an asset line), a list picked with F5 (with nothing changed, and
// after another machine's new entry), the exit with nothing to copy (with no
// save since the last exit, and after a save) and with a copy, the
// journal-ledger and the cash book, on a 20,000-line year (the starts and
// the exit also on 200,000). The counters are the calls by kind and their
// total ("calls"), and the step's wall time ("ms"); with
// DORVANEL_BENCH_LATENCY_US set, each counted call first waits that many
// microseconds, as on a share (bench/filecalls.h; the table at three
// latencies is in bench/filecalls.md).
#include "booksyear.h"
#include "core/globals.h"
#include "core/runcontext.h"
#include "startup/programpaths.h"
#include "filecalls.h"
#include "support/barewrites.h"
#include "support/cashvouchers.h"

#include "core/paths.h"
#include "core/writecontext.h"
#include "datafiles/exitwork.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "startup/referencelists.h"
#include "startup/startup.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

const QString kYear = QStringLiteral("2015");

// The office: the year's three files on the share, and two machines, each a
// program folder with its templates and its own reference file.
struct Office {
    benchyear::Year* year = nullptr;
    QString share, a, b;
    QString finance() const { return share + QStringLiteral("/TCCD2015.MDB"); }
};

bool makeMachine(const QString& folder)
{
    using schemadef::FileKind;
    const QString data = folder + QStringLiteral("/data/");
    return QDir().mkpath(data) && schemadef::createFile(FileKind::Work, data + QStringLiteral("HTgoc.MDB")) &&
           schemadef::createFile(FileKind::Reference, data + QStringLiteral("HTTKgoc.MDB")) &&
           schemadef::createFile(FileKind::Finance, data + QStringLiteral("TCCDgoc.MDB")) &&
           schemadef::createFile(FileKind::Assets, data + QStringLiteral("VTTSgoc.mdb")) &&
           schemadef::createFile(FileKind::Reference, data + QStringLiteral("HT2015.MDB")) &&
           schemadef::createFile(FileKind::Assets, data + QStringLiteral("VTTS.MDB"));
}

// The office with a year of `lines` lines, made once per size.
Office* office(int lines)
{
    static std::map<int, Office> offices;
    const bool made = offices.count(lines) > 0;
    Office& o = offices[lines];
    if (made)
        return o.year ? &o : nullptr;
    benchyear::Plan plan;
    plan.key = QStringLiteral("office/%1").arg(lines);
    plan.files = benchyear::Finance | benchyear::Reference | benchyear::Assets;
    plan.subfolder = QStringLiteral("share");
    plan.lines = lines;
    plan.attached = false;
    plan.writtenAnHourAgo = true;
    // The program never analyzes a data file: the office's files carry no
    // planner statistics, whose reading would be a lock of its own.
    plan.analyze.clear();
    plan.finish = [](benchyear::Year&) {
        db::Session& s = db::Session::instance();
        return s.exec(QStringLiteral("UPDATE finance.khoa SET ngaycapnhatchuan = '20150301'")) &&
               s.exec(QStringLiteral("INSERT INTO reference.thongtinchung (tendonvi, ngaycapnhatchuan) VALUES ('CĐ', '20150301')"));
    };
    benchyear::Year* y = benchyear::use(plan);
    if (!y)
        return nullptr;
    o.share = y->folder;
    o.a = y->dir.path() + QStringLiteral("/a");
    o.b = y->dir.path() + QStringLiteral("/b");
    if (!makeMachine(o.a) || !makeMachine(o.b))
        return nullptr;
    // The used-name lists' hidden windows (the start makes them; each reads
    // its list at its first pick, which no step here makes).
    auto& w = referencelists::windows();
    w.create = [](referencelists::ListWindow) { return new QObject; };
    w.dispose = [](QObject* window) { delete window; };
    o.year = y;
    return &o;
}

// The start of the program on `machine` with the share's files, up to the
// main window: the checks, the opening, the unit's settings, the lists.
bool start(const Office& o, const QString& machine)
{
    db::Session::instance().detachAll();
    buildProgramPaths(machine, kYear);
    SharedState& g = G();
    g.gNamLamViec = kYear;
    g.gDuongDanTCCD = o.finance();
    deriveDataPaths(g.gDuongDanTCCD);
    g.gDanhSachBackup = QStringLiteral(" ");
    bool localDone = false;
    if (startup::checkFiles(localDone) != startup::StartOutcome::Continue || !MoCacFileDuLieu())
        return false;
    return readSettingsAndLists();
}

datafiles::DataContext exitContext()
{
    datafiles::DataContext c = datafiles::contextOf(G(), &db::Session::instance());
    c.today = QDate(2015, 3, 1);
    return c;
}

// The program's exit on the machine it started on.
void exitWork()
{
    datafiles::runExitWork(exitContext());
    db::Session::instance().detachAll();
}

// Another machine's save: one line and the change stamp, on a connection of
// its own; with `assets`, the assets file's stamp too (a voucher with an asset
// line).
bool otherMachineSaves(const Office& o, bool assets = false)
{
    static int n = 0;
    // The other machine's own statements stand for its program's save.
    testsupport::AllowBareWrites otherMachine;
    db::Session other;
    bool ok = other.attach(QStringLiteral("f"), o.finance()) &&
              other.exec(QStringLiteral("INSERT INTO f.chitietct (idct, diengiai) VALUES (?, ?)"),
                         {-(++n), QStringLiteral("Thu quỹ máy khác")}) &&
              other.exec(QStringLiteral("UPDATE f.khoa SET solanupdate = solanupdate + 1"));
    if (ok && assets)
        ok = other.attach(QStringLiteral("a"), o.share + QStringLiteral("/VTTS.MDB")) &&
             other.exec(QStringLiteral("UPDATE a.khoa SET solanupdate = solanupdate + 1"));
    other.detachAll();
    return ok;
}

// Another machine adds a bank account to the reference file.
bool otherMachineAddsABank(const Office& o)
{
    static int n = 0;
    ++n;
    testsupport::AllowBareWrites otherMachine;
    db::Session other;
    const bool ok = other.attach(QStringLiteral("r"), o.share + QStringLiteral("/HT2015.MDB")) &&
                    other.exec(QStringLiteral("INSERT INTO r.nganhang (tennganhang, Sohieutaikhoannganhang, chutat)"
                                              " VALUES (?, ?, ?)"),
                               {QStringLiteral("Ngân hàng máy khác %1").arg(n), QStringLiteral("99%1").arg(n),
                                QStringLiteral("nhk%1").arg(n)}) &&
                    other.exec(QStringLiteral("UPDATE r.thongtinchung SET solanupdate = solanupdate + 1"));
    other.detachAll();
    return ok;
}

// `ms`: the step's wall time, each counted call delayed by the share's
// latency (`latency_us`, from DORVANEL_BENCH_LATENCY_US; 0 by default).
void report(benchmark::State& st, const filecalls::Counts& c, double ms)
{
    st.counters["ms"] = ms;
    st.counters["latency_us"] = double(filecalls::latencyUs());
    st.counters["open"] = double(c.open);
    st.counters["read"] = double(c.read);
    st.counters["write"] = double(c.write);
    st.counters["sync"] = double(c.sync);
    st.counters["lock"] = double(c.lock);
    st.counters["unlock"] = double(c.unlock);
    st.counters["access"] = double(c.access);
    st.counters["size"] = double(c.size);
    st.counters["other"] = double(c.other);
    st.counters["calls"] = double(c.total());
}

// With DORVANEL_BENCH_MARKS set, the step is framed by two calls on names
// that do not exist, `/dorvanel-step/<name>/<lines><share>` and
// `/dorvanel-step/end/0`, so that a trace of the system calls
// (bench/sharecalls.sh) can take the step alone and knows the share.
void mark(QLatin1String name, long long lines, const QString& share)
{
    static const bool on = qEnvironmentVariableIsSet("DORVANEL_BENCH_MARKS");
    if (on)
        (void)::access(qPrintable(QStringLiteral("/dorvanel-step/%1/%2%3").arg(name).arg(lines).arg(share)), F_OK);
}

// Runs `step` once, counting the share's calls; `before` untimed and uncounted.
void counted(benchmark::State& st, const char* name, const std::function<bool(Office&)>& before, const std::function<bool(Office&)>& step)
{
    Office* o = office(int(st.range(0)));
    if (!o) {
        st.SkipWithError("data");
        return;
    }
    for (auto _ : st) {
        st.PauseTiming();
        if (before && !before(*o)) {
            st.SkipWithError("set-up");
            return;
        }
        filecalls::countOn({o->share});
        mark(QLatin1String(name), st.range(0), o->share);
        st.ResumeTiming();
        QElapsedTimer wall;
        wall.start();
        const bool ok = step(*o);
        const double ms = double(wall.nsecsElapsed()) / 1e6;
        st.PauseTiming();
        mark(QLatin1String("end"), 0, QString());
        report(st, filecalls::counts(), ms);
        filecalls::countOn({});
        st.ResumeTiming();
        if (!ok)
            st.SkipWithError("step failed");
    }
    db::Session::instance().detachAll();
}

// Machine A started and left cleanly; A starts again.
void BM_FileCallsStartKnownGood(benchmark::State& st)
{
    counted(
        st, "StartKnownGood",
        [](Office& o) {
            if (!start(o, o.a))
                return false;
            exitWork();
            return true;
        },
        [](Office& o) { return start(o, o.a); });
}

// Machine A started, saved and left cleanly (or was cut off after its save:
// no exit work); machine B starts.
void startAfterOtherMachine(benchmark::State& st, bool cleanClose)
{
    counted(
        st, cleanClose ? "StartAfterOtherMachineClosedCleanly" : "StartAfterOtherMachineStopped",
        [cleanClose](Office& o) {
            if (!start(o, o.a) || !otherMachineSaves(o))
                return false;
            if (cleanClose)
                exitWork();
            db::Session::instance().detachAll();
            return true;
        },
        [](Office& o) { return start(o, o.b); });
}
void BM_FileCallsStartAfterOtherMachineClosedCleanly(benchmark::State& st) { startAfterOtherMachine(st, true); }
void BM_FileCallsStartAfterOtherMachineStopped(benchmark::State& st) { startAfterOtherMachine(st, false); }

// Machine A saved and was cut off; machine B started a moment after (the
// whole-file check) and starts again.
void BM_FileCallsSecondStartAfterOtherMachineStopped(benchmark::State& st)
{
    counted(
        st, "SecondStartAfterOtherMachineStopped",
        [](Office& o) {
            if (!start(o, o.a) || !otherMachineSaves(o))
                return false;
            db::Session::instance().detachAll();
            return start(o, o.b);
        },
        [](Office& o) { return start(o, o.b); });
}

vouchers::Voucher receipt(int n)
{
    vouchers::Voucher v;
    v.header = vouchers::Row{{QStringLiteral("Loaict"), QStringLiteral("Phiếu thu")},
                             {QStringLiteral("SOCT"), 200000 + n},
                             {QStringLiteral("sohieuct"), QStringLiteral("FC %1").arg(n)},
                             {QStringLiteral("Ngayct"), QStringLiteral("15/06/2015")},
                             {QStringLiteral("Ngaynhap"), QStringLiteral("15/06/2015")},
                             {QStringLiteral("Nguoigiaodich"), QStringLiteral("Nguyễn Văn Hùng")}};
    for (int i = 0; i < 3; ++i)
        v.lines << vouchers::Row{{QStringLiteral("chitietctid"), i + 1},
                                 {QStringLiteral("matkno"), QStringLiteral("1111")},
                                 {QStringLiteral("matkco"), QStringLiteral("5111")},
                                 {QStringLiteral("StrSotienVND"), QStringLiteral("1.000.000")},
                                 {QStringLiteral("diengiai"), QStringLiteral("Thu đoàn phí")},
                                 {QStringLiteral("loaitien"), QStringLiteral("Đồng Việt Nam")},
                                 {QStringLiteral("MucNSCD"), QStringLiteral("31")},
                                 {QStringLiteral("tieumucNSCD"), QStringLiteral("00")}};
    return v;
}

// A three-line voucher saved on machine A right after another machine's save.
void BM_FileCallsVoucherSaveAfterOtherMachinesSave(benchmark::State& st)
{
    static int n = 0;
    counted(
        st, "VoucherSaveAfterOtherMachinesSave",
        [](Office& o) {
            if (!start(o, o.a))
                return false;
            // The first save of the run prepares what later saves reuse.
            WriteContext c = writeContextOf(G(), &db::Session::instance());
            c.rights = QStringLiteral("QKs");
            c.lockDate = QStringLiteral(" ");
            return vouchers::saveVoucher(c, receipt(++n)).ok && otherMachineSaves(o);
        },
        [](Office&) {
            WriteContext c = writeContextOf(G(), &db::Session::instance());
            c.rights = QStringLiteral("QKs");
            c.lockDate = QStringLiteral(" ");
            const vouchers::SaveResult r = vouchers::saveVoucher(c, receipt(++n));
            if (!r.ok)
                qWarning("%s", qPrintable(r.message));
            return r.ok;
        });
}

// The ten-line voucher with a stock and an asset line, saved on machine A
// right after another machine's save of the same kind.
void BM_FileCallsVoucherWithStockAndAssetSave(benchmark::State& st)
{
    static int n = 0;
    const auto save = [] {
        WriteContext c = writeContextOf(G(), &db::Session::instance());
        c.rights = QStringLiteral("QKs-Ts");
        c.lockDate = QStringLiteral(" ");
        ++n;
        const vouchers::SaveResult r = vouchers::saveVoucher(c, testsupport::tenLineVoucher(QStringLiteral("PCB %1").arg(n), 300000 + n));
        if (!r.ok)
            qWarning("%s", qPrintable(r.message));
        return r.ok;
    };
    counted(
        st, "VoucherWithStockAndAssetSave",
        [&](Office& o) { return start(o, o.a) && save() && otherMachineSaves(o, true); },
        [&](Office&) { return save(); });
}

// A list picked with F5 (or a name typed that the list lacks) looks at the
// reference file's change counter: with nothing changed since the lists were
// read, and after another machine added a bank account (the lists read
// again).
void listLookup(benchmark::State& st, bool colleagueAdded)
{
    counted(
        st, colleagueAdded ? "ListLookupAfterAColleaguesNewEntry" : "ListLookupNothingChanged",
        [colleagueAdded](Office& o) { return start(o, o.a) && (!colleagueAdded || otherMachineAddsABank(o)); },
        [colleagueAdded](Office&) { return referencelists::refreshIfChanged() == colleagueAdded; });
}
void BM_FileCallsListLookupNothingChanged(benchmark::State& st) { listLookup(st, false); }
void BM_FileCallsListLookupAfterAColleaguesNewEntry(benchmark::State& st) { listLookup(st, true); }

QString copyFolder(const Office& o)
{
    return o.a + QStringLiteral("/Luudulieu");
}

// A start on machine A after five exits have filled the five copy slots of
// each file.
bool startWithEverySlotFilled(Office& o)
{
    QDir(copyFolder(o)).removeRecursively();
    for (int i = 0; i < 5; ++i) {
        if (!start(o, o.a))
            return false;
        exitWork();
    }
    return start(o, o.a);
}

// The exit with every copy slot filled and nothing changed since: nothing to copy.
void BM_FileCallsExitNothingToCopy(benchmark::State& st)
{
    counted(
        st, "ExitNothingToCopy",
        [](Office& o) {
            return startWithEverySlotFilled(o);
        },
        [](Office&) {
            exitWork();
            return true;
        });
}

// The same after a save on the machine's own run (the finance file changed
// since the last exit, too little for a copy): that file is read again.
void BM_FileCallsExitAfterASaveNothingToCopy(benchmark::State& st)
{
    counted(
        st, "ExitAfterASaveNothingToCopy",
        [](Office& o) {
            return startWithEverySlotFilled(o) && otherMachineSaves(o);
        },
        [](Office&) {
            exitWork();
            return true;
        });
}

// The exit with one slot of each file missing: one copy of each.
void BM_FileCallsExitWithACopy(benchmark::State& st)
{
    counted(
        st, "ExitWithACopy",
        [](Office& o) {
            if (!start(o, o.a))
                return false;
            const QString key = datafiles::backupFolderOf(exitContext());
            for (const QDir d(key); const QString& f : d.entryList({QStringLiteral("*05")}, QDir::Files))
                QFile::remove(d.filePath(f));
            return true;
        },
        [](Office&) {
            exitWork();
            return true;
        });
}

// A book of the 20,000-line year on the share's three files.
void book(benchmark::State& st, const char* name, int kind, const books::BookRequest& r)
{
    if (!booksyear::useBooks(20000)) {
        st.SkipWithError("data");
        return;
    }
    const db::Session& s = db::Session::instance();
    filecalls::Counts c;
    double ms = 0;
    for (auto _ : st) {
        filecalls::countOn({s.pathOf(db::schema::Finance), s.pathOf(db::schema::Reference), s.pathOf(db::schema::Assets)});
        booksyear::RowsOnly p;
        mark(QLatin1String(name), 20000, QFileInfo(s.pathOf(db::schema::Finance)).absolutePath());
        QElapsedTimer wall;
        wall.start();
        const books::BuildResult res = books::LapVaInSo(books::bookContext(RunContext::of(G(), &db::Session::instance()), G()), kind, r, p);
        ms = double(wall.nsecsElapsed()) / 1e6;
        mark(QLatin1String("end"), 0, QString());
        c = filecalls::counts();
        filecalls::countOn({});
        if (res != books::BuildResult::Printed)
            st.SkipWithError("book");
    }
    report(st, c, ms);
}

void BM_FileCallsJournalLedger(benchmark::State& st)
{
    books::BookRequest r = booksyear::wholeYear();
    r.accountHeads = books::accountHeadsInUse(books::bookContext(RunContext::of(G(), &db::Session::instance()), G()));
    r.volumes = {1};
    book(st, "JournalLedger", 1, r);
}

void BM_FileCallsCashBook(benchmark::State& st) { book(st, "CashBook", 3, booksyear::wholeYear()); }

#define ONCE ->Unit(benchmark::kMillisecond)->Iterations(1)
// Arg: the year's lines; the start and the exit also on a large year.
BENCHMARK(BM_FileCallsStartKnownGood)->Arg(20000)->Arg(200000) ONCE;
BENCHMARK(BM_FileCallsStartAfterOtherMachineClosedCleanly)->Arg(20000)->Arg(200000) ONCE;
BENCHMARK(BM_FileCallsStartAfterOtherMachineStopped)->Arg(20000) ONCE;
BENCHMARK(BM_FileCallsSecondStartAfterOtherMachineStopped)->Arg(20000)->Arg(200000) ONCE;
BENCHMARK(BM_FileCallsVoucherSaveAfterOtherMachinesSave)->Arg(20000) ONCE;
BENCHMARK(BM_FileCallsVoucherWithStockAndAssetSave)->Arg(20000) ONCE;
BENCHMARK(BM_FileCallsListLookupNothingChanged)->Arg(20000) ONCE;
BENCHMARK(BM_FileCallsListLookupAfterAColleaguesNewEntry)->Arg(20000) ONCE;
BENCHMARK(BM_FileCallsExitNothingToCopy)->Arg(20000)->Arg(200000) ONCE;
BENCHMARK(BM_FileCallsExitAfterASaveNothingToCopy)->Arg(20000)->Arg(200000) ONCE;
BENCHMARK(BM_FileCallsExitWithACopy)->Arg(20000) ONCE;
BENCHMARK(BM_FileCallsJournalLedger) ONCE;
BENCHMARK(BM_FileCallsCashBook) ONCE;

} // namespace
