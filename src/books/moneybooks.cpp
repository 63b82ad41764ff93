#include "books/moneybooks.h"

#include "books/bookcatalog.h"
#include "books/bookextract.h"
#include "books/bookframe.h"
#include "platform/db/session.h"
#include "core/accountsummary.h"
#include "core/worktransaction.h"

#include <QtCore/QDate>
#include <QtCore/QSet>

namespace books {

QString quarterStartKey(const QString& key)
{
    const QString md = key.mid(4, 4);
    const QString year = key.left(4);
    if (md < QLatin1String("0401"))
        return year + QStringLiteral("0101");
    if (md < QLatin1String("0701"))
        return year + QStringLiteral("0401");
    if (md < QLatin1String("1001"))
        return year + QStringLiteral("0701");
    return year + QStringLiteral("1001");
}

namespace {

// The four opening sums of a running book, each counted only when positive.
struct Openings {
    double vndDebit = 0, vndCredit = 0, foreignDebit = 0, foreignCredit = 0;
};

Openings readOpenings(db::Session& s, const QString& from, const QString& where, const db::Params& p, bool yearFile)
{
    Openings o;
    const QString cols = yearFile ? QStringLiteral("sum(sodudaunamvndno), sum(sodudaunamvndco), sum(sodudaunamngoaiteno),"
                                                   " sum(sodudaunamngoaiteco)")
                                  : QStringLiteral("sum(sodudaukyvndno), sum(sodudaukyvndco), sum(sodudaukyngoaiteno),"
                                                   " sum(sodudaukyngoaiteco)");
    const db::Recordset rs = s.query(QStringLiteral("SELECT ") + cols + QStringLiteral(" FROM ") + from + where, p);
    if (rs.recordCount() == 0)
        return o;
    const auto pos = [&](int c) {
        const double v = rs.valueAt(0, c).toDouble() / 1000;
        return v > 0 ? v : 0.0;
    };
    o.vndDebit = pos(0);
    o.vndCredit = pos(1);
    o.foreignDebit = pos(2);
    o.foreignCredit = pos(3);
    return o;
}

QString number(double v)
{
    QString t = QString::number(v, 'f', 6);
    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
        t.chop(1);
    return t;
}

// The bank line of the bank books' heading.
QString bankLine(const BookContext& ctx, const QString& account)
{
    const db::Recordset& rs = ctx.banks;
    for (int i = 0; i < rs.recordCount(); ++i)
        if (rs.valueAt(i, QStringLiteral("Sohieutaikhoannganhang")).toString() == account)
            return QStringLiteral("Tài khoản : 112 - ") + rs.valueAt(i, QStringLiteral("Tennganhang")).toString() +
                   QStringLiteral(" - ") + rs.valueAt(i, QStringLiteral("tentaikhoannganhang")).toString() + QStringLiteral(" - ") +
                   rs.valueAt(i, QStringLiteral("Sohieutaikhoannganhang")).toString();
    return QStringLiteral("Tài khoản : 112");
}

// The rows of a running book in book order with their running balances: the
// book's own rows kept in the work table, then the period's lines read
// straight from the vouchers (never written anywhere), each cast as the work
// table would have kept it. The balances run in the ordered read as they ran
// row by row: from the opening, adding each row's movement in book order.
db::Recordset bookRows(const BookContext& ctx, db::Session& s, const BookKind& k, const BookRequest& r, const ExtractSlots& ks, const FrameFilters& frame,
                       double openVnd, double openNt, const QSet<QString>& printed)
{
    const bool social = k.is(CounterpartySections), foreign = k.is(ForeignAmounts);
    const QList<BookColumn> cols = bookColumns(ctx);
    const QString cashBook = workTable(ctx, QStringLiteral("soquytienmat"));
    const ExtractHalf halves[] = {extractHalf(ctx, r, ks, frame, true), extractHalf(ctx, r, ks, frame, false)};
    const auto fallback = [](const BookColumn& c) {
        return c.dflt.isEmpty() ? QStringLiteral("NULL") : storedAs(c, u'(' + c.dflt + u')');
    };
    // Only the columns some row holds away from its default ride through the
    // sorts: those the lines fill, those the book's own rows changed, and
    // those the order and the balances read. The rest are put back as their
    // defaults once the rows are in order.
    QSet<QString> ordering{QStringLiteral("id"),          QStringLiteral("ngayctchuan"), QStringLiteral("sodudauky"),
                           QStringLiteral("chitietctid"), QStringLiteral("sotienvndno"), QStringLiteral("sotienvndco"),
                           QStringLiteral("soduvnd")};
    // The foreign amounts run a balance of their own; the social fund's
    // sections follow the counterparty and open with its balance.
    if (foreign || social)
        ordering << QStringLiteral("sotienngoaiteno") << QStringLiteral("sotienngoaiteco");
    if (foreign)
        ordering << QStringLiteral("sodungoaite");
    if (social)
        ordering << QStringLiteral("strsotienngoaiteno");
    QSet<QString> live = ordering;
    for (const ExtractHalf& h : halves)
        for (const QString& c : h.columns)
            live.insert(c.toLower());
    // The layout's columns and those the order and the balances read; the
    // others are never read.
    const auto wanted = [&](const BookColumn& c) {
        const QString key = c.name.toLower();
        return printed.contains(key) || ordering.contains(key);
    };
    {
        // Of the others read, those the book's own rows changed.
        QList<BookColumn> asked;
        QStringList probes;
        for (const BookColumn& c : cols)
            if (wanted(c) && !live.contains(c.name.toLower())) {
                asked << c;
                probes << QStringLiteral("max(%1 IS NOT %2)").arg(db::quoteIdent(c.name), fallback(c));
            }
        if (!probes.isEmpty()) {
            const db::Recordset rs = s.query(QStringLiteral("SELECT %1 FROM %2").arg(probes.join(u','), cashBook));
            if (!rs.ok())
                return rs;
            for (int i = 0; i < asked.size(); ++i)
                if (rs.recordCount() > 0 && rs.valueAt(0, i).toInt() == 1)
                    live.insert(asked.at(i).name.toLower());
        }
    }
    QList<BookColumn> carried;
    QStringList names;
    for (const BookColumn& c : cols)
        if (live.contains(c.name.toLower()) && wanted(c)) {
            carried << c;
            names << db::quoteIdent(c.name);
        }
    const QStringList shown{QStringLiteral("sotienvndno"), QStringLiteral("sotienvndco"), QStringLiteral("sotienngoaiteno"),
                            QStringLiteral("sotienngoaiteco")};
    // bk1 puts the lines before the work rows (they were written first),
    // bk2..bk4 keep the order they were written in.
    QString rows = QStringLiteral("SELECT %1, 1 AS bk1, id AS bk2, 0 AS bk3, 0 AS bk4 FROM %2").arg(names.join(u','), cashBook);
    db::Params rowParams;
    {
        QStringList sides[2];
        for (int half = 0; half < 2; ++half)
            sides[half] = extractedValues(carried, halves[half], shown, QStringLiteral("NULL"))
                          << QStringLiteral("0 AS bk1") << QStringLiteral("%1 AS bk2").arg(half)
                          << QStringLiteral("H.id AS bk3") << QStringLiteral("L.id AS bk4");
        const Statement lines = bothHalves(halves[0], halves[1], sides[0], sides[1]);
        rows += QStringLiteral(" UNION ALL ") + lines.sql;
        rowParams += lines.params;
    }
    const QString order = (social ? QStringLiteral("strsotienngoaiteno COLLATE NOCASE, ") : QString()) +
                          QStringLiteral("ngayctchuan COLLATE NOCASE, sodudauky, chitietctid, bk1, bk2, bk3, bk4");
    const QString running = QStringLiteral(" ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW");
    const QString no = QStringLiteral("ifnull(sotienvndno,0.0)"), co = QStringLiteral("ifnull(sotienvndco,0.0)");
    const QString foreignDebit = QStringLiteral("ifnull(sotienngoaiteno,0.0)"), foreignCredit = QStringLiteral("ifnull(sotienngoaiteco,0.0)");
    // The balances run in the statement that orders the rows, in one window
    // whose order is the book order: the engine sorts the rows once. Every
    // row has its date (the book's own rows the period's first day, the lines
    // theirs), so those left out for want of one are left out before the
    // balances as well as after.
    QStringList out;
    db::Params p;
    // The counterparties' openings are summed from the rows read.
    const QSet<QString> social0{QStringLiteral("soduvnd")};
    if (social) {
        // A counterparty's section begins anew at each row without a voucher:
        // the opening row (its balance its own amount) and the pieces.
        const QString bare = QStringLiteral("CAST(ifnull(sodudauky,0) AS REAL) = 0");
        const QString moved = QStringLiteral("(%1 <> 0 OR %2 <> 0)").arg(no, co);
        const QString brunv = QStringLiteral("runsum(CASE WHEN %1 THEN %2 - %3 WHEN %4 THEN %5 - %6 END, %1, NULL) OVER w")
                                  .arg(bare, foreignCredit, foreignDebit, moved, co, no);
        for (const BookColumn& c : cols)
            if (printed.contains(c.name.toLower()) || social0.contains(c.name.toLower()))
            out << (!live.contains(c.name.toLower()) ? fallback(c) + QStringLiteral(" AS ") + db::quoteIdent(c.name)
                    : c.name.compare(QLatin1String("soduvnd"), Qt::CaseInsensitive) == 0
                        ? QStringLiteral("CASE WHEN %1 THEN (CASE WHEN ifnull(chitietctid,0) = 0 THEN %2 - %3 ELSE soduvnd END)"
                                         " WHEN %4 THEN %5 ELSE soduvnd END AS %6")
                              .arg(bare, foreignCredit, foreignDebit, moved, brunv, db::quoteIdent(c.name))
                        : db::quoteIdent(c.name));
    } else {
        // From the opening, each row's movement added in book order.
        const QString moved = foreign ? QStringLiteral("1") : QStringLiteral("%1 + %2 <> 0").arg(no, co);
        for (const BookColumn& c : cols) {
            if (!printed.contains(c.name.toLower()))
                continue;
            const QString q = db::quoteIdent(c.name);
            if (!live.contains(c.name.toLower())) {
                out << fallback(c) + QStringLiteral(" AS ") + q;
            } else if (c.name.compare(QLatin1String("soduvnd"), Qt::CaseInsensitive) == 0) {
                out << QStringLiteral("CASE WHEN %1 THEN runsum(CASE WHEN %1 THEN %2 - %3 END, 0, ?) OVER w ELSE soduvnd END AS %4")
                           .arg(moved, no, co, q);
                p << openVnd;
            } else if (foreign && c.name.compare(QLatin1String("sodungoaite"), Qt::CaseInsensitive) == 0) {
                out << QStringLiteral("runsum(%1 - %2, 0, ?) OVER w AS %3").arg(foreignDebit, foreignCredit, q);
                p << openNt;
            } else {
                out << q;
            }
        }
    }
    p += rowParams;
    const QString sql = QStringLiteral("SELECT %1 FROM (%2) WHERE ngayctchuan<>'' WINDOW w AS (ORDER BY %3%4) ORDER BY %3")
                            .arg(out.join(u','), rows, order, running);
    return db::Recordset::snapshot(s, sql, p);
}

// The social fund's condition on one side's account: within the accounts'
// ranges, then each as a prefix.
QString sectionAccounts(const QString& side, const QStringList& accounts)
{
    QStringList ranges, likes;
    for (const QString& a : accounts) {
        QString next = a;
        next[next.size() - 1] = QChar(next.back().unicode() + 1);
        ranges << QStringLiteral("(L.matk%1 >= '%2' AND L.matk%1 < '%3')").arg(side, a, next);
        likes << QStringLiteral("L.matk%1 LIKE '%2%'").arg(side, a);
    }
    return QStringLiteral(" AND (%1) AND (%2)").arg(ranges.join(QStringLiteral(" OR ")), likes.join(QStringLiteral(" OR ")));
}

} // namespace

BuildResult runningBook(const BookContext& ctx, const BookKind& k, const BookRequest& r, BookPrinter& printer)
{
    db::Session& s = *session(ctx);
    const QString prefix = k.bookAccount;
    const FrameFilters frame = frameFilters(r);
    const bool social = k.is(CounterpartySections);
    const bool foreign = k.is(ForeignAmounts);
    const bool bank = k.is(ByBankAccount), currency = k.is(ByCurrency);

    // 1. Line selection.
    ExtractSlots ks;
    const QString number_ = QStringLiteral("H.sohieuct AS sohieuct, ");
    if (k.is(OneNumber)) {
        ks.cotSoHieuNo = ks.cotSoHieuCo = number_;
    } else {
        ks.cotSoHieuNo = number_ + QStringLiteral("H.sohieuct AS sohieuctno, ");
        ks.cotSoHieuCo = number_ + QStringLiteral("H.sohieuct AS sohieuctco, ");
    }
    // The foreign-currency, stock and social fund accounts hold few of a
    // year's lines: those books find theirs through the account index (the
    // range of codes the accounts' own test then checks) rather than walking
    // every line of the period. Cash and bank in đồng hold many: they do so
    // only when the account's lines are fewer than the period's (a long
    // period), and walk the period's vouchers otherwise.
    ks.linesFirst = !k.is(ManyLines) || accountNarrowsMore(ctx, QStringLiteral("chitietct"), prefix, r);
    // ... and where the account's lines are a large share of all, every line
    // is read once in the table's order, a row per side it stands on.
    ks.scanLines = ks.linesFirst && !social && !accountIndexPays(ctx, QStringLiteral("chitietct"), prefix);
    if (social) {
        const QStringList accounts = k.summaryAccount.split(u',');
        ks.locTaiKhoanNo = {sectionAccounts(QStringLiteral("no"), accounts), {}};
        ks.locTaiKhoanCo = {sectionAccounts(QStringLiteral("co"), accounts), {}};
    } else {
        const QString len = QString::number(prefix.size());
        for (const bool debit : {true, false}) {
            const QString column = debit ? QStringLiteral("L.matkno") : QStringLiteral("L.matkco");
            Condition c{QStringLiteral(" AND substr(%1,1,%2) = ?").arg(column, len), {prefix}};
            if (ks.linesFirst)
                c = accountRange(column, prefix, c);
            (debit ? ks.locTaiKhoanNo : ks.locTaiKhoanCo) = c;
        }
    }
    ks.cotThemNo = k.debitColumns;
    ks.cotThemCo = k.creditColumns;
    if (currency && !r.currency.isEmpty())
        ks.locNguonKinhPhi = {QStringLiteral(" AND L.loaitien = ?"), {r.currency}};
    if (bank) {
        ks.locNganHangNo = {QStringLiteral(" AND L.shtaikhoannganhangno = ?"), {r.bankAccount}};
        ks.locNganHangCo = {QStringLiteral(" AND L.shtaikhoannganhangco = ?"), {r.bankAccount}};
    }
    BookRequest plain = r;
    plain.closingFrameShown = false; // closing vouchers always count here
    // The work table keeps only the book's own rows (openings, cumulative
    // pieces); the lines are read straight from the vouchers at the end.
    const QString cashBook = workTable(ctx, QStringLiteral("soquytienmat"));
    const QString th = workTable(ctx, QStringLiteral("tonghoptaikhoan"));
    if (!s.exec(QStringLiteral("DELETE FROM ") + cashBook))
        return failed(s.lastError(), ctx.notices());

    // The summary of the book's account (of the bank account or currency
    // chosen, of the counterparty and unit typed for the sections).
    const QString bankAccount = bank ? r.bankAccount : QString();
    const auto summary = [&](const QString& from, const QString& to) {
        return LapTongHopTaiKhoan(ctx.files, from, to, k.summaryAccount, bankAccount, currency ? r.currency : QString(),
                                  social ? frame.tenDoiTuongLoc.trimmed() : QString(),
                                  social ? frame.tenPhongBanLoc.trimmed() : QString(), QString(), QString(), k.summaryGroup,
                                  false);
    };
    // The book account's openings in the summary or the year's file.
    QString openingWhere = QStringLiteral(" WHERE matk LIKE '%1%'").arg(prefix);
    db::Params openingParams;
    if (bank) {
        openingWhere += QStringLiteral(" AND SHtaikhoannganhang = ?");
        openingParams << r.bankAccount;
    }
    if (currency) {
        openingWhere += QStringLiteral(" AND loaitien = ?");
        openingParams << r.currency;
    }

    // 2. Opening rows and the pieces of the cumulative lines.
    Openings open;
    const QString dayBefore = QDate::fromString(r.startKey, QStringLiteral("yyyyMMdd")).addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    const QString quarter = quarterStartKey(r.startKey);
    const bool quarterPiece = quarter <= dayBefore;
    if (k.is(PeriodPieces)) {
        if (!summary(r.startKey, r.endKey))
            return BuildResult::Failed;
        if (!social)
            open = readOpenings(s, th, openingWhere, openingParams, false);
        WorkTransaction tx(s);
        bool ok = tx.ok();
        // Pieces sort before the opening row of their day (line -1 before 0).
        const QString pieceWhere = bank ? QStringLiteral(" WHERE SHtaikhoannganhang = ?") : QString();
        const db::Params pieceParams = bank ? db::Params{r.bankAccount} : db::Params{};
        if (social) {
            ok = ok && s.exec(QStringLiteral("INSERT INTO %1 (ngayctchuan, tkgoc, strsotienngoaiteno, diengiai, sotienngoaiteno,"
                                             " sotienngoaiteco, chitietctid) SELECT ?, ?, tendoituong, ?,"
                                             " sum(sodudaukyvndno)/1000, sum(sodudaukyvndco)/1000, 0 FROM %2 GROUP BY tendoituong")
                                  .arg(cashBook, th),
                              {r.startKey, k.pieceHead, QStringLiteral("Số dư đầu kỳ")});
            ok = ok && s.exec(QStringLiteral("INSERT INTO %1 (ngayctchuan, tkgoc, strsotienngoaiteno, sotienvndduno, sotienvndduco,"
                                             " chitietctid) SELECT ?, ?, tendoituong, sum(Sophatsinhdaukyvndno)/1000,"
                                             " sum(Sophatsinhdaukyvndco)/1000, -1 FROM %2 GROUP BY tendoituong")
                                  .arg(cashBook, th),
                              {r.startKey, k.pieceHead});
        } else {
            ok = ok && s.exec(QStringLiteral("INSERT INTO %1 (ngayctchuan, tkgoc, sotienvndduno, sotienvndduco, chitietctid)"
                                             " SELECT ?, ?, Sophatsinhdaukyvndno/1000, Sophatsinhdaukyvndco/1000, -1 FROM %2")
                                      .arg(cashBook, th) + pieceWhere,
                              db::Params{r.startKey, k.pieceHead} + pieceParams);
        }
        ok = ok && tx.commit();
        if (!ok)
            return failedIn(s, tx, ctx.notices());
        if (quarterPiece) {
            if (!summary(quarter, dayBefore))
                return BuildResult::Failed;
            const QString sql = social
                ? QStringLiteral("INSERT INTO %1 (ngayctchuan, tkgoc, strsotienngoaiteno, sotienngoaiteduno, sotienngoaiteduco,"
                                 " chitietctid) SELECT ?, ?, tendoituong, sum(Sophatsinhvndno)/1000, sum(Sophatsinhvndco)/1000,"
                                 " -1 FROM %2 GROUP BY tendoituong")
                      .arg(cashBook, th)
                : QStringLiteral("INSERT INTO %1 (ngayctchuan, tkgoc, sotienngoaiteduno, sotienngoaiteduco, chitietctid)"
                                 " SELECT ?, ?, Sophatsinhvndno/1000, Sophatsinhvndco/1000, -1 FROM %2")
                          .arg(cashBook, th) + pieceWhere;
            if (!s.exec(sql, db::Params{r.startKey, k.pieceHead} + pieceParams))
                return failed(s.lastError(), ctx.notices());
        }
    } else {
        // 4. Openings of the books without pieces: the year's file from its
        // first day, else the summary of the period.
        if (r.startKey == ctx.files.year + QStringLiteral("0101")) {
            open = readOpenings(s, financeTable(ctx, QStringLiteral("sodudaunam")), openingWhere, openingParams, true);
        } else {
            if (!summary(r.startKey, r.endKey))
                return BuildResult::Failed;
            open = readOpenings(s, th, openingWhere, openingParams, false);
        }
    }

    // 3-6. Book order and running balances, computed as the rows are read.
    const double openVnd = open.vndDebit - open.vndCredit;
    const double openNt = open.foreignDebit - open.foreignCredit;
    double openingsSum = 0;
    PrintJob j;
    // The second layout, where there is one, prints on one page.
    const QString layout = r.onePage && k.layouts.size() > 1 ? k.layout(1) : k.layout();
    QSet<QString> printed = layoutNames({templatePath(ctx, layout)});
    printed << QStringLiteral("ngayctchuan") << QStringLiteral("sodudauky") << QStringLiteral("chitietctid");
    j.rows = bookRows(ctx, s, k, plain, ks, frame, openVnd, openNt, printed);
    if (!j.rows.ok())
        return failed(j.rows.error(), ctx.notices());
    if (social) {
        // The sum of the counterparties' openings, in book order.
        const int voucher = j.rows.fieldIndex(QStringLiteral("sodudauky"));
        const int line = j.rows.fieldIndex(QStringLiteral("chitietctid"));
        const int run = j.rows.fieldIndex(QStringLiteral("soduvnd"));
        for (int i = 0; i < j.rows.recordCount(); ++i)
            if (j.rows.valueAt(i, voucher).toDouble() == 0 && j.rows.valueAt(i, line).toInt() == 0)
                openingsSum += j.rows.valueAt(i, run).toDouble();
    }
    // Empty book: nothing at all, or one empty row under the opening.
    if (j.rows.recordCount() == 0) {
        const double lastVnd = social ? 0 : openVnd;
        if (open.vndDebit == 0 && open.vndCredit == 0 && lastVnd == 0 && open.foreignDebit == 0 && open.foreignCredit == 0 && openNt == 0)
            return emptyBook(ctx.notices());
        if (!s.exec(QStringLiteral("INSERT INTO %1 (ngayctchuan) VALUES (?)").arg(cashBook), {r.startKey}))
            return failed(s.lastError(), ctx.notices());
        j.rows = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM ") + cashBook +
                                                QStringLiteral(" WHERE ngayctchuan<>'' ORDER BY ngayctchuan, sodudauky,"
                                                               " chitietctid, id"));
    }

    // 7-8. Template, title and formulas.
    const UnitHeader h = readUnitHeader(ctx);
    const db::Recordset rows = j.rows;
    j = baseJob(r, h);
    j.rows = rows;
    j.reportFile = templatePath(ctx, layout);
    j.windowTitle = k.title();
    j.groupTree = social;
    if (!templateThere(j.reportFile, ctx.notices()))
        return BuildResult::MissingTemplate;
    j.formulas.insert(0, QStringLiteral("sodudaukyvnd = ") + number(social ? openingsSum : openVnd));
    if (foreign) {
        j.formulas.insert(1, QStringLiteral("sodudaukynt = ") + number(openNt));
        j.formulas.insert(2, textFormula(QStringLiteral("tieudethoigian"), r.periodTitle));
    } else {
        j.formulas.insert(1, textFormula(QStringLiteral("tieudethoigian"), r.periodTitle.trimmed()));
    }
    // The heading line: the bank account's, the currency's, the counterparty
    // typed (none when none is), or the row's own text.
    QString heading = k.heading;
    if (bank)
        heading = bankLine(ctx, r.bankAccount);
    else if (currency)
        heading += r.currency;
    else if (k.is(NamesCounterparty))
        heading = frame.tenDoiTuongLoc.trimmed().isEmpty() ? QString() : heading + frame.tenDoiTuongLoc;
    if (!heading.isEmpty())
        j.formulas.insert(k.headingAt, textFormula(QStringLiteral("tieudedong3"), heading));
    signatories(j, h);
    printer.print(j);
    return BuildResult::Printed;
}

} // namespace books
