// A power cut at any moment of the carry to the next year leaves next year's
// file sound, without the carried balances or with all of them, and this
// year's mark of the carry with them; a cut right after the carry said it was
// done leaves them there.
#include "core/writecontext.h"
#include "support/runcontexts.h"
#include "yearend/yearend_fixture.h"
#include "startup/databases.h"
#include "support/powercut.h"
#include "yearend/carryforward.h"

#include <QtCore/QDir>
#include <cstdio>

using namespace yearendtest;

namespace {

const char* kCarryPowerDir = "DORVANEL_CARRY_POWER_DIR";

const char* kFiles[] = {"TCCD2015.MDB", "HT2015.MDB", "VTTS.MDB", "HT.MDB", "TCCD2016.MDB"};

// The 2016 opening balances (account|debit), or why they cannot be read.
QStringList nextBalancesIn(const QString& path)
{
    db::Session s;
    if (!s.attach(QStringLiteral("n"), path))
        return {QStringLiteral("<cannot open>")};
    QStringList out;
    const QString check = s.scalar(QStringLiteral("PRAGMA n.integrity_check")).toString();
    if (check != QLatin1String("ok"))
        out << QStringLiteral("<damaged: ") + check + u'>';
    const db::Recordset r =
        s.query(QStringLiteral("SELECT matk, strsodudaunamvndno FROM n.sodudaunam ORDER BY matk, id"));
    if (!r.ok())
        out << QStringLiteral("<error ") + r.error() + u'>';
    out << testsupport::joinedRows(r);
    s.detachAll();
    return out;
}

// The year the balances of 2015 are marked as carried into, as its own file
// says after the cut.
QString markIn(const QString& path)
{
    db::Session s;
    if (!s.attach(QStringLiteral("t"), path))
        return QStringLiteral("<cannot open>");
    const QString mark = s.scalar(QStringLiteral("SELECT namchuyensodu FROM t.khoa ORDER BY rowid LIMIT 1")).toString();
    s.detachAll();
    return mark;
}

class CarryPowerCut : public Fixture {};

} // namespace

// The child's side: the carry, cut where the sweep says.
TEST(CarryPowerCutChild, Carry)
{
    const QByteArray dir = qgetenv(kCarryPowerDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "started by CarryPowerCut only";
    const QString data = QString::fromLocal8Bit(dir);
    static QString last;
    msg::setHandler(
        [](const QString& text, NoticeKind) {
            last = text;
            return QStringLiteral("yes");
        },
        [] {});
    db::Session& s = db::Session::instance();
    // The session's own file is cut with the data files.
    ASSERT_TRUE(s.useMainFile(data + QStringLiteral("/phien.sqlite")));
    SharedState& g = G();
    g.gThuMucChuongTrinh = QFileInfo(data).path();
    g.gNamLamViec = QStringLiteral("2015");
    g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
    g.gNgayKhoaSo = QStringLiteral(" ");
    g.gCoDungTaiKhoan = true;
    g.gDuongDanTCCD = data + QStringLiteral("/TCCD2015.MDB");
    g.gDuongDanHT = data + QStringLiteral("/HT2015.MDB");
    g.gDuongDanVTTS = data + QStringLiteral("/VTTS.MDB");
    g.gDuongDanHTLocal = data + QStringLiteral("/HT.MDB");
    for (auto [schema, path, handle] :
         {std::tuple{db::schema::Finance, g.gDuongDanTCCD, &SharedState::gDbTaiChinh},
          std::tuple{db::schema::Reference, g.gDuongDanHT, &SharedState::gDbThamKhao},
          std::tuple{db::schema::Work, g.gDuongDanHTLocal, &SharedState::gDbHTLocal},
          std::tuple{db::schema::Assets, g.gDuongDanVTTS, &SharedState::gDbVTTS}}) {
        ASSERT_TRUE(s.attach(schema, path)) << s.lastError().toStdString();
        g.*handle = db::Database(&s, schema);
    }
    // The work file is kept unsynced, as the start opens it.
    workFileUnsynced(g.gDbHTLocal);
    ASSERT_TRUE(testsupport::faultvfs::armPowerCutFromEnvironment());
    ChuyenSoDuTaiKhoan(testsupport::sharedWriteContext());
    ASSERT_EQ(last, kDone);
    std::printf("done\n");
    std::fflush(stdout);
    testsupport::faultvfs::powerCutNow();
}

TEST_F(CarryPowerCut, NextYearHoldsNoneOrAllOfTheCarryAfterACutAndAllOnceItSaidDone)
{
    account(QStringLiteral("1111"));
    balance(QStringLiteral("1111"), 1000, 0);
    account(QStringLiteral("1121"));
    balance(QStringLiteral("1121"), 2500, 0);
    const QStringList carried{QStringLiteral("111|1.000"), QStringLiteral("112|2.500")};
    const QString data = pf.file(QStringLiteral("ketoan"));
    const QString pristine = pf.file(QStringLiteral("goc"));
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(pristine));
    const QStringList from{G().gDuongDanTCCD, G().gDuongDanHT, G().gDuongDanVTTS, G().gDuongDanHTLocal, next};
    resetRun();
    for (int i = 0; i < from.size(); ++i)
        ASSERT_TRUE(QFile::copy(from[i], pristine + u'/' + QLatin1String(kFiles[i]))) << kFiles[i];
    const QString nextFile = data + QStringLiteral("/TCCD2016.MDB");
    int none = 0, all = 0;
    testsupport::PowerCutSweep t;
    t.child = QStringLiteral("CarryPowerCutChild.Carry");
    t.env = {{kCarryPowerDir, data}};
    t.folders = {data};
    const int cuts = testsupport::runPowerCutSweep(
        t, [&](int) { ASSERT_TRUE(testsupport::restoreFolder(data, pristine)); },
        [&](int, const QString&, bool acknowledged) {
            const QStringList now = nextBalancesIn(nextFile);
            // This year's mark goes with the carry: both or neither.
            EXPECT_EQ(markIn(data + QStringLiteral("/TCCD2015.MDB")), now.isEmpty() ? QString() : QStringLiteral("2016"))
                << now.join(u' ').toStdString();
            if (acknowledged) {
                EXPECT_EQ(now, carried) << "the carry said it was done";
            } else {
                EXPECT_TRUE(now.isEmpty() || now == carried) << now.join(u' ').toStdString();
            }
            (now.isEmpty() ? none : all) += 1;
        });
    EXPECT_GT(cuts, 10);
    EXPECT_GT(none, 0);
    EXPECT_GT(all, 0);
    std::printf("[ power    ] carry cut before each of its %d file calls and after: %d without it, %d with it\n", cuts,
                none, all);
}
