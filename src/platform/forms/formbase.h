#pragma once
#include "platform/windowlayer.h"
// Base classes of the program's windows: FormDialog (modal windows, shown with
// exec()) and FormWindow (task windows living as MDI children of the main
// window). Both give what the old form package gave every window:
//
//  - Key preview. The window sees every key before its controls:
//    formKeyDown() runs on each key press before the focused control gets it
//    (return true to swallow the key), formKeyUp() on each key release
//    (auto-repeat releases are skipped). Most windows act on release, as the
//    old Form_KeyUp did; keep the last key code there when a rule needs it
//    (keyCodeOf / shiftMaskOf in keys.h).
//  - Enter moving to the next field: setEnterOrder({a, b, c}) makes Enter in
//    a (or in a control inside it) move the focus to b, skipping hidden and
//    disabled ones and wrapping at the end. The move happens on release, after
//    formKeyUp(); return true from formKeyUp() to keep Enter for yourself.
//    Buttons in the order keep their own Enter (they are pressed).
//  - Esc presses the cancel button (setCancelButton) when it is visible and
//    enabled; with no cancel button Esc does nothing (QDialog's reject on Esc
//    is not used).
//  - Busy flag: setBusyFlag(&flag) raises the caller's flag when the window
//    is shown and lowers it when the window is unloaded.
//  - Unloading: queryUnload() may refuse a close (a task window refuses in
//    any mode but view); formUnload() runs once when the window closes for
//    good. A FormDialog unloads in done() (accept, reject, close); a
//    FormWindow in its closeEvent.
//
// Hidden mode fields: the old windows kept their mode words in hidden text
// boxes. Here they are plain public QString members of each window, set by
// whoever opens the window before showing it and read by every handler:
//
//     class Window : public forms::FormWindow {
//     public:
//         QString mode = QStringLiteral("view");
//         ...
//     protected:
//         bool formKeyUp(QKeyEvent* e) override;
//     };
//
// Fitting the room: each time a window is shown, the date and amount boxes of
// it (setShowsWhole) are widened to show their widest value in their font;
// then, when the room the window is given (the main window's client area for
// a window inside it, the screen's free area for a window of its own) is
// smaller than its content needs, the content moves into a scroll area that
// fills the window, and the window is sized to the room. The controls keep
// their names, their parents' order and the tab order. Such a window opens
// at its top left corner, and the control that takes the focus (by Tab,
// Enter or the window's own move) comes into view: whole when it fits, from
// its top left corner when it is larger than the view, and of a grid its
// current cell, followed as it moves.
//
// Object names: give the window and every control its name
// (setObjectName("Window"), box->setObjectName("box")); tests and other
// windows find controls by it.
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

class QKeyEvent;
class QAbstractButton;
class QLineEdit;
class QScrollArea;

namespace forms {

class FormSupport;

// A box that must show a value of a known shape whole (a date, an amount):
// each digit of `shape` stands for any digit. The box's minimum width follows
// its font, from the widest of the font's digits.
void setShowsWhole(QLineEdit* box, const QString& shape);
// The shape given to the box ("" for none), and the widest text of that shape
// in the box's current font.
QString showsWholeShape(const QLineEdit* box);
QString widestTextOf(const QLineEdit* box);
// The scroll area holding a window's content, nullptr while it fits.
QScrollArea* contentScrollArea(const QWidget* window);
// In a window that scrolls, scrolls so that `part` of `w` (in w's own
// coordinates) is in view: whole when it fits, else from its top left corner.
// Nothing in a window that does not scroll.
void showInWindow(QWidget* w, const QRect& part);

// Hooks a window overrides; shared by FormDialog and FormWindow.
class FormHooks {
public:
    virtual ~FormHooks() = default;
    // Key press in the window, before the focused control sees it; true
    // swallows the key.
    virtual bool formKeyDown(QKeyEvent* e) { return false; }
    // Key release in the window; true when the window handled the key itself
    // (no Enter move follows).
    virtual bool formKeyUp(QKeyEvent* e) { return false; }
    // Asked before the window closes; false keeps it open.
    virtual bool queryUnload() { return true; }
    // Runs once when the window is closed for good.
    virtual void formUnload() {}
};

class FormDialog : public QDialog, public FormHooks {
    Q_OBJECT
public:
    explicit FormDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~FormDialog() override;

    void setEnterOrder(const QList<QWidget*>& order);
    void setCancelButton(QAbstractButton* button);
    void setBusyFlag(bool* flag);
    // Moves the focus as Enter would from `from` (exposed for windows that
    // move on their own keys too).
    bool focusNextInOrder(QWidget* from);

    void done(int result) override;
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    FormSupport* support_;
};

class FormWindow : public QWidget, public FormHooks {
    Q_OBJECT
public:
    explicit FormWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~FormWindow() override;

    void setEnterOrder(const QList<QWidget*>& order);
    void setCancelButton(QAbstractButton* button);
    void setBusyFlag(bool* flag);
    bool focusNextInOrder(QWidget* from);
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    FormSupport* support_;
};

} // namespace forms
