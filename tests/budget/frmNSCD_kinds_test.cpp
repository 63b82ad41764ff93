// Report kinds and the thirteen detail grids: the grid and columns of each
// kind, the kind box per book and mode, and the two parts of a grid.
#include "budget/budget_fixture.h"
#include "support/runcontexts.h"

#include <QtCore/QRegularExpression>
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

// Drives an open budget report window through its probe and checks what a report title does to it:
// which detail grid shows, which columns that grid has, how Tab moves in it, and which titles the
// kind box offers in each mode. SetUp opens one window, w, that the whole test body shares, so a
// step starts from the grid, book and mode the step before left behind. The order of the calls is
// therefore part of what is checked, and tests that change the mode put View back before they end.
class ReportKinds : public Fixture {
protected:
    frmNSCD* w = nullptr;
    void SetUp() override
    {
        Fixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that method, so its failure has to
        // be asked for here before a window is opened.
        if (HasFatalFailure())
            return;
        w = moCuaSo();
        ASSERT_NE(w, nullptr);
    }
    // ChonLuoiChiTiet as the list calls it.
    void chon(const QString& title)
    {
        // The title box gets the same title as the call, so the window and the method agree on the
        // kind.
        BudgetWindowProbe::controls(w).Txtloaibaocao->setText(title);
        BudgetWindowProbe::chooseDetailGrid(w, title);
    }
};

// Titles are chosen one after another in the same window. Comparing luoiHien with a list of one
// name proves two things at once: the wanted grid shows and the grid of the title before it is
// hidden again.
TEST_F(ReportKinds, EachKindShowsItsGridWithTheKindsColumns)
{
    // The lower-case "b12" shows that the letter case of the code does not matter.
    chon(QStringLiteral("b12-Tổng hợp"));
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGridchitietSNCT")});
    EXPECT_EQ(BudgetWindowProbe::state(w).mTenLuoiHienHanh, QStringLiteral("DBGridchitietSNCT"));
    EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh, BudgetWindowProbe::controls(w).DBGridchitietSNCT);
    EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiHienHanh, BudgetWindowProbe::controls(w).DBGridchitietSNCT);

    // B08b and B07 share one grid and differ in column 5 (StrSoluyke). Choosing B08b first hides
    // it, so B07 must show it again instead of relying on the grid's first state.
    chon(QStringLiteral("B08b-Báo cáo quyết toán thu, chi tài chính của đơn vị SN"));
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGridquyettoan")});
    EXPECT_FALSE(BudgetWindowProbe::controls(w).DBGridquyettoan->isColumnVisible(5));
    EXPECT_FALSE(BudgetWindowProbe::controls(w).DBGridquyettoan->isColumnVisible(6));
    chon(kB07);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).DBGridquyettoan->isColumnVisible(5));
    EXPECT_FALSE(BudgetWindowProbe::controls(w).DBGridquyettoan->isColumnVisible(6));

    chon(kB15);
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGridtonghopdutoan")});
    // Column 9 is StrSoduyetquyettoan, the tenth field of this grid in the table of the next test.
    // B15 hides it and B15c, in the same grid, shows it.
    EXPECT_FALSE(BudgetWindowProbe::controls(w).DBGridtonghopdutoan->isColumnVisible(9));
    chon(QStringLiteral("B15c-Báo cáo tổng hợp dự toán thu, chi tài chính của Kevarra"));
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGridtonghopdutoan")});
    EXPECT_TRUE(BudgetWindowProbe::controls(w).DBGridtonghopdutoan->isColumnVisible(9));

    chon(QStringLiteral("B15b-Báo cáo dự toán"));
    EXPECT_FALSE(BudgetWindowProbe::controls(w).DBGriddutoan->isColumnVisible(5));
    chon(kB14);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).DBGriddutoan->isColumnVisible(5));
    chon(QStringLiteral("B06-Quyết định"));
    EXPECT_FALSE(BudgetWindowProbe::controls(w).DBGridkhoanchi->isColumnVisible(5));
    EXPECT_FALSE(BudgetWindowProbe::controls(w).DBGridkhoanchi->isColumnVisible(6));
    // The other way round from B15: the kind with column 9 comes first, so B08 has to hide a
    // column that was visible. The bare "-x" titles show that the code in front is enough to find
    // the kind.
    chon(QStringLiteral("B08c-x"));
    EXPECT_TRUE(BudgetWindowProbe::controls(w).DBGridtonghopquyettoan->isColumnVisible(9));
    chon(QStringLiteral("B08-x"));
    EXPECT_FALSE(BudgetWindowProbe::controls(w).DBGridtonghopquyettoan->isColumnVisible(9));

    // A title of no kind hides the grid and keeps the one in use.
    chon(QStringLiteral("X99-không có"));
    EXPECT_TRUE(luoiHien(w).isEmpty());
    // The name in use can thus belong to a grid that is not visible. Code that reads
    // mTenLuoiHienHanh must not take it as proof that the grid shows.
    EXPECT_EQ(BudgetWindowProbe::state(w).mTenLuoiHienHanh, QStringLiteral("DBGridtonghopquyettoan"));
    chon(QString());
    EXPECT_TRUE(luoiHien(w).isEmpty());
    // After two titles without a grid the same grid must come back, although its name never
    // changed in between.
    chon(QStringLiteral("B08c-x"));
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGridtonghopquyettoan")});

    // In new mode a landscape grid that becomes current may lose rows.
    BudgetWindowProbe::setWindowMode(w, WindowMode::New);
    chon(QStringLiteral("B13-x"));
    EXPECT_TRUE(BudgetWindowProbe::controls(w).DBGridchitietDN->allowDelete());
    EXPECT_TRUE(BudgetWindowProbe::controls(w).DBGridchitietDN->allowUpdate());
    chon(kB07);
    EXPECT_FALSE(BudgetWindowProbe::controls(w).DBGridquyettoan->allowDelete());
    EXPECT_TRUE(BudgetWindowProbe::controls(w).DBGridquyettoan->allowUpdate());
    // The mode goes back to View so that the window does not close in the middle of a new entry.
    BudgetWindowProbe::setWindowMode(w, WindowMode::View);
}

// Every grid: its columns by position (field; "-" before a hidden one), the
// columns of the left part, and the captions that break over two lines.
TEST_F(ReportKinds, TheThirteenGridsBindTheirColumns)
{
    // fixed counts the leading columns that form the left part. fields is split at each single
    // blank, so a double blank would add an empty field and make the column count fail.
    struct G {
        const char* name;
        int fixed;
        const char* fields;
    };
    const G grids[] = {
        {"DBGriddutoan", 3, "chitieu Masomuc masotieumuc StrSouocTHnamtruoc StrSodutoan StrSoduyetdutoan"},
        {"DBGridkhoanchi", 3, "chitieu Masomuc masotieumuc StrSodutoan StrSoquyettoancqtn StrSoquyettoan StrSoluyke"},
        {"DBGridquyettoan", 3,
         "chitieu Masomuc masotieumuc StrSodutoan StrSoquyettoan StrSoluyke -StrSoduyetquyettoan -strsoquyettoancqtn"},
        {"DBGridquyettoanDVSN", 3,
         "chitieu -Masomuc -masotieumuc StrSoquyettoan StrSoquyettoancoso StrSoquyettoancqqh StrSoquyettoancqtn"},
        {"DBGridcstvdutoan", 3,
         "chitieu Masomuc masotieumuc -StrSouocTHnamtruoc StrSodutoan StrSodutoancoso StrSodutoancqqh -StrSodutoancqtn "
         "-StrSoduyetdutoan"},
        {"DBGridcstvqtoan", 3,
         "chitieu Masomuc masotieumuc -Strsodutoan StrSoquyettoan StrSoquyettoancoso StrSoquyettoancqqh "
         "-StrSoquyettoancqtn -StrSoduyetquyettoan"},
        {"DBGridtonghopdutoan", 3,
         "chitieu Masomuc masotieumuc StrSouocTHnamtruoc StrSodutoan StrSodutoancoso StrSodutoancqqh Strsoduyetdutoan "
         "StrSodutoancqtn StrSoduyetquyettoan"},
        {"DBGridtonghopquyettoan", 3,
         "chitieu Masomuc masotieumuc -Strsodutoan StrSoquyettoan StrSoquyettoancoso StrSoquyettoancqqh "
         "StrSoduyetdutoan StrSoquyettoancqtn StrSoduyetquyettoan"},
        {"DBGridTSCDdoc", 4,
         "STT chitieu masomuc masotieumuc strsodutoan strsoquyettoan strsodutoancoso strsoquyettoancoso "
         "StrSodutoancqqh StrSoquyettoancqqh StrSodutoancqtn StrSoquyettoancqtn"},
        {"DBGridchitietSNCT", 2,
         "STT tendonvibc Strf05 strchiKDDV strf50 strf52 strf55 strf62 strf65 strf66 strf67 strf68 strf69 strf70"},
        {"DBGridchitietDN", 2,
         "STT tendonvibc Strf66 strf67 strf68 strf69 strf70 Strf55 Strf62 Strf65 strf71 Strf73 Strf74 Strf75 Strf76 "
         "ghichu"},
        {"DBGridchitietTSCD", 4,
         "STT tendonvibc strtongthuhdtx strtongchihdtx strf67 strf68 strf69 strf70 strf71 strf72 Strf73 Strf74"},
        {"DBGridsotonghopQTNSCD", 3,
         "STT tendonvi tendonvibc strf01011 strf01021 strf01012 strf01 Strf01022 strf05011 strf05021 strf01023 strf05 "
         "strf11011 strf11021 strf05012 strf11 strf18 strf05022 strf19 strf05023 strf20 strf21 strf17 strf11012 "
         "strf11022 strf23 strf2201 strf22021 strf11023 strf22 strf45 strf2401 strf2402 strtrichlapquy strfIA "
         "strf2501 strf2502 strf44 strf26 strf46 strfIB strf22022 strf22023 strf28 strf27 strf29 strchiKDDV strf31 "
         "strf35 strf36 strtongthuhdtx strtongchihdtx strf34 strf30 strf32 strf33 strfIIA strf3701 strf3702 Strf43 "
         "Strf47 strsopptrongky StrfIIB Strf48 strf49"},
    };
    // Only the number is compared here, the names by gridByName below. A grid added to the program
    // without a row in this table stops the test at once.
    ASSERT_EQ(std::size(grids), budget::detailGridNames().size());
    for (const G& g : grids) {
        SCOPED_TRACE(g.name);
        forms::DataGrid* d = BudgetWindowProbe::gridByName(w, QLatin1String(g.name));
        ASSERT_NE(d, nullptr);
        const QStringList want = QString::fromLatin1(g.fields).split(u' ');
        ASSERT_EQ(d->columnCount(), want.size());
        for (int c = 0; c < want.size(); ++c) {
            const bool hidden = want[c].startsWith(u'-');
            // The comparison minds letter case, so "Strsodutoan" and "StrSodutoan" in the table
            // are different spellings and have to stay as the grids have them.
            EXPECT_EQ(d->columnField(c), hidden ? want[c].mid(1) : want[c]) << c;
            // These five grids show or hide columns by report kind, so their visibility depends on
            // the title chosen last. The "-" marks in their rows are not checked here; the test
            // above covers their changing columns.
            if (d != BudgetWindowProbe::controls(w).DBGridquyettoan && d != BudgetWindowProbe::controls(w).DBGriddutoan && d != BudgetWindowProbe::controls(w).DBGridkhoanchi &&
                d != BudgetWindowProbe::controls(w).DBGridtonghopdutoan && d != BudgetWindowProbe::controls(w).DBGridtonghopquyettoan) {
                EXPECT_EQ(d->isColumnVisible(c), !hidden) << c;
            }
        }
        EXPECT_EQ(d->fixedColumns(), g.fixed);
        // A grid with the field tendonvibc lists units and reads DatachitietTHSNCT; the others
        // list items and read DataChitieuNSCD. DBGridTSCDdoc has an STT column too, but no
        // tendonvibc, so it counts as an item grid.
        const bool landscape = QString::fromLatin1(g.fields).contains(QStringLiteral("tendonvibc"));
        EXPECT_EQ(d->dataSource(), landscape ? &BudgetWindowProbe::controls(w).DatachitietTHSNCT : &BudgetWindowProbe::controls(w).DataChitieuNSCD);
        // The window is still in the mode it opened in, where no grid may be edited.
        EXPECT_FALSE(d->allowUpdate());
    }
    // Captions: blanks of two or more break the line.
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBGriddutoan->columnCaption(3), QStringLiteral("Số ước thực hiện\nnăm trước"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBGridsotonghopQTNSCD->columnCaption(25), QStringLiteral("Cộng thu đoàn phí"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBGridsotonghopQTNSCD->columnCaption(41), QStringLiteral("Lương, phụ cấp cán bộ trong biên chế"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBGridchitietDN->columnCaption(11), QStringLiteral("Thuế và các khoản\nphải nộp NSNN"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBGridquyettoan->columnCaption(7), QStringLiteral("soquyettoancoso"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBGrid1->columnCaption(0), QStringLiteral("Loại BC + Tên đơn vị"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBGrid2->columnCaption(0), QStringLiteral("Tên báo cáo"));
    // Which grids take new rows.
    for (forms::DataGrid* d : {BudgetWindowProbe::controls(w).DBGridsotonghopQTNSCD, BudgetWindowProbe::controls(w).DBGridTSCDdoc, BudgetWindowProbe::controls(w).DBGridchitietTSCD, BudgetWindowProbe::controls(w).DBGridchitietDN,
                               BudgetWindowProbe::controls(w).DBGridchitietSNCT})
        EXPECT_TRUE(d->allowAddNew()) << d->objectName().toStdString();
    EXPECT_FALSE(BudgetWindowProbe::controls(w).DBGridquyettoan->allowAddNew());
}

TEST_F(ReportKinds, TabCrossesThePartsAndSkipsAReadOnlyLeftPart)
{
    // A portrait grid: the left part never takes the cursor; Tab wraps to the
    // next row's first column of the scrolling part.
    forms::DataGrid* g = BudgetWindowProbe::controls(w).DBGridquyettoan;
    g->setFocus();
    // Column 5 is the last visible one, as 6 and 7 are hidden, and the left part is columns 0 to
    // 2. Tab must therefore land on column 3 of record 1, and Backtab must undo exactly that step.
    g->setCurrentIndex(g->model()->index(0, 5));
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_EQ(g->col(), 3);
    EXPECT_EQ(g->currentRecord(), 1);
    QTest::keyClick(g, Qt::Key_Left);
    EXPECT_EQ(g->col(), 3);
    QTest::keyClick(g, Qt::Key_Backtab);
    EXPECT_EQ(g->col(), 5);
    EXPECT_EQ(g->currentRecord(), 0);

    // A landscape grid: Tab goes from the left part into the right one.
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    // The left part here is columns 0 and 1, so the second Tab, from 1 to 2, is the one that
    // crosses.
    forms::DataGrid* s = BudgetWindowProbe::controls(w).DBGridchitietSNCT;
    ASSERT_TRUE(s->isVisible());
    s->setFocus();
    s->setCurrentIndex(s->model()->index(0, 0));
    QTest::keyClick(s, Qt::Key_Tab);
    EXPECT_EQ(s->col(), 1);
    QTest::keyClick(s, Qt::Key_Tab);
    EXPECT_EQ(s->col(), 2);

    // DBGridchitietDN: Tab neither crosses into the other part nor wraps.
    forms::DataGrid* dn = BudgetWindowProbe::controls(w).DBGridchitietDN;
    // This grid is not the one the window has chosen, so the test gives it its rows and shows it;
    // a hidden grid would not take the focus.
    dn->setDataSource(&BudgetWindowProbe::controls(w).DatachitietTHSNCT);
    dn->show();
    dn->setFocus();
    // Column 1 is the last of the left part and column 15, ghichu, the last of the grid. Both are
    // ends where Tab must leave the cursor in place.
    dn->setCurrentIndex(dn->model()->index(0, 1));
    QTest::keyClick(dn, Qt::Key_Tab);
    EXPECT_EQ(dn->col(), 1);
    dn->setCurrentIndex(dn->model()->index(0, 15));
    QTest::keyClick(dn, Qt::Key_Tab);
    EXPECT_EQ(dn->col(), 15);
    EXPECT_EQ(dn->currentRecord(), 0);
    QTest::keyClick(dn, Qt::Key_Backtab);
    EXPECT_EQ(dn->col(), 14);
}

TEST_F(ReportKinds, KindBoxFollowsBookModeAndClass)
{
    // View mode: the titles the book holds.
    EXPECT_EQ(BudgetWindowProbe::controls(w).Combotenloaibaocao->count(), 3);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Combotenloaibaocao->itemText(0), kB07);
    BudgetWindowProbe::setWindowMode(w, WindowMode::New);
    BudgetWindowProbe::NapDanhMucLoaiBaoCao(w);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Combotenloaibaocao->count(), 16);
    BudgetWindowProbe::setWindowMode(w, WindowMode::Edit);
    // The extra entry is a marker: 16 titles and one more make 17, and a reload that refilled the
    // box in edit mode would drop it.
    BudgetWindowProbe::controls(w).Combotenloaibaocao->addItem(QStringLiteral("giữ nguyên"));
    BudgetWindowProbe::NapDanhMucLoaiBaoCao(w);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Combotenloaibaocao->count(), 17);
    BudgetWindowProbe::setWindowMode(w, WindowMode::New);
    G().gLaCongDoanCoSo = true;
    testsupport::refreshKeptFromShared(); // as the command that changes the run
    BudgetWindowProbe::NapDanhMucLoaiBaoCao(w);
    QStringList got;
    // Four characters are needed to tell "B07-" from "B07b". Comparing the whole list checks the
    // order of the titles as well as their number.
    for (int i = 0; i < BudgetWindowProbe::controls(w).Combotenloaibaocao->count(); ++i)
        got << BudgetWindowProbe::controls(w).Combotenloaibaocao->itemText(i).left(4);
    EXPECT_EQ(got, (QStringList{"B14-", "B07-", "B07b", "B20-"}));
    BudgetWindowProbe::setWindowMode(w, WindowMode::View);
}

} // namespace
