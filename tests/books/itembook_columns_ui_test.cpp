// The budget-item books read by column: every sub-item column of every
// volume, the total and the credit column, each with a figure of its own, so
// a layout whose sub-item columns trade places, or whose total trades with a
// sub-item or the credit, fails here.
#include "books/books2_stock_fixture.h"
#include "support/printedtable.h"

namespace {

using bookstest::S;

// How the year of one case is booked.
struct Booking {
    // Debit first, credit second, as the line is booked in its normal direction. Spending debits
    // 6612 against 1111, income debits 1111 against 5111. A refund reaches the voucher with the
    // two exchanged, so these stay as the unreversed pair even for a booking that ends in a
    // refund.
    const char* no;      // the line's debit and credit accounts
    const char* co;
    // The names of the voucher line fields that carry the item and the sub-item: MucNSCD with
    // TieumucNSCD for the union's books, MucNSNN with TieumucNSNN for the state's. They are passed
    // as keys of the line's extra values, so a name that doesn't match the book under test would
    // leave its figures without an item.
    const char* itemField;
    const char* subField;
    const char* item;
    // Needs at least seven entries, because book() takes the fourth and the seventh by position.
    // The order also fixes the amounts: the position, not the code itself, decides how much the
    // first quarter puts on a sub-item.
    QStringList subs;    // the sub-items of the first quarter, in column order
    // Each case picks one that prints in its last volume and is neither the fourth nor the
    // seventh, so the three movements of the second quarter fall on three different sub-items.
    // With 13 the closing figure is 1.300.000 + 1.370.000 = 2.670.000, with 09 it is 900.000 +
    // 1.370.000 = 2.270.000.
    const char* second;  // the sub-item of the second line of the second quarter
    // Empty means a refund, booked with debit and credit exchanged. Otherwise the accounts stay as
    // they are and these fields are added to the line, which marks it as a reduction.
    QVariantMap back;    // what makes the last line a refund or a reduction
};

// Adds one year's bookings to the stock fixture. book() only writes vouchers and clears nothing,
// so a test that calls it more than once must empty the voucher tables in between.
struct ItemColumns : bookstest::StockFixture {
    // The first quarter: one line per sub-item, the n-th of n x 100.000;
    // the second quarter: 450.000 on the fourth, 1.370.000 on `second`,
    // and 80.000 back on the seventh.
    void book(const Booking& b)
    {
        QList<Line> first;
        // c counts from zero, hence c + 1. Fifteen sub-items run from 100.000 on the first to
        // 1.500.000 on the last and sum to 12.000.000; ten sum to 5.500.000. Those sums are the
        // opening balances the expected tables start from.
        for (int c = 0; c < b.subs.size(); ++c)
            first << Line{S(b.no), S(b.co), (c + 1) * 100000.0, QStringLiteral("Khoản ") + b.subs.at(c),
                          {{S(b.itemField), S(b.item)}, {S(b.subField), b.subs.at(c)}}};
        // February lies before the second quarter that the test prints, so these lines don't
        // appear one by one but together, in the single row "Số dư đầu kỳ".
        voucher(QStringLiteral("10/02/2015"), QStringLiteral("CT1"), first);
        // Builds one line of the second quarter. The amount is passed positive even for money
        // coming back; the direction comes from the accounts or from the extra fields, and the
        // sign in the expected table is the book's own doing.
        const auto line = [&](const QString& sub, double amount, bool back) {
            QVariantMap extra{{S(b.itemField), S(b.item)}, {S(b.subField), sub}};
            if (back)
                extra.insert(b.back);
            // Only a line that goes back and has no fields of its own is reversed. For the union
            // booking that gives debit 1111, credit 6612; for the income booking, whose map holds
            // idNSCD, swap stays false and the line remains debit 1111, credit 5111.
            const bool swap = back && b.back.isEmpty();
            return Line{S(swap ? b.co : b.no), S(swap ? b.no : b.co), amount,
                        (back ? QStringLiteral("Hoàn ") : QStringLiteral("Khoản ")) + sub, extra};
        };
        // Index 3 is the fourth sub-item, 04 or 6004, which closes at 400.000 + 450.000 = 850.000.
        // Both lines share one voucher, yet the book prints them as two rows, numbered 2 and 3.
        voucher(QStringLiteral("05/04/2015"), QStringLiteral("CT2"),
                {line(b.subs.at(3), 450000, false), line(S(b.second), 1370000, false)});
        // Index 6 is the seventh sub-item, 07 or 6007, which closes at 700.000 - 80.000 = 620.000.
        // The later date puts it after CT2, as row 4.
        voucher(QStringLiteral("20/05/2015"), QStringLiteral("CT3"), {line(b.subs.at(6), 80000, true)});
    }
};

// Consecutive codes with both ends included, padded with zeros to the given width: codes(6, 10, 2)
// yields 06, 07, 08, 09, 10. The padding matters because the same strings are booked as sub-items
// and expected in the captions. A start beyond the end gives an empty list.
QStringList codes(int from, int to, int width)
{
    QStringList out;
    for (int c = from; c <= to; ++c)
        out << QStringLiteral("%1").arg(c, width, 10, QLatin1Char('0'));
    return out;
}

// Each case books a year of its own, prints the second quarter and compares the volumes one after
// the other. Closing totals are the opening balance plus the period's 1.740.000: 13.740.000 with
// fifteen sub-items, 7.240.000 with ten.
TEST_F(ItemColumns, EachSubItemTheTotalAndTheCreditStandUnderTheirCaptions)
{
    // The item names that the expected heading rows repeat, such as "Mục 31 - Chi hội nghị, thăm
    // hỏi". They are inserted once, ahead of the loop, whose clean-up names only the voucher
    // tables.
    insert(db::schema::Reference, QStringLiteral("MLNSCD"),
           {{"muc", "31"}, {"tieumuc", "00"}, {"chitieu", S("Chi hội nghị, thăm hỏi")}, {"ketoan", 1}});
    insert(db::schema::Reference, QStringLiteral("MLNSCD"),
           {{"muc", "51"}, {"tieumuc", "00"}, {"chitieu", S("Thu sự nghiệp")}, {"ketoan", 1}});
    insert(db::schema::Reference, QStringLiteral("MLNSNN"), {{"muc", "6000"}, {"tieumuc", "0000"}, {"chitieu", S("Tiền lương")}});

    struct Volume {
        const char* layout;
        QStringList columns; // none: a layout the cases before read
        // Each row has as many cells as there are columns, blanks included. The total covers all
        // sub-items, not just those of the volume: the first volume shows -80.000 under "Tổng số"
        // although 07 has no column there, and its opening balance stays 12.000.000.
        QList<QStringList> rows;
    };
    struct Case {
        const char* name;
        const char* book;
        Booking booking;
        QList<Volume> volumes;
    };
    // The five columns that open every volume. The total is the fifth, so the first sub-item's
    // figure is the sixth cell of a row.
    const QStringList head{"STT", "Ngày tháng", "Số hiệu chứng từ", "Diễn giải", "Tổng số"};
    // The columns of a volume: the sub-items under the debit caption, then
    // the credit's caption where the volume has one.
    const auto columns = [&](const char* debit, const QStringList& subs, const char* credit = nullptr) {
        // Starts from a copy, so that head stays unchanged for the next volume. The group caption
        // and the sub-item are joined by a slash, as in "Ghi nợ tài khoản 661/Tiểu mục 01".
        QStringList out = head;
        for (const QString& s : subs)
            out << S(debit) + u'/' + s;
        // The credit's caption stands alone, without a group before it. Its column shows the
        // refund as 80.000, while the total and the seventh sub-item take the same line as
        // -80.000.
        if (credit)
            out << S(credit);
        return out;
    };
    const QVariantMap refund{}; // the line booked the other way round
    // Having an entry is what keeps book() from exchanging the accounts. The expected income
    // tables therefore show -80.000 with no credit column beside it.
    const QVariantMap reduction{{"idNSCD", 1}};
    // The union's codes have two digits, the state's four. For the state, 6001 takes the place of
    // 01, so position and amount agree in both: 07 and 6007 each open with 700.000.
    const QStringList union15 = codes(1, 15, 2), union10 = codes(1, 10, 2), state15 = codes(6001, 6015, 4);
    // Only the union and income volumes put these words before the code; the state volumes use the
    // bare code as the caption.
    const auto tm = [](const QStringList& c) {
        QStringList out;
        for (const QString& s : c)
            out << QStringLiteral("Tiểu mục ") + s;
        return out;
    };
    const char* debit = "Ghi nợ tài khoản 661";
    const char* income = "Chi tiết theo nội dung thu";

    // Brought forward: the first quarter, 100.000 x (1 + ... + n); the
    // period adds 450.000 + 1.370.000 - 80.000 = 1.740.000.
    const QList<Case> cases = {
        {"union spending with fifteen sub-items: three volumes, the credit in the third", "Sổ chi tiết chi hoạt động TCCĐ",
         {"6612", "1111", "MucNSCD", "TieumucNSCD", "31", union15, "13", refund},
         {{"brchitietchihdgrppbancd", columns(debit, tm(codes(1, 5, 2))),
           {{"Mục 31 - Chi hội nghị, thăm hỏi", "", "", "", "", "", "", "", "", ""},
            {"1", "", "", "Số dư đầu kỳ", "12.000.000", "100.000", "200.000", "300.000", "400.000", "500.000"},
            {"2", "05/04/2015", "CT2", "Khoản 04", "450.000", "", "", "", "450.000", ""},
            {"3", "05/04/2015", "CT2", "Khoản 13", "1.370.000", "", "", "", "", ""},
            {"4", "20/05/2015", "CT3", "Hoàn 07", "-80.000", "", "", "", "", ""},
            {"Cộng mục 31", "", "", "", "13.740.000", "100.000", "200.000", "300.000", "850.000", "500.000"},
            {"Tổng cộng", "", "", "", "13.740.000", "100.000", "200.000", "300.000", "850.000", "500.000"}}},
          {"brchitietchihdgrppbancd2", columns(debit, tm(codes(6, 10, 2))),
           {{"Mục 31 - Chi hội nghị, thăm hỏi", "", "", "", "", "", "", "", "", ""},
            {"1", "", "", "Số dư đầu kỳ", "12.000.000", "600.000", "700.000", "800.000", "900.000", "1.000.000"},
            {"2", "05/04/2015", "CT2", "Khoản 04", "450.000", "", "", "", "", ""},
            {"3", "05/04/2015", "CT2", "Khoản 13", "1.370.000", "", "", "", "", ""},
            {"4", "20/05/2015", "CT3", "Hoàn 07", "-80.000", "", "-80.000", "", "", ""},
            {"Cộng mục 31", "", "", "", "13.740.000", "600.000", "620.000", "800.000", "900.000", "1.000.000"},
            {"Tổng cộng", "", "", "", "13.740.000", "600.000", "620.000", "800.000", "900.000", "1.000.000"}}},
          {"brchitietchihdgrppbancd3", columns(debit, tm(codes(11, 15, 2)), "TK 661"),
           {{"Mục 31 - Chi hội nghị, thăm hỏi", "", "", "", "", "", "", "", "", "", ""},
            {"1", "", "", "Số dư đầu kỳ", "12.000.000", "1.100.000", "1.200.000", "1.300.000", "1.400.000", "1.500.000", ""},
            {"2", "05/04/2015", "CT2", "Khoản 04", "450.000", "", "", "", "", "", ""},
            {"3", "05/04/2015", "CT2", "Khoản 13", "1.370.000", "", "", "1.370.000", "", "", ""},
            {"4", "20/05/2015", "CT3", "Hoàn 07", "-80.000", "", "", "", "", "", "80.000"},
            {"Cộng mục 31", "", "", "", "13.740.000", "1.100.000", "1.200.000", "2.670.000", "1.400.000", "1.500.000",
             "80.000"},
            {"Tổng cộng", "", "", "", "13.740.000", "1.100.000", "1.200.000", "2.670.000", "1.400.000", "1.500.000",
             "80.000"}}}}},
        {"union spending up to sub-item 10: the credit beside 06-10", "Sổ chi tiết chi hoạt động TCCĐ",
         {"6612", "1111", "MucNSCD", "TieumucNSCD", "31", union10, "09", refund},
         {{"brchitietchihdgrppbancd", columns(debit, tm(codes(1, 5, 2))),
           {{"Mục 31 - Chi hội nghị, thăm hỏi", "", "", "", "", "", "", "", "", ""},
            {"1", "", "", "Số dư đầu kỳ", "5.500.000", "100.000", "200.000", "300.000", "400.000", "500.000"},
            {"2", "05/04/2015", "CT2", "Khoản 04", "450.000", "", "", "", "450.000", ""},
            {"3", "05/04/2015", "CT2", "Khoản 09", "1.370.000", "", "", "", "", ""},
            {"4", "20/05/2015", "CT3", "Hoàn 07", "-80.000", "", "", "", "", ""},
            {"Cộng mục 31", "", "", "", "7.240.000", "100.000", "200.000", "300.000", "850.000", "500.000"},
            {"Tổng cộng", "", "", "", "7.240.000", "100.000", "200.000", "300.000", "850.000", "500.000"}}},
          {"brchitietchihdgrppbancd2m", columns(debit, tm(codes(6, 10, 2)), "TK 661"),
           {{"Mục 31 - Chi hội nghị, thăm hỏi", "", "", "", "", "", "", "", "", "", ""},
            {"1", "", "", "Số dư đầu kỳ", "5.500.000", "600.000", "700.000", "800.000", "900.000", "1.000.000", ""},
            {"2", "05/04/2015", "CT2", "Khoản 04", "450.000", "", "", "", "", "", ""},
            {"3", "05/04/2015", "CT2", "Khoản 09", "1.370.000", "", "", "", "1.370.000", "", ""},
            {"4", "20/05/2015", "CT3", "Hoàn 07", "-80.000", "", "-80.000", "", "", "", "80.000"},
            {"Cộng mục 31", "", "", "", "7.240.000", "600.000", "620.000", "800.000", "2.270.000", "1.000.000", "80.000"},
            {"Tổng cộng", "", "", "", "7.240.000", "600.000", "620.000", "800.000", "2.270.000", "1.000.000", "80.000"}}}}},
        {"income with fifteen sub-items: a reduction negated, no credit column", "Sổ thu sự nghiệp",
         {"1111", "5111", "MucNSCD", "TieumucNSCD", "51", union15, "13", reduction},
         {{"brchitietchihdgrppbancd", {}, {}},
          {"brchitietchihdgrppbancd2", {}, {}},
          {"brchitietchihdgrppbancd3SN", columns(income, tm(codes(11, 15, 2))),
           {{"Mục 51 - Thu sự nghiệp", "", "", "", "", "", "", "", "", ""},
            {"1", "", "", "Số dư đầu kỳ", "12.000.000", "1.100.000", "1.200.000", "1.300.000", "1.400.000", "1.500.000"},
            {"2", "05/04/2015", "CT2", "Khoản 04", "450.000", "", "", "", "", ""},
            {"3", "05/04/2015", "CT2", "Khoản 13", "1.370.000", "", "", "1.370.000", "", ""},
            {"4", "20/05/2015", "CT3", "Hoàn 07", "-80.000", "", "", "", "", ""},
            {"Cộng mục 51", "", "", "", "13.740.000", "1.100.000", "1.200.000", "2.670.000", "1.400.000", "1.500.000"},
            {"Tổng cộng", "", "", "", "13.740.000", "1.100.000", "1.200.000", "2.670.000", "1.400.000", "1.500.000"}}}}},
        {"income up to sub-item 10: 06-10 without a credit column", "Sổ thu sự nghiệp",
         {"1111", "5111", "MucNSCD", "TieumucNSCD", "51", union10, "09", reduction},
         {{"brchitietchihdgrppbancd", {}, {}},
          {"brchitietchihdgrppbancd2mSN", columns(income, tm(codes(6, 10, 2))),
           {{"Mục 51 - Thu sự nghiệp", "", "", "", "", "", "", "", "", ""},
            {"1", "", "", "Số dư đầu kỳ", "5.500.000", "600.000", "700.000", "800.000", "900.000", "1.000.000"},
            {"2", "05/04/2015", "CT2", "Khoản 04", "450.000", "", "", "", "", ""},
            {"3", "05/04/2015", "CT2", "Khoản 09", "1.370.000", "", "", "", "1.370.000", ""},
            {"4", "20/05/2015", "CT3", "Hoàn 07", "-80.000", "", "-80.000", "", "", ""},
            {"Cộng mục 51", "", "", "", "7.240.000", "600.000", "620.000", "800.000", "2.270.000", "1.000.000"},
            {"Tổng cộng", "", "", "", "7.240.000", "600.000", "620.000", "800.000", "2.270.000", "1.000.000"}}}}},
        // The state's columns are the sub-items in use, in order: 6001 the
        // first, 6006 ending the first volume and opening the second.
        {"state spending with fifteen sub-items: columns 1-6, 6-11, 12-15 and the credit",
         "Sổ chi tiết chi hoạt động NSNN",
         {"6612", "1111", "MucNSNN", "TieumucNSNN", "6000", state15, "6013", refund},
         {{"brchitietchihdgrppban", columns(debit, codes(6001, 6006, 4)),
           {{"Mục 6000 - Tiền lương", "", "", "", "", "", "", "", "", "", ""},
            {"1", "", "", "Số dư đầu kỳ", "12.000.000", "100.000", "200.000", "300.000", "400.000", "500.000", "600.000"},
            {"2", "05/04/2015", "CT2", "Khoản 6004", "450.000", "", "", "", "450.000", "", ""},
            {"3", "05/04/2015", "CT2", "Khoản 6013", "1.370.000", "", "", "", "", "", ""},
            {"4", "20/05/2015", "CT3", "Hoàn 6007", "-80.000", "", "", "", "", "", ""},
            {"Cộng mục 6000", "", "", "", "13.740.000", "100.000", "200.000", "300.000", "850.000", "500.000", "600.000"},
            {"Tổng cộng", "", "", "", "13.740.000", "100.000", "200.000", "300.000", "850.000", "500.000", "600.000"}}},
          {"brchitietchihdgrppban2", columns(debit, codes(6006, 6011, 4)),
           {{"Mục 6000 - Tiền lương", "", "", "", "", "", "", "", "", "", ""},
            {"1", "", "", "Số dư đầu kỳ", "12.000.000", "600.000", "700.000", "800.000", "900.000", "1.000.000",
             "1.100.000"},
            {"2", "05/04/2015", "CT2", "Khoản 6004", "450.000", "", "", "", "", "", ""},
            {"3", "05/04/2015", "CT2", "Khoản 6013", "1.370.000", "", "", "", "", "", ""},
            {"4", "20/05/2015", "CT3", "Hoàn 6007", "-80.000", "", "-80.000", "", "", "", ""},
            {"Cộng mục 6000", "", "", "", "13.740.000", "600.000", "620.000", "800.000", "900.000", "1.000.000",
             "1.100.000"},
            {"Tổng cộng", "", "", "", "13.740.000", "600.000", "620.000", "800.000", "900.000", "1.000.000", "1.100.000"}}},
          {"brchitietchihdgrppban3", columns(debit, codes(6012, 6015, 4), "TK 661"),
           {{"Mục 6000 - Tiền lương", "", "", "", "", "", "", "", "", ""},
            {"1", "", "", "Số dư đầu kỳ", "12.000.000", "1.200.000", "1.300.000", "1.400.000", "1.500.000", ""},
            {"2", "05/04/2015", "CT2", "Khoản 6004", "450.000", "", "", "", "", ""},
            {"3", "05/04/2015", "CT2", "Khoản 6013", "1.370.000", "", "1.370.000", "", "", ""},
            {"4", "20/05/2015", "CT3", "Hoàn 6007", "-80.000", "", "", "", "", "80.000"},
            {"Cộng mục 6000", "", "", "", "13.740.000", "1.200.000", "2.670.000", "1.400.000", "1.500.000", "80.000"},
            {"Tổng cộng", "", "", "", "13.740.000", "1.200.000", "2.670.000", "1.400.000", "1.500.000", "80.000"}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without emptying the tables, the first case's 12.000.000 on item 31 would still be there
        // when the second books 5.500.000 on the same item and accounts. The voucher numbers CT1
        // to CT3 also repeat from case to case.
        exec(QStringLiteral("DELETE FROM finance.chitietct"));
        exec(QStringLiteral("DELETE FROM finance.tonghopchitietct"));
        exec(QStringLiteral("DELETE FROM finance.chungtu"));
        book(c.booking);
        // The window is opened in the first pass, after that case's vouchers are written, and then
        // reused. Later cases thus also show that a window already open prints the new bookings.
        if (!win)
            open();
        choose(S(c.book));
        // The second quarter splits the year: February is brought forward, April and May are
        // listed line by line.
        enter(win->controls().Txtthang, QStringLiteral("q2"));
        activate();
        click(win->controls().cmdin);
        // An assertion rather than an expectation, since the loop below uses the number of
        // expected volumes to index the runners; with fewer printed, at() would fail out of range.
        ASSERT_EQ(win->lastRunners().size(), size_t(c.volumes.size())) << rec->last().toStdString();
        for (int i = 0; i < c.volumes.size(); ++i) {
            const Volume& v = c.volumes.at(i);
            SCOPED_TRACE(v.layout);
            // Volumes are matched by position, so both the choice of layouts and their order are
            // checked, including for those whose table isn't compared.
            EXPECT_EQ(files().at(i), S(v.layout));
            // Without columns only the layout's name is checked. The income cases use this for
            // volumes whose layouts the union spending cases have already compared cell by cell.
            if (!v.columns.isEmpty())
                testsupport::expectTable(testsupport::printedTable(*win->lastRunners().at(size_t(i))), v.columns,
                                         v.rows);
        }
    }
}

// The item summaries: the period and the year to date, of all sources and of
// the book's own (the union's fund, or the state's), each a figure of its
// own: 31 / 6000 spent 1.000.000 (union) and 700.000 (state) in February,
// 300.000 and 200.000 in April; 37 / 6050 60.000 (state) in February and
// 40.000 (union) in April.
TEST_F(ItemColumns, TheSummariesPeriodYearAndOwnFundStandUnderTheirCaptions)
{
    for (auto [muc, name] : {std::pair{"31", "Chi hội nghị, thăm hỏi"}, std::pair{"37", "Chi khác"}})
        insert(db::schema::Reference, QStringLiteral("MLNSCD"), {{"muc", muc}, {"tieumuc", "00"}, {"chitieu", S(name)}, {"ketoan", 1}});
    for (auto [muc, name] : {std::pair{"6000", "Tiền lương"}, std::pair{"6050", "Tiền công"}})
        insert(db::schema::Reference, QStringLiteral("MLNSNN"), {{"muc", muc}, {"tieumuc", "0000"}, {"chitieu", S(name)}});
    const QString state = S("Kinh phí Nhà nước");
    // Every line carries both a union and a state item, so one set of vouchers feeds both
    // summaries: C1 counts under 31 in one and under 6000 in the other.
    struct Spent {
        const char* date;
        const char* number;
        const char* unionItem;
        const char* stateItem;
        double amount;
        // Decides whether the amount also enters the own fund's columns. For item 31 the year to
        // date is 2.200.000 from all sources, of which the union's fund paid 1.000.000 + 300.000 =
        // 1.300.000 and the state 700.000 + 200.000 = 900.000.
        QString source;
    };
    // One line a voucher: each summary line stands for its line alone.
    for (const Spent& x : {Spent{"10/02/2015", "C1", "31", "6000", 1000000, bookstest::kNguonCD},
                           Spent{"11/02/2015", "C2", "31", "6000", 700000, state},
                           Spent{"12/02/2015", "C3", "37", "6050", 60000, state},
                           Spent{"05/04/2015", "C4", "31", "6000", 300000, bookstest::kNguonCD},
                           Spent{"06/04/2015", "C5", "31", "6000", 200000, state},
                           Spent{"07/04/2015", "C6", "37", "6050", 40000, bookstest::kNguonCD}})
        voucher(S(x.date), S(x.number),
                {{"6612", "1111", x.amount, S("Chi"),
                  {{"MucNSCD", S(x.unionItem)}, {"TieumucNSCD", "01"}, {"MucNSNN", S(x.stateItem)}, {"TieumucNSNN", "0001"},
                   {"tennguonkinhphino", x.source}}}});
    struct Case {
        const char* book;
        const char* own; // the caption over the own fund's columns
        QList<QStringList> rows;
    };
    // A fund that paid nothing in the period prints a blank, not a zero: 6050 had only union money
    // in April, so its state figure for the period is empty while the year to date shows
    // February's 60.000.
    const QList<Case> cases = {
        {"Sổ tổng hợp chi hoạt động TCCĐ", "Trong đó ngân sách CĐ",
         {{"31", "Chi hội nghị, thăm hỏi", "500.000", "2.200.000", "300.000", "1.300.000"},
          {"37", "Chi khác", "40.000", "100.000", "40.000", "40.000"},
          {"Tổng cộng", "", "540.000", "2.300.000", "340.000", "1.340.000"}}},
        {"Sổ tổng hợp chi hoạt động NSNN", "Trong đó ngân sách NN",
         {{"6000", "Tiền lương", "500.000", "2.200.000", "200.000", "900.000"},
          {"6050", "Tiền công", "40.000", "100.000", "", "60.000"},
          {"Tổng cộng", "", "540.000", "2.300.000", "200.000", "960.000"}}},
    };
    // All vouchers are in place by now and both cases only read them, so one window serves both
    // and nothing is cleared between them.
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        choose(S(c.book));
        enter(win->controls().Txtthang, QStringLiteral("q2"));
        activate();
        click(win->controls().cmdin);
        ASSERT_EQ(win->lastRunners().size(), 1u) << rec->last().toStdString();
        // Both books print through the same layout, so its name can't tell them apart; the caption
        // over the last two columns and the rows do.
        EXPECT_EQ(files(), QStringList{QStringLiteral("brthopchihdgrppbancd")});
        const QString own = S(c.own);
        testsupport::expectTable(testsupport::printedTable(*win->lastRunners().front()),
                                 {S("Mục"), S("Nội dung"), S("Tổng số/Trong kỳ"), S("Tổng số/Luỹ kế từ đầu năm"),
                                  own + S("/Trong kỳ"), own + S("/Luỹ kế từ đầu năm")},
                                 c.rows);
    }
}

} // namespace
