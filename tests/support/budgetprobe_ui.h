#pragma once
// The budget window's tests: its controls and kept state, what they set by
// hand, and the steps they take without a key.
#include "budget/frmNSCD.h"

class BudgetWindowProbe {
public:
    // The controls and data views by their object names, and what the window
    // keeps between its steps.
    static frmNSCDControls& controls(frmNSCD* w) { return *w; }
    static const frmNSCDControls& controls(const frmNSCD* w) { return *w; }
    static const frmNSCDState& state(const frmNSCD* w) { return *w; }
    // Id of the list's current report, 0 off the rows.
    static qint64 currentId(const frmNSCD* w) { return w->currentId(); }
    // The detail grid of that object name (case ignored), or nullptr.
    static forms::DataGrid* gridByName(const frmNSCD* w, const QString& name) { return w->gridByName(name); }

    // --- set by hand ---
    // -1 while the closing-voucher builder drives the window: no questions.
    static void setNoQuestions(frmNSCD* w, int v) { w->mKhongHoi = v; }
    // Only the mode: a test leaving the window without its questions.
    static void setWindowMode(frmNSCD* w, WindowMode mode) { w->mDraft.mode = mode; }
    // The line arithmetic's step (a test setting one due).
    static void setLineTask(frmNSCD* w, budget::LineTask t) { w->mDraft.task = t; }
    // What the window keeps for the run, or only the own unit, forgotten.
    static void forgetRun() { frmNSCD::forgetRun(); }
    static void forgetOwnUnit() { frmNSCD::sOwnUnit = {}; }
    // Shift 1, Ctrl 2, Alt 4 of the last key release.
    static int lastShiftState() { return frmNSCD::mTrangThaiShift; }
    static void setLastShiftState(int s) { frmNSCD::mTrangThaiShift = s; }
    // The file the open dialog gives (empty: cancelled) and the date the
    // writer names files with; none: the dialog and today's date.
    static void setFileChooser(std::function<QString(QWidget*)> f) { frmNSCD::sChooseFile = std::move(f); }
    static void setToday(std::function<QDate()> f) { frmNSCD::sToday = std::move(f); }

    // --- steps without a key ---
    static void Form_Load(frmNSCD* w) { w->Form_Load(); }
    static bool Form_KeyPress(frmNSCD* w, QKeyEvent* e) { return w->Form_KeyPress(e); }
    static void DatCheDoNhap(frmNSCD* w, WindowMode mode) { w->DatCheDoNhap(mode); }
    static void chooseDetailGrid(frmNSCD* w, const QString& title) { w->chooseDetailGrid(title); }
    static void NapDanhMucLoaiBaoCao(frmNSCD* w) { w->NapDanhMucLoaiBaoCao(); }
    static void Data1_Reposition(frmNSCD* w) { w->Data1_Reposition(); }
    static void LocDanhSachBaoCao(frmNSCD* w) { w->LocDanhSachBaoCao(); }
    static void NapHopDieuKienLoc(frmNSCD* w) { w->NapHopDieuKienLoc(); }
    static void NhapFileBaoCao(frmNSCD* w) { w->NhapFileBaoCao(); }
    static void Cmdnhapfile_Click(frmNSCD* w) { w->Cmdnhapfile_Click(); }
    static void cmdsua_Click(frmNSCD* w) { w->cmdsua_Click(); }
    static void cmdDelete_Click(frmNSCD* w) { w->cmdDelete_Click(); }
    static void cmdclose_Click(frmNSCD* w) { w->cmdclose_Click(); }
    static void Cmdin_Click(frmNSCD* w) { w->Cmdin_Click(); }
};
