#pragma once
// Steps the catalogue writers of the reference file share: qualified table
// names, the add-or-edit of one row, deleting a row, the change stamp, the
// one-statement relinks of the finance file and its stored queries.
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace db {
class Database;
class Session;
class Transaction;
} // namespace db
struct WriteContext;

namespace catalogwrite {

QString bang(const db::Database& d, const char* table);
// The session's last error into `error`; always false.
bool fail(db::Session& s, QString* error);
// Counts one more change on the file's stamp table.
void danhDau(const db::Database& d, const char* table);

// Whether a row of the reference file's `table` holds `value` in `keyField`
// (letter case ignored, the text trimmed); the oldest such row's `nameField`
// goes to `name`.
bool daDung(const char* table, const char* keyField, const char* nameField, const QString& value, QString* name);

// Inside the caller's transaction on the reference file: adds the row (`id`
// 0 or less; `id` becomes the new row's) with `insertSql`, or edits row `id`
// with `updateSql` (the id is bound last), then stamps the reference file.
// False when nothing was written (`error` says why).
bool ghiDong(qint64& id, const QString& insertSql, const QString& updateSql, const QVariantList& values,
             QString* error);

// Deletes a row of the open reference file and stamps it, in one transaction.
bool xoaDong(const char* table, qint64 id, QString* error);

// Creates or rewrites a stored query of the finance file when it is missing
// or its text is not `sql`.
void damBaoTruyVan(const QString& name, const QString& sql);

// One statement on the open finance file, in its own transaction.
bool chayTrenTaiChinh(const QString& sql, QString* error);

// Inside the caller's transaction: adds a row with these columns (`id`
// becomes the new row's) or writes them into row `id` of `qualifiedTable`.
bool writeColumns(db::Session& s, const QString& qualifiedTable, const QStringList& cols, QVariantList values,
                  bool adding, qint64& id);
// Ends a catalogue save: stamps the reference file and commits when `ok`.
// False (with the database's error) when nothing was kept.
bool finishSave(const WriteContext& ctx, db::Transaction& tx, bool ok, QString* error);

// Inside the caller's transaction: the row `id` goes to place `position` (a
// whole number; the end of the list when it is not one or lies beyond it)
// and the rows are numbered 1..n in place order.
bool movePlace(db::Session& s, const QString& qualifiedTable, qint64 id, const QString& position);

// Deletes row `id` of `table` (a table of `file`, which may be the reference
// file or the machine's own one) and stamps the reference file, in one
// transaction.
bool deleteRow(const WriteContext& ctx, const db::Database& file, const QString& table, qint64 id, QString* error);

} // namespace catalogwrite
