#pragma once
#include "platform/windowlayer.h"
// The voucher search form: criteria over the year's vouchers (header fields
// and posting lines) in the search-condition language, the kind list, the
// date checks, and "&Tra cứu" that hands the lines found to the results
// window. The form is made once per run and only hidden when it is closed,
// so the criteria stay for the next search. It is opened from the toolbar
// (gCheDoKetQuaTraCuu empty) or from the voucher window's "&Tìm đến..."
// ("timkiem-nap"); its keyboard commands live in frmtracuu_keys.cpp. What F5
// opens over each box, and what its pick writes, is search/searchdraft.h,
// tested without the form.
#include "lookup/lookuptarget.h"
#include "search/searchdraft.h"
#include "core/runcontext.h"
#include "platform/forms/dataview.h"
#include "platform/forms/formbase.h"
#include "ui/searchframe_ui.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace forms {
class DataCombo;
}
namespace vouchersearch {
struct Criteria;
}

// The form's controls and the kind list's rows by their object names. The
// form holds them as a private base; tests reach them through
// frmtracuu::controls().
struct frmtracuuControls {
    // The 47 condition boxes, in the form's order.
    QLineEdit *TxtloaiCT = nullptr, *Txtngaynhap1 = nullptr, *Txtngaynhap2 = nullptr, *Txtngayct1 = nullptr,
              *Txtngayct2 = nullptr, *Txtsoct = nullptr, *txtSohieuct = nullptr, *Txtnguoigiaodich = nullptr,
              *Txtdiachidienthoai = nullptr, *Txtndunggiaodich = nullptr, *Txtsoctgoc = nullptr,
              *Txtloaidonvi = nullptr, *Txtkhoidonvi = nullptr, *Txtphongbanno = nullptr, *txtphongbanco = nullptr,
              *Txtphongbannohoacco = nullptr, *Txtloaidoituong = nullptr, *Txttendoituongno = nullptr,
              *Txttendoituongco = nullptr, *Txttendoituongnohoacco = nullptr, *Txtmatkno = nullptr,
              *Txtmatkco = nullptr, *Txtmatknohoacco = nullptr, *TxtTennganhang = nullptr,
              *TxtSHtaikhoannganhang = nullptr, *TxtTsoVND = nullptr, *Txtloaitien = nullptr, *Txttygia = nullptr,
              *Txtsotienvnd = nullptr, *Txtsotienngoaite = nullptr, *Txtdiengiai = nullptr, *TxtmucNSCD = nullptr,
              *TxttieumucNSCD = nullptr, *TxtchitieuNSCD = nullptr, *Txtloai = nullptr, *Txtkhoan = nullptr,
              *Txtchitieuloaikhoan = nullptr, *TxtmucNSNN = nullptr, *TxttieumucNSNN = nullptr,
              *TxtchitieuNSNN = nullptr, *TxtTennguonkinhphi = nullptr, *Txttenloaivattu = nullptr,
              *Txttenloaitaisan = nullptr, *Txttentaisan = nullptr, *TxtmasoVTTS = nullptr, *Txtsoluong = nullptr,
              *Txtdongia = nullptr;

    // The voucher kinds, the box laid over them.
    forms::DataCombo* DBComboloaiCT = nullptr;
    forms::DataView Dataloaict;
    QCheckBox *Checkchuadinhkhoan = nullptr, *CheckghigiamNSCD = nullptr, *CheckghigiamNSNN = nullptr,
              *Checkbangtonghop = nullptr;
    QLabel* Label1 = nullptr; // the guide to the condition language
};

class frmtracuu : public forms::FormWindow,
                  public SearchFrame,
                  public lookup::LookupTarget,
                  private frmtracuuControls {
    Q_OBJECT
public:
    explicit frmtracuu(const RunContext& run, QWidget* parent = nullptr);
    ~frmtracuu() override;

    // The loaded form, or nullptr.
    static frmtracuu* instance();
    // The loaded form, loading it (Form_Load) first when needed; it works in
    // `run` from now on.
    static frmtracuu* load(const RunContext& run);
    // Registers the toolbar's "tracuu" opener with the main window.
    static void registerOpeners();
    // The toolbar's search command after the main window's checks.
    static void openSearch(const RunContext& run);
    // Shows the form in the main window (the kind list filled anew from the
    // finance file in use) with the criteria it holds.
    void showWindow();

    // The controls, for what drives the form as its user would.
    frmtracuuControls& controls() { return *this; }
    const frmtracuuControls& controls() const { return *this; }
    // The conditions the last F5 opened its list with.
    const search::SearchDraft& draft() const { return draft_; }

    void Form_Load();
    // Fills the kind list from the vouchers of the finance file in use.
    void loadVoucherKinds();
    void DBComboloaiCT_Click();
    void cmdtracuu_Click();
    void cmdxoa_Click();
    void cmdclose_Click();
    // What the boxes and checks hold, for the search.
    vouchersearch::Criteria searchCriteria() const;

    // --- keyboard commands (frmtracuu_keys.cpp) ---
    void Form_KeyUp(int keyCode, int shift) override;
    bool isNumberBox(const QWidget* w) const override;
    void keyF5(QWidget* active);
    void shortcutKey(QWidget* active, int keyCode);

    // --- LookupTarget ---
    QString lookupMode() const override { return QString(); }
    void setLookupText(const QString& control, const QString& text, int index = -1) override;
    QString lookupText(const QString& control, int index = -1) const override;
    void setLineCell(int, const QString&) override {}
    int lineColumn() const override { return -1; }

protected:
    bool formKeyDown(QKeyEvent* e) override;
    bool formKeyUp(QKeyEvent* e) override { return keyUp(e); }
    void formUnload() override;

private:
    KeptRunContext mRun;
    search::SearchDraft draft_;

    // The form's parts, built in their order.
    void buildControls();
    void buildCriteriaBoxes();
    QGridLayout* layOutCriteria();
    QHBoxLayout* buildChecks();
    void buildGuide();
    void chainAllTabs();
};
