// A process killed while it saves vouchers never leaves half a voucher: a
// child saves vouchers in a loop, the test kills it at random moments and
// checks the files after each kill.
#include "support/killchild.h"
#include "support/cashvouchers.h"
#include "support/testsupport.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const char* kChildDir = "DORVANEL_VOUCHER_CRASH_DIR";

bool attachYear(db::Session& s, const QString& data)
{
    s.detachAll();
    if (!s.attach(db::schema::Finance, data + QStringLiteral("/TCCD2015.MDB")) ||
        !s.attach(db::schema::Work, data + QStringLiteral("/HT.MDB")) ||
        !s.attach(db::schema::Assets, data + QStringLiteral("/VTTS.MDB")))
        return false;
    G().gDbTaiChinh = db::Database(&s, db::schema::Finance);
    G().gDbHTLocal = db::Database(&s, db::schema::Work);
    G().gDbVTTS = db::Database(&s, db::schema::Assets);
    G().gNamLamViec = QStringLiteral("2015");
    G().gQuyenHan = QStringLiteral("Ks-Ts-Ns");
    return true;
}

} // namespace

// The child's side: saves vouchers until it is killed. Runs only when the
// crash test starts it.
TEST(VoucherCrashChild, SaveLoop)
{
    const QByteArray dir = qgetenv(kChildDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "started by VoucherCrash only";
    msg::setHandler([](const QString&, const QString&) { return QStringLiteral("ok"); }, [] {});
    db::Session& s = db::Session::instance();
    ASSERT_TRUE(attachYear(s, QString::fromLocal8Bit(dir)));
    G().gThuMucChuongTrinh = QFileInfo(QString::fromLocal8Bit(dir)).path();
    const WriteContext ctx = fromSharedState();
    int n = s.scalar(QStringLiteral("SELECT ifnull(max(SOCT), 0) FROM finance.chungtu")).toInt();
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        ++n;
        const vouchers::SaveResult r = vouchers::saveVoucher(ctx, testsupport::tenLineVoucher(QStringLiteral("PC %1").arg(n), n));
        ASSERT_TRUE(r.ok) << r.message.toStdString() << " " << s.lastError().toStdString();
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
}

TEST(VoucherCrash, KilledSavesLeaveWholeVouchersOnly)
{
    // Files commit one by one when the engine's main schema is not a file.
    if (db::Session::instance().scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'"))
            .toString()
            .isEmpty())
        GTEST_SKIP() << "the session's main schema is in memory: commits across files are not atomic";
    testsupport::ProgramFolder pf;
    for (auto [from, to] : {std::pair{"TCCDgoc.MDB", "TCCD2015.MDB"}, std::pair{"HTgoc.MDB", "HT.MDB"},
                            std::pair{"VTTSgoc.mdb", "VTTS.MDB"}})
        ASSERT_TRUE(QFile::copy(pf.data() + u'/' + QLatin1String(from), pf.data() + u'/' + QLatin1String(to)));
    db::Session& s = db::Session::instance();
    // The first run goes until one voucher is in; the later ones are killed
    // a random while after the child is ready.
    testsupport::KillTrials t;
    t.child = QStringLiteral("VoucherCrashChild.SaveLoop");
    t.env = {{kChildDir, pf.data()}};
    t.first = "saved";
    t.firstMustFinish = true;
    t.measure = false;
    t.seed = 20150410;
    const int kills = testsupport::runKillTrials(t, [&](int) { s.detachAll(); }, [&](int trial) {
        ASSERT_TRUE(attachYear(s, pf.data()));
        const auto n = [&](const char* sql) { return s.scalar(QString::fromUtf8(sql)).toLongLong(); };
        const qint64 vouchersSaved = n("SELECT count(*) FROM finance.chungtu");
        SCOPED_TRACE(QStringLiteral("trial %1, %2 vouchers").arg(trial).arg(vouchersSaved).toStdString());
        EXPECT_EQ(n("SELECT count(*) FROM finance.chungtu c WHERE (SELECT count(*) FROM finance.chitietct l"
                    " WHERE l.idct = c.id) <> 10"),
                  0);
        EXPECT_EQ(n("SELECT count(*) FROM finance.chitietct"), 10 * vouchersSaved);
        // Pairs 1521/1111, 2113/4661 and 6612/1111.
        EXPECT_EQ(n("SELECT count(*) FROM finance.tonghopchitietct"), 3 * vouchersSaved);
        EXPECT_EQ(n("SELECT count(*) FROM finance.vattuHH v JOIN finance.chungtu c ON c.id = v.idct"), vouchersSaved);
        EXPECT_EQ(n("SELECT count(*) FROM finance.vattuHH"), vouchersSaved);
        EXPECT_EQ(n("SELECT count(*) FROM assets.TSCD a JOIN finance.chitietct l ON l.IDTSCD = a.IDCTtang"), vouchersSaved);
        EXPECT_EQ(n("SELECT count(*) FROM assets.TSCD"), vouchersSaved);
        EXPECT_EQ(n("SELECT count(*) FROM assets.ChitietNGHM m JOIN finance.chitietct l ON l.linkCTTS = m.linkCTTS"),
                  vouchersSaved);
        EXPECT_EQ(n("SELECT count(*) FROM assets.ChitietNGHM"), vouchersSaved);
        EXPECT_EQ(n("SELECT count(*) FROM finance.tonghopchitietct t WHERE t.idct NOT IN (SELECT id FROM finance.chungtu)"), 0);
        EXPECT_EQ(n("SELECT solanupdate FROM finance.khoa"), vouchersSaved);
    });
    const qint64 total = s.scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toLongLong();
    s.detachAll();
    EXPECT_GT(total, 0);
    EXPECT_GT(kills, 0);
    std::printf("[ crash    ] 40 trials, %d killed while saving, %lld vouchers whole\n", kills, total);
}
