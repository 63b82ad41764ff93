// The books over a generated year, each beside the bare SQLite work it rests
// on in the same run: the journal-ledger beside the engine stepping the
// ordered lines (and beside the same lines read into a result set), the trial
// balance beside the bare aggregate of the same period's lines per account
// pair. "peakMB" is the resident
// high-water mark of the benchmark's own run.
#include "baseline.h"
#include "generator.h"

#include "books/bookbuilder.h"
#include "schema/schema.h"
#include "startup/databases.h"
#include "startup/globals.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

struct BookYear {
    QTemporaryDir dir;
};

std::map<int, std::unique_ptr<BookYear>>& bookYears()
{
    static std::map<int, std::unique_ptr<BookYear>> y;
    return y;
}

bool useBooks(int lines)
{
    db::Session& s = db::Session::instance();
    auto& y = bookYears()[lines];
    const auto attach = [&] {
        s.detachAll();
        return s.attach(db::schema::Finance, y->dir.filePath(QStringLiteral("TCCD2015.MDB"))) &&
               s.attach(db::schema::Work, y->dir.filePath(QStringLiteral("HT.MDB"))) &&
               s.attach(db::schema::Reference, y->dir.filePath(QStringLiteral("HT2015.MDB")));
    };
    if (!y) {
        y = std::make_unique<BookYear>();
        // DORVANEL_BENCH_KEEP keeps the generated files for a look with the
        // engine's own shell.
        if (qEnvironmentVariableIsSet("DORVANEL_BENCH_KEEP")) {
            y->dir.setAutoRemove(false);
            qInfo("books year of %d lines: %s", lines, qPrintable(y->dir.path()));
        }
        if (!schemadef::createFile(schemadef::FileKind::Finance, y->dir.filePath(QStringLiteral("TCCD2015.MDB"))) ||
            !schemadef::createFile(schemadef::FileKind::Work, y->dir.filePath(QStringLiteral("HT.MDB"))) ||
            !schemadef::createFile(schemadef::FileKind::Reference, y->dir.filePath(QStringLiteral("HT2015.MDB"))) ||
            !attach())
            return false;
        gendata::Options o;
        o.lines = lines;
        if (!gendata::fillYear(s, db::schema::Finance, o))
            return false;
        // Saving a voucher keeps its own id in idloaict; every four-character
        // account in use is charted at level 4 (a row of its own).
        s.exec(QStringLiteral("UPDATE finance.chungtu SET idloaict = id"));
        s.exec(QStringLiteral("DELETE FROM reference.taikhoan"));
        s.exec(QStringLiteral("INSERT INTO reference.taikhoan (mataikhoan, tentaikhoan, chutat) SELECT a, 'TK ' || a,"
                              " CASE WHEN length(a) > 3 THEN '4' ELSE '3' END FROM (SELECT matkno AS a FROM"
                              " finance.chitietct UNION SELECT matkco FROM finance.chitietct UNION SELECT substr(matkno,1,3)"
                              " FROM finance.chitietct UNION SELECT substr(matkco,1,3) FROM finance.chitietct)"));
        s.exec(QStringLiteral("ANALYZE finance"));
        QDir(y->dir.path()).mkpath(QStringLiteral("report"));
        for (const char* n : {"brnhatkysocaim", "brcandoitk"}) {
            QFile f(y->dir.filePath(QStringLiteral("report/%1.rpt").arg(QLatin1String(n))));
            f.open(QIODevice::WriteOnly);
        }
    } else if (s.pathOf(db::schema::Finance) != y->dir.filePath(QStringLiteral("TCCD2015.MDB")) && !attach()) {
        return false;
    }
    SharedState& g = G();
    g.gDbTaiChinh = db::Database(&s, db::schema::Finance);
    g.gDbHTLocal = db::Database(&s, db::schema::Work);
    workFileUnsynced(g.gDbHTLocal); // as the program opens it
    g.gDbThamKhao = db::Database(&s, db::schema::Reference);
    g.gNamLamViec = QStringLiteral("2015");
    g.gBangChungTu = QStringLiteral("chungtu");
    g.gThuMucChuongTrinh = y->dir.path();
    return true;
}

// Keeps the ordered rows the builder hands over, as the preview would read them.
struct RowsOnly : books::BookPrinter {
    int rows = 0;
    void print(const books::PrintJob& j) override { rows += j.rows.recordCount(); }
};

books::BookRequest wholeYear()
{
    books::BookRequest r;
    r.startKey = QStringLiteral("20150101");
    r.endKey = QStringLiteral("20151231");
    r.periodTitle = QStringLiteral("Năm 2015");
    return r;
}

// The lines of the year in book order with the columns the book prints.
const QString kOrderedLines = QStringLiteral(
    "SELECT h.ngaynhap, h.idloaict, h.NGAYCT, h.ngayctchuan, h.sohieuct, c.chitietctid, c.Diengiai, c.Matkno,"
    " c.Matkco, c.Sotienvnd FROM finance.chitietct c JOIN finance.chungtu h ON h.id = c.idct"
    " ORDER BY h.ngayctchuan, h.idloaict, c.chitietctid");

// The floor of the journal-ledger: the engine stepping the ordered lines.
void BM_BooksBareStep(benchmark::State& st)
{
    if (!useBooks(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    benchbase::resetPeakResident();
    for (auto _ : st)
        if (benchbase::bareStep(s, kOrderedLines) < st.range(0)) {
            st.SkipWithError("step failed");
            return;
        }
    st.counters["lines"] = double(st.range(0));
    st.counters["peakMB"] = benchbase::peakResidentMB();
}

// The same rows read into a result set, as the program reads any result.
void BM_BooksBareScan(benchmark::State& st)
{
    if (!useBooks(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    benchbase::resetPeakResident();
    for (auto _ : st) {
        const db::Recordset rs = s.query(kOrderedLines);
        benchmark::DoNotOptimize(rs.recordCount());
    }
    st.counters["lines"] = double(st.range(0));
    st.counters["peakMB"] = benchbase::peakResidentMB();
}

void BM_JournalLedgerYear(benchmark::State& st)
{
    if (!useBooks(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    books::BookRequest r = wholeYear();
    r.accountHeads = books::accountHeadsInUse();
    r.volumes = {1};
    benchbase::resetPeakResident();
    for (auto _ : st) {
        RowsOnly p;
        if (books::LapVaInSo(1, r, p) != books::BuildResult::Printed || p.rows == 0) {
            st.SkipWithError("ledger failed");
            return;
        }
    }
    st.counters["lines"] = double(st.range(0));
    st.counters["peakMB"] = benchbase::peakResidentMB();
}

void BM_BooksBareAggregate(benchmark::State& st)
{
    if (!useBooks(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    // The same lines and period test as the whole year's trial balance.
    benchbase::barePeriodAggregate(st, QStringLiteral("20150101"), QStringLiteral("20151231"), false);
}

void BM_TrialBalanceYear(benchmark::State& st)
{
    if (!useBooks(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    const books::BookRequest r = wholeYear();
    for (auto _ : st) {
        RowsOnly p;
        if (books::LapVaInSo(15, r, p) != books::BuildResult::Printed || p.rows == 0) {
            st.SkipWithError("trial balance failed");
            return;
        }
    }
    st.counters["lines"] = double(st.range(0));
}

// Each pair runs back to back on one year, the floor first; the 1M year takes
// a while to generate.
#define BOOK_SIZES ->Arg(10000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_BooksBareStep) BOOK_SIZES;
BENCHMARK(BM_BooksBareScan) BOOK_SIZES;
BENCHMARK(BM_JournalLedgerYear) BOOK_SIZES;
BENCHMARK(BM_BooksBareAggregate) BOOK_SIZES;
BENCHMARK(BM_TrialBalanceYear) BOOK_SIZES;

// --- the cash book: the book most used after the journal-ledger ---

// Its lines in book order: the debit half and the credit half of every line
// touching cash in VND, with the columns the book prints.
const QString kOrderedCashLines = QStringLiteral(
    "SELECT h.ngayctchuan, h.idloaict, c.chitietctid, h.NGAYCT, h.sohieuct, c.Diengiai, c.Sotienvnd, 0"
    " FROM finance.chitietct c JOIN finance.chungtu h ON h.id = c.idct WHERE substr(c.matkno,1,4) = '1111'"
    " UNION ALL SELECT h.ngayctchuan, h.idloaict, c.chitietctid, h.NGAYCT, h.sohieuct, c.Diengiai, 0, c.Sotienvnd"
    " FROM finance.chitietct c JOIN finance.chungtu h ON h.id = c.idct WHERE substr(c.matkco,1,4) = '1111'"
    " ORDER BY 1, 2, 3");

bool cashBookLayout()
{
    QFile f(G().gThuMucChuongTrinh + QStringLiteral("/report/brsoquytienmatvnd.rpt"));
    return f.exists() || f.open(QIODevice::WriteOnly);
}

// The floor of the cash book: the engine stepping its ordered lines.
void BM_CashBookBareStep(benchmark::State& st)
{
    if (!useBooks(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    qint64 rows = 0;
    benchbase::resetPeakResident();
    for (auto _ : st)
        if ((rows = benchbase::bareStep(s, kOrderedCashLines)) <= 0) {
            st.SkipWithError("step failed");
            return;
        }
    st.counters["rows"] = double(rows);
    st.counters["peakMB"] = benchbase::peakResidentMB();
}

void BM_CashBookYear(benchmark::State& st)
{
    if (!useBooks(int(st.range(0))) || !cashBookLayout()) {
        st.SkipWithError("data");
        return;
    }
    const books::BookRequest r = wholeYear();
    int rows = 0;
    benchbase::resetPeakResident();
    for (auto _ : st) {
        RowsOnly p;
        if (books::LapVaInSo(3, r, p) != books::BuildResult::Printed || p.rows == 0) {
            st.SkipWithError("cash book failed");
            return;
        }
        rows = p.rows;
    }
    st.counters["rows"] = double(rows);
    st.counters["peakMB"] = benchbase::peakResidentMB();
}

#define CASH_BOOK_SIZES ->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_CashBookBareStep) CASH_BOOK_SIZES;
BENCHMARK(BM_CashBookYear) CASH_BOOK_SIZES;

} // namespace
