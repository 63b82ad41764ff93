/*
 * Turns a search text into a list of terms once and then tests rows against it in memory. parse
 * fills the list, matches needs every term to hold, and predicate hands that test to a recordset
 * search. like and joinConditions write texts in the form parse reads.
 */
#include "lookup/findcondition.h"
#include "platform/text/vntext.h"

#include <QtCore/QRegularExpression>

namespace lookup {

FindCondition FindCondition::parse(const QString& text)
{
    FindCondition c;
    static const QRegularExpression term(QStringLiteral(
        "^\\s*\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?\\s*(like|=|<>)\\s*'((?:[^']|'')*)'\\s*(?:and\\b|$)"),
        QRegularExpression::CaseInsensitiveOption);
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        const QRegularExpressionMatch m = term.match(rest);
        if (!m.hasMatch()) {
            // One unreadable term voids the whole condition; keeping the terms read so far would
            // match more rows than were asked for.
            c.terms_.clear();
            c.valid_ = false;
            return c;
        }
        Term t;
        t.field = m.captured(1);
        const QString op = m.captured(2).toLower();
        t.op = op == QStringLiteral("like") ? Term::Like : op == QStringLiteral("=") ? Term::Equal : Term::NotEqual;
        t.value = m.captured(3).replace(QStringLiteral("''"), QStringLiteral("'"));
        c.terms_ << t;
        // The match took the joining "and" with it: "a = 'x' and b = 'y'" leaves "b = 'y'" for the
        // next round.
        rest = rest.mid(m.capturedLength()).trimmed();
    }
    return c;
}

bool FindCondition::matches(const db::RowRef& row) const
{
    if (!valid_)
        return false;
    for (const Term& t : terms_) {
        const QVariant v = row.value(t.field);
        if (v.isNull())
            return false; // also a field the list does not have
        const QString s = v.toString();
        bool ok = false;
        switch (t.op) {
        case Term::Like: ok = vntext::jetLikeMatch(t.value, s); break;
        case Term::Equal: ok = vntext::equalNoCase(s, t.value); break;
        case Term::NotEqual: ok = !vntext::equalNoCase(s, t.value); break;
        }
        if (!ok)
            return false;
    }
    // An empty text has no terms to fail, so it matches every row.
    return true;
}

db::Recordset::Predicate FindCondition::predicate() const
{
    // The predicate carries its own copy and so may outlive this object.
    const FindCondition self = *this;
    return [self](const db::RowRef& r) { return self.matches(r); };
}

QString FindCondition::like(const QString& field, const QString& pattern)
{
    QString p = pattern;
    p.replace(u'\'', QStringLiteral("''"));
    return field + QStringLiteral(" like '") + p + u'\'';
}

QString joinConditions(const QString& c1, const QString& c2, const QString& c3)
{
    QStringList parts;
    for (const QString& c : {c1, c2, c3})
        if (!c.isEmpty())
            parts << c;
    return parts.join(QStringLiteral(" and "));
}

} // namespace lookup
