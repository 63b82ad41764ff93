/*
 * Checks the small records the program start reads and writes in its data folder: the start-up
 * memory (active finance file, backup map, working year), the list of files used, and the
 * good-check record. Reading a memory fills the shared globals and writing one takes its values
 * from them, so the tests reset or set those globals before a call and compare both them and the
 * raw bytes on disk afterwards. A memory that is refused has to be followed by writing the
 * defaults, which sets the globals again. The last test arms disk faults around each write and
 * checks that the old bytes survive.
 */
#include "startup/sysmem.h"
#include "startup/programpaths.h"
#include "startup/datafiles_fixture.h"
#include "platform/files/files.h"
#include "support/faultvfs.h"

#include <QtCore/QFileInfo>
#include <functional>

using namespace datafilestest;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

class StartupMemory : public Fixture {
protected:
    QString sysmem() const { return data(QStringLiteral("sysmem")); }
    QString sysmem2() const { return data(QStringLiteral("sysmem2")); }
    QString P() const { return pf.path(); }
};

TEST_F(StartupMemory, AcceptedMemoryGivesTheActivePaths)
{
    // The last three fields are the values expected in gThuMucDuLieu, gDuongDanHT and
    // gDuongDanVTTS once content has been read.
    struct Case {
        QByteArray content;
        QString folder, reference, assets;
    };
    // All three paths come from the first field. For /KT/TCCD2015.MDB the folder is /KT, the
    // reference file swaps TCCD for HT and keeps 2015.MDB, and the assets file is VTTS.MDB in that
    // folder.
    const QList<Case> cases{
        {"\"/KT/TCCD2015.MDB\",\" \",\"2015\"\r\n", QStringLiteral("/KT"), QStringLiteral("/KT/HT2015.MDB"),
         QStringLiteral("/KT/VTTS.MDB")},
        // Lower case is accepted; the reference name keeps the rest's case.
        {"\"/kt/tccd2015.mdb\",\" \",\"2015\"\r\n", QStringLiteral("/kt"), QStringLiteral("/kt/HT2015.mdb"),
         QStringLiteral("/kt/VTTS.MDB")},
        // Fields may also stand on separate lines.
        {"\"/a b/Kế toán/TCCD2016.MDB\"\r\n\"/a/TCCD2016.MDB--/b/TCCD2016.MDB;\"\r\n\"2016\"\r\n",
         QStringLiteral("/a b/Kế toán"), QStringLiteral("/a b/Kế toán/HT2016.MDB"),
         QStringLiteral("/a b/Kế toán/VTTS.MDB")},
    };
    for (const Case& c : cases) {
        resetSharedState();
        // The paths are first built for 2026, a year none of the records holds, so the local paths
        // checked below have to follow the record's year.
        buildProgramPaths(P(), QStringLiteral("2026"));
        writeFile(sysmem(), c.content);
        ASSERT_TRUE(readSysmem()) << c.content.toStdString();
        EXPECT_EQ(G().gThuMucDuLieu, c.folder);
        EXPECT_EQ(G().gDuongDanHT, c.reference);
        EXPECT_EQ(G().gDuongDanVTTS, c.assets);
        // Taken from the globals, so the next two checks only show that the local paths agree with
        // the year in force; the check after the loop pins that year for the last case.
        const QString year = G().gNamLamViec;
        EXPECT_EQ(G().gDuongDanTCCDLocal, P() + QStringLiteral("/data/TCCD") + year + QStringLiteral(".MDB"));
        EXPECT_EQ(G().gDuongDanHTNamLocal, P() + QStringLiteral("/data/HT") + year + QStringLiteral(".MDB"));
    }
    EXPECT_EQ(G().gDanhSachBackup, QStringLiteral("/a/TCCD2016.MDB--/b/TCCD2016.MDB;"));
    EXPECT_EQ(G().gNamLamViec, QStringLiteral("2016"));
}

TEST_F(StartupMemory, RefusedMemoryIsReplacedByTheDefaults)
{
    // In the ../x, 1899 and 9999 records the file name and the year field agree, so they are
    // refused for the year itself and not for a mismatch.
    const QList<QByteArray> refused{
        "\"/KT/TCCD2014.MDB\",\" \",\"2015\"\r\n", // file of another year
        "\"/KT/TCCD2015.MDB\",\" \"\r\n",           // two fields only
        "\"/KT/TCCD2015.MDB\"\r\n",
        "",
        "\r\n",
        "\"/KT/TCCD../x.MDB\",\" \",\"../x\"\r\n", // not a year
        // Years the year dialog refuses: they would make empty files of theirs.
        "\"/KT/TCCD1899.MDB\",\" \",\"1899\"\r\n",
        "\"/KT/TCCD9999.MDB\",\" \",\"9999\"\r\n",
    };
    const QString year = currentYear();
    const QString local = P() + QStringLiteral("/data/TCCD") + year + QStringLiteral(".MDB");
    // With the program in /p and the current year 2026 this is "/p/data/TCCD2026.MDB"," ","2026"
    // and a CRLF. The single space stands for an empty backup map.
    const QByteArray defaults = "\"" + local.toUtf8() + "\",\" \",\"" + year.toUtf8() + "\"\r\n";
    for (const QByteArray& content : refused) {
        resetSharedState();
        // Built for 2015, while the defaults must carry the current year.
        buildProgramPaths(P(), QStringLiteral("2015"));
        writeFile(sysmem(), content);
        EXPECT_FALSE(readSysmem()) << content.toStdString();
        writeDefaultSysmem();
        EXPECT_EQ(readFile(sysmem()), defaults) << content.toStdString();
        EXPECT_EQ(G().gDuongDanTCCD, local);
        EXPECT_EQ(G().gDuongDanHT, P() + QStringLiteral("/data/HT") + year + QStringLiteral(".MDB"));
        EXPECT_EQ(G().gDuongDanVTTS, P() + QStringLiteral("/data/VTTS.MDB"));
        EXPECT_EQ(G().gThuMucDuLieu, P() + QStringLiteral("/data"));
        EXPECT_EQ(G().gDanhSachBackup, QStringLiteral(" "));
        EXPECT_EQ(G().gNamLamViec, year);
        // The defaults are accepted at the next start.
        EXPECT_TRUE(readSysmem());
    }
    // A missing memory is refused like a bad one, and none of these reads may add a text to rec.
    QFile::remove(sysmem());
    EXPECT_FALSE(readSysmem());
    EXPECT_TRUE(rec.texts.isEmpty());
}

TEST_F(StartupMemory, WriteClearsReadOnlyAndPathsRoundTrip)
{
    // Quotes and commas also delimit the fields of the record, so a path holding them shows
    // whether the writer and the reader agree. The /../ must come back as it stands, not resolved.
    const QString odd = QStringLiteral("/mnt/a \"b\", c's 50%/../Kế toán/TCCD2015.MDB");
    G().gDuongDanTCCD = odd;
    G().gDanhSachBackup = odd + QStringLiteral("--/x/\"y\"/TCCD2015.MDB;");
    G().gNamLamViec = QStringLiteral("2015");
    writeFile(sysmem(), "old");
    files::setAttributes(sysmem(), files::ReadOnly);
    ASSERT_TRUE(writeSysmem());
    // Kept in a local because readSysmem fills the same global again.
    const QString backup = G().gDanhSachBackup;
    resetSharedState();
    buildProgramPaths(P(), QStringLiteral("2020"));
    ASSERT_TRUE(readSysmem());
    EXPECT_EQ(G().gDuongDanTCCD, odd);
    EXPECT_EQ(G().gDanhSachBackup, backup);
    EXPECT_EQ(G().gThuMucDuLieu, QStringLiteral("/mnt/a \"b\", c's 50%/../Kế toán"));
}

TEST_F(StartupMemory, FilesUsedMoveToTheTop)
{
    // The exact bytes expected on disk: one quoted path to a line, each ended by CRLF.
    auto lines = [](const QStringList& paths) {
        QByteArray b;
        for (const QString& p : paths)
            b += "\"" + p.toUtf8() + "\"\r\n";
        return b;
    };
    QStringList many;
    for (int i = 1; i <= 21; ++i)
        many << QStringLiteral("/p%1/TCCD2015.MDB").arg(i);
    // The list holds at most 22 lines. The new path and the 21 earlier ones just fit; with /p22
    // there would be 23, so both cases end in this same list.
    QStringList manyPlusNew = QStringList{QStringLiteral("/new/TCCD2015.MDB")} + many;
    QStringList tooMany = many + QStringList{QStringLiteral("/p22/TCCD2015.MDB")};
    struct Case {
        QStringList before;
        QString active;
        QStringList after;
    };
    const QString A = QStringLiteral("/A/TCCD2015.MDB"), B = QStringLiteral("/B/TCCD2015.MDB"),
                  C = QStringLiteral("/C/TCCD2015.MDB"), D = QStringLiteral("/D/TCCD2015.MDB");
    const QList<Case> cases{
        {{A, B, C}, B, {B, A, C}},
        {{A, B, C}, D, {D, A, B, C}},
        {{A, B, C}, QStringLiteral("/a/tccd2015.mdb"), {A, B, C}}, // the same file, other letter case
        {many, QStringLiteral("/new/TCCD2015.MDB"), manyPlusNew},   // 22 lines
        {tooMany, QStringLiteral("/new/TCCD2015.MDB"), manyPlusNew}, // the 22nd earlier one drops off
        {{}, A, {A}},
    };
    for (const Case& c : cases) {
        // Removed first, so that the case with an empty list starts with no file at all instead of
        // the previous case's lines.
        QFile::remove(sysmem2());
        if (!c.before.isEmpty())
            writeFile(sysmem2(), lines(c.before));
        G().gDuongDanTCCD = c.active;
        updateSysmem2();
        EXPECT_EQ(readFile(sysmem2()), lines(c.after)) << qPrintable(c.active);
        EXPECT_EQ(readSysmem2(), c.after);
    }
}

TEST_F(StartupMemory, ChosenFileGoesFirstWithoutBlanks)
{
    writeFile(sysmem2(), "\"/a/TCCD2015.MDB\"\r\n\"\"\r\n\"/b/TCCD2015.MDB\"\r\n\"/c/TCCD2015.MDB\"\r\n");
    // The match ignores letter case, and the spelling just chosen replaces the stored one:
    // /b/TCCD2015.MDB goes and /B/tccd2015.mdb stands first. The empty entry is dropped too.
    ASSERT_TRUE(writeSysmem2Choice(QStringLiteral("/B/tccd2015.mdb")));
    EXPECT_EQ(readSysmem2(), (QStringList{QStringLiteral("/B/tccd2015.mdb"), QStringLiteral("/a/TCCD2015.MDB"),
                                         QStringLiteral("/c/TCCD2015.MDB")}));
    QStringList many;
    for (int i = 1; i <= 30; ++i)
        many << QStringLiteral("/p%1/TCCD2015.MDB").arg(i);
    QByteArray b;
    for (const QString& p : many)
        b += "\"" + p.toUtf8() + "\"\r\n";
    writeFile(sysmem2(), b);
    ASSERT_TRUE(writeSysmem2Choice(QStringLiteral("/x/TCCD2015.MDB")));
    // The same limit of 22 holds here: the choice and /p1 to /p21 stay, /p22 to /p30 fall off.
    EXPECT_EQ(readSysmem2(), QStringList{QStringLiteral("/x/TCCD2015.MDB")} + many.mid(0, 21));
}

TEST_F(StartupMemory, BackupMapEntriesAreAddedOrReplacedInPlace)
{
    const QString d = QStringLiteral("/so/TCCD2015.MDB");
    struct Case {
        QString map, data, backup, after;
    };
    // Each entry reads data file, two dashes, its copy, then a semicolon. A map of one space
    // counts as empty and leaves no space in front of the first entry. A data file already listed
    // in other letter case keeps its place, but both its paths are rewritten as given.
    const QList<Case> cases{
        {QStringLiteral(" "), d, QStringLiteral("/luu/TCCD2015.MDB"), QStringLiteral("/so/TCCD2015.MDB--/luu/TCCD2015.MDB;")},
        {QStringLiteral("/x/TCCD2014.MDB--/y/TCCD2014.MDB;"), d, QStringLiteral("/luu/TCCD2015.MDB"),
         QStringLiteral("/x/TCCD2014.MDB--/y/TCCD2014.MDB;/so/TCCD2015.MDB--/luu/TCCD2015.MDB;")},
        {QStringLiteral("/x/a--/y/a;/SO/tccd2015.mdb--/old/TCCD2015.MDB;/z/b--/w/b;"), d, QStringLiteral("/new/TCCD2015.MDB"),
         QStringLiteral("/x/a--/y/a;/so/TCCD2015.MDB--/new/TCCD2015.MDB;/z/b--/w/b;")},
        // A longer path that ends like the data file is another file.
        {QStringLiteral("/mnt/so/TCCD2015.MDB--/old/TCCD2015.MDB;"), d, QStringLiteral("/n/TCCD2015.MDB"),
         QStringLiteral("/mnt/so/TCCD2015.MDB--/old/TCCD2015.MDB;/so/TCCD2015.MDB--/n/TCCD2015.MDB;")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordBackupCopy(c.map, c.data, c.backup), c.after) << qPrintable(c.map);
}

} // namespace

namespace {

// The start-up memories and the good-check record on a full or failing disk:
// the write fails and says so, and the old record stays whole (never an
// empty one that the next start would take for no memory at all).
TEST_F(StartupMemory, ARecordThatCannotBeWrittenKeepsTheOldOneAndSaysSo)
{
    namespace fault = testsupport::faultvfs;
    // writeSysmem takes no arguments, so what it is to write has to be in the globals beforehand.
    G().gDuongDanTCCD = P() + QStringLiteral("/data/TCCD2015.MDB");
    G().gDanhSachBackup = QStringLiteral(" ");
    G().gNamLamViec = QStringLiteral("2015");
    const QString checks = data(QStringLiteral("kiemtra.lst"));
    const struct {
        const char* name;
        QString file;
        std::function<bool()> write;
    } records[] = {
        {"the start-up memory", sysmem(), [] { return writeSysmem(); }},
        {"the list of files used", sysmem2(), [&] { return writeSysmem2Choice(P() + QStringLiteral("/x/TCCD2016.MDB")); }},
        {"the good-check record", checks,
         [&] { return writeRecords(checks, {{QStringLiteral("tccd2015.mdb"), QStringLiteral("1 2 3")}}); }},
    };
    // Arming is a function because fault::clear() ends a fault after each try, and the next record
    // needs it set again.
    const struct {
        const char* name;
        std::function<void()> arm;
    } faults[] = {
        {"full disk", [&] { fault::fillDisk(pf.data()); }},
        {"failing disk", [&] { fault::failInputOutput(pf.data()); }},
        {"no write permission", [&] { fault::denyFolderWrites(pf.data()); }},
    };
    for (const auto& r : records) {
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(r.name) + ", " + f.name);
            // The old record is written before the fault is armed, since the fault covers the
            // whole data folder and would hit this write too.
            writeFile(r.file, "\"old\",\"record\"\r\n");
            f.arm();
            EXPECT_FALSE(r.write());
            // Cleared before the checks, so that they read the disk as it really is.
            fault::clear();
            EXPECT_EQ(readFile(r.file), QByteArray("\"old\",\"record\"\r\n"));
            // A failed write must not leave its temporary copy beside the record either.
            EXPECT_FALSE(QFileInfo::exists(r.file + QStringLiteral(".tmpcopy")));
        }
        SCOPED_TRACE(r.name);
        // With no fault armed the same write succeeds and changes the bytes, which shows that the
        // refusals above came from the faults.
        EXPECT_TRUE(r.write());
        EXPECT_NE(readFile(r.file), QByteArray("\"old\",\"record\"\r\n"));
    }
}

} // namespace
