#pragma once
// The materials year 2015: three warehouses ("Kho A" abbreviated "ka", "Kho
// B", "Kho O'Brien"), two material kinds ("Giấy A4" GA4 in Ram, a leaf,
// abbreviated "ga4"; "Văn phòng phẩm", not a leaf, "vpp"), the opening stock
// of Kho A (Giấy A4 20 at 50.000, Bút bi 10 at 2.000) and four vouchers saved
// by the voucher writer: 05/01 receipt of 10 Giấy A4, 10/02 issue of 15,
// 12/02 a receipt at price 0, 15/02 five Bút bi moved from Kho A to Kho B.
#include "platform/db/recordset.h"
#include "support/runcontexts.h"
#include "platform/db/session.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/writecontext.h"
#include "vouchers/voucherwriter.h"

#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <gtest/gtest.h>
#include "support/seed.h"

namespace materialstest {

using vouchers::Row;

// A stock line: accounts, the two sides' warehouses, material, quantity and
// price texts, amount text.
inline Row stockLine(const QString& no, const QString& co, const QString& intoStore, const QString& fromStore,
                     const QString& name, const QString& code, const QString& unit, const QString& qty,
                     const QString& price, const QString& amount, const QString& desc)
{
    return Row{{QStringLiteral("matkno"), no},
               {QStringLiteral("matkco"), co},
               {QStringLiteral("StrSotienVND"), amount},
               {QStringLiteral("diengiai"), desc},
               {QStringLiteral("loaitien"), QStringLiteral("Đồng Việt Nam")},
               {QStringLiteral("tenvtts"), name},
               {QStringLiteral("masovtts"), code},
               {QStringLiteral("donvitinh"), unit},
               {QStringLiteral("StrSoluong"), qty},
               {QStringLiteral("StrDongia"), price},
               {QStringLiteral("tendoituongno"), intoStore},
               {QStringLiteral("tendoituongco"), fromStore},
               {QStringLiteral("chitietctid"), 1}};
}

inline vouchers::Voucher stockVoucher(const QString& kind, int number, const QString& date, const Row& line)
{
    vouchers::Voucher v;
    v.header = Row{{QStringLiteral("Loaict"), kind},
                   {QStringLiteral("SOCT"), number},
                   {QStringLiteral("sohieuct"), QStringLiteral("%1 %2").arg(kind.left(2)).arg(number)},
                   {QStringLiteral("Ngayct"), date},
                   {QStringLiteral("Ngaynhap"), date},
                   {QStringLiteral("Nguoigiaodich"), QStringLiteral("Nguyễn Văn A")}};
    v.lines = {line};
    return v;
}

// The reference lists of the year (the reference file must be attached).
inline void fillReference(db::Session& s)
{
    for (auto [name, abbr] : {std::pair{"Kho A", "ka"}, std::pair{"Kho B", ""}, std::pair{"Kho O'Brien", ""}})
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO reference.doituong (tendoituong, tenphongban, chutat, matt)"
                                          " VALUES (?, 'Văn phòng', ?, ?)"),
                           {QString::fromUtf8(name), QString::fromUtf8(abbr), QString::fromUtf8(name)}))
            << s.lastError().toStdString();
    // Material kinds of its own, not those a fresh install ships.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("DELETE FROM reference.loaivattu")));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO reference.loaivattu (tenvt, mavt, donvitinh, lachitiet, chutat)"
                                      " VALUES ('Giấy A4', 'GA4', 'Ram', 'CT', 'ga4'),"
                                      " ('Văn phòng phẩm', 'VPP', '', '', 'vpp')")))
        << s.lastError().toStdString();
}

// The opening stock and the vouchers (finance, work and assets files attached).
inline void fillMaterials(db::Session& s)
{
    const auto opening = [&](const char* store, const char* name, const char* code, const char* unit, double price,
                             double qty) {
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("INSERT INTO finance.vattuHHdaunam (tenkho, tenvtts, masovtts, donvitinh, matk,"
                                          " dongia, strdongia, soluongton, strsoluongton, sotienvndton, strsotienvndton)"
                                          " VALUES (?, ?, ?, ?, '152', ?, ?, ?, ?, ?, ?)"),
                           {QString::fromUtf8(store), QString::fromUtf8(name), QString::fromUtf8(code),
                            QString::fromUtf8(unit), price * 1000, DinhDangSo(price, 0),
                            qty * 1000, QString::number(qty), price * qty * 1000,
                            DinhDangSo(price * qty, 0)}))
            << s.lastError().toStdString();
    };
    opening("Kho A", "Giấy A4", "GA4", "Ram", 50000, 20);
    opening("Kho A", "Bút bi", "BB", "Cái", 2000, 10);

    const WriteContext ctx = testsupport::sharedWriteContext();
    const QString thu = QStringLiteral("Phiếu nhập"), chi = QStringLiteral("Phiếu xuất");
    const QString ga = QStringLiteral("Giấy A4"), kA = QStringLiteral("Kho A"), kB = QStringLiteral("Kho B");
    const QList<vouchers::Voucher> vs = {
        stockVoucher(thu, 1, QStringLiteral("05/01/2015"),
                     stockLine("1521", "331", kA, QString(), ga, "GA4", "Ram", "10", "50.000", "500.000", "Mua giấy")),
        stockVoucher(chi, 1, QStringLiteral("10/02/2015"),
                     stockLine("6612", "1521", QString(), kA, ga, "GA4", "Ram", "15", "50.000", "750.000", "Xuất giấy")),
        stockVoucher(thu, 2, QStringLiteral("12/02/2015"),
                     stockLine("1521", "331", kA, QString(), ga, "GA4", "Ram", "4", "0", "0", "Giấy tặng")),
        stockVoucher(chi, 2, QStringLiteral("15/02/2015"),
                     stockLine("1522", "1521", kB, kA, QStringLiteral("Bút bi"), "BB", "Cái", "5", "2.000", "10.000",
                               "Chuyển bút")),
    };
    for (const vouchers::Voucher& v : vs) {
        const vouchers::SaveResult r = vouchers::saveVoucher(ctx, v);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    }
}

// Each row of a query as its values joined by "|".
inline QStringList joinedRows(const db::Recordset& r)
{
    QStringList out;
    for (int i = 0; i < r.recordCount(); ++i) {
        QStringList c;
        for (int f = 0; f < r.fieldCount(); ++f)
            c << r.valueAt(i, f).toString();
        out << c.join(u'|');
    }
    return out;
}

// The ledger row for row (key order), without the row ids.
inline QStringList ledgerRows(db::Session& s)
{
    const db::Recordset r = s.query(QStringLiteral(
        "SELECT tenkho, tenvtts, masovtts, donvitinh, matk, strdongia, dongia, idct, idchitietct, loaict, sohieuct,"
        " ngayct, ngayctchuan, diengiai, soluongnhap, strsoluongnhap, sotienvndnhap, strsotienvndnhap, soluongxuat,"
        " strsoluongxuat, sotienvndxuat, strsotienvndxuat, soluongton, strsoluongton, sotienvndton, strsotienvndton"
        " FROM finance.vattuHH ORDER BY tenkho, tenvtts, masovtts, strdongia, ngayctchuan, idct, idchitietct,"
        " soluongnhap IS NULL"));
    return joinedRows(r);
}

inline QStringList summaryRows(db::Session& s)
{
    const db::Recordset r = s.query(QStringLiteral(
        "SELECT tenkho, tenvtts, strdongia, strsoluongtondauky, strsotienvndtondauky, CAST(sumsoluongnhap/1000 AS INTEGER),"
        " CAST(sumsotienvndnhap/1000 AS INTEGER), CAST(sumsoluongxuat/1000 AS INTEGER),"
        " CAST(sumsotienvndxuat/1000 AS INTEGER), strsoluongton, strsotienvndton"
        " FROM finance.tonghopvattuHH ORDER BY tenkho, tenvtts, strdongia"));
    return joinedRows(r);
}

} // namespace materialstest
