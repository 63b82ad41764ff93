#include "core/worktransaction.h"
#include "computations_fixture.h"
#include "support/barewrites.h"

#include <sqlite3.h>

using computationstest::Fixture;

namespace {

class WorkTransactionTest : public Fixture {
protected:
    int workRows() { return s.scalar(QStringLiteral("SELECT count(*) FROM work.tonghoptaikhoan")).toInt(); }
    bool addWorkRow(const char* account)
    {
        return s.exec(QStringLiteral("INSERT INTO work.tonghoptaikhoan (matk) VALUES (?)"), {QLatin1String(account)});
    }
    // Whether another connection may begin a write of the finance file now.
    bool financeWritableElsewhere()
    {
        sqlite3* other = nullptr;
        const QByteArray path = s.pathOf(db::schema::Finance).toUtf8();
        if (sqlite3_open_v2(path.constData(), &other, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(other);
            ADD_FAILURE() << "cannot open the finance file";
            return false;
        }
        sqlite3_busy_timeout(other, 0);
        const bool ok = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok)
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        return ok;
    }
};

// While the work file is written and the finance file read, another machine
// may still begin its save of the finance file (a shared-file transaction
// would hold it); the rows stay when committed.
TEST_F(WorkTransactionTest, LeavesTheSharedFilesFreeForOtherWriters)
{
    {
        db::WriteTransaction shared(s, {db::schema::Work, db::schema::Finance});
        ASSERT_TRUE(shared.ok());
        ASSERT_TRUE(addWorkRow("111"));
        EXPECT_FALSE(financeWritableElsewhere());
    }
    WorkTransaction tx(s);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(addWorkRow("111"));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), 0);
    EXPECT_TRUE(financeWritableElsewhere());
    ASSERT_TRUE(tx.commit());
    EXPECT_FALSE(s.inTransaction());
    EXPECT_EQ(workRows(), 1);
}

// It is declared over the work file: a write of a shared file inside it fails
// its commit and nothing of it is kept, the work rows neither.
TEST_F(WorkTransactionTest, AWriteOfASharedFileInsideItFailsItsCommit)
{
    const struct {
        const char* what;
        bool writesFinance;
    } cases[] = {{"the work file alone", false}, {"the finance file too", true}};
    testsupport::RefuseBareWrites refused;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = workRows();
        {
            WorkTransaction tx(s);
            ASSERT_TRUE(tx.ok()) << qPrintable(s.lastError());
            ASSERT_TRUE(addWorkRow("111"));
            if (c.writesFinance) {
                ASSERT_TRUE(s.exec(QStringLiteral("DELETE FROM finance.chungtu")));
            }
            EXPECT_EQ(tx.commit(), !c.writesFinance) << qPrintable(s.lastError());
        }
        EXPECT_FALSE(s.inTransaction());
        EXPECT_EQ(workRows(), before + (c.writesFinance ? 0 : 1));
    }
}

// Not committed, its rows go; nested in an open transaction it undoes only
// its own rows and leaves the outer transaction open.
TEST_F(WorkTransactionTest, RollsBackAloneOrAsASavepoint)
{
    {
        WorkTransaction tx(s);
        ASSERT_TRUE(addWorkRow("111"));
    }
    EXPECT_FALSE(s.inTransaction());
    EXPECT_EQ(workRows(), 0);

    db::WriteTransaction outer(s, {db::schema::Work});
    ASSERT_TRUE(addWorkRow("111"));
    {
        WorkTransaction inner(s);
        ASSERT_TRUE(inner.ok());
        ASSERT_TRUE(addWorkRow("112"));
        s.setError(QStringLiteral("cause"));
        inner.rollback();
        EXPECT_EQ(s.lastError(), QStringLiteral("cause"));
    }
    EXPECT_TRUE(s.inTransaction());
    {
        WorkTransaction inner(s);
        ASSERT_TRUE(addWorkRow("113"));
        ASSERT_TRUE(inner.commit());
    }
    ASSERT_TRUE(outer.commit());
    EXPECT_EQ(s.query(QStringLiteral("SELECT group_concat(matk) FROM (SELECT matk FROM work.tonghoptaikhoan ORDER BY matk)"))
                  .valueAt(0, 0)
                  .toString(),
              QStringLiteral("111,113"));
}

} // namespace
