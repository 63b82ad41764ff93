#include "startup/unitinfo.h"
#include "platform/db/session.h"
#include "core/writecontext.h"
#include "core/writefailure.h"

namespace unitinfo {

namespace {
const QString kTable = QStringLiteral("thongtinchung");

// The engine's words go to the log; the user hears the system's own.
bool fail(const WriteContext& ctx, QString* error)
{
    const QString shown = writeFailure(ctx, QStringLiteral("Thông tin chung"), accessFailedMessage());
    if (error)
        *error = shown;
    return false;
}

// The window opens for a user with an edit right of any area; so does the
// write, whatever the window already checked.
bool refused(const WriteContext& ctx, QString* error)
{
    return ctx.refuses(QString(), error);
}
} // namespace

bool save(const WriteContext& ctx, const Values& v, QString* error)
{
    if (refused(ctx, error))
        return false;
    if (!ctx.session) {
        if (error)
            *error = QStringLiteral("File dữ liệu chưa mở");
        return false;
    }
    db::Session& s = ctx.db();
    db::Transaction tx(s);
    if (!tx.ok())
        return fail(ctx, error);
    // The preparer's name belongs to this machine.
    const db::Database& local = ctx.local;
    if (v.hasPreparer && local.isOpen() && local.hasTable(kTable)) {
        const QString t = local.qualify(kTable);
        const QVariant first = s.scalar(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1").arg(t));
        if (!s.lastError().isEmpty())
            return fail(ctx, error);
        const bool ok = first.isNull()
                            ? s.exec(QStringLiteral("INSERT INTO %1 (nguoilapphieu) VALUES (?)").arg(t), {v.preparer})
                            : s.exec(QStringLiteral("UPDATE %1 SET nguoilapphieu = ? WHERE rowid = ?").arg(t), {v.preparer, first});
        if (!ok)
            return fail(ctx, error);
    }
    if (v.rowId > 0 && !v.fields.isEmpty()) {
        if (!ctx.reference.isOpen() || !ctx.reference.hasTable(kTable)) {
            if (error)
                *error = QStringLiteral("File dữ liệu chưa mở");
            return false;
        }
        QStringList sets;
        db::Params params;
        for (auto it = v.fields.begin(); it != v.fields.end(); ++it) {
            sets << db::quoteIdent(it.key()) + QStringLiteral(" = ?");
            params << it.value();
        }
        params << v.rowId;
        if (!s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(ctx.reference.qualify(kTable), sets.join(u',')), params))
            return fail(ctx, error);
    }
    return tx.commit() || fail(ctx, error);
}

bool ensureRow(const WriteContext& ctx)
{
    const db::Database& tk = ctx.reference;
    if (refused(ctx, nullptr) || !ctx.session || !tk.isOpen() || !tk.hasTable(kTable))
        return false;
    db::Session& s = ctx.db();
    const QString t = tk.qualify(kTable);
    if (s.scalar(QStringLiteral("SELECT count(*) FROM ") + t).toLongLong() > 0)
        return true;
    return s.exec(QStringLiteral("INSERT INTO ") + t +
                  QStringLiteral(" (tendonvi, diachidienthoai, tenthutruong, tencaptrentt, phutrachketoan, "
                                 "nguoilapbaocao, nguoilapphieu, thuquy, nguoikythay) "
                                 "VALUES (' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ')"));
}

bool setSlipLandscape(const WriteContext& ctx, bool landscape)
{
    const db::Database& local = ctx.local;
    if (!ctx.session || !local.isOpen() || !local.hasTable(kTable) ||
        !ctx.db().columns(local.schemaName(), kTable).contains(QStringLiteral("InchungtuA5ngang"), Qt::CaseInsensitive))
        return false;
    db::Session& s = ctx.db();
    db::Transaction tx(s);
    const QString table = local.qualify(kTable);
    return tx.ok() &&
           s.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET InchungtuA5ngang = ? WHERE rowid = (SELECT min(rowid) FROM ") +
                      table + u')',
                  {landscape}) &&
           tx.commit();
}

} // namespace unitinfo
