// Account and stock summaries over generated years, beside the bare SQLite
// aggregate of the same work in the same run: the quarter's summary beside the
// lines up to the quarter's end summed per account pair, split before and
// within the quarter.
#include "baseline.h"
#include "generator.h"

#include "schema/schema.h"
#include "core/accountsummary.h"
#include "startup/databases.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/stock.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// One generated year per size, attached as the run's finance and work files.
struct Year {
    QTemporaryDir dir;
    int lines = 0;
};

std::map<int, std::unique_ptr<Year>>& years()
{
    static std::map<int, std::unique_ptr<Year>> y;
    return y;
}

bool use(int lines)
{
    db::Session& s = db::Session::instance();
    auto& y = years()[lines];
    if (!y) {
        y = std::make_unique<Year>();
        y->lines = lines;
        const QString fin = y->dir.filePath(QStringLiteral("TCCD2015.MDB"));
        const QString work = y->dir.filePath(QStringLiteral("HT.MDB"));
        if (!schemadef::createFile(schemadef::FileKind::Finance, fin) ||
            !schemadef::createFile(schemadef::FileKind::Work, work))
            return false;
        s.detachAll();
        if (!s.attach(db::schema::Finance, fin) || !s.attach(db::schema::Work, work))
            return false;
        gendata::Options o;
        o.lines = lines;
        if (!gendata::fillYear(s, db::schema::Finance, o))
            return false;
        s.exec(QStringLiteral("ANALYZE finance"));
    } else if (s.pathOf(db::schema::Finance) != y->dir.filePath(QStringLiteral("TCCD2015.MDB"))) {
        s.detachAll();
        if (!s.attach(db::schema::Finance, y->dir.filePath(QStringLiteral("TCCD2015.MDB"))) ||
            !s.attach(db::schema::Work, y->dir.filePath(QStringLiteral("HT.MDB"))))
            return false;
    }
    G().gDbTaiChinh = db::Database(&s, db::schema::Finance);
    G().gDbHTLocal = db::Database(&s, db::schema::Work);
    workFileUnsynced(G().gDbHTLocal); // as the program opens it
    G().gNamLamViec = QStringLiteral("2015");
    G().gThuMucChuongTrinh = y->dir.path();
    return true;
}

void BM_BareAggregate(benchmark::State& st)
{
    if (!use(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    benchbase::barePeriodAggregate(st, QStringLiteral("20150401"), QStringLiteral("20150630"), true);
}

void BM_AccountSummary(benchmark::State& st)
{
    if (!use(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    for (auto _ : st) {
        if (!LapTongHopTaiKhoan(QStringLiteral("20150401"), QStringLiteral("20150630"), QString(), QString(), QString(),
                                QString(), QString(), QString(), QString(), QString(), false)) {
            st.SkipWithError("summary failed");
            return;
        }
    }
    st.counters["lines"] = double(st.range(0));
}

void BM_AccountSummaryByCurrency(benchmark::State& st)
{
    if (!use(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    for (auto _ : st)
        if (!LapTongHopTaiKhoan(QStringLiteral("20150101"), QStringLiteral("20151231"), QStringLiteral("111*"), QString(),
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
        if (!LapTongHopVatTu(QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"), QString())) {
            st.SkipWithError("stock summary failed");
            return;
        }
    st.counters["lines"] = double(st.range(0));
}

#define SIZES ->Arg(1000)->Arg(10000)->Arg(50000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_BareAggregate) SIZES;
BENCHMARK(BM_AccountSummary) SIZES;
BENCHMARK(BM_AccountSummaryByCurrency) SIZES;
BENCHMARK(BM_StockSummary) SIZES;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A failure would wait for an answer: answer it at once.
    msg::setHandler([](const QString&, const QString&) { return QStringLiteral("ok"); }, [] {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    db::Session::instance().detachAll();
    return 0;
}
