// The mends of files from earlier starter charts, run when the data files are
// opened: a statement per table, every value a literal code of the chart.
#include "startup/startermend.h"

#include "platform/db/recordset.h"
#include "platform/db/session.h"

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
    bool due = chartNames021;
    for (const QString& t : lines)
        due = due || names021(s, t + QStringLiteral(" l"), kItem);
    if (!due)
        return true;
    // A chart that has its own 22-02 keeps both rows: which of them the
    // lines mean is the unit's to say.
    const bool chartMoves = chartNames021 && !names021(s, chart, QStringLiteral("muc = '22' AND tieumuc = '02'"));

    db::Transaction tx(s);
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
    if (!chartNames021 || chartMoves)
        for (const QString& t : lines)
            ok = ok && s.exec(QStringLiteral("UPDATE %1 AS l SET masotieumuc = '02' WHERE %2 AND NOT EXISTS (SELECT 1 FROM"
                                             " %1 o WHERE o.IDdonvi = l.IDdonvi AND o.masomuc = '22' AND"
                                             " o.masotieumuc = '02')")
                                  .arg(t, kItem));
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
    db::Transaction tx(s);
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

} // namespace startermend
