// Line arithmetic of portrait budget reports over the scratch lines of the
// work database. Sums are read with one SELECT each and a line is written
// with one UPDATE, so that a whole report is a few dozen statements.
#include "budget/budgetlines.h"

#include "budget/budgetamounts.h"
#include "core/worktransaction.h"
#include "platform/db/recordset.h"
#include "platform/text/vntext.h"

#include <cmath>

namespace budget {

using K = KindCode;

namespace {

// The word that asks for a whole recompute. TinhLaiCacDong compares it without regard to case; any
// other word means that one edited line is being followed up.
const QString kAllWord = QStringLiteral("tatca");

// Codes are compared as text, not as numbers, so the ranges below hold for two-character codes: a
// bare "9" would sort after "11".
int cmp(const QString& a, const char* b)
{
    return vntext::compareNoCase(a, QString::fromLatin1(b));
}

// "m is listed in the list": the list text holds the item (an empty item
// counts as listed).
bool listed(const QString& list, const QString& item)
{
    // This is a plain substring test, so a fragment such as "2" also counts as listed in "22,23".
    return list.contains(item, Qt::CaseInsensitive);
}

// "t is not before 00": any sub-item code of digits or letters.
bool notBefore00(const QString& sub)
{
    return cmp(sub, "00") >= 0;
}

// Turns the Jet wildcards (? for one character, * for any run) into their LIKE forms. Statements
// that bind the result declare the backslash as the escape character.
QString likeOf(const QString& jetPattern)
{
    return vntext::jetPatternToLike(jetPattern);
}

// The first line (view order stt, id) that meets the condition; 0 for none.
qint64 firstLine(LineContext& c, const QString& condition, const db::Params& params)
{
    const QVariant id = c.session->scalar(
        QStringLiteral("SELECT id FROM %1 WHERE (%2) ORDER BY stt, id LIMIT 1").arg(c.table, condition), params);
    return id.isNull() ? 0 : id.toLongLong();
}

// The line named by a line code.
qint64 lineOfCode(LineContext& c, const QString& code)
{
    if (!code.contains(u'-'))
        return firstLine(c, QStringLiteral("masomuc = ?"), {code});
    return firstLine(c, QStringLiteral("masomuc = ? AND masotieumuc = ?"),
                     {code.left(2).trimmed(), code.right(2).trimmed()});
}

// Item total N: the total line of item N from its two-character sub-items.
void itemTotal(LineContext& c, const char* item)
{
    // The sub-item "01" only serves to pass CongTieuMuc's check that the sub-item lies after "00".
    // Having two characters, it skips the three-character step, so just the item's 00 line is
    // written.
    CongTieuMuc(c, QString::fromLatin1(item), QStringLiteral("01"), QStringLiteral("quyettoan"));
}

// False means that the SELECT failed. GhiDongTong's result is not looked at, so a condition that
// meets no lines, or a layout without the target line, does not stop the recompute.
bool writeSums(LineContext& c, const QString& code, const QString& condition, const db::Params& params = {})
{
    const ColumnSums sums = MoDongTamTheoDieuKien(c, condition, params);
    if (!sums.ok)
        return false;
    GhiDongTong(c, code, sums, ColumnSums::zero(), kAllWord);
    return true;
}

// Writes the plus sums less the minus sums. When the plus condition meets no line at all,
// GhiDongTong writes nothing, even if the minus side has figures; a minus side without lines takes
// nothing away.
bool writeDifference(LineContext& c, const QString& code, const QString& plus, const QString& minus)
{
    const ColumnSums a = MoDongTamTheoDieuKien(c, plus);
    if (!a.ok)
        return false;
    const ColumnSums b = MoDongTamTheoDieuKien(c, minus);
    if (!b.ok)
        return false;
    GhiDongTong(c, code, a, b, kAllWord);
    return true;
}

const QString k1700 = QStringLiteral("masomuc >= '18' AND masomuc <= '21' AND masotieumuc = '00'");

// Step 7: item totals by kind; false when the recompute stops there.
bool itemTotals(LineContext& c, bool all, const QString& m, const QString& t, bool* stop)
{
    *stop = false;
    if (isOneOf(c.title.kind, {K::B15, K::B15c, K::B08, K::B08c})) {
        if (all) {
            for (const char* i : {"01", "05", "11", "18", "19"})
                itemTotal(c, i);
            if (!writeSums(c, QStringLiteral("17-00"), k1700))
                return false;
            for (const char* i : {"22", "23", "24", "25", "27", "34", "37"})
                itemTotal(c, i);
            return true;
        }
        // An edit in these items changes just the item's own total. The group lines of these kinds
        // sum items from 22 up, so stop spares the derived step.
        if (cmp(m, "11") <= 0 && cmp(m, "02") != 0) {
            CongTieuMuc(c, m, t, QStringLiteral("quyettoan"));
            *stop = true;
            return true;
        }
        // For 18 and 19 the item total comes first, because 17-00 reads it: an edit of 18-03
        // rewrites 18-00, then 17-00. Nothing in the derived step depends on these items, hence
        // stop.
        if (cmp(m, "02") == 0 || (cmp(m, "11") > 0 && cmp(m, "21") <= 0)) {
            if (cmp(m, "18") == 0 || cmp(m, "19") == 0)
                CongTieuMuc(c, m, QStringLiteral("01"), QStringLiteral("quyettoan"));
            *stop = true;
            return writeSums(c, QStringLiteral("17-00"), k1700);
        }
        // Stop stays false here, since these items feed the group lines that derivedLines writes
        // next.
        if (listed(QStringLiteral("22,23,24,25,27,34,37"), m) && notBefore00(t))
            CongTieuMuc(c, m, QStringLiteral("01"), QStringLiteral("quyettoan"));
        return true;
    }
    if (isOneOf(c.title.kind, {K::B07, K::B07b, K::B14, K::B25, K::B26, K::B27, K::B28})) {
        if (all || (cmp(m, "24") == 0 && notBefore00(t)))
            itemTotal(c, "24");
        return true;
    }
    if (isOneOf(c.title.kind, {K::B08b, K::B15b})) {
        // A total with nothing under it (the fill puts item 34 there when a
        // posting has no sub-line of the form) is not emptied by a whole
        // recompute; an edited sub-line always sets it.
        if (all) {
            const ColumnSums under = MoDongTamTheoDieuKien(
                c, QStringLiteral("masomuc = '34' AND masotieumuc LIKE '__' AND masotieumuc > '00'"));
            bool figures = false;
            for (const auto& v : under.v)
                figures = figures || (v && *v != 0);
            if (figures)
                itemTotal(c, "34");
        } else if (cmp(m, "34") == 0 && notBefore00(t)) {
            itemTotal(c, "34");
        }
    }
    return true;
}

// Step 8: derived and group lines by kind.
bool derivedLines(LineContext& c, bool all, const QString& m)
{
    if (isOneOf(c.title.kind, {K::B17, K::B09})) {
        if (all || cmp(m, "01") == 0)
            CongTieuMuc(c, QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("quyettoan"));
        // The order matters: 04-00 reads the 03-00 line just written. With 01-00 at 500, 02-00 at
        // 200 and items 72 to 76 summing to 50, 03-00 becomes 300 and 04-00 becomes 250.
        return writeDifference(c, QStringLiteral("03-00"), QStringLiteral("masomuc = '01' AND masotieumuc = '00'"),
                               QStringLiteral("masomuc = '02' AND masotieumuc = '00'"))
            && writeDifference(c, QStringLiteral("04-00"), QStringLiteral("masomuc = '03' AND masotieumuc = '00'"),
                               QStringLiteral("masomuc >= '72' AND masomuc <= '76'"));
    }
    if (isOneOf(c.title.kind, {K::B08b, K::B15b})) {
        const QString one = QStringLiteral("masomuc >= '25' AND masomuc <= '26'");
        const QString two = QStringLiteral("masomuc >= '27' AND masomuc <= '37' AND masotieumuc = '00'");
        return writeSums(c, QStringLiteral("I"), one) && writeSums(c, QStringLiteral("II"), two)
            && writeDifference(c, QStringLiteral("48-00"), one, two);
    }
    // Remembers that an item of I - A changed: I - B covers those items too and must then be
    // rewritten. It sums the item lines themselves, not the I - A line, so nothing is counted
    // twice.
    bool groupA = false;
    if (all || listed(QStringLiteral("22,23,24,45"), m)) {
        groupA = true;
        if (!writeSums(c, QStringLiteral("I - A"),
                       QStringLiteral("((masomuc >= '22' AND masomuc <= '24') OR masomuc = '45') AND masotieumuc = '00'")))
            return false;
    }
    if (all || listed(QStringLiteral("25,26,44,46"), m) || groupA) {
        if (!writeSums(c, QStringLiteral("I - B"),
                       QStringLiteral("((masomuc >= '44' AND masomuc <= '46') OR (masomuc >= '22' AND masomuc <= '26'))"
                                      " AND masotieumuc = '00'")))
            return false;
    }
    // The same chain for the second group: an item of II- A is also part of II- B, which adds
    // items 37, 41, 43 and 47.
    bool groupIIA = false;
    if (all || (cmp(m, "27") >= 0 && cmp(m, "35") <= 0) || cmp(m, "40") == 0) {
        groupIIA = true;
        if (!writeSums(c, QStringLiteral("II- A"),
                       QStringLiteral("((masomuc >= '27' AND masomuc <= '35') OR masomuc = '40') AND masotieumuc = '00'")))
            return false;
    }
    if (all || listed(QStringLiteral("37,43,47,41"), m) || groupIIA) {
        if (!writeSums(c, QStringLiteral("II- B"),
                       QStringLiteral("((masomuc >= '27' AND masomuc <= '35') OR instr('-37-43-47-40-41-', masomuc) > 0)"
                                      " AND masotieumuc = '00'")))
            return false;
    }
    if (isOneOf(c.title.kind, {K::B25, K::B07b, K::B07}))
        TinhDong22Va49(c);
    // Reads the I - B and II- B lines, so it has to run after both are written.
    return writeDifference(c, QStringLiteral("48-00"), QStringLiteral("masomuc = 'I' AND masotieumuc = 'B'"),
                           QStringLiteral("masomuc = 'II' AND masotieumuc = 'B'"));
}

// The terms follow the order of amountColumns, which MoDongTamTheoDieuKien relies on when it reads
// by position. An SQL sum over nothing but NULLs is NULL, which keeps an empty column apart from a
// zero one.
QString sumList()
{
    QStringList terms;
    for (const QString& col : amountColumns())
        terms << QStringLiteral("sum(%1) AS sum%1").arg(col);
    return terms.join(QStringLiteral(", "));
}

} // namespace

// The context keeps a pointer to the session, so the session must outlive it.
LineContext lineContext(db::Session& s, const KindTitle& title, WindowMode mode, const QString& rateKP,
                        const QString& rateDP)
{
    LineContext c;
    c.session = &s;
    c.table = db::schema::Work + QStringLiteral(".chitieuNSCDtemp");
    c.title = title;
    c.mode = mode;
    c.rateKP = rateKP;
    c.rateDP = rateDP;
    return c;
}

// Passed as the minus side when there is nothing to take away.
ColumnSums ColumnSums::zero()
{
    ColumnSums z;
    z.lines = 1;
    for (auto& v : z.v)
        v = 0.0;
    return z;
}

// The condition goes into the statement as SQL text, while its values are bound through params.
// The aggregate returns one row even when no line matches, so any other row count is a failure; no
// match shows as lines being 0.
ColumnSums MoDongTamTheoDieuKien(LineContext& c, const QString& condition, const db::Params& params)
{
    static const QString list = sumList();
    c.lastStatement = QStringLiteral("SELECT count(*), %1 FROM %2 WHERE (%3)").arg(list, c.table, condition);
    ColumnSums out;
    db::Recordset rs = db::Recordset::snapshot(*c.session, c.lastStatement, params);
    if (!rs.ok() || rs.recordCount() != 1) {
        out.ok = false;
        return out;
    }
    out.lines = rs.valueAt(0, 0).toInt();
    for (int i = 0; i < 12; ++i) {
        // Column 0 is the line count, so the amounts start at 1.
        const QVariant v = rs.valueAt(0, i + 1);
        if (!v.isNull())
            out.v[size_t(i)] = v.toDouble();
    }
    return out;
}

// Returns false and writes nothing when the sums failed, when they met no line, or when the target
// line does not exist; the old figures then stay.
bool GhiDongTong(LineContext& c, const QString& code, const ColumnSums& sums, const ColumnSums& minus, const QString& word)
{
    Q_UNUSED(word); // every caller's word writes all twelve columns
    if (!sums.ok || sums.lines == 0)
        return false;
    const qint64 id = lineOfCode(c, code);
    if (id == 0)
        return false;
    c.lastLine = id;
    QStringList sets;
    db::Params params;
    const QStringList& nums = amountColumns();
    const QStringList& texts = amountTextColumns();
    for (size_t i = 0; i < 12; ++i) {
        // For a note column the number is written but the text is left as it is.
        const bool note = isNoteColumn(c.title.kind, texts[int(i)]);
        const double less = minus.ok && minus.v[i] ? *minus.v[i] : 0.0;
        // A difference whose first side is empty is still the second side
        // taken away (a quarter that received nothing and spent); only a
        // column empty on both sides stays empty.
        if (!sums.v[i] && less == 0.0) {
            sets << nums[int(i)] + QStringLiteral(" = NULL");
            if (!note)
                sets << texts[int(i)] + QStringLiteral(" = ''");
            continue;
        }
        // Rounded to a whole number after the subtraction: 1200.4 less 200 gives 1000, and an
        // empty first side less 300 gives -300.
        const double value = std::round(sums.v[i].value_or(0.0) - less);
        sets << nums[int(i)] + QStringLiteral(" = ?");
        params << value;
        if (!note) {
            sets << texts[int(i)] + QStringLiteral(" = ?");
            params << textOfNumber(value);
        }
    }
    // The id is bound last because its placeholder stands in the WHERE clause, after those of the
    // SET list.
    params << id;
    if (!c.session->exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(c.table, sets.join(QStringLiteral(", "))), params))
        return false;
    ++c.writes;
    return true;
}

void CongTieuMuc(LineContext& c, const QString& item, const QString& subItem, const QString& word)
{
    // An empty sub-item or the 00 line itself has no total to update here.
    if (cmp(subItem, "00") <= 0)
        return;
    WorkTransaction tx(*c.session);
    // A three-character sub-item first updates its two-character parent, which the item total then
    // reads. For item 34 and sub-item "051", the lines "05?" are summed into 34-05, then the
    // two-character lines into 34-00.
    if (subItem.size() == 3) {
        const ColumnSums s = MoDongTamTheoDieuKien(c, QStringLiteral("masomuc = ? AND masotieumuc LIKE ? ESCAPE '\\'"),
                                                   {item, likeOf(subItem.left(2) + u'?')});
        GhiDongTong(c, item + u'-' + subItem.left(2), s, ColumnSums::zero(), word);
    }
    // The pattern takes two-character sub-items only, so three-character lines are not counted
    // again beside their parents, and the test against 00 keeps the total out of its own sum.
    const ColumnSums s = MoDongTamTheoDieuKien(
        c, QStringLiteral("masomuc = ? AND masotieumuc LIKE ? ESCAPE '\\' AND masotieumuc > '00'"), {item, likeOf(QStringLiteral("??"))});
    GhiDongTong(c, item + QStringLiteral("-00"), s, ColumnSums::zero(), word);
    tx.commit();
}

// Reads the leading digits with at most one point and ignores the rest: "1.5%" gives 1.5, "2,5"
// gives 2, and an empty text gives 0.
double rateOf(const QString& text)
{
    const QString t = text.trimmed();
    int end = 0;
    bool point = false;
    while (end < t.size() && (t[end].isDigit() || (t[end] == u'.' && !point))) {
        point = point || t[end] == u'.';
        ++end;
    }
    return t.left(end).toDouble();
}

void TinhDong22Va49(LineContext& c)
{
    if (!isEntering(c.mode))
        return;
    const qint64 before = c.lastLine;
    double total = 0;
    auto part = [&c](const char* item, const QString& rate) {
        const QVariant v = c.session->scalar(
            QStringLiteral("SELECT soquyettoan FROM %1 WHERE masomuc = ? ORDER BY stt, id LIMIT 1").arg(c.table),
            {QString::fromLatin1(item)});
        return v.toDouble() * rateOf(rate) / 100.0;
    };
    total += part("22", c.rateKP);
    total += part("23", c.rateDP);
    total = std::round(total);
    if (total <= 0)
        return;
    const qint64 id = firstLine(c, QStringLiteral("masomuc = '49'"), {});
    if (id == 0)
        return;
    db::Recordset rs = db::Recordset::dynaset(*c.session, QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(c.table), {id});
    if (!rs.ok() || rs.recordCount() != 1 || !rs.edit())
        return;
    rs.setValue(QStringLiteral("soquyettoan"), total);
    ChuyenSoSangChu(rs, c.title.kind);
    WorkTransaction tx(*c.session);
    if (tx.ok() && rs.update() && tx.commit())
        ++c.writes;
    c.lastLine = before;
}

void rollUpAssetKinds(LineContext& c, const QString& code)
{
    if (code.size() <= 2)
        return;
    QList<int> levels;
    if (code.size() > 4)
        levels << 5;
    levels << 3 << 1;
    WorkTransaction tx(*c.session);
    for (int n : levels) {
        const QString prefix = code.left(n);
        const ColumnSums s = MoDongTamTheoDieuKien(
            c, QStringLiteral("masomuc LIKE ? ESCAPE '\\' AND length(masomuc) = ?"), {likeOf(prefix + u'*'), n + 2});
        GhiDongTong(c, prefix, s, ColumnSums::zero(), kAllWord);
    }
    tx.commit();
}

bool lineTextsToNumbers(LineContext& c, qint64 id)
{
    db::Recordset rs = db::Recordset::dynaset(*c.session, QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(c.table), {id});
    if (!rs.ok() || rs.recordCount() != 1 || !rs.edit())
        return false;
    ChuyenChuSangSo(rs);
    WorkTransaction tx(*c.session);
    return tx.ok() && rs.update() && tx.commit();
}

bool TinhLaiCacDong(LineContext& c, LineTask& task, const QString& word, const QString& item, const QString& subItem,
                    qint64 currentLine)
{
    // Runs only when the caller has set RecomputeLines. With an empty table it returns true and
    // leaves the task as it was.
    if (task != LineTask::RecomputeLines)
        return true;
    if (c.session->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(c.table)).toLongLong() == 0)
        return true;
    const bool all = word.compare(kAllWord, Qt::CaseInsensitive) == 0;
    WorkTransaction tx(*c.session);
    // The sums read the number columns, so the edited line's texts must be turned into numbers
    // before any total is taken.
    if (!all && currentLine != 0)
        lineTextsToNumbers(c, currentLine);
    // Set before the work starts, so a failed recompute also leaves LinesRecomputed; running it
    // again needs the task set anew.
    task = LineTask::LinesRecomputed;
    bool stop = false;
    bool ok = itemTotals(c, all, item, subItem, &stop);
    if (ok && !stop)
        ok = derivedLines(c, all, item);
    // What was written before a failure stays, as the lines were written one
    // by one in the old window.
    tx.commit();
    return ok;
}

} // namespace budget
