#pragma once
// Steps the catalogue writers of the reference file share: qualified table
// names, the add-or-edit of one row, deleting a row, the change stamp, the
// one-statement relinks of the finance file and its stored queries.
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace db {
class Database;
class Session;
} // namespace db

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

} // namespace catalogwrite
