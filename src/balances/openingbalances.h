#pragma once
// The year's opening balances (finance file table `sodudaunam`): the writes
// of the opening balances window, each one transaction, and the reads it
// needs (totals, filter). The window keeps a whole-table copy in the
// machine's work database while a new row or an edit is in progress, so that
// cancel can put the table back as it was.
#include "platform/db/session.h"
#include "core/carrymark.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "core/writeresult.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <optional>

namespace balances {

// The writes of the opening balances take the accounting right. A failed
// save of a row says so as a save does; the other writes as a failed access.
QString saveFailedMessage();
inline constexpr WriterDecl kBalanceWriter{"Số dư đầu năm", WriteRight::Accounting, &accessFailedMessage};
inline constexpr WriterDecl kBalanceSave{"Số dư đầu năm", WriteRight::Accounting, &saveFailedMessage};

// Name of the copy in the work database.
inline const QString kBackupTable = QStringLiteral("sodudaunamtemp");

// The filter bar: only the boxes that are ticked and not blank count.
struct Filter {
    QString unit;         // contained in tenphongban
    QString counterparty; // contained in tendoituong
    QString account;      // prefix of matk
    bool isEmpty() const { return unit.isEmpty() && counterparty.isEmpty() && account.isEmpty(); }
    bool operator==(const Filter&) const = default;
};

// The condition of a filter (without "where"), with its values as bound
// parameters: the typed texts match literally, letter case ignored.
QString filterCondition(const Filter& f, db::Params* params);
// "select * from <sodudaunam> [where ...] order by matk".
QString rowsStatement(const db::Database& finance, const Filter& f, db::Params* params);

// Sums of the VND debit and credit amounts (×1000) over the filtered rows;
// null variants when no row is selected. False when the query failed.
bool totals(const db::Database& finance, const Filter& f, QVariant* debit, QVariant* credit);

// The copy of the whole table in the work database: made (replacing an older
// one), put back (the table emptied and refilled from it, the copy dropped)
// and dropped. Each is one transaction; on failure nothing changed. Making
// and dropping it are the machine's own scratch. Putting it back rewrites
// the table (finance and work files): without the "Ks" right it is refused
// with the rights message; with no copy to put back it is done (`restored`
// false) and changes nothing.
// `carried`: what the year's file said was carried to the next year when
// the copy was made (read with the copy).
bool makeBackup(const WriteContext& c, QString* error = nullptr, carrymark::Carried* carried = nullptr);
struct RestoreResult : WriteResult {
    bool restored = false;
    // A carry made while the edit was in progress took the edit's rows:
    // putting back other amounts makes it out of date. `carriedAtBackup` is
    // what makeBackup said; a carry made before the edit is not told, since
    // putting the copy back leaves the balances as that carry took them.
    carrymark::Carried staleCarry;
};
RestoreResult restoreBackup(const WriteContext& c, const carrymark::Carried& carriedAtBackup = {});
bool dropBackup(const WriteContext& c, QString* error = nullptr);
bool hasBackup(const WriteContext& c);

// Appends an empty row (`id` of the result).
WriteResult addEmptyRow(const WriteContext& c);

// A row saved or deleted: the year's balances carried to the next year, when
// they were (core/carrymark.h), are out of date by it.
struct RowResult : WriteResult {
    carrymark::Carried staleCarry;
};

// Deletes a row and stamps the finance file, together.
RowResult deleteRow(const WriteContext& c, qint64 id);

// The save of a row whose fields are given by column name (amount columns as
// numbers ×1000): the row `id` is updated, or, with `id` 0 or less, a row is
// added; the result's `id` is the row's. The finance file is stamped and the
// backup copy dropped in the same transaction (finance and work files).
RowResult saveRow(const WriteContext& c, qint64 id, const QVariantMap& fields);

// The union fund's opening when no row carries union budget item 26 (the
// item the budget books and reports read it under): the credit less the
// debit of the rows of account 461 typed without an item, ×1000. Nothing
// when a row has item 26 or no such 461 row exists. `sodudaunam` qualified.
std::optional<double> fundOpeningWithoutItem(db::Session& s, const QString& sodudaunam);

// The grassroots balance kinds, in list order.
QStringList kindCaptions();
// Kind of a caption (-1 when it is none of them).
int kindOfCaption(const QString& caption);
// Kind of a stored row by its account: the first kind whose account prefix it
// has, in the order of the kinds (-1 when none).
int kindOfAccount(const QString& matk);
// Account written for a new row of a kind, and whether its amount is a credit.
QString kindAccount(int kind);
bool kindIsCredit(int kind);
// Whether a kind takes a name, and whether it takes a bank and its account.
bool kindHasName(int kind);
bool kindHasBank(int kind);
// The find condition of a kind in view mode, on a row's account and amounts.
bool kindMatchesRow(int kind, const QString& matk, double debit, double credit);

// The amount box's reading: the leading plain decimal number of the trimmed
// text ("." as the point), 0 when there is none.
double leadingNumber(const QString& text);

// Amount text as stored: the typed value ×1000 in whole thousandths.
double storedAmount(const QString& text);
// Whether a typed amount is over the largest the vouchers take
// (999.999.999.999), or too long to be a number at all.
bool amountTooLarge(const QString& text);
// The largest stored amount: the largest typed one in thousandths.
inline constexpr double kMaxStoredAmount = 999999999999.0 * 1000;

} // namespace balances
