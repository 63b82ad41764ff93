#include "books/materialbooks.h"

#include "books/bookextract.h"
#include "balances/openingbalances.h"
#include "books/bookframe.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/accountsummary.h"
#include "core/stock.h"

namespace books {

namespace {

const QString kStockOpening = QStringLiteral("Tồn đầu kỳ");

// The stock head of the chosen account: three characters, digits only (it
// goes into the summary's statements).
QString stockHead(const QString& account)
{
    const QString a = account.trimmed().left(3);
    for (QChar c : a)
        if (!c.isDigit())
            return {};
    return a;
}

// A column's value as the book's own table would keep it, its default where
// `expr` is empty.
QString keptAs(const BookColumn& c, const QString& expr)
{
    if (!expr.isEmpty())
        return storedAs(c, expr);
    return c.dflt.isEmpty() ? QStringLiteral("NULL") : storedAs(c, u'(' + c.dflt + u')');
}

// The materials detail and summary books of one stock account. The
// period's summary is read as the finance file's summary would hold it, in
// the same read as the book's rows, so the finance file is not written and
// its summary keeps the whole year that voucher stock lookups expect. Only the
// columns the layout names are read, each as the book's table would keep it;
// the lines carry the running stock their posting stored.
BuildResult stockBook(const BookContext& ctx, const BookKind& k, const BookRequest& r, BookPrinter& printer)
{
    db::Session& s = *session(ctx);
    const QString head = stockHead(r.account);
    if (head.isEmpty())
        return failed(QStringLiteral("tài khoản vật tư không hợp lệ: ") + r.account, ctx.notices());
    const QString cond = QStringLiteral(" matk like '") + head + QStringLiteral("*' ");
    const QString start = r.startKey.mid(4), end = r.endKey.mid(4);
    const bool detail = k.shape == BookShape::StockDetail;
    const QString layout = templatePath(ctx, k.layout());
    // The detail's openings: the stock at the start of each item at each
    // price (an end before the start takes no movement).
    stock::SummaryQueries q;
    QString why;
    if (!stock::summaryQueries(ctx.files.finance.schemaName(), ctx.files.year, start, detail ? QStringLiteral("0000") : end,
                               cond, detail ? QStringLiteral("tenkho,tenvtts,masovtts,dongia,donvitinh,matk")
                                                : QStringLiteral("tenvtts"),
                               &q, &why))
        return failed(why, ctx.notices());
    // The rows the summary keeps: those with stock left at the end.
    const QString summary =
        QStringLiteral("WITH Qrtonghopvattutondauky AS (%1), Qrtonghopvattu AS (%2), bsummary AS (SELECT *,"
                       " soluongtondauky + sumsoluongnhap - sumsoluongxuat AS soluongton,"
                       " sotienvndtondauky + sumsotienvndnhap - sumsotienvndxuat AS sotienvndton FROM (%3))")
            .arg(q.openingSql, q.movementSql, q.rowsSql);
    const QString kept = QStringLiteral(" WHERE soluongton <> 0 OR sotienvndton <> 0");
    QSet<QString> printed = layoutNames({layout});
    // What a summary row gives; the rest keep the table's defaults.
    QStringList summaryCols = q.groupColumns;
    summaryCols << QStringLiteral("soluongtondauky") << QStringLiteral("sotienvndtondauky")
                << QStringLiteral("sumsoluongnhap") << QStringLiteral("sumsotienvndnhap")
                << QStringLiteral("sumsoluongxuat") << QStringLiteral("sumsotienvndxuat")
                << QStringLiteral("soluongton") << QStringLiteral("sotienvndton");
    QStringList outer;
    db::Recordset rows;
    if (detail) {
        // The opening rows first in each material, then its lines by date,
        // voucher and line; each kind in the order it was written in. The
        // description tells an opening row.
        printed << QStringLiteral("tenkho") << QStringLiteral("tenvtts") << QStringLiteral("ngayctchuan")
                << QStringLiteral("idct") << QStringLiteral("idchitietct") << QStringLiteral("diengiai");
        QStringList opening, lines;
        const QHash<QString, QString> given{
            {QStringLiteral("idct"), QStringLiteral("0")},
            {QStringLiteral("idchitietct"), QStringLiteral("0")},
            {QStringLiteral("diengiai"), QStringLiteral("?4")},
        };
        // A ledger column of the work table's own affinity is read as it
        // stands.
        QHash<QString, char> ledger;
        for (const BookColumn& c : bookColumns(ctx, QStringLiteral("vattuHH"), ctx.files.finance.schemaName()))
            ledger.insert(c.name.toLower(), c.affinity);
        for (const BookColumn& c : bookColumns(ctx, QStringLiteral("vattuHHtemp"))) {
            const QString key = c.name.toLower();
            if (key == QLatin1String("id") || !printed.contains(key))
                continue;
            const QString name = db::quoteIdent(c.name);
            opening << keptAs(c, summaryCols.contains(key) ? name : given.value(key)) + QStringLiteral(" AS ") + name;
            const auto own = ledger.constFind(key);
            // An item's text stored missing stands with the empty one, as the
            // summary's openings carry it.
            const QString read = stock::isItemText(key) ? stock::itemText(name) : name;
            lines << (own == ledger.constEnd() ? keptAs(c, QString()) : *own == c.affinity ? read : keptAs(c, read)) +
                         QStringLiteral(" AS ") + name;
            outer << name;
        }
        // The openings and the lines merged in book order (an opening has no
        // date and sorts first), each sorted on its own: the lines of one
        // material at a time. The
        // outer select, a plain scan of that one ordered result, only drops
        // the two tie-breaking columns and keeps the order.
        const QString sql =
            summary + QStringLiteral(" SELECT %1 FROM (SELECT %2, 0 AS bsrc, row_number() OVER (ORDER BY %3) AS bk FROM"
                                     " bsummary%4 UNION ALL SELECT %5, 1, id FROM %6 WHERE ngayctchuan>=?1 AND"
                                     " ngayctchuan<=?2 AND matk>=?3 AND matk<?5 ORDER BY tenkho COLLATE NOCASE, tenvtts"
                                     " COLLATE NOCASE, ngayctchuan, idct, idchitietct, bsrc, bk)")
                          .arg(outer.join(u','), opening.join(u','), q.groupColumns.join(u','), kept, lines.join(u','),
                               financeTable(ctx, QStringLiteral("vattuHH")));
        rows = db::Recordset::snapshot(s, sql, {r.startKey, r.endKey, head, kStockOpening, head + QChar(0xFFFF)});
    } else {
        // One row per material in the summary's order.
        for (const QString& c : q.groupColumns)
            printed << c;
        for (const BookColumn& c : bookColumns(ctx, QStringLiteral("tonghopvattuHHtemp"))) {
            const QString key = c.name.toLower();
            if (key == QLatin1String("id") || !printed.contains(key))
                continue;
            const QString name = db::quoteIdent(c.name);
            outer << keptAs(c, summaryCols.contains(key) ? name : QString()) + QStringLiteral(" AS ") + name;
        }
        // The summary's rows summed straight from the ledger's rows (one read
        // of them, no sort on the whole item).
        const QString summed =
            QStringLiteral("WITH bsummary AS (SELECT *, soluongtondauky + sumsoluongnhap - sumsoluongxuat AS soluongton,"
                           " sotienvndtondauky + sumsotienvndnhap - sumsotienvndxuat AS sotienvndton FROM (%1))")
                .arg(q.summedRowsSql);
        rows = db::Recordset::snapshot(s, summed + QStringLiteral(" SELECT %1 FROM bsummary%2 ORDER BY %3")
                                              .arg(outer.join(u','), kept, q.groupColumns.join(u',')));
    }
    if (!rows.ok())
        return failed(rows.error(), ctx.notices());
    if (rows.recordCount() == 0)
        return emptyBook(ctx.notices());
    const UnitHeader h = readUnitHeader(ctx);
    PrintJob j = baseJob(r, h);
    j.rows = rows;
    j.reportFile = layout;
    j.windowTitle = k.title();
    if (!templateThere(j.reportFile, ctx.notices()))
        return BuildResult::MissingTemplate;
    j.formulas.insert(0, textFormula(QStringLiteral("tieudethoigian"), r.periodTitle));
    j.formulas.insert(1, textFormula(QStringLiteral("lbltaikhoan"), QStringLiteral("Tài khoản ") + TieuDeTaiKhoan(ctx, r.account)));
    signatories(j, h);
    printer.print(j);
    return BuildResult::Printed;
}

// The grassroots income and expense book: the period's lines on the union
// items 22 to 47 under one opening row, income first, then expenditure.
BuildResult grassrootsBook(const BookContext& ctx, const BookRequest& r, BookPrinter& printer)
{
    db::Session& s = *session(ctx);
    const QString cashBook = workTable(ctx, QStringLiteral("soquytienmat"));
    const QString th = workTable(ctx, QStringLiteral("tonghoptaikhoan"));
    const QString itemRange = QStringLiteral(" and mucNSCD>='22' and mucNSCD<='47' ");
    if (!LapTongHopTaiKhoan(ctx.files, r.startKey, r.endKey, QString(), QString(), QString(), QString(), QString(), QString(),
                            itemRange, QStringLiteral("mucNSCD,IDNSCD"), false))
        return BuildResult::Failed;
    const auto sum = [&](const QString& sql) { return s.scalar(sql).toDouble(); };
    double y0 = sum(QStringLiteral("SELECT total(sodudaunamvndno+sodudaunamvndco) FROM %1 WHERE mucNSCD='26'").arg(th));
    // A fund's opening typed on account 461 without an item counts as item 26.
    if (const auto fund = balances::fundOpeningWithoutItem(s, financeTable(ctx, QStringLiteral("sodudaunam"))))
        y0 = *fund;
    const auto net = [&](const QString& where) {
        const QString q = QStringLiteral("SELECT total(sophatsinhdaukyvndno) FROM %1 WHERE %2").arg(th, where);
        return sum(q + QStringLiteral(" AND ifnull(IDNSCD,0)<>1")) - sum(q + QStringLiteral(" AND IDNSCD=1"));
    };
    const double income = net(QStringLiteral("mucNSCD>='22' AND mucNSCD<='25'"));
    const double spent = net(QStringLiteral("mucNSCD>='27' AND mucNSCD<='37' AND mucNSCD<>'30' AND mucNSCD<>'32'"
                                            " AND mucNSCD<>'34'"));
    const QString chungtu = voucherTable(ctx);
    // Every volume's layout is there before the first one prints.
    const QStringList names{QStringLiteral("brsothuchicdcs"), QStringLiteral("brsothuchicdcs2a"),
                            QStringLiteral("brsothuchicdcs3")};
    QStringList paths;
    for (const QString& n : names)
        paths << templatePath(ctx, n);
    // The lines and the opening row in one ordered read, each value as the
    // book table would keep it, only the columns the volumes print: a
    // reduction (item id 1) negated, income in section 1 and expenditure in
    // section 2, each section numbered 1, 2, 3 ... by date, voucher and line.
    QSet<QString> printed = layoutNames(paths);
    printed << QStringLiteral("ngayctchuan") << QStringLiteral("sodudauky") << QStringLiteral("chitietctid");
    QHash<QString, QPair<QString, QString>> given{
        {QStringLiteral("ngayct"), {QStringLiteral("h.NGAYCT"), QStringLiteral("''")}},
        {QStringLiteral("ngayctchuan"), {QStringLiteral("h.NGAYCTchuan"), QStringLiteral("?2")}},
        {QStringLiteral("sodudauky"), {QStringLiteral("h.idloaict"), QString()}},
        {QStringLiteral("sohieuct"), {QStringLiteral("h.sohieuct"), QStringLiteral("''")}},
        {QStringLiteral("diengiai"), {QStringLiteral("L.DIENGIAI"), QStringLiteral("?3")}},
        {QStringLiteral("mucnscd"), {QStringLiteral("L.mucNSCD"), QStringLiteral("'26'")}},
        {QStringLiteral("tieumucnscd"), {QStringLiteral("L.tieumucNSCD"), QStringLiteral("'00'")}},
        {QStringLiteral("sodungoaite"), {QStringLiteral("ifnull(L.idNSCD,0)"), QString()}},
        {QStringLiteral("tongsovnd"), {QStringLiteral("L.sotienvnd"), QStringLiteral("?4")}},
        {QStringLiteral("tkgoc"), {QStringLiteral("''"), QString()}},
    };
    QStringList inner, outer;
    QHash<QString, QString> openingCols;
    const QList<BookColumn> cols = bookColumns(ctx);
    const QStringList kept{QStringLiteral("ngayctchuan"), QStringLiteral("sodudauky"), QStringLiteral("chitietctid"),
                           QStringLiteral("mucnscd"), QStringLiteral("sodungoaite"), QStringLiteral("tongsovnd")};
    QStringList openingList;
    for (const BookColumn& c : cols) {
        const QString key = c.name.toLower();
        if (key == QLatin1String("id") || (!printed.contains(key) && !kept.contains(key)))
            continue;
        const QString dflt = c.dflt.isEmpty() ? QStringLiteral("NULL") : storedAs(c, u'(' + c.dflt + u')');
        const QString q = db::quoteIdent(c.name);
        // A number rides through the sort as the line holds it and turns
        // into the table's real after it: the order is the same, the rows
        // sorted are narrower.
        const bool real = c.affinity == 'r';
        if (key == QLatin1String("chitietctid")) {
            inner << QStringLiteral("L.chitietctid AS bline");
            openingList << dflt + QStringLiteral(" AS bline");
        } else if (const auto it = given.constFind(key); it != given.constEnd()) {
            inner << (real ? it->first : storedAs(c, it->first)) + QStringLiteral(" AS ") + q;
            openingList << (it->second.isEmpty() ? dflt : storedAs(c, it->second)) + QStringLiteral(" AS ") + q;
        } else {
            inner << dflt + QStringLiteral(" AS ") + q;
            openingList << dflt + QStringLiteral(" AS ") + q;
        }
        if (key == QLatin1String("tongsovnd"))
            outer << storedAs(c, QStringLiteral("CASE WHEN sodungoaite = 1 THEN (CASE WHEN tongsovnd = 0 THEN tongsovnd ELSE"
                                                " -tongsovnd END) ELSE tongsovnd END")) +
                         QStringLiteral(" AS ") + q;
        else if (key == QLatin1String("chitietctid"))
            outer << QStringLiteral("CAST(row_number() OVER (PARTITION BY b.bsec ORDER BY b.ngayctchuan, b.sodudauky, b.bline,"
                                    " b.bk0, b.bk1, b.bk2) AS REAL) AS ") + q;
        else if (key == QLatin1String("mucnsnn"))
            outer << QStringLiteral("bsec AS ") + q;
        else if (printed.contains(key))
            outer << (real ? storedAs(c, q) + QStringLiteral(" AS ") + q : q);
    }
    const QString section = QStringLiteral("CASE WHEN mucnscd>='27' AND mucnscd<>'44' AND mucnscd<>'46' THEN '2' ELSE '1' END");
    // The numbering's window and the book's order name the rows' own columns
    // (b.), not the printed columns of the same names (sodudauky prints as a
    // real): the two orders are then one and the engine sorts the rows once.
    // No index holds the item: over most of the year every line is read in
    // the table's order, each finding its voucher by id; a short period's
    // lines are reached through its vouchers' dates.
    const QString join = periodSpansMostLines(ctx, r) ? QStringLiteral("CROSS JOIN") : QStringLiteral("JOIN");
    const QString rowsSql =
        QStringLiteral("SELECT %1 FROM (SELECT *, %2 AS bsec FROM (SELECT %3, 0 AS bk0, h.id AS bk1, L.id AS bk2 FROM %4 L"
                       " %7 %5 h ON h.id = L.idct WHERE L.mucNSCD>='22' AND L.mucNSCD<='47' AND h.ngayctchuan BETWEEN ?2"
                       " AND ?1 UNION ALL SELECT %6, 1, 0, 0)) b WHERE ngayctchuan<>'' ORDER BY b.bsec, b.ngayctchuan,"
                       " b.sodudauky, b.bline, b.bk0, b.bk1, b.bk2")
            .arg(outer.join(u','), section, inner.join(u','), financeTable(ctx, QStringLiteral("chitietct")), chungtu,
                 openingList.join(u','), join);
    const db::Recordset rows =
        db::Recordset::snapshot(s, rowsSql, {r.endKey, r.startKey, QStringLiteral("Số dư đầu kỳ"), y0 + income - spent});
    if (!rows.ok())
        return failed(rows.error(), ctx.notices());
    if (rows.recordCount() == 0)
        return emptyBook(ctx.notices());
    const UnitHeader h = readUnitHeader(ctx);
    for (const QString& n : names)
        if (!templateThere(templatePath(ctx, n), ctx.notices()))
            return BuildResult::MissingTemplate;
    PrintJob j = baseJob(r, h);
    j.rows = rows;
    j.formulas.insert(0, textFormula(QStringLiteral("tieudethoigian"), r.periodTitle));
    signatories(j, h);
    for (int v = 0; v < names.size(); ++v) {
        j.reportFile = templatePath(ctx, names.at(v));
        j.windowTitle = QStringLiteral("So thu chi tai chinh cong doan co so (Tap %1)").arg(v + 1);
        printer.print(j);
        j.windowLeft += 40;
        j.windowTop += 50;
    }
    return BuildResult::Printed;
}

} // namespace

BuildResult materialBook(const BookContext& ctx, const BookKind& k, const BookRequest& request, BookPrinter& printer)
{
    return k.shape == BookShape::Grassroots ? grassrootsBook(ctx, request, printer) : stockBook(ctx, k, request, printer);
}

} // namespace books
