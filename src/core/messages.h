#pragma once
// The message dialog protocol: the caller gives the text and the kind, the
// dialog shows it, and the answer comes back. The window layer installs the
// real dialog; tests install a responder. Windowless code does not call it:
// it is handed a Notifier (core/notifier.h), whose program implementation
// (messageBox()) comes here.
#include "core/noticekind.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

// A notice (NoticeKind::Notice) is shown without waiting; the caller closes
// it with dismissNotice().
// Answers: "ok", "yes", "no", "lap <period>", "xoa <period>".
QString showNotice(const QString& text, NoticeKind kind = NoticeKind::Ok);
void dismissNotice();

namespace msg {
// Tells a failure once for one action of the user: shown (an Ok message) unless
// the same text was told since the user's last key press or click. One
// failure reached by several steps of one action (a cell written as it is
// left and again as its row is left, the running balances read after it) is
// one message. The window layer marks each action with newUserAction().
void tellOnce(const QString& text);
void newUserAction();

using Handler = std::function<QString(const QString& text, NoticeKind kind)>;
using CloseHandler = std::function<void()>;
// Installs the dialog (the window layer does this at start-up).
void setHandler(Handler show, CloseHandler close);
bool hasHandler();

// The answer a message gets when nobody is there to give one: "ok" for Ok,
// "yes" for YesNo, "" for the other kinds.
QString defaultAnswer(NoticeKind kind);

// Test helper: records every message and answers from a queue (with the
// queue empty, defaultAnswer()). Restores the previous handler
// when destroyed.
class Recorder {
public:
    Recorder();
    ~Recorder();
    QStringList texts;
    QList<NoticeKind> kinds;
    QStringList answers; // consumed front first
    int closes = 0;
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }

private:
    Handler prevShow_;
    CloseHandler prevClose_;
};
} // namespace msg
