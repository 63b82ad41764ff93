/*
 * Turns a described catalogue change into SQL on the session of a WriteContext. saveRow and
 * deleteRow open a Write, begin it over the files the change touches, run their statements and
 * commit with the files to stamp. writeRow and carryRename are the steps inside that transaction:
 * they only report failure and leave it to the caller to stop. A filled refusal is a text for the
 * user, while false with an empty one means that a statement failed. Renumbering comes after the
 * commit and cannot undo the save.
 */
#include "catalogs/catalogwrite.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/renumber.h"
#include "startup/userlogin.h"
#include "core/writecontext.h"
#include "core/writer.h"

namespace catalogwrite {

namespace {
QString notOpenMessage()
{
    return QStringLiteral("File dữ liệu chưa mở");
}

// Returns false in every case, so that a caller can fill the refusal and leave in one statement. A
// null `refusal` just drops the text.
bool notOpen(QString* refusal)
{
    if (refusal)
        *refusal = notOpenMessage();
    return false;
}

// Whether a rename of `t` moves amounts of the year from one value to
// another of a column the carry keeps balances apart by.
bool carriesBalances(const CarryTarget& t)
{
    const bool lines = t.table.compare(QLatin1String("chitietct"), Qt::CaseInsensitive) == 0;
    if (!lines && t.table.compare(QLatin1String("sodudaunam"), Qt::CaseInsensitive) != 0)
        return false;
    for (const CarryColumn& c : t.set) {
        QString column = c.column;
        // A voucher line names each side's value ("tendoituongno", "...co").
        if (lines && (column.endsWith(QLatin1String("no"), Qt::CaseInsensitive) ||
                      column.endsWith(QLatin1String("co"), Qt::CaseInsensitive)))
            column.chop(2);
        // One such column is enough. "tendoituongno" of a voucher line arrives here as
        // "tendoituong"; the columns of sodudaunam are tested under their full names.
        if (carrymark::carriesBalancesBy(column))
            return true;
    }
    return false;
}

bool isUserList(File file, const QString& table)
{
    // Both parts must hold: a table of this name in another file is treated as an ordinary
    // catalogue table.
    return file == File::Reference && table.compare(QLatin1String("nguoidung"), Qt::CaseInsensitive) == 0;
}

// The user list's writes keep the mark that users were set in every file of
// the context (users::syncMark).
QList<db::Database> markFiles(const WriteContext& ctx)
{
    return {ctx.reference, ctx.finance, ctx.local};
}
} // namespace

const WriterDecl& writerOf(File file, const QString& table)
{
    // Both declarations are constants of the namespace, so the returned reference stays valid
    // after the call.
    return isUserList(file, table) ? kUserListWriter : kCatalogWriter;
}

const db::Database& fileOf(const WriteContext& ctx, File file)
{
    switch (file) {
    case File::Local:
        return ctx.local;
    case File::Finance:
        return ctx.finance;
    case File::Assets:
        return ctx.assets;
    case File::Reference:
        // Leaves the switch for the return below, which gives every path a file. The result refers
        // into `ctx` and must not outlive it.
        break;
    }
    return ctx.reference;
}

QString qualified(const WriteContext& ctx, File file, const QString& table)
{
    const db::Database& d = fileOf(ctx, file);
    // isOpen() is tested first because the session is dereferenced only for an open file. The name
    // the session gives back, not the one passed in, is what gets qualified.
    const QString real = d.isOpen() ? d.session()->tableName(d.schemaName(), table) : QString();
    return real.isEmpty() ? QString() : d.qualify(real);
}

QList<db::Database> filesOf(const WriteContext& ctx, const Carry& carry)
{
    // A file may appear more than once: the counterparty rename has six finance targets and one
    // finance stamp, which makes seven entries for the same file.
    QList<db::Database> out;
    for (const CarryTarget& t : carry.targets)
        out << fileOf(ctx, t.file);
    for (File f : carry.stamps)
        out << fileOf(ctx, f);
    return out;
}

bool carryRename(const WriteContext& ctx, const Carry& carry, QString* refusal, bool* postings)
{
    db::Session& s = ctx.db();
    // Targets run in list order, and a later one sees the rows as the earlier ones left them. A
    // failure returns at once with the earlier updates still in the transaction, so the caller has
    // to stop it.
    for (const CarryTarget& t : carry.targets) {
        const QString table = qualified(ctx, t.file, t.table);
        if (table.isEmpty())
            return notOpen(refusal);
        QStringList sets, where;
        db::Params params;
        // The parameters are filled by position: first the new values for SET, then the old ones
        // for WHERE. The two loops must keep the order of the SQL text.
        for (const CarryColumn& c : t.set) {
            sets << db::quoteIdent(c.column) + QStringLiteral(" = ?");
            params << carry.now.value(c.key);
        }
        // In SQL a NULL equals nothing, so without the coalesce a row with no stored value would
        // be passed over when the old value is ''.
        for (const CarryColumn& c : t.match) {
            where << (c.nullAsEmpty ? QStringLiteral("coalesce(%1, '') = ?") : QStringLiteral("%1 = ?"))
                         .arg(db::quoteIdent(c.column));
            params << carry.before.value(c.key);
        }
        if (!s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")),
                                                                    where.join(QStringLiteral(" AND "))),
                    params))
            return false;
        // The change count belongs to the UPDATE just run, so it is read before any other
        // statement. A target that matched no row leaves the flag alone, and nothing here resets
        // it: the caller starts it at false.
        if (postings && !*postings && s.changes() > 0 && t.file == File::Finance && carriesBalances(t))
            *postings = true;
    }
    return true;
}

Unique abbreviationRule(const QString& nameColumn)
{
    // The message gets the other row's values in the order duplicateOf selects them: 0 is chutat,
    // 1 the name column.
    return Unique{{QStringLiteral("chutat")}, nameColumn, [](const QVariantList& o) {
                      return QStringLiteral("Chữ tắt  '") + o.value(0).toString() + QStringLiteral("'  đã dùng cho chữ  '") +
                             o.value(1).toString() + QStringLiteral("' .\r\nCần phải dùng chữ khác!");
                  }};
}

QString duplicateOf(const WriteContext& ctx, const RowSave& row, QString* column)
{
    // An empty answer also covers a missing session or table. No rule has been tested then;
    // saveRow refuses such a save on its own.
    const QString table = ctx.session ? qualified(ctx, row.file, row.table) : QString();
    if (table.isEmpty())
        return QString();
    db::Session& s = ctx.db();
    for (const Unique& u : row.unique) {
        db::Params mine;
        bool empty = false;
        for (const QString& c : u.columns) {
            // The rule's columns are found in the row by name, letter case ignored. One that the
            // row does not write counts as empty.
            qsizetype at = -1;
            for (qsizetype i = 0; i < row.columns.size() && at < 0; ++i)
                if (row.columns[i].compare(c, Qt::CaseInsensitive) == 0)
                    at = i;
            const QString v = at < 0 ? QString() : row.values.value(at).toString().trimmed();
            empty = empty || v.isEmpty();
            mine << v;
        }
        // A single empty column sets the whole rule aside, so a half-filled pair is not compared.
        if (empty)
            continue;
        QStringList same, sel;
        for (const QString& c : u.columns) {
            // Both sides are trimmed and compared without case: a stored "usd " clashes with a
            // typed " USD".
            same << QStringLiteral("trim(%1) = ? COLLATE NOCASE").arg(db::quoteIdent(c));
            sel << db::quoteIdent(c);
        }
        if (row.id > 0) {
            // An edit that keeps its values is not tested again.
            db::Params p = mine;
            p << row.id;
            // Looks at the stored row itself. If it already holds these values the rule is
            // skipped, so two old rows sharing an abbreviation can still have their other columns
            // edited.
            if (s.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND id = ?").arg(table, same.join(QStringLiteral(" AND "))), p)
                    .isValid())
                continue;
        }
        db::Params p = mine;
        p << row.id;
        // The id test keeps an edited row from clashing with itself. Among several holders the one
        // with the lowest id is named in the message.
        const db::Recordset hit =
            s.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 AND id <> ? ORDER BY id LIMIT 1")
                        .arg(sel.join(u','), db::quoteIdent(u.nameColumn), table, same.join(QStringLiteral(" AND "))),
                    p);
        if (hit.ok() && hit.recordCount() > 0) {
            QVariantList other;
            for (int c = 0; c < hit.fieldCount(); ++c)
                other << hit.valueAt(0, c);
            if (column)
                *column = u.columns.value(u.columns.size() - 1);
            return u.message(other);
        }
    }
    return QString();
}

bool writeRow(const WriteContext& ctx, const RowSave& row, qint64& id, QString* refusal, QString* duplicate)
{
    db::Session& s = ctx.db();
    const QString table = qualified(ctx, row.file, row.table);
    if (table.isEmpty())
        return notOpen(refusal);
    // A value the list holds already is refused here, and only here: the
    // window shows the refusal.
    if (const QString twin = duplicateOf(ctx, row, duplicate); !twin.isEmpty()) {
        if (refusal)
            *refusal = twin;
        return false;
    }
    QStringList cols;
    for (const QString& c : row.columns)
        cols << db::quoteIdent(c);
    db::Params values = row.values;
    // `id` chooses the branch and reports the result: 0 or less inserts and receives the new id, a
    // positive one updates that row and stays as it is.
    if (id <= 0) {
        for (const QString& c : row.addColumns)
            cols << db::quoteIdent(c);
        values << row.addValues;
        if (!row.nextNumberColumn.isEmpty()) {
            // max() is NULL for an empty table, and for a column holding only NULLs, which gives
            // 1; a largest value of 7 gives 8.
            const QVariant top =
                s.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(db::quoteIdent(row.nextNumberColumn), table));
            cols << db::quoteIdent(row.nextNumberColumn);
            values << (top.isNull() ? 1 : top.toLongLong() + 1);
        }
        // One placeholder is made per column, so `cols` and `values` must have grown in step:
        // three columns give (?,?,?).
        if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, cols.join(u','), QStringList(cols.size(), QStringLiteral("?")).join(u',')),
                    values))
            return false;
        // Must be read before anything else is inserted on this session, or it would name another
        // row.
        id = s.lastInsertId();
        return true;
    }
    QStringList sets;
    for (const QString& c : cols)
        sets << c + QStringLiteral(" = ?");
    // The id goes last, to meet the placeholder of WHERE after those of SET.
    values << id;
    if (!s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, sets.join(u',')), values))
        return false;
    // An UPDATE that matches nothing is no SQL error; only the count shows that the row has gone
    // in the meantime.
    if (s.changes() != 1) {
        if (refusal)
            *refusal = QStringLiteral("Không tìm thấy bản ghi cần sửa");
        return false;
    }
    return true;
}

QList<db::Database> filesOf(const WriteContext& ctx, const RowSave& row)
{
    QList<db::Database> out{fileOf(ctx, row.file), ctx.reference};
    if (isUserList(row.file, row.table))
        out << markFiles(ctx);
    if (row.carry)
        out << filesOf(ctx, *row.carry);
    return out;
}

RowSaved saveRow(const WriteContext& ctx, const RowSave& row)
{
    Write<RowSaved> w(ctx, writerOf(row.file, row.table));
    if (w.refused())
        return w.result;
    // The reference file must be open even for a row of another file, because the commit stamps
    // it.
    if (!ctx.session || !ctx.reference.isOpen())
        return w.refuse(notOpenMessage());
    qint64 id = row.id;
    QString refusal;
    if (!w.begin(filesOf(ctx, row)))
        return w.fail(QString());
    // The row goes before its rename, so a duplicate is refused before any table of the accounting
    // data is updated.
    if (!writeRow(ctx, row, id, &refusal, &w.result.duplicate))
        return w.stop(refusal);
    bool postings = false;
    if (row.carry && !carryRename(ctx, *row.carry, &refusal, &postings))
        return w.stop(refusal);
    // Read only when the rename moved amounts; otherwise staleCarry keeps its default and there is
    // nothing to tell the user.
    if (postings)
        w.result.staleCarry = carrymark::balancesOnly(carrymark::read(ctx.finance, ctx.year));
    // Runs after the row is written and before the commit, so the list and its mark change
    // together or not at all.
    if (isUserList(row.file, row.table) && !users::syncMark(ctx))
        return w.fail(QString());
    QList<db::Database> stamps;
    if (row.carry)
        for (File f : row.carry->stamps)
            stamps << fileOf(ctx, f);
    stamps << ctx.reference;
    w.result.id = id;
    const RowSaved done = w.commit(stamps);
    // The row is kept; a renumbering that fails leaves the places as they
    // are, which the next save of the list mends.
    if (done.ok && !row.place.isEmpty())
        renumber(ctx, row.table, id, row.place);
    return done;
}

WriteResult deleteRow(const WriteContext& ctx, File file, const QString& table, qint64 id)
{
    Write<> w(ctx, writerOf(file, table));
    if (w.refused())
        return w.result;
    const QString t = ctx.session ? qualified(ctx, file, table) : QString();
    if (t.isEmpty())
        return w.refuse(notOpenMessage());
    db::Session& s = ctx.db();
    QList<db::Database> files{fileOf(ctx, file), ctx.reference};
    if (isUserList(file, table))
        files << markFiles(ctx);
    // A DELETE that matches no row succeeds too, so an id already gone is committed and stamped
    // like any other.
    if (!w.begin(files) || !s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(t), {id}))
        return w.fail(QString());
    // The last user deleted on purpose clears the mark that users were set.
    if (isUserList(file, table) && !users::syncMark(ctx))
        return w.fail(QString());
    return w.commit({ctx.reference});
}

bool renumber(const WriteContext& ctx, const QString& table, qint64 id, const QString& place)
{
    // No Write is opened here, so the right is tested by hand.
    if (!ctx.refusal(rightArea(kCatalogWriter.right)).isEmpty())
        return false;
    if (!ctx.session || !ctx.reference.isOpen())
        return false;
    // SapXepThuTu is given the path of the file, not the session; a file without a path is left as
    // it is.
    const QString path = ctx.session->pathOf(ctx.reference.schemaName());
    return !path.isEmpty() && SapXepThuTu(id, place, table, path);
}

void ensureStoredQuery(const WriteContext& ctx, const QString& name, const QString& sql)
{
    const db::Database& tc = ctx.finance;
    if (!tc.isOpen())
        return;
    db::Session& s = *tc.session();
    // Texts that differ only in letter case count as equal, so a repeated call with the same query
    // writes nothing.
    if (!s.hasStoredQuery(tc.schemaName(), name) ||
        s.storedQuery(tc.schemaName(), name).compare(sql, Qt::CaseInsensitive) != 0)
        s.setStoredQuery(tc.schemaName(), name, sql);
}

WriteResult runOnFinance(const WriteContext& ctx, const QString& sql)
{
    Write<> w(ctx, kCatalogWriter);
    if (w.refused())
        return w.result;
    if (!ctx.finance.isOpen())
        return w.refuse(notOpenMessage());
    db::Session& s = *ctx.finance.session();
    // Only the finance file is enlisted in the transaction, so `sql` should write to no other
    // file. The commit is given no file to stamp.
    if (!w.begin({ctx.finance}) || !s.exec(sql))
        return w.fail(QString());
    return w.commit();
}

} // namespace catalogwrite
