#pragma once
// How windowless code tells the user something or asks a question without
// knowing the window that shows it: the caller hands a notifier in, the
// routine gives it the text and the kind of buttons and gets the answer back.
// The program's notifier is the message dialog; a test or a run without
// windows hands in a scripted one.
#include "core/noticekind.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <utility>

class Notifier {
public:
    virtual ~Notifier() = default;
    // Shows `text` with the buttons of `kind` (a notice without buttons stays
    // until dismiss()) and returns the answer: "ok", "yes", "no",
    // "lap <period>", "xoa <period>"; "" for a notice.
    virtual QString ask(const QString& text, NoticeKind kind) = 0;
    // Closes a notice shown without buttons.
    virtual void dismiss() = 0;
    // Tells a failure once for one action of the user: not again when the
    // same text was told since the user last pressed a key or clicked.
    virtual void tellOnce(const QString& text) { tell(text); }

    // A message with its "&OK" button.
    void tell(const QString& text) { ask(text, NoticeKind::Ok); }
};

// The program's message dialog (the dialog the window layer installs).
Notifier& messageBox();

// Records each message and answers from a queue, front first; with the
// queue empty "ok" for Ok, "yes" for YesNo and "" for the other kinds.
class ScriptedNotifier : public Notifier {
public:
    ScriptedNotifier() = default;
    explicit ScriptedNotifier(QStringList answersInOrder) : answers(std::move(answersInOrder)) {}
    QString ask(const QString& text, NoticeKind kind) override;
    void dismiss() override { ++dismissals; }

    QStringList texts;
    QList<NoticeKind> kinds;
    QStringList answers; // consumed front first
    int dismissals = 0;
};
