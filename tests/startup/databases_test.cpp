#include "support/seed.h"
#include "startup/programpaths.h"
#include "support/runcontexts.h"
#include "startup/databases.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/shell.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "startup/sessionfile.h"
#include "support/earlierchart.h"
#include "support/faultvfs.h"
#include "support/sharedfiles.h"
#include "support/otheruser.h"
#include "support/testsupport.h"
#include "support/cashvouchers.h"
#include "core/writecontext.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <functional>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A program folder whose active data files are the machine's own ones of 2015,
// each copied from its template.
class OpenFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        shell::reset();
        db::Session::instance().detachAll();
        buildProgramPaths(pf.path(), QStringLiteral("2015"));
        useLocalPaths();
        SharedState& g = G();
        QFile::copy(pf.data() + QStringLiteral("/TCCDgoc.MDB"), g.gDuongDanTCCD);
        QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), g.gDuongDanHT);
        QFile::copy(pf.data() + QStringLiteral("/VTTSgoc.mdb"), g.gDuongDanVTTS);
        QFile::copy(pf.data() + QStringLiteral("/HTgoc.MDB"), g.gDuongDanHTLocal);
        for (const QString& f : {g.gDuongDanTCCD, g.gDuongDanHT, g.gDuongDanVTTS, g.gDuongDanHTLocal})
            QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override
    {
        db::Session::instance().detachAll();
        resetSharedState();
        shell::reset();
    }
    db::Session& s() { return db::Session::instance(); }
    void exec(const QString& sql, const db::Params& p = {}) { ASSERT_TRUE(testsupport::seed(s(), sql, p)) << s().lastError().toStdString(); }

    testsupport::ProgramFolder pf;
};

TEST_F(OpenFiles, OpensTheFiveFilesAndNamesTheFinanceFile)
{
    msg::Recorder rec;
    ASSERT_TRUE(MoCacFileDuLieu());
    const SharedState& g = G();
    EXPECT_EQ(g.gDbTaiChinh.path(), g.gDuongDanTCCD);
    EXPECT_EQ(g.gDbThamKhao.path(), g.gDuongDanHT);
    EXPECT_EQ(g.gDbHTNamLocal.path(), g.gDuongDanHTNamLocal);
    EXPECT_EQ(g.gDbVTTS.path(), g.gDuongDanVTTS);
    EXPECT_EQ(g.gDbHTLocal.path(), g.gDuongDanHTLocal);
    EXPECT_EQ(shell::statusText(), QStringLiteral("Dorvanel - Kế toán công đoàn - File dữ liệu : ") + g.gDuongDanTCCD);
    EXPECT_EQ(g.gNgayKhoaSo, QStringLiteral(" "));
    EXPECT_EQ(shell::menuCaption(QStringLiteral("mnukhoasoketoan")), QStringLiteral("Khoá sổ kế toán"));
    EXPECT_TRUE(rec.texts.isEmpty());
}

// Opening the data folder sweeps the temporary files whole-file writes cut
// short left there (a record, a kept copy); the files themselves stay.
TEST_F(OpenFiles, OpeningTheFolderSweepsTemporaryFilesLeftByACutWrite)
{
    const SharedState& g = G();
    const QString left = g.gThuMucDuLieu + QStringLiteral("/TCCD2015.MDB.bak.tmpcopy");
    testsupport::writeFile(left, "half a copy");
    {
        QFile f(left);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(MoCacFileDuLieu());
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(g.gDuongDanTCCD));
}

TEST_F(OpenFiles, AMissingFileFailsButTheOthersOpen)
{
    ASSERT_TRUE(QFile::remove(G().gDuongDanHTLocal));
    EXPECT_FALSE(MoCacFileDuLieu());
    const SharedState& g = G();
    EXPECT_TRUE(g.gDbTaiChinh.isOpen());
    EXPECT_TRUE(g.gDbThamKhao.isOpen());
    EXPECT_TRUE(g.gDbHTNamLocal.isOpen());
    EXPECT_TRUE(g.gDbVTTS.isOpen());
    EXPECT_FALSE(g.gDbHTLocal.isOpen());
    EXPECT_FALSE(shell::statusText().isEmpty());
}

TEST_F(OpenFiles, AFailedReopeningKeepsTheFileOpenedBefore)
{
    ASSERT_TRUE(MoCacFileDuLieu());
    const QString before = G().gDuongDanVTTS;
    G().gDuongDanVTTS = pf.path() + QStringLiteral("/elsewhere/VTTS.MDB");
    EXPECT_FALSE(MoCacFileDuLieu());
    EXPECT_TRUE(G().gDbVTTS.isOpen());
    EXPECT_EQ(G().gDbVTTS.path(), before);
}

// The data files of `g` copied to the folder `share` and made the files in use.
void useShare(const QString& share)
{
    SharedState& g = G();
    ASSERT_TRUE(QDir().mkpath(share));
    for (QString* f : {&g.gDuongDanTCCD, &g.gDuongDanHT, &g.gDuongDanVTTS}) {
        const QString copied = share + u'/' + QFileInfo(*f).fileName();
        ASSERT_TRUE(QFile::copy(*f, copied));
        *f = copied;
    }
    deriveDataPaths(g.gDuongDanTCCD);
    ASSERT_EQ(g.gThuMucDuLieu, share);
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Every folder under `root` (itself too) open to every user, every file
// readable and writable by all: another user of the machine may use them.
void openToAll(const QString& root)
{
    ::chmod(QFile::encodeName(root).constData(), 0777);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        ::chmod(QFile::encodeName(p).constData(), QFileInfo(p).isDir() ? 0777 : 0666);
    }
}

// The session folder beside shared data files is made, or put right, so that
// every user who may write the data files may write it: a file in its place
// is kept aside, a folder this user made too narrow gets the data folder's
// permissions. The files open with the session there, and nothing is said.
TEST_F(OpenFiles, TheSessionFolderBesideSharedFilesIsMadeUsableByEveryUserOfTheFiles)
{
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> before;
        mode_t dataMode;
        bool linkAside = false;
    };
    const Case cases[] = {
        {"missing", [](const QString&) {}, 0775},
        {"a link to nowhere in its place",
         [](const QString& f) { ASSERT_TRUE(QFile::link(f + QStringLiteral("-gone"), f)); }, 0775, true},
        {"a file in its place", [](const QString& f) { testsupport::writeFile(f, "in the way"); }, 0775},
        {"made narrow by this user", [](const QString& f) { ASSERT_TRUE(QDir().mkdir(f)); ::chmod(QFile::encodeName(f).constData(), 0500); },
         02777},
        // Put right by the administrator's copy (another user's cannot).
        {"made by a colleague with the usual mode",
         [](const QString& f) {
             ASSERT_TRUE(QDir().mkdir(f));
             ::chmod(QFile::encodeName(f).constData(), 0755);
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown(QFile::encodeName(f).constData(), testsupport::AsOtherUser::kUser,
                                   testsupport::AsOtherUser::kUser),
                           0);
             }
         },
         0777},
        // Made by an earlier start, the disk full now: a save made once room
        // is freed must leave its record beside the files.
        {"there, the disk full",
         [](const QString& f) {
             ASSERT_TRUE(QDir().mkdir(f));
             ::chmod(QFile::encodeName(f).constData(), 0775);
             testsupport::faultvfs::fillDisk(QFileInfo(f).absolutePath());
         },
         0775},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const QString share = pf.file(QStringLiteral("share%1").arg(++n));
        useShare(share);
        ASSERT_EQ(::chmod(QFile::encodeName(share).constData(), c.dataMode), 0);
        const QString folder = share + QStringLiteral("/phien");
        c.before(folder);
        const QByteArray inTheWay = testsupport::readFile(folder);
        msg::Recorder rec;
        ASSERT_TRUE(MoCacFileDuLieu());
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(modeOf(folder), c.dataMode) << std::oct << modeOf(folder);
        EXPECT_EQ(QFileInfo(s().mainFile()).absolutePath(), folder);
        EXPECT_TRUE(G().gDbTaiChinh.isOpen() && G().gDbVTTS.isOpen());
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
        EXPECT_EQ(QFileInfo(share + QStringLiteral("/phien.1.cu")).isSymLink(), c.linkAside);
        if (!inTheWay.isEmpty()) {
            EXPECT_EQ(testsupport::readFile(share + QStringLiteral("/phien.1.cu")), inTheWay);
        }
        testsupport::faultvfs::clear();
        TearDown();
    }
}

// A session folder that a colleague made with room for none but himself:
// this user's copy opens none of the files (a save across them cut short
// would be torn for the next machine), tells why and who can put it right,
// and its session stays where it was. Once the folder is open to all, the
// files open. A data folder that takes no file at all opens its files as
// before (nothing can be written there).
TEST_F(OpenFiles, ASessionFolderThisUserCannotWriteOpensNoFileAndSaysWhy)
{
    SharedState& g = G();
    const QString share = pf.file(QStringLiteral("share"));
    useShare(share);
    const QString folder = share + QStringLiteral("/phien");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    openToAll(pf.path());
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const QString before = s().mainFile();
    msg::Recorder rec;
    {
        testsupport::AsOtherUser other;
        if (!other.ok())
            GTEST_SKIP() << "needs the administrator to act as another user";
        EXPECT_FALSE(MoCacFileDuLieu());
    }
    EXPECT_FALSE(g.gDbTaiChinh.isOpen() || g.gDbThamKhao.isOpen() || g.gDbVTTS.isOpen());
    EXPECT_EQ(s().mainFile(), before);
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_EQ(rec.texts.first(), openRefusal());
    EXPECT_TRUE(rec.texts.first().contains(QStringLiteral("không có quyền ghi vào thư mục ") + folder));
    EXPECT_TRUE(rec.texts.first().contains(QStringLiteral("người dùng root")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());

    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    {
        testsupport::AsOtherUser other;
        ASSERT_TRUE(other.ok());
        EXPECT_TRUE(MoCacFileDuLieu());
        EXPECT_TRUE(openRefusal().isEmpty());
        EXPECT_EQ(QFileInfo(s().mainFile()).absolutePath(), folder);
        s().detachAll();
        releaseSession();
    }
    EXPECT_EQ(rec.texts.size(), 1);

    // A data folder that takes no file: no folder made, the files open.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_EQ(::chmod(QFile::encodeName(share).constData(), 0555), 0);
    {
        testsupport::AsOtherUser other;
        ASSERT_TRUE(other.ok());
        MoCacFileDuLieu();
        EXPECT_TRUE(openRefusal().isEmpty());
        EXPECT_TRUE(g.gDbTaiChinh.isOpen());
        s().detachAll();
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(rec.texts.size(), 1) << rec.texts.join(u'|').toStdString();
}

// A start while the share is full and has no session folder yet opens the
// files with the session where it was, on this machine's own disk. No save
// to them commits through a record there, which no other machine would
// find: while the folder cannot be made each save is refused and told why,
// what was typed staying; the first save once it can be made places the
// session in it and commits there.
TEST_F(OpenFiles, SavesWaitForTheSessionFolderBesideTheFilesAndPlaceItOnceItCanBeMade)
{
    namespace fault = testsupport::faultvfs;
    SharedState& g = G();
    ASSERT_TRUE(placeSession(g.gThuMucDataLocal));
    const QString share = pf.file(QStringLiteral("share"));
    useShare(share);
    const QString folder = share + QStringLiteral("/phien");
    fault::fillDisk(share);
    fault::refuseNewFolders(share);
    msg::Recorder rec;
    ASSERT_TRUE(MoCacFileDuLieu());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_NE(QFileInfo(s().mainFile()).absolutePath(), folder);
    g.gNamLamViec = QStringLiteral("2015");
    g.gNgayKhoaSo = QStringLiteral(" ");
    g.gQuyenHan = QStringLiteral("Ks-Ts-Ns");
    const WriteContext ctx = testsupport::sharedWriteContext();
    const auto saved = [&] {
        return s().scalar(QStringLiteral("SELECT count(*) FROM finance.chungtu WHERE sohieuct LIKE 'PC %'")).toInt();
    };

    struct Case {
        const char* name;
        std::function<void()> disk;
        QString told;
    };
    const Case cases[] = {
        {"the disk full", [] {}, QStringLiteral("đã đầy")},
        {"room back, the folder still refused",
         [&] {
             fault::clear();
             fault::refuseNewFolders(share);
         },
         QStringLiteral("chưa tạo được thư mục ") + folder},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.disk();
        ++n;
        const vouchers::SaveResult r = vouchers::saveVoucher(ctx, testsupport::cashPayment(QStringLiteral("PC %1").arg(n), n, 2));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(c.told)) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QStringLiteral("Số liệu vừa nhập vẫn còn nguyên"))) << r.message.toStdString();
        EXPECT_EQ(saved(), 0);
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_NE(QFileInfo(s().mainFile()).absolutePath(), folder);
    }

    fault::clear();
    ++n;
    const vouchers::SaveResult r = vouchers::saveVoucher(ctx, testsupport::cashPayment(QStringLiteral("PC %1").arg(n), n, 2));
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QFileInfo(s().mainFile()).absolutePath(), folder);
    EXPECT_EQ(QFileInfo(heldSessionMark()).absolutePath(), folder);
    EXPECT_EQ(saved(), 1);
    EXPECT_TRUE(s().integrityCheck(db::schema::Finance));
    s().detachAll();
    releaseSession();
}

TEST_F(OpenFiles, LockDateAndItsCaption)
{
    ASSERT_TRUE(MoCacFileDuLieu());
    struct Case {
        QString stored;
        QString lockDate;
        QString caption;
        bool reported;
    };
    const QString open = QStringLiteral("Khoá sổ kế toán");
    const Case cases[] = {
        {QStringLiteral("31/12/2015"), QStringLiteral("31/12/2015"),
         QStringLiteral("Mở lại sổ kế toán (Đã khoá ngày 31/12/2015)"), false},
        {QStringLiteral(" "), QStringLiteral(" "), open, false},
        {QString(), QStringLiteral(" "), open, false},
        // No such day: reported, and the books count as open.
        {QStringLiteral("30/02/2015"), QStringLiteral(" "), open, true},
        {QStringLiteral("khoá"), QStringLiteral(" "), open, true},
    };
    const QString khoa = G().gDbTaiChinh.qualify(QStringLiteral("khoa"));
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM ") + khoa);
        exec(QStringLiteral("INSERT INTO ") + khoa + QStringLiteral(" (khoa) VALUES (?)"), {c.stored});
        msg::Recorder rec;
        DocNgayKhoaSo(QString());
        EXPECT_EQ(G().gNgayKhoaSo, c.lockDate) << c.stored.toStdString();
        EXPECT_EQ(shell::menuCaption(QStringLiteral("mnukhoasoketoan")), c.caption);
        EXPECT_EQ(rec.texts.size(), c.reported ? 1 : 0) << c.stored.toStdString();
        if (c.reported) {
            EXPECT_TRUE(rec.texts.first().contains(c.stored));
        }
    }

    // "Taocaption" in any case only rebuilds the caption from the shared state.
    G().gNgayKhoaSo = QStringLiteral("30/06/2015");
    DocNgayKhoaSo(QStringLiteral("TAOCAPTION"));
    EXPECT_EQ(G().gNgayKhoaSo, QStringLiteral("30/06/2015"));
    EXPECT_EQ(shell::menuCaption(QStringLiteral("mnukhoasoketoan")),
              QStringLiteral("Mở lại sổ kế toán (Đã khoá ngày 30/06/2015)"));
}

TEST_F(OpenFiles, AFinanceFileWithoutLockTableGetsOneOpenRow)
{
    ASSERT_TRUE(MoCacFileDuLieu());
    exec(QStringLiteral("DROP TABLE ") + G().gDbTaiChinh.qualify(QStringLiteral("khoa")));
    G().gNgayKhoaSo = QStringLiteral("01/01/2015");
    DocNgayKhoaSo(QString());
    EXPECT_EQ(G().gNgayKhoaSo, QStringLiteral(" "));
    EXPECT_EQ(shell::menuCaption(QStringLiteral("mnukhoasoketoan")), QStringLiteral("Khoá sổ kế toán"));
    db::Recordset rs = s().query(QStringLiteral("SELECT khoa FROM ") + G().gDbTaiChinh.qualify(QStringLiteral("khoa")));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.valueAt(0, 0).toString(), QStringLiteral(" "));
}

TEST_F(OpenFiles, UnitSettingsFromTheReferenceFile)
{
    ASSERT_TRUE(MoCacFileDuLieu());
    const QString ttc = G().gDbThamKhao.qualify(QStringLiteral("thongtinchung"));
    struct Case {
        QVariant loaidonvi;
        QVariant capdutoan;
        QVariant rates;
        bool grassroots;
        bool enterDate;
        const char* rateKP;
        const char* rateDP;
    };
    const Case cases[] = {
        {QStringLiteral("Doanh nghiệp nhà nước"), QStringLiteral("ConhapngayCT=0"), QStringLiteral(" 2 - 30 "), true,
         false, "2", "30"},
        {QStringLiteral("Cơ quan"), QStringLiteral("ConhapngayCT=1"), QStringLiteral("150-40"), false, true, "0", "40"},
        {QStringLiteral("CƠ SỞ HCSN cấp 1"), QString(""), QStringLiteral("abc-x"), true, true, "abc", "x"},
        {QStringLiteral("Nghiệp đoàn nghề cá"), QVariant(), QStringLiteral("12,5-30%"), true, true, "12,5", "30%"},
        {QVariant(), QStringLiteral("x"), QStringLiteral("25"), true, true, "0", "0"},
        {QStringLiteral("Liên đoàn lao động"), QStringLiteral("x"), QVariant(), false, true, "0", "0"},
        {QStringLiteral("Doanh nghiệp"), QStringLiteral("x"), QStringLiteral("-5-101"), false, true, "", "5-101"},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("DELETE FROM ") + ttc);
        exec(QStringLiteral("INSERT INTO ") + ttc +
                 QStringLiteral(" (Loaidonvi, Capdutoan, Chucdanhthutruong, Codungtaikhoan, LadonviSNCT, NguonKPmacdinh)"
                                " VALUES (?, ?, ?, 0, 1, 'Kinh phí')"),
             {c.loaidonvi, c.capdutoan, c.rates});
        G().gTyLeNopKP = QStringLiteral("left over");
        DocThongTinChung();
        const QString label = c.loaidonvi.toString();
        EXPECT_EQ(G().gLaCongDoanCoSo, c.grassroots) << label.toStdString();
        EXPECT_EQ(G().gCoNhapNgayCT, c.enterDate) << label.toStdString();
        EXPECT_EQ(G().gTyLeNopKP, QString::fromUtf8(c.rateKP)) << label.toStdString();
        EXPECT_EQ(G().gTyLeNopDP, QString::fromUtf8(c.rateDP)) << label.toStdString();
        EXPECT_FALSE(G().gCoDungTaiKhoan);
        EXPECT_TRUE(G().gLaDonViSNCT);
        EXPECT_EQ(G().gNguonKPMacDinh, QStringLiteral("Kinh phí"));
        EXPECT_TRUE(G().gInPhieuUNC);
        EXPECT_FALSE(G().gChiInPhieuNhieuDong);
    }

    // No row: every setting stays, except the accounts mode, which is on.
    exec(QStringLiteral("DELETE FROM ") + ttc);
    G().gLaDonViSNCT = true;
    G().gCoDungTaiKhoan = false;
    DocThongTinChung();
    EXPECT_TRUE(G().gCoDungTaiKhoan);
    EXPECT_TRUE(G().gLaDonViSNCT);
}

TEST_F(OpenFiles, PrintLayoutFromTheMachinesOwnReferenceFile)
{
    ASSERT_TRUE(MoCacFileDuLieu());
    const QString local = G().gDbHTNamLocal.qualify(QStringLiteral("thongtinchung"));
    exec(QStringLiteral("DELETE FROM ") + local);
    G().gInChungTuA5Ngang = true;
    shell::setMenuCaption(QStringLiteral("mnuinchungtu"), QString());
    DocThongTinChung();
    // Without a row the setting and caption stay as they were.
    EXPECT_TRUE(G().gInChungTuA5Ngang);
    EXPECT_TRUE(shell::menuCaption(QStringLiteral("mnuinchungtu")).isEmpty());

    for (bool landscape : {true, false}) {
        exec(QStringLiteral("DELETE FROM ") + local);
        exec(QStringLiteral("INSERT INTO ") + local + QStringLiteral(" (InchungtuA5ngang) VALUES (?)"), {landscape});
        DocThongTinChung();
        EXPECT_EQ(G().gInChungTuA5Ngang, landscape);
        EXPECT_EQ(shell::menuCaption(QStringLiteral("mnuinchungtu")),
                  landscape ? QStringLiteral("In chứng từ A5 dọc") : QStringLiteral("In chứng từ A5 ngang"));
    }
}

TEST(LeadingNumber, ReadsAsTheOldEngineDid)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {{"12,5", 12}, {"30%", 30}, {" 2 ", 2}, {"abc", 0}, {"", 0}, {"-5", -5}, {"1.5x", 1.5}, {"1 000", 1000}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(leadingValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Item 22's sub-items are "01" and "02"; a file made when the starter chart
// named the second "021" is mended when it is opened, its report lines
// following the chart row, and opening it again changes nothing.
class OldStarterChart : public OpenFiles {
protected:
    void SetUp() override
    {
        OpenFiles::SetUp();
        // The reference file as a fresh install makes it.
        const QString ht = G().gDuongDanHT;
        QFile::remove(ht);
        ASSERT_TRUE(QFile::copy(testsupport::templateDir() + QStringLiteral("/HTTKgoc.MDB"), ht));
        QFile::setPermissions(ht, QFile::ReadOwner | QFile::WriteOwner);
    }
    // The rows of a table naming item 22, as "item-sub-item:name" in the
    // chart, "item-sub-item:report:order:figure" in a book of reports.
    QString item22(const QString& table)
    {
        const bool chart = table == QLatin1String("MLNSCD");
        const db::Database& d = chart ? G().gDbThamKhao : G().gDbTaiChinh;
        const db::Recordset rs = s().query(
            chart ? QStringLiteral("SELECT muc || '-' || tieumuc || ':' || chitieu FROM %1 WHERE muc = '22' ORDER BY id")
                        .arg(d.qualify(table))
                  : QStringLiteral("SELECT masomuc || '-' || masotieumuc || ':' || IDdonvi || ':' || stt || ':' ||"
                                   " StrSoquyettoan FROM %1 WHERE masomuc = '22' ORDER BY id")
                        .arg(d.qualify(table)));
        EXPECT_TRUE(rs.ok()) << rs.error().toStdString();
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toString();
        return out.join(u' ');
    }
    void line(const QString& table, int report, int stt, const char* sub, const char* figure)
    {
        exec(QStringLiteral("INSERT INTO %1 (IDdonvi, stt, masomuc, masotieumuc, Ploaibc, StrSoquyettoan) VALUES"
                            " (?, ?, '22', ?, '1', ?)")
                 .arg(G().gDbTaiChinh.qualify(table)),
             {report, stt, QLatin1String(sub), QLatin1String(figure)});
    }
};

TEST_F(OldStarterChart, ItsItem22RowAndTheLinesNamingItMoveOnce)
{
    ASSERT_TRUE(MoCacFileDuLieu());
    // A fresh install's chart.
    const QString sxkd = QStringLiteral("Kinh phí công đoàn khu vực sản xuất kinh doanh");
    const QString fresh = QStringLiteral("22-00:Thu kinh phí công đoàn 22-01:Kinh phí công đoàn khu vực hành chính sự"
                                         " nghiệp 22-02:") + sxkd;
    EXPECT_EQ(item22(QStringLiteral("MLNSCD")), fresh);

    struct Case {
        const char* name;
        bool ownRow;     // the unit added its own 22-021 beside 22-02
        QString chart;   // after the opening
        QString lines;   // chitieuNSCD after the opening
        QString merged;  // chitieutonghopNSCD after the opening
        QString posted;  // voucher lines and opening balances after the opening
    };
    const Case cases[] = {
        {"old starter chart", false, fresh,
         // Report 7 moves; report 8 has its own 22-02 line and keeps both.
         QStringLiteral("22-00:7:1:500 22-02:7:3:300 22-01:8:1:10 22-021:8:2:20 22-02:8:3:30"),
         QStringLiteral("22-02:9:4:400"),
         QStringLiteral("chitietct:22-02 chitietct:24-021 sodudaunam:22-02 nghiepvu:22-02")},
        {"chart with both rows", true,
         fresh + QStringLiteral(" 22-021:") + sxkd,
         QStringLiteral("22-00:7:1:500 22-021:7:3:300 22-01:8:1:10 22-021:8:2:20 22-02:8:3:30"),
         QStringLiteral("22-021:9:4:400"),
         QStringLiteral("chitietct:22-021 chitietct:24-021 sodudaunam:22-021 nghiepvu:22-021")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString chart = G().gDbThamKhao.qualify(QStringLiteral("MLNSCD"));
        const QString lines = G().gDbTaiChinh.qualify(QStringLiteral("chitieuNSCD"));
        const QString merged = G().gDbTaiChinh.qualify(QStringLiteral("chitieutonghopNSCD"));
        exec(QStringLiteral("DELETE FROM ") + lines);
        exec(QStringLiteral("DELETE FROM ") + merged);
        exec(QStringLiteral("DELETE FROM %1 WHERE muc = '22' AND tieumuc = '021'").arg(chart));
        if (c.ownRow)
            exec(QStringLiteral("INSERT INTO %1 (muc, tieumuc, chitieu, ploaibc) VALUES ('22', '021', ?, '1')").arg(chart),
                 {sxkd});
        else
            exec(QStringLiteral("UPDATE %1 SET tieumuc = '021' WHERE muc = '22' AND tieumuc = '02'").arg(chart));
        line(QStringLiteral("chitieuNSCD"), 7, 1, "00", "500");
        line(QStringLiteral("chitieuNSCD"), 7, 3, "021", "300");
        line(QStringLiteral("chitieuNSCD"), 8, 1, "01", "10");
        line(QStringLiteral("chitieuNSCD"), 8, 2, "021", "20");
        line(QStringLiteral("chitieuNSCD"), 8, 3, "02", "30");
        line(QStringLiteral("chitieutonghopNSCD"), 9, 4, "021", "400");
        // A receipt posted to the old row, one to item 24's own 021, an
        // opening balance and a transaction kind naming the old row.
        const db::Database& fin = G().gDbTaiChinh;
        for (const char* t : {"chitietct", "sodudaunam", "nghiepvu"})
            exec(QStringLiteral("DELETE FROM ") + fin.qualify(QLatin1String(t)));
        exec(QStringLiteral("INSERT INTO %1 (idct, chitietctid, MucNSCD, TieumucNSCD) VALUES (1, 1, '22', '021'),"
                            " (1, 2, '24', '021')")
                 .arg(fin.qualify(QStringLiteral("chitietct"))));
        exec(QStringLiteral("INSERT INTO %1 (matk, MucNSCD, TieumucNSCD) VALUES ('4611', '22', '021')")
                 .arg(fin.qualify(QStringLiteral("sodudaunam"))));
        exec(QStringLiteral("INSERT INTO %1 (loaict, stt, mucNSCD, tieumucNSCD) VALUES ('Phiếu thu', 99, '22', '021')")
                 .arg(fin.qualify(QStringLiteral("nghiepvu"))));
        const auto posted = [&fin] {
            db::Session& s = db::Session::instance();
            QStringList out;
            for (const char* t : {"chitietct", "sodudaunam", "nghiepvu"}) {
                const db::Recordset rs = s.query(QStringLiteral("SELECT MucNSCD || '-' || TieumucNSCD FROM %1 ORDER BY id")
                                                       .arg(fin.qualify(QLatin1String(t))));
                for (int i = 0; i < rs.recordCount(); ++i)
                    out << QLatin1String(t) + u':' + rs.valueAt(i, 0).toString();
            }
            return out.join(u' ');
        };

        for (int open = 1; open <= 2; ++open) {
            msg::Recorder rec;
            // Opened again, nothing is left to mend: it writes nothing, so
            // another machine's pending save of the files holds it up not at all.
            testsupport::OtherMachineWrite finance, reference;
            if (open == 2) {
                ASSERT_TRUE(finance.hold(G().gDuongDanTCCD));
                ASSERT_TRUE(reference.hold(G().gDuongDanHT));
            }
            testsupport::ShortWriteWait wait(s());
            ASSERT_TRUE(MoCacFileDuLieu());
            EXPECT_EQ(wait.waits, 0) << "opening " << open;
            EXPECT_EQ(item22(QStringLiteral("MLNSCD")), c.chart) << "opening " << open;
            EXPECT_EQ(item22(QStringLiteral("chitieuNSCD")), c.lines) << "opening " << open;
            EXPECT_EQ(item22(QStringLiteral("chitieutonghopNSCD")), c.merged) << "opening " << open;
            EXPECT_EQ(posted(), c.posted) << "opening " << open;
            EXPECT_TRUE(rec.texts.isEmpty());
        }
    }
}

// A mend due while another machine is saving a file it writes fails at once
// (no wait on the saver: the opening's reads hold the files it would have to
// wait for), is logged, and leaves the files as they were; the files open all
// the same, and the next opening mends.
TEST_F(OldStarterChart, AMendDueWhileAnotherMachineSavesFailsAtOnceAndRunsAtTheNextOpening)
{
    ASSERT_TRUE(MoCacFileDuLieu());
    const QString fresh = item22(QStringLiteral("MLNSCD"));
    const QString chart = G().gDbThamKhao.qualify(QStringLiteral("MLNSCD"));
    const QString entry = QStringLiteral("Gap loi khi sua tieu muc 22-021");
    const auto logged = [&] { return QString::fromUtf8(testsupport::readFile(logPath())).count(entry); };
    const struct {
        const char* what;
        QString held;
    } cases[] = {
        {"the finance file, locked first", G().gDuongDanTCCD},
        {"the reference file, after the finance file", G().gDuongDanHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("UPDATE %1 SET tieumuc = '021' WHERE muc = '22' AND tieumuc = '02'").arg(chart));
        const QString old = item22(QStringLiteral("MLNSCD"));
        ASSERT_NE(old, fresh);
        const int before = logged();
        msg::Recorder rec;
        {
            testsupport::OtherMachineWrite other;
            ASSERT_TRUE(other.hold(c.held));
            testsupport::ShortWriteWait wait(s());
            ASSERT_TRUE(MoCacFileDuLieu());
            EXPECT_EQ(wait.waits, 0);
            EXPECT_EQ(logged(), before + 1);
            EXPECT_FALSE(s().inTransaction());
            EXPECT_EQ(item22(QStringLiteral("MLNSCD")), old);
        }
        ASSERT_TRUE(MoCacFileDuLieu());
        EXPECT_EQ(item22(QStringLiteral("MLNSCD")), fresh);
        EXPECT_EQ(logged(), before + 1);
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
    }
}

// The union fund was kept on the starter's 4611 and 4612 under 461, while the
// opening balances and the settlement's closing vouchers post 461: a file made
// so has the two folded into 461 when it is opened, once. A chart the unit
// shaped itself (a renamed or an added sub-account) is left alone.
TEST_F(OldStarterChart, ItsFundSubAccountsFoldIntoTheFundOnce)
{
    ASSERT_TRUE(MoCacFileDuLieu());
    const db::Database& ref = G().gDbThamKhao;
    const db::Database& fin = G().gDbTaiChinh;
    const QString chart = ref.qualify(QStringLiteral("taikhoan"));
    const QString own = QStringLiteral("Nguồn thu kinh phí, đoàn phí tại đơn vị");
    const QString grants = QStringLiteral("Nguồn kinh phí cấp trên cấp");
    // The chart's fund rows: code:leaf mark:carry digits.
    const auto fundRows = [&] {
        const db::Recordset rs = s().query(QStringLiteral("SELECT mataikhoan || ':' || lachitiet || ':' ||"
                                                          " ifnull(chuyensodu, '') FROM %1 WHERE mataikhoan LIKE '461%'"
                                                          " ORDER BY mataikhoan")
                                               .arg(chart));
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toString();
        return out.join(u' ');
    };
    // Every account code the finance file holds, table:code, in table order.
    const auto posted = [&] {
        QStringList out;
        for (const auto& [t, cols] : {std::pair{"chitietct", "Matkno || '/' || Matkco"},
                                      std::pair{"chitietUNC", "Matkno || '/' || Matkco"},
                                      std::pair{"tonghopchitietct", "Matkno || '/' || Matkco"},
                                      std::pair{"sodudaunam", "matk"}, std::pair{"sodudaunamluu", "matk"},
                                      std::pair{"nghiepvu", "tkno || '/' || tkco"}}) {
            const db::Recordset rs = s().query(
                QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(QLatin1String(cols), fin.qualify(QLatin1String(t))));
            for (int i = 0; i < rs.recordCount(); ++i)
                out << QLatin1String(t) + u':' + rs.valueAt(i, 0).toString();
        }
        return out.join(u' ');
    };
    const QString before = QStringLiteral(
        "chitietct:1111/4611 chitietct:1121/4612 chitietct:4611/1111 chitietct:461/661 chitietUNC:4612/1121"
        " tonghopchitietct:1111/4611 sodudaunam:4611 sodudaunam:461 sodudaunamluu:4612 nghiepvu:1111/4611"
        " nghiepvu:1121/4612");
    const QString folded = QString(before).replace(QStringLiteral("4611"), QStringLiteral("461"))
                               .replace(QStringLiteral("4612"), QStringLiteral("461"));
    struct Case {
        const char* name;
        QString name4611;    // the chart's name of 4611
        bool own4613;        // the unit added a sub-account of its own
        QString chart;       // the fund rows after the opening
        QString postedAfter;
    };
    const Case cases[] = {
        {"the earlier starter chart", own, false, QStringLiteral("461:CT:3"), folded},
        {"4611 renamed by the unit", QStringLiteral("Thu đoàn phí"), false, QStringLiteral("461:K:4 4611:CT:4 4612:CT:4"),
         before},
        {"a sub-account of the unit's own", own, true, QStringLiteral("461:K:4 4611:CT:4 4612:CT:4 4613:CT:4"), before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM %1 WHERE mataikhoan LIKE '461%'").arg(chart));
        for (const auto& [code, name, leaf] : {std::tuple{"461", QStringLiteral("Nguồn kinh phí hoạt động"), "K"},
                                               std::tuple{"4611", c.name4611, "CT"}, std::tuple{"4612", grants, "CT"},
                                               std::tuple{"4613", QStringLiteral("Nguồn khác"), "CT"}}) {
            if (QLatin1String(code) == QLatin1String("4613") && !c.own4613)
                continue;
            exec(QStringLiteral("INSERT INTO %1 (mataikhoan, tentaikhoan, lachitiet, chuyensodu, nguonkinhphi)"
                                " VALUES (?, ?, ?, 4, 1)")
                     .arg(chart),
                 {QLatin1String(code), name, QLatin1String(leaf)});
        }
        for (const char* t : {"chitietct", "chitietUNC", "tonghopchitietct", "sodudaunam", "sodudaunamluu", "nghiepvu"})
            exec(QStringLiteral("DELETE FROM ") + fin.qualify(QLatin1String(t)));
        for (const auto& [t, no, co] : {std::tuple{"chitietct", "1111", "4611"}, std::tuple{"chitietct", "1121", "4612"},
                                        std::tuple{"chitietct", "4611", "1111"}, std::tuple{"chitietct", "461", "661"},
                                        std::tuple{"chitietUNC", "4612", "1121"},
                                        std::tuple{"tonghopchitietct", "1111", "4611"}})
            exec(QStringLiteral("INSERT INTO %1 (idct, chitietctid, Matkno, Matkco) VALUES (1, 1, ?, ?)")
                     .arg(fin.qualify(QLatin1String(t))),
                 {QLatin1String(no), QLatin1String(co)});
        for (const auto& [t, code] : {std::pair{"sodudaunam", "4611"}, std::pair{"sodudaunam", "461"},
                                      std::pair{"sodudaunamluu", "4612"}})
            exec(QStringLiteral("INSERT INTO %1 (matk) VALUES (?)").arg(fin.qualify(QLatin1String(t))), {QLatin1String(code)});
        for (const auto& [no, co] : {std::pair{"1111", "4611"}, std::pair{"1121", "4612"}})
            exec(QStringLiteral("INSERT INTO %1 (manv, tkno, tkco) VALUES ('X', ?, ?)").arg(fin.qualify(QStringLiteral("nghiepvu"))),
                 {QLatin1String(no), QLatin1String(co)});
        ASSERT_EQ(posted(), before);

        for (int open = 1; open <= 2; ++open) {
            msg::Recorder rec;
            // Opened again, nothing is left to mend: it writes nothing, so
            // another machine's pending save of the files holds it up not at all.
            testsupport::OtherMachineWrite finance, reference;
            if (open == 2) {
                ASSERT_TRUE(finance.hold(G().gDuongDanTCCD));
                ASSERT_TRUE(reference.hold(G().gDuongDanHT));
            }
            testsupport::ShortWriteWait wait(s());
            ASSERT_TRUE(MoCacFileDuLieu());
            EXPECT_EQ(wait.waits, 0) << "opening " << open;
            EXPECT_EQ(fundRows(), c.chart) << "opening " << open;
            EXPECT_EQ(posted(), c.postedAfter) << "opening " << open;
            EXPECT_TRUE(rec.texts.isEmpty());
        }
    }
}

// The earlier starter list put the quick-entry kinds paying out of the bank
// under "Giấy rút tiền mặt" and those taking money into it under "Giấy nộp
// tiền vào tài khoản" (so that they printed cash slips): opening such a file
// moves them, once, to "Uỷ nhiệm chi" and "Giấy báo Có", listing those
// voucher kinds when the list lacks them. RT and GT keep their slips; a kind
// the unit moved itself stays; an abbreviation the unit gave a kind of its
// own leaves its group as it was.
TEST_F(OldStarterChart, ItsBankKindsTakeTheirOwnVoucherKindsOnce)
{
    ASSERT_TRUE(MoCacFileDuLieu());
    const QString kinds = G().gDbTaiChinh.qualify(QStringLiteral("nghiepvu"));
    const QString list = G().gDbThamKhao.qualify(QStringLiteral("loaict"));
    const QString drawn = QStringLiteral("Giấy rút tiền mặt"), paidIn = QStringLiteral("Giấy nộp tiền vào tài khoản");
    const auto kindsNow = [&] {
        const db::Recordset rs = s().query(QStringLiteral("SELECT manv || ':' || loaict FROM %1 ORDER BY id").arg(kinds));
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toString();
        return out.join(u' ');
    };
    const auto listed = [&] {
        const db::Recordset rs = s().query(
            QStringLiteral("SELECT loaict || ':' || chutat || ':' || cothesua FROM %1 WHERE loaict IN ('Uỷ nhiệm chi',"
                           " 'Giấy báo Có') OR chutat IN ('UC', 'BC') ORDER BY matt")
                .arg(list));
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toString();
        return out.join(u' ');
    };
    struct Case {
        const char* name;
        bool ownUC; // the unit's own kind abbreviated UC
        QString kindsAfter;
        QString listAfter;
    };
    const QString before = QStringLiteral("CKPTG:Giấy rút tiền mặt TUTG:Giấy rút tiền mặt CTG:Phiếu chi RT:Giấy rút tiền mặt"
                                          " TKPTG:Giấy nộp tiền vào tài khoản GT:Giấy nộp tiền vào tài khoản"
                                          " X:Giấy rút tiền mặt");
    const Case cases[] = {
        {"the earlier list",
         false,
         QStringLiteral("CKPTG:Uỷ nhiệm chi TUTG:Uỷ nhiệm chi CTG:Phiếu chi RT:Giấy rút tiền mặt TKPTG:Giấy báo Có"
                        " GT:Giấy nộp tiền vào tài khoản X:Giấy rút tiền mặt"),
         QStringLiteral("Uỷ nhiệm chi:UC:K Giấy báo Có:BC:K")},
        {"UC the unit's own",
         true,
         QStringLiteral("CKPTG:Giấy rút tiền mặt TUTG:Giấy rút tiền mặt CTG:Phiếu chi RT:Giấy rút tiền mặt"
                        " TKPTG:Giấy báo Có GT:Giấy nộp tiền vào tài khoản X:Giấy rút tiền mặt"),
         QStringLiteral("Uỷ chi riêng:UC: Giấy báo Có:BC:K")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM %1").arg(kinds));
        exec(QStringLiteral("DELETE FROM %1 WHERE loaict IN ('Uỷ nhiệm chi', 'Giấy báo Có') OR chutat IN ('UC', 'BC')").arg(list));
        if (c.ownUC)
            exec(QStringLiteral("INSERT INTO %1 (loaict, chutat, matt, cothesua) VALUES ('Uỷ chi riêng', 'UC', 50, '')").arg(list));
        for (const auto& [code, kind] : {std::pair{"CKPTG", drawn}, std::pair{"TUTG", drawn},
                                         std::pair{"CTG", QStringLiteral("Phiếu chi")}, std::pair{"RT", drawn},
                                         std::pair{"TKPTG", paidIn}, std::pair{"GT", paidIn}, std::pair{"X", drawn}})
            exec(QStringLiteral("INSERT INTO %1 (manv, loaict) VALUES (?, ?)").arg(kinds), {QLatin1String(code), kind});
        ASSERT_EQ(kindsNow(), before);
        for (int open = 1; open <= 2; ++open) {
            msg::Recorder rec;
            testsupport::ShortWriteWait wait(s());
            ASSERT_TRUE(MoCacFileDuLieu());
            EXPECT_EQ(kindsNow(), c.kindsAfter) << "opening " << open;
            EXPECT_EQ(listed(), c.listAfter) << "opening " << open;
            EXPECT_TRUE(rec.texts.isEmpty());
        }
    }
}

// The earlier starter chart's report layouts: opening a file made with it
// gives every row it still has as the starter laid it out the layout of a
// fresh install, adds the rows the fresh chart has, drops the rows the fresh
// chart dropped when nothing names them and keeps, after the row it
// followed, one that a report line names; a row the unit changed stays as
// the unit left it. A second opening changes nothing.
TEST_F(OldStarterChart, ItsReportLayoutsBecomeTheFreshChartsOnce)
{
    ASSERT_TRUE(MoCacFileDuLieu());
    const QString chart = G().gDbThamKhao.qualify(QStringLiteral("MLNSCD"));
    const QStringList forms{"khoanchi", "quyettoan", "B07b", "THquyettoan", "B08b", "BCketquaSNCT",
                            "dutoan", "THdutoan", "B15b", "dutoanSNCT", "THquyettoancstv", "THDutoancstv"};
    // "item-sub-item:name:postable:order,order..." by code.
    const auto rowsOf = [&](const QString& table) {
        QStringList orders;
        for (const QString& f : forms)
            orders << QStringLiteral("ifnull([%1], 0)").arg(f);
        const db::Recordset rs = s().query(
            QStringLiteral("SELECT muc || '-' || tieumuc || ':' || chitieu || ':' || ifnull(ketoan, 0) || ':' || %1 FROM"
                           " %2 ORDER BY muc, tieumuc, chitieu, id")
                .arg(orders.join(QStringLiteral(" || ',' || ")), table));
        EXPECT_TRUE(rs.ok()) << rs.error().toStdString();
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toString();
        return out;
    };
    ASSERT_TRUE(s().attach(QStringLiteral("starter"), testsupport::templateDir() + QStringLiteral("/HTTKgoc.MDB")));
    const QStringList fresh = rowsOf(QStringLiteral("starter.MLNSCD"));
    ASSERT_TRUE(s().detach(QStringLiteral("starter")));
    ASSERT_EQ(rowsOf(chart), fresh);
    // The fresh order of a line in a form, by code.
    const auto order = [&](const char* code, const QString& form) {
        for (const QString& r : fresh)
            if (r.startsWith(QLatin1String(code) + u':'))
                return r.section(u':', -1).split(u',').value(forms.indexOf(form)).toInt();
        return -1;
    };

    struct Case {
        const char* name;
        bool lineOn36; // a report line names item 36
        bool own27;    // the unit added its own 27-03, in no report
        bool moved40;  // the unit moved 40 in the settlement form
    };
    const Case cases[] = {{"an earlier chart as it was shipped", false, false, false},
                          {"a line on item 36, an own 27-03 row, item 40 moved", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::layEarlierChart(s(), chart)) << s().lastError().toStdString();
        exec(QStringLiteral("DELETE FROM ") + G().gDbTaiChinh.qualify(QStringLiteral("chitieuNSCD")));
        if (c.lineOn36)
            exec(QStringLiteral("INSERT INTO %1 (IDdonvi, stt, masomuc, masotieumuc, Ploaibc, StrSoquyettoan) VALUES"
                                " (7, 1, '36', '00', '1', '500')")
                     .arg(G().gDbTaiChinh.qualify(QStringLiteral("chitieuNSCD"))));
        if (c.own27)
            exec(QStringLiteral("INSERT INTO %1 (muc, tieumuc, chitieu, ploaibc, ketoan) VALUES ('27', '03', 'Phụ cấp CB', '1', 1)")
                     .arg(chart));
        if (c.moved40)
            exec(QStringLiteral("UPDATE %1 SET quyettoan = 99 WHERE muc = '40'").arg(chart));
        const QStringList before40 = rowsOf(chart).filter(QRegularExpression(QStringLiteral("^40-")));
        // Whether a line is offered for postings stays as the unit's chart
        // has it; a row the opening adds takes the fresh chart's.
        QHash<QString, QString> offered;
        for (const QString& r : rowsOf(chart))
            offered.insert(r.section(u':', 0, 1), r.section(u':', 2, 2));

        QStringList expected = fresh;
        if (c.lineOn36) {
            // Kept after the line it followed in each earlier form: 34-00
            // where the form has it, else 31-00 (32, 33 and 35 are gone).
            QStringList o;
            for (const QString& f : forms) {
                const int after = order("34-00", f) > 0 ? order("34-00", f) : order("31-00", f);
                o << QString::number(testsupport::earlierChartForms().contains(f) ? after + 1 : 0);
            }
            expected << QStringLiteral("36-00:Chi khen thưởng:1:") + o.join(u',');
        }
        if (c.own27)
            for (QString& r : expected)
                if (r.startsWith(QLatin1String("27-03:")))
                    r = QStringLiteral("27-03:Phụ cấp CB:1:") + r.section(u':', -1);
        if (c.moved40)
            for (QString& r : expected)
                if (r.startsWith(QLatin1String("40-00:")))
                    r = before40.value(0);
        for (QString& r : expected)
            if (offered.contains(r.section(u':', 0, 1)))
                r = r.section(u':', 0, 1) + u':' + offered.value(r.section(u':', 0, 1)) + u':' + r.section(u':', 3);
        // Rows of one code (the counts share theirs with other lines) by name.
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return a.section(u':', 0, 1) < b.section(u':', 0, 1);
        });
        for (int open = 1; open <= 2; ++open) {
            msg::Recorder rec;
            // Opened again, nothing is left to mend: it writes nothing, so
            // another machine's pending save of the files holds it up not at all.
            testsupport::OtherMachineWrite finance, reference;
            if (open == 2) {
                ASSERT_TRUE(finance.hold(G().gDuongDanTCCD));
                ASSERT_TRUE(reference.hold(G().gDuongDanHT));
            }
            testsupport::ShortWriteWait wait(s());
            ASSERT_TRUE(MoCacFileDuLieu());
            EXPECT_EQ(wait.waits, 0) << "opening " << open;
            EXPECT_EQ(rowsOf(chart), expected) << "opening " << open;
            EXPECT_TRUE(rec.texts.isEmpty());
        }
    }
}

// The chart of the install before a public-service unit posted item 34 on
// its sub-lines and had an item for its own income: opening it offers both
// sub-lines to such a unit and adds the starter's 51-00, once; a chart the
// unit shaped there is left as it is.
TEST_F(OldStarterChart, ItsServiceUnitsItemLinesComeOnce)
{
    ASSERT_TRUE(MoCacFileDuLieu());
    const QString chart = G().gDbThamKhao.qualify(QStringLiteral("MLNSCD"));
    const QStringList forms{"khoanchi", "quyettoan", "B07b", "THquyettoan", "B08b", "BCketquaSNCT",
                            "dutoan", "THdutoan", "B15b", "dutoanSNCT", "THquyettoancstv", "THDutoancstv"};
    // "item-sub-item:name:offered to a union:to a public-service unit:group:order,order..."
    const auto rowsOf = [&] {
        QStringList orders;
        for (const QString& f : forms)
            orders << QStringLiteral("ifnull([%1], 0)").arg(f);
        const db::Recordset rs = s().query(
            QStringLiteral("SELECT muc || '-' || tieumuc || ':' || chitieu || ':' || ifnull(ketoan, 0) || ':' ||"
                           " ifnull(ketoansnct, 0) || ':' || ifnull(ploaibc, '') || ':' || %1 FROM %2"
                           " WHERE muc IN ('34', '51') ORDER BY muc, tieumuc, id")
                .arg(orders.join(QStringLiteral(" || ',' || ")), chart));
        EXPECT_TRUE(rs.ok()) << rs.error().toStdString();
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toString();
        return out;
    };
    const QStringList fresh = rowsOf();
    ASSERT_EQ(fresh.size(), 4);
    EXPECT_TRUE(fresh.at(1).startsWith(QStringLiteral("34-01:Chi xây dựng cơ bản:1:1:1:"))) << fresh.at(1).toStdString();
    EXPECT_TRUE(fresh.at(2).startsWith(QStringLiteral("34-02:Mua sắm, sửa chữa lớn TSCĐ:1:1:1:")));
    EXPECT_EQ(fresh.at(3), QStringLiteral("51-00:Thu hoạt động sự nghiệp:0:1:1:0,0,0,0,0,0,0,0,0,0,0,0"));

    struct Case {
        const char* name;
        const char* unitsChange; // made on that starter's chart, or empty
        bool mended;
    };
    const Case cases[] = {
        {"as that starter left it", "", true},
        {"34-01 renamed by the unit", "UPDATE %1 SET chitieu = 'XDCB' WHERE muc = '34' AND tieumuc = '01'", false},
        {"34-02 moved in the settlement", "UPDATE %1 SET B08b = 95 WHERE muc = '34' AND tieumuc = '02'", false},
        {"an item 51 row of the unit's own",
         "INSERT INTO %1 (muc, tieumuc, chitieu, ploaibc, ketoan, ketoansnct) VALUES ('51', '01', 'Thu dịch vụ', '1', 0, 1)",
         false},
    };
    const QVariant placed = s().scalar(QStringLiteral("SELECT B08b FROM %1 WHERE muc = '34' AND tieumuc = '02'").arg(chart));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // That starter's chart.
        exec(QStringLiteral("UPDATE %1 SET ketoansnct = 0, chitieu = CASE tieumuc WHEN '01' THEN 'Chi xây dựng cơ bản'"
                            " ELSE chitieu END, B08b = CASE tieumuc WHEN '02' THEN ? ELSE B08b END"
                            " WHERE muc = '34' AND tieumuc IN ('01', '02')")
                 .arg(chart),
             {placed});
        exec(QStringLiteral("DELETE FROM %1 WHERE muc = '51'").arg(chart));
        if (*c.unitsChange)
            exec(QString::fromUtf8(c.unitsChange).arg(chart));
        const QStringList before = rowsOf();
        for (int open = 1; open <= 2; ++open) {
            msg::Recorder rec;
            // Opened again, nothing is left to mend: nothing is written.
            testsupport::OtherMachineWrite reference;
            if (open == 2) {
                ASSERT_TRUE(reference.hold(G().gDuongDanHT));
            }
            testsupport::ShortWriteWait wait(s());
            ASSERT_TRUE(MoCacFileDuLieu());
            EXPECT_EQ(wait.waits, 0) << "opening " << open;
            EXPECT_EQ(rowsOf(), c.mended ? fresh : before) << "opening " << open;
            EXPECT_TRUE(rec.texts.isEmpty());
        }
    }
    // A flag the unit sets after the mend stays its own.
    exec(QStringLiteral("UPDATE %1 SET ketoansnct = 0 WHERE muc = '34' AND tieumuc IN ('01', '02')").arg(chart));
    exec(QStringLiteral("DELETE FROM %1 WHERE muc = '51'").arg(chart));
    ASSERT_TRUE(MoCacFileDuLieu());
    ASSERT_EQ(rowsOf(), fresh);
    exec(QStringLiteral("UPDATE %1 SET ketoansnct = 0 WHERE muc = '34' AND tieumuc IN ('01', '02')").arg(chart));
    const QStringList unitsOwn = rowsOf();
    ASSERT_TRUE(MoCacFileDuLieu());
    EXPECT_EQ(rowsOf(), unitsOwn);
}

} // namespace

// The opening reads the lock date with the files' stored queries and the
// mends' reads, and tells a lock date that is no date once it is over; a
// finance file without the lock table gets it; the files' queries are views.
TEST_F(OpenFiles, OpeningReadsTheLockDateAndTheFilesQueries)
{
    ASSERT_TRUE(MoCacFileDuLieu());
    const QString khoa = G().gDbTaiChinh.qualify(QStringLiteral("khoa"));
    ASSERT_TRUE(s().setStoredQuery(db::schema::Finance, QStringLiteral("qrKhoa"),
                                   QStringLiteral("SELECT khoa FROM ") + khoa));
    const QString viewCount = QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'view' AND name = 'qrKhoa'");
    struct Case {
        const char* stored; // nullptr: no lock table
        const char* lockDate;
        int told;
    };
    const Case cases[] = {
        {"31/12/2015", "31/12/2015", 0},
        {"30/02/2015", " ", 1},
        {nullptr, " ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "no table");
        if (c.stored) {
            exec(QStringLiteral("DELETE FROM ") + khoa);
            exec(QStringLiteral("INSERT INTO ") + khoa + QStringLiteral(" (khoa) VALUES (?)"), {QString::fromUtf8(c.stored)});
        } else {
            exec(QStringLiteral("DROP TABLE ") + khoa);
        }
        s().detachAll();
        G().gNgayKhoaSo = QStringLiteral("01/01/2015");
        msg::Recorder rec;
        ASSERT_TRUE(MoCacFileDuLieu());
        EXPECT_EQ(G().gNgayKhoaSo, QString::fromUtf8(c.lockDate));
        ASSERT_EQ(rec.texts.size(), c.told) << rec.texts.join(u'|').toStdString();
        if (c.told) {
            EXPECT_TRUE(rec.texts.first().contains(QString::fromUtf8(c.stored)));
        }
        EXPECT_FALSE(s().inTransaction());
        EXPECT_EQ(s().scalar(viewCount).toInt(), 1) << "exposed when the file was opened";
        if (!c.stored) {
            db::Recordset rs = s().query(QStringLiteral("SELECT khoa FROM ") + khoa);
            ASSERT_EQ(rs.recordCount(), 1);
            EXPECT_EQ(rs.valueAt(0, 0).toString(), QStringLiteral(" "));
        }
    }
}
