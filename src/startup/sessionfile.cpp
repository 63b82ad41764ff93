#include "startup/sessionfile.h"

#include "platform/db/session.h"
#include "platform/files/files.h"
#include "platform/files/ownermark.h"
#include "core/paths.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace {

const QString kSessionPrefix = QStringLiteral("session-");
const QString kSessionSuffix = QStringLiteral(".sqlite");
const QString kOldSessionFile = QStringLiteral("session.sqlite");
const QString kMarkSuffix = QStringLiteral(".lock");
const QString kSessionFolder = QStringLiteral("phien");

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
    return dataFolder + u'/' + kSessionFolder;
}

QString sessionFilePath(const QString& folder)
{
    return folder + u'/' + files::processFileName(kSessionPrefix, kSessionSuffix);
}

int sweepEndedSessions(const QString& folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return 0;
    const QString own = files::processFileName(kSessionPrefix, QString());
    // "session-<machine>-": a copy of this machine is gone only once its
    // process has ended too, whatever its mark says.
    const QString thisMachine = own.left(own.lastIndexOf(u'-') + 1);
    QSet<QString> bases;
    for (const QString& name : dir.entryList({kSessionPrefix + u'*'}, QDir::Files | QDir::Hidden))
        if (const QString base = baseOf(name); !base.isEmpty() && base != own)
            bases.insert(base);
    int removed = 0;
    for (const QString& base : bases) {
        if (base.startsWith(thisMachine) && !files::processFileEnded(base, kSessionPrefix, QString()))
            continue;
        files::OwnerMark mark;
        const files::OwnerMark::Claim c = mark.claim(dir.filePath(base + kMarkSuffix));
        if (c != files::OwnerMark::Claim::Taken && c != files::OwnerMark::Claim::Absent)
            continue;
        removed += removeSessionFiles(dir, base);
        // The mark goes with the session's last file; the next sweep finds
        // no mark beside super-journals still named and tells the same.
        mark.release();
    }
    return removed;
}

bool placeSession(const QString& dataFolder)
{
    if (dataFolder.trimmed().isEmpty())
        return false;
    db::Session& s = db::Session::instance();
    const QString folder = sessionFolder(dataFolder);
    const QString main = sessionFilePath(folder);
    files::OwnerMark& held = ownMark();
    const bool sameMark = held.held() && sameFile(held.path(), markOf(main));
    if (sameMark && sameFile(s.mainFile(), main))
        return true;
    if (!QDir().mkpath(folder))
        return false;
    sweepEndedSessions(folder);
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
    return true;
}

void releaseSession()
{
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
