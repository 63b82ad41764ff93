#pragma once
#include "platform/windowlayer.h"
// The budget report window: the register of reports in two books (the input
// book of the unit's own and its subordinate units' reports, the consolidated
// book of the reports sent upwards), the header and lines of the current
// report in the detail grid of its kind, the list filter, and the exchange
// files. The entry, filling, consolidation, printing and closing-voucher work
// of the budget reports run in this same window and share its state.
//
// Sources: frmNSCD.cpp (window, load, books, modes, closing),
// frmNSCD_grids.cpp (detail grids and kinds), frmNSCD_list.cpp (list and
// lines), frmNSCD_filter.cpp (list filter), frmNSCD_exchange.cpp (sending and
// receiving report files); the entry work adds its own files
// (frmNSCD_entry.cpp, frmNSCD_cells.cpp ...). The report itself, its book,
// mode, kind and the own unit's information, is a windowless draft
// (budget/reportdraft.h) whose kind rules are tested without the window.
#include "core/windowmode.h"
#include "core/notifier.h"
#include "core/runcontext.h"
#include "budget/bookclosing.h"
#include "budget/budgetlines.h"
#include "budget/budgetprefill.h"
#include "budget/budgetregister.h"
#include "budget/reportdraft.h"
#include "platform/db/recordset.h"
#include "platform/forms/dataview.h"
#include "platform/forms/formbase.h"
#include "lookup/pick.h"

#include <QtCore/QDate>
#include <QtGui/QColor>
#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QHBoxLayout;

namespace books {
struct BookContext;
} // namespace books

namespace report {
class ReportRunner;
} // namespace report

namespace forms {
class DataCombo;
class DataGrid;
} // namespace forms

// The window's controls and data views, by their object names.
struct frmNSCDControls {
    // ---- Data views ----
    forms::DataView Data1;              // the list of the current book
    forms::DataView DataChitieuNSCD;    // portrait report lines
    forms::DataView DatachitietTHSNCT;  // landscape report rows
    forms::DataView Datakhoidonvi;
    forms::DataView DataLoaidonvi;
    forms::DataView Dataquanhuyen;
    forms::DataView Datatinhnganh;
    forms::DataView Dataquanhuyendanhap;
    forms::DataView Datatinhnganhdanhap;

    // ---- Controls: status and commands ----
    QLabel* lbltrangthai = nullptr;
    QLabel* Lbltrangthai1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdsua = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* Cmdin = nullptr;
    QPushButton* cmdclose = nullptr;
    QPushButton* Cmdcapnhatdulieu = nullptr;
    QPushButton* CmdlapBCchuaQT = nullptr;
    QPushButton* Cmdchuyenchedo = nullptr;
    QPushButton* Cmdnhapfile = nullptr;
    QPushButton* Cmdxuatfile = nullptr;

    // ---- Controls: the list ----
    forms::DataGrid* DBGrid1 = nullptr; // input book
    forms::DataGrid* DBGrid2 = nullptr; // consolidated book
    QLineEdit* mrecnum = nullptr;
    QCheckBox* Checkloc = nullptr;
    QPushButton* cmdchon = nullptr;

    // ---- Controls: the filter panel ----
    QFrame* Framedieukiendonvidutoan = nullptr;
    QCheckBox* Checkcap2 = nullptr;
    QLineEdit* Mtentinhnganhdanhap = nullptr;
    forms::DataCombo* DBCombotinhnganhdanhap = nullptr;
    QCheckBox* Checkcap3 = nullptr;
    QLineEdit* Mtenquanhuyendanhap = nullptr;
    forms::DataCombo* DBComboquanhuyendanhap = nullptr;
    QCheckBox* Checkloaidonvi = nullptr;
    QComboBox* Comboloaidonvidanhap = nullptr;
    QCheckBox* Checkkhoidonvi = nullptr;
    QComboBox* Combokhoidonvidanhap = nullptr;
    QCheckBox* Checktendonvi = nullptr;
    QLineEdit* Mtendonvidanhap = nullptr;
    QCheckBox* Checkloaibaocao = nullptr;
    QComboBox* Comboloaibaocaodanhap = nullptr;
    QCheckBox* CheckKybaocao = nullptr;
    QComboBox* Combokybaocaodanhap = nullptr;
    QCheckBox* CheckDVchuaQT = nullptr;

    // ---- Controls: the report header ----
    QFrame* Framedonvi = nullptr;
    QLineEdit* Mloaibaocao = nullptr;   // hidden, bound to Loaibaocao
    QLineEdit* Txttendonvi = nullptr;   // hidden, Tendonvi
    QLineEdit* Txtmadonvi = nullptr;    // hidden, madonvi
    QLineEdit* Txtmatt = nullptr;       // hidden, matt
    QLineEdit* Txtidphongban = nullptr; // hidden, IDphongban
    QLineEdit* TxtloaiTS = nullptr;     // hidden, loaits
    QLineEdit* Txtloaibaocao = nullptr; // the title on show
    QLineEdit* Mtxttendonvi = nullptr;
    QLineEdit* MtxtMadonvi = nullptr;
    QLineEdit* Txtkybaocao = nullptr;
    QLineEdit* Txtloaidonvi = nullptr;
    QLineEdit* Txtkhoidonvi = nullptr;
    QLineEdit* TxttencaptrenTT = nullptr;
    QLineEdit* TxtTendonvicap2 = nullptr;
    QLineEdit* TxtTendonvicap3 = nullptr;
    QLineEdit* Txtnhanxet = nullptr;
    QLineEdit* Txtthuyetminh = nullptr;
    QCheckBox* CheckDaduyet = nullptr;
    QComboBox* Combotenloaibaocao = nullptr;
    QComboBox* Combotenkybaocao = nullptr;
    forms::DataCombo* DBCombotenloaidonvi = nullptr;
    forms::DataCombo* DBCombotenkhoidonvi = nullptr;
    forms::DataCombo* DBCombotenquanhuyen = nullptr;
    forms::DataGrid* DBGridtinhnganh = nullptr; // province/sector pick grid
    QPlainTextEdit* Txtto = nullptr;            // the long-text editor
    QPushButton* CmdSLcoban = nullptr;
    QPushButton* Cmdthu = nullptr;
    QPushButton* Cmdchi = nullptr;
    QFrame* Frame2 = nullptr;
    QRadioButton* Optionmadonvi = nullptr;
    QRadioButton* Optiontendonvi = nullptr;

    // ---- Controls: the thirteen detail grids ----
    forms::DataGrid* DBGridkhoanchi = nullptr;
    forms::DataGrid* DBGridquyettoan = nullptr;
    forms::DataGrid* DBGridquyettoanDVSN = nullptr;
    forms::DataGrid* DBGridsotonghopQTNSCD = nullptr;
    forms::DataGrid* DBGriddutoan = nullptr;
    forms::DataGrid* DBGridtonghopdutoan = nullptr;
    forms::DataGrid* DBGridtonghopquyettoan = nullptr;
    forms::DataGrid* DBGridcstvdutoan = nullptr;
    forms::DataGrid* DBGridcstvqtoan = nullptr;
    forms::DataGrid* DBGridchitietSNCT = nullptr;
    forms::DataGrid* DBGridchitietDN = nullptr;
    forms::DataGrid* DBGridchitietTSCD = nullptr;
    forms::DataGrid* DBGridTSCDdoc = nullptr;
    QLineEdit* Txtmargin = nullptr;
    forms::DataView Datain; // the rows of the last preview
    // The report runner: one per preview the last print opened.
    std::vector<std::shared_ptr<report::ReportRunner>> CrystalReport1;
};

// What the window keeps between its steps.
struct frmNSCDState {
    // ---- Window state: the register ----
    QStringList mTenLoaiBaoCao;  // 36 titles by kind position
    QStringList mMaLoaiBaoCao;   // 36 codes
    QStringList mMaMucNgang;     // 7: item numbers of the landscape split columns
    QStringList mDuoiCotNgang;   // 8: their column suffixes
    forms::DataGrid* mLuoiDanhSach = nullptr;
    forms::DataGrid* mLuoiHienHanh = nullptr;
    QString mTenLuoiHienHanh;
    forms::DataView* mDuLieuHienHanh = nullptr;
    QString mDsCotTong;
    QString mDsTongLai;
    db::Recordset mTongKhong;
    bool mCoQuyenSua = false;
    bool mKhungLocMo = false; // the filter panel was open when the window left it
    QWidget* mOGoiTraCuu = nullptr;
    int mSoLanDinhVi = 0;
    budget::Statement mEnteredList;   // the input book's list as last opened
    QString mTruyVanSoNhap;     // its key (text and values)
    QString mIdBaoCao;          // the current report's id, " 15"
    budget::Statement mTruyVan;      // the line query built last


    // ---- Window state: the entry work ----
    QString mTextOnEntry;       // a box's name and text when it took the focus
    QString mLongTextSource;        // the box the long-text editor was opened from
    QString mChuoiGhiNho;
    QString mChuoiTam;            // scratch text
    QString mDieuKien;
    int mViTriTam = 0;
    int mViTriVaoTenDonVi = -1;
    struct PreviousReport {
        QString khoidonvi, kybaocao, loaibaocao, loaidonvi, tendonvi, tencaptrenTT, Tendonvicap2, Tendonvicap3, matt,
            Madonvi;
    } mBaoCaoTruoc;
    budget::Statement mNguonDanhSach;
    QString mBangNgangTam;
    QString mBangNgang;
    QString mKhoaTrichSoLieu;
    bool mNoQuestionOnce = false; // the next prefill replaces the accumulated column without asking
    int mKhongHoi = 0;            // -1 while the closing-voucher builder drives the window
    double mTongMuc43 = 0;
    double mTongMuc44 = 0;
    QString mLineLoadError;
    // Set by cmdUpdate_Click when the writer failed (not when a check or a
    // question stopped the save).
    bool mSaveFailed = false;
    // What the last save's closing of an S84 book gave, for that call to show.
    std::optional<budget::S84ClosingResult> mClosingOnSave;
    int mRefusedKey = 0; // the key refused on its press, until its release
    // Each detail grid's current column as of its last cell change.
    QHash<forms::DataGrid*, int> mCurrentColumns;
};

class frmNSCD : public forms::FormWindow, private frmNSCDControls, private frmNSCDState {
    Q_OBJECT
public:
    explicit frmNSCD(const RunContext& run, QWidget* parent = nullptr);
    ~frmNSCD() override;

    // The window of the run while it is open, else nullptr.
    static frmNSCD* instance();
    // The toolbar's "nscd": made, loaded, bound to the input book and shown.
    static frmNSCD* openWindow(const RunContext& run);
    // Registers the opener with the main window.
    static void registerOpeners();

    // What the window keeps for the run, forgotten (a new run's tests).
    static void forgetRun();
    // The file the open dialog gives (tests answer it; empty: cancelled),
    // and the date the writer names files with (tests set it); none: the
    // dialog and today's date.
    static void setFileChooser(std::function<QString(QWidget*)> f) { sChooseFile = std::move(f); }
    static void setToday(std::function<QDate()> f) { sToday = std::move(f); }

    // ---- The report in the window: book, mode, kind ----
    const budget::ReportDraft& draft() const { return mDraft; }
    WindowMode windowMode() const { return mDraft.mode; }
    // Id of the list's current report, 0 off the rows.
    qint64 currentId() const;

protected:
    bool formKeyDown(QKeyEvent* e) override;
    bool formKeyUp(QKeyEvent* e) override;
    bool queryUnload() override;
    void formUnload() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The tests' door: the controls by their names, the kept state, the
    // few steps no key or button gives (tests/budget/budgetwindow_probe.h).
    friend class BudgetWindowProbe;

    // -1 while the closing-voucher builder drives the window: no questions.
    void setNoQuestions(int v) { mKhongHoi = v; }
    // Only what the run read of the own unit.
    static void forgetOwnUnit() { sOwnUnit = {}; }
    // Shift 1, Ctrl 2, Alt 4 of the last key release.
    static int lastShiftState() { return mTrangThaiShift; }
    static void setLastShiftState(int s) { mTrangThaiShift = s; }
    // Only the mode: a test leaving the window without its questions.
    void setWindowMode(WindowMode mode) { mDraft.mode = mode; }

    // The detail grid of that object name (case ignored), or nullptr.
    forms::DataGrid* gridByName(const QString& name) const;

    // ---- New report and lines (frmNSCD_entry.cpp) ----
    // "&Nhập mới" starts a new report in the book on show; "&Huỷ nhập"
    // abandons it and returns to the report and list of before.
    void cmdAdd_Click();
    void CheckDaduyet_Click();
    // "&Sửa" opens the current report for editing (its lines merged with the
    // layout and, for the portrait kinds that have derived lines, recomputed);
    // "&Huỷ sửa" abandons the edit and shows the report as saved.
    void cmdsua_Click();
    // Loads the lines of the report in the window into the scratch tables
    // (new mode: the kind's empty lines; edit mode: the saved lines merged
    // with the layout) and binds the detail data view to them. False, with
    // the reason in mLineLoadError, when the load failed (the lines stay as
    // they were).
    bool NapDongBaoCao();

    // ---- Saving and the header's lists (frmNSCD_save.cpp) ----
    // "&Ghi đĩa": the header checks, the mark's questions, then the report
    // written by the budget writer and the window back in view mode on it.
    void cmdUpdate_Click();
    // Ctrl+S after its question: every portrait report of the register, in
    // its order, opened for editing (merged and recomputed) and saved; a
    // report the save refuses is left as saved and the run goes on; a failed
    // write ends the run. View mode only.
    void TinhLaiTatCaBaoCao();
    void Combotenloaibaocao_Click();
    void Combotenkybaocao_Click();
    // The header boxes bound to the header row, with their fields.
    QList<std::pair<QLineEdit*, QString>> headerBoxes() const;

    // ---- The unit of the header (frmNSCD_unit.cpp) ----
    // The unit name box's focus handlers (Enter in the box runs the leave
    // handler too): a typed abbreviation or code becomes its unit, the own
    // unit's exact name its header; in view mode the box searches the register.
    void Mtxttendonvi_GotFocus();
    void Mtxttendonvi_LostFocus();
    // Puts the unit chosen (its name already in Mtxttendonvi; its kind, block,
    // code and sort key in `chosen`) into the header after the duplicate
    // check; nothing without one. In view mode goes to the first report whose
    // unit name holds the box's words.
    void ChonDonViBaoCao(const std::optional<lookup::Pick>& chosen = std::nullopt);
    // In new and edit mode, for the own unit's name in the unit box: the
    // header takes the own unit's name, superior, province, district and
    // kind, and item 17, 18 or 19 (by kind) its number of full-time union
    // officials. Callers: the unit box, the filling from the accounts.
    void DienThongTinDonViMinh();
    // F5 in the unit name box: the unit lookup, its pick to ChonDonViBaoCao.
    void openUnitLookup();
    bool inEntryMode() const; // new or edit mode

    // ---- Prefill from earlier figures (frmNSCD_prefill.cpp) ----
    // TrichSoLieuKyTruoc: in the input book in new or edit mode, the header
    // checked, the lines filled from earlier figures by the tasks given
    // (all, the accumulated column, none: the estimate lines), unless the unit, title and
    // period are those of the last run (mKhoaTrichSoLieu; callers that want a
    // run whatever the header holds empty it first).
    void TrichSoLieuKyTruoc(budget::PrefillTasks tasks);
    budget::PrefillInput prefillInput(budget::PrefillTasks tasks) const;
    // The line arithmetic's step (a test setting one due).
    void setLineTask(budget::LineTask t) { mDraft.task = t; }

    // ---- Settlement checks and closing vouchers of the save (frmNSCD_save.cpp) ----
    // The settlement cross-checks against the accounts and their question:
    // false when the user goes back to correct the report.
    bool checkPostingsBeforeSave();

    // ---- Keyboard commands (frmNSCD_keys.cpp) ----
    // The window's key dispatcher on release; true when it handled the key.
    bool Form_KeyUp(QKeyEvent* e);
    // The total-line guard on a key press in the current grid: true (the key
    // refused, the message shown) for a key that would change a total line
    // of the kind summed from its sub-items.
    bool blockTotalRow(QKeyEvent* e);
    // The current line's joined codes ("1700") when the kind refuses typing
    // into it, else "".
    QString blockedTotalRow() const;
    bool inCurrentGrid(const QWidget* f) const;
    // A column of the current grid whose cells hold text (names, codes,
    // notes), where typed digits are not regrouped.
    bool isTextColumn(int col) const;
    void keyF3();
    void keyF5(QWidget* f);
    void keyF6(QWidget* f);

    // ---- Temporary reports and closing vouchers (frmNSCD_tempreports.cpp, frmNSCD_bookclosing.cpp) ----
    // "BC ĐV chưa QT" in the input book (buildTemporaryReport), "CT kết chuyển"
    // in the consolidated book (makeS84ClosingEntries); view mode only.
    void CmdlapBCchuaQT_Click();
    // For a chosen period, a temporary report made through the entry steps
    // for each unit that moved funds on items 43/44 and sent none, or the
    // period's temporary reports deleted.
    void buildTemporaryReport();
    // The closing vouchers of the current S84 book; `autoMode` when the book's
    // save runs it: no question and no notice, its own closing message.
    void makeS84ClosingEntries(bool autoMode);
    // Hands makeS84ClosingEntries to the save (sMakeS84ClosingEntries).
    static void registerS84Closing();

    // ---- Deleting (frmNSCD_delete.cpp) ----
    // "&Xoá": in view mode the current report with its own closing vouchers,
    // after the question; in new and edit mode XoaDongBaoCaoNgang.
    void cmdDelete_Click();
    // The selected row of the landscape book being entered, after the
    // question quoting its first five cells (Ctrl+Shift+D too).
    void XoaDongBaoCaoNgang();

    // ---- Filling from the accounts (frmNSCD_fill.cpp) ----
    // "&Dữ liệu KT": the header checks and questions, then the own unit's
    // identity and the report's lines filled from the year's accounts.
    void Cmdcapnhatdulieu_Click();

    // ---- Consolidation (frmNSCD_consolidate.cpp) ----
    // "&T.hợp BC": the subordinate units' reports of the period gathered into
    // the report being entered (portrait lines or landscape rows).
    void TongHopBaoCaoCapDuoi(const budget::KindTitle& title);

    // ---- Cell rules of the detail grids (frmNSCD_cells.cpp) ----
    // The line arithmetic's view of the scratch lines with the header's
    // kind, mode and the remittance rates.
    budget::LineContext currentLineContext() const;
    void DBGrid_BeforeColUpdate(forms::DataGrid* g, int col, bool* cancel);
    void DBGrid_AfterColUpdate(forms::DataGrid* g, int col);
    void DBGrid_BeforeUpdate(forms::DataGrid* g, bool* cancel);
    void DBGrid_AfterUpdate(forms::DataGrid* g);
    // The line being typed written as leaving it would write it (its
    // numbers, totals and group lines following it); false when refused.
    bool writePendingLine();
    void DBGrid_DblClick(forms::DataGrid* g);

    // ---- Load, books, closing ----
    void Form_Load();
    // Binds the input book's list as the toolbar command does.
    void openEnteredBook();
    void Cmdchuyenchedo_Click();
    void cmdclose_Click();
    void DatCheDoNhap(WindowMode mode);
    // The grassroots rule: at load and switch by the unit's class, at a mode
    // change by its bookkeeping.
    void applyGrassroots(bool grassroots);
    // The unit's class as the grassroots rule reads it: a grassroots union,
    // or a unit that keeps its books without accounts.
    bool grassrootsLayout() const { return mRun->unit.grassroots || !mRun->unit.fullStyle; }
    void mrecnum_KeyUp();
    // The key filter: true drops the character (Enter, Esc, and by the last
    // release's modifiers Ctrl+Enter and Ctrl+D).
    bool Form_KeyPress(QKeyEvent* e);

    // ---- Kinds and grids ----
    QString KieuTrangBaoCao(const QString& title) const { return budget::KieuTrangBaoCao(title); }
    void ChonLuoiChiTiet(const QString& title, QString& gridName);
    // ChonLuoiChiTiet as the list calls it, over the grid on show.
    void chooseDetailGrid(const QString& title) { ChonLuoiChiTiet(title, mTenLuoiHienHanh); }
    void HienLuoiTheoTen(const QString& gridName, bool show);
    void NapDanhMucLoaiBaoCao();
    void Optionmadonvi_Click();
    void Optiontendonvi_Click();

    // ---- List and lines ----
    void Data1_Reposition();
    void Data1_Error(int code, const QString& message, bool* handled);
    void HienKhungChonBaoCao(bool open);
    void cmdchon_Click();
    void CmdSLcoban_Click();
    void Cmdthu_Click();
    void Cmdchi_Click();
    // ---- List filter (frmNSCD_filter.cpp) ----
    void LocDanhSachBaoCao();
    void NapHopDieuKienLoc();
    void NapTinhNganhLoc();
    void NapQuanHuyenLoc();
    void CapNhatHopLoc();
    void ChonTieuChiLoc(QComboBox* combo, QCheckBox* check);
    using RowCheck = std::function<bool(const db::RowRef&)>;
    void HienLuoiTraCuu(forms::DataView& view, forms::DataGrid* grid, const RowCheck& c1, const RowCheck& c2 = {},
                        const RowCheck& c3 = {});
    budget::ListFilter currentFilter() const;
    // Data-changed flag of a filter box or combo (set when the user changes it).
    bool boxChanged(QWidget* w) const { return mChanged.value(w, false); }
    void setChanged(QWidget* w, bool on) { mChanged[w] = on; }

    // ---- Exchange files (frmNSCD_exchange.cpp) ----
    void Cmdxuatfile_Click();
    void XuatFileBaoCao(const QString& unit, const QString& title, const QString& period, qint64 id);
    void Cmdnhapfile_Click();
    void NhapFileBaoCao();

    // ---- Printing (frmNSCD_print.cpp) ----
    // "&In": the current report in its kind's layout, its approval notice when
    // one is due, or the landscape book in its volumes.
    void Cmdin_Click();
    void InBaoCaoTongHopNgang(const budget::KindTitle& title);
    // The margin box's rule when the focus leaves it.
    void Txtmargin_LostFocus();

    // ---- Header boxes, pick lists, the long-text editor (frmNSCD_header.cpp) ----
    // The block, kind and district lists write their pick into the box
    // beside them, in new and edit mode only.
    void DBCombotenkhoidonvi_Click();
    void DBCombotenloaidonvi_Click();
    void DBCombotenquanhuyen_Click();
    // The province pick grid: its row into the province box (new and edit
    // mode), then the district list rebuilt; Enter in the grid does the same.
    void DBGridtinhnganh_DblClick();
    void DBGridtinhnganh_LostFocus();
    // The districts of the province in TxtTendonvicap2, by their codes.
    void loadDistricts();
    // The large editor over the detail grid for the remarks or explanation;
    // leaving it writes back (new and edit mode) with the caret.
    void Txtnhanxet_DblClick();
    void Txtthuyetminh_DblClick();
    void Txtto_LostFocus();
    // F5 in the superior and province boxes, Enter in the pick grid, the block
    // box and the free texts; true when the key was taken.
    bool headerKey(QKeyEvent* e);
    void connectHeader();
    void pickFromList(forms::DataCombo* list, QLineEdit* box);
    void openProvinceGrid();
    void headerBoxGotFocus(QLineEdit* box);
    void headerBoxLostFocus(QLineEdit* box);
    void openLongTextEditor(QLineEdit* source);

    // ---- Unit information and periods ----
    // Reads the own unit's information into the draft (a Null field keeps
    // the value read earlier in the run from the same finance file).
    void DocThongTinDonVi();

    QString ThangDauCuoiKy(const QString& which, const QString& period) const
    {
        return budget::ThangDauCuoiKy(which, period);
    }

    budget::ReportDraft mDraft;
    // What the run read of the own unit, kept across the window's openings.
    static inline budget::OwnUnitInfo sOwnUnit;
    // The current report of each book, kept for the run (across closing and
    // reopening the window).
    static inline qint64 mIdBaoCaoSoNhap = 0;
    static inline qint64 mIdBaoCaoSoTongHop = 0;
    static inline int mTrangThaiShift = 0;
    // The closing-voucher builder of the consolidated S84 book, once it is
    // registered: the save calls it right after such a book is written, in
    // its automatic mode (true: no question, its own messages).
    static inline std::function<void(frmNSCD*, bool autoMode)> sMakeS84ClosingEntries;
    // The file the open dialog gives (tests answer it); empty: cancelled.
    static inline std::function<QString(QWidget*)> sChooseFile;
    // The date the writer names files with (tests set it).
    static inline std::function<QDate()> sToday;

    void buildControls();
    // The parts of the window, each built by its own routine.
    QHBoxLayout* buildCommandBar();
    QWidget* buildReportList(QWidget* parent);
    QFrame* buildFilterPanel(QWidget* parent);
    QFrame* buildHeaderPanel(QWidget* parent);
    QHBoxLayout* buildJumpBar(QWidget* parent);
    void bindHeaderBoxes();
    void connectListAndFilter();
    // The margin box in the options row, and "&In" wired.
    void makePrintBoxes(QHBoxLayout* top);
    // Wires the entry commands and the grids' cell events.
    void connectEntryCommands();
    void connectCellRules();
    void connectFetchCommands();
    // The filled lines bound to the line view in the kind's order.
    void showFilledRows();
    void fillInfoAndAccumulated(bool accumulated);
    // NapDongBaoCao, then the kind's grid made current and open to edits.
    // False, after the message naming the report, when the lines could not
    // be loaded: the caller ends its command.
    bool loadLinesAndChooseGrid();
    // A new report's lines from the top: the line view on its first line,
    // the grid showing it first.
    void showFirstLine();
    void setStatusColors(const QColor& text, const QColor& back);
    void buildGrids(QWidget* area);
    void setShownBook(bool summaryBook);
    // Finds report `id` in the list (last report when it is gone).
    void findReport(qint64 id);
    void reopenList(const budget::Statement& l);
    void jumpInGrid(const QString& word, int col);
    QHash<QWidget*, bool> mChanged;
    bool mRepositioning = false; // inside the reposition handler
    QList<forms::DataGrid*> mGrids;

    // The run's context the window works in (refreshed by the main window).
    KeptRunContext mRun;

    // Every message and question of the window, and of the routines it hands
    // a notifier, goes to the message dialog through here; the text is kept
    // as the window's last message (the settlement grid's item 25/37 hint is
    // not given again while it stands).
    QString notify(const QString& text, NoticeKind kind);
    class KeptNotices final : public Notifier {
    public:
        explicit KeptNotices(QString& last) : mLast(last) {}
        QString ask(const QString& text, NoticeKind kind) override;
        void dismiss() override;
        void tellOnce(const QString& text) override;

    private:
        QString& mLast;
    };
    QString mLastMessage;
    KeptNotices mNotices{mLastMessage};
    // The books' context of the window's prints, their messages through mNotices.
    books::BookContext printContext();
};
