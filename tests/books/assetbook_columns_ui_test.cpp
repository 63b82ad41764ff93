// The asset books and inventory minutes read by column: cost, each year's
// wear, accumulated wear, remaining value, quantities and the cost books'
// start, increase, decrease and end, each a figure of its own, so a layout
// whose figure columns trade places fails here.
#include "books/books2_stock_fixture.h"
#include "support/printedtable.h"

#include <functional>

namespace {

using bookstest::S;

struct AssetColumns : bookstest::StockFixture {
    // A store built in 2011 for 20.000.000, worn 1.000.000, 1.100.000,
    // 1.200.000 and 1.300.000 in 2012-2015: 4.600.000 in all, 15.400.000 left.
    void wornStore()
    {
        // A movement lists its date, year and mark, then pieces in and out, cost in and out and
        // the wear, then the pieces, cost and accumulated wear it leaves, and last the voucher and
        // reason. The running figures are written by hand and must be kept in step: 1.000.000,
        // 2.100.000, 3.300.000, 4.600.000. No two years wear the same amount, so swapped year
        // columns show.
        asset("F1", "Nhà kho", "211", "Nhà cửa, vật kiến trúc", "15/03/2011", "", 1, 20000000, 4600000, "Tổ kho",
              {{"15/03/2011", "2011", "", 1, 0, 20000000, 0, 0, 1, 20000000, 0, "T-F1", "Xây mới"},
               {"31/12/2012", "2012", "haomonnam", 0, 0, 0, 0, 1000000, 1, 20000000, 1000000, "HM12", ""},
               {"31/12/2013", "2013", "haomonnam", 0, 0, 0, 0, 1100000, 1, 20000000, 2100000, "HM13", ""},
               {"31/12/2014", "2014", "haomonnam", 0, 0, 0, 0, 1200000, 1, 20000000, 3300000, "HM14", ""},
               {"31/12/2015", "2015", "haomonnam", 0, 0, 0, 0, 1300000, 1, 20000000, 4600000, "HM15", ""}});
        // Sets the columns that the asset call above does not fill but the books print. There is
        // no WHERE, so it would change any other asset in the register too; the test empties the
        // table before calling this.
        exec(QStringLiteral("UPDATE assets.TSCD SET Xuatxu = 'Việt Nam', Namsudung = '2011', Quycach = 'Cấp 4'"));
    }
    // Four held from 2014 for 10.000.000; three more for 6.000.000 on
    // 10/03/2015, two out for 3.000.000 on 20/09/2015: five for 13.000.000,
    // 2.000.000 of it worn.
    void moving(const char* code, const char* name, const char* kind, const char* kindName)
    {
        // The voucher codes are built from the asset's code, as T2-F2 for F2. The joined strings
        // are temporaries that last until the asset call ends, so their constData pointers hold
        // for that call alone.
        const QByteArray c(code);
        // The books should find the start of 2015 by going back from the end: 5 - 3 + 2 = 4 pieces
        // and 13.000.000 - 6.000.000 + 3.000.000 = 10.000.000. No movement here carries wear, so
        // the 11.000.000 left in the minutes comes from the 2.000.000 given for the asset itself.
        asset(code, name, kind, kindName, "20/05/2014", "", 5, 13000000, 2000000, "",
              {{"20/05/2014", "2014", "", 4, 0, 10000000, 0, 0, 4, 10000000, 0, QByteArray("T-" + c).constData(), "Mua mới"},
               {"10/03/2015", "2015", "", 3, 0, 6000000, 0, 0, 7, 16000000, 0, QByteArray("T2-" + c).constData(), "Mua thêm"},
               {"20/09/2015", "2015", "", 0, 2, 0, 3000000, 0, 5, 13000000, 0, QByteArray("G2-" + c).constData(), "Thanh lý"}});
    }
    // Bought three for 7.500.000 on 10/03/2015; a fax of 2012 for 2.000.000
    // sold on 15/06/2015.
    void boughtAndSold()
    {
        asset("M1", "Máy in", "211", "Máy móc thiết bị", "10/03/2015", "", 3, 7500000, 0, "",
              {{"10/03/2015", "2015", "", 3, 0, 7500000, 0, 0, 3, 7500000, 0, "T-M1", "Mua mới"}});
        // The fax ends with 0 pieces but keeps its cost of 2.000.000, which the book still prints
        // under the increase. Its quantity is expected as an empty cell, not as 0.
        asset("M2", "Máy fax", "211", "Máy móc thiết bị", "01/02/2012", "15/06/2015", 0, 2000000, 0, "",
              {{"01/02/2012", "2012", "", 1, 0, 2000000, 0, 0, 1, 2000000, 0, "T-M2", "Mua mới"},
               {"15/06/2015", "2015", "", 0, 1, 0, 2000000, 0, 0, 0, 0, "G-M2", "Thanh lý"}});
    }
};

TEST_F(AssetColumns, EachFigureStandsUnderItsCaption)
{
    // One printed layout with its captions and rows. A book may print several: the fixed asset
    // book has two, compared in the order they were printed.
    struct Volume {
        const char* layout;
        // A caption under a group heading is written as group, slash, caption, so that two
        // quantity columns can be told apart.
        QStringList columns;
        // The rows include the group headings and totals, not just the assets.
        QList<QStringList> rows;
    };
    struct Case {
        const char* book;
        // A function and not data, because the assets have to be inserted when the case's turn
        // comes, after the tables have been emptied. The lambdas use the fixture's this and are
        // run within this test.
        std::function<void()> assets;
        // Null also has a meaning: the question must then not come up at all.
        const char* answer; // to the department question, where it is asked
        QList<Volume> volumes;
    };
    const QStringList years{"Hao mòn/Năm 2012", "Hao mòn/Năm 2013", "Hao mòn/Năm 2014", "Hao mòn/Năm 2015"};
    const QStringList costs{"Số hiệu", "Tên tài sản", "Đầu năm 2015/Số lượng", "Đầu năm 2015/Nguyên giá",
                            "Tăng trong năm/Số lượng", "Tăng trong năm/Nguyên giá", "Giảm trong năm/Số lượng",
                            "Giảm trong năm/Nguyên giá", "Cuối năm/Số lượng", "Cuối năm/Nguyên giá", "Chứng từ", "Lý do"};
    const QStringList minutes{"Mã loại", "Loại tài sản", "Số hiệu", "Tên tài sản", "Bộ phận", "Theo sổ kế toán/Số lượng",
                              "Theo sổ kế toán/Nguyên giá", "Theo sổ kế toán/Giá trị còn lại", "Theo kiểm kê/Số lượng",
                              "Ghi chú"};
    const QStringList agency{"Chứng từ/Số hiệu", "Chứng từ/Ngày", "Số hiệu", "Tên tài sản", "Quy cách", "Nước sản xuất",
                             "Năm sử dụng", "Đơn vị tính", "Số lượng", "Nguyên giá", "Chứng từ giảm"};
    // The same row is expected in both agency layouts. The answer to the question changes the
    // headings and subtotals around it, not the row.
    const QStringList f1Agency{"T-F1", "15/03/2011", "F1", "Nhà kho", "Cấp 4", "Việt Nam", "2011", "Cái", "1",
                               "20.000.000", ""};
    const auto store = [this] { wornStore(); };
    // The figures within a row are kept different wherever the assets allow it, as 4, 3, 2 and 5
    // pieces in the cost books. Subtotals and totals add up money alone and leave the quantities
    // blank. The voucher of 2014 is missing from the cost books' lists, since it already belongs
    // to the start of 2015.
    const QList<Case> cases = {
        {"Sổ tài sản cố định", store, nullptr,
         {{"brsotscd2",
           QStringList{"Số hiệu", "Tên tài sản", "Chứng từ ghi tăng/Số hiệu", "Chứng từ ghi tăng/Ngày tháng", "Nước sản xuất",
                       "Năm đưa vào sử dụng", "Nguyên giá"} + years,
           {{"211 - Nhà cửa, vật kiến trúc", "", "", "", "", "", "", "", "", "", ""},
            {"F1", "Nhà kho", "T-F1", "15/03/2011", "Việt Nam", "2011", "20.000.000", "1.000.000", "1.100.000", "1.200.000",
             "1.300.000"},
            {"Cộng Nhà cửa, vật kiến trúc", "", "", "", "", "", "20.000.000", "1.000.000", "1.100.000", "1.200.000",
             "1.300.000"},
            {"Tổng cộng", "", "", "", "", "", "20.000.000", "1.000.000", "1.100.000", "1.200.000", "1.300.000"}}},
          {"brsotscd3",
           {"Số hiệu", "Tên tài sản", "Hao mòn luỹ kế", "Giá trị còn lại", "Ghi giảm tài sản/Số hiệu",
            "Ghi giảm tài sản/Ngày tháng", "Ghi giảm tài sản/Lý do giảm"},
           {{"211 - Nhà cửa, vật kiến trúc", "", "", "", "", "", ""},
            {"F1", "Nhà kho", "4.600.000", "15.400.000", "", "", ""},
            {"Cộng Nhà cửa, vật kiến trúc", "", "4.600.000", "15.400.000", "", "", ""},
            {"Tổng cộng", "", "4.600.000", "15.400.000", "", "", ""}}}}},
        {"Sổ theo dõi hao mòn, giá trị còn lại TSCĐ tại nơi sử dụng", store, nullptr,
         {{"brtheodoihaomon",
           QStringList{"Số hiệu", "Tên tài sản", "Nơi sử dụng", "Nguyên giá"} + years +
               QStringList{"Hao mòn luỹ kế", "Giá trị còn lại"},
           {{"211 - Nhà cửa, vật kiến trúc", "", "", "", "", "", "", "", "", ""},
            {"F1", "Nhà kho", "Văn phòng", "20.000.000", "1.000.000", "1.100.000", "1.200.000", "1.300.000", "4.600.000",
             "15.400.000"},
            {"Cộng Nhà cửa, vật kiến trúc", "", "", "20.000.000", "1.000.000", "1.100.000", "1.200.000", "1.300.000",
             "4.600.000", "15.400.000"},
            {"Tổng cộng", "", "", "20.000.000", "1.000.000", "1.100.000", "1.200.000", "1.300.000", "4.600.000",
             "15.400.000"}}}}},
        {"Sổ theo dõi tài sản cơ quan", store, "no",
         {{"brsotscoquan", agency,
           {f1Agency, {"Tổng cộng", "", "", "", "", "", "", "", "", "20.000.000", ""}}}}},
        {"Sổ theo dõi tài sản cơ quan", store, "yes",
         {{"brsotscoquan2", agency,
           {{"Phòng ban: Văn phòng", "", "", "", "", "", "", "", "", "", ""},
            {"Bộ phận: Tổ kho", "", "", "", "", "", "", "", "", "", ""},
            f1Agency,
            {"Cộng Tổ kho", "", "", "", "", "", "", "", "", "20.000.000", ""},
            {"Cộng Văn phòng", "", "", "", "", "", "", "", "", "20.000.000", ""},
            {"Tổng cộng", "", "", "", "", "", "", "", "", "20.000.000", ""}}}}},
        {"Biên bản kiểm kê TSCĐ", store, nullptr,
         {{"brbienbankiemketscd", minutes,
           {{"Phòng ban: Văn phòng", "", "", "", "", "", "", "", "", ""},
            {"211", "Nhà cửa, vật kiến trúc", "F1", "Nhà kho", "Tổ kho", "1", "20.000.000", "15.400.000", "", ""},
            {"Cộng Văn phòng", "", "", "", "", "", "20.000.000", "15.400.000", "", ""},
            {"Tổng cộng", "", "", "", "", "", "20.000.000", "15.400.000", "", ""}}}}},
        {"Biên bản kiểm kê dụng cụ lâu bền", [this] { moving("D1", "Bàn họp", "711", "Dụng cụ lâu bền"); }, nullptr,
         {{"brbienbankiemkedclb", minutes,
           {{"Phòng ban: Văn phòng", "", "", "", "", "", "", "", "", ""},
            {"711", "Dụng cụ lâu bền", "D1", "Bàn họp", "", "5", "13.000.000", "11.000.000", "", ""},
            {"Cộng Văn phòng", "", "", "", "", "", "13.000.000", "11.000.000", "", ""},
            {"Tổng cộng", "", "", "", "", "", "13.000.000", "11.000.000", "", ""}}}}},
        // Start = end less the year's increase plus its decrease; the year's
        // vouchers with their dates and their reasons, as the register joins them.
        {"Sổ theo dõi nguyên giá TSCĐ", [this] { moving("F2", "Máy chiếu", "211", "Máy móc thiết bị"); }, nullptr,
         {{"brtheodoinguyengia", costs,
           {{"211 - Máy móc thiết bị", "", "", "", "", "", "", "", "", "", "", ""},
            {"F2", "Máy chiếu", "4", "10.000.000", "3", "6.000.000", "2", "3.000.000", "5", "13.000.000",
             "T2-F2 (10/03/2015) ; G2-F2 (20/09/2015) ", "Mua thêm; Thanh lý; "},
            {"Cộng Máy móc thiết bị", "", "", "10.000.000", "", "6.000.000", "", "3.000.000", "", "13.000.000", "", ""},
            {"Tổng cộng", "", "", "10.000.000", "", "6.000.000", "", "3.000.000", "", "13.000.000", "", ""}}}}},
        {"Sổ theo dõi dụng cụ lâu bền", [this] { moving("D1", "Bàn họp", "711", "Dụng cụ lâu bền"); }, nullptr,
         {{"brtheodoidungcu", costs,
           {{"711 - Dụng cụ lâu bền", "", "", "", "", "", "", "", "", "", "", ""},
            {"D1", "Bàn họp", "4", "10.000.000", "3", "6.000.000", "2", "3.000.000", "5", "13.000.000",
             "T2-D1 (10/03/2015) ; G2-D1 (20/09/2015) ", "Mua thêm; Thanh lý; "},
            {"Cộng Dụng cụ lâu bền", "", "", "10.000.000", "", "6.000.000", "", "3.000.000", "", "13.000.000", "", ""},
            {"Tổng cộng", "", "", "10.000.000", "", "6.000.000", "", "3.000.000", "", "13.000.000", "", ""}}}}},
        {"Sổ theo dõi TSCĐ và dụng cụ nơi sử dụng", [this] { boughtAndSold(); }, nullptr,
         {{"brsotsdungcu",
           {"Nơi sử dụng", "Số hiệu", "Tên tài sản", "Đơn vị tính", "Số lượng", "Ghi tăng/Số hiệu", "Ghi tăng/Ngày",
            "Ghi tăng/Giá trị", "Ghi giảm/Số hiệu", "Ghi giảm/Ngày", "Ghi giảm/Lý do"},
           {{"Văn phòng", "M2", "Máy fax", "Cái", "", "T-M2", "01/02/2012", "2.000.000", "G-M2", "15/06/2015", "Thanh lý"},
            {"Văn phòng", "M1", "Máy in", "Cái", "3", "T-M1", "10/03/2015", "7.500.000", "", "", ""}}}}},
    };
    open();
    // Entered once before the loop: the cases share one window and this entry, and change just the
    // book.
    enter(win->controls().Txtthang, QStringLiteral("cn"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        // Five cases build the same store F1. Rows left from the case before would be printed
        // again and counted in the totals.
        exec(QStringLiteral("DELETE FROM assets.chitietNGHM"));
        exec(QStringLiteral("DELETE FROM assets.TSCD"));
        c.assets();
        // The recorder is emptied as well, so that a question asked for an earlier book is not
        // taken for this one's, nor an unused answer passed on.
        rec->texts.clear();
        rec->answers.clear();
        // The answer has to be waiting before the click, because the question comes up while the
        // click is being handled.
        if (c.answer)
            rec->answers << S(c.answer);
        choose(S(c.book));
        activate();
        click(win->controls().cmdin);
        // Checks both directions: the question appears where the case has an answer and stays away
        // where it has none.
        EXPECT_EQ(rec->texts.contains(S("Có muốn in riêng cho từng phòng, bộ phận không ?")), c.answer != nullptr);
        // An ASSERT, because the loop below reads files and runners by position and would run past
        // their end if fewer came out. It leaves the whole test, so the books after it are not
        // tried; the last recorded message is printed to help find the reason.
        ASSERT_EQ(win->lastRunners().size(), size_t(c.volumes.size())) << rec->last().toStdString();
        for (int i = 0; i < c.volumes.size(); ++i) {
            const Volume& v = c.volumes.at(i);
            SCOPED_TRACE(v.layout);
            EXPECT_EQ(files().at(i), S(v.layout));
            // The table is read back from the runner at the same position as the file name checked
            // above, so name and contents belong to one volume.
            testsupport::expectTable(testsupport::printedTable(*win->lastRunners().at(size_t(i))), v.columns, v.rows);
        }
    }
}

} // namespace
