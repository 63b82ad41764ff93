// The budget report window: opening from the toolbar, the two books, the
// list and the lines of each report, the record number box, rights, the
// grassroots layout and closing.
#include "budget/budget_fixture.h"

#include "budget/budgetamounts.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QStyle>
#include "support/budgetprobe_ui.h"

using namespace budgettest;

namespace {

// Adds nothing to Fixture; the separate class gives these tests their own suite name in the test
// output. A new fixture object is built for each test, so nothing can be handed from one test to
// the next through its members.
class ReportWindow : public Fixture {};

// Walks through one whole life of the window: open it, compare what is on screen and what is held
// inside, try to open it a second time, close it. The refused second opening has to come before
// the close, since it depends on the window still being there.
TEST_F(ReportWindow, OpensOnTheInputBookWithItsReportsAndTheFirstReportsLines)
{
    frmNSCD* w = moCuaSo();
    // ASSERT and not EXPECT, because every check below goes through w; with a null pointer the
    // test has to stop here and not crash.
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(G().gDangNhapBaoCao);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    EXPECT_EQ(budget::bookWord(w->draft().book), QStringLiteral("baocaoNSCD"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).lbltrangthai->text(), QStringLiteral("Nhập BC của cấp dưới"));
    EXPECT_EQ(shell::statusText(), QStringLiteral("Đang dùng file dữ liệu : ") + G().gDuongDanTCCD);
    // Expected in list order. "(T)" after the kind marks a temporary report; the second row is the
    // one the record number test finds with CheckDaduyet ticked.
    EXPECT_EQ(shownRows(w), (QStringList{QStringLiteral("B07- ") + kHoaBinh, QStringLiteral("B07-(T) ") + kAnPhu,
                                        QStringLiteral("B14- ") + kHoaBinh, QStringLiteral("B15- ") + kMinh}));
    // The box reads position/count, counted from 1: the first of four reports.
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("1/4"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kB07);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kHoaBinh);
    EXPECT_EQ(BudgetWindowProbe::controls(w).MtxtMadonvi->text(), QStringLiteral("01"));
    EXPECT_FALSE(BudgetWindowProbe::controls(w).CheckDaduyet->isChecked());
    // The id is held as text with one leading space, so a comparison against the bare number would
    // fail.
    EXPECT_EQ(BudgetWindowProbe::state(w).mIdBaoCao, QStringLiteral(" ") + QString::number(idHoaBinh));
    // The item missing from the chart is stored but not shown; the grid
    // opens on the last line.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {idHoaBinh}), 4);
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGridquyettoan")});
    // Three of the four stored lines are on the grid, and the positions checked next count only
    // these three.
    EXPECT_EQ(muc(w), (QStringList{"05", "22", "27"}));
    EXPECT_EQ(BudgetWindowProbe::state(w).mDuLieuHienHanh, &BudgetWindowProbe::controls(w).DataChitieuNSCD);
    // absolutePosition counts from 0, so with items 05, 22 and 27 shown, 2 is the line of item 27.
    EXPECT_EQ(BudgetWindowProbe::controls(w).DataChitieuNSCD.absolutePosition(), 2);
    // Rows and columns count from 0 as well: row 1 is the second line shown, column 0 the name of
    // the item.
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBGridquyettoan->textAt(1, 0), QStringLiteral("Thu kinh phí công đoàn"));
    // In view mode the buttons that begin a task are open, while the two checked after the loop
    // stay closed. The object name is printed on failure, as the loop alone would not tell which
    // button was wrong.
    for (QPushButton* b : {BudgetWindowProbe::controls(w).cmdAdd, BudgetWindowProbe::controls(w).cmdsua, BudgetWindowProbe::controls(w).cmdDelete, BudgetWindowProbe::controls(w).Cmdin, BudgetWindowProbe::controls(w).cmdclose, BudgetWindowProbe::controls(w).Cmdchuyenchedo, BudgetWindowProbe::controls(w).Cmdnhapfile,
                           BudgetWindowProbe::controls(w).Cmdxuatfile, BudgetWindowProbe::controls(w).cmdchon, BudgetWindowProbe::controls(w).CmdlapBCchuaQT})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(BudgetWindowProbe::controls(w).cmdUpdate->isEnabled());
    EXPECT_FALSE(BudgetWindowProbe::controls(w).Cmdcapnhatdulieu->isEnabled());
    // isVisibleTo(w) asks whether the box would be seen once w itself is shown, so the answer does
    // not depend on the state of the windows around it.
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Checkloc->isVisibleTo(w));
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Framedieukiendonvidutoan->isHidden());
    // The kind table and the landscape split columns.
    ASSERT_EQ(BudgetWindowProbe::state(w).mTenLoaiBaoCao.size(), 36);
    // Reached only after the size has been asserted, since an index past the end of the list is
    // not allowed. Index 11 is an empty entry inside the table, so code walking the kinds has to
    // expect blanks between filled ones.
    EXPECT_EQ(BudgetWindowProbe::state(w).mTenLoaiBaoCao[1], kB07);
    EXPECT_EQ(BudgetWindowProbe::state(w).mMaLoaiBaoCao[28], QStringLiteral("B15c"));
    EXPECT_TRUE(BudgetWindowProbe::state(w).mTenLoaiBaoCao[11].isEmpty());
    // Both lists carry an empty entry at index 0, so the real codes begin at 1: "01" is entry 1 of
    // the item codes and "011" entry 1 of the column suffixes.
    EXPECT_EQ(BudgetWindowProbe::state(w).mMaMucNgang, (QStringList{"", "01", "05", "11", "24", "25", "37"}));
    EXPECT_EQ(BudgetWindowProbe::state(w).mDuoiCotNgang, (QStringList{"", "011", "012", "021", "022", "023", "01", "02"}));
    // The two lists work as a pair: the first sums a column under a "sum" name (sodutoan becomes
    // sumsodutoan), the second sums such a column again and gives it back its plain name
    // (sumSouocTHnamtruoc becomes SouocTHnamtruoc). The blank at the start of one and at the end
    // of the other are part of the expected text.
    EXPECT_TRUE(BudgetWindowProbe::state(w).mDsCotTong.startsWith(QStringLiteral(" sum(sodutoan) as sumsodutoan,")));
    EXPECT_TRUE(BudgetWindowProbe::state(w).mDsTongLai.endsWith(QStringLiteral("sum(sumSouocTHnamtruoc) as SouocTHnamtruoc ")));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Combotenkybaocao->count(), 7);
    // The stored queries point at the files of the run by schema, and are
    // kept in the work database, not in the shared finance file.
    EXPECT_EQ(s.storedQuery(db::schema::Work, QStringLiteral("QrchitieuNSCD")),
              QStringLiteral("SELECT * FROM \"reference\".\"MLNSCD\""));
    EXPECT_FALSE(s.hasStoredQuery(db::schema::Finance, QStringLiteral("QrchitieuNSCD")));
    // An opening with the right to change data raises no message; the last one is printed if there
    // was any.
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();

    // A second toolbar click is refused as busy.
    main->tbStandard_ButtonClick(QStringLiteral("nscd"));
    EXPECT_EQ(rec.last(), QStringLiteral("Phải kết thúc công việc đang làm mới có thể thực hiện chức năng này được!"));

    // Set to false first, so that the true found after closing can only have been put there by the
    // close.
    G().gChoPhepMenu = false;
    click(BudgetWindowProbe::controls(w).cmdclose);
    flush();
    EXPECT_EQ(frmNSCD::instance(), nullptr);
    EXPECT_FALSE(G().gDangNhapBaoCao);
    EXPECT_TRUE(G().gChoPhepMenu);
    // After the close the status bar has to show the text shell::statusLineFor gives for the data
    // file, not the "in use" text shown while the window was open.
    EXPECT_EQ(shell::statusText(), shell::statusLineFor(G().gDuongDanTCCD));
}

// A line's figures of thirteen digits, negative ones too, are shown whole in
// every figure column of the grid each kind is shown in.
TEST_F(ReportWindow, FiguresOfThirteenDigitsShowWhole)
{
    // Done before the window opens, so that it loads the long figures. Odd STT values get the
    // negative number, even ones the positive. The "% 2" in the statement survives arg() because a
    // blank follows the percent sign; only %1 is a place marker.
    for (const QString& t : budget::amountTextColumns())
        exec(QStringLiteral("UPDATE finance.chitieuNSCD SET %1 = CASE WHEN STT % 2 = 1 THEN '-1.234.567.890.123'"
                            " ELSE '9.876.543.210.987' END").arg(t));
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    // Counts the cells really measured. Hidden columns, other fields and empty cells are skipped
    // below, so without the final lower limit the test would also pass when nothing was compared.
    int checked = 0;
    // One report for each grid: 1 is B07, 3 is B14 and 4 is B15. Report 2 is a B07 as well and
    // would measure the same grid again.
    for (const QString& page : {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}) {
        trang(w, page);
        forms::DataGrid* g = BudgetWindowProbe::state(w).mLuoiHienHanh;
        ASSERT_NE(g, nullptr);
        // As the grid draws a cell: the text inside the cell's margins.
        const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
        for (int c = 0; c < g->columnCount(); ++c) {
            if (!g->isColumnVisible(c) || !g->columnField(c).startsWith(QLatin1String("str"), Qt::CaseInsensitive))
                continue;
            for (int r = 0; r < g->rowCount(); ++r) {
                const QString t = g->textAt(r, c);
                if (t.isEmpty())
                    continue;
                ++checked;
                // elidedText returns the text unchanged only if it fits the width; otherwise it
                // ends in an ellipsis and differs from t. The margin is taken off on both sides: a
                // column 120 wide with a margin of 3 leaves 114 for the text.
                EXPECT_EQ(g->fontMetrics().elidedText(t, Qt::ElideRight, g->columnWidth(c) - 2 * margin), t)
                    << g->objectName().toStdString() << " " << g->columnField(c).toStdString();
            }
        }
    }
    EXPECT_GE(checked, 10);
}

// Moves by typing into the record number box. Each accepted number must change the report, its
// grid and the temporary mark together; each refused text must leave all of them and put the old
// number back.
TEST_F(ReportWindow, RecordNumberMovesOnlyToAnotherReportInRange)
{
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    trang(w, QStringLiteral("2"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("2/4"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Mtxttendonvi->text(), kAnPhu);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).CheckDaduyet->isChecked()); // a temporary report
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Mtxttendonvi);
    trang(w, QStringLiteral("3"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("3/4"));
    // The tick has to go again on leaving the temporary report, or it would be carried over to an
    // ordinary one.
    EXPECT_FALSE(BudgetWindowProbe::controls(w).CheckDaduyet->isChecked());
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kB14);
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGriddutoan")});
    // With report 3 of 4 open: 0 and -3 lie below the range, 5 above it, "abc" and the empty text
    // hold no number, and 3 is the report already shown. In each case the box returns to "3/4" and
    // does not keep what was typed.
    for (const char* t : {"0", "-3", "5", "abc", "3", ""}) {
        trang(w, QLatin1String(t));
        EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("3/4")) << t;
        EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kB14) << t;
    }
    // The number at the start of the text counts: "4/4" goes to the fourth.
    trang(w, QStringLiteral("4/4"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("4/4"));
    // B15 opens on the line of item 22, in column 7.
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGridtonghopdutoan")});
    EXPECT_EQ(BudgetWindowProbe::controls(w).DataChitieuNSCD.text(QStringLiteral("masomuc")), QStringLiteral("22"));
    // Records count from 0, so 1 is the second line.
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBGridtonghopdutoan->currentRecord(), 1);
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBGridtonghopdutoan->col(), 7);
    EXPECT_FALSE(BudgetWindowProbe::controls(w).DBGridtonghopdutoan->isColumnVisible(9)); // the top level's estimate of B15c only
    // The jump buttons: "Số liệu cơ bản" goes to the first line; "Phần chi" to
    // the first item named with "chi".
    click(BudgetWindowProbe::controls(w).CmdSLcoban);
    EXPECT_EQ(BudgetWindowProbe::controls(w).DataChitieuNSCD.absolutePosition(), 0);
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).DBGridtonghopdutoan);
    click(BudgetWindowProbe::controls(w).Cmdchi);
    EXPECT_EQ(BudgetWindowProbe::controls(w).DataChitieuNSCD.text(QStringLiteral("masomuc")), QStringLiteral("27"));
    // Starts from item 27, where the jump before left the position, so the move to item 05 is seen
    // to be made by this click.
    click(BudgetWindowProbe::controls(w).Cmdthu);
    EXPECT_EQ(BudgetWindowProbe::controls(w).DataChitieuNSCD.text(QStringLiteral("masomuc")), QStringLiteral("05"));
}

// The right is set before the opening. The same buttons are checked again after every step that
// sets up the window anew, since one such step turning them on would be enough to let a user
// without the right make changes.
TEST_F(ReportWindow, ViewOnlyRightsDisableEveryChangeInEveryBook)
{
    G().gQuyenHan = QStringLiteral("Nx");
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!")});
    EXPECT_FALSE(BudgetWindowProbe::state(w).mCoQuyenSua);
    EXPECT_FALSE(BudgetWindowProbe::state(w).mCoQuyenSua);
    auto disabled = [w](const char* where) {
        for (QPushButton* b : {BudgetWindowProbe::controls(w).cmdAdd, BudgetWindowProbe::controls(w).cmdDelete, BudgetWindowProbe::controls(w).cmdsua, BudgetWindowProbe::controls(w).Cmdnhapfile, BudgetWindowProbe::controls(w).Cmdxuatfile})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << " " << where;
    };
    disabled("open");
    trang(w, QStringLiteral("2"));
    disabled("moved");
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    disabled("consolidated book");
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    disabled("input book");
    // Setting view mode is the step to watch here: with the right it goes with open buttons, as
    // the first test shows, so it must take the missing right into account.
    BudgetWindowProbe::DatCheDoNhap(w, WindowMode::View);
    disabled("view mode again");
    // Lower-case rights count as the right.
    G().gQuyenHan = QStringLiteral("ns");
    G().gChoPhepMenu = false;
    click(BudgetWindowProbe::controls(w).cmdclose);
    flush();
    // Drops the view-only message recorded at the first opening; otherwise the check for no
    // message after reopening could not hold.
    rec.texts.clear();
    w = moCuaSo();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.texts.isEmpty());
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Cmdxuatfile->isEnabled());
}

// With no report there is no current record: the box reads "0/0", the kind is blank, editing is
// closed and no line grid is shown. The kind box must still be filled, as a first report has to
// start from it.
TEST_F(ReportWindow, AnEmptyBookShowsNoReportAndNoGrid)
{
    exec(QStringLiteral("DELETE FROM finance.baocaoNSCD"));
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("0/0"));
    EXPECT_FALSE(BudgetWindowProbe::controls(w).cmdsua->isEnabled());
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Txtloaibaocao->text().isEmpty());
    EXPECT_TRUE(luoiHien(w).isEmpty());
    // The kind box offers the new-report kinds of the book.
    EXPECT_EQ(BudgetWindowProbe::controls(w).Combotenloaibaocao->itemText(0), kB14);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Combotenloaibaocao->count(), 16);
}

// One long run of switches between the two books, in which every step builds on the position left
// by the step before; moving or dropping a switch changes the numbers expected further down.
TEST_F(ReportWindow, BooksKeepTheirReportsAcrossSwitches)
{
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    trang(w, QStringLiteral("3"));
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    EXPECT_EQ(budget::bookWord(w->draft().book), QStringLiteral("TonghopbaocaoNSCD"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).lbltrangthai->text(), QStringLiteral("Tổng hợp BC gửi cấp trên"));
    // The same two buttons serve both books and take other captions here, so their text has to
    // follow every switch.
    EXPECT_EQ(BudgetWindowProbe::controls(w).Cmdcapnhatdulieu->text(), QStringLiteral("&T.hợp BC"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).CmdlapBCchuaQT->text(), QStringLiteral("CT kết chuyển"));
    // Each book has its own list grid, and mLuoiDanhSach points at the one in use; code reaching
    // the list through it must find DBGrid2 now, with DBGrid1 out of sight.
    EXPECT_EQ(BudgetWindowProbe::state(w).mLuoiDanhSach, BudgetWindowProbe::controls(w).DBGrid2);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).DBGrid1->isHidden());
    EXPECT_FALSE(BudgetWindowProbe::controls(w).cmdchon->isEnabled());
    EXPECT_EQ(shownRows(w), (QStringList{kB12, kS84}));
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("1/2"));
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGridchitietSNCT")});
    // The current data source changes with the grid: the lines of B12 come from DatachitietTHSNCT,
    // not from DataChitieuNSCD as in the input book.
    EXPECT_EQ(BudgetWindowProbe::state(w).mDuLieuHienHanh, &BudgetWindowProbe::controls(w).DatachitietTHSNCT);
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBGridchitietSNCT->textAt(2, 1), QStringLiteral("Trường C"));
    EXPECT_EQ(QApplication::focusWidget(), BudgetWindowProbe::controls(w).Txtloaibaocao);
    // S84: unit rows by the name key (the default), or by code.
    trang(w, QStringLiteral("2"));
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGridsotonghopQTNSCD")});
    // Reads the unit codes from column 1 in row order, so the sort order can be compared as a
    // plain list.
    auto ma = [w] {
        QStringList out;
        for (int i = 0; i < BudgetWindowProbe::controls(w).DBGridsotonghopQTNSCD->rowCount(); ++i)
            out << BudgetWindowProbe::controls(w).DBGridsotonghopQTNSCD->textAt(i, 1);
        return out;
    };
    EXPECT_EQ(ma(), (QStringList{"02", "03", "01"}));
    click(BudgetWindowProbe::controls(w).Optionmadonvi);
    EXPECT_EQ(ma(), (QStringList{"01", "02", "03"}));
    // Going back to the name order shows that the choice works both ways and that 02, 03, 01 was
    // not merely the order of the first load.
    click(BudgetWindowProbe::controls(w).Optiontendonvi);
    EXPECT_EQ(ma(), (QStringList{"02", "03", "01"}));
    // "Phần chi" of an S84 book: column 41 first in the scrolling part.
    click(BudgetWindowProbe::controls(w).Cmdchi);
    EXPECT_EQ(BudgetWindowProbe::controls(w).DBGridsotonghopQTNSCD->col(), 41);

    // Back: the input book on its third report; then forth again on S84.
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    // Each book holds its own position: the input book is still on 3 of 4, although the other one
    // was moved to its second report meanwhile.
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("3/4"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kB14);
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("2/2"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kS84);
    // A remembered report deleted meanwhile: the book opens on its last.
    trang(w, QStringLiteral("1"));
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    // Deleted behind the window's back while the input book stands on B14 and the consolidated one
    // remembers B12. The next switch finds only S84, "1/1"; the one after it finds three input
    // reports and lands on the last, B15, "3/3".
    exec(QStringLiteral("DELETE FROM finance.baocaoNSCD WHERE id = ?"), {idB14});
    exec(QStringLiteral("DELETE FROM finance.TonghopbaocaoNSCD WHERE id = ?"), {idB12});
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("1/1"));
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("3/3"));
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kB15);

    // The open filter panel is open again after a visit to the other book.
    click(BudgetWindowProbe::controls(w).cmdchon);
    EXPECT_FALSE(BudgetWindowProbe::controls(w).Framedieukiendonvidutoan->isHidden());
    EXPECT_EQ(BudgetWindowProbe::controls(w).cmdchon->text(), QStringLiteral("Đóng cửa sổ"));
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Framedieukiendonvidutoan->isHidden());
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    EXPECT_FALSE(BudgetWindowProbe::controls(w).Framedieukiendonvidutoan->isHidden());
    // The opposite case: the panel is closed before the round trip and must stay closed, so
    // returning restores the state it was left in and does not simply open it.
    click(BudgetWindowProbe::controls(w).cmdchon);
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Framedieukiendonvidutoan->isHidden());

    // The consolidated book's report is remembered after closing the window.
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kS84);
    click(BudgetWindowProbe::controls(w).cmdclose);
    flush();
    w = moCuaSo();
    ASSERT_NE(w, nullptr);
    // A new window starts in the input book on its first report, with three left after the
    // deletion above. The consolidated book alone is checked for its report across the closing.
    EXPECT_EQ(BudgetWindowProbe::controls(w).mrecnum->text(), QStringLiteral("1/3"));
    click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
    EXPECT_EQ(BudgetWindowProbe::controls(w).Txtloaibaocao->text(), kS84);
}

// Tries both ways out, the window's own button and the main window's exit, in both editing modes.
// Each must give the refusal once and leave the window and its busy flag as they were.
TEST_F(ReportWindow, ClosingIsRefusedWhileAReportIsEnteredOrEdited)
{
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    const QString refusal = QStringLiteral("Phải hoàn thành việc nạp, sửa báo cáo trước khi đóng các cửa sổ chương trình!");
    for (const char* mode : {"sua", "nap"}) {
        rec.texts.clear();
        // The mode is set directly, without entering a report, so the refusal is seen to depend on
        // the mode alone.
        BudgetWindowProbe::setWindowMode(w, windowModeOf(QLatin1String(mode)));
        click(BudgetWindowProbe::controls(w).cmdclose);
        flush();
        // Has to stop the test on failure: if the window were gone, w would point to a deleted
        // object in the lines that follow.
        ASSERT_EQ(frmNSCD::instance(), w) << mode;
        EXPECT_EQ(rec.texts, QStringList{refusal}) << mode;
        // The main window's exit is refused as a whole.
        rec.texts.clear();
        EXPECT_FALSE(main->Unload());
        EXPECT_EQ(frmNSCD::instance(), w);
        EXPECT_EQ(rec.texts, QStringList{refusal});
        EXPECT_TRUE(G().gDangNhapBaoCao);
    }
    // Back in view mode the same click closes the window, so nothing from the refused attempts
    // holds it open.
    BudgetWindowProbe::setWindowMode(w, WindowMode::View);
    click(BudgetWindowProbe::controls(w).cmdclose);
    flush();
    EXPECT_EQ(frmNSCD::instance(), nullptr);
}

// Covers the key filter and the modifier state it reads. That state is shared by the two halves of
// the test: the first stores it through real key clicks, the second calls the filter with it, so
// the order of the lines matters.
TEST_F(ReportWindow, KeyFilterDropsEnterAndEscAndReadsTheLastModifiers)
{
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    // A hidden widget cannot take the focus, so the box is shown first. It takes several lines of
    // text, and a Return let through would leave a line break in it.
    BudgetWindowProbe::controls(w).Txtto->show();
    BudgetWindowProbe::controls(w).Txtto->setFocus();
    QTest::keyClick(BudgetWindowProbe::controls(w).Txtto, Qt::Key_Return);
    QTest::keyClick(BudgetWindowProbe::controls(w).Txtto, Qt::Key_Escape);
    EXPECT_TRUE(BudgetWindowProbe::controls(w).Txtto->toPlainText().isEmpty());
    EXPECT_EQ(BudgetWindowProbe::lastShiftState(), 0);
    // The release stores the modifiers held; a modifier alone does not.
    QTest::keyClick(BudgetWindowProbe::controls(w).Txtto, Qt::Key_X, Qt::ShiftModifier | Qt::ControlModifier);
    // Shift and Ctrl held together are stored as 3. The release of Ctrl alone that follows comes
    // without modifiers; had it been stored, the value would have dropped to 0.
    EXPECT_EQ(BudgetWindowProbe::lastShiftState(), 3);
    QTest::keyRelease(BudgetWindowProbe::controls(w).Txtto, Qt::Key_Control);
    EXPECT_EQ(BudgetWindowProbe::lastShiftState(), 3);
    // Hands a key press straight to the filter; true means the key is swallowed. The character is
    // given directly, as control characters such as 4 and 10 are what the filter decides on.
    auto press = [w](QChar c, Qt::KeyboardModifiers m) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, m, QString(c));
        return BudgetWindowProbe::Form_KeyPress(w, &e);
    };
    // The stored state decides, not the modifiers of the event: all four Ctrl presses carry the
    // same modifier, yet with 3 stored character 4 is dropped and 10 passes, and with 0 stored it
    // is the other way round.
    EXPECT_TRUE(press(QChar(4), Qt::ControlModifier));    // Ctrl+D after Shift+Ctrl
    EXPECT_FALSE(press(QChar(10), Qt::ControlModifier)); // Ctrl+Enter passes after modifiers
    BudgetWindowProbe::setLastShiftState(0);
    EXPECT_TRUE(press(QChar(10), Qt::ControlModifier));
    EXPECT_FALSE(press(QChar(4), Qt::ControlModifier));
    EXPECT_TRUE(press(QChar(13), Qt::NoModifier));
    EXPECT_TRUE(press(QChar(27), Qt::NoModifier));
    EXPECT_FALSE(press(u'a', Qt::NoModifier));
}

// Two rounds, each with one reason to hide the filter: first a grassroots unit that uses accounts,
// then a unit that is not grassroots and uses none. Either reason must be enough by itself.
TEST_F(ReportWindow, GrassrootsAndSimpleBookkeepingHideTheFilter)
{
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        G().gLaCongDoanCoSo = i == 0;
        G().gCoDungTaiKhoan = i != 0 ? false : true;
        frmNSCD* w = moCuaSo();
        ASSERT_NE(w, nullptr);
        // Checked after every step that could bring the filter back. The import button must stay
        // open, so the layout takes away the filter only and is not mistaken for missing rights.
        auto rule = [w](const char* where) {
            EXPECT_FALSE(BudgetWindowProbe::controls(w).cmdchon->isEnabled()) << where;
            EXPECT_FALSE(BudgetWindowProbe::controls(w).Checkloc->isVisibleTo(w)) << where;
            EXPECT_TRUE(BudgetWindowProbe::controls(w).Cmdnhapfile->isEnabled()) << where;
        };
        rule("load");
        click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
        rule("switch");
        click(BudgetWindowProbe::controls(w).Cmdchuyenchedo);
        rule("back");
        BudgetWindowProbe::DatCheDoNhap(w, WindowMode::View);
        rule("mode");
        // Closed at the end of the round so that the next one opens a new window under its own two
        // settings.
        click(BudgetWindowProbe::controls(w).cmdclose);
        flush();
    }
}

} // namespace
