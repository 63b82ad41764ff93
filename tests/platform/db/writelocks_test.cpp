// A transaction that names the files it writes locks those and no others,
// all of them before it reads anything and all together or none: another
// connection's write of a file it does not name never holds it up, a busy
// file gives back the locks already taken, and a write to a file it did not
// name is caught at commit with everything rolled back.
#include "platform/db/session.h"
#include "support/sharedfiles.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

using namespace db;

namespace {

struct WriteLocks : ::testing::Test {
    QTemporaryDir dir;
    Session s;
    testsupport::OtherMachineWrite other;
    int waits = 0;

    QString file(const QString& sc) const { return dir.filePath(sc + QStringLiteral(".db")); }
    void SetUp() override
    {
        for (const QString& sc : {schema::Finance, schema::Reference, schema::Assets}) {
            ASSERT_TRUE(s.attach(sc, file(sc), true)) << qPrintable(s.lastError());
            ASSERT_TRUE(s.exec(QStringLiteral("CREATE TABLE %1.t (x)").arg(sc)));
        }
        // No wait at all: a transaction that asked for a held file fails at once.
        s.setWriteWait(0, 0, [this](bool on) { waits += on ? 1 : 0; });
    }
    qint64 rows(const QString& sc) { return s.scalar(QStringLiteral("SELECT count(*) FROM %1.t").arg(sc)).toLongLong(); }
    // Whether a connection of another machine could start a write of the file now.
    bool otherCanWrite(const QString& sc)
    {
        testsupport::OtherMachineWrite probe;
        return probe.hold(file(sc));
    }
    QByteArray bytes(const QString& sc) const
    {
        QFile f(file(sc));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST(LockOrder, FilesAreLockedInOneFixedOrderWhateverTheCallerNames)
{
    const struct {
        QStringList named;
        QStringList order;
    } cases[] = {
        {{schema::Assets, schema::Finance}, {schema::Finance, schema::Assets}},
        {{QStringLiteral("ASSETS"), schema::Reference, schema::Finance, schema::Work, schema::Local, schema::Main},
         {schema::Main, schema::Work, schema::Local, schema::Finance, schema::Reference, schema::Assets}},
        {{QStringLiteral("ext2"), schema::Finance, QStringLiteral("ext1"), schema::Finance},
         {schema::Finance, QStringLiteral("ext1"), QStringLiteral("ext2")}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.named.join(u',')));
        EXPECT_EQ(schema::lockOrder(c.named), c.order);
    }
}

TEST_F(WriteLocks, AnotherMachinesWriteHoldsUpOnlyTheTransactionsThatNameItsFile)
{
    const struct {
        const char* what;
        QString held;
        QStringList writes;
        bool goes;
    } cases[] = {
        {"finance only, assets held", schema::Assets, QStringList{schema::Finance}, true},
        {"finance only, reference held", schema::Reference, QStringList{schema::Finance}, true},
        {"finance only, finance held", schema::Finance, QStringList{schema::Finance}, false},
        {"finance and assets, assets held", schema::Assets, QStringList{schema::Assets, schema::Finance}, false},
        {"every file, reference held", schema::Reference, QStringList{schema::Finance, schema::Reference, schema::Assets},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(other.hold(file(c.held)));
        const qint64 before = rows(schema::Finance);
        {
            std::optional<Transaction> tx;
            tx.emplace(s, c.writes);
            EXPECT_EQ(tx->ok(), c.goes);
            if (c.goes) {
                EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO finance.t VALUES (1)")));
                EXPECT_TRUE(tx->commit()) << qPrintable(s.lastError());
            } else {
                EXPECT_TRUE(s.lastErrorBusy()) << qPrintable(s.lastError());
                EXPECT_FALSE(s.inTransaction());
                // The files it had locked before it met the held one are free again.
                other.release();
                for (const QString& sc : {schema::Finance, schema::Reference, schema::Assets})
                    EXPECT_TRUE(otherCanWrite(sc)) << qPrintable(sc);
            }
        }
        EXPECT_EQ(rows(schema::Finance), before + (c.goes ? 1 : 0));
        EXPECT_EQ(waits, 0);
        other.release();
    }
}

TEST_F(WriteLocks, NamedFilesAreLockedAtTheStartAndLeftAsTheyWere)
{
    const QByteArray finance = bytes(schema::Finance), assets = bytes(schema::Assets);
    {
        Transaction tx(s, {schema::Assets, schema::Finance});
        ASSERT_TRUE(tx.ok()) << qPrintable(s.lastError());
        // Nothing read or written yet, and no other machine can start a write
        // of either file, while the file it does not name stays free.
        EXPECT_FALSE(otherCanWrite(schema::Finance));
        EXPECT_FALSE(otherCanWrite(schema::Assets));
        EXPECT_TRUE(otherCanWrite(schema::Reference));
        EXPECT_TRUE(tx.commit());
    }
    // Taking the locks wrote nothing into the files.
    EXPECT_EQ(bytes(schema::Finance), finance);
    EXPECT_EQ(bytes(schema::Assets), assets);
    EXPECT_TRUE(otherCanWrite(schema::Finance));
}

TEST_F(WriteLocks, AWriteToAFileNotNamedFailsTheCommitAndWritesNothing)
{
    {
        Transaction tx(s, {schema::Finance});
        ASSERT_TRUE(tx.ok());
        EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO finance.t VALUES (1)")));
        EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO assets.t VALUES (1)")));
        EXPECT_FALSE(tx.commit());
        EXPECT_TRUE(s.lastError().contains(schema::Assets)) << qPrintable(s.lastError());
        EXPECT_FALSE(s.inTransaction());
    }
    EXPECT_EQ(rows(schema::Finance), 0);
    EXPECT_EQ(rows(schema::Assets), 0);

    // One that names no file writes none: it locks nothing and any write
    // fails its commit.
    {
        Transaction tx(s, {});
        ASSERT_TRUE(tx.ok());
        EXPECT_TRUE(otherCanWrite(schema::Finance));
        EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO finance.t VALUES (1)")));
        EXPECT_FALSE(tx.commit());
        EXPECT_FALSE(s.inTransaction());
    }
    EXPECT_EQ(rows(schema::Finance), 0);

    // A nested transaction names files of the enclosing one only.
    Transaction outer(s, {schema::Finance});
    ASSERT_TRUE(outer.ok());
    EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO finance.t VALUES (2)")));
    {
        Transaction inner(s, {schema::Assets});
        EXPECT_FALSE(inner.ok());
    }
    {
        Transaction inner(s, {schema::Finance});
        ASSERT_TRUE(inner.ok());
        EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO finance.t VALUES (3)")));
        EXPECT_TRUE(inner.commit());
    }
    EXPECT_TRUE(outer.commit()) << qPrintable(s.lastError());
    EXPECT_EQ(rows(schema::Finance), 2);
    EXPECT_EQ(rows(schema::Assets), 0);
}

TEST_F(WriteLocks, ANestedListInADeferredTransactionTakesItsFilesThen)
{
    ASSERT_TRUE(s.exec(QStringLiteral("BEGIN DEFERRED")));
    EXPECT_TRUE(otherCanWrite(schema::Assets));
    {
        Transaction inner(s, {schema::Assets});
        ASSERT_TRUE(inner.ok()) << qPrintable(s.lastError());
        EXPECT_FALSE(otherCanWrite(schema::Assets));
        EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO assets.t VALUES (1)")));
        EXPECT_TRUE(inner.commit());
    }
    ASSERT_TRUE(s.exec(QStringLiteral("COMMIT")));
    EXPECT_EQ(rows(schema::Assets), 1);
}
