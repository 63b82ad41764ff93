// The start after a restore of a backup set was cut short with one file
// replaced and the others not: before the data files are checked the start
// finishes the restore from the copies beside them, or undoes it from the
// files it kept when those copies are damaged, and says which; the start
// then goes on with the three files of one set.
#include "startup/backupset.h"
#include "startup/datafiles.h"
#include "startup/datafiles_fixture.h"
#include "startup/programpaths.h"
#include "startup/startup.h"
#include "startup/sysmem.h"
#include "platform/db/filedigest.h"
#include "platform/db/layerfile.h"
#include <sqlite3.h>
#include "platform/db/session.h"
#include "support/seed.h"

#include <QtCore/QDir>

namespace {

class CutRestoreStart : public datafilestest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(machineThatRanBefore());
        SharedState& g = G();
        ASSERT_TRUE(QDir().mkpath(share));
        for (const QString& f : {g.gDuongDanTCCDLocal, g.gDuongDanHTNamLocal, g.gDuongDanVTTSLocal})
            ASSERT_TRUE(QFile::copy(f, share + u'/' + QFileInfo(f).fileName()));
        g.gDuongDanTCCD = share + u'/' + QFileInfo(g.gDuongDanTCCDLocal).fileName();
        deriveDataPaths(g.gDuongDanTCCD);
        targets = {g.gDuongDanTCCD, g.gDuongDanHT, g.gDuongDanVTTS};
    }
    static int vouchers(const QString& path)
    {
        db::Session s;
        if (!s.attach(QStringLiteral("x"), path))
            return -1;
        const int n = s.scalar(QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt();
        s.detachAll();
        return n;
    }
    static void addVouchers(const QString& path, int n)
    {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("x"), path));
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO x.chungtu (SOCT, Loaict) VALUES (?, 'Phiếu thu')"), {i + 1}));
        s.detachAll();
    }
    static QStringList digestFields(const QString& path)
    {
        db::FileDigest d;
        EXPECT_TRUE(db::digestOf(path, &d)) << path.toStdString();
        return {QString::number(d.size), QString::number(d.changeCounter), d.sha256};
    }
    // A restore of a set with 4 vouchers cut short once it had replaced the
    // finance file in use (no voucher) and not the others: the set's copies
    // beside the files, the files in use kept, the record of the restore.
    void cutRestore()
    {
        QList<QStringList> record{{QStringLiteral("khoiphuc"), QStringLiteral("1"), QStringLiteral("lúc 10:20 ngày 17/09/2015"),
                                   QStringLiteral("3")}};
        for (const QString& t : targets) {
            ASSERT_TRUE(QFile::copy(t, t + QStringLiteral("cu")));
            ASSERT_TRUE(QFile::copy(t, t + QStringLiteral(".dangkhoiphuc")));
        }
        addVouchers(targets[0] + QStringLiteral(".dangkhoiphuc"), 4);
        for (const QString& t : targets)
            record << (QStringList{t, t + QStringLiteral(".dangkhoiphuc")} + digestFields(t + QStringLiteral(".dangkhoiphuc")) +
                       QStringList{t + QStringLiteral("cu")} + digestFields(t + QStringLiteral("cu")));
        ASSERT_TRUE(writeRecords(share + QStringLiteral("/dangkhoiphuc.lst"), record));
        ASSERT_TRUE(datafiles::replaceFileInUse(targets[0] + QStringLiteral(".dangkhoiphuc"), targets[0], QStringLiteral("test")));
        ASSERT_EQ(vouchers(targets[0]), 4);
    }
    const QString share = pf.file(QStringLiteral("share"));
    QStringList targets;
};

} // namespace

TEST_F(CutRestoreStart, ARestoreCutShortIsFinishedOrUndoneBeforeTheFilesAreCheckedAndTold)
{
    const QString lead = QStringLiteral("Lần khôi phục dữ liệu từ bản sao lưu lúc 10:20 ngày 17/09/2015 bị ngắt giữa chừng (máy tắt "
                                        "hoặc chương trình bị dừng). ");
    const struct {
        const char* what;
        bool damageCopies;
        QString told;
        int vouchers;
    } cases[] = {
        {"the set's copies whole: finished", false,
         lead + QStringLiteral("Chương trình đã khôi phục nốt: các file dữ liệu trong thư mục ") + share +
             QStringLiteral(" nay là bản sao lưu lúc 10:20 ngày 17/09/2015."),
         4},
        {"a copy damaged: undone", true,
         lead + QStringLiteral("Bản sao lưu đã chép sang bị hỏng nên không khôi phục tiếp được; chương trình đã trả lại các file "
                               "dữ liệu trong thư mục ") +
             share + QStringLiteral(" như trước khi khôi phục."),
         0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        for (const QString& t : targets)
            QFile::remove(t + QStringLiteral("cu"));
        cutRestore();
        if (k.damageCopies) {
            QByteArray b = testsupport::readFile(targets[2] + QStringLiteral(".dangkhoiphuc"));
            b[3000] = char(~b[3000]);
            testsupport::writeFile(targets[2] + QStringLiteral(".dangkhoiphuc"), b);
        }
        rec.texts.clear();
        bool localDone = false;
        EXPECT_EQ(startup::checkFiles(localDone), startup::StartOutcome::Continue);
        ASSERT_FALSE(rec.texts.isEmpty());
        EXPECT_EQ(rec.texts.first(), k.told);
        EXPECT_EQ(vouchers(targets[0]), k.vouchers);
        EXPECT_TRUE(QDir(share).entryList({QStringLiteral("*.dangkhoiphuc"), QStringLiteral("dangkhoiphuc.lst")}, QDir::Files).isEmpty());
        // Told once: the next start finds nothing to finish.
        rec.texts.clear();
        localDone = false;
        EXPECT_EQ(startup::checkFiles(localDone), startup::StartOutcome::Continue);
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
        // Back to the files of before, for the next case.
        ASSERT_TRUE(datafiles::replaceFileInUse(targets[0] + QStringLiteral("cu"), targets[0], QStringLiteral("test")));
    }
}

// A restore under way on another machine holds its record: a start meanwhile
// leaves it to that machine, says so and does not open the files.
TEST_F(CutRestoreStart, ARestoreUnderWayElsewhereIsLeftToItAndTheStartEnds)
{
    cutRestore();
    db::LayerFile other;
    ASSERT_EQ(other.open(share + QStringLiteral("/dangkhoiphuc.lst"), SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE), SQLITE_OK);
    sqlite3_file* f = other.get();
    ASSERT_EQ(f->pMethods->xLock(f, SQLITE_LOCK_SHARED), SQLITE_OK);
    ASSERT_EQ(f->pMethods->xLock(f, SQLITE_LOCK_RESERVED), SQLITE_OK);
    bool localDone = false;
    EXPECT_EQ(startup::checkFiles(localDone), startup::StartOutcome::End);
    EXPECT_EQ(rec.texts, QStringList{QStringLiteral("Máy khác đang khôi phục dữ liệu vào thư mục ") + share +
                                     QStringLiteral("; cần đợi máy đó khôi phục xong rồi chạy lại chương trình.")});
    EXPECT_TRUE(QFileInfo::exists(share + QStringLiteral("/dangkhoiphuc.lst")));
    EXPECT_EQ(vouchers(targets[0]), 4) << "the files are left to the restore under way";
    // Once it has let go, the start finishes it.
    f->pMethods->xUnlock(f, SQLITE_LOCK_NONE);
    other.close();
    rec.texts.clear();
    localDone = false;
    EXPECT_EQ(startup::checkFiles(localDone), startup::StartOutcome::Continue);
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_TRUE(rec.texts[0].contains(QStringLiteral("đã khôi phục nốt"))) << rec.texts[0].toStdString();
}
