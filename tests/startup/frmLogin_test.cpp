/*
 * Drives the log-in dialog through its own boxes and keys, then checks what it leaves behind: the
 * user's name and rights in the process-wide globals, the messages shown and whether the window is
 * still open. Every test works on a fresh copy of the reference file in a temporary program
 * folder, attached to the shared database session that the dialog reads its user list from. Tests
 * add users first, then build a dialog, because the name list and the prefilled name are ready as
 * soon as it is constructed. Tests that change the file itself detach the session before and
 * attach it again after.
 */
#include "startup/frmLogin.h"
#include "startup/programpaths.h"
#include "core/globals.h"
#include "core/messages.h"
#include "startup/password.h"
#include "core/paths.h"
#include "core/rights.h"
#include "platform/db/session.h"
#include "support/testsupport.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include "support/seed.h"
#include "support/keys_ui.h"

namespace {

// Types text key by key, Vietnamese letters included.
using testsupport::typeText;

// The active reference file of a temporary program folder, with a user list.
class Login : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals and the session outlive a single test, so whatever an earlier test left is
        // cleared before new paths are set. The copy below needs G().gDuongDanHT, which is why the
        // paths come before it.
        resetSharedState();
        db::Session::instance().detachAll();
        buildProgramPaths(pf.path(), QStringLiteral("2015"));
        useLocalPaths();
        QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), G().gDuongDanHT);
        // QFile::copy carries the source's permissions along; with a read-only template the
        // inserts of addUser would fail.
        QFile::setPermissions(G().gDuongDanHT, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(db::Session::instance().attach(db::schema::Reference, G().gDuongDanHT));
        G().gDbThamKhao = db::Database(&db::Session::instance(), db::schema::Reference);
        // The source reads the field when it is called, so a test can change systemUser between
        // two dialogs.
        frmLogin::setSystemUserSource([this] { return systemUser; });
    }
    void TearDown() override
    {
        // The source holds a pointer to this fixture, so it has to go before the fixture does.
        frmLogin::setSystemUserSource(nullptr);
        db::Session::instance().detachAll();
        resetSharedState();
    }
    // An empty matkhau is stored as it is, not hashed, and marks a user without a password. Any
    // other is hashed with the rounds in force at the call, which the rehash test uses to store a
    // weaker hash. Values are bound, so a name such as O'Brien needs no escaping.
    void addUser(const QString& hoten, const QString& mang, const QString& matkhau, const QString& quyen)
    {
        ASSERT_TRUE(testsupport::seed(db::Session::instance(), 
            QStringLiteral("INSERT INTO ") + G().gDbThamKhao.qualify(QStringLiteral("nguoidung")) +
                QStringLiteral(" (hoten, tentrenmang, matkhau, quyenhan) VALUES (?, ?, ?, ?)"),
            {hoten, mang, matkhau.isEmpty() ? QString() : password::hash(matkhau), quyen}));
    }
    // Types into the boxes and presses Enter (the default button).
    static void tryLogin(frmLogin& w, const QString& name, const QString& pass)
    {
        // The boxes may hold the previous try or a name prefilled from the system user; typing
        // would add to it.
        w.txtUserName->clear();
        w.txtPassword->clear();
        typeText(w.txtUserName, name);
        typeText(w.txtPassword, pass);
        QTest::keyClick(w.txtPassword, Qt::Key_Return);
    }

    testsupport::ProgramFolder pf;
    QString systemUser;
};

TEST_F(Login, EmptyUserListAdmitsAnyoneWithEveryRight)
{
    for (const char* mode : {"ktranguoidung", "ktraquyenquantri"}) {
        // Cleared for each mode, so the second round can't pass on the rights the first one
        // granted.
        G().gQuyenHan.clear();
        G().gQuyenQuanTri.clear();
        frmLogin w;
        w.Txtchedologin->setText(QLatin1String(mode));
        w.show();
        tryLogin(w, QStringLiteral("ai đó"), QStringLiteral("gì cũng được"));
        EXPECT_EQ(w.result(), QDialog::Accepted) << mode;
        // The typed name is not taken over: with no list to check it against, a fixed text stands
        // for the user.
        EXPECT_EQ(G().gTenNguoiDung, QStringLiteral("Một người không rõ tên"));
        EXPECT_EQ(G().gQuyenHan, rights::allRights());
        EXPECT_EQ(G().gQuyenQuanTri, rights::allRights());
    }
}

TEST_F(Login, NameAndPasswordFindTheUser)
{
    // One user with a password, one without, and one whose name and password both hold a quote.
    addUser(QStringLiteral("Nguyễn Văn An"), QStringLiteral("an"), QStringLiteral("Mật-khẩu"), QStringLiteral("Ks-Tx"));
    addUser(QStringLiteral("Trần Thị Bình"), QStringLiteral("binh"), QString(), QStringLiteral("Nx"));
    addUser(QStringLiteral("O'Brien"), QStringLiteral("ob"), QStringLiteral("a'b"), QStringLiteral("Q"));
    struct Case {
        QString name;
        QString pass;
        QString who; // "" when refused
        QString message;
    };
    const QString wrongPass = QStringLiteral("Mat khau sai! Can nhap lai mat khau! ");
    const QString wrongName = QStringLiteral("Sai ten nguoi dung! Can nhap lai ten tu danh sach! ");
    // Names and passwords match without regard to case or outer spaces, but accents count:
    // "mat-khau" does not open "Mật-khẩu". A user stored without a password gets in with whatever
    // is typed, or nothing. Quotes and SQL words in the boxes are plain text, so "x' or hoten<>'"
    // is just an unknown name.
    const Case cases[] = {
        {QStringLiteral("Nguyễn Văn An"), QStringLiteral("Mật-khẩu"), QStringLiteral("Nguyễn Văn An"), QString()},
        {QStringLiteral("  NGUYỄN VĂN AN "), QStringLiteral(" mật-KHẨU "), QStringLiteral("Nguyễn Văn An"), QString()},
        {QStringLiteral("AN"), QStringLiteral("Mật-khẩu"), QStringLiteral("Nguyễn Văn An"), QString()}, // network name
        {QStringLiteral("an"), QStringLiteral("mat-khau"), QString(), wrongPass},
        {QStringLiteral("Trần Thị Bình"), QStringLiteral("bất kỳ"), QStringLiteral("Trần Thị Bình"), QString()},
        {QStringLiteral("binh"), QString(), QStringLiteral("Trần Thị Bình"), QString()},
        {QStringLiteral("o'brien"), QStringLiteral("a'b"), QStringLiteral("O'Brien"), QString()},
        {QStringLiteral("o'brien"), QStringLiteral("' or ''='"), QString(), wrongPass},
        {QStringLiteral("x' or hoten<>'"), QStringLiteral("x"), QString(), wrongName},
    };
    for (const Case& c : cases) {
        G().gTenNguoiDung.clear();
        G().gQuyenHan.clear();
        msg::Recorder rec;
        frmLogin w;
        w.show();
        tryLogin(w, c.name, c.pass);
        EXPECT_EQ(G().gTenNguoiDung, c.who) << c.name.toStdString() << " / " << c.pass.toStdString();
        // A single refusal keeps the dialog open for another try; a success closes it.
        EXPECT_EQ(w.isVisible(), c.who.isEmpty()) << c.name.toStdString();
        EXPECT_EQ(rec.texts, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name.toStdString();
    }
}

TEST_F(Login, TriesRunOutAfterSixFailuresForAKnownNameAndThirteenOtherwise)
{
    addUser(QStringLiteral("Nguyễn Văn An"), QStringLiteral("an"), QStringLiteral("đúng"), QStringLiteral("Ks"));
    struct Case {
        QString name;
        // The number of the failed try that closes the dialog, not the number of tries it
        // survives.
        int triesUntilClosed;
    };
    for (const Case& c : {Case{QStringLiteral("an"), 6}, Case{QStringLiteral("không có"), 13}}) {
        msg::Recorder rec;
        // Someone is logged in beforehand, so the empty name and rights at the end show that
        // running out of tries erases them.
        G().gTenNguoiDung = QStringLiteral("Người cũ");
        G().gQuyenHan = QStringLiteral("Ks");
        frmLogin w;
        w.show();
        // For the known name tries 1 to 5 leave the dialog open and the 6th, made after the loop,
        // closes it; for the unknown name it is 12 and the 13th.
        for (int i = 1; i < c.triesUntilClosed; ++i) {
            tryLogin(w, c.name, QStringLiteral("sai"));
            ASSERT_TRUE(w.isVisible()) << c.name.toStdString() << " try " << i;
        }
        tryLogin(w, c.name, QStringLiteral("sai"));
        EXPECT_FALSE(w.isVisible()) << c.name.toStdString();
        EXPECT_TRUE(G().gTenNguoiDung.isEmpty());
        EXPECT_TRUE(G().gQuyenHan.isEmpty());
        // Every failure says why; none shows any part of the password.
        EXPECT_EQ(rec.texts.size(), c.triesUntilClosed);
        for (const QString& t : rec.texts)
            EXPECT_FALSE(t.contains(QStringLiteral("đúng"))) << t.toStdString();
    }
}

TEST_F(Login, AdministratorCheckSetsOnlyTheAdministratorRights)
{
    addUser(QStringLiteral("Quản trị"), QStringLiteral("admin"), QStringLiteral("pw"), QStringLiteral("Q-Ks"));
    // A user with other rights is already at work; the administrator check must leave both of
    // these alone and write its result to gQuyenQuanTri.
    G().gTenNguoiDung = QStringLiteral("Người đang làm");
    G().gQuyenHan = QStringLiteral("Kx");
    frmLogin w;
    w.Txtchedologin->setText(QStringLiteral("ktraquyenquantri"));
    w.show();
    tryLogin(w, QStringLiteral("admin"), QStringLiteral("pw"));
    EXPECT_EQ(G().gQuyenQuanTri, QStringLiteral("Q-Ks"));
    EXPECT_EQ(G().gTenNguoiDung, QStringLiteral("Người đang làm"));
    EXPECT_EQ(G().gQuyenHan, QStringLiteral("Kx"));
}

TEST_F(Login, EscapeGivesUp)
{
    // The name typed below is a valid one, so the empty rights come from Escape and not from an
    // unknown user.
    addUser(QStringLiteral("Nguyễn Văn An"), QStringLiteral("an"), QStringLiteral("pw"), QStringLiteral("Ks"));
    frmLogin w;
    w.show();
    QTest::keyClicks(w.txtUserName, QStringLiteral("an"));
    QTest::keyClick(w.txtUserName, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.outcome().kind, LoginOutcome::GaveUp);
    EXPECT_TRUE(G().gQuyenHan.isEmpty());
}

TEST_F(Login, SystemUserPrefillsTheNameAndTheListOffersEveryName)
{
    addUser(QStringLiteral("Nguyễn Văn An"), QStringLiteral("an"), QStringLiteral("pw"), QStringLiteral("Ks"));
    addUser(QStringLiteral("Trần Thị Bình"), QStringLiteral("binh"), QString(), QStringLiteral("Nx"));
    struct Case {
        QString systemUser;
        QString shown;
    };
    // The system user is matched against the network name or the full name, ignoring case, and
    // shown as the system gave it: "BINH" stays in capitals though "binh" is stored. "root"
    // matches neither user and leaves the box empty.
    for (const Case& c : {Case{QStringLiteral("BINH"), QStringLiteral("BINH")}, Case{QStringLiteral("root"), QString()},
                          Case{QStringLiteral("Nguyễn Văn An"), QStringLiteral("Nguyễn Văn An")}}) {
        // Set before the dialog is built, because the constructor already fills the name box; the
        // dialog is not even shown here.
        systemUser = c.systemUser;
        frmLogin w;
        EXPECT_EQ(w.txtUserName->text(), c.shown) << c.systemUser.toStdString();
        ASSERT_EQ(w.Combotenbangthamkhao->count(), 2);
        EXPECT_EQ(w.Combotenbangthamkhao->itemText(1), QStringLiteral("Trần Thị Bình"));
    }
    // Picking a name from the list puts it into the name box.
    frmLogin w;
    w.show();
    // Emits the signal a user's pick would send. systemUser still holds the last case's name, so
    // the pick has to replace a prefilled name.
    w.Combotenbangthamkhao->activated(1);
    EXPECT_EQ(w.txtUserName->text(), QStringLiteral("Trần Thị Bình"));
    // This user has no password, so Enter in the empty box logs in.
    QTest::keyClick(w.txtPassword, Qt::Key_Return);
    EXPECT_EQ(G().gQuyenHan, QStringLiteral("Nx"));
}

} // namespace

// Only a list that was read and holds no row lets anyone in; one that cannot
// be read lets no one in, says so and leaves a log entry.
TEST_F(Login, UnreadableUserListRefusesEveryone)
{
    db::Session& s = db::Session::instance();
    const QString table = G().gDbThamKhao.qualify(QStringLiteral("nguoidung"));
    auto renamed = [&] {
        // With a connection of its own: views of the run's session play no part.
        s.detachAll();
        {
            db::Session own;
            ASSERT_TRUE(own.attach(QStringLiteral("f"), G().gDuongDanHT));
            ASSERT_TRUE(testsupport::seed(own, QStringLiteral("ALTER TABLE f.nguoidung RENAME TO nguoidung_cu"))) << own.lastError().toStdString();
            own.detachAll();
        }
        // Attached again under the schema name the dialog's query uses; the table it asks for no
        // longer exists there.
        ASSERT_TRUE(s.attach(db::schema::Reference, G().gDuongDanHT));
    };
    auto unreadable = [&] {
        // A user list the engine cannot read: a view over a table that is gone.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DROP TABLE ") + table));
        // The name nguoidung still exists in the schema afterwards, so the failure shows only when
        // the list is read. The helper table must exist no longer than it takes to define the
        // view.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("CREATE TABLE reference.tam (x)")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("CREATE VIEW reference.nguoidung AS SELECT x AS hoten FROM reference.tam")));
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DROP TABLE reference.tam")));
    };
    auto damaged = [&] {
        // With a row in it the list is not an empty one, which would admit everyone.
        addUser(QStringLiteral("Nguyễn Văn An"), QStringLiteral("an"), QStringLiteral("mk"), QStringLiteral("QKs"));
        const int root = s.scalar(QStringLiteral("SELECT rootpage FROM reference.sqlite_master WHERE name = 'nguoidung'")).toInt();
        const int pageSize = s.scalar(QStringLiteral("PRAGMA reference.page_size")).toInt();
        // The bytes are changed behind the engine's back, so no connection may hold the file open
        // or keep its pages cached; both page numbers are read before this.
        s.detachAll();
        QFile f(G().gDuongDanHT);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Pages count from 1, so page n starts at (n - 1) * pageSize: page 5 of 4096 bytes starts
        // at 16384. A page of zeros has no valid b-tree type, and reading the table fails.
        ASSERT_TRUE(f.seek(qint64(root - 1) * pageSize));
        f.write(QByteArray(pageSize, '\0'));
        f.close();
        ASSERT_TRUE(s.attach(db::schema::Reference, G().gDuongDanHT));
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"renamed", renamed}, {"unreadable", unreadable}, {"damaged page", damaged}};
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        // Each case starts from an undamaged file and without a log, so the entry checked at the
        // end was written in this case. The session lets go of the file before it is removed.
        s.detachAll();
        QFile::remove(G().gDuongDanHT);
        QFile::remove(pf.data() + QStringLiteral("/log.txt"));
        ASSERT_TRUE(QFile::copy(pf.data() + QStringLiteral("/HTTKgoc.MDB"), G().gDuongDanHT));
        QFile::setPermissions(G().gDuongDanHT, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(s.attach(db::schema::Reference, G().gDuongDanHT));
        damage();
        for (const char* mode : {"ktranguoidung", "ktraquyenquantri"}) {
            msg::Recorder rec;
            // All three start filled, so an empty one afterwards was cleared by the refusal.
            G().gTenNguoiDung = QStringLiteral("trước");
            G().gQuyenHan = QStringLiteral("trước");
            G().gQuyenQuanTri = QStringLiteral("trước");
            frmLogin w;
            w.Txtchedologin->setText(QLatin1String(mode));
            w.show();
            tryLogin(w, QStringLiteral("ai đó"), QStringLiteral("gì cũng được"));
            // Unlike a wrong password, an unreadable list closes the dialog at the first try,
            // since trying again can't help.
            EXPECT_FALSE(w.isVisible()) << mode;
            ASSERT_EQ(rec.texts.size(), 1) << mode;
            EXPECT_TRUE(rec.texts[0].startsWith(QStringLiteral("Không đọc được danh sách người dùng trong file ") +
                                                G().gDuongDanHT))
                << rec.texts[0].toStdString();
            // Each mode clears only what it would have granted: the log-in its name and rights,
            // the administrator check gQuyenQuanTri, leaving the rights of the user at work.
            if (QLatin1String(mode) == QLatin1String("ktranguoidung")) {
                EXPECT_TRUE(G().gQuyenHan.isEmpty());
                EXPECT_TRUE(G().gTenNguoiDung.isEmpty());
            } else {
                EXPECT_TRUE(G().gQuyenQuanTri.isEmpty());
                EXPECT_EQ(G().gQuyenHan, QStringLiteral("trước"));
            }
        }
        EXPECT_TRUE(testsupport::readFile(pf.data() + QStringLiteral("/log.txt")).contains("Khong doc duoc danh sach nguoi dung"));
    }
}

// A password stored with fewer rounds, or in clear by an older edition, is
// hashed again with the current rounds at its next successful login only.
TEST_F(Login, SuccessfulLoginHashesAnOlderPasswordAgain)
{
    db::Session& s = db::Session::instance();
    const QString table = G().gDbThamKhao.qualify(QStringLiteral("nguoidung"));
    const int before = password::iterations();
    // Lowered only while this user's hash is made. The usual count is back before any login, as
    // that is what stored hashes are measured against.
    password::setIterations(500);
    addUser(QStringLiteral("Nguyễn Văn An"), QStringLiteral("an"), QStringLiteral("Mật-khẩu"), QStringLiteral("Ks"));
    password::setIterations(before);
    // Inserted directly, since addUser would hash the password; here it has to lie in the table as
    // plain text.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO ") + table +
                           QStringLiteral(" (hoten, tentrenmang, matkhau, quyenhan) VALUES ('Lê Cũ', 'cu', 'xưa', 'Ks')")));
    auto stored = [&](const char* mang) {
        return s.scalar(QStringLiteral("SELECT matkhau FROM ") + table + QStringLiteral(" WHERE tentrenmang = ?"),
                        {QLatin1String(mang)})
            .toString();
    };
    const QString oldAn = stored("an");
    {
        // A wrong password changes nothing.
        msg::Recorder rec;
        frmLogin w;
        w.show();
        tryLogin(w, QStringLiteral("an"), QStringLiteral("sai"));
        EXPECT_EQ(stored("an"), oldAn);
    }
    // One user has the hash with fewer rounds, the other the clear text; both logins must end with
    // a current hash.
    for (const char* mang : {"an", "cu"}) {
        msg::Recorder rec;
        frmLogin w;
        w.show();
        tryLogin(w, QLatin1String(mang), QLatin1String(mang) == QLatin1String("an") ? QStringLiteral("Mật-khẩu")
                                                                                   : QStringLiteral("xưa"));
        EXPECT_FALSE(w.isVisible()) << mang;
        const QString now = stored(mang);
        // The stored text names its rounds: with a count of 1000 it would begin with
        // "pbkdf2-sha256:1000$".
        EXPECT_TRUE(now.startsWith(QStringLiteral("pbkdf2-sha256:%1$").arg(password::iterations()))) << now.toStdString();
        EXPECT_FALSE(password::needsRehash(now));
    }
    // The new hash lets the user in again.
    msg::Recorder rec;
    frmLogin w;
    w.show();
    // Capitals on purpose: the hash made from "xưa" must still match without regard to case, as
    // the clear text did.
    tryLogin(w, QStringLiteral("cu"), QStringLiteral("XƯA"));
    EXPECT_EQ(G().gTenNguoiDung, QStringLiteral("Lê Cũ"));
}
