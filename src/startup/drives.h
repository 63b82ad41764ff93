#pragma once
// The kind of drive a data file lies on. The year change refuses to make a
// new year's files on a removable disk or a CD, and needs to know which it is.
//
// Here a "drive" is the mounted file system that holds a path: the longest
// mount point of the machine's mount table (/proc/self/mounts) that contains
// it. Its kind comes from the file system type and, for a block device, from
// what the kernel tells of the device (/sys/class/block).
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

// Texts LoaiODia gives.
inline constexpr const char16_t* kRemovableDrive = u"Floppy USB";
inline constexpr const char16_t* kHardDrive = u"Local Hard Disk";
inline constexpr const char16_t* kNetworkDrive = u"Network Driver";
inline constexpr const char16_t* kCdDrive = u"CDROM";

// Kind of the drive that holds `path` (an absolute path, or a folder or file
// on the drive): "Floppy USB" (removable: USB stick, memory card, floppy),
// "Local Hard Disk" (fixed), "Network Driver" (nfs, cifs/smb, sshfs ...),
// "CDROM", or "" for any other (a RAM disk, a system file system) and for a
// text that names no drive of this machine ("C:", a relative path, "").
QString LoaiODia(const QString& path);

// The file system type of the drive that holds `path` when its locks do not
// reach other machines (drives::locksStayLocal); "" otherwise, and for a path
// that names no drive of this machine.
QString locksStayLocalAt(const QString& path);

namespace drives {

struct Mount {
    QString device;
    QString mountPoint;
    QString fsType;
    QString options; // "rw,nobrl,..."
};

// Lines of a mount table ("device mountpoint type options 0 0"), with the
// octal escapes of blanks and tabs ("\040") read back.
QList<Mount> parseMounts(const QString& table);

// The mount that holds an absolute path: the longest mount point that is the
// path or one of its parent folders (a later line wins over an earlier one
// for the same point). nullptr when none does.
const Mount* mountOf(const QString& absolutePath, const QList<Mount>& mounts);

// Kind of a mount by its type and device; `isRemovable` tells whether a block
// device (its path under /dev) is removable.
QString kindOf(const Mount& m, const std::function<bool(const QString& device)>& isRemovable);

// The file system type of the mount when its locks do not reach the other
// machines that use the folder: a network file system that keeps byte-range
// locks on the machine that takes them (sshfs, WebDAV, cloud mounts), or a
// share mounted without them (cifs "nobrl", nfs "nolock", "local_lock=");
// "" for any other.
QString locksStayLocal(const Mount& m);

// Where LoaiODia reads the mount table and the devices' removable mark.
// Tests replace them; empty functions give back the machine's own.
void setSources(std::function<QString()> mountTable, std::function<bool(const QString& device)> isRemovable);

} // namespace drives
