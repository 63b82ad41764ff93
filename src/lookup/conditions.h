#pragma once
// The search-condition language of the search boxes: what the user types into
// a box (alternatives ";", terms "+", negation "!"/"#", "*" filled, "!*"
// empty, ranges "a-b", comparisons) becomes a condition of a WHERE clause.
// Typed values never enter the SQL text: they are bound as parameters. The
// same condition is also kept written out in the old query language, which is
// what the users and the logs see.
#include "platform/db/session.h"

#include <QtCore/QString>

namespace lookup {

// A WHERE text being built for one query, with the number of conditions it
// holds (a caller that starts with a fixed condition of its own sets count 1).
struct QueryCondition {
    QString sql;       // for the engine: '?' where a value stands
    db::Params params; // the values, in the order of the '?'
    QString text;      // the same condition with the values written in
    qint16 count = 0;

    QueryCondition() = default;
    // A fixed starting condition without typed values.
    QueryCondition(const QString& fixed, qint16 n) : sql(fixed), text(fixed), count(n) {}
    bool isEmpty() const { return sql.trimmed().isEmpty(); }
};

// Date range on a key field ("yyyymmdd"): the dates come as typed
// ("dd/mm/yyyy"). Adds nothing when both are empty. Returns whether a
// condition was added.
bool DieuKienKhoangNgay(const QString& fromDate, const QString& toDate, const QString& field, QueryCondition& where);

// Number condition: returns "dung" when a condition was added, "sai" when the
// text held no alternative (separators only), and an empty text when the text
// was empty (nothing added).
QString DieuKienSo(const QString& typed, const QString& field, QueryCondition& where);
// The same with the comparison unit given by the caller: `shownValue`
// compares the field divided by 1000 (an amount pair's shown value), else the
// stored number. The form above decides it by the field's name.
QString DieuKienSo(const QString& typed, const QString& field, QueryCondition& where, bool shownValue);

// Text condition on a field, and on a second field as an alternative when one
// is given. Returns whether a condition was added.
bool DieuKienChuoi(const QString& typed, const QString& field, const QString& field2, QueryCondition& where);

// Helpers the routines share with the lookup (exposed for their callers).
// Number as the old query language writes it: sign place (" " or "-"), no
// grouping, "." before decimals, no 0 before the point (" .5").
QString sqlNumber(double v);
// Whether a field name may stand in SQL text: plain, bracketed or qualified
// names, as the callers pass them.
bool isValidFieldName(const QString& field);

} // namespace lookup
