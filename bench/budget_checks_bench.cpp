// The settlement checks against the accounts on a large year: 200,000
// voucher lines (bench/generator.h) spread over 500 units, a fifth of them on
// items 43 and 44, some reducing.
//  - TinhThuChiMuc4344 for one unit and one quarter, beside one bare
//    aggregate of the same four sums over the same join. Goal: at most 2
//    times the bare aggregate.
// Alternating after a warm-up of each, the ratio the median of the pairs';
// run with --benchmark_filter=BudgetChecks.
#include "budget/budgetprefill.h"
#include "core/globals.h"
#include "core/runcontext.h"
#include "baseline.h"
#include "benchyear.h"
#include "platform/db/recordset.h"
#include "core/writecontext.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kUnits = 500;

// 500 units on the lines (seven lines in a row each); every fifth line a
// transfer on item 43 or 44, one line in eleven a reduction.
bool year()
{
    benchyear::Plan plan;
    plan.key = QStringLiteral("budgetchecks");
    plan.files = benchyear::Finance;
    plan.lines = 200000;
    plan.finish = [](benchyear::Year&) {
        return db::Session::instance().exec(
            QStringLiteral("UPDATE finance.chitietct SET Tenphongbanco = 'Đơn vị ' || (id / 7 % %1), "
                           "mucnscd = CASE WHEN id % 10 = 0 THEN '43' WHEN id % 10 = 5 THEN '44' ELSE mucnscd END, "
                           "IDNSCD = CASE WHEN id % 11 = 0 THEN 1 ELSE 0 END")
                .arg(kUnits));
    };
    return benchyear::use(plan) != nullptr;
}

void BM_BudgetChecksPairedWithBareAggregate(benchmark::State& st)
{
    if (!year()) {
        st.SkipWithError("year");
        return;
    }
    const WriteContext ctx = writeContextOf(G(), &db::Session::instance());
    db::Session& s = db::Session::instance();
    budget::Items4344 m;
    benchbase::runPairs(
        st,
        [&] {
            m = budget::TinhThuChiMuc4344(ctx, QStringLiteral("Đơn vị 250"), QStringLiteral("20150401"),
                                          QStringLiteral("20150630"));
            benchmark::DoNotOptimize(m.item43 + m.item44);
            return true;
        },
        [&] {
            const db::Recordset r = db::Recordset::snapshot(
                s,
                QStringLiteral("SELECT sum(CASE WHEN l.mucnscd = '43' AND l.IDNSCD <> 1 THEN l.sotienvnd END), "
                               "sum(CASE WHEN l.mucnscd = '43' AND l.IDNSCD = 1 THEN l.sotienvnd END), "
                               "sum(CASE WHEN l.mucnscd = '44' AND l.IDNSCD <> 1 THEN l.sotienvnd END), "
                               "sum(CASE WHEN l.mucnscd = '44' AND l.IDNSCD = 1 THEN l.sotienvnd END) "
                               "FROM finance.chitietct AS l JOIN finance.chungtu AS c ON c.id = l.idct "
                               "WHERE (l.Tenphongbanno = ?1 OR l.Tenphongbanco = ?1) AND c.ngayctchuan BETWEEN ?2 AND ?3"),
                {QStringLiteral("Đơn vị 250"), QStringLiteral("20150401"), QStringLiteral("20150630")});
            return r.recordCount() > 0;
        },
        {.pairs = 21});
    // The sums found (shown thousands), so that a run on an empty join shows.
    st.counters["muc43"] = m.item43 / 1000;
    st.counters["muc44"] = m.item44 / 1000;
}
BENCHMARK(BM_BudgetChecksPairedWithBareAggregate)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
