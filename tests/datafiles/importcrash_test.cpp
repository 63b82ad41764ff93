// An import of an old-edition finance file killed at random moments leaves
// each part (accounting data; budget reports) whole or untouched, and the
// target file sound.
#include "datafiles/importdata.h"
#include "core/writecontext.h"
#include "datafiles_fixture.h"
#include "support/killchild.h"
#include "support/killyear.h"
#include "legacy_fixture.h"

#include <QtCore/QThread>
#include <cstdio>

using namespace dftest;

namespace {

// Kills a running import again and again and checks what is left in the target file. The parent
// test writes a large source, then restores a pristine target before each trial and starts the
// child test in another process, passing both paths through these environment variables. After the
// trial it attaches the target and counts rows. The accounting tables must agree with each other,
// and so must the report tables, but the two groups may differ in outcome.
const char* kChildSource = "DORVANEL_IMPORT_CRASH_SOURCE";
const char* kChildTarget = "DORVANEL_IMPORT_CRASH_TARGET";
constexpr int kVouchers = 1000;

class ImportCrash : public Fixture {};

} // namespace

TEST(ImportCrashChild, OneImport)
{
    const testsupport::KillChild child(kChildSource);
    if (!child.started())
        GTEST_SKIP() << "started by ImportCrash only";
    testsupport::KillChild::tell("ready");
    WriteContext ctx;
    ctx.session = &db::Session::instance();
    ctx.rights = QStringLiteral("Q");
    // Without a question callback the import goes ahead unasked, so the child needs no answers.
    const auto kq = datafiles::NhapDuLieuKeToan(ctx, child.path(),
                                                QString::fromLocal8Bit(qgetenv(kChildTarget)), {}, {});
    testsupport::KillChild::tell(kq.merged && kq.failedParts.isEmpty() ? "done" : "failed");
    // The child never returns by itself; it stays here until the parent ends it.
    for (;;)
        QThread::msleep(50);
}

TEST_F(ImportCrash, KilledImportLeavesEachPartWholeOrUntouched)
{
    // SQLite can commit several attached files as one only when the main database is itself a
    // file.
    if (db::Session::instance().scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'")).toString().isEmpty())
        GTEST_SKIP() << "the session's main schema is in memory: commits across files are not atomic";
    const QString source = pf.path() + QStringLiteral("/TCCD2015.MDB");
    legacy::writeBigFinance(source, kVouchers);
    const QString pristine = pf.path() + QStringLiteral("/pristine.MDB");
    ASSERT_TRUE(QFile::copy(c.financePath, pristine));
    db::Session& s = db::Session::instance();
    int whole = 0;
    testsupport::KillTrials t;
    t.child = QStringLiteral("ImportCrashChild.OneImport");
    t.env = {{kChildSource, source}, {kChildTarget, c.financePath}};
    t.trials = 120;
    t.untilKills = 40;
    t.runLimitMs = 120000;
    t.firstMustFinish = true;
    t.seed = 20151231;
    const int kills = testsupport::runKillTrials(t, [&](int) {
        // The session must let go of the file before it is deleted and copied anew.
        s.detachAll();
        QFile::remove(c.financePath);
        // A journal left by a killed child would otherwise be rolled back into the fresh copy and
        // damage it.
        QFile::remove(c.financePath + QStringLiteral("-journal"));
        ASSERT_TRUE(QFile::copy(pristine, c.financePath));
        QFile::setPermissions(c.financePath, QFile::ReadOwner | QFile::WriteOwner);
    }, [&](int trial) {
        // If a kill left a journal, the first read rolls it back, so the counts show only
        // committed data.
        ASSERT_TRUE(s.attach(db::schema::Finance, c.financePath));
        const auto n = [&](const char* sql) { return s.scalar(QString::fromUtf8(sql)).toLongLong(); };
        const qint64 vouchers = n("SELECT count(*) FROM finance.chungtu");
        const qint64 lines = n("SELECT count(*) FROM finance.chitietct");
        const qint64 stock = n("SELECT count(*) FROM finance.vattuHH");
        const qint64 balances = n("SELECT count(*) FROM finance.sodudaunam");
        const qint64 reports = n("SELECT count(*) FROM finance.baocaoNSCD");
        const qint64 reportLines = n("SELECT count(*) FROM finance.chitieuNSCD");
        SCOPED_TRACE(QStringLiteral("trial %1").arg(trial).toStdString());
        const bool before = vouchers == 10 && lines == 0 && stock == 0 && balances == 0;
        // With 1000 source vouchers this means 1010 vouchers, 2000 lines, 1000 stock rows and 2
        // balances; 1010 vouchers with fewer lines would match neither state.
        const bool after = vouchers == 10 + kVouchers && lines == 2 * kVouchers && stock == kVouchers && balances == 2;
        EXPECT_TRUE(before || after) << vouchers << " " << lines << " " << stock << " " << balances;
        // Judged apart from the accounting data, since a kill between the two parts may leave one
        // imported and the other not.
        EXPECT_TRUE((reports == 0 && reportLines == 0) || (reports == 2 && reportLines == 4)) << reports << " " << reportLines;
        // Adds 1 when the accounting data is complete; the reports do not count here.
        whole += after;
        QString report;
        EXPECT_TRUE(s.integrityCheck(db::schema::Finance, &report)) << report.toStdString();
    });
    s.detachAll();
    // With too few kills the trials would prove little, so this fails even if each file was sound.
    EXPECT_GE(kills, 40);
    std::printf("[ crash    ] %d imports killed, %d found whole\n", kills, whole);
}
