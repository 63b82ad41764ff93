#pragma once
// The windowless steps of the start-up sequence: paths, start-up memory, the
// check (and rebuild) of every data file. The sequence itself, with its
// windows (login, main window), is the program's top (app/program_ui.h).
#include <QtCore/QString>

#include "core/notifier.h"

namespace startup {

// Month table, program folder and local paths, working year (steps 1-2).
void buildPaths();
// Notice when the report folder is missing (step 3).
void checkReportFolder(Notifier& notifier = messageBox());
// Start-up memory read, or the defaults written (steps 4-5); then the list of
// files used brought up to date (step 6).
void readStartupMemory();
// Falls back to the machine's own files: the defaults written again (step 5)
// and the list of files used (step 6).
void useThisMachinesFiles();

enum class StartOutcome { Continue, End, UseOwnFiles };
// Steps 8 to 12: first run, the work database, the machine's own files
// (finance and assets only once per start, tracked by `checkedLocalFiles`), and
// the remembered data files with the question when they are unusable.
StartOutcome checkFiles(bool& checkedLocalFiles, Notifier& notifier = messageBox());

// Once every file of the run is open (so that every hot journal has rolled
// back), removes the super-journals of interrupted multi-file saves that no
// journal names any more. Returns how many went.
int removeLeftoverJournals();

// Once the files are open: what keeps the run from writing its data files
// (a file the engine holds read-only, a data folder without write permission
// or on a full disk), told at start; "" when nothing does.
QString readOnlyNotice();
// Once the files are open: a data folder on a file system whose locks do not
// reach the other machines that may use it (sshfs and the like), named with
// what to do; "" when its locks reach them, or it is no network folder.
QString sharedLocksNotice();
// When the files fail to open: a full disk or a missing write permission in
// the machine's own data folder, where each copy keeps its work files, as the
// message that ends the start; "" when the folder takes writes.
QString localFolderNotice();

// The system asked the program to stop (a logout, a shutdown): it ends at
// once, without a question and without the exit work (the copies and the
// compaction wait for the next normal exit): an open write rolls back, the
// data files are closed, this copy's session file and work database are
// removed.
void endOnStopRequest();

// Texts the sequence shows.
QString missingReportMessage();
QString missingReferenceTemplateMessage();
QString useThisMachinesFilesQuestion();
// A folder whose path is too long for the files made in it to be opened.
QString folderTooDeepMessage(const QString& folder);
QString thisMachinesFilesUnopenedMessage();

} // namespace startup
