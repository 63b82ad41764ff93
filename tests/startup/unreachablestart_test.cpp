// Start-up with the disk of the data files failing its reads and writes, or
// their folder gone (a disk taken out, a share away): the cause is told, no
// file is repaired, rebuilt or kept aside on the guess that it is damaged, and
// once the disk is back the same files start as they were.
#include "startup/datafiles.h"
#include "startup/programpaths.h"
#include "startup/datafiles_fixture.h"
#include "core/writefailure.h"
#include "platform/db/session.h"
#include "platform/db/writeobstacle.h"
#include "startup/startup.h"
#include "support/faultvfs.h"

#include <QtCore/QDir>
#include <functional>

namespace {

namespace fault = testsupport::faultvfs;

class UnreachableStart : public datafilestest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        SharedState& g = G();
        g.gThuMucChuongTrinh = pf.path();
        startup::buildPaths();
        startup::readStartupMemory();
        // A machine that ran before: its own files are there.
        for (auto [tpl, path] :
             {std::pair{"HTTKgoc.MDB", g.gDuongDanHTNamLocal}, std::pair{"TCCDgoc.MDB", g.gDuongDanTCCDLocal},
              std::pair{"VTTSgoc.mdb", g.gDuongDanVTTSLocal}}) {
            ASSERT_TRUE(QFile::copy(data(QLatin1String(tpl)), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    void TearDown() override
    {
        fault::clear();
        Fixture::TearDown();
    }
    // The data files in use on a share: a copy of the machine's own.
    void useShare()
    {
        SharedState& g = G();
        ASSERT_TRUE(QDir().mkpath(share));
        for (const QString& f : {g.gDuongDanTCCDLocal, g.gDuongDanHTNamLocal, g.gDuongDanVTTSLocal})
            ASSERT_TRUE(QFile::copy(f, share + u'/' + QFileInfo(f).fileName()));
        g.gDuongDanTCCD = share + u'/' + QFileInfo(g.gDuongDanTCCDLocal).fileName();
        deriveDataPaths(g.gDuongDanTCCD);
        ASSERT_EQ(g.gThuMucDuLieu, share);
    }
    // Every file of the folder with its bytes.
    static QStringList contents(const QString& folder)
    {
        QStringList out;
        for (const QString& f : QDir(folder).entryList({QStringLiteral("*.MDB"), QStringLiteral("*.MDB?*")},
                                                         QDir::Files))
            out << f + u'=' + QString::number(qHash(testsupport::readFile(folder + u'/' + f)));
        return out;
    }

    const QString share = pf.file(QStringLiteral("share"));
};

TEST_F(UnreachableStart, TheDataFilesInUseOutOfReachAreToldByTheirCauseAndLeftAsTheyWere)
{
    const struct {
        const char* cause;
        std::function<void()> arm;
        std::function<void()> lift;
        db::WriteObstacle told;
    } cases[] = {
        {"failing disk", [&] { fault::failInputOutput(share); }, [] { fault::clear(); },
         {db::WriteObstacle::IoError, share}},
        {"folder gone", [&] { ASSERT_TRUE(QDir().rename(share, share + QStringLiteral("-rutra"))); },
         [&] { ASSERT_TRUE(QDir().rename(share + QStringLiteral("-rutra"), share)); },
         {db::WriteObstacle::FolderGone, share}},
    };
    useShare();
    const QStringList before = contents(share);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        k.arm();
        rec.texts.clear();
        rec.answers = {QStringLiteral("ok"), QStringLiteral("no")};
        bool localDone = false;
        EXPECT_EQ(startup::checkFiles(localDone), startup::StartOutcome::End);
        k.lift();
        EXPECT_EQ(rec.texts, (QStringList{unreachableAtStartMessage(k.told), startup::useThisMachinesFilesQuestion()}));
        EXPECT_EQ(contents(share), before) << "nothing repaired, rebuilt or kept aside";

        // The disk back: the same files start.
        rec.texts.clear();
        localDone = false;
        EXPECT_EQ(startup::checkFiles(localDone), startup::StartOutcome::Continue);
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
    }
    EXPECT_EQ(unreachableAtStartMessage({db::WriteObstacle::IoError, QStringLiteral("/mnt/ketoan")}),
              QStringLiteral("Ổ đĩa chứa thư mục dữ liệu /mnt/ketoan bị lỗi khi đọc, ghi nên chưa đọc được các file dữ"
                             " liệu trong đó.\r\nCác file này không bị sửa hay thay thế, cần kiểm tra lại ổ đĩa (hoặc"
                             " đường nối mạng tới nó) rồi mở lại các file này!"));
}

// The machine's own files on a failing disk: they are not rebuilt from the
// templates over what they hold; the program cannot start and says why.
TEST_F(UnreachableStart, TheMachinesOwnFilesOnAFailingDiskAreNotRebuilt)
{
    const SharedState& g = G();
    const QString local = g.gThuMucDataLocal;
    const QStringList before = contents(local);
    fault::failInputOutput(local);
    bool localDone = false;
    EXPECT_EQ(startup::checkFiles(localDone), startup::StartOutcome::End);
    fault::clear();
    EXPECT_EQ(rec.texts, QStringList{cannotStartMessage({db::WriteObstacle::IoError, local})});
    EXPECT_EQ(rec.texts.value(0),
              QStringLiteral("Ổ đĩa chứa thư mục ") + local +
                  QStringLiteral(" bị lỗi khi đọc, ghi nên chương trình không mở được các file dữ liệu.\r\nCác file dữ"
                                 " liệu không bị sửa hay thay thế, cần kiểm tra lại ổ đĩa rồi chạy lại chương trình!"));
    QStringList after = contents(local);
    // The work database is this copy's own, made at every start.
    after.removeIf([&](const QString& f) { return f.startsWith(QFileInfo(g.gDuongDanHTLocal).fileName()); });
    EXPECT_EQ(after, before);

    rec.texts.clear();
    localDone = false;
    EXPECT_EQ(startup::checkFiles(localDone), startup::StartOutcome::Continue);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
}

// A folder whose path is longer than the files made in it can be opened by
// (250 letters, 677 bytes): the cause is told, not a damaged template or
// data file; nothing is repaired, rebuilt or made there.
TEST_F(UnreachableStart, FilesInAFolderTooDeepToOpenAreToldSoAndLeftAsTheyWere)
{
    SharedState& g = G();
    const QString level(80, QChar(u'ữ'));
    const QString deep = pf.path() + u'/' + level + u'/' + level + u'/' + level;
    ASSERT_GT(QFile::encodeName(deep).size(), db::longestFolderPath());

    // The data files in use there.
    ASSERT_TRUE(QDir().mkpath(deep));
    for (const QString& f : {g.gDuongDanTCCDLocal, g.gDuongDanHTNamLocal, g.gDuongDanVTTSLocal})
        ASSERT_TRUE(QFile::copy(f, deep + u'/' + QFileInfo(f).fileName()));
    g.gDuongDanTCCD = deep + u'/' + QFileInfo(g.gDuongDanTCCDLocal).fileName();
    deriveDataPaths(g.gDuongDanTCCD);
    {
        // Sound files the engine cannot open by that path.
        db::Session probe;
        EXPECT_FALSE(probe.attach(QStringLiteral("x"), g.gDuongDanTCCD));
    }
    const QStringList before = contents(deep);
    rec.texts.clear();
    rec.answers = {QStringLiteral("ok"), QStringLiteral("no")};
    bool localDone = false;
    EXPECT_EQ(startup::checkFiles(localDone), startup::StartOutcome::End);
    EXPECT_EQ(rec.texts, (QStringList{startup::folderTooDeepMessage(deep), startup::useThisMachinesFilesQuestion()}));
    EXPECT_TRUE(rec.texts.value(0).startsWith(QStringLiteral("Đường dẫn của thư mục ") + deep + QStringLiteral(" quá dài (%1 byte)")
                                                  .arg(QFile::encodeName(deep).size())))
        << rec.texts.value(0).toStdString();
    EXPECT_EQ(contents(deep), before);
    EXPECT_EQ(QDir(deep).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 3);

    // The program itself there: it cannot start, and says why.
    const QString program = deep + QStringLiteral("/chuongtrinh");
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/data")));
    for (const QString& f : QDir(pf.data()).entryList({QStringLiteral("*goc*")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(pf.data() + u'/' + f, program + QStringLiteral("/data/") + f));
    resetSharedState();
    g.gThuMucChuongTrinh = program;
    startup::buildPaths();
    startup::readStartupMemory();
    const QStringList programBefore = contents(program + QStringLiteral("/data"));
    rec.texts.clear();
    localDone = false;
    EXPECT_EQ(startup::checkFiles(localDone), startup::StartOutcome::End);
    EXPECT_EQ(rec.texts, QStringList{startup::folderTooDeepMessage(program + QStringLiteral("/data"))});
    EXPECT_EQ(contents(program + QStringLiteral("/data")), programBefore);
}

} // namespace
