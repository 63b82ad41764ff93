// A unit replacement over 20,000 voucher lines killed at random moments is
// all or nothing across the finance, reference and assets files.
#include "datafiles/replace.h"
#include "datafiles_fixture.h"
#include "support/killchild.h"
#include "support/killyear.h"

#include <QtCore/QThread>
#include <cstdio>

using namespace dftest;

namespace {

// The parent puts the data folder in this variable and the child reads it back, so both sides must
// use the same constant.
const char* kReplaceCrashDir = "DORVANEL_REPLACE_CRASH_DIR";

// Shared by the child and the checking parent, so both see the three files under the same schema
// names. On a failed attach it returns false before touching the write context.
bool attachThree(db::Session& s, const QString& dir, WriteContext* w)
{
    s.detachAll();
    if (!s.attach(db::schema::Finance, dir + QStringLiteral("/TCCD2015.MDB")) ||
        !s.attach(db::schema::Reference, dir + QStringLiteral("/HT2015.MDB")) ||
        !s.attach(db::schema::Assets, dir + QStringLiteral("/VTTS.MDB")))
        return false;
    w->session = &s;
    w->finance = db::Database(&s, db::schema::Finance);
    w->reference = db::Database(&s, db::schema::Reference);
    w->assets = db::Database(&s, db::schema::Assets);
    w->year = QStringLiteral("2015");
    w->rights = QStringLiteral("Q"); // the administrator's login the tool asks for
    return true;
}

class ReplaceCrash : public Fixture {};

} // namespace

// Body of the process that gets killed. In an ordinary test run nothing has started it as a child,
// so it skips.
TEST(ReplaceCrashChild, OneReplacement)
{
    const testsupport::KillChild child(kReplaceCrashDir);
    if (!child.started())
        GTEST_SKIP() << "started by ReplaceCrash only";
    WriteContext w;
    ASSERT_TRUE(attachThree(db::Session::instance(), child.path(), &w));
    // Reported after the attaches, so opening the files is already over when the replacement
    // begins.
    testsupport::KillChild::tell("ready");
    const WriteResult r =
        datafiles::replaceValue(w, 1, QStringLiteral("Phòng Hành chính"), QStringLiteral("Phòng Tổ chức"), QString());
    testsupport::KillChild::tell(r.ok ? "done" : "failed");
    // The child does not leave by itself: after reporting its result it sleeps until the parent
    // ends it.
    for (;;)
        QThread::msleep(50);
}

TEST_F(ReplaceCrash, KilledReplacementIsAllOrNothing)
{
    // SQLite commits several attached files as one unit only when the main database is itself a
    // file. With an empty file name the promise tested here does not hold.
    if (db::Session::instance().scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'")).toString().isEmpty())
        GTEST_SKIP() << "the session's main schema is in memory: commits across files are not atomic";
    // The old unit name goes on both the debit and the credit side of each line, so a line changed
    // on one side only can be noticed.
    run(c.financePath, {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                       "INSERT INTO x.chitietct (idct, tenphongbanno, tenphongbanco, diengiai, matkno, matkco) "
                                       "SELECT i, 'Phòng Hành chính', 'Phòng Hành chính', 'Chi hội nghị ' || i, '6612', '1111' FROM n")});
    run(c.referencePath, {QStringLiteral("INSERT INTO x.phongban (tenphongban, maphongban) VALUES ('Phòng Hành chính', 'HC')")});
    run(c.assetsPath, {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                                      "INSERT INTO x.tscd (TenTS, tenphongban, bophan) SELECT 'TS ' || i, 'Phòng Hành chính', "
                                      "'Phòng Hành chính' FROM n")});
    const QString pristine = pf.path() + QStringLiteral("/pristine");
    QDir().mkpath(pristine);
    const QStringList names = {QStringLiteral("TCCD2015.MDB"), QStringLiteral("HT2015.MDB"), QStringLiteral("VTTS.MDB")};
    for (const QString& n : names)
        ASSERT_TRUE(QFile::copy(folder + u'/' + n, pristine + u'/' + n));
    db::Session& s = db::Session::instance();
    int whole = 0;
    testsupport::KillTrials t;
    t.child = QStringLiteral("ReplaceCrashChild.OneReplacement");
    t.env = {{kReplaceCrashDir, folder}};
    t.trials = 120;
    t.untilKills = 40;
    t.firstMustFinish = true;
    t.seed = 20151231;
    const int kills = testsupport::runKillTrials(t, [&](int) {
        // The previous check left the files attached; they must be let go before they are deleted
        // and copied anew.
        s.detachAll();
        for (const QString& n : names) {
            QFile::remove(folder + u'/' + n);
            // A journal left by a killed child would otherwise be rolled back into the fresh copy
            // and spoil it.
            QFile::remove(folder + u'/' + n + QStringLiteral("-journal"));
            ASSERT_TRUE(QFile::copy(pristine + u'/' + n, folder + u'/' + n));
            QFile::setPermissions(folder + u'/' + n, QFile::ReadOwner | QFile::WriteOwner);
        }
    }, [&](int trial) {
        WriteContext w;
        // Reading the files again makes SQLite undo an interrupted commit from its journal, so the
        // counts below show the recovered state.
        ASSERT_TRUE(attachThree(s, folder, &w));
        const auto n = [&](const char* sql) { return s.scalar(QString::fromUtf8(sql)).toLongLong(); };
        const qint64 oldLines = n("SELECT count(*) FROM finance.chitietct WHERE tenphongbanno = 'Phòng Hành chính'");
        const qint64 newLines = n("SELECT count(*) FROM finance.chitietct WHERE tenphongbanco = 'Phòng Tổ chức'");
        const qint64 oldAssets = n("SELECT count(*) FROM assets.tscd WHERE bophan = 'Phòng Hành chính'");
        const qint64 oldUnit = n("SELECT count(*) FROM reference.phongban WHERE tenphongban = 'Phòng Hành chính'");
        SCOPED_TRACE(QStringLiteral("trial %1").arg(trial).toStdString());
        // Old names are counted on the debit side and new ones on the credit side. Had finance
        // alone been committed, the counts would be 0, 20000, 500 and 1, which fits neither state.
        const bool before = oldLines == 20000 && newLines == 0 && oldAssets == 500 && oldUnit == 1;
        const bool after = oldLines == 0 && newLines == 20000 && oldAssets == 0 && oldUnit == 0;
        EXPECT_TRUE(before || after) << oldLines << " " << newLines << " " << oldAssets << " " << oldUnit;
        whole += after;
        for (const QString& sc : {db::schema::Finance, db::schema::Reference, db::schema::Assets})
            EXPECT_TRUE(s.integrityCheck(sc));
    });
    s.detachAll();
    // Without enough real kills the checks above would prove nothing about crashes.
    EXPECT_GE(kills, 40);
    std::printf("[ crash    ] %d replacements killed, %d found whole\n", kills, whole);
}
