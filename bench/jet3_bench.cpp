// The conversion of an older edition's file through the helper process,
// against the same conversion in this process, on a writer-made file of
// 20,000 vouchers. Goal: the helper within 1.3 times the in-process time
// (its cost is one process start and the limits).
#include "platform/jet/jet3reader.h"
#include "platform/jet/jet3writer.h"

#include <QtCore/QDateTime>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Source {
    QTemporaryDir dir;
    bool ok = false;
    QString path() const { return dir.path() + QStringLiteral("/TCCD2015.MDB"); }
    QString out() const { return dir.path() + QStringLiteral("/out.db"); }
};

Source* source()
{
    static std::unique_ptr<Source> s;
    if (s)
        return s->ok ? s.get() : nullptr;
    s = std::make_unique<Source>();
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
    s->ok = jet3::writeFile(s->path(), {v}, {}, nullptr);
    return s->ok ? s.get() : nullptr;
}

void BM_Jet3ConvertInProcess(benchmark::State& st)
{
    Source* s = source();
    if (!s) {
        st.SkipWithError("no source file");
        return;
    }
    for (auto _ : st)
        if (!jet3::convertInProcess(s->path(), s->out()))
            st.SkipWithError("conversion failed");
}

void BM_Jet3ConvertInChild(benchmark::State& st)
{
    Source* s = source();
    if (!s) {
        st.SkipWithError("no source file");
        return;
    }
    for (auto _ : st)
        if (!jet3::convertToSqlite(s->path(), s->out()))
            st.SkipWithError("conversion failed");
}

BENCHMARK(BM_Jet3ConvertInProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jet3ConvertInChild)->Unit(benchmark::kMillisecond);

} // namespace
