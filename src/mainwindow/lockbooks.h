#pragma once
// The writer of the lock date; the lock command over it is the main
// window's (mainwindow/lockbooks_ui.h).
#include "startup/databases.h" // lockbooks::kLockBooksMode

#include "core/writeresult.h"

#include <QtCore/QString>

struct WriteContext;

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
