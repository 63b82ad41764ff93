// The budget report window: opening from the toolbar, the two books, the
// list and the lines of each report, the record number box, rights, the
// grassroots layout and closing.
#include "budget/budget_fixture.h"

#include <QtWidgets/QMdiArea>

using namespace budgettest;

namespace {

class ReportWindow : public Fixture {};

TEST_F(ReportWindow, OpensOnTheInputBookWithItsReportsAndTheFirstReportsLines)
{
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(G().gDangNhapBaoCao);
    EXPECT_EQ(modeWord(w->windowMode()), QStringLiteral("xem"));
    EXPECT_EQ(budget::bookWord(w->draft().book), QStringLiteral("baocaoNSCD"));
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Nhập BC của cấp dưới"));
    EXPECT_EQ(shell::statusText(), QStringLiteral("Đang dùng file dữ liệu : ") + G().gDuongDanTCCD);
    EXPECT_EQ(shownRows(w), (QStringList{QStringLiteral("B07- ") + kHoaBinh, QStringLiteral("B07-(T) ") + kAnPhu,
                                        QStringLiteral("B14- ") + kHoaBinh, QStringLiteral("B15- ") + kMinh}));
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("1/4"));
    EXPECT_EQ(w->Txtloaibaocao->text(), kB07);
    EXPECT_EQ(w->Mtxttendonvi->text(), kHoaBinh);
    EXPECT_EQ(w->MtxtMadonvi->text(), QStringLiteral("01"));
    EXPECT_FALSE(w->CheckDaduyet->isChecked());
    EXPECT_EQ(w->mIdBaoCao, QStringLiteral(" ") + QString::number(idHoaBinh));
    // The item missing from the chart is stored but not shown; the grid
    // opens on the last line.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {idHoaBinh}), 4);
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGridquyettoan")});
    EXPECT_EQ(muc(w), (QStringList{"05", "22", "27"}));
    EXPECT_EQ(w->mDuLieuHienHanh, &w->DataChitieuNSCD);
    EXPECT_EQ(w->DataChitieuNSCD.absolutePosition(), 2);
    EXPECT_EQ(w->DBGridquyettoan->textAt(1, 0), QStringLiteral("Thu kinh phí công đoàn"));
    for (QPushButton* b : {w->cmdAdd, w->cmdsua, w->cmdDelete, w->Cmdin, w->cmdclose, w->Cmdchuyenchedo, w->Cmdnhapfile,
                           w->Cmdxuatfile, w->cmdchon, w->CmdlapBCchuaQT})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(w->cmdUpdate->isEnabled());
    EXPECT_FALSE(w->Cmdcapnhatdulieu->isEnabled());
    EXPECT_TRUE(w->Checkloc->isVisibleTo(w));
    EXPECT_TRUE(w->Framedieukiendonvidutoan->isHidden());
    // The kind table and the landscape split columns.
    ASSERT_EQ(w->mTenLoaiBaoCao.size(), 36);
    EXPECT_EQ(w->mTenLoaiBaoCao[1], kB07);
    EXPECT_EQ(w->mMaLoaiBaoCao[28], QStringLiteral("B15c"));
    EXPECT_TRUE(w->mTenLoaiBaoCao[11].isEmpty());
    EXPECT_EQ(w->mMaMucNgang, (QStringList{"", "01", "05", "11", "24", "25", "37"}));
    EXPECT_EQ(w->mDuoiCotNgang, (QStringList{"", "011", "012", "021", "022", "023", "01", "02"}));
    EXPECT_TRUE(w->mDsCotTong.startsWith(QStringLiteral(" sum(sodutoan) as sumsodutoan,")));
    EXPECT_TRUE(w->mDsTongLai.endsWith(QStringLiteral("sum(sumSouocTHnamtruoc) as SouocTHnamtruoc ")));
    EXPECT_EQ(w->Combotenkybaocao->count(), 7);
    // The stored queries point at the files of the run by schema, and are
    // kept in the work database, not in the shared finance file.
    EXPECT_EQ(s.storedQuery(db::schema::Work, QStringLiteral("QrchitieuNSCD")),
              QStringLiteral("SELECT * FROM \"reference\".\"MLNSCD\""));
    EXPECT_FALSE(s.hasStoredQuery(db::schema::Finance, QStringLiteral("QrchitieuNSCD")));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();

    // A second toolbar click is refused as busy.
    main->tbStandard_ButtonClick(QStringLiteral("nscd"));
    EXPECT_EQ(rec.last(), QStringLiteral("Phải kết thúc công việc đang làm mới có thể thực hiện chức năng này được!"));

    G().gChoPhepMenu = false;
    click(w->cmdclose);
    flush();
    EXPECT_EQ(frmNSCD::instance(), nullptr);
    EXPECT_FALSE(G().gDangNhapBaoCao);
    EXPECT_TRUE(G().gChoPhepMenu);
    EXPECT_EQ(shell::statusText(), shell::statusLineFor(G().gDuongDanTCCD));
}

TEST_F(ReportWindow, RecordNumberMovesOnlyToAnotherReportInRange)
{
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    trang(w, QStringLiteral("2"));
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("2/4"));
    EXPECT_EQ(w->Mtxttendonvi->text(), kAnPhu);
    EXPECT_TRUE(w->CheckDaduyet->isChecked()); // a temporary report
    EXPECT_EQ(QApplication::focusWidget(), w->Mtxttendonvi);
    trang(w, QStringLiteral("3"));
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("3/4"));
    EXPECT_FALSE(w->CheckDaduyet->isChecked());
    EXPECT_EQ(w->Txtloaibaocao->text(), kB14);
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGriddutoan")});
    for (const char* t : {"0", "-3", "5", "abc", "3", ""}) {
        trang(w, QLatin1String(t));
        EXPECT_EQ(w->mrecnum->text(), QStringLiteral("3/4")) << t;
        EXPECT_EQ(w->Txtloaibaocao->text(), kB14) << t;
    }
    // The number at the start of the text counts: "4/4" goes to the fourth.
    trang(w, QStringLiteral("4/4"));
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("4/4"));
    // B15 opens on the line of item 22, in column 7.
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGridtonghopdutoan")});
    EXPECT_EQ(w->DataChitieuNSCD.text(QStringLiteral("masomuc")), QStringLiteral("22"));
    EXPECT_EQ(w->DBGridtonghopdutoan->currentRecord(), 1);
    EXPECT_EQ(w->DBGridtonghopdutoan->col(), 7);
    EXPECT_FALSE(w->DBGridtonghopdutoan->isColumnVisible(9)); // the top level's estimate of B15c only
    // The jump buttons: "Số liệu cơ bản" goes to the first line; "Phần chi" to
    // the first item named with "chi".
    click(w->CmdSLcoban);
    EXPECT_EQ(w->DataChitieuNSCD.absolutePosition(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w->DBGridtonghopdutoan);
    click(w->Cmdchi);
    EXPECT_EQ(w->DataChitieuNSCD.text(QStringLiteral("masomuc")), QStringLiteral("27"));
    click(w->Cmdthu);
    EXPECT_EQ(w->DataChitieuNSCD.text(QStringLiteral("masomuc")), QStringLiteral("05"));
}

TEST_F(ReportWindow, ViewOnlyRightsDisableEveryChangeInEveryBook)
{
    G().gQuyenHan = QStringLiteral("Nx");
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!")});
    EXPECT_FALSE(w->mCoQuyenSua);
    EXPECT_FALSE(w->mCoQuyenSua);
    auto disabled = [w](const char* where) {
        for (QPushButton* b : {w->cmdAdd, w->cmdDelete, w->cmdsua, w->Cmdnhapfile, w->Cmdxuatfile})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << " " << where;
    };
    disabled("open");
    trang(w, QStringLiteral("2"));
    disabled("moved");
    click(w->Cmdchuyenchedo);
    disabled("consolidated book");
    click(w->Cmdchuyenchedo);
    disabled("input book");
    w->DatCheDoNhap(WindowMode::View);
    disabled("view mode again");
    // Lower-case rights count as the right.
    G().gQuyenHan = QStringLiteral("ns");
    G().gChoPhepMenu = false;
    click(w->cmdclose);
    flush();
    rec.texts.clear();
    w = moCuaSo();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.texts.isEmpty());
    EXPECT_TRUE(w->Cmdxuatfile->isEnabled());
}

TEST_F(ReportWindow, AnEmptyBookShowsNoReportAndNoGrid)
{
    exec(QStringLiteral("DELETE FROM finance.baocaoNSCD"));
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("0/0"));
    EXPECT_FALSE(w->cmdsua->isEnabled());
    EXPECT_TRUE(w->Txtloaibaocao->text().isEmpty());
    EXPECT_TRUE(luoiHien(w).isEmpty());
    // The kind box offers the new-report kinds of the book.
    EXPECT_EQ(w->Combotenloaibaocao->itemText(0), kB14);
    EXPECT_EQ(w->Combotenloaibaocao->count(), 16);
}

TEST_F(ReportWindow, BooksKeepTheirReportsAcrossSwitches)
{
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    trang(w, QStringLiteral("3"));
    click(w->Cmdchuyenchedo);
    EXPECT_EQ(budget::bookWord(w->draft().book), QStringLiteral("TonghopbaocaoNSCD"));
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Tổng hợp BC gửi cấp trên"));
    EXPECT_EQ(w->Cmdcapnhatdulieu->text(), QStringLiteral("&T.hợp BC"));
    EXPECT_EQ(w->CmdlapBCchuaQT->text(), QStringLiteral("CT kết chuyển"));
    EXPECT_EQ(w->mLuoiDanhSach, w->DBGrid2);
    EXPECT_TRUE(w->DBGrid1->isHidden());
    EXPECT_FALSE(w->cmdchon->isEnabled());
    EXPECT_EQ(shownRows(w), (QStringList{kB12, kS84}));
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("1/2"));
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGridchitietSNCT")});
    EXPECT_EQ(w->mDuLieuHienHanh, &w->DatachitietTHSNCT);
    EXPECT_EQ(w->DBGridchitietSNCT->textAt(2, 1), QStringLiteral("Trường C"));
    EXPECT_EQ(QApplication::focusWidget(), w->Txtloaibaocao);
    // S84: unit rows by the name key (the default), or by code.
    trang(w, QStringLiteral("2"));
    EXPECT_EQ(luoiHien(w), QStringList{QStringLiteral("DBGridsotonghopQTNSCD")});
    auto ma = [w] {
        QStringList out;
        for (int i = 0; i < w->DBGridsotonghopQTNSCD->rowCount(); ++i)
            out << w->DBGridsotonghopQTNSCD->textAt(i, 1);
        return out;
    };
    EXPECT_EQ(ma(), (QStringList{"02", "03", "01"}));
    click(w->Optionmadonvi);
    EXPECT_EQ(ma(), (QStringList{"01", "02", "03"}));
    click(w->Optiontendonvi);
    EXPECT_EQ(ma(), (QStringList{"02", "03", "01"}));
    // "Phần chi" of an S84 book: column 41 first in the scrolling part.
    click(w->Cmdchi);
    EXPECT_EQ(w->DBGridsotonghopQTNSCD->col(), 41);

    // Back: the input book on its third report; then forth again on S84.
    click(w->Cmdchuyenchedo);
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("3/4"));
    EXPECT_EQ(w->Txtloaibaocao->text(), kB14);
    click(w->Cmdchuyenchedo);
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("2/2"));
    EXPECT_EQ(w->Txtloaibaocao->text(), kS84);
    // A remembered report deleted meanwhile: the book opens on its last.
    trang(w, QStringLiteral("1"));
    click(w->Cmdchuyenchedo);
    exec(QStringLiteral("DELETE FROM finance.baocaoNSCD WHERE id = ?"), {idB14});
    exec(QStringLiteral("DELETE FROM finance.TonghopbaocaoNSCD WHERE id = ?"), {idB12});
    click(w->Cmdchuyenchedo);
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("1/1"));
    click(w->Cmdchuyenchedo);
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("3/3"));
    EXPECT_EQ(w->Txtloaibaocao->text(), kB15);

    // The open filter panel is open again after a visit to the other book.
    click(w->cmdchon);
    EXPECT_FALSE(w->Framedieukiendonvidutoan->isHidden());
    EXPECT_EQ(w->cmdchon->text(), QStringLiteral("Đóng cửa sổ"));
    click(w->Cmdchuyenchedo);
    EXPECT_TRUE(w->Framedieukiendonvidutoan->isHidden());
    click(w->Cmdchuyenchedo);
    EXPECT_FALSE(w->Framedieukiendonvidutoan->isHidden());
    click(w->cmdchon);
    click(w->Cmdchuyenchedo);
    click(w->Cmdchuyenchedo);
    EXPECT_TRUE(w->Framedieukiendonvidutoan->isHidden());

    // The consolidated book's report is remembered after closing the window.
    click(w->Cmdchuyenchedo);
    EXPECT_EQ(w->Txtloaibaocao->text(), kS84);
    click(w->cmdclose);
    flush();
    w = moCuaSo();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("1/3"));
    click(w->Cmdchuyenchedo);
    EXPECT_EQ(w->Txtloaibaocao->text(), kS84);
}

TEST_F(ReportWindow, ClosingIsRefusedWhileAReportIsEnteredOrEdited)
{
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    const QString refusal = QStringLiteral("Phải hoàn thành việc nạp, sửa báo cáo trước khi đóng các cửa sổ chương trình!");
    for (const char* mode : {"sua", "nap"}) {
        rec.texts.clear();
        w->setWindowMode(windowModeOf(QLatin1String(mode)));
        click(w->cmdclose);
        flush();
        ASSERT_EQ(frmNSCD::instance(), w) << mode;
        EXPECT_EQ(rec.texts, QStringList{refusal}) << mode;
        // The main window's exit is refused as a whole.
        rec.texts.clear();
        EXPECT_FALSE(main->Unload());
        EXPECT_EQ(frmNSCD::instance(), w);
        EXPECT_EQ(rec.texts, QStringList{refusal});
        EXPECT_TRUE(G().gDangNhapBaoCao);
    }
    w->setWindowMode(WindowMode::View);
    click(w->cmdclose);
    flush();
    EXPECT_EQ(frmNSCD::instance(), nullptr);
}

TEST_F(ReportWindow, KeyFilterDropsEnterAndEscAndReadsTheLastModifiers)
{
    frmNSCD* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    w->Txtto->show();
    w->Txtto->setFocus();
    QTest::keyClick(w->Txtto, Qt::Key_Return);
    QTest::keyClick(w->Txtto, Qt::Key_Escape);
    EXPECT_TRUE(w->Txtto->toPlainText().isEmpty());
    EXPECT_EQ(frmNSCD::mTrangThaiShift, 0);
    // The release stores the modifiers held; a modifier alone does not.
    QTest::keyClick(w->Txtto, Qt::Key_X, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(frmNSCD::mTrangThaiShift, 3);
    QTest::keyRelease(w->Txtto, Qt::Key_Control);
    EXPECT_EQ(frmNSCD::mTrangThaiShift, 3);
    auto press = [w](QChar c, Qt::KeyboardModifiers m) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, m, QString(c));
        return w->Form_KeyPress(&e);
    };
    EXPECT_TRUE(press(QChar(4), Qt::ControlModifier));    // Ctrl+D after Shift+Ctrl
    EXPECT_FALSE(press(QChar(10), Qt::ControlModifier)); // Ctrl+Enter passes after modifiers
    frmNSCD::mTrangThaiShift = 0;
    EXPECT_TRUE(press(QChar(10), Qt::ControlModifier));
    EXPECT_FALSE(press(QChar(4), Qt::ControlModifier));
    EXPECT_TRUE(press(QChar(13), Qt::NoModifier));
    EXPECT_TRUE(press(QChar(27), Qt::NoModifier));
    EXPECT_FALSE(press(u'a', Qt::NoModifier));
}

TEST_F(ReportWindow, GrassrootsAndSimpleBookkeepingHideTheFilter)
{
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        G().gLaCongDoanCoSo = i == 0;
        G().gCoDungTaiKhoan = i != 0 ? false : true;
        frmNSCD* w = moCuaSo();
        ASSERT_NE(w, nullptr);
        auto rule = [w](const char* where) {
            EXPECT_FALSE(w->cmdchon->isEnabled()) << where;
            EXPECT_FALSE(w->Checkloc->isVisibleTo(w)) << where;
            EXPECT_TRUE(w->Cmdnhapfile->isEnabled()) << where;
        };
        rule("load");
        click(w->Cmdchuyenchedo);
        rule("switch");
        click(w->Cmdchuyenchedo);
        rule("back");
        w->DatCheDoNhap(WindowMode::View);
        rule("mode");
        click(w->cmdclose);
        flush();
    }
}

} // namespace
