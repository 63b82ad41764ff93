#pragma once
#include "platform/windowlayer.h"
// One window, two lists: the currencies with their rates (Txtkieuform
// "loaitien") and the users with their rights (Txtkieuform "nguoidung").
// Passwords are kept hashed: the password box only takes a new one and shows
// no stored value.
#include "catalogs/catalogframe_ui.h"

class QCheckBox;
class QGroupBox;

class frmloaitien : public CatalogFrame {
    Q_OBJECT
public:
    explicit frmloaitien(const RunContext& run, QWidget* parent = nullptr);

    // The user mode of the window (labels, grid, rights frame); the opener
    // calls it before reading the list.
    void setUserMode();
    void setCurrencyMode();
    bool isUserList() const { return Txtkieuform == QLatin1String("nguoidung"); }

    // The rights text of the seven boxes: "Q", then "-Ks"/"-Kx", "-Ts"/"-Tx",
    // "-Ns"/"-Nx".
    static QString rightsFromBoxes(bool admin, bool viewAccounting, bool enterAccounting, bool viewAssets, bool enterAssets, bool viewReports, bool enterReports);

    QString Txtkieuform = QStringLiteral("loaitien");

    QLabel* Labelloaitien = nullptr;
    QLabel* Labelchutat = nullptr;
    QLabel* Labelmatt = nullptr;
    QLabel* Labeltygia = nullptr;
    QLineEdit* Mloaitien = nullptr;
    QLineEdit* mchutat = nullptr;
    QLineEdit* Mmatt = nullptr;
    QLineEdit* Mstygia = nullptr;
    forms::DataGrid* DBGrid2 = nullptr;
    QGroupBox* Framequyenhan = nullptr;
    QCheckBox* Checkquantri = nullptr;
    QCheckBox* Checkxemketoan = nullptr;
    QCheckBox* Checknapketoan = nullptr;
    QCheckBox* Checkxemtaisan = nullptr;
    QCheckBox* Checknaptaisan = nullptr;
    QCheckBox* CheckxemNSCD = nullptr;
    QCheckBox* ChecknapNSCD = nullptr;

protected:
    QString viewCaption() const override;
    QString addCaption() const override;
    QString editCaption() const override;
    QString tableName() const override;
    QList<QLineEdit*> entryBoxes() const override;
    void showRow() override;
    void beginAdd() override;
    void beginEdit() override;
    void save() override;
    void deleteRow() override;
    void setOwnButtons(bool viewMode) override;
    void afterBackToView() override;
    bool formKeyUp(QKeyEvent* e) override;
    bool queryUnload() override;
    bool hasBuiltInRows() const override { return true; }
    // The user list is written with the rights of the administrator whose
    // login opened it, whoever works in the program.
    WriteContext writeContext() const override;

private:
    void saveCurrency();
    void saveUser();
    void showRights(const QString& rights);
    void rebuildRights();
    bool positionValid();

    bool decimalTyping_ = false;
    bool passwordTyped_ = false;
    QString titleAfterSave_;
    // The rights of the administrator's login that opened the user list.
    QString adminRights_;
};
