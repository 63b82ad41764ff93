#include "core/assetregister.h"

#include "platform/db/recordset.h"
#include "core/writefailure.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/worktransaction.h"

#include <QtCore/QHash>
#include <sqlite3.h>

namespace {

constexpr int kDoDaiToiDa = 250;

// One statement prepared once and run for each of many rows.
class RowWrite {
public:
    RowWrite(db::Session& s, const QString& sql, int values) : s_(s), sql_(sql)
    {
        st_ = s.prepare(sql, db::Params(values));
    }
    ~RowWrite() { sqlite3_finalize(st_); }
    RowWrite(const RowWrite&) = delete;
    RowWrite& operator=(const RowWrite&) = delete;
    bool ok() const { return st_ != nullptr; }
    bool run(const db::Params& values)
    {
        bool bound = true;
        for (int i = 0; i < values.size(); ++i)
            bound = db::bindValue(st_, i + 1, values[i]) && bound;
        const int rc = bound ? sqlite3_step(st_) : SQLITE_MISUSE;
        sqlite3_reset(st_);
        if (rc != SQLITE_DONE) {
            s_.setError(QString::fromUtf8(sqlite3_errmsg(s_.handle())) + QStringLiteral(" [") + sql_ + u']',
                        sqlite3_extended_errcode(s_.handle()));
            return false;
        }
        return true;
    }

private:
    db::Session& s_;
    QString sql_;
    sqlite3_stmt* st_ = nullptr;
};

} // namespace

bool LapSoTSCDTheoNam(const QString& nam)
{
    SharedState& g = G();
    db::Session* s = g.gDbHTLocal.session();
    if (!s || !g.gDbHTLocal.isOpen() || !g.gDbVTTS.isOpen())
        return true;
    const QString bang = g.gDbHTLocal.qualify(QStringLiteral("tscdtemp"));
    const auto hong = [&](WorkTransaction& tx, const QString& loiDoc = {}) {
        const QString loi = s->lastError().isEmpty() ? loiDoc : s->lastError();
        // The engine's words only in the log; a busy file said as a save says it.
        const bool busy = s->lastErrorBusy();
        tx.rollback();
        GhiLog(QStringLiteral("LapSoTSCDTheoNam : ") + loi);
        HienThongBao(busy ? datafiles::busySaveMessage() : QStringLiteral("Gặp lỗi khi đang lập sổ tài sản cố định theo năm!"), QStringLiteral("ok"));
        return false;
    };
    // Only the work file is written: the assets file is read without a write lock.
    WorkTransaction tx(*s);
    if (!tx.ok())
        return hong(tx);
    const db::Recordset rs = s->query(QStringLiteral("SELECT rowid, ID, nam10 FROM ") + bang + QStringLiteral(" ORDER BY id"));
    if (!rs.ok())
        return hong(tx, rs.error());
    if (rs.recordCount() == 0)
        return true;

    // The ledger rows up to the year of every listed asset, read at once in
    // each asset's date order.
    const db::Recordset dong = s->query(
        QStringLiteral("SELECT IDTSCD, soluongcuoinam, nguyengiacuoinam, nam, soluongtang, nguyengiatang, soluonggiam,"
                       " nguyengiagiam, sohieuct, ngayct, lydotanggiam FROM ") +
            g.gDbVTTS.qualify(QStringLiteral("chitietNGHM")) +
            QStringLiteral(" WHERE IDTSCD IN (SELECT ID FROM ") + bang +
            QStringLiteral(") AND nam <= ? ORDER BY IDTSCD, ngayctchuan, ID"),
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
    RowWrite ghi(*s,
                 QStringLiteral("UPDATE %1 SET nam3 = ?, nam4 = ?, nam5 = ?, nam6 = ?, nam7 = ?, nam8 = ?, nam1 = ?, nam2 = ?,"
                                " quycach = ?, phukien = ? WHERE rowid = ?")
                     .arg(bang),
                 11);
    RowWrite bo(*s, QStringLiteral("UPDATE %1 SET nam10 = 3 WHERE rowid = ?").arg(bang), 1);
    if (!ghi.ok() || !bo.ok())
        return hong(tx);
    for (int i = 0; i < rs.recordCount(); ++i) {
        const auto k = khoang.constFind(rs.valueAt(i, 1).toLongLong());
        if (k == khoang.cend())
            continue;
        const int tu = k->first, n = k->second;
        const auto so = [&](int r, int c) { return dong.valueAt(tu + r, c).toDouble(); };
        double slTang = 0, ngTang = 0, slGiam = 0, ngGiam = 0;
        double slCuoi = so(n - 1, 1), ngCuoi = so(n - 1, 2);
        QString chungTu, lyDo;
        if (rs.valueAt(i, 2).toDouble() != 1) {
            for (int r = 0; r < n; ++r) {
                slCuoi = so(r, 1);
                ngCuoi = so(r, 2);
                if (dong.valueAt(tu + r, 3).toString() != nam || !(so(r, 5) > 0 || so(r, 7) > 0))
                    continue; // no cost movement of the year
                slTang += so(r, 4);
                ngTang += so(r, 5);
                slGiam += so(r, 6);
                ngGiam += so(r, 7);
                const QString soHieu = dong.valueAt(tu + r, 8).toString();
                chungTu = chungTu.isEmpty() ? soHieu : chungTu + QStringLiteral("; ") + soHieu;
                const QString ngay = dong.valueAt(tu + r, 9).toString();
                if (!ngay.isEmpty())
                    chungTu += QStringLiteral(" (") + ngay + QStringLiteral(") ");
                lyDo += dong.valueAt(tu + r, 10).toString() + QStringLiteral("; ");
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
