// The report list filter, driven as the user does: the panel, the criterion
// boxes typed into and left, the tick boxes clicked.
#include "budget/budget_fixture.h"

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
        click(w->controls().cmdchon);
        ASSERT_FALSE(w->controls().Framedieukiendonvidutoan->isHidden());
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
    go(w->controls().Comboloaibaocaodanhap, kB07);
    EXPECT_TRUE(w->controls().Checkloaibaocao->isChecked());
    EXPECT_TRUE(w->controls().Checkloc->isChecked());
    EXPECT_EQ(shownRows(w), (QStringList{QStringLiteral("B07- ") + kHoaBinh, QStringLiteral("B07-(T) ") + kAnPhu}));
    EXPECT_EQ(w->controls().mrecnum->text(), QStringLiteral("1/2"));
    // Unticking the last criterion shows the whole list again.
    click(w->controls().Checkloaibaocao);
    EXPECT_FALSE(w->controls().Checkloc->isChecked());
    EXPECT_EQ(shownRows(w).size(), 5);
    // Units that have not settled.
    click(w->controls().CheckDVchuaQT);
    EXPECT_EQ(shownRows(w), QStringList{QStringLiteral("B07-(T) ") + kAnPhu});
    EXPECT_EQ(w->controls().Mtxttendonvi->text(), kAnPhu);
    click(w->controls().CheckDVchuaQT);
    // A unit's abbreviation becomes its full name; a part of a name finds it.
    go(w->controls().Mtendonvidanhap, QStringLiteral("HB"));
    EXPECT_EQ(w->controls().Mtendonvidanhap->text(), kHoaBinh);
    EXPECT_TRUE(w->controls().Checktendonvi->isChecked());
    EXPECT_EQ(shownRows(w), (QStringList{QStringLiteral("B07- ") + kHoaBinh, QStringLiteral("B14- ") + kHoaBinh}));
    go(w->controls().Mtendonvidanhap, QStringLiteral("hoà"));
    EXPECT_EQ(shownRows(w), (QStringList{QStringLiteral("B07- ") + kHoaBinh, QStringLiteral("B14- ") + kHoaBinh}));
    go(w->controls().Mtendonvidanhap, QStringLiteral("phú"));
    EXPECT_EQ(shownRows(w).size(), 2); // An Phú's B07- and B07b
    // The period combo joins the unit criterion.
    go(w->controls().Combokybaocaodanhap, QStringLiteral("Cả năm"));
    EXPECT_TRUE(shownRows(w).isEmpty());
    EXPECT_EQ(w->controls().mrecnum->text(), QStringLiteral("0/0"));
    EXPECT_TRUE(luoiHien(w).isEmpty());
    go(w->controls().Mtendonvidanhap, QString());
    EXPECT_EQ(shownRows(w), (QStringList{QStringLiteral("B14- ") + kHoaBinh, QStringLiteral("B15- ") + kMinh}));
}

TEST_F(ReportFilter, AQuoteInAComboFindsNothingAndTheWindowGoesOn)
{
    exec(QStringLiteral("UPDATE finance.baocaoNSCD SET Loaidonvi = 'Liên đoàn' WHERE id = ?"), {idB15});
    go(w->controls().Comboloaidonvidanhap, QStringLiteral("O'Hara"));
    EXPECT_TRUE(w->controls().Checkloaidonvi->isChecked());
    EXPECT_TRUE(shownRows(w).isEmpty());
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    go(w->controls().Comboloaidonvidanhap, QStringLiteral("Cơ sở HCSN"));
    EXPECT_EQ(shownRows(w).size(), 4); // the own unit is of another kind
    click(w->controls().Checkloaidonvi);
    EXPECT_EQ(shownRows(w).size(), 5);
}

TEST_F(ReportFilter, TheSameFilterKeepsTheReportAndCombosKeepTheirText)
{
    go(w->controls().Comboloaibaocaodanhap, kB07);
    trang(w, QStringLiteral("2"));
    EXPECT_EQ(w->controls().Mtxttendonvi->text(), kAnPhu);
    w->LocDanhSachBaoCao();
    EXPECT_EQ(w->controls().mrecnum->text(), QStringLiteral("2/2"));
    EXPECT_EQ(w->controls().Mtxttendonvi->text(), kAnPhu);
    // A new kind enters the combo's list; the combo still shows its text.
    baoCao(QStringLiteral("B05-Báo cáo kết quả thực hiện chế độ tự chủ"), QStringLiteral("Quý I"), kAnPhu,
           QStringLiteral("02"), 0, {"05"});
    w->NapHopDieuKienLoc();
    EXPECT_EQ(w->controls().Comboloaibaocaodanhap->currentText(), kB07);
    EXPECT_EQ(w->controls().Comboloaibaocaodanhap->count(), 5);
    w->LocDanhSachBaoCao();
    EXPECT_EQ(w->controls().mrecnum->text(), QStringLiteral("2/2"));
    // The panel closed: the filter stays, the list where it is; the book
    // switch keeps it too.
    click(w->controls().cmdchon);
    EXPECT_TRUE(w->controls().Framedieukiendonvidutoan->isHidden());
    click(w->controls().Cmdchuyenchedo);
    click(w->controls().Cmdchuyenchedo);
    EXPECT_EQ(shownRows(w).size(), 2);
    EXPECT_EQ(w->controls().Mtxttendonvi->text(), kAnPhu);
}

TEST_F(ReportFilter, ProvinceFromItsListAndTheKeysOfTheBoxes)
{
    // F4 empties a filter box; Enter goes to the kind tick box.
    w->controls().Mtendonvidanhap->setFocus();
    testsupport::typeKeys(w->controls().Mtendonvidanhap, QStringLiteral("abc"));
    QTest::keyClick(w->controls().Mtendonvidanhap, Qt::Key_F4);
    EXPECT_TRUE(w->controls().Mtendonvidanhap->text().isEmpty());
    QTest::keyClick(w->controls().Mtendonvidanhap, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->controls().Checkloaibaocao);
    // The province list offers the province of the book's reports.
    ASSERT_EQ(w->controls().DBCombotinhnganhdanhap->count(), 1);
    w->controls().DBCombotinhnganhdanhap->setCurrentIndex(0);
    emit w->controls().DBCombotinhnganhdanhap->listClicked();
    EXPECT_EQ(w->controls().Mtentinhnganhdanhap->text(), QStringLiteral("Hà Nội"));
    EXPECT_TRUE(w->controls().Checkcap2->isChecked());
    EXPECT_EQ(shownRows(w).size(), 5);
    ASSERT_EQ(w->controls().DBComboquanhuyendanhap->count(), 1);
    EXPECT_EQ(w->controls().DBComboquanhuyendanhap->itemText(0), QStringLiteral("Đông Anh"));
    go(w->controls().Mtentinhnganhdanhap, QStringLiteral("Huế"));
    EXPECT_TRUE(shownRows(w).isEmpty());
    // With the panel closed the province no longer counts.
    click(w->controls().cmdchon);
    EXPECT_EQ(shownRows(w).size(), 0); // the list is not reopened by closing
    w->LocDanhSachBaoCao();
    EXPECT_EQ(shownRows(w).size(), 5);
}

} // namespace
