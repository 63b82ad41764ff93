/*
 * Keeps two replaceable callbacks; an access error with no notice installed falls back to
 * notify(), which itself falls back to the log.
 */
#include "platform/forms/notifier.h"

#include <QtCore/QDebug>

namespace forms {

namespace {
// Built on the first call, so it is ready even for a setter run during static initialisation.
Notifier& installed()
{
    static Notifier n;
    return n;
}
AccessErrorNotice& installedNotice()
{
    static AccessErrorNotice n;
    return n;
}
} // namespace

void setAccessErrorNotice(AccessErrorNotice notice)
{
    installedNotice() = std::move(notice);
}

// An installed notice does not get the heading.
void notifyAccessError(const QString& heading, const QString& errorText)
{
    if (const AccessErrorNotice& n = installedNotice())
        n(errorText);
    else
        notify(heading + errorText);
}

void setNotifier(Notifier notifier)
{
    installed() = std::move(notifier);
}

void notify(const QString& text)
{
    if (const Notifier& n = installed())
        n(text);
    else
        qWarning().noquote() << text;
}

} // namespace forms
