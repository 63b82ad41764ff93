/*
 * Asks for a name and password, checks them against the rows of the table nguoidung, and leaves
 * the result in the shared state and in a LoginOutcome. The constructor builds the window and
 * reads the rows once into users_; cmdOK_Click then judges each try against that copy. A user
 * login writes the current user's name and rights, while a successful administrator check writes
 * gQuyenQuanTri and leaves the user as he was. Endings other than giving up go through end(),
 * which sets the outcome before it closes the window, so a refusal must tell its reason first.
 */
#include "startup/frmLogin.h"
#include "ui/runcontext_ui.h"

#include "startup/userlogin.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/messages.h"
#include "startup/password.h"
#include "core/rights.h"
#include "core/writecontext.h"
#include "platform/text/vntext.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {
// Positions were laid out in twips; 15 twips make one pixel at 96 dpi.
constexpr int tw(int twips) { return twips / 15; }

// Holder shared by setSystemUserSource and systemUserName. Being a static inside the function, it
// is built at first use and does not depend on the order in which globals are set up.
std::function<QString()>& userSource()
{
    static std::function<QString()> f;
    return f;
}

// isAdminCheck compares the hidden mode box with this text; with any other text there the window
// does a user login.
const QString kAdminMode = QStringLiteral("ktraquyenquantri");
} // namespace

// An empty function brings back the machine's own lookup, because systemUserName tests the holder
// before it calls it.
void frmLogin::setSystemUserSource(std::function<QString()> source)
{
    userSource() = std::move(source);
}

// The replaced source comes first, then on Unix the account of the effective user id, then the
// variable USERNAME. The result can be empty; loadUserList then leaves the name box blank.
QString frmLogin::systemUserName()
{
    if (userSource())
        return userSource()();
#ifdef Q_OS_UNIX
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
#endif
    return qEnvironmentVariable("USERNAME");
}

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    // No title bar, no close box: the two buttons are the only ways out.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // 5235 / 15 = 349 by 2535 / 15 = 169 pixels.
    setFixedSize(tw(5235), tw(2535));
    setStyleSheet(QStringLiteral("frmLogin { border: 1px solid palette(dark); }"));

    Label1 = new QLabel(QStringLiteral("Kiểm tra tên và mật khẩu "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSizeF(9.75);
    Label1->setFont(f);
    Label1->setForegroundRole(QPalette::Highlight);
    Label1->setGeometry(tw(120), tw(240), tw(5235 - 240), tw(360));

    auto* lbl0 = new QLabel(QStringLiteral("Tên "), this);
    lbl0->setObjectName(QStringLiteral("lblLabels(0)"));
    lbl0->setGeometry(tw(240), tw(870), tw(1140), tw(300));
    auto* lbl1 = new QLabel(QStringLiteral("Mật khẩu"), this);
    lbl1->setObjectName(QStringLiteral("lblLabels(1)"));
    lbl1->setGeometry(tw(240), tw(1350), tw(1140), tw(300));

    // The list of names lies under the name box so that only its drop-down
    // button shows beside the box.
    Combotenbangthamkhao = new QComboBox(this);
    Combotenbangthamkhao->setObjectName(QStringLiteral("Combotenbangthamkhao"));
    Combotenbangthamkhao->setGeometry(tw(1440), tw(840), tw(3345), tw(345));
    Combotenbangthamkhao->setFocusPolicy(Qt::ClickFocus);

    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    // Same left edge as the list but narrower: 3030 / 15 = 202 pixels against 3345 / 15 = 223, so
    // 21 pixels of the list stay in view for its button.
    txtUserName->setGeometry(tw(1440), tw(855), tw(3030), tw(315));
    txtUserName->raise();
    lbl0->setBuddy(txtUserName);

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setGeometry(tw(1440), tw(1335), tw(3030), tw(315));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 120;")); // 'x'
    lbl1->setBuddy(txtPassword);

    cmdOK = new QPushButton(QStringLiteral("&Tiếp tục"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(tw(1440), tw(1920), tw(1335), tw(390));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);

    cmdCancel = new QPushButton(QStringLiteral("&Kết thúc"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(tw(3135), tw(1920), tw(1335), tw(390));
    // Without auto-default this button does not take over Enter when it has the focus: Enter still
    // presses cmdOK, and Space presses this one.
    cmdCancel->setAutoDefault(false);

    Txtchedologin = new QLineEdit(this);
    Txtchedologin->setObjectName(QStringLiteral("Txtchedologin"));
    Txtchedologin->setText(QStringLiteral("ktranguoidung"));
    Txtchedologin->hide();

    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    // activated comes only from a choice by the user, so filling the list or resetting its index
    // in loadUserList does not overwrite the name box.
    connect(Combotenbangthamkhao, &QComboBox::activated, this, [this](int index) {
        txtUserName->setText(Combotenbangthamkhao->itemText(index));
        txtUserName->setFocus();
    });
    txtUserName->installEventFilter(this);
    txtPassword->installEventFilter(this);

    // Has to come after the widgets are made, since it fills the name box and the list. It does
    // not look at the mode, which logIn and checkAdmin set only after construction.
    loadUserList();
    txtUserName->setFocus();
}

bool frmLogin::isAdminCheck() const
{
    return Txtchedologin->text().compare(kAdminMode, Qt::CaseInsensitive) == 0;
}

// Leaves one of two states for cmdOK_Click: userListError_ set and users_ closed, or
// userListError_ empty and users_ holding what was read, perhaps no rows.
void frmLogin::loadUserList()
{
    failedTries_ = 0;
    Combotenbangthamkhao->clear();
    const SharedState& g = G();
    db::Session* s = g.gDbThamKhao.session();
    userListError_.clear();
    // Only a list that was read and holds no row lets anyone in: a list that
    // is missing or cannot be read (a damaged page, a failing read) lets no
    // one in.
    // The look for the list and its reading under one lock of the file.
    std::optional<db::ReadTransaction> read;
    // A transaction already running on the session serves as it is; one is begun here only when
    // there is none.
    if (s && !s->inTransaction())
        read.emplace(*s);
    if (!g.gDbThamKhao.isOpen()) {
        userListError_ = QStringLiteral("file chua mo");
    } else if (!g.gDbThamKhao.hasTable(QStringLiteral("nguoidung"))) {
        userListError_ = QStringLiteral("khong co bang nguoidung");
    } else {
        users_ =
            db::Recordset::snapshot(*s, QStringLiteral("SELECT * FROM ") + g.gDbThamKhao.qualify(QStringLiteral("nguoidung")));
        // An empty userListError_ means the list was read, so a failure that brings no text of its
        // own needs this substitute.
        if (!users_.ok())
            userListError_ = users_.error().isEmpty() ? QStringLiteral("loi doc bang nguoidung") : users_.error();
    }
    // Ends the transaction begun here before the window is filled, so it does not last while the
    // user types.
    read.reset();
    if (!userListError_.isEmpty()) {
        users_ = db::Recordset();
        txtUserName->clear();
        return;
    }
    const QString name = systemUserName();
    txtUserName->setText(name);
    if (name.isEmpty() || users_.recordCount() == 0) {
        txtUserName->clear();
    } else {
        // The system name is proposed only when some row carries it, as hoten or as tentrenmang;
        // otherwise the box starts blank.
        const bool found = users_.findFirst([&](const db::RowRef& r) {
            return vntext::equalNoCase(r.text(QStringLiteral("hoten")), name) ||
                   vntext::equalNoCase(r.text(QStringLiteral("tentrenmang")), name);
        });
        if (!found)
            txtUserName->clear();
    }
    for (int i = 0; i < users_.recordCount(); ++i) {
        // Rows with a NULL hoten are left out of the list but stay in users_. An index in the list
        // is therefore no row number, and the choice handler passes on the text instead.
        const QVariant v = users_.valueAt(i, QStringLiteral("hoten"));
        if (!v.isNull())
            Combotenbangthamkhao->addItem(v.toString());
    }
    // The first item added to an empty combo box becomes current; -1 leaves none chosen.
    Combotenbangthamkhao->setCurrentIndex(-1);
}

// Gives both sets of rights in either mode. cmdOK_Click gets here only after it has ruled out a
// lost list and an unreadable one.
void frmLogin::letInWithoutUserList()
{
    SharedState& g = G();
    g.gTenNguoiDung = QStringLiteral("Một người không rõ tên");
    g.gQuyenHan = rights::allRights();
    g.gQuyenQuanTri = rights::allRights();
    end(LoginOutcome::LoggedIn);
}

// The path falls back to gDuongDanHT when the reference file is not open. In the administrator
// check only gQuyenQuanTri is cleared, so the user already logged in keeps his name and rights.
void frmLogin::refuseUnreadableUserList()
{
    SharedState& g = G();
    const QString file = g.gDbThamKhao.isOpen() ? g.gDbThamKhao.path() : g.gDuongDanHT;
    GhiLog(QStringLiteral("Khong doc duoc danh sach nguoi dung trong file ") + file + QStringLiteral(" (") + userListError_ +
           QStringLiteral(") -  frmLogin, kiem tra nguoi dung"));
    tell(QStringLiteral("Không đọc được danh sách người dùng trong file ") + file +
         QStringLiteral(" nên không đăng nhập được.\r\nCần kiểm tra lại file dữ liệu này!"));
    // No one is let in: no user, no rights, also in the administrator check.
    if (isAdminCheck()) {
        g.gQuyenQuanTri.clear();
    } else {
        g.gTenNguoiDung.clear();
        g.gQuyenHan.clear();
    }
    end(LoginOutcome::Refused);
}

// `row` is an index into users_ and must be 0 or more; cmdOK_Click calls this only with a row it
// has found.
void frmLogin::loginSucceeded(int row)
{
    SharedState& g = G();
    if (isAdminCheck()) {
        g.gQuyenQuanTri = users_.valueAt(row, QStringLiteral("quyenhan")).toString();
    } else {
        g.gTenNguoiDung = users_.valueAt(row, QStringLiteral("hoten")).toString();
        g.gQuyenHan = users_.valueAt(row, QStringLiteral("quyenhan")).toString();
    }
    end(LoginOutcome::LoggedIn);
}

// Clears the same fields by mode as refuseUnreadableUserList, but the text comes from the users
// module, and it is chosen when the mark shows that users had been set.
void frmLogin::refuseLostUserList()
{
    SharedState& g = G();
    const QString file = g.gDbThamKhao.isOpen() ? g.gDbThamKhao.path() : g.gDuongDanHT;
    GhiLog(QStringLiteral("Danh sach nguoi dung trong file ") + file +
           QStringLiteral(" bi mat hoac rong trong khi du lieu da co nguoi dung, khong cho dang nhap -  "
                          "frmLogin, kiem tra nguoi dung"));
    tell(users::lostListMessage(file));
    if (isAdminCheck()) {
        g.gQuyenQuanTri.clear();
    } else {
        g.gTenNguoiDung.clear();
        g.gQuyenHan.clear();
    }
    end(LoginOutcome::Refused);
}

void frmLogin::tell(const QString& text)
{
    lastTold_ = text;
    showNotice(text, NoticeKind::Ok);
}

// A refusal is accepted too, so the dialog's result code does not tell it from a login;
// outcome_.kind does. The last message goes along only with a refusal, so that a "wrong password"
// told before a good try is not carried into LoggedIn.
void frmLogin::end(LoginOutcome::Kind kind)
{
    outcome_.kind = kind;
    outcome_.told = kind == LoginOutcome::Refused ? lastTold_ : QString();
    accept();
}

void frmLogin::cmdOK_Click()
{
    // A list that is missing, unreadable or empty where users were set was
    // lost with its file: no one is let in, least of all as administrator.
    const bool empty = !userListError_.isEmpty() || !users_.isOpen() || users_.recordCount() == 0;
    if (empty && users::markStands(fromSharedState())) {
        refuseLostUserList();
        return;
    }
    // Must stand before the test for no rows: after a failed read users_ is closed as well, and
    // that test would let the user in.
    if (!userListError_.isEmpty()) {
        refuseUnreadableUserList();
        return;
    }
    if (!users_.isOpen() || users_.recordCount() == 0) {
        letInWithoutUserList();
        return;
    }
    // Blanks around the name and the password do not count.
    const QString ten = txtUserName->text().trimmed();
    const QString typedPassword = txtPassword->text().trimmed();
    auto text = [&](int row, const char* field) {
        return users_.valueAt(row, QLatin1String(field)).toString();
    };
    // Gives the lowest matching row, or -1 when none matches.
    auto firstRow = [&](const std::function<bool(int)>& match) {
        for (int i = 0; i < users_.recordCount(); ++i)
            if (match(i))
                return i;
        return -1;
    };
    // Stored passwords are hashed: a row matches when its password verifies.
    // A row without a password does not match here; it is taken below.
    auto passwordMatches = [&](int row) {
        const QString stored = text(row, "matkhau");
        return !password::isEmpty(stored) && password::verify(typedPassword, stored);
    };
    // The whole list is searched by tentrenmang before hoten is tried. If row 0 has hoten "An",
    // row 1 has tentrenmang "An" and the password fits both, row 1 is taken. As the password is
    // part of the match, two rows of the same name are told apart by it.
    int row = firstRow([&](int i) { return vntext::equalNoCase(text(i, "tentrenmang"), ten) && passwordMatches(i); });
    if (row < 0)
        row = firstRow([&](int i) { return vntext::equalNoCase(text(i, "hoten"), ten) && passwordMatches(i); });
    if (row >= 0) {
        // A password kept with fewer rounds (or in clear, from an older
        // edition) is hashed again now that it is known to be right.
        const QString stored = text(row, "matkhau");
        if (password::needsRehash(stored))
            users::rehashPassword(G().gDbThamKhao, users_.valueAt(row, QStringLiteral("id")).toLongLong(), stored,
                                  typedPassword);
        loginSucceeded(row);
        return;
    }
    auto byName = [&](int i) {
        return vntext::equalNoCase(text(i, "hoten"), ten) || vntext::equalNoCase(text(i, "tentrenmang"), ten);
    };
    // Looks by name alone to tell what failed. Only the first row of that name counts: none means
    // a wrong name, one with a stored password means a wrong password, and one without is let in.
    row = firstRow(byName);
    if (row < 0) {
        tell(QStringLiteral("Sai ten nguoi dung! Can nhap lai ten tu danh sach! "));
    } else if (!password::isEmpty(text(row, "matkhau"))) {
        tell(QStringLiteral("Mat khau sai! Can nhap lai mat khau! "));
    } else {
        loginSucceeded(row);
        return;
    }

    // A known name gets three more tries after the third failure, an unknown
    // one runs on to the thirteenth; then the window closes with no user.
    ++failedTries_;
    // For a known name the count runs 1, 2, 3 (set to 10), 11, 12, 13, so the sixth failure closes
    // the window. The jump is made only at exactly 3: if the third try had an unknown name, a
    // known one typed later still runs on to 13.
    if (failedTries_ == 3 && firstRow(byName) >= 0)
        failedTries_ = 10;
    if (failedTries_ == 13) {
        G().gTenNguoiDung.clear();
        G().gQuyenHan.clear();
        end(LoginOutcome::Refused);
        return;
    }
    // `row` still holds the result of the search by name, so the cursor goes to the box that was
    // wrong.
    if (row < 0) {
        txtUserName->setFocus();
        txtUserName->selectAll();
    } else {
        txtPassword->setFocus();
        txtPassword->selectAll();
    }
}

// Leaves the shared user and rights untouched. The base class's reject is named in full because
// the override below calls this method; a plain reject() would recurse without end.
void frmLogin::cmdCancel_Click()
{
    outcome_ = LoginOutcome{LoginOutcome::GaveUp, {}};
    QDialog::reject();
}

void frmLogin::reject()
{
    // Esc (and any other way of closing) is the "&Kết thúc" button.
    cmdCancel_Click();
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Delayed until the event loop runs again, since the click that brings the focus places
        // the caret afterwards and would undo the selection. With `edit` as context the call is
        // dropped if the box is destroyed first.
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    } else if (event->type() == QEvent::KeyPress && watched == txtUserName) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Alt+Down opens the list of names, as on any drop-down list.
        if (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier) && Combotenbangthamkhao->count() > 0) {
            Combotenbangthamkhao->showPopup();
            // Keeps the key from the name box; other events go on to the base class.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The outcome is copied out before the local window is destroyed. It stays GaveUp unless end() has
// run.
LoginOutcome frmLogin::logIn(QWidget* parent)
{
    frmLogin w(parent);
    w.Txtchedologin->setText(QStringLiteral("ktranguoidung"));
    w.exec();
    return w.outcome();
}

// True says only that the window closed through end(), which accepts a refusal as well, so it does
// not by itself prove that rights were given.
bool frmLogin::checkAdmin(QWidget* parent)
{
    frmLogin w(parent);
    w.Txtchedologin->setText(kAdminMode);
    w.Label1->setText(QStringLiteral("Kiểm tra quyền quản trị"));
    return w.exec() == QDialog::Accepted;
}
