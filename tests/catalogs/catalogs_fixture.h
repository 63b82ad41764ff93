#pragma once
// The machine's own files of 2015 made from the templates and opened as the
// files of the run, every message recorded (answers queued), and helpers that
// write rows by field name.
#include "support/testsupport.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "startup/databases.h"
#include "startup/dates.h"
#include "startup/globals.h"
#include "startup/messages.h"
#include "startup/paths.h"
#include "startup/writecontext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QVariantMap>
#include <gtest/gtest.h>

static inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace catalogstest {

class Fixture : public ::testing::Test {
protected:
    explicit Fixture(bool withReports = false) : pf(true, withReports) {}
    void SetUp() override
    {
        s.detachAll();
        resetSharedState();
        LapBangTenThang();
        SharedState& g = G();
        LapDuongDanChuongTrinh(pf.path(), QStringLiteral("2015"));
        // The data files in a folder of their own, as a unit's data on a
        // network share: the reference file is then not the machine's own.
        QDir(pf.path()).mkpath(QStringLiteral("dulieu"));
        SuyRaDuongDanDuLieu(pf.path() + QStringLiteral("/dulieu/TCCD2015.MDB"));
        g.gDuongDanTCCD = pf.path() + QStringLiteral("/dulieu/TCCD2015.MDB");
        g.gNamLamViec = QStringLiteral("2015");
        for (auto [from, to] : {std::pair{"HTgoc.MDB", &g.gDuongDanHTLocal}, std::pair{"TCCDgoc.MDB", &g.gDuongDanTCCD},
                                std::pair{"HTTKgoc.MDB", &g.gDuongDanHTNamLocal}, std::pair{"HTTKgoc.MDB", &g.gDuongDanHT},
                                std::pair{"VTTSgoc.mdb", &g.gDuongDanVTTS}}) {
            QFile::remove(*to);
            ASSERT_TRUE(QFile::copy(pf.data() + u'/' + QLatin1String(from), *to));
            QFile::setPermissions(*to, QFile::ReadOwner | QFile::WriteOwner);
        }
        ASSERT_TRUE(MoCacFileDuLieu());
        // The unit's information row carries the reference file's change stamp.
        ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO reference.thongtinchung (solanupdate) VALUES (3)")));
    }
    void TearDown() override
    {
        s.detachAll();
        resetSharedState();
    }

    // What a window hands the writers: the files of the run.
    static WriteContext ctx() { return fromSharedState(); }

    qint64 insert(const QString& schema, const QString& table, const QVariantMap& row)
    {
        QStringList cols, marks;
        QVariantList vals;
        for (auto it = row.begin(); it != row.end(); ++it) {
            cols << it.key();
            marks << QStringLiteral("?");
            vals << it.value();
        }
        EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO %1.%2 (%3) VALUES (%4)").arg(schema, table, cols.join(u','), marks.join(u',')),
                           vals))
            << s.lastError().toStdString();
        return s.lastInsertId();
    }
    qint64 doiTuong(const QString& ten, const QString& phongban, const QString& loai, const QString& chutat = {},
                    const QString& cothesua = {})
    {
        return insert(db::schema::Reference, QStringLiteral("doituong"),
                      {{"tendoituong", ten}, {"tenphongban", phongban}, {"loaidoituong", loai}, {"chutat", chutat},
                       {"matt", ten}, {"cothesua", cothesua}, {"idphongban", 0}, {"idloaidoituong", 0}});
    }
    qint64 phongBan(const QString& ten, const QString& ma, const QString& chutat = {}, const QString& loai = {})
    {
        return insert(db::schema::Reference, QStringLiteral("phongban"),
                      {{"tenphongban", ten}, {"maphongban", ma}, {"chutat", chutat}, {"loaidonvi", loai}, {"matt", ten}});
    }
    // A voucher line naming a department and a counterparty on each side.
    qint64 dong(const QString& pbNo, const QString& dtNo, const QString& pbCo = {}, const QString& dtCo = {})
    {
        return insert(db::schema::Finance, QStringLiteral("chitietct"),
                      {{"idct", 1}, {"tenphongbanno", pbNo}, {"tendoituongno", dtNo}, {"tenphongbanco", pbCo},
                       {"tendoituongco", dtCo}, {"iddoituongno", 0}, {"iddoituongco", 0}, {"idphongbanno", 0},
                       {"idphongbanco", 0}});
    }
    QString text(const QString& sql, const QVariantList& params = {}) { return s.scalar(sql, params).toString(); }
    qlonglong number(const QString& sql, const QVariantList& params = {}) { return s.scalar(sql, params).toLongLong(); }
    qlonglong stamp(const QString& schema, const QString& table)
    {
        return number(QStringLiteral("SELECT solanupdate FROM %1.%2 ORDER BY rowid LIMIT 1").arg(schema, table));
    }

    db::Session& s = db::Session::instance();
    testsupport::ProgramFolder pf;
    msg::Recorder rec;
};

} // namespace catalogstest
