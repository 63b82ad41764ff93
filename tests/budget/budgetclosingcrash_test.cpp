// A process killed while it saves the own unit's year settlement never
// leaves the report and its closing voucher apart: a child saves the report
// again and again, its expenditure switching between two figures, each save
// replacing the closing voucher; the test kills it at random moments and
// checks that one voucher of the tag stands, carrying the report's figure.
#include "budget/budgetcrash_fixture.h"
#include "support/runcontexts.h"
#include "budget/budgetregister.h"
#include "budget/budgetsave.h"
#include "core/messages.h"
#include "core/writecontext.h"

#include <cstdio>
#include "support/seed.h"
#include "support/reportkinds.h"

namespace {

// The parent passes its program folder's data path to the child process under this name.
const char* kBudgetClosingCrashDir = "DORVANEL_BUDGET_CLOSING_CRASH_DIR";
const QString kUnit = QStringLiteral("Công đoàn cơ sở Hoà Bình");

const budgettest::crash::Year kClosingYear{true, true, QStringLiteral("Ts-Ns")};

// The scratch lines of the report: II-A `chi` thousands, 37-00 1.200.
void scratch(db::Session& s, int chi)
{
    // The scratch table is emptied first, so a save finds exactly the two lines inserted below,
    // the number the parent counts after a kill.
    testsupport::seed(s, QStringLiteral("DELETE FROM work.chitieuNSCDtemp"));
    testsupport::seed(s, QStringLiteral("INSERT INTO work.chitieuNSCDtemp (ploaibc, STT, masomuc, masotieumuc, StrSoquyettoan) VALUES "
                          "('1', 1, 'II', 'A', ?), ('1', 2, '37', '00', '1.200')"),
           {QString::number(chi)});
}

// An id of 0 saves a new report; a positive id saves over the stored one.
budget::BudgetSaveResult save(qint64 id)
{
    budget::ReportToSave r;
    r.book = budget::Book::Entered;
    r.edit = id > 0;
    r.id = id;
    r.title = reportkinds::kB07;
    r.unitName = kUnit;
    r.period = QStringLiteral("Cả năm");
    // The same name as unitName, which makes this the own unit's report, the case that carries a
    // closing voucher.
    r.ownName = kUnit;
    r.header = {{QStringLiteral("Loaibaocao"), reportkinds::kB07}, {QStringLiteral("Kybaocao"), QStringLiteral("Cả năm")},
                {QStringLiteral("Tendonvi"), kUnit}};
    return budget::saveReport(testsupport::sharedWriteContext(), r);
}

} // namespace

TEST(BudgetClosingCrashChild, SaveLoop)
{
    const testsupport::KillChild child(kBudgetClosingCrashDir);
    if (!child.started())
        GTEST_SKIP() << "started by BudgetClosingCrash only";
    ASSERT_TRUE(child.attach(kClosingYear));
    db::Session& s = db::Session::instance();
    // The parent has saved one report before the child starts, so the single id found here is the
    // one to edit.
    const qint64 id = s.scalar(QStringLiteral("SELECT id FROM finance.baocaoNSCD")).toLongLong();
    testsupport::KillChild::tell("ready");
    for (int n = 1;; ++n) {
        // Odd rounds write 6000 and even ones 6300, stored as 6000000 and 6300000. Round 1 repeats
        // the parent's figure, so round 2 is the first to change it.
        scratch(s, n % 2 ? 6000 : 6300);
        const budget::BudgetSaveResult k = save(id);
        ASSERT_TRUE(k.ok) << k.message.toStdString();
        ASSERT_GT(k.closingVoucher, 0);
        // Told after the save has returned, so the parent's wait for "saved 3" spans three whole
        // saves.
        testsupport::KillChild::tell("saved", n);
    }
}

TEST(BudgetClosingCrash, KilledSaveKeepsReportAndVoucherTogether)
{
    using namespace budgettest::crash;
    // SQLite commits a transaction over several attached files as one only when the main database
    // is itself a file; with main in memory a kill could part the files whatever the save does.
    if (mainInMemory())
        GTEST_SKIP() << "the session's main schema is in memory";
    testsupport::ProgramFolder pf;
    ASSERT_TRUE(copyYearFiles(pf, {{"TCCDgoc.MDB", "TCCD2015.MDB"}, {"HTgoc.MDB", "HT.MDB"}, {"VTTSgoc.mdb", "VTTS.MDB"}}));
    db::Session& s = db::Session::instance();
    ASSERT_TRUE(attachYear(s, pf.data(), kClosingYear));
    // Messages are answered at once, so a save that raises one does not wait for a user.
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    // The report saved once, with its voucher.
    scratch(s, 6000);
    const budget::BudgetSaveResult first = save(0);
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    ASSERT_GT(first.closingVoucher, 0);
    const qint64 id = first.id;

    // The first trial runs to "saved 3", and its time from "ready" becomes the window in which the
    // later kills fall, wide enough for saves of both figures. The files are detached before each
    // trial and attached again before the check.
    const int kills = runTrials(
        {QStringLiteral("BudgetClosingCrashChild.SaveLoop"), {{kBudgetClosingCrashDir, pf.data()}}, 40, "saved 3", true},
        [&] { return attachYear(s, pf.data(), kClosingYear); },
        [&](int) {
            const auto n = [&](const QString& sql, const db::Params& p = {}) { return s.scalar(sql, p).toLongLong(); };
            // A save cut off between removing the old lines and writing the new would show another
            // count.
            EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.chitieuNSCD WHERE IDdonvi = ?"), {id}), 2);
            const qint64 chi =
                n(QStringLiteral("SELECT Soquyettoan FROM finance.chitieuNSCD WHERE IDdonvi = ? AND masomuc = 'II'"), {id});
            // Either figure is right, as the kill may fall before or after a commit; the voucher
            // below must then match the one found.
            EXPECT_TRUE(chi == 6000000 || chi == 6300000) << chi;
            // Never two of a tag; the one there carries the report's figure.
            EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.chungtu WHERE noidunggiaodich LIKE '(k/cB07-CN)%'")), 1);
            EXPECT_EQ(n(QStringLiteral("SELECT l.sotienvnd FROM finance.chitietct l JOIN finance.chungtu c ON c.id = l.idct "
                                       "WHERE c.noidunggiaodich LIKE '(k/cB07-CN)%' AND l.matkco = '661'")),
                      chi);
            // Each save replaces the voucher, so lines whose voucher is gone would show a
            // replacement done by halves.
            EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.chitietct WHERE idct NOT IN (SELECT id FROM "
                                       "finance.chungtu)")),
                      0);
            EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM finance.tonghopchitietct WHERE idct NOT IN (SELECT id FROM "
                                       "finance.chungtu)")),
                      0);
            EXPECT_EQ(s.scalar(QStringLiteral("PRAGMA finance.integrity_check")).toString(), QStringLiteral("ok"));
        });
    // With no child killed while it ran, the checks above would have seen no interrupted save.
    EXPECT_GT(kills, 0);
    std::printf("[ crash    ] 40 trials, %d killed while saving\n", kills);
}
