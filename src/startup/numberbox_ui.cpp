#include "startup/numberbox_ui.h"

#include "platform/db/recordset.h"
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
    const int key = event->key();
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (keypad ? 96 : 48) + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Comma: return 188;
    default: return 0;
    }
}

int legacyShiftState(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers m = event->modifiers();
    return (m.testFlag(Qt::ShiftModifier) ? 1 : 0) | (m.testFlag(Qt::ControlModifier) ? 2 : 0)
        | (m.testFlag(Qt::AltModifier) ? 4 : 0);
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
    box->setCursorPosition(caret);
}

void XuLyPhimSo(QLineEdit* box, int shift, int key, bool& decimalTyping)
{
    SharedState& g = G();
    g.gPhimSoDaXuLy = false;
    const bool numberKey = key == 46 || (key >= 48 && key <= 57 && shift == 0) || (key >= 96 && key <= 105) || key == 8;
    if (numberKey) {
        g.gPhimSoDaXuLy = true;
        if (!box || box->text().size() <= 3 || decimalTyping)
            return;
        ChenDauChamKhiGo(box);
        const QString text = box->text();
        const int caret = box->cursorPosition();
        // Keep the caret on the digit side of a point it now stands beside.
        if (key == 8 && caret > 0 && text.at(caret - 1) == u'.')
            box->setCursorPosition(caret - 1);
        else if (key == 46 && caret < text.size() && text.at(caret) == u'.')
            box->setCursorPosition(caret + 1);
        return;
    }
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
        if (event->type() == QEvent::KeyRelease)
            XuLyPhimSo(qobject_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event), G().gDangGoThapPhan);
        return false;
    }
};
} // namespace

void installNumberBox(QLineEdit* box)
{
    if (box)
        box->installEventFilter(new NumberBoxFilter(box));
}
