#include "app/program_ui.h"
#include "startup/startup.h"
#include "mainwindow/frmmain.h"
#include "startup/frmLogin.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/rights.h"
#include "core/shell.h"
#include "startup/drives.h"
#include "startup/sysmem.h"
#include "core/paths.h"
#include "platform/db/session.h"
#include "platform/db/writeobstacle.h"
#include "core/writefailure.h"
#include "support/faultvfs.h"
#include "support/programcopy_ui.h"
#include "support/testsupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <functional>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>
#include "support/seed.h"

namespace {

// A program folder holding only the templates (and report/ unless removed).
class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        frmLogin::setSystemUserSource([] { return QString(); });
        restart();
    }
    void TearDown() override { testsupport::endProgramRun(); }
    // As a new run of the program in the same folder.
    void restart()
    {
        delete frmmain::instance();
        frmmain::clearRegistrations();
        db::Session::instance().detachAll();
        resetSharedState();
        shell::reset();
        G().gThuMucChuongTrinh = pf.path();
    }
    // Runs the start-up; the login, when it comes, is answered by pressing a key.
    frmmain* run(Qt::Key loginKey = Qt::Key_Return)
    {
        loginShown = false;
        QTimer t;
        t.setInterval(5);
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (auto* login = qobject_cast<frmLogin*>(QApplication::activeModalWidget())) {
                loginShown = true;
                t.stop();
                QTest::keyClick(login->txtPassword, loginKey);
            }
        });
        t.start();
        return Main();
    }
    QString year() const { return currentYear(); }
    QString local(const QString& name) const { return pf.data() + u'/' + name; }
    // Adds a table to a data file with its own connection, so that a later
    // start can tell whether the file was kept or rebuilt.
    static void mark(const QString& path)
    {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), path));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("CREATE TABLE IF NOT EXISTS f.danhdau (x)")));
        s.detachAll();
    }
    static bool marked(const QString& path)
    {
        db::Session s;
        if (!s.attach(QStringLiteral("f"), path))
            return false;
        const bool has = s.hasTable(QStringLiteral("f"), QStringLiteral("danhdau"));
        s.detachAll();
        return has;
    }

    testsupport::ProgramFolder pf;
    bool loginShown = false;
};

TEST_F(StartUp, FirstRunBuildsEveryFileSilentlyAndTheSecondReusesThem)
{
    msg::Recorder rec;
    frmmain* w = run();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
    EXPECT_TRUE(loginShown);
    EXPECT_EQ(G().gLanDau, QStringLiteral("landau"));
    const QString tccd = local(QStringLiteral("TCCD") + year() + QStringLiteral(".MDB"));
    // The work database is this running copy's own.
    EXPECT_EQ(G().gDuongDanHTLocal, local(workFileName()));
    for (const QString& f : {local(workFileName()), local(QStringLiteral("HT") + year() + QStringLiteral(".MDB")),
                             tccd, local(QStringLiteral("VTTS.MDB"))})
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    EXPECT_EQ(testsupport::readFile(local(QStringLiteral("sysmem"))),
              (u'"' + tccd + QStringLiteral("\",\" \",\"") + year() + QStringLiteral("\"\r\n")).toUtf8());
    EXPECT_EQ(testsupport::readFile(local(QStringLiteral("sysmem2"))), (u'"' + tccd + QStringLiteral("\"\r\n")).toUtf8());

    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Label2->text(), year());
    EXPECT_EQ(w->sbPanel1->text(), QStringLiteral("Dorvanel - Kế toán công đoàn - File dữ liệu : ") + tccd);
    EXPECT_EQ(G().gTenNguoiDung, QStringLiteral("Một người không rõ tên"));
    EXPECT_EQ(G().gQuyenHan, rights::allRights());
    EXPECT_TRUE(G().gChoPhepMenu);
    EXPECT_TRUE(G().gDbTaiChinh.isOpen() && G().gDbThamKhao.isOpen() && G().gDbVTTS.isOpen() &&
                G().gDbHTLocal.isOpen() && G().gDbHTNamLocal.isOpen());
    EXPECT_TRUE(G().gRsLoaiCT.isOpen());
    ASSERT_NE(G().gMayTinh, nullptr);
    EXPECT_FALSE(qobject_cast<QWidget*>(G().gMayTinh.data())->isVisible());
    EXPECT_EQ(G().gTruyVanDanhSach, QStringLiteral("qrdoituongtrongchitietct"));
    EXPECT_NE(G().gDsPhongBanKT, nullptr);

    restart();
    mark(tccd);
    frmmain* again = run();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
    EXPECT_TRUE(G().gLanDau.isEmpty());
    restart();
    EXPECT_TRUE(marked(tccd));
}

// Each start makes the copy's work database afresh from its template: a file
// left under the same name (a copy that ended under the same process id), of
// any size or damaged, with a journal beside it, is replaced, and nothing is
// said.
TEST_F(StartUp, WorkDatabaseIsMadeFromItsTemplateAtEveryStart)
{
    ASSERT_NE(run(), nullptr);
    for (qint64 size : {qint64(4096), qint64(999999), qint64(1000000), qint64(-1)}) {
        restart();
        const QString ht = local(workFileName());
        if (size < 0) {
            testsupport::writeFile(ht, QByteArray(4096, 'x'));
        } else {
            mark(ht);
            QFile f(ht);
            ASSERT_TRUE(f.resize(size));
        }
        testsupport::writeFile(ht + QStringLiteral("-journal"), QByteArray(512, 'j'));
        msg::Recorder rec;
        ASSERT_NE(run(), nullptr) << size;
        EXPECT_TRUE(G().gDbHTLocal.isOpen());
        EXPECT_TRUE(G().gDbHTLocal.hasTable(QStringLiteral("chitietcttemp")));
        restart();
        EXPECT_FALSE(marked(ht)) << size;
        EXPECT_LT(QFileInfo(ht).size(), 1000000);
        EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
    }
}

TEST_F(StartUp, MissingReportFolderIsToldOnceAndStartUpGoesOn)
{
    ASSERT_TRUE(QDir(pf.file(QStringLiteral("report"))).removeRecursively());
    msg::Recorder rec;
    ASSERT_NE(run(), nullptr);
    EXPECT_EQ(rec.texts, QStringList{startup::missingReportMessage()});
    EXPECT_TRUE(rec.texts.first().endsWith(u'\n' + pf.path()));
}

TEST_F(StartUp, UnreachableRememberedFilesAskBeforeUsingTheMachinesOwn)
{
    const QString share = QStringLiteral("/khong/co/may/chu");
    for (const char* answer : {"no", "yes"}) {
        restart();
        writeRecords(local(QStringLiteral("sysmem")),
                     {{share + QStringLiteral("/TCCD") + year() + QStringLiteral(".MDB"),
                       QStringLiteral("D:/SO/TCCD.MDB--E:/LUU/TCCD.MDB;"), year()}});
        msg::Recorder rec;
        rec.answers << QStringLiteral("ok") << QLatin1String(answer);
        frmmain* w = run();
        // The folder gone is told first, then the offer of the machine's own.
        ASSERT_EQ(rec.kinds.mid(0, 2), (QList<NoticeKind>{NoticeKind::Ok, NoticeKind::YesNo})) << answer;
        EXPECT_EQ(rec.texts.first(), unreachableAtStartMessage({db::WriteObstacle::FolderGone, share}));
        EXPECT_TRUE(rec.texts.value(1).contains(share + u'.')) << rec.texts.value(1).toStdString();
        if (QLatin1String(answer) == QLatin1String("no")) {
            EXPECT_EQ(w, nullptr);
            EXPECT_FALSE(loginShown);
            EXPECT_EQ(frmmain::instance(), nullptr);
        } else {
            ASSERT_NE(w, nullptr);
            const QString tccd = local(QStringLiteral("TCCD") + year() + QStringLiteral(".MDB"));
            EXPECT_EQ(G().gDuongDanTCCD, tccd);
            // The remembered backup map is gone with the remembered files.
            EXPECT_EQ(testsupport::readFile(local(QStringLiteral("sysmem"))),
                      (u'"' + tccd + QStringLiteral("\",\" \",\"") + year() + QStringLiteral("\"\r\n")).toUtf8());
            EXPECT_TRUE(testsupport::readFile(local(QStringLiteral("sysmem2"))).startsWith((u'"' + tccd).toUtf8()));
        }
    }
}

TEST_F(StartUp, GivingUpTheLoginEnds)
{
    msg::Recorder rec;
    EXPECT_EQ(run(Qt::Key_Escape), nullptr);
    EXPECT_TRUE(loginShown);
    EXPECT_EQ(frmmain::instance(), nullptr);
    EXPECT_FALSE(G().gDbTaiChinh.isOpen());
}

TEST_F(StartUp, DamagedWorkDatabaseWithoutItsTemplateEnds)
{
    testsupport::writeFile(local(workFileName()), QByteArray(4096, 'x'));
    ASSERT_TRUE(QFile::remove(local(QStringLiteral("HTgoc.MDB"))));
    msg::Recorder rec;
    EXPECT_EQ(run(), nullptr);
    EXPECT_FALSE(loginShown);
    EXPECT_EQ(rec.texts, QStringList{startup::missingReferenceTemplateMessage()});
}

TEST_F(StartUp, MachinesOwnFilesThatNeverOpenEndStartUpAfterOneFallBack)
{
    // A folder where the finance file should be: it can be neither rebuilt
    // nor opened.
    ASSERT_TRUE(QDir().mkpath(local(QStringLiteral("TCCD") + year() + QStringLiteral(".MDB"))));
    msg::Recorder rec;
    EXPECT_EQ(run(), nullptr);
    EXPECT_FALSE(loginShown);
    ASSERT_FALSE(rec.texts.isEmpty());
    EXPECT_EQ(rec.texts.last(), startup::thisMachinesFilesUnopenedMessage());
    EXPECT_EQ(rec.texts.count(startup::thisMachinesFilesUnopenedMessage()), 1);
}

// A start on a full disk, or in a data folder without write permission (where
// each copy makes its work database), names that cause and ends, without
// falling back to other files or rewriting the start-up memory; the next
// start, the cause gone, opens the files as they were.
TEST_F(StartUp, AFullDiskOrAFolderWithoutWritePermissionIsNamedAndEndsTheStart)
{
    namespace fault = testsupport::faultvfs;
    ASSERT_NE(run(), nullptr);
    const QByteArray sysmem = testsupport::readFile(local(QStringLiteral("sysmem")));
    const struct {
        const char* cause;
        void (*arm)(const QString&);
        QString message;
    } cases[] = {
        {"full disk", fault::fillDisk,
         QStringLiteral("Ổ đĩa chứa thư mục ") + pf.data() +
             QStringLiteral(" đã đầy nên chương trình không mở được các file dữ liệu.\r\nCần giải phóng bớt chỗ trống"
                            " trên ổ đĩa rồi chạy lại chương trình!")},
        {"no write permission", fault::denyFolderWrites,
         QStringLiteral("Không có quyền ghi vào thư mục ") + pf.data() +
             QStringLiteral(" nên chương trình không mở được các file dữ liệu.\r\nCần được cấp quyền ghi vào thư mục"
                            " này rồi chạy lại chương trình!")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        restart();
        // As after the program ended: its work database went with it.
        QFile::remove(local(workFileName()));
        k.arm(pf.data());
        msg::Recorder rec;
        EXPECT_EQ(run(), nullptr);
        fault::clear();
        EXPECT_FALSE(loginShown);
        EXPECT_EQ(rec.texts, QStringList{k.message});
        EXPECT_EQ(testsupport::readFile(local(QStringLiteral("sysmem"))), sysmem);
    }
    restart();
    msg::Recorder rec;
    EXPECT_NE(run(), nullptr);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
}

// Data files that open but cannot be written (a file of another owner with
// mode 0444 on a share, a full or read-only data folder) are told at start,
// once, and the run goes on: what is stored can be looked at.
TEST_F(StartUp, DataFilesThatCannotBeWrittenAreToldAtStart)
{
    namespace fault = testsupport::faultvfs;
    ASSERT_NE(run(), nullptr);
    // The unit's files on a share of their own.
    const QString share = pf.file(QStringLiteral("dulieu"));
    ASSERT_TRUE(QDir().mkpath(share));
    const QString tccd = share + QStringLiteral("/TCCD") + year() + QStringLiteral(".MDB");
    for (const QString& n : {QStringLiteral("TCCD") + year() + QStringLiteral(".MDB"),
                             QStringLiteral("HT") + year() + QStringLiteral(".MDB"), QStringLiteral("VTTS.MDB")})
        ASSERT_TRUE(QFile::copy(local(n), share + u'/' + n));
    const struct {
        const char* cause;
        std::function<void()> arm;
        QString message;
    } cases[] = {
        {"read-only finance file", [&] { fault::denyFileWrites(tccd); },
         QStringLiteral("File dữ liệu ") + tccd +
             QStringLiteral(" chỉ được phép đọc (read-only).\r\nVẫn xem được số liệu, nhưng không ghi được số liệu nào"
                            " vào file này cho tới khi file được cấp quyền ghi!")},
        {"data folder without write permission", [&] { fault::denyFolderWrites(share); },
         QStringLiteral("Không có quyền ghi vào thư mục dữ liệu ") + share +
             QStringLiteral(".\r\nVẫn xem được số liệu, nhưng không ghi được số liệu nào vào các file dữ liệu cho tới"
                            " khi thư mục được cấp quyền ghi!")},
        {"full data disk", [&] { fault::fillDisk(share); },
         QStringLiteral("Ổ đĩa chứa thư mục dữ liệu ") + share +
             QStringLiteral(" đã đầy.\r\nVẫn xem được số liệu, nhưng không ghi được số liệu nào vào các file dữ liệu"
                            " cho tới khi giải phóng bớt chỗ trống trên ổ đĩa!")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cause);
        restart();
        writeRecords(local(QStringLiteral("sysmem")), {{tccd, QStringLiteral(" "), year()}});
        k.arm();
        msg::Recorder rec;
        frmmain* w = run();
        fault::clear();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(loginShown);
        EXPECT_EQ(G().gDuongDanTCCD, tccd);
        EXPECT_EQ(rec.texts, QStringList{k.message});
    }
    restart();
    msg::Recorder rec;
    EXPECT_NE(run(), nullptr);
    EXPECT_TRUE(rec.texts.isEmpty()) << rec.texts.join(u'|').toStdString();
}

// A data folder on a file system whose locks stay on each machine (sshfs) is
// named once at start, with what to do, and the start goes on; the same
// files on a share that keeps its locks start without a word.
TEST_F(StartUp, ADataFolderWhoseLocksStayOnOneMachineIsNamedOnceAtStart)
{
    ASSERT_NE(run(), nullptr);
    const QString share = pf.file(QStringLiteral("xa"));
    ASSERT_TRUE(QDir().mkpath(share));
    const QString tccd = share + QStringLiteral("/TCCD") + year() + QStringLiteral(".MDB");
    for (const QString& n : {QStringLiteral("TCCD") + year() + QStringLiteral(".MDB"),
                             QStringLiteral("HT") + year() + QStringLiteral(".MDB"), QStringLiteral("VTTS.MDB")})
        ASSERT_TRUE(QFile::copy(local(n), share + u'/' + n));
    const struct {
        const char* type;
        QStringList messages;
    } cases[] = {
        {"fuse.sshfs",
         {QStringLiteral("Thư mục dữ liệu ") + share +
          QStringLiteral(" nằm trên ổ mạng kiểu fuse.sshfs, không giữ được khoá file giữa các máy. Nếu nhiều máy cùng "
                         "ghi vào các file dữ liệu trong thư mục này thì dữ liệu có thể bị hỏng.\r\nCần chép các file "
                         "dữ liệu vào thư mục dùng chung trên máy chủ (chia sẻ kiểu Windows/Samba hoặc NFS có khoá "
                         "file) rồi chọn lại file dữ liệu, hoặc chỉ dùng thư mục này trên một máy.")}},
        {"cifs", {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.type);
        const QString table = QStringLiteral("/dev/sda1 / ext4 rw 0 0\nmay-chu:/ketoan ") + share + u' ' +
                              QLatin1String(k.type) + QStringLiteral(" rw 0 0\n");
        drives::setSources([table] { return table; }, {});
        restart();
        writeRecords(local(QStringLiteral("sysmem")), {{tccd, QStringLiteral(" "), year()}});
        msg::Recorder rec;
        frmmain* w = run();
        drives::setSources({}, {});
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(loginShown);
        EXPECT_EQ(G().gDuongDanTCCD, tccd);
        EXPECT_EQ(rec.texts, k.messages);
    }
}

} // namespace

// The year's finance file held in a transaction by another process: start-up
// names the file, replaces nothing, keeps no copy, and ends; the other
// process's row and every earlier one are in the file once it commits.
TEST_F(StartUp, FinanceFileInUseElsewhereEndsStartUpAndIsLeftAlone)
{
    ASSERT_NE(run(), nullptr);
    const QString tccd = local(QStringLiteral("TCCD") + year() + QStringLiteral(".MDB"));
    restart();
    {
        db::Session s;
        ASSERT_TRUE(s.attach(QStringLiteral("f"), tccd));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO f.chungtu (sohieuct) VALUES ('PT01')")));
        s.detachAll();
    }
    testsupport::LockHolder holder;
    ASSERT_TRUE(holder.start(tccd, QStringLiteral("chungtu"), QStringLiteral("sohieuct"), QStringLiteral("PT02")));
    const QByteArray before = testsupport::readFile(tccd);

    msg::Recorder rec;
    EXPECT_EQ(run(), nullptr);
    EXPECT_FALSE(loginShown);
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_TRUE(rec.texts[0].startsWith(QStringLiteral("File dữ liệu ") + tccd + QStringLiteral(" đang được"))) << rec.texts[0].toStdString();
    EXPECT_EQ(testsupport::readFile(tccd), before);
    const QFileInfo fi(tccd);
    QStringList beside = QDir(fi.absolutePath()).entryList({fi.fileName() + QStringLiteral("?*")}, QDir::Files);
    beside.removeAll(fi.fileName() + QStringLiteral("-journal")); // the other process's own journal
    EXPECT_EQ(beside, QStringList());

    ASSERT_TRUE(holder.commit());
    restart();
    db::Session s;
    ASSERT_TRUE(s.attach(QStringLiteral("f"), tccd));
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT group_concat(sohieuct, ',') FROM (SELECT sohieuct FROM f.chungtu ORDER BY id)")).toString(),
              QStringLiteral("PT01,PT02"));
    EXPECT_TRUE(s.integrityCheck(QStringLiteral("f")));
}
