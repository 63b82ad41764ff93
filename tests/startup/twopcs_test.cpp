// Two machines of an office on one share, each a process of its own with
// its own host name, program folder and path to the share (a mount only it
// sees):
// - one starts while the share is full and has no session folder yet, and
//   is killed at each file call of its first save once room is back: the
//   files stay whole for the other, with every voucher the other was told
//   saved, the cut one whole or absent;
// - one sleeps in the middle of a save while the share lets go of its locks,
//   the other saves meanwhile (starting then, or running already), and the
//   sleeper wakes: every voucher either was told saved is in the files,
//   which stay whole; a commit that would undo the other's save is refused
//   with the words of a session taken for gone;
// - one stops in the middle of a page write of the finance file while the
//   share lets go of its locks, the other saves meanwhile, and the write
//   lands: both are told, and no save goes onto the file until it is checked
//   (or repaired).
#include "core/globals.h"
#include "core/messages.h"
#include "core/notifier.h"
#include "core/paths.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/db/superjournal.h"
#include "platform/db/writeobstacle.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "startup/drives.h"
#include "startup/sessionfile.h"
#include "startup/startup.h"
#include "support/cashvouchers.h"
#include "support/faultvfs.h"
#include "support/killchild.h"
#include "support/officemachines.h"
#include "support/testsupport.h"
#include "support/yearfiles.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <iostream>
#include <string>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The data folder seen as a share (cifs) by the drive look: only there is a
// slow page write taken for a late one.
void folderOnAShare(const QString& folder)
{
    const QString table = QStringLiteral("/dev/sda1 / ext4 rw 0 0\n//server/share %1 cifs rw 0 0\n").arg(folder);
    drives::setSources([table] { return table; }, {});
}

namespace fault = testsupport::faultvfs;

const char* kTwoPcsDir = "DORVANEL_TWO_PCS_DIR";
const char* kTwoPcsPath = "DORVANEL_TWO_PCS_PATH";
const char* kCaseVar = "DORVANEL_TWO_PCS_CASE";

using namespace testsupport::office;

class TwoPcs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!machinesApart())
            GTEST_SKIP() << "needs the administrator and mount namespaces";
        ASSERT_TRUE(root.isValid());
        makeProgramFolder(pcB);
        for (const QString& f : sharedFiles())
            copyTemplate(f, share + u'/' + f);
        // The other machine's first voucher, told saved.
        ASSERT_TRUE(startMachine(pcB, share));
        ASSERT_EQ(saveVoucher(201), QString());
        stopMachine(true);
        QDir(share + QStringLiteral("/phien")).removeRecursively();
        for (const QString& f : sharedFiles())
            pristine.insert(f, testsupport::readFile(share + u'/' + f));
    }
    void TearDown() override
    {
        stopMachine(true);
        fault::clear();
    }
    // The share as before the first run, without its session folder; the
    // first machine's program folder made anew.
    void restore()
    {
        stopMachine(true);
        QDir(share).removeRecursively();
        QDir().mkpath(share);
        for (auto it = pristine.cbegin(); it != pristine.cend(); ++it)
            testsupport::writeFile(share + u'/' + it.key(), it.value());
        makeProgramFolder(pcA);
    }
    bool startA(QProcess& child, const char* which, QList<std::pair<const char*, QString>> env = {})
    {
        env.append({kTwoPcsDir, root.path()});
        env.append({kTwoPcsPath, pathA});
        env.append({kCaseVar, QString::fromLatin1(which)});
        return testsupport::startChild(child, QStringLiteral("TwoPcsChild.Run"), env,
                                       asMachine(QStringLiteral("MAY-A"), share, pathA, root.filePath(QStringLiteral("tmpA"))));
    }

    QTemporaryDir root;
    const QString share = root.filePath(QStringLiteral("server/ketoan"));
    const QString pathA = root.filePath(QStringLiteral("mayA/ketoan"));
    const QString pcA = root.filePath(QStringLiteral("pcA"));
    const QString pcB = root.filePath(QStringLiteral("pcB"));
    QHash<QString, QByteArray> pristine;
};

} // namespace

// The first machine: "fullstart" starts on a full share that has no session
// folder, gets room back and saves (the kill armed); "sleeper" saves once,
// says how many file calls that took, reads from its parent where its next
// save is to sleep, saves again and says what it was told.
TEST(TwoPcsChild, Run)
{
    const QString root = qEnvironmentVariable(kTwoPcsDir);
    if (root.isEmpty())
        GTEST_SKIP() << "started by TwoPcs only";
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    const QString path = qEnvironmentVariable(kTwoPcsPath);
    const QString which = qEnvironmentVariable(kCaseVar);
    const QString program = root + QStringLiteral("/pcA");
    if (which == QLatin1String("fullstart")) {
        fault::fillDisk(path);
        fault::refuseNewFolders(path);
        ASSERT_TRUE(startMachine(program, path));
        ASSERT_FALSE(QFileInfo::exists(path + QStringLiteral("/phien")));
        fault::clear();
        fault::armKillFromEnvironment();
        const QString told = saveVoucher(101);
        fault::clear();
        std::printf(told.isEmpty() ? "done\n" : "failed %s\n", qPrintable(told.simplified()));
        std::fflush(stdout);
        return;
    }
    ASSERT_TRUE(startMachine(program, path));
    // "latewriter": stopped in the middle of the n-th page write of the
    // finance file, for 0.3 s at least, instead of before a call.
    const bool late = which == QLatin1String("latewriter");
    // The sleep is as short as the other's save: looked at whatever its
    // length.
    if (!late)
        db::setCommitPauseMs(0);
    fault::resetCount();
    ASSERT_EQ(saveVoucher(101), QString());
    std::printf("saved-a1 %d\n", fault::countedCalls());
    std::fflush(stdout);
    std::string at;
    std::getline(std::cin, at);
    if (late) {
        folderOnAShare(QFileInfo(G().gDuongDanTCCD).absolutePath());
        fault::stallInWrite(G().gDuongDanTCCD, std::stoi(at), path, 300);
    }
    else
        fault::sleepBeforeCall(std::stoi(at), path);
    const QString told = saveVoucher(102);
    fault::clear();
    const std::optional<db::WriteObstacle> why = db::commitRefusal();
    if (told.isEmpty())
        std::printf("a2 saved\n");
    else if (late && why && why->kind == db::WriteObstacle::LateWrite &&
             told == obstacleMessage(db::WriteObstacle{db::WriteObstacle::LateWrite, G().gDuongDanTCCD, why->detail}))
        std::printf("a2 late\n");
    else
        std::printf("a2 refused %s\n", QString(told).replace(QStringLiteral("\r\n"), QStringLiteral("|")).toUtf8().constData());
    std::fflush(stdout);
    stopMachine(true);
    std::printf("done\n");
    std::fflush(stdout);
}

TEST_F(TwoPcs, AStartOnAFullShareWithoutItsSessionFolderKilledInItsSaveLeavesTheFilesWholeForTheOther)
{
    // Every third call of the save.
    int kills = 0, whole = 0;
    for (int at = 1;; at += 3) {
        SCOPED_TRACE("killed before file call " + std::to_string(at));
        restore();
        QProcess child;
        ASSERT_TRUE(startA(child, "fullstart", {{testsupport::kKillAtCall, QString::number(at)}}));
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray out = child.readAllStandardOutput();
        ASSERT_FALSE(out.contains("Failure")) << out.constData() << child.readAllStandardError().constData();
        if (child.exitStatus() == QProcess::NormalExit) {
            EXPECT_TRUE(out.contains("done")) << out.constData() << child.readAllStandardError().constData();
            break;
        }
        ++kills;
        // The killed machine is gone for a while when the other starts.
        ageSessionMarks(share);
        ASSERT_TRUE(startMachine(pcB, share)) << db::Session::instance().lastError().toStdString();
        expectVouchers({201}, {101});
        whole += int(countRows(QStringLiteral("SELECT count(*) FROM finance.chungtu WHERE sohieuct = 'PC 101'")));
        ASSERT_EQ(saveVoucher(202), QString());
        stopMachine(true);
        ASSERT_TRUE(startMachine(pcB, share));
        expectVouchers({201, 202}, {101});
        stopMachine(true);
        if (HasFailure())
            break;
    }
    EXPECT_GT(kills, 10);
    std::cout << kills << " kills, the cut save there whole " << whole << " times\n";
}

TEST_F(TwoPcs, AMachineAsleepInItsSaveWhileTheShareDropsItsLocksUndoesNoSaveOfTheOther)
{
    const QString swept = obstacleMessage(db::WriteObstacle{db::WriteObstacle::SessionTaken, QString()});
    // For each way: saves that did not sleep, woke and committed, woke and were refused.
    int tally[2][3] = {};
    for (const bool otherStartsMeanwhile : {true, false}) {
        // Where it sleeps: before the first call of its save, at a quarter,
        // half and three quarters of it, and at every other one of its last
        // twenty (its commit), once the first save told how many there are.
        QList<int> points;
        for (qsizetype i = 0; points.isEmpty() || i < points.size(); ++i) {
            SCOPED_TRACE(std::string(otherStartsMeanwhile ? "the other starts while it sleeps" : "the other runs") +
                         ", asleep at point " + std::to_string(i));
            restore();
            if (!otherStartsMeanwhile) {
                ASSERT_TRUE(startMachine(pcB, share));
            }
            QProcess child;
            ASSERT_TRUE(startA(child, "sleeper"));
            QByteArray out;
            const QByteArray first = readLine(child, out, {"saved-a1"});
            ASSERT_FALSE(first.isEmpty()) << out.constData() << child.readAllStandardError().constData();
            const int calls = first.mid(9).trimmed().toInt();
            ASSERT_GT(calls, 8);
            if (points.isEmpty()) {
                points = {1, calls / 4, calls / 2, calls * 3 / 4};
                for (int at = calls - 20; at <= calls + 1; at += 2)
                    points << at;
            }
            const int at = points[i];
            SCOPED_TRACE("before file call " + std::to_string(at) + " of " + std::to_string(calls));
            child.write(QByteArray::number(at) + '\n');
            const QByteArray slept = readLine(child, out, {"asleep", "a2"});
            ASSERT_FALSE(slept.isEmpty()) << out.constData() << child.readAllStandardError().constData();
            QList<int> told{201, 101};
            if (slept.startsWith("asleep")) {
                if (otherStartsMeanwhile) {
                    ageSessionMarks(share);
                    ASSERT_TRUE(startMachine(pcB, share)) << db::Session::instance().lastError().toStdString();
                }
                const QString other = saveVoucher(202);
                EXPECT_EQ(other, QString());
                if (other.isEmpty())
                    told << 202;
                ::kill(pid_t(child.processId()), SIGCONT);
            }
            const QByteArray result = readLine(child, out, {"a2"});
            readLine(child, out, {"done"});
            EXPECT_TRUE(child.waitForFinished(60000));
            ASSERT_FALSE(out.contains("Failure")) << out.constData() << child.readAllStandardError().constData();
            tally[otherStartsMeanwhile ? 0 : 1][slept.startsWith("asleep") ? (result.startsWith("a2 saved") ? 1 : 2) : 0]++;
            if (result.startsWith("a2 saved")) {
                told << 102;
            } else {
                EXPECT_EQ(QString::fromUtf8(result.mid(11)), QString(swept).replace(QStringLiteral("\r\n"), QStringLiteral("|")))
                    << out.constData();
            }
            stopMachine(true);
            ASSERT_TRUE(startMachine(pcB, share));
            expectVouchers(told);
            stopMachine(true);
            if (HasFailure())
                return;
        }
    }
    for (int way = 0; way < 2; ++way)
        std::cout << (way == 0 ? "the other starts meanwhile: " : "the other runs: ") << tally[way][0]
                  << " not asleep, " << tally[way][1] << " woke and saved, " << tally[way][2] << " woke and refused\n";
    // Asleep with its locks taken, each time: the other's save came between.
    EXPECT_GT(tally[0][2], 0);
    EXPECT_GT(tally[1][2], 0);
}

// One machine stops in the middle of a page write of the finance file while
// the share drops its locks; the other saves twice meanwhile, then the write
// lands. The stopped machine is told at once and marks the file; the other's
// next save is refused, told what the check of the file found and its own
// two saves since to look at again. A whole file takes saves again after
// that; a damaged one takes none until the start's check repairs it.
TEST_F(TwoPcs, AWriteLandingAfterTheShareDroppedItsLocksIsFoundAndToldToBoth)
{
    int landed = 0, whole = 0, damaged = 0;
    for (const int at : {1, 2, 4, 8}) {
        SCOPED_TRACE("stopped in page write " + std::to_string(at));
        restore();
        ASSERT_TRUE(startMachine(pcB, share));
        const QString finance = G().gDuongDanTCCD;
        QProcess child;
        ASSERT_TRUE(startA(child, "latewriter"));
        QByteArray out;
        ASSERT_FALSE(readLine(child, out, {"saved-a1"}).isEmpty()) << out.constData()
                                                                    << child.readAllStandardError().constData();
        child.write(QByteArray::number(at) + '\n');
        const QByteArray slept = readLine(child, out, {"asleep", "a2"});
        ASSERT_FALSE(slept.isEmpty()) << out.constData() << child.readAllStandardError().constData();
        if (!slept.startsWith("asleep")) {
            // The save wrote fewer pages: nothing stopped.
            EXPECT_TRUE(slept.startsWith("a2 saved")) << slept.constData();
            readLine(child, out, {"done"});
            child.waitForFinished(60000);
            stopMachine(true);
            continue;
        }
        EXPECT_EQ(saveVoucher(202), QString());
        EXPECT_EQ(saveVoucher(203), QString());
        ::kill(pid_t(child.processId()), SIGCONT);
        const QByteArray result = readLine(child, out, {"a2"});
        readLine(child, out, {"done"});
        EXPECT_TRUE(child.waitForFinished(60000));
        ASSERT_FALSE(out.contains("Failure")) << out.constData() << child.readAllStandardError().constData();
        // Told at once.
        EXPECT_TRUE(result.startsWith("a2 late")) << result.constData();
        ++landed;
        EXPECT_TRUE(lateWriteMarked(finance));
        // The other's next save: one look, the check, what it found and its
        // own saves since.
        const QString told = saveVoucher(204);
        const std::optional<db::WriteObstacle> why = db::commitRefusal();
        ASSERT_TRUE(why.has_value());
        EXPECT_EQ(told, obstacleMessage(db::WriteObstacle{why->kind, finance, why->detail}));
        EXPECT_TRUE(told.contains(QStringLiteral("máy MAY-A"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("đã lưu vào file 2 lần"))) << told.toStdString();
        if (why->kind == db::WriteObstacle::LateWriteWhole) {
            ++whole;
            EXPECT_FALSE(lateWriteMarked(finance));
        } else {
            ASSERT_EQ(why->kind, db::WriteObstacle::LateWriteDamaged) << told.toStdString();
            ++damaged;
            const QByteArray bytes = testsupport::readFile(finance);
            EXPECT_EQ(saveVoucher(204), told);
            EXPECT_EQ(testsupport::readFile(finance), bytes);
            stopMachine(true);
            ScriptedNotifier notices;
            EXPECT_TRUE(KiemtraMDB(finance, QStringLiteral("TC"), QStringLiteral("test"), notices));
            EXPECT_FALSE(lateWriteMarked(finance));
            ASSERT_TRUE(startMachine(pcB, share));
        }
        const QString after = saveVoucher(204);
        EXPECT_EQ(after, QString()) << after.toStdString();
        QString report;
        EXPECT_TRUE(db::Session::instance().integrityCheck(db::schema::Finance, &report)) << report.toStdString();
        for (const int n : {201, 101, 204})
            EXPECT_EQ(countRows(QStringLiteral("SELECT count(*) FROM finance.chungtu WHERE sohieuct = ?"), {voucherCode(n)}), 1)
                << n;
        stopMachine(true);
        if (HasFailure())
            return;
    }
    std::cout << landed << " late writes: the file whole " << whole << " times, damaged " << damaged << "\n";
    EXPECT_GT(landed, 0);
}

// The finance file put back by an older copy of itself (a backup copied back
// onto the share) or another file put at its name while this machine has it
// open: the next save is refused, naming the file and what happened, writes
// nothing into what is there now and keeps what was typed; so is every save
// after it, until a new start opens the file that is there. The same when
// the share had let go of the machine's handles and the file is opened again
// before the save. Another machine's save (the file's change count moving
// on) and the same file opened again are no such thing: the save goes on.
namespace {

// The finance file's vouchers of the machines' saves, by number.
QList<int> vouchersThere()
{
    QList<int> out;
    for (const QString& code : testsupport::joinedRows(db::Session::instance().query(
             QStringLiteral("SELECT sohieuct FROM finance.chungtu WHERE sohieuct LIKE 'PC %' ORDER BY id"))))
        out << code.mid(3).toInt();
    return out;
}

class ReplacedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        makeProgramFolder(pc);
        for (const QString& f : sharedFiles())
            copyTemplate(f, share + u'/' + f);
    }
    void TearDown() override
    {
        fault::clear();
        stopMachine();
    }
    QTemporaryDir root;
    const QString share = root.filePath(QStringLiteral("server/ketoan"));
    const QString pc = root.filePath(QStringLiteral("pc"));
};

// A file written over at its own place (the copy's handle sees the bytes),
// or put at its name by a rename (the handle keeps the file it opened).
void writeInPlace(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}
void putAtName(const QString& path, const QByteArray& bytes)
{
    testsupport::writeFile(path + QStringLiteral(".moi"), bytes);
    ASSERT_TRUE(QFile::setPermissions(path + QStringLiteral(".moi"), QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".moi")).constData(), QFile::encodeName(path).constData()),
              0);
}

} // namespace

TEST_F(ReplacedFile, AnOlderCopyOrAnotherFileUnderARunningMachineIsNamedAndNotWrittenOver)
{
    enum class What { Older, Template, OtherSave };
    struct Case {
        const char* name;
        What what;
        bool inPlace;
        // The share let go of the machine's handles first: the file is
        // opened again before the save.
        bool handlesLost;
        // How the save is refused (None: it goes on).
        db::WriteObstacle::Kind told;
    };
    const Case cases[] = {
        {"an older copy written over it in place", What::Older, true, false, db::WriteObstacle::FileOlder},
        {"an older copy put at its name", What::Older, false, false, db::WriteObstacle::FileReplaced},
        {"another file put at its name", What::Template, false, false, db::WriteObstacle::FileReplaced},
        {"the handles lost, an older copy written over it in place", What::Older, true, true,
         db::WriteObstacle::FileOlder},
        {"the handles lost, an older copy put at its name", What::Older, false, true, db::WriteObstacle::FileReplaced},
        {"another machine's save", What::OtherSave, true, false, db::WriteObstacle::None},
        {"the handles lost, another machine's save", What::OtherSave, true, true, db::WriteObstacle::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : sharedFiles())
            copyTemplate(f, share + u'/' + f);
        QDir(share + QStringLiteral("/phien")).removeRecursively();
        ASSERT_TRUE(startMachine(pc, share)) << db::Session::instance().lastError().toStdString();
        const QString finance = G().gDuongDanTCCD;
        ASSERT_EQ(saveVoucher(1), QString());
        const QByteArray backup = testsupport::readFile(finance);
        ASSERT_EQ(saveVoucher(2), QString());
        if (c.handlesLost)
            fault::expireOpenHandles(share);
        QByteArray put;
        if (c.what == What::OtherSave) {
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(finance).constData(), &other), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(other, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(other);
        } else {
            put = c.what == What::Older
                      ? backup
                      : testsupport::readFile(testsupport::templateDir() + u'/' + templateFor(QStringLiteral("TCCD2015.MDB")));
            if (c.inPlace)
                writeInPlace(finance, put);
            else
                putAtName(finance, put);
        }
        const QString told = saveVoucher(3);
        if (c.told == db::WriteObstacle::None) {
            EXPECT_EQ(told, QString());
            EXPECT_EQ(vouchersThere(), (QList<int>{1, 2, 3}));
            stopMachine();
            fault::clear();
            continue;
        }
        const QString words = obstacleMessage(db::WriteObstacle{c.told, finance});
        EXPECT_EQ(told, words);
        EXPECT_TRUE(told.contains(finance)) << told.toStdString();
        // Nothing written into what is there, every save after refused so.
        EXPECT_EQ(testsupport::readFile(finance), put);
        EXPECT_EQ(saveVoucher(3), words);
        EXPECT_EQ(testsupport::readFile(finance), put);
        stopMachine();
        fault::clear();
        // A new start opens what is there now: the save goes on.
        ASSERT_TRUE(startMachine(pc, share)) << db::Session::instance().lastError().toStdString();
        EXPECT_EQ(saveVoucher(3), QString());
        QString report;
        EXPECT_TRUE(db::Session::instance().integrityCheck(db::schema::Finance, &report)) << report.toStdString();
        EXPECT_EQ(vouchersThere(), c.what == What::Older ? (QList<int>{1, 3}) : (QList<int>{3}));
        stopMachine();
        if (HasFailure())
            return;
    }
}

// A write of a page of the finance file that outlasts the pause the layer
// watches for (a machine stopped in the middle of it) may have landed after
// the share let go of the locks, over a colleague's save. The save is refused
// at once and told so, the file marked for every copy; the next save of any
// copy looks for the mark, checks the file and tells what it found: a whole
// file loses its mark and saves go on after that one, a damaged one takes no
// save (told each time) until the start's check repairs it.
namespace {

class LateWrite : public ReplacedFile {
protected:
    void SetUp() override
    {
        ReplacedFile::SetUp();
        ASSERT_TRUE(startMachine(pc, share)) << db::Session::instance().lastError().toStdString();
        finance = G().gDuongDanTCCD;
        folderOnAShare(QFileInfo(finance).absolutePath());
    }
    void TearDown() override
    {
        drives::setSources({}, {});
        ReplacedFile::TearDown();
    }
    // The save whose page write of the finance file stops for longer than
    // the pause: refused, told so with the file's name, the file marked.
    void saveWithALateWrite(int n)
    {
        fault::stallInWrite(finance, 1, {}, 250);
        const QString told = saveVoucher(n);
        fault::clear();
        const std::optional<db::WriteObstacle> why = db::commitRefusal();
        ASSERT_TRUE(why.has_value());
        ASSERT_EQ(why->kind, db::WriteObstacle::LateWrite);
        EXPECT_EQ(told, obstacleMessage(db::WriteObstacle{db::WriteObstacle::LateWrite, finance, why->detail}));
        EXPECT_TRUE(told.contains(finance)) << told.toStdString();
        EXPECT_TRUE(lateWriteMarked(finance));
    }

    QString finance;
};

// The told words of the look at a marked file, whatever the mark says.
bool toldAs(const QString& told, db::WriteObstacle::Kind kind, const QString& file)
{
    const std::optional<db::WriteObstacle> why = db::commitRefusal();
    return why && why->kind == kind && told == obstacleMessage(db::WriteObstacle{kind, file, why->detail});
}

} // namespace

TEST_F(LateWrite, AWholeFileLosesItsMarkAtTheNextSaveWhichIsToldAndTheSaveAfterGoesOn)
{
    ASSERT_EQ(saveVoucher(1), QString());
    saveWithALateWrite(2);
    // The next save looks, checks the file and tells what it found.
    const QString told = saveVoucher(3);
    EXPECT_TRUE(toldAs(told, db::WriteObstacle::LateWriteWhole, finance)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("không bị hỏng"))) << told.toStdString();
    EXPECT_FALSE(lateWriteMarked(finance));
    EXPECT_EQ(saveVoucher(3), QString());
    EXPECT_EQ(vouchersThere(), (QList<int>{1, 3}));
    QString report;
    EXPECT_TRUE(db::Session::instance().integrityCheck(db::schema::Finance, &report)) << report.toStdString();
}

TEST_F(LateWrite, ADamagedFileTakesNoSaveUntilTheStartsCheckRepairsIt)
{
    ASSERT_EQ(saveVoucher(1), QString());
    db::Session& s = db::Session::instance();
    // The index pages of the vouchers as they were before the second one.
    const QByteArray before = testsupport::readFile(finance);
    ASSERT_EQ(saveVoucher(2), QString());
    saveWithALateWrite(3);
    // What the late write did: an index page as it was before the other's
    // save, the other's voucher no longer in it (a read first plays back
    // what the refused save left).
    ASSERT_GT(s.scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toLongLong(), 0);
    const qint64 pageSize = s.scalar(QStringLiteral("PRAGMA finance.page_size")).toLongLong();
    const QList<qint64> roots = [&] {
        QList<qint64> out;
        for (const QString& r : testsupport::joinedRows(
                 s.query(QStringLiteral("SELECT rootpage FROM finance.sqlite_master WHERE type = 'index' AND"
                                        " lower(tbl_name) = 'chungtu'"))))
            out << r.toLongLong();
        return out;
    }();
    ASSERT_FALSE(roots.isEmpty());
    {
        QFile f(finance);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (const qint64 root : roots) {
            ASSERT_TRUE(f.seek((root - 1) * pageSize));
            ASSERT_EQ(f.write(before.mid(int((root - 1) * pageSize), int(pageSize))), pageSize);
        }
    }
    const QByteArray damaged = testsupport::readFile(finance);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const QString told = saveVoucher(4);
        EXPECT_TRUE(toldAs(told, db::WriteObstacle::LateWriteDamaged, finance)) << told.toStdString();
        EXPECT_TRUE(lateWriteMarked(finance));
        EXPECT_EQ(testsupport::readFile(finance), damaged);
    }
    // The start's check of a marked file is the full one: it repairs the
    // file, and the mark goes.
    stopMachine();
    ScriptedNotifier told;
    EXPECT_TRUE(KiemtraMDB(finance, QStringLiteral("TC"), QStringLiteral("test"), told));
    EXPECT_FALSE(lateWriteMarked(finance));
    ASSERT_TRUE(startMachine(pc, share)) << db::Session::instance().lastError().toStdString();
    EXPECT_EQ(saveVoucher(4), QString());
    QString report;
    EXPECT_TRUE(s.integrityCheck(db::schema::Finance, &report)) << report.toStdString();
    EXPECT_EQ(vouchersThere(), (QList<int>{1, 2, 4}));
}

TEST_F(LateWrite, AWriteOfAFileOutsideTheDataFolderMarksNothing)
{
    // The copy's own work file: nobody else writes it.
    fault::stallInWrite(G().gDuongDanHTLocal, 1, {}, 250);
    db::Session& s = db::Session::instance();
    {
        db::WriteTransaction tx(s, {db::schema::Work});
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE(s.exec(QStringLiteral("CREATE TABLE work.khongai (x)")));
        EXPECT_TRUE(tx.commit()) << s.lastError().toStdString();
    }
    fault::clear();
    EXPECT_FALSE(lateWriteMarked(finance));
    EXPECT_EQ(saveVoucher(1), QString());
}

TEST_F(LateWrite, ASlowWriteOnThisMachinesOwnDiskMarksNothing)
{
    drives::setSources([] { return QStringLiteral("/dev/sda1 / ext4 rw 0 0\n"); }, {});
    fault::stallInWrite(finance, 1, {}, 250);
    EXPECT_EQ(saveVoucher(1), QString());
    fault::clear();
    EXPECT_FALSE(lateWriteMarked(finance));
    EXPECT_EQ(saveVoucher(2), QString());
    EXPECT_EQ(vouchersThere(), (QList<int>{1, 2}));
}
