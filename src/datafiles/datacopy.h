#pragma once
// Copies of whole data files and what the copy rules read of them.
//
// A data file is never copied byte for byte while it may be written: it is
// read through the engine's online backup (a consistent snapshot of its
// pages) into a temporary file beside the target, which replaces the target in
// one rename once it is whole. A process killed at any moment leaves the
// target as it was or as the new copy, never half of one.
//
// Paths use "/"; file names are found in a folder whatever their letter case.
#include "platform/db/writeobstacle.h"

#include <QtCore/QDate>
#include <QtCore/QString>

struct SharedState;
struct sqlite3;

namespace datafiles {

// Paths and dates the data-file work reads, taken from the shared state by
// the window layer (dataContext(), datafiles/datafiles_ui.h), a bench or a
// test (contextOf), or set by a test.
struct DataContext {
    QString programFolder;  // no trailing "/"
    QString financePath;    // TCCD<year>.MDB in use
    QString referencePath;  // HT<year>.MDB in use
    QString assetsPath;     // VTTS.MDB in use
    QString dataFolder;     // folder of the three, no trailing "/"
    QString year;           // "2015"
    QString backupMap;      // "finance--backup;" entries
    QString localFinance;   // <program>/data/TCCD<year>.MDB
    QString localAssets;    // <program>/data/VTTS.MDB
    QString localOwnRef;    // <program>/data/HT<year>.MDB, the machine's own
    QDate today;
    // The run's session: a file it holds open is never copied over, and the
    // exit releases its files before it copies them.
    db::Session* session = nullptr;
};

// The context of the run the given shared state describes, dated today, over
// the run's session.
DataContext contextOf(const ::SharedState& g, db::Session* session);

// Is the file a data file of the old edition (Jet, told by its first bytes)?
bool isJetFile(const QString& path);
inline const char* const kJetFileMessage =
    "File này là file dữ liệu của phiên bản cũ, cần dùng chức năng 'Nhập dữ liệu từ máy khác'!";

// The file named `name` in `folder` whatever its letter case: the path as it
// exists, or folder + "/" + name when none does.
QString findFileInFolder(const QString& folder, const QString& name);

// Consistent copy of a database file over `target` (temporary file, then one
// rename). A target that the run's session holds open is refused: the caller
// releases it first. False, the target untouched and the failure logged with
// `context`, when the source cannot be read as a database or the copy fails;
// `why` then tells a full disk or a refused folder or file (None otherwise).
// `session` is the run's (none: no file is held).
bool copyDatabaseFile(const db::Session* session, const QString& source, const QString& target,
                      const QString& context, db::WriteObstacle* why = nullptr);

// Swaps a data file in use `a` with a copy `b`: each ends holding the
// other's content, through a third copy "<b>doi"; `a` is rewritten in place
// (replaceFileInUse). False, logged with `context`, when a copy failed:
// `b` is then as it was, and `a` as it was or holding `b`'s content, its old
// content then kept in the third copy. `why` then names the cause when it
// is known (replaceFileInUse). `session` is the run's, as for copyDatabaseFile.
bool swapDatabases(const db::Session* session, const QString& a, const QString& b, const QString& context,
                   db::WriteObstacle* why = nullptr);

// The same for a plain file (the log): copied whole under a temporary name,
// then renamed over the target.
bool copyOrdinaryFile(const QString& source, const QString& target, const QString& context);

// What the copy rules read of a data file: the change stamp of the first row
// of `stampTable` and the row count of `keyTable`. False when the file cannot
// be opened or lacks either table or the stamp column.
struct FileFacts {
    QString stamp;
    qint64 keyRows = 0;
};
bool readFileFacts(const QString& path, const QString& stampTable, const QString& keyTable, FileFacts* out);
// The same of the file attached as `schema` to the connection `h` (inside
// the connection's open read, when it has one).
bool readFileFactsOn(sqlite3* h, const QString& schema, const QString& stampTable, const QString& keyTable, FileFacts* out);

// Kinds by name (lower-case path matched, copy suffixes included).
bool isReferenceFile(const QString& path); // "*ht????.mdb*"
bool isFinanceFile(const QString& path); // "*tccd????.mdb*"
bool isAssetFile(const QString& path);   // "*vtts.mdb*"

} // namespace datafiles
