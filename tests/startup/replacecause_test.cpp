// A data file in use replaced by a chosen copy (a restore, a replace) that
// cannot be replaced names its cause: the file in use without write
// permission, the copy on a disk failing its reads, a missing file in use
// whose copy meets a full or failing disk. The file in use stays as it was,
// and the replace goes through once the cause is gone. The disk and the
// permissions are the tests' file layer's.
#include "startup/datafiles.h"
#include "startup/datafiles_fixture.h"
#include "platform/db/session.h"
#include "platform/db/writeobstacle.h"
#include "support/faultvfs.h"

#include <QtCore/QDir>
#include <functional>

using namespace datafilestest;

namespace {

namespace fault = testsupport::faultvfs;

// A data file of `rows` rows.
void makeFile(const QString& path, int rows)
{
    ASSERT_TRUE(testsupport::makeDatabase(path, "CREATE TABLE t (n); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT"
                                                " i + 1 FROM c WHERE i < " + QByteArray::number(rows) +
                                                    ") INSERT INTO t SELECT i FROM c;"));
}

class ReplaceCause : public Fixture {
protected:
    void TearDown() override
    {
        fault::clear();
        Fixture::TearDown();
    }
};

TEST_F(ReplaceCause, AReplaceThatCannotBeMadeNamesItsCause)
{
    const QString inUseFolder = pf.path() + QStringLiteral("/ketoan");
    const QString copyFolder = pf.path() + QStringLiteral("/usb");
    ASSERT_TRUE(QDir().mkpath(inUseFolder));
    ASSERT_TRUE(QDir().mkpath(copyFolder));
    const QString inUse = inUseFolder + QStringLiteral("/TCCD2015.MDB");
    const QString copy = copyFolder + QStringLiteral("/TCCD2015.MDB");
    makeFile(copy, 3000);
    const struct {
        const char* cause;
        bool inUseThere;
        std::function<void()> arm;
        db::WriteObstacle told;
    } cases[] = {
        {"the file in use read-only", true, [&] { fault::denyFileWrites(inUse); },
         {db::WriteObstacle::ReadOnlyFile, inUse}},
        {"the copy on a failing disk", true, [&] { fault::failInputOutput(copyFolder); },
         {db::WriteObstacle::IoError, copyFolder}},
        {"no file in use, a full disk", false, [&] { fault::fillDisk(inUseFolder); },
         {db::WriteObstacle::DiskFull, inUseFolder}},
        {"no file in use, a failing disk", false, [&] { fault::failInputOutput(inUseFolder); },
         {db::WriteObstacle::IoError, inUseFolder}},
        {"no file in use, the copy on a failing disk", false, [&] { fault::failInputOutput(copyFolder); },
         {db::WriteObstacle::IoError, copyFolder}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        QFile::remove(inUse);
        if (k.inUseThere)
            makeFile(inUse, 10);
        const QByteArray before = testsupport::readFile(inUse);
        k.arm();
        db::WriteObstacle why;
        EXPECT_FALSE(datafiles::replaceFileInUse(copy, inUse, QStringLiteral("test"), &why));
        fault::clear();
        EXPECT_EQ(why.kind, k.told.kind);
        EXPECT_EQ(why.path, k.told.path);
        EXPECT_EQ(testsupport::readFile(inUse), before);
        EXPECT_EQ(QDir(inUseFolder).entryList(QDir::Files), k.inUseThere ? QStringList{QStringLiteral("TCCD2015.MDB")} : QStringList());

        EXPECT_TRUE(datafiles::replaceFileInUse(copy, inUse, QStringLiteral("test"), &why));
        db::Session read;
        ASSERT_TRUE(read.attach(QStringLiteral("x"), inUse));
        EXPECT_EQ(read.scalar(QStringLiteral("SELECT count(*) FROM x.t")).toInt(), 3000);
    }
}

} // namespace
