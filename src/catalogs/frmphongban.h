#pragma once
// The window of member units and departments: the catalogue editor of the
// main menu and, as hidden instances, the lookup lists of the whole catalogue,
// of the units voucher lines name and of the units budget reports name. The
// shared words gMoTuMenuChinh and gTruyVanDanhSach tell the uses apart.
#include "lookup/lookuprequest_ui.h"
#include "platform/db/recordset.h"
#include "platform/forms/formbase.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
namespace forms {
class DataCombo;
class DataGrid;
class DataView;
} // namespace forms
namespace report {
class ReportRunner;
}

class frmphongban : public forms::FormDialog, public lookup::HiddenPickList {
    Q_OBJECT
public:
    explicit frmphongban(QWidget* parent = nullptr);
    ~frmphongban() override;

    // Written "main" by the menu's opener (the window never reads it).
    QString Mfrmgoi;

    void Form_Load();
    bool isLoaded() const { return loaded_; }
    // Rebuilds the list (nothing while adding or editing); reopens it only
    // when the query differs from the last one of that kind of list.
    void LocDanhSachDonVi();
    // Row sources of the two filter combos, by the list word alone.
    void NapDanhSachLocDonVi();

    db::Recordset& pickRows() override;
    void showPick() override;

    // The menu command: the editor, modal.
    static void NapSuaPhongBan(QWidget* owner);

    const QString& cheDo() const { return mCheDo; }
    report::ReportRunner* CrystalReport1() const { return report_.get(); }

    QLabel* lbltrangthai = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* Checkloaidonvi = nullptr;
    QCheckBox* Checkkhoinganh = nullptr;
    QCheckBox* Checkphongban = nullptr;
    forms::DataCombo* DBComboloaidonvidanhap = nullptr;
    forms::DataCombo* DBCombokhoinganhdanhap = nullptr;
    QLineEdit* Txtphongbandanhap = nullptr;

    QLineEdit* Mtenphongban = nullptr;
    QLineEdit* Mmaphongban = nullptr;
    QLineEdit* Mdiachi = nullptr;
    QLineEdit* Mtennganhang = nullptr;
    QLineEdit* Mtaikhoan = nullptr;
    QLineEdit* MMasoNSNN = nullptr;
    QLineEdit* Mmakhobac = nullptr;
    QLineEdit* Mloaidonvi = nullptr;
    QLineEdit* Mkhoidonvi = nullptr;
    forms::DataCombo* DBComboloaidonvi = nullptr;
    forms::DataCombo* DBCombokhoidonvi = nullptr;

    forms::DataView* Data1 = nullptr;
    forms::DataGrid* DBGrid1 = nullptr;
    QLabel* lblData1 = nullptr;
    QRadioButton* Optiontendonvi = nullptr;
    QRadioButton* Optionmadonvi = nullptr;
    QPushButton* CmdTinhlaidata1 = nullptr;
    QPushButton* Cmdin = nullptr;
    QPushButton* Cmdsua = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdclose = nullptr;

protected:
    bool formKeyDown(QKeyEvent* e) override;
    bool formKeyUp(QKeyEvent* e) override;
    void formUnload() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString tu() const; // the list word
    void Data1_Reposition();
    void hienDongHienHanh();
    void datCheDoXem();
    void moOnhap(bool editable);
    void batTatKhiNhap(bool editing);
    void locThayDoi(QWidget* field, QCheckBox* box, const QString& text);
    void timTheoTen();
    void timTiep();
    void chon();
    void cmdAdd_Click();
    void Cmdsua_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdclose_Click();
    void Cmdin_Click();
    void CmdTinhlaidata1_Click();
    void roiOnhap(QWidget* box);
    void thayChuTat(QLineEdit* box, int key);

    bool loaded_ = false;
    QString mCheDo;
    QString mNhoLoc;
    db::Recordset pickRows_;
    QToolButton* nav_[4] = {};
    std::unique_ptr<report::ReportRunner> report_;
};
