#pragma once
// The books' benches' shared year and pairing: the generated year with the
// chart and layouts the books read, the whole-year request, and a book's
// build paired with its bare twin.
#include "baseline.h"
#include "core/globals.h"
#include "core/runcontext.h"
#include "benchyear.h"

#include "books/bookbuilder.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <benchmark/benchmark.h>
#include <functional>

namespace booksyear {

// The books' year: every four-character account in use charted at level 4
// (a row of its own), each voucher's own id in idloaict as saving keeps it,
// and the real layouts, since a book reads the columns its layout names.
// A bench that needs lines the generator does not make (foreign currency,
// state budget, assets...) names its variant and adds them in `more`, once,
// after the shared finish; each variant is a year of its own. A variant may
// make a materials year (`stockPercent` of the lines stock receipts and issues).
inline bool useBooks(int lines, const QString& variant = {}, const std::function<bool(benchyear::Year&)>& more = {},
                     int stockPercent = 0)
{
    benchyear::Plan plan;
    plan.key = QStringLiteral("books/%1/%2").arg(lines).arg(variant);
    plan.files = benchyear::Finance | benchyear::Work | benchyear::Reference | benchyear::Assets;
    plan.lines = lines;
    plan.stockPercent = stockPercent;
    plan.finish = [&more](benchyear::Year& y) {
        db::Session& s = db::Session::instance();
        s.exec(QStringLiteral("UPDATE finance.chungtu SET idloaict = id"));
        s.exec(QStringLiteral("DELETE FROM reference.taikhoan"));
        s.exec(QStringLiteral("INSERT INTO reference.taikhoan (mataikhoan, tentaikhoan, chutat) SELECT a, 'TK ' || a,"
                              " CASE WHEN length(a) > 3 THEN '4' ELSE '3' END FROM (SELECT matkno AS a FROM"
                              " finance.chitietct UNION SELECT matkco FROM finance.chitietct UNION SELECT substr(matkno,1,3)"
                              " FROM finance.chitietct UNION SELECT substr(matkco,1,3) FROM finance.chitietct)"));
        QDir(y.dir.path()).mkpath(QStringLiteral("report"));
        // This file's name as compiled, relative to the build folder when
        // the compiler cache shortened it.
        QString self = QStringLiteral(__FILE__);
        if (QDir::isRelativePath(self))
            self = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath() + u'/' + self;
        const QDir layouts(QFileInfo(self).absolutePath() + QStringLiteral("/../report"));
        for (const QFileInfo& f : layouts.entryInfoList({QStringLiteral("*.rpt")}))
            QFile::copy(f.filePath(), y.dir.filePath(QStringLiteral("report/") + f.fileName()));
        return !more || more(y);
    };
    if (!benchyear::use(plan))
        return false;
    G().gBangChungTu = QStringLiteral("chungtu");
    return true;
}

// Keeps the ordered rows the builder hands over, as the preview would read them.
struct RowsOnly : books::BookPrinter {
    int rows = 0;
    int prints = 0, lastRows = 0; // the previews, the rows of the last
    void print(const books::PrintJob& j) override
    {
        rows += j.rows.recordCount();
        ++prints;
        lastRows = j.rows.recordCount();
    }
};

inline books::BookRequest wholeYear()
{
    books::BookRequest r;
    r.startKey = QStringLiteral("20150101");
    r.endKey = QStringLiteral("20151231");
    r.periodTitle = QStringLiteral("Năm 2015");
    return r;
}

// The journal-ledger's first volume (the first head in use, 111): the
// opening row and the year's lines in book order with the columns it prints,
// each line's amount in the head's debit or credit column. Every line is
// read once in the table's order, each finding its voucher by id, and the
// rows are sorted once (walking the vouchers' date index fetches each
// voucher's lines by a lookup of their own, scattered over the table); the
// rows' numbers are their places, counted by whoever reads them.
const QString kOrderedLines = QStringLiteral(
    "SELECT NGAYCT, d AS ngayctchuan, sohieuct, DIENGIAI, a/1000 AS tongsovnd, matkno, matkco, tm/1000 AS TM01, sodu/1000 AS"
    " SODUTM01, 0.0 AS SPSDKnoTM01, 0.0 AS SPSDKcoTM01 FROM (SELECT 0 AS o, '20150101' AS d, 0 AS v, 0 AS c, 0 AS i, NULL AS"
    " NGAYCT, NULL AS sohieuct, 'Số dư đầu kỳ' AS DIENGIAI, NULL AS a, NULL AS matkno, NULL AS matkco, max(n, 0) AS tm,"
    " max(-n, 0) AS sodu FROM (SELECT total(sodudaunamvndno - sodudaunamvndco) AS n FROM finance.sodudaunam WHERE matk >="
    " '111' AND matk < '112') UNION ALL SELECT 1, h.ngayctchuan, h.idloaict, L.chitietctid, L.id, h.NGAYCT, h.sohieuct,"
    " L.diengiai, L.sotienvnd, L.matkno, L.matkco, CASE WHEN L.matkno >= '111' AND L.matkno < '112' THEN L.sotienvnd ELSE 0"
    " END, CASE WHEN L.matkco >= '111' AND L.matkco < '112' THEN L.sotienvnd ELSE 0 END FROM finance.chitietct L NOT INDEXED"
    " CROSS JOIN finance.chungtu h ON h.id = L.idct WHERE h.ngayctchuan BETWEEN '20150101' AND '20151231') ORDER BY o, d, v,"
    " c, i");

// A book of the year beside its bare twin, alternating; the rows of the
// book's last print.
inline void pairBook(benchmark::State& st, int kind, const books::BookRequest& r, const std::function<bool()>& bare)
{
    RowsOnly last;
    benchbase::runPairs(
        st,
        [&] {
            RowsOnly p;
            const books::BuildResult res = books::LapVaInSo(books::bookContext(RunContext::of(G(), &db::Session::instance()), G()), kind, r, p);
            last = p;
            if (res != books::BuildResult::Printed || p.rows == 0)
                qWarning("book %d: result %d, %d rows", kind, int(res), p.rows);
            return res == books::BuildResult::Printed && p.rows > 0;
        },
        bare);
    // "rows" counts every preview's rows; a book handing the same rows to
    // several previews reads them once: "print_rows" are the last preview's.
    st.counters["rows"] = double(last.rows);
    st.counters["prints"] = double(last.prints);
    st.counters["print_rows"] = double(last.lastRows);
}

// The engine's plan of a statement, one line per step, indented by depth.
inline QString queryPlan(db::Session& s, const QString& sql)
{
    const QByteArray utf = QByteArrayLiteral("EXPLAIN QUERY PLAN ") + sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(s.handle(), utf.constData(), int(utf.size()), &st, nullptr) != SQLITE_OK)
        return QStringLiteral("(no plan: %1)\n").arg(QString::fromUtf8(sqlite3_errmsg(s.handle())));
    QHash<int, int> depth;
    QString plan;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int d = depth.value(sqlite3_column_int(st, 1), -1) + 1;
        depth.insert(sqlite3_column_int(st, 0), d);
        plan += QString(2 * d, u' ') + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + u'\n';
    }
    sqlite3_finalize(st);
    return plan;
}

// The statement that took longest in a run of `work`, with its values bound.
inline QString slowestStatement(db::Session& s, const std::function<void()>& work)
{
    struct Slowest {
        sqlite3_int64 ns = -1;
        QString sql;
    } slowest;
    sqlite3_trace_v2(
        s.handle(), SQLITE_TRACE_PROFILE,
        [](unsigned, void* ctx, void* p, void* x) {
            auto* w = static_cast<Slowest*>(ctx);
            const sqlite3_int64 ns = *static_cast<sqlite3_int64*>(x);
            if (ns > w->ns) {
                char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
                w->ns = ns;
                w->sql = QString::fromUtf8(sql);
                sqlite3_free(sql);
            }
            return 0;
        },
        &slowest);
    work();
    sqlite3_trace_v2(s.handle(), 0, nullptr, nullptr);
    return slowest.sql;
}

// A book beside its twin's SQL, stepped by the bare engine; beside "rows"
// and "print_rows", the twin's rows ("bare_rows"). DORVANEL_BENCH_PLANS names
// a file that gets, for each pair, the plan of the book's slowest statement
// beside the twin's.
inline void pairBookWithTwin(benchmark::State& st, int kind, const books::BookRequest& r, const QString& twin)
{
    db::Session& s = db::Session::instance();
    qint64 bareRows = 0;
    pairBook(st, kind, r, [&] { return (bareRows = benchbase::bareStep(s, twin)) > 0; });
    st.counters["bare_rows"] = double(bareRows);
    // DORVANEL_BENCH_STATEMENTS names a file that gets every statement of one
    // run of the book with its time, the slowest first, and the run's whole.
    const QString listed = qEnvironmentVariable("DORVANEL_BENCH_STATEMENTS");
    if (!listed.isEmpty()) {
        QList<QPair<sqlite3_int64, QString>> all;
        sqlite3_trace_v2(
            s.handle(), SQLITE_TRACE_PROFILE,
            [](unsigned, void* ctx, void* p, void* x) {
                char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
                static_cast<QList<QPair<sqlite3_int64, QString>>*>(ctx)->append(
                    {*static_cast<sqlite3_int64*>(x), QString::fromUtf8(sql).left(600)});
                sqlite3_free(sql);
                return 0;
            },
            &all);
        QElapsedTimer timer;
        timer.start();
        RowsOnly p;
        books::LapVaInSo(books::bookContext(RunContext::of(G(), &db::Session::instance()), G()), kind, r, p);
        const qint64 whole = timer.elapsed();
        sqlite3_trace_v2(s.handle(), 0, nullptr, nullptr);
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        sqlite3_int64 sum = 0;
        for (const auto& a : all)
            sum += a.first;
        QFile f(listed);
        if (f.open(QIODevice::Append)) {
            QString text = QStringLiteral("## book %1: %2 ms, statements %3 ms\n").arg(kind).arg(whole).arg(double(sum) / 1e6);
            for (const auto& a : all)
                text += QStringLiteral("%1 ms  %2\n").arg(double(a.first) / 1e6, 0, 'f', 1).arg(a.second);
            f.write(text.toUtf8());
        }
    }
    const QString plans = qEnvironmentVariable("DORVANEL_BENCH_PLANS");
    if (plans.isEmpty())
        return;
    const QString book = slowestStatement(s, [&] {
        RowsOnly p;
        books::LapVaInSo(books::bookContext(RunContext::of(G(), &db::Session::instance()), G()), kind, r, p);
    });
    QFile f(plans);
    if (f.open(QIODevice::Append)) {
        f.write(QStringLiteral("## %1\n### book's slowest statement\n%2\n\n%3\n### twin\n%4\n\n%5\n")
                    .arg(QStringLiteral("book %1, %2 lines")
                             .arg(kind)
                             .arg(s.scalar(QStringLiteral("SELECT count(*) FROM finance.chitietct")).toLongLong()),
                         book, queryPlan(s, book), twin, queryPlan(s, twin))
                    .toUtf8());
    }
}

// The year's lines joined to their vouchers, as the twins read them.
inline const QString kLinesOf = QStringLiteral(" FROM finance.chitietct L JOIN finance.chungtu h ON h.id = L.idct");
// ... and an account's lines walked from the account's index, each finding
// its voucher's date by the voucher's id (the planner's own order, the
// vouchers of the period first, visits every line of the period).
inline const QString kAccountLinesOf =
    QStringLiteral(" FROM finance.chitietct L CROSS JOIN finance.chungtu h ON h.id = L.idct");

// An account whose lines are a large share of the year is read in one pass
// in the table's order, each line taken once per side it stands on: through
// the account indexes the two sides cost two walks and a lookup of every
// line's row (measured, 200k lines, account 661: 0.106 s through the
// indexes, 0.102 s in two passes in order, 0.080 s in one).
// A column of the account's lines, as the debit and the credit side take it.
struct SideColumn {
    QString debit, credit, name;
};

// The columns a book's line rows start with: its order (d, v, c, then o,
// the side's place among a line's rows, and i), the voucher's date and
// number and the description.
inline QList<SideColumn> lineColumns(const QString& debitPlace, const QString& creditPlace)
{
    return {{QStringLiteral("h.ngayctchuan"), QStringLiteral("h.ngayctchuan"), QStringLiteral("d")},
            {QStringLiteral("h.idloaict"), QStringLiteral("h.idloaict"), QStringLiteral("v")},
            {QStringLiteral("L.chitietctid"), QStringLiteral("L.chitietctid"), QStringLiteral("c")},
            {debitPlace, creditPlace, QStringLiteral("o")},
            {QStringLiteral("L.id"), QStringLiteral("L.id"), QStringLiteral("i")},
            {QStringLiteral("h.NGAYCT"), QStringLiteral("h.NGAYCT"), QStringLiteral("NGAYCT")},
            {QStringLiteral("h.sohieuct"), QStringLiteral("h.sohieuct"), QStringLiteral("sohieuct")},
            {QStringLiteral("L.diengiai"), QStringLiteral("L.diengiai"), QStringLiteral("diengiai")}};
}

// Whether the account's lines are so large a share of the year that one pass
// in the table's order beats the account indexes (a line found through an
// index costs about four read in order, as the books reckon it).
inline bool readInOrder(const QString& head, const QString& next)
{
    db::Session& s = db::Session::instance();
    const db::Recordset rs = s.query(QStringLiteral("SELECT (SELECT count(*) FROM finance.chitietct WHERE matkno >= ?1 AND matkno"
                                                    " < ?2) + (SELECT count(*) FROM finance.chitietct WHERE matkco >= ?1 AND"
                                                    " matkco < ?2), (SELECT count(*) FROM finance.chitietct)"),
                                     {head, next});
    return rs.recordCount() == 1 && rs.valueAt(0, 0).toDouble() * 4 >= rs.valueAt(0, 1).toDouble();
}

// The lines of the year with the account [head, next) on a side that meets
// `where` (the lines' alias L), a row per side: each column as its side
// takes it.
inline QString accountSides(const QString& head, const QString& next, const QList<SideColumn>& cols,
                     const std::function<QString(bool debit)>& where)
{
    const QString year = QStringLiteral(" AND h.ngayctchuan BETWEEN '20150101' AND '20151231'");
    const auto range = [&](bool debit) {
        return QStringLiteral("L.matk%1 >= '%2' AND L.matk%1 < '%3'").arg(debit ? QStringLiteral("no") : QStringLiteral("co"), head, next);
    };
    const auto test = [&](bool debit) {
        const QString w = where ? where(debit) : QString();
        return range(debit) + (w.isEmpty() ? QString() : QStringLiteral(" AND ") + w);
    };
    if (readInOrder(head, next)) {
        QStringList list;
        for (const SideColumn& c : cols)
            list << (c.debit == c.credit ? c.debit
                                         : QStringLiteral("CASE WHEN x.credit THEN %1 ELSE %2 END").arg(c.credit, c.debit)) +
                        QStringLiteral(" AS ") + c.name;
        return QStringLiteral("SELECT %1 FROM finance.chitietct L NOT INDEXED CROSS JOIN finance.chungtu h ON h.id = L.idct"
                              " CROSS JOIN (SELECT 0 AS credit UNION ALL SELECT 1) x WHERE (%2 OR %3) AND CASE WHEN x.credit"
                              " THEN %4 ELSE %5 END")
                   .arg(list.join(QStringLiteral(", ")), range(true), range(false), test(false), test(true)) +
               year;
    }
    const auto half = [&](bool debit) {
        QStringList list;
        for (const SideColumn& c : cols)
            list << (debit ? c.debit : c.credit) + QStringLiteral(" AS ") + c.name;
        return QStringLiteral("SELECT ") + list.join(QStringLiteral(", ")) + kAccountLinesOf + QStringLiteral(" WHERE ") +
               test(debit) + year;
    };
    return half(true) + QStringLiteral(" UNION ALL ") + half(false);
}

} // namespace booksyear
