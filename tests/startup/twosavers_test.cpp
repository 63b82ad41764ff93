// Two machines saving vouchers on the same data files at once, with a third
// renaming a counterparty (a save across the reference and finance files)
// beside them: every save waits its turn and goes through, no voucher is
// torn, the files stay sound, and neither machine crowds the other out (a
// save kept from its turn past the write wait fails, and none may).
//
// Each machine makes a fixed number of saves, all starting together;
// DORVANEL_SOAK_SAVES asks for a longer run (the figures are printed at the
// end).
#include "support/cashvouchers.h"
#include "support/runcontexts.h"
#include "support/testsupport.h"
#include "catalogs/counterparties.h"
#include "platform/db/session.h"
#include "startup/datafiles.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include "support/writeresults.h"
#include "support/seed.h"

using testsupport::written;

namespace {

// One machine: its own main file and work database, the shared data files.
bool openMachine(const QString& shared, const QString& own)
{
    // The session and the shared state G() belong to the whole process, which is why each machine
    // runs as a child process and not as a thread.
    db::Session& s = db::Session::instance();
    if (!s.useMainFile(own + QStringLiteral("/session.sqlite")))
        return false;
    // The write wait is set before the shared files are attached, so this session never holds them
    // without it.
    datafiles::installWriteWait(s);
    // Finance, reference and assets come from the shared folder and are contended for; only the
    // work database is the machine's own. The first attach to fail ends the chain, and the caller
    // then exits with code 3.
    if (!s.attach(db::schema::Finance, shared + QStringLiteral("/TCCD2015.MDB")) ||
        !s.attach(db::schema::Reference, shared + QStringLiteral("/HT2015.MDB")) ||
        !s.attach(db::schema::Assets, shared + QStringLiteral("/VTTS.MDB")) ||
        !s.attach(db::schema::Work, own + QStringLiteral("/HT.MDB")))
        return false;
    // The global handles all point at the one session and differ only in schema. They are filled
    // in after every attach has succeeded.
    SharedState& g = G();
    g.gDbTaiChinh = db::Database(&s, db::schema::Finance);
    g.gDbThamKhao = db::Database(&s, db::schema::Reference);
    g.gDbVTTS = db::Database(&s, db::schema::Assets);
    g.gDbHTLocal = db::Database(&s, db::schema::Work);
    g.gNamLamViec = QStringLiteral("2015");
    g.gNgayKhoaSo = QStringLiteral(" ");
    g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
    return true;
}

// The machines start their saves together: each says it is ready and waits
// for the word on its input.
bool readyAndGo()
{
    // std::endl flushes, which matters because the output is a pipe: a "ready" left in the buffer
    // would keep the parent waiting while this process waits for its word.
    std::cout << "ready" << std::endl;
    std::string word;
    // getline drops the line end, so the parent's "go\n" compares equal to "go". A closed input or
    // another word gives false, and the caller exits with code 4.
    return bool(std::getline(std::cin, word)) && word == "go";
}

// args: shared folder, own folder, machine word, saves.
int saveLoop(const QStringList& a)
{
    if (a.size() < 4 || !openMachine(a[0], a[1]))
        return 3;
    int notices = 0;
    // Every notice is answered "ok" at once, since nobody is there to reply. Waiting notices are
    // only counted; other texts are printed so that they reach the parent's failure output.
    msg::setHandler(
        [&](const QString& text, NoticeKind) {
            if (text == datafiles::waitingMessage())
                ++notices;
            else
                std::cout << "message " << text.toStdString() << std::endl;
            return QStringLiteral("ok");
        },
        [] {});
    const WriteContext ctx = testsupport::sharedWriteContext();
    const int count = a[3].toInt();
    int saved = 0, failed = 0;
    if (!readyAndGo())
        return 4;
    // The loop counts attempts, not successes: a failed save is not tried again, so saved and
    // failed always add up to the count asked for.
    while (saved + failed < count) {
        // The attempt number goes into both the voucher number and its contents. Machine 1's third
        // attempt is "PC 1-2"; the machine word keeps the two savers' numbers apart.
        const vouchers::SaveResult r =
            vouchers::saveVoucher(ctx, testsupport::tenLineVoucher(QStringLiteral("PC %1-%2").arg(a[2]).arg(saved + failed), saved + failed));
        if (r.ok) {
            ++saved;
        } else {
            ++failed;
            std::cout << "failed " << r.message.toStdString() << " / " << db::Session::instance().lastError().toStdString()
                      << std::endl;
        }
    }
    // tally() reads this line back by position, so the order saved, failed, notices must stay the
    // same here, in the rename loop and there.
    std::cout << "done " << saved << ' ' << failed << ' ' << notices << std::endl;
    db::Session::instance().detachAll();
    return 0;
}
// Registration happens while this constant is initialised, before the child's arguments are looked
// at. The word must match the one after "--child=" in the test.
const bool saveRegistered = testsupport::registerChild("twosavers-save", saveLoop);

// Takes the same four arguments as saveLoop so the test can start all three alike, though the
// machine word is not used here.
int colleagueRenameLoop(const QStringList& a)
{
    if (a.size() < 4 || !openMachine(a[0], a[1]))
        return 3;
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    const WriteContext ctx = testsupport::sharedWriteContext();
    db::Session& s = db::Session::instance();
    // The test seeds a single counterparty, so a query without a WHERE clause can only find that
    // row.
    const qint64 id = s.scalar(QStringLiteral("SELECT id FROM reference.doituong")).toLongLong();
    QString current = s.scalar(QStringLiteral("SELECT tendoituong FROM reference.doituong")).toString();
    const int count = a[3].toInt();
    int saved = 0, failed = 0;
    if (!readyAndGo())
        return 4;
    while (saved + failed < count) {
        counterparties::Row v;
        // The name follows the successes, so a failed rename tries the same name again. After 30
        // good saves the row reads "Công ty số 30", which the test checks at its end.
        v.tendoituong = QStringLiteral("Công ty số %1").arg(saved + 1);
        v.tenphongban = QStringLiteral("Phòng A");
        const counterparties::Rename carry{current, QStringLiteral("Phòng A")};
        QString error;
        // A save counts only if it returns the id of the row being renamed. The current name moves
        // on only then, because the next rename must state the name the row really holds.
        if (written(counterparties::save(ctx, id, v, &carry), &error) == id) {
            current = v.tendoituong;
            ++saved;
        } else {
            ++failed;
            std::cout << "failed " << error.toStdString() << std::endl;
        }
    }
    std::cout << "done " << saved << ' ' << failed << " 0" << std::endl;
    s.detachAll();
    return 0;
}
const bool renameRegistered = testsupport::registerChild("twosavers-rename", colleagueRenameLoop);

// The -1 values stay when a child never printed its closing line, so a crash cannot pass for a run
// with zero failures.
struct Tally {
    int saved = -1, failed = -1, notices = -1;
    QByteArray out;
};

// Takes the last "done " in the output and splits what follows its five characters: "done 30 0 2"
// gives 30 saved, 0 failed, 2 notices. Reading empties the process's output, so call it once per
// process and use the kept copy in messages.
Tally tally(QProcess& p)
{
    Tally t;
    t.out = p.readAllStandardOutput();
    const qsizetype at = t.out.lastIndexOf("done ");
    if (at >= 0) {
        const QList<QByteArray> w = t.out.mid(at + 5).trimmed().split(' ');
        t.saved = w.value(0).toInt();
        t.failed = w.value(1).toInt();
        t.notices = w.value(2).trimmed().toInt();
    }
    return t;
}

} // namespace

TEST(TwoSavers, SavesWaitTheirTurnAndAllGoThrough)
{
    (void)saveRegistered;
    (void)renameRegistered;
    testsupport::ProgramFolder pf;
    const QString shared = pf.file(QStringLiteral("dulieu"));
    ASSERT_TRUE(QDir().mkpath(shared));
    for (auto [tpl, name] : {std::pair{"TCCDgoc.MDB", "TCCD2015.MDB"}, std::pair{"HTTKgoc.MDB", "HT2015.MDB"},
                             std::pair{"VTTSgoc.mdb", "VTTS.MDB"}}) {
        const QString path = shared + u'/' + QLatin1String(name);
        ASSERT_TRUE(QFile::copy(pf.data() + u'/' + QLatin1String(tpl), path));
        // QFile::copy carries the template's permissions over, so a read-only template would give
        // a data file that no machine could write to.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    {
        // This session lives only in its own block and lets go of the reference file before any
        // machine starts.
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("h"), shared + QStringLiteral("/HT2015.MDB")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO h.doituong (tendoituong, tenphongban, idphongban, idloaidoituong)"
                                          " VALUES ('Công ty số 0', 'Phòng A', 0, 0)")));
        s.detachAll();
    }
    const QStringList machines = {QStringLiteral("may1"), QStringLiteral("may2"), QStringLiteral("may3")};
    for (const QString& m : machines) {
        const QString own = pf.file(m);
        ASSERT_TRUE(QDir().mkpath(own));
        ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/HTgoc.MDB"), own + QStringLiteral("/HT.MDB")));
        QFile::setPermissions(own + QStringLiteral("/HT.MDB"), QFile::ReadOwner | QFile::WriteOwner);
    }
    const int saves = qEnvironmentVariableIsSet("DORVANEL_SOAK_SAVES") ? qEnvironmentVariableIntValue("DORVANEL_SOAK_SAVES")
                                                                       : 30;
    QProcess p[3];
    for (int i = 0; i < 3; ++i) {
        // The first two processes save vouchers and the third renames, so t[2] below always holds
        // the renames.
        const QString child = i < 2 ? QStringLiteral("--child=twosavers-save") : QStringLiteral("--child=twosavers-rename");
        p[i].start(QCoreApplication::applicationFilePath(),
                   {child, shared, pf.file(machines[i]), QString::number(i + 1), QString::number(saves)});
        ASSERT_TRUE(p[i].waitForStarted(30000));
    }
    // All three open their files first, then save together.
    QByteArray before[3];
    for (int i = 0; i < 3; ++i) {
        // Output may arrive in pieces, so it is gathered until the whole "ready" line is there.
        // The loop also ends if the child exits or stays silent for 60 seconds, and the check
        // below then fails.
        while (!before[i].contains("ready\n") && p[i].state() == QProcess::Running && p[i].waitForReadyRead(60000))
            before[i] += p[i].readAllStandardOutput();
        ASSERT_TRUE(before[i].contains("ready\n")) << before[i].toStdString() << p[i].readAllStandardError().toStdString();
    }
    for (QProcess& q : p)
        q.write("go\n");
    Tally t[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(p[i].waitForFinished(600000));
        t[i] = tally(p[i]);
        EXPECT_EQ(p[i].exitCode(), 0) << t[i].out.toStdString() << p[i].readAllStandardError().toStdString();
    }
    std::cout << "[ soak     ] " << saves << " saves each: machine 1 saved " << t[0].saved << " (failed " << t[0].failed
              << ", waited over 1 s " << t[0].notices << "), machine 2 saved " << t[1].saved << " (failed " << t[1].failed
              << ", waited over 1 s " << t[1].notices << "), renames " << t[2].saved << " (failed " << t[2].failed << ")"
              << std::endl;
    // Every save of each machine went through: none was kept from its turn
    // past the write wait. (How many each made in a given time is no measure
    // of fairness: a machine the system leaves unscheduled saves fewer.)
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t[i].failed, 0) << t[i].out.toStdString();
        EXPECT_EQ(t[i].saved, saves) << t[i].out.toStdString();
    }

    // The files are opened afresh once all three processes have ended, so the counts come from
    // what was really written to disk.
    db::Session s;
    ASSERT_TRUE(s.attach(db::schema::Finance, shared + QStringLiteral("/TCCD2015.MDB")));
    ASSERT_TRUE(s.attach(db::schema::Reference, shared + QStringLiteral("/HT2015.MDB")));
    ASSERT_TRUE(s.attach(db::schema::Assets, shared + QStringLiteral("/VTTS.MDB")));
    for (const QString& sc : {db::schema::Finance, db::schema::Reference, db::schema::Assets})
        EXPECT_TRUE(s.integrityCheck(sc)) << sc.toStdString();
    const auto n = [&](const char* sql) { return s.scalar(QString::fromUtf8(sql)).toLongLong(); };
    const qint64 vouchersSaved = n("SELECT count(*) FROM finance.chungtu");
    EXPECT_EQ(vouchersSaved, t[0].saved + t[1].saved);
    // Looks for torn vouchers: each is saved with ten lines, so any voucher with another number of
    // lines is counted, and none may be.
    EXPECT_EQ(n("SELECT count(*) FROM finance.chungtu c WHERE (SELECT count(*) FROM finance.chitietct l"
                " WHERE l.idct = c.id) <> 10"),
              0);
    // Each voucher leaves a fixed number of rows in the other tables. With 30 saves per machine
    // that is 60 vouchers, 180 summary rows and 60 rows in each of the next three. Two of those
    // tables are in the assets file, so a save that reached only one file would upset the counts.
    EXPECT_EQ(n("SELECT count(*) FROM finance.tonghopchitietct"), 3 * vouchersSaved);
    EXPECT_EQ(n("SELECT count(*) FROM finance.vattuHH"), vouchersSaved);
    EXPECT_EQ(n("SELECT count(*) FROM assets.TSCD"), vouchersSaved);
    EXPECT_EQ(n("SELECT count(*) FROM assets.ChitietNGHM"), vouchersSaved);
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT tendoituong FROM reference.doituong")).toString(),
              QStringLiteral("Công ty số %1").arg(t[2].saved));
    s.detachAll();
}
