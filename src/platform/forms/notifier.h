#pragma once
// How the forms and report kits tell the user something. The kits know
// nothing of the program that uses them: the program installs its own message
// routine at start-up (text and kind in, the answer out); until one is
// installed a message goes to the log and is answered "ok".
#include <QtCore/QString>
#include <functional>

namespace forms {

using Notifier = std::function<QString(const QString& text, const QString& kind)>;

void setNotifier(Notifier notifier);
// Shows `text` through the installed routine; `kind` as the program knows it
// ("ok", "yesno", ...).
QString notify(const QString& text, const QString& kind = QStringLiteral("ok"));

} // namespace forms
