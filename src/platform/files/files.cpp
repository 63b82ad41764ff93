/*
 * Lists, describes, copies, reads and deletes files through Qt and POSIX calls, and names files
 * after the running process so that leftovers can be recognised later. The read-only bit worked
 * out in attributes also guards copy and remove. processFileName and processFileEnded are a pair:
 * one joins machine tag, run token and process id, the other takes such a name apart and asks the
 * system about the id, so their formats must change together.
 */
#include "platform/files/files.h"

#include "platform/db/filecopy.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>
#include <QtCore/QCoreApplication>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

bool hasWildcards(const QString& s)
{
    return s.contains(u'*') || s.contains(u'?');
}

// '*' and '?' of a name pattern as a case-insensitive expression; every other
// character stands for itself.
QRegularExpression namePattern(const QString& pattern)
{
    // The whole name has to match: "a*.t?t" takes "A1.TXT" but not "a1.txt~".
    QString rx;
    for (const QChar c : pattern) {
        if (c == u'*')
            rx += QStringLiteral(".*");
        else if (c == u'?')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(rx), QRegularExpression::CaseInsensitiveOption);
}

} // namespace

// A path ending in "/" lists that folder, an existing path gives its own name, and otherwise
// wildcards in the last part are matched within its folder. ok turns false only for a folder that
// is there but may not be read.
QStringList dir(const QString& path, bool* ok)
{
    if (ok)
        *ok = true;
    if (path.isEmpty())
        return {};
    if (path.endsWith(u'/')) {
        QDir d(path);
        if (!d.exists()) {
            return {};
        }
        if (!QFileInfo(path).isReadable()) {
            if (ok)
                *ok = false;
            return {};
        }
        QStringList names = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                         QDir::Name | QDir::IgnoreCase);
        names.prepend(QStringLiteral(".."));
        names.prepend(QStringLiteral("."));
        return names;
    }
    const QFileInfo fi(path);
    // exists() follows links, so a link whose target is gone needs the second test. A file really
    // named "a*" is found here, alone, before wildcards count.
    if (fi.exists() || fi.isSymLink())
        return {fi.fileName()};
    const int slash = path.lastIndexOf(u'/');
    // "a*" is looked for in ".", "/a*" in "/" (left(0) would be empty) and "x/y/a*" in "x/y".
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
    const QString name = path.mid(slash + 1);
    if (!hasWildcards(name))
        return {};
    QDir d(folder);
    if (!d.exists())
        return {};
    if (!QFileInfo(folder).isReadable()) {
        if (ok)
            *ok = false;
        return {};
    }
    const QRegularExpression rx = namePattern(name);
    QStringList out;
    const QStringList all = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name | QDir::IgnoreCase);
    for (const QString& n : all)
        if (rx.match(n).hasMatch())
            out << n;
    return out;
}

// Works from the owner's write permission, a leading dot and the file type. A missing file gives
// -1, in which all bits are set, so test the sign before any bit.
int attributes(const QString& path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists())
        return -1;
    int a = Normal;
    if (!(fi.permissions() & QFileDevice::WriteOwner))
        a |= ReadOnly;
    if (fi.fileName().startsWith(u'.'))
        a |= Hidden;
    if (fi.isDir())
        a |= Directory;
    else
        a |= Archive;
    return a;
}

// Only the ReadOnly bit of attrs has an effect. Setting it takes write permission from everybody,
// clearing it returns it to the owner alone: 0664 becomes 0444, then 0644.
bool setAttributes(const QString& path, int attrs)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists())
        return false;
    QFileDevice::Permissions p = fi.permissions();
    const QFileDevice::Permissions write = QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (attrs & ReadOnly)
        p &= ~(write | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    else
        p |= write;
    if (p == fi.permissions())
        return true;
    return QFile::setPermissions(path, p);
}

bool isReadOnly(const QString& path)
{
    const int a = attributes(path);
    return a >= 0 && (a & ReadOnly);
}

QDateTime modified(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return {};
    return fi.lastModified();
}

// Checks source and target first, then copies the content, then carries over time and permissions.
// A failure to set these two does not change the result.
bool copy(const QString& from, const QString& to, QString* error, db::WriteObstacle* why)
{
    if (why)
        *why = {};
    auto fail = [&](const QString& words) {
        if (error)
            *error = words;
        return false;
    };
    const QFileInfo src(from);
    if (from.isEmpty() || !src.isFile())
        return fail(QStringLiteral("source is not a file"));
    if (to.isEmpty())
        return fail(QStringLiteral("no target"));
    const QFileInfo dst(to);
    if (dst.isDir())
        return fail(QStringLiteral("target is a folder"));
    if (dst.exists() && isReadOnly(to)) {
        if (why)
            *why = {db::WriteObstacle::ReadOnlyFile, dst.absoluteFilePath()};
        return fail(QStringLiteral("target is read-only"));
    }

    const QDateTime when = src.lastModified();
    const QFileDevice::Permissions perms = src.permissions() | QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (!db::copyPlainFile(from, to, why))
        return fail(QStringLiteral("cannot copy the file"));
    {
        // The time goes before the permissions: a read-only source makes the copy read-only too,
        // which could then refuse to be opened for writing.
        QFile done(to);
        if (done.open(QIODevice::ReadWrite))
            done.setFileTime(when, QFileDevice::FileModificationTime);
    }
    QFile::setPermissions(to, perms);
    // A kept copy must outlive a power cut: its bytes, then its name.
    db::syncFile(to);
    db::syncFolderOf(to);
    return true;
}

// content is emptied first and filled only once the end of the file is reached, so a failed read
// never leaves a part in it.
bool readWhole(const QString& path, QByteArray* content)
{
    content->clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray out;
    char buf[16384];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        out.append(buf, qsizetype(n));
    }
    ::close(fd);
    if (ok)
        *content = out;
    return ok;
}

bool sameFile(const QString& a, const QString& b)
{
    // Missing files have an empty canonical path, and two of them must not pass for one file.
    const QString ca = QFileInfo(a).canonicalFilePath();
    if (!ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath())
        return true;
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool remove(const QString& path, QString* error)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists()) {
        if (error)
            *error = QStringLiteral("file not found");
        return false;
    }
    if (fi.isDir()) {
        if (error)
            *error = QStringLiteral("is a folder");
        return false;
    }
    // Unix asks for write permission on the folder, not the file, to delete it, so without this
    // test a read-only file could go.
    if (isReadOnly(path)) {
        if (error)
            *error = QStringLiteral("file is read-only");
        return false;
    }
    QFile f(path);
    if (!f.remove()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

// Ids of 0 and below are turned away, since kill() takes them for groups of processes.
bool processRunning(qint64 pid)
{
    // Signal 0 only asks whether the process exists; a process of another
    // user answers "not permitted", which means it exists all the same.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

namespace {
// The machine's name as earlier editions wrote it in file names, every
// character but letters, digits and dots folded into "_".
QString foldedTag()
{
    QString host = QSysInfo::machineHostName();
    static const QRegularExpression odd(QStringLiteral("[^A-Za-z0-9.]"));
    host.replace(odd, QStringLiteral("_"));
    return host.isEmpty() ? QStringLiteral("may") : host;
}

// What tells this run from any other copy running on any machine, whatever
// their names and process ids: drawn once.
QString runToken()
{
    // 48 random bits as 12 hexadecimal digits, which hold no "+" or "-", the characters
    // processFileEnded splits on.
    static const QString token =
        QString::number(QRandomGenerator::system()->generate64() & 0xffffffffffffULL, 16).rightJustified(12, u'0');
    return token;
}
} // namespace

QString machineTag()
{
    return hostTag(QSysInfo::machineHostName());
}

QString hostTag(const QString& host)
{
    if (host.isEmpty())
        return QStringLiteral("may");
    // Any other UTF-16 unit becomes "_" and four hexadecimal digits: "my-pc" gives "my_002dpc" and
    // "my_pc" gives "my_005fpc", so the two stay apart, where foldedTag makes both "my_pc".
    QString out;
    for (const QChar c : host) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.')
            out += c;
        else
            out += u'_' + QString::number(u, 16).rightJustified(4, u'0');
    }
    return out;
}

// With prefix "s-", suffix ".tmp", machine "my-pc" and process 42, a name may be
// "s-my_002dpc+0123456789ab-42.tmp".
QString processFileName(const QString& prefix, const QString& suffix)
{
    return prefix + machineTag() + u'+' + runToken() + u'-' + QString::number(QCoreApplication::applicationPid()) +
           suffix;
}

// True only for a name of this machine whose process is gone. Names that do not parse, or of other
// machines, whose processes cannot be asked about here, give false.
bool processFileEnded(const QString& name, const QString& prefix, const QString& suffix)
{
    if (name.size() <= prefix.size() + suffix.size() || !name.startsWith(prefix, Qt::CaseInsensitive) ||
        !name.endsWith(suffix, Qt::CaseInsensitive))
        return false;
    const QString core = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    const qsizetype dash = core.lastIndexOf(u'-');
    if (dash <= 0)
        return false;
    // "<machine>+<run>" of this edition, "<machine>" of earlier ones.
    const QString left = core.left(dash);
    const qsizetype plus = left.indexOf(u'+');
    const QString machine = plus >= 0 ? left.left(plus) : left;
    if (plus >= 0 ? machine != machineTag() : machine != foldedTag())
        return false;
    bool ok = false;
    const qint64 pid = core.mid(dash + 1).toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    // Process ids are used again: our id with another run token is a leftover of an earlier run.
    // Without a token it cannot be told from our own and counts as not ended.
    if (pid == QCoreApplication::applicationPid())
        return plus >= 0 && left.mid(plus + 1) != runToken();
    // If another program has since been given the id, the file still counts as in use.
    return !processRunning(pid);
}

} // namespace files
