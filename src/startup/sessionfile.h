#pragma once
// The session's own file (see db::Session) of each running copy of the
// program: "session-<machine>+<run>-<process id>.sqlite" in the folder
// "phien" of the data folder in use, beside the data files it commits
// together. A save over several files commits through a super-journal beside
// that file, and the hot journals a killed save leaves on the data files name
// it: whichever machine opens the data files next must find it, by whatever
// path it reaches them (the engine's layer looks for it in "phien" beside the
// journal's file), or it would take the journals for committed ones and leave
// the files torn. Each copy started from one program folder, or on another
// machine, has its own file and holds its mark ("...lock", a byte-range lock
// that it writes again every few seconds) while it runs, so that no copy
// takes another's multi-file commits for leftovers, and the files of copies
// that have gone, whichever machine they ran on, are swept once no journal
// names their super-journals.
#include "platform/db/writeobstacle.h"

#include <QtCore/QString>

// The folder of the session files of the copies that use the data files of
// `dataFolder`.
QString sessionFolder(const QString& dataFolder);
// This running copy's session file in `folder`.
QString sessionFilePath(const QString& folder);

// Makes the session folder of `dataFolder` usable by every user who may write
// the data files there: made with the data folder's permissions, a file in its
// place moved aside (kept as "phien.<n>.cu"), the permissions of a folder this
// user owns widened to the data folder's. The obstacle left (a folder that
// this user may not write and does not own: ReadOnlyFolder naming it; a full
// disk); None when the folder is usable.
db::WriteObstacle readySessionFolder(const QString& dataFolder);
// What the user is told when the session folder of the data folder cannot be
// used (`why` as readySessionFolder answered): the data files are not opened.
QString sessionFolderMessage(const QString& dataFolder, const db::WriteObstacle& why);

// Moves this copy's session file into the session folder of `dataFolder`
// (readySessionFolder), holding its mark there, and leaves its earlier place:
// the earlier file and mark go, its super-journals as the sweep leaves them.
// Files attached stay attached. The files of copies that have gone are not
// swept here: a data file not opened yet may hold a journal naming one of
// their records (removeLeftoverSessionJournals sweeps them once the files are
// open). False, with the session where it was, when the folder cannot take
// the file (a read-only share, a full disk).
// From then on, until releaseSession, a save to a file of `dataFolder`
// commits only while the session lies in its session folder and its mark
// there is still this copy's own; each save first places the session there
// if it is not yet (or holds a fresh mark if another copy swept its own
// while this one slept), and is refused otherwise, told why
// (db::setCommitGuard).
bool placeSession(const QString& dataFolder);
// This copy's session file and mark go (at its end).
void releaseSession();
// This copy's mark in the session folder it placed its session in ("" when
// it holds none). While it is held, the program's thread looks at each beat
// for a carry of the working year under way on another copy
// (carrymark::lookForRunningCarry).
QString heldSessionMark();

// Removes from the session folder `folder` what copies that have gone left
// (their marks are free, or missing): super-journals that no journal names
// any more, then, once none of theirs is left, their session files and
// marks. Those of running copies, here or on another machine, stay. Returns
// how many session files and super-journals went.
// A session counts as gone only when its mark's lock is free and the mark,
// which a running copy writes again every few seconds, is older than a
// minute against this copy's own mark in the folder (both times the disk's).
// A fresh mark whose lock is free stays, and when it is still being written
// the folder's locks do not reach between machines (locksSeenNotReaching).
int sweepEndedSessions(const QString& folder);
// Whether a sweep of the session folder of `dataFolder` found a running
// copy's mark written while its lock was free.
bool locksSeenNotReaching(const QString& dataFolder);

// Removes from `folder` the session files (and their journals) that copies
// of the program on this machine left there when they ended without removing
// theirs, as earlier editions kept them in the machine's data folder, and
// the single session file of older editions. Files of running copies, and of
// other machines sharing the folder, stay; so do their super-journals, left
// for removeLeftoverSessionJournals. Returns how many files went.
int sweepStaleSessionFiles(const QString& folder);
// Once every file of the run is open (so that every hot journal has rolled
// back): the super-journals of interrupted multi-file saves that no journal
// names any more, of this copy's session file, of the copies that have gone
// from its session folder (sweepEndedSessions), and of the copies of this
// machine that have ended in `olderFolder` (the folder of `ownSessionFile`
// when empty), where earlier editions kept their session files. Returns how
// many went.
int removeLeftoverSessionJournals(const QString& ownSessionFile, const QString& olderFolder = QString());
// Removes the session main files ("dorvanel-<process id>-<n>.sqlite") that
// processes of this machine which have ended left in the temporary folder
// `folder` (the system's when empty), with their journals and their
// super-journals that no journal names; one with a super-journal still named
// stays. Returns how many main files went.
int sweepEndedTempMainFiles(const QString& folder = QString());
// Removes from `folder` the work databases (and their journals) of copies of
// the program on this machine that have ended without removing theirs, by
// the session files' test. Those of running copies and of other machines
// stay. Returns how many went.
int sweepStaleWorkFiles(const QString& folder);

// Whether the data file at `dataFile` is marked for a write of some copy
// that may have landed late, after the share let go of its locks (its mark
// in the session folder beside it): every save of it is refused until a
// check finds it whole. The check of a marked file is the full one, and
// the mark goes once that check (after a repair) finds it whole.
bool lateWriteMarked(const QString& dataFile);
void clearLateWriteMark(const QString& dataFile);
