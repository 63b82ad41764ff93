#pragma once
// The counterparty window: the catalogue editor of the main menu and, as
// hidden instances, the lookup lists of the whole catalogue and of the names
// voucher lines use. One window, one set of handlers; the shared words
// gMoTuMenuChinh and gTruyVanDanhSach tell the uses apart.
#include "catalogs/catalogwindow_ui.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace forms {
class DataCombo;
}

class frmdoituong : public CatalogWindow {
    Q_OBJECT
public:
    explicit frmdoituong(QWidget* parent = nullptr);
    ~frmdoituong() override;

    void Form_Load() override;
    // Builds the list query for the window's use and its filters, and reopens
    // the list when the query differs from the last one of that use.
    void LocDanhSachDoiTuong();
    // Row sources of the two filter drop-downs.
    void NapDanhSachLocDoiTuong();

    // The menu command: the editor, modal.
    static void NapSuaDoiTuong(QWidget* owner);
    // Installs the menu commands of both catalogue windows, the hidden list
    // windows behind the used-name lists and the lookup's list builder.
    static void dangKy();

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

    QPushButton* CmdCapnhatdanhsach = nullptr;

protected:
    bool formKeyUp(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void locDanhSach() override { LocDanhSachDoiTuong(); }
    void hienDongHienHanh() override;
    void moOnhap(bool editable) override;
    void batTatKhiNhap(bool editing) override;

private:
    bool laDsDaDung() const;
    void datCheDoXem();
    void timTheoTen();
    void chon();
    void cmdAdd_Click();
    void Cmdsua_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void Cmdin_Click();
    void CmdCapnhatdanhsach_Click();
    void roiOnhap(QWidget* box);
    QString tenNhap() const;
};
