/*
 * Answers whether a path, table or stored query exists, and copies or deletes files while guarding
 * those the run's session has attached. CopyXoaFile() is copyAndDeleteFile() with the outcome
 * dropped, so both log a failure the same way. The table and query checks go to the database they
 * are handed.
 */
#include "core/fileutil.h"
#include "core/log.h"
#include "platform/db/session.h"
#include "platform/db/writeobstacle.h"
#include "platform/files/files.h"

#include <QtCore/QFileInfo>

QString TonTaiFile(const QString& path)
{
    if (path.isEmpty())
        return QString();
    bool ok = true;
    const QStringList names = files::dir(path, &ok);
    if (!ok) {
        // The listing failed: fall back on the attributes of the path itself.
        const int a = files::attributes(path);
        // No name is known here, so two blanks stand for "something is there"; attributes of 0 or
        // below count as nothing.
        return a > 0 ? QStringLiteral("  ") : QString();
    }
    QString out;
    for (const QString& n : names)
        out += n + u';';
    return out;
}

namespace {

// Is the file attached in the run's session (open in the program)?
bool openInSession(const db::Session* session, const QString& path)
{
    if (!session || !session->isOpen())
        return false;
    const db::Session& s = *session;
    const QFileInfo target(path);
    // canonicalFilePath() is empty for a missing file, so existence is checked before paths are
    // compared.
    if (!target.exists())
        return false;
    // Canonical paths make a link or a relative spelling match the attached file.
    const QString canon = target.canonicalFilePath();
    const QStringList schemas = s.attachedSchemas();
    for (const QString& sc : schemas) {
        const QFileInfo fi(s.pathOf(sc));
        if (fi.exists() && fi.canonicalFilePath() == canon)
            return true;
    }
    return false;
}

} // namespace

bool copyAndDeleteFile(const db::Session* session, const QString& source, const QString& target,
                       const QString& operation, const QString& context, db::WriteObstacle* why)
{
    // Cleared first, so a refusal or a deletion never leaves an earlier call's cause behind.
    if (why)
        *why = {};
    bool ok = false;
    if (operation.compare(QLatin1String("copy"), Qt::CaseInsensitive) == 0) {
        // The order matters: files::copy() runs only once the source is a plain file and the
        // target is not attached.
        ok = QFileInfo(source).isFile() && !openInSession(session, target) && files::copy(source, target, nullptr, why);
    } else if (operation.compare(QLatin1String("xoa"), Qt::CaseInsensitive) == 0) {
        ok = !openInSession(session, source) && files::remove(source);
    } else {
        // Any other operation does nothing; only a missing source is a failure.
        ok = QFileInfo::exists(source);
    }
    if (!ok)
        GhiLog(QStringLiteral("Co loi khi dang copy file tu ") + source + QStringLiteral(" den ") + target +
               QStringLiteral(" -  ") + context);
    return ok;
}

void CopyXoaFile(const db::Session* session, const QString& source, const QString& target, const QString& operation,
                 const QString& context)
{
    copyAndDeleteFile(session, source, target, operation, context);
}

bool CoBang(const QString& name, const db::Database& database)
{
    if (name.isEmpty() || !database.isOpen())
        return false;
    return database.hasTable(name);
}

bool CoTruyVan(const QString& name, const db::Database& database)
{
    // session() is dereferenced below, so a closed database must return here.
    if (name.isEmpty() || !database.isOpen())
        return false;
    return database.session()->hasStoredQuery(database.schemaName(), name);
}
