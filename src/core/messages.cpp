/*
 * Routes messages to whichever handlers are installed and supplies an answer when there are none.
 * The handlers are function-local statics, built on first use and shared by showNotice(),
 * setHandler() and Recorder. tellOnce() adds a memory of texts on top, which newUserAction()
 * empties.
 */
#include "core/messages.h"

#include <cstdio>

namespace {
msg::Handler& showHandler()
{
    static msg::Handler h;
    return h;
}
msg::CloseHandler& closeHandler()
{
    static msg::CloseHandler h;
    return h;
}
} // namespace

QString showNotice(const QString& text, NoticeKind kind)
{
    if (showHandler())
        return showHandler()(text, kind);
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return msg::defaultAnswer(kind);
}

void dismissNotice()
{
    if (closeHandler())
        closeHandler()();
}

namespace msg {

namespace {
struct Told {
    // Without a window layer that marks the user's actions every failure is
    // told (windowless callers, their tests).
    bool actionsMarked = false;
    QStringList texts;
};
Told& told()
{
    static Told t;
    return t;
}
} // namespace

void tellOnce(const QString& text)
{
    Told& t = told();
    if (t.actionsMarked && t.texts.contains(text))
        return;
    // Stored before showing, so the same failure raised while the dialog is still open finds its
    // text already here.
    t.texts << text;
    showNotice(text, NoticeKind::Ok);
}

void newUserAction()
{
    told().actionsMarked = true;
    told().texts.clear();
}

void setHandler(Handler show, CloseHandler close)
{
    showHandler() = std::move(show);
    closeHandler() = std::move(close);
}

bool hasHandler()
{
    return bool(showHandler());
}

QString defaultAnswer(NoticeKind kind)
{
    switch (kind) {
    case NoticeKind::Ok:
        return QStringLiteral("ok");
    case NoticeKind::YesNo:
        return QStringLiteral("yes");
    case NoticeKind::PeriodChoice:
    case NoticeKind::Notice:
        break;
    }
    return QString();
}

// The previous handlers are copied before being replaced. The new ones capture this object's
// address, so it must stay where it is while installed; nested recorders must end in reverse order
// to restore correctly.
Recorder::Recorder() : prevShow_(showHandler()), prevClose_(closeHandler())
{
    showHandler() = [this](const QString& text, NoticeKind kind) {
        texts << text;
        kinds << kind;
        if (!answers.isEmpty())
            return answers.takeFirst();
        return defaultAnswer(kind);
    };
    closeHandler() = [this] { ++closes; };
}

Recorder::~Recorder()
{
    showHandler() = prevShow_;
    closeHandler() = prevClose_;
}

} // namespace msg
