// Every window the main window opens, at a scale factor of 1.5 on a
// 1366x768 screen (910x512 in the windows' own pixels), as a user of a small
// laptop with enlarged text meets it: each control on show lies within the
// screen, or within a scroll area that lies on it, every date and amount box
// shows its widest value whole, and in a window that scrolls the control
// given the focus comes into view. The windows come from the main window's
// list of openers, so a window registered later is covered as well. The
// scale is fixed when a process starts: the test runs itself again in a
// child with QT_SCALE_FACTOR set. With DORVANEL_SHOTS set, a picture of each.
#include "app/program_ui.h"
#include "mainwindow/frmmain.h"
#include "platform/forms/formbase.h"
#include "startup/frmLogin.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/shell.h"
#include "platform/db/session.h"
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
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QTextEdit>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

using testsupport::closeHard;
using testsupport::nameOf;
using testsupport::windowsShown;

constexpr const char* kScaledScreenVariable = "DORVANEL_SCALED_SCREEN";

bool isControl(const QWidget* w)
{
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// Shown, with every parent up to the window shown too.
bool onShow(const QWidget* w)
{
    return w->isVisible();
}

// The part of `c` that can be seen: clipped by each parent up to the window,
// and by the screen. A scroll area's content is reachable whole by
// scrolling: the clipping stops there, and the scroll area itself must be
// seen whole.
QRect seenPart(const QWidget* c, const QRect& screen)
{
    QRect seen(c->mapToGlobal(QPoint(0, 0)), c->size());
    const QWidget* at = c;
    for (const QWidget* p = c->parentWidget(); p; at = p, p = p->parentWidget()) {
        if (auto* area = qobject_cast<const QScrollArea*>(p->parentWidget());
            area && p == area->viewport() && at == area->widget()) {
            const QRect areaSeen = seenPart(area, screen);
            const QRect whole(area->mapToGlobal(QPoint(0, 0)), area->size());
            return areaSeen == whole ? seen : seen.intersected(areaSeen);
        }
        seen &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        if (p->isWindow())
            break;
    }
    return seen & screen;
}

// The room a line edit has for its text, as it draws it.
int textRoom(const QLineEdit* box)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    const QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box).marginsRemoved(box->textMargins());
    return r.width() - 2 * 2;
}

// What is wrong with one window: controls out of reach, boxes too narrow.
QStringList faultsOf(QWidget* window)
{
    QStringList out;
    const QRect screen = window->screen() ? window->screen()->geometry() : QRect();
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    for (QWidget* c : std::as_const(all)) {
        if (c->window() != window->window() || !onShow(c) || !isControl(c))
            continue;
        const QRect whole(c->mapToGlobal(QPoint(0, 0)), c->size());
        if (seenPart(c, screen) != whole)
            out << QStringLiteral("%1 out of reach at %2,%3 %4x%5")
                       .arg(c->objectName())
                       .arg(whole.x())
                       .arg(whole.y())
                       .arg(whole.width())
                       .arg(whole.height());
        if (auto* box = qobject_cast<QLineEdit*>(c); box && !forms::showsWholeShape(box).isEmpty()) {
            const QString widest = forms::widestTextOf(box);
            const int need = box->fontMetrics().horizontalAdvance(widest) + 1;
            if (need > textRoom(box))
                out << QStringLiteral("%1 cuts %2 (needs %3, has %4)")
                           .arg(box->objectName(), widest)
                           .arg(need)
                           .arg(textRoom(box));
        }
    }
    return out;
}

// The child's side: the program started in a fresh folder, then each window
// opened in turn.
class ScaledScreenChild : public testsupport::ScreenChild {
protected:
    ScaledScreenChild() : ScreenChild(kScaledScreenVariable) {}
};

TEST_F(ScaledScreenChild, EveryWindowLiesWithinReachAndShowsItsDatesAndAmountsWhole)
{
    // The real start-up in a fresh folder; a message is answered as the
    // copies of the program answer it, and no question is agreed to.
    frmmain* main = testsupport::startProgramCopy(pf.path());
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    EXPECT_DOUBLE_EQ(main->devicePixelRatioF(), 1.5);
    const QStringList keys = frmmain::openerKeys();
    ASSERT_FALSE(keys.isEmpty());
    // Every registered window, then the main window's own dialogs that no
    // registration stands in for, opened by their menu items.
    QList<std::pair<QString, std::function<void()>>> runs;
    for (const QString& key : keys)
        runs.push_back({key, frmmain::opener(key)});
    for (const char* item : {"mnuttinchung", "mnuniendokt"})
        if (!frmmain::hasOpener(QLatin1String(item)))
            runs.push_back({QLatin1String(item), [main, item] { main->tbMenu_ButtonClick(QLatin1String(item)); }});
    QStringList faults, seen;
    for (const auto& [key, open] : runs) {
        // Every window that comes up while the opener runs is looked at and
        // closed: a dialog at once (it holds the opener), the rest after it.
        QList<QPointer<QWidget>> looked;
        const auto look = [&](QWidget* w) {
            for (const auto& l : std::as_const(looked))
                if (l == w)
                    return false;
            looked << w;
            QApplication::processEvents();
            seen << key + u':' + nameOf(w);
            for (const QString& f : faultsOf(w))
                faults << key + u':' + nameOf(w) + QStringLiteral(": ") + f;
            // In a window that scrolls, the control farthest down and right
            // that takes the focus comes into view when it is given the focus.
            if (QScrollArea* area = forms::contentScrollArea(w)) {
                QWidget* last = nullptr;
                for (QWidget* c : area->widget()->findChildren<QWidget*>())
                    if (isControl(c) && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) &&
                        (!last || c->mapTo(area->widget(), QPoint(c->width(), c->height())).manhattanLength() >
                                      last->mapTo(area->widget(), QPoint(last->width(), last->height())).manhattanLength()))
                        last = c;
                if (last) {
                    last->setFocus(Qt::OtherFocusReason);
                    QApplication::processEvents();
                    const QRect inView(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
                    if (!inView.contains(QRect(last->mapToGlobal(QPoint(0, 0)), last->size())))
                        faults << key + u':' + nameOf(w) + QStringLiteral(": ") + last->objectName() +
                                      QStringLiteral(" stays out of view with the focus");
                }
            }
            testsupport::saveShot(w->isWindow() ? w : w->parentWidget(), QStringLiteral("scaled-") + key + u'-' + nameOf(w));
            return true;
        };
        QTimer modal;
        modal.setInterval(10);
        QObject::connect(&modal, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !m->isVisible())
                return;
            look(m);
            closeHard(m);
        });
        modal.start();
        ASSERT_TRUE(bool(open)) << key.toStdString();
        open();
        modal.stop();
        QApplication::processEvents();
        for (QWidget* w : windowsShown(main)) {
            look(w);
            closeHard(w);
        }
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Start-up's windows kept for the run stay out of the way.
        SharedState& g = G();
        g.gDangNhapChungTu = g.gDangNhapBaoCao = g.gDangNhapTaiSan = g.gDangNhapSoDu = g.gDangNhapVatTu = false;
        g.gDangMoTraCuu = false;
        g.gChoPhepMenu = true;
    }
    std::cout << "windows " << seen.join(u' ').toStdString() << std::endl;
    EXPECT_GE(seen.size(), keys.size() / 2) << "most openers show a window";
    EXPECT_EQ(faults, QStringList()) << faults.join(u'\n').toStdString();
}

// The parent's side: the child at a scale factor of 1.5, read to its end.
TEST(ScaledScreen, EveryWindowIsWholeAtAScaleOfOneAndAHalf)
{
    QProcessEnvironment screen;
    screen.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    testsupport::runScreenChild(kScaledScreenVariable, QStringLiteral("ScaledScreenChild.*"), screen);
}

} // namespace
