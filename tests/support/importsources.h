#pragma once
// Another machine's files to import from, as the import tests make them:
// the rows each script adds to a fresh copy of its template, and what an
// import of them brings.
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <vector>

namespace testsupport {

// A year of another machine: three vouchers of two lines, two opening
// balances, two stock rows, its opening stock and stock summary, and one
// budget report of three lines.
inline const QString kAccountingSource = QStringLiteral(
    "INSERT INTO chungtu (id, IDloaict, Loaict, sohieuct, Ngayct, Ngayctchuan, tsovnd, Strtsovnd) VALUES "
    "(1, 1, 'PT', 'NK1', '05/01/2015', '20150105', 2000, '2.000'), (2, 2, 'PT', 'NK2', '06/01/2015', '20150106', 2000, "
    "'2.000'), (3, 3, 'PC', 'NK3', '07/01/2015', '20150107', 2000, '2.000');"
    "WITH RECURSIVE i(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM i WHERE k < 6) "
    "INSERT INTO chitietct (chitietctid, idct, Matkno, Matkco, Sotienvnd, StrSotienvnd, Loaitien) "
    "SELECT k, (k + 1) / 2, '1111', '4611', 1000, '1.000', 'Đồng Việt Nam' FROM i;"
    "INSERT INTO sodudaunam (matk, Loaitien, Sodudaunamvndno, Sodudaunamvndco) VALUES "
    "('1111', 'Đồng Việt Nam', 5000, 0), ('4611', '', 0, 5000);"
    "INSERT INTO vattuHH (tenkho, tenvtts, masovtts, dongia, donvitinh, matk, idct, idchitietct, soluongnhap, "
    "SotienVNDnhap) VALUES ('Kho', 'Giấy', 'G1', 50000, 'ram', '152', 1, 1, 2, 100000), ('Kho', 'Bút', 'B1', 5000, "
    "'cái', '152', 2, 3, 4, 20000);"
    "INSERT INTO vattuHHdaunam (tenkho, tenvtts, masovtts, dongia, donvitinh, matk, soluongton, sotienvndton) "
    "VALUES ('Kho', 'Giấy', 'G1', 50000, 'ram', '152', 1, 50000);"
    "INSERT INTO tonghopvattuHH (tenkho, tenvtts, masovtts, dongia, donvitinh, matk, soluongton, sotienvndton) "
    "VALUES ('Kho', 'Giấy', 'G1', 50000, 'ram', '152', 3, 150000);"
    "INSERT INTO baocaoNSCD (id, loaibaocao, kybaocao, Tendonvi, Loaidonvi) VALUES "
    "(1, 'B07-Báo cáo quyết toán thu, chi tài chính công đoàn', 'Quý I', 'CĐ', 'Công đoàn cơ sở');"
    "INSERT INTO chitieuNSCD (IDdonvi, STT, masomuc, masotieumuc, Soquyettoan) VALUES (1, 1, '22', '01', 1000), "
    "(1, 2, '23', '00', 2000), (1, 3, '24', '01', 3000);");
// What the finance file holds after `accounting` imports of the accounting
// part and `reports` of the report part.
inline std::vector<qint64> accountingImport(int accounting, int reports)
{
    const qint64 a = accounting, r = reports;
    return {3 * a, 6 * a, 2 * a, 2 * a, a > 0 ? 1 : 0, a > 0 ? 1 : 0, r, 3 * r};
}
// Two assets of another machine, each with its row of the increase.
inline const QString kAssetsSource = QStringLiteral(
    "INSERT INTO TSCD (ID, SohieuTS, TenTS, MaloaiTS, Donvitinh, soluong, Strsoluong, Nguyengia, StrNguyengia) "
    "VALUES (1, 'S1', 'Máy', '1', 'cái', 1, '1', 1000000, '1.000.000'), (2, 'S2', 'Máy', '1', 'cái', 1, '1', "
    "2000000, '2.000.000');"
    "INSERT INTO ChitietNGHM (IDTSCD, Sohieuct, Ngayct, Ngayctchuan, nam, LoaichitietNGHM, soluongtang, "
    "nguyengiatang) VALUES (1, 'T1', '01/01/2015', '20150101', '2015', 'Ghi tăng TS', 1, 1000000), "
    "(2, 'T2', '01/01/2015', '20150101', '2015', 'Ghi tăng TS', 1, 2000000);");

} // namespace testsupport
