/*
 * Tests how the table of backup copies, gBangFileLuu, is filled from two sources: the copy
 * recorded in gDanhSachBackup and the automatic copies under Luudulieu. Rows go in pairs, paths in
 * the even row and their dates in the odd row below it: 0 for TCCD, 2 for VTTS, 4 for HT. Tests
 * lay out dated files, write a set record where the recorded copy should count, call
 * LapDanhSachFileLuu and compare whole rows. The shared state has to be set before the build,
 * since the folders and file names come from it.
 */
#include "startup/backuplist.h"
#include "startup/datafiles_fixture.h"
#include "platform/db/filedigest.h"
#include "startup/sysmem.h"

#include <QtCore/QDir>

using namespace datafilestest;
using testsupport::writeFile;

namespace {

class BackupList : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        G().gNamLamViec = QStringLiteral("2015");
        G().gThuMucDuLieu = pf.file(QStringLiteral("Kế toán/Data"));
        G().gDuongDanTCCD = G().gThuMucDuLieu + QStringLiteral("/TCCD2015.MDB");
        // A single blank stands for a map without entries; tests that need a recorded copy replace
        // it.
        G().gDanhSachBackup = QStringLiteral(" ");
        // The key is made from the data folder, so gThuMucDuLieu must be set before this line.
        autoDir = pf.path() + QStringLiteral("/Luudulieu/") + backupFolderKey(G().gThuMucDuLieu);
    }
    // A copy dated `day` days after 1 March 2015.
    QString copy(const QString& path, int day)
    {
        writeFile(path, QByteArray(64, 'x'));
        // The time is set after the write, which would otherwise leave today's date on the file.
        // Day 0 is 01/03/2015 and day 20 is 21/03/2015.
        setModified(path, QDateTime(QDate(2015, 3, 1).addDays(day), QTime(10, 0)));
        return path;
    }
    QStringList row(int r) const
    {
        // Positions are columns 1 to 7 of the table, so element i of the result is column i + 1.
        QStringList out;
        for (int c = 1; c <= 7; ++c)
            out << G().gBangFileLuu[r][c];
        return out;
    }
    static QStringList padded(QStringList l)
    {
        while (l.size() < 7)
            l << QString();
        return l;
    }
    // The record of a backup set over the three files of `folder` as they lie.
    static void recordWholeSet(const QString& folder)
    {
        // The digests are taken from the files as they are now, so the three files must exist
        // first, and rewriting one afterwards puts the record out of step with the folder.
        QList<QStringList> records{{QStringLiteral("saoluu"), QStringLiteral("1"), QStringLiteral("2015-03-04T10:00:00"),
                                    QStringLiteral("3"), QStringLiteral("2015")}};
        for (const char* name : {"TCCD2015.MDB", "HT2015.MDB", "VTTS.MDB"}) {
            db::FileDigest d;
            ASSERT_TRUE(db::digestOf(folder + u'/' + QLatin1String(name), &d)) << name;
            records << QStringList{QLatin1String(name), QString::number(d.size), QString::number(d.changeCounter), d.sha256};
        }
        ASSERT_TRUE(writeRecords(folder + QStringLiteral("/saoluu2015.lst"), records));
    }
    QString autoDir;
};

TEST_F(BackupList, FolderKeyDropsMarksColonsBlanksAndDoubleDashes)
{
    struct Case {
        QString folder, key;
    };
    // Separators become dashes and then double dashes are removed, not shortened to one:
    // "/mnt/a//b" gives "-mnt-a--b" and then "-mnt-ab". In the same way the two leading
    // backslashes of a network path vanish.
    const QList<Case> cases{
        {QStringLiteral("C:\\Ke toan\\Data"), QStringLiteral("C-Ketoan-Data")},
        {QStringLiteral("\\\\may2\\ketoan"), QStringLiteral("may2-ketoan")},
        {QStringLiteral("/home/Kế toán/Data"), QStringLiteral("-home-Ketoan-Data")},
        {QStringLiteral("/mnt/a//b"), QStringLiteral("-mnt-ab")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(backupFolderKey(c.folder), c.key) << qPrintable(c.folder);
    // The key rules leave ".." as it is, and as a folder name it would lead out of Luudulieu, so
    // no folder is expected.
    G().gThuMucDuLieu = QStringLiteral("..");
    EXPECT_EQ(autoBackupFolder(), QString());
}

TEST_F(BackupList, NoCopiesLeaveEveryPositionEmpty)
{
    LapDanhSachFileLuu();
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(row(r), padded({})) << r;
}

TEST_F(BackupList, KeepsTheSevenNewestCopiesNewestFirst)
{
    const QString rec = pf.file(QStringLiteral("SAO LUU/TCCD2015.MDB"));
    // An entry of the map is the data file's path, "--", the copy's path and a closing semicolon.
    G().gDanhSachBackup = G().gDuongDanTCCD + QStringLiteral("--") + rec + u';';
    // Eight copies of eight different days, in the order they are looked for.
    QStringList byAge;
    byAge << copy(rec, 3);
    copy(pf.file(QStringLiteral("SAO LUU/HT2015.MDB")), 3);
    copy(pf.file(QStringLiteral("SAO LUU/VTTS.MDB")), 3);
    recordWholeSet(pf.file(QStringLiteral("SAO LUU")));
    // Copy 02 gets day 0, the oldest of the eight, so it is the one that must drop out although it
    // is found early.
    for (int i = 1; i <= 5; ++i)
        byAge << copy(autoDir + QStringLiteral("/TCCD2015.MDB0%1").arg(i), i == 2 ? 0 : 10 + i);
    byAge << copy(autoDir + QStringLiteral("/TCCD2015.MDBCU"), 20);
    byAge << copy(autoDir + QStringLiteral("/TCCD2015.MDB"), 5);
    LapDanhSachFileLuu();
    // The days by index are 3, 11, 0, 13, 14, 15, 20 and 5; sorted downwards without day 0 they
    // give 6, 5, 4, 3, 1, 7, 0.
    const QStringList expected{byAge[6], byAge[5], byAge[4], byAge[3], byAge[1], byAge[7], byAge[0]};
    EXPECT_EQ(row(0), expected);
    EXPECT_EQ(G().gBangFileLuu[1][1], QStringLiteral("21/03/2015"));
    EXPECT_EQ(G().gBangFileLuu[1][7], QStringLiteral("04/03/2015"));
    // A second build changes nothing.
    LapDanhSachFileLuu();
    EXPECT_EQ(row(0), expected);
    // The automatic folder holds only TCCD copies here, so VTTS has just the one from the recorded
    // set.
    EXPECT_EQ(row(2), padded({pf.file(QStringLiteral("SAO LUU/VTTS.MDB"))}));
}

TEST_F(BackupList, SameDayCopiesKeepTheOrderOfAdding)
{
    const QString rec = pf.file(QStringLiteral("luu/TCCD2015.MDB"));
    G().gDanhSachBackup = G().gDuongDanTCCD + QStringLiteral("--") + rec + u';';
    copy(rec, 2);
    copy(pf.file(QStringLiteral("luu/VTTS.MDB")), 2);
    copy(pf.file(QStringLiteral("luu/HT2015.MDB")), 2);
    copy(autoDir + QStringLiteral("/TCCD2015.MDB01"), 2);
    copy(autoDir + QStringLiteral("/TCCD2015.MDB02"), 2);
    copy(autoDir + QStringLiteral("/VTTS.MDB01"), 2);
    // One day older than the rest, so it must come after copy 03 while the same-day copies stay in
    // the order they were added.
    copy(autoDir + QStringLiteral("/HT2015.MDBCU"), 1);
    copy(autoDir + QStringLiteral("/HT2015.MDB03"), 2);
    recordWholeSet(pf.file(QStringLiteral("luu")));
    LapDanhSachFileLuu();
    EXPECT_EQ(row(0), padded({rec, autoDir + QStringLiteral("/TCCD2015.MDB01"), autoDir + QStringLiteral("/TCCD2015.MDB02")}));
    EXPECT_EQ(row(2), padded({pf.file(QStringLiteral("luu/VTTS.MDB")), autoDir + QStringLiteral("/VTTS.MDB01")}));
    EXPECT_EQ(row(4), padded({pf.file(QStringLiteral("luu/HT2015.MDB")), autoDir + QStringLiteral("/HT2015.MDB03"),
                              autoDir + QStringLiteral("/HT2015.MDBCU")}));
    EXPECT_EQ(row(5)[1], QStringLiteral("03/03/2015"));
    EXPECT_EQ(row(5)[2], QStringLiteral("02/03/2015"));
}

TEST_F(BackupList, ThemFileLuuSkipsMissingAndListedPathsAndOlderThanAFullList)
{
    // Days 10 to 16 fill the seven positions, with c6 of 17/03/2015 in front and c0 as the oldest.
    for (int i = 0; i < 7; ++i)
        ThemFileLuu(copy(pf.file(QStringLiteral("c%1").arg(i)), 10 + i), 2);
    const QStringList full = row(2);
    ThemFileLuu(copy(pf.file(QStringLiteral("old")), 1), 2);
    ThemFileLuu(pf.file(QStringLiteral("missing")), 2);
    // The same path in other letter case counts as listed (a copy of c3's day
    // reaches c3's position before any older one).
    ThemFileLuu(copy(pf.file(QStringLiteral("C3")), 13), 2);
    // Row 3 holds the dates belonging to row 2. Day 30 would be the newest entry, so the date
    // check below would show it if it were accepted.
    ThemFileLuu(copy(pf.file(QStringLiteral("odd")), 30), 3); // not a kind
    EXPECT_EQ(row(2), full);
    EXPECT_EQ(row(3)[0], QStringLiteral("17/03/2015"));
    EXPECT_EQ(row(0), padded({}));
}

TEST_F(BackupList, TimFileLuuFindsTheRecordedCopyWhenItsFolderExists)
{
    const QString data = QStringLiteral("/kt/TCCD2015.MDB");
    const QString saved = pf.file(QStringLiteral("SAO LUU/TCCD2015.MDB"));
    struct Case {
        QString map;
        bool makeFolder;
        QString found;
    };
    // No case creates the copy itself: an existing folder is enough for the recorded path to be
    // returned.
    const QList<Case> cases{
        {data + QStringLiteral("--") + saved + u';', true, saved},
        {data + QStringLiteral("--") + saved + u';', false, QString()},
        {QStringLiteral(" "), true, QString()},
        {QStringLiteral("/KT/tccd2015.mdb--") + saved + u';', true, saved},
        // The entry of a longer path ending in the same name is not this file's.
        {QStringLiteral("/mnt/kt/TCCD2015.MDB--/nowhere/x.MDB;") + data + QStringLiteral("--") + saved + u';', true,
         saved},
    };
    for (const Case& c : cases) {
        // Clears the folder left by the case before, or the case without a folder would still find
        // one.
        QDir(pf.file(QStringLiteral("SAO LUU"))).removeRecursively();
        if (c.makeFolder)
            QDir().mkpath(pf.file(QStringLiteral("SAO LUU")));
        G().gDanhSachBackup = c.map;
        EXPECT_EQ(TimFileLuu(data), c.found) << qPrintable(c.map);
    }
}

// The recorded backup is offered only while its folder holds it as a whole
// set: not before its record is there, nor once a file of it has changed.
TEST_F(BackupList, ARecordedBackupIsListedOnlyAsAWholeSet)
{
    const QString dir = pf.file(QStringLiteral("luu"));
    const QString rec = dir + QStringLiteral("/TCCD2015.MDB");
    G().gDanhSachBackup = G().gDuongDanTCCD + QStringLiteral("--") + rec + u';';
    for (const char* name : {"TCCD2015.MDB", "HT2015.MDB", "VTTS.MDB"})
        copy(dir + u'/' + QLatin1String(name), 2);
    LapDanhSachFileLuu();
    EXPECT_EQ(row(0), padded({}));
    recordWholeSet(dir);
    // The size goes from 64 to 80 bytes, so VTTS no longer matches its record. The unchanged TCCD
    // copy must then disappear from the list too, because the set counts as a whole.
    writeFile(dir + QStringLiteral("/VTTS.MDB"), QByteArray(80, 'y'));
    LapDanhSachFileLuu();
    EXPECT_EQ(row(0), padded({}));
    recordWholeSet(dir);
    LapDanhSachFileLuu();
    EXPECT_EQ(row(0), padded({rec}));
    EXPECT_EQ(row(2), padded({dir + QStringLiteral("/VTTS.MDB")}));
}

} // namespace
