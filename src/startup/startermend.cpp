// The move of the old starter row 22-021 to 22-02, run when the data files
// are opened: a statement per table, every value a literal code of the chart.
#include "startup/startermend.h"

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

} // namespace startermend
