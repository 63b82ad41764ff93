// What start-up reads of a large year before the main window is ready: the
// data file check (in full, and for a file untouched since its last good
// check) and the shared lists' queries of the names used in the lines, each
// beside the bare engine's scan of the same lines.
#include "baseline.h"
#include "generator.h"

#include "schema/schema.h"
#include "startup/datafiles.h"
#include "core/globals.h"
#include "startup/referencelists.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

struct StartYear {
    QTemporaryDir dir;
    QString finance() const { return dir.filePath(QStringLiteral("data/TCCD2015.MDB")); }
    QString reference() const { return dir.filePath(QStringLiteral("data/HT2015.MDB")); }
};

std::map<int, std::unique_ptr<StartYear>>& startYears()
{
    static std::map<int, std::unique_ptr<StartYear>> y;
    return y;
}

// A year of `lines` lines, last written an hour ago, as a file is found at a
// morning's start.
StartYear* startYear(int lines)
{
    auto& y = startYears()[lines];
    if (y)
        return y.get();
    y = std::make_unique<StartYear>();
    QDir(y->dir.path()).mkpath(QStringLiteral("data"));
    db::Session s;
    if (!schemadef::createFile(schemadef::FileKind::Finance, y->finance()) ||
        !schemadef::createFile(schemadef::FileKind::Reference, y->reference()) || !s.attach(db::schema::Finance, y->finance()))
        return nullptr;
    gendata::Options o;
    o.lines = lines;
    if (!gendata::fillYear(s, db::schema::Finance, o))
        return nullptr;
    s.detachAll();
    QFile f(y->finance());
    if (!f.open(QIODevice::ReadWrite) ||
        !f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
        return nullptr;
    return y.get();
}

void checkFile(benchmark::State& st, bool forget)
{
    StartYear* y = startYear(int(st.range(0)));
    if (!y) {
        st.SkipWithError("data");
        return;
    }
    G().gThuMucDataLocal = y->dir.filePath(QStringLiteral("data"));
    datafiles::forgetGoodChecks();
    if (!KiemtraMDB(y->finance(), QStringLiteral("TC"), QStringLiteral("bench"))) {
        st.SkipWithError("check failed");
        return;
    }
    for (auto _ : st) {
        if (forget)
            datafiles::forgetGoodChecks();
        if (!KiemtraMDB(y->finance(), QStringLiteral("TC"), QStringLiteral("bench"))) {
            st.SkipWithError("check failed");
            return;
        }
    }
    st.counters["lines"] = double(st.range(0));
}

void BM_FileCheckFull(benchmark::State& st) { checkFile(st, true); }
void BM_FileCheckUntouched(benchmark::State& st) { checkFile(st, false); }

bool attachYear(StartYear* y)
{
    db::Session& s = db::Session::instance();
    if (s.pathOf(db::schema::Finance) == y->finance())
        return true;
    s.detachAll();
    return s.attach(db::schema::Finance, y->finance()) && s.attach(db::schema::Reference, y->reference());
}

// The used-name queries the shared lists run at every start.
void BM_UsedNameQueries(benchmark::State& st)
{
    StartYear* y = startYear(int(st.range(0)));
    if (!y || !attachYear(y)) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    QStringList sqls;
    for (const char* n : {"qrdoituongchuacotrongchitietct", "qrtendoituongdadungtrongchitietct",
                          "qrphongbanchuadungtrongchitietct", "qrtenphongbandadungtrongchitietct"})
        sqls << referencelists::sqlTruyVan(QLatin1String(n));
    for (auto _ : st)
        for (const QString& sql : sqls) {
            const db::Recordset rs = s.query(sql);
            if (!rs.ok()) {
                st.SkipWithError("query failed");
                return;
            }
            benchmark::DoNotOptimize(rs.recordCount());
        }
    st.counters["lines"] = double(st.range(0));
}

// The floor: one bare pass over the lines.
void BM_StartupBareScan(benchmark::State& st)
{
    StartYear* y = startYear(int(st.range(0)));
    if (!y || !attachYear(y)) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    for (auto _ : st)
        benchmark::DoNotOptimize(benchbase::bareStep(
            s, QStringLiteral("SELECT count(*), max(Tendoituongno), max(Tenphongbanno) FROM finance.chitietct")));
    st.counters["lines"] = double(st.range(0));
}

#define START_SIZES ->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_StartupBareScan) START_SIZES;
BENCHMARK(BM_FileCheckFull) START_SIZES;
BENCHMARK(BM_FileCheckUntouched) START_SIZES;
BENCHMARK(BM_UsedNameQueries) START_SIZES;

} // namespace
