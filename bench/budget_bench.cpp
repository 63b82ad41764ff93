// The consolidation of a year's settlements: a B08- "Cả năm" of 300 units'
// B07- reports of 60 lines each (the inputs chosen, the lines copied and
// re-coded, the counting rows, the computation and its display texts), beside
// the consolidated lines in one plain pass (the settlement figures added up
// by item and sub-item, the counted items re-coded by unit kind).
// Goals: the whole consolidation within 2 s, and within 3x its twin.
// Measured (Release, 8-core machine, 21 pairs): load 1, 46-47 ms against
// 21-22 ms for the twin, 2.17x-2.20x (2.60x when the input lines were summed
// with every report's marks in the sort's records); load 5-7, 2.16x-2.23x.
// The input lines are read once, added up per line and per what the copies
// tell reports apart by; the choice, the transaction and the computation of
// the lines are the rest.
#include "budget/budgetfill.h"
#include "core/globals.h"
#include "core/runcontext.h"
#include "budget/budgetprefill.h"
#include "budget/budgetregister.h"
#include "budget/budgettemplates.h"
#include "budget/consolidate.h"
#include "baseline.h"
#include "benchyear.h"
#include "platform/db/recordset.h"
#include "core/accountsummary.h"
#include "core/writecontext.h"

#include <benchmark/benchmark.h>
#include <functional>

namespace {

const QString kB07 = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
const QString kB08 = QStringLiteral("B08-Báo cáo tổng hợp quyết toán thu, chi tài chính công đoàn");
const QString kOwn = QStringLiteral("Liên đoàn Lao động quận Ba Đình");

WriteContext budgetContext()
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

// The budget files of 2015, the chart of 60 lines and what `fill` adds.
bool budgetYear(const QString& key, const std::function<bool(db::Session&)>& fill)
{
    benchyear::Plan plan;
    plan.key = key;
    plan.files = benchyear::Finance | benchyear::Reference | benchyear::Work;
    plan.finish = [fill](benchyear::Year&) {
        db::Session& s = db::Session::instance();
        db::WriteTransaction tx(s, {db::schema::Finance, db::schema::Reference, db::schema::Work});
        return s.exec(QStringLiteral("DELETE FROM reference.MLNSCD")) && chart60(s) && fill(s) && tx.commit();
    };
    return benchyear::use(plan) != nullptr;
}

// The chart of 60 lines; 300 units
// of two kinds, each with one B07- of the year on every line.
bool year300()
{
    return budgetYear(QStringLiteral("budget/300"), [](db::Session& s) {
        return s.exec(QStringLiteral(
                          "WITH RECURSIVE u(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM u WHERE i < 300)"
                          " INSERT INTO finance.baocaoNSCD (id, loaibaocao, kybaocao, Tendonvi, Loaidonvi, IDphongban)"
                          " SELECT i, ?, 'Cả năm', 'Công đoàn cơ sở ' || i,"
                          " CASE i % 2 WHEN 0 THEN 'Cơ sở HCSN TW' ELSE 'Doanh nghiệp khác' END, 0 FROM u"),
                      {kB07}) &&
               s.exec(QStringLiteral("INSERT INTO finance.chitieuNSCD (IDdonvi, tendonvi, masomuc, masotieumuc, ploaibc,"
                                     " soquyettoan, sodutoan, soluyke)"
                                     " SELECT h.id, h.Tendonvi, m.muc, m.tieumuc, '1', (h.id * 7919 + m.THquyettoan * 104729)"
                                     " % 900000 * 1000, 1000000, 2000000 FROM finance.baocaoNSCD h, reference.MLNSCD m"));
    });
}

budget::ConsolidationInput input()
{
    budget::ConsolidationInput in;
    in.title = kB08;
    in.period = QStringLiteral("Cả năm");
    in.headerUnit = kOwn;
    in.ownName = kOwn;
    in.mode = WindowMode::New;
    return in;
}

// The consolidation beside the input lines added up by item and sub-item,
// nothing written; the report's empty lines loaded before each, untimed.
void BM_ConsolidateB08Of300UnitsPairedWithGroupBy(benchmark::State& st)
{
    if (!year300()) {
        st.SkipWithError("data");
        return;
    }
    const WriteContext ctx = budgetContext();
    db::Session& s = db::Session::instance();
    budget::LineLoad load;
    load.title = kB08;
    load.mode = WindowMode::New;
    load.book = budget::Book::Summary;
    benchbase::PairOptions o;
    o.beforeProgram = [&] { return budget::NapDongBaoCao(ctx, load).ok; };
    benchbase::runPairs(
        st,
        [&] {
            const budget::InputChoice c = budget::chooseInputReports(ctx, input());
            return c.message.isEmpty() && budget::consolidatePortrait(ctx, input(), c).ok;
        },
        [&] {
            // The consolidated lines in one pass: the settlement figures of
            // the input lines added up by item and sub-item, the sub-items
            // of the counted items re-coded by the sending unit's kind (told
            // once per report).
            return benchbase::bareRead(
                s, QStringLiteral("WITH h AS (SELECT id, CASE WHEN loaidonvi LIKE 'C_ s_ HCSN%' THEN '01'"
                                  " WHEN loaidonvi LIKE 'Doanh nghi_p%' THEN '02' WHEN loaidonvi LIKE 'Nghi_p _o_n%'"
                                  " THEN '03' END AS k FROM finance.baocaoNSCD WHERE loaibaocao LIKE 'B07-%')"
                                  " SELECT l.masomuc, CASE WHEN l.masomuc IN ('01', '05', '11', '22', '23') AND h.k"
                                  " IS NOT NULL THEN h.k ELSE l.masotieumuc END, sum(l.soquyettoan), sum(l.sodutoan),"
                                  " sum(l.soluyke), sum(l.souocTHnamtruoc) FROM finance.chitieuNSCD l JOIN h ON"
                                  " l.IDdonvi = h.id GROUP BY 1, 2"));
        },
        o);
    st.counters["lines"] = double(s.scalar(QStringLiteral("SELECT count(*) FROM work.chitieuNSCDtemp")).toInt());
}

// ---- The S84 book of a city federation ----
// 300 units of the unit list, 30 of them district federations with a B08-
// (grassroots, own and public-service figures on every line), the rest
// grassroots unions with a B07-, all of the year and on the same 60 lines as
// above: "&T.hợp BC" of an S84- "Cả năm" (the inputs chosen, a row per unit
// and its level rows, the columns, the regrouping by the unit list, the
// formula columns and display texts), beside one bare GROUP BY of the same
// input lines by unit, item and sub-item.
// Goal: the whole book within 2 s, and within 1.5x the bare GROUP BY.
// Measured (RelWithDebInfo, shared 8-core machine, load 13-16): 0.20 s against
// 0.034 s for the bare GROUP BY, 5.7x, when the rows were written, read back,
// merged and written again, each row's insert and display texts compiled
// anew and the formula columns taken in seven passes; 0.073-0.083 s against
// 0.034-0.038 s, 2.1-2.4x, with the rows merged before the one write, the
// statements prepared once, the formula columns in one pass and the lines
// read for the six columns the book takes, each report taking its lines in
// one walk. The line read (the twin's own work), the rows' rules and the
// display texts of every row are most of the rest.
// Then (16 December 2026, RelWithDebInfo, load 10-12, 21 pairs a run):
//   before                                   69.5 ms against 33.2 ms, 2.11x
//   a line's amounts in the line, not a hash;
//   its cells read in one walk; the unit kind
//   told once a report                       56.4 ms against 32.8 ms, 1.72x
//   a whole figure's text from its digits;
//   the texts' rows read in one walk        49.3-50.1 ms against 32.8-33.2 ms, 1.49-1.52x
// What is left beside the twin's own read (a third of the book): the
// display texts' update of every row (a tenth), the rows' rules, their
// insert, the formula columns and the row numbers.

const QString kS84 = QStringLiteral("S84-Sổ tổng hợp quyết toán thu, chi tài chính công đoàn");

bool yearS84()
{
    return budgetYear(QStringLiteral("budget/S84"), [](db::Session& s) {
        return s.exec(QStringLiteral(
                   "WITH RECURSIVE u(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM u WHERE i < 300)"
                   " INSERT INTO reference.phongban (tenphongban, maphongban, loaidonvi, khoidonvi, matt)"
                   " SELECT CASE WHEN i % 10 = 0 THEN 'Liên đoàn Lao động quận ' ELSE 'Công đoàn cơ sở ' END || i,"
                   " 'DV' || i, CASE WHEN i % 10 = 0 THEN 'Cơ quan LĐLĐ quận, huyện' WHEN i % 2 = 0 THEN 'Cơ sở HCSN TW'"
                   " ELSE 'Doanh nghiệp khác' END, 'Khối ' || (i % 7), printf('%03d', 301 - i) FROM u")) &&
               s.exec(QStringLiteral("INSERT INTO finance.baocaoNSCD (id, loaibaocao, kybaocao, Tendonvi, madonvi,"
                                     " Loaidonvi, Khoidonvi, IDphongban, Tendonvicap2)"
                                     " SELECT rowid, CASE WHEN rowid % 10 = 0 THEN ? ELSE ? END, 'Cả năm', tenphongban,"
                                     " maphongban, loaidonvi, khoidonvi, 0, 'Hà Nội' FROM reference.phongban"),
                      {kB08, kB07}) &&
               s.exec(QStringLiteral("INSERT INTO finance.chitieuNSCD (IDdonvi, tendonvi, masomuc, masotieumuc, ploaibc,"
                                     " soquyettoan, soquyettoancoso, soquyettoancqqh, soduyetdutoan)"
                                     " SELECT id, Tendonvi, muc, tieumuc, '1', v * 3, v * 2, v, v / 2 FROM"
                                     " (SELECT h.id AS id, h.Tendonvi AS Tendonvi, m.muc AS muc, m.tieumuc AS tieumuc,"
                                     " (h.id * 7919 + m.THquyettoan * 104729) % 900000 * 1000 AS v"
                                     " FROM finance.baocaoNSCD h, reference.MLNSCD m)"));
    });
}

// The book beside the same input lines added up by unit, item and sub-item,
// nothing written.
void BM_S84BookOf300UnitsWith30AgenciesPairedWithGroupBy(benchmark::State& st)
{
    if (!yearS84()) {
        st.SkipWithError("data");
        return;
    }
    const WriteContext ctx = budgetContext();
    db::Session& s = db::Session::instance();
    budget::ConsolidationInput in = input();
    in.title = kS84;
    int rows = 0;
    benchbase::runPairs(
        st,
        [&] {
            const budget::InputChoice c = budget::chooseInputReports(ctx, in);
            const budget::ConsolidationResult r = c.message.isEmpty() ? budget::consolidateLandscape(ctx, in, c)
                                                                      : budget::ConsolidationResult{};
            if (!c.message.isEmpty() || !r.ok)
                qWarning("%s", qPrintable(c.message.isEmpty() ? r.message : c.message));
            rows = r.rows;
            return c.message.isEmpty() && r.ok;
        },
        [&] {
            return benchbase::bareRead(s, QStringLiteral("SELECT l.IDdonvi, l.masomuc, l.masotieumuc, sum(l.soquyettoan),"
                                                         " sum(l.soquyettoancoso), sum(l.soquyettoancqqh),"
                                                         " sum(l.soduyetdutoan) FROM finance.chitieuNSCD l JOIN"
                                                         " finance.baocaoNSCD h ON l.IDdonvi = h.id GROUP BY l.IDdonvi,"
                                                         " l.masomuc, l.masotieumuc"));
        });
    st.counters["rows"] = rows;
}

} // namespace

BENCHMARK(BM_ConsolidateB08Of300UnitsPairedWithGroupBy)->Unit(benchmark::kMillisecond)->Iterations(1);

// The own unit's B07- "Cả năm" filled from the accounts ("&Dữ liệu KT": the
// account summary of the year, the report's lines from it, the earlier-data
// fill as the window passes it, the computation and display texts) on a
// bench/generator.h year of 200,000 voucher lines, beside the account summary
// alone with the same arguments, taken in turn. Goal: the fill within 1.5
// times the summary. Run with --benchmark_filter=B07Fill.
namespace {

const QString kB07Fill = QStringLiteral("B07-Báo cáo quyết toán thu, chi tài chính công đoàn");
const QString kFillKind = QStringLiteral("Cơ sở HCSN");

// The year's files with 200,000 lines and a settlement chart of 60 lines
// (the group lines and items 22 to 49 with a total and one sub-item).
bool fillYear()
{
    benchyear::Plan plan;
    plan.key = QStringLiteral("budget/fill");
    plan.files = benchyear::Finance | benchyear::Reference | benchyear::Work;
    plan.lines = 200000;
    plan.finish = [](benchyear::Year&) {
        db::Session& s = db::Session::instance();
        return s.exec(QStringLiteral("DELETE FROM reference.MLNSCD")) &&
               s.exec(QStringLiteral(
                   "WITH RECURSIVE m(i) AS (SELECT 22 UNION ALL SELECT i + 1 FROM m WHERE i < 49),"
                   " t(sub) AS (SELECT '00' UNION ALL SELECT '01'),"
                   " c(muc, tieumuc) AS (SELECT 'I', 'A' UNION ALL SELECT 'I', 'B' UNION ALL SELECT 'II', 'A'"
                   " UNION ALL SELECT 'II', 'B' UNION ALL SELECT printf('%02d', i), sub FROM m, t)"
                   " INSERT INTO reference.MLNSCD (muc, tieumuc, chitieu, ploaibc, quyettoan)"
                   " SELECT muc, tieumuc, 'Chỉ tiêu ' || muc || '.' || tieumuc, '1', row_number() OVER (ORDER BY muc,"
                   " tieumuc) FROM c"));
    };
    return benchyear::use(plan) != nullptr;
}

budget::FillInput b07Input()
{
    budget::FillInput in;
    in.title = kB07Fill;
    in.period = QStringLiteral("Cả năm");
    in.headerKind = kFillKind;
    in.ownKind = kFillKind;
    in.unitName = QStringLiteral("Công đoàn Điện lực");
    in.book = budget::Book::Entered;
    in.mode = WindowMode::New;
    return in;
}

// The kind's empty lines, as "&Nhập mới" loads them.
bool loadB07(const WriteContext& ctx)
{
    budget::LineLoad load;
    load.title = kB07Fill;
    load.mode = WindowMode::New;
    load.book = budget::Book::Entered;
    return budget::NapDongBaoCao(ctx, load).ok;
}

// The fill as the window runs it, the earlier-data fill inside.
bool fillB07(const WriteContext& ctx)
{
    const budget::FillInput in = b07Input();
    budget::PrefillInput earlier;
    earlier.tasks = budget::PrefillTask::Estimate | budget::PrefillTask::Accumulated |
        budget::PrefillTasks(budget::PrefillTask::Balance);
    earlier.title = in.title;
    earlier.period = in.period;
    earlier.unitName = in.unitName;
    earlier.storedName = in.unitName;
    earlier.headerKind = in.headerKind;
    earlier.mode = in.mode;
    earlier.ownName = in.unitName;
    earlier.ownKind = in.ownKind;
    const budget::PreviousReportSource source(ctx, in.period);
    return budget::LaySoLieuKeToan(ctx, in, [&] { return budget::TrichSoLieuKyTruoc(ctx, earlier, source).ok; }).ok;
}

// The account summary with the fill's arguments.
bool summaryB07()
{
    return LapTongHopTaiKhoan(writeContextOf(G(), &db::Session::instance()), QStringLiteral("20150101"), QStringLiteral("20151231"), QString(), QString(), QString(),
                              QString(), QString(), QString(), QStringLiteral(" and mucNSCD>='22' and mucNSCD<='49' "),
                              QStringLiteral("IDNSCD, mucNSCD, tieumucNSCD, chitieuNSCD"), false);
}

// The fill beside the account summary alone with the same arguments.
void BM_B07FillPairedWithTheSummary(benchmark::State& st)
{
    if (!fillYear()) {
        st.SkipWithError("data");
        return;
    }
    const WriteContext ctx = budgetContext();
    if (!loadB07(ctx)) {
        st.SkipWithError("lines");
        return;
    }
    benchbase::runPairs(st, [&] { return fillB07(ctx); }, summaryB07);
    st.counters["lines"] =
        double(db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM work.chitieuNSCDtemp")).toInt());
}

} // namespace

BENCHMARK(BM_B07FillPairedWithTheSummary)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_S84BookOf300UnitsWith30AgenciesPairedWithGroupBy)->Unit(benchmark::kMillisecond)->Iterations(1);
