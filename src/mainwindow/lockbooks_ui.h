#pragma once
#include "platform/windowlayer.h"
// Locking and reopening the books of the working year: the main window's
// command over the lock date's writer (mainwindow/lockbooks.h).
#include "core/notifier.h"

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
