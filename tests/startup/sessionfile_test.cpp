// Two copies of the program started from one program folder (a double click
// twice, a shared installation) each keep their own session file, so that
// the second start neither replaces the first one's file under its open
// connection nor takes the first one's multi-file commits for leftovers:
// both save side by side and no save fails. Files that ended copies left
// are swept at the next start; those of running copies stay.
#include "support/cashvouchers.h"
#include "startup/programpaths.h"
#include "support/runcontexts.h"
#include "support/otheruser.h"
#include "support/testsupport.h"
#include "platform/db/session.h"
#include "platform/db/superjournal.h"
#include "platform/db/writeobstacle.h"
#include "core/writefailure.h"
#include "startup/datafiles.h"
#include "core/globals.h"
#include "core/messages.h"
#include "startup/sessionfile.h"
#include "platform/files/files.h"
#include "platform/files/ownermark.h"
#include "core/paths.h"
#include "startup/startup.h"
#include "core/writecontext.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <iostream>
#include <string>

#include <sys/select.h>
#include <sys/stat.h>
#include "support/seed.h"

namespace {

// One running copy of the program: the start-up's paths and session file in
// the program folder, the data files of data/, then its saves: `count` of
// them, and on until the file `stop` is there when one is named.
// args: program folder, copy number, count[, stop].
int programCopy(const QStringList& a)
{
    if (a.size() < 3)
        return 3;
    SharedState& g = G();
    g.gThuMucChuongTrinh = a[0];
    startup::buildPaths();
    db::Session& s = db::Session::instance();
    const QString data = a[0] + QStringLiteral("/data");
    if (!s.attach(db::schema::Finance, data + QStringLiteral("/TCCD2015.MDB")) ||
        !s.attach(db::schema::Reference, data + QStringLiteral("/HT2015.MDB")) ||
        !s.attach(db::schema::Assets, data + QStringLiteral("/VTTS.MDB")) ||
        !s.attach(db::schema::Work, data + QStringLiteral("/HT.MDB")))
        return 4;
    startup::removeLeftoverJournals();
    g.gDbTaiChinh = db::Database(&s, db::schema::Finance);
    g.gDbThamKhao = db::Database(&s, db::schema::Reference);
    g.gDbVTTS = db::Database(&s, db::schema::Assets);
    g.gDbHTLocal = db::Database(&s, db::schema::Work);
    g.gNamLamViec = QStringLiteral("2015");
    g.gNgayKhoaSo = QStringLiteral(" ");
    g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    const WriteContext ctx = testsupport::sharedWriteContext();
    std::cout << "session " << s.mainFile().toStdString() << std::endl;
    std::cout << "ready" << std::endl;
    const int count = a[2].toInt();
    const QString stop = a.value(3);
    int saved = 0, failed = 0;
    while (saved + failed < count || (!stop.isEmpty() && !QFile::exists(stop))) {
        const int n = saved + failed;
        const vouchers::SaveResult r = vouchers::saveVoucher(ctx, testsupport::cashPayment(QStringLiteral("PC %1-%2").arg(a[1]).arg(n), n, 3));
        if (r.ok) {
            ++saved;
        } else {
            ++failed;
            std::cout << "failed " << s.lastError().toStdString() << std::endl;
        }
    }
    // The session file must still be this copy's own at the end.
    std::cout << "own " << (QFileInfo::exists(s.mainFile()) ? 1 : 0) << std::endl;
    std::cout << "done " << saved << ' ' << failed << std::endl;
    s.detachAll();
    return 0;
}
const bool sessionCopyRegistered = testsupport::registerChild("sessionfile-copy", programCopy);

// A copy running on another machine: it holds its mark until told to end.
int holdMark(const QStringList& a)
{
    if (a.isEmpty())
        return 2;
    files::OwnerMark mark;
    if (!mark.hold(a[0]))
        return 3;
    std::cout << "held" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
const bool markRegistered = testsupport::registerChild("sessionfile-mark", holdMark);

QByteArray lineAfter(const QByteArray& out, const QByteArray& word)
{
    const qsizetype at = out.indexOf(word + ' ');
    if (at < 0)
        return {};
    const qsizetype end = out.indexOf('\n', at);
    return out.mid(at + word.size() + 1, end < 0 ? -1 : end - at - word.size() - 1).trimmed();
}

} // namespace

namespace {

// The id of a process that has ended: free again on this machine. 0 when
// none could be started.
qint64 endedProcessId()
{
    QProcess gone;
    gone.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    if (!gone.waitForStarted(30000))
        return 0;
    const qint64 pid = gone.processId();
    gone.kill();
    return gone.waitForFinished(30000) ? pid : 0;
}

} // namespace

TEST(SessionFile, TwoCopiesFromOneProgramFolderSaveSideBySide)
{
    (void)sessionCopyRegistered;
    testsupport::ProgramFolder pf;
    for (auto [tpl, name] : {std::pair{"TCCDgoc.MDB", "TCCD2015.MDB"}, std::pair{"HTTKgoc.MDB", "HT2015.MDB"},
                             std::pair{"VTTSgoc.mdb", "VTTS.MDB"}, std::pair{"HTgoc.MDB", "HT.MDB"}}) {
        const QString path = pf.data() + u'/' + QLatin1String(name);
        ASSERT_TRUE(QFile::copy(pf.data() + u'/' + QLatin1String(tpl), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    // The first copy saves on until the second has made all its saves, so
    // the second starts and saves while the first saves.
    const QString saves = QStringLiteral("20");
    const QString stop = pf.path() + QStringLiteral("/stop");
    QProcess p[2];
    QByteArray out[2];
    for (int i = 0; i < 2; ++i) {
        QStringList args{QStringLiteral("--child=sessionfile-copy"), pf.path(), QString::number(i + 1), saves};
        if (i == 0)
            args << stop;
        p[i].start(QCoreApplication::applicationFilePath(), args);
        ASSERT_TRUE(p[i].waitForStarted(30000));
        // The second copy starts while the first one saves.
        QDeadlineTimer ready(60000);
        while (!out[i].contains("ready") && !ready.hasExpired() && p[i].state() != QProcess::NotRunning) {
            p[i].waitForReadyRead(200);
            out[i] += p[i].readAllStandardOutput();
        }
        ASSERT_TRUE(out[i].contains("ready")) << out[i].toStdString() << p[i].readAllStandardError().toStdString();
    }
    int total = 0;
    for (int i : {1, 0}) {
        if (i == 0) {
            QFile f(stop);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(p[i].waitForFinished(120000));
        out[i] += p[i].readAllStandardOutput();
        SCOPED_TRACE(out[i].toStdString());
        EXPECT_EQ(p[i].exitCode(), 0) << p[i].readAllStandardError().toStdString();
        const QList<QByteArray> done = lineAfter(out[i], "done").split(' ');
        ASSERT_EQ(done.size(), 2);
        EXPECT_GT(done[0].toInt(), 0);
        EXPECT_EQ(done[1].toInt(), 0);
        total += done[0].toInt();
        EXPECT_EQ(lineAfter(out[i], "own"), "1");
    }
    const QByteArray first = lineAfter(out[0], "session"), second = lineAfter(out[1], "session");
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(QFile::encodeName(pf.data() + QStringLiteral("/phien/session-")))) << first.toStdString();
    // Each copy took its file and its mark away when it ended.
    EXPECT_EQ(QDir(pf.data() + QStringLiteral("/phien")).entryList(QDir::Files | QDir::Hidden), QStringList());

    db::Session s;
    ASSERT_TRUE(s.attach(db::schema::Finance, pf.data() + QStringLiteral("/TCCD2015.MDB")));
    EXPECT_TRUE(s.integrityCheck(db::schema::Finance));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu")).toInt(), total);
    s.detachAll();
}

TEST(SessionFile, FilesOfEndedCopiesAreSweptThoseOfRunningOnesStay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString own = sessionFilePath(dir.path());
    const QString name = QFileInfo(own).fileName();
    // "session-<machine>-<process>.sqlite"
    ASSERT_TRUE(name.startsWith(QStringLiteral("session-")));
    const QString machine = name.mid(8, name.lastIndexOf(u'-') - 8);
    EXPECT_EQ(name, QStringLiteral("session-%1-%2.sqlite").arg(machine).arg(QCoreApplication::applicationPid()));

    // A process that has ended: its id is free again.
    const qint64 deadPid = endedProcessId();
    ASSERT_GT(deadPid, 0);
    QProcess alive;
    alive.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(alive.waitForStarted(30000));

    const QString ended = QStringLiteral("session-%1-%2.sqlite").arg(machine).arg(deadPid);
    const QString running = QStringLiteral("session-%1-%2.sqlite").arg(machine).arg(alive.processId());
    const QString elsewhere = QStringLiteral("session-anothermachine-%1.sqlite").arg(deadPid);
    const QString older = QStringLiteral("session.sqlite");
    for (const QString& f : {name, ended, ended + QStringLiteral("-journal"), running, elsewhere, older})
        testsupport::writeFile(dir.filePath(f), QByteArray("x"));
    // Super-journals that no journal names any more.
    for (const QString& f : {ended, running, older, name})
        testsupport::writeFile(dir.filePath(f + QStringLiteral("-mj0A1B2C3D")), QByteArray());

    EXPECT_EQ(sweepStaleSessionFiles(dir.path()), 2); // the ended copy's and the older edition's
    EXPECT_EQ(removeLeftoverSessionJournals(own), 3); // own, ended, older
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    QStringList expected{name, running, elsewhere, running + QStringLiteral("-mj0A1B2C3D")};
    expected.sort();
    EXPECT_EQ(left, expected);
    alive.kill();
    alive.waitForFinished(30000);
}

// The work databases follow the session files' rule: each copy's is named
// after its machine and process; those of copies on this machine that ended
// go (with a journal left beside them), those of running copies, of this
// one, of other machines and the data files stay. The path the start-up
// gives this copy is its own.
TEST(SessionFile, WorkFilesOfEndedCopiesAreSweptThoseOfRunningOnesStay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString own = workFileName();
    EXPECT_TRUE(own.startsWith(QStringLiteral("HT-")) &&
                own.endsWith(QStringLiteral("-%1.MDB").arg(QCoreApplication::applicationPid())))
        << own.toStdString();
    testsupport::ProgramFolder pf(false);
    buildProgramPaths(pf.path(), QStringLiteral("2015"));
    EXPECT_EQ(G().gDuongDanHTLocal, pf.data() + u'/' + own);
    const QString machine = own.mid(3, own.lastIndexOf(u'-') - 3);

    const qint64 deadPid = endedProcessId();
    ASSERT_GT(deadPid, 0);
    QProcess alive;
    alive.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(alive.waitForStarted(30000));

    const QString ended = QStringLiteral("HT-%1-%2.MDB").arg(machine).arg(deadPid);
    const QString running = QStringLiteral("HT-%1-%2.MDB").arg(machine).arg(alive.processId());
    const QString elsewhere = QStringLiteral("HT-anothermachine-%1.MDB").arg(deadPid);
    const QStringList kept{own, running, elsewhere, QStringLiteral("HT.MDB"), QStringLiteral("HT2015.MDB"),
                           QStringLiteral("HTgoc.MDB"), QStringLiteral("session-%1-%2.sqlite").arg(machine).arg(deadPid)};
    for (const QString& f : kept + QStringList{ended, ended + QStringLiteral("-journal")})
        testsupport::writeFile(dir.filePath(f), QByteArray("x"));

    EXPECT_EQ(sweepStaleWorkFiles(dir.path()), 1);
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
    alive.kill();
    alive.waitForFinished(30000);
}

// In the session folder on the share, the mark tells: the files of a copy
// whose mark is free or missing (it was killed, on any machine) go, once no
// journal names its super-journals; those of a copy that holds its mark, on
// another machine, stay, super-journals and all.
TEST(SessionFile, TheSessionFolderIsSweptOfCopiesWhoseMarkIsFree)
{
    (void)markRegistered;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = sessionFolder(dir.path());
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto at = [&](const QString& name) { return folder + u'/' + name; };
    const QString running = QStringLiteral("session-othermachine-11");
    const QString killed = QStringLiteral("session-othermachine-12");
    const QString markless = QStringLiteral("session-othermachine-13");
    const QString named = QStringLiteral("session-othermachine-14");
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=sessionfile-mark"), at(running + QStringLiteral(".lock"))});
    ASSERT_TRUE(holder.waitForStarted(30000));
    QByteArray out;
    for (int i = 0; i < 300 && !out.contains("held") && holder.state() == QProcess::Running; ++i) {
        holder.waitForReadyRead(100);
        out += holder.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("held")) << holder.readAllStandardError().toStdString();
    for (const QString& base : {running, killed, markless, named}) {
        testsupport::writeFile(at(base + QStringLiteral(".sqlite")), QByteArray());
        testsupport::writeFile(at(base + QStringLiteral(".sqlite-mj0A0B0C0D")), QByteArray());
    }
    // The killed copy's mark, left free; the last copy's super-journal still
    // named by a hot journal of a data file not opened since.
    testsupport::writeFile(at(killed + QStringLiteral(".lock")), QByteArray());
    const QString hot = dir.filePath(QStringLiteral("TCCD2015.MDB-journal"));
    const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
    const QByteArray super = QFile::encodeName(at(named + QStringLiteral(".sqlite-mj0A0B0C0D")));
    const quint32 len = quint32(super.size());
    const char lenBytes[4] = {char(len >> 24), char(len >> 16), char(len >> 8), char(len)};
    testsupport::writeFile(hot, magic + QByteArray(504, 'j') + QByteArray::fromHex("7fffffff") + super +
                                    QByteArray(lenBytes, 4) + QByteArray(4, '\0') + magic);
    testsupport::writeFile(at(named + QStringLiteral(".sqlite-mj0A0B0C0D")), QFile::encodeName(hot) + '\0');

    EXPECT_EQ(sweepEndedSessions(folder), 4); // two super-journals and two session files
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QStringList expected{running + QStringLiteral(".lock"), running + QStringLiteral(".sqlite"),
                         running + QStringLiteral(".sqlite-mj0A0B0C0D"), named + QStringLiteral(".sqlite"),
                         named + QStringLiteral(".sqlite-mj0A0B0C0D")};
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);

    // The running copy ends (its mark is free now) and the hot journal has
    // been rolled back: everything goes.
    holder.write("end\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(30000));
    QFile::remove(hot);
    EXPECT_EQ(sweepEndedSessions(folder), 4);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The session goes beside the data files in use: the files attached stay
// attached under their names, a save across two of them commits, and the
// earlier place keeps nothing of this copy; a second placement in the same
// folder changes nothing.
TEST(SessionFile, ThePlacedSessionLiesBesideTheDataFilesAndKeepsItsFiles)
{
    testsupport::ProgramFolder pf;
    const QString local = pf.data();
    const QString share = pf.file(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(share));
    for (const char* f : {"a.MDB", "b.MDB"})
        ASSERT_TRUE(QFile::copy(local + QStringLiteral("/TCCDgoc.MDB"), share + u'/' + QLatin1String(f)));
    db::Session& s = db::Session::instance();
    s.detachAll();
    ASSERT_TRUE(placeSession(local));
    const QString first = s.mainFile();
    EXPECT_EQ(first, sessionFilePath(sessionFolder(local)));
    ASSERT_TRUE(s.attach(QStringLiteral("a"), share + QStringLiteral("/a.MDB")));
    ASSERT_TRUE(s.attach(QStringLiteral("b"), share + QStringLiteral("/b.MDB")));

    ASSERT_TRUE(placeSession(share));
    EXPECT_EQ(s.mainFile(), sessionFilePath(sessionFolder(share)));
    EXPECT_TRUE(s.isAttached(QStringLiteral("a")) && s.isAttached(QStringLiteral("b")));
    EXPECT_EQ(QDir(sessionFolder(local)).entryList(QDir::Files | QDir::Hidden), QStringList());
    const QString base = QFileInfo(s.mainFile()).completeBaseName();
    EXPECT_EQ(QDir(sessionFolder(share)).entryList(QDir::Files | QDir::Hidden),
              (QStringList{base + QStringLiteral(".lock"), base + QStringLiteral(".sqlite")}));
    ASSERT_TRUE(placeSession(share));
    {
        db::WriteTransaction tx(s, {QStringLiteral("a"), QStringLiteral("b")});
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO a.chungtu (sohieuct) VALUES ('PC 1')")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO b.chungtu (sohieuct) VALUES ('PC 1')")));
        ASSERT_TRUE(tx.commit()) << s.lastError().toStdString();
    }
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM a.chungtu")).toInt(), 1);
    s.detachAll();
    releaseSession();
    EXPECT_EQ(QDir(sessionFolder(share)).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The temporary main files of processes of this machine that were killed
// go, with their journals and the super-journals no journal names; those of
// running processes, and one whose super-journal a journal still names, stay.
TEST(SessionFile, TemporaryMainFilesOfKilledProcessesAreSwept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qint64 deadPid = endedProcessId();
    ASSERT_GT(deadPid, 0);
    const QString ended = QStringLiteral("dorvanel-%1-1.sqlite").arg(deadPid);
    const QString endedNamed = QStringLiteral("dorvanel-%1-2.sqlite").arg(deadPid);
    const QString mine = QStringLiteral("dorvanel-%1-3.sqlite").arg(QCoreApplication::applicationPid());
    const QString tests = QStringLiteral("dorvanel-tests-%1.sqlite").arg(deadPid);
    for (const QString& f : {ended, ended + QStringLiteral("-journal"), ended + QStringLiteral("-mj01"), endedNamed,
                             endedNamed + QStringLiteral("-mj02"), mine, tests})
        testsupport::writeFile(dir.filePath(f), QByteArray());
    // The second one's super-journal lists a journal in a folder out of sight.
    testsupport::writeFile(dir.filePath(endedNamed + QStringLiteral("-mj02")),
                           QFile::encodeName(dir.filePath(QStringLiteral("share/TCCD2015.MDB-journal"))) + '\0');
    EXPECT_EQ(sweepEndedTempMainFiles(dir.path()), 1);
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    QStringList expected{endedNamed, endedNamed + QStringLiteral("-mj02"), mine, tests};
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
}

namespace {

// A copy running on a machine whose locks do not reach this one: it writes
// its mark every 200 ms without any lock this machine can see, until told
// to end. args: the mark.
int beatMark(const QStringList& a)
{
    if (a.isEmpty())
        return 2;
    std::cout << "beating" << std::endl;
    for (int n = 0;; ++n) {
        QFile f(a[0]);
        if (!f.open(QIODevice::WriteOnly))
            return 3;
        f.write(QByteArray::number(n));
        f.close();
        // Told to end on its input; a beat every 200 ms otherwise.
        fd_set in;
        FD_ZERO(&in);
        FD_SET(0, &in);
        timeval wait{0, 200000};
        if (::select(1, &in, nullptr, nullptr, &wait) > 0)
            return 0;
    }
}
const bool beatRegistered = testsupport::registerChild("sessionfile-beat", beatMark);

} // namespace

// A free lock is not enough to sweep a copy's session: its mark, which a
// running copy writes again every few seconds, must be older than a minute
// against this copy's own (both times the share's). A copy running where
// the locks do not reach keeps its files, and the share is named unsafe
// whatever its type; one cut short a moment ago keeps them until a later
// start; one gone for longer is swept.
TEST(SessionFile, ACopyWhoseMarkIsFreshIsNeverSweptAndOneStillWritingItShowsLocksThatDoNotReach)
{
    (void)beatRegistered;
    struct Case {
        const char* name;
        bool beating;
        qint64 ageSeconds;
        bool swept;
        bool unsafe;
        // Whose copy: a machine of another name, one named as this machine
        // (a copied installation) whose process id is free here, or a copy
        // of this very system that ended (its mark says so).
        enum { Other, NamedAlike, ThisSystem } who = Other;
    };
    const Case cases[] = {
        {"running where locks do not reach", true, 0, false, true},
        {"cut short a moment ago", false, 0, false, false},
        {"cut short ten seconds ago", false, 10, false, false},
        {"gone for ten minutes", false, 600, true, false},
        {"named as this machine, running where locks do not reach", true, 0, false, true, Case::NamedAlike},
        {"named as this machine, gone for ten minutes", false, 600, true, false, Case::NamedAlike},
        {"a copy of this machine cut short a moment ago", false, 0, true, false, Case::ThisSystem},
    };
    const qint64 freePid = endedProcessId();
    ASSERT_GT(freePid, 0);
    testsupport::ProgramFolder pf;
    db::Session& s = db::Session::instance();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString share = pf.file(QStringLiteral("share%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(share));
        const QString folder = sessionFolder(share);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString other = folder + (c.who == Case::Other ? QStringLiteral("/session-othermachine+0123456789ab-77")
                                                             : QStringLiteral("/session-%1+0123456789ab-%2")
                                                                   .arg(files::machineTag())
                                                                   .arg(freePid));
        const QString mark = other + QStringLiteral(".lock");
        for (const char* f : {".sqlite", ".lock"})
            testsupport::writeFile(other + QLatin1String(f), QByteArray());
        if (c.who == Case::ThisSystem) {
            ASSERT_FALSE(files::OwnerMark::thisSystem().isEmpty());
            testsupport::writeFile(mark, QByteArray(1, '\0') + QByteArray("00000000000000000007\n") +
                                             files::OwnerMark::thisSystem() + '\n');
        }
        QProcess beat;
        if (c.beating) {
            beat.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=sessionfile-beat"), mark});
            ASSERT_TRUE(beat.waitForStarted(30000));
            ASSERT_TRUE(beat.waitForReadyRead(30000));
        } else {
            const QDateTime then = QFileInfo(mark).lastModified().addSecs(-c.ageSeconds);
            QFile f(mark);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(then, QFileDevice::FileModificationTime));
        }
        s.detachAll();
        ASSERT_TRUE(placeSession(share));
        sweepEndedSessions(folder); // aged against this copy's new mark
        EXPECT_EQ(QFileInfo::exists(other + QStringLiteral(".sqlite")), !c.swept);
        EXPECT_EQ(locksSeenNotReaching(share), c.unsafe);
        G().gThuMucDuLieu = share;
        const QString notice = startup::sharedLocksNotice();
        EXPECT_EQ(notice.contains(share), c.unsafe) << notice.toStdString();
        if (c.beating) {
            beat.write("end\n");
            beat.closeWriteChannel();
            EXPECT_TRUE(beat.waitForFinished(30000));
        }
        releaseSession();
    }
    G().gThuMucDuLieu.clear();
}

// Each running copy has a name of its own: machines whose names differ only
// in letters outside a-z, or in "-" and "_", are told apart, and a name this
// process had in an earlier run (same machine, same process id) is an ended
// copy's, never this one's.
TEST(SessionFile, EachRunningCopyHasANameOfItsOwn)
{
    const QStringList hosts{QStringLiteral("MÁY-1"), QStringLiteral("MÂY_1"), QStringLiteral("MAY.1"),
                            QStringLiteral("MAY_1"), QStringLiteral("MAY-1"), QStringLiteral("MAY1")};
    QSet<QString> tags;
    for (const QString& h : hosts) {
        const QString t = files::hostTag(h);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9._]+$")).match(t).hasMatch()) << t.toStdString();
        tags.insert(t.toLower());
    }
    EXPECT_EQ(tags.size(), hosts.size());

    const QString mine = QFileInfo(sessionFilePath(QStringLiteral("/x"))).fileName();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(mine.endsWith(u'-' + pid + QStringLiteral(".sqlite"))) << mine.toStdString();
    const QString earlierRun =
        QStringLiteral("session-") + files::machineTag() + QStringLiteral("+000000000000-") + pid + QStringLiteral(".sqlite");
    EXPECT_FALSE(files::processFileEnded(mine, QStringLiteral("session-"), QStringLiteral(".sqlite")));
    EXPECT_TRUE(files::processFileEnded(earlierRun, QStringLiteral("session-"), QStringLiteral(".sqlite")));
}

// A super-journal stays while a journal it lists cannot be looked at: a
// folder that answers as there but may not be searched tells nothing of the
// journal in it.
TEST(SessionFile, ASuperJournalStaysWhileAJournalItListsCannotBeLookedAt)
{
    testsupport::ProgramFolder pf;
    const QString data = pf.file(QStringLiteral("data2"));
    const QString folder = pf.file(QStringLiteral("sessions"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(data));
    const QString journal = data + QStringLiteral("/TCCD2015.MDB-journal");
    testsupport::writeFile(data + QStringLiteral("/TCCD2015.MDB"), "x");
    testsupport::writeFile(journal, "not hot");
    const QString main = folder + QStringLiteral("/session-othermachine+0123456789ab-5.sqlite");
    const QString super = main + QStringLiteral("-mj0A0B0C9D");
    testsupport::writeFile(super, QFile::encodeName(journal) + '\0');
    ::chmod(QFile::encodeName(pf.path()).constData(), 0755);
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    ::chmod(QFile::encodeName(super).constData(), 0666);
    // Readable, not searchable: the journal's look-up fails.
    ::chmod(QFile::encodeName(data).constData(), 0644);
    {
        testsupport::AsOtherUser other;
        if (!other.ok())
            GTEST_SKIP() << "needs the administrator to act as another user";
        EXPECT_EQ(db::removeStaleSuperJournals(main), 0);
    }
    EXPECT_TRUE(QFileInfo::exists(super));
    ::chmod(QFile::encodeName(data).constData(), 0755);
    {
        testsupport::AsOtherUser other;
        ASSERT_TRUE(other.ok());
        EXPECT_EQ(db::removeStaleSuperJournals(main), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(super));
}

namespace {

// A colleague's copy writing `rows` vouchers into `file` as the share lets
// it while this copy's locks are gone: its own connection, taking no lock.
bool colleagueSaves(const QString& file, int rows)
{
    sqlite3* h = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, "unix-none") == SQLITE_OK;
    ok = ok && sqlite3_exec(h, "PRAGMA synchronous=FULL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < rows; ++i)
        ok = sqlite3_exec(h, QStringLiteral("INSERT INTO chungtu (sohieuct) VALUES ('PC B%1')").arg(i).toUtf8().constData(),
                          nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

} // namespace

// A copy asleep in the middle of a save while the share let go of its locks:
// a colleague's start took it for gone, swept its session file and mark, and
// saved. Woken, the copy must not finish its commit with the pages it read
// before it slept: the commit is refused before a page of it is written and
// told why, the files stay whole with the colleague's rows, and nothing it
// left is played back later. Its next save, read anew, goes through.
TEST(SessionFile, ACopyWhoseSessionWasSweptWhileItSleptCommitsNothing)
{
    testsupport::ProgramFolder pf;
    const QString share = pf.file(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(share));
    const QStringList names{QStringLiteral("a"), QStringLiteral("b")};
    for (const QString& n : names)
        ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/TCCDgoc.MDB"), share + u'/' + n + QStringLiteral(".MDB")));
    db::Session& s = db::Session::instance();
    s.detachAll();
    ASSERT_TRUE(placeSession(share));
    for (const QString& n : names)
        ASSERT_TRUE(s.attach(n, share + u'/' + n + QStringLiteral(".MDB")));
    const auto count = [&](const QString& schema, const char* like) {
        return s.scalar(QStringLiteral("SELECT count(*) FROM %1.chungtu WHERE sohieuct LIKE '%2'").arg(schema, QLatin1String(like)))
            .toInt();
    };

    for (const bool twoFiles : {true, false}) {
        SCOPED_TRACE(twoFiles ? "a save over two files" : "a save over one file");
        const QStringList writes = twoFiles ? names : QStringList{names[0]};
        const int before = count(names[0], "PC B%");
        {
            db::WriteTransaction tx(s, writes);
            ASSERT_TRUE(tx.ok()) << s.lastError().toStdString();
            for (const QString& n : writes)
                ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO %1.chungtu (sohieuct) VALUES ('PC A')").arg(n)));
            // Asleep: the colleague's start sweeps the session as that of a
            // copy that has gone, then saves.
            const QString mark = heldSessionMark();
            ASSERT_FALSE(mark.isEmpty());
            ASSERT_TRUE(QFile::remove(mark));
            QFile::remove(s.mainFile()); // gone already after an earlier sweep
            for (const QString& n : writes)
                ASSERT_TRUE(colleagueSaves(share + u'/' + n + QStringLiteral(".MDB"), 20));

            EXPECT_FALSE(tx.commit());
            EXPECT_EQ(s.lastErrorCode(), db::commitRefusedCode()) << s.lastError().toStdString();
            const db::WriteObstacle why = db::lastWriteObstacle(s, writes);
            EXPECT_EQ(why.kind, db::WriteObstacle::SessionTaken);
            EXPECT_EQ(why.path, mark);
            const QString told = obstacleMessage(why);
            EXPECT_TRUE(told.startsWith(QStringLiteral("Chưa ghi được vì trong lúc máy này tạm dừng (ngủ)")))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("Số liệu vừa nhập vẫn còn nguyên"))) << told.toStdString();
        }
        // The files as the colleague left them, for any connection that
        // opens them next.
        for (const QString& n : writes) {
            db::Session next;
            ASSERT_TRUE(next.attach(QStringLiteral("f"), share + u'/' + n + QStringLiteral(".MDB")));
            EXPECT_TRUE(next.integrityCheck(QStringLiteral("f")));
            EXPECT_EQ(next.scalar(QStringLiteral("SELECT count(*) FROM f.chungtu WHERE sohieuct LIKE 'PC B%'")).toInt(),
                      before + 20);
            EXPECT_EQ(next.scalar(QStringLiteral("SELECT count(*) FROM f.chungtu WHERE sohieuct = 'PC A'")).toInt(), 0);
            next.detachAll();
            EXPECT_FALSE(QFileInfo::exists(share + u'/' + n + QStringLiteral(".MDB-journal")));
        }

        // The next save holds a mark of its own again and commits.
        {
            db::WriteTransaction tx(s, writes);
            ASSERT_TRUE(tx.ok()) << s.lastError().toStdString();
            for (const QString& n : writes)
                ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO %1.chungtu (sohieuct) VALUES ('PC A2')").arg(n)));
            EXPECT_TRUE(tx.commit()) << s.lastError().toStdString();
        }
        EXPECT_TRUE(QFileInfo::exists(heldSessionMark()));
        EXPECT_EQ(QFileInfo(heldSessionMark()).absolutePath(), QFileInfo(sessionFolder(share)).absoluteFilePath());
        for (const QString& n : writes) {
            EXPECT_EQ(count(n, "PC B%"), before + 20);
            EXPECT_EQ(count(n, "PC A"), 0);
            EXPECT_GE(count(n, "PC A2"), 1);
            EXPECT_TRUE(s.integrityCheck(n));
        }
    }
    s.detachAll();
    releaseSession();
}
