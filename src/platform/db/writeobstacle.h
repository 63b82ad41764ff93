#pragma once
// Why the engine could not write, told apart so that the user can be told it
// in plain words: another connection holding the file, a full disk, a file or
// a folder without write permission. The engine's result code and the
// system's error number give the kind; for a missing permission the files of
// the write are looked at to name the one (or its folder) that refuses.
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db {

class Session;

struct WriteObstacle {
    enum Kind {
        None,
        Busy,
        DiskFull,
        ReadOnlyFile,
        ReadOnlyFolder,
        IoError,
        FolderGone,
        SaveRecordAway,
        // The folder where the records of multi-file commits of the files
        // must lie cannot be made: its disk is full, or it is refused
        // (`path`: that folder).
        RecordFolderFull,
        RecordFolderRefused,
        // The copy's session was taken for one that has gone (its mark,
        // `path`, removed or made anew by another copy).
        SessionTaken,
        // A file the copy let go of to open it again (its share had stopped
        // answering its handle) attaches no more for a lasting cause
        // (`path`: the file): only a new start opens it.
        NotReopened,
        // A trigger in a file refused the write (`path`: the file). The
        // program declares none: another tool altered the file.
        AlteredFile,
        // The temp folder (`path`), where the engine keeps its sorts and
        // scratch of a statement, is full, or takes no new file: the data
        // files' disk may well have room.
        TempFolderFull,
        TempFolderRefused,
        // The data file (`path`) was put back by an older copy of itself
        // (a backup copied back: its change count went back), or another
        // file was put at its name, while this copy had it open.
        FileOlder,
        FileReplaced,
        // A write of this copy to the data file (`path`) took so long that
        // it may have landed after the share let go of its locks, over
        // another machine's save: the file is marked for every copy to check
        // (`detail`: how long it took, in seconds).
        LateWrite,
        // The data file (`path`) was marked so by a copy (`detail`: what the
        // mark and this copy's own saves since tell); checked here and found
        // whole (the mark removed), found damaged, or not checked yet (the
        // file could not be read to the end).
        LateWriteWhole,
        LateWriteDamaged,
        LateWriteUnchecked,
    };
    Kind kind = None;
    // The file or the folder without write permission; for a full disk the
    // folder written to, when it is known; the folder that is gone; for an
    // input/output error of the disk the folder of the file, when it is known;
    // for a save cut short whose record (super-journal) this machine cannot
    // see, that record as the machine that wrote it named it; for the
    // commit refusals below, what they say.
    QString path;
    // What a refusal tells beyond its file (see the kinds).
    QString detail = {};
};

// The kind told by an engine result code (extended) and the system's error
// number; a missing permission comes back as ReadOnlyFile with no path. A
// file or folder not found is told by the folders themselves (see
// lastWriteObstacle): None here.
WriteObstacle::Kind obstacleKind(int code, int sysErrno);

// The longest path, in bytes, of a folder whose files the engine's file layer
// opens: the longest path it opens a file by, less the longest name the
// program makes in a data folder (a super-journal of its session folder,
// "phien/session-<machine>-<id>.sqlite-mj<suffix>", a long machine name).
int longestFolderPath();
// Whether `folder` is longer than that: no file of the folder can then be
// opened, and none is damaged.
bool folderTooDeep(const QString& folder);

// The folder where the engine makes its temporary files (sorts, statement
// journals, temporary tables), found as the system's layer finds it.
QString engineTempFolder();

// Whether a new file can be made in `folder`, asked of the engine's file
// layer (a file made and gone again at once).
bool folderTakesFiles(const QString& folder);
// Whether a file can be made and written in `folder` (a page written,
// synced and gone again): None, ReadOnlyFolder or DiskFull, with the folder.
WriteObstacle folderWriteProbe(const QString& folder);

// Whether the engine holds the file of `schema` read-only (it could not open
// it for writing).
bool heldReadOnly(const Session& s, const QString& schema);

// Whether the disk under the file at `path` (or the share it lies on) fails
// a read of its first bytes now, through the engine's layer. The engine
// reports a page such a disk failed to read as a damaged file: a file that
// fails so is out of reach, not known to be damaged.
bool failsAReadNow(const QString& path);

// The obstacle behind the session's last failure. A missing permission names
// the first of `schemas` (in their order) whose file the engine holds
// read-only, else the first whose folder takes no new file (where the
// journal of a write is made); None when neither is found. A file that could
// not be opened or written, in a folder of `schemas` that is no longer
// there, names that folder (a disk taken out, a network folder gone). A
// failure the engine calls damage is an input/output error when the file
// layer met one in the read that failed (a disk or share that failed it once
// may read again now) or the disk of one of `schemas` fails a read now, else
// None. A full disk or a refused file met by one of the engine's temporary
// files names the temp folder. A write a trigger refused
// names the first of `schemas` (then of the attached files) that carries a
// trigger refusing writes, else one carrying any trigger; None when none
// does (a trigger of the connection alone). "main" is the session's own
// file.
WriteObstacle lastWriteObstacle(const Session& s, const QStringList& schemas);

// The obstacle behind a failed write of the file at `path` (a copy, a
// rewrite): a missing permission names the folder when it takes no new file,
// else the file; a full disk names the folder.
WriteObstacle fileWriteObstacle(int code, int sysErrno, const QString& path);

} // namespace db
