// The running books of the dialog that the generated year leaves without
// lines of their own (cash and bank in foreign currency, the stock book, the
// social fund) and the bank deposits summary, each beside a bare twin
// returning its rows, alternating in the same run (booksyear::pairBook).
#include "booksyear.h"

namespace {

using namespace booksyear;

const QString kVariant = QStringLiteral("running");

// What these books read and the generator does not make, on a year of its
// own: the rate on the foreign-currency lines, quantities on the stock lines,
// the social fund's receipts and payments (a share of the cash receipts and
// payments turned into them) with the members they concern and the fund's
// openings per member, and the banks' names with the accounts' numbers.
bool runningLines(benchyear::Year&)
{
    db::Session& s = db::Session::instance();
    const QString member = QStringLiteral("'Đoàn viên ' || (id % 40 + 1)");
    for (const QString& sql : {
             QStringLiteral("UPDATE finance.chitietct SET tygia = 23000000, strtygia = '23.000' WHERE loaitien IN ('USD', 'EUR')"),
             QStringLiteral("UPDATE finance.chitietct SET soluong = 1000 * (1 + id % 20), strsoluong = CAST(1 + id % 20 AS TEXT)"
                            " WHERE substr(matkno,1,2) = '15' OR substr(matkco,1,2) = '15'"),
             QStringLiteral("UPDATE finance.chitietct SET matkco = '4624', tendoituongco = %1, diengiai = 'Thu quỹ xã hội'"
                            " WHERE matkno = '1111' AND matkco = '4611' AND id % 4 = 0")
                 .arg(member),
             QStringLiteral("UPDATE finance.chitietct SET matkno = '4624', tendoituongno = %1, diengiai = 'Chi quỹ xã hội'"
                            " WHERE matkno = '6612' AND matkco = '1111' AND id % 8 = 0")
                 .arg(member),
             QStringLiteral("WITH RECURSIVE k(id) AS (SELECT 0 UNION ALL SELECT id + 1 FROM k WHERE id < 34)"
                            " INSERT INTO finance.sodudaunam (matk, tendoituong, loaitien, sodudaunamvndno, sodudaunamvndco,"
                            " sodudaunamngoaiteno, sodudaunamngoaiteco) SELECT '4624', %1, 'Đồng Việt Nam', 0, 1000 * (200000 +"
                            " 10000 * id), 0, 0 FROM k")
                 .arg(member),
             QStringLiteral("UPDATE finance.chitietct SET tennganhangno = 'Ngân hàng ' || SHtaikhoannganhangno WHERE"
                            " SHtaikhoannganhangno <> ''"),
             QStringLiteral("UPDATE finance.chitietct SET tennganhangco = 'Ngân hàng ' || SHtaikhoannganhangco WHERE"
                            " SHtaikhoannganhangco <> ''"),
             QStringLiteral("UPDATE finance.sodudaunam SET SHtaikhoannganhang = 'TK-0', tennganhang = 'Ngân hàng TK-0' WHERE"
                            " matk IN ('1121', '1122')"),
         })
        if (!s.exec(sql))
            return false;
    return true;
}

const QString kPeriod = QStringLiteral(" AND h.ngayctchuan BETWEEN '20150101' AND '20151231'");
// The lines first, found through their account's index, each voucher looked
// up by its id: a book of a few accounts reads only their lines.
const QString kAccountLinesOf = QStringLiteral(" FROM finance.chitietct L CROSS JOIN finance.chungtu h ON h.id = L.idct");

// The codes from `head` on, below the next head: the account index's range.
QString accountRange(const QString& column, const QString& head)
{
    QString next = head;
    next.back() = QChar(next.back().unicode() + 1);
    return QStringLiteral("%1 >= '%2' AND %1 < '%3'").arg(column, head, next);
}

// One half of a running book's lines: the debit side (o = 0) or the credit
// side (o = 1) of the lines whose account there begins with `head`; `test`
// and `more` name the side's own columns with $own and the other side's with
// $other, `second` is the side's second amount.
QString half(bool debit, const QString& head, const QString& test, const QString& second, const QString& more = {})
{
    const QString own = debit ? QStringLiteral("no") : QStringLiteral("co");
    const QString zero = QStringLiteral("0"), vnd = QStringLiteral("L.sotienvnd");
    QString sql = QStringLiteral("SELECT h.ngayctchuan AS d, h.idloaict AS v, L.chitietctid AS c, %1 AS o, L.id AS i, h.NGAYCT,"
                                 " h.sohieuct, L.diengiai, %2 AS no, %3 AS co, %4 AS qno, %5 AS qco")
                      .arg(debit ? zero : QStringLiteral("1"), debit ? vnd : zero, debit ? zero : vnd, debit ? second : zero,
                           debit ? zero : second);
    if (!more.isEmpty())
        sql += QStringLiteral(", ") + more;
    sql += kAccountLinesOf + QStringLiteral(" WHERE ") + accountRange(QStringLiteral("L.matk") + own, head) + test + kPeriod;
    return sql.replace(QStringLiteral("$own"), own).replace(QStringLiteral("$other"), debit ? QStringLiteral("co") : QStringLiteral("no"));
}

// A cash, bank or stock book's twin: both halves through the account index
// in book order, both balances run from the opening (each side of it counted
// when positive) in the same read.
QString runningTwin(const QString& head, const QString& lineTest, const QString& openTest, const QString& second,
                    const QString& numbers, const QString& shown)
{
    return QStringLiteral("WITH op AS (SELECT max(total(sodudaunamvndno),0) - max(total(sodudaunamvndco),0) AS ov,"
                          " max(total(sodudaunamngoaiteno),0) - max(total(sodudaunamngoaiteco),0) AS onr FROM"
                          " finance.sodudaunam WHERE %1 %2) SELECT NGAYCT, %3, diengiai AS DIENGIAI, %4 FROM (%5"
                          " UNION ALL %6), op WINDOW w AS (ORDER BY d, v, c, o, i ROWS UNBOUNDED PRECEDING) ORDER BY d, v, c, o, i")
        .arg(accountRange(QStringLiteral("matk"), head), openTest, numbers, shown,
             half(true, head, lineTest, second, QStringLiteral("L.strtygia")),
             half(false, head, lineTest, second, QStringLiteral("L.strtygia")));
}

const QString kTwoNumbers = QStringLiteral("CASE WHEN o = 0 THEN sohieuct END AS sohieuctno, CASE WHEN o = 1 THEN sohieuct END"
                                           " AS sohieuctco");
// Both currencies' movements and balances.
const QString kForeignShown = QStringLiteral(
    "strtygia, qno/1000 AS sotienngoaiteno, qco/1000 AS sotienngoaiteco, (onr + sum(qno - qco) OVER w)/1000 AS sodungoaite,"
    " no/1000 AS sotienvndno, co/1000 AS sotienvndco, (ov + sum(no - co) OVER w)/1000 AS soduvnd");

QString runningTwinSql(int kind)
{
    switch (kind) {
    case 4: // cash in foreign currency (USD): both balances from the currency's opening
        return runningTwin(QStringLiteral("1112"), QStringLiteral(" AND L.loaitien = 'USD'"), QStringLiteral(" AND loaitien = 'USD'"),
                           QStringLiteral("L.sotienngoaite"), kTwoNumbers, kForeignShown);
    case 6: // bank in foreign currency, account TK-0: both balances from that account's opening
        return runningTwin(QStringLiteral("1122"), QStringLiteral(" AND L.SHtaikhoannganhang$own = 'TK-0'"),
                           QStringLiteral(" AND SHtaikhoannganhang = 'TK-0'"), QStringLiteral("L.sotienngoaite"), QStringLiteral("sohieuct"),
                           kForeignShown);
    case 32: // stock: quantities and values in and out, the value's balance from the stock accounts' opening
        return runningTwin(QStringLiteral("15"), QString(), QString(), QStringLiteral("L.soluong"), kTwoNumbers,
                           QStringLiteral("qno/1000 AS sotienngoaiteno, qco/1000 AS sotienngoaiteco, no/1000 AS sotienvndno,"
                                          " co/1000 AS sotienvndco, (ov + sum(no - co) OVER w)/1000 AS soduvnd"));
    case 43: { // social fund: per member, an (empty) earlier-movements row, the opening row, the lines, the fund's balance run per member
        QStringList halves;
        for (const bool debit : {true, false})
            for (const QString& head : {QStringLiteral("4624"), QStringLiteral("6624")})
                halves << half(debit, head, QString(), QStringLiteral("0"), QStringLiteral("L.matk$other AS other, L.tendoituong$own AS who"));
        return QStringLiteral(
                   "WITH x AS MATERIALIZED (%1), op AS (SELECT who, total(oco) - total(ono) AS m FROM (SELECT tendoituong AS"
                   " who, sodudaunamvndno AS ono, sodudaunamvndco AS oco FROM finance.sodudaunam WHERE (matk >= '4624' AND"
                   " matk < '4625') OR (matk >= '6624' AND matk < '6625') UNION ALL SELECT DISTINCT who, 0, 0 FROM x) GROUP BY who) SELECT who AS"
                   " strsotienngoaiteno, NGAYCT, CASE WHEN o = 1 THEN sohieuct END AS sohieuctco, CASE WHEN o = 0 THEN"
                   " sohieuct END AS sohieuctno, diengiai AS DIENGIAI, other AS strtygia, co/1000 AS sotienvndco, no/1000 AS"
                   " sotienvndno, CASE WHEN c = -1 THEN 0.0 ELSE sum(m) OVER (PARTITION BY who COLLATE NOCASE ORDER BY d, v, c, o, i ROWS"
                   " UNBOUNDED PRECEDING)/1000 END AS soduvnd FROM (SELECT who, '20150101' AS d, 0 AS v, -1 AS c, 0 AS o, 0"
                   " AS i, NULL AS NGAYCT, NULL AS sohieuct, NULL AS diengiai, NULL AS other, 0 AS no, 0 AS co, 0 AS m FROM op"
                   " UNION ALL SELECT who, '20150101', 0, 0, 0, 0, NULL, NULL, 'Số dư đầu kỳ', NULL, 0, 0, m FROM op UNION"
                   " ALL SELECT who, d, v, c, o, i, NGAYCT, sohieuct, diengiai, other, no, co, co - no FROM x) ORDER BY who"
                   " COLLATE NOCASE, d, v, c, o, i")
            .arg(halves.join(QStringLiteral(" UNION ALL ")));
    }
    default: { // 7, bank deposits: a row per bank account and currency (a dong / foreign transfer under dong), openings, movements, closings
        // A dong transfer between a dong and a foreign account of the same
        // bank counts under dong; the account's own side names the bank.
        const QString dongTransfer = QStringLiteral(
            "CASE WHEN substr(%1,1,2) = '11' AND substr(%1,4,1) = '1' AND substr(%2,1,2) = '11' AND substr(%2,4,1) = '2' AND"
            " ifnull(L.loaitien,'') NOT LIKE '%t nam%' THEN 'Đồng Việt Nam' ELSE L.loaitien END");
        const QString lines = accountSides(
            QStringLiteral("112"), QStringLiteral("113"),
            {{dongTransfer.arg(QStringLiteral("L.matkno"), QStringLiteral("L.matkco")),
              dongTransfer.arg(QStringLiteral("L.matkco"), QStringLiteral("L.matkno")), QStringLiteral("lt")},
             {QStringLiteral("L.tennganhangno"), QStringLiteral("L.tennganhangco"), QStringLiteral("tn")},
             {QStringLiteral("L.SHtaikhoannganhangno"), QStringLiteral("L.SHtaikhoannganhangco"), QStringLiteral("sh")},
             {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("ono")},
             {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("oco")},
             {QStringLiteral("L.sotienvnd"), QStringLiteral("0"), QStringLiteral("pno")},
             {QStringLiteral("0"), QStringLiteral("L.sotienvnd"), QStringLiteral("pco")}},
            {});
        return QStringLiteral("SELECT tn AS tennganhang, sh AS SHtaikhoannganhang, lt AS loaitien, max(o,0)/1000 AS"
                              " sodudaukyvndno, max(-o,0)/1000 AS sodudaukyvndco, pno/1000 AS sophatsinhvndno, pco/1000 AS"
                              " sophatsinhvndco, max(o + pno - pco,0)/1000 AS soducuoikyvndno, max(pco - pno - o,0)/1000 AS"
                              " soducuoikyvndco FROM (SELECT lt, tn, sh, total(ono) - total(oco) AS o, total(pno) AS pno,"
                              " total(pco) AS pco FROM (SELECT loaitien AS lt, tennganhang AS tn, SHtaikhoannganhang AS sh,"
                              " sodudaunamvndno AS ono, sodudaunamvndco AS oco, 0 AS pno, 0 AS pco FROM finance.sodudaunam"
                              " WHERE matk >= '112' AND matk < '113' UNION ALL %1) GROUP BY lt, tn, sh) ORDER BY lt, tn, sh")
            .arg(lines);
    }
    }
}

// What a user picks for each: the currency, the bank account; the social
// fund's book comes with the counterparty box ticked.
books::BookRequest requestFor(int kind)
{
    books::BookRequest r = wholeYear();
    if (kind == 4)
        r.currency = QStringLiteral("USD");
    else if (kind == 6)
        r.bankAccount = QStringLiteral("TK-0");
    else if (kind == 43)
        r.counterpartyTicked = true;
    return r;
}

// Args: the book's kind, the year's lines.
void BM_RunningBookPairedWithBare(benchmark::State& st)
{
    const int kind = int(st.range(0));
    if (!useBooks(int(st.range(1)), kVariant, runningLines)) {
        st.SkipWithError("data");
        return;
    }
    pairBookWithTwin(st, kind, requestFor(kind), runningTwinSql(kind));
}

// Cash and bank in foreign currency, bank deposits, stock, social fund.
BENCHMARK(BM_RunningBookPairedWithBare)
    ->ArgsProduct({{4, 6, 7, 32, 43}, {20000, 200000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
