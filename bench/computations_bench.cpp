// Account and stock summaries over generated years; the quarter's summary
// beside the bare SQLite aggregate of the same work, alternating in the same
// run: the lines up to the quarter's end summed per account pair, split
// before and within the quarter.
#include "baseline.h"
#include "core/globals.h"
#include "core/runcontext.h"
#include "benchyear.h"

#include "core/accountsummary.h"
#include "core/writecontext.h"
#include "core/messages.h"
#include "core/stock.h"
#include "filecalls.h"

#include <QtCore/QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// One generated year per size, attached as the run's finance and work files.
bool use(int lines)
{
    benchyear::Plan plan;
    plan.key = QStringLiteral("computations/%1").arg(lines);
    plan.lines = lines;
    return benchyear::use(plan) != nullptr;
}

// The quarter's summary beside the bare aggregate of the same lines.
void BM_AccountSummaryPairedWithAggregate(benchmark::State& st)
{
    if (!use(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    const QString bare = benchbase::periodAggregateSql(QStringLiteral("20150401"), QStringLiteral("20150630"), true);
    benchbase::runPairs(
        st,
        [] {
            return LapTongHopTaiKhoan(writeContextOf(G(), &db::Session::instance()), QStringLiteral("20150401"), QStringLiteral("20150630"), QString(), QString(),
                                      QString(), QString(), QString(), QString(), QString(), QString(), false);
        },
        [&] { return benchbase::bareStep(s, bare) > 0; });
    st.counters["lines"] = double(st.range(0));
}

void BM_AccountSummaryByCurrency(benchmark::State& st)
{
    if (!use(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    for (auto _ : st)
        if (!LapTongHopTaiKhoan(writeContextOf(G(), &db::Session::instance()), QStringLiteral("20150101"), QStringLiteral("20151231"), QStringLiteral("111*"), QString(),
                                QString(), QString(), QString(), QString(), QString(), QStringLiteral("matk,loaitien "),
                                true)) {
            st.SkipWithError("summary failed");
            return;
        }
    st.counters["lines"] = double(st.range(0));
}

void BM_StockSummary(benchmark::State& st)
{
    if (!use(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    for (auto _ : st)
        if (!LapTongHopVatTu(writeContextOf(G(), &db::Session::instance()), QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"), QString())) {
            st.SkipWithError("stock summary failed");
            return;
        }
    st.counters["lines"] = double(st.range(0));
}

#define SIZES ->Arg(1000)->Arg(10000)->Arg(50000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_AccountSummaryPairedWithAggregate) SIZES->Iterations(1);
BENCHMARK(BM_AccountSummaryByCurrency) SIZES;
BENCHMARK(BM_StockSummary) SIZES;

} // namespace

int main(int argc, char** argv)
{
    // Before the first connection: the file-call benches count through it.
    filecalls::install();
    QCoreApplication app(argc, argv);
    // A failure would wait for an answer: answer it at once.
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    benchyear::sayRefusedWrites();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    db::Session::instance().detachAll();
    return 0;
}
