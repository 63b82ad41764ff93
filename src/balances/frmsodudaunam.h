#pragma once
#include "platform/windowlayer.h"
// The opening balances window: the year's opening balance rows, typed in the
// grid when the unit keeps accounts, or one balance kind at a time in the
// grassroots layout; filter, totals, printing. Writes go through the
// windowless writers of openingbalances.h; the grid's columns are named in
// openingcolumns.h. The mode, the filter, the row an entry started from and
// what the rules remember are a balances::OpeningDraft (openingdraft.h),
// tested without a window.
#include "core/windowmode.h"
#include "core/runcontext.h"
#include "lookup/lookuptarget.h"
#include "platform/forms/dataview.h"
#include "platform/forms/formbase.h"
#include "balances/openingbalances.h"
#include "balances/openingcolumns.h"
#include "balances/openingdraft.h"

#include <QtCore/QStringList>
#include <memory>

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace forms {
class DataCombo;
class DataGrid;
} // namespace forms
namespace report {
class ReportRunner;
}

// The window's controls and data views by their object names. The window
// holds them as a private base; tests reach them through
// frmsodudaunam::controls().
struct frmsodudaunamControls {
    // Data views: the rows, and the three lists of the filter combos.
    forms::DataView Data1;
    forms::DataView Datataikhoandanhap;
    forms::DataView Dataphongbandanhap;
    forms::DataView Dataloaidoituongdanhap;
    std::unique_ptr<report::ReportRunner> CrystalReport1;

    // Controls.
    QFrame* Frame1 = nullptr;
    QLabel* lbltrangthai = nullptr;
    QLabel* Lbltrangthai1 = nullptr;
    QPushButton* Cmdin = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdsua = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdclose = nullptr;
    QFrame* Frame3 = nullptr;
    QCheckBox* Checktaikhoan = nullptr;
    QCheckBox* Checkphongban = nullptr;
    QCheckBox* Checkloaidoituong = nullptr;
    QLineEdit* Mtaikhoandanhap = nullptr;
    QLineEdit* Mphongbandanhap = nullptr;
    QLineEdit* Mdoituongdanhap = nullptr;
    forms::DataCombo* DBCombotaikhoandanhap = nullptr;
    forms::DataCombo* DBCombophongbandanhap = nullptr;
    forms::DataCombo* DBComboloaidoituongdanhap = nullptr;
    forms::DataGrid* DBGridchitietct = nullptr;
    QFrame* Frame2 = nullptr;
    QLineEdit* TxtmucNSCD = nullptr;
    QLineEdit* TxttieumucNSCD = nullptr;
    QLineEdit* TxtchitieuNSCD = nullptr;
    QLineEdit* TxtmucNSNN = nullptr;
    QLineEdit* TxttieumucNSNN = nullptr;
    QLineEdit* TxtchitieuNSNN = nullptr;
    QLineEdit* Txtdunovnd = nullptr;
    QLineEdit* Txtducovnd = nullptr;
    QLabel* mrecnum = nullptr;
    QWidget* navData1 = nullptr; // the navigation bar of Data1
    QLineEdit* TxtSodudaunamvndno = nullptr;
    QLineEdit* TxtSodudaunamvndco = nullptr;
    QLineEdit* TxtSodudaunamngoaiteno = nullptr;
    QLineEdit* TxtSodudaunamngoaiteco = nullptr;
    QLineEdit* Txt1 = nullptr;
    QFrame* Frame4 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* lblff = nullptr;
    QLineEdit* Mtxtnguoigiaodich = nullptr;
    QLineEdit* MtxtSHtaikhoannganhangnoco = nullptr;
    QLineEdit* Mtxttennganhangnoco = nullptr;
    QLineEdit* MtxtStrsotienvnd = nullptr;
};

class frmsodudaunam : public forms::FormWindow, public lookup::LookupTarget, private frmsodudaunamControls {
    Q_OBJECT
public:
    explicit frmsodudaunam(const RunContext& run, QWidget* parent = nullptr);
    ~frmsodudaunam() override;

    // The menu command's window: made, loaded, shown in the main window and
    // given the year's rows. Registered as the opener of its menu key.
    static frmsodudaunam* openWindow(const RunContext& run);
    static void registerOpeners();

    WindowMode windowMode() const { return draft_.mode; }
    // The mode as its word, as the lists and the tests read it.
    QString modeText() const { return modeWord(draft_.mode); }
    // The window's work: mode, layout, filter, the row an entry started from.
    const balances::OpeningDraft& draft() const { return draft_; }

    // The controls, for what drives the window as its user would.
    frmsodudaunamControls& controls() { return *this; }
    const frmsodudaunamControls& controls() const { return *this; }

    // Load: layout by the unit's setting, the lock date, view mode, totals.
    void Form_Load();
    // Gives Data1 the year's rows, as the menu command does.
    void openData();

    // Procedures.
    void Tinhsoduvnd();
    void LocSoDuDauNam();
    void HienThiTheoLoaiSoDu();
    void CheDoXemSoDu();
    void Trolaivitricu();
    void TuDongDienTenDoiTuong();

    // Commands.
    void Cmdin_Click();
    void cmdDelete_Click();
    void cmdAdd_Click();
    void cmdsua_Click();
    void cmdUpdate_Click();
    void cmdclose_Click();
    void List1_Click();
    void Check_Click();

    bool usesAccounts() const { return draft_.accounts; }
    // Id of the row Data1 stands on (0 off the rows).
    qint64 currentRowId() const;

    // LookupTarget.
    QString lookupMode() const override { return modeWord(draft_.mode); }
    void setLookupText(const QString& control, const QString& text, int index = -1) override;
    QString lookupText(const QString& control, int index = -1) const override;
    void setLineCell(int column, const QString& text) override;
    int lineCellColumn(lookup::LineCell cell) const override;
    int lineColumn() const override;
    void focusLookupControl(const QString& control, int index = -1) override;

protected:
    bool formKeyDown(QKeyEvent* e) override;
    bool formKeyUp(QKeyEvent* e) override;
    bool queryUnload() override;
    void formUnload() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The window's parts, built in their order (frmsodudaunam.cpp).
    void buildControls();
    QHBoxLayout* buildCommandBar();
    QFrame* buildFilterBar();
    QFrame* buildGrassrootsPanel();
    forms::DataGrid* buildGrid();
    QFrame* buildFooter();
    void buildHiddenFields();
    void bindRowFields();
    void connectControls();
    void setBudgetLocked(bool locked);
    void setEntryLocked(bool locked);
    void setViewControls(bool on);
    // New row or edit begins: status, mode, the command buttons.
    void beginEntry(WindowMode mode, QPushButton* own, const QString& cancelCaption, QPushButton* other);
    void Undodata1();
    void requeryLists();
    void findRow(qint64 id);
    bool isEditMode() const { return draft_.typing(); }
    // The filter bar as shown.
    balances::Filter currentFilter() const;

    // Grid events.
    void grid_BeforeColUpdate(int col, const QVariant& oldValue, bool* cancel);
    void grid_AfterColUpdate(int col);
    void grid_BeforeUpdate(bool* cancel);
    void grid_AfterUpdate();
    void grid_RowColChange(int lastRow, int lastCol);
    void Data1_Reposition();

    // Focus rules.
    void gotFocus(QWidget* w);
    void lostFocus(QWidget* w);
    void unionItemRule();
    void stateItemRule();
    void bankCompletion(QLineEdit* box);
    void comboPicked(forms::DataCombo* combo);

    // Keys.
    void keyF4(QWidget* active);
    void keyF5(QWidget* active);
    void keyF6(QWidget* active);
    void keyF9(QWidget* active);
    void keyEnter(QWidget* active, int key);
    QWidget* activeControl() const;

    // The budget box `i` of balances::kBudgetFields.
    QLineEdit* budgetBox(int i) const;
    bool saveGrassroots();
    bool saveAccounts();
    void tellStaleCarry();

    balances::OpeningDraft draft_;
    QWidget* mDieuKhienTraCuu = nullptr;
    bool mRestoring = false; // the window moves the rows itself: the row rules keep still

    // The run's context the window works in (refreshed by the main window).
    KeptRunContext mRun;
};
