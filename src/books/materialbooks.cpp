#include "books/materialbooks.h"

#include "balances/openingbalances.h"
#include "books/bookframe.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "startup/accountsummary.h"
#include "startup/globals.h"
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
    const auto copyFailed = [&s](db::Transaction& tx) {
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
        db::Transaction tx(s);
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
        db::Transaction tx(s);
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
    db::Transaction tx(s);
    bool ok = tx.ok() && s.exec(QStringLiteral("DELETE FROM ") + so) &&
              s.exec(QStringLiteral("INSERT INTO %1 (NGAYCT, NGAYCTchuan, sodudauky, sohieuct, DIENGIAI, chitietctid,"
                                    " mucnscd, tieumucnscd, sodungoaite, tongsovnd, tkgoc) SELECT h.NGAYCT, h.NGAYCTchuan,"
                                    " h.idloaict, h.sohieuct, L.DIENGIAI, L.chitietctid, L.mucNSCD, L.tieumucNSCD,"
                                    " ifnull(L.idNSCD,0), L.sotienvnd, '' FROM %2 L JOIN %3 h ON h.id = L.idct"
                                    " WHERE L.mucNSCD>='22' AND L.mucNSCD<='47' AND h.ngayctchuan BETWEEN ? AND ?")
                         .arg(so, financeTable(QStringLiteral("chitietct")), chungtu),
                     {r.startKey, r.endKey}) &&
              s.exec(QStringLiteral("INSERT INTO %1 (NGAYCT, NGAYCTchuan, sohieuct, DIENGIAI, mucnscd, tieumucnscd,"
                                    " tongsovnd) VALUES ('', ?, '', ?, '26', '00', ?)")
                         .arg(so),
                     {r.startKey, QStringLiteral("Số dư đầu kỳ"), y0 + income - spent}) &&
              s.exec(QStringLiteral("UPDATE %1 SET tongsovnd=-tongsovnd WHERE sodungoaite=1").arg(so)) &&
              s.exec(QStringLiteral("UPDATE %1 SET mucnsnn='1'").arg(so)) &&
              s.exec(QStringLiteral("UPDATE %1 SET mucnsnn='2' WHERE mucnscd>='27' AND mucnscd<>'44' AND mucnscd<>'46'").arg(so)) &&
              // Each section numbered 1, 2, 3 ... by date, voucher and line.
              s.exec(QStringLiteral("UPDATE %1 SET chitietctid = n.k FROM (SELECT id, row_number() OVER (PARTITION BY"
                                    " mucnsnn ORDER BY ngayctchuan, sodudauky, chitietctid, id) AS k FROM %1) n"
                                    " WHERE %1.id = n.id")
                         .arg(so)) &&
              tx.commit();
    if (!ok)
        return failedIn(s, tx);
    const db::Recordset rows = db::Recordset::snapshot(
        s, QStringLiteral("SELECT * FROM ") + so +
               QStringLiteral(" WHERE ngayctchuan<>'' ORDER BY mucnsnn, ngayctchuan, sodudauky, chitietctid"));
    if (rows.recordCount() == 0)
        return emptyBook();
    const UnitHeader h = readUnitHeader(s);
    // Every volume's layout is there before the first one prints.
    const QStringList names{QStringLiteral("brsothuchicdcs"), QStringLiteral("brsothuchicdcs2a"),
                            QStringLiteral("brsothuchicdcs3")};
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
