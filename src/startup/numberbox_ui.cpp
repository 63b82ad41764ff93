/*
 * Carries editing rules for number boxes over to Qt widgets: the wrappers copy text and caret out,
 * let an overload on plain values work on the copies, and write back what changed. Key releases
 * reach XuLyPhimSo through an event filter. Results also travel in the shared state: gPhimSoDaXuLy
 * tells whether the last key was taken, and gDangGoThapPhan is one decimal flag for all filtered
 * boxes.
 */
#include "startup/numberbox_ui.h"

#include "platform/db/recordset.h"
#include "platform/forms/keys.h"
#include "startup/expressions.h"
#include "startup/globals.h"
#include "startup/numbers.h"
#include "startup/sortcode.h"

#include <QtCore/QObject>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>

int legacyKeyCode(const QKeyEvent* event)
{
    return forms::keyCodeOf(event);
}

int legacyShiftState(const QKeyEvent* event)
{
    return forms::shiftMaskOf(event->modifiers());
}

void ChenDauChamKhiGo(QLineEdit* box)
{
    if (!box)
        return;
    QString text = box->text();
    int caret = box->cursorPosition();
    const QString old = text;
    const int oldCaret = caret;
    ChenDauChamKhiGo(text, caret);
    if (text == old && caret == oldCaret)
        return;
    if (text != old)
        box->setText(text);
    // Must follow setText, which moves the caret to the end.
    box->setCursorPosition(caret);
}

void XuLyPhimSo(QLineEdit* box, int shift, int key, bool& decimalTyping)
{
    SharedState& g = G();
    g.gPhimSoDaXuLy = false;
    // Top-row digits count only without a modifier, so Shift+5 falls through and clears
    // decimalTyping; 96 to 105, 46 and 8 count in any shift state.
    const bool numberKey = key == 46 || (key >= 48 && key <= 57 && shift == 0) || (key >= 96 && key <= 105) || key == 8;
    if (numberKey) {
        g.gPhimSoDaXuLy = true;
        // Three characters or fewer are not regrouped, nor is a number whose decimals are being
        // typed; the key still counts as handled.
        if (!box || box->text().size() <= 3 || decimalTyping)
            return;
        ChenDauChamKhiGo(box);
        const QString text = box->text();
        // If the box now reads "1.234", key 8 moves a caret at 2 back to 1, and key 46 moves one
        // at 1 on to 2.
        const int caret = box->cursorPosition();
        // Keep the caret on the digit side of a point it now stands beside.
        if (key == 8 && caret > 0 && text.at(caret - 1) == u'.')
            box->setCursorPosition(caret - 1);
        else if (key == 46 && caret < text.size() && text.at(caret) == u'.')
            box->setCursorPosition(caret + 1);
        return;
    }
    // The flag set here lasts through number keys and falls at the first other key.
    if (key == 190 || key == 188) {
        decimalTyping = true;
        g.gPhimSoDaXuLy = true;
        return;
    }
    decimalTyping = false;
}

void XuLyPhimSo(QLineEdit* box, const QKeyEvent* event, bool& decimalTyping)
{
    XuLyPhimSo(box, legacyShiftState(event), legacyKeyCode(event), decimalTyping);
}

void TinhOBieuThuc(QWidget* control)
{
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        QString text = box->text();
        if (!TinhOBieuThuc(text))
            return;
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
        if (TinhOBieuThuc(text))
            grid->model()->setData(cell, text, Qt::EditRole);
    }
}

void ThayChuTat(QLineEdit* box, int key, const db::Recordset& list, const QString& valueField,
                const QString& altField)
{
    if (!box) {
        // Cleared so that the caller does not read the result of an earlier call.
        G().gDaThayDoi = false;
        return;
    }
    QString text = box->text();
    int caret = box->cursorPosition();
    ThayChuTat(text, caret, key, list, valueField, altField);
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
        // On release the box has already taken the key, so its text includes the new digit.
        if (event->type() == QEvent::KeyRelease)
            XuLyPhimSo(qobject_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event), G().gDangGoThapPhan);
        return false;
    }
};
} // namespace

void installNumberBox(QLineEdit* box)
{
    // The box owns its filter and deletes it. Each call adds another, so call this once per box or
    // every release is handled twice.
    if (box)
        box->installEventFilter(new NumberBoxFilter(box));
}
