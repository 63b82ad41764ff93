// The voucher window's lookups driven by real keys through the program's own
// list windows: the party box's unit and counterparty lists, the asset posting
// kind list, the assets in use on a decrease line with its depreciation-year
// block, F8 and F7 marked then unmarked.
#include "vouchers/voucher_fixture.h"
#include "support/runcontexts.h"
#include "catalogs/frmdoituong.h"
#include "catalogs/frmphongban.h"
#include "lookup/frmthamkhao.h"
#include "lookup/lookuprequest_ui.h"
#include "support/modal_ui.h"
#include "support/unitlists_ui.h"
#include "vouchers/voucherwriter.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTableView>

#include <utility>
#include "support/seed.h"
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

class LineLookups : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        lineReferences({"1111", "1121", "152", "2112", "214", "331", "5112", "6612"});
        // A unit whose address holds a ";": its other details must not shift.
        const qint64 hoi = phongBan(QStringLiteral("Hội Nông dân"), QStringLiteral("HND"), QStringLiteral("hnd"));
        testsupport::seed(s, QStringLiteral("UPDATE reference.phongban SET diachi = ?, tennganhang = ?, taikhoan = ?, masonsnn = ?, "
                              "makhobac = ? WHERE id = ?"),
               {QStringLiteral("5 Trần Phú; Hà Đông"), QStringLiteral("BIDV"), QStringLiteral("0022"),
                QStringLiteral("NS7"), QStringLiteral("KB2"), hoi});
        auto asset = [this](const char* code, const char* name, const char* residual, qint64 link) {
            return insert(db::schema::Assets, QStringLiteral("TSCD"),
                          {{"SohieuTS", code}, {"TenTS", name}, {"Donvitinh", "Cái"}, {"soluong", 4000},
                           {"Strsoluong", "4"}, {"StrGiatriconlai", residual}, {"StrSotienhaomonluyke", "2.000.000"},
                           {"Strdongia", "5.000.000"}, {"Tenphongban", "Phòng Tài vụ"}, {"IDCTtang", link}});
        };
        asset("TS01", "Máy in", "10.000.000", 123456);
        // This one's depreciation of the working year is already worked out.
        const qint64 ban = asset("TS02", "Bàn họp", "6.000.000", 223344);
        insert(db::schema::Assets, QStringLiteral("ChitietNGHM"),
               {{"IDTSCD", ban}, {"nam", "2015"}, {"LoaichitietNGHM", "haomonnam"}});
        // Asset lists of the program, as the start-up registers them.
        frmdoituong::registerOpeners();
    }
    void TearDown() override
    {
        testsupport::deleteUnitListWindows();
        lookup::setHiddenListBuilder({});
        Fixture::TearDown();
    }

    static void dong(frmnap* w, const QString& no, const QString& co)
    {
        dongMoi(w);
        o(w, 5, no);
        o(w, 6, co);
    }
    // Focuses a control of the window and releases a key there.
    void key(QWidget* on, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QApplication::setActiveWindow(main);
        on->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : on, k, m);
    }
    // F5 on a column of the grid's current line.
    void f5(frmnap* w, int col)
    {
        control<forms::DataGrid>(w, "DBGridchitietct")->setCol(col);
        key(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_F5);
    }
    // The assets-in-use list: picks the row that shows this asset code.
    static void pickAsset(const QString& code, int* rows = nullptr)
    {
        testsupport::whenModal<frmthamkhao>([code, rows](frmthamkhao* l) {
            QTableView* t = l->luoi(QStringLiteral("DBGrid1"));
            ASSERT_NE(t, nullptr);
            ASSERT_TRUE(t->isVisible());
            if (rows)
                *rows = t->model()->rowCount();
            int at = -1;
            for (int r = 0; r < t->model()->rowCount() && at < 0; ++r)
                for (int c = 0; c < t->model()->columnCount(); ++c)
                    if (t->model()->index(r, c).data().toString() == code)
                        at = r;
            ASSERT_GE(at, 0) << code.toStdString();
            t->setFocus();
            t->setCurrentIndex(t->model()->index(at, 0));
            QTest::keyClick(t, Qt::Key_Return);
        });
    }
};

// Another machine adds an account, a bank account and a counterparty after
// this one read its lists: each is taken as typed and offered by F5, without
// a restart.
TEST_F(LineLookups, WhatAColleagueAddedToTheListsIsTakenWithoutARestart)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    {
        db::Session other;
        ASSERT_TRUE(other.attach(QStringLiteral("ref"), G().gDuongDanHT));
        db::WriteTransaction t(other, {QStringLiteral("ref")});
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(testsupport::seed(other, QStringLiteral("INSERT INTO ref.nganhang (tennganhang, Sohieutaikhoannganhang, chutat, matt)"
                                              " VALUES ('Agribank', '9988-AGR', 'agr', '2')")));
        ASSERT_TRUE(testsupport::seed(other, QStringLiteral("INSERT INTO ref.doituong (tendoituong, tenphongban, loaidoituong, chutat, matt,"
                                              " cothesua, idphongban, idloaidoituong) VALUES ('Công ty Hải Âu', '', '', 'cha',"
                                              " 'Công ty Hải Âu', '', 0, 0)")));
        ASSERT_TRUE(testsupport::seed(other, QStringLiteral("INSERT INTO ref.taikhoan (mataikhoan, tentaikhoan, lachitiet)"
                                              " VALUES ('1388', 'Phải thu khác', 'CT')")));
        ASSERT_TRUE(t.commit()) << other.lastError().toStdString();
    }
    rec.texts.clear();
    // The account the colleague opened is taken.
    dong(w, QStringLiteral("1388"), QStringLiteral("6612"));
    EXPECT_EQ(cell(w, 5), QStringLiteral("1388"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    // The account number typed whole takes its bank's name.
    o(w, 4, QStringLiteral("9988-AGR"));
    EXPECT_EQ(cell(w, 3), QStringLiteral("Agribank"));
    EXPECT_EQ(cell(w, 4), QStringLiteral("9988-AGR"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtTennganhangno")->text(), QStringLiteral("Agribank"));
    // The counterparty typed in full is no refusal.
    o(w, 2, QStringLiteral("Công ty Hải Âu"));
    EXPECT_EQ(cell(w, 2), QStringLiteral("Công ty Hải Âu"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();

    // F5 on the party box offers the colleague's counterparty.
    QString shown;
    control<QLineEdit>(w, "Txtnguoigiaodich")->setText(QStringLiteral("Hải"));
    testsupport::whenModal<frmdoituong>([&shown](frmdoituong* list) {
        shown = list->Data1->text(QStringLiteral("tendoituong"));
        QTest::keyClick(list->DBGrid1, Qt::Key_Return);
    });
    key(control<QLineEdit>(w, "Txtnguoigiaodich"), Qt::Key_F5);
    EXPECT_EQ(shown, QStringLiteral("Công ty Hải Âu"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Công ty Hải Âu"));
}

// A bank account another machine adds after this one read its lists is in
// the list that F5 opens on a line's bank account, and picked there it fills
// the line's bank name and account number.
TEST_F(LineLookups, ABankAccountAColleagueAddedIsOfferedByF5WithoutARestart)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("1121"), QStringLiteral("5112"));
    {
        db::Session other;
        ASSERT_TRUE(other.attach(QStringLiteral("ref"), G().gDuongDanHT));
        db::WriteTransaction t(other, {QStringLiteral("ref")});
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(testsupport::seed(other, QStringLiteral("INSERT INTO ref.nganhang (tennganhang, Sohieutaikhoannganhang, chutat,"
                                                            " matt) VALUES ('Vietinbank', '7766-VTB', 'vtb', '3')")));
        ASSERT_TRUE(t.commit()) << other.lastError().toStdString();
    }
    QStringList offered;
    testsupport::whenModal<frmthamkhao>([&offered](frmthamkhao* l) {
        QTableView* t = l->luoi(QStringLiteral("DBGridnganhang"));
        ASSERT_NE(t, nullptr);
        int at = -1;
        for (int r = 0; r < t->model()->rowCount(); ++r)
            for (int c = 0; c < t->model()->columnCount(); ++c) {
                const QString text = t->model()->index(r, c).data().toString();
                offered << text;
                if (text == QLatin1String("7766-VTB"))
                    at = r;
            }
        ASSERT_GE(at, 0) << offered.join(u'|').toStdString();
        t->setFocus();
        t->setCurrentIndex(t->model()->index(at, 0));
        QTest::keyClick(t, Qt::Key_Return);
    });
    f5(w, 4);
    EXPECT_TRUE(offered.contains(QStringLiteral("7766-VTB"))) << offered.join(u'|').toStdString();
    EXPECT_EQ(cell(w, 3), QStringLiteral("Vietinbank"));
    EXPECT_EQ(cell(w, 4), QStringLiteral("7766-VTB"));
}

TEST_F(LineLookups, PartyBoxF5OpensUnitsOrCounterpartiesAndFillsFromTheRow)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    // Shift+F5: the units, positioned on the typed part of the name.
    control<QLineEdit>(w, "Txtnguoigiaodich")->setText(QStringLiteral("Nông"));
    QString shown;
    testsupport::whenModal<frmphongban>([&shown](frmphongban* list) {
        shown = list->Data1->text(QStringLiteral("tenphongban"));
        QTest::keyClick(list->DBGrid1, Qt::Key_Return);
    });
    key(control<QLineEdit>(w, "Txtnguoigiaodich"), Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(shown, QStringLiteral("Hội Nông dân"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Hội Nông dân"));
    // The ";" of the address stays in the address; the others keep their boxes.
    EXPECT_EQ(control<QLineEdit>(w, "Txtdiachidienthoai")->text(), QStringLiteral("5 Trần Phú; Hà Đông"));
    EXPECT_EQ(control<QLineEdit>(w, "Txttaikhoan")->text(), QStringLiteral("0022"));
    EXPECT_EQ(control<QLineEdit>(w, "Txttennganhang")->text(), QStringLiteral("BIDV"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtmasonsnn")->text(), QStringLiteral("NS7"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtmakhobac")->text(), QStringLiteral("KB2"));

    // F5 alone: the counterparties; the address box takes the counterparty's unit.
    control<QLineEdit>(w, "Txtnguoigiaodich")->setText(QStringLiteral("Sao"));
    shown.clear();
    testsupport::whenModal<frmdoituong>([&shown](frmdoituong* list) {
        shown = list->Data1->text(QStringLiteral("tendoituong"));
        QTest::keyClick(list->DBGrid1, Qt::Key_Return);
    });
    key(control<QLineEdit>(w, "Txtnguoigiaodich"), Qt::Key_F5);
    EXPECT_EQ(shown, QStringLiteral("Công ty Sao Mai"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Công ty Sao Mai"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtdiachidienthoai")->text(), QStringLiteral("Phòng Tài vụ"));

    // A list closed without a pick writes nothing.
    control<QLineEdit>(w, "Txtnguoigiaodich")->setText(QStringLiteral("Nông"));
    testsupport::whenModal<frmphongban>([](frmphongban* list) { list->reject(); });
    key(control<QLineEdit>(w, "Txtnguoigiaodich"), Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Nông"));
    EXPECT_EQ(control<QLineEdit>(w, "Txtdiachidienthoai")->text(), QStringLiteral("Phòng Tài vụ"));

    // In view mode a unit picked is not written.
    click(control<QPushButton>(w, "cmdAdd"));
    ASSERT_EQ(w->modeText(), QStringLiteral("xem"));
    const QString party = control<QLineEdit>(w, "Txtnguoigiaodich")->text(), address = control<QLineEdit>(w, "Txtdiachidienthoai")->text();
    testsupport::whenModal<frmphongban>([](frmphongban* list) {
        ASSERT_TRUE(list->Data1->findFirst(QStringLiteral("tenphongban"), QStringLiteral("Hội Nông dân")));
        QTest::keyClick(list->DBGrid1, Qt::Key_Return);
    });
    key(control<QLineEdit>(w, "Txtnguoigiaodich"), Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), party);
    EXPECT_EQ(control<QLineEdit>(w, "Txtdiachidienthoai")->text(), address);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

TEST_F(LineLookups, PostingKindListSitsBesideItsColumnAndEnterPicks)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("214"), QStringLiteral("2112"));
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    QListWidget* list = control<QListWidget>(w, "ListloaibuttoanTS");
    // Wherever column 19 stands, the list opens against its right edge, on
    // the side that keeps it inside the window.
    for (int left : {0, 14}) {
        g->setLeftCol(left);
        f5(w, 19);
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), list);
        const int edge = g->viewport()->mapTo(w, QPoint(g->columnViewportPosition(19) + g->columnWidth(19), 0)).x();
        const QRect r = list->geometry();
        EXPECT_TRUE(r.left() == edge || r.right() + 1 == edge) << left << ": " << r.left() << ".." << r.right() << " / " << edge;
        EXPECT_GE(r.left(), 0);
        EXPECT_LE(r.right(), w->width());
        // Every kind shows at once.
        ASSERT_EQ(list->count(), 8);
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(7))));
        key(list, Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), g);
    }
    // Enter on the second entry writes it into column 19 and goes back to the grid.
    f5(w, 19);
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(cell(w, 19), QStringLiteral("Ghi giảm GT còn lại"));
    EXPECT_EQ(g->col(), 19);
    EXPECT_EQ(QApplication::focusWidget() == g || g->isAncestorOf(QApplication::focusWidget()), true);
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").value(QStringLiteral("loaibuttoanTS")).toString(), QStringLiteral("Ghi giảm GT còn lại"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

TEST_F(LineLookups, AssetDecreaseFromTheAssetsInUse)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    // A write-off takes the residual value, and the unit price per piece.
    dong(w, QStringLiteral("214"), QStringLiteral("2112"));
    o(w, 19, QStringLiteral("Ghi giảm GT còn lại"));
    int rows = 0;
    pickAsset(QStringLiteral("TS01"), &rows);
    f5(w, 20);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cell(w, 20), QStringLiteral("Máy in"));
    EXPECT_EQ(cell(w, 21), QStringLiteral("TS01"));
    EXPECT_EQ(cell(w, 22), QStringLiteral("Cái"));
    EXPECT_EQ(cell(w, 23), QStringLiteral("4"));
    EXPECT_EQ(cell(w, 8), QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(cell(w, 14), QStringLiteral("10.000.000"));
    EXPECT_EQ(cell(w, 24), QStringLiteral("2.500.000"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtIDloaitien")->text(), QStringLiteral("9999"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtIDTSCD")->text(), QStringLiteral("123456"));
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->col(), 20);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    // The line holds the amount as shown, and the total follows it.
    EXPECT_EQ(number(QStringLiteral("SELECT sotienvnd FROM work.chitietcttemp")), 10000000000LL);
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("10.000.000"));

    // An asset whose depreciation of the year is worked out cannot be written
    // off: the message shows even right after F5, and the asset cells empty.
    dong(w, QStringLiteral("214"), QStringLiteral("2112"));
    o(w, 19, QStringLiteral("Ghi giảm GT còn lại"));
    pickAsset(QStringLiteral("TS02"));
    rec.texts.clear();
    f5(w, 20);
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_EQ(rec.texts.first(),
              QStringLiteral("Bàn họp TS02 đã tính hao mòn năm 2015 nên không được phép ghi giảm.\r\n"
                             "Nếu muốn ghi giảm tài sản này, cần phải xoá bảng tính hao mòn năm 2015 trước đã."));
    for (int c = 20; c <= 24; ++c)
        EXPECT_EQ(cell(w, c), QString()) << c;
    EXPECT_EQ(control<QLineEdit>(w, "TxtIDloaitien")->text(), QStringLiteral("9999"));
    // Typing a code that is not in use is refused.
    rec.texts.clear();
    o(w, 21, QStringLiteral("TS99"));
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Phải dùng F5 để chọn một tài sản đang sử dụng.")});
    EXPECT_EQ(cell(w, 21), QString());
    // Any other kind takes the asset and its unit price, nothing more.
    o(w, 19, QStringLiteral("ĐC tăng nguyên giá"));
    const QString amount = cell(w, 14);
    pickAsset(QStringLiteral("TS01"));
    f5(w, 21);
    EXPECT_EQ(cell(w, 21), QStringLiteral("TS01"));
    EXPECT_EQ(cell(w, 24), QStringLiteral("5.000.000"));
    EXPECT_EQ(cell(w, 14), amount);
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->col(), 21);
    // Nothing reaches the assets file before the save.
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM assets.TSCD WHERE IDCTtang NOT IN (123456, 223344)")), 0);
}

TEST_F(LineLookups, ViewModeAssetPickLeavesTheLine)
{
    // A saved write-off line, shown in view mode with its asset cells empty.
    const qint64 pt3 = number(QStringLiteral("SELECT id FROM finance.chungtu WHERE sohieuct = 'PT 3'"));
    insert(db::schema::Finance, QStringLiteral("chitietct"),
           {{"idct", pt3}, {"chitietctid", 3}, {"matkno", "214"}, {"matkco", "2112"},
            {"loaibuttoanTS", "Ghi giảm GT còn lại"}, {"diengiai", "write-off"}});
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 3"));
    control<forms::DataGrid>(w, "DBGridchitietct")->setRow(2);
    ASSERT_EQ(cell(w, 12), QStringLiteral("write-off"));
    int rows = 0;
    pickAsset(QStringLiteral("TS01"), &rows);
    f5(w, 20);
    EXPECT_EQ(rows, 2); // the list opens all the same
    for (int c : {8, 14, 20, 21, 23, 24})
        EXPECT_EQ(cell(w, c), QString()) << c;
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitietct WHERE idct = ? AND coalesce(masovtts, '') <> ''"),
                     {pt3}),
              0);
    EXPECT_EQ(w->modeText(), QStringLiteral("xem"));
}

TEST_F(LineLookups, F8CopiesTheSelectionOrTheWholeText)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    QClipboard* cb = QGuiApplication::clipboard();
    // View mode: a box's whole text, then only its selection.
    cb->setText(QStringLiteral("old"));
    key(control<QLineEdit>(w, "Txtnguoigiaodich"), Qt::Key_F8);
    EXPECT_EQ(cb->text(), QStringLiteral("Lê C"));
    control<QLineEdit>(w, "Txtnoidunggiaodich")->setFocus();
    control<QLineEdit>(w, "Txtnoidunggiaodich")->setSelection(0, 3);
    QTest::keyClick(control<QLineEdit>(w, "Txtnoidunggiaodich"), Qt::Key_F8);
    EXPECT_EQ(cb->text(), QStringLiteral("Nội"));
    // The grid's current cell.
    control<forms::DataGrid>(w, "DBGridchitietct")->setRow(1);
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(12);
    key(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_F8);
    EXPECT_EQ(cb->text(), QStringLiteral("Lê C dòng 2"));
    // F9 brings it into a box of a new voucher.
    click(control<QPushButton>(w, "cmdAdd"));
    control<QLineEdit>(w, "Txtnoidunggiaodich")->clear();
    key(control<QLineEdit>(w, "Txtnoidunggiaodich"), Qt::Key_F9);
    EXPECT_EQ(control<QLineEdit>(w, "Txtnoidunggiaodich")->text(), QStringLiteral("Lê C dòng 2"));
}

TEST_F(LineLookups, PaymentOrderLineMarkedThenUnmarkedReservesNothing)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"));
    o(w, 14, QStringLiteral("3.000"));
    testsupport::seed(s, QStringLiteral("UPDATE finance.chitietUNC SET tenvtts = '', donvitinh = '', strsotienvnd = '1.000', "
                          "sotienvnd = 1000000"));
    testsupport::whenModal<frmthamkhao>([](frmthamkhao* l) {
        QTableView* t = l->luoi(QStringLiteral("DBGridUNC"));
        ASSERT_NE(t, nullptr);
        t->setFocus();
        t->setCurrentIndex(t->model()->index(0, 0));
        QTest::keyClick(t, Qt::Key_Return);
        QTest::keyClick(t, Qt::Key_Return);
        l->cmdCancel_Click();
    });
    key(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_F7);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitietUNC WHERE donvitinh = '2' OR tenvtts = 'x'")), 0);
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 1);
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("3.000"));
    click(control<QPushButton>(w, "cmdAdd"));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitietUNC WHERE donvitinh <> ''")), 0);
}

TEST_F(LineLookups, BudgetItemWithALeadingBlankAndAssetKindsByColumn)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    // " 27" is not one of the items of debit 661.
    dong(w, QStringLiteral("6612"), QStringLiteral("1111"));
    rec.texts.clear();
    o(w, 15, QStringLiteral(" 27"));
    ASSERT_FALSE(rec.texts.isEmpty());
    EXPECT_EQ(rec.texts.first(), QStringLiteral("Chỉ được nhập các mục chi sau : 27,29,31,34,40 ứng với tài khoản nợ 661."));
    // An intangible kind on debit 211 is refused at each of columns 22-24;
    // a tangible one passes.
    dong(w, QStringLiteral("2112"), QStringLiteral("331"));
    for (int c : {22, 23, 24}) {
        o(w, 21, QStringLiteral("6001"));
        rec.texts.clear();
        o(w, c, QStringLiteral("1"));
        EXPECT_EQ(rec.texts,
                  QStringList{QStringLiteral("Phải chọn loại tài sản hữu hình từ nhóm 1 đến nhóm 5 ứng với tài khoản 211. ")})
            << c;
        EXPECT_EQ(cell(w, c), QString()) << c;
        o(w, 21, QStringLiteral("1201"));
        rec.texts.clear();
        o(w, c, QStringLiteral("1"));
        EXPECT_TRUE(rec.texts.isEmpty()) << c << ": " << rec.texts.join(QLatin1Char('|')).toStdString();
        // (Enter in the last column goes on to the next line.)
        EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->textAt(1, c), QStringLiteral("1")) << c;
        control<forms::DataGrid>(w, "DBGridchitietct")->setRow(1);
    }
}

TEST_F(LineLookups, ReceiptIntoStockPicksAMaterialKind)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("152"), QStringLiteral("1111"));
    QString grid;
    testsupport::whenModal<frmthamkhao>([&grid](frmthamkhao* l) {
        grid = l->shownGrid();
        QTableView* t = l->luoi(QStringLiteral("DBGridLoaiVT"));
        ASSERT_NE(t, nullptr);
        t->setFocus();
        t->setCurrentIndex(t->model()->index(0, 0));
        QTest::keyClick(t, Qt::Key_Return);
    });
    f5(w, 20);
    EXPECT_EQ(grid.toLower(), QStringLiteral("dbgridloaivt"));
    EXPECT_EQ(cell(w, 20), QStringLiteral("Giấy A4"));
    EXPECT_EQ(cell(w, 21), QStringLiteral("VL01"));
    EXPECT_EQ(cell(w, 22), QStringLiteral("Gram"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

TEST_F(LineLookups, F4EmptiesTheFieldWithWhatBelongsToIt)
{
    G().gLaCongDoanCoSo = true; // item 27 completes to its total line 27/00
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    dong(w, QStringLiteral("6612"), QStringLiteral("1121"));
    QLineEdit* const nsnn[] = {control<QLineEdit>(w, "TxtmucNSNN"), control<QLineEdit>(w, "TxttieumucNSNN"), control<QLineEdit>(w, "TxtchitieuNSNN")};
    QLineEdit* const loai[] = {control<QLineEdit>(w, "Txtloai"), control<QLineEdit>(w, "Txtkhoan"), control<QLineEdit>(w, "Txtchitieuloaikhoan")};
    QLineEdit* const nscd[] = {control<QLineEdit>(w, "TxtmucNSCD"), control<QLineEdit>(w, "TxttieumucNSCD"), control<QLineEdit>(w, "TxtchitieuNSCD")};
    QLineEdit* const no[] = {control<QLineEdit>(w, "TxtTennganhangno"), control<QLineEdit>(w, "TxtSHtaikhoannganhangno")};
    QLineEdit* const co[] = {control<QLineEdit>(w, "TxtTennganhangco"), control<QLineEdit>(w, "TxtSHtaikhoannganhangco")};
    auto fill = [&] {
        o(w, 4, QStringLiteral("vcb"));
        o(w, 11, QStringLiteral("vcb"));
        o(w, 15, QStringLiteral("27"));
        o(w, 12, QStringLiteral("Chi lương tháng 6"));
        for (QLineEdit* b : nsnn)
            b->setText(QStringLiteral("n"));
        for (QLineEdit* b : loai)
            b->setText(QStringLiteral("l"));
    };
    // What stays filled after F4 in one place: the cells and boxes of the
    // other groups.
    auto filled = [&](std::initializer_list<int> cols, std::initializer_list<QLineEdit*> boxes) {
        QStringList empty;
        for (int c : cols)
            if (cell(w, c).isEmpty())
                empty << QStringLiteral("column %1").arg(c);
        for (QLineEdit* b : boxes)
            if (b->text().isEmpty())
                empty << b->objectName();
        return empty.join(u' ').toStdString();
    };
    auto gone = [&](std::initializer_list<int> cols, std::initializer_list<QLineEdit*> boxes) {
        QStringList left;
        for (int c : cols)
            if (!cell(w, c).isEmpty())
                left << QStringLiteral("column %1").arg(c);
        for (QLineEdit* b : boxes)
            if (!b->text().isEmpty())
                left << b->objectName();
        return left.join(u' ').toStdString();
    };
    fill();
    ASSERT_EQ(filled({3, 4, 10, 11, 12, 15, 16}, {no[0], no[1], co[0], co[1], nscd[0], nscd[1], nscd[2]}), "");

    // The debit bank cell: its pair and its boxes, not the credit side.
    g->setCol(3);
    key(g, Qt::Key_F4);
    EXPECT_EQ(gone({3, 4}, {no[0], no[1]}), "");
    EXPECT_EQ(filled({10, 11, 12, 15, 16}, {co[0], co[1], nscd[0]}), "");
    // The credit bank account cell likewise.
    fill();
    g->setCol(11);
    key(g, Qt::Key_F4);
    EXPECT_EQ(gone({10, 11}, {co[0], co[1]}), "");
    EXPECT_EQ(filled({3, 4, 12, 15, 16}, {no[0], no[1], nscd[0]}), "");
    // The sub-item cell: item, sub-item and the three budget boxes.
    fill();
    g->setCol(16);
    key(g, Qt::Key_F4);
    EXPECT_EQ(gone({15, 16}, {nscd[0], nscd[1], nscd[2]}), "");
    EXPECT_EQ(filled({3, 4, 10, 11, 12}, {no[0], co[0]}), "");
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitietcttemp WHERE coalesce(mucNSCD, '') <> ''")), 0);
    // The description: that cell only.
    fill();
    g->setCol(12);
    key(g, Qt::Key_F4);
    EXPECT_EQ(gone({12}, {}), "");
    EXPECT_EQ(filled({3, 4, 10, 11, 15, 16}, {no[0], co[0], nscd[0]}), "");
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitietcttemp WHERE coalesce(diengiai, '') <> ''")), 0);
    // The budget name box under the grid: the three boxes and the line's cells.
    fill();
    key(control<QLineEdit>(w, "TxtchitieuNSCD"), Qt::Key_F4);
    EXPECT_EQ(gone({15, 16}, {nscd[0], nscd[1], nscd[2]}), "");
    EXPECT_EQ(filled({3, 11, 12}, {nsnn[0], loai[0]}), "");
    // The credit bank name box: both boxes and columns 10, 11.
    fill();
    key(control<QLineEdit>(w, "TxtTennganhangco"), Qt::Key_F4);
    EXPECT_EQ(gone({10, 11}, {co[0], co[1]}), "");
    EXPECT_EQ(filled({3, 4}, {no[0], no[1]}), "");
    // The state budget and loai/khoan rows: their three boxes each.
    fill();
    key(control<QLineEdit>(w, "TxttieumucNSNN"), Qt::Key_F4);
    EXPECT_EQ(gone({}, {nsnn[0], nsnn[1], nsnn[2]}), "");
    EXPECT_EQ(filled({15, 16}, {loai[0], nscd[0]}), "");
    key(control<QLineEdit>(w, "Txtkhoan"), Qt::Key_F4);
    EXPECT_EQ(gone({}, {loai[0], loai[1], loai[2]}), "");
    EXPECT_EQ(filled({15, 16}, {nscd[0]}), "");

    // View mode: only the voucher kind box is emptied.
    click(control<QPushButton>(w, "cmdAdd"));
    ASSERT_EQ(w->modeText(), QStringLiteral("xem"));
    const QString party = control<QLineEdit>(w, "Txtnguoigiaodich")->text();
    key(control<QLineEdit>(w, "Txtnguoigiaodich"), Qt::Key_F4);
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), party);
    ASSERT_FALSE(control<QLineEdit>(w, "TxtloaiCT")->isReadOnly());
    key(control<QLineEdit>(w, "TxtloaiCT"), Qt::Key_F4);
    EXPECT_EQ(control<QLineEdit>(w, "TxtloaiCT")->text(), QString());
}

} // namespace

// The items of a debit 661 line the cell check offers are those the unit's
// settlement counts: a grassroots union's report has no line 34.
TEST_F(LineLookups, SpendingItemsOfDebit661FollowTheUnitsSettlement)
{
    struct Case {
        bool grassroots;
        const char* item;
        const char* offered; // "" when the item passes
    };
    const Case cases[] = {
        {true, "34", "27,29,31,40"},
        {true, "40", ""},
        {true, "29", ""},
        {false, "34", ""},
        {false, "28", "27,29,31,34,40"},
    };
    for (const Case& c : cases) {
        G().gLaCongDoanCoSo = c.grassroots;
        frmnap* w = moi();
        ASSERT_NE(w, nullptr);
        dong(w, QStringLiteral("6612"), QStringLiteral("1111"));
        rec.texts.clear();
        o(w, 15, QLatin1String(c.item));
        const QString warning = QStringLiteral("Chỉ được nhập các mục chi sau : ") + QLatin1String(c.offered) +
                                QStringLiteral(" ứng với tài khoản nợ 661.");
        if (*c.offered)
            EXPECT_TRUE(rec.texts.contains(warning)) << c.item << " " << rec.texts.join(u'|').toStdString();
        else
            EXPECT_FALSE(rec.texts.join(u'|').contains(QStringLiteral("Chỉ được nhập các mục chi sau")))
                << c.item << " " << rec.texts.join(u'|').toStdString();
        click(control<QPushButton>(w, "cmdAdd")); // "&Huỷ nhập"
        click(control<QPushButton>(w, "cmdclose"));
        flush();
    }
}

// Asset lines of a payment order taken with F7 come into the voucher with the
// name, unit and kind name they were typed with on the order, and without the
// order's link, so that each makes its own asset when the voucher is saved.
TEST_F(LineLookups, PaymentOrderAssetLinesTakenWithF7KeepTheirNames)
{
    testsupport::seed(s, QStringLiteral("DELETE FROM finance.chitietUNC"));
    int n = 0;
    auto bought = [&n](const char* name, const char* kind, const char* kindName, const char* unit, const char* amount) {
        return vouchers::Row{{"chitietctid", ++n}, {"matkno", "2112"}, {"matkco", "1121"}, {"StrSotienVND", amount},
                             {"diengiai", QStringLiteral("Mua ") + QString::fromUtf8(name)},
                             {"loaitien", "Đồng Việt Nam"}, {"LoaibuttoanTS", "Ghi tăng TS"}, {"masovtts", kind},
                             {"tenvtts", QString::fromUtf8(name)}, {"tenloaivtts", QString::fromUtf8(kindName)},
                             {"donvitinh", QString::fromUtf8(unit)}, {"IDloaitien", 6666}, {"tylehaomon", 12500},
                             {"StrSoluong", "1"}};
    };
    vouchers::Voucher v;
    v.header = vouchers::Row{{"Loaict", "Lập phiếu UNC"}, {"SOCT", 7}, {"sohieuct", "UNC 7"}, {"Ngayct", "10/02/2015"},
                             {"Ngaynhap", "10/02/2015"}};
    v.lines = {bought("Máy photocopy", "402", "Máy photocopy, máy fax", "cái", "60.000.000"),
               bought("Điều hoà", "403", "Máy điều hoà, tủ lạnh", "bộ", "18.000.000")};
    const vouchers::SaveResult order = vouchers::saveVoucher(testsupport::sharedWriteContext(), v);
    ASSERT_TRUE(order.ok) << order.message.toStdString();
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    testsupport::whenModal<frmthamkhao>([](frmthamkhao* l) {
        QTableView* t = l->luoi(QStringLiteral("DBGridUNC"));
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->model()->rowCount(), 2);
        for (int r : {0, 1}) {
            t->setFocus();
            t->setCurrentIndex(t->model()->index(r, 0));
            QTest::keyClick(t, Qt::Key_Return);
        }
        l->cmdCancel_Click();
    });
    key(control<forms::DataGrid>(w, "DBGridchitietct"), Qt::Key_F7);
    EXPECT_EQ(rows(QStringLiteral("SELECT tenvtts, donvitinh, tenloaivtts, masovtts, coalesce(linkCTTS, ''), IDloaitien"
                                  " FROM work.chitietcttemp WHERE matkno = '2112' ORDER BY chitietctid")),
              (QStringList{QStringLiteral("Máy photocopy|cái|Máy photocopy, máy fax|402||6666"),
                           QStringLiteral("Điều hoà|bộ|Máy điều hoà, tủ lạnh|403||6666")}));
    click(control<QPushButton>(w, "cmdAdd")); // "&Huỷ nhập"
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitietUNC WHERE donvitinh <> ''")), 0);
}
