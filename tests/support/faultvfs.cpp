#include "support/faultvfs.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QStringList>
#include <sqlite3.h>
#include "platform/db/superjournal.h"
#include "support/countinglayer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport::faultvfs {

namespace {

struct Faults {
    QMutex mutex;
    QStringList full, readOnlyFiles, readOnlyFolders, failing, noNewFolders, noNewFiles;
    // Disks with little room: the prefix and the bytes still free.
    QList<std::pair<QString, qint64>> room;
    // The file whose opening takes out the folder, and the folder.
    QString takeOutAt, takeOutFolder;
    // The disk that starts failing at the counted call gFailAt.
    QString failLater;
    // Shares whose lease of the handles opened up to a serial expired: the
    // prefix and the last serial whose handle answers no more.
    QList<std::pair<QString, quint64>> expired;
    // Shares mounted read-only.
    QStringList readOnlyShares;
};

sqlite3_vfs* gBase = nullptr;
sqlite3_vfs gVfs;
std::atomic<int> gCount{0};
std::atomic<int> gKillAt{0};
std::atomic<int> gFailAt{0};
// The serial of the last handle the fault layer opened.
std::atomic<quint64> gSerial{0};
// The counted call before which the process stops (SIGSTOP), and the share
// that lets go of its locks then.
std::atomic<int> gStopAt{0};
QString gStopShare;
// The least length of that stop (ms): once continued, it sleeps the rest.
std::atomic<int> gStopForMs{0};
thread_local int gInjectedErrno = 0;

Faults& faults()
{
    static Faults f;
    return f;
}

struct File {
    sqlite3_file base;
    sqlite3_file* real;
    char* path;
    // The power model's file behind the handle (-1 none), as of `epoch`.
    int node;
    int epoch;
    // When the fault layer opened it (see expireOpenHandles).
    quint64 serial;
};

// --- The power model ---

// A write or a truncation (`data` null, `at` the new size) not synced yet.
struct Change {
    qint64 at = 0;
    QByteArray data;
    bool truncation = false;
};

// A file as the disk holds it and what was done to it since its last sync.
struct Node {
    QByteArray synced;
    QList<Change> pending;
    // The system's layer syncs the folder with the first sync of a journal
    // it made.
    bool folderSyncWithFirstSync = false;
};

// The names of a watched folder: as the disk holds them, and as they stand.
struct Folder {
    QHash<QString, int> synced, now;
};

struct Power {
    QMutex mutex;
    bool on = false;
    int epoch = 0;
    QStringList folders; // in the order of the images
    QHash<QString, Folder> byFolder;
    QHash<int, Node> nodes;
    int nextNode = 0;
    QString images; // where a cut writes its images ("" none)
};

Power& power()
{
    static Power p;
    return p;
}

void apply(QByteArray& content, const Change& c, qint64 bytes)
{
    if (c.truncation) {
        content.resize(c.at, '\0');
        return;
    }
    const qint64 end = c.at + bytes;
    if (content.size() < end)
        content.resize(end, '\0');
    std::memcpy(content.data() + c.at, c.data.constData(), size_t(bytes));
}

// What the disk holds of a file after the cut, in the variant's way.
QByteArray afterCut(const Node& n, const QString& variant)
{
    QByteArray content = n.synced;
    const qsizetype all = n.pending.size();
    qsizetype whole = 0;
    if (variant == QLatin1String("kept"))
        whole = all;
    else if (variant == QLatin1String("torn"))
        whole = all / 2;
    for (qsizetype i = 0; i < whole; ++i)
        apply(content, n.pending[i], n.pending[i].data.size());
    if (variant == QLatin1String("torn") && whole < all && !n.pending[whole].truncation) {
        // The write under way reached the disk in its first sectors only.
        const Change& c = n.pending[whole];
        const qint64 part = c.data.size() >= 1024 ? (c.data.size() / 2) / 512 * 512 : c.data.size() / 2;
        apply(content, c, part);
    }
    return content;
}

bool writeImages(Power& p, const QString& into)
{
    bool ok = true;
    for (const QString& variant : powerCutVariants()) {
        for (int i = 0; i < p.folders.size(); ++i) {
            const QString dir = into + u'/' + variant + u'/' + QString::number(i);
            QDir(dir).removeRecursively();
            ok = QDir().mkpath(dir) && ok;
            const Folder& f = p.byFolder[p.folders[i]];
            const QHash<QString, int>& names = variant == QLatin1String("nameskept") ? f.now : f.synced;
            for (auto it = names.cbegin(); it != names.cend(); ++it) {
                QFile out(dir + u'/' + it.key());
                ok = out.open(QIODevice::WriteOnly) && out.write(afterCut(p.nodes[it.value()], variant)) >= 0 && ok;
            }
        }
    }
    return ok;
}

// The watched folder of a path, "" when none.
QString watchedFolder(const Power& p, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    return p.byFolder.contains(folder) ? folder : QString();
}

// The node of a file name that the model has not seen made: it was on the
// disk before (made outside the engine's layer), as it stands.
int adopt(Power& p, Folder& f, const QString& path)
{
    const int id = p.nextNode++;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly))
        p.nodes[id].synced = in.readAll();
    const QString name = QFileInfo(path).fileName();
    f.synced.insert(name, id);
    f.now.insert(name, id);
    return id;
}

// The model's node behind a handle (-1 none), found again when the model
// started after the handle was opened.
int nodeOf(Power& p, File* file)
{
    if (!p.on || !file->path)
        return -1;
    if (file->epoch != p.epoch) {
        file->epoch = p.epoch;
        file->node = -1;
        const QString path = QString::fromLocal8Bit(file->path);
        const QString folder = watchedFolder(p, path);
        if (!folder.isEmpty()) {
            Folder& f = p.byFolder[folder];
            const QString name = QFileInfo(path).fileName();
            file->node = f.now.contains(name) ? f.now.value(name) : adopt(p, f, path);
        }
    }
    return file->node;
}

void recordChange(File* file, const Change& c)
{
    Power& p = power();
    QMutexLocker l(&p.mutex);
    const int id = nodeOf(p, file);
    if (id >= 0)
        p.nodes[id].pending << c;
}

// True when the model keeps the file.
bool recordSync(File* file)
{
    Power& p = power();
    QMutexLocker l(&p.mutex);
    const int id = nodeOf(p, file);
    if (id < 0)
        return false;
    Node& n = p.nodes[id];
    n.synced = afterCut(n, QStringLiteral("kept"));
    n.pending.clear();
    if (n.folderSyncWithFirstSync) {
        n.folderSyncWithFirstSync = false;
        Folder& f = p.byFolder[watchedFolder(p, QString::fromLocal8Bit(file->path))];
        f.synced = f.now;
    }
    return true;
}

void recordOpen(File* file, bool existed, int flags)
{
    Power& p = power();
    QMutexLocker l(&p.mutex);
    file->epoch = p.epoch;
    file->node = -1;
    if (!p.on || !file->path || (flags & SQLITE_OPEN_DELETEONCLOSE))
        return;
    const QString path = QString::fromLocal8Bit(file->path);
    const QString folder = watchedFolder(p, path);
    if (folder.isEmpty())
        return;
    Folder& f = p.byFolder[folder];
    const QString name = QFileInfo(path).fileName();
    if (f.now.contains(name)) {
        file->node = f.now.value(name);
    } else if (existed) {
        file->node = adopt(p, f, path);
    } else {
        file->node = p.nextNode++;
        Node& n = p.nodes[file->node];
        n.folderSyncWithFirstSync =
            flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL);
        f.now.insert(name, file->node);
    }
}

// Whether the model keeps the folder of `name`.
bool modelled(const char* name)
{
    Power& p = power();
    QMutexLocker l(&p.mutex);
    return p.on && name && !watchedFolder(p, QString::fromLocal8Bit(name)).isEmpty();
}

void recordDelete(const char* name, bool syncFolder)
{
    Power& p = power();
    QMutexLocker l(&p.mutex);
    if (!p.on || !name)
        return;
    const QString path = QString::fromLocal8Bit(name);
    const QString folder = watchedFolder(p, path);
    if (folder.isEmpty())
        return;
    Folder& f = p.byFolder[folder];
    f.now.remove(QFileInfo(path).fileName());
    if (syncFolder)
        f.synced = f.now;
}

// Lets go of every record lock this process holds on files under `prefix`
// (a canonical folder), as a share that drops a machine's locks without a
// word: the engine still believes it holds them.
void dropLocksUnder(const QString& prefix)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& name : fds.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        const QString target = QFileInfo(fds.filePath(name)).symLinkTarget();
        if (prefix.isEmpty() || (target != prefix && !target.startsWith(prefix + u'/')))
            continue;
        struct flock fl = {};
        fl.l_type = F_UNLCK;
        fl.l_whence = SEEK_SET;
        ::fcntl(name.toInt(), F_SETLK, &fl);
    }
}

// The machine pauses: when `stop`, the share under `share` lets go of its
// locks, "asleep" is printed and the process stops itself (SIGSTOP) until it
// is continued. The pause is the machine's, not a wait for the other: it
// lasts `ms` however soon the other is done.
void pauseMachine(bool stop, const QString& share, qint64 ms)
{
    struct timespec from {};
    ::clock_gettime(CLOCK_MONOTONIC, &from);
    if (stop) {
        dropLocksUnder(share);
        std::printf("asleep\n");
        std::fflush(stdout);
        ::raise(SIGSTOP);
    }
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const qint64 slept = qint64(now.tv_sec - from.tv_sec) * 1000 + (now.tv_nsec - from.tv_nsec) / 1000000;
    if (const qint64 left = ms - slept; left > 0) {
        const struct timespec rest{time_t(left / 1000), long(left % 1000) * 1000000};
        ::nanosleep(&rest, nullptr);
    }
}

void counted()
{
    const int n = ++gCount;
    if (const int stop = gStopAt.load(); stop > 0 && n >= stop) {
        gStopAt = 0;
        pauseMachine(true, gStopShare, gStopForMs.exchange(0));
    }
    if (const int from = gFailAt.load(); from > 0 && n >= from) {
        QMutexLocker l(&faults().mutex);
        faults().failing << faults().failLater;
        gFailAt = 0;
    }
    const int at = gKillAt.load();
    if (at > 0 && n >= at) {
        {
            Power& p = power();
            QMutexLocker l(&p.mutex);
            if (p.on && !p.images.isEmpty())
                writeImages(p, p.images);
        }
        ::kill(::getpid(), SIGKILL);
        ::pause();
    }
}

QString normal(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

bool under(const QString& path, const QStringList& prefixes)
{
    for (const QString& p : prefixes)
        if (path == p || path.startsWith(p + u'/'))
            return true;
    return false;
}

bool pathFull(const char* path)
{
    if (!path)
        return false;
    QMutexLocker l(&faults().mutex);
    return under(normal(QString::fromLocal8Bit(path)), faults().full);
}

bool pathFailing(const char* path)
{
    if (!path)
        return false;
    QMutexLocker l(&faults().mutex);
    return under(normal(QString::fromLocal8Bit(path)), faults().failing);
}

// Whether the handle answers an input/output error: its share fails, or
// its lease expired.
bool handleFailing(sqlite3_file* f)
{
    const File* file = reinterpret_cast<const File*>(f);
    if (!file->path)
        return false;
    QMutexLocker l(&faults().mutex);
    const QString p = normal(QString::fromLocal8Bit(file->path));
    if (under(p, faults().failing))
        return true;
    for (const auto& [prefix, last] : faults().expired)
        if (file->serial <= last && under(p, {prefix}))
            return true;
    return false;
}

// Takes `grow` bytes of the free room of the disk under which `path` lies;
// false, nothing taken, when there are not that many left.
bool takeRoom(const char* path, qint64 grow)
{
    if (!path || grow <= 0)
        return true;
    QMutexLocker l(&faults().mutex);
    const QString p = normal(QString::fromLocal8Bit(path));
    for (auto& [prefix, left] : faults().room) {
        if (!under(p, {prefix}))
            continue;
        if (grow > left)
            return false;
        left -= grow;
    }
    return true;
}

bool fileReadOnly(const char* path)
{
    if (!path)
        return false;
    QMutexLocker l(&faults().mutex);
    const QString p = normal(QString::fromLocal8Bit(path));
    return under(p, faults().readOnlyFiles) || faults().readOnlyFiles.contains(QFileInfo(p).absolutePath()) ||
           under(p, faults().readOnlyShares);
}

bool refusesNewFiles(const char* path)
{
    if (!path)
        return false;
    QMutexLocker l(&faults().mutex);
    return under(normal(QString::fromLocal8Bit(path)), faults().noNewFiles);
}

bool folderReadOnly(const char* path)
{
    if (!path)
        return false;
    QMutexLocker l(&faults().mutex);
    const QString p = normal(QString::fromLocal8Bit(path));
    return faults().readOnlyFolders.contains(QFileInfo(p).absolutePath()) || under(p, faults().readOnlyShares);
}

bool shareReadOnly(const char* path)
{
    if (!path)
        return false;
    QMutexLocker l(&faults().mutex);
    return !faults().readOnlyShares.isEmpty() && under(normal(QString::fromLocal8Bit(path)), faults().readOnlyShares);
}

int inject(int err, int rc)
{
    gInjectedErrno = err;
    errno = err;
    return rc;
}

sqlite3_file* real(sqlite3_file* f)
{
    return filelayer::wrapped<File>(f);
}

int xClose(sqlite3_file* f)
{
    counted();
    return filelayer::closeWrapped<File>(f);
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    // As the system's layer answers a read that fails with EIO: the engine
    // then reports most such reads as a damaged file.
    if (handleFailing(f))
        return inject(EIO, SQLITE_IOERR_CORRUPTFS);
    return real(f)->pMethods->xRead(real(f), b, n, o);
}
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    counted();
    const char* path = reinterpret_cast<File*>(f)->path;
    if (pathFull(path))
        return inject(ENOSPC, SQLITE_FULL);
    if (handleFailing(f))
        return inject(EIO, SQLITE_IOERR_WRITE);
    sqlite3_int64 size = 0;
    if (real(f)->pMethods->xFileSize(real(f), &size) == SQLITE_OK && !takeRoom(path, o + n - size))
        return inject(ENOSPC, SQLITE_FULL);
    const int rc = real(f)->pMethods->xWrite(real(f), b, n, o);
    if (rc == SQLITE_OK)
        recordChange(reinterpret_cast<File*>(f), {o, QByteArray(static_cast<const char*>(b), n), false});
    return rc;
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    counted();
    if (handleFailing(f))
        return inject(EIO, SQLITE_IOERR_TRUNCATE);
    const int rc = real(f)->pMethods->xTruncate(real(f), size);
    if (rc == SQLITE_OK)
        recordChange(reinterpret_cast<File*>(f), {size, QByteArray(), true});
    return rc;
}
int xSync(sqlite3_file* f, int flags)
{
    counted();
    if (handleFailing(f))
        return inject(EIO, SQLITE_IOERR_FSYNC);
    // Under the power model the model keeps what a sync makes safe; the
    // disk's own sync would only slow the sweeps down.
    if (recordSync(reinterpret_cast<File*>(f)))
        return SQLITE_OK;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    if (handleFailing(f))
        return inject(EIO, SQLITE_IOERR_FSTAT);
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int lock)
{
    counted();
    if (handleFailing(f))
        return inject(EIO, SQLITE_IOERR_LOCK);
    return real(f)->pMethods->xLock(real(f), lock);
}
int xUnlock(sqlite3_file* f, int lock)
{
    counted();
    const int rc = real(f)->pMethods->xUnlock(real(f), lock);
    // A share gone away keeps no lock of this machine's, and says so as an
    // error.
    if (handleFailing(f))
        return inject(EIO, SQLITE_IOERR_UNLOCK);
    return rc;
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    if (handleFailing(f))
        return inject(EIO, SQLITE_IOERR_CHECKRESERVEDLOCK);
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
using Calls = db::vfswrap::FileCalls<real>;
const sqlite3_io_methods kMethods = Calls::methods(xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                                   xCheckReservedLock);

bool isJournal(int flags)
{
    return flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL);
}

// Moves the folder away when `name` is the file that takes it out.
void takeOutIfDue(const char* name)
{
    if (!name)
        return;
    QMutexLocker l(&faults().mutex);
    Faults& x = faults();
    if (x.takeOutAt.isEmpty() || normal(QString::fromLocal8Bit(name)) != x.takeOutAt)
        return;
    ::rename(QFile::encodeName(x.takeOutFolder).constData(),
             QFile::encodeName(x.takeOutFolder + QStringLiteral("-rutra")).constData());
    x.takeOutAt.clear();
}

int vOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    takeOutIfDue(name);
    File* p = db::vfswrap::freshHandle<File>(f, gBase);
    p->node = -1;
    p->epoch = -1;
    p->serial = ++gSerial;
    counted();
    // As the system's layer answers: a journal it cannot make is told as a
    // folder it may not write; any other file it then tries to open
    // read-only, which fails as a file not found.
    if (name && (flags & SQLITE_OPEN_CREATE) && folderReadOnly(name) && ::access(name, F_OK) != 0)
        return isJournal(flags) ? inject(EACCES, SQLITE_READONLY_DIRECTORY) : inject(ENOENT, SQLITE_CANTOPEN);
    if (name && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE) && fileReadOnly(name) &&
        ::access(name, F_OK) == 0)
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    if (name && pathFailing(name))
        return inject(EIO, SQLITE_CANTOPEN);
    const bool existed = name && ::access(name, F_OK) == 0;
    if (const int rc = filelayer::openWrapped(gBase, name, p, flags, outFlags, &kMethods); rc != SQLITE_OK)
        return rc;
    recordOpen(p, existed, flags);
    return SQLITE_OK;
}
int vDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    counted();
    if (folderReadOnly(name))
        return inject(EACCES, SQLITE_IOERR_DELETE);
    const int rc = gBase->xDelete(gBase, name, modelled(name) ? 0 : syncDir);
    if (rc == SQLITE_OK)
        recordDelete(name, syncDir != 0);
    return rc;
}
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return gBase->xAccess(gBase, name, flags, out); }
using Layer = db::vfswrap::LayerCalls<&gBase>;
int vGetLastError(sqlite3_vfs*, int n, char* out)
{
    if (gInjectedErrno)
        return gInjectedErrno;
    return gBase->xGetLastError(gBase, n, out);
}

// --- The disk under the engine's own layer ---

// What a write or truncation not synced yet replaced: the bytes at `at`
// before it and the file's size before it.
struct Undo {
    qint64 at = 0;
    QByteArray old;
    qint64 sizeBefore = 0;
};

struct DiskFaults {
    QMutex mutex;
    QString prefix;
    int at = 0;
    int count = 0;
    DiskFault kind = DiskFault::Full;
    bool reached = false;
    QString quickSyncs;
    // SyncLost: each file's changes since its last sync, by path.
    QHash<QByteArray, QList<Undo>> unsynced;
};

DiskFaults& diskFaults()
{
    static DiskFaults d;
    return d;
}

// --- The temp folder, under the engine's own layer ---

// The engine's temporary files (sorts, statement journals, temporary
// tables, made without a name by the system's layer) and the files under
// the temp folder, as the disk of that folder answers them.
struct TempFaults {
    QMutex mutex;
    QString folder; // "" none
    TempFault kind = TempFault::Full;
    int at = 0;
    int count = 0;
    bool reached = false;
    qint64 room = 0; // Tiny: the bytes still free
};

TempFaults& tempFaults()
{
    static TempFaults t;
    return t;
}

bool inTempFolder(const TempFaults& t, const char* path)
{
    return !t.folder.isEmpty() && (!path || under(normal(QString::fromLocal8Bit(path)), {t.folder}));
}

// One call on a file of the temp folder: whether the fault holds from it on.
bool tempCallFaulted(TempFaults& t)
{
    ++t.count;
    return t.kind == TempFault::Tiny || t.count >= t.at;
}

// What the temp folder's disk answers to the opening of a file there.
int tempOpen(const char* path, int flags)
{
    TempFaults& t = tempFaults();
    QMutexLocker l(&t.mutex);
    if (!inTempFolder(t, path))
        return SQLITE_OK;
    const bool made = (flags & SQLITE_OPEN_CREATE) && (!path || ::access(path, F_OK) != 0);
    if (tempCallFaulted(t) && made && t.kind == TempFault::Unwritable) {
        t.reached = true;
        return inject(EACCES, SQLITE_CANTOPEN);
    }
    return SQLITE_OK;
}

// What it answers to a write that makes the file grow by `grow` bytes (0:
// none), a sync or a truncation.
int tempWrite(const char* path, qint64 grow)
{
    TempFaults& t = tempFaults();
    QMutexLocker l(&t.mutex);
    if (!inTempFolder(t, path) || !tempCallFaulted(t) || grow <= 0)
        return SQLITE_OK;
    if (t.kind == TempFault::Full || (t.kind == TempFault::Tiny && grow > t.room)) {
        t.reached = true;
        return inject(ENOSPC, SQLITE_FULL);
    }
    if (t.kind == TempFault::Tiny)
        t.room -= grow;
    return SQLITE_OK;
}

// Whether a folder at `path` may not be made under the temp folder.
bool tempFolderRefuses(const char* path)
{
    TempFaults& t = tempFaults();
    QMutexLocker l(&t.mutex);
    if (!path || !inTempFolder(t, path))
        return false;
    if (!tempCallFaulted(t) || t.kind != TempFault::Unwritable)
        return false;
    t.reached = true;
    return true;
}

void clearTempFaults()
{
    TempFaults& t = tempFaults();
    QMutexLocker l(&t.mutex);
    t.folder.clear();
    t.at = t.count = 0;
    t.room = 0;
    t.reached = false;
}

// --- A share failing under the engine's own layer ---

// As the system answers, so that the engine's layer sees the failure and its
// error number: one read that fails, or the share's lease of the open
// handles that expires.
struct ShareFaults {
    QMutex mutex;
    QString prefix; // "" none
    int reads = 0, calls = 0;
    int readAt = 0;   // the n-th read fails once
    int expireAt = 0; // from the n-th call, the handles opened before fail
    quint64 expiredUpTo = 0;
    bool reached = false;
};

ShareFaults& shareFaults()
{
    static ShareFaults f;
    return f;
}

std::atomic<quint64> gDiskSerial{0};

// What the share answers to a call on the handle `f` before it is made
// (`read`: the call is a read); `failed` is the code of a failure.
int shareCall(sqlite3_file* f, bool read, int failed)
{
    const File* file = reinterpret_cast<const File*>(f);
    ShareFaults& x = shareFaults();
    QMutexLocker l(&x.mutex);
    if (x.prefix.isEmpty() || !file->path || !under(normal(QString::fromLocal8Bit(file->path)), {x.prefix}))
        return SQLITE_OK;
    if (read && x.readAt > 0 && ++x.reads == x.readAt) {
        x.reached = true;
        return inject(EIO, SQLITE_IOERR_CORRUPTFS);
    }
    if (x.expireAt > 0 && x.expiredUpTo == 0 && ++x.calls >= x.expireAt) {
        x.expiredUpTo = gDiskSerial.load();
        x.reached = true;
    }
    if (x.expiredUpTo > 0 && file->serial <= x.expiredUpTo)
        return inject(EIO, read ? SQLITE_IOERR_CORRUPTFS : failed);
    return SQLITE_OK;
}

void clearShareFaults()
{
    ShareFaults& x = shareFaults();
    QMutexLocker l(&x.mutex);
    x.prefix.clear();
    x.reads = x.calls = x.readAt = x.expireAt = 0;
    x.expiredUpTo = 0;
    x.reached = false;
}

// --- The system's own calls ---

// The system's open, under its own layer: a share that refuses to make a
// file answers ENOSPC there, and the layer goes on as it does with it.
using OpenCall = int (*)(const char*, int, int);
OpenCall gSystemOpen = nullptr;
int systemOpen(const char* path, int flags, int mode)
{
    if ((flags & O_CREAT) && refusesNewFiles(path) && ::access(path, F_OK) != 0) {
        errno = ENOSPC;
        return -1;
    }
    return gSystemOpen(path, flags, mode);
}

sqlite3_vfs* gSystem = nullptr;
sqlite3_vfs gDiskVfs;

enum class DiskCall { Write, Sync, Truncate };

int diskFailure(DiskFault kind, DiskCall call)
{
    const int err = kind == DiskFault::Full ? ENOSPC : EIO;
    switch (call) {
    case DiskCall::Write:
        return inject(err, kind == DiskFault::Full ? SQLITE_FULL : SQLITE_IOERR_WRITE);
    case DiskCall::Sync:
        return inject(err, SQLITE_IOERR_FSYNC);
    case DiskCall::Truncate:
        return inject(err, SQLITE_IOERR_TRUNCATE);
    }
    return SQLITE_OK;
}

// What the disk answers to a call on `path` before it is made.
int diskCall(const char* path, DiskCall call, bool grows)
{
    if (!path)
        return SQLITE_OK;
    DiskFaults& d = diskFaults();
    QMutexLocker l(&d.mutex);
    if (d.prefix.isEmpty() || !under(normal(QString::fromLocal8Bit(path)), {d.prefix}))
        return SQLITE_OK;
    if (d.kind == DiskFault::SyncLost) {
        if (d.reached || call != DiskCall::Sync || ++d.count != d.at)
            return SQLITE_OK;
        d.reached = true;
        return diskFailure(DiskFault::Failing, call);
    }
    if (!d.reached) {
        if (++d.count != d.at)
            return SQLITE_OK;
        d.reached = true;
        return diskFailure(d.kind, call);
    }
    if (d.kind == DiskFault::Full && (call != DiskCall::Write || !grows))
        return SQLITE_OK;
    return diskFailure(d.kind, call);
}

bool syncSkipped(const char* path)
{
    DiskFaults& d = diskFaults();
    QMutexLocker l(&d.mutex);
    return path && !d.quickSyncs.isEmpty() && under(normal(QString::fromLocal8Bit(path)), {d.quickSyncs});
}

const char* diskPath(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->path;
}

// SyncLost armed and not reached, on this file: the list its changes go to.
QList<Undo>* unsyncedOf(DiskFaults& d, const char* path)
{
    if (!path || d.kind != DiskFault::SyncLost || d.reached || d.prefix.isEmpty() ||
        !under(normal(QString::fromLocal8Bit(path)), {d.prefix}))
        return nullptr;
    return &d.unsynced[QByteArray(path)];
}

// Before a write of `n` bytes at `at` (or, `truncateTo` >= 0, a truncation):
// what it replaces, kept while a sync may lose it.
void keepUnsynced(sqlite3_file* f, sqlite3_int64 at, int n, sqlite3_int64 truncateTo = -1)
{
    DiskFaults& d = diskFaults();
    QMutexLocker l(&d.mutex);
    QList<Undo>* list = unsyncedOf(d, diskPath(f));
    if (!list)
        return;
    sqlite3_int64 size = 0;
    if (real(f)->pMethods->xFileSize(real(f), &size) != SQLITE_OK)
        return;
    Undo u;
    u.sizeBefore = size;
    u.at = truncateTo >= 0 ? truncateTo : at;
    const sqlite3_int64 end = truncateTo >= 0 ? size : std::min<sqlite3_int64>(size, at + n);
    if (end > u.at) {
        u.old.resize(end - u.at);
        if (real(f)->pMethods->xRead(real(f), u.old.data(), int(u.old.size()), u.at) != SQLITE_OK)
            return;
    }
    list->append(u);
}

// After a sync of the file: it went through (what it made safe is no longer
// kept), or it was the one SyncLost fails: the file loses its changes since
// its last sync.
void afterSync(sqlite3_file* f, bool lost)
{
    DiskFaults& d = diskFaults();
    QMutexLocker l(&d.mutex);
    const char* path = diskPath(f);
    if (!path || d.unsynced.isEmpty())
        return;
    const QList<Undo> changes = d.unsynced.take(QByteArray(path));
    if (!lost)
        return;
    for (qsizetype i = changes.size() - 1; i >= 0; --i) {
        const Undo& u = changes[i];
        if (!u.old.isEmpty())
            (void)real(f)->pMethods->xWrite(real(f), u.old.constData(), int(u.old.size()), u.at);
        (void)real(f)->pMethods->xTruncate(real(f), u.sizeBefore);
    }
}

// Whether the failure `rc` of a sync was the one SyncLost armed.
bool syncLost(int rc)
{
    if (rc == SQLITE_OK)
        return false;
    DiskFaults& d = diskFaults();
    QMutexLocker l(&d.mutex);
    return d.kind == DiskFault::SyncLost && d.reached;
}

int dRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    if (const int rc = shareCall(f, true, SQLITE_IOERR_READ); rc != SQLITE_OK)
        return rc;
    return real(f)->pMethods->xRead(real(f), b, n, o);
}
// --- A machine stopped in the middle of a page write ---

struct WriteStall {
    QMutex mutex;
    QString file;  // canonical; "" none armed
    QString share; // canonical; "" the locks stay, nobody stops
    int at = 0, count = 0, ms = 0;
};
WriteStall& writeStall()
{
    static WriteStall w;
    return w;
}

// The write is on its way when the machine stops: it lands once the machine
// goes on, whatever happened meanwhile.
void stallIfDue(sqlite3_file* f)
{
    WriteStall& w = writeStall();
    QString share;
    int ms = 0;
    {
        QMutexLocker l(&w.mutex);
        const char* path = diskPath(f);
        if (w.file.isEmpty() || !path || QFileInfo(QString::fromLocal8Bit(path)).canonicalFilePath() != w.file ||
            ++w.count != w.at)
            return;
        w.file.clear();
        share = w.share;
        ms = w.ms;
    }
    pauseMachine(!share.isEmpty(), share, ms);
}

int dWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    stallIfDue(f);
    sqlite3_int64 size = 0;
    const bool sized = real(f)->pMethods->xFileSize(real(f), &size) == SQLITE_OK;
    const bool grows = !sized || o + n > size;
    if (const int rc = diskCall(diskPath(f), DiskCall::Write, grows); rc != SQLITE_OK)
        return rc;
    if (const int rc = tempWrite(diskPath(f), sized ? o + n - size : n); rc != SQLITE_OK)
        return rc;
    if (const int rc = shareCall(f, false, SQLITE_IOERR_WRITE); rc != SQLITE_OK)
        return rc;
    keepUnsynced(f, o, n);
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int dTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (const int rc = diskCall(diskPath(f), DiskCall::Truncate, false); rc != SQLITE_OK)
        return rc;
    if (const int rc = tempWrite(diskPath(f), 0); rc != SQLITE_OK)
        return rc;
    if (const int rc = shareCall(f, false, SQLITE_IOERR_TRUNCATE); rc != SQLITE_OK)
        return rc;
    keepUnsynced(f, 0, 0, size);
    return real(f)->pMethods->xTruncate(real(f), size);
}
int dSync(sqlite3_file* f, int flags)
{
    if (const int rc = diskCall(diskPath(f), DiskCall::Sync, false); rc != SQLITE_OK) {
        afterSync(f, syncLost(rc));
        return rc;
    }
    afterSync(f, false);
    if (const int rc = tempWrite(diskPath(f), 0); rc != SQLITE_OK)
        return rc;
    if (const int rc = shareCall(f, false, SQLITE_IOERR_FSYNC); rc != SQLITE_OK)
        return rc;
    if (syncSkipped(diskPath(f)))
        return SQLITE_OK;
    return real(f)->pMethods->xSync(real(f), flags);
}
int dFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    if (const int rc = shareCall(f, false, SQLITE_IOERR_FSTAT); rc != SQLITE_OK)
        return rc;
    return real(f)->pMethods->xFileSize(real(f), size);
}
int dLock(sqlite3_file* f, int lock)
{
    if (const int rc = shareCall(f, false, SQLITE_IOERR_LOCK); rc != SQLITE_OK)
        return rc;
    return real(f)->pMethods->xLock(real(f), lock);
}
int dUnlock(sqlite3_file* f, int lock)
{
    const int rc = real(f)->pMethods->xUnlock(real(f), lock);
    if (const int failed = shareCall(f, false, SQLITE_IOERR_UNLOCK); failed != SQLITE_OK)
        return failed;
    return rc;
}
int dCheckReservedLock(sqlite3_file* f, int* out)
{
    if (const int rc = shareCall(f, false, SQLITE_IOERR_CHECKRESERVEDLOCK); rc != SQLITE_OK)
        return rc;
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
using DiskCalls = db::vfswrap::FileCalls<real>;
const sqlite3_io_methods kDiskMethods = DiskCalls::methods(filelayer::closeWrapped<File>, dRead, dWrite, dTruncate,
                                                           dSync, dFileSize, dLock, dUnlock, dCheckReservedLock);

int dOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    File* p = db::vfswrap::freshHandle<File>(f, gSystem);
    p->node = -1;
    p->epoch = -1;
    p->serial = ++gDiskSerial;
    if (const int rc = tempOpen(name, flags); rc != SQLITE_OK)
        return rc;
    // The name as the engine gave it: its parameters follow its end.
    return filelayer::openWrapped(gSystem, name, p, flags, outFlags, &kDiskMethods);
}
int dDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    if (name) {
        DiskFaults& d = diskFaults();
        QMutexLocker l(&d.mutex);
        d.unsynced.remove(QByteArray(name));
    }
    return gSystem->xDelete(gSystem, name, syncDir);
}
int dAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return gSystem->xAccess(gSystem, name, flags, out);
}
using DiskLayer = db::vfswrap::LayerCalls<&gSystem>;

} // namespace

void install()
{
    if (gBase)
        return;
    // The disk's own faults lie under the engine's layer, the others over it,
    // as every connection of the program sees it.
    gSystem = sqlite3_vfs_find(nullptr);
    if (!gSystem)
        return;
    if (gSystem->iVersion >= 3 && gSystem->xGetSystemCall && gSystem->xSetSystemCall) {
        gSystemOpen = reinterpret_cast<OpenCall>(gSystem->xGetSystemCall(gSystem, "open"));
        if (gSystemOpen)
            gSystem->xSetSystemCall(gSystem, "open", reinterpret_cast<sqlite3_syscall_ptr>(systemOpen));
    }
    gDiskVfs = DiskLayer::layer("dorvanel-disk", int(sizeof(File)));
    gDiskVfs.xOpen = dOpen;
    gDiskVfs.xDelete = dDelete;
    gDiskVfs.xAccess = dAccess;
    sqlite3_vfs_register(&gDiskVfs, 1);
    db::installEngineLayer();
    gBase = sqlite3_vfs_find(nullptr);
    if (!gBase)
        return;
    gVfs = Layer::layer("dorvanel-fault", int(sizeof(File)));
    gVfs.xOpen = vOpen;
    gVfs.xDelete = vDelete;
    gVfs.xAccess = vAccess;
    gVfs.xGetLastError = vGetLastError;
    sqlite3_vfs_register(&gVfs, 1);
}

void killBeforeCall(int n)
{
    gCount = 0;
    gKillAt = n;
}

bool armKillFromEnvironment()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("DORVANEL_KILL_AT_CALL", &ok);
    if (!ok || n <= 0)
        return false;
    killBeforeCall(n);
    return true;
}

void resetCount()
{
    gCount = 0;
}

int countedCalls()
{
    return gCount.load();
}

namespace {
void add(QStringList Faults::*list, const QString& path)
{
    QMutexLocker l(&faults().mutex);
    (faults().*list) << normal(path);
}
} // namespace

void fillDisk(const QString& prefix)
{
    add(&Faults::full, prefix);
}

void refuseNewFolders(const QString& prefix)
{
    add(&Faults::noNewFolders, prefix);
}

namespace {
bool folderRefusedAt(const char* path)
{
    if (!path)
        return false;
    QMutexLocker l(&faults().mutex);
    return !faults().noNewFolders.isEmpty() && under(normal(QString::fromLocal8Bit(path)), faults().noNewFolders);
}
} // namespace

bool folderRefused(const char* path)
{
    return folderRefusedAt(path);
}

void refuseNewFiles(const QString& prefix)
{
    add(&Faults::noNewFiles, prefix);
}

void denyFileWrites(const QString& prefix)
{
    add(&Faults::readOnlyFiles, prefix);
}

void denyFolderWrites(const QString& folder)
{
    add(&Faults::readOnlyFolders, folder);
}

void failInputOutput(const QString& prefix)
{
    add(&Faults::failing, prefix);
}

void failInputOutputFromCall(const QString& prefix, int n)
{
    {
        QMutexLocker l(&faults().mutex);
        faults().failLater = normal(prefix);
    }
    gCount = 0;
    gFailAt = n;
}

void expireOpenHandles(const QString& prefix)
{
    QMutexLocker l(&faults().mutex);
    faults().expired.append({normal(prefix), gSerial.load()});
}

void mountReadOnly(const QString& prefix)
{
    add(&Faults::readOnlyShares, prefix);
}

bool newFolderReadOnly(const char* path)
{
    return shareReadOnly(path);
}

void sleepBeforeCall(int n, const QString& share)
{
    gStopShare = QFileInfo(share).canonicalFilePath();
    gCount = 0;
    gStopForMs = 0;
    gStopAt = n;
}

void pauseBeforeCall(int n, const QString& share, int ms)
{
    sleepBeforeCall(n, share);
    gStopForMs = ms;
}

void leaveRoom(const QString& prefix, qint64 bytes)
{
    QMutexLocker l(&faults().mutex);
    faults().room.append({normal(prefix), bytes});
}

void takeOutOnOpen(const QString& path, const QString& folder)
{
    QMutexLocker l(&faults().mutex);
    faults().takeOutAt = normal(path);
    faults().takeOutFolder = normal(folder);
}

void failDiskAtCall(const QString& prefix, int n, DiskFault kind)
{
    DiskFaults& d = diskFaults();
    QMutexLocker l(&d.mutex);
    d.prefix = normal(prefix);
    d.at = n;
    d.count = 0;
    d.kind = kind;
    d.reached = false;
    d.unsynced.clear();
}

void skipDiskSyncs(const QString& prefix)
{
    DiskFaults& d = diskFaults();
    QMutexLocker l(&d.mutex);
    d.quickSyncs = prefix.isEmpty() ? QString() : normal(prefix);
}

bool diskFaultReached()
{
    DiskFaults& d = diskFaults();
    QMutexLocker l(&d.mutex);
    return d.reached;
}

void stallInWrite(const QString& file, int n, const QString& share, int ms)
{
    WriteStall& w = writeStall();
    QMutexLocker l(&w.mutex);
    w.file = QFileInfo(file).canonicalFilePath();
    w.share = share.isEmpty() ? QString() : QFileInfo(share).canonicalFilePath();
    w.at = n;
    w.count = 0;
    w.ms = ms;
}

void clear()
{
    {
        WriteStall& w = writeStall();
        QMutexLocker l(&w.mutex);
        w.file.clear();
    }
    clearTempFaults();
    clearShareFaults();
    {
        DiskFaults& d = diskFaults();
        QMutexLocker l(&d.mutex);
        d.prefix.clear();
        d.at = d.count = 0;
        d.reached = false;
        d.unsynced.clear();
    }
    {
        QMutexLocker l(&faults().mutex);
        faults().takeOutAt.clear();
        faults().full.clear();
        faults().readOnlyFiles.clear();
        faults().readOnlyFolders.clear();
        faults().failing.clear();
        faults().noNewFolders.clear();
        faults().noNewFiles.clear();
        faults().room.clear();
        faults().failLater.clear();
        faults().readOnlyShares.clear();
    }
    gKillAt = 0;
    gFailAt = 0;
    gStopAt = 0;
    gInjectedErrno = 0;
}

// --- A share failing under the engine's own layer ---

void failReadOnce(const QString& prefix, int n)
{
    ShareFaults& x = shareFaults();
    QMutexLocker l(&x.mutex);
    x.prefix = normal(prefix);
    x.reads = x.calls = 0;
    x.readAt = n;
    x.expireAt = 0;
    x.expiredUpTo = 0;
    x.reached = false;
}

void expireHandlesAtCall(const QString& prefix, int n)
{
    ShareFaults& x = shareFaults();
    QMutexLocker l(&x.mutex);
    x.prefix = normal(prefix);
    x.reads = x.calls = 0;
    x.readAt = 0;
    x.expireAt = n;
    x.expiredUpTo = 0;
    x.reached = false;
}

bool shareFaultReached()
{
    ShareFaults& x = shareFaults();
    QMutexLocker l(&x.mutex);
    return x.reached;
}

// --- The temp folder ---

void breakTempFolder(const QString& folder, TempFault kind, int n, qint64 room)
{
    TempFaults& t = tempFaults();
    QMutexLocker l(&t.mutex);
    t.folder = normal(folder);
    t.kind = kind;
    t.at = std::max(n, 1);
    t.count = 0;
    t.room = room;
    t.reached = false;
}

bool tempFaultReached()
{
    TempFaults& t = tempFaults();
    QMutexLocker l(&t.mutex);
    return t.reached;
}

int tempCalls()
{
    TempFaults& t = tempFaults();
    QMutexLocker l(&t.mutex);
    return t.count;
}

TempFolder::TempFolder() : had_(qEnvironmentVariableIsSet("TMPDIR")), old_(qgetenv("TMPDIR"))
{
    qputenv("TMPDIR", QFile::encodeName(dir_.path()));
}

TempFolder::~TempFolder()
{
    if (had_)
        qputenv("TMPDIR", old_);
    else
        qunsetenv("TMPDIR");
}

QStringList powerCutVariants()
{
    return {QStringLiteral("lost"), QStringLiteral("kept"), QStringLiteral("torn"), QStringLiteral("nameskept")};
}

void watchPower(const QStringList& folders)
{
    Power& p = power();
    QMutexLocker l(&p.mutex);
    p.byFolder.clear();
    p.nodes.clear();
    p.folders.clear();
    ++p.epoch;
    p.on = true;
    for (const QString& folder : folders) {
        const QString dir = QFileInfo(folder).absoluteFilePath();
        p.folders << dir;
        Folder& f = p.byFolder[dir];
        for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
            adopt(p, f, dir + u'/' + name);
    }
}

bool writePowerCutImages(const QString& into)
{
    Power& p = power();
    QMutexLocker l(&p.mutex);
    return writeImages(p, into);
}

bool armPowerCutFromEnvironment()
{
    const QString folders = qEnvironmentVariable("DORVANEL_POWER_WATCH");
    const QString images = qEnvironmentVariable("DORVANEL_POWER_IMAGES");
    if (folders.isEmpty() || images.isEmpty())
        return false;
    watchPower(folders.split(QDir::listSeparator(), Qt::SkipEmptyParts));
    {
        Power& p = power();
        QMutexLocker l(&p.mutex);
        p.images = images;
    }
    return armKillFromEnvironment();
}

void powerCutNow()
{
    {
        Power& p = power();
        QMutexLocker l(&p.mutex);
        if (p.on && !p.images.isEmpty())
            writeImages(p, p.images);
    }
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause();
}

void stopPower()
{
    Power& p = power();
    QMutexLocker l(&p.mutex);
    p.on = false;
    ++p.epoch;
    p.byFolder.clear();
    p.nodes.clear();
    p.folders.clear();
    p.images.clear();
}

} // namespace testsupport::faultvfs

// The system's mkdir, for every caller of the process (the program's own
// code and the libraries'): refused under the prefixes of refuseNewFolders.
extern "C" int mkdir(const char* path, mode_t mode)
{
    using Mkdir = int (*)(const char*, mode_t);
    static const Mkdir real = reinterpret_cast<Mkdir>(::dlsym(RTLD_NEXT, "mkdir"));
    if (testsupport::faultvfs::folderRefused(path)) {
        errno = ENOSPC;
        return -1;
    }
    if (testsupport::faultvfs::newFolderReadOnly(path)) {
        errno = EROFS;
        return -1;
    }
    if (testsupport::faultvfs::tempFolderRefuses(path)) {
        errno = EACCES;
        return -1;
    }
    return real(path, mode);
}
