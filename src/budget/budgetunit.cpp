/*
 * Resolves a typed word to a unit of the unit list, prepares and matches unit-name searches, and
 * writes the own unit's staff number into a report's scratch lines. The text helpers keep no
 * state: what findUnitByTyping() returns is the "*"-separated form that hasWords() splits again.
 * staffCountItem() chooses item and column from the two kinds, and writeStaffCount() turns that
 * choice into one update in its own transaction.
 */
#include "budget/budgetunit.h"

#include "platform/text/vntext.h"
#include "core/numbers.h"
#include "core/worktransaction.h"

#include <QtCore/QStringList>

namespace budget {

namespace {

// A column the recordset lacks reads as empty text, so a unit list without it still yields a unit.
QString field(const db::Recordset& rs, int row, const char* name)
{
    const QString f = QLatin1String(name);
    return rs.hasField(f) ? rs.valueAt(row, f).toString() : QString();
}

} // namespace

ChosenUnit unitByAbbreviation(const db::Recordset& units, const QString& text, int caret)
{
    ChosenUnit u;
    if (caret <= 0 || caret > text.size() || !units.isOpen())
        return u;
    // Letters, digits, "-", "." and "/" make the word; blanks, commas, quotes
    // and brackets end it.
    int start = caret;
    // In "abc, KT" with the caret at 7, start goes back from 7 to 5, where the blank (code 32)
    // before "K" stops it; the word is "KT".
    while (start > 0 && text.at(start - 1).unicode() >= 45)
        --start;
    const QString word = text.mid(start, caret - start);
    if (word.isEmpty())
        return u;
    // A missing column and a missing match both give -1, so the caller falls back the same way.
    // Null cells are skipped, and of several equal rows the first wins.
    auto find = [&](const char* key) {
        const QString f = QLatin1String(key);
        if (!units.hasField(f))
            return -1;
        for (int r = 0; r < units.recordCount(); ++r) {
            const QVariant v = units.valueAt(r, f);
            if (!v.isNull() && vntext::equalNoCase(v.toString(), word))
                return r;
        }
        return -1;
    };
    // The whole list is searched by abbreviation before any code is tried, so an abbreviation wins
    // over another unit's equal code.
    int row = find("chutat");
    if (row < 0)
        row = find("Maphongban");
    if (row < 0)
        return u;
    u.found = true;
    u.name = field(units, row, "tenphongban").trimmed();
    u.kind = field(units, row, "loaidonvi");
    u.block = field(units, row, "khoidonvi");
    u.code = field(units, row, "Maphongban");
    u.sortKey = field(units, row, "matt");
    return u;
}

QString findUnitByTyping(const QString& typed)
{
    QString t = typed.trimmed();
    t.replace(QLatin1Char(' '), QLatin1Char('*'));
    return t;
}

bool hasWords(const QString& name, const QString& words)
{
    // Positions count in the folded name, so the step past a match needs the folded word's length
    // too. Stepping past it keeps words from sharing letters: "an*an" fails on "Ban". Without
    // words the result is true.
    const QString n = vntext::fold(name);
    qsizetype from = 0;
    for (const QString& w : words.split(QLatin1Char('*'), Qt::SkipEmptyParts)) {
        const qsizetype at = n.indexOf(vntext::fold(w), from);
        if (at < 0)
            return false;
        from = at + vntext::fold(w).size();
    }
    return true;
}

QString patternAsTyped(const QString& typed)
{
    QString out;
    out.reserve(typed.size());
    for (QChar ch : typed) {
        // "A*#1" becomes "A[*][#]1". A "]" needs no brackets, since every "[" before it is already
        // enclosed.
        if (ch == u'*' || ch == u'?' || ch == u'#' || ch == u'[')
            out += QLatin1Char('[') + ch + QLatin1Char(']');
        else
            out += ch;
    }
    return out;
}

StaffCountItem staffCountItem(KindCode kind, const QString& ownKind)
{
    using K = KindCode;
    const QString budgetTable = QStringLiteral("Sodutoan");
    const QString qt = QStringLiteral("Soquyettoan");
    if (kind == K::B14)
        return {QStringLiteral("17"), budgetTable};
    if (isOneOf(kind, {K::B07b, K::B07}))
        return {QStringLiteral("17"), qt};
    const bool b15 = isOneOf(kind, {K::B15c, K::B15});
    const bool b08 = isOneOf(kind, {K::B08c, K::B08});
    if (!b15 && !b08)
        return {};
    const QString col = b15 ? budgetTable : qt;
    // A district federation's office counts its officials in item 19; a
    // province's (or a sector's) in item 18; every other unit in item 17.
    if (vntext::jetLikeMatch(u"C? quan L?L? qu?n*", ownKind))
        return {QStringLiteral("19"), col};
    if (vntext::jetLikeMatch(u"Kevarra *", ownKind) || vntext::jetLikeMatch(u"C? quan L?L? t?nh*", ownKind))
        return {QStringLiteral("18"), col};
    return {QStringLiteral("17"), col};
}

bool writeStaffCount(LineContext& c, const QString& ownKind, const QString& officials)
{
    const StaffCountItem m = staffCountItem(c.title.kind, ownKind);
    if (m.item.isEmpty() || !c.session)
        return false;
    // Only the first line's id is taken, so further lines of the same item keep their figures.
    const QVariant id = c.session->scalar(
        QStringLiteral("SELECT id FROM %1 WHERE masomuc = ? ORDER BY stt, id LIMIT 1").arg(c.table), {m.item});
    if (!id.isValid() || id.isNull())
        return false;
    WorkTransaction tx(*c.session);
    // The column name serves twice: "Sodutoan" fills StrSodutoan with the text and Sodutoan with
    // the number. A failed step skips those after it, and the write is counted only once
    // committed.
    if (!tx.ok() ||
        !c.session->exec(QStringLiteral("UPDATE %1 SET Str%2 = ?, %2 = ? WHERE id = ?").arg(c.table, m.column),
                         {officials, DocSo(officials, 1000), id}) ||
        !tx.commit())
        return false;
    ++c.writes;
    return true;
}

} // namespace budget
