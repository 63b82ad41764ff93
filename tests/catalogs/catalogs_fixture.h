#pragma once
// The machine's own files of 2015 made from the templates and opened as the
// files of the run, every message recorded (answers queued), and helpers that
// write rows by field name.
#include "support/yearfiles.h"
#include "startup/databases.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QVariantMap>
#include <gtest/gtest.h>
#include "support/seed.h"
#include "support/qstringprint.h"

namespace catalogstest {

class Fixture : public testsupport::YearFiles {
protected:
    explicit Fixture(bool withReports = false) : YearFiles(withReports) {}
    void SetUp() override
    {
        resetRun();
        ASSERT_TRUE(openYearOfRun());
        // Whoever keeps the catalogues here may edit them: the writers check.
        G().gQuyenHan = QStringLiteral("Q-Ks-Ts-Ns");
        // The unit's information row carries the reference file's change stamp.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO reference.thongtinchung (solanupdate) VALUES (3)")));
    }
    void TearDown() override { resetRun(); }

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

    msg::Recorder rec;
};

} // namespace catalogstest
