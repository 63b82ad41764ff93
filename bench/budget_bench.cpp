// The consolidation of a year's settlements: a B08- "Cả năm" of 300 units'
// B07- reports of 60 lines each (the inputs chosen, the lines copied and
// re-coded, the counting rows, the computation and its display texts), beside
// one bare GROUP BY of the same input lines by item and sub-item.
// Goal: the whole consolidation within 2 s.
// Measured (RelWithDebInfo, shared 8-core machine under load): 0.23 s
// against 0.013 s for the bare GROUP BY, some 17x: the copies, re-codings,
// sums and display texts over the copied lines are the rest.
#include "budget/budgetfill.h"
#include "budget/budgetprefill.h"
#include "budget/budgetregister.h"
#include "budget/budgettemplates.h"
#include "budget/consolidate.h"
#include "budgetyear.h"
#include "generator.h"
#include "platform/db/recordset.h"
#include "schema/schema.h"
#include "core/accountsummary.h"
#include "core/writecontext.h"

#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

const QString kB07 = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
const QString kB08 = QStringLiteral("B08-Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn");
const QString kOwn = QStringLiteral("Liên đoàn Lao động quận Ba Đình");

struct Year {
    QTemporaryDir dir;
    bool ok = false;
};

WriteContext context()
{
    WriteContext c;
    c.session = &db::Session::instance();
    c.finance = db::Database(c.session, db::schema::Finance);
    c.reference = db::Database(c.session, db::schema::Reference);
    c.work = db::Database(c.session, db::schema::Work);
    c.year = QStringLiteral("2015");
    c.lockDate = QStringLiteral(" ");
    c.rights = QStringLiteral("Ks-Ts-Ns");
    return c;
}

// The chart: 60 lines (items 01, 05, 11, 17 and items 22 to 49 with a total
// and one sub-item), all in the consolidated settlement's layout.
bool chart60(db::Session& s)
{
    return s.exec(QStringLiteral(
                "WITH RECURSIVE m(i) AS (SELECT 22 UNION ALL SELECT i + 1 FROM m WHERE i < 49),"
                " t(sub) AS (SELECT '00' UNION ALL SELECT '01'),"
                " c(muc, tieumuc) AS (SELECT '01', '00' UNION ALL SELECT '05', '00' UNION ALL SELECT '11', '00'"
                " UNION ALL SELECT '17', '00' UNION ALL SELECT printf('%02d', i), sub FROM m, t)"
                " INSERT INTO reference.MLNSCD (muc, tieumuc, chitieu, ploaibc, THquyettoan)"
                " SELECT muc, tieumuc, 'Chỉ tiêu ' || muc || '.' || tieumuc, '1', row_number() OVER (ORDER BY muc, tieumuc)"
                " FROM c"));
}

// The chart of 60 lines; 300 units
// of two kinds, each with one B07- of the year on every line.
Year* year300()
{
    static std::unique_ptr<Year> y;
    db::Session& s = db::Session::instance();
    const auto path = [](const char* f) { return y->dir.filePath(QLatin1String(f)); };
    if (!y) {
        y = std::make_unique<Year>();
        y->ok = schemadef::createFile(schemadef::FileKind::Finance, path("TCCD2015.MDB")) &&
                schemadef::createFile(schemadef::FileKind::Reference, path("HT2015.MDB")) &&
                schemadef::createFile(schemadef::FileKind::Work, path("HT.MDB"));
    }
    if (s.pathOf(db::schema::Finance) == path("TCCD2015.MDB"))
        return y->ok ? y.get() : nullptr;
    s.detachAll();
    y->ok = y->ok && s.attach(db::schema::Finance, path("TCCD2015.MDB")) &&
            s.attach(db::schema::Reference, path("HT2015.MDB")) && s.attach(db::schema::Work, path("HT.MDB"));
    if (!y->ok || s.scalar(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")).toInt() > 0)
        return y->ok ? y.get() : nullptr;
    db::Transaction tx(s);
    y->ok = s.exec(QStringLiteral("DELETE FROM reference.MLNSCD")) &&
            chart60(s) &&
            s.exec(QStringLiteral(
                       "WITH RECURSIVE u(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM u WHERE i < 300)"
                       " INSERT INTO finance.baocaoNSCD (id, loaibaocao, kybaocao, Tendonvi, Loaidonvi, IDphongban)"
                       " SELECT i, ?, 'Cả năm', 'Công đoàn cơ sở ' || i,"
                       " CASE i % 2 WHEN 0 THEN 'Cơ sở HCSN TW' ELSE 'Doanh nghiệp khác' END, 0 FROM u"),
                   {kB07}) &&
            s.exec(QStringLiteral("INSERT INTO finance.chitieuNSCD (IDdonvi, tendonvi, masomuc, masotieumuc, ploaibc,"
                                  " soquyettoan, sodutoan, soluyke)"
                                  " SELECT h.id, h.Tendonvi, m.muc, m.tieumuc, '1', (h.id * 7919 + m.THquyettoan * 104729)"
                                  " % 900000 * 1000, 1000000, 2000000 FROM finance.baocaoNSCD h, reference.MLNSCD m"));
    y->ok = y->ok && tx.commit();
    s.exec(QStringLiteral("ANALYZE finance"));
    return y->ok ? y.get() : nullptr;
}

budget::ConsolidationInput input()
{
    budget::ConsolidationInput in;
    in.title = kB08;
    in.period = QStringLiteral("Cả năm");
    in.headerUnit = kOwn;
    in.ownName = kOwn;
    in.mode = QStringLiteral("nap");
    return in;
}

void BM_ConsolidateB08Of300Units(benchmark::State& st)
{
    if (!year300()) {
        st.SkipWithError("data");
        return;
    }
    const WriteContext ctx = context();
    budget::LineLoad load;
    load.title = kB08;
    load.mode = QStringLiteral("nap");
    load.book = QStringLiteral("TonghopbaocaoNSCD");
    for (auto _ : st) {
        st.PauseTiming();
        const bool loaded = budget::NapDongBaoCao(ctx, load).ok;
        st.ResumeTiming();
        const budget::InputChoice c = budget::ChonBaoCaoDauVao(ctx, input());
        if (!loaded || !c.message.isEmpty() || !budget::TongHopBaoCaoDoc(ctx, input(), c).ok) {
            st.SkipWithError("consolidation");
            return;
        }
    }
    st.counters["lines"] = double(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM work.chitieuNSCDtemp")).toInt());
}

// The input lines added up by item and sub-item, nothing written.
void BM_BareGroupByOfTheInputLines(benchmark::State& st)
{
    if (!year300()) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    for (auto _ : st) {
        const db::Recordset rs = s.query(QStringLiteral(
            "SELECT l.masomuc, l.masotieumuc, sum(l.soquyettoan), sum(l.sodutoan), sum(l.soluyke) FROM finance.chitieuNSCD l"
            " JOIN finance.baocaoNSCD h ON l.IDdonvi = h.id WHERE h.loaibaocao LIKE 'B07-%' GROUP BY l.masomuc, l.masotieumuc"));
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

// ---- The S84 book of a city federation ----
// 300 units of the unit list, 30 of them district federations with a B08-
// (grassroots, own and public-service figures on every line), the rest
// grassroots unions with a B07-, all of the year and on the same 60 lines as
// above: "&T.hợp BC" of an S84- "Cả năm" (the inputs chosen, a row per unit
// and its level rows, the columns, the regrouping by the unit list, the
// formula columns and display texts), beside one bare GROUP BY of the same
// input lines by unit, item and sub-item.
// Goal: the whole book within 2 s.
// Measured (RelWithDebInfo, shared 8-core machine): 0.21 s against 0.03 s for
// the bare GROUP BY, some 7x (0.87 s against 0.05 s under heavy load): the
// rows per unit and level, the regrouping and the formula columns are the rest.

const QString kS84 = QStringLiteral("S84-Sổ tổng hợp quyết toán thu, chi tài chính công đoàn");

Year* yearS84()
{
    static std::unique_ptr<Year> y;
    db::Session& s = db::Session::instance();
    if (!y) {
        y = std::make_unique<Year>();
        y->ok = benchbudget::createYear(y->dir.path());
    }
    if (benchbudget::attachedYear(y->dir.path()))
        return y->ok ? y.get() : nullptr;
    y->ok = y->ok && benchbudget::attachYear(y->dir.path());
    if (!y->ok || s.scalar(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD")).toInt() > 0)
        return y->ok ? y.get() : nullptr;
    db::Transaction tx(s);
    y->ok = s.exec(QStringLiteral("DELETE FROM reference.MLNSCD")) &&
            chart60(s) &&
            s.exec(QStringLiteral(
                "WITH RECURSIVE u(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM u WHERE i < 300)"
                " INSERT INTO reference.phongban (tenphongban, maphongban, loaidonvi, khoidonvi, matt)"
                " SELECT CASE WHEN i % 10 = 0 THEN 'Liên đoàn Lao động quận ' ELSE 'Công đoàn cơ sở ' END || i,"
                " 'DV' || i, CASE WHEN i % 10 = 0 THEN 'Cơ quan LĐLĐ quận, huyện' WHEN i % 2 = 0 THEN 'Cơ sở HCSN TW'"
                " ELSE 'Doanh nghiệp khác' END, 'Khối ' || (i % 7), printf('%03d', 301 - i) FROM u")) &&
            s.exec(QStringLiteral("INSERT INTO finance.baocaoNSCD (id, loaibaocao, kybaocao, Tendonvi, madonvi, Loaidonvi,"
                                  " Khoidonvi, IDphongban, Tendonvicap2)"
                                  " SELECT rowid, CASE WHEN rowid % 10 = 0 THEN ? ELSE ? END, 'Cả năm', tenphongban,"
                                  " maphongban, loaidonvi, khoidonvi, 0, 'Hà Nội' FROM reference.phongban"),
                   {kB08, kB07}) &&
            s.exec(QStringLiteral("INSERT INTO finance.chitieuNSCD (IDdonvi, tendonvi, masomuc, masotieumuc, ploaibc,"
                                  " soquyettoan, soquyettoancoso, soquyettoancqqh, soduyetdutoan)"
                                  " SELECT id, Tendonvi, muc, tieumuc, '1', v * 3, v * 2, v, v / 2 FROM"
                                  " (SELECT h.id AS id, h.Tendonvi AS Tendonvi, m.muc AS muc, m.tieumuc AS tieumuc,"
                                  " (h.id * 7919 + m.THquyettoan * 104729) % 900000 * 1000 AS v"
                                  " FROM finance.baocaoNSCD h, reference.MLNSCD m)"));
    y->ok = y->ok && tx.commit();
    s.exec(QStringLiteral("ANALYZE finance"));
    return y->ok ? y.get() : nullptr;
}

void BM_S84BookOf300UnitsWith30Agencies(benchmark::State& st)
{
    if (!yearS84()) {
        st.SkipWithError("data");
        return;
    }
    const WriteContext ctx = context();
    budget::ConsolidationInput in = input();
    in.title = kS84;
    int rows = 0;
    for (auto _ : st) {
        const budget::InputChoice c = budget::ChonBaoCaoDauVao(ctx, in);
        const budget::ConsolidationResult r = c.message.isEmpty() ? budget::TongHopBaoCaoNgang(ctx, in, c)
                                                                  : budget::ConsolidationResult{};
        if (!c.message.isEmpty() || !r.ok) {
            st.SkipWithError(qPrintable(c.message.isEmpty() ? r.message : c.message));
            return;
        }
        rows = r.rows;
    }
    st.counters["rows"] = rows;
}

// The same input lines added up by unit, item and sub-item, nothing written.
void BM_BareGroupByOfTheS84InputLines(benchmark::State& st)
{
    if (!yearS84()) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    for (auto _ : st) {
        const db::Recordset rs = s.query(QStringLiteral(
            "SELECT l.IDdonvi, l.masomuc, l.masotieumuc, sum(l.soquyettoan), sum(l.soquyettoancoso),"
            " sum(l.soquyettoancqqh), sum(l.soduyetdutoan) FROM finance.chitieuNSCD l JOIN finance.baocaoNSCD h"
            " ON l.IDdonvi = h.id GROUP BY l.IDdonvi, l.masomuc, l.masotieumuc"));
        benchmark::DoNotOptimize(rs.recordCount());
    }
}

} // namespace

BENCHMARK(BM_ConsolidateB08Of300Units)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGroupByOfTheInputLines)->Unit(benchmark::kMillisecond);

// The own unit's B07- "Cả năm" filled from the accounts ("&Dữ liệu KT": the
// account summary of the year, the report's lines from it, the earlier-data
// fill as the window passes it, the computation and display texts) on a
// bench/generator.h year of 200,000 voucher lines, beside the account summary
// alone with the same arguments. Goal: the fill within 1.5 times the summary.
// Run with --benchmark_filter=B07Fill: the two apart, then the pair taken in
// turn with the median ratio (the figure to read on a loaded machine).
namespace {

const QString kB07Fill = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
const QString kFillKind = QStringLiteral("Cơ sở HCSN");

struct FillYear {
    QTemporaryDir dir;
    bool ok = false;
};

// The year's files with 200,000 lines and a settlement chart of 60 lines
// (the group lines and items 22 to 49 with a total and one sub-item).
FillYear* fillYear()
{
    static std::unique_ptr<FillYear> y;
    if (y) {
        if (!benchbudget::attachedYear(y->dir.path()))
            y->ok = y->ok && benchbudget::attachYear(y->dir.path());
        return y->ok ? y.get() : nullptr;
    }
    y = std::make_unique<FillYear>();
    db::Session& s = db::Session::instance();
    y->ok = benchbudget::createYear(y->dir.path()) && benchbudget::attachYear(y->dir.path());
    gendata::Options o;
    o.lines = 200000;
    y->ok = y->ok && gendata::fillYear(s, db::schema::Finance, o);
    y->ok = y->ok && s.exec(QStringLiteral("DELETE FROM reference.MLNSCD")) &&
            s.exec(QStringLiteral(
                "WITH RECURSIVE m(i) AS (SELECT 22 UNION ALL SELECT i + 1 FROM m WHERE i < 49),"
                " t(sub) AS (SELECT '00' UNION ALL SELECT '01'),"
                " c(muc, tieumuc) AS (SELECT 'I', 'A' UNION ALL SELECT 'I', 'B' UNION ALL SELECT 'II', 'A'"
                " UNION ALL SELECT 'II', 'B' UNION ALL SELECT printf('%02d', i), sub FROM m, t)"
                " INSERT INTO reference.MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan)"
                " SELECT muc, tieumuc, 'Chỉ tiêu ' || muc || '.' || tieumuc, '1', row_number() OVER (ORDER BY muc, tieumuc)"
                " FROM c"));
    s.exec(QStringLiteral("ANALYZE finance"));
    return y->ok ? y.get() : nullptr;
}

budget::FillInput b07Input()
{
    budget::FillInput in;
    in.title = kB07Fill;
    in.period = QStringLiteral("Cả năm");
    in.headerKind = kFillKind;
    in.ownKind = kFillKind;
    in.unitName = QStringLiteral("Công đoàn Điện lực");
    in.book = budget::kSoNhap;
    in.mode = QStringLiteral("nap");
    return in;
}

// The kind's empty lines, as "&Nhập mới" loads them.
bool loadB07(const WriteContext& ctx)
{
    budget::LineLoad load;
    load.title = kB07Fill;
    load.mode = QStringLiteral("nap");
    load.book = budget::kSoNhap;
    return budget::NapDongBaoCao(ctx, load).ok;
}

// The fill as the window runs it, the earlier-data fill inside.
bool fillB07(const WriteContext& ctx)
{
    const budget::FillInput in = b07Input();
    budget::TrichSoLieuVao earlier;
    earlier.tasks = QStringLiteral("dutoan-luyke-sodu-");
    earlier.title = in.title;
    earlier.period = in.period;
    earlier.unitName = in.unitName;
    earlier.storedName = in.unitName;
    earlier.headerKind = in.headerKind;
    earlier.mode = in.mode;
    earlier.ownName = in.unitName;
    earlier.ownKind = in.ownKind;
    const budget::NguonBaoCaoTruoc source(ctx, in.period);
    return budget::LaySoLieuKeToan(ctx, in, [&] { return budget::TrichSoLieuKyTruoc(ctx, earlier, source).ok; }).ok;
}

// The account summary with the fill's arguments.
bool summaryB07()
{
    return LapTongHopTaiKhoan(QStringLiteral("20150101"), QStringLiteral("20151231"), QString(), QString(), QString(),
                              QString(), QString(), QString(), QStringLiteral(" and mucNSCD>='22' and mucNSCD<='49' "),
                              QStringLiteral("IDNSCD, mucNSCD, tieumucNSCD, chitieuNSCD"), false);
}

void BM_B07FillOfTheYear(benchmark::State& st)
{
    if (!fillYear()) {
        st.SkipWithError("data");
        return;
    }
    const WriteContext ctx = context();
    if (!loadB07(ctx)) {
        st.SkipWithError("lines");
        return;
    }
    for (auto _ : st) {
        if (!fillB07(ctx)) {
            st.SkipWithError("fill");
            return;
        }
    }
    st.counters["lines"] =
        double(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM work.chitieuNSCDtemp")).toInt());
}

// What the fill asks of the account summary, and nothing else.
void BM_B07FillSummaryAlone(benchmark::State& st)
{
    if (!fillYear()) {
        st.SkipWithError("data");
        return;
    }
    for (auto _ : st) {
        if (!summaryB07()) {
            st.SkipWithError("summary");
            return;
        }
    }
}

// The two side by side, alternating, on a machine whose load changes from
// second to second: each pair's ratio, and the medians of the times and of
// the ratios over nine pairs (counters fill_ms, summary_ms, ratio).
void BM_B07FillPairedWithTheSummary(benchmark::State& st)
{
    if (!fillYear()) {
        st.SkipWithError("data");
        return;
    }
    const WriteContext ctx = context();
    if (!loadB07(ctx) || !fillB07(ctx) || !summaryB07()) { // warm both
        st.SkipWithError("fill");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> fills, sums, ratios;
    for (auto _ : st) {
        for (int i = 0; i < 9; ++i) {
            const auto t0 = Clock::now();
            const bool a = fillB07(ctx);
            const auto t1 = Clock::now();
            const bool b = summaryB07();
            const auto t2 = Clock::now();
            if (!a || !b) {
                st.SkipWithError("fill");
                return;
            }
            fills.push_back(ms(t1 - t0));
            sums.push_back(ms(t2 - t1));
            ratios.push_back(fills.back() / sums.back());
        }
    }
    st.counters["fill_ms"] = median(fills);
    st.counters["summary_ms"] = median(sums);
    st.counters["ratio"] = median(ratios);
}

} // namespace

BENCHMARK(BM_B07FillOfTheYear)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_B07FillSummaryAlone)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_B07FillPairedWithTheSummary)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_S84BookOf300UnitsWith30Agencies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGroupByOfTheS84InputLines)->Unit(benchmark::kMillisecond);
