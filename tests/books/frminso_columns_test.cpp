// Books of generated layouts read by column: each receipt, payment and
// balance of the money year under its own caption, worked out by hand from
// the year's vouchers, so a layout whose debit and credit (or receipt and
// payment) columns trade places fails here, where the page text read as a
// run of words would not see it.
#include "books/books2_stock_fixture.h"
#include "support/printedtable.h"

#include <functional>

using bookstest::MoneyFixture;

namespace {

// Adds no member of its own to the money fixture; the separate name only gives these tests their
// own suite.
struct BookColumns : MoneyFixture {};

// The books print one after another from a single dialog. For each case the fixture's choose()
// picks the book, the case's own lambda fills the boxes, the print button is clicked, and the
// printed table is compared caption by caption and row by row.
TEST_F(BookColumns, EachFigureStandsUnderItsCaption)
{
    fillMoney();
    open();
    // In rows a blank string stands for a cell expected empty, so a figure that slides into the
    // neighbouring column changes two cells and is caught. In columns a slash joins a group
    // heading to the caption beneath it, as in "Số tiền/Thu".
    struct Case {
        const char* book;
        std::function<void()> choose; // the period and the boxes the book needs
        QStringList columns;
        QList<QStringList> rows;
    };
    // In the trial balance the total counts 111 but not its sub-account 1111, and leaves out 008.
    // Opening debit is 10.000.000 + 49.000.000 = 59.000.000; movement debit is 8.800.000 +
    // 8.000.000 + 8.000.000 + 500.000 = 25.300.000, equal to the credit side; closing debit is
    // 14.300.000 + 42.000.000 + 500.000 = 56.800.000. The lambdas capture by reference and are
    // called within this test body, so what they capture is still alive.
    const QList<Case> cases = {
        // Cash: 13.000.000 at 15 February, then PT2 in, PC2's two lines out.
        {"Sổ quỹ tiền mặt đồng Việt Nam",
         [&] {
             // The first day belongs to the period: PT2 of 15/02 is a line, not part of the
             // opening. 13.000.000 + 3.000.000 - 1.500.000 - 500.000 = 14.000.000. The cumulative
             // rows reach further back, to the start of the quarter and of the year: PT1's
             // 5.000.000 and PT2's 3.000.000 make 8.000.000, though the period itself received
             // only 3.000.000.
             enter(win->controls().Txtngay1, QStringLiteral("15/02/2015"));
             enter(win->controls().Txtngay2, QStringLiteral("31/03/2015"));
         },
         {"Ngày tháng", "Số hiệu chứng từ/Thu", "Số hiệu chứng từ/Chi", "Diễn giải", "Số tiền/Thu", "Số tiền/Chi",
          "Số tiền/Tồn"},
         {{"Số dư đầu kỳ", "", "", "", "", "", "13.000.000"},
          {"15/02/2015", "PT2", "", "Rút tiền gửi", "3.000.000", "", "16.000.000"},
          {"20/03/2015", "", "PC2", "Chi thăm hỏi", "", "1.500.000", "14.500.000"},
          {"20/03/2015", "", "PC2", "Chi nước uống", "", "500.000", "14.000.000"},
          {"Cộng phát sinh trong kỳ", "", "", "", "3.000.000", "2.000.000", ""},
          {"Luỹ kế từ đầu quý", "", "", "", "8.000.000", "4.000.000", ""},
          {"Luỹ kế từ đầu năm", "", "", "", "8.000.000", "4.000.000", ""},
          {"Số dư cuối kỳ", "", "", "", "", "", "14.000.000"}}},
        // Bank: 50.000.000 less the withdrawal and the transfer.
        {"Sổ tiền gửi đồng Việt Nam",
         [&] {
             // "cn" stands for the whole year. Since the period itself starts on 1 January, the
             // three total rows agree at 3.000.000 + 4.000.000 = 7.000.000.
             enter(win->controls().Txtthang, QStringLiteral("cn"));
             pickBound(win->controls().DBCombonganhang, QStringLiteral("0011000123"));
         },
         {"Ngày tháng", "Số hiệu", "Diễn giải", "TK đối ứng", "Số tiền/Gửi vào", "Số tiền/Rút ra", "Số tiền/Còn lại"},
         {{"Số dư đầu kỳ", "", "", "", "", "", "50.000.000"},
          {"15/02/2015", "PT2", "Rút tiền gửi", "1111", "", "3.000.000", "47.000.000"},
          {"02/04/2015", "CK1", "Chuyển khoản chi", "6612", "", "4.000.000", "43.000.000"},
          {"Cộng phát sinh trong kỳ", "", "", "", "", "7.000.000", ""},
          {"Luỹ kế từ đầu quý", "", "", "", "", "7.000.000", ""},
          {"Luỹ kế từ đầu năm", "", "", "", "", "7.000.000", ""},
          {"Số dư cuối kỳ", "", "", "", "", "", "43.000.000"}}},
        // Account 461: a credit balance of 59.000.000, 5.000.000 credited,
        // 8.000.000 debited by the closing voucher.
        {"Sổ chi tiết các tài khoản",
         [&] {
             // 59.000.000 + 5.000.000 - 8.000.000 = 56.000.000, which stays on the credit side. In
             // this layout the opening label stands under "Diễn giải", while the labels of the
             // total and closing rows stand under "Ngày tháng".
             enter(win->controls().Txtthang, QStringLiteral("cn"));
             typeCombo(win->controls().DBCombotaikhoan, QStringLiteral("461"));
         },
         {"Ngày tháng", "Số hiệu", "Diễn giải", "TK đối ứng", "Số phát sinh/Nợ", "Số phát sinh/Có", "Số dư/Nợ",
          "Số dư/Có"},
         {{"", "", "Số dư đầu kỳ", "", "", "", "", "59.000.000"},
          {"05/01/2015", "PT1", "Thu kinh phí", "1111", "", "5.000.000", "", ""},
          {"31/12/2015", "KC1", "Kết chuyển chi", "6612", "8.000.000", "", "", ""},
          {"Cộng phát sinh", "", "", "", "8.000.000", "5.000.000", "", ""},
          {"Luỹ kế từ đầu năm", "", "", "", "8.000.000", "5.000.000", "", ""},
          {"Số dư cuối kỳ", "", "", "", "", "", "", "56.000.000"}}},
        // The trial balance of the year: cash 10.000.000 + 8.800.000 in
        // (PT1, PT2, PT3) - 4.500.000 out (PC1, PC2, PC3); the bank
        // 49.000.000 - 7.000.000 (PT2, CK1); the funds credited; spending
        // 8.000.000 closed by KC1; the off-balance 008 after the total.
        {"Bảng cân đối tài khoản", [&] { enter(win->controls().Txtthang, QStringLiteral("cn")); },
         {"Số hiệu tài khoản", "Tên tài khoản", "Số dư đầu kỳ/Nợ", "Số dư đầu kỳ/Có", "Số phát sinh trong kỳ/Nợ",
          "Số phát sinh trong kỳ/Có", "Luỹ kế từ đầu năm/Nợ", "Luỹ kế từ đầu năm/Có", "Số dư cuối kỳ/Nợ",
          "Số dư cuối kỳ/Có"},
         {{"111", "Tiền mặt", "10.000.000", "", "8.800.000", "4.500.000", "8.800.000", "4.500.000", "14.300.000", ""},
          {"1111", "Tiền Việt Nam", "10.000.000", "", "8.800.000", "4.500.000", "8.800.000", "4.500.000", "14.300.000",
           ""},
          {"112", "Tiền gửi ngân hàng", "49.000.000", "", "", "7.000.000", "", "7.000.000", "42.000.000", ""},
          {"461", "Nguồn kinh phí hoạt động", "", "59.000.000", "8.000.000", "5.000.000", "8.000.000", "5.000.000", "",
           "56.000.000"},
          {"462", "Quỹ xã hội", "", "3.000.000", "", "800.000", "", "800.000", "", "3.800.000"},
          {"661", "Chi hoạt động", "", "", "8.000.000", "8.000.000", "8.000.000", "8.000.000", "", ""},
          {"662", "", "", "", "500.000", "", "500.000", "", "500.000", ""},
          {"Tổng cộng", "", "59.000.000", "62.000.000", "25.300.000", "25.300.000", "25.300.000", "25.300.000",
           "56.800.000", "59.800.000"},
          {"008", "Dự toán chi hoạt động", "2.000.000", "", "", "", "", "", "2.000.000", ""}}},
    };
    // The dialog stays open from case to case, so each case enters its own period instead of
    // relying on what the one before it left in the boxes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        choose(QString::fromUtf8(c.book));
        // This is the lambda of the case, not the fixture's choose() of the line above; it runs
        // second because the boxes are filled for the book already chosen.
        c.choose();
        click(win->controls().cmdin);
        // A refused print leaves no runner, and front() below needs one. The last recorded message
        // is shown on failure, since it tells why the book did not print.
        ASSERT_EQ(win->lastRunners().size(), 1u) << rec->last().toStdString();
        testsupport::expectTable(testsupport::printedTable(*win->lastRunners().front()), c.columns, c.rows);
    }
}

// The materials of the year: 10 reams brought in at 50.000, 20 received on
// 15/03, 25 issued on 20/04, 10 received on 10/07.
struct StockColumns : bookstest::StockFixture {};

// The same year is read twice: line by line with a running stock, then as one summary row. Both
// must end at 10 + 20 - 25 + 10 = 15 reams, or 750.000 at 50.000 each.
TEST_F(StockColumns, ReceiptsIssuesAndStockStandUnderTheirCaptions)
{
    fillYear();
    materials();
    open();
    // No lambda is needed here, unlike the money books: both stock books take the same account and
    // the same period, entered in the loop.
    struct Case {
        const char* book;
        QStringList columns;
        QList<QStringList> rows;
    };
    // In the summary, receipts are 20 + 10 = 30 reams for 1.500.000. Its total row adds up amounts
    // only and leaves the quantity cells blank.
    const QList<Case> cases = {
        {"Sổ chi tiết Vật liệu,DC,SP,HH",
         {"Ngày tháng", "Số hiệu", "Diễn giải", "Đơn giá", "Nhập/Số lượng", "Nhập/Thành tiền", "Xuất/Số lượng",
          "Xuất/Thành tiền", "Tồn/Số lượng", "Tồn/Thành tiền"},
         {{"Kho: Kho văn phòng", "", "", "", "", "", "", "", "", ""},
          {"Giấy A4 (Gram)", "", "", "", "", "", "", "", "", ""},
          {"", "", "Tồn đầu kỳ", "50.000", "", "", "", "", "10", "500.000"},
          {"15/03/2015", "PN1", "Nhập giấy", "50.000", "20", "1.000.000", "", "", "30", "1.500.000"},
          {"20/04/2015", "PX1", "Xuất giấy", "50.000", "", "", "25", "1.250.000", "5", "250.000"},
          {"10/07/2015", "PN2", "Nhập giấy", "50.000", "10", "500.000", "", "", "15", "750.000"}}},
        {"Bảng tổng hợp chi tiết Vật liệu,DC,SP,HH",
         {"STT", "Tên vật liệu, dụng cụ, sản phẩm, hàng hoá", "Tồn đầu kỳ/Số lượng", "Tồn đầu kỳ/Thành tiền",
          "Nhập trong kỳ/Số lượng", "Nhập trong kỳ/Thành tiền", "Xuất trong kỳ/Số lượng", "Xuất trong kỳ/Thành tiền",
          "Tồn cuối kỳ/Số lượng", "Tồn cuối kỳ/Thành tiền"},
         {{"1", "Giấy A4", "10", "500.000", "30", "1.500.000", "25", "1.250.000", "15", "750.000"},
          {"Tổng cộng", "", "", "500.000", "", "1.500.000", "", "1.250.000", "", "750.000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        choose(QString::fromUtf8(c.book));
        win->controls().DBCombotaikhoan->setFocus();
        // The account is typed key by key and the combo is then left with Tab, so the dialog gets
        // the same events as from a user before the period is entered.
        keys(win->controls().DBCombotaikhoan, QStringLiteral("152"));
        QTest::keyClick(win->controls().DBCombotaikhoan, Qt::Key_Tab);
        enter(win->controls().Txtthang, QStringLiteral("cn"));
        click(win->controls().cmdin);
        // Stops the test before front() is used on an empty list; the recorded message explains a
        // refusal.
        ASSERT_EQ(win->lastRunners().size(), 1u) << rec->last().toStdString();
        testsupport::expectTable(testsupport::printedTable(*win->lastRunners().front()), c.columns, c.rows);
    }
}

} // namespace
