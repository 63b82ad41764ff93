/*
 * Swells a line edit over its neighbours while it has the focus and folds it back when the focus
 * leaves. grow() notes what it changes in standIn_ and stretched_, and shrink() undoes it from
 * there. While grown, painting and caret placement share textRect() and wrap(), so a click lands
 * on the letter drawn there. A press over a covered control goes through handOver(), which sets
 * pressTaker_; passOn() then forwards the moves and the release, whether they reach the box or a
 * stretched container.
 */
#include "platform/forms/growinglineedit.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>

namespace forms {

namespace {

// Lays `text` out wrapped to `width`.
void wrap(QTextLayout& layout, int width)
{
    // A long word with no break in it is split too, so it does not run past the right edge.
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(o);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

} // namespace

// At least one line is kept, so (lines_ - 1) is never negative; with one line grow() returns at
// once.
GrowingLineEdit::GrowingLineEdit(QWidget* parent, int lines) : QLineEdit(parent), lines_(qMax(1, lines))
{
    // The wrapped text is painted whole on every change.
    connect(this, &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QLineEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QLineEdit::selectionChanged, this, qOverload<>(&QWidget::update));
}

void GrowingLineEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    grow();
}

// Shrinks before the base class runs: QLineEdit can emit editingFinished there, and its slots then
// find the box back in its place.
void GrowingLineEdit::focusOutEvent(QFocusEvent* e)
{
    shrink();
    QLineEdit::focusOutEvent(e);
}

void GrowingLineEdit::grow()
{
    if (grown_ || lines_ <= 1 || !parentWidget())
        return;
    const QRect place = geometry();
    // In a grid the box leaves its cell to a stand-in of its size, so that
    // nothing moves, and lies over what is below.
    if (auto* grid = qobject_cast<QGridLayout*>(parentWidget()->layout())) {
        const int index = grid->indexOf(this);
        if (index >= 0) {
            int row = 0, col = 0, rowSpan = 1, colSpan = 1;
            grid->getItemPosition(index, &row, &col, &rowSpan, &colSpan);
            auto* stand = new QWidget(parentWidget());
            stand->setObjectName(objectName() + QStringLiteral("_cho"));
            stand->setFixedHeight(place.height());
            stand->setSizePolicy(sizePolicy());
            stand->setMinimumWidth(minimumWidth());
            grid->removeWidget(this);
            grid->addWidget(stand, row, col, rowSpan, colSpan);
            stand->show();
            standIn_ = stand;
        }
    }
    grown_ = true;
    const int lineHeight = fontMetrics().lineSpacing();
    setGeometry(place.x(), place.y(), place.width(), place.height() + (lines_ - 1) * lineHeight);
    raise();
    // A container ends where its own boxes end and would clip the grown box:
    // each one up to the window's own form is stretched down over what lies
    // below it, and put back on shrinking.
    QRect need = geometry();
    // need is the grown box in the coordinates of p. Say its bottom is 95 in a container 70 high:
    // the container becomes 96 high, and if it lies at y 100 in its parent, need goes on with
    // bottom 195. The climb ends at the first container tall enough, or before a direct child of
    // the window.
    for (QWidget* p = parentWidget(); p && p->parentWidget() && !p->parentWidget()->isWindow() && !p->isWindow();
         p = p->parentWidget()) {
        if (need.bottom() <= p->rect().bottom())
            break;
        stretched_.append({QPointer<QWidget>(p), p->geometry()});
        // The filter stays on after shrinking: a press handed over from the container shrinks the
        // box, yet its moves and release still arrive at the container.
        p->installEventFilter(this);
        // Its own boxes stay where they are: the layout sits out the stretch.
        if (p->layout())
            p->layout()->setEnabled(false);
        const QRect g = p->geometry();
        p->setGeometry(g.x(), g.y(), g.width(), need.bottom() + 1);
        p->raise();
        need = QRect(p->mapToParent(need.topLeft()), need.size());
    }
    update();
}

void GrowingLineEdit::shrink()
{
    if (!grown_)
        return;
    grown_ = false;
    for (auto it = stretched_.rbegin(); it != stretched_.rend(); ++it)
        if (it->first) {
            // The old size comes back before the layout is switched on, so the container's boxes
            // are not laid out to the stretched height.
            it->first->setGeometry(it->second);
            if (it->first->layout())
                it->first->layout()->setEnabled(true);
        }
    stretched_.clear();
    if (standIn_) {
        if (auto* grid = qobject_cast<QGridLayout*>(parentWidget()->layout())) {
            const int index = grid->indexOf(standIn_);
            if (index >= 0) {
                int row = 0, col = 0, rowSpan = 1, colSpan = 1;
                grid->getItemPosition(index, &row, &col, &rowSpan, &colSpan);
                grid->removeWidget(standIn_);
                grid->addWidget(this, row, col, rowSpan, colSpan);
            }
        }
        const QRect place = standIn_->geometry();
        standIn_->deleteLater();
        standIn_ = nullptr;
        setGeometry(place);
    } else {
        setGeometry(x(), y(), width(), height() - (lines_ - 1) * fontMetrics().lineSpacing());
    }
    update();
}

QRect GrowingLineEdit::textRect() const
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    return style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).adjusted(2, 1, -2, -1);
}

void GrowingLineEdit::paintEvent(QPaintEvent* e)
{
    if (!grown_) {
        QLineEdit::paintEvent(e);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    const QRect r = textRect();
    QTextLayout layout(text(), font());
    wrap(layout, r.width());
    QList<QTextLayout::FormatRange> selection;
    if (hasSelectedText()) {
        QTextLayout::FormatRange f;
        f.start = selectionStart();
        f.length = int(selectedText().size());
        f.format.setBackground(palette().brush(QPalette::Highlight));
        f.format.setForeground(palette().brush(QPalette::HighlightedText));
        selection << f;
    }
    p.setPen(palette().color(isEnabled() ? QPalette::Text : QPalette::PlaceholderText));
    p.setClipRect(r);
    layout.draw(&p, r.topLeft(), selection);
    if (hasFocus() && !isReadOnly())
        layout.drawCursor(&p, r.topLeft(), cursorPosition());
}

bool GrowingLineEdit::handOver(QMouseEvent* e)
{
    QWidget* top = window();
    const QPoint global = e->globalPosition().toPoint();
    // What lies under the point with the box out of the way; a container
    // stretched for it is looked through where it reaches below its own
    // place (its background there covers what it was stretched over).
    QList<QWidget*> lifted{this};
    // childAt() passes over widgets transparent to the mouse. Each round of the loop below makes
    // one more stretched container transparent, so it ends at the latest when none is left; the
    // attribute is taken off again before the focus moves.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QWidget* target = top->childAt(top->mapFromGlobal(global));
    for (;;) {
        bool stretchedPart = false;
        for (const auto& s : std::as_const(stretched_))
            if (s.first && target == s.first.data() &&
                !QRect(QPoint(0, 0), s.second.size()).contains(s.first->mapFromGlobal(global))) {
                stretchedPart = true;
                break;
            }
        if (!stretchedPart)
            break;
        target->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        lifted << target;
        target = top->childAt(top->mapFromGlobal(global));
    }
    for (QWidget* w : std::as_const(lifted))
        w->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (!target)
        return false;
    // The background of the box's own containers is no control: the click
    // stays in the grown text.
    QWidget* taker = nullptr;
    // Climbs from the widget hit to the nearest enabled one that takes the focus by click; tab
    // focus alone does not count.
    for (QWidget* w = target; w && w != top && !w->isAncestorOf(this); w = w->parentWidget())
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            taker = w;
            break;
        }
    if (!taker)
        return false;
    // Losing the focus runs focusOutEvent(), so the box has normally shrunk before the press is
    // sent on.
    taker->setFocus(Qt::MouseFocusReason);
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused == this || !(focused == taker || taker->isAncestorOf(focused) ||
                                         focused == taker->focusProxy()))
        return false; // the box would not be left (a refused entry)
    // The press goes to the widget hit, which may be a child of the one given the focus, such as a
    // view's viewport.
    pressTaker_ = target;
    passOn(e);
    return true;
}

bool GrowingLineEdit::passOn(QMouseEvent* e)
{
    QWidget* to = pressTaker_;
    if (!to)
        return false;
    const QPointF global = e->globalPosition();
    // Positions are worked out anew from the global point, as the event came in the coordinates of
    // the box or of a container.
    QMouseEvent copy(e->type(), to->mapFromGlobal(global), to->window()->mapFromGlobal(global), global, e->button(),
                     e->buttons(), e->modifiers(), e->pointingDevice());
    QApplication::sendEvent(to, &copy);
    // With two buttons held, the first release leaves one in buttons() and the control keeps
    // receiving; the last release ends it.
    if (e->type() == QEvent::MouseButtonRelease && !e->buttons())
        pressTaker_ = nullptr;
    e->accept();
    return true;
}

bool GrowingLineEdit::eventFilter(QObject* o, QEvent* e)
{
    // A container stretched for the box: a press below its own place.
    auto* w = qobject_cast<QWidget*>(o);
    if (!w)
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(e);
        // For a container once 70 high and now 96, a press at y 80 falls in the added part and is
        // offered on; one at y 50 is left to the container.
        for (const auto& s : std::as_const(stretched_))
            if (s.first == w && !QRect(QPoint(0, 0), s.second.size()).contains(me->position().toPoint()))
                return grown_ && handOver(me);
        return false;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return pressTaker_ && passOn(static_cast<QMouseEvent*>(e));
    default:
        return false;
    }
}

void GrowingLineEdit::mouseMoveEvent(QMouseEvent* e)
{
    if (!passOn(e))
        QLineEdit::mouseMoveEvent(e);
}

void GrowingLineEdit::mouseReleaseEvent(QMouseEvent* e)
{
    if (!passOn(e))
        QLineEdit::mouseReleaseEvent(e);
}

void GrowingLineEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    // home is the height of the box's own line: if that is 24, a double click at y 23 stays in the
    // box and one at y 24 is offered to the control beneath.
    const int home = standIn_ ? standIn_->height() : height() - (lines_ - 1) * fontMetrics().lineSpacing();
    if (grown_ && e->position().y() >= home && handOver(e))
        return;
    QLineEdit::mouseDoubleClickEvent(e);
}

void GrowingLineEdit::mousePressEvent(QMouseEvent* e)
{
    // Below the box's own line lies another control: the click is its.
    if (grown_) {
        const int home = standIn_ ? standIn_->height() : height() - (lines_ - 1) * fontMetrics().lineSpacing();
        if (e->position().y() >= home && handOver(e))
            return;
    }
    if (!grown_ || e->button() != Qt::LeftButton) {
        QLineEdit::mousePressEvent(e);
        return;
    }
    // The caret goes where the click falls in the wrapped text.
    const QRect r = textRect();
    QTextLayout layout(text(), font());
    wrap(layout, r.width());
    const QPointF at = e->position() - r.topLeft();
    int pos = int(text().size());
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (at.y() < line.y() + line.height()) {
            pos = line.xToCursor(at.x());
            break;
        }
    }
    setCursorPosition(pos);
    e->accept();
}

// A maxLength of 0 or less leaves QLineEdit's own limit in force.
GrowingLineEdit* namedGrowingLineEdit(QWidget* parent, const char* name, int maxLength, int lines)
{
    auto* e = new GrowingLineEdit(parent, lines);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

} // namespace forms
