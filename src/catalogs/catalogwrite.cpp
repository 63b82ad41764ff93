#include "catalogs/catalogwrite.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "startup/changestamp.h"
#include "startup/globals.h"
#include "startup/writecontext.h"

namespace catalogwrite {

QString bang(const db::Database& d, const char* table)
{
    return d.qualify(QLatin1String(table));
}

bool fail(db::Session& s, QString* error)
{
    if (error)
        *error = s.lastError();
    return false;
}

void danhDau(const db::Database& d, const char* table)
{
    bool due = false;
    GhiLanCapNhat(d, QLatin1String(table), due, false);
}

bool daDung(const char* table, const char* keyField, const char* nameField, const QString& value, QString* name)
{
    const db::Database& tk = G().gDbThamKhao;
    if (!tk.isOpen() || value.trimmed().isEmpty())
        return false;
    db::Recordset rs = tk.session()->query(QStringLiteral("SELECT %1 FROM ").arg(QLatin1String(nameField)) + bang(tk, table) +
                                               QStringLiteral(" WHERE %1 = ? ORDER BY id").arg(QLatin1String(keyField)),
                                           {value.trimmed()});
    if (rs.recordCount() == 0)
        return false;
    rs.moveFirst();
    if (name)
        *name = rs.text(QLatin1String(nameField));
    return true;
}

bool ghiDong(qint64& id, const QString& insertSql, const QString& updateSql, const QVariantList& values, QString* error)
{
    const db::Database& tk = G().gDbThamKhao;
    db::Session& s = *tk.session();
    if (id <= 0) {
        if (!s.exec(insertSql, values))
            return fail(s, error);
        id = s.lastInsertId();
    } else {
        QVariantList p = values;
        p << id;
        if (!s.exec(updateSql, p))
            return fail(s, error);
        if (s.changes() != 1) {
            if (error)
                *error = QStringLiteral("Không tìm thấy bản ghi cần sửa");
            return false;
        }
    }
    danhDau(tk, "thongtinchung");
    return true;
}

bool xoaDong(const char* table, qint64 id, QString* error)
{
    const db::Database& tk = G().gDbThamKhao;
    db::Session& s = *tk.session();
    db::Transaction tx(s);
    if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM ") + bang(tk, table) + QStringLiteral(" WHERE id = ?"), {id}))
        return fail(s, error);
    danhDau(tk, "thongtinchung");
    return tx.commit() || fail(s, error);
}

void damBaoTruyVan(const QString& name, const QString& sql)
{
    const db::Database& tc = G().gDbTaiChinh;
    if (!tc.isOpen())
        return;
    db::Session& s = *tc.session();
    if (!s.hasStoredQuery(tc.schemaName(), name) ||
        s.storedQuery(tc.schemaName(), name).compare(sql, Qt::CaseInsensitive) != 0)
        s.setStoredQuery(tc.schemaName(), name, sql);
}

bool chayTrenTaiChinh(const QString& sql, QString* error)
{
    db::Session& s = *G().gDbTaiChinh.session();
    db::Transaction tx(s);
    if (!tx.ok() || !s.exec(sql))
        return fail(s, error);
    return tx.commit() || fail(s, error);
}

bool writeColumns(db::Session& s, const QString& qualifiedTable, const QStringList& cols, QVariantList values,
                  bool adding, qint64& id)
{
    if (qualifiedTable.isEmpty())
        return false;
    if (adding) {
        if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(qualifiedTable, cols.join(u','), QStringList(cols.size(), QStringLiteral("?")).join(u',')),
                    values))
            return false;
        id = s.lastInsertId();
        return true;
    }
    QStringList sets;
    for (const QString& c : cols)
        sets << c + QStringLiteral(" = ?");
    values << id;
    return s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(qualifiedTable, sets.join(u',')), values);
}

bool finishSave(const WriteContext& ctx, db::Transaction& tx, bool ok, QString* error)
{
    if (ok && ctx.reference.isOpen())
        danhDau(ctx.reference, "thongtinchung");
    if (!ok || !tx.commit())
        return fail(ctx.db(), error);
    return true;
}

bool movePlace(db::Session& s, const QString& qualifiedTable, qint64 id, const QString& position)
{
    const db::Recordset rows =
        s.query(QStringLiteral("SELECT id FROM %1 WHERE id <> ? ORDER BY CAST(matt AS REAL), id").arg(qualifiedTable), {id});
    if (!rows.ok())
        return false;
    QList<qint64> order;
    for (int r = 0; r < rows.recordCount(); ++r)
        order << rows.valueAt(r, 0).toLongLong();
    bool isNumber = false;
    qint64 place = position.trimmed().toLongLong(&isNumber);
    if (!isNumber || place > order.size() + 1)
        place = order.size() + 1;
    if (place < 1)
        place = 1;
    order.insert(int(place - 1), id);
    for (int i = 0; i < order.size(); ++i)
        if (!s.exec(QStringLiteral("UPDATE %1 SET matt = ? WHERE id = ?").arg(qualifiedTable), {i + 1, order[i]}))
            return false;
    return true;
}

bool deleteRow(const WriteContext& ctx, const db::Database& file, const QString& table, qint64 id, QString* error)
{
    const QString real = file.isOpen() ? file.session()->tableName(file.schemaName(), table) : QString();
    if (real.isEmpty()) {
        if (error)
            *error = QStringLiteral("File dữ liệu chưa mở");
        return false;
    }
    db::Session& s = *file.session();
    db::Transaction tx(s);
    if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(file.qualify(real)), {id}))
        return fail(s, error);
    if (ctx.reference.isOpen())
        danhDau(ctx.reference, "thongtinchung");
    return tx.commit() || fail(s, error);
}

} // namespace catalogwrite
