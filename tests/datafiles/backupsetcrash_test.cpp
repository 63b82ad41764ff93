// A backup and a restore of a set cut short at each of their file calls in
// turn (a kill, a disk pulled): a backup cut short is never restored, and a
// restore cut short leaves the files, once the next start has looked at
// them, all the set or all as before (never vouchers without their asset
// rows), the start telling what it did.
#include "datafiles/backupfolder.h"
#include "datafiles/exitwork.h"
#include "datafiles_fixture.h"
#include "startup/backupset.h"
#include "support/faultvfs.h"
#include "support/killchild.h"
#include "support/seed.h"

#include <cstdio>

using namespace dftest;

namespace {

const char* kSetCrashDir = "DORVANEL_SET_CRASH_DIR";

datafiles::DataContext setCrashContext(const QString& program)
{
    return programContext(program, QDate(2015, 9, 17));
}

class SetCrash : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        tinyYear(folder);
    }
    // The three files of `dir` made anew with only the tables a set's rules
    // read, so that a sweep over every file call stays short.
    static void tinyYear(const QString& dir)
    {
        const struct {
            const char* name;
            QStringList statements;
        } files[] = {
            {"TCCD2015.MDB",
             {QStringLiteral("CREATE TABLE x.khoa (solanupdate INTEGER, ngaycapnhatchuan TEXT)"),
              QStringLiteral("INSERT INTO x.khoa VALUES (1, '20150301')"),
              QStringLiteral("CREATE TABLE x.chungtu (id INTEGER PRIMARY KEY, SOCT INTEGER, Loaict TEXT)")}},
            {"HT2015.MDB",
             {QStringLiteral("CREATE TABLE x.thongtinchung (tendonvi TEXT, solanupdate INTEGER, ngaycapnhatchuan TEXT)"),
              QStringLiteral("INSERT INTO x.thongtinchung VALUES ('Công đoàn A', 1, '20150301')"),
              QStringLiteral("CREATE TABLE x.doituong (id INTEGER PRIMARY KEY, tendoituong TEXT)"),
              QStringLiteral("INSERT INTO x.doituong (tendoituong) VALUES ('Ông A')")}},
            {"VTTS.MDB",
             {QStringLiteral("CREATE TABLE x.khoa (solanupdate INTEGER, ngaycapnhatchuan TEXT)"),
              QStringLiteral("INSERT INTO x.khoa VALUES (1, '20150301')"),
              QStringLiteral("CREATE TABLE x.tscd (id INTEGER PRIMARY KEY, TenTS TEXT)")}},
        };
        for (const auto& f : files) {
            const QString path = dir + u'/' + QLatin1String(f.name);
            QFile::remove(path);
            db::Session s;
            ASSERT_TRUE(s.attach(QStringLiteral("x"), path, true));
            for (const QString& sql : f.statements)
                ASSERT_TRUE(testsupport::seed(s, sql)) << sql.toStdString() << s.lastError().toStdString();
            s.detachAll();
        }
    }
    // The files of `dir` hold `n` vouchers, each with its asset row, and the
    // unit's name `unit`.
    void fill(const QString& dir, int n, const QString& unit)
    {
        setVouchers(dir + QStringLiteral("/TCCD2015.MDB"), n);
        run(dir + QStringLiteral("/VTTS.MDB"),
            {QStringLiteral("DELETE FROM x.tscd"),
             QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                            "INSERT INTO x.tscd (TenTS) SELECT 'Tài sản ' || i FROM c")
                 .arg(n)});
        run(dir + QStringLiteral("/HT2015.MDB"), {QStringLiteral("UPDATE x.thongtinchung SET tendonvi = ?")}, {unit});
    }
    // What the three files of `dir` hold: "<vouchers>/<asset rows>/<unit>".
    static QString held(const QString& dir, const QString& suffix = QString())
    {
        return scalar(dir + QStringLiteral("/TCCD2015.MDB") + suffix, QStringLiteral("SELECT count(*) FROM x.chungtu")).toString() +
               u'/' + scalar(dir + QStringLiteral("/VTTS.MDB") + suffix, QStringLiteral("SELECT count(*) FROM x.tscd")).toString() +
               u'/' +
               scalar(dir + QStringLiteral("/HT2015.MDB") + suffix, QStringLiteral("SELECT tendonvi FROM x.thongtinchung")).toString();
    }
    void snapshot(const QString& from, const QString& to)
    {
        QDir(to).removeRecursively();
        QDir().mkpath(to);
        for (const QString& f : QDir(from).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::copy(from + u'/' + f, to + u'/' + f));
    }
    void putBack(const QString& from, const QString& to)
    {
        for (const QString& f : QDir(to).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(to + u'/' + f);
        for (const QString& f : QDir(from).entryList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::copy(from + u'/' + f, to + u'/' + f));
    }
    const QString bk = pf.path() + QStringLiteral("/backup");
};

} // namespace

// The children's side: one backup, or one restore, killed where the sweep says.
TEST(SetCrashChild, Backup)
{
    const QByteArray dir = qgetenv(kSetCrashDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "started by SetCrash only";
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    const QString root = QString::fromLocal8Bit(dir);
    testsupport::faultvfs::armKillFromEnvironment();
    QString refusal;
    bool failed = false;
    datafiles::backUpToFolder(setCrashContext(root), root + QStringLiteral("/backup"), false, &refusal, &failed);
    testsupport::faultvfs::clear();
    std::printf(refusal.isEmpty() && !failed ? "done\n" : "failed\n");
    std::fflush(stdout);
}

TEST(SetCrashChild, Restore)
{
    const QByteArray dir = qgetenv(kSetCrashDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "started by SetCrash only";
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    const QString root = QString::fromLocal8Bit(dir);
    testsupport::faultvfs::armKillFromEnvironment();
    const datafiles::FolderRestore r =
        datafiles::restoreFromFolder(setCrashContext(root), root + QStringLiteral("/backup"), [](const QString&) { return true; });
    testsupport::faultvfs::clear();
    std::printf(r.outcome == datafiles::FolderRestore::Restored ? "done\n" : "failed\n");
    std::fflush(stdout);
}

// A backup over an older set, killed before each of its file calls: the
// folder then holds the older set whole, or is refused by name and not
// restored; the backup that went through holds the new set.
TEST_F(SetCrash, ABackupCutShortAtAnyFileCallIsNeverRestored)
{
    fill(folder, 3, QStringLiteral("Cũ"));
    QDir().mkpath(bk);
    QString refusal;
    datafiles::backUpToFolder(c, bk, false, &refusal);
    ASSERT_TRUE(refusal.isEmpty());
    fill(folder, 6, QStringLiteral("Mới"));
    const QString old = pf.path() + QStringLiteral("/oldset");
    snapshot(bk, old);
    const QString inUse = pf.path() + QStringLiteral("/inuse");
    snapshot(folder, inUse);
    int refused = 0, oldWhole = 0;
    testsupport::KillSweep t;
    t.child = QStringLiteral("SetCrashChild.Backup");
    t.env = {{kSetCrashDir, pf.path()}};
    const int kills = testsupport::runKillSweep(t, [&](int) { putBack(old, bk); }, [&](int) {
        const datafiles::FolderRestore r = datafiles::restoreFromFolder(c, bk, [](const QString&) { return false; });
        if (r.outcome == datafiles::FolderRestore::Refused) {
            ++refused;
            EXPECT_TRUE(r.message.contains(QStringLiteral("bị ngắt giữa chừng")) || r.message.contains(QStringLiteral("không còn như lúc sao lưu")) ||
                        r.message.contains(QStringLiteral("thiếu file")))
                << r.message.toStdString();
        } else {
            // Offered: the older set or the new one, whole.
            EXPECT_EQ(r.outcome, datafiles::FolderRestore::Declined);
            const QString set = held(bk);
            EXPECT_TRUE(set == QStringLiteral("3/3/Cũ") || set == QStringLiteral("6/6/Mới")) << set.toStdString();
            oldWhole += set == QStringLiteral("3/3/Cũ");
        }
        // The files in use are not touched by a backup.
        EXPECT_EQ(held(folder), QStringLiteral("6/6/Mới"));
    });
    EXPECT_EQ(backupset::checkSet(bk + QStringLiteral("/saoluu2015.lst"), datafiles::backupSetNames(c), true).verdict,
              backupset::SetVerdict::Whole);
    EXPECT_EQ(held(bk), QStringLiteral("6/6/Mới"));
    EXPECT_GT(refused, 0);
    std::printf("[ crash    ] backup killed before each of its %d file calls: %d refused, %d the older set whole\n", kills,
                refused, oldWhole);
}

// A restore killed before each of its file calls, then the next start's
// look: the files hold the set or what they held before, all three alike,
// and when the kill left them mixed the start said what it did.
TEST_F(SetCrash, ARestoreCutShortAtAnyFileCallIsFinishedOrUndoneAtTheNextStartAndTold)
{
    fill(folder, 7, QStringLiteral("Mới"));
    QDir().mkpath(bk);
    QString refusal;
    datafiles::backUpToFolder(c, bk, false, &refusal);
    ASSERT_TRUE(refusal.isEmpty());
    fill(folder, 4, QStringLiteral("Cũ"));
    const QString inUse = pf.path() + QStringLiteral("/inuse");
    snapshot(folder, inUse);
    int before = 0, after = 0, told = 0;
    testsupport::KillSweep t;
    t.child = QStringLiteral("SetCrashChild.Restore");
    t.env = {{kSetCrashDir, pf.path()}};
    const int kills = testsupport::runKillSweep(t, [&](int) { putBack(inUse, folder); }, [&](int) {
        const QString cut = held(folder);
        const backupset::CutRestore start = backupset::finishCutRestore(folder);
        const QString now = held(folder);
        EXPECT_TRUE(now == QStringLiteral("4/4/Cũ") || now == QStringLiteral("7/7/Mới")) << now.toStdString();
        (now == QStringLiteral("4/4/Cũ") ? before : after) += 1;
        if (cut != QStringLiteral("4/4/Cũ") && cut != QStringLiteral("7/7/Mới")) {
            EXPECT_NE(start.kind, backupset::CutRestore::None) << "files left mixed, and nothing told: " << cut.toStdString();
        }
        if (start.kind != backupset::CutRestore::None) {
            ++told;
            EXPECT_TRUE(start.kind == backupset::CutRestore::Finished || start.kind == backupset::CutRestore::Undone);
            EXPECT_TRUE(start.message.startsWith(QStringLiteral("Lần khôi phục dữ liệu từ bản sao lưu lúc ")))
                << start.message.toStdString();
        }
        // Nothing of the restore's own stays beside the files.
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.dangkhoiphuc"), QStringLiteral("dangkhoiphuc.lst")}, QDir::Files)
                        .isEmpty());
        EXPECT_EQ(backupset::finishCutRestore(folder).kind, backupset::CutRestore::None);
    });
    EXPECT_EQ(held(folder), QStringLiteral("7/7/Mới"));
    EXPECT_EQ(held(folder, QStringLiteral("cu")).section(u'/', 0, 0), QStringLiteral("4"));
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
    EXPECT_GT(told, 0);
    std::printf("[ crash    ] restore killed before each of its %d file calls: %d as before, %d restored, %d told\n", kills,
                before, after, told);
}
