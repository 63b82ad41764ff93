#include "platform/forms/notifier.h"

#include <QtCore/QDebug>

namespace forms {

namespace {
Notifier& installed()
{
    static Notifier n;
    return n;
}
} // namespace

void setNotifier(Notifier notifier)
{
    installed() = std::move(notifier);
}

QString notify(const QString& text, const QString& kind)
{
    if (const Notifier& n = installed())
        return n(text, kind);
    qWarning().noquote() << text;
    return QStringLiteral("ok");
}

} // namespace forms
