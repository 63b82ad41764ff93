#include "books/materialbooks.h"

#include "books/bookextract.h"
#include "balances/openingbalances.h"
#include "books/bookframe.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "startup/accountsummary.h"
#include "startup/globals.h"
#include "startup/worktransaction.h"
#include "startup/stock.h"

namespace books {

namespace {

const QString kStockOpening = QStringLiteral("Tồn đầu kỳ");

// The columns both tables have, so rows move whole whatever order a file's
// check gave its columns.
QString sharedColumns(db::Session& s, const db::Database& from, const QString& a, const db::Database& to,
                      const QString& b)
{
    const QStringList theirs = s.columns(to.schemaName(), b);
    QStringList out;
    for (const QString& c : s.columns(from.schemaName(), a))
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0 && theirs.contains(c, Qt::CaseInsensitive))
            out << c;
    return out.join(u',');
}

// The stock head of the chosen account: three characters, digits only (it
// goes into the summary's stored queries).
QString stockHead(const QString& account)
{
    const QString a = account.trimmed().left(3);
    for (QChar c : a)
        if (!c.isDigit())
            return {};
    return a;
}

// The finance file's summary holds the whole year again, as voucher stock
// lookups expect.
void restoreYearSummary()
{
    LapTongHopVatTu(QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"), QString());
}

BuildResult stockBook(int kind, const BookRequest& r, BookPrinter& printer)
{
    SharedState& g = G();
    db::Session& s = *session();
    const QString head = stockHead(r.account);
    if (head.isEmpty())
        return failed(QStringLiteral("tài khoản vật tư không hợp lệ: ") + r.account);
    const QString cond = QStringLiteral(" matk like '") + head + QStringLiteral("*' ");
    const QString start = r.startKey.mid(4), end = r.endKey.mid(4);
    // The book's own copy could not be written: nothing of it stays, and the
    // finance file's summary holds the year again.
    const auto copyFailed = [&s](WorkTransaction& tx) {
        const QString e = s.lastError();
        tx.rollback();
        restoreYearSummary();
        return failed(e);
    };
    db::Recordset rows;
    if (kind == 33) {
        if (!LapTongHopVatTu(start, QStringLiteral("0000"), cond,
                             QStringLiteral("tenkho,tenvtts,masovtts,dongia, donvitinh,matk"))) {
            restoreYearSummary();
            return BuildResult::Failed; // the summary has told the user
        }
        const QString tmp = workTable(QStringLiteral("vattuHHtemp"));
        const QString cols = sharedColumns(s, g.gDbTaiChinh, QStringLiteral("vattuHH"), g.gDbHTLocal,
                                           QStringLiteral("vattuHHtemp"));
        WorkTransaction tx(s);
        const bool ok =
            tx.ok() && s.exec(QStringLiteral("DELETE FROM ") + tmp) &&
            s.exec(QStringLiteral("INSERT INTO %1 (matk, tenkho, tenvtts, masovtts, dongia, donvitinh, strdongia, idct,"
                                  " idchitietct, diengiai, soluongton, sotienvndton, strsoluongton, strsotienvndton)"
                                  " SELECT matk, tenkho, tenvtts, masovtts, dongia, donvitinh, strdongia, 0, 0, ?,"
                                  " soluongton, sotienvndton, strsoluongton, strsotienvndton FROM %2")
                       .arg(tmp, financeTable(QStringLiteral("tonghopvattuHH"))),
                   {kStockOpening}) &&
            s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE ngayctchuan>=? AND ngayctchuan<=?"
                                  " AND matk LIKE ?")
                       .arg(tmp, cols, financeTable(QStringLiteral("vattuHH"))),
                   {r.startKey, r.endKey, head + u'%'}) &&
            tx.commit();
        if (!ok)
            return copyFailed(tx);
        rows = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM ") + tmp +
                                              QStringLiteral(" ORDER BY tenkho, tenvtts, ifnull(ngayctchuan,''), idct,"
                                                             " idchitietct"));
    } else {
        if (!LapTongHopVatTu(start, end, cond, QStringLiteral("tenvtts"))) {
            restoreYearSummary();
            return BuildResult::Failed;
        }
        // The book prints from its own copy of the period's summary.
        const QString tmp = workTable(QStringLiteral("tonghopvattuHHtemp"));
        const QString cols = sharedColumns(s, g.gDbTaiChinh, QStringLiteral("tonghopvattuHH"), g.gDbHTLocal,
                                           QStringLiteral("tonghopvattuHHtemp"));
        WorkTransaction tx(s);
        const bool ok = tx.ok() && s.exec(QStringLiteral("DELETE FROM ") + tmp) &&
                        s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY id")
                                   .arg(tmp, cols, financeTable(QStringLiteral("tonghopvattuHH")))) &&
                        tx.commit();
        if (!ok)
            return copyFailed(tx);
        rows = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM ") + tmp + QStringLiteral(" ORDER BY id"));
    }
    restoreYearSummary();
    if (rows.recordCount() == 0)
        return emptyBook();
    const UnitHeader h = readUnitHeader(s);
    PrintJob j = baseJob(r, h);
    j.rows = rows;
    j.reportFile = templatePath(kind == 33 ? QStringLiteral("brsochitietvattuhh2") : QStringLiteral("brsothopvattuhh2"));
    j.windowTitle = kind == 33 ? QStringLiteral("So chi tiet vat lieu, hang hoa")
                               : QStringLiteral("Bang tong hop chi tiet vat lieu, hang hoa");
    if (!templateThere(j.reportFile))
        return BuildResult::MissingTemplate;
    j.formulas.insert(0, textFormula(QStringLiteral("tieudethoigian"), r.periodTitle));
    j.formulas.insert(1, textFormula(QStringLiteral("lbltaikhoan"), QStringLiteral("Tài khoản ") + TieuDeTaiKhoan(r.account)));
    signatories(j, h);
    printer.print(j);
    return BuildResult::Printed;
}

// The grassroots income and expense book: the period's lines on the union
// items 22 to 47 under one opening row, income first, then expenditure.
BuildResult grassrootsBook(const BookRequest& r, BookPrinter& printer)
{
    SharedState& g = G();
    db::Session& s = *session();
    const QString so = workTable(QStringLiteral("soquytienmat"));
    const QString th = workTable(QStringLiteral("tonghoptaikhoan"));
    const QString itemRange = QStringLiteral(" and mucNSCD>='22' and mucNSCD<='47' ");
    if (!LapTongHopTaiKhoan(r.startKey, r.endKey, QString(), QString(), QString(), QString(), QString(), QString(),
                            itemRange, QStringLiteral("mucNSCD,IDNSCD"), false))
        return BuildResult::Failed;
    const auto sum = [&](const QString& sql) { return s.scalar(sql).toDouble(); };
    double y0 = sum(QStringLiteral("SELECT total(sodudaunamvndno+sodudaunamvndco) FROM %1 WHERE mucNSCD='26'").arg(th));
    // A fund's opening typed on account 461 without an item counts as item 26.
    if (const auto fund = balances::fundOpeningWithoutItem(s, financeTable(QStringLiteral("sodudaunam"))))
        y0 = *fund;
    const auto net = [&](const QString& where) {
        const QString q = QStringLiteral("SELECT total(sophatsinhdaukyvndno) FROM %1 WHERE %2").arg(th, where);
        return sum(q + QStringLiteral(" AND ifnull(IDNSCD,0)<>1")) - sum(q + QStringLiteral(" AND IDNSCD=1"));
    };
    const double income = net(QStringLiteral("mucNSCD>='22' AND mucNSCD<='25'"));
    const double spent = net(QStringLiteral("mucNSCD>='27' AND mucNSCD<='37' AND mucNSCD<>'30' AND mucNSCD<>'32'"
                                            " AND mucNSCD<>'34'"));
    const QString chungtu = financeTable(g.gBangChungTu.isEmpty() ? QStringLiteral("chungtu") : g.gBangChungTu);
    // Every volume's layout is there before the first one prints.
    const QStringList names{QStringLiteral("brsothuchicdcs"), QStringLiteral("brsothuchicdcs2a"),
                            QStringLiteral("brsothuchicdcs3")};
    QStringList paths;
    for (const QString& n : names)
        paths << templatePath(n);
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
    const QList<BookColumn> cols = bookColumns(s);
    const QStringList kept{QStringLiteral("ngayctchuan"), QStringLiteral("sodudauky"), QStringLiteral("chitietctid"),
                           QStringLiteral("mucnscd"), QStringLiteral("sodungoaite"), QStringLiteral("tongsovnd")};
    QStringList openingList;
    for (const BookColumn& c : cols) {
        const QString key = c.name.toLower();
        if (key == QLatin1String("id") || (!printed.contains(key) && !kept.contains(key)))
            continue;
        const QString dflt = c.dflt.isEmpty() ? QStringLiteral("NULL") : storedAs(c, u'(' + c.dflt + u')');
        const QString q = db::quoteIdent(c.name);
        if (key == QLatin1String("chitietctid")) {
            inner << storedAs(c, QStringLiteral("L.chitietctid")) + QStringLiteral(" AS bline");
            openingList << dflt + QStringLiteral(" AS bline");
        } else if (const auto it = given.constFind(key); it != given.constEnd()) {
            inner << storedAs(c, it->first) + QStringLiteral(" AS ") + q;
            openingList << (it->second.isEmpty() ? dflt : storedAs(c, it->second)) + QStringLiteral(" AS ") + q;
        } else {
            inner << dflt + QStringLiteral(" AS ") + q;
            openingList << dflt + QStringLiteral(" AS ") + q;
        }
        if (key == QLatin1String("tongsovnd"))
            outer << QStringLiteral("CASE WHEN sodungoaite = 1 THEN (CASE WHEN tongsovnd = 0 THEN tongsovnd ELSE -tongsovnd END)"
                                    " ELSE tongsovnd END AS ") + q;
        else if (key == QLatin1String("chitietctid"))
            outer << QStringLiteral("CAST(row_number() OVER (PARTITION BY bsec ORDER BY ngayctchuan, sodudauky, bline, bk0,"
                                    " bk1, bk2) AS REAL) AS ") + q;
        else if (key == QLatin1String("mucnsnn"))
            outer << QStringLiteral("bsec AS ") + q;
        else if (printed.contains(key))
            outer << q;
    }
    const QString section = QStringLiteral("CASE WHEN mucnscd>='27' AND mucnscd<>'44' AND mucnscd<>'46' THEN '2' ELSE '1' END");
    const QString rowsSql =
        QStringLiteral("SELECT %1 FROM (SELECT *, %2 AS bsec FROM (SELECT %3, 0 AS bk0, h.id AS bk1, L.id AS bk2 FROM %4 L"
                       " JOIN %5 h ON h.id = L.idct WHERE L.mucNSCD>='22' AND L.mucNSCD<='47' AND h.ngayctchuan BETWEEN ?2"
                       " AND ?1 UNION ALL SELECT %6, 1, 0, 0)) WHERE ngayctchuan<>'' ORDER BY bsec, ngayctchuan, sodudauky,"
                       " bline, bk0, bk1, bk2")
            .arg(outer.join(u','), section, inner.join(u','), financeTable(QStringLiteral("chitietct")), chungtu,
                 openingList.join(u','));
    const db::Recordset rows =
        db::Recordset::snapshot(s, rowsSql, {r.endKey, r.startKey, QStringLiteral("Số dư đầu kỳ"), y0 + income - spent});
    if (!rows.ok())
        return failed(rows.error());
    if (rows.recordCount() == 0)
        return emptyBook();
    const UnitHeader h = readUnitHeader(s);
    for (const QString& n : names)
        if (!templateThere(templatePath(n)))
            return BuildResult::MissingTemplate;
    PrintJob j = baseJob(r, h);
    j.rows = rows;
    j.formulas.insert(0, textFormula(QStringLiteral("tieudethoigian"), r.periodTitle));
    signatories(j, h);
    for (int v = 0; v < names.size(); ++v) {
        j.reportFile = templatePath(names.at(v));
        j.windowTitle = QStringLiteral("So thu chi tai chinh cong doan co so (Tap %1)").arg(v + 1);
        printer.print(j);
        j.windowLeft += 40;
        j.windowTop += 50;
    }
    return BuildResult::Printed;
}

} // namespace

BuildResult materialBook(int kind, const BookRequest& request, BookPrinter& printer)
{
    return kind == 29 ? grassrootsBook(request, printer) : stockBook(kind, request, printer);
}

} // namespace books
