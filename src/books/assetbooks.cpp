#include "books/assetbooks.h"

#include "books/bookcatalog.h"
#include "books/bookextract.h"
#include "books/bookframe.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/assetregister.h"
#include "core/dates.h"
#include "core/shell.h"

#include <QtCore/QHash>

namespace books {

namespace {

QString assetsTable(const BookContext& ctx, const QString& t)
{
    return ctx.files.assets.qualify(t);
}

// The asset kinds a book lists: the durable tools ("7...") or the fixed assets.
QString assetGroup(const BookKind& k)
{
    return k.is(DurableTools) ? QStringLiteral("substr(maloaits,1,1)='7'") : QStringLiteral("substr(maloaits,1,1)<'7'");
}

// The same kinds as a range of codes, which the register's index on the
// kind finds without reading every asset (the rows then put back in the
// register's order, as a read of every asset gives them).
QString assetGroupRange(const BookKind& k)
{
    return k.is(DurableTools) ? QStringLiteral("maloaits >= '7' AND maloaits < '8'") : QStringLiteral("maloaits < '7'");
}

// The department the unit box asks for, an exact match ("" = every one).
Condition unitCondition(const BookRequest& r)
{
    const QString unit = r.unit.trimmed();
    if (!r.unitTicked || unit.isEmpty())
        return {};
    return {QStringLiteral(" AND tenphongban = ?"), {unit}};
}

// The register's columns the layouts name, as the register spells them
// ("*" when the layouts cannot be read: the template check says so later).
QString registerColumnsPrinted(const BookContext& ctx, db::Session& s, const QStringList& layouts)
{
    QStringList paths;
    for (const QString& l : layouts)
        paths << templatePath(ctx, l);
    const QSet<QString> printed = layoutNames(paths);
    QStringList out;
    for (const QString& c : s.columns(ctx.files.assets.schemaName(), QStringLiteral("TSCD")))
        if (printed.contains(c.toLower()))
            out << db::quoteIdent(c);
    return out.isEmpty() ? QStringLiteral("*") : out.join(u',');
}

// The register's work columns the layouts print, each under its own name.
QList<QPair<QString, QString>> printedColumns(const BookContext& ctx, const QStringList& layouts)
{
    QStringList paths;
    for (const QString& l : layouts)
        paths << templatePath(ctx, l);
    const QSet<QString> printed = layoutNames(paths);
    QList<QPair<QString, QString>> out;
    for (const BookColumn& c : bookColumns(ctx, QStringLiteral("tscdtemp")))
        if (printed.contains(c.name.toLower()))
            out << qMakePair(c.name, c.name);
    return out;
}

// The cost books: the marks of the assets to list, kept in the assets file: 2
// with a row in the year, 1 held from before it, 0 the others. A mark that
// stays as it was is not written again.
bool costTracking(const BookContext& ctx, db::Session& s, const BookKind& k, const QString& y, const Condition& unit)
{
    const QString tscd = assetsTable(ctx, QStringLiteral("TSCD"));
    const QString ledger = assetsTable(ctx, QStringLiteral("chitietNGHM"));
    const QString group = assetGroup(k);
    // Each asset's rows reached through the ledger's asset index; the mark
    // worked out once per asset. A row of the year is looked for from the
    // asset's last row back (where it stands, if there is one), not through
    // every earlier year's rows first.
    const QString mark = QStringLiteral("CASE WHEN %1%2 AND (SELECT 1 FROM %3 e WHERE e.IDTSCD = t.ID AND e.nam=? ORDER BY"
                                        " e.ngayctchuan DESC LIMIT 1) IS NOT NULL THEN 2"
                                        " WHEN %1%2 AND EXISTS (SELECT 1 FROM %3 e WHERE e.IDTSCD = t.ID AND"
                                        " e.soluongcuoinam>0 AND (e.nam<? OR e.nam='')) THEN 1 ELSE 0 END")
                             .arg(group, unit.sql, ledger);
    db::Params markParams = unit.params;
    markParams << y;
    markParams += unit.params;
    markParams << y;
    // A print that changes no mark (the same book again) writes nothing and
    // takes no write lock on the assets file.
    const QVariant changes =
        s.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 t WHERE t.nam10 IS NOT %2)").arg(tscd, mark), markParams);
    if (!changes.isValid())
        return false;
    if (changes.toInt() != 0) {
        db::WriteTransaction tx(s, {ctx.files.assets.schemaName()}); // the marks alone: no wait for the finance file
        const bool ok = tx.ok() &&
                        s.exec(QStringLiteral("UPDATE %1 SET nam10 = m.v FROM (SELECT t.ID AS k, %2 AS v FROM %1 t) m WHERE"
                                              " m.k = %1.ID AND %1.nam10 IS NOT m.v")
                                   .arg(tscd, mark),
                               markParams) &&
                        tx.commit();
        if (!ok) {
            tx.rollback();
            return false;
        }
    }
    return true;
}

// The fixed assets of the year, read in one go with the values after their
// last ledger row of the year or before (an asset still held at the year's
// end shows no decrease) and, where the kind prints them, each of the four
// years' depreciation up to the year (a year without one keeps the
// register's value). Each value as the register's work copy would keep it;
// `shown` names the columns (output name, register column).
db::Recordset heldAssets(const BookContext& ctx, db::Session& s, const BookKind& k, const QString& y, const Condition& unit,
                         const QList<QPair<QString, QString>>& shown, const QString& order)
{
    const QString ledger = assetsTable(ctx, QStringLiteral("chitietNGHM"));
    QSet<QString> inRegister;
    for (const QString& c : s.columns(ctx.files.assets.schemaName(), QStringLiteral("TSCD")))
        inRegister << c.toLower();
    const QString held = QStringLiteral("CASE WHEN c.ID IS NULL THEN %1 ELSE %2 END");
    const QString heldNoDecrease = QStringLiteral("CASE WHEN c.soluongcuoinam>0 THEN '' ELSE %1 END");
    const QHash<QString, QString> lastRow{
        {QStringLiteral("giatriconlai"), held.arg(QStringLiteral("%1"), QStringLiteral("c.giatriconlai"))},
        {QStringLiteral("sotienhaomonluyke"), held.arg(QStringLiteral("%1"), QStringLiteral("c.sohaomonluyke"))},
        {QStringLiteral("soluong"), held.arg(QStringLiteral("%1"), QStringLiteral("c.soluongcuoinam"))},
        {QStringLiteral("strsoluong"), held.arg(QStringLiteral("%1"), QStringLiteral("c.strsoluongcuoinam"))},
        {QStringLiteral("nguyengia"), held.arg(QStringLiteral("%1"), QStringLiteral("c.nguyengiacuoinam"))},
        {QStringLiteral("sohieuctgiam"), heldNoDecrease},
        {QStringLiteral("ngayctgiam"), heldNoDecrease},
        {QStringLiteral("lydogiam"), heldNoDecrease},
    };
    const bool years = k.is(YearsDepreciation);
    QHash<QString, BookColumn> work;
    for (const BookColumn& c : bookColumns(ctx, QStringLiteral("tscdtemp")))
        work.insert(c.name.toLower(), c);
    QStringList list;
    for (const auto& [name, column] : shown) {
        const QString key = column.toLower();
        const BookColumn c = work.value(key);
        QString v = inRegister.contains(key) ? QStringLiteral("t.") + db::quoteIdent(column)
                    : c.dflt.isEmpty()       ? QStringLiteral("NULL")
                                             : u'(' + c.dflt + u')';
        if (const auto it = lastRow.constFind(key); it != lastRow.constEnd())
            v = it->arg(v);
        else if (years && key.size() == 4 && key.startsWith(QLatin1String("nam")) && key.at(3) >= u'1' && key.at(3) <= u'4')
            v = QStringLiteral("CASE WHEN h%1.ID IS NULL THEN %2 ELSE h%1.Sohaomontang END").arg(QString(key.at(3)), v);
        // A column read under its own name keeps the work table's spelling.
        const QString as = c.name.compare(name, Qt::CaseInsensitive) == 0 ? c.name : name;
        list << storedAs(c, v) + QStringLiteral(" AS ") + db::quoteIdent(as);
    }
    // Some keep the assets disposed during the year.
    const bool keeps = k.is(KeepsDisposed);
    const QString disposed = keeps ? QStringLiteral("ngayctgiamchuan>=?") : QStringLiteral("ngayctgiamchuan>?");
    db::Params p{keeps ? y + QStringLiteral("0101") : y + QStringLiteral("1231"), y + QStringLiteral("1231")};
    p += unit.params;
    QString sql = QStringLiteral("SELECT %1 FROM (SELECT * FROM %2 WHERE substr(maloaits,1,1)<'7' AND (soluong>0 OR (soluong=0"
                                 " AND %3)) AND ngaycttangchuan<=?%4) t LEFT JOIN %5 c ON c.ID = (SELECT l.ID FROM %5 l WHERE"
                                 " l.IDTSCD = t.ID AND l.nam<=? ORDER BY l.ngayctchuan DESC, l.ID DESC LIMIT 1)")
                      .arg(list.join(u','), assetsTable(ctx, QStringLiteral("TSCD")), disposed, unit.sql, ledger);
    p << y;
    for (int k = 1; years && k <= 4; ++k) {
        sql += QStringLiteral(" LEFT JOIN %1 h%2 ON h%2.ID = (SELECT q.ID FROM %1 q WHERE q.IDTSCD = t.ID AND"
                              " q.LoaichitietNGHM='haomonnam' AND q.nam=? ORDER BY q.ID DESC LIMIT 1)")
                   .arg(ledger)
                   .arg(k);
        p << QString::number(y.toInt() - 4 + k);
    }
    return db::Recordset::snapshot(s, sql + QStringLiteral(" ORDER BY ") + order, p);
}

// The inventory minutes: the assets in use at the end of the working year,
// prepared and previewed by themselves.
BuildResult inventoryMinutes(const BookContext& ctx, const BookKind& k, const BookRequest& r, BookPrinter& printer)
{
    db::Session& s = *session(ctx);
    const QString y = ctx.files.year;
    PrintJob j;
    j.rows = db::Recordset::snapshot(
        s,
        QStringLiteral("SELECT Tenphongban, Bophan AS Lydogiam, MaloaiTS, TenloaiTS, TenTS, SohieuTS, Soluong, Nguyengia,"
                       " Giatriconlai FROM %1 WHERE soluong>0 AND %2 AND ngaycttangchuan<=? ORDER BY rowid")
            .arg(assetsTable(ctx, QStringLiteral("TSCD")), assetGroupRange(k)),
        {y + QStringLiteral("1231")});
    if (!j.rows.ok())
        return failed(j.rows.error(), ctx.notices());
    j.reportFile = templatePath(ctx, k.layout());
    j.windowTitle = k.title();
    const UnitHeader h = readUnitHeader(ctx);
    j.formulas.insert(0, textFormula(QStringLiteral("tendonvi"), h.tendonvi));
    j.formulas.insert(1, textFormula(QStringLiteral("tencaptrenTT"), h.tencaptrenTT));
    if (!templateThere(j.reportFile, ctx.notices()))
        return BuildResult::MissingTemplate;
    j.marginTwips = marginTwips(r.margin);
    j.groupTree = true;
    printer.print(j);
    return BuildResult::Printed;
}

} // namespace

QString assetReportYear(const BookContext& ctx, int kind, const BookRequest& r)
{
    const QString working = ctx.files.year;
    const BookKind* k = bookKind(kind);
    if (!r.customDates || (k && k->shape == BookShape::InventoryMinutes))
        return working;
    const bool firstBox = k && k->is(ReversedDates);
    const QString a = (firstBox ? r.date1 : r.date2).trimmed();
    const QString b = (firstBox ? r.date2 : r.date1).trimmed();
    const QString text = a.isEmpty() ? b : a;
    if (text.isEmpty())
        return working;
    const QString key = NgayChuan(text);
    return key.size() >= 4 ? key.left(4) : working;
}

BuildResult assetBook(const BookContext& ctx, const BookKind& k, const BookRequest& r, BookPrinter& printer)
{
    db::Session& s = *session(ctx);
    if (!ctx.files.assets.isOpen())
        return failed(QStringLiteral("chưa mở file tài sản"), ctx.notices());
    if (k.shape == BookShape::InventoryMinutes)
        return inventoryMinutes(ctx, k, r, printer);
    const QString y = assetReportYear(ctx, k.kind, r);
    const Condition unit = unitCondition(r);
    db::Recordset rows;
    if (k.shape == BookShape::AssetCosts) {
        if (!costTracking(ctx, s, k, y, unit))
            return failed(s.lastError(), ctx.notices());
        // The marked assets copied with their year, each row written once.
        if (!copyYearRegister(ctx.files, y, QStringLiteral("WHERE t.nam10>0"), {}, ctx.notices()))
            return BuildResult::Failed; // the routine has told the user
        QStringList cols;
        for (const auto& c : printedColumns(ctx, {k.layout()}))
            cols << db::quoteIdent(c.first);
        rows = db::Recordset::snapshot(s, QStringLiteral("SELECT %1 FROM %2 ORDER BY maloaits, sohieuts, ID")
                                              .arg(cols.join(u','), workTable(ctx, QStringLiteral("tscdtemp"))));
    } else if (k.shape == BookShape::AssetMovements) {
        db::Params p{y + QStringLiteral("0101"), y + QStringLiteral("1231"), y + QStringLiteral("0101"), y + QStringLiteral("1231")};
        p += unit.params;
        // The register's rows of the year, with the columns the layout prints.
        rows = db::Recordset::snapshot(s,
                                       QStringLiteral("SELECT %1 FROM ").arg(registerColumnsPrinted(ctx, s, k.layouts)) +
                                           assetsTable(ctx, QStringLiteral("TSCD")) +
                                           QStringLiteral(" WHERE ((ngaycttangchuan BETWEEN ? AND ?) OR (ngayctgiamchuan"
                                                          " BETWEEN ? AND ?))") +
                                           unit.sql + QStringLiteral(" ORDER BY ngaynhapchuan, tenphongban, tenloaits"),
                                       p);
    } else if (k.shape == BookShape::AssetsByDepartment) {
        QList<QPair<QString, QString>> shown;
        for (const char* c : {"Tenphongban", "Lydogiam", "Sohieucttang", "Ngaycttang", "TenTS", "SohieuTS", "Quycach",
                              "Phukien", "Xuatxu", "Namsudung", "Baohanh", "Donvitinh", "Soluong", "Strsoluong", "Strdongia",
                              "Nguyengia", "MaloaiTS", "TenloaiTS", "Sohieuctgiam"})
            shown << qMakePair(QString::fromLatin1(c), QString::fromLatin1(c));
        // The department's section rides in the reason column.
        shown[1].second = QStringLiteral("Bophan");
        rows = heldAssets(ctx, s, k, y, unit, shown, QStringLiteral("t.ngaynhapchuan, t.ID"));
    } else {
        rows = heldAssets(ctx, s, k, y, unit, printedColumns(ctx, k.layouts), QStringLiteral("t.maloaits, t.sohieuts, t.ID"));
    }
    if (!rows.ok())
        return failed(rows.error(), ctx.notices());
    if (rows.recordCount() == 0)
        return emptyBook(ctx.notices());

    const UnitHeader h = readUnitHeader(ctx);
    PrintJob j = baseJob(r, h);
    j.rows = rows;
    QStringList names = k.layouts;
    j.windowTitle = k.title();
    if (k.shape == BookShape::AssetsByDepartment) {
        bool sections = false;
        for (int i = 0; i < rows.recordCount() && !sections; ++i)
            sections = !rows.valueAt(i, QStringLiteral("Lydogiam")).toString().trimmed().isEmpty();
        shell::waitCursor(false);
        const bool apart = sections && ctx.notices().ask(QStringLiteral("Có muốn in riêng cho từng phòng, bộ phận không ?"),
                                                         NoticeKind::YesNo) == QLatin1String("yes");
        shell::waitCursor(true);
        names = QStringList{apart ? k.layout(1) : k.layout(0)};
    }
    // Every volume's layout is there before the first one prints.
    for (const QString& n : names)
        if (!templateThere(templatePath(ctx, n), ctx.notices()))
            return BuildResult::MissingTemplate;
    j.reportFile = templatePath(ctx, names.first());
    j.groupTree = !k.is(FlatPreview);
    const int year = y.toInt();
    if (k.is(YearsDepreciation)) {
        for (int k = 1; k <= 4; ++k)
            j.formulas.insert(k + 1, textFormula(QStringLiteral("fnam%1").arg(k), QString::number(year - 4 + k)));
    } else if (k.shape == BookShape::AssetCosts) {
        j.formulas.insert(2, textFormula(QStringLiteral("fnam1"), y));
    } else {
        j.formulas.insert(2, textFormula(QStringLiteral("tieudethoigian"), QStringLiteral("Năm ") + y));
    }
    signatories(j, h);
    printer.print(j);
    // The further volumes, each under its own title.
    for (int i = 1; i < names.size(); ++i) {
        j.reportFile = templatePath(ctx, names.at(i));
        j.windowTitle = k.title(i);
        j.windowLeft += 40;
        j.windowTop += 50;
        printer.print(j);
    }
    return BuildResult::Printed;
}

} // namespace books
