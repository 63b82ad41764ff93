#pragma once
#include "platform/windowlayer.h"
// How the forms and report kits tell the user something. The kits know
// nothing of the program that uses them: the program installs its own message
// routine at start-up; until one is installed a message goes to the log. The
// kits only ever tell: each message is one the user acknowledges with OK.
#include <QtCore/QString>
#include <functional>

namespace forms {

using Notifier = std::function<void(const QString& text)>;

void setNotifier(Notifier notifier);
// Tells `text` through the installed routine.
void notify(const QString& text);

// An access error nobody handled (a data view's, a report's data): the
// program may install its own notice, which gets the error's text and says
// what it wants; until one is installed `heading` and the text are shown.
using AccessErrorNotice = std::function<void(const QString& errorText)>;
void setAccessErrorNotice(AccessErrorNotice notice);
void notifyAccessError(const QString& heading, const QString& errorText);

} // namespace forms
