// The exit copies of a 200,000-line year with every copy due (one rotating
// slot per file and the backup folder's three copies), beside a plain file
// copy of the three files: the exit must stay within three plain copies.
#include "generator.h"

#include "datafiles/exitwork.h"
#include "schema/schema.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct ExitYear {
    QTemporaryDir dir;
    bool ok = false;
    QString data() const { return dir.path() + QStringLiteral("/ketoan"); }
};

const QStringList& names()
{
    static const QStringList n = {QStringLiteral("TCCD2015.MDB"), QStringLiteral("HT2015.MDB"), QStringLiteral("VTTS.MDB")};
    return n;
}

ExitYear* year200k()
{
    static std::unique_ptr<ExitYear> y;
    if (y)
        return y->ok ? y.get() : nullptr;
    y = std::make_unique<ExitYear>();
    db::Session& s = db::Session::instance();
    s.detachAll();
    QDir().mkpath(y->data());
    QDir().mkpath(y->dir.path() + QStringLiteral("/data"));
    QDir().mkpath(y->dir.path() + QStringLiteral("/backup"));
    const QString d = y->data() + u'/';
    y->ok = schemadef::createFile(schemadef::FileKind::Finance, d + names()[0]) &&
            schemadef::createFile(schemadef::FileKind::Reference, d + names()[1]) &&
            schemadef::createFile(schemadef::FileKind::Assets, d + names()[2]);
    s.detachAll();
    y->ok = y->ok && s.attach(db::schema::Finance, d + names()[0]) && s.attach(db::schema::Reference, d + names()[1]);
    gendata::Options o;
    o.lines = 200000;
    y->ok = y->ok && gendata::fillYear(s, db::schema::Finance, o) &&
            s.exec(QStringLiteral("UPDATE finance.khoa SET ngaycapnhatchuan = '20150301'")) &&
            s.exec(QStringLiteral("INSERT INTO reference.thongtinchung (tendonvi, ngaycapnhatchuan) VALUES ('CĐ', '20150301')"));
    s.detachAll();
    return y->ok ? y.get() : nullptr;
}

datafiles::DataContext context(const ExitYear& y)
{
    datafiles::DataContext c;
    c.programFolder = y.dir.path();
    c.dataFolder = y.data();
    c.year = QStringLiteral("2015");
    c.financePath = y.data() + u'/' + names()[0];
    c.referencePath = y.data() + u'/' + names()[1];
    c.assetsPath = y.data() + u'/' + names()[2];
    c.backupMap = c.financePath + QStringLiteral("--") + y.dir.path() + QStringLiteral("/backup/TCCD2015.MDB;");
    c.localFinance = y.dir.path() + QStringLiteral("/data/TCCD2015.MDB");
    c.localAssets = y.dir.path() + QStringLiteral("/data/VTTS.MDB");
    c.localOwnRef = y.dir.path() + QStringLiteral("/data/HT2015.MDB");
    c.today = QDate(2015, 3, 1);
    return c;
}

// Removes every copy, so that the next exit finds slot 01 and the backup
// copies due.
void clearCopies(const ExitYear& y)
{
    QDir(y.dir.path() + QStringLiteral("/Luudulieu")).removeRecursively();
    for (const QString& n : names())
        QFile::remove(y.dir.path() + QStringLiteral("/backup/") + n);
}

void BM_PlainCopyOfThreeFiles(benchmark::State& st)
{
    ExitYear* y = year200k();
    if (!y) {
        st.SkipWithError("year not built");
        return;
    }
    const QString out = y->dir.path() + QStringLiteral("/plain/");
    QDir().mkpath(out);
    for (auto _ : st) {
        for (const QString& n : names()) {
            QFile::remove(out + n);
            QFile::copy(y->data() + u'/' + n, out + n);
        }
    }
}

void BM_ExitWithEveryCopyDue(benchmark::State& st)
{
    ExitYear* y = year200k();
    if (!y) {
        st.SkipWithError("year not built");
        return;
    }
    const datafiles::DataContext c = context(*y);
    for (auto _ : st) {
        st.PauseTiming();
        clearCopies(*y);
        st.ResumeTiming();
        datafiles::CongViecKetThuc(c);
    }
}

} // namespace

BENCHMARK(BM_PlainCopyOfThreeFiles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExitWithEveryCopyDue)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
