#include "support/testsupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace testsupport {

QString templateDir() { return QStringLiteral(DORVANEL_TEMPLATE_DIR); }
QString sourceDir() { return QStringLiteral(DORVANEL_SOURCE_DIR); }

static void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries) {
        const QString target = to + u'/' + fi.fileName();
        if (fi.isDir())
            copyTree(fi.filePath(), target);
        else {
            QFile::copy(fi.filePath(), target);
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
}

ProgramFolder::ProgramFolder(bool withTemplates, bool withReports)
{
    QDir().mkpath(data());
    QDir().mkpath(file(QStringLiteral("report")));
    if (withTemplates)
        for (const char* n : {"TCCDgoc.MDB", "HTgoc.MDB", "HTTKgoc.MDB", "VTTSgoc.mdb"}) {
            const QString target = data() + u'/' + QLatin1String(n);
            QFile::copy(templateDir() + u'/' + QLatin1String(n), target);
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    if (withReports)
        copyTree(sourceDir() + QStringLiteral("/report"), file(QStringLiteral("report")));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testsupport
