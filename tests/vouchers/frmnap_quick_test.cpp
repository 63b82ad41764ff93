// The voucher window in the quick-entry style: transaction kinds and their
// frames, the frames' boxes with the running balances they refresh, the save
// step that turns a frame into one line; and, in the full style, the bank and
// budget code boxes of the header and of the line strip.
#include "vouchers/quickwindow_fixture.h"
#include "startup/datafiles.h"
#include "support/sharedfiles.h"
#include "vouchers/secondmachine.h"
#include "support/voucherprobe_ui.h"

using namespace vouchertest;
using quicktest::QuickWindow;

namespace {

// Walks one new voucher through several cash kinds that share frame 0. The position read before
// the entry starts is the reference for both moves: the frame goes down by 3800 twips while the
// kinds list is up, and must return to exactly that y on cancel, so that repeated entries do not
// push it further down.
TEST_F(QuickWindow, NewVoucherShowsTheKindsAndTheFirstKindsFrameBelowThem)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    const int top = k(w, 0).y();
    EXPECT_FALSE(control<QFrame>(w, "Frame3")->isVisible());
    click(control<QPushButton>(w, "cmdAdd"));
    EXPECT_TRUE(control<QFrame>(w, "Frame3")->isVisible());
    EXPECT_EQ(k(w, 0).y(), top + forms::twips(3800));
    EXPECT_EQ(shown(w), QList<int>{0});
    EXPECT_EQ(VoucherWindowProbe::transactionKind(w), QStringLiteral("TKPTM"));
    // While entering, the caption carries the prefix "Đang nhập nghiệp vụ : " before the kind's
    // name. In view mode the name stands alone, as the saved-voucher test further down expects.
    EXPECT_EQ(k(w, 0).lblff()->text(), QStringLiteral("Đang nhập nghiệp vụ : Thu kinh phí bằng tiền mặt"));
    EXPECT_EQ(k(w, 0).lblnguoigiaodich()->text(), QStringLiteral("Người nộp tiền :"));
    EXPECT_EQ(k(w, 0).lblmuc()->text(), QStringLiteral("Mục thu TCCĐ :"));
    EXPECT_TRUE(k(w, 0).MtxtmucNSCD()->isVisible());
    EXPECT_FALSE(k(w, 0).Mtxtnguoigiaodich()->isReadOnly());
    EXPECT_TRUE(control<QLineEdit>(w, "TxtloaiCT")->isReadOnly());
    EXPECT_FALSE(control<QPushButton>(w, "cmdDelete")->isEnabled());

    // NKPTM after TKPTM: the same frame, emptied, without the item row.
    go(k(w, 0).Mtxtnguoigiaodich(), QStringLiteral("Lê Văn Tám"));
    go(k(w, 0).MtxtStrsotienvnd(), QStringLiteral("500"));
    // The name and amount were typed just before, so the empty boxes checked next prove that a
    // change of kind clears the frame even when the frame number stays 0. Without that typing the
    // checks would pass on a frame nobody had touched.
    chonNghiepVu(w, QStringLiteral("NKPTM"));
    EXPECT_EQ(shown(w), QList<int>{0});
    EXPECT_EQ(k(w, 0).Mtxtnguoigiaodich()->text(), QString());
    EXPECT_EQ(k(w, 0).MtxtStrsotienvnd()->text(), QString());
    EXPECT_FALSE(k(w, 0).MtxtmucNSCD()->isVisible());
    EXPECT_FALSE(k(w, 0).Mtxttendoituongnoco()->isVisible());

    // Name-row captions of the unit kinds.
    chonNghiepVu(w, QStringLiteral("TCDTM"));
    // The name row was hidden for NKPTM a moment ago, so this also checks that a kind turns shared
    // rows back on and does not just inherit what the previous kind left.
    EXPECT_TRUE(k(w, 0).Mtxttendoituongnoco()->isVisible());
    EXPECT_EQ(k(w, 0).lbldoituongnoco()->text(), QStringLiteral("Tên đơn vị nộp tiền:"));
    chonNghiepVu(w, QStringLiteral("CCDTM"));
    EXPECT_EQ(k(w, 0).lbldoituongnoco()->text(), QStringLiteral("Tên đơn vị nhận tiền:"));
    EXPECT_EQ(k(w, 0).lblnguoigiaodich()->text(), QStringLiteral("Người nhận tiền :"));

    // Cancel: the frames go back, the kinds list away.
    click(control<QPushButton>(w, "cmdAdd"));
    EXPECT_FALSE(control<QFrame>(w, "Frame3")->isVisible());
    EXPECT_EQ(k(w, 0).y(), top);
}

// The proposed number follows the voucher type of the chosen kind: a receipt kind gives PT 4, TUTM
// turns the type to Phiếu chi and gives PC 3, and NTL brings PT 4 back. Nothing is saved in
// between, so going back to receipts proposes the same number again and skips none.
TEST_F(QuickWindow, GroupsListTheirKindsAndAKindOfAnotherTypeDrawsANewCode)
{
    frmnap* w = nhapMoi();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 4"));
    EXPECT_FALSE(VoucherWindowProbe::kindChangedDuringEntry(w));
    chonNghiepVu(w, QStringLiteral("TUTM"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), kChi);
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PC 3"));
    // The flag was false straight after the entry began and turns true once a kind is picked that
    // moves the voucher to another type. The save test for TUTM shows the visible result: the
    // window ends on the list of that type.
    EXPECT_TRUE(VoucherWindowProbe::kindChangedDuringEntry(w));

    // Group 5 lists NTL and BGTL only and sets the first one up.
    const QRect r = control<QListWidget>(w, "List1")->visualItemRect(control<QListWidget>(w, "List1")->item(5));
    // The click goes to the list's viewport because an item view receives its mouse events there,
    // and the rectangle from visualItemRect is in viewport coordinates. Sent to the list itself,
    // the same point could miss the row.
    QTest::mouseClick(control<QListWidget>(w, "List1")->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datanghiepvu").recordCount(), 2);
    EXPECT_EQ(VoucherWindowProbe::transactionKind(w), QStringLiteral("NTL"));
    EXPECT_EQ(shown(w), QList<int>{8});
    EXPECT_EQ(k(w, 8).lbldoituongnoco()->text(), QStringLiteral("Tên đơn vị có tích luỹ bàn giao :"));
    EXPECT_FALSE(k(w, 8).Mtxttendoituongnoco()->isReadOnly());
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 4"));
    // Up goes from row 5 to row 4, so a move by keyboard has to refill the kinds and set up the
    // first of them, just as the mouse click did.
    QTest::keyClick(control<QListWidget>(w, "List1"), Qt::Key_Up);
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datanghiepvu").recordCount(), 2); // bank payments: CKPTG and CTG, none of the cash ones
    EXPECT_EQ(VoucherWindowProbe::transactionKind(w), QStringLiteral("CKPTG"));
    EXPECT_EQ(shown(w), QList<int>{3});

    // A group without kinds changes no frame.
    exec(QStringLiteral("DELETE FROM finance.nghiepvu WHERE manv IN ('NTL','BGTL')"));
    // Down returns to row 5, whose kinds were deleted while the window was open. The count of 0
    // shows that the kinds are read again on the move, and frame 3 is still the one CKPTG left
    // there.
    QTest::keyClick(control<QListWidget>(w, "List1"), Qt::Key_Down);
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datanghiepvu").recordCount(), 0);
    EXPECT_EQ(shown(w), QList<int>{3});
    click(control<QPushButton>(w, "cmdAdd"));
}

TEST_F(QuickWindow, KindCodesIgnoreCaseAndUnknownCodesShowNoFrame)
{
    frmnap* w = nhapMoi();
    ASSERT_NE(w, nullptr);
    // Calls the frame switch directly, past the kinds list, since the list could not offer a code
    // in small letters or an unknown one. "tkptm" must give the same frame, item row and debit
    // account 1111 as "TKPTM".
    VoucherWindowProbe::HienKhungNghiepVu(w, QStringLiteral("tkptm"));
    EXPECT_EQ(shown(w), QList<int>{0});
    EXPECT_TRUE(k(w, 0).MtxtmucNSCD()->isVisible());
    EXPECT_EQ(VoucherWindowProbe::transactionDebit(w), QStringLiteral("1111"));
    VoucherWindowProbe::HienKhungNghiepVu(w, QStringLiteral("XYZ"));
    // An unknown code hides the frames but leaves the debit account of the kind before it. The
    // empty frame list is therefore the sign that no kind matched; the account alone does not
    // tell.
    EXPECT_TRUE(shown(w).isEmpty());
    EXPECT_EQ(VoucherWindowProbe::transactionDebit(w), QStringLiteral("1111")); // kept
    VoucherWindowProbe::HienKhungNghiepVu(w, QStringLiteral("trang"));
    // "trang" is a code of its own, not an unknown one: it brings up frame 7, which says that
    // there is no voucher yet.
    EXPECT_EQ(shown(w), QList<int>{7});
    EXPECT_EQ(k(w, 7).lblff()->text(), QStringLiteral("Chưa có chứng từ."));
    click(control<QPushButton>(w, "cmdAdd"));
}

TEST_F(QuickWindow, ASavedVoucherInViewModeShowsItsFrameFromItsFirstLine)
{
    // Stores a header and two lines. The lines differ in amount (2.000.000 and 7) and the first
    // one has different banks on its debit and credit sides, so what the frame shows tells which
    // line and which side it was read from. The numeric amount is the written one times 1000:
    // 2.000.000 is kept as 2000000000.
    const auto voucher = [&](const char* code, const char* name, int so) {
        const qint64 id = insert(db::schema::Finance, QStringLiteral("chungtu"),
                                 {{"loaict", kThu}, {"soct", so}, {"sohieuct", QStringLiteral("PT %1").arg(so)},
                                  {"ngayct", "31/12/2015"}, {"ngayctchuan", "20151231"}, {"nguoigiaodich", "Công ty Sao Mai"},
                                  {"noidunggiaodich", "Trả tiền"}, {"manv", code}, {"tennv", QString::fromUtf8(name)}, {"idcu", 0}});
        insert(db::schema::Finance, QStringLiteral("chitietct"),
               {{"idct", id}, {"chitietctid", 1}, {"matkno", "661"}, {"matkco", "1121"}, {"strsotienvnd", "2.000.000"},
                {"sotienvnd", 2000000000.0}, {"mucnscd", "27"}, {"tieumucnscd", "01"}, {"SHtaikhoannganhangno", "999"},
                {"tennganhangno", "BIDV"}, {"SHtaikhoannganhangco", "001"}, {"tennganhangco", "Vietcombank"}});
        insert(db::schema::Finance, QStringLiteral("chitietct"),
               {{"idct", id}, {"chitietctid", 2}, {"matkno", "661"}, {"matkco", "1121"}, {"strsotienvnd", "7"}});
    };
    voucher("CKPTG", "Chi kinh phí bằng tiền gửi", 8);
    voucher("ABC", "Lạ", 9);
    voucher("tkptm", "Thu kinh phí bằng tiền mặt", 10); // a code stored in small letters
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(goToVoucher(w, QStringLiteral("PT 8")));
    EXPECT_EQ(shown(w), QList<int>{3});
    EXPECT_EQ(k(w, 3).lblff()->text(), QStringLiteral("Chi kinh phí bằng tiền gửi"));
    EXPECT_EQ(k(w, 3).MtxtStrsotienvnd()->text(), QStringLiteral("2.000.000"));
    // CKPTG pays out of the bank, so its frame takes the credit side of the line, 001 at
    // Vietcombank. Reading the debit side would give 999 and BIDV.
    EXPECT_EQ(k(w, 3).MtxtSHtaikhoannganhangnoco()->text(), QStringLiteral("001"));
    EXPECT_EQ(k(w, 3).Mtxttennganhangnoco()->text(), QStringLiteral("Vietcombank"));
    EXPECT_EQ(k(w, 3).Mtxtnguoigiaodich()->text(), QStringLiteral("Công ty Sao Mai"));
    EXPECT_EQ(k(w, 3).MtxtmucNSCD()->text(), QStringLiteral("27"));
    EXPECT_TRUE(k(w, 3).MtxtmucNSCD()->isVisible());
    // In view mode the frame is filled for reading, so its amount box must not take typing.
    EXPECT_TRUE(k(w, 3).MtxtStrsotienvnd()->isReadOnly());
    ASSERT_TRUE(goToVoucher(w, QStringLiteral("PT 9")));
    // The code ABC is stored but matches no frame. Frame 3 of the voucher before must go away, or
    // PT 9 would appear under the details of PT 8.
    EXPECT_TRUE(shown(w).isEmpty());
    ASSERT_TRUE(goToVoucher(w, QStringLiteral("PT 1")));
    EXPECT_TRUE(shown(w).isEmpty()); // lines but no kind code
    ASSERT_TRUE(goToVoucher(w, QStringLiteral("PT 10")));
    EXPECT_EQ(shown(w), QList<int>{0});
    EXPECT_TRUE(k(w, 0).MtxtmucNSCD()->isVisible());
    EXPECT_EQ(k(w, 0).MtxtStrsotienvnd()->text(), QStringLiteral("2.000.000"));
    // Back on the kind's voucher, its frame comes again.
    ASSERT_TRUE(goToVoucher(w, QStringLiteral("PT 8")));
    EXPECT_EQ(shown(w), QList<int>{3});
    EXPECT_EQ(k(w, 3).MtxtStrsotienvnd()->text(), QStringLiteral("2.000.000"));
}

// Follows the amount box from its clean-up to the balances. The fund opens at 3.000.000 and a
// payment of 5.000.000 leaves 3.000.000 - 5.000.000 = -2.000.000, which raises the warning; the
// same sum becomes the party's debt on account 312, which had nothing before.
TEST_F(QuickWindow, AmountBoxEmptiesZeroAndRefreshesTheCashBalance)
{
    opening(QStringLiteral("1111"), 3000000);
    frmnap* w = nhapMoi(QStringLiteral("TUTM"));
    ASSERT_NE(w, nullptr);
    QLineEdit* amount = k(w, 0).MtxtStrsotienvnd();
    struct Case {
        const char* typed;
        // The dot groups thousands and the comma starts the decimals. "0,5" is therefore less than
        // one đồng and is emptied like "0", while "1.000" is one thousand and stays as typed.
        const char* kept;
    } cases[] = {{"0", ""}, {"0,5", ""}, {"1.000", "1.000"}};
    for (const Case& c : cases) {
        go(amount, QString::fromUtf8(c.typed));
        tab(amount);
        EXPECT_EQ(amount->text(), QString::fromUtf8(c.kept)) << c.typed;
    }
    rec.texts.clear();
    go(k(w, 0).Mtxtnguoigiaodich(), QStringLiteral("Nguyễn An"));
    go(amount, QStringLiteral("5.000.000"));
    // The 1.000 left by the last case was replaced, not added to: the fund is expected at
    // -2.000.000, not -2.001.000. A refresh must start from the stored balance each time, or every
    // correction of the amount would be counted on top of the one before.
    tab(amount);
    EXPECT_EQ(rec.last(), QStringLiteral("Quỹ âm :  -2.000.000 VNĐ;  "));
    EXPECT_EQ(control<QLineEdit>(w, "Txtsotientonquy")->text(), QStringLiteral("Quỹ :  -2.000.000 VNĐ; -- Số dư nợ TK 312 của Nguyễn An: 5.000.000 VNĐ; "));
    EXPECT_TRUE(k(w, 0).lbltonquy()->isVisible());
    // The label in the frame repeats the text of the balance box, so the two must change together.
    EXPECT_EQ(k(w, 0).lbltonquy()->text(), control<QLineEdit>(w, "Txtsotientonquy")->text());

    // TUTM: leaving the party unchanged still refreshes its balance.
    control<QLineEdit>(w, "Txtsotientonquy")->clear();
    // The balance box was emptied first, so any text in it afterwards comes from this one pass
    // through the party box. The fund part stays out and the debt is still 5.000.000: the amount
    // on the frame is counted once, not again with each refresh.
    k(w, 0).Mtxtnguoigiaodich()->setFocus(Qt::MouseFocusReason);
    tab(k(w, 0).Mtxtnguoigiaodich());
    EXPECT_EQ(control<QLineEdit>(w, "Txtsotientonquy")->text(), QStringLiteral(" -- Số dư nợ TK 312 của Nguyễn An: 5.000.000 VNĐ; "));
    click(control<QPushButton>(w, "cmdAdd"));
}

TEST_F(QuickWindow, FundKindsRefreshEvenWithABlankNameAndCTGUsesTheReceivingAccount)
{
    frmnap* w = nhapMoi(QStringLiteral("CQXHTM"));
    ASSERT_NE(w, nullptr);
    rec.texts.clear();
    go(k(w, 4).MtxtStrsotienvnd(), QStringLiteral("100"));
    tab(k(w, 4).MtxtStrsotienvnd());
    // No party was typed, yet the 4624 part is written with nothing between "của" and the colon.
    // The fund has no opening balance here, so paying 100 leaves -100 and the warning comes as it
    // does for TUTM.
    EXPECT_EQ(control<QLineEdit>(w, "Txtsotientonquy")->text(), QStringLiteral("Quỹ :  -100 VNĐ; -- Số dư nợ TK 4624 của : 100 VNĐ; "));
    EXPECT_EQ(rec.last(), QStringLiteral("Quỹ âm :  -100 VNĐ;  "));

    chonNghiepVu(w, QStringLiteral("CTG"));
    // The two account boxes of frame 3 get different numbers on purpose. CTG has to show the
    // balance of 555, raised by the 300 moved into it, and the search for 777 makes sure that the
    // other box was not read.
    go(k(w, 3).MtxttaikhoanNH(), QStringLiteral("555"));
    go(k(w, 3).MtxtSHtaikhoannganhangnoco(), QStringLiteral("777"));
    go(k(w, 3).MtxtStrsotienvnd(), QStringLiteral("300"));
    tab(k(w, 3).MtxtStrsotienvnd());
    EXPECT_TRUE(control<QLineEdit>(w, "Txtsotientonquy")->text().contains(QStringLiteral("TK 555 : 300 VNĐ;"))) << control<QLineEdit>(w, "Txtsotientonquy")->text().toStdString();
    EXPECT_FALSE(control<QLineEdit>(w, "Txtsotientonquy")->text().contains(QStringLiteral("777")));
    click(control<QPushButton>(w, "cmdAdd"));
}

TEST_F(QuickWindow, BankAbbreviationAndUnitAbbreviationCompleteTheFrame)
{
    frmnap* w = nhapMoi(QStringLiteral("CKPTG"));
    ASSERT_NE(w, nullptr);
    QLineEdit* own = k(w, 3).MtxtSHtaikhoannganhangnoco();
    go(own, QStringLiteral("vcb"));
    // Leaving the box with an abbreviation replaces it by the account number and fills in the
    // bank's name. The focus stays in the box after this first Tab, and the next Tab finds a
    // finished number with nothing to complete.
    tab(own);
    EXPECT_EQ(own->text(), QStringLiteral("0011223"));
    EXPECT_EQ(k(w, 3).Mtxttennganhangnoco()->text(), QStringLiteral("Vietcombank"));
    EXPECT_EQ(QApplication::focusWidget(), own);
    // The cash fund of the kind's set-up, held at 0, and the bank account.
    EXPECT_EQ(control<QLineEdit>(w, "Txtsotientonquy")->text(), QStringLiteral("Quỹ :  0 VNĐ;  TK 0011223 : 0 VNĐ;"));
    tab(own); // unchanged: nothing more
    EXPECT_EQ(own->text(), QStringLiteral("0011223"));

    chonNghiepVu(w, QStringLiteral("CCDTM"));
    go(k(w, 0).Mtxtnguoigiaodich(), QStringLiteral("ptv"));
    // For a unit kind the party box also looks up units: "ptv" becomes the full name and brings
    // the address with it. The unit's treasury code has no box in the frame and goes to the
    // header.
    tab(k(w, 0).Mtxtnguoigiaodich());
    EXPECT_EQ(k(w, 0).Mtxtnguoigiaodich()->text(), QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(k(w, 0).Mtxtdiachidienthoai()->text(), QStringLiteral("12 Lý Thường Kiệt"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtmakhobac")->text(), QStringLiteral("KB9")); // the header only
    // NTL: a unit abbreviation in the name box.
    const QRect r = control<QListWidget>(w, "List1")->visualItemRect(control<QListWidget>(w, "List1")->item(5));
    QTest::mouseClick(control<QListWidget>(w, "List1")->viewport(), Qt::LeftButton, {}, r.center());
    go(k(w, 8).Mtxttendoituongnoco(), QStringLiteral("ptv"));
    tab(k(w, 8).Mtxttendoituongnoco());
    EXPECT_EQ(k(w, 8).Mtxttendoituongnoco()->text(), QStringLiteral("Phòng Tài vụ"));
    // Checks the end of the text alone, because other balances may stand before the unit's own.
    // Leaving the name box refreshes account 341 under the completed name, not under the "ptv"
    // that was typed.
    EXPECT_TRUE(control<QLineEdit>(w, "Txtsotientonquy")->text().endsWith(QStringLiteral("Số dư TK 341 của Phòng Tài vụ: 0 VNĐ; ")));
    click(control<QPushButton>(w, "cmdAdd"));
}

// Runs the step that turns the frame into a line without the rest of the voucher's save. Its
// result goes to the scratch table work.chitietcttemp, which is given an old line first: a refused
// frame must leave that line alone, an accepted one must replace it.
TEST_F(QuickWindow, SaveStepChecksTheFrameAndWritesOneLine)
{
    frmnap* w = nhapMoi();
    ASSERT_NE(w, nullptr);
    insert(db::schema::Work, QStringLiteral("chitietcttemp"), {{"matkno", "661"}, {"diengiai", "cũ"}});
    rec.texts.clear();
    go(k(w, 0).Mtxtnguoigiaodich(), QStringLiteral("Lê Văn Tám"));
    go(k(w, 0).Mtxtnoidunggiaodich(), QStringLiteral("Thu đoàn phí"));
    go(k(w, 0).MtxtStrsotienvnd(), QStringLiteral("abc"));
    go(k(w, 0).MtxtmucNSCD(), QStringLiteral("30"));
    // "abc" counts as no amount, and item 30 breaks two rules at once: it is neither 22 to 24 nor
    // 45, and it is on the list of items not to be used. The faults are gathered into one message,
    // so the user sees them together.
    EXPECT_FALSE(VoucherWindowProbe::saveTransactionFrame(w));
    EXPECT_EQ(rec.last(), QStringLiteral("(căn trái)\r\n- Cần nhập ô số tiền.\r\n"
                                         "- Cần nhập đúng các mục thu từ 22 đến 24, hoặc mục 45\r\n"
                                         "- Không sử dụng các mã mục 28,30,32,33,35,36."));
    // Still the one old line: the checks come before the scratch table is touched.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitietcttemp")), 1);

    go(k(w, 0).MtxtStrsotienvnd(), QStringLiteral("1.500.000"));
    go(k(w, 0).MtxtmucNSCD(), QStringLiteral("23"));
    go(k(w, 0).MtxttieumucNSCD(), QStringLiteral("01"));
    ASSERT_TRUE(VoucherWindowProbe::saveTransactionFrame(w));
    // An accepted frame also fills the header boxes (kind, party and total), which the voucher's
    // save writes with the line.
    EXPECT_EQ(control<QLineEdit>(w, "Txtmanv")->text(), QStringLiteral("TKPTM"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Lê Văn Tám"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("1.500.000"));
    // The single row shows that the old line is gone. The accounts 1111 and 4611 come from the
    // kind, the description is the name, a colon and the content, and 1.500.000 is stored as
    // 1500000000, a thousand times the written amount.
    EXPECT_EQ(rows(QStringLiteral("SELECT matkno, matkco, strsotienvnd, CAST(sotienvnd AS INTEGER), diengiai, mucnscd, tennguonkinhphino "
                                  "FROM work.chitietcttemp")),
              QStringList{QStringLiteral("1111|4611|1.500.000|1500000000|Lê Văn Tám: Thu đoàn phí|23|Kinh phí CĐ")});

    // NKPTM: the kind's item with no sub-item gives the item's first row.
    chonNghiepVu(w, QStringLiteral("NKPTM"));
    go(k(w, 0).Mtxtnguoigiaodich(), QStringLiteral("LĐLĐ quận"));
    go(k(w, 0).Mtxtnoidunggiaodich(), QStringLiteral("Cấp kinh phí"));
    go(k(w, 0).MtxtStrsotienvnd(), QStringLiteral("200"));
    ASSERT_TRUE(VoucherWindowProbe::saveTransactionFrame(w));
    // Nothing was typed for the item: 25 comes with the kind, and the missing sub-item is filled
    // from the first row of that item, 01. The TKPTM line saved just before has been replaced, not
    // joined by a second one.
    EXPECT_EQ(rows(QStringLiteral("SELECT mucnscd, tieumucnscd, chitieunscd FROM work.chitietcttemp")),
              QStringList{QStringLiteral("25|01|Kinh phí cấp trên cấp")});
    click(control<QPushButton>(w, "cmdAdd"));
}

TEST_F(QuickWindow, SavingWritesTheFrameAsOneLineAndReopensTheListOfAChangedType)
{
    frmnap* w = nhapMoi(QStringLiteral("TUTM"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PC 3"));
    // The party is on file as "Nguyễn An" and typed in small letters below. The stored voucher
    // keeps the typed spelling, so a known name is not rewritten by the save.
    insert(db::schema::Reference, QStringLiteral("doituong"), {{"tendoituong", "Nguyễn An"}});
    go(k(w, 0).Mtxtnguoigiaodich(), QStringLiteral("nguyễn an"));
    go(k(w, 0).Mtxtdiachidienthoai(), QStringLiteral("Tổ 3"));
    go(k(w, 0).Mtxtnoidunggiaodich(), QStringLiteral("Tạm ứng công tác"));
    go(k(w, 0).MtxtStrsotienvnd(), QStringLiteral("2.500.000"));
    rec.texts.clear();
    click(control<QPushButton>(w, "cmdUpdate"));
    ASSERT_EQ(w->modeText(), QStringLiteral("xem")) << rec.last().toStdString();
    // Joins header and line to see that both were written under one id. An address, when there is
    // one, goes into the description between name and content: "nguyễn an - Tổ 3: Tạm ứng công
    // tác".
    EXPECT_EQ(rows(QStringLiteral("SELECT c.sohieuct, c.loaict, c.manv, c.nguoigiaodich, c.strtsovnd, l.matkno, l.matkco, "
                                  "l.tendoituongno, l.diengiai FROM finance.chungtu c JOIN finance.chitietct l ON l.idct = c.id "
                                  "WHERE c.manv = 'TUTM'")),
              QStringList{QStringLiteral("PC 3|Phiếu chi|TUTM|nguyễn an|2.500.000|312|1111|nguyễn an|nguyễn an - Tổ 3: Tạm ứng công tác")});
    // The list of the kind chosen, on the new voucher, its frame in view mode.
    EXPECT_EQ(control<QLineEdit>(w, "Mloaict")->text(), kChi);
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PC 3"));
    EXPECT_EQ(shown(w), QList<int>{0});
    EXPECT_EQ(k(w, 0).MtxtStrsotienvnd()->text(), QStringLiteral("2.500.000"));
    EXPECT_FALSE(control<QFrame>(w, "Frame3")->isVisible());

    // A failing frame check keeps everything typed and writes nothing.
    click(control<QPushButton>(w, "cmdAdd"));
    rec.texts.clear();
    // Nothing has been typed in the new frame, so the check stops at the missing name and the
    // window stays in entry mode.
    click(control<QPushButton>(w, "cmdUpdate"));
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("(căn trái)\r\n- Cần nhập tên người"))) << rec.last().toStdString();
    click(control<QPushButton>(w, "cmdAdd"));
}

// In the quick-entry style the number comes with the transaction kind: a
// colleague whose window proposed the same one and saved first moves this
// voucher's on at the save, told after it, the window on the stored number.
TEST_F(QuickWindow, ANumberTheTransactionKindProposedAColleagueTookMovesOn)
{
    frmnap* w = nhapMoi(QStringLiteral("TUTM"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PC 3"));
    insert(db::schema::Reference, QStringLiteral("doituong"), {{"tendoituong", "Nguyễn An"}});
    go(k(w, 0).Mtxtnguoigiaodich(), QStringLiteral("nguyễn an"));
    go(k(w, 0).Mtxtnoidunggiaodich(), QStringLiteral("Tạm ứng công tác"));
    go(k(w, 0).MtxtStrsotienvnd(), QStringLiteral("2.500.000"));
    {
        // The second machine lives in this inner block, so it is closed again before this window
        // saves. It works out its own proposal from the same stored vouchers and therefore arrives
        // at PC 3 too.
        SecondMachine other(testsupport::sharedWriteContext());
        ASSERT_TRUE(other.ok()) << other.s.lastError().toStdString();
        const vouchers::Row line{{QStringLiteral("matkno"), QStringLiteral("312")},
                                 {QStringLiteral("matkco"), QStringLiteral("1111")},
                                 {QStringLiteral("StrSotienVND"), QStringLiteral("1.000")},
                                 {QStringLiteral("chitietctid"), 1}};
        const vouchers::SaveResult r = other.saveProposed(other.proposedHeader(kChi, QStringLiteral("PC")), {line});
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // Makes sure that the number was really taken. If the colleague had got another one, the
        // save below would meet no clash and the test would say nothing about moving on.
        ASSERT_EQ(r.code, QStringLiteral("PC 3"));
    }
    rec.texts.clear();
    QTest::keyClick(here(), Qt::Key_G, Qt::AltModifier);
    ASSERT_EQ(w->modeText(), QStringLiteral("xem")) << rec.last().toStdString();
    const QString told = QStringLiteral("Chú ý : Trong lúc nhập đã có chứng từ khác dùng số hiệu 'PC 3'."
                                        " Chứng từ vừa nhập đã được ghi với số hiệu 'PC 4'.");
    // The notice must come exactly once and last, after any notes on the voucher itself, because
    // it names the number that was finally stored.
    EXPECT_EQ(rec.texts.count(told), 1) << rec.texts.join(u'\n').toStdString();
    EXPECT_EQ(rec.last(), told);
    // The running number and the printed code have to move together: 4 with "PC 4". The window's
    // boxes are then compared with the same pair, as they held 3 until the save.
    EXPECT_EQ(text(QStringLiteral("SELECT soct || '|' || sohieuct FROM finance.chungtu WHERE manv = 'TUTM'")),
              QStringLiteral("4|PC 4"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtsoct")->text(), QStringLiteral("4"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PC 4"));
    EXPECT_EQ(k(w, 0).MtxtStrsotienvnd()->text(), QStringLiteral("2.500.000"));
}

TEST_F(QuickWindow, AnEditStartsWithTheFirstLinesUnitBalance)
{
    // Set before the window is opened, so that the entry and the edit both run with accounts in
    // use.
    G().gCoDungTaiKhoan = true;
    opening(QStringLiteral("341"), 1000000, {{"tenphongban", "Tổ 1"}});
    const auto voucher = [&](int so, const char* no, const char* unit) {
        const qint64 id = insert(db::schema::Finance, QStringLiteral("chungtu"),
                                 {{"loaict", kThu}, {"soct", so}, {"sohieuct", QStringLiteral("PT %1").arg(so)},
                                  {"ngayct", "31/12/2015"}, {"ngayctchuan", "20151231"}, {"ngaynhap", "31/12/2015"},
                                  {"ngaynhapchuan", "20151231"}, {"idcu", 0}});
        insert(db::schema::Finance, QStringLiteral("chitietct"),
               {{"idct", id}, {"chitietctid", 1}, {"matkno", no}, {"matkco", "1111"}, {"tenphongbanno", QString::fromUtf8(unit)},
                {"strsotienvnd", "400.000"}, {"sotienvnd", 400000000.0}, {"loaitien", "Đồng Việt Nam"}});
    };
    // The two vouchers differ in account and unit: PT 8 is on 341 for Tổ 1, which has the opening
    // balance, and PT 9 is on the sub-account 3411 for Tổ 2. PT 9 must start its edit with no
    // balance text at all.
    voucher(8, "341", "Tổ 1");
    voucher(9, "3411", "Tổ 2");
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(goToVoucher(w, QStringLiteral("PT 8")));
    ASSERT_TRUE(control<QPushButton>(w, "cmdsua")->isEnabled());
    click(control<QPushButton>(w, "cmdsua"));
    ASSERT_EQ(w->modeText(), QStringLiteral("sua")) << rec.last().toStdString();
    // Measured at its date without its own line, then the line added again.
    EXPECT_EQ(control<QLineEdit>(w, "Txtsotientonquy")->text(), QStringLiteral(" -- Số dư nợ TK 341 của Tổ 1: 1.400.000 VNĐ; "));
    // The list keeps account and unit run together between dashes, as a mark that this pair's own
    // amount has been taken off. The shown figure is 1.000.000 without the line plus its 400.000 =
    // 1.400.000; counting the stored line as well would give 1.800.000.
    EXPECT_EQ(VoucherWindowProbe::balances(w).mDsSoDuDaTru, QStringLiteral("-341Tổ 1-"));
    // The same button ends the edit. The window has to be back in view mode before it can go to
    // another voucher.
    click(control<QPushButton>(w, "cmdsua"));
    ASSERT_TRUE(goToVoucher(w, QStringLiteral("PT 9")));
    click(control<QPushButton>(w, "cmdsua"));
    ASSERT_EQ(w->modeText(), QStringLiteral("sua"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtsotientonquy")->text(), QString());
    EXPECT_TRUE(VoucherWindowProbe::balances(w).mDsSoDuDaTru.isEmpty());
    click(control<QPushButton>(w, "cmdsua"));
}

// --- bank and budget code boxes, full style ---

class CodeBoxes : public QuickWindow {
protected:
    // The base set-up comes first because the row below goes into the reference file it prepares.
    // The state budget item 1234 is added here; the union item 43 used in the test comes from the
    // base data.
    void SetUp() override
    {
        QuickWindow::SetUp();
        G().gCoDungTaiKhoan = true;
        insert(db::schema::Reference, QStringLiteral("MLNSNN"), {{"muc", "1234"}, {"tieumuc", "0000"}, {"chitieu", "Mục NN"}});
    }
};

TEST_F(CodeBoxes, BudgetAndBankBoxesCompleteTheirCodes)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    click(control<QPushButton>(w, "cmdAdd"));
    go(control<QLineEdit>(w, "TxtmucNSCD"), QStringLiteral("43"));
    // Leaving an item box with its sub-item empty completes both the sub-item and the description.
    // The two budget lists use sub-items of different length, "00" here and "0000" for the state
    // one.
    tab(control<QLineEdit>(w, "TxtmucNSCD"));
    EXPECT_EQ(control<QLineEdit>(w, "TxttieumucNSCD")->text(), QStringLiteral("00"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtchitieuNSCD")->text(), QStringLiteral("Chi khác"));
    go(control<QLineEdit>(w, "TxtmucNSNN"), QStringLiteral("1234"));
    tab(control<QLineEdit>(w, "TxtmucNSNN"));
    EXPECT_EQ(control<QLineEdit>(w, "TxttieumucNSNN")->text(), QStringLiteral("0000"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtchitieuNSNN")->text(), QStringLiteral("Mục NN"));

    // Loại changed alone, Khoản kept: no check.
    control<QLineEdit>(w, "Txtkhoan")->setText(QStringLiteral("002"));
    control<QLineEdit>(w, "Txtchitieuloaikhoan")->setText(QStringLiteral("giữ"));
    go(control<QLineEdit>(w, "Txtloai"), QStringLiteral("9"));
    tab(control<QLineEdit>(w, "Txtloai"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtchitieuloaikhoan")->text(), QStringLiteral("giữ"));

    // A bank abbreviation in "NH nợ": the account follows and takes the focus.
    go(control<QLineEdit>(w, "TxtTennganhangno"), QStringLiteral("vcb"));
    tab(control<QLineEdit>(w, "TxtTennganhangno"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtTennganhangno")->text(), QStringLiteral("Vietcombank"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtSHtaikhoannganhangno")->text(), QStringLiteral("0011223"));
    // Whether the abbreviation is typed in the name box, as here, or in the account box, as in the
    // quick frame, the focus ends on the account number.
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(w, "TxtSHtaikhoannganhangno"));

    // Header bank boxes are cut to what is kept.
    control<QLineEdit>(w, "Txttennganhang")->setText(QString(255, u'n'));
    // The text was put in directly, so the box still has to be entered and left for the cut to
    // happen: it is made on leaving, and 255 characters become 253.
    control<QLineEdit>(w, "Txttennganhang")->setFocus(Qt::MouseFocusReason);
    tab(control<QLineEdit>(w, "Txttennganhang"));
    EXPECT_EQ(control<QLineEdit>(w, "Txttennganhang")->text().size(), 253);
    go(control<QLineEdit>(w, "Txttaikhoan"), QStringLiteral("  12   34 "));
    tab(control<QLineEdit>(w, "Txttaikhoan"));
    EXPECT_LE(control<QLineEdit>(w, "Txttaikhoan")->text().size(), 50);
    click(control<QPushButton>(w, "cmdAdd"));
}

// Another machine holds a write on the finance file: the frame becomes the
// voucher's line at once (a scratch step of this machine), the save waits
// once and says the files are busy, with the frame still filled in and
// nothing written; once the other machine is done the same voucher saves.
TEST_F(QuickWindow, BusyFinanceFileWaitsOnceAndKeepsTheFrame)
{
    frmnap* w = nhapMoi(QStringLiteral("TUTM"));
    ASSERT_NE(w, nullptr);
    insert(db::schema::Reference, QStringLiteral("doituong"), {{"tendoituong", "Nguyễn An"}});
    go(k(w, 0).Mtxtnguoigiaodich(), QStringLiteral("nguyễn an"));
    go(k(w, 0).Mtxtnoidunggiaodich(), QStringLiteral("Tạm ứng công tác"));
    go(k(w, 0).MtxtStrsotienvnd(), QStringLiteral("2.500.000"));
    const qlonglong vouchers = number(QStringLiteral("SELECT count(*) FROM finance.chungtu"));
    testsupport::ShortWriteWait wait(s);
    // A reference, not a copy: the count is read after the save and has to show the waits made by
    // then.
    const int& waits = wait.waits;
    testsupport::OtherMachineWrite other;
    ASSERT_TRUE(other.hold(s.pathOf(db::schema::Finance)));
    rec.texts.clear();
    // The frame is turned into a line first, which needs no write on the held file. The wait comes
    // when the voucher itself is to be stored, and it must end after one try, not once for each
    // statement.
    click(control<QPushButton>(w, "cmdUpdate"));
    // The save's own notes on the voucher come first; the busy message once, last.
    EXPECT_EQ(rec.texts.count(datafiles::busySaveMessage()), 1);
    EXPECT_EQ(rec.last(), datafiles::busySaveMessage());
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(w->modeText(), QStringLiteral("nap"));
    EXPECT_EQ(k(w, 0).Mtxtnguoigiaodich()->text(), QStringLiteral("nguyễn an"));
    EXPECT_EQ(k(w, 0).MtxtStrsotienvnd()->text(), QStringLiteral("2.500.000"));
    other.release();
    // Counted after the other machine has let go, so the figure shows what is really stored: the
    // refused save left no header behind.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chungtu")), vouchers);

    rec.texts.clear();
    // Nothing is typed again before this second try. That it adds exactly one voucher shows that
    // the frame was still complete and that the failed save left nothing that would be written
    // twice.
    click(control<QPushButton>(w, "cmdUpdate"));
    EXPECT_EQ(w->modeText(), QStringLiteral("xem")) << rec.last().toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chungtu")), vouchers + 1);
}

} // namespace
