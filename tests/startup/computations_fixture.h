#pragma once
// The finance file, work database and assets file of 2015 made from the
// templates, attached to the session of the run and named in the shared state;
// every message recorded. Small helpers write vouchers and rows by field name.
#include "support/testsupport.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "startup/globals.h"
#include "startup/messages.h"

#include <QtCore/QFile>
#include <QtCore/QVariantMap>
#include <gtest/gtest.h>

namespace computationstest {

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.detachAll();
        resetSharedState();
        G().gThuMucChuongTrinh = pf.path();
        G().gNamLamViec = QStringLiteral("2015");
        G().gCoDungTaiKhoan = true;
        for (auto [from, to] : {std::pair{"TCCDgoc.MDB", "TCCD2015.MDB"}, std::pair{"HTgoc.MDB", "HT.MDB"},
                                std::pair{"VTTSgoc.mdb", "VTTS.MDB"}})
            ASSERT_TRUE(QFile::copy(pf.data() + u'/' + QLatin1String(from), pf.data() + u'/' + QLatin1String(to)));
        ASSERT_TRUE(s.attach(db::schema::Finance, pf.data() + QStringLiteral("/TCCD2015.MDB")));
        ASSERT_TRUE(s.attach(db::schema::Work, pf.data() + QStringLiteral("/HT.MDB")));
        ASSERT_TRUE(s.attach(db::schema::Assets, pf.data() + QStringLiteral("/VTTS.MDB")));
        G().gDbTaiChinh = db::Database(&s, db::schema::Finance);
        G().gDbHTLocal = db::Database(&s, db::schema::Work);
        G().gDbVTTS = db::Database(&s, db::schema::Assets);
    }
    void TearDown() override
    {
        s.detachAll();
        resetSharedState();
    }

    // Inserts a row by field name; returns its id.
    qint64 insert(const QString& schema, const QString& table, const QVariantMap& row)
    {
        QStringList cols, marks;
        QVariantList vals;
        for (auto it = row.begin(); it != row.end(); ++it) {
            cols << it.key();
            marks << QStringLiteral("?");
            vals << it.value();
        }
        const bool ok = s.exec(QStringLiteral("INSERT INTO %1.%2 (%3) VALUES (%4)")
                                   .arg(schema, table, cols.join(u','), marks.join(u',')),
                               vals);
        EXPECT_TRUE(ok) << s.lastError().toStdString();
        return s.lastInsertId();
    }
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

    db::Session& s = db::Session::instance();
    testsupport::ProgramFolder pf;
    msg::Recorder rec;
};

} // namespace computationstest
