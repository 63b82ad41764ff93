#pragma once
// The session's own file (see db::Session) of each running copy of the
// program: "session-<machine>-<process id>.sqlite" in the folder "phien" of
// the data folder in use, beside the data files it commits together. A save
// over several files commits through a super-journal beside that file, and
// the hot journals a killed save leaves on the data files name it: whichever
// machine opens the data files next must find it there, or it takes the
// journals for committed ones and leaves the files torn. Each copy started
// from one program folder, or on another machine, has its own file and
// holds its mark ("session-<machine>-<process id>.lock", a byte-range lock)
// while it runs, so that no copy takes another's multi-file commits for
// leftovers, and the files of copies that have gone, whichever machine they
// ran on, are swept once no journal names their super-journals.
#include <QtCore/QString>

// The folder of the session files of the copies that use the data files of
// `dataFolder`.
QString sessionFolder(const QString& dataFolder);
// This running copy's session file in `folder`.
QString sessionFilePath(const QString& folder);

// Moves this copy's session file into the session folder of `dataFolder`
// (made when missing), holding its mark there, and leaves its earlier place:
// the earlier file and mark go, its super-journals as the sweep leaves them.
// Files attached stay attached. The files of copies that have gone are swept
// from the folder first. False, with the session where it was, when the
// folder cannot take the file (a read-only share, a full disk).
bool placeSession(const QString& dataFolder);
// This copy's session file and mark go (at its end).
void releaseSession();

// Removes from the session folder `folder` what copies that have gone left
// (their marks are free, or missing): super-journals that no journal names
// any more, then, once none of theirs is left, their session files and
// marks. Those of running copies, here or on another machine, stay. Returns
// how many session files and super-journals went.
int sweepEndedSessions(const QString& folder);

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
