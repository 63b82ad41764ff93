#pragma once
#include "platform/windowlayer.h"
// The pick list that F5 opens (a new instance per lookup, modal) and, in the
// mode "tinhtoan", the calculator (one instance for the run, modeless).
#include "core/runcontext.h"
#include "lookup/lookuplists.h"
#include "lookup/pick.h"
#include "platform/db/recordset.h"

#include <QtWidgets/QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace lookup {
class RecordsetModel;
}

class frmthamkhao : public QDialog {
    Q_OBJECT
public:
    // The calculator: it reads no file.
    explicit frmthamkhao(QWidget* parent = nullptr);
    // A lookup, reading the files of the run of the window that asked.
    explicit frmthamkhao(const RunContext& run, QWidget* parent = nullptr);
    ~frmthamkhao() override;

    // Hidden mode fields: "bangthamkhao", "tinhtoan" or "dong"; the caller's
    // own mode word ("nap"/"sua" refuse group rows of asset and material kinds).
    QString Txtchedothamkhao;
    QString Txtchedoriengfrmgoi = QStringLiteral("chedoriengfrmgoi");

    // Data1: the rows of the list shown.
    db::Recordset Data1;

    // What was picked before the window closed; none when it closed without
    // a pick (a marked payment order is a pick whose first value says so).
    const std::optional<lookup::Pick>& picked() const { return pick_; }

    // Shows one grid over the rows (the request's step); grid "DBGrid1" shows
    // the assets-in-use frame with the rows the window built itself.
    void showGrid(const QString& grid, const db::Recordset& rows);
    QTableView* luoi(const QString& name) const;
    QString shownGrid() const { return currentGrid_; }
    // Makes the grid's current row follow Data1 (after a find), as its first
    // visible row.
    void syncGrid();
    // Find next (F3) on gDieuKienTim.
    void findNextMatch();
    // Builds the assets-in-use list from the filters.
    void loadAssetsInUse();
    // The calculator's set-up (start-up and MoMayTinh): frame and buttons shown.
    void setUpCalculator();
    void computeResult();
    void saveResult();
    void clearSaved();

    // Controls.
    QPlainTextEdit* Txtthongbao = nullptr;
    QFrame* FrameTSdangdung = nullptr;
    QCheckBox* Checkloaits = nullptr;
    QCheckBox* Checkphongban = nullptr;
    QLineEdit* Txtchonloaits = nullptr;
    QLineEdit* Txtchonphongban = nullptr;
    QComboBox* DBComboloaits = nullptr;
    QComboBox* DBCombophongban = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* cmdCancel = nullptr;
    QFrame* FrameTinhtoan = nullptr;
    QPlainTextEdit* Txttinhtoan = nullptr;
    QPushButton* Cmdcong = nullptr;
    QPushButton* cmdtru = nullptr;
    QPushButton* cmdnhan = nullptr;
    QPushButton* cmdchia = nullptr;
    QPushButton* cmdngoac = nullptr;
    QPushButton* cmdxoapheptinh = nullptr;
    QPushButton* Cmdtinhketqua = nullptr;
    QLineEdit* Txtketqua = nullptr;
    QPlainTextEdit* Txtluuketqua = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdxoa = nullptr;

public slots:
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    void focusInEvent(QFocusEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Widens the grid (and the window) to show every column whole.
    void fitColumns(QTableView* g);
    bool formKeyUp(QObject* o, QKeyEvent* e);
    void pick(QTableView* grid);
    void chooseKind(bool assets);
    void chooseAsset();
    void markPaymentOrderLines();
    void showLookupNotice(const QString& text, bool focusNotice);
    void hideLookupNotice();
    void boxTextChanged();
    void List1_Click();
    void Txtluuketqua_LostFocus();
    void applyOperator(const QString& op, bool needText);
    void ngoac();
    void lookupFilterChanged(QLineEdit* box, QComboBox* combo, QCheckBox* check);
    // Takes a pick and closes.
    void take(const lookup::Pick& p);

    QHash<QString, QTableView*> grids_;
    QHash<QString, lookup::RecordsetModel*> models_;
    QString currentGrid_;
    QTableView* rememberedGrid_ = nullptr;
    db::Recordset assetKinds_;
    int shownStored_ = 0;
    int tickedStored_ = 0;
    bool listClickRunning_ = false;
    bool storedChanged_ = false;
    QString appliedUnit_, appliedKind_;
    std::optional<lookup::Pick> pick_;
    RunContext run_;
};

// The calculator of the run (gMayTinh), created on first use.
frmthamkhao* calculator(QWidget* mainWindow = nullptr);
// Shows the calculator and appends a value to its expression.
void MoMayTinh(const QString& value);
// F8 of the entry windows: copies a box's selection (or text), or a grid's
// current cell, and hands a non-zero number to the open calculator.
void SaoChepSoChon(QWidget* control);
// F9: types the clipboard's text into a text field as text.
void pasteText(QWidget* control);
