#pragma once
// Account summary of a period: per account (and the details the caller groups
// by) the opening balance of the year, the movements before and within the
// period and the balances at its start and end, into the work table
// `tonghoptaikhoan` of the work database.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

struct WriteContext;

// ctx: the session, the finance and work files and the working year the
//   summary reads and writes (a book passes its own; others the run's).
// tuNgay, denNgay: period keys "yyyymmdd" (both days included).
// taiKhoan: "" (every line), "not empty" (every line with an account), one
//   account pattern ("111", "111*") or two separated by a comma ("111,112").
// soHieuTKNganHang, loaiTien, nguonKinhPhi: must equal the side's value when
//   not empty; doiTuong, phongBan: the side's name must contain the text.
// dieuKienThem: a condition of the program's own beginning with " and " over
//   columns that both the opening balances and the voucher lines have; its
//   values go in thamSoDieuKien and appear in it as '?' (never spliced).
// nhom: the summary columns that make a row, comma-separated ("matk,loaitien");
//   empty means "matk". Only summary column names are accepted.
// boCTKetChuyen: leave out the lines of closing vouchers (IDnganhangno 9999).
// Returns false, after logging the failure and telling the user, when a
// statement fails; the summary tables are then left empty rather than partial.
bool LapTongHopTaiKhoan(const WriteContext& ctx, const QString& tuNgay, const QString& denNgay,
                        const QString& taiKhoan, const QString& soHieuTKNganHang, const QString& loaiTien,
                        const QString& doiTuong, const QString& phongBan, const QString& nguonKinhPhi,
                        const QString& dieuKienThem, const QString& nhom, bool boCTKetChuyen,
                        const QVariantList& thamSoDieuKien = {});

// The same summary for a list of whole account codes of one length: one row
// per code, holding every line whose account begins with it (what the call
// with each code as the account filter gives, in one pass).
bool LapTongHopTaiKhoanTheoMa(const WriteContext& ctx, const QString& tuNgay, const QString& denNgay,
                              const QStringList& maTaiKhoan, bool boCTKetChuyen);

// The summary of every account with an account ("not empty", a row per
// three-character head) followed by a row per listed code of its own length
// (what LapTongHopTaiKhoanTheoMa per code length adds), from one pass over
// the lines. Codes without postings or balances give no row.
bool LapTongHopTaiKhoanVaMaChiTiet(const WriteContext& ctx, const QString& tuNgay, const QString& denNgay,
                                   const QStringList& maChiTiet, bool boCTKetChuyen);
