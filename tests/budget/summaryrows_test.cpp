// Rows of the landscape books from the subordinate units' reports: the unit
// kinds, the report's row and the level rows of an agency, the column each
// line goes to, and the merging of one unit's rows in the summary books.
#include "budget/budgetamounts.h"
#include "budget/budgetlines_fixture.h"
#include "budget/summaryrows.h"
#include "support/statementfault.h"

#include <algorithm>
#include "support/reportkinds.h"

using namespace reportkinds;

using namespace Qt::Literals::StringLiterals;
using namespace budget;
using namespace budgettest;

namespace {

// Serves below as the title of a sending report; the book it feeds in those cases is S83.
const QString kB15c = QStringLiteral("B15c-Báo cáo tổng hợp dự toán thu, chi tài chính của Kevarra");

// The unit that draws up the book. A report whose unit name equals this one, ignoring case, puts
// items 25 and 37 into f2501 and f3701 instead of f2502 and f3702.
const QString kOwn = QStringLiteral("Liên đoàn Lao động thành phố Hà Nội");
// The units of the file tests. SetUp gives them different types so that their rows land in
// different groups: 11 for DL, 15 for MAY, 50 for BV, 29 for BD and 12 for KD.
const QString kDL = QStringLiteral("Công đoàn cơ sở Điện lực");
const QString kMAY = QStringLiteral("Công đoàn Công ty May Tân Lập Phú");
const QString kBV = QStringLiteral("Bệnh viện Đa khoa Đống Đa");
const QString kBD = QStringLiteral("Liên đoàn Lao động quận Ba Đình");
const QString kKD = QStringLiteral("Công đoàn Trường Tiểu học Kim Đồng");

// A line with shown figures by column ("soquyettoan" -> 120).
ReportLine L(const char* item, const char* sub, std::initializer_list<std::pair<const char*, double>> figures)
{
    // An empty figure list makes a line that holds no amount, which is a different input from a
    // line with a figure of 0; the cases below use both.
    ReportLine l;
    l.masomuc = QString::fromUtf8(item);
    l.masotieumuc = QString::fromUtf8(sub);
    // Figures are written as the book shows them and stored times 1000, so 120 is kept as 120000
    // and comes back as 120 in the described row. Member counts follow the same scale. The keys
    // are lowered because the amounts are looked up by lower-case column name.
    for (auto [c, v] : figures)
        l.amounts.insert(QString::fromLatin1(c).toLower(), v * 1000);
    return l;
}

// "name|code|group|block|sort key|col=shown ..." with the figures that are
// not 0 in column-name order, then the text columns.
QString describe(const LandscapeRow& r)
{
    // Sorted so that the text does not depend on the order in which the container hands out its
    // keys.
    QStringList cols = r.figures.keys();
    std::sort(cols.begin(), cols.end());
    QStringList parts;
    // A zero is left out, so this text cannot tell a stored 0 from a column without a value. A
    // test that has to tell them apart must compare the raw columns, as the merge-on-the-way-in
    // test does.
    for (const QString& c : cols)
        if (r.figures.value(c) != 0)
            parts << c + u'=' + textOfNumber(r.figures.value(c));
    QStringList texts = r.texts.keys();
    std::sort(texts.begin(), texts.end());
    // Texts stay even when empty: an asset line without a measure gives "strtongchihdtx=
    // strtongthuhdtx=I".
    for (const QString& c : texts)
        parts << c + u'=' + r.texts.value(c);
    // The separators are written for empty fields too, so a row without figures ends in "|" and
    // the figures are found after the fifth separator. A change to this order breaks the expected
    // texts and the section() call that cuts the figures out.
    return QStringList{r.tendonvibc, r.tendonvi, QString::number(r.ploaibc), r.quanhuyen, r.tinhnganh,
                       parts.join(u' ')}
        .join(u'|');
}

QStringList describe(const QList<LandscapeRow>& rows)
{
    // Keeps the order of the rows, so comparing with an expected list checks the order as well as
    // the content.
    QStringList out;
    for (const LandscapeRow& r : rows)
        out << describe(r);
    return out;
}

// The order of the patterns decides a type that fits two of them. "Cơ sở HCSN TW vit" holds v, i,
// t and becomes cosovdt before the HCSN pattern is tried. In "vốn tư nhân" no t stands two places
// after the v, and the HCSN pattern wants the whole text, so the word is empty.
TEST(SummaryRowKinds, UnitTypesByTheTenPatternsInOrder)
{
    const struct {
        const char* type;
        const char* word;
    } cases[] = {
        {"Đơn vị trực thuộc", "dvtt"},
        {"Đơn vị trực thuộc LĐLĐ tỉnh", "dvtt"},
        {"Kevarra", "cqkvr"},
        {"Cơ quan LĐLĐ tỉnh, thành phố", "cqtn"},
        {"Cơ quan LĐLĐ quận, huyện", "cqqh"},
        {"Doanh nghiệp Nhà nước", "cosocty"},
        {"doanh nghiệp nhà nước", "cosocty"},
        // Patterns 5 and 7 to 10 take the whole text.
        {"Doanh nghiệp Nhà nước Hà Nội", ""},
        {"Doanh nghiệp VĐT nước ngoài", "cosovdt"},
        // "v", one character, "t" anywhere, before the whole-text kinds.
        {"Cơ sở HCSN TW vốn tư nhân", ""},
        {"Cơ sở HCSN TW vit", "cosovdt"},
        {"Doanh nghiệp khác", "cosodnk"},
        {"Nghiệp đoàn", "cosond"},
        {"Cơ sở HCSN TW", "cosohctw"},
        {"Cơ sở HCSN địa phương", "cosohcdp"},
        {"Hội", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kindWordOfUnitType(QString::fromUtf8(c.type)), QLatin1String(c.word)) << c.type;
}

// One report through the rows, in memory.
struct RowCase {
    // Printed when the case fails; it tells the cases apart, since they share one assertion.
    const char* what;
    // Reduced to its kind code before the call, so it decides the columns of the book but its
    // wording does not reach the rows.
    QString title;    // the book's title (or the input title)
    QString type;     // unit type
    // Handed over as the full title, unlike the book's. It tells which form the lines come from:
    // item 25 of a B08b, say, is read as that form lays it out.
    QString kind;     // report title
    // Copied to idphongban. 0 is a final report; the nonzero values used in these tests mark a
    // temporary one, whose row name gets "(T)- " in front and whose member counts are not taken.
    int temporary;
    // Whether this is the unit's first and its last report in the period. The first supplies item
    // 26 and the last supplies the counts, which is how figures that would repeat from report to
    // report enter the book once.
    bool opening, closing;
    QList<ReportLine> lines;
    // The report's own row first, then the level rows split off from it, in the order they are
    // built.
    QStringList rows;
};

// Drives the row building through the kinds of sending unit. What a line becomes depends on the
// book, the unit's type, the form and the opening and closing marks together, so a case sets all
// of these and then compares whole rows; a figure that strays into another column fails it too.
TEST(SummaryRowsOfAReport, ColumnsLevelRowsAndCodes)
{
    // The name differs from the code "X" on purpose: the B12 case expects the name in the code's
    // place, which would not show if both were the same.
    const QString X = QStringLiteral("Đơn vị X");
    // Two rules need care here. A total line wins over its sub-items: item 37 with 60 beside 40
    // and 20 gives f3702=60, not 120, while an empty item 23 with sub-items 20 and 30 gives 50. An
    // agency's line is split by level: of a province agency's 100, the 70 of sodutoancoso go to
    // the CĐCS row in group 17 and the 30 of sodutoancqtn stay on its own row in group 46, so the
    // total of 100 is not added again.
    const RowCase cases[] = {
        {"counts only from the closing report, marker replaced by item 1",
         kS84, QStringLiteral("Cơ sở HCSN TW"), kB07, 0, false, true,
         {L("01", "00", {{"soquyettoan", 2}}), L("05", "00", {{"soquyettoan", 120}}), L("11", "00", {{"soquyettoan", 95}}),
          L("26", "00", {{"soquyettoan", 5000}})},
         {u"Đơn vị X|X|11|Khối|Hà Nội|f01011=2 f05011=120 f11011=95"_s}},
        {"an opening report that is not closing: item 26 only, no marker", kS84, QStringLiteral("Doanh nghiệp khác"), kB07,
         0, true, false, {L("05", "00", {{"soquyettoan", 120}}), L("26", "00", {{"soquyettoan", 5000}})},
         {u"Đơn vị X|X|15|Khối|Hà Nội|f26=5.000"_s}},
        {"a temporary closing report counts nothing", kS84, QStringLiteral("Nghiệp đoàn"), kB07, 5555, true, true,
         {L("01", "00", {{"soquyettoan", 1}}), L("11", "00", {{"soquyettoan", 40}}), L("23", "00", {{"soquyettoan", 700}})},
         {u"(T)- Đơn vị X|X|15|Khối|Hà Nội|f11022=700"_s}},
        {"a guild's members go to the guild column, its union fee to the enterprises' as in the consolidated report",
         kS84, QStringLiteral("Nghiệp đoàn"), kB07, 0, false, true,
         {L("11", "00", {{"soquyettoan", 40}}), L("22", "00", {{"soquyettoan", 900}})},
         {u"Đơn vị X|X|15|Khối|Hà Nội|f01012=1 f05012=40 f22021=900"_s}},
        {"17 = 12 then an empty 21 leave f20 at 12", kS84, QStringLiteral("Cơ sở HCSN địa phương"), kB07, 0, false, true,
         {L("17", "00", {{"soquyettoan", 12}}), L("21", "00", {})},
         {u"Đơn vị X|X|12|Khối|Hà Nội|f01011=1 f20=12"_s}},
        {"item 2 only from the unit's last report", kS84, QStringLiteral("Cơ sở HCSN TW"), kB07, 0, true, false,
         {L("02", "00", {{"soquyettoan", 2}})}, {u"Đơn vị X|X|11|Khối|Hà Nội|"_s}},
        {"own figures of grassroots units into the upper-level columns", kS84, QStringLiteral("Cơ sở HCSN TW"), kB07, 0,
         false, false,
         {L("25", "00", {{"soquyettoan", 100}}), L("37", "01", {{"soquyettoan", 60}}), L("24", "021", {{"soquyettoan", 7}}),
          L("24", "02", {{"soquyettoan", 8}}), L("24", "00", {{"soquyettoan", 15}}), L("29", "01", {{"soquyettoan", 3}}),
          L("31", "02", {{"soquyettoan", 4}}), L("27", "00", {{"soquyettoan", 9}}), L("40", "00", {{"soquyettoan", 1}}),
          L("41", "00", {{"soquyettoan", 2}}), L("43", "00", {{"soquyettoan", 5}}), L("43", "01", {{"soquyettoan", 6}})},
         {u"Đơn vị X|X|11|Khối|Hà Nội|chikddv=3 f2402=8 f2502=100 f28=9 f33=1 f3702=60 f43=5 f4301=6 "
          "sopptrongky=2 tongthuhdtx=4 trichlapquy=7"_s}},
        // A report that carries an item's total line and its sub-items (the
        // earlier starter chart offered both): every figure counts once, in
        // the column of the sending unit's kind.
        {"a grassroots unit's total lines count, their sub-items beside them not", kS84,
         QStringLiteral("Cơ sở HCSN địa phương"), kB07, 0, false, false,
         {L("22", "00", {{"soquyettoan", 900}}), L("22", "01", {{"soquyettoan", 900}}), L("23", "00", {{"soquyettoan", 50}}),
          L("23", "02", {{"soquyettoan", 50}}), L("25", "00", {{"soquyettoan", 100}}), L("25", "01", {{"soquyettoan", 100}}),
          L("27", "00", {{"soquyettoan", 9}}), L("27", "01", {{"soquyettoan", 9}}), L("37", "00", {{"soquyettoan", 60}}),
          L("37", "01", {{"soquyettoan", 40}}), L("37", "02", {{"soquyettoan", 20}})},
         {u"Đơn vị X|X|12|Khối|Hà Nội|f11012=50 f2201=900 f2502=100 f28=9 f3702=60"_s}},
        {"a grassroots unit's sub-items count when the total line holds nothing; its salaries are allowances", kS84,
         QStringLiteral("Doanh nghiệp khác"), kB07, 0, false, false,
         {L("23", "00", {}), L("23", "01", {{"soquyettoan", 20}}), L("23", "02", {{"soquyettoan", 30}}),
          L("27", "01", {{"soquyettoan", 5}}), L("27", "02", {{"soquyettoan", 4}}), L("22", "00", {{"soquyettoan", 0}}),
          L("22", "02", {{"soquyettoan", 70}})},
         {u"Đơn vị X|X|15|Khối|Hà Nội|f11022=50 f22021=70 f28=9"_s}},
        {"an attached unit's items 25, 27 and 37 counted once", kS84, QStringLiteral("Đơn vị trực thuộc"), kB08b, 0,
         false, false,
         {L("25", "00", {{"soquyettoan", 300}}), L("25", "01", {{"soquyettoan", 300}}), L("27", "00", {{"soquyettoan", 40}}),
          L("27", "01", {{"soquyettoan", 40}}), L("37", "00", {{"soquyettoan", 8}}), L("37", "02", {{"soquyettoan", 8}})},
         {u"Đơn vị X|X|50||Hà Nội|f22022=40 f2502=300 f3702=8"_s}},
        {"a directly attached unit: code 50 also for a zero figure, items 25/37 of a B08b", kS84,
         QStringLiteral("Đơn vị trực thuộc"), kB08b, 0, false, true,
         {L("17", "00", {{"soquyettoan", 4}}), L("22", "01", {{"soquyettoan", 2000}}), L("25", "02", {{"soquyettoan", 300}}),
          L("27", "00", {{"soquyettoan", 0}})},
         {u"Đơn vị X|X|50||Hà Nội|f21=4 f2201=2.000 f2502=300"_s}},
        {"a province agency: grassroots level row and its own figure", kS83,
         QStringLiteral("Cơ quan LĐLĐ tỉnh Hà Nam"), kB15, 0, false, true,
         {L("31", "00", {{"sodutoancoso", 70}, {"sodutoancqtn", 30}, {"sodutoan", 100}})},
         {u"Đơn vị X|X|46||Hà Nội|f31=30"_s, u"CĐCS-Đơn vị X||17|||f31=70"_s}},
        {"the top agency takes its approved settlement in the estimates book too; spare figures keep their rows",
         kS83, QStringLiteral("Kevarra"), kB15c, 0, false, true,
         {L("22", "01", {{"soduyetquyettoan", 900}, {"soduyetdutoan", 100}, {"sodutoan", 5}})},
         {u"Đơn vị X|X|60||Hà Nội|f2201=900"_s, u"ĐVSN-Đơn vị X||50|||f2201=100"_s}},
        {"a top agency whose approved figures are empty keeps a row without a code", kS83, QStringLiteral("Kevarra"),
         kB15c, 0, false, true, {L("31", "00", {{"sodutoancqtn", 40}})},
         {u"Đơn vị X|X|0||Hà Nội|"_s, u"CĐTN-Đơn vị X|X|40|||f31=40"_s}},
        {"an unknown type: its row only, no code, no level rows", kS84, QStringLiteral("Hội"), kB08, 0, false, true,
         {L("31", "00", {{"soquyettoan", 10}, {"soquyettoancoso", 4}}), L("05", "00", {{"soquyettoan", 9}})},
         {u"Đơn vị X|X|0||Hà Nội|f31=10"_s}},
        {"a report without lines gives no row", kS84, QStringLiteral("Cơ sở HCSN TW"), kB07, 0, true, true, {}, {}},
        {"B12 from a B09: twelve codes, the unit's name as its key", kB09, QStringLiteral("Đơn vị trực thuộc"), kB09, 0,
         false, false,
         {L("01", "01", {{"soquyettoan", 250}}), L("05", "00", {{"soquyettoan", 30}}), L("01", "00", {{"soquyettoan", 9}}),
          L("26", "00", {{"soquyettoan", 5}})},
         {u"Đơn vị X|Đơn vị X|0||Hà Nội|chikddv=250 f05=30 f52=9"_s}},
        {"B21 from a B20: a row per line, no row for the report", kB20, QStringLiteral("Đơn vị trực thuộc"), kB20, 0,
         false, false,
         {L("101", "cái", {{"sodutoan", 2}, {"soquyettoan", 40}}), L("104", "bộ", {{"soquyettoancqtn", 7}}),
          L("I", "", {})},
         {u"Đơn vị X|X|0|||f67=2 f68=40 strtongchihdtx=cái strtongthuhdtx=101"_s,
          u"Đơn vị X|X|0|||f74=7 strtongchihdtx=bộ strtongthuhdtx=104"_s,
          u"Đơn vị X|X|0|||strtongchihdtx= strtongthuhdtx=I"_s}},
    };
    // A fresh report is built for each case, so nothing carries over from the case before.
    for (const RowCase& c : cases) {
        InputReport r;
        r.id = 7;
        r.loaibaocao = c.kind;
        r.loaidonvi = c.type;
        r.madonvi = QStringLiteral("X");
        r.tendonvi = X;
        // Becomes the block of a grassroots unit's row. Agencies and attached units show an empty
        // block here, because they take theirs from another field that this test leaves unset; the
        // file tests fill it with "Ba Đình".
        r.khoidonvi = QStringLiteral("Khối");
        // Stands in the sort key place of the row until regrouping puts the key from the unit list
        // there.
        r.cap2 = QStringLiteral("Hà Nội");
        r.idphongban = c.temporary;
        r.opening = c.opening;
        r.closing = c.closing;
        r.lines = c.lines;
        // Works from memory alone: the book's kind, the report with its lines and the own unit's
        // name are the whole input.
        EXPECT_EQ(describe(rowsOfReport(kindCodeOf(c.title), r, kOwn)), c.rows) << c.what;
    }
}

// The counterpart of the grassroots case above, where the same items 25 and 37 of the same unit
// type go to f2502 and f3702. What differs is that the sender is the own unit.
TEST(SummaryRowsOfAReport, OwnUnitsFiguresGoToTheFirstColumn)
{
    InputReport r;
    r.loaibaocao = kB07;
    r.loaidonvi = QStringLiteral("Cơ sở HCSN TW");
    // Upper case shows that the names are compared without regard to case, accented letters
    // included.
    r.tendonvi = kOwn.toUpper();
    r.lines = {L("25", "00", {{"soquyettoan", 100}}), L("37", "00", {{"soquyettoan", 60}})};
    // Looks at the figures only, since name, code and keys are not the point here. value(0) gives
    // an empty text when there is no row, so the test then fails on the comparison instead of
    // stopping.
    EXPECT_EQ(describe(rowsOfReport(kindCodeOf(kS84), r, kOwn)).value(0).section(u'|', 5), u"f2501=100 f3701=60"_s);
}

// Regrouping joins the rows of one unit, adds up their figures, takes code, block and sort key
// from the unit list and then sorts. The test works on lists in memory; the file tests below run
// the same step over the work table.
TEST(SummaryRegroup, MarksKeysSumsAndOrder)
{
    // Builds one input row. Block and key are empty unless given, as on the level rows, and
    // figures are scaled by 1000 in the way L() does it.
    auto row = [](const char* name, const char* code, int group, std::initializer_list<std::pair<const char*, double>> f,
                  const char* block = "", const char* key = "") {
        LandscapeRow r;
        r.tendonvibc = QString::fromUtf8(name);
        r.tendonvi = QString::fromUtf8(code);
        r.ploaibc = group;
        r.quanhuyen = QString::fromUtf8(block);
        r.tinhnganh = QString::fromUtf8(key);
        for (auto [c, v] : f)
            r.set(QLatin1String(c), v * 1000);
        return r;
    };
    // Fields are name, code, block and sort key. The list decides identity by name: rows of A come
    // in with the codes a1 and a2, yet leave as one row with the code A.
    const QList<ListedUnit> units = {
        {u"Công đoàn A"_s, u"A"_s, u"HCSN"_s, u"02"_s},
        {u"Liên đoàn B"_s, u"B"_s, u"Quận"_s, u"01"_s},
        // Listed twice: the lower sort key wins.
        {u"Công đoàn C"_s, u"C9"_s, u"DN"_s, u"09"_s},
        {u"Công đoàn C"_s, u"C3"_s, u"DN"_s, u"03"_s},
        // A name that would be a pattern matches only itself.
        {u"Công đoàn *"_s, u"STAR"_s, u"DN"_s, u"00"_s},
    };
    // The three rows of A give f2201 = 100 + 50 = 150 and f01022 = 2 + 2 = 4, and one temporary
    // row among them is enough to mark the result. The plain, CĐCS and ĐVSN rows of B differ in
    // group and stay three rows, so an agency's levels are not added together.
    const QList<LandscapeRow> rows = {
        row("Công đoàn A", "a1", 11, {{"f2201", 100}, {"f01022", 2}}, "x", "y"),
        row("(T)- công đoàn a", "a2", 11, {{"f2201", 50}}),
        row("Công đoàn A", "a1", 11, {{"f01022", 2}, {"f01", 99}}, "x", "y"),
        row("CĐCS-Liên đoàn B", "B", 17, {{"f31", 3000}}),
        row("Liên đoàn B", "B", 29, {{"f31", 700}}),
        row("ĐVSN-Liên đoàn B", "", 50, {{"f2201", 500}}),
        row("Công đoàn C", "c", 15, {{"f22021", 6000}}),
        row("Công đoàn Lạ", "L1", 15, {{"f22021", 1}}, "Z", "z"),
        row("Công đoàn Lẻ", "L2", 15, {{"f22021", 2}}, "A", "z"),
        row("Đơn vị trực thuộc Q", "Q", 50, {{"f21", 4}}, "SN", "q"),
    };
    // Sorted by group, then block, then sort key. In group 15 the blocks A, DN and Z put Lẻ before
    // C and C before Lạ, whatever order they came in. In group 50 the empty block sorts ahead of
    // SN.
    const QStringList want = {
        // Bare and marked rows of A become one marked row keyed by A; the
        // formula column f01 is not carried.
        u"(T)- Công đoàn A|A|11|HCSN|02|f01022=4 f2201=150"_s,
        // Units outside the list keep their keys.
        u"Công đoàn Lẻ|L2|15|A|z|f22021=2"_s,
        u"Công đoàn C|C3|15|DN|03|f22021=6.000"_s,
        u"Công đoàn Lạ|L1|15|Z|z|f22021=1"_s,
        u"CĐCS-Liên đoàn B|B|17|Quận|01|f31=3.000"_s,
        u"Liên đoàn B|B|29|Quận|01|f31=700"_s,
        // No keys for public-service level rows: first in their group.
        u"ĐVSN-Liên đoàn B||50|||f2201=500"_s,
        u"Đơn vị trực thuộc Q|Q|50|SN|q|f21=4"_s,
    };
    EXPECT_EQ(describe(regroupRows(rows, units)), want);
    // Pins the size of the column list that regrouping works with. table() reads its columns by
    // the same list, so a column added to or taken from it changes both, and this number has to
    // follow.
    EXPECT_EQ(regroupedColumns().size(), 54);
}

// The year's files with the units of a city federation.
class SummaryRowsFiles : public Fixture {
protected:
    // The base set-up comes first because the inserts use what the fixture inherits from it. The
    // keys 01 to 05 appear in a row only after regrouping; before that the row shows "Hà Nội" from
    // the report.
    void SetUp() override
    {
        Fixture::SetUp();
        for (auto [name, code, type, block, key] :
             {std::tuple{kDL, "DL", "Cơ sở HCSN TW", "HCSN", "01"}, std::tuple{kMAY, "MAY", "Doanh nghiệp khác", "DN", "02"},
              std::tuple{kBV, "BV", "Đơn vị trực thuộc", "SN", "03"},
              std::tuple{kBD, "BD", "Cơ quan LĐLĐ quận, huyện", "Quận", "04"},
              std::tuple{kKD, "KD", "Cơ sở HCSN địa phương", "HCSN", "05"}})
            insert(db::schema::Reference, QStringLiteral("phongban"),
                   {{"tenphongban", name}, {"maphongban", code}, {"loaidonvi", QString::fromUtf8(type)},
                    {"khoidonvi", block}, {"matt", key}});
    }
    // Stores a report as the row building expects to find it, header and lines, and returns its
    // id. The caller decides through the id lists whether the report takes part, so one that is
    // stored but not listed must leave no trace in the book.
    qint64 report(const QString& title, const QString& period, const QString& unit, int temporary,
                  const QList<ReportLine>& lines)
    {
        // Code, type and block are copied from the unit list into the header, so the tests name a
        // unit once and its report agrees with the list.
        const db::Recordset u = s.query(QStringLiteral("SELECT maphongban, loaidonvi, khoidonvi FROM reference.phongban "
                                                       "WHERE tenphongban = ?"),
                                        {unit});
        // A unit that is not on the list finds no record: its code and block stay null and the
        // type falls back to "Hội", which matches none of the known kinds. The test with Hội Luật
        // gia relies on this.
        const qint64 id = insert(db::schema::Finance, QStringLiteral("baocaoNSCD"),
                                 {{"loaibaocao", title}, {"kybaocao", period}, {"Tendonvi", unit},
                                  {"madonvi", u.valueAt(0, 0)}, {"Loaidonvi", u.valueAt(0, 1).isNull() ? QVariant(u"Hội"_s) : u.valueAt(0, 1)},
                                  {"Khoidonvi", u.valueAt(0, 2)}, {"IDphongban", temporary},
                                  {"Tendonvicap2", u"Hà Nội"_s}, {"Tendonvicap3", u"Ba Đình"_s}});
        // Amount keys are used as column names, so a figure lands in the column it was written for
        // in L(), already times 1000, and the columns that were not named stay null.
        for (const ReportLine& l : lines) {
            QVariantMap row{{u"IDdonvi"_s, id}, {u"masomuc"_s, l.masomuc}, {u"masotieumuc"_s, l.masotieumuc}};
            for (auto it = l.amounts.begin(); it != l.amounts.end(); ++it)
                row.insert(it.key(), *it);
            insert(db::schema::Finance, QStringLiteral("chitieuNSCD"), row);
        }
        return id;
    }
    // The work table's rows in id order, as describe() writes them.
    QStringList table(const QString& name = QStringLiteral("TonghopchitietTHNSCDtemp"))
    {
        // Ordering by id gives the rows in the order they were written, which makes the order part
        // of what is compared. The table name is put into the text because a bound value cannot
        // stand for a table.
        const db::Recordset rs = s.query(QStringLiteral("SELECT * FROM work.%1 ORDER BY id").arg(name));
        QList<LandscapeRow> rows;
        for (int i = 0; i < rs.recordCount(); ++i) {
            LandscapeRow r;
            // Columns are told apart by lower-case name. A column that starts with f or is on the
            // regrouped list, such as chikddv, counts as a figure; the rest, the id among them, is
            // passed over. A null leaves no entry at all.
            for (int c = 0; c < rs.fieldCount(); ++c) {
                const QString f = rs.fieldNames()[c].toLower();
                const QVariant v = rs.valueAt(i, c);
                if (f == u"tendonvibc")
                    r.tendonvibc = v.toString();
                else if (f == u"tendonvi")
                    r.tendonvi = v.toString();
                else if (f == u"quanhuyen")
                    r.quanhuyen = v.toString();
                else if (f == u"tinhnganh")
                    r.tinhnganh = v.toString();
                else if (f == u"ploaibc")
                    r.ploaibc = v.toInt();
                else if (f == u"strtongthuhdtx" || f == u"strtongchihdtx") {
                    // Unlike rows built in memory, an empty text is not kept, since a stored row
                    // has these columns whether or not they were filled. The asset line "1"
                    // therefore shows no strtongchihdtx here.
                    if (!v.toString().isEmpty())
                        r.texts[f] = v.toString();
                } else if ((f.startsWith(u'f') || regroupedColumns().contains(f, Qt::CaseInsensitive)) && !v.isNull())
                    r.figures[f] = v.toDouble();
            }
            rows << r;
        }
        return describe(rows);
    }
    // The three id lists are separate on purpose: which reports are added up, which of them open
    // their unit's period and which close it. A report can be in all three when it is the unit's
    // only one.
    UnitRowsInput input(const QString& title, const QList<qint64>& ids, const QList<qint64>& opening,
                        const QList<qint64>& closing,
                        const QString& work = QStringLiteral("TonghopchitietTHNSCDtemp"))
    {
        // Filled by position, and the three lists have the same type, so swapping two of them
        // would still compile and give wrong counts.
        return UnitRowsInput{title, work, ids, opening, closing, kOwn};
    }
};

// Follows one book through both steps: the rows as built from the reports, then the same table
// after regrouping. The two expected lists hold the same figures; what changes is block, sort key
// and order.
TEST_F(SummaryRowsFiles, SettlementBookOfTheCityFederation)
{
    // Item 29 comes with its total and a sub-item: 3.000.000 stays in f29 and the 1.000.000 of
    // sub-item 01 goes to chikddv. Item 23 of this unit type lands in f11012, beside the member
    // count f11011 from item 11.
    const qint64 dl = report(kB07, u"Cả năm"_s, kDL, 0,
                             {L("05", "00", {{"soquyettoan", 120}}), L("11", "00", {{"soquyettoan", 95}}),
                              L("17", "00", {{"soquyettoan", 3}}), L("22", "00", {{"soquyettoan", 10000000}}),
                              L("23", "00", {{"soquyettoan", 2000000}}), L("26", "00", {{"soquyettoan", 5000000}}),
                              L("29", "00", {{"soquyettoan", 3000000}}), L("29", "01", {{"soquyettoan", 1000000}}),
                              L("31", "00", {{"soquyettoan", 4000000}}), L("37", "01", {{"soquyettoan", 600000}})});
    const qint64 may =
        report(kB07, u"Cả năm"_s, kMAY, 0, {L("05", "00", {{"soquyettoan", 300}}), L("22", "00", {{"soquyettoan", 6000000}})});
    // A directly attached unit sends a B08b. Its item 17 goes to f21, where the grassroots unit
    // above has f20.
    const qint64 bv = report(kB08b, u"Cả năm"_s, kBV, 0,
                             {L("17", "00", {{"soquyettoan", 4}}), L("22", "01", {{"soquyettoan", 2000000}}),
                              L("25", "02", {{"soquyettoan", 300000}})});
    // The total 9.500.000 is the sum of its three parts: 1.000.000 for the district's own row,
    // 8.000.000 for the CĐCS row and 500.000 for the ĐVSN row. Adding the total as well would
    // double the figure.
    const qint64 bd = report(kB08, u"Cả năm"_s, kBD, 0,
                             {L("22", "01", {{"soquyettoan", 9500000}, {"soquyettoancoso", 8000000},
                                             {"soquyettoancqqh", 1000000}, {"soduyetdutoan", 500000}}),
                              L("31", "00", {{"soquyettoan", 3700000}, {"soquyettoancoso", 3000000},
                                             {"soquyettoancqqh", 700000}})});
    // Temporary, so the 40 members of item 05 and the unit marker are missing from its row, while
    // the money of item 22 is taken.
    const qint64 kd =
        report(kB07, u"Cả năm"_s, kKD, 8888, {L("05", "00", {{"soquyettoan", 40}}), L("22", "00", {{"soquyettoan", 1500000}})});
    // A report the consolidation did not choose, and one of another kind.
    report(kB07, u"Quý I"_s, kDL, 0, {L("05", "00", {{"soquyettoan", 1}})});
    // Its id is passed along with the others, so it has to be dropped by its kind; the quarter's
    // report before it is kept out by not being listed.
    const qint64 b14 = report(kB14, u"Cả năm"_s, kDL, 0, {L("05", "00", {{"sodutoan", 1}})});
    const QList<qint64> ids{dl, may, bv, bd, kd, b14};

    // The same list serves as opening and closing, because each unit has one report for the whole
    // year. An empty text is success; a failure comes back as a message.
    ASSERT_EQ(LapSoTongHopTheoDonVi(ctx(), input(kS84, ids, ids, ids)), QString());
    EXPECT_EQ(table(), (QStringList{
                           u"Công đoàn cơ sở Điện lực|DL|11|HCSN|Hà Nội|chikddv=1.000.000 f01011=1 f05011=120 f11011=95 "
                           "f11012=2.000.000 f20=3 f2201=10.000.000 f26=5.000.000 f29=3.000.000 f31=4.000.000 "
                           "f3702=600.000"_s,
                           u"Công đoàn Công ty May Tân Lập Phú|MAY|15|DN|Hà Nội|f01021=1 f05021=300 f22021=6.000.000"_s,
                           u"Bệnh viện Đa khoa Đống Đa|BV|50|Ba Đình|Hà Nội|f21=4 f2201=2.000.000 f2502=300.000"_s,
                           u"Liên đoàn Lao động quận Ba Đình|BD|29|Ba Đình|Hà Nội|f2201=1.000.000 f31=700.000"_s,
                           u"CĐCS-Liên đoàn Lao động quận Ba Đình|BD|17|||f2201=8.000.000 f31=3.000.000"_s,
                           u"ĐVSN-Liên đoàn Lao động quận Ba Đình||50|||f2201=500.000"_s,
                           u"(T)- Công đoàn Trường Tiểu học Kim Đồng|KD|12|HCSN|Hà Nội|f2201=1.500.000"_s,
                       }));

    // Rewrites the work table in place, so it must run after the build. Kim Đồng moves from last
    // to second, as group 12 follows 11, and "Hà Nội" gives way to the keys 01 to 05.
    ASSERT_EQ(GopDongTongHop(ctx(), u"TonghopchitietTHNSCDtemp"_s), QString());
    EXPECT_EQ(table(), (QStringList{
                           u"Công đoàn cơ sở Điện lực|DL|11|HCSN|01|chikddv=1.000.000 f01011=1 f05011=120 f11011=95 "
                           "f11012=2.000.000 f20=3 f2201=10.000.000 f26=5.000.000 f29=3.000.000 f31=4.000.000 "
                           "f3702=600.000"_s,
                           u"(T)- Công đoàn Trường Tiểu học Kim Đồng|KD|12|HCSN|05|f2201=1.500.000"_s,
                           u"Công đoàn Công ty May Tân Lập Phú|MAY|15|DN|02|f01021=1 f05021=300 f22021=6.000.000"_s,
                           u"CĐCS-Liên đoàn Lao động quận Ba Đình|BD|17|Quận|04|f2201=8.000.000 f31=3.000.000"_s,
                           u"Liên đoàn Lao động quận Ba Đình|BD|29|Quận|04|f2201=1.000.000 f31=700.000"_s,
                           u"ĐVSN-Liên đoàn Lao động quận Ba Đình||50|||f2201=500.000"_s,
                           u"Bệnh viện Đa khoa Đống Đa|BV|50|SN|03|f21=4 f2201=2.000.000 f2502=300.000"_s,
                       }));
}

// Both quarters carry the same 2 in item 02. It is taken from the closing report alone, so f01022
// is 2 and not 4, while the money of item 22 is added up: 100 + 200 = 300.
TEST_F(SummaryRowsFiles, TwoQuartersOfAUnitBecomeOneRowCountedOnce)
{
    const qint64 q1 = report(kB07, u"Quý I"_s, kDL, 0,
                             {L("02", "00", {{"soquyettoan", 2}}), L("22", "00", {{"soquyettoan", 100}})});
    const qint64 q2 = report(kB07, u"Quý II"_s, kDL, 0,
                             {L("02", "00", {{"soquyettoan", 2}}), L("22", "00", {{"soquyettoan", 200}})});
    // The first quarter opens and the second closes. With both listed as closing, the unit and its
    // counts would enter twice.
    ASSERT_EQ(LapSoTongHopTheoDonVi(ctx(), input(kS84, {q1, q2}, {q1}, {q2})), QString());
    ASSERT_EQ(GopDongTongHop(ctx(), u"TonghopchitietTHNSCDtemp"_s), QString());
    EXPECT_EQ(table(), QStringList{u"Công đoàn cơ sở Điện lực|DL|11|HCSN|01|f01011=1 f01022=2 f2201=300"_s});
}

// An agency's report is split into level rows and the next one is not. The test shows that the
// second report takes over neither the kind nor the split of the one before it.
TEST_F(SummaryRowsFiles, UnknownTypeAfterAnAgencyStandsAlone)
{
    const qint64 bd = report(kB08, u"Cả năm"_s, kBD, 0,
                             {L("31", "00", {{"soquyettoan", 10}, {"soquyettoancoso", 6}, {"soquyettoancqqh", 4}})});
    // Its 5 in the grassroots column is not used: an unknown type gives one row with group 0 and
    // the total of 9.
    const qint64 hoi = report(kB08, u"Cả năm"_s, u"Hội Luật gia"_s, 0,
                              {L("31", "00", {{"soquyettoan", 9}, {"soquyettoancoso", 5}})});
    // The unknown unit is listed first but its row comes last, so the rows do not follow the order
    // of the id list; the agency's report was stored earlier.
    ASSERT_EQ(LapSoTongHopTheoDonVi(ctx(), input(kS84, {hoi, bd}, {bd, hoi}, {bd, hoi})), QString());
    EXPECT_EQ(table(), (QStringList{u"Liên đoàn Lao động quận Ba Đình|BD|29|Ba Đình|Hà Nội|f31=4"_s,
                                    u"CĐCS-Liên đoàn Lao động quận Ba Đình|BD|17|||f31=6"_s,
                                    u"Hội Luật gia||0|Ba Đình|Hà Nội|f31=9"_s}));
}

// Both reports are listed for both forms, so the form itself has to leave out the kind it does not
// take.
TEST_F(SummaryRowsFiles, AssetAndServiceFormsTakeTheirInputKindsOnly)
{
    // Line "1" has no figures and still gets a row, because this form has a row for each line,
    // headings included.
    const qint64 b20 = report(kB20, u"Cả năm"_s, kBV, 0,
                              {L("1", "", {}), L("101", "cái", {{"sodutoan", 2}}), L("104", "bộ", {{"soquyettoancqtn", 5}})});
    const qint64 b09 = report(kB09, u"Cả năm"_s, kBV, 0, {L("01", "01", {{"soquyettoan", 12}})});
    // Goes to a different work table from the settlement book. The opening and closing lists are
    // empty, and the rows expected below do not need them.
    ASSERT_EQ(LapSoTongHopTheoDonVi(ctx(), input(kB20, {b20, b09}, {}, {}, u"chitietTHSNCTtemp"_s)), QString());
    EXPECT_EQ(table(u"chitietTHSNCTtemp"_s),
              (QStringList{u"Bệnh viện Đa khoa Đống Đa|BV|0|||strtongthuhdtx=1"_s,
                           u"Bệnh viện Đa khoa Đống Đa|BV|0|||f67=2 strtongchihdtx=cái strtongthuhdtx=101"_s,
                           u"Bệnh viện Đa khoa Đống Đa|BV|0|||f74=5 strtongchihdtx=bộ strtongthuhdtx=104"_s}));
    // The second form is built into the same table, so the asset rows have to go first or the list
    // below would hold both.
    exec(u"DELETE FROM work.chitietTHSNCTtemp"_s);
    // With the B09 title the unit's name stands in the code's place as well, and block and sort
    // key come from the report instead of staying empty.
    ASSERT_EQ(LapSoTongHopTheoDonVi(ctx(), input(kB09, {b20, b09}, {}, {}, u"chitietTHSNCTtemp"_s)), QString());
    EXPECT_EQ(table(u"chitietTHSNCTtemp"_s),
              QStringList{u"Bệnh viện Đa khoa Đống Đa|Bệnh viện Đa khoa Đống Đa|0|Ba Đình|Hà Nội|chikddv=12"_s});
}

// The rows merged on their way in are the rows built and then merged:
// several units and items, a unit's temporary and final reports, an
// agency's level rows, zero figures, a column the book does not read and a
// report without lines.
TEST_F(SummaryRowsFiles, RowsMergedOnTheWayInAreTheRowsMergedAfterwards)
{
    // The 999 is in a column that the settlement book does not read, so f2201 stays 100. The zero
    // in item 29 is hidden by describe() and can be compared only through the raw rows.
    const qint64 dl = report(kB07, u"Cả năm"_s, kDL, 0,
                             {L("22", "00", {{"soquyettoan", 100}, {"sodutoan", 999}}), L("29", "01", {{"soquyettoan", 0}}),
                              L("31", "00", {{"soquyettoan", 40}})});
    const qint64 may = report(kB07, u"Cả năm"_s, kMAY, 0,
                              {L("22", "00", {{"soquyettoan", 60}}), L("23", "00", {{"soquyettoan", 0}})});
    // 10 splits into 6 for the CĐCS row and 4 for the district's own; the 2 comes from a column of
    // its own and makes the ĐVSN row.
    const qint64 bd = report(kB08, u"Cả năm"_s, kBD, 0,
                             {L("31", "00", {{"soquyettoan", 10}, {"soquyettoancoso", 6}, {"soquyettoancqqh", 4},
                                             {"soduyetdutoan", 2}})});
    // The temporary 5 and the final 7 merge to 12 in one row that keeps the "(T)- " mark. The unit
    // marker stays 1, as the temporary report adds none.
    const qint64 kdTemporary = report(kB07, u"Cả năm"_s, kKD, 8888, {L("22", "00", {{"soquyettoan", 5}})});
    const qint64 kd = report(kB07, u"Cả năm"_s, kKD, 0, {L("22", "00", {{"soquyettoan", 7}})});
    // Has a header but no lines, so the hospital is missing from the expected rows.
    const qint64 bvEmpty = report(kB08b, u"Cả năm"_s, kBV, 0, {});
    const QList<qint64> ids{dl, may, bd, kdTemporary, kd, bvEmpty};
    const QStringList want = {
        u"Công đoàn cơ sở Điện lực|DL|11|HCSN|01|f01011=1 f2201=100 f31=40"_s,
        u"(T)- Công đoàn Trường Tiểu học Kim Đồng|KD|12|HCSN|05|f01011=1 f2201=12"_s,
        u"Công đoàn Công ty May Tân Lập Phú|MAY|15|DN|02|f01021=1 f22021=60"_s,
        u"CĐCS-Liên đoàn Lao động quận Ba Đình|BD|17|Quận|04|f31=6"_s,
        u"Liên đoàn Lao động quận Ba Đình|BD|29|Quận|04|f31=4"_s,
        u"ĐVSN-Liên đoàn Lao động quận Ba Đình||50|||f31=2"_s,
    };
    // Every column but the row ids, which only keep the order.
    const auto all = [&] {
        // Takes the columns as stored, so a difference that table() would hide, such as 0 against
        // null, still fails the test.
        QStringList out = rows(u"SELECT * FROM work.TonghopchitietTHNSCDtemp ORDER BY id"_s);
        for (QString& r : out)
            r = r.section(u'|', 1);
        return out;
    };

    ASSERT_EQ(LapSoTongHopTheoDonVi(ctx(), input(kS84, ids, ids, ids)), QString());
    ASSERT_EQ(GopDongTongHop(ctx(), u"TonghopchitietTHNSCDtemp"_s), QString());
    EXPECT_EQ(table(), want);
    // Kept before the table is emptied, as the result to hold the one-pass way against.
    const QStringList afterwards = all();
    exec(u"DELETE FROM work.TonghopchitietTHNSCDtemp"_s);

    // Takes the same input as the two-step way; the emptied table makes sure that what is compared
    // next was written by this call.
    ASSERT_EQ(buildRegroupedRows(ctx(), input(kS84, ids, ids, ids)), QString());
    EXPECT_EQ(table(), want);
    // The stricter of the two checks: the one before it names the expected figures, this one
    // demands the same content in the columns that table() leaves out.
    EXPECT_EQ(all(), afterwards);
}

// Regrouping replaces the rows of the table, so a failure halfway could lose the book. The test
// makes one insert fail and expects the table exactly as it was, for the regrouping and for a
// build.
TEST_F(SummaryRowsFiles, AFailedRegroupLeavesTheBookAsItWas)
{
    // Two units are needed: DL, in group 11, is written ahead of MAY, in group 15, so work has
    // already been done when the insert for MAY is refused.
    const qint64 dl = report(kB07, u"Cả năm"_s, kDL, 0, {L("22", "00", {{"soquyettoan", 100}})});
    const qint64 may = report(kB07, u"Cả năm"_s, kMAY, 0, {L("22", "00", {{"soquyettoan", 200}})});
    ASSERT_EQ(LapSoTongHopTheoDonVi(ctx(), input(kS84, {dl, may}, {}, {})), QString());
    const QStringList before = table();
    // The second row written back fails.
    const testsupport::FailingStatement refused(u"INSERT"_s, u"TonghopchitietTHNSCDtemp"_s, {u"'MAY'"_s});
    // The message is not empty, which is how a failure is reported; its wording is not checked.
    EXPECT_FALSE(GopDongTongHop(ctx(), u"TonghopchitietTHNSCDtemp"_s).isEmpty());
    // The rows from before are back, with the keys from before regrouping, so both the removal of
    // the old rows and the insert for DL were undone.
    EXPECT_EQ(table(), before);
    // And a failed build adds nothing.
    const qint64 may2 = report(kB07, u"Cả năm"_s, kMAY, 0, {L("22", "00", {{"soquyettoan", 5}})});
    // The refusal is still in force here. The row of DL can be added before the one of MAY is
    // refused, so an unchanged table shows that the rows of a build go in together or not at all.
    EXPECT_FALSE(LapSoTongHopTheoDonVi(ctx(), input(kS84, {dl, may2}, {}, {})).isEmpty());
    EXPECT_EQ(table(), before);
}

} // namespace
