#pragma once
#include "platform/windowlayer.h"
// The materials window: the year's stock summary or ledger (mode
// "xemvattu"), the opening stock per warehouse with adding, editing and
// saving ("vattuHHdaunam"), and the modal picker from which a voucher line
// takes the stock row it issues ("vattudanhap"). The mode word is given
// when the window is made. Every write goes through materials.h.
#include "core/windowmode.h"
#include "core/runcontext.h"
#include "platform/forms/dataview.h"
#include "platform/forms/formbase.h"
#include "lookup/pick.h"

#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace forms {
class DataCombo;
class DataGrid;
} // namespace forms
namespace report {
class ReportRunner;
}
struct WriteContext;

class frmvattu : public forms::FormDialog {
    Q_OBJECT
public:
    // Takes its mode word, lays itself out and loads its view.
    explicit frmvattu(const RunContext& run, const QString& mode, QWidget* parent = nullptr);
    ~frmvattu() override;

    // The openers of the main window ("mnuvattuHHdaunam", and "vattu" for the
    // menu item and the toolbar item of the stock view).
    static void registerOpeners();
    // The opening stock or the stock view, shown without waiting, owned by
    // `owner`; the stock view rebuilds the year's summary first.
    static frmvattu* openOpeningStockEntry(const RunContext& run, QWidget* owner);
    static frmvattu* openMaterialsView(const RunContext& run, QWidget* owner);
    // The picker over `rows` (the summary as last built), modal, owned by
    // `owner`; answers the picked row (first value "tonghopvattuHH"), none
    // when it closed without a pick.
    static std::optional<lookup::Pick> pickStockRow(const RunContext& run, const db::Recordset& rows, QWidget* owner);
    // The window while it is up (tests answer it).
    static frmvattu* openInstance();

    // Hidden fields: "vattuHHdaunam" in the opening-stock mode, else its design
    // text; Txtchedorieng is not used by this window.
    QString Txtkieuform = QStringLiteral("kieuform");
    QString Txtchedorieng = QStringLiteral("txtchedorieng");
    QLineEdit* Txt1 = nullptr; // scratch box of abbreviation expansion

    forms::DataView Data1;
    forms::DataView Datatenkhodanhap;
    forms::DataView Datatenvattudanhap;
    std::unique_ptr<report::ReportRunner> CrystalReport1;

    forms::DataGrid* DBGridtonghoptvthh = nullptr;
    forms::DataGrid* DBGridchitietvattuHH = nullptr;
    QCheckBox* Checktenkhodanhap = nullptr;
    forms::DataCombo* DBCombotenkhodanhap = nullptr;
    QCheckBox* Checktenvattudanhap = nullptr;
    forms::DataCombo* DBCombotenvattudanhap = nullptr;
    QGroupBox* Frame1 = nullptr; // the view options
    QRadioButton* Optiontonghop = nullptr;
    QRadioButton* Optionchitiet = nullptr;
    QFrame* Frame2 = nullptr; // the title labels
    QLabel* lbltrangthai = nullptr;
    QLabel* Lbltrangthai1 = nullptr;
    QLineEdit* mrecnum = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdsua = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdtinhlaibangvattu = nullptr;
    QPushButton* Cmdin = nullptr;
    QPushButton* cmdclose = nullptr;

    // The edit state: "xem", "nap" or "sua".
    QString chosenMode() const { return modeWord(mMode); }
    bool isOpeningStock() const;
    bool isStockPicker() const;

    // Commands.
    void cmdAdd_Click();
    void cmdsua_Click();
    void cmdDelete_Click();
    void cmdUpdate_Click();
    void cmdtinhlaibangvattu_Click();
    void Cmdin_Click();
    void cmdclose_Click();
    void DBGridtonghoptvthh_DblClick();

    // Loads the view of the mode, view choice and filters; the same statement
    // as last time opens nothing unless forced. True when it opened one.
    bool loadData(bool force = false);
    // Fills the two filter lists.
    void loadFilterLists();
    // How many times a view was opened (tests of the reopen rule).
    int openCount() const { return mOpenCount; }

protected:
    bool formKeyUp(QKeyEvent* e) override;
    bool queryUnload() override;
    void formUnload() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Grid columns of the summary grid.
    enum Col { Kho = 0, Ten = 1, MaSo = 2, DonVi = 3, MaTK = 4, DonGia = 5, SoLuong = 6, GiaTri = 7 };
    // Grid columns of the ledger grid; the figures from the unit price on
    // are right-aligned.
    enum LedgerCol {
        LedgerKind,
        LedgerDocNumber,
        LedgerDocDate,
        LedgerStore,
        LedgerContent,
        LedgerName,
        LedgerCode,
        LedgerUnit,
        LedgerAccount,
        LedgerUnitPrice,
        LedgerQuantityIn,
        LedgerValueIn,
        LedgerQuantityOut,
        LedgerValueOut,
        LedgerQuantityLeft,
        LedgerValueLeft
    };

    std::optional<lookup::Pick> pick_;
    void buildControls();
    // The parts of the window, each built by its own routine.
    QFrame* buildTitles();
    QHBoxLayout* buildFilterBar();
    forms::DataGrid* buildSummaryGrid();
    forms::DataGrid* buildLedgerGrid();
    QHBoxLayout* buildCommandRow();
    void connectControls();
    void setState(WindowMode mode);
    void DatCheDoVatTu();
    void Undodata1();
    void Trolaivitricu();
    void rememberCurrentRow();
    void chooseView(bool detailColumns);
    void openAtStart(const QString& sql, bool updatable);
    void mrecnum_Enter();
    void Data1_Reposition();

    void grid_BeforeColUpdate(int col, const QVariant& oldValue, bool* cancel);
    void grid_AfterColUpdate(int col);
    void grid_RowColChange(int lastRow, int lastCol);
    void handleLeftCell(int lastRow, int lastCol);
    void setCell(int record, int col, const QString& text);
    void keyF5();
    bool activeGrid() const;
    forms::DataGrid* shownGrid() const;

    WindowMode mMode = WindowMode::View;
    QString mLastSource;          // the last statement opened by the window
    int mOpenCount = 0;
    bool mViewDetail = false;
    QString mKeptStore, mKeptName, mKeptPrice; // the remembered row
    int mNewRow = -1;         // record position of the row being added
    bool mDeleted = false;       // a row was deleted since the last F5
    QString mGiaTriKhiVao;     // grid name + text of the cell when entered
    bool mMovingItself = false;
    bool mComputingColumn = false;
    // Picking for a voucher line, decided when opened: the voucher window's
    // cell checks that run while the picker takes the focus reuse the shared
    // message text this mode is handed over in.
    bool mStockPicker = false;

    // The run's context the window works in (refreshed by the main window).
    KeptRunContext mRun;
};
