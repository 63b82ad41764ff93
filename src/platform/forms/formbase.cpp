#include "platform/forms/formbase.h"

#include <QtCore/QHash>
#include <QtGui/QKeyEvent>
#include <QtGui/QShortcutEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenuBar>

namespace forms {

namespace {

// Where the last press of each key went, across every window of the program.
// A key pressed in one window and released in another (the Enter that closes
// a notice, whose release reaches the window under it) belongs to the first.
class PressWatch : public QObject {
public:
    static PressWatch& instance()
    {
        static PressWatch* w = [] {
            auto* p = new PressWatch;
            qApp->installEventFilter(p);
            return p;
        }();
        return *w;
    }
    // Whether the release of `key` belongs to `window`: its last press went
    // to a widget of that window or of a drop-down list (or no press of it
    // was seen at all).
    bool pressedIn(int key, const QWidget* window) const
    {
        const auto it = last_.constFind(key);
        if (it == last_.constEnd())
            return true;
        // Compared, never followed: the window the press went to may be gone
        // (a notice closed by that very key), and then the release is not
        // this window's either.
        if (it.value().window == window)
            return true;
        const QWidget* w = it.value().widget;
        if (!w)
            return false;
        if (w == window || window->isAncestorOf(w))
            return true;
        // A drop-down list of the window's own controls is part of it.
        return w->window()->windowType() == Qt::Popup;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // A key the widget ignores travels on up to its parents (in the same
        // window): the widget it went to first is kept.
        if (e->type() == QEvent::KeyPress && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            Press& at = last_[static_cast<QKeyEvent*>(e)->key()];
            if (!at.widget || !w->isAncestorOf(at.widget)) {
                at.widget = w;
                at.window = w->window();
            }
        }
        return false;
    }

private:
    PressWatch() : QObject(qApp) {}
    struct Press {
        QPointer<QWidget> widget;
        const QWidget* window = nullptr;
    };
    QHash<int, Press> last_;
};

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

} // namespace

// Watches every control of one window and hands their key events to the
// window first. A key event that a control ignores travels up to its parents,
// and each of them would show it to the window again; the first sight tags
// the event's timestamp so that the later ones are recognised.
class FormSupport : public QObject {
public:
    FormSupport(QWidget* window, FormHooks* hooks) : QObject(window), window_(window), hooks_(hooks)
    {
        PressWatch::instance();
        watch(window);
    }

    QList<QPointer<QWidget>> order;
    QPointer<QAbstractButton> cancel;
    bool* busy = nullptr;
    bool raised = false;

    void shown()
    {
        if (busy) {
            *busy = true;
            raised = true;
        }
    }
    void unloaded()
    {
        if (busy && raised)
            *busy = false;
        raised = false;
    }

    bool focusNext(QWidget* from)
    {
        const int i = indexInOrder(from);
        if (i < 0)
            return false;
        const int n = int(order.size());
        for (int k = 1; k < n; ++k) {
            QWidget* w = order[(i + k) % n];
            if (w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
                w->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ChildAdded:
            watch(static_cast<QChildEvent*>(e)->child());
            break;
        case QEvent::Shortcut:
            // An access key (Alt+letter) presses its button at once, as the
            // old platform did, rather than after an animated delay.
            if (auto* b = qobject_cast<QAbstractButton*>(o);
                b && !static_cast<QShortcutEvent*>(e)->isAmbiguous() && b->isVisible() && b->isEnabled()) {
                b->click();
                return true;
            }
            break;
        case QEvent::ShortcutOverride:
            // An access key that a button of this window shares with the
            // menu bar of the main window belongs to the window, as it did
            // on the old platform: it comes through as a key press, which
            // presses the button.
            if (o->isWidgetType() && (o == window_ || window_->isAncestorOf(static_cast<QWidget*>(o)))) {
                auto* k = static_cast<QKeyEvent*>(e);
                if (QAbstractButton* b = sharedAccessKey(k)) {
                    accessKey_ = b;
                    accessKeyCode_ = k->key();
                    e->accept();
                    return true;
                }
            }
            break;
        case QEvent::KeyPress:
            if (accessKey_ && static_cast<QKeyEvent*>(e)->key() == accessKeyCode_) {
                const QPointer<QAbstractButton> b = accessKey_;
                accessKey_ = nullptr;
                if (b && b->isVisible() && b->isEnabled())
                    b->click();
                return true;
            }
            accessKey_ = nullptr;
            [[fallthrough]];
        case QEvent::KeyRelease:
            // A task window inside the main window's MDI area is no top-level
            // window of its own: its controls are those it holds.
            if (o->isWidgetType() && (o == window_ || window_->isAncestorOf(static_cast<QWidget*>(o))))
                return key(static_cast<QWidget*>(o), static_cast<QKeyEvent*>(e));
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr quint64 kTagBase = quint64(1) << 62;

    // The visible, enabled button of this window whose access key is the
    // key pressed when the main window's menu bar has that access key too.
    QAbstractButton* sharedAccessKey(const QKeyEvent* e) const
    {
        const auto mods = e->modifiers() & ~Qt::KeypadModifier;
        if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier)))
            return nullptr;
        const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(e->key())));
        bool menu = false;
        for (const QMenuBar* bar : window_->window()->findChildren<QMenuBar*>())
            for (const QAction* a : bar->actions())
                menu = menu || QKeySequence::mnemonic(a->text()) == pressed;
        if (!menu)
            return nullptr;
        for (QAbstractButton* b : window_->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == pressed)
                return b;
        return nullptr;
    }

    void watch(QObject* o)
    {
        if (o == this)
            return;
        o->installEventFilter(this);
        for (QObject* c : o->children())
            watch(c);
    }

    int indexInOrder(QWidget* w) const
    {
        for (; w; w = w->parentWidget()) {
            for (int i = 0; i < order.size(); ++i)
                if (order[i] == w)
                    return i;
            if (w == window_)
                break;
        }
        return -1;
    }

    static bool isEnter(const QKeyEvent* e)
    {
        const auto mods = e->modifiers() & ~Qt::KeypadModifier;
        return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier;
    }

    bool enterMoves(QWidget* receiver) const
    {
        QWidget* focus = QApplication::focusWidget();
        QWidget* at = focus && window_->isAncestorOf(focus) ? focus : receiver;
        const int i = indexInOrder(at);
        return i >= 0 && !qobject_cast<QAbstractButton*>(order[i].data());
    }

    bool key(QWidget* receiver, QKeyEvent* e)
    {
        if (lastTag_ && e->timestamp() == lastTag_)
            return false; // the same event on its way up
        lastTag_ = kTagBase + (++counter_);
        e->setTimestamp(lastTag_);
        QPointer<QWidget> guard(window_);
        // A handler can close the control the key was sent to (a cell editor
        // committed before a list opens, and deleted in the list's own event
        // loop): the key then ends here, never delivered to a dead control.
        QPointer<QWidget> target(receiver);
        if (e->type() == QEvent::KeyPress) {
            if (hooks_->formKeyDown(e))
                return true;
            if (!guard || !target)
                return true;
            if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && cancel && cancel->isVisible() &&
                cancel->isEnabled()) {
                cancel->click();
                return true;
            }
            if (isEnter(e) && enterMoves(receiver)) {
                enterFrom_ = QApplication::focusWidget();
                return true; // the move follows on release
            }
            return false;
        }
        if (e->isAutoRepeat())
            return false;
        // The release of a key pressed in another window (a notice closed by
        // Enter) is not this window's key.
        if (!isModifierKey(e->key()) && !PressWatch::instance().pressedIn(e->key(), window_))
            return true;
        QWidget* focusBefore = QApplication::focusWidget();
        const bool handled = hooks_->formKeyUp(e);
        if (!guard || !target)
            return true;
        if (isEnter(e) && !handled && enterFrom_ && QApplication::focusWidget() == focusBefore &&
            focusBefore == enterFrom_) {
            enterFrom_ = nullptr;
            focusNext(focusBefore);
            return true;
        }
        enterFrom_ = nullptr;
        return false;
    }

    QWidget* window_;
    FormHooks* hooks_;
    QPointer<QWidget> enterFrom_;
    quint64 lastTag_ = 0;
    quint64 counter_ = 0;
    QPointer<QAbstractButton> accessKey_;
    int accessKeyCode_ = 0;
};

FormDialog::FormDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), support_(new FormSupport(this, this))
{
}

FormDialog::~FormDialog()
{
    support_->unloaded();
}

void FormDialog::setEnterOrder(const QList<QWidget*>& order)
{
    support_->order.clear();
    for (QWidget* w : order)
        support_->order << w;
}

void FormDialog::setCancelButton(QAbstractButton* button) { support_->cancel = button; }
void FormDialog::setBusyFlag(bool* flag) { support_->busy = flag; }
bool FormDialog::focusNextInOrder(QWidget* from) { return support_->focusNext(from); }

void FormDialog::showEvent(QShowEvent* e)
{
    if (!e->spontaneous())
        support_->shown();
    QDialog::showEvent(e);
}

void FormDialog::keyPressEvent(QKeyEvent* e)
{
    // Esc closes a window only through its cancel button (handled with the
    // key preview); the dialog itself does not reject on Esc.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FormDialog::done(int result)
{
    if (!queryUnload())
        return;
    formUnload();
    support_->unloaded();
    QDialog::done(result);
}

FormWindow::FormWindow(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), support_(new FormSupport(this, this))
{
}

FormWindow::~FormWindow()
{
    support_->unloaded();
}

void FormWindow::setEnterOrder(const QList<QWidget*>& order)
{
    support_->order.clear();
    for (QWidget* w : order)
        support_->order << w;
}

void FormWindow::setCancelButton(QAbstractButton* button) { support_->cancel = button; }
void FormWindow::setBusyFlag(bool* flag) { support_->busy = flag; }
bool FormWindow::focusNextInOrder(QWidget* from) { return support_->focusNext(from); }

void FormWindow::showEvent(QShowEvent* e)
{
    if (!e->spontaneous())
        support_->shown();
    QWidget::showEvent(e);
}

void FormWindow::closeEvent(QCloseEvent* e)
{
    if (!queryUnload()) {
        e->ignore();
        return;
    }
    formUnload();
    support_->unloaded();
    e->accept();
}

} // namespace forms
