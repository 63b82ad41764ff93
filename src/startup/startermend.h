#pragma once
// Mends of the files earlier installs made from their starter chart, run
// when the files are opened.
//
// The budget chart of earlier installs put the sub-item "021" (the union
// dues of businesses) under item 22, where the chart has "01" and "02" and
// the consolidation reads "02"; "021" is a sub-item of item 24. Opening the
// files moves that chart row and what names it to 22-02. The union fund's
// sub-accounts and the budget chart's report layouts: below.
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

// The report layouts of the budget chart of earlier installs: every starter
// row in every settlement and estimate form, with the sub-items of items 22,
// 23, 25, 27 and 37 beside their totals on a grassroots unit's forms (which
// the office above then counted twice), item 27 without the sub-item 03 the
// consolidation moves a grassroots unit's salaries to, lines no total counts
// (item 36) or no consolidated book places (items 28, 30, 32, 33, 35 and 36,
// which no voucher may post to either), and no lines for the autonomy and the
// public-service income reports. Opening the files gives every starter row
// that still has the earlier layout the layout a fresh install ships, adds
// the chart rows the fresh chart has and the file lacks, and removes the
// earlier rows the fresh chart dropped when nothing names them; a row that a
// report line or a posting names stays, placed where it stood. A row whose
// layout the unit changed is the unit's. One transaction; a chart that needs
// nothing is not written. False with `error` set when a statement failed
// (nothing is then changed). Then mendServiceItems.
bool mendChartLayouts(const db::Database& finance, const db::Database& reference, QString* error);

// The chart of the install before a public-service unit posted on item 34's
// sub-lines and had an item for its own income: 34-01 and 34-02 offered to a
// union's accounting only, and no item 51. When both sub-lines of
// `reference` still stand as that starter left them (its names, offered to a
// union and not to a public-service unit, its layouts) and the chart has no
// row of item 51, both are offered to a public-service unit too and the row
// 51-00 a fresh install ships is added. Once 51 is there nothing is due
// again, so a flag the unit sets afterwards stays its own; a chart the unit
// shaped otherwise is left as it is. One transaction; nothing is written when
// nothing is due. False with `error` set when a statement failed (nothing is
// then changed).
bool mendServiceItems(const db::Database& reference, QString* error);

// Earlier installs listed the quick-entry kinds that pay out of the bank
// account to a payee (CKPTG, NOPNSTG, CCDTG, CQXHTG, GTTG, CDTTCTG, CTGTG,
// CTG, TUTG) under "Giấy rút tiền mặt" and those that take money into it
// (TKPTG, NKPTG, TCDTG, GCTG, TQXHTG, TDTTCTG, TTGTG, TTUTG) under "Giấy nộp
// tiền vào tài khoản", the slips for cash between the till and the bank, so
// that such a voucher printed a cash slip. Opening the files gives those
// kinds of `finance` still under their earlier voucher kind the kind a fresh
// install ships ("Uỷ nhiệm chi", "Giấy báo Có"), adding it to the voucher
// kinds of `reference` (abbreviations UC and BC) when the list lacks it. A
// kind the unit moved to another voucher kind is left as it is, and so are
// the kinds of a group whose abbreviation the unit gave a kind of its own.
// One transaction over both files; nothing is written when nothing is due.
// False with `error` set when a statement failed (nothing is then changed).
bool mendBankKinds(const db::Database& finance, const db::Database& reference, QString* error);

} // namespace startermend
