// The budget report register on a large input book: 5,000 reports of 150
// lines each.
//  - Moving through 200 reports as the report window does (the line query of
//    each report, joined with the item chart, read whole), beside a bare
//    indexed select of the same reports' lines. Goal: at most 3 times the bare
//    select.
//  - Importing 300 exchange files through the reader (each a report of 150
//    lines, one transaction each), beside a bare attach and insert-select of
//    the same files. Goal: at most 2 times the bare import.
// The ratios are the two pairs' times divided; run with
// --benchmark_filter=Budget to see both.
#include "budget/budgetexchange.h"
#include "budget/budgetregister.h"
#include "budgetyear.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "schema/schema.h"
#include "core/globals.h"
#include "core/writecontext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kReports = 5000;
constexpr int kLines = 150;
constexpr int kFiles = 300;

struct Book {
    QTemporaryDir dir;
    bool ok = false;
    QStringList files; // exchange files of 150 lines
};

Book* book()
{
    static std::unique_ptr<Book> b;
    if (b) {
        if (!benchbudget::attachedYear(b->dir.path()))
            benchbudget::attachYear(b->dir.path());
        return b->ok ? b.get() : nullptr;
    }
    b = std::make_unique<Book>();
    db::Session& s = db::Session::instance();
    b->ok = benchbudget::createYear(b->dir.path()) && benchbudget::attachYear(b->dir.path());
    if (!b->ok)
        return nullptr;
    s.exec(QStringLiteral("DELETE FROM reference.MLNSCD"));
    {
        db::Transaction tx(s);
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
        b->ok = tx.commit();
    }
    budget::capNhatTruyVanLuu(G().gDbTaiChinh, G().gDbThamKhao, G().gDbHTLocal);
    s.exec(QStringLiteral("ANALYZE finance"));
    // The files to import: the first reports written out, then removed from
    // the book the imports go into (a second finance file).
    const WriteContext ctx = fromSharedState();
    for (int r = 1; r <= kFiles && b->ok; ++r) {
        const budget::KetQuaGui g =
            budget::guiBaoCao(ctx, b->dir.path(), budget::kSoNhap, r, QStringLiteral("Đơn vị %1").arg(r),
                              QStringLiteral("B07-Báo cáo quyết toán"), QStringLiteral("Quý I"), QDate(2015, 4, 10));
        b->ok = g.ok;
        b->files << g.folder + u'/' + g.fileName;
    }
    return b->ok ? b.get() : nullptr;
}

// The ids of 200 reports spread over the book.
QList<qint64> twoHundred()
{
    QList<qint64> ids;
    for (int i = 0; i < 200; ++i)
        ids << 1 + (i * 97) % kReports;
    return ids;
}

void BM_BudgetMoveThroughReports(benchmark::State& st)
{
    if (!book()) {
        st.SkipWithError("book");
        return;
    }
    db::Session& s = db::Session::instance();
    const QList<qint64> ids = twoHundred();
    const budget::Lenh list = budget::lenhDanhSachNhap(G().gDbTaiChinh);
    for (auto _ : st) {
        // The list stays open; each move reads the report's lines.
        db::Recordset l = db::Recordset::snapshot(s, list.sql, list.params);
        qint64 n = 0;
        for (qint64 id : ids) {
            l.findFirst(QStringLiteral("id"), id);
            const budget::Lenh q =
                budget::lenhDongBaoCao(G().gDbTaiChinh, budget::kSoNhap, l.text(QStringLiteral("loaibaocao")), id, false);
            db::Recordset r = db::Recordset::snapshot(s, q.sql, q.params);
            r.moveLast();
            n += r.recordCount();
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_BudgetMoveThroughReports)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BudgetMoveBareSelect(benchmark::State& st)
{
    if (!book()) {
        st.SkipWithError("book");
        return;
    }
    db::Session& s = db::Session::instance();
    const QList<qint64> ids = twoHundred();
    for (auto _ : st) {
        db::Recordset l = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM finance.baocaoNSCD ORDER BY id"));
        qint64 n = 0;
        for (qint64 id : ids) {
            const db::Recordset r =
                s.query(QStringLiteral("SELECT * FROM finance.chitieuNSCD WHERE IDdonvi = ? ORDER BY stt"), {id});
            n += r.recordCount();
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_BudgetMoveBareSelect)->Unit(benchmark::kMillisecond)->Iterations(3);

// A fresh input book for each run of imports.
bool freshTarget(Book* b)
{
    db::Session& s = db::Session::instance();
    s.detachAll();
    const QString target = benchbudget::yearFile(b->dir.path(), "TCCDnhan2015.MDB");
    QFile::remove(target);
    if (!schemadef::createFile(schemadef::FileKind::Finance, target))
        return false;
    if (!s.attach(db::schema::Finance, target))
        return false;
    G().gDbTaiChinh = db::Database(&s, db::schema::Finance);
    return true;
}

void BM_BudgetImportFiles(benchmark::State& st)
{
    Book* b = book();
    if (!b) {
        st.SkipWithError("book");
        return;
    }
    for (auto _ : st) {
        st.PauseTiming();
        freshTarget(b);
        const WriteContext ctx = fromSharedState();
        st.ResumeTiming();
        for (const QString& f : b->files) {
            // As the reader does: the working copy first, then the import.
            const QString copy = budget::saoFileNhan(b->dir.path(), QStringLiteral("2015"), f);
            const budget::KetQuaNhap r = budget::nhapBaoCao(ctx, copy, [](const QString&) { return true; });
            if (r.trang != budget::KetQuaNhap::Trang::Xong)
                st.SkipWithError("import");
        }
    }
    benchbudget::attachYear(b->dir.path());
}
BENCHMARK(BM_BudgetImportFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BudgetImportBare(benchmark::State& st)
{
    Book* b = book();
    if (!b) {
        st.SkipWithError("book");
        return;
    }
    db::Session& s = db::Session::instance();
    for (auto _ : st) {
        st.PauseTiming();
        freshTarget(b);
        st.ResumeTiming();
        for (const QString& f : b->files) {
            db::ScopedAttach a(s, f);
            const QString x = a.alias();
            db::Transaction tx(s);
            s.exec(QStringLiteral("INSERT INTO finance.baocaoNSCD (tendonvi, loaibaocao, kybaocao) SELECT tendonvi, "
                                  "loaibaocao, kybaocao FROM %1.tonghopbaocaoNSCD").arg(x));
            const qint64 id = s.lastInsertId();
            s.exec(QStringLiteral("INSERT INTO finance.chitieuNSCD (IDdonvi, Ploaibc, STT, masomuc, masotieumuc, "
                                  "Sodutoan, StrSodutoan) SELECT ?, Ploaibc, STT, masomuc, masotieumuc, Sodutoan, "
                                  "StrSodutoan FROM %1.chitieutonghopNSCD").arg(x),
                   {id});
            tx.commit();
        }
    }
    benchbudget::attachYear(b->dir.path());
}
BENCHMARK(BM_BudgetImportBare)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
