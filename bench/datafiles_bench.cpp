// The exit copies of a 200,000-line year with every copy due (one rotating
// slot per file and the backup folder's three copies), beside a plain file
// copy of the three files, alternating: the exit must stay within three
// plain copies.
#include "baseline.h"
#include "benchyear.h"

#include "datafiles/exitwork.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <benchmark/benchmark.h>

namespace {

const QStringList& names()
{
    static const QStringList n = {QStringLiteral("TCCD2015.MDB"), QStringLiteral("HT2015.MDB"), QStringLiteral("VTTS.MDB")};
    return n;
}

// The three files in the data folder, closed, with the copies' folders beside it.
benchyear::Year* year200k()
{
    benchyear::Plan plan;
    plan.key = QStringLiteral("exit");
    plan.files = benchyear::Finance | benchyear::Reference | benchyear::Assets;
    plan.subfolder = QStringLiteral("ketoan");
    plan.lines = 200000;
    plan.analyze.clear();
    plan.attached = false;
    plan.finish = [](benchyear::Year& y) {
        db::Session& s = db::Session::instance();
        return QDir().mkpath(y.dir.path() + QStringLiteral("/data")) &&
               QDir().mkpath(y.dir.path() + QStringLiteral("/backup")) &&
               s.exec(QStringLiteral("UPDATE finance.khoa SET ngaycapnhatchuan = '20150301'")) &&
               s.exec(QStringLiteral(
                   "INSERT INTO reference.thongtinchung (tendonvi, ngaycapnhatchuan) VALUES ('CĐ', '20150301')"));
    };
    return benchyear::use(plan);
}

datafiles::DataContext context(const benchyear::Year& y)
{
    datafiles::DataContext c;
    c.programFolder = y.dir.path();
    c.dataFolder = y.folder;
    c.year = QStringLiteral("2015");
    c.financePath = y.folder + u'/' + names()[0];
    c.referencePath = y.folder + u'/' + names()[1];
    c.assetsPath = y.folder + u'/' + names()[2];
    c.backupMap = c.financePath + QStringLiteral("--") + y.dir.path() + QStringLiteral("/backup/TCCD2015.MDB;");
    c.localFinance = y.dir.path() + QStringLiteral("/data/TCCD2015.MDB");
    c.localAssets = y.dir.path() + QStringLiteral("/data/VTTS.MDB");
    c.localOwnRef = y.dir.path() + QStringLiteral("/data/HT2015.MDB");
    c.today = QDate(2015, 3, 1);
    c.session = &db::Session::instance();
    return c;
}

// Removes every copy, so that the next exit finds slot 01 and the backup
// copies due.
void clearCopies(const benchyear::Year& y)
{
    QDir(y.dir.path() + QStringLiteral("/Luudulieu")).removeRecursively();
    for (const QString& n : names())
        QFile::remove(y.dir.path() + QStringLiteral("/backup/") + n);
}

// The exit beside a plain copy of the three files; the copies removed before
// each exit, untimed.
void BM_ExitWithEveryCopyDuePairedWithPlainCopy(benchmark::State& st)
{
    benchyear::Year* y = year200k();
    if (!y) {
        st.SkipWithError("year not built");
        return;
    }
    const datafiles::DataContext c = context(*y);
    const QString out = y->dir.path() + QStringLiteral("/plain/");
    QDir().mkpath(out);
    benchbase::PairOptions o;
    o.beforeProgram = [&] {
        clearCopies(*y);
        return true;
    };
    benchbase::runPairs(
        st,
        [&] {
            datafiles::runExitWork(c);
            return true;
        },
        [&] {
            bool ok = true;
            for (const QString& n : names()) {
                QFile::remove(out + n);
                ok = QFile::copy(y->folder + u'/' + n, out + n) && ok;
            }
            return ok;
        },
        o);
}

} // namespace

BENCHMARK(BM_ExitWithEveryCopyDuePairedWithPlainCopy)->Unit(benchmark::kMillisecond)->Iterations(1);
