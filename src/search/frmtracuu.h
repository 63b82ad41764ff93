#pragma once
// The voucher search form: criteria over the year's vouchers (header fields
// and posting lines) in the search-condition language, the kind list, the
// date checks, and "&Tra cứu" that hands the lines found to the results
// window. The form is made once per run and only hidden when it is closed,
// so the criteria stay for the next search. It is opened from the toolbar
// (gCheDoKetQuaTraCuu empty) or from the voucher window's "&Tìm đến..."
// ("timkiem-nap"); its keyboard commands live in frmtracuu_keys.cpp.
#include "lookup/lookuptarget.h"
#include "core/runcontext.h"
#include "platform/forms/dataview.h"
#include "platform/forms/formbase.h"
#include "ui/searchframe_ui.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace forms {
class DataCombo;
}
namespace vouchersearch {
struct Criteria;
}

class frmtracuu : public forms::FormWindow, public SearchFrame, public lookup::LookupTarget {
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

    // --- criterion boxes (the 47, in the form's order) ---
    QLineEdit* TxtloaiCT = nullptr;
    QLineEdit* Txtngaynhap1 = nullptr;
    QLineEdit* Txtngaynhap2 = nullptr;
    QLineEdit* Txtngayct1 = nullptr;
    QLineEdit* Txtngayct2 = nullptr;
    QLineEdit* Txtsoct = nullptr;
    QLineEdit* txtSohieuct = nullptr;
    QLineEdit* Txtnguoigiaodich = nullptr;
    QLineEdit* Txtdiachidienthoai = nullptr;
    QLineEdit* Txtndunggiaodich = nullptr;
    QLineEdit* Txtsoctgoc = nullptr;
    QLineEdit* Txtloaidonvi = nullptr;
    QLineEdit* Txtkhoidonvi = nullptr;
    QLineEdit* Txtphongbanno = nullptr;
    QLineEdit* txtphongbanco = nullptr;
    QLineEdit* Txtphongbannohoacco = nullptr;
    QLineEdit* Txtloaidoituong = nullptr;
    QLineEdit* Txttendoituongno = nullptr;
    QLineEdit* Txttendoituongco = nullptr;
    QLineEdit* Txttendoituongnohoacco = nullptr;
    QLineEdit* Txtmatkno = nullptr;
    QLineEdit* Txtmatkco = nullptr;
    QLineEdit* Txtmatknohoacco = nullptr;
    QLineEdit* TxtTennganhang = nullptr;
    QLineEdit* TxtSHtaikhoannganhang = nullptr;
    QLineEdit* TxtTsoVND = nullptr;
    QLineEdit* Txtloaitien = nullptr;
    QLineEdit* Txttygia = nullptr;
    QLineEdit* Txtsotienvnd = nullptr;
    QLineEdit* Txtsotienngoaite = nullptr;
    QLineEdit* Txtdiengiai = nullptr;
    QLineEdit* TxtmucNSCD = nullptr;
    QLineEdit* TxttieumucNSCD = nullptr;
    QLineEdit* TxtchitieuNSCD = nullptr;
    QLineEdit* Txtloai = nullptr;
    QLineEdit* Txtkhoan = nullptr;
    QLineEdit* Txtchitieuloaikhoan = nullptr;
    QLineEdit* TxtmucNSNN = nullptr;
    QLineEdit* TxttieumucNSNN = nullptr;
    QLineEdit* TxtchitieuNSNN = nullptr;
    QLineEdit* TxtTennguonkinhphi = nullptr;
    QLineEdit* Txttenloaivattu = nullptr;
    QLineEdit* Txttenloaitaisan = nullptr;
    QLineEdit* Txttentaisan = nullptr;
    QLineEdit* TxtmasoVTTS = nullptr;
    QLineEdit* Txtsoluong = nullptr;
    QLineEdit* Txtdongia = nullptr;

    forms::DataCombo* DBComboloaiCT = nullptr;
    forms::DataView Dataloaict;
    QCheckBox* Checkchuadinhkhoan = nullptr;
    QCheckBox* CheckghigiamNSCD = nullptr;
    QCheckBox* CheckghigiamNSNN = nullptr;
    QCheckBox* Checkbangtonghop = nullptr;
    QLabel* Label1 = nullptr;

    // --- form variables (the key and date state is the frame's) ---
    QPointer<QWidget> mDieuKhienTraCuu;
    QString mDieuKienTim1, mDieuKienTim2, mDieuKienTim3;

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
    void buildControls();
};
