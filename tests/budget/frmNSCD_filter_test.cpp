// The report list filter, driven as the user does: the panel, the criterion
// boxes typed into and left, the tick boxes clicked.
#include "budget/budget_fixture.h"
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

class ReportFilter : public Fixture {
protected:
    frmNSCD* w = nullptr;
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        baoCao(QStringLiteral("B07b-Báo cáo quyết toán của CĐ cơ sở có cơ sở thành viên"), QStringLiteral("Quý I"),
               kAnPhu, QStringLiteral("02"), 0, {"05"});
        w = moCuaSo();
        ASSERT_NE(w, nullptr);
        click(BudgetWindowProbe::controls(w).cmdchon);
        ASSERT_FALSE(BudgetWindowProbe::controls(w).Framedieukiendonvidutoan->isHidden());
    }
    // Types into a box and leaves it with Tab.
    void go(QWidget* box, const QString& text)
    {
        box->setFocus();
        QApplication::processEvents();
        QWidget* target = box;
        if (auto* c = qobject_cast<QComboBox*>(box))
            target = c->lineEdit();
        if (auto* e = qobject_cast<QLineEdit*>(target))
            e->selectAll();
        QTest::keyClick(target, Qt::Key_Delete);
        testsupport::typeKeys(target, text, u"'");
        QTest::keyClick(target, Qt::Key_Tab);
        QApplication::processEvents();
    }
};

TEST_F(ReportFilter, KindPeriodUnitAndUnsettledCriteria)
{
    EXPECT_EQ(shownRows(w).size(), 5);
    // The kind combo: both B07- reports, not the B07b one.
    go(BudgetWindowProbe::controls(w).Comboloaibaocaodanhap, kB07);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Checkloaibaocao->isChecked());
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Checkloc->isChecked());
    EXPECT_EQ(shownRows(w), (QStringList{QStringLiteral("B07- ") + kHoaBinh, QStringLiteral("B07-(T) ") + kAnPhu}));
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("1/2"));
    // Unticking the last criterion shows the whole list again.
    click(BudgetWindowProbe::controls(w).Checkloaibaocao);
    EXPECT_FALSE(BudgetWindowProbe::controls(w).Checkloc->isChecked());
    EXPECT_EQ(shownRows(w).size(), 5);
    // Units that have not settled.
    click(BudgetWindowProbe::controls(w).CheckDVchuaQT);
    EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("B07-(T) ") + kAnPhu});
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kAnPhu);
    click(BudgetWindowProbe::controls(w).CheckDVchuaQT);
    // A unit's abbreviation becomes its full name; a part of a name finds it.
    go(BudgetWindowProbe::controls(w).Mtendonvidanhap, QStringLiteral("HB"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtendonvidanhap->text(), kHoaBinh);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Checktendonvi->isChecked());
    EXPECT_EQ(shownRows(w), (QStringList{QStringLiteral("B07- ") + kHoaBinh, QStringLiteral("B14- ") + kHoaBinh}));
    go(BudgetWindowProbe::controls(w).Mtendonvidanhap, QStringLiteral("hoà"));
    EXPECT_EQ(shownRows(w), (QStringList{QStringLiteral("B07- ") + kHoaBinh, QStringLiteral("B14- ") + kHoaBinh}));
    go(BudgetWindowProbe::controls(w).Mtendonvidanhap, QStringLiteral("phú"));
    EXPECT_EQ(shownRows(w).size(), 2); // An Phú's B07- and B07b
    // The period combo joins the unit criterion.
    go(BudgetWindowProbe::controls(w).Combokybaocaodanhap, QStringLiteral("Cả năm"));
    EXPECT_TRUE(shownRows(w).isEmpty());
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("0/0"));
    EXPECT_TRUE(luoiHien(w).isEmpty());
    go(BudgetWindowProbe::controls(w).Mtendonvidanhap, QString());
    EXPECT_EQ(shownRows(w), (QStringList{QStringLiteral("B14- ") + kHoaBinh, QStringLiteral("B15- ") + kMinh}));
}

TEST_F(ReportFilter, AQuoteInAComboFindsNothingAndTheWindowGoesOn)
{
    exec(QStringLiteral("UPDATE finance.baocaoNSCD SET Loaidonvi = 'Liên đoàn' WHERE id = ?"), {idB15});
    go(BudgetWindowProbe::controls(w).Comboloaidonvidanhap, QStringLiteral("O'Hara"));
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Checkloaidonvi->isChecked());
    EXPECT_TRUE(shownRows(w).isEmpty());
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    go(BudgetWindowProbe::controls(w).Comboloaidonvidanhap, QStringLiteral("Cơ sở HCSN"));
    EXPECT_EQ(shownRows(w).size(), 4); // the own unit is of another kind
    click(BudgetWindowProbe::controls(w).Checkloaidonvi);
    EXPECT_EQ(shownRows(w).size(), 5);
}

TEST_F(ReportFilter, TheSameFilterKeepsTheReportAndCombosKeepTheirText)
{
    go(BudgetWindowProbe::controls(w).Comboloaibaocaodanhap, kB07);
    trang(w, QStringLiteral("2"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kAnPhu);
    BudgetWindowProbe::LocDanhSachBaoCao(w);
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("2/2"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kAnPhu);
    // A new kind enters the combo's list; the combo still shows its text.
    baoCao(QStringLiteral("B05-Báo cáo kết quả thực hiện chế độ tự chủ"), QStringLiteral("Quý I"), kAnPhu,
           QStringLiteral("02"), 0, {"05"});
    BudgetWindowProbe::NapHopDieuKienLoc(w);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Comboloaibaocaodanhap->currentText(), kB07);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Comboloaibaocaodanhap->count(), 5);
    BudgetWindowProbe::LocDanhSachBaoCao(w);
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("2/2"));
    // The panel closed: the filter stays, the list where it is; the book
    // switch keeps it too.
    click(BudgetWindowProbe::controls(w).cmdchon);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Framedieukiendonvidutoan->isHidden());
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    EXPECT_EQ(shownRows(w).size(), 2);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kAnPhu);
}

TEST_F(ReportFilter, ProvinceFromItsListAndTheKeysOfTheBoxes)
{
    // F4 empties a filter box; Enter goes to the kind tick box.
    BudgetWindowProbe::controls(w).Mtendonvidanhap->setFocus();
    testsupport::typeKeys(BudgetWindowProbe::controls(w).Mtendonvidanhap, QStringLiteral("abc"));
    QTest::keyClick(BudgetWindowProbe::controls(w).Mtendonvidanhap, Qt::Key_F4);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Mtendonvidanhap->text().isEmpty());
    QTest::keyClick(BudgetWindowProbe::controls(w).Mtendonvidanhap, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Checkloaibaocao);
    // The province list offers the province of the book's reports.
    ASSERT_EQ(BudgetWindowProbe::controls(w).DBCombotinhnganhdanhap->count(), 1);
    BudgetWindowProbe::controls(w).DBCombotinhnganhdanhap->setCurrentIndex(0);
    emit BudgetWindowProbe::controls(w).DBCombotinhnganhdanhap->listClicked();
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtentinhnganhdanhap->text(), QStringLiteral("Hà Nội"));
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Checkcap2->isChecked());
    EXPECT_EQ(shownRows(w).size(), 5);
    ASSERT_EQ(BudgetWindowProbe::controls(w).DBComboquanhuyendanhap->count(), 1);
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBComboquanhuyendanhap->itemText(0), QStringLiteral("Đông Anh"));
    go(BudgetWindowProbe::controls(w).Mtentinhnganhdanhap, QStringLiteral("Huế"));
    EXPECT_TRUE(shownRows(w).isEmpty());
    // With the panel closed the province no longer counts.
    click(BudgetWindowProbe::controls(w).cmdchon);
    EXPECT_EQ(shownRows(w).size(), 0); // the list is not reopened by closing
    BudgetWindowProbe::LocDanhSachBaoCao(w);
    EXPECT_EQ(shownRows(w).size(), 5);
}

} // namespace
