/*
 * Checks the conversions between numbers and Vietnamese display text: formatting, reading,
 * grouping while typing, validity and spelling out amounts in words, plus the cutting of long text
 * into lines. Most tests are tables of inputs and exact outputs. CatDongChu and ChenDauChamKhiGo
 * change their arguments in place, so their loops work on copies of the table entries.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

TEST(RoutineNumbers, DinhDangSoWritesDisplayTexts)
{
    struct C {
        double value;
        int code;
        const char* out;
    };
    // The code gives the number of decimals, and 100 added to it drops trailing zeros: 1234.5 is
    // 1.234,50 with 2 and 1.234,5 with 102. A whole result shows no decimals in either form. Ties
    // go to the even digit, so 2.5 gives 2 and 3.5 gives 4. 2.675 gives 2,68 although its double
    // lies slightly below the tie, so rounding the exact binary value would break this row.
    // Whatever rounds to zero becomes an empty text.
    const C cases[] = {
        {0, 0, ""},
        {0, 2, ""},
        {1234567, 0, "1.234.567"},
        {1234.5, 2, "1.234,50"},
        {1234.5, 102, "1.234,5"},
        {1234, 2, "1.234"},
        {0.05, 2, "0,05"},
        {-1234567.891, 2, "-1.234.567,89"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {0.125, 2, "0,12"},
        {0.375, 2, "0,38"},
        {2.675, 2, "2,68"},
        {1234.565, 2, "1.234,56"},
        {999.995, 2, "1.000"},
        {0.5, 0, ""},
        {-0.5, 0, ""},
        {-0.004, 2, ""},
        {0.001, 102, ""},
        {10.0 / 3, 104, "3,3333"},
        {1e15, 0, "1.000.000.000.000.000"},
        {123, 0, "123"},
        {-1000, 0, "-1.000"},
    };
    for (const C& c : cases)
        EXPECT_EQ(DinhDangSo(c.value, c.code), QString::fromUtf8(c.out)) << c.value << " / " << c.code;
}

TEST(RoutineNumbers, DocSoReadsTextsTimesTheFactor)
{
    struct C {
        const char* in;
        int factor;
        double out;
    };
    // The number is rounded to three decimals, ties to even, before the factor applies: 12,0005
    // becomes 12 and then 12000, while 12,0015 becomes 12,002 and then 12002. Reading stops at the
    // first foreign character, so 12a34 is 12, and a text without a number is 0.
    const C cases[] = {
        {"1.234,5", 1000, 1234500},
        {"-12,3456", 1, -12.346},
        {"+ 1 234 567", 1000, 1234567000},
        {",5", 1000, 500},
        {"12,", 1000, 12000},
        {"", 1000, 0},
        {"abc", 1000, 0},
        {"0,001", 1000, 1},
        {"1,1", 1000, 1100},
        {"12,0005", 1000, 12000},
        {"12,0015", 1000, 12002},
        {"1.234.567,89", 1, 1234567.89},
        {"-1.500", 1, -1500},
        {"+-5", 1, -5},
        {"12a34", 1, 12},
        {"7,5", 3, 22.5},
    };
    for (const C& c : cases)
        EXPECT_EQ(DocSo(QString::fromUtf8(c.in), c.factor), c.out) << c.in;
}

TEST(RoutineNumbers, ChenDauChamGroupsThousands)
{
    struct C {
        const char* in;
        const char* out;
    };
    // Unlike DocSo, this drops foreign characters and joins the digits around them, so 12a34
    // becomes 1.234. A plus sign is dropped, a minus is kept, and digits after the comma stay
    // ungrouped.
    const C cases[] = {
        {"1234567", "1.234.567"},
        {"-1234,56", "-1.234,56"},
        {"+123456", "123.456"},
        {"1.234.567", "1.234.567"},
        {"123", "123"},
        {"12a34", "1.234"},
        {"1234,5678", "1.234,5678"},
        {"", ""},
        {"1234.", "1.234"},
        {"x123", "123"},
    };
    for (const C& c : cases) {
        const QString once = ChenDauCham(QString::fromUtf8(c.in));
        EXPECT_EQ(once, QString::fromUtf8(c.out)) << c.in;
        // Grouping a text that is already grouped must not change it.
        EXPECT_EQ(ChenDauCham(once), once) << c.in;
    }
}

TEST(RoutineNumbers, DocSoThanhChuSpellsAmounts)
{
    struct C {
        const char* in;
        const char* out;
    };
    // The word "lẻ" joins a remainder below one hundred when the thousands group is zero, as in
    // 1.000.005; with a hundreds digit, as in 1.000.100, it is left out. Decimals are not spoken.
    // Zero, texts without a number and the 19-digit amount give an empty text.
    const C cases[] = {
        {"0", ""},
        {"5", "Năm"},
        {"10", "Mười"},
        {"11", "Mười một"},
        {"15", "Mười lăm"},
        {"21", "Hai mươi mốt"},
        {"24", "Hai mươi bốn"},
        {"55", "Năm mươi lăm"},
        {"105", "Một trăm linh năm"},
        {"110", "Một trăm mười"},
        {"1.005", "Một nghìn không trăm linh năm"},
        {"2.050", "Hai nghìn không trăm năm mươi"},
        {"35.000", "Ba mươi lăm nghìn"},
        {"100.001", "Một trăm nghìn không trăm linh một"},
        {"1.000.005", "Một triệu, lẻ năm"},
        {"1.000.100", "Một triệu, một trăm"},
        {"1.500.000", "Một triệu, năm trăm nghìn"},
        {"1.234.567,89", "Một triệu, hai trăm ba mươi bốn nghìn năm trăm sáu mươi bảy"},
        {"2.000.000.000", "Hai tỷ"},
        {"-1.500", "(Âm) Một nghìn năm trăm"},
        {" 1.000.000.005 ", "Một tỷ, lẻ năm"},
        // From a thousand billion on, "tỷ" is said even when the billions
        // group is zero.
        {"1.000.000.000.000", "Một nghìn tỷ"},
        {"1.500.000.000.000", "Một nghìn năm trăm tỷ"},
        {"1.005.000.000.000", "Một nghìn không trăm linh năm tỷ"},
        {"2.000.000.000.005", "Hai nghìn tỷ, lẻ năm"},
        {"1.000.000.000.000.000", "Một triệu tỷ"},
        {"1.200.000.000.000.000", "Một triệu hai trăm nghìn tỷ"},
        {"1234567890123456789", ""},
        {"abc", ""},
        {"", ""},
        {"-0", ""},
    };
    for (const C& c : cases)
        EXPECT_EQ(DocSoThanhChu(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(RoutineNumbers, CatDongChuCutsLinesAtASpace)
{
    struct C {
        QString text;
        int length;
        QString line;
        QString rest;
    };
    const QString ten = QStringLiteral("0123456789");
    const QString longWord = QString(150, u'x');
    const QString farSpace = QStringLiteral("ab ") + QString(40, u'y');
    // The line ends after the last space that fits, and that space stays on the line: with length
    // 5, "một hai ba" gives "một " and leaves "hai ba".
    const C cases[] = {
        {ten, 10, ten, ""},
        {ten, 15, ten, ""},
        {QStringLiteral("một hai ba"), 5, QStringLiteral("một "), QStringLiteral("hai ba")},
        {longWord, 100, QString(100, u'x'), QString(50, u'x')},
        // The only space lies more than 20 characters before the end of the line.
        {farSpace, 30, farSpace.left(30), farSpace.mid(30)},
        // A short line without a space is cut at its length.
        {QStringLiteral("abcdefgh"), 5, QStringLiteral("abcde"), QStringLiteral("fgh")},
        {QString(), 10, QString(), QString()},
    };
    for (const C& c : cases) {
        QString text = c.text;
        EXPECT_EQ(CatDongChu(text, c.length), c.line) << qPrintable(c.text);
        EXPECT_EQ(text, c.rest) << qPrintable(c.text);
    }
}

TEST(RoutineNumbers, CatDongChuTakesLinesOneAfterTheOther)
{
    QString text = QStringLiteral("Thanh toán tiền mua văn phòng phẩm cho công đoàn cơ sở quý II năm 2015");
    const QString original = text;
    QStringList lines;
    for (int length : {20, 25, 100})
        lines << CatDongChu(text, length);
    EXPECT_EQ(lines[0], QStringLiteral("Thanh toán tiền mua "));
    // Nothing is trimmed or lost at a cut, so joining the lines gives the original back.
    EXPECT_EQ(lines.join(QString()), original);
    EXPECT_TRUE(text.isEmpty());
}

TEST(RoutineNumbers, ChenDauChamKhiGoRegroupsTheNumberAtTheCaret)
{
    struct C {
        const char* text;
        int caret;
        const char* out;
        int outCaret;
    };
    // Only the number at the caret is regrouped: in 1234+5678 the first operand stays as it is.
    // The caret keeps its place among the digits, so after the 2 of 1234 it moves from 2 to 3 in
    // 1.234. In 1.2345 one dot goes and another comes before the caret, which stays at 6. A number
    // with a leading zero is left alone.
    const C cases[] = {
        {"1234", 4, "1.234", 5},
        {"1.2345", 6, "12.345", 6},
        {"1234+5678", 9, "1234+5.678", 10},
        {"abc 12345", 9, "abc 12.345", 10},
        {"12345 abc", 5, "12.345 abc", 6},
        {"01234", 5, "01234", 5},
        {"1234", 2, "1.234", 3},
    };
    for (const C& c : cases) {
        QString text = QString::fromUtf8(c.text);
        int caret = c.caret;
        ChenDauChamKhiGo(text, caret);
        EXPECT_EQ(text, QString::fromUtf8(c.out)) << c.text;
        EXPECT_EQ(caret, c.outCaret) << c.text;
    }
}

TEST(RoutineNumbers, LaSoHopLeTellsNumbersFromOtherTexts)
{
    const struct {
        const char* text;
        bool number;
    } cases[] = {
        {"1.000.000", true}, {"1000000", true}, {"-1.234,5", true}, {"+ 12", true}, {",5", true},
        {"0", true},         {"999.999.999.999", true},
        {"", false},         {" ", false},       {"abc", false},    {"1.2.x", false}, {"12a", false},
        {"1,2,3", false},    {"-", false},       {".", false},      {"1+2", false},   {"1,", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(RoutineNumbers, DangSoNhomGroupsTheNumberOfAText)
{
    // Trailing decimal zeros are dropped and zero becomes an empty text, as with DinhDangSo.
    const char* const cases[][2] = {
        {"1000000", "1.000.000"}, {"1.000.000", "1.000.000"}, {"1234,50", "1.234,5"},
        {"-2500", "-2.500"},      {"0", ""},                  {"999999999999", "999.999.999.999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(groupedNumber(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];
}
