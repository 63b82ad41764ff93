#include "startup/sessionfile.h"

#include "platform/db/session.h"
#include "platform/files/files.h"
#include "core/paths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

namespace {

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
    return files::processFileEnded(name, kSessionPrefix, kSessionSuffix);
}

} // namespace

QString sessionFilePath(const QString& folder)
{
    return folder + u'/' + files::processFileName(kSessionPrefix, kSessionSuffix);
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
