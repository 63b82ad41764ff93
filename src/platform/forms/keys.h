#pragma once
#include "platform/windowlayer.h"
// Key codes and units of the old platform, for windows whose rules are written
// in them: key codes (F5 = 116, Enter = 13), the shift mask (1 Shift, 2 Ctrl,
// 4 Alt, added together) and twips (1/1440 inch; 15 twips to a pixel at the
// 96 dpi the layouts were drawn for).
#include <QtCore/Qt>

class QKeyEvent;

namespace forms {

// Old key code of a key event: letters 65..90, digits 48..57, F1..F12
// 112..123, Enter 13, Esc 27, Tab 9, Backspace 8, Space 32, PgUp 33, PgDn 34,
// End 35, Home 36, Left 37, Up 38, Right 39, Down 40, Insert 45, Delete 46,
// keypad digits 96..105; 0 for a key without one.
int keyCodeOf(const QKeyEvent* e);
int keyCodeOf(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);
// 1 Shift + 2 Ctrl + 4 Alt.
int shiftMaskOf(Qt::KeyboardModifiers mods);

constexpr int kTwipsPerPixel = 15;
inline int twips(double tw) { return int(tw / kTwipsPerPixel + (tw >= 0 ? 0.5 : -0.5)); } // twips -> pixels
inline int toTwips(int px) { return px * kTwipsPerPixel; }

} // namespace forms
