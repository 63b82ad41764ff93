/*
 * Works out the permissions a new file would get from the process's umask. currentMask() reads the
 * mask from /proc and falls back to umask() itself, and newFilePermissions() turns what it leaves
 * of 0666 into Qt's flags.
 */
#include "platform/db/newfile.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <sys/stat.h>

namespace db {
namespace {

// The process's mask as the kernel reports it; read without changing it, as
// another thread may be making a file meanwhile.
mode_t currentMask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        static const QRegularExpression line(QStringLiteral("^Umask:\\s*([0-7]+)"), QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = line.match(QString::fromLatin1(status.readAll()));
        bool ok = false;
        const uint mask = m.hasMatch() ? m.captured(1).toUInt(&ok, 8) : 0;
        if (ok)
            return mode_t(mask);
    }
    // umask() tells the old mask only by setting a new one, so it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

QFileDevice::Permissions newFilePermissions()
{
    // A mask of 022 leaves 0644: the group and others may read but not write.
    const mode_t mode = 0666 & ~currentMask();
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                 QFileDevice::WriteUser;
    if (mode & S_IRGRP)
        p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP)
        p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH)
        p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH)
        p |= QFileDevice::WriteOther;
    return p;
}

} // namespace db
