#pragma once
// Binding the voucher window's data before it is shown: the transaction kinds
// of the simple mode, the vouchers the window pages through, the voucher
// kinds, and the lines of the current voucher.
#include "platform/db/recordset.h"

#include <QtCore/QString>
#include <functional>

struct WriteContext;

// What the voucher window is bound to.
struct VoucherBinding {
    bool kindsBound = false;     // the transaction kinds are bound (simple mode)
    db::Recordset transactionKinds;  // "nghiepvu" by `stt`, standing on its first row
    bool kindBoxSet = false;    // the kind box is set (an empty query was given)
    QString loaiCT;            // kind of the year's latest voucher, or ""
    QString voucherSql;        // the vouchers the window pages through
    db::Params voucherParams;  // its bound values
    QString emptyLinesSql;    // line source that shows no line ("" with vouchers)
    db::Recordset entered;    // every voucher of the year by date key and id (the window shares it)
};

// ctx: the run's session, whose finance file is read.
// voucherQuery: "" (the vouchers of the kind of the year's latest voucher)
// or a complete query over `chungtu`; fullStyle: the unit types accounts in
// the line grid (else the transaction kinds are bound); lineTable: the run's
// line table (gBangChiTietCT). Reads every voucher of the year anew
// (`entered`, which the window keeps as gRsChungTuNhap), works out what the
// window is bound to, and hands it to the voucher window when one is
// installed.
VoucherBinding NapDuLieuNhapCT(const WriteContext& ctx, const QString& voucherQuery, bool fullStyle,
                               const QString& lineTable);

namespace voucherdata {
// The voucher window binds its data views to what it is given (the window
// installs this when it exists).
void setBinder(std::function<void(const VoucherBinding&)> binder);
} // namespace voucherdata
