/*
 * Groups a voucher's lines by debit and credit account into summary rows, and moves such rows
 * between the stored table and the work table. Building is pure computation; storing deletes the
 * old rows first and then inserts the new ones. replaceSummary leaves the transaction to its
 * caller, while LapBangTongHopCT opens and commits its own.
 */
#include "vouchers/vouchersummary.h"

#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/numbers.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"

#include <cmath>
#include <map>

namespace vouchers {

QString joinDescriptions(const QStringList& descriptions)
{
    QString joined, folded;
    for (const QString& d0 : descriptions) {
        const QString d = d0.trimmed();
        const QString fd = vntext::fold(d);
        // This is a substring test on folded text: after "Thu tiền mặt", "tiền mặt" is skipped. In
        // the other order both stay. Blank descriptions are skipped too, since any text contains
        // the empty one.
        if (!folded.contains(fd)) {
            joined += (joined.isEmpty() ? QString() : QStringLiteral(" + ")) + d;
            folded = vntext::fold(joined);
        }
        if (joined.size() > 250)
            break;
    }
    // The cut comes before the dots, so the result can reach 253 characters.
    if (joined.size() > 250)
        joined = joined.left(250) + QStringLiteral("...");
    return joined;
}

QList<Row> buildSummary(const QList<Row>& lines, qint64 idct, bool closing)
{
    struct Pair {
        double sum = 0;
        QStringList texts;
        QVariant no, co;
    };
    // Null accounts form a pair of their own, before every code, as a
    // grouping query orders them; such a pair gets no description.
    std::map<std::pair<QString, QString>, Pair> pairs;
    // The \x01 prefix keeps an empty account code apart from a null one and sorts null first, as
    // its key is the empty string.
    const auto key = [](const QVariant& v) { return v.isNull() ? QString() : QStringLiteral("\x01") + v.toString(); };
    for (const Row& l : lines) {
        const QVariant no = l.value(QStringLiteral("matkno")), co = l.value(QStringLiteral("matkco"));
        Pair& p = pairs[{key(no), key(co)}];
        p.no = no;
        p.co = co;
        p.sum += l.number(QStringLiteral("sotienvnd"));
        if (!no.isNull() && !co.isNull())
            p.texts << l.text(QStringLiteral("diengiai"));
    }
    QList<Row> out;
    int n = 0;
    for (const auto& [k, p] : pairs) {
        // Rounding follows the adding: 0.4 and 0.4 make 0.8 and give 1, where rounding each line
        // would give 0.
        const double sum = std::round(p.sum);
        Row r{{QStringLiteral("chitietctid"), ++n},
              {QStringLiteral("idct"), idct},
              {QStringLiteral("matkno"), p.no},
              {QStringLiteral("matkco"), p.co},
              {QStringLiteral("tylehaomon"), sum},
              {QStringLiteral("SotienVND"), sum},
              {QStringLiteral("StrsotienVND"), DinhDangSo(sum / 1000.0, 0)},
              {QStringLiteral("diengiai"), joinDescriptions(p.texts)}};
        if (closing)
            r.set(QStringLiteral("IDnganhangno"), 9999);
        out << r;
    }
    return out;
}

// The delete and the inserts need the caller's transaction: a failed insert returns with the old
// rows already deleted.
bool replaceSummary(const WriteContext& ctx, qint64 id, const QList<Row>& rows)
{
    db::Session& s = ctx.db();
    const QString table = ctx.finance.qualify(QStringLiteral("tonghopchitietct"));
    if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE idct = ?").arg(table), {id}))
        return false;
    const QStringList cols = s.columns(ctx.finance.schemaName(), QStringLiteral("tonghopchitietct"));
    for (Row r : rows) {
        // The given id overrides whatever voucher the row names, so edited or copied rows land
        // under the voucher just cleared.
        r.set(QStringLiteral("idct"), id);
        if (!insertRow(s, table, cols, r))
            return false;
    }
    return true;
}

bool LapBangTongHopCT(const WriteContext& ctx, const QString& mode, qint64 id)
{
    db::Session& s = ctx.db();
    const QString temp = ctx.work.qualify(QStringLiteral("tonghopchitietcttemp"));
    // The work file alone: another machine's save is not waited for.
    WorkTransaction tx(s);
    if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM ") + temp))
        return false;
    QList<Row> rows;
    if (mode.compare(QLatin1String("tonghoplai"), Qt::CaseInsensitive) == 0) {
        const QList<Row> lines = readRows(
            s, QStringLiteral("SELECT * FROM %1 ORDER BY chitietctid").arg(ctx.work.qualify(QStringLiteral("chitietcttemp"))));
        // Scratch lines name their own voucher, which takes precedence over id. With no lines,
        // buildSummary returns no rows and the table stays empty.
        const qint64 idct = lines.isEmpty() ? id : qint64(lines.first().number(QStringLiteral("idct")));
        // No 9999 marks are set here; saveVoucher builds the summary again from the lines and
        // passes the mark for carry-over kinds.
        rows = buildSummary(lines, idct, false);
    } else {
        rows = readRows(s,
                        QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid")
                            .arg(ctx.finance.qualify(QStringLiteral("tonghopchitietct"))),
                        {id});
    }
    const QStringList cols = s.columns(ctx.work.schemaName(), QStringLiteral("tonghopchitietcttemp"));
    for (const Row& r : rows)
        if (!insertRow(s, temp, cols, r))
            return false;
    return tx.commit();
}

} // namespace vouchers
