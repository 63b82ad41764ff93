// The prefill of the report being entered from earlier figures: the steps run
// on the scratch lines of the work database, reading the finance file in use,
// last year's file (read-only) and the postings.
#include "budget/budgetprefill.h"

#include "balances/openingbalances.h"
#include "budget/budgetamounts.h"
#include "budget/budgetlines.h"
#include "budget/budgetunit.h"
#include "budget/reportcover.h"
#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/dates.h"
#include "core/log.h"
#include "core/worktransaction.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include <atomic>
#include <cmath>

namespace budget {

using K = KindCode;

namespace {

// Tail of the log line written when last year's finance file cannot be attached or lacks its
// tables.
const QString kNgu = QStringLiteral("Sub Trich so lieu ky truoc, DB tai chinh nam truoc");

// Takes the text first and the pattern second, the other way round from jetLikeMatch. In a Jet
// pattern "?" stands for one character and "*" for any run of them.
bool like(const QString& text, const char16_t* pattern)
{
    return vntext::jetLikeMatch(QStringView(pattern), text);
}

// "like 'CODE*'" for a kind code taken literally.
QString kindPattern(const QString& code)
{
    // The star is added after patternAsTyped has handled the code, so it alone acts as a wildcard.
    // The result is meant for a LIKE with ESCAPE '\', as both callers write it.
    return vntext::jetPatternToLike(patternAsTyped(code) + QStringLiteral("*"));
}

// First and last day of a period as text keys. Both forms have fixed width, so comparing them as
// text gives calendar order. The MMdd form drops the year, which lets reports of last year and of
// this year be held against the same cutoff: "0331" comes before "0401" in either.
struct Days {
    QDate first, last;
    bool ok() const { return first.isValid() && last.isValid(); }
    QString firstKey() const { return first.toString(QStringLiteral("yyyyMMdd")); }
    QString lastKey() const { return last.toString(QStringLiteral("yyyyMMdd")); }
    QString firstMmdd() const { return first.toString(QStringLiteral("MMdd")); }
    QString lastMmdd() const { return last.toString(QStringLiteral("MMdd")); }
};

Days daysOf(const QString& period, const QString& year)
{
    const auto [a, b] = dates::periodDays(period, year.toInt());
    return Days{a, b};
}

// Statements in order; the first failure stops the rest.
struct PrefillRun {
    // The error doubles as the state of the run: empty means all went well so far. Each message
    // carries " : " and the SQL, so it is not empty even when the database gives no text of its
    // own.
    db::Session& s;
    QString error;
    bool ok() const { return error.isEmpty(); }
    bool operator()(const QString& sql, const db::Params& p = {})
    {
        // Once a statement has failed, later calls return without touching the database, so the
        // steps can issue several statements in a row without testing each one.
        if (!ok())
            return false;
        if (!s.exec(sql, p))
            error = s.lastError() + QStringLiteral(" : ") + sql;
        return ok();
    }
    db::Recordset read(const QString& sql, const db::Params& p = {})
    {
        // A read is still carried out after an earlier failure, but its own error does not replace
        // the first one. Loops over the rows therefore test ok() as well as the row count.
        db::Recordset rs = db::Recordset::snapshot(s, sql, p);
        if (ok() && !rs.ok())
            error = rs.error() + QStringLiteral(" : ") + sql;
        return rs;
    }
};

// What the reading of earlier reports found.
struct Earlier {
    QList<CoverCandidate> list; // this year's only
    // An id of 0 means that no such report was found; the later steps test for it before reading
    // lines.
    qint64 earliest = 0;
    QString earliestFirst = QStringLiteral("1231");
    qint64 latest = 0;
    // Starts empty, so the first accepted report has a greater key and becomes the latest.
    QString latestLast;
};

// Collects the unit's reports that end no later than the source's cutoff and notes which starts
// first and which ends last. A failed read here does not go into the run's error, so the prefill
// continues as if there were no earlier report.
Earlier readEarlier(PrefillRun& run, const WriteContext& ctx, const PrefillInput& in, const PreviousReportSource& src)
{
    Earlier e;
    if (!src.hasSource())
        return e;
    // An estimate looks back at settlements, not at earlier estimates: B14 reads the B07 kinds and
    // B15 reads B08. Other kinds look for reports whose title begins with the same four
    // characters.
    QStringList codes;
    if (in.title.kind == K::B14)
        codes = {QStringLiteral("B07-"), QStringLiteral("B07b")};
    else if (in.title.kind == K::B15)
        codes = {QStringLiteral("B08-")};
    else
        codes = {in.title.text.left(4)};
    QStringList ors;
    // The unit name fills the first placeholder and the patterns follow in the order of the ORed
    // conditions, so the two lists must grow together.
    db::Params p{in.unitName};
    for (const QString& c : codes) {
        ors << QStringLiteral("loaibaocao LIKE ? ESCAPE '\\'");
        p << kindPattern(c);
    }
    const db::Recordset rs = db::Recordset::snapshot(
        run.s, QStringLiteral("SELECT id, kybaocao, IDphongban FROM %1.baocaoNSCD WHERE tendonvi = ? COLLATE NOCASE AND (%2) "
                              "ORDER BY kybaocao, id")
                   .arg(db::quoteIdent(src.schema()), ors.join(QStringLiteral(" OR "))),
        p);
    // A file whose tables cannot be read gives no earlier report.
    if (!rs.ok())
        return e;
    for (int i = 0; i < rs.recordCount(); ++i) {
        const QString period = rs.valueAt(i, 1).toString();
        // The days are worked out in the current year even for last year's file, as only month and
        // day are compared. With a cutoff of "0401" a report ending "0331" is taken and one ending
        // "0630" is passed over.
        const Days d = daysOf(period, ctx.year);
        // A period the register does not know has no place in the year.
        if (!d.ok() || d.lastMmdd() > src.cutoffDate())
            continue;
        const qint64 id = rs.valueAt(i, 0).toLongLong();
        e.list << CoverCandidate{id, d.first, d.last, rs.valueAt(i, 2).toLongLong() != 0};
        // The comparison is strict, so among reports starting on the same day the first by period
        // name and id is kept. The same holds for the latest one below.
        if (d.firstMmdd() < e.earliestFirst) {
            e.earliest = id;
            e.earliestFirst = d.firstMmdd();
        }
        if (d.lastMmdd() > e.latestLast) {
            e.latest = id;
            e.latestLast = d.lastMmdd();
        }
    }
    // Last year's reports must not enter this year's cumulative sums or its opening line, so the
    // list and the earliest id are dropped. The latest id stays, because the last-year column and
    // the opening line are taken from it.
    if (src.fromLastYear()) {
        e.list.clear();
        e.earliest = 0;
    }
    return e;
}

// Every line's text of `column` from its number (whole units, "" for 0), and
// `alsoInto` the same text when given.
void textsFromNumbers(PrefillRun& run, const QString& lines, const QString& column, const QString& alsoInto = {})
{
    // The text form comes from textOfNumber in C++, so the lines are read first and then updated
    // one by one by id. An empty number reads as 0 and gives an empty text.
    const db::Recordset rs = run.read(QStringLiteral("SELECT id, %1 FROM %2").arg(column, lines));
    for (int i = 0; run.ok() && i < rs.recordCount(); ++i) {
        const QString t = textOfNumber(rs.valueAt(i, 1).toDouble());
        if (alsoInto.isEmpty())
            run(QStringLiteral("UPDATE %1 SET Str%2 = ? WHERE id = ?").arg(lines, column), {t, rs.valueAt(i, 0)});
        else
            run(QStringLiteral("UPDATE %1 SET Str%2 = ?, %3 = ? WHERE id = ?").arg(lines, column, alsoInto),
                {t, t, rs.valueAt(i, 0)});
    }
}

// Step 7: the period's postings on items 43 and 44.
bool items4344(PrefillRun& run, const WriteContext& ctx, const PrefillInput& in, const QString& lines, Items4344& sums)
{
    // Writes both items when at least one sum is above 0, and returns true to ask for the
    // recompute. With 500 on item 43 and 0 on item 44 both lines are written, the second with an
    // empty text.
    const bool b08 = in.title.kind == K::B08;
    const bool b09 = in.title.kind == K::B09;
    if (!isOneOf(in.title.kind, {K::B07, K::B08b, K::B08, K::B09}))
        return false;
    QString column = QStringLiteral("soquyettoan");
    if (b08) {
        if (like(in.headerKind, u"Kevarra *"))
            column = QStringLiteral("Soduyetquyettoan");
        else if (like(in.headerKind, u"C? quan L?L? qu?n*"))
            column = QStringLiteral("Soquyettoancqqh");
        else
            column = QStringLiteral("soquyettoancqtn");
    }
    const Days d = daysOf(in.period, ctx.year);
    // The sums are handed back even when nothing is written, so the caller can still see what the
    // postings gave.
    sums = TinhThuChiMuc4344(ctx, in.unitName, d.firstKey(), d.lastKey());
    if (!(sums.item43 > 0) && !(sums.item44 > 0))
        return false;
    // The same two items sit on different report lines: 52 and 73 in B09, 25 and 37 in the other
    // kinds. Only B08 narrows the update to sub-item '01'.
    const QString i43 = b09 ? QStringLiteral("52") : QStringLiteral("25");
    const QString i44 = b09 ? QStringLiteral("73") : QStringLiteral("37");
    const QString sub = b08 ? QStringLiteral(" AND masotieumuc = '01'") : QString();
    for (const auto& [item, v] : {std::pair{i43, sums.item43}, std::pair{i44, sums.item44}})
        run(QStringLiteral("UPDATE %1 SET %2 = ?, Str%2 = ? WHERE masomuc = ?%3").arg(lines, column, sub),
            {v, textOfNumber(v), item});
    return true;
}

// Step 8: the estimate column of a settlement from the unit's estimate.
void estimateColumn(PrefillRun& run, const WriteContext& ctx, const PrefillInput& in, const QString& lines)
{
    // Each settlement kind has its matching estimate kind, B07 with B14 and B08 with B15, the b
    // and c forms of B08 with their own. Any other kind leaves the column alone.
    QString source;
    if (isOneOf(in.title.kind, {K::B07, K::B07b}))
        source = QStringLiteral("B14-");
    else if (in.title.kind == K::B08b)
        source = QStringLiteral("B15b");
    else if (in.title.kind == K::B08c)
        source = QStringLiteral("B15c");
    else if (in.title.kind == K::B08)
        source = QStringLiteral("B15-");
    else
        return;
    // When the unit has several estimates of that kind, the one with the lowest id is used.
    const QVariant id = run.s.scalar(QStringLiteral("SELECT id FROM %1 WHERE tendonvi = ? COLLATE NOCASE AND loaibaocao "
                                                    "LIKE ? ESCAPE '\\' ORDER BY id LIMIT 1")
                                         .arg(ctx.finance.qualify(QStringLiteral("baocaoNSCD"))),
                                     {in.unitName, kindPattern(source)});
    if (id.isNull())
        return;
    // The inner min(id) keeps one stored line per item and sub-item. Without it a duplicated pair
    // would give SQLite several source rows for one line, and which of them it used would be
    // arbitrary. Lines with no counterpart in the estimate keep their figure.
    run(QStringLiteral("UPDATE %1 AS t SET Sodutoan = x.sodutoan, StrSodutoan = x.strsodutoan FROM (SELECT masomuc, "
                       "masotieumuc, sodutoan, strsodutoan FROM %2 WHERE id IN (SELECT min(id) FROM %2 WHERE IDdonvi = ? "
                       "GROUP BY masomuc, masotieumuc)) AS x WHERE t.stt > 0 AND t.masomuc = x.masomuc AND "
                       "t.masotieumuc = x.masotieumuc")
            .arg(lines, ctx.finance.qualify(QStringLiteral("chitieuNSCD"))),
        {id});
}

// Step 10: last year's figures of an estimate from the latest earlier report.
bool lastYearColumn(PrefillRun& run, const PrefillInput& in, const PreviousReportSource& src, const Earlier& e,
                    const QString& lines)
{
    if (!isOneOf(in.title.kind, {K::B14, K::B15, K::B17}) || e.latest == 0)
        return false;
    // The stored lines come from the source's schema, which may be last year's attached file, and
    // not always from the finance file in use.
    const QString stored = db::quoteIdent(src.schema()) + QStringLiteral(".chitieuNSCD");
    // The settled figure of the earlier report becomes the estimate's last-year figure, number and
    // text together. As in the estimate step, only the first stored line of each item and sub-item
    // counts.
    run(QStringLiteral("UPDATE %1 AS t SET SouocTHnamtruoc = x.soquyettoan, StrSouocTHnamtruoc = x.strsoquyettoan FROM "
                       "(SELECT masomuc, masotieumuc, soquyettoan, strsoquyettoan FROM %2 WHERE id IN (SELECT min(id) FROM "
                       "%2 WHERE IDdonvi = ? GROUP BY masomuc, masotieumuc)) AS x WHERE t.stt > 0 AND t.masomuc = "
                       "x.masomuc AND t.masotieumuc = x.masotieumuc")
            .arg(lines, stored),
        {e.latest});
    return true;
}

// Step 11: the cumulative column. No day of the year counts twice: the
// earlier reports summed are chosen so that none overlaps another.
bool cumulativeColumn(PrefillRun& run, const WriteContext& ctx, const PrefillInput& in, const Earlier& e,
                      const QString& lines)
{
    if (!hasAccumulatedColumn(in.title.kind) || !in.replaceAccumulated)
        return false;
    const Days d = daysOf(in.period, ctx.year);
    const bool fromJan1 = d.firstMmdd() == QLatin1String("0101");
    // Item numbers are compared as text, which orders two-digit numbers correctly. Item 26 is left
    // out because it is an opening balance: it is taken once for the year and not summed over the
    // periods.
    const QString above21 = QStringLiteral("masomuc > '21' AND masomuc <> '26'");
    // Clearing first gives 0 to lines the earlier reports do not have, and keeps a cumulative left
    // by a former run from being counted again.
    run(QStringLiteral("UPDATE %1 SET soluyke = 0 WHERE %2").arg(lines, above21));
    // A period that starts on 1 January has no earlier days in the year, so its cumulative is the
    // period's own figure.
    if (!fromJan1 && !e.list.isEmpty()) {
        QStringList ids;
        for (qint64 id : chooseNonOverlappingReports(e.list))
            ids << QString::number(id);
        // Most items are summed on their total line '00' only. Item 24 is summed on its sub-items
        // only, and item 31 on both. The ids are integers turned to digits, so they are joined
        // into the SQL directly.
        if (!ids.isEmpty())
            run(QStringLiteral("UPDATE %1 AS t SET soluyke = x.s FROM (SELECT masomuc, masotieumuc, sum(soquyettoan) AS s "
                               "FROM %2 WHERE IDdonvi IN (%3) AND ((masomuc > '21' AND masomuc <> '24' AND masomuc <> "
                               "'26' AND masotieumuc = '00') OR (masotieumuc <> '00' AND masomuc IN ('24', '31'))) GROUP "
                               "BY masomuc, masotieumuc) AS x WHERE t.stt > 0 AND t.masomuc = x.masomuc AND "
                               "t.masotieumuc = x.masotieumuc")
                    .arg(lines, ctx.finance.qualify(QStringLiteral("chitieuNSCD")), ids.join(u',')));
    }
    // The year's opening line, from the earliest earlier report of the year.
    if (e.earliest != 0 && e.earliestFirst == QLatin1String("0101")) {
        // The year's opening is the one of the report that began on 1 January. If the first
        // quarter opened with 100 and the second with 150, the cumulative column shows 100. When
        // no report starts on that day, item 26 is not touched here.
        const db::Recordset o = run.read(QStringLiteral("SELECT soquyettoan FROM %1 WHERE IDdonvi = ? AND masomuc = '26' "
                                                        "AND masotieumuc = '00' ORDER BY id LIMIT 1")
                                             .arg(ctx.finance.qualify(QStringLiteral("chitieuNSCD"))),
                                         {e.earliest});
        if (o.recordCount() > 0)
            run(QStringLiteral("UPDATE %1 SET soluyke = ? WHERE stt > 0 AND masomuc = '26' AND masotieumuc = '00'")
                    .arg(lines),
                {o.valueAt(0, 0)});
    }
    // Earlier periods of 300 and a period of 200 give 500. Either side may be NULL, and without
    // coalesce that would make the whole sum NULL.
    run(QStringLiteral("UPDATE %1 SET soluyke = coalesce(soluyke, 0) + coalesce(soquyettoan, 0) WHERE %2")
            .arg(lines, above21));
    textsFromNumbers(run, lines, QStringLiteral("soluyke"));
    // The grid's hidden cumulative column holds the figure before the
    // period, which a retyped period's figure is added to; so a line summed
    // here keeps its cumulative less its own figure there (item 26 and the
    // base lines carry their cumulative as it is). Its number goes with the
    // text, as the save would store it: the recomputation that follows sums
    // an item's sub-items by their numbers.
    const db::Recordset rs = run.read(
        QStringLiteral("SELECT id, soluyke, CASE WHEN %2 THEN coalesce(soquyettoan, 0) ELSE 0 END FROM %1")
            .arg(lines, above21));
    for (int i = 0; run.ok() && i < rs.recordCount(); ++i) {
        // Carrying on the example of 500 with a period figure of 200, this gives back 300. The
        // number stored below is read from this text, so the two agree after rounding to whole
        // units.
        const QString before = textOfNumber(rs.valueAt(i, 1).toDouble() - rs.valueAt(i, 2).toDouble());
        run(QStringLiteral("UPDATE %1 SET strsoquyettoancqtn = ?, soquyettoancqtn = ? WHERE id = ?").arg(lines),
            {before, numberOfText(before), rs.valueAt(i, 0)});
    }
    // The recompute is wanted whenever there are lines, since the cumulative of each item was just
    // rewritten.
    return run.s.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(lines)).toLongLong() > 0;
}

// Step 12: the opening line.
bool openingLine(PrefillRun& run, const WriteContext& ctx, const PrefillInput& in, const PreviousReportSource& src,
                 const Earlier& e, const QString& lines)
{
    static const QStringList settled{QStringLiteral("soquyettoan"), QStringLiteral("soquyettoancoso"),
                                     QStringLiteral("soquyettoancqqh"), QStringLiteral("soquyettoancqtn")};
    // An earlier report takes precedence over the opening balances: once one is found the balances
    // are not read, even if it lacks the wanted line.
    if (e.latest != 0) {
        const bool b0708 = isOneOf(in.title.kind, {K::B07, K::B07b, K::B08});
        const QString from = b0708 ? QStringLiteral("48") : QStringLiteral("64");
        const QString to = b0708 ? QStringLiteral("26") : QStringLiteral("54");
        // Each number is followed by its text, so value 0 is soquyettoan and value 1 its text; the
        // year-start case below relies on these positions.
        QStringList cols;
        for (const QString& c : settled)
            cols << c << QStringLiteral("Str") + c;
        const db::Recordset o = run.read(QStringLiteral("SELECT %1 FROM %2.chitieuNSCD WHERE IDdonvi = ? AND masomuc = ? "
                                                        "ORDER BY id LIMIT 1")
                                             .arg(cols.join(u','), db::quoteIdent(src.schema())),
                                         {e.latest, from});
        if (o.recordCount() == 0)
            return false;
        QStringList sets;
        db::Params p;
        for (int c = 0; c < cols.size(); ++c) {
            sets << cols[c] + QStringLiteral(" = ?");
            p << o.valueAt(0, c);
        }
        // When the figures come from last year the period starts on 1 January, so the opening is
        // the cumulative too. Strsoquyettoancqtn is already in the list from the loop; SQLite
        // applies only the rightmost assignment of a repeated column, so this block has to come
        // after it.
        if (src.fromLastYear()) {
            sets << QStringLiteral("soluyke = ?") << QStringLiteral("Strsoluyke = ?")
                 << QStringLiteral("Strsoquyettoancqtn = ?");
            p << o.valueAt(0, 0) << o.valueAt(0, 1) << o.valueAt(0, 1);
        }
        // The item number belongs to the WHERE placeholder and must be the last value added.
        p << to;
        run(QStringLiteral("UPDATE %1 SET %2 WHERE stt > 0 AND masomuc = ?").arg(lines, sets.join(u',')), p);
        return true;
    }

    const QString balances = ctx.finance.qualify(QStringLiteral("sodudaunam"));
    double amount = 0;
    QString column = QStringLiteral("soquyettoan");
    bool cumulative = false;
    // For a unit other than the own one, the opening is the debit balance of account 341 kept
    // under that unit's name. For the own unit it is the fund's credit opening less all such
    // debits.
    if (!vntext::equalNoCase(in.storedName, in.ownName)) {
        const db::Recordset b = run.read(QStringLiteral("SELECT sodudaunamvndno FROM %1 WHERE matk = '341' AND tenphongban "
                                                        "= ? COLLATE NOCASE ORDER BY id LIMIT 1")
                                             .arg(balances),
                                         {in.storedName.trimmed()});
        if (b.recordCount() == 0 || !(b.valueAt(0, 0).toDouble() > 0))
            return false;
        amount = b.valueAt(0, 0).toDouble();
    } else {
        const db::Recordset b = run.read(
            QStringLiteral("SELECT sodudaunamvndco FROM %1 WHERE mucnscd = '26' ORDER BY id LIMIT 1").arg(balances));
        double fund = b.recordCount() > 0 ? b.valueAt(0, 0).toDouble() : 0;
        // A fund's opening typed on account 461 without an item counts as item 26.
        if (const auto typed = balances::fundOpeningWithoutItem(run.s, balances))
            fund = *typed;
        if (!(fund > 0))
            return false;
        // The pattern takes account 341 and its sub-accounts for every unit. A fund of 1000 with
        // 300 of these debits opens at 700; with no such rows the sum is NULL and reads as 0.
        const QVariant debit341 =
            run.s.scalar(QStringLiteral("SELECT sum(sodudaunamvndno) FROM %1 WHERE matk LIKE '341%'").arg(balances));
        amount = fund - debit341.toDouble();
        // A grassroots unit gets the amount in the main and cumulative columns. Any other own kind
        // gets it in the column of its level, chosen by the pattern.
        if (in.ownGrassroots)
            cumulative = true;
        else if (like(in.ownKind, u"C? quan L?L? qu?n*"))
            column = QStringLiteral("soquyettoancqqh");
        else
            column = QStringLiteral("soquyettoancqtn");
    }
    // Rounded before both uses, so the stored number equals the whole units shown in its text.
    amount = std::round(amount);
    const QString t = textOfNumber(amount);
    if (cumulative)
        run(QStringLiteral("UPDATE %1 SET soquyettoan = ?, Strsoquyettoan = ?, soluyke = ?, Strsoluyke = ?, "
                           "Strsoquyettoancqtn = ? WHERE stt > 0 AND masomuc = '26'")
                .arg(lines),
            {amount, t, amount, t, t});
    else
        run(QStringLiteral("UPDATE %1 SET %2 = ?, Str%2 = ? WHERE stt > 0 AND masomuc = '26'").arg(lines, column),
            {amount, t});
    return true;
}

// Step 13: the consolidated kinds' level sums from item 22 on, then the
// total and group lines.
void finish(PrefillRun& run, const WriteContext& ctx, const PrefillInput& in, const QString& lines, LineTask& task)
{
    // Nothing is summed unless an earlier step changed figures and asked for it.
    if (task != LineTask::RecomputeLines)
        return;
    const bool b08 = in.title.kind == K::B08;
    if (b08 || in.title.kind == K::B15) {
        // The name is also the stem of the three level columns: soquyettoan is summed from
        // soquyettoancoso, soquyettoancqqh and soquyettoancqtn, and sodutoan likewise.
        const QString f = b08 ? QStringLiteral("soquyettoan") : QStringLiteral("sodutoan");
        const db::Recordset start =
            run.read(QStringLiteral("SELECT stt, id FROM %1 WHERE masomuc = '22' ORDER BY stt, id LIMIT 1").arg(lines));
        if (start.recordCount() > 0) {
            run(QStringLiteral("UPDATE %1 SET %2 = coalesce(%2coso, 0) + coalesce(%2cqqh, 0) + coalesce(%2cqtn, 0) WHERE "
                               "coalesce(stt, 0) > coalesce(?1, 0) OR (coalesce(stt, 0) = coalesce(?1, 0) AND id >= ?2)")
                    .arg(lines, f),
                {start.valueAt(0, 0), start.valueAt(0, 1)});
            textsFromNumbers(run, lines, f);
        }
    }
    if (!run.ok())
        return;
    LineContext lc = lineContext(ctx.db(), in.title, in.mode, in.rateKP, in.rateDP);
    lc.table = lines;
    // A failure is turned into the run's error, so the caller rolls back the lines the recompute
    // had already written along with the earlier steps.
    if (!TinhLaiCacDong(lc, task, QStringLiteral("tatca"), QStringLiteral("22"), QStringLiteral("01")))
        run.error = QStringLiteral("TinhLaiCacDong");
}

} // namespace

// Each item is the sum of its postings with IDNSCD other than 1 less those with IDNSCD 1: 900 and
// 200 give 700. A posting with an empty IDNSCD falls in neither sum. Both end days count, and a
// posting naming the unit on both sides is counted once because the names are joined by OR.
Items4344 TinhThuChiMuc4344(const WriteContext& ctx, const QString& unit, const QString& fromKey, const QString& toKey)
{
    Items4344 m;
    const db::Recordset rs = db::Recordset::snapshot(
        ctx.db(),
        QStringLiteral("SELECT sum(CASE WHEN l.mucnscd = '43' AND l.IDNSCD <> 1 THEN l.sotienvnd END), "
                       "sum(CASE WHEN l.mucnscd = '43' AND l.IDNSCD = 1 THEN l.sotienvnd END), "
                       "sum(CASE WHEN l.mucnscd = '44' AND l.IDNSCD <> 1 THEN l.sotienvnd END), "
                       "sum(CASE WHEN l.mucnscd = '44' AND l.IDNSCD = 1 THEN l.sotienvnd END) "
                       "FROM %1 AS l JOIN %2 AS c ON c.id = l.idct WHERE (l.Tenphongbanno = ?1 COLLATE NOCASE OR "
                       "l.Tenphongbanco = ?1 COLLATE NOCASE) AND c.ngayctchuan >= ?2 AND c.ngayctchuan <= ?3 AND "
                       "l.mucnscd IN ('43', '44')")
            .arg(ctx.finance.qualify(QStringLiteral("chitietct")), ctx.finance.qualify(QStringLiteral("chungtu"))),
        {unit, fromKey, toKey});
    if (!rs.ok() || rs.recordCount() == 0)
        return m;
    m.item43 = std::round(rs.valueAt(0, 0).toDouble() - rs.valueAt(0, 1).toDouble());
    m.item44 = std::round(rs.valueAt(0, 2).toDouble() - rs.valueAt(0, 3).toDouble());
    return m;
}

QString previousYearFinance(const QString& financePath, const QString& year)
{
    // Expects the path to end in a four-digit year and ".mdb", eight characters in all:
    // "tc2024.mdb" with the year "2024" gives "tc2023.mdb". The new year is computed from the
    // argument, not from the path.
    const QString path = financePath.left(financePath.size() - 8) +
                         QStringLiteral("%1").arg(year.toInt() - 1, 4, 10, QLatin1Char('0')) + QStringLiteral(".mdb");
    if (QFileInfo(path).isFile())
        return path;
    // The data folder may hold the name in other letters.
    const QFileInfo fi(path);
    for (const QString& name : QDir(fi.absolutePath()).entryList(QDir::Files))
        if (name.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
            return fi.absolutePath() + u'/' + name;
    // May name a file that does not exist, so the caller has to check.
    return path;
}

// Chooses where earlier reports are read. A period starting after 1 January uses the finance file
// in use up to its first day; one starting on 1 January attaches last year's file and takes the
// whole year. The schema is set last, so it stays empty after any failure.
PreviousReportSource::PreviousReportSource(const WriteContext& ctx, const QString& period) : s_(ctx.session)
{
    const Days d = daysOf(period, ctx.year);
    if (!d.ok())
        return;
    if (d.firstMmdd() != QLatin1String("0101")) {
        schema_ = ctx.finance.schemaName();
        cutoff_ = d.firstMmdd();
        return;
    }
    cutoff_ = QStringLiteral("1231");
    lastYear_ = true;
    const QString path = previousYearFinance(ctx.finance.path(), ctx.year);
    if (!QFileInfo(path).isFile())
        return;
    // A fresh alias for each attach keeps two sources on one session from clashing; the atomic
    // counter also holds across threads.
    static std::atomic<int> counter{0};
    const QString alias = QStringLiteral("namtruoc%1").arg(++counter);
    // The path is percent-encoded except for "/", because a "?" or "#" in a folder name would
    // otherwise end the file part of the URI.
    const QString uri = QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")) +
                        QStringLiteral("?mode=ro");
    db::Session& s = *s_;
    QString failure;
    // Attaching is refused inside a transaction, so the source must be built before one is opened
    // on the session.
    if (s.inTransaction()) {
        failure = QStringLiteral("cannot attach inside a transaction");
    } else if (!s.exec(QStringLiteral("ATTACH DATABASE ? AS ") + db::quoteIdent(alias), {uri})) {
        failure = s.lastError();
    } else {
        // Noted as soon as the attach succeeds, so the destructor detaches the file even if the
        // table check below fails.
        alias_ = alias;
        // The finance file's tables, read now: a damaged file fails here.
        const QVariant n = s.scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND "
                                                   "lower(name) IN ('tonghopchitietthnscd', 'chungtu')")
                                        .arg(db::quoteIdent(alias)));
        if (n.isNull())
            failure = s.lastError();
        else if (n.toInt() < 2)
            failure = QStringLiteral("Không có các bảng dữ liệu tài chính trong file ") + path;
    }
    if (!failure.isEmpty()) {
        // The failure is only logged. The prefill can still run, without figures from an earlier
        // report.
        GhiLog(failure + QStringLiteral(" -  ") + kNgu);
        return;
    }
    schema_ = alias_;
}

// The alias ends with this object, so it must outlive every read made through its schema.
PreviousReportSource::~PreviousReportSource()
{
    if (!alias_.isEmpty() && s_)
        s_->exec(QStringLiteral("DETACH DATABASE ") + db::quoteIdent(alias_));
}

double accumulatedTotal(const WriteContext& ctx)
{
    // The sum over no lines is NULL, which reads as 0.
    return ctx.db()
        .scalar(QStringLiteral("SELECT sum(soluyke) FROM %1").arg(ctx.work.qualify(QStringLiteral("chitieuNSCDtemp"))))
        .toDouble();
}

bool hasAccumulatedColumn(KindCode kind)
{
    return isOneOf(kind, {K::B07, K::B07b});
}

// Runs the steps in one transaction on the scratch lines, so either all of them take effect or
// none. A step that changed figures needing new totals raises the flag, and finish then recomputes
// once at the end.
PrefillResult TrichSoLieuKyTruoc(const WriteContext& ctx, const PrefillInput& in, const PreviousReportSource& src)
{
    PrefillResult out;
    db::Session& s = ctx.db();
    const QString lines = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp"));
    // Only the scratch lines are written: the shared files are read, so
    // another machine's pending save neither stalls nor fails the run.
    WorkTransaction tx(s);
    PrefillRun run{s, QString()};
    if (!tx.ok())
        run.error = s.lastError();
    bool changed = false;
    if (run.ok() && has(in.tasks, PrefillTask::Items4344)) {
        out.items4344Done = isOneOf(in.title.kind, {K::B07, K::B08b, K::B08, K::B09});
        // The step is called on the left of "||" so that it runs even when the flag is already
        // set; the steps below keep the same order.
        changed = items4344(run, ctx, in, lines, out.sums) || changed;
    }
    // Copying the estimate column does not by itself ask for the recompute.
    if (run.ok() && has(in.tasks, PrefillTask::Estimate))
        estimateColumn(run, ctx, in, lines);
    const Earlier e = run.ok() ? readEarlier(run, ctx, in, src) : Earlier{};
    if (run.ok())
        changed = lastYearColumn(run, in, src, e, lines) || changed;
    if (run.ok() && has(in.tasks, PrefillTask::Accumulated))
        changed = cumulativeColumn(run, ctx, in, e, lines) || changed;
    if (run.ok() && has(in.tasks, PrefillTask::Balance))
        changed = openingLine(run, ctx, in, src, e, lines) || changed;
    if (changed)
        out.task = LineTask::RecomputeLines;
    finish(run, ctx, in, lines, out.task);
    if (!run.ok() || !tx.commit()) {
        // The database's error text is taken before the rollback, which may replace it.
        out.error = run.ok() ? s.lastError() : run.error;
        tx.rollback();
        GhiLog(QStringLiteral("TrichSoLieuKyTruoc : ") + out.error);
        // The changed lines were rolled back, so the caller must not be told to recompute or that
        // it was done.
        out.task = LineTask::None;
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace budget
