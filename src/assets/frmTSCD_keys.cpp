// The asset window's keys, seen before its controls: number grouping and
// arithmetic in amount fields, F4 clearing, F5 lookups and today's date,
// F6 copying from the previous asset, F8/F9, Ctrl+Shift+D row deletion,
// PgUp/PgDn through the list and abbreviation expansion.
#include "assets/frmTSCD.h"

#include "assets/assetcolumns.h"
#include "lookup/frmthamkhao.h"
#include "lookup/lookuprequest_ui.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/keys.h"
#include "core/dates.h"
#include "core/expressions.h"
#include "core/globals.h"
#include "ui/numberbox_ui.h"
#include "core/sortcode.h"

#include <QtCore/QDate>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace {

namespace ledger = assets::ledger;
namespace repairs = assets::repairs;
namespace transfers = assets::transfers;
namespace wear = assets::wear;

// Filter boxes are recognised only by the lower-case letters chon in their object name, as the
// comparison is case-sensitive. Renaming a box can therefore change how F4, Enter and number
// typing treat it.
bool isFilterBox(const QWidget* w) { return w && w->objectName().contains(QLatin1String("chon")); }

// A list box, or its text part.
bool isCombo(const QWidget* w)
{
    // In an editable combo box the focus sits on its inner line edit, whose own name need not
    // contain Combo, so the parent's name is tested too.
    return w && (w->objectName().contains(QLatin1String("Combo")) ||
                 (w->parentWidget() && w->parentWidget()->objectName().contains(QLatin1String("Combo"))));
}

} // namespace

bool frmTSCD::keyF5(QWidget* w)
{
    // Only a lookup of the kind makes the kind box's next leave skip its check.
    if (w == TxtloaiTS || w == Txtmaloaits)
        draft_.lookupMarker = QStringLiteral("F5");
    // Remembered for every F5, whatever comes of it, because formKeyUp sends the focus back here
    // when Esc is pressed in a list box.
    returnTo_ = w;
    const auto dateCell = [&](forms::DataGrid* grid, int col) {
        grid->setColumnText(col, NgayThangSo(QDate::currentDate()));
    };
    if (w == DBGridsuachua && (DBGridsuachua->col() == repairs::Date || DBGridsuachua->col() == repairs::AcceptanceDate)) {
        if (DBGridsuachua->allowUpdate())
            dateCell(DBGridsuachua, DBGridsuachua->col());
    } else if (w == DBGridchuyengiao && DBGridchuyengiao->col() == transfers::Date) {
        if (DBGridchuyengiao->allowUpdate())
            dateCell(DBGridchuyengiao, transfers::Date);
    } else if (w == DBGridchuyengiao &&
               (DBGridchuyengiao->col() == transfers::FromUnit || DBGridchuyengiao->col() == transfers::ToUnit)) {
        const QString t = DBGridchuyengiao->columnText(DBGridchuyengiao->col());
        // The cell's text becomes a pattern for the lookup: if LamSachChuoi leaves Kho unchanged,
        // the filter is tenphongban like '*Kho*'. An empty cell passes no filter.
        const auto p = MoBangTraCuu(ctx(),
            QStringLiteral("bangphongban"), QStringLiteral("bangthamkhao"),
            t.isEmpty() ? QString() : QStringLiteral("tenphongban like '*") + LamSachChuoi(t) + QStringLiteral("*'"),
            QString(), QString(), this, w);
        // The lookup may be opened just to look; the pick is written only in edit mode and when
        // the grid accepts changes.
        if (p && inEditMode() && DBGridchuyengiao->allowUpdate()) {
            // A picked unit counts as a typed one: the header's unit follows.
            DBGridchuyengiao->setColumnText(DBGridchuyengiao->col(), p->second);
            transferGridAfter(DBGridchuyengiao->col());
        }
    } else if (w == DBGridchitietNGHM && DBGridchitietNGHM->col() == ledger::DocDate) {
        if (DBGridchitietNGHM->allowUpdate()) {
            dateCell(DBGridchitietNGHM, ledger::DocDate);
            // The date was set from code, so the follow-up of a typed date is called by hand: sort
            // key, year and recomputation. The cursor then moves on to the content column.
            increaseGridAfter(ledger::DocDate);
            DBGridchitietNGHM->setCol(ledger::Content);
        }
    } else if (w == Txttenphongban || w == Txtbophan) {
        // The cast relies on the branch condition, which admits only these two line edits; a
        // widget of another type must not be added to it.
        auto* b = static_cast<QLineEdit*>(w);
        const auto p = MoBangTraCuu(ctx(),
            QStringLiteral("bangphongban"), QStringLiteral("bangthamkhao"),
            b->text().isEmpty() ? QString() : QStringLiteral("tenphongban like '*") + LamSachChuoi(b->text()) + QStringLiteral("*'"),
            QString(), QString(), this, w);
        if (p && inEditMode()) {
            b->setText(p->second);
            Data1.setDataChanged(b, true);
        }
    } else if (w == TxtloaiTS || w == Txtmaloaits) {
        // The kind is searched by name and by code together, each box giving its own pattern and a
        // blank box giving none. The picked pair goes whole to NhanLoaiTaiSan.
        const QString a = TxtloaiTS->text().trimmed(), b = Txtmaloaits->text().trimmed();
        const auto p = MoBangTraCuu(ctx(),
            QStringLiteral("bangloaits"), QStringLiteral("bangthamkhao"),
            a.isEmpty() ? QString() : QStringLiteral("tenloaits like '*") + LamSachChuoi(a) + QStringLiteral("*'"),
            b.isEmpty() ? QString() : QStringLiteral("maloaits like '*") + LamSachChuoi(b) + QStringLiteral("*'"), QString(),
            this, w);
        if (p && inEditMode())
            NhanLoaiTaiSan(*p);
    }
    update();
    return true;
}

bool frmTSCD::formKeyDown(QKeyEvent* e)
{
    // Esc in a list box goes back to where the last lookup was asked (on
    // release), rather than closing the window.
    return e->key() == Qt::Key_Escape && isCombo(QApplication::focusWidget());
}

// First settles which control the key belongs to, then offers it to number typing, then to the
// function keys, and last to Enter and abbreviation handling. The result true means the key has
// been dealt with, so the order of these stages decides who gets it.
bool frmTSCD::formKeyUp(QKeyEvent* e)
{
    SharedState& g = G();
    const int key = forms::keyCodeOf(e);
    const int shift = forms::shiftMaskOf(e->modifiers());
    QWidget* w = QApplication::focusWidget();
    // A grid's cell editor counts as its grid.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<forms::DataGrid*>(p)) {
            w = p;
            break;
        }
    // The year box reports its inner line edit as focused; mapping it back to the combo box also
    // makes box null below, so the year is not treated as a text field.
    if (w == Combonamhaomon->lineEdit())
        w = Combonamhaomon;
    auto* box = qobject_cast<QLineEdit*>(w);
    const bool loc = isFilterBox(w);
    if (loc)
        g.gDangGoThapPhan = false;
    auto* grid = qobject_cast<forms::DataGrid*>(w);

    // Number typing.
    const bool isNumberBox = w == TxtStrsotienhaomondauso || w == Txtstrnguyengia || w == Txtstrgiatriconlai ||
                       w == TxtStrtylehaomon || w == Txtchonnguyengia || w == Txtchongiatriconlai;
    const bool isNumberCell = (grid == DBGridsuachua && grid->col() == repairs::Amount) ||
                              (grid == DBGridchitietNGHM && grid->col() >= ledger::QuantityUp) ||
                              (grid == DBGridhaomon && (grid->col() == wear::Rate || grid->col() == wear::Amount));
    // Enter is kept out of number typing because further down it evaluates arithmetic. Read-only
    // boxes are skipped, and so is everything while gDangGoThapPhan is set.
    if (key != 13 && !g.gDangGoThapPhan && (isNumberBox || isNumberCell) && (inEditMode() || loc) &&
        !(box && box->isReadOnly()) && w != Txtchonnguyengia && w != Txtchongiatriconlai) {
        // Reset first, so that the test after XuLyPhimSo tells whether this very key was handled
        // and not an earlier one.
        g.gPhimSoDaXuLy = false;
        // A grid's digits are in its cell's editor.
        QWidget* editor = grid ? grid->cellEditor() : nullptr;
        XuLyPhimSo(editor ? editor : w, shift, key, g.gDangGoThapPhan);
        if (g.gPhimSoDaXuLy)
            return true;
    }

    switch (key) {
    case 119: // F8
        SaoChepSoChon(w);
        return true;
    case 120: // F9
        if (inEditMode() && (box || grid)) {
            // Set before the paste, so that the following keys bypass XuLyPhimSo until the flag is
            // cleared, for instance by moving to another cell.
            g.gDangGoThapPhan = true;
            pasteText(w);
            update();
        }
        return true;
    case 68: // D
        if (shift == 3 && w == currentGrid() && inEditMode()) {
            if (inDepreciationMode()) {
                // A row taken out of the table: the total follows at once.
                XoaDongChiTietTaiSan();
                TinhTongHaoMon(QStringLiteral("haomontscdtemp"));
            } else {
                cmdDelete_Click();
            }
        }
        // The combination counts as handled even when nothing could be deleted, while a plain D
        // goes on as ordinary typing.
        return shift == 3;
    case 27: // Esc
        // From a list box back to where the last lookup was asked.
        if (isCombo(QApplication::focusWidget())) {
            // Without a remembered control the focus goes to the repairs grid, or nowhere in
            // depreciation mode. The visibility test covers a remembered control that has since
            // been hidden or disabled.
            QWidget* t = returnTo_ ? returnTo_.data() : inDepreciationMode() ? nullptr : DBGridsuachua;
            if (t && t->isVisible() && t->isEnabled())
                t->setFocus();
            return true;
        }
        return false;
    case 33: // PgUp
        if (!inEditMode() && !inDepreciationMode() && Data1.absolutePosition() > 0)
            Data1.movePrevious();
        return true;
    case 34: // PgDn
        // Positions start at 0, so with 10 records the last move is from 8 to 9. PgUp and PgDn are
        // reported as handled even when no move is made, as happens during editing.
        if (!inEditMode() && !inDepreciationMode() && Data1.absolutePosition() >= 0 &&
            Data1.absolutePosition() < Data1.recordCount() - 1)
            Data1.moveNext();
        return true;
    case 115: // F4
        // A filter box can be cleared in any mode and is not marked as changed. Data boxes need
        // edit mode, and cells a current grid that accepts updates.
        if (loc && box) {
            box->clear();
        } else if (inEditMode()) {
            if (box && !box->isReadOnly()) {
                box->clear();
                Data1.setDataChanged(box, true);
            } else if (grid && grid == currentGrid() && grid->allowUpdate()) {
                grid->setColumnText(grid->col(), QString());
            }
        }
        return true;
    case 116: // F5
        return keyF5(w);
    case 117: // F6
        if (inEditMode() && box && !box->isReadOnly()) {
            const QString field = assets::previousFieldOfBox(box->objectName());
            // A box with no mapped field, or a field with no kept value, yields an empty text,
            // which replaces what the box held.
            const QString t = field.isEmpty() ? QString() : draft_.previous.values.value(field);
            box->setText(t);
            Data1.setDataChanged(box, true);
        }
        return true;
    default:
        break;
    }

    if (key == 13 && loc && !inEditMode()) {
        DBGrid1->setFocus();
        return true;
    }
    if (key == 13 && inEditMode() && box &&
        (box == TxtStrsotienhaomondauso || box == Txtstrnguyengia || box == Txtstrgiatriconlai ||
         box == TxtStrtylehaomon)) {
        const QString t = box->text();
        // Any one of the four signs is enough to try an evaluation, a leading minus included. The
        // result S means the text could not be evaluated, and the box then keeps it.
        if (t.contains(u'+') || t.contains(u'-') || t.contains(u'*') || t.contains(u'/')) {
            const QString v = TinhBieuThuc(t, 2);
            if (v != QLatin1String("S")) {
                box->setText(v);
                box->deselect();
                box->setCursorPosition(int(v.length()));
                Data1.setDataChanged(box, true);
                g.gDangGoThapPhan = false;
                return true;
            }
        }
    }
    // All three keys can complete an abbreviation, but only Enter triggers the leave checks of the
    // kind and department boxes.
    if ((key == 13 || key == 32 || key == 188) && inEditMode()) {
        if (w == TxtloaiTS) {
            if (key == 13)
                leaveAssetKind();
        } else if (w == Txttenphongban || w == Txtbophan) {
            if (key == 13)
                leaveDepartmentBox(box);
        } else if (grid == DBGridchuyengiao && (grid->col() == transfers::FromUnit || grid->col() == transfers::ToUnit)) {
            if (QLineEdit* ed = qobject_cast<QLineEdit*>(grid->cellEditor()))
                expandAbbreviationIn(ed, key, g.gRsPhongBan, QStringLiteral("tenphongban"),
                                     QStringLiteral("Maphongban"));
        } else if (box && QStringLiteral("txtxuatxu,txtquycach,txttents,txtphukien,txtbaohanh")
                              .split(u',')
                              .contains(box->objectName().toLower())) {
            // The object name is lowered before it is compared, so entries added to this list must
            // be written in lower case.
            expandAbbreviationIn(box, key, g.gRsChuTat, QStringLiteral("chudu"));
        } else if (grid && grid == currentGrid()) {
            if (QLineEdit* ed = qobject_cast<QLineEdit*>(grid->cellEditor()))
                expandAbbreviationIn(ed, key, g.gRsChuTat, QStringLiteral("chudu"));
        }
        // Only Enter in a line edit is reported as handled. In a grid box is null, so there the
        // key passes on even after an expansion.
        return key == 13 && box;
    }
    return false;
}
