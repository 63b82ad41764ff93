/*
 * Checks the text routines for Vietnamese names: the sort code and mark stripping of MaSapXep, the
 * abbreviation expansion of ThayChuTat, and the clean-up of typed text by LamSachChuoi. The sort
 * code is tested first by its exact text and then by the order it gives when compared as plain
 * strings. The expansion tests take their word lists from record sets loaded in the fixture, and
 * pass text and caret as variables that the call changes in place.
 */
#include "core/sortcode.h"

#include "platform/db/recordset.h"
#include "core/globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include "support/seed.h"

namespace {
struct Case {
    const char* in;
    int mode;
    const char* out;
};
} // namespace

TEST(RoutineSortCode, MaSapXepCodesAndStrips)
{
    // In mode 0 the vowels and d are followed by two digits, first the letter's form and then its
    // tone, while other characters pass unchanged. ễ gives e14: form 1 for ê, tone 4. Plain
    // letters get 00, so dd becomes d00d00. Mode -1 leaves the base letter alone. Text of blanks
    // gives an empty result, but a leading blank before a word is kept.
    const Case cases[] = {
        {"Bà", 0, "Ba01"},
        {"Nguyễn", 0, "Ngu00y00e14n"},
        {"Nguyễn", -1, "Nguyen"},
        {"Đức", 0, "D10u32c"},
        {"Đức", -1, "Duc"},
        {"   ", 0, ""},
        {"", -1, ""},
        {" An", 0, " A00n"},
        {"ẻ", 0, "e04"},
        {"ẽ", 0, "e04"},
        {"ỡ", 0, "o44"},
        {"ợ", 0, "o35"},
        {"Âu", 0, "A10u00"},
        {"Ăn", 0, "A20n"},
        {"dd", 0, "d00d00"},
        {"Số 12, (B/C)!", 0, "So12 12, (B/C)!"},
        {"Số 12, (B/C)!", -1, "So 12, (B/C)!"},
        // Capitals with tones, which Unicode text holds, code as their small letters do.
        {"ĐỒNG VIỆT NAM", -1, "DONG VIET NAM"},
        {"ẤN", 0, "A12N"},
        {"Ỡ", 0, "O44"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaSapXep(QString::fromUtf8(c.in), c.mode), QString::fromUtf8(c.out)) << c.in;

    // Stripping: every letter of the table gives its base letter.
    const QString letters = QStringLiteral("aàáảãạâầấẩẫậăằắẳẵặ" "dđ" "eèéẻẽẹêềếểễệ" "iìíỉĩị"
                                           "oòóỏõọôồốổỗộơờớởỡợ" "uùúủũụưừứửữự" "yỳýỷỹỵ");
    // The counts must follow the groups in letters: 18 for a, 2 for d, 12 for e, 6 for i, 18 for
    // o, 12 for u and 6 for y, 74 in all.
    const QString bases = QString(18, u'a') + QStringLiteral("dd") + QString(12, u'e') + QString(6, u'i')
        + QString(18, u'o') + QString(12, u'u') + QString(6, u'y');
    EXPECT_EQ(MaSapXep(letters, -1), bases);
    EXPECT_EQ(MaSapXep(letters.toUpper(), -1), bases.toUpper());
}

TEST(RoutineSortCode, CodesSortLetterByLetterWithFormAndTone)
{
    const QStringList expected = {
        QStringLiteral("An"),  QStringLiteral("Âu"),  QStringLiteral("Ăn"),  QStringLiteral("ban"),
        QStringLiteral("bà"),  QStringLiteral("bàn"), QStringLiteral("bán"), QStringLiteral("bạn"),
        QStringLiteral("dân"), QStringLiteral("đá"),  QStringLiteral("ơ"),   QStringLiteral("ợ"),
        QStringLiteral("ỡ"),
    };
    QStringList names = expected;
    // Starting from the reverse order makes the stable sort reveal equal codes: two names with the
    // same code would stay reversed and fail the comparison.
    std::reverse(names.begin(), names.end());
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return MaSapXep(a, 0) < MaSapXep(b, 0); });
    EXPECT_EQ(names, expected);
}

namespace {
// free is the list of abbreviations, units a list of departments that also have a code. The blanks
// around "Công ty" must not reach the expanded text, and the entry whose full text is blank must
// not expand at all.
struct RoutineAbbreviations : ::testing::Test {
    db::Session s;
    db::Recordset free;
    db::Recordset units;
    void SetUp() override
    {
        resetSharedState();
        ASSERT_TRUE(testsupport::seedScript(s, QStringLiteral(
            "CREATE TABLE chutat (chutat TEXT COLLATE NOCASE, matt TEXT, chudu TEXT);"
            "CREATE TABLE phongban (id INTEGER PRIMARY KEY, chutat TEXT COLLATE NOCASE,"
            " Maphongban TEXT COLLATE NOCASE, tenphongban TEXT);")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO chutat VALUES (?,?,?),(?,?,?),(?,?,?),(?,?,?),(?,?,?)"),
                           {"ct", "", "  Công ty  ", "ab", "", "Anh Bình", "đh", "", "Đại học", "rỗng", "", "  ",
                            "a4", "", "Giấy in A4"}));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO phongban(chutat, Maphongban, tenphongban) VALUES (?,?,?)"),
                           {"kt", "P01", "Phòng Kế toán"}));
        free = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM chutat"));
        units = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM phongban"));
        ASSERT_TRUE(free.ok());
        ASSERT_TRUE(units.ok());
    }
};
} // namespace

TEST_F(RoutineAbbreviations, ThayChuTatExpandsTheWordBeforeTheCaret)
{
    struct T {
        const char* text;
        int caret;
        int key;
        const char* out;
        int outCaret;
        bool changed;
    };
    // With Space or Comma the caret stands after the typed separator and the word ends before it;
    // with Enter or Forced the word ends at the caret. For "ct " the caret goes from 3 to 8: seven
    // letters of "Công ty" plus the blank. A full stop does not part words, so "x.ct" is looked up
    // whole. "in A4" still expands, as the full name does not yet stand there.
    const T cases[] = {
        {"ct ", 3, keys::Space, "Công ty ", 8, true},
        {"CT ", 3, keys::Space, "Công ty ", 8, true},
        {"ct ", 3, 65, "ct ", 3, false},
        {"ct ", 0, keys::Space, "ct ", 0, false},
        {"xyz ", 4, keys::Space, "xyz ", 4, false},
        {",ab ", 4, keys::Space, ",Anh Bình ", 10, true},
        {"  ct ", 5, keys::Space, "  Công ty ", 10, true},
        {"ct,", 3, keys::Comma, "Công ty,", 8, true},
        {"ct", 2, keys::Enter, "Công ty", 7, true},
        {"ct", 2, keys::Forced, "Công ty", 7, true},
        {"ct xyz", 3, keys::Space, "Công ty xyz", 8, true},
        {"Trường ĐH ", 10, keys::Space, "Trường Đại học ", 15, true},
        {"x.ct ", 5, keys::Space, "x.ct ", 5, false},
        {"rỗng ", 5, keys::Space, "rỗng ", 5, false},
        {" ", 1, keys::Space, " ", 1, false},
        // A name already written out whose last word is its abbreviation.
        {"Giấy in A4 ", 11, keys::Space, "Giấy in A4 ", 11, false},
        {"Giấy in A4", 10, keys::Forced, "Giấy in A4", 10, false},
        {"mua giấy in a4,", 15, keys::Comma, "mua giấy in a4,", 15, false},
        {"mua a4 ", 7, keys::Space, "mua Giấy in A4 ", 15, true},
        {"in A4 ", 6, keys::Space, "in Giấy in A4 ", 14, true},
    };
    for (const T& c : cases) {
        // Set to the opposite of the expected result, so that a routine storing its result in the
        // flag would be caught below.
        G().gDaThayDoi = !c.changed;
        QString text = QString::fromUtf8(c.text);
        int caret = c.caret;
        EXPECT_EQ(ThayChuTat(text, caret, c.key, free, QStringLiteral("chudu")), c.changed) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.out)) << c.text;
        EXPECT_EQ(caret, c.outCaret) << c.text;
        EXPECT_EQ(G().gDaThayDoi, !c.changed) << c.text; // the windows' flag is theirs to set
    }
}

TEST_F(RoutineAbbreviations, ThayChuTatFallsBackToTheAlternativeKey)
{
    QString text = QStringLiteral("p01 ");
    int caret = 4;
    EXPECT_TRUE(ThayChuTat(text, caret, keys::Space, units, QStringLiteral("tenphongban"), QStringLiteral("Maphongban")));
    EXPECT_EQ(text, QStringLiteral("Phòng Kế toán "));

    // Both are set again because the first call changed them. Without the alternative column, p01
    // matches no chutat and the text stays.
    text = QStringLiteral("p01 ");
    caret = 4;
    EXPECT_FALSE(ThayChuTat(text, caret, keys::Space, units, QStringLiteral("tenphongban")));
    EXPECT_EQ(text, QStringLiteral("p01 "));
}

TEST(RoutineSortCode, LamSachChuoiCleansTypedText)
{
    struct C {
        QString in;
        QString out;
    };
    // Both kinds of quote are dropped, and a CR LF pair becomes one blank while a lone LF stays.
    // Runs of blanks shrink as if threes were replaced by one and then twos by one: 5 gives 3 and
    // then 2, while 6 gives 2 and then 1.
    const C cases[] = {
        {QStringLiteral("Mua \"Hà Nội\""), QStringLiteral("Mua Hà Nội")},
        {QStringLiteral("O'Neil"), QStringLiteral("ONeil")},
        {QStringLiteral("dòng 1\r\ndòng 2"), QStringLiteral("dòng 1 dòng 2")},
        {QStringLiteral("a     b"), QStringLiteral("a  b")},
        {QStringLiteral("a    b"), QStringLiteral("a b")},
        {QStringLiteral("a      b"), QStringLiteral("a b")},
        {QStringLiteral("  a b  "), QStringLiteral("a b")},
        {QStringLiteral("a\nb"), QStringLiteral("a\nb")},
    };
    for (const C& c : cases)
        EXPECT_EQ(LamSachChuoi(c.in), c.out) << qPrintable(c.in);
}
