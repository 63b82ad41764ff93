#include "core/assetregister.h"

#include "platform/db/preparedwrite.h"
#include "platform/db/recordset.h"
#include "core/writefailure.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"

#include <QtCore/QHash>

namespace {

constexpr int kDoDaiToiDa = 250;

} // namespace

bool LapSoTSCDTheoNam(const WriteContext& ctx, const QString& nam)
{
    db::Session* s = ctx.work.session();
    if (!s || !ctx.work.isOpen() || !ctx.assets.isOpen())
        return true;
    const QString bang = ctx.work.qualify(QStringLiteral("tscdtemp"));
    const auto hong = [&](WorkTransaction& tx, const QString& loiDoc = {}) {
        const QString loi = s->lastError().isEmpty() ? loiDoc : s->lastError();
        // The engine's words only in the log; a cause the user can act on told
        // by its name, as a save tells it.
        WriteContext written = ctx;
        written.session = s; // the session of the file written
        const QString shown =
            accessFailure(written, QStringLiteral("LapSoTSCDTheoNam"), loi,
                          QStringLiteral("Gặp lỗi khi đang lập sổ tài sản cố định theo năm!"), {ctx.work.schemaName()});
        tx.rollback();
        HienThongBao(shown, QStringLiteral("ok"));
        return false;
    };
    // Only the work file is written: the assets file is read without a write lock.
    WorkTransaction tx(*s);
    if (!tx.ok())
        return hong(tx);
    // Each listed asset with its last ledger row up to the year (through the
    // ledger's asset and date index), and the year's rows that move its cost,
    // in each asset's date order: what the year's register needs of the ledger.
    const QString soCai = ctx.assets.qualify(QStringLiteral("chitietNGHM"));
    const db::Recordset rs = s->query(
        QStringLiteral("SELECT t.rowid, t.ID, t.nam10, c.ID, c.soluongcuoinam, c.nguyengiacuoinam FROM %1 t LEFT JOIN %2 c"
                       " ON c.ID = (SELECT l.ID FROM %2 l WHERE l.IDTSCD = t.ID AND l.nam <= ? ORDER BY l.ngayctchuan DESC,"
                       " l.ID DESC LIMIT 1) ORDER BY t.ID")
            .arg(bang, soCai),
        {nam});
    if (!rs.ok())
        return hong(tx, rs.error());
    if (rs.recordCount() == 0)
        return true;
    const auto tang = [](const char* cot) {
        return QStringLiteral("(typeof(%1) IN ('integer','real') AND %1 > 0)").arg(QLatin1String(cot));
    };
    const db::Recordset dong = s->query(
        QStringLiteral("SELECT IDTSCD, soluongtang, nguyengiatang, soluonggiam, nguyengiagiam, sohieuct, ngayct, lydotanggiam"
                       " FROM %1 WHERE IDTSCD IN (SELECT ID FROM %2) AND nam = ? AND (%3 OR %4) ORDER BY IDTSCD,"
                       " ngayctchuan, ID")
            .arg(soCai, bang, tang("nguyengiatang"), tang("nguyengiagiam")),
        {nam});
    if (!dong.ok())
        return hong(tx, dong.error());
    QHash<qint64, QPair<int, int>> khoang; // asset -> first row, number of rows
    for (int r = 0; r < dong.recordCount(); ++r) {
        auto& k = khoang[dong.valueAt(r, 0).toLongLong()];
        if (k.second == 0)
            k.first = r;
        ++k.second;
    }
    db::PreparedWrite ghi(*s,
                 QStringLiteral("UPDATE %1 SET nam3 = ?, nam4 = ?, nam5 = ?, nam6 = ?, nam7 = ?, nam8 = ?, nam1 = ?, nam2 = ?,"
                                " quycach = ?, phukien = ? WHERE rowid = ?")
                     .arg(bang),
                 11);
    db::PreparedWrite bo(*s, QStringLiteral("UPDATE %1 SET nam10 = 3 WHERE rowid = ?").arg(bang), 1);
    if (!ghi.ok() || !bo.ok())
        return hong(tx);
    for (int i = 0; i < rs.recordCount(); ++i) {
        if (rs.valueAt(i, 3).isNull())
            continue; // no ledger row up to the year
        const double slCuoi = rs.valueAt(i, 4).toDouble(), ngCuoi = rs.valueAt(i, 5).toDouble();
        double slTang = 0, ngTang = 0, slGiam = 0, ngGiam = 0;
        QString chungTu, lyDo;
        const auto k = khoang.constFind(rs.valueAt(i, 1).toLongLong());
        if (rs.valueAt(i, 2).toDouble() != 1 && k != khoang.cend()) {
            for (int r = k->first; r < k->first + k->second; ++r) {
                const auto so = [&](int c) { return dong.valueAt(r, c).toDouble(); };
                slTang += so(1);
                ngTang += so(2);
                slGiam += so(3);
                ngGiam += so(4);
                const QString soHieu = dong.valueAt(r, 5).toString();
                chungTu = chungTu.isEmpty() ? soHieu : chungTu + QStringLiteral("; ") + soHieu;
                const QString ngay = dong.valueAt(r, 6).toString();
                if (!ngay.isEmpty())
                    chungTu += QStringLiteral(" (") + ngay + QStringLiteral(") ");
                lyDo += dong.valueAt(r, 7).toString() + QStringLiteral("; ");
                chungTu.truncate(kDoDaiToiDa);
                lyDo.truncate(kDoDaiToiDa);
            }
        }
        const QVariant rowid = rs.valueAt(i, 0);
        const bool ok = slCuoi != 0 || ngTang != 0 || ngGiam != 0
                            ? ghi.run({slTang, ngTang, slGiam, ngGiam, slCuoi, ngCuoi, slCuoi - (slTang - slGiam),
                                       ngCuoi - (ngTang - ngGiam), chungTu, lyDo, rowid})
                            : bo.run({rowid});
        if (!ok)
            return hong(tx);
    }
    if (!s->exec(QStringLiteral("DELETE FROM ") + bang + QStringLiteral(" WHERE nam10 = 3")) || !tx.commit())
        return hong(tx);
    return true;
}
