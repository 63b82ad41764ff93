// A save that writes two files in one transaction, killed at random moments:
// after each kill both files are sound and hold the save wholly or not at all.
#include "support/testsupport.h"
#include "support/runcontexts.h"
#include "catalogs/counterparties.h"
#include "platform/db/session.h"
#include "core/globals.h"
#include "core/writecontext.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include "support/writeresults.h"
#include "support/seed.h"

using testsupport::written;

namespace {

const QString kFinance = QStringLiteral("TCCD2015.MDB");
const QString kReference = QStringLiteral("HT2015.MDB");

QString nameOf(int k)
{
    return QStringLiteral("Công ty số %1").arg(k);
}

// The child: the run's session with its main file in the data folder, then
// the counterparty renamed again and again, each rename carried into the
// finance file's voucher lines and opening balances.
int renameLoop(const QStringList& args)
{
    if (args.isEmpty())
        return 2;
    const QString dir = args[0];
    db::Session& s = db::Session::instance();
    if (!s.useMainFile(dir + QStringLiteral("/data/session.sqlite")))
        return 3;
    if (!s.attach(db::schema::Finance, dir + u'/' + kFinance) || !s.attach(db::schema::Reference, dir + u'/' + kReference))
        return 4;
    SharedState& g = G();
    g.gDbTaiChinh = db::Database(&s, db::schema::Finance);
    g.gDbThamKhao = db::Database(&s, db::schema::Reference);
    g.gNamLamViec = QStringLiteral("2015");
    g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
    const WriteContext ctx = testsupport::sharedWriteContext();
    const qint64 id = s.scalar(QStringLiteral("SELECT id FROM reference.doituong")).toLongLong();
    QString current = s.scalar(QStringLiteral("SELECT tendoituong FROM reference.doituong")).toString();
    int k = current.section(u' ', -1).toInt();
    for (bool told = false;; told = true) {
        counterparties::Row v;
        v.tendoituong = nameOf(++k);
        v.tenphongban = QStringLiteral("Phòng A");
        v.loaidoituong = QStringLiteral("Khách hàng");
        const counterparties::Rename carry{current, QStringLiteral("Phòng A")};
        QString error;
        if (written(counterparties::save(ctx, id, v, &carry), &error) != id) {
            std::cout << "error " << error.toStdString() << std::endl;
            return 5;
        }
        current = v.tendoituong;
        if (!told)
            std::cout << "saving" << std::endl;
    }
}
const bool registered = testsupport::registerChild("renameloop", renameLoop);

} // namespace

TEST(SaveCrash, KilledSaveAcrossTwoFilesIsWhollyPresentOrAbsent)
{
    (void)registered;
    testsupport::ProgramFolder pf;
    const QString dir = pf.path();
    ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/TCCDgoc.MDB"), dir + u'/' + kFinance));
    ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), dir + u'/' + kReference));
    for (const QString& f : {kFinance, kReference})
        QFile::setPermissions(dir + u'/' + f, QFile::ReadOwner | QFile::WriteOwner);
    {
        db::Session s;
        ASSERT_TRUE(s.attach(db::schema::Finance, dir + u'/' + kFinance));
        ASSERT_TRUE(s.attach(db::schema::Reference, dir + u'/' + kReference));
        db::WriteTransaction tx(s, {db::schema::Finance, db::schema::Reference});
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO reference.doituong (tendoituong, tenphongban, loaidoituong, idphongban,"
                                          " idloaidoituong) VALUES (?, 'Phòng A', 'Khách hàng', 0, 0)"),
                           {nameOf(0)}))
            << s.lastError().toStdString();
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.chitietct (tendoituongno, tenphongbanno, tendoituongco,"
                                              " tenphongbanco) VALUES (?, 'Phòng A', ?, 'Phòng A')"),
                               {nameOf(0), i % 2 ? nameOf(0) : QStringLiteral("Khác")}))
                << s.lastError().toStdString();
            if (i % 3 == 0) {
                ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.sodudaunam (tendoituong, tenphongban) VALUES (?, 'Phòng A')"),
                                   {nameOf(0)}));
            }
        }
        ASSERT_TRUE(tx.commit());
    }

    QElapsedTimer clock;
    clock.start();
    int trials = 0, lastName = 0, progressed = 0;
    // At least 40 kills (DORVANEL_KILLS asks for more, for a longer run); the
    // bound in time only stops a machine that cannot start the child at all
    // from hanging the run.
    const int want = qMax(40, qEnvironmentVariableIntValue("DORVANEL_KILLS"));
    while (trials < want && clock.elapsed() < 240000 + want * 2000) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=renameloop"), dir});
        ASSERT_TRUE(child.waitForStarted(30000));
        QByteArray out;
        while (!out.contains("saving") && child.state() == QProcess::Running) {
            child.waitForReadyRead(200);
            out += child.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains("saving")) << out.toStdString() << child.readAllStandardError().toStdString();
        QThread::usleep(QRandomGenerator::global()->bounded(60000));
        child.kill();
        child.waitForFinished(30000);
        ++trials;

        // A fresh reader: it rolls back what the kill left half done.
        db::Session s;
        ASSERT_TRUE(s.attach(db::schema::Finance, dir + u'/' + kFinance)) << s.lastError().toStdString();
        ASSERT_TRUE(s.attach(db::schema::Reference, dir + u'/' + kReference)) << s.lastError().toStdString();
        EXPECT_TRUE(s.integrityCheck(db::schema::Finance));
        EXPECT_TRUE(s.integrityCheck(db::schema::Reference));
        const QString name = s.scalar(QStringLiteral("SELECT tendoituong FROM reference.doituong")).toString();
        const int k = name.section(u' ', -1).toInt();
        EXPECT_GE(k, lastName);
        if (k > lastName)
            ++progressed;
        lastName = k;
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM finance.chitietct WHERE tendoituongno = ?"), {name}).toInt(), 30)
            << "trial " << trials << ": catalogue holds " << name.toStdString();
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM finance.chitietct WHERE tendoituongco = ?"), {name}).toInt(), 15);
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM finance.sodudaunam WHERE tendoituong = ?"), {name}).toInt(), 10);
        s.detachAll();
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GE(trials, want);
    // The kills fell while saves were being made.
    EXPECT_GT(progressed, trials / 2);

    // Every kill between the first and the last step of a commit leaves the
    // commit's super-journal beside the child's main file. Once the files
    // were opened again (above, after each kill) no journal names them: the
    // next start removes every one.
    const QString main = dir + QStringLiteral("/data/session.sqlite");
    const QStringList left =
        QDir(dir + QStringLiteral("/data")).entryList({QStringLiteral("session.sqlite-mj*")}, QDir::Files);
    EXPECT_EQ(db::removeStaleSuperJournals(main), left.size());
    EXPECT_EQ(QDir(dir + QStringLiteral("/data")).entryList({QStringLiteral("session.sqlite-mj*")}, QDir::Files),
              QStringList());
    std::cout << "[ crash    ] " << trials << " kills, " << left.size() << " super-journals left, all removed" << std::endl;
    // The files are still whole after the removal.
    db::Session s;
    ASSERT_TRUE(s.attach(db::schema::Finance, dir + u'/' + kFinance));
    ASSERT_TRUE(s.attach(db::schema::Reference, dir + u'/' + kReference));
    const QString name = s.scalar(QStringLiteral("SELECT tendoituong FROM reference.doituong")).toString();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM finance.chitietct WHERE tendoituongno = ?"), {name}).toInt(), 30);
}

// A super-journal goes only when no journal names it any more: one that a
// hot journal still names (a file not opened yet) decides that journal's fate
// and stays; an empty one, one whose journals are gone, one whose journals
// were left without its name and one named only by a journal never synced
// are removed.
TEST(SaveCrash, SuperJournalsStayWhileAJournalTheyListRemains)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString main = dir.filePath(QStringLiteral("session.sqlite"));
    const QString hot = dir.filePath(QStringLiteral("TCCD2015.MDB-journal"));
    // A journal naming its super-journal at its end; hot once its header
    // carries the magic number (written when the journal is synced, before
    // the file itself is touched).
    const auto journalNaming = [](const QByteArray& super, bool synced) {
        const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
        QByteArray journal = (synced ? magic : QByteArray(8, '\0')) + QByteArray(504, 'j');
        journal += QByteArray::fromHex("7fffffff") + super;
        const quint32 len = quint32(super.size());
        const char lenBytes[4] = {char(len >> 24), char(len >> 16), char(len >> 8), char(len)};
        journal += QByteArray(lenBytes, 4);
        journal += QByteArray(4, '\0') + magic;
        return journal;
    };
    testsupport::writeFile(hot, journalNaming(QFile::encodeName(main + QStringLiteral("-mj0A1B2C3D")), true));
    // One killed after naming its super-journal but before its sync: never
    // played back, so its super-journal goes.
    const QString unsynced = dir.filePath(QStringLiteral("VTTS2015.MDB-journal"));
    testsupport::writeFile(unsynced, journalNaming(QFile::encodeName(main + QStringLiteral("-mj44444444")), false));
    testsupport::writeFile(main + QStringLiteral("-mj44444444"), QFile::encodeName(unsynced) + '\0');
    // A journal left without the name (killed before it got there).
    testsupport::writeFile(dir.filePath(QStringLiteral("HT2015.MDB-journal")), QByteArray());
    const QByteArray names = QFile::encodeName(hot) + '\0' + QFile::encodeName(dir.filePath(QStringLiteral("HT2015.MDB-journal"))) + '\0';
    testsupport::writeFile(main + QStringLiteral("-mj0A1B2C3D"), names);
    testsupport::writeFile(main + QStringLiteral("-mj11111111"),
                           QFile::encodeName(dir.filePath(QStringLiteral("HT2015.MDB-journal"))) + '\0' +
                               QFile::encodeName(dir.filePath(QStringLiteral("gone.MDB-journal"))) + '\0');
    testsupport::writeFile(main + QStringLiteral("-mj22222222"), QByteArray());
    testsupport::writeFile(dir.filePath(QStringLiteral("other.sqlite-mj33333333")), QByteArray());
    EXPECT_EQ(db::removeStaleSuperJournals(main), 3);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*-mj*")}, QDir::Files),
              (QStringList{QStringLiteral("other.sqlite-mj33333333"), QStringLiteral("session.sqlite-mj0A1B2C3D")}));
    QFile::remove(hot);
    EXPECT_EQ(db::removeStaleSuperJournals(main), 1);
}

// A super-journal goes only when every journal it lists was read and names
// another super-journal or none: a journal that cannot be read, or whose
// folder is out of sight (a removable disk taken out, a share away), may be
// hot and still need it.
TEST(SaveCrash, ASuperJournalGoesOnlyWhenEveryJournalItListsWasRead)
{
    const auto journalNaming = [](const QByteArray& super) {
        const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
        QByteArray journal = magic + QByteArray(504, 'j') + QByteArray::fromHex("7fffffff") + super;
        const quint32 len = quint32(super.size());
        const char lenBytes[4] = {char(len >> 24), char(len >> 16), char(len >> 8), char(len)};
        return journal + QByteArray(lenBytes, 4) + QByteArray(4, '\0') + magic;
    };
    struct Case {
        const char* what;
        // Makes the journal the super-journal lists, at `journal`.
        std::function<void(const QString& journal, const QString& super)> make;
        bool superGoes;
    };
    const Case cases[] = {
        {"journal gone from a folder that is there", [](const QString&, const QString&) {}, true},
        {"journal's folder gone (disk out)",
         [](const QString& j, const QString&) { QDir(QFileInfo(j).absolutePath()).removeRecursively(); }, false},
        {"journal names no super-journal",
         [](const QString& j, const QString&) { testsupport::writeFile(j, QByteArray(600, 'x')); }, true},
        {"journal names another super-journal",
         [&](const QString& j, const QString& s) { testsupport::writeFile(j, journalNaming(QFile::encodeName(s + u'9'))); },
         true},
        {"journal names this super-journal",
         [&](const QString& j, const QString& s) { testsupport::writeFile(j, journalNaming(QFile::encodeName(s))); },
         false},
        {"journal cannot be read", [](const QString& j, const QString&) { QDir().mkpath(j); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString main = dir.filePath(QStringLiteral("phien/session.sqlite"));
        const QString super = main + QStringLiteral("-mj01020304");
        const QString journal = dir.filePath(QStringLiteral("disk/TCCD2015.MDB-journal"));
        QDir().mkpath(dir.filePath(QStringLiteral("disk")));
        // A second journal, gone, beside it: the one above alone decides.
        testsupport::writeFile(super, QFile::encodeName(dir.filePath(QStringLiteral("phien/VTTS.MDB-journal"))) + '\0' +
                                          QFile::encodeName(journal) + '\0');
        c.make(journal, super);
        EXPECT_EQ(db::removeStaleSuperJournals(main), c.superGoes ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(super), !c.superGoes);
    }
}
