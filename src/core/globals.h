#pragma once
// The shared state of the run: one record of named fields that the windows and
// routines exchange their data through (paths, databases, year, lock date,
// settings, user, dialog and lookup exchange, busy flags, shared lists).
#include "platform/db/recordset.h"
#include "core/carrymark.h"
#include "core/windowslot.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>

struct SharedState {
    // Program paths ("P" is the program folder, without trailing separator).
    QString gThuMucChuongTrinh;
    QString gThuMucDataLocal;
    QString gDuongDanHTLocal;
    QString gDuongDanHTNamLocal;
    QString gDuongDanVTTSLocal;
    QString gDuongDanTCCDLocal;
    QString gDuongDanTCCDGoc;

    // Active data files.
    QString gDuongDanTCCD;
    QString gThuMucDuLieu;
    QString gDuongDanHT;
    QString gDuongDanVTTS;
    QString gDanhSachBackup;

    // Databases: views of the session bound to one schema each.
    db::Database gDbTaiChinh;
    db::Database gDbThamKhao;
    db::Database gDbVTTS;
    db::Database gDbHTLocal;
    db::Database gDbHTNamLocal;
    // Password of the data files in the old engine; kept as a setting that
    // nothing needs, since our files carry none.
    QString gMatKhauCSDL = QStringLiteral("vorblentiq");

    // Year, lock date, table names.
    QString gNamLamViec;
    QString gNgayKhoaSo;
    // The carries of the year to the next as this machine last saw them
    // (core/carrymark.h): a later one is another machine's. The contexts
    // built of this state point at it.
    carrymark::Memory carrySeen;
    QString gBangChungTu;
    QString gBangChiTietCT;

    // Unit settings.
    bool gCoDungTaiKhoan = false;
    bool gLaDonViSNCT = false;
    bool gLaDonViChung = false;
    bool gLaCongDoanCoSo = false;
    QString gNguonKPMacDinh;
    bool gDungNhieuNguonKP = false;
    QString gTyLeNopKP;
    QString gTyLeNopDP;
    bool gCoNhapNgayCT = false;
    bool gInChungTuA5Ngang = false;
    bool gInPhieuTongHop = false;
    bool gInPhieuUNC = true;
    bool gChiInPhieuNhieuDong = false;

    // User and rights.
    QString gTenNguoiDung;
    QString gQuyenHan;
    QString gQuyenQuanTri;

    // Lookup exchange.
    QString gKetQuaTraCuu;
    QString gKetQuaTraCuu2;
    db::Recordset gBanGhiDaChon;
    QString gDieuKienTim;
    WindowSlot gCuaSoTraCuu;
    std::array<qint16, 2> gViTriCuaSoThamKhao{0, 0}; // top, left
    QString gCanCapNhatLuoi;

    // Period bounds (sharePeriod). gTuNgay/gDenNgay also keep the copy of a
    // pick's third and fourth values, the two keys a unit's code and sort
    // key (lookup::sharePick); a pick reaches its caller as a value.
    QString gTuNgay;
    QString gDenNgay;
    QString gTuNgayChuan;
    QString gDenNgayChuan;

    // Busy and ready flags.
    bool gDangNhapChungTu = false;
    bool gDangNhapTaiSan = false;
    bool gDangNhapBaoCao = false;
    bool gDangNhapSoDu = false;
    bool gDangNhapVatTu = false;
    bool gDangMoTraCuu = false;
    bool gChoPhepMenu = false;
    bool gBoQuaKetThuc = false;

    // Window modes and task words.
    QString gCheDoKetQuaTraCuu;
    QString gCheDoChonDuLieu;
    qint32 gLoaiFileKhoiPhuc = 0;
    QString gCheDoTaiSan;
    QString gMoTuMenuChinh;
    qint32 gIdBanGhiCu = 0;
    qint16 gChiSoKhungNghiepVu = 0;
    qint32 gDemDoiCo = 0;
    bool gDaThayDoi = false;
    QString gLanDau;

    // Calculator and number typing.
    WindowSlot gMayTinh;
    bool gMayTinhDangMo = false;
    qint16 gSoNhoMayTinh = 0;
    bool gDangGoThapPhan = false;
    bool gPhimSoDaXuLy = false;

    // Shared reference lists (read-only snapshots).
    db::Recordset gRsChuTat;
    db::Recordset gRsPhongBan;
    db::Recordset gRsTaiKhoan;
    db::Recordset gRsMLNSNN;
    db::Recordset gRsMLNSCD;
    db::Recordset gRsLoaiKhoan;
    db::Recordset gRsDoiTuong;
    db::Recordset gRsNguonKP;
    db::Recordset gRsNganHang;
    db::Recordset gRsLoaiVatTu;
    db::Recordset gRsLoaiTS;
    db::Recordset gRsLoaiCT;
    db::Recordset gRsLoaiTien;
    db::Recordset gRsLoaiDonVi;
    db::Recordset gRsKhoiDonVi;
    db::Recordset gRsLoaiDoiTuong;
    db::Recordset gRsChungTuNhap;

    // Hidden list windows and the last SQL each was given.
    WindowSlot gDsPhongBan;
    WindowSlot gDsPhongBanKT;
    WindowSlot gDsDoiTuongKT;
    WindowSlot gDsPhongBanNSCD;
    WindowSlot gDsDoiTuong;
    QString gSqlDsPhongBan;
    QString gSqlDsPhongBanKT;
    QString gSqlDsPhongBanNSCD;
    QString gSqlDsDoiTuong;
    QString gSqlDsDoiTuongKT;
    QString gTruyVanDanhSach;

    // Tables built at run time.
    std::array<std::array<QString, 8>, 6> gBangFileLuu; // rows 0..5, columns 1..7
};

// The one shared state of the process.
SharedState& G();
// Back to the state before start-up (tests use it between cases).
void resetSharedState();
