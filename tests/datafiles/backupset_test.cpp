// Backups as whole sets: taken in one read while a colleague saves, and a
// set that is damaged, mixed, partial or cut short refused by name (never
// offered in the restore list, written anew at the next exit).
#include "datafiles/backupfolder.h"
#include "datafiles/exitwork.h"
#include "datafiles_fixture.h"
#include "startup/backuplist.h"
#include "startup/backupset.h"
#include "startup/sysmem.h"
#include "support/seed.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

#include <atomic>
#include <functional>
#include <thread>

using namespace dftest;
using namespace datafiles;

namespace {

class BackupSets : public Fixture {
protected:
    QString setRecordIn(const QString& bk) const { return bk + QStringLiteral("/saoluu2015.lst"); }
    void take(const QString& bk)
    {
        QDir().mkpath(bk);
        QString refusal;
        bool failed = false;
        backUpToFolder(c, bk, false, &refusal, &failed);
        ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        ASSERT_FALSE(failed);
    }
    // The restore list of the finance file as the data-file window builds
    // it, with `bk` recorded as the backup of the files in use.
    QStringList listedFinanceCopies(const QString& bk)
    {
        resetSharedState();
        buildProgramPaths(pf.path(), QStringLiteral("2015"));
        SharedState& g = G();
        g.gNamLamViec = QStringLiteral("2015");
        g.gDuongDanTCCD = c.financePath;
        g.gThuMucDuLieu = folder;
        g.gDanhSachBackup = c.financePath + QStringLiteral("--") + bk + QStringLiteral("/TCCD2015.MDB;");
        LapDanhSachFileLuu();
        QStringList out;
        for (int i = 1; i <= 7 && !g.gBangFileLuu[0][i].isEmpty(); ++i)
            out << g.gBangFileLuu[0][i];
        return out;
    }
};

} // namespace

// A colleague saves vouchers with their asset rows (each save one
// transaction over the finance and assets files) again and again while
// backups are taken: every backup holds as many of the one as of the other.
TEST_F(BackupSets, BackupsTakenWhileAColleagueSavesAreWholeSetsEveryTime)
{
    std::atomic<int> saved{0};
    std::atomic<bool> stop{false}, broke{false};
    std::thread colleague([&] {
        db::Session s;
        if (!s.attach(QStringLiteral("f"), c.financePath) || !s.attach(QStringLiteral("a"), c.assetsPath)) {
            broke = true;
            return;
        }
        while (!stop) {
            db::WriteTransaction tx(s, {QStringLiteral("f"), QStringLiteral("a")});
            const bool ok = tx.ok() &&
                            s.exec(QStringLiteral("INSERT INTO f.chungtu (SOCT, Loaict) VALUES (?, 'Phiếu chi')"),
                                   {saved.load() + 100}) &&
                            s.exec(QStringLiteral("INSERT INTO a.tscd (TenTS) VALUES ('Máy in')")) && tx.commit();
            if (!ok) {
                broke = true;
                break;
            }
            ++saved;
        }
        s.detachAll();
    });
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        // The colleague has saved since the last backup.
        const int before = saved;
        QElapsedTimer clock;
        clock.start();
        while (saved < before + 2 && !broke && clock.elapsed() < 60000)
            QThread::yieldCurrentThread();
        const QString bk = pf.path() + QStringLiteral("/backup%1").arg(k);
        take(bk);
        const int vouchers = scalar(bk + QStringLiteral("/TCCD2015.MDB"), QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt();
        const int assets = scalar(bk + QStringLiteral("/VTTS.MDB"), QStringLiteral("SELECT count(*) FROM x.tscd")).toInt();
        EXPECT_GT(vouchers, 10);
        EXPECT_EQ(vouchers - 10, assets - 1) << "vouchers without their asset rows, or asset rows without their vouchers";
        EXPECT_EQ(backupset::checkSet(setRecordIn(bk), backupSetNames(c), true).verdict, backupset::SetVerdict::Whole);
    }
    stop = true;
    colleague.join();
    EXPECT_FALSE(broke);
}

// A set that is not as it was taken is refused by name before anything is
// asked, the files in use untouched. One that a look tells is not whole is
// not offered in the restore list, and the next exit writes the set anew
// (files of before sets had a record are left to the age rule).
TEST_F(BackupSets, ADamagedMixedPartialOrCutShortSetIsRefusedNamingTheFile)
{
    const QString bk = pf.path() + QStringLiteral("/backup");
    take(bk);
    // A later set, for the mixed case: more vouchers and assets since.
    setVouchers(c.financePath, 14);
    run(c.assetsPath, {QStringLiteral("INSERT INTO x.tscd (TenTS) VALUES ('Máy in')")});
    const QString later = pf.path() + QStringLiteral("/later");
    take(later);
    setVouchers(c.financePath, 10);
    run(c.assetsPath, {QStringLiteral("DELETE FROM x.tscd WHERE TenTS = 'Máy in'")});
    const QString pristine = pf.path() + QStringLiteral("/pristine");
    QDir().mkpath(pristine);
    for (const QString& f : QDir(bk).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(bk + u'/' + f, pristine + u'/' + f));
    const QByteArray inUse = testsupport::readFile(c.financePath);
    const QString kept = QStringLiteral("\r\nCác file dữ liệu đang dùng vẫn giữ nguyên.");

    const struct Case {
        const char* what;
        std::function<void()> spoil;
        QString told;
        // A look at sizes and change counters (the list's, the exit's) sees
        // a set not as it was taken unless only bytes inside a file changed.
        bool listed;
        bool rewrittenAtExit;
    } cases[] = {
        {"bytes flipped in the finance file",
         [&] {
             QByteArray b = testsupport::readFile(bk + QStringLiteral("/TCCD2015.MDB"));
             for (int i = 0; i < 16; ++i)
                 b[5000 + i] = char(~b[5000 + i]);
             testsupport::writeFile(bk + QStringLiteral("/TCCD2015.MDB"), b);
         },
         QStringLiteral("Không khôi phục từ thư mục backup ") + bk +
             QStringLiteral(" vì file TCCD2015.MDB không còn như lúc sao lưu (đã bị hỏng, hoặc bị thay bằng file của một lần "
                            "lưu khác).") + kept,
         true, false},
        {"a newer assets file beside the older finance file",
         [&] {
             QFile::remove(bk + QStringLiteral("/VTTS.MDB"));
             QFile::copy(later + QStringLiteral("/VTTS.MDB"), bk + QStringLiteral("/VTTS.MDB"));
         },
         QStringLiteral("Không khôi phục từ thư mục backup ") + bk +
             QStringLiteral(" vì file VTTS.MDB không còn như lúc sao lưu (đã bị hỏng, hoặc bị thay bằng file của một lần lưu "
                            "khác).") + kept,
         false, true},
        {"the reference file missing",
         [&] { QFile::remove(bk + QStringLiteral("/HT2015.MDB")); },
         QStringLiteral("Không khôi phục từ thư mục backup ") + bk + QStringLiteral(" vì thiếu file HT2015.MDB của bản sao lưu.") +
             kept,
         false, true},
        {"a backup cut short",
         [&] {
             writeRecords(setRecordIn(bk), {{QStringLiteral("saoluu"), QStringLiteral("dangluu"),
                                             QStringLiteral("2015-09-17T10:20:00"), QStringLiteral("0"), QStringLiteral("2015")}});
         },
         QStringLiteral("Lần sao lưu vào thư mục backup ") + bk +
             QStringLiteral(" lúc 10:20 ngày 17/09/2015 đã bị ngắt giữa chừng, các file trong đó không cùng một lần lưu nên "
                            "không khôi phục từ thư mục này.") +
             kept + QStringLiteral(" Cần sao lưu lại vào thư mục backup."),
         false, true},
        {"no record (files of before sets had one)", [&] { QFile::remove(setRecordIn(bk)); },
         QStringLiteral("Thư mục backup ") + bk +
             QStringLiteral(" không có bản ghi của bộ file sao lưu (các file được lưu từ trước khi chương trình ghi nhận bộ "
                            "file sao lưu, hoặc được chép vào bằng tay), nên không biết chúng có cùng một lần lưu hay không và "
                            "không khôi phục từ thư mục này.") +
             kept +
             QStringLiteral(" Cần sao lưu lại vào thư mục backup; muốn lấy lại một file của bản lưu cũ thì dùng chức năng "
                            "'Khôi phục dữ liệu ...' với nút 'Chọn File khác'."),
         false, false},
    };
    // The whole set is listed.
    EXPECT_TRUE(listedFinanceCopies(bk).contains(bk + QStringLiteral("/TCCD2015.MDB")));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (const QString& f : QDir(bk).entryList(QDir::Files))
            QFile::remove(bk + u'/' + f);
        for (const QString& f : QDir(pristine).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(pristine + u'/' + f, bk + u'/' + f));
        k.spoil();
        QStringList asked;
        const FolderRestore r = restoreFromFolder(c, bk, [&](const QString& q) {
            asked << q;
            return true;
        });
        EXPECT_EQ(r.outcome, FolderRestore::Refused);
        EXPECT_EQ(r.message, k.told);
        EXPECT_FALSE(r.released);
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(testsupport::readFile(c.financePath), inUse);
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*cu"), QStringLiteral("giulai*.lst"), QStringLiteral("dangkhoiphuc.lst"),
                                            QStringLiteral("*.dangkhoiphuc")},
                                           QDir::Files)
                        .isEmpty());
        EXPECT_EQ(listedFinanceCopies(bk).contains(bk + QStringLiteral("/TCCD2015.MDB")), k.listed);
        // The next exit writes a set it sees not as it was taken anew, whole.
        datafiles::DataContext x = c;
        x.backupMap = c.financePath + QStringLiteral("--") + bk + QStringLiteral("/TCCD2015.MDB;");
        runExitWork(x);
        EXPECT_EQ(backupset::checkSet(setRecordIn(bk), backupSetNames(c), true).verdict == backupset::SetVerdict::Whole,
                  k.rewrittenAtExit);
    }
}

// Sets of two years in one folder each keep their own record; the assets
// file they share belongs to the later one, so the earlier set is no longer
// whole and is refused naming that file.
TEST_F(BackupSets, TwoYearsInOneFolderKeepTheirOwnRecords)
{
    const QString bk = pf.path() + QStringLiteral("/backup");
    take(bk);
    const QString later = pf.path() + QStringLiteral("/ketoan2016");
    QDir().mkpath(later);
    makeYear(later, QStringLiteral("2016"));
    run(later + QStringLiteral("/VTTS.MDB"), {QStringLiteral("INSERT INTO x.tscd (TenTS) VALUES ('Máy in')")});
    datafiles::DataContext x = context(later);
    x.year = QStringLiteral("2016");
    x.financePath = later + QStringLiteral("/TCCD2016.MDB");
    x.referencePath = later + QStringLiteral("/HT2016.MDB");
    QString refusal;
    bool failed = false;
    backUpToFolder(x, bk, false, &refusal, &failed);
    ASSERT_TRUE(refusal.isEmpty() && !failed);
    EXPECT_EQ(backupset::checkSet(bk + QStringLiteral("/saoluu2016.lst"), backupSetNames(x), true).verdict,
              backupset::SetVerdict::Whole);
    const FolderRestore r = restoreFromFolder(c, bk, [](const QString&) { return true; });
    EXPECT_EQ(r.outcome, FolderRestore::Refused);
    EXPECT_TRUE(r.message.contains(QStringLiteral(" vì file VTTS.MDB không còn như lúc sao lưu"))) << r.message.toStdString();
    EXPECT_EQ(restoreFromFolder(x, bk, [](const QString&) { return false; }).outcome, FolderRestore::Declined);
}
