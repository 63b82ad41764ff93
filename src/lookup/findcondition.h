#pragma once
// Find conditions of the lookup lists, in the form the entry windows build
// them: terms "field like 'pattern'", "field = 'value'", "field <> 'value'"
// joined by " and ". They are never handed to the database: they are read
// here and tested against the rows of a recordset, so a typed text cannot
// change what is searched, only what is matched.
#include "platform/db/recordset.h"

#include <QtCore/QString>

namespace lookup {

class FindCondition {
public:
    FindCondition() = default;
    // Reads a condition; an empty text is no condition, a text that cannot
    // be read is invalid (it matches no row).
    static FindCondition parse(const QString& text);

    bool isEmpty() const { return terms_.isEmpty() && valid_; }
    bool isValid() const { return valid_; }
    bool matches(const db::RowRef& row) const;
    db::Recordset::Predicate predicate() const;

    // "<field> like '<pattern>'" with the quotes of the pattern doubled.
    static QString like(const QString& field, const QString& pattern);

private:
    struct Term {
        QString field;
        enum Op { Like, Equal, NotEqual } op = Like;
        QString value;
    };
    QList<Term> terms_;
    bool valid_ = true;
};

// The find conditions of a request joined as the lookup keeps them.
QString joinConditions(const QString& c1, const QString& c2, const QString& c3);

} // namespace lookup
