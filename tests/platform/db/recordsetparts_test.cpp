// A snapshot over several SELECTs: their rows one after another in one result,
// each statement with its own share of the values.
#include "support/barewrites.h"
#include "platform/db/recordset.h"
#include "platform/db/tabledef.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include "support/seed.h"

using namespace db;

namespace {
struct Parts : ::testing::Test {
    testsupport::AllowBareWrites autocommit; // the session's own statements
    QTemporaryDir dir;
    Session s;
    void SetUp() override
    {
        ASSERT_TRUE(s.attach(schema::Finance, dir.filePath("TCCD2015.MDB"), true)) << qPrintable(s.lastError());
        TableDef t{"chungtu", {counter("id"), text("soct", 20), dbl("sotien")}};
        ASSERT_TRUE(createTable(s, schema::Finance, t)) << qPrintable(s.lastError());
        for (const char* so : {"PT01", "PC01", "PT02", "PC02"})
            ASSERT_TRUE(testsupport::seed(s, "INSERT INTO finance.chungtu (soct, sotien) VALUES (?, 1000)", {so}));
    }
    static QStringList texts(const Recordset& rs)
    {
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toString();
        return out;
    }
};
} // namespace

TEST_F(Parts, RowsFollowEachOtherAndEachStatementTakesItsOwnValues)
{
    Recordset rs = Recordset::snapshot(
        s, "SELECT 'đầu' AS soct, ? AS n; SELECT soct, id FROM finance.chungtu WHERE soct LIKE ? ORDER BY id DESC;",
        {7, "PC%"});
    ASSERT_TRUE(rs.ok()) << qPrintable(rs.error());
    EXPECT_EQ(rs.fieldNames(), QStringList({"soct", "n"}));
    EXPECT_EQ(texts(rs), QStringList({"đầu", "PC02", "PC01"}));
    EXPECT_EQ(rs.valueAt(0, "n").toInt(), 7);
    // A requery reads every part again.
    ASSERT_TRUE(testsupport::seed(s, "INSERT INTO finance.chungtu (soct) VALUES ('PC03')"));
    ASSERT_TRUE(rs.requery());
    EXPECT_EQ(texts(rs), QStringList({"đầu", "PC03", "PC02", "PC01"}));
    // A trailing semicolon or a literal holding one is still one statement.
    EXPECT_EQ(texts(Recordset::snapshot(s, "SELECT 'a;b' AS x;")), QStringList({"a;b"}));
}

TEST_F(Parts, AWritingPartOrPartsOfOtherColumnsOrSurplusValuesFailAndWriteNothing)
{
    struct Case {
        const char* what;
        const char* sql;
        Params params;
    } cases[] = {
        {"a write after a read", "SELECT soct FROM finance.chungtu; DELETE FROM finance.chungtu", {}},
        {"other columns", "SELECT soct FROM finance.chungtu; SELECT soct, id FROM finance.chungtu", {}},
        {"surplus values", "SELECT soct FROM finance.chungtu WHERE id = ?; SELECT soct FROM finance.chungtu", {1, 2}},
        {"missing values", "SELECT soct FROM finance.chungtu WHERE id = ?; SELECT ? AS soct", {1}},
    };
    for (const Case& c : cases) {
        const Recordset rs = Recordset::snapshot(s, QString::fromUtf8(c.sql), c.params);
        EXPECT_FALSE(rs.ok()) << c.what;
        EXPECT_EQ(rs.recordCount(), 0) << c.what;
        EXPECT_FALSE(rs.error().isEmpty()) << c.what;
    }
    EXPECT_EQ(s.scalar("SELECT count(*) FROM finance.chungtu").toInt(), 4);
}

// A numbered column: the rows its statements leave it null in hold their
// places (plus the first number) as integers, as the engine's numbering over
// the same order gives; the others keep their own value. Rows added and a
// requery go on from their places.
TEST_F(Parts, ANumberedColumnHoldsThePlaceOfEachRowItsStatementLeavesIt)
{
    Recordset rs = Recordset::snapshotNumbered(
        s, "SELECT 'đầu' AS soct, 1.0 AS n; SELECT soct, NULL AS n FROM finance.chungtu WHERE soct LIKE ? ORDER BY id", {"PT%"},
        "N", 1);
    ASSERT_TRUE(rs.ok()) << qPrintable(rs.error());
    const auto numbers = [&] {
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << QString::fromLatin1(rs.valueAt(i, 1).typeName()) + u' ' + rs.valueAt(i, 1).toString();
        return out;
    };
    EXPECT_EQ(texts(rs), QStringList({"đầu", "PT01", "PT02"}));
    EXPECT_EQ(numbers(), QStringList({"double 1", "qlonglong 2", "qlonglong 3"}));
    ASSERT_TRUE(rs.appendRows("SELECT soct, NULL FROM finance.chungtu WHERE soct = 'PC02'"));
    EXPECT_EQ(numbers(), QStringList({"double 1", "qlonglong 2", "qlonglong 3", "qlonglong 4"}));
    // Its bookmarks stay its rows' own.
    rs.setAbsolutePosition(3);
    const qint64 last = rs.bookmark();
    rs.moveFirst();
    ASSERT_TRUE(rs.setBookmark(last));
    EXPECT_EQ(rs.absolutePosition(), 3);
    ASSERT_TRUE(testsupport::seed(s, "INSERT INTO finance.chungtu (soct) VALUES ('PT03')"));
    ASSERT_TRUE(rs.requery());
    EXPECT_EQ(texts(rs), QStringList({"đầu", "PT01", "PT02", "PT03"}));
    EXPECT_EQ(numbers(), QStringList({"double 1", "qlonglong 2", "qlonglong 3", "qlonglong 4"}));
    EXPECT_FALSE(rs.setBookmark(last)) << "a bookmark of the rows before the requery";
}
