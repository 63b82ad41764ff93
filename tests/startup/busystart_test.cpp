// Start-up with the year's finance file held by another process: the file is
// reported in use, nothing is rebuilt or kept aside, and start-up ends.
#include "startup/datafiles.h"
#include "startup/datafiles_fixture.h"
#include "core/dates.h"
#include "startup/startup.h"
#include "platform/db/lockwaitsign.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <future>
#include <thread>

namespace {
class BusyStart : public datafilestest::Fixture {};
} // namespace

TEST_F(BusyStart, StartUpChecksEndWhenTheFinanceFileIsInUse)
{
    SharedState& g = G();
    ASSERT_NO_FATAL_FAILURE(machineThatRanBefore());
    const QString tccd = g.gDuongDanTCCDLocal;
    ASSERT_EQ(g.gDuongDanTCCD, tccd);
    testsupport::LockHolder holder;
    ASSERT_TRUE(holder.start(tccd, QStringLiteral("chungtu"), QStringLiteral("sohieuct"), QStringLiteral("PT09")));
    const QByteArray before = testsupport::readFile(tccd);

    bool localDone = false;
    EXPECT_EQ(startup::checkFiles(localDone), startup::StartOutcome::End);
    EXPECT_EQ(rec.texts, QStringList{datafiles::busyMessage(tccd)});
    EXPECT_EQ(datafiles::busyFile(), tccd);
    EXPECT_EQ(testsupport::readFile(tccd), before);
    const QFileInfo fi(tccd);
    QStringList beside = QDir(fi.absolutePath()).entryList({fi.fileName() + QStringLiteral("?*")}, QDir::Files);
    beside.removeAll(fi.fileName() + QStringLiteral("-journal")); // the other process's own journal
    EXPECT_EQ(beside, QStringList());

    ASSERT_TRUE(holder.commit());
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("f"), tccd));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT group_concat(sohieuct) FROM f.chungtu")).toString(), QStringLiteral("PT09"));
    EXPECT_TRUE(s.integrityCheck(QStringLiteral("f")));
}

// Another process with a write pending on one of the machine's files (its
// readers still get in): start-up tells which file is in use within the
// check's own wait, changes nothing and ends; the other process's commit is
// kept. One case per file kind, with the pending write of a save
// (BEGIN IMMEDIATE) and the exclusive lock of a commit.
TEST_F(BusyStart, PendingWriteOnAnyFileIsSaidQuickly)
{
    SharedState& g = G();
    ASSERT_NO_FATAL_FAILURE(machineThatRanBefore());
    struct Case {
        QString path;
        const char* table;
        const char* column;
        bool immediate;
    };
    const Case cases[] = {
        {g.gDuongDanHTNamLocal, "doituong", "tendoituong", true},
        {g.gDuongDanHTNamLocal, "doituong", "tendoituong", false},
        {g.gDuongDanTCCDLocal, "chungtu", "sohieuct", true},
        {g.gDuongDanVTTSLocal, "TSCD", "tents", true},
        {g.gDuongDanHTLocal, "chitietcttemp", "diengiai", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.path + (c.immediate ? QStringLiteral(" immediate") : QStringLiteral(" exclusive"))));
        rec.texts.clear();
        testsupport::LockHolder holder;
        const QString value = QStringLiteral("Giữ %1").arg(c.immediate);
        ASSERT_TRUE(holder.start(c.path, QLatin1String(c.table), QLatin1String(c.column), value, c.immediate));
        QHash<QString, QByteArray> before;
        for (const QString& p : {g.gDuongDanHTLocal, g.gDuongDanHTNamLocal, g.gDuongDanTCCDLocal, g.gDuongDanVTTSLocal})
            before.insert(p, testsupport::readFile(p));

        QElapsedTimer clock;
        clock.start();
        bool localDone = false;
        EXPECT_EQ(startup::checkFiles(localDone), startup::StartOutcome::End);
        const qint64 took = clock.elapsed();
        EXPECT_EQ(rec.texts, QStringList{datafiles::busyMessage(c.path)});
        EXPECT_EQ(datafiles::busyFile(), c.path);
        // The stall it replaces was tens of seconds of engine waits; the
        // check waits 2 s for the other process.
        EXPECT_LT(took, 8000) << took << " ms";
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(testsupport::readFile(it.key()), it.value()) << qPrintable(it.key());
        const QFileInfo fi(c.path);
        QStringList beside = QDir(fi.absolutePath()).entryList({fi.fileName() + QStringLiteral("?*")}, QDir::Files);
        beside.removeAll(fi.fileName() + QStringLiteral("-journal"));
        EXPECT_EQ(beside, QStringList());

        ASSERT_TRUE(holder.commit());
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), c.path));
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM f.\"%1\" WHERE \"%2\" = ?").arg(QLatin1String(c.table), QLatin1String(c.column)),
                           {value})
                      .toInt(),
                  1);
        EXPECT_TRUE(s.integrityCheck(QStringLiteral("f")));
    }
}

// Another connection's save under way when the check comes (another
// machine's save): the check waits for it instead of telling the file in
// use, start-up goes on, and the save is kept. The save ends once the check
// is seen waiting on its lock.
TEST_F(BusyStart, ASaveUnderWayIsWaitedForNotToldInUse)
{
    SharedState& g = G();
    ASSERT_NO_FATAL_FAILURE(machineThatRanBefore());
    struct Case {
        QString path;
        const char* insert;
        const char* count;
    };
    const Case cases[] = {
        {g.gDuongDanHTNamLocal, "INSERT INTO doituong (tendoituong) VALUES ('Đang lưu')",
         "SELECT count(*) FROM f.doituong WHERE tendoituong = 'Đang lưu'"},
        {g.gDuongDanTCCDLocal, "INSERT INTO chungtu (sohieuct) VALUES ('PT77')",
         "SELECT count(*) FROM f.chungtu WHERE sohieuct = 'PT77'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        rec.texts.clear();
        std::promise<bool> holding;
        std::future<bool> held = holding.get_future();
        std::mutex m;
        std::condition_variable cv;
        bool waitedOn = false, checkDone = false;
        db::setLockWaitSign([&] {
            const std::lock_guard<std::mutex> lock(m);
            waitedOn = true;
            cv.notify_all();
        });
        std::thread saver([&] {
            sqlite3* h = nullptr;
            // Its commit waits for the check's reads, as a save does.
            bool ok = sqlite3_open(QFile::encodeName(c.path).constData(), &h) == SQLITE_OK &&
                      sqlite3_busy_timeout(h, 5000) == SQLITE_OK &&
                      sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            // The write lock taken, nothing written yet: no journal beside
            // the file tells of the save.
            holding.set_value(ok);
            {
                // Held until the check waits on it (or gave up waiting).
                std::unique_lock<std::mutex> lock(m);
                cv.wait_for(lock, std::chrono::seconds(60), [&] { return waitedOn || checkDone; });
            }
            if (ok && sqlite3_exec(h, c.insert, nullptr, nullptr, nullptr) == SQLITE_OK)
                sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        });
        ASSERT_TRUE(held.get());
        bool localDone = false;
        const startup::StartOutcome outcome = startup::checkFiles(localDone);
        {
            const std::lock_guard<std::mutex> lock(m);
            checkDone = true;
            cv.notify_all();
        }
        saver.join();
        db::setLockWaitSign({});
        EXPECT_EQ(outcome, startup::StartOutcome::Continue);
        EXPECT_TRUE(waitedOn);
        EXPECT_EQ(rec.texts, QStringList());
        EXPECT_EQ(datafiles::busyFile(), QString());
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), c.path));
        EXPECT_EQ(s.scalar(QString::fromUtf8(c.count)).toInt(), 1);
    }
}
