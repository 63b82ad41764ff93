#pragma once
// The engine's file layer with faults on demand, for tests: a layer over the
// system's own, made the default for every connection the test process opens
// after install() (the test mains install it first thing). Unarmed it passes
// every call through unchanged.
//
// Counted file calls are the calls that change a file or what other
// connections see of it: open, write, truncate, sync, delete, lock, unlock,
// close. Reads are not counted: a kill just before a read leaves the files as
// a kill just before the call that came before it.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace testsupport::faultvfs {

void install();

// From now on the process kills itself (SIGKILL) just before its n-th
// counted file call (n >= 1), as a power cut or a logout's kill would stop
// it there; 0 disarms. Sets the count back to 0.
void killBeforeCall(int n);
// In a child of testsupport::runKillSweep: arms the kill at the call the
// sweep names in DORVANEL_KILL_AT_CALL. False when it names none.
bool armKillFromEnvironment();
// Counted file calls since the last killBeforeCall() or resetCount().
void resetCount();
int countedCalls();

// The disk under `prefix` (a folder or a file) is full: writes to its files
// fail as the system's layer fails them when no space is left.
void fillDisk(const QString& prefix);
// No folder can be made under `prefix`: the system's mkdir fails there as a
// full disk fails it (no space left), wherever in the process it is called.
void refuseNewFolders(const QString& prefix);
// Whether a folder at `path` is refused so (for the layer's mkdir).
bool folderRefused(const char* path);
// The share under `prefix` is full and refuses to make a file (ENOSPC on
// its making, as some shares and quotas answer, and a disk out of inodes):
// the system's open fails so under the engine's own layer, which goes on as
// it does with such a refusal (it tries the file again read-only, which
// fails as a file not found); files already there are written as before.
void refuseNewFiles(const QString& prefix);
// The files under `prefix` (a file, or every file of a folder) give no write
// permission: the engine opens them read-only, as the system does with a
// file of mode 0444 that belongs to another user.
void denyFileWrites(const QString& prefix);
// The folder gives no write permission: no file can be made or removed in it.
void denyFolderWrites(const QString& folder);
// The disk under `prefix` fails every open, read, write, sync, size and
// lock of its files as a disk going bad, or a network folder dropping, fails
// them (EIO); a read as the system's layer answers it (the engine then calls
// most such reads a damaged file).
void failInputOutput(const QString& prefix);
// The same from the n-th counted file call on (n >= 1), as a share that
// stops answering in the middle of a save. Sets the count back to 0.
void failInputOutputFromCall(const QString& prefix, int n);
// The share's lease of the files under `prefix` that are open now expires
// (a share that lets go of a machine's handles while it sleeps or the
// network is away, and answers them no more once it is back): each handle
// answers every read, write, sync, size and lock with an input/output error
// until it is closed, whatever clear() lifts. A file opened afterwards
// answers as the share does.
void expireOpenHandles(const QString& prefix);
// The share under `prefix` is mounted read-only: its files open read-only,
// no file or folder is made or removed in it (EROFS for a folder).
void mountReadOnly(const QString& prefix);
// Whether a folder at `path` is refused so (for the layer's mkdir).
bool newFolderReadOnly(const char* path);
// The machine sleeps just before its n-th counted file call (n >= 1) from
// now: the share under `share` lets go of every lock the process holds on
// its files without a word (the engine still believes it holds them), the
// process prints "asleep" and stops itself (SIGSTOP) until it is continued.
// Sets the count back to 0.
void sleepBeforeCall(int n, const QString& share);
// The same, a pause of `ms` at least: once continued (the other machine done
// with what it did meanwhile), the process sleeps on until `ms` have passed
// since it stopped, as a machine that stopped that long. A pause of any
// length, the share dropping the locks in it.
void pauseBeforeCall(int n, const QString& share, int ms);
// A machine that stops in the middle of a write of the file `file`: its n-th
// write from now (n >= 1), handed on to the disk, lands only after a pause of
// `ms` at least. With a share, the share under `share` lets go of every lock
// the process holds on its files as the pause begins, the process prints
// "asleep" and stops itself (SIGSTOP) until it is continued; the pause lasts
// on until `ms` have passed. clear() lifts it.
void stallInWrite(const QString& file, int n, const QString& share = {}, int ms = 0);
// The disk under `prefix` has `bytes` free: a write that makes its files
// grow by more fails as a full disk fails it. Removed files free nothing.
void leaveRoom(const QString& prefix, qint64 bytes);
// The disk of `folder` is taken out (the folder moved to `folder`-rutra)
// just as the layer is asked to open the file `path`, once; the test puts it
// back.
void takeOutOnOpen(const QString& path, const QString& folder);
// The disk itself failing in the middle of a save: faults on the calls the
// engine's own layer hands on to the system, under the journal writes it
// keeps and hands on together. Under `prefix`, the n-th write, sync or
// truncation from now (n >= 1) fails; after it the disk stays full (a write
// that makes a file grow fails) or failing (every write, sync and truncation
// fails) until clear(). Full disks answer SQLITE_FULL to writes, failing
// ones SQLITE_IOERR_*.
// SyncLost: only syncs are counted; the n-th sync of a file under `prefix`
// fails once (EIO), and that file loses every write and truncation made
// since its last sync (since the fault was armed), as a network client drops
// the pages the server refused; every call after it goes through.
enum class DiskFault { Full, Failing, SyncLost };
void failDiskAtCall(const QString& prefix, int n, DiskFault kind);
// Whether the call failDiskAtCall armed was reached.
bool diskFaultReached();
// Syncs of the files under `prefix` are answered at once without reaching
// the disk, for a sweep whose files are scratch copies (what a sync makes
// safe is the power model's to test); "" ends it. clear() leaves it.
void skipDiskSyncs(const QString& prefix);

// A share failing as the system answers it, under the engine's own layer
// (which then sees the failure and its error number, as it does on a real
// share): the n-th read of a file under `prefix` from now fails once (EIO);
// or, from the n-th call on a file under `prefix` (n >= 1), the handles open
// until then answer every call with EIO, as a share whose lease of them
// expired in the middle of a save (fresh opens answer). clear() lifts them.
void failReadOnce(const QString& prefix, int n);
void expireHandlesAtCall(const QString& prefix, int n);
// Whether the armed fault took effect.
bool shareFaultReached();

// The temp folder: the engine's own temporary files (sorts, statement
// journals, temporary tables, which the system's layer makes without a name
// in the temp folder) and every file and folder under `folder` (the
// process's temp folder, TMPDIR: see TempFolder) lie on a disk that fails as
// `kind` says, from the n-th call on one of them (open, write, sync,
// truncation; n >= 1), under the engine's own layer:
//   Full        a write that makes a file grow fails (ENOSPC);
//   Unwritable  no file can be made (EACCES), nor a folder under `folder`;
//   Tiny        the disk has `room` bytes free, whatever n: a write that
//               makes the files grow by more fails (ENOSPC).
// clear() lifts it.
enum class TempFault { Full, Tiny, Unwritable };
void breakTempFolder(const QString& folder, TempFault kind, int n = 1, qint64 room = 0);
// Whether the fault refused a call; the calls on the temp folder's files
// since breakTempFolder.
bool tempFaultReached();
int tempCalls();
// A temp folder of the test's own: TMPDIR points to it while it lives (the
// engine's nameless files are taken as lying in it too).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    bool had_;
    QByteArray old_;
};

// Lifts every fault and the kill.
void clear();

// A power cut, as a disk would leave the files. From watchPower() on, the
// layer records for each file of the watched folders the writes and
// truncations since its last sync, and for each folder the names made and
// removed since its last sync. What the folders hold at watchPower() counts
// as on the disk. The system's layer syncs a folder when it removes a file
// with a folder sync asked for, and when it first syncs a journal it made.
// A cut writes, for each way a disk may come back, the folders as they would
// then stand:
//   lost       every write not synced is lost, every name change undone;
//   kept       every write reached the disk, every name change undone;
//   torn       the older half of each file's writes reached the disk, the
//              next one only in part, the rest not; name changes undone;
//   nameskept  every write not synced is lost, the name changes stand.
QStringList powerCutVariants();
void watchPower(const QStringList& folders);
// Writes the cut images now: `into`/<variant>/<i>/ holds the files of the
// i-th watched folder. False when a file cannot be written.
bool writePowerCutImages(const QString& into);
// In a child of testsupport::runPowerCutSweep: watches the folders the sweep
// names and arms the cut at the call it names; at that call the images are
// written and the process killed. False when the sweep names none.
bool armPowerCutFromEnvironment();
// The cut right now: the images written, the process killed.
[[noreturn]] void powerCutNow();
// Stops recording.
void stopPower();

} // namespace testsupport::faultvfs
