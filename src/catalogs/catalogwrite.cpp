#include "catalogs/catalogwrite.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/changestamp.h"
#include "startup/datafiles.h"
#include "core/log.h"
#include "core/renumber.h"
#include "startup/userlogin.h"
#include "core/writecontext.h"
#include "core/writefailure.h"

namespace catalogwrite {

namespace {
bool notOpen(QString* error)
{
    if (error)
        *error = QStringLiteral("File dữ liệu chưa mở");
    return false;
}

bool isUserList(File file, const QString& table)
{
    return file == File::Reference && table.compare(QLatin1String("nguoidung"), Qt::CaseInsensitive) == 0;
}

// The catalogues may be changed by a user with an edit right of any area, as
// the catalogue windows tell it, the user list by an administrator; the
// writer checks for itself.
bool refused(const WriteContext& ctx, QString* error, bool userList = false)
{
    const QString why = ctx.refusal(userList ? QStringLiteral("q") : QString());
    if (why.isEmpty())
        return false;
    if (error)
        *error = why;
    return true;
}
} // namespace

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
        break;
    }
    return ctx.reference;
}

QString qualified(const WriteContext& ctx, File file, const QString& table)
{
    const db::Database& d = fileOf(ctx, file);
    const QString real = d.isOpen() ? d.session()->tableName(d.schemaName(), table) : QString();
    return real.isEmpty() ? QString() : d.qualify(real);
}

bool fail(db::Session& s, QString* error)
{
    // Another machine held the files for longer than the save waits: the
    // user hears that; any other failure in the system's own words. The
    // engine's words go to the log.
    GhiLog(QStringLiteral("Danh mục : ") + s.lastError());
    if (error)
        *error = s.lastErrorBusy() ? datafiles::busySaveMessage() : accessFailedMessage();
    return false;
}

void stamp(const db::Database& d, const char* table)
{
    bool due = false;
    if (d.isOpen())
        GhiLanCapNhat(d, QLatin1String(table), due, false);
}

bool carryRename(const WriteContext& ctx, const Carry& carry, QString* error)
{
    db::Session& s = ctx.db();
    for (const CarryTarget& t : carry.targets) {
        const QString table = qualified(ctx, t.file, t.table);
        if (table.isEmpty())
            return notOpen(error);
        QStringList sets, where;
        db::Params params;
        for (const CarryColumn& c : t.set) {
            sets << db::quoteIdent(c.column) + QStringLiteral(" = ?");
            params << carry.now.value(c.key);
        }
        for (const CarryColumn& c : t.match) {
            where << (c.nullAsEmpty ? QStringLiteral("coalesce(%1, '') = ?") : QStringLiteral("%1 = ?"))
                         .arg(db::quoteIdent(c.column));
            params << carry.before.value(c.key);
        }
        if (!s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")),
                                                                    where.join(QStringLiteral(" AND "))),
                    params))
            return fail(s, error);
    }
    for (File f : carry.stamps)
        stamp(fileOf(ctx, f), "khoa");
    return true;
}

Unique abbreviationRule(const QString& nameColumn)
{
    return Unique{{QStringLiteral("chutat")}, nameColumn, [](const QVariantList& o) {
                      return QStringLiteral("Chữ tắt  '") + o.value(0).toString() + QStringLiteral("'  đã dùng cho chữ  '") +
                             o.value(1).toString() + QStringLiteral("' .\r\nCần phải dùng chữ khác!");
                  }};
}

QString duplicateOf(const WriteContext& ctx, const RowSave& row)
{
    const QString table = ctx.session ? qualified(ctx, row.file, row.table) : QString();
    if (table.isEmpty())
        return QString();
    db::Session& s = ctx.db();
    for (const Unique& u : row.unique) {
        db::Params mine;
        bool empty = false;
        for (const QString& c : u.columns) {
            qsizetype at = -1;
            for (qsizetype i = 0; i < row.columns.size() && at < 0; ++i)
                if (row.columns[i].compare(c, Qt::CaseInsensitive) == 0)
                    at = i;
            const QString v = at < 0 ? QString() : row.values.value(at).toString().trimmed();
            empty = empty || v.isEmpty();
            mine << v;
        }
        if (empty)
            continue;
        QStringList same, sel;
        for (const QString& c : u.columns) {
            same << QStringLiteral("trim(%1) = ? COLLATE NOCASE").arg(db::quoteIdent(c));
            sel << db::quoteIdent(c);
        }
        if (row.id > 0) {
            // An edit that keeps its values is not tested again.
            db::Params p = mine;
            p << row.id;
            if (s.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND id = ?").arg(table, same.join(QStringLiteral(" AND "))), p)
                    .isValid())
                continue;
        }
        db::Params p = mine;
        p << row.id;
        const db::Recordset hit =
            s.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 AND id <> ? ORDER BY id LIMIT 1")
                        .arg(sel.join(u','), db::quoteIdent(u.nameColumn), table, same.join(QStringLiteral(" AND "))),
                    p);
        if (hit.ok() && hit.recordCount() > 0) {
            QVariantList other;
            for (int c = 0; c < hit.fieldCount(); ++c)
                other << hit.valueAt(0, c);
            return u.message(other);
        }
    }
    return QString();
}

bool writeRow(const WriteContext& ctx, const RowSave& row, qint64& id, QString* error)
{
    db::Session& s = ctx.db();
    const QString table = qualified(ctx, row.file, row.table);
    if (table.isEmpty())
        return notOpen(error);
    // The window refuses a value the list holds already; so does its writer.
    if (const QString twin = duplicateOf(ctx, row); !twin.isEmpty()) {
        if (error)
            *error = twin;
        return false;
    }
    QStringList cols;
    for (const QString& c : row.columns)
        cols << db::quoteIdent(c);
    db::Params values = row.values;
    if (id <= 0) {
        for (const QString& c : row.addColumns)
            cols << db::quoteIdent(c);
        values << row.addValues;
        if (!row.nextNumberColumn.isEmpty()) {
            const QVariant top =
                s.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(db::quoteIdent(row.nextNumberColumn), table));
            cols << db::quoteIdent(row.nextNumberColumn);
            values << (top.isNull() ? 1 : top.toLongLong() + 1);
        }
        if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, cols.join(u','), QStringList(cols.size(), QStringLiteral("?")).join(u',')),
                    values))
            return fail(s, error);
        id = s.lastInsertId();
        return true;
    }
    QStringList sets;
    for (const QString& c : cols)
        sets << c + QStringLiteral(" = ?");
    values << id;
    if (!s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, sets.join(u',')), values))
        return fail(s, error);
    if (s.changes() != 1) {
        if (error)
            *error = QStringLiteral("Không tìm thấy bản ghi cần sửa");
        return false;
    }
    return true;
}

qint64 saveRow(const WriteContext& ctx, const RowSave& row, QString* error)
{
    if (refused(ctx, error, isUserList(row.file, row.table)))
        return 0;
    if (!ctx.session || !ctx.reference.isOpen())
        return notOpen(error);
    db::Session& s = ctx.db();
    qint64 id = row.id;
    {
        db::Transaction tx(s);
        if (!tx.ok())
            return fail(s, error);
        if (!writeRow(ctx, row, id, error))
            return 0;
        if (row.carry && !carryRename(ctx, *row.carry, error))
            return 0;
        if (isUserList(row.file, row.table) && !users::syncMark(ctx))
            return fail(s, error);
        stamp(ctx.reference, "thongtinchung");
        if (!tx.commit())
            return fail(s, error);
    }
    // The row is kept; a renumbering that fails leaves the places as they
    // are, which the next save of the list mends.
    if (!row.place.isEmpty())
        renumber(ctx, row.table, id, row.place);
    return id;
}

bool deleteRow(const WriteContext& ctx, File file, const QString& table, qint64 id, QString* error)
{
    if (refused(ctx, error, isUserList(file, table)))
        return false;
    const QString t = ctx.session ? qualified(ctx, file, table) : QString();
    if (t.isEmpty())
        return notOpen(error);
    db::Session& s = ctx.db();
    db::Transaction tx(s);
    if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(t), {id}))
        return fail(s, error);
    // The last user deleted on purpose clears the mark that users were set.
    if (isUserList(file, table) && !users::syncMark(ctx))
        return fail(s, error);
    stamp(ctx.reference, "thongtinchung");
    return tx.commit() || fail(s, error);
}

bool renumber(const WriteContext& ctx, const QString& table, qint64 id, const QString& place)
{
    if (refused(ctx, nullptr))
        return false;
    if (!ctx.session || !ctx.reference.isOpen())
        return false;
    const QString path = ctx.session->pathOf(ctx.reference.schemaName());
    return !path.isEmpty() && SapXepThuTu(id, place, table, path);
}

bool valueTaken(const WriteContext& ctx, const char* table, const char* keyField, const char* nameField,
                const QString& value, QString* name)
{
    const QString t = ctx.session ? qualified(ctx, File::Reference, QLatin1String(table)) : QString();
    if (t.isEmpty() || value.trimmed().isEmpty())
        return false;
    db::Recordset rs = ctx.db().query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY id")
                                          .arg(QLatin1String(nameField), t, QLatin1String(keyField)),
                                      {value.trimmed()});
    if (rs.recordCount() == 0)
        return false;
    rs.moveFirst();
    if (name)
        *name = rs.text(QLatin1String(nameField));
    return true;
}

void ensureStoredQuery(const WriteContext& ctx, const QString& name, const QString& sql)
{
    const db::Database& tc = ctx.finance;
    if (!tc.isOpen())
        return;
    db::Session& s = *tc.session();
    if (!s.hasStoredQuery(tc.schemaName(), name) ||
        s.storedQuery(tc.schemaName(), name).compare(sql, Qt::CaseInsensitive) != 0)
        s.setStoredQuery(tc.schemaName(), name, sql);
}

bool runOnFinance(const WriteContext& ctx, const QString& sql, QString* error)
{
    if (refused(ctx, error))
        return false;
    if (!ctx.finance.isOpen())
        return notOpen(error);
    db::Session& s = *ctx.finance.session();
    db::Transaction tx(s);
    if (!tx.ok() || !s.exec(sql))
        return fail(s, error);
    return tx.commit() || fail(s, error);
}

} // namespace catalogwrite
