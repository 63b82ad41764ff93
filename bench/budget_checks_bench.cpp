// The settlement checks against the accounts on a large year: 200,000
// voucher lines (bench/generator.h) spread over 500 units, a fifth of them on
// items 43 and 44, some reducing.
//  - TinhThuChiMuc4344 for one unit and one quarter, beside one bare
//    aggregate of the same four sums over the same join. Goal: at most 2
//    times the bare aggregate.
// Both warmed, five runs each: the ratio is the two medians divided; run with
// --benchmark_filter=BudgetChecks.
#include "budget/budgetprefill.h"
#include "generator.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "schema/schema.h"
#include "core/globals.h"
#include "core/writecontext.h"

#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kUnits = 500;

struct Year {
    QTemporaryDir dir;
    bool ok = false;
};

bool attach(Year* y)
{
    db::Session& s = db::Session::instance();
    if (s.pathOf(db::schema::Finance) == y->dir.filePath(QStringLiteral("TCCD2015.MDB")))
        return true;
    s.detachAll();
    const bool ok = s.attach(db::schema::Finance, y->dir.filePath(QStringLiteral("TCCD2015.MDB")));
    G().gDbTaiChinh = db::Database(&s, db::schema::Finance);
    G().gNamLamViec = QStringLiteral("2015");
    return ok;
}

Year* year()
{
    static std::unique_ptr<Year> y;
    if (y)
        return y->ok && attach(y.get()) ? y.get() : nullptr;
    y = std::make_unique<Year>();
    db::Session& s = db::Session::instance();
    y->ok = schemadef::createFile(schemadef::FileKind::Finance, y->dir.filePath(QStringLiteral("TCCD2015.MDB"))) &&
            attach(y.get());
    gendata::Options o;
    o.lines = 200000;
    y->ok = y->ok && gendata::fillYear(s, db::schema::Finance, o);
    // 500 units on the lines (seven lines in a row each); every fifth line a
    // transfer on item 43 or 44, one line in eleven a reduction.
    y->ok = y->ok &&
            s.exec(QStringLiteral("UPDATE finance.chitietct SET Tenphongbanco = 'Đơn vị ' || (id / 7 % %1), "
                                  "mucnscd = CASE WHEN id % 10 = 0 THEN '43' WHEN id % 10 = 5 THEN '44' ELSE mucnscd END, "
                                  "IDNSCD = CASE WHEN id % 11 = 0 THEN 1 ELSE 0 END")
                       .arg(kUnits)) &&
            s.exec(QStringLiteral("ANALYZE finance"));
    return y->ok ? y.get() : nullptr;
}

void BM_BudgetChecksTinhThuChiMuc4344(benchmark::State& st)
{
    if (!year()) {
        st.SkipWithError("year");
        return;
    }
    const WriteContext ctx = fromSharedState();
    budget::Muc4344 m;
    for (auto _ : st) {
        m = budget::TinhThuChiMuc4344(ctx, QStringLiteral("Đơn vị 250"), QStringLiteral("20150401"),
                                      QStringLiteral("20150630"));
        benchmark::DoNotOptimize(m.muc43 + m.muc44);
    }
    // The sums found (shown thousands), so that a run on an empty join shows.
    st.counters["muc43"] = m.muc43 / 1000;
    st.counters["muc44"] = m.muc44 / 1000;
}
BENCHMARK(BM_BudgetChecksTinhThuChiMuc4344)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BudgetChecksBareAggregate(benchmark::State& st)
{
    if (!year()) {
        st.SkipWithError("year");
        return;
    }
    db::Session& s = db::Session::instance();
    for (auto _ : st) {
        const db::Recordset r = db::Recordset::snapshot(
            s,
            QStringLiteral("SELECT sum(CASE WHEN l.mucnscd = '43' AND l.IDNSCD <> 1 THEN l.sotienvnd END), "
                           "sum(CASE WHEN l.mucnscd = '43' AND l.IDNSCD = 1 THEN l.sotienvnd END), "
                           "sum(CASE WHEN l.mucnscd = '44' AND l.IDNSCD <> 1 THEN l.sotienvnd END), "
                           "sum(CASE WHEN l.mucnscd = '44' AND l.IDNSCD = 1 THEN l.sotienvnd END) "
                           "FROM finance.chitietct AS l JOIN finance.chungtu AS c ON c.id = l.idct "
                           "WHERE (l.Tenphongbanno = ?1 OR l.Tenphongbanco = ?1) AND c.ngayctchuan BETWEEN ?2 AND ?3"),
            {QStringLiteral("Đơn vị 250"), QStringLiteral("20150401"), QStringLiteral("20150630")});
        benchmark::DoNotOptimize(r.recordCount());
    }
}
BENCHMARK(BM_BudgetChecksBareAggregate)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
