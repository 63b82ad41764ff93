// A process killed while it saves the opening stock leaves the opening stock,
// the ledger and the summary all of one save: a child saves new versions in
// a loop, the test kills it at random moments and checks the files.
#include "support/killchild.h"
#include "support/runcontexts.h"
#include "support/killyear.h"
#include "support/testsupport.h"
#include "materials/materials.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <cstdio>
#include <gtest/gtest.h>
#include "support/seed.h"

namespace {

const char* kMaterialsCrashDir = "DORVANEL_MATERIALS_CRASH_DIR";

// The finance and work files of 2015.
const testsupport::KillYear kYear{true, false};

} // namespace

// The child's side: saves the opening stock with the quantity of every row
// set to the save's number, until it is killed.
TEST(MaterialsCrashChild, SaveLoop)
{
    const testsupport::KillChild child(kMaterialsCrashDir);
    if (!child.started())
        GTEST_SKIP() << "started by MaterialsCrash only";
    ASSERT_TRUE(child.attach(kYear));
    db::Session& s = db::Session::instance();
    G().gQuyenHan = QStringLiteral("Ks"); // the right the opening stock's opener asks for
    const WriteContext ctx = testsupport::sharedWriteContext();
    int n = s.scalar(QStringLiteral("SELECT ifnull(solanupdate, 0) FROM finance.khoa")).toInt();
    testsupport::KillChild::tell("ready");
    for (;;) {
        ++n;
        ASSERT_TRUE(materials::makeScratch(ctx));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE work.vattuHHdaunamtemp SET strsoluongton = ?"), {QString::number(n)}));
        const WriteResult saved = materials::saveOpeningStock(ctx);
        ASSERT_TRUE(saved.ok) << saved.message.toStdString();
        testsupport::KillChild::tell("done", n);
    }
}

TEST(MaterialsCrash, KilledSavesLeaveOneWholeVersion)
{
    if (testsupport::mainInMemory())
        GTEST_SKIP() << "the session's main schema is in memory: commits across files are not atomic";
    testsupport::ProgramFolder pf;
    ASSERT_TRUE(testsupport::copyYearFiles(
        pf, {{"TCCDgoc.MDB", "TCCD2015.MDB"}, {"HTgoc.MDB", "HT.MDB"}}));
    db::Session& s = db::Session::instance();
    ASSERT_TRUE(testsupport::attachKillYear(s, pf.data(), kYear));
    // Three opening rows of two warehouses and a receipt and an issue.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.khoa SET solanupdate = 0")));
    for (auto [store, name] : {std::pair{"Kho A", "Giấy A4"}, std::pair{"Kho A", "Bút bi"}, std::pair{"Kho B", "Giấy A4"}})
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk,"
                                          " strdongia, strsoluongton, strsotienvndton) VALUES (?, ?, 'M', 'Cái', '152',"
                                          " '1.000', '0', '5.000')"),
                           {QString::fromUtf8(store), QString::fromUtf8(name)}));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.chungtu (id, loaict, ngayct, ngayctchuan) VALUES"
                                      " (1, 'Phiếu nhập', '05/01/2015', '20150105')")));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral(
        "INSERT INTO finance.chitietct (idct, chitietctid, matkno, matkco, tendoituongno, tendoituongco, tenvtts,"
        " masovtts, donvitinh, soluong, strsoluong, dongia, strdongia, sotienvnd, strsotienvnd) VALUES"
        " (1, 1, '1521', '331', 'Kho A', '', 'Giấy A4', 'M', 'Cái', 3000, '3', 1000000, '1.000', 3000000, '3.000'),"
        " (1, 2, '6612', '1521', '', 'Kho B', 'Giấy A4', 'M', 'Cái', 1000, '1', 1000000, '1.000', 1000000, '1.000')")));
    s.detachAll();

    testsupport::KillTrials t;
    t.child = QStringLiteral("MaterialsCrashChild.SaveLoop");
    t.env = {{kMaterialsCrashDir, pf.data()}};
    t.seed = 20150105;
    const int kills = testsupport::runKillTrials(t, [&](int) { s.detachAll(); }, [&](int trial) {
        ASSERT_TRUE(testsupport::attachKillYear(s, pf.data(), kYear));
        const auto n = [&](const QString& sql) { return s.scalar(sql).toLongLong(); };
        const qint64 version = n(QStringLiteral("SELECT solanupdate FROM finance.khoa"));
        SCOPED_TRACE(QStringLiteral("trial %1, version %2").arg(trial).arg(version).toStdString());
        QString report;
        EXPECT_TRUE(s.integrityCheck(db::schema::Finance, &report)) << report.toStdString();
        EXPECT_TRUE(s.integrityCheck(db::schema::Work, &report)) << report.toStdString();
        // The opening stock, its ledger rows and the summary are of one save,
        // the save the stamp counts.
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.vattuHHdaunam WHERE soluongton = ?").replace(
                      u'?', QString::number(version * 1000))),
                  version > 0 ? 3 : 0);
        if (version > 0) {
            EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.vattuHH WHERE diengiai = 'Tồn đầu năm'"
                                       " AND soluongton = %1").arg(version * 1000)),
                      3);
            EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.vattuHH")), 5);
            EXPECT_EQ(n(QStringLiteral("SELECT soluongton FROM finance.vattuHH WHERE idct = 1 AND idchitietct = 1")),
                      (version + 3) * 1000);
            EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.tonghopvattuHH WHERE soluongtondauky = %1")
                            .arg(version * 1000)),
                      3);
            EXPECT_EQ(n(QStringLiteral("SELECT sum(soluongton) FROM finance.tonghopvattuHH")), (3 * version + 2) * 1000);
        }
    });
    s.detachAll();
    EXPECT_GT(kills, 0);
    std::printf("[ crash    ] 40 trials, %d killed while saving\n", kills);
}
