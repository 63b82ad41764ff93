#pragma once
// The counterparty window: the catalogue editor of the main menu and, as
// hidden instances, the lookup lists of the whole catalogue and of the names
// voucher lines use. One window, one set of handlers; the shared words
// gMoTuMenuChinh and gTruyVanDanhSach tell the uses apart.
#include "lookup/lookuprequest_ui.h"
#include "platform/db/recordset.h"
#include "platform/forms/formbase.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
namespace forms {
class DataCombo;
class DataGrid;
class DataView;
} // namespace forms
namespace report {
class ReportRunner;
}

class frmdoituong : public forms::FormDialog, public lookup::HiddenPickList {
    Q_OBJECT
public:
    explicit frmdoituong(QWidget* parent = nullptr);
    ~frmdoituong() override;

    // Written "main" by the menu's opener (the window never reads it).
    QString Mfrmgoi;

    void Form_Load();
    bool isLoaded() const { return loaded_; }
    // Builds the list query for the window's use and its filters, and reopens
    // the list when the query differs from the last one of that use.
    void LocDanhSachDoiTuong();
    // Row sources of the two filter drop-downs.
    void NapDanhSachLocDoiTuong();

    // The lookup's side.
    db::Recordset& pickRows() override;
    void showPick() override;

    // The menu command: the editor, modal.
    static void NapSuaDoiTuong(QWidget* owner);
    // Installs the menu commands of both catalogue windows, the hidden list
    // windows behind the used-name lists and the lookup's list builder.
    static void dangKy();

    // Mode word: "" viewing, "nap" adding, "sua" editing.
    const QString& cheDo() const { return mCheDo; }
    // The report of the last print (tests read what it lays out).
    report::ReportRunner* CrystalReport1() const { return report_.get(); }

    QLabel* lbltrangthai = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* Checkphongban = nullptr;
    QCheckBox* Checkloaidoituong = nullptr;
    QCheckBox* Checktendoituong = nullptr;
    forms::DataCombo* DBCombophongbandanhap = nullptr;
    forms::DataCombo* DBComboloaidoituongdanhap = nullptr;
    QLineEdit* Txtchontendoituong = nullptr;

    QLineEdit* Mphongban = nullptr;
    QLineEdit* Mloaidoituong = nullptr;
    QPlainTextEdit* Mtendoituong = nullptr;
    QLineEdit* Mchutat = nullptr;
    forms::DataCombo* DBCombophongban = nullptr;
    forms::DataCombo* DBComboloaidoituong = nullptr;
    // Hidden ids that go with the unit and the kind.
    QVariant Midphongban;
    QVariant Midloaidoituong;

    forms::DataView* Data1 = nullptr;
    forms::DataGrid* DBGrid1 = nullptr;
    QLabel* lblData1 = nullptr; // the navigator's caption
    QPushButton* Cmdin = nullptr;
    QPushButton* Cmdsua = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdclose = nullptr;
    QPushButton* CmdCapnhatdanhsach = nullptr;

protected:
    bool formKeyDown(QKeyEvent* e) override;
    bool formKeyUp(QKeyEvent* e) override;
    void formUnload() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool laDsDaDung() const;
    void Data1_Reposition();
    void hienDongHienHanh();
    void datCheDoXem();
    void khoaOnhap(bool locked);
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
    void CmdCapnhatdanhsach_Click();
    void roiOnhap(QWidget* box);
    QString tenNhap() const;

    bool loaded_ = false;
    QString mCheDo;
    QString mNhoLoc; // name of the filter field that got the focus, and its text
    db::Recordset pickRows_;
    QToolButton* nav_[4] = {};
    std::unique_ptr<report::ReportRunner> report_;
};
