#include "startup/sessionfile.h"

#include "platform/db/session.h"
#include "platform/files/files.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QSysInfo>

namespace {

// The machine's name as it may stand in a file name.
QString machineTag()
{
    QString host = QSysInfo::machineHostName();
    static const QRegularExpression odd(QStringLiteral("[^A-Za-z0-9.]"));
    host.replace(odd, QStringLiteral("_"));
    return host.isEmpty() ? QStringLiteral("may") : host;
}

const QString kSessionPrefix = QStringLiteral("session-");
const QString kSessionSuffix = QStringLiteral(".sqlite");
const QString kOldSessionFile = QStringLiteral("session.sqlite");

// Whether the session file named `name` belongs to a copy of the program on
// this machine that has ended (the older editions' single file counts as
// ended: no copy of this edition uses it).
bool endedHere(const QString& name)
{
    if (name.compare(kOldSessionFile, Qt::CaseInsensitive) == 0)
        return true;
    if (!name.startsWith(kSessionPrefix) || !name.endsWith(kSessionSuffix))
        return false;
    const QString core = name.mid(kSessionPrefix.size(), name.size() - kSessionPrefix.size() - kSessionSuffix.size());
    const qsizetype dash = core.lastIndexOf(u'-');
    if (dash <= 0 || core.left(dash) != machineTag())
        return false;
    bool ok = false;
    const qint64 pid = core.mid(dash + 1).toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    return pid != QCoreApplication::applicationPid() && !files::processRunning(pid);
}

} // namespace

QString sessionFilePath(const QString& folder)
{
    return folder + u'/' + kSessionPrefix + machineTag() + u'-' +
           QString::number(QCoreApplication::applicationPid()) + kSessionSuffix;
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

int removeLeftoverSessionJournals(const QString& ownSessionFile)
{
    if (ownSessionFile.isEmpty())
        return 0;
    int removed = db::removeStaleSuperJournals(ownSessionFile);
    const QFileInfo own(ownSessionFile);
    const QDir dir = own.absoluteDir();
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
