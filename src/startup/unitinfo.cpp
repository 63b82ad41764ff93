/*
 * Writes the unit's details into the reference file and two settings of this machine into its own
 * file. save and ensureRow go through a Write made from kUnitInfoWriter: it may refuse at once,
 * otherwise begin names the files, the statements run, and commit or fail gives the result.
 * setSlipLandscape uses its own WriteTransaction and checks no right. save updates the reference
 * row by id and never inserts one, so an empty table needs ensureRow first.
 */
#include "startup/unitinfo.h"
#include "platform/db/session.h"
#include "core/writecontext.h"
#include "core/writer.h"

namespace unitinfo {

namespace {
const QString kTable = QStringLiteral("thongtinchung");

QString notOpenMessage()
{
    return QStringLiteral("File dữ liệu chưa mở");
}
} // namespace

WriteResult save(const WriteContext& ctx, const Values& v)
{
    Write<> w(ctx, kUnitInfoWriter);
    if (w.refused())
        return w.result;
    if (!ctx.session)
        return w.refuse(notOpenMessage());
    // The preparer's name belongs to this machine.
    const db::Database& local = ctx.local;
    const bool preparer = v.hasPreparer && local.isOpen() && local.hasTable(kTable);
    const bool fields = v.rowId > 0 && !v.fields.isEmpty();
    // Without the reference table the whole save is refused, the preparer's name included; without
    // the machine's own table only the name is left out.
    if (fields && (!ctx.reference.isOpen() || !ctx.reference.hasTable(kTable)))
        return w.refuse(notOpenMessage());
    QList<db::Database> files;
    if (preparer)
        files << local;
    if (fields)
        files << ctx.reference;
    db::Session& s = ctx.db();
    if (!w.begin(files))
        return w.fail(QString());
    if (preparer) {
        const QString t = local.qualify(kTable);
        const QVariant first = s.scalar(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid LIMIT 1").arg(t));
        // Has to come before the null test: a null stands for an empty table, so a failed read
        // could otherwise end in an INSERT beside an existing row.
        if (!s.lastError().isEmpty())
            return w.fail(QString());
        const bool ok = first.isNull()
                            ? s.exec(QStringLiteral("INSERT INTO %1 (nguoilapphieu) VALUES (?)").arg(t), {v.preparer})
                            : s.exec(QStringLiteral("UPDATE %1 SET nguoilapphieu = ? WHERE rowid = ?").arg(t), {v.preparer, first});
        if (!ok)
            return w.fail(QString());
    }
    if (fields) {
        // Column names cannot be bound, so they are quoted into the text. One loop fills both
        // lists and the id goes last: tendonvi = A and thuquy = B on row 1 bind A, B, 1.
        QStringList sets;
        db::Params params;
        for (auto it = v.fields.begin(); it != v.fields.end(); ++it) {
            sets << db::quoteIdent(it.key()) + QStringLiteral(" = ?");
            params << it.value();
        }
        params << v.rowId;
        if (!s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(ctx.reference.qualify(kTable), sets.join(u',')), params))
            return w.fail(QString());
    }
    return w.commit();
}

WriteResult ensureRow(const WriteContext& ctx)
{
    Write<> w(ctx, kUnitInfoWriter);
    if (w.refused())
        return w.result;
    const db::Database& tk = ctx.reference;
    if (!ctx.session || !tk.isOpen() || !tk.hasTable(kTable))
        return w.refuse(notOpenMessage());
    db::Session& s = ctx.db();
    const QString t = tk.qualify(kTable);
    // A table with a row is left alone and no transaction begins, so ok is set by hand.
    if (s.scalar(QStringLiteral("SELECT count(*) FROM ") + t).toLongLong() > 0) {
        w.result.ok = true;
        return w.result;
    }
    if (!w.begin({tk}) ||
        !s.exec(QStringLiteral("INSERT INTO ") + t +
                QStringLiteral(" (tendonvi, diachidienthoai, tenthutruong, tencaptrentt, phutrachketoan, "
                               "nguoilapbaocao, nguoilapphieu, thuquy, nguoikythay) "
                               "VALUES (' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ')")))
        return w.fail(QString());
    return w.commit();
}

bool setSlipLandscape(const WriteContext& ctx, bool landscape)
{
    const db::Database& local = ctx.local;
    if (!ctx.session || !local.isOpen() || !local.hasTable(kTable) ||
        !ctx.db().columns(local.schemaName(), kTable).contains(QStringLiteral("InchungtuA5ngang"), Qt::CaseInsensitive))
        return false;
    db::Session& s = ctx.db();
    // The machine's own file alone: no wait for another machine's save.
    db::WriteTransaction tx(s, {local.schemaName()});
    const QString table = local.qualify(kTable);
    // The order matters: no update without an open transaction, no commit after a failed update.
    return tx.ok() &&
           s.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET InchungtuA5ngang = ? WHERE rowid = (SELECT min(rowid) FROM ") +
                      table + u')',
                  {landscape}) &&
           tx.commit();
}

} // namespace unitinfo
