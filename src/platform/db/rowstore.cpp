/*
 * Writes and deletes single rows of a record set, each in its own write transaction, and reads
 * values straight from that record set, so the base store keeps no state.
 */
#include "platform/db/rowstore.h"

namespace db {

namespace {

QString whyRefused(const Recordset& rs, const Session& s)
{
    // A failed begin or commit leaves its reason in the session, hence the fallback.
    return rs.error().isEmpty() ? s.lastError() : rs.error();
}

} // namespace

QString shownText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == double(qint64(d)) && qAbs(d) < 1e15)
            return QString::number(qint64(d));
        // Fifteen digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

RowStore::~RowStore() = default;

void RowStore::rowsRead(const Recordset&) {}

QVariant RowStore::valueAt(const Recordset& rs, int row, const QString& field) const
{
    return rs.valueAt(row, field);
}

bool RowStore::writeRow(Recordset& rs, Session& s, const QString& file, const std::function<void()>& fill,
                        const Refused& refused)
{
    WriteTransaction tx(s, {file});
    if (!tx.ok()) {
        refused(s.lastErrorCode(), s.lastError(), false);
        return false;
    }
    if (fill)
        fill();
    // On failure `refused` runs first; then the destructor of `tx` rolls back whatever is still
    // open.
    if (!rs.update() || !tx.commit()) {
        refused(s.lastErrorCode(), whyRefused(rs, s), true);
        return false;
    }
    return true;
}

bool RowStore::deleteRow(Recordset& rs, Session& s, const QString& file, const Refused& refused)
{
    WriteTransaction tx(s, {file});
    if (!tx.ok() || !rs.deleteCurrent() || !tx.commit()) {
        // `tx.ok()` stays true when the delete or commit failed, so `refused` can tell that from a
        // transaction that never began.
        refused(s.lastErrorCode(), whyRefused(rs, s), tx.ok());
        return false;
    }
    return true;
}

RowStore& RowStore::plain()
{
    static RowStore store;
    return store;
}

} // namespace db
