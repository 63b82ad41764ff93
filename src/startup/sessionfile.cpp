#include "startup/sessionfile.h"

#include "platform/db/session.h"
#include "platform/db/superjournal.h"
#include "platform/files/files.h"
#include "platform/files/ownermark.h"
#include "core/carrymark.h"
#include "core/globals.h"
#include "core/log.h"
#include "platform/db/filecopy.h"
#include "core/paths.h"
#include "core/writecontext.h"
#include "startup/drives.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSessionPrefix = QStringLiteral("session-");
const QString kSessionSuffix = QStringLiteral(".sqlite");
const QString kOldSessionFile = QStringLiteral("session.sqlite");
const QString kMarkSuffix = QStringLiteral(".lock");
const QString kSessionFolder = QStringLiteral("phien");

// The engine's layer looks for a super-journal, named by a path this machine
// does not reach the data folder by, in the session folder beside the
// journal's data file.
void nameSessionFolder()
{
    static const bool named = (db::setSuperJournalFolder(kSessionFolder), true);
    (void)named;
}

// The mark this copy holds in the session folder it uses. Never destroyed:
// the system lets go of the lock when the process ends.
files::OwnerMark& ownMark()
{
    static files::OwnerMark* mark = new files::OwnerMark;
    return *mark;
}

QString markOf(const QString& sessionFile)
{
    return sessionFile.left(sessionFile.size() - kSessionSuffix.size()) + kMarkSuffix;
}

bool sameFile(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// "session-<machine>-<id>" of a session folder's entry (its session file,
// journal, super-journals or mark); "" for any other.
QString baseOf(const QString& name)
{
    if (!name.startsWith(kSessionPrefix))
        return QString();
    if (name.endsWith(kMarkSuffix))
        return name.left(name.size() - kMarkSuffix.size());
    const qsizetype at = name.indexOf(kSessionSuffix);
    return at > qsizetype(kSessionPrefix.size()) ? name.left(at) : QString();
}

// Removes the files of one session (its super-journals that no journal names
// any more, then the file itself once none is left); the number that went.
int removeSessionFiles(const QDir& dir, const QString& base)
{
    const QString main = dir.filePath(base + kSessionSuffix);
    int removed = db::removeStaleSuperJournals(main);
    if (!dir.entryList({base + kSessionSuffix + QStringLiteral("-mj*")}, QDir::Files | QDir::Hidden).isEmpty())
        return removed;
    // A main file is never written, so its journal holds nothing to roll back.
    QFile::remove(main + QStringLiteral("-journal"));
    if (QFile::remove(main))
        ++removed;
    return removed;
}

// Whether the session file named `name` belongs to a copy of the program on
// this machine that has ended (the older editions' single file counts as
// ended: no copy of this edition uses it).
bool endedHere(const QString& name)
{
    if (name.compare(kOldSessionFile, Qt::CaseInsensitive) == 0)
        return true;
    return files::processFileEnded(name, kSessionPrefix, kSessionSuffix);
}

} // namespace

QString sessionFolder(const QString& dataFolder)
{
    nameSessionFolder();
    return dataFolder + u'/' + kSessionFolder;
}

QString sessionFilePath(const QString& folder)
{
    return folder + u'/' + files::processFileName(kSessionPrefix, kSessionSuffix);
}

namespace {

// How often a running copy writes its mark again, and how long after its
// last write a mark counts as left by a copy that has gone.
constexpr int kBeatMs = 2000;
constexpr qint64 kStaleMs = 60000;

// Session folders where a running copy's mark was found fresh while its lock
// was free: the folder's locks do not reach from one machine to another.
QSet<QString>& locksNotReaching()
{
    static QSet<QString> folders;
    return folders;
}

QString folderKey(const QString& folder)
{
    return QFileInfo(folder).absoluteFilePath();
}

// Whether the mark is written again within a beat and a little more: a
// copy that runs keeps it; one that was cut short a moment ago does not.
bool stillBeating(const QString& mark)
{
    const QByteArray first = files::OwnerMark::beat(mark);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kBeatMs + 1000) {
        QThread::msleep(100);
        const QByteArray now = files::OwnerMark::beat(mark);
        if (now != first)
            return true;
    }
    return false;
}

// At each beat, on the program's thread (the mark itself is written on a
// thread of its own): a look for another copy's carry of the working year.
void watchBeats()
{
    static QTimer* timer = nullptr;
    QCoreApplication* app = QCoreApplication::instance();
    if (timer || !app || QThread::currentThread() != app->thread())
        return;
    timer = new QTimer(app);
    timer->setInterval(kBeatMs);
    // The working year and its finance file as they are at this beat.
    QObject::connect(timer, &QTimer::timeout,
                     [] { carrymark::lookForRunningCarry(writeContextOf(G()), heldSessionMark()); });
    timer->start();
}

} // namespace

QString heldSessionMark()
{
    const files::OwnerMark& held = ownMark();
    return held.held() ? held.path() : QString();
}

bool locksSeenNotReaching(const QString& dataFolder)
{
    return locksNotReaching().contains(folderKey(sessionFolder(dataFolder)));
}

int sweepEndedSessions(const QString& folder)
{
    nameSessionFolder();
    const QDir dir(folder);
    // A folder that is not there lists nothing (no look of its own first).
    if (folder.isEmpty())
        return 0;
    const QString own = files::processFileName(kSessionPrefix, QString());
    // "session-<machine>+": a copy of this machine is gone only once its
    // process has ended too, whatever its mark says.
    const QString thisMachine = kSessionPrefix + files::machineTag() + u'+';
    // This copy's own mark in the folder, just written: its time is the
    // disk's "now", against which the others' marks are aged.
    const files::OwnerMark& own_ = ownMark();
    const QString reference =
        own_.held() && QFileInfo(own_.path()).absolutePath() == QFileInfo(folder).absoluteFilePath() ? own_.path()
                                                                                                    : QString();
    QSet<QString> bases;
    for (const QString& name : dir.entryList({kSessionPrefix + u'*'}, QDir::Files | QDir::Hidden))
        if (const QString base = baseOf(name); !base.isEmpty() && base != own)
            bases.insert(base);
    int removed = 0;
    for (const QString& base : bases) {
        const bool here = base.startsWith(thisMachine);
        if (here && !files::processFileEnded(base, kSessionPrefix, QString()))
            continue;
        files::OwnerMark mark;
        const files::OwnerMark::Claim c = mark.claim(dir.filePath(base + kMarkSuffix));
        if (c != files::OwnerMark::Claim::Taken && c != files::OwnerMark::Claim::Absent)
            continue;
        // A free lock is not enough: the mark must have been left as well.
        // A fresh one whose lock is free belongs to a copy that runs where
        // the locks do not reach, or that was cut short a moment ago.
        // This machine's locks always reach its own processes, but a name
        // is not a machine: another one named alike (a copied installation)
        // writes another system into its mark.
        const QString markPath = dir.filePath(base + kMarkSuffix);
        const bool ranHere =
            here && c == files::OwnerMark::Claim::Taken && files::OwnerMark::keptByThisSystem(markPath);
        if (c == files::OwnerMark::Claim::Taken && !ranHere && !reference.isEmpty()) {
            const std::optional<qint64> age = files::OwnerMark::ageMs(markPath, reference);
            if (!age || *age < kStaleMs) {
                if (age && stillBeating(markPath))
                    locksNotReaching().insert(folderKey(folder));
                mark.letGo();
                continue;
            }
        }
        removed += removeSessionFiles(dir, base);
        // The mark goes with the session's last file; the next sweep finds
        // no mark beside super-journals still named and tells the same.
        mark.release();
    }
    return removed;
}

namespace {

// The permission bits every user who may write the data folder needs in the
// session folder: the data folder's own (its owner's, group's, others'), the
// owner's always, never the sticky bit (each copy sweeps the files of the
// copies that have gone, whoever made them).
mode_t sessionFolderMode(const QString& dataFolder)
{
    struct stat st {};
    if (::stat(QFile::encodeName(dataFolder).constData(), &st) != 0)
        return S_IRWXU;
    return (st.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO | S_ISGID)) | S_IRWXU;
}

// Whether this process may make and remove files in `folder`.
bool mayWrite(const QString& folder)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

db::WriteObstacle readySessionFolder(const QString& dataFolder)
{
    const QString folder = sessionFolder(dataFolder);
    const QByteArray path = QFile::encodeName(folder);
    const mode_t mode = sessionFolderMode(dataFolder);
    // One look at the folder as it usually is (there, a folder): on a share
    // each look is a round trip.
    const auto isDir = [&] {
        struct stat st {};
        return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    if (!isDir()) {
        struct stat own {};
        if (::lstat(path.constData(), &own) == 0) {
            // Something else took its name (a file copied there by mistake):
            // kept aside under another name; it holds no session.
            QString aside;
            for (int n = 1; aside.isEmpty() || QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
                aside = folder + QStringLiteral(".%1.cu").arg(n);
            if (::rename(path.constData(), QFile::encodeName(aside).constData()) != 0)
                return {db::WriteObstacle::ReadOnlyFolder, dataFolder};
        }
        if (::mkdir(path.constData(), mode) != 0 && !isDir())
            return db::folderWriteProbe(dataFolder).kind == db::WriteObstacle::DiskFull
                       ? db::WriteObstacle{db::WriteObstacle::DiskFull, dataFolder}
                       : db::WriteObstacle{db::WriteObstacle::ReadOnlyFolder, dataFolder};
        // The process's file mask narrows what mkdir gives.
        ::chmod(path.constData(), mode);
    }
    // One made narrower than the data folder gets what the data folder
    // gives, by any copy allowed to change it (its owner's, the
    // administrator's); the others' tries change nothing.
    struct stat st {};
    const mode_t bits = S_IRWXU | S_IRWXG | S_IRWXO | S_ISGID;
    if (::stat(path.constData(), &st) == 0 && ((st.st_mode & bits) | mode) != (st.st_mode & bits))
        ::chmod(path.constData(), (st.st_mode & bits) | mode);
    if (!mayWrite(folder))
        return {db::WriteObstacle::ReadOnlyFolder, folder};
    return db::folderWriteProbe(folder);
}

QString sessionFolderMessage(const QString& dataFolder, const db::WriteObstacle& why)
{
    const QString folder = sessionFolder(dataFolder);
    QString cause, todo;
    if (why.kind == db::WriteObstacle::DiskFull) {
        cause = QStringLiteral("ổ đĩa chứa thư mục ") + dataFolder + QStringLiteral(" đã đầy");
        todo = QStringLiteral("Cần giải phóng bớt chỗ trống trên ổ đĩa");
    } else if (why.path == folder) {
        const QString owner = QFileInfo(folder).owner();
        cause = QStringLiteral("không có quyền ghi vào thư mục ") + folder +
                QStringLiteral(" (thư mục ghi dở các lần lưu của mọi máy dùng chung các file dữ liệu)");
        todo = QStringLiteral("Cần cấp quyền ghi vào thư mục này cho mọi người dùng các file dữ liệu") +
               (owner.isEmpty() ? QString()
                                : QStringLiteral(" (người dùng ") + owner +
                                      QStringLiteral(" đã tạo thư mục này chỉ cần chạy chương trình một lần)"));
    } else {
        cause = QStringLiteral("không tạo được thư mục ") + folder +
                QStringLiteral(" (thư mục ghi dở các lần lưu của mọi máy dùng chung các file dữ liệu)");
        todo = QStringLiteral("Cần cấp quyền ghi vào thư mục ") + dataFolder +
               QStringLiteral(" cho mọi người dùng các file dữ liệu");
    }
    return QStringLiteral("Chương trình không mở các file dữ liệu trong thư mục ") + dataFolder + QStringLiteral(" vì ") +
           cause + QStringLiteral(": một lần ghi bị ngắt giữa chừng (tắt máy, mất điện) sẽ làm hỏng các file này khi máy"
                                  " khác mở chúng.\r\n") +
           todo + QStringLiteral(" rồi chạy lại chương trình!");
}

namespace {

// The data folder whose files this copy opens (the last one it was asked to
// place its session beside), and why the session could not be placed there.
struct Placement {
    QString dataFolder;
    QString sessionFolder;
    db::WriteObstacle failure;
};
Placement& placement()
{
    static Placement p;
    return p;
}

bool placedThere()
{
    const Placement& p = placement();
    const files::OwnerMark& held = ownMark();
    return held.held() && QFileInfo(held.path()).absolutePath() == p.sessionFolder;
}

// A save to a file of the data folder commits only through a record in its
// session folder, where whichever machine opens the files next finds it
// (one kept elsewhere, on this machine's own disk, is seen by none), and only
// while the session is still this copy's own: a copy asleep while the share
// let go of its locks may have been taken for gone, its session swept, and
// the files saved to since; its pages, read before, would undo those saves.
db::WriteObstacle guardCommit(const QString& journal)
{
    const Placement& p = placement();
    if (p.dataFolder.isEmpty() || QFileInfo(journal).absolutePath() != p.dataFolder)
        return {};
    if (!placedThere()) {
        if (p.failure.kind == db::WriteObstacle::DiskFull)
            return {db::WriteObstacle::RecordFolderFull, p.sessionFolder};
        return {db::WriteObstacle::RecordFolderRefused, p.sessionFolder};
    }
    if (!ownMark().stillAtItsPath())
        return {db::WriteObstacle::SessionTaken, ownMark().path()};
    return {};
}

// Before each save: a session not placed beside the data files yet (the
// disk was full, the folder refused) is placed now if it can be; one taken
// for gone gets a fresh mark. A move of the main file loses the
// connection's temporary tables: the scratch tables of the program are made
// again where they are filled, and a step that finds one gone fails whole.
void placeBeforeWrite(db::Session& s)
{
    static bool busy = false;
    const Placement& p = placement();
    if (busy || p.dataFolder.isEmpty() || &s != &db::Session::instance())
        return;
    const bool placed = placedThere();
    if (placed && ownMark().stillAtItsPath())
        return;
    busy = true;
    if (placed) {
        // Its file and mark were swept: the names stay free for this copy.
        ownMark().letGo();
    }
    const QString folder = p.dataFolder;
    placeSession(folder);
    busy = false;
}

// --- A late write ---
//
// A page write of this copy that outlasted the pause the layer watches for
// may have landed after the share let go of its locks, over a colleague's
// save. A mark beside the sessions, "<data file>.ghimuon", tells every copy;
// each looks for it before it writes the file (one look at its name), checks
// the file, and tells its user what it found and which of its own saves
// since to look at again. No copy writes the file while it is marked: a
// check that finds it whole removes the mark; a damaged file is repaired at
// the next start (datafiles' check of a marked file is the full one).

const QString kLateSuffix = QStringLiteral(".ghimuon");

QString lateMarkOf(const QString& dataFile)
{
    const QFileInfo f(dataFile);
    return sessionFolder(f.absolutePath()) + u'/' + f.fileName() + kLateSuffix;
}

// The file is one the copies of the data folder share.
bool inDataFolder(const QString& file)
{
    const Placement& p = placement();
    return !p.dataFolder.isEmpty() && QFileInfo(file).absolutePath() == p.dataFolder;
}

// What the mark says: the machine, when its write began (ms since the
// epoch, that machine's clock) and how long it took.
struct LateMark {
    QString machine;
    qint64 startedMs = 0;
    qint64 tookMs = 0;
};

LateMark readLateMark(const QString& path)
{
    LateMark m;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return m;
    const QList<QByteArray> lines = f.readAll().split('\n');
    m.machine = lines.value(0).isEmpty() ? QString() : QString::fromUtf8(lines.value(0));
    m.startedMs = lines.value(1).toLongLong();
    m.tookMs = lines.value(2).toLongLong();
    return m;
}

bool markLateWrite(const QString& file, qint64 startedMs, qint64 tookMs)
{
    if (!inDataFolder(file))
        return false;
    // Only a share lets go of a live machine's locks. On this machine's own
    // disks a slow write (a busy disk, a busy processor) is only slow, and
    // taking it for a late one would refuse a save for nothing.
    if (LoaiODia(placement().dataFolder) != QString::fromUtf16(kNetworkDrive))
        return false;
    const QByteArray body = QSysInfo::machineHostName().toUtf8() + '\n' + QByteArray::number(startedMs) + '\n' +
                            QByteArray::number(tookMs) + '\n';
    // A mark already there (another late write) stays: its time is the
    // earlier one.
    const QString mark = lateMarkOf(file);
    if (!QFileInfo::exists(mark) && !db::writeWholeFile(mark, body))
        GhiLog(QStringLiteral("Khong ghi duoc dau ghi muon ") + mark);
    return true;
}

QString clockOf(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"));
}

// What a copy that found the mark tells: whose write, when, and this
// copy's own saves of the file since it began.
QString lateDetail(const QString& file, const LateMark& m)
{
    const QString who = m.machine.isEmpty() ? QStringLiteral("một máy") : QStringLiteral("máy ") + m.machine;
    QString d = QStringLiteral("một lần ghi của ") + who + QStringLiteral(" bắt đầu lúc ") + clockOf(m.startedMs) +
                QStringLiteral(" bị dừng ") + QString::number(double(m.tookMs) / 1000.0, 'f', 1) +
                QStringLiteral(" giây giữa chừng");
    const QList<qint64> own = db::commitsSince(file, m.startedMs);
    if (own.isEmpty())
        return d + QStringLiteral("; máy này không lưu gì vào file từ lúc đó");
    QStringList times;
    for (const qint64 t : own)
        if (times.size() < 10)
            times << QDateTime::fromMSecsSinceEpoch(t).toString(QStringLiteral("HH:mm:ss"));
    return d + QStringLiteral("; từ lúc đó máy này đã lưu vào file ") + QString::number(own.size()) +
           QStringLiteral(" lần (lúc ") + times.join(QStringLiteral(", ")) +
           (own.size() > times.size() ? QStringLiteral(", ...") : QString()) + u')';
}

// The verdict of the last check of a marked file, while the mark is the
// same one: a damaged file is not read through again at each save.
struct LateVerdict {
    QString mark;
    QDateTime written;
    db::WriteObstacle::Kind kind = db::WriteObstacle::None;
};
LateVerdict& lastVerdict()
{
    static LateVerdict v;
    return v;
}

db::WriteObstacle lookForLateMark(const QString& file)
{
    if (!inDataFolder(file))
        return {};
    const QString mark = lateMarkOf(file);
    // The one look every save makes.
    struct stat st {};
    if (::stat(QFile::encodeName(mark).constData(), &st) != 0)
        return {};
    const LateMark m = readLateMark(mark);
    const QString detail = lateDetail(file, m);
    const QDateTime written = QFileInfo(mark).lastModified();
    LateVerdict& v = lastVerdict();
    if (v.mark == mark && v.written == written && v.kind == db::WriteObstacle::LateWriteDamaged)
        return {v.kind, file, detail};
    QString report;
    const std::optional<bool> whole = db::fileReadsWhole(file, &report);
    if (!whole) {
        GhiLog(QStringLiteral("Khong kiem tra duoc file ") + file + QStringLiteral(" sau lan ghi muon"));
        return {db::WriteObstacle::LateWriteUnchecked, file, detail};
    }
    if (*whole) {
        QFile::remove(mark);
        // A late page may have put back the file's change count: the file
        // checked is where this copy goes on from.
        db::takeFileAsItIs(file);
        GhiLog(QStringLiteral("Kiem tra file ") + file + QStringLiteral(" sau lan ghi muon: file nguyen ven"));
        return {db::WriteObstacle::LateWriteWhole, file, detail};
    }
    GhiLog(QStringLiteral("Kiem tra file ") + file + QStringLiteral(" sau lan ghi muon: file bi hong: ") + report);
    v = LateVerdict{mark, written, db::WriteObstacle::LateWriteDamaged};
    return {db::WriteObstacle::LateWriteDamaged, file, detail};
}

void guardCommits()
{
    static const bool installed = [] {
        db::setCommitGuard(&guardCommit);
        db::setLateWriteHook(&markLateWrite);
        db::setCommitLook(&lookForLateMark);
        db::Session::instance().setBeforeWrite(&placeBeforeWrite);
        return true;
    }();
    (void)installed;
}

} // namespace

bool placeSession(const QString& dataFolder)
{
    if (dataFolder.trimmed().isEmpty())
        return false;
    guardCommits();
    Placement& where = placement();
    where.dataFolder = QFileInfo(dataFolder).absoluteFilePath();
    where.sessionFolder = QFileInfo(sessionFolder(dataFolder)).absoluteFilePath();
    where.failure = {db::WriteObstacle::ReadOnlyFolder, where.sessionFolder};
    db::Session& s = db::Session::instance();
    const QString folder = sessionFolder(dataFolder);
    const QString main = sessionFilePath(folder);
    files::OwnerMark& held = ownMark();
    const bool sameMark = held.held() && sameFile(held.path(), markOf(main));
    if (sameMark && sameFile(s.mainFile(), main))
        return true;
    // A disk that is full now takes the session all the same where the
    // folder is there (the session writes nothing until a save, which fails
    // while the disk stays full): a save made once a colleague frees some
    // room leaves its record where every machine looks for it.
    if (const db::WriteObstacle why = readySessionFolder(dataFolder);
        why.kind != db::WriteObstacle::None && !(why.kind == db::WriteObstacle::DiskFull && QFileInfo(folder).isDir())) {
        where.failure = why;
        return false;
    }
    // A process holds a file's lock once: the mark already held stays as it is.
    files::OwnerMark fresh;
    if (!sameMark && !fresh.hold(markOf(main)))
        return false;
    const QString before = s.mainFile();
    if (!s.moveMainFile(main) && !sameFile(s.mainFile(), main)) {
        fresh.release();
        return false;
    }
    if (sameMark)
        return true;
    // The earlier place: this copy's file there (not a temporary one, which
    // goes with its connection) and its mark.
    if (QFileInfo(before).fileName() == QFileInfo(main).fileName() && !sameFile(before, main)) {
        QFile::remove(before + QStringLiteral("-journal"));
        QFile::remove(before);
        db::removeStaleSuperJournals(before);
    }
    held.release();
    held = std::move(fresh);
    held.keepFresh(kBeatMs);
    watchBeats();
    return true;
}

void releaseSession()
{
    placement() = Placement{};
    files::OwnerMark& held = ownMark();
    if (!held.held())
        return;
    const QString main = held.path().left(held.path().size() - kMarkSuffix.size()) + kSessionSuffix;
    const QDir dir = QFileInfo(main).absoluteDir();
    removeSessionFiles(dir, QFileInfo(main).fileName().chopped(kSessionSuffix.size()));
    held.release();
}

int sweepEndedTempMainFiles(const QString& folder)
{
    const QDir dir(folder.isEmpty() ? QDir::tempPath() : folder);
    static const QRegularExpression tempMain(QStringLiteral("^dorvanel-(\\d+)-\\d+\\.sqlite$"));
    int removed = 0;
    for (const QString& name : dir.entryList({QStringLiteral("dorvanel-*.sqlite")}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = tempMain.match(name);
        if (!m.hasMatch())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (pid == QCoreApplication::applicationPid() || files::processRunning(pid))
            continue;
        removeSessionFiles(dir, name.chopped(kSessionSuffix.size()));
        if (!QFileInfo::exists(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

int sweepStaleWorkFiles(const QString& folder)
{
    const QDir dir(folder);
    int removed = 0;
    for (const QString& name : dir.entryList({workFilePattern()}, QDir::Files | QDir::Hidden)) {
        if (!workFileOfEndedCopy(name))
            continue;
        if (QFile::remove(dir.filePath(name)))
            ++removed;
        // Scratch only: a write the copy left unfinished has nothing to keep.
        QFile::remove(dir.filePath(name + QStringLiteral("-journal")));
    }
    return removed;
}

int sweepStaleSessionFiles(const QString& folder)
{
    const QDir dir(folder);
    int removed = 0;
    const QStringList names =
        dir.entryList({kSessionPrefix + u'*' + kSessionSuffix, kOldSessionFile}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (!endedHere(name))
            continue;
        if (QFile::remove(dir.filePath(name)))
            ++removed;
        // A main file is never written, so its journal holds nothing to roll back.
        QFile::remove(dir.filePath(name + QStringLiteral("-journal")));
    }
    return removed;
}

int removeLeftoverSessionJournals(const QString& ownSessionFile, const QString& olderFolder)
{
    if (ownSessionFile.isEmpty())
        return 0;
    nameSessionFolder();
    int removed = db::removeStaleSuperJournals(ownSessionFile);
    const QFileInfo own(ownSessionFile);
    if (own.absoluteDir().dirName() == kSessionFolder)
        removed += sweepEndedSessions(own.absolutePath());
    // Where earlier editions kept the session files, beside the machine's own
    // files: no marks there, only this machine's process ids tell.
    const QDir dir = olderFolder.isEmpty() ? own.absoluteDir() : QDir(olderFolder);
    QSet<QString> mains;
    for (const QString& name : dir.entryList({QStringLiteral("session*.sqlite-mj*")}, QDir::Files | QDir::Hidden)) {
        const QString main = name.left(name.lastIndexOf(QStringLiteral("-mj")));
        if (main != own.fileName() && endedHere(main))
            mains.insert(main);
    }
    for (const QString& main : mains)
        removed += db::removeStaleSuperJournals(dir.filePath(main));
    return removed;
}

bool lateWriteMarked(const QString& dataFile)
{
    return QFileInfo::exists(lateMarkOf(dataFile));
}

void clearLateWriteMark(const QString& dataFile)
{
    QFile::remove(lateMarkOf(dataFile));
}
