#pragma once
// What the budget report window's model tests share: the window's side of a
// sequence and its closing without its questions.
#include "budget/frmNSCD.h"
#include "support/modelcheck_ui.h"

namespace modeltest {

struct BudgetWindow {
    modelcheck::Hand* hand = nullptr;
    frmNSCD* w() const { return frmNSCD::instance(); }
};

inline void closeBudgetWindow()
{
    if (frmNSCD* f = frmNSCD::instance()) {
        f->close();
        delete f;
    }
}

} // namespace modeltest
