// Backup sets taken in one read and put back through a record.
#include "startup/backupset.h"
#include "platform/db/filecopy.h"
#include "platform/db/layerfile.h"
#include "core/log.h"
#include "startup/datafiles.h"
#include "startup/sysmem.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <sqlite3.h>
#include <QtCore/QFileInfo>

namespace backupset {

namespace {

const QString kRecordTag = QStringLiteral("saoluu");
const QString kRestoreTag = QStringLiteral("khoiphuc");
const QString kStagedSuffix = QStringLiteral(".dangkhoiphuc");
// The state of a set's record while its copies are being made.
const QString kUnderWay = QStringLiteral("dangluu");
// How long a set waits for the saves of other machines to let it read.
constexpr int kLockWaitMs = 10000;
// Head of both kinds of record: tag, version or state, a text (the time of a set, the label of a
// restore), number of files. A set's record adds the year as a fifth field.
constexpr int kHeadFields = 4;
// One file of a set's record: name, then the three digest fields.
constexpr int kFileFields = 4;
// One file of a restore record: target, staged copy and its digest, kept
// copy and its digest.
constexpr int kStepFields = 2 + 3 + 1 + 3;

// The order of these fields is the one readDigest expects; change both together, along with the
// field counts above.
QStringList digestFields(const db::FileDigest& d)
{
    return {QString::number(d.size), QString::number(d.changeCounter), d.sha256};
}

// Reads three fields starting at `at`. QStringList::value gives "" past the end, so a short list
// fails the number test instead of being read out of bounds. A SHA-256 written in hex has 64
// characters.
bool readDigest(const QStringList& f, qsizetype at, db::FileDigest* d)
{
    bool a = false, b = false;
    d->size = f.value(at).toLongLong(&a);
    d->changeCounter = f.value(at + 1).toLongLong(&b);
    d->sha256 = f.value(at + 2);
    return a && b && d->sha256.size() == 64;
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// The file `name` in `folder` whatever its letter case, or folder/name.
QString fileIn(const QString& folder, const QString& name)
{
    const QString exact = folder + u'/' + name;
    if (QFileInfo::exists(exact))
        return exact;
    for (const QString& e : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return folder + u'/' + e;
    // Nothing matched: the wanted path is still returned, so that the caller can name the missing
    // file.
    return exact;
}

// The records as the start-up memory's files hold them (quoted fields, a
// quote inside written twice), written whole; `why` the cause of a failure.
bool writeRecordFile(const QString& path, const QList<QStringList>& records, db::WriteObstacle* why)
{
    QByteArray out;
    for (const QStringList& r : records) {
        QStringList q;
        // `f` is a copy because replace changes it in place. A field a"b is written as "a""b".
        for (QString f : r)
            q << u'"' + f.replace(u'"', QStringLiteral("\"\"")) + u'"';
        out += q.join(u',').toUtf8() + "\r\n";
    }
    return db::writeWholeFile(path, out, why);
}

bool removeIfThere(const QString& path, db::WriteObstacle* why = nullptr)
{
    // A file that is already gone counts as removed, which lets the clean-up steps be repeated.
    if (!QFileInfo::exists(path))
        return true;
    return db::removeFile(path, why);
}

// Does the file at `path` hold what `d` says? Only its size and change
// counter unless `wholeBytes`. `why` set when it could not be read.
bool holdsDigest(const QString& path, const db::FileDigest& d, bool wholeBytes, db::WriteObstacle* why)
{
    if (!wholeBytes) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // A SQLite file keeps its change counter in bytes 24 to 27 of the header, hence the 28
        // bytes; a shorter file cannot match.
        const QByteArray head = f.read(28);
        if (f.size() != d.size || head.size() < 28)
            return false;
        const auto* b = reinterpret_cast<const unsigned char*>(head.constData());
        // The counter is stored with its highest byte first: 00 00 01 02 gives 256 + 2 = 258.
        // Widening each byte before the shift keeps a high first byte from turning negative.
        const qint64 counter = (qint64(b[24]) << 24) | (qint64(b[25]) << 16) | (qint64(b[26]) << 8) | qint64(b[27]);
        return counter == d.changeCounter;
    }
    db::FileDigest now;
    if (!db::digestOf(path, &now, why))
        return false;
    return now == d;
}

// One data file on its way through a restore: `target` is replaced from `staged`, and `kept` is
// what it is put back from. The digests let a later start judge both copies without the set's
// folder.
struct Step {
    QString target, staged, kept;
    db::FileDigest stagedDigest, keptDigest;
};

// All that finishCutRestore needs to go on after a cut; `label` is the time of the set, worded for
// the user.
struct RestoreRecord {
    QString label;
    QList<Step> steps;
};

// Writes one head record and one record of nine fields per step. readRestoreRecord finds the
// fields by position, so both must change together.
bool writeRestoreRecord(const QString& path, const RestoreRecord& r, db::WriteObstacle* why)
{
    QList<QStringList> records{{kRestoreTag, QStringLiteral("1"), r.label, QString::number(r.steps.size())}};
    for (const Step& s : r.steps)
        records << (QStringList{s.target, s.staged} + digestFields(s.stagedDigest) + QStringList{s.kept} +
                    digestFields(s.keptDigest));
    return writeRecordFile(path, records, why);
}

bool readRestoreRecord(const QString& path, RestoreRecord* out)
{
    bool opened = false;
    const QStringList f = readFields(path, &opened);
    if (!opened || f.size() < kHeadFields || f[0] != kRestoreTag)
        return false;
    bool numbered = false;
    const int n = f[3].toInt(&numbered);
    // The fields come back as one flat list, so the count must fit exactly: three files make 4 + 3
    // * 9 = 31. A record with lines missing or added is refused.
    if (!numbered || n <= 0 || f.size() != kHeadFields + n * kStepFields)
        return false;
    out->label = f[2];
    for (int i = 0; i < n; ++i) {
        // Step 1, for example, starts at 4 + 9 = 13: target 13, staged 14, its digest 15 to 17,
        // kept 18, its digest 19 to 21.
        const qsizetype at = kHeadFields + qsizetype(i) * kStepFields;
        Step s;
        s.target = f[at];
        s.staged = f[at + 1];
        s.kept = f[at + 5];
        if (!readDigest(f, at + 2, &s.stagedDigest) || !readDigest(f, at + 6, &s.keptDigest))
            return false;
        out->steps << s;
    }
    return true;
}

// Replaces every target from `from(step)`; the index of the first that
// failed, -1 when all went.
template <typename From>
int replaceAll(const QList<Step>& steps, From from, const QString& context, db::WriteObstacle* why)
{
    // Stops at the first failure, so an index of 2 means that steps 0 and 1 were replaced.
    // restoreSet relies on this to know which files to put back.
    for (int i = 0; i < steps.size(); ++i)
        if (!datafiles::replaceFileInUse(from(steps[i]), steps[i].target, context, why))
            return i;
    return -1;
}

// The restore's hold of its record while it works: another machine's start
// that finds the record held leaves the restore under way to it.
class RecordHold {
public:
    // A hold that cannot be had is not reported: the restore goes on without it.
    void take(const QString& path)
    {
        if (file_.open(path, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE) != SQLITE_OK)
            return;
        sqlite3_file* f = file_.get();
        // SQLite's locking goes from none to SHARED before anything higher, so RESERVED is asked
        // for only once SHARED is granted.
        if (f->pMethods->xLock(f, SQLITE_LOCK_SHARED) == SQLITE_OK)
            f->pMethods->xLock(f, SQLITE_LOCK_RESERVED);
    }

private:
    db::LayerFile file_;
};

// Is the record held by a restore still under way (on this machine or another)?
bool heldByARestore(const QString& path)
{
    db::LayerFile probe;
    // A record that cannot be opened counts as not held, and the caller goes on to read it.
    if (probe.open(path, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE) != SQLITE_OK)
        return false;
    sqlite3_file* f = probe.get();
    // EXCLUSIVE is refused while another holder has a lock of any kind on the file, so it detects
    // what RecordHold::take leaves in place.
    const bool free = f->pMethods->xLock(f, SQLITE_LOCK_SHARED) == SQLITE_OK &&
                      f->pMethods->xLock(f, SQLITE_LOCK_EXCLUSIVE) == SQLITE_OK;
    // The probe gives its own locks back, otherwise it would itself look like a restore under way
    // to the next machine that asks.
    f->pMethods->xUnlock(f, SQLITE_LOCK_NONE);
    return !free;
}

// Failures are ignored here: a staged copy left behind is removed by finishCutRestore at a start
// that finds no restore record.
void removeStaged(const QList<Step>& steps)
{
    for (const Step& s : steps)
        removeIfThere(s.staged);
}

} // namespace

bool readSetRecord(const QString& recordPath, SetRecord* out)
{
    bool opened = false;
    const QStringList f = readFields(recordPath, &opened);
    // A set still under way has another word in the second field and is refused here; checkSet
    // then tells it apart from no record.
    if (!opened || f.size() < kHeadFields || f[0] != kRecordTag || f[1] != QLatin1String("1"))
        return false;
    bool numbered = false;
    const int n = f[3].toInt(&numbered);
    // Four head fields, the year, then four per file: a set of three files has 4 + 1 + 12 = 17
    // fields.
    if (!numbered || n <= 0 || f.size() != kHeadFields + 1 + n * kFileFields)
        return false;
    // Filled apart and handed over only at the end, so a failed read leaves `*out` as it was.
    SetRecord r;
    r.taken = QDateTime::fromString(f[2], Qt::ISODate);
    r.year = f[4];
    if (!r.taken.isValid())
        return false;
    for (int i = 0; i < n; ++i) {
        const qsizetype at = kHeadFields + 1 + qsizetype(i) * kFileFields;
        SetFile sf;
        sf.name = f[at];
        // A name with "/" is refused because the files of a set lie beside its record; a name must
        // not lead to another folder.
        if (sf.name.isEmpty() || sf.name.contains(u'/') || !readDigest(f, at + 1, &sf.digest))
            return false;
        r.files << sf;
    }
    *out = r;
    return true;
}

QString setRecordIn(const QString& folder, const QString& year)
{
    return folder + QStringLiteral("/saoluu") + year + QStringLiteral(".lst");
}

QString whenText(const QDateTime& taken)
{
    return QStringLiteral("lúc ") + taken.toString(QStringLiteral("HH:mm")) + QStringLiteral(" ngày ") +
           taken.toString(QStringLiteral("dd/MM/yyyy"));
}

// Works in stages: attach each source to one connection, take all the read locks together, ask
// `due`, mark the set as under way, copy, then write the final record. `names` must be at least as
// long as `sources`, as they are paired by index. A return without `ok` or `declined` means a
// failure.
TakeResult takeSet(const QStringList& sources, const QString& folder, const QStringList& names,
                   const QString& recordPath, const QString& year, const QDateTime& now, const SetDue& due)
{
    TakeResult result;
    // One connection over the three, under one read of all of them: their
    // read locks taken together, all or none, as a save takes its write
    // locks (a file being written gives back the locks taken and the whole
    // start is tried again), so that no save over several of them falls
    // between two copies, and none waits on this read holding a file.
    sqlite3* h = nullptr;
    // Closes the connection on every return. The handle is captured by reference because it is
    // opened only after this line.
    const auto closeAll = qScopeGuard([&] { sqlite3_close(h); });
    // An empty name opens a private temporary database; it only serves to attach the sources to.
    if (sqlite3_open_v2("", &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        result.file = sources.value(0);
        return result;
    }
    // An attachment reads the file's schema under a lock of its own, before
    // any other is held: it tries again, quickly, while a save is being
    // committed (the engine's own wait sleeps longer and longer, and a
    // colleague saving again and again would have the file each time).
    sqlite3_busy_timeout(h, 0);
    // Started once before the loop, so the limit of 10 seconds covers the attachments together,
    // not each one.
    QElapsedTimer waited;
    waited.start();
    QStringList schemas;
    for (int i = 0; i < sources.size(); ++i) {
        const QString sc = QStringLiteral("s%1").arg(i);
        const QByteArray sql = "ATTACH DATABASE ?1 AS " + sc.toUtf8();
        const QByteArray path = QFile::encodeName(sources[i]);
        // This value stands when the source is no file and the loop is not entered. Without the
        // isFile test, ATTACH could create an empty database in place of a missing source, as the
        // connection is opened with the CREATE flag.
        int rc = SQLITE_CANTOPEN;
        while (QFileInfo(sources[i]).isFile()) {
            sqlite3_stmt* st = nullptr;
            rc = sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_text(st, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
            if (rc == SQLITE_OK)
                rc = sqlite3_step(st);
            sqlite3_finalize(st);
            // The low byte holds the primary code, so extended codes count too: 517
            // (SQLITE_BUSY_SNAPSHOT) & 0xff is 5, SQLITE_BUSY. Any other error ends the tries at
            // once.
            if (rc == SQLITE_DONE || ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) ||
                waited.elapsed() >= kLockWaitMs)
                break;
            // A random pause of 100 to 499 microseconds, so that machines retrying together do not
            // keep step with each other.
            QThread::usleep(100 + QRandomGenerator::global()->bounded(400));
        }
        if (rc != SQLITE_DONE) {
            result.file = sources[i];
            if (!QFileInfo(folderOf(sources[i])).isDir())
                result.why = {db::WriteObstacle::FolderGone, folderOf(sources[i])};
            else if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
                result.why = {db::WriteObstacle::Busy, sources[i]};
            return result;
        }
        schemas << sc;
    }
    sqlite3_busy_timeout(h, 0);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // A plain BEGIN locks no file yet. The first SELECT on each schema takes that file's read
        // lock, and the open transaction keeps it until COMMIT or ROLLBACK.
        bool locked = sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        bool busy = false;
        for (const QString& sc : std::as_const(schemas)) {
            // After a refusal the remaining files are not tried, so `busy` tells about the one
            // that refused.
            if (!locked)
                break;
            const QByteArray sql = "SELECT count(*) FROM " + sc.toUtf8() + ".sqlite_master";
            const int rc = sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
            locked = rc == SQLITE_OK;
            busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        }
        if (locked)
            break;
        // Gives back the locks already taken before pausing, so that a save waiting for one of
        // these files can finish.
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!busy || clock.elapsed() >= kLockWaitMs) {
            result.file = sources.value(0);
            if (busy)
                result.why = {db::WriteObstacle::Busy, sources.value(0)};
            return result;
        }
        QThread::usleep(100 + QRandomGenerator::global()->bounded(400));
    }
    // Asked with the locks held, so the answer is about the same state of the files that would be
    // copied. An empty `due` means the set is always written.
    if (due && !due(h, schemas)) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        result.declined = true;
        return result;
    }
    // From here until the record is written whole the folder holds a set
    // under way, which a cut leaves as such.
    if (!writeRecordFile(recordPath, {{kRecordTag, kUnderWay, now.toString(Qt::ISODate), QStringLiteral("0"), year}},
                         &result.why)) {
        // No copy has been touched yet at this point.
        result.file = recordPath;
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        return result;
    }
    SetRecord record;
    record.taken = now;
    record.year = year;
    for (int i = 0; i < sources.size(); ++i) {
        SetFile sf;
        sf.name = names[i];
        // On failure the record stays marked as under way, so checkSet reports the folder as
        // CutShort rather than taking old and new copies for one set.
        if (!db::copyHeldDatabase(h, schemas[i], folder + u'/' + names[i], &sf.digest, &result.why)) {
            result.file = folder + u'/' + names[i];
            GhiLog(QStringLiteral("Co loi khi dang copy file tu ") + sources[i] + QStringLiteral(" den ") + result.file +
                   QStringLiteral(" -  sao luu bo file du lieu"));
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            return result;
        }
        record.files << sf;
    }
    // The copies are complete, so the read locks can go before the record is written; other
    // machines may save again from here.
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    QList<QStringList> records{{kRecordTag, QStringLiteral("1"), now.toString(Qt::ISODate),
                                QString::number(record.files.size()), year}};
    // The files are listed in the order of `sources`; restoreSet matches them to its steps by
    // index.
    for (const SetFile& f : std::as_const(record.files))
        records << (QStringList{f.name} + digestFields(f.digest));
    if (!writeRecordFile(recordPath, records, &result.why)) {
        result.file = recordPath;
        return result;
    }
    result.ok = true;
    return result;
}

// Stops at the first thing wrong and names that file. Only the files in `names` are looked at, so
// others listed in the record do not affect the verdict.
SetCheck checkSet(const QString& recordPath, const QStringList& names, bool wholeBytes)
{
    SetCheck c;
    if (!QFileInfo(recordPath).isFile()) {
        c.verdict = SetVerdict::NoRecord;
        return c;
    }
    if (!readSetRecord(recordPath, &c.record)) {
        // Read again as raw fields, since readSetRecord hands out nothing on failure. For a set
        // cut short this also gives the time it was begun, for telling the user.
        const QStringList f = readFields(recordPath);
        c.verdict = f.value(0) == kRecordTag && f.value(1) == kUnderWay ? SetVerdict::CutShort : SetVerdict::NoRecord;
        c.record.taken = QDateTime::fromString(f.value(2), Qt::ISODate);
        return c;
    }
    const QString folder = folderOf(recordPath);
    for (const QString& want : names) {
        const SetFile* found = nullptr;
        for (const SetFile& f : std::as_const(c.record.files))
            if (f.name.compare(want, Qt::CaseInsensitive) == 0)
                found = &f;
        // The name as recorded is preferred to the name asked for, and fileIn then accepts any
        // letter case on the disk.
        const QString path = fileIn(folder, found ? found->name : want);
        if (!found || !QFileInfo(path).isFile()) {
            c.verdict = SetVerdict::Missing;
            c.file = path;
            return c;
        }
        db::WriteObstacle why;
        if (!holdsDigest(path, found->digest, wholeBytes, &why)) {
            // No obstacle means that the file was compared and differs; an obstacle means that the
            // comparison could not be made.
            c.verdict = why.kind == db::WriteObstacle::None ? SetVerdict::Changed : SetVerdict::Unreadable;
            c.file = path;
            c.why = why;
            return c;
        }
    }
    c.verdict = SetVerdict::Whole;
    return c;
}

QString keptSetRecord(const QString& dataFolder, const QString& year)
{
    return dataFolder + QStringLiteral("/giulai") + year + QStringLiteral(".lst");
}

// "TCCD2015.MDB" gives "TCCD2015.MDBcu"; the folder of the target is dropped.
QStringList keptNames(const QStringList& targets)
{
    QStringList out;
    for (const QString& t : targets)
        out << QFileInfo(t).fileName() + QStringLiteral("cu");
    return out;
}

QString restoreRecordPath(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/dangkhoiphuc.lst");
}

// Runs in a fixed order: stage the set, keep the files in use, write the restore record, replace,
// clean up. Until the replacing starts no file in use has changed, so the early returns leave the
// outcome at its default NothingChanged. `setNames` must have an entry for each of `targets`.
RestoreResult restoreSet(const RestoreRequest& r)
{
    RestoreResult result;
    const QString from = folderOf(r.setRecord);
    SetRecord set;
    if (!readSetRecord(r.setRecord, &set)) {
        result.verdict = SetVerdict::NoRecord;
        return result;
    }
    RestoreRecord record;
    record.label = whenText(set.taken);
    // The set's files beside the files in use, each checked as it lies
    // there: the restore goes on from them whatever becomes of the set's
    // folder (a disk taken out).
    for (int i = 0; i < r.targets.size(); ++i) {
        Step s;
        s.target = r.targets[i];
        s.staged = r.targets[i] + kStagedSuffix;
        s.kept = r.dataFolder + u'/' + keptNames({r.targets[i]}).first();
        const SetFile* entry = nullptr;
        for (const SetFile& f : std::as_const(set.files))
            if (f.name.compare(r.setNames[i], Qt::CaseInsensitive) == 0)
                entry = &f;
        const QString source = fileIn(from, entry ? entry->name : r.setNames[i]);
        if (!entry || !QFileInfo(source).isFile()) {
            result.verdict = SetVerdict::Missing;
            result.file = source;
            // The current file was not copied yet, so only the earlier steps have something to
            // remove.
            removeStaged(record.steps);
            return result;
        }
        db::WriteObstacle why;
        if (!db::copyFileAsIs(source, s.staged, &why)) {
            result.why = why;
            result.file = source;
            result.verdict = SetVerdict::Unreadable;
            // The current step joins the list first, so that its own partly written copy is
            // removed along with the earlier ones.
            removeStaged(record.steps << s);
            return result;
        }
        db::FileDigest staged;
        // The digest is taken from the staged copy, not from the source, so damage in the set and
        // damage in the copying are both caught.
        if (!db::digestOf(s.staged, &staged, &result.why) || !(staged == entry->digest)) {
            result.verdict = result.why.kind == db::WriteObstacle::None ? SetVerdict::Changed : SetVerdict::Unreadable;
            result.file = source;
            removeStaged(record.steps << s);
            return result;
        }
        s.stagedDigest = staged;
        record.steps << s;
    }
    // The files in use kept as a set of their own: the undo of this restore.
    QStringList keptNamesList;
    for (const Step& s : std::as_const(record.steps))
        keptNamesList << QFileInfo(s.kept).fileName();
    const QString keptRecord = keptSetRecord(r.dataFolder, r.year);
    // The kept set is taken like any other, under one read of the files in use, so an undo brings
    // back files that belong together.
    const TakeResult kept = takeSet(r.targets, r.dataFolder, keptNamesList, keptRecord, r.year, r.now);
    SetRecord keptSet;
    // The record is read back from disk and its file count compared, since the loop below indexes
    // `keptSet.files` by step.
    if (!kept.ok || !readSetRecord(keptRecord, &keptSet) || keptSet.files.size() != record.steps.size()) {
        result.why = kept.why;
        result.file = kept.file;
        removeStaged(record.steps);
        return result;
    }
    for (int i = 0; i < record.steps.size(); ++i)
        record.steps[i].keptDigest = keptSet.files[i].digest;
    const QString recordPath = restoreRecordPath(r.dataFolder);
    // Written only once the staged and kept copies are both complete. From here on a cut leaves a
    // record from which the next start can finish or undo.
    if (!writeRestoreRecord(recordPath, record, &result.why)) {
        result.file = recordPath;
        removeStaged(record.steps);
        return result;
    }
    RecordHold hold;
    // Taken before the first replacement, so that another machine starting meanwhile does not take
    // this restore for one cut short.
    hold.take(recordPath);
    db::WriteObstacle why;
    const int failed = replaceAll(record.steps, [](const Step& s) { return s.staged; },
                                  QStringLiteral("khoi phuc bo file du lieu tu thu muc backup"), &why);
    if (failed >= 0) {
        result.why = why;
        result.file = record.steps[failed].target;
        // The files already replaced are put back as they were.
        db::WriteObstacle undoWhy;
        // With `failed` = 2, steps 0 and 1 are put back from their kept copies; with 0 the list is
        // empty and replaceAll returns -1 at once.
        const QList<Step> done = record.steps.mid(0, failed);
        if (replaceAll(done, [](const Step& s) { return s.kept; },
                       QStringLiteral("tra lai file du lieu sau khi khoi phuc khong xong"), &undoWhy) >= 0) {
            // The record and the staged copies are left in place on purpose: finishCutRestore
            // needs them at the next start.
            result.outcome = RestoreOutcome::Stuck;
            return result;
        }
        removeIfThere(recordPath);
        removeStaged(record.steps);
        result.outcome = RestoreOutcome::NothingChanged;
        return result;
    }
    // Done: the record goes first, the copies beside the files after it.
    if (!removeIfThere(recordPath)) {
        // The staged copies stay while the record does. Without them, the next start would find
        // the record, see no whole staged set and undo a restore that had succeeded.
        result.outcome = RestoreOutcome::Restored;
        return result;
    }
    removeStaged(record.steps);
    result.outcome = RestoreOutcome::Restored;
    return result;
}

// With a record present, checks both sets of copies in full, then finishes if the staged set is
// whole, undoes if only the kept set is, and otherwise gives up or waits. The files in use are not
// examined: a file already replaced is simply replaced again.
CutRestore finishCutRestore(const QString& dataFolder)
{
    CutRestore out;
    if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir())
        return out;
    const QString recordPath = restoreRecordPath(dataFolder);
    if (!QFileInfo::exists(recordPath)) {
        // Copies of a restore cut short before its record: nothing was
        // replaced, they are of no use.
        for (const QString& f : QDir(dataFolder).entryList({QStringLiteral("*") + kStagedSuffix}, QDir::Files))
            removeIfThere(dataFolder + u'/' + f);
        return out;
    }
    // Asked before the record is read, because the branches below may remove it, and it may still
    // belong to a running restore.
    if (heldByARestore(recordPath)) {
        out.kind = CutRestore::Stuck;
        out.message = QStringLiteral("Máy khác đang khôi phục dữ liệu vào thư mục ") + dataFolder +
                      QStringLiteral("; cần đợi máy đó khôi phục xong rồi chạy lại chương trình.");
        return out;
    }
    RestoreRecord record;
    if (!readRestoreRecord(recordPath, &record)) {
        // Written whole or not at all: an unreadable record was never one.
        removeIfThere(recordPath);
        return out;
    }
    const QString lead2 = QStringLiteral("Lần khôi phục dữ liệu từ bản sao lưu ") + record.label +
                          QStringLiteral(" bị ngắt giữa chừng (máy tắt hoặc chương trình bị dừng). ");
    bool stagedWhole = true, keptWhole = true;
    db::WriteObstacle unreadable;
    for (const Step& s : std::as_const(record.steps)) {
        db::WriteObstacle why;
        // Once one staged copy fails, the later ones are not read, as a set is only usable whole.
        // The kept copies are judged separately.
        stagedWhole = stagedWhole && QFileInfo(s.staged).isFile() && holdsDigest(s.staged, s.stagedDigest, true, &why);
        if (why.kind != db::WriteObstacle::None && unreadable.kind == db::WriteObstacle::None)
            unreadable = why;
        // Cleared so that an obstacle met on the staged copy is not counted against the kept one.
        why = {};
        keptWhole = keptWhole && QFileInfo(s.kept).isFile() && holdsDigest(s.kept, s.keptDigest, true, &why);
        if (why.kind != db::WriteObstacle::None && unreadable.kind == db::WriteObstacle::None)
            unreadable = why;
    }
    const auto ended = [&](CutRestore::Kind kind, const QString& text) {
        // The record goes before the staged copies, so that a cut between the two leaves only
        // loose copies, which the next start removes. The kept set is not touched.
        removeIfThere(recordPath);
        removeStaged(record.steps);
        out.kind = kind;
        out.message = lead2 + text;
        GhiLog(QStringLiteral("Khoi phuc bi ngat giua chung, ") +
               (kind == CutRestore::Finished ? QStringLiteral("da khoi phuc not") : QStringLiteral("da tra lai")) +
               QStringLiteral(" - ") + dataFolder);
        return out;
    };
    db::WriteObstacle why;
    if (stagedWhole) {
        // If this fails, control does not turn to the kept set but falls through to Stuck with the
        // record in place, so the next start tries to finish again.
        if (replaceAll(record.steps, [](const Step& s) { return s.staged; },
                       QStringLiteral("khoi phuc not bo file du lieu khi khoi dong"), &why) < 0)
            return ended(CutRestore::Finished,
                         QStringLiteral("Chương trình đã khôi phục nốt: các file dữ liệu trong thư mục ") + dataFolder +
                             QStringLiteral(" nay là bản sao lưu ") + record.label + u'.');
    } else if (keptWhole) {
        if (replaceAll(record.steps, [](const Step& s) { return s.kept; },
                       QStringLiteral("tra lai bo file du lieu khi khoi dong"), &why) < 0)
            return ended(CutRestore::Undone,
                         QStringLiteral("Bản sao lưu đã chép sang bị hỏng nên không khôi phục tiếp được; chương trình đã "
                                        "trả lại các file dữ liệu trong thư mục ") +
                             dataFolder + QStringLiteral(" như trước khi khôi phục."));
    } else if (unreadable.kind == db::WriteObstacle::None) {
        // Nothing whole to finish or undo with: said, and not asked again.
        removeIfThere(recordPath);
        // Reached when copies are missing or differ but none was unreadable, so trying again would
        // not help. With the record gone, staged copies still lying there are removed at the next
        // start.
        out.kind = CutRestore::Lost;
        out.message = lead2 + QStringLiteral("Không còn bản đầy đủ nào để khôi phục nốt hay trả lại, nên các file dữ liệu "
                                             "trong thư mục ") +
                      dataFolder +
                      QStringLiteral(" có thể không cùng một lần lưu. Cần khôi phục lại dữ liệu từ thư mục backup.");
        return out;
    } else {
        // A copy that could not be read may still be whole, so the record is kept and the cause is
        // passed on to the message.
        why = unreadable;
    }
    // Reached by a failed replacement or an unreadable copy. The record still stands, so each
    // later start comes back here until the cause is removed.
    out.kind = CutRestore::Stuck;
    out.message = lead2 + QStringLiteral("Chưa làm tiếp được");
    if (why.kind == db::WriteObstacle::Busy)
        out.message += QStringLiteral(" vì file ") + why.path + QStringLiteral(" đang được máy khác hoặc chương trình khác sử dụng");
    else if (why.kind != db::WriteObstacle::None)
        out.message += QStringLiteral(" vì không đọc, ghi được file trong thư mục ") + dataFolder;
    out.message += QStringLiteral(". Cần khắc phục việc này rồi chạy lại chương trình; các file dữ liệu chưa được dùng.");
    return out;
}

} // namespace backupset
