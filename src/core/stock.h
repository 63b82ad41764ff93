#pragma once
// Stock of materials and goods in the finance file of the working year: the
// running balance after each movement of the ledger `vattuHH`, and the stock
// summary of a period in `tonghopvattuHH`.
#include <QtCore/QString>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include "core/notifier.h"

namespace db {
class Database;
class Recordset;
}
struct WriteContext;

// ctx: the finance file of the working year and the year (a window passes the
//   run's context it keeps).
// fromDate, toDate: "mmdd" of the working year (an end before the start takes
// no movement, so the summary holds the stock at the start).
// condition: "true" (or empty) for every item, or " matk like '<account>*' "
//   to keep the items of one stock account; any other text is refused.
// nhom: the columns a summary row stands for, comma-separated; empty means
//   "tenkho,tenvtts,masovtts,dongia,donvitinh,matk".
// Rewrites the stored queries Qrtonghopvattutondauky and Qrtonghopvattu.
// Returns false, after logging it and telling the user through `notifier`,
// when it fails; the summary is then left as it was before the call.
bool LapTongHopVatTu(const WriteContext& ctx, const QString& fromDate, const QString& toDate, const QString& condition,
                     const QString& nhom, Notifier& notifier = messageBox());

// Recomputes the running balance of each item of `material` (rows carrying
// tenkho, tenvtts, masovtts, strdongia, donvitinh), from its first row to its
// end, in the context's finance file. All items or none: returns false after
// logging and telling the user through `notifier`.
bool TinhTonVatTu(const WriteContext& ctx, db::Recordset& material, Notifier& notifier = messageBox());

// The same two computations on a given finance file and year, without a
// message: for a writer that runs them inside its own transaction and tells
// the user itself. False, with the reason in `errorText`, when they fail; the
// tables are then as they were before the call.
namespace stock {
// An item's text nobody typed (warehouse, name, code, price text, unit,
// account) is stored missing by some writers and empty by others: both are
// the same item, so every reader takes the column through itemText.
bool isItemText(const QString& column);
QString itemText(const QString& column);
// The order of an item's ledger rows within one day's voucher line, after
// date, voucher and line: a move within one warehouse is one line with two
// rows, its receipt before its issue (then the order they were written in),
// whatever index the engine reads them by.
QString ledgerTieBreak();
// The summary's statements, for a reader that wants the rows without writing
// the summary: openingSql is the stored Qrtonghopvattutondauky, movementSql
// the stored Qrtonghopvattu (it reads the first by that name), rowsSql the
// summary's rows before the closing stock is added (it reads the second), one
// per value of groupColumns. `sc` is the finance file's schema; the other
// arguments and the refusals are LapTongHopVatTu's.
// summedRowsSql gives rowsSql's rows with each group summed straight from
// the ledger's rows (before the period and in it) and the opening stock,
// without first sorting every row on the whole item: the same figures, the
// amounts being whole numbers as the program stores them (thousandths).
struct SummaryQueries {
    QString openingSql, movementSql, rowsSql, summedRowsSql;
    QStringList groupColumns;
};
bool summaryQueries(const QString& sc, const QString& nam, const QString& fromDate, const QString& toDate,
                    const QString& condition, const QString& nhom, SummaryQueries* out, QString* errorText = nullptr);
bool buildSummary(const db::Database& finance, const QString& nam, const QString& fromDate, const QString& toDate,
                  const QString& condition, const QString& nhom, QString* errorText = nullptr);
// The same summary built into `tonghopvattuHH` of the work database `work`
// (this running copy's own), reading the finance file without writing it: no
// stored query is rewritten and no write lock is taken on the shared files.
// False, with the reason in `errorText` (the session's last error tells a busy
// file), when it fails; the work copy is then as it was.
bool buildOwnSummary(const db::Database& finance, const db::Database& work, const QString& nam, const QString& fromDate,
                     const QString& toDate, const QString& condition, const QString& nhom, QString* errorText = nullptr);
// The whole year's summary (buildSummary with "0101", "1231", "true" and the
// default grouping) brought up to date for the items of `items` (rows
// carrying tenkho, tenvtts, masovtts, dongia, donvitinh and matk, the
// summary's grouping): their rows are built again, the others kept. A
// summary whose last build was not the whole year's is built whole.
bool refreshSummary(const db::Database& finance, const QString& nam, const QList<const db::Recordset*>& items,
                    QString* errorText = nullptr);
bool computeStock(const db::Database& finance, db::Recordset& material, QString* errorText = nullptr);
} // namespace stock
