// A power cut at any moment of the save of an edited report leaves the old
// report or the new one whole, in a sound file; a cut right after the save
// said it was saved leaves the new one.
#include "budget/reportedit_fixture.h"
#include "support/runcontexts.h"
#include "startup/databases.h"
#include "support/powercut.h"
#include "core/messages.h"

#include <QtCore/QDir>
#include <cstdio>

namespace {

const char* kBudgetPowerDir = "DORVANEL_BUDGET_POWER_DIR";
constexpr int kPowerCutLines = 60;

} // namespace

// The child's side: the report's figures edited from 1 to 2 and saved, cut
// where the sweep says.
TEST(BudgetPowerCutChild, SaveEdit)
{
    const QByteArray dir = qgetenv(kBudgetPowerDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "started by BudgetPowerCut only";
    const QString data = QString::fromLocal8Bit(dir);
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    db::Session& s = db::Session::instance();
    // The session's own file is cut with the data files.
    ASSERT_TRUE(s.useMainFile(data + QStringLiteral("/phien.sqlite")));
    ASSERT_TRUE(budgettest::crash::attachYear(s, data));
    // The work file is kept unsynced, as the start opens it: the save then
    // commits the finance file alone.
    workFileUnsynced(G().gDbHTLocal);
    const qint64 id = s.scalar(QStringLiteral("SELECT id FROM finance.baocaoNSCD")).toLongLong();
    const WriteContext ctx = testsupport::sharedWriteContext();
    budgettest::crash::writeEditLines(s, kPowerCutLines, 2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(testsupport::faultvfs::armPowerCutFromEnvironment());
    const budget::BudgetSaveResult k = budgettest::crash::saveEdit(ctx, id);
    ASSERT_TRUE(k.ok) << k.message.toStdString();
    std::printf("done\n");
    std::fflush(stdout);
    testsupport::faultvfs::powerCutNow();
}

TEST(BudgetPowerCut, AnEditedReportIsTheOldOrTheNewAfterACutAndTheNewOnceItSaidSaved)
{
    using namespace budgettest::crash;
    testsupport::ProgramFolder pf;
    ASSERT_TRUE(copyYearFiles(pf, {{"TCCDgoc.MDB", "TCCD2015.MDB"}, {"HTgoc.MDB", "HT.MDB"}}));
    const QString data = pf.file(QStringLiteral("ketoan"));
    const QString pristine = pf.file(QStringLiteral("goc"));
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(pristine));
    for (const char* f : {"TCCD2015.MDB", "HT.MDB"})
        ASSERT_TRUE(QFile::rename(pf.data() + u'/' + QLatin1String(f), pristine + u'/' + QLatin1String(f)));
    qint64 id = 0;
    {
        // The saved report: its lines all 1.
        db::Session s;
        ASSERT_TRUE(attachYear(s, pristine));
        saveFirstVersion(s, kPowerCutLines, &id);
        ASSERT_FALSE(HasFatalFailure());
        s.detachAll();
    }
    int old = 0, fresh = 0;
    testsupport::PowerCutSweep t;
    t.child = QStringLiteral("BudgetPowerCutChild.SaveEdit");
    t.env = {{kBudgetPowerDir, data}};
    t.folders = {data};
    const int cuts = testsupport::runPowerCutSweep(
        t, [&](int) { ASSERT_TRUE(testsupport::restoreFolder(data, pristine)); },
        [&](int, const QString&, bool acknowledged) {
            db::Session s;
            ASSERT_TRUE(attachYear(s, data));
            EXPECT_EQ(s.scalar(QStringLiteral("PRAGMA finance.integrity_check")).toString(), QStringLiteral("ok"));
            const auto n = [&](const QString& sql) { return s.scalar(sql, {id}).toLongLong(); };
            EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD WHERE id = ?")), 1);
            EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?")), kPowerCutLines);
            EXPECT_EQ(n(QStringLiteral("SELECT count(DISTINCT Soquyettoan) FROM finance.chitieuNSCD WHERE IDdonvi = ?")),
                      1);
            const qint64 v = n(QStringLiteral("SELECT min(Soquyettoan) FROM finance.chitieuNSCD WHERE IDdonvi = ?"));
            EXPECT_TRUE(v == 1000 || v == 2000) << v;
            if (acknowledged) {
                EXPECT_EQ(v, 2000) << "the save said it was saved";
            }
            (v == 2000 ? fresh : old) += 1;
            s.detachAll();
        });
    EXPECT_GT(cuts, 10);
    EXPECT_GT(old, 0);
    EXPECT_GT(fresh, 0);
    std::printf("[ power    ] report edit cut before each of its %d file calls and after: %d old, %d new\n", cuts, old,
                fresh);
}
