#include "core/assetregister.h"

#include "platform/db/recordset.h"
#include "core/writefailure.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/messages.h"

namespace {
constexpr int kDoDaiToiDa = 250;
}

bool LapSoTSCDTheoNam(const QString& nam)
{
    SharedState& g = G();
    db::Session* s = g.gDbHTLocal.session();
    if (!s || !g.gDbHTLocal.isOpen() || !g.gDbVTTS.isOpen())
        return true;
    db::Recordset rs = db::Recordset::dynaset(
        *s, QStringLiteral("SELECT * FROM ") + g.gDbHTLocal.qualify(QStringLiteral("tscdtemp")) +
                QStringLiteral(" ORDER BY id"));
    const auto hong = [&](db::Transaction& tx) {
        const QString loi = s->lastError().isEmpty() ? rs.error() : s->lastError();
        // The engine's words only in the log; a busy file said as a save says it.
        const bool busy = s->lastErrorBusy();
        tx.rollback();
        GhiLog(QStringLiteral("LapSoTSCDTheoNam : ") + loi);
        HienThongBao(busy ? datafiles::busySaveMessage() : QStringLiteral("Gặp lỗi khi đang lập sổ tài sản cố định theo năm!"), QStringLiteral("ok"));
        return false;
    };
    if (!rs.ok()) {
        db::Transaction tx(*s);
        return hong(tx);
    }
    if (rs.recordCount() == 0)
        return true;

    const QString soCai = QStringLiteral("SELECT soluongcuoinam, nguyengiacuoinam, nam, soluongtang, nguyengiatang,"
                                         " soluonggiam, nguyengiagiam, sohieuct, ngayct, lydotanggiam FROM ") +
                          g.gDbVTTS.qualify(QStringLiteral("chitietNGHM")) +
                          QStringLiteral(" WHERE IDTSCD = ? AND nam <= ? ORDER BY ngayctchuan, ID");
    db::Transaction tx(*s);
    if (!tx.ok())
        return hong(tx);
    for (int i = 0; i < rs.recordCount(); ++i) {
        rs.setAbsolutePosition(i);
        const db::Recordset dong = s->query(soCai, {rs.value(QStringLiteral("ID")), nam});
        if (!dong.ok())
            return hong(tx);
        const int n = dong.recordCount();
        if (n == 0)
            continue;
        double slTang = 0, ngTang = 0, slGiam = 0, ngGiam = 0;
        double slCuoi = dong.valueAt(n - 1, 0).toDouble(), ngCuoi = dong.valueAt(n - 1, 1).toDouble();
        QString chungTu, lyDo;
        if (rs.number(QStringLiteral("nam10")) != 1) {
            for (int r = 0; r < n; ++r) {
                const auto so = [&](int c) { return dong.valueAt(r, c).toDouble(); };
                slCuoi = so(0);
                ngCuoi = so(1);
                if (dong.valueAt(r, 2).toString() != nam || !(so(4) > 0 || so(6) > 0))
                    continue; // no cost movement of the year
                slTang += so(3);
                ngTang += so(4);
                slGiam += so(5);
                ngGiam += so(6);
                const QString soHieu = dong.valueAt(r, 7).toString();
                chungTu = chungTu.isEmpty() ? soHieu : chungTu + QStringLiteral("; ") + soHieu;
                const QString ngay = dong.valueAt(r, 8).toString();
                if (!ngay.isEmpty())
                    chungTu += QStringLiteral(" (") + ngay + QStringLiteral(") ");
                lyDo += dong.valueAt(r, 9).toString() + QStringLiteral("; ");
                chungTu.truncate(kDoDaiToiDa);
                lyDo.truncate(kDoDaiToiDa);
            }
        }
        if (!rs.edit())
            return hong(tx);
        if (slCuoi != 0 || ngTang != 0 || ngGiam != 0) {
            rs.setValue(QStringLiteral("nam3"), slTang);
            rs.setValue(QStringLiteral("nam4"), ngTang);
            rs.setValue(QStringLiteral("nam5"), slGiam);
            rs.setValue(QStringLiteral("nam6"), ngGiam);
            rs.setValue(QStringLiteral("nam7"), slCuoi);
            rs.setValue(QStringLiteral("nam8"), ngCuoi);
            rs.setValue(QStringLiteral("nam1"), slCuoi - (slTang - slGiam));
            rs.setValue(QStringLiteral("nam2"), ngCuoi - (ngTang - ngGiam));
            rs.setValue(QStringLiteral("quycach"), chungTu);
            rs.setValue(QStringLiteral("phukien"), lyDo);
        } else {
            rs.setValue(QStringLiteral("nam10"), 3);
        }
        if (!rs.update())
            return hong(tx);
    }
    if (!s->exec(QStringLiteral("DELETE FROM ") + g.gDbHTLocal.qualify(QStringLiteral("tscdtemp")) +
                 QStringLiteral(" WHERE nam10 = 3")) ||
        !tx.commit())
        return hong(tx);
    // The table was rewritten under the recordset: nothing more is read from it.
    return true;
}
