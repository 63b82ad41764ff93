// The opening balances window between its commands: the cell rules of the
// grid, its other events, the focus rules of the fields, the filter combos
// and the keyboard commands.
#include "balances/frmsodudaunam.h"

#include "lookup/codebox_ui.h"
#include "lookup/codechecks.h"
#include "lookup/frmthamkhao.h"
#include "lookup/lookuprequest_ui.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "core/expressions.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/numberbox_ui.h"
#include "core/numbers.h"
#include "core/sortcode.h"

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>

namespace {

namespace opening = balances::opening;

// These are Windows virtual-key codes, the numbering in which legacyKeyCode's result is compared
// in formKeyUp; the literals 13, 32 and 188 there belong to the same numbering.
constexpr int kF4 = 115, kF5 = 116, kF6 = 117, kF8 = 119, kF9 = 120, kEsc = 27;

// Forced completion of the word that ends the text, on the scratch box.
bool complete(QLineEdit* box, db::Recordset& list, const char* value, const char* alt = nullptr)
{
    // The user may have left the caret anywhere in a real box, so it is moved to the end for the
    // last word to be the one completed.
    box->setCursorPosition(int(box->text().size()));
    lookup::LineEditBox b(box);
    // The result goes both to the shared flag and to the caller. After a true result the callers
    // read further fields straight from the same list, so the list must still stand on the matched
    // row: nothing may move it in between.
    G().gDaThayDoi = lookup::replaceShortcutRequired(b, list, QLatin1String(value), alt ? QLatin1String(alt) : QString());
    return G().gDaThayDoi;
}

} // namespace

// --- cell rules ------------------------------------------------------------

void frmsodudaunam::grid_BeforeColUpdate(int index, const QVariant&, bool* cancel)
{
    // Runs when a cell is about to be stored. Code and name columns are completed through the
    // scratch box and leave early if that succeeded; amounts are worked out and grouped; then the
    // account is checked against the chart, or the amount against the largest allowed. A refusal
    // is signalled through cancel in the amount case alone.
    forms::DataGrid* g = DBGridchitietct;
    SharedState& s = G();
    // Completion and amount formatting follow the column the grid stands on, falling back to the
    // reported one when the grid has none. The account and size checks further down use the
    // reported column itself.
    const int col = g->col() >= 0 ? g->col() : index;
    draft_.justCompleted = false;
    // The range test relies on the bank, fund and union columns being neighbours in the column
    // enumeration; a column inserted among them would be completed here too and fall into the
    // default case.
    if (col == opening::Unit || col == opening::Party || col == opening::Currency ||
        (col >= opening::BankName && col <= opening::UnionSubitem)) {
        // Completion works on a line edit, not on a cell, so the cell's text travels through Txt1
        // and is written back below if the flag says it changed.
        Txt1->setText(g->columnText(col));
        // Cleared first because a blank union item runs no completion, and a result left from an
        // earlier field would then be taken for this cell's.
        s.gDaThayDoi = false;
        switch (col) {
        case opening::Unit:
            // A completed unit fills the party only where that is blank, so a party already chosen
            // is kept.
            if (complete(Txt1, s.gRsPhongBan, "tenphongban", "Maphongban") && g->columnText(opening::Party).isEmpty())
                g->setColumnText(opening::Party, s.gRsPhongBan.text(QStringLiteral("tenphongban")).trimmed());
            break;
        case opening::Party:
            // In the other direction the unit is overwritten: it is taken from the completed
            // party's own record even if one was typed before.
            if (complete(Txt1, s.gRsDoiTuong, "tendoituong"))
                g->setColumnText(opening::Unit, s.gRsDoiTuong.text(QStringLiteral("tenphongban")).trimmed());
            break;
        case opening::Currency:
            complete(Txt1, s.gRsLoaiTien, "loaitien");
            break;
        case opening::BankName:
        case opening::BankAccount:
            // Both bank columns are matched by the bank's name, and a match fills the pair from
            // one record, so name and account number cannot come from different banks.
            if (complete(Txt1, s.gRsNganHang, "tennganhang")) {
                g->setColumnText(opening::BankName, s.gRsNganHang.text(QStringLiteral("tennganhang")).trimmed());
                g->setColumnText(opening::BankAccount,
                                 s.gRsNganHang.text(QStringLiteral("sohieutaikhoannganhang")).trimmed());
                // Txt1 holds the completed bank name at this point, and the common code below
                // copies Txt1 into the current cell. Without this swap the account number column
                // would receive the name.
                if (col == opening::BankAccount)
                    Txt1->setText(s.gRsNganHang.text(QStringLiteral("sohieutaikhoannganhang")).trimmed());
            }
            break;
        case opening::Fund:
            complete(Txt1, s.gRsNguonKP, "nguonkp");
            break;
        default: { // the union item and sub-item
            // unionItemRule reads its input from these two boxes and writes its result back to
            // both grid cells, so the boxes are loaded from the row first.
            TxtmucNSCD->setText(g->columnText(opening::UnionItem));
            TxttieumucNSCD->setText(g->columnText(opening::UnionSubitem));
            // A blank item has nothing to complete; the indicator stays.
            if (!TxtmucNSCD->text().isEmpty())
                unionItemRule();
            // Read again because the rule may have rewritten the cell; the old text in Txt1 would
            // otherwise undo it.
            Txt1->setText(g->columnText(col));
            break;
        }
        }
        // A completed cell needs none of the checks below. justCompleted tells formKeyUp that the
        // Enter being released has already done its completing, so that it merely moves on.
        if (s.gDaThayDoi) {
            g->setColumnText(col, Txt1->text());
            s.gDangGoThapPhan = false;
            draft_.justCompleted = true;
            return;
        }
    }
    // Any of the four operators sends the text to be worked out as an expression before the
    // thousands are grouped. A leading minus counts too, so -500 takes this path as well.
    if (opening::isAmount(col)) {
        QString t = g->columnText(col);
        if (t.contains(u'+') || t.contains(u'-') || t.contains(u'*') || t.contains(u'/'))
            TinhOBieuThuc(t);
        // The caret at the end of the whole part, so that a typed decimal part
        // does not keep the thousands from being grouped.
        int caret = t.contains(u',') ? int(t.indexOf(u',')) : int(t.size());
        // For 1234567,5 the caret passed is 7, the index of the comma; for 1234567 it is also 7,
        // the length of the text.
        ChenDauChamKhiGo(t, caret);
        g->setColumnText(col, t);
    }
    // Only result 1, an unknown account, is acted on here: the cell is emptied and storing goes on
    // with the blank. Result 2, an account that has detail accounts, is reported by
    // grid_RowColChange when the column is left.
    if (index == opening::Account) {
        const QString code = g->columnText(opening::Account).trimmed();
        g->setColumnText(opening::Account, code);
        if (!code.isEmpty() && lookup::KiemTraTaiKhoan(code, G().gRsTaiKhoan) == 1) {
            showNotice(QStringLiteral("Không có tài khoản ") + code, NoticeKind::Ok);
            g->setColumnText(opening::Account, QString());
            g->setFocus();
            return;
        }
    } else if (opening::isAmount(index)) {
        const QString typed = g->columnText(index);
        if (balances::amountTooLarge(typed)) {
            // Refused as the vouchers refuse it; the cell keeps its value and
            // opens again on what was typed, for it to be put right.
            s.gDangGoThapPhan = false;
            showNotice(QString::fromUtf16(kMaxAmountMessage), NoticeKind::Ok);
            *cancel = true;
            // Queued with a zero delay so that it runs after the grid has finished refusing the
            // update. The column and the typed text are captured because the cell holds its old
            // value by then. With the grid as context object, the call is dropped if the grid is
            // destroyed first.
            QTimer::singleShot(0, g, [g, index, typed] {
                g->setFocus();
                g->setCol(index);
                static_cast<QAbstractItemView*>(g)->edit(g->currentIndex());
                if (auto* e = qobject_cast<QLineEdit*>(g->cellEditor()))
                    e->setText(typed);
            });
            return;
        }
        // The order of the boxes must match the four amount columns starting at VndDebit: an index
        // of VndDebit + 2 picks TxtSodudaunamngoaiteno. The format writes plain digits without
        // decimals, so 1500000 stays 1500000 instead of becoming 1.5e+06.
        QLineEdit* boxes[4] = {TxtSodudaunamvndno, TxtSodudaunamvndco, TxtSodudaunamngoaiteno, TxtSodudaunamngoaiteco};
        boxes[index - opening::VndDebit]->setText(QString::number(balances::storedAmount(typed), 'f', 0));
    }
    s.gDangGoThapPhan = false;
}

void frmsodudaunam::grid_AfterColUpdate(int)
{
    // Remembers the grid as the control a lookup belongs to; keyF5 sets the same field to whatever
    // has the focus.
    mDieuKhienTraCuu = DBGridchitietct;
    // The row's edits are handed to Data1 before the totals are worked out, so the sums are not
    // asked for while the cell is still pending.
    Data1.updateRecord();
    Tinhsoduvnd();
}

void frmsodudaunam::grid_BeforeUpdate(bool*)
{
    // A row is never refused here; a blank currency or fund gets its default just before the row
    // is written.
    if (DBGridchitietct->columnText(opening::Currency).isEmpty())
        DBGridchitietct->setColumnText(opening::Currency, QStringLiteral("Đồng Việt Nam"));
    if (DBGridchitietct->columnText(opening::Fund).isEmpty())
        DBGridchitietct->setColumnText(opening::Fund, QStringLiteral("Kinh phí CĐ"));
}

void frmsodudaunam::grid_AfterUpdate()
{
    // In the grassroots layout the rows are not typed in the grid, so there is nothing to store or
    // total from here.
    if (!draft_.accounts)
        return;
    Data1.updateRecord();
    Tinhsoduvnd();
}

void frmsodudaunam::grid_RowColChange(int lastRow, int lastCol)
{
    // mRestoring is set while the window itself moves the rows or the column; without this test
    // such moves would raise the messages below and overwrite the remembered row.
    if (!draft_.accounts || mRestoring)
        return;
    forms::DataGrid* g = DBGridchitietct;
    draft_.justCompleted = false;
    // A new entry must be finished on its own row. If it began on row 5 and the user clicks row 3,
    // the message appears and the position goes back to 5. A negative enteringRow means no row has
    // been noted yet, so the first move is let through.
    if (windowMode() == WindowMode::New && g->currentRecord() != draft_.enteringRow && draft_.enteringRow >= 0) {
        showNotice(QStringLiteral("Phải nhập xong dòng hiện này và ghi đĩa mới chuyển sang dòng khác!"),
                     NoticeKind::Ok);
        // Putting the position back is itself a row change, so the rules are held still around it.
        mRestoring = true;
        Data1.setAbsolutePosition(draft_.enteringRow);
        mRestoring = false;
        return;
    }
    // Checked only when the column just left is the account. Either message returns before the new
    // row is noted, so enteringRow and valueOnEntry still describe the place the user came from.
    if (isEditMode() && lastCol == opening::Account) {
        // The account just typed: that of the row left, or of this row.
        const QString code = (lastRow >= 0 ? g->textAt(lastRow, opening::Account) : g->columnText(opening::Account));
        if (!code.isEmpty()) {
            const qint16 r = lookup::KiemTraTaiKhoan(code, G().gRsTaiKhoan);
            if (r == 1) {
                showNotice(QStringLiteral("không có tài khoản ") + code, NoticeKind::Ok);
                return;
            }
            if (r == 2) {
                showNotice(QStringLiteral("Không dùng tài khoản ") + code +
                                 QStringLiteral(" được vì tài khoản này có chi tiết, phải chọn tài khoản chi tiết!"),
                             NoticeKind::Ok);
                return;
            }
        }
    }
    // Noted last, once the move is accepted; this is the row the next move in New mode is compared
    // with.
    draft_.enteringRow = g->currentRecord();
    // The control's name is put before the text so that equal texts in two different controls do
    // not pass for an unchanged field.
    draft_.valueOnEntry = g->objectName() + g->columnText(g->col());
}

void frmsodudaunam::Data1_Reposition()
{
    // Override cursors are stacked and each restore removes one, so the loop runs until the
    // ordinary cursor is back, however many waits were started.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    mrecnum->setText(Data1.positionText());
    // The first move after the count was reset is the rows being opened and is merely noted. From
    // the second one on, the grassroots panel is refreshed for the row arrived at.
    if (draft_.moves == 0) {
        draft_.moves = 1;
        return;
    }
    if (!draft_.accounts)
        HienThiTheoLoaiSoDu();
}

// --- focus rules -----------------------------------------------------------

bool frmsodudaunam::eventFilter(QObject* o, QEvent* e)
{
    // Focus events are observed, not consumed: they still go on to the base class, and the widget
    // gets its own handling of them.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        if (auto* w = qobject_cast<QWidget*>(o)) {
            if (e->type() == QEvent::FocusIn)
                gotFocus(w);
            else
                lostFocus(w);
        }
    }
    return forms::FormWindow::eventFilter(o, e);
}

void frmsodudaunam::gotFocus(QWidget* w)
{
    // The two filter boxes are completed on leaving without being compared with their entry value,
    // so none is recorded for them.
    if (w == Mphongbandanhap || w == Mdoituongdanhap)
        return;
    if (w == DBGridchitietct) {
        draft_.valueOnEntry = w->objectName() + DBGridchitietct->columnText(DBGridchitietct->col());
        update();
        return;
    }
    auto* box = qobject_cast<QLineEdit*>(w);
    if (!box)
        return;
    draft_.valueOnEntry = box->objectName() + box->text();
    // The item and sub-item codes are selected whole, so typing replaces the old code instead of
    // adding to it.
    if (box == TxtmucNSCD || box == TxttieumucNSCD || box == TxtmucNSNN || box == TxttieumucNSNN)
        box->selectAll();
}

void frmsodudaunam::lostFocus(QWidget* w)
{
    // The filter boxes, in any mode.
    if (w == Mphongbandanhap) {
        complete(Mphongbandanhap, G().gRsPhongBan, "tenphongban", "Maphongban");
        // Leaving a blank filter box does not run the filter again; the rows shown stay as they
        // were.
        if (!Mphongbandanhap->text().trimmed().isEmpty())
            LocSoDuDauNam();
        return;
    }
    if (w == Mdoituongdanhap) {
        complete(Mdoituongdanhap, G().gRsDoiTuong, "tendoituong");
        // setChecked emits toggled but not clicked, so the handler is called by hand. If the box
        // is ticked already, leaving the field changes nothing.
        if (!Mdoituongdanhap->text().trimmed().isEmpty() && !Checkloaidoituong->isChecked()) {
            Checkloaidoituong->setChecked(true);
            Check_Click();
        }
        return;
    }
    // The remaining rules write to the fields of a row, so they stop here unless a row is being
    // entered or edited.
    if (!isEditMode())
        return;
    auto* box = qobject_cast<QLineEdit*>(w);
    if (!box)
        return;
    if (box == MtxtStrsotienvnd) {
        const QString t = box->text().trimmed();
        // An amount that comes to zero is shown as a blank box.
        if (!t.isEmpty() && balances::leadingNumber(t) == 0)
            box->clear();
        return;
    }
    const bool changed = box->objectName() + box->text() != draft_.valueOnEntry;
    // The item rule also runs on an unchanged item whose sub-item is blank, so merely passing
    // through the box can still fill in the rest. The same holds for the TxtmucNSNN pair below.
    if (box == TxtmucNSCD) {
        if (changed || TxttieumucNSCD->text().isEmpty())
            unionItemRule();
    } else if (box == TxtmucNSNN) {
        if (changed || TxttieumucNSNN->text().isEmpty())
            stateItemRule();
    } else if (!changed) {
        return;
    } else if (box == TxttieumucNSCD || box == TxtchitieuNSCD) {
        // A changed sub-item makes the description beside it out of date, so it is dropped before
        // the check. When the description itself was changed it is kept, since it is then what the
        // check has to go by.
        if (box == TxttieumucNSCD)
            TxtchitieuNSCD->clear();
        lookup::LineEditBox a(TxtmucNSCD), b(TxttieumucNSCD), c(TxtchitieuNSCD);
        G().gDaThayDoi = lookup::KiemTraMucLuc(a, b, c, G().gRsMLNSCD);
    } else if (box == TxttieumucNSNN || box == TxtchitieuNSNN) {
        if (box == TxttieumucNSNN)
            TxtchitieuNSNN->clear();
        lookup::LineEditBox a(TxtmucNSNN), b(TxttieumucNSNN), c(TxtchitieuNSNN);
        G().gDaThayDoi = lookup::KiemTraMucLuc(a, b, c, G().gRsMLNSNN);
    } else if (box == Mtxtnguoigiaodich) {
        TuDongDienTenDoiTuong();
    } else if (box == Mtxttennganhangnoco || box == MtxtSHtaikhoannganhangnoco) {
        bankCompletion(box);
        // After a completion the focus goes to the account number box, whichever of the two bank
        // boxes was left.
        if (G().gDaThayDoi)
            MtxtSHtaikhoannganhangnoco->setFocus();
    }
}

void frmsodudaunam::unionItemRule()
{
    // The old description is removed so that the check goes by the item and sub-item alone.
    TxtchitieuNSCD->clear();
    lookup::LineEditBox a(TxtmucNSCD), b(TxttieumucNSCD), c(TxtchitieuNSCD);
    G().gDaThayDoi = lookup::KiemTraMucLuc(a, b, c, G().gRsMLNSCD);
    // The grid holds this pair as cells in the accounts layout, so a completed pair is copied
    // there if a row is current. In the grassroots layout the boxes alone carry it.
    if (G().gDaThayDoi && DBGridchitietct->currentRecord() >= 0 && draft_.accounts) {
        DBGridchitietct->setColumnText(opening::UnionItem, TxtmucNSCD->text());
        DBGridchitietct->setColumnText(opening::UnionSubitem, TxttieumucNSCD->text());
    }
}

void frmsodudaunam::stateItemRule()
{
    // Works as unionItemRule does but on the other list, and its result stays in the boxes: no
    // grid cell is written.
    TxtchitieuNSNN->clear();
    lookup::LineEditBox a(TxtmucNSNN), b(TxttieumucNSNN), c(TxtchitieuNSNN);
    G().gDaThayDoi = lookup::KiemTraMucLuc(a, b, c, G().gRsMLNSNN);
}

void frmsodudaunam::TuDongDienTenDoiTuong()
{
    // Called on Enter as well as on leaving the field, so it makes its own test that the text
    // differs from the one on entry.
    if (Mtxtnguoigiaodich->objectName() + Mtxtnguoigiaodich->text() == draft_.valueOnEntry)
        return;
    // Units are tried first, and parties only if no unit matched; a shortcut known to both lists
    // therefore gives the unit.
    if (!complete(Mtxtnguoigiaodich, G().gRsPhongBan, "tenphongban", "Maphongban"))
        complete(Mtxtnguoigiaodich, G().gRsDoiTuong, "tendoituong");
}

void frmsodudaunam::bankCompletion(QLineEdit* box)
{
    SharedState& s = G();
    lookup::LineEditBox b(box);
    // Either box is matched against the bank's name. Unlike complete(), this leaves the caret
    // where the user had it.
    G().gDaThayDoi = lookup::replaceShortcutRequired(b, s.gRsNganHang, QStringLiteral("tennganhang"));
    if (s.gDaThayDoi) {
        // Both boxes are filled from the matched record, so text typed in the account number box
        // is replaced by that bank's number.
        Mtxttennganhangnoco->setText(s.gRsNganHang.text(QStringLiteral("tennganhang")).trimmed());
        MtxtSHtaikhoannganhangnoco->setText(s.gRsNganHang.text(QStringLiteral("sohieutaikhoannganhang")).trimmed());
    }
}

void frmsodudaunam::comboPicked(forms::DataCombo* combo)
{
    // The account combo is the fallback in both choices, so a further combo connected here would
    // need its own branch in each.
    QLineEdit* box = combo == DBCombophongbandanhap ? Mphongbandanhap
                     : combo == DBComboloaidoituongdanhap ? Mdoituongdanhap
                                                          : Mtaikhoandanhap;
    QCheckBox* check = combo == DBCombophongbandanhap ? Checkphongban
                       : combo == DBComboloaidoituongdanhap ? Checkloaidoituong
                                                            : Checktaikhoan;
    // The box is filled before any filtering, because the filter is taken from the bar as it is
    // shown. An already ticked check filters at once; otherwise ticking it goes through
    // Check_Click.
    box->setText(combo->currentText());
    if (check->isChecked()) {
        LocSoDuDauNam();
    } else {
        check->setChecked(true);
        Check_Click();
    }
}

// --- keys ------------------------------------------------------------------

QWidget* frmsodudaunam::activeControl() const
{
    QWidget* f = QApplication::focusWidget();
    // While a cell is open the focus is on its editor, a child of the grid; callers want the grid
    // itself. The result is null when nothing in the application has the focus.
    if (f && DBGridchitietct->isAncestorOf(f))
        return DBGridchitietct;
    return f;
}

bool frmsodudaunam::formKeyDown(QKeyEvent* e)
{
    // Enter and Esc type nothing in this window; an open grid cell keeps its
    // own Enter, which commits it.
    if (e->key() == Qt::Key_Escape)
        return true;
    // The work of Enter is done on its release, in formKeyUp.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && activeControl() != DBGridchitietct)
        return true;
    return false;
}

bool frmsodudaunam::formKeyUp(QKeyEvent* e)
{
    SharedState& s = G();
    const int key = legacyKeyCode(e);
    const int shift = legacyShiftState(e);
    QWidget* active = activeControl();
    forms::DataGrid* g = DBGridchitietct;
    // Read and cleared on each release, so that a completion counts for one key only and a later
    // Enter is handled in the usual way.
    const bool completedOnCommit = draft_.justCompleted;
    draft_.justCompleted = false;

    // Number keys in the amount cells and the amount box.
    if (key != 13 && !s.gDangGoThapPhan && isEditMode() &&
        (active == MtxtStrsotienvnd || (active == g && opening::isAmount(g->col())))) {
        // The cell editor is null when no cell is open, and the key then falls through to the
        // switch.
        QLineEdit* box = active == MtxtStrsotienvnd ? MtxtStrsotienvnd : qobject_cast<QLineEdit*>(g->cellEditor());
        if (box && box != MtxtStrsotienvnd) {
            // Regrouping may consume the key; gPhimSoDaXuLy says whether it did, and only then
            // does the release end here.
            XuLyPhimSo(box, shift, key, s.gDangGoThapPhan);
            if (s.gPhimSoDaXuLy)
                return true;
        } else if (box == MtxtStrsotienvnd && s.gPhimSoDaXuLy) {
            // The number box itself regrouped on this release.
            return true;
        }
    }

    switch (key) {
    case kF8:
        SaoChepSoChon(active);
        activateWindow();
        return true;
    case kF9:
        keyF9(active);
        return true;
    case kEsc:
        // Esc drops the lookup result only if it is this one word; any other pending result is
        // left for its own reader.
        if (s.gKetQuaTraCuu == QLatin1String("frmthamkhaodat"))
            s.gKetQuaTraCuu.clear();
        return true;
    case kF4:
        keyF4(active);
        return true;
    case kF5:
        keyF5(active);
        return true;
    case kF6:
        keyF6(active);
        return true;
    case 13:
    case 32:
    case 188:
        if (key == 13 && active == g && completedOnCommit && isEditMode()) {
            // The commit of this Enter completed the cell.
            if (g->col() != opening::Count - 1)
                g->setCol(g->col() + 1);
            return true;
        }
        keyEnter(active, key);
        // Enter ends here, while space and comma are reported as not handled, since they are also
        // characters of the text being typed.
        return key == 13;
    default:
        return false;
    }
}

void frmsodudaunam::keyF4(QWidget* active)
{
    forms::DataGrid* g = DBGridchitietct;
    // Outside entry F4 can empty the two filter boxes and nothing else; during entry those same
    // boxes are left alone.
    if (!isEditMode()) {
        if (active == Mphongbandanhap || active == Mdoituongdanhap)
            static_cast<QLineEdit*>(active)->clear();
        return;
    }
    if (active == Mphongbandanhap || active == Mdoituongdanhap)
        return;
    if (active == g) {
        const int col = g->col();
        if (col < 0 || g->currentRecord() < 0)
            return;
        g->setColumnText(col, QString());
        // Cells that belong together are emptied together: either bank cell clears both, and the
        // union item takes its sub-item along. Clearing the sub-item alone keeps the item.
        if (col == opening::BankName || col == opening::BankAccount) {
            g->setColumnText(opening::BankName, QString());
            g->setColumnText(opening::BankAccount, QString());
        } else if (col == opening::UnionItem) {
            g->setColumnText(opening::UnionSubitem, QString());
            TxtmucNSCD->clear();
            TxttieumucNSCD->clear();
        }
        // The cell rules are run on the emptied cell as if it had been typed, so that, for an
        // amount, the hidden box beside the grid follows. No cancel flag is passed, as there is no
        // pending update to refuse.
        grid_BeforeColUpdate(col, QVariant(), nullptr);
        Data1.updateRecord();
        Tinhsoduvnd();
        return;
    }
    auto* box = qobject_cast<QLineEdit*>(active);
    // Read-only and hidden boxes keep their text even if they have the focus.
    if (!box || box->isReadOnly() || !box->isVisible())
        return;
    // Item, sub-item and description describe one entry of the list, so they are cleared as a
    // group.
    if (box == TxtmucNSCD || box == TxttieumucNSCD || box == TxtchitieuNSCD) {
        TxtmucNSCD->clear();
        TxttieumucNSCD->clear();
        TxtchitieuNSCD->clear();
    } else if (box == TxtmucNSNN || box == TxttieumucNSNN || box == TxtchitieuNSNN) {
        TxtmucNSNN->clear();
        TxttieumucNSNN->clear();
        TxtchitieuNSNN->clear();
    } else {
        box->clear();
    }
}

void frmsodudaunam::keyF5(QWidget* active)
{
    if (!active)
        return;
    SharedState& s = G();
    forms::DataGrid* g = DBGridchitietct;
    auto* box = qobject_cast<QLineEdit*>(active);
    // The value before the lookup becomes the entry value, so a text the lookup puts in counts as
    // changed when the field is left.
    draft_.valueOnEntry = active->objectName() + (box ? box->text() : active == g ? g->columnText(g->col()) : QString());
    mDieuKhienTraCuu = active;
    auto clean = [](const QString& t) { return LamSachChuoi(t); };
    // Builds one search condition. The code 12 for muc gives muc like '12*', a match from the
    // start; with contains set, abc gives '*abc*', a match anywhere. A blank text gives an empty
    // condition.
    auto cond = [&](const QString& field, const QString& text, bool contains) {
        const QString t = clean(text);
        if (t.isEmpty())
            return QString();
        return field + QStringLiteral(" like '") + (contains ? QStringLiteral("*") : QString()) + t + QStringLiteral("*'");
    };
    QString key, c1, c2, c3;
    // Stays -1 for anything but the grid, so the column tests after the lookup cannot match by
    // accident.
    const int col = active == g ? g->col() : -1;
    if (active == g) {
        const QString cell = g->columnText(col);
        switch (col) {
        case opening::Account:
            key = QStringLiteral("Bangtaikhoan");
            c1 = cond(QStringLiteral("mataikhoan"), cell, false);
            break;
        case opening::Unit:
            key = QStringLiteral("Bangphongban");
            c1 = cond(QStringLiteral("tenphongban"), cell, true);
            break;
        case opening::Party:
            key = QStringLiteral("Bangdoituong");
            c1 = cond(QStringLiteral("tendoituong"), cell, true);
            break;
        case opening::Currency:
            key = QStringLiteral("Bangloaitien");
            c1 = cond(QStringLiteral("loaitien"), cell, true);
            break;
        case opening::BankName:
        case opening::BankAccount:
            key = QStringLiteral("Bangnganhang");
            // Both bank cells narrow the search, whichever of them has the focus.
            c1 = cond(QStringLiteral("tennganhang"), g->columnText(opening::BankName), true);
            c2 = cond(QStringLiteral("sohieutaikhoannganhang"), g->columnText(opening::BankAccount), true);
            break;
        case opening::Fund:
            key = QStringLiteral("Bangnguonkp");
            c1 = cond(QStringLiteral("nguonkp"), cell, true);
            break;
        case opening::UnionItem:
        case opening::UnionSubitem:
            key = QStringLiteral("BangMLNSCD");
            c1 = cond(QStringLiteral("muc"), g->columnText(opening::UnionItem), false);
            c2 = cond(QStringLiteral("tieumuc"), g->columnText(opening::UnionSubitem), false);
            break;
        // The amount columns have no list to open.
        default: return;
        }
    } else if (active == TxtchitieuNSCD) {
        key = QStringLiteral("BangMLNSCD");
        // A search by description leaves out the item and sub-item, so it ranges over the whole
        // list.
        c3 = cond(QStringLiteral("chitieu"), TxtchitieuNSCD->text(), true);
    } else if (active == TxtmucNSCD || active == TxttieumucNSCD) {
        key = QStringLiteral("BangMLNSCD");
        c1 = cond(QStringLiteral("muc"), TxtmucNSCD->text(), false);
        c2 = cond(QStringLiteral("tieumuc"), TxttieumucNSCD->text(), false);
    } else if (active == TxtchitieuNSNN) {
        key = QStringLiteral("BangMLNSNN");
        c3 = cond(QStringLiteral("chitieu"), TxtchitieuNSNN->text(), true);
    } else if (active == TxtmucNSNN || active == TxttieumucNSNN) {
        key = QStringLiteral("BangMLNSNN");
        c1 = cond(QStringLiteral("muc"), TxtmucNSNN->text(), false);
        c2 = cond(QStringLiteral("tieumuc"), TxttieumucNSNN->text(), false);
    } else if (active == Mtxttennganhangnoco || active == MtxtSHtaikhoannganhangnoco) {
        key = QStringLiteral("Bangnganhang");
        c1 = cond(QStringLiteral("tennganhang"), Mtxttennganhangnoco->text(), true);
        c2 = cond(QStringLiteral("sohieutaikhoannganhang"), MtxtSHtaikhoannganhangnoco->text(), true);
    } else if (active == Mtxtnguoigiaodich) {
        // The caption decides which list the one name box stands for: kind 7 looks among the
        // units, any other kind among the parties.
        const bool unit = balances::kindOfCaption(lblff->text()) == 7;
        key = unit ? QStringLiteral("Bangphongban") : QStringLiteral("Bangdoituong");
        c1 = cond(unit ? QStringLiteral("tenphongban") : QStringLiteral("tendoituong"), Mtxtnguoigiaodich->text(), true);
    } else {
        return;
    }
    const auto p = MoBangTraCuu(mRun, key, QStringLiteral("bangthamkhao"), c1, c2, c3, this, active);
    // The lookup can be opened while viewing, but its answer is written to a field here only
    // during entry. An empty first part counts as no choice.
    if (p && !p->first.isEmpty() && isEditMode()) {
        if (active == g && (col == opening::Unit || col == opening::Party)) {
            // The returned pair is read differently by list: the unit's text is its second part,
            // the party's its first.
            g->setColumnText(col, col == opening::Unit ? p->second : p->first);
            // A cell set from code is then stored and totalled as a typed one would be.
            grid_AfterColUpdate(col);
        } else if (active == Mtxtnguoigiaodich) {
            Mtxtnguoigiaodich->setText(key == QLatin1String("Bangphongban") ? p->second : p->first);
        }
    }
    // The request to refresh the grid arrives as a shared word; it is cleared once served so that
    // the next F5 does not repeat it.
    if (s.gCanCapNhatLuoi == QLatin1String("cancapnhatdbgrid")) {
        grid_AfterColUpdate(g->col());
        s.gCanCapNhatLuoi.clear();
    }
    update();
}

void frmsodudaunam::keyF6(QWidget* active)
{
    forms::DataGrid* g = DBGridchitietct;
    const int record = g->currentRecord();
    // Records count from 0, so the first row has nothing above it to copy.
    if (!isEditMode() || record < 1 || !active)
        return;
    // The row above, read without moving the grid.
    draft_.rowAbove.clear();
    // One list holds the whole row: the grid's cells at 0 to Count - 1, then the budget fields, so
    // budget field i is found at Count + i.
    for (int c = 0; c < opening::Count; ++c)
        draft_.rowAbove << g->textAt(record - 1, c);
    const db::Recordset rs = Data1.recordset();
    for (const char* f : balances::kBudgetFields)
        draft_.rowAbove << forms::shownText(rs.valueAt(record - 1, QLatin1String(f)));
    // value() gives an empty text for an index outside the list, so a field that was not read
    // comes out blank.
    auto kept = [this](int i) { return draft_.rowAbove.value(i); };
    // The budget boxes' texts follow the grid's cells.
    auto keptBudget = [this](int i) { return draft_.rowAbove.value(opening::Count + i); };
    // Budget fields 3 to 5 belong to this group and 0 to 2 to the union group below; the order of
    // kBudgetFields must keep to that.
    if (active == TxtmucNSNN || active == TxttieumucNSNN || active == TxtchitieuNSNN) {
        TxtmucNSNN->setText(keptBudget(3));
        TxttieumucNSNN->setText(keptBudget(4));
        TxtchitieuNSNN->setText(keptBudget(5));
    } else if (active == TxtmucNSCD || active == TxttieumucNSCD || active == TxtchitieuNSCD) {
        TxtmucNSCD->setText(keptBudget(0));
        TxttieumucNSCD->setText(keptBudget(1));
        TxtchitieuNSCD->setText(keptBudget(2));
        // The union item and sub-item are also grid cells, so the copy has to reach both places.
        g->setColumnText(opening::UnionItem, keptBudget(0));
        g->setColumnText(opening::UnionSubitem, keptBudget(1));
    } else if (active == g) {
        const int col = g->col();
        if (col < 0)
            return;
        // Columns that make sense only together are copied together; a negative pair means the
        // column stands alone.
        const int pair = opening::pairedColumn(col);
        g->setColumnText(col, kept(col));
        if (pair >= 0)
            g->setColumnText(pair, kept(pair));
        if (opening::isAmount(col)) {
            QLineEdit* boxes[4] = {TxtSodudaunamvndno, TxtSodudaunamvndco, TxtSodudaunamngoaiteno, TxtSodudaunamngoaiteco};
            // Setting a cell from code does not go through grid_BeforeColUpdate here, so the
            // hidden amount box is brought along by hand, with the same column-to-box order.
            boxes[col - opening::VndDebit]->setText(QString::number(balances::storedAmount(kept(col)), 'f', 0));
        }
        Data1.updateRecord();
        Tinhsoduvnd();
        // The flag's earlier value is put back instead of false, so a hold begun by a caller is
        // not ended here. During the step the row rules keep still and no account message appears.
        const bool was = mRestoring;
        mRestoring = true;
        // From the sub-item the grid goes back to the item; from any other column it steps one to
        // the right.
        g->setCol(col == opening::UnionSubitem ? opening::UnionItem : col + 1);
        mRestoring = was;
    }
}

void frmsodudaunam::keyF9(QWidget* active)
{
    if (!isEditMode() || !active)
        return;
    forms::DataGrid* g = DBGridchitietct;
    // While this is set, formKeyUp skips the number handling, so pasted text is not regrouped key
    // by key; the cell rules clear it when the cell is stored.
    G().gDangGoThapPhan = true;
    if (active == g) {
        const QString text = QGuiApplication::clipboard()->text();
        if (text.isEmpty() || g->currentRecord() < 0 || g->isColumnLocked(g->col()))
            return;
        // Pasting needs an open editor, so the cell is opened first and the editor asked for again
        // afterwards; it may still be null if the cell refuses to open.
        if (!qobject_cast<QLineEdit*>(g->cellEditor()))
            static_cast<QAbstractItemView*>(g)->edit(g->currentIndex());
        // insert() puts the text at the caret and replaces any selection, leaving the rest of the
        // cell as it is.
        if (auto* e = qobject_cast<QLineEdit*>(g->cellEditor()))
            e->insert(text);
    } else if (qobject_cast<QLineEdit*>(active)) {
        pasteText(active);
    }
    update();
}

void frmsodudaunam::keyEnter(QWidget* active, int key)
{
    SharedState& s = G();
    // When viewing, these keys serve the filter bar. Enter and space complete the name first,
    // while a comma takes the text as typed. Ticking the check needs no Check_Click here because
    // the filter is run below in every case.
    if (windowMode() == WindowMode::View) {
        if (active == Mphongbandanhap) {
            if (key != 188 && complete(Mphongbandanhap, s.gRsPhongBan, "tenphongban", "Maphongban"))
                Mphongbandanhap->setText(Mphongbandanhap->text().trimmed());
            Checkphongban->setChecked(true);
        } else if (active == Mdoituongdanhap) {
            if (key != 188 && complete(Mdoituongdanhap, s.gRsDoiTuong, "tendoituong"))
                Mdoituongdanhap->setText(Mdoituongdanhap->text().trimmed());
            Checkloaidoituong->setChecked(true);
        } else if (active == Mtaikhoandanhap) {
            Checktaikhoan->setChecked(true);
        }
        LocSoDuDauNam();
        return;
    }
    if (!isEditMode())
        return;
    forms::DataGrid* g = DBGridchitietct;
    if (active == g) {
        // In the grid only Enter completes a cell; space and comma remain ordinary characters.
        if (key != 13 || g->currentRecord() < 0)
            return;
        s.gDaThayDoi = false;
        const int col = g->col();
        // The same completions as in grid_BeforeColUpdate, for an Enter whose commit did not
        // complete the cell. Here each case writes its own cells, and done records whether the
        // column may be left.
        Txt1->setText(g->columnText(col));
        bool done = false;
        switch (col) {
        case opening::Unit:
            if ((done = complete(Txt1, s.gRsPhongBan, "tenphongban", "Maphongban"))) {
                g->setColumnText(opening::Unit, Txt1->text());
                if (g->columnText(opening::Party).isEmpty())
                    g->setColumnText(opening::Party, s.gRsPhongBan.text(QStringLiteral("tenphongban")).trimmed());
            }
            break;
        case opening::Party:
            if ((done = complete(Txt1, s.gRsDoiTuong, "tendoituong"))) {
                g->setColumnText(opening::Party, Txt1->text());
                // On this path a unit already present is kept, whereas the commit of a party cell
                // replaces it.
                if (g->columnText(opening::Unit).isEmpty())
                    g->setColumnText(opening::Unit, s.gRsDoiTuong.text(QStringLiteral("tenphongban")).trimmed());
            }
            break;
        case opening::Currency:
            if ((done = complete(Txt1, s.gRsLoaiTien, "loaitien")))
                g->setColumnText(opening::Currency, Txt1->text());
            break;
        case opening::BankName:
        case opening::BankAccount:
            if ((done = complete(Txt1, s.gRsNganHang, "tennganhang"))) {
                g->setColumnText(opening::BankName, s.gRsNganHang.text(QStringLiteral("tennganhang")).trimmed());
                g->setColumnText(opening::BankAccount,
                                 s.gRsNganHang.text(QStringLiteral("sohieutaikhoannganhang")).trimmed());
            }
            break;
        case opening::Fund:
            if ((done = complete(Txt1, s.gRsNguonKP, "nguonkp")))
                g->setColumnText(opening::Fund, Txt1->text());
            break;
        case opening::UnionItem:
        case opening::UnionSubitem: {
            TxtmucNSCD->setText(g->columnText(opening::UnionItem));
            TxttieumucNSCD->setText(g->columnText(opening::UnionSubitem));
            // The check is called directly, so it also runs on a blank item, which the commit path
            // leaves out.
            TxtchitieuNSCD->clear();
            lookup::LineEditBox a(TxtmucNSCD), b(TxttieumucNSCD), c(TxtchitieuNSCD);
            G().gDaThayDoi = lookup::KiemTraMucLuc(a, b, c, s.gRsMLNSCD);
            done = s.gDaThayDoi;
            if (done) {
                g->setColumnText(opening::UnionItem, TxtmucNSCD->text());
                g->setColumnText(opening::UnionSubitem, TxttieumucNSCD->text());
            }
            break;
        }
        default:
            break;
        }
        // Without a completion the grid stays on the cell. With one, the shared flag is dropped so
        // that no later field takes it for its own, and the row is stored and totalled before the
        // column moves.
        if (done) {
            s.gDaThayDoi = false;
            Data1.updateRecord();
            Tinhsoduvnd();
            if (col != opening::Count - 1)
                g->setCol(col + 1);
        }
        return;
    }
    // Outside the grid, too, only Enter completes; space and comma reach this point but do nothing
    // to the fields.
    if (active == TxtmucNSNN || active == TxttieumucNSNN || active == TxtchitieuNSNN) {
        if (key == 13)
            stateItemRule();
    } else if (active == TxtmucNSCD || active == TxttieumucNSCD || active == TxtchitieuNSCD) {
        if (key == 13)
            unionItemRule();
    } else if (active == Mtxtnguoigiaodich) {
        if (key == 13)
            TuDongDienTenDoiTuong();
    } else if (active == Mtxttennganhangnoco || active == MtxtSHtaikhoannganhangnoco) {
        if (key == 13)
            bankCompletion(static_cast<QLineEdit*>(active));
    }
}
