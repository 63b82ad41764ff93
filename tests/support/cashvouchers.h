#pragma once
// The cash payments the save tests write over and over, all of 10/04/2015:
// plain lines only, or ten lines with a stock receipt and an asset increase
// among them (a save that reaches the finance, assets and stock tables).
#include "vouchers/voucherwriter.h"

#include <QtCore/QString>

namespace testsupport {

// "Phiếu chi" number `n` coded `code`, with `plainLines` lines 6612/1111 of
// 1000 + i, "Chi i"; the lines numbered from 1.
inline vouchers::Voucher cashPayment(const QString& code, int n, int plainLines)
{
    using vouchers::Row;
    vouchers::Voucher v;
    v.header = Row{{QStringLiteral("Loaict"), QStringLiteral("Phiếu chi")},
                   {QStringLiteral("SOCT"), n},
                   {QStringLiteral("sohieuct"), code},
                   {QStringLiteral("Ngayct"), QStringLiteral("10/04/2015")},
                   {QStringLiteral("Ngaynhap"), QStringLiteral("10/04/2015")}};
    for (int i = 0; i < plainLines; ++i)
        v.lines << Row{{QStringLiteral("matkno"), QStringLiteral("6612")}, {QStringLiteral("matkco"), QStringLiteral("1111")},
                       {QStringLiteral("StrSotienVND"), QString::number(1000 + i)},
                       {QStringLiteral("diengiai"), QStringLiteral("Chi %1").arg(i)}};
    for (int i = 0; i < v.lines.size(); ++i)
        v.lines[i].set(QStringLiteral("chitietctid"), i + 1);
    return v;
}

// Ten lines: a stock receipt, an asset increase and eight plain lines.
inline vouchers::Voucher tenLineVoucher(const QString& code, int n)
{
    using vouchers::Row;
    vouchers::Voucher v = cashPayment(code, n, 0);
    v.lines << Row{{QStringLiteral("matkno"), QStringLiteral("1521")}, {QStringLiteral("matkco"), QStringLiteral("1111")},
                   {QStringLiteral("StrSotienVND"), QStringLiteral("100.000")}, {QStringLiteral("diengiai"), QStringLiteral("Nhập giấy")},
                   {QStringLiteral("tenvtts"), QStringLiteral("Giấy A4")}, {QStringLiteral("masovtts"), QStringLiteral("VT01")},
                   {QStringLiteral("StrSoluong"), QStringLiteral("5")}, {QStringLiteral("StrDongia"), QStringLiteral("20.000")},
                   {QStringLiteral("tendoituongno"), QStringLiteral("Kho văn phòng")}};
    v.lines << Row{{QStringLiteral("matkno"), QStringLiteral("2113")}, {QStringLiteral("matkco"), QStringLiteral("4661")},
                   {QStringLiteral("StrSotienVND"), QStringLiteral("30.000.000")}, {QStringLiteral("diengiai"), QStringLiteral("Mua máy")},
                   {QStringLiteral("LoaibuttoanTS"), QStringLiteral("Ghi tăng TS")}, {QStringLiteral("masovtts"), QStringLiteral("1")},
                   {QStringLiteral("tenvtts"), QStringLiteral("Máy tính")}, {QStringLiteral("IDloaitien"), 6666},
                   {QStringLiteral("StrSoluong"), QStringLiteral("3")}};
    const vouchers::Voucher plain = cashPayment(code, n, 8);
    v.lines << plain.lines;
    for (int i = 0; i < v.lines.size(); ++i)
        v.lines[i].set(QStringLiteral("chitietctid"), i + 1);
    return v;
}

} // namespace testsupport
