/*
 * Runs the files functions for listing, attributes, copying and removing against real files in a
 * temporary folder. GoogleTest builds a new fixture for each test, so a read-only bit set or a
 * file removed in one test can't reach the next. The files SetUp writes hold one differing letter
 * each, so reading a file after a copy tells whose content it has.
 */
#include "platform/files/files.h"
#include "support/testsupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(p(QStringLiteral("a.mdb")), "a");
        writeFile(p(QStringLiteral("B.MDB")), "b");
        writeFile(p(QStringLiteral("c.txt")), "c");
        writeFile(p(QStringLiteral("star*name.mdb")), "s");
        // Stays empty, so a listing of "sub/" can give only "." and "..".
        QDir().mkpath(p(QStringLiteral("sub")));
    }
    QString p(const QString& rel) const { return dir.path() + u'/' + rel; }
    QTemporaryDir dir;
};

TEST_F(PlatformFiles, ListsPlainPathsPatternsAndFolders)
{
    struct Case {
        QString path;
        QStringList names;
    };
    // Names come back without their folder, and their order counts in the comparison. Case is
    // ignored both in matching ("?.MDB" finds a.mdb) and in sorting: by character code B.MDB would
    // come before a.mdb.
    const QList<Case> cases{
        {p(QStringLiteral("a.mdb")), {QStringLiteral("a.mdb")}},
        // A name that holds '*' and exists is itself, not a pattern.
        {p(QStringLiteral("star*name.mdb")), {QStringLiteral("star*name.mdb")}},
        {p(QStringLiteral("*.mdb")), {QStringLiteral("a.mdb"), QStringLiteral("B.MDB"), QStringLiteral("star*name.mdb")}},
        {p(QStringLiteral("?.MDB")), {QStringLiteral("a.mdb"), QStringLiteral("B.MDB")}},
        {p(QStringLiteral("sub")), {QStringLiteral("sub")}},
        {p(QStringLiteral("sub/")), {QStringLiteral("."), QStringLiteral("..")}},
        {p(QStringLiteral("missing.mdb")), {}},
        {p(QStringLiteral("nofolder/*.mdb")), {}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        // Starts false, so the check below proves that the call sets it. Finding nothing still
        // counts as success, even for a missing folder or an empty path.
        bool ok = false;
        EXPECT_EQ(files::dir(c.path, &ok), c.names) << qPrintable(c.path);
        EXPECT_TRUE(ok) << qPrintable(c.path);
    }
}

TEST_F(PlatformFiles, ReadOnlyBitReadsAndClears)
{
    const QString f = p(QStringLiteral("a.mdb"));
    EXPECT_EQ(files::attributes(f), int(files::Archive));
    ASSERT_TRUE(files::setAttributes(f, files::Archive | files::ReadOnly));
    EXPECT_TRUE(files::isReadOnly(f));
    EXPECT_FALSE(QFile::permissions(f) & QFileDevice::WriteOwner);
    ASSERT_TRUE(files::setAttributes(f, files::Archive));
    EXPECT_FALSE(files::isReadOnly(f));
    EXPECT_EQ(files::attributes(p(QStringLiteral("sub"))) & files::Directory, int(files::Directory));
    // -1 has every bit set, so masking it with Directory would match too; compare with -1 before
    // testing single bits.
    EXPECT_EQ(files::attributes(p(QStringLiteral("missing"))), -1);
    EXPECT_FALSE(files::setAttributes(p(QStringLiteral("missing")), 0));
}

TEST_F(PlatformFiles, CopyReplacesWritableTargetKeepingTheSourceDate)
{
    const QString src = p(QStringLiteral("a.mdb"));
    const QString dst = p(QStringLiteral("c.txt"));
    const QDateTime when(QDate(2014, 3, 9), QTime(8, 30, 0));
    {
        // The inner block closes the file before the copy starts. ReadWrite doesn't truncate, so
        // the "a" checked later is still there.
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(files::copy(src, dst));
    EXPECT_EQ(readFile(dst), QByteArray("a"));
    EXPECT_EQ(files::modified(dst), when);
    // A new target is created too.
    ASSERT_TRUE(files::copy(src, p(QStringLiteral("sub/new.mdb"))));
    EXPECT_EQ(readFile(p(QStringLiteral("sub/new.mdb"))), QByteArray("a"));
}

TEST_F(PlatformFiles, CopyRefusesReadOnlyTargetMissingSourceAndFolderTarget)
{
    const QString dst = p(QStringLiteral("B.MDB"));
    ASSERT_TRUE(files::setAttributes(dst, files::ReadOnly));
    EXPECT_FALSE(files::copy(p(QStringLiteral("a.mdb")), dst));
    // The refusal must come before the target is touched: it still holds "b", not "a" or nothing.
    EXPECT_EQ(readFile(dst), QByteArray("b"));
    EXPECT_FALSE(files::copy(p(QStringLiteral("missing")), p(QStringLiteral("c.txt"))));
    EXPECT_EQ(readFile(p(QStringLiteral("c.txt"))), QByteArray("c"));
    EXPECT_FALSE(files::copy(p(QStringLiteral("a.mdb")), p(QStringLiteral("sub"))));
    EXPECT_FALSE(files::copy(p(QStringLiteral("sub")), p(QStringLiteral("x"))));
}

TEST_F(PlatformFiles, RemoveRefusesReadOnlyFilesAndFolders)
{
    const QString f = p(QStringLiteral("a.mdb"));
    ASSERT_TRUE(files::setAttributes(f, files::ReadOnly));
    EXPECT_FALSE(files::remove(f));
    EXPECT_TRUE(QFile::exists(f));
    // Only the attributes change between the two removals, so the read-only bit alone caused the
    // refusal.
    ASSERT_TRUE(files::setAttributes(f, 0));
    EXPECT_TRUE(files::remove(f));
    EXPECT_FALSE(QFile::exists(f));
    // The folder is empty, so it is refused for being a folder, not for its contents.
    EXPECT_FALSE(files::remove(p(QStringLiteral("sub"))));
    EXPECT_FALSE(files::remove(p(QStringLiteral("missing"))));
}

} // namespace
