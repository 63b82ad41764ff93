#pragma once
// The finance file, work database and assets file of 2015 made from the
// templates, attached to the session of the run and named in the shared state;
// every message recorded. Small helpers write vouchers and rows by field name.
#include "support/yearfiles.h"
#include "core/messages.h"

namespace computationstest {

class Fixture : public testsupport::YearFiles {
protected:
    void SetUp() override
    {
        resetRun();
        G().gThuMucChuongTrinh = pf.path();
        G().gNamLamViec = QStringLiteral("2015");
        G().gCoDungTaiKhoan = true;
        attach(db::schema::Finance, copyTemplate("TCCDgoc.MDB", pf.data() + QStringLiteral("/TCCD2015.MDB")), &SharedState::gDbTaiChinh);
        attach(db::schema::Work, copyTemplate("HTgoc.MDB", pf.data() + QStringLiteral("/HT.MDB")), &SharedState::gDbHTLocal);
        attach(db::schema::Assets, copyTemplate("VTTSgoc.mdb", pf.data() + QStringLiteral("/VTTS.MDB")), &SharedState::gDbVTTS);
    }
    void TearDown() override { resetRun(); }

    // A voucher of the day key with its lines.
    qint64 voucher(const QString& key, const QList<QVariantMap>& lines)
    {
        const qint64 id = insert(db::schema::Finance, QStringLiteral("chungtu"),
                                 {{QStringLiteral("ngayctchuan"), key}, {QStringLiteral("Loaict"), QStringLiteral("Phiếu thu")}});
        int n = 0;
        for (QVariantMap l : lines) {
            l[QStringLiteral("idct")] = id;
            l[QStringLiteral("chitietctid")] = ++n;
            insert(db::schema::Finance, QStringLiteral("chitietct"), l);
        }
        return id;
    }

    msg::Recorder rec;
};

} // namespace computationstest
