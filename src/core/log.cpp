#include "core/log.h"
#include "platform/text/vntext.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {
std::function<QString()>& folderSource()
{
    static std::function<QString()> f;
    return f;
}

QString logProgramFolder()
{
    const auto& f = folderSource();
    return f ? f() : QString();
}
} // namespace

void setLogFolder(std::function<QString()> programFolder)
{
    folderSource() = std::move(programFolder);
}

QString logPath()
{
    return logProgramFolder() + QStringLiteral("/data/log.txt");
}

void GhiLog(const QString& message)
{
    // Without a program folder the path would point at the root of the disk.
    if (logProgramFolder().isEmpty())
        return;
    const QString path = logPath();
    // A missing data folder loses the entry: the log never creates folders.
    if (!QFileInfo(path).absoluteDir().exists())
        return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    if (message.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString entry = QStringLiteral("  \r\n  \r\n- ") + now.toString(QStringLiteral("dd/MM/yyyy")) +
                          QStringLiteral(" (") + now.toString(QStringLiteral("HH:mm")) + QStringLiteral(") : ") +
                          vntext::stripDiacritics(message);
    f.write(entry.toUtf8());
}
