// The keyboard commands of the report window, its one key dispatcher on key
// release: Ctrl+S recomputes every report, the thousands of amounts are
// regrouped as they are typed, F3 finds the next report by unit-name words,
// F4 clears, F5 looks up and prefills, F6 recalls or copies, F8 copies, F9
// pastes, Ctrl+Shift+D deletes a landscape row, PgUp and PgDn step through
// the register, Esc closes the pick grid, Enter acts on the unit box, the
// filter boxes, the memo boxes, the block box and the pick grid.
//
// The total lines of a portrait report, summed from the sub-item lines below
// them, refuse on key press every key that would change the cell, so that
// the cell keeps its text; moving through them is free.
#include "budget/budgetamounts.h"
#include "budget/budgetrules.h"
#include "budget/budgetunit.h"
#include "budget/frmNSCD.h"
#include "budget/gridcolumns.h"
#include "lookup/frmthamkhao.h"
#include "platform/forms/datagrid.h"
#include "platform/forms/keys.h"
#include "platform/text/vntext.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/numberbox_ui.h"
#include "startup/referencelists.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

namespace {

// A null widget gives false, so callers can pass a pointer that may be unset; the object name is
// compared without regard to case.
bool named(const QWidget* w, const char* name)
{
    return w && w->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Esc compares the shared lookup result with this value before it gives the focus back to the box
// that started the lookup.
const QString kNothingPicked = QStringLiteral("frmthamkhaodat");

} // namespace

// Joins the trimmed item and sub-item codes of the current line and lets the rules for the
// report's kind judge them. An empty answer means the line may be edited, which is also the answer
// with no lines view or no current line.
QString frmNSCD::blockedTotalRow() const
{
    if (!mDuLieuHienHanh || mDuLieuHienHanh->absolutePosition() < 0)
        return {};
    const QString codes = mDuLieuHienHanh->text(QStringLiteral("masomuc")).trimmed() +
                          mDuLieuHienHanh->text(QStringLiteral("masotieumuc")).trimmed();
    return budget::isBlockedTotalRow(mDraft.kind, codes) ? codes : QString();
}

// Decides whether digits in a column are plain text, so that the number step and the total-line
// guard leave it alone. A portrait report reads the current grid's name, so the grid must be set;
// the callers here test inCurrentGrid first.
bool frmNSCD::isTextColumn(int col) const
{
    if (mDraft.landscape()) {
        const int textCols = budget::landscapeTextColumns(mDraft.kind);
        // The enterprise rows' head count, income and note keep their text.
        return col < textCols || (named(mLuoiHienHanh, "DBGridchitietDN") && col >= 13);
    }
    // A note column of a portrait grid is text too.
    const QStringList& fields = budget::gridFields(mLuoiHienHanh->objectName());
    // The size test comes first because the column may lie past the end of the field list; such a
    // column counts as a figure column.
    return col < 3 || (col < fields.size() && budget::isNoteColumn(mDraft.kind, fields.at(col)));
}

// While a cell is being edited the focus sits in its editor, a child of the grid, so the ancestor
// test is needed as well as the direct match.
bool frmNSCD::inCurrentGrid(const QWidget* f) const
{
    return mLuoiHienHanh && f && (f == mLuoiHienHanh || mLuoiHienHanh->isAncestorOf(f));
}

// Returns true when the key must be refused. Typing 5 in a figure column of a blocked line gives
// printable text without Ctrl or Alt, so the key is stored, the notice shown, and Form_KeyUp later
// swallows the release of the same key.
bool frmNSCD::blockTotalRow(QKeyEvent* e)
{
    if (windowMode() == WindowMode::View || !inCurrentGrid(QApplication::focusWidget()))
        return false;
    const int k = e->key();
    // F4, F6 and F9 carry no text but clear, copy or paste on release, so they are listed by name.
    // Arrows have no text and Tab and Enter no printable text, so they pass.
    const bool changes = k == Qt::Key_Backspace || k == Qt::Key_Delete || k == Qt::Key_F4 || k == Qt::Key_F6 ||
                         k == Qt::Key_F9 ||
                         (!e->text().isEmpty() && e->text().at(0).isPrint() &&
                          !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    // A note on a total line is no figure.
    if (!changes || isTextColumn(mLuoiHienHanh->col()) || blockedTotalRow().isEmpty())
        return false;
    // Without this note the release would still reach Form_KeyUp, and F4, F6 or F9 would change
    // the cell there although the press was refused.
    mRefusedKey = k;
    notify(QStringLiteral("Không nhập số liệu vào dòng này. Phải nhập số liệu vào các dòng có chi tiết tiểu mục ở "
                            "dưới."),
             NoticeKind::Ok);
    return true;
}

// Returns true when the key is used up. The order matters: refused keys go first, then the record
// box and Ctrl+S, then the number step, then the header boxes' own keys, and the general commands
// last, so an earlier step can keep a key from the later ones.
bool frmNSCD::Form_KeyUp(QKeyEvent* e)
{
    SharedState& g = G();
    const int k = e->key();
    if (k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta)
        return false; // a modifier alone changes nothing recorded
    // The mask is kept in a member and tested below as 2 for Ctrl alone and 3 for Ctrl with Shift,
    // so an exact match is needed: Ctrl+Shift+S does not recompute.
    mTrangThaiShift = forms::shiftMaskOf(e->modifiers());
    // A key the total-line guard refused on its press does nothing more.
    if (mRefusedKey != 0 && mRefusedKey == k) {
        // Cleared at the first matching release, so that the same key works again on another line.
        mRefusedKey = 0;
        return true;
    }
    QWidget* f = QApplication::focusWidget();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (enter && f == mrecnum) {
        mrecnum_KeyUp();
        return true;
    }
    // The tests run from left to right, so the question appears only in view mode, with the right
    // to edit and at least one report. The key is used up even when one of them fails.
    if (k == Qt::Key_S && mTrangThaiShift == 2) {
        // Ctrl+S: every report recomputed and saved again, from view mode
        // and with the right to enter reports.
        if (windowMode() == WindowMode::View && mCoQuyenSua && Data1.recordCount() > 0 &&
            notify(QStringLiteral("Có muốn sửa lại các báo cáo vừa nhập từ dữ liệu cũ không ?"),
                     NoticeKind::YesNo) == QLatin1String("yes"))
            TinhLaiTatCaBaoCao();
        return true;
    }
    const bool viewing = windowMode() == WindowMode::View;
    const bool entering = inEntryMode();
    const bool inGrid = inCurrentGrid(f);

    // The number step of the amount cells.
    if (inGrid && !enter && !g.gDangGoThapPhan && entering) {
        // Text columns keep their digits as typed; the key's command still
        // follows (Ctrl+Shift+D in a row's name deletes the row).
        if (isTextColumn(mLuoiHienHanh->col())) {
            // The condition above tests this flag, so the number step is skipped for as long as it
            // stays set.
            g.gDangGoThapPhan = true;
        } else {
            QWidget* editor = mLuoiHienHanh->cellEditor();
            // The flag is handed over along with the key, and the editor is used when one is open,
            // otherwise the grid itself. If the step reports the key as handled, none of the
            // commands below see it.
            XuLyPhimSo(editor ? editor : mLuoiHienHanh, legacyShiftState(e), legacyKeyCode(e), g.gDangGoThapPhan);
            if (g.gPhimSoDaXuLy)
                return true;
        }
    }

    // Returns the filter box that is or contains the given widget, or null. The containment test
    // matters for combo boxes, where the focus can be in an inner edit field while F4 needs the
    // combo itself.
    auto inFilter = [&](QWidget* w) {
        for (QWidget* c : {static_cast<QWidget*>(Mtendonvidanhap), static_cast<QWidget*>(Comboloaibaocaodanhap),
                           static_cast<QWidget*>(Combokybaocaodanhap), static_cast<QWidget*>(Comboloaidonvidanhap),
                           static_cast<QWidget*>(Combokhoidonvidanhap), static_cast<QWidget*>(Mtentinhnganhdanhap),
                           static_cast<QWidget*>(Mtenquanhuyendanhap)})
            if (w == c || (w && c->isAncestorOf(w)))
                return c;
        return static_cast<QWidget*>(nullptr);
    };

    // The header boxes' own keys (F5 and Enter in the superior, province,
    // block, remark and large-text boxes).
    if (headerKey(e))
        return true;

    switch (k) {
    case Qt::Key_F8:
        // An open cell editor is preferred as the source; otherwise the focused widget is passed
        // on.
        SaoChepSoChon(inGrid && mLuoiHienHanh->cellEditor() ? mLuoiHienHanh->cellEditor() : f);
        return true;
    case Qt::Key_F9:
        if (inGrid && entering && mLuoiHienHanh->col() > budget::linecols::FirstFigure) {
            g.gDangGoThapPhan = true;
            // Pasting needs an editor, so one is opened if the cell has none. It is asked for
            // again afterwards because opening can fail, and then nothing is pasted.
            if (!mLuoiHienHanh->cellEditor())
                static_cast<QAbstractItemView*>(mLuoiHienHanh)->edit(mLuoiHienHanh->currentIndex());
            if (QWidget* editor = mLuoiHienHanh->cellEditor())
                pasteText(editor);
        }
        return true;
    case Qt::Key_D:
        // A plain D, or D with other modifiers, is left to the normal handling by returning false.
        if (mTrangThaiShift != 3)
            return false;
        // Ctrl+Shift+D: the landscape row, while entering.
        if (entering)
            XoaDongBaoCaoNgang();
        return true;
    case Qt::Key_Escape:
        // A focused grid that is neither the current detail grid nor the report list is taken for
        // a pick grid: it is hidden and the focus goes back to the box that keyF5 remembered.
        if (f && f->objectName().contains(QLatin1String("DBGrid"), Qt::CaseInsensitive) && !inGrid &&
            f != mLuoiDanhSach) {
            f->hide();
            if (mOGoiTraCuu)
                mOGoiTraCuu->setFocus(Qt::OtherFocusReason);
        } else if (g.gKetQuaTraCuu == kNothingPicked && mOGoiTraCuu) {
            mOGoiTraCuu->setFocus(Qt::OtherFocusReason);
        }
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (viewing && f != DBGridtinhnganh) {
            // Positions count from 0, and the bounds keep the move inside the register. With 5
            // reports, PgDn at position 4 fails the test 5 < 5 and stays, and PgUp at 0 stays too.
            // With no current record, -1, neither key moves.
            const int p = Data1.absolutePosition();
            const int n = Data1.recordCount();
            if (k == Qt::Key_PageUp && p >= 1 && p < n)
                Data1.setAbsolutePosition(p - 1);
            else if (k == Qt::Key_PageDown && p >= 0 && p + 1 < n)
                Data1.setAbsolutePosition(p + 1);
        }
        return true;
    case Qt::Key_F3:
        keyF3();
        return true;
    case Qt::Key_F4: {
        // Filter boxes and the unit box may be cleared in view mode as well, so they are dealt
        // with before the entry-mode test further down.
        QWidget* c = inFilter(f);
        if (!c && f == Mtxttendonvi)
            c = Mtxttendonvi;
        if (auto* b = qobject_cast<QLineEdit*>(c)) {
            b->clear();
            setChanged(b, true);
            return true;
        }
        if (auto* cb = qobject_cast<QComboBox*>(c)) {
            cb->setEditText(QString());
            setChanged(cb, true);
            return true;
        }
        if (!entering)
            return true;
        // The kind box and read-only boxes are left as they are. A cell editor is a line edit too,
        // so the grid is excluded here and gets its own branch.
        if (auto* b = qobject_cast<QLineEdit*>(f); b && b != Txtloaibaocao && !b->isReadOnly() && !inGrid) {
            b->clear();
        } else if (inGrid) {
            if (!mLuoiHienHanh->cellEditor())
                static_cast<QAbstractItemView*>(mLuoiHienHanh)->edit(mLuoiHienHanh->currentIndex());
            if (auto* ed = qobject_cast<QLineEdit*>(mLuoiHienHanh->cellEditor()))
                ed->clear();
        }
        return true;
    }
    case Qt::Key_F5:
        keyF5(f);
        return true;
    case Qt::Key_F6:
        keyF6(f);
        return true;
    default:
        break;
    }

    if (enter) {
        if (f == Mtxttendonvi) {
            // Enter takes the typed name as leaving the box would.
            Mtxttendonvi_LostFocus();
            return true;
        }
        // In view mode Enter is used up only in a filter box, where it moves on to the kind check
        // box; elsewhere the caller gets false.
        if (viewing) {
            if (inFilter(f))
                Checkloaibaocao->setFocus(Qt::OtherFocusReason);
            return inFilter(f) != nullptr;
        }
        if (!entering)
            return false;
        if (f == Txtto || f == Txtthuyetminh || f == Txtnhanxet) {
            // The break goes at the caret, before a selection.
            if (auto* l = qobject_cast<QLineEdit*>(f)) {
                mChuoiTam = l->text();
                // Selected text is kept, since the right part starts at the selection's start:
                // "abcd" with "bc" selected becomes "a", the break, then "bcd". The caret then
                // moves 2 on, past both characters of the break.
                mViTriTam = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
                l->setText(mChuoiTam.left(mViTriTam) + QStringLiteral("\r\n") + mChuoiTam.mid(mViTriTam));
                l->setCursorPosition(mViTriTam + 2);
            } else if (auto* p = qobject_cast<QPlainTextEdit*>(f)) {
                QTextCursor c = p->textCursor();
                mViTriTam = c.selectionStart();
                // Setting the position drops the cursor's selection; otherwise insertText would
                // replace the selected text.
                c.setPosition(mViTriTam);
                c.insertText(QStringLiteral("\n"));
                p->setTextCursor(c);
            }
            f->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (f == Txtkhoidonvi) {
            expandAbbreviationIn(Txtkhoidonvi, 13, g.gRsKhoiDonVi, QStringLiteral("khoidonvi"));
            return true;
        }
        if (f == DBGridtinhnganh) {
            // Enter takes the same path as a double click on the row, so both pick in the same
            // way.
            emit DBGridtinhnganh->DblClick();
            return true;
        }
    }
    return false;
}

// Steps to the next matching report when the unit box has the focus in view mode and search words
// are remembered. In any other case it just moves the focus to the unit box, from where a further
// F3 can search.
void frmNSCD::keyF3()
{
    if (QApplication::focusWidget() == Mtxttendonvi && windowMode() == WindowMode::View && !mChuoiGhiNho.isEmpty()) {
        const QString words = mChuoiGhiNho;
        mDieuKien = QStringLiteral("tendonvi like '*") + words + QStringLiteral("*'");
        mViTriTam = Data1.absolutePosition();
        if (!Data1.findNext([&words](const db::RowRef& r) {
                return budget::hasWords(r.text(QStringLiteral("tendonvi")), words);
            })) {
            // A failed search must not change the report on show, so the old position is put back,
            // but only if it moved, which spares a needless reposition.
            if (Data1.absolutePosition() != mViTriTam)
                Data1.setAbsolutePosition(mViTriTam);
            Mtxttendonvi_GotFocus();
            mChuoiGhiNho.replace(u'*', u' ');
            notify(QStringLiteral("Không còn đơn vị nào có tên chứa chữ '") + mChuoiGhiNho + QStringLiteral("' nữa !"),
                     NoticeKind::Ok);
            // Forgetting the words ends the search: another F3 does not repeat the notice until
            // new words are remembered.
            mChuoiGhiNho.clear();
        } else {
            mViTriVaoTenDonVi = Data1.absolutePosition();
        }
    }
    Mtxttendonvi->setFocus(Qt::OtherFocusReason);
}

// Looks up or prefills according to the focused widget. The widget is remembered first, as Esc
// uses it to return the focus, and the remembered search words are dropped, so F3 no longer
// continues an older search.
void frmNSCD::keyF5(QWidget* f)
{
    mOGoiTraCuu = f;
    mChuoiTam.clear();
    mChuoiGhiNho.clear();
    const bool entering = inEntryMode();
    if (f == Mtxttendonvi) {
        openUnitLookup();
        return;
    }
    if (f == TxttencaptrenTT) {
        if (entering) {
            TxttencaptrenTT->setText(mDraft.unit.upperLevel);
            Data1.setDataChanged(TxttencaptrenTT, true);
        }
        return;
    }
    if (f == TxtTendonvicap2) {
        const QString t = TxtTendonvicap2->text();
        RowCheck c;
        if (!t.isEmpty()) {
            // The condition is held twice: as text in mChuoiTam and as the row check that is
            // passed to the pick grid. Both put * around the typed text so that it matches
            // anywhere in the name; an empty box leaves both unset.
            mChuoiTam = QStringLiteral("tendonvicap2 like '*") + budget::patternAsTyped(t) + QStringLiteral("*'");
            const QString words = t;
            c = [words](const db::RowRef& r) {
                return vntext::jetLikeMatch(QStringLiteral("*") + budget::patternAsTyped(words) + QStringLiteral("*"),
                                            r.text(QStringLiteral("tendonvicap2")));
            };
        }
        HienLuoiTraCuu(Datatinhnganh, DBGridtinhnganh, c);
        return;
    }
    if (!inCurrentGrid(f))
        return;
    const int col = mLuoiHienHanh->col();
    if (named(mLuoiHienHanh, "DBGriddutoan") || named(mLuoiHienHanh, "DBGridtonghopdutoan")) {
        // The prefill returns early when unit, kind and period equal the stored key. Clearing the
        // key makes F5 run it again for the same header.
        mKhoaTrichSoLieu.clear();
        TrichSoLieuKyTruoc(0);
        return;
    }
    if (!entering || !mDraft.enteredBook())
        return;
    const bool isSettlementGrid = named(mLuoiHienHanh, "DBGridquyettoan");
    using K = budget::KindCode;
    const K kind = mDraft.kind;
    // The cell's column chooses the job. For B07 in the settlement grid, columns up to 4 prefill
    // the figures, while column 5 fills just the cumulative column if the kind has one. Cells
    // outside these ranges do nothing.
    if ((isSettlementGrid && budget::isOneOf(kind, {K::B07, K::B08b}) && col <= 4) ||
        (named(mLuoiHienHanh, "DBGridquyettoanDVSN") && kind == K::B09 && col <= 3) ||
        (named(mLuoiHienHanh, "DBGridtonghopquyettoan") && kind == K::B08 && col <= 7)) {
        mKhoaTrichSoLieu.clear();
        TrichSoLieuKyTruoc(budget::kPrefillFigures);
    } else if (isSettlementGrid && budget::hasAccumulatedColumn(kind) && col == 5) {
        mKhoaTrichSoLieu.clear();
        TrichSoLieuKyTruoc(budget::PrefillTasks(budget::PrefillTask::Accumulated));
    }
}

// Works in entry mode only and has three outcomes: a figure cell takes the text of the cell on its
// left, a known header box takes the previous report's value, and any other editable field is
// emptied.
void frmNSCD::keyF6(QWidget* f)
{
    if (!inEntryMode())
        return;
    mChuoiTam.clear();
    if (inCurrentGrid(f) && mLuoiHienHanh->col() > budget::linecols::FirstFigure) {
        const int col = mLuoiHienHanh->col();
        // With the cursor in column 6 this reads column 5. The test above shuts out the first
        // figure column, whose left neighbour is not a figure. The text is read before the editor
        // opens.
        const QString left = mLuoiHienHanh->columnText(col - 1);
        if (!mLuoiHienHanh->cellEditor())
            static_cast<QAbstractItemView*>(mLuoiHienHanh)->edit(mLuoiHienHanh->currentIndex());
        if (auto* ed = qobject_cast<QLineEdit*>(mLuoiHienHanh->cellEditor()))
            ed->setText(left);
        mLuoiHienHanh->viewport()->update();
        return;
    }
    const std::pair<QLineEdit*, QString> boxes[] = {
        {Txtkhoidonvi, mBaoCaoTruoc.khoidonvi},       {Txtkybaocao, mBaoCaoTruoc.kybaocao},
        {Txtloaibaocao, mBaoCaoTruoc.loaibaocao},     {Txtloaidonvi, mBaoCaoTruoc.loaidonvi},
        {Mtxttendonvi, mBaoCaoTruoc.tendonvi},        {TxttencaptrenTT, mBaoCaoTruoc.tencaptrenTT},
        {TxtTendonvicap2, mBaoCaoTruoc.Tendonvicap2}, {TxtTendonvicap3, mBaoCaoTruoc.Tendonvicap3},
    };
    bool known = false;
    for (const auto& [box, text] : boxes)
        if (f == box) {
            box->setText(text);
            Data1.setDataChanged(box, true);
            known = true;
        }
    if (!known) {
        // Reached in the grid for text columns and the first figure column, where there is no
        // figure on the left to copy, so the cell is cleared instead.
        if (inCurrentGrid(f)) {
            if (!mLuoiHienHanh->cellEditor())
                static_cast<QAbstractItemView*>(mLuoiHienHanh)->edit(mLuoiHienHanh->currentIndex());
            if (auto* ed = qobject_cast<QLineEdit*>(mLuoiHienHanh->cellEditor()))
                ed->clear();
        } else if (auto* b = qobject_cast<QLineEdit*>(f); b && !b->isReadOnly()) {
            b->clear();
        }
        return;
    }
    if (f != Mtxttendonvi)
        return;
    // Recalling the unit name also brings the kind, superior and codes that belong to it, so that
    // the header does not mix two units. They are filled before the lost-focus step runs.
    for (const auto& [box, text] : {std::pair{Txtloaidonvi, mBaoCaoTruoc.loaidonvi},
                                    std::pair{TxttencaptrenTT, mBaoCaoTruoc.tencaptrenTT},
                                    std::pair{Txtmatt, mBaoCaoTruoc.matt}, std::pair{Txtmadonvi, mBaoCaoTruoc.Madonvi}}) {
        box->setText(text);
        Data1.setDataChanged(box, true);
    }
    Mtxttendonvi_LostFocus();
    // Cleared after the lost-focus step, so that a key stored before or during that step cannot
    // make the prefill below return early.
    mKhoaTrichSoLieu.clear();
    TrichSoLieuKyTruoc(budget::kPrefillFigures);
}
