// A user list lost with its file never opens the door: once users were set,
// the login refuses everyone, with a message and a log entry, when the list
// comes back empty or missing from a rebuilt or damaged reference file. A
// fresh install and a list emptied on purpose still let anyone in.
#include "support/seed.h"
#include "startup/programpaths.h"
#include "support/runcontexts.h"
#include "catalogs/catalogwrite.h"
#include "startup/databases.h"
#include "startup/datafiles.h"
#include "startup/frmLogin.h"
#include "core/globals.h"
#include "core/messages.h"
#include "startup/password.h"
#include "core/paths.h"
#include "core/rights.h"
#include "startup/startup.h"
#include "startup/userlogin.h"
#include "core/writecontext.h"
#include "platform/db/session.h"
#include "support/testsupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>
#include "support/writeresults.h"
#include "support/keys_ui.h"

using testsupport::written;
using testsupport::done;

namespace {

using testsupport::typeText;

// The machine's own files of 2015 as the data in use, as a start-up opens them.
class LostUsers : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        db::Session::instance().detachAll();
        SharedState& g = G();
        buildProgramPaths(pf.path(), QStringLiteral("2015"));
        useLocalPaths();
        for (auto [tpl, path] : {std::pair{"HTgoc.MDB", g.gDuongDanHTLocal}, std::pair{"HTTKgoc.MDB", g.gDuongDanHTNamLocal},
                                 std::pair{"TCCDgoc.MDB", g.gDuongDanTCCDLocal}, std::pair{"VTTSgoc.mdb", g.gDuongDanVTTSLocal}}) {
            ASSERT_TRUE(QFile::copy(pf.data() + u'/' + QLatin1String(tpl), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
        ASSERT_TRUE(MoCacFileDuLieu());
        // The one who sets the first user holds every right (the empty list).
        g.gQuyenHan = rights::allRights();
        frmLogin::setSystemUserSource([] { return QString(); });
    }
    void TearDown() override
    {
        frmLogin::setSystemUserSource(nullptr);
        db::Session::instance().detachAll();
        resetSharedState();
    }
    // A user saved through the users' writer, as the users window saves one.
    qint64 addUser(const QString& name, const QString& pass)
    {
        catalogwrite::RowSave row;
        row.file = catalogwrite::File::Reference;
        row.table = QStringLiteral("nguoidung");
        row.columns = {QStringLiteral("hoten"), QStringLiteral("tentrenmang"), QStringLiteral("matkhau"), QStringLiteral("quyenhan")};
        row.values = {name, name.left(2), password::hash(pass), QStringLiteral("Q-Ks-Ts-Ns")};
        QString error;
        const qint64 id = written(catalogwrite::saveRow(testsupport::sharedWriteContext(), row), &error);
        EXPECT_GT(id, 0) << error.toStdString();
        return id;
    }
    // Start-up again: the files checked (and rebuilt when damaged), opened.
    void restart()
    {
        db::Session::instance().detachAll();
        bool localDone = false;
        ASSERT_EQ(startup::checkFiles(localDone), startup::StartOutcome::Continue);
        ASSERT_TRUE(MoCacFileDuLieu());
    }
    // One login in each mode; the rights each gives ("" refused).
    QStringList logins(const QString& name, const QString& pass)
    {
        QStringList out;
        for (const char* mode : {"ktranguoidung", "ktraquyenquantri"}) {
            SharedState& g = G();
            g.gTenNguoiDung = QStringLiteral("trước");
            g.gQuyenHan = QStringLiteral("trước");
            g.gQuyenQuanTri = QStringLiteral("trước");
            frmLogin w;
            w.Txtchedologin->setText(QLatin1String(mode));
            w.show();
            typeText(w.txtUserName, name);
            typeText(w.txtPassword, pass);
            QTest::keyClick(w.txtPassword, Qt::Key_Return);
            EXPECT_FALSE(w.isVisible()) << mode;
            out << (QByteArray(mode) == "ktranguoidung" ? g.gQuyenHan : g.gQuyenQuanTri);
        }
        return out;
    }
    QString log() const { return QString::fromUtf8(testsupport::readFile(pf.file(QStringLiteral("data/log.txt")))); }

    testsupport::ProgramFolder pf;
    msg::Recorder rec;
};

} // namespace

enum class Damage { Dropped, FirstPageZeroed, Truncated, Emptied };
class LostUserList : public LostUsers, public ::testing::WithParamInterface<Damage> {};

// Users set, then the list dropped, the file's first page zeroed, the file cut
// in half, or the list emptied behind the program's back.
TEST_P(LostUserList, RefusesEveryLogin)
{
    const Damage d = GetParam();
    {
        const QString ht = G().gDuongDanHT;
        addUser(QStringLiteral("Nguyễn Văn An"), QStringLiteral("bí-mật"));
        db::Session::instance().detachAll();
        switch (d) {
        case Damage::Dropped:
        case Damage::Emptied: {
            db::Session s;
            ASSERT_TRUE(s.attach(QStringLiteral("h"), ht));
            ASSERT_TRUE(testsupport::seed(s, d == Damage::Dropped ? QStringLiteral("DROP TABLE h.nguoidung")
                                                    : QStringLiteral("DELETE FROM h.nguoidung")));
            s.detachAll();
            break;
        }
        case Damage::FirstPageZeroed: {
            QByteArray bytes = testsupport::readFile(ht);
            const int page = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
            bytes.replace(0, page, QByteArray(page, '\0'));
            testsupport::writeFile(ht, bytes);
            break;
        }
        case Damage::Truncated: {
            QFile f(ht);
            ASSERT_TRUE(f.resize(f.size() / 2));
            break;
        }
        }
        rec.texts.clear();
        restart();
        // A damaged file was kept aside and rebuilt, and the user told.
        if (d != Damage::Emptied) {
            ASSERT_FALSE(rec.texts.isEmpty());
            EXPECT_TRUE(rec.texts.first().startsWith(QStringLiteral("File dữ liệu đang dùng ") + ht)) << qPrintable(rec.texts.first());
            const QFileInfo fi(ht);
            EXPECT_FALSE(QDir(fi.absolutePath()).entryList({fi.fileName() + QStringLiteral("??????*")}, QDir::Files).isEmpty());
        }
        const qint64 users =
            db::Session::instance().scalar(QStringLiteral("SELECT count(*) FROM reference.nguoidung")).toLongLong();
        rec.texts.clear();
        if (users == 0) {
            // A stranger never gets in; nor does the user whose row is gone.
            EXPECT_EQ(logins(QStringLiteral("Người lạ"), QStringLiteral("x")), (QStringList{QString(), QString()}));
            EXPECT_EQ(rec.texts, (QStringList{users::lostListMessage(ht), users::lostListMessage(ht)}));
            EXPECT_TRUE(log().contains(QStringLiteral("Danh sach nguoi dung trong file ") + ht)) << qPrintable(log());
            EXPECT_EQ(logins(QStringLiteral("Nguyễn Văn An"), QStringLiteral("bí-mật")), (QStringList{QString(), QString()}));
        } else {
            // The rebuild salvaged the list: its user still logs in.
            EXPECT_NE(d, Damage::Dropped);
            EXPECT_EQ(logins(QStringLiteral("Nguyễn Văn An"), QStringLiteral("bí-mật")),
                      (QStringList{QStringLiteral("Q-Ks-Ts-Ns"), QStringLiteral("Q-Ks-Ts-Ns")}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, LostUserList,
                         ::testing::Values(Damage::Dropped, Damage::FirstPageZeroed, Damage::Truncated, Damage::Emptied));


TEST_F(LostUsers, FreshInstallAndListEmptiedOnPurposeLetAnyoneIn)
{
    // No user was ever set: anyone, with every right.
    restart();
    EXPECT_EQ(logins(QStringLiteral("Ai đó"), QStringLiteral("gì cũng được")),
              (QStringList{rights::allRights(), rights::allRights()}));
    EXPECT_EQ(G().gTenNguoiDung, QStringLiteral("Một người không rõ tên"));
    EXPECT_EQ(rec.texts, QStringList());

    // Users set, then every one deleted through the users' writer: the mark
    // goes with the last one.
    G().gQuyenHan = rights::allRights();
    const qint64 a = addUser(QStringLiteral("Nguyễn Văn An"), QStringLiteral("một"));
    const qint64 b = addUser(QStringLiteral("Trần Thị Bình"), QStringLiteral("hai"));
    EXPECT_TRUE(users::markStands(testsupport::sharedWriteContext()));
    QString error;
    ASSERT_TRUE(done(catalogwrite::deleteRow(testsupport::sharedWriteContext(), catalogwrite::File::Reference, QStringLiteral("nguoidung"), a), &error));
    EXPECT_TRUE(users::markStands(testsupport::sharedWriteContext()));
    ASSERT_TRUE(done(catalogwrite::deleteRow(testsupport::sharedWriteContext(), catalogwrite::File::Reference, QStringLiteral("nguoidung"), b), &error));
    EXPECT_FALSE(users::markStands(testsupport::sharedWriteContext()));
    restart();
    EXPECT_EQ(logins(QStringLiteral("Ai đó"), QStringLiteral("x")), (QStringList{rights::allRights(), rights::allRights()}));
    EXPECT_EQ(rec.texts, QStringList());
}

// The mark of the machine's own file belongs to one data folder: another
// body's data, in another folder, that never had users still lets anyone in;
// the data files themselves carry their own mark wherever they go.
TEST_F(LostUsers, MachineMarkCountsOnlyForItsDataFolder)
{
    addUser(QStringLiteral("Nguyễn Văn An"), QStringLiteral("một"));
    db::Session& s = db::Session::instance();
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM finance.dauhieunguoidung")).toInt(), 1);
    // Here the machine's own file is the reference file in use: one row for
    // the file, one for the folder.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM reference.dauhieunguoidung")).toInt(), 2);

    // Another body's files in a folder of their own, never given a user.
    SharedState& g = G();
    const QString other = pf.file(QStringLiteral("donvikhac"));
    ASSERT_TRUE(QDir().mkpath(other));
    g.gDuongDanTCCD = other + QStringLiteral("/TCCD2015.MDB");
    g.gDuongDanHT = other + QStringLiteral("/HT2015.MDB");
    g.gDuongDanVTTS = other + QStringLiteral("/VTTS.MDB");
    for (auto [tpl, path] : {std::pair{"HTTKgoc.MDB", g.gDuongDanHT}, std::pair{"TCCDgoc.MDB", g.gDuongDanTCCD},
                             std::pair{"VTTSgoc.mdb", g.gDuongDanVTTS}}) {
        ASSERT_TRUE(QFile::copy(pf.data() + u'/' + QLatin1String(tpl), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    s.detachAll();
    ASSERT_TRUE(MoCacFileDuLieu());
    EXPECT_FALSE(users::markStands(testsupport::sharedWriteContext()));
    EXPECT_EQ(logins(QStringLiteral("Ai đó"), QStringLiteral("x")), (QStringList{rights::allRights(), rights::allRights()}));
}
