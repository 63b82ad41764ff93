#include "core/assetregister.h"

#include "platform/db/preparedwrite.h"
#include "platform/db/recordset.h"
#include "core/writefailure.h"
#include "core/log.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"

#include <QtCore/QHash>

namespace {

constexpr int kMaxLength = 250;

} // namespace

bool LapSoTSCDTheoNam(const WriteContext& ctx, const QString& nam, Notifier& notifier)
{
    db::Session* s = ctx.work.session();
    if (!s || !ctx.work.isOpen() || !ctx.assets.isOpen())
        return true;
    const QString tableName = ctx.work.qualify(QStringLiteral("tscdtemp"));
    const auto failed = [&](WorkTransaction& tx, const QString& readError = {}) {
        const QString errorText = s->lastError().isEmpty() ? readError : s->lastError();
        // The engine's words only in the log; a cause the user can act on told
        // by its name, as a save tells it.
        WriteContext written = ctx;
        written.session = s; // the session of the file written
        const QString shown =
            accessFailure(written, QStringLiteral("LapSoTSCDTheoNam"), errorText,
                          QStringLiteral("Gặp lỗi khi đang lập sổ tài sản cố định theo năm!"), {ctx.work.schemaName()});
        tx.rollback();
        notifier.tell(shown);
        return false;
    };
    // Only the work file is written: the assets file is read without a write lock.
    WorkTransaction tx(*s);
    if (!tx.ok())
        return failed(tx);
    // Each listed asset with its last ledger row up to the year (through the
    // ledger's asset and date index), and the year's rows that move its cost,
    // in each asset's date order: what the year's register needs of the ledger.
    const QString registerTable = ctx.assets.qualify(QStringLiteral("chitietNGHM"));
    const db::Recordset rs = s->query(
        QStringLiteral("SELECT t.rowid, t.ID, t.nam10, c.ID, c.soluongcuoinam, c.nguyengiacuoinam FROM %1 t LEFT JOIN %2 c"
                       " ON c.ID = (SELECT l.ID FROM %2 l WHERE l.IDTSCD = t.ID AND l.nam <= ? ORDER BY l.ngayctchuan DESC,"
                       " l.ID DESC LIMIT 1) ORDER BY t.ID")
            .arg(tableName, registerTable),
        {nam});
    if (!rs.ok())
        return failed(tx, rs.error());
    if (rs.recordCount() == 0)
        return true;
    const auto increaseColumn = [](const char* column) {
        return QStringLiteral("(typeof(%1) IN ('integer','real') AND %1 > 0)").arg(QLatin1String(column));
    };
    const db::Recordset rows = s->query(
        QStringLiteral("SELECT IDTSCD, soluongtang, nguyengiatang, soluonggiam, nguyengiagiam, sohieuct, ngayct, lydotanggiam"
                       " FROM %1 WHERE IDTSCD IN (SELECT ID FROM %2) AND nam = ? AND (%3 OR %4) ORDER BY IDTSCD,"
                       " ngayctchuan, ID")
            .arg(registerTable, tableName, increaseColumn("nguyengiatang"), increaseColumn("nguyengiagiam")),
        {nam});
    if (!rows.ok())
        return failed(tx, rows.error());
    QHash<qint64, QPair<int, int>> khoang; // asset -> first row, number of rows
    for (int r = 0; r < rows.recordCount(); ++r) {
        auto& k = khoang[rows.valueAt(r, 0).toLongLong()];
        if (k.second == 0)
            k.first = r;
        ++k.second;
    }
    db::PreparedWrite insert(*s,
                 QStringLiteral("UPDATE %1 SET nam3 = ?, nam4 = ?, nam5 = ?, nam6 = ?, nam7 = ?, nam8 = ?, nam1 = ?, nam2 = ?,"
                                " quycach = ?, phukien = ? WHERE rowid = ?")
                     .arg(tableName),
                 11);
    db::PreparedWrite clearMark(*s, QStringLiteral("UPDATE %1 SET nam10 = 3 WHERE rowid = ?").arg(tableName), 1);
    if (!insert.ok() || !clearMark.ok())
        return failed(tx);
    for (int i = 0; i < rs.recordCount(); ++i) {
        if (rs.valueAt(i, 3).isNull())
            continue; // no ledger row up to the year
        const double quantityEnd = rs.valueAt(i, 4).toDouble(), costEnd = rs.valueAt(i, 5).toDouble();
        double quantityIncrease = 0, costIncrease = 0, quantityDecrease = 0, costDecrease = 0;
        QString voucherText, reason;
        const auto k = khoang.constFind(rs.valueAt(i, 1).toLongLong());
        if (rs.valueAt(i, 2).toDouble() != 1 && k != khoang.cend()) {
            for (int r = k->first; r < k->first + k->second; ++r) {
                const auto figure = [&](int c) { return rows.valueAt(r, c).toDouble(); };
                quantityIncrease += figure(1);
                costIncrease += figure(2);
                quantityDecrease += figure(3);
                costDecrease += figure(4);
                const QString assetNumber = rows.valueAt(r, 5).toString();
                voucherText = voucherText.isEmpty() ? assetNumber : voucherText + QStringLiteral("; ") + assetNumber;
                const QString dateText = rows.valueAt(r, 6).toString();
                if (!dateText.isEmpty())
                    voucherText += QStringLiteral(" (") + dateText + QStringLiteral(") ");
                reason += rows.valueAt(r, 7).toString() + QStringLiteral("; ");
                voucherText.truncate(kMaxLength);
                reason.truncate(kMaxLength);
            }
        }
        const QVariant rowid = rs.valueAt(i, 0);
        const bool ok = quantityEnd != 0 || costIncrease != 0 || costDecrease != 0
                            ? insert.run({quantityIncrease, costIncrease, quantityDecrease, costDecrease, quantityEnd, costEnd, quantityEnd - (quantityIncrease - quantityDecrease),
                                       costEnd - (costIncrease - costDecrease), voucherText, reason, rowid})
                            : clearMark.run({rowid});
        if (!ok)
            return failed(tx);
    }
    if (!s->exec(QStringLiteral("DELETE FROM ") + tableName + QStringLiteral(" WHERE nam10 = 3")) || !tx.commit())
        return failed(tx);
    return true;
}
