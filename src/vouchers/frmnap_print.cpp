// The voucher window's print button: every slip the voucher's lines and kind
// call for, each in its own preview window.
#include "vouchers/frmnap.h"
#include "core/globals.h"
#include "mainwindow/frmmain.h"
#include "platform/report/reportrunner.h"
#include "core/messages.h"
#include "vouchers/voucherprint.h"
#include "vouchers/voucherprint_ui.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {
// The print control of the window and what stays between clicks: the stock
// direction the last scan found and the A4 answer of the click.
struct PrintState {
    report::ReportRunner CrystalReport1;
    voucherprint::PostingFlags flags;
    QString KieuInChungTuGhiSo;
};
PrintState& printState()
{
    static PrintState* st = new PrintState;
    return *st;
}
QString boxText(const QLineEdit* box) { return box ? box->text() : QString(); }
} // namespace

void frmnap::Cmdin_Click()
{
    // Nothing to print while a voucher is entered.
    if (windowMode() != WindowMode::View)
        return;
    if (Data1.recordCount() == 0 || Data1.absolutePosition() < 0) {
        showNotice(QStringLiteral("Chưa có chứng từ!"), NoticeKind::Ok);
        return;
    }
    PrintState& st = printState();
    st.KieuInChungTuGhiSo.clear();
    voucherprint::VoucherHeader h;
    h.id = Data1.value(QStringLiteral("id")).toLongLong();
    h.loaiCT = boxText(TxtloaiCT);
    h.sohieuct = boxText(txtSohieuct);
    h.ngayct = boxText(Txtngayct);
    h.nguoigiaodich = boxText(Txtnguoigiaodich);
    h.diachidienthoai = boxText(Txtdiachidienthoai);
    h.noidunggiaodich = boxText(Txtnoidunggiaodich);
    h.soctgoc = boxText(Txtsoctgoc);
    h.tennganhang = boxText(Txttennganhang);
    h.taikhoan = boxText(Txttaikhoan);
    h.masonsnn = boxText(Txtmasonsnn);
    h.makhobac = boxText(Txtmakhobac);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const voucherprint::Plan plan = voucherprint::buildPrintPlan(h, st.flags, voucherprint::Settings::from(run(), voucherprint::printChoices()));
    st.flags = plan.flags;
    QApplication::restoreOverrideCursor();
    frmmain* m = frmmain::instance();
    voucherprint::printSlips(plan, st.CrystalReport1, m ? m->mdiArea : nullptr, st.KieuInChungTuGhiSo);
}
