#include "books/itembooks.h"

#include "books/bookextract.h"
#include "books/bookframe.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "startup/accountsummary.h"
#include "startup/globals.h"
#include "startup/messages.h"
#include "startup/shell.h"

namespace books {

namespace {

constexpr int kItemColumns = 15;
// Formulas of these books that share their numbers with the signatories'
// are kept apart by name: they sit at their number plus this offset.
constexpr int kNamedOffset = 100;

QString nn(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool unionKind(int kind)
{
    return kind == 24 || kind == 27 || kind == 31;
}

// The account head of each kind.
QString headOf(int kind)
{
    switch (kind) {
    case 23: return QStringLiteral("662");
    case 24: return QStringLiteral("631");
    case 31: return QStringLiteral("511");
    default: return QStringLiteral("661");
    }
}

struct Heading {
    QString item;
    QString cells[11]; // rows 1..10
};

// The heading table of the union items: every item of the year's lines with
// its sub-items, "06" always in row 6, more than ten going on in the next
// column under the same item.
QList<Heading> headingTable(db::Session& s)
{
    QList<Heading> out;
    const db::Recordset rs = db::Recordset::snapshot(
        s, QStringLiteral("SELECT DISTINCT mucNSCD, tieumucNSCD, chitieuNSCD FROM %1 WHERE trim(mucnscd)<>'' AND"
                          " trim(tieumucnscd)<>'' ORDER BY mucNSCD, tieumucNSCD")
               .arg(financeTable(QStringLiteral("chitietct"))));
    const int n = rs.recordCount();
    int r = 0;
    for (int i = 0; i < 20 && r < n; ++i) {
        Heading h;
        h.item = rs.valueAt(r, 0).toString();
        QString last = QStringLiteral("00");
        bool columnEnds = false;
        for (int j = 1; j <= 10 && r < n && !columnEnds;) {
            const QString code = rs.valueAt(r, 1).toString();
            if (code > last) {
                last = code;
                if (code == QLatin1String("06"))
                    j = 6;
                h.cells[j] = QStringLiteral("Tiểu mục ") + code + QStringLiteral(": ") + rs.valueAt(r, 2).toString();
                ++j;
            }
            ++r;
            if (r < n && rs.valueAt(r, 0).toString() != h.item)
                columnEnds = true;
        }
        out << h;
    }
    return out;
}

// The heading formulas of one volume: rows first..first+4 of each item
// column, up to the tenth, stopping at the first column without an item
// and at the first empty cell.
void headingFormulas(PrintJob& j, const QList<Heading>& table, int firstRow, int from)
{
    for (auto it = j.formulas.begin(); it != j.formulas.end();)
        it = it.key() >= kNamedOffset + 14 ? j.formulas.erase(it) : std::next(it);
    int at = kNamedOffset + from;
    for (int i = 0; i < 10 && i < table.size(); ++i) {
        const Heading& h = table.at(i);
        if (h.item.isEmpty())
            break;
        j.formulas.insert(at++, textFormula(QStringLiteral("lblmuc%1").arg(i + 1), h.item));
        for (int row = firstRow; row < firstRow + 5; ++row) {
            if (h.cells[row].isEmpty())
                break;
            j.formulas.insert(at++, textFormula(QStringLiteral("lblmuc%1tieumuc%2").arg(i + 1).arg(row), h.cells[row]));
        }
    }
}

// The column labels of the state kinds: columns first..first+5.
void stateLabels(PrintJob& j, const QStringList& codes, int first)
{
    for (int k = 0; k < 6; ++k) {
        const int col = first + k;
        j.formulas.insert(kNamedOffset + 10 + k,
                          textFormula(QStringLiteral("lbl") + nn(col), col <= codes.size() ? codes.at(col - 1) : QString()));
    }
}

} // namespace

BuildResult itemBook(int kind, const BookRequest& r, BookPrinter& printer)
{
    SharedState& g = G();
    db::Session& s = *session();
    const bool isUnion = unionKind(kind);
    const QString item = isUnion ? QStringLiteral("mucnscd") : QStringLiteral("mucnsnn");
    const QString sub = isUnion ? QStringLiteral("tieumucnscd") : QStringLiteral("tieumucnsnn");
    const QString head = headOf(kind);
    const QString so = workTable(QStringLiteral("soquytienmat"));
    const QString sd = workTable(QStringLiteral("sodusoquytienmat"));
    const QString year = g.gNamLamViec;
    const QString broughtKey = year + QStringLiteral("0000");
    const QString start = r.startKey;

    // Lines of the account from 1 January, so what came before the period is
    // brought forward.
    ExtractSlots kindSlots;
    for (const bool debit : {true, false}) {
        const QString side = debit ? QStringLiteral("no") : QStringLiteral("co");
        QString cols = QStringLiteral("H.sohieuct AS sohieuct, L.matk%1 AS matk%1, L.tennguonkinhphi%1 AS tennguonkinhphi,"
                                      " L.idnscd AS sodungoaite, L.mucnsnn AS mucnsnn, L.tieumucnsnn AS tieumucnsnn,"
                                      " L.mucnscd AS mucnscd, L.tieumucnscd AS tieumucnscd, ")
                           .arg(side);
        (debit ? kindSlots.cotSoHieuNo : kindSlots.cotSoHieuCo) = cols;
        Condition account{QStringLiteral(" AND substr(L.matk%1,1,3) = ?").arg(side), {head}};
        (debit ? kindSlots.locTaiKhoanNo : kindSlots.locTaiKhoanCo) = account;
        Condition items;
        if (kind == 31)
            items.sql = QStringLiteral(" AND (trim(L.mucnscd)='51' OR trim(L.mucnscd)='53')");
        else
            items.sql = QStringLiteral(" AND trim(L.%1)<>''").arg(item);
        (debit ? kindSlots.locNganHangNo : kindSlots.locNganHangCo) = items;
    }
    const FrameFilters frame = frameFilters(r);
    BookRequest fromYearStart = r;
    fromYearStart.startKey = year + QStringLiteral("0101");
    fromYearStart.closingFrameShown = false; // closing vouchers are taken
    QStringList codes; // the sub-item of each column
    {
        db::Transaction tx(s);
        bool ok = tx.ok() && commonExtract(fromYearStart, kindSlots, frame);
        // The openings of the account by item, filtered like the lines.
        if (ok) {
            QString groupCols = item + u',' + sub;
            QString sel = QStringLiteral("s.") + item + QStringLiteral(", s.") + sub;
            if (frame.groupDoiTuong) {
                groupCols += QStringLiteral(",tendoituong");
                sel += QStringLiteral(", s.tendoituong");
            }
            if (frame.groupPhongBan) {
                groupCols += QStringLiteral(",tenphongban");
                sel += QStringLiteral(", s.tenphongban");
            }
            QString where = QStringLiteral(" WHERE substr(s.matk,1,3) = ?");
            db::Params p{head};
            if (kind == 31)
                where += QStringLiteral(" AND (trim(s.mucnscd)='51' OR trim(s.mucnscd)='53')");
            else
                where += QStringLiteral(" AND trim(s.%1)<>''").arg(item);
            for (const auto& [typed, col] : {std::pair{frame.tenDoiTuongLoc, QStringLiteral("tendoituong")},
                                             std::pair{frame.tenPhongBanLoc, QStringLiteral("tenphongban")}}) {
                if (!typed.trimmed().isEmpty()) {
                    where += QStringLiteral(" AND s.%1 LIKE ?").arg(col);
                    p << containsPattern(typed.trimmed());
                }
            }
            // Income (511) enters on the credit side and is carried as credit less debit.
            const QString amount = kind == 31 ? QStringLiteral("sotienvndco") : QStringLiteral("sotienvndno");
            const QString value = kind == 31 ? QStringLiteral("total(ifnull(s.sodudaunamvndco,0) - ifnull(s.sodudaunamvndno,0))")
                                             : QStringLiteral("total(s.sodudaunamvndno)");
            ok = s.exec(QStringLiteral("INSERT INTO %1 (%2, %3, ngayctchuan) SELECT %4, %5, ? FROM %6 s %7 GROUP BY %8")
                            .arg(so, groupCols, amount, sel, value, financeTable(QStringLiteral("sodudaunam")), where,
                                 sel),
                        db::Params{broughtKey} + p);
        }
        // Signs: a credit to the account spreads negative; income takes its
        // credit, a reduction negated.
        if (ok && kind != 31)
            ok = s.exec(QStringLiteral("UPDATE %1 SET sotienvndno=-sotienvndco WHERE sotienvndco>0 AND trim(%2)<>''")
                            .arg(so, item));
        if (ok && kind == 31)
            ok = s.exec(QStringLiteral("UPDATE %1 SET sotienvndno=sotienvndco").arg(so)) &&
                 s.exec(QStringLiteral("UPDATE %1 SET sotienvndco=0").arg(so)) &&
                 s.exec(QStringLiteral("UPDATE %1 SET sotienvndno=-sotienvndno WHERE sodungoaite=1").arg(so));
        // The columns' sub-items.
        if (ok && isUnion) {
            for (int c = 1; c <= kItemColumns; ++c)
                codes << nn(c);
        } else if (ok) {
            const db::Recordset rs = s.query(
                QStringLiteral("SELECT DISTINCT tieumucnsnn FROM %1 WHERE tieumucnsnn<>'' ORDER BY tieumucnsnn").arg(so));
            for (int i = 0; i < rs.recordCount() && codes.size() < kItemColumns; ++i)
                codes << rs.valueAt(i, 0).toString();
        }
        // Brought forward: each item's rows before the period, column by column.
        if (ok) {
            QStringList sets;
            db::Params p;
            for (int c = 0; c < codes.size(); ++c) {
                sets << QStringLiteral("SoduTM%1 = CASE WHEN %2 = ? THEN sotienvndno ELSE SoduTM%1 END").arg(nn(c + 1), sub);
                p << codes.at(c);
            }
            const QString inColumns = codes.isEmpty() ? QStringLiteral("0")
                                                      : sub + QStringLiteral(" IN (") +
                                                            QStringList(codes.size(), QStringLiteral("?")).join(u',') + u')';
            sets << QStringLiteral("sotienvndduno = CASE WHEN %1 THEN sotienvndno ELSE sotienvndduno END").arg(inColumns);
            for (const QString& c : codes)
                p << c;
            p << start;
            ok = s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ngayctchuan < ?").arg(so, sets.join(u',')), p);
        }
        if (ok) {
            QString grouping = item;
            if (frame.groupDoiTuong)
                grouping += QStringLiteral(",tendoituong");
            if (frame.groupPhongBan)
                grouping += QStringLiteral(",tenphongban");
            QStringList tm, sums;
            for (int c = 1; c <= kItemColumns; ++c) {
                tm << QStringLiteral("tm") + nn(c);
                sums << QStringLiteral("total(sodutm%1)").arg(nn(c));
            }
            ok = s.exec(QStringLiteral("DELETE FROM ") + sd) &&
                 s.exec(QStringLiteral("INSERT INTO %1 (%2, sotienvndno, %3, diengiai, ngayctchuan) SELECT %2,"
                                       " total(sotienvndduno), %4, ?, ? FROM %5 WHERE ngayctchuan < ? GROUP BY %2")
                            .arg(sd, grouping, tm.join(u','), sums.join(u','), so),
                        {QStringLiteral("Số dư đầu kỳ"), broughtKey, start}) &&
                 // Volume marks: balances in columns 6-10, then 12-15.
                 s.exec(QStringLiteral("UPDATE %1 SET tieumucnscd='06', tieumucnsnn='06' WHERE"
                                       " tm06+tm07+tm08+tm09+tm10>0")
                            .arg(sd)) &&
                 s.exec(QStringLiteral("UPDATE %1 SET tieumucnscd='12', tieumucnsnn='12' WHERE tm12+tm13+tm14+tm15>0").arg(sd)) &&
                 s.exec(QStringLiteral("DELETE FROM %1 WHERE ngayctchuan < ?").arg(so), {start}) &&
                 s.exec(QStringLiteral("INSERT INTO %1 (%2, %3, ngayctchuan, diengiai, sotienvndno, tendoituong, tenphongban,"
                                       " %4, sotienvndduno, %5) SELECT %2, %3, ngayctchuan, diengiai, sotienvndno,"
                                       " tendoituong, tenphongban, %4, sotienvndno, %4 FROM %6")
                            .arg(so, item, sub, tm.join(u','),
                                 QStringList(tm).replaceInStrings(QStringLiteral("tm"), QStringLiteral("sodutm")).join(u','),
                                 sd));
        }
        // The period's amounts in their columns.
        if (ok && !codes.isEmpty()) {
            QStringList sets;
            db::Params p;
            for (int c = 0; c < codes.size(); ++c) {
                sets << QStringLiteral("TM%1 = CASE WHEN %2 = ? THEN sotienvndno ELSE TM%1 END").arg(nn(c + 1), sub);
                p << codes.at(c);
            }
            p << start << r.endKey;
            ok = s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ngayctchuan BETWEEN ? AND ?").arg(so, sets.join(u',')), p);
        }
        // Shown units.
        if (ok) {
            QStringList sets{QStringLiteral("sotienvndno=sotienvndno/1000"), QStringLiteral("sotienvndduno=sotienvndduno/1000"),
                             QStringLiteral("sotienvndco=sotienvndco/1000"), QStringLiteral("sotienvndduco=sotienvndduco/1000")};
            for (int c = 1; c <= kItemColumns; ++c)
                sets << QStringLiteral("TM%1=TM%1/1000").arg(nn(c)) << QStringLiteral("SoduTM%1=SoduTM%1/1000").arg(nn(c));
            ok = s.exec(QStringLiteral("UPDATE %1 SET %2").arg(so, sets.join(u',')));
        }
        // Item names: the item's own line of the list.
        if (ok && g.gDbThamKhao.isOpen()) {
            if (isUnion)
                ok = s.exec(QStringLiteral("UPDATE %1 SET tennganhang = (SELECT trim(q.chitieu) FROM %2 q WHERE q.muc=%1.mucnscd"
                                           " AND q.tieumuc='00' AND (q.ketoan>0 OR q.ketoansnct>0) LIMIT 1)"
                                           " WHERE EXISTS (SELECT 1 FROM %2 q WHERE q.muc=%1.mucnscd AND q.tieumuc='00'"
                                           " AND (q.ketoan>0 OR q.ketoansnct>0))")
                                .arg(so, g.gDbThamKhao.qualify(QStringLiteral("MLNSCD"))));
            else
                ok = s.exec(QStringLiteral("UPDATE %1 SET tennganhang = (SELECT trim(q.chitieu) FROM %2 q WHERE q.muc=%1.mucnsnn"
                                           " AND q.tieumuc IN ('0000','00') ORDER BY length(q.tieumuc) DESC LIMIT 1)"
                                           " WHERE EXISTS (SELECT 1 FROM %2 q WHERE q.muc=%1.mucnsnn AND q.tieumuc IN"
                                           " ('0000','00'))")
                                .arg(so, g.gDbThamKhao.qualify(QStringLiteral("MLNSNN"))));
        }
        ok = ok && tx.commit();
        if (!ok)
            return failedIn(s, tx);
    }
    if (!DanhLaiSoThuTu())
        return failed(s.lastError());
    const db::Recordset rows = db::Recordset::snapshot(
        s, QStringLiteral("SELECT * FROM ") + so +
               QStringLiteral(" WHERE ngayctchuan<>'' ORDER BY ngayctchuan, sodudauky, chitietctid"));
    if (rows.recordCount() == 0)
        return emptyBook();

    // The volumes and their layouts.
    bool over10 = false;
    QList<Heading> table;
    if (isUnion) {
        HienThongBao(QStringLiteral("Máy tính đang tổng hợp số liệu..."), QStringLiteral("thongbao"));
        shell::waitCursor(true);
        const db::Recordset rs = s.query(QStringLiteral("SELECT 1 FROM %1 WHERE trim(tieumucnscd)>'10' LIMIT 1")
                                             .arg(financeTable(QStringLiteral("chitietct"))));
        over10 = !rs.ok() || rs.recordCount() > 0;
    }
    QStringList names;
    if (!isUnion)
        names << QStringLiteral("brchitietchihdgrppban") << QStringLiteral("brchitietchihdgrppban2")
              << QStringLiteral("brchitietchihdgrppban3");
    else {
        names << QStringLiteral("brchitietchihdgrppbancd");
        if (over10)
            names << QStringLiteral("brchitietchihdgrppbancd2")
                  << (kind == 31 ? QStringLiteral("brchitietchihdgrppbancd3SN") : QStringLiteral("brchitietchihdgrppbancd3"));
        else
            names << (kind == 31 ? QStringLiteral("brchitietchihdgrppbancd2mSN") : QStringLiteral("brchitietchihdgrppbancd2m"));
    }
    for (const QString& n : names) {
        if (!templateThere(templatePath(n))) {
            if (isUnion)
                DongThongBao();
            return BuildResult::MissingTemplate;
        }
    }
    if (isUnion)
        table = headingTable(s);

    const UnitHeader h = readUnitHeader(s);
    PrintJob j = baseJob(r, h);
    j.rows = rows;
    j.groupTree = true;
    QString title;
    QString book;
    switch (kind) {
    case 21: title = QStringLiteral("So chi tiet chi hoat dong NSNN"); book = QStringLiteral("Sổ chi tiết chi hoạt động NSNN"); break;
    case 23: title = QStringLiteral("So chi tiet chi du an"); book = QStringLiteral("Sổ chi tiết chi dự án"); break;
    case 24:
        title = QStringLiteral("So chi hoat dong kinh doanh dich vu");
        book = QStringLiteral("Sổ chi hoạt động kinh doanh dịch vụ");
        break;
    case 27: title = QStringLiteral("So chi tiet chi hoat dong NSCD"); book = QStringLiteral("Sổ chi tiết chi hoạt động TCCĐ"); break;
    default: title = QStringLiteral("So thu su nghiep"); book = QStringLiteral("Sổ thu sự nghiệp"); break;
    }
    const QString debitLabel = kind == 31 ? QStringLiteral("Chi tiết theo nội dung thu")
                                          : QStringLiteral("Ghi nợ tài khoản ") + head;
    const QString creditLabel = kind == 31 ? QString() : QStringLiteral("TK ") + head;

    // Volume 1.
    j.reportFile = templatePath(names.at(0));
    j.windowTitle = title + QStringLiteral(" (Tap 1)");
    if (!isUnion)
        stateLabels(j, codes, 1);
    j.formulas.insert(0, textFormula(QStringLiteral("tieudethoigian1"), r.periodTitle));
    j.formulas.insert(4, textFormula(QStringLiteral("lblghinotaikhoan"), debitLabel));
    j.formulas.insert(5, textFormula(QStringLiteral("tieudebaocao1"), book));
    if (isUnion)
        headingFormulas(j, table, 1, 14);
    signatories(j, h);
    if (isUnion) {
        DongThongBao();
        shell::waitCursor(false);
        shell::waitCursor(true);
    }
    printer.print(j);

    // Volume 2.
    j.reportFile = templatePath(names.at(1));
    j.windowTitle = title + QStringLiteral(" (Tap 2)");
    if (!isUnion) {
        stateLabels(j, codes, 6);
    } else {
        headingFormulas(j, table, 6, 15);
        if (!over10)
            j.formulas.insert(6, textFormula(QStringLiteral("lblghicotaikhoan"), creditLabel));
    }
    j.windowLeft += 40;
    j.windowTop += 50;
    printer.print(j);
    j.windowLeft += 40;
    j.windowTop += 50;

    // Volume 3.
    if (names.size() > 2) {
        j.reportFile = templatePath(names.at(2));
        j.windowTitle = title + QStringLiteral(" (Tap 3)");
        if (!isUnion)
            stateLabels(j, codes, 12);
        j.formulas.insert(6, textFormula(QStringLiteral("lblghicotaikhoan"), creditLabel));
        printer.print(j);
    }
    return BuildResult::Printed;
}

BuildResult itemSummaryBook(int kind, const BookRequest& r, BookPrinter& printer)
{
    SharedState& g = G();
    db::Session& s = *session();
    const FrameFilters frame = frameFilters(r);
    const QString th = workTable(QStringLiteral("tonghoptaikhoan"));
    QString grouping = frame.cotNhom.mid(1);
    if (!grouping.isEmpty())
        grouping += u',';
    grouping += kind == 22   ? QStringLiteral("tennguonkinhphi,mucNSNN")
                : kind == 28 ? QStringLiteral("tennguonkinhphi,mucNSCD")
                             : QStringLiteral("tennguonkinhphi,loai,khoan,mucnsnn,tieumucnsnn");
    grouping += QStringLiteral(",matk");
    if (!LapTongHopTaiKhoan(r.startKey, r.endKey, QStringLiteral("661*"), QString(), QString(),
                            frame.tenDoiTuongLoc.trimmed(), frame.tenPhongBanLoc.trimmed(), QString(), QString(), grouping,
                            false))
        return BuildResult::Failed; // the summary has told the user
    const QString mlnsnn = g.gDbThamKhao.qualify(QStringLiteral("MLNSNN"));
    const QString mlnscd = g.gDbThamKhao.qualify(QStringLiteral("MLNSCD"));
    const QString loaikhoan = g.gDbThamKhao.qualify(QStringLiteral("loaikhoan"));
    db::Recordset rows;
    {
        db::Transaction tx(s);
        bool ok = tx.ok() &&
                  s.exec(QStringLiteral("UPDATE %1 SET sophatsinhvndno=(sophatsinhvndno-sophatsinhvndco)/1000,"
                                        " soluykevndno=(soluykevndno-soluykevndco)/1000,"
                                        " soducuoikyvndno=(soducuoikyvndno-soducuoikyvndco)/1000,"
                                        " Sophatsinhngoaiteno=0, Soluykengoaiteno=0")
                             .arg(th));
        if (ok && kind != 44) {
            const QString source = kind == 22 ? QStringLiteral("Kinh phí Nhà nước") : QStringLiteral("Kinh phí CĐ");
            ok = s.exec(QStringLiteral("UPDATE %1 SET Sophatsinhngoaiteno=sophatsinhvndno, Soluykengoaiteno=soluykevndno"
                                       " WHERE tennguonkinhphi=?")
                            .arg(th),
                        {source}) &&
                 s.exec(QStringLiteral("UPDATE %1 SET sophatsinhvndco=sophatsinhvndno, Soluykevndco=Soluykevndno,"
                                       " Sophatsinhngoaiteco=Sophatsinhngoaiteno, Soluykengoaiteco=Soluykengoaiteno")
                            .arg(th)) &&
                 s.exec(QStringLiteral("DELETE FROM %1 WHERE length(trim(ifnull(%2,'')))=0")
                            .arg(th, kind == 22 ? QStringLiteral("mucNSNN") : QStringLiteral("mucNSCD")));
            if (ok && g.gDbThamKhao.isOpen()) {
                if (kind == 22) // the item's own line: sub-item "0000", else "00"
                    ok = s.exec(QStringLiteral("UPDATE %1 SET chitieunsnn = (SELECT q.chitieu FROM %2 q WHERE q.muc=%1.mucNSNN"
                                               " AND q.tieumuc IN ('0000','00') ORDER BY length(q.tieumuc) DESC LIMIT 1)"
                                               " WHERE EXISTS (SELECT 1 FROM %2 q WHERE q.muc=%1.mucNSNN AND q.tieumuc IN"
                                               " ('0000','00'))")
                                    .arg(th, mlnsnn));
                else
                    ok = s.exec(QStringLiteral("UPDATE %1 SET chitieunscd = (SELECT q.chitieu FROM %2 q WHERE q.muc=%1.mucNSCD"
                                               " AND q.tieumuc='00' AND (q.ketoan>0 OR q.ketoansnct>0) LIMIT 1)")
                                    .arg(th, mlnscd));
            }
            // The unit and counterparty stay apart (they are blank unless
            // their boxes are ticked), so the layout's unit and counterparty
            // sections have something to total.
            const QString query =
                kind == 22 ? QStringLiteral("SELECT total(Sophatsinhvndco) AS Sophatsinhvndno, total(Soluykevndco) AS"
                                            " Soluykevndno, total(Sophatsinhngoaiteco) AS Sophatsinhngoaiteno,"
                                            " total(Soluykengoaiteco) AS Soluykengoaiteno, MucNSNN AS MucNSCD,"
                                            " ChitieuNSNN AS ChitieuNSCD, ifnull(tenphongban,'') AS tenphongban,"
                                            " ifnull(tendoituong,'') AS tendoituong FROM %1 GROUP BY"
                                            " ifnull(tenphongban,''), ifnull(tendoituong,''), mucnsnn, chitieunsnn ORDER BY"
                                            " ifnull(tenphongban,''), ifnull(tendoituong,''), mucnsnn")
                                 .arg(th)
                           : QStringLiteral("SELECT total(Sophatsinhvndco) AS Sophatsinhvndno, total(Soluykevndco) AS"
                                            " Soluykevndno, total(Sophatsinhngoaiteco) AS Sophatsinhngoaiteno,"
                                            " total(Soluykengoaiteco) AS Soluykengoaiteno, MucNSCD, ChitieuNSCD,"
                                            " ifnull(tenphongban,'') AS tenphongban, ifnull(tendoituong,'') AS tendoituong"
                                            " FROM %1 GROUP BY ifnull(tenphongban,''), ifnull(tendoituong,''), mucnscd,"
                                            " chitieunscd ORDER BY ifnull(tenphongban,''), ifnull(tendoituong,''), mucnscd")
                                 .arg(th);
            ok = ok && s.setStoredQuery(g.gDbHTLocal.schemaName(), QStringLiteral("qrdata1"), query);
        } else if (ok) {
            // Patterns bound: the union's own funds (a source ending in "CĐ"),
            // the state budget, fees and charges, aid.
            ok = s.exec(QStringLiteral("DELETE FROM %1 WHERE tennguonkinhphi LIKE ? OR length(trim(ifnull(mucNSNN,'')))=0")
                            .arg(th),
                        {QStringLiteral("% C_")});
            if (ok && g.gDbThamKhao.isOpen())
                ok = s.exec(QStringLiteral("UPDATE %1 SET chitieunsnn = q.chitieu, loaitien = q.nhom FROM %2 q WHERE"
                                           " q.muc=%1.mucNSNN AND q.tieumuc=%1.tieumucNSNN")
                                .arg(th, mlnsnn)) &&
                     s.exec(QStringLiteral("UPDATE %1 SET chitieunscd = q.chitieu FROM %2 q WHERE %1.loai=q.loai AND"
                                           " %1.khoan=q.khoan")
                                .arg(th, loaikhoan)) &&
                     s.exec(QStringLiteral("UPDATE %1 SET tenphongban = q.chitieu FROM %2 q WHERE %1.loai=q.loai AND"
                                           " q.khoan LIKE ?")
                                .arg(th, loaikhoan),
                            {QStringLiteral("%000")}) &&
                     s.exec(QStringLiteral("UPDATE %1 SET tendoituong = q.chitieu FROM %2 q WHERE %1.mucNSNN=q.muc AND"
                                           " q.tieumuc LIKE ?")
                                .arg(th, mlnsnn),
                            {QStringLiteral("%000")});
            ok = ok &&
                 s.exec(QStringLiteral("UPDATE %1 SET soducuoikyngoaiteno=soducuoikyvndno WHERE tennguonkinhphi LIKE ?")
                            .arg(th),
                        {QStringLiteral("% Nh_ n__c")}) &&
                 s.exec(QStringLiteral("UPDATE %1 SET soducuoikyngoaiteco=soducuoikyvndno WHERE tennguonkinhphi LIKE ?").arg(th),
                        {QStringLiteral("Ph_,%")}) &&
                 s.exec(QStringLiteral("UPDATE %1 SET soluykengoaiteno=soducuoikyvndno WHERE tennguonkinhphi LIKE ?").arg(th),
                        {QStringLiteral("Vi_n tr_")}) &&
                 s.exec(QStringLiteral("UPDATE %1 SET mucnscd=loai, tieumucnscd=khoan").arg(th));
        }
        ok = ok && tx.commit();
        if (!ok)
            return failedIn(s, tx);
    }
    rows = db::Recordset::snapshot(s, kind == 44 ? QStringLiteral("SELECT * FROM %1 ORDER BY mucnscd, tieumucnscd, loaitien,"
                                                                  " mucnsnn, tieumucnsnn")
                                                       .arg(th)
                                                 : QStringLiteral("SELECT * FROM qrdata1"));
    if (rows.recordCount() == 0)
        return emptyBook();
    const UnitHeader h = readUnitHeader(s);
    PrintJob j = baseJob(r, h);
    j.rows = rows;
    if (kind == 44) {
        j.reportFile = templatePath(QStringLiteral("brb02nsnn"));
        j.windowTitle = QStringLiteral("Bao cao quyet toan kinh phi NSNN da su dung");
        if (!templateThere(j.reportFile))
            return BuildResult::MissingTemplate;
        j.formulas.insert(0, textFormula(QStringLiteral("tieudethoigian"), r.periodTitle));
    } else {
        j.reportFile = templatePath(QStringLiteral("brthopchihdgrppbancd"));
        j.windowTitle = kind == 22 ? QStringLiteral("So tong hop chi hoat dong ngan sach NN")
                                   : QStringLiteral("So tong hop chi hoat dong ngan sach CD");
        j.groupTree = frame.groupPhongBan;
        if (!templateThere(j.reportFile))
            return BuildResult::MissingTemplate;
        j.formulas.insert(0, textFormula(QStringLiteral("tieudethoigian"), r.periodTitle));
        j.formulas.insert(1, textFormula(QStringLiteral("tieudedong3"), kind == 22 ? QStringLiteral("ngân sách NN")
                                                                                    : QStringLiteral("ngân sách CĐ")));
        j.formulas.insert(2, frame.groupPhongBan ? QStringLiteral("fcophongban = 1") : QStringLiteral("fcophongban = 0"));
        j.formulas.insert(3, frame.groupDoiTuong ? QStringLiteral("fcodoituong = 1") : QStringLiteral("fcodoituong = 0"));
        if (frame.groupPhongBan && frame.groupDoiTuong) {
            j.groupTree = true;
            j.sectionFormats.insert(1, QStringLiteral("GF1;T;X;X;X;X;X;X"));
        }
        // The second group footer stays hidden (this entry replaces the first group's).
        j.sectionFormats.insert(0, QStringLiteral("GF2;F;X;X;X;X;X;X"));
    }
    signatories(j, h);
    printer.print(j);
    return BuildResult::Printed;
}

} // namespace books
