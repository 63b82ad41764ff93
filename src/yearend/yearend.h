#pragma once
// What the year-end tools share: the failure report of a command that rolled
// back, and the rights test of the accounting commands.
#include <QtCore/QString>

#include <functional>

class Notifier;

struct WriteContext;

namespace yearend {

// The message of an accounting command refused for want of the right.
QString rightsMessage();
// True when the user may edit accounting data; otherwise tells the user.
bool mayEditAccounts(const WriteContext& ctx, Notifier& notifier);

// A command that failed changed nothing: the failure goes to the log (with
// the routine's name and the database's message) and the user reads
// "Gặp lỗi khi đang " + the menu item's caption, first letter small.
void reportFailure(const QString& routine, const QString& menuKey, const QString& error, Notifier& notifier);
QString failureMessage(const QString& menuKey);

// Replaces the text of the notice on show (a running count); the window
// layer installs how.
void setNoticeUpdater(std::function<void(const QString&)> update);
void updateNotice(const QString& text);

} // namespace yearend
