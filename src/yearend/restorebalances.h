#pragma once
// Swapping the opening balances of the year in use with the ones a carry of
// balances replaced (kept in `sodudaunamluu`); a second swap brings them back.
#include <QtCore/QString>

struct WriteContext;

namespace restorebalances {

// Rows of the second slot; -1 when the file has no such table.
qlonglong savedRows(const WriteContext& ctx);
// Exchanges the rows of `sodudaunam` and `sodudaunamluu` of the finance file
// in one transaction, through a scratch copy of the session's own (the
// finance file's `temp` is left alone). Columns are matched by name; false
// (with the database's message) when the tables do not fit, and then both
// are as they were; false (with the rights message) without the "Ks" right.
bool swap(const WriteContext& ctx, QString* error = nullptr);

} // namespace restorebalances

// The menu command: checks, question, swap, message.
void KhoiPhucSoDuCu();
