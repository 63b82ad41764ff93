// What the two search windows share; see searchframe_ui.h.
#include "ui/searchframe_ui.h"

#include "platform/forms/datacombo.h"
#include "platform/forms/namedwidgets.h"
#include "core/dates.h"
#include "core/globals.h"
#include "ui/numberbox_ui.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {
constexpr int kF4 = 115, kF8 = 119, kF9 = 120;
}

// Sees the date boxes' focus and the lists' resizing for the frame.
class SearchFrame::Watcher : public QObject {
public:
    Watcher(SearchFrame* frame, QObject* parent) : QObject(parent), mFrame(frame) {}

protected:
    // Returns false on each path, so the boxes and lists still handle the event themselves.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // For a watched object that is no DataCombo the cast gives nullptr, which is never a key:
        // layOver uses its list before inserting it.
        if (event->type() == QEvent::Resize && mFrame->mListBoxes.contains(qobject_cast<forms::DataCombo*>(watched))) {
            mFrame->placeListBoxes();
            return false;
        }
        auto* b = qobject_cast<QLineEdit*>(watched);
        if (!b || !mFrame->mDateBoxes.contains(b))
            return false;
        if (event->type() == QEvent::FocusIn) {
            mFrame->dateBoxGotFocus(b);
        } else if (event->type() == QEvent::FocusOut) {
            // Another window or a popup taking the keyboard is no leaving.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                mFrame->dateBoxLostFocus(b);
        }
        return false;
    }

private:
    SearchFrame* mFrame;
};

// The watcher is a child of the form but is deleted by the destructor. This part must therefore be
// destroyed before the form deletes its children, or the watcher would be deleted twice.
SearchFrame::SearchFrame(QWidget* form, Rules rules) : mForm(form), mRules(rules), mWatcher(new Watcher(this, form)) {}

SearchFrame::~SearchFrame()
{
    // The boxes outlive this part of the window; they must not call back.
    delete mWatcher;
}

QHBoxLayout* SearchFrame::titleBand(const QString& title)
{
    auto* band = new QHBoxLayout;
    lbltieude = new QLabel(title, mForm);
    lbltieude->setObjectName(QStringLiteral("lbltieude"));
    QFont f = lbltieude->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lbltieude->setFont(f);
    band->addWidget(lbltieude, 1);
    cmdtracuu = forms::namedButton(mForm, "cmdtracuu", QStringLiteral("&Tra cứu"));
    cmdxoa = forms::namedButton(mForm, "cmdxoa", QStringLiteral("&Xoá ĐKiện"));
    cmdclose = forms::namedButton(mForm, "cmdclose", QStringLiteral("&Kết thúc"));
    for (QPushButton* b : {cmdtracuu, cmdxoa, cmdclose})
        band->addWidget(b);
    return band;
}

QLineEdit* SearchFrame::boxNamed(const QString& name) const
{
    for (QLineEdit* b : mCriteriaBoxes)
        if (b->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

void SearchFrame::watchDates(const QList<QLineEdit*>& boxes)
{
    for (QLineEdit* b : boxes) {
        mDateBoxes << b;
        b->installEventFilter(mWatcher);
    }
}

void SearchFrame::dateBoxGotFocus(QLineEdit* box)
{
    // One text serves all the date boxes, since only one of them has the focus at a time.
    mNgayBanDau = box->text();
}

void SearchFrame::dateBoxLostFocus(QLineEdit* box)
{
    const QString t = box->text();
    // An unchanged or blank text is not checked, so a box emptied by the check below can be left
    // blank the next time.
    if (t.compare(mNgayBanDau, Qt::CaseInsensitive) == 0 || t.trimmed().isEmpty())
        return;
    box->setText(KiemTraNgay(t, G().gNamLamViec, mRules.forceYear));
    if (box->text().trimmed().isEmpty())
        box->setFocus(Qt::OtherFocusReason);
}

void SearchFrame::layOver(forms::DataCombo* list, QLineEdit* box)
{
    // The parent is changed only when needed, because setParent hides a visible widget.
    if (box->parentWidget() != list)
        box->setParent(list);
    list->setFocusPolicy(Qt::NoFocus);
    list->installEventFilter(mWatcher);
    mListBoxes.insert(list, box);
}

void SearchFrame::placeListBoxes()
{
    for (auto it = mListBoxes.cbegin(); it != mListBoxes.cend(); ++it) {
        forms::DataCombo* c = it.key();
        // The drop-down button is taken to be as wide as the list is high, at least 18. A list of
        // 200 by 24 gets a box of 176 by 24, leaving 24 for the button.
        const int button = qMax(18, c->height());
        it.value()->setGeometry(0, 0, qMax(10, c->width() - button), c->height());
    }
}

void SearchFrame::chainTabs(const QList<QWidget*>& chain)
{
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void SearchFrame::clearBoxes()
{
    for (QLineEdit* b : mCriteriaBoxes)
        b->clear();
}

bool SearchFrame::keyUp(QKeyEvent* e)
{
    const int key = legacyKeyCode(e);
    // Codes 16, 17 and 18 are Shift, Ctrl and Alt alone. They return before Form_KeyUp, so the
    // last key kept by firstKeyUpSteps stays the real one.
    if (key == 0 || key == 16 || key == 17 || key == 18)
        return false;
    Form_KeyUp(key, legacyShiftState(e));
    return true; // Enter stays where it is
}

QWidget* SearchFrame::firstKeyUpSteps(int keyCode, int shift, bool& served)
{
    SharedState& g = G();
    served = true;
    mPhimCuoi = keyCode;
    mShiftPhimCuoi = shift;
    QWidget* active = QApplication::focusWidget();
    if (active && !mForm->isAncestorOf(active))
        active = nullptr;
    // The decimal flag belongs to the box whose keys were handled last; a key released in another
    // control ends it.
    if (!active || active->objectName() != mTenOSoCuoi)
        g.gDangGoThapPhan = false;
    // `served` is still true here, so a key released with the focus outside the form counts as
    // dealt with.
    if (!active)
        return nullptr;

    // Enter never goes to the digit grouping. Without numberKeysWhileDecimal the other keys skip
    // it as well once decimals have begun, and the flag then lasts until F4 or a change of
    // control.
    if (keyCode != 13 && isNumberBox(active) && (mRules.numberKeysWhileDecimal || !g.gDangGoThapPhan)) {
        mTenOSoCuoi = active->objectName();
        XuLyPhimSo(active, shift, keyCode, g.gDangGoThapPhan);
        // A key that XuLyPhimSo did not take as a number key goes on to the function keys below.
        if (g.gPhimSoDaXuLy)
            return active;
    }
    switch (keyCode) {
    case kF8:
        if (mRules.copy)
            mRules.copy(active);
        return active;
    case kF9:
        // Set after XuLyPhimSo has seen the F9 key, since any key that is no number key ends the
        // decimals there. A digit typed next in the same number box is then not regrouped.
        g.gDangGoThapPhan = true;
        if (mRules.paste)
            mRules.paste(active);
        mForm->update();
        return active;
    case kF4:
        // On a control that is no line edit F4 does nothing, but still counts as served.
        if (auto* box = qobject_cast<QLineEdit*>(active)) {
            box->clear();
            g.gDangGoThapPhan = false;
        }
        return active;
    default:
        served = false;
        return active;
    }
}
