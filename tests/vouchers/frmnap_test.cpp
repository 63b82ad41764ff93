// The voucher window: opening from the toolbar, rights and the closed year,
// closing, paging and the voucher lists.
#include "vouchers/voucher_fixture.h"
#include "search/frmtracuu.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include "support/seed.h"
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

// Drives the voucher window through its widgets and checks what a user would see: box texts,
// button states, grid cells and the messages gathered in rec. A test first sets up rows or the
// shared settings in G(), then opens the window with moCuaSo(), because the opening already
// depends on them. The helpers below then move within the current list or switch to another one,
// and the "position/count" text in mrecnum shows where the window ended up. VoucherWindowProbe is
// used where the widgets alone do not give access, such as the record views behind the boxes and
// the mode.
class VoucherWindow : public Fixture {
protected:
    // Moves the list as the user does: the number in the record box, Enter.
    void trang(frmnap* w, const QString& t)
    {
        // Typing alone is not the whole move: the Return key that follows makes the window act on
        // the number.
        go(control<QLineEdit>(w, "mrecnum"), t);
        QTest::keyClick(control<QLineEdit>(w, "mrecnum"), Qt::Key_Return);
    }
    // Both indexes count from zero, so dong(w, 0, 12) reads the first detail line, whose seeded
    // text ends in "dòng 1".
    QString dong(frmnap* w, int line, int col) { return control<forms::DataGrid>(w, "DBGridchitietct")->textAt(line, col); }
    // Picks a kind from the kind list as a click in its list does.
    void chooseKind(frmnap* w, const QString& kind)
    {
        // The match is on the item's data, not on its visible text, so kind must be the stored
        // name exactly.
        for (int i = 0; i < control<forms::DataCombo>(w, "DBComboloaiCT")->count(); ++i)
            if (control<forms::DataCombo>(w, "DBComboloaiCT")->itemData(i).toString() == kind) {
                control<forms::DataCombo>(w, "DBComboloaiCT")->setCurrentIndex(i);
                // Qt reserves activated for a user's choice, so setting the index in code is not
                // enough; the signal is emitted by hand to make the window open the list of that
                // kind.
                emit control<forms::DataCombo>(w, "DBComboloaiCT")->activated(i);
                return;
            }
        // This failure does not stop the calling test. The window stays on its former list, so
        // later mismatches in the same test may only follow from this one.
        ADD_FAILURE() << "no kind " << kind.toStdString();
    }
};

// Walks one full life of the window: the state right after opening, a refused second opening, then
// closing with the shared flags and the status line put back.
TEST_F(VoucherWindow, OpensOnTheLastVoucherOfTheLatestKindAndClosesCleanly)
{
    frmnap* w = moCuaSo();
    // A fatal check, since the lines below dereference w.
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(G().gDangNhapChungTu);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
    EXPECT_EQ(control<QLabel>(w, "lbltrangthai")->text(), QStringLiteral("Xem chứng từ"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), kThu);
    // Position 3 of 3: the list opens on its last voucher, not on its first.
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("3/3"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 3"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Lê C"));
    // Fatal as well, because rows 0 and 1 are read next.
    ASSERT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 2);
    EXPECT_EQ(dong(w, 0, 12), QStringLiteral("Lê C dòng 1"));
    EXPECT_EQ(dong(w, 1, 12), QStringLiteral("Lê C dòng 2"));
    EXPECT_EQ(QApplication::focusWidget(), control<forms::DataGrid>(w, "DBGridchitietct"));
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->col(), 5);
    EXPECT_EQ(shell::statusText(), QStringLiteral("Đang dùng file dữ liệu : ") + G().gDuongDanTCCD);
    // Columns: the funding columns only with several sources; the banks never.
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->columnCount(), 25);
    // Columns 0 and 7 are the ones that appear with several funding sources; the next test turns
    // that setting on and finds 3 still hidden.
    for (int c : {0, 3, 7, 10})
        EXPECT_FALSE(control<forms::DataGrid>(w, "DBGridchitietct")->isColumnVisible(c)) << c;
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->columnCaption(5), QStringLiteral("TK nợ"));
    for (QPushButton* b : {control<QPushButton>(w, "cmdAdd"), control<QPushButton>(w, "cmdsua"), control<QPushButton>(w, "cmdDelete"), control<QPushButton>(w, "Cmdin"), control<QPushButton>(w, "cmdtracuu"), control<QPushButton>(w, "cmdclose")})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(control<QPushButton>(w, "cmdUpdate")->isEnabled());
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();

    // A second toolbar click while it is open is refused as busy.
    main->tbStandard_ButtonClick(QStringLiteral("nap"));
    EXPECT_EQ(rec.last(), QStringLiteral("Phải kết thúc công việc đang làm mới có thể thực hiện chức năng này được!"));

    // Set to false first, so that finding it true after the close proves that closing the window
    // switched the menu back on.
    G().gChoPhepMenu = false;
    click(control<QPushButton>(w, "cmdclose"));
    flush();
    EXPECT_EQ(frmnap::instance(), nullptr);
    EXPECT_FALSE(G().gDangNhapChungTu);
    EXPECT_TRUE(G().gChoPhepMenu);
    EXPECT_EQ(shell::statusText(), shell::statusLineFor(G().gDuongDanTCCD));
}

TEST_F(VoucherWindow, SeveralFundingSourcesShowTheirColumns)
{
    // Must be set before the window opens, as the columns are checked right after opening with no
    // further step.
    G().gDungNhieuNguonKP = true;
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(control<forms::DataGrid>(w, "DBGridchitietct")->isColumnVisible(0));
    EXPECT_TRUE(control<forms::DataGrid>(w, "DBGridchitietct")->isColumnVisible(7));
    EXPECT_FALSE(control<forms::DataGrid>(w, "DBGridchitietct")->isColumnVisible(3));
}

// The change buttons must stay disabled not only at opening but after each way of reaching another
// voucher or list, since a move may set the button states anew.
TEST_F(VoucherWindow, ViewOnlyRightsKeepEveryChangeDisabled)
{
    G().gQuyenHan = QStringLiteral("Kx");
    rec.answers << QStringLiteral("ok");
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    // The label passed as where is added to the failure text, telling which step switched a button
    // on.
    auto disabled = [w](const char* where) {
        for (QPushButton* b : {control<QPushButton>(w, "cmdAdd"), control<QPushButton>(w, "cmdsua"), control<QPushButton>(w, "cmdDelete"), control<QPushButton>(w, "Cmdsuabangtonghop")})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << " " << where;
    };
    disabled("open");
    trang(w, QStringLiteral("1"));
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("1/3"));
    disabled("after a move");
    control<QToolButton>(w, "Data1Next")->click();
    disabled("after the bar");
    // No voucher of this kind is seeded, so the list is empty and the counter reads 0/0.
    chooseKind(w, QStringLiteral("Giấy rút tiền mặt"));
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("0/0"));
    disabled("empty list");
    chooseKind(w, kUNC);
    disabled("payment orders");
}

// Opens the window twice with lock dates one day apart. With 31/12 the whole year is closed; with
// 30/12 the year stays open and the lock is decided voucher by voucher.
TEST_F(VoucherWindow, ClosedYearIsViewOnlyAndTheLockDateLocksItsVouchers)
{
    G().gNgayKhoaSo = QStringLiteral("31/12/2015");
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    // Comparing the whole list, not just the last entry, also proves that exactly one message
    // appeared.
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Sổ kế toán năm 2015 đã bị khoá, không cho phép nhập sửa!")});
    EXPECT_FALSE(VoucherWindowProbe::mayChangeShown(w));
    for (QPushButton* b : {control<QPushButton>(w, "cmdAdd"), control<QPushButton>(w, "cmdsua"), control<QPushButton>(w, "cmdDelete"), control<QPushButton>(w, "Cmdsuabangtonghop")})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    trang(w, QStringLiteral("1"));
    EXPECT_FALSE(control<QPushButton>(w, "cmdAdd")->isEnabled());
    EXPECT_EQ(rec.texts.size(), 1); // once per opening
    VoucherWindowProbe::setMode(w, vouchers::DraftMode::View);
    click(control<QPushButton>(w, "cmdclose"));
    flush();

    // 30/12: no message; the voucher of 30/12 is locked, that of 31/12 not.
    rec.texts.clear();
    // The lock date itself counts as locked: with 30/12 the voucher of 30/12 can be neither edited
    // nor deleted, while that of 31/12 can.
    G().gNgayKhoaSo = QStringLiteral("30/12/2015");
    // The first window has been closed by now, so w must be taken anew before any control is
    // looked up.
    w = moCuaSo();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.texts.isEmpty());
    EXPECT_TRUE(VoucherWindowProbe::mayChangeShown(w));
    EXPECT_EQ(control<QLineEdit>(w, "Txtngayct")->text(), QStringLiteral("31/12/2015"));
    EXPECT_TRUE(control<QPushButton>(w, "cmdsua")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(w, "cmdDelete")->isEnabled());
    control<QToolButton>(w, "Data1Previous")->click();
    EXPECT_EQ(control<QLineEdit>(w, "Txtngayct")->text(), QStringLiteral("30/12/2015"));
    EXPECT_FALSE(control<QPushButton>(w, "cmdsua")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(w, "cmdDelete")->isEnabled());
    // Standing on a locked voucher does not block adding, because the lock here concerns the
    // voucher shown and not the year.
    EXPECT_TRUE(control<QPushButton>(w, "cmdAdd")->isEnabled());
    control<QToolButton>(w, "Data1First")->click();
    EXPECT_FALSE(control<QPushButton>(w, "cmdsua")->isEnabled()); // 05/01 lies before the lock date
}

// An unfinished new voucher must survive an attempt to close the program: the close is refused
// with one message, and the window, its mode and the shared flag stay as they were.
TEST_F(VoucherWindow, NewModeRefusesToCloseTheMainWindow)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    click(control<QPushButton>(w, "cmdAdd"));
    ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
    EXPECT_FALSE(control<QPushButton>(w, "cmdclose")->isEnabled());
    // Emptied so that the exact comparison below sees only what the close request brings up.
    rec.texts.clear();
    main->close();
    QApplication::processEvents();
    EXPECT_EQ(rec.texts,
              QStringList{QStringLiteral("Phải hoàn thành việc nạp, sửa chứng từ trước khi đóng các cửa sổ chương trình!")});
    EXPECT_EQ(frmnap::instance(), w);
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    EXPECT_TRUE(G().gDangNhapChungTu);
    // The voucher window is still among the main window's children, so the refusal came before it
    // was closed.
    EXPECT_EQ(main->mdiArea->subWindowList().size(), 1);
}

TEST_F(VoucherWindow, RecordNumberBoxMovesToTheNthVoucher)
{
    // Adds twelve vouchers of another kind, dated 01/04 to 12/04; arg pads the day to two digits,
    // so 3 gives "03/04/2015". Twelve of them let the test use a two-digit count in the box.
    for (int i = 1; i <= 12; ++i)
        chungTu(QStringLiteral("Phiếu nhập"), i, QStringLiteral("%1/04/2015").arg(i, 2, 10, QLatin1Char('0')),
                QStringLiteral("Người %1").arg(i));
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    // The year's latest voucher is still PT 3 (31/12).
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("3/3"));
    // 5 lies past the end of a list of three: the window stays on the last voucher, the box shows
    // 3/3 again and the focus goes to the date box.
    trang(w, QStringLiteral("5"));
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("3/3"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 3"));
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(w, "Txtngayct"));
    // Text, zero, a negative number and blanks are ignored, and the box gets its former text back.
    for (const char* bad : {"abc", "0", "-3", "   "}) {
        trang(w, QLatin1String(bad));
        EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("3/3")) << bad;
    }
    trang(w, QStringLiteral("2"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 2"));
    EXPECT_EQ(dong(w, 0, 12), QStringLiteral("Trần Thị B dòng 1"));

    chooseKind(w, QStringLiteral("Phiếu nhập"));
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("12/12"));
    // The box's own format is accepted as input: from "7/12" the 7 before the slash is taken as
    // the position.
    trang(w, QStringLiteral("7/12"));
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("7/12"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtsoct")->text(), QStringLiteral("7"));
    EXPECT_EQ(dong(w, 1, 12), QStringLiteral("Người 7 dòng 2"));
}

// Goes through the lists in one window without reopening it, so each switch also shows that
// nothing of the former list is left behind.
TEST_F(VoucherWindow, KindPickOpensTheListsOfAKindAllKindsAndPaymentOrders)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);

    chooseKind(w, kChi);
    EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), kChi);
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("2/2"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PC 2"));

    chooseKind(w, kTatCa);
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("6/6"));
    QStringList byDate;
    for (int i = 0; i < 6; ++i) {
        // Positions in the view count from zero, unlike those in mrecnum, hence 0 to 5 for six
        // vouchers. Moving the view also refreshes the bound number box, which is read right
        // after.
        VoucherWindowProbe::view(w, "Data1").setAbsolutePosition(i);
        byDate << control<QLineEdit>(w, "txtSohieuct")->text();
    }
    // The order runs by date across the kinds, so PT 2 comes after DB 1. The payment orders are
    // not among the six; they have a list of their own, opened next.
    EXPECT_EQ(byDate, (QStringList{"PT 1", "PC 1", "PC 2", "DB 1", "PT 2", "PT 3"}));

    chooseKind(w, kUNC);
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("2/2"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("UNC 2"));
    EXPECT_EQ(dong(w, 0, 12), QStringLiteral("Ngân hàng dòng 1"));
    // The search button does nothing on payment orders.
    rec.texts.clear();
    click(control<QPushButton>(w, "cmdtracuu"));
    EXPECT_TRUE(rec.texts.isEmpty());

    // A kind whose name holds an apostrophe lists its voucher.
    chooseKind(w, kKhac);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("1/1"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Vũ F"));
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 2);
    // "&Tìm đến..." hides the window behind the search form; closing the
    // search brings it back on its voucher.
    click(control<QPushButton>(w, "cmdtracuu"));
    frmtracuu* search = frmtracuu::instance();
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->isVisible());
    // The flag is down while the search form is in front and up again once it closes, so it
    // follows the window being in use and not merely its existence.
    EXPECT_FALSE(G().gDangNhapChungTu);
    click(search->closeButton());
    EXPECT_TRUE(G().gDangNhapChungTu);
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Vũ F"));
    rec.texts.clear();
    click(control<QPushButton>(w, "Cmdin"));
    // The fixture's program folder has no layouts: the receipt's is named missing.
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Không tìm thấy file ")));
    // The line end is part of the match, so a longer file name starting the same way would not
    // pass.
    EXPECT_TRUE(rec.last().contains(QStringLiteral("/report/brphieuthu3d.rpt\r\n")));

    // The kind typed in the box opens its list when the box is left.
    go(control<QLineEdit>(w, "TxtloaiCT"), QStringLiteral("pc"));
    tab(control<QLineEdit>(w, "TxtloaiCT"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), kChi);
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("2/2"));
    // An unknown kind brings the stored one back.
    go(control<QLineEdit>(w, "TxtloaiCT"), QStringLiteral("không có"));
    tab(control<QLineEdit>(w, "TxtloaiCT"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), kChi);
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("2/2"));
}

// With no voucher there is no latest kind to open, so the kind box is blank and the counter reads
// 0/0. Only the buttons that need a voucher are disabled; adding must stay possible, or the year
// could never get its first one.
TEST_F(VoucherWindow, AYearWithoutVouchersShowsAnEmptyList)
{
    // Both tables are emptied before opening, the vouchers and their detail lines.
    testsupport::seed(s, QStringLiteral("DELETE FROM finance.chungtu"));
    testsupport::seed(s, QStringLiteral("DELETE FROM finance.chitietct"));
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), QString());
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("0/0"));
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 0);
    for (QPushButton* b : {control<QPushButton>(w, "cmdsua"), control<QPushButton>(w, "cmdDelete"), control<QPushButton>(w, "Cmdin"), control<QPushButton>(w, "cmdtracuu")})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(control<QPushButton>(w, "cmdAdd")->isEnabled());
    rec.texts.clear();
    // Clicks on the disabled buttons must have no effect, not even a message.
    click(control<QPushButton>(w, "Cmdin"));
    click(control<QPushButton>(w, "cmdtracuu"));
    EXPECT_TRUE(rec.texts.isEmpty());
}

// In view mode the number box serves as a search: leaving it moves to the voucher with that
// number, and otherwise the shown number is put back.
TEST_F(VoucherWindow, ViewModeNumberJumpsToTheVoucherOfThatNumber)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    go(control<QLineEdit>(w, "Txtsoct"), QStringLiteral("1"));
    tab(control<QLineEdit>(w, "Txtsoct"));
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("1/3"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtsoct")->text(), QStringLiteral("1"));
    // The first three are not usable numbers; 9 is one, but no voucher in the list carries it. All
    // four leave the window on 1/3.
    for (const char* bad : {"12a", "0", "-3", "9"}) {
        go(control<QLineEdit>(w, "Txtsoct"), QLatin1String(bad));
        tab(control<QLineEdit>(w, "Txtsoct"));
        EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("1/3")) << bad;
        EXPECT_EQ(control<QLineEdit>(w, "Txtsoct")->text(), QStringLiteral("1")) << bad;
    }
    // The typed number is never stored.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chungtu WHERE soct = 9")), 0);
    go(control<QLineEdit>(w, "Txtsoct"), QStringLiteral("3"));
    tab(control<QLineEdit>(w, "Txtsoct"));
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("3/3"));
}

TEST_F(VoucherWindow, PageKeysStepThroughTheListInViewModeOnly)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_PageDown);
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("3/3")); // the last: no wrap-around
    QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_PageUp);
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("2/3"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 2"));
    EXPECT_EQ(dong(w, 0, 12), QStringLiteral("Trần Thị B dòng 1"));
    QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_PageUp);
    // The first of these two key presses goes from 2 to 1; the second finds nothing before it and
    // must not wrap to 3.
    QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_PageUp);
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("1/3")); // the first: nothing
    QTest::keyClick(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_PageDown);
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("2/3"));

    // In new mode the keys change nothing.
    click(control<QPushButton>(w, "cmdAdd"));
    // The key goes to the date box, as a user entering a voucher would press it there. Had it
    // moved the list, the counter would no longer read 2/3 below.
    QTest::keyClick(control<QLineEdit>(w, "Txtngayct"), Qt::Key_PageUp);
    // A second click on the same button leaves new mode without adding a voucher: the count is
    // still 3 and the window is back on PT 2, where it stood before.
    click(control<QPushButton>(w, "cmdAdd"));
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), QStringLiteral("2/3"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 2"));
}

} // namespace
