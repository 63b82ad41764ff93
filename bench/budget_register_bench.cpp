// The budget report register on a large input book: 5,000 reports of 150
// lines each.
//  - Moving through 200 reports as the report window does (the line query of
//    each report, joined with the item chart, read whole), beside a bare
//    indexed select of the same reports' lines. Goal: at most 3 times the bare
//    select.
//  - Importing 300 exchange files through the reader (each a report of 150
//    lines, one transaction each), beside a bare attach and insert-select of
//    the same files. Goal: at most 2 times the bare import.
// Each pair taken in turn, the ratio the median of the pairs'; run with
// --benchmark_filter=Budget to see both.
#include "budget/budgetexchange.h"
#include "core/runcontext.h"
#include "budget/budgetregister.h"
#include "baseline.h"
#include "benchyear.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "schema/schema.h"
#include "core/globals.h"
#include "core/writecontext.h"

#include <QtCore/QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr int kReports = 5000;
constexpr int kLines = 150;
constexpr int kFiles = 300;

// The book's year; `files` the exchange files of 150 lines written from it.
benchyear::Year* book(QStringList* files = nullptr)
{
    static QStringList written;
    benchyear::Plan plan;
    plan.key = QStringLiteral("budgetregister");
    plan.files = benchyear::Finance | benchyear::Reference | benchyear::Work;
    plan.analyze.clear(); // before the files are written, as below
    plan.finish = [](benchyear::Year& y) {
        db::Session& s = db::Session::instance();
        s.exec(QStringLiteral("DELETE FROM reference.MLNSCD"));
        {
            db::WriteTransaction tx(s, {db::schema::Finance, db::schema::Reference});
            for (int i = 1; i <= kLines; ++i)
                s.exec(QStringLiteral("INSERT INTO reference.MLNSCD (muc, tieumuc, ploaibc, chitieu) VALUES (?, '00', '1', ?)"),
                       {QString::number(i), QStringLiteral("Chỉ tiêu %1").arg(i)});
            for (int r = 1; r <= kReports; ++r) {
                s.exec(QStringLiteral("INSERT INTO finance.baocaoNSCD (loaibaocao, kybaocao, Tendonvi, IDphongban) "
                                      "VALUES ('B07-Báo cáo quyết toán', 'Quý I', ?, 0)"),
                       {QStringLiteral("Đơn vị %1").arg(r)});
                const qint64 id = s.lastInsertId();
                for (int i = 1; i <= kLines; ++i)
                    s.exec(QStringLiteral("INSERT INTO finance.chitieuNSCD (IDdonvi, Ploaibc, STT, masomuc, masotieumuc, "
                                          "Sodutoan, StrSodutoan) VALUES (?, '1', ?, ?, '00', ?, ?)"),
                           {id, i, QString::number(i), i * 1000.0, QString::number(i)});
            }
            if (!tx.commit())
                return false;
        }
        budget::updateStoredQueries(G().gDbTaiChinh, G().gDbThamKhao, G().gDbHTLocal);
        s.exec(QStringLiteral("ANALYZE finance"));
        // The files to import: the first reports written out, then removed from
        // the book the imports go into (a second finance file).
        const WriteContext ctx = writeContextOf(G(), &db::Session::instance());
        for (int r = 1; r <= kFiles; ++r) {
            const budget::SentReport g =
                budget::sendReport(ctx, y.dir.path(), budget::Book::Entered, r, QStringLiteral("Đơn vị %1").arg(r),
                                  QStringLiteral("B07-Báo cáo quyết toán"), QStringLiteral("Quý I"), QDate(2015, 4, 10));
            if (!g.ok)
                return false;
            written << g.folder + u'/' + g.fileName;
        }
        return true;
    };
    benchyear::Year* y = benchyear::use(plan);
    if (files)
        *files = written;
    return y;
}

// The ids of 200 reports spread over the book.
QList<qint64> twoHundred()
{
    QList<qint64> ids;
    for (int i = 0; i < 200; ++i)
        ids << 1 + (i * 97) % kReports;
    return ids;
}

// Moving through the reports beside a bare indexed select of the same
// reports' lines.
void BM_BudgetMoveThroughReportsPairedWithBareSelect(benchmark::State& st)
{
    if (!book()) {
        st.SkipWithError("book");
        return;
    }
    db::Session& s = db::Session::instance();
    const QList<qint64> ids = twoHundred();
    const budget::Statement list = budget::enteredListQuery(G().gDbTaiChinh);
    benchbase::runPairs(
        st,
        [&] {
            // The list stays open; each move reads the report's lines.
            db::Recordset l = db::Recordset::snapshot(s, list.sql, list.params);
            qint64 n = 0;
            for (qint64 id : ids) {
                l.findFirst(QStringLiteral("id"), id);
                const budget::Statement q =
                    budget::reportLinesQuery(G().gDbTaiChinh, budget::Book::Entered,
                                             budget::kindCodeOf(l.text(QStringLiteral("loaibaocao"))), id, false);
                db::Recordset r = db::Recordset::snapshot(s, q.sql, q.params);
                r.moveLast();
                n += r.recordCount();
            }
            return n > 0;
        },
        [&] {
            db::Recordset l = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM finance.baocaoNSCD ORDER BY id"));
            qint64 n = 0;
            for (qint64 id : ids) {
                const db::Recordset r =
                    s.query(QStringLiteral("SELECT * FROM finance.chitieuNSCD WHERE IDdonvi = ? ORDER BY stt"), {id});
                n += r.recordCount();
            }
            return n > 0;
        });
}
BENCHMARK(BM_BudgetMoveThroughReportsPairedWithBareSelect)->Unit(benchmark::kMillisecond)->Iterations(1);

// A fresh input book, in place of the year's finance file, for each run of
// imports.
bool freshTarget(const benchyear::Year& y)
{
    db::Session& s = db::Session::instance();
    s.detachAll();
    const QString target = y.file("TCCDnhan2015.MDB");
    QFile::remove(target);
    if (!schemadef::createFile(schemadef::FileKind::Finance, target))
        return false;
    if (!s.attach(db::schema::Finance, target))
        return false;
    G().gDbTaiChinh = db::Database(&s, db::schema::Finance);
    return true;
}

// Importing the files through the reader beside a bare attach and
// insert-select of the same files, each side into a fresh book.
void BM_BudgetImportFilesPairedWithBareImport(benchmark::State& st)
{
    QStringList files;
    benchyear::Year* y = book(&files);
    if (!y) {
        st.SkipWithError("book");
        return;
    }
    db::Session& s = db::Session::instance();
    G().gQuyenHan = QStringLiteral("Ks-Ts-Ns"); // the right to enter budget reports
    if (!freshTarget(*y)) {
        st.SkipWithError("book");
        return;
    }
    const WriteContext ctx = writeContextOf(G(), &db::Session::instance());
    benchbase::PairOptions o;
    o.pairs = 3; // 300 files, one transaction each: some seconds a side
    o.beforeProgram = o.beforeBare = [&] { return freshTarget(*y); };
    benchbase::runPairs(
        st,
        [&] {
            for (const QString& f : files) {
                // As the reader does: the working copy first, then the import.
                const QString copy = budget::copyReceivedFile(y->dir.path(), QStringLiteral("2015"), f);
                const budget::ReportImport r = budget::importReport(ctx, copy, [](const QString&) { return true; });
                if (r.outcome != budget::ReportImport::Outcome::Done) {
                    qWarning("%s: %d %s", qPrintable(f), int(r.outcome), qPrintable(r.message));
                    return false;
                }
            }
            return true;
        },
        [&] {
            for (const QString& f : files) {
                db::ScopedAttach a(s, f);
                const QString x = a.alias();
                db::WriteTransaction tx(s, {db::schema::Finance});
                s.exec(QStringLiteral("INSERT INTO finance.baocaoNSCD (tendonvi, loaibaocao, kybaocao) SELECT tendonvi, "
                                      "loaibaocao, kybaocao FROM %1.tonghopbaocaoNSCD").arg(x));
                const qint64 id = s.lastInsertId();
                s.exec(QStringLiteral("INSERT INTO finance.chitieuNSCD (IDdonvi, Ploaibc, STT, masomuc, masotieumuc, "
                                      "Sodutoan, StrSodutoan) SELECT ?, Ploaibc, STT, masomuc, masotieumuc, Sodutoan, "
                                      "StrSodutoan FROM %1.chitieutonghopNSCD").arg(x),
                       {id});
                if (!tx.commit())
                    return false;
            }
            return true;
        },
        o);
    benchyear::attach(*y);
}
BENCHMARK(BM_BudgetImportFilesPairedWithBareImport)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
