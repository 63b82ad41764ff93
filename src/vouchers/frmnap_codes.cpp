// The voucher window's bank and budget code boxes, of the header and of the
// strip under the lines: what each remembers on entry and completes or
// checks on leaving.
#include "vouchers/frmnap.h"
#include "vouchers/frmnap_linegrid.h"
#include "lookup/codebox_ui.h"
#include "lookup/codechecks.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/keys.h"
#include "platform/text/vntext.h"
#include "core/globals.h"
#include "core/sortcode.h"
#include "ui/numberbox_ui.h"

#include <QtWidgets/QLineEdit>

// Runs what happens when a bank or budget code box gains or loses the focus. On entry the box's
// name and text go into mGiaTriBanDau, and on leaving that value decides whether the code is
// looked up again. Leaving does nothing unless the voucher is being entered or edited. A lookup
// reports its result in the shared gDaThayDoi; after a bank match the linked boxes are filled from
// the current row of gRsNganHang, and after a match in the NSCD list the line's Muc and TieuMuc
// cells are written.
void frmnap::codeBoxGotFocus(QLineEdit* box)
{
    if (box == Txttennganhang || box == Txttaikhoan || box == Txtmasonsnn || box == Txtmakhobac)
        return; // they remember nothing
    if (box == Txtloai || box == Txtkhoan) {
        // Both remember the Khoản text under one key.
        mGiaTriBanDau = QStringLiteral("Txtloai") + Txtkhoan->text();
        box->selectAll();
        return;
    }
    mGiaTriBanDau = box->objectName() + box->text();
    if (box == TxtmucNSCD || box == TxttieumucNSCD || box == TxtmucNSNN || box == TxttieumucNSNN)
        box->selectAll();
}

void frmnap::codeBoxLostFocus(QLineEdit* box)
{
    if (!isEnteringOrEditing())
        return;
    SharedState& g = G();
    if (box == Txttennganhang || box == Txttaikhoan || box == Txtmasonsnn || box == Txtmakhobac) {
        cutAndClean(box, box == Txttennganhang ? 253 : 50);
        return;
    }
    // Copies the item and sub-item boxes into the current line. The sub-item box passes true, so
    // the focus goes to the grid before the column is set; the item box passes false and leaves
    // the focus alone.
    const auto writeBudgetCells = [this](bool focusGrid) {
        if (focusGrid)
            DBGridchitietct->setFocus(Qt::OtherFocusReason);
        mLineGrid.goTo(vouchers::lines::Muc);
        mLineGrid.setCell(vouchers::lines::Muc, TxtmucNSCD->text());
        mLineGrid.setCell(vouchers::lines::TieuMuc, TxttieumucNSCD->text());
        DBGridchitietct->viewport()->update();
    };
    // Checks an item, sub-item and name box together against one list. The result is both returned
    // and left in gDaThayDoi, where other code of the window reads it.
    const auto check = [](QLineEdit* item, QLineEdit* sub, QLineEdit* ind, db::Recordset& list) {
        lookup::LineEditBox a(item), b(sub), c(ind);
        G().gDaThayDoi = lookup::KiemTraMucLuc(a, b, c, list);
        return G().gDaThayDoi;
    };
    if (box == TxtTennganhangno || box == TxtTennganhangco) {
        if (!boxChanged(box))
            return;
        expandAbbreviationIn(box, keys::Forced, g.gRsNganHang, QStringLiteral("tennganhang"));
        if (!g.gDaThayDoi)
            return;
        QLineEdit* account = box == TxtTennganhangno ? TxtSHtaikhoannganhangno : TxtSHtaikhoannganhangco;
        account->setText(g.gRsNganHang.text(QStringLiteral("sohieutaikhoannganhang")));
        // The line is stored only when the line set stands on a record; with a negative position
        // there is nothing to update.
        if (Datachitietct.absolutePosition() >= 0)
            Datachitietct.updateRecord();
        DBGridchitietct->viewport()->update();
        account->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (box == TxtSHtaikhoannganhangno || box == TxtSHtaikhoannganhangco) {
        if (!boxChanged(box))
            return;
        // An account box is also searched through tennganhang, so after a match its own text is
        // replaced with the account number and the bank name goes to the box beside it.
        expandAbbreviationIn(box, keys::Forced, g.gRsNganHang, QStringLiteral("tennganhang"));
        if (!g.gDaThayDoi)
            return;
        (box == TxtSHtaikhoannganhangno ? TxtTennganhangno : TxtTennganhangco)
            ->setText(g.gRsNganHang.text(QStringLiteral("tennganhang")));
        box->setText(g.gRsNganHang.text(QStringLiteral("sohieutaikhoannganhang")));
        box->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (box == TxtmucNSCD) {
        // An unchanged item is still checked while its sub-item is empty, so a half-filled pair is
        // looked at again.
        if (!boxChanged(box) && !TxttieumucNSCD->text().isEmpty())
            return;
        TxtchitieuNSCD->clear();
        if (check(TxtmucNSCD, TxttieumucNSCD, TxtchitieuNSCD, g.gRsMLNSCD))
            writeBudgetCells(false);
        return;
    }
    if (box == TxttieumucNSCD) {
        if (!boxChanged(box))
            return;
        TxtchitieuNSCD->clear();
        if (check(TxtmucNSCD, TxttieumucNSCD, TxtchitieuNSCD, g.gRsMLNSCD))
            writeBudgetCells(true);
        return;
    }
    if (box == TxtchitieuNSCD) {
        // Unlike the two code boxes, this one is not cleared first: its text is what the check
        // works from.
        if (boxChanged(box) && check(TxtmucNSCD, TxttieumucNSCD, TxtchitieuNSCD, g.gRsMLNSCD)) {
            mLineGrid.setCell(vouchers::lines::Muc, TxtmucNSCD->text());
            mLineGrid.setCell(vouchers::lines::TieuMuc, TxttieumucNSCD->text());
        }
        return;
    }
    if (box == TxtmucNSNN || box == TxttieumucNSNN) {
        if (!boxChanged(box) && !(box == TxtmucNSNN && TxttieumucNSNN->text().isEmpty()))
            return;
        TxtchitieuNSNN->clear();
        check(TxtmucNSNN, TxttieumucNSNN, TxtchitieuNSNN, g.gRsMLNSNN);
        return;
    }
    if (box == TxtchitieuNSNN || box == Txtchitieuloaikhoan) {
        if (boxChanged(box)) {
            if (box == TxtchitieuNSNN)
                check(TxtmucNSNN, TxttieumucNSNN, TxtchitieuNSNN, g.gRsMLNSNN);
            else
                check(Txtloai, Txtkhoan, Txtchitieuloaikhoan, g.gRsLoaiKhoan);
        }
        // Runs for an unchanged box too, and after the check, so text the check put in is also cut
        // to 150 characters.
        cutAndClean(box, 150);
        return;
    }
    if (box == Txtloai || box == Txtkhoan) {
        // The comparison is built with the key that codeBoxGotFocus stored for both boxes.
        // boxChanged would use the box's own name, and Txtkhoan would then count as changed each
        // time.
        const bool changed = !vntext::equalNoCase(QStringLiteral("Txtloai") + Txtkhoan->text(), mGiaTriBanDau);
        if (!changed && !(box == Txtloai && Txtkhoan->text().isEmpty()))
            return;
        Txtchitieuloaikhoan->clear();
        check(Txtloai, Txtkhoan, Txtchitieuloaikhoan, g.gRsLoaiKhoan);
    }
}
