#pragma once
// Swapping the opening balances of the year in use with the ones a carry of
// balances replaced (kept in `sodudaunamluu`); a second swap brings them back.
#include "core/carrymark.h"
#include "core/writeresult.h"

#include <QtCore/QString>

struct WriteContext;

namespace restorebalances {

// What the user is told when the swap fails for want of another cause.
QString swapFailedMessage();
// Opening balances are accounting data.
inline constexpr WriterDecl kSwapWriter{"KhoiPhucSoDuCu", WriteRight::Accounting, &swapFailedMessage};

// The books of `year` are locked: nothing of them is swapped.
QString lockedMessage(const QString& year);
// Rows of the second slot; -1 when the file has no such table.
qlonglong savedRows(const WriteContext& ctx);
// Exchanges the rows of `sodudaunam` and `sodudaunamluu` of the finance file
// in one transaction over the finance file, through a scratch copy of the
// session's own (the finance file's `temp` is left alone). Columns are matched
// by name; a failure when the tables do not fit, and then both are as they
// were; refused (with the rights message) without the "Ks" right, and (with
// lockedMessage) when the finance file holds a lock date.
// `staleCarry`: the carry of the year's balances to the next, when there was
// one (core/carrymark.h), which the swapped-in balances make out of date.
struct SwapResult : WriteResult {
    carrymark::Carried staleCarry;
};
SwapResult swap(const WriteContext& ctx);

} // namespace restorebalances

// The menu command: checks, question, swap, message. Whether a task window
// is open its window asks first (KiemTraDangLam).
void KhoiPhucSoDuCu(const WriteContext& ctx, Notifier& notifier = messageBox());
