// A bank payment typed in the quick-entry style on a fresh install, saved
// with Alt+G and printed with Alt+I: the voucher is the unit's payment order
// and prints as one, with the payee's account and bank, not as a slip for
// drawing cash.
#include "vouchers/frmnap_print_fixture.h"
#include "lookup/frmthamkhao.h"
#include "support/modal_ui.h"
#include "platform/text/vntext.h"

#include <QtWidgets/QTableView>
#include "support/voucherprobe_ui.h"

using namespace vouchertest;

namespace {

// Starts each test on the starter reference data with no vouchers, so whatever the test later
// finds in the voucher tables is what it saved itself.
class BankWalk : public PrintWindow {
protected:
    void SetUp() override
    {
        PrintWindow::SetUp();
        // A fatal assertion inside a called function ends only that function, so the failure has
        // to be checked after each preparing step or the set-up would run on against a half-built
        // fixture.
        if (HasFatalFailure())
            return;
        useStarterReference();
        if (HasFatalFailure())
            return;
        // The test reads the saved voucher back without a WHERE and expects exactly one row; a
        // voucher left from before would add rows.
        clearVouchers({"reference.phongban", "reference.doituong"});
        exec(QStringLiteral("DELETE FROM reference.loaict WHERE cothesua <> 'K'"));
        G().gNguonKPMacDinh.clear();
        DocThongTinChung();
        G().gNgayKhoaSo = QStringLiteral(" ");
        G().gInPhieuTongHop = false;
    }
};

TEST_F(BankWalk, QuickBankPaymentPrintsThePaymentOrderWithThePayeesAccount)
{
    ASSERT_FALSE(G().gCoDungTaiKhoan);
    frmnap* w = moCuaSo();
    ASSERT_NE(w, nullptr);
    click(control<QPushButton>(w, "cmdAdd"));
    control<forms::DataGrid>(w, "DBGridnghiepvu")->setFocus(Qt::OtherFocusReason);
    // The bound ends the search when the kind is not in the list; the assertion after the loop
    // then fails instead of the test hanging.
    for (int n = 0; n < 40 && VoucherWindowProbe::transactionKind(w) != QLatin1String("CKPTG"); ++n)
        QTest::keyClick(control<forms::DataGrid>(w, "DBGridnghiepvu"), Qt::Key_Down);
    ASSERT_EQ(VoucherWindowProbe::transactionKind(w), QStringLiteral("CKPTG"));
    EXPECT_EQ(VoucherWindowProbe::view(w, "Datanghiepvu").text(QStringLiteral("TenNV")), QStringLiteral("Chi kinh phí bằng tiền gửi"));
    // Read from the window before saving, to be compared with the stored loaict, so the test does
    // not depend on the wording of the voucher type.
    const QString kind = control<QLineEdit>(w, "TxtloaiCT")->text();
    QuickEntryFrame& k = VoucherWindowProbe::currentFrame(w);
    go(k.Mtxtnguoigiaodich(), QStringLiteral("Công ty Điện lực Ba Đình"));
    go(k.MtxttaikhoanNH(), QStringLiteral("1200345678"));
    go(k.Mtxttennganhang(), QStringLiteral("Ngân hàng Nông nghiệp"));
    go(k.Mtxtnoidunggiaodich(), QStringLiteral("Trả tiền điện tháng 5"));
    go(k.MtxtStrsotienvnd(), QStringLiteral("105000"));
    go(k.MtxtSHtaikhoannganhangnoco(), QStringLiteral("0011223344"));
    go(k.Mtxttennganhangnoco(), QStringLiteral("Kho bạc Ba Đình"));
    // Set up before F5 is pressed, because the list is modal and must be answered while it is
    // open. Enter on its first row picks the entry, and the box is checked for text afterwards.
    testsupport::whenModal<frmthamkhao>([](frmthamkhao* l) {
        QTableView* t = l->luoi(l->shownGrid());
        ASSERT_NE(t, nullptr);
        t->setFocus();
        t->setCurrentIndex(t->model()->index(0, 0));
        QTest::keyClick(t, Qt::Key_Return);
    });
    k.MtxtmucNSCD()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(k.MtxtmucNSCD(), Qt::Key_F5);
    ASSERT_FALSE(k.MtxtmucNSCD()->text().isEmpty());
    rec.texts.clear();
    rec.answers = {QStringLiteral("yes"), QStringLiteral("yes")};
    QTest::keyClick(here(), Qt::Key_G, Qt::AltModifier);
    ASSERT_EQ(w->modeText(), QStringLiteral("xem")) << rec.texts.join(u'\n').toStdString();
    // The accounts 661 and 1121 were never typed here: they come with the chosen transaction kind.
    // The amount typed as 105000 is stored grouped, as 105.000.
    EXPECT_EQ(rows(QStringLiteral("SELECT c.loaict, c.taikhoan, c.tennganhang, l.matkno, l.matkco, l.StrSotienVND "
                                  "FROM finance.chungtu c JOIN finance.chitietct l ON l.idct = c.id")),
              QStringList{kind + QStringLiteral("|1200345678|Ngân hàng Nông nghiệp|661|1121|105.000")});
    // In the pattern ? stands for one character and * for any run, so "Giấy rút tiền mặt" would
    // match; the type of this voucher must not.
    EXPECT_FALSE(vntext::jetLikeMatch(QStringLiteral("Gi?y r?t*"), kind)) << kind.toStdString();

    control<forms::DataGrid>(w, "DBGridchitietct")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(here(), Qt::Key_I, Qt::AltModifier);
    QList<report::ReportPreview*> shown;
    for (QMdiSubWindow* sub : main->mdiArea->subWindowList())
        if (auto* p = qobject_cast<report::ReportPreview*>(sub->widget()))
            shown << p;
    ASSERT_FALSE(shown.isEmpty()) << rec.texts.join(u'\n').toStdString();
    // Filled in the order of shown, so an index found here also picks the preview with that
    // layout.
    QStringList layouts;
    for (const report::ReportPreview* p : shown)
        layouts << mau(p);
    EXPECT_TRUE(layouts.contains(QStringLiteral("brunckb.rpt"))) << layouts.join(u' ').toStdString();
    EXPECT_FALSE(layouts.contains(QStringLiteral("brruttienmat.rpt"))) << layouts.join(u' ').toStdString();
    const report::ReportPreview* order = shown.at(int(layouts.indexOf(QStringLiteral("brunckb.rpt"))));
    if (!order)
        return;
    const QString page = trang(order);
    // The unit's own account, 0011223344, must be on the page along with the payee's details and
    // the amount.
    for (const char* want : {"Công ty Điện lực Ba Đình", "1200345678", "Ngân hàng Nông nghiệp", "105.000", "0011223344"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(want))) << want << "\n" << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("GIẤY RÚT TIỀN MẶT"), Qt::CaseInsensitive)) << page.toStdString();
}

} // namespace
