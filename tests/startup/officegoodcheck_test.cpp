// The record of data files found good lies beside them on the office's
// share: a file one machine checked and closed cleanly is not read through
// again by the next machine that starts on it, whatever path that machine
// reaches the share by; a commit after it (a save after the clean close, a
// machine cut off after its save), a journal of an unfinished write, or any
// other change of the file brings the full check back, which finds the
// damage and repairs it as always.
#include "startup/datafiles.h"
#include "startup/datafiles_fixture.h"

#include <QtCore/QDate>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <functional>
#include <iostream>
#include "support/seed.h"

namespace {

// Machine A with its clock an hour behind the share's server: a save, then
// the clean close that records the file good. args: the file. Says how far
// its clock is behind the file's time (seconds).
int saveAndCloseBehind(const QStringList& a)
{
    if (a.isEmpty())
        return 2;
    {
        db::Session s;
        if (!s.attach(QStringLiteral("f"), a[0]) ||
            !testsupport::seed(s, QStringLiteral("INSERT INTO f.chungtu (sohieuct) VALUES ('PT09')")) ||
            !testsupport::seed(s, QStringLiteral("UPDATE f.khoa SET solanupdate = solanupdate + 1")))
            return 3;
        s.detachAll();
    }
    datafiles::rememberLeftGood(a[0]);
    std::cout << "behind " << QDateTime::currentDateTime().secsTo(QFileInfo(a[0]).lastModified()) << std::endl;
    return 0;
}
const bool behindRegistered = testsupport::registerChild("goodcheck-behind", saveAndCloseBehind);

class OfficeGoodCheck : public datafilestest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        ASSERT_TRUE(office.isValid());
        ASSERT_TRUE(QDir().mkpath(office.filePath(QStringLiteral("server/ketoan"))));
        // Machine A reaches the folder as it is, machine B through a link of
        // its own, under another name.
        ASSERT_TRUE(QFile::link(office.filePath(QStringLiteral("server/ketoan")), office.filePath(QStringLiteral("mayB"))));
        pathA = office.filePath(QStringLiteral("server/ketoan/TCCD2015.MDB"));
        pathB = office.filePath(QStringLiteral("mayB/TCCD2015.MDB"));
    }
    static void run(const QString& path, const QStringList& statements)
    {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), path)) << s.lastError().toStdString();
        for (const QString& sql : statements)
            ASSERT_TRUE(testsupport::seed(s, sql)) << sql.toStdString() << ": " << s.lastError().toStdString();
        s.detachAll();
    }
    // A voucher saved through machine A's path.
    void saveOnA() { run(pathA, {QStringLiteral("INSERT INTO f.chungtu (sohieuct) VALUES ('PT09')"),
                                 QStringLiteral("UPDATE f.khoa SET solanupdate = solanupdate + 1")}); }
    // Damage only the whole-file check sees (a wrong free-page count), the
    // file's time left as it was.
    void damageKeepingTime()
    {
        const QDateTime time = QFileInfo(pathA).lastModified();
        QByteArray bytes = testsupport::readFile(pathA);
        qToBigEndian<quint32>(qFromBigEndian<quint32>(bytes.constData() + 36) + 5, bytes.data() + 36);
        testsupport::writeFile(pathA, bytes);
        datafilestest::setModified(pathA, time);
    }
    QString kept() const { return pathA + QDate::currentDate().toString(QStringLiteral("ddMMyy")); }

    QTemporaryDir office;
    QString pathA, pathB;
};

} // namespace

TEST_F(OfficeGoodCheck, NextMachineChecksInFullOnlyWhatChangedSinceAMachineFoundItGood)
{
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    struct Case {
        const char* what;
        // What machine A does after its start's check, up to the damage.
        std::function<void()> onA;
        bool fullCheck;
    };
    const Case cases[] = {
        {"checked at A's start, nothing written since", [] {}, false},
        {"saved on A, then closed cleanly",
         [&] {
             saveOnA();
             datafiles::rememberLeftGood(pathA);
         },
         false},
        // A share that keeps the times its writers give: the file's time put
        // by a machine whose clock is an hour ahead of the server's.
        {"saved on A, its time an hour ahead of the server's clock, then closed cleanly",
         [&] {
             saveOnA();
             datafilestest::setModified(pathA, QDateTime::currentDateTime().addSecs(3600));
             datafiles::rememberLeftGood(pathA);
         },
         false},
        {"saved on A after its clean close",
         [&] {
             datafiles::rememberLeftGood(pathA);
             saveOnA();
         },
         true},
        {"A cut off after its save (no clean close)", [&] { saveOnA(); }, true},
        {"A cut off during a save (its journal left)",
         [&] {
             datafiles::rememberLeftGood(pathA);
             testsupport::writeFile(pathA + QStringLiteral("-journal"), QByteArray());
         },
         true},
        // Made writable again at B's start: its contents and time unchanged,
        // the record still holds it good.
        {"made read-only after A's check (a copy tool)",
         [&] { QFile::setPermissions(pathA, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther); }, false},
        {"the file changed outside the engine",
         [&] {
             datafiles::rememberLeftGood(pathA);
             datafilestest::setModified(pathA, hourAgo.addSecs(60));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : {pathA, pathA + QStringLiteral("-journal"), kept()})
            QFile::remove(f);
        QFile::remove(office.filePath(QStringLiteral("server/ketoan/kiemtra.lst")));
        ASSERT_TRUE(QFile::copy(data(QStringLiteral("TCCDgoc.MDB")), pathA));
        QFile::setPermissions(pathA, QFile::ReadOwner | QFile::WriteOwner);
        run(pathA, {QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 800)"
                                   " INSERT INTO f.chitietct (idct, diengiai) SELECT i, printf('%0400d', i) FROM c"),
                    QStringLiteral("DELETE FROM f.chitietct WHERE idct > 400")});
        datafilestest::setModified(pathA, hourAgo);

        // Machine A's start: checked in full, the record beside the file.
        ASSERT_TRUE(KiemtraMDB(pathA, QStringLiteral("TC"), QStringLiteral("A")));
        ASSERT_TRUE(QFileInfo::exists(office.filePath(QStringLiteral("server/ketoan/kiemtra.lst"))));
        c.onA();
        damageKeepingTime();

        // Machine B's start.
        rec.texts.clear();
        EXPECT_TRUE(KiemtraMDB(pathB, QStringLiteral("TC"), QStringLiteral("B")));
        EXPECT_EQ(QFileInfo::exists(kept()), c.fullCheck);
        EXPECT_EQ(rec.texts.size(), c.fullCheck ? 1 : 0);
        EXPECT_TRUE(QFileInfo(pathB).permissions() & QFile::WriteOwner);
        if (c.fullCheck) {
            // Repaired, and recorded good as it now stands: the next start
            // reads it through no more.
            db::Session s;
            ASSERT_TRUE(s.attach(QStringLiteral("f"), pathB));
            EXPECT_TRUE(s.integrityCheck(QStringLiteral("f")));
            s.detachAll();
        }
    }
    // The machine's own data folder keeps no record of the shared files.
    EXPECT_FALSE(QFileInfo::exists(pf.file(QStringLiteral("data/kiemtra.lst"))));
}

// A start right after another machine's write (no clean close, a moment
// ago) checks the file in full and records it good as it read it: the next
// start reads it through no more, however few seconds have passed; a write
// after that check brings the full check back.
TEST_F(OfficeGoodCheck, AStartRightAfterAColleaguesWriteLeavesTheFileKnownGood)
{
    struct Case {
        const char* what;
        bool writtenAfterTheCheck;
    };
    const Case cases[] = {{"nothing written after the first start's check", false},
                          {"saved again right after the first start's check", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : {pathA, kept()})
            QFile::remove(f);
        QFile::remove(office.filePath(QStringLiteral("server/ketoan/kiemtra.lst")));
        ASSERT_TRUE(QFile::copy(data(QStringLiteral("TCCDgoc.MDB")), pathA));
        QFile::setPermissions(pathA, QFile::ReadOwner | QFile::WriteOwner);
        // The colleague's save, a moment before the start.
        saveOnA();
        ASSERT_TRUE(KiemtraMDB(pathB, QStringLiteral("TC"), QStringLiteral("B")));
        ASSERT_FALSE(QFileInfo::exists(kept()));
        if (c.writtenAfterTheCheck)
            saveOnA();
        damageKeepingTime();

        rec.texts.clear();
        EXPECT_TRUE(KiemtraMDB(pathB, QStringLiteral("TC"), QStringLiteral("B")));
        EXPECT_EQ(QFileInfo::exists(kept()), c.writtenAfterTheCheck);
        EXPECT_EQ(rec.texts.size(), c.writtenAfterTheCheck ? 1 : 0) << rec.texts.join(u'|').toStdString();
    }
}

// The record is written whole under another name and renamed over the old
// one: no file of its making stays beside the data files, and a record cut
// short (or not one at all) only means a full check.
TEST_F(OfficeGoodCheck, RecordIsWholeOrTrustedForNothing)
{
    const QString folder = office.filePath(QStringLiteral("server/ketoan"));
    const QString vtts = folder + QStringLiteral("/VTTS.MDB");
    ASSERT_TRUE(QFile::copy(data(QStringLiteral("TCCDgoc.MDB")), pathA));
    ASSERT_TRUE(QFile::copy(data(QStringLiteral("VTTSgoc.mdb")), vtts));
    for (const QString& f : {pathA, vtts}) {
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
        datafilestest::setModified(f, QDateTime::currentDateTime().addSecs(-3600));
        ASSERT_TRUE(KiemtraMDB(f, f == vtts ? QStringLiteral("VTTS") : QStringLiteral("TC"), QStringLiteral("A")));
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{QStringLiteral("kiemtra.lst"), QStringLiteral("TCCD2015.MDB"),
                                                               QStringLiteral("VTTS.MDB")}));
    const QByteArray whole = testsupport::readFile(folder + QStringLiteral("/kiemtra.lst"));
    EXPECT_TRUE(whole.contains("\"tccd2015.mdb\"") && whole.contains("\"vtts.mdb\"")) << whole.constData();
    struct Case {
        const char* what;
        QByteArray record;
    };
    const Case cases[] = {{"cut short", whole.left(whole.indexOf("|"))}, {"not a record", QByteArray("\x01\x02\xff", 3)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(folder + QStringLiteral("/kiemtra.lst"), c.record);
        damageKeepingTime();
        rec.texts.clear();
        EXPECT_TRUE(KiemtraMDB(pathB, QStringLiteral("TC"), QStringLiteral("B")));
        EXPECT_EQ(rec.texts.size(), 1u);
        QFile::remove(kept());
    }
}

// A machine whose clock is an hour behind the server's leaves the files it
// closed cleanly known good all the same: the file's time is aged against
// the record written beside it, both put by the server's clock.
TEST_F(OfficeGoodCheck, AMachineWhoseClockIsBehindTheServersLeavesTheFilesKnownGood)
{
    (void)behindRegistered;
    ASSERT_TRUE(QFile::copy(data(QStringLiteral("TCCDgoc.MDB")), pathA));
    QFile::setPermissions(pathA, QFile::ReadOwner | QFile::WriteOwner);
    run(pathA, {QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 800)"
                               " INSERT INTO f.chitietct (idct, diengiai) SELECT i, printf('%0400d', i) FROM c"),
                QStringLiteral("DELETE FROM f.chitietct WHERE idct > 400")});
    datafilestest::setModified(pathA, QDateTime::currentDateTime().addSecs(-3600));
    ASSERT_TRUE(KiemtraMDB(pathA, QStringLiteral("TC"), QStringLiteral("A")));

    QProcess a;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), testsupport::clockBehindLibrary());
    // In the sanitizer build the preloaded library comes ahead of the
    // sanitizer's runtime, which would refuse to start; it only moves the clock.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    a.setProcessEnvironment(env);
    a.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=goodcheck-behind"), pathA});
    ASSERT_TRUE(a.waitForFinished(60000));
    const QByteArray out = a.readAllStandardOutput();
    ASSERT_EQ(a.exitCode(), 0) << out.constData() << a.readAllStandardError().constData();
    const qsizetype at = out.indexOf("behind ");
    ASSERT_GE(at, 0) << out.constData();
    EXPECT_GE(out.mid(at + 7).trimmed().toLongLong(), 3500) << out.constData();
    damageKeepingTime();

    rec.texts.clear();
    EXPECT_TRUE(KiemtraMDB(pathB, QStringLiteral("TC"), QStringLiteral("B")));
    EXPECT_FALSE(QFileInfo::exists(kept()));
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
}
