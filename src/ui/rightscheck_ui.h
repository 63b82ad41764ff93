#pragma once
#include "platform/windowlayer.h"
// The checks a window makes before it opens a window or calls a writer: the
// user's right to an area of work (the administrator's login for area "q")
// and that no task window is open for work. They read the logged-in user and
// the busy flags of the run and ask the window layer for the login and the
// active window, so only windows call them; the writers they lead to refuse
// by the rights of the context they are handed (rights::writeRefusal) and ask
// nothing.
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
