#include "platform/forms/formbase.h"
#include "platform/forms/focusview.h"

#include <QtCore/QHash>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QShortcutEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QVBoxLayout>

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

constexpr const char* kShapeProperty = "formsShowsWhole";
constexpr const char* kScrollAreaName = "formScrollArea";
constexpr const char* kOwnSizesProperty = "formsOwnSizes";

QString widestOfShape(const QString& shape, const QFontMetrics& fm)
{
    QChar digit = u'0';
    int widest = -1;
    for (char16_t c = u'0'; c <= u'9'; ++c) {
        const int a = fm.horizontalAdvance(QChar(c));
        if (a > widest) {
            widest = a;
            digit = QChar(c);
        }
    }
    QString t = shape;
    for (QChar& c : t)
        if (c.isDigit())
            c = digit;
    return t;
}

// The width a line edit needs to show `text` unscrolled: the text, the
// caret and the overhang of its last glyph, the editor's own margin of two
// pixels each side, its text and content margins, then the style's frame.
int lineEditWidthFor(const QLineEdit* box, const QString& text)
{
    const QFontMetrics fm = box->fontMetrics();
    const QMargins tm = box->textMargins(), cm = box->contentsMargins();
    const int inner = fm.horizontalAdvance(text) + 1 + qMax(0, -fm.minRightBearing()) + 2 * 2 + tm.left() +
                      tm.right() + cm.left() + cm.right();
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inner, box->sizeHint().height()), box).width();
}

void widenToShape(QLineEdit* box)
{
    const QString shape = box->property(kShapeProperty).toString();
    if (shape.isEmpty())
        return;
    box->ensurePolished();
    const int need = lineEditWidthFor(box, widestOfShape(shape, box->fontMetrics()));
    if (box->maximumWidth() < need)
        box->setMaximumWidth(need);
    if (box->minimumWidth() < need)
        box->setMinimumWidth(need);
}

// Re-measures a box whose font or style changed.
class ShapeWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            if (auto* box = qobject_cast<QLineEdit*>(o))
                widenToShape(box);
        return false;
    }
};

// The room a window is given, less its frame: the main window's client area
// for a window inside it, the screen's free area for a window of its own.
// Empty when unknown.
QSize roomFor(const QWidget* w)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        const QMdiArea* area = sub->mdiArea();
        if (!area)
            return {};
        QSize room = area->viewport()->size();
        if (!(sub->windowFlags() & Qt::FramelessWindowHint)) {
            const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
            const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
            room -= QSize(2 * border, title + border);
        }
        return room;
    }
    if (!w->isWindow())
        return {};
    const QScreen* screen = w->screen();
    if (!screen)
        return {};
    QMargins frame;
    if (const QWindow* h = w->windowHandle())
        frame = h->frameMargins();
    if (frame.isNull()) // not known before the window system framed it once
        frame = QMargins(4, 4 + w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w), 4, 4);
    return screen->availableGeometry().size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

// The window's own scroll area around `w` (a window inside the main window
// scrolls itself, never the main window), nullptr when it has none.
QScrollArea* scrollAreaAround(const QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* a = qobject_cast<QScrollArea*>(p); a && a->objectName() == QLatin1String(kScrollAreaName))
            return a->widget() && a->widget()->isAncestorOf(w) ? a : nullptr;
        if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p))
            break;
    }
    return nullptr;
}

// Whether `w` is a part of another control below `top` (a grid's editor or
// frozen columns, a drop-down's text box), which sizes it itself.
bool partOfAControl(const QWidget* w, const QWidget* top)
{
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    return false;
}

// Keeps the controls of a window that scrolls within the view it is seen
// through: a control that takes the focus is never larger than the view
// (less the content's margins), so that it is seen whole once scrolled to.
// A grid, a list or a text box scrolls what it holds within itself; a box
// as wide as its column shows its text from the start. What each control
// asked for itself comes back when the view grows.
class ViewFit : public QObject {
public:
    explicit ViewFit(QScrollArea* area) : QObject(area), area_(area)
    {
        area->viewport()->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    void fit()
    {
        QWidget* content = area_->widget();
        if (!content)
            return;
        QSize room = area_->viewport()->size();
        if (const QLayout* l = content->layout()) {
            const QMargins m = l->contentsMargins();
            room -= QSize(m.left() + m.right(), m.top() + m.bottom());
        }
        room = room.expandedTo(QSize(1, 1));
        for (QWidget* c : content->findChildren<QWidget*>()) {
            if (!(c->focusPolicy() & Qt::TabFocus) || c->isWindow() || partOfAControl(c, content))
                continue;
            // What the control asked for, kept the first time it is fitted.
            QVariant own = c->property(kOwnSizesProperty);
            if (!own.isValid()) {
                own = QVariant::fromValue(QRect(QPoint(c->minimumWidth(), c->minimumHeight()), c->maximumSize()));
                if (c->maximumWidth() <= room.width() && c->maximumHeight() <= room.height())
                    continue; // never larger than the view: nothing to keep
                c->setProperty(kOwnSizesProperty, own);
            }
            const QRect sizes = own.toRect();
            const QSize max = sizes.size().boundedTo(room);
            const QSize min = QSize(sizes.x(), sizes.y()).boundedTo(max);
            if (c->maximumSize() != max)
                c->setMaximumSize(max);
            if (c->minimumSize() != min)
                c->setMinimumSize(min);
        }
    }

    QScrollArea* area_;
};

// Moves the window's content into a scroll area that fills it. The
// controls move within the same window, so that their tab order stays.
void moveIntoScrollArea(QWidget* w)
{
    QWidget* focus = w->focusWidget();
    const QSize oldMin = w->minimumSize().expandedTo(w->minimumSizeHint());
    const QSize oldMax = w->maximumSize();
    struct Kid {
        QPointer<QWidget> widget;
        QRect geometry;
        bool hidden;
    };
    QList<Kid> kids;
    for (QObject* o : w->children())
        if (auto* k = qobject_cast<QWidget*>(o); k && !k->isWindow())
            kids.push_back({k, k->geometry(), k->isHidden() && k->testAttribute(Qt::WA_WState_ExplicitShowHide)});

    auto* area = new QScrollArea(w);
    area->setObjectName(QLatin1String(kScrollAreaName));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("formScrollContent"));
    area->setWidget(content);
    if (QLayout* layout = w->layout())
        content->setLayout(layout); // takes the widgets it holds along
    for (const Kid& k : std::as_const(kids)) {
        if (!k.widget)
            continue;
        if (k.widget->parentWidget() == w) {
            k.widget->setParent(content);
            k.widget->setGeometry(k.geometry);
        }
        k.widget->setVisible(!k.hidden);
    }
    if (!content->layout()) {
        QRect used;
        for (const Kid& k : std::as_const(kids))
            if (k.widget && !k.hidden)
                used |= k.geometry;
        content->setMinimumSize(QSize(used.right() + 1, used.bottom() + 1).expandedTo(oldMin));
    } else {
        content->setMinimumSize(oldMin);
    }
    content->setMaximumSize(oldMax);
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    new ViewFit(area);

    if (focus && w->isAncestorOf(focus))
        focus->setFocus(Qt::OtherFocusReason);
}

// Before a window shows: its boxes widened to their values, then its content
// put in a scroll area when it does not fit its room, and its size kept
// within the room.
void fitRoom(QWidget* w)
{
    for (QLineEdit* box : w->findChildren<QLineEdit*>())
        widenToShape(box);
    const QSize room = roomFor(w);
    if (!room.isValid() || room.isEmpty())
        return;
    if (!contentScrollArea(w)) {
        QSize need = w->minimumSize().expandedTo(w->minimumSizeHint());
        if (QLayout* l = w->layout()) {
            l->activate();
            need = need.expandedTo(w->minimumSizeHint());
        } else {
            // Controls placed by hand: the window needs what they cover.
            const QRect used = w->childrenRect();
            need = need.expandedTo(QSize(used.right() + 1, used.bottom() + 1));
        }
        if (need.width() > room.width() || need.height() > room.height())
            moveIntoScrollArea(w);
    }
    // A maximised window, or one in a maximised frame, takes the room as it is.
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (w->isMaximized() || (frame && frame->isMaximized()))
        return;
    const bool tooBig = w->width() > room.width() || w->height() > room.height();
    if (QScrollArea* area = contentScrollArea(w)) {
        // Room for the scroll bar across a side that scrolls, where the room
        // allows it, so that the other side need not scroll too.
        QSize size = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
        const QSize content = area->widget()->minimumSize().expandedTo(area->widget()->minimumSizeHint());
        size = size.expandedTo(content);
        const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
        if (size.height() > room.height())
            size.rwidth() += bar;
        if (size.width() > room.width())
            size.rheight() += bar;
        w->resize(size.boundedTo(room).expandedTo(QSize(1, 1)));
    } else if (w->testAttribute(Qt::WA_Resized) && tooBig) {
        w->resize(w->size().boundedTo(room));
    }
    // A window inside the main window: its frame was sized for the window
    // as it was made.
    if (frame && frame->mdiArea()) {
        const QSize area = frame->mdiArea()->viewport()->size();
        if (frame->width() > area.width() || frame->height() > area.height())
            frame->resize((w->size() + (area - room)).boundedTo(area));
    }
}

} // namespace

void setShowsWhole(QLineEdit* box, const QString& shape)
{
    if (box->property(kShapeProperty).isNull())
        box->installEventFilter(new ShapeWatch(box));
    box->setProperty(kShapeProperty, shape);
    widenToShape(box);
}

QString showsWholeShape(const QLineEdit* box)
{
    return box->property(kShapeProperty).toString();
}

QString widestTextOf(const QLineEdit* box)
{
    const QString shape = showsWholeShape(box);
    return shape.isEmpty() ? QString() : widestOfShape(shape, box->fontMetrics());
}

QScrollArea* contentScrollArea(const QWidget* window)
{
    for (QObject* o : window->children())
        if (auto* a = qobject_cast<QScrollArea*>(o); a && a->objectName() == QLatin1String(kScrollAreaName))
            return a;
    return nullptr;
}

namespace {

// The new value of one scroll bar that brings [start, start + length) into a
// view `view` long: with a margin where there is room for one (as wide as a
// layout's own, so that a control at the window's edge shows it whole), at
// its start when it is longer than the view.
int scrollToShow(int value, int start, int length, int view)
{
    constexpr int kMargin = 12;
    if (length > view)
        return start - kMargin;
    const int margin = std::min(kMargin, (view - length) / 2);
    if (start - margin < value)
        return start - margin;
    if (start + length + margin > value + view)
        return start + length + margin - view;
    return value;
}

// The part of the control that must be seen while it has the focus: the
// whole control when the view holds it (a grid keeps its current cell in
// its own view), else a grid's current cell, else the whole control (seen
// from its top left corner).
QRect focusPart(QWidget* w)
{
    const QScrollArea* area = scrollAreaAround(w);
    const bool fits = area && w->width() <= area->viewport()->width() && w->height() <= area->viewport()->height();
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && !fits && v->currentIndex().isValid()) {
        const QRect cell = v->visualRect(v->currentIndex()) & v->viewport()->rect();
        if (!cell.isEmpty())
            return cell.translated(v->viewport()->mapTo(v, QPoint(0, 0)));
    }
    return w->rect();
}

} // namespace

void showInWindow(QWidget* w, const QRect& part)
{
    QScrollArea* area = scrollAreaAround(w);
    if (!area)
        return;
    const QRect r(w->mapTo(area->widget(), part.topLeft()), part.size());
    QScrollBar* h = area->horizontalScrollBar();
    QScrollBar* v = area->verticalScrollBar();
    const QSize view = area->viewport()->size();
    h->setValue(scrollToShow(h->value(), r.x(), r.width(), view.width()));
    v->setValue(scrollToShow(v->value(), r.y(), r.height(), view.height()));
}

QWidget* controlOf(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* v = qobject_cast<QAbstractItemView*>(p); v && v->viewport()->isAncestorOf(w))
            return v;
    if (QWidget* p = w->parentWidget(); p && !w->isWindow()) {
        if (auto* c = qobject_cast<QComboBox*>(p); c && c->lineEdit() == w)
            return c;
        if (qobject_cast<QAbstractSpinBox*>(p) && qobject_cast<QLineEdit*>(w))
            return p;
    }
    return w;
}

void showFocusInWindow(QWidget* w)
{
    w = controlOf(w);
    showInWindow(w, focusPart(w));
}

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
        // A window that scrolls opens at its top left corner, its labels and
        // first boxes in view, then shows the control with the focus (moves
        // of the focus while it was being filled count for nothing).
        if (QScrollArea* area = contentScrollArea(window_)) {
            QTimer::singleShot(0, area, [area, w = QPointer<QWidget>(window_)] {
                if (!w)
                    return;
                area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->minimum());
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
                if (QWidget* f = w->focusWidget(); f && w->isAncestorOf(f))
                    showFocusInWindow(f);
            });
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
        case QEvent::FocusIn:
            // In a window that scrolls, the control that takes the focus
            // comes into view, however it got it (Tab, Enter's field order,
            // the window's own move), once pending layouts are done.
            // The whole control, not only its text cursor (a box is read as
            // well as typed); of a grid, its current cell; of a control wider
            // or taller than the view, its top left part.
            if (QScrollArea* area = contentScrollArea(window_); area && o->isWidgetType()) {
                const QPointer<QWidget> w(static_cast<QWidget*>(o));
                QTimer::singleShot(0, area, [w] {
                    if (w)
                        showFocusInWindow(w);
                });
            }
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

void FormDialog::setVisible(bool visible)
{
    if (visible && !isVisible())
        fitRoom(this);
    QDialog::setVisible(visible);
}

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

void FormWindow::setVisible(bool visible)
{
    if (visible && !isVisible())
        fitRoom(this);
    QWidget::setVisible(visible);
}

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
