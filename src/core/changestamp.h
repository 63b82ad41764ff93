#pragma once
// The change stamp of a data file and table structure copies.
//
// Change stamp: the first row of `khoa` (finance and assets files) or
// `thongtinchung` (reference file) counts saved changes in `solanupdate` and
// keeps the date of the last one in `ngaycapnhatchuan` ("yyyymmdd").
#include <QtCore/QString>

namespace db {
class Database;
}

// Normal mode (checkMode false): adds 1 to the counter and writes today's date;
// a Null counter starts at 1, also with the date. Check mode: when the counter
// has reached the threshold (5 for a finance file "*TCCD????.*", 1 for any
// other file) `due` becomes true and the counter goes back to 1; below it `due`
// becomes false and nothing changes; a Null counter leaves `due` as it was and
// becomes 1. A table without rows, or a missing table or column, changes
// nothing. False when the stamp could not be read or written.
bool GhiLanCapNhat(const db::Database& database, const QString& table, bool& due, bool checkMode);

// The table's columns in order, joined by "," without blanks, leaving out the
// column named `id` (any letter case). Empty when the table cannot be read.
QString DanhSachTruong(const QString& table, const db::Database& database);

// Creates in `target` an empty table `newName` with the structure of
// `sourceTable` of `source`: columns with type, size, key and counter,
// zero-length rule, default and required flag, and the indexes. False, and
// the target unchanged, when the source table is missing or the target
// already holds a table of that name.
bool TaoBangTheoMau(const db::Database& source, const db::Database& target, const QString& sourceTable,
                    const QString& newName);
