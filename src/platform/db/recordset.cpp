/*
 * Reads a query's whole result into memory and moves a cursor over it. load() runs the query for
 * both kinds: a snapshot can be read and extended, while a dynaset comes from one table, carries
 * each row's rowid and can be written back. A change goes through addNew() or edit(), then
 * setValue(), then update(), which writes the SQL and reads the row again; deleteCurrent() works
 * on the cursor's row at once. The rows, their rowids and their bookmarks are parallel lists, so
 * whatever adds, removes or moves a row must do so in all of them.
 */
#include "platform/db/recordset.h"
#include "platform/db/functions.h"
#include "platform/db/packedrows.h"
#include "platform/text/vntext.h"

#include <QtCore/QRegularExpression>
#include <sqlite3.h>

namespace db {

struct Recordset::Data {
    Session* s = nullptr;
    Kind kind = Kind::Snapshot;
    QString sql;
    Params params;
    QList<QPair<QString, Params>> moreParts; // snapshot: further SELECTs whose rows follow
    QString numbered;      // snapshot: the column whose nulls are numbered by place
    qint64 numberFirst = 0; // ... from this number
    // Found by load() from the name in `numbered`; -1 when none was given or no field has that
    // name, and nulls then stay nulls.
    int numberedColumn = -1;
    QString error;
    // The engine's result code of the failure `error` tells (0: a refusal of
    // the recordset's own).
    int errorCode = 0;
    bool open = false;
    QStringList fields;
    QHash<QString, int> index; // folded name -> column
    PackedRows rows;
    QList<qint64> rowids;   // dynaset: row identity in the table
    // The bookmark of each row: markBase + its place while no row was
    // removed or put between others (no list held), else the list.
    QList<qint64> marks;
    bool marksKept = false;
    qint64 markBase = 1;
    // Not set back by a requery: three rows with marks 1 to 3 get 4 to 6 when read again, so an
    // old bookmark does not land on a new row. While no list is held, this equals markBase plus
    // the number of rows.
    qint64 nextMark = 1;

    qint64 mark(int row) const { return marksKept ? marks[row] : markBase + row; }
    // A new row at the end.
    void markAppended()
    {
        if (marksKept)
            marks.append(nextMark);
        ++nextMark;
    }
    // The list made, before rows are removed or moved.
    void keepMarks()
    {
        // Must run while the rows still stand in the order they were numbered in. Afterwards the
        // place no longer tells the mark: with the first row gone, the second would take over its
        // bookmark.
        if (marksKept)
            return;
        marks.resize(rows.size());
        for (int i = 0; i < rows.size(); ++i)
            marks[i] = markBase + i;
        marksKept = true;
    }
    void clearMarks()
    {
        marks.clear();
        marksKept = false;
        // Starts the next rows at numbers not yet handed out.
        markBase = nextMark;
    }
    // Runs from -1, before the first row, to the number of rows, past the last.
    int pos = -1;
    // Set when the current row was deleted and the next one has moved into its place; the next
    // moveNext() then stays there.
    bool afterDelete = false;
    bool noMatch = false;
    // dynaset
    QString table;          // qualified, quoted
    QString from;           // table and alias as the row re-read uses them
    QString list;           // the select list, for re-reading a row
    QString rowidExpr;      // "rowid" or "alias.rowid"
    QStringList origins;    // base column of each field; "" for computed ones
    enum class Edit { None, Adding, Editing } editMode = Edit::None;
    // One value per field while adding or editing, empty otherwise. `dirty` runs beside it and
    // marks the fields update() has to write.
    QVariantList buffer;
    QList<bool> dirty;
    // The bookmark of the row the last successful update() wrote, for setBookmark().
    qint64 lastModified = 0;
};

namespace {
// "select <list> from <table> [alias] <rest>" split into its parts.
struct SingleTable {
    QString list;  // select list as written
    QString table; // quoted, possibly schema-qualified
    QString alias; // "" when none
    QString rest;  // where / order by ...
};

bool splitSingleTable(const QString& sql, SingleTable* out)
{
    // After the table and its optional alias only WHERE, ORDER or the end may follow, so a comma,
    // a JOIN or a GROUP BY there does not match. The captures are the select list, the table with
    // its schema, the alias, and the rest with its leading blanks.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+(.+?)\s+from\s+((?:(?:"[^"]+"|\[[^\]]+\]|[\w]+)\.)?(?:"[^"]+"|\[[^\]]+\]|[\w]+))(\s+(?:as\s+)?\w+)?(\s*(?:where|order|$)[\s\S]*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        return false;
    QString alias = m.captured(3).trimmed();
    if (alias.startsWith(QLatin1String("as "), Qt::CaseInsensitive))
        alias = alias.mid(3).trimmed();
    const QString a = alias.toLower();
    if (a == QLatin1String("where") || a == QLatin1String("order"))
        alias.clear();
    QString t = m.captured(2);
    // Leaves one quoted form for the code that takes the name apart later: [my table] becomes "my
    // table".
    t.replace(u'[', u'"').replace(u']', u'"');
    out->list = m.captured(1);
    out->table = t;
    out->alias = alias;
    out->rest = m.captured(4);
    return true;
}
// Splits a text of several statements into each statement's text and its
// values (by its own count of parameters), when there is more than one; every
// statement after the first must be a read. An empty list for one statement;
// what is wrong, or "".
QString splitStatements(sqlite3* db, const QString& sql, const Params& params, QList<QPair<QString, Params>>* out)
{
    out->clear();
    const QByteArray utf = sql.toUtf8();
    const char* at = utf.constData();
    const char* end = at + utf.size();
    // Counts the values already dealt out. Two statements with one and two parameters take value 0
    // and then values 1 and 2; at the end the count must equal the number given.
    qsizetype used = 0;
    QList<QPair<QString, Params>> parts;
    while (at < end) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, at, int(end - at), &st, &tail) != SQLITE_OK) {
            // Not parsed here (a stored query not made yet): the rest goes to
            // the session's own prepare as it stands.
            sqlite3_finalize(st);
            parts.append({QString::fromUtf8(at, int(end - at)), params.mid(used)});
            // The unparsed rest has taken all the values left, so the count check below must not
            // refuse it.
            used = params.size();
            break;
        }
        // A closing semicolon therefore does not make a second statement.
        if (!st)
            break; // blanks, comments and semicolons only
        const int n = sqlite3_bind_parameter_count(st);
        // The column count is needed too, as SQLite also calls statements such as BEGIN read-only.
        const bool read = sqlite3_stmt_readonly(st) && sqlite3_column_count(st) > 0;
        sqlite3_finalize(st);
        if (!parts.isEmpty() && !read)
            return QStringLiteral("a result's further statements must be SELECTs: ") + sql;
        parts.append({QString::fromUtf8(at, int(tail - at)), params.mid(used, n)});
        used += n;
        at = tail;
    }
    // With a single statement `out` stays empty, and load() prepares the original text with all
    // its values.
    if (parts.size() > 1) {
        if (used != params.size())
            return QStringLiteral("%1 parameters expected, %2 given [%3]").arg(used).arg(params.size()).arg(sql);
        *out = parts;
    }
    return QString();
}

} // namespace

Recordset::Recordset() : d(QSharedPointer<Data>::create()) {}

// Runs the query from the start and replaces everything held, including an edit in progress; the
// named constructors and requery() all come through here. A failure leaves the recordset closed,
// without rows and with `error` set.
bool Recordset::load()
{
    Data& x = *d;
    x.rows.reset(0);
    x.rowids.clear();
    x.clearMarks();
    x.fields.clear();
    x.index.clear();
    x.error.clear();
    x.errorCode = 0;
    x.pos = -1;
    x.afterDelete = false;
    x.editMode = Data::Edit::None;
    QString sql = x.sql;
    if (x.kind == Kind::Dynaset) {
        SingleTable st;
        if (!splitSingleTable(x.sql, &st)) {
            x.error = QStringLiteral("not an editable single-table query: ") + x.sql;
            x.open = false;
            return false;
        }
        x.table = st.table;
        x.from = st.alias.isEmpty() ? st.table : st.table + u' ' + st.alias;
        x.list = st.list;
        x.rowidExpr = st.alias.isEmpty() ? QStringLiteral("rowid") : st.alias + QStringLiteral(".rowid");
        // The rowid goes in front as column 0, so that each row can be found again in the table:
        // "select name from t as a where id=?" is run as SELECT a.rowid AS "__rowid", name FROM t
        // a where id=?.
        sql = QStringLiteral("SELECT ") + x.rowidExpr + QStringLiteral(" AS \"__rowid\", ") + st.list +
              QStringLiteral(" FROM ") + x.from + u' ' + st.rest;
    }
    // A snapshot's text may hold several SELECTs with the same columns, one
    // after another: their rows follow each other in one result, each
    // statement taking its own share of the values in turn.
    x.moreParts.clear();
    Params params = x.params;
    // Only a quick test: a semicolon inside a string gets here too, and SQLite's parser then
    // decides where the statements really end.
    if (x.kind == Kind::Snapshot && sql.contains(u';')) {
        const QString wrong = splitStatements(x.s->handle(), sql, params, &x.moreParts);
        if (!wrong.isEmpty()) {
            x.error = wrong;
            x.s->setError(x.error);
            x.open = false;
            return false;
        }
    }
    // The first part gives the fields and their names; those left in moreParts are read after it.
    if (!x.moreParts.isEmpty()) {
        sql = x.moreParts.first().first;
        params = x.moreParts.first().second;
        x.moreParts.removeFirst();
    }
    sqlite3_stmt* st = x.s->prepare(sql, params);
    if (!st) {
        x.error = x.s->lastError();
        x.errorCode = x.s->lastErrorCode();
        x.open = false;
        return false;
    }
    const int n = sqlite3_column_count(st);
    // Skips the added rowid of a dynaset, which is neither a field nor a cell of the rows.
    const int first = x.kind == Kind::Dynaset ? 1 : 0;
    x.origins.clear();
    for (int c = first; c < n; ++c) {
        x.fields << QString::fromUtf8(sqlite3_column_name(st, c));
        if (first) {
            // Renamed columns write back to the column they come from;
            // computed ones are read-only.
            const char* origin = sqlite3_column_origin_name(st, c);
            // An empty origin marks a computed field, which update() refuses to write. SQLite
            // offers this call only when built with column metadata.
            x.origins << (origin ? QString::fromUtf8(origin) : QString());
        }
    }
    // Keep the first column of a duplicated name, as the original did.
    x.index.clear();
    // Goes backwards because insert() overwrites: with fields id, name, id the name "id" is first
    // set to 2 and ends at 0.
    for (int c = x.fields.size() - 1; c >= 0; --c)
        x.index.insert(vntext::fold(x.fields[c]), c);
    x.rows.reset(n - first);
    x.numberedColumn = x.numbered.isEmpty() ? -1 : int(x.index.value(vntext::fold(x.numbered), -1));
    // Steps one statement to its end and lets it go: no read stays open once
    // the result is built.
    const auto readAll = [&](sqlite3_stmt* st) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // The number follows the row's place over all parts, counting rows whose value is not
            // null: from 10 on, a null in the third row becomes 12. markAppended() and the rowid
            // keep the parallel lists in step.
            x.rows.appendStatementRow(st, first, n, x.numberedColumn, x.numberFirst + x.rows.size());
            x.markAppended();
            if (first)
                x.rowids.append(sqlite3_column_int64(st, 0));
        }
        if (rc != SQLITE_DONE) {
            // Taken before the finalize, while the failed step is still the connection's latest
            // call.
            x.error = QString::fromUtf8(sqlite3_errmsg(x.s->handle()));
            x.errorCode = sqlite3_extended_errcode(x.s->handle());
            x.s->setError(x.error, x.errorCode);
        }
        sqlite3_finalize(st);
        return rc == SQLITE_DONE;
    };
    bool ok = readAll(st);
    for (qsizetype i = 0; ok && i < x.moreParts.size(); ++i) {
        sqlite3_stmt* part = x.s->prepare(x.moreParts[i].first, x.moreParts[i].second);
        if (!part) {
            x.error = x.s->lastError();
            x.errorCode = x.s->lastErrorCode();
            ok = false;
        } else if (sqlite3_column_count(part) != n) {
            // Only the number of columns is compared. Names and the numbered column come from the
            // first part, so a later part must list its columns in the same order.
            sqlite3_finalize(part);
            x.error = QStringLiteral("the parts of a result differ in their columns: ") + x.moreParts[i].first;
            x.s->setError(x.error);
            ok = false;
        } else {
            ok = readAll(part);
        }
    }
    if (!ok) {
        // Rows read before the failure are dropped, so a caller does not take part of a result for
        // the whole.
        x.rows.reset(n - first);
        x.clearMarks();
        x.rowids.clear();
        x.open = false;
        return false;
    }
    x.open = true;
    x.pos = x.rows.isEmpty() ? -1 : 0;
    return true;
}

Recordset Recordset::snapshot(Session& s, const QString& sql, const Params& params)
{
    Recordset r;
    r.d->s = &s;
    r.d->sql = sql;
    r.d->params = params;
    r.d->kind = Kind::Snapshot;
    r.load();
    return r;
}

Recordset Recordset::snapshotNumbered(Session& s, const QString& sql, const Params& params, const QString& numbered,
                                      qint64 first)
{
    Recordset r;
    r.d->s = &s;
    r.d->sql = sql;
    r.d->params = params;
    r.d->kind = Kind::Snapshot;
    // Set before load(), which looks the column up; a requery() numbers the rows again in the same
    // way.
    r.d->numbered = numbered;
    r.d->numberFirst = first;
    r.load();
    return r;
}

// Runs another SELECT and puts its rows after those held, all of them or none. The statement is
// not remembered, so requery() brings back only the rows of the original text.
bool Recordset::appendRows(const QString& sql, const Params& params)
{
    Data& x = *d;
    if (!x.open || x.kind != Kind::Snapshot || !x.s) {
        x.error = QStringLiteral("rows are added to an open snapshot only");
        return false;
    }
    sqlite3_stmt* st = x.s->prepare(sql, params);
    if (!st) {
        x.error = x.s->lastError();
        x.errorCode = x.s->lastErrorCode();
        return false;
    }
    if (sqlite3_column_count(st) != x.fields.size()) {
        sqlite3_finalize(st);
        x.error = QStringLiteral("the parts of a result differ in their columns: ") + sql;
        x.s->setError(x.error);
        return false;
    }
    // Marks where the new rows begin, so that a failure halfway can take them off again.
    const int held = x.rows.size();
    const int n = int(x.fields.size());
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        x.rows.appendStatementRow(st, 0, n, x.numberedColumn, x.numberFirst + x.rows.size());
        x.markAppended();
    }
    if (rc != SQLITE_DONE) {
        x.error = QString::fromUtf8(sqlite3_errmsg(x.s->handle()));
        x.errorCode = sqlite3_extended_errcode(x.s->handle());
        x.s->setError(x.error, x.errorCode);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        while (x.rows.size() > held)
            x.rows.remove(x.rows.size() - 1);
        // Takes back the bookmarks of the removed rows. Without a list nextMark must again be
        // markBase plus the number of rows, or the next row's mark would differ from what mark()
        // works out.
        if (x.marksKept)
            x.marks.resize(held);
        else
            x.nextMark = x.markBase + held;
        return false;
    }
    // A cursor over an empty result goes to the first new row; otherwise it stays where it was.
    if (x.pos < 0 && held == 0 && !x.rows.isEmpty())
        x.pos = 0;
    return true;
}

Recordset Recordset::dynaset(Session& s, const QString& sql, const Params& params)
{
    Recordset r;
    r.d->s = &s;
    r.d->sql = sql;
    r.d->params = params;
    r.d->kind = Kind::Dynaset;
    r.load();
    return r;
}

Recordset Recordset::table(Session& s, const QString& schemaName, const QString& table, const QString& orderBy)
{
    // The schema and table are quoted here, but `orderBy` goes in as written, so it must be SQL
    // with its own quotes where a name needs them.
    QString sql = QStringLiteral("SELECT * FROM ") + quoteIdent(schemaName) + u'.' + quoteIdent(table);
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    return dynaset(s, sql);
}

bool Recordset::isOpen() const { return d->open; }
// Only load() clears the error, so a refused edit turns this false until the next requery(), while
// isOpen() stays true.
bool Recordset::ok() const { return d->open && d->error.isEmpty(); }
QString Recordset::error() const { return d->error; }
int Recordset::errorCode() const { return d->errorCode; }
Recordset::Kind Recordset::kind() const { return d->kind; }
QString Recordset::sourceSql() const { return d->sql; }
Session* Recordset::session() const { return d->s; }

QString Recordset::schemaName() const
{
    if (d->kind != Kind::Dynaset || d->table.isEmpty())
        return QString();
    // The table as the text names it: [schema.]table, each part bare or quoted.
    const QString& t = d->table;
    qsizetype end = 0;
    if (t.startsWith(u'"')) {
        end = t.indexOf(u'"', 1);
        if (end < 0)
            return QString();
        // With "main"."t" the closing quote is at 5 and a dot follows, so main is cut out; a
        // quoted name with no dot after it is the table itself and has no schema.
        return end + 1 < t.size() && t.at(end + 1) == u'.' ? t.mid(1, end - 1) : QString();
    }
    end = t.indexOf(u'.');
    return end > 0 ? t.left(end) : QString();
}

bool Recordset::requery()
{
    if (!d->s)
        return false;
    return load();
}

void Recordset::close()
{
    // The text, values and session are kept, so requery() can open the recordset again.
    d->open = false;
    d->rows.reset(0);
    d->rowids.clear();
    d->clearMarks();
    d->pos = -1;
}

int Recordset::recordCount() const { return int(d->rows.size()); }
int Recordset::fieldCount() const { return int(d->fields.size()); }
QStringList Recordset::fieldNames() const { return d->fields; }

int Recordset::fieldIndex(const QString& name) const
{
    // Names are folded here as in load(). An unknown one gives -1, which the reading methods turn
    // into a null rather than an error.
    return d->index.value(vntext::fold(name), -1);
}

// An empty result is at both ends at once, so a loop in either direction stops before its first
// row.
bool Recordset::bof() const { return d->rows.isEmpty() || d->pos < 0; }
bool Recordset::eof() const { return d->rows.isEmpty() || d->pos >= d->rows.size(); }

int Recordset::absolutePosition() const
{
    // Gives -1 off the rows at either end, which edit(), deleteCurrent() and bookmark() use as the
    // test for a current row.
    return (d->pos >= 0 && d->pos < d->rows.size()) ? d->pos : -1;
}

void Recordset::setAbsolutePosition(int pos)
{
    // A place outside the rows is ignored and the cursor stays.
    if (pos >= 0 && pos < d->rows.size()) {
        d->pos = pos;
        d->afterDelete = false;
    }
}

void Recordset::moveFirst()
{
    d->afterDelete = false;
    d->pos = d->rows.isEmpty() ? -1 : 0;
}

void Recordset::moveLast()
{
    d->afterDelete = false;
    d->pos = d->rows.isEmpty() ? -1 : int(d->rows.size()) - 1;
}

void Recordset::moveNext()
{
    // Keeps a loop that deletes from skipping rows: with A B C and B deleted at place 1, C is now
    // at place 1, and the cursor must stay there once.
    if (d->afterDelete) {
        d->afterDelete = false;
        return; // the slot already holds the successor
    }
    // Stops one past the last row, where eof() is true.
    if (d->pos < d->rows.size())
        ++d->pos;
}

void Recordset::movePrevious()
{
    d->afterDelete = false;
    // After a delete this leads to the row before the deleted one, as the place itself has not
    // changed.
    if (d->pos >= 0)
        --d->pos;
}

void Recordset::move(int rows)
{
    d->afterDelete = false;
    // A move that is too long ends just before the first row or just past the last, where bof() or
    // eof() tells of it.
    d->pos = std::clamp(d->pos + rows, -1, int(d->rows.size()));
}

QVariant Recordset::valueAt(int row, int col) const
{
    if (row < 0 || row >= d->rows.size() || col < 0 || col >= d->fields.size())
        return QVariant();
    return d->rows.value(row, col);
}

void Recordset::valuesAt(int row, const QList<int>& cols, QVariant* out) const
{
    if (row < 0 || row >= d->rows.size()) {
        // `out` must have room for one value per entry in `cols`; all of them are written even
        // when the row is not there.
        std::fill(out, out + cols.size(), QVariant());
        return;
    }
    d->rows.values(row, cols, out); // a column past the row's cells reads null
}

void Recordset::cellsAt(int row, const QList<int>& cols, PackedCell* out) const
{
    d->rows.cells(row, cols, out); // a row or column not there reads null
}

QVariant Recordset::valueAt(int row, const QString& field) const
{
    return valueAt(row, fieldIndex(field));
}

QVariant Recordset::value(int col) const
{
    // While adding or editing, the reading methods without a row number see the buffer, and so the
    // values set but not yet written. valueAt() goes on showing the stored row.
    if (d->editMode != Data::Edit::None)
        return (col >= 0 && col < d->buffer.size()) ? d->buffer[col] : QVariant();
    return valueAt(d->pos, col);
}

QVariant Recordset::value(const QString& field) const
{
    return value(fieldIndex(field));
}

QString Recordset::text(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

double Recordset::number(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? 0.0 : v.toDouble();
}

// Reads the row itself, not the cursor or the edit buffer, so a search judges stored values even
// during an edit.
QVariant RowRef::value(const QString& field) const { return rs_->valueAt(row_, field); }
QVariant RowRef::value(int col) const { return rs_->valueAt(row_, col); }
QString RowRef::text(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

qint64 Recordset::bookmark() const
{
    const int p = absolutePosition();
    // 0 means no current row; it cannot be a real bookmark, as the marks start at 1.
    return p < 0 ? 0 : d->mark(p);
}

bool Recordset::setBookmark(qint64 bm)
{
    // Without a list the place is worked out: with markBase 4, bookmark 6 is place 2, provided so
    // many rows exist. With a list it has to be searched for. An unknown bookmark leaves the
    // cursor alone.
    const qsizetype i = d->marksKept ? d->marks.indexOf(bm)
                                     : (bm >= d->markBase && bm - d->markBase < d->rows.size() ? bm - d->markBase : -1);
    if (i < 0)
        return false;
    d->pos = int(i);
    d->afterDelete = false;
    return true;
}

qint64 Recordset::lastModified() const { return d->lastModified; }

bool Recordset::findFirst(const Predicate& p)
{
    for (int i = 0; i < d->rows.size(); ++i)
        if (p(RowRef(this, i))) {
            d->pos = i;
            d->afterDelete = false;
            d->noMatch = false;
            return true;
        }
    // A miss leaves the cursor where it was; only noMatch() and the result tell of it. The other
    // searches do the same.
    d->noMatch = true;
    return false;
}

bool Recordset::findNext(const Predicate& p)
{
    // After a delete the current place holds a row not looked at yet, so the search begins there
    // instead of one further on.
    const int start = d->afterDelete ? d->pos : d->pos + 1;
    for (int i = std::max(0, start); i < d->rows.size(); ++i)
        if (p(RowRef(this, i))) {
            d->pos = i;
            d->afterDelete = false;
            d->noMatch = false;
            return true;
        }
    d->noMatch = true;
    return false;
}

bool Recordset::findPrevious(const Predicate& p)
{
    // From past the end this starts at the last row; from the first row, or before it, there is
    // nothing to look at.
    for (int i = std::min(d->pos - 1, int(d->rows.size()) - 1); i >= 0; --i)
        if (p(RowRef(this, i))) {
            d->pos = i;
            d->afterDelete = false;
            d->noMatch = false;
            return true;
        }
    d->noMatch = true;
    return false;
}

bool Recordset::findLast(const Predicate& p)
{
    for (int i = int(d->rows.size()) - 1; i >= 0; --i)
        if (p(RowRef(this, i))) {
            d->pos = i;
            d->afterDelete = false;
            d->noMatch = false;
            return true;
        }
    d->noMatch = true;
    return false;
}

Recordset::Predicate Recordset::equals(const QString& field, const QVariant& value)
{
    // Field and value are captured by copy, as the predicate may be called after the caller's own
    // are gone.
    return [field, value](const RowRef& r) {
        const QVariant v = r.value(field);
        // Null matches null and nothing else, unlike in SQL. A field name that does not exist
        // reads as null too.
        if (v.isNull() || value.isNull())
            return v.isNull() && value.isNull();
        // One text is enough to compare both as text, ignoring case: the number 5 matches "5".
        // Otherwise both are compared as doubles.
        if (v.typeId() == QMetaType::QString || value.typeId() == QMetaType::QString)
            return vntext::equalNoCase(v.toString(), value.toString());
        return v.toDouble() == value.toDouble();
    };
}

bool Recordset::findFirst(const QString& field, const QVariant& value) { return findFirst(equals(field, value)); }
bool Recordset::findNext(const QString& field, const QVariant& value) { return findNext(equals(field, value)); }
bool Recordset::noMatch() const { return d->noMatch; }

bool Recordset::addNew()
{
    if (d->kind != Kind::Dynaset || !d->open) {
        d->error = QStringLiteral("recordset is not updatable");
        return false;
    }
    // Nothing is added to the rows or the table before update(), and the cursor stays where it is.
    // An edit already begun is replaced.
    d->editMode = Data::Edit::Adding;
    d->buffer = QVariantList(d->fields.size());
    d->dirty = QList<bool>(d->fields.size(), false);
    return true;
}

bool Recordset::edit()
{
    if (d->kind != Kind::Dynaset || !d->open || absolutePosition() < 0) {
        d->error = QStringLiteral("no current record to edit");
        return false;
    }
    d->editMode = Data::Edit::Editing;
    // A copy of the row: the stored one stays as it was until update() succeeds, so cancelUpdate()
    // has only to drop the buffer.
    d->buffer = d->rows.row(d->pos);
    d->dirty = QList<bool>(d->fields.size(), false);
    return true;
}

bool Recordset::setValue(const QString& field, const QVariant& v)
{
    const int c = fieldIndex(field);
    if (c < 0 || d->editMode == Data::Edit::None) {
        d->error = c < 0 ? QStringLiteral("no field ") + field : QStringLiteral("not editing");
        return false;
    }
    d->buffer[c] = v;
    // Set even when the value equals the old one. A computed field is accepted here and refused by
    // update().
    d->dirty[c] = true;
    return true;
}

bool Recordset::isEditing() const { return d->editMode != Data::Edit::None; }
bool Recordset::isAdding() const { return d->editMode == Data::Edit::Adding; }

void Recordset::cancelUpdate()
{
    d->editMode = Data::Edit::None;
    d->buffer.clear();
    d->dirty.clear();
}

// Writes the fields that were set, then reads the row back into the result. Each failure returns
// with the edit still in progress, so the caller can correct a value and try again, or call
// cancelUpdate().
bool Recordset::update()
{
    Data& x = *d;
    if (x.editMode == Data::Edit::None) {
        x.error = QStringLiteral("update without AddNew or Edit");
        return false;
    }
    QStringList cols;
    Params vals;
    for (int c = 0; c < x.fields.size(); ++c)
        if (x.dirty[c]) {
            if (x.origins.value(c).isEmpty()) {
                x.error = QStringLiteral("field is not updatable: ") + x.fields[c];
                return false;
            }
            // Written under the base column's name, which differs from the field's when the query
            // renames it.
            cols << quoteIdent(x.origins[c]);
            vals << x.buffer[c];
        }
    qint64 rowid = 0;
    if (x.editMode == Data::Edit::Adding) {
        QString sql;
        // SQL has no INSERT with an empty column list, so a record with no field set is made from
        // the table's defaults.
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO ") + x.table + QStringLiteral(" DEFAULT VALUES");
        } else {
            QStringList qs;
            for (int i = 0; i < cols.size(); ++i)
                qs << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO ") + x.table + QStringLiteral(" (") + cols.join(u',') +
                  QStringLiteral(") VALUES (") + qs.join(u',') + u')';
        }
        if (!x.s->exec(sql, vals)) {
            x.error = x.s->lastError();
            x.errorCode = x.s->lastErrorCode();
            return false;
        }
        rowid = x.s->lastInsertId();
    } else {
        // The cursor must still be on the row edit() copied, since both the rowid and the row
        // replaced below are taken from its place now.
        rowid = x.rowids[x.pos];
        // With no field set there is nothing to write, but the row is still read again.
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols)
                sets << c + QStringLiteral("=?");
            // Goes last because the rowid's placeholder follows those of the SET list.
            vals << rowid;
            if (!x.s->exec(QStringLiteral("UPDATE ") + x.table + QStringLiteral(" SET ") + sets.join(u',') +
                               QStringLiteral(" WHERE rowid=?"),
                           vals)) {
                x.error = x.s->lastError();
                x.errorCode = x.s->lastErrorCode();
                return false;
            }
        }
    }
    // Re-read the row so that defaults and counters show as stored.
    Recordset one = snapshot(*x.s, QStringLiteral("SELECT ") + x.list + QStringLiteral(" FROM ") + x.from +
                                       QStringLiteral(" WHERE ") + x.rowidExpr + QStringLiteral("=?"),
                             {rowid});
    // Without exactly one row from the re-read, the buffer's values stand in. The re-read looks
    // only for the rowid, so a row that no longer meets the query's filter stays in the result.
    QVariantList row = one.recordCount() == 1 ? QVariantList() : x.buffer;
    if (one.recordCount() == 1)
        for (int c = 0; c < one.fieldCount(); ++c)
            row << one.valueAt(0, c);
    if (x.editMode == Data::Edit::Adding) {
        // The new row goes to the end whatever the query's order; placeRows() is what puts rows
        // where they sort.
        x.rows.append(row);
        x.rowids.append(rowid);
        // Taken before markAppended() steps the counter on, as this is the mark the new row gets.
        x.lastModified = x.nextMark;
        x.markAppended();
        // The cursor does not go to the added row unless it stood before the first;
        // setBookmark(lastModified()) goes there.
        if (x.pos < 0)
            x.pos = 0;
    } else {
        x.rows.replace(x.pos, row);
        // A changed row keeps its place and its bookmark.
        x.lastModified = x.mark(x.pos);
    }
    x.editMode = Data::Edit::None;
    x.buffer.clear();
    x.dirty.clear();
    return true;
}

bool Recordset::deleteCurrent()
{
    Data& x = *d;
    const int p = absolutePosition();
    if (x.kind != Kind::Dynaset || p < 0) {
        x.error = QStringLiteral("no current record to delete");
        return false;
    }
    if (!x.s->exec(QStringLiteral("DELETE FROM ") + x.table + QStringLiteral(" WHERE rowid=?"), {x.rowids[p]})) {
        x.error = x.s->lastError();
        x.errorCode = x.s->lastErrorCode();
        return false;
    }
    // Must come before the removal, while a mark can still be told from the place.
    x.keepMarks();
    x.rows.remove(p);
    x.rowids.removeAt(p);
    x.marks.removeAt(p);
    // The place is left as it is: it now holds the following row or, after the last row went, lies
    // past the end.
    x.afterDelete = true;
    return true;
}

namespace {
// The engine's order of two stored values: null, then numbers by value, then
// text (by its bytes, or as NOCASE compares it), then bytes. False in `ok`
// for a value the engine never hands back.
int storedOrder(const QVariant& a, const QVariant& b, bool noCase, bool* ok)
{
    // `ok` is only ever set to false, so one flag can gather the outcome of many comparisons; the
    // caller has to start it as true.
    const auto rank = [ok](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            return 0;
        case QMetaType::LongLong:
        case QMetaType::Double:
            return 1;
        case QMetaType::QString:
            return 2;
        case QMetaType::QByteArray:
            return 3;
        default:
            *ok = false;
            return 4;
        }
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 1) {
        // Two integers are compared as such, because doubles would make 9007199254740993 and
        // 9007199254740992 equal.
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ra == 2 || ra == 3) {
        const QByteArray x = ra == 2 ? a.toString().toUtf8() : a.toByteArray();
        const QByteArray y = ra == 2 ? b.toString().toUtf8() : b.toByteArray();
        if (ra == 2 && noCase) {
            const int c = compareNoCase(x.constData(), int(x.size()), y.constData(), int(y.size()));
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        // The shared length decides first, and then the shorter value comes first: "ab" before
        // "abc".
        const int c = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
        if (c != 0)
            return c < 0 ? -1 : 1;
        return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
    }
    return 0;
}

QString unquoted(QString name)
{
    name = name.trimmed();
    // Takes off one matching pair. The size test keeps a single quote character from counting as
    // both the opening and the closing one.
    if (name.size() >= 2 && ((name.startsWith(u'"') && name.endsWith(u'"')) ||
                             (name.startsWith(u'[') && name.endsWith(u']')) ||
                             (name.startsWith(u'`') && name.endsWith(u'`'))))
        name = name.mid(1, name.size() - 2);
    return name;
}
} // namespace

// Brings the rows with this key up to date without reading the whole result: they are read again
// through the query's own filter, the old ones are taken out, and each fresh one is put where the
// query's order wants it. False means either that the request could not be handled and the rows
// are as before, or that a full requery() was made instead.
bool Recordset::placeRows(const QString& keyField, const QVariant& keyValue)
{
    Data& x = *d;
    QVariant key = keyValue;
    // The rows hold the engine's integers as LongLong, and storedOrder() does not accept the
    // narrower types.
    if (key.typeId() == QMetaType::Int || key.typeId() == QMetaType::UInt || key.typeId() == QMetaType::Long ||
        key.typeId() == QMetaType::ULongLong)
        key = key.toLongLong();
    if (x.kind != Kind::Dynaset || !x.open || x.editMode != Data::Edit::None)
        return false;
    SingleTable st;
    if (!splitSingleTable(x.sql, &st))
        return false;
    // "[where <filter>] [order by <columns>]", nothing else.
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*(?:where\s+([\s\S]+?))?\s*(?:order\s+by\s+([\w\s,"\[\]`]+?))?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = shape.match(st.rest);
    if (!m.hasMatch())
        return false;
    const QString filter = m.captured(1);
    static const QRegularExpression notFilter(QStringLiteral(R"(\b(?:order|group|limit|having|union)\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // These words are refused anywhere in the filter, even inside a string, since the pattern
    // above cannot tell whether it cut the text in the right place.
    if (filter.contains(notFilter))
        return false;
    // The order's columns, each a field of the rows kept in its stored form.
    QString schemaName, tableName = unquoted(x.table);
    {
        // The metadata call below wants schema and table apart and without quotes; a name with no
        // dot is the table alone.
        static const QRegularExpression dotted(QStringLiteral(R"(^("[^"]+"|[\w]+)\.("[^"]+"|[\w]+)$)"));
        const QRegularExpressionMatch t = dotted.match(x.table);
        if (t.hasMatch()) {
            schemaName = unquoted(t.captured(1));
            tableName = unquoted(t.captured(2));
        }
    }
    QList<int> order;
    QList<bool> noCase;
    for (const QString& part : m.captured(2).split(u',', Qt::SkipEmptyParts)) {
        QString term = part.trimmed();
        static const QRegularExpression asc(QStringLiteral(R"(\s+asc$)"), QRegularExpression::CaseInsensitiveOption);
        term.remove(asc);
        term = unquoted(term);
        // What is left after "asc" must be one plain name. "name desc" still has a blank in it and
        // is refused, as the comparison below only goes upwards.
        if (term.isEmpty() || term.contains(QRegularExpression(QStringLiteral(R"([\s"\[\]`])"))))
            return false;
        const int c = fieldIndex(term);
        // The field must be the column of that name itself. A computed or renamed field could hold
        // other values than those the engine sorts by.
        if (c < 0 || x.origins.value(c).compare(term, Qt::CaseInsensitive) != 0)
            return false;
        // The order has to match the engine's exactly, and storedOrder() knows only these two
        // collations, so a column with another one is refused.
        const char* coll = nullptr;
        const QByteArray schemaUtf = schemaName.toUtf8(), tableUtf = tableName.toUtf8(), colUtf = term.toUtf8();
        if (sqlite3_table_column_metadata(x.s->handle(), schemaName.isEmpty() ? nullptr : schemaUtf.constData(),
                                          tableUtf.constData(), colUtf.constData(), nullptr, &coll, nullptr,
                                          nullptr, nullptr) != SQLITE_OK ||
            !coll || (qstricmp(coll, "BINARY") != 0 && qstricmp(coll, "NOCASE") != 0))
            return false;
        order << c;
        noCase << (qstricmp(coll, "NOCASE") == 0);
    }
    const int keyCol = fieldIndex(keyField);
    // The key is compared in SQL, so it needs a real column behind the field.
    if (keyCol < 0 || x.origins.value(keyCol).isEmpty())
        return false;

    const QString keyExpr = (st.alias.isEmpty() ? QString() : st.alias + u'.') + quoteIdent(x.origins[keyCol]);
    Params params = x.params;
    // Added last because its placeholder follows those of the filter.
    params << key;
    // The brackets keep a filter such as a=1 OR b=2 whole; without them the key's condition would
    // bind to b=2 only.
    Recordset fresh = snapshot(*x.s,
                               QStringLiteral("SELECT ") + x.rowidExpr + QStringLiteral(" AS \"__rowid\", ") + x.list +
                                   QStringLiteral(" FROM ") + x.from + QStringLiteral(" WHERE ") +
                                   (filter.isEmpty() ? QString() : u'(' + filter + QStringLiteral(") AND ")) +
                                   keyExpr + QStringLiteral(" = ?"),
                               params);
    // One column more than the fields: the rowid in front.
    if (!fresh.ok() || fresh.fieldCount() != x.fields.size() + 1) {
        x.error = fresh.error();
        return false;
    }

    // The first order column that differs decides. With no ORDER BY every pair counts as equal, so
    // a fresh row can then be placed only where no row is left to tie with.
    const auto compareRows = [&](const QVariantList& a, int row, bool* ok) {
        for (qsizetype i = 0; i < order.size(); ++i) {
            const int c = order[i];
            const int r = storedOrder(a.value(c), x.rows.value(row, c), noCase[i], ok);
            if (r != 0)
                return r;
        }
        return 0;
    };
    // Where each fresh row goes, found before anything changes.
    QList<int> gone;
    // The flag is fresh for each row, so a value that cannot be ordered only keeps its own row
    // from being taken out.
    for (int i = 0; i < x.rows.size(); ++i) {
        bool ok = true;
        if (storedOrder(x.rows.value(i, keyCol), key, false, &ok) == 0 && ok)
            gone << i;
    }
    x.keepMarks();
    // Remembers the row under the cursor by its bookmark, since its place may change below; 0 when
    // there is none.
    const qint64 currentMark = x.pos >= 0 && x.pos < x.marks.size() ? x.marks[x.pos] : 0;
    // From the last to the first, so that the places still to come stay right: with 2 and 5,
    // removing 5 first leaves 2 where it was.
    for (int i = int(gone.size()) - 1; i >= 0; --i) {
        x.rows.remove(gone[i]);
        x.rowids.removeAt(gone[i]);
        x.marks.removeAt(gone[i]);
    }
    bool ok = true;
    for (int f = 0; f < fresh.recordCount(); ++f) {
        QVariantList row;
        for (int c = 1; c < fresh.fieldCount(); ++c)
            row << fresh.valueAt(f, c);
        // The rows kept are in the source's order: the first row after this one.
        int lo = 0, hi = x.rows.size();
        // Ends on the first row that sorts after the new one: for 25 among 10, 20, 30 it tries 20,
        // then 30, and gives 2. Equal rows are stepped over, so a tie shows up directly before
        // that place.
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (compareRows(row, mid, &ok) >= 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        // A tie leaves the engine free to order either way.
        if (lo > 0 && compareRows(row, lo - 1, &ok) == 0)
            ok = false;
        if (!ok)
            break;
        // PackedRows can only add at the end, so the row is appended and then moved; its rowid and
        // mark are inserted at the same place to stay in step.
        x.rows.append(row);
        x.rows.move(x.rows.size() - 1, lo);
        x.rowids.insert(lo, fresh.valueAt(f, 0).toLongLong());
        // A placed row gets a new bookmark, so one taken from its old copy is no longer found.
        x.marks.insert(lo, x.nextMark++);
    }
    // By now the old rows are out and some fresh ones may be in, so simply returning would leave a
    // broken result. The requery() also renews the bookmarks and puts the cursor on the first row.
    if (!ok) {
        // Not placed for sure: the whole result read again is.
        requery();
        return false;
    }
    // Follows the former current row to its new place. If that row was one of those replaced, its
    // mark is gone and the cursor goes to the first row.
    x.pos = -1;
    for (int i = 0; i < x.marks.size() && currentMark; ++i)
        if (x.marks[i] == currentMark)
            x.pos = i;
    if (x.pos < 0)
        x.pos = x.rows.isEmpty() ? -1 : 0;
    x.afterDelete = false;
    return true;
}

} // namespace db
