#pragma once
// The shared part of most books: the counterparty and unit filters of the
// dialog's frame, and the common extract that copies the period's posting
// lines into soquytienmat, one row per line and side.
#include "books/bookbuilder.h"

namespace books {

// A condition with its bound values (" AND ... ?").
struct Condition {
    QString sql;
    db::Params params;
};

// What the frame makes of the "Đối tượng" and "Đơn vị" boxes.
struct FrameFilters {
    QString tenDoiTuongLoc; // the typed name, " " for grouping without a filter, "" unticked
    QString tenPhongBanLoc;
    QString cotNhom;        // ",tendoituong" and/or ",tenphongban"
    Condition locDoiTuongNo, locDoiTuongCo, locPhongBanNo, locPhongBanCo;
    bool groupDoiTuong = false, groupPhongBan = false;
};
FrameFilters frameFilters(const BookRequest& r);

// What a kind adds to the extract: column expressions of its own (program
// text over the lines table L and the voucher table H, each ending with
// " AS column, ") and conditions with bound values.
struct ExtractSlots {
    QString cotSoHieuNo, cotSoHieuCo, cotThemNo, cotThemCo;
    Condition locTaiKhoanNo, locTaiKhoanCo, locNganHangNo, locNganHangCo, locNguonKinhPhi;
};

// Empties soquytienmat and appends the period's lines, debit half then credit
// half; amounts stay in the stored scale. False when a statement failed.
bool commonExtract(const BookRequest& r, const ExtractSlots& kind, const FrameFilters& frame);

// A pattern of our like() matching the text literally, inside "%...%".
QString containsPattern(const QString& text);

} // namespace books
