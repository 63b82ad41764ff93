#pragma once
// Copies of whole files that a process killed at any moment never leaves
// half written: the copy is made under a temporary name beside the target
// ("<target>.tmpcopy"), synced, and renamed over the target in one step. A
// database is read as it stands under a read transaction (no writer commits
// meanwhile; a write-ahead-log file through the engine's online backup) and
// written through the engine's file layer, which tells a full disk and a
// folder without write permission apart.
//
// The rename gives the target a new file: only for targets no connection
// holds open (copies, new files). A file in use is rewritten in place
// (db::FileLock::replaceWith).
#include "platform/db/layerfile.h"
#include "platform/db/writeobstacle.h"

#include <QtCore/QString>

struct sqlite3;

namespace db {

// A new content for a file, written whole or not at all: the one way the
// program writes a whole file. The bytes go under a temporary name beside
// the target ("<target>.tmpcopy") through the engine's file layer, each write
// checked as it is made (no buffer hides a full disk until the end), then
// the file is synced, renamed over the target and its folder synced. A write
// or sync that fails leaves the target as it was and the temporary file gone;
// `obstacle()` tells a full disk, a refused folder or file, a failing disk or
// a folder gone.
class WholeFileWriter {
public:
    explicit WholeFileWriter(const QString& target);
    // An unfinished write is undone: the temporary file goes.
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    bool open();
    // Appends the bytes; false from the first failure on.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // The written bytes under the target's name, on the disk with that name.
    bool commit();
    void cancel();
    const WriteObstacle& obstacle() const { return obstacle_; }
private:
    bool failed(int code, int sysErrno, const QString& path);
    QString target_;
    QString temp_;
    LayerFile out_;
    qint64 at_ = 0;
    bool ok_ = true;
    WriteObstacle obstacle_;
};

// Removes the temporary files of whole-file writes cut short (a power cut,
// a kill) left in `folder`: only files of that temporary name, none a writer
// still holds, on this machine or another, and none written in the last
// kTempFileQuietSecs seconds. The number removed.
inline constexpr int kTempFileQuietSecs = 120;
int sweepLeftTempFiles(const QString& folder);

// `bytes` as the whole new content of `target` (see WholeFileWriter).
bool writeWholeFile(const QString& target, const QByteArray& bytes, WriteObstacle* why = nullptr);

// A consistent copy of the database at `source` over `target`. False, the
// target untouched, when the source cannot be read as a database or the copy
// fails; `why` then tells a full disk or a refused folder or file.
bool copyDatabase(const QString& source, const QString& target, WriteObstacle* why = nullptr);

// The same for a plain file (a log), read as it stands.
bool copyPlainFile(const QString& source, const QString& target, WriteObstacle* why = nullptr);

// A copy of a file's bytes as they stand, database or not (a damaged file
// kept aside before it is made again), over `target`: read under a shared
// lock of the file and written through the engine's file layer, with the same
// temporary name, sync and rename. `why` tells a file another connection
// holds, a full disk, a refused folder, a failing disk or a folder gone.
bool copyFileAsIs(const QString& source, const QString& target, WriteObstacle* why = nullptr);

// Removes a file through the engine's file layer, its folder synced. `why`
// tells the cause of a failure as above.
bool removeFile(const QString& path, WriteObstacle* why = nullptr);

// A file's contents, and its name in its folder, on the disk before a power
// cut could take them: what the program keeps or writes by rename outlives
// the cut only with both. False when the system refuses either.
bool syncFile(const QString& path);
bool syncFolderOf(const QString& path);

// A read-only connection to a database file that waits a while for another
// connection's write; nullptr when it cannot be opened.
sqlite3* openReadOnly(const QString& path);

} // namespace db
