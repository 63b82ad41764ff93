// The voucher window's quick-entry frames under F5 and F6, and the running
// balances and code boxes of the full style driven through the line grid.
#include "vouchers/quickwindow_fixture.h"
#include "catalogs/frmdoituong.h"
#include "catalogs/frmphongban.h"
#include "lookup/frmthamkhao.h"
#include "lookup/lookuprequest_ui.h"
#include "support/modal_ui.h"
#include "support/unitlists_ui.h"
#include "support/msgkeys_ui.h"
#include "ui/frmtbao.h"

#include <QtCore/QTimer>
#include <QtWidgets/QTableView>
#include "support/voucherprobe_ui.h"

using namespace vouchertest;
using quicktest::QuickWindow;

namespace {

class QuickKeys : public QuickWindow {
protected:
    void SetUp() override
    {
        QuickWindow::SetUp();
        if (HasFatalFailure())
            return;
        // The unit and counterparty lists are the catalogue windows, hidden.
        frmdoituong::registerOpeners();
        exec(QStringLiteral("UPDATE reference.phongban SET masonsnn = 'NS7' WHERE maphongban = 'TV01'"));
    }
    void TearDown() override
    {
        if (frmnap* f = frmnap::instance()) {
            VoucherWindowProbe::setMode(f, vouchers::DraftMode::View);
            delete f;
        }
        testsupport::deleteUnitListWindows();
        lookup::setHiddenListBuilder({});
        QuickWindow::TearDown();
    }
    void key(QWidget* box, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // A modal list closed in a test leaves no active window behind.
        if (!QApplication::activeWindow())
            QApplication::setActiveWindow(main);
        box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(box, k, m);
    }
    // Answers the next lookup list: Enter on `row` of its grid, or its
    // cancel when row < 0; `offered` gets the number of rows it showed.
    static void answer(int row, int* offered = nullptr)
    {
        testsupport::whenModal<frmthamkhao>([row, offered](frmthamkhao* l) {
            QTableView* t = l->luoi(l->shownGrid());
            ASSERT_NE(t, nullptr);
            if (offered)
                *offered = t->model()->rowCount();
            if (row < 0) {
                l->cmdCancel_Click();
                return;
            }
            t->setFocus();
            t->setCurrentIndex(t->model()->index(row, 0));
            QTest::keyClick(t, Qt::Key_Return);
        });
    }
    // Answers the next unit or counterparty list with Enter on the row it
    // stands on; `shown` gets that row's name.
    template <class List>
    static void answerList(const char* field, QString* shown)
    {
        testsupport::whenModal<List>([field, shown](List* list) {
            *shown = list->Data1->text(QLatin1String(field));
            QTest::keyClick(list->DBGrid1, Qt::Key_Return);
        });
    }
    // F5 in `box` that must open no list.
    void noLookup(QWidget* box)
    {
        bool opened = false;
        QTimer::singleShot(0, [&opened] {
            if (auto* l = qobject_cast<frmthamkhao*>(QApplication::activeModalWidget())) {
                opened = true;
                l->cmdCancel_Click();
            }
        });
        key(box, Qt::Key_F5);
        QApplication::processEvents();
        EXPECT_FALSE(opened) << box->objectName().toStdString();
    }
    void bankKind(const char* code, const char* name, const char* no, const char* co)
    {
        insert(db::schema::Finance, QStringLiteral("nghiepvu"),
               {{"manv", code}, {"TenNV", QString::fromUtf8(name)}, {"tkno", no}, {"tkco", co}, {"loaict", kChi},
                {"stt", 50}, {"mucNSCD", ""}, {"tieumucNSCD", ""}});
    }
};

TEST_F(QuickKeys, F5InTheOwnBankBoxesPicksTheBankAndShowsItsBalance)
{
    opening(QStringLiteral("1121"), 1000000, {{"SHtaikhoannganhang", "0011223"}});
    insert(db::schema::Reference, QStringLiteral("nganhang"),
           {{"tennganhang", "BIDV"}, {"Sohieutaikhoannganhang", "5566"}, {"chutat", "bidv"}, {"matt", "2"}});
    frmnap* w = nhapMoi(QStringLiteral("CKPTG"));
    ASSERT_NE(w, nullptr);
    QuickEntryFrame& f = k(w, 3);
    int offered = 0;
    answer(0, &offered);
    key(f.MtxtSHtaikhoannganhangnoco(), Qt::Key_F5);
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(f.MtxtSHtaikhoannganhangnoco()->text(), QStringLiteral("0011223"));
    EXPECT_EQ(f.Mtxttennganhangnoco()->text(), QStringLiteral("Vietcombank"));
    // Into this frame's boxes, not those of another frame of the same names.
    EXPECT_EQ(k(w, 2).MtxtSHtaikhoannganhangnoco()->text(), QString());
    EXPECT_TRUE(control<QLineEdit>(w, "Txtsotientonquy")->text().endsWith(QStringLiteral("TK 0011223 : 1.000.000 VNĐ;")))
        << control<QLineEdit>(w, "Txtsotientonquy")->text().toStdString();
    EXPECT_EQ(f.lbltonquy()->text(), control<QLineEdit>(w, "Txtsotientonquy")->text());

    // Positioned on the typed name (the account number, when typed, must
    // match as well); nothing chosen still shows the balance.
    go(f.MtxtSHtaikhoannganhangnoco(), QString());
    go(f.Mtxttennganhangnoco(), QStringLiteral("BID"));
    QString positioned;
    testsupport::whenModal<frmthamkhao>([&positioned](frmthamkhao* l) {
        positioned = l->Data1.text(QStringLiteral("tennganhang"));
        l->cmdCancel_Click();
    });
    control<QLineEdit>(w, "Txtsotientonquy")->clear();
    key(f.Mtxttennganhangnoco(), Qt::Key_F5);
    EXPECT_EQ(positioned, QStringLiteral("BIDV"));
    EXPECT_EQ(f.Mtxttennganhangnoco()->text(), QStringLiteral("BID"));
    EXPECT_TRUE(control<QLineEdit>(w, "Txtsotientonquy")->text().contains(QStringLiteral("TK 0011223 : 1.000.000 VNĐ;")));

    // The receiving party's bank has no list outside CTG.
    noLookup(f.MtxttaikhoanNH());
    noLookup(f.Mtxttennganhang());

    // CTG: the receiving account is one of the unit's own, with its balance.
    chonNghiepVu(w, QStringLiteral("CTG"));
    answer(1);
    key(f.MtxttaikhoanNH(), Qt::Key_F5);
    EXPECT_EQ(f.MtxttaikhoanNH()->text(), QStringLiteral("5566"));
    EXPECT_EQ(f.Mtxttennganhang()->text(), QStringLiteral("BIDV"));
    EXPECT_TRUE(control<QLineEdit>(w, "Txtsotientonquy")->text().contains(QStringLiteral("TK 5566 : 0 VNĐ;")))
        << control<QLineEdit>(w, "Txtsotientonquy")->text().toStdString();
    click(control<QPushButton>(w, "cmdAdd"));
}

TEST_F(QuickKeys, F5InTheItemBoxesOffersTheKindsSideOfTheBudget)
{
    frmnap* w = nhapMoi(QStringLiteral("TKPTM"));
    ASSERT_NE(w, nullptr);
    QuickEntryFrame& f = k(w, 0);
    // A receipt kind: the receipt items (25/01, 25/02), the second picked.
    int offered = 0;
    answer(1, &offered);
    key(f.MtxtmucNSCD(), Qt::Key_F5);
    EXPECT_TRUE(w->offersReceiptItems());
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(f.MtxtmucNSCD()->text(), QStringLiteral("25"));
    EXPECT_EQ(f.MtxttieumucNSCD()->text(), QStringLiteral("02"));
    EXPECT_EQ(f.MtxtchitieuNSCD()->text(), QStringLiteral("Khác"));

    // A payment kind: the expenditure items, positioned on the typed name.
    chonNghiepVu(w, QStringLiteral("CKPTG"));
    QuickEntryFrame& b = k(w, 3);
    go(b.MtxtchitieuNSCD(), QStringLiteral("khác 1"));
    QString positioned;
    testsupport::whenModal<frmthamkhao>([&](frmthamkhao* l) {
        positioned = l->Data1.text(QStringLiteral("muc")) + u'/' + l->Data1.text(QStringLiteral("tieumuc"));
        offered = int(l->Data1.recordCount());
        QTableView* t = l->luoi(l->shownGrid());
        ASSERT_NE(t, nullptr);
        t->setFocus();
        QTest::keyClick(t, Qt::Key_Return);
    });
    key(b.MtxtchitieuNSCD(), Qt::Key_F5);
    EXPECT_FALSE(w->offersReceiptItems());
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(positioned, QStringLiteral("43/01"));
    EXPECT_EQ(b.MtxtmucNSCD()->text(), QStringLiteral("43"));
    EXPECT_EQ(b.MtxttieumucNSCD()->text(), QStringLiteral("01"));
    EXPECT_EQ(b.MtxtchitieuNSCD()->text(), QStringLiteral("Chi khác 1"));
    EXPECT_EQ(k(w, 0).MtxtmucNSCD()->text(), QString()); // emptied by the kind change, left alone
    click(control<QPushButton>(w, "cmdAdd"));
}

TEST_F(QuickKeys, F5InThePartyAndNameBoxesFillsTheFrameFromTheLists)
{
    bankKind("CCDTG", "Cấp cho đơn vị cấp dưới bằng tiền gửi", "341", "1121");
    frmnap* w = nhapMoi(QStringLiteral("CCDTG"));
    ASSERT_NE(w, nullptr);
    QuickEntryFrame& b = k(w, 3);
    // A lower-unit kind paid from the bank: the unit list, and the unit's
    // details into the header and the frame.
    go(b.Mtxtnguoigiaodich(), QStringLiteral("Tài"));
    QString shown;
    answerList<frmphongban>("tenphongban", &shown);
    key(b.Mtxtnguoigiaodich(), Qt::Key_F5);
    EXPECT_EQ(shown, QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(b.Mtxtnguoigiaodich()->text(), QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(b.Mtxtdiachidienthoai()->text(), QStringLiteral("12 Lý Thường Kiệt"));
    EXPECT_EQ(b.MtxttaikhoanNH()->text(), QStringLiteral("0011"));
    EXPECT_EQ(b.Mtxttennganhang()->text(), QStringLiteral("Vietcombank"));
    EXPECT_EQ(b.Mtxtmasonsnn()->text(), QStringLiteral("NS7"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtmakhobac")->text(), QStringLiteral("KB9"));

    // A cash lower-unit kind: the party is a person, from the counterparty
    // list, found by the unit typed; its unit becomes the address.
    chonNghiepVu(w, QStringLiteral("CCDTM"));
    QuickEntryFrame& f = k(w, 0);
    go(f.Mtxtnguoigiaodich(), QStringLiteral("Tài vụ"));
    answerList<frmdoituong>("tendoituong", &shown);
    key(f.Mtxtnguoigiaodich(), Qt::Key_F5);
    EXPECT_EQ(shown, QStringLiteral("Công ty Sao Mai"));
    EXPECT_EQ(f.Mtxtnguoigiaodich()->text(), QStringLiteral("Công ty Sao Mai"));
    EXPECT_EQ(f.Mtxtdiachidienthoai()->text(), QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Công ty Sao Mai"));
    // Its name row takes a unit.
    answerList<frmphongban>("tenphongban", &shown);
    key(f.Mtxttendoituongnoco(), Qt::Key_F5);
    EXPECT_EQ(f.Mtxttendoituongnoco()->text(), QStringLiteral("Phòng Tài vụ"));

    // Another kind: a counterparty; Shift+F5 asks for a unit instead.
    chonNghiepVu(w, QStringLiteral("TUTM"));
    shown.clear();
    answerList<frmdoituong>("tendoituong", &shown);
    key(f.Mtxtnguoigiaodich(), Qt::Key_F5);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(f.Mtxtnguoigiaodich()->text(), shown);
    go(f.Mtxtnguoigiaodich(), QStringLiteral("Tài"));
    answerList<frmphongban>("tenphongban", &shown);
    key(f.Mtxtnguoigiaodich(), Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(shown, QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(f.Mtxtnguoigiaodich()->text(), QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(f.Mtxtdiachidienthoai()->text(), QStringLiteral("12 Lý Thường Kiệt"));
    click(control<QPushButton>(w, "cmdAdd"));
}

TEST_F(QuickKeys, F6AndCtrlF6CopyThePreviousVoucherIntoTheFrame)
{
    // The voucher shown when the entry starts: a bank payment with the
    // item and the unit's own bank on the credit side.
    const qint64 id = insert(db::schema::Finance, QStringLiteral("chungtu"),
                             {{"loaict", kThu}, {"soct", 8}, {"sohieuct", "PT 8"}, {"ngayct", "31/12/2015"},
                              {"ngayctchuan", "20151231"}, {"nguoigiaodich", "Công ty Sao Mai"},
                              {"noidunggiaodich", "Trả tiền"}, {"tennganhang", "ACB"}, {"taikhoan", "77"},
                              {"masonsnn", "N1"}, {"manv", "CKPTG"}, {"tennv", "Chi kinh phí bằng tiền gửi"}, {"idcu", 0}});
    insert(db::schema::Finance, QStringLiteral("chitietct"),
           {{"idct", id}, {"chitietctid", 1}, {"matkno", "661"}, {"matkco", "1121"}, {"strsotienvnd", "2.000.000"},
            {"sotienvnd", 2000000000.0}, {"mucnscd", "43"}, {"tieumucnscd", "01"}, {"SHtaikhoannganhangno", "999"},
            {"tennganhangno", "BIDV"}, {"SHtaikhoannganhangco", "001"}, {"tennganhangco", "Vietcombank"},
            {"tendoituongno", "Tổ 2"}});
    bankKind("TUTG", "Chi tạm ứng bằng tiền gửi", "312", "1121");
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(goToVoucher(w, QStringLiteral("PT 8")));
    click(control<QPushButton>(w, "cmdAdd"));
    chonNghiepVu(w, QStringLiteral("CKPTG"));
    QuickEntryFrame& f = k(w, 3);

    // F6, box by box.
    key(f.Mtxtnguoigiaodich(), Qt::Key_F6);
    EXPECT_EQ(f.Mtxtnguoigiaodich()->text(), QStringLiteral("Công ty Sao Mai"));
    key(f.MtxttaikhoanNH(), Qt::Key_F6);
    EXPECT_EQ(f.MtxttaikhoanNH()->text(), QStringLiteral("77"));
    EXPECT_EQ(f.Mtxttennganhang()->text(), QStringLiteral("ACB"));
    EXPECT_EQ(f.Mtxtmasonsnn()->text(), QStringLiteral("N1"));
    key(f.Mtxttennganhangnoco(), Qt::Key_F6); // the credit side's pair first
    EXPECT_EQ(f.MtxtSHtaikhoannganhangnoco()->text(), QStringLiteral("001"));
    EXPECT_EQ(f.Mtxttennganhangnoco()->text(), QStringLiteral("Vietcombank"));
    key(f.MtxttieumucNSCD(), Qt::Key_F6);
    EXPECT_EQ(f.MtxtmucNSCD()->text(), QStringLiteral("43"));
    EXPECT_EQ(f.MtxttieumucNSCD()->text(), QStringLiteral("01"));
    EXPECT_EQ(f.MtxtchitieuNSCD()->text(), QStringLiteral("Chi khác 1"));
    key(f.MtxtStrsotienvnd(), Qt::Key_F6);
    EXPECT_EQ(f.MtxtStrsotienvnd()->text(), QStringLiteral("2.000.000"));

    // Ctrl+F6 fills every group the frame shows, the amount left alone.
    for (QLineEdit* e : f.boxes())
        e->clear();
    key(f.MtxtStrsotienvnd(), Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(f.Mtxtnguoigiaodich()->text(), QStringLiteral("Công ty Sao Mai"));
    EXPECT_EQ(f.Mtxtnoidunggiaodich()->text(), QStringLiteral("Trả tiền"));
    EXPECT_EQ(f.MtxttaikhoanNH()->text(), QStringLiteral("77"));
    EXPECT_EQ(f.MtxtSHtaikhoannganhangnoco()->text(), QStringLiteral("001"));
    EXPECT_EQ(f.MtxtmucNSCD()->text(), QStringLiteral("43"));
    EXPECT_EQ(f.MtxtStrsotienvnd()->text(), QString());
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 0); // no line copied

    // A counterparty kind with a name row: the line's debit counterparty.
    chonNghiepVu(w, QStringLiteral("TUTG"));
    key(f.Mtxttendoituongnoco(), Qt::Key_F6);
    EXPECT_EQ(f.Mtxttendoituongnoco()->text(), QStringLiteral("Tổ 2"));
    click(control<QPushButton>(w, "cmdAdd"));

    // In view mode F6 changes nothing.
    ASSERT_TRUE(goToVoucher(w, QStringLiteral("PT 8")));
    const QString amount = f.MtxtStrsotienvnd()->text();
    key(f.Mtxtnguoigiaodich(), Qt::Key_F6);
    EXPECT_EQ(f.Mtxtnguoigiaodich()->text(), QStringLiteral("Công ty Sao Mai"));
    EXPECT_EQ(f.MtxtStrsotienvnd()->text(), amount);
}

TEST_F(QuickKeys, F5InViewModeWritesNothingIntoTheFrame)
{
    const qint64 id = insert(db::schema::Finance, QStringLiteral("chungtu"),
                             {{"loaict", kThu}, {"soct", 8}, {"sohieuct", "PT 8"}, {"ngayct", "31/12/2015"},
                              {"ngayctchuan", "20151231"}, {"manv", "CKPTG"}, {"tennv", "Chi kinh phí bằng tiền gửi"},
                              {"idcu", 0}});
    insert(db::schema::Finance, QStringLiteral("chitietct"),
           {{"idct", id}, {"chitietctid", 1}, {"matkno", "661"}, {"matkco", "1121"}, {"strsotienvnd", "5"},
            {"SHtaikhoannganhangco", "001"}, {"tennganhangco", "ACB"}});
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(goToVoucher(w, QStringLiteral("PT 8")));
    QuickEntryFrame& f = k(w, 3);
    ASSERT_EQ(shown(w), QList<int>{3});
    answer(0);
    key(f.MtxtSHtaikhoannganhangnoco(), Qt::Key_F5);
    EXPECT_EQ(f.MtxtSHtaikhoannganhangnoco()->text(), QStringLiteral("001"));
    EXPECT_EQ(f.Mtxttennganhangnoco()->text(), QStringLiteral("ACB"));
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
}

// --- the full style: the grid's calls of the running balances, the code boxes ---

class FullStyle : public QuickWindow {
protected:
    void SetUp() override
    {
        QuickWindow::SetUp();
        if (HasFatalFailure())
            return;
        G().gCoDungTaiKhoan = true;
        G().gNguonKPMacDinh = QStringLiteral("Kinh phí CĐ");
        for (const char* tk : {"1111", "1121", "6612"})
            insert(db::schema::Reference, QStringLiteral("taikhoan"),
                   {{"mataikhoan", tk}, {"tentaikhoan", tk}, {"lachitiet", "CT"}});
    }
};

TEST_F(FullStyle, GridLinesCheckTheCashFundAndTheBankAccount)
{
    opening(QStringLiteral("1111"), 3000000);
    opening(QStringLiteral("1121"), 1000000, {{"SHtaikhoannganhang", "0011223"}});
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    click(control<QPushButton>(w, "cmdAdd"));
    ASSERT_EQ(w->modeText(), QStringLiteral("nap"));
    // Paying 5.000.000 out of a fund holding 3.000.000.
    dongMoi(w);
    o(w, 5, QStringLiteral("6612"));
    o(w, 6, QStringLiteral("1111"));
    rec.texts.clear();
    o(w, 14, QStringLiteral("5.000.000"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtsotientonquy")->text(), QStringLiteral("Quỹ :  -2.000.000 VNĐ;"));
    EXPECT_TRUE(control<QLineEdit>(w, "Txtsotientonquy")->isVisible());
    // The notice comes once the cell's update is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.texts.isEmpty(); }));
    EXPECT_EQ(rec.last(), QStringLiteral("Quỹ âm :  -2.000.000 VNĐ;  "));

    // A line from the fund into the bank account moves both.
    dongMoi(w);
    o(w, 5, QStringLiteral("1121"));
    go(control<QLineEdit>(w, "TxtTennganhangno"), QStringLiteral("vcb"));
    tab(control<QLineEdit>(w, "TxtTennganhangno"));
    EXPECT_EQ(cell(w, 4), QStringLiteral("0011223"));
    o(w, 6, QStringLiteral("1111"));
    rec.texts.clear();
    o(w, 14, QStringLiteral("2.500.000"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtsotientonquy")->text(), QStringLiteral("Quỹ :  -4.500.000 VNĐ;  TK 0011223 : 3.500.000 VNĐ;"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.texts.isEmpty(); }));
    EXPECT_EQ(rec.last(), QStringLiteral("Quỹ âm :  -4.500.000 VNĐ;  "));
    click(control<QPushButton>(w, "cmdAdd"));
}

TEST_F(FullStyle, ACounterpartyOnALineShowsItsOwnBalanceBesideTheFund)
{
    insert(db::schema::Reference, QStringLiteral("taikhoan"), {{"mataikhoan", "331"}, {"tentaikhoan", "331"}, {"lachitiet", "CT"}});
    doiTuong(QStringLiteral("Công ty Sao Mai Hai"), QString(), QString(), QStringLiteral("csm2"));
    opening(QStringLiteral("1111"), 3000000);
    opening(QStringLiteral("331"), 1250000, {{"tendoituong", "Công ty Sao Mai"}});
    opening(QStringLiteral("331"), 9000000, {{"tendoituong", "Công ty Sao Mai Hai"}});
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    click(control<QPushButton>(w, "cmdAdd"));
    dongMoi(w);
    o(w, 5, QStringLiteral("331"));
    o(w, 2, QStringLiteral("csm"));
    ASSERT_EQ(cell(w, 2), QStringLiteral("Công ty Sao Mai"));
    o(w, 6, QStringLiteral("1111"));
    o(w, 14, QStringLiteral("250.000"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtsotientonquy")->text(),
              QStringLiteral("Quỹ :  2.750.000 VNĐ; -- Số dư nợ TK 331 của Công ty Sao Mai: 1.500.000 VNĐ; "));
    click(control<QPushButton>(w, "cmdAdd"));
}

TEST_F(FullStyle, CodeBoxesWriteTheCurrentLine)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    click(control<QPushButton>(w, "cmdAdd"));
    dongMoi(w);
    o(w, 5, QStringLiteral("6612"));
    o(w, 6, QStringLiteral("1111"));
    ASSERT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 1);

    // Item 43 alone: sub-item 00, the name from the list, the line's cells.
    go(control<QLineEdit>(w, "TxtmucNSCD"), QStringLiteral("43"));
    tab(control<QLineEdit>(w, "TxtmucNSCD"));
    EXPECT_EQ(control<QLineEdit>(w, "TxttieumucNSCD")->text(), QStringLiteral("00"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtchitieuNSCD")->text(), QStringLiteral("Chi khác"));
    EXPECT_EQ(cell(w, 15), QStringLiteral("43"));
    EXPECT_EQ(cell(w, 16), QStringLiteral("00"));
    // A sub-item the list has: the grid takes the focus and both cells.
    go(control<QLineEdit>(w, "TxttieumucNSCD"), QStringLiteral("01"));
    tab(control<QLineEdit>(w, "TxttieumucNSCD"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtchitieuNSCD")->text(), QStringLiteral("Chi khác 1"));
    EXPECT_EQ(cell(w, 16), QStringLiteral("01"));
    EXPECT_TRUE(QApplication::focusWidget() == control<forms::DataGrid>(w, "DBGridchitietct") ||
                control<forms::DataGrid>(w, "DBGridchitietct")->isAncestorOf(QApplication::focusWidget()));

    // A bank abbreviation in "NH nợ": account filled, line written, focus on
    // the account.
    go(control<QLineEdit>(w, "TxtTennganhangno"), QStringLiteral("vcb"));
    tab(control<QLineEdit>(w, "TxtTennganhangno"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtTennganhangno")->text(), QStringLiteral("Vietcombank"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtSHtaikhoannganhangno")->text(), QStringLiteral("0011223"));
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(w, "TxtSHtaikhoannganhangno"));
    EXPECT_EQ(cell(w, 3), QStringLiteral("Vietcombank"));
    EXPECT_EQ(cell(w, 4), QStringLiteral("0011223"));
    EXPECT_EQ(rows(QStringLiteral("SELECT tennganhangno, shtaikhoannganhangno, mucnscd, tieumucnscd FROM work.chitietcttemp")),
              QStringList{QStringLiteral("Vietcombank|0011223|43|01")});

    // A sub-item the list has not: the cells are left, no message.
    rec.texts.clear();
    go(control<QLineEdit>(w, "TxttieumucNSCD"), QStringLiteral("07"));
    tab(control<QLineEdit>(w, "TxttieumucNSCD"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtchitieuNSCD")->text(), QString());
    EXPECT_EQ(cell(w, 16), QStringLiteral("01"));
    EXPECT_TRUE(rec.texts.isEmpty());
    click(control<QPushButton>(w, "cmdAdd"));
}

// A payment raised past the fund and saved by Alt+G straight from its amount
// box: leaving the box for the save button checks the fund again, and the
// notice is shown on the real dialog, not only on the first check.
TEST_F(QuickWindow, APaymentSavedFromItsAmountBoxWarnsOfTheOverdrawnFund)
{
    opening(QStringLiteral("1111"), 100000);
    frmnap* w = nhapMoi(QStringLiteral("TUTM"));
    ASSERT_NE(w, nullptr);
    setUpMessageDialog();
    insert(db::schema::Reference, QStringLiteral("doituong"), {{"tendoituong", "Nguyễn An"}});
    go(k(w, 0).Mtxtnguoigiaodich(), QStringLiteral("nguyễn an"));
    go(k(w, 0).Mtxtnoidunggiaodich(), QStringLiteral("Tạm ứng"));
    {
        // Within the fund: the balance is shown, nothing is warned.
        testsupport::KeyAnswers none;
        go(k(w, 0).MtxtStrsotienvnd(), QStringLiteral("50.000"));
        tab(k(w, 0).MtxtStrsotienvnd());
        QApplication::processEvents();
        EXPECT_TRUE(control<QLineEdit>(w, "Txtsotientonquy")->text().startsWith(QStringLiteral("Quỹ :  50.000 VNĐ;")))
            << control<QLineEdit>(w, "Txtsotientonquy")->text().toStdString();
        EXPECT_EQ(none.texts, QStringList());
        EXPECT_EQ(VoucherWindowProbe::lastMessage(w), QString()) << "the window's last word is the fund's: nothing";
    }
    {
        testsupport::KeyAnswers answers({QStringLiteral("ok")});
        go(k(w, 0).MtxtStrsotienvnd(), QStringLiteral("133.000"));
        QTest::keyClick(here(), Qt::Key_G, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.left() == 0 && !QApplication::activeModalWidget(); }));
        ASSERT_FALSE(answers.texts.isEmpty());
        EXPECT_EQ(answers.texts.first(), QStringLiteral("Quỹ âm :  -33.000 VNĐ;  "));
        EXPECT_EQ(VoucherWindowProbe::lastMessage(w), answers.texts.first()) << "the window keeps the fund's warning as its last word";
    }
    EXPECT_TRUE(control<QLineEdit>(w, "Txtsotientonquy")->text().startsWith(QStringLiteral("Quỹ :  -33.000 VNĐ;")))
        << control<QLineEdit>(w, "Txtsotientonquy")->text().toStdString();
    EXPECT_EQ(k(w, 0).lbltonquy()->text(), control<QLineEdit>(w, "Txtsotientonquy")->text());
    dismissNotice();
}

} // namespace
