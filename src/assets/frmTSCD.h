#pragma once
#include "platform/windowlayer.h"
// The asset window: the register of the assets file (list with its options
// and filters, the current asset's header, its ledger, repairs and transfers)
// or, opened for depreciation, the yearly depreciation table of one year.
// The window asks and shows; the writes are the asset writers'
// (assets/assetwriter.h), the table computation assets/depreciation.h.
// Handler families live in frmTSCD_entry.cpp (add, edit, header boxes),
// frmTSCD_grids.cpp (detail and depreciation grids), frmTSCD_save.cpp (save,
// delete) and frmTSCD_keys.cpp (the window's keys). The mode, the list's
// filters, the asset an entry started from and what the focus rules remember
// are an assets::AssetDraft (assets/assetdraft.h), tested without a window;
// the grids' columns are named in assets/assetcolumns.h.
#include "assets/assetdraft.h"
#include "core/runcontext.h"
#include "core/windowmode.h"
#include "lookup/lookuptarget.h"
#include "lookup/pick.h"
#include "platform/forms/dataview.h"
#include "platform/forms/formbase.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct WriteContext;

namespace report {
class ReportRunner;
}
namespace forms {
class DataCombo;
class DataGrid;
} // namespace forms

// The window's controls and data views by their object names. The window
// holds them as a private base; tests reach them through frmTSCD::controls().
struct frmTSCDControls {
    // The asset list (or the depreciation table) and the current asset's
    // ledger, repairs and transfers; the filter lists' rows.
    forms::DataView Data1, DatachitietNGHM, Datasuachua, DataChuyengiao;
    forms::DataView Datatenphongbandanhap, Databophandanhap, Dataloaitsdanhap;
    // The rows the last preview was given, and the runner of each preview of
    // the last print, in the order they opened.
    forms::DataView Datain;
    std::vector<std::unique_ptr<report::ReportRunner>> printouts;

    QLabel* lbltrangthai = nullptr;
    QLabel* Lbltrangthai1 = nullptr;
    QGroupBox* Frameloaidanhsach = nullptr;
    QRadioButton *Optiondangsudung = nullptr, *Optiondathanhly = nullptr;
    QCheckBox *Checkphongban = nullptr, *Checkbophan = nullptr, *Checkloaits = nullptr, *Checknguyengia = nullptr,
              *CheckGiatriconlai = nullptr, *Checkloc = nullptr;
    QLineEdit *Txtchonphongban = nullptr, *Txtchonbophan = nullptr, *Txtchonloaits = nullptr,
              *Txtchonnguyengia = nullptr, *Txtchongiatriconlai = nullptr;
    forms::DataCombo *DBCombophongban = nullptr, *DBCombobophan = nullptr, *DBComboloaits = nullptr;
    QPushButton* Cmdtracuu = nullptr;
    forms::DataGrid* DBGrid1 = nullptr;
    QLineEdit* mrecnum = nullptr;

    // Header boxes.
    QLineEdit *Txttenphongban = nullptr, *Txtbophan = nullptr, *TxtloaiTS = nullptr, *Txtmaloaits = nullptr,
              *Txttents = nullptr, *Txtsohieuts = nullptr, *Txtstrsoluong = nullptr, *Txtdonvitinh = nullptr,
              *TxtStrtylehaomon = nullptr, *TxtIDchitietctgiam = nullptr, *Txtstrnguyengia = nullptr,
              *TxtStrsotienhaomondauso = nullptr, *Txtstrsotienhaomonluyke = nullptr, *Txtstrgiatriconlai = nullptr,
              *Txtquycach = nullptr, *Txtphukien = nullptr, *Txtbaohanh = nullptr, *Txtxuatxu = nullptr,
              *Txtnamsudung = nullptr, *TxtStrsoluonggiam = nullptr, *TxtStrGiatrigiam = nullptr, *Txtsots = nullptr;

    QGroupBox* Frameloaichitiet = nullptr;
    QRadioButton *OptionchitietNGHM = nullptr, *Optionsuachua = nullptr, *Optionchuyengiao = nullptr;
    forms::DataGrid *DBGridchitietNGHM = nullptr, *DBGridsuachua = nullptr, *DBGridchuyengiao = nullptr;

    QGroupBox* Framehaomon = nullptr;
    QLabel *Labelchonnamhaomon = nullptr, *Label1 = nullptr;
    QComboBox* Combonamhaomon = nullptr;
    QLineEdit* Txttonggiatrihaomon = nullptr;
    QPushButton* cmdtinhlaihaomon = nullptr;
    forms::DataGrid* DBGridhaomon = nullptr;

    QPushButton *cmdAdd = nullptr, *cmdsua = nullptr, *cmdUpdate = nullptr, *cmdDelete = nullptr, *cmdclose = nullptr,
                *Cmdin = nullptr, *Cmdindanhmuc = nullptr;
    QLineEdit* Txtmargin = nullptr;
};

class frmTSCD : public forms::FormWindow, public lookup::LookupTarget, private frmTSCDControls {
    Q_OBJECT
public:
    explicit frmTSCD(const RunContext& run, QWidget* parent = nullptr);
    ~frmTSCD() override;

    static frmTSCD* instance();
    // Registers the openers of the toolbar ("tscd") and of the depreciation
    // menu item ("mnutinhhaomontscd").
    static void registerOpeners();
    // Opens (or brings up) the window in the mode of gCheDoTaiSan, working
    // in `run`.
    static frmTSCD* openWindow(const RunContext& run);
    // Opened by the asset data check: register mode, the marked assets.
    static frmTSCD* openCheckWindow(const RunContext& run);

    // The controls, for what drives the window as its user would.
    frmTSCDControls& controls() { return *this; }
    const frmTSCDControls& controls() const { return *this; }
    // The window's work: mode, list, the asset an entry started from.
    const assets::AssetDraft& draft() const { return draft_; }

    void Form_Load();

    // Modes and lists.
    void DatCheDoTaiSan(WindowMode m);
    void NapDanhSachTaiSan();
    void NapDanhSachLocTaiSan();
    void Data1_Reposition();
    void Checkloc_Click();
    // "Tra cứu TS": the search dialog over the window's list (frmTSCD_search.cpp).
    void cmdtracuu_Click();
    // After a search found assets: the found-assets state, "Chọn" ticked and
    // the list of the marked assets.
    void showChosenAsset();
    void chooseDetail(assets::DetailKind kind);

    // Entry and edit.
    void cmdAdd_Click();
    void cmdsua_Click();
    QString TaoSoHieuTaiSan();
    // Puts a picked asset kind (name, code, unit, rate) on the asset.
    void NhanLoaiTaiSan(const lookup::Pick& kind);
    void SuaDongTangTaiSan(const QString& field, QLineEdit* box);

    // Grids.
    void XoaDongChiTietTaiSan();
    void recomputeDetail();
    void CuonLuoiTaiSan();

    // Depreciation table.
    void TinhHaoMonNam(const QString& nam);
    void TinhTongHaoMon(const QString& table);
    void NapNamHaoMon();
    void cmdtinhlaihaomon_Click();

    // Save and delete.
    void cmdUpdate_Click();
    void cmdDelete_Click();

    // Prints (frmTSCD_print.cpp): the register or the depreciation table,
    // and the current asset's card.
    void Cmdindanhmuc_Click();
    void Cmdin_Click();

    // LookupTarget: the lists see the mode (a group kind is refused while an
    // asset is entered or edited); the window writes a pick back itself.
    QString lookupMode() const override { return modeWord(draft_.mode); }
    WindowMode windowMode() const { return draft_.mode; }
    // The mode as its word, as the lists and the tests read it.
    QString modeText() const { return modeWord(draft_.mode); }
    void setWindowMode(WindowMode mode) { draft_.mode = mode; }
    void setLookupText(const QString&, const QString&, int) override {}
    QString lookupText(const QString&, int) const override { return {}; }
    void setLineCell(int, const QString&) override {}
    int lineColumn() const override { return -1; }

protected:
    bool queryUnload() override;
    void formUnload() override;
    bool formKeyDown(QKeyEvent* e) override;
    bool formKeyUp(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool inDepreciationMode() const { return draft_.depreciation(); }
    bool inEditMode() const { return draft_.typing(); } // entering or editing
    assets::AssetDraft draft_;
    KeptRunContext run_;
    const RunContext& ctx() const { return run_; }

    // The window's parts, built in their order (frmTSCD.cpp).
    void buildControls();
    void buildStatusLine();
    void buildListPanel();
    QWidget* buildHeaderPanel();
    void buildDetailPanel();
    void buildDepreciationPanel();
    void buildButtons();
    void layOutParts(QWidget* headerPanel);
    void connectControls();
    void connectListFilters();

    void openAssetList(const QString& sql, const db::Params& p);
    // The status caption of the draft, with the view mode's colours.
    void showStatus();
    // The list's options and filters as shown, into the draft.
    void readListFilter();
    void loadDetail(qint64 id);
    void rememberValues(qint64 id);
    void cancelEntry();
    void cancelEdit();
    void saveCurrentAsset();
    void saveDepreciationTable();
    void deleteCurrentAsset();
    void deleteDepreciationTable();
    void leaveBox(QLineEdit* box);
    void enterBox(QLineEdit* box);
    void leaveAssetKind();
    void leaveDepartmentBox(QLineEdit* box);
    void makeDetailGrids();
    void connectDetailGrids();
    void increaseGridBefore(int col, bool* cancel);
    void increaseGridAfter(int col);
    void transferGridBefore(int col);
    void transferGridAfter(int col);
    void repairGridBefore(int col);
    void depreciationGridBefore(int col);
    void depreciationGridAfter(int col);
    void writeDepreciationFigures();
    void depreciationYearChanged();
    void assetFilterChanged(QLineEdit* box);
    // The filter box of the list, and the box of a filter.
    int filterIndexOf(const QWidget* box) const;
    QLineEdit* filterBox(assets::FilterBox b) const;
    QCheckBox* filterCheck(assets::FilterBox b) const;
    bool keyF5(QWidget* w);
    forms::DataGrid* currentGrid() const;
    forms::DataView* currentView() const;
    QString currentTable() const { return assets::detailTable(draft_.detail); }

    int loadStage_ = 0;        // load stage
    bool recomputing_ = false; // a recomputation is rewriting the views
    QPointer<QWidget> returnTo_; // the control F5 was pressed in
};
