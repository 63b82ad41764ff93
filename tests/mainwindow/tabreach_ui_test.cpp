// Every window the main window opens, by its registered opener or by any
// command of its menus and toolbar, walked by Tab on the small screens of
// the program's users with enlarged text (1366x768 and 1280x720 at the scale
// factors 1.25, 1.5 and 1.75): each control Tab gives the focus to is seen
// whole within its window and the screen (a grid whole, and its current cell
// within it), a window lies wholly on the screen (a window inside the main
// window wholly within its client area) and opens with its top left corner
// in view, and every button and every box of the window that takes the
// focus is reached by Tab. The scale and the screen are fixed when a process
// starts: each row of the table runs itself again in a child. With
// DORVANEL_SHOTS set, a picture of each window as it opens.
#include "mainwindow/frmmain.h"
#include "support/runcontexts.h"
#include "mainwindow/menus.h"
#include "platform/forms/focusview.h"
#include "platform/forms/formbase.h"
#include "core/globals.h"
#include "core/writecontext.h"
#include "support/cashvouchers.h"
#include "support/captions_ui.h"
#include "support/programcopy_ui.h"
#include "support/screenchild_ui.h"
#include "support/windowwalk_ui.h"
#include "support/testsupport.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTextEdit>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

using forms::controlOf;
using testsupport::closeHard;
using testsupport::nameOf;
using testsupport::windowsShown;

constexpr const char* kTabWalkVariable = "DORVANEL_TAB_WALK";

QRect globalRect(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The part of the screen through which `w` is seen: its own rectangle clipped
// by each parent up to its top-level window, and by the screen.
QRect clipOf(const QWidget* w)
{
    QRect seen = globalRect(w);
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        seen &= globalRect(p);
        if (p->isWindow())
            break;
    }
    const QScreen* s = w->screen();
    return s ? seen & s->geometry() : seen;
}

// What of the window's content can be seen at once: its scroll area's
// viewport when it scrolls, else the window itself.
QRect frameOf(const QWidget* window)
{
    if (const QScrollArea* area = forms::contentScrollArea(window))
        return clipOf(area->viewport());
    return clipOf(window);
}

// The item view the widget is, or whose cell editor it is.
const QAbstractItemView* viewOf(const QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (auto* v = qobject_cast<const QAbstractItemView*>(w))
            return v;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// What the user must see of the focused control: a grid's current cell
// (within the grid's own view), else the control.
QRect targetOf(const QWidget* focus)
{
    if (auto* v = qobject_cast<const QAbstractItemView*>(focus); v && v->currentIndex().isValid()) {
        const QRect cell(v->viewport()->mapToGlobal(v->visualRect(v->currentIndex()).topLeft()),
                         v->visualRect(v->currentIndex()).size());
        return cell & globalRect(v->viewport());
    }
    return globalRect(focus);
}

// A fault when the focused control is not in view: as much of it shown as
// the window's frame can hold.
QString outOfView(const QWidget* window, const QWidget* focus)
{
    const QRect target = targetOf(focus);
    const QRect frame = frameOf(window);
    const QRect seen = target & clipOf(focus);
    // A control that fits is seen whole; one wider or taller than the frame
    // from its start, over the frame less its margins.
    constexpr int kMargins = 24;
    const auto shown = [](int seenStart, int seenLength, int start, int length, int frameLength) {
        if (length + kMargins <= frameLength)
            return seenLength >= length;
        return seenStart <= start && seenLength >= std::min(length, frameLength - kMargins);
    };
    const bool ok = !target.isEmpty() && shown(seen.x(), seen.width(), target.x(), target.width(), frame.width()) &&
                    shown(seen.y(), seen.height(), target.y(), target.height(), frame.height());
    if (ok)
        return QString();
    const auto* v = viewOf(focus);
    return QStringLiteral("%1%2 out of view (%3,%4 %5x%6 seen %7x%8 in %9,%10 %11x%12)")
        .arg(nameOf(focus))
        .arg(v && v->currentIndex().isValid()
                 ? QStringLiteral(" cell %1,%2").arg(v->currentIndex().row()).arg(v->currentIndex().column())
                 : QString())
        .arg(target.x())
        .arg(target.y())
        .arg(target.width())
        .arg(target.height())
        .arg(seen.width())
        .arg(seen.height())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

// A fault when the control with the focus is not seen whole: cut by its
// window's edge, the view of a window that scrolls, or the screen, whatever
// its size (a grid larger than the view is cut, even with its current cell
// in view); or, of a grid, when its current cell is cut by the grid's own
// view.
QString cut(const QWidget* window, QWidget* focus)
{
    const QWidget* c = controlOf(focus);
    const QRect whole = globalRect(c);
    const QRect seen = whole & clipOf(c) & frameOf(window);
    // A grid's current cell whole within the grid's own view, where it fits.
    if (auto* v = qobject_cast<const QAbstractItemView*>(c); v && seen == whole && v->currentIndex().isValid()) {
        const QRect cell = v->visualRect(v->currentIndex());
        const QRect view = v->viewport()->rect();
        if (cell.width() <= view.width() && cell.height() <= view.height() && !view.contains(cell))
            return QStringLiteral("%1 cell %2,%3 cut within the grid (%4,%5 %6x%7 in %8x%9)")
                .arg(nameOf(c))
                .arg(v->currentIndex().row())
                .arg(v->currentIndex().column())
                .arg(cell.x())
                .arg(cell.y())
                .arg(cell.width())
                .arg(cell.height())
                .arg(view.width())
                .arg(view.height());
    }
    if (seen == whole)
        return QString();
    return QStringLiteral("%1 cut (%2,%3 %4x%5, %6x%7 of it seen)")
        .arg(nameOf(c))
        .arg(whole.x())
        .arg(whole.y())
        .arg(whole.width())
        .arg(whole.height())
        .arg(seen.width())
        .arg(seen.height());
}

// A fault when the window does not lie wholly on the screen's free area
// with its frame (title bar and borders), or, for a window inside the main
// window, wholly within the main window's client area.
QString offScreen(const QWidget* window)
{
    QRect at, room;
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(window->parentWidget()); sub && sub->mdiArea()) {
        at = sub->geometry();
        room = sub->mdiArea()->viewport()->rect();
    } else if (window->isWindow() && window->screen()) {
        at = window->frameGeometry();
        room = window->screen()->availableGeometry();
    }
    if (room.isEmpty() || room.contains(at))
        return QString();
    return QStringLiteral("lies off its room (%1,%2 %3x%4 in %5,%6 %7x%8)")
        .arg(at.x())
        .arg(at.y())
        .arg(at.width())
        .arg(at.height())
        .arg(room.x())
        .arg(room.y())
        .arg(room.width())
        .arg(room.height());
}

// Boxes that a rule of their window takes Tab past, each reached another
// way: Tab from the voucher's content goes straight to its lines (Enter goes
// on to the source documents' box, and Shift+Tab comes back to it).
constexpr std::pair<const char*, const char*> kTabbedPast[] = {{"frmnap", "Txtsoctgoc"}};

// The boxes of the window a user types or picks in, reached by Tab: on
// show, enabled, taking the focus by Tab. A box of its own name is reached
// when it holds the focus itself (its window's rules for it go by its
// name), also when it is the text box of a drop-down.
QList<QWidget*> tabBoxes(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool box = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
                         qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
        if (!box || w->window() != window->window() || !w->isVisible() || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus) || w->objectName().isEmpty() ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // A cell editor comes and goes with its cell.
        if (viewOf(w) && viewOf(w) != w)
            continue;
        bool past = false;
        for (const auto& [win, name] : kTabbedPast)
            past = past || (window->objectName() == QLatin1String(win) && w->objectName() == QLatin1String(name));
        if (!past)
            out << w;
    }
    return out;
}

// The buttons of the window a user reaches by Tab: on show, enabled, taking
// the focus by Tab.
QList<QAbstractButton*> tabButtons(QWidget* window)
{
    QList<QAbstractButton*> out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->window() == window->window() && b->isVisible() && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus) &&
            !b->objectName().isEmpty() && !b->objectName().startsWith(QLatin1String("qt_")))
            out << b;
    return out;
}

// Tab pressed from the window's first focus until the focus comes back to a
// control (and cell) it stood on before. The faults found; `stops` counts
// the places the focus stood on.
QStringList walkByTab(QWidget* window, int& stops)
{
    QStringList faults;
    // The window in front, as the user meets it.
    if (QApplication::activeWindow() != window->window()) {
        window->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(window->window()))
            faults << QStringLiteral("never active");
    }
    QApplication::processEvents();
    // A window opens at its top left corner unless its first control lies
    // beyond the view.
    if (QScrollArea* area = forms::contentScrollArea(window); area && QApplication::focusWidget()) {
        QWidget* focus = QApplication::focusWidget();
        const QRect at = targetOf(focus).translated(-area->widget()->mapToGlobal(QPoint(0, 0)));
        const bool needsScroll = at.right() >= area->viewport()->width() || at.bottom() >= area->viewport()->height();
        if (!needsScroll && (area->horizontalScrollBar()->value() != area->horizontalScrollBar()->minimum() ||
                             area->verticalScrollBar()->value() != area->verticalScrollBar()->minimum()))
            faults << QStringLiteral("opens scrolled to %1,%2 with %3 in view at the top left")
                          .arg(area->horizontalScrollBar()->value())
                          .arg(area->verticalScrollBar()->value())
                          .arg(nameOf(focus));
    }
    // A grid on show shows several lines; the voucher's lines more.
    for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
        auto* t = qobject_cast<QTableView*>(v);
        if (!t || !t->isVisible() || t->objectName().isEmpty() || t->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const int lines = window->objectName() == QLatin1String("frmnap") &&
                                  t->objectName() == QLatin1String("DBGridchitietct")
                              ? 5
                              : 3;
        if (t->viewport()->height() < lines * t->verticalHeader()->defaultSectionSize())
            faults << QStringLiteral("%1 shows less than %2 lines (%3 of %4 pixels)")
                          .arg(nameOf(t))
                          .arg(lines)
                          .arg(t->viewport()->height())
                          .arg(lines * t->verticalHeader()->defaultSectionSize());
    }
    if (const QString f = offScreen(window); !f.isEmpty())
        faults << f;
    const QList<QAbstractButton*> buttons = tabButtons(window);
    QList<QPointer<QAbstractButton>> missed;
    for (QAbstractButton* b : buttons)
        missed << b;
    QList<QPointer<QWidget>> boxesMissed;
    for (QWidget* b : tabBoxes(window))
        boxesMissed << b;
    QList<std::pair<const QWidget*, QPersistentModelIndex>> been;
    QList<const QAbstractItemView*> ctrlTabbed;
    for (int press = 0; press < 300; ++press) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != window->window() || (focus != window && !window->isAncestorOf(focus))) {
            faults << QStringLiteral("the focus left the window after %1 Tab (%2)").arg(press).arg(focus ? nameOf(focus) + u'/' + nameOf(focus->window()) : QStringLiteral("none"));
            break;
        }
        const auto* v = viewOf(focus);
        const std::pair<const QWidget*, QPersistentModelIndex> at{v ? static_cast<const QWidget*>(v) : focus,
                                                                   v ? QPersistentModelIndex(v->currentIndex())
                                                                     : QPersistentModelIndex()};
        if (been.contains(at)) {
            // A grid that takes Tab for its cells is left by Ctrl+Tab.
            if (v && v->tabKeyNavigation() && !ctrlTabbed.contains(v)) {
                ctrlTabbed << v;
                QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
                QApplication::processEvents();
                QApplication::processEvents();
                continue;
            }
            break;
        }
        been << at;
        if (const QString f = outOfView(window, focus); !f.isEmpty())
            faults << QStringLiteral("Tab %1: ").arg(press) + f;
        else if (const QString c = cut(window, focus); !c.isEmpty())
            faults << QStringLiteral("Tab %1: ").arg(press) + c;
        for (auto& b : boxesMissed)
            if (b == focus || b == controlOf(focus))
                b = nullptr;
        // Tab reaches one button of a group of radio buttons, the arrows the
        // others.
        for (auto& b : missed)
            if (b == focus || (qobject_cast<QRadioButton*>(b.data()) && qobject_cast<QRadioButton*>(focus) &&
                               b->autoExclusive() && b->parentWidget() == focus->parentWidget()))
                b = nullptr;
        QTest::keyClick(focus, Qt::Key_Tab);
        // The focus comes into view once pending layouts are done.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    stops = int(been.size());
    for (const auto& b : std::as_const(missed))
        if (b && b->isVisible() && b->isEnabled())
            faults << b->objectName() + QStringLiteral(" \"") + b->text() + QStringLiteral("\" never reached by Tab");
    for (const auto& b : std::as_const(boxesMissed))
        if (b && b->isVisible() && b->isEnabled())
            faults << nameOf(b) + QStringLiteral(" never reached by Tab");
    return faults;
}

class TabWalkChild : public testsupport::ScreenChild {
protected:
    TabWalkChild() : ScreenChild(kTabWalkVariable) {}
};

TEST_F(TabWalkChild, EveryControlTabReachesIsInViewAndEveryButtonIsReached)
{
    frmmain* main = testsupport::startProgramCopy(pf.path());
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    // A voucher of eight lines for the voucher window to open on: Tab walks
    // its cells, far to the right of a small screen.
    vouchers::Voucher v = testsupport::cashPayment(QStringLiteral("PC 1"), 1, 8);
    const QString date = QStringLiteral("10/04/") + G().gNamLamViec;
    v.header.set(QStringLiteral("Ngayct"), date);
    v.header.set(QStringLiteral("Ngaynhap"), date);
    ASSERT_TRUE(vouchers::saveVoucher(testsupport::sharedWriteContext(), v).ok);
    const QString run = qEnvironmentVariable("QT_SCALE_FACTOR") + u'@' + qEnvironmentVariable("DORVANEL_TEST_SCREEN");
    const QStringList keys = frmmain::openerKeys();
    ASSERT_FALSE(keys.isEmpty());
    // Every registered window, then every command of the menus and the
    // toolbar that no registration stands in for (the end of the program
    // aside), through the main window as a click runs it.
    QList<std::pair<QString, std::function<void()>>> runs;
    for (const QString& key : keys)
        runs.push_back({key, frmmain::opener(key)});
    for (const mainwindow::MenuDef& m : mainwindow::menus())
        for (const mainwindow::MenuItemDef& it : m.items)
            if (!mainwindow::isSeparator(it) && !frmmain::hasOpener(QLatin1String(it.key)))
                runs.push_back({QLatin1String(it.key), [main, key = QLatin1String(it.key)] { main->tbMenu_ButtonClick(key); }});
    for (const mainwindow::ToolItemDef& it : mainwindow::toolItems())
        if (!frmmain::hasOpener(QLatin1String(it.key)) && QLatin1String(it.key) != QLatin1String("Ketthuc"))
            runs.push_back({QLatin1String(it.key), [main, key = QLatin1String(it.key)] { main->tbStandard_ButtonClick(key); }});
    QStringList faults, walked;
    for (const auto& [key, open] : runs) {
        // A window of its own is walked while its opener waits for it; the
        // windows inside the main window once the opener is done.
        QList<QPointer<QWidget>> looked;
        const auto walk = [&](QWidget* w) {
            for (const auto& l : std::as_const(looked))
                if (l == w)
                    return;
            looked << w;
            QApplication::processEvents();
            testsupport::saveShot(w->isWindow() ? w : w->parentWidget(),
                                  QStringLiteral("tab-") + run + u'-' + key + u'-' + nameOf(w));
            int stops = 0;
            const QStringList found = walkByTab(w, stops);
            walked << key + u':' + nameOf(w) + QStringLiteral("(%1)").arg(stops);
            for (const QString& f : found)
                faults << key + u':' + nameOf(w) + QStringLiteral(": ") + f;
        };
        QTimer modal;
        modal.setInterval(10);
        QObject::connect(&modal, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !m->isVisible())
                return;
            modal.stop();
            walk(m);
            closeHard(m);
            modal.start();
        });
        modal.start();
        open();
        modal.stop();
        QApplication::processEvents();
        for (QWidget* w : windowsShown(main)) {
            walk(w);
            closeHard(w);
        }
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SharedState& g = G();
        g.gDangNhapChungTu = g.gDangNhapBaoCao = g.gDangNhapTaiSan = g.gDangNhapSoDu = g.gDangNhapVatTu = false;
        g.gDangMoTraCuu = false;
        g.gChoPhepMenu = true;
    }
    std::cout << "walked " << walked.join(u' ').toStdString() << std::endl;
    EXPECT_GE(walked.size(), keys.size() / 2) << "most openers show a window";
    EXPECT_EQ(faults, QStringList()) << faults.join(u'\n').toStdString();
}

struct Screen {
    const char* scale;
    const char* size;
};

class TabWalk : public ::testing::TestWithParam<Screen> {};

TEST_P(TabWalk, EveryWindowOnTheScreen)
{
    QProcessEnvironment screen;
    screen.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(GetParam().scale));
    screen.insert(QStringLiteral("DORVANEL_TEST_SCREEN"), QLatin1String(GetParam().size));
    testsupport::runScreenChild(kTabWalkVariable, QStringLiteral("TabWalkChild.*"), screen);
}

INSTANTIATE_TEST_SUITE_P(Screens, TabWalk,
                         ::testing::Values(Screen{"1.25", "1366x768"}, Screen{"1.5", "1366x768"},
                                           Screen{"1.75", "1366x768"}, Screen{"1.25", "1280x720"},
                                           Screen{"1.5", "1280x720"}, Screen{"1.75", "1280x720"}),
                         [](const ::testing::TestParamInfo<Screen>& i) {
                             return QString::fromLatin1(i.param.size).replace(u'x', u'_').toStdString() + "_at_" +
                                    QString::fromLatin1(i.param.scale).replace(u'.', u'_').toStdString();
                         });

} // namespace
