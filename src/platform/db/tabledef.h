#pragma once
// Table declarations: the structure of a table as the program declares it,
// turned into SQLite DDL, compared with a file's table to add what is missing,
// and copied from one table to another.
#include "platform/db/session.h"

#include <QtCore/QList>

namespace db {

enum class ColType {
    Text,    // TEXT(size), compared ignoring case
    Memo,    // long text
    Byte,
    Integer, // 16-bit
    Long,    // 32-bit
    Counter, // auto-numbered id, the table's key
    Single,
    Double,
    Currency,
    Date,
    Boolean,
};

struct ColumnDef {
    QString name;
    ColType type = ColType::Text;
    int size = 50;           // for Text
    bool required = false;   // NOT NULL
    bool allowEmpty = true;  // a Text column that refuses "" has allowEmpty=false
    QVariant defaultValue;   // null: no default
};

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
    QString where; // a partial index: only the rows meeting this condition
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QList<IndexDef> indexes;
    QList<QVariantList> rows; // built-in rows, values in column order (short rows leave the rest default)
    QStringList rowColumns;   // columns the built-in rows give; empty = the first columns in order

    const ColumnDef* column(const QString& name) const;
};

// Short builders for declarations.
ColumnDef text(const QString& name, int size = 50, QVariant def = {});
ColumnDef memo(const QString& name);
ColumnDef longCol(const QString& name, QVariant def = {});
ColumnDef intCol(const QString& name, QVariant def = {});
ColumnDef byteCol(const QString& name, QVariant def = {});
ColumnDef counter(const QString& name = QStringLiteral("id"));
ColumnDef dbl(const QString& name, QVariant def = {});
ColumnDef single(const QString& name, QVariant def = {});
ColumnDef currency(const QString& name, QVariant def = {});
ColumnDef dateCol(const QString& name);
ColumnDef boolCol(const QString& name, QVariant def = {});

// Declared SQL type of a column ("TEXT(50)", "INTEGER", ...).
QString sqlType(const ColumnDef& c);
QString columnSql(const ColumnDef& c);
QString createTableSql(const QString& schemaName, const TableDef& t);

// Creates the table with its indexes and built-in rows.
bool createTable(Session& s, const QString& schemaName, const TableDef& t);
// Adds the declared columns the file's table lacks; returns the names added
// through `added` (empty when none). Fails when the table is missing.
bool appendMissingColumns(Session& s, const QString& schemaName, const TableDef& t, QStringList* added = nullptr);
// Creates the declared indexes that are missing.
bool createMissingIndexes(Session& s, const QString& schemaName, const TableDef& t);
// Creates `toTable` in `toSchema` with the structure (columns, types, defaults)
// of `fromTable`, without rows. An existing target is dropped first.
bool copyStructure(Session& s, const QString& fromSchema, const QString& fromTable, const QString& toSchema,
                   const QString& toTable);

// Each data file lists the tables it was given (when it was made and when a
// later program added one), so that a table missing from it later is told
// apart from a table a newer program declares.
inline const QString kTableListTable = QStringLiteral("sys_tables");
// Adds the names to the file's list, making the list when there is none
// (inside the caller's transaction when there is one).
bool listTables(Session& s, const QString& schemaName, const QStringList& names);
// The names the file lists; `kept` tells whether the file keeps a list at all
// (files made before it was kept do not).
QStringList listedTables(Session& s, const QString& schemaName, bool* kept = nullptr);

} // namespace db
