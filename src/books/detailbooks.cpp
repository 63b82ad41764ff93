// Account detail books and account summary books, each made as its kind's
// row of the catalogue says.
#include "books/bookcatalog.h"
#include "books/bookextract.h"
#include "books/bookframe.h"
#include "books/moneybooks.h"
#include "platform/db/session.h"

#include <QtCore/QSet>
#include "core/accountsummary.h"
#include "core/likepattern.h"

#include <sqlite3.h>

#include <cmath>

namespace books {

namespace {

// "L.matkno LIKE 'account%'" with the account matched literally.
QString prefixPattern(const QString& account)
{
    // The wildcard goes on after the literal matching is set up, so it alone stands for more
    // characters: "111" takes 111 and 1112 but not 112.
    return likeLiteral(account) + u'%';
}

// Puts the frame's group columns before the rest in one comma list for the summary's grouping.
// With the rest "matk", ",tenphongban" gives "tenphongban,matk", and an empty frame gives plain
// "matk".
QString groupColumns(const QString& cotNhom, const QString& rest)
{
    QString g = cotNhom;
    // One leading comma is taken off, since a list that began with it would not be valid SQL once
    // it stands first.
    if (g.startsWith(u','))
        g.remove(0, 1);
    return g.isEmpty() ? rest : g + u',' + rest;
}

// Writes a number as a report formula's literal. Fixed notation keeps large sums out of the
// exponent form: 1234567.5 becomes "1234567.500000" and then "1234567.5", never "1.23457e+06".
QString number(double v)
{
    QString t = QString::number(v, 'f', 6);
    // The test for the point ends the trimming once the point is gone, so a whole number keeps its
    // own zeros: "1200.000000" shrinks to "1200." and then to "1200", not to "12".
    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
        t.chop(1);
    return t;
}

bool run(db::Session& s, const QString& sql, const db::Params& p = {})
{
    return s.exec(sql, p);
}

// The summary's sums that the rows' read of this thread adds to, while it runs.
thread_local PeriodPostings* postingsTallied = nullptr;

// The rows' read sums the account's period postings for the summary as it
// goes (posting_tally(side, in the account, dong, foreign), true for every
// row): side 0 a debit line, 1 a credit line, 2 an opening row (not summed).
void postingTally(sqlite3_context* c, int, sqlite3_value** v)
{
    // The result is set before any return, because the call stands in the WHERE clause: a path
    // that left it unset would give null and drop the row from the book.
    sqlite3_result_int(c, 1);
    PeriodPostings* p = postingsTallied;
    if (!p)
        return;
    const int side = sqlite3_value_int(v[0]);
    // A null side test reads as 0 here, so a line with no account on this side is passed over like
    // one outside the range. The row still prints, since the result is already true.
    if (side > 1 || sqlite3_value_int(v[1]) == 0)
        return;
    // The side is marked as having lines before its amounts are looked at, so a line with null or
    // unusable amounts still counts as a line.
    const bool credit = side == 1;
    (credit ? p->creditLines : p->debitLines) = true;
    // Below this bound whole numbers and their sums are held exactly in a double, so the total
    // does not depend on the order in which the rows are read.
    constexpr double limit = 4503599627370496.0; // 2^52
    // The order matches the arguments: index 0 is the dong amount in v[2], index 1 the foreign
    // amount in v[3].
    double* sums[] = {credit ? &p->creditVnd : &p->debitVnd, credit ? &p->creditForeign : &p->debitForeign};
    for (int i = 0; i < 2; ++i) {
        sqlite3_value* a = v[2 + i];
        double d = 0;
        switch (sqlite3_value_type(a)) {
        case SQLITE_NULL:
            // This goes on to the next amount of the loop, not out of the switch. A null adds
            // nothing and leaves the sums exact, as SQL's own sum does.
            continue;
        case SQLITE_INTEGER: {
            const sqlite3_int64 n = sqlite3_value_int64(a);
            // The integer is tested before it is converted, because a larger one could be rounded
            // on the way to a double and the test would then see the rounded value.
            if (n >= sqlite3_int64(limit) || n <= -sqlite3_int64(limit)) {
                p->exact = false;
                continue;
            }
            d = double(n);
            break;
        }
        case SQLITE_FLOAT:
            d = sqlite3_value_double(a);
            // Written as a negation so that a value that fails the comparison is refused too. A
            // fraction such as 0.5 is refused by the second test, as it differs from its whole
            // part.
            if (!(std::fabs(d) < limit) || d != std::trunc(d)) {
                p->exact = false;
                continue;
            }
            break;
        default: // a text or a blob: the summary's own read sums it
            p->exact = false;
            continue;
        }
        *sums[i] += d;
        // The absolute values are summed because signed ones can cancel: 3e15 and -3e15 add up to
        // 0, but their magnitude of 6e15 is over the limit of about 4.5e15. One magnitude serves
        // all four sums, so it bounds every partial sum.
        p->magnitude += std::fabs(d);
    }
    // exact is only ever cleared in this function, so one bad amount or one overrun marks the
    // whole read, whatever the later rows hold.
    if (!(p->magnitude < limit))
        p->exact = false;
}

// The function on the session (it adds nothing outside a tallied read).
bool installPostingTally(sqlite3* db)
{
    // Gives false for a null handle or a refused registration, and detailBook then builds the
    // whole summary by the ordinary way. SQLITE_DIRECTONLY keeps the function out of views and
    // triggers. Registering it again on the same session replaces the earlier entry.
    return db && sqlite3_create_function_v2(db, "posting_tally", 4, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, postingTally, nullptr,
                                            nullptr, nullptr) == SQLITE_OK;
}

// The sums the rows' reads add to within its scope.
struct TalliedRead {
    // A null pointer is allowed and means a read without a tally. The pointer belongs to the
    // thread, so the read must run on the thread that made this object.
    explicit TalliedRead(PeriodPostings* p) { postingsTallied = p; }
    // The pointer goes back to null and not to an earlier value, so two of these must not be
    // nested: the inner one would end the outer one's tally.
    ~TalliedRead() { postingsTallied = nullptr; }
};

// The rows of an account detail book in book order, read in one statement:
// the period's lines (debit half, credit half) and the opening rows of the
// summary, each value what the book table would have kept; the section
// labels (the unit's code before its name, or the item and sub-item with
// their names), amounts in shown units. Only the columns the layout names.
db::Recordset detailRows(const BookContext& ctx, db::Session& s, const BookKind& k, const BookRequest& r, const ExtractSlots& ks, const FrameFilters& frame,
                         const ExtractHalf& opening, const QString& openingWhere, const QString& lead,
                         const QSet<QString>& printed, const QString& tallied)
{
    const bool items = k.is(ItemSections);
    const QStringList amounts{QStringLiteral("sotienvndno"),       QStringLiteral("sotienvndco"),
                              QStringLiteral("sotienvndduno"),     QStringLiteral("sotienvndduco"),
                              QStringLiteral("sotienngoaiteno"),   QStringLiteral("sotienngoaiteco"),
                              QStringLiteral("sotienngoaiteduno"), QStringLiteral("sotienngoaiteduco")};
    // Columns the statement needs for the order and the labels even when the layout does not print
    // them. They go into the inner select, and only the printed ones come out of the outer one.
    const QSet<QString> needed{QStringLiteral("ngayctchuan"), QStringLiteral("sodudauky"), QStringLiteral("chitietctid"),
                               QStringLiteral("tenphongban"), QStringLiteral("tendoituong"), QStringLiteral("strsotienngoaiteno"),
                               QStringLiteral("strsotienngoaiteco")};
    // This one list sets the column order of the debit half, the credit half and the openings.
    // UNION ALL matches columns by position and not by name, so the three must be built from the
    // same list.
    QList<BookColumn> cols;
    for (const BookColumn& c : bookColumns(ctx)) {
        const QString key = c.name.toLower();
        if (key != QLatin1String("id") && (printed.contains(key) || needed.contains(key)))
            cols << c;
    }
    const auto q = [](const QString& n) { return db::quoteIdent(n); };
    // 1. The lines, then the openings.
    const ExtractHalf halves[] = {extractHalf(ctx, r, ks, frame, true), extractHalf(ctx, r, ks, frame, false)};
    // The extra columns of each half: bh tells debit (0) from credit (1), and the two ids settle
    // ties so that equal dates print in a stable order. With a tally the raw amounts and the side
    // test follow. The account stands in the SQL text there, not as a bound value, so it has to be
    // plain digits. For 111 the range takes 1112 and stops before 112.
    QStringList sides[2];
    for (int half = 0; half < 2; ++half) {
        sides[half] = extractedValues(cols, halves[half], {}, QStringLiteral("NULL"))
                      << QStringLiteral("%1 AS bh").arg(half) << QStringLiteral("H.id AS bk1") << QStringLiteral("L.id AS bk2");
        // The summary's own test of the side (the digits' range) and the
        // line's amounts, for its sums.
        if (!tallied.isEmpty())
            sides[half] << QStringLiteral("L.Sotienvnd AS tally_vnd") << QStringLiteral("L.Sotienngoaite AS tally_foreign")
                        << QStringLiteral("(L.Matk%1 >= '%2' AND L.Matk%1 < '%2' || char(65535)) AS tally_side")
                               .arg(half ? QStringLiteral("co") : QStringLiteral("no"), tallied);
    }
    const Statement lines = bothHalves(halves[0], halves[1], sides[0], sides[1]);
    QString src = lines.sql;
    // The question marks are matched by position, so the openings' values may only be appended
    // after those of the lines, as their text is.
    db::Params params = lines.params;
    if (!opening.columns.isEmpty()) {
        // An opening row is bh 2 with its rowid and 0 for the two ids. A tally adds three columns
        // to each half, so three fillers are added here as well, or the parts of the union would
        // differ in their number of columns.
        src += QStringLiteral(" UNION ALL SELECT %1, 2, rowid, 0%4 FROM %2%3")
                   .arg(extractedRow(cols, opening, {}, QStringLiteral("NULL")), workTable(ctx, QStringLiteral("tonghoptaikhoan")),
                        openingWhere, tallied.isEmpty() ? QString() : QStringLiteral(", NULL, NULL, 0"));
        // The bound values in the order the row names their columns.
        for (const BookColumn& c : cols) {
            // opening.params holds values for the "?" entries only, so the index is the number of
            // "?" before this one. With the values "?", "?", "''", "0" the date at position 1 has
            // one before it and takes params[1], the start key.
            for (qsizetype i = 0; i < opening.columns.size(); ++i)
                if (opening.columns.at(i).compare(c.name, Qt::CaseInsensitive) == 0 && opening.values.at(i) == QLatin1String("?"))
                    params << opening.params.at(opening.values.mid(0, i).count(QStringLiteral("?")));
        }
    }
    // 2. The section labels.
    QHash<QString, QString> e;
    QString with;
    // Opening rows keep their unit in strsotienngoaiteno and their counterparty in
    // strsotienngoaiteco, where detailBook puts them. The lines have them in tenphongban and
    // tendoituong. The test of bh picks the right pair, so an opening falls into the same section
    // as its lines.
    if (!items) {
        // The lines label their sections by their own unit and counterparty.
        const QString unitName = QStringLiteral("(CASE WHEN bh < 2 THEN tenphongban ELSE strsotienngoaiteno END)");
        const QString whoName = QStringLiteral("(CASE WHEN bh < 2 THEN tendoituong ELSE strsotienngoaiteco END)");
        QString code = QStringLiteral("'    '");
        // The code is looked up once for each distinct unit name, not for each row. x tells
        // whether the unit is in the list at all, so that an unlisted one gets blanks in place of
        // a null code, which would make the whole label null.
        if (r.byUnitCode) {
            with = QStringLiteral(", c AS MATERIALIZED (SELECT u, (SELECT q.maphongban FROM qrphongban q WHERE q.tenphongban = u"
                                  " LIMIT 1) AS k, EXISTS (SELECT 1 FROM qrphongban q WHERE q.tenphongban = u) AS x FROM"
                                  " (SELECT DISTINCT %1 COLLATE NOCASE AS u FROM a))")
                       .arg(unitName);
            code = QStringLiteral("(CASE WHEN c.x THEN c.k || '    ' ELSE '    ' END)");
        }
        e.insert(QStringLiteral("sohieuctno"), code);
        // The four blanks after the code pad it to a fixed width: "A1" becomes "A1  -" and then
        // the unit's name. A row without a unit keeps its null or empty value and gets no dash.
        e.insert(QStringLiteral("strsotienngoaiteno"),
                 QStringLiteral("CASE WHEN %1 IS NOT NULL AND %1<>'' THEN substr(%2,1,4) || '-' || %1 ELSE %1 END").arg(unitName, code));
        e.insert(QStringLiteral("strsotienngoaiteco"), whoName);
    } else {
        const bool state = k.is(StateItems);
        const QString list = state ? QStringLiteral("qrMLNSNN") : QStringLiteral("qrMLNSCD");
        // Stays empty for the state list, and has to: that list's own-line condition ends in an
        // ORDER BY, and a further AND after it would not be valid SQL.
        const QString offered = state ? QString() : QStringLiteral(" AND (q.ketoan>0 OR q.ketoansnct>0)");
        // The item's own line: "00" in the union list; the state list's
        // entry writes "0000" for an item without a sub-item, older lists "00".
        const QString own = state ? QStringLiteral("q.tieumuc IN ('0000','00') ORDER BY length(q.tieumuc) DESC")
                                       : QStringLiteral("q.tieumuc = '00'");
        // One row for each item and sub-item pair that occurs, with both names. For the state list
        // the longest match comes first, so "0000" is taken before "00" when both are there.
        with = QStringLiteral(", n AS MATERIALIZED (SELECT m, t, (SELECT trim(q.chitieu) FROM %1 q WHERE q.muc = m AND %2%3 LIMIT 1)"
                              " AS mn, (SELECT q.chitieu FROM %1 q WHERE q.muc = m AND q.tieumuc = t%3 LIMIT 1) AS tn FROM"
                              " (SELECT DISTINCT tenphongban COLLATE NOCASE AS m, tendoituong COLLATE NOCASE AS t FROM a))")
                   .arg(list, own, offered);
        // A code without a name in the list keeps its code in the label, so
        // two unnamed items never share one section and one total.
        e.insert(QStringLiteral("tennganhang"), QStringLiteral("n.mn"));
        e.insert(QStringLiteral("strsotienngoaiteno"), QStringLiteral("'Mục ' || trim(a.tenphongban) || ' : ' || ifnull(n.mn,'')"));
        e.insert(QStringLiteral("strsotienngoaiteco"), QStringLiteral("'Tiểu mục ' || trim(a.tendoituong) || ' : ' || ifnull(n.tn,'')"));
    }
    e.insert(QStringLiteral("tkgoc"), QStringLiteral("''"));
    // Only the shown amounts are scaled. The tally reads its own raw columns, so the period's sums
    // stay in whole dong.
    for (const QString& a : amounts)
        e.insert(a, QStringLiteral("a.") + q(a) + QStringLiteral("/1000"));
    QStringList inner, out;
    for (const BookColumn& c : cols) {
        const QString key = c.name.toLower();
        const auto it = e.constFind(key);
        // A column with an entry in e is replaced by that expression under the same name. The
        // outer ORDER BY therefore sorts by the finished labels and not by the raw values.
        inner << (it == e.constEnd() ? QStringLiteral("a.") + q(c.name) : it.value()) + QStringLiteral(" AS ") + q(c.name);
        if (printed.contains(key))
            out << q(c.name);
    }
    // The join is chosen by how the extra table's text begins, so that text must keep starting
    // with ", c" or ", n". LEFT JOIN keeps the rows whose unit or item is in no list.
    QString from = QStringLiteral(" FROM a");
    if (with.startsWith(QLatin1String(", c")))
        from += QStringLiteral(" LEFT JOIN c ON c.u = (CASE WHEN a.bh < 2 THEN a.tenphongban ELSE a.strsotienngoaiteno END)"
                               " COLLATE NOCASE");
    else if (with.startsWith(QLatin1String(", n")))
        from += QStringLiteral(" LEFT JOIN n ON n.m = a.tenphongban COLLATE NOCASE AND n.t = a.tendoituong COLLATE NOCASE");
    // Drops rows with an empty date and those with a null one, because a comparison with null is
    // not true.
    QString where = QStringLiteral(" WHERE a.ngayctchuan<>''");
    if (k.is(LinesOnly))
        where += QStringLiteral(" AND a.sodudauky <> 0");
    if (!tallied.isEmpty())
        where += QStringLiteral(" AND posting_tally(a.bh, a.tally_side, a.tally_vnd, a.tally_foreign)");
    // bh, bk1 and bk2 are in the inner select for the sorting alone and are not returned. The lead
    // is empty or ends in a comma and a blank, so it can stand directly before the date.
    const QString sql = QStringLiteral("WITH a AS (%1)%2 SELECT %3 FROM (SELECT %4, a.bh, a.bk1, a.bk2%5%6) ORDER BY %7ngayctchuan,"
                                       " sodudauky, chitietctid, bh, bk1, bk2")
                            .arg(src, with, out.join(u','), inner.join(u','), from, where, lead);
    return db::Recordset::snapshot(s, sql, params);
}
} // namespace

// Makes one account detail book. It sets up the filters of the lines, fills the summary's work
// table for the opening rows, reads openings and lines together through detailRows, and then
// builds the print job. The layout is chosen before the rows are read, because its names decide
// which columns are fetched. The context's session is used without a null test, so the caller must
// come with one.
BuildResult detailBook(const BookContext& ctx, const BookKind& k, const BookRequest& request, BookPrinter& printer)
{
    db::Session& s = *session(ctx);
    BookRequest r = request;
    // The request's choice counts only for the kinds that have it. For other books the flag is
    // ignored and the detail lines are read.
    const bool summaryLines = k.is(SummaryPostings) && r.summaryLines;
    if (summaryLines) {
        // Summary postings carry no counterparty or unit of their own.
        r.counterpartyTicked = false;
        // The ticks are cleared before frameFilters reads them below, so neither the row filters
        // nor the summary's grouping see a counterparty or a unit.
        r.unitTicked = false;
    }
    const bool items = k.is(ItemSections);
    const bool foreign = k.is(ForeignAmounts);
    const bool agency = ctx.keepsAccounts && !ctx.grassroots;
    // Item books take an empty frame: their sections are the item and sub-item, and the
    // counterparty and unit filters do not apply to them.
    const FrameFilters frame = items ? FrameFilters{} : frameFilters(r);
    // The choice counts only while its frame is on show, so a setting left in a hidden frame has
    // no effect.
    const bool drop = r.closingFrameShown && r.dropClosing;

    ExtractSlots ks;
    // Each half shows the opposite account: a debit line its credit account, a credit line its
    // debit account, both under the name sohieuctco.
    ks.cotSoHieuNo = QStringLiteral("H.sohieuct AS sohieuct, L.matkco AS sohieuctco, ");
    ks.cotSoHieuCo = QStringLiteral("H.sohieuct AS sohieuct, L.matkno AS sohieuctco, ");
    QString pattern = prefixPattern(r.account);
    QString prefix = r.account; // the pattern's literal start
    if (k.is(AgencyOrGrassroots)) {
        // The agency's own account, or the account in every "x61" elsewhere.
        pattern = agency ? k.bookAccount + u'%' : u'_' + k.bookAccount.mid(1) + u'%';
        // The pattern used elsewhere starts with a one-character wildcard, so it has no literal
        // start and the prefix is empty. A bookAccount of "361" would give "_61%", which takes
        // both 361 and 4611.
        prefix = agency ? k.bookAccount : QString();
    }
    ks.locTaiKhoanNo = {QStringLiteral(" AND L.matkno LIKE ?"), {pattern}};
    ks.locTaiKhoanCo = {QStringLiteral(" AND L.matkco LIKE ?"), {pattern}};
    // A small account read from its indexes: the prefix's range under the
    // columns' case folding holds every line the pattern takes.
    // A book made from summary postings reads the vouchers' summary lines.
    ks.lines = summaryLines ? QStringLiteral("tonghopchitietct") : QStringLiteral("chitietct");
    const QString linesTable = ks.lines;
    if (accountNarrowsMore(ctx, linesTable, prefix, r)) {
        ks.locTaiKhoanNo = accountRange(QStringLiteral("L.matkno"), prefix, ks.locTaiKhoanNo);
        ks.locTaiKhoanCo = accountRange(QStringLiteral("L.matkco"), prefix, ks.locTaiKhoanCo);
        ks.linesFirst = true;
        // ... unless its lines are so large a share of all that one pass
        // over every line in the table's order reads them sooner.
        ks.scanLines = !accountIndexPays(ctx, linesTable, prefix);
    }
    const QString muc = k.is(StateItems) ? QStringLiteral("mucnsnn") : QStringLiteral("mucnscd");
    const QString tieumuc = k.is(StateItems) ? QStringLiteral("tieumucnsnn") : QStringLiteral("tieumucnscd");
    if (items) {
        // The item and sub-item travel under the unit's and counterparty's column names, so
        // detailRows can carry them in the same columns and build the section labels from them.
        ks.cotThemNo = ks.cotThemCo = QStringLiteral("L.%1 AS tenphongban, L.%2 AS tendoituong, ").arg(muc, tieumuc);
        // Lines with a blank or null item are left out. The condition uses the bank filter's slot
        // and has no bound value.
        ks.locNganHangNo = ks.locNganHangCo = {QStringLiteral(" AND trim(L.%1)<>''").arg(muc), {}};
    } else {
        ks.cotThemNo = k.debitColumns;
        ks.cotThemCo = k.creditColumns;
    }
    if (k.is(ByCurrency) && !r.currency.isEmpty())
        ks.locNguonKinhPhi = {QStringLiteral(" AND L.loaitien = ?"), {r.currency}};
    const QString th = workTable(ctx, QStringLiteral("tonghoptaikhoan"));
    // The opening rows: one per group of the summary.
    ExtractHalf opening;
    QString openingWhere;
    double accumulatedDebit = 0, accumulatedCredit = 0;
    // An account of digits read from the year's first day, no counterparty,
    // unit or closing test the summary does not share: the summary takes the
    // period's sums from the rows' read (the same lines, tested as it tests
    // them) instead of reading the lines a second time.
    const QString currency = k.is(ByCurrency) ? r.currency : QString();
    // The summary leaves out closing entries only for the kinds that drop them.
    const bool skipClosing = k.is(DropsClosing) && drop;
    PeriodPostings postings;
    // Each test rules out a book whose rows and summary would not cover the same lines or the same
    // single group. summaryTakesPostings stands last, so it is asked only when the others hold.
    const bool twoSteps = !items && !k.is(LinesOnly) && !summaryLines && !k.is(AgencyOrGrassroots) && frame.cotNhom.isEmpty() &&
                          (!drop || k.is(DropsClosing)) && linesTable == QLatin1String("chitietct") &&
                          summaryTakesPostings(ctx.files, r.startKey, r.account);
    const bool tallied = twoSteps && installPostingTally(s.handle());
    // The openings must be in the work table before detailRows runs, because its third part
    // selects from that table. The period's sums follow after the read.
    if (tallied) {
        if (!accountSummaryOpenings(ctx.files, r.startKey, r.endKey, r.account, currency, skipClosing, postings))
            return BuildResult::Failed;
    } else if (!k.is(LinesOnly)) {
        // The summary is built in full here, lines included. Item books group by item, sub-item
        // and account, the others by the frame's columns and the account.
        const QString who = frame.tenDoiTuongLoc.trimmed(), unit = frame.tenPhongBanLoc.trimmed();
        const bool ok = items ? LapTongHopTaiKhoan(ctx.files, r.startKey, r.endKey, r.account, QString(), QString(), QString(), QString(),
                                                   QString(), QStringLiteral(" and trim(%1)<>''").arg(muc),
                                                   QStringLiteral("%1,%2,matk").arg(muc, tieumuc), k.is(DropsClosing) && drop)
                              : LapTongHopTaiKhoan(ctx.files, r.startKey, r.endKey, r.account, QString(), currency, who, unit,
                                                   QString(), QString(), groupColumns(frame.cotNhom, QStringLiteral("matk")),
                                                   skipClosing);
        if (!ok)
            return BuildResult::Failed;
    }
    // columns and values are parallel lists: the entry at one position fills the column at the
    // same position, so every addition has to go to both in the same order.
    if (!k.is(LinesOnly)) {
        opening.columns << QStringLiteral("diengiai") << QStringLiteral("ngayctchuan") << QStringLiteral("sohieuct")
                        << QStringLiteral("chitietctid");
        // The start key as date puts the opening at the first day of the period and lets it pass
        // the test against empty dates. The detail id of 0 sorts it before lines with a positive
        // id.
        opening.values << QStringLiteral("?") << QStringLiteral("?") << QStringLiteral("''") << QStringLiteral("0");
        // The foreign amounts' openings carry no description.
        opening.params << (foreign ? QString() : QStringLiteral("Số dư đầu kỳ")) << r.startKey;
        if (items) {
            opening.columns << QStringLiteral("tendoituong") << QStringLiteral("tenphongban");
            opening.values << tieumuc << muc;
            openingWhere = QStringLiteral(" WHERE trim(%1)<>''").arg(muc);
        } else {
            opening.columns << QStringLiteral("strsotienngoaiteco") << QStringLiteral("strsotienngoaiteno");
            opening.values << QStringLiteral("tendoituong") << QStringLiteral("tenphongban");
            // Groups without an opening balance give no row. A foreign currency book also keeps a
            // group whose dong balance is zero but whose foreign balance is not.
            openingWhere = foreign ? QStringLiteral(" WHERE sodudaukyvndno+sodudaukyvndco<>0 OR"
                                                    " sodudaukyngoaiteno+sodudaukyngoaiteco<>0")
                                   : QStringLiteral(" WHERE sodudaukyvndno+sodudaukyvndco>0");
        }
        opening.columns << QStringLiteral("sotienngoaiteduno") << QStringLiteral("sotienngoaiteduco")
                        << QStringLiteral("sotienvndduno") << QStringLiteral("sotienvndduco");
        // In books without foreign amounts the two foreign columns carry dong figures, the
        // postings before the period. That is why detailRows divides these columns by 1000 too.
        if (foreign)
            opening.values << QStringLiteral("sodudaukyngoaiteno") << QStringLiteral("sodudaukyngoaiteco");
        else
            opening.values << QStringLiteral("Sophatsinhdaukyvndno") << QStringLiteral("Sophatsinhdaukyvndco");
        opening.values << QStringLiteral("sodudaukyvndno") << QStringLiteral("sodudaukyvndco");
    }

    QString layout = k.layout(), title = k.title();
    // With one page for all, both boxes give layout 0, the counterparty alone 1 and the rest 2.
    // With separate pages both boxes give 3, and otherwise the accounts' mode takes 4 and the
    // other units their family's layout.
    if (k.is(BoxLayouts)) {
        const bool unitBox = r.unitTicked, whoBox = r.counterpartyTicked;
        if (r.onePage)
            layout = unitBox && whoBox ? k.layout(0) : whoBox ? k.layout(1) : k.layout(2);
        else if (unitBox && whoBox)
            layout = k.layout(3);
        else if (ctx.keepsAccounts)
            layout = k.layout(4);
        else
            layout = familyBooks(familyOf(r.bookName, false)).detailLayout;
    } else if (k.is(AgencyOrGrassroots)) {
        layout = agency ? k.layout(0) : k.layout(1);
        title = agency ? k.title(0) : k.title(1);
    }
    // Outside the accounts' mode a book named for its family takes its title.
    if (k.has(NamePresets) && !ctx.keepsAccounts)
        title = familyBooks(familyOf(r.bookName, false)).detailTitle;
    // Sections print together: the group labels lead the book order.
    const bool both = !frame.tenDoiTuongLoc.isEmpty() && !frame.tenPhongBanLoc.isEmpty();
    // Equal labels must stand together for the layout's sections. NOCASE sorts "Kho A" and "KHO A"
    // as one name, as the unit and item joins also compare them. Without sections the lead stays
    // empty and the book runs by date.
    QString lead;
    if (items || both)
        lead = QStringLiteral("strsotienngoaiteno COLLATE NOCASE, strsotienngoaiteco COLLATE NOCASE, ");
    else if (!frame.tenPhongBanLoc.isEmpty())
        lead = QStringLiteral("strsotienngoaiteno COLLATE NOCASE, ");
    else if (!frame.tenDoiTuongLoc.isEmpty())
        lead = QStringLiteral("strsotienngoaiteco COLLATE NOCASE, ");
    QSet<QString> printed = layoutNames({templatePath(ctx, layout)});
    printed << QStringLiteral("ngayctchuan") << QStringLiteral("sodudauky") << QStringLiteral("chitietctid");
    PrintJob j;
    {
        // The block ends the tally as soon as the rows are read, so later statements on this
        // thread add nothing to the sums.
        TalliedRead read(tallied ? &postings : nullptr);
        j.rows = detailRows(ctx, s, k, r, ks, frame, opening, openingWhere, lead, printed, tallied ? r.account : QString());
    }
    if (!j.rows.ok())
        return failed(j.rows.error(), ctx.notices());
    if (tallied) {
        // Runs after the read, when the sums are complete. The rows are a snapshot by then, so
        // changing the work table does not touch them. It also comes before the accumulated totals
        // below, which are read from the same table.
        if (!accountSummaryWithPostings(ctx.files, r.startKey, r.endKey, r.account, currency, skipClosing, postings))
            return BuildResult::Failed;
    }
    if (!k.is(LinesOnly) && k.is(SummaryPostings)) {
        // The sum over an empty table is null and reads as 0, so both totals are then printed as
        // 0.
        const db::Recordset rs = s.query(QStringLiteral("SELECT sum(soluykevndno)/1000, sum(soluykevndco)/1000 FROM ") + th);
        if (rs.recordCount() > 0) {
            accumulatedDebit = rs.valueAt(0, 0).toDouble();
            accumulatedCredit = rs.valueAt(0, 1).toDouble();
        }
    }
    if (j.rows.recordCount() == 0)
        return emptyBook(ctx.notices());

    const UnitHeader h = readUnitHeader(ctx);
    const db::Recordset rows = j.rows;
    // baseJob's result replaces the whole job, rows included, so the rows are set aside before it
    // and put back after.
    j = baseJob(r, h);
    j.rows = rows;
    j.reportFile = templatePath(ctx, layout);
    j.windowTitle = title;
    // The group tree is offered when the book has sections, by the frame's columns or by item.
    j.groupTree = !frame.cotNhom.isEmpty() || items;
    if (layout.isEmpty() || !templateThere(j.reportFile, ctx.notices()))
        return BuildResult::MissingTemplate;
    j.formulas.insert(0, textFormula(QStringLiteral("tieudethoigian"), r.periodTitle));
    j.formulas.insert(1, k.is(ByCurrency) ? textFormula(QStringLiteral("tieudedong3"), QStringLiteral("Tài khoản : ") + r.account +
                                                                                   QStringLiteral(" - Loại tiền : ") + r.currency)
                                   : textFormula(QStringLiteral("tieudedong3"), QStringLiteral("Tài khoản ") + TieuDeTaiKhoan(ctx, r.account)));
    if (!r.unitTicked)
        j.sectionFormats.insert(0, QStringLiteral("GF1;F;X;X;X;X;X;X"));
    // An item book sets both flags whatever the boxes say, since its two levels stand in the
    // places of unit and counterparty.
    const bool c = items || !frame.tenDoiTuongLoc.isEmpty(), u = items || !frame.tenPhongBanLoc.isEmpty();
    j.formulas.insert(2, QStringLiteral("fcophongban = %1").arg(u ? 1 : 0));
    j.formulas.insert(3, QStringLiteral("fcodoituong = %1").arg(c ? 1 : 0));
    if (c && u) {
        j.groupTree = true;
        j.sectionFormats.insert(1, QStringLiteral("GF1;T;X;X;X;X;X;X"));
    }
    if (k.is(SummaryPostings)) {
        j.formulas.insert(15, QStringLiteral("ftongluykeno = ") + number(accumulatedDebit));
        j.formulas.insert(16, QStringLiteral("ftongluykeco = ") + number(accumulatedCredit));
    }
    signatories(j, h);
    printer.print(j);
    return BuildResult::Printed;
}

// Makes an account summary book from the work table itself. The table is built, finished in place
// by updates for item names, shown units and the unit's sort key, then read in the layout's order
// and printed. The order matters: each update works on the rows the build has just written.
BuildResult accountSummaryBook(const BookContext& ctx, const BookKind& k, const BookRequest& r, BookPrinter& printer)
{
    db::Session& s = *session(ctx);
    const FrameFilters frame = frameFilters(r);
    const bool items = k.is(ItemSections);
    const bool drop = r.closingFrameShown && r.dropClosing;
    const QString acc = r.account.trimmed();
    // True for 111 or 1121, for "1" alone and for no account at all; 12 or 312 give false. The
    // summary is then grouped by account and currency, and no counterparty or unit filter is
    // passed on.
    const bool cashOrBank = k.is(CashOrBankSplit) && (acc.startsWith(QLatin1String("11")) || acc == QLatin1String("1") || acc.isEmpty());
    const QString who = frame.tenDoiTuongLoc.trimmed(), unit = frame.tenPhongBanLoc.trimmed();
    bool ok;
    if (cashOrBank)
        ok = LapTongHopTaiKhoan(ctx.files, r.startKey, r.endKey, acc, QString(), QString(), QString(), QString(), QString(), QString(),
                                QStringLiteral("matk, loaitien"), drop);
    else if (!items)
        ok = LapTongHopTaiKhoan(ctx.files, r.startKey, r.endKey, acc, QString(), QString(), who, unit, QString(), QString(),
                                groupColumns(frame.cotNhom, QStringLiteral("matk")), drop);
    else
        ok = LapTongHopTaiKhoan(ctx.files, r.startKey, r.endKey, acc, QString(), QString(), who, unit, QString(),
                                QStringLiteral(" and trim(mucnscd)<>'' "),
                                groupColumns(frame.cotNhom, QStringLiteral("matk,mucNSCD,tieumucNSCD,IDNSCD")), drop);
    if (!ok)
        return BuildResult::Failed;
    const QString th = workTable(ctx, QStringLiteral("tonghoptaikhoan"));
    // An item without a usable entry in the list gets a null name. LIMIT 1 takes one name when the
    // list holds the pair twice.
    if (items &&
        !run(s, QStringLiteral("UPDATE %1 SET chitieunscd = (SELECT q.chitieu FROM qrMLNSCD q WHERE q.muc = %1.mucnscd AND"
                               " q.tieumuc = %1.tieumucnscd AND (q.ketoan>0 OR q.ketoansnct>0) LIMIT 1)")
                     .arg(th)))
        return failed(s.lastError(), ctx.notices());
    // The dong columns are changed in the table itself, so this may run only once after each
    // build: 1500000 becomes 1500, and a second run would make it 1.5. Foreign amounts are left as
    // they are.
    if (!run(s, QStringLiteral("UPDATE %1 SET sodudaukyvndno = sodudaukyvndno/1000, sodudaukyvndco = sodudaukyvndco/1000,"
                               " sophatsinhvndno = sophatsinhvndno/1000, sophatsinhvndco = sophatsinhvndco/1000,"
                               " soducuoikyvndno = soducuoikyvndno/1000, soducuoikyvndco = soducuoikyvndco/1000")
                    .arg(th)))
        return failed(s.lastError(), ctx.notices());
    // The key has fixed places: the code in characters 1 to 5, the kind in 6 to 55 and the block
    // from 56. A part that was not asked for is filled with blanks, so the later ones keep their
    // places and can be cut out again.
    if (r.unitKind || r.unitBlock || r.byUnitCode) {
        const QString code = r.byUnitCode ? QStringLiteral("substr(q.maphongban || '     ',1,5)") : QStringLiteral("'     '");
        const QString sort = r.unitKind ? QStringLiteral("substr(ifnull(q.loaidonvi,'') || printf('%50s',''),1,50)")
                                        : QStringLiteral("printf('%50s','')");
        const QString block = r.unitBlock ? QStringLiteral(" || ifnull(q.khoidonvi,'')") : QString();
        // The EXISTS test leaves units that are not in the list alone. Without it their key would
        // be overwritten with null.
        if (!run(s, QStringLiteral("UPDATE %1 SET tennguonkinhphi = (SELECT %2 || %3%4 FROM qrphongban q WHERE q.tenphongban ="
                                   " %1.tenphongban LIMIT 1) WHERE EXISTS (SELECT 1 FROM qrphongban q WHERE q.tenphongban ="
                                   " %1.tenphongban)")
                         .arg(th, code, sort, block)))
            return failed(s.lastError(), ctx.notices());
    }
    const bool c = !frame.tenDoiTuongLoc.isEmpty(), u = !frame.tenPhongBanLoc.isEmpty();
    // The order follows the sections from the outside in: the unit key first, then counterparty,
    // unit and last the account. It always ends in a column name, so no comma is left over.
    QString order = QStringLiteral(" ORDER BY ");
    if (r.byUnitCode || r.unitKind || r.unitBlock)
        order += QStringLiteral("tennguonkinhphi, ");
    if (c)
        order += QStringLiteral("tendoituong, ");
    if (u)
        order += QStringLiteral("tenphongban, ");
    order += items ? QStringLiteral("matk, mucNSCD, tieumucNSCD, IDNSCD") : QStringLiteral("matk, loaitien");
    PrintJob j;
    // The unit key's kind and block apart, for the layouts that group by them.
    j.rows = db::Recordset::snapshot(s, QStringLiteral("SELECT *, trim(substr(ifnull(tennguonkinhphi,''),6,50)) AS loaidonvi,"
                                                       " trim(substr(ifnull(tennguonkinhphi,''),56)) AS khoidonvi FROM ") +
                                            th + order);
    if (j.rows.recordCount() == 0)
        return emptyBook(ctx.notices());

    const UnitHeader h = readUnitHeader(ctx);
    const db::Recordset rows = j.rows;
    j = baseJob(r, h);
    j.rows = rows;
    QString layout = k.layout(), title = k.title();
    if (k.is(BoxLayouts)) {
        // Both filters together take precedence, so the kind and block options then have no say in
        // the layout.
        if (c && u) {
            layout = r.unitsInCounterparty ? k.layout(0) : k.layout(1);
        } else if (r.unitBlock || r.unitKind) {
            const QString b = r.unitBlock ? QStringLiteral("T") : QStringLiteral("F");
            const QString byKind = r.unitKind ? QStringLiteral("T") : QStringLiteral("F");
            // The block switches the header and footer of group 2, the kind those of group 1, each
            // on its own, so one layout serves three combinations.
            j.sectionFormats.insert(0, QStringLiteral("GH2;%1;X;X;X;X;X;X").arg(b));
            j.sectionFormats.insert(1, QStringLiteral("GF2;%1;X;X;X;X;X;X").arg(b));
            j.sectionFormats.insert(2, QStringLiteral("GH1;%1;X;X;X;X;X;X").arg(byKind));
            j.sectionFormats.insert(3, QStringLiteral("GF1;%1;X;X;X;X;X;X").arg(byKind));
            layout = k.layout(2);
        } else {
            layout = r.byUnitCode ? k.layout(3) : k.layout(4);
        }
        // Outside the accounts' mode a book named for its family takes its own.
        if (k.has(SummaryNames) && !ctx.keepsAccounts) {
            // This comes after the choices above and wins over them. A family without a summary
            // layout of its own keeps the layout and title already chosen.
            const FamilyBooks& f = familyBooks(familyOf(r.bookName, true));
            if (!f.summaryLayout.isEmpty()) {
                title = f.summaryTitle;
                layout = f.summaryLayout;
            }
        }
    }
    j.reportFile = templatePath(ctx, layout);
    j.windowTitle = title;
    if (!templateThere(j.reportFile, ctx.notices()))
        return BuildResult::MissingTemplate;
    j.formulas.insert(0, textFormula(QStringLiteral("tieudethoigian"), r.periodTitle));
    j.formulas.insert(1, textFormula(QStringLiteral("tieudedong3"), QStringLiteral("Tài khoản ") + TieuDeTaiKhoan(ctx, r.account)));
    if (k.is(CashOrBankSplit))
        j.formulas.insert(4, textFormula(QStringLiteral("mataikhoanduocchon"), cashOrBank ? QStringLiteral("11") : QStringLiteral("312")));
    if (!r.unitTicked)
        j.sectionFormats.insert(0, QStringLiteral("GF1;F;X;X;X;X;X;X"));
    j.formulas.insert(2, QStringLiteral("fcophongban = %1").arg(u ? 1 : 0));
    j.formulas.insert(3, QStringLiteral("fcodoituong = %1").arg(c ? 1 : 0));
    if (c && u) {
        j.groupTree = true;
        j.sectionFormats.insert(1, QStringLiteral("GF1;T;X;X;X;X;X;X"));
    }
    if (k.is(BoxLayouts))
        j.sectionFormats.insert(0, QStringLiteral("GF2;F;X;X;X;X;X;X"));
    signatories(j, h);
    printer.print(j);
    return BuildResult::Printed;
}

} // namespace books
