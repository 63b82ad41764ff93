// Budget report printing without the window: the layout of each kind (and of
// the years before 2013), the approval notice's time phrase and sentence, the
// margin box, and the splitter of long texts into formula entries.
#include "budget/budgetprint.h"
#include "books/bookcatalog.h"

#include <gtest/gtest.h>

using namespace budgetprint;

namespace {

// Chains title to kind code to layout to file name, and turns a null layout into "(none)", so that
// a kind without a layout fails as a readable mismatch instead of a null dereference.
QString file(const QString& title, const QString& year)
{
    const ReportLayout* m = reportLayout(budget::kindCodeOf(title));
    return m ? layoutFileFor(*m, year) : QStringLiteral("(none)");
}

} // namespace

// The kind code cut from the title picks one layout record, and a null pointer means the kind has
// none. Window title and figure column are read straight from that record, while the file name
// goes through layoutFileFor because it also depends on the report year.
TEST(BudgetPrintLayouts, EachKindItsLayoutTitleAndFigureColumn)
{
    // Two titles that differ in the fourth character are different kinds: "B08-" and "B08b" lead
    // to different files, although "B07-" and "B07b" happen to share one. That is also why "B07
    // Báo cáo", with a blank in fourth place, is expected to have no layout in the loop at the
    // end.
    const struct {
        const char* title;
        const char* file;
        const char* window;
        // Empty for B20, the one row here whose layout names no figure column.
        const char* column;
    } cases[] = {
        {"B20-Báo cáo tình hình tăng, giảm TSCĐ", "brbctscd", "Bao cao tang giam tai san co dinh", ""},
        {"B14-Báo cáo dự toán", "brbcdutoan", "Bao cao du toan thu - chi tai chinh cong doan", "strsodutoan"},
        {"B26-Báo cáo t.hợp dự toán", "brbcdutoan", "Bao cao du toan thu - chi tai chinh cong doan", "strsodutoan"},
        {"B05-Báo cáo kết quả", "brbckhoanchi", "Bao cao ket qua thuc hien che do tu chu", "strsoquyettoan"},
        {"B06-Quyết định", "brbckhoanchi2", "Quyet dinh thuc hien che do tu chu", "strsoquyettoancqtn"},
        {"B07-Báo cáo quyết toán", "brbcquyettoan", "Bao cao quyet toan thu - chi TCCD", "strsoquyettoan"},
        {"B07b-Báo cáo quyết toán", "brbcquyettoan", "Bao cao quyet toan thu - chi TCCD", "strsoquyettoan"},
        {"B25-Báo cáo t.hợp", "brbcquyettoan", "Bao cao Tong hop QT thu - chi CDCS co thanh vien", "strsoquyettoan"},
        {"B08b-Báo cáo", "brbcquyettoansnct", "Bao cao quyet toan thu - chi TCCD don vi su nghiep", "strsoquyettoan"},
        {"B15b-Báo cáo", "brbcdutoansnct", "Bao cao du toan thu - chi TCCD don vi su nghiep", "strsodutoan"},
        {"B15c-Báo cáo", "brbctonghopdutoanb15c", "Bao cao tong hop du toan thu - chi TCCD cua Kevarra", "strsodutoan"},
        {"B15-Báo cáo", "brbctonghopdutoan2a", "Bao cao tong hop du toan thu - chi TCCD", "strsodutoan"},
        {"B28-Báo cáo", "brbcdutoanb28", "Bao cao tong hop du toan thu - chi CDCS co thanh vien", "strsodutoan"},
        {"B27-Báo cáo", "brbcquyettoanb27", "Bao cao tong hop quyet toan thu - chi CDCS co thanh vien",
         "strsoquyettoan"},
        {"B08-Báo cáo", "brbctonghopquyettoan2b", "Bao cao tong hop quyet toan thu - chi TCCD", "strsoquyettoan"},
        {"B08c-Báo cáo", "brbctonghopquyettoanb08c", "Bao cao tong hop quyet toan thu - chi TCCD cua Kevarra",
         "strsoquyettoan"},
        {"B17-Báo cáo", "brbcdutoansnct2", "Bao cao du toan thu, chi don vi su nghiep", "strsoquyettoan"},
        {"B09-Báo cáo", "brbcketquasnct", "Bao cao quyet toan thu, chi don vi su nghiep", "strsoquyettoan"},
        // Letter case does not matter.
        {"b07-báo cáo", "brbcquyettoan", "Bao cao quyet toan thu - chi TCCD", "strsoquyettoan"},
    };
    for (const auto& c : cases) {
        // Titles hold Vietnamese letters and must be read as UTF-8; the expected file, window and
        // column texts are plain ASCII, so QLatin1String is enough for them.
        const ReportLayout* m = reportLayout(budget::kindCodeOf(QString::fromUtf8(c.title)));
        // An ASSERT, because the following lines dereference m. A missing layout therefore ends
        // the whole test, including the check of the titles without a layout.
        ASSERT_NE(m, nullptr) << c.title;
        // 2014 lies past the 2013 boundary, so the table lists the newer file names; the older
        // ones have their own test below.
        EXPECT_EQ(layoutFileFor(*m, QStringLiteral("2014")), QLatin1String(c.file)) << c.title;
        EXPECT_EQ(m->previewTitle, QLatin1String(c.window)) << c.title;
        EXPECT_EQ(m->figureColumn, QLatin1String(c.column)) << c.title;
    }
    // No layout: an unknown code, an empty title, the landscape books.
    for (const char* t : {"X99-Không có", "", "B0", "S84-Sổ tổng hợp", "B12-Tổng hợp", "B07 Báo cáo"})
        EXPECT_EQ(reportLayout(budget::kindCodeOf(QString::fromUtf8(t))), nullptr) << t;
}

// The year changes the file for the estimate and settlement kinds in the first seven rows, and the
// remaining rows prove that the other listed kinds pass through untouched.
TEST(BudgetPrintLayouts, YearsBefore2013TakeTheOldLayouts)
{
    const struct {
        // Exactly the four characters that decide the kind; for the suffixed kinds the fourth is
        // the letter and not the hyphen.
        const char* code;
        const char* y2012;
        const char* y2013;
    } cases[] = {
        {"B14-", "brbcdutoancu", "brbcdutoan"},
        {"B26-", "brbcdutoancu", "brbcdutoan"},
        {"B07-", "brbcquyettoancu", "brbcquyettoan"},
        {"B07b", "brbcquyettoancu", "brbcquyettoan"},
        {"B25-", "brbcquyettoancu", "brbcquyettoan"},
        {"B15-", "brbctonghopdutoan2acu", "brbctonghopdutoan2a"},
        {"B08-", "brbctonghopquyettoan2bcu", "brbctonghopquyettoan2b"},
        // The others never change.
        {"B05-", "brbckhoanchi", "brbckhoanchi"},
        {"B08b", "brbcquyettoansnct", "brbcquyettoansnct"},
        {"B15c", "brbctonghopdutoanb15c", "brbctonghopdutoanb15c"},
        {"B09-", "brbcketquasnct", "brbcketquasnct"},
        {"B20-", "brbctscd", "brbctscd"},
    };
    for (const auto& c : cases) {
        // The code is joined straight to the text, so "B07b" becomes "B07bBáo cáo" with no hyphen.
        // The kind must still be found from its first four characters.
        const QString t = QLatin1String(c.code) + QStringLiteral("Báo cáo");
        // 2012 is the last year with the old file and 2013 the first with the new one, which pins
        // the boundary from both sides.
        EXPECT_EQ(file(t, QStringLiteral("2012")), QLatin1String(c.y2012)) << c.code;
        EXPECT_EQ(file(t, QStringLiteral("2013")), QLatin1String(c.y2013)) << c.code;
        // A later year repeats the 2013 answer, so the rule has to be "before 2013" and not a
        // match on one single year.
        EXPECT_EQ(file(t, QStringLiteral("2015")), QLatin1String(c.y2013)) << c.code;
    }
}

// Three steps build the notice: the kind code selects the ApprovalNotice record, periodPhrase
// words the time for that record, and noticeLines sets the finished phrase into the sentence and
// breaks it into lines.
TEST(BudgetPrintNotices, KindTimePhraseAndSentence)
{
    // Kinds by their three-character prefix; the others have none.
    const struct {
        const char* title;
        // Empty where the kind has no notice. B26 is such a case although it does have a report
        // layout, so the two lookups must not be assumed to cover the same kinds.
        const char* file;
    } kinds[] = {
        {"B07-Báo cáo", "brthongbaoduyetqt2"},         {"B07b-Báo cáo", "brthongbaoduyetqt2"},
        {"B08-Báo cáo", "brthongbaoduyetqt3"},         {"B08b-Báo cáo", "brthongbaoduyetqt3"},
        {"B08c-Báo cáo", "brthongbaoduyetqt3"},        {"B14-Báo cáo", "brthongbaoduyetdutoan2"},
        {"B15-Báo cáo", "brthongbaoduyetdutoan3"},     {"B15b-Báo cáo", "brthongbaoduyetdutoan3"},
        {"B09-Báo cáo", "brthongbaoduyetqtdvsn2"},     {"B17-Báo cáo", "brthongbaoduyetdutoandvsn2"},
        {"B05-Báo cáo", ""},                           {"B20-Báo cáo", ""},
        {"B26-Báo cáo", ""},                           {"S84-Sổ", ""},
    };
    for (const auto& k : kinds) {
        const ApprovalNotice* m = approvalNoticeOf(budget::kindCodeOf(QString::fromUtf8(k.title)));
        // A null record is read as an empty name, which lets the kinds with and without a notice
        // share one comparison.
        EXPECT_EQ(m ? m->layoutFile : QString(), QLatin1String(k.file)) << k.title;
    }

    // For B07 and B08 the period enters the phrase. "Cả năm" in either letter case shrinks to the
    // year, a period already ending in "năm" gets just the number added, and a quarter gets "năm
    // 2014". The B14, B15, B09 and B17 rows drop the period and name the year alone.
    const struct {
        const char* code;
        const char* period;
        const char* phrase;
    } phrases[] = {
        {"B07-", "Cả năm", "năm 2014"},
        {"B07-", "cả năm", "năm 2014"},
        {"B07-", "6 tháng đầu năm", "6 tháng đầu năm 2014"},
        {"B07-", "9 tháng đầu năm", "9 tháng đầu năm 2014"},
        {"B08-", "Quý II", "Quý II năm 2014"},
        {"B07-", "Quý IV", "Quý IV năm 2014"},
        {"B14-", "Quý II", "năm 2014"},
        {"B15-", "6 tháng đầu năm", "năm 2014"},
        {"B09-", "Quý I", "năm 2014"},
        {"B17-", "Quý I", "năm 2014"},
    };
    for (const auto& p : phrases) {
        // The added "x" makes a title such as "B07-x", so the lookup sees a code followed by text
        // as in a real title.
        const ApprovalNotice* m = approvalNoticeOf(budget::kindCodeOf(QLatin1String(p.code) + QStringLiteral("x")));
        ASSERT_NE(m, nullptr) << p.code;
        EXPECT_EQ(periodPhrase(*m, QString::fromUtf8(p.period), QStringLiteral("2014")), QString::fromUtf8(p.phrase))
            << p.code << " " << p.period;
    }

    const QString own = QStringLiteral("Công đoàn ngành Giáo dục tỉnh Hoà Bình");
    // The result has three lines even when the sentence needs two; the unused one is an empty
    // string. The first line ends after its last blank within 100 characters, and here the blank
    // stays: it is 97 characters long, because the blank after the following "năm" would be the
    // 101st.
    EXPECT_EQ(noticeLines(own, QStringLiteral("quyết toán"), QStringLiteral("6 tháng đầu năm 2014")),
              (QStringList{QStringLiteral("Công đoàn ngành Giáo dục tỉnh Hoà Bình thông báo duyệt quyết toán thu, chi "
                                          "tài chính 6 tháng đầu "),
                           QStringLiteral("năm 2014 của đơn vị như sau: "), QString()}));
    // Dots and quotes leave the sentence; a sentence past three lines loses its end.
    const QStringList quoted = noticeLines(QStringLiteral(" LĐLĐ \"Tỉnh\" H.B 'Một' "), QStringLiteral("dự toán"),
                                           QStringLiteral("năm 2014"));
    // The blanks around the unit name go too, and "H.B" closes up to "HB". The cleaned sentence
    // has 89 characters with its final blank and so fits on the first line.
    EXPECT_EQ(quoted.at(0), QStringLiteral("LĐLĐ Tỉnh HB Một thông báo duyệt dự toán thu, chi tài chính năm 2014 của "
                                           "đơn vị như sau: "));
    // 300 letters without a blank leave no place to break, so the first two lines are cut at their
    // full widths of 100 and 115. That leaves 85 letters for the third line, which then has no
    // room for the closing words.
    const QStringList longOne = noticeLines(QString(300, u'a') + QStringLiteral(" b"), QStringLiteral("dự toán"),
                                            QStringLiteral("năm 2014"));
    EXPECT_EQ(longOne.at(0).size(), 100);
    EXPECT_EQ(longOne.at(1).size(), 115);
    EXPECT_FALSE(longOne.join(QString()).contains(QStringLiteral("như sau")));
}

// Two separate steps on the typed margin: boundMargin decides which text is kept, and marginTwips
// converts a text to twips.
TEST(BudgetPrintMargins, BoxRuleAndTwips)
{
    // Each result is 57.6 times the typed number, rounded to the nearest whole: 12 gives 691.2 and
    // so 691, while 1 gives 58 and would be 57 if the fraction were simply cut off.
    const std::pair<const char*, int> twips[] = {{"10", 576}, {"5", 288}, {"30", 1728}, {"1", 58}, {"12", 691}};
    for (const auto& [box, t] : twips)
        EXPECT_EQ(books::marginTwips(QLatin1String(box)), t) << box;
    // Empty, zero, negative or non-numeric input falls back to 10, and anything above 30 is held
    // at 30. A value in range comes back as the very text typed, so "07" is not rewritten to "7".
    const std::pair<const char*, const char*> rule[] = {
        {"", "10"}, {"0", "10"}, {"-5", "10"}, {"ab", "10"}, {"45", "30"}, {"31", "30"}, {"30", "30"}, {"5", "5"},
        {"07", "07"}};
    for (const auto& [typed, kept] : rule)
        EXPECT_EQ(books::boundMargin(QLatin1String(typed)), QLatin1String(kept)) << typed;
}

// Every entry is a complete assignment, name and number and quoted text, stored under a numeric
// key. The name chooses where the keys start: 35 for thuyetminh, 61 for nhanxet, 21 for Dongtbao.
TEST(BudgetPrintSplitter, LongTextsIntoNumberedEntries)
{
    auto split = [](const QString& text, const char* name, int length) {
        // The splitter writes into the map it is handed, so each call gets a fresh one; entries of
        // an earlier text would otherwise spoil the comparisons of whole maps.
        QMap<int, QString> e;
        ChiaDoanVanBanIn(text, QLatin1String(name), length, e);
        return e;
    };
    // Returns what stands between the first quote and the closing one. This works because the
    // splitter removes quotes from the text itself, so the first quote found is the opening
    // delimiter.
    auto value = [](const QString& entry) { return entry.mid(entry.indexOf(u'\'') + 1).chopped(1); };

    // Cut at the last blank within 105 characters; the blank goes.
    QMap<int, QString> e = split(QStringLiteral("abcd ").repeated(60), "thuyetminh", 105);
    // The text has 300 characters, and every fifth is a blank. Two lines use 105 each, which
    // leaves 90 for the third. The keys are asserted first because operator[] on a missing key
    // would quietly insert an empty entry.
    ASSERT_EQ(e.keys(), (QList<int>{35, 36, 37}));
    EXPECT_TRUE(e[35].startsWith(QStringLiteral("thuyetminh1 = 'abcd abcd")));
    // The blank is the 105th character, so 104 remain once it is dropped.
    EXPECT_EQ(value(e[35]).size(), 104);
    EXPECT_EQ(value(e[36]).size(), 104);
    // What is left after the last cut is kept as it stands, 18 groups of five characters including
    // the final blank.
    EXPECT_EQ(value(e[37]), QStringLiteral("abcd ").repeated(18));
    EXPECT_TRUE(e[37].startsWith(QStringLiteral("thuyetminh3 = '")));

    // Two lines around an empty one: two entries.
    e = split(QStringLiteral("Dòng một\r\n\r\nDòng hai"), "thuyetminh", 105);
    // The empty line uses up neither a key nor a number, so the second text follows directly as
    // entry 2 at key 36.
    EXPECT_EQ(e, (QMap<int, QString>{{35, QStringLiteral("thuyetminh1 = 'Dòng một'")},
                                     {36, QStringLiteral("thuyetminh2 = 'Dòng hai'")}}));
    // Unix line breaks count the same.
    EXPECT_EQ(split(QStringLiteral("a\n\nb"), "nhanxet", 105),
              (QMap<int, QString>{{61, QStringLiteral("nhanxet1 = 'a'")}, {62, QStringLiteral("nhanxet2 = 'b'")}}));

    // A word longer than the line is cut at the length and the text goes on.
    e = split(QString(120, u'x') + QStringLiteral(" tiếp"), "nhanxet", 105);
    // With no blank to drop, no character is lost at the cut: 105 letters go into the first entry
    // and the other 15 begin the second.
    EXPECT_EQ(e, (QMap<int, QString>{{61, QStringLiteral("nhanxet1 = '") + QString(105, u'x') + u'\''},
                                     {62, QStringLiteral("nhanxet2 = 'xxxxxxxxxxxxxxx tiếp'")}}));

    // Typed letters are text, quotes leave, an empty text sets the first entry.
    EXPECT_EQ(split(QStringLiteral("Azxdz 'b' \"c\""), "thuyetminh", 105),
              (QMap<int, QString>{{35, QStringLiteral("thuyetminh1 = 'Azxdz b c'")}}));
    // An empty text must still yield an assignment, so that the formula is set to empty instead of
    // being absent from the map.
    EXPECT_EQ(split(QString(), "thuyetminh", 105), (QMap<int, QString>{{35, QStringLiteral("thuyetminh1 = ''")}}));

    // Ten entries at most; the notice's remarks are Dongtbao4..13 at 21..30.
    e = split(QStringLiteral("abcd ").repeated(240), "thuyetminh", 105);
    EXPECT_EQ(e.firstKey(), 35);
    // 1200 characters at 105 a line would need twelve entries; keys 35 to 44 hold ten, and the
    // rest of the text is dropped.
    EXPECT_EQ(e.lastKey(), 44);
    e = split(QStringLiteral("một\r\nhai"), "Dongtbao", 105);
    // Key and number run in step but start apart: the first remark is number 4 at key 21.
    EXPECT_EQ(e, (QMap<int, QString>{{21, QStringLiteral("Dongtbao4 = 'một'")}, {22, QStringLiteral("Dongtbao5 = 'hai'")}}));
    // The consolidated kinds' width.
    e = split(QStringLiteral("abcd ").repeated(40), "thuyetminh", 160);
    // The 160th character is a blank and is dropped, leaving 159.
    EXPECT_EQ(value(e[35]).size(), 159);
}
