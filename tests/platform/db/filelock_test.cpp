// The exclusive hold of a whole data file and its rewrites: while held no
// other connection reads or writes the file; a database is rewritten or
// compacted in place, so that a connection that had it open before reads the
// new content and writes into it; another connection's write keeps the hold
// from being taken; a file that is no database is overwritten as it is.
#include "platform/db/filelock.h"
#include "platform/db/session.h"
#include "support/sharedfiles.h"
#include "support/testsupport.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include "support/seed.h"

using namespace db;

namespace {

struct FileLockTest : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("TCCD2015.MDB"));
    QString source = dir.filePath(QStringLiteral("chon.MDB"));

    // A database with `n` rows in t, at `p`.
    static void make(const QString& p, int n, const char* text)
    {
        Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("x"), p, true));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("CREATE TABLE IF NOT EXISTS x.t (a, b)")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ?)"
                                          " INSERT INTO x.t SELECT i, ? || i FROM c"),
                           {n, QString::fromLatin1(text)}));
        s.detachAll();
    }
    static qint64 inode(const QString& p)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? qint64(st.st_ino) : -1;
    }
};

TEST_F(FileLockTest, AHeldDatabaseIsRewrittenInPlaceUnderTheConnectionsThatHaveItOpen)
{
    make(path, 10, "old ");
    make(source, 500, "new ");
    const qint64 before = inode(path);
    Session other;
    other.setBusyTimeout(0);
    ASSERT_TRUE(other.attach(QStringLiteral("f"), path));
    ASSERT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM f.t")).toInt(), 10);

    FileLock lock;
    ASSERT_EQ(lock.acquire(path, 500), FileLock::Result::Locked);
    EXPECT_TRUE(lock.isDatabase());
    // Held: the other connection can neither read nor write.
    EXPECT_FALSE(other.scalar(QStringLiteral("SELECT count(*) FROM f.t")).isValid());
    EXPECT_TRUE(other.lastErrorBusy()) << other.lastError().toStdString();
    EXPECT_FALSE(testsupport::seed(other, QStringLiteral("INSERT INTO f.t VALUES (0, 'x')")));

    ASSERT_TRUE(lock.replaceWith(source)) << lock.lastError().toStdString();
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    EXPECT_EQ(inode(path), before);
    // The other connection reads the new content and writes into the file.
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM f.t")).toInt(), 500);
    ASSERT_TRUE(testsupport::seed(other, QStringLiteral("INSERT INTO f.t VALUES (501, 'after')")));
    other.detachAll();
    Session check;
    ASSERT_TRUE(check.attach(QStringLiteral("f"), path));
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT count(*) FROM f.t")).toInt(), 501);
    EXPECT_EQ(check.scalar(QStringLiteral("PRAGMA f.integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(FileLockTest, ACompactionShrinksTheFileInPlaceAndKeepsItsRows)
{
    make(path, 3000, "row ");
    {
        Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("x"), path));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM x.t WHERE a > 100")));
        s.detachAll();
    }
    const qint64 grown = QFileInfo(path).size();
    Session other;
    ASSERT_TRUE(other.attach(QStringLiteral("f"), path));
    FileLock lock;
    ASSERT_EQ(lock.acquire(path, 500), FileLock::Result::Locked);
    ASSERT_TRUE(lock.compact()) << lock.lastError().toStdString();
    EXPECT_LT(QFileInfo(path).size(), grown);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) || '|' || sum(a) FROM f.t")).toString(),
              QStringLiteral("100|5050"));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
}

// Another copy of the program in the middle of a save: the file is not
// taken from under it, and stays as it was.
TEST_F(FileLockTest, AWriteOfAnotherConnectionKeepsTheHoldAway)
{
    make(path, 10, "old ");
    make(source, 20, "new ");
    const QByteArray bytes = testsupport::readFile(path);
    testsupport::OtherMachineWrite other;
    ASSERT_TRUE(other.hold(path));
    FileLock lock;
    EXPECT_EQ(lock.acquire(path, 200), FileLock::Result::Busy);
    EXPECT_FALSE(lock.held());
    other.release();
    EXPECT_EQ(testsupport::readFile(path), bytes);
}

// A file damaged past its header is no database: it is held by the raw lock
// and overwritten, and a journal left beside it (of the old contents) goes.
TEST_F(FileLockTest, AFileThatIsNoDatabaseIsOverwrittenAsItIs)
{
    testsupport::writeFile(path, QByteArray(8192, 'z'));
    testsupport::writeFile(path + QStringLiteral("-journal"), QByteArray(512, 'j'));
    make(source, 20, "new ");
    FileLock lock;
    ASSERT_EQ(lock.acquire(path, 200), FileLock::Result::Locked);
    EXPECT_FALSE(lock.isDatabase());
    ASSERT_TRUE(lock.replaceWith(source));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
    EXPECT_EQ(testsupport::readFile(path), testsupport::readFile(source));
}

} // namespace
