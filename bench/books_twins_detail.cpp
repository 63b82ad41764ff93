// The account detail books by currency and by budget item, the union
// agency's expense detail and the account summaries, each beside a bare
// twin returning the same rows in the same order, alternating in the same
// run (benchbase::runPairs). The twins name their columns as the book's rows
// do: the three ordering columns and the columns the layout prints.
#include "booksyear.h"

namespace {

using namespace booksyear;

// The generated year as a union agency that also spends state budget money
// keeps it: the book dialog's item lists kept as stored queries, the union
// chart's items postable (with the items the lines use that the starter
// chart lacks), a small state budget chart, and a state budget item and
// sub-item on every third line of account 661.
bool addBudgetItems(benchyear::Year&)
{
    SharedState& g = G();
    db::Session& s = db::Session::instance();
    const QString work = g.gDbHTLocal.schemaName();
    const QString unionChart = g.gDbThamKhao.qualify(QStringLiteral("MLNSCD"));
    const QString stateChart = g.gDbThamKhao.qualify(QStringLiteral("MLNSNN"));
    return s.setStoredQuery(work, QStringLiteral("qrMLNSCD"), QStringLiteral("SELECT * FROM ") + unionChart) &&
           s.setStoredQuery(work, QStringLiteral("qrMLNSNN"), QStringLiteral("SELECT * FROM ") + stateChart) &&
           s.exec(QStringLiteral("UPDATE %1 SET ketoan = 1, ketoansnct = 1 WHERE muc GLOB '[0-9]*'").arg(unionChart)) &&
           s.exec(QStringLiteral("INSERT INTO %1 (muc, tieumuc, chitieu, ketoan, ketoansnct) VALUES ('42', '00', 'Chi"
                                 " hành chính', 1, 1), ('42', '03', 'Văn phòng phẩm', 1, 1), ('76', '00', 'Chi khác', 1, 1)")
                      .arg(unionChart)) &&
           s.exec(QStringLiteral("INSERT INTO %1 (muc, tieumuc, chitieu) VALUES ('6000', '0000', 'Tiền lương'), ('6000',"
                                 " '6001', 'Lương theo ngạch, bậc'), ('6100', '0000', 'Phụ cấp lương'), ('6100', '6101',"
                                 " 'Phụ cấp chức vụ'), ('6500', '0000', 'Thanh toán dịch vụ công cộng'), ('6500', '6501',"
                                 " 'Thanh toán tiền điện'), ('7000', '0000', 'Chi phí nghiệp vụ chuyên môn'), ('7000',"
                                 " '7004', 'Đồng phục, trang phục')")
                      .arg(stateChart)) &&
           s.exec(QStringLiteral("UPDATE finance.chitietct SET mucnsnn = substr('6000610065007000', 1 + 4 * (id / 3 % 4), 4),"
                                 " tieumucnsnn = substr('6001610165017004', 1 + 4 * (id / 3 % 4), 4) WHERE id % 3 = 0 AND"
                                 " (matkno LIKE '661%' OR matkco LIKE '661%')"));
}

// What a user picks for each book: the whole year 2015 and an account (and
// currency, counterparty grouping) the year has.
books::BookRequest requestOf(int kind)
{
    books::BookRequest r = wholeYear();
    switch (kind) {
    case 9:
        r.account = QStringLiteral("1122");
        r.currency = QStringLiteral("USD");
        break;
    case 10:
        r.account = QStringLiteral("6612");
        break;
    case 11:
    case 14:
        r.account = QStringLiteral("661");
        break;
    case 13: // payables, one section per counterparty
        r.account = QStringLiteral("331");
        r.counterpartyTicked = true;
        break;
    default:
        break;
    }
    return r;
}

// The period's lines of accounts from..to (excluded) on the debit half
// (o = 0) and the credit half (o = 1): the ordering columns, the voucher's
// columns, the other side's account and the amounts, then the half's own
// columns (`more`, `moreCredit` for the credit half when they differ) and
// condition, each with "no" or "co" put for '@'. An account whose lines are
// a large share of the year is read in one pass in the table's order, a row
// per side it stands on (booksyear::accountSides).
QString halves(const QString& from, const QString& to, const QList<SideColumn>& more, const QString& where = {})
{
    QList<SideColumn> cols{{QStringLiteral("h.ngayctchuan"), QStringLiteral("h.ngayctchuan"), QStringLiteral("ngayctchuan")},
                           {QStringLiteral("h.idloaict"), QStringLiteral("h.idloaict"), QStringLiteral("sodudauky")},
                           {QStringLiteral("L.chitietctid"), QStringLiteral("L.chitietctid"), QStringLiteral("chitietctid")},
                           {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("o")},
                           {QStringLiteral("h.id"), QStringLiteral("h.id"), QStringLiteral("k")},
                           {QStringLiteral("L.id"), QStringLiteral("L.id"), QStringLiteral("i")},
                           {QStringLiteral("h.NGAYCT"), QStringLiteral("h.NGAYCT"), QStringLiteral("NGAYCT")},
                           {QStringLiteral("h.sohieuct"), QStringLiteral("h.sohieuct"), QStringLiteral("sohieuct")},
                           {QStringLiteral("L.diengiai"), QStringLiteral("L.diengiai"), QStringLiteral("diengiai")},
                           {QStringLiteral("L.matkco"), QStringLiteral("L.matkno"), QStringLiteral("sohieuctco")},
                           {QStringLiteral("L.sotienvnd"), QStringLiteral("0"), QStringLiteral("no")},
                           {QStringLiteral("0"), QStringLiteral("L.sotienvnd"), QStringLiteral("co")}};
    for (SideColumn c : more) {
        c.debit.replace(u'@', QStringLiteral("no"));
        c.credit.replace(u'@', QStringLiteral("co"));
        cols << c;
    }
    return accountSides(from, to, cols, [&](bool debit) {
        return QString(where).replace(u'@', debit ? QStringLiteral("no") : QStringLiteral("co"));
    });
}

// A column both halves take alike.
SideColumn same(const QString& expr, const QString& name)
{
    return {expr, expr, name};
}

// A signed balance n on its side: the debit figure and the credit figure.
QString debitOf(const QString& n)
{
    return QStringLiteral("CASE WHEN %1 >= 0 THEN %1 ELSE 0 END").arg(n);
}
QString creditOf(const QString& n)
{
    return QStringLiteral("CASE WHEN %1 < 0 THEN -(%1) ELSE 0 END").arg(n);
}

// An item book's rows: the lines `a` (with item m and sub-item t) under
// their item's and sub-item's labels from `chart`, in label order.
QString underItemLabels(const QString& lines, const QString& chart, const QString& own, const QString& offered,
                        const QString& where = {})
{
    return QStringLiteral("WITH a AS MATERIALIZED (%1), n AS MATERIALIZED (SELECT m, t, 'Mục ' || trim(m) || ' : ' ||"
                          " ifnull((SELECT trim(q.chitieu) FROM %2 q WHERE q.muc = m AND %3%4 LIMIT 1), '') AS ml,"
                          " 'Tiểu mục ' || trim(t) || ' : ' || ifnull((SELECT q.chitieu FROM %2 q WHERE q.muc = m AND"
                          " q.tieumuc = t%4 LIMIT 1), '') AS tl FROM (SELECT DISTINCT m, t FROM a))"
                          " SELECT a.ngayctchuan, a.sodudauky, a.chitietctid, NGAYCT, sohieuct, diengiai AS DIENGIAI,"
                          " sohieuctco, no/1000 AS sotienvndno, co/1000 AS sotienvndco, duno/1000 AS sotienvndduno,"
                          " duco/1000 AS sotienvndduco, ml AS strsotienngoaiteno, tl AS strsotienngoaiteco FROM a CROSS JOIN n"
                          " ON n.m = a.m AND n.t = a.t%5 ORDER BY ml, tl, a.ngayctchuan, a.sodudauky, a.chitietctid, o, k, i")
        .arg(lines, chart, own, offered, where);
}

QString detailTwinSql(int kind)
{
    const QString unionChart = QStringLiteral("reference.MLNSCD");
    const QString offered = QStringLiteral(" AND (q.ketoan > 0 OR q.ketoansnct > 0)");
    switch (kind) {
    case 9: // by currency, 1122 in USD: both halves with their foreign amounts under the opening by the dong side
        return QStringLiteral("SELECT ngayctchuan, sodudauky, chitietctid, NGAYCT, sohieuct, diengiai AS DIENGIAI, sohieuctco,"
                              " ntno/1000 AS sotienngoaiteno, ntco/1000 AS sotienngoaiteco, no/1000 AS sotienvndno, co/1000"
                              " AS sotienvndco, duno/1000 AS sotienvndduno, duco/1000 AS sotienvndduco, ntduno/1000 AS"
                              " sotienngoaiteduno, ntduco/1000 AS sotienngoaiteduco, NULL AS strsotienngoaiteno, NULL AS"
                              " strsotienngoaiteco FROM (") +
               halves(QStringLiteral("1122"), QStringLiteral("1123"),
                      {{QStringLiteral("L.sotienngoaite"), QStringLiteral("0"), QStringLiteral("ntno")},
                       {QStringLiteral("0"), QStringLiteral("L.sotienngoaite"), QStringLiteral("ntco")},
                       same(QStringLiteral("0"), QStringLiteral("duno")), same(QStringLiteral("0"), QStringLiteral("duco")),
                       same(QStringLiteral("0"), QStringLiteral("ntduno")), same(QStringLiteral("0"), QStringLiteral("ntduco"))},
                      QStringLiteral("L.loaitien = 'USD'")) +
               QStringLiteral(" UNION ALL SELECT '20150101', 0, 0, 2, 0, 0, NULL, '', '', NULL, 0, 0, 0, 0, %1, %2, CASE WHEN"
                              " n >= 0 THEN f ELSE 0 END, CASE WHEN n < 0 THEN -f ELSE 0 END FROM (SELECT"
                              " total(sodudaunamvndno - sodudaunamvndco) AS n, total(sodudaunamngoaiteno -"
                              " sodudaunamngoaiteco) AS f FROM finance.sodudaunam WHERE matk >= '1122' AND matk < '1123' AND"
                              " loaitien = 'USD' GROUP BY substr(matk, 1, 4)) WHERE n <> 0 OR f <> 0) ORDER BY ngayctchuan,"
                              " sodudauky, chitietctid, o, k, i")
                   .arg(debitOf(QStringLiteral("n")), creditOf(QStringLiteral("n")));
    case 10: // by union item, 6612: each item and sub-item's opening (year's openings, or zero for an item of the lines) over its lines
    case 11: { // by state item, 661: the same with the state budget's items and chart
        const bool state = kind == 11;
        const QString muc = state ? QStringLiteral("mucnsnn") : QStringLiteral("mucnscd");
        const QString tieumuc = state ? QStringLiteral("tieumucnsnn") : QStringLiteral("tieumucnscd");
        const QString from = state ? QStringLiteral("661") : QStringLiteral("6612");
        const QString to = state ? QStringLiteral("662") : QStringLiteral("6613");
        const QString lines =
            QStringLiteral("WITH x AS MATERIALIZED (") +
            halves(from, to,
                   {same(QStringLiteral("0"), QStringLiteral("duno")), same(QStringLiteral("0"), QStringLiteral("duco")),
                    same(QStringLiteral("L.") + muc, QStringLiteral("m")), same(QStringLiteral("L.") + tieumuc, QStringLiteral("t")),
                    {QStringLiteral("substr(L.matk@, 1, %1)").arg(from.size()), QStringLiteral("substr(L.matk@, 1, %1)").arg(from.size()),
                     QStringLiteral("acc")}},
                   QStringLiteral("trim(L.%1) <> ''").arg(muc)) +
            QStringLiteral(") SELECT * FROM x UNION ALL SELECT '20150101', 0, 0, 2, 0, 0, NULL, '', 'Số dư đầu kỳ', NULL, 0,"
                           " 0, %1, %2, m, t, acc FROM (SELECT m, t, acc, total(n) AS n FROM (SELECT %3 AS m, %4 AS t,"
                           " substr(matk, 1, %5) AS acc, sodudaunamvndno - sodudaunamvndco AS n FROM finance.sodudaunam"
                           " WHERE matk >= '%6' AND matk < '%7' AND trim(%3) <> '' UNION ALL SELECT DISTINCT m, t, acc, 0"
                           " FROM x) GROUP BY m COLLATE NOCASE, t COLLATE NOCASE, acc COLLATE NOCASE)")
                .arg(debitOf(QStringLiteral("n")), creditOf(QStringLiteral("n")), muc, tieumuc)
                .arg(from.size())
                .arg(from, to);
        return state ? underItemLabels(lines, QStringLiteral("reference.MLNSNN"),
                                       QStringLiteral("q.tieumuc IN ('0000', '00') ORDER BY length(q.tieumuc) DESC"), QString())
                     : underItemLabels(lines, unionChart, QStringLiteral("q.tieumuc = '00'"), offered);
    }
    case 30: // the union agency's expenses, 661: the lines with a union item under their labels, no opening
        return underItemLabels(halves(QStringLiteral("661"), QStringLiteral("662"),
                                      {same(QStringLiteral("0"), QStringLiteral("duno")), same(QStringLiteral("0"), QStringLiteral("duco")),
                                       same(QStringLiteral("L.mucnscd"), QStringLiteral("m")),
                                       same(QStringLiteral("L.tieumucnscd"), QStringLiteral("t"))},
                                      QStringLiteral("trim(L.mucnscd) <> ''")),
                               unionChart, QStringLiteral("q.tieumuc = '00'"), offered, QStringLiteral(" WHERE a.sodudauky <> 0"));
    case 13: // summary of 331 per counterparty: the year's openings and both halves' movements summed per counterparty
        return QStringLiteral("SELECT matk, NULL AS loaitien, tendoituong, NULL AS tenphongban, %1/1000 AS sodudaukyvndno,"
                              " %2/1000 AS sodudaukyvndco, pn/1000 AS sophatsinhvndno, pc/1000 AS sophatsinhvndco, %3/1000 AS"
                              " soducuoikyvndno, %4/1000 AS soducuoikyvndco FROM (SELECT w AS tendoituong, a AS matk, total(o)"
                              " AS o, total(pn) AS pn, total(pc) AS pc FROM (SELECT tendoituong AS w, substr(matk, 1, 3) AS a,"
                              " sodudaunamvndno - sodudaunamvndco AS o, 0 AS pn, 0 AS pc FROM finance.sodudaunam WHERE matk >="
                              " '331' AND matk < '332' UNION ALL SELECT L.tendoituongno, substr(L.matkno, 1, 3), 0, L.sotienvnd,"
                              " 0")
                   .arg(debitOf(QStringLiteral("o")), creditOf(QStringLiteral("o")), debitOf(QStringLiteral("(o + pn - pc)")),
                        creditOf(QStringLiteral("(o + pn - pc)"))) +
               kAccountLinesOf +
               QStringLiteral(" WHERE L.matkno >= '331' AND L.matkno < '332' AND h.ngayctchuan BETWEEN '20150101' AND"
                              " '20151231' UNION ALL SELECT L.tendoituongco, substr(L.matkco, 1, 3), 0, 0, L.sotienvnd") +
               kAccountLinesOf +
               QStringLiteral(" WHERE L.matkco >= '331' AND L.matkco < '332' AND h.ngayctchuan BETWEEN '20150101' AND"
                              " '20151231') GROUP BY w COLLATE NOCASE, a COLLATE NOCASE) ORDER BY tendoituong COLLATE NOCASE, matk"
                              " COLLATE NOCASE");
    default: { // 14, summary of 661 by union item: openings and movements per account, item, sub-item and its mark, named from the chart
        const QString lines = accountSides(
            QStringLiteral("661"), QStringLiteral("662"),
            {{QStringLiteral("substr(L.matkno, 1, 3)"), QStringLiteral("substr(L.matkco, 1, 3)"), QStringLiteral("a")},
             {QStringLiteral("L.mucnscd"), QStringLiteral("L.mucnscd"), QStringLiteral("m")},
             {QStringLiteral("L.tieumucnscd"), QStringLiteral("L.tieumucnscd"), QStringLiteral("t")},
             {QStringLiteral("L.idnscd"), QStringLiteral("L.idnscd"), QStringLiteral("i")},
             {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("o")},
             {QStringLiteral("L.sotienvnd"), QStringLiteral("0"), QStringLiteral("pn")},
             {QStringLiteral("0"), QStringLiteral("L.sotienvnd"), QStringLiteral("pc")}},
            [](bool) { return QStringLiteral("trim(L.mucnscd) <> ''"); });
        return QStringLiteral("SELECT matk, mucNSCD, tieumucNSCD, (SELECT q.chitieu FROM %5 q WHERE q.muc = mucNSCD AND"
                              " q.tieumuc = tieumucNSCD%6 LIMIT 1) AS chitieunscd, NULL AS tendoituong, NULL AS tenphongban,"
                              " %1/1000 AS sodudaukyvndno, %2/1000 AS sodudaukyvndco, pn/1000 AS sophatsinhvndno, pc/1000 AS"
                              " sophatsinhvndco, %3/1000 AS soducuoikyvndno, %4/1000 AS soducuoikyvndco FROM (SELECT a AS matk,"
                              " m AS mucNSCD, t AS tieumucNSCD, i AS IDNSCD, total(o) AS o, total(pn) AS pn, total(pc) AS pc FROM"
                              " (SELECT substr(matk, 1, 3) AS a, mucnscd AS m, tieumucnscd AS t, NULL AS i, sodudaunamvndno -"
                              " sodudaunamvndco AS o, 0 AS pn, 0 AS pc FROM finance.sodudaunam WHERE matk >= '661' AND matk <"
                              " '662' AND trim(mucnscd) <> '' UNION ALL %7) GROUP BY a COLLATE NOCASE, m COLLATE NOCASE, t"
                              " COLLATE NOCASE, i) ORDER BY matk, mucNSCD, tieumucNSCD, IDNSCD")
            .arg(debitOf(QStringLiteral("o")), creditOf(QStringLiteral("o")), debitOf(QStringLiteral("(o + pn - pc)")),
                 creditOf(QStringLiteral("(o + pn - pc)")), unionChart, offered, lines);
    }
    }
}

// Args: the book's kind, the year's lines.
void BM_DetailBookPairedWithBare(benchmark::State& st)
{
    const int kind = int(st.range(0));
    if (!useBooks(int(st.range(1)), QStringLiteral("budget items"), addBudgetItems)) {
        st.SkipWithError("data");
        return;
    }
    G().gCoDungTaiKhoan = true;
    G().gLaCongDoanCoSo = false;
    pairBookWithTwin(st, kind, requestOf(kind), detailTwinSql(kind));
}

// By currency, by union item, by state item, the agency's expenses, the
// account summary and the summary by union item.
BENCHMARK(BM_DetailBookPairedWithBare)
    ->ArgsProduct({{9, 10, 11, 30, 13, 14}, {200000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// The largest year (10 and 30 hand over the most rows: peak memory).
BENCHMARK(BM_DetailBookPairedWithBare)
    ->ArgsProduct({{9, 10, 11, 30, 13, 14}, {1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// The same on a small year, for a quick look.
BENCHMARK(BM_DetailBookPairedWithBare)
    ->ArgsProduct({{9, 10, 11, 30, 13, 14}, {20000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
