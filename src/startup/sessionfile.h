#pragma once
// The session's own file (see db::Session) of each running copy of the
// program: "session-<machine>-<process id>.sqlite" in the machine's data
// folder. Each copy started from one program folder (a double click twice, a
// shared installation) has its own, so that a second copy never replaces the
// file under the first one's open connection, nor takes the first one's
// multi-file commits for leftovers.
#include <QtCore/QString>

// This running copy's session file in `folder`.
QString sessionFilePath(const QString& folder);
// Removes from `folder` the session files (and their journals) that copies
// of the program on this machine left when they ended without removing
// theirs, and the single session file of older editions. Files of running
// copies, and of other machines sharing the folder, stay; so do their
// super-journals, left for removeLeftoverSessionJournals. Returns how many
// files went.
int sweepStaleSessionFiles(const QString& folder);
// Once every file of the run is open (so that every hot journal has rolled
// back): the super-journals of interrupted multi-file saves that no journal
// names any more, of this copy's session file and of the copies on this
// machine that have ended. Returns how many went.
int removeLeftoverSessionJournals(const QString& ownSessionFile);
// Removes from `folder` the work databases (and their journals) of copies of
// the program on this machine that have ended without removing theirs, by
// the session files' test. Those of running copies and of other machines
// stay. Returns how many went.
int sweepStaleWorkFiles(const QString& folder);
