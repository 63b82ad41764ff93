#pragma once
// The backup folder of the data files in use: the backup command copies the
// three files into a folder the user chose and records it in the start-up
// memory (field 2, "finance--folder/TCCD<year>.MDB;" per finance file); the
// restore command copies them back file by file on the user's word, keeping
// each replaced file beside it as "<name>cu".
#include "datafiles/datacopy.h"
#include "core/notifier.h"
#include "core/writefailure.h"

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

// Restore from the recorded backup folder. The caller has released the data
// files (their databases closed). `ask` puts a question and tells "yes".
// Every backup file that passes its check is offered on its own question;
// on yes the file in use is first kept as <path>cu, then replaced. Returns
// false when a copy failed (a replaced file is then left as it was), and
// when the folder is gone or a backup file's disk fails its reads and writes:
// then nothing more is asked or copied, and `why` names that cause (told
// with restoreFailureWords). A copy that failed for a cause that can be
// named (busy file, full disk, refused folder or file, failing disk, folder
// gone) stops the restore there the same way, with `why` naming it. What is
// told on the way (a file of the old edition, a busy file) goes through
// `notifier`.
bool restoreFromFolder(const DataContext& c, const QString& folder, const std::function<bool(const QString&)>& ask,
                      db::WriteObstacle* why = nullptr, Notifier& notifier = messageBox());
FailureWords restoreFailureWords();

} // namespace datafiles
