#pragma once
#include "platform/windowlayer.h"
// The hourglass over the whole application for as long as the guard lives,
// or until it is ended.
#include <QtWidgets/QApplication>

namespace forms {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { end(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void end()
    {
        if (on_)
            QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_ = true;
};

} // namespace forms
