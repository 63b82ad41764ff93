#pragma once
#include "platform/windowlayer.h"
// The login window: a user name and a password checked against the user list
// of the reference file in use. It establishes the current user and rights
// (mode "ktranguoidung") or, titled "Kiểm tra quyền quản trị", the rights of an
// administrator for one command (mode "ktraquyenquantri").
#include "platform/db/recordset.h"
#include "startup/loginoutcome.h"

#include <QtWidgets/QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // Hidden mode box.
    QLineEdit* Txtchedologin = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtUserName = nullptr;
    QComboBox* Combotenbangthamkhao = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    int failedTries() const { return failedTries_; }
    // How the window ended (GaveUp while it is open).
    const LoginOutcome& outcome() const { return outcome_; }

    // Where the name of the logged-on system user comes from (tests replace it).
    static void setSystemUserSource(std::function<QString()> source);
    static QString systemUserName();

    // Shows the window modally for the user login (start-up, another data
    // file) and says how it ended.
    static LoginOutcome logIn(QWidget* parent = nullptr);
    // Shows it modally for the administrator check of one command.
    // False when the user left the window with "Kết thúc" (or Esc).
    static bool checkAdmin(QWidget* parent = nullptr);

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadUserList();
    bool isAdminCheck() const;
    void loginSucceeded(int row);
    void letInWithoutUserList();
    void refuseUnreadableUserList();
    void refuseLostUserList();
    // Tells `text` and keeps it as the reason of a refusal that follows.
    void tell(const QString& text);
    void end(LoginOutcome::Kind kind);

    db::Recordset users_;
    // Why the user list could not be read ("" when it was read, rows or none).
    QString userListError_;
    int failedTries_ = 0;
    LoginOutcome outcome_;
    QString lastTold_;
};
