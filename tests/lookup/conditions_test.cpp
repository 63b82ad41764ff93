/*
 * Checks how text typed into search boxes becomes a query condition. Each condition is built
 * twice: as readable text in the old query language, and as SQL with placeholders and a list of
 * bound values. The first tests compare the written form and the joining rules, and the Rows tests
 * run the SQL on a small table to see which rows it selects. A QueryCondition is passed from call
 * to call and gathers conditions, so its count and earlier text matter to the next call.
 */
#include "lookup/conditions.h"
#include "platform/db/recordset.h"

#include <gtest/gtest.h>
#include "support/seed.h"

using namespace lookup;

namespace {

// One typed input and the text it must give. An empty expected text means that no condition is
// added.
struct Case {
    const char* routine; // "so", "chuoi", "ngay"
    const char* field;
    const char* field2;
    const char* typed;   // for "ngay": "from|to"
    const char* expected;
};

// Starts from an empty condition, so the text holds what this one input adds and no joining word.
QueryCondition build(const Case& c)
{
    QueryCondition w;
    const QString typed = QString::fromUtf8(c.typed);
    if (QByteArray(c.routine) == "so") {
        DieuKienSo(typed, c.field, w);
    } else if (QByteArray(c.routine) == "chuoi") {
        DieuKienChuoi(typed, c.field, c.field2, w);
    } else {
        // A date case packs both ends into one string. "01/01/2015|" splits into a date and an
        // empty text, which leaves the range open at that end.
        const QStringList d = typed.split(u'|');
        DieuKienKhoangNgay(d.value(0), d.value(1), c.field, w);
    }
    return w;
}

} // namespace

// The conditions as the old query language wrote them, and the same
// condition for the engine with every typed value bound.
TEST(SearchConditions, WrittenFormOfEveryInput)
{
    // For numbers, ";" joins by or, a hyphen makes a range whose missing lower end is 0, a point
    // groups thousands and a comma is the decimal mark. Amounts such as sotienvnd are compared in
    // thousands, while [soct] is compared as it stands. For texts, ";" means or, "+" means and,
    // and "!" negates its own part. Account fields match from the start, as in '111*', and
    // descriptions match anywhere, as in '*a*'. A second field repeats the whole condition, joined
    // by or.
    const Case cases[] = {
        {"so", "sotienvnd", "", "100", "(sotienvnd/1000= 100)"},
        {"so", "sotienvnd", "", "100-200;>500", "(sotienvnd/1000 between  100 and  200 or sotienvnd/1000> 500)"},
        {"so", "sotienvnd", "", ">=1.000", "(sotienvnd/1000 >=  1000)"},
        {"so", "sotienvnd", "", "<>0", "(sotienvnd/1000 <>  0)"},
        {"so", "[soct]", "", "!5;#7", "([soct] <>  5 or [soct] <>  7)"},
        {"so", "sotienvnd", "", "-5", "(sotienvnd/1000 between  0 and  5)"},
        {"so", "sotienvnd", "", "abc", "(sotienvnd/1000= 0)"},
        {"so", "sotienvnd", "", "1,5", "(sotienvnd/1000= 1.5)"},
        {"so", "sotienvnd", "", "<=0,5", "(sotienvnd/1000 <=  .5)"},
        {"so", "sotienvnd", "", "L5", "(sotienvnd/1000 >=  5)"},
        {"so", "sotienvnd", "", "l5", "(sotienvnd/1000 >=  5)"},
        {"so", "sotienvnd", "", "N5", "(sotienvnd/1000 <=  5)"},
        {"so", "sotienvnd", "", "n5;l 7", "(sotienvnd/1000 <=  5 or sotienvnd/1000 >=  7)"},
        {"so", "SoLuong", "", "<3", "(SoLuong/1000< 3)"},
        {"so", "chitietNGHM.nguyengiatang", "", "7", "(chitietNGHM.nguyengiatang= 7)"},
        {"so", "sotienvnd", "", ";", ""},
        {"ngay", "[ngayctchuan]", "", "01/01/2015|31/03/2015", "([ngayctchuan] between '20150101' and '20150331')"},
        {"ngay", "[ngayctchuan]", "", "01/01/2015|", "([ngayctchuan]  >= '20150101')"},
        {"ngay", "[ngayctchuan]", "", "|5/3/2015", "([ngayctchuan]  <= '20150305')"},
        {"ngay", "[ngayctchuan]", "", "|", ""},
        {"chuoi", "[diengiai]", "", "*", "( [diengiai] IS NOT NULL AND [diengiai] <> '' )"},
        {"chuoi", "[diengiai]", "", "!*", "( [diengiai] IS NULL OR [diengiai] = '' )"},
        {"chuoi", "[diengiai]", "", "a;b", "(([diengiai] Like '*a*') or ([diengiai] Like '*b*'))"},
        {"chuoi", "[diengiai]", "", "a+!b", "(([diengiai] Like '*a*' and [diengiai] Not Like '*b*'))"},
        {"chuoi", "[diengiai]", "", "!a+b", "(([diengiai] Not Like '*a*' and [diengiai] Like '*b*'))"},
        {"chuoi", "[matkno]", "[matkco]", "111", "((([matkno] Like '111*')) or (([matkco] Like '111*')))"},
        {"chuoi", "[diengiai]", "", "a+", "(([diengiai] Like '*a*'))"},
        {"chuoi", "[diengiai]", "", "tiền + mặt", "(([diengiai] Like '*tiền *' and [diengiai] Like '*mặt*'))"},
        {"chuoi", "[diengiai]", "", "O'Brien", "(([diengiai] Like '*OBrien*'))"},
        {"chuoi", "[diengiai]", "", "\"Tết\"  \r\n O'Neil", "(([diengiai] Like '*Tết ONeil*'))"},
        {"chuoi", "[tenloaits]", "[tents]", "*", "(( [tenloaits] IS NOT NULL AND [tenloaits] <> '' ) or ( [tents] IS NOT NULL AND [tents] <> '' ))"},
        {"chuoi", "[a]", "[b]", "x[A]y", "((([a] Like '*x[A]y*')) or (([b] Like '*x[b]y*')))"},
        {"chuoi", "[diengiai]", "", " ; + ;", ""},
        {"chuoi", "[diengiai]", "", "'\"", ""},
    };
    for (const Case& c : cases) {
        const QueryCondition w = build(c);
        const QString label = QStringLiteral("%1 %2 [%3]").arg(c.routine, c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(w.text, QString::fromUtf8(c.expected)) << qPrintable(label);
        // One call adds one condition however many parts were typed: "a;b" still counts as 1.
        EXPECT_EQ(w.count, *c.expected ? 1 : 0) << qPrintable(label);
        // Placeholders and values are paired by position, so a differing number would shift or
        // break the binding.
        EXPECT_EQ(w.sql.count(u'?'), w.params.size()) << qPrintable(label);
        // No typed value reaches the engine's text: it holds no quoted
        // literal but the empty text of the emptiness tests.
        EXPECT_FALSE(QString(w.sql).remove(QStringLiteral("''")).contains(u'\'')) << qPrintable(label);
    }
}

// DieuKienSo answers with one of three words: empty for a blank box, "sai" for a text with
// separators but no value, and "dung" when a condition was added. In the first two cases the
// condition gathered so far must stay unchanged.
TEST(SearchConditions, JoiningRuleAndResultWord)
{
    // Starts as if a window had already set one condition, so the later ones have to be joined to
    // it by " and ".
    QueryCondition w(QStringLiteral("loaict = 'PT'"), 1);
    EXPECT_EQ(DieuKienSo(QStringLiteral("  "), QStringLiteral("sotienvnd"), w), QString());
    EXPECT_EQ(w.count, 1);
    EXPECT_EQ(w.text, QStringLiteral("loaict = 'PT'"));
    EXPECT_EQ(DieuKienSo(QStringLiteral(";;"), QStringLiteral("sotienvnd"), w), QStringLiteral("sai"));
    EXPECT_EQ(w.count, 1);
    EXPECT_EQ(DieuKienSo(QStringLiteral("5"), QStringLiteral("sotienvnd"), w), QStringLiteral("dung"));
    EXPECT_TRUE(DieuKienChuoi(QStringLiteral("a"), QStringLiteral("[diengiai]"), QString(), w));
    // The starting condition, the number and the text make 3; the two refused inputs left the
    // count alone.
    EXPECT_EQ(w.count, 3);
    EXPECT_EQ(w.text, QStringLiteral("loaict = 'PT' and (sotienvnd/1000= 5) and (([diengiai] Like '*a*'))"));
    EXPECT_TRUE(w.sql.startsWith(QStringLiteral("loaict = 'PT' and (sotienvnd/1000=?) and ")));
    // A field name that is not a plain name is never put into SQL.
    QueryCondition bad;
    EXPECT_FALSE(DieuKienChuoi(QStringLiteral("a"), QStringLiteral("x); drop table t; --"), QString(), bad));
    EXPECT_EQ(bad.count, 0);
    EXPECT_TRUE(bad.sql.isEmpty());
}

namespace {
// Uses a session of its own rather than the shared one, so the table goes into that session's main
// schema and no data file is attached.
struct Rows : ::testing::Test {
    db::Session s;
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::seed(s, "create table t(id integer, diengiai text collate nocase, matkno text collate nocase,"
                           " matkco text collate nocase, sotienvnd real, ngayctchuan text)"));
        // Row 4 has an empty description and row 5 a null one, to tell the two apart. Dates are
        // stored as year, month and day without separators, so comparing them as text follows the
        // calendar.
        const QVariantList rows[] = {
            {1, "Thu tiền mặt", "111", "511", 100000.0, "20150105"},
            {2, "Chi tiền mặt", "642", "1111", 200000.0, "20150320"},
            {3, "Rút tiền gửi", "1121", "112", 1500.0, "20150401"},
            {4, "", "331", "111", 500000.0, "20141231"},
            {5, QVariant(), "211", "331", 0.0, "20150331"},
            {6, "50% tạm ứng O'Brien", "141", "1112", 1000000.0, "20150701"},
        };
        for (const QVariantList& r : rows)
            ASSERT_TRUE(testsupport::seed(s, "insert into t values (?,?,?,?,?,?)", r)) << qPrintable(s.lastError());
    }
    QList<int> ids(const QueryCondition& w)
    {
        db::Recordset rs = db::Recordset::snapshot(s, "select id from t where " + w.sql + " order by id", w.params);
        // A failed query would give an empty list and could pass for a case that expects no rows,
        // so the error is checked first.
        EXPECT_TRUE(rs.ok()) << qPrintable(rs.error() + " / " + w.sql);
        QList<int> out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.value(0).toInt();
        return out;
    }
};
} // namespace

// Runs the bound SQL, because a correct written form does not prove that the engine selects the
// right rows.
TEST_F(Rows, EachConditionSelectsExactlyItsRows)
{
    struct R {
        const char* routine;
        const char* field;
        const char* field2;
        const char* typed;
        QList<int> expected;
    };
    // ">=200" means 200,000 and up, so rows 2, 4 and 6. "-5" covers 0 to 5,000 and takes row 3
    // with 1,500 and row 5 with 0. "#thu" keeps row 4, whose text is empty, but not row 5, because
    // a negated match on null is not true in SQL. "50%" treats the percent sign as plain text,
    // while "?" stands for one character and so finds "tạm". The year in "1/4/15" is read as 2015.
    const R cases[] = {
        {"so", "sotienvnd", "", "100", {1}},
        {"so", "sotienvnd", "", "100-200;>500", {1, 2, 6}},
        {"so", "sotienvnd", "", ">=200", {2, 4, 6}},
        {"so", "sotienvnd", "", "<>0", {1, 2, 3, 4, 6}},
        {"so", "sotienvnd", "", "1,5", {3}},
        {"so", "sotienvnd", "", "-5", {3, 5}},
        {"so", "sotienvnd", "", "1.000", {6}},
        {"ngay", "[ngayctchuan]", "", "01/01/2015|31/03/2015", {1, 2, 5}},
        {"ngay", "[ngayctchuan]", "", "1/4/15|", {3, 6}},
        {"ngay", "[ngayctchuan]", "", "|31/12/2014", {4}},
        {"chuoi", "[diengiai]", "", "*", {1, 2, 3, 6}},
        {"chuoi", "[diengiai]", "", "!*", {4, 5}},
        {"chuoi", "[diengiai]", "", "TIỀN MẶT", {1, 2}},
        {"chuoi", "[diengiai]", "", "tiền+!chi", {1, 3}},
        {"chuoi", "[diengiai]", "", "rút;tạm", {3, 6}},
        {"chuoi", "[diengiai]", "", "50%", {6}},
        // Quotes are cleaned from the typed text and left out of the field.
        {"chuoi", "[diengiai]", "", "O'Brien", {6}},
        {"chuoi", "[diengiai]", "", "OBrien", {6}},
        {"chuoi", "[diengiai]", "", "\"o'brien\"", {6}},
        {"chuoi", "[diengiai]", "", "#thu", {2, 3, 4, 6}},
        {"chuoi", "[diengiai]", "", "t?m", {6}},
        {"chuoi", "[matkno]", "[matkco]", "111", {1, 2, 4, 6}},
        {"chuoi", "[matkno]", "", "11", {1, 3}},
        {"chuoi", "[matkno]", "[matkco]", "!*", {}},
    };
    for (const R& c : cases) {
        QueryCondition w;
        const QString typed = QString::fromUtf8(c.typed);
        if (QByteArray(c.routine) == "so") {
            // Each input here must add a condition; a refused one would leave an empty SQL text
            // after "where".
            ASSERT_EQ(DieuKienSo(typed, c.field, w), QStringLiteral("dung"));
        } else if (QByteArray(c.routine) == "chuoi") {
            ASSERT_TRUE(DieuKienChuoi(typed, c.field, c.field2, w));
        } else {
            const QStringList d = typed.split(u'|');
            ASSERT_TRUE(DieuKienKhoangNgay(d.value(0), d.value(1), c.field, w));
        }
        EXPECT_EQ(ids(w), c.expected) << c.routine << " " << c.field << " [" << c.typed << "] " << qPrintable(w.text);
    }
}

// A number that is not negative gets a blank in the place of the sign, and a zero before the
// decimal point is dropped. This is why the written conditions hold a blank before their numbers
// and " .5" for a typed 0,5.
TEST(SearchConditions, QueryNumberSpelling)
{
    const std::pair<double, const char*> cases[] = {
        {0, " 0"}, {100, " 100"}, {0.5, " .5"}, {-0.5, "-.5"}, {-12.346, "-12.346"}, {1234567, " 1234567"}};
    for (const auto& [v, text] : cases)
        EXPECT_EQ(sqlNumber(v), QString::fromLatin1(text)) << v;
}
