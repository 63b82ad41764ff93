// The lock date written through the write context on the files of 2015.
#include "catalogs/catalogs_fixture.h"
#include "mainwindow/lockbooks.h"
#include "support/seed.h"

using namespace catalogstest;

namespace {

class LockDateWriter : public Fixture {};

TEST_F(LockDateWriter, FirstRowTakesTheDateAndAnEmptyTableGetsOne)
{
    // With no row left, an update alone would change nothing; the count of 1 shows that a row was
    // inserted.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM finance.khoa")));
    const WriteResult locked = lockbooks::writeLockDate(ctx(), QStringLiteral("31/03/2015"));
    ASSERT_TRUE(locked.ok) << locked.message.toStdString();
    EXPECT_EQ(number("SELECT count(*) FROM finance.khoa"), 1);
    // A second row shows that only the first by rowid is written: the lone space replaces the date
    // and `second` stays, giving ` |second`.
    insert(db::schema::Finance, QStringLiteral("khoa"), {{"khoa", "second"}});
    ASSERT_TRUE(lockbooks::writeLockDate(ctx(), QStringLiteral(" ")).ok);
    EXPECT_EQ(text("SELECT group_concat(khoa, '|') FROM (SELECT khoa FROM finance.khoa ORDER BY rowid)"),
              QStringLiteral(" |second"));
}

TEST_F(LockDateWriter, ClosedFileIsRefusedWithAMessage)
{
    WriteContext c = ctx();
    // A default-constructed database takes the place of the open finance file, and the failure
    // must come back as a result with a text.
    c.finance = db::Database();
    const WriteResult r = lockbooks::writeLockDate(c, QStringLiteral("31/03/2015"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.isEmpty());
}

} // namespace
