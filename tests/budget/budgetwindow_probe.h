#pragma once
// The budget report window as its tests reach it. The window's public face is
// what its opener and the main window call; a test drives it as its user
// would, through the controls (found here by the names the user sees them
// by: the members of frmNSCDControls), reads what it keeps between steps,
// and takes the few steps that no key or button gives on their own.
#include "budget/frmNSCD.h"

#include <QtGui/QKeyEvent>

class BudgetWindowProbe {
public:
    // The controls and data views.
    static frmNSCDControls& controls(frmNSCD& w) { return w; }
    static frmNSCDControls& controls(frmNSCD* w) { return *w; }
    // What the window keeps between its steps.
    static const frmNSCDState& state(const frmNSCD& w) { return w; }
    static const frmNSCDState& state(const frmNSCD* w) { return *w; }

    // Only the mode, without the controls' changes: a test leaving the
    // window without its questions.
    static void setMode(frmNSCD* w, WindowMode mode) { w->setWindowMode(mode); }
    // The mode with the controls' changes, as the window's own commands set it.
    static void enterMode(frmNSCD* w, WindowMode mode) { w->DatCheDoNhap(mode); }
    // -1 while the closing-voucher builder drives the window: no questions.
    static void setNoQuestions(frmNSCD* w, int v) { w->setNoQuestions(v); }
    // The line arithmetic's step due.
    static void setLineTask(frmNSCD* w, budget::LineTask t) { w->setLineTask(t); }
    // The detail grid of that object name (case ignored), or nullptr.
    static forms::DataGrid* grid(const frmNSCD* w, const QString& name) { return w->gridByName(name); }
    // The detail grid of a report title made the one on show.
    static void showGridOf(frmNSCD* w, const QString& title) { w->chooseDetailGrid(title); }

    // The steps the window takes by itself at its load, at a reposition of
    // the list and when its filter or report kinds change.
    static void reloadKinds(frmNSCD* w) { w->NapDanhMucLoaiBaoCao(); }
    static void reloadFilterLists(frmNSCD* w) { w->NapHopDieuKienLoc(); }
    static void filterList(frmNSCD* w) { w->LocDanhSachBaoCao(); }
    static void reposition(frmNSCD* w) { w->Data1_Reposition(); }
    static void importChosenFile(frmNSCD* w) { w->NhapFileBaoCao(); }

    // The key filter and the modifiers of the last key release.
    static bool keyPress(frmNSCD* w, QKeyEvent* e) { return w->Form_KeyPress(e); }
    static int lastShiftState() { return frmNSCD::lastShiftState(); }
    static void setLastShiftState(int s) { frmNSCD::setLastShiftState(s); }
    // Only what the run read of the own unit, forgotten.
    static void forgetOwnUnit() { frmNSCD::forgetOwnUnit(); }
};
