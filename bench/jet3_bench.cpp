// The conversion of an older edition's file through the helper process,
// against the same conversion in this process, on a writer-made file of
// 20,000 vouchers. Goal: the helper within 1.3 times the in-process time
// (its cost is one process start and the limits).
#include "baseline.h"
#include "benchyear.h"
#include "platform/jet/jet3reader.h"
#include "support/jet3writer.h"

#include <QtCore/QDateTime>
#include <benchmark/benchmark.h>

namespace {

// The writer-made file, in a folder made once.
const benchyear::Year* source()
{
    benchyear::Plan plan;
    plan.key = QStringLiteral("jet3");
    plan.files = 0;
    plan.analyze.clear();
    plan.attached = false;
    plan.finish = [](benchyear::Year& y) {
        using jet3::Type;
        jet3::TableData v;
        v.name = QStringLiteral("chungtu");
        v.columns = {{QStringLiteral("ID"), Type::Long},          {QStringLiteral("Loaict"), Type::Text, 50},
                     {QStringLiteral("SOCT"), Type::Long},        {QStringLiteral("sohieuct"), Type::Text, 50},
                     {QStringLiteral("Ngayct"), Type::DateTime},  {QStringLiteral("Ngayctchuan"), Type::Text, 8},
                     {QStringLiteral("noidunggiaodich"), Type::Text, 255}, {QStringLiteral("tsovnd"), Type::Double},
                     {QStringLiteral("Strtsovnd"), Type::Text, 50}, {QStringLiteral("Ghichu"), Type::Memo}};
        for (int i = 1; i <= 20000; ++i)
            v.rows.push_back({qint64(i), QStringLiteral("Phiếu chi"), qint64(i), QStringLiteral("PC%1").arg(i),
                              QDateTime(QDate(2015, 3, 15), QTime(8, 0), Qt::UTC), QStringLiteral("20150315"),
                              QStringLiteral("Chi hỗ trợ công đoàn cơ sở số %1").arg(i), 3000000.0, QStringLiteral("3.000"),
                              i % 10 ? QVariant() : QVariant(QStringLiteral("Ghi chú của chứng từ %1").arg(i))});
        return jet3::writeFile(y.file("TCCD2015.MDB"), {v}, {}, nullptr);
    };
    return benchyear::use(plan);
}

// The helper process's conversion beside the same conversion in this process.
void BM_Jet3ConvertInChildPairedWithInProcess(benchmark::State& st)
{
    const benchyear::Year* y = source();
    if (!y) {
        st.SkipWithError("no source file");
        return;
    }
    const QString in = y->file("TCCD2015.MDB"), out = y->file("out.db");
    benchbase::runPairs(
        st, [&] { return jet3::convertToSqlite(in, out); }, [&] { return jet3::convertInProcess(in, out); });
}

BENCHMARK(BM_Jet3ConvertInChildPairedWithInProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
