/*
 * Translates Qt keys and modifiers into the numeric codes that window rules compare against. Runs
 * of consecutive keys are shifted by arithmetic, the rest go through a switch, and the event
 * overload feeds both from the event's key and modifiers.
 */
#include "platform/forms/keys.h"

#include <QtGui/QKeyEvent>

namespace forms {

int keyCodeOf(int k, Qt::KeyboardModifiers mods)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 65 + (k - Qt::Key_A);
    // The keypad flag picks the range: 5 on the keypad gives 96 + 5 = 101, on the main row 48 + 5
    // = 53.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return (mods & Qt::KeypadModifier) ? 96 + (k - Qt::Key_0) : 48 + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    // Both directions give 9; only the shift mask tells them apart.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Backspace: return 8;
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
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    // Off the keypad the asterisk has no code of its own here, hence 0.
    case Qt::Key_Asterisk: return (mods & Qt::KeypadModifier) ? 106 : 0;
    case Qt::Key_Plus: return (mods & Qt::KeypadModifier) ? 107 : 187;
    case Qt::Key_Minus: return (mods & Qt::KeypadModifier) ? 109 : 189;
    case Qt::Key_Period: return (mods & Qt::KeypadModifier) ? 110 : 190;
    case Qt::Key_Slash: return (mods & Qt::KeypadModifier) ? 111 : 191;
    case Qt::Key_Comma: return 188;
    default: return 0;
    }
}

int keyCodeOf(const QKeyEvent* e)
{
    return e ? keyCodeOf(e->key(), e->modifiers()) : 0;
}

int shiftMaskOf(Qt::KeyboardModifiers mods)
{
    // Each modifier sets its own bit, so Shift with Ctrl gives 1 + 2 = 3; other modifiers are
    // ignored.
    int m = 0;
    if (mods & Qt::ShiftModifier)
        m |= 1;
    if (mods & Qt::ControlModifier)
        m |= 2;
    if (mods & Qt::AltModifier)
        m |= 4;
    return m;
}

} // namespace forms
