// What start-up reads of a large year before the main window is ready: the
// data file check (in full, for a file untouched since its last good check,
// and for a file the program wrote and left since: the first start after a
// day's vouchers) and the shared lists' queries of the names used in the
// lines, each beside the bare engine's scan of the same lines.
#include "baseline.h"
#include "benchyear.h"

#include "startup/datafiles.h"
#include "startup/referencelists.h"

#include <benchmark/benchmark.h>

namespace {

// A year of `lines` lines in the data folder, closed and last written an hour
// ago, as a file is found at a morning's start; `attached` for the benches
// that read it through the session.
benchyear::Year* startYear(int lines, bool attached = false)
{
    benchyear::Plan plan;
    plan.key = QStringLiteral("startup/%1").arg(lines);
    plan.files = benchyear::Finance | benchyear::Reference;
    plan.subfolder = QStringLiteral("data");
    plan.lines = lines;
    plan.analyze.clear();
    plan.attached = false;
    plan.writtenAnHourAgo = true;
    benchyear::Year* y = benchyear::use(plan);
    if (y && attached) {
        plan.attached = true;
        y = benchyear::use(plan);
    }
    return y;
}

// The floor: one bare pass over the lines.
const QString kBareScan =
    QStringLiteral("SELECT count(*), max(Tendoituongno), max(Tenphongbanno) FROM finance.chitietct");

// The data file check beside the bare pass over the lines (through a session
// of its own, as the check opens the file on its own): in full; of a file
// untouched since its last good check; of a file the program wrote since and
// left as the exit work leaves it (untimed before each check: a voucher line
// written on a connection of the program's, then the file closed and
// recorded), as the first start after a day's vouchers finds it.
enum class Since { Forgotten, Untouched, DaysVouchers };
void checkFile(benchmark::State& st, Since since)
{
    benchyear::Year* y = startYear(int(st.range(0)));
    if (!y) {
        st.SkipWithError("data");
        return;
    }
    G().gThuMucDataLocal = y->folder;
    const QString finance = y->path(benchyear::Finance);
    datafiles::forgetGoodCheck(finance);
    db::Session bare;
    if (!bare.attach(db::schema::Finance, finance)) {
        st.SkipWithError("data");
        return;
    }
    int voucher = 0;
    benchbase::PairOptions o;
    o.pairs = 21;
    if (since == Since::Forgotten)
        o.beforeProgram = [finance] {
            datafiles::forgetGoodCheck(finance);
            return true;
        };
    if (since == Since::DaysVouchers)
        o.beforeProgram = [&] {
            db::Session day;
            if (!day.attach(db::schema::Finance, finance))
                return false;
            const bool written = day.exec(QStringLiteral("INSERT INTO finance.chitietct (idct, diengiai) VALUES (?, ?)"),
                                          {-(++voucher), QStringLiteral("Thu quỹ trong ngày")});
            day.detachAll();
            datafiles::rememberLeftGood(finance);
            return written;
        };
    benchbase::runPairs(
        st, [&] { return KiemtraMDB(finance, QStringLiteral("TC"), QStringLiteral("bench")); },
        [&] { return benchbase::bareStep(bare, kBareScan) > 0; }, o);
    st.counters["lines"] = double(st.range(0));
}

void BM_FileCheckFullPairedWithBareScan(benchmark::State& st) { checkFile(st, Since::Forgotten); }
void BM_FileCheckUntouchedPairedWithBareScan(benchmark::State& st) { checkFile(st, Since::Untouched); }
void BM_FileCheckAfterADaysVouchersPairedWithBareScan(benchmark::State& st) { checkFile(st, Since::DaysVouchers); }

// The used-name queries the shared lists run at every start, beside the bare
// pass over the lines.
void BM_UsedNameQueriesPairedWithBareScan(benchmark::State& st)
{
    if (!startYear(int(st.range(0)), true)) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    QStringList sqls;
    for (const char* n : {"qrdoituongchuacotrongchitietct", "qrtendoituongdadungtrongchitietct",
                          "qrphongbanchuadungtrongchitietct", "qrtenphongbandadungtrongchitietct"})
        sqls << referencelists::querySql(QLatin1String(n));
    benchbase::runPairs(
        st,
        [&] {
            for (const QString& sql : sqls) {
                const db::Recordset rs = s.query(sql);
                if (!rs.ok())
                    return false;
                benchmark::DoNotOptimize(rs.recordCount());
            }
            return true;
        },
        [&] { return benchbase::bareStep(s, kBareScan) > 0; });
    st.counters["lines"] = double(st.range(0));
}

#define START_SIZES ->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1)
// The full check (a file changed elsewhere) also on the largest year.
BENCHMARK(BM_FileCheckFullPairedWithBareScan) START_SIZES->Arg(1000000);
BENCHMARK(BM_FileCheckUntouchedPairedWithBareScan) START_SIZES;
BENCHMARK(BM_FileCheckAfterADaysVouchersPairedWithBareScan) START_SIZES;
BENCHMARK(BM_UsedNameQueriesPairedWithBareScan) START_SIZES;

} // namespace
