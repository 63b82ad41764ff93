#pragma once
#include "platform/windowlayer.h"
// The characters an entry window keeps from its text boxes: Enter (also as
// Ctrl+M) and Esc always, Ctrl+Enter (line feed) unless a modifier was held
// at the last key release, Ctrl+D when Shift and Ctrl were both held (state
// 3). The windows act on these keys on release instead.
#include <QtGui/QKeyEvent>

namespace forms {

inline bool swallowsEntryCharacter(const QKeyEvent* e, int releaseShiftState)
{
    const QString t = e->text();
    if (t.size() != 1)
        return false;
    const ushort c = t.at(0).unicode();
    if (c == 13 || c == 27)
        return true;
    if (c == 10 && releaseShiftState == 0)
        return true;
    return c == 4 && releaseShiftState == 3;
}

} // namespace forms
