/*
 * Puts the grouping points into amounts while they are typed, works out expressions and expands
 * abbreviations in boxes. The text rules lie in overloads that take a string and a caret; the
 * functions here read the widget, call them and write the result back. installNumberBox hooks a
 * box up so that each key release passes through XuLyPhimSo. Whether the user is typing decimals
 * is kept in the shared gDangGoThapPhan, which computing an expression resets.
 */
#include "ui/numberbox_ui.h"

#include "platform/db/recordset.h"
#include "platform/forms/formbase.h"
#include "platform/forms/keys.h"
#include "core/expressions.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/sortcode.h"

#include <QtCore/QObject>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

int legacyKeyCode(const QKeyEvent* event)
{
    return forms::keyCodeOf(event);
}

int legacyShiftState(const QKeyEvent* event)
{
    return forms::shiftMaskOf(event->modifiers());
}

namespace {
// Text and caret of a one-line or a multi-line box; false for anything else.
bool readBox(const QWidget* box, QString* text, int* caret)
{
    if (auto* line = qobject_cast<const QLineEdit*>(box)) {
        *text = line->text();
        *caret = line->cursorPosition();
        return true;
    }
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(box)) {
        *text = plain->toPlainText();
        *caret = plain->textCursor().position();
        return true;
    }
    return false;
}

// The text goes in before the caret, because setting a new text moves the caret. Unchanged text is
// not written again.
void writeBox(QWidget* box, const QString& text, bool textChanged, int caret)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        if (textChanged)
            line->setText(text);
        line->setCursorPosition(caret);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        QTextCursor c = plain->textCursor();
        if (textChanged) {
            // One edit step, so that undo and the scroll position survive.
            c.select(QTextCursor::Document);
            c.insertText(text);
        }
        c.setPosition(caret);
        plain->setTextCursor(c);
    }
}
} // namespace

void ChenDauChamKhiGo(QWidget* box)
{
    QString text;
    int caret = 0;
    if (!box || !readBox(box, &text, &caret))
        return;
    const QString old = text;
    const int oldCaret = caret;
    // The overload for text and caret changes both in place; the old values show whether the box
    // needs writing at all.
    ChenDauChamKhiGo(text, caret);
    if (text == old && caret == oldCaret)
        return;
    writeBox(box, text, text != old, caret);
}

void XuLyPhimSo(QWidget* box, int shift, int key, bool& decimalTyping)
{
    SharedState& g = G();
    // Cleared first, so that it ends true only for the keys handled below.
    g.gPhimSoDaXuLy = false;
    // Codes 48 to 57 count only with shift 0, while 96 to 105, 46 and 8 count with any shift
    // state.
    const bool numberKey = key == 46 || (key >= 48 && key <= 57 && shift == 0) || (key >= 96 && key <= 105) || key == 8;
    if (numberKey) {
        g.gPhimSoDaXuLy = true;
        QString text;
        int caret = 0;
        // Up to three characters need no grouping point, and decimals are left ungrouped. The key
        // has been flagged as handled by then.
        if (!box || !readBox(box, &text, &caret) || text.size() <= 3 || decimalTyping)
            return;
        ChenDauChamKhiGo(box);
        // Read again, since grouping may have changed text and caret. In "1.234", key 8 with the
        // caret at 2 moves it to 1, before the point; key 46 with the caret at 1 moves it to 2,
        // behind it.
        readBox(box, &text, &caret);
        // Keep the caret on the digit side of a point it now stands beside.
        if (key == 8 && caret > 0 && text.at(caret - 1) == u'.')
            writeBox(box, text, false, caret - 1);
        else if (key == 46 && caret < text.size() && text.at(caret) == u'.')
            writeBox(box, text, false, caret + 1);
        return;
    }
    if (key == 190 || key == 188) {
        // Stays set through the digits that follow, as number keys return before reaching the
        // reset at the end; a key of neither group clears it.
        decimalTyping = true;
        g.gPhimSoDaXuLy = true;
        return;
    }
    decimalTyping = false;
}

void XuLyPhimSo(QWidget* box, const QKeyEvent* event, bool& decimalTyping)
{
    XuLyPhimSo(box, legacyShiftState(event), legacyKeyCode(event), decimalTyping);
}

void TinhOBieuThuc(QWidget* control)
{
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        QString text = box->text();
        // False leaves the box, its caret and the decimal flag untouched.
        if (!TinhOBieuThuc(text))
            return;
        G().gDangGoThapPhan = false;
        box->setText(text);
        box->deselect();
        box->setCursorPosition(int(text.size()));
        return;
    }
    if (auto* grid = qobject_cast<QAbstractItemView*>(control)) {
        const QModelIndex cell = grid->currentIndex();
        if (!cell.isValid() || !grid->model())
            return;
        QString text = cell.data(Qt::EditRole).toString();
        if (TinhOBieuThuc(text)) {
            G().gDangGoThapPhan = false;
            // A grid's cell is written through its model, and only when the text was worked out.
            grid->model()->setData(cell, text, Qt::EditRole);
        }
    }
}

void expandAbbreviationIn(QLineEdit* box, int key, const db::Recordset& list, const QString& valueField,
                          const QString& altField)
{
    if (!box) {
        // The flag is set on every path, so a caller does not read the result of an earlier call.
        G().gDaThayDoi = false;
        return;
    }
    QString text = box->text();
    int caret = box->cursorPosition();
    G().gDaThayDoi = ThayChuTat(text, caret, key, list, valueField, altField);
    if (!G().gDaThayDoi)
        return;
    box->setText(text);
    box->setCursorPosition(caret);
}

namespace {
class NumberBoxFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Handled on release, when the box already holds the typed character. A watched object
        // that is no line edit arrives as a null box, which only updates the flags.
        if (event->type() == QEvent::KeyRelease)
            XuLyPhimSo(qobject_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event), G().gDangGoThapPhan);
        // The event is passed on, so the box's own handling stays as it was.
        return false;
    }
};
} // namespace

void showsDatesWhole(QLineEdit* box)
{
    forms::setShowsWhole(box, QStringLiteral("00/00/0000"));
}

void showsAmountsWhole(QLineEdit* box)
{
    // The largest amount, 999.999.999.999, with a sign.
    forms::setShowsWhole(box, QStringLiteral("-000.000.000.000"));
}

void installNumberBox(QLineEdit* box)
{
    if (!box)
        return;
    // The box is the filter's parent and deletes it. Each call adds another filter, so a box is
    // set up once.
    box->installEventFilter(new NumberBoxFilter(box));
    showsAmountsWhole(box);
}
