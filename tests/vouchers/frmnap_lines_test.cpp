// The voucher window's line grid typed with real keys: cell checks and
// completion, derived amounts and the total, the keys of the lines, line
// delete and move, picks of stock rows and assets, copies and payment-order
// lines.
#include "vouchers/voucher_fixture.h"
#include "materials/frmvattu.h"
#include "lookup/frmthamkhao.h"
#include "support/modal_ui.h"
#include "support/faultvfs.h"
#include "support/sharedfiles.h"
#include "startup/datafiles.h"

#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStyle>
#include "support/seed.h"
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

class Lines : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        lineReferences({"1111", "1121", "152", "2112", "213", "214", "331", "5112", "6612"});
        auto ref = [this](const char* table, QVariantMap row) { insert(db::schema::Reference, QLatin1String(table), row); };
        for (const char* tk : {"111", "661"})
            ref("taikhoan", {{"mataikhoan", tk}, {"tentaikhoan", tk}, {"lachitiet", ""}});
        ref("loaitien", {{"loaitien", "Đô la Mỹ"}, {"chutat", "usd"}, {"Tygia", 23500000}, {"Stygia", "23.500"},
                         {"matt", "2"}});
        ref("MLNSCD", {{"muc", "28"}, {"tieumuc", "00"}, {"chitieu", "Chi khác"}, {"chutat", ""}, {"ketoan", 1}});
        ref("loaivattu", {{"tenvt", "Vật liệu"}, {"mavt", "VL"}, {"chutat", "vl"}, {"lachitiet", ""}});
        testsupport::seed(s, QStringLiteral("DELETE FROM reference.loaits")); // its own kinds, not the shipped ones
        ref("loaits", {{"tenloaits", "Máy tính"}, {"maloaits", "1201"}, {"chutat", "mt"}, {"donvitinh", "Cái"},
                       {"lachitiet", "CT"}, {"tylehaomon", 10000}});
        ref("loaits", {{"tenloaits", "Phần mềm"}, {"maloaits", "6001"}, {"chutat", "pm"}, {"donvitinh", "Bộ"},
                       {"lachitiet", "CT"}, {"tylehaomon", 20000}});
        // "csm" is both a free abbreviation and a counterparty's.
        insert(db::schema::Local, QStringLiteral("chutat"), {{"chutat", "csm"}, {"chudu", "Chi sửa máy"}, {"matt", "csm"}});
        doiTuong(QStringLiteral("Kho chính"), QStringLiteral("Phòng Tài vụ"), QString(), QStringLiteral("kc"));
        insert(db::schema::Finance, QStringLiteral("tonghopvattuHH"),
               {{"tenkho", "Kho chính"}, {"tenvtts", "Giấy A4"}, {"masovtts", "VL01"}, {"donvitinh", "Gram"},
                {"soluongton", 10000}, {"strsoluongton", "10"}, {"dongia", 50000000}, {"strdongia", "50.000"}});
        mayIn = insert(db::schema::Assets, QStringLiteral("TSCD"),
                       {{"SohieuTS", "TS01"}, {"TenTS", "Máy in"}, {"Donvitinh", "Cái"}, {"soluong", 4000},
                        {"Strsoluong", "4"}, {"StrGiatriconlai", "10.000.000"}, {"StrSotienhaomonluyke", "2.000.000"},
                        {"Strdongia", "5.000.000"}, {"Tenphongban", "Phòng Tài vụ"}, {"IDCTtang", 123456}});
    }
    void TearDown() override
    {
        VoucherWindowProbe::setStockPickerForTesting({});
        Fixture::TearDown();
    }

    void key(frmnap* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // A modal list closed in a test leaves no active window behind.
        if (!QApplication::activeWindow())
            QApplication::setActiveWindow(main);
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f ? f : w, k, m);
    }
    // A line typed from its accounts on the new line.
    static void dong(frmnap* w, const QString& no, const QString& co, const QString& amount = {})
    {
        dongMoi(w);
        o(w, 5, no);
        o(w, 6, co);
        if (!amount.isEmpty())
            o(w, 14, amount);
    }
    qint64 mayIn = 0;
};

TEST_F(Lines, AmountsAreEvaluatedDerivedAndTotalled)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"), QStringLiteral("100+50"));
    EXPECT_EQ(cell(w, 14), QStringLiteral("150"));
    EXPECT_EQ(cell(w, 13), QStringLiteral("Đồng Việt Nam"));
    EXPECT_EQ(number(QStringLiteral("SELECT sotienvnd FROM work.chitietcttemp")), 150000);
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("150"));
    EXPECT_EQ(control<QLabel>(w, "lbldongchitietct")->text(), QStringLiteral("Dòng : 1"));

    // A foreign amount and a rate make the amount; rate 0 drops the foreign amount.
    o(w, 18, QStringLiteral("10"));
    o(w, 17, QStringLiteral("23.500"));
    EXPECT_EQ(cell(w, 14), QStringLiteral("235.000"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("235.000"));
    o(w, 17, QStringLiteral("0"));
    EXPECT_EQ(cell(w, 18), QString());
    EXPECT_EQ(number(QStringLiteral("SELECT sotienngoaite FROM work.chitietcttemp")), 0);

    // Quantity times price; quantity 0 empties the amount, a negative one leaves it.
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"));
    o(w, 24, QStringLiteral("2.500"));
    // Enter in the unit price, the line's last column, went on to the next line.
    EXPECT_TRUE(control<forms::DataGrid>(w, "DBGridchitietct")->isOnNewLine());
    control<forms::DataGrid>(w, "DBGridchitietct")->setRow(1);
    o(w, 23, QStringLiteral("4"));
    EXPECT_EQ(cell(w, 14), QStringLiteral("10.000"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("245.000"));
    o(w, 23, QStringLiteral("-2"));
    EXPECT_EQ(cell(w, 14), QStringLiteral("10.000"));
    o(w, 23, QStringLiteral("0"));
    EXPECT_EQ(cell(w, 14), QString());
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("235.000"));
    EXPECT_EQ(number(QStringLiteral("SELECT count(DISTINCT chitietctid) FROM work.chitietcttemp")), 2);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

TEST_F(Lines, CellChecksWarnCutAndRefuse)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    // An account of 12 characters is cut to 10.
    dongMoi(w);
    o(w, 5, QStringLiteral("661212345678"));
    // Enter goes on to the credit account, and leaving says the cut account
    // is none of the chart's.
    EXPECT_EQ(rec.texts, (QStringList{QStringLiteral("Không nhập vào cột này quá 10 ký tự!"),
                                      QStringLiteral("Không có tài khoản 6612123456 trong hệ thống tài khoản đang dùng!")}));
    EXPECT_EQ(cell(w, 5), QStringLiteral("6612123456"));
    o(w, 5, QStringLiteral("6612"));
    o(w, 6, QStringLiteral("1111"));
    // Item 28 on debit 661: the warning, the amount still derived.
    o(w, 15, QStringLiteral("28"));
    rec.texts.clear();
    o(w, 14, QStringLiteral("5.000"));
    ASSERT_FALSE(rec.texts.isEmpty());
    EXPECT_EQ(rec.texts.first(), QStringLiteral("Chỉ được nhập các mục chi sau : 27,29,31,34,40 ứng với tài khoản nợ 661."));
    EXPECT_EQ(control<QLineEdit>(w, "Txtsotienvnd")->text(), QStringLiteral("5000000"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("5.000"));

    // An asset posting kind needs an asset account.
    dong(w, QStringLiteral("1111"), QStringLiteral("331"));
    rec.texts.clear();
    o(w, 19, QStringLiteral("Ghi tăng TS"));
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Phải định khoản về tài sản trước !")});
    EXPECT_EQ(cell(w, 19), QString());
    o(w, 5, QStringLiteral("214"));
    rec.texts.clear();
    o(w, 19, QStringLiteral("Ghi tăng TS"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(cell(w, 19), QStringLiteral("Ghi tăng TS"));

    // An intangible kind on 211 is refused at the quantity.
    dong(w, QStringLiteral("2112"), QStringLiteral("1111"));
    o(w, 21, QStringLiteral("6001"));
    rec.texts.clear();
    o(w, 23, QStringLiteral("1"));
    EXPECT_EQ(rec.texts,
              QStringList{QStringLiteral("Phải chọn loại tài sản hữu hình từ nhóm 1 đến nhóm 5 ứng với tài khoản 211. ")});
    EXPECT_EQ(cell(w, 23), QString());

    // A counterparty not in the list, with an apostrophe, is refused cleanly;
    // the same check stays silent right after F5.
    rec.texts.clear();
    o(w, 2, QStringLiteral("O'Brien"));
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Phải dùng F5 để nhập đúng tên đối tượng trong danh sách đối tượng!")});
    EXPECT_EQ(cell(w, 2), QString());
    rec.texts.clear();
    VoucherWindowProbe::setLastKey(w, 116);
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(2);
    control<forms::DataGrid>(w, "DBGridchitietct")->setColumnText(2, QStringLiteral("O'Brien"));
    VoucherWindowProbe::checkCodeCell(w, 2);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
}

TEST_F(Lines, CompletionFillsTheLineFromTheLists)
{
    // A grassroots unit is offered the total line 27/00.
    G().gLaCongDoanCoSo = true;
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("1111"), QStringLiteral("1121"));
    // The free abbreviation wins over the counterparty's.
    o(w, 12, QStringLiteral("csm"));
    EXPECT_EQ(cell(w, 12), QStringLiteral("Chi sửa máy"));
    // A bank abbreviation in the credit account column fills both columns and boxes.
    o(w, 11, QStringLiteral("vcb"));
    EXPECT_EQ(cell(w, 10), QStringLiteral("Vietcombank"));
    EXPECT_EQ(cell(w, 11), QStringLiteral("0011-VCB"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtTennganhangco")->text(), QStringLiteral("Vietcombank"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtSHtaikhoannganhangco")->text(), QStringLiteral("0011-VCB"));
    // A counterparty brings its unit.
    o(w, 2, QStringLiteral("csm"));
    EXPECT_EQ(cell(w, 2), QStringLiteral("Công ty Sao Mai"));
    EXPECT_EQ(cell(w, 1), QStringLiteral("Phòng Tài vụ"));
    // Item 27 without a sub-item: 00 and the list's row.
    o(w, 15, QStringLiteral("27"));
    EXPECT_EQ(cell(w, 16), QStringLiteral("00"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtchitieuNSCD")->text(), QStringLiteral("Chi lương"));

    // An asset kind on a debit 211 line: code, unit and quantity 1.
    dong(w, QStringLiteral("2112"), QStringLiteral("1111"));
    o(w, 20, QStringLiteral("mt"));
    EXPECT_EQ(cell(w, 20), QStringLiteral("Máy tính"));
    EXPECT_EQ(cell(w, 21), QStringLiteral("1201"));
    EXPECT_EQ(cell(w, 22), QStringLiteral("Cái"));
    EXPECT_EQ(cell(w, 23), QStringLiteral("1"));

    // A material kind that is not a leaf.
    dong(w, QStringLiteral("152"), QStringLiteral("1111"));
    rec.texts.clear();
    o(w, 20, QStringLiteral("vl"));
    ASSERT_FALSE(rec.texts.isEmpty());
    EXPECT_EQ(rec.texts.first(), QStringLiteral("Phải chọn mã chi tiết vật tư hàng hoá !"));
}

// A bank account number, of fifteen digits or as long as the bank list
// keeps one, taken into a line by its abbreviation or typed whole, is shown
// whole in its column while typed and after the save, and stored whole.
TEST_F(Lines, BankAccountNumbersAreShownAndStoredWhole)
{
    const QString fifteen = QStringLiteral("370512345678901");
    const QString longest = QStringLiteral("9704-0000-1111-2222-3333-4444-5555-6666-7777-88889");
    ASSERT_EQ(longest.size(), 50);
    auto bank = [this](const char* name, const QString& number, const char* abbreviation, int order) {
        insert(db::schema::Reference, QStringLiteral("nganhang"),
               {{"tennganhang", name}, {"Sohieutaikhoannganhang", number}, {"chutat", abbreviation}, {"matt", order}});
    };
    bank("Agribank", fifteen, "agr", 2);
    bank("Ngân hàng Hợp tác", longest, "nhht", 3);
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    // As the grid draws a cell: the text inside the cell's margins.
    auto whole = [g](int col, const QString& t) {
        const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
        return g->fontMetrics().elidedText(t, Qt::ElideRight, g->columnWidth(col) - 2 * margin) == t;
    };
    struct Case {
        int col;       // the account column typed into
        QString typed; // an abbreviation or the number itself
        QString number;
    } const cases[] = {{11, QStringLiteral("agr"), fifteen}, {4, longest, longest}, {11, QStringLiteral("nhht"), longest},
                       {4, fifteen, fifteen}};
    for (const Case& c : cases) {
        dong(w, QStringLiteral("1121"), QStringLiteral("1121"));
        o(w, c.col, c.typed);
        EXPECT_EQ(cell(w, c.col), c.number) << c.col;
        EXPECT_TRUE(whole(c.col, c.number)) << c.col << " " << c.number.toStdString();
        o(w, 14, QStringLiteral("1.000"));
        o(w, 12, QStringLiteral("Chuyển khoản"));
    }
    ASSERT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    // Each line names one side's bank account only and the receipt has no
    // cash line: both questions answered "no" save it as it stands.
    rec.answers << QStringLiteral("no") << QStringLiteral("no");
    key(w, Qt::Key_G, Qt::AltModifier);
    ASSERT_EQ(w->modeText(), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
    const qint64 id = number(QStringLiteral("SELECT max(id) FROM finance.chungtu"));
    EXPECT_EQ(rows(QStringLiteral("SELECT SHtaikhoannganhangno, SHtaikhoannganhangco FROM finance.chitietct WHERE idct = %1 "
                                  "ORDER BY chitietctid")
                       .arg(id)),
              (QStringList{QStringLiteral("|") + fifteen, longest + QStringLiteral("|"), QStringLiteral("|") + longest,
                           fifteen + QStringLiteral("|")}));
    ASSERT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(g->textAt(i, c.col), c.number) << i;
        EXPECT_TRUE(whole(c.col, g->textAt(i, c.col))) << i;
    }
}

TEST_F(Lines, GridEventsAdviseCheckAccountsAndScroll)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("331"), QStringLiteral("1111"));
    rec.texts.clear();
    o(w, 15, QStringLiteral("28"));
    EXPECT_TRUE(rec.texts.contains(QStringLiteral("Không cần áp mã mục cho định khoản 331-1111")));
    dong(w, QStringLiteral("331"), QStringLiteral("6612"));
    rec.texts.clear();
    o(w, 15, QStringLiteral("27"));
    EXPECT_FALSE(rec.texts.contains(QStringLiteral("Không cần áp mã mục cho định khoản 331-6612")));

    // Leaving the debit account on a parent account: Enter goes on to the
    // credit account, and the message comes once.
    dongMoi(w);
    rec.texts.clear();
    G().gKetQuaTraCuu.clear();
    o(w, 5, QStringLiteral("661"));
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->col(), 6);
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(6);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Không dùng tài khoản 661 được vì tài khoản này có chi tiết, "
                                                    "phải chọn tài khoản chi tiết!")});

    // Stepping through 14..17 keeps the first column; 17 -> 18 goes to zone C.
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    g->setCol(14);
    const int left = g->leftCol();
    g->setCol(15);
    g->setCol(16);
    g->setCol(17);
    EXPECT_EQ(g->leftCol(), left);
    g->setCol(18);
    EXPECT_NE(g->leftCol(), left);
    EXPECT_GE(VoucherWindowProbe::zoneLeftColumn(w, 3), 0);
    EXPECT_LE(VoucherWindowProbe::zoneLeftColumn(w, 3), g->leftCol()); // a hidden first column shows the next one
}

TEST_F(Lines, KeysOfTheLines)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"));
    // "," in the amount is a decimal mark, in the description it expands.
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    g->setFocus();
    g->setCol(14);
    QTest::keyClick(g, Qt::Key_1);
    auto* e = qobject_cast<QLineEdit*>(g->cellEditor());
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_2);
    QTest::keyClick(e, Qt::Key_Comma);
    EXPECT_TRUE(G().gDangGoThapPhan);
    QTest::keyClick(e, Qt::Key_5);
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(cell(w, 14), QStringLiteral("12,5"));
    g->setCol(12);
    QTest::keyClick(g, Qt::Key_H);
    e = qobject_cast<QLineEdit*>(g->cellEditor());
    ASSERT_NE(e, nullptr);
    QTest::keyClick(e, Qt::Key_N);
    QTest::keyClick(e, Qt::Key_Comma);
    EXPECT_EQ(e->text(), QStringLiteral("Hà Nội,"));
    QTest::keyClick(e, Qt::Key_Return);

    // F4 in the currency empties currency and rate, the rate's number 0.
    o(w, 13, QStringLiteral("usd"));
    EXPECT_EQ(cell(w, 17), QStringLiteral("23.500"));
    g->setCol(13);
    QTest::keyClick(g, Qt::Key_F4);
    EXPECT_EQ(cell(w, 13), QStringLiteral("Đồng Việt Nam")); // the default comes back with the after-update
    EXPECT_EQ(cell(w, 17), QString());
    EXPECT_EQ(control<QLineEdit>(w, "Txttygia")->text(), QStringLiteral("0"));
    // F4 in a debit bank box empties its pair and columns 3, 4, not the credit side.
    o(w, 11, QStringLiteral("vcb"));
    control<QLineEdit>(w, "TxtTennganhangno")->setText(QStringLiteral("X"));
    control<QLineEdit>(w, "TxtSHtaikhoannganhangno")->setFocus();
    QTest::keyClick(control<QLineEdit>(w, "TxtSHtaikhoannganhangno"), Qt::Key_F4);
    EXPECT_EQ(control<QLineEdit>(w, "TxtTennganhangno")->text(), QString());
    EXPECT_EQ(cell(w, 11), QStringLiteral("0011-VCB"));
    // F4 in view mode does nothing.

    // F9 types the clipboard as it stands.
    QGuiApplication::clipboard()->setText(QStringLiteral("{F4}+%7~"));
    control<QLineEdit>(w, "Txtnoidunggiaodich")->setFocus();
    control<QLineEdit>(w, "Txtnoidunggiaodich")->clear();
    QTest::keyClick(control<QLineEdit>(w, "Txtnoidunggiaodich"), Qt::Key_F9);
    EXPECT_EQ(control<QLineEdit>(w, "Txtnoidunggiaodich")->text(), QStringLiteral("{F4}+%7~"));

    click(control<QPushButton>(w, "cmdAdd"));
    control<QLineEdit>(w, "Txtnguoigiaodich")->setFocus();
    const QString before = control<QLineEdit>(w, "Txtnguoigiaodich")->text();
    QTest::keyClick(control<QLineEdit>(w, "Txtnguoigiaodich"), Qt::Key_F4);
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), before);
}

TEST_F(Lines, DeleteAndMoveLines)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"), QStringLiteral("1.000"));
    o(w, 12, QStringLiteral("first"));
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"), QStringLiteral("1.000"));
    o(w, 12, QStringLiteral("second"));
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"), QStringLiteral("2.000"));
    o(w, 12, QStringLiteral("third"));
    auto descs = [this] {
        QStringList r;
        const db::Recordset rs =
            db::Recordset::snapshot(s, QStringLiteral("SELECT diengiai FROM work.chitietcttemp ORDER BY chitietctid"));
        for (int i = 0; i < rs.recordCount(); ++i)
            r << rs.valueAt(i, 0).toString();
        return r;
    };
    ASSERT_EQ(descs(), (QStringList{"first", "second", "third"}));

    // Two Ctrl+L bring the third line to the top; Ctrl+L there changes nothing.
    forms::DataGrid* g = control<forms::DataGrid>(w, "DBGridchitietct");
    g->setRow(2);
    g->setCol(12);
    key(w, Qt::Key_L, Qt::ControlModifier);
    key(w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(descs(), (QStringList{"third", "first", "second"}));
    EXPECT_EQ(cell(w, 12), QStringLiteral("third"));
    key(w, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(descs(), (QStringList{"third", "first", "second"}));
    g->setRow(2);
    key(w, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(descs(), (QStringList{"third", "first", "second"}));

    // Two equal lines: the one under the cursor goes.
    g->setRow(2);
    g->setCol(12);
    rec.answers = {QStringLiteral("yes")};
    key(w, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(descs(), (QStringList{"third", "first"}));
    EXPECT_TRUE(rec.last().startsWith(QStringLiteral("Có thực sự muốn xoá dòng này không ?\r\n(1111, 5112, second...")));
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("3.000"));
    // "no" keeps it; the button deletes too; the only line leaves no total.
    rec.answers = {QStringLiteral("no")};
    g->setRow(0);
    click(control<QPushButton>(w, "cmdDelete"));
    EXPECT_EQ(descs().size(), 2);
    rec.answers = {QStringLiteral("yes")};
    g->setRow(0);
    click(control<QPushButton>(w, "cmdDelete"));
    EXPECT_EQ(descs(), QStringList{"first"});
    rec.answers = {QStringLiteral("yes")};
    g->setRow(0);
    key(w, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(descs().isEmpty());
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QString());
}

TEST_F(Lines, StockIssueFromThePickerCapsItsOwnLineOnly)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("6612"), QStringLiteral("152"));
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(20);
    testsupport::whenModal<frmvattu>([](frmvattu* p) {
        p->DBGridtonghoptvthh->setFocus();
        QTest::keyClick(p->DBGridtonghoptvthh, Qt::Key_Return);
    });
    key(w, Qt::Key_F5);
    EXPECT_EQ(cell(w, 20), QStringLiteral("Giấy A4"));
    EXPECT_EQ(cell(w, 21), QStringLiteral("VL01"));
    EXPECT_EQ(cell(w, 22), QStringLiteral("Gram"));
    EXPECT_EQ(cell(w, 9), QStringLiteral("Kho chính"));
    EXPECT_EQ(cell(w, 8), QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(cell(w, 23), QStringLiteral("10"));
    EXPECT_EQ(cell(w, 24), QStringLiteral("50.000"));
    EXPECT_EQ(cell(w, 14), QStringLiteral("500.000"));
    rec.texts.clear();
    o(w, 23, QStringLiteral("12"));
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Không được xuất quá số lượng tồn kho!")});
    EXPECT_EQ(cell(w, 23), QStringLiteral("10"));
    // The next line of the same material is not capped by that pick.
    dong(w, QStringLiteral("6612"), QStringLiteral("152"));
    o(w, 20, QStringLiteral("Giấy A4"));
    o(w, 21, QStringLiteral("VL01"));
    rec.texts.clear();
    o(w, 23, QStringLiteral("12"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(cell(w, 23), QStringLiteral("12"));

    // Without an asset or stock account F5 there only tells so.
    dong(w, QStringLiteral("6612"), QStringLiteral("1111"));
    QApplication::setActiveWindow(main);
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus();
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(20);
    rec.texts.clear();
    key(w, Qt::Key_F5);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral(
                             "Để nhập mã vật tư hay tài sản, cần phải định khoản về vật tư tài sản trước.")});
    // F5 in the description builds it from the header.
    control<QLineEdit>(w, "Txtnguoigiaodich")->setText(QStringLiteral("Phòng Tài vụ"));
    control<QLineEdit>(w, "Txtdiachidienthoai")->setText(QStringLiteral("12 Lý; Hà Nội"));
    control<QLineEdit>(w, "Txtnoidunggiaodich")->setText(QStringLiteral("Mua giấy"));
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus();
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(12);
    key(w, Qt::Key_F5);
    EXPECT_EQ(cell(w, 12), QStringLiteral("Phòng Tài vụ - 12 Lý : Mua giấy"));
}

TEST_F(Lines, AssetWriteOffTakesTheResidualValue)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("214"), QStringLiteral("2112"));
    o(w, 19, QStringLiteral("Ghi giảm GT còn lại"));
    lookup::Pick asset;
    asset.first = QStringLiteral("TSCD");
    asset.row = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM assets.TSCD WHERE ID = ?"), {mayIn});
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(20);
    VoucherWindowProbe::ApDungVatTuTaiSan(w, cell(w, 19), asset);
    EXPECT_EQ(cell(w, 14), QStringLiteral("10.000.000"));
    EXPECT_EQ(cell(w, 24), QStringLiteral("2.500.000"));
    EXPECT_EQ(cell(w, 21), QStringLiteral("TS01"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtIDloaitien")->text(), QStringLiteral("9999"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtIDTSCD")->text(), QStringLiteral("123456"));
    EXPECT_EQ(G().gCanCapNhatLuoi, QStringLiteral("cancapnhatdbgrid"));
    // Nothing reaches the assets file before the save.
    EXPECT_EQ(number(QStringLiteral("SELECT IDCTtang FROM assets.TSCD WHERE ID = ?"), {mayIn}), 123456);

    // In view mode a pick changes nothing.
    click(control<QPushButton>(w, "cmdAdd"));
    const QString before = cell(w, 14);
    VoucherWindowProbe::ApDungVatTuTaiSan(w, QStringLiteral("Ghi giảm GT còn lại"), asset);
    EXPECT_EQ(cell(w, 14), before);
}

TEST_F(Lines, CopiesFromThePreviousVoucherAndLine)
{
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 3"));
    click(control<QPushButton>(w, "cmdAdd"));
    // F6 on the first line: the last line of PT 3.
    dongMoi(w);
    o(w, 5, QStringLiteral("1111"));
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(12);
    key(w, Qt::Key_F6);
    EXPECT_EQ(cell(w, 12), QStringLiteral("Lê C dòng 2"));
    o(w, 6, QStringLiteral("5112"));
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"));
    o(w, 12, QStringLiteral("second"));
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"));
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(12);
    key(w, Qt::Key_F6);
    EXPECT_EQ(cell(w, 12), QStringLiteral("second"));
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"));
    o(w, 12, QStringLiteral("fourth"));
    dongMoi(w);
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus();
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(12);
    key(w, Qt::Key_F6);
    EXPECT_EQ(cell(w, 12), QStringLiteral("fourth"));

    // Ctrl+F6: the previous voucher's lines without amounts; a line without
    // accounts goes, and the total follows.
    click(control<QPushButton>(w, "cmdAdd"));
    click(control<QPushButton>(w, "cmdAdd"));
    dongMoi(w);
    o(w, 14, QStringLiteral("7.000"));
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus();
    key(w, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitietcttemp WHERE sotienvnd IS NOT NULL")), 0);
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QString());
    EXPECT_EQ(control<QLineEdit>(w, "Txtnguoigiaodich")->text(), QStringLiteral("Lê C"));
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->col(), 5);

    // PgUp on the first voucher does nothing.
    click(control<QPushButton>(w, "cmdAdd"));
    control<QToolButton>(w, "Data1First")->click();
    const QString pos = control<QLineEdit>(w, "mrecnum")->text();
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus();
    key(w, Qt::Key_PageUp);
    EXPECT_EQ(control<QLineEdit>(w, "mrecnum")->text(), pos);
}

TEST_F(Lines, PaymentOrderLinesAreTakenAndFreedByTheEntry)
{
    const qint64 other = insert(db::schema::Finance, QStringLiteral("chitietUNC"),
                                {{"idct", 99}, {"chitietctid", 1}, {"matkno", "331"}, {"matkco", "1121"},
                                 {"diengiai", "another entry"}, {"tenvtts", ""}, {"donvitinh", "2"}});
    testsupport::seed(s, QStringLiteral("UPDATE finance.chitietUNC SET tenvtts = '', donvitinh = '', strsotienvnd = '1.000', "
                          "sotienvnd = 1000000 WHERE id <> ?"),
           {other});
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"), QStringLiteral("3.000"));
    // Mark two lines.
    testsupport::whenModal<frmthamkhao>([this](frmthamkhao* l) {
        QTableView* t = l->luoi(QStringLiteral("DBGridUNC"));
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(t->model()->rowCount(), 4);
        for (int r : {0, 1}) {
            t->setFocus();
            t->setCurrentIndex(t->model()->index(r, 0));
            QTest::keyClick(t, Qt::Key_Return);
        }
        EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitietUNC WHERE tenvtts = 'x'")), 2);
        EXPECT_EQ(G().gKetQuaTraCuu, QStringLiteral("dachonUNC"));
        l->cmdCancel_Click();
    });
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus();
    key(w, Qt::Key_F7);
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 3);
    EXPECT_TRUE(VoucherWindowProbe::tookOrderLines(w));
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitietUNC WHERE donvitinh = '2'")), 3);
    EXPECT_EQ(number(QStringLiteral("SELECT count(DISTINCT chitietctid) FROM work.chitietcttemp")), 3);
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("5.000"));
    click(control<QPushButton>(w, "cmdAdd")); // "&Huỷ nhập"
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitietUNC WHERE donvitinh = '2'")), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT id FROM finance.chitietUNC WHERE donvitinh = '2'")), other);
}

// Another machine holds a write on the finance file when the marked payment
// order lines are taken: after one wait the busy message, never the engine's
// words; nothing is reserved and the lines typed stay as they were.
TEST_F(Lines, PaymentOrderLinesTakenWhileTheFileIsBusySayItIsBusy)
{
    testsupport::seed(s, QStringLiteral("UPDATE finance.chitietUNC SET tenvtts = '', donvitinh = '', strsotienvnd = '1.000', "
                          "sotienvnd = 1000000"));
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"), QStringLiteral("3.000"));
    testsupport::ShortWriteWait wait(s);
    const int& waits = wait.waits;
    testsupport::OtherMachineWrite other;
    testsupport::whenModal<frmthamkhao>([&](frmthamkhao* l) {
        QTableView* t = l->luoi(QStringLiteral("DBGridUNC"));
        ASSERT_NE(t, nullptr);
        t->setFocus();
        t->setCurrentIndex(t->model()->index(0, 0));
        QTest::keyClick(t, Qt::Key_Return);
        ASSERT_EQ(G().gKetQuaTraCuu, QStringLiteral("dachonUNC"));
        // The other machine's save starts once the line is marked.
        EXPECT_TRUE(other.hold(s.pathOf(db::schema::Finance)));
        l->cmdCancel_Click();
    });
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus();
    rec.texts.clear();
    key(w, Qt::Key_F7);
    EXPECT_EQ(rec.texts, QStringList{datafiles::busySaveMessage()});
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(VoucherWindowProbe::tookOrderLines(w));
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datachitietct").recordCount(), 1);
    EXPECT_EQ(control<QLineEdit>(w, "TxtTsoVND")->text(), QStringLiteral("3.000"));
    other.release();
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM finance.chitietUNC WHERE donvitinh = '2'")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT count(*) FROM work.chitietcttemp")), 1);
    click(control<QPushButton>(w, "cmdAdd")); // "&Huỷ nhập"
}

// Typing a line on a full disk: the line cannot be written and the running
// cash balance cannot be built. The user is told once, in the system's words
// (never the engine's), the typed cell stays in the line, and once space is
// freed the line is written as typed.
TEST_F(Lines, TypingOnAFullDiskIsToldOnceAndTheCellIsKept)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"), QStringLiteral("3.000"));
    namespace fault = testsupport::faultvfs;
    fault::fillDisk(QFileInfo(s.pathOf(db::schema::Work)).absolutePath());
    fault::fillDisk(QFileInfo(s.pathOf(db::schema::Finance)).absolutePath());
    rec.texts.clear();
    dongMoi(w);
    o(w, 5, QStringLiteral("1111"));
    fault::clear();
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Chưa ghi được vì ổ đĩa chứa các file dữ liệu đã đầy.\r\nSố liệu"
                                                    " vừa nhập vẫn còn nguyên, cần giải phóng bớt chỗ trống trên ổ đĩa"
                                                    " rồi ghi lại!")});
    EXPECT_EQ(cell(w, 5), QStringLiteral("1111"));

    rec.texts.clear();
    o(w, 6, QStringLiteral("5112"));
    o(w, 14, QStringLiteral("2.000"));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT matkno, matkco, StrSotienVND FROM work.chitietcttemp ORDER BY chitietctid")),
              (QStringList{QStringLiteral("1111|5112|3.000"), QStringLiteral("1111|5112|2.000")}));
    click(control<QPushButton>(w, "cmdAdd")); // "&Huỷ nhập"
}

} // namespace

namespace {

TEST_F(Lines, HeaderLookupsNumberAndDate)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    control<QLineEdit>(w, "Txtsoct")->setFocus();
    control<QLineEdit>(w, "Txtsoct")->setText(QStringLiteral("77"));
    key(w, Qt::Key_F5);
    EXPECT_EQ(control<QLineEdit>(w, "Txtsoct")->text(), QStringLiteral("4"));
    EXPECT_EQ(control<QLineEdit>(w, "txtSohieuct")->text(), QStringLiteral("PT 4"));
    control<QLineEdit>(w, "Txtngayct")->setFocus();
    control<QLineEdit>(w, "Txtngayct")->setText(QStringLiteral("01/01/2015"));
    key(w, Qt::Key_F5);
    EXPECT_EQ(control<QLineEdit>(w, "Txtngayct")->text(), QStringLiteral("15/06/2015"));
    control<QLineEdit>(w, "Txtsoctgoc")->setFocus();
    control<QLineEdit>(w, "Txtsoctgoc")->setText(QStringLiteral("2 CT"));
    key(w, Qt::Key_F5);
    EXPECT_EQ(control<QLineEdit>(w, "Txtsoctgoc")->text(), QStringLiteral("2 CT"));

    // In view mode F5 changes nothing.
    click(control<QPushButton>(w, "cmdAdd"));
    control<QLineEdit>(w, "Txtngayct")->setFocus();
    const QString shown = control<QLineEdit>(w, "Txtngayct")->text();
    key(w, Qt::Key_F5);
    EXPECT_EQ(control<QLineEdit>(w, "Txtngayct")->text(), shown);
}

TEST_F(Lines, EnterCompletesAndStepsRight)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"));
    // A unit's abbreviation completes and Enter steps to the next column.
    o(w, 1, QStringLiteral("ptv"));
    EXPECT_EQ(cell(w, 1), QStringLiteral("Phòng Tài vụ"));
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->col(), 2);
    // An expanded abbreviation stays in view for a look; a plain
    // description goes on to the budget item that 5112 takes.
    o(w, 12, QStringLiteral("csm"));
    EXPECT_EQ(cell(w, 12), QStringLiteral("Chi sửa máy"));
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->col(), 12);
    o(w, 12, QStringLiteral("Thu phí"));
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->col(), 15);
}

TEST_F(Lines, AssetLookupsOfTheMaterialColumns)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    // An increase line opens the asset kinds and ends on the unit price.
    dong(w, QStringLiteral("2112"), QStringLiteral("1111"));
    o(w, 19, QStringLiteral("Ghi tăng TS"));
    QApplication::setActiveWindow(main);
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus();
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(20);
    testsupport::whenModal<frmthamkhao>([](frmthamkhao* l) {
        QTableView* t = l->luoi(QStringLiteral("DBGridloaits"));
        ASSERT_NE(t, nullptr);
        t->setFocus();
        t->setCurrentIndex(t->model()->index(0, 0));
        QTest::keyClick(t, Qt::Key_Return);
    });
    key(w, Qt::Key_F5);
    EXPECT_EQ(cell(w, 20), QStringLiteral("Máy tính"));
    EXPECT_EQ(cell(w, 21), QStringLiteral("1201"));
    EXPECT_EQ(cell(w, 23), QStringLiteral("1"));
    EXPECT_EQ(control<QLineEdit>(w, "TxtIDloaitien")->text(), QStringLiteral("6666"));
    EXPECT_EQ(control<forms::DataGrid>(w, "DBGridchitietct")->col(), 24);

    // F5 in the currency: the rate comes with it, its number in thousandths.
    QApplication::setActiveWindow(main);
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus();
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(13);
    testsupport::whenModal<frmthamkhao>([](frmthamkhao* l) {
        QTableView* t = l->luoi(QStringLiteral("DBGridloaitien"));
        ASSERT_NE(t, nullptr);
        t->setFocus();
        t->setCurrentIndex(t->model()->index(1, 0));
        QTest::keyClick(t, Qt::Key_Return);
    });
    key(w, Qt::Key_F5);
    EXPECT_EQ(cell(w, 13), QStringLiteral("Đô la Mỹ"));
    EXPECT_EQ(cell(w, 17), QStringLiteral("23.500"));
    EXPECT_EQ(control<QLineEdit>(w, "Txttygia")->text(), QStringLiteral("23500000"));

    // Closed without a choice, Esc returns to where F5 was pressed.
    QApplication::setActiveWindow(main);
    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus();
    control<forms::DataGrid>(w, "DBGridchitietct")->setCol(5);
    testsupport::whenModal<frmthamkhao>([](frmthamkhao* l) { l->cmdCancel_Click(); });
    key(w, Qt::Key_F5);
    EXPECT_EQ(cell(w, 5), QStringLiteral("2112"));
    QApplication::setActiveWindow(main);
    control<QLineEdit>(w, "Txtnoidunggiaodich")->setFocus();
    key(w, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), control<forms::DataGrid>(w, "DBGridchitietct"));
}

TEST_F(Lines, ReductionBoxFollowsTheLineAndItsItem)
{
    frmnap* w = moi();
    ASSERT_NE(w, nullptr);
    dong(w, QStringLiteral("5112"), QStringLiteral("1111"));
    // No union item: the box does not tick and the mark stays.
    control<QCheckBox>(w, "CheckghigiamNSCD")->click();
    EXPECT_FALSE(control<QCheckBox>(w, "CheckghigiamNSCD")->isChecked());
    o(w, 15, QStringLiteral("28"));
    control<QCheckBox>(w, "CheckghigiamNSCD")->click();
    EXPECT_TRUE(control<QCheckBox>(w, "CheckghigiamNSCD")->isChecked());
    EXPECT_EQ(control<QLineEdit>(w, "txtidNSCD")->text(), QStringLiteral("1"));
    o(w, 12, QStringLiteral("x"));
    EXPECT_EQ(number(QStringLiteral("SELECT idNSCD FROM work.chitietcttemp")), 1);
    dong(w, QStringLiteral("1111"), QStringLiteral("5112"));
    EXPECT_FALSE(control<QCheckBox>(w, "CheckghigiamNSCD")->isChecked());
    EXPECT_EQ(control<QLabel>(w, "lbldongchitietct")->text(), QStringLiteral("Dòng : 2"));
}

} // namespace
