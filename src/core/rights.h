#pragma once
// The rights check of one area of work and the check that no task window is
// open for work.
#include <QtCore/QString>

#include "core/notifier.h"

// Area "k" (accounting), "t" (fixed assets), "n" (budget reports): "s" may edit,
// "x" may only view (after telling the user), "" no right (after telling the
// user). Area "q": asks for an administrator's login; "q" when that user holds
// the right, "" otherwise ("" with no message when the login is given up).
// Any other letter: "" with the refusal message. The messages go through
// `notifier`.
QString KiemTraQuyen(const QString& area, Notifier& notifier = messageBox());

// True (after telling the user) when a task window is open for work and a
// command must not open another one.
bool KiemTraDangLam(Notifier& notifier = messageBox());

// Name of the main window, as the busy check compares it.
inline constexpr const char* kMainWindowName = "frmmain";

// The rights texts the login gives.
namespace rights {
// Every right: given to anyone while the user list is empty.
QString allRights();
// True when the rights text holds the letters (ignoring case).
bool holds(const QString& rightsText, const QString& letters);
// The messages of the rights check.
QString viewOnlyMessage();
QString noRightMessage();
QString adminOnlyMessage();
// Why a write of `area` ("k" accounting, "t" fixed assets, "n" budget
// reports; "q" the administrator's tools, which take the "Q" right; any
// other word: any area) is refused for the rights text: "" when
// the text holds the area's edit right, else the view-only message or the
// no-right message, as the rights check tells them. Writers ask it before
// they write, whatever the window already checked.
QString writeRefusal(const QString& rightsText, const QString& area);
} // namespace rights
