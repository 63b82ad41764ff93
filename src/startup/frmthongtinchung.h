#pragma once
#include "platform/windowlayer.h"
// The unit information window: the one row of `thongtinchung` of the active
// reference file (the unit's names, address, officers, report signatures and
// accounting options) and the voucher preparer's name kept in the machine's
// own reference file. Closing writes the row and re-reads the unit settings
// and the shared lists. The stored forms of the boxes that share a column
// and what the window remembers are unitinfodraft.h's, tested without a
// window.
#include "core/runcontext.h"
#include "platform/forms/formbase.h"
#include "startup/unitinfodraft.h"

class QButtonGroup;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace forms {
class DataCombo;
class DataView;
} // namespace forms

// The window's controls and data views by their object names. The window
// holds them as a private base; tests reach them through
// frmthongtinchung::controls().
struct frmthongtinchungControls {
    QLabel* lbltrangthai = nullptr;
    QTabWidget* SSTab1 = nullptr;

    // "Thông tin về đơn vị"
    QLineEdit* Txttentinhnganh = nullptr;
    forms::DataCombo* DBCombotinhnganh = nullptr;
    QLineEdit* Txtquanhuyen = nullptr;
    forms::DataCombo* DBComboquanhuyen = nullptr;
    QLineEdit* TxttencaptrenTT = nullptr;
    QLineEdit* Txttendonvi = nullptr;
    QLineEdit* Txtloaidonvi = nullptr;
    forms::DataCombo* DBComboloaidonvi = nullptr;
    QLineEdit* TxtsocanboCDCT = nullptr;
    QLineEdit* Txtdiachidienthoai = nullptr;
    QLineEdit* TxtmasoDVSDNS = nullptr;
    QLineEdit* TxtTenthutruong = nullptr;
    QLineEdit* Txtphutrachketoan = nullptr;
    QLineEdit* Txtnguoilapbaocao = nullptr;
    QLineEdit* Txtnguoilapphieu = nullptr;
    QLineEdit* Txtthuquy = nullptr;
    QLineEdit* Txtnguoikythay = nullptr;

    // "Thiết lập chế độ kế toán"
    QRadioButton* OptionkhongdungTK = nullptr;
    QRadioButton* OptioncodungTK = nullptr;
    QRadioButton* Optiontudongnhapngayct = nullptr;
    QRadioButton* Optionkhongnhapngayct = nullptr;
    QLineEdit* TxttyleKP = nullptr;
    QLineEdit* TxttyleDP = nullptr;

    // "Thông tin in sổ sách, báo cáo"
    QLineEdit* Txtdiadanh = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QLineEdit* Text2 = nullptr;

    // Never shown; they carry the row's other settings through.
    QRadioButton* Optiondonvikhac = nullptr;
    QRadioButton* OptiondonviSNCT = nullptr;
    QCheckBox* OptionLadonviSNCT = nullptr; // `LadonviSNCT`, kept apart from `Ladonvichung`
    QRadioButton* Optioninphieutonghop = nullptr;
    QRadioButton* OptionInphieuhachtoan1CT = nullptr;
    QCheckBox* Checkinphieuhachtoan = nullptr;
    QLineEdit* TxtPIN = nullptr;
    QRadioButton* OptionInphieuUNC = nullptr;
    QRadioButton* OptionKhonginphieuUNC = nullptr;
    QRadioButton* OptiondungnhieunguonKP = nullptr;
    QRadioButton* Optiondung1nguonKP = nullptr;
    forms::DataCombo* DBCombonguonkp = nullptr;
    QLineEdit* Txtnguonkpmacdinh = nullptr;
    forms::DataCombo* DBCombokhoidonvi = nullptr;
    QLineEdit* Txtkhoidonvi = nullptr;
    QLineEdit* TxtChucdanhthutruong = nullptr;
    QLineEdit* Txtcapdutoan = nullptr;
    QLineEdit* Txtinphieutonghop = nullptr;
    QLineEdit* Txtthukho = nullptr;

    QPushButton* cmdCancel = nullptr;

    forms::DataView* Data1 = nullptr;
    forms::DataView* Dataloaidonvi = nullptr;
    forms::DataView* Datakhoidonvi = nullptr;
    forms::DataView* Datanguonkp = nullptr;
    forms::DataView* Datatinhnganh = nullptr;
    forms::DataView* Dataquanhuyen = nullptr;
};

class frmthongtinchung : public forms::FormDialog, private frmthongtinchungControls {
    Q_OBJECT
public:
    explicit frmthongtinchung(QWidget* parent = nullptr);
    ~frmthongtinchung() override;

    // The unit information command after its rights check: binds Data1 to the
    // row of the active reference file (adding one when the table is empty),
    // stands on it and shows the window modally.
    // Its writes go with the run's context `run`, as the main window hands it.
    static void NapSuaThongTinChung(const RunContext& run, QWidget* parent = nullptr);

    // The controls, for what drives the window as its user would.
    frmthongtinchungControls& controls() { return *this; }
    const frmthongtinchungControls& controls() const { return *this; }

public slots:
    void cmdCancel_Click();
    void Data1_Reposition();

protected:
    bool formKeyUp(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's parts, built in their order (frmthongtinchung.cpp).
    void buildControls();
    QLabel* buildTitle();
    QWidget* buildUnitPage();
    QWidget* buildAccountingPage();
    QWidget* buildPrintPage();
    void buildHiddenControls();
    QHBoxLayout* buildButtonRow();
    void setKeyOrder();
    void bindRecord();
    void connectLists();

    void loadFromRecord();
    void loadDistrictList();
    void splitAddress();
    void checkRate(QLineEdit* box);
    bool saveInfo();

    // A closing in progress, the preparer read, the last save's failure.
    unitinfo::UnitInfoDraft draft_;
    // The run's context the window was opened in.
    RunContext run_;
    // The boxes bound to the row, with their columns.
    QList<QPair<QLineEdit*, QString>> bound_;
};
