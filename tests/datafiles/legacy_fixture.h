#pragma once
// Files of an older edition (Access 97, text in TCVN3) made with our own
// Jet 3 writer: a finance file with vouchers, materials, balances and old
// budget reports, and an assets file without movement rows.
#include "support/jet3writer.h"

#include <QtCore/QString>
#include <gtest/gtest.h>

namespace legacy {

using jet3::ColumnDef;
using jet3::TableData;
using jet3::Type;

// Decodes as UTF-8 because the table texts in this header are Vietnamese literals; a Latin-1
// conversion would garble them before the writer sees them.
inline QString S(const char* s) { return QString::fromUtf8(s); }

// The size is the declared column width, 50 unless a table asks for another; lng and dbl pass none
// and keep ColumnDef's default.
inline ColumnDef txt(const char* n, int size = 50) { return {S(n), Type::Text, size}; }
inline ColumnDef lng(const char* n) { return {S(n), Type::Long}; }
inline ColumnDef dbl(const char* n) { return {S(n), Type::Double}; }

// Vouchers: ID 7 with two lines (sub-items 22/00 and 24/00), ID 8 without
// lines, and a line whose voucher is not in the file. `extraColumn` adds a
// column this program's files lack.
inline TableData vouchers(bool extraColumn = false)
{
    TableData t;
    t.name = S("chungtu");
    // The date is held twice, and the widths fit the two forms exactly: "15/03/2015" takes 10
    // characters, "20150315" takes 8.
    t.columns = {lng("ID"), lng("IDloaict"), txt("Loaict"), lng("SOCT"), txt("sohieuct"), txt("Ngayct", 10),
                 txt("Ngayctchuan", 8), txt("noidunggiaodich", 255), dbl("tsovnd"), txt("Strtsovnd"), lng("idcu")};
    if (extraColumn)
        t.columns << txt("Ghichucu");
    t.rows = {{qint64(7), qint64(0), S("Phiếu chi"), qint64(1), S("PC01"), S("15/03/2015"), S("20150315"),
               S("Chi hỗ trợ công đoàn cơ sở"), 1234567890500.0, S("1.234.567.890,5"), qint64(0)},
              {qint64(8), qint64(0), S("Phiếu thu"), qint64(1), S("PT01"), S("16/03/2015"), S("20150316"),
               S("Thu đoàn phí"), 500000000.0, S("500.000"), qint64(0)}};
    // The extra column needs a value in every row too, or the rows would be one value shorter than
    // the column list. The loop takes each row by reference so that the append reaches the table
    // itself.
    if (extraColumn)
        for (QVariantList& r : t.rows)
            r << S("cột cũ");
    return t;
}

inline TableData voucherLines()
{
    TableData t;
    t.name = S("chitietct");
    t.columns = {lng("ID"),          lng("chitietctid"), lng("IDCT"),     txt("Matkno", 10), txt("Matkco", 10),
                 txt("Diengiai", 255), dbl("Sotienvnd"), txt("StrSotienvnd"), txt("MucNSCD"), txt("TieumucNSCD"),
                 txt("Loaitien")};
    t.rows = {{qint64(1), qint64(1), qint64(7), S("661"), S("1111"), S("Hỗ trợ ốm đau"), 1000000000.0, S("1.000.000"),
               S("22"), S("00"), S("Đồng Việt Nam")},
              {qint64(2), qint64(2), qint64(7), S("661"), S("1111"), S("Thăm hỏi"), 1234566890500.0,
               S("1.234.566.890,5"), S("24"), S("00"), S("Đồng Việt Nam")},
              {qint64(3), qint64(1), qint64(99), S("661"), S("1111"), S("Dòng mồ côi"), 1000.0, S("1"), S("23"),
               S("01"), S("Đồng Việt Nam")}};
    return t;
}

inline TableData materials()
{
    TableData t;
    t.name = S("vattuHH");
    t.columns = {lng("ID"), txt("tenkho", 100), txt("tenvtts", 150), lng("idct"), lng("idchitietct"),
                 dbl("soluongnhap"), dbl("soluongton")};
    t.rows = {{qint64(1), S("Kho chính"), S("Giấy in"), qint64(0), qint64(0), 0.0, 10000.0},
              {qint64(2), S("Kho chính"), S("Giấy in"), qint64(7), qint64(1), 5000.0, 15000.0}};
    return t;
}

// The table name is a parameter because writeFinance stores the same rows under two names. The
// 15000 of the first row equals the last balance in materials().
inline TableData stock(const char* name)
{
    TableData t;
    t.name = S(name);
    t.columns = {lng("ID"), txt("tenkho", 100), txt("tenvtts", 150), txt("donvitinh", 20), dbl("soluongton"),
                 dbl("sotienvndton")};
    t.rows = {{qint64(1), S("Kho chính"), S("Giấy in"), S("Ram"), 15000.0, 750000000.0},
              {qint64(2), S("Kho phụ"), S("Mực in"), S("Hộp"), 2000.0, 400000000.0}};
    return t;
}

inline TableData balances()
{
    TableData t;
    t.name = S("sodudaunam");
    t.columns = {lng("ID"), txt("matk", 10), txt("Loaitien"), dbl("Sodudaunamvndno"), txt("StrSodudaunamvndno")};
    // The second row's Loaitien is a null QVariant instead of a text, so the file also holds a
    // null in a text column.
    t.rows = {{qint64(1), S("1111"), S(""), 5000000000.0, S("5.000.000")},
              {qint64(2), S("1121"), QVariant(), 7000000000.0, S("7.000.000")}};
    return t;
}

// Old reports: a settlement (lines 03, 08, 22/01, 14, "I"), a report of a
// kind that no longer exists, and an old summary report with line 37.
inline TableData reports(bool oneCoded = false)
{
    TableData t;
    t.name = S("baocaoNSCD");
    t.columns = {lng("ID"), txt("loaibaocao", 150), txt("kybaocao"), txt("Tendonvi", 100), txt("Loaidonvi", 150)};
    t.rows = {{qint64(3), S("Báo cáo quyết toán thu - chi ngân sách công đoàn"), S("Năm 2015"), S("CĐ Trường A"),
               S("Cơ sở SXKD TW 1")},
              {qint64(4), S("Báo cáo kết quả hoạt động sự nghiệp có thu"), S("Năm 2015"), S("CĐ Trường A"),
               S("Đơn vị sự nghiệp")},
              {qint64(5), S("Báo cáo tổng hợp quyết toán thu - chi ngân sách công đoàn"), S("Năm 2015"),
               S("LĐLĐ Huyện"), S("Công đoàn cấp trên")}};
    // Index 2 is the report with ID 5 and index 1 is loaibaocao; reordering rows or columns would
    // put the code elsewhere without an error. The other two reports keep names without a code, so
    // the file mixes both styles.
    if (oneCoded)
        t.rows[2][1] = S("B08-Báo cáo tổng hợp quyết toán thu - chi ngân sách công đoàn");
    return t;
}

inline TableData reportLines()
{
    TableData t;
    t.name = S("chitieuNSCD");
    t.columns = {lng("ID"), lng("IDdonvi"), txt("tendonvi", 100), lng("STT"), txt("masomuc"), txt("masotieumuc"),
                 dbl("Soquyettoan"), txt("StrSoquyettoan")};
    // IDdonvi holds the ID of a row in reports(), not of a unit: five lines belong to report 3,
    // one to 4 and one to 5. STT starts again at 1 for each report.
    t.rows = {{qint64(1), qint64(3), S("CĐ Trường A"), qint64(1), S("03"), S("00"), 1000.0, S("1")},
              {qint64(2), qint64(3), S("CĐ Trường A"), qint64(2), S("08"), S("00"), 2000.0, S("2")},
              {qint64(3), qint64(3), S("CĐ Trường A"), qint64(3), S("22"), S("01"), 3000.0, S("3")},
              {qint64(4), qint64(3), S("CĐ Trường A"), qint64(4), S("14"), S("00"), 4000.0, S("4")},
              {qint64(5), qint64(3), S("CĐ Trường A"), qint64(5), S("I"), S(""), 0.0, S("")},
              {qint64(6), qint64(4), S("CĐ Trường A"), qint64(1), S("03"), S("00"), 6000.0, S("6")},
              {qint64(7), qint64(5), S("LĐLĐ Huyện"), qint64(1), S("37"), S("05"), 7000.0, S("7")}};
    return t;
}

// Import tests rely on the exact contents: of the two vouchers only 7 has lines, so an import into
// a year with 10 vouchers gives 11, and two of the three reports arrive in a newly made year.
inline void writeFinance(const QString& path, bool extraColumn = false, bool oneCoded = false)
{
    QString err;
    // ASSERT_TRUE returns from this helper only, which is why it must be void. A test goes on
    // after a failed write unless it checks for the failure itself.
    ASSERT_TRUE(jet3::writeFile(path,
                                {vouchers(extraColumn), voucherLines(), materials(), stock("tonghopvattuHH"),
                                 stock("vattuHHdaunam"), balances(), reports(oneCoded), reportLines()},
                                {S("vorblentiq")}, &err))
        << err.toStdString();
}

// An assets file of an old edition: no movement rows. Asset 1 cost
// 12.000.000 for 2 (unit price 5 as typed), depreciated 1.200.000 in 2008
// and 2009; asset 2 decreased on 30/06/2010.
inline void writeOldAssets(const QString& path)
{
    TableData a;
    a.name = S("TSCD");
    a.columns = {lng("ID"),         txt("SohieuTS"),        txt("TenTS", 150),      txt("Donvitinh", 20),
                 dbl("soluong"),    txt("Strsoluong"),      dbl("dongia"),          txt("Strdongia"),
                 dbl("Nguyengia"),  txt("StrNguyengia"),    dbl("Tylehaomon"),      txt("StrTylehaomon"),
                 dbl("Sotienhaomondauso"), txt("StrSotienhaomondauso"), txt("Sohieucttang"), txt("Ngaycttang", 10),
                 txt("Ngaycttangchuan", 8), txt("sohieuctgiam"), txt("ngayctgiam", 10), txt("ngayctgiamchuan", 8),
                 txt("lydogiam", 255), txt("Namsudung", 10)};
    // The rate and the yearly rows below agree: 10 percent of 12.000.000 is 1.200.000. The cost is
    // not quantity times unit price, since 2 times 5 is 10.
    a.rows = {{qint64(1), S("TS01"), S("Máy phát điện"), S("Cái"), 2000.0, S("2"), 5000.0, S("5"), 12000000000.0,
               S("12.000.000"), 10000.0, S("10"), 0.0, S("0"), S("GT01"), S("01/01/2008"), S("20080101"), S(""), S(""),
               S(""), S(""), S("2008")},
              {qint64(2), S("TS02"), S("Xe máy"), S("Chiếc"), 1000.0, S("1"), 0.0, S("0"), 30000000000.0,
               S("30.000.000"), 10000.0, S("10"), 0.0, S("0"), S("GT02"), S("01/01/2008"), S("20080101"), S("GG01"),
               S("30/06/2010"), S("20100630"), S("Thanh lý"), S("2008")}};
    TableData h;
    h.name = S("haomontscd");
    h.columns = {lng("ID"), lng("idtscd"), txt("namhaomon", 4), dbl("sohaomonnam"), txt("Strsohaomonnam")};
    // Both rows point to asset 1 through idtscd; asset 2 has no depreciation rows.
    h.rows = {{qint64(1), qint64(1), S("2008"), 1200000000.0, S("1.200.000")},
              {qint64(2), qint64(1), S("2009"), 1200000000.0, S("1.200.000")}};
    QString err;
    ASSERT_TRUE(jet3::writeFile(path, {a, h}, {S("vorblentiq")}, &err)) << err.toStdString();
}

} // namespace legacy

namespace legacy {

// A larger old-edition finance file: n vouchers of two lines each, one
// materials row per voucher, and the old reports.
inline void writeBigFinance(const QString& path, int n)
{
    // The small tables are taken for their names and column lists; their rows are cleared before
    // the loop fills in new ones.
    TableData v = vouchers();
    TableData l = voucherLines();
    TableData m = materials();
    v.rows.clear();
    l.rows.clear();
    m.rows.clear();
    for (int i = 1; i <= n; ++i) {
        v.rows.push_back({qint64(i), qint64(0), S("Phiếu chi"), qint64(i), QStringLiteral("PC%1").arg(i), S("15/03/2015"),
                          S("20150315"), S("Chi hỗ trợ công đoàn cơ sở số %1").arg(i), 2000000.0, S("2.000"), qint64(0)});
        // The IDs 2 * i + k run on without gaps or repeats: voucher 1 gets 3 and 4, voucher 2 gets
        // 5 and 6. The two lines of 1000000 add up to the voucher's 2000000.
        for (int k = 1; k <= 2; ++k)
            l.rows.push_back({qint64(2 * i + k), qint64(k), qint64(i), S("661"), S("1111"), S("Chi hội nghị"), 1000000.0,
                              S("1.000"), S("23"), S("01"), S("Đồng Việt Nam")});
        // Each voucher brings in 1000, so the balance after voucher i is 1000 * i, for example
        // 3000 after the third. The 1 before the quantities matches chitietctid, as no line here
        // has ID 1.
        m.rows.push_back({qint64(i), S("Kho chính"), S("Giấy in"), qint64(i), qint64(1), 1000.0, 1000.0 * i});
    }
    QString err;
    // The vouchers must stay first in the list: the damaged-file test finds their data pages by
    // the first table's definition page. The stock table is not recalculated for n.
    ASSERT_TRUE(jet3::writeFile(path, {v, l, m, stock("tonghopvattuHH"), balances(), reports(), reportLines()},
                                {S("vorblentiq")}, &err))
        << err.toStdString();
}

} // namespace legacy

namespace legacy {

// A finance file whose first voucher has no lines (the merge drops it) and
// whose first report is of a kind the import drops.
inline void writeFinanceWithDroppedFirstRows(const QString& path)
{
    TableData v = vouchers();
    // Prepending makes this the first row, and 6 is also the lowest voucher ID. No row of
    // voucherLines() has IDCT 6, which is what leaves it without lines.
    v.rows.prepend({qint64(6), qint64(0), S("Phiếu thu"), qint64(1), S("PT00"), S("01/03/2015"), S("20150301"),
                    S("Chứng từ chưa có dòng"), 100000000.0, S("100.000"), qint64(0)});
    TableData r = reports();
    // ID 2 likewise comes before 3, and reportLines() has nothing for it. A repeated import of
    // this file must still find its data present although neither first row was taken over.
    r.rows.prepend({qint64(2), S("Báo cáo dự toán thu - chi đơn vị sự nghiệp có thu"), S("Năm 2015"), S("CĐ Trường A"),
                    S("Đơn vị sự nghiệp")});
    QString err;
    ASSERT_TRUE(jet3::writeFile(path, {v, voucherLines(), materials(), stock("tonghopvattuHH"), balances(), r, reportLines()},
                                {S("vorblentiq")}, &err))
        << err.toStdString();
}

} // namespace legacy
