// A process killed while it saves assets or a depreciation table never leaves
// half a save: a child saves in a loop, the test kills it (SIGKILL) at random
// moments and checks the files after each kill.
#include "support/killchild.h"
#include "support/runcontexts.h"
#include "support/killyear.h"
#include "support/testsupport.h"

#include "assets/assetwriter.h"
#include "assets/depreciation.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/assetcalc.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <cstdio>
#include <gtest/gtest.h>
#include "support/seed.h"

namespace {

// killLoop hands the data folder to the child in this environment variable. A child test not
// started that way skips itself, so an ordinary run of the suite never enters the endless save
// loops.
const char* kAssetCrashDir = "DORVANEL_ASSET_CRASH_DIR";

// The finance, work and assets files of 2015, with the rights the asset
// windows ask for.
const testsupport::KillYear kYear{true, true, QStringLiteral("Ks-Ts")};

// An asset with its opening row (amounts as shown), recomputed.
qint64 asset(db::Session& s, const QString& kind, const QString& rate, double cost, const QString& date, double opening)
{
    testsupport::seed(s, QStringLiteral("INSERT INTO assets.TSCD (MaloaiTS, TenloaiTS, TenTS, Donvitinh, Strtylehaomon, Tylehaomon)"
                          " VALUES (?, 'Loại', 'TS', 'Cái', ?, ?)"),
           {kind, rate, rate.toDouble() * 1000});
    const qint64 id = s.lastInsertId();
    // Stored numbers are the shown ones times 1000: quantity 1 is stored as 1000 and a cost of
    // 10000000 as 10000000000.
    testsupport::seed(s, QStringLiteral("INSERT INTO assets.ChitietNGHM (IDTSCD, Ngayct, soluongtang, dongiatang, sohaomontang,"
                          " LoaichitietNGHM) VALUES (?, ?, 1000, ?, ?, 'Ghi tăng TS')"),
           {id, date, cost * 1000, opening * 1000});
    db::Recordset r = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM assets.TSCD WHERE ID = ?"), {id});
    r.moveFirst();
    // Runs last, when both the asset and its opening row are stored.
    TinhChiTietTSCD(testsupport::sharedWriteContext(), r, 0, QStringLiteral("tructiep"));
    return id;
}

// A new asset with 20 ledger rows in the work files.
void newAssetInWork(db::Session& s, int n)
{
    // Emptied first, so that rows left by the previous round or by a killed child do not join the
    // new asset.
    testsupport::seed(s, QStringLiteral("DELETE FROM work.TSCDtemp"));
    testsupport::seed(s, QStringLiteral("DELETE FROM work.ChitietNGHMtemp"));
    testsupport::seed(s, QStringLiteral("INSERT INTO work.TSCDtemp (MaloaiTS, TenloaiTS, TenTS, Donvitinh, SohieuTS, SoTS, Strsoluong,"
                          " StrNguyengia) VALUES ('2010101', 'Máy', ?, 'Cái', ?, ?, '1', '20.000.000')"),
           {QStringLiteral("Máy %1").arg(n), QStringLiteral("2010101-%1").arg(n, 4, 10, QLatin1Char('0')), n});
    // Dates run from 01/03/2015 to 20/03/2015, and only the first row is the initial entry. Each
    // row adds a stored quantity of 1000 at a stored price of 1000000 (1 at 1.000 as shown), so 20
    // rows give the quantity 20000 and the cost 20000000 that the parent test expects.
    for (int i = 0; i < 20; ++i)
        testsupport::seed(s, QStringLiteral("INSERT INTO work.ChitietNGHMtemp (Ngayct, soluongtang, strsoluongtang, dongiatang,"
                              " strdongiatang, LoaichitietNGHM) VALUES (?, 1000, '1', 1000000, '1.000', ?)"),
               {QStringLiteral("%1/03/2015").arg(i + 1, 2, 10, QLatin1Char('0')),
                i == 0 ? QStringLiteral("Ghi tăng TS") : QStringLiteral("ĐC tăng số lượng")});
}

// Runs a child test until it is killed, `trials` times; `check` looks at the
// files after each kill.
void killLoop(const char* child, int trials, const QString& data, const std::function<void(int)>& check)
{
    db::Session& s = db::Session::instance();
    testsupport::KillTrials t;
    t.child = QLatin1String(child);
    t.env = {{kAssetCrashDir, data}};
    t.trials = trials;
    t.readyLimitMs = t.runLimitMs = 120000;
    // The first callback lets go of the files so that this process does not hold them while a
    // child writes; the second attaches them again to inspect what the kill left.
    const int kills = testsupport::runKillTrials(t, [&](int) { s.detachAll(); }, [&](int trial) {
        ASSERT_TRUE(testsupport::attachKillYear(s, data, kYear));
        // Integrity is checked before the row counts, which would prove little on a damaged file.
        for (const char* schema : {"assets", "finance", "work"}) {
            QString report;
            EXPECT_TRUE(s.integrityCheck(QLatin1String(schema), &report)) << schema << report.toStdString();
        }
        check(trial);
    });
    s.detachAll();
    // Guards against a run that passes without testing anything: of 40 trials, at least 20 must
    // have ended in a kill.
    EXPECT_GE(kills, trials / 2);
    std::printf("[ crash    ] %d trials, %d killed while saving\n", trials, kills);
}

} // namespace

TEST(AssetCrashChild, SaveAssets)
{
    const testsupport::KillChild child(kAssetCrashDir);
    if (!child.started())
        GTEST_SKIP() << "started by AssetCrash only";
    ASSERT_TRUE(child.attach(kYear));
    db::Session& s = db::Session::instance();
    const WriteContext ctx = testsupport::sharedWriteContext();
    // Numbering goes on from the assets already saved, because each child inherits the files of
    // the one before. With 7 saved, the next asset is 2010101-0008.
    int n = s.scalar(QStringLiteral("SELECT count(*) FROM assets.TSCD")).toInt();
    testsupport::KillChild::tell("ready");
    // There is no normal way out: the loop ends by the kill or by a failed assertion.
    for (;;) {
        newAssetInWork(s, ++n);
        const WriteResult r = assets::saveAsset(ctx, true, QStringLiteral("ChitietNGHM"), 0);
        ASSERT_TRUE(r.ok) << r.message.toStdString() << " " << s.lastError().toStdString();
        testsupport::KillChild::tell("done", n);
    }
}

TEST(AssetCrash, KilledAssetSavesLeaveWholeAssetsOnly)
{
    if (testsupport::mainInMemory())
        GTEST_SKIP() << "the session's main schema is in memory: commits across files are not atomic";
    testsupport::ProgramFolder pf;
    ASSERT_TRUE(testsupport::copyYearFiles(
        pf, {{"TCCDgoc.MDB", "TCCD2015.MDB"}, {"HTgoc.MDB", "HT.MDB"}, {"VTTSgoc.mdb", "VTTS.MDB"}}));
    db::Session& s = db::Session::instance();
    killLoop("AssetCrashChild.SaveAssets", 40, pf.data(), [&](int) {
        const auto n = [&](const char* sql) { return s.scalar(QString::fromUtf8(sql)).toLongLong(); };
        const qint64 saved = n("SELECT count(*) FROM assets.TSCD");
        // Finds assets whose ledger is short or too long. The total below also finds ledger rows
        // that belong to no asset.
        EXPECT_EQ(n("SELECT count(*) FROM assets.TSCD t WHERE (SELECT count(*) FROM assets.ChitietNGHM m"
                    " WHERE m.IDTSCD = t.ID) <> 20"),
                  0);
        EXPECT_EQ(n("SELECT count(*) FROM assets.ChitietNGHM"), 20 * saved);
        // The totals in the header must agree with the 20 ledger rows, so a header saved without
        // its sums is caught.
        EXPECT_EQ(n("SELECT count(*) FROM assets.TSCD WHERE soluong <> 20000 OR Nguyengia <> 20000000"), 0);
        // The counter must equal the number of assets, which holds only if it goes up once per
        // save and is committed together with the asset.
        EXPECT_EQ(n("SELECT coalesce(solanupdate, 0) FROM assets.khoa"), saved);
    });
}

TEST(AssetCrashChild, SaveDepreciation)
{
    const testsupport::KillChild child(kAssetCrashDir);
    if (!child.started())
        GTEST_SKIP() << "started by AssetCrash only";
    ASSERT_TRUE(child.attach(kYear));
    db::Session& s = db::Session::instance();
    const WriteContext ctx = testsupport::sharedWriteContext();
    // Only a child that finds no assets writes the fixture. It is one transaction, so a kill
    // leaves either no assets or all 32 (1 + 1 + 30), and a later child can rely on the count.
    if (s.scalar(QStringLiteral("SELECT count(*) FROM assets.TSCD")).toInt() == 0) {
        db::WriteTransaction tx(s, {db::schema::Assets});
        asset(s, QStringLiteral("1010101"), QStringLiteral("12"), 10000000, QStringLiteral("01/01/2014"), 0);
        asset(s, QStringLiteral("6010101"), QStringLiteral("500.000"), 2000000, QStringLiteral("01/06/2015"), 1700000);
        for (int i = 0; i < 30; ++i)
            asset(s, QStringLiteral("2010101"), QStringLiteral("10"), 4000000, QStringLiteral("05/01/2015"), 0);
        ASSERT_TRUE(tx.commit());
    }
    testsupport::KillChild::tell("ready");
    for (int n = 1;; ++n) {
        ASSERT_TRUE(assets::TinhHaoMonNam(ctx, QStringLiteral("2015")));
        // Saving and deleting alternate, so kills can land in either. The choice follows the
        // stored table and not `n`, since the previous child may have been killed in either state.
        const bool saved = s.scalar(QStringLiteral("SELECT count(*) FROM assets.haomontscd")).toInt() > 0;
        const assets::DepreciationResult r = saved ? assets::deleteDepreciation(ctx, QStringLiteral("2015"), true)
                                             : assets::saveDepreciation(ctx, QStringLiteral("2015"), false, true);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        testsupport::KillChild::tell("done", n);
    }
}

TEST(AssetCrash, KilledDepreciationSavesAreAllOrNothing)
{
    if (testsupport::mainInMemory())
        GTEST_SKIP() << "the session's main schema is in memory: commits across files are not atomic";
    testsupport::ProgramFolder pf;
    ASSERT_TRUE(testsupport::copyYearFiles(
        pf, {{"TCCDgoc.MDB", "TCCD2015.MDB"}, {"HTgoc.MDB", "HT.MDB"}, {"VTTSgoc.mdb", "VTTS.MDB"}}));
    db::Session& s = db::Session::instance();
    killLoop("AssetCrashChild.SaveDepreciation", 40, pf.data(), [&](int) {
        const auto n = [&](const char* sql) { return s.scalar(QString::fromUtf8(sql)).toLongLong(); };
        const qint64 table = n("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = '2015'");
        if (n("SELECT count(*) FROM assets.TSCD") == 0)
            return; // killed while the fixture was written: nothing of it stays
        // One depreciation row per fixture asset: 32 after a save, none after a delete. Any other
        // count is half a save.
        EXPECT_TRUE(table == 0 || table == 32) << table;
        const bool whole = table == 32;
        EXPECT_EQ(n("SELECT count(*) FROM assets.ChitietNGHM WHERE LoaichitietNGHM = 'haomonnam'"), whole ? 32 : 0);
        // The finance file must agree with the assets file: one voucher with one line when the
        // table is there, and none when it is not.
        EXPECT_EQ(n("SELECT count(*) FROM finance.chungtu"), whole ? 1 : 0);
        EXPECT_EQ(n("SELECT count(*) FROM finance.chitietct"), whole ? 1 : 0);
        EXPECT_EQ(n("SELECT count(*) FROM finance.tonghopchitietct"), whole ? 1 : 0);
        // Accumulated wear, times 1000. With the table: 12% of 10000000 is 1200000, the second
        // asset stands at its full cost of 2000000, and each of the 30 others has 10% of 4000000,
        // or 400000. Without it only the second asset's opening 1700000 remains, so a delete must
        // put the old sums back.
        EXPECT_EQ(n("SELECT sum(Sotienhaomonluyke) FROM assets.TSCD"),
                  whole ? 1200000000LL + 2000000000LL + 30LL * 400000000LL : 1700000000LL);
    });
}
