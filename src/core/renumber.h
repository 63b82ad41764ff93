#pragma once
// Renumbering of the small ordered lists (unit blocks, unit kinds, voucher
// kinds, currencies) after a row was given a new position.
#include <QtCore/QString>

// The row `rowId` of `table` in the file `dbPath` already holds its new
// position `position` in `matt`; the other rows make room and the whole table
// is numbered 1..n again in `matt` order. `table` must be a table of that
// file with the columns `id` and `matt`; `position` must be a whole number.
// Opens its own connection to the file. All or nothing; false when nothing
// was changed.
bool SapXepThuTu(qint64 rowId, const QString& position, const QString& table, const QString& dbPath);
