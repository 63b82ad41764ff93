// The backup folder (copy, record, restore with its kept files) and the
// export for another computer.
#include "datafiles/backupfolder.h"
#include "datafiles/export.h"
#include "datafiles/exitwork.h"
#include "startup/backupset.h"
#include "datafiles_fixture.h"
#include "support/faultvfs.h"
#include "platform/db/writeobstacle.h"
#include <functional>
#include "support/seed.h"

using namespace dftest;
using namespace datafiles;

namespace {

class BackupFolder : public Fixture {
protected:
    // A backup set taken into `bk` while the finance file held `vouchers`
    // vouchers and the unit was named `unit`; the files in use then as before.
    void makeBackup(const QString& bk, int vouchers, const QString& unit = QStringLiteral("Công đoàn A"))
    {
        setVouchers(c.financePath, vouchers);
        run(c.referencePath, {QStringLiteral("UPDATE x.thongtinchung SET tendonvi = ?")}, {unit});
        QString refusal;
        bool failed = false;
        backUpToFolder(c, bk, false, &refusal, &failed);
        ASSERT_TRUE(refusal.isEmpty() && !failed) << refusal.toStdString();
        setVouchers(c.financePath, 10);
        run(c.referencePath, {QStringLiteral("UPDATE x.thongtinchung SET tendonvi = 'Công đoàn A'")});
    }
};

TEST_F(BackupFolder, DataFolderItselfOrAMissingFolderIsRefused)
{
    struct Case {
        QString folder;
        QString message;
    };
    const QString gone = pf.path() + QStringLiteral("/khongco");
    for (const Case& k : {Case{folder, QStringLiteral("Các file đang dùng chính là các file trong thư mục backup!")},
                          Case{folder + QStringLiteral("/."),
                               QStringLiteral("Các file đang dùng chính là các file trong thư mục backup!")},
                          Case{gone, QStringLiteral("Không tìm thấy thư mục backup ") + gone +
                                         QStringLiteral(" để sao lưu các file dữ liệu !\r\n\r\nCần kiểm tra lại thư mục backup "
                                                        "này hoặc tạo thư mục backup mới!")}}) {
        rec.texts.clear();
        QString refusal;
        const QString map = backUpToFolder(c, k.folder, true, &refusal);
        EXPECT_EQ(refusal, k.message);
        EXPECT_EQ(rec.texts, QStringList{k.message});
        EXPECT_EQ(map, c.backupMap) << "nothing recorded";
    }
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
}

TEST_F(BackupFolder, CopiesAndRecordsTheFolderThenReplacesItsEntry)
{
    const QString bk = pf.path() + QStringLiteral("/Sao lưu");
    QDir().mkpath(bk);
    QString refusal;
    c.backupMap = QStringLiteral("/other/TCCD2014.MDB--/b/TCCD2014.MDB;");
    c.backupMap = backUpToFolder(c, bk, true, &refusal);
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_EQ(c.backupMap, QStringLiteral("/other/TCCD2014.MDB--/b/TCCD2014.MDB;") + c.financePath + QStringLiteral("--") + bk +
                               QStringLiteral("/TCCD2015.MDB;"));
    for (const char* n : {"TCCD2015.MDB", "HT2015.MDB", "VTTS.MDB"})
        EXPECT_EQ(stampOf(bk + u'/' + QLatin1String(n)), QStringLiteral("20150301")) << n;
    EXPECT_EQ(storedBackupFolder(c), bk);

    // A new folder replaces the entry where it stands.
    const QString bk2 = pf.path() + QStringLiteral("/b2");
    QDir().mkpath(bk2);
    c.backupMap += QStringLiteral("/z/TCCD2016.MDB--/c/TCCD2016.MDB;");
    c.backupMap = backUpToFolder(c, bk2, true, &refusal);
    EXPECT_EQ(c.backupMap, QStringLiteral("/other/TCCD2014.MDB--/b/TCCD2014.MDB;") + c.financePath + QStringLiteral("--") + bk2 +
                               QStringLiteral("/TCCD2015.MDB;/z/TCCD2016.MDB--/c/TCCD2016.MDB;"));
    // A backup copy newer than the file in use is not overwritten.
    setStamp(bk2 + QStringLiteral("/HT2015.MDB"), QStringLiteral("20150302"));
    run(bk2 + QStringLiteral("/HT2015.MDB"), {QStringLiteral("DELETE FROM x.doituong")});
    backUpToFolder(c, bk2, false, &refusal);
    EXPECT_EQ(scalar(bk2 + QStringLiteral("/HT2015.MDB"), QStringLiteral("SELECT count(*) FROM x.doituong")).toInt(), 0);
}

// The backup folder holds one set: it is offered on one question that says
// when it was taken and that what was saved since goes, and put back whole;
// what it replaced is kept as a set that undoes it.
TEST_F(BackupFolder, RestorePutsTheWholeSetBackOnOneQuestionAndKeepsWhatItReplacedToUndo)
{
    const QString bk = pf.path() + QStringLiteral("/backup");
    QDir().mkpath(bk);
    makeBackup(bk, 3, QStringLiteral("Từ backup"));
    QStringList asked;
    const auto answer = [&](bool yes) {
        return [&asked, yes](const QString& q) {
            asked << q;
            return yes;
        };
    };
    // No: nothing is done.
    FolderRestore r = restoreFromFolder(c, bk, answer(false));
    EXPECT_EQ(r.outcome, FolderRestore::Declined);
    EXPECT_FALSE(r.released);
    EXPECT_EQ(scalar(c.financePath, QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);
    ASSERT_EQ(asked.size(), 1);
    backupset::SetRecord set;
    ASSERT_TRUE(backupset::readSetRecord(bk + QStringLiteral("/saoluu2015.lst"), &set));
    EXPECT_EQ(asked[0], restoreQuestion(bk, set.taken));
    EXPECT_TRUE(asked[0].contains(QStringLiteral("lưu lúc ") + set.taken.toString(QStringLiteral("HH:mm")) +
                                  QStringLiteral(" ngày ") + set.taken.toString(QStringLiteral("dd/MM/yyyy"))))
        << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QStringLiteral("đến nay sẽ bị thay bằng bản sao lưu này"))) << asked[0].toStdString();
    EXPECT_TRUE(lastRestoreKept(c).isEmpty());

    asked.clear();
    r = restoreFromFolder(c, bk, answer(true));
    EXPECT_EQ(r.outcome, FolderRestore::Restored) << r.message.toStdString();
    EXPECT_TRUE(r.released);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(scalar(c.financePath, QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 3);
    EXPECT_EQ(scalar(c.referencePath, QStringLiteral("SELECT tendonvi FROM x.thongtinchung")).toString(), QStringLiteral("Từ backup"));
    EXPECT_EQ(scalar(folder + QStringLiteral("/TCCD2015.MDBcu"), QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);
    EXPECT_EQ(scalar(folder + QStringLiteral("/HT2015.MDBcu"), QStringLiteral("SELECT tendonvi FROM x.thongtinchung")).toString(),
              QStringLiteral("Công đoàn A"));
    EXPECT_EQ(lastRestoreKept(c), folder + QStringLiteral("/giulai2015.lst"));
    // Nothing of the restore's own is left beside the files.
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        EXPECT_FALSE(f.endsWith(QLatin1String(".dangkhoiphuc")) || f == QLatin1String("dangkhoiphuc.lst")) << f.toStdString();

    // Undone as a set, and the undo kept in turn.
    asked.clear();
    r = undoLastRestore(c, answer(true));
    EXPECT_EQ(r.outcome, FolderRestore::Restored) << r.message.toStdString();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Có muốn hoàn lại lần khôi phục trước"))) << asked[0].toStdString();
    EXPECT_EQ(scalar(c.financePath, QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);
    EXPECT_EQ(scalar(c.referencePath, QStringLiteral("SELECT tendonvi FROM x.thongtinchung")).toString(), QStringLiteral("Công đoàn A"));
    EXPECT_EQ(scalar(folder + QStringLiteral("/TCCD2015.MDBcu"), QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 3);
    // The backup itself is as it was taken.
    EXPECT_EQ(backupset::checkSet(bk + QStringLiteral("/saoluu2015.lst"), backupSetNames(c), true).verdict,
              backupset::SetVerdict::Whole);
}

// A backup folder whose disk fails its reads and writes, or that is gone (a
// disk taken out): nothing is asked or copied over the files in use, the
// backup files are left as they were, the cause is named, and the restore
// goes through once the disk is back.
TEST_F(BackupFolder, ABackupOutOfReachIsNamedByItsCauseAndRestoredOnceBack)
{
    namespace fault = testsupport::faultvfs;
    const QString bk = pf.path() + QStringLiteral("/backup");
    QDir().mkpath(bk);
    makeBackup(bk, 3);
    const QString gone = bk + QStringLiteral("-rutra");
    const struct {
        const char* cause;
        std::function<void()> arm, lift;
        db::WriteObstacle::Kind kind;
    } cases[] = {
        {"failing disk", [&] { fault::failInputOutput(bk); }, [] { fault::clear(); }, db::WriteObstacle::IoError},
        {"folder gone", [&] { ASSERT_TRUE(QDir().rename(bk, gone)); }, [&] { ASSERT_TRUE(QDir().rename(gone, bk)); },
         db::WriteObstacle::FolderGone},
    };
    const QByteArray backupBefore = testsupport::readFile(bk + QStringLiteral("/TCCD2015.MDB"));
    const QStringList filesBefore = QDir(bk).entryList(QDir::Files);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        k.arm();
        QStringList asked;
        const FolderRestore r = restoreFromFolder(c, bk, [&](const QString& q) {
            asked << q;
            return true;
        });
        k.lift();
        EXPECT_EQ(r.outcome, FolderRestore::Refused);
        EXPECT_EQ(r.message, obstacleMessage({k.kind, bk}, restoreFailureWords()));
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(rec.texts.isEmpty()) << qPrintable(rec.texts.join('|'));
        EXPECT_EQ(scalar(c.financePath, QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);
        EXPECT_FALSE(QFileInfo::exists(c.financePath + QStringLiteral("cu")));
        EXPECT_EQ(QDir(bk).entryList(QDir::Files), filesBefore) << "nothing repaired or kept aside";
        EXPECT_EQ(testsupport::readFile(bk + QStringLiteral("/TCCD2015.MDB")), backupBefore);
    }
    EXPECT_EQ(obstacleMessage({db::WriteObstacle::IoError, bk}, restoreFailureWords()),
              QStringLiteral("Chưa khôi phục được dữ liệu từ thư mục backup vì ổ đĩa chứa thư mục ") + bk +
                  QStringLiteral(" bị lỗi khi đọc, ghi.\r\nCác file dữ liệu chưa khôi phục vẫn giữ nguyên như trước, cần"
                                 " kiểm tra lại ổ đĩa (hoặc đường nối mạng tới nó) rồi khôi phục lại!"));

    EXPECT_EQ(restoreFromFolder(c, bk, [](const QString&) { return true; }).outcome, FolderRestore::Restored);
    EXPECT_EQ(scalar(c.financePath, QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 3);
}

// Files put into the folder some other way (the old edition's, a damaged
// one), with no record of a set: nothing is asked or copied.
TEST_F(BackupFolder, JetOrDamagedBackupIsNeverCopiedOver)
{
    const QString bk = pf.path() + QStringLiteral("/backup");
    QDir().mkpath(bk);
    QByteArray jet(4096, '\0');
    jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
    testsupport::writeFile(bk + QStringLiteral("/TCCD2015.MDB"), jet);
    testsupport::writeFile(bk + QStringLiteral("/HT2015.MDB"), QByteArray(4096, 'x'));
    QStringList asked;
    const FolderRestore r = restoreFromFolder(c, bk, [&](const QString& q) {
        asked << q;
        return true;
    });
    EXPECT_EQ(r.outcome, FolderRestore::Refused);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Thư mục backup ") + bk + QStringLiteral(" không có bản ghi của bộ file sao lưu")))
        << r.message.toStdString();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(testsupport::readFile(bk + QStringLiteral("/TCCD2015.MDB")), jet);
    EXPECT_EQ(scalar(c.financePath, QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);
    EXPECT_FALSE(QFileInfo::exists(c.financePath + QStringLiteral("cu")));
}

// The record of a backup is found again whatever the data and backup
// folders' paths hold: the restore finds it, the exit work refreshes it.
TEST_F(BackupFolder, RecordOfPathsWithDashesOrSemicolonsIsFoundAgain)
{
    struct Case {
        const char* data;
        const char* backup;
    };
    const Case cases[] = {{"/Kế toán--2015", "/Sao lưu"},       {"/ke;toan", "/sao;luu"},
                          {"/a-", "/b--c;d-"},                {"/x %2D y", "/z%3B-"},
                          {"/Kế toán", "/Sao lưu -- USB"}};
    for (const Case& k : cases) {
        const QString dir = pf.path() + QString::fromUtf8(k.data);
        const QString bk = pf.path() + QString::fromUtf8(k.backup);
        QDir().mkpath(dir);
        QDir().mkpath(bk);
        makeYear(dir);
        datafiles::DataContext x = context(dir);
        // Another file's entry before and after it.
        x.backupMap = QStringLiteral("/other/TCCD2014.MDB--/b/TCCD2014.MDB;");
        QString refusal;
        x.backupMap = backUpToFolder(x, bk, true, &refusal) + QStringLiteral("/z/TCCD2016.MDB--/c/TCCD2016.MDB;");
        ASSERT_TRUE(refusal.isEmpty()) << k.data;
        EXPECT_EQ(storedBackupFolder(x), bk) << k.data;
        EXPECT_TRUE(x.backupMap.startsWith(QStringLiteral("/other/TCCD2014.MDB--/b/TCCD2014.MDB;"))) << k.data;
        // A new folder for the same file takes the entry's place.
        const QString bk2 = bk + QStringLiteral("--2;");
        QDir().mkpath(bk2);
        x.backupMap = backUpToFolder(x, bk2, true, &refusal);
        EXPECT_EQ(storedBackupFolder(x), bk2) << k.data;
        EXPECT_EQ(x.backupMap.count(u';'), 3) << qPrintable(x.backupMap);
        EXPECT_TRUE(x.backupMap.endsWith(QStringLiteral("/z/TCCD2016.MDB--/c/TCCD2016.MDB;"))) << qPrintable(x.backupMap);
        // The exit work refreshes the copies there once they are 3 behind.
        for (const char* n : {"TCCD2015.MDB", "HT2015.MDB", "VTTS.MDB"})
            setStamp(bk2 + u'/' + QLatin1String(n), QStringLiteral("20150298"));
        runExitWork(x);
        for (const char* n : {"TCCD2015.MDB", "HT2015.MDB", "VTTS.MDB"})
            EXPECT_EQ(stampOf(bk2 + u'/' + QLatin1String(n)), QStringLiteral("20150301")) << k.data << " " << n;
    }
}

// A folder where no copy can be written is no backup: the failure is told
// and the folder is not recorded.
TEST_F(BackupFolder, ABackupThatMadeNoCopySaysSoAndRecordsNothing)
{
    const QString bk = pf.path() + QStringLiteral("/hong");
    // Each target name taken by a folder: no copy can be put there.
    for (const char* n : {"TCCD2015.MDB", "HT2015.MDB", "VTTS.MDB"})
        QDir().mkpath(bk + u'/' + QLatin1String(n));
    QString refusal;
    bool failed = false;
    const QString map = backUpToFolder(c, bk, true, &refusal, &failed);
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_TRUE(failed);
    EXPECT_EQ(map, c.backupMap) << "nothing recorded";
    EXPECT_TRUE(QFileInfo(bk + QStringLiteral("/TCCD2015.MDB")).isDir());

    // One copy failing is a failure too; a good folder is none.
    QDir(bk + QStringLiteral("/HT2015.MDB")).removeRecursively();
    QDir(bk + QStringLiteral("/VTTS.MDB")).removeRecursively();
    failed = false;
    EXPECT_EQ(backUpToFolder(c, bk, true, &refusal, &failed), c.backupMap);
    EXPECT_TRUE(failed);
    QDir(bk + QStringLiteral("/TCCD2015.MDB")).removeRecursively();
    failed = true;
    EXPECT_NE(backUpToFolder(c, bk, true, &refusal, &failed), c.backupMap);
    EXPECT_FALSE(failed);
}

// A disk that is full or a folder that takes no file stops the backup with
// the cause named: the files in use stay as they were, nothing is recorded,
// nothing is left in the folder, and the backup goes through once the cause
// is gone.
TEST_F(BackupFolder, ABackupOnAFullDiskOrIntoAFolderWithoutWritePermissionSaysWhy)
{
    const QString bk = pf.path() + QStringLiteral("/backup");
    QDir().mkpath(bk);
    namespace fault = testsupport::faultvfs;
    const struct {
        const char* cause;
        void (*arm)(const QString&);
        QString message;
    } cases[] = {
        {"full disk", fault::fillDisk,
         QStringLiteral("Chưa lưu được các file dữ liệu đang dùng vào thư mục backup vì ổ đĩa chứa thư mục ") + bk +
             QStringLiteral(" đã đầy.\r\nCác file dữ liệu đang dùng vẫn giữ nguyên, cần giải phóng bớt chỗ trống trên ổ"
                            " đĩa rồi lưu lại!")},
        {"no write permission", fault::denyFolderWrites,
         QStringLiteral("Chưa lưu được các file dữ liệu đang dùng vào thư mục backup vì không có quyền ghi vào thư mục ") +
             bk +
             QStringLiteral(".\r\nCác file dữ liệu đang dùng vẫn giữ nguyên, cần được cấp quyền ghi vào thư mục này rồi"
                            " lưu lại!")},
        {"a failing disk", fault::failInputOutput,
         QStringLiteral("Chưa lưu được các file dữ liệu đang dùng vào thư mục backup vì ổ đĩa chứa thư mục ") + bk +
             QStringLiteral(" bị lỗi khi đọc, ghi.\r\nCác file dữ liệu đang dùng vẫn giữ nguyên, cần kiểm tra lại ổ đĩa"
                            " (hoặc đường nối mạng tới nó) rồi lưu lại!")},
    };
    const QByteArray inUse = testsupport::readFile(c.financePath);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        k.arm(bk);
        QString refusal;
        bool failed = false;
        db::WriteObstacle why;
        EXPECT_EQ(backUpToFolder(c, bk, true, &refusal, &failed, &why), c.backupMap);
        fault::clear();
        EXPECT_TRUE(refusal.isEmpty());
        EXPECT_TRUE(failed);
        EXPECT_EQ(obstacleMessage(why, backupFailureWords()), k.message);
        EXPECT_EQ(QDir(bk).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(testsupport::readFile(c.financePath), inUse);
    }
    QString refusal;
    bool failed = true;
    EXPECT_NE(backUpToFolder(c, bk, true, &refusal, &failed), c.backupMap);
    EXPECT_FALSE(failed);
    EXPECT_EQ(scalar(bk + QStringLiteral("/TCCD2015.MDB"), QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);
}

// Another copy of the program that has the files open (on this machine or
// another) goes on with them after a restore: the files in use are
// rewritten in place, so that copy reads what was restored and its next save
// lands in the restored file, not in one the restore took away.
TEST_F(BackupFolder, ARestoreRewritesTheFilesInUseUnderAnotherCopy)
{
    const QString bk = pf.path() + QStringLiteral("/backup");
    QDir().mkpath(bk);
    makeBackup(bk, 3);
    const qint64 inode = inodeOf(c.financePath);
    db::Session other;
    ASSERT_TRUE(other.attach(QStringLiteral("f"), c.financePath));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM f.chungtu")).toInt(), 10);
    EXPECT_EQ(restoreFromFolder(c, bk, [](const QString& q) { return q.contains(QStringLiteral("kế toán")); }).outcome,
              FolderRestore::Restored);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM f.chungtu")).toInt(), 3);
    ASSERT_TRUE(testsupport::seed(other, QStringLiteral("INSERT INTO f.chungtu (SOCT, Loaict) VALUES (99, 'Phiếu thu')")));
    other.detachAll();
    EXPECT_EQ(scalar(c.financePath, QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 4);
    EXPECT_EQ(inodeOf(c.financePath), inode);
    EXPECT_EQ(scalar(folder + QStringLiteral("/TCCD2015.MDBcu"), QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);
}

class Export : public Fixture {};

TEST_F(Export, UnitKeyFromTheNameAndYear)
{
    struct Case {
        const char* name;
        const char* key;
    };
    for (const Case& k : {Case{"CĐ Phòng Tài chính", "CDPhongTaichinh2015"}, Case{"Công đoàn Phòng Tài chính", "CodoPhTach2015"},
                          Case{"Công đoàn A Phòng Tài chính Hà Nội", "CodoA PhTachHaNo2015"}, Case{"A/B", "A_B2015"},
                          Case{"12345678901234567890", "123456789012345678902015"},
                          Case{"123456789012345678901", "122015"}, Case{"Ab ", "Ab2015"}})
        EXPECT_EQ(unitFileKey(QString::fromUtf8(k.name), QStringLiteral("2015")), QString::fromUtf8(k.key)) << k.name;
}

TEST_F(Export, CopiesTheThreeFilesIntoTheUnitFolder)
{
    run(c.referencePath, {QStringLiteral("UPDATE x.thongtinchung SET tendonvi = 'Công đoàn A Phòng Tài chính Hà Nội'")});
    const ExportResult r = exportData(c);
    EXPECT_EQ(r.outcome, ExportOutcome::Exported);
    EXPECT_EQ(r.folder, pf.path() + QStringLiteral("/XuatDL/CodoA PhTachHaNo2015"));
    for (const char* n : {"TCCD2015.MDB", "HT2015.MDB", "VTTS.MDB"})
        EXPECT_EQ(scalar(r.folder + u'/' + QLatin1String(n), QStringLiteral("PRAGMA x.integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(scalar(r.folder + QStringLiteral("/TCCD2015.MDB"), QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);
    // A second export overwrites the first.
    setVouchers(c.financePath, 4);
    exportData(c);
    EXPECT_EQ(scalar(r.folder + QStringLiteral("/TCCD2015.MDB"), QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 4);
}

TEST_F(Export, WithoutAUnitNameOrWithAFailedCopyNothingIsReportedDone)
{
    for (const char* sql : {"UPDATE x.thongtinchung SET tendonvi = '   '", "DELETE FROM x.thongtinchung"}) {
        run(c.referencePath, {QString::fromUtf8(sql)});
        EXPECT_EQ(exportData(c).outcome, ExportOutcome::NoUnitName) << sql;
        EXPECT_FALSE(QFileInfo::exists(pf.path() + QStringLiteral("/XuatDL")));
    }
    run(c.referencePath, {QStringLiteral("INSERT INTO x.thongtinchung (tendonvi) VALUES ('CĐ A')")});
    testsupport::writeFile(c.assetsPath, QByteArray(4096, 'x')); // damaged: cannot be copied
    EXPECT_EQ(exportData(c).outcome, ExportOutcome::CopyFailed);
}

} // namespace
