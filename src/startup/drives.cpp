/*
 * Tells, for an absolute path, what sort of drive holds it and whether file locks taken there stay
 * on this machine. Both questions go the same way: the mount table is read as text and parsed, the
 * path is resolved through its links, the mount with the longest matching mount point is picked,
 * and its type, device and options are judged. The table is read again at each call, so a drive
 * mounted since the last one is seen. An empty answer means that nothing could be told, or that no
 * listed case applied.
 */
#include "startup/drives.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

namespace {

// An empty function here means that the machine's own source is used.
struct Sources {
    std::function<QString()> mountTable;
    std::function<bool(const QString&)> isRemovable;
};
Sources& sources()
{
    static Sources s;
    return s;
}

QString readSmallFile(const QString& path)
{
    // A file that cannot be opened gives the same empty text as an empty one; callers treat both
    // as "unknown".
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // /proc files report no size: read until the end.
    return QString::fromLocal8Bit(f.readAll());
}

QString machineMountTable()
{
    return readSmallFile(QStringLiteral("/proc/self/mounts"));
}

// Removable as the kernel sees it: the disk's "removable" mark, a disk on the
// USB bus (many USB sticks say they are fixed), or a memory card reader.
bool machineIsRemovable(const QString& device)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // Names such as /dev/disk/by-uuid/... are links, while sysfs lists disks by their kernel name,
    // so the link is followed first. A device that does not exist keeps the name it was given.
    const QString real = QFileInfo(device).canonicalFilePath();
    const QString name = QFileInfo(real.isEmpty() ? device : real).fileName();
    if (name.isEmpty())
        return false;
    if (name.startsWith(QLatin1String("mmcblk")) || name.startsWith(QLatin1String("fd")))
        return true;
    // The entry is itself a link into the device tree; its real path shows the bus the disk hangs
    // on, which the test for "/usb" needs.
    const QString sys = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (sys.isEmpty())
        return false;
    if (sys.contains(QLatin1String("/usb")))
        return true;
    // Only the whole disk has a "removable" mark. A partition's folder lies inside its disk's:
    // .../block/sdb/sdb1 becomes .../block/sdb.
    QString disk = sys;
    if (QFileInfo::exists(sys + QStringLiteral("/partition")))
        disk = QFileInfo(sys).absolutePath();
    return readSmallFile(disk + QStringLiteral("/removable")).trimmed() == QLatin1String("1");
}

QString unescape(const QString& field)
{
    // The kernel writes blank, tab, newline and backslash as \ooo.
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Example: "USB\040STICK" gives octal 040 = 32, a blank, so "USB STICK". The bound on i
        // makes sure that three characters follow the backslash.
        if (field[i] == u'\\' && i + 3 < field.size() && field[i + 1].isDigit() && field[i + 2].isDigit() &&
            field[i + 3].isDigit()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            // isDigit also accepts 8 and 9, which fail as octal; the backslash is then copied as
            // it stands.
            if (ok) {
                out += QChar(code);
                // Skips the three digits; the loop's own step passes the backslash.
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// An absolute path with "." and ".." worked out and the links of the part
// that exists resolved, so that a path reached through a link is found on
// the drive that really holds it.
QString resolved(const QString& path)
{
    // Walks up until a part exists, gathering the missing tail in `rest`. With /home/data a link
    // to /mnt/usb, "/home/data/new/a.mdb" finds /home/data after two steps, `rest` is "/new/a.mdb"
    // and the result "/mnt/usb/new/a.mdb".
    QString clean = QDir::cleanPath(path);
    QString rest;
    QString head = clean;
    while (!head.isEmpty()) {
        const QFileInfo fi(head);
        if (fi.exists()) {
            const QString canon = fi.canonicalFilePath();
            if (!canon.isEmpty())
                return QDir::cleanPath(canon + rest);
            break;
        }
        const qsizetype slash = head.lastIndexOf(u'/');
        // Stops below the root: with no part found, there is no link to follow and the cleaned
        // path is returned.
        if (slash <= 0)
            break;
        rest.prepend(head.mid(slash));
        head.truncate(slash);
    }
    return clean;
}

const QSet<QString>& networkTypes()
{
    // Entries must be lower case, since callers lower the type before looking it up.
    static const QSet<QString> t = {
        QStringLiteral("nfs"),         QStringLiteral("nfs4"),          QStringLiteral("cifs"),
        QStringLiteral("smb3"),        QStringLiteral("smbfs"),         QStringLiteral("ncpfs"),
        QStringLiteral("afs"),         QStringLiteral("coda"),          QStringLiteral("ceph"),
        QStringLiteral("glusterfs"),   QStringLiteral("9p"),            QStringLiteral("davfs"),
        QStringLiteral("fuse.sshfs"),  QStringLiteral("fuse.davfs2"),   QStringLiteral("fuse.glusterfs"),
        QStringLiteral("fuse.rclone"), QStringLiteral("fuse.smbnetfs"), QStringLiteral("fuse.s3fs"),
        QStringLiteral("fuse.gvfsd-fuse"),
    };
    return t;
}

const QSet<QString>& cdTypes()
{
    static const QSet<QString> t = {QStringLiteral("iso9660"), QStringLiteral("udf")};
    return t;
}

// File systems that live on a disk of their own or are laid over one.
const QSet<QString>& diskTypes()
{
    // Needed where the device column is no /dev/ path: zfs gives a pool name there, so the device
    // test in kindOf would miss it.
    static const QSet<QString> t = {
        QStringLiteral("ext2"),    QStringLiteral("ext3"),  QStringLiteral("ext4"),     QStringLiteral("xfs"),
        QStringLiteral("btrfs"),   QStringLiteral("zfs"),   QStringLiteral("f2fs"),     QStringLiteral("jfs"),
        QStringLiteral("reiserfs"), QStringLiteral("vfat"), QStringLiteral("msdos"),    QStringLiteral("exfat"),
        QStringLiteral("ntfs"),    QStringLiteral("ntfs3"), QStringLiteral("fuseblk"),  QStringLiteral("hfsplus"),
        QStringLiteral("apfs"),    QStringLiteral("overlay"), QStringLiteral("bcachefs"), QStringLiteral("nilfs2"),
    };
    return t;
}

} // namespace

namespace drives {

QList<Mount> parseMounts(const QString& table)
{
    QList<Mount> out;
    const QStringList lines = table.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // Splitting at blanks comes before unescape, otherwise a mount point with a blank in its
        // name would fall into two fields.
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() < 3)
            continue;
        // Table order is kept, as mountOf relies on it. Missing options become an empty string.
        out.append({unescape(f[0]), unescape(f[1]), f[2], f.value(3)});
    }
    return out;
}

// The result points into `mounts`, so the list must outlive it unchanged. Null for a relative path
// or when no mount holds it.
const Mount* mountOf(const QString& absolutePath, const QList<Mount>& mounts)
{
    if (!absolutePath.startsWith(u'/'))
        return nullptr;
    const Mount* best = nullptr;
    qsizetype bestLen = -1;
    for (const Mount& m : mounts) {
        const QString point = m.mountPoint == QLatin1String("/") ? m.mountPoint : QDir::cleanPath(m.mountPoint);
        // The added slash keeps /mnt/data2/x out of /mnt/data. The root is apart because "//"
        // would match no cleaned path.
        bool holds;
        if (point == QLatin1String("/"))
            holds = true;
        else
            holds = absolutePath == point || absolutePath.startsWith(point + u'/');
        // ">=": a file system mounted later over the same point hides the earlier one.
        if (holds && point.size() >= bestLen) {
            best = &m;
            bestLen = point.size();
        }
    }
    return best;
}

QString kindOf(const Mount& m, const std::function<bool(const QString&)>& isRemovable)
{
    const QString type = m.fsType.toLower();
    if (networkTypes().contains(type) || m.device.startsWith(QLatin1String("//")))
        return QString::fromUtf16(kNetworkDrive);
    // Must come before the removable test: optical drives usually carry the kernel's removable
    // mark too.
    if (cdTypes().contains(type) || m.device.startsWith(QLatin1String("/dev/sr")) ||
        m.device.startsWith(QLatin1String("/dev/cdrom")))
        return QString::fromUtf16(kCdDrive);
    const bool blockDevice = m.device.startsWith(QLatin1String("/dev/"));
    if (blockDevice && isRemovable && isRemovable(m.device))
        return QString::fromUtf16(kRemovableDrive);
    if (blockDevice || diskTypes().contains(type))
        return QString::fromUtf16(kHardDrive);
    // RAM disks (tmpfs, ramfs) and the system's own file systems.
    return QString();
}

// Returns the file system type as the table spells it when locks do not reach the server,
// otherwise an empty string.
QString locksStayLocal(const Mount& m)
{
    // Their locks live in the client's memory only.
    static const QSet<QString> localLocks = {
        QStringLiteral("fuse.sshfs"),  QStringLiteral("davfs"),       QStringLiteral("fuse.davfs2"),
        QStringLiteral("fuse.rclone"), QStringLiteral("fuse.s3fs"),   QStringLiteral("fuse.gvfsd-fuse"),
        QStringLiteral("fuse.smbnetfs"),
    };
    const QString type = m.fsType.toLower();
    if (localLocks.contains(type))
        return m.fsType;
    const QStringList options = m.options.toLower().split(u',', Qt::SkipEmptyParts);
    const bool cifs = type == QLatin1String("cifs") || type == QLatin1String("smb3");
    const bool nfs = type == QLatin1String("nfs") || type == QLatin1String("nfs4");
    for (const QString& o : options) {
        if (cifs && o == QLatin1String("nobrl"))
            return m.fsType;
        // local_lock=flock does not count, as POSIX locks still go to the server under it.
        if (nfs && (o == QLatin1String("nolock") || o == QLatin1String("local_lock=all") ||
                    o == QLatin1String("local_lock=posix")))
            return m.fsType;
    }
    return QString();
}

// Sets both sources at once; passing an empty function restores the machine's own.
void setSources(std::function<QString()> mountTable, std::function<bool(const QString&)> isRemovable)
{
    sources().mountTable = std::move(mountTable);
    sources().isRemovable = std::move(isRemovable);
}

} // namespace drives

QString LoaiODia(const QString& path)
{
    const QString p = path.trimmed();
    if (!p.startsWith(u'/'))
        return QString();
    const QString table = sources().mountTable ? sources().mountTable() : machineMountTable();
    if (table.isEmpty())
        return QString();
    // Kept in a named list because `m` points into it.
    const QList<drives::Mount> mounts = drives::parseMounts(table);
    const drives::Mount* m = drives::mountOf(resolved(p), mounts);
    if (!m)
        return QString();
    const std::function<bool(const QString&)> removable =
        sources().isRemovable ? sources().isRemovable : std::function<bool(const QString&)>(machineIsRemovable);
    return drives::kindOf(*m, removable);
}

QString locksStayLocalAt(const QString& path)
{
    const QString p = path.trimmed();
    if (!p.startsWith(u'/'))
        return QString();
    const QString table = sources().mountTable ? sources().mountTable() : machineMountTable();
    // An empty table needs no test of its own: it gives no mounts, so `m` is null and the answer
    // empty.
    const QList<drives::Mount> mounts = drives::parseMounts(table);
    const drives::Mount* m = drives::mountOf(resolved(p), mounts);
    return m ? drives::locksStayLocal(*m) : QString();
}
