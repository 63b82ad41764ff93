// Start-up with the year's finance file held by another process: the file is
// reported in use, nothing is rebuilt or kept aside, and start-up ends.
#include "startup/datafiles.h"
#include "startup/datafiles_fixture.h"
#include "startup/dates.h"
#include "startup/startup.h"

#include <QtCore/QDir>

namespace {
class BusyStart : public datafilestest::Fixture {};
} // namespace

TEST_F(BusyStart, StartUpChecksEndWhenTheFinanceFileIsInUse)
{
    SharedState& g = G();
    g.gThuMucChuongTrinh = pf.path();
    startup::LapDuongDan();
    startup::DocBoNhoKhoiDong();
    // A machine that ran before: its own files are there.
    for (auto [tpl, path] : {std::pair{"HTgoc.MDB", g.gDuongDanHTLocal}, std::pair{"HTTKgoc.MDB", g.gDuongDanHTNamLocal},
                             std::pair{"TCCDgoc.MDB", g.gDuongDanTCCDLocal}, std::pair{"VTTSgoc.mdb", g.gDuongDanVTTSLocal}}) {
        ASSERT_TRUE(QFile::copy(data(QLatin1String(tpl)), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString tccd = g.gDuongDanTCCDLocal;
    ASSERT_EQ(g.gDuongDanTCCD, tccd);
    testsupport::LockHolder holder;
    ASSERT_TRUE(holder.start(tccd, QStringLiteral("chungtu"), QStringLiteral("sohieuct"), QStringLiteral("PT09")));
    const QByteArray before = testsupport::readFile(tccd);

    bool localDone = false;
    EXPECT_EQ(startup::KiemTraCacFile(localDone), startup::KetQua::KetThuc);
    EXPECT_EQ(rec.texts, QStringList{datafiles::busyMessage(tccd)});
    EXPECT_EQ(datafiles::busyFile(), tccd);
    EXPECT_EQ(testsupport::readFile(tccd), before);
    const QFileInfo fi(tccd);
    QStringList beside = QDir(fi.absolutePath()).entryList({fi.fileName() + QStringLiteral("?*")}, QDir::Files);
    beside.removeAll(fi.fileName() + QStringLiteral("-journal")); // the other process's own journal
    EXPECT_EQ(beside, QStringList());

    ASSERT_TRUE(holder.commit());
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("f"), tccd));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT group_concat(sohieuct) FROM f.chungtu")).toString(), QStringLiteral("PT09"));
    EXPECT_TRUE(s.integrityCheck(QStringLiteral("f")));
}
