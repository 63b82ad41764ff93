#include "core/renumber.h"

#include "platform/db/recordset.h"
#include "platform/db/session.h"

#include <sqlite3.h>

bool SapXepThuTu(qint64 rowId, const QString& position, const QString& table, const QString& dbPath)
{
    bool isNumber = false;
    const qint64 pos = position.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return false;

    const QString alias = QStringLiteral("ds");
    db::Session s;
    if (!s.isOpen() || !s.attach(alias, dbPath))
        return false;
    sqlite3_busy_timeout(s.handle(), 5000);
    // The table name comes from the caller's fixed text; it is used only as
    // the name of a table the file really holds.
    const QString real = s.tableName(alias, table);
    if (real.isEmpty())
        return false;
    bool hasId = false, hasMatt = false;
    for (const QString& c : s.columns(alias, real)) {
        hasId = hasId || c.compare(u"id", Qt::CaseInsensitive) == 0;
        hasMatt = hasMatt || c.compare(u"matt", Qt::CaseInsensitive) == 0;
    }
    if (!hasId || !hasMatt)
        return false;
    const QString t = db::quoteIdent(alias) + u'.' + db::quoteIdent(real);
    // Positions compare as numbers whatever the column's declared type.
    const QString matt = QStringLiteral("CAST(matt AS REAL)");

    db::WriteTransaction tx(s, {alias});
    if (!tx.ok())
        return false;
    // The places as the list showed them, before the others make room: rows
    // that land on one place keep the order they had (an earlier move
    // leaves ids in no useful order).
    if (!s.exec(QStringLiteral("CREATE TEMP TABLE truoc AS SELECT id, %2 AS matt FROM %1").arg(t, matt)))
        return false;
    const QVariant before = s.scalar(QStringLiteral("SELECT count(*) AS sobanghi FROM %1 WHERE %2 < ?").arg(t, matt), {pos});
    if (!before.isValid())
        return false;
    bool moved;
    if (before.toLongLong() < pos - 1) {
        // Moved towards the end: the row that held the place steps back.
        moved = s.exec(QStringLiteral("UPDATE %1 SET matt = matt - 1 WHERE id <> ? AND %2 = ?").arg(t, matt), {rowId, pos});
    } else {
        // Moved towards the start, stayed, or new: the rows from there on
        // step forward.
        moved = s.exec(QStringLiteral("UPDATE %1 SET matt = matt + 1 WHERE id <> ? AND %2 >= ?").arg(t, matt), {rowId, pos});
    }
    if (!moved)
        return false;
    const db::Recordset rows = s.query(QStringLiteral("SELECT d.id FROM %1 AS d LEFT JOIN temp.truoc AS p ON p.id = d.id"
                                                      " ORDER BY CAST(d.matt AS REAL), p.matt, d.id")
                                           .arg(t));
    if (!rows.ok())
        return false;
    for (int r = 0; r < rows.recordCount(); ++r) {
        if (!s.exec(QStringLiteral("UPDATE %1 SET matt = ? WHERE id = ?").arg(t), {r + 1, rows.valueAt(r, 0)}))
            return false;
    }
    return tx.commit();
}
