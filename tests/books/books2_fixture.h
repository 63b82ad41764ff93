#pragma once
// The first books' year with the money of the running, detail and budget-item
// books added: the social fund of two groups (openings, one payment, one
// receipt), budget items and the funding source on the spending lines, the
// chart heads the books title, and the two bank accounts of the bank list.
#include "books/books_fixture.h"
#include "support/seed.h"

namespace bookstest {

inline const QString kTo1 = QStringLiteral("Tổ 1");
inline const QString kTo2 = QStringLiteral("Tổ 2");
inline const QString kNguonCD = QStringLiteral("Kinh phí CĐ");

class MoneyFixture : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        const QList<std::array<const char*, 3>> heads{
            {"112", "Tiền gửi ngân hàng", "3"},   {"461", "Nguồn kinh phí hoạt động", "3"},
            {"462", "Quỹ xã hội", "3"},           {"661", "Chi hoạt động", "3"},
            {"008", "Dự toán chi hoạt động", "3"}};
        for (const auto& h : heads)
            insert(db::schema::Reference, QStringLiteral("taikhoan"),
                   {{"mataikhoan", QString::fromUtf8(h[0])}, {"tentaikhoan", QString::fromUtf8(h[1])}, {"chutat", QString::fromUtf8(h[2])},
                    {"lachitiet", "K"}});
        G().gRsTaiKhoan = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM reference.taikhoan ORDER BY mataikhoan"));
        testsupport::seed(s, QStringLiteral("DELETE FROM reference.nganhang"));
        bank(QStringLiteral("Ngân hàng Hà Nội"), QStringLiteral("Tài khoản kinh phí"), QStringLiteral("0011000123"));
        bank(QStringLiteral("Ngân hàng Ba Đình"), QStringLiteral("Tài khoản quỹ"), QStringLiteral("0021000789"));
        G().gRsNganHang = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM reference.nganhang ORDER BY tennganhang"));
    }

    void bank(const QString& name, const QString& accountName, const QString& number)
    {
        insert(db::schema::Reference, QStringLiteral("nganhang"),
               {{"tennganhang", name}, {"tentaikhoannganhang", accountName}, {"Sohieutaikhoannganhang", number}});
    }

    // An opening balance of a counterparty (amounts in shown units).
    void counterpartyOpening(const QString& tk, double no, double co, const QString& who)
    {
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", tk}, {"Sodudaunamvndno", no * 1000}, {"Sodudaunamvndco", co * 1000}, {"Loaitien", kDong},
                {"Tendoituong", who}});
    }

    // Puts a budget item and the funding source on the spending line of a
    // voucher told by its number and the line's description; a summary line
    // gets them only when it stands for that line alone.
    void item(const QString& number, const QString& text, const QString& muc, const QString& tieumuc, const QString& name)
    {
        for (const char* t : {"chitietct", "tonghopchitietct"}) {
            const QString sql = QStringLiteral("UPDATE finance.%1 SET MucNSCD = ?, TieumucNSCD = ?, ChitieuNSCD = ?,"
                                               " tennguonkinhphino = ? WHERE idct = (SELECT id FROM finance.chungtu"
                                               " WHERE sohieuct = ?) AND Matkno LIKE '661%' AND Diengiai = ?")
                                    .arg(QLatin1String(t));
            EXPECT_TRUE(testsupport::seed(s, sql, {muc, tieumuc, name, kNguonCD, number, text})) << s.lastError().toStdString();
        }
    }

    // The first books' year plus the money added here:
    //   openings 4624 Có 1.000.000 "Tổ 1", Có 2.000.000 "Tổ 2";
    //   10/05 PC3 6624/1111 500.000 (Tổ 1); 20/05 PT3 1111/4624 800.000 (Tổ 2);
    //   items on the 6612 lines: PC1 31/01, PC2 31/02 (1.500.000) and 37/01
    //   (500.000), CK1 31/01, funding source "Kinh phí CĐ".
    void fillMoney()
    {
        fillYear();
        counterpartyOpening(QStringLiteral("4624"), 0, 1000000, kTo1);
        counterpartyOpening(QStringLiteral("4624"), 0, 2000000, kTo2);
        voucher(QStringLiteral("10/05/2015"), QStringLiteral("PC3"),
                {{"6624", "1111", 500000, QStringLiteral("Chi thăm hỏi tổ 1"), {{"Tendoituongno", kTo1}}}});
        voucher(QStringLiteral("20/05/2015"), QStringLiteral("PT3"),
                {{"1111", "4624", 800000, QStringLiteral("Thu quỹ tổ 2"), {{"Tendoituongco", kTo2}}}});
        const QString chiHoatDong = QStringLiteral("Chi hoạt động");
        item(QStringLiteral("PC1"), QStringLiteral("Chi hội nghị"), QStringLiteral("31"), QStringLiteral("01"), chiHoatDong);
        item(QStringLiteral("PC2"), QStringLiteral("Chi thăm hỏi"), QStringLiteral("31"), QStringLiteral("02"), chiHoatDong);
        item(QStringLiteral("PC2"), QStringLiteral("Chi nước uống"), QStringLiteral("37"), QStringLiteral("01"),
             QStringLiteral("Chi khác"));
        item(QStringLiteral("CK1"), QStringLiteral("Chuyển khoản chi"), QStringLiteral("31"), QStringLiteral("01"), chiHoatDong);
    }

    // Prints the book with the counterparty box ticked and the text typed.
    QList<QStringList> printFor(const QString& book, const QString& period, const QString& who)
    {
        choose(book);
        if (!win->controls().Checkdoituong->isChecked())
            click(win->controls().Checkdoituong);
        type(win->controls().Txtdoituong, who);
        enter(win->controls().Txtthang, period);
        click(win->controls().cmdin);
        QList<QStringList> out;
        for (const auto& r : win->lastRunners())
            out << r->renderText();
        return out;
    }
};

} // namespace bookstest
