// The fill of a budget report from the accounts, without its window: the
// report's lines loaded as a new report would have them, the postings of
// 2015 written by the voucher writer, then the fill; the figures worked out by
// hand beside each case.
#include "budget/budgetfill_fixture.h"

#include "budget/budgetfill.h"
#include "budget/budgetregister.h"
#include "budget/budgetsave.h"
#include "budget/closingvoucher.h"
#include "budget/budgettemplates.h"
#include "budget/starterchart_fixture.h"
#include "budget/summaryrows.h"
#include "catalogs/catalogs_fixture.h"
#include "core/log.h"
#include "support/sharedfiles.h"
#include "support/reportkinds.h"

using namespace reportkinds;

using namespace filltest;

namespace {

// Each case runs in the same order: post writes the vouchers, load puts the kind's empty lines in
// work.chitieuNSCDtemp, fill computes figures into those lines, and cell or rows reads them back.
// The scratch table is the only link between load, fill and the readers, so a case that changes
// the report kind has to call load again before the next fill.
class BudgetFillTest : public Data<catalogstest::Fixture> {
protected:
    void SetUp() override
    {
        // An ASSERT failing inside the base SetUp returns only from that function. Without the
        // HasFatalFailure check, chart() would go on to run its statements on a database that was
        // not set up.
        catalogstest::Fixture::SetUp();
        if (HasFatalFailure())
            return;
        // Comes after the base SetUp because it deletes the MLNSCD and loaits rows written there
        // and puts its own in their place.
        chart();
    }
    // The kind's empty lines, as "&Nhập mới" loads them.
    void load(const QString& title)
    {
        // A failing ASSERT here leaves this helper only, and the calling test goes on with
        // whatever lines the scratch table holds.
        budget::LineLoad l;
        l.title = title;
        l.mode = WindowMode::New;
        l.book = budget::Book::Entered;
        const budget::LoadedLines r = budget::NapDongBaoCao(ctx(), l);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    // Returns the result unchecked, so that the refusal cases can look at ok, message and period
    // themselves. The default unit name is the one the cases register their B06 decisions under; a
    // case about another unit has to pass its own.
    budget::FillResult fill(const QString& title, const QString& period, const QString& ownKind,
                            const QString& unit = QStringLiteral("Công đoàn Điện lực"))
    {
        budget::FillInput in;
        in.title = title;
        in.period = period;
        // Header and own unit type get the same value, so no case in these tests tells apart which
        // of the two the fill goes by.
        in.headerKind = ownKind;
        in.ownKind = ownKind;
        in.unitName = unit;
        in.book = budget::Book::Entered;
        in.mode = WindowMode::New;
        return budget::LaySoLieuKeToan(ctx(), in);
    }
    // Settled, decision, estimate and difference of a B05 line.
    QString b05(const QString& item, const QString& sub)
    {
        // An amount that shows nothing leaves an empty place between the slashes: "200.000///" is
        // a settled figure alone. A missing line also reads as "///", since cell gives an empty
        // text for it.
        return QStringList{cell(item, sub, QStringLiteral("soquyettoan")), cell(item, sub, QStringLiteral("soquyettoancqtn")),
                           cell(item, sub, QStringLiteral("sodutoan")), cell(item, sub, QStringLiteral("soluyke"))}
            .join(u'/');
    }
};

const QString kCoSo = QStringLiteral("Cơ sở HCSN TW");

// Covers the period limits, the sign of reductions and the totals above the posted lines. The
// second quarter runs from April to June, so of the three postings on 31.02 the April and May ones
// count and the March one does not.
TEST_F(BudgetFillTest, SettlementTakesThePeriodsPostingsWithReductionsNegated)
{
    post(QStringLiteral("10/04/2015"), QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("300.000"));
    // The last argument makes post write IDNSCD = 1, which marks the line as a reduction. The
    // amount itself stays positive in the voucher; it is the fill that subtracts it.
    post(QStringLiteral("12/05/2015"), QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("100.000"), true);
    post(QStringLiteral("15/03/2015"), QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("70.000"));
    post(QStringLiteral("20/06/2015"), QStringLiteral("24"), QStringLiteral("01"), QStringLiteral("50.000"));
    post(QStringLiteral("21/06/2015"), QStringLiteral("31"), QStringLiteral("04"), QStringLiteral("9.000"));
    // The B07 layout is made of the chart rows whose quyettoan is not 0, ordered by that number.
    // So 22.01 (0) gets no line, and 27.00 (15) comes last, after 48.00 (13), whatever its item
    // number.
    load(kB07);
    const budget::FillResult r = fill(kB07, QStringLiteral("Quý II"), kCoSo);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(rec.texts.isEmpty());
    const QString q = QStringLiteral("soquyettoan");
    // 300.000 - 100.000 in the quarter; March's 70.000 is before it.
    EXPECT_EQ(cell("31", "02", q), QStringLiteral("200.000"));
    // The item's total holds its rewards (sub-item 04) once, and so does
    // their own line.
    EXPECT_EQ(cell("31", "00", q), QStringLiteral("209.000"));
    // Nothing was posted on 31.00 itself, so its 209.000 is 200.000 from 31.02 plus these 9.000.
    // Counting the rewards twice would give 218.000.
    EXPECT_EQ(cell("31", "04", q), QStringLiteral("9.000"));
    // A layout line without postings shows an empty text, not "0".
    EXPECT_EQ(cell("31", "01", q), QString());
    // Item 24 only per sub-item; its total from the recompute.
    EXPECT_EQ(cell("24", "01", q), QStringLiteral("50.000"));
    // Only 24.01 was posted. The 50.000 goes up from there to 24.00 and then to I.A, each level
    // holding it once.
    EXPECT_EQ(cell("24", "00", q), QStringLiteral("50.000"));
    EXPECT_EQ(cell("I", "A", q), QStringLiteral("50.000"));
    EXPECT_EQ(cell("II", "A", q), QStringLiteral("209.000"));
    // The closing balance is income less spending, 50.000 - 209.000, and it may go below zero.
    EXPECT_EQ(cell("48", "00", q), QStringLiteral("-159.000"));
    // Every layout line is kept, in the layout's order, named from the chart.
    EXPECT_EQ(rows(QStringLiteral("SELECT masomuc || '.' || masotieumuc FROM work.chitieuNSCDtemp ORDER BY stt")),
              (QStringList{"I.A", "I.B", "22.00", "24.00", "24.01", "24.02", "II.A", "II.B", "31.00", "31.01", "31.02",
                           "31.04", "48.00", "27.00"}));
    // The posting carries only the codes 31 and 02; the line's text comes from the chart row with
    // the same two codes.
    EXPECT_EQ(text(QStringLiteral("SELECT chitieu FROM work.chitieuNSCDtemp WHERE masomuc = '31' AND masotieumuc = '02'")),
              QStringLiteral("Chi văn hoá"));
    EXPECT_EQ(budget::lineTaskWord(r.task), QStringLiteral("datinhlaidong40"));
}

// Rewards posted under item 31's "of which" line fill that line and count
// once in the item's total and the spending above it; the summary book's
// reward column reads them from the filled report.
TEST_F(BudgetFillTest, RewardsFillTheirOwnLineAndTheSummaryBooksRewardColumn)
{
    // Posted on the item itself, without a sub-item. This amount has no line of its own below
    // 31.00, so it can be seen only in the item's total.
    post(QStringLiteral("05/04/2015"), QStringLiteral("31"), QStringLiteral("00"), QStringLiteral("500.000"));
    post(QStringLiteral("06/04/2015"), QStringLiteral("31"), QStringLiteral("04"), QStringLiteral("40.000"));
    post(QStringLiteral("07/04/2015"), QStringLiteral("31"), QStringLiteral("04"), QStringLiteral("15.000"));
    post(QStringLiteral("08/04/2015"), QStringLiteral("31"), QStringLiteral("04"), QStringLiteral("5.000"), true);
    post(QStringLiteral("09/04/2015"), QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("30.000"));
    post(QStringLiteral("10/04/2015"), QStringLiteral("24"), QStringLiteral("01"), QStringLiteral("100.000"));
    load(kB07);
    const budget::FillResult r = fill(kB07, QStringLiteral("Quý II"), kCoSo);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QString q = QStringLiteral("soquyettoan");
    // Rewards 40.000 + 15.000 - 5.000; the item 500.000 + 50.000 + 30.000.
    const std::pair<const char*, const char*> lines[] = {
        {"31.00", "580.000"}, {"31.01", ""}, {"31.02", "30.000"}, {"31.04", "50.000"},
        {"II.A", "580.000"},  {"II.B", "580.000"}, {"I.B", "100.000"}, {"48.00", "-480.000"},
    };
    // Gathering all the lines into two lists makes one comparison show every figure at once when
    // something is off, instead of stopping at the first.
    QStringList shown, want;
    for (const auto& [line, figure] : lines) {
        const QString code = QLatin1String(line);
        // The code is cut at its dot: "31.04" becomes item 31 and sub-item 04, "II.A" becomes item
        // II and sub-item A.
        shown << code + u'=' + cell(code.section(u'.', 0, 0), code.section(u'.', 1), q);
        want << code + u'=' + QLatin1String(figure);
    }
    EXPECT_EQ(shown, want);
    // The three reward postings have to end up in the one line the layout gave. A second 31.04
    // line would go unseen by cell, which reads only the first match.
    EXPECT_EQ(lineCount(QStringLiteral("31"), QStringLiteral("04")), 1);

    // The filled report as the district's summary book takes it in.
    budget::InputReport in;
    // The header is filled in by hand, because the summary book works on an InputReport and not on
    // the scratch table. The lines are then copied over from the filled report.
    in.id = 1;
    in.loaibaocao = kB07;
    in.loaidonvi = kCoSo;
    in.madonvi = QStringLiteral("DL");
    in.tendonvi = QStringLiteral("Công đoàn Điện lực");
    // Reads the numeric column, not its Str twin. The number is a thousand times the figure shown,
    // so a line showing 50.000 holds 50,000,000 here.
    const db::Recordset rs = db::Recordset::snapshot(
        s, QStringLiteral("SELECT masomuc, masotieumuc, soquyettoan FROM work.chitieuNSCDtemp ORDER BY stt, id"));
    ASSERT_TRUE(rs.ok());
    for (int i = 0; i < rs.recordCount(); ++i) {
        budget::ReportLine l;
        l.masomuc = rs.valueAt(i, 0).toString();
        l.masotieumuc = rs.valueAt(i, 1).toString();
        // A null amount is left out of the map, so the line carries no figure for that column
        // instead of a zero.
        if (!rs.valueAt(i, 2).isNull())
            l.amounts.insert(q, rs.valueAt(i, 2).toDouble());
        in.lines << l;
    }
    const QList<budget::LandscapeRow> rows = budget::rowsOfReport(
        budget::kindCodeOf(QStringLiteral("S84-Sổ tổng hợp quyết toán thu, chi tài chính công đoàn")), in,
        QStringLiteral("Liên đoàn Lao động"));
    // One report makes one row of the book. This has to be an ASSERT, since the checks after it
    // index rows[0].
    ASSERT_EQ(rows.size(), 1);
    // The reward column ("Chi khen thưởng") and the movement's column.
    EXPECT_EQ(rows[0].figure(QStringLiteral("f36")), 50000.0 * 1000);
    // The rewards are also part of the movement's column: 580.000 includes the 50.000 shown in
    // f36. Adding the two columns would count the rewards twice.
    EXPECT_EQ(rows[0].figure(QStringLiteral("f31")), 580000.0 * 1000);
}

TEST_F(BudgetFillTest, AnotherMachinesPendingSaveNeitherStallsNorFailsTheFill)
{
    // The voucher and the lines are in place before the other machine starts its write, so the
    // fill is the only step that runs against the held file.
    post(QStringLiteral("10/04/2015"), QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("300.000"));
    load(kB07);
    // No wait at all: a fill that asked for the shared files' write lock
    // would fail at once.
    int waits = 0;
    // Both waits are zero, and the callback counts how often a wait is switched on. The case
    // therefore checks two things: the fill succeeds, and it never began to wait.
    s.setWriteWait(0, 0, [&](bool on) { waits += on ? 1 : 0; });
    testsupport::OtherMachineWrite other;
    // The path of the main database file is asked from the session's own database list, so the
    // hold is on the very file this session has open.
    ASSERT_TRUE(other.hold(s.scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'")).toString()));
    const budget::FillResult r = fill(kB07, QStringLiteral("Quý II"), kCoSo);
    // Released before the assertions, because a failing ASSERT_TRUE would return from the test and
    // skip this call.
    other.release();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(waits, 0);
    EXPECT_TRUE(rec.texts.isEmpty());
    EXPECT_EQ(cell("31", "02", QStringLiteral("soquyettoan")), QStringLiteral("300.000"));
    EXPECT_EQ(cell("II", "A", QStringLiteral("soquyettoan")), QStringLiteral("300.000"));
}

// Covers three rules of the autonomy report: closing voucher lines do not count as spending, the
// estimate and decision come from the unit's B06 report of the same period, and filling again
// changes nothing.
TEST_F(BudgetFillTest, AutonomyReportLeavesOutClosingLinesAndTakesTheDecision)
{
    post(QStringLiteral("10/02/2015"), QStringLiteral("27"), QStringLiteral("00"), QStringLiteral("200.000"));
    // The last argument makes this a closing voucher. Its 80.000 is missing from the 200.000
    // expected on 27.00 here, but it is part of the 280.000 the settlement report shows at the end
    // of the case.
    post(QStringLiteral("31/12/2015"), QStringLiteral("27"), QStringLiteral("00"), QStringLiteral("80.000"), false, true);
    post(QStringLiteral("11/02/2015"), QStringLiteral("28"), QStringLiteral("00"), QStringLiteral("50.000"));
    post(QStringLiteral("12/02/2015"), QStringLiteral("29"), QStringLiteral("011"), QStringLiteral("300.000"));
    post(QStringLiteral("13/02/2015"), QStringLiteral("29"), QStringLiteral("01"), QStringLiteral("40.000"));
    const QString unit = QStringLiteral("Công đoàn Điện lực");
    // The two amounts are estimate and decision, in that order, in the unit the report shows; b06
    // multiplies them by 1000 for storage. 600000 is therefore shown as 600.000.
    b06(unit, QStringLiteral("Cả năm"), {{"29", "00", 600000, 500000}});
    // Another period's and another unit's decisions are not taken.
    b06(unit, QStringLiteral("Quý I"), {{"29", "00", 1000, 1000}});
    b06(QStringLiteral("Công đoàn khác"), QStringLiteral("Cả năm"), {{"29", "00", 7000, 7000}});
    load(kB05);
    // settled / decision / estimate / difference
    const QStringList expected{QStringLiteral("200.000///"), QStringLiteral("///"),
                               QStringLiteral("340.000/500.000/600.000/160.000"), QStringLiteral("300.000///-300.000")};
    // The second run fills lines that already hold figures, with no load between. It must replace
    // them: adding to them would turn 200.000 into 400.000.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const budget::FillResult r = fill(kB05, QStringLiteral("Cả năm"), kCoSo, unit);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ((QStringList{b05("27", "00"), b05("28", "00"), b05("29", "00"), b05("29", "011")}), expected);
    }
    // Without the decision, the report's own estimate and decision stay.
    exec(QStringLiteral("DELETE FROM finance.baocaoNSCD WHERE loaibaocao LIKE 'B06%'"));
    // There is again no load before these runs, so 600.000 and 500.000 can come only from the
    // lines themselves, left there by the earlier fills. A fill that finds no decision must not
    // clear them.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(fill(kB05, QStringLiteral("Cả năm"), kCoSo, unit).ok);
        EXPECT_EQ(b05("29", "00"), expected[2]);
    }
    // The settlement report counts the closing voucher's line.
    load(kB07);
    // The kinds have different layouts, hence the new load. Item 27 now shows 200.000 + 80.000.
    ASSERT_TRUE(fill(kB07, QStringLiteral("Cả năm"), kCoSo).ok);
    EXPECT_EQ(cell("27", "00", QStringLiteral("soquyettoan")), QStringLiteral("280.000"));
}

// The consolidated report has one settlement column per level of unit. The fill writes the unit's
// own postings to the column of its type and the same figure to soquyettoan.
TEST_F(BudgetFillTest, ConsolidatedSettlementFillsTheOwnTypesColumn)
{
    post(QStringLiteral("10/02/2015"), QStringLiteral("29"), QStringLiteral("01"), QStringLiteral("10.000"));
    post(QStringLiteral("11/02/2015"), QStringLiteral("29"), QStringLiteral("011"), QStringLiteral("20.000"));
    // Sub-item 012 has no row in the chart and 011 has no place in the B08 layout. Both are
    // counted on 29.01: 10.000 + 20.000 + 30.000 = 60.000.
    post(QStringLiteral("12/02/2015"), QStringLiteral("29"), QStringLiteral("012"), QStringLiteral("30.000"));
    post(QStringLiteral("13/02/2015"), QStringLiteral("25"), QStringLiteral("00"), QStringLiteral("5.000"));
    // An empty unit type falls to the same column as the province's office. The column names
    // differ in letter case, which does not matter, as SQLite compares column names without case.
    const struct {
        const char* kind;
        const char* column;
    } cases[] = {
        {"Cơ quan LĐLĐ quận, huyện", "Soquyettoancqqh"},
        {"Kevarra trung ương", "Soduyetquyettoan"},
        {"Cơ quan LĐLĐ tỉnh, thành phố", "soquyettoancqtn"},
        {"", "soquyettoancqtn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // New lines for each type, so that a figure left in the column of the type before cannot
        // pass for this one's.
        load(kB08);
        ASSERT_TRUE(fill(kB08, QStringLiteral("Cả năm"), QString::fromUtf8(c.kind)).ok);
        const QString col = QLatin1String(c.column);
        EXPECT_EQ(cell("29", "01", col), QStringLiteral("60.000"));
        EXPECT_EQ(cell("29", "01", QStringLiteral("soquyettoan")), QStringLiteral("60.000"));
        EXPECT_EQ(cell("29", "00", col), QStringLiteral("60.000"));
        // Item 25 arrives on its sub-item 01 line; the recompute totals it.
        EXPECT_EQ(cell("25", "01", col), QStringLiteral("5.000"));
        // The 5.000 was posted on 25.00. It stands on 25.01 and is totalled back once; keeping the
        // posted line as well would give 10.000.
        EXPECT_EQ(cell("25", "00", col), QStringLiteral("5.000"));
        // Three sub-items were posted for this line, and they have to be merged into the one the
        // layout has.
        EXPECT_EQ(lineCount(QStringLiteral("29"), QStringLiteral("01")), 1);
    }
}

TEST_F(BudgetFillTest, ServiceUnitReportDerivesTheLevelColumns)
{
    post(QStringLiteral("10/02/2015"), QStringLiteral("54"), QStringLiteral("00"), QStringLiteral("300.000"));
    post(QStringLiteral("10/02/2015"), QStringLiteral("26"), QStringLiteral("00"), QStringLiteral("200.000"));
    post(QStringLiteral("10/02/2015"), QStringLiteral("67"), QStringLiteral("00"), QStringLiteral("100.000"));
    post(QStringLiteral("10/02/2015"), QStringLiteral("72"), QStringLiteral("01"), QStringLiteral("30.000"));
    post(QStringLiteral("10/02/2015"), QStringLiteral("72"), QStringLiteral("02"), QStringLiteral("20.000"));
    // Gives the three level columns and then the total, so that one text shows both where an
    // amount went and that it was added up.
    const auto levels = [this](const char* item, const char* sub) {
        return QStringList{cell(item, sub, QStringLiteral("soquyettoancoso")),
                           cell(item, sub, QStringLiteral("soquyettoancqqh")),
                           cell(item, sub, QStringLiteral("soquyettoancqtn")), cell(item, sub, QStringLiteral("soquyettoan"))}
            .join(u'/');
    };
    // Without item 64 the line's total still counts its other levels.
    load(kB09);
    ASSERT_TRUE(fill(kB09, QStringLiteral("Cả năm"), QStringLiteral("Đơn vị trực thuộc")).ok);
    // The empty second place is the level of item 64, which has no posting yet. The total is still
    // 500.000 + 100.000, so an empty level must count as nothing and not make the whole sum empty.
    EXPECT_EQ(levels("01", "01"), QStringLiteral("500.000//100.000/600.000"));

    post(QStringLiteral("10/02/2015"), QStringLiteral("64"), QStringLiteral("00"), QStringLiteral("200.000"));
    // The lines are loaded afresh because the first fill has already taken lines away and written
    // figures; the added posting is then seen through a complete second fill.
    load(kB09);
    ASSERT_TRUE(fill(kB09, QStringLiteral("Cả năm"), QStringLiteral("Đơn vị trực thuộc")).ok);
    EXPECT_EQ(levels("01", "01"), QStringLiteral("500.000/200.000/100.000/800.000"));
    EXPECT_EQ(levels("01", "00"), QStringLiteral("500.000/200.000/100.000/800.000"));
    EXPECT_EQ(levels("72", "00"), QStringLiteral("30.000/20.000//50.000"));
    // The chart gives 72.01 a place in this layout, yet after the fill the line is gone: its
    // 30.000 now stands in the first level column of 72.00. Keeping both would show the remittance
    // twice.
    EXPECT_EQ(lineCount(QStringLiteral("72"), QStringLiteral("01")), 0);
    // 01 less 02 (empty) less the remittances 72 to 76.
    EXPECT_EQ(cell("04", "00", QStringLiteral("soquyettoan")), QStringLiteral("750.000"));
    // The raw item lines are off the layout.
    EXPECT_EQ(lineCount(QStringLiteral("54"), QStringLiteral("00")), 0);
}

TEST_F(BudgetFillTest, MissingLevelTargetIsAddedWhenTheLayoutHasIt)
{
    post(QStringLiteral("10/02/2015"), QStringLiteral("65"), QStringLiteral("00"), QStringLiteral("40.000"));
    load(kB09);
    // Removed after load and before fill, so the fill meets an amount whose target line is absent
    // although the chart's layout has it.
    exec(QStringLiteral("DELETE FROM work.chitieuNSCDtemp WHERE masomuc = '01' AND masotieumuc = '02'"));
    ASSERT_TRUE(fill(kB09, QStringLiteral("Cả năm"), QStringLiteral("Đơn vị trực thuộc")).ok);
    EXPECT_EQ(cell("01", "02", QStringLiteral("soquyettoancqqh")), QStringLiteral("40.000"));
    EXPECT_EQ(cell("01", "02", QStringLiteral("soquyettoan")), QStringLiteral("40.000"));
    // The added line takes its place from the chart: 01.02 has BCketquaSNCT = 3. Without that
    // number it would not sort between 01.01 and 02.00.
    EXPECT_EQ(text(QStringLiteral("SELECT stt FROM work.chitieuNSCDtemp WHERE masomuc = '01' AND masotieumuc = '02'")),
              QStringLiteral("3"));
}

// The asset report sorts each movement by year. What happened before 2015 makes up the opening
// figures, the movements of 2015 are the increase and decrease, and the closing is what remains.
TEST_F(BudgetFillTest, AssetReportSumsTheRegisterByLayoutCode)
{
    asset(QStringLiteral("106"), {{"2015", 1, 30000000, 0, 0}});
    asset(QStringLiteral("301"), {{"2013", 2, 10000000, 0, 0}});
    // Bought before the year and disposed of within it, so it is in the opening and the decrease
    // and gone from the closing. Kind 40403 has no line either; its figures go to 40499 and 404.
    asset(QStringLiteral("40403"), {{"2014", 1, 8000000, 0, 0}, {"2015", 0, 0, 1, 8000000}});
    // Bought and disposed of before 2015: the opening is already zero, and the report shows
    // nothing of it.
    asset(QStringLiteral("201"), {{"2012", 1, 5000000, 0, 0}, {"2013", 0, 0, 1, 5000000}});
    asset(QStringLiteral("701"), {{"2014", 1, 3000000, 0, 0}});
    // Kept to compare at the end: the fill may read the asset register but must not change it.
    const QStringList register0 = rows(QStringLiteral("SELECT * FROM assets.tscd ORDER BY ID"));
    load(kB20);
    const budget::FillResult r = fill(kB20, QStringLiteral("Quý I"), kCoSo);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The first quarter was asked for, but this report covers the whole year, and the result
    // carries the period that was really used.
    EXPECT_EQ(r.period, QStringLiteral("Cả năm"));
    // opening quantity/value, increase, decrease, closing
    const auto line = [this](const char* code) {
        // For this kind masotieumuc holds the unit of measure, so the second code given to cell is
        // the chart's "cái" and not a sub-item.
        QStringList out;
        for (const char* c : {"sodutoan", "soquyettoan", "sodutoancoso", "soquyettoancoso", "sodutoancqqh",
                              "soquyettoancqqh", "sodutoancqtn", "soquyettoancqtn"})
            out << cell(code, QStringLiteral("cái"), QLatin1String(c));
        return out.join(u'/');
    };
    // Read in pairs of quantity and value: no opening, an increase of 1 at 30.000.000, no
    // decrease, a closing of 1 at 30.000.000.
    const QString bought = QStringLiteral("//1/30.000.000///1/30.000.000");
    EXPECT_EQ(line("1"), bought);
    EXPECT_EQ(line("104"), bought);
    EXPECT_EQ(line("301"), QStringLiteral("2/10.000.000/////2/10.000.000"));
    const QString disposed = QStringLiteral("1/8.000.000///1/8.000.000//");
    EXPECT_EQ(line("404"), disposed);
    EXPECT_EQ(line("40499"), disposed);
    for (const char* empty : {"101", "40401", "7"})
        EXPECT_EQ(line(empty), QStringLiteral("///////")) << empty;
    EXPECT_EQ(rows(QStringLiteral("SELECT masomuc, chitieu FROM work.chitieuNSCDtemp ORDER BY masomuc, stt")),
              (QStringList{"1|Loại 1", "101|Loại 101", "104|Loại 104", "301|Loại 301", "404|Loại 404",
                           "40401|Loại 40401", "40499|Loại 40499", "7|Loại 7"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM assets.tscd ORDER BY ID")), register0);
}

// The only asset is of kind 701, which the report does not count, so the register has a row and
// still the fill is refused.
TEST_F(BudgetFillTest, AssetReportWithoutAssetsLeavesTheLines)
{
    asset(QStringLiteral("701"), {{"2014", 1, 3000000, 0, 0}});
    load(kB20);
    const QStringList before = allLines();
    const budget::FillResult r = fill(kB20, QStringLiteral("Quý I"), kCoSo);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Chưa có dữ liệu về tài sản cố định của đơn vị !"));
    // A refused fill hands back the period as it was given; the change to the whole year comes
    // only with success.
    EXPECT_EQ(r.period, QStringLiteral("Quý I"));
    EXPECT_EQ(allLines(), before);
}

TEST_F(BudgetFillTest, RefusalsAndFailuresLeaveTheLines)
{
    post(QStringLiteral("10/04/2015"), QStringLiteral("31"), QStringLiteral("02"), QStringLiteral("300.000"));
    load(kB07);
    // Number and text are set together, 5000 being shown as 5. With empty lines, a fill that
    // cleared the figures and then stopped would look the same as one that touched nothing.
    exec(QStringLiteral("UPDATE work.chitieuNSCDtemp SET soquyettoan = 5000, Strsoquyettoan = '5' WHERE masomuc = '31'"));
    const QStringList before = allLines();
    // An empty period, a fifth quarter and a year written out are all refused with the same
    // message, before any line is changed.
    for (const char* period : {"", "Quý V", "Năm 2015"}) {
        const budget::FillResult r = fill(kB07, QString::fromUtf8(period), kCoSo);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QStringLiteral("Cần chọn kỳ báo cáo hợp lệ!")) << period;
        EXPECT_EQ(allLines(), before);
    }
    // A statement of the fill fails: nothing of it stays.
    exec(QStringLiteral("ALTER TABLE work.chitieuNSCDtemp2 DROP COLUMN sumSouocTHnamtruoc"));
    // The period is valid this time, so the refusal comes from the dropped column, in the middle
    // of the work. The lines must be back as they were, with no part of the new figures.
    budget::FillResult r = fill(kB07, QStringLiteral("Quý II"), kCoSo);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Gặp lỗi khi đang lấy số liệu kế toán vào báo cáo!"));
    EXPECT_EQ(allLines(), before);
    // The account summary fails.
    exec(QStringLiteral("ALTER TABLE work.tonghoptaikhoan DROP COLUMN soluykevndno"));
    // The column dropped earlier is still missing, and the message is the same for both failures.
    // Only the log entry naming LapTongHopTaiKhoan shows that this run stopped in the account
    // summary.
    r = fill(kB07, QStringLiteral("Quý II"), kCoSo);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Gặp lỗi khi đang lấy số liệu kế toán vào báo cáo!"));
    EXPECT_EQ(allLines(), before);
    const QString log = QString::fromUtf8(testsupport::readFile(logPath()));
    EXPECT_TRUE(log.contains(QStringLiteral("LaySoLieuKeToan"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("LapTongHopTaiKhoan"))) << log.toStdString();
}

// Unit names and types are free text. A quote must not end the SQL string, and % and _ must not
// act as patterns when the unit's decision is looked up.
TEST_F(BudgetFillTest, NamesAndTypesWithQuotesAndWildcardsAreValues)
{
    post(QStringLiteral("13/02/2015"), QStringLiteral("29"), QStringLiteral("01"), QStringLiteral("40.000"));
    for (const char* unit : {"Công đoàn O'Neil", "Công đoàn 100%", "Công_đoàn"}) {
        SCOPED_TRACE(unit);
        const QString name = QString::fromUtf8(unit);
        // Removes the decisions of the name tried before, so that each round has only the two
        // written below.
        exec(QStringLiteral("DELETE FROM finance.baocaoNSCD"));
        b06(name, QStringLiteral("Cả năm"), {{"29", "00", 600000, 500000}});
        // A unit whose name the pattern characters would also match.
        b06(QStringLiteral("Công đoàn O'Neil 100% Công_đoàn x"), QStringLiteral("Cả năm"), {{"29", "00", 1000, 1000}});
        load(kB05);
        // The unit type carries a quote and both pattern characters as well, so the two values are
        // tried in the same fill.
        const budget::FillResult r = fill(kB05, QStringLiteral("Cả năm"), name + QStringLiteral(" '%_"), name);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // The figures are those of the unit's own decision, with the difference 500.000 - 40.000.
        // Taking the other unit's decision would show 1.000 in both places.
        EXPECT_EQ(b05("29", "00"), QStringLiteral("40.000/500.000/600.000/460.000"));
    }
}

// The computation alone, over lines a caller leaves: sums per line, the
// layout, the consolidated kinds' total column.
TEST_F(BudgetFillTest, ComputationSumsLinesAndAppliesTheKindsRules)
{
    // The chart of these tests sets no THdutoan, the order of the B15 layout. Using the row number
    // gives the chosen items a place in the order they were inserted, so item 22 comes before item
    // 10.
    exec(QStringLiteral("UPDATE reference.MLNSCD SET THdutoan = rowid WHERE muc IN ('22', '25', 'I', 'II', '10')"));
    const QString lines = QStringLiteral("work.chitieuNSCDtemp");
    exec(QStringLiteral("DELETE FROM ") + lines);
    // Stored amounts are a thousand times those shown. The three 22.01 lines, of two unit types,
    // become one: 1.000 + 250 = 1.250 in the first column, 500 in the second and 1.750 in total.
    const char* rowsIn[][5] = {
        // item, sub, unit type, sodutoancoso, sodutoancqqh
        {"22", "01", "Cơ sở", "1000000", ""},
        {"22", "01", "Cơ quan", "", "500000"},
        {"22", "01", "Cơ sở", "250000", ""},
        {"10", "00", "Cơ sở", "3000", "2000"},
        {"99", "00", "Cơ sở", "7000", ""}, // off the layout
    };
    // An empty text in the table becomes a null amount, not a zero, as a column nobody filled in
    // would be.
    for (const auto& r : rowsIn)
        insert(db::schema::Work, QStringLiteral("chitieuNSCDtemp"),
               {{"masomuc", r[0]}, {"masotieumuc", r[1]}, {"loaidonvi", QString::fromUtf8(r[2])},
                {"sodutoancoso", *r[3] ? QVariant(QString::fromLatin1(r[3]).toDouble()) : QVariant()},
                {"sodutoancqqh", *r[4] ? QVariant(QString::fromLatin1(r[4]).toDouble()) : QVariant()}});
    budget::LineContext lc = budget::lineContext(s, QStringLiteral("B15-Báo cáo tổng hợp dự toán"), WindowMode::New,
                                                 QString(), QString());
    // Only the book is set. The computation is called directly, without LaySoLieuKeToan, so no
    // voucher or period plays a part and the lines above are its whole input.
    budget::FillInput in;
    in.book = budget::Book::Summary;
    budget::LineTask task = budget::LineTask::None;
    QString error;
    ASSERT_TRUE(budget::TinhBaoCaoTongHop(ctx(), lc, in, task, &error)) << error.toStdString();
    EXPECT_EQ(budget::lineTaskWord(task), QStringLiteral("datinhlaidong40"));
    // 22.01: the units' levels summed, the total their sum (above "21");
    // 10.00 keeps its empty total column; 22.00 was no line, 99 is off the
    // layout.
    EXPECT_EQ(rows(QStringLiteral("SELECT masomuc, masotieumuc, Strsodutoancoso, Strsodutoancqqh, Strsodutoan FROM ") +
                   lines + QStringLiteral(" ORDER BY stt")),
              (QStringList{"22|01|1.250|500|1.750", "10|00|3|2|"}))
        << rows(QStringLiteral("SELECT masomuc, masotieumuc, sodutoan FROM ") + lines).join(u' ').toStdString();
}

} // namespace

namespace {

// A public-service unit's two settlements, on the chart a fresh install
// ships: every posting is in both, an asset bought on item 34 included, and
// the two agree. A posting on item 34 that has no sub-line of the form (one
// kept from an older chart) stays in the item's total.
TEST_F(BudgetFillTest, ServiceUnitsTwoSettlementsCountEveryPostingAlike)
{
    // Replaces the small chart that SetUp wrote; the check after it ends the test if the copy
    // failed, since the copy's own assertions return only from the copy.
    budgettest::copyStarterChart(s);
    if (HasFatalFailure())
        return;
    struct Posting {
        const char *item, *sub, *amount;
    };
    struct Case {
        const char* what;
        QList<Posting> postings;
        // B08b: 34-00, 34-01, 34-02, I, II, 48; B09: 01-00, 02-00, 03-00
        QStringList b08b, b09;
    };
    // Income is 700.000.000 + 90.000.000 = 790.000.000. Spending is 50.000.000 + 30.000.000 +
    // 10.000.000 + 36.000.000 = 126.000.000, which leaves 664.000.000.
    const QList<Posting> year{{"25", "00", "700.000.000"}, {"26", "00", "90.000.000"}, {"27", "00", "50.000.000"},
                              {"31", "00", "30.000.000"},  {"37", "00", "10.000.000"}, {"34", "02", "36.000.000"}};
    // In the second case 5.000.000 more is posted on 34.00 itself. The item then shows 41.000.000
    // with both sub-lines empty, spending rises to 131.000.000 and the balance falls to
    // 659.000.000.
    const Case cases[] = {
        {"on its sub-line", year,
         {"36.000.000", "", "36.000.000", "790.000.000", "126.000.000", "664.000.000"},
         {"790.000.000", "126.000.000", "664.000.000"}},
        {"one on the item itself", year + QList<Posting>{{"34", "00", "5.000.000"}},
         {"41.000.000", "", "", "790.000.000", "131.000.000", "659.000.000"},
         {"790.000.000", "131.000.000", "659.000.000"}},
    };
    const QString q = QStringLiteral("soquyettoan");
    const QString kind = QStringLiteral("Đơn vị trực thuộc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The postings of the case before are taken out first; otherwise the second case would add
        // its amounts on top of the first.
        exec(QStringLiteral("DELETE FROM finance.chitietct"));
        exec(QStringLiteral("DELETE FROM finance.tonghopchitietct"));
        exec(QStringLiteral("DELETE FROM finance.chungtu"));
        for (const Posting& p : c.postings)
            post(QStringLiteral("10/04/2015"), QLatin1String(p.item), QLatin1String(p.sub), QLatin1String(p.amount));
        load(kB08b);
        ASSERT_TRUE(fill(kB08b, QStringLiteral("Cả năm"), kind).ok);
        EXPECT_EQ((QStringList{cell("34", "00", q), cell("34", "01", q), cell("34", "02", q), cell("I", "B", q),
                               cell("II", "B", q), cell("48", "00", q)}),
                  c.b08b);
        // Same postings, another layout: 01.00, 02.00 and 03.00 must equal the income, spending
        // and balance that B08b has just shown.
        load(kB09);
        ASSERT_TRUE(fill(kB09, QStringLiteral("Cả năm"), kind).ok);
        EXPECT_EQ((QStringList{cell("01", "00", q), cell("02", "00", q), cell("03", "00", q)}), c.b09);
    }
}

} // namespace

namespace {

// The twelve amounts of every scratch line, as shown: "item.sub" ->
// "column=text" of each column that shows a figure.
QMap<QString, QStringList> shownLines(db::Session& s)
{
    QMap<QString, QStringList> out;
    // EXPECT is used here because an ASSERT needs a function that returns void. A failed query
    // therefore does not stop the caller, which has to check that the map is not empty.
    const db::Recordset r = s.query(QStringLiteral("SELECT masomuc, masotieumuc, ") +
                                    budget::amountTextColumns().join(u',') +
                                    QStringLiteral(" FROM work.chitieuNSCDtemp ORDER BY stt, id"));
    EXPECT_TRUE(r.ok()) << r.error().toStdString();
    for (int i = 0; i < r.recordCount(); ++i) {
        const QString key = r.valueAt(i, 0).toString() + u'.' + r.valueAt(i, 1).toString();
        QStringList shown;
        // The first two columns of the query are the codes, hence c + 2. The name comes from
        // amountColumns and the text from amountTextColumns, so the two lists must be in the same
        // order.
        for (int c = 0; c < budget::amountTextColumns().size(); ++c)
            if (!r.valueAt(i, c + 2).toString().isEmpty())
                shown << budget::amountColumns().at(c).toLower() + u'=' + r.valueAt(i, c + 2).toString();
        // A second line with the same codes would overwrite the first in the map, so it is
        // reported before that happens.
        EXPECT_FALSE(out.contains(key)) << key.toStdString() << " twice";
        out[key] = shown;
    }
    return out;
}

// An office registers a spending decision (B06) for the year and fills its
// consolidated settlement from its accounts: the decision is no posting, so
// every line holds its postings alone, in the office's level column and the
// settlement; the year's closing voucher closes what was spent. A grassroots
// unit's settlement takes nothing of its decision either (its estimate
// column stays the estimate's).
TEST_F(BudgetFillTest, ASpendingDecisionAddsNothingToASettlement)
{
    budgettest::copyStarterChart(s);
    if (HasFatalFailure())
        return;
    const QString unit = QStringLiteral("Công đoàn Điện lực");
    post(QStringLiteral("10/02/2015"), QStringLiteral("22"), QStringLiteral("01"), QStringLiteral("300.000.000"));
    post(QStringLiteral("11/03/2015"), QStringLiteral("27"), QStringLiteral("03"), QStringLiteral("12.000.000"));
    post(QStringLiteral("12/05/2015"), QStringLiteral("29"), QStringLiteral("00"), QStringLiteral("98.132.441"));
    post(QStringLiteral("13/08/2015"), QStringLiteral("31"), QStringLiteral("04"), QStringLiteral("7.000.000"));
    // The decision covers items that also have postings. Its uneven 650000005 would be easy to
    // recognise in any total it had slipped into.
    b06(unit, QStringLiteral("Cả năm"),
        {{"27", "00", 20000000, 15000000}, {"29", "00", 700000000, 650000005}, {"29", "01", 500000000, 450000000},
         {"29", "02", 200000000, 200000005}});

    // The province's column and the settlement: 22-01 300.000.000 and its
    // totals; 12.000.000 + 98.132.441 + 7.000.000 = 117.132.441 spent;
    // 300.000.000 - 117.132.441 = 182.867.559 left.
    const QString province = QStringLiteral("Cơ quan LĐLĐ tỉnh, thành phố");
    // The settlement comes first and the level column second, as in amountColumns, because
    // shownLines builds its lists in that order and the lists are compared place by place.
    const auto both = [](const char* figure) {
        return QStringList{QStringLiteral("soquyettoan=") + QLatin1String(figure),
                           QStringLiteral("soquyettoancqtn=") + QLatin1String(figure)};
    };
    const QMap<QString, QStringList> b08{
        {"I.A", both("300.000.000")},   {"I.B", both("300.000.000")},  {"22.00", both("300.000.000")},
        {"22.01", both("300.000.000")}, {"II.A", both("117.132.441")}, {"II.B", both("117.132.441")},
        {"27.00", both("12.000.000")},  {"27.03", both("12.000.000")}, {"29.00", both("98.132.441")},
        {"31.00", both("7.000.000")},   {"31.04", both("7.000.000")},  {"48.00", both("182.867.559")},
    };
    load(kB08);
    ASSERT_TRUE(fill(kB08, QStringLiteral("Cả năm"), province, unit).ok);
    const QMap<QString, QStringList> got = shownLines(s);
    EXPECT_FALSE(got.isEmpty());
    // A line not named in b08 gives an empty list here, so every other line of the layout must
    // show no figure at all. The loop after it finds expected lines that are missing.
    for (auto [line, shown] : got.asKeyValueRange())
        EXPECT_EQ(shown, b08.value(line)) << line.toStdString();
    for (const QString& line : b08.keys())
        EXPECT_TRUE(got.contains(line)) << line.toStdString();

    // Saved as the office's own year, its closing voucher closes the
    // spending of the year and nothing more.
    if (number(QStringLiteral("SELECT count(*) FROM finance.khoa")) == 0)
        exec(QStringLiteral("INSERT INTO finance.khoa (solanupdate) VALUES (1)"));
    // Only the header is given here, no amounts. The name in the header, unitName and ownName are
    // the same unit and the period is the full year, which makes this the office's own yearly
    // report.
    budget::ReportToSave r;
    r.book = budget::Book::Entered;
    r.title = kB08;
    r.unitName = unit;
    r.header = {{"Loaibaocao", kB08}, {"Kybaocao", "Cả năm"}, {"Tendonvi", unit}, {"Loaidonvi", province}, {"IDphongban", 0}};
    r.period = QStringLiteral("Cả năm");
    r.ownName = unit;
    const budget::BudgetSaveResult saved = budget::saveReport(ctx(), r);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    // Exactly one line is expected on the closing voucher, for the 117.132.441 of line II.A. Any
    // amount of the decision would change the figure or add a line.
    EXPECT_EQ(testsupport::joinedRows(s.query(QStringLiteral("SELECT l.matkno, l.matkco, l.Strsotienvnd FROM finance.chitietct l"
                                                             " JOIN finance.chungtu c ON c.id = l.idct WHERE c.loaict = ?"
                                                             " ORDER BY l.chitietctid"),
                                              {budget::closingVoucherKind()})),
              QStringList{QStringLiteral("461|661|117.132.441")});

    // A grassroots unit's settlement: its postings, no figure of the decision.
    load(kB07);
    ASSERT_TRUE(fill(kB07, QStringLiteral("Cả năm"), kCoSo, unit).ok);
    EXPECT_EQ(cell("29", "00", QStringLiteral("soquyettoan")), QStringLiteral("98.132.441"));
    EXPECT_EQ(cell("29", "00", QStringLiteral("sodutoan")), QString());
    EXPECT_EQ(cell("27", "00", QStringLiteral("sodutoan")), QString());
    // The closing voucher is in the accounts by now, and the spending total is still the same
    // 117.132.441.
    EXPECT_EQ(cell("II", "A", QStringLiteral("soquyettoan")), QStringLiteral("117.132.441"));
}

// The asset report on the asset kinds a fresh install ships: every kind of
// the list reaches its own line and its group's, each figure the sum worked
// by hand: opening, increase, decrease and closing, quantity and value.
TEST_F(BudgetFillTest, AssetReportGivesEveryStarterKindItsOwnLine)
{
    exec(QStringLiteral("DELETE FROM reference.loaits"));
    // The shipped kinds are copied from the template database, attached only for the length of the
    // copy, so the case runs on the real list and its TSCD order.
    ASSERT_TRUE(s.attach(QStringLiteral("starter"), testsupport::templateDir() + QStringLiteral("/HTTKgoc.MDB")));
    exec(QStringLiteral("INSERT INTO reference.loaits (maloaits, tenloaits, donvitinh, lachitiet, TSCD)"
                        " SELECT maloaits, tenloaits, donvitinh, lachitiet, TSCD FROM starter.loaits"));
    ASSERT_TRUE(s.detach(QStringLiteral("starter")));
    // Guards the expected count of lines below: if the shipped list changes, the case stops here
    // and not at a figure that is hard to place.
    ASSERT_EQ(number(QStringLiteral("SELECT count(*) FROM reference.loaits WHERE TSCD > 0")), 24);
    // (year, quantity and cost in, quantity and cost out)
    asset(QStringLiteral("101"), {{"2014", 1, 500000000, 0, 0}});
    asset(QStringLiteral("102"), {{"2015", 1, 300000000, 0, 0}});
    asset(QStringLiteral("201"), {{"2014", 1, 40000000, 0, 0}, {"2015", 0, 0, 1, 40000000}});
    asset(QStringLiteral("202"), {{"2015", 2, 30000000, 0, 0}});
    asset(QStringLiteral("301"), {{"2013", 1, 800000000, 0, 0}});
    asset(QStringLiteral("401"), {{"2015", 3, 45000000, 0, 0}});
    asset(QStringLiteral("405"), {{"2014", 1, 12000000, 0, 0}});
    // Bought and disposed of in the same year: both the increase and the decrease show it, while
    // opening and closing stay empty.
    asset(QStringLiteral("502"), {{"2015", 1, 6000000, 0, 0}, {"2015", 0, 0, 1, 6000000}});
    asset(QStringLiteral("601"), {{"2014", 1, 20000000, 0, 0}});
    load(kB20);
    const budget::FillResult r = fill(kB20, QStringLiteral("Cả năm"), kCoSo);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // opening quantity/value, increase, decrease, closing
    const QMap<QString, QString> want{
        {"1", "1/500.000.000/1/300.000.000///2/800.000.000"},
        {"101", "1/500.000.000/////1/500.000.000"},
        {"102", "//1/300.000.000///1/300.000.000"},
        {"2", "1/40.000.000/2/30.000.000/1/40.000.000/2/30.000.000"},
        {"201", "1/40.000.000///1/40.000.000//"},
        {"202", "//2/30.000.000///2/30.000.000"},
        {"3", "1/800.000.000/////1/800.000.000"},
        {"301", "1/800.000.000/////1/800.000.000"},
        {"4", "1/12.000.000/3/45.000.000///4/57.000.000"},
        {"401", "//3/45.000.000///3/45.000.000"},
        {"405", "1/12.000.000/////1/12.000.000"},
        {"5", "//1/6.000.000/1/6.000.000//"},
        {"502", "//1/6.000.000/1/6.000.000//"},
        {"6", "1/20.000.000/////1/20.000.000"},
        {"601", "1/20.000.000/////1/20.000.000"},
    };
    // Read by code alone and not through cell, which would need the unit of measure of each
    // shipped kind.
    const db::Recordset lines = s.query(QStringLiteral(
        "SELECT masomuc, Strsodutoan, Strsoquyettoan, Strsodutoancoso, Strsoquyettoancoso, Strsodutoancqqh,"
        " Strsoquyettoancqqh, Strsodutoancqtn, Strsoquyettoancqtn FROM work.chitieuNSCDtemp ORDER BY masomuc, stt"));
    ASSERT_EQ(lines.recordCount(), 24);
    for (int i = 0; i < lines.recordCount(); ++i) {
        QStringList figures;
        for (int c = 1; c <= 8; ++c)
            figures << lines.valueAt(i, c).toString();
        const QString code = lines.valueAt(i, 0).toString();
        // A kind without an entry in want has no asset in this case, and the default text stands
        // for eight empty amounts.
        EXPECT_EQ(figures.join(u'/'), want.value(code, QStringLiteral("///////"))) << code.toStdString();
    }
}

} // namespace
