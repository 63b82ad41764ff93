#pragma once
// Answers the message dialog frmtbao by keys while a window's command runs:
// each time a frmtbao is shown as the active modal window (the dialog may be
// one window shown again for the next message) its text is recorded and
// the next answer is typed ("no": Alt+K on "&Không"; anything else: Enter on
// the default button). A dialog beyond the answers given is closed by its
// "no" or OK button and reported in `unexpected`.
#include "startup/frmtbao.h"
#include "startup/globals.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace testsupport {

class KeyAnswers : public QObject {
public:
    explicit KeyAnswers(QStringList answers = {}) : answers_(std::move(answers))
    {
        qApp->installEventFilter(this);
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start();
    }
    QStringList texts;
    QStringList unexpected;
    int left() const { return int(answers_.size()); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<frmtbao*>(o))
            shown_ = true;
        return false;
    }

private:
    void tick()
    {
        auto* w = qobject_cast<frmtbao*>(QApplication::activeModalWidget());
        if (!w || !shown_ || !w->isVisible())
            return;
        shown_ = false;
        texts << G().gThongBao;
        if (answers_.isEmpty()) {
            unexpected << G().gThongBao;
            (w->cmdno->isVisible() ? w->cmdno : w->cmdok)->click();
            return;
        }
        const QString a = answers_.takeFirst();
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w, 1000);
        // The keys go to the dialog's own focus, wherever the application's is.
        QWidget* f = w->focusWidget() ? w->focusWidget() : w;
        if (a == QLatin1String("no"))
            QTest::keyClick(f, Qt::Key_K, Qt::AltModifier);
        else
            QTest::keyClick(f, Qt::Key_Return);
    }
    QStringList answers_;
    QTimer timer_;
    bool shown_ = false;
};

} // namespace testsupport
