#pragma once
#include "platform/windowlayer.h"
// The voucher window: every voucher of the working year is viewed, paged,
// started, edited, deleted and printed here. One copy exists while it is
// loaded; the toolbar's voucher command binds it (NapDuLieuNhapCT) and shows
// it as a child of the main window that fills the client area.
//
// The window's handler families live in files named after it:
//   frmnap.cpp            building the window, loading, closing, keys, modes
//   frmnap_list.cpp       paging, the voucher lists, the record number box
//   frmnap_new.cpp        starting and cancelling a new voucher, numbers
//   frmnap_header.cpp     the header boxes and their checks, the draft's header
//   frmnap_save.cpp       save, edit, delete and the posting summary buttons
//   frmnap_print.cpp      printing the vouchers' slips
//   frmnap_search.cpp     "&Tìm đến..." and the search results' way back in
//   frmnap_lines.cpp      the line grid: cell checks, completion, totals, line
//                         delete and move, material and asset picks
//   frmnap_linegrid.*     the line grid's columns by the column enum, and its
//                         cells read and written by column
//   frmnap_lookup.cpp     the window as a lookup's caller: its write-back
//   frmnap_keys.cpp       the key driver's branches: F4-F9, Esc, copies, lookups
//   frmnap_quick.cpp      the quick-entry style: kinds and their frames, the
//                         running balances
//   frmnap_quickframe.*   one quick-entry frame as a widget
//   frmnap_codes.cpp      the bank and budget code boxes
// The mode, the list paged and the remembered previous voucher are a
// vouchers::VoucherDraft (voucherdraft.h), whose rules are tested without a
// window.
#include "core/runcontext.h"
#include "core/windowmode.h"
#include "platform/forms/dataview.h"
#include "platform/forms/formbase.h"
#include "lookup/lookuptarget.h"
#include "lookup/pick.h"
#include "vouchers/runningbalances.h"
#include "vouchers/voucherdraft.h"
#include "vouchers/frmnap_linegrid.h"
#include "vouchers/linestore.h"
#include "vouchers/linetable.h"
#include "vouchers/voucherlines.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QHash>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QDate;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QuickEntryFrame;
struct VoucherBinding;

namespace forms {
class DataCombo;
class DataGrid;
} // namespace forms

// The voucher window's controls and data views by their object names. The
// window holds them as a private base; tests find the controls by those
// names.
struct VoucherWindowControls {
    QFrame* Frame1 = nullptr;
    QLabel* lbltrangthai = nullptr;
    QLabel* Lbltrangthai1 = nullptr;
    QLabel* lblbangchu = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TxtTsoVND = nullptr;
    QLabel* Lblthongbao = nullptr;
    QLineEdit* Txtsotientonquy = nullptr;
    QLineEdit* Txt1 = nullptr;

    QLineEdit* TxtloaiCT = nullptr;
    forms::DataCombo* DBComboloaiCT = nullptr;
    QLineEdit* Mloaict = nullptr;
    QLineEdit* Txtsoct = nullptr;
    QLineEdit* txtSohieuct = nullptr;
    QLineEdit* Txtngayct = nullptr;
    QLineEdit* Txtngayctchuan = nullptr;
    QLineEdit* Txtngaynhap = nullptr;
    QLineEdit* Txtngaynhapchuan = nullptr;
    QLineEdit* TxtSTT = nullptr;
    QLineEdit* Txtnguoigiaodich = nullptr;
    QLineEdit* Txtdiachidienthoai = nullptr;
    QLineEdit* Txttennganhang = nullptr;
    QLineEdit* Txttaikhoan = nullptr;
    QLineEdit* Txtmasonsnn = nullptr;
    QLineEdit* Txtmakhobac = nullptr;
    QLineEdit* Txtnoidunggiaodich = nullptr;
    QLineEdit* Txtsoctgoc = nullptr;
    QLineEdit* TxtSoTsovnd = nullptr;
    QLineEdit* TxttongsoVND = nullptr;
    QLineEdit* Txtmanv = nullptr;
    QLineEdit* Txttennv = nullptr;

    // Hidden line boxes bound to the line view.
    QLineEdit* txttenphongbanno = nullptr;
    QLineEdit* txttenphongbanco = nullptr;
    QLineEdit* Txttendoituongno = nullptr;
    QLineEdit* Txttendoituongco = nullptr;
    QLineEdit* TxtStrsotienvnd = nullptr;
    QLineEdit* Txtsotienvnd = nullptr;
    QLineEdit* Txttygia = nullptr;
    QLineEdit* Txtsotienngoaite = nullptr;
    QLineEdit* Txtsoluong = nullptr;
    QLineEdit* Txtdongia = nullptr;
    QLineEdit* TxtIDTSCD = nullptr;
    QLineEdit* TxttenloaiVTTS = nullptr;
    QLineEdit* Txttylehaomon = nullptr;
    QLineEdit* txtidNSCD = nullptr;
    QLineEdit* TxtidNSNN = nullptr;
    QLineEdit* TxtIDloaitien = nullptr;

    QPushButton* Cmdin = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdtracuu = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdsua = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdclose = nullptr;
    QPushButton* Cmdsuabangtonghop = nullptr;
    // The navigation bar of the voucher list with the record number box.
    QFrame* Data1Bar = nullptr;
    QToolButton* Data1First = nullptr;
    QToolButton* Data1Previous = nullptr;
    QToolButton* Data1Next = nullptr;
    QToolButton* Data1Last = nullptr;
    QLineEdit* mrecnum = nullptr;

    forms::DataGrid* DBGridchitietct = nullptr;
    QFrame* Frame2 = nullptr;
    QLabel* lbldongchitietct = nullptr;
    QLineEdit* TxtTennganhangno = nullptr;
    QLineEdit* TxtSHtaikhoannganhangno = nullptr;
    QLineEdit* TxtTennganhangco = nullptr;
    QLineEdit* TxtSHtaikhoannganhangco = nullptr;
    QLineEdit* TxtmucNSCD = nullptr;
    QLineEdit* TxttieumucNSCD = nullptr;
    QLineEdit* TxtchitieuNSCD = nullptr;
    QLineEdit* TxtmucNSNN = nullptr;
    QLineEdit* TxttieumucNSNN = nullptr;
    QLineEdit* TxtchitieuNSNN = nullptr;
    QLineEdit* Txtloai = nullptr;
    QLineEdit* Txtkhoan = nullptr;
    QLineEdit* Txtchitieuloaikhoan = nullptr;
    QCheckBox* CheckghigiamNSCD = nullptr;
    QCheckBox* CheckghigiamNSNN = nullptr;
    QListWidget* ListloaibuttoanTS = nullptr;

    // Simple entry style: the transaction groups and kinds.
    QFrame* Frame3 = nullptr;
    QListWidget* List1 = nullptr;
    forms::DataGrid* DBGridnghiepvu = nullptr;

    // --- data views ---
    forms::DataView Data1;
    forms::DataView Datachitietct;
    forms::DataView Dataloaict;
    forms::DataView Datanghiepvu;
    QLineEdit* MtxtStrsotienvndthuathieu = nullptr; // the further amount (frame 1, not built)
};

class frmnap : public forms::FormWindow, public lookup::LookupTarget, private VoucherWindowControls {
    Q_OBJECT
public:
    // The window works in `run`, the run's context when it opened.
    explicit frmnap(const RunContext& run, QWidget* parent = nullptr);
    ~frmnap() override;

    // The loaded window, or nullptr.
    static frmnap* instance();
    // The loaded window, loading it (Form_Load) first when needed; it works
    // in `run` from now on.
    static frmnap* load(const RunContext& run);
    // Installs the window's part in the run: the binder of NapDuLieuNhapCT,
    // the rebinding of the kind list after a catalogue editor, the toolbar's
    // voucher command and what the search windows ask of the window.
    static void registerOpeners();
    // The context the window works in.
    const RunContext& run() const { return mRun; }

    // The mode, its word (as the lookup window reads it) and the window mode
    // the main window's checks read.
    vouchers::DraftMode mode() const { return mDraft.mode; }
    QString modeText() const { return vouchers::modeWord(mDraft.mode); }
    WindowMode windowMode() const { return vouchers::windowModeOf(mDraft.mode); }
    // The voucher as the window holds it, the header as its boxes show it.
    vouchers::VoucherDraft draft() const;

    // --- forms::FormWindow ---
    bool queryUnload() override;
    void formUnload() override;

    // --- lookup::LookupTarget ---
    QString lookupMode() const override;
    void setLookupText(const QString& control, const QString& text, int index = -1) override;
    QString lookupText(const QString& control, int index = -1) const override;
    void setLineCell(int column, const QString& text) override;
    int lineCellColumn(lookup::LineCell cell) const override;
    int lineColumn() const override;
    // The receipt kinds of voucher (by the kind code) take the receipt items.
    bool offersReceiptItems() const override;
    void focusLookupControl(const QString& control, int index = -1) override;

protected:
    bool formKeyDown(QKeyEvent* e) override;
    bool formKeyUp(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The tests' probe of what no control shows (tests/support).
    friend class VoucherWindowProbe;

    // The toolbar's voucher command after the main window's checks: binds,
    // shows the window in the main window and puts the focus on the lines.
    static void openVoucherEntry(const RunContext& run);

    // --- mode ---
    // The box of a header field.
    QLineEdit* headerBox(vouchers::HeaderField f) const;
    // F6's copies of the remembered voucher into the header boxes of `fields`.
    void copyPreviousToBoxes(const QList<vouchers::HeaderField>& fields);

    // --- window state ---

    // --- load, close ---
    void Form_Load();
    void cmdclose_Click();
    // The characters the window swallows before a control sees them.
    bool Form_KeyPress(QKeyEvent* e);

    // --- binding ---
    void bindData(const VoucherBinding& d);
    void bindVoucherKinds();

    // --- modes ---
    void DatCheDoForm(vouchers::DraftMode chosenMode);
    void DatConTroSauCheDo();
    bool isEnteringOrEditing() const { return vouchers::isTyping(mDraft.mode); }
    bool isReviewing() const { return mDraft.review != vouchers::ReviewList::None; }

    // --- list ---
    void Data1_Reposition();
    void Data1_Error(int code, const QString& message, bool* handled);
    void mrecnum_GotFocus();
    void mrecnum_KeyUp(int keyCode, int shift);
    void DBComboloaiCT_Click();
    void MoDanhSachChungTu();
    void cmdtracuu_Click();
    bool isPaymentOrder(const QString& kind) const;
    QString positionCounter() const; // "3/12"
    // Points the line view at the lines of a voucher (id 0 for none).
    void loadLines(const QString& kind, qint64 idct);
    // "&Sửa", "&Xoá" and the rights rule for the voucher shown (view mode).
    void setButtonsForVoucher();
    // Opens the voucher list anew and shows it once, on its last voucher.
    void openVoucherList(const QString& sql, const db::Params& params);

    // --- new voucher ---
    // Today's date for the dates of a new voucher (tests pin it).
    static QDate todayDate();
    static void setTodayForTesting(const QDate& d);
    void cmdAdd_Click();
    QString LaySoChungTuMoi(int chosenMode);
    // The voucher code's prefix for the kind in TxtloaiCT: the kind list's
    // abbreviation in upper case, or the kind text itself for a kind the list
    // does not hold (one brought in with an older file).
    QString codePrefix() const;
    void beginNewVoucher();
    void cancelNewVoucher();

    // --- header ---
    void DienThongTinDoiTuong();
    int KiemTraPhimTab() const;
    void boxGotFocus(QLineEdit* box);
    void boxLostFocus(QLineEdit* box);
    bool boxChanged(QLineEdit* box) const;
    void cutAndClean(QLineEdit* box, int length);
    void TxtloaiCT_LostFocus();
    void Txtsoct_LostFocus();
    void dateBoxLostFocus(QLineEdit* box);

    // --- save side and printing (their own files) ---
    void cmdUpdate_Click();
    void cmdsua_Click();
    void cmdDelete_Click();
    void Cmdsuabangtonghop_Click();
    void Cmdin_Click();

    // --- the voucher search (frmnap_search.cpp) ---
    // Shows the window again in the main window (a search had hidden it) and
    // raises its busy flag.
    void reshow();
    // Binds the window to the vouchers marked for review (chungtu.idcu 1) in
    // the review list `review`, standing on the voucher of `id`
    // when it is among them, else on the first; loads it when needed.
    // `rebuildSummaries`: the search asked for the vouchers without a posting
    // summary (rebuildSummariesOnce).
    static frmnap* openReview(const RunContext& run, vouchers::ReviewList review, const QString& id,
                              bool rebuildSummaries = false);
    // Moves the list to a found voucher, switching to the list of its kind
    // when the voucher shown is of another kind; the last voucher when it is
    // not in the list.
    void goToVoucher(const QString& loaiCT, qint64 id);
    // Gives the search windows the three calls above (they name no class of
    // the voucher window).
    static void linkSearch();

    // --- line grid (frmnap_lines.cpp) ---

    void connectLineGrid();
    vouchers::lines::Cells currentRowCells() const;
    // The numeric twins of the current line's amounts (hidden line boxes).
    vouchers::lines::Numbers currentRowNumbers() const;
    void DBGridchitietct_BeforeColUpdate(int colIndex, const QVariant& oldValue, bool* cancel);
    void DBGridchitietct_AfterColUpdate(int colIndex);
    void DBGridchitietct_RowColChange(int lastRow, int lastCol);
    // `reason` the focus event's: a click that gives the grid the focus
    // leaves the scrolling to the cell it picks.
    void DBGridchitietct_GotFocus(Qt::FocusReason reason = Qt::OtherFocusReason);
    void DBGridchitietct_DblClick();
    void Datachitietct_Reposition();
    void CheckghigiamNSCD_Click();
    void CheckghigiamNSNN_Click();
    void CuonLuoiChiTiet();
    void DBGridchitietct_ColResize();
    void HoanThienOChiTiet(int col);
    // Runs the cell check (and the after-update) on a cell written by code.
    void checkCodeCell(int col, bool afterUpdate = true);
    // The total of the draft's lines into TxtTsoVND and its twin.
    void updateTotal();
    // Hooks of the running balances (cash/bank and unit/counterparty); the
    // quick-entry side fills them.
    // `afterBox`: called from a cell's update of the line grid; the overdraw
    // notice waits until that update has finished and gives the cell the
    // keyboard back when it closes.
    void KiemTraTonQuy(const QString& accountText, const QString& currencyText, const QString& accountNumber, const QString& warningText,
                       bool afterBox = false);
    // The bank balance of the current line once its bank account is on it
    // (`afterBox` as for KiemTraTonQuy).
    void checkBankLine(bool afterBox);
    // `refresh`: the balance is worked again for the line being edited
    // rather than shown as it stands.
    void HienSoDuTaiKhoan(const QString& accountText, const QString& ten, bool refresh);
    void XoaDongChiTiet();
    void ChuyenDongChiTiet(bool up);
    // Puts a picked stock row ("xuatvattu") or asset in use (the line's asset
    // posting kind) on the current line; any other pick, or none, changes nothing.
    void ApDungVatTuTaiSan(const QString& kind, const std::optional<lookup::Pick>& picked);
    void ListloaibuttoanTS_DblClick();
    // What the row buffer remembers: the last line of the voucher shown (kept
    // for the first line of a new or edited voucher), the line above the
    // current one, or the kept copy back.
    enum class RowMemory { LastLineShown, LineAbove, KeptCopy };
    void GhiNhoDongChiTiet(RowMemory what);
    // frmvattu as the stock-row picker (its window is a seam for tests).
    static void setStockPickerForTesting(std::function<std::optional<lookup::Pick>()> picker);
    std::optional<lookup::Pick> openStockPicker();

    // --- keys (frmnap_keys.cpp) ---
    bool functionKey(int key, int shift);
    void keyF4();
    void keyF5();
    void gridKeyF5();
    void keyF6(int shift);
    void keyF7();
    void keyEsc();
    void gridKeyEnter(int key);
    // Enter's move in the line grid after column `col` was committed.
    void advanceByEnter(int col);
    // The control with the focus, the line grid for its cell editor too.
    QWidget* focusedBox() const;

    // --- quick-entry style, running balances, code boxes (frmnap_quick.cpp) ---
    // The frames ff(0)..ff(8) of the transaction kinds.
    QuickEntryFrame& frame(int i) const { return *ff[size_t(i)]; }

    QuickEntryFrame& currentFrame(); // the current frame, gChiSoKhungNghiepVu
    void HienKhungNghiepVu(const QString& code);
    void Datanghiepvu_Reposition();
    void List1_Click();
    void DatMucNSCDTheoNghiepVu(const QString& code);
    void ListloaibuttoanTS_LostFocus();
    // The running balances (KiemTraTonQuy, HienSoDuTaiKhoan, declared with
    // the line grid) read the window's state through this.
    vouchers::BalanceInput balanceInput() const;
    // The quick-entry step of the save: checks the frame and, when it passes,
    // fills the header, the total and the one generated line. False (the
    // message shown) when the save must stop.
    bool saveTransactionFrame();
    // Steps of the modes in the quick-entry style.
    void framesOnLoad();
    void framesOnMode(bool view);
    void framesForKindChange();
    void framesForNew();
    bool framesForEdit(); // resets the balances; false (told) when the kind is unknown
    void balancesWhileEditing();  // balances of the first line at the start of an edit
    // Focus handlers of the frames' box families and of the bank and budget
    // code boxes.
    void frameBoxGotFocus(QLineEdit* box);
    void frameBoxLostFocus(QLineEdit* box);
    void codeBoxGotFocus(QLineEdit* box);
    void codeBoxLostFocus(QLineEdit* box);
    // F6 and Ctrl+F6 in the quick-entry style: false when the focus is on no
    // box of the current frame.
    bool frameF6(QWidget* focus, bool wholeVoucher);
    void placeFrames(); // Frame3 and the frames over the window

    // --- save side state (frmnap_save.cpp) ---
    // The posting summary's descriptions are being edited ("suasuatonghopct").
    bool isEditingSummary() const;
    void beginVoucherEdit();
    void cancelEdit();
    // After a save: view mode on voucher `id`, the list reopened when the
    // kind was changed during entry.
    void afterSave(qint64 id);
    // Rebuilds the summaries of every voucher of the review list, then closes.
    void rebuildVoucherSummary();
    // Frees the payment-order lines this entry reserved.
    void returnOrderLines();
    // Connects the save side's handlers (from the constructor).
    void connectSaveParts();

    KeptRunContext mRun;
    // --- window state ---
    bool mChoPhepSua = true;
    QString mIdChungTu;
    QString mSql;
    bool mDaDoiLoaiCT = false;
    bool mDaCanhBaoNam = false;
    bool mDaLayDongUNC = false;
    QString mODaEnter;
    bool mDangXoa = false;
    std::array<int, vouchers::lines::kColumnCount> mDoRongCot{};
    int mCotTraiNhom1 = -1, mCotTraiNhom2 = -1, mCotTraiNhom3 = -1, mCotTraiNhom4 = -1;
    int mCotTruoc = -1;
    int mRememberedGridColumn = -1; // grid column remembered by the grid's focus handling
    QStringList mTenNhomNghiepVu;
    QStringList mMaNhomNghiepVu;
    QString mGiaTriBanDau;
    int mMaPhimCuoi = 0;    // key code of the last key released in the window
    int mKeyModifiers = 0; // its Shift/Ctrl/Alt state (1 Shift, 2 Ctrl, 3 both)
    bool mKindEdited = false; // modified mark of TxtloaiCT
    bool mLeftByTab = false; // the focus last left a box by Tab
    QString mNguonDanhSachCT;
    db::Params mListParams; // bound values of mNguonDanhSachCT
    // The list's rows while a new voucher is entered: the save puts the new
    // one into them rather than reading the whole list again.
    db::Recordset mListBeforeNew;
    // The row buffer's slot after the columns: what the buffer was last
    // filled from ("reset", "f6cu", or the row copied).
    static constexpr int kCopyMark = vouchers::lines::kColumnCount;
    QStringList mDongDem;         // row buffer of the detail lines (a slot per column, then kCopyMark)
    // The stock or asset quantity of the last pick, the line it filled (its
    // record id, 0 for the new line) and the material it named: the cap of a
    // stock issue holds for that line and that material only.
    QString mPickedStockQuantity;
    qint64 mPickedStockRow = -1;
    QString mPickedStockMaterial;
    int mGridRowPosition = 0;
    int mScrolledColumn = 0;
    QPointer<QWidget> mCurrentBox;
    QString mCondition1, mCondition2, mCondition3;
    // Named values of the row buffer beside its 26 slots, and the saved copy.
    QHash<QString, QString> mRowCounterNames;
    QStringList mDongDemLuu;
    QHash<QString, QString> mRowCounterNamesKept;
    int mJustCompletedColumn = -1; // column the last commit completed
    bool mCellRefused = false; // the last cell commit was refused
    QString mToldAccount;        // line, column and account of the last account message
    // The window's last word on its lines: a cell's check and a move between
    // cells start it empty; a line's warning, an account's message and the
    // balance check's warning (told or not) stay in it.
    QString mLastMessage;
    QString mMaNghiepVu, mTkNoNghiepVu, mTkCoNghiepVu;
    db::Recordset mRsNghiepVu;
    // The window's balance tables and marks (mBangTonQuy, mSoDuDaNap,
    // mBangSoDuDoiTuong, mDsSoDuDaTru).
    vouchers::RunningBalances mBalances;
    // The overdraw notice waiting for the cell's update to finish (empty:
    // none).
    QString mPendingWarning;
    bool mFramesLowered = false; // the frames stand 3800 twips lower (new voucher)
    bool mSkipKindChange = false; // the kinds list is re-queried by a mode change
    // Ids of the chitietUNC lines this entry reserved with F7 (donvitinh '2'),
    // set with mDaLayDongUNC: the save takes exactly these, "&Huỷ nhập" and
    // "&Huỷ sửa" free exactly these.
    QList<qint64> mKeptOrderLines;
    // The next edit start opens the posting summary instead of the voucher.
    bool mEditingSummary = false;
    // Set by a review of vouchers found without a posting summary: the
    // summary button rebuilds the summaries of them all, once.
    bool rebuildSummariesOnce = false;

    // The mode, the list paged, the remembered voucher and the lines the
    // grid shows (the store of its rows); the header stays in the
    // boxes and is read into draft().
    vouchers::VoucherDraft mDraft;
    // The draft's lines as a table by column: the window reads the lines
    // shown through it.
    vouchers::LineTable mLines{mDraft.lines};
    // The store of the line grid's rows (Datachitietct): the draft's lines,
    // each write made to the scratch lines first.
    vouchers::LineStore mLineStore{mLines};
    // The line grid by column (frmnap_linegrid.h).
    VoucherLineGrid mLineGrid;
    std::array<QuickEntryFrame*, 9> ff{};

    // F5 in a box of the current quick-entry frame (frmnap_keys.cpp).
    enum class F5FrameOutcome { NotFrame, CommonEnd, Ended };
    F5FrameOutcome frameKeyF5(QWidget* f);

    void buildControls();
    void buildTopRow(QVBoxLayout* root);
    void buildHeader(QVBoxLayout* root);
    void buildHiddenBoxes();
    void buildLineDetails(QVBoxLayout* root);
    void buildMessageRow(QVBoxLayout* root);
    void buildPickLists();
    void bindControls();
    void buildQuickFrames();
    void buildGrid();
    void placeKindBox();
    QLineEdit* hidden(const char* name);
    QList<QLineEdit*> mHeaderBoxes; // the boxes that follow the field rule
};
