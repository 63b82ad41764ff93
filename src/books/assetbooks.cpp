#include "books/assetbooks.h"

#include "books/bookcatalog.h"
#include "books/bookextract.h"
#include "books/bookframe.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/assetregister.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/worktransaction.h"
#include "core/messages.h"
#include "core/shell.h"

namespace books {

namespace {

QString assetsTable(const QString& t)
{
    return G().gDbVTTS.qualify(t);
}

// The department the unit box asks for, an exact match ("" = every one).
Condition unitCondition(const BookRequest& r)
{
    const QString unit = r.unit.trimmed();
    if (!r.unitTicked || unit.isEmpty())
        return {};
    return {QStringLiteral(" AND tenphongban = ?"), {unit}};
}

// tscdtemp takes the register's rows whole, whatever order a file's check
// gave the columns.
QString registerColumns(db::Session& s)
{
    const QStringList theirs = s.columns(G().gDbHTLocal.schemaName(), QStringLiteral("tscdtemp"));
    QStringList out;
    for (const QString& c : s.columns(G().gDbVTTS.schemaName(), QStringLiteral("TSCD")))
        if (theirs.contains(c, Qt::CaseInsensitive))
            out << c;
    return out.join(u',');
}

bool copyRegister(db::Session& s, const QString& where, const db::Params& p)
{
    const QString tmp = workTable(QStringLiteral("tscdtemp"));
    const QString cols = registerColumns(s);
    return s.exec(QStringLiteral("DELETE FROM ") + tmp) &&
           s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 %4 ORDER BY ID")
                      .arg(tmp, cols, assetsTable(QStringLiteral("TSCD")), where),
                  p);
}

// Kinds 39, 40: the marks of the assets to list, kept in the assets file.
bool costTracking(db::Session& s, int kind, const QString& y, const Condition& unit)
{
    const QString tscd = assetsTable(QStringLiteral("TSCD"));
    const QString ledger = assetsTable(QStringLiteral("chitietNGHM"));
    const QString group = kind == 40 ? QStringLiteral("substr(maloaits,1,1)='7'") : QStringLiteral("substr(maloaits,1,1)<'7'");
    const QString c = QStringLiteral("WHERE ") + group + unit.sql + QStringLiteral(" AND ID IN (SELECT DISTINCT IDTSCD FROM ") +
                      ledger + QStringLiteral(" WHERE ");
    {
        db::Transaction tx(s);
        db::Params p1 = unit.params;
        p1 << y;
        db::Params p2 = p1;
        const bool ok = tx.ok() && s.exec(QStringLiteral("UPDATE ") + tscd + QStringLiteral(" SET nam10=0")) &&
                        s.exec(QStringLiteral("UPDATE ") + tscd + QStringLiteral(" SET nam10=1 ") + c +
                                   QStringLiteral("soluongcuoinam>0 AND (nam<? OR nam=''))"),
                               p1) &&
                        s.exec(QStringLiteral("UPDATE ") + tscd + QStringLiteral(" SET nam10=2 ") + c +
                                   QStringLiteral("nam=?)"),
                               p2) &&
                        tx.commit();
        if (!ok) {
            tx.rollback();
            return false;
        }
    }
    WorkTransaction tx(s);
    if (!tx.ok() || !copyRegister(s, QStringLiteral("WHERE nam10>0"), {}) || !tx.commit()) {
        tx.rollback();
        return false;
    }
    return true;
}

// Kinds 35, 37, 38: the fixed assets of the year with their values after the
// last ledger row of the year or before.
bool heldAssets(db::Session& s, int kind, const QString& y, const Condition& unit)
{
    const QString tmp = workTable(QStringLiteral("tscdtemp"));
    const QString ledger = assetsTable(QStringLiteral("chitietNGHM"));
    // Kind 35 keeps the assets disposed during the year; 37 and 38 do not.
    const QString disposed = kind == 35 ? QStringLiteral("(soluong=0 AND ngayctgiamchuan>=?)")
                                        : QStringLiteral("(soluong=0 AND ngayctgiamchuan>?)");
    db::Params p{kind == 35 ? y + QStringLiteral("0101") : y + QStringLiteral("1231"), y + QStringLiteral("1231")};
    p += unit.params;
    WorkTransaction tx(s);
    bool ok = tx.ok() && copyRegister(s,
                                      QStringLiteral("WHERE substr(maloaits,1,1)<'7' AND (soluong>0 OR ") + disposed +
                                          QStringLiteral(") AND ngaycttangchuan<=?") + unit.sql,
                                      p);
    if (ok && kind != 37) {
        // Each year's depreciation, Y-3 .. Y; a year without one keeps the register's value.
        for (int k = 0; k < 4 && ok; ++k) {
            const QString col = QStringLiteral("nam%1").arg(4 - k);
            ok = s.exec(QStringLiteral("UPDATE %1 SET %2 = (SELECT q.Sohaomontang FROM %3 q WHERE q.IDTSCD=%1.ID AND"
                                       " q.LoaichitietNGHM='haomonnam' AND q.nam=? ORDER BY q.ID DESC LIMIT 1)"
                                       " WHERE EXISTS (SELECT 1 FROM %3 q WHERE q.IDTSCD=%1.ID AND"
                                       " q.LoaichitietNGHM='haomonnam' AND q.nam=?)")
                            .arg(tmp, col, ledger),
                        {QString::number(y.toInt() - k), QString::number(y.toInt() - k)});
        }
    }
    // The values after the last ledger row up to the year; an asset still
    // held at its end shows no decrease.
    ok = ok && s.exec(QStringLiteral("UPDATE %1 SET giatriconlai=l.giatriconlai, Sotienhaomonluyke=l.sohaomonluyke,"
                                     " soluong=l.soluongcuoinam, strsoluong=l.strsoluongcuoinam,"
                                     " nguyengia=l.nguyengiacuoinam,"
                                     " sohieuctgiam=CASE WHEN l.soluongcuoinam>0 THEN '' ELSE %1.sohieuctgiam END,"
                                     " ngayctgiam=CASE WHEN l.soluongcuoinam>0 THEN '' ELSE %1.ngayctgiam END,"
                                     " lydogiam=CASE WHEN l.soluongcuoinam>0 THEN '' ELSE %1.lydogiam END"
                                     " FROM (SELECT * FROM (SELECT q.*, row_number() OVER (PARTITION BY q.IDTSCD"
                                     " ORDER BY q.ngayctchuan DESC, q.ID DESC) AS n FROM %2 q WHERE q.nam<=?)"
                                     " WHERE n=1) l WHERE l.IDTSCD=%1.ID")
                          .arg(tmp, ledger),
                      {y});
    ok = ok && tx.commit();
    if (!ok)
        tx.rollback();
    return ok;
}

// The inventory minutes: the assets in use at the end of the working year,
// prepared and previewed by themselves.
BuildResult inventoryMinutes(int kind, const BookRequest& r, BookPrinter& printer)
{
    SharedState& g = G();
    db::Session& s = *session();
    const QString y = g.gNamLamViec;
    PrintJob j;
    j.rows = db::Recordset::snapshot(
        s,
        QStringLiteral("SELECT Tenphongban, Bophan AS Lydogiam, MaloaiTS, TenloaiTS, TenTS, SohieuTS, Soluong, Nguyengia,"
                       " Giatriconlai FROM %1 WHERE soluong>0 AND %2 AND ngaycttangchuan<=?")
            .arg(assetsTable(QStringLiteral("TSCD")),
                 kind == 42 ? QStringLiteral("substr(maloaits,1,1)='7'") : QStringLiteral("substr(maloaits,1,1)<'7'")),
        {y + QStringLiteral("1231")});
    if (!j.rows.ok())
        return failed(j.rows.error());
    j.reportFile = templatePath(kind == 41 ? QStringLiteral("brbienbankiemketscd") : QStringLiteral("brbienbankiemkedclb"));
    j.windowTitle = kind == 41 ? QStringLiteral("Bien ban kiem ke tai san co dinh")
                               : QStringLiteral("Bien ban kiem ke dung cu lau ben");
    const UnitHeader h = readUnitHeader(s);
    j.formulas.insert(0, textFormula(QStringLiteral("tendonvi"), h.tendonvi));
    j.formulas.insert(1, textFormula(QStringLiteral("tencaptrenTT"), h.tencaptrenTT));
    if (!templateThere(j.reportFile))
        return BuildResult::MissingTemplate;
    j.marginTwips = marginTwips(r.margin);
    j.groupTree = true;
    printer.print(j);
    return BuildResult::Printed;
}

} // namespace

QString assetReportYear(int kind, const BookRequest& r)
{
    const QString working = G().gNamLamViec;
    if (kind >= 41 || !r.customDates)
        return working;
    const bool firstBox = kind == 39 || kind == 40;
    const QString a = (firstBox ? r.date1 : r.date2).trimmed();
    const QString b = (firstBox ? r.date2 : r.date1).trimmed();
    const QString text = a.isEmpty() ? b : a;
    if (text.isEmpty())
        return working;
    const QString key = NgayChuan(text);
    return key.size() >= 4 ? key.left(4) : working;
}

BuildResult assetBook(int kind, const BookRequest& r, BookPrinter& printer)
{
    SharedState& g = G();
    db::Session& s = *session();
    if (!g.gDbVTTS.isOpen())
        return failed(QStringLiteral("chưa mở file tài sản"));
    if (kind == 41 || kind == 42)
        return inventoryMinutes(kind, r, printer);
    const QString y = assetReportYear(kind, r);
    const Condition unit = unitCondition(r);
    const QString tmp = workTable(QStringLiteral("tscdtemp"));
    db::Recordset rows;
    if (kind == 39 || kind == 40) {
        if (!costTracking(s, kind, y, unit))
            return failed(s.lastError());
        if (!LapSoTSCDTheoNam(y))
            return BuildResult::Failed; // the routine has told the user
        rows = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM ") + tmp + QStringLiteral(" ORDER BY maloaits, sohieuts"));
    } else if (kind == 36) {
        db::Params p{y + QStringLiteral("0101"), y + QStringLiteral("1231"), y + QStringLiteral("0101"), y + QStringLiteral("1231")};
        p += unit.params;
        rows = db::Recordset::snapshot(s,
                                       QStringLiteral("SELECT * FROM ") + assetsTable(QStringLiteral("TSCD")) +
                                           QStringLiteral(" WHERE ((ngaycttangchuan BETWEEN ? AND ?) OR (ngayctgiamchuan"
                                                          " BETWEEN ? AND ?))") +
                                           unit.sql + QStringLiteral(" ORDER BY ngaynhapchuan, tenphongban, tenloaits"),
                                       p);
    } else {
        if (!heldAssets(s, kind, y, unit))
            return failed(s.lastError());
        rows = db::Recordset::snapshot(
            s, kind == 37 ? QStringLiteral("SELECT Tenphongban, Bophan AS Lydogiam, Sohieucttang, Ngaycttang, TenTS, SohieuTS,"
                                           " Quycach, Phukien, Xuatxu, Namsudung, Baohanh, Donvitinh, Soluong, Strsoluong,"
                                           " Strdongia, Nguyengia, MaloaiTS, TenloaiTS, Sohieuctgiam FROM ") +
                                tmp + QStringLiteral(" ORDER BY ngaynhapchuan, ID")
                          : QStringLiteral("SELECT * FROM ") + tmp + QStringLiteral(" ORDER BY maloaits, sohieuts"));
    }
    if (!rows.ok())
        return failed(rows.error());
    if (rows.recordCount() == 0)
        return emptyBook();

    const UnitHeader h = readUnitHeader(s);
    PrintJob j = baseJob(r, h);
    j.rows = rows;
    QStringList names;
    switch (kind) {
    case 35:
        names << QStringLiteral("brsotscd2") << QStringLiteral("brsotscd3");
        j.windowTitle = QStringLiteral("So tai san co dinh (Tap 1)");
        break;
    case 36:
        names << QStringLiteral("brsotsdungcu");
        j.windowTitle = QStringLiteral("So TSCD va dung cu noi su dung");
        break;
    case 37: {
        bool sections = false;
        for (int i = 0; i < rows.recordCount() && !sections; ++i)
            sections = !rows.valueAt(i, QStringLiteral("Lydogiam")).toString().trimmed().isEmpty();
        shell::waitCursor(false);
        const bool apart = sections && HienThongBao(QStringLiteral("Có muốn in riêng cho từng phòng, bộ phận không ?"),
                                                    QStringLiteral("yesno")) == QLatin1String("yes");
        shell::waitCursor(true);
        names << (apart ? QStringLiteral("brsotscoquan2") : QStringLiteral("brsotscoquan"));
        j.windowTitle = QStringLiteral("So theo doi tai san co quan");
        break;
    }
    case 38:
        names << QStringLiteral("brtheodoihaomon");
        j.windowTitle = QStringLiteral("So theo doi hao mon, gia tri con lai TSCD");
        break;
    case 39:
        names << QStringLiteral("brtheodoinguyengia");
        j.windowTitle = QStringLiteral("So theo doi nguyen gia TSCD");
        break;
    default:
        names << QStringLiteral("brtheodoidungcu");
        j.windowTitle = QStringLiteral("So theo doi dung cu lau ben");
        break;
    }
    // Every volume's layout is there before the first one prints.
    for (const QString& n : names)
        if (!templateThere(templatePath(n)))
            return BuildResult::MissingTemplate;
    j.reportFile = templatePath(names.first());
    j.groupTree = kind != 36 && kind != 40;
    const int year = y.toInt();
    if (kind == 35 || kind == 38) {
        for (int k = 1; k <= 4; ++k)
            j.formulas.insert(k + 1, textFormula(QStringLiteral("fnam%1").arg(k), QString::number(year - 4 + k)));
    } else if (kind == 36 || kind == 37) {
        j.formulas.insert(2, textFormula(QStringLiteral("tieudethoigian"), QStringLiteral("Năm ") + y));
    } else {
        j.formulas.insert(2, textFormula(QStringLiteral("fnam1"), y));
    }
    signatories(j, h);
    printer.print(j);
    if (kind == 35) {
        j.reportFile = templatePath(names.at(1));
        j.windowTitle = QStringLiteral("So tai san co dinh (Tap 2)");
        j.windowLeft += 40;
        j.windowTop += 50;
        printer.print(j);
    }
    return BuildResult::Printed;
}

} // namespace books
