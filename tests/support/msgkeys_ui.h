#pragma once
// Answers the message dialog frmtbao by keys while a window's command runs:
// each time a frmtbao is shown as the active modal window (the dialog may be
// one window shown again for the next message) its text is recorded and
// the next answer is typed ("no": Alt+K on "&Không"; anything else: Enter on
// the default button). A dialog beyond the answers given is closed by its
// "no" or OK button and reported in `unexpected`.
#include "ui/frmtbao.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <functional>

namespace testsupport {

class KeyAnswers : public QObject {
public:
    // `other` types an answer of the caller's own words on the dialog's
    // focus widget (`focused` gives it again after each key); it returns
    // false for a word it does not know, which is then "ok".
    using OtherKeys = std::function<bool(const QString& answer, const std::function<QWidget*()>& focused)>;
    explicit KeyAnswers(QStringList answers = {}, OtherKeys other = {})
        : answers_(std::move(answers)), other_(std::move(other))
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
        texts << w->text();
        if (answers_.isEmpty()) {
            unexpected << w->text();
            (w->cmdno->isVisible() ? w->cmdno : w->cmdok)->click();
            return;
        }
        const QString a = answers_.takeFirst();
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w, 1000);
        // The keys go to the dialog's own focus, wherever the application's is.
        const std::function<QWidget*()> focused = [w] { return w->focusWidget() ? w->focusWidget() : static_cast<QWidget*>(w); };
        if (other_ && other_(a, focused))
            return;
        if (a == QLatin1String("no"))
            QTest::keyClick(focused(), Qt::Key_K, Qt::AltModifier);
        else
            QTest::keyClick(focused(), Qt::Key_Return);
    }
    QStringList answers_;
    OtherKeys other_;
    QTimer timer_;
    bool shown_ = false;
};

} // namespace testsupport
