#include "lookup/conditions.h"

#include "core/sortcode.h"

#include <QtCore/QDate>
#include <QtCore/QRegularExpression>
#include <cmath>

namespace lookup {
namespace {

// Date key "yyyymmdd" of a typed date, as the shared date routines make it:
// the year after the last separator, the day before the first, the month
// between the first two; one-digit parts padded; two-digit years completed.
QString dateKey(const QString& s)
{
    if (s.size() < 4)
        return QString();
    static const QRegularExpression sep(QStringLiteral("[/.\\-]"));
    const QStringList parts = s.split(sep);
    QString day, month, year;
    if (parts.size() == 1) {
        day = parts[0];
    } else {
        day = parts.first();
        year = parts.last();
        if (parts.size() > 2)
            month = parts[1];
    }
    if (day.size() == 1)
        day.prepend(u'0');
    if (month.size() == 1)
        month.prepend(u'0');
    if (year.size() == 2) {
        const int now = QDate::currentDate().year();
        int y = (now / 100) * 100 + year.toInt();
        if (y > now && y - now > 20)
            y -= 100;
        else if (y <= now && now - y > 80)
            y += 100;
        year = QString::number(y);
    }
    return year + month + day;
}

// Leading whole number of a text of digits ("12ab" -> 12), 0 when none.
double leadingDigits(const QString& s, int* len = nullptr)
{
    int i = 0;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        ++i;
    if (len)
        *len = i;
    return i ? s.left(i).toDouble() : 0.0;
}

// A typed number as the shared number reading makes it, factor 1: blanks
// removed, "." groups thousands, "," marks decimals (three kept), leading
// sign; not a number reads as 0.
double readNumber(QString s)
{
    s.remove(u' ');
    while (s.startsWith(u'+'))
        s.remove(0, 1);
    bool negative = false;
    if (s.startsWith(u'-')) {
        negative = true;
        s.remove(0, 1);
    }
    const qsizetype comma = s.indexOf(u',');
    QString intPart = comma < 0 ? s : s.left(comma);
    const QString decPart = comma < 0 ? QString() : s.mid(comma + 1);
    intPart.remove(u'.');
    double v = leadingDigits(intPart);
    if (!decPart.isEmpty()) {
        int n = 0;
        leadingDigits(decPart, &n);
        if (n > 0) {
            // Whole thousandths, half-way to even, from the digits themselves
            // so that no binary fraction decides the rounding.
            // d / 10^(length of the decimal part), as the shared reading does.
            QString digits = QString(decPart.size() - n, u'0') + decPart.left(n);
            digits = digits.leftJustified(std::max<qsizetype>(digits.size(), 4), u'0');
            const double kept = digits.left(3).toDouble();
            const QString rest = digits.mid(3);
            double thousandths = kept;
            const QChar first = rest[0];
            const bool tail = rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
            if (first > u'5' || (first == u'5' && (tail || std::fmod(kept, 2.0) != 0.0)))
                thousandths += 1;
            v += thousandths / 1000.0;
        }
    }
    return negative ? -v : v;
}

// The field as its words are compared: without the quotes the typed text
// loses in cleaning. The boxes of a voucher's header store their text
// cleaned, a line's cells keep it as typed; both are found by the same words.
QString unquoted(const QString& field)
{
    return QStringLiteral("replace(replace(%1, char(39), ''), char(34), '')").arg(field);
}

// Columns that hold the shown value times 1000.
bool isScaledColumn(const QString& field)
{
    static const QStringList scaled = {
        QStringLiteral("sotienvnd"), QStringLiteral("tsovnd"), QStringLiteral("sotienngoaite"),
        QStringLiteral("tygia"), QStringLiteral("nguyengia"), QStringLiteral("giatriconlai"),
        QStringLiteral("soluong"), QStringLiteral("dongia")};
    return scaled.contains(field, Qt::CaseInsensitive);
}

QString quoted(const QString& s)
{
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

// Appends one built condition by the joining rule.
void join(QueryCondition& where, const QString& sql, const db::Params& params, const QString& text)
{
    if (where.count > 0) {
        where.sql += QStringLiteral(" and ");
        where.text += QStringLiteral(" and ");
    }
    where.sql += sql;
    where.text += text;
    where.params += params;
    where.count = qint16(where.count + 1);
}

// Replaces every occurrence of `from` by `to`, ignoring case.
QString replaceNoCase(QString s, const QString& from, const QString& to)
{
    if (from.isEmpty())
        return s;
    return s.replace(from, to, Qt::CaseInsensitive);
}

struct Term {
    bool negated = false;
    QString text;
};

// One set of alternatives of terms on one field; the pattern form is decided
// by `patternField` so that both halves of a two-field condition match alike.
void buildSet(const QList<QList<Term>>& alternatives, const QString& field, bool prefixPattern, QString& sql,
              db::Params& params, QString& text)
{
    QStringList altSql, altText;
    for (const QList<Term>& terms : alternatives) {
        QStringList cs, ct;
        for (const Term& t : terms) {
            const QString pattern = prefixPattern ? t.text + u'*' : u'*' + t.text + u'*';
            cs << (t.negated ? QStringLiteral("NOT jetlike(%1, ?)") : QStringLiteral("jetlike(%1, ?)")).arg(unquoted(field));
            params << pattern;
            ct << field + (t.negated ? QStringLiteral(" Not Like ") : QStringLiteral(" Like ")) + quoted(pattern);
        }
        altSql << u'(' + cs.join(QStringLiteral(" and ")) + u')';
        altText << u'(' + ct.join(QStringLiteral(" and ")) + u')';
    }
    sql = u'(' + altSql.join(QStringLiteral(" or ")) + u')';
    text = u'(' + altText.join(QStringLiteral(" or ")) + u')';
}

} // namespace

bool isValidFieldName(const QString& field)
{
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z_\\[][A-Za-z0-9_.\\[\\]]*$"));
    return ok.match(field).hasMatch();
}

QString sqlNumber(double v)
{
    QString s = QString::number(std::fabs(v), 'f', 3);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s.startsWith(QStringLiteral("0.")))
        s.remove(0, 1);
    if (s.isEmpty())
        s = QStringLiteral("0");
    return (v < 0 && s != QStringLiteral("0") ? QStringLiteral("-") : QStringLiteral(" ")) + s;
}

bool DieuKienKhoangNgay(const QString& fromDate, const QString& toDate, const QString& field, QueryCondition& where)
{
    if (fromDate.isEmpty() && toDate.isEmpty())
        return false;
    if (!isValidFieldName(field))
        return false;
    const QString k1 = fromDate.isEmpty() ? QString() : dateKey(fromDate);
    const QString k2 = toDate.isEmpty() ? QString() : dateKey(toDate);
    if (!fromDate.isEmpty() && !toDate.isEmpty()) {
        join(where, u'(' + field + QStringLiteral(" between ? and ?)"), {k1, k2},
             u'(' + field + QStringLiteral(" between ") + quoted(k1) + QStringLiteral(" and ") + quoted(k2) + u')');
    } else if (!fromDate.isEmpty()) {
        join(where, u'(' + field + QStringLiteral("  >= ?)"), {k1},
             u'(' + field + QStringLiteral("  >= ") + quoted(k1) + u')');
    } else {
        join(where, u'(' + field + QStringLiteral("  <= ?)"), {k2},
             u'(' + field + QStringLiteral("  <= ") + quoted(k2) + u')');
    }
    return true;
}

QString DieuKienSo(const QString& typed, const QString& field, QueryCondition& where)
{
    return DieuKienSo(typed, field, where, isScaledColumn(field));
}

QString DieuKienSo(const QString& typed, const QString& field, QueryCondition& where, bool shownValue)
{
    if (typed.trimmed().isEmpty())
        return QString();
    if (!isValidFieldName(field))
        return QStringLiteral("sai");
    const QString expr = shownValue ? field + QStringLiteral("/1000") : field;

    QString s = typed;
    s.replace(QStringLiteral(">="), QStringLiteral("L"));
    s.replace(QStringLiteral("<="), QStringLiteral("N"));
    s.replace(QStringLiteral("<>"), QStringLiteral("!"));
    s.remove(u'=');
    s = s.trimmed();

    QStringList pieces;
    for (const QString& p : s.split(u';')) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            pieces << t;
    }
    if (pieces.isEmpty())
        return QStringLiteral("sai");

    QStringList partsSql, partsText;
    db::Params params;
    for (const QString& p : pieces) {
        const qsizetype dash = p.indexOf(u'-');
        if (dash >= 0) {
            const double a = readNumber(p.left(dash).trimmed());
            const double b = readNumber(p.mid(dash + 1).trimmed());
            partsSql << expr + QStringLiteral(" between ? and ?");
            partsText << expr + QStringLiteral(" between ") + sqlNumber(a) + QStringLiteral(" and ") + sqlNumber(b);
            params << a << b;
            continue;
        }
        QString op;
        QString rest = p.mid(1);
        const QChar c = p[0].toUpper(); // markers are typed in either case
        if (c == u'>' || c == u'<')
            op = QString(c);
        else if (c == u'!' || c == u'#')
            op = QStringLiteral(" <> ");
        else if (c == u'L')
            op = QStringLiteral(" >= ");
        else if (c == u'N')
            op = QStringLiteral(" <= ");
        else {
            op = QStringLiteral("=");
            rest = p;
        }
        const double v = readNumber(rest);
        partsSql << expr + op + u'?';
        partsText << expr + op + sqlNumber(v);
        params << v;
    }
    join(where, u'(' + partsSql.join(QStringLiteral(" or ")) + u')', params,
         u'(' + partsText.join(QStringLiteral(" or ")) + u')');
    return QStringLiteral("dung");
}

bool DieuKienChuoi(const QString& typed, const QString& field, const QString& field2, QueryCondition& where)
{
    if (!isValidFieldName(field) || (!field2.isEmpty() && !isValidFieldName(field2)))
        return false;
    const QString trimmed = typed.trimmed();
    if (trimmed == QStringLiteral("*") || trimmed == QStringLiteral("!*")) {
        const bool filled = trimmed == QStringLiteral("*");
        auto simple = [filled](const QString& f) {
            return filled ? QStringLiteral("( %1 IS NOT NULL AND %1 <> '' )").arg(f)
                          : QStringLiteral("( %1 IS NULL OR %1 = '' )").arg(f);
        };
        const QString c = field2.isEmpty() ? simple(field)
                                           : u'(' + simple(field) + QStringLiteral(" or ") + simple(field2) + u')';
        join(where, c, {}, c);
        return true;
    }

    // Cleaned as a voucher's header boxes clean what is typed into them.
    const QString cleaned = LamSachChuoi(typed);
    if (cleaned.isEmpty())
        return false;

    QList<QList<Term>> alternatives;
    for (const QString& a : cleaned.split(u';')) {
        QString rest = a.trimmed();
        QList<Term> terms;
        while (!rest.isEmpty()) {
            const qsizetype plus = rest.indexOf(u'+');
            QString term = plus < 0 ? rest : rest.left(plus);
            rest = plus < 0 ? QString() : rest.mid(plus + 1).trimmed();
            if (term.isEmpty())
                continue;
            Term t;
            if (term.startsWith(u'!') || term.startsWith(u'#')) {
                t.negated = true;
                t.text = term.mid(1).trimmed();
            } else {
                t.text = term;
            }
            terms << t;
        }
        if (!terms.isEmpty())
            alternatives << terms;
    }
    if (alternatives.isEmpty())
        return false;

    // Account codes match from their start, other texts anywhere.
    const bool prefix = field.compare(QStringLiteral("[matkno]"), Qt::CaseInsensitive) == 0
        || field.compare(QStringLiteral("[matkco]"), Qt::CaseInsensitive) == 0;
    QString sql, text;
    db::Params params;
    buildSet(alternatives, field, prefix, sql, params, text);
    if (!field2.isEmpty()) {
        // The second half is the first with the field name replaced
        // throughout, the typed terms included.
        QList<QList<Term>> second = alternatives;
        for (QList<Term>& terms : second)
            for (Term& t : terms)
                t.text = replaceNoCase(t.text, field, field2);
        QString sql2, text2;
        db::Params params2;
        buildSet(second, field2, prefix, sql2, params2, text2);
        sql = u'(' + sql + QStringLiteral(" or ") + sql2 + u')';
        text = u'(' + text + QStringLiteral(" or ") + text2 + u')';
        params += params2;
    }
    join(where, sql, params, text);
    return true;
}

} // namespace lookup
