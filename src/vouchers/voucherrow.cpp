/*
 * Turns query results into rows whose field names ignore letter case, and writes such rows back
 * with statements built from a list of table columns. A field without a matching column is left
 * out, so a row may carry extra fields. Table names go into the SQL text as given, column names
 * quoted and values as parameters. The remaining functions sort voucher kinds and lines for the
 * save.
 */
#include "vouchers/voucherrow.h"

#include "platform/db/recordset.h"
#include "platform/text/vntext.h"

namespace vouchers {

Row::Row(std::initializer_list<std::pair<QString, QVariant>> fields)
{
    // Going through set() folds the names, so "SotienVND" and "sotienvnd" are one field and the
    // later value wins.
    for (const auto& [k, v] : fields)
        set(k, v);
}

QString Row::text(const QString& field) const
{
    const QVariant v = fields_.value(field.toLower());
    return v.isNull() ? QString() : v.toString();
}

Row Row::fromRecord(const db::Recordset& rs, int row)
{
    Row r;
    const QStringList names = rs.fieldNames();
    for (int c = 0; c < names.size(); ++c)
        r.set(names[c], rs.valueAt(row, c));
    return r;
}

QList<Row> readRows(db::Session& s, const QString& sql, const db::Params& params)
{
    const db::Recordset rs = s.query(sql, params);
    QList<Row> out;
    out.reserve(rs.recordCount());
    for (int i = 0; i < rs.recordCount(); ++i)
        out << Row::fromRecord(rs, i);
    return out;
}

bool insertRow(db::Session& s, const QString& table, const QStringList& columns, const Row& row)
{
    QStringList cols, marks;
    db::Params vals;
    for (const QString& c : columns) {
        // Walking the columns rather than the fields keeps names, marks and values in step.
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 || !row.has(c))
            continue;
        cols << db::quoteIdent(c);
        marks << QStringLiteral("?");
        vals << row.value(c);
    }
    // SQL takes no empty column list, so a row without usable fields needs this form.
    if (cols.isEmpty())
        return s.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
    return s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(u','), marks.join(u',')), vals);
}

bool writeRow(db::Session& s, const QString& table, const QStringList& columns, Row& row, const QString& key)
{
    const QVariant k = row.value(key);
    // A null, zero, negative or non-numeric key means a new row; setting the key afterwards makes
    // a second call update it.
    if (k.isNull() || k.toLongLong() <= 0) {
        if (!insertRow(s, table, columns, row))
            return false;
        row.set(key, s.lastInsertId());
        return true;
    }
    QStringList sets;
    db::Params vals;
    for (const QString& c : columns) {
        if (c.compare(key, Qt::CaseInsensitive) == 0 || c.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 ||
            !row.has(c))
            continue;
        sets << db::quoteIdent(c) + QStringLiteral(" = ?");
        vals << row.value(c);
    }
    // Nothing to set counts as success, without testing that the row exists.
    if (sets.isEmpty())
        return true;
    // The key goes last because its mark stands in the WHERE clause, after those of SET.
    vals << k;
    return s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(u','), db::quoteIdent(key)), vals);
}

bool isPaymentOrder(const QString& kind)
{
    return vntext::equalNoCase(kind.trimmed(), u"Lập phiếu UNC");
}

bool isCarryOverKind(const QString& kind)
{
    // Each ? stands for one character, here the accented vowels.
    return vntext::jetLikeMatch(u"Ch?ng t? k?t chuy?n", kind);
}

bool isClosingKind(const QString& kind)
{
    return isCarryOverKind(kind) || vntext::jetLikeMatch(u"Ch?ng t? quy?t to?n kho?n chi", kind);
}

bool inList(const QString& value, const QString& list)
{
    if (value.isEmpty())
        return false;
    // The list's first character is its delimiter: "-661-341-" splits at "-" into 661 and 341.
    // Whole entries are compared, so "66" is not found.
    const QChar sep = list.isEmpty() ? u',' : list.front();
    for (const QString& e : list.split(sep, Qt::SkipEmptyParts))
        if (vntext::equalNoCase(e, value))
            return true;
    return false;
}

bool like(const QString& text, const QString& pattern)
{
    return vntext::jetLikeMatch(pattern, text);
}

bool isStockLine(const Row& line)
{
    const bool account = line.text(QStringLiteral("matkno")).startsWith(QLatin1String("15")) ||
                         line.text(QStringLiteral("matkco")).startsWith(QLatin1String("15"));
    const bool named = !blank(line.text(QStringLiteral("tenvtts"))) || !blank(line.text(QStringLiteral("masovtts")));
    return account && named && line.number(QStringLiteral("dongia")) > 0 && line.number(QStringLiteral("soluong")) > 0;
}

} // namespace vouchers
