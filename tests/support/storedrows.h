#pragma once
// Stored rows compared field by field with what a model predicts: a row is
// a map of lower-case column names to values; every column of the stored
// row is compared, a column the model leaves out being expected empty (NULL,
// "" or 0, as the table's default leaves it). Numbers compare as numbers,
// texts as texts.
#include "platform/db/recordset.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <cmath>

namespace storedrows {

using Row = QMap<QString, QVariant>;

inline bool isEmptyValue(const QVariant& v)
{
    if (v.isNull())
        return true;
    bool number = false;
    const double d = v.toString().trimmed().toDouble(&number);
    if (number)
        return d == 0;
    return v.toString().trimmed().isEmpty();
}

inline bool sameValue(const QVariant& want, const QVariant& got)
{
    if (isEmptyValue(want) || isEmptyValue(got))
        return isEmptyValue(want) && isEmptyValue(got);
    const auto numeric = [](const QVariant& v) {
        return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
    };
    if (numeric(want)) {
        bool ok = false;
        const double g = got.toString().toDouble(&ok);
        // Exact to a hundredth of a thousandth: a hidden number of twelve
        // figures and three decimals must not hide a lost decimal.
        return ok && std::abs(g - want.toDouble()) < std::max(0.01, 1e-12 * std::abs(want.toDouble()));
    }
    return want.toString() == got.toString();
}

inline QString shown(const QVariant& v) { return v.isNull() ? QStringLiteral("NULL") : u'"' + v.toString() + u'"'; }

// The row `i` of `rs` by lower-case column name.
inline Row rowOf(const db::Recordset& rs, int i)
{
    Row r;
    const QStringList names = rs.fieldNames();
    for (int c = 0; c < names.size(); ++c)
        r.insert(names[c].toLower(), rs.valueAt(i, c));
    return r;
}

// What differs between the stored row and the predicted one, as
// "column predicted X, stored Y"; columns in `ignored` are not compared.
inline QStringList differences(const Row& want, const Row& got, const QStringList& ignored = {})
{
    QStringList out;
    for (auto it = got.cbegin(); it != got.cend(); ++it) {
        if (ignored.contains(it.key()))
            continue;
        const QVariant w = want.value(it.key());
        if (!sameValue(w, it.value()))
            out << QStringLiteral("%1 predicted %2, stored %3").arg(it.key(), shown(w), shown(it.value()));
    }
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        if (!got.contains(it.key()))
            out << QStringLiteral("%1 predicted %2, no such column").arg(it.key(), shown(it.value()));
    return out;
}

} // namespace storedrows
