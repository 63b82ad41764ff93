// A process killed while it saves vouchers never leaves half a voucher: a
// child saves vouchers in a loop, the test kills it at random moments and
// checks the files after each kill.
#include "support/killchild.h"
#include "support/runcontexts.h"
#include "support/killyear.h"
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

const char* kVoucherCrashDir = "DORVANEL_VOUCHER_CRASH_DIR";

// The finance, work and assets files of 2015.
const testsupport::KillYear kYear{true, true};

} // namespace

// The child's side: saves vouchers until it is killed. Runs only when the
// crash test starts it.
TEST(VoucherCrashChild, SaveLoop)
{
    const testsupport::KillChild child(kVoucherCrashDir);
    if (!child.started())
        GTEST_SKIP() << "started by VoucherCrash only";
    ASSERT_TRUE(child.attach(kYear));
    db::Session& s = db::Session::instance();
    const WriteContext ctx = testsupport::sharedWriteContext();
    int n = s.scalar(QStringLiteral("SELECT ifnull(max(SOCT), 0) FROM finance.chungtu")).toInt();
    testsupport::KillChild::tell("ready");
    for (;;) {
        ++n;
        const vouchers::SaveResult r = vouchers::saveVoucher(ctx, testsupport::tenLineVoucher(QStringLiteral("PC %1").arg(n), n));
        ASSERT_TRUE(r.ok) << r.message.toStdString() << " " << s.lastError().toStdString();
        testsupport::KillChild::tell("saved", n);
    }
}

TEST(VoucherCrash, KilledSavesLeaveWholeVouchersOnly)
{
    // Files commit one by one when the engine's main schema is not a file.
    if (testsupport::mainInMemory())
        GTEST_SKIP() << "the session's main schema is in memory: commits across files are not atomic";
    testsupport::ProgramFolder pf;
    ASSERT_TRUE(testsupport::copyYearFiles(
        pf, {{"TCCDgoc.MDB", "TCCD2015.MDB"}, {"HTgoc.MDB", "HT.MDB"}, {"VTTSgoc.mdb", "VTTS.MDB"}}));
    db::Session& s = db::Session::instance();
    // The first run goes until one voucher is in; the later ones are killed
    // a random while after the child is ready.
    testsupport::KillTrials t;
    t.child = QStringLiteral("VoucherCrashChild.SaveLoop");
    t.env = {{kVoucherCrashDir, pf.data()}};
    t.first = "saved";
    t.firstMustFinish = true;
    t.measure = false;
    t.seed = 20150410;
    const int kills = testsupport::runKillTrials(t, [&](int) { s.detachAll(); }, [&](int trial) {
        ASSERT_TRUE(testsupport::attachKillYear(s, pf.data(), kYear));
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
