// The last preview of a print closed: the pages of the files the session
// kept while the book read them go back with the rest, and the files read
// the same after.
#include "books/bookbuilder.h"
#include "platform/db/barewrites.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"

#include <QtCore/QTemporaryDir>
#include <sqlite3.h>
#include <gtest/gtest.h>

namespace {

// What the session's connection keeps of its files' pages, in bytes.
int cachedPages(db::Session& s)
{
    int now = 0, highest = 0;
    sqlite3_db_status(s.handle(), SQLITE_DBSTATUS_CACHE_USED, &now, &highest, 0);
    return now;
}

} // namespace

TEST(PreviewsClosed, TheSessionLetsGoOfThePagesTheBookRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TCCD2015.MDB"));
    {
        db::Session maker;
        ASSERT_TRUE(maker.attach(QStringLiteral("finance"), path, true));
        const db::BareWriteRefusal allowed(false);
        ASSERT_TRUE(maker.exec(QStringLiteral("CREATE TABLE finance.chitietct (id INTEGER PRIMARY KEY, diengiai TEXT)")));
        ASSERT_TRUE(maker.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
                                              " INSERT INTO finance.chitietct SELECT i, printf('%0200d', i) FROM n")));
    }
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("finance"), path));
    const QString read = QStringLiteral("SELECT count(*), total(length(diengiai)) FROM finance.chitietct");
    const db::Recordset before = s.query(read);
    ASSERT_TRUE(before.ok()) << before.error().toStdString();
    ASSERT_GT(cachedPages(s), 2 << 20) << "the book's read kept the file's pages";
    books::previewsClosed(&s);
    EXPECT_LT(cachedPages(s), 256 << 10);
    const db::Recordset after = s.query(read);
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after.valueAt(0, 0), before.valueAt(0, 0));
    EXPECT_EQ(after.valueAt(0, 1), before.valueAt(0, 1));
}
