// The cell rules of the report window's grids, typed with keys into a new
// report: refused cells and their messages, typed expressions worked out and
// grouped, derived cells of the line or row, and the totals and group lines
// that follow a written line.
#include "budget/budgetentry_fixture.h"
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

class ReportCells : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(mo());
    }
    // Types a figure into a cell of a line; returns the message shown, if any.
    QString go(const QString& item, const QString& sub, int col, const QString& t)
    {
        const int before = int(rec.texts.size());
        den(item, sub);
        o(col, t);
        return rec.texts.size() > before ? rec.texts.last() : QString();
    }
};

const QString kCoBanDuToan = QStringLiteral("Phải nhập số liệu cơ bản vào cột dự toán, không nhập số liệu vào cột này!");
const QString kKhongNhap = QStringLiteral("Không nhập số liệu vào dòng này!");
const QString kQuaLon = QStringLiteral("Số tiền không được lớn hơn 999.999.999.999!");
// 309 digits: more than a double holds.
const std::string kBaTramChuSoText = "1" + std::string(308, '0');
const char* const kBaTramChuSo = kBaTramChuSoText.c_str();

TEST_F(ReportCells, EstimateGridRefusesBaseFiguresOutsideTheEstimateColumn)
{
    moi(kB14);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGriddutoan);
    struct Case {
        const char *item, *sub;
        int col;
        const char* typed;
        QString message, kept;
    };
    const Case cases[] = {
        {"10", "00", 3, "5", kCoBanDuToan, QString()},
        {"10", "00", 4, "5", QString(), QStringLiteral("5")},
        {"I", "A", 4, "5", kKhongNhap, QString()},
        {"24", "00", 5, "ghi chú dài hơn hai mươi ký tự", QString(), QStringLiteral("ghi chú dài hơn hai ")},
        {"30", "00", 3, "-1234567", QString(), QStringLiteral("-1.234.567")},
        // A figure has a voucher amount's range; beyond it the cell keeps
        // what it had.
        {"30", "00", 4, "1000000000000", kQuaLon, QString()},
        {"30", "00", 4, kBaTramChuSo, kQuaLon, QString()},
        {"30", "00", 3, "-999999999999", QString(), QStringLiteral("-999.999.999.999")},
        {"30", "00", 3, "999999999999+1", kQuaLon, QStringLiteral("-999.999.999.999")},
        {"30", "00", 4, "1000+250", QString(), QStringLiteral("1.250")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " col " + std::to_string(c.col));
        rec.texts.clear();
        EXPECT_EQ(go(QLatin1String(c.item), QLatin1String(c.sub), c.col, QString::fromUtf8(c.typed)), c.message);
        EXPECT_EQ(cot(c.col), c.kept);
        EXPECT_EQ(QApplication::focusWidget(), g);
    }
    // The line is written with its figure.
    ghi();
    EXPECT_EQ(dong(QStringLiteral("30"), QStringLiteral("00"), QStringLiteral("Sodutoan")), QStringLiteral("1.250"));
    EXPECT_EQ(number(QStringLiteral("SELECT Sodutoan FROM work.chitieuNSCDtemp WHERE masomuc = '30'")), 1250000);
}

TEST_F(ReportCells, ConsolidatedEstimateTotalsTheLevelsAndTheGroupLines)
{
    moi(kB15);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridtonghopdutoan);
    box(BudgetWindowProbe::controls(w).Txtloaidonvi, QStringLiteral("Cơ quan LĐLĐ quận Ba Đình"));
    soLieu(QStringLiteral("22"), QStringLiteral("02"), QStringLiteral("Sodutoan"), QStringLiteral("2.000"));
    soLieu(QStringLiteral("24"), QStringLiteral("00"), QStringLiteral("Sodutoan"), QStringLiteral("600"));
    soLieu(QStringLiteral("25"), QStringLiteral("00"), QStringLiteral("Sodutoan"), QStringLiteral("1.000"));
    soLieu(QStringLiteral("II"), QStringLiteral("A"), QStringLiteral("Sodutoan"), QStringLiteral("77"));
    soLieu(QStringLiteral("II"), QStringLiteral("B"), QStringLiteral("Sodutoan"), QStringLiteral("4.000"));
    // Base figures of the level columns are refused; line 22-01's level
    // columns make its total.
    EXPECT_EQ(go(QStringLiteral("10"), QStringLiteral("00"), 6, QStringLiteral("3")),
              QStringLiteral("Phải nhập số liệu cơ bản vào cột tổng hợp dự toán, không nhập số liệu vào cột này!"));
    EXPECT_EQ(go(QStringLiteral("I"), QStringLiteral("A"), 4, QStringLiteral("3")), kKhongNhap);
    EXPECT_TRUE(go(QStringLiteral("22"), QStringLiteral("01"), 5, QStringLiteral("1000")).isEmpty());
    o(6, QStringLiteral("500"));
    o(8, QStringLiteral("250"));
    EXPECT_EQ(cot(4), QStringLiteral("1.750"));
    ghi();
    EXPECT_EQ(dong(QStringLiteral("22"), QStringLiteral("01"), QStringLiteral("Sodutoan")), QStringLiteral("1.750"));
    EXPECT_EQ(dong(QStringLiteral("22"), QStringLiteral("00"), QStringLiteral("Sodutoan")), QStringLiteral("3.750"));
    EXPECT_EQ(dong(QStringLiteral("I"), QStringLiteral("A"), QStringLiteral("Sodutoan")), QStringLiteral("4.350"));
    EXPECT_EQ(dong(QStringLiteral("I"), QStringLiteral("B"), QStringLiteral("Sodutoan")), QStringLiteral("5.350"));
    EXPECT_EQ(dong(QStringLiteral("48"), QStringLiteral("00"), QStringLiteral("Sodutoan")), QStringLiteral("1.350"));
    EXPECT_EQ(dong(QStringLiteral("II"), QStringLiteral("A"), QStringLiteral("Sodutoan")), QStringLiteral("77"));
    // The grid shows what the recompute wrote.
    den(QStringLiteral("I"), QStringLiteral("B"));
    EXPECT_EQ(cot(4), QStringLiteral("5.350"));
    // Emptied level columns empty the total, not "0".
    den(QStringLiteral("22"), QStringLiteral("01"));
    for (int col : {5, 6, 8}) {
        g->setCol(col);
        g->setFocus();
        key(Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        key(Qt::Key_Return);
    }
    EXPECT_EQ(cot(4), QString());
    EXPECT_EQ(rec.texts.size(), 2) << rec.last().toStdString();
}

// A level grid writes a line when the cursor leaves it, by an arrow key or a
// click: the totals follow the line left, wherever the cursor lands.
TEST_F(ReportCells, LevelGridTotalsFollowTheLineLeftByKeyOrClick)
{
    // The group line II-A right after line 22-02, so that Down lands on a
    // line that needs no recompute of its own.
    exec(QStringLiteral("UPDATE reference.MLNSCD SET THdutoan = 7 WHERE muc = 'II' AND tieumuc = 'A'"));
    exec(QStringLiteral("UPDATE reference.MLNSCD SET THdutoan = 9 WHERE muc = '24'"));
    moi(kB15);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridtonghopdutoan);
    box(BudgetWindowProbe::controls(w).Mtxttendonvi, kHoaBinh);
    box(BudgetWindowProbe::controls(w).Txtloaidonvi, QStringLiteral("Cơ quan LĐLĐ quận Ba Đình"));
    soLieu(QStringLiteral("24"), QStringLiteral("00"), QStringLiteral("Sodutoan"), QStringLiteral("600"));
    soLieu(QStringLiteral("25"), QStringLiteral("00"), QStringLiteral("Sodutoan"), QStringLiteral("1.000"));
    auto ma = [this] { return BudgetWindowProbe::state(w).mDuLieuHienHanh->text(QStringLiteral("masomuc")) + u'-' +
                              BudgetWindowProbe::state(w).mDuLieuHienHanh->text(QStringLiteral("masotieumuc")); };
    // By keys: 22-01, Down, 22-02, Down onto II-A.
    den(QStringLiteral("22"), QStringLiteral("01"));
    o(5, QStringLiteral("24000000"));
    key(Qt::Key_Down);
    ASSERT_EQ(ma(), QStringLiteral("22-02"));
    o(5, QStringLiteral("18000000"));
    key(Qt::Key_Down);
    ASSERT_EQ(ma(), QStringLiteral("II-A"));
    // By a click: 30-00, then a click on a cell of line I-A.
    den(QStringLiteral("30"));
    o(6, QStringLiteral("5000"));
    const QModelIndex ia = g->model()->index(0, 6);
    g->scrollTo(ia);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(ia).center());
    ASSERT_EQ(ma(), QStringLiteral("I-A"));
    ASSERT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();

    click(BudgetWindowProbe::controls(w).cmdUpdate);
    ASSERT_EQ(modeWord(w->windowMode()), QStringLiteral("xem")) << rec.last().toStdString();
    const qint64 id = BudgetWindowProbe::currentId(w);
    auto luu = [&](const char* item, const char* sub) {
        return number(QStringLiteral("SELECT Sodutoan FROM finance.chitieuNSCD WHERE IDdonvi = ? AND masomuc = ? AND "
                                     "masotieumuc = ?"),
                      {id, QLatin1String(item), QLatin1String(sub)}) /
               1000;
    };
    // Worked by hand: 22-00 = 24.000.000 + 18.000.000; I-A = 22-00 + 24-00;
    // I-B = I-A + 25-00; II-A = II-B = 30-00; 48-00 = I-B - II-B.
    EXPECT_EQ(luu("22", "00"), 42000000);
    EXPECT_EQ(luu("I", "A"), 42000600);
    EXPECT_EQ(luu("I", "B"), 42001600);
    EXPECT_EQ(luu("II", "A"), 5000);
    EXPECT_EQ(luu("II", "B"), 5000);
    EXPECT_EQ(luu("48", "00"), 41996600);
}

TEST_F(ReportCells, LineFortyNineOfASettlementTakesOnlyTheUnitsLevel)
{
    moi(kB08);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridtonghopquyettoan);
    box(BudgetWindowProbe::controls(w).Txtloaidonvi, QStringLiteral("Cơ quan LĐLĐ tỉnh Hà Nam"));
    EXPECT_EQ(go(QStringLiteral("49"), QStringLiteral("00"), 6, QStringLiteral("10")),
              QStringLiteral("Phải nhập số liệu mục 49 vào cột tương ứng với loại đơn vị"));
    EXPECT_EQ(cot(6), QString());
    EXPECT_TRUE(go(QStringLiteral("49"), QStringLiteral("00"), 8, QStringLiteral("10")).isEmpty());
    EXPECT_EQ(cot(8), QStringLiteral("10"));
    EXPECT_EQ(cot(4), QStringLiteral("10"));
    // The superior's grant to a directly reporting unit: the F5 hint, each time.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(go(QStringLiteral("25"), QStringLiteral("01"), 5, QStringLiteral("7")),
                  QStringLiteral("Cần bấm phím F5 để tự động nhập đúng số liệu mục 25 đã có trong phần kế toán!"));
    EXPECT_EQ(cot(5), QStringLiteral("7"));
}

TEST_F(ReportCells, SettlementGridCarriesTheCumulativeFigure)
{
    moi(kB07);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridquyettoan);
    box(BudgetWindowProbe::controls(w).Txtkybaocao, QStringLiteral("Quý I"));
    EXPECT_EQ(go(QStringLiteral("10"), QStringLiteral("00"), 3, QStringLiteral("5")),
              QStringLiteral("Phải nhập số liệu cơ bản vào cột quyết toán, không nhập số liệu vào cột này!"));
    soLieu(QStringLiteral("30"), QStringLiteral("00"), QStringLiteral("soquyettoancqtn"), QStringLiteral("2.500"));
    go(QStringLiteral("30"), QStringLiteral("00"), 4, QStringLiteral("1000"));
    EXPECT_EQ(cot(4), QStringLiteral("1.000"));
    EXPECT_EQ(cot(5), QStringLiteral("3.500"));
    // Line 26 of a period from January: the balance is carried to both.
    go(QStringLiteral("26"), QStringLiteral("00"), 4, QStringLiteral("700"));
    EXPECT_EQ(cot(5), QStringLiteral("700"));
    EXPECT_EQ(cot(7), QStringLiteral("700"));
    box(BudgetWindowProbe::controls(w).Txtkybaocao, QStringLiteral("Quý II"));
    go(QStringLiteral("26"), QStringLiteral("00"), 4, QStringLiteral("900"));
    EXPECT_EQ(cot(4), QStringLiteral("900"));
    EXPECT_EQ(cot(5), QStringLiteral("700"));
    // Another unit's grant from the superior: the F5 hint once.
    rec.texts.clear();
    go(QStringLiteral("25"), QStringLiteral("00"), 4, QStringLiteral("300"));
    go(QStringLiteral("25"), QStringLiteral("00"), 4, QStringLiteral("400"));
    EXPECT_EQ(rec.texts,
              QStringList{QStringLiteral("Cần bấm phím F5 để tự động nhập đúng số liệu mục 25 đã có trong phần kế toán!")});
    EXPECT_EQ(cot(4), QStringLiteral("400"));
    // A written line is followed by its totals: line 48 from the groups.
    ghi();
    EXPECT_EQ(dong(QStringLiteral("25"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("400"));
    EXPECT_EQ(budget::lineTaskWord(w->draft().task), QStringLiteral("datinhlaidong40"));
}

// F4 empties a settlement cell; the cumulative figure is then the one before
// the period, and a line that had none keeps its cumulative cell empty, on
// show and stored.
TEST_F(ReportCells, F4OnASettlementCellLeavesOnlyTheCumulativeBefore)
{
    moi(kB07);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridquyettoan);
    box(BudgetWindowProbe::controls(w).Txtkybaocao, QStringLiteral("Quý II"));
    const struct {
        const char* item;
        const char* before; // the cumulative figure before the period
        const char* typed;  // cumulative after typing 1000
        const char* left;   // cumulative after F4
    } cases[] = {
        {"30", "", "1.000", ""},
        {"30", "2.500", "3.500", "2.500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        if (*c.before)
            soLieu(QLatin1String(c.item), QStringLiteral("00"), QStringLiteral("soquyettoancqtn"), QLatin1String(c.before));
        go(QLatin1String(c.item), QStringLiteral("00"), 4, QStringLiteral("1000"));
        EXPECT_EQ(cot(5), QLatin1String(c.typed));
        activateMain();
        g->setFocus();
        g->setCol(4);
        key(Qt::Key_F4);
        key(Qt::Key_Return);
        EXPECT_EQ(cot(4), QString());
        EXPECT_EQ(cot(5), QLatin1String(c.left));
        ghi();
        EXPECT_EQ(dong(QLatin1String(c.item), QStringLiteral("00"), QStringLiteral("Soluyke")), QLatin1String(c.left));
    }
}

TEST_F(ReportCells, AutonomyGridDerivesTheDifferenceAndTotalsItem29)
{
    moi(kB05);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridkhoanchi);
    EXPECT_EQ(go(QStringLiteral("10"), QStringLiteral("00"), 4, QStringLiteral("5")),
              QStringLiteral("Phải nhập số liệu cơ bản vào cột quyết toán chi, không nhập số liệu vào cột này!"));
    go(QStringLiteral("30"), QStringLiteral("00"), 4, QStringLiteral("100"));
    o(5, QStringLiteral("80"));
    EXPECT_EQ(cot(6), QStringLiteral("20"));
    go(QStringLiteral("29"), QStringLiteral("01"), 5, QStringLiteral("1000"));
    ghi();
    go(QStringLiteral("29"), QStringLiteral("02"), 5, QStringLiteral("500"));
    ghi();
    EXPECT_EQ(dong(QStringLiteral("29"), QStringLiteral("00"), QStringLiteral("Soquyettoan")), QStringLiteral("1.500"));
    EXPECT_EQ(number(QStringLiteral("SELECT Soquyettoan FROM work.chitieuNSCDtemp WHERE masomuc = '29' AND "
                                    "masotieumuc = '00'")),
              1500000);
}

TEST_F(ReportCells, ServiceUnitTotalLinesTakeTheirFigureInTheTotalColumn)
{
    moi(kB09);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridquyettoanDVSN);
    EXPECT_EQ(go(QStringLiteral("05"), QStringLiteral("00"), 4, QStringLiteral("5")),
              QStringLiteral("Phải nhập số liệu của chỉ tiêu này vào cột 'Tổng cộng'. "));
    EXPECT_TRUE(go(QStringLiteral("05"), QStringLiteral("00"), 3, QStringLiteral("5")).isEmpty());
    EXPECT_EQ(cot(3), QStringLiteral("5"));
    // Other lines: the total is the sum of the three activities.
    go(QStringLiteral("10"), QStringLiteral("00"), 4, QStringLiteral("100"));
    o(5, QStringLiteral("20"));
    EXPECT_EQ(cot(3), QStringLiteral("120"));
    o(3, QStringLiteral("999"));
    EXPECT_EQ(cot(3), QStringLiteral("120"));
}

TEST_F(ReportCells, AssetLinesRollUpTheirKinds)
{
    moi(kB20);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridTSCDdoc);
    soLieu(QStringLiteral("1010102"), QStringLiteral("cái"), QStringLiteral("soquyettoancqtn"), QStringLiteral("50.000"));
    soLieu(QStringLiteral("102"), QStringLiteral("cái"), QStringLiteral("soquyettoancqtn"), QStringLiteral("30.000"));
    go(QStringLiteral("1010101"), QStringLiteral("cái"), 5, QStringLiteral("100000"));
    o(7, QStringLiteral("20000"));
    o(9, QStringLiteral("5000"));
    EXPECT_EQ(cot(11), QStringLiteral("115.000"));
    EXPECT_EQ(budget::lineTaskWord(w->draft().task), QStringLiteral("cancapnhatmats1so"));
    ghi();
    EXPECT_EQ(budget::lineTaskWord(w->draft().task), QStringLiteral("dacapnhatmats1so"));
    const QString gt = QStringLiteral("Soquyettoancqtn");
    EXPECT_EQ(dong(QStringLiteral("1010101"), QStringLiteral("cái"), gt), QStringLiteral("115.000"));
    EXPECT_EQ(dong(QStringLiteral("10101"), QStringLiteral("cái"), gt), QStringLiteral("165.000"));
    EXPECT_EQ(dong(QStringLiteral("101"), QStringLiteral("cái"), gt), QStringLiteral("165.000"));
    EXPECT_EQ(dong(QStringLiteral("1"), QStringLiteral("cái"), gt), QStringLiteral("195.000"));
}

// Landscape rows: typed into the new line of an empty report.
TEST_F(ReportCells, PublicServiceRowsDeriveTheirBalances)
{
    moi(kB12);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridchitietSNCT);
    g->setFocus();
    struct Step {
        int col;
        const char* typed;
        const char *c5, *c7, *c12;
    };
    const Step steps[] = {
        // Empty operands sum to "0"; "0" less an empty cell is no sum.
        {10, "x", "0", "", "0"},
        {3, "100", "100", "100", "100"},
        {4, "500", "600", "600", "600"},
        {6, "450", "600", "150", "150"},
        {8, "20", "600", "150", "130"},
        {9, "30", "600", "150", "100"},
        {10, "40", "600", "150", "60"},
        {11, "10", "600", "150", "50"},
        {2, "1234", "600", "150", "50"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.col);
        o(s.col, QLatin1String(s.typed));
        EXPECT_EQ(cot(5), QLatin1String(s.c5));
        EXPECT_EQ(cot(7), QLatin1String(s.c7));
        EXPECT_EQ(cot(12), QLatin1String(s.c12));
    }
    EXPECT_EQ(cot(2), QStringLiteral("1.234"));
    // The row reached the scratch table.
    EXPECT_EQ(text(QStringLiteral("SELECT strf50 FROM work.chitietTHSNCTtemp")), QStringLiteral("500"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

// A figure summed from an empty first cell shows, and is stored, with its
// thousands dots like every other cell of the row.
TEST_F(ReportCells, ASumOfOneFigureKeepsItsThousandsDots)
{
    moi(kB12);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridchitietSNCT);
    g->setFocus();
    o(4, QStringLiteral("50000000"));
    o(6, QStringLiteral("20000000"));
    EXPECT_EQ(cot(4), QStringLiteral("50.000.000"));
    EXPECT_EQ(cot(5), QStringLiteral("50.000.000"));
    EXPECT_EQ(cot(7), QStringLiteral("30.000.000"));
    EXPECT_EQ(cot(12), QStringLiteral("30.000.000"));
    EXPECT_EQ(text(QStringLiteral("SELECT strf52 || '|' || strf55 FROM work.chitietTHSNCTtemp")),
              QStringLiteral("50.000.000|20.000.000"));
}

TEST_F(ReportCells, EnterpriseAndAssetRowsNormaliseOnlyTheirFigures)
{
    moi(kB13);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridchitietDN);
    g->setFocus();
    o(6, QStringLiteral("1234567"));
    EXPECT_EQ(cot(6), QStringLiteral("1.234.567"));
    o(13, QStringLiteral("1234567"));
    EXPECT_EQ(cot(13), QStringLiteral("1234567"));
    o(15, QStringLiteral("ghi chú 12"));
    EXPECT_EQ(cot(15), QStringLiteral("ghi chú 12"));
    click(BudgetWindowProbe::controls(w).cmdAdd);

    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    moi(kB21);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridchitietTSCD);
    g->setFocus();
    o(3, QStringLiteral("cái"));
    EXPECT_EQ(cot(3), QStringLiteral("cái"));
    for (auto [col, t] : {std::pair{4, "10"}, std::pair{6, "2"}, std::pair{8, "1"}, std::pair{5, "1000"},
                          std::pair{7, "300"}, std::pair{9, "100"}})
        o(col, QLatin1String(t));
    EXPECT_EQ(cot(10), QStringLiteral("11"));
    EXPECT_EQ(cot(11), QStringLiteral("1.200"));
    EXPECT_EQ(cot(5), QStringLiteral("1.000"));
    // The unit's name is kept as typed; an expression is worked out.
    click(BudgetWindowProbe::controls(w).cmdAdd);
    moi(kS84);
    ASSERT_EQ(g, BudgetWindowProbe::controls(w).DBGridsotonghopQTNSCD);
    g->setFocus();
    o(2, QStringLiteral("CĐ 1.500+500"));
    EXPECT_EQ(cot(2), QStringLiteral("CĐ 1.500+500"));
    o(6, QStringLiteral("1.500+500"));
    EXPECT_EQ(cot(6), QStringLiteral("2.000"));
}

} // namespace
