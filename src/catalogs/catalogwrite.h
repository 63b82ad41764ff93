#pragma once
// The windowless writes of the catalogues: saving a row (with the rename it
// carries into the data and the renumbering of a position list), deleting a
// row, renumbering, and the one-statement relinks of the finance file. Every
// write runs in one transaction over the files it writes, on the context's
// session; windows only ask the questions and hand over the answers.
#include "core/carrymark.h"
#include "core/writefailure.h"
#include "core/writeresult.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

namespace db {
class Database;
class Session;
} // namespace db
struct WriteContext;

namespace catalogwrite {

// The catalogues may be changed by a user with an edit right of any area, as
// the catalogue windows tell it.
inline constexpr WriterDecl kCatalogWriter{"Danh mục", WriteRight::AnyEdit, &accessFailedMessage};
// The user list, by an administrator.
inline constexpr WriterDecl kUserListWriter{"Danh mục", WriteRight::Admin, &accessFailedMessage};

// The file of the context a table lives in.
enum class File { Reference, Local, Finance, Assets };
const db::Database& fileOf(const WriteContext& ctx, File file);
// The declaration a write of `table` of `file` takes: the user list's or the
// catalogues'.
const WriterDecl& writerOf(File file, const QString& table);
// The table of that file, qualified; "" when the file is not open or holds
// no such table.
QString qualified(const WriteContext& ctx, File file, const QString& table);

// A rename carried from a catalogue row into the tables that copy its
// values. Each target names the columns that take the new values (`set`) and
// the columns that must hold the old values (`match`), each column with the
// key of its value in `now` / `before`. A match column marked `nullAsEmpty`
// also matches a missing value when the old value is empty.
struct CarryColumn {
    QString column;
    QString key;
    bool nullAsEmpty = false;
};
struct CarryTarget {
    File file;
    QString table;
    QList<CarryColumn> set;
    QList<CarryColumn> match;
};
struct Carry {
    QList<CarryTarget> targets;
    QVariantMap now;
    QVariantMap before;
    // Files whose change stamp ("khoa") is bumped once the rename ran.
    QList<File> stamps;
};
// The files a rename writes: its targets' and those it stamps.
QList<db::Database> filesOf(const WriteContext& ctx, const Carry& carry);
// Inside the caller's transaction: runs every target of the rename. False,
// with the refusal in `refusal` (a file not open) or none (a statement
// failed). `postings`, when given, is set once a rewritten voucher line or
// opening balance now stands under another value of a column the carry to
// the next year keeps balances apart by.
bool carryRename(const WriteContext& ctx, const Carry& carry, QString* refusal, bool* postings = nullptr);

// Values a catalogue keeps once: a row whose `columns` hold, together, what
// another row already holds (trimmed, letter case ignored) is refused with
// `message` of that other row's values (the columns', then `nameColumn`'s).
// Tested on a new row, and on an edited row whose values changed. An empty
// value is never refused.
struct Unique {
    QStringList columns;
    QString nameColumn;
    std::function<QString(const QVariantList& other)> message;
};

// One row of a catalogue to save.
struct RowSave {
    File file = File::Reference;
    QString table;
    qint64 id = 0; // 0 adds a row
    QStringList columns;
    QVariantList values;
    // Written on a new row only (the built-in mark "C" and the like).
    QStringList addColumns;
    QVariantList addValues;
    // A new row takes the column's largest value plus one (1 in an empty table).
    QString nextNumberColumn;
    // The rename the save carries into the data, or none.
    const Carry* carry = nullptr;
    // A position list: the place the row goes to; the list is renumbered
    // after the save.
    QString place;
    // What the list keeps once, as its window refuses it.
    QList<Unique> unique;
};
// The abbreviation rule of the small code lists (currencies, counterparty
// kinds, unit blocks): `chutat` once, named by the row's `nameColumn`.
Unique abbreviationRule(const QString& nameColumn);
// The first rule of `row` that another row breaks: its message, "" when none
// (its last column in `column`). A window asks it before the questions of its
// save, so that none is asked of a save the writer would refuse.
QString duplicateOf(const WriteContext& ctx, const RowSave& row, QString* column = nullptr);
// Inside the caller's transaction: writes the row (id becomes the new row's).
// False with the refusal in `refusal` (a duplicate, a file not open, a row
// gone), or none (a statement failed); a duplicate names the last column of
// the rule it broke in `duplicate`.
bool writeRow(const WriteContext& ctx, const RowSave& row, qint64& id, QString* refusal, QString* duplicate = nullptr);
// The files a save of `row` writes: the row's, the reference file (its
// stamp), the user list's marks, what the rename carries.
QList<db::Database> filesOf(const WriteContext& ctx, const RowSave& row);
// The whole save in one transaction: the row, what it carries, the change
// stamps; then the renumbering of a position list. `id`: the row's.
// `staleCarry`: the working year's carry to the next (core/carrymark.h) that
// the rename made out of date, its balances now standing under other names.
// `duplicate`: a save refused for a value the list holds already, the last
// column of the rule (the window puts the user back in its box).
struct RowSaved : WriteResult {
    carrymark::Carried staleCarry;
    QString duplicate;
};
RowSaved saveRow(const WriteContext& ctx, const RowSave& row);

// Deletes row `id` of `table` and stamps the reference file, in one
// transaction.
WriteResult deleteRow(const WriteContext& ctx, File file, const QString& table, qint64 id);

// Renumbers a position list of the reference file 1..n after row `id` was
// given `place` (SapXepThuTu on the file).
bool renumber(const WriteContext& ctx, const QString& table, qint64 id, const QString& place);

// Creates or rewrites a stored query of the finance file when it is missing
// or its text is not `sql`.
void ensureStoredQuery(const WriteContext& ctx, const QString& name, const QString& sql);

// One statement on the finance file, in its own transaction.
WriteResult runOnFinance(const WriteContext& ctx, const QString& sql);

} // namespace catalogwrite
