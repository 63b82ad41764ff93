#pragma once
// The data engine: one SQLite connection whose main schema is a small local
// file and which attaches the data files of the run under fixed schema names.
// One statement and one transaction can span files, and a transaction that
// writes several files commits in all of them or in none.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QHash>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

using Params = QVariantList;
class Recordset;

// Fixed schema names of the five databases of a run.
namespace schema {
inline const QString Finance = QStringLiteral("finance");     // the year's accounts
inline const QString Reference = QStringLiteral("reference"); // the year's reference lists
inline const QString Assets = QStringLiteral("assets");       // assets and materials
inline const QString Work = QStringLiteral("work");           // the work database
inline const QString Local = QStringLiteral("local");         // the machine's own reference
inline const QString Main = QStringLiteral("main");           // the session's own file

// The schemas in the one order in which every transaction takes the write
// locks of the files it writes: the session's own file, the machine's work
// database and own reference file, then the shared files (finance,
// reference, assets), then any other in name order. Names lower-cased, each
// once.
QStringList lockOrder(const QStringList& schemas);
} // namespace schema

// Name of the table in which each data file keeps its stored query texts.
inline const QString kStoredQueryTable = QStringLiteral("sys_queries");

// Quotes an identifier for SQL ("a""b").
QString quoteIdent(const QString& name);

class Session {
public:
    // The main schema on a file of its own in the system's temporary folder,
    // removed again when the session ends.
    Session();
    // The main schema on `mainPath`, recreated empty.
    explicit Session(const QString& mainPath);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session of the run (the program has one connection).
    static Session& instance();

    bool isOpen() const { return db_ != nullptr; }
    // Moves the main schema to `mainPath` (recreated empty): the run's session
    // keeps it beside the data files it commits together, where every
    // machine that opens them next finds its super-journals. Only while nothing is
    // attached; false (the session as it was) otherwise or when the file
    // cannot be made.
    bool useMainFile(const QString& mainPath);
    // The same while files are attached: each is attached again, under its
    // name, on the new main file (their stored queries with them; temporary
    // tables of the old connection go). Never inside a transaction. False
    // when the new file cannot be made (the session as it was) or a file
    // does not attach again (the others are attached).
    bool moveMainFile(const QString& mainPath);
    QString mainFile() const { return mainPath_; }
    // How long a statement waits for another connection's lock before it
    // fails as busy.
    void setBusyTimeout(int ms);
    // How a write transaction waits for another connection's write (another
    // machine's save takes tens of milliseconds): it tries again and again at
    // short random intervals, so that several connections take turns rather
    // than one of them winning every time, for up to `totalMs`. When the wait
    // has lasted `noticeMs`, `waiting(true)` is called, and `waiting(false)`
    // when it ends, either way.
    void setWriteWait(int totalMs, int noticeMs, std::function<void(bool waiting)> waiting = {});
    int writeWaitMs() const { return writeWaitMs_; }
    // Called before each outermost write transaction opens (none open yet):
    // the caller may put the session's main file where its commits must
    // lie (moveMainFile) first.
    void setBeforeWrite(std::function<void(Session&)> hook) { beforeWrite_ = std::move(hook); }

    // Attaches a file under a schema name; creates the file when `create` and
    // it does not exist. Fails inside a transaction. Exposes the file's stored
    // queries as temp views.
    bool attach(const QString& schemaName, const QString& path, bool create = false);
    // The same, for a connection that only reads the file's tables (a check):
    // no read of its stored queries up front, a lock of the file fewer on a
    // share. A statement that names one still finds it (see prepare).
    bool attachTablesOnly(const QString& schemaName, const QString& path);
    // A full attachment whose stored queries are read later, by
    // exposePendingQueries, with the other files' and the first reads of a
    // transaction: on a share, one lock of each file instead of two.
    bool attachQueriesLater(const QString& schemaName, const QString& path);
    // Exposes the stored queries of the files attached with
    // attachQueriesLater: within the open transaction, or in one of its own
    // over all of them. Until then a statement naming one still finds it.
    // (A transaction rolled back takes the views it made with it: `again`
    // exposes every attached file's queries anew.)
    bool exposePendingQueries(bool again = false);
    bool detach(const QString& schemaName);
    void detachAll();
    bool isAttached(const QString& schemaName) const;
    QString pathOf(const QString& schemaName) const;
    QStringList attachedSchemas() const;
    // Schema under which a file is attached (same file by its canonical
    // path), or "" when it is not. A file must not be attached twice: the two
    // attachments would lock each other out of every write.
    QString schemaOfPath(const QString& path) const;

    // Runs one statement with bound parameters ('?' or ':name'). A text that
    // holds a second statement, or more values than the statement has
    // parameters, is refused with an error and runs nothing.
    bool exec(const QString& sql, const Params& params = {});
    // Runs several statements separated by ';' without parameters.
    bool execScript(const QString& sql);
    // First column of the first row, or a null value.
    QVariant scalar(const QString& sql, const Params& params = {});
    // Materialised read-only result.
    Recordset query(const QString& sql, const Params& params = {});

    qint64 changes() const;
    qint64 lastInsertId() const;
    QString lastError() const { return lastError_; }
    int lastErrorCode() const { return lastErrorCode_; }

    bool inTransaction() const;
    sqlite3* handle() const { return db_; }

    // Table and stored-query existence, ignoring letter case.
    bool hasTable(const QString& schemaName, const QString& table) const;
    bool hasStoredQuery(const QString& schemaName, const QString& name) const;
    // Real name of a table as stored, or "" when none matches.
    QString tableName(const QString& schemaName, const QString& table) const;
    QStringList tables(const QString& schemaName) const;
    // Column names in their declared order.
    QStringList columns(const QString& schemaName, const QString& table) const;

    // Stored queries: kept per file in sys_queries, exposed as TEMP VIEWs
    // under their name (rewritten views are re-created).
    bool setStoredQuery(const QString& schemaName, const QString& name, const QString& sql);
    QString storedQuery(const QString& schemaName, const QString& name) const;
    bool removeStoredQuery(const QString& schemaName, const QString& name);
    QStringList storedQueries(const QString& schemaName) const;

    // Stand-ins for repair and compaction.
    bool integrityCheck(const QString& schemaName, QString* report = nullptr);
    // The engine's quick check of the attached file, made on a copy of its
    // bytes taken within the read transaction the caller holds (the file is
    // read in it first, so its lock is held: no writer commits meanwhile).
    // On a shared folder every page the engine reads is a request, and the
    // quick check reads a file larger than its page cache more than once
    // (its pass over each table's rows comes after its pass over every page
    // and index, which has evicted them); the copy is read in large reads,
    // many pages a request, and the check's passes read the copy. The copy
    // lies beside the session's own file (a local folder) while the check
    // runs, at most the file's size on that disk, and goes after.
    // True when the check finds nothing, false when it lists damage; nothing
    // when there is no transaction, or no copy can be made or checked (a read
    // or write that fails, a full local disk): the caller checks the file
    // itself, where the engine tells every failure as it would.
    std::optional<bool> quickCheckOnCopy(const QString& schemaName);
    bool vacuumInto(const QString& schemaName, const QString& targetPath);

    // Prepares the first statement of the text and binds the parameters;
    // nullptr on failure (lastError set). The caller finalises it. `tail`
    // receives the text after that statement.
    sqlite3_stmt* prepare(const QString& sql, const Params& params, QString* tail = nullptr) const;
    // Whether a busy or locked file made the last failure.
    bool lastErrorBusy() const;
    // Whether another connection holds (or is taking) a write lock of the
    // attached file, asked of the file's lock itself: one request, where a
    // write transaction begun to see it would take and drop several locks.
    // Nothing when it cannot be told.
    std::optional<bool> writeLockHeldElsewhere(const QString& schemaName) const;
    void setError(const QString& message, int code = 1) const;

    // Files the connection could not go on with and opened again before an
    // outermost transaction (never inside one, where the file holds what is
    // not saved yet): a file whose handle answers input/output errors (a
    // share that let go of this machine's handles while the network was
    // away, and answers them no more), looked for only after a failure of
    // that kind; and a file named by a write that the engine holds
    // read-only (the share or the file took no write when it was opened),
    // once it opens for writing. A file is opened again only when a fresh
    // open of it reads; a file let go of that does not attach again is tried
    // again before each transaction, its failure told by the transactions
    // that name it.
    // The file that cannot be opened again in this run ("" none): it
    // attached no more for a cause other than the share away or another
    // machine's save (another file in its place, damaged).
    QString fileNotReopened() const { return notReopened_; }

    // Lets go of the pages of the files the connection keeps in its cache,
    // when no transaction is open (nothing then when one is): the memory a
    // long read filled goes back, and the next statements read the files.
    void releaseCachedPages() { dropPageCache(); }

private:
    // First column of every row of a read; for the const lookups of the
    // schema, which must not need a writable session.
    QVariantList readColumn(const QString& sql, const Params& params = {}) const;
    bool openOn(const QString& mainPath);
    void closeMain();
    enum class Queries { Now, Later, Never };
    bool attachFile(const QString& schemaName, const QString& path, bool create, Queries queries);
    bool exposeStoredQueries(const QString& schemaName);
    bool createView(const QString& name, const QString& sql);
    sqlite3* db_ = nullptr;
    QString mainPath_;
    bool removeMainOnClose_ = false;
    int busyTimeoutMs_ = 5000;
    int writeWaitMs_ = 10000;
    int writeNoticeMs_ = 1000;
    std::function<void(bool)> writeWaiting_;
    std::function<void(Session&)> beforeWrite_;
    // When this connection's last write transaction ended (steady clock, ms).
    qint64 lastWriteEnd_ = -1;
    friend class Transaction;
    // Opens a write transaction, waiting for other connections' writes as
    // set above: BEGIN DEFERRED, the write lock of each of `writes` in lock
    // order, then the read lock of each of `reads`.
    bool beginWrite(const QStringList& writes, const QStringList& reads = {});
    bool beginDeclared(const QStringList& writes, const QStringList& reads);
    // Takes the write lock of one file inside the open transaction, changing
    // nothing in it.
    bool lockForWrite(const QString& schemaName);
    // Takes the write locks of `writes` (in lock order) that the open read
    // transaction does not hold yet, without waiting: see Transaction.
    bool joinRead(const QStringList& writes);
    bool holdsWriteLock(const QString& schemaName) const;
    // Whether the open transaction changed anything in the file: its
    // rollback journal is opened at the first change.
    bool changedInTransaction(const QString& schemaName) const;
    // The first file, other than the session's temporary schema, that the
    // open transaction has written and may not ("" none).
    QString writtenOutside() const;
    // Every schema the connection holds, main and temp included.
    QStringList schemaNames() const;
    void writeEnded();
    // See fileNotReopened. `writes`: the files of the write about to open.
    // True when a file was opened again.
    bool reopenFailing(const QStringList& writes);
    bool handleFails(const QString& schemaName) const;
    bool reattach(const QString& schemaName, const QString& path);
    // Drops what the connection keeps of its files (its page cache) between
    // transactions: nothing of it is read again.
    void dropPageCache();
    // A refused write may leave its journal beside a file (its rollback
    // could not read it back): a read of the file rolls it back now, so that
    // a connection that may not write (another program's, a read-only one)
    // can read the file meanwhile.
    void rollBackLeftJournals(const QStringList& schemas);
    // A failure that may come of a handle the share no longer answers.
    mutable bool suspectHandles_ = false;
    // Files let go of to be opened again and not attached since: schema ->
    // path, and the failure of the last try.
    struct Lost {
        QString path;
        QString error;
        int code = 0;
        // The file as it was let go of (its device and inode, the change
        // count the connection left it at): an older copy of it or another
        // file found at its name is not written over (db::markFileReplaced).
        std::optional<std::pair<quint64, quint64>> identity;
        std::optional<quint32> changeCount;
    };
    Lost lettingGo(const QString& schemaName, const QString& path) const;
    QHash<QString, Lost> lost_;
    QString notReopened_;
    // Refuses a statement that writes a file while no transaction is
    // declared (the engine's authorizer).
    static int authorize(void* self, int action, const char* a1, const char* a2, const char* file, const char*);
    mutable QString refusedWrite_;
    // What the open outermost transaction declared, when it did.
    struct Declared {
        // The files it may write: those it named, and, for a read, those
        // nested writes joined it with.
        QStringList writes;
        // Opened to read (no files named): nested writes join it.
        bool joinable = false;
        // Files whose lock a join took before it failed on a later one; the
        // engine keeps a lock until the transaction ends, but nothing may be
        // written to them.
        QStringList lockedOnly;
    };
    std::optional<Declared> declared_;
    QHash<QString, QString> attached_; // schema name (lower) -> path
    QStringList pendingQueries_;      // schemas whose stored queries wait to be exposed
    QHash<QString, std::pair<quint64, quint64>> identities_; // schema -> the file's device and inode
    void rememberIdentity(const QString& schemaName, const QString& path);
    // The last failure is a report, not state of the connection: const reads set it too.
    mutable QString lastError_;
    mutable int lastErrorCode_ = 0;
};

// The result code of a transaction that names a file the session let go of
// to open it again and cannot open again in this run (fileNotReopened).
int notReopenedCode();

// The setting of a connection's main file that makes a commit durable: the
// journal's removal reaches the disk with its folder before the commit ends.
extern const char* const kDurableCommits;

// Removes the super-journals of multi-file commits left beside a session's
// main file ("<main>-mj..."), each once every journal it lists was read and
// names another super-journal or none (or is gone from a folder that is
// there). A super-journal decides whether the hot journals it lists roll
// back, so it stays while any of them may still name it: a data file not
// opened since, a journal that cannot be read, a folder out of reach (a disk
// taken out, a share away). Only for the main file of a session that has
// ended, or of this one outside a transaction: a commit under way writes its
// super-journal before its journals name it. Call it after the files of the
// run were opened, which rolls back their hot journals. Returns how many
// were removed.
int removeStaleSuperJournals(const QString& mainPath);

// Binds one value: null, integers, doubles, text (NFC), bytes, booleans.
bool bindValue(sqlite3_stmt* st, int index, const QVariant& v);
QVariant columnValue(sqlite3_stmt* st, int col);

// Transactions: one guard per kind of work, each with one behaviour.
//
//  WriteTransaction  a write over the files it names, and only those. It
//     locks them before anything of it is read, always in
//     `schema::lockOrder`, all together or none: a busy file gives back the
//     locks taken and the whole start is tried again (the session's write
//     wait), so no transaction holds one file while it waits for another and
//     a save never waits for a file it does not touch. A write to a file it
//     did not name fails its commit, everything rolled back. It rolls back
//     unless committed. Inside an open transaction it is a savepoint of that
//     one over the files it names (below).
//  ReadTransaction  the reads of a step under one lock of each file (on a
//     shared folder one round trip instead of one per statement), seeing one
//     state of the files. A nested write joins it (see Savepoint); a write
//     that no nested one named is refused (the statement fails). It commits
//     at its end (the destructor, or commit()), keeping what the nested
//     writes said was done; a commit at the destructor that fails is told.
//     Inside an open transaction it is a savepoint released at its end.
//  Savepoint  inside an open transaction of either kind: undone unless
//     committed, the enclosing one going on. The files it names must be the
//     enclosing write's; in a read it takes their write locks then, in lock
//     order and without waiting (the read locks held may be what another
//     connection's commit waits for), a busy file failing it at once; the
//     files joined are added to what the read's commit lets be written.
//
// A name that is not attached is an error (the guard is not ok), and a write
// names at least one file. With none of them open, a statement that writes a
// file (the session's temporary schema aside) is refused by the session.
class Transaction {
public:
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool ok() const { return ok_; }
    bool commit();
    void rollback();

protected:
    explicit Transaction(Session& s) : s_(s) {}
    // Rolls back unless committed.
    ~Transaction();
    void openWrite(const QStringList& writes);
    void openRead();
    void openSavepoint(const QStringList& writes);
    // Whether nested writes joined the open outermost read.
    bool joinedWrites() const;
    Session& s_;
    bool done_ = false;

private:
    // The files named, in lock order; false (the error set) for one that
    // is not attached.
    bool takeNames(const QStringList& writes);
    // Ends the outermost transaction's declaration.
    void ended();
    bool ok_ = false;
    QString savepoint_;
    QStringList writes_;
};

class WriteTransaction : public Transaction {
public:
    WriteTransaction(Session& s, const QStringList& writes) : Transaction(s) { openWrite(writes); }
};

class ReadTransaction : public Transaction {
public:
    explicit ReadTransaction(Session& s) : Transaction(s) { openRead(); }
    // Commits when not committed yet; a failure that loses what nested
    // writes did is told to the watcher of failed read commits
    // (barewrites.h).
    ~ReadTransaction();
};

class Savepoint : public Transaction {
public:
    explicit Savepoint(Session& s, const QStringList& writes = {}) : Transaction(s) { openSavepoint(writes); }
};

// Attaches another file for the life of the object under a unique alias,
// in place of the old engine's IN 'path' clause. Attach before a transaction.
class ScopedAttach {
public:
    ScopedAttach(Session& s, const QString& path, bool create = false);
    ~ScopedAttach();
    bool ok() const { return ok_; }
    const QString& alias() const { return alias_; }

private:
    Session& s_;
    QString alias_;
    bool ok_ = false;
};

// A database of the run: the session bound to one schema, a handle callers
// keep and pass around.
class Database {
public:
    Database() = default;
    Database(Session* s, QString schemaName) : s_(s), schema_(std::move(schemaName)) {}
    bool isOpen() const { return s_ && s_->isAttached(schema_); }
    const QString& schemaName() const { return schema_; }
    QString path() const { return s_ ? s_->pathOf(schema_) : QString(); }
    Session* session() const { return s_; }
    // "schema.table" with the table name quoted.
    QString qualify(const QString& table) const;
    bool hasTable(const QString& table) const { return s_ && s_->hasTable(schema_, table); }

private:
    Session* s_ = nullptr;
    QString schema_;
};

} // namespace db
