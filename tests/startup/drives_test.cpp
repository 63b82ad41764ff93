/*
 * Checks how paths are matched to mounted file systems, with a mount table given as text so that
 * the real machine has no influence. LoaiODia names the kind of drive that holds a path, and
 * locksStayLocalAt names the file system type when file locks there would not reach other
 * machines. The table and the test for removable devices are process-wide sources, so tests that
 * replace them with drives::setSources put them back at the end.
 */
#include "startup/drives.h"

#include <gtest/gtest.h>

namespace {

// Written like the kernel's mount table, with a space in a mount point as \040. The order matters
// for /mnt/old, which is listed twice: the nfs line comes later and hides the ext4 one.
const char* kTable =
    "sysfs /sys sysfs rw,nosuid 0 0\n"
    "proc /proc proc rw 0 0\n"
    "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
    "tmpfs /tmp tmpfs rw 0 0\n"
    "/dev/sdb1 /media/ketoan/USB\\040KT vfat rw 0 0\n"
    "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
    "server:/export/ketoan /mnt/nfs nfs4 rw 0 0\n"
    "//may-chu/du-lieu /mnt/share cifs rw 0 0\n"
    "ketoan@may-chu:/data /home/ketoan/xa fuse.sshfs rw 0 0\n"
    "/dev/sdc1 /mnt/old ext4 rw 0 0\n"
    "server:/old /mnt/old nfs rw 0 0\n"
    "/dev/mapper/vg-data /srv/data xfs rw 0 0\n";

// Puts the made-up table in place for each test and counts only /dev/sdb1 as removable.
class Drives : public ::testing::Test {
protected:
    void SetUp() override
    {
        drives::setSources([] { return QString::fromLatin1(kTable); },
                           [](const QString& device) { return device == QLatin1String("/dev/sdb1"); });
    }
    // Empty functions take the test's sources away again, so later tests do not see them.
    void TearDown() override { drives::setSources({}, {}); }
};

// The root is mounted here, so an absolute path under no other mount point counts as the hard
// drive. Memory and kernel file systems, relative paths and Windows paths give an empty kind.
TEST_F(Drives, KindOfTheDriveThatHoldsAPath)
{
    struct Case {
        const char* path;
        const char16_t* kind;
    };
    const QList<Case> cases = {
        {"/home/ketoan/Dorvanel/data/TCCD2025.MDB", kHardDrive},
        {"/media/ketoan/USB KT/Data/TCCD2025.MDB", kRemovableDrive},
        {"/media/ketoan/USB KT", kRemovableDrive},
        // A folder whose name only begins like a mount point is not on it.
        {"/media/ketoan/USB KT2/TCCD2025.MDB", kHardDrive},
        {"/media/cdrom/TCCD2025.MDB", kCdDrive},
        {"/mnt/nfs/TCCD2025.MDB", kNetworkDrive},
        {"/mnt/share/ke toan/TCCD2025.MDB", kNetworkDrive},
        {"/home/ketoan/xa/TCCD2025.MDB", kNetworkDrive},
        // The file system mounted last over a point is the one in use.
        {"/mnt/old/TCCD2025.MDB", kNetworkDrive},
        {"/srv/data/TCCD2025.MDB", kHardDrive},
        {"/tmp/TCCD2025.MDB", u""},
        {"/proc/self", u""},
        // Texts that name no drive of this machine.
        {"C:", u""},
        {"c:\\Dorvanel\\data", u""},
        {"data/TCCD2025.MDB", u""},
        {"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoaiODia(QString::fromUtf8(c.path)), QString::fromUtf16(c.kind)) << c.path;
}

// A data folder where two machines' locks would not meet: a file system that
// keeps them on the client, or a share mounted without them. Shares whose
// server keeps the locks, local disks and what names no drive are not.
TEST(DriveLocks, FoldersWhoseLocksStayOnOneMachineAreNamed)
{
    // The mount options decide for nfs and cifs: nolock and nobrl keep the locks on the client,
    // and the same types without them pass. The fuse types are named whatever their options.
    const char* table =
        "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
        "server:/export/ketoan /mnt/nfs nfs4 rw,vers=4.2,local_lock=none 0 0\n"
        "server:/export/cu /mnt/nfscu nfs rw,vers=3,nolock 0 0\n"
        "//may-chu/du-lieu /mnt/share cifs rw,vers=3.1.1 0 0\n"
        "//may-chu/khong-khoa /mnt/nobrl cifs rw,nobrl,vers=3.1.1 0 0\n"
        "ketoan@may-chu:/data /home/ketoan/xa fuse.sshfs rw,nosuid 0 0\n"
        "drive: /home/ketoan/may fuse.rclone rw 0 0\n"
        "/dev/sdb1 /media/ketoan/USB\\040KT vfat rw 0 0\n";
    drives::setSources([table] { return QString::fromLatin1(table); }, {});
    struct Case {
        const char* folder;
        const char* type; // "" when the locks reach other machines
    };
    // Most folders lie below their mount point, so the lookup has to find the mount that holds
    // them before it looks at type and options.
    const Case cases[] = {
        {"/home/ketoan/xa/ketoan", "fuse.sshfs"},
        {"/home/ketoan/may/ketoan", "fuse.rclone"},
        {"/mnt/nobrl", "cifs"},
        {"/mnt/nfscu/2015", "nfs"},
        {"/mnt/share/ke toan", ""},
        {"/mnt/nfs", ""},
        {"/home/ketoan/Dorvanel/data", ""},
        {"/media/ketoan/USB KT/Data", ""},
        {"c:\\Dorvanel\\data", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(locksStayLocalAt(QString::fromUtf8(c.folder)), QString::fromUtf8(c.type)) << c.folder;
    drives::setSources({}, {});
}

// With an empty table not even the root is known, so an ordinary absolute path gets no kind
// instead of passing for a hard drive.
TEST_F(Drives, AnUnreadableMountTableNamesNoDrive)
{
    drives::setSources([] { return QString(); }, {});
    EXPECT_EQ(LoaiODia(QStringLiteral("/home/ketoan/data")), QString());
}

// Calls kindOf directly, without a table. For vfat the device decides, so the same mount is
// removable or a hard drive; the optical and network types keep their kind although the device is
// not removable.
TEST(DriveKinds, RemovableDiskTypesFollowTheDevice)
{
    struct Case {
        const char* device;
        const char* type;
        bool removable;
        const char16_t* kind;
    };
    const QList<Case> cases = {
        {"/dev/sdb1", "vfat", true, kRemovableDrive},
        {"/dev/sdb1", "vfat", false, kHardDrive},
        {"/dev/sdb1", "exfat", true, kRemovableDrive},
        {"/dev/sr0", "udf", false, kCdDrive},
        {"/dev/sda2", "btrfs", false, kHardDrive},
        {"ramfs", "ramfs", false, u""},
        {"//nas/share", "smb3", false, kNetworkDrive},
    };
    for (const Case& c : cases) {
        const drives::Mount m{QLatin1String(c.device), QStringLiteral("/x"), QLatin1String(c.type)};
        EXPECT_EQ(drives::kindOf(m, [&](const QString&) { return c.removable; }), QString::fromUtf16(c.kind))
            << c.device << " " << c.type;
    }
}

// Special characters stand in the table as a backslash and three octal digits: \134 is a
// backslash, \040 a space and \011 a tab. The line without enough fields is dropped and does not
// spoil the one before it.
TEST(DriveKinds, MountTableEscapesAreReadBack)
{
    const QList<drives::Mount> m =
        drives::parseMounts(QStringLiteral("/dev/sdb1 /media/K\\134T\\040x\\011y vfat rw 0 0\nbad-line\n"));
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0].device, QStringLiteral("/dev/sdb1"));
    EXPECT_EQ(m[0].mountPoint, QStringLiteral("/media/K\\T x\ty"));
    EXPECT_EQ(m[0].fsType, QStringLiteral("vfat"));
}

} // namespace
