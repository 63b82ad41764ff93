// The books over a generated year, each beside the bare SQLite work it rests
// on, alternating in the same run (benchbase::runPairs): the journal-ledger
// beside the engine stepping its ordered rows (and beside the same rows read
// into a result set), the trial balance beside the bare aggregate of the
// same period's lines per account pair, and every book of the dialog beside a
// twin returning its rows.
#include "booksyear.h"
#include "core/globals.h"
#include "core/runcontext.h"

namespace {

using namespace booksyear;

books::BookRequest journalLedger()
{
    books::BookRequest r = wholeYear();
    r.accountHeads = books::accountHeadsInUse(books::bookContext(RunContext::of(G(), &db::Session::instance()), G()));
    r.volumes = {1};
    return r;
}

// The journal-ledger beside its floor: the engine stepping its ordered rows.
void BM_JournalLedgerPairedWithStep(benchmark::State& st)
{
    if (!useBooks(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    pairBook(st, 1, journalLedger(), [&] { return benchbase::bareStep(s, kOrderedLines) > st.range(0); });
}

// ... and beside the same rows read into a result set, as the program reads any result.
void BM_JournalLedgerPairedWithScan(benchmark::State& st)
{
    if (!useBooks(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    pairBook(st, 1, journalLedger(), [&] { return benchbase::bareRead(s, kOrderedLines); });
}

// The journal-ledger's eight volumes at once (one set of rows, each head's
// columns spread in it) beside the same ordered lines read into a result set.
// The journal-ledger asked for all eight volumes at once.
books::BookRequest journalLedgerVolumes1To8()
{
    books::BookRequest r = journalLedger();
    r.volumes = {1, 2, 3, 4, 5, 6, 7, 8};
    return r;
}

void BM_JournalLedgerVolumes1To8PairedWithScan(benchmark::State& st)
{
    if (!useBooks(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    pairBook(st, 1, journalLedgerVolumes1To8(), [&] { return benchbase::bareRead(s, kOrderedLines); });
}

// The eight volumes' rows by plain SQL in one read: the opening row and the
// year's lines in book order, each head's four columns as the volumes print
// them (its debit and credit amounts, two zeros), the heads' columns spread
// from the sorted lines' own two heads; every line read once in the table's
// order, each finding its voucher by id.
QString allVolumesRows(const QStringList& inUse)
{
    QStringList heads;
    for (const QString& h : inUse)
        if (heads.size() < 29)
            heads << (h.startsWith(QLatin1String("NB"), Qt::CaseInsensitive) ? h.mid(2) : h);
    QStringList opening, spread;
    for (int i = 0; i < heads.size(); ++i) {
        const QString c = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        const QString n = QStringLiteral("(SELECT total(sodudaunamvndno - sodudaunamvndco) FROM finance.sodudaunam WHERE matk"
                                         " >= '%1' AND matk < '%2')")
                              .arg(heads.at(i), heads.at(i) + QChar(0xFFFF));
        opening << QStringLiteral("max(%1, 0)/1000 AS TM%2, max(-%1, 0)/1000 AS SODUTM%2, 0.0, 0.0").arg(n, c);
        spread << QStringLiteral("CASE hn WHEN '%1' THEN a/1000 ELSE 0.0 END, CASE hc WHEN '%1' THEN a/1000 ELSE 0.0 END, 0.0, 0.0")
                      .arg(heads.at(i));
    }
    return QStringLiteral("SELECT NULL, '20150101', NULL, 'Số dư đầu kỳ', NULL, NULL, NULL, %1 UNION ALL SELECT * FROM (SELECT"
                          " NGAYCT, d, sohieuct, DIENGIAI, a/1000, matkno, matkco, %2 FROM (SELECT h.ngayctchuan AS d, h.idloaict AS"
                          " v, L.chitietctid AS c, L.id AS i, h.NGAYCT, h.sohieuct, L.diengiai AS DIENGIAI, L.sotienvnd AS a,"
                          " L.matkno, L.matkco, substr(L.matkno, 1, 3) AS hn, substr(L.matkco, 1, 3) AS hc FROM finance.chitietct"
                          " L NOT INDEXED CROSS JOIN finance.chungtu h ON h.id = L.idct WHERE h.ngayctchuan BETWEEN '20150101' AND"
                          " '20151231' ORDER BY d, v, c, i))")
        .arg(opening.join(u','), spread.join(u','));
}

// ... and beside those rows as the eight volumes hand them over: every
// head's columns, in one read.
void BM_JournalLedgerVolumes1To8PairedWithAllColumns(benchmark::State& st)
{
    if (!useBooks(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    const books::BookRequest r = journalLedgerVolumes1To8();
    const QString twin = allVolumesRows(r.accountHeads);
    pairBook(st, 1, r, [&] { return benchbase::bareRead(s, twin); });
}

// The trial balance beside the bare aggregate of the same lines and period test.
void BM_TrialBalancePairedWithAggregate(benchmark::State& st)
{
    if (!useBooks(int(st.range(0)))) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    const QString sql = benchbase::periodAggregateSql(QStringLiteral("20150101"), QStringLiteral("20151231"), false);
    pairBook(st, 15, wholeYear(), [&] { return benchbase::bareStep(s, sql) > 0; });
}

// The 1M year takes a while to generate.
#define BOOK_SIZES ->Arg(20000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1)
BENCHMARK(BM_JournalLedgerPairedWithStep) BOOK_SIZES;
BENCHMARK(BM_JournalLedgerPairedWithScan) BOOK_SIZES;
BENCHMARK(BM_JournalLedgerVolumes1To8PairedWithScan) BOOK_SIZES;
BENCHMARK(BM_JournalLedgerVolumes1To8PairedWithAllColumns) BOOK_SIZES;
BENCHMARK(BM_TrialBalancePairedWithAggregate) BOOK_SIZES;

// --- every book of the dialog beside its bare twin, alternating ---

// Each twin returns the same rows in the same order by plain SQL, stepped by
// the bare engine: the lines with the columns the layout prints, the signs,
// columns and running figures computed in the statement, the opening rows
// from the year's openings.

// The lines of the year with the account [head, next) on a side (and
// meeting `where` there), a row per side: the book's order (d, v, c, o, i),
// the voucher's date and number, the description, the debit and the credit
// amount, then `more`. An account whose lines are a large share of the year
// is read in one pass in the table's order (booksyear::accountSides).
QString cashLines(const QString& head, const QString& next, const QList<SideColumn>& more,
                  const std::function<QString(bool debit)>& where)
{
    QList<SideColumn> cols = lineColumns(QStringLiteral("1"), QStringLiteral("2"));
    cols += {{QStringLiteral("L.sotienvnd"), QStringLiteral("0"), QStringLiteral("no")},
             {QStringLiteral("0"), QStringLiteral("L.sotienvnd"), QStringLiteral("co")}};
    cols += more;
    return accountSides(head, next, cols, where);
}

QString bareSql(int kind)
{
    switch (kind) {
    case 29: // grassroots receipts and payments: two numbered sections; every line read once, in the table's
             // order (no index holds the item), each finding its voucher by id
        return QStringLiteral(
                   "SELECT NGAYCT, ngayctchuan, v, sohieuct, diengiai, row_number() OVER (PARTITION BY sec ORDER BY"
                   " ngayctchuan, v, c, o, i), mucnscd, tieumucnscd, amt, sec FROM (SELECT h.NGAYCT, h.ngayctchuan, h.idloaict"
                   " AS v, h.sohieuct, L.diengiai, L.chitietctid AS c, 0 AS o, L.id AS i, L.mucnscd, L.tieumucnscd, CASE WHEN"
                   " L.idnscd = 1 THEN -L.sotienvnd ELSE L.sotienvnd END AS amt, CASE WHEN L.mucnscd >= '27' AND L.mucnscd"
                   " NOT IN ('44','46') THEN '2' ELSE '1' END AS sec") +
               kAccountLinesOf +
               QStringLiteral(" WHERE L.mucnscd >= '22' AND L.mucnscd <= '47' AND h.ngayctchuan BETWEEN '20150101' AND"
                              " '20151231' UNION ALL SELECT '', '20150101', 0, '', 'Số dư đầu kỳ', 0, 1, 0, '26', '00',"
                              " (SELECT total(sodudaunamvndno + sodudaunamvndco) FROM finance.sodudaunam WHERE mucnscd = '26'),"
                              " '1') ORDER BY sec, ngayctchuan, v, c, o, i");
    case 27: { // union items: one brought-forward row per item from the openings, then both halves of the
               // account's lines, each amount in its sub-item's column; the account holds half the year's lines,
               // read in one pass in the table's order, a row per side; the rows carry the amount and its
               // column through the sort, and the fifteen columns are made after it
        const QString column =
            QStringLiteral("CASE WHEN t BETWEEN '01' AND '15' AND length(t) = 2 THEN CAST(t AS INTEGER) END");
        QString cols, sums, none;
        for (int c = 1; c <= 15; ++c) {
            cols += QStringLiteral(", ifnull(s%1, CASE WHEN n = %1 THEN amt ELSE 0.0 END)/1000").arg(c);
            sums += QStringLiteral(", total(CASE WHEN n = %1 THEN amt END) AS s%1").arg(c);
            none += QStringLiteral(", NULL");
        }
        const QString lines = accountSides(
            QStringLiteral("661"), QStringLiteral("662"),
            lineColumns(QStringLiteral("0"), QStringLiteral("1")) +
                QList<SideColumn>{{QStringLiteral("L.mucnscd"), QStringLiteral("L.mucnscd"), QStringLiteral("m")},
                                  {QStringLiteral("L.tieumucnscd"), QStringLiteral("L.tieumucnscd"), QStringLiteral("t")},
                                  {QStringLiteral("L.sotienvnd"), QStringLiteral("-L.sotienvnd"), QStringLiteral("amt")},
                                  {QStringLiteral("0.0"), QStringLiteral("L.sotienvnd"), QStringLiteral("co")}},
            [](bool) { return QStringLiteral("trim(L.mucnscd) <> ''"); });
        return QStringLiteral("WITH b AS (SELECT '20150000' AS d, 0 AS v, 0 AS c, 2 AS o, 0 AS i, '' AS NGAYCT, '' AS sohieuct,"
                              " 'Số dư đầu kỳ' AS diengiai, m, total(CASE WHEN n IS NOT NULL THEN amt END) AS amt, 0.0 AS co,"
                              " NULL AS n%1 FROM (SELECT mucnscd AS m, sodudaunamvndno AS amt, %2 AS n FROM (SELECT mucnscd,"
                              " tieumucnscd AS t, sodudaunamvndno FROM finance.sodudaunam WHERE matk >= '661' AND matk < '662'"
                              " AND trim(mucnscd) <> '')) GROUP BY m UNION ALL SELECT d, v, c, o, i, NGAYCT, sohieuct, diengiai,"
                              " m, amt, co, %2 AS n%3 FROM (%4)) SELECT row_number() OVER (ORDER BY d, v, c, o, i, b.m), q.nm, d,"
                              " v, c, o, i, NGAYCT, sohieuct, diengiai, m, amt/1000, co/1000%5 FROM b LEFT JOIN (SELECT muc,"
                              " min(trim(chitieu)) AS nm FROM reference.MLNSCD WHERE tieumuc = '00' AND (ketoan > 0 OR ketoansnct"
                              " > 0) GROUP BY muc) q ON q.muc = b.m ORDER BY d, v, c, o, i, b.m")
            .arg(sums, column, none, lines, cols);
    }
    case 3: // cash in VND: the running balance from the year's opening, under the (empty) earlier movements' row
        return QStringLiteral("SELECT d, v, c, NGAYCT, sohieuct, diengiai, no/1000, co/1000, CASE WHEN c = -1 THEN NULL ELSE"
                              " (SELECT total(sodudaunamvndno - sodudaunamvndco) FROM finance.sodudaunam WHERE matk >= '1111' AND"
                              " matk < '1112')/1000 + sum(no - co) OVER (ORDER BY d, v, c, o, i ROWS UNBOUNDED PRECEDING)/1000 END"
                              " FROM (SELECT '20150101' AS d, NULL AS v, -1 AS c, 0 AS o, 0 AS i, NULL AS NGAYCT, NULL AS sohieuct,"
                              " NULL AS diengiai, 0 AS no, 0 AS co UNION ALL ") +
               cashLines(QStringLiteral("1111"), QStringLiteral("1112"), {}, {}) + QStringLiteral(") ORDER BY d, v, c, o, i");
    case 5: // bank in VND, account TK-0: the running balance from that account's opening, under the earlier movements' row
        return QStringLiteral("SELECT d, v, c, NGAYCT, sohieuct, other, diengiai, no/1000, co/1000, CASE WHEN c = -1 THEN NULL"
                              " ELSE (SELECT total(sodudaunamvndno - sodudaunamvndco) FROM finance.sodudaunam WHERE matk >= '1121'"
                              " AND matk < '1122' AND SHtaikhoannganhang = 'TK-0')/1000 + sum(no - co) OVER (ORDER BY d, v, c, o, i"
                              " ROWS UNBOUNDED PRECEDING)/1000 END FROM (SELECT '20150101' AS d, NULL AS v, -1 AS c, 0 AS o, 0 AS i,"
                              " NULL AS NGAYCT, NULL AS sohieuct, NULL AS diengiai, 0 AS no, 0 AS co, NULL AS other UNION ALL ") +
               cashLines(QStringLiteral("1121"), QStringLiteral("1122"),
                         {{QStringLiteral("L.matkco"), QStringLiteral("L.matkno"), QStringLiteral("other")}},
                         [](bool debit) { return QStringLiteral("L.SHtaikhoannganhang%1 = 'TK-0'").arg(debit ? "no" : "co"); }) +
               QStringLiteral(") ORDER BY d, v, c, o, i");
    case 33: // materials detail: each material's opening (those with stock) and the period's stock rows, the two
             // merged in book order, the rows walked from the ledger's item index (sorted within each material)
        return QStringLiteral(
            "SELECT tenkho, tenvtts, dongia, donvitinh, NULL AS sohieuct, NULL AS ngayct, NULL AS ngayctchuan, 0 AS idct,"
            " 0 AS idchitietct, 'Tồn đầu kỳ' AS diengiai, NULL AS soluongnhap, NULL AS sotienvndnhap, NULL AS soluongxuat,"
            " NULL AS sotienvndxuat, total(soluongton) AS soluongton, total(sotienvndton) AS sotienvndton FROM"
            " finance.vattuHHdaunam WHERE matk >= '152' AND matk < '153' GROUP BY tenkho, tenvtts, masovtts, dongia,"
            " donvitinh HAVING total(soluongton) <> 0 OR total(sotienvndton) <> 0 UNION ALL SELECT tenkho, tenvtts, dongia,"
            " donvitinh, sohieuct, ngayct, ngayctchuan, idct, idchitietct, diengiai, soluongnhap, sotienvndnhap,"
            " soluongxuat, sotienvndxuat, soluongton, sotienvndton FROM finance.vattuHH WHERE ngayctchuan BETWEEN"
            " '20150101' AND '20151231' AND matk >= '152' AND matk < '153' ORDER BY 1, 2, 7, 8, 9");
    default: // 8, the detail book of 3311: both halves under the opening
        return QStringLiteral("SELECT d, v, c, NGAYCT, sohieuct, other, diengiai, no/1000, co/1000 FROM (SELECT '20150101' AS d,"
                              " 0 AS v, 0 AS c, 0 AS o, 0 AS i, '' AS NGAYCT, '' AS sohieuct, 'Số dư đầu kỳ' AS diengiai,"
                              " total(sodudaunamvndno) AS no, total(sodudaunamvndco) AS co, '' AS other FROM finance.sodudaunam"
                              " WHERE matk >= '3311' AND matk < '3312' UNION ALL ") +
               cashLines(QStringLiteral("3311"), QStringLiteral("3312"),
                         {{QStringLiteral("L.matkco"), QStringLiteral("L.matkno"), QStringLiteral("other")}}, {}) +
               QStringLiteral(") ORDER BY d, v, c, o, i");
    }
}

// Args: the book's kind, the year's lines.
void BM_BookPairedWithBare(benchmark::State& st)
{
    const int kind = int(st.range(0));
    if (!useBooks(int(st.range(1)))) {
        st.SkipWithError("data");
        return;
    }
    G().gCoDungTaiKhoan = true;
    books::BookRequest r = wholeYear();
    if (kind == 33)
        r.account = QStringLiteral("152");
    else if (kind == 8)
        r.account = QStringLiteral("3311");
    else if (kind == 5)
        r.bankAccount = QStringLiteral("TK-0");
    pairBookWithTwin(st, kind, r, bareSql(kind));
}

// Grassroots, union items, cash, materials detail, account detail (3311),
// the bank book (one bank account).
BENCHMARK(BM_BookPairedWithBare)
    ->ArgsProduct({{29, 27, 3, 33, 8, 5}, {200000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_BookPairedWithBare)->ArgsProduct({{29, 27, 3, 33, 8, 5}, {1000000}})->Unit(benchmark::kMillisecond)->Iterations(1);
// A small year: the fixed part of each book.
BENCHMARK(BM_BookPairedWithBare)->ArgsProduct({{29, 27, 3, 33, 8, 5}, {20000}})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
