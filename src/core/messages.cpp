#include "core/messages.h"
#include "core/globals.h"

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
QString defaultAnswer(const QString& kind)
{
    if (kind == QLatin1String("ok"))
        return QStringLiteral("ok");
    if (kind == QLatin1String("yesno"))
        return QStringLiteral("yes");
    return QString();
}
} // namespace

QString showNotice(const QString& text, const QString& kind)
{
    G().gThongBao = text;
    G().gKieuThongBao = kind;
    QString answer;
    if (showHandler())
        answer = showHandler()(text, kind);
    else {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        answer = defaultAnswer(kind);
    }
    G().gTraLoi = answer;
    return answer;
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
    t.texts << text;
    showNotice(text, QStringLiteral("ok"));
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

Recorder::Recorder() : prevShow_(showHandler()), prevClose_(closeHandler())
{
    showHandler() = [this](const QString& text, const QString& kind) {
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
