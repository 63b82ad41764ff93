#include "platform/db/session.h"
#include "platform/db/barewrites.h"
#include "platform/db/functions.h"
#include "platform/db/layerfile.h"
#include "platform/db/recordset.h"
#include "platform/db/lockwaitsign.h"
#include "platform/db/statementfault.h"
#include "platform/db/superjournal.h"
#include "platform/text/vntext.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QThread>
#include <sqlite3.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace db {

QString quoteIdent(const QString& name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

QString Database::qualify(const QString& table) const
{
    return quoteIdent(schema_) + u'.' + quoteIdent(table);
}

// A commit ends when the file's rollback journal is removed; until the
// folder is synced that removal may be undone by a power cut, and the journal,
// back, rolls the saved write back. EXTRA syncs the folder after the removal,
// so a write the program said was saved stays saved.
const char* const kDurableCommits = "PRAGMA main.synchronous=EXTRA";

namespace {

QString tempMainPath()
{
    static std::atomic<int> counter{0};
    return QDir::tempPath() + QStringLiteral("/dorvanel-%1-%2.sqlite")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(++counter);
}

} // namespace

Session::Session()
{
    installEngineLayer();
    const QString p = tempMainPath();
    if (openOn(p))
        removeMainOnClose_ = true;
}

Session::Session(const QString& mainPath)
{
    installEngineLayer();
    openOn(mainPath);
}

Session::~Session()
{
    closeMain();
}

void Session::closeMain()
{
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    if (removeMainOnClose_ && !mainPath_.isEmpty())
        QFile::remove(mainPath_);
    removeMainOnClose_ = false;
}

// The main schema must be a real file with a rollback journal. Only then does
// SQLite commit a transaction that wrote several attached files through a
// super-journal beside the main file, so that after a crash every file rolls
// back or none does; with an in-memory main (or WAL on any file) each file
// commits on its own and a crash between them leaves a save half done. The
// file holds nothing of its own and is recreated at each start. A leftover
// super-journal ("<main>-mj...") is never removed here: it is what tells the
// next reader of a data file whether its hot journal must roll back, and the
// journal names it by its full path, so the main file must lie where every
// such reader finds it (the caller puts it beside the data files): one that
// finds no super-journal takes the save for committed and leaves it torn.
namespace {
// A connection on the main file at `mainPath` as every session has it; the
// session sets its own authorizer.
sqlite3* openConnection(const QString& mainPath, int busyTimeoutMs)
{
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(mainPath).constData(), &h,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return nullptr;
    }
    sqlite3_extended_result_codes(h, 1);
    applyBusyTimeout(h, busyTimeoutMs);
    sqlite3_limit(h, SQLITE_LIMIT_ATTACHED, 125);
    // Rollback journal on every file, never WAL: see above; a WAL file on a
    // network folder is not safe either.
    sqlite3_exec(h, "PRAGMA main.journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(h, kDurableCommits, nullptr, nullptr, nullptr);
    registerFunctions(h);
    return h;
}
} // namespace

bool Session::openOn(const QString& mainPath)
{
    QFile::remove(mainPath);
    QFile::remove(mainPath + QStringLiteral("-journal"));
    sqlite3* h = openConnection(mainPath, busyTimeoutMs_);
    if (!h)
        return false;
    sqlite3_set_authorizer(h, &Session::authorize, this);
    db_ = h;
    mainPath_ = mainPath;
    return true;
}

bool Session::useMainFile(const QString& mainPath)
{
    if (!attached_.isEmpty() || inTransaction())
        return false;
    if (QFileInfo(mainPath).absoluteFilePath() == QFileInfo(mainPath_).absoluteFilePath())
        return true;
    Session probe(mainPath); // makes and opens the file before the old one goes
    if (!probe.isOpen())
        return false;
    std::swap(db_, probe.db_);
    std::swap(mainPath_, probe.mainPath_);
    std::swap(removeMainOnClose_, probe.removeMainOnClose_);
    // Each connection's authorizer asks the session that holds it. The old
    // one is none when this session's first file could not be made (a temp
    // folder that takes no file).
    sqlite3_set_authorizer(db_, &Session::authorize, this);
    if (probe.db_)
        sqlite3_set_authorizer(probe.db_, &Session::authorize, &probe);
    applyBusyTimeout(db_, busyTimeoutMs_);
    return true;
}

bool Session::moveMainFile(const QString& mainPath)
{
    if (inTransaction())
        return false;
    if (QFileInfo(mainPath).absoluteFilePath() == QFileInfo(mainPath_).absoluteFilePath())
        return true;
    // Each file keeps its own name, so the order of attaching them again is no matter.
    QList<std::pair<QString, QString>> files;
    for (auto it = attached_.cbegin(); it != attached_.cend(); ++it)
        files.append({it.key(), it.value()});
    const auto attachAll = [&] {
        bool ok = true;
        for (const auto& [name, path] : files)
            ok = (isAttached(name) || attach(name, path)) && ok;
        return ok;
    };
    detachAll();
    if (!useMainFile(mainPath)) {
        attachAll();
        return false;
    }
    return attachAll();
}

void Session::setBusyTimeout(int ms)
{
    busyTimeoutMs_ = ms;
    if (db_)
        applyBusyTimeout(db_, ms);
}

void Session::setWriteWait(int totalMs, int noticeMs, std::function<void(bool)> waiting)
{
    writeWaitMs_ = totalMs;
    writeNoticeMs_ = noticeMs;
    writeWaiting_ = std::move(waiting);
}

namespace {
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void Session::writeEnded()
{
    lastWriteEnd_ = steadyMs();
}

bool Session::beginWrite(const QStringList& writes, const QStringList& reads)
{
    const auto begin = [&] { return beginDeclared(writes, reads); };
    if (!db_)
        return begin();
    // A connection that writes again right after its last write first lets
    // the others that wait meanwhile take their turn.
    // The machine's own files have no other writer to let in.
    const bool shared = std::any_of(writes.cbegin(), writes.cend(), [](const QString& sc) {
        return sc != schema::Main && sc != schema::Work && sc != schema::Local;
    });
    if (shared && lastWriteEnd_ >= 0 && steadyMs() - lastWriteEnd_ < 20)
        QThread::usleep(500 + QRandomGenerator::global()->bounded(1000));
    // The engine's own wait sleeps longer and longer between tries, so the
    // connection that just committed wins the next turn too; here every
    // waiter tries again within a fraction of a millisecond.
    applyBusyTimeout(db_, 0);
    QElapsedTimer clock;
    clock.start();
    bool told = false;
    bool ok = false;
    for (;;) {
        ok = begin();
        if (ok || !lastErrorBusy())
            break;
        // A wait past the notice's moment is told, also when a slow try
        // (a busy machine) took it past the whole wait at once; a
        // connection that never waits is never told.
        const qint64 waited = clock.elapsed();
        if (!told && writeWaiting_ && writeWaitMs_ > 0 && waited >= writeNoticeMs_) {
            told = true;
            writeWaiting_(true);
        }
        if (waited >= writeWaitMs_)
            break;
        QThread::usleep(100 + QRandomGenerator::global()->bounded(400));
    }
    applyBusyTimeout(db_, busyTimeoutMs_);
    if (told) {
        const QString err = lastError_;
        const int code = lastErrorCode_;
        writeWaiting_(false);
        setError(err, code);
    }
    return ok;
}

// The locks are taken with no wait inside (the busy timeout is 0 here): a
// busy file ends the try and gives back the locks already taken, so that a
// transaction never keeps one file while it waits for another, and the
// caller tries the whole start again.
bool Session::beginDeclared(const QStringList& writes, const QStringList& reads)
{
    if (!exec(QStringLiteral("BEGIN DEFERRED")))
        return false;
    // A file's first read takes its read lock, kept to the transaction's end.
    const auto lock = [&](const QString& sc) {
        if (writes.contains(sc))
            return lockForWrite(sc);
        return exec(QStringLiteral("SELECT count(*) FROM ") + quoteIdent(sc) + QStringLiteral(".sqlite_master"));
    };
    QStringList files = writes;
    for (const QString& sc : reads)
        if (!files.contains(sc))
            files << sc;
    for (const QString& sc : std::as_const(files)) {
        if (lock(sc))
            continue;
        const QString err = lastError_;
        const int code = lastErrorCode_;
        exec(QStringLiteral("ROLLBACK"));
        setError(err, code);
        return false;
    }
    return true;
}

bool Session::lockForWrite(const QString& schemaName)
{
    // The step opens a write transaction on the file and, with auto-vacuum
    // off as in every file of ours, moves no page: the file stays as it was.
    if (!exec(QStringLiteral("PRAGMA ") + quoteIdent(schemaName) + QStringLiteral(".incremental_vacuum(1)")))
        return false;
    if (!holdsWriteLock(schemaName)) {
        setError(QStringLiteral("no write lock on ") + schemaName);
        return false;
    }
    return true;
}

// The read locks this transaction holds may be what another connection's
// commit is waiting for: waiting here for that connection's write would hold
// both up until one gave in, so a busy file fails the join at once. The
// engine gives back no lock before the transaction ends: the files locked
// before a busy one stay locked, and are recorded as not to be written.
bool Session::joinRead(const QStringList& writes)
{
    if (!db_ || !declared_)
        return false;
    applyBusyTimeout(db_, 0);
    QStringList taken;
    bool ok = true;
    for (const QString& sc : writes) {
        if (holdsWriteLock(sc))
            continue;
        ok = lockForWrite(sc);
        if (!ok)
            break;
        taken << sc;
    }
    applyBusyTimeout(db_, busyTimeoutMs_);
    for (const QString& sc : ok ? writes : taken) {
        QStringList& into = ok ? declared_->writes : declared_->lockedOnly;
        if (!into.contains(sc))
            into << sc;
    }
    return ok;
}

bool Session::holdsWriteLock(const QString& schemaName) const
{
    return db_ && sqlite3_txn_state(db_, schemaName.toUtf8().constData()) == SQLITE_TXN_WRITE;
}

bool Session::changedInTransaction(const QString& schemaName) const
{
    sqlite3_file* journal = nullptr;
    if (!db_ || sqlite3_file_control(db_, schemaName.toUtf8().constData(), SQLITE_FCNTL_JOURNAL_POINTER, &journal) !=
                    SQLITE_OK)
        return true;
    return journal && journal->pMethods;
}

QStringList Session::schemaNames() const
{
    // The connection's own list of its files: a query of the database list
    // would take a lock of the main file (on a share, a round trip).
    QStringList out;
    for (int i = 0; const char* n = db_ ? sqlite3_db_name(db_, i) : nullptr; ++i)
        out << QString::fromUtf8(n);
    return out;
}

QString Session::writtenOutside() const
{
    if (!declared_)
        return QString();
    for (const QString& name : schemaNames()) {
        const QString lower = name.toLower();
        if (lower == QLatin1String("temp") || declared_->writes.contains(lower) || !holdsWriteLock(name))
            continue;
        if (declared_->lockedOnly.contains(lower) && !changedInTransaction(name))
            continue;
        return name;
    }
    return QString();
}

std::optional<bool> Session::writeLockHeldElsewhere(const QString& schemaName) const
{
    sqlite3_file* f = nullptr;
    if (!db_ ||
        sqlite3_file_control(db_, schemaName.toUtf8().constData(), SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK ||
        !f || !f->pMethods || !f->pMethods->xCheckReservedLock)
        return std::nullopt;
    int held = 0;
    if (f->pMethods->xCheckReservedLock(f, &held) != SQLITE_OK)
        return std::nullopt;
    return held != 0;
}

bool Session::lastErrorBusy() const
{
    const int primary = lastErrorCode_ & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

namespace {
std::atomic<bool> gRefuseBareWrites{true};
std::atomic<BareWriteWatcher> gBareWriteWatcher{nullptr};
} // namespace

// Every write goes through a transaction that says what it writes; one in
// autocommit would escape the check of its files and commit each statement
// on its own. The session's temporary schema (views of stored queries,
// scratch of a statement) is no file and takes any.
int Session::authorize(void* self, int action, const char* a1, const char*, const char* file, const char*)
{
    switch (action) {
    case SQLITE_ALTER_TABLE:
        file = a1;
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // The engine's own look at the schema table (the first read of a
        // table-valued pragma) is no write; a change of the schema is told
        // by its own action below.
        if (a1 && (sqlite3_stricmp(a1, "sqlite_master") == 0 || sqlite3_stricmp(a1, "sqlite_schema") == 0 ||
                   sqlite3_stricmp(a1, "sqlite_temp_master") == 0))
            return SQLITE_OK;
        break;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    // An index rebuilt, or the statistics a file keeps for the planner.
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
        break;
    default:
        return SQLITE_OK;
    }
    // The copy a VACUUM INTO makes is a new file of the engine's own, no
    // file of the session's.
    if (file && (sqlite3_stricmp(file, "temp") == 0 || sqlite3_stricmp(file, "vacuum_db") == 0))
        return SQLITE_OK;
    auto* s = static_cast<Session*>(self);
    const QString name = file ? QString::fromUtf8(file) : QStringLiteral("a file");
    if (s->declared_) {
        // A read writes only the files a nested write joined it with: any
        // other write would fail the read's commit, rolled back unseen.
        if (!s->declared_->joinable || (file && s->declared_->writes.contains(name, Qt::CaseInsensitive)))
            return SQLITE_OK;
        s->refusedWrite_ = QStringLiteral("a write of %1 in a read that no nested write named it for").arg(name);
    } else {
        if (!gRefuseBareWrites.load(std::memory_order_relaxed))
            return SQLITE_OK;
        s->refusedWrite_ = QStringLiteral("a write of %1 outside a transaction").arg(name);
    }
    if (const BareWriteWatcher watcher = gBareWriteWatcher.load(std::memory_order_relaxed))
        watcher(name, a1 ? QString::fromUtf8(a1) : QString());
    return SQLITE_DENY;
}

void watchBareWrites(BareWriteWatcher watcher)
{
    gBareWriteWatcher.store(watcher, std::memory_order_relaxed);
}

namespace {
std::atomic<FailedReadCommitWatcher> gFailedReadCommitWatcher{nullptr};
} // namespace

FailedReadCommitWatcher watchFailedReadCommits(FailedReadCommitWatcher watcher)
{
    return gFailedReadCommitWatcher.exchange(watcher);
}

bool Transaction::joinedWrites() const
{
    return s_.declared_ && !s_.declared_->writes.isEmpty();
}

ReadTransaction::~ReadTransaction()
{
    if (done_ || !ok())
        return;
    const bool joined = joinedWrites();
    if (commit() || !joined)
        return;
    // What nested writes said was done is lost, and the caller, gone, has no
    // result to look at: the failure is told here. A read that wrote nothing
    // lost nothing.
    const QString error = s_.lastError();
    if (const FailedReadCommitWatcher watcher = gFailedReadCommitWatcher.load())
        watcher(error);
    else
        std::fprintf(stderr, "a read's commit failed at its end: %s\n", qPrintable(error));
}

void refuseBareWrites(bool on)
{
    gRefuseBareWrites.store(on, std::memory_order_relaxed);
}

bool refusesBareWrites()
{
    return gRefuseBareWrites.load(std::memory_order_relaxed);
}

Session& Session::instance()
{
    static Session s;
    return s;
}

void Session::setError(const QString& message, int code) const
{
    lastError_ = message;
    lastErrorCode_ = code;
    // A handle the share no longer answers fails with an input/output
    // error, or with a page the engine then calls damaged.
    switch (code & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
        suspectHandles_ = true;
        break;
    default:
        break;
    }
}

int notReopenedCode()
{
    // An extended code of its own under "cannot open".
    return SQLITE_CANTOPEN | (64 << 8);
}

bool Session::handleFails(const QString& schemaName) const
{
    sqlite3_file* f = nullptr;
    if (!db_ ||
        sqlite3_file_control(db_, schemaName.toUtf8().constData(), SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK ||
        !f || !f->pMethods)
        return false;
    // The file's first bytes, as the engine reads them at each transaction;
    // no lock is needed to read them.
    char header[100];
    const int rc = f->pMethods->xRead(f, header, int(sizeof header), 0);
    return rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ;
}

namespace {
// Whether a fresh handle of the file reads its first bytes (and, `forWriting`,
// opens for writing), through the engine's layer.
bool opensAfresh(const QString& path, bool forWriting)
{
    LayerFile f;
    int outFlags = 0;
    if (f.open(path, SQLITE_OPEN_MAIN_DB | (forWriting ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY), nullptr,
               &outFlags) != SQLITE_OK)
        return false;
    if (forWriting && (outFlags & SQLITE_OPEN_READONLY))
        return false;
    char header[100];
    const int rc = f.get()->pMethods->xRead(f.get(), header, int(sizeof header), 0);
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
}

// Whether a file that did not attach again may attach later in the run: the
// share away again, another machine's save, a file gone a moment.
bool passingFailure(int code)
{
    switch (code & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}
} // namespace

Session::Lost Session::lettingGo(const QString& schemaName, const QString& path) const
{
    Lost l{path, QString(), 0, std::nullopt, db::lastChangeCount(path)};
    if (const auto id = identities_.constFind(schemaName.toLower()); id != identities_.cend())
        l.identity = *id;
    return l;
}

bool Session::reattach(const QString& schemaName, const QString& path)
{
    Lost before = lost_.value(schemaName);
    if (attachFile(schemaName, path, false, Queries::Now)) {
        lost_.remove(schemaName);
        if (notReopened_ == path)
            notReopened_.clear();
        // What is at the name now is not the file let go of (a backup copied
        // back meanwhile, another file put there): told at its next save.
        const auto now = identities_.constFind(schemaName.toLower());
        const std::optional<quint32> count = db::lastChangeCount(path);
        if (before.identity && now != identities_.cend() && *now != *before.identity)
            db::markFileReplaced(path, WriteObstacle::FileReplaced);
        else if (before.changeCount && count && qint32(*count - *before.changeCount) < 0)
            db::markFileReplaced(path, WriteObstacle::FileOlder);
        return true;
    }
    before.path = path;
    before.error = lastError_;
    before.code = lastErrorCode_;
    lost_.insert(schemaName, before);
    if (!passingFailure(lastErrorCode_))
        notReopened_ = path;
    return false;
}

void Session::dropPageCache()
{
    if (!db_ || inTransaction())
        return;
    // Once the transaction is over no page is in use: every page the
    // connection keeps of its files goes, and the next statement reads them
    // from the files.
    sqlite3_db_release_memory(db_);
}

void Session::rollBackLeftJournals(const QStringList& schemas)
{
    if (!db_ || inTransaction())
        return;
    const FailedCallKept failure;
    const QString error = lastError_;
    const int code = lastErrorCode_;
    for (const QString& name : schemas) {
        const QString sc = name.toLower();
        const QString path = attached_.value(sc);
        if (!path.isEmpty() && QFileInfo::exists(path + QStringLiteral("-journal")))
            (void)scalar(QStringLiteral("SELECT count(*) FROM ") + quoteIdent(sc) + QStringLiteral(".sqlite_master"));
    }
    lastError_ = error;
    lastErrorCode_ = code;
}

bool Session::reopenFailing(const QStringList& writes)
{
    if (!db_ || inTransaction() || (!suspectHandles_ && lost_.isEmpty() && writes.isEmpty()))
        return false;
    const QString error = lastError_;
    const int code = lastErrorCode_;
    QStringList due;
    bool reopened = false;
    // The connection's own file (in the session folder, on the same share):
    // a new connection on it, every file attached again on that one (the
    // connection's temporary tables go, as when the session moves).
    if (suspectHandles_ && handleFails(schema::Main) && opensAfresh(mainPath_, false)) {
        if (sqlite3* h = openConnection(mainPath_, busyTimeoutMs_)) {
            struct Kept {
                QString schema, path;
                QVariant sync;
                Lost was;
            };
            QList<Kept> files;
            for (auto it = attached_.cbegin(); it != attached_.cend(); ++it)
                files.append({it.key(), it.value(),
                              scalar(QStringLiteral("PRAGMA ") + quoteIdent(it.key()) + QStringLiteral(".synchronous")),
                              lettingGo(it.key(), it.value())});
            sqlite3_close_v2(db_);
            db_ = h;
            sqlite3_set_authorizer(db_, &Session::authorize, this);
            attached_.clear();
            identities_.clear();
            pendingQueries_.clear();
            reopened = true;
            for (const Kept& k : std::as_const(files)) {
                lost_.insert(k.schema, k.was);
                if (reattach(k.schema, k.path) && k.sync.isValid())
                    exec(QStringLiteral("PRAGMA ") + quoteIdent(k.schema) + QStringLiteral(".synchronous=") +
                         k.sync.toString());
            }
        }
    }
    if (suspectHandles_) {
        for (auto it = attached_.cbegin(); it != attached_.cend(); ++it)
            if (handleFails(it.key()) && opensAfresh(it.value(), false))
                due << it.key();
    }
    for (const QString& sc : writes) {
        const QString n = sc.toLower();
        if (attached_.contains(n) && !due.contains(n) &&
            sqlite3_db_readonly(db_, n.toUtf8().constData()) == 1 && opensAfresh(attached_.value(n), true))
            due << n;
    }
    for (const QString& sc : std::as_const(due)) {
        const QString path = attached_.value(sc);
        // Kept as it was set: the work file's commits are not synced.
        const QVariant sync = scalar(QStringLiteral("PRAGMA ") + quoteIdent(sc) + QStringLiteral(".synchronous"));
        const Lost was = lettingGo(sc, path);
        if (!detach(sc))
            continue;
        lost_.insert(sc, was);
        if (!reattach(sc, path))
            continue;
        reopened = true;
        if (sync.isValid())
            exec(QStringLiteral("PRAGMA ") + quoteIdent(sc) + QStringLiteral(".synchronous=") + sync.toString());
    }
    for (const QString& sc : lost_.keys())
        if (!due.contains(sc))
            reopened = reattach(sc, lost_.value(sc).path) || reopened;
    // Looked for again after the next failure of the kind.
    suspectHandles_ = false;
    lastError_ = error;
    lastErrorCode_ = code;
    return reopened;
}

bool bindValue(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(st, i) == SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, v.toBool() ? 1 : 0) == SQLITE_OK;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return sqlite3_bind_int64(st, i, v.toLongLong()) == SQLITE_OK;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return sqlite3_bind_int64(st, i, sqlite3_int64(v.toULongLong())) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, i, v.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: {
        const QByteArray b = vntext::nfc(v.toString()).toUtf8();
        return sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

QVariant columnValue(sqlite3_stmt* st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, c));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                          sqlite3_column_bytes(st, c)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c)));
    default: return QVariant();
    }
}

sqlite3_stmt* Session::prepare(const QString& sql, const Params& params, QString* tail) const
{
    if (!db_) {
        setError(QStringLiteral("database not open"));
        return nullptr;
    }
    refusedWrite_.clear();
    const QByteArray utf = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* t = nullptr;
    int rc = sqlite3_prepare_v2(db_, utf.constData(), int(utf.size()), &st, &t);
    // A stored query another connection made after this one attached the
    // file has no view here yet: make it (and the ones it reads), and try
    // again.
    static const QString missing = QStringLiteral("no such table: ");
    for (int tries = 0; tries < 8 && rc != SQLITE_OK; ++tries) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        if (!message.startsWith(missing))
            break;
        const QString name = message.mid(missing.size()).trimmed();
        bool made = false;
        for (auto it = attached_.cbegin(); it != attached_.cend() && !name.contains(u'.'); ++it) {
            if (hasStoredQuery(it.key(), name)) {
                made = const_cast<Session*>(this)->createView(name, storedQuery(it.key(), name));
                break;
            }
        }
        if (!made)
            break;
        rc = sqlite3_prepare_v2(db_, utf.constData(), int(utf.size()), &st, &t);
    }
    if (rc != SQLITE_OK) {
        const QString why = (rc & 0xff) == SQLITE_AUTH && !refusedWrite_.isEmpty()
                                ? refusedWrite_
                                : QString::fromUtf8(sqlite3_errmsg(db_));
        refusedWrite_.clear();
        setError(why + QStringLiteral(" [") + sql + u']', sqlite3_extended_errcode(db_));
        return nullptr;
    }
    // The tail is handed back as text: the buffer it points into ends here.
    if (tail)
        *tail = t ? QString::fromUtf8(t, int(utf.constData() + utf.size() - t)) : QString();
    if (!st)
        return nullptr;
    const int n = sqlite3_bind_parameter_count(st);
    if (n != params.size()) {
        sqlite3_finalize(st);
        setError(QStringLiteral("%1 parameters expected, %2 given [%3]").arg(n).arg(params.size()).arg(sql));
        return nullptr;
    }
    for (int i = 0; i < n; ++i)
        bindValue(st, i + 1, params[i]);
    return st;
}

namespace {

// Whether the text after a statement holds another one (blanks, comments and
// semicolons do not count; text that does not parse does).
bool holdsAnotherStatement(sqlite3* db, const QString& tail)
{
    QByteArray rest = tail.toUtf8();
    while (!rest.isEmpty()) {
        sqlite3_stmt* st = nullptr;
        const char* t = nullptr;
        if (sqlite3_prepare_v2(db, rest.constData(), int(rest.size()), &st, &t) != SQLITE_OK)
            return true;
        if (st) {
            sqlite3_finalize(st);
            return true;
        }
        if (!t || t == rest.constData())
            return false;
        rest = rest.mid(int(t - rest.constData()));
    }
    return false;
}

} // namespace

bool Session::exec(const QString& sql, const Params& params)
{
    lastError_.clear();
    lastErrorCode_ = 0;
    QString tail;
    sqlite3_stmt* st = prepare(sql, params, &tail);
    if (!st)
        return lastError_.isEmpty();
    if (holdsAnotherStatement(db_, tail)) {
        sqlite3_finalize(st);
        setError(QStringLiteral("more than one statement [") + sql + u']', SQLITE_MISUSE);
        return false;
    }
    if (statementFaults(*this, st)) {
        sqlite3_finalize(st);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        setError(QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" [") + sql + u']',
                 sqlite3_extended_errcode(db_));
        sqlite3_finalize(st);
        return false;
    }
    sqlite3_finalize(st);
    return true;
}

bool Session::execScript(const QString& sql)
{
    lastError_.clear();
    refusedWrite_.clear();
    if (!db_) {
        setError(QStringLiteral("database not open"));
        return false;
    }
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString why = (sqlite3_errcode(db_) & 0xff) == SQLITE_AUTH && !refusedWrite_.isEmpty()
                                ? refusedWrite_ + QStringLiteral(" [") + sql + u']'
                                : QString::fromUtf8(err ? err : "error");
        refusedWrite_.clear();
        setError(why, sqlite3_extended_errcode(db_));
        sqlite3_free(err);
        return false;
    }
    return true;
}

QVariant Session::scalar(const QString& sql, const Params& params)
{
    lastError_.clear();
    sqlite3_stmt* st = prepare(sql, params);
    if (!st)
        return QVariant();
    QVariant v;
    if (statementFaults(*this, st)) {
        sqlite3_finalize(st);
        return v;
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        v = columnValue(st, 0);
    else if (rc != SQLITE_DONE)
        setError(QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" [") + sql + u']',
                 sqlite3_extended_errcode(db_));
    sqlite3_finalize(st);
    return v;
}

Recordset Session::query(const QString& sql, const Params& params)
{
    return Recordset::snapshot(*this, sql, params);
}

QVariantList Session::readColumn(const QString& sql, const Params& params) const
{
    QVariantList out;
    sqlite3_stmt* st = prepare(sql, params);
    if (!st)
        return out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out << columnValue(st, 0);
    if (rc != SQLITE_DONE)
        setError(QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" [") + sql + u']',
                 sqlite3_extended_errcode(db_));
    sqlite3_finalize(st);
    return out;
}

qint64 Session::changes() const
{
    return db_ ? sqlite3_changes64(db_) : 0;
}

qint64 Session::lastInsertId() const
{
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

bool Session::inTransaction() const
{
    return db_ && !sqlite3_get_autocommit(db_);
}

bool Session::attach(const QString& schemaName, const QString& path, bool create)
{
    return attachFile(schemaName, path, create, Queries::Now);
}

bool Session::attachTablesOnly(const QString& schemaName, const QString& path)
{
    return attachFile(schemaName, path, false, Queries::Never);
}

bool Session::attachQueriesLater(const QString& schemaName, const QString& path)
{
    return attachFile(schemaName, path, false, Queries::Later);
}

bool Session::exposePendingQueries(bool again)
{
    if (again)
        pendingQueries_ = attached_.keys();
    if (pendingQueries_.isEmpty())
        return true;
    const QStringList pending = std::exchange(pendingQueries_, {});
    // Every file's lock taken together, as a write's start takes them: a
    // read that held one file while it waited for another could hold up
    // another machine's commit that holds the second and needs the first.
    const bool own = !inTransaction() && beginWrite({}, pending);
    bool ok = true;
    for (const QString& n : pending)
        ok = exposeStoredQueries(n) && ok;
    if (own && inTransaction() && !exec(QStringLiteral("COMMIT")))
        exec(QStringLiteral("ROLLBACK"));
    return ok;
}

namespace {
std::optional<std::pair<quint64, quint64>> fileIdentity(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::pair<quint64, quint64>(quint64(st.st_dev), quint64(st.st_ino));
}
} // namespace

bool Session::attachFile(const QString& schemaName, const QString& path, bool create, Queries queries)
{
    lastError_.clear();
    if (inTransaction()) {
        setError(QStringLiteral("cannot attach inside a transaction: ") + path);
        return false;
    }
    if (isAttached(schemaName))
        detach(schemaName);
    // The look for the file gives its identity too: on a share each look
    // at a path is a round trip.
    const auto identity = fileIdentity(path);
    if (!create && !identity) {
        setError(QStringLiteral("file not found: ") + path, SQLITE_CANTOPEN);
        return false;
    }
    const auto remember = [&] {
        if (identity)
            identities_.insert(schemaName.toLower(), *identity);
        else
            rememberIdentity(schemaName.toLower(), path);
    };
    if (!exec(QStringLiteral("ATTACH DATABASE ? AS ") + quoteIdent(schemaName), {path}))
        return false;
    exec(QStringLiteral("PRAGMA ") + quoteIdent(schemaName) + QStringLiteral(".journal_mode=DELETE"));
    exec(QStringLiteral("PRAGMA ") + quoteIdent(schemaName) + QStringLiteral(".synchronous=EXTRA"));
    // The summaries read a year's lines several times over: keep them in the
    // page cache instead of going back to the file for every pass.
    exec(QStringLiteral("PRAGMA ") + quoteIdent(schemaName) + QStringLiteral(".cache_size=-65536"));
    // The attachment read the file's schema under a lock of it, and failed on
    // a file that is not a database: with no stored query to read, that
    // read is all it needs.
    if (queries != Queries::Now) {
        attached_.insert(schemaName.toLower(), path);
        remember();
        if (queries == Queries::Later)
            pendingQueries_ << schemaName.toLower();
        lastError_.clear();
        return true;
    }
    // What the attachment reads of the file, under one lock of it (on a
    // shared folder each lock is a round trip).
    exec(QStringLiteral("BEGIN"));
    // A file that is not a database fails only on first read: read now.
    if (!exec(QStringLiteral("SELECT count(*) FROM ") + quoteIdent(schemaName) + QStringLiteral(".sqlite_master"))) {
        const QString err = lastError_;
        const int code = lastErrorCode_;
        if (inTransaction())
            exec(QStringLiteral("ROLLBACK"));
        exec(QStringLiteral("DETACH DATABASE ") + quoteIdent(schemaName));
        setError(err, code);
        return false;
    }
    attached_.insert(schemaName.toLower(), path);
    remember();
    exposeStoredQueries(schemaName);
    if (inTransaction())
        exec(QStringLiteral("COMMIT"));
    lastError_.clear();
    return true;
}

bool Session::detach(const QString& schemaName)
{
    if (!isAttached(schemaName))
        return true;
    // The views its stored queries were exposed as go with the file: left
    // behind they would read a file no longer there, and every later rename
    // of a table fails on them.
    const QStringList views = storedQueries(schemaName);
    for (const QString& v : views)
        exec(QStringLiteral("DROP VIEW IF EXISTS temp.") + quoteIdent(v));
    const bool ok = exec(QStringLiteral("DETACH DATABASE ") + quoteIdent(schemaName));
    if (ok) {
        attached_.remove(schemaName.toLower());
        identities_.remove(schemaName.toLower());
        pendingQueries_.removeAll(schemaName.toLower());
    }
    // A query of the same name kept by a file still attached stands again.
    for (const QString& v : views)
        for (auto it = attached_.cbegin(); it != attached_.cend(); ++it)
            if (hasStoredQuery(it.key(), v))
                createView(v, storedQuery(it.key(), v));
    return ok;
}

void Session::detachAll()
{
    // Every file goes: the views of each are read and dropped under one lock
    // of each file (on a shared folder each lock is a round trip), and none
    // is made again for a file still attached, which goes too.
    const QStringList names = attached_.keys();
    // Their locks taken together (see exposePendingQueries).
    const bool together = !inTransaction() && beginWrite({}, names);
    for (const QString& n : names)
        for (const QString& v : storedQueries(n))
            exec(QStringLiteral("DROP VIEW IF EXISTS temp.") + quoteIdent(v));
    if (together && inTransaction() && !exec(QStringLiteral("COMMIT")))
        exec(QStringLiteral("ROLLBACK"));
    for (const QString& n : names)
        if (exec(QStringLiteral("DETACH DATABASE ") + quoteIdent(n))) {
            attached_.remove(n);
            identities_.remove(n);
            pendingQueries_.removeAll(n);
        }
}

bool Session::isAttached(const QString& schemaName) const
{
    return attached_.contains(schemaName.toLower());
}

QString Session::pathOf(const QString& schemaName) const
{
    return attached_.value(schemaName.toLower());
}

void Session::rememberIdentity(const QString& schemaName, const QString& path)
{
    if (const auto id = fileIdentity(path))
        identities_.insert(schemaName, *id);
    else
        identities_.remove(schemaName);
}

QString Session::schemaOfPath(const QString& path) const
{
    // The file's identity on its disk, taken once per attachment: on a share
    // a path's resolution is a request for each of its folders.
    // A file put in place of an attached one under its name (a restore) is
    // still that attachment's.
    const auto want = fileIdentity(path);
    if (!want)
        return QString();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (auto it = attached_.cbegin(); it != attached_.cend(); ++it) {
        const auto known = identities_.constFind(it.key());
        if ((known != identities_.cend() ? *known == *want : fileIdentity(it.value()) == want) ||
            QFileInfo(it.value()).absoluteFilePath() == absolute)
            return it.key();
    }
    return QString();
}

QStringList Session::attachedSchemas() const
{
    return attached_.keys();
}

QString Session::tableName(const QString& schemaName, const QString& table) const
{
    if (!db_ || (!isAttached(schemaName) && schemaName != QLatin1String("main") && schemaName != QLatin1String("temp")))
        return QString();
    // A lookup is not a failure worth reporting: the caller's last error stays.
    const QString saved = lastError_;
    const int savedCode = lastErrorCode_;
    const QVariantList v = readColumn(QStringLiteral("SELECT name FROM ") + quoteIdent(schemaName) +
                                          QStringLiteral(".sqlite_master WHERE type='table' AND lower(name)=lower(?) LIMIT 1"),
                                      {table});
    lastError_ = saved;
    lastErrorCode_ = savedCode;
    return v.isEmpty() ? QString() : v.first().toString();
}

bool Session::hasTable(const QString& schemaName, const QString& table) const
{
    return !tableName(schemaName, table).isEmpty();
}

namespace {

QStringList texts(const QVariantList& values)
{
    QStringList out;
    out.reserve(values.size());
    for (const QVariant& v : values)
        out << v.toString();
    return out;
}

} // namespace

QStringList Session::tables(const QString& schemaName) const
{
    return texts(readColumn(QStringLiteral("SELECT name FROM ") + quoteIdent(schemaName) +
                            QStringLiteral(".sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ORDER BY name")));
}

QStringList Session::columns(const QString& schemaName, const QString& table) const
{
    // The table's name and its columns under one lock of the file, not one
    // each: on a share every lock is several round trips.
    std::optional<ReadTransaction> read;
    if (!inTransaction())
        read.emplace(*const_cast<Session*>(this));
    const QString real = tableName(schemaName, table);
    if (real.isEmpty())
        return QStringList();
    // The pragma of the file's own schema: the table-valued form reads the
    // main file's schema first, a lock of that file.
    const Recordset rs = const_cast<Session*>(this)->query(QStringLiteral("PRAGMA ") + quoteIdent(schemaName) +
                                                           QStringLiteral(".table_info(") + quoteIdent(real) + u')');
    QStringList out;
    const int col = rs.fieldIndex(QStringLiteral("name"));
    for (int i = 0; col >= 0 && i < rs.recordCount(); ++i)
        out << rs.valueAt(i, col).toString();
    return out;
}

bool Session::hasStoredQuery(const QString& schemaName, const QString& name) const
{
    if (!hasTable(schemaName, kStoredQueryTable))
        return false;
    const QString saved = lastError_;
    const int savedCode = lastErrorCode_;
    const QVariantList v = readColumn(QStringLiteral("SELECT count(*) FROM ") + quoteIdent(schemaName) + u'.' +
                                          kStoredQueryTable + QStringLiteral(" WHERE lower(name)=lower(?)"),
                                      {name});
    lastError_ = saved;
    lastErrorCode_ = savedCode;
    return !v.isEmpty() && v.first().toLongLong() > 0;
}

QString Session::storedQuery(const QString& schemaName, const QString& name) const
{
    if (!hasTable(schemaName, kStoredQueryTable))
        return QString();
    const QVariantList v = readColumn(QStringLiteral("SELECT sql FROM ") + quoteIdent(schemaName) + u'.' +
                                          kStoredQueryTable + QStringLiteral(" WHERE lower(name)=lower(?) LIMIT 1"),
                                      {name});
    return v.isEmpty() ? QString() : v.first().toString();
}

QStringList Session::storedQueries(const QString& schemaName) const
{
    if (!hasTable(schemaName, kStoredQueryTable))
        return QStringList();
    return texts(readColumn(QStringLiteral("SELECT name FROM ") + quoteIdent(schemaName) + u'.' + kStoredQueryTable +
                            QStringLiteral(" ORDER BY name")));
}

bool Session::createView(const QString& name, const QString& sql)
{
    exec(QStringLiteral("DROP VIEW IF EXISTS temp.") + quoteIdent(name));
    return exec(QStringLiteral("CREATE TEMP VIEW ") + quoteIdent(name) + QStringLiteral(" AS ") + sql);
}

bool Session::setStoredQuery(const QString& schemaName, const QString& name, const QString& sql)
{
    // A text the file already keeps is not written again: a reader must not
    // need the file's write lock (another machine may be saving).
    if (hasStoredQuery(schemaName, name) && storedQuery(schemaName, name) == sql)
        return createView(name, sql);
    const QString tbl = quoteIdent(schemaName) + u'.' + kStoredQueryTable;
    // The text is kept as a write of the file: of its own, or one that joins
    // the read under way; inside a write it is part of that write.
    std::optional<WriteTransaction> joined;
    if (!inTransaction() || (declared_ && declared_->joinable))
        joined.emplace(*this, QStringList{schemaName});
    const bool kept =
        (!joined || joined->ok()) &&
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + tbl +
             QStringLiteral(" (name TEXT PRIMARY KEY COLLATE NOCASE, sql TEXT NOT NULL)")) &&
        exec(QStringLiteral("INSERT INTO ") + tbl +
                 QStringLiteral(" (name, sql) VALUES (?, ?) ON CONFLICT(name) DO UPDATE SET sql=excluded.sql"),
             {name, sql}) &&
        (!joined || joined->commit());
    joined.reset();
    if (kept)
        return createView(name, sql);
    // The file could not keep the text (another connection holds its write
    // lock, or it is read-only): this session still reads through it.
    const QString err = lastError_;
    const int code = lastErrorCode_;
    createView(name, sql);
    setError(err, code);
    return false;
}

bool Session::removeStoredQuery(const QString& schemaName, const QString& name)
{
    if (!hasTable(schemaName, kStoredQueryTable))
        return true;
    exec(QStringLiteral("DROP VIEW IF EXISTS temp.") + quoteIdent(name));
    std::optional<WriteTransaction> joined; // as in setStoredQuery
    if (!inTransaction() || (declared_ && declared_->joinable))
        joined.emplace(*this, QStringList{schemaName});
    return (!joined || joined->ok()) &&
           exec(QStringLiteral("DELETE FROM ") + quoteIdent(schemaName) + u'.' + kStoredQueryTable +
                    QStringLiteral(" WHERE lower(name)=lower(?)"),
                {name}) &&
           (!joined || joined->commit());
}

bool Session::exposeStoredQueries(const QString& schemaName)
{
    if (!hasTable(schemaName, kStoredQueryTable))
        return true;
    Recordset rs = query(QStringLiteral("SELECT name, sql FROM ") + quoteIdent(schemaName) + u'.' + kStoredQueryTable);
    bool ok = true;
    for (int i = 0; i < rs.recordCount(); ++i)
        ok = createView(rs.valueAt(i, 0).toString(), rs.valueAt(i, 1).toString()) && ok;
    return ok;
}

bool Session::integrityCheck(const QString& schemaName, QString* report)
{
    Recordset rs = query(QStringLiteral("PRAGMA ") + quoteIdent(schemaName) + QStringLiteral(".integrity_check"));
    if (!rs.ok()) {
        if (report)
            *report = rs.error();
        return false;
    }
    QStringList lines;
    for (int i = 0; i < rs.recordCount(); ++i)
        lines << rs.valueAt(i, 0).toString();
    if (report)
        *report = lines.join(u'\n');
    return lines.size() == 1 && lines.first() == QLatin1String("ok");
}

std::optional<bool> Session::quickCheckOnCopy(const QString& schemaName)
{
    if (!inTransaction() || !isAttached(schemaName))
        return std::nullopt;
    // The file's lock, within the transaction (held already when it read
    // the file before).
    if (!query(QStringLiteral("SELECT count(*) FROM ") + quoteIdent(schemaName) + QStringLiteral(".sqlite_master")).ok())
        return std::nullopt;
    sqlite3_file* in = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(db_, schemaName.toUtf8().constData(), SQLITE_FCNTL_FILE_POINTER, &in) != SQLITE_OK ||
        !in || !in->pMethods || in->pMethods->xFileSize(in, &size) != SQLITE_OK || size <= 0)
        return std::nullopt;
    // Named as the session's own files are: a copy left by a killed run is
    // swept with them. Scratch, gone once checked: written through the
    // engine's layer, each write checked, and never synced.
    const QString copyPath = tempMainPath();
    const QByteArray copyName = QFile::encodeName(copyPath);
    struct Remove {
        const QByteArray& name;
        ~Remove() { ::unlink(name.constData()); }
    } remove{copyName};
    bool copied = false;
    {
        LayerFile out;
        if (out.open(copyPath, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE) !=
            SQLITE_OK)
            return std::nullopt;
        // A share's server takes a read of this size in a few requests; the
        // layer writes at most a page of the largest size in one call.
        constexpr int kChunk = 1 << 20;
        constexpr int kWrite = 65536;
        QByteArray buffer(kChunk, Qt::Uninitialized);
        copied = true;
        for (sqlite3_int64 at = 0; copied && at < size; at += kChunk) {
            const int n = int(std::min<sqlite3_int64>(kChunk, size - at));
            copied = in->pMethods->xRead(in, buffer.data(), n, at) == SQLITE_OK;
            for (int done = 0; copied && done < n; done += kWrite)
                copied = out.get()->pMethods->xWrite(out.get(), buffer.constData() + done, std::min(kWrite, n - done),
                                                     at + done) == SQLITE_OK;
        }
    }
    if (!copied)
        return std::nullopt;
    // The check as the attachment would run it: the same functions and
    // collation, the same page cache.
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(copyName.constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return std::nullopt;
    }
    registerFunctions(h);
    sqlite3_exec(h, "PRAGMA main.cache_size=-65536", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    QStringList lines;
    int rc = sqlite3_prepare_v2(h, "PRAGMA main.quick_check", -1, &st, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    if (rc != SQLITE_DONE || lines.isEmpty())
        return std::nullopt;
    return lines.size() == 1 && lines.first() == QLatin1String("ok");
}

bool Session::vacuumInto(const QString& schemaName, const QString& targetPath)
{
    return exec(QStringLiteral("VACUUM ") + quoteIdent(schemaName) + QStringLiteral(" INTO ?"), {targetPath});
}

// --- Transaction ---

QStringList schema::lockOrder(const QStringList& schemas)
{
    static const QStringList fixed{Main, Work, Local, Finance, Reference, Assets};
    QStringList known, others;
    for (const QString& name : schemas) {
        const QString n = name.toLower();
        QStringList& to = fixed.contains(n) ? known : others;
        if (!known.contains(n) && !others.contains(n))
            to << n;
    }
    std::sort(known.begin(), known.end(),
              [](const QString& a, const QString& b) { return fixed.indexOf(a) < fixed.indexOf(b); });
    std::sort(others.begin(), others.end());
    return known + others;
}

// Undoes what a nested transaction did and ends it.
static void undoSavepoint(Session& s, const QString& savepoint)
{
    s.exec(QStringLiteral("ROLLBACK TO ") + savepoint);
    s.exec(QStringLiteral("RELEASE ") + savepoint);
}

bool Transaction::takeNames(const QStringList& writes)
{
    for (const QString& sc : schema::lockOrder(writes)) {
        if (sc != schema::Main && !s_.isAttached(sc)) {
            // A file let go of to be opened again: why it did not attach.
            if (const auto lost = s_.lost_.constFind(sc); lost != s_.lost_.cend() && lost->code != 0) {
                if (lost->path == s_.notReopened_)
                    s_.setError(QStringLiteral("the file does not open again: ") + lost->path + QStringLiteral(" (") +
                                    lost->error + u')',
                                notReopenedCode());
                else
                    s_.setError(lost->error, lost->code);
                return false;
            }
            s_.setError(QStringLiteral("a transaction names a file that is not attached: ") + sc);
            return false;
        }
        writes_ << sc;
    }
    return true;
}

void Transaction::openWrite(const QStringList& writes)
{
    if (writes.isEmpty()) {
        s_.setError(QStringLiteral("a write transaction names no file"));
        return;
    }
    if (s_.inTransaction()) {
        openSavepoint(writes);
        return;
    }
    if (s_.beforeWrite_)
        s_.beforeWrite_(s_);
    s_.reopenFailing(writes);
    if (!takeNames(writes))
        return;
    ok_ = s_.beginWrite(writes_);
    // The first look at the files (their locks, before anything is written)
    // may be what finds a handle the share no longer answers: those are
    // opened again and the start tried once more.
    if (!ok_ && !s_.inTransaction() && s_.suspectHandles_ && s_.reopenFailing(writes_)) {
        writes_.clear();
        ok_ = takeNames(writes) && s_.beginWrite(writes_);
    }
    if (ok_)
        s_.declared_ = Session::Declared{writes_, false, {}};
}

void Transaction::openRead()
{
    if (s_.inTransaction()) {
        openSavepoint({});
        return;
    }
    s_.reopenFailing({});
    ok_ = s_.beginWrite({});
    if (ok_)
        s_.declared_ = Session::Declared{{}, true, {}};
}

void Transaction::openSavepoint(const QStringList& writes)
{
    // One that writes sits in a declared transaction; one that only reads
    // may sit in any (the engine's own reads of a file).
    if (!s_.inTransaction() || (!writes.isEmpty() && !s_.declared_)) {
        s_.setError(QStringLiteral("a savepoint with no transaction open to write in"));
        return;
    }
    if (!takeNames(writes))
        return;
    static std::atomic<int> counter{0};
    savepoint_ = QStringLiteral("sp%1").arg(++counter);
    ok_ = s_.exec(QStringLiteral("SAVEPOINT ") + savepoint_);
    if (!ok_)
        return;
    // A read transaction takes the files now; a write holds them, or must
    // have named them (a read outside the guards names none).
    if (writes_.isEmpty()) {
    } else if (s_.declared_->joinable) {
        ok_ = s_.joinRead(writes_);
    } else {
        for (const QString& sc : std::as_const(writes_)) {
            if (s_.holdsWriteLock(sc))
                continue;
            s_.setError(QStringLiteral("write lock not taken by the enclosing transaction: ") + sc);
            ok_ = false;
            break;
        }
    }
    if (!ok_) {
        const QString err = s_.lastError();
        const int code = s_.lastErrorCode();
        undoSavepoint(s_, savepoint_);
        s_.setError(err, code);
    }
}

void Transaction::ended()
{
    if (savepoint_.isEmpty()) {
        const bool wrote = s_.declared_ && !s_.declared_->writes.isEmpty();
        s_.declared_.reset();
        if (wrote)
            s_.writeEnded();
    }
}

Transaction::~Transaction()
{
    if (!done_)
        rollback();
}

bool Transaction::commit()
{
    if (!ok_ || done_)
        return false;
    if (savepoint_.isEmpty()) {
        if (!s_.inTransaction()) {
            // A failed statement's rollback ended it already: only a
            // transaction that could write nothing has lost nothing.
            const bool wroteNothing = s_.declared_ && s_.declared_->writes.isEmpty();
            const QStringList written = s_.declared_ ? s_.declared_->writes : writes_;
            done_ = true;
            ended();
            if (!wroteNothing)
                s_.setError(QStringLiteral("the transaction was rolled back"));
            s_.rollBackLeftJournals(written);
            s_.dropPageCache();
            return wroteNothing;
        }
        const QString outside = s_.writtenOutside();
        if (!outside.isEmpty()) {
            s_.setError(QStringLiteral("write to a file the transaction did not name: ") + outside);
            rollback();
            return false;
        }
    }
    const bool ok = savepoint_.isEmpty() ? s_.exec(QStringLiteral("COMMIT"))
                                         : s_.exec(QStringLiteral("RELEASE ") + savepoint_);
    if (ok) {
        done_ = true;
        ended();
    } else if (savepoint_.isEmpty() && !s_.inTransaction()) {
        // The engine rolled the failed commit back. Its cache may still hold
        // pages of it (a disk that lost the journal it was given leaves the
        // rollback nothing to play back), which the next write would store:
        // the files written are read afresh before anything else.
        const QStringList written = s_.declared_ ? s_.declared_->writes : writes_;
        done_ = true;
        ended();
        s_.rollBackLeftJournals(written);
        s_.dropPageCache();
    }
    return ok;
}

void Transaction::rollback()
{
    if (done_ || !ok_) {
        done_ = true;
        return;
    }
    const QString err = s_.lastError();
    const int code = s_.lastErrorCode();
    const QStringList written = savepoint_.isEmpty() && s_.declared_ ? s_.declared_->writes : QStringList();
    if (savepoint_.isEmpty()) {
        s_.exec(QStringLiteral("ROLLBACK"));
    } else {
        undoSavepoint(s_, savepoint_);
    }
    ended();
    if (savepoint_.isEmpty()) {
        s_.rollBackLeftJournals(written);
        s_.dropPageCache();
    }
    s_.setError(err, code); // keep the failure that caused the rollback
    done_ = true;
}

// --- ScopedAttach ---

ScopedAttach::ScopedAttach(Session& s, const QString& path, bool create) : s_(s)
{
    static std::atomic<int> counter{0};
    alias_ = QStringLiteral("ext%1").arg(++counter);
    ok_ = s_.attach(alias_, path, create);
}

ScopedAttach::~ScopedAttach()
{
    if (ok_)
        s_.detach(alias_);
}

} // namespace db
