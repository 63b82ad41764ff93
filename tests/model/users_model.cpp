// The user list (the menu's "mnunguoidung": the currencies' window in its
// user mode) against a model of the test's own: users typed whole with "Nạp
// mới" (a full name, a login name, a password, the rights boxes clicked to
// the rights drawn), a user picked and some of these changed under "Sửa",
// users deleted, each saved or given up. After every command the stored list
// is compared field by field (the rights text the boxes make), and then
// every user of the model logs in through the program's own login window,
// typed with the keys, and tries a write of each area: the accounting
// ledger rebuilt, the assets checked, the temporary budget reports removed.
// The model predicts the login (the user's rights, or the refusal of a
// password changed or a user deleted) and which writes go through.
#include "budget/tempreports.h"
#include "catalogs/catalogopeners_ui.h"
#include "catalogs/frmloaitien.h"
#include "core/notifier.h"
#include "materials/materials.h"
#include "model/catalog.h"
#include "startup/frmLogin.h"
#include "startup/password.h"
#include "support/runcontexts.h"
#include "yearend/assetcheck.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

using namespace catalogmodel;

// One of the choices hi - lo + 1 alike, whatever RapidCheck's size.
int choose(int lo, int hi) { return *rc::gen::resize(100, rc::gen::inRange(lo, hi + 1)); }

// The seven rights boxes, in the order of a rights mask's characters ("1":
// ticked): administrator, then view and enter of accounting, assets and
// budget reports.
const char* const kRightBoxes[] = {"Checkquantri",   "Checkxemketoan", "Checknapketoan", "Checkxemtaisan",
                                   "Checknaptaisan", "CheckxemNSCD",   "ChecknapNSCD"};

// The rights text of the boxes: "Q", then per area "-Ks" when its enter box
// is ticked, else "-Kx" when its view box is.
QString rightsText(const QString& mask)
{
    QString t = mask[0] == u'1' ? QStringLiteral("Q") : QString();
    const QString areas = QStringLiteral("KTN");
    for (int a = 0; a < 3; ++a) {
        if (mask[2 + 2 * a] == u'1')
            t += u'-' + areas[a] + u's';
        else if (mask[1 + 2 * a] == u'1')
            t += u'-' + areas[a] + u'x';
    }
    return t;
}
// The boxes a stored text shows again: an area's view box only when its
// enter box is not ticked.
QString shownMask(const QString& mask)
{
    QString m = mask;
    for (int a = 0; a < 3; ++a)
        if (m[2 + 2 * a] == u'1')
            m[1 + 2 * a] = u'0';
    return m;
}

// The fixture's administrator, who opened the list.
const QString kAdminName = QStringLiteral("Quản trị viên");
const QString kAdminLogin = QStringLiteral("qt");
const QString kAdminPassword = QStringLiteral("qt123");
const QString kAdminRights = QStringLiteral("Q-Ks-Ts-Ns");

struct UserList {
    static constexpr const char* kName = "User";
    static constexpr const char* kType = "UserList";
    // The boxes typed; the field after them tells whether an edit typed a
    // new password (the save reads it), kept in the model's rows but never
    // compared.
    enum Field { Name, Login, Password, Rights, FieldCount, PasswordTyped = FieldCount };
    static constexpr int kFields = FieldCount;
    static inline const char* const kBoxes[] = {"Mloaitien", "mchutat", "Mstygia"};
    static constexpr const char* kGrid = "DBGrid2";

    static QString table() { return QStringLiteral("reference.nguoidung"); }
    static QString sortColumn() { return {}; }
    // The password is kept hashed: the logins check it.
    static QStringList ignored() { return {QStringLiteral("id"), QStringLiteral("matkhau")}; }
    static void readFixture(Model&) {}
    static void beforeAdd(Window&, const Model&) {}

    static rc::Gen<QString> genField(int f)
    {
        return rc::gen::exec([f] {
            switch (f) {
            case Name: {
                static const QStringList names{QStringLiteral("Lê Văn Ánh"), QStringLiteral("Trần Thị Sáu"),
                                               QStringLiteral("Nguyễn Văn Ba"), QStringLiteral("Phạm Thu"), kAdminName,
                                               QString()};
                // A taken or an empty name one time in eight.
                // A taken or an empty name one time in eight; the free
                // names a range of their own.
                const int refused = choose(0, 15);
                if (refused >= 14)
                    return names[4 + refused - 14];
                return names[*modelcheck::ranged("free user name", 0, 3)];
            }
            case Login: {
                static const QStringList logins{QString(), QStringLiteral("anh"), QStringLiteral("sau"),
                                                QStringLiteral("ba"), kAdminLogin};
                if (choose(0, 8) == 8)
                    return logins[4];
                return logins[*modelcheck::ranged("login (none first)", 0, 3)];
            }
            case Password: {
                // Refused: a blank inside, a Vietnamese letter.
                static const QStringList passwords{QString(), QStringLiteral("mk1"), QStringLiteral("Abc12345"),
                                                   QStringLiteral("x9"), QStringLiteral("mk 2"),
                                                   QStringLiteral("mậtkhẩu")};
                const int refused = choose(0, 9);
                if (refused >= 8)
                    return passwords[4 + refused - 8];
                return passwords[*modelcheck::ranged("password (none first)", 0, 3)];
            }
            case Rights: {
                // The seven boxes as the bits of one number: no box and
                // every box the range's ends.
                const int bits = *modelcheck::ranged("rights boxes ticked (as bits)", 0, 127);
                QString m;
                for (int i = 0; i < 7; ++i)
                    m += (bits >> (6 - i)) & 1 ? u'1' : u'0';
                return m;
            }
            }
            return QString();
        });
    }

    // The rights boxes that differ from the mask clicked, in their order.
    static QString keys(Window& sut, int f, const QString& text)
    {
        if (f != Rights)
            return boxKeys(kBoxes[f], text);
        auto* w = qobject_cast<frmloaitien*>(sut.w);
        QStringList k;
        for (int i = 0; i < 7; ++i) {
            auto* box = w ? w->findChild<QCheckBox*>(QLatin1String(kRightBoxes[i])) : nullptr;
            if (box && box->isChecked() != (text[i] == u'1'))
                k << QStringLiteral("<Click:%1>").arg(QLatin1String(kRightBoxes[i]));
        }
        return k.join(u' ');
    }

    static QStringList held(const Model&, const QStringList& typed, const QStringList* before, bool, QStringList*)
    {
        QStringList h = typedOver(typed, before);
        // A password box left empty in an edit takes no new password.
        if (before && typed[Password].isEmpty())
            h[Password] = (*before)[Password];
        // Rights kept: the boxes as the row shows them.
        if (before && typed[Rights] == kKept)
            h[Rights] = shownMask((*before)[Rights]);
        h << (before && typed[Password] != kKept && !typed[Password].isEmpty() ? QStringLiteral("1") : QString());
        return h;
    }

    static bool vietnamese(const QString& t)
    {
        for (const QChar c : t)
            if (c.unicode() > 127)
                return true;
        return false;
    }

    static Outcome outcome(const Model& m, int self, const QStringList& h)
    {
        const QString name = h[Name].trimmed();
        const QString login = h[Login].trimmed();
        QString message;
        if (name.isEmpty()) {
            message = QStringLiteral("Phải nhập đầy đủ họ tên người dùng!");
        } else {
            bool nameTaken = name == kAdminName, loginTaken = login == kAdminLogin;
            for (int i = 0; i < m.rows.size(); ++i)
                if (i != self) {
                    nameTaken = nameTaken || m.rows[i][Name].trimmed() == name;
                    loginTaken = loginTaken || (!login.isEmpty() && m.rows[i][Login].trimmed() == login);
                }
            if (nameTaken)
                message = (self < 0 ? QStringLiteral("Không được nhập họ tên mới là '") + name +
                                          QStringLiteral("' vì họ tên này đã được dùng! ")
                                    : QStringLiteral("Không được sửa họ tên người này thành ") + name +
                                          QStringLiteral(" vì họ tên này đã được dùng! ")) +
                          QStringLiteral("Phải đặt lại họ tên khác (Thêm chữ A, B hoặc chữ tắt tên phòng ban v.v..).");
            else if (!login.isEmpty() && loginTaken)
                message = QStringLiteral("Không được đặt tên trên mạng là ") + login +
                          QStringLiteral(" vì tên này đã được dùng! Phải đặt lại tên khác.");
            const QString typedPassword = self >= 0 && h[PasswordTyped].isEmpty() ? QString() : h[Password];
            if (typedPassword.contains(u' ') || vietnamese(typedPassword))
                message = QStringLiteral("Phải sửa lại mật khẩu, không được có dấu cách hoặc chữ có dấu tiếng Việt như đ, "
                                         "Đ, ư, á, ă, ê, ô v.v..!");
            const QString rights = rightsText(h[Rights]).toLower();
            if (!rights.contains(u's') && !rights.contains(u'x'))
                message = QStringLiteral("Phải đánh dấu cho phép người dùng này ít nhất một quyền xem hoặc nhập sửa!");
        }
        if (!message.isEmpty())
            return {asRead(message), false};
        // Every edit writes: the name box's changed flag went up when the
        // window first filled it, and stays up while the window is open.
        return {};
    }

    static void store(Model& m, int self, const QStringList& h)
    {
        QStringList row = h;
        row[Rights] = shownMask(h[Rights]);
        // The quick path of an edit keeps the stored login name.
        if (self >= 0 && h[Login].compare(m.rows[self][Login], Qt::CaseInsensitive) == 0)
            row[Login] = m.rows[self][Login];
        putRow(m, self, row);
    }

    static Row predicted(const Model& m, int i)
    {
        const QStringList& r = m.rows[i];
        return Row{{"hoten", r[Name]},
                   {"tentrenmang", r[Login]},
                   {"quyenhan", rightsText(r[Rights])},
                   {"cothesua", QStringLiteral("C")}};
    }

    // A user deleted is remembered: the login must refuse the name.
    static void remove(Model& m, int i)
    {
        QStringList gone = m.fixture.value(QStringLiteral("deleted")).toStringList();
        gone << (m.rows[i][Login].isEmpty() ? m.rows[i][Name] : m.rows[i][Login]);
        m.fixture.insert(QStringLiteral("deleted"), gone);
        m.rows.removeAt(i);
    }

    // After every command: each user logs in and tries a write of each area.
    static void afterCheck(const Model& m, Window& sut, const std::string& what);
};

// A notifier that tells nothing (the writes' own messages are not the
// test's concern: their outcome is).
struct Silent : Notifier {
    QString ask(const QString&, NoticeKind kind) override { return kind == NoticeKind::YesNo ? QStringLiteral("yes") : QStringLiteral("ok"); }
    void dismiss() override {}
};

// Logs in through the login window, `name` and `password` typed with the
// keys and "OK" clicked; a refusal told is followed by "Kết thúc". The
// messages told.
LoginOutcome logIn(Window& sut, const QString& name, const QString& password)
{
    int turns = 0;
    sut.hand->pickIn = [&](QWidget* w) {
        auto* l = qobject_cast<frmLogin*>(w);
        if (!l)
            return false;
        if (turns++ == 0) {
            for (const auto& [box, text] : {std::pair{l->txtUserName, name}, std::pair{l->txtPassword, password}}) {
                QList<keyfuzz::Key> keys;
                keyfuzz::parse(QStringLiteral("<Home> <S-End> <Del> ") + modeltest::typedKeys(text), &keys);
                box->setFocus(Qt::TabFocusReason);
                for (const keyfuzz::Key& k : keys)
                    keyfuzz::send(box, k);
            }
            // Enter, outside the hand's turn: a message it brings up is
            // answered by the hand's next turns.
            QTimer::singleShot(0, l->txtPassword, [box = QPointer<QLineEdit>(l->txtPassword)] {
                if (box)
                    keyfuzz::send(box, keyfuzz::Key{Qt::Key_Return});
            });
        } else if (turns == 20) {
            // Refused and told: "Kết thúc".
            QTimer::singleShot(0, l->cmdCancel, [button = QPointer<QPushButton>(l->cmdCancel)] {
                if (button)
                    button->click();
            });
        }
        return true;
    };
    const LoginOutcome o = frmLogin::logIn(sut.w);
    sut.hand->pickIn = nullptr;
    return o;
}

void UserList::afterCheck(const Model& m, Window& sut, const std::string& what)
{
    QStringList differ;
    for (int i = 0; i < m.rows.size(); ++i) {
        const QStringList& r = m.rows[i];
        // By the login name, or by the full name where there is none.
        const QString name = r[Login].isEmpty() ? r[Name] : r[Login];
        sut.hand->clear();
        G().gQuyenHan.clear();
        const LoginOutcome o = logIn(sut, name, r[Password]);
        const QString rights = rightsText(r[Rights]);
        if (o.kind != LoginOutcome::LoggedIn || G().gQuyenHan != rights || G().gTenNguoiDung != r[Name]) {
            differ << QStringLiteral("user %1 (\"%2\"): the login predicted as \"%3\" with \"%4\", came to %5 as \"%6\" with \"%7\" (messages: %8)")
                          .arg(i + 1)
                          .arg(name, r[Name], rights)
                          .arg(int(o.kind))
                          .arg(G().gTenNguoiDung, G().gQuyenHan, sut.hand->messages.join(QStringLiteral(" / ")));
            continue;
        }
        const WriteContext ctx = testsupport::sharedWriteContext();
        Silent silent;
        const bool accounting = materials::TinhLaiBangVatTu(ctx).ok;
        const bool assets = assetcheck::run(ctx, {}, silent).ok;
        const bool reports = budget::deleteTemporaryReports(ctx, 99).ok;
        const QString lower = rights.toLower();
        const auto letters = [](bool k, bool t, bool n) {
            return QString(k ? u'K' : u'-') + QChar(t ? u'T' : u'-') + QChar(n ? u'N' : u'-');
        };
        const QString want = letters(lower.contains(QStringLiteral("ks")), lower.contains(QStringLiteral("ts")),
                                     lower.contains(QStringLiteral("ns")));
        const QString got = letters(accounting, assets, reports);
        if (want != got)
            differ << QStringLiteral("user %1 (\"%2\", \"%3\"): the writes that go through predicted %4, were %5")
                          .arg(i + 1)
                          .arg(r[Name], rights, want, got);
    }
    // A deleted user's name is refused, unless a user of the list holds it
    // again (as a full name or a login name).
    for (const QString& name : m.fixture.value(QStringLiteral("deleted")).toStringList()) {
        bool held = name.compare(kAdminName, Qt::CaseInsensitive) == 0 || name.compare(kAdminLogin, Qt::CaseInsensitive) == 0;
        for (const QStringList& r : m.rows)
            held = held || name.compare(r[Name], Qt::CaseInsensitive) == 0 || name.compare(r[Login], Qt::CaseInsensitive) == 0;
        if (held)
            continue;
        sut.hand->clear();
        const LoginOutcome o = logIn(sut, name, QStringLiteral("x9"));
        const QStringList told{QStringLiteral("Sai ten nguoi dung! Can nhap lai ten tu danh sach!")};
        if (o.kind == LoginOutcome::LoggedIn || sut.hand->messages != told)
            differ << QStringLiteral("the deleted user \"%1\": the login predicted refused with [%2], came to %3 (messages: %4)")
                          .arg(name, told.join(QString()))
                          .arg(int(o.kind))
                          .arg(sut.hand->messages.join(QStringLiteral(" / ")));
    }
    // The administrator, back at work.
    G().gQuyenHan = kAdminRights;
    G().gTenNguoiDung = kAdminName;
    sut.hand->clear();
    modeltest::expectNoDifference(modeltest::afterCommand(QString::fromStdString(what) + QStringLiteral(", the logins"), differ),
                                  sut.hand->messages);
}

class UserModel : public CatalogModel<UserList> {
protected:
    void prepareYear() override
    {
        exec(QStringLiteral("DELETE FROM reference.nguoidung"));
        ASSERT_TRUE(testsupport::seed(S(),
                                      QStringLiteral("INSERT INTO reference.nguoidung (hoten, tentrenmang, matkhau, quyenhan,"
                                                     " cothesua) VALUES (?, ?, ?, ?, 'C')"),
                                      {kAdminName, kAdminLogin, password::hash(kAdminPassword), kAdminRights}));
        G().gTenNguoiDung = kAdminName;
        G().gQuyenHan = kAdminRights;
        G().gQuyenQuanTri = kAdminRights;
    }
    void openWindow() override
    {
        showEditor(catalog::prepareCatalog(testsupport::sharedRunContext(), QStringLiteral("mnunguoidung"), main));
    }
};

TEST_F(UserModel, StoredAsTheModelPredicts)
{
    runFixedSeed("UserModel", 6);
}

} // namespace
