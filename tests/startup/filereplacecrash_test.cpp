// The exit work's compaction of a grown file and the replacement of a file in
// use by a chosen copy, each killed at every file call it makes in turn (a
// power cut, a logout): after every kill the file passes its integrity check
// and holds the old content or the new, whole, and the next start's check of
// the file leaves nothing of the step beside it.
#include "startup/datafiles_fixture.h"
#include "startup/datafiles.h"
#include "support/faultvfs.h"
#include "support/killchild.h"
#include "support/powercut.h"
#include "support/yearfiles.h"

#include <QtCore/QDir>
#include <cstdio>
#include "support/seed.h"

using namespace datafilestest;

namespace {

const char* kFileReplaceDir = "DORVANEL_FILE_REPLACE_DIR";

// Every table of the file with its rows, in a fixed order: what "the same
// content" means for a file the engine may lay out anew.
QString contentOf(const QString& path)
{
    db::Session s;
    if (!s.attach(QStringLiteral("x"), path))
        return QStringLiteral("(cannot open)");
    QStringList out;
    const db::Recordset tables = s.query(QStringLiteral("SELECT name FROM x.sqlite_master WHERE type = 'table'"
                                                        " ORDER BY name"));
    for (int i = 0; i < tables.recordCount(); ++i) {
        const QString t = tables.valueAt(i, 0).toString();
        out << t
            << testsupport::joinedRows(s.query(QStringLiteral("SELECT * FROM x.") + db::quoteIdent(t) +
                                               QStringLiteral(" ORDER BY rowid")))
                   .join(u';');
    }
    s.detachAll();
    return out.join(u'\n');
}

QString integrity(const QString& path)
{
    db::Session s;
    if (!s.attach(QStringLiteral("x"), path))
        return QStringLiteral("(cannot open)");
    const QString r = s.scalar(QStringLiteral("PRAGMA x.integrity_check")).toString();
    s.detachAll();
    return r;
}

// A finance file of the year with `vouchers` vouchers of a few lines each.
void fillFinance(const QString& path, int vouchers, const char* text)
{
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("x"), path));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                      "INSERT INTO x.chungtu (SOCT, sohieuct, Loaict, Ngayct, ngayctchuan) "
                                      "SELECT i, 'PC ' || i, 'Phiếu chi', '05/01/2015', '20150105' FROM n"),
                       {vouchers}))
        << s.lastError().toStdString();
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO x.chitietct (idct, diengiai, matkno, matkco, sotienvnd) "
                                      "SELECT c.id, ? || ' ' || c.id || ' dòng ' || k.k, '6612', '1111', 1000 * k.k "
                                      "FROM x.chungtu c, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) k"),
                       {QString::fromUtf8(text)}))
        << s.lastError().toStdString();
    s.detachAll();
}

class FileReplaceCrash : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        QDir().mkpath(folder);
        QDir().mkpath(chosenFolder);
        ASSERT_TRUE(QFile::copy(data(QStringLiteral("TCCDgoc.MDB")), inUse));
        QFile::setPermissions(inUse, QFile::ReadOwner | QFile::WriteOwner);
    }
    // What the next start does first with the file: its check, which rolls
    // back a write a kill left unfinished. Nothing of the step stays beside
    // the file. The check's own record of the file found good may: the
    // check keeps it once the file's time has settled, which the time the
    // kill and the check took decides, not the step.
    void nextStart()
    {
        EXPECT_TRUE(KiemtraMDB(inUse, QStringLiteral("TC"), QStringLiteral("kiem tra sau khi bi ngat")));
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        if (left.removeAll(QStringLiteral("kiemtra.lst")) > 0) {
            const QByteArray record = testsupport::readFile(folder + QStringLiteral("/kiemtra.lst"));
            EXPECT_TRUE(record.contains("\"tccd2015.mdb\"")) << record.constData();
        }
        EXPECT_EQ(left, QStringList{QStringLiteral("TCCD2015.MDB")});
        EXPECT_EQ(integrity(inUse), QStringLiteral("ok"));
    }
    void restore(const QByteArray& bytes)
    {
        for (const QString& f : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(folder + u'/' + f);
        testsupport::writeFile(inUse, bytes);
    }

    const QString folder = pf.file(QStringLiteral("ketoan"));
    const QString chosenFolder = pf.file(QStringLiteral("chon"));
    const QString inUse = folder + QStringLiteral("/TCCD2015.MDB");
    const QString chosen = chosenFolder + QStringLiteral("/TCCD2015.MDB");
};

} // namespace

// The children's side: one step, killed where the sweep says.
TEST(FileReplaceCrashChild, Compaction)
{
    const QByteArray dir = qgetenv(kFileReplaceDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "started by FileReplaceCrash only";
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    const QString path = QString::fromLocal8Bit(dir) + QStringLiteral("/ketoan/TCCD2015.MDB");
    const bool power = testsupport::faultvfs::armPowerCutFromEnvironment();
    if (!power)
        testsupport::faultvfs::armKillFromEnvironment();
    const bool compacted = compactMDB(path, QString());
    testsupport::faultvfs::clear();
    std::printf(compacted ? "done\n" : "failed\n");
    std::fflush(stdout);
    if (power)
        testsupport::faultvfs::powerCutNow();
}

TEST(FileReplaceCrashChild, Replace)
{
    const QByteArray dir = qgetenv(kFileReplaceDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "started by FileReplaceCrash only";
    msg::setHandler([](const QString&, NoticeKind) { return QStringLiteral("ok"); }, [] {});
    const QString root = QString::fromLocal8Bit(dir);
    const bool power = testsupport::faultvfs::armPowerCutFromEnvironment();
    if (!power)
        testsupport::faultvfs::armKillFromEnvironment();
    const bool ok = datafiles::replaceFileInUse(root + QStringLiteral("/chon/TCCD2015.MDB"),
                                                root + QStringLiteral("/ketoan/TCCD2015.MDB"),
                                                QStringLiteral("thay file dang dung"));
    testsupport::faultvfs::clear();
    std::printf(ok ? "done\n" : "failed\n");
    std::fflush(stdout);
    if (power)
        testsupport::faultvfs::powerCutNow();
}

TEST_F(FileReplaceCrash, TheExitCompactionKilledAtEveryFileCallLeavesTheFileWhole)
{
    // A file grown and then thinned out: the compaction moves most pages.
    fillFinance(inUse, 200, "Chi");
    {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("x"), inUse));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM x.chitietct WHERE idct % 3 <> 0")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM x.chungtu WHERE id % 3 <> 0")));
        s.detachAll();
    }
    const QByteArray pristine = testsupport::readFile(inUse);
    const QString content = contentOf(inUse);
    testsupport::KillSweep t;
    t.child = QStringLiteral("FileReplaceCrashChild.Compaction");
    t.env = {{kFileReplaceDir, pf.path()}};
    const int kills = testsupport::runKillSweep(t, [&](int) { restore(pristine); }, [&](int) {
        nextStart();
        EXPECT_EQ(contentOf(inUse), content);
    });
    // The run that went through compacted the file.
    nextStart();
    EXPECT_EQ(contentOf(inUse), content);
    EXPECT_LT(QFileInfo(inUse).size(), pristine.size());
    EXPECT_GT(kills, 20);
    std::printf("[ crash    ] compaction killed before each of its %d file calls, file whole every time\n", kills);
}

TEST_F(FileReplaceCrash, TheReplaceOfTheFileInUseKilledAtEveryFileCallLeavesTheOldOrTheNewFile)
{
    // The chosen copy is larger than the file in use, with other vouchers.
    fillFinance(inUse, 30, "Cũ");
    ASSERT_TRUE(QFile::copy(data(QStringLiteral("TCCDgoc.MDB")), chosen));
    QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner);
    fillFinance(chosen, 120, "Mới");
    const QByteArray pristine = testsupport::readFile(inUse);
    const QString before = contentOf(inUse), after = contentOf(chosen);
    ASSERT_NE(before, after);
    int old = 0, fresh = 0;
    testsupport::KillSweep t;
    t.child = QStringLiteral("FileReplaceCrashChild.Replace");
    t.env = {{kFileReplaceDir, pf.path()}};
    const int kills = testsupport::runKillSweep(t, [&](int) { restore(pristine); }, [&](int) {
        nextStart();
        const QString now = contentOf(inUse);
        EXPECT_TRUE(now == before || now == after);
        (now == before ? old : fresh) += 1;
    });
    nextStart();
    EXPECT_EQ(contentOf(inUse), after);
    EXPECT_GT(old, 0);
    EXPECT_GT(fresh, 0);
    std::printf("[ crash    ] replace killed before each of its %d file calls: %d old, %d new\n", kills, old, fresh);
}

// The same two steps cut by a power failure at each of their file calls and
// right after they ended: as the disk holds the folder then (writes not
// synced lost, kept or torn, name changes not synced undone) the file is the
// old one or the new one, whole, and the new one once the step said it was
// done.
TEST_F(FileReplaceCrash, ACutOfThePowerDuringACompactionOrAReplaceLeavesTheOldOrTheNewFile)
{
    fillFinance(inUse, 200, "Chi");
    {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("x"), inUse));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM x.chitietct WHERE idct % 3 <> 0")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM x.chungtu WHERE id % 3 <> 0")));
        s.detachAll();
    }
    ASSERT_TRUE(QFile::copy(data(QStringLiteral("TCCDgoc.MDB")), chosen));
    QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner);
    fillFinance(chosen, 120, "Mới");
    const QByteArray pristine = testsupport::readFile(inUse);
    const QString before = contentOf(inUse);
    const struct {
        const char* child;
        QString after; // the content once the step is done
    } steps[] = {{"FileReplaceCrashChild.Compaction", before}, {"FileReplaceCrashChild.Replace", contentOf(chosen)}};
    for (const auto& st : steps) {
        SCOPED_TRACE(st.child);
        int old = 0, fresh = 0;
        testsupport::PowerCutSweep t;
        t.child = QString::fromLatin1(st.child);
        t.env = {{kFileReplaceDir, pf.path()}};
        t.folders = {folder};
        const int cuts = testsupport::runPowerCutSweep(t, [&](int) { restore(pristine); },
                                                       [&](int, const QString&, bool done) {
                                                           EXPECT_EQ(integrity(inUse), QStringLiteral("ok"));
                                                           const QString now = contentOf(inUse);
                                                           if (done) {
                                                               EXPECT_EQ(now, st.after);
                                                           } else {
                                                               EXPECT_TRUE(now == before || now == st.after);
                                                           }
                                                           (now == before ? old : fresh) += 1;
                                                       });
        EXPECT_GT(cuts, 10);
        std::printf("[ power    ] %s cut before each of its %d file calls and after: %d old, %d new\n", st.child,
                    cuts, old, fresh);
    }
}
