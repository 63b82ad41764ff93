// The quick check made on a copy of the file: the verdict the engine gives
// on the file itself, for sound and damaged files; the file read in large
// reads, not page by page; the copy gone after; and nothing (the caller then
// checks the file itself) where no copy can be made.
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "support/countinglayer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <sqlite3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace {

// Counts the reads of one file, over whatever layer is the default.
namespace reads {
std::string gWatched;
int gCount = 0;

// The layer is the default while it lives; the one before it after.
struct Counting {
    explicit Counting(const QString& path)
    {
        gWatched = QFile::encodeName(path).toStdString();
        gCount = 0;
        testsupport::filelayer::CountingLayer::install(
            "quickcheckcopy-reads", [](testsupport::filelayer::Call c, const char* file) {
                if (c == testsupport::filelayer::Call::Read && file && gWatched == file)
                    ++gCount;
            });
    }
    ~Counting() { testsupport::filelayer::CountingLayer::remove(); }
};
} // namespace reads

bool run(const QString& path, const char* sql)
{
    sqlite3* h = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK &&
              sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        ADD_FAILURE() << sqlite3_errmsg(h) << " in " << sql;
    sqlite3_close(h);
    return ok;
}

// A year's worth of rows over many pages, a table with a NOT NULL column
// and an index.
bool makeFile(const QString& path, int rows)
{
    const QByteArray sql = "PRAGMA page_size=4096; PRAGMA journal_mode=DELETE;"
                           "CREATE TABLE lines (id INTEGER PRIMARY KEY, account TEXT NOT NULL, note TEXT, amount REAL);"
                           "CREATE INDEX lines_account ON lines (account);"
                           "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " +
                           QByteArray::number(rows) +
                           ") INSERT INTO lines (id, account, note, amount)"
                           " SELECT i, '111' || (i % 37), printf('%0300d', i), i * 1000.5 FROM c;"
                           "DELETE FROM lines WHERE id % 50 = 0;";
    return run(path, sql.constData());
}

int pageCount(const QString& path)
{
    return int(QFileInfo(path).size() / 4096);
}

void patch(const QString& path, qint64 at, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The verdict of the engine's quick check on the file itself; nothing when
// the check fails as a statement.
std::optional<bool> checkOfTheFile(db::Session& s)
{
    const db::Recordset rs = s.query(QStringLiteral("PRAGMA f.quick_check"));
    if (!rs.ok())
        return std::nullopt;
    return rs.recordCount() == 1 && rs.valueAt(0, 0).toString() == QLatin1String("ok");
}

struct QuickCheckOnCopy : ::testing::Test {
    QTemporaryDir dir;
    QTemporaryDir temp;
    QByteArray oldTemp = qgetenv("TMPDIR");
    QString path;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid() && temp.isValid());
        // The copies go where the session's own files go: a folder of the
        // test's, to see them go.
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        path = dir.filePath(QStringLiteral("TCCD2026.MDB"));
        ASSERT_TRUE(makeFile(path, 6000));
    }
    void TearDown() override
    {
        if (oldTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTemp);
    }
    QStringList copiesLeft() const
    {
        return QDir(temp.path()).entryList(QDir::Files | QDir::Hidden);
    }
};

} // namespace

// Sound and damaged files: the copy's check says what the engine says of the
// file itself, damage it lists as damage, a check that fails as nothing;
// what the quick check does not look at (an index missing a row) it does not
// see on the copy either.
TEST_F(QuickCheckOnCopy, GivesTheVerdictOfTheFileItself)
{
    const QByteArray pristine = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_GT(pristine.size(), 100 * 4096);
    const qint64 middle = qint64(pageCount(path) / 2) * 4096;
    struct Case {
        const char* what;
        std::function<void()> damage;
        bool sound;
    };
    const Case cases[] = {
        {"sound", [] {}, true},
        {"a wrong count of free pages",
         [&] {
             QByteArray n(4, '\0');
             qToBigEndian<quint32>(qFromBigEndian<quint32>(pristine.constData() + 36) + 5, n.data());
             patch(path, 36, n);
         },
         false},
        // Seen only by the pass over each table's rows.
        {"a NOT NULL column holding nulls",
         [&] {
             ASSERT_TRUE(run(path, "UPDATE lines SET note = NULL WHERE id % 100 = 1;"
                                   "PRAGMA writable_schema=ON;"
                                   "UPDATE sqlite_master SET sql = replace(sql, 'note TEXT', 'note TEXT NOT NULL')"
                                   " WHERE name = 'lines';"));
         },
         false},
        {"a page in the middle overwritten", [&] { patch(path, middle + 8, QByteArray(600, '\x7f')); }, false},
        {"a page near the end zeroed",
         [&] { patch(path, qint64(pageCount(path) - 3) * 4096, QByteArray(4096, '\0')); }, false},
        // The quick check does not match an index with its table.
        {"an index that does not hold what it declares",
         [&] {
             ASSERT_TRUE(run(path, "PRAGMA writable_schema=ON;"
                                   "UPDATE sqlite_master SET sql = 'CREATE INDEX lines_account ON lines (note)'"
                                   " WHERE name = 'lines_account';"));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        ASSERT_TRUE(makeFile(path, 6000));
        c.damage();
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), path)) << s.lastError().toStdString();
        const std::optional<bool> itself = checkOfTheFile(s);
        const QStringList before = copiesLeft();
        ASSERT_TRUE(s.exec(QStringLiteral("BEGIN")));
        const std::optional<bool> onCopy = s.quickCheckOnCopy(QStringLiteral("f"));
        s.exec(QStringLiteral("COMMIT"));
        EXPECT_EQ(onCopy, itself);
        EXPECT_EQ(itself == std::optional<bool>(true), c.sound);
        EXPECT_EQ(copiesLeft(), before);
    }
}

// The file is read in reads of many pages: the copy's reads follow the
// file's size in large pieces, where the check of the file itself reads it
// a page at a time.
TEST_F(QuickCheckOnCopy, ReadsTheFileInLargeReads)
{
    const int pages = pageCount(path);
    ASSERT_GT(pages, 300);
    int ofTheFile = 0;
    int ofTheCopy = 0;
    {
        reads::Counting counting(path);
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), path));
        ASSERT_TRUE(s.exec(QStringLiteral("BEGIN")));
        reads::gCount = 0;
        EXPECT_EQ(s.quickCheckOnCopy(QStringLiteral("f")), std::optional<bool>(true));
        ofTheCopy = reads::gCount;
        s.exec(QStringLiteral("COMMIT"));
    }
    {
        reads::Counting counting(path);
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), path));
        reads::gCount = 0;
        EXPECT_EQ(checkOfTheFile(s), std::optional<bool>(true));
        ofTheFile = reads::gCount;
    }
    // The lock's look at the file's header, then one read a MiB.
    const int mib = int((QFileInfo(path).size() + (1 << 20) - 1) >> 20);
    EXPECT_LE(ofTheCopy, mib + 2);
    EXPECT_GE(ofTheFile, pages - 2);
}

// The copy goes once checked, and a check that cannot make one leaves it to
// the caller; so does a call outside a read transaction.
TEST_F(QuickCheckOnCopy, LeavesNoCopyAndGivesWayWhereNoneCanBeMade)
{
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("f"), path));
    const QStringList before = copiesLeft();
    EXPECT_EQ(s.quickCheckOnCopy(QStringLiteral("f")), std::nullopt);
    ASSERT_TRUE(s.exec(QStringLiteral("BEGIN")));
    EXPECT_EQ(s.quickCheckOnCopy(QStringLiteral("f")), std::optional<bool>(true));
    EXPECT_EQ(copiesLeft(), before);
    EXPECT_EQ(s.quickCheckOnCopy(QStringLiteral("nosuchschema")), std::nullopt);
    // No folder to put a copy in (a file in its place): no copy, and the
    // file is still there to check.
    const QString notAFolder = dir.filePath(QStringLiteral("notafolder"));
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    EXPECT_EQ(s.quickCheckOnCopy(QStringLiteral("f")), std::nullopt);
    EXPECT_EQ(checkOfTheFile(s), std::optional<bool>(true));
    s.exec(QStringLiteral("COMMIT"));
}
