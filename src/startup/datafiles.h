#pragma once
// Data file check, repair, upgrade and rebuild from the templates.
//
// File kinds (letter case ignored) and what they demand:
//   "TC"   finance file TCCD<year>.MDB   `TonghopchitietTHNSCD` and `chungtu`
//   "VTTS" assets file VTTS.MDB          `TSCD` and `ChitietNGHM`
//   "HT"   work database data/HT-*.MDB   `chitietcttemp` or `TonghopchitietTHNSCDtemp`
//   "HTTK" reference file HT<year>.MDB   `thongtinchung` or `size`
// Any other word has no key tables and never passes.
//
// Files are opened shared, never exclusively; the check reads the file and
// writes to it only to add what a later edition of the program declares.
//
// A file that another connection (a second copy of the program, another
// machine on the shared folder) holds locked is busy, not damaged: no routine
// here repairs, compacts, rebuilds or replaces it. Each of them takes the
// file's exclusive lock before it rewrites a file and leaves the file alone
// when it cannot; the busy file is logged, the user told, and busyFile()
// names it so that the caller stops.
#include "core/notifier.h"
#include "core/writefailure.h"
#include <QtCore/QString>

#include <functional>

#include "platform/db/writeobstacle.h"

// Is the data file usable? It must exist, lose its read-only attribute (not
// a template "*goc.mdb"), open, carry the columns later editions added (added
// here when missing) and hold the key tables of its kind. A file that cannot
// be opened or read gets one repair and compaction and a second pass; a
// failure that remains is logged with `context` at the end of the entry.
// What the user is told (a busy file, a repair) goes through `notifier`.
bool KiemtraMDB(const QString& path, const QString& kind, const QString& context,
                Notifier& notifier = messageBox());

// Repairs (mode "cosua", letter case ignored) and compacts the file through
// path + "TMP". False when it failed (a busy file is told). Closes
// every database of the run's session first; callers that need them open
// them again.
bool compactMDB(const QString& path, const QString& mode, Notifier& notifier = messageBox());

// Rebuilds a damaged or missing data file from the template of its kind. The
// damaged file is first kept as path + "ddmmyy" (a second rebuild the same day
// keeps its copy as path + "ddmmyy_2" and so on). The new file is built beside
// the file in use (never in the temp folder), with every row that can still
// be read from the damaged one, and replaces it only whole: a rebuild that
// cannot write all it read (no room, no permission) leaves the file as it
// was, keeps no copy, tells why (rebuildStoppedMessage) and ends the program.
// Unless `firstRun` is "landau" the user is told how to get the data back. A
// damaged template ends the program after its message.
void Khoiphuctudbgoc(const QString& path, const QString& kind, const QString& firstRun, const QString& context,
                     Notifier& notifier = messageBox());

// Replaces the file in use by the chosen file when the latter passes the
// check for `kind`; with a keep path the file in use is first copied there.
// True only once the replacement went through.
bool Thaydulieu(const QString& pathInUse, const QString& chosenPath, const QString& kind, const QString& keepPath,
                Notifier& notifier = messageBox());

// Clears the read-only attribute of a file; tells the user when it cannot.
void BoChiDoc(const QString& path, Notifier& notifier = messageBox());

namespace datafiles {
// The last data file found busy since resetBusy(), "" when none.
QString busyFile();
void resetBusy();
// Records a busy file: remembered for busyFile(), logged with `context`, and
// the user told which file is in use.
void reportBusy(const QString& path, const QString& context, Notifier& notifier = messageBox());
QString busyMessage(const QString& path);
// Why the last KiemtraMDB could not look at its file, when no one can tell
// its state: the disk failing its reads and writes (IoError) or the file's
// folder gone (FolderGone, a disk taken out, a share away), or its disk
// full when the check had to bring it up to date (DiskFull); kind None
// otherwise. Such a file is neither repaired nor rebuilt; the caller tells
// the cause (obstacleMessage).
db::WriteObstacle unreachableFile();
// Files checked one after another (KiemtraMDB), whatever the others gave,
// keeping the first cause that put one out of reach: the cause then told.
// The record of the files found good is read once for the whole pass.
class FileChecks {
public:
    FileChecks();
    ~FileChecks();
    FileChecks(const FileChecks&) = delete;
    FileChecks& operator=(const FileChecks&) = delete;
    bool check(const QString& path, const QString& kind, const QString& context, Notifier& notifier = messageBox());
    const db::WriteObstacle& firstUnreachable() const { return unreachable_; }

private:
    db::WriteObstacle unreachable_;
    bool nested_ = false;
};
// What the user is told of a rebuild of the damaged file at `path` that
// stopped for `why`: the file stays as it was.
QString rebuildStoppedMessage(const QString& path, const db::WriteObstacle& why);
// A damaged file the check's repair made usable again: the user is told, with
// the copy kept from before the repair, and the log records it.
QString repairedMessage(const QString& path, const QString& kept);
void reportRepaired(const QString& path, const QString& kept, const QString& context,
                    Notifier& notifier = messageBox());
// Shown while a save waits for another machine's save longer than a moment.
QString waitingMessage();
// Installs on the session the wait of its write transactions (10 s, the
// notice after 1 s) with the notice above, shown through `notifier` (which
// outlives the session).
void installWriteWait(db::Session& s, Notifier& notifier = messageBox());

// The page check of a file (SQLite's quick check, which reads the whole
// file) is skipped when the file is byte for byte as its last good check left
// it: same size, modification time, engine change counter and change stamp,
// and no journal of an unfinished write beside it. The record lies beside the
// data files, in their folder ("kiemtra.lst"), so that what one machine of
// the office checked, or wrote and closed cleanly, the next machine need not
// read through: any commit after it (from any machine, also one cut off
// before its exit) moves the change counter, any other write the time, and
// the next check is full again. Without an entry every check is full.
// Forgets the file's entry, so that its next check is full.
void forgetGoodCheck(const QString& path);

// A data file this program wrote and now closes (exit, change of year or of
// data file): its state on disk now is recorded as good, so that the next
// start does not read it through again. The state is read under a read lock,
// so that no other connection's commit falls between what is read and what is
// recorded; any commit after it moves the engine's change counter, and any
// other write the file's time, and the next check is full again. Nothing is
// recorded for a file with a journal beside it, one another connection is
// writing, or one whose time may not yet show a later write (see below).
// Not for the work database: its commits are not synced to the disk.
void rememberLeftGood(const QString& path);
// The same through a connection that has the file attached under `schema`
// (and has written nothing to it that is not yet committed). `signature`: the
// file's signature (signatureOf) when the caller has just read it under the
// read lock it still holds; "" to have it read.
void rememberLeftGood(db::Session& s, const QString& schema, const QString& path,
                      const QString& signature = QString());

// What identifies the file's contents without reading them through: its
// size, modification time and engine change counter (moved by every commit
// from any machine); "" when it cannot be read or a journal beside it tells
// of an unfinished write.
QString signatureOf(const QString& path);

// Replaces what a data file in use holds (other copies of the program, on
// this machine or another, may have it open) with the database at `source`:
// through the file's own journal, so that a kill at any moment leaves the old
// content or the new, whole, and the other copies read the new content as
// another machine's save. A missing target is copied in place. A file another
// connection keeps busy is reported (reportBusy) and left as it is. False,
// logged with `context`, when it was not replaced. With `why` the caller
// tells the failure itself: a busy file is not reported here, and `why`
// names the cause (busy, full disk, refused folder or file, failing disk,
// folder gone; None when none is known).
bool replaceFileInUse(const QString& source, const QString& target, const QString& context,
                      db::WriteObstacle* why = nullptr, Notifier& notifier = messageBox());

// How long a check waits for another connection's lock.
inline constexpr int kBusyWaitMs = 2000;

// Ends the program at once, without exit work (a damaged template). Tests
// install a handler that records the call instead; the routine that asked
// returns right after it.
void setExitHandler(std::function<void()> handler);
void exitProgram();
} // namespace datafiles
