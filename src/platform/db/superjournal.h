#pragma once
// The engine's own file layer, the default of every connection of the
// process: it finds the super-journal of a multi-file commit cut short
// whatever path each machine reaches the shared folder by.
//
// A journal names its super-journal by the full path the writing machine had
// to it. Another machine reaching the folder by another path (the server's
// own path, a removable disk mounted elsewhere, a second mapping) does not
// find it there, and the engine would take the save for committed and leave
// the files torn. The layer looks for it, by its file name, in the folder
// set by setSuperJournalFolder beside the journal's file; where it is not to
// be seen either, the file is not opened (an input/output error) and
// lostSuperJournal() tells which journal and which record, so that the user
// is told why.
#include "platform/db/writeobstacle.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace db {

// Makes the layer the default; once, before any connection is opened (the
// session does it; a layer wrapping the default calls it first).
void installEngineLayer();

// The folder, beside the data files, where the super-journals of their
// multi-file commits lie (the folder of the session's main file): its name.
// Empty (the start) looks nowhere but at the name a journal gives.
void setSuperJournalFolder(const QString& name);

struct LostSuperJournal {
    QString journal;      // the hot journal on this machine
    QString superJournal; // the record it names, as the writing machine named it
};
// The last hot journal whose super-journal could not be seen, in this
// process, since forgetLostSuperJournal.
std::optional<LostSuperJournal> lostSuperJournal();
void forgetLostSuperJournal();

// The system's error number of the last file call of this thread that
// failed (0 when none has): what a failure was, where the engine keeps no
// number or an older one.
int failedCallErrno();
// Whether that call was on one of the engine's own temporary files (sorts,
// statement journals, temporary tables: made in the temp folder, not beside
// the data files).
bool failedCallOnTempFile();
// Keeps that failure while it lives: the calls of what a failed write does
// after it (its files read again) name no cause of their own.
class FailedCallKept {
public:
    FailedCallKept();
    ~FailedCallKept();
    FailedCallKept(const FailedCallKept&) = delete;
    FailedCallKept& operator=(const FailedCallKept&) = delete;

private:
    int errno_;
    bool onTemp_;
};

// The result code the layer answers for a file whose super-journal it cannot
// see.
int lostSuperJournalCode();

// Whether this copy may commit to the file of the rollback journal
// `journal` now: None, or why not. Asked before each sync of a rollback
// journal, which comes before the first page of its file is written (at a
// commit, or when a large write spills its pages early) and before the
// journal's header says it holds anything to play back. A refusal fails the
// sync with commitRefusedCode(), so the write fails and rolls back with its
// file untouched, and commitRefusal() tells why. Once it has refused, every
// write of a file is asked too, the writes of a rollback among them.
using CommitGuard = WriteObstacle (*)(const QString& journal);
void setCommitGuard(CommitGuard guard);
int commitRefusedCode();
// The last refusal of the guard in this process.
std::optional<WriteObstacle> commitRefusal();

// Every commit, before its journal's first sync (which comes before the
// first page of its file is written), looks whether another machine
// committed to the file since this copy first read it under its lock (its
// change count moved: the share let go of this copy's locks), and is
// refused so: one read of each file a save writes. A commit under way whose
// next step comes this long after its last one (a machine asleep in the
// middle of it) looks whether its journal is still its own at its name, and
// is refused when another machine rolled it back meanwhile. 100 ms unless
// set (0: always).
// A page write that itself took at least that long (0: 100 ms) may have
// landed after the share let go of the locks and another machine saved: see
// setLateWriteHook.
void setCommitPauseMs(int ms);

// A write of a page of a data file that took at least the pause above (a
// machine that stopped in the middle of it) may have reached the file after
// the share let go of this copy's locks, over what another machine saved
// meanwhile. The hook is called at once, before any other call of the
// layer's (`file`: the data file; `startedMs`: when the write was handed on,
// milliseconds since the epoch; `tookMs`: how long it took), for the caller
// to tell every copy; where it answers that others write the file too, that
// commit is refused (WriteObstacle::LateWrite, commitRefusal() naming the
// file) and nothing of the file changes until its transaction ends. No
// hook: nothing is looked at.
using LateWriteHook = bool (*)(const QString& file, qint64 startedMs, qint64 tookMs);
void setLateWriteHook(LateWriteHook hook);

// Asked once for each file a commit writes, before its journal's first sync
// (before any page of the file is written; `file`: the data file as the
// engine names it): None, or why this copy must not write the file now. A
// refusal fails the commit as the guard's does (commitRefusal() telling
// it), and nothing of the file changes until its transaction ends.
using CommitLook = WriteObstacle (*)(const QString& file);
void setCommitLook(CommitLook look);

// When this process's commits to the data file at `file` (as the engine
// names it, its full path) ended, milliseconds since the epoch, at or after
// `sinceMs`, oldest first: those of the last ten minutes are kept.
QList<qint64> commitsSince(const QString& file, qint64 sinceMs);

// Whether the file at `path` reads whole (the engine's full integrity
// check, through a connection of its own that takes no lock and plays back
// no journal: for a caller that holds the file's lock, as a CommitLook
// does): nothing when it could not be read to the end (a disk that fails).
std::optional<bool> fileReadsWhole(const QString& path, QString* report = nullptr);

// A data file put back by an older copy of itself (its change count went
// back: FileOlder) or another file put at its name (FileReplaced) under an
// open handle is not written over: every commit to it through that handle
// is refused before its first page is written, commitRefusal() naming the
// file and what happened, until the file is opened again by a new start.
// The change count this process's handle of the file at `path` left it at
// (nothing when none is open or it was not read yet), and the mark of a
// file found so by the one who opened it again (the session, after its share
// let go of its handles).
std::optional<quint32> lastChangeCount(const QString& path);
void markFileReplaced(const QString& path, WriteObstacle::Kind how);
// The file at `path` as it stands now is where this process's handles of it
// start from: a change count gone back since (a page of another copy's
// commit landing late, the file checked since) is no older copy put back.
void takeFileAsItIs(const QString& path);
// Whether a handle of this process opened the file at `path` and another
// file is at that name now (the engine itself refuses to write such a
// file); marked so when it is. No file at the name tells nothing.
bool fileMovedUnder(const QString& path);

// Whether the super-journal at `path` may go: it was read whole, and every
// journal it lists was read, at the name it gives and beside the data folder
// of the super-journal here, and names another super-journal or none.
bool superJournalStale(const QString& path);

} // namespace db
