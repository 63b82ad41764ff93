// The unit information window's draft without a window: the boxes that
// share a stored column read from it and made again, within the column.
#include "startup/unitinfodraft.h"

#include <gtest/gtest.h>

using namespace unitinfo;

TEST(UnitInfoDraftAddress, ReadFromTheStoredText)
{
    // The split is made at the last ";" and both halves are trimmed, so "Phòng 3; tầng 2;  1034567
    // " gives "Phòng 3; tầng 2" and "1034567". Text with no ";" is all address, and a lone ";"
    // gives two empty boxes.
    const struct {
        const char* stored;
        const char* address;
        const char* code;
    } cases[] = {
        {"Số 5 Nguyễn Thái Học;1034567", "Số 5 Nguyễn Thái Học", "1034567"},
        // The code follows the last ";": an older address kept its own.
        {"Phòng 3; tầng 2;  1034567 ", "Phòng 3; tầng 2", "1034567"},
        {"  Số 5 Nguyễn Thái Học  ", "Số 5 Nguyễn Thái Học", ""},
        {";1034567", "", "1034567"},
        {";", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const AddressAndCode a = addressOf(QString::fromUtf8(c.stored));
        EXPECT_EQ(a.address, QString::fromUtf8(c.address));
        EXPECT_EQ(a.code, QString::fromUtf8(c.code));
    }
}

TEST(UnitInfoDraftAddress, StoredWithinTheColumnTheCodeKept)
{
    // Both texts are longer than the column, so something has to be cut. The code is served first:
    // seven digits and the ";" leave 245 letters of address, 253 characters in all. The code of
    // 300 digits fills the same 253 alone, as ";" and 252 digits.
    const QString longAddress(300, u'a');
    const QString longCode(300, u'9');
    const struct {
        const char* name;
        QString address;
        QString code;
        QString stored;
    } cases[] = {
        {"both", QStringLiteral(" Số 5 Nguyễn Thái Học "), QStringLiteral(" 1034567 "),
         QStringLiteral("Số 5 Nguyễn Thái Học;1034567")},
        {"a typed \";\" left out", QStringLiteral("Phòng 3; tầng 2"), QStringLiteral("1"), QStringLiteral("Phòng 3 tầng 2;1")},
        {"runs of blanks squeezed", QStringLiteral("Số 5   Hàng Bài"), QString(), QStringLiteral("Số 5 Hàng Bài;")},
        {"the address gives way", longAddress, QStringLiteral("1034567"), QString(245, u'a') + QStringLiteral(";1034567")},
        {"a code too long is cut, no address left", longAddress, longCode, QStringLiteral(";") + QString(252, u'9')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString stored = storedAddress(c.address, c.code);
        EXPECT_EQ(stored, c.stored);
        EXPECT_LE(stored.size(), kAddressLength);
        // What is stored reads back as the boxes it came from, cleaned.
        const AddressAndCode back = addressOf(stored);
        // This holds only if the stored text has its ";" even when the code is empty, as in "Số 5
        // Hàng Bài;", and no blanks at either end or beside that ";", which addressOf would trim
        // away.
        EXPECT_EQ(back.address + u';' + back.code, stored);
    }
}

TEST(UnitInfoDraftRates, ReadMadeAndChecked)
{
    Rates r;
    // True means that a "-" was found, not that there are rates: " - " below succeeds too, with
    // both boxes empty.
    ASSERT_TRUE(ratesOf(QStringLiteral(" 2 -1,5 "), &r));
    EXPECT_EQ(r.fund, QStringLiteral("2"));
    EXPECT_EQ(r.dues, QStringLiteral("1,5"));
    EXPECT_EQ(storedRates(r), QStringLiteral("2 - 1,5"));
    ASSERT_TRUE(ratesOf(QStringLiteral(" - "), &r));
    EXPECT_EQ(r.fund, QString());
    EXPECT_EQ(r.dues, QString());
    // No "-": the boxes are left as they are.
    r = {QStringLiteral("7"), QStringLiteral("8")};
    EXPECT_FALSE(ratesOf(QStringLiteral("Chủ tịch"), &r));
    // The 7 was put in beforehand so that a failed read which cleared or overwrote the box would
    // show here.
    EXPECT_EQ(r.fund, QStringLiteral("7"));
    // With no dues the text is "2 - ", four characters: the blank after the "-" stays.
    EXPECT_EQ(storedRates(Rates{QStringLiteral("2"), QString()}).size(), 4);
    const struct {
        const char* typed;
        // Only numbers out of range are refused; an empty box and plain text such as "abc" pass.
        // The upper border lies between "100,5", accepted, and "101", refused.
        bool valid;
    } rates[] = {{"0", true}, {"100", true}, {"2,5", true}, {"30%", true}, {"abc", true}, {"", true},
                 {"100,5", true}, {"101", false}, {"-1", false}, {"1000", false}};
    for (const auto& c : rates) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(rateValid(QString::fromUtf8(c.typed)), c.valid);
    }
}

TEST(UnitInfoDraftOptions, EachOptionReadsBackAsMade)
{
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        EXPECT_EQ(automaticDate(storedDateOption(on)), on);
        EXPECT_EQ(onlyFromTwoLines(storedPrintOption(on)), on);
    }
    // The loop above would still pass if writer and reader changed together, so the stored words
    // are fixed here as well.
    EXPECT_EQ(storedDateOption(true), QStringLiteral("ConhapngayCT=1"));
    EXPECT_EQ(storedDateOption(false), QStringLiteral("ConhapngayCT=0"));
    // The print option is stored the other way round from the date option: "1" stands for false,
    // and the "0" and "2" read below give true.
    EXPECT_EQ(storedPrintOption(false), QStringLiteral("1"));
    // Anything but the stored "no" (an empty row, a word of an older
    // edition) fills the date in, and prints from two lines only.
    for (const char* stored : {"", "ConhapngayCT=1", "Cấp 3"})
        EXPECT_TRUE(automaticDate(QString::fromUtf8(stored))) << stored;
    for (const char* stored : {"", "0", "2"})
        EXPECT_TRUE(onlyFromTwoLines(QString::fromUtf8(stored))) << stored;
}

TEST(UnitInfoDraftNames, TrimmedAnEmptiedNameKeepingItsBlank)
{
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"  Công đoàn phường Điện Biên ", "Công đoàn phường Điện Biên"}, {"", " "}, {"   ", " "}, {"A", "A"}};
    // A name of blanks only becomes one blank, never an empty text, while a real name loses its
    // outer blanks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(storedName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored));
    }
}
