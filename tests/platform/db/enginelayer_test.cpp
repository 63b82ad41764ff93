// The engine's own file layer hands a file's parameters on to the system's
// layer, which reads them after the end of the file's name: the file's
// "psow" parameter is what the system's layer then answers for it.
#include "platform/db/session.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

int execOn(sqlite3* h, const char* sql)
{
    return sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
}

TEST(EngineLayer, AFilesParametersReachTheSystemsLayer)
{
    db::Session layerInstalled; // every connection of the process opens through the layer
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("so.sqlite")));
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(execOn(h, "CREATE TABLE t (x); INSERT INTO t VALUES (7)"), SQLITE_OK);
        sqlite3_close(h);
    }
    const struct {
        const char* query;
        bool readOnly;
        int powerSafe; // as the system's layer answers for the open file
    } cases[] = {
        {"", false, 1},
        {"?psow=0", false, 0},
        {"?mode=ro", true, 1},
        {"?mode=ro&psow=0", true, 0},
        {"?psow=0&mode=ro", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const QByteArray uri = "file:" + path + c.query;
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(uri.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr), SQLITE_OK);
        EXPECT_EQ(execOn(h, "SELECT x FROM t"), SQLITE_OK) << sqlite3_errmsg(h);
        int powerSafe = -1;
        EXPECT_EQ(sqlite3_file_control(h, "main", SQLITE_FCNTL_POWERSAFE_OVERWRITE, &powerSafe), SQLITE_OK);
        EXPECT_EQ(powerSafe, c.powerSafe);
        EXPECT_EQ(execOn(h, "INSERT INTO t VALUES (8)") & 0xff, c.readOnly ? SQLITE_READONLY : SQLITE_OK);
        sqlite3_close(h);
    }
}

} // namespace
