#pragma once
// The alphabetical code-list editor: counterparty kinds (loaidoituong) and
// funding sources (nguonkp) of the reference file in use, and the
// abbreviations (chutat) of the machine's own reference file. Rows stand in
// Vietnamese alphabetical order by the sort key of the name in `matt`.
#include "mainwindow/frmdanhmuc.h"

class frmloaidoituong : public CatalogEditor {
    Q_OBJECT
public:
    explicit frmloaidoituong(QWidget* parent = nullptr);

    // Hidden mode field: the table in the file ("loaidoituong", "nguonkp",
    // "chutat"); the name column reaches the window as `loaidoituong`.
    QString Txttenbangtrongmdb;

    QLabel* Lblloaidoituong = nullptr;
    QLabel* Lblchutat = nullptr;
    QLineEdit* Mloaidoituong = nullptr;
    QLineEdit* Mchutat = nullptr;

    // The name column of a list's table.
    static QString cotTen(const QString& table);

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
    bool choSuaDongCoDinh() const override { return false; }
};
