// One record brought up to date in a result that stays: it lands where a
// fresh read of the source would put it, under the engine's own order of
// mixed stored values, or the caller is told to read the whole source again.
#include "support/barewrites.h"
#include "support/seed.h"
#include "platform/db/recordset.h"

#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;

namespace {
struct PlaceRows : ::testing::Test {
    testsupport::AllowBareWrites autocommit; // the session's own statements
    QTemporaryDir dir;
    Session s;
    void SetUp() override
    {
        ASSERT_TRUE(s.attach(schema::Finance, dir.filePath("TCCD2015.MDB"), true)) << qPrintable(s.lastError());
        // k has no type: numbers, texts, bytes and nulls side by side.
        // name compares without letter case, note without trailing blanks.
        ASSERT_TRUE(s.exec("CREATE TABLE finance.t (id INTEGER PRIMARY KEY, kind TEXT, k, name TEXT COLLATE NOCASE, "
                           "note TEXT COLLATE RTRIM)"));
        const QList<QVariant> keys{QVariant(), -1, 2.5, 3, "B", "a", QString::fromUtf8("Ă"), QByteArray("\x01", 1),
                                   QVariant()};
        const QStringList names{"an", "Ba", QString::fromUtf8("bà"), QString::fromUtf8("Bá"), "c", QString::fromUtf8("Ă"),
                                "AN", "bb", "Bz"};
        for (int i = 0; i < keys.size(); ++i)
            ASSERT_TRUE(testsupport::seed(s, "INSERT INTO finance.t (kind, k, name, note) VALUES ('x', ?, ?, 'n')",
                                          {keys[i], names[i]}));
    }
    static QStringList rows(const Recordset& rs)
    {
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < rs.fieldCount(); ++c)
                cells << rs.valueAt(r, c).toString() + u'/' + QString::number(rs.valueAt(r, c).typeId());
            out << cells.join(u'|');
        }
        return out;
    }
};
} // namespace

TEST_F(PlaceRows, TheRowLandsWhereAFreshReadPutsIt)
{
    const char* byKey = "select * from finance.t where kind = ? order by k, id";
    const char* byName = "select * from finance.t where kind = ? order by name, id";
    const struct {
        const char* source;
        const char* name;
        const char* sql; // the change, made apart from the result
        QVariant value;
        qint64 id; // the row brought up to date (0: the one inserted)
    } cases[] = {
        {byKey, "a real between a real and a whole number", "INSERT INTO finance.t (kind, k) VALUES ('x', ?)", 2.7, 0},
        {byKey, "a real equal in value to a whole number", "INSERT INTO finance.t (kind, k) VALUES ('x', ?)", 3.0, 0},
        {byKey, "a null among the nulls", "INSERT INTO finance.t (kind, k) VALUES ('x', ?)", QVariant(), 0},
        {byKey, "a text after the capitals, before the accented letters", "INSERT INTO finance.t (kind, k) VALUES ('x', ?)", "b", 0},
        {byKey, "bytes after every text", "INSERT INTO finance.t (kind, k) VALUES ('x', ?)", QByteArray("\x00", 1), 0},
        {byKey, "a number moved among the texts", "UPDATE finance.t SET k = ? WHERE id = 2", "Z", 2},
        {byKey, "a text moved among the numbers", "UPDATE finance.t SET k = ? WHERE id = 6", -5, 6},
        {byKey, "a row deleted", "DELETE FROM finance.t WHERE id = ? ", 4, 4},
        {byKey, "a row that leaves the filter", "UPDATE finance.t SET kind = 'y' WHERE id = ?", 3, 3},
        {byKey, "a row outside the filter", "INSERT INTO finance.t (kind, k) VALUES ('y', ?)", 1, 0},
        {byName, "a name between others of the same letters", "INSERT INTO finance.t (kind, name) VALUES ('x', ?)", "bA", 0},
        {byName, "a name equal to another but for letter case", "INSERT INTO finance.t (kind, name) VALUES ('x', ?)", "an", 0},
        {byName, "an accented capital among its small letters", "INSERT INTO finance.t (kind, name) VALUES ('x', ?)",
         QString::fromUtf8("BÀ"), 0},
        {byName, "a name moved last", "UPDATE finance.t SET name = ? WHERE id = 1", "zz", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recordset rs = Recordset::dynaset(s, c.source, {"x"});
        ASSERT_TRUE(rs.ok()) << qPrintable(rs.error());
        rs.findFirst("id", 5); // the row it stands on stays its current row
        ASSERT_TRUE(testsupport::seed(s, c.sql, {c.value}));
        const qint64 id = c.id ? c.id : s.lastInsertId();
        EXPECT_TRUE(rs.placeRows("id", id));
        EXPECT_EQ(rows(rs), rows(Recordset::dynaset(s, c.source, {"x"})));
        EXPECT_EQ(rs.value("id").toLongLong(), 5);
        ASSERT_TRUE(testsupport::seed(s, "UPDATE finance.t SET kind = 'x'", {}));
        ASSERT_TRUE(testsupport::seed(s, "UPDATE finance.t SET name = 'an' WHERE id = 1", {}));
    }
}

TEST_F(PlaceRows, AnOrderItCannotFollowForSureIsLeftToAFullRead)
{
    const char* cases[] = {
        "select * from finance.t order by k desc, id", // a direction of its own
        "select * from finance.t order by note, id",   // a column compared without trailing blanks
        "select * from finance.t order by abs(k), id", // a computed order
        "select * from finance.t order by kind",       // ties between rows
    };
    for (const char* sql : cases) {
        SCOPED_TRACE(sql);
        Recordset rs = Recordset::dynaset(s, sql);
        ASSERT_TRUE(rs.ok()) << qPrintable(rs.error());
        ASSERT_TRUE(testsupport::seed(s, "INSERT INTO finance.t (kind, k, note) VALUES ('x', 0, 'n ')", {}));
        EXPECT_FALSE(rs.placeRows("id", s.lastInsertId()));
    }
}
