#pragma once
// Locking and reopening the books of the working year.
#include "startup/databases.h" // lockbooks::kLockBooksMode

#include "core/notifier.h"
#include "core/writeresult.h"

#include <QtCore/QString>

#include <functional>

struct WriteContext;

// The lock command: after the busy check and an administrator's login, books
// that are locked are reopened at once; books that are open get the lock
// date the user picks in the year dialog's lock mode (`lockBooksDialog` shows
// it; it finds "datlaikhoasoketoan" in gNgayKhoaSo and leaves the chosen date,
// or " ", there). The date is written into the first row of `khoa` of the
// finance file in use, and only once it is written do gNgayKhoaSo, the menu
// caption and the message follow; a failed write is reported and changes
// nothing. Messages go through `notifier`.
// The write goes with `run`, the context the main window handed the command,
// under the rights of the administrator who gave the login.
void KhoaMoSoKeToan(const WriteContext& run, const std::function<void()>& lockBooksDialog,
                    Notifier& notifier = messageBox());

namespace lockbooks {
// Only an administrator locks or reopens the books.
inline constexpr WriterDecl kLockDateWriter{"Ghi ngày khoá sổ", WriteRight::Admin, nullptr};

// What the user is told when the lock date cannot be written for want of
// another cause: the books stay as they were.
QString writeFailedMessage(const WriteContext& ctx);

// Writes the lock value (a date "dd/mm/yyyy" or " ") into the first row of
// `khoa` of the context's finance file, adding the table or the row when
// there is none, in one transaction over the finance file. Refused when the
// file is not open, and (with the rights message) when the context's rights
// lack the administrator's "Q".
WriteResult writeLockDate(const WriteContext& ctx, const QString& value);
} // namespace lockbooks
