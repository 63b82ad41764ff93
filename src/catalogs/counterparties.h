#pragma once
// Writing the counterparty catalogue (doituong of the reference file) without
// its window: the abbreviation rules, saving a row together with the rename it
// carries into the year's voucher lines and opening balances, deleting, and
// rebuilding the counterparty ids of the voucher lines from the catalogue.
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace counterparties {

// The entry row as typed.
struct DoiTuong {
    QString tenphongban;
    QString tendoituong;
    QString loaidoituong;
    QString chutat;
    QVariant idphongban;     // the unit's catalogue id (written 0 when the unit is empty)
    QVariant idloaidoituong; // the kind's catalogue id
};

// The stored name and unit of a row whose rename is carried into the data.
struct DoiTen {
    QString tenCu;
    QString phongbanCu;
};

// Rules of the abbreviation box (its text already cleaned): one word, and not
// the end of the counterparty's name. The lines of the rules broken, "" when
// it passes.
QString loiChuTat(const QString& chutat, const QString& tendoituong);

// Whether another counterparty already holds the abbreviation (letter case
// ignored); its name goes to `tenDoiTuong`.
bool chuTatDaDung(const QString& chutat, QString* tenDoiTuong = nullptr);

// Writes the row (id 0 adds one), its sort key and the reference file's change
// stamp; with `carry`, the rename goes into the opening balances and voucher
// lines of the working year and the finance file is stamped too. All of it is
// one transaction. The row's id, or 0 when nothing was written (`error` says why).
qint64 ghiDoiTuong(qint64 id, const DoiTuong& v, const DoiTen* carry, QString* error = nullptr);

// Deletes a row and stamps the reference file, in one transaction.
bool xoaDoiTuong(qint64 id, QString* error = nullptr);

// Text of the stored query qrdoituongTK of the finance file (the catalogue of
// the year as statements on the finance file see it).
QString sqlQrDoiTuongTK();
// Creates or rewrites qrdoituongTK when it is missing or its text is not the
// one this run builds.
void damBaoQrDoiTuongTK();
// Every voucher line's counterparty ids from the catalogue, by name; 0 for a
// name the catalogue lacks. One transaction.
bool capNhatIdDoiTuong(QString* error = nullptr);

} // namespace counterparties
