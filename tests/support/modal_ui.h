#pragma once
// Answers a modal window that a key or click is about to open: waits until a
// window of type T is the active modal one and holds the focus, then runs
// `act` on it. A fixed delay is not enough on a loaded machine, where the timer can fire in an
// event loop the handler runs before the window is up. When none comes within
// the limit the visible dialogs are rejected, so the test fails on its
// expectations instead of hanging in the modal loop.
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace testsupport {

template <class T>
void whenModal(std::function<void(T*)> act, int limitMs = 20000)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [clock, self, act, limitMs] {
        auto keep = self.lock();
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            // Answered once it is up: active, with the focus it gives itself
            // on showing inside it, and the events its showing posted run.
            (void)QTest::qWaitForWindowActive(w);
            (void)QTest::qWaitFor([w] {
                QWidget* f = QApplication::focusWidget();
                return f && (f == w || w->isAncestorOf(f));
            }, 2000);
            QCoreApplication::sendPostedEvents();
            act(w);
            return;
        }
        if (clock->elapsed() > limitMs) {
            ADD_FAILURE() << "no modal window of the expected kind appeared";
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible())
                    d->reject();
            return;
        }
        QTimer::singleShot(10, [keep] { (*keep)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

// Runs `inside` on the modal window named `name` that `open` shows, then
// closes whatever is left of it, so that no modal loop outlives the call.
inline void whileModal(const char* name, const std::function<void()>& open, const std::function<void(QWidget*)>& inside)
{
    bool ran = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || m->objectName() != QLatin1String(name) || ran)
            return;
        ran = true;
        poll.stop();
        // The headless platform activates nothing by itself.
        QApplication::setActiveWindow(m);
        inside(m);
        if (m->isVisible())
            m->close();
    });
    poll.start();
    open();
    EXPECT_TRUE(ran) << name;
}

} // namespace testsupport
