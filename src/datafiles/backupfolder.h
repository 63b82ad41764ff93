#pragma once
// The backup folder of the data files in use: the backup command copies the
// three files into a folder the user chose and records it in the start-up
// memory (field 2, "finance--folder/TCCD<year>.MDB;" per finance file); the
// restore command copies them back file by file on the user's word, keeping
// each replaced file beside it as "<name>cu".
#include "datafiles/datacopy.h"
#include "core/notifier.h"
#include "core/writefailure.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <functional>

namespace datafiles {

// The recorded backup folder of the finance file in use, "" when none is
// recorded or its folder is gone.
QString storedBackupFolder(const DataContext& c);

// Copies the three files into `folder` (age 0) and, when `record`, records the
// folder for the finance file in use in the backup map, which it returns with
// *refusal empty. A refused folder (the data folder itself, a missing folder)
// leaves its message in *refusal, shown to the user, and copies and records
// nothing. A copy that failed sets *failed (and *why when the cause is a full
// disk or a refused folder or file) and records nothing.
QString backUpToFolder(const DataContext& c, const QString& folder, bool record, QString* refusal,
                        bool* failed = nullptr, db::WriteObstacle* why = nullptr);

// How a failed backup into a folder is told (obstacleMessage): the copies did
// not go, the files in use are as they were.
FailureWords backupFailureWords();

// Restore from the recorded backup folder, as one set: the set's record and
// every byte of its files are checked first, and a set cut short (no
// record), mixed or damaged is refused with the file named, nothing asked.
// A whole set is offered by one question naming when it was taken and that
// what was saved since is replaced (`ask` tells "yes"); on yes the run's
// files are released (c.session) and the set put back all or nothing
// (backupset::restoreSet), the files in use kept as the set that undoes it.
struct FolderRestore {
    enum Outcome {
        Restored,
        Declined, // answered no: nothing done
        Refused,  // the set is not whole, or its folder is gone: nothing asked or done
        Failed,   // stopped with the files in use as they were
        Stuck,    // stopped with the files mixed; the next start finishes or undoes it
    } outcome = Declined;
    QString message;       // what the user is told, for Refused, Failed and Stuck
    bool released = false; // the run's files were let go: they are to be opened again
};
FolderRestore restoreFromFolder(const DataContext& c, const QString& folder,
                                const std::function<bool(const QString&)>& ask);
// The question that offers a whole set taken at `taken`.
QString restoreQuestion(const QString& folder, const QDateTime& taken);

// The line of the restore lists that undoes the last restore of a set.
inline const char* const kUndoLastRestore = "Hoàn lại lần khôi phục trước";
// The record of the set the last restore kept of the files in use, when that
// set is whole (a look at sizes and change counters); "" otherwise.
QString lastRestoreKept(const DataContext& c);
// Undoes the last restore of a set: the kept set put back as a restore puts
// a backup back, the files in use kept in its place (so that it can be
// undone in turn).
FolderRestore undoLastRestore(const DataContext& c, const std::function<bool(const QString&)>& ask);

FailureWords restoreFailureWords();

} // namespace datafiles
