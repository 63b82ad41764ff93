#include "vouchers/linestore.h"
#include "vouchers/linetable.h"

namespace vouchers {

void LineStore::rowsRead(const db::Recordset& rs)
{
    QList<Row> rows;
    if (rs.isOpen()) {
        rows.reserve(rs.recordCount());
        for (int i = 0; i < rs.recordCount(); ++i)
            rows << Row::fromRecord(rs, i);
    }
    lines_.reset(rows);
}

QVariant LineStore::valueAt(const db::Recordset&, int row, const QString& field) const
{
    return lines_.value(row, field);
}

bool LineStore::writeRow(db::Recordset& rs, db::Session& s, const QString& file, const std::function<void()>& fill,
                         const Refused& refused)
{
    const bool adding = rs.isAdding();
    const int at = rs.absolutePosition();
    // An amount is typed as its text: the number stored beside it is taken
    // from it here, once, so that the line carries the amount as typed
    // whichever box or key put the text there. An amount whose text this
    // write leaves as it was keeps its number.
    const auto typed = [&] {
        if (fill)
            fill();
        for (LineAmount f : kLineAmounts) {
            const QString shown = shownFieldOf(f), stored = storedFieldOf(f);
            if (!rs.hasField(shown) || !rs.hasField(stored))
                continue;
            const QVariant text = rs.value(shown);
            if (!adding && text == rs.valueAt(at, shown))
                continue;
            const Amount a = Amount::read(text.toString());
            if (Amount::fromStored(rs.value(stored)) != a)
                rs.setValue(stored, a.stored());
        }
    };
    if (!RowStore::writeRow(rs, s, file, typed, refused))
        return false;
    // The row as stored (its id and defaults): a new one comes last, as the
    // record set puts it.
    if (adding) {
        const int r = rs.recordCount() - 1;
        lines_.insertRow(r, Row::fromRecord(rs, r));
    } else {
        lines_.setRow(at, Row::fromRecord(rs, at));
    }
    return true;
}

bool LineStore::deleteRow(db::Recordset& rs, db::Session& s, const QString& file, const Refused& refused)
{
    const int at = rs.absolutePosition();
    if (!RowStore::deleteRow(rs, s, file, refused))
        return false;
    lines_.removeRow(at);
    return true;
}

} // namespace vouchers
