// Voucher amounts held exactly: what a text reads as, sums that keep every
// thousandth however many lines they take, the total a draft shows.
#include "vouchers/assetpostings.h"
#include "vouchers/quickentry.h"
#include "vouchers/voucherdraft.h"

#include "core/numbers.h"

#include <QtCore/QVariant>
#include <gtest/gtest.h>

using namespace vouchers;

namespace {

// Each text goes through Amount::read before it is added, so one that is no number counts as zero
// and does not stop the sum. The texts are added in the order given, which lets a test compare two
// orders of the same lines.
AmountSum sumOf(std::initializer_list<const char*> texts)
{
    AmountSum s;
    for (const char* t : texts)
        s.add(Amount::read(QString::fromUtf8(t)));
    return s;
}

// The stored value goes in exactly as handed over, so a null, a text or an integer reaches the
// total in its own form. No text twin is set beside it, so a total read from this line has to come
// from sotienvnd.
Row lineWith(const QVariant& stored)
{
    Row l;
    l.set(QStringLiteral("matkno"), QStringLiteral("111"));
    l.set(QStringLiteral("sotienvnd"), stored);
    return l;
}

} // namespace

// Dots and blanks group digits, the comma starts the decimals, and the result counts thousandths:
// "12.345,67" becomes 12345670. A fourth decimal is rounded half to even, so "2,6745", which is
// 2674,5 thousandths, gives 2674, while "-0,1255" gives -126. A text without a number reads as
// zero rather than failing.
TEST(VoucherAmounts, TextsReadAsWholeThousandthsTheWayTheCellsShowThem)
{
    const struct {
        const char* text;
        qint64 thousandths;
    } cases[] = {
        {"1.250.000", 1250000000},
        {"12,5", 12500},
        {"12.345,67", 12345670},        // a foreign amount, two decimals
        {"0,001", 1},
        {"-0,1255", -126},              // half-way to the even neighbour, up
        {"0,0005", 0},                  // half-way to the even neighbour, down
        {"2,6745", 2674},
        {"999.999.999.999", 999999999999000},
        {"-999.999.999.999", -999999999999000},
        {"+ 1 234", 1234000},
        {",5", 500},
        {"", 0},
        {"không", 0},
    };
    for (const auto& c : cases) {
        // An EXPECT that fails does not end the loop, so the trace is what tells which text a
        // failure belongs to.
        SCOPED_TRACE(c.text);
        const Amount a = Amount::read(QString::fromUtf8(c.text));
        EXPECT_EQ(a.thousandths(), c.thousandths);
        // What the stored twin holds is the same number.
        EXPECT_EQ(a.stored(), DocSo(QString::fromUtf8(c.text), 1000));
    }
}

// The largest amount is itself allowed, with either sign, and a single thousandth more is beyond
// it. Reading does not clamp or refuse such a text; the caller has to ask beyondLimit.
TEST(VoucherAmounts, TheLimitHoldsEitherWayAndToTheThousandth)
{
    const struct {
        const char* text;
        bool beyond;
    } cases[] = {
        {"999.999.999.999", false}, {"-999.999.999.999", false}, {"999.999.999.999,001", true},
        {"-999.999.999.999,001", true}, {"1.000.000.000.000", true}, {"0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Amount::read(QString::fromUtf8(c.text)).beyondLimit(), c.beyond);
    }
}

TEST(VoucherAmounts, SumsKeepEveryThousandthAndShowWholeUnitsHalfToEven)
{
    // The inner braces build each initializer_list in place, which keeps its elements alive as
    // long as the table. A list assigned from a temporary one would point at elements already
    // gone.
    const struct {
        std::initializer_list<const char*> lines;
        const char* thousandths;
        // The whole units are rounded from the finished sum, not line by line: "1,5" and "1" make
        // 2500 thousandths, a tie that goes to the even 2. A sum that rounds to zero is shown as
        // an empty text, so -400 gives "" and not "-0".
        const char* shown;
    } cases[] = {
        // 0.1 + 0.2 is 0.3 to the thousandth; as doubles it is not.
        {{"0,1", "0,2"}, "300", ""},
        {{"0,1", "0,2", "-0,3"}, "0", ""},
        {{"1.000.000,1", "2.000.000,2", "0,2"}, "3000000500", "3.000.000"},
        {{"1,5", "1"}, "2500", "2"},
        {{"3,5"}, "3500", "4"},
        {{"-2,5"}, "-2500", "-2"},
        {{"-0,4"}, "-400", ""},
        {{"0,501"}, "501", "1"},
        {{"12.345,67", "0,33"}, "12346000", "12.346"},
        {{"999.999.999.999", "999.999.999.999", "999.999.999.999"}, "2999999999997000", "2.999.999.999.997"},
        {{"999.999.999.999", "-999.999.999.999", "0,001"}, "1", ""},
    };
    for (const auto& c : cases) {
        // The first text of the list names the case, so every list in the table needs at least one
        // entry; begin() of an empty list must not be dereferenced.
        SCOPED_TRACE(*c.lines.begin());
        const AmountSum s = sumOf(c.lines);
        EXPECT_EQ(s.thousandthsText(), QLatin1String(c.thousandths));
        EXPECT_EQ(s.shownWhole(), QString::fromUtf8(c.shown));
    }
    // A voucher's total is the same whatever the order of its lines.
    EXPECT_EQ(sumOf({"0,2", "0,1", "1.000.000.000"}).thousandthsText(), sumOf({"1.000.000.000", "0,1", "0,2"}).thousandthsText());
}

TEST(VoucherAmounts, ManyLinesAtTheLimitSumToTheLastThousandth)
{
    // Ten lines at the limit and one of a thousandth: past 2^53 a double
    // drops the thousandth, the sum keeps it.
    AmountSum s;
    // This runs in thousandths too, since DocSo is asked to scale by 1000, so both counts can be
    // compared digit for digit.
    double asDoubles = 0;
    for (int i = 0; i < 10; ++i) {
        s.add(Amount::read(QStringLiteral("999.999.999.999")));
        asDoubles += DocSo(QStringLiteral("999.999.999.999"), 1000);
    }
    s.add(Amount::read(QStringLiteral("0,001")));
    // One is a thousandth on this scale. The running value is 9999999999990000, above 2^53 =
    // 9007199254740992, where neighbouring doubles lie 2 apart, so adding 1 changes nothing.
    asDoubles += 1;
    EXPECT_EQ(s.thousandthsText(), QStringLiteral("9999999999990001"));
    // This guards the test itself: with fewer or smaller lines the double would still be exact,
    // and the check above would no longer tell the two ways of summing apart.
    EXPECT_NE(QString::number(qint64(asDoubles)), s.thousandthsText());
    EXPECT_EQ(s.shownWhole(), QStringLiteral("9.999.999.999.990"));

    // Ten thousand lines at the limit, either way, far beyond any 64-bit count
    // of thousandths.
    AmountSum up, down;
    // Ten thousand times 999999999999000 is 9999999999990000000, already more than the
    // 9223372036854775807 a signed 64-bit integer can hold. The negative sum is run alongside
    // because an overflow there would go the other way.
    for (int i = 0; i < 10000; ++i) {
        up.add(Amount::read(QStringLiteral("999.999.999.999")));
        down.add(Amount::read(QStringLiteral("-999.999.999.999")));
    }
    EXPECT_EQ(up.thousandthsText(), QStringLiteral("9999999999990000000"));
    EXPECT_EQ(up.shownWhole(), QStringLiteral("9.999.999.999.990.000"));
    EXPECT_EQ(down.shownWhole(), QStringLiteral("-9.999.999.999.990.000"));
    // Doubling the sum to 19999999999980000000 also takes it past the unsigned 64-bit maximum of
    // 18446744073709551615, so an unsigned counter would not pass either.
    for (int i = 0; i < 10000; ++i)
        up.add(Amount::read(QStringLiteral("999.999.999.999")));
    EXPECT_EQ(up.thousandthsText(), QStringLiteral("19999999999980000000"));
}

// A stored twin already counts thousandths, so the text "1250000000" is taken as it stands and
// means 1.250.000. Amount::read would multiply the same text by 1000, so the two readers must not
// be swapped. A null and a text without a number both give zero.
TEST(VoucherAmounts, StoredTwinsReadInEveryFormTheRowsHoldThem)
{
    const struct {
        QVariant stored;
        qint64 thousandths;
    } cases[] = {
        {QVariant(1250000000.0), 1250000000},
        {QVariant(qlonglong(12500)), 12500},
        {QVariant(QStringLiteral("1250000000")), 1250000000},
        {QVariant(-400.0), -400},
        {QVariant(), 0},
        {QVariant(QStringLiteral("x")), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(Amount::fromStored(c.stored).thousandths(), c.thousandths);
    }
}

// Null amounts are skipped rather than counted as zero. Amounts that cancel and lines holding
// nothing but nulls both have the count "0" and an empty shown text, so isEmpty is what tells a
// real total of zero from no total.
TEST(VoucherDraftLines, TheTotalIsSummedFromTheDraftsLinesAsTheSqlSumWould)
{
    const struct {
        const char* name;
        QList<QVariant> stored;
        bool empty;
        const char* thousandths;
        const char* shown;
    } cases[] = {
        {"no lines", {}, true, "0", ""},
        // A sum of nulls is null: the twin box is left empty.
        {"lines without amounts", {QVariant(), QVariant()}, true, "0", ""},
        {"one amount among nulls", {QVariant(), QVariant(4000000.0)}, false, "4000000", "4.000"},
        {"amounts cancelling", {QVariant(1000.0), QVariant(-1000.0)}, false, "0", ""},
        {"tenths", {QVariant(100.0), QVariant(200.0)}, false, "300", ""},
        {"texts and numbers", {QVariant(QStringLiteral("1500000000")), QVariant(qlonglong(500000000))}, false, "2000000000",
         "2.000.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VoucherDraft d;
        // A null still makes a line of its own, so the draft has lines while its total stays
        // empty.
        for (const QVariant& v : c.stored)
            d.lines << lineWith(v);
        const AmountSum t = vndTotal(d);
        EXPECT_EQ(t.isEmpty(), c.empty);
        EXPECT_EQ(t.thousandthsText(), QLatin1String(c.thousandths));
        EXPECT_EQ(t.shownWhole(), QString::fromUtf8(c.shown));
    }
}

// The exact sum and the shown total are checked from the same frame, because the second loses the
// fraction. "1.000*3" with "0,5" is 3000500 thousandths, and the tie at 3000,5 is shown as
// "3.000". An empty box adds nothing.
TEST(VoucherAmounts, AQuickEntryTotalIsSummedFromTheFramesAmounts)
{
    const struct {
        const char* amount;
        const char* extra;
        const char* thousandths;
        const char* shown;
    } cases[] = {
        {"1.000.000", "250.000", "1250000000", "1.250.000"},
        {"1.000.000", "", "1000000000", "1.000.000"},
        {"0,1", "0,2", "300", ""},
        {"1,5", "1", "2500", "2"},
        {"999.999.999.999", "999.999.999.999", "1999999999998000", "1.999.999.999.998"},
        // An expression left in a box is worked out before it is summed.
        {"1.000*3", "0,5", "3000500", "3.000"},
        {"", "", "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        QuickFrame f;
        f.amount.text = QString::fromUtf8(c.amount);
        f.extraAmount = QString::fromUtf8(c.extra);
        EXPECT_EQ(quickEntrySum(f).thousandthsText(), QLatin1String(c.thousandths));
        EXPECT_EQ(quickEntryTotal(f), QString::fromUtf8(c.shown));
    }
}

// Products are rounded to whole units and quotients to hundredths, both half to even: 0,5 by 5 is
// 2,5 and gives 2, 0,5 by 7 is 3,5 and gives 4, and 1 over 8 is 0,125 and gives 0,12. A zero
// divisor yields a zero amount, shown as an empty text, so callers need no check before dividing.
TEST(VoucherAmounts, DerivedAmountsAreWorkedOnTheThousandths)
{
    const auto a = [](const char* t) { return Amount::read(QString::fromUtf8(t)); };
    const struct {
        const char* name;
        Amount result;
        const char* shown;
    } cases[] = {
        {"a price by a quantity", productToWhole(a("12.500"), a("3")), "37.500"},
        {"half a đồng down to even", productToWhole(a("0,5"), a("5")), "2"},
        {"half a đồng up to even", productToWhole(a("0,5"), a("7")), "4"},
        {"a rate by a foreign amount", productToWhole(a("23.500"), a("12.345,67")), "290.123.245"},
        {"a large foreign amount", productToWhole(a("23.500"), a("12.345.678,91")), "290.123.454.385"},
        {"the largest foreign amount at a rate of one", productToWhole(a("1"), a("999.999.999.999")), "999.999.999.999"},
        {"a negative amount", productToWhole(a("23.500"), a("-0,01")), "-235"},
        {"đồng over a rate", quotientToHundredths(a("1.000.000"), a("23.500")), "42,55"},
        {"a whole quotient", quotientToHundredths(a("47.000"), a("23.500")), "2"},
        {"a cent half-way to even", quotientToHundredths(a("1"), a("8")), "0,12"},
        {"a negative quotient", quotientToHundredths(a("-1.000.000"), a("23.500")), "-42,55"},
        {"no rate", quotientToHundredths(a("1.000"), a("0")), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected text decides the places asked for: one with a comma is a quotient to the
        // hundredth, the others are shown as whole units.
        const int places = QString::fromUtf8(c.shown).contains(u',') ? 2 : 0;
        EXPECT_EQ(shownText(c.result, places), QString::fromUtf8(c.shown));
    }
    // Texts as the number style writes them, padded to the places asked.
    EXPECT_EQ(shownText(a("1,5"), 2), QStringLiteral("1,50"));
    // Rounding comes before the decimals are written. 2,999 becomes 3,00, and a fraction that is
    // zero is dropped with its comma instead of being padded.
    EXPECT_EQ(shownText(a("2,999"), 2), QStringLiteral("3"));
    EXPECT_EQ(shownText(a("0,004"), 2), QString());
    EXPECT_EQ(shownText(a("-1.234,5"), 0), QStringLiteral("-1.234"));
    // The exact count and the double must be written alike, as both kinds of text can stand in the
    // same columns. 0,125 and -3,335 lie half-way between two hundredths, where the two ways of
    // rounding are likeliest to part.
    for (const char* t : {"0,125", "1.234.567,891", "-3,335", "999.999.999.999"})
        for (int places : {0, 2})
            EXPECT_EQ(shownText(a(t), places), DinhDangSo(DocSo(QString::fromUtf8(t), 1), places)) << t << " " << places;
}

// A line may hold an amount as a text, a number or both. The number wins when present: sotienvnd
// gives 1250000000 and not the 9999000 its text would read as. The text is used when there is no
// number, and an amount with neither is zero. Column names match in any letter case.
TEST(VoucherLineAmounts, ALineCarriesItsAmountsAsNumbersAndMadeLinesGetBoth)
{
    Row l;
    l.set(QStringLiteral("Strsotienvnd"), QStringLiteral("9.999")); // its number rules
    l.set(QStringLiteral("sotienvnd"), 1250000000.0);
    l.set(QStringLiteral("StrSoluong"), QStringLiteral("2,5")); // no number: read from the text once
    // A number is taken as thousandths whatever its type, so this integer 700 is a price of 0,7.
    l.set(QStringLiteral("dongia"), QVariant(qlonglong(700)));
    LineAmounts a = LineAmounts::of(l);
    EXPECT_EQ(a[LineAmount::Vnd].thousandths(), 1250000000);
    EXPECT_EQ(a[LineAmount::Quantity].thousandths(), 2500);
    EXPECT_EQ(a[LineAmount::Price].thousandths(), 700);
    EXPECT_TRUE(a[LineAmount::Rate].isZero());
    EXPECT_TRUE(a[LineAmount::Foreign].isZero());
    // Storing writes the number twins, including a 0.0 for the rate the line never had, and leaves
    // the texts alone. A text and a number that disagreed before still disagree afterwards.
    a.storeInto(l);
    EXPECT_EQ(l.value(QStringLiteral("soluong")), QVariant(2500.0));
    EXPECT_EQ(l.value(QStringLiteral("tygia")), QVariant(0.0));
    EXPECT_EQ(l.text(QStringLiteral("strsotienvnd")), QStringLiteral("9.999")); // texts stay

    // A line the program makes: its text as DinhDangSo writes the whole
    // amount, its number the same whole amount.
    const struct {
        qint64 thousandths;
        const char* shown;
        double stored;
    } made[] = {
        {1234567, "1.235", 1235000}, {2500, "2", 2000}, {3500, "4", 4000}, {-2500, "-2", -2000},
        {499, "", 0},                {1000000000000000, "1.000.000.000.000", 1e15},
    };
    for (const auto& c : made) {
        SCOPED_TRACE(c.thousandths);
        Row m;
        // The amount is rounded before it is stored, so text and number describe the same value:
        // 1234567 becomes "1.235" and 1235000. The last case is past the largest amount yet is
        // written in full, so the limit has to be checked elsewhere.
        setLineAmount(m, LineAmount::Vnd, roundedToWhole(Amount::fromThousandths(c.thousandths)), 0);
        EXPECT_EQ(m.text(QStringLiteral("strsotienvnd")), QString::fromUtf8(c.shown));
        EXPECT_EQ(m.text(QStringLiteral("strsotienvnd")), DinhDangSo(double(c.thousandths) / 1000.0, 0));
        EXPECT_EQ(m.number(QStringLiteral("sotienvnd")), c.stored);
    }
}

// An increase and a decrease of the same thing share one kind, so the direction cannot be told
// from the kind afterwards. An empty text is None and an unknown one is Other, which keeps a line
// without a posting apart from one with an unlisted posting.
TEST(VoucherLineAmounts, EachAssetPostingTextIsClassifiedOnceAsTheListNamesIt)
{
    using K = AssetPostingKind;
    const struct {
        const char* stored;
        K kind;
    } cases[] = {
        {"Ghi tăng TS", K::Increase},          {"Ghi giảm GT còn lại", K::WriteOff},
        {"ĐC tăng số lượng", K::QuantityChange}, {"ĐC giảm số lượng", K::QuantityChange},
        {"ĐC tăng nguyên giá", K::CostChange},   {"ĐC giảm nguyên giá", K::CostChange},
        {"Ghi tăng hao mòn", K::WearChange},     {"Ghi giảm hao mòn", K::WearChange},
        {"ghi TĂNG ts", K::Increase}, // any letter case, as stored by older copies
        // A text the list does not offer but that begins as the increase does
        // brings an asset in on the save, so its voucher's delete takes it out.
        {"Ghi tăng TS (mua mới)", K::Increase},
        {"", K::None},                         {"Thanh lý", K::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(assetPostingKindOf(QString::fromUtf8(c.stored)), c.kind);
    }

    // The window's marks of a line's asset and its amounts, read once.
    Row l{{QStringLiteral("LoaibuttoanTS"), QStringLiteral("Ghi tăng TS")},
          {QStringLiteral("IDloaitien"), kAssetKindPickedMark},
          {QStringLiteral("IDTSCD"), 0},
          {QStringLiteral("strsotienvnd"), QStringLiteral("5.000")}};
    // An asset id of 0 means no asset and comes back as an empty optional. With no number on the
    // line, the amount is read from its text, "5.000" giving 5000000.
    AssetLine a = AssetLine::of(l);
    EXPECT_EQ(a.kind, K::Increase);
    EXPECT_EQ(a.mark, AssetMark::KindPicked);
    EXPECT_FALSE(a.asset.has_value());
    EXPECT_EQ(a.amounts[LineAmount::Vnd].thousandths(), 5000000);
    l.set(QStringLiteral("IDloaitien"), kAssetRepointedMark);
    l.set(QStringLiteral("IDTSCD"), 42);
    // An AssetLine is a picture of the row at the time of the call, so it has to be taken again
    // after the row changes.
    a = AssetLine::of(l);
    EXPECT_EQ(a.mark, AssetMark::Repointed);
    EXPECT_EQ(a.asset, std::optional<qint64>(42));
    // Clearing the mark does not touch the asset id, which is still 42; the two are read from
    // separate columns.
    l.set(QStringLiteral("IDloaitien"), 0);
    EXPECT_EQ(AssetLine::of(l).mark, AssetMark::None);
}
