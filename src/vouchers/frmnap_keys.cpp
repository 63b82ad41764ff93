// The branches of the voucher window's key driver: F4 clears a field with its
// linked fields, F5 looks up, F6 and Ctrl+F6 copy from the previous voucher or
// line, F7 takes payment-order lines, F8 and F9 copy and paste, Esc returns
// the focus, Ctrl+L / Ctrl+X move a line, Ctrl+Shift+D deletes it, PgUp and
// PgDn page; and Enter in the lines and the line boxes.
#include "vouchers/frmnap.h"
#include "vouchers/assetpostings.h"
#include "vouchers/voucherrow.h"
#include "vouchers/frmnap_quickframe.h"
#include "lookup/codebox_ui.h"
#include "lookup/codechecks.h"
#include "lookup/frmthamkhao.h"
#include "lookup/lookuprequest_ui.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/numberbox_ui.h"
#include "core/numbers.h"
#include "core/sortcode.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "platform/forms/datacombo.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>

using namespace vouchers::lines;

namespace {

using vouchers::like;

// Compares object names without regard to case; a null widget gives false, so callers may pass the
// focus widget untested.
bool is(const QWidget* w, const char* name)
{
    return w && w->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Closes a condition whose start already holds the field, the operator and the opening quote. With
// the text 66, the start "muc like '" gives muc like '66*', which matches beginnings, while a
// start ending in '* matches the text anywhere in the field.
QString findCondition(const char* start, const QString& text)
{
    return QLatin1String(start) + LamSachChuoi(text) + QStringLiteral("*'");
}

} // namespace

// While a cell is edited the focus is in the editor inside the grid, not in the grid. Returning
// the grid for its descendants lets the key branches compare with DBGridchitietct alone. The
// result is null when nothing in the application has the focus.
QWidget* frmnap::focusedBox() const
{
    QWidget* f = QApplication::focusWidget();
    if (f && DBGridchitietct->isAncestorOf(f))
        return DBGridchitietct;
    return f;
}

// Returns true when the key is used up here and false when it should go on to the focused control.
// shift is a sum of 1 for Shift and 2 for Ctrl, so 3 means both; the tests are for exact values,
// and an extra modifier makes a combination fail.
bool frmnap::functionKey(int key, int shift)
{
    SharedState& g = G();
    QWidget* f = focusedBox();
    switch (key) {
    case 119: // F8
        // focusedBox has replaced an open cell editor by its grid, so the editor is fetched again
        // here as the source of the copy.
        SaoChepSoChon(f == DBGridchitietct && DBGridchitietct->cellEditor() ? DBGridchitietct->cellEditor() : f);
        return true;
    case 120: // F9: the clipboard typed as text
        // Text can go to a line edit, a plain text box or a widget whose name starts with dbgrid.
        // Outside entry and edit the key is still used up, but nothing is pasted.
        if (isEnteringOrEditing() && (qobject_cast<QLineEdit*>(f) || qobject_cast<QPlainTextEdit*>(f) ||
                                  (f && f->objectName().startsWith(QLatin1String("dbgrid"), Qt::CaseInsensitive)))) {
            g.gDangGoThapPhan = true;
            QWidget* target = f;
            if (f == DBGridchitietct) {
                // Pasting into the lines needs a cell editor, so one is opened on the current cell
                // if none is there. The cast reaches the base view's edit that takes just an
                // index. A cell that refuses editing leaves no editor, which is why target is
                // tested before the paste.
                if (!DBGridchitietct->cellEditor())
                    static_cast<QAbstractItemView*>(DBGridchitietct)->edit(DBGridchitietct->currentIndex());
                target = DBGridchitietct->cellEditor();
            }
            if (target)
                pasteText(target);
            update();
        }
        return true;
    case 118: // F7
        keyF7();
        return true;
    case 68: // D
        // Without both modifiers, or outside entry and edit, false is returned so that a plain D
        // can still be typed.
        if (shift == 3 && isEnteringOrEditing()) {
            XoaDongChiTiet();
            return true;
        }
        return false;
    case 27:
        keyEsc();
        return true;
    case 115:
        keyF4();
        return true;
    case 116:
        keyF5();
        return true;
    case 117:
        keyF6(shift);
        return true;
    case 33: // PgUp
    case 34: // PgDn
        if (windowMode() != WindowMode::View)
            return false;
        // Another grid keeps its own paging keys.
        if (f && f != DBGridchitietct && f->objectName().startsWith(QLatin1String("DBGrid"), Qt::CaseInsensitive))
            return false;
        {
            // The position is read first, then updateControls puts the record's own values back in
            // the boxes, so a number typed into Txtsoct but not yet looked up does not stay in
            // view. Positions count from 0: with 5 vouchers PgUp stops at 0 and PgDn at 4, and the
            // key is used up at either end.
            const int p = Data1.absolutePosition();
            const int n = Data1.recordCount();
            Data1.updateControls();
            if (key == 33 && p >= 1 && p < n)
                Data1.movePrevious();
            else if (key == 34 && p >= 0 && p + 1 < n)
                Data1.moveNext();
        }
        return true;
    case 76: // Ctrl+L
    case 88: // Ctrl+X
        // Outside view mode Ctrl+X belongs to the lines and does not reach the focused box as a
        // cut. The argument is true for Ctrl+L and false for Ctrl+X.
        if (shift == 2 && windowMode() != WindowMode::View) {
            ChuyenDongChiTiet(key == 76);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// --- Enter, Space and comma in the lines and the line boxes ---

void frmnap::advanceByEnter(int col)
{
    // A refused cell keeps the focus for the correction.
    if (mCellRefused || !isEnteringOrEditing())
        return;
    forms::DataGrid* grid = DBGridchitietct;
    // An editor that is still open means the cell is not finished, so the cursor stays where it
    // is.
    if (grid->cellEditor())
        return;
    // The next stop depends on what the row holds, so the cells are read afresh after the column
    // just left was completed. A negative result means the line has no further stop.
    const int next = nextEnterColumn(col, currentRowCells());
    if (next >= 0) {
        grid->setCol(next);
        return;
    }
    if (grid->isOnNewLine() && !Datachitietct.isAdding())
        return; // an untouched new line: nowhere further to go
    // A line being added is stored before the record number is read, since the row to move to is
    // worked out from that number.
    if (Datachitietct.isAdding())
        Datachitietct.updateRecord();
    const int record = grid->currentRecord();
    // Rows count from 0 and the new line follows the last record. From record 2 of 3 lines the
    // target is row 3, the new line; with no current record the target is recordCount, which is
    // the same row.
    grid->setRow(record >= 0 ? record + 1 : Datachitietct.recordCount());
    grid->setCol(TkNo);
}

// Handles the completing keys in the lines and the boxes under them. In the description column
// each key passed in may expand an abbreviation; everywhere else only Enter (13) acts. In the
// lines the order is complete the cell, run its after-update step, move on, and last clear the
// flags that the move depends on.
void frmnap::gridKeyEnter(int key)
{
    SharedState& g = G();
    QWidget* f = focusedBox();
    forms::DataGrid* grid = DBGridchitietct;
    if (f == grid) {
        const int c = grid->col();
        if (c == DienGiai) {
            // With an editor open its text and caret are used, so an abbreviation in the middle of
            // the text can be expanded. Without one the stored cell text is taken with the caret
            // at its end.
            auto* e = qobject_cast<QLineEdit*>(grid->cellEditor());
            QString text = e ? e->text() : grid->columnText(DienGiai);
            int caret = e ? e->cursorPosition() : int(text.size());
            // The lists are tried in a fixed order: general abbreviations, counterparties, then
            // units, which are also given Maphongban. The first hit ends the search, so an
            // abbreviation found in two lists takes the earlier one.
            G().gDaThayDoi = ThayChuTat(text, caret, key, g.gRsChuTat, QStringLiteral("chudu"));
            if (!g.gDaThayDoi)
                G().gDaThayDoi = ThayChuTat(text, caret, key, g.gRsDoiTuong, QStringLiteral("tendoituong"));
            if (!g.gDaThayDoi)
                G().gDaThayDoi = ThayChuTat(text, caret, key, g.gRsPhongBan, QStringLiteral("tenphongban"), QStringLiteral("Maphongban"));
            // Expanded now, or already by the cell's commit that this Enter made.
            const bool expanded = g.gDaThayDoi || mJustCompletedColumn == c;
            if (g.gDaThayDoi) {
                if (e) {
                    e->setText(text);
                    e->setCursorPosition(caret);
                } else {
                    // Text set here does not come from an editor being closed, so the after-update
                    // step is called by hand. With an editor open that is left to its own commit.
                    grid->setColumnText(DienGiai, text);
                    DBGridchitietct_AfterColUpdate(DienGiai);
                }
            }
            mJustCompletedColumn = -1;
            // An expanded abbreviation stays in view; else Enter goes on.
            if (key == 13 && !expanded && !e)
                advanceByEnter(c);
            // Cleared after advanceByEnter has read it, so a refused cell holds the cursor for
            // this Enter and does not block the next one.
            mCellRefused = false;
            return;
        }
        if (key != 13)
            return;
        // Set to false first because the flag is shared with other lookups; a true left over from
        // one of them would run the after-update step for a cell that HoanThienOChiTiet did not
        // change.
        g.gDaThayDoi = false;
        // Completion needs a line to write to: an existing record or one being added. On an
        // untouched new line it is skipped.
        if (grid->currentRecord() >= 0 || Datachitietct.isAdding())
            HoanThienOChiTiet(c);
        if (g.gDaThayDoi)
            DBGridchitietct_AfterColUpdate(c);
        g.gDaThayDoi = false;
        mJustCompletedColumn = -1;
        advanceByEnter(c);
        mCellRefused = false;
        return;
    }
    if (key != 13)
        return;
    // Serves both sides of the posting. The typed text, whether in the name box or the account
    // box, is looked up through tennganhang; on a match both boxes are filled from the same bank
    // row, both cells of the line follow, and the line is stored before checkBankLine looks at it.
    // Without a match nothing is written and the focus stays.
    auto bank = [&](QLineEdit* ten, QLineEdit* numberBox, QLineEdit* box, Col col, Col accountCol) {
        lookup::LineEditBox b(box);
        G().gDaThayDoi = lookup::replaceShortcutRequired(b, g.gRsNganHang, QStringLiteral("tennganhang"));
        if (!g.gDaThayDoi)
            return;
        ten->setText(g.gRsNganHang.text(QStringLiteral("tennganhang")));
        numberBox->setText(g.gRsNganHang.text(QStringLiteral("sohieutaikhoannganhang")));
        grid->setColumnText(col, ten->text());
        grid->setColumnText(accountCol, numberBox->text());
        Datachitietct.updateRecord();
        grid->viewport()->update();
        checkBankLine(false);
        numberBox->setFocus(Qt::OtherFocusReason);
    };
    // The comparisons show that f is one of the line edits, which is what makes the static_cast
    // valid. In the budget groups Enter goes from the item or sub-item to the name box, and from
    // the name box back to the sub-item.
    if (f == TxtTennganhangco || f == TxtSHtaikhoannganhangco)
        bank(TxtTennganhangco, TxtSHtaikhoannganhangco, static_cast<QLineEdit*>(f), NganHangCo, TaiKhoanNHCo);
    else if (f == TxtTennganhangno || f == TxtSHtaikhoannganhangno)
        bank(TxtTennganhangno, TxtSHtaikhoannganhangno, static_cast<QLineEdit*>(f), NganHangNo, TaiKhoanNHNo);
    else if (f == TxtchitieuNSNN)
        TxttieumucNSNN->setFocus(Qt::OtherFocusReason);
    else if (f == TxtmucNSNN || f == TxttieumucNSNN)
        TxtchitieuNSNN->setFocus(Qt::OtherFocusReason);
    else if (f == TxtchitieuNSCD)
        TxttieumucNSCD->setFocus(Qt::OtherFocusReason);
    else if (f == TxtmucNSCD || f == TxttieumucNSCD)
        TxtchitieuNSCD->setFocus(Qt::OtherFocusReason);
}

// --- F4, Esc ---

void frmnap::keyF4()
{
    QWidget* f = focusedBox();
    auto* box = qobject_cast<QLineEdit*>(f);
    // Stands before the mode test, so the kind can be cleared while vouchers are only viewed, as
    // long as the box is not read-only.
    if (f == TxtloaiCT) {
        if (!TxtloaiCT->isReadOnly())
            TxtloaiCT->clear();
        return;
    }
    if (!isEnteringOrEditing() && !isEditingSummary())
        return;
    // Clears the focused box itself whichever group it belongs to; the branches below add the
    // fields linked to it.
    if (box && !box->isReadOnly())
        box->clear();
    forms::DataGrid* grid = DBGridchitietct;
    auto clearAll = [](std::initializer_list<QLineEdit*> boxes) {
        for (QLineEdit* b : boxes)
            b->clear();
    };
    if (f == grid) {
        const int c = grid->col();
        // With no current record and no line being added there is no cell to clear.
        if (grid->currentRecord() < 0 && !Datachitietct.isAdding())
            return;
        grid->setColumnText(c, QString());
        // Cells that describe one thing are cleared together: currency with rate, bank with
        // account, item with sub-item. The boxes under the lines follow, so they do not go on
        // showing the old values.
        if (c == LoaiTien || c == TyGia) {
            grid->setColumnText(LoaiTien, QString());
            grid->setColumnText(TyGia, QString());
            Txttygia->setText(QStringLiteral("0"));
        } else if (c == NganHangNo || c == TaiKhoanNHNo) {
            grid->setColumnText(NganHangNo, QString());
            grid->setColumnText(TaiKhoanNHNo, QString());
            clearAll({TxtTennganhangno, TxtSHtaikhoannganhangno});
        } else if (c == NganHangCo || c == TaiKhoanNHCo) {
            grid->setColumnText(NganHangCo, QString());
            grid->setColumnText(TaiKhoanNHCo, QString());
            clearAll({TxtTennganhangco, TxtSHtaikhoannganhangco});
        } else if (c == Muc || c == TieuMuc) {
            grid->setColumnText(Muc, QString());
            grid->setColumnText(TieuMuc, QString());
            clearAll({TxtmucNSCD, TxttieumucNSCD, TxtchitieuNSCD});
        }
        // The remembered value is rebuilt as the cell's key with no text after it; column 14, for
        // example, gives DBGridchitietctCOT14COT. It has to be in place before checkCodeCell runs
        // on the emptied cell.
        mGiaTriBanDau = QStringLiteral("DBGridchitietctCOT") + QString::number(c) + QStringLiteral("COT");
        checkCodeCell(c);
        return;
    }
    if (f == TxtTennganhangco || f == TxtSHtaikhoannganhangco) {
        clearAll({TxtTennganhangco, TxtSHtaikhoannganhangco});
        setLineCell(NganHangCo, QString());
        setLineCell(TaiKhoanNHCo, QString());
    } else if (f == TxtTennganhangno || f == TxtSHtaikhoannganhangno) {
        clearAll({TxtTennganhangno, TxtSHtaikhoannganhangno});
        setLineCell(NganHangNo, QString());
        setLineCell(TaiKhoanNHNo, QString());
    } else if (f == TxttieumucNSCD || f == TxtmucNSCD || f == TxtchitieuNSCD) {
        clearAll({TxtmucNSCD, TxttieumucNSCD, TxtchitieuNSCD});
        setLineCell(Muc, QString());
        setLineCell(TieuMuc, QString());
    } else if (f == TxttieumucNSNN || f == TxtmucNSNN || f == TxtchitieuNSNN) {
        // Unlike the bank and NSCD groups, this one and the loai and khoan group write no line
        // cell, so clearing the boxes is enough.
        clearAll({TxtmucNSNN, TxttieumucNSNN, TxtchitieuNSNN});
    } else if (f == Txtloai || f == Txtkhoan || f == Txtchitieuloaikhoan) {
        clearAll({Txtloai, Txtkhoan, Txtchitieuloaikhoan});
    } else if (box && !mRun->unit.fullStyle) {
        // The code groups of the kind frame on show go together.
        QuickEntryFrame& k = currentFrame();
        // A frame may lack some of these boxes, so the lists can hold null entries. They cannot
        // match box, which is not null here, and are skipped when clearing; read-only boxes of the
        // group keep their text.
        const QList<QLineEdit*> item{k.MtxtmucNSCD(), k.MtxttieumucNSCD(), k.MtxtchitieuNSCD()};
        const QList<QLineEdit*> bank{k.MtxtSHtaikhoannganhangnoco(), k.Mtxttennganhangnoco()};
        for (const QList<QLineEdit*>& group : {item, bank})
            if (group.contains(box))
                for (QLineEdit* b : group)
                    if (b && !b->isReadOnly())
                        b->clear();
    }
}

// Closes what a lookup or list has put over the window and gives the focus back. mCurrentBox is
// the widget keyF5 last worked from; it is tested first because it may be empty.
void frmnap::keyEsc()
{
    QWidget* f = focusedBox();
    if (f == ListloaibuttoanTS) {
        DBGridchitietct->setFocus(Qt::OtherFocusReason);
        return;
    }
    const bool grid = f && f->objectName().contains(QLatin1String("DBGrid"), Qt::CaseInsensitive);
    // A grid other than the voucher's lines is one shown on top, so it is hidden before the focus
    // returns.
    if (grid && f != DBGridchitietct) {
        f->hide();
        if (mCurrentBox)
            mCurrentBox->setFocus(Qt::OtherFocusReason);
    } else if ((grid || G().gKetQuaTraCuu == QLatin1String("frmthamkhaodat")) &&
               G().gKetQuaTraCuu == QLatin1String("frmthamkhaodat") && mCurrentBox) {
        mCurrentBox->setFocus(Qt::OtherFocusReason);
    }
}

// --- F5 in the boxes of the quick-entry frames ---

// F5 in a box of the current transaction-kind frame: the party and name
// boxes open the unit or counterparty list, the bank boxes the bank list (with
// the 1121 balance afterwards), the budget boxes the union budget items of the
// kind's side. Conditions and the focus memory are already set by the caller.
frmnap::F5FrameOutcome frmnap::frameKeyF5(QWidget* f)
{
    frmnap& w = *this;
    QuickEntryFrame& k = w.currentFrame();
    auto* box = qobject_cast<QLineEdit*>(f);
    // NotFrame tells keyF5 to go on with the window's own boxes. CommonEnd asks it to run its
    // closing steps, and Ended makes it return at once without them.
    if (!box || !k.boxes().contains(box))
        return F5FrameOutcome::NotFrame;
    SharedState& g = G();
    const bool entering = w.isEnteringOrEditing();
    const QString& nv = w.mMaNghiepVu;
    const QString loaiCT = w.TxtloaiCT->text();
    std::optional<lookup::Pick> p;
    const auto picked = [&] { return p.has_value(); };
    // The conditions are read at the moment of the call, so they must be set before open. The
    // choice is left in p, which stays empty when nothing was chosen.
    const auto open = [&](const char* key) {
        p = MoBangTraCuu(w.run(), QLatin1String(key), QStringLiteral("bangthamkhao"), w.mCondition1, w.mCondition2, w.mCondition3, &w,
                         box);
    };
    // Frames differ in the boxes they have, so a null box is passed over.
    const auto setText = [](QLineEdit* e, const QString& t) {
        if (e)
            e->setText(t);
    };

    if (box == k.Mtxttendoituongnoco()) {
        // The posting code decides which list is meant: five characters with CDT in the middle, or
        // an ending in TL, mean units, others counterparties. The condition has to name the field
        // of the same list, so both hang on this one flag.
        const bool unit = like(nv, "?CDT?") || like(nv, "*TL");
        if (!box->text().isEmpty())
            w.mCondition1 = findCondition(unit ? "tenphongban like '*" : "tendoituong like '*", box->text());
        if (unit) {
            open("bangphongban");
            if (entering && picked()) {
                box->setText(p->second);
                return F5FrameOutcome::Ended;
            }
            return F5FrameOutcome::CommonEnd;
        }
        open("Bangdoituong");
        if (entering && picked()) {
            // A counterparty pick carries the name first and the address text second. Both also go
            // to the header boxes, while a unit pick above changes just the frame's box.
            w.Txtnguoigiaodich->setText(p->first);
            w.Txtdiachidienthoai->setText(p->second);
            box->setText(p->first);
        }
        return F5FrameOutcome::CommonEnd;
    }

    if (box == k.Mtxtnguoigiaodich()) {
        // The header's party follows the frame's; view mode writes nothing.
        if (entering)
            w.Txtnguoigiaodich->setText(box->text());
        const QString t = box->text();
        const bool shiftOnly = w.mKeyModifiers == 1;
        // Each ? in these patterns matches one character and stands where the kind's name has an
        // accented letter.
        const bool unc = like(loaiCT, "*nhi?m chi*") || like(loaiCT, "*UNC*");
        const bool bankType = like(loaiCT, "*ng?n h?ng*");
        bool unit = false;
        // Typed text with no sign of a unit searches the counterparties. The signs are Shift
        // alone, a payment order or bank kind, or a ?CDT? posting code. A code ending in TL counts
        // only in the branch below, so with TL as the sole sign an empty box opens the units and a
        // filled one the counterparties. A ?CDTM code never opens the units, even with Shift.
        if (!t.isEmpty() && !(shiftOnly || unc || bankType || like(nv, "?CDT?"))) {
            w.mCondition1 = findCondition("tendoituong like '*", t);
        } else {
            if (!t.isEmpty())
                w.mCondition1 = findCondition("tenphongban like '*", t);
            unit = !like(nv, "?CDTM") && (shiftOnly || unc || bankType || like(nv, "?CDT?") || like(nv, "*TL"));
        }
        if (unit) {
            open("bangphongban");
            if (!entering || !picked())
                return F5FrameOutcome::CommonEnd;
            // Copied out of the pick because the name is needed twice, for the header box and for
            // finding the unit's row.
            const QString ten = p->second;
            w.Txtnguoigiaodich->setText(ten);
            // The unit's own row fills the boxes, so that a ";" in its
            // address cannot shift them.
            if (g.gRsPhongBan.findFirst([&](const db::RowRef& r) {
                    return vntext::equalNoCase(r.text(QStringLiteral("tenphongban")), ten);
                })) {
                w.Txtdiachidienthoai->setText(g.gRsPhongBan.text(QStringLiteral("diachi")).trimmed());
                w.Txttaikhoan->setText(g.gRsPhongBan.text(QStringLiteral("taikhoan")).trimmed());
                w.Txttennganhang->setText(g.gRsPhongBan.text(QStringLiteral("tennganhang")).trimmed());
                w.Txtmasonsnn->setText(g.gRsPhongBan.text(QStringLiteral("masonsnn")).trimmed());
                w.Txtmakhobac->setText(g.gRsPhongBan.text(QStringLiteral("makhobac")).trimmed());
            }
            // The frame is filled from the header boxes and not from the row, so both show the
            // same even when no row was found and the header kept its earlier address and account.
            box->setText(w.Txtnguoigiaodich->text());
            setText(k.Mtxtdiachidienthoai(), w.Txtdiachidienthoai->text());
            setText(k.MtxttaikhoanNH(), w.Txttaikhoan->text());
            setText(k.Mtxttennganhang(), w.Txttennganhang->text());
            setText(k.Mtxtmasonsnn(), w.Txtmasonsnn->text());
            return F5FrameOutcome::Ended;
        }
        open("Bangdoituong");
        if (entering && picked()) {
            w.Txtnguoigiaodich->setText(p->first);
            w.Txtdiachidienthoai->setText(p->second);
            box->setText(w.Txtnguoigiaodich->text());
            setText(k.Mtxtdiachidienthoai(), w.Txtdiachidienthoai->text());
        }
        return F5FrameOutcome::CommonEnd;
    }

    const bool own = box == k.Mtxttennganhangnoco() || box == k.MtxtSHtaikhoannganhangnoco();
    if (own || box == k.Mtxttennganhang() || box == k.MtxttaikhoanNH()) {
        // The receiving party's bank is looked up only between the unit's
        // own accounts.
        if (!own && !vntext::equalNoCase(nv, QStringLiteral("CTG")))
            return F5FrameOutcome::Ended;
        QLineEdit* ten = own ? k.Mtxttennganhangnoco() : k.Mtxttennganhang();
        QLineEdit* numberBox = own ? k.MtxtSHtaikhoannganhangnoco() : k.MtxttaikhoanNH();
        // Name and account each add their own condition, so a bank is narrowed by whichever of the
        // two boxes is filled.
        if (ten && !ten->text().isEmpty())
            w.mCondition1 = findCondition("tennganhang like '*", ten->text());
        if (numberBox && !numberBox->text().isEmpty())
            w.mCondition2 = findCondition("Sohieutaikhoannganhang like '*", numberBox->text());
        open("Bangnganhang");
        // The balance is shown again whether or not a bank was chosen.
        w.KiemTraTonQuy(QStringLiteral("1121"), QString(), numberBox ? numberBox->text() : QString(), QString());
        return F5FrameOutcome::CommonEnd;
    }

    if (box == k.MtxtmucNSCD() || box == k.MtxttieumucNSCD() || box == k.MtxtchitieuNSCD()) {
        // The name box searches by its own text anywhere in chitieu and leaves the codes out. From
        // a code box both codes are used instead, each matched from its beginning.
        if (box == k.MtxtchitieuNSCD()) {
            if (!box->text().isEmpty())
                w.mCondition3 = findCondition("chitieu like '*", box->text());
        } else {
            if (k.MtxtmucNSCD() && !k.MtxtmucNSCD()->text().isEmpty())
                w.mCondition1 = findCondition("muc like '", k.MtxtmucNSCD()->text());
            if (k.MtxttieumucNSCD() && !k.MtxttieumucNSCD()->text().isEmpty())
                w.mCondition2 = findCondition("tieumuc like '", k.MtxttieumucNSCD()->text());
        }
        open("BangMLNSCD");
        return F5FrameOutcome::CommonEnd;
    }
    return F5FrameOutcome::CommonEnd; // content, address, amount: no list
}

// --- F5 ---

void frmnap::keyF5()
{
    SharedState& g = G();
    QWidget* f = focusedBox();
    if (!f)
        return;
    // In the number boxes F5 asks LaySoChungTuMoi with -1, where F6 passes 0. This comes before
    // the focus memory is touched, so mCurrentBox and the conditions stay as they were.
    if (isEnteringOrEditing() && (f == Txtsoct || f == txtSohieuct)) {
        txtSohieuct->setText(LaySoChungTuMoi(-1));
        return;
    }
    // The kind box's list is the voucher kinds under it: F5 opens it, as
    // Alt+Down does, while the kind may be chosen.
    if (f == TxtloaiCT) {
        if (!TxtloaiCT->isReadOnly() && DBComboloaiCT->isEnabled())
            DBComboloaiCT->showPopup();
        return;
    }
    auto* box = qobject_cast<QLineEdit*>(f);
    // The focus memory is refreshed before the list opens, so a later boxChanged compares with the
    // text as it was before the lookup. For the grid, which is no line edit, only the name is
    // stored.
    mGiaTriBanDau = f->objectName() + (box ? box->text() : QString());
    mCurrentBox = f;
    // The conditions are members shared by the F5 branches. Each branch sets just those it has
    // text for, so one left from an earlier lookup would narrow this list unseen.
    mCondition1.clear();
    mCondition2.clear();
    mCondition3.clear();
    g.gCanCapNhatLuoi.clear();
    // Closing steps for branches that end normally. The flag was emptied above, so finding it set
    // means that something during this lookup asked for the current cell to be checked and the
    // lines redrawn.
    auto commonEnd = [&] {
        if (g.gCanCapNhatLuoi == QLatin1String("cancapnhatdbgrid")) {
            checkCodeCell(DBGridchitietct->col());
            DBGridchitietct->viewport()->update();
            g.gCanCapNhatLuoi.clear();
        }
        activateWindow();
        update();
    };
    const bool entering = isEnteringOrEditing();
    if (f == Txtngayct || f == Txtngaynhap) {
        if (entering)
            box->setText(NgayThangSo(todayDate()));
        commonEnd();
        return;
    }
    // The frame's boxes are tried before the window's own. A box that is not of the current frame
    // falls through to the branches below.
    switch (frameKeyF5(f)) {
    case F5FrameOutcome::NotFrame:
        break;
    case F5FrameOutcome::CommonEnd:
        commonEnd();
        return;
    case F5FrameOutcome::Ended:
        return;
    }
    if (f == Txtnguoigiaodich) {
        const bool shiftOnly = mKeyModifiers == 1;
        const bool unc = like(TxtloaiCT->text(), "*nhi?m chi*") || like(TxtloaiCT->text(), "*UNC*");
        const QString t = Txtnguoigiaodich->text();
        const bool unit = shiftOnly || unc;
        if (!t.isEmpty())
            mCondition1 = findCondition(unit ? "tenphongban like '*" : "tendoituong like '*", t);
        if (unit) {
            const auto p = MoBangTraCuu(run(), QStringLiteral("bangphongban"), QStringLiteral("bangthamkhao"), mCondition1, {}, {},
                                        this, f);
            // A unit chosen during entry returns from inside this block without commonEnd. A
            // cancelled list, or a pick in view mode, runs on to it and changes no header box.
            if (entering && p) {
                const QString ten = p->second;
                Txtnguoigiaodich->setText(ten);
                // The unit's own row fills the boxes: a ";" in its address
                // must not shift them.
                if (g.gRsPhongBan.findFirst([&](const db::RowRef& r) {
                        return vntext::equalNoCase(r.text(QStringLiteral("tenphongban")), ten);
                    })) {
                    Txtdiachidienthoai->setText(g.gRsPhongBan.text(QStringLiteral("diachi")).trimmed());
                    Txttaikhoan->setText(g.gRsPhongBan.text(QStringLiteral("taikhoan")).trimmed());
                    Txttennganhang->setText(g.gRsPhongBan.text(QStringLiteral("tennganhang")).trimmed());
                    Txtmasonsnn->setText(g.gRsPhongBan.text(QStringLiteral("masonsnn")).trimmed());
                    Txtmakhobac->setText(g.gRsPhongBan.text(QStringLiteral("makhobac")).trimmed());
                }
                return;
            }
        } else {
            const auto p = MoBangTraCuu(run(), QStringLiteral("Bangdoituong"), QStringLiteral("bangthamkhao"), mCondition1, {}, {},
                                        this, f);
            if (entering && p) {
                Txtnguoigiaodich->setText(p->first);
                Txtdiachidienthoai->setText(p->second);
            }
        }
        commonEnd();
        return;
    }
    if (f == TxtTennganhangco || f == TxtSHtaikhoannganhangco || f == TxtTennganhangno || f == TxtSHtaikhoannganhangno) {
        const bool co = f == TxtTennganhangco || f == TxtSHtaikhoannganhangco;
        QLineEdit* ten = co ? TxtTennganhangco : TxtTennganhangno;
        QLineEdit* numberBox = co ? TxtSHtaikhoannganhangco : TxtSHtaikhoannganhangno;
        if (!ten->text().isEmpty())
            mCondition1 = findCondition("tennganhang like '*", ten->text());
        if (!numberBox->text().isEmpty())
            mCondition2 = findCondition("Sohieutaikhoannganhang like '*", numberBox->text());
        // The choice is not taken up here: the call gets the box it was opened from, and commonEnd
        // checks the line when the update flag was set.
        MoBangTraCuu(run(), QStringLiteral("Bangnganhang"), QStringLiteral("bangthamkhao"), mCondition1, mCondition2, {}, this, f);
        commonEnd();
        return;
    }
    // One row for each budget group: its three boxes, the list to open, and the condition starts
    // for its two codes. A further group needs only a row in the table below.
    struct Budget {
        QLineEdit* muc;
        QLineEdit* tieumuc;
        QLineEdit* chitieu;
        const char* key;
        const char* k1;
        const char* k2;
    };
    const Budget budgets[] = {
        {Txtloai, Txtkhoan, Txtchitieuloaikhoan, "Bangloaikhoan", "loai like '", "khoan like '"},
        {TxtmucNSNN, TxttieumucNSNN, TxtchitieuNSNN, "BangMLNSNN", "muc like '", "tieumuc like '"},
        {TxtmucNSCD, TxttieumucNSCD, TxtchitieuNSCD, "BangMLNSCD", "muc like '", "tieumuc like '"},
    };
    for (const Budget& b : budgets) {
        if (f != b.muc && f != b.tieumuc && f != b.chitieu)
            continue;
        // From the name box only the third condition is used. From a code box both codes count:
        // with 66 in TxtmucNSNN and an empty TxttieumucNSNN the list is opened with muc like '66*'
        // alone.
        if (f == b.chitieu) {
            if (!b.chitieu->text().isEmpty())
                mCondition3 = findCondition("chitieu like '*", b.chitieu->text());
        } else {
            if (!b.muc->text().isEmpty())
                mCondition1 = findCondition(b.k1, b.muc->text());
            if (!b.tieumuc->text().isEmpty())
                mCondition2 = findCondition(b.k2, b.tieumuc->text());
        }
        MoBangTraCuu(run(), QLatin1String(b.key), QStringLiteral("bangthamkhao"), mCondition1, mCondition2, mCondition3, this, f);
        commonEnd();
        return;
    }
    if (f == DBGridchitietct) {
        // An empty currency is set to the Vietnamese dong before any cell lookup, but only where a
        // line exists or is being added, so that F5 on an untouched new line does not start one by
        // this step.
        if (entering && DBGridchitietct->columnText(LoaiTien).trimmed().isEmpty() &&
            (DBGridchitietct->currentRecord() >= 0 || Datachitietct.isAdding()))
            DBGridchitietct->setColumnText(LoaiTien, QStringLiteral("Đồng Việt Nam"));
        gridKeyF5();
        return;
    }
    commonEnd();
}

// Opens the list that belongs to the current column, with the cell's text as the condition. The
// row is read once before the lookup into l, so branches that need the values after a pick read it
// again. Expects keyF5 to have cleared the conditions and the update flag.
void frmnap::gridKeyF5()
{
    SharedState& g = G();
    forms::DataGrid* grid = DBGridchitietct;
    const int c = grid->col();
    const Cells l = currentRowCells();
    const bool entering = isEnteringOrEditing();
    std::optional<lookup::Pick> p;
    auto open = [&](const char* key, const char* mode = "bangthamkhao") {
        p = MoBangTraCuu(run(), QLatin1String(key), QLatin1String(mode), mCondition1, mCondition2, mCondition3, this, grid);
    };
    auto picked = [&] { return p.has_value(); };
    auto commonEnd = [&] {
        if (g.gCanCapNhatLuoi == QLatin1String("cancapnhatdbgrid")) {
            checkCodeCell(grid->col());
            grid->viewport()->update();
            g.gCanCapNhatLuoi.clear();
        }
        activateWindow();
        update();
    };
    // An empty cell leaves its condition empty, which opens the list without that filter.
    auto cond = [&](QString& k, const char* start, const QString& cell) {
        if (!cell.isEmpty())
            k = findCondition(start, cell);
    };
    switch (c) {
    case NguonNo:
    case NguonCo:
        cond(mCondition1, "nguonkp like '*", l[c]);
        open("Bangnguonkp");
        break;
    case PhongBanNo:
    case PhongBanCo:
    case DoiTuongNo:
    case DoiTuongCo: {
        const bool unit = c == PhongBanNo || c == PhongBanCo;
        cond(mCondition1, unit ? "tenphongban like '*" : "tendoituong like '*", l[c]);
        open(unit ? "Bangphongban" : "Bangdoituong");
        if (entering && picked()) {
            if (unit) {
                grid->setColumnText(c, p->second);
            } else {
                grid->setColumnText(c, p->first);
                // A counterparty brings its unit along, but only into an empty unit cell, so a
                // unit entered by hand is kept.
                const Col unitCol = c == DoiTuongNo ? PhongBanNo : PhongBanCo;
                if (grid->columnText(unitCol).isEmpty())
                    grid->setColumnText(unitCol, p->second);
            }
            DBGridchitietct_AfterColUpdate(c);
        }
        // Read again because the pick and its after-update step may have changed the row; l still
        // holds the old cells.
        const Cells n = currentRowCells();
        auto begins = [](const QString& a, std::initializer_list<const char*> ps) {
            for (const char* p : ps)
                if (accountStartsWith(a, p))
                    return true;
            return false;
        };
        // A balance is shown for each side whose account calls for one, whether or not something
        // was just chosen. Units count for 341 on the debit side and for 341 and 354 on the credit
        // side; counterparties for 311, 312, 331 and 4624 on both.
        if (unit) {
            if (!n[PhongBanNo].trimmed().isEmpty() && accountStartsWith(n[TkNo], "341"))
                HienSoDuTaiKhoan(n[TkNo], n[PhongBanNo], true);
            if (!n[PhongBanCo].trimmed().isEmpty() && begins(n[TkCo], {"341", "354"}))
                HienSoDuTaiKhoan(n[TkCo], n[PhongBanCo], true);
        } else {
            if (!n[DoiTuongNo].trimmed().isEmpty() && begins(n[TkNo], {"311", "312", "331", "4624"}))
                HienSoDuTaiKhoan(n[TkNo], n[DoiTuongNo], true);
            if (!n[DoiTuongCo].trimmed().isEmpty() && begins(n[TkCo], {"311", "312", "331", "4624"}))
                HienSoDuTaiKhoan(n[TkCo], n[DoiTuongCo], true);
        }
        break;
    }
    case NganHangNo:
    case TaiKhoanNHNo:
    case NganHangCo:
    case TaiKhoanNHCo: {
        // Depends on the column order: the debit bank and its account come before the credit pair,
        // and each account directly follows its bank. Moving these columns would break both this
        // test and the b + 1 below.
        const int b = c <= TaiKhoanNHNo ? NganHangNo : NganHangCo;
        cond(mCondition1, "tennganhang like '*", l[b]);
        cond(mCondition2, "Sohieutaikhoannganhang like '*", l[b + 1]);
        open("Bangnganhang");
        break;
    }
    case TkNo:
    case TkCo:
        cond(mCondition1, "mataikhoan like '", l[c]);
        open("Bangtaikhoan");
        break;
    case DienGiai:
        if (entering) {
            // The description has no list; F5 composes it from the header's party, address and
            // content and replaces what the cell held.
            grid->setColumnText(DienGiai, descriptionFromHeader(Txtnguoigiaodich->text(), Txtdiachidienthoai->text(),
                                                                Txtnoidunggiaodich->text()));
            DBGridchitietct_AfterColUpdate(DienGiai);
        }
        break;
    case LoaiTien:
        cond(mCondition1, "loaitien like '*", l[c]);
        open("Bangloaitien");
        if (entering) {
            // The rate is tidied after the list closes, chosen or not. If ChenDauCham gives 0.500,
            // the first two characters are dropped and 500 goes back to the cell; Txttygia then
            // gets the number read from that text.
            QString rate = grid->columnText(TyGia);
            if (!rate.isEmpty()) {
                rate = ChenDauCham(rate);
                if (like(rate, "0.*"))
                    rate = rate.mid(2);
                grid->setColumnText(TyGia, rate);
            }
            Txttygia->setText(plainNumberText(DocSo(rate, 1000)));
        }
        break;
    case Muc:
    case TieuMuc:
        cond(mCondition1, "muc like '", l[Muc]);
        cond(mCondition2, "tieumuc like '", l[TieuMuc]);
        open("BangMLNSCD");
        break;
    case LoaiButToanTS: {
        // Against the column's right edge as it stands on screen, on the side
        // that keeps the list inside the window.
        const QPoint edge = grid->viewport()->mapTo(
            this, QPoint(grid->columnViewportPosition(LoaiButToanTS) + grid->columnWidth(LoaiButToanTS),
                         grid->rowViewportPosition(qMax(0, grid->row()))));
        // Big enough to show every kind at once, as wide as the column at least.
        QListWidget* list = ListloaibuttoanTS;
        const int frame = 2 * list->frameWidth();
        const int w = qMax(grid->columnWidth(LoaiButToanTS), list->sizeHintForColumn(0) + frame + 8);
        // The height is what the kinds need, but no more than the space below the cell, which is
        // counted as at least 40. Needing 202 with 100 left gives 100.
        const int h = qMin(list->count() * list->sizeHintForRow(0) + frame, qMax(40, height() - edge.y()));
        list->resize(qMin(w, width()), h);
        // In the right half of the window the list lies to the left of the edge: an edge at 700 of
        // 1000 and a list 200 wide give x = 500. The bounds after it keep a wide list from
        // starting outside the window.
        int x = edge.x() > width() / 2 ? edge.x() - list->width() : edge.x();
        x = qBound(0, x, qMax(0, width() - list->width()));
        list->move(x, qBound(0, edge.y(), qMax(0, height() - h)));
        ListloaibuttoanTS->show();
        ListloaibuttoanTS->raise();
        ListloaibuttoanTS->setFocus(Qt::OtherFocusReason);
        if (!ListloaibuttoanTS->currentItem() && ListloaibuttoanTS->count() > 0)
            ListloaibuttoanTS->setCurrentRow(0);
        return;
    }
    case TenVTTS:
    case MaVTTS:
        // An account starting with 15 on either side makes the line a stock line. The name, if
        // filled, is the search text, and the code is used only when the name is empty.
        if (accountStartsWith(l[TkNo], "15") || accountStartsWith(l[TkCo], "15")) {
            if (!l[TenVTTS].isEmpty())
                mCondition1 = findCondition("tenvt like '*", l[TenVTTS]);
            else if (!l[MaVTTS].isEmpty())
                mCondition2 = findCondition("mavt like '", l[MaVTTS]);
            // With 15 on the debit side the list of stock kinds opens. With 15 on the credit side
            // alone, the pick comes from openStockPicker and is applied as xuatvattu. When both
            // sides start with 15 the debit side decides.
            if (accountStartsWith(l[TkNo], "15")) {
                open("BangloaiVT");
            } else {
                ApDungVatTuTaiSan(QStringLiteral("xuatvattu"), openStockPicker());
            }
            break;
        }
        {
            // Without a stock account, at least one side has to start with 211, 213, 005 or 214.
            // Otherwise the user is told to enter the accounts first and no list opens.
            bool asset = false;
            for (const QString& a : {l[TkNo], l[TkCo]})
                for (const char* p : {"211", "213", "005", "214"})
                    asset = asset || accountStartsWith(a, p);
            if (!asset) {
                showNotice(QStringLiteral("Để nhập mã vật tư hay tài sản, cần phải định khoản về vật tư tài sản trước."),
                             NoticeKind::Ok);
                return;
            }
        }
        // An increase posting has no existing asset to choose, so the list offers asset kinds.
        // Choosing one during entry puts kAssetKindPickedMark in TxtIDloaitien, and the cursor
        // goes on to DonGia even when the list was cancelled.
        if (like(l[LoaiButToanTS], "Ghi t?ng TS")) {
            if (!l[TenVTTS].isEmpty())
                mCondition1 = findCondition("tenloaits like '*", l[TenVTTS]);
            else if (!l[MaVTTS].isEmpty())
                mCondition2 = findCondition("maloaits like '", l[MaVTTS]);
            open("BangloaiTS");
            if (entering && picked())
                TxtIDloaitien->setText(QString::number(vouchers::kAssetKindPickedMark));
            grid->setCol(DonGia);
        } else {
            const QString x = LamSachChuoi(l[TenVTTS]);
            // The text may be an asset's name or its number, so one condition covers both: K12
            // gives (tents like '*K12*' or sohieuts like '*K12*'). The brackets keep the two
            // halves together if another condition is joined to it.
            if (!x.isEmpty())
                mCondition1 = QStringLiteral("(tents like '*") + x + QStringLiteral("*' or sohieuts like '*") + x +
                             QStringLiteral("*')");
            else if (!l[MaVTTS].isEmpty())
                mCondition2 = findCondition("sohieuts like '*", l[MaVTTS]);
            open("BangloaiTS", "dadung");
            ApDungVatTuTaiSan(l[LoaiButToanTS], p);
        }
        break;
    default:
        break;
    }
    commonEnd();
}

// --- F6, Ctrl+F6 ---

void frmnap::copyPreviousToBoxes(const QList<vouchers::HeaderField>& fields)
{
    // The draft is taken from the boxes as they stand, the previous voucher's values are laid over
    // the given fields, and only those fields are written back. Each field passed in must have a
    // box in headerBox, since the pointer is used untested.
    vouchers::VoucherDraft d = draft();
    vouchers::copyPrevious(d, fields);
    for (vouchers::HeaderField f : fields)
        headerBox(f)->setText(d.header[f]);
}

void frmnap::keyF6(int shift)
{
    SharedState& g = G();
    if (!isEnteringOrEditing())
        return;
    forms::DataGrid* grid = DBGridchitietct;
    // Ctrl+F6 copies a whole voucher, only into a new one. The block returns for a unit without
    // fullStyle too, so there the key does nothing and is not taken for a plain F6.
    if (windowMode() == WindowMode::New && shift == 2) {
        // The open cell and the line are stored before other lines are copied in beside them; the
        // refresh afterwards reads the lines anew and would lose an edit still pending.
        grid->commitEdit();
        Datachitietct.updateRecord();
        if (mRun->unit.fullStyle) {
            QString errorText;
            const WriteContext c = run();
            if (!copyPreviousVoucherLines(c, g.gIdBanGhiCu, mDraft.previous.paymentOrder, &errorText))
                showNotice(accessFailure(c, QStringLiteral("frmnap, chép dòng chứng từ trước"), errorText), NoticeKind::Ok);
            // Refresh, total and header copy run after a failed line copy as well, so the grid
            // shows what is really stored and the header fields are still taken over.
            Datachitietct.refresh();
            updateTotal();
            copyPreviousToBoxes(vouchers::wholeVoucherFields());
            if (Datachitietct.recordCount() > 0) {
                Datachitietct.moveFirst();
                grid->setCol(TkNo);
                grid->setFocus(Qt::OtherFocusReason);
            }
        }
        return;
    }
    QWidget* f = focusedBox();
    // Header fields: the previous voucher's values.
    if (f == Txtsoct || f == txtSohieuct) {
        txtSohieuct->setText(LaySoChungTuMoi(0));
        return;
    }
    for (int i = 0; i < vouchers::kHeaderFieldCount; ++i)
        if (f == headerBox(vouchers::HeaderField(i))) {
            // Copying one field may bring others with it, and previousFieldsFor names the group.
            // An empty group copies nothing, and the key then ends at the line box test below.
            const QList<vouchers::HeaderField> fields = vouchers::previousFieldsFor(vouchers::HeaderField(i));
            if (!fields.isEmpty()) {
                copyPreviousToBoxes(fields);
                return;
            }
        }
    static const char* const lineBoxes[] = {"TxtTennganhangco", "TxtSHtaikhoannganhangco", "TxtTennganhangno",
                                            "TxtSHtaikhoannganhangno", "TxtmucNSNN", "TxttieumucNSNN",
                                            "TxtchitieuNSNN", "TxtmucNSCD", "TxttieumucNSCD", "TxtchitieuNSCD"};
    bool lineBox = false;
    for (const char* n : lineBoxes)
        lineBox = lineBox || is(f, n);
    if (!lineBox && f != grid)
        return;

    // The row buffer: the line above, the last line on the new line, the
    // previous voucher's last line on the first.
    if (mDongDem.size() != kCopyMark + 1)
        mDongDem = QStringList(kCopyMark + 1, QString());
    const int n = Datachitietct.recordCount();
    // -1 stands for the untouched new line; otherwise p is the line's position from 0.
    const int p = grid->currentRecord() < 0 && !Datachitietct.isAdding() ? -1 : Datachitietct.absolutePosition();
    const QString marker = mDongDem[kCopyMark];
    bool numeric = false;
    const int markerPos = marker.toInt(&numeric);
    if (p == 0 || n == 0) {
        if (marker != QLatin1String("f6cu"))
            GhiNhoDongChiTiet(RowMemory::KeptCopy);
    } else if (p == -1) {
        // On the new line the line above is the last record: with 4 lines the marker has to be 3,
        // or the buffer is filled again.
        if (!numeric || markerPos != n - 1)
            GhiNhoDongChiTiet(RowMemory::LineAbove);
    } else if (!numeric || markerPos != p - 1) {
        GhiNhoDongChiTiet(RowMemory::LineAbove);
    }
    // Values are found by field name in lower case, so mRowCounterNames must be filled with
    // lower-case keys. A missing name gives an empty text, which empties the box it is copied to.
    auto ten = [this](const char* k) { return mRowCounterNames.value(QString::fromLatin1(k).toLower()); };
    if (f == TxtTennganhangco || f == TxtSHtaikhoannganhangco) {
        TxtTennganhangco->setText(ten("tennganhangco"));
        TxtSHtaikhoannganhangco->setText(ten("SHtaikhoannganhangco"));
        setLineCell(NganHangCo, TxtTennganhangco->text());
        setLineCell(TaiKhoanNHCo, TxtSHtaikhoannganhangco->text());
        return;
    }
    if (f == TxtTennganhangno || f == TxtSHtaikhoannganhangno) {
        TxtTennganhangno->setText(ten("tennganhangno"));
        TxtSHtaikhoannganhangno->setText(ten("SHtaikhoannganhangno"));
        setLineCell(NganHangNo, TxtTennganhangno->text());
        setLineCell(TaiKhoanNHNo, TxtSHtaikhoannganhangno->text());
        return;
    }
    if (f == TxtmucNSNN || f == TxttieumucNSNN || f == TxtchitieuNSNN) {
        // These boxes have no cells in the line, so unlike the groups around them nothing is
        // written to the grid.
        TxtmucNSNN->setText(ten("mucNSNN"));
        TxttieumucNSNN->setText(ten("tieumucNSNN"));
        TxtchitieuNSNN->setText(ten("chitieuNSNN"));
        return;
    }
    if (f == TxtmucNSCD || f == TxttieumucNSCD || f == TxtchitieuNSCD) {
        TxtmucNSCD->setText(ten("mucNSCD"));
        TxttieumucNSCD->setText(ten("tieumucNSCD"));
        TxtchitieuNSCD->setText(ten("chitieuNSCD"));
        setLineCell(Muc, TxtmucNSCD->text());
        setLineCell(TieuMuc, TxttieumucNSCD->text());
        return;
    }

    const int c = grid->col();
    // A copy, so the values stay the same if mDongDem is filled again while the cells are being
    // written.
    const QStringList slot = mDongDem;
    switch (c) {
    case LoaiTien:
    case TyGia:
        grid->setColumnText(LoaiTien, slot[LoaiTien]);
        grid->setColumnText(TyGia, slot[TyGia]);
        checkCodeCell(TyGia, false);
        break;
    case LoaiButToanTS:
        // The buffer holds the asset link there, not a posting kind.
        return;
    case TenVTTS:
    case MaVTTS:
    case DonViTinh:
        // An increase posting keeps its own name, code and unit. For other postings the asset link
        // in slot 19 is copied together with the three cells, so the text and the link name the
        // same asset.
        if (!like(grid->columnText(LoaiButToanTS), "Ghi t?ng TS")) {
            TxtIDTSCD->setText(slot[19]);
            for (int i : {TenVTTS, MaVTTS, DonViTinh})
                grid->setColumnText(i, slot[i]);
        }
        // With a linked asset and account 211 on either side, the amount is taken from the asset's
        // Strsotienhaomonluyke. The link is passed as a bound value, and a failed or empty query
        // leaves the amount as it was.
        if (slot[19].toDouble() > 0 && (like(slot[TkNo], "211*") || like(slot[TkCo], "211*"))) {
            const WriteContext ctx = run();
            const db::Recordset r = db::Recordset::snapshot(
                ctx.db(), QStringLiteral("SELECT Strsotienhaomonluyke FROM %1 WHERE IDCTtang = ?").arg(ctx.assets.qualify(QStringLiteral("TSCD"))),
                {slot[19].toLongLong()});
            if (r.ok() && r.recordCount() > 0) {
                // Moving the column matters beyond the cursor: the closing checkCodeCell looks at
                // grid->col(), so it then checks the amount just written and not the name or code
                // cell.
                grid->setCol(SoTienVND);
                grid->setColumnText(SoTienVND, r.text(QStringLiteral("Strsotienhaomonluyke")));
            }
        }
        break;
    case NganHangNo:
    case TaiKhoanNHNo:
        grid->setColumnText(NganHangNo, slot[NganHangNo]);
        grid->setColumnText(TaiKhoanNHNo, slot[TaiKhoanNHNo]);
        // The boxes are read back from the cells after writing, so they show what the grid took.
        TxtTennganhangno->setText(grid->columnText(NganHangNo));
        TxtSHtaikhoannganhangno->setText(grid->columnText(TaiKhoanNHNo));
        break;
    case NganHangCo:
    case TaiKhoanNHCo:
        grid->setColumnText(NganHangCo, slot[NganHangCo]);
        grid->setColumnText(TaiKhoanNHCo, slot[TaiKhoanNHCo]);
        TxtTennganhangco->setText(grid->columnText(NganHangCo));
        TxtSHtaikhoannganhangco->setText(grid->columnText(TaiKhoanNHCo));
        break;
    case Muc:
    case TieuMuc:
        grid->setColumnText(Muc, slot[Muc]);
        grid->setColumnText(TieuMuc, slot[TieuMuc]);
        // The name box has no cell of its own here, so the three boxes are filled from the
        // remembered field names and not from the slots.
        TxtmucNSCD->setText(ten("mucNSCD"));
        TxttieumucNSCD->setText(ten("tieumucNSCD"));
        TxtchitieuNSCD->setText(ten("chitieuNSCD"));
        break;
    default:
        // Other columns copy just their own cell. Amounts, quantity and unit price get an extra
        // check with false before the general one that ends the method.
        grid->setColumnText(c, slot[c]);
        if (c == SoTienVND || c == NgoaiTe || c == SoLuong || c == DonGia)
            checkCodeCell(c, false);
        break;
    }
    checkCodeCell(grid->col());
    grid->viewport()->update();
}

// --- F7 ---

void frmnap::keyF7()
{
    // Lines can be taken from payment orders only during entry or edit, in a unit with fullStyle,
    // and not while the voucher is itself of the payment-order kind.
    if (vntext::equalNoCase(TxtloaiCT->text().trimmed(), QStringLiteral("Lập phiếu UNC")) || !mRun->unit.fullStyle ||
        !isEnteringOrEditing())
        return;
    forms::DataGrid* grid = DBGridchitietct;
    // Pending edits are stored before the list opens, because taking lines ends in a refresh of
    // the line set.
    grid->commitEdit();
    Datachitietct.updateRecord();
    const auto marked = MoBangTraCuu(run(), QStringLiteral("UNC"), QString(), {}, {}, {}, this, mCurrentBox ? mCurrentBox.data() : grid);
    // The list returns no line here, only the word dachonUNC as the sign that orders were marked;
    // takePaymentOrderLines then does the copying. Cancelling leaves the voucher's lines alone.
    if (marked && marked->first.compare(QLatin1String("dachonUNC"), Qt::CaseInsensitive) == 0) {
        QString errorText;
        const WriteContext c = run();
        if (takePaymentOrderLines(c, &mKeptOrderLines, &errorText)) {
            Datachitietct.refresh();
            grid->setFocus(Qt::OtherFocusReason);
            if (Datachitietct.recordCount() > 0) {
                Datachitietct.moveFirst();
                grid->setCol(SoTienVND);
                // Gives the amount column an empty remembered value, in the form keyF4 builds,
                // before the first line's amount is checked.
                mGiaTriBanDau = QStringLiteral("DBGridchitietctCOT14COT");
                checkCodeCell(SoTienVND);
            }
            // Set only after the lines were taken; a failure shows its message and leaves the flag
            // as it was.
            mDaLayDongUNC = true;
        } else {
            showNotice(accessFailure(c, QStringLiteral("frmnap, lấy dòng UNC"), errorText), NoticeKind::Ok);
        }
    }
    update();
    // The focus returns to the lines in each case, also after a cancelled list or a failure.
    grid->setFocus(Qt::OtherFocusReason);
}
