// The materials window driven by keys: the opening stock typed, cancelled,
// edited and saved; the stock view with its filters, position box and
// rebuild; the voucher window's picker; the three prints.
#include "materials/frmvattu_fixture.h"
#include "support/runcontexts.h"
#include "core/carrymark.h"
#include "support/sharedfiles.h"
#include "support/testsupport.h"
#include "core/rights.h"
#include "catalogs/frmdoituong.h"
#include "lookup/frmthamkhao.h"
#include "support/modal_ui.h"
#include "support/pdftext.h"
#include "support/printedtable.h"
#include "support/qtwarnings.h"

#include "platform/report/reportrunner.h"
#include "startup/datafiles.h"
#include "support/statementfault.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableView>
#include "support/voucherprobe_ui.h"

using namespace materialstest;

namespace {

class MaterialsWindow : public WindowFixture {
protected:
    void TearDown() override
    {
        VoucherWindowProbe::setStockPickerForTesting({});
        WindowFixture::TearDown();
    }
    // A new voucher in the voucher window with a line issuing material:
    // 6612 / 1521, the material's name and figures still to come.
    frmnap* issueLine()
    {
        lineReferences({"1111", "152", "1521", "331", "6612"});
        if (!NapDanhMucThamKhao())
            return nullptr;
        frmnap* v = moi();
        if (!v)
            return nullptr;
        dongMoi(v);
        o(v, 5, QStringLiteral("6612"));
        o(v, 6, QStringLiteral("1521"));
        return v;
    }

    // Opens the cell's editor and types `t` into it (old text replaced); the
    // caller leaves the cell with a key.
    static QLineEdit* typeCell(frmvattu* w, int col, const QString& t)
    {
        forms::DataGrid* g = w->DBGridtonghoptvthh;
        g->setFocus(Qt::OtherFocusReason);
        g->setCol(col);
        QTest::keyClick(g, Qt::Key_F2);
        auto* e = qobject_cast<QLineEdit*>(g->cellEditor());
        EXPECT_NE(e, nullptr) << "no editor on column " << col;
        if (!e)
            return nullptr;
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        testsupport::typeKeys(e, t, u"'*+");
        return e;
    }
    static void leave(QWidget* e, Qt::Key k = Qt::Key_Tab)
    {
        if (e)
            QTest::keyClick(e, k);
    }
    using vouchertest::Fixture::cell;
    static QString cell(frmvattu* w, int col) { return w->DBGridtonghoptvthh->columnText(col); }
    QStringList opening() { return rows("SELECT * FROM finance.vattuHHdaunam ORDER BY id"); }
    qlonglong stampNow() { return stamp(db::schema::Finance, QStringLiteral("khoa")); }
};

} // namespace

TEST_F(MaterialsWindow, NewOpeningRowIsTypedWithItsCellRulesAndCancelled)
{
    frmvattu* w = open("mnuvattuHHdaunam");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Txtkieuform, QStringLiteral("vattuHHdaunam"));
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Danh mục vật tư tồn đầu năm"));
    EXPECT_FALSE(w->Optionchitiet->isEnabled());
    ASSERT_EQ(w->Data1.recordCount(), 2);
    const QStringList before = opening();
    // The Giấy A4 row is current when adding starts.
    w->Data1.setAbsolutePosition(1);
    ASSERT_EQ(cell(w, 1), QStringLiteral("Giấy A4"));

    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(w->chosenMode(), QStringLiteral("nap"));
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Nhập vật tư tồn đầu năm"));
    EXPECT_EQ(w->cmdAdd->text(), QStringLiteral("&Huỷ nhập"));
    EXPECT_FALSE(w->cmdclose->isEnabled());
    EXPECT_FALSE(w->Cmdin->isEnabled());
    EXPECT_FALSE(w->DBCombotenkhodanhap->isEnabled());
    ASSERT_EQ(w->Data1.recordCount(), 3);
    EXPECT_EQ(w->DBGridtonghoptvthh->currentRecord(), 2);

    // Warehouse abbreviation expanded when the cell is left.
    leave(typeCell(w, 0, QStringLiteral("ka")));
    EXPECT_EQ(w->DBGridtonghoptvthh->col(), 1);
    EXPECT_EQ(cell(w, 0), QStringLiteral("Kho A"));
    // A kind that is not a leaf: told, the cell keeps the abbreviation.
    rec.texts.clear();
    leave(typeCell(w, 1, QStringLiteral("vpp")));
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Phải chọn mã chi tiết vật tư hàng hoá !")});
    EXPECT_EQ(cell(w, 1), QStringLiteral("vpp"));
    leave(typeCell(w, 1, QStringLiteral("ga4")));
    EXPECT_EQ(cell(w, 1), QStringLiteral("Giấy A4"));
    EXPECT_EQ(cell(w, 2), QStringLiteral("GA4"));
    EXPECT_EQ(cell(w, 3), QStringLiteral("Ram"));
    // Account cut to three characters; F4 clears it back to the default.
    leave(typeCell(w, 4, QStringLiteral(" 1521")));
    EXPECT_EQ(cell(w, 4), QStringLiteral("152"));
    w->DBGridtonghoptvthh->setCol(4);
    QTest::keyClick(w->DBGridtonghoptvthh, Qt::Key_F4);
    EXPECT_EQ(cell(w, 4), QStringLiteral("152"));
    // Value = price × quantity; an expression is stored as its result.
    leave(typeCell(w, 5, QStringLiteral("1.500")));
    leave(typeCell(w, 6, QStringLiteral("20")));
    EXPECT_EQ(cell(w, 7), QStringLiteral("30.000"));
    leave(typeCell(w, 5, QStringLiteral("2*750")), Qt::Key_Return);
    EXPECT_EQ(cell(w, 5), QStringLiteral("1.500"));
    EXPECT_EQ(rows("SELECT tenkho, tenvtts, masovtts, donvitinh, matk, strdongia, strsoluongton, strsotienvndton"
                   " FROM work.vattuHHdaunamtemp WHERE id > 2"),
              QStringList{"Kho A|Giấy A4|GA4|Ram|152|1.500|20|30.000"});
    // The finance file has not seen any of it.
    EXPECT_EQ(opening(), before);

    // Leaving the row being added: told, and back on it.
    rec.texts.clear();
    w->DBGridtonghoptvthh->setFocus();
    QTest::keyClick(w->DBGridtonghoptvthh, Qt::Key_Up);
    EXPECT_EQ(rec.texts,
              QStringList{QStringLiteral("Phải nhập xong dòng hiện này và ghi đĩa mới chuyển sang dòng khác!")});
    EXPECT_EQ(w->DBGridtonghoptvthh->currentRecord(), 2);

    // Cancel: the table as before, the former row current.
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(w->chosenMode(), QStringLiteral("xem"));
    EXPECT_EQ(w->cmdAdd->text(), QStringLiteral("&Nhập mới"));
    EXPECT_EQ(opening(), before);
    EXPECT_FALSE(materials::hasScratch(testsupport::sharedWriteContext()));
    EXPECT_EQ(w->Data1.recordCount(), 2);
    EXPECT_EQ(w->Data1.text(QStringLiteral("tenvtts")), QStringLiteral("Giấy A4"));
    EXPECT_TRUE(w->cmdclose->isEnabled());
}

// Tab from a figure of the row being added or edited moves to the next cell,
// though the row is written as its value is worked out; what is typed next
// lands there, and the view is handed no editor it has let go.
TEST_F(MaterialsWindow, TabFromAFigureMovesOnAndTheNextFigureLandsThere)
{
    frmvattu* w = open("mnuvattuHHdaunam");
    ASSERT_NE(w, nullptr);
    forms::DataGrid* g = w->DBGridtonghoptvthh;
    for (QPushButton* mode : {w->cmdAdd, w->cmdsua}) {
        SCOPED_TRACE(mode->objectName().toStdString());
        w->Data1.setAbsolutePosition(0);
        QTest::mouseClick(mode, Qt::LeftButton);
        ASSERT_EQ(w->chosenMode(), mode == w->cmdAdd ? QStringLiteral("nap") : QStringLiteral("sua"));
        if (mode == w->cmdAdd) {
            leave(typeCell(w, 0, QStringLiteral("ka")));
            leave(typeCell(w, 1, QStringLiteral("ga4")));
        }
        testsupport::QtWarnings warnings;
        leave(typeCell(w, 5, QStringLiteral("1.500")));
        EXPECT_EQ(g->col(), 6);
        testsupport::typeKeys(QApplication::focusWidget(), QStringLiteral("20"));
        leave(QApplication::focusWidget());
        EXPECT_EQ(g->col(), 7);
        EXPECT_EQ(cell(w, 6), QStringLiteral("20"));
        EXPECT_EQ(cell(w, 7), QStringLiteral("30.000"));
        EXPECT_TRUE(warnings.texts().isEmpty()) << qPrintable(warnings.texts().join(u'\n'));
        QTest::mouseClick(mode, Qt::LeftButton);
        EXPECT_EQ(w->chosenMode(), QStringLiteral("xem"));
    }
}

TEST_F(MaterialsWindow, EditDeleteCancelThenSaveWithTheRowReport)
{
    // A stored third row without warehouse and account.
    insert(db::schema::Finance, QStringLiteral("vattuHHdaunam"),
           {{"tenkho", ""}, {"tenvtts", "Thước kẻ"}, {"masovtts", "TK"}, {"donvitinh", "Cái"}, {"matk", ""},
            {"strdongia", "3.000"}, {"strsoluongton", "4"}, {"strsotienvndton", "12.000"}});
    const QStringList before = opening();
    const qlonglong stamp0 = stampNow();
    frmvattu* w = open("mnuvattuHHdaunam");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Data1.recordCount(), 3);

    // Edit, delete, cancel: the row is back and the stamp has not moved.
    w->Data1.setAbsolutePosition(2);
    const QString current = cell(w, 1);
    QTest::mouseClick(w->cmdsua, Qt::LeftButton);
    EXPECT_EQ(w->chosenMode(), QStringLiteral("sua"));
    EXPECT_EQ(w->lbltrangthai->text(), QStringLiteral("Sửa vật tư tồn đầu năm"));
    EXPECT_EQ(w->cmdsua->text(), QStringLiteral("&Huỷ sửa"));
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(w->Data1.recordCount(), 2);
    EXPECT_EQ(stampNow(), stamp0);
    EXPECT_EQ(opening(), before);
    QTest::mouseClick(w->cmdsua, Qt::LeftButton);
    EXPECT_EQ(w->chosenMode(), QStringLiteral("xem"));
    EXPECT_EQ(w->Data1.recordCount(), 3);
    // Back on the same place in the list, the deleted row among the rows.
    EXPECT_EQ(w->Data1.absolutePosition(), 1);
    EXPECT_TRUE(w->Data1.findFirst(QStringLiteral("tenvtts"), current));
    EXPECT_EQ(opening(), before);
    EXPECT_EQ(stampNow(), stamp0);

    // Saved with the gaps: the report, nothing written, still editing.
    QTest::mouseClick(w->cmdsua, Qt::LeftButton);
    rec.texts.clear();
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("(căn trái)") + QStringLiteral("\r\n") + QStringLiteral("- Dòng 3 cần nhập : ") +
                                     QStringLiteral(" Tên kho; ") + QStringLiteral(" mã tài khoản vật tư HH (152,155);")});
    EXPECT_EQ(w->chosenMode(), QStringLiteral("sua"));
    EXPECT_EQ(opening(), before);
    EXPECT_EQ(stampNow(), stamp0);

    // The gaps filled on the row (first in the view: its warehouse is empty).
    w->Data1.setAbsolutePosition(0);
    ASSERT_EQ(cell(w, 1), QStringLiteral("Thước kẻ"));
    leave(typeCell(w, 0, QStringLiteral("Kho O'Brien")));
    leave(typeCell(w, 4, QStringLiteral("152")));
    w->DBGridtonghoptvthh->setCol(0);
    rec.texts.clear();
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(w->chosenMode(), QStringLiteral("xem"));
    EXPECT_EQ(stampNow(), stamp0 + 1);
    EXPECT_EQ(rows("SELECT tenkho, tenvtts, CAST(dongia AS INTEGER), CAST(soluongton AS INTEGER),"
                   " CAST(sotienvndton AS INTEGER) FROM finance.vattuHHdaunam ORDER BY id"),
              (QStringList{"Kho A|Giấy A4|50000000|20000|1000000000", "Kho A|Bút bi|2000000|10000|20000000",
                           "Kho O'Brien|Thước kẻ|3000000|4000|12000000"}));
    EXPECT_EQ(number("SELECT count(*) FROM finance.vattuHH WHERE tenkho = 'Kho O''Brien'"), 1);
    EXPECT_EQ(number("SELECT count(*) FROM finance.tonghopvattuHH WHERE tenkho = 'Kho O''Brien'"), 1);
    // The row that was current is found again, apostrophe and all.
    EXPECT_EQ(w->Data1.text(QStringLiteral("tenkho")), QStringLiteral("Kho O'Brien"));
    EXPECT_FALSE(materials::hasScratch(testsupport::sharedWriteContext()));
    // The warehouse list knows the new warehouse.
    EXPECT_GE(w->DBCombotenkhodanhap->findListText(QStringLiteral("Kho O'Brien")), 0);
}

// The year's stock already carried to the next year: the opening stock saved
// with the keys says, once it is done, that the stock must be carried again.
TEST_F(MaterialsWindow, OpeningStockSavedAfterTheStockWasCarriedSaysTheCarryMustBeMadeAgain)
{
    ASSERT_EQ(G().gNamLamViec.trimmed(), QStringLiteral("2015"));
    ASSERT_TRUE(carrymark::record(testsupport::sharedWriteContext(), carrymark::Carry::Stock, QStringLiteral("2016")));
    frmvattu* w = open("mnuvattuHHdaunam");
    ASSERT_NE(w, nullptr);
    w->DBGridtonghoptvthh->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(w->chosenMode(), QStringLiteral("sua"));
    rec.texts.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(w->chosenMode(), QStringLiteral("xem"));
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Năm 2015 đã chuyển vật tư tồn sang năm 2016. Vật tư tồn đầu năm vừa"
                                                    " ghi làm thay đổi vật tư tồn cuối năm: cần chuyển vật tư tồn sang"
                                                    " năm sau lại!")});
}

TEST_F(MaterialsWindow, StockViewFiltersPositionAndRebuild)
{
    frmvattu* w = open("mnuvattu");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Optiontonghop->isChecked());
    EXPECT_TRUE(w->DBGridtonghoptvthh->isVisible());
    EXPECT_FALSE(w->DBGridchitietvattuHH->isVisible());
    EXPECT_TRUE(w->cmdtinhlaibangvattu->isVisible());
    EXPECT_FALSE(w->cmdtinhlaibangvattu->isEnabled());
    EXPECT_FALSE(w->cmdAdd->isVisible());
    ASSERT_EQ(w->Data1.recordCount(), 3);
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("1/3"));

    QTest::mouseClick(w->Optionchitiet, Qt::LeftButton);
    EXPECT_TRUE(w->DBGridchitietvattuHH->isVisible());
    EXPECT_TRUE(w->cmdtinhlaibangvattu->isEnabled());
    ASSERT_EQ(w->Data1.recordCount(), 6);
    // "3" Enter in the position box: the third row, the focus on the grid.
    w->mrecnum->setFocus();
    w->mrecnum->selectAll();
    testsupport::typeKeys(w->mrecnum, QStringLiteral("3"));
    QTest::keyClick(w->mrecnum, Qt::Key_Return);
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("3/6"));
    EXPECT_TRUE(w->DBGridchitietvattuHH->hasFocus());

    // "Chọn kho" Kho A: its rows only; the same warehouse again opens nothing.
    const int idx = w->DBCombotenkhodanhap->findListText(QStringLiteral("Kho A"));
    ASSERT_GE(idx, 0);
    w->DBCombotenkhodanhap->setCurrentIndex(idx);
    emit w->DBCombotenkhodanhap->activated(idx);
    EXPECT_TRUE(w->Checktenkhodanhap->isChecked());
    EXPECT_EQ(w->Data1.recordCount(), 5);
    for (int r = 0; r < w->Data1.recordCount(); ++r)
        EXPECT_EQ(w->DBGridchitietvattuHH->textAt(r, 3), QStringLiteral("Kho A"));
    const int opened = w->openCount();
    emit w->DBCombotenkhodanhap->activated(idx);
    EXPECT_EQ(w->openCount(), opened);
    // The material filter narrows further.
    const int m = w->DBCombotenvattudanhap->findListText(QStringLiteral("GA4 - Giấy A4 (50.000)"));
    ASSERT_GE(m, 0);
    w->DBCombotenvattudanhap->setCurrentIndex(m);
    emit w->DBCombotenvattudanhap->activated(m);
    EXPECT_EQ(w->Data1.recordCount(), 3);

    // The rebuild: one message after it, the ledger shown again.
    exec(QStringLiteral("DELETE FROM finance.vattuHH"));
    rec.texts.clear();
    QTest::mouseClick(w->cmdtinhlaibangvattu, Qt::LeftButton);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Đã tính lại xong số liệu xuất nhập vật tư, hàng hoá.")});
    EXPECT_EQ(w->Data1.recordCount(), 3);
    EXPECT_EQ(w->openCount(), opened + 2);
    // A rebuild that fails keeps the tables and says so.
    {
        const testsupport::FailingStatement refused(QStringLiteral("INSERT"), QStringLiteral("tonghopvattuHH"), {},
                                                    QStringLiteral("disk full"));
        const QStringList ledger = ledgerRows(s);
        rec.texts.clear();
        QTest::mouseClick(w->cmdtinhlaibangvattu, Qt::LeftButton);
        EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Gặp lỗi khi đang tính lại số liệu xuất nhập vật tư, hàng hoá!")});
        EXPECT_EQ(ledgerRows(s), ledger);
    }

    // The view cannot be edited; Esc leaves it open; "&Kết thúc" closes it.
    EXPECT_FALSE(w->DBGridtonghoptvthh->allowUpdate());
    QTest::keyClick(w->DBGridchitietvattuHH, Qt::Key_Escape);
    EXPECT_EQ(frmvattu::openInstance(), w);
    QTest::mouseClick(w->cmdclose, Qt::LeftButton);
    flush();
    EXPECT_EQ(frmvattu::openInstance(), nullptr);
    EXPECT_FALSE(G().gDangNhapVatTu);
}

// A receipt left without a warehouse stores none, an issue picked from the
// stock view the empty text. In a file an earlier save wrote so, "&Tính lại"
// makes them one stock line: one summary row of 6 / 300.000, and the running
// stock of the detail view 10 then 6.
TEST_F(MaterialsWindow, AWarehouseNobodyTypedIsOneStockLineAfterTheRebuild)
{
    const QString ga = QStringLiteral("Giấy A4");
    for (const vouchers::Voucher& v :
         {stockVoucher(QStringLiteral("Phiếu nhập"), 7, QStringLiteral("03/03/2015"),
                       stockLine("1521", "1111", QString(), QString(), ga, "GA4", "Ram", "10", "50.000", "500.000",
                                 "Mua giấy không kho")),
          stockVoucher(QStringLiteral("Phiếu xuất"), 7, QStringLiteral("04/03/2015"),
                       stockLine("6612", "1521", QString(), QString(), ga, "GA4", "Ram", "4", "50.000", "200.000",
                                 "Xuất giấy không kho"))}) {
        const vouchers::SaveResult r = vouchers::saveVoucher(testsupport::sharedWriteContext(), v);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
    // As an earlier save stored them: nothing on the receipt, the empty text
    // on the issue, and the stock worked out apart.
    exec(QStringLiteral("UPDATE finance.chitietct SET tendoituongno = NULL WHERE diengiai = 'Mua giấy không kho'"));
    exec(QStringLiteral("UPDATE finance.vattuHH SET tenkho = NULL WHERE diengiai = 'Mua giấy không kho'"));
    exec(QStringLiteral("UPDATE finance.vattuHH SET strsoluongton = '-4', strsotienvndton = '-200.000'"
                        " WHERE diengiai = 'Xuất giấy không kho'"));

    frmvattu* w = open("mnuvattu");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Optionchitiet, Qt::LeftButton);
    rec.texts.clear();
    QTest::mouseClick(w->cmdtinhlaibangvattu, Qt::LeftButton);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Đã tính lại xong số liệu xuất nhập vật tư, hàng hoá.")});
    // The rows without a warehouse, as the grid shows them.
    const auto shown = [&](forms::DataGrid* g, std::initializer_list<int> cols, int storeCol) {
        QStringList out;
        for (int r = 0; r < w->Data1.recordCount(); ++r) {
            if (!g->textAt(r, storeCol).isEmpty())
                continue;
            QStringList c;
            for (int col : cols)
                c << g->textAt(r, col);
            out << c.join(u'|');
        }
        return out;
    };
    EXPECT_EQ(shown(w->DBGridchitietvattuHH, {4, 14, 15}, 3),
              (QStringList{QStringLiteral("Mua giấy không kho|10|500.000"), QStringLiteral("Xuất giấy không kho|6|300.000")}));
    QTest::mouseClick(w->Optiontonghop, Qt::LeftButton);
    EXPECT_EQ(shown(w->DBGridtonghoptvthh, {1, 6, 7}, 0), QStringList{QStringLiteral("Giấy A4|6|300.000")});
}

// The stock view, "&Tính lại" included, is open to a user who may only look
// at the accounts; the rebuild rewrites the shared ledger, so the writer
// refuses it for that user, and the window shows the refusal as it shows its
// other writes': nothing is written.
TEST_F(MaterialsWindow, TheRebuildIsRefusedToAUserWhoMayOnlyLook)
{
    G().gQuyenHan = QStringLiteral("Kx-Ts-Ns");
    frmvattu* w = open("mnuvattu");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Optionchitiet, Qt::LeftButton);
    ASSERT_TRUE(w->cmdtinhlaibangvattu->isEnabled());
    // A ledger a rebuild would change.
    exec(QStringLiteral("DELETE FROM finance.vattuHH WHERE diengiai = 'Tồn đầu năm'"));
    const QStringList ledger = ledgerRows(s), summary = summaryRows(s);
    rec.texts.clear();
    QTest::keyClick(w, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!")});
    EXPECT_EQ(ledgerRows(s), ledger);
    EXPECT_EQ(summaryRows(s), summary);
}

TEST_F(MaterialsWindow, EmptyViewShowsNoPosition)
{
    exec(QStringLiteral("DELETE FROM finance.vattuHHdaunam"));
    exec(QStringLiteral("DELETE FROM finance.vattuHH"));
    frmvattu* w = open("mnuvattu");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Data1.recordCount(), 0);
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("0/0"));
    w->mrecnum->setFocus();
    w->mrecnum->selectAll();
    testsupport::typeKeys(w->mrecnum, QStringLiteral("3"));
    QTest::keyClick(w->mrecnum, Qt::Key_Return);
    EXPECT_EQ(w->mrecnum->text(), QStringLiteral("0/0"));
}

TEST_F(MaterialsWindow, OpeningStockNeedsTheEntryRight)
{
    G().gQuyenHan = QStringLiteral("Kx");
    rec.texts.clear();
    main->tbMenu_ButtonClick(QStringLiteral("mnuvattuHHdaunam"));
    EXPECT_EQ(rec.texts,
              QStringList{QStringLiteral("Phải có quyền nạp sửa kế toán mới được phép thực hiện công việc này!")});
    EXPECT_EQ(frmvattu::openInstance(), nullptr);
}

TEST_F(MaterialsWindow, VoucherLinePicksAStockRowWithF5)
{
    frmnap* v = issueLine();
    ASSERT_NE(v, nullptr);
    const auto f5 = [&] {
        QApplication::setActiveWindow(main);
        control<forms::DataGrid>(v, "DBGridchitietct")->setFocus();
        control<forms::DataGrid>(v, "DBGridchitietct")->setCol(20);
        QTest::keyClick(control<forms::DataGrid>(v, "DBGridchitietct"), Qt::Key_F5);
    };
    // "&Kết thúc": nothing picked, the line unchanged.
    const QString before = cell(v, 20) + u'|' + cell(v, 23);
    testsupport::whenModal<frmvattu>([](frmvattu* p) {
        EXPECT_FALSE(p->Optionchitiet->isEnabled());
        EXPECT_FALSE(p->cmdtinhlaibangvattu->isEnabled());
        QTest::keyClick(p->DBGridtonghoptvthh, Qt::Key_Escape);
        EXPECT_TRUE(p->isVisible());
        QTest::mouseClick(p->cmdclose, Qt::LeftButton);
    });
    f5();
    EXPECT_EQ(cell(v, 20) + u'|' + cell(v, 23), before);
    // Enter on Kho A Giấy A4 (the second row in the picker's order).
    testsupport::whenModal<frmvattu>([](frmvattu* p) {
        p->DBGridtonghoptvthh->setFocus();
        QTest::keyClick(p->DBGridtonghoptvthh, Qt::Key_Down);
        ASSERT_EQ(p->DBGridtonghoptvthh->columnText(1), QStringLiteral("Giấy A4"));
        QTest::keyClick(p->DBGridtonghoptvthh, Qt::Key_Return);
    });
    f5();
    EXPECT_EQ(cell(v, 20), QStringLiteral("Giấy A4"));
    EXPECT_EQ(cell(v, 9), QStringLiteral("Kho A"));
    EXPECT_EQ(cell(v, 21), QStringLiteral("GA4"));
    EXPECT_EQ(cell(v, 22), QStringLiteral("Ram"));
    EXPECT_EQ(cell(v, 23), QStringLiteral("15"));
    EXPECT_EQ(cell(v, 24), QStringLiteral("50.000"));
    // Closed without a pick after a pick: the line keeps what it has.
    o(v, 23, QStringLiteral("7"));
    testsupport::whenModal<frmvattu>([](frmvattu* p) { QTest::mouseClick(p->cmdclose, Qt::LeftButton); });
    f5();
    EXPECT_EQ(cell(v, 23), QStringLiteral("7"));
}

// The stock row picked reaches the voucher line from the picker's answer:
// what the shared answer holds once the picker has closed changes nothing.
TEST_F(MaterialsWindow, StockPickReachesTheLineWhateverTheSharedAnswerHolds)
{
    frmnap* v = issueLine();
    ASSERT_NE(v, nullptr);
    testsupport::whenModal<frmvattu>([](frmvattu* p) {
        p->DBGridtonghoptvthh->setFocus();
        QTest::keyClick(p->DBGridtonghoptvthh, Qt::Key_Down);
        ASSERT_EQ(p->DBGridtonghoptvthh->columnText(1), QStringLiteral("Giấy A4"));
        QTest::keyClick(p->DBGridtonghoptvthh, Qt::Key_Return);
        G().gKetQuaTraCuu = QStringLiteral("left by another window");
        G().gBanGhiDaChon = db::Recordset();
    });
    QApplication::setActiveWindow(main);
    control<forms::DataGrid>(v, "DBGridchitietct")->setFocus();
    control<forms::DataGrid>(v, "DBGridchitietct")->setCol(20);
    QTest::keyClick(control<forms::DataGrid>(v, "DBGridchitietct"), Qt::Key_F5);
    EXPECT_EQ((QStringList{cell(v, 20), cell(v, 9), cell(v, 21), cell(v, 23)}),
              (QStringList{QStringLiteral("Giấy A4"), QStringLiteral("Kho A"), QStringLiteral("GA4"),
                           QStringLiteral("15")}));
}

// As a user reaches the column: Tab from the cell before it, its editor open,
// then F5 on whatever holds the keys. The editor that the picker takes the
// focus from must not turn the picker into the plain stock view.
TEST_F(MaterialsWindow, F5AfterTabPicksByEnterAndByDoubleClick)
{
    frmnap* v = issueLine();
    ASSERT_NE(v, nullptr);
    const auto tabThenF5 = [&] {
        QApplication::setActiveWindow(main);
        forms::DataGrid* g = control<forms::DataGrid>(v, "DBGridchitietct");
        g->setFocus(Qt::OtherFocusReason);
        g->setCol(19);
        QTest::keyClick(g, Qt::Key_F2);
        QWidget* e = g->cellEditor();
        ASSERT_NE(e, nullptr);
        QTest::keyClick(e, Qt::Key_Tab);
        ASSERT_EQ(g->col(), 20);
        QTest::keyClick(here(), Qt::Key_F5);
    };
    bool stillOpen = true;
    testsupport::whenModal<frmvattu>([&](frmvattu* p) {
        p->DBGridtonghoptvthh->setFocus();
        QTest::keyClick(p->DBGridtonghoptvthh, Qt::Key_Down);
        ASSERT_EQ(p->DBGridtonghoptvthh->columnText(1), QStringLiteral("Giấy A4"));
        QTest::keyClick(p->DBGridtonghoptvthh, Qt::Key_Return);
        stillOpen = p->isVisible();
        if (stillOpen)
            QTest::mouseClick(p->cmdclose, Qt::LeftButton);
    });
    tabThenF5();
    EXPECT_FALSE(stillOpen) << "Enter left the picker open";
    EXPECT_EQ(cell(v, 20), QStringLiteral("Giấy A4"));
    EXPECT_EQ(cell(v, 21), QStringLiteral("GA4"));
    EXPECT_EQ(cell(v, 23), QStringLiteral("15"));

    // A double-click on the price picks the row too; no calculator opens.
    o(v, 20, QString());
    stillOpen = true;
    bool calculator = false;
    testsupport::whenModal<frmvattu>([&](frmvattu* p) {
        forms::DataGrid* g = p->DBGridtonghoptvthh;
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Down);
        const int price = 5; // "Đơn giá"
        const QRect r = g->visualRect(g->model()->index(g->currentIndex().row(), price));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
        for (QWidget* w : QApplication::topLevelWidgets())
            calculator = calculator || (w->objectName() == QLatin1String("frmthamkhao") && w->isVisible());
        stillOpen = p->isVisible();
        if (stillOpen)
            QTest::mouseClick(p->cmdclose, Qt::LeftButton);
    });
    tabThenF5();
    EXPECT_FALSE(stillOpen) << "the double-click left the picker open";
    EXPECT_FALSE(calculator);
    EXPECT_EQ(cell(v, 20), QStringLiteral("Giấy A4"));
}

TEST_F(MaterialsWindow, PrintsWhatTheWindowShows)
{
    const auto pdfText = [&](report::ReportRunner& r, const QString& name) {
        return testsupport::pdfText(r, pf.file(name + QStringLiteral(".pdf")));
    };
    exec(QStringLiteral("UPDATE reference.thongtinchung SET tendonvi = 'Công đoàn Trường A', tencaptrenTT = 'LĐLĐ Quận',"
                        " TenThutruong = 'Phạm Văn Trưởng'"));
    const auto file = [](frmvattu* w) { return QFileInfo(w->CrystalReport1->reportFileName()).fileName(); };

    // Opening stock.
    frmvattu* w = open("mnuvattuHHdaunam");
    ASSERT_NE(w, nullptr);
    rec.texts.clear();
    QTest::mouseClick(w->Cmdin, Qt::LeftButton);
    EXPECT_TRUE(rec.texts.isEmpty());
    EXPECT_EQ(file(w), QStringLiteral("brsochitietvattuhhtondaunam.rpt"));
    EXPECT_EQ(w->CrystalReport1->formula(0), QStringLiteral("tieudebang = 'Bảng kê vật tư hàng hoá tồn đầu năm 2015'"));
    EXPECT_EQ(w->CrystalReport1->formula(1), QStringLiteral("tendonvi = 'Công đoàn Trường A' "));
    EXPECT_EQ(w->CrystalReport1->formula(2), QStringLiteral("tencaptrenTT = 'LĐLĐ Quận'"));
    QString page = w->CrystalReport1->renderText().join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("BẢNG KÊ VẬT TƯ HÀNG HOÁ TỒN ĐẦU NĂM 2015"))) << page.toStdString();
    // Signed by the head of the unit, named as in the books; so is every print below.
    EXPECT_TRUE(page.contains(QStringLiteral("Phạm Văn Trưởng"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("1.000.000")));
    EXPECT_TRUE(pdfText(*w->CrystalReport1, QStringLiteral("dau")).contains(QStringLiteral("Giấy A4")));
    QTest::mouseClick(w->cmdclose, Qt::LeftButton);
    flush();

    // Summary.
    w = open("mnuvattu");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Cmdin, Qt::LeftButton);
    EXPECT_EQ(file(w), QStringLiteral("brsochitietvattuhhtondaunam.rpt"));
    EXPECT_EQ(w->CrystalReport1->formula(0), QStringLiteral("tieudebang = 'Bảng tổng hợp vật tư hàng hoá' "));
    page = w->CrystalReport1->renderText().join(u'\n');
    for (const char* t : {"Kho A", "Giấy A4", "15", "750.000", "Kho B", "Phạm Văn Trưởng"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(t))) << t << "\n" << page.toStdString();
    EXPECT_TRUE(pdfText(*w->CrystalReport1, QStringLiteral("tong")).contains(QStringLiteral("750.000")));

    // Ledger: the question, "no" and "yes"; with the Kho A filter no Kho B row.
    QTest::mouseClick(w->Optionchitiet, Qt::LeftButton);
    const int idx = w->DBCombotenkhodanhap->findListText(QStringLiteral("Kho A"));
    w->DBCombotenkhodanhap->setCurrentIndex(idx);
    emit w->DBCombotenkhodanhap->activated(idx);
    rec.texts.clear();
    rec.answers = {QStringLiteral("no")};
    QTest::mouseClick(w->Cmdin, Qt::LeftButton);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Có muốn in riêng từng loại vật tư hàng hoá không ?")});
    EXPECT_EQ(file(w), QStringLiteral("brsochitietvattuhh.rpt"));
    EXPECT_EQ(w->CrystalReport1->formula(0), QStringLiteral("lbltenso = 'Bảng kê chi tiết vật tư hàng hoá' "));
    page = w->CrystalReport1->renderText().join(u'\n');
    for (const char* t : {"Kho A", "Giấy A4", "15", "750.000", "Tồn đầu năm", "Phạm Văn Trưởng"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(t))) << t << "\n" << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Kho B"))) << page.toStdString();
    EXPECT_TRUE(pdfText(*w->CrystalReport1, QStringLiteral("chitiet")).contains(QStringLiteral("750.000")));
    rec.answers = {QStringLiteral("yes")};
    QTest::mouseClick(w->Cmdin, Qt::LeftButton);
    EXPECT_EQ(file(w), QStringLiteral("brsochitietvattuhhtach.rpt"));
    const QStringList pages = w->CrystalReport1->renderText();
    // A section per material: Bút bi and Giấy A4 of Kho A on pages of their own.
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages.front().contains(QStringLiteral("Bút bi")));
    EXPECT_FALSE(pages.front().contains(QStringLiteral("Giấy A4")));
    EXPECT_TRUE(pages.join(u'\n').contains(QStringLiteral("Giấy A4")));
    EXPECT_TRUE(pages.join(u'\n').contains(QStringLiteral("Phạm Văn Trưởng")));
    EXPECT_TRUE(pdfText(*w->CrystalReport1, QStringLiteral("tach")).contains(QStringLiteral("Giấy A4")));

    // A removed template: the message, no preview.
    QFile::remove(pf.file(QStringLiteral("report/brsochitietvattuhhtach.rpt")));
    w->CrystalReport1->reset();
    rec.texts.clear();
    rec.answers = {QStringLiteral("yes")};
    QTest::mouseClick(w->Cmdin, Qt::LeftButton);
    ASSERT_EQ(rec.texts.size(), 2);
    EXPECT_EQ(rec.texts.last(),
              report::ReportRunner::missingTemplateMessage(pf.file(QStringLiteral("report/brsochitietvattuhhtach.rpt"))));
    EXPECT_TRUE(w->CrystalReport1->reportFileName().isEmpty());
}

// The three prints of the stock read column by column: each receipt, issue
// and balance of the fixture's year under its own caption, worked out by
// hand from the opening stock and the four vouchers.
TEST_F(MaterialsWindow, EachPrintedFigureStandsInItsColumn)
{
    using testsupport::expectTable;
    const QStringList stock = {"Tên kho", "Tên vật tư hàng hoá", "Mã số", "ĐV tính", "Mã TK",
                               "Đơn giá", "Số lượng tồn", "Tổng giá trị (VNĐ)"};
    frmvattu* w = open("mnuvattuHHdaunam");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Cmdin, Qt::LeftButton);
    expectTable(testsupport::printedTable(*w->CrystalReport1), stock,
                {{"Kho A", "Bút bi", "BB", "Cái", "152", "2.000", "10", "20.000"},
                 {"Kho A", "Giấy A4", "GA4", "Ram", "152", "50.000", "20", "1.000.000"}});
    QTest::mouseClick(w->cmdclose, Qt::LeftButton);
    flush();

    // The year's end: 20 + 10 - 15 reams of paper, 10 - 5 pens in Kho A and
    // the 5 moved to Kho B.
    w = open("mnuvattu");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Cmdin, Qt::LeftButton);
    expectTable(testsupport::printedTable(*w->CrystalReport1), stock,
                {{"Kho A", "Bút bi", "BB", "Cái", "152", "2.000", "5", "10.000"},
                 {"Kho A", "Giấy A4", "GA4", "Ram", "152", "50.000", "15", "750.000"},
                 {"Kho B", "Bút bi", "BB", "Cái", "152", "2.000", "5", "10.000"}});

    // The ledger, whole and split by material: receipts, issues and the
    // running balance each under its own caption.
    const QStringList ledger = {"Ngày CT", "Số hiệu CT", "Loại phiếu", "Nội dung", "Mã TK", "Đơn giá",
                                "Nhập/Số lượng", "Nhập/Giá trị", "Xuất/Số lượng", "Xuất/Giá trị",
                                "Tồn/Số lượng", "Tồn/Giá trị"};
    const auto heading = [](const char* text) {
        QStringList row(12);
        row[0] = QString::fromUtf8(text);
        return row;
    };
    const QList<QStringList> rows = {
        heading("Kho: Kho A"),
        heading("Bút bi - BB (Cái)"),
        {"", "", "", "Tồn đầu năm", "152", "2.000", "", "", "", "", "10", "20.000"},
        {"15/02/2015", "Ph 2", "Phiếu xuất", "Chuyển bút", "152", "2.000", "", "", "5", "10.000", "5", "10.000"},
        heading("Giấy A4 - GA4 (Ram)"),
        {"", "", "", "Tồn đầu năm", "152", "50.000", "", "", "", "", "20", "1.000.000"},
        {"05/01/2015", "Ph 1", "Phiếu nhập", "Mua giấy", "152", "50.000", "10", "500.000", "", "", "30", "1.500.000"},
        {"10/02/2015", "Ph 1", "Phiếu xuất", "Xuất giấy", "152", "50.000", "", "", "15", "750.000", "15", "750.000"},
        heading("Kho: Kho B"),
        heading("Bút bi - BB (Cái)"),
        {"15/02/2015", "Ph 2", "Phiếu xuất", "Chuyển bút", "152", "2.000", "5", "10.000", "", "", "5", "10.000"},
    };
    QTest::mouseClick(w->Optionchitiet, Qt::LeftButton);
    for (const char* split : {"no", "yes"}) {
        SCOPED_TRACE(split);
        rec.answers = {QString::fromLatin1(split)};
        QTest::mouseClick(w->Cmdin, Qt::LeftButton);
        EXPECT_EQ(QFileInfo(w->CrystalReport1->reportFileName()).fileName(),
                  QString::fromLatin1(split) == QLatin1String("no") ? QStringLiteral("brsochitietvattuhh.rpt")
                                                                     : QStringLiteral("brsochitietvattuhhtach.rpt"));
        expectTable(testsupport::printedTable(*w->CrystalReport1), ledger, rows);
    }
}

// F5 in the opening-stock grid: the warehouse cell opens the counterparty
// list on the first name holding what the cell holds, the name cell the
// material kinds; the pick fills the row, in view mode it changes nothing.
TEST_F(MaterialsWindow, F5ListsWarehousesAndMaterialKindsWhileAdding)
{
    frmdoituong::registerOpeners();
    frmvattu* w = open("mnuvattuHHdaunam");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    ASSERT_EQ(w->chosenMode(), QStringLiteral("nap"));
    forms::DataGrid* g = w->DBGridtonghoptvthh;

    // Answers the counterparty list with Enter on the row it stands on.
    QString shown;
    const auto answerWarehouses = [&shown] {
        testsupport::whenModal<frmdoituong>([&shown](frmdoituong* list) {
            shown = list->Data1->text(QStringLiteral("tendoituong"));
            QTest::keyClick(list->DBGrid1, Qt::Key_Return);
        });
    };
    QLineEdit* e = typeCell(w, 0, QStringLiteral("B"));
    ASSERT_NE(e, nullptr);
    answerWarehouses();
    QTest::keyClick(e, Qt::Key_F5);
    EXPECT_EQ(shown, QStringLiteral("Kho B"));
    EXPECT_EQ(cell(w, 0), QStringLiteral("Kho B"));

    // The material kinds, the pick bringing its code and unit.
    QStringList offered;
    testsupport::whenModal<frmthamkhao>([&offered](frmthamkhao* l) {
        for (int i = 0; i < l->Data1.recordCount(); ++i) {
            l->Data1.setAbsolutePosition(i);
            offered << l->Data1.text(QStringLiteral("tenvt"));
        }
        QTableView* t = l->luoi(l->shownGrid());
        ASSERT_NE(t, nullptr);
        const int row = int(offered.indexOf(QStringLiteral("Giấy A4")));
        ASSERT_GE(row, 0);
        l->Data1.setAbsolutePosition(row);
        t->setFocus();
        t->setCurrentIndex(t->model()->index(row, 0));
        QTest::keyClick(t, Qt::Key_Return);
    });
    QApplication::setActiveWindow(w);
    g->setFocus(Qt::OtherFocusReason);
    g->setCol(1);
    QTest::keyClick(g, Qt::Key_F5);
    EXPECT_TRUE(offered.contains(QStringLiteral("Văn phòng phẩm")));
    EXPECT_EQ(cell(w, 1), QStringLiteral("Giấy A4"));
    EXPECT_EQ(cell(w, 2), QStringLiteral("GA4"));
    EXPECT_EQ(cell(w, 3), QStringLiteral("Ram"));

    // In view mode a pick writes nothing.
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    ASSERT_EQ(w->chosenMode(), QStringLiteral("xem"));
    const QStringList before = opening();
    QApplication::setActiveWindow(w);
    g->setFocus(Qt::OtherFocusReason);
    g->setCol(0);
    const QString was = cell(w, 0);
    answerWarehouses();
    QTest::keyClick(g, Qt::Key_F5);
    EXPECT_EQ(cell(w, 0), was);
    EXPECT_EQ(opening(), before);
}

// The main window's close asks the materials window too: while opening stock
// is being added the program stays open with the typed row.
TEST_F(MaterialsWindow, MainWindowCloseWaitsForTheOpeningStockBeingAdded)
{
    frmvattu* w = open("mnuvattuHHdaunam");
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    ASSERT_EQ(w->chosenMode(), QStringLiteral("nap"));
    leave(typeCell(w, 0, QStringLiteral("ka")));
    ASSERT_EQ(cell(w, 0), QStringLiteral("Kho A"));

    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(frmvattu::openInstance(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->chosenMode(), QStringLiteral("nap"));
    EXPECT_EQ(cell(w, 0), QStringLiteral("Kho A"));

    // Cancelled, the window lets itself be closed again.
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    ASSERT_EQ(w->chosenMode(), QStringLiteral("xem"));
    EXPECT_TRUE(w->close());
}

// A user who may only view opens the stock view: the summary is read as the
// saves left it, and the shared files stay byte for byte as they were.
TEST_F(MaterialsWindow, ViewOnlyUserOpensTheStockViewWithoutWritingTheSharedFiles)
{
    G().gQuyenHan = QStringLiteral("Kx-Tx-Nx");
    const QList<QByteArray> before = testsupport::sharedFileBytes();
    frmvattu* w = open("mnuvattu");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Data1.recordCount(), 3);
    QTest::mouseClick(w->Optionchitiet, Qt::LeftButton);
    EXPECT_EQ(w->Data1.recordCount(), 6);
    EXPECT_EQ(testsupport::sharedFileBytes(), before);
}

// Another machine holds a write on the finance file: "&Nhập mới" still
// starts at once (its copy is the work database's), and the save waits once,
// says the files are busy, and keeps the typed row on screen with nothing
// written; once the other machine is done, the same row saves.
TEST_F(MaterialsWindow, BusyFinanceFileGivesTheBusyMessageAndKeepsTheTypedRow)
{
    db::Session& s = db::Session::instance();
    testsupport::ShortWriteWait wait(s);
    const int& waits = wait.waits;
    testsupport::OtherMachineWrite other;
    ASSERT_TRUE(other.hold(s.pathOf(db::schema::Finance)));
    const QStringList before = opening();

    frmvattu* w = open("mnuvattuHHdaunam");
    ASSERT_NE(w, nullptr);
    rec.texts.clear();
    QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    ASSERT_EQ(w->chosenMode(), QStringLiteral("nap"));
    leave(typeCell(w, 0, QStringLiteral("ka")));
    leave(typeCell(w, 1, QStringLiteral("ga4")));
    leave(typeCell(w, 4, QStringLiteral("152")));
    leave(typeCell(w, 5, QStringLiteral("1.500")));
    leave(typeCell(w, 6, QStringLiteral("20")), Qt::Key_Return);
    EXPECT_EQ(waits, 0);
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(rec.texts, QStringList{datafiles::busySaveMessage()});
    // One wait, the voucher save's.
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(w->chosenMode(), QStringLiteral("nap"));
    EXPECT_EQ(w->Data1.recordCount(), 3);
    EXPECT_EQ(rows("SELECT tenkho, tenvtts, strdongia, strsoluongton FROM work.vattuHHdaunamtemp WHERE id > 2"),
              QStringList{"Kho A|Giấy A4|1.500|20"});

    other.release();
    EXPECT_EQ(opening(), before);
    rec.texts.clear();
    QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    EXPECT_EQ(w->chosenMode(), QStringLiteral("xem"));
    EXPECT_EQ(number("SELECT count(*) FROM finance.vattuHHdaunam"), 3);
    datafiles::installWriteWait(s);
}

// The stock view builds the summary it shows in this copy's work database,
// whatever the finance file's own summary holds: opened by a user who may
// write the books, with nothing held, it leaves the shared files byte for
// byte as they were, and its filters list what it shows.
TEST_F(MaterialsWindow, StockViewOpensWithoutWritingTheSharedFiles)
{
    ASSERT_TRUE(rights::holds(G().gQuyenHan, QStringLiteral("Ks")));
    exec(QStringLiteral("DELETE FROM finance.tonghopvattuHH"));
    const QList<QByteArray> before = testsupport::sharedFileBytes();
    frmvattu* w = open("mnuvattu");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
    ASSERT_EQ(w->Data1.recordCount(), 3);
    EXPECT_GE(w->DBCombotenkhodanhap->findListText(QStringLiteral("Kho A")), 0);
    const int m = w->DBCombotenvattudanhap->findListText(QStringLiteral("GA4 - Giấy A4 (50.000)"));
    ASSERT_GE(m, 0);
    w->DBCombotenvattudanhap->setCurrentIndex(m);
    emit w->DBCombotenvattudanhap->activated(m);
    EXPECT_EQ(w->Data1.recordCount(), 1);
    EXPECT_EQ(testsupport::sharedFileBytes(), before);
    EXPECT_EQ(number("SELECT count(*) FROM finance.tonghopvattuHH"), 0);
}

// Another machine on the finance file: its pending write (BEGIN IMMEDIATE)
// lets readers in, so the view opens at once without waiting for it; its
// exclusive hold (BEGIN EXCLUSIVE) keeps readers out, and after one wait the
// user is told the files are busy, in the program's words, and no window
// opens. No write wait either way: looking needs no write lock.
TEST_F(MaterialsWindow, StockViewBesideAnotherMachinesHoldOnTheFinanceFile)
{
    db::Session& s = db::Session::instance();
    testsupport::ShortWriteWait wait(s);
    s.setBusyTimeout(300);
    struct RestoreBusy {
        db::Session& s;
        ~RestoreBusy() { s.setBusyTimeout(5000); } // the session's own
    } restore{s};
    struct Case {
        bool immediate;
        bool opens;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.immediate ? "immediate" : "exclusive");
        testsupport::LockHolder other;
        ASSERT_TRUE(other.start(s.pathOf(db::schema::Finance), QStringLiteral("khoa"), QStringLiteral("khoa"),
                                QStringLiteral("x"), c.immediate));
        rec.texts.clear();
        main->tbMenu_ButtonClick(QStringLiteral("mnuvattu"));
        frmvattu* w = frmvattu::openInstance();
        EXPECT_EQ(wait.waits, 0);
        if (c.opens) {
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(rec.texts.isEmpty()) << rec.last().toStdString();
            EXPECT_EQ(w->Data1.recordCount(), 3);
            QTest::mouseClick(w->cmdclose, Qt::LeftButton);
            flush();
        } else {
            EXPECT_EQ(w, nullptr);
            EXPECT_EQ(rec.texts, QStringList{datafiles::busySaveMessage()});
            EXPECT_FALSE(G().gDangNhapVatTu);
        }
    }
}
