#pragma once
#include "platform/windowlayer.h"
// What the two search windows (the voucher search form and the asset search
// dialog) share: the title band with its three buttons, the condition boxes
// found by name, a box laid over its drop-down list, the date boxes checked
// when the focus leaves them, and the first steps of the key release (number
// keys, F8 copy, F9 paste, F4 clear). A window derives from its form base
// and from this, and keeps what is its own: its boxes, its lists, F5, the
// abbreviations of Enter, space and comma, and its key-press filter.
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace forms {
class DataCombo;
}

class SearchFrame {
public:
    // How the two windows differ in the shared steps.
    struct Rules {
        // A date box's check completes a date of another year with the
        // working year.
        bool forceYear = false;
        // Number keys still go to the digit grouping after "." or "," has
        // been typed (the grouping itself then stays off).
        bool numberKeysWhileDecimal = false;
        // F8 and F9 on the active control: the copy that feeds the
        // calculator and the paste, which belong to the lookup windows.
        void (*copy)(QWidget*) = nullptr;
        void (*paste)(QWidget*) = nullptr;
    };

    SearchFrame(const SearchFrame&) = delete;
    SearchFrame& operator=(const SearchFrame&) = delete;

    // The condition boxes in the window's order, and one by its name (letter
    // case ignored), or nullptr.
    QList<QLineEdit*> criteriaBoxes() const { return mCriteriaBoxes; }
    QLineEdit* boxNamed(const QString& name) const;

    // The date boxes: the text on getting the focus is kept; on leaving, a
    // changed text is checked as a date and an invalid one keeps the focus.
    void dateBoxGotFocus(QLineEdit* box);
    void dateBoxLostFocus(QLineEdit* box);

    // The window's key release, after the key has been turned into its code
    // and shift state.
    virtual void Form_KeyUp(int keyCode, int shift) = 0;
    virtual bool isNumberBox(const QWidget* w) const = 0;

    // The title band's buttons: "&Tra cứu", "&Xoá ĐKiện", "&Kết thúc".
    QPushButton* searchButton() const { return cmdtracuu; }
    QPushButton* clearButton() const { return cmdxoa; }
    QPushButton* closeButton() const { return cmdclose; }

protected:
    QLabel* lbltieude = nullptr;
    QPushButton* cmdtracuu = nullptr;
    QPushButton* cmdxoa = nullptr;
    QPushButton* cmdclose = nullptr;

    // Window state kept between events.
    QString mNgayBanDau;   // text of a date box when it got the focus
    QString mTenOSoCuoi;   // number box whose keys were handled last
    int mPhimCuoi = 0;     // key code of the last key release
    int mShiftPhimCuoi = 0;

    SearchFrame(QWidget* form, Rules rules);
    virtual ~SearchFrame();

    // The title at the left and "&Tra cứu", "&Xoá ĐKiện", "&Kết thúc" beside it.
    QHBoxLayout* titleBand(const QString& title);
    // Date boxes get the checks of dateBoxGotFocus / dateBoxLostFocus.
    void watchDates(const QList<QLineEdit*>& boxes);
    // `box` lies over `list`, leaving only the list's drop-down button to
    // show; the list takes no focus.
    void layOver(forms::DataCombo* list, QLineEdit* box);
    // The lists with the box laid over each.
    const QHash<forms::DataCombo*, QLineEdit*>& listBoxes() const { return mListBoxes; }
    // Tab goes through `chain` in its order.
    static void chainTabs(const QList<QWidget*>& chain);
    void clearBoxes();

    // For formKeyUp: calls Form_KeyUp with the key's code and shift state;
    // false for a lone Shift, Ctrl or Alt.
    bool keyUp(QKeyEvent* e);
    // The shared first steps of Form_KeyUp. Gives the active control (nullptr
    // when the focus is outside the window) and whether the key was served.
    QWidget* firstKeyUpSteps(int keyCode, int shift, bool& served);

    QList<QLineEdit*> mCriteriaBoxes;

private:
    class Watcher;
    void placeListBoxes();
    QWidget* mForm;
    Rules mRules;
    Watcher* mWatcher;
    QList<QLineEdit*> mDateBoxes;
    QHash<forms::DataCombo*, QLineEdit*> mListBoxes;
};
