// Every way the program writes a whole file (a content of its own, a copy of
// a plain file, of a database, of a file as it stands, the old edition's
// fixture writer) goes through one writer that checks each write and the sync
// before the new content takes the file's name. On a full disk, a disk with
// less room than the file needs, a disk failing its writes or a folder
// without write permission each fails, tells the cause, leaves the old file as
// it was and no temporary file beside it; once the cause is gone each goes
// through. The disk and the permissions are the tests' file layer's.
#include "platform/db/filecopy.h"
#include "platform/db/writeobstacle.h"
#include "platform/files/files.h"
#include "support/jet3writer.h"
#include "support/faultvfs.h"
#include "support/testsupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace fault = testsupport::faultvfs;

class WholeFiles : public ::testing::Test {
protected:
    void TearDown() override { fault::clear(); }
    QTemporaryDir dir;
};

TEST_F(WholeFiles, EachWriterFailsWholeOnAFullOrFailingDiskAndTellsTheCause)
{
    ASSERT_TRUE(dir.isValid());
    const QString src = QDir(dir.path()).filePath(QStringLiteral("src"));
    const QString out = QDir(dir.path()).filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(src));
    ASSERT_TRUE(QDir().mkpath(out));
    // One megabyte and a bit over: the last part is what a buffered write
    // loses without a word.
    const QByteArray big(1056768, 'x');
    testsupport::writeFile(src + QStringLiteral("/plain.bin"), big);
    // A database in the rollback mode of a megabyte.
    ASSERT_TRUE(testsupport::makeDatabase(src + QStringLiteral("/data.db"),
                                          "PRAGMA journal_mode=DELETE; CREATE TABLE t (b BLOB);"
                                          " INSERT INTO t VALUES (zeroblob(1048576));"));

    struct Writer {
        const char* name;
        // Writes the target; false when it failed, with the cause in `why`.
        std::function<bool(const QString& target, db::WriteObstacle* why)> write;
    };
    const Writer writers[] = {
        {"a content", [&](const QString& t, db::WriteObstacle* why) { return db::writeWholeFile(t, big, why); }},
        {"a copy of a file",
         [&](const QString& t, db::WriteObstacle* why) {
             return files::copy(src + QStringLiteral("/plain.bin"), t, nullptr, why);
         }},
        {"a copy of a plain file",
         [&](const QString& t, db::WriteObstacle* why) {
             return db::copyPlainFile(src + QStringLiteral("/plain.bin"), t, why);
         }},
        {"a copy of a file as it stands",
         [&](const QString& t, db::WriteObstacle* why) {
             return db::copyFileAsIs(src + QStringLiteral("/plain.bin"), t, why);
         }},
        {"a copy of a database",
         [&](const QString& t, db::WriteObstacle* why) {
             return db::copyDatabase(src + QStringLiteral("/data.db"), t, why);
         }},
        {"the old edition's file",
         [&](const QString& t, db::WriteObstacle*) {
             jet3::TableData table;
             table.name = QStringLiteral("t");
             table.columns = {{QStringLiteral("n"), jet3::Type::Long}, {QStringLiteral("s"), jet3::Type::Text, 250}};
             // Over a megabyte of pages.
             for (int i = 0; i < 5000; ++i)
                 table.rows.push_back({qint64(i), QString(240, QChar(char16_t(u'a' + i % 26)))});
             QString error;
             return jet3::writeFile(t, {table}, {}, &error);
         }},
    };
    struct Fault {
        const char* name;
        std::function<void()> arm;
        db::WriteObstacle::Kind kind;
    };
    const Fault faults[] = {
        {"full disk", [&] { fault::fillDisk(out); }, db::WriteObstacle::DiskFull},
        {"16 KB free", [&] { fault::leaveRoom(out, 16 * 1024); }, db::WriteObstacle::DiskFull},
        {"all but the last part free", [&] { fault::leaveRoom(out, 1048576); }, db::WriteObstacle::DiskFull},
        {"failing disk", [&] { fault::failInputOutput(out); }, db::WriteObstacle::IoError},
        {"no write permission", [&] { fault::denyFolderWrites(out); }, db::WriteObstacle::ReadOnlyFolder},
        {"a full share that makes no file", [&] { fault::refuseNewFiles(out); }, db::WriteObstacle::DiskFull},
    };
    const QByteArray old("the old content");
    for (const Writer& w : writers) {
        const QString target = out + QStringLiteral("/target");
        for (const Fault& f : faults) {
            SCOPED_TRACE(std::string(w.name) + ", " + f.name);
            testsupport::writeFile(target, old);
            f.arm();
            db::WriteObstacle why;
            EXPECT_FALSE(w.write(target, &why));
            fault::clear();
            EXPECT_EQ(testsupport::readFile(target), old);
            EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target")});
            if (std::string(w.name) != "the old edition's file") {
                EXPECT_EQ(why.kind, f.kind);
                EXPECT_EQ(why.path, out);
            }
        }
        SCOPED_TRACE(w.name);
        db::WriteObstacle why;
        EXPECT_TRUE(w.write(target, &why));
        EXPECT_EQ(why.kind, db::WriteObstacle::None);
        EXPECT_GT(QFileInfo(target).size(), 1048576);
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target")});
        QFile::remove(target);
    }
}

// The temporary files whole-file writes cut short left behind go at the
// sweep of their folder: not one a writer still holds (written or let go a
// moment ago), nor a file of another name.
TEST(WholeFileWriters, TheSweepTakesOnlyLeftTemporaryFiles)
{
    QTemporaryDir dir;
    const QString out = dir.path();
    const auto aged = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    };
    // Left by a power cut an hour ago.
    testsupport::writeFile(out + QStringLiteral("/sysmem.tmpcopy"), "half");
    aged(out + QStringLiteral("/sysmem.tmpcopy"));
    testsupport::writeFile(out + QStringLiteral("/so cai.pdf.tmpcopy"), "%PDF half");
    aged(out + QStringLiteral("/so cai.pdf.tmpcopy"));
    // Left a moment ago: its writer may be about to rename it.
    testsupport::writeFile(out + QStringLiteral("/moi.tmpcopy"), "new");
    // Not ours.
    for (const char* name : {"bao cao.pdf", ".tmpcopy", "ghi chu.tmpcopy.txt"}) {
        testsupport::writeFile(out + u'/' + QLatin1String(name), "keep");
        aged(out + u'/' + QLatin1String(name));
    }
    // A writer at work, its file an hour old (a slow share).
    db::WholeFileWriter busy(out + QStringLiteral("/TCCD2015.MDB.bak"));
    ASSERT_TRUE(busy.open());
    ASSERT_TRUE(busy.write(QByteArray("first part")));
    aged(out + QStringLiteral("/TCCD2015.MDB.bak.tmpcopy"));

    EXPECT_EQ(db::sweepLeftTempFiles(out), 2);
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral(".tmpcopy"), QStringLiteral("TCCD2015.MDB.bak.tmpcopy"),
                           QStringLiteral("bao cao.pdf"), QStringLiteral("ghi chu.tmpcopy.txt"),
                           QStringLiteral("moi.tmpcopy")}));
    // The writer goes on to the end.
    ASSERT_TRUE(busy.write(QByteArray(", second part")));
    ASSERT_TRUE(busy.commit());
    EXPECT_EQ(testsupport::readFile(out + QStringLiteral("/TCCD2015.MDB.bak")), QByteArray("first part, second part"));
    EXPECT_EQ(db::sweepLeftTempFiles(out), 0);
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/TCCD2015.MDB.bak.tmpcopy")));
}

// A whole file is written only through db::WholeFileWriter (or a copy built
// on it): no other way of the program's to write a file by name, which would
// skip the checks of each write and of the sync. Appending a line to a log is
// no whole-file write (a line that says so is let through).
TEST(WholeFileWriters, NoSourceWritesAWholeFileAnotherWay)
{
    static const QRegularExpression other(
        QStringLiteral(R"(QSaveFile|QFile::copy|QIODevice::WriteOnly|QIODevice::Truncate|std::ofstream|\bfopen\s*\(|\bcreat\s*\(|O_WRONLY|O_TRUNC)"));
    // The writer itself.
    const QStringList allowed = {QStringLiteral("src/platform/db/filecopy.cpp")};
    QStringList found;
    for (const char* top : {"src", "app", "tools"}) {
        QDirIterator it(testsupport::sourceDir() + u'/' + QLatin1String(top), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = QDir(testsupport::sourceDir()).relativeFilePath(path);
            if (allowed.contains(rel))
                continue;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
            const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
            for (int i = 0; i < lines.size(); ++i)
                if (!lines[i].trimmed().startsWith(QLatin1String("//")) && lines[i].contains(other) &&
                    !lines[i].contains(QLatin1String("QIODevice::Append")))
                    found << rel + u':' + QString::number(i + 1) + QStringLiteral(": ") + lines[i].trimmed();
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

} // namespace
