// The budget-item books beside their bare twins, alternating in the same run:
// the state budget's detail and summary, the projects', the services' and the
// income books, the union items' summary and the state budget settlement. The
// generated year keeps its lines under union items only, so the year of these
// books moves some of them under state items, projects, services and income,
// as saving such lines stores them.
#include "booksyear.h"

namespace itemsyear {
// The items year of `lines` lines (made once per run).
bool useItemsYear(int lines);
} // namespace itemsyear

namespace {

using namespace booksyear;

// The state items of the year: item, sub-item, name; items carry a "0000" line of their own.
const char* const kStateItems[][3] = {
    {"6000", "6001", "Lương ngạch bậc"},       {"6000", "6003", "Lương hợp đồng"},     {"6050", "6051", "Tiền công hợp đồng"},
    {"6100", "6101", "Phụ cấp chức vụ"},       {"6100", "6113", "Phụ cấp trách nhiệm"}, {"6500", "6501", "Tiền điện"},
    {"6500", "6502", "Tiền nước"},              {"6550", "6551", "Văn phòng phẩm"},      {"6600", "6601", "Cước điện thoại"},
    {"6650", "6651", "In, mua tài liệu"},       {"6650", "6657", "Thuê hội trường"},
};
const char* const kStateHeads[][2] = {{"6000", "Tiền lương"},     {"6050", "Tiền công"},  {"6100", "Phụ cấp lương"},
                                      {"6500", "Dịch vụ công cộng"}, {"6550", "Vật tư văn phòng"}, {"6600", "Thông tin, liên lạc"},
                                      {"6650", "Hội nghị"}};
// Union items: the generator's, the services' and the income's.
const char* const kUnionHeads[][2] = {{"22", "Lương"},        {"23", "Phụ cấp"},    {"31", "Hoạt động phong trào"},
                                      {"37", "Thăm hỏi"},     {"42", "Văn phòng phẩm"}, {"76", "Chi khác"},
                                      {"41", "Chi kinh doanh dịch vụ"}, {"51", "Thu sự nghiệp"}, {"53", "Thu khác"}};

// A VALUES list of (k, a, b, c) rows, k from 0.
QString valuesOf(const char* const (*rows)[3], int n)
{
    QStringList l;
    for (int k = 0; k < n; ++k)
        l << QStringLiteral("(%1, '%2', '%3', '%4')")
                 .arg(k)
                 .arg(QString::fromUtf8(rows[k][0]), QString::fromUtf8(rows[k][1]), QString::fromUtf8(rows[k][2]));
    return l.join(u',');
}

// Of the union's spending lines (661 on the debit side), by the line's id:
// three in ten under a state item (funded by the state budget, aid or fees,
// one in twenty-three a reduction), one in ten a project's (6621, state
// items), one in ten a service's (6311, item 41); a third of the receipts
// of union funds (4611 on the credit side) become income (5111, item 51 or
// 53). Openings for each, and the charts' names.
bool addItems(benchyear::Year&)
{
    db::Session& s = db::Session::instance();
    const int nState = int(std::size(kStateItems));
    const QString state = QStringLiteral("WITH v(k, m, t, n) AS (VALUES %1) UPDATE finance.chitietct SET Matkno = %2,"
                                         " MucNSCD = '', TieumucNSCD = '', ChitieuNSCD = '', MucNSNN = v.m, TieumucNSNN = v.t,"
                                         " ChitieuNSNN = v.n, Loai = CASE WHEN chitietct.id % 3 = 0 THEN '340' ELSE '460' END,"
                                         " Khoan = CASE WHEN chitietct.id % 3 = 0 THEN '341' ELSE '463' END, Chitieuloaikhoan ="
                                         " CASE WHEN chitietct.id % 3 = 0 THEN 'Quản lý nhà nước' ELSE 'Hoạt động của tổ chức"
                                         " chính trị - xã hội' END, tennguonkinhphino = CASE chitietct.id % 7 WHEN 0 THEN"
                                         " 'Viện trợ' WHEN 1 THEN 'Phí, lệ phí' ELSE 'Kinh phí Nhà nước' END, idNSNN ="
                                         " CASE WHEN chitietct.id % 23 = 0 THEN 1 ELSE 0 END FROM v WHERE v.k = (chitietct.id"
                                         " / 10) % %3 AND substr(chitietct.Matkno,1,3) = '661' AND %4")
                              .arg(valuesOf(kStateItems, nState));
    const char* const services[][3] = {{"41", "01", "Dịch vụ in ấn"}, {"41", "02", "Dịch vụ hội trường"}, {"41", "03", "Dịch vụ khác"}};
    const char* const income[][3] = {{"51", "01", "Thu học phí"}, {"51", "02", "Thu lệ phí"}, {"53", "01", "Thu cho thuê"}};
    bool ok = s.exec(state.arg(QStringLiteral("Matkno"), QString::number(nState), QStringLiteral("chitietct.id % 10 < 3"))) &&
              s.exec(state.arg(QStringLiteral("'6621'"), QString::number(nState), QStringLiteral("chitietct.id % 10 = 3"))) &&
              s.exec(QStringLiteral("WITH v(k, m, t, n) AS (VALUES %1) UPDATE finance.chitietct SET Matkno = '6311', MucNSCD"
                                    " = v.m, TieumucNSCD = v.t, ChitieuNSCD = v.n FROM v WHERE v.k = (chitietct.id / 10) % 3"
                                    " AND substr(chitietct.Matkno,1,3) = '661' AND chitietct.id % 10 = 4")
                         .arg(valuesOf(services, 3))) &&
              s.exec(QStringLiteral("WITH v(k, m, t, n) AS (VALUES %1) UPDATE finance.chitietct SET Matkco = '5111', MucNSCD"
                                    " = v.m, TieumucNSCD = v.t, ChitieuNSCD = v.n FROM v WHERE v.k = (chitietct.id / 3) % 3"
                                    " AND chitietct.Matkco = '4611' AND chitietct.id % 3 = 0")
                         .arg(valuesOf(income, 3)));
    // Openings: the state items under 661 and 6621, the services, the income.
    ok = ok && s.exec(QStringLiteral("WITH v(k, m, t, n) AS (VALUES %1) INSERT INTO finance.sodudaunam (matk, Loaitien,"
                                     " Sodudaunamvndno, tennguonkinhphi, MucNSNN, TieumucNSNN, ChitieuNSNN) SELECT a.tk,"
                                     " 'Đồng Việt Nam', 1000.0 * (1000000 + 250000 * v.k), 'Kinh phí Nhà nước', v.m, v.t, v.n"
                                     " FROM v, (SELECT '6612' AS tk UNION ALL SELECT '6621') a WHERE v.k % 2 = 0")
                                .arg(valuesOf(kStateItems, nState)));
    ok = ok && s.exec(QStringLiteral("WITH v(k, m, t, n) AS (VALUES %1) INSERT INTO finance.sodudaunam (matk, Loaitien,"
                                     " Sodudaunamvndno, tennguonkinhphi, MucNSCD, TieumucNSCD, ChitieuNSCD) SELECT '6311',"
                                     " 'Đồng Việt Nam', 1000.0 * (400000 + 100000 * v.k), 'Kinh phí CĐ', v.m, v.t, v.n FROM v")
                                .arg(valuesOf(services, 3)));
    ok = ok && s.exec(QStringLiteral("WITH v(k, m, t, n) AS (VALUES %1) INSERT INTO finance.sodudaunam (matk, Loaitien,"
                                     " Sodudaunamvndco, tennguonkinhphi, MucNSCD, TieumucNSCD, ChitieuNSCD) SELECT '5111',"
                                     " 'Đồng Việt Nam', 1000.0 * (700000 + 100000 * v.k), 'Kinh phí CĐ', v.m, v.t, v.n FROM v")
                                .arg(valuesOf(income, 3)));
    // The charts: state items with their "0000" lines, chapters, union items, the new heads.
    for (const auto& r : kStateItems)
        ok = ok && s.exec(QStringLiteral("INSERT INTO reference.MLNSNN (nhom, muc, tieumuc, chitieu) VALUES (?, ?, ?, ?)"),
                          {QStringLiteral("1"), QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
    for (const auto& r : kStateHeads)
        ok = ok && s.exec(QStringLiteral("INSERT INTO reference.MLNSNN (nhom, muc, tieumuc, chitieu) VALUES ('1', ?, '0000', ?)"),
                          {QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
    ok = ok && s.exec(QStringLiteral("INSERT INTO reference.loaikhoan (loai, khoan, chitieu) VALUES ('460', '000', 'Loại 460'),"
                                     " ('460', '463', 'Hoạt động của tổ chức chính trị - xã hội'), ('340', '000', 'Loại 340'),"
                                     " ('340', '341', 'Quản lý nhà nước')"));
    for (const auto& r : kUnionHeads)
        ok = ok && s.exec(QStringLiteral("INSERT INTO reference.MLNSCD (muc, tieumuc, chitieu, ketoan, ketoansnct) VALUES (?, '00', ?,"
                                         " 1, 0)"),
                          {QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
    ok = ok && s.exec(QStringLiteral("INSERT INTO reference.taikhoan (mataikhoan, tentaikhoan, chutat) SELECT a, 'TK ' || a,"
                                     " CASE WHEN length(a) > 3 THEN '4' ELSE '3' END FROM (SELECT '662' AS a UNION SELECT '6621'"
                                     " UNION SELECT '631' UNION SELECT '6311' UNION SELECT '511' UNION SELECT '5111') WHERE a NOT IN"
                                     " (SELECT mataikhoan FROM reference.taikhoan)"));
    return ok;
}


// Each twin returns the book's rows in its order by plain SQL, stepped by the
// bare engine: the account's lines, each finding its voucher by id, the signs
// and the sub-item columns in the statement, the openings summed per item.
// An account whose lines are a large share of the year (661 here, about half
// of them) is read in one pass in the table's order, each line taken once
// per side it stands on: through the account indexes the two sides cost two
// walks and a lookup of every line's row (measured, 200k lines: 22's sums
// 0.106 s through the indexes, 0.102 s in two passes in order, 0.080 s in one).

struct ItemKind {
    const char* head;  // the account head
    bool state;        // state items (else union items)
    bool income;       // the income book: credits, reductions negated
};

ItemKind itemKind(int kind)
{
    switch (kind) {
    case 21: return {"661", true, false};
    case 23: return {"662", true, false};
    case 24: return {"631", false, false};
    default: return {"511", false, true}; // 31
    }
}

// The next head: the upper end of the head's index range.
QString nextHead(const QString& head)
{
    return QString::number(head.toInt() + 1);
}

QString itemTwin(int kind)
{
    const ItemKind k = itemKind(kind);
    const QString head = QString::fromUtf8(k.head), next = nextHead(head);
    const QString item = k.state ? QStringLiteral("MucNSNN") : QStringLiteral("MucNSCD");
    const QString sub = k.state ? QStringLiteral("TieumucNSNN") : QStringLiteral("TieumucNSCD");
    const QString items = k.income ? QStringLiteral("trim(%1.MucNSCD) IN ('51','53')") : QStringLiteral("trim(%1.") + item + QStringLiteral(")<>''");
    // The lines with the account on a side, in the period.
    const QList<SideColumn> sideCols = lineColumns(QStringLiteral("0"), QStringLiteral("1")) + QList<SideColumn>{
        {QStringLiteral("L.") + item, QStringLiteral("L.") + item, QStringLiteral("m")},
        {QStringLiteral("L.") + sub, QStringLiteral("L.") + sub, QStringLiteral("t")},
        {k.income ? QStringLiteral("0.0") : QStringLiteral("L.sotienvnd"),
         k.income ? QStringLiteral("CASE WHEN L.idNSCD = 1 THEN -L.sotienvnd ELSE L.sotienvnd END") : QStringLiteral("-L.sotienvnd"),
         QStringLiteral("amt")},
        {QStringLiteral("0.0"), k.income ? QStringLiteral("0.0") : QStringLiteral("L.sotienvnd"), QStringLiteral("co")}};
    const QString lines = accountSides(head, next, sideCols, [&](bool) { return items.arg(QStringLiteral("L")); });
    const QString openingAmt = k.income ? QStringLiteral("ifnull(s.sodudaunamvndco,0) - ifnull(s.sodudaunamvndno,0)")
                                        : QStringLiteral("ifnull(s.sodudaunamvndno,0)");
    const QString openings = QStringLiteral("SELECT s.%1 AS m, s.%2 AS t, %3 AS amt FROM finance.sodudaunam s WHERE s.matk >= '%4'"
                                            " AND s.matk < '%5' AND %6")
                                 .arg(item, sub, openingAmt, head, next, items.arg(QStringLiteral("s")));
    // The sub-item's column: fifteen fixed for union items, else the first
    // fifteen sub-items used, in order.
    QString column, codes;
    if (k.state) {
        codes = QStringLiteral(", k AS (SELECT t AS code, row_number() OVER (ORDER BY t) AS n FROM (SELECT DISTINCT t COLLATE"
                               " NOCASE AS t FROM (SELECT t FROM p UNION ALL SELECT t FROM o) WHERE t <> '' ORDER BY 1 LIMIT 15))");
        column = QStringLiteral("(SELECT n FROM k WHERE k.code = %1.t COLLATE NOCASE)");
    } else {
        column = QStringLiteral("(CASE WHEN %1.t BETWEEN '01' AND '15' AND length(%1.t) = 2 THEN CAST(%1.t AS INTEGER) END)");
    }
    // The rows carry the amount and its column through the sort; the fifteen
    // columns are made after it (the brought-forward rows carry their sums).
    QString cols, sums, none;
    for (int c = 1; c <= 15; ++c) {
        cols += QStringLiteral(", ifnull(s%1, CASE WHEN n = %1 THEN amt ELSE 0.0 END)/1000").arg(c);
        sums += QStringLiteral(", total(CASE WHEN n = %1 THEN amt END) AS s%1").arg(c);
        none += QStringLiteral(", NULL");
    }
    const QString names =
        k.state ? QStringLiteral("(SELECT muc, trim(chitieu) AS nm, max(length(tieumuc)) FROM reference.MLNSNN WHERE tieumuc IN"
                                 " ('0000','00') GROUP BY muc)")
                : QStringLiteral("(SELECT muc, min(trim(chitieu)) AS nm FROM reference.MLNSCD WHERE tieumuc = '00' AND (ketoan > 0"
                                 " OR ketoansnct > 0) GROUP BY muc)");
    // The state items' columns read the lines twice (their codes, their rows).
    return QStringLiteral("WITH p AS %9(%1), o AS MATERIALIZED (%2)%3, b AS (SELECT '20150000' AS d, 0 AS v, 0 AS c, 2 AS"
                          " o, 0 AS i, '' AS NGAYCT, '' AS sohieuct, 'Số dư đầu kỳ' AS diengiai, m, total(CASE WHEN n IS NOT"
                          " NULL THEN amt END) AS amt, 0.0 AS co, NULL AS n%4 FROM (SELECT m, amt, %5 AS n FROM o) GROUP BY m"
                          " COLLATE NOCASE UNION ALL SELECT d, v, c, o, i, NGAYCT, sohieuct, diengiai, m, amt, co, n%6 FROM"
                          " (SELECT *, %7 AS n FROM p)) SELECT row_number() OVER (ORDER BY d, v, c, o, i, b.m), q.nm, d, v, c,"
                          " o, i, NGAYCT, sohieuct, diengiai, b.m, amt/1000, co/1000%10 FROM b LEFT JOIN %8 q ON q.muc = b.m"
                          " ORDER BY d, v, c, o, i, b.m")
        .arg(lines, openings, codes, sums, column.arg(QStringLiteral("o")), none, column.arg(QStringLiteral("p")), names,
             k.state ? QStringLiteral("MATERIALIZED ") : QString(), cols);
}

// The summaries by item: the account's lines and openings summed per item
// (and, for the settlement, per source, chapter and sub-item), movements as
// debit less credit, the state budget's or the union's share apart.
QString summaryTwin(int kind)
{
    const QString head = QStringLiteral("661"), next = QStringLiteral("662");
    if (kind == 44) {
        // Per source, chapter, state item and account; the union's own funds
        // left out; the sources' columns apart.
        const QString lines = accountSides(
            head, next,
            {{QStringLiteral("L.tennguonkinhphino"), QStringLiteral("L.tennguonkinhphico"), QStringLiteral("f")},
             {QStringLiteral("L.Loai"), QStringLiteral("L.Loai"), QStringLiteral("lo")},
             {QStringLiteral("L.Khoan"), QStringLiteral("L.Khoan"), QStringLiteral("kh")},
             {QStringLiteral("L.MucNSNN"), QStringLiteral("L.MucNSNN"), QStringLiteral("m")},
             {QStringLiteral("L.TieumucNSNN"), QStringLiteral("L.TieumucNSNN"), QStringLiteral("t")},
             {QStringLiteral("substr(L.matkno,1,4)"), QStringLiteral("substr(L.matkco,1,4)"), QStringLiteral("a")},
             {QStringLiteral("L.sotienvnd"), QStringLiteral("-L.sotienvnd"), QStringLiteral("amt")}},
            {});
        return QStringLiteral("SELECT g.lo, g.kh, q.nhom, g.m, g.t, q.chitieu, lk.chitieu, lc.chitieu, v, CASE WHEN f LIKE '% Nh_ n__c'"
                              " THEN v END, CASE WHEN f LIKE 'Ph_,%' THEN v END, CASE WHEN f LIKE 'Vi_n tr_' THEN v END FROM"
                              " (SELECT f, lo, kh, m, t, a, total(amt)/1000 AS v FROM (") +
               lines + QStringLiteral(" UNION ALL SELECT s.tennguonkinhphi, NULL, NULL, s.MucNSNN, s.TieumucNSNN, substr(s.matk,1,4),"
                              " s.sodudaunamvndno - s.sodudaunamvndco FROM finance.sodudaunam s WHERE s.matk LIKE '661%') WHERE"
                              " trim(ifnull(m,'')) <> '' AND f NOT LIKE '% C_' GROUP BY f, lo, kh, m, t, a) g LEFT JOIN"
                              " reference.MLNSNN q ON q.muc = g.m AND q.tieumuc = g.t LEFT JOIN reference.loaikhoan lk ON lk.loai"
                              " = g.lo AND lk.khoan = g.kh LEFT JOIN (SELECT loai, min(chitieu) AS chitieu FROM reference.loaikhoan"
                              " WHERE khoan LIKE '%000' GROUP BY loai) lc ON lc.loai = g.lo ORDER BY g.lo, g.kh, q.nhom, g.m, g.t,"
                              " f, a");
    }
    const bool state = kind == 22;
    const QString item = state ? QStringLiteral("MucNSNN") : QStringLiteral("MucNSCD");
    const QString own = state ? QStringLiteral("Kinh phí Nhà nước") : QStringLiteral("Kinh phí CĐ");
    const QString lines =
        accountSides(head, next,
                     {{QStringLiteral("L.tennguonkinhphino"), QStringLiteral("L.tennguonkinhphico"), QStringLiteral("f")},
                      {QStringLiteral("L.") + item, QStringLiteral("L.") + item, QStringLiteral("m")},
                      {QStringLiteral("L.sotienvnd"), QStringLiteral("-L.sotienvnd"), QStringLiteral("amt")}},
                     {});
    const QString names =
        state ? QStringLiteral("(SELECT muc, trim(chitieu) AS nm, max(length(tieumuc)) FROM reference.MLNSNN WHERE tieumuc IN"
                               " ('0000','00') GROUP BY muc)")
              : QStringLiteral("(SELECT muc, min(chitieu) AS nm FROM reference.MLNSCD WHERE tieumuc = '00' AND (ketoan > 0 OR"
                               " ketoansnct > 0) GROUP BY muc)");
    return QStringLiteral("SELECT v, v, own, own, g.m, q.nm, '', '' FROM (SELECT m, total(amt)/1000 AS v, total(CASE WHEN f = '%1'"
                          " THEN amt END)/1000 AS own FROM (%2 UNION ALL SELECT s.tennguonkinhphi, s.%3, 0.0 FROM"
                          " finance.sodudaunam s WHERE s.matk LIKE '661%') WHERE trim(ifnull(m,'')) <> '' GROUP BY m) g LEFT"
                          " JOIN %4 q ON q.muc = g.m ORDER BY g.m")
        .arg(own, lines, item, names);
}

QString twinOf(int kind)
{
    return kind == 22 || kind == 28 || kind == 44 ? summaryTwin(kind) : itemTwin(kind);
}

// Args: the book's kind, the year's lines.
void BM_ItemsBookPairedWithBare(benchmark::State& st)
{
    const int kind = int(st.range(0));
    if (!itemsyear::useItemsYear(int(st.range(1)))) {
        st.SkipWithError("data");
        return;
    }
    G().gCoDungTaiKhoan = true;
    const books::BookRequest r = wholeYear();
    pairBookWithTwin(st, kind, r, twinOf(kind));
}

// State detail and summary, projects, services, union items' summary,
// income, state settlement.
BENCHMARK(BM_ItemsBookPairedWithBare)
    ->ArgsProduct({{21, 22, 23, 24, 28, 31, 44}, {200000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ItemsBookPairedWithBare)
    ->ArgsProduct({{21, 22, 23, 24, 28, 31, 44}, {20000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

namespace itemsyear {

bool useItemsYear(int lines)
{
    return booksyear::useBooks(lines, QStringLiteral("items"), addItems);
}

} // namespace itemsyear
