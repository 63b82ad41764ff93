// A process killed while it imports a report file never leaves half a
// report: a child imports the same 300-line report again and again, each time
// replacing the one before; the test kills it at random moments and checks
// that exactly one such report stands, whole, in a sound file.
#include "budget/budgetcrash_fixture.h"
#include "support/runcontexts.h"
#include "budget/budgetexchange.h"
#include "budget/budgetregister.h"
#include "platform/db/recordset.h"
#include "core/messages.h"
#include "core/writecontext.h"

#include <cstdio>
#include "support/seed.h"
#include "support/reportkinds.h"

namespace {

// Two tests work as a pair: a child that imports one exchange file in an endless loop, and a
// parent that has it killed and then inspects the finance file. The parent builds the exchange
// file once, then passes the data folder and the file's path to the child through environment
// variables. The child's lines on standard output show how far it has come. After a trial the
// parent attaches the same files again and counts what is stored, so both processes must open them
// through the same helper.
const char* kBudgetImportCrashDir = "DORVANEL_BUDGET_IMPORT_CRASH_DIR";

bool attachFinance(db::Session& s, const QString& data)
{
    return budgettest::crash::attachYear(s, data, {false, false});
}

// The exchange file of a 300-line report, written by the writer from a
// scratch finance file.
bool makeFile(db::Session& s, const QString& data, QString* file)
{
    if (!attachFinance(s, data))
        return false;
    testsupport::seed(s, QStringLiteral("INSERT INTO finance.TonghopbaocaoNSCD (loaibaocao, kybaocao, Tendonvi) VALUES (?, ?, ?)"),
           {reportkinds::kB07, QStringLiteral("Quý I"), QStringLiteral("Công đoàn Hoà Bình")});
    // Read before the lines go in, because each further insert would replace the last id and the
    // lines need their report's id in IDdonvi.
    const qint64 id = s.lastInsertId();
    db::WriteTransaction tx(s, {db::schema::Finance});
    for (int i = 1; i <= 300; ++i)
        testsupport::seed(s, QStringLiteral("INSERT INTO finance.chitieutonghopNSCD (IDdonvi, STT, masomuc, Sodutoan, StrSodutoan) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {id, i, QString::number(i), i * 1000.0, QString::number(i)});
    if (!tx.commit())
        return false;
    const budget::SentReport r = budget::sendReport(testsupport::sharedWriteContext(), QFileInfo(data).path(), budget::Book::Summary, id,
                                                  QStringLiteral("Công đoàn Hoà Bình"), reportkinds::kB07, QStringLiteral("Quý I"),
                                                  QDate(2015, 4, 10));
    // The scratch report goes once it is written out, so the child's imports start without it.
    testsupport::seed(s, QStringLiteral("DELETE FROM finance.TonghopbaocaoNSCD"));
    testsupport::seed(s, QStringLiteral("DELETE FROM finance.chitieutonghopNSCD"));
    *file = r.folder + u'/' + r.fileName;
    return r.ok;
}

} // namespace

TEST(BudgetImportCrashChild, ImportLoop)
{
    const QByteArray dir = qgetenv(kBudgetImportCrashDir);
    // In an ordinary run the variable is unset; without this skip the loop below would never end.
    if (dir.isEmpty())
        GTEST_SKIP() << "started by BudgetImportCrash only";
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    db::Session& s = db::Session::instance();
    const QString data = QString::fromLocal8Bit(dir);
    ASSERT_TRUE(attachFinance(s, data));
    const QString file = QString::fromLocal8Bit(qgetenv("DORVANEL_BUDGET_IMPORT_FILE"));
    const WriteContext ctx = testsupport::sharedWriteContext();
    std::printf("ready\n");
    // A killed process loses whatever is still in its output buffer, so each progress line is
    // flushed at once.
    std::fflush(stdout);
    // No exit condition: only the kill or a failed assertion ends the loop.
    for (int n = 1;; ++n) {
        const budget::ReportImport r = budget::importReport(ctx, file, [](const QString&) { return true; });
        ASSERT_EQ(r.outcome, budget::ReportImport::Outcome::Done) << r.message.toStdString();
        std::printf("imported %d\n", n);
        std::fflush(stdout);
    }
}

TEST(BudgetImportCrash, KilledImportsLeaveOneWholeReport)
{
    using namespace budgettest::crash;
    if (mainInMemory())
        GTEST_SKIP() << "the session's main schema is in memory";
    testsupport::ProgramFolder pf;
    ASSERT_TRUE(copyYearFiles(pf, {{"TCCDgoc.MDB", "TCCD2015.MDB"}}));
    db::Session& s = db::Session::instance();
    QString file;
    ASSERT_TRUE(makeFile(s, pf.data(), &file));
    const int kills = runTrials(
        {QStringLiteral("BudgetImportCrashChild.ImportLoop"),
         {{kBudgetImportCrashDir, pf.data()}, {"DORVANEL_BUDGET_IMPORT_FILE", file}}, 40, "imported", false, 120, 20150410},
        [&] { return attachFinance(s, pf.data()); },
        [&](int) {
            // The third count ties lines to their report: 300 in all and 300 joined means none is
            // orphaned. Old lines left beside new ones would give 600.
            const auto n = [&](const char* sql) { return s.scalar(QString::fromUtf8(sql)).toLongLong(); };
            EXPECT_EQ(n("SELECT count(*) FROM finance.baocaoNSCD"), 1);
            EXPECT_EQ(n("SELECT count(*) FROM finance.chitieuNSCD"), 300);
            EXPECT_EQ(n("SELECT count(*) FROM finance.chitieuNSCD l JOIN finance.baocaoNSCD b ON b.id = l.IDdonvi"), 300);
            QString report;
            EXPECT_TRUE(s.integrityCheck(db::schema::Finance, &report)) << report.toStdString();
            EXPECT_EQ(s.scalar(QStringLiteral("PRAGMA finance.integrity_check")).toString(), QStringLiteral("ok"));
        });
    // If no trial killed the child during an import, the checks above would have proved nothing.
    EXPECT_GT(kills, 0);
    std::printf("[ crash    ] 40 trials, %d killed while importing\n", kills);
}
