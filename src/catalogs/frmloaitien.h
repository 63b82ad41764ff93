#pragma once
// One window, two lists: the currencies with their rates (Txtkieuform
// "loaitien") and the users with their rights (Txtkieuform "nguoidung").
// Passwords are kept hashed: the password box only takes a new one and shows
// no stored value.
#include "mainwindow/frmdanhmuc.h"

class QCheckBox;
class QGroupBox;

class frmloaitien : public CatalogEditor {
    Q_OBJECT
public:
    explicit frmloaitien(QWidget* parent = nullptr);

    // The user mode of the window (labels, grid, rights frame); the opener
    // calls it before reading the list.
    void datCheDoNguoiDung();
    void datCheDoLoaiTien();
    bool laNguoiDung() const { return Txtkieuform == QLatin1String("nguoidung"); }

    // The rights text of the seven boxes: "Q", then "-Ks"/"-Kx", "-Ts"/"-Tx",
    // "-Ns"/"-Nx".
    static QString quyenTuO(bool admin, bool xemKT, bool napKT, bool xemTS, bool napTS, bool xemBC, bool napBC);

    QString Txtkieuform = QStringLiteral("loaitien");

    QLabel* Labelloaitien = nullptr;
    QLabel* Labelchutat = nullptr;
    QLabel* Labelmatt = nullptr;
    QLabel* Labeltygia = nullptr;
    QLineEdit* Mloaitien = nullptr;
    QLineEdit* mchutat = nullptr;
    QLineEdit* Mmatt = nullptr;
    QLineEdit* Mstygia = nullptr;
    forms::DataGrid* DBGrid2 = nullptr;
    QGroupBox* Framequyenhan = nullptr;
    QCheckBox* Checkquantri = nullptr;
    QCheckBox* Checkxemketoan = nullptr;
    QCheckBox* Checknapketoan = nullptr;
    QCheckBox* Checkxemtaisan = nullptr;
    QCheckBox* Checknaptaisan = nullptr;
    QCheckBox* CheckxemNSCD = nullptr;
    QCheckBox* ChecknapNSCD = nullptr;

protected:
    QString tieuDeXem() const override;
    QString tieuDeNap() const override;
    QString tieuDeSua() const override;
    QString tenBang() const override;
    QList<QLineEdit*> oNhap() const override;
    void hienDong() override;
    void batDauNap() override;
    void batDauSua() override;
    void ghiDia() override;
    void xoaDong() override;
    void datNutRieng(bool viewMode) override;
    void sauKhiVeXem() override;
    bool formKeyUp(QKeyEvent* e) override;
    bool queryUnload() override;
    bool coDongCoDinh() const override { return true; }

private:
    void ghiLoaiTien();
    void ghiNguoiDung();
    void hienQuyen(const QString& rights);
    void dungLaiQuyen();
    bool viTriHopLe();

    bool decimalTyping_ = false;
    bool matKhauDaGo_ = false;
    QString tieuDeSauGhi_;
};
