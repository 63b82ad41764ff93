// A transaction that names the files it writes locks those and no others,
// all of them before it reads anything and all together or none: another
// connection's write of a file it does not name never holds it up, a busy
// file gives back the locks already taken, and a write to a file it did not
// name is caught at commit with everything rolled back. A read transaction
// names none: a nested one that names files joins it, without waiting, and
// a write of any other file in it is refused. With neither open, a statement
// that writes is refused.
#include "platform/db/session.h"
#include "platform/db/barewrites.h"
#include "support/barewrites.h"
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
        for (const QString& sc : {schema::Finance, schema::Reference, schema::Assets})
            ASSERT_TRUE(s.attach(sc, file(sc), true)) << qPrintable(s.lastError());
        for (const QString& sc : {schema::Finance, schema::Reference, schema::Assets})
            ASSERT_TRUE(write(QStringLiteral("CREATE TABLE %1.t (x)").arg(sc))) << qPrintable(s.lastError());
        // No wait at all: a transaction that asked for a held file fails at once.
        s.setWriteWait(0, 0, [this](bool on) { waits += on ? 1 : 0; });
    }
    // One statement in a write of the three files.
    bool write(const QString& sql)
    {
        WriteTransaction tx(s, {schema::Finance, schema::Reference, schema::Assets});
        return tx.ok() && s.exec(sql) && tx.commit();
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
            std::optional<WriteTransaction> tx;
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

// A wait for a held file that reaches its notice's moment is told once,
// whether the tries in between were quick or one slow try (a busy machine)
// took it past the whole wait at once: here the notice falls at the end of
// the wait, where the last try is always such a try.
TEST_F(WriteLocks, AWaitThatReachesItsNoticeIsToldEvenWhenItEndsThere)
{
    ASSERT_TRUE(other.hold(file(schema::Finance)));
    for (const int ms : {1, 5, 20}) {
        SCOPED_TRACE(ms);
        s.setWriteWait(ms, ms, [this](bool on) { waits += on ? 1 : 0; });
        waits = 0;
        {
            WriteTransaction tx(s, {schema::Finance});
            EXPECT_FALSE(tx.ok());
        }
        EXPECT_TRUE(s.lastErrorBusy()) << qPrintable(s.lastError());
        EXPECT_EQ(waits, 1);
    }
    other.release();
}

TEST_F(WriteLocks, NamedFilesAreLockedAtTheStartAndLeftAsTheyWere)
{
    const QByteArray finance = bytes(schema::Finance), assets = bytes(schema::Assets);
    {
        WriteTransaction tx(s, {schema::Assets, schema::Finance});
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
        WriteTransaction tx(s, {schema::Finance});
        ASSERT_TRUE(tx.ok());
        EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO finance.t VALUES (1)")));
        EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO assets.t VALUES (1)")));
        EXPECT_FALSE(tx.commit());
        EXPECT_TRUE(s.lastError().contains(schema::Assets)) << qPrintable(s.lastError());
        EXPECT_FALSE(s.inTransaction());
    }
    EXPECT_EQ(rows(schema::Finance), 0);
    EXPECT_EQ(rows(schema::Assets), 0);

    testsupport::RefuseBareWrites refused;
    testsupport::ExpectRefusedWrites expected; // refused on purpose
    // One that names no file, or a file that is not attached, is no write
    // at all (never a read that a nested write could join): it is not begun,
    // locks nothing, and a statement that writes is refused.
    const struct {
        const char* what;
        QStringList names;
    } notBegun[] = {
        {"no file", {}},
        {"a file not attached", {QStringLiteral("nosuch")}},
        {"an attached file and one that is not", {schema::Finance, QStringLiteral("nosuch")}},
    };
    for (const auto& c : notBegun) {
        SCOPED_TRACE(c.what);
        WriteTransaction tx(s, c.names);
        EXPECT_FALSE(tx.ok());
        EXPECT_FALSE(s.inTransaction());
        EXPECT_TRUE(otherCanWrite(schema::Finance));
        EXPECT_FALSE(s.exec(QStringLiteral("INSERT INTO finance.t VALUES (1)")));
        EXPECT_FALSE(tx.commit());
        {
            ReadTransaction reading{s};
            WriteTransaction nested(s, c.names);
            EXPECT_FALSE(nested.ok());
        }
    }
    EXPECT_EQ(rows(schema::Finance), 0);

    // A nested transaction names files of the enclosing one only.
    WriteTransaction outer(s, {schema::Finance});
    ASSERT_TRUE(outer.ok());
    EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO finance.t VALUES (2)")));
    {
        WriteTransaction inner(s, {schema::Assets});
        EXPECT_FALSE(inner.ok());
    }
    {
        WriteTransaction inner(s, {schema::Finance});
        ASSERT_TRUE(inner.ok());
        EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO finance.t VALUES (3)")));
        EXPECT_TRUE(inner.commit());
    }
    EXPECT_TRUE(outer.commit()) << qPrintable(s.lastError());
    EXPECT_EQ(rows(schema::Finance), 2);
    EXPECT_EQ(rows(schema::Assets), 0);
}

// A statement that writes a file with no transaction declared, or inside one
// begun outside the guards, is refused before it runs; the session's
// temporary schema is no file and takes any.
TEST_F(WriteLocks, AWriteOutsideADeclaredTransactionIsRefused)
{
    const struct {
        const char* sql;
        bool refused;
    } cases[] = {
        {"INSERT INTO finance.t VALUES (1)", true},
        {"UPDATE assets.t SET x = 2", true},
        {"DELETE FROM reference.t", true},
        {"CREATE TABLE finance.u (y)", true},
        {"CREATE INDEX finance.ix ON t (x)", true},
        {"ALTER TABLE finance.t ADD COLUMN z", true},
        {"DROP TABLE finance.t", true},
        {"CREATE TABLE main.m (y)", true},
        {"REINDEX assets.ix", true},
        {"ANALYZE finance", true},
        {"CREATE TEMP TABLE other (y)", false},
        {"INSERT INTO temp.scratch VALUES (1)", false},
        {"CREATE TEMP VIEW v AS SELECT x FROM finance.t", false},
        {"SELECT name FROM pragma_table_info('t', 'finance')", false},
    };
    testsupport::RefuseBareWrites refused;
    testsupport::ExpectRefusedWrites expected; // refused on purpose
    ASSERT_TRUE(write(QStringLiteral("INSERT INTO finance.t VALUES (7)")));
    ASSERT_TRUE(write(QStringLiteral("CREATE INDEX assets.ix ON t (x)")));
    const QByteArray finance = bytes(schema::Finance);
    for (const bool rawBegin : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.sql) + (rawBegin ? " (in a transaction begun outside the guards)" : ""));
            ASSERT_TRUE(s.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS scratch (y)")));
            if (rawBegin) {
                ASSERT_TRUE(s.exec(QStringLiteral("BEGIN DEFERRED")));
            }
            EXPECT_EQ(s.exec(QLatin1String(c.sql)), !c.refused);
            if (c.refused) {
                EXPECT_TRUE(s.lastError().contains(QLatin1String("outside a transaction"))) << qPrintable(s.lastError());
            }
            if (rawBegin) {
                // Nor may a write join it.
                WriteTransaction inner(s, {schema::Assets});
                EXPECT_FALSE(inner.ok());
                EXPECT_TRUE(otherCanWrite(schema::Assets));
                ASSERT_TRUE(s.exec(QStringLiteral("ROLLBACK")));
            }
            ASSERT_TRUE(s.exec(QStringLiteral("DROP TABLE IF EXISTS temp.other")));
            ASSERT_TRUE(s.exec(QStringLiteral("DROP VIEW IF EXISTS temp.v")));
        }
    }
    EXPECT_EQ(bytes(schema::Finance), finance);
    EXPECT_EQ(rows(schema::Finance), 1);
    // The same statement inside a write naming its file goes.
    EXPECT_TRUE(write(QStringLiteral("UPDATE finance.t SET x = 8")));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT x FROM finance.t")).toInt(), 8);
}

// A nested write that said it was done is kept whatever guard encloses it:
// the read commits it at its end, the write with its own commit.
TEST_F(WriteLocks, ANestedWriteThatSaidItWasDoneIsKept)
{
    const struct {
        const char* what;
        bool outerReads;
        bool outerCommits; // else left to the outer guard's end
        qint64 kept;
    } cases[] = {
        {"in a read, committed", true, true, 1},
        {"in a read, left to its end", true, false, 1},
        {"in a write, committed", false, true, 1},
        {"in a write left uncommitted: the whole write goes back", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write(QStringLiteral("DELETE FROM finance.t")));
        {
            std::optional<ReadTransaction> reading;
            std::optional<WriteTransaction> writing;
            if (c.outerReads)
                reading.emplace(s);
            else
                writing.emplace(s, QStringList{schema::Finance});
            {
                WriteTransaction nested(s, {schema::Finance});
                ASSERT_TRUE(nested.ok()) << qPrintable(s.lastError());
                ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO finance.t VALUES (1)")));
                ASSERT_TRUE(nested.commit());
            }
            if (c.outerCommits) {
                EXPECT_TRUE(reading ? reading->commit() : writing->commit()) << qPrintable(s.lastError());
            }
        }
        EXPECT_FALSE(s.inTransaction());
        EXPECT_EQ(rows(schema::Finance), c.kept);
    }
}

// A read transaction's nested writes join it: each takes its files' locks
// then and adds them to what the read may write; a write to any other file,
// from a nested transaction or the read itself, is refused at once (the
// statement fails, nothing of it written) and the rest commits, whether the
// read is committed or left to its guard's end.
TEST_F(WriteLocks, NestedWritesJoinAReadAndOnlyTheFilesTheyNameMayBeWritten)
{
    const QString F = schema::Finance, R = schema::Reference, A = schema::Assets;
    struct Step {
        bool nested;         // in a nested transaction naming `names`, or in the read itself
        QStringList names;
        QStringList writes;  // one row into each; refused unless a nested write named it
    };
    const struct {
        const char* what;
        QList<Step> steps;
        bool endsByScope; // left to the guard's end instead of commit()
    } cases[] = {
        {"one nested write", {{true, {F}, {F}}}, false},
        {"nested writes of several files, left to the guard's end", {{true, {F}, {F}}, {true, {A, R}, {R, A}}}, true},
        {"a joined file written again from the read", {{true, {A}, {A}}, {false, {}, {A}}}, false},
        {"a nested write to a file it does not name", {{true, {F}, {F, A}}}, false},
        {"a write in the read itself", {{false, {}, {F}}}, false},
        {"a write nobody named after a good nested one", {{true, {F}, {F}}, {false, {}, {R}}}, false},
        {"the same, left to the guard's end", {{true, {F}, {F}}, {false, {}, {R}}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QHash<QString, qint64> want;
        for (const QString& sc : {F, R, A})
            want[sc] = rows(sc);
        int refusals = 0;
        testsupport::ExpectRefusedWrites expected; // refused on purpose
        {
            ReadTransaction reading{s};
            ASSERT_TRUE(reading.ok()) << qPrintable(s.lastError());
            EXPECT_TRUE(otherCanWrite(F)) << "a read takes no write lock";
            QStringList joined;
            for (const Step& st : c.steps) {
                std::optional<WriteTransaction> nested;
                if (st.nested) {
                    nested.emplace(s, st.names);
                    ASSERT_TRUE(nested->ok()) << qPrintable(s.lastError());
                    joined << st.names;
                    for (const QString& sc : st.names) {
                        EXPECT_FALSE(otherCanWrite(sc)) << qPrintable(sc);
                    }
                }
                for (const QString& sc : st.writes) {
                    const bool named = joined.contains(sc);
                    EXPECT_EQ(s.exec(QStringLiteral("INSERT INTO %1.t VALUES (1)").arg(sc)), named)
                        << qPrintable(sc);
                    if (named) {
                        ++want[sc];
                    } else {
                        ++refusals;
                        EXPECT_TRUE(s.lastError().contains(QLatin1String("in a read that no nested write named")))
                            << qPrintable(s.lastError());
                    }
                }
                if (nested) {
                    EXPECT_TRUE(nested->commit()) << qPrintable(s.lastError());
                }
            }
            if (!c.endsByScope) {
                EXPECT_TRUE(reading.commit()) << qPrintable(s.lastError());
                EXPECT_FALSE(s.inTransaction());
            }
        }
        EXPECT_EQ(expected.refused(), refusals);
        EXPECT_FALSE(s.inTransaction());
        for (const QString& sc : {F, R, A}) {
            EXPECT_EQ(rows(sc), want[sc]) << qPrintable(sc);
            EXPECT_TRUE(otherCanWrite(sc)) << qPrintable(sc);
        }
        for (const QString& sc : {F, R, A})
            ASSERT_TRUE(write(QStringLiteral("DELETE FROM %1.t").arg(sc)));
    }
}

// A read left to its guard's end whose commit fails (its transaction rolled
// back under it, as the engine does after some input/output errors) is told
// to the watcher of failed read commits: what its nested write said was done
// is gone, and no caller is left to see it.
TEST_F(WriteLocks, AReadWhoseCommitFailsAtItsEndIsTold)
{
    static QStringList told;
    told.clear();
    const FailedReadCommitWatcher was = watchFailedReadCommits([](const QString& error) { told << error; });
    {
        ReadTransaction reading{s};
        ASSERT_TRUE(reading.ok());
        {
            WriteTransaction nested{s, {schema::Finance}};
            ASSERT_TRUE(nested.ok());
            ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO finance.t VALUES (1)")));
            ASSERT_TRUE(nested.commit());
        }
        ASSERT_TRUE(s.exec(QStringLiteral("ROLLBACK")));
    }
    // A read that wrote nothing loses nothing when rolled back so.
    {
        ReadTransaction reading{s};
        ASSERT_TRUE(reading.ok());
        ASSERT_TRUE(s.exec(QStringLiteral("ROLLBACK")));
    }
    watchFailedReadCommits(was);
    EXPECT_EQ(told, QStringList{QStringLiteral("the transaction was rolled back")});
    EXPECT_EQ(rows(schema::Finance), 0);
    EXPECT_FALSE(s.inTransaction());
}

// Another machine writing a file a nested write names inside a read: the
// read's own locks may be what that machine's commit waits for, so the
// nested write fails at once (well within the statement wait set here), the
// read goes on, and what joined it before still commits. The engine keeps
// the lock of a file a failed join took before the busy one until the read
// ends, but a write of it is refused: the commit stands either way.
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
        {"the free file locked by the failed join written after it", R, {}, {F, R}, F, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(other.hold(file(c.held)));
        const qint64 assets = rows(A);
        {
            ReadTransaction reading{s};
            {
                WriteTransaction earlier(s, {A});
                ASSERT_TRUE(earlier.ok()) << qPrintable(s.lastError());
                EXPECT_TRUE(s.exec(QStringLiteral("INSERT INTO assets.t VALUES (1)")));
                EXPECT_TRUE(earlier.commit());
            }
            for (const QString& sc : c.readFirst)
                rows(sc);
            QElapsedTimer clock;
            clock.start();
            {
                WriteTransaction nested(s, c.names);
                EXPECT_FALSE(nested.ok());
                EXPECT_TRUE(s.lastErrorBusy()) << qPrintable(s.lastError());
            }
            EXPECT_LT(clock.elapsed(), 1500);
            // The read goes on.
            EXPECT_TRUE(s.inTransaction());
            EXPECT_TRUE(s.scalar(QStringLiteral("SELECT count(*) FROM finance.t")).isValid()) << qPrintable(s.lastError());
            if (!c.writtenAfter.isEmpty()) {
                testsupport::ExpectRefusedWrites expected; // refused on purpose
                EXPECT_FALSE(s.exec(QStringLiteral("INSERT INTO %1.t VALUES (1)").arg(c.writtenAfter)));
                EXPECT_EQ(expected.refused(), 1);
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
        ReadTransaction reading{s};
        const qint64 before = rows(schema::Finance);
        EXPECT_FALSE(otherAdds());
        EXPECT_EQ(rows(schema::Finance), before);
        // A read nested in it is part of it.
        {
            ReadTransaction inner{s};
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
            ReadTransaction reading{s};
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

// The reads the session makes over every file at once (its files' stored
// queries read when they are let go of, or exposed later) take the files'
// locks together, as a write's start does: while one file is busy they hold
// none of the others. A read that held one while it waited for another
// would hold up another machine's commit that holds the second and needs
// the first, until one of the two gave up. Here the busy file is the last
// one read; at the sign that the session waits for it (its wait's notice,
// or the engine's own wait), another machine commits a write of each of
// the others, and then lets the busy file go.
TEST_F(WriteLocks, ReadsOverEveryFileHoldNoneOfThemWhileOneIsBusy)
{
    const QStringList all{schema::Finance, schema::Reference, schema::Assets};
    struct Waiting {
        WriteLocks* t;
        QStringList others;
        sqlite3* holder = nullptr;
        QStringList committed;
        int signs = 0;
        // Another machine's write of each file but the busy one, committed at once.
        void onSign()
        {
            ++signs;
            for (const QString& sc : std::as_const(others)) {
                sqlite3* h = nullptr;
                if (sqlite3_open_v2(QFile::encodeName(t->file(sc)).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) ==
                        SQLITE_OK &&
                    sqlite3_exec(h, "BEGIN IMMEDIATE; INSERT INTO t VALUES (7); COMMIT", nullptr, nullptr, nullptr) ==
                        SQLITE_OK)
                    committed << sc;
                else
                    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(h);
            }
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    };
    const struct {
        const char* what;
        bool detach; // else the stored queries exposed later
    } cases[] = {{"files let go of", true}, {"stored queries exposed later", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.detachAll();
        for (const QString& sc : all)
            ASSERT_TRUE(s.attachQueriesLater(sc, file(sc))) << qPrintable(s.lastError());
        // The file read last: the files are let go of in the order the
        // session lists them, the queries exposed in the order of attaching.
        const QString busy = c.detach ? s.attachedSchemas().last() : all.last();
        Waiting w{this, all};
        w.others.removeAll(busy);
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file(busy)).constData(), &w.holder, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(w.holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        s.setWriteWait(60000, 0, [&w](bool on) {
            if (on)
                w.onSign();
        });
        sqlite3_busy_handler(
            s.handle(),
            [](void* p, int) {
                static_cast<Waiting*>(p)->onSign();
                return 1;
            },
            &w);
        if (c.detach) {
            s.detachAll();
        } else {
            EXPECT_TRUE(s.exposePendingQueries()) << qPrintable(s.lastError());
        }
        s.setBusyTimeout(5000);
        s.setWriteWait(0, 0, [this](bool on) { waits += on ? 1 : 0; });
        sqlite3_close(w.holder);
        EXPECT_GE(w.signs, 1);
        EXPECT_EQ(w.committed.join(u','), w.others.join(u','));
        EXPECT_FALSE(s.inTransaction());
        if (c.detach) {
            EXPECT_TRUE(s.attachedSchemas().isEmpty());
        }
        s.detachAll();
        for (const QString& sc : all)
            ASSERT_TRUE(s.attach(sc, file(sc))) << qPrintable(s.lastError());
        for (const QString& sc : std::as_const(w.others))
            ASSERT_TRUE(write(QStringLiteral("DELETE FROM %1.t").arg(sc)));
    }
}
