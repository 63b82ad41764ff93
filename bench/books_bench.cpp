// The books over a generated year, each beside the bare SQLite work it rests
// on, alternating in the same run (benchbase::runPairs): the journal-ledger
// beside the engine stepping its ordered rows (and beside the same rows read
// into a result set), the trial balance beside the bare aggregate of the
// same period's lines per account pair, the cash book beside its ordered
// lines, and every book of the dialog beside a twin returning its rows.
#include "booksyear.h"

#include <QtCore/QFile>

namespace {

using namespace booksyear;

books::BookRequest journalLedger()
{
    books::BookRequest r = wholeYear();
    r.accountHeads = books::accountHeadsInUse();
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
BENCHMARK(BM_TrialBalancePairedWithAggregate) BOOK_SIZES;

// --- the cash book: the book most used after the journal-ledger ---

// Its lines in book order: the debit half and the credit half of every line
// touching cash in VND, found through the account indexes (for the whole year
// the shorter way to them), with the columns the book prints.
const QString kOrderedCashLines = QStringLiteral(
    "SELECT h.ngayctchuan, h.idloaict, c.chitietctid, h.NGAYCT, h.sohieuct, c.Diengiai, c.Sotienvnd, 0"
    " FROM finance.chitietct c CROSS JOIN finance.chungtu h ON h.id = c.idct WHERE c.matkno >= '1111' AND c.matkno <"
    " '1112' UNION ALL SELECT h.ngayctchuan, h.idloaict, c.chitietctid, h.NGAYCT,"
    " h.sohieuct, c.Diengiai, 0, c.Sotienvnd FROM finance.chitietct c CROSS JOIN finance.chungtu h ON h.id = c.idct"
    " WHERE c.matkco >= '1111' AND c.matkco < '1112'"
    " ORDER BY 1, 2, 3");

bool cashBookLayout()
{
    return QFile::exists(G().gThuMucChuongTrinh + QStringLiteral("/report/brsoquytienmatvnd.rpt"));
}

// The cash book beside the engine stepping its ordered lines.
void BM_CashBookPairedWithStep(benchmark::State& st)
{
    if (!useBooks(int(st.range(0))) || !cashBookLayout()) {
        st.SkipWithError("data");
        return;
    }
    db::Session& s = db::Session::instance();
    pairBook(st, 3, wholeYear(), [&] { return benchbase::bareStep(s, kOrderedCashLines) > 0; });
}

BENCHMARK(BM_CashBookPairedWithStep)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- every book of the dialog beside its bare twin, alternating ---

// Each twin returns the same rows in the same order by plain SQL, stepped by
// the bare engine: the lines with the columns the layout prints, the signs,
// columns and running figures computed in the statement, the opening rows
// from the year's openings.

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
               // which a read of every line in the table's order finds sooner than the account indexes
        const QString column =
            QStringLiteral("CASE WHEN t BETWEEN '01' AND '15' AND length(t) = 2 THEN CAST(t AS INTEGER) END");
        QString cols, sums;
        for (int c = 1; c <= 15; ++c) {
            cols += QStringLiteral(", CASE WHEN n = %1 THEN amt/1000 ELSE 0.0 END").arg(c);
            sums += QStringLiteral(", total(CASE WHEN n = %1 THEN amt END)/1000").arg(c);
        }
        const QString half = QStringLiteral("SELECT h.ngayctchuan AS d, h.idloaict AS v, L.chitietctid AS c, %1 AS o, L.id AS i,"
                                            " h.NGAYCT, h.sohieuct, L.diengiai, L.mucnscd AS m, L.tieumucnscd AS t, %2 AS amt,"
                                            " %3 AS co FROM finance.chitietct L NOT INDEXED CROSS JOIN finance.chungtu h ON"
                                            " h.id = L.idct") +
                             QStringLiteral(" WHERE L.matk%4 >= '661' AND L.matk%4 < '662' AND trim(L.mucnscd) <> '' AND"
                                            " h.ngayctchuan BETWEEN '20150101' AND '20151231'");
        return QStringLiteral("WITH b AS (SELECT '20150000' AS d, 0 AS v, 0 AS c, 2 AS o, 0 AS i, '' AS NGAYCT, '' AS sohieuct,"
                              " 'Số dư đầu kỳ' AS diengiai, m, total(CASE WHEN n IS NOT NULL THEN amt END)/1000 AS amt, 0.0 AS"
                              " co%1 FROM (SELECT mucnscd AS m, sodudaunamvndno AS amt, %2 AS n FROM (SELECT mucnscd,"
                              " tieumucnscd AS t, sodudaunamvndno FROM finance.sodudaunam WHERE matk >= '661' AND matk < '662'"
                              " AND trim(mucnscd) <> '')) GROUP BY m UNION ALL SELECT d, v, c, o, i, NGAYCT, sohieuct,"
                              " diengiai, m, amt/1000, co/1000%3 FROM (SELECT *, %2 AS n FROM (%4 UNION ALL %5)))"
                              " SELECT row_number() OVER (ORDER BY d, v, c, o, i, b.m), q.nm, b.* FROM b LEFT JOIN (SELECT"
                              " muc, min(trim(chitieu)) AS nm FROM reference.MLNSCD WHERE tieumuc = '00' AND (ketoan > 0 OR"
                              " ketoansnct > 0) GROUP BY muc) q ON q.muc = b.m ORDER BY d, v, c, o, i, b.m")
            .arg(sums, column, cols,
                 half.arg(QStringLiteral("0"), QStringLiteral("L.sotienvnd"), QStringLiteral("0.0"), QStringLiteral("no")),
                 half.arg(QStringLiteral("1"), QStringLiteral("-L.sotienvnd"), QStringLiteral("L.sotienvnd"),
                          QStringLiteral("co")));
    }
    case 3: // cash in VND: the running balance from the year's opening; the lines from the account index
        return QStringLiteral("SELECT d, v, c, NGAYCT, sohieuct, diengiai, no/1000, co/1000, (SELECT total(sodudaunamvndno -"
                              " sodudaunamvndco) FROM finance.sodudaunam WHERE matk >= '1111' AND matk < '1112')/1000 + sum(no - co) OVER"
                              " (ORDER BY d, v, c, o, i ROWS UNBOUNDED PRECEDING)/1000 FROM (SELECT h.ngayctchuan AS d, h.idloaict"
                              " AS v, L.chitietctid AS c, 0 AS o, L.id AS i, h.NGAYCT, h.sohieuct, L.diengiai, L.sotienvnd AS no,"
                              " 0 AS co") +
               kAccountLinesOf +
               QStringLiteral(" WHERE L.matkno >= '1111' AND L.matkno < '1112' AND"
                              " h.ngayctchuan BETWEEN '20150101' AND '20151231' UNION"
                              " ALL SELECT h.ngayctchuan, h.idloaict, L.chitietctid, 1, L.id, h.NGAYCT, h.sohieuct, L.diengiai, 0,"
                              " L.sotienvnd") +
               kAccountLinesOf +
               QStringLiteral(" WHERE L.matkco >= '1111' AND L.matkco < '1112' AND"
                              " h.ngayctchuan BETWEEN '20150101' AND '20151231')"
                              " ORDER BY d, v, c, o, i");
    case 5: // bank in VND, account TK-0: the running balance from that account's opening; the lines from the account index
        return QStringLiteral("SELECT d, v, c, NGAYCT, sohieuct, other, diengiai, no/1000, co/1000, (SELECT"
                              " total(sodudaunamvndno - sodudaunamvndco) FROM finance.sodudaunam WHERE matk >= '1121' AND matk < '1122' AND"
                              " SHtaikhoannganhang = 'TK-0')/1000 + sum(no - co) OVER (ORDER BY d, v, c, o, i ROWS UNBOUNDED"
                              " PRECEDING)/1000 FROM (SELECT h.ngayctchuan AS d, h.idloaict AS v, L.chitietctid AS c, 0 AS o,"
                              " L.id AS i, h.NGAYCT, h.sohieuct, L.matkco AS other, L.diengiai, L.sotienvnd AS no, 0 AS co") +
               kAccountLinesOf +
               QStringLiteral(" WHERE L.matkno >= '1121' AND L.matkno < '1122' AND"
                              " L.SHtaikhoannganhangno = 'TK-0' AND h.ngayctchuan"
                              " BETWEEN '20150101' AND '20151231' UNION ALL SELECT h.ngayctchuan, h.idloaict, L.chitietctid, 1,"
                              " L.id, h.NGAYCT, h.sohieuct, L.matkno, L.diengiai, 0, L.sotienvnd") +
               kAccountLinesOf +
               QStringLiteral(" WHERE L.matkco >= '1121' AND L.matkco < '1122' AND"
                              " L.SHtaikhoannganhangco = 'TK-0' AND h.ngayctchuan"
                              " BETWEEN '20150101' AND '20151231') ORDER BY d, v, c, o, i");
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
    default: // 8, the detail book of 3311: both halves, walked from the account indexes, under the opening
        return QStringLiteral("SELECT d, v, c, NGAYCT, sohieuct, other, diengiai, no/1000, co/1000 FROM (SELECT '20150101' AS d,"
                              " 0 AS v, 0 AS c, 0 AS o, 0 AS i, '' AS NGAYCT, '' AS sohieuct, '' AS other, 'Số dư đầu kỳ' AS"
                              " diengiai, total(sodudaunamvndno) AS no, total(sodudaunamvndco) AS co FROM finance.sodudaunam"
                              " WHERE matk >= '3311' AND matk < '3312' UNION ALL SELECT h.ngayctchuan, h.idloaict, L.chitietctid, 1, L.id,"
                              " h.NGAYCT, h.sohieuct, L.matkco, L.diengiai, L.sotienvnd, 0") +
               kAccountLinesOf +
               QStringLiteral(" WHERE L.matkno >= '3311' AND L.matkno < '3312' AND h.ngayctchuan BETWEEN '20150101' AND"
                              " '20151231' UNION ALL SELECT h.ngayctchuan, h.idloaict, L.chitietctid, 2, L.id, h.NGAYCT,"
                              " h.sohieuct, L.matkno, L.diengiai, 0, L.sotienvnd") +
               kAccountLinesOf +
               QStringLiteral(" WHERE L.matkco >= '3311' AND L.matkco < '3312' AND h.ngayctchuan BETWEEN '20150101' AND"
                              " '20151231') ORDER BY d, v, c, o, i");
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

} // namespace
