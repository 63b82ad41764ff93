#include "platform/db/superjournal.h"
#include "platform/db/session.h"
#include "platform/db/vfswrap.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

struct Layer {
    QMutex mutex;
    QString folder;
    // Super-journals found beside the journal's file: the name the journal
    // gives -> the path here.
    QHash<QByteArray, QString> found;
    std::optional<LostSuperJournal> lost;
    std::optional<WriteObstacle> refused;
};

Layer& layer()
{
    static Layer* l = new Layer; // never destroyed: connections may close at exit
    return *l;
}

QString folderName()
{
    QMutexLocker lock(&layer().mutex);
    return layer().folder;
}

sqlite3_vfs* gBase = nullptr;
sqlite3_vfs gVfs;

struct File {
    sqlite3_file base;
    sqlite3_file* real;
    char* path;
    bool mainJournal;
    // A rollback journal's writes not handed on yet: one run of bytes at
    // `pendingAt` (see JournalWrites).
    char* pending;
    int pendingSize;
    int pendingCapacity;
    sqlite3_int64 pendingAt;
    // The error the system answered when the kept writes were handed on, kept
    // until the journal's transaction ends (see JournalWrites), and the
    // system's error number with it.
    int failed;
    int failedErrno;
    // A database file: the lock the engine holds on it, and the change count
    // its header gave when the lock was taken (see versionMoved).
    bool mainDb;
    int lockLevel;
    bool versionKnown;
    unsigned char version[4];
    // A journal whose file's change count was looked at already.
    bool versionChecked;
    // A journal made for a commit of this copy's (not a hot one opened to
    // be played back).
    bool madeForCommit;
    // A database file: the latest change count this handle knows the file
    // had (read at the start of a transaction, or written by a commit of its
    // own that ended), and the file it opened (device and inode at its name
    // then).
    bool seenKnown;
    unsigned char seen[4];
    bool identityKnown;
    dev_t device;
    ino_t inode;
    // Found put back by an older copy of itself, or another file found at
    // its name: nothing is committed to it through this handle.
    WriteObstacle::Kind replaced;
    // A database file: when the engine last wrote to it (the system's boot
    // clock, ms; 0 none since its lock), and whether the super-journal of
    // its commit went (the commit stands).
    qint64 lastWriteMs;
    bool commitStood;
    // That commit is this copy's own (not a hot journal played back).
    bool ownCommit;
};

// The system's error number of the last file call of this thread that
// failed. The engine keeps one only for a failed statement, and keeps it
// after: a failed commit would be told by an older failure's number.
thread_local int tFailedErrno = 0;
int systemErrno()
{
    return gBase && gBase->xGetLastError ? gBase->xGetLastError(gBase, 0, nullptr) : 0;
}
// Whether that call was on one of the engine's own temporary files (sorts,
// statement journals, temporary tables), which the system's layer makes
// without a name in the temp folder, not beside the data files.
thread_local bool tFailedOnTemp = false;
// A call's answer, its failure noted; `temp`: the call was on such a file.
int noted(int rc, bool temp = false)
{
    const int primary = rc & 0xff;
    // A short read and a removal of what is not there are no failures.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ && rc != SQLITE_IOERR_DELETE_NOENT && primary != SQLITE_BUSY &&
        primary != SQLITE_LOCKED) {
        tFailedErrno = systemErrno();
        tFailedOnTemp = temp;
    }
    return rc;
}

// The database files open through the layer, for the look of a journal at
// its file (versionMoved).
std::vector<File*>& databases()
{
    static auto* v = new std::vector<File*>; // never destroyed: connections may close at exit
    return *v;
}
// The files whose commit was refused for another machine's commit made
// meanwhile: nothing of them changes until their transaction ends.
QList<QByteArray>& movedUnder()
{
    static auto* l = new QList<QByteArray>;
    return *l;
}
std::atomic<int> gMovedCount{0};

qint64 bootMs()
{
    struct timespec ts {};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// How long a commit's step may come after the one before it before it
// looks whether another machine took over: far above a step's round trip on
// a share, below any pause a share drops locks in.
std::atomic<int> gCommitPauseMs{100};

// A page write this long or longer may have landed late (setLateWriteHook):
// the pause above, and where that is 0 (every step looked at) its usual
// length, since a page write outlasting it marks the file for every copy.
qint64 lateWriteMs()
{
    const int pause = gCommitPauseMs.load();
    return pause > 0 ? pause : 100;
}
std::atomic<LateWriteHook> gLateWriteHook{nullptr};
std::atomic<CommitLook> gCommitLook{nullptr};

// This process's commits of the last minutes, by file: when each ended.
QHash<QByteArray, QList<qint64>>& commitTimes()
{
    static auto* h = new QHash<QByteArray, QList<qint64>>;
    return *h;
}
constexpr qint64 kCommitsKeptMs = 10 * 60 * 1000;

// The change count is the header's four bytes at 24.
constexpr sqlite3_int64 kChangeCount = 24;
quint32 changeCount(const unsigned char* b)
{
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

void noteVersion(File* p, const void* buf, int n, sqlite3_int64 at, bool written)
{
    if (!p->mainDb || at > kChangeCount || at + n < kChangeCount + 4)
        return;
    // The first read of a lock shows what the transaction started from; the
    // copy's own writes move it on.
    if (!written && (p->versionKnown || p->lockLevel < SQLITE_LOCK_SHARED))
        return;
    std::memcpy(p->version, static_cast<const unsigned char*>(buf) + (kChangeCount - at), 4);
    // Every commit moves the count on: one that went back from what this
    // handle knew is an older copy put over the file (a backup copied back).
    if (!written && !p->versionKnown) {
        if (p->seenKnown && qint32(changeCount(p->version) - changeCount(p->seen)) < 0)
            p->replaced = WriteObstacle::FileOlder;
        std::memcpy(p->seen, p->version, 4);
        p->seenKnown = true;
    }
    p->versionKnown = true;
}

QByteArray journalFileOf(const char* journal)
{
    static const QByteArray suffix("-journal");
    const QByteArray j(journal ? journal : "");
    return j.endsWith(suffix) ? j.left(j.size() - suffix.size()) : QByteArray();
}

bool movedRefused(const char* path)
{
    if (gMovedCount.load() == 0 || !path)
        return false;
    const QByteArray p(path);
    QMutexLocker lock(&layer().mutex);
    return movedUnder().contains(p) || movedUnder().contains(journalFileOf(path));
}

// A rollback journal is written a few bytes at a time (for each page, its
// number, the page and a checksum), each write a round trip on a share. Its
// writes are kept here and handed on as one write at the first call that
// could depend on them: any write, truncation, sync, lock or unlock of any
// file, a read or close of the journal, a file's removal (its size counts
// them without handing them on). So the
// system receives every journal write before any later change of any file,
// in the same order with respect to them; a process stopped meanwhile leaves
// the files as they were at the last such call, a state the unbuffered
// writes passed through too; and the journal is whole on disk at each sync.
//
// The engine was told the kept writes were made. When the system refuses
// them (a full or failing disk) they stay kept, and are tried again at each
// such call; no other file changes while they are not on the disk (the call
// that would change it answers the error), so no page they keep is ever
// overwritten first. The journal's own calls answer the error from then on
// until its transaction ends (it is truncated to nothing, removed or
// closed): the engine then takes its transaction as failed, and the journal
// as it stands on the disk is what a later reader rolls back from, as after
// a process stopped at the failed call.
class JournalWrites {
public:
    // The engine's own file calls write at most 128 KiB less a byte at once.
    static constexpr int kMaxRun = 1 << 16;

    // Keeps a journal write, handing on the run kept first when the write
    // does not continue or fall within it.
    static int keep(File* p, const void* buf, int n, sqlite3_int64 at)
    {
        std::lock_guard<std::mutex> lock(mutex());
        if (p->failed != SQLITE_OK)
            return answerFailed(p);
        const sqlite3_int64 end = p->pendingAt + p->pendingSize;
        const bool inside = p->pendingSize > 0 && at >= p->pendingAt && at <= end;
        if (!inside || at + n - p->pendingAt > kMaxRun) {
            if (const int rc = flushLocked(p); rc != SQLITE_OK)
                return rc;
            if (n >= kMaxRun)
                return remember(p, p->real->pMethods->xWrite(p->real, buf, n, at));
            p->pendingAt = at;
        }
        const int offset = int(at - p->pendingAt);
        const int size = std::max(p->pendingSize, offset + n);
        if (size > p->pendingCapacity) {
            const int capacity = std::max(size, std::min(kMaxRun, std::max(4096, p->pendingCapacity * 2)));
            char* grown = static_cast<char*>(std::realloc(p->pending, size_t(capacity)));
            if (!grown)
                return SQLITE_NOMEM;
            p->pending = grown;
            p->pendingCapacity = capacity;
        }
        std::memcpy(p->pending + offset, buf, size_t(n));
        if (p->pendingSize == 0)
            held().push_back(p);
        p->pendingSize = size;
        return SQLITE_OK;
    }

    // Where the journal's kept writes end: its size once they are handed on.
    static sqlite3_int64 keptEnd(File* p)
    {
        std::lock_guard<std::mutex> lock(mutex());
        return p->pendingSize > 0 ? p->pendingAt + p->pendingSize : 0;
    }

    // The error the journal's kept writes met, SQLITE_OK when none.
    static int failure(File* p)
    {
        std::lock_guard<std::mutex> lock(mutex());
        return p->failed != SQLITE_OK ? answerFailed(p) : SQLITE_OK;
    }

    // Before a call of the journal's own: what it keeps goes; the error it
    // met, if it met one.
    static int own(File* p)
    {
        std::lock_guard<std::mutex> lock(mutex());
        return p->failed != SQLITE_OK ? answerFailed(p) : flushLocked(p);
    }

    // Hands on what every journal keeps: before any change of any file.
    static int flushAll()
    {
        std::lock_guard<std::mutex> lock(mutex());
        int first = SQLITE_OK;
        const std::vector<File*> journals = held();
        for (File* p : journals) {
            const int rc = flushLocked(p);
            if (first == SQLITE_OK)
                first = rc;
        }
        return first;
    }

    // The journal's sync answered `rc`. One that failed is remembered as a
    // refused write is: the system may have dropped what it was given since
    // the last sync (a network client drops the pages its server refused), so
    // the journal on the disk is no longer what the engine wrote. The
    // engine's rollback must not take it as read (an empty one would leave
    // the pages of the refused transaction in its cache, to be written by the
    // next one): its reads fail, and the engine drops its cache.
    static int synced(File* p, int rc)
    {
        std::lock_guard<std::mutex> lock(mutex());
        return remember(p, rc);
    }

    // The journal ends its transaction by being truncated to `size`: what it
    // keeps from there on is moot.
    static void truncated(File* p, sqlite3_int64 size)
    {
        std::lock_guard<std::mutex> lock(mutex());
        if (p->pendingSize > 0 && p->pendingAt >= size)
            forget(p);
        if (size == 0)
            p->failed = p->failedErrno = 0;
    }

    // The journal closes: what it keeps goes first, and its run is freed.
    // What the system still refuses is given up: the engine reads the journal
    // again only from the disk, and no page it keeps was overwritten.
    static int close(File* p)
    {
        std::lock_guard<std::mutex> lock(mutex());
        int rc = p->failed;
        if (const int last = flushLocked(p); last != SQLITE_OK) {
            forget(p);
            rc = rc != SQLITE_OK ? rc : last;
        }
        std::free(p->pending);
        p->pending = nullptr;
        p->pendingCapacity = 0;
        p->failed = p->failedErrno = 0;
        return rc;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex* m = new std::mutex; // never destroyed: connections may close at exit
        return *m;
    }
    static std::vector<File*>& held()
    {
        static auto* v = new std::vector<File*>;
        return *v;
    }
    static int remember(File* p, int rc)
    {
        if (rc == SQLITE_OK)
            return rc;
        noted(rc);
        if (p->failed == SQLITE_OK) {
            p->failed = rc;
            p->failedErrno = tFailedErrno;
        }
        return rc;
    }
    // The kept failure answered again, with its system error number.
    static int answerFailed(File* p)
    {
        tFailedErrno = p->failedErrno;
        tFailedOnTemp = false;
        return p->failed;
    }
    static void forget(File* p)
    {
        p->pendingSize = 0;
        auto& h = held();
        h.erase(std::remove(h.begin(), h.end(), p), h.end());
    }
    static int flushLocked(File* p)
    {
        if (p->pendingSize == 0)
            return SQLITE_OK;
        const int rc = p->real->pMethods->xWrite(p->real, p->pending, p->pendingSize, p->pendingAt);
        if (rc != SQLITE_OK)
            return remember(p, rc);
        forget(p);
        return SQLITE_OK;
    }
};

// The guard asked before a journal's sync (setCommitGuard). Once it has
// refused, every write, truncation and removal is asked too: the rollback of
// the refused write must not change the files either (a journal another
// copy made anew at the same name may be what it would play back).
std::atomic<CommitGuard> gCommitGuard{nullptr};
std::atomic<bool> gGuardRefused{false};
int refusedByGuard(const char* path)
{
    const CommitGuard guard = gCommitGuard.load();
    if (!guard || !path)
        return SQLITE_OK;
    const WriteObstacle why = guard(QFile::decodeName(path));
    if (why.kind == WriteObstacle::None)
        return SQLITE_OK;
    gGuardRefused.store(true);
    QMutexLocker lock(&layer().mutex);
    layer().refused = why;
    return commitRefusedCode();
}
// Every change of a file once the guard has refused.
int refusedSinceGuard(const char* path)
{
    if (movedRefused(path))
        return commitRefusedCode();
    return gGuardRefused.load() ? refusedByGuard(path) : SQLITE_OK;
}

// The journals open through the layer (see stillItsJournal).
std::vector<File*>& journals()
{
    static auto* v = new std::vector<File*>; // never destroyed: connections may close at exit
    return *v;
}

// Whether the rollback journal of the file at `file`, which this copy's
// commit is writing pages under, is still its own at its name: a machine
// that slept in the middle of a commit while the share let go of its locks
// may have had it rolled back and removed by another, which then saved.
bool stillItsJournal(const QByteArray& file)
{
    File* journal = nullptr;
    {
        QMutexLocker lock(&layer().mutex);
        for (File* f : journals())
            if (f->path && journalFileOf(f->path) == file)
                journal = f;
    }
    if (!journal)
        return true;
    (void)JournalWrites::flushAll();
    char own[28], there[28];
    if (journal->real->pMethods->xRead(journal->real, own, int(sizeof own), 0) != SQLITE_OK)
        return true;
    QFile named(QFile::decodeName(journal->path));
    // Gone: rolled back and removed by another. One that cannot be read
    // tells nothing.
    if (!named.open(QIODevice::ReadOnly))
        return QFileInfo::exists(named.fileName());
    return named.read(there, qint64(sizeof there)) == qint64(sizeof there) && std::memcmp(own, there, sizeof own) == 0;
}

// A commit under way (its journal synced) that paused for long before its
// next step (a machine asleep): refused when its journal is no longer its
// own, and nothing of the file changes until its transaction ends. Asked
// before each page write of the file (`p`), and, for every file with a
// commit under way (`p` null), before a journal or a super-journal goes
// (the step that makes the commit stand).
int pausedCommitTaken(File* p)
{
    const qint64 kPauseMs = gCommitPauseMs.load();
    const qint64 now = bootMs();
    QList<File*> due;
    {
        QMutexLocker lock(&layer().mutex);
        for (File* f : databases()) {
            if ((p && f != p) || !f->path || f->lockLevel < SQLITE_LOCK_RESERVED || f->lastWriteMs == 0)
                continue;
            const qint64 last = std::exchange(f->lastWriteMs, now);
            if (now - last >= kPauseMs)
                due << f;
        }
    }
    for (File* f : std::as_const(due)) {
        const QByteArray file(f->path);
        if (stillItsJournal(file))
            continue;
        QMutexLocker lock(&layer().mutex);
        movedUnder() << file;
        ++gMovedCount;
        layer().refused = WriteObstacle{WriteObstacle::SessionTaken, QFile::decodeName(file)};
        return commitRefusedCode();
    }
    return SQLITE_OK;
}

// The journal of a file is synced: its commit is under way from its first
// sync; a later one (the header made whole, the pages a large write spilled)
// is a step of that commit, and looks as the others do after a pause (the
// pause may have come just before it).
int commitUnderWay(File* journal)
{
    const QByteArray file = journalFileOf(journal->path);
    if (file.isEmpty())
        return SQLITE_OK;
    File* under = nullptr;
    {
        QMutexLocker lock(&layer().mutex);
        for (File* f : databases())
            if (f->path && f->lockLevel >= SQLITE_LOCK_RESERVED && file == f->path) {
                if (f->lastWriteMs == 0) {
                    f->lastWriteMs = bootMs();
                    f->ownCommit = journal->madeForCommit;
                } else
                    under = f;
            }
    }
    return under ? pausedCommitTaken(under) : SQLITE_OK;
}

// A file's journal went: the commit under way ended, and the count it wrote
// is the file's (a commit that failed or was refused leaves what was read).
void commitEnded(const QByteArray& file)
{
    if (file.isEmpty())
        return;
    QMutexLocker lock(&layer().mutex);
    for (File* f : databases())
        if (f->path && f->versionKnown && f->lockLevel >= SQLITE_LOCK_RESERVED && file == f->path) {
            // A commit that wrote moved the count on.
            if (f->lastWriteMs != 0 && f->ownCommit && (!f->seenKnown || std::memcmp(f->seen, f->version, 4) != 0)) {
                const qint64 now = QDateTime::currentMSecsSinceEpoch();
                QList<qint64>& times = commitTimes()[file];
                while (!times.isEmpty() && now - times.first() > kCommitsKeptMs)
                    times.removeFirst();
                times << now;
            }
            std::memcpy(f->seen, f->version, 4);
            f->seenKnown = true;
        }
}

// Before a journal's first sync, which comes before the first page of its
// file is written: whether another machine committed to the file since this
// copy took its lock (the file's change count moved). Locks keep that from
// happening, unless the share let go of this copy's locks without a word (a
// machine asleep, a network away): the pages this copy read before would
// then undo what the other wrote, so the commit is refused, and nothing of
// the file changes until its transaction ends (its rollback would write the
// same pages back).
int versionMoved(File* journal)
{
    if (journal->versionChecked)
        return SQLITE_OK;
    journal->versionChecked = true;
    const QByteArray file = journalFileOf(journal->path);
    if (file.isEmpty())
        return SQLITE_OK;
    if (const CommitLook look = journal->madeForCommit ? gCommitLook.load() : nullptr) {
        WriteObstacle why;
        {
            const FailedCallKept kept;
            why = look(QFile::decodeName(file));
        }
        if (why.kind != WriteObstacle::None) {
            QMutexLocker lock(&layer().mutex);
            movedUnder() << file;
            ++gMovedCount;
            layer().refused = why;
            return commitRefusedCode();
        }
    }
    File* db = nullptr;
    {
        QMutexLocker lock(&layer().mutex);
        for (File* f : databases())
            if (f->path && f->lockLevel >= SQLITE_LOCK_RESERVED && f->versionKnown && file == f->path)
                db = f;
    }
    if (!db)
        return SQLITE_OK;
    // Another file at the name: what this handle writes would go to a file
    // nobody opens any more (or over one another put there). One look at
    // the name; one that fails tells nothing (a folder away a moment).
    struct stat st {};
    if (db->replaced == WriteObstacle::None && db->identityKnown && ::stat(db->path, &st) == 0 &&
        (st.st_dev != db->device || st.st_ino != db->inode))
        db->replaced = WriteObstacle::FileReplaced;
    if (db->replaced != WriteObstacle::None) {
        QMutexLocker lock(&layer().mutex);
        layer().refused = WriteObstacle{db->replaced, QFile::decodeName(file)};
        return commitRefusedCode();
    }
    // Looked at on every save, however soon after its lock: a share may let
    // go of a machine's locks in a pause of a fraction of a second. One read
    // of the file a save writes.
    unsigned char now[4];
    if (db->real->pMethods->xRead(db->real, now, 4, kChangeCount) != SQLITE_OK || std::memcmp(now, db->version, 4) == 0)
        return SQLITE_OK;
    QMutexLocker lock(&layer().mutex);
    movedUnder() << file;
    ++gMovedCount;
    layer().refused = WriteObstacle{WriteObstacle::SessionTaken, QFile::decodeName(file)};
    return commitRefusedCode();
}
// A page write that outlasted the pause (a machine stopped in the middle of
// it): the share may have let go of the locks meanwhile, another machine
// rolled this commit back and saved, and the page landed over its save. It
// cannot be told from here whether it did, nor undone: every copy is told
// (the hook, before anything else), and this commit goes no further.
int lateWrite(File* p, qint64 startedMs, qint64 tookMs)
{
    const QByteArray file(p->path);
    const LateWriteHook hook = gLateWriteHook.load();
    {
        const FailedCallKept kept;
        if (!hook || !hook(QFile::decodeName(file), startedMs, tookMs))
            return SQLITE_OK;
    }
    QMutexLocker lock(&layer().mutex);
    movedUnder() << file;
    ++gMovedCount;
    layer().refused =
        WriteObstacle{WriteObstacle::LateWrite, QFile::decodeName(file), QString::number(double(tookMs) / 1000.0, 'f', 1)};
    return commitRefusedCode();
}

// The journal this thread last read: the engine reads a hot journal's end
// (the super-journal's name) just before it asks whether that super-journal
// exists.
thread_local const File* tLastJournal = nullptr;

sqlite3_file* real(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

int xClose(sqlite3_file* f)
{
    File* p = reinterpret_cast<File*>(f);
    if (tLastJournal == p)
        tLastJournal = nullptr;
    const bool failed = p->mainJournal && JournalWrites::failure(p) != SQLITE_OK;
    const int kept = p->mainJournal ? JournalWrites::close(p) : SQLITE_OK;
    if (p->mainDb || p->mainJournal) {
        QMutexLocker lock(&layer().mutex);
        auto& all = p->mainDb ? databases() : journals();
        all.erase(std::remove(all.begin(), all.end(), p), all.end());
    }
    // A journal the disk refused before its header was made whole (its
    // first byte is written last, after its first sync) keeps no page: no
    // reader plays it back, and none would remove it. It goes, as the
    // engine's rollback removes its journal (the engine could not read it
    // back to end that rollback). Its database's lock is still held; a copy
    // whose session was taken removes nothing (the name may be another's).
    bool unplayable = false;
    if (failed && p->real->pMethods && p->path) {
        unsigned char first = 0;
        const int read = p->real->pMethods->xRead(p->real, &first, 1, 0);
        unplayable = read == SQLITE_IOERR_SHORT_READ || (read == SQLITE_OK && first == 0);
    }
    const int rc = p->real->pMethods ? p->real->pMethods->xClose(p->real) : SQLITE_OK;
    if (unplayable && refusedSinceGuard(p->path) == SQLITE_OK)
        gBase->xDelete(gBase, p->path, 0);
    std::free(p->path);
    p->path = nullptr;
    return kept != SQLITE_OK ? kept : rc;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at)
{
    File* p = reinterpret_cast<File*>(f);
    if (p->mainJournal) {
        tLastJournal = p;
        if (const int rc = JournalWrites::own(p); rc != SQLITE_OK)
            return rc;
    }
    const int rc = noted(p->real->pMethods->xRead(p->real, buf, n, at), !p->path);
    if (rc == SQLITE_OK)
        noteVersion(p, buf, n, at, false);
    return rc;
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at)
{
    File* p = reinterpret_cast<File*>(f);
    if (const int rc = refusedSinceGuard(p->path); rc != SQLITE_OK)
        return rc;
    if (p->mainJournal)
        return JournalWrites::keep(p, buf, n, at);
    if (const int rc = JournalWrites::flushAll(); rc != SQLITE_OK)
        return rc;
    if (const int rc = p->mainDb ? pausedCommitTaken(p) : SQLITE_OK; rc != SQLITE_OK)
        return rc;
    const bool timed = p->mainDb && p->path && gLateWriteHook.load();
    const qint64 from = timed ? bootMs() : 0;
    const qint64 fromWall = timed ? QDateTime::currentMSecsSinceEpoch() : 0;
    const int rc = noted(real(f)->pMethods->xWrite(real(f), buf, n, at), !p->path);
    if (rc == SQLITE_OK)
        noteVersion(p, buf, n, at, true);
    if (const qint64 took = timed ? bootMs() - from : 0; timed && took >= lateWriteMs())
        if (const int late = lateWrite(p, fromWall, took); late != SQLITE_OK)
            return late;
    return rc;
}
// A call that changes a file or what others may see of it: every journal's
// kept writes go first.
template <class Call>
int afterJournals(Call call, bool temp = false)
{
    const int rc = JournalWrites::flushAll();
    return rc != SQLITE_OK ? rc : noted(call(), temp);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    File* p = reinterpret_cast<File*>(f);
    if (const int rc = refusedSinceGuard(p->path); rc != SQLITE_OK)
        return rc;
    if (p->mainJournal)
        JournalWrites::truncated(p, size);
    return afterJournals([&] { return real(f)->pMethods->xTruncate(real(f), size); }, !p->path);
}
int xSync(sqlite3_file* f, int flags)
{
    File* p = reinterpret_cast<File*>(f);
    // Before anything of the journal is handed on: a refused journal never
    // gets the header that would make it one to play back.
    if (const int rc = p->mainJournal ? refusedByGuard(p->path) : refusedSinceGuard(p->path); rc != SQLITE_OK)
        return rc;
    if (const int rc = p->mainJournal ? versionMoved(p) : SQLITE_OK; rc != SQLITE_OK)
        return rc;
    if (const int rc = p->mainJournal ? commitUnderWay(p) : SQLITE_OK; rc != SQLITE_OK)
        return rc;
    if (p->mainJournal) {
        if (const int rc = JournalWrites::own(p); rc != SQLITE_OK)
            return rc;
        if (const int rc = JournalWrites::flushAll(); rc != SQLITE_OK)
            return rc;
        return JournalWrites::synced(p, real(f)->pMethods->xSync(real(f), flags));
    }
    return afterJournals([&] { return real(f)->pMethods->xSync(real(f), flags); }, !p->path);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    File* p = reinterpret_cast<File*>(f);
    if (p->mainJournal)
        if (const int rc = JournalWrites::failure(p); rc != SQLITE_OK)
            return rc;
    const int rc = noted(real(f)->pMethods->xFileSize(real(f), size));
    if (rc == SQLITE_OK && p->mainJournal)
        *size = std::max(*size, JournalWrites::keptEnd(p));
    return rc;
}
// A lock or unlock changes no file: the kept writes are handed on before it
// (what others may see of the files follows the order of the calls), but a
// journal whose writes the system refuses does not keep a lock held or keep
// a file from being read; the refused writes protect no page yet
// overwritten.
int xLock(sqlite3_file* f, int lock)
{
    (void)JournalWrites::flushAll();
    // A file taken up afresh starts a statement: an older failure's system
    // error number must not name the cause of one that comes now.
    if (reinterpret_cast<File*>(f)->lockLevel == SQLITE_LOCK_NONE) {
        tFailedErrno = 0;
        tFailedOnTemp = false;
    }
    const int rc = noted(real(f)->pMethods->xLock(real(f), lock));
    if (rc == SQLITE_OK)
        reinterpret_cast<File*>(f)->lockLevel = lock;
    return rc;
}
int xUnlock(sqlite3_file* f, int lock)
{
    (void)JournalWrites::flushAll();
    File* p = reinterpret_cast<File*>(f);
    p->lockLevel = lock;
    if (lock < SQLITE_LOCK_EXCLUSIVE) {
        p->lastWriteMs = 0;
        p->commitStood = false;
    }
    if (lock == SQLITE_LOCK_NONE) {
        p->versionKnown = false;
        // The refused transaction is over: its file may change again.
        if (p->mainDb && gMovedCount.load() > 0 && p->path) {
            QMutexLocker guard(&layer().mutex);
            if (movedUnder().removeAll(QByteArray(p->path)) > 0)
                gMovedCount = int(movedUnder().size());
        }
    }
    return noted(real(f)->pMethods->xUnlock(real(f), lock));
}
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
using Calls = vfswrap::FileCalls<real>;
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    File* p = reinterpret_cast<File*>(f);
    if (p->mainJournal && op != SQLITE_FCNTL_FILE_POINTER)
        if (const int rc = JournalWrites::own(p); rc != SQLITE_OK)
            return rc;
    return Calls::fileControl(f, op, arg);
}
const sqlite3_io_methods kMethods = [] {
    sqlite3_io_methods m = Calls::methods(xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                          xCheckReservedLock);
    m.xFileControl = xFileControl;
    return m;
}();

// A super-journal's name as the engine makes it: its main file's, then
// "-mj", six hexadecimal digits, "9" and two more.
bool superJournalName(const char* name)
{
    static const QRegularExpression re(QStringLiteral("-mj[0-9A-F]{6}9[0-9A-F]{2}$"));
    return name && re.match(QFile::decodeName(name)).hasMatch();
}

// A folder whose entries can be listed: what is not in it is not there.
bool folderSeen(const QString& folder)
{
    const QFileInfo fi(folder);
    return fi.isDir() && fi.isReadable() && fi.isExecutable();
}

QString foundFor(const char* name)
{
    QMutexLocker lock(&layer().mutex);
    return layer().found.value(QByteArray(name));
}

int vOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    File* p = db::vfswrap::freshHandle<File>(f, gBase);
    p->mainJournal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
    p->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    p->lockLevel = SQLITE_LOCK_NONE;
    p->versionKnown = false;
    p->versionChecked = false;
    p->madeForCommit = p->mainJournal && (flags & SQLITE_OPEN_CREATE) != 0;
    p->seenKnown = false;
    p->identityKnown = false;
    p->replaced = WriteObstacle::None;
    p->lastWriteMs = 0;
    p->commitStood = false;
    p->ownCommit = false;
    p->pending = nullptr;
    p->pendingSize = 0;
    p->pendingCapacity = 0;
    p->pendingAt = 0;
    p->failed = SQLITE_OK;
    p->failedErrno = 0;
    // The system's layer gets the engine's own name, which lasts until the
    // file closes: the file's parameters follow its terminating zero, and
    // the layer reads them there. A super-journal found elsewhere is opened
    // by its path here, ended as the engine ends a name without parameters.
    const char* handed = name;
    if (name && (flags & SQLITE_OPEN_SUPER_JOURNAL)) {
        if (const QString here = foundFor(name); !here.isEmpty()) {
            const QByteArray path = QFile::encodeName(here);
            p->path = static_cast<char*>(std::calloc(size_t(path.size()) + 2, 1));
            if (!p->path)
                return SQLITE_NOMEM;
            std::memcpy(p->path, path.constData(), size_t(path.size()));
            handed = p->path;
        }
    }
    // The layer's own copy of the name, for the look for a super-journal.
    if (!p->path && name)
        p->path = strdup(name);
    const int rc = noted(gBase->xOpen(gBase, handed, p->real, flags, outFlags), !name);
    if (rc != SQLITE_OK) {
        std::free(p->path);
        p->path = nullptr;
        return rc;
    }
    p->base.pMethods = &kMethods;
    // The file opened, to tell another put at its name later (see
    // versionMoved).
    struct stat st {};
    if (p->mainDb && p->path && ::stat(p->path, &st) == 0) {
        p->identityKnown = true;
        p->device = st.st_dev;
        p->inode = st.st_ino;
    }
    if ((p->mainDb || p->mainJournal) && p->path) {
        QMutexLocker lock(&layer().mutex);
        (p->mainDb ? databases() : journals()).push_back(p);
    }
    return SQLITE_OK;
}

// A journal of a commit under way found gone at its removal: another
// machine took it for stale, the commit having stood (its super-journal
// went first), and the commit is whole; or another rolled the commit back
// (it was hot) while this copy stopped, and it is refused as one taken over
// (nothing of the file changes until its transaction ends).
int journalGone(const char* name)
{
    const QByteArray file = journalFileOf(name);
    QMutexLocker lock(&layer().mutex);
    for (File* f : databases())
        if (f->path && f->lockLevel >= SQLITE_LOCK_RESERVED && f->lastWriteMs != 0 && file == f->path) {
            if (f->commitStood)
                return SQLITE_OK;
            movedUnder() << file;
            ++gMovedCount;
            layer().refused = WriteObstacle{WriteObstacle::SessionTaken, QFile::decodeName(file)};
            return commitRefusedCode();
        }
    return SQLITE_IOERR_DELETE_NOENT;
}

// A super-journal went: the multi-file commit of every file under way
// stands.
void superJournalGone()
{
    QMutexLocker lock(&layer().mutex);
    for (File* f : databases())
        if (f->path && f->lockLevel >= SQLITE_LOCK_RESERVED && f->lastWriteMs != 0)
            f->commitStood = true;
}

int vDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    if (const int rc = refusedSinceGuard(name); rc != SQLITE_OK)
        return rc;
    if (!journalFileOf(name).isEmpty() || superJournalName(name))
        if (const int rc = pausedCommitTaken(nullptr); rc != SQLITE_OK)
            return rc;
    if (const int rc = JournalWrites::flushAll(); rc != SQLITE_OK)
        return rc;
    const QString here = name ? foundFor(name) : QString();
    if (here.isEmpty()) {
        int rc = gBase->xDelete(gBase, name, syncDir);
        if (rc == SQLITE_IOERR_DELETE_NOENT && !journalFileOf(name).isEmpty())
            rc = journalGone(name);
        if (rc == SQLITE_OK && superJournalName(name))
            superJournalGone();
        if (rc == SQLITE_OK)
            commitEnded(journalFileOf(name));
        return noted(rc);
    }
    // Found beside the journal: the engine asks for its removal once the
    // journals it reached by the names the record gives are done, and it
    // could reach none of them by those names. It goes only once every
    // journal it lists, looked for here, is done too.
    {
        QMutexLocker lock(&layer().mutex);
        layer().found.remove(QByteArray(name));
    }
    if (!superJournalStale(here))
        return SQLITE_OK;
    return gBase->xDelete(gBase, QFile::encodeName(here).constData(), syncDir);
}

// The engine looks for a write-ahead log beside a file at the start of each
// read, one request each on a share. No file of the program's is ever in
// that mode, and a file put in it (by another tool) says so in its header,
// which the engine reads and follows whatever this answers: so a log beside
// a file whose header names the rollback journal is never the engine's, and
// need not be looked for.
bool writeAheadLogName(const char* name)
{
    const size_t n = name ? std::strlen(name) : 0;
    return n > 4 && std::strcmp(name + n - 4, "-wal") == 0;
}

int vAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    if (flags == SQLITE_ACCESS_EXISTS && writeAheadLogName(name)) {
        *out = 0;
        return SQLITE_OK;
    }
    const int rc = gBase->xAccess(gBase, name, flags, out);
    if (rc != SQLITE_OK || *out || flags != SQLITE_ACCESS_EXISTS || !superJournalName(name) || !tLastJournal ||
        !tLastJournal->path)
        return rc;
    // A hot journal names a super-journal that is not at that name.
    const QString named = QFile::decodeName(name);
    const QString journal = QFile::decodeName(tLastJournal->path);
    const QString sub = folderName();
    const QString folder = sub.isEmpty() ? QString() : QFileInfo(journal).absolutePath() + u'/' + sub;
    const QString here = folder.isEmpty() ? QString() : folder + u'/' + QFileInfo(named).fileName();
    if (!here.isEmpty() && QFileInfo(here).absoluteFilePath() != QFileInfo(named).absoluteFilePath() &&
        QFileInfo::exists(here)) {
        QMutexLocker lock(&layer().mutex);
        layer().found.insert(QByteArray(name), here);
        *out = 1;
        return SQLITE_OK;
    }
    // Not there either. Where its folder is seen, the record is gone: the
    // commit ended with its removal, and the journal is a committed one.
    if (folderSeen(QFileInfo(named).absolutePath()))
        return SQLITE_OK;
    // Seen here by another path when the folder here is the one it was kept
    // in: its session's main file (which stays while any of its records
    // does) is here, or the folders are named as the record's were.
    if (!folder.isEmpty() && folderSeen(folder)) {
        const QFileInfo recordFolder(QFileInfo(named).absolutePath());
        const QString mainFile = QFileInfo(named).fileName().chopped(12);
        const bool sameSession = QFileInfo::exists(folder + u'/' + mainFile);
        const bool sameNames = recordFolder.fileName() == sub &&
                               QFileInfo(recordFolder.absolutePath()).fileName() ==
                                   QFileInfo(QFileInfo(journal).absolutePath()).fileName();
        if (sameSession || sameNames)
            return SQLITE_OK;
    }
    // Out of sight: the journal may need it. The file stays as it is.
    QMutexLocker lock(&layer().mutex);
    layer().lost = LostSuperJournal{journal, named};
    return lostSuperJournalCode();
}

using Calls2 = vfswrap::LayerCalls<&gBase>;

// The super-journal a rollback journal names at its end: the name, its
// length, a checksum and the journal's magic number. "" when it names none:
// the journal is gone while its folder is there (its commit ended or rolled
// back), or it was read and carries no name. A journal whose header still
// lacks the magic number was never synced, so its file was not touched yet
// and it will never be played back: the name it carries decides nothing.
// Nothing when the journal cannot be read, or its folder cannot be seen (a
// removable disk taken out, a share out of reach): it may still be hot and
// need its super-journal.
std::optional<QByteArray> superJournalNamedBy(const QString& journal)
{
    static const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
    // Absent only when the system says so (not found) while its folder
    // answers as a folder that can be listed: any other failure of the look
    // (a share that errs, a folder that may not be searched) tells nothing.
    const QByteArray name = QFile::encodeName(journal);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        if (errno != ENOENT)
            return std::nullopt;
        const QFileInfo info(journal);
        const QByteArray folder = QFile::encodeName(info.absolutePath());
        struct stat fs {};
        if (::stat(folder.constData(), &fs) != 0 || !S_ISDIR(fs.st_mode) ||
            ::faccessat(AT_FDCWD, folder.constData(), R_OK | X_OK, AT_EACCESS) != 0)
            return std::nullopt;
        if (::stat(name.constData(), &st) == 0 || errno != ENOENT)
            return std::nullopt;
        return QByteArray();
    }
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = f.size();
    if (size < 16)
        return QByteArray();
    const QByteArray head = f.read(8);
    if (head.size() != 8)
        return std::nullopt;
    if (head != magic)
        return QByteArray();
    if (!f.seek(size - 16))
        return std::nullopt;
    const QByteArray tail = f.read(16);
    if (tail.size() != 16)
        return std::nullopt;
    if (tail.mid(8) != magic)
        return QByteArray();
    const quint32 len = (quint32(uchar(tail[0])) << 24) | (quint32(uchar(tail[1])) << 16) |
                        (quint32(uchar(tail[2])) << 8) | quint32(uchar(tail[3]));
    if (len == 0 || qint64(len) > size - 16)
        return QByteArray();
    if (!f.seek(size - 16 - len))
        return std::nullopt;
    const QByteArray super = f.read(len);
    if (super.size() != qint64(len))
        return std::nullopt;
    return super;
}

} // namespace

void installEngineLayer()
{
    static const bool installed = [] {
        gBase = sqlite3_vfs_find(nullptr);
        if (!gBase)
            return false;
        gVfs = Calls2::layer("dorvanel", int(sizeof(File)));
        gVfs.xOpen = vOpen;
        gVfs.xDelete = vDelete;
        gVfs.xAccess = vAccess;
        return sqlite3_vfs_register(&gVfs, 1) == SQLITE_OK;
    }();
    (void)installed;
}

void setSuperJournalFolder(const QString& name)
{
    QMutexLocker lock(&layer().mutex);
    layer().folder = name;
}

std::optional<LostSuperJournal> lostSuperJournal()
{
    QMutexLocker lock(&layer().mutex);
    return layer().lost;
}

void forgetLostSuperJournal()
{
    QMutexLocker lock(&layer().mutex);
    layer().lost.reset();
}

void setCommitPauseMs(int ms)
{
    gCommitPauseMs = ms;
}

int failedCallErrno()
{
    return tFailedErrno;
}

bool failedCallOnTempFile()
{
    return tFailedOnTemp;
}
FailedCallKept::FailedCallKept() : errno_(tFailedErrno), onTemp_(tFailedOnTemp) {}
FailedCallKept::~FailedCallKept()
{
    tFailedErrno = errno_;
    tFailedOnTemp = onTemp_;
}

int lostSuperJournalCode()
{
    return SQLITE_IOERR_ACCESS;
}

void setCommitGuard(CommitGuard guard)
{
    gCommitGuard.store(guard);
}

std::optional<quint32> lastChangeCount(const QString& path)
{
    // The engine names a file by its full path, its links followed.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QByteArray names[] = {QFile::encodeName(path), QFile::encodeName(canonical)};
    QMutexLocker lock(&layer().mutex);
    for (const File* f : databases())
        if (f->path && f->seenKnown && (names[0] == f->path || (!canonical.isEmpty() && names[1] == f->path)))
            return changeCount(f->seen);
    return std::nullopt;
}

bool fileMovedUnder(const QString& path)
{
    // Only another file seen at the name: none there tells nothing (a
    // folder away a moment, a disk taken out).
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QByteArray names[] = {QFile::encodeName(path), QFile::encodeName(canonical)};
    bool moved = false;
    QMutexLocker lock(&layer().mutex);
    for (File* f : databases())
        if (f->path && f->identityKnown && (names[0] == f->path || (!canonical.isEmpty() && names[1] == f->path)) &&
            (st.st_dev != f->device || st.st_ino != f->inode)) {
            f->replaced = WriteObstacle::FileReplaced;
            moved = true;
        }
    return moved;
}

void takeFileAsItIs(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    QMutexLocker lock(&layer().mutex);
    for (File* f : databases())
        if (f->path && name == f->path) {
            if (f->replaced == WriteObstacle::FileOlder)
                f->replaced = WriteObstacle::None;
            f->seenKnown = false;
        }
}

void markFileReplaced(const QString& path, WriteObstacle::Kind how)
{
    // The handles of the file at that name now, by its identity: the engine
    // may name it otherwise (its full path).
    struct stat st {};
    const bool known = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    const QByteArray name = QFile::encodeName(path);
    QMutexLocker lock(&layer().mutex);
    for (File* f : databases())
        if (f->path && (name == f->path || (known && f->identityKnown && f->device == st.st_dev && f->inode == st.st_ino)))
            f->replaced = how;
}

void setLateWriteHook(LateWriteHook hook)
{
    gLateWriteHook.store(hook);
}

void setCommitLook(CommitLook look)
{
    gCommitLook.store(look);
}

QList<qint64> commitsSince(const QString& file, qint64 sinceMs)
{
    QList<qint64> out;
    QMutexLocker lock(&layer().mutex);
    for (const qint64 t : commitTimes().value(QFile::encodeName(file)))
        if (t >= sinceMs)
            out << t;
    return out;
}

std::optional<bool> fileReadsWhole(const QString& path, QString* report)
{
    // Calls of this connection must not name the cause of a failure the
    // caller tells.
    const FailedCallKept kept;
    // Read as it stands, without a lock of its own: the caller holds the
    // file's lock (within a commit, before any page is written), so what is
    // on the disk is the last commit, and no journal beside it is to be
    // played back.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(uri.constData(), &c, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(c);
        return std::nullopt;
    }
    sqlite3_busy_timeout(c, 10000);
    sqlite3_stmt* st = nullptr;
    std::optional<bool> whole;
    if (sqlite3_prepare_v2(c, "PRAGMA integrity_check(20)", -1, &st, nullptr) == SQLITE_OK) {
        QStringList lines;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // The engine answers a page it cannot make sense of as damage too.
        const int primary = rc & 0xff;
        if (rc == SQLITE_DONE)
            whole = lines == QStringList{QStringLiteral("ok")};
        else if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
            whole = false;
        if (report)
            *report = lines.join(u'\n');
    }
    sqlite3_finalize(st);
    sqlite3_close(c);
    return whole;
}

int commitRefusedCode()
{
    return SQLITE_IOERR_AUTH;
}

std::optional<WriteObstacle> commitRefusal()
{
    QMutexLocker lock(&layer().mutex);
    return layer().refused;
}

bool superJournalStale(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The journals' full names as the writing machine had them, each ended
    // by a zero byte.
    const QByteArray body = f.readAll();
    if (body.size() != f.size())
        return false;
    f.close();
    const QString self = QFileInfo(path).fileName();
    // The data folder of the super-journal here, when it lies in the folder
    // kept for them: a journal the record names by another path is looked
    // for there too.
    const QFileInfo at(path);
    const QString sub = folderName();
    const QString dataHere = !sub.isEmpty() && at.absoluteDir().dirName() == sub
                                 ? QFileInfo(at.absolutePath()).absolutePath()
                                 : QString();
    const auto namesSelf = [&](const std::optional<QByteArray>& super) {
        return super && !super->isEmpty() && QFileInfo(QFile::decodeName(*super)).fileName() == self;
    };
    for (const QByteArray& child : body.split('\0')) {
        if (child.isEmpty())
            continue;
        const QString named = QFile::decodeName(child);
        const std::optional<QByteArray> atName = superJournalNamedBy(named);
        // Beside the data file here, when that file is here.
        bool lookedHere = false;
        std::optional<QByteArray> here;
        if (!dataHere.isEmpty()) {
            const QString local = dataHere + u'/' + QFileInfo(named).fileName();
            const QString dataFile = local.endsWith(QLatin1String("-journal")) ? local.chopped(8) : QString();
            if (QFileInfo(local).absoluteFilePath() != QFileInfo(named).absoluteFilePath() && !dataFile.isEmpty() &&
                QFileInfo::exists(dataFile)) {
                lookedHere = true;
                here = superJournalNamedBy(local);
            }
        }
        if (!atName && !lookedHere)
            return false;
        if (lookedHere && !here)
            return false;
        if (namesSelf(atName) || namesSelf(here))
            return false;
    }
    return true;
}

int removeStaleSuperJournals(const QString& mainPath)
{
    const QFileInfo main(mainPath);
    const QDir dir = main.absoluteDir();
    const QStringList found = dir.entryList({main.fileName() + QStringLiteral("-mj*")}, QDir::Files | QDir::Hidden);
    int removed = 0;
    for (const QString& name : found) {
        const QString path = dir.filePath(name);
        if (superJournalStale(path) && QFile::remove(path))
            ++removed;
    }
    return removed;
}

} // namespace db
