#pragma once
// The work the program does as it ends: rotating copies of the three data
// files in use under <program>/Luudulieu/<folder key>/, the refresh of the
// recorded backup folder, the log moved aside once it has grown, and the
// compaction of the machine's own data files once they have grown by 500000
// bytes since the sizes recorded in the machine's own reference file.
//
// Copies are made by the guarded copy below, which reads the change stamps
// (`ngaycapnhatchuan` of the first row of `khoa` or `thongtinchung`) and the
// row counts of the key tables (`chungtu`, `doituong`, `tscd`), or a bound
// on them where that settles the rules (KnownSource).
#include "datafiles/datacopy.h"
#include "core/notifier.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db {
class Session;
}

namespace datafiles {

// What the exit read of a source once for all its copies: its change stamp
// and key rows (the stamp table and key table by the source's name), or that
// it could not be read. Keyed by the source's path.
//
// The key rows are counted only where a rule needs the exact figure: a count
// reads the whole table, which on a share is a round trip for each of its
// pages. Until then `facts.keyRows` is only an upper bound (`rowsExact`
// false), given only for a table with rows (an empty one is told exactly);
// a rule the bound does not settle counts the source then.
struct KnownSource {
    bool readable = false;
    FileFacts facts;
    bool rowsExact = true;
};
using KnownSources = QHash<QString, KnownSource>;

// The guarded copy: copies `source` over `target` when the rules allow it and
// `done` is not yet set; `done` is set after every copy attempt. Age is the
// source's stamp less the target's, as yyyymmdd numbers. A log file (a path
// holding "log.txt") is deleted once it has been copied. A copy attempt that
// failed (logged) sets *failed, and *why when it names the cause (a full
// disk, a refused folder or file).
// With `known` holding the source, it is not read again, unless a rule needs
// the exact rows its bound does not settle.
// `session` is the run's: a target it holds is not copied over.
void SaoChepNeuMoiHon(const db::Session* session, const QString& source, const QString& target, int age, bool& done,
                      bool* failed = nullptr, db::WriteObstacle* why = nullptr, const KnownSources* known = nullptr);

// Refreshes at most one of the five copies of a data file (kind "TCCD", "HT"
// or another word for <kind>.MDB) in `copyFolder`: slot 01 when the file is at
// least 31 newer than it, else 02 at 15, 03 at 7, 04 at 4, 05 at 1.
void SaoLuuTuDong(const DataContext& c, const QString& kind, const QString& copyFolder,
                  const KnownSources* known = nullptr);

// Copies the three files in use into `folder` under their usual names, as
// one set (backupset::takeSet: one read of the three, the set's record
// written last), with age 3 at exit and 0 otherwise: the set is written when
// the rules of the guarded copy would copy one of its files and refuse none
// (a copy in the set newer than the file in use, or one the file in use
// would empty or thin out). Outside the exit the data folder itself, a
// missing folder and a refused set are refused: the message is shown
// (through `notifier`) and returned (empty when the copies went ahead or
// were not due). A source that cannot be read or a copy that failed sets
// *failed (and *why when the cause is known).
QString SaoLuuVaoBackup(const DataContext& c, const QString& folder, bool atExit, bool* failed = nullptr,
                        db::WriteObstacle* why = nullptr, const KnownSources* known = nullptr,
                        Notifier& notifier = messageBox());

// The record of the backup set in a backup folder, and the names of the
// set's files for the year in use.
QString backupSetRecord(const QString& folder, const DataContext& c);
QStringList backupSetNames(const DataContext& c);

// <program>/Luudulieu/<folder key of the data folder>, "" when the key names
// no folder.
QString backupFolderOf(const DataContext& c);

// The key rows of a source (attached as `schema` to `s`, inside one read
// transaction) as the rule of the newest finance slot `copy` needs them: does
// the source have more than 2 rows more than the copy? A source cannot hold
// more rows than the copy's keys plus its own rows with keys the copy has not
// (before its first key, after its last, in its gaps); when these, each range
// counted on its own, are at most 2, that bound is the answer (`exact` false,
// a source without rows told 0 exactly). Otherwise, or with more gaps in the
// copy than the count would read pages, the exact count. -1 when the source
// cannot be read.
struct RowsAnswer {
    qint64 rows = -1;
    bool exact = true;
};
RowsAnswer rowsForNewestSlot(db::Session& s, const QString& schema, const QString& table, const QString& copy);

// The exit work, after the windows are closed: releases the databases,
// resets the change counters and reads what the copy rules need of each
// file in use (one opening of each), makes the copies, moves the log aside, compacts
// the grown local files (recording their sizes) and records the data files
// as it leaves them as good, so that the next start need not read them
// through. Every failing step is skipped; nothing is asked or shown.
void runExitWork(const DataContext& c);

} // namespace datafiles
