#pragma once
// The bank and treasury accounts of the unit, with the payment-order layout
// each prints with. Vouchers and opening balances name an account by its bank
// name and account number, so renaming a used account can carry the new pair
// into the finance file after two questions.
#include "mainwindow/frmdanhmuc.h"

class QComboBox;

class frmnganhang : public CatalogEditor {
    Q_OBJECT
public:
    explicit frmnganhang(QWidget* parent = nullptr);

    // Fills the layout list from the report folder (names beginning "brunc").
    void Form_Load();

    QLineEdit* Mtennganhang = nullptr;
    QLineEdit* Mtentaikhoannganhang = nullptr;
    QLineEdit* Msohieutaikhoannganhang = nullptr;
    QLineEdit* Mchutat = nullptr;
    QLineEdit* MmauUNC = nullptr;
    QComboBox* Combo1 = nullptr;

protected:
    QString tieuDeXem() const override;
    QString tieuDeNap() const override;
    QString tieuDeSua() const override;
    QString tenBang() const override { return QStringLiteral("nganhang"); }
    QList<QLineEdit*> oNhap() const override;
    void hienDong() override;
    void batDauNap() override;
    void batDauSua() override;
    void ghiDia() override;
    void xoaDong() override;
    bool coDongCoDinh() const override { return false; }

private:
    bool mauHopLe();
};
