#pragma once
// Mends of the files earlier installs made from their starter chart, run
// when the files are opened.
//
// The budget chart of earlier installs put the sub-item "021" (the union
// dues of businesses) under item 22, where the chart has "01" and "02" and
// the consolidation reads "02"; "021" is a sub-item of item 24. Opening the
// files moves that chart row and what names it to 22-02.
#include <QtCore/QString>

namespace db {
class Database;
}

namespace startermend {

// Moves the chart row 22-021 of `reference` to 22-02 unless the chart
// already has a 22-02 row, and then, when the chart no longer names 22-021,
// the report lines of `finance` (both books) that name it, each report that
// has no 22-02 line of its own. When the chart row moves, the posted lines,
// opening balances and transaction kinds naming 22-021 move with it. One transaction over both files; a file with
// nothing to move is not written. False with `error` set when a statement
// failed (nothing is then changed).
bool mendItem22(const db::Database& finance, const db::Database& reference, QString* error);

// Earlier installs kept the union fund on the starter's sub-accounts 4611 and
// 4612 of 461, while the opening balances and the settlement's closing
// vouchers post 461 itself: the year then carried two balances of one fund.
// When the chart of `reference` still holds 461 with no sub-account but those
// two starter rows (under their starter names), the rows go, 461 becomes the
// account that is posted, and the voucher lines, payment orders, summaries,
// opening balances and transaction kinds of `finance` on 4611 or 4612 move to
// 461. A chart the unit has shaped otherwise is left as it is. One
// transaction over both files; nothing is written when there is nothing to
// move. False with `error` set when a statement failed (nothing is changed).
bool mendFundAccount(const db::Database& finance, const db::Database& reference, QString* error);

} // namespace startermend
