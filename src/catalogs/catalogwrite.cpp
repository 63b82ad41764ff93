#include "catalogs/catalogwrite.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "startup/changestamp.h"
#include "startup/globals.h"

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

} // namespace catalogwrite
