// The consolidation of subordinate units' reports without its window: the
// choice of the inputs (periods, blocks, duplicates, the non-overlapping
// choice) and the portrait lines of worked cases, the figures worked out by
// hand beside each; the landscape rows, their formula columns and texts.
#include "budget/consolidate_core_fixture.h"
#include "budget/starterchart_fixture.h"

#include "budget/budgetfill.h"
#include "budget/budgetregister.h"
#include "budget/budgettemplates.h"
#include "budget/consolidate.h"
#include "catalogs/catalogs_fixture.h"
#include "support/testsupport.h"
#include "support/statementfault.h"

#include <QtCore/QFile>

using namespace constest;

namespace {

class ConsolidateTest : public CoreFixture {
protected:
    // Choice and portrait branch, as the command runs them.
    budget::ConsolidationResult portrait(const budget::ConsolidationInput& in)
    {
        const budget::InputChoice c = budget::chooseInputReports(ctx(), in);
        EXPECT_EQ(c.message, QString());
        return budget::consolidatePortrait(ctx(), in, c);
    }
    budget::ConsolidationResult consolidate(const QString& title, const QString& period)
    {
        load(title);
        const budget::ConsolidationResult r = portrait(input(title, period));
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return r;
    }
    budget::ConsolidationResult landscape(const QString& title, const QString& period)
    {
        load(title);
        const budget::ConsolidationInput in = input(title, period);
        const budget::InputChoice c = budget::chooseInputReports(ctx(), in);
        EXPECT_EQ(c.message, QString());
        return budget::consolidateLandscape(ctx(), in, c);
    }
    // "item.sub column=text" for each check, so a failure names all of them.
    QStringList cells(std::initializer_list<std::tuple<const char*, const char*, const char*>> which)
    {
        QStringList out;
        for (auto [item, sub, col] : which)
            out << QStringLiteral("%1.%2 %3=%4")
                       .arg(QLatin1String(item), QLatin1String(sub), QLatin1String(col),
                            cell(QLatin1String(item), QLatin1String(sub), QLatin1String(col)));
        return out;
    }
};

TEST_F(ConsolidateTest, ChoiceAdmitsThePeriodsInsideTheTargetAndRefusesNoneOrDuplicates)
{
    const qint64 q1 = report(kB14, QStringLiteral("Quý I"), kA, kAKind, {{"22", "00", "sodutoan", 1}});
    const qint64 q2 = report(kB14, QStringLiteral("Quý II"), kA, kAKind, {{"22", "00", "sodutoan", 2}});
    const qint64 may = report(kB14, QStringLiteral("Tháng 5"), kB, kBKind, {{"22", "00", "sodutoan", 3}});
    const qint64 half = report(kB14, QStringLiteral("6 tháng đầu năm"), kB, kBKind, {{"22", "00", "sodutoan", 4}});
    // Another kind, and a period the register does not know.
    report(kB07, QStringLiteral("Quý II"), kA, kAKind, {});
    report(kB14, QStringLiteral("Quý V"), kA, kAKind, {});
    struct Case {
        QString period;
        QList<qint64> admitted;
    };
    const QList<Case> cases = {
        {QStringLiteral("Quý II"), {q2, may}},
        {QStringLiteral("Tháng 5"), {may}},
        {QStringLiteral("6 tháng đầu năm"), {q1, q2, may, half}},
        {QStringLiteral("Cả năm"), {q1, q2, may, half}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period.toStdString());
        budget::InputChoice r = budget::chooseInputReports(ctx(), input(kB15, c.period));
        EXPECT_EQ(r.message, QString());
        std::sort(r.admitted.begin(), r.admitted.end());
        EXPECT_EQ(r.admitted, c.admitted);
    }
    // Nothing of the period, a kind without inputs, an unknown period.
    for (const auto& [title, period] : {std::pair{kB15, QStringLiteral("Quý III")}, std::pair{kB13, QStringLiteral("Cả năm")},
                                        std::pair{kB15, QStringLiteral("Quý V")}}) {
        const budget::InputChoice r = budget::chooseInputReports(ctx(), input(title, period));
        EXPECT_EQ(r.message, QStringLiteral("Chưa có báo cáo đầu vào nào đủ điều kiện để tổng hợp báo cáo này!"));
        EXPECT_TRUE(r.chosen.isEmpty());
    }
    // A unit that filed one kind twice for one period.
    report(kB14, QStringLiteral("Cả năm"), kA, kAKind, {});
    report(kB14, QStringLiteral("Cả năm"), kA, kAKind, {});
    const QString twice = QStringLiteral("Có 2 báo cáo đầu vào loại 'B14-Báo cáo dự toán thu, chi tài chính công đoàn' "
                                         "trùng tên đơn vị (Công đoàn cơ sở Điện lực), kỳ báo cáo (Cả năm). Cần kiểm tra "
                                         "loại bỏ báo cáo đầu vào đã nhập trùng!");
    EXPECT_EQ(budget::chooseInputReports(ctx(), input(kB15, QStringLiteral("Cả năm"))).message, twice);
    // ... outside the target's period it is no input of it.
    EXPECT_EQ(budget::chooseInputReports(ctx(), input(kB15, QStringLiteral("Quý II"))).message, QString());
}

TEST_F(ConsolidateTest, ChoiceCountsNoDayTwicePerUnitAndKind)
{
    const qint64 q1 = report(kB07, QStringLiteral("Quý I"), kA, kAKind, {});
    const qint64 q2 = report(kB07, QStringLiteral("Quý II"), kA, kAKind, {});
    const qint64 q3 = report(kB07, QStringLiteral("Quý III"), kA, kAKind, {});
    const qint64 q4 = report(kB07, QStringLiteral("Quý IV"), kA, kAKind, {});
    const qint64 half = report(kB07, QStringLiteral("6 tháng đầu năm"), kA, kAKind, {});
    // B: a temporary report of the first half fills what no ordinary one covers.
    const qint64 bq3 = report(kB07, QStringLiteral("Quý III"), kB, kBKind, {});
    const qint64 bTemp = report(kB07, QStringLiteral("6 tháng đầu năm"), kB, kBKind, {}, QString(), 5555);
    const qint64 bTempYear = report(kB07, QStringLiteral("Cả năm"), kB, kBKind, {}, QString(), 8888);
    // C: two kinds of one unit are chosen each on its own.
    const qint64 cb07 = report(kB07, QStringLiteral("Quý I"), kC, kCKind, {});
    const qint64 cb08b = report(QStringLiteral("B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN"),
                                QStringLiteral("Cả năm"), kC, kCKind, {});
    budget::InputChoice r = budget::chooseInputReports(ctx(), input(kB08, QStringLiteral("Cả năm")));
    ASSERT_EQ(r.message, QString());
    EXPECT_TRUE(r.ownUnit);
    for (QList<qint64>* l : {&r.chosen, &r.first, &r.last})
        std::sort(l->begin(), l->end());
    // A: the half year, then the third and fourth quarter; not Q1 nor Q2.
    // B: its third quarter and the temporary first half; not the temporary year.
    EXPECT_EQ(r.chosen, (QList<qint64>{q3, q4, half, bq3, bTemp, cb07, cb08b}));
    EXPECT_EQ(r.first, (QList<qint64>{half, bTemp, cb07, cb08b}));
    EXPECT_EQ(r.last, (QList<qint64>{q4, bq3, cb07, cb08b}));
    Q_UNUSED(q1);
    Q_UNUSED(q2);
    Q_UNUSED(bTempYear);
}

TEST_F(ConsolidateTest, OwnReportOfABlockTakesThatBlockOnceAndAnotherUnitsItsOwnReports)
{
    const QString edu = QStringLiteral("Khối Giáo dục");
    const qint64 a = report(kB14, QStringLiteral("Cả năm"), kA, kAKind, {}, edu);
    report(kB14, QStringLiteral("Cả năm"), kB, kBKind, {}, QStringLiteral("Khối Công nghiệp"));
    const QString named = kOwn + QStringLiteral("(Khối Giáo dục)");
    for (const QString& header : {kOwn, named}) {
        SCOPED_TRACE(header.toStdString());
        const budget::InputChoice r = budget::chooseInputReports(ctx(), input(kB15, QStringLiteral("Cả năm"), header, edu));
        EXPECT_EQ(r.message, QString());
        EXPECT_TRUE(r.ownUnit);
        EXPECT_EQ(r.headerUnit, named);
        EXPECT_EQ(r.chosen, QList<qint64>{a});
    }
    // Another unit's report: no block, its name kept.
    const budget::InputChoice other = budget::chooseInputReports(ctx(), input(kB15, QStringLiteral("Cả năm"), kB, edu));
    EXPECT_FALSE(other.ownUnit);
    EXPECT_EQ(other.headerUnit, kB);
    EXPECT_EQ(other.chosen.size(), 2);
    // Another unit's B08- gathers that unit's B08- reports alone.
    const qint64 b08 = report(kB08, QStringLiteral("Quý I"), kB, kBKind, {});
    report(kB08, QStringLiteral("Quý I"), kA, kAKind, {});
    report(kB07, QStringLiteral("Quý I"), kB, kBKind, {});
    EXPECT_EQ(budget::chooseInputReports(ctx(), input(kB08, QStringLiteral("Cả năm"), kB)).chosen, QList<qint64>{b08});
}

TEST_F(ConsolidateTest, NamesAndBlocksWithQuotesAndPatternSignsAreValues)
{
    const QString unit = QStringLiteral("Công đoàn 'Sông Hồng' 100%_A");
    const QString block = QStringLiteral("Khối 'A'_%");
    const qint64 id = report(kB14, QStringLiteral("Cả năm"), unit, kAKind, {{"22", "00", "sodutoan", 7}}, block);
    // A block that a pattern sign would match does not.
    report(kB14, QStringLiteral("Cả năm"), kB, kBKind, {{"22", "00", "sodutoan", 9}}, QStringLiteral("Khối 'A'xx"));
    load(kB15);
    budget::ConsolidationInput in = input(kB15, QStringLiteral("Cả năm"), kOwn, block);
    const budget::InputChoice c = budget::chooseInputReports(ctx(), in);
    ASSERT_EQ(c.chosen, QList<qint64>{id});
    EXPECT_EQ(c.headerUnit, kOwn + u'(' + block + u')');
    in.headerUnit = c.headerUnit;
    ASSERT_TRUE(budget::consolidatePortrait(ctx(), in, c).ok);
    EXPECT_EQ(cell("22", "01", "sodutoancoso"), QStringLiteral("7"));
    // Another unit's report by that name takes its lines.
    load(kB15);
    in = input(kB15, QStringLiteral("Cả năm"), unit);
    ASSERT_TRUE(portrait(in).ok);
    EXPECT_EQ(cell("22", "00", "sodutoan"), QStringLiteral("7"));
}

TEST_F(ConsolidateTest, EstimateOfThreeUnitKinds)
{
    report(kB14, QStringLiteral("Cả năm"), kA, kAKind,
           {{"05", "00", "sodutoan", 120}, {"17", "00", "sodutoan", 3}, {"22", "00", "sodutoan", 10000000},
            {"26", "00", "sodutoan", 4000000}});
    report(kB14, QStringLiteral("Cả năm"), kB, kBKind,
           {{"05", "00", "sodutoan", 300}, {"17", "00", "sodutoan", 2}, {"22", "00", "sodutoan", 6000000}});
    report(kB15b, QStringLiteral("Cả năm"), kC, kCKind,
           {{"17", "00", "sodutoan", 4}, {"22", "01", "sodutoan", 2000000}, {"22", "00", "sodutoan", 2000000}});
    const budget::ConsolidationResult r = consolidate(kB15, QStringLiteral("Cả năm"));
    EXPECT_EQ(budget::lineTaskWord(r.task), QStringLiteral("datinhlaidong40"));
    // Units by kind: A administrative, B enterprise; C sends no estimate of
    // its own kind and is not counted.
    EXPECT_EQ(cells({{"01", "01", "sodutoan"}, {"01", "02", "sodutoan"}, {"01", "03", "sodutoan"}, {"01", "00", "sodutoan"}}),
              (QStringList{"01.01 sodutoan=1", "01.02 sodutoan=1", "01.03 sodutoan=", "01.00 sodutoan=2"}));
    EXPECT_EQ(cells({{"05", "01", "sodutoan"}, {"05", "02", "sodutoan"}, {"05", "00", "sodutoan"}}),
              (QStringList{"05.01 sodutoan=120", "05.02 sodutoan=300", "05.00 sodutoan=420"}));
    // Officials: grassroots 3 + 2 on item 20, the attached unit's 4 on 21.
    EXPECT_EQ(cells({{"20", "00", "sodutoan"}, {"21", "00", "sodutoan"}, {"17", "00", "sodutoan"}}),
              (QStringList{"20.00 sodutoan=5", "21.00 sodutoan=4", "17.00 sodutoan=9"}));
    // Funding: A's by its kind on 22.01, B's on 22.02, C's in the
    // public-service column; totals over the levels.
    EXPECT_EQ(cells({{"22", "01", "sodutoancoso"}, {"22", "01", "soduyetdutoan"}, {"22", "01", "sodutoan"},
                     {"22", "02", "sodutoancoso"}, {"22", "02", "sodutoan"}, {"22", "00", "sodutoancoso"},
                     {"22", "00", "soduyetdutoan"}, {"22", "00", "sodutoan"}, {"26", "00", "sodutoan"}}),
              (QStringList{"22.01 sodutoancoso=10.000.000", "22.01 soduyetdutoan=2.000.000", "22.01 sodutoan=12.000.000",
                           "22.02 sodutoancoso=6.000.000", "22.02 sodutoan=6.000.000", "22.00 sodutoancoso=16.000.000",
                           "22.00 soduyetdutoan=2.000.000", "22.00 sodutoan=18.000.000", "26.00 sodutoan=4.000.000"}));
    // One line per layout line, the layout's order.
    EXPECT_EQ(number("SELECT count(*) FROM work.chitieuNSCDtemp"), 24);
    EXPECT_EQ(text("SELECT group_concat(masomuc || '.' || masotieumuc, ' ') FROM (SELECT * FROM work.chitieuNSCDtemp "
                   "WHERE stt <= 4 ORDER BY stt)"),
              QStringLiteral("01.00 01.01 01.02 01.03"));
}

TEST_F(ConsolidateTest, SettlementOfAHalfYearCountsEachDayOnce)
{
    report(kB07, QStringLiteral("Quý I"), kA, kAKind,
           {{"05", "00", "soquyettoan", 118}, {"26", "00", "soquyettoan", 5000000}, {"31", "00", "soquyettoan", 1000000}});
    report(kB07, QStringLiteral("Quý II"), kA, kAKind,
           {{"05", "00", "soquyettoan", 120}, {"26", "00", "soquyettoan", 7000000}, {"31", "00", "soquyettoan", 1500000}});
    const auto checks = {std::tuple{"26", "00", "soquyettoan"}, std::tuple{"31", "00", "soquyettoan"},
                         std::tuple{"05", "01", "soquyettoan"}, std::tuple{"05", "00", "soquyettoan"},
                         std::tuple{"01", "01", "soquyettoan"}, std::tuple{"01", "00", "soquyettoan"}};
    // Opening from the first quarter, spending of both, workers at the end.
    const QStringList expected{"26.00 soquyettoan=5.000.000", "31.00 soquyettoan=2.500.000", "05.01 soquyettoan=120",
                               "05.00 soquyettoan=120", "01.01 soquyettoan=1", "01.00 soquyettoan=1"};
    consolidate(kB08, QStringLiteral("6 tháng đầu năm"));
    EXPECT_EQ(cells(checks), expected);
    // The unit's half-year report covers both quarters: it alone is taken.
    report(kB07, QStringLiteral("6 tháng đầu năm"), kA, kAKind,
           {{"05", "00", "soquyettoan", 120}, {"26", "00", "soquyettoan", 5000000}, {"31", "00", "soquyettoan", 2500000}});
    consolidate(kB08, QStringLiteral("6 tháng đầu năm"));
    EXPECT_EQ(cells(checks), expected);
}

TEST_F(ConsolidateTest, TopLevelEstimateKeepsTheOwnUnitsDirectGrants)
{
    report(kB15c, QStringLiteral("Cả năm"), kOwn, QStringLiteral("Kevarra"),
           {{"25", "01", "sodutoancoso", 1000000}, {"25", "00", "sodutoancoso", 1000000}});
    report(kB15, QStringLiteral("Cả năm"), kA, QStringLiteral("Cơ quan LĐLĐ tỉnh, thành phố"),
           {{"25", "01", "sodutoancoso", 500000}, {"25", "00", "sodutoancoso", 500000}});
    consolidate(kB15c, QStringLiteral("Cả năm"));
    EXPECT_EQ(cells({{"25", "01", "sodutoancoso"}, {"25", "02", "sodutoancoso"}, {"25", "00", "sodutoancoso"}}),
              (QStringList{"25.01 sodutoancoso=1.000.000", "25.02 sodutoancoso=500.000", "25.00 sodutoancoso=1.500.000"}));
}

TEST_F(ConsolidateTest, GrassrootsUnionWithMembersPutsItsOwnFiguresApart)
{
    // A member union (A) and the grassroots union itself (the own unit):
    // spending, workers and the upper level's grant.
    struct Case {
        QString target, input, column;
        QStringList expected;
    };
    const QList<Case> cases = {
        // Both units added up; the grant of the own unit alone.
        {kB25, kB07, QStringLiteral("soquyettoan"), {"31.00 soquyettoan=150", "05.00 soquyettoan=15", "25.00 soquyettoan=30"}},
        {kB26, kB14, QStringLiteral("sodutoan"), {"31.00 sodutoan=150", "05.00 sodutoan=15", "25.00 sodutoan=30"}},
        // The members' figures and the union's own in two columns.
        {kB27, kB07, QStringLiteral("soquyettoan"),
         {"31.00 soquyettoancoso=100", "31.00 soquyettoancqqh=50", "31.00 soquyettoan=150", "05.00 soquyettoancoso=10",
          "05.00 soquyettoancqqh=5", "25.00 soquyettoancoso=20", "25.00 soquyettoancqqh=30", "25.00 soquyettoan=50"}},
        {kB28, kB14, QStringLiteral("sodutoan"),
         {"31.00 sodutoancoso=100", "31.00 sodutoancqqh=50", "31.00 sodutoan=150", "05.00 sodutoancoso=10",
          "05.00 sodutoancqqh=5", "25.00 sodutoancoso=20", "25.00 sodutoancqqh=30", "25.00 sodutoan=50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.left(4).toStdString());
        exec("DELETE FROM finance.chitieuNSCD");
        exec("DELETE FROM finance.baocaoNSCD");
        const QByteArray col = c.column.toLatin1();
        report(c.input, QStringLiteral("Cả năm"), kA, kAKind,
               {{"05", "00", col.constData(), 10}, {"31", "00", col.constData(), 100}, {"25", "00", col.constData(), 20}});
        report(c.input, QStringLiteral("Cả năm"), kOwn, kAKind,
               {{"05", "00", col.constData(), 5}, {"31", "00", col.constData(), 50}, {"25", "00", col.constData(), 30}});
        consolidate(c.target, QStringLiteral("Cả năm"));
        QStringList got;
        for (const QString& e : c.expected) {
            const QString line = e.section(u' ', 0, 0), column = e.section(u' ', 1).section(u'=', 0, 0);
            got << line + u' ' + column + u'=' + cell(line.section(u'.', 0, 0), line.section(u'.', 1), column);
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(ConsolidateTest, AssetReportsAddUpPerKind)
{
    report(kB20, QStringLiteral("Cả năm"), kA, kAKind,
           {{"104", "chiếc", "sodutoan", 1}, {"104", "chiếc", "soquyettoan", 30000000}});
    report(kB20, QStringLiteral("Cả năm"), kB, kBKind,
           {{"104", "bộ", "sodutoancoso", 2}, {"104", "bộ", "soquyettoancoso", 50000000}});
    consolidate(kB20, QStringLiteral("Cả năm"));
    EXPECT_EQ(rows("SELECT masomuc, masotieumuc, chitieu, Strsodutoan, Strsoquyettoan, Strsodutoancoso, "
                   "Strsoquyettoancoso, Strsodutoancqtn, Strsoquyettoancqtn FROM work.chitieuNSCDtemp "
                   "WHERE masomuc = '104'"),
              QStringList{QStringLiteral("104|cái|Loại 104|1|30.000.000|2|50.000.000|3|80.000.000")});
}

TEST_F(ConsolidateTest, AFailingStatementLeavesTheLinesLoggedAndSaysSo)
{
    report(kB14, QStringLiteral("Cả năm"), kA, kAKind, {{"22", "00", "sodutoan", 10}});
    load(kB15);
    exec("UPDATE work.chitieuNSCDtemp SET Strsodutoan = 'trước' WHERE masomuc = '22'");
    const QStringList before = allLines();
    // The total column of the scratch lines cannot be written: the
    // computation fails after the copies have run.
    const testsupport::FailingStatement refused(QStringLiteral("UPDATE"), QStringLiteral("chitieuNSCDtemp"),
                                                {QStringLiteral(" sodutoan =")}, QStringLiteral("hỏng"));
    QFile::remove(pf.file(QStringLiteral("data/log.txt")));
    const budget::ConsolidationResult r = portrait(input(kB15, QStringLiteral("Cả năm")));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Gặp lỗi khi đang tổng hợp báo cáo!"));
    EXPECT_EQ(allLines(), before);
    EXPECT_TRUE(QString::fromUtf8(testsupport::readFile(pf.file(QStringLiteral("data/log.txt"))))
                    .contains(QStringLiteral("TongHopBaoCaoCapDuoi")));
}

// A district's quarter on the chart a fresh install ships: a grassroots unit
// of an administrative body and one of an enterprise send their settlement
// (B07) and estimate (B14). Each figure counts once, in the sub-item of the
// sending unit's kind, in the consolidated report and in the summary book,
// whether the report holds an item's total line alone (as the chart offers
// it), its total line and sub-items both (as the earlier chart offered them),
// or sub-items alone; the group lines and the closing balance agree with
// the lines. The figures, worked out by hand: consolidate_fixture.h.
class StarterConsolidation : public ConsolidateTest {
protected:
    void SetUp() override
    {
        ConsolidateTest::SetUp();
        if (HasFatalFailure())
            return;
        budgettest::copyStarterChart(s);
    }
};

TEST_F(StarterConsolidation, TwoUnitKindsCountEachFigureOnceByTheirKind)
{
    using namespace district;
    struct Book {
        QString input, period, target, summary, column;
    };
    const Book books[] = {
        {kB07, QStringLiteral("Quý I"), kB08, kS84, QStringLiteral("soquyettoan")},
        {kB14, QStringLiteral("Cả năm"), kB15, QStringLiteral("S83-Sổ tổng hợp dự toán thu, chi tài chính công đoàn"),
         QStringLiteral("sodutoan")},
    };
    for (const Shape* shape : {&kTotals, &kTotalsAndSubItems, &kSubItems})
        for (const Book& bk : books) {
            SCOPED_TRACE(std::string(shape->name) + " " + bk.target.left(4).toStdString());
            exec("DELETE FROM finance.chitieuNSCD");
            exec("DELETE FROM finance.baocaoNSCD");
            for (const bool a : {true, false}) {
                const qint64 id = report(bk.input, bk.period, a ? kUnitA : kUnitB, a ? kKindA : kKindB, {});
                for (const auto& [item, sub, v] : linesOf(*shape, a))
                    insert(db::schema::Finance, QStringLiteral("chitieuNSCD"),
                           {{"IDdonvi", id}, {"masomuc", item}, {"masotieumuc", sub}, {"ploaibc", "1"}, {bk.column, v * 1000}});
            }
            consolidate(bk.target, bk.period);
            EXPECT_EQ(consolidatedLinesShown([&](const QString& item, const QString& sub, bool level) {
                          return cell(item, sub, bk.column + (level ? QStringLiteral("coso") : QString()));
                      }),
                      consolidatedLines());
            ASSERT_TRUE(landscape(bk.summary, bk.period).ok);
            const db::Recordset book = s.query(QStringLiteral("SELECT tendonvibc, Str%1 FROM work.TonghopchitietTHNSCDtemp"
                                                              " ORDER BY stt")
                                                   .arg(bookColumns().join(QStringLiteral(", Str"))));
            const QStringList shown = bookRowsShown(
                book.recordCount(), [&](int r) { return book.valueAt(r, 0).toString(); },
                [&](int r, const QString& c) { return book.valueAt(r, QStringLiteral("Str") + c).toString(); });
            EXPECT_EQ(shown, bookRows());
        }
}

// ---- Landscape books ----

TEST_F(ConsolidateTest, StoredRowsAreNumberedInDisplayOrderWithTheirTexts)
{
    const qint64 r1 = report(kB13, QStringLiteral("Quý I"), QStringLiteral("Công ty In Hà Nội"), kBKind, {});
    const qint64 r2 = report(kB13, QStringLiteral("Quý II"), kB, kBKind, {});
    exec("UPDATE finance.baocaoNSCD SET Tendonvicap2 = 'Hà Nội', Tendonvicap3 = 'Cầu Giấy' WHERE id = ?", {r2});
    auto row = [&](qint64 report, const QString& unit, const QString& district, double group, const QVariant& f55,
                   const QVariant& f62) {
        insert(db::schema::Finance, QStringLiteral("chitietTHSNCT"),
               {{"IDdonvi", report}, {"tendonvi", unit}, {"quanhuyen", district}, {"tinhnganh", "Hà Nội"},
                {"ploaibc", group}, {"f55", f55}, {"f62", f62}, {"Strf55", "cũ"}, {"Strf62", "cũ"}, {"f65", 0},
                {"Strf65", "cũ"}});
    };
    row(r1, QStringLiteral("Xí nghiệp 1"), QStringLiteral("Đống Đa"), 2, 1234567500.0, QVariant());
    row(r1, QStringLiteral("Xí nghiệp 2"), QStringLiteral("Ba Đình"), 1, -2000.0, 0.0);
    row(r2, QString(), QString(), 1, 1000.0, 1000.0);
    row(r2, QStringLiteral("Nhà máy 4"), QStringLiteral("Ba Đình"), 2, 0.0, 3000.0);
    const budget::ConsolidationResult r = landscape(kB13, QStringLiteral("Cả năm"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, QString());
    EXPECT_EQ(r.workTable, QStringLiteral("chitietTHSNCTtemp"));
    EXPECT_EQ(r.storedTable, QStringLiteral("TonghopchitietTHSNCT"));
    EXPECT_EQ(r.rows, 4);
    // Order: group, district, province. The nameless row is B's, named from
    // its report's header.
    EXPECT_EQ(rows("SELECT stt, tendonvi, quanhuyen, Strf55, Strf62, Strf65 FROM work.chitietTHSNCTtemp ORDER BY stt"),
              (QStringList{QStringLiteral("1|Xí nghiệp 2|Ba Đình|-2||"), QStringLiteral("2|") + kB + QStringLiteral("|Cầu Giấy|1|1|"),
                           QStringLiteral("3|Nhà máy 4|Ba Đình||3|"), QStringLiteral("4|Xí nghiệp 1|Đống Đa|1.234.568||")}));
    // Another consolidation starts from an empty table.
    ASSERT_TRUE(landscape(kB13, QStringLiteral("Quý I")).ok);
    EXPECT_EQ(number("SELECT count(*) FROM work.chitietTHSNCTtemp"), 2);
}

TEST_F(ConsolidateTest, ServiceUnitBooksShowTheirSpendingWithTwoDecimals)
{
    const qint64 id = report(kB12, QStringLiteral("Cả năm"), kC, kCKind, {});
    insert(db::schema::Finance, QStringLiteral("chitietTHSNCT"),
           {{"IDdonvi", id}, {"tendonvi", "Trường A"}, {"chiKDDV", 1234500.0}, {"f05", 7000.0}, {"f55", QVariant()}});
    ASSERT_TRUE(landscape(kB12, QStringLiteral("Cả năm")).ok);
    EXPECT_EQ(rows("SELECT StrchiKDDV, Strf05, Strf55 FROM work.chitietTHSNCTtemp"), QStringList{"1.234,50|7|"});
}

TEST_F(ConsolidateTest, InputsWithoutRowsLeaveAnEmptyBookAndSaySo)
{
    report(kB13, QStringLiteral("Cả năm"), kB, kBKind, {});
    load(kB13);
    // Rows of an earlier consolidation go.
    exec("INSERT INTO work.chitietTHSNCTtemp (tendonvi) VALUES ('cũ')");
    const budget::ConsolidationInput in = input(kB13, QStringLiteral("Cả năm"));
    const budget::ConsolidationResult r = budget::consolidateLandscape(ctx(), in, budget::chooseInputReports(ctx(), in));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.rows, 0);
    EXPECT_EQ(r.message, QStringLiteral("Các báo cáo đầu vào chưa có số liệu để tổng hợp!"));
    EXPECT_EQ(number("SELECT count(*) FROM work.chitietTHSNCTtemp"), 0);
}

TEST_F(ConsolidateTest, SummaryBookFormulasCountAnEmptyColumnAsZero)
{
    exec("DELETE FROM work.TonghopchitietTHNSCDtemp");
    const std::pair<const char*, QVariant> given[] = {
        {"f2201", 100}, {"f22021", 50}, {"f11023", 10}, {"f11012", 20}, {"f11022", 30}, {"f2401", 5},
        {"f2402", 5},   {"f2501", 100}, {"f26", 80},    {"f22022", 60}, {"f22023", 20}, {"f28", 10},
        {"f30", 40},    {"f32", 10},    {"f29", 70},    {"f31", 30},    {"f3701", 20},  {"f3702", 10},
        {"f45", QVariant()}};
    QVariantMap row;
    for (const auto& [col, v] : given)
        row.insert(QLatin1String(col), v);
    insert(db::schema::Work, QStringLiteral("TonghopchitietTHNSCDtemp"), row);
    QString error;
    ASSERT_TRUE(budget::computeFormulaColumns(ctx().work, QStringLiteral("TonghopchitietTHNSCDtemp"), &error)) << error.toStdString();
    EXPECT_EQ(rows("SELECT f22, f23, fIA, fIB, f27, f34, fIIA, fIIB, f48 FROM work.TonghopchitietTHNSCDtemp"),
              QStringList{"160|50|220|400|90|50|240|270|130"});
    // Spending above receipts leaves a negative balance, shown with its sign.
    exec("UPDATE work.TonghopchitietTHNSCDtemp SET f29 = 270000, f2201 = 100000, f05012 = -3000");
    ASSERT_TRUE(budget::computeFormulaColumns(ctx().work, QStringLiteral("TonghopchitietTHNSCDtemp")));
    ASSERT_TRUE(budget::DinhDangCotSoNgang(ctx().work, QStringLiteral("TonghopchitietTHNSCDtemp"),
                                           budget::kindCodeOf(kS84)));
    EXPECT_EQ(rows("SELECT Strf48, Strf05012, Strf11, Strf2201 FROM work.TonghopchitietTHNSCDtemp"),
              QStringList{"-170|-3|-3|100"});
}

} // namespace

namespace {

// A summary book's figures as the book shows them, in thousands: grouped by
// threes, the sign kept, a zero empty, a part of a thousand rounded away.
TEST_F(ConsolidateTest, SummaryBookShowsEachFigureInThousandsGroupedByThrees)
{
    const struct {
        double stored;
        const char* shown;
    } cases[] = {{0, ""},
                 {1000, "1"},
                 {999000, "999"},
                 {1000000, "1.000"},
                 {12345000, "12.345"},
                 {1234567000, "1.234.567"},
                 {-170000, "-170"},
                 {-1000000, "-1.000"},
                 {999999999999000, "999.999.999.999"},
                 {1234567, "1.235"},
                 {1234499, "1.234"},
                 {-400, ""}};
    exec("DELETE FROM work.TonghopchitietTHNSCDtemp");
    QStringList expected;
    for (const auto& c : cases) {
        insert(db::schema::Work, QStringLiteral("TonghopchitietTHNSCDtemp"), {{"f2201", c.stored}});
        expected << QString::fromUtf8(c.shown);
    }
    ASSERT_TRUE(budget::DinhDangCotSoNgang(ctx().work, QStringLiteral("TonghopchitietTHNSCDtemp"),
                                           budget::kindCodeOf(kS84)));
    EXPECT_EQ(rows("SELECT Strf2201 FROM work.TonghopchitietTHNSCDtemp ORDER BY id"), expected);
}

} // namespace
