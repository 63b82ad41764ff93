// The exit work: rotating copies, backup folder, log and compaction, with
// stamps, counts and the clock set by the test; the files it leaves need no
// reading through at the next start.
#include "datafiles/exitwork.h"
#include "datafiles_fixture.h"
#include "core/log.h"
#include "platform/db/recordset.h"
#include "startup/databases.h"
#include "startup/datafiles.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QtEndian>
#include <functional>
#include "support/seed.h"

using namespace dftest;
using datafiles::runExitWork;

namespace {

const QStringList kNames = {QStringLiteral("TCCD2015.MDB"), QStringLiteral("HT2015.MDB"), QStringLiteral("VTTS.MDB")};

class ExitWork : public Fixture {
protected:
    QString tc() const { return folder + QStringLiteral("/TCCD2015.MDB"); }
    // Makes every slot of the finance file a copy of the file in use stamped `stamp`.
    void slotsOfFinance(const QString& stamp, int vouchers)
    {
        QDir().mkpath(copies());
        for (int n = 1; n <= 5; ++n) {
            QFile::remove(slot(kNames[0], n));
            ASSERT_TRUE(QFile::copy(tc(), slot(kNames[0], n)));
            setStamp(slot(kNames[0], n), stamp);
            setVouchers(slot(kNames[0], n), vouchers);
        }
    }
};

TEST_F(ExitWork, NewInstallFillsOneSlotPerExitThenNothing)
{
    for (int exitNo = 1; exitNo <= 6; ++exitNo) {
        QHash<QString, qint64> before;
        for (const QString& n : kNames)
            for (int k = 1; k <= 5; ++k)
                before[slot(n, k)] = inodeOf(slot(n, k));
        runExitWork(c);
        for (const QString& n : kNames)
            for (int k = 1; k <= 5; ++k) {
                SCOPED_TRACE(QStringLiteral("exit %1, %2 slot %3").arg(exitNo).arg(n).arg(k).toStdString());
                EXPECT_EQ(QFileInfo::exists(slot(n, k)), k <= exitNo);
                // Only the slot of this exit is new; the others stay as they were.
                if (k < exitNo || exitNo == 6) {
                    EXPECT_EQ(inodeOf(slot(n, k)), before[slot(n, k)]);
                }
            }
    }
    EXPECT_EQ(stampOf(slot(kNames[0], 5)), QStringLiteral("20150301"));
    EXPECT_EQ(scalar(slot(kNames[0], 3), QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);
    EXPECT_EQ(scalar(slot(kNames[0], 3), QStringLiteral("PRAGMA x.integrity_check")).toString(), QStringLiteral("ok"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(copies()).entryList(QDir::Files).size(), 15);
}

TEST_F(ExitWork, AgeIsAStampDifferenceAndRefreshesTheFirstDueSlotOnly)
{
    slotsOfFinance(QStringLiteral("20150228"), 10); // 20150301 - 20150228 = 73
    runExitWork(c);
    EXPECT_EQ(stampOf(slot(kNames[0], 1)), QStringLiteral("20150301"));
    for (int k = 2; k <= 5; ++k)
        EXPECT_EQ(stampOf(slot(kNames[0], k)), QStringLiteral("20150228")) << k;

    // 20150131 against 20150101 is 30: slot 01 not due, slot 02 (15) is.
    slotsOfFinance(QStringLiteral("20150101"), 10);
    setStamp(tc(), QStringLiteral("20150131"));
    runExitWork(c);
    EXPECT_EQ(stampOf(slot(kNames[0], 1)), QStringLiteral("20150101"));
    EXPECT_EQ(stampOf(slot(kNames[0], 2)), QStringLiteral("20150131"));
}

TEST_F(ExitWork, NewestFinanceSlotFollowsThreeMoreVouchersTheSameDay)
{
    struct Case {
        int more;
        bool copied;
    };
    for (const Case& k : {Case{2, false}, Case{3, true}}) {
        slotsOfFinance(QStringLiteral("20150301"), 10);
        setVouchers(tc(), 10 + k.more);
        runExitWork(c);
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(scalar(slot(kNames[0], n), QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(),
                      n == 5 && k.copied ? 10 + k.more : 10)
                << k.more << " slot " << n;
    }
}

TEST_F(ExitWork, CopyWithManyMoreVouchersIsKeptAgainstAFileThatLostAFifth)
{
    struct Case {
        int inUse;
        int expected;
    };
    for (const Case& k : {Case{799, 1000}, Case{800, 800}, Case{0, 1000}}) {
        slotsOfFinance(QStringLiteral("20140101"), 1000);
        setVouchers(tc(), k.inUse);
        runExitWork(c);
        EXPECT_EQ(scalar(slot(kNames[0], 1), QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), k.expected)
            << k.inUse;
    }
    // An assets file without assets does not overwrite an assets copy; the
    // reference file has no such guard.
    runExitWork(c);
    run(folder + QStringLiteral("/VTTS.MDB"), {QStringLiteral("DELETE FROM x.tscd"), QStringLiteral("UPDATE x.khoa SET ngaycapnhatchuan = '20160101'")});
    run(folder + QStringLiteral("/HT2015.MDB"), {QStringLiteral("DELETE FROM x.doituong"), QStringLiteral("UPDATE x.thongtinchung SET ngaycapnhatchuan = '20160101'")});
    const qint64 assetsSlot = inodeOf(slot(kNames[2], 1));
    runExitWork(c);
    EXPECT_EQ(inodeOf(slot(kNames[2], 1)), assetsSlot);
    EXPECT_EQ(stampOf(slot(kNames[1], 1)), QStringLiteral("20160101"));
}

TEST_F(ExitWork, DamagedCopyIsReplacedWhateverItsAge)
{
    QDir().mkpath(copies());
    testsupport::writeFile(slot(kNames[0], 1), QByteArray(4096, 'x'));
    runExitWork(c);
    EXPECT_EQ(stampOf(slot(kNames[0], 1)), QStringLiteral("20150301"));
    EXPECT_FALSE(QFileInfo::exists(slot(kNames[0], 2)));
}

TEST_F(ExitWork, BackupFolderIsRefreshedAtThreeBehind)
{
    const QString bk = pf.path() + QStringLiteral("/backup");
    QDir().mkpath(bk);
    makeYear(bk);
    c.backupMap = c.financePath + QStringLiteral("--") + bk + QStringLiteral("/TCCD2015.MDB;");
    struct Case {
        QString stamp;
        bool refreshed;
    };
    for (const Case& k : {Case{QStringLiteral("20150299"), false}, Case{QStringLiteral("20150298"), true}}) {
        for (const QString& n : kNames)
            setStamp(bk + u'/' + n, k.stamp);
        runExitWork(c);
        for (const QString& n : kNames)
            EXPECT_EQ(stampOf(bk + u'/' + n), k.refreshed ? QStringLiteral("20150301") : k.stamp) << n.toStdString();
    }
    // A record whose folder is gone refreshes nothing.
    c.backupMap = c.financePath + QStringLiteral("--") + pf.path() + QStringLiteral("/gone/TCCD2015.MDB;");
    runExitWork(c);
    EXPECT_FALSE(QFileInfo::exists(pf.path() + QStringLiteral("/gone")));
}

TEST_F(ExitWork, LongLogIsMovedAsideOnceADay)
{
    const QString log = pf.data() + QStringLiteral("/log.txt");
    const QString dated = pf.data() + QStringLiteral("/log17092015.txt");
    testsupport::writeFile(log, QByteArray(19999, 'a'));
    runExitWork(c);
    EXPECT_TRUE(QFileInfo::exists(log));
    EXPECT_FALSE(QFileInfo::exists(dated));

    testsupport::writeFile(log, QByteArray(20000, 'b'));
    runExitWork(c);
    EXPECT_FALSE(QFileInfo::exists(log));
    EXPECT_EQ(testsupport::readFile(dated), QByteArray(20000, 'b'));

    // A second long log the same day stays where it is.
    testsupport::writeFile(log, QByteArray(25000, 'c'));
    runExitWork(c);
    EXPECT_EQ(QFileInfo(log).size(), 25000);
    EXPECT_EQ(testsupport::readFile(dated), QByteArray(20000, 'b'));
}

TEST_F(ExitWork, GrownLocalFilesAreCompactedAndTheirSizesRecorded)
{
    // Local data files: the machine's own folder.
    folder = pf.data();
    makeYear(folder);
    c = context(folder);
    const QString tcLocal = pf.data() + QStringLiteral("/TCCD2015.MDB");
    const QString own = pf.data() + QStringLiteral("/HT2015.MDB");
    // Free pages a compaction gives back.
    run(tcLocal, {QStringLiteral("CREATE TABLE x.padding (b BLOB)"),
                  QStringLiteral("INSERT INTO x.padding VALUES (zeroblob(700000))"), QStringLiteral("DELETE FROM x.padding")});
    const qint64 grown = QFileInfo(tcLocal).size();
    ASSERT_GE(grown, 700000);

    // An empty size table gets the year's row.
    ASSERT_EQ(scalar(own, QStringLiteral("SELECT count(*) FROM x.size")).toInt(), 0);
    runExitWork(c);
    const qint64 compacted = QFileInfo(tcLocal).size();
    EXPECT_LT(compacted, grown - 600000);
    EXPECT_EQ(scalar(own, QStringLiteral("SELECT count(*) FROM x.size")).toInt(), 1);
    EXPECT_EQ(scalar(own, QStringLiteral("SELECT sizeTClocal FROM x.size WHERE nam = '2015'")).toLongLong(), compacted);
    EXPECT_EQ(scalar(tcLocal, QStringLiteral("SELECT count(*) FROM x.chungtu")).toInt(), 10);

    // 499999 above the stored size stays; exactly 500000 above is compacted.
    for (qint64 above : {499999, 500000}) {
        run(tcLocal, {QStringLiteral("INSERT INTO x.padding VALUES (zeroblob(700000))"), QStringLiteral("DELETE FROM x.padding")});
        const qint64 size = QFileInfo(tcLocal).size();
        run(own, {QStringLiteral("UPDATE x.size SET sizeTClocal = ?")}, {size - above});
        runExitWork(c);
        if (above == 499999) {
            EXPECT_EQ(QFileInfo(tcLocal).size(), size);
        } else {
            EXPECT_LT(QFileInfo(tcLocal).size(), size);
        }
        EXPECT_EQ(scalar(own, QStringLiteral("SELECT sizeTClocal FROM x.size WHERE nam = '2015'")).toLongLong(),
                  above == 499999 ? size - above : QFileInfo(tcLocal).size());
    }
}

TEST_F(ExitWork, DataFolderElsewhereIsNeverCompacted)
{
    const QString tcHere = folder + QStringLiteral("/TCCD2015.MDB");
    run(tcHere, {QStringLiteral("CREATE TABLE x.padding (b BLOB)"),
                 QStringLiteral("INSERT INTO x.padding VALUES (zeroblob(700000))"), QStringLiteral("DELETE FROM x.padding")});
    const qint64 size = QFileInfo(tcHere).size();
    runExitWork(c);
    EXPECT_EQ(QFileInfo(tcHere).size(), size);
    EXPECT_EQ(scalar(pf.data() + QStringLiteral("/HT2015.MDB"), QStringLiteral("SELECT count(*) FROM x.size")).toInt(), 0);
}

TEST_F(ExitWork, FolderKeyNamesTheCopiesFolder)
{
    struct Case {
        const char* folder;
        const char* key;
    };
    for (const Case& k : {Case{"/srv/Kế toán/Dữ liệu", "-srv-Ketoan-Dulieu"}, Case{"/A B", "-AB"}, Case{"/AB", "-AB"},
                          Case{"C:/KE TOAN/Dữ liệu", "C-KETOAN-Dulieu"}}) {
        c.dataFolder = QString::fromUtf8(k.folder);
        EXPECT_EQ(datafiles::backupFolderOf(c), pf.path() + QStringLiteral("/Luudulieu/") + QLatin1String(k.key)) << k.folder;
    }
}

TEST_F(ExitWork, CountersAreResetForTheNextRound)
{
    run(c.financePath, {QStringLiteral("UPDATE x.khoa SET solanupdate = 5")});
    run(c.assetsPath, {QStringLiteral("UPDATE x.khoa SET solanupdate = NULL")});
    run(c.referencePath, {QStringLiteral("UPDATE x.thongtinchung SET solanupdate = 1")});
    runExitWork(c);
    EXPECT_EQ(scalar(c.financePath, QStringLiteral("SELECT solanupdate FROM x.khoa")).toInt(), 1);
    EXPECT_EQ(scalar(c.assetsPath, QStringLiteral("SELECT solanupdate FROM x.khoa")).toInt(), 1);
    run(c.financePath, {QStringLiteral("UPDATE x.khoa SET solanupdate = 4")});
    runExitWork(c);
    EXPECT_EQ(scalar(c.financePath, QStringLiteral("SELECT solanupdate FROM x.khoa")).toInt(), 4);
}

} // namespace

namespace {

// The leaf pages of the finance file's vouchers, from the engine's own page
// list; empty when the engine has none.
QList<int> voucherLeaves(const QString& path, int* pageSize)
{
    db::Session s;
    QList<int> leaves;
    if (!s.attach(QStringLiteral("f"), path))
        return leaves;
    *pageSize = s.scalar(QStringLiteral("PRAGMA f.page_size")).toInt();
    const db::Recordset rs = s.query(QStringLiteral("SELECT pageno FROM dbstat('f') WHERE name = 'chungtu' AND pagetype ="
                                                    " 'leaf' ORDER BY pageno"));
    for (int i = 0; i < rs.recordCount(); ++i)
        leaves << rs.valueAt(i, 0).toInt();
    s.detachAll();
    return leaves;
}

} // namespace

// The data files as the program leaves them (the exit work, a change of year)
// are not read through at the next start, nor at a start soon after it; a
// file changed since by another connection or another program, or written by
// a run that never reached its exit, is, and the zeroed page in it is found.
TEST_F(ExitWork, FileLeftByTheProgramIsNotCheckedAgainUntilChangedElsewhere)
{
    SharedState& g = G();
    const QString tc = c.financePath;
    setVouchers(tc, 600);
    run(tc, {QStringLiteral("UPDATE x.chungtu SET Loaict = printf('%040d', SOCT)")});
    int pageSize = 0;
    const QList<int> leaves = voucherLeaves(tc, &pageSize);
    if (leaves.size() < 3)
        GTEST_SKIP() << "the engine lists no leaf pages (dbstat missing)";
    const QByteArray pristine = testsupport::readFile(tc);
    const QString nextYear = folder + QStringLiteral("/TCCD2016.MDB");
    ASSERT_TRUE(QFile::copy(tc, nextYear));

    // Zeroes a voucher page; `keepTime` puts the file's time back to what
    // the program left, so that only the engine's change counter can tell.
    QDateTime left;
    const auto zeroPage = [&](bool keepTime) {
        {
            QFile f(tc);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(qint64(leaves[leaves.size() / 2] - 1) * pageSize));
            f.write(QByteArray(pageSize, '\0'));
        }
        if (keepTime) {
            QFile f(tc);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(left, QFileDevice::FileModificationTime));
        }
    };
    // A day's voucher written through the run's session.
    const auto dayOfVouchers = [&] {
        db::Session& s = db::Session::instance();
        ASSERT_TRUE(s.attach(db::schema::Finance, tc));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.chungtu (SOCT, Loaict) VALUES (9001, 'Phiếu thu')")));
    };
    const auto openYear = [&](const QString& finance) {
        g.gDuongDanTCCD = finance;
        g.gDuongDanHT = c.referencePath;
        g.gDuongDanVTTS = c.assetsPath;
        MoCacFileDuLieu();
        ASSERT_TRUE(g.gDbTaiChinh.isOpen());
    };

    enum class Close { Exit, YearChange, Killed };
    struct Case {
        const char* what;
        Close close;
        std::function<void()> after;
        bool fullCheck;
    };
    const Case cases[] = {
        {"left at exit", Close::Exit, [&] { zeroPage(true); }, false},
        {"left by a change of year", Close::YearChange, [&] { zeroPage(true); }, false},
        {"another connection's commit after the exit", Close::Exit,
         [&] {
             run(tc, {QStringLiteral("UPDATE x.chungtu SET Loaict = 'Phiếu chi' WHERE SOCT = 1")});
             zeroPage(true);
         },
         true},
        {"a page written by another program after the exit", Close::Exit, [&] { zeroPage(false); }, true},
        {"a run killed before its exit", Close::Killed, [&] { zeroPage(true); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        db::Session::instance().detachAll();
        testsupport::writeFile(tc, pristine);
        ASSERT_TRUE(KiemtraMDB(tc, QStringLiteral("TC"), QStringLiteral("start")));
        if (k.close == Close::YearChange) {
            openYear(tc);
            ASSERT_TRUE(testsupport::seed(db::Session::instance(), 
                QStringLiteral("INSERT INTO finance.chungtu (SOCT, Loaict) VALUES (9001, 'Phiếu thu')")));
            openYear(nextYear);
        } else {
            dayOfVouchers();
        }
        if (k.close == Close::Exit)
            runExitWork(c);
        db::Session::instance().detachAll();
        left = QFileInfo(tc).lastModified();
        k.after();
        EXPECT_EQ(KiemtraMDB(tc, QStringLiteral("TC"), QStringLiteral("next start")), !k.fullCheck);
        // A start soon after that one finds the record as the exit left it.
        if (!k.fullCheck) {
            EXPECT_TRUE(KiemtraMDB(tc, QStringLiteral("TC"), QStringLiteral("start after")));
        }
    }
}

// The exit records the three files it leaves beside them, in the data
// folder: another machine of the office, reaching the folder by a path of
// its own, does not read them through at its start (a page damaged since,
// with the file's time put back, goes unseen: only a full check would see
// it); one more save after the exit, and the next start reads the file
// through and repairs it.
TEST_F(ExitWork, FilesLeftAtExitAreKnownGoodToTheOfficesNextMachine)
{
    const QString other = pf.path() + QStringLiteral("/mayB");
    ASSERT_TRUE(QFile::link(folder, other));
    const auto setModified = [](const QString& path, const QDateTime& when) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    const auto freePages = [&](const QString& path) {
        run(path, {QStringLiteral("CREATE TABLE x.scratch (t TEXT)"),
                   QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                                  " INSERT INTO x.scratch SELECT printf('%0400d', i) FROM n"),
                   QStringLiteral("DROP TABLE x.scratch")});
        setModified(path, QDateTime::currentDateTime().addSecs(-3600));
    };
    const auto damageKeepingTime = [&](const QString& path) {
        const QDateTime time = QFileInfo(path).lastModified();
        QByteArray bytes = testsupport::readFile(path);
        qToBigEndian<quint32>(qFromBigEndian<quint32>(bytes.constData() + 36) + 5, bytes.data() + 36);
        testsupport::writeFile(path, bytes);
        setModified(path, time);
    };
    const struct {
        QString name, kind;
    } files[] = {{kNames[0], QStringLiteral("TC")}, {kNames[1], QStringLiteral("HTTK")}, {kNames[2], QStringLiteral("VTTS")}};
    for (const auto& f : files)
        freePages(folder + u'/' + f.name);
    runExitWork(c);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/kiemtra.lst")));
    for (const auto& f : files) {
        SCOPED_TRACE(f.name.toStdString());
        damageKeepingTime(folder + u'/' + f.name);
        rec.texts.clear();
        EXPECT_TRUE(KiemtraMDB(other + u'/' + f.name, f.kind, QStringLiteral("B")));
        EXPECT_EQ(rec.texts, QStringList());
    }
    // A save after the exit: the next start reads the file through.
    run(c.financePath, {QStringLiteral("UPDATE x.khoa SET solanupdate = solanupdate + 1")});
    damageKeepingTime(c.financePath);
    rec.texts.clear();
    EXPECT_TRUE(KiemtraMDB(other + QStringLiteral("/TCCD2015.MDB"), QStringLiteral("TC"), QStringLiteral("B")));
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_TRUE(rec.texts.first().contains(QStringLiteral("đã bị lỗi và đã được sửa lại")));
}

// An exit after one that changed nothing writes nothing to the data files
// (a counter already at 1 is not written again) and does not read them
// again; a file saved since is read anew, and its copies follow its new stamp.
TEST_F(ExitWork, NothingChangedSinceTheLastExitLeavesTheFilesAsTheyAre)
{
    // Every counter at 1 already.
    QHash<QString, QByteArray> bytes;
    QHash<QString, QDateTime> times;
    for (const QString& n : kNames) {
        bytes[n] = testsupport::readFile(folder + u'/' + n);
        times[n] = QFileInfo(folder + u'/' + n).lastModified();
    }
    for (int exitNo = 1; exitNo <= 2; ++exitNo) {
        runExitWork(c);
        for (const QString& n : kNames) {
            SCOPED_TRACE(QStringLiteral("exit %1, %2").arg(exitNo).arg(n).toStdString());
            EXPECT_EQ(testsupport::readFile(folder + u'/' + n), bytes[n]);
            EXPECT_EQ(QFileInfo(folder + u'/' + n).lastModified(), times[n]);
            EXPECT_TRUE(QFileInfo::exists(slot(n, exitNo)));
        }
    }
    // A save since (73 days on by its stamp): slot 01 is refreshed, not the
    // next missing slot, which the stamp of the last exit would have chosen.
    setStamp(tc(), QStringLiteral("20150513"));
    runExitWork(c);
    EXPECT_EQ(stampOf(slot(kNames[0], 1)), QStringLiteral("20150513"));
    EXPECT_FALSE(QFileInfo::exists(slot(kNames[0], 3)));
    EXPECT_TRUE(QFileInfo::exists(slot(kNames[1], 3)));
}
