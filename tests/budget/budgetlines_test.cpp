// Total, group and derived lines of portrait reports over small scratch
// reports: the figures are worked out by hand in the comments.
#include "budgetlines_fixture.h"
#include "support/reportkinds.h"

using namespace reportkinds;

using namespace budget;

namespace {

// Checks how the totals, differences and percentages of a report follow from its other lines. A
// test writes scratch lines, takes a context from arith(), runs TinhLaiCacDong or one of the
// smaller steps, and reads the shown texts back. Shown figures are in thousands, so "1.450" is
// stored as 1450000. The task must be set to RecomputeLines before each run that is to change
// anything, since a finished run disarms it. The context's writes counter adds up over runs, so
// tests set it to 0 before the run they measure.
const QString Q = QStringLiteral("Soquyettoan");
const QString D = QStringLiteral("Sodutoan");

class BudgetLines : public budgettest::Fixture {
protected:
    // The settlement layout of the worked example, figures in Soquyettoan.
    void settlement()
    {
        // The counter becomes stt, the order in which lines are read back. Lines without a figure
        // are those the recompute has to fill, except 05-00, which stays empty although 05-01
        // under it holds 10.
        int n = 0;
        line("I", "A", ++n);
        line("I", "B", ++n);
        line("22", "00", ++n, {{Q, "5.000"}});
        line("23", "00", ++n, {{Q, "1.000"}});
        line("24", "00", ++n);
        line("24", "01", ++n, {{Q, "300"}});
        line("24", "02", ++n, {{Q, "200"}});
        line("25", "00", ++n, {{Q, "2.000"}});
        line("26", "00", ++n, {{Q, "700"}});
        line("44", "00", ++n, {{Q, "100"}});
        line("45", "00", ++n, {{Q, "50"}});
        line("II", "A", ++n);
        line("II", "B", ++n);
        line("27", "00", ++n, {{Q, "4.000"}});
        line("29", "00", ++n, {{Q, "1.500"}});
        line("31", "00", ++n, {{Q, "800"}});
        line("37", "00", ++n, {{Q, "1.200"}});
        line("43", "00", ++n, {{Q, "300"}});
        line("47", "00", ++n, {{Q, "100"}});
        line("48", "00", ++n);
        line("49", "00", ++n);
        line("05", "00", ++n);
        line("05", "01", ++n, {{Q, "10"}});
    }
};

TEST_F(BudgetLines, WholeSettlementReport)
{
    settlement();
    LineContext c = arith(kB07);
    budget::LineTask task = budget::LineTask::RecomputeLines;
    // "tatca" recomputes the whole report, so no item, sub-item or line id is named.
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("tatca"), QString(), QString()));
    EXPECT_EQ(budget::lineTaskWord(task), QStringLiteral("datinhlaidong40"));
    EXPECT_EQ(shown("24-00"), QStringLiteral("500"));   // 300 + 200
    EXPECT_EQ(shown("I - A"), QStringLiteral("6.550")); // 5.000 + 1.000 + 500 + 50
    // I - A already contains the 50 of item 45, so it is taken off before 45 is added with the
    // other items; otherwise the 50 would count twice.
    EXPECT_EQ(shown("I - B"), QStringLiteral("9.350")); // 6.550 - 50 + 2.000 + 700 + 100 + 50
    EXPECT_EQ(shown("II- A"), QStringLiteral("6.300")); // 4.000 + 1.500 + 800
    EXPECT_EQ(shown("II- B"), QStringLiteral("7.900")); // 6.300 + 1.200 + 300 + 100
    // The rates 2 and 30 are the defaults of arith(): 100 from item 22 and 300 from item 23.
    EXPECT_EQ(shown("49"), QStringLiteral("400"));      // 5.000 x 2% + 1.000 x 30%
    EXPECT_EQ(shown("48-00"), QStringLiteral("1.450")); // 9.350 - 7.900
    EXPECT_EQ(stored("48-00").toDouble(), 1450000.0);
    EXPECT_EQ(stored("49").toDouble(), 400000.0);
    // Items without sub-item rules keep what was typed.
    EXPECT_EQ(shown("05-00"), QString());
    // Columns the lines leave empty stay empty on the group lines.
    EXPECT_TRUE(stored("I - A", D).isNull());
    EXPECT_EQ(shown("I - A", D), QString());

    // A second run is not armed: nothing changes.
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET StrSoquyettoan = '9', Soquyettoan = 9000 WHERE masomuc = '24' AND masotieumuc = '01'"));
    // The task still carries the finished mark of the first run. Had this call recomputed, 24-00
    // would show 209, from 9 + 200.
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("tatca"), QString(), QString()));
    EXPECT_EQ(shown("24-00"), QStringLiteral("500"));
}

TEST_F(BudgetLines, EditedLineRewritesOnlyWhatFollowsFromIt)
{
    settlement();
    LineContext c = arith(kB07, WindowMode::Edit);
    budget::LineTask task = budget::LineTask::RecomputeLines;
    // This first run fills all totals, so that the later runs start from a consistent report and a
    // change can be traced to one edit.
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("tatca"), QString(), QString()));

    // The grid left new texts on 05-01 and 24-01 without their numbers; the
    // group lines are made stale by hand.
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET StrSoquyettoan = '1.111' WHERE masomuc = 'I' AND masotieumuc = 'A'"));
    const qint64 edited = number(QStringLiteral("SELECT id FROM work.chitieuNSCDtemp WHERE masomuc = '05' AND masotieumuc = '01'"));
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET StrSoquyettoan = '20' WHERE id = ?"), {edited});
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET StrSoquyettoan = '3.000', Soquyettoan = 3000000 WHERE masomuc = '22'"));
    // Taken after the hand-made changes to I - A, 05-01 and 22, so the comparison below shows only
    // what the recompute itself changed.
    QStringList before = column();
    task = budget::LineTask::RecomputeLines;
    c.writes = 0;
    // "donghienhanh" recomputes from one edited line, named by item, sub-item and id. The id lets
    // the run bring that line's number into step with its new text: "20" becomes 20000.
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("donghienhanh"), QStringLiteral("05"), QStringLiteral("01"), edited));
    EXPECT_EQ(stored("05-01").toDouble(), 20000.0); // the edited line's number follows its text
    QStringList after = column();
    // Only 49 (3.000 x 2% + 1.000 x 30% = 360) and 48-00 (still 9.350 - 7.900) moved.
    QStringList changed;
    // Comparing by position works because no line is added or removed and column() sorts by stt
    // and id.
    for (int i = 0; i < after.size(); ++i)
        if (after[i] != before[i])
            changed << after[i];
    EXPECT_EQ(changed, QStringList({QStringLiteral("49-00=360")}));
    EXPECT_EQ(shown("I - A"), QStringLiteral("1.111")); // stale, as the edit of 05 does not touch it
    // One more than the changed texts: 48-00 is written again with the same 1.450, so it counts as
    // a write but not as a change.
    EXPECT_EQ(c.writes, 2);                              // 49 and 48-00

    // An edited sub-item of 24 recomputes 24-00 and both income groups.
    const qint64 sub = number(QStringLiteral("SELECT id FROM work.chitieuNSCDtemp WHERE masomuc = '24' AND masotieumuc = '01'"));
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET StrSoquyettoan = '1.300' WHERE id = ?"), {sub});
    task = budget::LineTask::RecomputeLines;
    // 24-00 has to be summed first (1.300 + 200), as both income groups build on it. I - B is then
    // 5.550 - 50 + 2.000 + 700 + 100 + 50 = 8.350, and 48-00 is 8.350 - 7.900 = 450. The stale
    // 1.111 on I - A disappears because item 24 feeds that line.
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("donghienhanh"), QStringLiteral("24"), QStringLiteral("01"), sub));
    EXPECT_EQ(shown("24-00"), QStringLiteral("1.500"));
    EXPECT_EQ(shown("I - A"), QStringLiteral("5.550")); // 3.000 + 1.000 + 1.500 + 50
    EXPECT_EQ(shown("I - B"), QStringLiteral("8.350"));
    EXPECT_EQ(shown("II- A"), QStringLiteral("6.300"));
    EXPECT_EQ(shown("48-00"), QStringLiteral("450"));
}

TEST_F(BudgetLines, ConsolidatedEstimateFromOneSubItem)
{
    int n = 0;
    line("I", "A", ++n);
    line("I", "B", ++n);
    line("22", "00", ++n);
    line("22", "01", ++n, {{D, "1.750"}});
    line("22", "02", ++n, {{D, "2.000"}});
    line("24", "00", ++n, {{D, "600"}});
    line("25", "00", ++n, {{D, "1.000"}});
    // No spending items stand under II, and 77 does not agree with the 4.000 of II - B. An edit on
    // the income side that also rewrote the spending groups would therefore show at once.
    line("II", "A", ++n, {{D, "77"}});
    line("II", "B", ++n, {{D, "4.000"}});
    line("48", "00", ++n);
    const qint64 edited = number(QStringLiteral("SELECT id FROM work.chitieuNSCDtemp WHERE masomuc = '22' AND masotieumuc = '01'"));
    LineContext c = arith(kB15);
    budget::LineTask task = budget::LineTask::RecomputeLines;
    // The edit climbs step by step: 22-00 is 1.750 + 2.000, I - A adds 600 from item 24, I - B
    // adds 1.000 from item 25, and 48-00 takes off the 4.000 typed on II - B.
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("donghienhanh"), QStringLiteral("22"), QStringLiteral("01"), edited));
    EXPECT_EQ(shown("22-00", D), QStringLiteral("3.750"));
    EXPECT_EQ(shown("I - A", D), QStringLiteral("4.350"));
    EXPECT_EQ(shown("I - B", D), QStringLiteral("5.350"));
    EXPECT_EQ(shown("48-00", D), QStringLiteral("1.350"));
    EXPECT_EQ(shown("II- A", D), QStringLiteral("77"));
    EXPECT_EQ(shown("II- B", D), QStringLiteral("4.000"));
}

TEST_F(BudgetLines, ConsolidatedBaseFiguresStopAtTheirTotals)
{
    int n = 0;
    // The 9s on 05-00 and 05-01 are wrong on purpose, so both must be rewritten. The figures on I
    // - A and 48-00 have no basis in the other lines and reveal any write that goes too far.
    line("05", "00", ++n, {{D, "9"}});
    line("05", "01", ++n, {{D, "9"}});
    line("05", "010", ++n, {{D, "4"}});
    line("05", "011", ++n, {{D, "6"}});
    line("05", "02", ++n, {{D, "5"}});
    line("17", "00", ++n);
    line("18", "00", ++n, {{D, "3"}});
    line("20", "00", ++n, {{D, "8"}});
    line("I", "A", ++n, {{D, "1"}});
    line("48", "00", ++n, {{D, "2"}});
    LineContext c = arith(kB15);
    budget::LineTask task = budget::LineTask::RecomputeLines;
    QStringList before = column(D);
    // The line's id is looked up by its full sub-item, because shown() and stored() keep just the
    // last two characters of a code and could not find "011".
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("donghienhanh"), QStringLiteral("05"), QStringLiteral("011"),
                               number(QStringLiteral("SELECT id FROM work.chitieuNSCDtemp WHERE masotieumuc = '011'"))));
    EXPECT_EQ(shown("05-01", D), QStringLiteral("10")); // 4 + 6
    // 05-01 must be written before 05-00: with the old 9 the result would be 14. Adding the
    // three-character lines as well would count 4 and 6 twice and give 25.
    EXPECT_EQ(shown("05-00", D), QStringLiteral("15")); // 10 + 5, the three-character lines left out
    EXPECT_EQ(c.writes, 2);
    EXPECT_EQ(shown("17-00", D), QString());

    // Item 20 writes line 17 only: 3 + 8.
    c.writes = 0;
    task = budget::LineTask::RecomputeLines;
    // No line id is passed this time; the figures of 18 and 20 already have their numbers, and the
    // total is still found.
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("donghienhanh"), QStringLiteral("20"), QStringLiteral("00")));
    EXPECT_EQ(shown("17-00", D), QStringLiteral("11"));
    EXPECT_EQ(c.writes, 1);
    EXPECT_EQ(shown("I - A", D), QStringLiteral("1"));
    EXPECT_EQ(shown("48-00", D), QStringLiteral("2"));
}

TEST_F(BudgetLines, LineFortyNine)
{
    struct Case {
        const char* name;
        QString mode;
        const char* q22;
        const char* q23;
        bool has49;
        QString expected;
    } cases[] = {
        {"rates of both", QStringLiteral("nap"), "5.000", "1.000", true, QStringLiteral("400")},
        {"nothing to remit", QStringLiteral("nap"), "", "", true, QStringLiteral("7")},
        {"negative", QStringLiteral("sua"), "-5.000", "", true, QStringLiteral("7")},
        {"view mode", QStringLiteral("xem"), "5.000", "1.000", true, QStringLiteral("7")},
        {"no line 49", QStringLiteral("nap"), "5.000", "1.000", false, QString()},
    };
    for (const Case& k : cases) {
        exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
        if (*k.q22)
            line("22", "00", 1, {{Q, QString::fromUtf8(k.q22)}});
        if (*k.q23)
            line("23", "00", 2, {{Q, QString::fromUtf8(k.q23)}});
        if (k.has49)
            line("49", "00", 3, {{Q, "7"}});
        // The rates carry a trailing blank and trailing letters on purpose. The 400 of the first
        // case comes out only if they are read as 2 and 30.
        LineContext c = arith(kB07, windowModeOf(k.mode), QStringLiteral("2 "), QStringLiteral("30.0abc"));
        TinhDong22Va49(c);
        EXPECT_EQ(shown("49"), k.expected) << k.name;
    }
    EXPECT_EQ(rateOf(QStringLiteral("12.5%")), 12.5);
    // A text without a leading number counts as a rate of 0 instead of failing.
    EXPECT_EQ(rateOf(QStringLiteral("x")), 0.0);
}

TEST_F(BudgetLines, SumsOverNoLineOrEmptyLines)
{
    int n = 0;
    line("24", "00", ++n, {{Q, "900"}, {D, "5"}});
    line("27", "00", ++n, {{Q, "40"}});
    line("27", "01", ++n, {{D, "3"}});
    line("27", "02", ++n);
    LineContext c = arith(kB15);
    // 24 has no sub-item: its total stays as typed.
    CongTieuMuc(c, QStringLiteral("24"), QStringLiteral("01"));
    EXPECT_EQ(shown("24-00"), QStringLiteral("900"));
    EXPECT_EQ(shown("24-00", D), QStringLiteral("5"));
    // 27's sub-items hold no settlement figure: the column empties, text too;
    // the estimate column takes their sum.
    CongTieuMuc(c, QStringLiteral("27"), QStringLiteral("01"));
    EXPECT_EQ(shown("27-00"), QString());
    EXPECT_TRUE(stored("27-00").isNull());
    EXPECT_EQ(shown("27-00", D), QStringLiteral("3"));
    // Sub-item "00" or an empty one does nothing; a code of no line writes nothing.
    c.writes = 0;
    CongTieuMuc(c, QStringLiteral("27"), QStringLiteral("00"));
    CongTieuMuc(c, QStringLiteral("27"), QString());
    EXPECT_FALSE(GhiDongTong(c, QStringLiteral("17-00"), MoDongTamTheoDieuKien(c, QStringLiteral("1 = 1")), ColumnSums::zero()));
    EXPECT_EQ(c.writes, 0);
    // The context keeps the text of the summing statement, which lets the test see that the column
    // was summed in SQL.
    EXPECT_TRUE(c.lastStatement.contains(QStringLiteral("sum(Soquyettoan)")));
}

TEST_F(BudgetLines, ServiceUnitAndSpendingKinds)
{
    // B09-: 01-00 from its sub-items, 03 = 01 - 02, 04 = 03 - items 72 to 76.
    int n = 0;
    line("01", "00", ++n);
    line("01", "01", ++n, {{Q, "700"}});
    line("01", "02", ++n, {{Q, "300"}});
    line("02", "00", ++n, {{Q, "100"}});
    line("03", "00", ++n);
    line("04", "00", ++n);
    line("72", "00", ++n, {{Q, "50"}});
    // Item 76 has a sub-line but no 76-00, and its 25 still counts: 04 is 900 - (50 + 25) = 825.
    line("76", "01", ++n, {{Q, "25"}});
    // In this kind of report 48 is not derived, so the typed 8 has to survive the whole recompute.
    line("48", "00", ++n, {{Q, "8"}});
    LineContext c = arith(QStringLiteral("B09-Báo cáo quyết toán thu, chi đơn vị sự nghiệp"));
    budget::LineTask task = budget::LineTask::RecomputeLines;
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("tatca"), QString(), QString()));
    EXPECT_EQ(shown("01-00"), QStringLiteral("1.000"));
    EXPECT_EQ(shown("03-00"), QStringLiteral("900"));
    EXPECT_EQ(shown("04-00"), QStringLiteral("825"));
    EXPECT_EQ(shown("48-00"), QStringLiteral("8"));

    // B08b: "I" = items 25 and 26, "II" = totals 27 to 37, 48 = I - II; 34 from its sub-items.
    exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
    n = 0;
    line("I", "", ++n);
    line("25", "00", ++n, {{Q, "1.000"}});
    line("26", "00", ++n, {{Q, "500"}});
    line("II", "", ++n);
    line("27", "00", ++n, {{Q, "600"}});
    line("34", "00", ++n);
    line("34", "01", ++n, {{Q, "200"}});
    line("48", "00", ++n);
    // The context is built anew because the title decides which rules apply; the one above still
    // belongs to the B09 report.
    c = arith(QStringLiteral("B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN"));
    task = budget::LineTask::RecomputeLines;
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("tatca"), QString(), QString()));
    EXPECT_EQ(shown("34-00"), QStringLiteral("200"));
    EXPECT_EQ(shown("I"), QStringLiteral("1.500"));
    // 34-00 is filled from 34-01 first and then enters II as a total: 600 + 200. Counting the
    // sub-line too would give 1.000.
    EXPECT_EQ(shown("II"), QStringLiteral("800"));
    EXPECT_EQ(shown("48-00"), QStringLiteral("700"));
}

// A service unit's item 34 with nothing on its sub-lines (a posting the
// form has no sub-line for) keeps its total through a whole recompute, in
// the spending and the balance; a sub-line typed afterwards sets it.
TEST_F(BudgetLines, ServiceUnitsItemTotalWithNothingUnderItIsKept)
{
    int n = 0;
    line("I", "B", ++n);
    line("25", "00", ++n, {{Q, "1.000"}});
    line("II", "B", ++n);
    line("27", "00", ++n, {{Q, "300"}});
    // This 250 has no support below it: 34-01 and 34-02 exist but are empty. If their empty sum
    // replaced it, II would fall to 300 and 48-00 would rise to 700.
    line("34", "00", ++n, {{Q, "250"}});
    line("34", "01", ++n);
    const qint64 sub = line("34", "02", ++n);
    line("48", "00", ++n);
    LineContext c = arith(QStringLiteral("B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN"), WindowMode::Edit);
    budget::LineTask task = budget::LineTask::RecomputeLines;
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("tatca"), QString(), QString()));
    EXPECT_EQ((QStringList{shown("34-00"), shown("II"), shown("48-00")}), (QStringList{"250", "550", "450"}));
    // Only the text is changed, as the grid does it; passing the id to the next run makes the
    // number follow before 34-00 is summed. The 40 then replaces the 250 instead of adding to it,
    // so II is 300 + 40 and 48-00 is 1.000 - 340.
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET StrSoquyettoan = '40' WHERE id = ?"), {sub});
    task = budget::LineTask::RecomputeLines;
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("donghienhanh"), QStringLiteral("34"), QStringLiteral("02"), sub));
    EXPECT_EQ((QStringList{shown("34-00"), shown("II"), shown("48-00")}), (QStringList{"40", "340", "660"}));
}

// A quarter that spends more than it receives leaves a negative figure on
// the difference lines, also when nothing at all was received: the empty
// side counts as nothing, not the whole line as empty.
TEST_F(BudgetLines, DifferenceLinesGoNegativeWhenOnlyTheSubtractedSideHasFigures)
{
    const QString b08b = QStringLiteral("B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN");
    const QString b09 = QStringLiteral("B09-Báo cáo quyết toán thu, chi đơn vị sự nghiệp");
    struct Line {
        const char* item;
        const char* sub;
        const char* figure;
    };
    // codes and expected run in parallel. The difference line has to come last, because the check
    // of the stored number below looks at the last entry only.
    struct Case {
        const char* name;
        QString title;
        QList<Line> lines;
        QStringList codes;
        QStringList expected;
    } cases[] = {
        {"B08b, nothing received: 48 = 0 - (600 + 200)", b08b,
         {{"I", "", ""}, {"25", "00", ""}, {"26", "00", ""}, {"II", "", ""}, {"27", "00", "600"}, {"34", "00", ""},
          {"34", "01", "200"}, {"48", "00", ""}},
         {"I", "II", "48-00"}, {"", "800", "-800"}},
        {"B08b, received less than spent: 300 - 800", b08b,
         {{"I", "", ""}, {"25", "00", "300"}, {"II", "", ""}, {"27", "00", "800"}, {"48", "00", ""}},
         {"I", "II", "48-00"}, {"300", "800", "-500"}},
        {"B08b, neither side: 48 stays empty", b08b,
         {{"I", "", ""}, {"25", "00", ""}, {"II", "", ""}, {"27", "00", ""}, {"48", "00", "9"}},
         {"I", "II", "48-00"}, {"", "", ""}},
        {"B07, nothing received: 48 = 0 - 400", kB07,
         {{"I", "A", ""}, {"I", "B", ""}, {"22", "00", ""}, {"II", "A", ""}, {"II", "B", ""}, {"27", "00", "400"},
          {"48", "00", ""}},
         {"I - B", "II- B", "48-00"}, {"", "400", "-400"}},
        {"B09, no income: 03 = 0 - 100, 04 = -100 - 50", b09,
         {{"01", "00", ""}, {"01", "01", ""}, {"02", "00", "100"}, {"03", "00", ""}, {"04", "00", ""}, {"72", "00", "50"}},
         {"01-00", "03-00", "04-00"}, {"", "-100", "-150"}},
    };
    for (const Case& k : cases) {
        exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
        int n = 0;
        for (const Line& l : k.lines) {
            QMap<QString, QString> figures;
            // An empty figure leaves both the text and the number column out of the insert, so the
            // line exists but has no amount.
            if (*l.figure)
                figures[Q] = QString::fromLatin1(l.figure);
            line(QString::fromLatin1(l.item), QString::fromLatin1(l.sub), ++n, figures);
        }
        LineContext c = arith(k.title);
        budget::LineTask task = budget::LineTask::RecomputeLines;
        ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("tatca"), QString(), QString())) << k.name;
        QStringList got;
        for (const QString& code : k.codes)
            got << shown(code);
        EXPECT_EQ(got, k.expected) << k.name;
        // The stored number follows the shown text.
        const QString last = k.expected.last();
        if (!last.isEmpty()) {
            EXPECT_EQ(stored(k.codes.last()).toDouble(), budget::numberOfText(last)) << k.name;
        }
    }
}

TEST_F(BudgetLines, EstimateNoteIsNotRewritten)
{
    line("I", "A", 1, {{QStringLiteral("Soduyetdutoan"), "ghi chú"}});
    line("22", "00", 2, {{D, "1.000"}, {QStringLiteral("Soduyetdutoan"), "5"}});
    LineContext c = arith(QStringLiteral("B14-Báo cáo dự toán thu, chi tài chính công đoàn"));
    budget::LineTask task = budget::LineTask::RecomputeLines;
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("tatca"), QString(), QString()));
    EXPECT_EQ(shown("I - A", D), QStringLiteral("1.000"));
    EXPECT_EQ(shown("I - A", QStringLiteral("Soduyetdutoan")), QStringLiteral("ghi chú"));
    EXPECT_EQ(stored("I - A", QStringLiteral("Soduyetdutoan")).toDouble(), 5000.0);
}

TEST_F(BudgetLines, NothingWithoutLinesOrMark)
{
    LineContext c = arith(kB07);
    budget::LineTask task = budget::LineTask::RecomputeLines;
    // A run over no lines succeeds but leaves the task armed, so a later run with the same task
    // can still do the work.
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("tatca"), QString(), QString()));
    EXPECT_EQ(budget::lineTaskWord(task), QStringLiteral("tinhlaidong40")); // no line: the mark stays
    line("24", "00", 1);
    line("24", "01", 2, {{Q, "5"}});
    // Lines are there now, and an armed run would put 5 on 24-00. The finished mark alone holds it
    // back.
    task = budget::LineTask::LinesRecomputed;
    ASSERT_TRUE(TinhLaiCacDong(c, task, QStringLiteral("tatca"), QString(), QString()));
    EXPECT_EQ(shown("24-00"), QString());
    EXPECT_EQ(c.writes, 0);
}

TEST_F(BudgetLines, AssetKindsRollUp)
{
    const QString V = QStringLiteral("Soquyettoancqtn"); // GT cuối năm
    int n = 0;
    line("1", "", ++n);
    line("101", "", ++n);
    line("10101", "", ++n);
    line("1010101", "cái", ++n, {{V, "115.000"}});
    line("1010102", "cái", ++n, {{V, "50.000"}});
    line("102", "", ++n, {{V, "30.000"}});
    line("2", "", ++n, {{V, "9"}});
    LineContext c = arith(QStringLiteral("B20-Báo cáo tình hình tăng, giảm TSCĐ"));
    // The roll-up starts at the changed kind and goes up level by level, each parent summing its
    // direct children: 115.000 + 50.000 on 10101, the same on 101. Adding every line that begins
    // with 1 would count the lowest figures again at each level.
    rollUpAssetKinds(c, QStringLiteral("1010101"));
    EXPECT_EQ(shown("10101", V), QStringLiteral("165.000"));
    EXPECT_EQ(shown("101", V), QStringLiteral("165.000"));
    EXPECT_EQ(shown("1", V), QStringLiteral("195.000")); // 165.000 + 30.000
    EXPECT_EQ(shown("2", V), QStringLiteral("9"));
    c.writes = 0;
    // "10" matches no level of the codes, which have 1, 3, 5 or 7 characters in these lines, so
    // nothing is written.
    rollUpAssetKinds(c, QStringLiteral("10"));
    EXPECT_EQ(c.writes, 0);
}

} // namespace
