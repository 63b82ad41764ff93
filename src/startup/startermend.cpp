// The mends of files from earlier starter charts, run when the data files are
// opened: the move of the row 22-021 to 22-02 and the fund's sub-accounts, a
// statement per table, every value a literal code of the chart; the report
// layouts, row by row.
#include "startup/startermend.h"

#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "schema/tables.h"

#include <QtCore/QHash>
#include <algorithm>
#include <iterator>

namespace startermend {

namespace {

const QString kItem = QStringLiteral("l.masomuc = '22' AND l.masotieumuc = '021'");

QStringList lineTables(const db::Database& finance)
{
    QStringList out;
    for (const QString& t : {QStringLiteral("chitieuNSCD"), QStringLiteral("chitieutonghopNSCD")})
        if (finance.hasTable(t))
            out << finance.qualify(t);
    return out;
}

// The posted lines and the opening balances name the item as they were
// typed or carried: they follow the chart row when it moves.
QStringList postedTables(const db::Database& finance)
{
    QStringList out;
    for (const QString& t : {QStringLiteral("chitietct"), QStringLiteral("chitietUNC"), QStringLiteral("tonghopchitietct"),
                             QStringLiteral("sodudaunam"), QStringLiteral("sodudaunamluu"), QStringLiteral("nghiepvu")})
        if (finance.hasTable(t))
            out << finance.qualify(t);
    return out;
}

bool names021(db::Session& s, const QString& table, const QString& where)
{
    return s.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(table, where)).toBool();
}

// The chart rows of the earlier starter, in its order: each stood in the nine
// settlement and estimate forms at its place in this list, in no other.
const char* const kEarlierRows[][2] = {
    {"I", "B"},   {"I", "A"},   {"22", "00"}, {"22", "01"}, {"22", "02"}, {"23", "00"}, {"23", "01"},
    {"23", "02"}, {"24", "00"}, {"24", "01"}, {"24", "02"}, {"45", "00"}, {"25", "00"}, {"25", "01"},
    {"25", "02"}, {"26", "00"}, {"44", "00"}, {"46", "00"}, {"II", "B"},  {"II", "A"},  {"27", "00"},
    {"27", "01"}, {"27", "02"}, {"28", "00"}, {"29", "00"}, {"29", "01"}, {"30", "00"}, {"31", "00"},
    {"32", "00"}, {"33", "00"}, {"34", "00"}, {"35", "00"}, {"36", "00"}, {"37", "00"}, {"37", "01"},
    {"37", "02"}, {"40", "00"}, {"43", "00"}, {"47", "00"}, {"48", "00"}, {"49", "00"},
};
const char* const kEarlierForms[] = {"quyettoan", "B07b",     "THquyettoan",     "B08b",        "dutoan",
                                     "THdutoan",  "B15b",     "THquyettoancstv", "THDutoancstv"};

// A chart row's code: item, sub-item and report group (the counts of the
// consolidated forms share their items with other lines, in a group of
// their own).
QString key(const QString& item, const QString& sub, const QString& group = QStringLiteral("1"))
{
    const QString g = group.trimmed();
    return item + u'|' + sub + u'|' + (g.isEmpty() ? QStringLiteral("1") : g);
}

// The tables whose rows name an item and sub-item, with the two columns.
QList<std::pair<QString, QString>> namingTables(const db::Database& finance)
{
    QList<std::pair<QString, QString>> out;
    for (const char* t : {"chitieuNSCD", "chitieutonghopNSCD"})
        if (finance.hasTable(QLatin1String(t)))
            out.append({finance.qualify(QLatin1String(t)), QStringLiteral("masomuc = ? AND masotieumuc = ?")});
    for (const QString& t : postedTables(finance))
        out.append({t, QStringLiteral("MucNSCD = ? AND TieumucNSCD = ?")});
    return out;
}

} // namespace

bool mendItem22(const db::Database& finance, const db::Database& reference, QString* error)
{
    if (!finance.isOpen() || !reference.isOpen() || !reference.hasTable(QStringLiteral("MLNSCD")))
        return true;
    db::Session& s = *reference.session();
    const QString chart = reference.qualify(QStringLiteral("MLNSCD"));
    const QString chartRow = QStringLiteral("muc = '22' AND tieumuc = '021'");
    const QStringList lines = lineTables(finance);
    const bool chartNames021 = names021(s, chart, chartRow);
    // A chart that has its own 22-02 keeps both rows: which of them the
    // lines mean is the unit's to say, and nothing moves.
    const bool chartMoves = chartNames021 && !names021(s, chart, QStringLiteral("muc = '22' AND tieumuc = '02'"));
    if (chartNames021 && !chartMoves)
        return true;
    // A report's 021 line moves unless the report has its own 02 line: one
    // that stays is no reason to write at every opening.
    const QString movable = kItem + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 o WHERE o.IDdonvi = l.IDdonvi AND"
                                                   " o.masomuc = '22' AND o.masotieumuc = '02')");
    bool due = chartMoves;
    for (const QString& t : lines)
        due = due || names021(s, t + QStringLiteral(" l"), movable.arg(t));
    if (!due)
        return true;

    // The chart row moves in the reference file, the lines in the finance file.
    db::WriteTransaction tx(s, chartMoves ? QStringList{reference.schemaName(), finance.schemaName()}
                                     : QStringList{finance.schemaName()});
    bool ok = tx.ok();
    if (chartMoves) {
        ok = ok && s.exec(QStringLiteral("UPDATE %1 SET tieumuc = '02' WHERE %2").arg(chart, chartRow));
        // Only a chart row that moves now takes the posted lines with it:
        // they have no index by item, and a scan of them at every opening
        // would cost the start of a large year.
        for (const QString& t : postedTables(finance))
            ok = ok && s.exec(QStringLiteral("UPDATE %1 SET TieumucNSCD = '02' WHERE MucNSCD = '22' AND TieumucNSCD = '021'")
                                  .arg(t));
    }
    for (const QString& t : lines)
        ok = ok && s.exec(QStringLiteral("UPDATE %1 AS l SET masotieumuc = '02' WHERE ").arg(t) + movable.arg(t));
    if (ok && tx.commit())
        return true;
    if (error)
        *error = s.lastError();
    return false;
}

namespace {

// The sub-accounts of 461 the earlier starter chart shipped, by their names.
struct OldFundRow {
    const char* code;
    const char* name;
};
const OldFundRow kOldFund[] = {
    {"4611", "Nguồn thu kinh phí, đoàn phí tại đơn vị"},
    {"4612", "Nguồn kinh phí cấp trên cấp"},
};

// The finance file's columns that hold an account code, per table.
struct AccountColumns {
    const char* table;
    QStringList columns;
};

} // namespace

bool mendFundAccount(const db::Database& finance, const db::Database& reference, QString* error)
{
    if (!finance.isOpen() || !reference.isOpen() || !reference.hasTable(QStringLiteral("taikhoan")))
        return true;
    db::Session& s = *reference.session();
    const QString chart = reference.qualify(QStringLiteral("taikhoan"));
    // The chart's 461 and every account under it.
    const db::Recordset rows = s.query(
        QStringLiteral("SELECT trim(mataikhoan), trim(ifnull(tentaikhoan,'')) FROM %1 WHERE mataikhoan LIKE '461%'")
            .arg(chart));
    if (!rows.ok())
        return true;
    bool has461 = false;
    QStringList old;
    for (int i = 0; i < rows.recordCount(); ++i) {
        const QString code = rows.valueAt(i, 0).toString();
        if (code == QLatin1String("461")) {
            has461 = true;
            continue;
        }
        bool starter = false;
        for (const OldFundRow& r : kOldFund)
            starter = starter || (code == QLatin1String(r.code) && rows.valueAt(i, 1).toString() == QString::fromUtf8(r.name));
        // A sub-account of the unit's own, or one it renamed: its chart.
        if (!starter)
            return true;
        old << code;
    }
    if (!has461 || old.isEmpty())
        return true;

    const QString in = QStringLiteral("('") + old.join(QStringLiteral("','")) + QStringLiteral("')");
    const AccountColumns posted[] = {
        {"chitietct", {QStringLiteral("Matkno"), QStringLiteral("Matkco")}},
        {"chitietUNC", {QStringLiteral("Matkno"), QStringLiteral("Matkco")}},
        {"tonghopchitietct", {QStringLiteral("Matkno"), QStringLiteral("Matkco")}},
        {"sodudaunam", {QStringLiteral("matk")}},
        {"sodudaunamluu", {QStringLiteral("matk")}},
        {"nghiepvu", {QStringLiteral("tkno"), QStringLiteral("tkco")}},
    };
    db::WriteTransaction tx(s, {reference.schemaName(), finance.schemaName()});
    bool ok = tx.ok();
    ok = ok && s.exec(QStringLiteral("DELETE FROM %1 WHERE trim(mataikhoan) IN %2").arg(chart, in));
    // 461 is posted now; the carry keeps it under its three characters, as
    // the chart's other accounts without sub-accounts.
    ok = ok && s.exec(QStringLiteral("UPDATE %1 SET lachitiet = 'CT' WHERE trim(mataikhoan) = '461'").arg(chart));
    ok = ok && s.exec(QStringLiteral("UPDATE %1 SET chuyensodu = 3 WHERE trim(mataikhoan) = '461' AND chuyensodu = 4")
                          .arg(chart));
    for (const AccountColumns& t : posted) {
        const QString table = QLatin1String(t.table);
        if (!finance.hasTable(table))
            continue;
        for (const QString& c : t.columns)
            ok = ok && s.exec(QStringLiteral("UPDATE %1 SET %2 = '461' WHERE %2 IN %3")
                                  .arg(finance.qualify(table), c, in));
    }
    if (ok && tx.commit())
        return true;
    if (error)
        *error = s.lastError();
    return false;
}

bool mendBankKinds(const db::Database& finance, const db::Database& reference, QString* error)
{
    if (!finance.isOpen() || !reference.isOpen() || !finance.hasTable(QStringLiteral("nghiepvu")) ||
        !reference.hasTable(QStringLiteral("loaict")))
        return true;
    db::Session& s = *reference.session();
    const QString kinds = finance.qualify(QStringLiteral("nghiepvu"));
    const QString list = reference.qualify(QStringLiteral("loaict"));
    struct Group {
        const char* codes; // the quick-entry kinds, quoted for IN
        const char* was;   // their voucher kind in the earlier list
        const char* now;   // and in a fresh install's
        const char* abbreviation;
    };
    static const Group groups[] = {
        {"'CKPTG','NOPNSTG','CCDTG','CQXHTG','GTTG','CDTTCTG','CTGTG','CTG','TUTG'", "Giấy rút tiền mặt", "Uỷ nhiệm chi",
         "UC"},
        {"'TKPTG','NKPTG','TCDTG','GCTG','TQXHTG','TDTTCTG','TTGTG','TTUTG'", "Giấy nộp tiền vào tài khoản", "Giấy báo Có",
         "BC"},
    };
    struct Due {
        const Group* g;
        bool addKind;
    };
    QList<Due> due;
    for (const Group& g : groups) {
        const QVariant moves = s.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE upper(trim(manv)) IN (%2)"
                                                       " AND loaict = ?)")
                                            .arg(kinds, QLatin1String(g.codes)),
                                        {QString::fromUtf8(g.was)});
        if (!moves.toBool())
            continue;
        const QVariant listed =
            s.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE trim(loaict) = ?)").arg(list), {QString::fromUtf8(g.now)});
        const QVariant taken = s.scalar(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE upper(trim(chutat)) = ?)").arg(list), {QLatin1String(g.abbreviation)});
        if (listed.isNull() || taken.isNull())
            return true;
        // The abbreviation is the unit's for a kind of its own: its codes would clash.
        if (!listed.toBool() && taken.toBool())
            continue;
        due << Due{&g, !listed.toBool()};
    }
    if (due.isEmpty())
        return true;
    db::WriteTransaction tx(s, {reference.schemaName(), finance.schemaName()});
    bool ok = tx.ok();
    for (const Due& d : due) {
        if (d.addKind)
            ok = ok && s.exec(QStringLiteral("INSERT INTO %1 (loaict, chutat, matt, cothesua)"
                                             " SELECT ?, ?, ifnull(max(matt), 0) + 1, 'K' FROM %1")
                                  .arg(list),
                              {QString::fromUtf8(d.g->now), QLatin1String(d.g->abbreviation)});
        ok = ok && s.exec(QStringLiteral("UPDATE %1 SET loaict = ? WHERE upper(trim(manv)) IN (%2) AND loaict = ?")
                              .arg(kinds, QLatin1String(d.g->codes)),
                          {QString::fromUtf8(d.g->now), QString::fromUtf8(d.g->was)});
    }
    if (ok && tx.commit())
        return true;
    if (error)
        *error = s.lastError();
    return false;
}

namespace {

// Whether the file has the item chart with every one of `columns` (a chart
// without them is an edition the mends leave alone).
bool chartHasColumns(const db::Database& reference, const QStringList& columns)
{
    if (!reference.isOpen() || !reference.hasTable(QStringLiteral("MLNSCD")))
        return false;
    const QStringList have = reference.session()->columns(reference.schemaName(), QStringLiteral("MLNSCD"));
    for (const QString& c : columns)
        if (!have.contains(c, Qt::CaseInsensitive))
            return false;
    return true;
}

bool mendLayouts(const db::Database& finance, const db::Database& reference, QString* error)
{
    const QStringList& columns = schemadef::reportLayoutColumns();
    if (!chartHasColumns(reference, columns))
        return true;
    db::Session& s = *reference.session();
    const QString chart = reference.qualify(QStringLiteral("MLNSCD"));
    QStringList picked;
    for (const QString& c : columns)
        picked << QStringLiteral("ifnull([%1], 0)").arg(c);
    const db::Recordset rows =
        s.query(QStringLiteral("SELECT id, muc, tieumuc, ploaibc, %1 FROM %2 ORDER BY id").arg(picked.join(u','), chart));
    if (!rows.ok()) {
        if (error)
            *error = rows.error();
        return false;
    }
    QHash<QString, int> earlier;
    for (int i = 0; i < int(std::size(kEarlierRows)); ++i)
        earlier.insert(key(QLatin1String(kEarlierRows[i][0]), QLatin1String(kEarlierRows[i][1])), i + 1);
    QHash<QString, int> fresh; // code -> index in the fresh chart
    const QList<schemadef::StarterChartRow>& starter = schemadef::starterChart();
    for (int i = 0; i < starter.size(); ++i)
        fresh.insert(key(starter[i].item, starter[i].subItem, starter[i].group), i);
    auto earlierForm = [&](const QString& column) {
        for (const char* f : kEarlierForms)
            if (column.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };

    // The rows as the earlier starter laid them out, and the codes the chart has.
    struct Row {
        qint64 id;
        QString code;
    };
    QList<Row> untouched;
    QHash<QString, QList<int>> present; // code -> its orders (the first row of a code)
    bool due = false;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString code =
            key(rows.valueAt(r, 1).toString(), rows.valueAt(r, 2).toString(), rows.valueAt(r, 3).toString());
        QList<int> orders;
        for (int c = 0; c < columns.size(); ++c)
            orders << rows.valueAt(r, 4 + c).toInt();
        if (!present.contains(code))
            present.insert(code, orders);
        const int place = earlier.value(code, 0);
        if (place == 0)
            continue;
        bool asEarlier = true;
        for (int c = 0; c < columns.size() && asEarlier; ++c)
            asEarlier = orders[c] == (earlierForm(columns[c]) ? place : 0);
        if (!asEarlier)
            continue;
        untouched.append({rows.valueAt(r, 0).toLongLong(), code});
        due = due || fresh.contains(code);
    }
    if (!due)
        return true;
    // In the earlier chart's order, so that two kept rows in a row take their
    // places in turn.
    std::stable_sort(untouched.begin(), untouched.end(),
                     [&](const Row& a, const Row& b) { return earlier.value(a.code) < earlier.value(b.code); });

    db::WriteTransaction tx(s, {reference.schemaName()}); // the chart alone
    bool ok = tx.ok();
    QStringList sets;
    for (const QString& c : columns)
        sets << QStringLiteral("[%1] = ?").arg(c);
    const QString setOrders = QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(chart, sets.join(u','));
    auto write = [&](qint64 id, const QList<int>& orders) {
        db::Params p;
        for (int o : orders)
            p << o;
        p << id;
        return s.exec(setOrders, p);
    };
    // The earlier rows the fresh chart has take its layout.
    QHash<QString, QList<int>> mended = present;
    for (const Row& r : untouched)
        if (fresh.contains(r.code)) {
            const QList<int>& orders = starter[fresh.value(r.code)].orders;
            ok = ok && write(r.id, orders);
            mended.insert(r.code, orders);
        }
    // The fresh chart's rows the file lacks, and rows of those codes the unit
    // added itself outside every report.
    QStringList insertCols{QStringLiteral("muc"),    QStringLiteral("tieumuc"), QStringLiteral("chitieu"),
                           QStringLiteral("cothesua"), QStringLiteral("ketoan"), QStringLiteral("ketoansnct"),
                           QStringLiteral("ploaibc")};
    QStringList marks(insertCols.size() + columns.size(), QStringLiteral("?"));
    for (const QString& c : columns)
        insertCols << QStringLiteral("[%1]").arg(c);
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(chart, insertCols.join(u','), marks.join(u','));
    for (const schemadef::StarterChartRow& f : starter) {
        const QString code = key(f.item, f.subItem, f.group);
        if (!present.contains(code)) {
            db::Params p{f.item, f.subItem, f.name, QString(), f.postable ? 1 : 0, f.servicePostable ? 1 : 0, f.group};
            for (int o : f.orders)
                p << o;
            ok = ok && s.exec(insert, p);
            mended.insert(code, f.orders);
        } else if (std::all_of(present[code].cbegin(), present[code].cend(), [](int o) { return o == 0; })) {
            db::Params p;
            for (int o : f.orders)
                p << o;
            p << f.item << f.subItem << f.group;
            ok = ok && s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE muc = ? AND tieumuc = ? AND"
                                             " ifnull(nullif(trim(ploaibc), ''), '1') = ?")
                                  .arg(chart, sets.join(u',')),
                              p);
            mended.insert(code, f.orders);
        }
    }
    // The earlier rows the fresh chart dropped: gone when nothing names
    // them, else right after the earlier row they followed.
    const QList<std::pair<QString, QString>> naming = namingTables(finance);
    for (const Row& r : untouched) {
        if (!ok || fresh.contains(r.code))
            continue;
        const QString item = r.code.section(u'|', 0, 0), sub = r.code.section(u'|', 1, 1);
        bool named = false;
        for (const auto& [table, where] : naming)
            named = named ||
                    s.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(table, where), {item, sub})
                        .toBool();
        if (!named) {
            ok = s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(chart), {r.id});
            mended.remove(r.code);
            continue;
        }
        QList<int> orders;
        for (int c = 0; c < columns.size(); ++c) {
            int after = 0;
            if (earlierForm(columns[c]))
                for (int i = earlier.value(r.code) - 2; i >= 0 && after == 0; --i)
                    after = mended.value(key(QLatin1String(kEarlierRows[i][0]), QLatin1String(kEarlierRows[i][1])))
                                .value(c);
            orders << (earlierForm(columns[c]) ? after + 1 : 0);
        }
        ok = ok && write(r.id, orders);
        mended.insert(r.code, orders);
    }
    if (ok && tx.commit())
        return true;
    if (error)
        *error = s.lastError();
    return false;
}

} // namespace

bool mendServiceItems(const db::Database& reference, QString* error)
{
    const QStringList& columns = schemadef::reportLayoutColumns();
    if (!chartHasColumns(reference, QStringList{QStringLiteral("ketoan"), QStringLiteral("ketoansnct")} + columns))
        return true;
    db::Session& s = *reference.session();
    const QString chart = reference.qualify(QStringLiteral("MLNSCD"));
    const schemadef::StarterChartRow* fresh34[2] = {nullptr, nullptr};
    const schemadef::StarterChartRow* fresh51 = nullptr;
    for (const schemadef::StarterChartRow& r : schemadef::starterChart()) {
        if (r.group != QLatin1String("1"))
            continue;
        if (r.item == QLatin1String("34") && r.subItem == QLatin1String("01"))
            fresh34[0] = &r;
        else if (r.item == QLatin1String("34") && r.subItem == QLatin1String("02"))
            fresh34[1] = &r;
        else if (r.item == QLatin1String("51") && r.subItem == QLatin1String("00"))
            fresh51 = &r;
    }
    if (!fresh34[0] || !fresh34[1] || !fresh51)
        return true;
    // Any row of item 51, the unit's or the starter's: nothing is due.
    const QVariant has51 =
        s.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE trim(muc) = '51')").arg(chart));
    if (has51.isNull() || has51.toBool())
        return true;
    // Both sub-lines of item 34 as that starter left them: its names, offered
    // to a union, not to a public-service unit, in the forms where it put them.
    QStringList orders;
    for (const QString& c : columns)
        orders << QStringLiteral("ifnull([%1], 0)").arg(c);
    qint64 ids[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const schemadef::StarterChartRow& f = *fresh34[i];
        const db::Recordset rows = s.query(
            QStringLiteral("SELECT id, chitieu, ifnull(ketoan, 0), ifnull(ketoansnct, 0), %1 FROM %2 WHERE trim(muc) = ?"
                           " AND trim(tieumuc) = ? AND ifnull(nullif(trim(ploaibc), ''), '1') = '1'")
                .arg(orders.join(u','), chart),
            {f.item, f.subItem});
        if (!rows.ok() || rows.recordCount() != 1 || rows.valueAt(0, 1).toString() != f.name ||
            rows.valueAt(0, 2).toInt() != 1 || rows.valueAt(0, 3).toInt() != 0)
            return true;
        for (int c = 0; c < columns.size(); ++c)
            if (rows.valueAt(0, 4 + c).toInt() != f.orders.value(c))
                return true;
        ids[i] = rows.valueAt(0, 0).toLongLong();
    }
    db::WriteTransaction tx(s, {reference.schemaName()}); // the chart alone
    bool ok = tx.ok() &&
              s.exec(QStringLiteral("UPDATE %1 SET ketoansnct = 1 WHERE id IN (?, ?)").arg(chart), {ids[0], ids[1]});
    QStringList insertCols{QStringLiteral("muc"),    QStringLiteral("tieumuc"), QStringLiteral("chitieu"),
                           QStringLiteral("cothesua"), QStringLiteral("ketoan"), QStringLiteral("ketoansnct"),
                           QStringLiteral("ploaibc")};
    for (const QString& c : columns)
        insertCols << QStringLiteral("[%1]").arg(c);
    db::Params p{fresh51->item,
                 fresh51->subItem,
                 fresh51->name,
                 QString(),
                 fresh51->postable ? 1 : 0,
                 fresh51->servicePostable ? 1 : 0,
                 fresh51->group};
    for (int o : fresh51->orders)
        p << o;
    ok = ok && s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(chart, insertCols.join(u','), QStringList(insertCols.size(), QStringLiteral("?")).join(u',')),
                      p);
    if (ok && tx.commit())
        return true;
    if (error)
        *error = s.lastError();
    return false;
}

bool mendChartLayouts(const db::Database& finance, const db::Database& reference, QString* error)
{
    return mendLayouts(finance, reference, error) && mendServiceItems(reference, error);
}

} // namespace startermend
