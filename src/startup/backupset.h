#pragma once
// Backup sets: the three data files of a year (finance, reference, assets)
// copied as one, and put back as one.
//
// A set is taken under one read of the three files (their read locks taken
// together), so that no save over several of them falls between their
// copies; each copy is synced, and a record of the set ("saoluu<year>.lst",
// one for each year's set a folder holds, as the years share the assets
// file: when it
// was taken, the year, each file's size, change counter and SHA-256) is
// written last, once every copy is whole. Before the first copy the record
// says that the set is under way: a set cut short says so, and is neither
// offered nor restored.
//
// A set is put back through a record written beside the data files before
// the first of them is replaced ("dangkhoiphuc.lst"): the set's files copied
// beside the data files first ("<file>.dangkhoiphuc", checked against the
// set's record), the files in use kept as a set of their own ("<file>cu"
// with "giulai<year>.lst"), then each file replaced in place. A restore cut
// short is finished at the next start from the copies beside the files, or
// undone from the kept set when those are not whole (finishCutRestore).
#include "platform/db/filedigest.h"
#include "platform/db/writeobstacle.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

struct sqlite3;

namespace backupset {

// The record of the backup set of `year` in `folder`.
QString setRecordIn(const QString& folder, const QString& year);

struct SetFile {
    QString name; // in the set's folder
    db::FileDigest digest;
};

struct SetRecord {
    QDateTime taken;
    QString year;
    QList<SetFile> files;
};

// Reads a set's record; false when there is none or it cannot be read as one.
bool readSetRecord(const QString& recordPath, SetRecord* out);

// "lúc 14:05 ngày 17/09/2015": when the set was taken, as the user is told.
QString whenText(const QDateTime& taken);

// Copies `sources` (full paths) into `folder` under `names`, as one set:
// the record at `recordPath` removed first, the three read under one read,
// each copy written whole and synced, the record written last. False when a
// copy or the record failed: `why` names the cause when it is known, and
// `file` the file it stopped at.
// `due`, when given, is asked under that read, before the record or any
// copy is touched, whether the set is to be written (the files attached to
// `h` as "s0", "s1" ... in the order of `sources`): no, and nothing is
// written (`declined`).
struct TakeResult {
    bool ok = false;
    bool declined = false;
    db::WriteObstacle why;
    QString file;
};
using SetDue = std::function<bool(sqlite3* h, const QStringList& schemas)>;
TakeResult takeSet(const QStringList& sources, const QString& folder, const QStringList& names,
                   const QString& recordPath, const QString& year, const QDateTime& now, const SetDue& due = {});

// What a look at a set found.
enum class SetVerdict {
    Whole,      // every file as its record says
    NoRecord,   // no record: made before sets had one (or never a set)
    CutShort,   // its copies were being made when it was cut short
    Missing,    // a file of the record is not there
    Changed,    // a file is not as the record says (damaged, or another set's)
    Unreadable, // a file could not be read (the disk failing, a folder gone)
};
struct SetCheck {
    SetVerdict verdict = SetVerdict::NoRecord;
    QString file; // the file named, for Missing, Changed and Unreadable
    db::WriteObstacle why;
    SetRecord record;
};
// Looks at the set whose record is at `recordPath` (its files beside it).
// `names`: the files the set must hold (letter case ignored). With
// `wholeBytes` every file is read through and its hash compared; without,
// only its size and change counter (a look cheap enough for a list).
SetCheck checkSet(const QString& recordPath, const QStringList& names, bool wholeBytes);

// The restore of a set over the files in use.
struct RestoreRequest {
    QString setRecord;     // the record of the set to put back
    QStringList setNames;  // its files, in the order of `targets`
    QStringList targets;   // the data files in use
    QString dataFolder;    // where they lie: the copies, the kept set, the record
    QString year;
    QDateTime now;
};
enum class RestoreOutcome {
    Restored,      // every file holds the set
    NothingChanged, // stopped before any file in use was replaced, or undone
    Stuck,         // a replacement failed and its undo too: the record left for the next start
};
struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::NothingChanged;
    db::WriteObstacle why;
    QString file;
    SetVerdict verdict = SetVerdict::Whole; // the set found not whole on the way
};
// The set must be whole (checkSet) when asked; it is checked again as it
// is copied beside the files in use.
RestoreResult restoreSet(const RestoreRequest& r);

// The set of the files in use kept by the last restore in `dataFolder`
// ("giulai<year>.lst"), and the names of its files for `targets`.
QString keptSetRecord(const QString& dataFolder, const QString& year);
QStringList keptNames(const QStringList& targets);

// The record of a restore under way in `dataFolder`.
QString restoreRecordPath(const QString& dataFolder);

// At the start, before the data files are checked: a restore cut short in
// `dataFolder` is finished, or undone, and what was done is told. Copies
// left by a restore cut short before its record are removed.
struct CutRestore {
    enum Kind {
        None,     // no restore was cut short
        Finished, // the set is in place
        Undone,   // the files are as before the restore
        Stuck,    // neither could be done now (a busy file, a failing disk): the record is kept
        Lost,     // neither copy is whole any more: the record is dropped, the user told
    } kind = None;
    QString message;
};
CutRestore finishCutRestore(const QString& dataFolder);

} // namespace backupset
