#include "startup/datafiles.h"
#include "startup/programpaths.h"
#include "startup/sessionfile.h"
#include "core/linebreak.h"
#include "core/fileutil.h"
#include "core/log.h"
#include "core/paths.h"
#include "platform/db/filecopy.h"
#include "platform/db/filelock.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/db/tabledef.h"
#include "platform/db/writeobstacle.h"
#include "platform/files/files.h"
#include "platform/db/newfile.h"
#include "platform/text/vntext.h"
#include "schema/schema.h"
#include "startup/sysmem.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Schema name under which the check attaches the file to its own connection.
const QString kSc = QStringLiteral("kiemtra");

struct Kind {
    QStringList keyTables;
    bool needBoth = false;
    std::optional<schemadef::FileKind> fileKind;
};

Kind kindOf(const QString& kind)
{
    using schemadef::FileKind;
    auto is = [&](const char* w) { return kind.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; };
    if (is("TC"))
        return {{QStringLiteral("TonghopchitietTHNSCD"), QStringLiteral("chungtu")}, true, FileKind::Finance};
    if (is("VTTS"))
        return {{QStringLiteral("TSCD"), QStringLiteral("ChitietNGHM")}, true, FileKind::Assets};
    if (is("HT"))
        return {{QStringLiteral("chitietcttemp"), QStringLiteral("TonghopchitietTHNSCDtemp")}, false, FileKind::Work};
    if (is("HTTK"))
        return {{QStringLiteral("thongtinchung"), QStringLiteral("size")}, false, FileKind::Reference};
    return {};
}

// One look at a file just found: whether its owner may write it. A file that
// cannot be looked at says no, and goes to the full treatment.
bool ownerMayWrite(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IWUSR);
}

bool pathMatches(const QString& path, const QString& pattern)
{
    return vntext::jetLikeMatch(pattern, path.toLower());
}

bool hasColumn(db::Session& s, const QString& table, const QString& column)
{
    const QStringList cols = s.columns(kSc, table);
    for (const QString& c : cols)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Opens the file for reading: attached to the check's own connection, which
// then refuses every write until a column has to be added. The check reads
// tables only: the file's stored queries are not read up front.
bool openForCheck(db::Session& s, const QString& path)
{
    if (!s.attachTablesOnly(kSc, path))
        return false;
    return s.exec(QStringLiteral("PRAGMA query_only = 1"));
}

// The check's reads of a file run in one read transaction: the file's lock
// is taken (and its journal looked for) once, not at every statement, which
// on a share is a round trip each. A write ends it first.
void beginRead(db::Session& s)
{
    if (!s.inTransaction())
        s.exec(QStringLiteral("BEGIN"));
}

void endRead(db::Session& s)
{
    if (s.inTransaction())
        s.exec(QStringLiteral("COMMIT"));
}

bool allowWrites(db::Session& s)
{
    endRead(s);
    return s.exec(QStringLiteral("PRAGMA query_only = 0"));
}

// Whether another connection holds a write on the file: its pending write
// lets readers in, but every write of this run (and of start-up) would wait
// for it. Asked within the check's busy wait; writes nothing to the file.
//
// With the write lock taken, a journal still beside the file is one that
// holds nothing to roll back (a write cut off before its journal said
// anything; a journal that did was rolled back as the lock was taken), and
// that no connection is using: it goes, so that nothing of a cut-off write
// stays beside the file. With no journal found beside the file a moment ago
// (`journalSeen` false) and nobody holding the write lock, the lock is only
// asked about: one request on a share, where taking it is several. A write
// under way (another machine's save) is waited for as before.
bool writeHeldElsewhere(db::Session& s, const QString& path, bool journalSeen)
{
    if (!journalSeen && s.writeLockHeldElsewhere(kSc) == std::optional<bool>(false))
        return false;
    if (!allowWrites(s))
        return false;
    bool held = false;
    if (s.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        const QString journal = path + QStringLiteral("-journal");
        if (QFileInfo::exists(journal))
            QFile::remove(journal);
        s.exec(QStringLiteral("ROLLBACK"));
    } else {
        held = s.lastErrorBusy();
    }
    s.exec(QStringLiteral("PRAGMA query_only = 1"));
    return held;
}

// Appends a text column of a later edition: zero-length allowed, not
// required, default the empty text.
bool appendTextColumn(db::Session& s, const QString& table, const QString& column, int size)
{
    if (!allowWrites(s))
        return false;
    const QString real = s.tableName(kSc, table);
    const db::ColumnDef c = db::text(column, size, QVariant(QString(QLatin1String(""))));
    db::WriteTransaction tx(s, {kSc});
    return tx.ok() &&
           s.exec(QStringLiteral("ALTER TABLE ") + db::quoteIdent(kSc) + u'.' + db::quoteIdent(real) +
                  QStringLiteral(" ADD COLUMN ") + db::columnSql(c)) &&
           tx.commit();
}

// Adds what the program declares for the kind and the file lacks, all in one
// go: tables a newer program declares (with their built-in rows) and columns.
// A table a data file was once given and no longer holds is damage, not
// something to add: `lost` names it and nothing is written. So is a table
// that lacks a column its rows are found or tied to others by (one the
// declaration indexes, as a line's voucher `idct`): made again empty, every
// row would lose what ties it; `lostColumn` names it as "table.column".
// (The work database holds only scratch tables: what it lacks is made again.)
enum class Upgrade { Done, Failed, TableLost };
Upgrade upgradeToDeclared(db::Session& s, schemadef::FileKind kind, QString* lost, QString* lostColumn, bool* wrote)
{
    const QList<db::TableDef>& decl = schemadef::tables(kind);
    bool kept = false;
    const QStringList listed = db::listedTables(s, kSc, &kept);
    QList<const db::TableDef*> newTables, presentTables;
    bool grown = false;
    // An index a later edition declares is made too (the file's queries
    // count on it).
    QStringList indexes;
    const db::Recordset ix = s.query(QStringLiteral("SELECT name FROM ") + db::quoteIdent(kSc) +
                                     QStringLiteral(".sqlite_master WHERE type='index'"));
    for (int i = 0; i < ix.recordCount(); ++i)
        indexes << ix.valueAt(i, 0).toString();
    for (const db::TableDef& t : decl) {
        const QString real = s.tableName(kSc, t.name);
        if (real.isEmpty()) {
            if (kind != schemadef::FileKind::Work && listed.contains(t.name, Qt::CaseInsensitive)) {
                *lost = t.name;
                return Upgrade::TableLost;
            }
            newTables << &t;
            continue;
        }
        presentTables << &t;
        const QStringList have = s.columns(kSc, real);
        if (kind != schemadef::FileKind::Work)
            for (const db::IndexDef& ix : t.indexes)
                for (const QString& c : ix.columns)
                    if (!have.contains(c, Qt::CaseInsensitive)) {
                        *lostColumn = t.name + u'.' + c;
                        return Upgrade::TableLost;
                    }
        for (const db::ColumnDef& c : t.columns)
            if (!have.contains(c.name, Qt::CaseInsensitive)) {
                grown = true;
                break;
            }
        for (const db::IndexDef& ix : t.indexes) {
            const QString name = ix.name.isEmpty() ? t.name + u'_' + ix.columns.join(u'_') : ix.name;
            if (!indexes.contains(name, Qt::CaseInsensitive)) {
                grown = true;
                break;
            }
        }
    }
    QStringList replaced;
    if (kind != schemadef::FileKind::Work)
        for (const QString& n : schemadef::replacedIndexes(kind))
            if (indexes.contains(n, Qt::CaseInsensitive))
                replaced << n;
    grown = grown || !replaced.isEmpty();
    QStringList names;
    for (const db::TableDef& t : decl)
        names << t.name;
    bool unlisted = !kept;
    if (kept)
        for (const QString& n : names)
            if (!listed.contains(n, Qt::CaseInsensitive)) {
                unlisted = true;
                break;
            }
    if (newTables.isEmpty() && !grown && !unlisted)
        return Upgrade::Done;
    *wrote = true;
    if (!allowWrites(s))
        return Upgrade::Failed;
    db::WriteTransaction tx(s, {kSc});
    if (!tx.ok())
        return Upgrade::Failed;
    for (const db::TableDef* t : newTables)
        if (!db::createTable(s, kSc, *t))
            return Upgrade::Failed;
    for (const db::TableDef* t : presentTables)
        if (!db::appendMissingColumns(s, kSc, *t) || !db::createMissingIndexes(s, kSc, *t))
            return Upgrade::Failed;
    for (const QString& n : replaced)
        if (!s.exec(QStringLiteral("DROP INDEX IF EXISTS ") + db::quoteIdent(kSc) + u'.' + db::quoteIdent(n)))
            return Upgrade::Failed;
    // From now on the file knows every table it holds.
    if (!db::listTables(s, kSc, names))
        return Upgrade::Failed;
    return tx.commit() ? Upgrade::Done : Upgrade::Failed;
}

// SQLite's own quick check of the file's pages: a zeroed or overwritten page
// of a table or index shows here, long before a statement trips over it.
// It reads a copy of the file taken in large reads under the check's lock:
// on a share each page read is a request, and a year larger than the page
// cache would have its tables read twice. Where no copy can be made, the
// file itself.
bool quickCheckOk(db::Session& s)
{
    if (const std::optional<bool> verdict = s.quickCheckOnCopy(kSc))
        return *verdict;
    db::Recordset rs = s.query(QStringLiteral("PRAGMA ") + db::quoteIdent(kSc) + QStringLiteral(".quick_check"));
    return rs.ok() && rs.recordCount() == 1 && rs.valueAt(0, 0).toString() == QLatin1String("ok");
}

// What identifies the file's contents without reading them: size,
// modification time and the engine's change counter (header bytes 24..27,
// raised by every commit from any machine). "" when the file cannot be read
// or a journal beside it tells of a write that did not finish.
// `mayWrite`, when given, tells whether the file's owner may write it (the
// open file's mode, else a look at the path); `opened` whether the file was
// there to open.
QString fileSignature(const QString& path, bool* mayWrite = nullptr, bool* opened = nullptr)
{
    if (opened)
        *opened = false;
    if (QFileInfo::exists(path + QStringLiteral("-journal"))) {
        if (mayWrite)
            *mayWrite = ownerMayWrite(path);
        return QString();
    }
    // On a share each look at the file is a round trip: one open, one read
    // of the header, the size, time and mode from the open file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (mayWrite)
            *mayWrite = ownerMayWrite(path);
        return QString();
    }
    if (opened)
        *opened = true;
    char head[100];
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    const bool read = statted && ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head);
    ::close(fd);
    if (mayWrite)
        *mayWrite = statted ? (st.st_mode & S_IWUSR) != 0 : ownerMayWrite(path);
    if (!read || std::memcmp(head, "SQLite format 3", 15) != 0)
        return QString();
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return QStringLiteral("%1|%2|%3")
        .arg(qint64(st.st_size))
        .arg(modified)
        .arg(QString::fromLatin1(QByteArray(head + 24, 4).toHex()));
}

// The change stamp of a finance, assets or reference file, read through the
// check's attachment; "" for a file without one.
QString changeStamp(db::Session& s, const QString& schema = kSc)
{
    for (const char* t : {"khoa", "thongtinchung"}) {
        if (!s.hasTable(schema, QLatin1String(t)) ||
            !s.columns(schema, QLatin1String(t)).contains(QStringLiteral("solanupdate"), Qt::CaseInsensitive))
            continue;
        return s.scalar(QStringLiteral("SELECT solanupdate FROM ") + db::quoteIdent(schema) + u'.' +
                        db::quoteIdent(QLatin1String(t)) + QStringLiteral(" LIMIT 1"))
            .toString();
    }
    return QString();
}

// The record of the files found good lies beside them, in their folder (on
// the office's share for the shared files): a file one machine checked, or
// wrote and closed cleanly, is not read through again by the next machine
// that starts on it. Each entry is a file's name (lower case: every machine
// reaches the share by a path of its own) and its signature with its change
// stamp. The record is rewritten whole under another name and then renamed
// over the old one, so that a reader finds the old record or the new one,
// never half of one. Two machines writing it at once may each lose the
// other's entry: that file is then checked in full once more, which is safe.
const QString kGoodChecksName = QStringLiteral("kiemtra.lst");

QString goodChecksFile(const QString& path)
{
    const QFileInfo fi(path);
    return fi.fileName().isEmpty() ? QString() : fi.absolutePath() + u'/' + kGoodChecksName;
}

QString goodCheckKey(const QString& path)
{
    return QFileInfo(path).fileName().toLower();
}

// While a pass of checks runs, the records it read or wrote, by record file:
// the three shared files' checks read the one record on the share once. An
// entry another machine writes meanwhile is missed, which only makes a file
// be checked in full; a stale entry cannot pass a file whose signature moved.
std::optional<QHash<QString, QHash<QString, QString>>>& passRecords()
{
    static std::optional<QHash<QString, QHash<QString, QString>>> records;
    return records;
}

// The entries of the record of the folder holding `path`: name -> signature.
QHash<QString, QString> goodChecks(const QString& path)
{
    QHash<QString, QString> out;
    const QString file = goodChecksFile(path);
    if (file.isEmpty())
        return out;
    if (passRecords()) {
        const auto it = passRecords()->constFind(file);
        if (it != passRecords()->cend())
            return *it;
    }
    // No record: nothing opens.
    const QStringList fields = readFields(file);
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
        out.insert(fields[i].toLower(), fields[i + 1]);
    if (passRecords())
        passRecords()->insert(file, out);
    return out;
}

void writeGoodChecks(const QString& path, const QHash<QString, QString>& entries)
{
    const QString file = goodChecksFile(path);
    if (file.isEmpty())
        return;
    bool written = true;
    if (entries.isEmpty()) {
        written = QFile::remove(file) || !QFileInfo::exists(file);
    } else {
        QStringList names = entries.keys();
        names.sort();
        QList<QStringList> records;
        for (const QString& n : names)
            records << QStringList{n, entries.value(n)};
        written = writeRecords(file, records);
    }
    // The pass goes on from what the record now holds; one not written is
    // read again.
    if (passRecords()) {
        if (written)
            passRecords()->insert(file, entries);
        else
            passRecords()->remove(file);
    }
}

bool knownGood(const QString& path, const QString& signature, const QString& stamp)
{
    if (signature.isEmpty())
        return false;
    return goodChecks(path).value(goodCheckKey(path)) == signature + u'|' + stamp;
}

void forgetGood(const QString& path)
{
    QHash<QString, QString> entries = goodChecks(path);
    if (entries.remove(goodCheckKey(path)) > 0)
        writeGoodChecks(path, entries);
}

void recordGood(const QString& path, const QString& value)
{
    QHash<QString, QString> entries = goodChecks(path);
    if (entries.value(goodCheckKey(path)) == value)
        return;
    entries.insert(goodCheckKey(path), value);
    writeGoodChecks(path, entries);
}

bool timeSettled(const QString& path, bool wait, bool* waited = nullptr, bool wholeSeconds = false);

// `recordedBefore`: the record held the file good as the check found it, and
// the check wrote nothing to it since: the record stands as it is, and the
// file is not looked at again. `checkedAs`: the signature the file had before
// the check opened it, when the check wrote nothing ("" otherwise).
void rememberGood(const QString& path, const QString& stamp, bool recordedBefore, const QString& checkedAs)
{
    if (recordedBefore)
        return;
    const QString signature = fileSignature(path);
    if (signature.isEmpty())
        return;
    // Already recorded as it stands (left so by the program at its exit).
    if (knownGood(path, signature, stamp))
        return;
    recordGood(path, signature + u'|' + stamp);
    // The same signature before and after the check: every commit moves the
    // header's change counter, so the state recorded is the state read
    // through, however few seconds ago it was written. Otherwise a write
    // came between (or the check's own), and a file written within the last
    // moments could change again within the clock's resolution and keep its
    // time: such a file is checked in full next time too.
    if (!checkedAs.isEmpty() && signature == checkedAs)
        return;
    if (!timeSettled(path, false, nullptr, true))
        forgetGood(path);
}

// Whether the file's time would show a write made from now on: a write
// within the clock's resolution of the last one may keep its time. "Now" is
// the time of the record of good checks just written beside the file, put by
// the clock of the disk that holds both (the share's server), never this
// machine's, which may be ahead or behind. A file system that keeps
// fractions of a second moves the time within a few milliseconds, which
// `wait` sits out; one that keeps whole seconds (or two) needs the file
// untouched for two seconds (as is any file with `wholeSeconds`).
// A file whose time is ahead of its disk's clock was stamped by another
// machine's clock (a share that keeps the writer's times): a write by the
// disk's clock gives an earlier time, one by that machine's clock a later
// time once the same few milliseconds have passed since the file was last
// written, which `wait` sits out too (nothing is written meanwhile: the
// caller holds the file's read lock).
bool timeSettled(const QString& path, bool wait, bool* waited, bool wholeSeconds)
{
    using namespace std::chrono;
    struct stat file {}, record {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0 ||
        ::stat(QFile::encodeName(goodChecksFile(path)).constData(), &record) != 0)
        return false;
    const auto at = [](const struct timespec& t) { return seconds(t.tv_sec) + nanoseconds(t.tv_nsec); };
    const bool fine = file.st_mtim.tv_nsec != 0;
    const milliseconds need = fine && !wholeSeconds ? milliseconds(50) : milliseconds(2000);
    auto age = duration_cast<milliseconds>(at(record.st_mtim) - at(file.st_mtim));
    if (age < milliseconds(0))
        age = milliseconds(0);
    if (age >= need)
        return true;
    if (!fine || wholeSeconds || !wait)
        return false;
    std::this_thread::sleep_for(need - age);
    if (waited)
        *waited = true;
    return true;
}


void logCopyFailure(const QString& from, const QString& to, const QString& context)
{
    GhiLog(QStringLiteral("Co loi khi dang copy file tu ") + from + QStringLiteral(" den ") + to +
           QStringLiteral(" -  ") + context);
}

// Copies the file under a lock into `target`: read through the lock's own
// handle, so the lock stays.
bool keepCopy(db::FileLock& lock, const QString& path, const QString& target, const QString& context,
              db::WriteObstacle* why = nullptr)
{
    QByteArray bytes;
    if (lock.held()) {
        if (lock.readAll(&bytes) && db::writeWholeFile(target, bytes, why))
            return true;
        logCopyFailure(path, target, context);
        return false;
    }
    return copyAndDeleteFile(&db::Session::instance(), path, target, QStringLiteral("copy"), context, why);
}

// Rewrites the locked file with the contents of `source` (a file that was
// missing is copied in place): whole or nothing, and the lock is let go.
bool replaceFrom(db::FileLock& lock, const QString& source, const QString& path, const QString& context,
                 db::WriteObstacle* copied = nullptr)
{
    if (!lock.held())
        return copyAndDeleteFile(&db::Session::instance(), source, path, QStringLiteral("copy"), context, copied);
    if (lock.replaceWith(source))
        return true;
    logCopyFailure(source, path, context);
    return false;
}

// Reads what can still be read of a table of the damaged file: forward from
// its first row until the damage, then backward from its last. No
// transaction is open meanwhile: a read that meets the damage ends the
// transaction it runs in.
QList<QVariantList> readableRows(db::Session& s, const QString& from, const QString& list, int width)
{
    QList<QVariantList> rows;
    QSet<qint64> seen;
    for (const char* order : {"ASC", "DESC"}) {
        sqlite3_stmt* sel = s.prepare(QStringLiteral("SELECT rowid,") + list + QStringLiteral(" FROM ") + from +
                                          QStringLiteral(" ORDER BY rowid ") + QLatin1String(order),
                                      {});
        if (!sel)
            break;
        int rc;
        while ((rc = sqlite3_step(sel)) == SQLITE_ROW) {
            const qint64 rowid = sqlite3_column_int64(sel, 0);
            if (seen.contains(rowid))
                break; // the backward pass met the rows of the forward one
            seen.insert(rowid);
            QVariantList row;
            row.reserve(width);
            for (int i = 0; i < width; ++i)
                row << db::columnValue(sel, i + 1);
            rows << row;
        }
        sqlite3_finalize(sel);
        if (rc == SQLITE_DONE)
            break; // the whole table was read: no need to come from the end
    }
    return rows;
}

// Where a repair builds what replaces a damaged file: a folder beside the
// file, on the disk that holds it. The temp folder may be small, full or not
// writable, and what could be built there would then be less than the
// repair read. A folder left by a repair cut short is emptied by the next.
class RepairRoom {
public:
    explicit RepairRoom(const QString& path) : dir_(path + QStringLiteral(".khoiphuc"))
    {
        QDir(dir_).removeRecursively();
        if (!QDir().mkpath(dir_)) {
            const QString folder = QFileInfo(path).absolutePath();
            why_ = db::folderWriteProbe(folder);
            if (why_.kind == db::WriteObstacle::None)
                why_ = {db::WriteObstacle::ReadOnlyFolder, folder};
        }
    }
    ~RepairRoom() { QDir(dir_).removeRecursively(); }
    RepairRoom(const RepairRoom&) = delete;
    RepairRoom& operator=(const RepairRoom&) = delete;
    bool ok() const { return why_.kind == db::WriteObstacle::None; }
    const db::WriteObstacle& obstacle() const { return why_; }
    QString file(const QString& name) const { return dir_ + u'/' + name; }
    // A connection of the repair's own: its file beside the others, its
    // sorts and scratch in memory, never in the temp folder.
    void prepare(db::Session& s) const { s.exec(QStringLiteral("PRAGMA temp_store=MEMORY")); }

private:
    QString dir_;
    db::WriteObstacle why_;
};

// What the salvage wrote: the rows, and whether every row it read is in the
// rebuilt file (else why not).
struct Salvage {
    int rows = 0;
    bool whole = true;
    db::WriteObstacle why;
};

// Fills the rebuilt file (a fresh copy of the template) with every row that
// can still be read from the damaged one, table by table: a table of which
// nothing can be read keeps the template's rows. A write that fails stops
// the salvage: the rebuilt file is then less than was read, and no use.
Salvage salvageInto(const RepairRoom& room, const QString& damaged, const QString& rebuilt)
{
    Salvage out;
    db::Session s(room.file(QStringLiteral("phien.sqlite")));
    room.prepare(s);
    const QString to = QStringLiteral("moi");
    const QString from = QStringLiteral("hong");
    const auto failed = [&] {
        out.whole = false;
        out.why = s.isOpen() ? db::lastWriteObstacle(s, {to}) : db::folderWriteProbe(QFileInfo(rebuilt).absolutePath());
        GhiLog(QStringLiteral("Khong cuu duoc du lieu tu file hong ") + damaged + QStringLiteral(" vao file ") +
               rebuilt + QStringLiteral(" : ") + s.lastError());
        return out;
    };
    if (!s.isOpen() || !s.attach(to, rebuilt))
        return failed();
    // A file damaged past its catalogue gives nothing to salvage.
    if (!s.attach(from, damaged))
        return out;
    const QStringList tables = s.tables(to);
    for (const QString& t : tables) {
        const QString real = s.tableName(from, t);
        if (real.isEmpty())
            continue;
        const QStringList have = s.columns(from, real);
        QStringList cols;
        for (const QString& c : s.columns(to, t))
            for (const QString& h : have)
                if (h.compare(c, Qt::CaseInsensitive) == 0) {
                    cols << c;
                    break;
                }
        if (cols.isEmpty())
            continue;
        QStringList quoted, marks;
        for (const QString& c : cols) {
            quoted << db::quoteIdent(c);
            marks << QStringLiteral("?");
        }
        const QList<QVariantList> rows =
            readableRows(s, db::quoteIdent(from) + u'.' + db::quoteIdent(real), quoted.join(u','), int(cols.size()));
        if (rows.isEmpty())
            continue;
        const QString target = db::quoteIdent(to) + u'.' + db::quoteIdent(t);
        db::WriteTransaction tx(s, {to});
        if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM ") + target))
            return failed();
        const QString insert = QStringLiteral("INSERT OR IGNORE INTO ") + target + QStringLiteral(" (") + quoted.join(u',') +
                               QStringLiteral(") VALUES (") + marks.join(u',') + u')';
        int n = 0;
        for (const QVariantList& row : rows) {
            if (!s.exec(insert, row))
                return failed();
            n += int(s.changes());
        }
        // Rows that all clash with the template's keep the template's.
        if (n == 0)
            continue;
        if (!tx.commit())
            return failed();
        out.rows += n;
    }
    s.detachAll();
    return out;
}

QString& busyPath()
{
    static QString p;
    return p;
}

db::WriteObstacle& unreachable()
{
    static db::WriteObstacle o;
    return o;
}

// A disk failing its reads and writes, the file's folder gone (a disk taken
// out, a share away), or a save cut short whose record is out of sight: the
// file cannot be looked at, which tells nothing of its state.
bool isUnreachable(const db::WriteObstacle& o)
{
    return o.kind == db::WriteObstacle::IoError || o.kind == db::WriteObstacle::FolderGone ||
           o.kind == db::WriteObstacle::SaveRecordAway;
}

// The temp folder that takes no file (full, or refused): the cause of a
// connection whose own file could not be made there.
db::WriteObstacle tempFolderObstacle()
{
    const QString folder = QDir::tempPath();
    return {db::folderWriteProbe(folder).kind == db::WriteObstacle::DiskFull ? db::WriteObstacle::TempFolderFull
                                                                              : db::WriteObstacle::TempFolderRefused,
            folder};
}

db::WriteObstacle folderGone(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir())
        return {};
    return {db::WriteObstacle::FolderGone, folder};
}

// Name of the kept copy of a damaged file: the path with the day ("ddmmyy"),
// and "_2", "_3" ... when a copy of the same day is already there.
QString keptName(const QString& path)
{
    const QString base = path + QDate::currentDate().toString(QStringLiteral("ddMMyy"));
    QString kept = base;
    for (int n = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n)
        kept = base + u'_' + QString::number(n);
    return kept;
}

// Repairs (on request) and compacts a file under its exclusive lock. The
// compaction rewrites the file in place through its journal, so that a kill
// at any moment leaves it as it was or compacted, whole. The repair works on
// a copy of the file read through the lock, beside the file, and writes the
// result back through the lock only when it is sound. A file another connection holds is
// left as it is (`busy`). A repair that changes a damaged file first keeps the
// file as it was (its name in `kept`): what the repair could not read is still
// in that copy.
bool compactFile(const QString& path, const QString& mode, bool* busy, QString* kept = nullptr)
{
    // An earlier edition compacted into this file beside the data file;
    // whatever is left of it is of no use.
    const QString tmp = path + QStringLiteral("TMP");
    if (QFileInfo::exists(tmp) && !files::remove(tmp)) {
        return false;
    }
    db::Session::instance().detachAll();
    db::FileLock lock;
    const db::FileLock::Result r = lock.acquire(path, datafiles::kBusyWaitMs);
    if (r != db::FileLock::Result::Locked) {
        *busy = r == db::FileLock::Result::Busy;
        return false;
    }
    // A file the engine cannot read as a database has nothing to compact:
    // the rebuild takes it from here.
    if (!lock.isDatabase()) {
        return false;
    }
    if (mode.compare(QLatin1String("cosua"), Qt::CaseInsensitive) != 0) {
        return lock.compact();
    }
    const RepairRoom work(path);
    const QString snapshot = work.file(QStringLiteral("snapshot.db"));
    const QString repaired = work.file(QStringLiteral("repaired.db"));
    QByteArray bytes;
    if (!work.ok() || !lock.readAll(&bytes) || !db::writeWholeFile(snapshot, bytes)) {
        return false;
    }
    bool damaged = false;
    {
        db::Session s(work.file(QStringLiteral("phien.sqlite")));
        work.prepare(s);
        if (!s.attach(kSc, snapshot)) {
            return false;
        }
        if (!s.integrityCheck(kSc)) {
            // Damaged indexes are rebuilt from their tables, and the
            // compaction below writes a fresh free-page list; damage to the
            // tables themselves fails the compaction.
            damaged = true;
            db::WriteTransaction tx(s, {kSc});
            if (tx.ok() && s.exec(QStringLiteral("REINDEX")))
                tx.commit();
        }
        if (damaged && !s.vacuumInto(kSc, repaired)) {
            s.detachAll();
            return false;
        }
        s.detachAll();
    }
    if (!damaged) {
        return lock.compact();
    }
    bool sound = false;
    {
        db::Session t(work.file(QStringLiteral("phien.sqlite")));
        work.prepare(t);
        sound = t.attach(kSc, repaired) && t.integrityCheck(kSc);
        t.detachAll();
    }
    if (!sound) {
        return false;
    }
    // The damaged file is kept before it is rewritten; without the copy
    // nothing is rewritten.
    const QString copy = keptName(path);
    if (!db::writeWholeFile(copy, bytes)) {
        logCopyFailure(path, copy, QStringLiteral("Sub compactMDB, copy luu file hong truoc khi sua"));
        return false;
    }
    if (kept)
        *kept = copy;
    // A failed rewrite leaves the file as it was and is logged; the check
    // that asked for the repair then finds it as damaged as before.
    replaceFrom(lock, repaired, path, QStringLiteral("Sub compactMDB, copy file da compact ve file hien hanh"));
    return true;
}

std::function<void()>& exitHandler()
{
    static std::function<void()> h;
    return h;
}


} // namespace

namespace datafiles {

void forgetGoodCheck(const QString& path)
{
    forgetGood(path);
}

void rememberLeftGood(db::Session& s, const QString& schema, const QString& path, const QString& inHand)
{
    // The read lock: no connection commits to the file while it is held, so
    // the time, size and change counter read below are of one state.
    db::ReadTransaction reading{s};
    if (!s.scalar(QStringLiteral("SELECT count(*) FROM ") + db::quoteIdent(schema) + QStringLiteral(".sqlite_master"))
             .isValid())
        return;
    const QString stamp = changeStamp(s, schema);
    const QString signature = inHand.isEmpty() ? fileSignature(path) : inHand;
    // Under the read lock nothing commits: the signature is read again only
    // when the wait for the file's time gave anything else the time to write.
    if (signature.isEmpty())
        return;
    const QString value = signature + u'|' + stamp;
    // Recorded so already: it was settled then.
    if (goodChecks(path).value(goodCheckKey(path)) == value)
        return;
    // Written first: its time is the disk's "now" the file's is aged against.
    recordGood(path, value);
    bool waited = false;
    if (!timeSettled(path, true, &waited) || (waited && signature != fileSignature(path)))
        forgetGood(path);
}

void rememberLeftGood(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    db::Session s;
    // Another connection's save in progress: its commit will move the file
    // on anyway.
    s.setBusyTimeout(200);
    if (openForCheck(s, path))
        rememberLeftGood(s, kSc, path);
    // Let go by the connection's close, without another lock of the file.
}

QString signatureOf(const QString& path)
{
    return fileSignature(path);
}

QString busyFile()
{
    return busyPath();
}

void resetBusy()
{
    busyPath().clear();
}

db::WriteObstacle unreachableFile()
{
    return unreachable();
}

FileChecks::FileChecks() : nested_(passRecords().has_value())
{
    if (!nested_)
        passRecords().emplace();
}

FileChecks::~FileChecks()
{
    if (!nested_)
        passRecords().reset();
}

bool FileChecks::check(const QString& path, const QString& kind, const QString& context, Notifier& notifier)
{
    const bool ok = KiemtraMDB(path, kind, context, notifier);
    if (!ok && unreachable_.kind == db::WriteObstacle::None)
        unreachable_ = unreachableFile();
    return ok;
}

QString busyMessage(const QString& path)
{
    return QStringLiteral("File dữ liệu ") + path +
           QStringLiteral(" đang được một chương trình khác hoặc một máy khác sử dụng nên chưa mở được.") + kCrLf +
           QStringLiteral("Cần đợi công việc trên file này kết thúc rồi làm lại!");
}

void reportBusy(const QString& path, const QString& context, Notifier& notifier)
{
    busyPath() = path;
    GhiLog(QStringLiteral("File dang duoc chuong trinh khac su dung ") + path + QStringLiteral(" -  ") + context);
    notifier.tell(busyMessage(path));
}

QString waitingMessage()
{
    return QStringLiteral("Máy khác đang ghi dữ liệu, đang đợi để ghi tiếp...");
}

void installWriteWait(db::Session& s, Notifier& notifier)
{
    s.setWriteWait(10000, 1000, [&notifier](bool waiting) {
        if (waiting)
            notifier.ask(waitingMessage(), NoticeKind::Notice);
        else
            notifier.dismiss();
    });
}

QString repairedMessage(const QString& path, const QString& kept)
{
    return QStringLiteral("File dữ liệu đang dùng ") + path + QStringLiteral(" đã bị lỗi và đã được sửa lại.") + kCrLf +
           QStringLiteral("Bản sao của file trước khi sửa được giữ lại là ") + kept + u'.' + kCrLf +
           QStringLiteral("Nếu thấy thiếu số liệu, cần sử dụng chức năng 'Khôi phục file ...' ") +
           QStringLiteral("trong thực đơn 'Quản lý các file dữ liệu tài chính' để khôi phục lại dữ liệu. ");
}

void reportRepaired(const QString& path, const QString& kept, const QString& context, Notifier& notifier)
{
    GhiLog(QStringLiteral("Sua file hong ") + path + QStringLiteral(", giu ban sao ") + kept + QStringLiteral(" -  ") +
           context);
    notifier.tell(repairedMessage(path, kept));
}

bool replaceFileInUse(const QString& source, const QString& target, const QString& context, db::WriteObstacle* why,
                      Notifier& notifier)
{
    if (why)
        *why = {};
    db::FileLock lock;
    // A copy over a missing target tells its own cause.
    db::WriteObstacle copied;
    // What the engine said of the target, as the user is told it; of the
    // chosen copy, only a disk failing its reads or a folder gone (a copy
    // that is no data file is told by the caller).
    const auto cause = [&] {
        if (!why)
            return;
        if (copied.kind != db::WriteObstacle::None) {
            *why = copied;
        } else if (!lock.failedOnSource()) {
            *why = db::fileWriteObstacle(lock.lastErrorCode(), lock.lastSysErrno(), target);
        } else {
            const db::WriteObstacle o = db::fileWriteObstacle(lock.lastErrorCode(), lock.lastSysErrno(), source);
            if (o.kind == db::WriteObstacle::IoError || o.kind == db::WriteObstacle::FolderGone)
                *why = o;
        }
    };
    if (QFileInfo::exists(target)) {
        const db::FileLock::Result r = lock.acquire(target, kBusyWaitMs);
        if (r == db::FileLock::Result::Busy) {
            if (!why) {
                reportBusy(target, context, notifier);
                return false;
            }
            busyPath() = target;
            GhiLog(QStringLiteral("File dang duoc chuong trinh khac su dung ") + target + QStringLiteral(" -  ") + context);
            *why = {db::WriteObstacle::Busy, target};
            return false;
        }
        if (r != db::FileLock::Result::Locked) {
            logCopyFailure(source, target, context);
            cause();
            return false;
        }
    } else if (why && !QFileInfo(QFileInfo(target).absolutePath()).isDir()) {
        logCopyFailure(source, target, context);
        *why = {db::WriteObstacle::FolderGone, QFileInfo(target).absolutePath()};
        return false;
    }
    if (replaceFrom(lock, source, target, context, &copied))
        return true;
    cause();
    return false;
}

void setExitHandler(std::function<void()> handler)
{
    exitHandler() = std::move(handler);
}

void exitProgram()
{
    if (exitHandler()) {
        exitHandler()();
        return;
    }
    std::exit(1);
}

} // namespace datafiles

bool KiemtraMDB(const QString& path, const QString& kind, const QString& context, Notifier& notifier)
{
    unreachable() = {};
    // One look at the file gives its signature and its mode, and shows it
    // is there. Making it writable changes neither its size, time nor
    // contents: the signature holds.
    bool mayWrite = false;
    bool opened = false;
    std::optional<QString> firstSignature = fileSignature(path, &mayWrite, &opened);
    if (!opened && TonTaiFile(path).isEmpty()) {
        unreachable() = folderGone(path);
        return false;
    }
    const bool isTemplate = pathMatches(path, QStringLiteral("*goc.mdb"));
    if (!isTemplate && !mayWrite)
        BoChiDoc(path, notifier);

    QString failMessage = QStringLiteral("Sub KiemtraMDB : Gặp lỗi khi đang mở file ") + path;
    bool repaired = false;
    QString keptBeforeRepair;
    const Kind k = kindOf(kind);

    for (;;) {
        bool failed = false;
        bool result = false;
        bool busy = false;
        QString lostTable, lostColumn;
        db::WriteObstacle cause;
        // Taken before the file is opened: opening rolls back a journal left
        // by an unfinished write, which would then no longer show.
        const QString signatureBefore =
            firstSignature ? *std::exchange(firstSignature, std::nullopt) : fileSignature(path);
        QString stamp;
        // The record held the file good as found, and the check wrote nothing.
        bool recordedBefore = false;
        bool marked = false;
        bool wrote = false;
        // The check's own connection keeps its file in the temp folder: one
        // that could not be made there tells nothing of the data file.
        bool noConnection = false;
        {
            db::Session s;
            noConnection = !s.isOpen();
            s.setBusyTimeout(datafiles::kBusyWaitMs);
            s.setWriteWait(datafiles::kBusyWaitMs, datafiles::kBusyWaitMs);
            const db::Database dbf(&s, kSc);
            // A file that fails to open before the repair goes to the repair;
            // after it, the next step that needs the file fails in its turn.
            bool opened = openForCheck(s, path);
            busy = !opened && s.lastErrorBusy();
            if (!opened && !repaired)
                failed = true;
            // A signature is read only with no journal beside the file.
            if (opened && !isTemplate && writeHeldElsewhere(s, path, signatureBefore.isEmpty())) {
                busy = true;
                failed = true;
                opened = false;
            }
            if (opened)
                beginRead(s);

            QString upgradeTable;
            if (pathMatches(path, QStringLiteral("*tccd????.mdb")) || pathMatches(path, QStringLiteral("*vtts.mdb")))
                upgradeTable = QStringLiteral("khoa");
            else if (pathMatches(path, QStringLiteral("*ht????.mdb")))
                upgradeTable = QStringLiteral("Thongtinchung");

            if (!failed && !upgradeTable.isEmpty()) {
                if (!opened || !CoBang(upgradeTable, dbf))
                    failed = true;
                else if (!hasColumn(s, upgradeTable, QStringLiteral("ngaycapnhatchuan")) &&
                         (wrote = true) && !appendTextColumn(s, upgradeTable, QStringLiteral("ngaycapnhatchuan"), 8)) {
                    failed = true;
                    busy = busy || s.lastErrorBusy();
                }
            }
            if (!failed && pathMatches(path, QStringLiteral("*ht????.mdb"))) {
                if (opened)
                    beginRead(s);
                if (!opened || !CoBang(QStringLiteral("Phongban"), dbf))
                    failed = true;
                else if (!hasColumn(s, QStringLiteral("Phongban"), QStringLiteral("masonsnn")) &&
                         (wrote = true) && !appendTextColumn(s, QStringLiteral("Phongban"), QStringLiteral("masonsnn"), 50)) {
                    failed = true;
                    busy = busy || s.lastErrorBusy();
                }
            }
            if (!failed) {
                failMessage = QStringLiteral("Sub KiemtraMDB : Gặp lỗi khi đang kiểm tra cấu trúc file ") + path;
                if (opened)
                    beginRead(s);
                if (!opened) {
                    failed = true;
                } else if (!k.keyTables.isEmpty()) {
                    int present = 0;
                    for (const QString& t : k.keyTables)
                        if (CoBang(t, dbf))
                            ++present;
                    result = k.needBoth ? present == k.keyTables.size() : present > 0;
                }
            }
            // A usable file also gets what later editions of the program
            // declare for its kind (templates are left as they are).
            // A file whose pages are damaged is no usable file, even when
            // its key tables are still listed. A file untouched since its last
            // good check is not read through again.
            if (!failed && result) {
                stamp = changeStamp(s);
                // A file marked for a write that may have landed late gets
                // the full check: a page written back over another
                // machine's save leaves rows missing from indexes, which
                // the quick check does not look at.
                marked = lateWriteMarked(path);
                recordedBefore = !marked && knownGood(path, signatureBefore, stamp);
                if (!recordedBefore && !(marked ? s.integrityCheck(kSc) : quickCheckOk(s))) {
                    failed = true;
                    busy = busy || s.lastErrorBusy();
                }
            }
            if (!failed && result && k.fileKind && !isTemplate) {
                beginRead(s);
                const Upgrade u = upgradeToDeclared(s, *k.fileKind, &lostTable, &lostColumn, &wrote);
                if (u != Upgrade::Done) {
                    failed = true;
                    busy = busy || s.lastErrorBusy();
                }
            }
            if ((failed || !result) && noConnection) {
                cause = tempFolderObstacle();
            } else if (failed || !result) {
                cause = folderGone(path);
                if (cause.kind == db::WriteObstacle::None)
                    cause = db::lastWriteObstacle(s, {kSc});
                // A file not attached yet is read on its own: a disk that fails
                // it makes the engine call it damaged.
                if (cause.kind == db::WriteObstacle::None && db::failsAReadNow(path))
                    cause.kind = db::WriteObstacle::IoError;
                if (cause.kind == db::WriteObstacle::IoError && cause.path.isEmpty())
                    cause.path = QFileInfo(path).absolutePath();
            }
            endRead(s);
            // The connection's close lets the file go; a detach would first
            // read the file's stored queries once more (a lock of it).
        }
        // The disk failing or the folder gone: the file is neither damaged
        // nor of another kind as far as anyone can tell, and nothing is
        // repaired on that guess. The caller tells the cause.
        // So is a full disk that stopped the check's bringing the file up to
        // date: no damage, and a repair would rewrite the file on it.
        // So is a temp folder that is full or takes no file: the check's
        // sorts and scratch lie there, and the file may be sound.
        if (isUnreachable(cause) || cause.kind == db::WriteObstacle::DiskFull ||
            cause.kind == db::WriteObstacle::TempFolderFull || cause.kind == db::WriteObstacle::TempFolderRefused) {
            unreachable() = cause;
            GhiLog(QStringLiteral("Sub KiemtraMDB : Khong doc duoc file ") + path +
                   (cause.kind == db::WriteObstacle::DiskFull  ? QStringLiteral(" (o dia day)")
                    : cause.kind == db::WriteObstacle::TempFolderFull || cause.kind == db::WriteObstacle::TempFolderRefused
                        ? QStringLiteral(" (khong ghi duoc vao thu muc tam ") + cause.path + u')'
                    : cause.kind == db::WriteObstacle::IoError ? QStringLiteral(" (loi doc ghi o dia)")
                    : cause.kind == db::WriteObstacle::SaveRecordAway
                        ? QStringLiteral(" (khong thay ban ghi cua lan ghi do dang ") + cause.path + u')'
                        : QStringLiteral(" (mat thu muc ") + cause.path + u')') +
                   QStringLiteral(" -  ") + context);
            return false;
        }
        // Another connection holds the file: it is not damaged, and nothing
        // may repair or replace it under that connection.
        if (busy) {
            datafiles::reportBusy(path, context, notifier);
            return false;
        }
        if (!failed) {
            if (result && marked) {
                clearLateWriteMark(path);
                GhiLog(QStringLiteral("Sub KiemtraMDB : File ") + path +
                       QStringLiteral(" nguyen ven sau lan ghi muon, bo dau kiem tra -  ") + context);
            }
            // The file as the check leaves it (after any upgrade) is the one
            // the next check compares with.
            if (result)
                rememberGood(path, stamp, recordedBefore && !wrote, wrote ? QString() : signatureBefore);
            else
                forgetGood(path);
            // A file the repair rewrote is usable again; the user hears of it
            // and of the copy kept from before.
            if (!keptBeforeRepair.isEmpty())
                datafiles::reportRepaired(path, keptBeforeRepair, context, notifier);
            return result;
        }
        // A table the file was given is gone: no repair brings it back. The
        // file is damaged and goes to the rebuild, which salvages the rest.
        if (!lostTable.isEmpty()) {
            GhiLog(QStringLiteral("Sub KiemtraMDB : File ") + path + QStringLiteral(" bị mất bảng ") + lostTable +
                   QStringLiteral(" -  ") + context);
            return false;
        }
        // So is a key column: another tool's change, not an older edition.
        if (!lostColumn.isEmpty()) {
            GhiLog(QStringLiteral("Sub KiemtraMDB : File ") + path + QStringLiteral(" bị mất cột ") + lostColumn +
                   QStringLiteral(" -  ") + context);
            return false;
        }
        if (!repaired) {
            repaired = true;
            bool compactBusy = false;
            const bool compacted = compactFile(path, QStringLiteral("cosua"), &compactBusy, &keptBeforeRepair);
            if (compactBusy) {
                datafiles::reportBusy(path, context, notifier);
                return false;
            }
            if (compacted)
                continue;
        }
        if (!failMessage.isEmpty())
            GhiLog(failMessage + QStringLiteral(" -  ") + context);
        return false;
    }
}

bool compactMDB(const QString& path, const QString& mode, Notifier& notifier)
{
    bool busy = false;
    const bool compacted = compactFile(path, mode, &busy);
    if (busy)
        datafiles::reportBusy(path, QStringLiteral("Sub compactMDB"), notifier);
    return compacted && !busy;
}

namespace {

// The words of a rebuild that stopped: the file in use stays as it was.
FailureWords rebuildStoppedWords(const QString& path)
{
    return {QStringLiteral("Chưa khôi phục được file dữ liệu đang dùng ") + path + QStringLiteral(" (file đã bị lỗi)"),
            QStringLiteral("File này vẫn giữ nguyên như trước"), QStringLiteral("chạy lại chương trình")};
}

} // namespace

namespace datafiles {

QString rebuildStoppedMessage(const QString& path, const db::WriteObstacle& why)
{
    const QString told = obstacleMessage(why, rebuildStoppedWords(path));
    if (!told.isEmpty())
        return told;
    const FailureWords w = rebuildStoppedWords(path);
    return w.notDone + u'.' + kCrLf + w.kept + QStringLiteral(", cần kiểm tra lại ổ đĩa chứa file này rồi ") + w.again +
           u'!';
}

} // namespace datafiles

void Khoiphuctudbgoc(const QString& path, const QString& kind, const QString& firstRun, const QString& context,
                     Notifier& notifier)
{
    QString kept;
    db::FileLock lock;
    // A rebuild that cannot be whole leaves the file as it was, keeps no
    // second copy of it, says why and ends the program: the file is still
    // damaged, and a start on it would only fail further on.
    const auto stop = [&](const db::WriteObstacle& why, const QString& step) {
        lock.release();
        if (!kept.isEmpty())
            files::remove(kept);
        GhiLog(QStringLiteral("Khong khoi phuc duoc file ") + path + QStringLiteral(" (") + step + QStringLiteral(") -  ") +
               context);
        notifier.tell(datafiles::rebuildStoppedMessage(path, why));
        datafiles::exitProgram();
    };
    if (!TonTaiFile(path).isEmpty()) {
        // Nothing is rebuilt under another connection's feet: a busy file is
        // no damaged one.
        if (lock.acquire(path, datafiles::kBusyWaitMs) == db::FileLock::Result::Busy) {
            datafiles::reportBusy(path, QStringLiteral("Sub Khoiphuctudbgoc -  ") + context, notifier);
            return;
        }
        // A second rebuild the same day keeps the earlier copy too.
        const QString copy = keptName(path);
        // Without the kept copy the damaged data would be overwritten and
        // lost: the file stays as it is.
        db::WriteObstacle why;
        // A copy refused for a cause with a name (a full disk, no right to
        // write) is told; any other failure is in the log, and the start
        // goes on to meet the file as it is.
        if (!keepCopy(lock, path, copy, QStringLiteral("Sub Khoiphuctudbgoc, copy luu file hong -  ") + context, &why)) {
            if (why.kind != db::WriteObstacle::None)
                return stop(why, QStringLiteral("copy luu file hong"));
            lock.release();
            return;
        }
        kept = copy;
    }
    const QString tpl = templateFilePath(kind);
    if (!KiemtraMDB(tpl, kind,
                    QStringLiteral("Sub KhoiphuctuDBgoc, kiem tra file goc ") + kind + QStringLiteral("-  ") + context,
                    notifier)) {
        // A template that could not be looked at is not known damaged.
        if (const db::WriteObstacle why = datafiles::unreachableFile(); why.kind != db::WriteObstacle::None)
            return stop(why, QStringLiteral("kiem tra file goc"));
        lock.release();
        notifier.tell(QStringLiteral("file gốc ") + tpl + QStringLiteral(" đã bị hỏng.") + kCrLf +
                      QStringLiteral("Cần copy lại file này từ đĩa gốc !"));
        GhiLog(QStringLiteral("Hong file goc ") + tpl + QStringLiteral(" -  ") + context);
        datafiles::exitProgram();
        return;
    }
    // The new file is the template filled with every row that can still be
    // read from the damaged one, built beside the file in use; it replaces
    // that file only whole.
    const QString copyContext = QStringLiteral("Sub Khoiphuctudbgoc, copy tao file moi tu file goc -  ") + context;
    int salvaged = 0;
    {
        const RepairRoom work(path);
        if (!work.ok())
            return stop(work.obstacle(), QStringLiteral("tao thu muc khoi phuc"));
        const QString fresh = work.file(QStringLiteral("moi.db"));
        db::WriteObstacle why;
        if (!db::copyPlainFile(tpl, fresh, &why))
            return stop(why, QStringLiteral("copy file goc"));
        // The template may be installed read-only; the data file is made as
        // any new file of the user's.
        QFile::setPermissions(fresh, db::newFilePermissions());
        if (!kept.isEmpty()) {
            const Salvage got = salvageInto(work, kept, fresh);
            if (!got.whole)
                return stop(got.why, QStringLiteral("cuu du lieu"));
            salvaged = got.rows;
        }
        // A replace that fails leaves the file in use as it was: a named
        // cause is told; any other is in the log, and the start goes on and
        // meets the file as it is.
        if (!replaceFrom(lock, fresh, path, copyContext, &why)) {
            if (why.kind == db::WriteObstacle::None)
                why = db::fileWriteObstacle(lock.lastErrorCode(), lock.lastSysErrno(), path);
            if (why.kind != db::WriteObstacle::None)
                return stop(why, QStringLiteral("thay file"));
            salvaged = 0;
        }
    }
    if (salvaged > 0)
        GhiLog(QStringLiteral("Cuu duoc ") + QString::number(salvaged) + QStringLiteral(" dong du lieu tu file hong ") +
               kept + QStringLiteral(" vao file ") + path + QStringLiteral(" -  ") + context);
    lock.release();
    BoChiDoc(path, notifier);
    if (firstRun == QLatin1String("landau"))
        return;
    const QString first = kept.isEmpty()
                              ? QStringLiteral("Không tìm thấy file dữ liệu đang dùng ") + path + u'.'
                              : QStringLiteral("File dữ liệu đang dùng ") + path + QStringLiteral(" đã bị lỗi.");
    notifier.tell(first + kCrLf + QStringLiteral("Cần sử dụng chức năng 'Khôi phục file ...' ") +
                  QStringLiteral("trong thực đơn 'Quản lý các file dữ liệu tài chính' để khôi phục lại dữ liệu. "));
    GhiLog(QStringLiteral("Thong bao mat du lieu file ") + path + QStringLiteral(" -  ") + context);
}

bool Thaydulieu(const QString& pathInUse, const QString& chosenPath, const QString& kind, const QString& keepPath,
                Notifier& notifier)
{
    if (!KiemtraMDB(chosenPath, kind, QStringLiteral("Sub Thaydulieu, kiem tra file du lieu cu"), notifier))
        return false;
    if (QFileInfo(chosenPath).canonicalFilePath() == QFileInfo(pathInUse).canonicalFilePath() &&
        QFileInfo::exists(pathInUse))
        return false;
    db::FileLock lock;
    if (QFileInfo::exists(pathInUse) &&
        lock.acquire(pathInUse, datafiles::kBusyWaitMs) == db::FileLock::Result::Busy) {
        datafiles::reportBusy(pathInUse, QStringLiteral("Sub Thaydulieu"), notifier);
        return false;
    }
    // The file in use is replaced only once its copy is safe, and the change
    // is reported only when the replacement went through.
    if (!keepPath.isEmpty() &&
        !keepCopy(lock, pathInUse, keepPath, QStringLiteral("Sub thay du lieu, copy luu file dang dung voi duoi TMP")) &&
        QFileInfo::exists(pathInUse))
        return false;
    if (!replaceFrom(lock, chosenPath, pathInUse, QStringLiteral("Sub thay du lieu, copy file cu thanh file hien hanh")))
        return false;
    return true;
}

void BoChiDoc(const QString& path, Notifier& notifier)
{
    if (TonTaiFile(path).isEmpty())
        return;
    const int a = files::attributes(path);
    bool ok = a >= 0;
    if (ok && (a & files::ReadOnly))
        ok = files::setAttributes(path, a - files::ReadOnly);
    if (!ok)
        notifier.tell(QStringLiteral("Gặp lỗi khi đang sửa tính chất Readonly của file ") + path.trimmed());
}
