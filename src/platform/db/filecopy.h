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
#include "platform/db/writeobstacle.h"

#include <QtCore/QString>

struct sqlite3;

namespace db {

// A consistent copy of the database at `source` over `target`. False, the
// target untouched, when the source cannot be read as a database or the copy
// fails; `why` then tells a full disk or a refused folder or file.
bool copyDatabase(const QString& source, const QString& target, WriteObstacle* why = nullptr);

// The same for a plain file (a log).
bool copyPlainFile(const QString& source, const QString& target);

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
