/*
 * Adds foreign-currency, stock, project and service-business postings to a test year, with figures
 * small enough to add up by hand. A test calls fillKinds() once the year is open; it runs items()
 * first, then adds account heads, openings and vouchers through the small helpers, which build
 * rows for voucher() and insert(). Helpers take amounts in shown units, and the tables hold them
 * multiplied by 1000. Dollar vouchers are written in dong first and switched over by inDollars().
 * layout() is for use after a print, when the dialog has runners.
 */
#pragma once
// The stock fixture's year with the least the remaining kinds read: dollars in
// the cash box and on a third bank account, stock lines on 1521, the union
// sub-items' names and state items on the 6612 lines, a project (662) and a
// service business (631) of their own.
#include "books/books2_stock_fixture.h"
#include "support/seed.h"

namespace bookstest {

inline const QString kUsd = QStringLiteral("USD");
inline const QString kKho = QStringLiteral("Kho văn phòng");
// The opening row, the bank list and the two 1122 vouchers share this number, which ties them to
// one account.
inline const QString kUsdAccount = QStringLiteral("0031000456");

// SetUp() does not call fillKinds(), so a test that needs this data must call it itself. The
// helpers write at once, and a line must exist before stateOn() or inDollars() can change it.
class KindsFixture : public StockFixture {
protected:
    // Amounts in shown units; the foreign amount and rate as the voucher keeps them.
    static Line dollars(const char* no, const char* co, double vnd, double usd, double rate, const char* text,
                        QVariantMap extra = {})
    {
        // Inserting a map over a map replaces equal keys, so the currency columns win over the
        // same keys in extra. The rate text splits off the thousands and pads the rest to three
        // digits: 23500 gives "23" and "500", hence "23.500", and 23000 gives "23.000" rather than
        // "23.0".
        extra.insert({{"Sotienngoaite", usd * 1000}, {"Strsotienngoaite", QString::number(usd, 'f', 0)},
                      {"Tygia", rate * 1000},
                      {"Strtygia", QStringLiteral("%1.%2").arg(int(rate) / 1000).arg(int(rate) % 1000, 3, 10, QChar(u'0'))}});
        return Line{QString::fromUtf8(no), QString::fromUtf8(co), vnd, QString::fromUtf8(text), extra};
    }
    // The voucher's lines in dollars (the fixture writes every line in dong).
    void inDollars(qint64 voucherId)
    {
        // Loaitien cannot travel in a line's extra, because voucher() overwrites it with kDong.
        // The update covers the detail lines and the posting summary alike, so both name the same
        // currency, and it turns the whole voucher: one voucher cannot mix dong and dollars.
        for (const char* t : {"chitietct", "tonghopchitietct"})
            EXPECT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.%1 SET Loaitien = ? WHERE idct = ?").arg(QLatin1String(t)),
                               {kUsd, voucherId}));
    }
    void dollarOpening(const QString& tk, double vnd, double usd, const QString& account = {})
    {
        // Only the debit side is filled, in dong and in dollars. Without an account number, as for
        // cash on 1112, the bank name stays empty too.
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", tk}, {"Sodudaunamvndno", vnd * 1000}, {"Sodudaunamngoaiteno", usd * 1000}, {"Loaitien", kUsd},
                {"SHtaikhoannganhang", account},
                {"tennganhang", account.isEmpty() ? QString() : QStringLiteral("Ngân hàng Ngoại thương")}});
    }
    void head(const char* code, const char* name)
    {
        // chutat is the length of the code, so "152" gets 3 and "1521" gets 4. qstrlen counts
        // bytes, which equals characters only while codes are plain ASCII.
        insert(db::schema::Reference, QStringLiteral("taikhoan"),
               {{"mataikhoan", QString::fromUtf8(code)}, {"tentaikhoan", QString::fromUtf8(name)},
                {"chutat", QString::number(qstrlen(code))}, {"lachitiet", "CT"}});
    }
    void unionItem(const char* muc, const char* tieumuc, const char* name)
    {
        insert(db::schema::Reference, QStringLiteral("MLNSCD"),
               {{"muc", QString::fromUtf8(muc)}, {"tieumuc", QString::fromUtf8(tieumuc)},
                {"chitieu", QString::fromUtf8(name)}, {"ketoan", 1}});
    }
    void stateItem(const char* muc, const char* tieumuc, const char* name)
    {
        insert(db::schema::Reference, QStringLiteral("MLNSNN"),
               {{"muc", QString::fromUtf8(muc)}, {"tieumuc", QString::fromUtf8(tieumuc)}, {"chitieu", QString::fromUtf8(name)}});
    }
    void stateOn(const char* text, const char* muc, const char* tieumuc)
    {
        // Lines are found by their exact text across all vouchers, so a text used twice would put
        // the item on both lines. Only chitietct is changed; the summary rows keep what voucher()
        // wrote.
        EXPECT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET MucNSNN = ?, TieumucNSNN = ? WHERE Diengiai = ?"),
                           {QString::fromUtf8(muc), QString::fromUtf8(tieumuc), QString::fromUtf8(text)}));
    }

    // The stock fixture's items year plus:
    //   1112 in USD: opening 23.000.000 / 1.000; 10/02 PT4 1112/4611 11.500.000 / 500
    //     at 23.000; 15/05 PC4 6612/1112 4.700.000 / 200 at 23.500;
    //   1122 in USD on 0031000456 (Ngân hàng Ngoại thương): opening 46.000.000 / 2.000;
    //     20/04 CK2 6612/1122 6.960.000 / 300 at 23.200; 25/06 BC1 1122/4611
    //     2.330.000 / 100 at 23.300;
    //   1521 in Kho văn phòng: opening 500.000; 15/03 PN1 1521/331 1.000.000 (20);
    //     20/04 PX1 6612/1521 1.250.000 (25); 10/07 PN2 1521/331 500.000 (10);
    //   union sub-items 31/01 "Hội nghị", 31/02 "Thăm hỏi", 37/01 "Nước uống";
    //     state items on the same lines: 6000/6001 (PC1, CK1), 6000/6003
    //     (Chi thăm hỏi), 6050/6051 (Chi nước uống), named from their "0000" lines;
    //   662: opening 6621 1.000.000 on 6000/6001; 10/02 PC5 6621/1111 700.000
    //     (6000/6001); 15/05 PC6 6621/1111 300.000 (6000/6003);
    //   631: opening 6311 400.000 on 41/01; 10/03 PC7 6311/1111 600.000 (41/01);
    //     10/05 PC8 6311/1111 250.000 (41/02).
    void fillKinds()
    {
        // Must come first: the stateOn() calls below look for texts such as "Chi hội nghị", which
        // nothing later in this method writes.
        items();
        for (auto [code, name] : {std::pair{"1112", "Tiền ngoại tệ"}, std::pair{"1122", "Tiền gửi ngoại tệ"},
                                  std::pair{"152", "Nguyên liệu, vật liệu"}, std::pair{"1521", "Vật liệu"},
                                  std::pair{"662", "Chi dự án"}, std::pair{"631", "Chi hoạt động kinh doanh"}})
            head(code, name);
        // SetUp() took its snapshot before these heads existed, so it is taken again for the run
        // to see them.
        G().gRsTaiKhoan = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM reference.taikhoan ORDER BY mataikhoan"));
        bank(QStringLiteral("Ngân hàng Ngoại thương"), QStringLiteral("Tài khoản ngoại tệ"), kUsdAccount);
        // Read after bank() for the same reason as the chart: the list must include the new dollar
        // account.
        G().gRsNganHang = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM reference.nganhang ORDER BY tennganhang"));

        // Cash in dollars by hand: 1.000 + 500 - 200 leaves 1.300 dollars, and 23.000.000 +
        // 11.500.000 - 4.700.000 leaves 29.800.000 dong. Each voucher's dong amount is its dollars
        // times its own rate, such as 200 x 23.500.
        dollarOpening(QStringLiteral("1112"), 23000000, 1000);
        inDollars(voucher(QStringLiteral("10/02/2015"), QStringLiteral("PT4"),
                          {dollars("1112", "4611", 11500000, 500, 23000, "Thu ngoại tệ")}));
        inDollars(voucher(QStringLiteral("15/05/2015"), QStringLiteral("PC4"),
                          {dollars("6612", "1112", 4700000, 200, 23500, "Chi ngoại tệ")}));
        // The bank account ends at 2.000 - 300 + 100 = 1.800 dollars and 46.000.000 - 6.960.000 +
        // 2.330.000 = 41.370.000 dong. Vouchers are entered by kind and not by date: CK2 of 20/04
        // follows PC4 of 15/05, so ids do not run in date order.
        dollarOpening(QStringLiteral("1122"), 46000000, 2000, kUsdAccount);
        // The bank is named on the side where 1122 stands: the credit columns for money going out,
        // the debit columns for money coming in.
        const QVariantMap outOf{{"Tennganhangco", QStringLiteral("Ngân hàng Ngoại thương")}, {"SHtaikhoannganhangco", kUsdAccount}};
        const QVariantMap into{{"Tennganhangno", QStringLiteral("Ngân hàng Ngoại thương")}, {"SHtaikhoannganhangno", kUsdAccount}};
        inDollars(voucher(QStringLiteral("20/04/2015"), QStringLiteral("CK2"),
                          {dollars("6612", "1122", 6960000, 300, 23200, "Chuyển khoản ngoại tệ", outOf)}));
        inDollars(voucher(QStringLiteral("25/06/2015"), QStringLiteral("BC1"),
                          {dollars("1122", "4611", 2330000, 100, 23300, "Nhận kinh phí ngoại tệ", into)}));

        // Value by hand: 500.000 + 1.000.000 - 1.250.000 + 500.000 leaves 750.000. The opening
        // carries no quantity; the three vouchers move +20, -25 and +10, all at 50.000 a unit.
        opening(QStringLiteral("1521"), 500000, 0);
        const auto stock = [](const char* no, const char* co, double amount, double qty, const char* text) {
            // A debit code starting with "15" means goods coming in, so the store is named on the
            // debit side. For 6612/1521 the test fails and the store goes to the credit side.
            const bool in = QByteArray(no).startsWith("15");
            return Line{QString::fromUtf8(no), QString::fromUtf8(co), amount, QString::fromUtf8(text),
                        {{"soluong", qty * 1000}, {"Strsoluong", QString::number(qty)},
                         {in ? "Tendoituongno" : "Tendoituongco", kKho}, {"TenVTTS", QStringLiteral("Giấy A4")}}};
        };
        voucher(QStringLiteral("15/03/2015"), QStringLiteral("PN1"), {stock("1521", "331", 1000000, 20, "Nhập giấy")});
        voucher(QStringLiteral("20/04/2015"), QStringLiteral("PX1"), {stock("6612", "1521", 1250000, 25, "Xuất giấy")});
        voucher(QStringLiteral("10/07/2015"), QStringLiteral("PN2"), {stock("1521", "331", 500000, 10, "Nhập giấy")});

        unionItem("31", "01", "Hội nghị");
        unionItem("31", "02", "Thăm hỏi");
        unionItem("37", "01", "Nước uống");
        // These four texts already stand on union-item lines, so each line ends up with an item in
        // both lists.
        stateOn("Chi hội nghị", "6000", "6001");
        stateOn("Chuyển khoản chi", "6000", "6001");
        stateOn("Chi thăm hỏi", "6000", "6003");
        stateOn("Chi nước uống", "6050", "6051");
        // The "0000" rows give the name of the whole item, the others that of a sub-item.
        stateItem("6000", "0000", "Tiền lương");
        stateItem("6000", "6001", "Lương ngạch bậc");
        stateItem("6000", "6003", "Lương hợp đồng");
        stateItem("6050", "0000", "Phụ cấp");
        stateItem("6050", "6051", "Phụ cấp chức vụ");

        // Inserted directly because opening() has no place for the state item columns. With the
        // two vouchers 6621 reaches 2.000.000: 1.700.000 on 6001 and 300.000 on 6003.
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", "6621"}, {"Sodudaunamvndno", 1000000 * 1000.0}, {"Loaitien", kDong}, {"MucNSNN", "6000"},
                {"TieumucNSNN", "6001"}});
        // Here the state item travels in extra, so voucher() copies it to the summary row as well,
        // which stateOn() does not do.
        const auto state = [](const char* tieumuc, double amount, const char* text) {
            return Line{QStringLiteral("6621"), QStringLiteral("1111"), amount, QString::fromUtf8(text),
                        {{"MucNSNN", "6000"}, {"TieumucNSNN", QString::fromUtf8(tieumuc)}}};
        };
        voucher(QStringLiteral("10/02/2015"), QStringLiteral("PC5"), {state("6001", 700000, "Chi dự án đợt 1")});
        voucher(QStringLiteral("15/05/2015"), QStringLiteral("PC6"), {state("6003", 300000, "Chi dự án đợt 2")});

        // With PC7 and PC8, 6311 comes to 1.250.000: 400.000 + 600.000 on 41/01 and 250.000 on
        // 41/02. PC5 to PC8 together take 1.850.000 out of 1111.
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", "6311"}, {"Sodudaunamvndno", 400000 * 1000.0}, {"Loaitien", kDong}, {"MucNSCD", "41"},
                {"TieumucNSCD", "01"}});
        // Only the 41/00 heading is added to the list here; the names of 41/01 and 41/02 come with
        // the lines in ChitieuNSCD.
        unionItem("41", "00", "Chi kinh doanh dịch vụ");
        const auto service = [](const char* tieumuc, const char* name, double amount, const char* text) {
            return Line{QStringLiteral("6311"), QStringLiteral("1111"), amount, QString::fromUtf8(text),
                        {{"MucNSCD", "41"}, {"TieumucNSCD", QString::fromUtf8(tieumuc)}, {"ChitieuNSCD", QString::fromUtf8(name)}}};
        };
        voucher(QStringLiteral("10/03/2015"), QStringLiteral("PC7"), {service("01", "Dịch vụ", 600000, "Chi dịch vụ đợt 1")});
        voucher(QStringLiteral("10/05/2015"), QStringLiteral("PC8"), {service("02", "Dịch vụ khác", 250000, "Chi dịch vụ đợt 2")});
    }

    QString layout(int runner = 0) const
    {
        // Needs an open dialog and a print that left at least runner + 1 runners, since at() does
        // not allow an index past the end. Folder and last extension are dropped, leaving the bare
        // layout name.
        return QFileInfo(win->lastRunners().at(runner)->reportFileName()).completeBaseName();
    }
};

} // namespace bookstest
