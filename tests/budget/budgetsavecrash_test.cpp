// A process killed while it saves an edited report never leaves half of it:
// a child saves the same 300-line report again and again, its figures
// switching between two versions; the test kills it at random moments and
// checks that the report stands with one version's 300 lines under its
// header, in a sound file.
#include "budget/reportedit_fixture.h"
#include "support/runcontexts.h"
#include "core/messages.h"

#include <cstdio>

namespace {

const char* kBudgetSaveCrashDir = "DORVANEL_BUDGET_SAVE_CRASH_DIR";
constexpr int kCrashLines = 300;

} // namespace

TEST(BudgetSaveCrashChild, SaveLoop)
{
    const testsupport::KillChild child(kBudgetSaveCrashDir);
    if (!child.started())
        GTEST_SKIP() << "started by BudgetSaveCrash only";
    ASSERT_TRUE(child.attach());
    db::Session& s = db::Session::instance();
    const qint64 id = s.scalar(QStringLiteral("SELECT id FROM finance.baocaoNSCD")).toLongLong();
    const WriteContext ctx = testsupport::sharedWriteContext();
    testsupport::KillChild::tell("ready");
    for (int n = 1;; ++n) {
        // The edit's scratch lines: every figure 1 or 2 (thousands).
        budgettest::crash::writeEditLines(s, kCrashLines, 1 + n % 2);
        ASSERT_FALSE(HasFatalFailure());
        const budget::BudgetSaveResult k = budgettest::crash::saveEdit(ctx, id, QStringLiteral("lần %1").arg(n));
        ASSERT_TRUE(k.ok) << k.message.toStdString();
        testsupport::KillChild::tell("saved", n);
    }
}

TEST(BudgetSaveCrash, KilledEditKeepsTheOldOrTheNewReportWhole)
{
    using namespace budgettest::crash;
    if (mainInMemory())
        GTEST_SKIP() << "the session's main schema is in memory";
    testsupport::ProgramFolder pf;
    ASSERT_TRUE(copyYearFiles(pf, {{"TCCDgoc.MDB", "TCCD2015.MDB"}, {"HTgoc.MDB", "HT.MDB"}}));
    db::Session& s = db::Session::instance();
    ASSERT_TRUE(attachYear(s, pf.data()));
    // The saved report: 300 lines of 1.
    qint64 id = 0;
    saveFirstVersion(s, kCrashLines, &id);
    ASSERT_FALSE(HasFatalFailure());
    const int kills = runTrials(
        {QStringLiteral("BudgetSaveCrashChild.SaveLoop"), {{kBudgetSaveCrashDir, pf.data()}}, 40, "saved", false, 150},
        [&] { return attachYear(s, pf.data()); },
        [&](int) {
            const auto n = [&](const QString& sql) { return s.scalar(sql, {id}).toLongLong(); };
            EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.baocaoNSCD WHERE id = ?")), 1);
            EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?")), kCrashLines);
            EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi <> ?")), 0);
            // One version whole: every line 1 or every line 2.
            EXPECT_EQ(n(QStringLiteral("SELECT count(DISTINCT Soquyettoan) FROM finance.chitieuNSCD WHERE IDdonvi = ?")), 1);
            const qint64 v = n(QStringLiteral("SELECT min(Soquyettoan) FROM finance.chitieuNSCD WHERE IDdonvi = ?"));
            EXPECT_TRUE(v == 1000 || v == 2000) << v;
            EXPECT_EQ(s.scalar(QStringLiteral("PRAGMA finance.integrity_check")).toString(), QStringLiteral("ok"));
        });
    EXPECT_GT(kills, 0);
    std::printf("[ crash    ] 40 trials, %d killed while saving\n", kills);
}
