#pragma once
#include "platform/windowlayer.h"
// The asset search dialog: 48 condition boxes over the asset, its movements,
// its repairs and its transfers, six lists that help fill them, the rate
// check box, and "&Tra cứu" that marks the assets found and has the asset
// window list them. One instance lives for the run: its buttons only hide
// it, so the boxes keep their texts for the next search; its close box
// unloads it. The search itself is assets/assetsearch.h: what the boxes
// hold is its assetsearch::Criteria, tested without the dialog.
#include "core/runcontext.h"
#include "platform/forms/dataview.h"
#include "platform/forms/formbase.h"
#include "ui/searchframe_ui.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;

namespace forms {
class DataCombo;
}
namespace db {
class Recordset;
}
namespace assetsearch {
struct Criteria;
}

// The dialog's controls and the lists' rows by their object names. The
// dialog holds them as a private base; tests reach them through
// frmtracuuTS::controls().
struct frmtracuuTSControls {
    QLineEdit *Txtphongban = nullptr, *Txtbophan = nullptr, *Txttenloaits = nullptr, *TxtMaloaiTS = nullptr,
              *Txtdonvitinh = nullptr, *Txttents = nullptr, *Txtsohieuts = nullptr, *Txttylehaomon = nullptr,
              *Txtnam = nullptr, *Txtnamnhapso = nullptr, *Txtsoluong = nullptr, *Txtsoluongtang = nullptr,
              *Txtsoluonggiam = nullptr, *Txtdongia = nullptr, *Txtdongiatang = nullptr, *Txtdongiagiam = nullptr,
              *Txtnguyengia = nullptr, *Txtnguyengiatang = nullptr, *Txtnguyengiagiam = nullptr,
              *Txtsotienhaomondauso = nullptr, *TxtSohaomontang = nullptr, *TxtSohaomongiam = nullptr,
              *Txtsotienhaomonluyke = nullptr, *Txtgiatriconlai = nullptr, *Txtquycach = nullptr, *Txtphukien = nullptr,
              *Txtbaohanh = nullptr, *Txtxuatxu = nullptr, *Txtnamsudung = nullptr, *Txtngayct1 = nullptr,
              *Txtngayct2 = nullptr, *txtSohieuct = nullptr, *TxtLoaibuttoanTS = nullptr, *Txtnoisua = nullptr,
              *Txtnoidungsua = nullptr, *Txtngayctsua1 = nullptr, *Txtngayctsua2 = nullptr, *TxtSohieuctsua = nullptr,
              *TxtSotiensua = nullptr, *TxtNgaynghiemthu = nullptr, *TxtTennguoinghiemthu = nullptr,
              *TxtNoidungnhiemthu = nullptr, *TxtghichusuaTS = nullptr, *TxtNgaygiao1 = nullptr, *TxtNgaygiao2 = nullptr,
              *TxtTenphongbangiao = nullptr, *TxtTenphongbannhan = nullptr, *TxtghichuchuyengiaoTS = nullptr;

    QCheckBox* Checkhaomonsai = nullptr;
    QRadioButton* Optiondangsudung = nullptr; // hidden; set by the asset window

    forms::DataCombo *DBCombophongban = nullptr, *DBCombobophan = nullptr, *DBComboloaits = nullptr,
                     *DBCombomaloaiTS = nullptr, *DBComboloaibuttoanTS = nullptr, *DBCombonam = nullptr;
    forms::DataView Datatenphongbandanhap, Databophandanhap, Dataloaitsdanhap, DataloaibuttoanTS, Datanam;
};

class frmtracuuTS : public forms::FormDialog, public SearchFrame, private frmtracuuTSControls {
    Q_OBJECT
public:
    explicit frmtracuuTS(const RunContext& run, QWidget* parent = nullptr);
    ~frmtracuuTS() override;

    // The loaded dialog, or nullptr.
    static frmtracuuTS* instance();
    // The loaded dialog, loading it first when needed; it works in `run`.
    static frmtracuuTS* load(const RunContext& run);

    // The controls, for what drives the dialog as its user would.
    frmtracuuTSControls& controls() { return *this; }
    const frmtracuuTSControls& controls() const { return *this; }

    // The 48 boxes in the dialog's order (criteriaBoxes), and one by its name
    // (boxNamed), are the frame's.

    // Set up by the asset window before it shows the dialog: in use or
    // disposed as the window lists them, the unit, section and kind lists
    // from the window's own, the entry kinds and years from the assets file.
    void startFrom(bool inUse, const db::Recordset& units, const db::Recordset& sections, const db::Recordset& kinds);

    void Form_Load();
    // Refills the six lists from their sources.
    void loadLists();
    void cmdtracuu_Click();
    void cmdxoa_Click();
    void cmdclose_Click();
    void Form_KeyUp(int keyCode, int shift) override;
    bool isNumberBox(const QWidget* w) const override;
    assetsearch::Criteria searchCriteria() const;

protected:
    bool formKeyDown(QKeyEvent* e) override;
    bool formKeyUp(QKeyEvent* e) override { return keyUp(e); }
    void formUnload() override;

private:
    KeptRunContext run_;
    void buildControls();
    // The boxes by their object names, the lists over them, the captioned
    // rows laid out and the Tab chain.
    void takeBoxes(const QHash<QString, QLineEdit*>& by);
    void buildLists();
    void layOutRows(QVBoxLayout* top);
    void hideWindow();
    void pickFromList(forms::DataCombo* list, QLineEdit* box, bool appendCondition);
    QList<QLineEdit*> mNumberBoxes;
};
