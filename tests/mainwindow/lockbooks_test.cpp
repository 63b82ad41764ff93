// The lock date written through the write context on the files of 2015.
#include "catalogs/catalogs_fixture.h"
#include "mainwindow/lockbooks.h"

using namespace catalogstest;

namespace {

class LockDateWriter : public Fixture {};

TEST_F(LockDateWriter, FirstRowTakesTheDateAndAnEmptyTableGetsOne)
{
    QString error;
    ASSERT_TRUE(s.exec(QStringLiteral("DELETE FROM finance.khoa")));
    ASSERT_TRUE(lockbooks::GhiNgayKhoaSo(ctx(), QStringLiteral("31/03/2015"), &error)) << error.toStdString();
    EXPECT_EQ(number("SELECT count(*) FROM finance.khoa"), 1);
    insert(db::schema::Finance, QStringLiteral("khoa"), {{"khoa", "second"}});
    ASSERT_TRUE(lockbooks::GhiNgayKhoaSo(ctx(), QStringLiteral(" "), &error));
    EXPECT_EQ(text("SELECT group_concat(khoa, '|') FROM (SELECT khoa FROM finance.khoa ORDER BY rowid)"),
              QStringLiteral(" |second"));
}

TEST_F(LockDateWriter, ClosedFileIsRefusedWithAMessage)
{
    WriteContext c = ctx();
    c.finance = db::Database();
    QString error;
    EXPECT_FALSE(lockbooks::GhiNgayKhoaSo(c, QStringLiteral("31/03/2015"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
