/*
 * Builds SQLite DDL as strings from table declarations and runs it through a Session. columnSql is
 * the common piece: both a new table and a column added to an existing one get their column text
 * from it, so a change there reaches both. copyStructure instead rebuilds its columns from what
 * SQLite reports about a live table. The functions that write stop at the first statement that
 * fails and return false. None of them begins a transaction, so earlier statements stay in effect
 * unless the caller wraps the call in one and rolls it back.
 */
#include "platform/db/tabledef.h"
#include "platform/db/recordset.h"

namespace db {

// The pointer leads into this TableDef's own list, so it holds only while that list is neither
// changed nor destroyed. Names are compared ignoring case, and nullptr means no such column.
const ColumnDef* TableDef::column(const QString& n) const
{
    for (const ColumnDef& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The braces fill ColumnDef in field order: name, type, size, required, allowEmpty, defaultValue.
// Reordering the struct's fields breaks these builders. They leave each column nullable and
// accepting ""; a stricter column needs its fields set afterwards.
ColumnDef text(const QString& name, int size, QVariant def) { return {name, ColType::Text, size, false, true, def}; }
ColumnDef memo(const QString& name) { return {name, ColType::Memo, 0, false, true, {}}; }
ColumnDef longCol(const QString& name, QVariant def) { return {name, ColType::Long, 0, false, true, def}; }
ColumnDef intCol(const QString& name, QVariant def) { return {name, ColType::Integer, 0, false, true, def}; }
ColumnDef byteCol(const QString& name, QVariant def) { return {name, ColType::Byte, 0, false, true, def}; }
ColumnDef counter(const QString& name) { return {name, ColType::Counter, 0, false, true, {}}; }
ColumnDef dbl(const QString& name, QVariant def) { return {name, ColType::Double, 0, false, true, def}; }
ColumnDef single(const QString& name, QVariant def) { return {name, ColType::Single, 0, false, true, def}; }
ColumnDef currency(const QString& name, QVariant def) { return {name, ColType::Currency, 0, false, true, def}; }
ColumnDef dateCol(const QString& name) { return {name, ColType::Date, 0, false, true, {}}; }
ColumnDef boolCol(const QString& name, QVariant def) { return {name, ColType::Boolean, 0, false, true, def}; }

QString sqlType(const ColumnDef& c)
{
    switch (c.type) {
    // A size of 0 or less becomes 255, so text("a", 0) gives TEXT(255). SQLite does not enforce
    // the length.
    case ColType::Text: return QStringLiteral("TEXT(%1)").arg(c.size > 0 ? c.size : 255);
    case ColType::Memo: return QStringLiteral("TEXT");
    case ColType::Byte: return QStringLiteral("TINYINT");
    case ColType::Integer: return QStringLiteral("SMALLINT");
    case ColType::Long: return QStringLiteral("INTEGER");
    // SQLite accepts AUTOINCREMENT only on a column typed exactly INTEGER, so this word must stay
    // as it is.
    case ColType::Counter: return QStringLiteral("INTEGER");
    case ColType::Single: return QStringLiteral("FLOAT");
    case ColType::Double: return QStringLiteral("DOUBLE");
    case ColType::Currency: return QStringLiteral("DOUBLE");
    case ColType::Date: return QStringLiteral("DATETIME");
    case ColType::Boolean: return QStringLiteral("BOOLEAN");
    }
    return QStringLiteral("TEXT");
}

namespace {
// Writes a default value as SQL text. Quotes inside a string are doubled, so O'Neil becomes
// 'O''Neil'; booleans become 1 or 0, and other values go in unquoted.
QString literal(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString();
        s.replace(u'\'', QStringLiteral("''"));
        return u'\'' + s + u'\'';
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}
} // namespace

QString columnSql(const ColumnDef& c)
{
    QString s = quoteIdent(c.name) + u' ' + sqlType(c);
    // A counter ends here: required, defaultValue and allowEmpty have no effect on it.
    if (c.type == ColType::Counter)
        return s + QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
    if (c.type == ColType::Text || c.type == ColType::Memo)
        s += QStringLiteral(" COLLATE NOCASE");
    if (c.required)
        s += QStringLiteral(" NOT NULL");
    if (c.defaultValue.isValid() && !c.defaultValue.isNull())
        s += QStringLiteral(" DEFAULT ") + literal(c.defaultValue);
    // NULL still passes this check, since NULL <> '' is not false; only required keeps NULL out.
    if (!c.allowEmpty && (c.type == ColType::Text || c.type == ColType::Memo))
        s += QStringLiteral(" CHECK (") + quoteIdent(c.name) + QStringLiteral(" <> '')");
    return s;
}

QString createTableSql(const QString& schemaName, const TableDef& t)
{
    QStringList cols;
    for (const ColumnDef& c : t.columns)
        cols << columnSql(c);
    return QStringLiteral("CREATE TABLE ") + quoteIdent(schemaName) + u'.' + quoteIdent(t.name) + QStringLiteral(" (") +
           cols.join(QStringLiteral(", ")) + u')';
}

// An unnamed index is named after its table and columns: table Parts on a and b gives Parts_a_b.
// The schema stands before the index name because SQLite takes no schema after ON. The where text
// goes in as raw SQL. IF NOT EXISTS looks at the name alone, so a changed definition under an old
// name leaves the existing index as it was.
static QString indexSql(const QString& schemaName, const TableDef& t, const IndexDef& ix)
{
    QStringList cols;
    for (const QString& c : ix.columns)
        cols << quoteIdent(c);
    const QString name = ix.name.isEmpty() ? t.name + u'_' + ix.columns.join(u'_') : ix.name;
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS ").arg(ix.unique ? QStringLiteral("UNIQUE ") : QString()) +
           quoteIdent(schemaName) + u'.' + quoteIdent(name) + QStringLiteral(" ON ") + quoteIdent(t.name) + u'(' +
           cols.join(u',') + u')' + (ix.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + ix.where);
}

bool createTable(Session& s, const QString& schemaName, const TableDef& t)
{
    if (!s.exec(createTableSql(schemaName, t)))
        return false;
    // Indexes come before the rows, so the built-in rows are checked against the unique ones as
    // they go in.
    if (!createMissingIndexes(s, schemaName, t))
        return false;
    for (const QVariantList& row : t.rows) {
        QStringList cols, qs;
        for (int i = 0; i < row.size(); ++i) {
            QString name;
            if (!t.rowColumns.isEmpty())
                name = t.rowColumns.value(i);
            else {
                // Built-in rows skip the counter column.
                int k = -1;
                // Finds the i-th column that is not a counter. With columns id (counter), code and
                // name, value 0 goes to code and value 1 to name.
                for (const ColumnDef& c : t.columns) {
                    if (c.type == ColType::Counter)
                        continue;
                    if (++k == i) {
                        name = c.name;
                        break;
                    }
                }
            }
            // A value beyond the last column has no name and is dropped. Names must run out only
            // at the end of a row, because the insert binds the first cols.size() values in order.
            if (name.isEmpty())
                continue;
            cols << quoteIdent(name);
            qs << QStringLiteral("?");
        }
        if (!s.exec(QStringLiteral("INSERT INTO ") + quoteIdent(schemaName) + u'.' + quoteIdent(t.name) + u'(' +
                        cols.join(u',') + QStringLiteral(") VALUES (") + qs.join(u',') + u')',
                    row.mid(0, cols.size())))
            return false;
    }
    return true;
}

bool createMissingIndexes(Session& s, const QString& schemaName, const TableDef& t)
{
    for (const IndexDef& ix : t.indexes)
        if (!s.exec(indexSql(schemaName, t, ix)))
            return false;
    return true;
}

bool appendMissingColumns(Session& s, const QString& schemaName, const TableDef& t, QStringList* added)
{
    const QString real = s.tableName(schemaName, t.name);
    if (real.isEmpty()) {
        s.setError(QStringLiteral("no table ") + t.name);
        return false;
    }
    QStringList have;
    // SQLite ignores case in column names, so the comparison must too, or adding Code beside code
    // would fail as a duplicate.
    for (const QString& c : s.columns(schemaName, real))
        have << c.toLower();
    for (const ColumnDef& c : t.columns) {
        if (have.contains(c.name.toLower()))
            continue;
        ColumnDef add = c;
        if (add.type == ColType::Counter)
            add.type = ColType::Long; // a key cannot be added to a filled table
        // SQLite refuses to add a NOT NULL column without a non-null default, so such a column is
        // added nullable. Only the copy changes, not the declaration.
        if (add.required && (!add.defaultValue.isValid() || add.defaultValue.isNull()))
            add.required = false;
        if (!s.exec(QStringLiteral("ALTER TABLE ") + quoteIdent(schemaName) + u'.' + quoteIdent(real) +
                    QStringLiteral(" ADD COLUMN ") + columnSql(add)))
            return false;
        // Names are appended without clearing the list, and after a failure it still tells which
        // columns went in.
        if (added)
            *added << c.name;
    }
    return true;
}

bool copyStructure(Session& s, const QString& fromSchema, const QString& fromTable, const QString& toSchema,
                   const QString& toTable)
{
    const QString real = s.tableName(fromSchema, fromTable);
    if (real.isEmpty()) {
        s.setError(QStringLiteral("no table ") + fromTable);
        return false;
    }
    Recordset info = s.query(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?, ?) ORDER BY cid"),
                             {real, fromSchema});
    if (!info.ok())
        return false;
    QStringList cols;
    for (int i = 0; i < info.recordCount(); ++i) {
        const QString type = info.valueAt(i, 1).toString();
        QString c = quoteIdent(info.valueAt(i, 0).toString()) + u' ' + type;
        if (info.valueAt(i, 4).toInt() == 1 && type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            c += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        else {
            if (type.startsWith(QLatin1String("TEXT"), Qt::CaseInsensitive))
                c += QStringLiteral(" COLLATE NOCASE");
            if (info.valueAt(i, 2).toInt())
                c += QStringLiteral(" NOT NULL");
            // SQLite reports a default as SQL text with its quotes already on, so it must not pass
            // through literal().
            if (!info.valueAt(i, 3).isNull())
                c += QStringLiteral(" DEFAULT ") + info.valueAt(i, 3).toString();
        }
        cols << c;
    }
    const QString target = quoteIdent(toSchema) + u'.' + quoteIdent(toTable);
    // The source has been read by now, so a missing or unreadable source leaves the old target
    // untouched.
    if (!s.exec(QStringLiteral("DROP TABLE IF EXISTS ") + target))
        return false;
    return s.exec(QStringLiteral("CREATE TABLE ") + target + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')');
}

// Can be repeated: the key ignores case, so adding parts after Parts changes nothing and the first
// spelling stays.
bool listTables(Session& s, const QString& schemaName, const QStringList& names)
{
    const QString t = quoteIdent(schemaName) + u'.' + quoteIdent(kTableListTable);
    if (!s.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + t +
                QStringLiteral(" (name TEXT PRIMARY KEY COLLATE NOCASE)")))
        return false;
    for (const QString& n : names)
        if (!s.exec(QStringLiteral("INSERT OR IGNORE INTO ") + t + QStringLiteral(" (name) VALUES (?)"), {n}))
            return false;
    return true;
}

// An empty result alone is ambiguous; kept separates a file without a list from one whose list is
// empty.
QStringList listedTables(Session& s, const QString& schemaName, bool* kept)
{
    const bool has = s.hasTable(schemaName, kTableListTable);
    if (kept)
        *kept = has;
    QStringList out;
    if (!has)
        return out;
    Recordset rs = s.query(QStringLiteral("SELECT name FROM ") + quoteIdent(schemaName) + u'.' +
                           quoteIdent(kTableListTable) + QStringLiteral(" ORDER BY name"));
    for (int i = 0; i < rs.recordCount(); ++i)
        out << rs.valueAt(i, 0).toString();
    return out;
}

} // namespace db
