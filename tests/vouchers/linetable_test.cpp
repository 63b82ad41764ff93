// The voucher's lines as a table over the draft: the draft is the store
// (no copy), columns are named by the enum, every change is heard, and the
// total is summed exactly.
#include "vouchers/linetable.h"
#include "vouchers/voucherdraft.h"

#include <QtCore/QVariant>
#include <gtest/gtest.h>

using namespace vouchers;
using namespace vouchers::lines;

namespace {

Row line(const char* no, const char* co, double vnd, const char* desc)
{
    return Row{{QStringLiteral("Matkno"), QString::fromUtf8(no)},
               {QStringLiteral("Matkco"), QString::fromUtf8(co)},
               {QStringLiteral("sotienvnd"), vnd},
               {QStringLiteral("Diengiai"), QString::fromUtf8(desc)}};
}

// Each row as "debit|credit|description", read through the table.
QStringList shown(const LineTable& t)
{
    QStringList r;
    for (int i = 0; i < t.rowCount(); ++i)
        r << QStringList{t.text(i, TkNo), t.text(i, TkCo), t.text(i, DienGiai)}.join(u'|');
    return r;
}

} // namespace

TEST(LineTable, EachColumnOfTheEnumNamesOneFieldAndBackAgain)
{
    struct Case {
        Col col;
        const char* field;
    };
    const Case cases[] = {
        {NguonNo, "tennguonkinhphino"}, {TaiKhoanNHNo, "SHtaikhoannganhangno"}, {TkNo, "Matkno"},
        {TkCo, "Matkco"},               {DienGiai, "Diengiai"},                 {SoTienVND, "Strsotienvnd"},
        {TyGia, "strtygia"},            {NgoaiTe, "Strsotienngoaite"},          {LoaiButToanTS, "LoaibuttoanTS"},
        {MaVTTS, "MasoVTTS"},           {DonGia, "StrDongia"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(lineFieldName(c.col), c.field);
        EXPECT_EQ(lineColumnOf(QString::fromLatin1(c.field).toUpper()), int(c.col)) << c.field;
    }
    // Every column has a field of its own, and the stored twins have none.
    QStringList fields;
    for (int i = 0; i < kColumnCount; ++i) {
        EXPECT_EQ(lineColumnOf(QLatin1String(lineFieldName(Col(i)))), i);
        fields << QString::fromLatin1(lineFieldName(Col(i))).toLower();
    }
    fields.removeDuplicates();
    EXPECT_EQ(fields.size(), kColumnCount);
    for (const char* f : {"sotienvnd", "id", "idct", "chitietctid", "linkCTTS", ""})
        EXPECT_EQ(lineColumnOf(QString::fromLatin1(f)), -1) << f;
}

TEST(LineTable, RowsAddedEditedMovedAndDeletedAreTheDraftsOwnAndEachChangeIsHeard)
{
    VoucherDraft d;
    LineTable t(d.lines);
    int heard = 0;
    QObject::connect(&t, &LineTable::changed, [&heard] { ++heard; });

    EXPECT_EQ(t.appendRow(line("1111", "461", 1000000000, "first")), 0);
    EXPECT_EQ(t.appendRow(line("6612", "1111", 300, "second")), 1);
    EXPECT_EQ(t.insertRow(1, line("331", "1111", 5, "between")), 1);
    EXPECT_EQ(t.insertRow(99, line("461", "331", 0, "last")), 3);
    EXPECT_EQ(t.insertRow(-4, line("1111", "331", 0, "top")), 0);
    EXPECT_EQ(heard, 5);
    EXPECT_EQ(shown(t), (QStringList{"1111|331|top", "1111|461|first", "331|1111|between", "6612|1111|second", "461|331|last"}));
    // The draft holds them itself.
    ASSERT_EQ(d.lines.size(), 5);
    EXPECT_EQ(d.lines[2].text(QStringLiteral("diengiai")), QStringLiteral("between"));

    EXPECT_TRUE(t.setValue(2, TkCo, QStringLiteral("112")));
    EXPECT_TRUE(t.setValue(2, QStringLiteral("SOTIENVND"), 7000.0));
    EXPECT_EQ(d.lines[2].text(QStringLiteral("matkco")), QStringLiteral("112"));
    EXPECT_EQ(t.value(2, QStringLiteral("sotienvnd")).toDouble(), 7000.0);
    EXPECT_TRUE(t.moveRow(4, 0));
    EXPECT_TRUE(t.removeRow(1));
    EXPECT_EQ(heard, 9);
    EXPECT_EQ(shown(t), (QStringList{"461|331|last", "1111|461|first", "331|112|between", "6612|1111|second"}));

    // Off the rows nothing changes and nothing is heard.
    for (int r : {-1, 4, 100}) {
        EXPECT_FALSE(t.setValue(r, TkNo, QStringLiteral("x")));
        EXPECT_FALSE(t.removeRow(r));
        EXPECT_FALSE(t.moveRow(r, 0));
        EXPECT_FALSE(t.value(r, TkNo).isValid());
        EXPECT_EQ(t.text(r, TkNo), QString());
    }
    EXPECT_EQ(heard, 9);
    EXPECT_EQ(t.rowCount(), 4);

    // A line written into the draft directly is read through the table too.
    d.lines[3].set(QStringLiteral("matkno"), QStringLiteral("6618"));
    EXPECT_EQ(t.text(3, TkNo), QStringLiteral("6618"));

    t.reset({line("111", "511", 1, "only")});
    EXPECT_EQ(heard, 10);
    EXPECT_EQ(shown(t), QStringList{"111|511|only"});
    EXPECT_EQ(d.lines.size(), 1);
}

TEST(LineTable, CellsShowStoredValuesAsTheGridDoes)
{
    VoucherDraft d;
    LineTable t(d.lines);
    t.appendRow(Row{{QStringLiteral("strsotienvnd"), QStringLiteral("1.250.000")},
                    {QStringLiteral("strtygia"), 23500.0},
                    {QStringLiteral("strsotienngoaite"), 12.5},
                    {QStringLiteral("strsoluong"), QVariant()},
                    {QStringLiteral("matkno"), QStringLiteral("1111")}});
    const Cells c = t.cells(0);
    EXPECT_EQ(c[SoTienVND], QStringLiteral("1.250.000"));
    EXPECT_EQ(c[TyGia], QStringLiteral("23500")); // a whole double without its decimals
    EXPECT_EQ(c[NgoaiTe], QStringLiteral("12.5"));
    EXPECT_EQ(c[SoLuong], QString());            // null
    EXPECT_EQ(c[DonGia], QString());             // absent
    EXPECT_EQ(c[TkNo], QStringLiteral("1111"));
    EXPECT_EQ(t.cells(5), Cells{});
}

TEST(LineTable, TheTotalIsSummedExactlyAndIsEmptyWithoutAmounts)
{
    VoucherDraft d;
    LineTable t(d.lines);
    EXPECT_TRUE(t.vndTotal().isEmpty());
    t.appendRow(line("1111", "461", 0, "x"));
    d.lines[0].set(QStringLiteral("sotienvnd"), QVariant());
    EXPECT_TRUE(t.vndTotal().isEmpty()); // a null amount is nothing, as an SQL sum's null
    // Ten thousand lines of the largest amount a cell takes, and a thousandth:
    // a sum of doubles would lose the last digit.
    const double largest = 999999999999000.0;
    for (int i = 0; i < 10000; ++i)
        t.appendRow(line("6612", "1111", largest, "big"));
    t.appendRow(line("6612", "1111", 1, "a thousandth"));
    const AmountSum total = t.vndTotal();
    EXPECT_EQ(total.thousandthsText(), QStringLiteral("9999999999990000001"));
    EXPECT_EQ(total.thousandthsText(), vndTotal(d).thousandthsText());
    t.setValue(10001, QStringLiteral("sotienvnd"), -1.0);
    EXPECT_EQ(t.vndTotal().thousandthsText(), QStringLiteral("9999999999989999999"));
}
