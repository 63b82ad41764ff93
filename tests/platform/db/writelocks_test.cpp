// A transaction that names the files it writes locks those and no others,
// all of them before it reads anything and all together or none: another
// connection's write of a file it does not name never holds it up, a busy
// file gives back the locks already taken, and a write to a file it did not
// name is caught at commit with everything rolled back. A transaction that
// names none reads: a nested one that names files joins it, without waiting.
#include "platform/db/session.h"
#include "support/sharedfiles.h"

#include <QtCore/QElapsedTimer>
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

// A read transaction's nested writes join it: each takes its files' locks
// then and adds them to what the read may commit; a write to any other file,
// from a nested transaction or the read itself, fails the commit and rolls
// back everything, the joined writes too.
TEST_F(WriteLocks, NestedWritesJoinAReadAndOnlyTheFilesTheyNameMayBeWritten)
{
    const QString F = schema::Finance, R = schema::Reference, A = schema::Assets;
    struct Step {
        bool nested;         // in a nested transaction naming `names`, or in the read itself
        QStringList names;
        QStringList writes;  // one row into each
    };
    const struct {
        const char* what;
        QList<Step> steps;
        bool commits;
        bool endsByScope; // left to the guard's end instead of commit()
    } cases[] = {
        {"one nested write", {{true, {F}, {F}}}, true, false},
        {"nested writes of several files, left to the guard's end",
         {{true, {F}, {F}}, {true, {A, R}, {R, A}}}, true, true},
        {"a joined file written again from the read", {{true, {A}, {A}}, {false, {}, {A}}}, true, false},
        {"a nested write to a file it does not name", {{true, {F}, {F, A}}}, false, false},
        {"a write in the read itself", {{false, {}, {F}}}, false, false},
        {"a write nobody named after a good nested one", {{true, {F}, {F}}, {false, {}, {R}}}, false, false},
        {"the same, left to the guard's end", {{true, {F}, {F}}, {false, {}, {R}}}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QHash<QString, qint64> want;
        for (const QString& sc : {F, R, A})
            want[sc] = rows(sc);
        {
            auto reading = Transaction::reading(s);
            ASSERT_TRUE(reading.ok()) << qPrintable(s.lastError());
            EXPECT_TRUE(otherCanWrite(F)) << "a read takes no write lock";
            for (const Step& st : c.steps) {
                std::optional<Transaction> nested;
                if (st.nested) {
                    nested.emplace(s, st.names);
                    ASSERT_TRUE(nested->ok()) << qPrintable(s.lastError());
                    for (const QString& sc : st.names) {
                        EXPECT_FALSE(otherCanWrite(sc)) << qPrintable(sc);
                    }
                }
                for (const QString& sc : st.writes) {
                    EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO %1.t VALUES (1)").arg(sc))) << qPrintable(s.lastError());
                    ++want[sc];
                }
                if (nested) {
                    EXPECT_TRUE(nested->commit()) << qPrintable(s.lastError());
                }
            }
            if (!c.endsByScope) {
                EXPECT_EQ(reading.commit(), c.commits) << qPrintable(s.lastError());
                if (!c.commits) {
                    EXPECT_TRUE(s.lastError().contains(QLatin1String("did not name"))) << qPrintable(s.lastError());
                }
                EXPECT_FALSE(s.inTransaction());
            }
        }
        EXPECT_FALSE(s.inTransaction());
        for (const QString& sc : {F, R, A}) {
            EXPECT_EQ(rows(sc), c.commits ? want[sc] : 0) << qPrintable(sc);
            EXPECT_TRUE(otherCanWrite(sc)) << qPrintable(sc);
        }
        for (const QString& sc : {F, R, A})
            ASSERT_TRUE(s.exec(QStringLiteral("DELETE FROM %1.t").arg(sc)));
    }
}

// Another machine writing a file a nested write names inside a read: the
// read's own locks may be what that machine's commit waits for, so the
// nested write fails at once (well within the statement wait set here), the
// read goes on, and what joined it before still commits. The engine keeps
// the lock of a file a failed join took before the busy one until the read
// ends: nothing written, the commit stands; written, it fails.
TEST_F(WriteLocks, ANestedWriteInAReadFailsAtOnceOnAFileAnotherMachineWrites)
{
    const QString F = schema::Finance, R = schema::Reference, A = schema::Assets;
    s.setBusyTimeout(3000);
    const struct {
        const char* what;
        QString held;
        QStringList readFirst; // files the read reads before the nested write
        QStringList names;
        QString writtenAfter; // from the read, after the failed join ("" none)
        bool commits;
    } cases[] = {
        {"the held file not read yet", F, {}, {F}, {}, true},
        {"the held file read before", F, {F, R}, {F}, {}, true},
        {"a free file before the held one", R, {}, {F, R}, {}, true},
        {"a free file before the held one, read before", R, {F, R}, {R, F}, {}, true},
        {"the free file locked by the failed join written after it", R, {}, {F, R}, F, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(other.hold(file(c.held)));
        const qint64 assets = rows(A);
        {
            auto reading = Transaction::reading(s);
            {
                Transaction earlier(s, {A});
                ASSERT_TRUE(earlier.ok()) << qPrintable(s.lastError());
                EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO assets.t VALUES (1)")));
                EXPECT_TRUE(earlier.commit());
            }
            for (const QString& sc : c.readFirst)
                rows(sc);
            QElapsedTimer clock;
            clock.start();
            {
                Transaction nested(s, c.names);
                EXPECT_FALSE(nested.ok());
                EXPECT_TRUE(s.lastErrorBusy()) << qPrintable(s.lastError());
            }
            EXPECT_LT(clock.elapsed(), 1500);
            // The read goes on.
            EXPECT_TRUE(s.inTransaction());
            EXPECT_TRUE(s.scalar(QStringLiteral("SELECT count(*) FROM finance.t")).isValid()) << qPrintable(s.lastError());
            if (!c.writtenAfter.isEmpty()) {
                EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO %1.t VALUES (1)").arg(c.writtenAfter)));
            }
            EXPECT_EQ(reading.commit(), c.commits) << qPrintable(s.lastError());
        }
        EXPECT_FALSE(s.inTransaction());
        EXPECT_EQ(rows(A), assets + (c.commits ? 1 : 0));
        EXPECT_EQ(rows(F), 0);
        other.release();
        for (const QString& sc : {F, R, A})
            EXPECT_TRUE(otherCanWrite(sc)) << qPrintable(sc);
        EXPECT_EQ(waits, 0);
    }
}

// The reads of one read transaction see one state of a file: another
// connection's commit waits for its end.
TEST_F(WriteLocks, AReadSeesOneStateOfTheFiles)
{
    sqlite3* otherMachine = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file(schema::Finance)).constData(), &otherMachine, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    const auto otherAdds = [&] {
        return sqlite3_exec(otherMachine, "INSERT INTO t VALUES (9)", nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    {
        auto reading = Transaction::reading(s);
        const qint64 before = rows(schema::Finance);
        EXPECT_FALSE(otherAdds());
        EXPECT_EQ(rows(schema::Finance), before);
        // A read nested in it is part of it.
        {
            auto inner = Transaction::reading(s);
            EXPECT_TRUE(inner.ok());
            EXPECT_EQ(rows(schema::Finance), before);
        }
        EXPECT_TRUE(s.inTransaction());
        EXPECT_FALSE(otherAdds());
    }
    EXPECT_TRUE(otherAdds());
    EXPECT_EQ(rows(schema::Finance), 1);
    sqlite3_close(otherMachine);
}

// A stored query's text kept while a read is open is a write of its file that
// joins the read; a file another machine is writing keeps no text, the query
// still reads for this session, and the read commits.
TEST_F(WriteLocks, AStoredQueryKeptInsideAReadJoinsIt)
{
    const struct {
        const char* what;
        bool held;
    } cases[] = {{"the file free", false}, {"the file written by another machine", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = c.held ? QStringLiteral("qheld") : QStringLiteral("qfree");
        if (c.held) {
            ASSERT_TRUE(other.hold(file(schema::Assets)));
        }
        {
            auto reading = Transaction::reading(s);
            rows(schema::Assets);
            EXPECT_EQ(s.setStoredQuery(schema::Assets, name, QStringLiteral("SELECT count(*) AS n FROM assets.t")),
                      !c.held);
            EXPECT_TRUE(s.scalar(QStringLiteral("SELECT n FROM ") + name).isValid()) << qPrintable(s.lastError());
            EXPECT_TRUE(reading.commit()) << qPrintable(s.lastError());
        }
        other.release();
        EXPECT_EQ(s.storedQuery(schema::Assets, name).isEmpty(), c.held);
        EXPECT_TRUE(s.scalar(QStringLiteral("SELECT n FROM ") + name).isValid());
        EXPECT_TRUE(otherCanWrite(schema::Assets));
    }
}
