/*
 * Appends dated entries to a text file in the local data folder, or in the program folder's data
 * directory while no local one is set. The path is worked out at every call, so a change of those
 * globals moves later entries.
 */
#include "startup/log.h"
#include "startup/globals.h"
#include "platform/text/vntext.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>

QString DuongDanLog()
{
    const QString data = G().gThuMucDataLocal.isEmpty() ? G().gThuMucChuongTrinh + QStringLiteral("/data")
                                                        : G().gThuMucDataLocal;
    return data + QStringLiteral("/log.txt");
}

void GhiLog(const QString& message)
{
    QFile f(DuongDanLog());
    // Append mode creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(f).absolutePath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString entry = QStringLiteral("  \r\n  \r\n- ") + now.toString(QStringLiteral("dd/MM/yyyy")) +
                          QStringLiteral(" (") + now.toString(QStringLiteral("hh:mm")) + QStringLiteral(") : ") +
                          vntext::stripDiacritics(message);
    f.write(entry.toUtf8());
}
