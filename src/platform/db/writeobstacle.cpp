#include "platform/db/writeobstacle.h"
#include "platform/db/superjournal.h"
#include "platform/db/layerfile.h"
#include "platform/db/session.h"

#include <QtCore/QAtomicInteger>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace db {

WriteObstacle::Kind obstacleKind(int code, int sysErrno)
{
    const int primary = code & 0xff;
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return WriteObstacle::Busy;
    case SQLITE_FULL:
        return WriteObstacle::DiskFull;
    case SQLITE_READONLY:
        // A file moved away under the connection, or a write-ahead log's
        // troubles, are no permission of the user's.
        if (code == SQLITE_READONLY_DBMOVED || code == SQLITE_READONLY_RECOVERY || code == SQLITE_READONLY_CANTLOCK ||
            code == SQLITE_READONLY_CANTINIT)
            return WriteObstacle::None;
        return WriteObstacle::ReadOnlyFile;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return WriteObstacle::ReadOnlyFile;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        // The system's layer answers a read the disk failed (EIO) so.
        if (code == SQLITE_IOERR_CORRUPTFS)
            return WriteObstacle::IoError;
        if (sysErrno == ENOSPC || sysErrno == EDQUOT)
            return WriteObstacle::DiskFull;
        if (sysErrno == EACCES || sysErrno == EPERM || sysErrno == EROFS)
            return WriteObstacle::ReadOnlyFile;
        // The disk (or the network under it) failed the read or the write.
        if (sysErrno == EIO || sysErrno == ENXIO || sysErrno == ENODEV || sysErrno == ESTALE ||
            sysErrno == EHOSTDOWN || sysErrno == ENETDOWN || sysErrno == ECONNRESET || sysErrno == ETIMEDOUT)
            return WriteObstacle::IoError;
        return WriteObstacle::None;
    default:
        return WriteObstacle::None;
    }
}

namespace {

// Makes a file in `folder` that goes when it is closed, through the engine's
// file layer, and writes `bytes` into it (none: only made). The layer's
// result code and the system's error number of a failure. `asJournal`
// makes it as a journal is made: the system's layer then tells a folder it
// may not write apart (SQLITE_READONLY_DIRECTORY), where it tries any other
// file it was refused again read-only, which fails as "not found".
int probe(const QString& folder, int bytes, int* sysErrno, bool asJournal = false)
{
    *sysErrno = 0;
    if (folder.isEmpty())
        return SQLITE_CANTOPEN;
    static QAtomicInteger<int> counter;
    LayerFile f;
    // No '-' after the name's last dot: the system's layer takes a journal
    // named "<file>-<suffix>" for the journal of <file>, and fails (without
    // trying to make it) when no such file is there.
    int rc = f.open(folder + QStringLiteral("/.dorvanel_probe.%1_%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(counter.fetchAndAddRelaxed(1)),
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE |
                        (asJournal ? SQLITE_OPEN_MAIN_JOURNAL : SQLITE_OPEN_TEMP_JOURNAL),
                    sysErrno);
    if (rc == SQLITE_OK && bytes > 0) {
        const QByteArray page(bytes, '\0');
        rc = f.get()->pMethods->xWrite(f.get(), page.constData(), bytes, 0);
        if (rc == SQLITE_OK)
            rc = f.get()->pMethods->xSync(f.get(), SQLITE_SYNC_NORMAL);
        if (rc != SQLITE_OK)
            *sysErrno = f.lastSysErrno();
    }
    return rc;
}

// Whether the file system of `folder` is mounted read-only.
bool mountedReadOnly(const QString& folder)
{
    struct statvfs st {};
    return ::statvfs(QFile::encodeName(folder).constData(), &st) == 0 && (st.f_flag & ST_RDONLY) != 0;
}

} // namespace

QString engineTempFolder()
{
    // As the system's layer looks: the folder the program set, then the
    // environment's, then the usual ones; the first that is a folder it may
    // write.
    QStringList candidates;
    if (sqlite3_temp_directory)
        candidates << QFile::decodeName(sqlite3_temp_directory);
    for (const char* var : {"SQLITE_TMPDIR", "TMPDIR"})
        if (const char* v = std::getenv(var))
            candidates << QFile::decodeName(v);
    candidates << QStringLiteral("/var/tmp") << QStringLiteral("/usr/tmp") << QStringLiteral("/tmp");
    for (const QString& c : std::as_const(candidates)) {
        struct stat st {};
        const QByteArray path = QFile::encodeName(c);
        if (::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.constData(), W_OK | X_OK) == 0)
            return c;
    }
    return QStringLiteral(".");
}

int longestFolderPath()
{
    constexpr int kLongestName = 128;
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return (vfs ? vfs->mxPathname : 512) - kLongestName;
}

bool folderTooDeep(const QString& folder)
{
    return !folder.isEmpty() && QFile::encodeName(QFileInfo(folder).absoluteFilePath()).size() > longestFolderPath();
}

bool folderTakesFiles(const QString& folder)
{
    int err = 0;
    return probe(folder, 0, &err) == SQLITE_OK;
}

WriteObstacle folderWriteProbe(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return {};
    int err = 0;
    const int rc = probe(folder, 4096, &err);
    if (rc == SQLITE_OK)
        return {};
    switch (obstacleKind(rc, err)) {
    case WriteObstacle::DiskFull:
        return {WriteObstacle::DiskFull, folder};
    case WriteObstacle::ReadOnlyFile:
        return {WriteObstacle::ReadOnlyFolder, folder};
    case WriteObstacle::None:
        // The engine's layer, refused a new file, tries to open it read-only
        // and ends with "not found". Made again as a journal, a folder that
        // may not be written says so; one that may, is there and takes no
        // new file is full (a share or a quota refusing to make one answers
        // so), unless its disk is mounted read-only.
        if ((rc & 0xff) != SQLITE_CANTOPEN)
            return {};
        switch (probe(folder, 0, &err, true) & 0xff) {
        case SQLITE_OK:
            return {};
        case SQLITE_CANTOPEN:
            if (!mountedReadOnly(folder))
                return {WriteObstacle::DiskFull, folder};
            break;
        default:
            break;
        }
        return {WriteObstacle::ReadOnlyFolder, folder};
    default:
        return {};
    }
}

bool heldReadOnly(const Session& s, const QString& schema)
{
    return s.handle() && sqlite3_db_readonly(s.handle(), schema.toUtf8().constData()) == 1;
}

namespace {

// Whether the engine's code calls the file damaged. A page the disk failed
// to read (a share gone away meanwhile) comes back so too, once the read
// was inside a statement.
bool damageCode(int code)
{
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

// Whether a failure of this engine code may come of a folder gone.
bool openOrIo(int code)
{
    return (code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_IOERR || code == SQLITE_READONLY_DBMOVED ||
           damageCode(code);
}

} // namespace

bool failsAReadNow(const QString& path)
{
    LayerFile f;
    int err = 0;
    int rc = f.open(path, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &err);
    if (rc == SQLITE_OK) {
        char header[100];
        rc = f.get()->pMethods->xRead(f.get(), header, int(sizeof header), 0);
        if (rc == SQLITE_IOERR_SHORT_READ)
            return false;
        if (rc != SQLITE_OK)
            err = f.lastSysErrno();
    }
    return rc != SQLITE_OK && obstacleKind(rc, err) == WriteObstacle::IoError;
}

namespace {

// The first folder of `paths` that is no longer there, "" none.
QString goneFolder(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo(folder).isDir())
            return folder;
    }
    return QString();
}

// 2: the file of `schema` carries a trigger that raises an error, 1: only
// others, 0: none (or its schema cannot be read). Asked of the connection
// itself: the session's last error stays as it is.
int triggersIn(const Session& s, const QString& schema)
{
    const QByteArray sql = "SELECT max(instr(upper(sql), 'RAISE') > 0) + 1 FROM " +
                           quoteIdent(schema).toUtf8() + ".sqlite_master WHERE type = 'trigger'";
    sqlite3_stmt* st = nullptr;
    int found = 0;
    if (sqlite3_prepare_v2(s.handle(), sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        found = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return found;
}

// The file that carries the trigger which refused the last write, "" none
// found: a trigger lies in the file of the table it watches, one of the
// files the write touched.
QString alteredFile(const Session& s, const QStringList& schemas)
{
    QStringList attached = s.attachedSchemas();
    attached.sort();
    QStringList order;
    for (const QString& sc : schemas + attached + QStringList{QStringLiteral("main")})
        if (sc.compare(QLatin1String("temp"), Qt::CaseInsensitive) != 0 && !order.contains(sc, Qt::CaseInsensitive))
            order << sc;
    QString anyTrigger;
    for (const QString& sc : std::as_const(order)) {
        const int found = triggersIn(s, sc);
        const QString path =
            sc.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 ? s.mainFile() : s.pathOf(sc);
        if (found == 2)
            return path;
        if (found == 1 && anyTrigger.isEmpty())
            anyTrigger = path;
    }
    return anyTrigger;
}

} // namespace

WriteObstacle lastWriteObstacle(const Session& s, const QStringList& schemas)
{
    // A trigger another tool put into a file refused the write: whatever it
    // said, the file is no longer as the program made it.
    if (s.lastErrorCode() == SQLITE_CONSTRAINT_TRIGGER && s.handle()) {
        const QString altered = alteredFile(s, schemas);
        return altered.isEmpty() ? WriteObstacle{} : WriteObstacle{WriteObstacle::AlteredFile, altered};
    }
    WriteObstacle o;
    // The system's error number of the failure: the file layer's, of the
    // last call that failed; the connection keeps one only for a failed
    // statement (not a failed commit), and keeps it after, when it would
    // name an older failure's cause.
    const int layerErrno = failedCallErrno();
    o.kind = obstacleKind(s.lastErrorCode(),
                          layerErrno != 0 ? layerErrno : s.handle() ? sqlite3_system_errno(s.handle()) : 0);
    // A sort, a statement's journal or a temporary table the engine could
    // not write or make: the temp folder, not the data files' disk.
    if (failedCallOnTempFile()) {
        if (o.kind == WriteObstacle::DiskFull)
            return {WriteObstacle::TempFolderFull, engineTempFolder()};
        if (o.kind == WriteObstacle::ReadOnlyFile || (s.lastErrorCode() & 0xff) == SQLITE_CANTOPEN)
            return {WriteObstacle::TempFolderRefused, engineTempFolder()};
    }
    // A hot journal whose super-journal this machine cannot see: the file
    // was left as it is.
    // A commit this copy's own guard refused: its cause as the guard told it.
    if (s.lastErrorCode() == commitRefusedCode())
        if (const std::optional<WriteObstacle> refused = commitRefusal())
            return *refused;
    // The engine refuses to write a file that is no longer at its name:
    // another file put there is named, and every later save to it refused
    // so; no file there is left to the looks below (a folder gone).
    if (s.lastErrorCode() == SQLITE_READONLY_DBMOVED)
        for (const QString& sc : schemas) {
            const QString path = sc.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 ? s.mainFile() : s.pathOf(sc);
            if (!path.isEmpty() && fileMovedUnder(path))
                return {WriteObstacle::FileReplaced, path};
        }
    if (s.lastErrorCode() == notReopenedCode() && !s.fileNotReopened().isEmpty())
        return {WriteObstacle::NotReopened, s.fileNotReopened()};
    if (s.lastErrorCode() == lostSuperJournalCode())
        if (const std::optional<LostSuperJournal> lost = lostSuperJournal())
            return {WriteObstacle::SaveRecordAway, lost->superJournal};
    const auto pathOf = [&](const QString& schema) {
        return schema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 ? s.mainFile() : s.pathOf(schema);
    };
    if ((o.kind == WriteObstacle::None || o.kind == WriteObstacle::IoError) && openOrIo(s.lastErrorCode())) {
        QStringList paths;
        for (const QString& sc : schemas)
            paths << pathOf(sc);
        const QString gone = goneFolder(paths);
        if (!gone.isEmpty())
            return {WriteObstacle::FolderGone, gone};
    }
    // The engine says damaged: a file whose disk fails a read now is out
    // of reach, not known to be damaged (it reads whole again once the disk
    // or the share answers). A file that reads is left to the caller.
    if (damageCode(s.lastErrorCode())) {
        // The read that failed, as the file layer saw it.
        if (layerErrno != 0 && obstacleKind(SQLITE_IOERR, layerErrno) == WriteObstacle::IoError)
            return {WriteObstacle::IoError, QString()};
        for (const QString& sc : schemas) {
            const QString path = pathOf(sc);
            if (!path.isEmpty() && failsAReadNow(path))
                return {WriteObstacle::IoError, QString()};
        }
        return {};
    }
    // A file the engine could not make, which it then tried to open
    // read-only ("not found"): a folder that takes no new file says why, a
    // full one as full.
    const bool notMade = o.kind == WriteObstacle::None && (s.lastErrorCode() & 0xff) == SQLITE_CANTOPEN;
    if (notMade)
        o.kind = WriteObstacle::ReadOnlyFile;
    if (o.kind != WriteObstacle::ReadOnlyFile)
        return o;
    for (const QString& sc : schemas) {
        const QString path = pathOf(sc);
        if (!path.isEmpty() && heldReadOnly(s, sc))
            return {WriteObstacle::ReadOnlyFile, path};
    }
    for (const QString& sc : schemas) {
        const QString path = pathOf(sc);
        if (path.isEmpty())
            continue;
        const QString folder = QFileInfo(path).absolutePath();
        if (notMade) {
            // A full disk is told as a write that found no room is.
            const WriteObstacle why = folderWriteProbe(folder);
            if (why.kind == WriteObstacle::DiskFull)
                return {WriteObstacle::DiskFull, QString()};
            if (why.kind != WriteObstacle::None)
                return why;
        } else if (!folderTakesFiles(folder)) {
            return {WriteObstacle::ReadOnlyFolder, folder};
        }
    }
    return {};
}

WriteObstacle fileWriteObstacle(int code, int sysErrno, const QString& path)
{
    WriteObstacle o;
    o.kind = obstacleKind(code, sysErrno);
    if (damageCode(code) && failsAReadNow(path))
        o.kind = WriteObstacle::IoError;
    const QFileInfo fi(path);
    const QString folder = fi.absolutePath();
    if ((o.kind == WriteObstacle::None || o.kind == WriteObstacle::IoError) && openOrIo(code) &&
        !QFileInfo(folder).isDir())
        return {WriteObstacle::FolderGone, folder};
    // A new file the engine could not make, tried again read-only ("not
    // found"): the folder is looked at below.
    if (o.kind == WriteObstacle::None && (code & 0xff) == SQLITE_CANTOPEN && !fi.exists())
        o.kind = WriteObstacle::ReadOnlyFile;
    if (o.kind == WriteObstacle::IoError)
        o.path = folder;
    if (o.kind == WriteObstacle::DiskFull)
        o.path = folder;
    if (o.kind != WriteObstacle::ReadOnlyFile)
        return o;
    if (!folderTakesFiles(folder))
        return folderWriteProbe(folder).kind == WriteObstacle::DiskFull ? WriteObstacle{WriteObstacle::DiskFull, folder}
                                                                        : WriteObstacle{WriteObstacle::ReadOnlyFolder, folder};
    if (fi.exists())
        return {WriteObstacle::ReadOnlyFile, fi.absoluteFilePath()};
    return {};
}

} // namespace db
