#pragma once
// The message dialog protocol: the caller gives the text and the kind, the
// dialog shows it, and the answer comes back (the text, kind and answer are
// left in the shared state as the dialog's record: gThongBao, gKieuThongBao,
// gTraLoi). The window layer installs the real dialog; tests install a
// responder. Windowless code does not call it: it is handed a Notifier
// (core/notifier.h), whose program implementation (messageBox()) comes here.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

// Kinds: "ok", "yesno", "chonkybaocao", or any other word ("thong bao",
// "thongbao") for a notice without buttons shown without waiting, which the
// caller closes with dismissNotice().
// Answers: "ok", "yes", "no", "lap <period>", "xoa <period>", "" for a notice.
QString showNotice(const QString& text, const QString& kind = QStringLiteral("ok"));
void dismissNotice();

namespace msg {
// Tells a failure once for one action of the user: shown (kind "ok") unless
// the same text was told since the user's last key press or click. One
// failure reached by several steps of one action (a cell written as it is
// left and again as its row is left, the running balances read after it) is
// one message. The window layer marks each action with newUserAction().
void tellOnce(const QString& text);
void newUserAction();

using Handler = std::function<QString(const QString& text, const QString& kind)>;
using CloseHandler = std::function<void()>;
// Installs the dialog (the window layer does this at start-up).
void setHandler(Handler show, CloseHandler close);
bool hasHandler();

// Test helper: records every message and answers from a queue (default "ok"
// for "ok", "yes" for "yesno", "" for notices). Restores the previous handler
// when destroyed.
class Recorder {
public:
    Recorder();
    ~Recorder();
    QStringList texts;
    QStringList kinds;
    QStringList answers; // consumed front first
    int closes = 0;
    QString last() const { return texts.isEmpty() ? QString() : texts.last(); }

private:
    Handler prevShow_;
    CloseHandler prevClose_;
};
} // namespace msg
