/*
 * Prints the stock, union, asset and budget-item books through the books' window and checks the
 * layouts chosen, the window titles, the formula fields and the texts on the pages. A test first
 * seeds a year of vouchers, openings or assets, then picks a book by its Vietnamese title, enters
 * a period and runs it; the pages come back as one list of texts per volume. Window and recorder
 * are shared by the calls within a test, so a typed period, a queued answer or a recorded message
 * lasts until it is replaced or cleared. Some tests also read the finance, assets and work tables
 * afterwards, because printing a book leaves rows there.
 */
#include "books/books2_stock_fixture.h"
#include "support/runcontexts.h"
#include "books/assetbooks.h"
#include "support/sharedfiles.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QComboBox>
#include "support/seed.h"

using bookstest::holdsRun;
using bookstest::lines;

namespace {

using bookstest::S;

// Adds to the fixture the two ways these tests print a book: by title and period alone, or with an
// account typed as well. Both go through the window's controls, so the tests cover the control
// handling together with the figures.
struct StockBooks : bookstest::StockFixture {
    QList<QStringList> book(const char* name, const char* period)
    {
        // The window is opened on the first call alone. A test that must type dates or take a lock
        // beforehand calls open() itself, and this call then keeps that window and what was typed
        // in it.
        if (!win)
            open();
        choose(S(name));
        // An empty period leaves the period controls alone instead of clearing them: the asset
        // tests enter "q2" or custom dates once and then print several books with "".
        if (*period)
            enter(win->controls().Txtthang, S(period));
        return run();
    }
    QList<QStringList> stockBook(const char* name, const char* period)
    {
        if (!win)
            open();
        choose(S(name));
        // The account is typed with key events and left with Tab, so the combo box goes through
        // the same focus and key handling as under a user's hands before the period is entered.
        win->controls().DBCombotaikhoan->setFocus();
        keys(win->controls().DBCombotaikhoan, QStringLiteral("152"));
        QTest::keyClick(win->controls().DBCombotaikhoan, Qt::Key_Tab);
        enter(win->controls().Txtthang, S(period));
        return run();
    }
};

// --- materials ---

TEST_F(StockBooks, MaterialsOfTheSecondQuarterAndTheYearsSummaryLeftBehind)
{
    // The year's vouchers go in before the materials, and both before the window opens inside
    // stockBook().
    fillYear();
    materials();
    QList<QStringList> v = stockBook("Sổ chi tiết Vật liệu,DC,SP,HH", "q2");
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    EXPECT_EQ(files(), QStringList{QStringLiteral("brsochitietvattuhh2")});
    EXPECT_EQ(win->lastRunners().front()->windowTitle(), QStringLiteral("So chi tiet vat lieu, hang hoa"));
    EXPECT_EQ(formula(0, "lbltaikhoan"), QStringLiteral("Tài khoản 152 : "));
    EXPECT_EQ(formula(0, "tieudethoigian"), QStringLiteral("Quý II - 2015"));
    const QStringList& t = v[0];
    // The opening is 30 reams at 50.000, which makes 1.500.000. PX1 issues 25 of them for
    // 1.250.000, and the balance after it is 5 for 250.000.
    EXPECT_TRUE(holdsRun(t, {S("Kho: Kho văn phòng"), S("Giấy A4 (Gram)"), S("Tồn đầu kỳ"), S("50.000"), S("30"),
                             S("1.500.000")}));
    EXPECT_TRUE(holdsRun(t, {S("20/04/2015"), S("PX1"), S("Xuất giấy"), S("50.000"), S("25"), S("1.250.000"), S("5"),
                             S("250.000")}));
    // PX1 alone takes the stock from 30 to 5 in this quarter, so a receipt number on the page
    // would mean that a line from outside the period was listed.
    EXPECT_FALSE(t.contains(S("PN1")));
    EXPECT_FALSE(t.contains(S("PN2")));

    // The summary of the same quarter has to agree with the detail book just printed: 30 opening,
    // 25 issued, 5 left, on a single row.
    v = stockBook("Bảng tổng hợp chi tiết Vật liệu,DC,SP,HH", "q2");
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(files(), QStringList{QStringLiteral("brsothopvattuhh2")});
    EXPECT_TRUE(holdsRun(v[0], {S("1"), S("Giấy A4"), S("30"), S("1.500.000"), S("25"), S("1.250.000"), S("5"),
                                S("250.000")}));
    // The finance file's summary holds the whole year again.
    const db::Recordset y = s.query(QStringLiteral("SELECT soluongton, sotienvndton FROM finance.tonghopvattuHH"));
    // The table keeps quantities and amounts in thousandths, so 15 reams are stored as 15000. The
    // quarter just printed closes at 5; finding 15 here shows that its own closing figure was not
    // left behind in the table.
    ASSERT_EQ(y.recordCount(), 1);
    EXPECT_DOUBLE_EQ(y.valueAt(0, 0).toDouble(), 15 * 1000.0);
    EXPECT_DOUBLE_EQ(y.valueAt(0, 1).toDouble(), 750000 * 1000.0);

    // The third quarter: nothing issued, received 10 on 10/07; an empty
    // account prints nothing.
    v = stockBook("Bảng tổng hợp chi tiết Vật liệu,DC,SP,HH", "q3");
    ASSERT_EQ(v.size(), 1);
    // The opening is the second quarter's closing, 5 for 250.000; with the 10 received for 500.000
    // it closes at 15 for 750.000. With nothing issued, the expected texts go from the receipt
    // straight to the closing figures.
    EXPECT_TRUE(holdsRun(v[0], {S("Giấy A4"), S("5"), S("250.000"), S("10"), S("500.000"), S("15"), S("750.000")}));
}

// --- grassroots ---

TEST_F(StockBooks, GrassrootsBookOfTheSecondQuarterInThreeVolumes)
{
    grassrootsYear();
    QList<QStringList> v = book("Sổ thu chi tài chính công đoàn cơ sở", "q2");
    ASSERT_EQ(v.size(), 3) << rec->last().toStdString();
    // Each preview is drawn before the book's next job, and so is the active
    // window then: the next preview is still the books' window's own, not
    // the one before it (closing the first would close them all).
    int previews = 0;
    // The search covers the top-level widgets of the whole application, so a preview still alive
    // from elsewhere would be counted too and break the total of three.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("report::ReportPreview")) {
            ++previews;
            // A preview without a parent passes as well: the null check comes first, and window()
            // then climbs from the parent to its top-level window, so a preview nested deeper in
            // another one would also be found.
            EXPECT_FALSE(w->parentWidget() && w->parentWidget()->window()->inherits("report::ReportPreview"))
                << w->windowTitle().toStdString();
        }
    EXPECT_EQ(previews, 3);
    // The volumes are known by position from here on: v[0] is the first layout in this list and
    // v[2] the third.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("brsothuchicdcs"), QStringLiteral("brsothuchicdcs2a"),
                                    QStringLiteral("brsothuchicdcs3")}));
    EXPECT_EQ(win->lastRunners().at(2)->windowTitle(), QStringLiteral("So thu chi tai chinh cong doan co so (Tap 3)"));
    EXPECT_EQ(win->lastRunners().at(2)->windowLeft(), 230);
    const QStringList& t = v[0];
    // The opening stands as a numbered row of its own under item 26, sub-item 00. The reduction of
    // income on PC2 is printed as a negative receipt, -200.000, and not moved to the spending
    // part.
    EXPECT_TRUE(holdsRun(t, {S("Phần 1"), S("1"), S("Số dư đầu kỳ"), S("26"), S("00"), S("4.400.000"), S("2"),
                             S("10/04/2015"), S("PC2"), S("Giảm thu đoàn phí"), S("23"), S("01"), S("-200.000"), S("3"),
                             S("20/04/2015"), S("PT2"), S("Thu khác"), S("44"), S("01"), S("300.000")}));
    // Numbering starts again at 1 in the second part, so PC3 is row 1 there although part 1 has
    // already used the numbers 1 to 3.
    EXPECT_TRUE(holdsRun(t, {S("Phần 2"), S("1"), S("25/04/2015"), S("PC3"), S("Chi phụ cấp"), S("30"), S("01"),
                             S("150.000")}));
    EXPECT_FALSE(t.contains(S("PC1")));
    // A spending voucher shows in the first and third volumes but not in the second. Checking both
    // its presence and its absence catches volumes that are given each other's rows.
    EXPECT_FALSE(v[1].contains(S("PC3")));
    EXPECT_TRUE(v[2].contains(S("PC3")));

    // From 1 January the opening row holds item 26 alone.
    v = book("Sổ thu chi tài chính công đoàn cơ sở", "q1");
    ASSERT_EQ(v.size(), 3);
    // The second quarter opened at 4.400.000 and the year opens at 4.000.000; the 400.000 between
    // them is the first quarter's net movement, which has to be absent here.
    EXPECT_TRUE(holdsRun(v[0], {S("1"), S("Số dư đầu kỳ"), S("26"), S("00"), S("4.000.000")}));
}

// The fund's opening typed on account 461 without an item opens the book as
// item 26 does.
TEST_F(StockBooks, GrassrootsBookOpensWithAFundTypedWithoutAnItem)
{
    grassrootsYear();
    // The update has no WHERE clause: every opening row moves to account 461 and loses its item
    // and sub-item, so no opening with an item is left that could produce the expected row by
    // itself.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.sodudaunam SET matk = '461', MucNSCD = NULL, TieumucNSCD = NULL")));
    QList<QStringList> v = book("Sổ thu chi tài chính công đoàn cơ sở", "q1");
    ASSERT_EQ(v.size(), 3) << rec->last().toStdString();
    // The figures are those of the test above, 4.000.000 for the first quarter and 4.400.000 for
    // the second: the opening without an item must neither be dropped nor counted twice when the
    // first quarter is brought forward.
    EXPECT_TRUE(holdsRun(v[0], {S("1"), S("Số dư đầu kỳ"), S("26"), S("00"), S("4.000.000")}));
    v = book("Sổ thu chi tài chính công đoàn cơ sở", "q2");
    ASSERT_EQ(v.size(), 3);
    EXPECT_TRUE(holdsRun(v[0], {S("1"), S("Số dư đầu kỳ"), S("26"), S("00"), S("4.400.000")}));
}

// --- assets ---

struct AssetBooks : StockBooks {
    // The assets listed by a book (of A1..A4), over all its previews.
    QStringList listed(const char* name)
    {
        // The empty period keeps whatever the test entered last. The result follows the order A1
        // to A4 and not the order on the pages, and an asset found in several volumes is listed
        // once. Cells are compared whole, so a card number such as "T-A1" does not count as A1.
        const QList<QStringList> v = book(name, "");
        QStringList out;
        for (const char* a : {"A1", "A2", "A3", "A4"})
            for (const QStringList& t : v)
                if (t.contains(S(a)) && !out.contains(S(a)))
                    out << S(a);
        return out;
    }
};

// A2 is bought and sold within 2015, so it belongs to the books that follow a year's movements but
// not to the stock-taking of fixed assets. A3 appears in the durable-tool books, and A4 is
// expected in none of the eight.
TEST_F(AssetBooks, EachBookListsTheAssetsOfItsYear)
{
    fillYear();
    assets();
    open();
    // The quarter is typed once and stays for all the books below. They still report on the whole
    // of 2015, as the year headings further down show.
    enter(win->controls().Txtthang, QStringLiteral("q2"));
    // The agency register asks whether to print each department apart; the answer has to be queued
    // before the loop reaches that book.
    rec->answers << QStringLiteral("no");
    struct Case {
        const char* book;
        QStringList assets;
    };
    // The tools book and the cost book both write marks on the assets. Running them in one loop
    // also shows that marks left by one book do not change what the next one lists.
    for (const Case& c : {Case{"Sổ tài sản cố định", {"A1", "A2"}},
                          Case{"Sổ theo dõi TSCĐ và dụng cụ nơi sử dụng", {"A2"}},
                          Case{"Sổ theo dõi tài sản cơ quan", {"A1"}},
                          Case{"Sổ theo dõi hao mòn, giá trị còn lại TSCĐ tại nơi sử dụng", {"A1"}},
                          Case{"Sổ theo dõi nguyên giá TSCĐ", {"A1", "A2"}},
                          Case{"Sổ theo dõi dụng cụ lâu bền", {"A3"}},
                          Case{"Biên bản kiểm kê TSCĐ", {"A1"}},
                          Case{"Biên bản kiểm kê dụng cụ lâu bền", {"A3"}}})
        EXPECT_EQ(listed(c.book), c.assets) << c.book;

    // The fixed-asset book: each year's wear and the decrease in volume 2.
    QList<QStringList> v = book("Sổ tài sản cố định", "");
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("brsotscd2"), QStringLiteral("brsotscd3")}));
    EXPECT_EQ(win->lastRunners().at(1)->windowTitle(), QStringLiteral("So tai san co dinh (Tap 2)"));
    // The four year columns end at the year of the book: for 2015 they are 2012, 2013, 2014 and
    // 2015.
    for (auto [f, y] : {std::pair{"fnam1", "2012"}, std::pair{"fnam2", "2013"}, std::pair{"fnam3", "2014"},
                        std::pair{"fnam4", "2015"}})
        EXPECT_EQ(formula(0, f), S(y)) << f;
    // A1 cost 12.000.000 and wears by 2.400.000 in 2014 and again in 2015. Volume 2 carries the
    // sum, 4.800.000, and the value left, 12.000.000 - 4.800.000 = 7.200.000.
    EXPECT_TRUE(holdsRun(v[0], {S("A1"), S("Máy tính"), S("T-A1"), S("15/03/2014"), S("12.000.000"), S("2.400.000"),
                                S("2.400.000")}));
    EXPECT_TRUE(holdsRun(v[1], {S("A2"), S("Máy in"), S("G-A2"), S("20/03/2015"), S("Thanh lý")}));
    EXPECT_TRUE(holdsRun(v[1], {S("A1"), S("Máy tính"), S("4.800.000"), S("7.200.000")}));

    // Cost tracking: A2 bought and sold in the year; the marks stay.
    book("Sổ theo dõi nguyên giá TSCĐ", "");
    // The columns go in pairs of quantity and cost, in thousandths: nam3 and nam4 hold the
    // increase, nam5 and nam6 the decrease, and nam7 the quantity at the end. One printer bought
    // and sold gives 1000 in, 1000 out and 0 left.
    const db::Recordset a2 = s.query(QStringLiteral("SELECT nam3, nam4, nam5, nam6, nam7, nam8 FROM work.tscdtemp WHERE"
                                                    " SohieuTS='A2'"));
    ASSERT_EQ(a2.recordCount(), 1);
    EXPECT_EQ(a2.valueAt(0, 0).toDouble(), 1000.0);
    EXPECT_EQ(a2.valueAt(0, 1).toDouble(), 6000000 * 1000.0);
    EXPECT_EQ(a2.valueAt(0, 2).toDouble(), 1000.0);
    EXPECT_EQ(a2.valueAt(0, 3).toDouble(), 6000000 * 1000.0);
    EXPECT_EQ(a2.valueAt(0, 4).toDouble(), 0.0);
    // The cost book marks its assets with 2 and sets the others to 0. A3 had its mark from the
    // tools book in the loop above and is back at 0 here. The inner ORDER BY is there so that the
    // marks are joined in asset order.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT group_concat(SohieuTS || ':' || CAST(nam10 AS INTEGER), ' ') FROM (SELECT * FROM"
                                      " assets.TSCD ORDER BY SohieuTS)"))
                  .toString(),
              QStringLiteral("A1:2 A2:2 A3:0 A4:0"));
    EXPECT_EQ(formula(0, "fnam1"), QStringLiteral("2015"));
}

// A cost book printed again changes no asset's mark: it writes nothing to the
// assets file, so another machine's pending save of that file holds it up no
// more than any other book (it used to wait for the write lock and fail).
TEST_F(AssetBooks, ACostBookPrintedAgainWaitsForNoSaveOfTheAssetsFile)
{
    fillYear();
    assets();
    // The first print must come before the lock is taken: it is the one that writes the marks. The
    // second print then finds them already as it needs them.
    ASSERT_EQ(book("Sổ theo dõi nguyên giá TSCĐ", "").size(), 1);
    testsupport::OtherMachineWrite other;
    ASSERT_TRUE(other.hold(s.pathOf(db::schema::Assets)));
    testsupport::ShortWriteWait wait(s);
    // Messages of the first print are dropped, so the check below speaks for the second print
    // alone.
    rec->texts.clear();
    const QList<QStringList> again = book("Sổ theo dõi nguyên giá TSCĐ", "");
    ASSERT_EQ(again.size(), 1) << rec->last().toStdString();
    EXPECT_TRUE(rec->texts.isEmpty());
    // The lock is still held at this point. Had the second print tried to write to the assets
    // file, it would have had to wait, and the count would not be 0.
    EXPECT_EQ(wait.waits, 0);
    EXPECT_TRUE(holdsRun(again[0], {S("A1")}));
}

// The cost books' marks are rows of the assets file alone: another
// machine's pending save of the finance file holds up neither their first
// print, which marks the assets, nor its figures.
TEST_F(AssetBooks, CostBooksWaitForNoSaveOfTheFinanceFile)
{
    fillYear();
    assets();
    // The window is opened before the finance file is locked, so that what is measured is the
    // printing and not the opening of the window.
    open();
    testsupport::OtherMachineWrite other;
    ASSERT_TRUE(other.hold(s.pathOf(db::schema::Finance)));
    testsupport::ShortWriteWait wait(s);
    rec->texts.clear();
    const QList<QStringList> costs = book("Sổ theo dõi nguyên giá TSCĐ", "");
    ASSERT_EQ(costs.size(), 1) << rec->last().toStdString();
    // Start, increase, decrease, end: A1 held all year, A2 bought and sold in it.
    EXPECT_TRUE(holdsRun(costs[0], {S("A1"), S("Máy tính"), S("1"), S("12.000.000"), S("1"), S("12.000.000")}));
    EXPECT_TRUE(holdsRun(costs[0], {S("A2"), S("Máy in"), S("1"), S("6.000.000"), S("1"), S("6.000.000")}));
    // The group total joins both assets: 12.000.000 at the start, plus 6.000.000 bought, less
    // 6.000.000 sold, leaves 12.000.000.
    EXPECT_TRUE(holdsRun(costs[0], {S("Cộng Máy móc thiết bị"), S("12.000.000"), S("6.000.000"), S("6.000.000"),
                                    S("12.000.000")}));
    const QList<QStringList> tools = book("Sổ theo dõi dụng cụ lâu bền", "");
    ASSERT_EQ(tools.size(), 1) << rec->last().toStdString();
    EXPECT_TRUE(holdsRun(tools[0], {S("A3"), S("Bàn làm việc"), S("2"), S("3.000.000"), S("2"), S("3.000.000")}));
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    EXPECT_EQ(wait.waits, 0);
    // The tools book marked last: A3 held from before the year.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT group_concat(SohieuTS || ':' || CAST(nam10 AS INTEGER), ' ') FROM (SELECT * FROM"
                                      " assets.TSCD ORDER BY SohieuTS)"))
                  .toString(),
              QStringLiteral("A1:0 A2:0 A3:1 A4:0"));
}

// An asset kept on the register without any ledger row (brought over from an
// old register), with a year's wear typed on it: the books show the
// register's own values.
TEST_F(AssetBooks, AnAssetWithoutLedgerRowsShowsTheRegistersValues)
{
    fillYear();
    assets();
    // The empty list at the end leaves A5 without ledger rows. The id returned is needed to type
    // one year's wear on that asset alone.
    const qint64 a5 = asset("A5", "Tủ tài liệu", "211", "Máy móc thiết bị", "01/06/2012", "", 1, 5000000, 3000000, "", {});
    // The wear of 2013: the second year column of a 2015 book.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE assets.TSCD SET nam2 = ? WHERE ID = ?"), {1000000 * 1000.0, a5}));
    open();
    rec->answers << QStringLiteral("no");
    QList<QStringList> v = book("Sổ tài sản cố định", "");
    ASSERT_EQ(v.size(), 2) << rec->last().toStdString();
    EXPECT_TRUE(holdsRun(v[0], {S("A5"), S("Tủ tài liệu"), S("T-A5"), S("01/06/2012"), S("5.000.000"), S("1.000.000")}));
    // The accumulated wear is the register's 3.000.000, not the 1.000.000 typed for 2013, and the
    // value left is 5.000.000 - 3.000.000 = 2.000.000. Adding up the year columns in place of the
    // register's total would give 4.000.000.
    EXPECT_TRUE(holdsRun(v[1], {S("A5"), S("Tủ tài liệu"), S("3.000.000"), S("2.000.000")}));
    v = book("Sổ theo dõi hao mòn, giá trị còn lại TSCĐ tại nơi sử dụng", "");
    ASSERT_EQ(v.size(), 1);
    EXPECT_TRUE(holdsRun(v[0], {S("A5"), S("Tủ tài liệu"), S("Văn phòng"), S("5.000.000"), S("1.000.000"), S("3.000.000"),
                                S("2.000.000")}));
    // A1's own 2014 and 2015 wear still come from its ledger.
    EXPECT_TRUE(holdsRun(v[0], {S("A1"), S("Máy tính"), S("Văn phòng"), S("12.000.000"), S("2.400.000"), S("2.400.000"),
                                S("4.800.000"), S("7.200.000")}));
}

// The range runs from October 2014 to March 2015 on purpose: as its ends lie in different years,
// the heading shows which end a book takes its year from.
TEST_F(AssetBooks, CustomDatesChooseTheYearByBookAndSectionsAskForTheDepartmentLayout)
{
    fillYear();
    assets();
    open();
    enter(win->controls().Txtngay1, QStringLiteral("01/10/2014"));
    enter(win->controls().Txtngay2, QStringLiteral("31/03/2015"));
    // Typing the dates is enough to switch the window to custom dates; the test does not click the
    // option itself.
    EXPECT_TRUE(win->controls().Optiontuychon->isChecked());
    struct Case {
        const char* book;
        const char* name;
        const char* value;
    };
    // The cost book and the tools book take the year of the first date, 2014. The other three take
    // the year of the second date, 2015, which stands in the last of the four year columns or in
    // the title.
    for (const Case& c : {Case{"Sổ theo dõi nguyên giá TSCĐ", "fnam1", "2014"}, Case{"Sổ theo dõi dụng cụ lâu bền", "fnam1", "2014"},
                          Case{"Sổ tài sản cố định", "fnam4", "2015"},
                          Case{"Sổ theo dõi TSCĐ và dụng cụ nơi sử dụng", "tieudethoigian", "Năm 2015"},
                          Case{"Sổ theo dõi hao mòn, giá trị còn lại TSCĐ tại nơi sử dụng", "fnam4", "2015"}}) {
        book(c.book, "");
        // Checked before the formula is read, so a book that printed nothing stops the test here
        // with its name and the last recorded message.
        ASSERT_FALSE(win->lastRunners().empty()) << c.book << " " << rec->last().toStdString();
        EXPECT_EQ(formula(0, c.name), S(c.value)) << c.book;
    }
    // Cost tracking of 2014 has A1 only (A2 came in 2015).
    EXPECT_EQ(listed("Sổ theo dõi nguyên giá TSCĐ"), QStringList{S("A1")});

    // A section on A1: the agency register asks, "yes" takes the department layout.
    rec->texts.clear();
    // Assigned, not appended: an answer still queued from an earlier book would otherwise be given
    // to this question.
    rec->answers = {QStringLiteral("yes")};
    book("Sổ theo dõi tài sản cơ quan", "");
    EXPECT_EQ(rec->texts, QStringList{S("Có muốn in riêng cho từng phòng, bộ phận không ?")});
    // The two answers differ in the layout they select: "yes" leads to brsotscoquan2 and "no" to
    // brsotscoquan.
    EXPECT_EQ(files(), QStringList{QStringLiteral("brsotscoquan2")});
    EXPECT_EQ(formula(0, "tieudethoigian"), S("Năm 2015"));
    rec->answers = {QStringLiteral("no")};
    book("Sổ theo dõi tài sản cơ quan", "");
    EXPECT_EQ(files(), QStringList{QStringLiteral("brsotscoquan")});

    // Both dates blank with "Tùy chọn": the working year.
    books::BookRequest r;
    // The request is built by hand and passed straight to the function that picks the year, which
    // allows blank dates to be tried without the window.
    r.customDates = true;
    EXPECT_EQ(books::assetReportYear(testsupport::sharedBookContext(), 35, r), QStringLiteral("2015"));
    // With only the first date filled in, kind 35 follows it to 2014. Kind 41 does not look to
    // that date, and with the second one blank it stays on the working year, 2015.
    r.date1 = QStringLiteral("01/10/2014");
    EXPECT_EQ(books::assetReportYear(testsupport::sharedBookContext(), 35, r), QStringLiteral("2014"));
    EXPECT_EQ(books::assetReportYear(testsupport::sharedBookContext(), 41, r), QStringLiteral("2015"));
}

// The layout of the first volume is still in place, yet nothing may be printed: a book in two
// volumes comes out whole or not at all, with one message that names the missing file.
TEST_F(AssetBooks, AMissingSecondVolumePrintsNothing)
{
    fillYear();
    assets();
    const QString path = G().gThuMucChuongTrinh + QStringLiteral("/report/brsotscd3.rpt");
    ASSERT_TRUE(QFile::remove(path));
    rec->texts.clear();
    const QList<QStringList> v = book("Sổ tài sản cố định", "");
    EXPECT_TRUE(v.isEmpty());
    // The recorded messages are compared as a whole list, so a second message, or one with another
    // path or line break, fails the test.
    EXPECT_EQ(rec->texts, QStringList{S("Không tìm thấy file '") + path + S("'!\r\n") +
                                      S("Cần copy lại file này từ đĩa gốc mới có thể in sổ này được.")});
}

// --- budget-item books ---

TEST_F(StockBooks, UnionItemBookBringsTheYearForwardByColumn)
{
    // Two volumes are enough here, and the second uses the layout ending in "2m". The next test
    // adds higher sub-items, which turns the same book into three volumes with other layouts.
    items();
    QList<QStringList> v = book("Sổ chi tiết chi hoạt động TCCĐ", "q2");
    ASSERT_EQ(v.size(), 2) << rec->last().toStdString();
    EXPECT_EQ(files(), (QStringList{QStringLiteral("brchitietchihdgrppbancd"), QStringLiteral("brchitietchihdgrppbancd2m")}));
    EXPECT_EQ(win->lastRunners().at(0)->windowTitle(), QStringLiteral("So chi tiet chi hoat dong NSCD (Tap 1)"));
    EXPECT_EQ(win->lastRunners().at(1)->windowTitle(), QStringLiteral("So chi tiet chi hoat dong NSCD (Tap 2)"));
    // The notice was up while the headings were read, and closed.
    EXPECT_TRUE(rec->texts.contains(S("Máy tính đang tổng hợp số liệu...")));
    EXPECT_GE(rec->closes, 1);
    EXPECT_EQ(formula(0, "lblmuc1"), QStringLiteral("31"));
    EXPECT_EQ(formula(0, "lblmuc2"), QStringLiteral("37"));
    EXPECT_EQ(formula(0, "lblmuc1tieumuc2"), QStringLiteral("Tiểu mục 02: Chi hoạt động"));
    EXPECT_EQ(formula(1, "lblghicotaikhoan"), QStringLiteral("TK 661"));
    EXPECT_EQ(formula(0, "tieudebaocao1"), S("Sổ chi tiết chi hoạt động TCCĐ"));
    const QStringList& t = v[0];
    // The opening of item 31 is split by sub-item: 2.000.000 under 01 and 1.500.000 under 02 make
    // 3.500.000. CK1 is row 3 and not 2, because numbering runs through the whole book and row 2
    // is the opening of item 37.
    EXPECT_TRUE(holdsRun(t, {S("Mục 31 - Chi hội nghị, thăm hỏi"), S("1"), S("Số dư đầu kỳ"), S("3.500.000"),
                             S("2.000.000"), S("1.500.000"), S("3"), S("02/04/2015"), S("CK1"), S("Chuyển khoản chi"),
                             S("4.000.000"), S("4.000.000")}));
    EXPECT_TRUE(holdsRun(t, {S("Mục 37 - Chi khác"), S("2"), S("Số dư đầu kỳ"), S("500.000"), S("500.000")}));
    EXPECT_FALSE(t.contains(S("KC1")));
    EXPECT_FALSE(t.contains(S("PC1")));
}

TEST_F(StockBooks, UnionItemBookEdges)
{
    items();
    // A refund credited to 661, and sub-items 06 and 12 on item 31.
    const Line refund{"1111", "6612", 300000, S("Hoàn chi"), {{"MucNSCD", "31"}, {"TieumucNSCD", "01"}}};
    voucher(QStringLiteral("15/05/2015"), QStringLiteral("PT9"), {refund});
    voucher(QStringLiteral("16/05/2015"), QStringLiteral("PC9"),
            {{"6612", "1111", 100000, S("Chi sáu"), {{"MucNSCD", "31"}, {"TieumucNSCD", "06"}, {"ChitieuNSCD", S("Sáu")}}},
             {"6612", "1111", 50000, S("Chi mười hai"), {{"MucNSCD", "31"}, {"TieumucNSCD", "12"}}}});
    QList<QStringList> v = book("Sổ chi tiết chi hoạt động TCCĐ", "q2");
    ASSERT_EQ(v.size(), 3) << rec->last().toStdString();
    EXPECT_EQ(files(), (QStringList{QStringLiteral("brchitietchihdgrppbancd"), QStringLiteral("brchitietchihdgrppbancd2"),
                                    QStringLiteral("brchitietchihdgrppbancd3")}));
    // Volume 1 shows the refund as negative spending in the total and in its sub-item's column.
    // Volume 3 has the negative figure too, followed by the plain 300.000 credited to 661.
    EXPECT_TRUE(holdsRun(v[0], {S("PT9"), S("Hoàn chi"), S("-300.000"), S("-300.000")}));
    EXPECT_TRUE(holdsRun(v[2], {S("PT9"), S("Hoàn chi"), S("-300.000"), S("300.000")}));
    EXPECT_TRUE(holdsRun(v[1], {S("PC9"), S("Chi sáu"), S("100.000"), S("100.000")}));
    EXPECT_TRUE(holdsRun(v[2], {S("PC9"), S("Chi mười hai"), S("50.000"), S("50.000")}));
    // "06" sits in row 6 although only three sub-items come before it.
    EXPECT_EQ(formula(1, "lblmuc1tieumuc6"), QStringLiteral("Tiểu mục 06: Sáu"));
    // Sub-item 12 takes the row after 06, the seventh, and not row 12. Its line has no name typed,
    // so the heading ends after the colon, while the row 4 that was passed over stays blank.
    EXPECT_EQ(formula(1, "lblmuc1tieumuc7"), QStringLiteral("Tiểu mục 12: "));
    EXPECT_TRUE(formula(0, "lblmuc1tieumuc4").isEmpty());
    EXPECT_EQ(formula(2, "lblghicotaikhoan"), QStringLiteral("TK 661"));
}

// The headings come from every line of the year with a sub-item: one
// without an item (it sorts before every item) still asks for the third
// volume, a blank sub-item heads nothing, and the items after the one
// without keep their sub-items in order.
TEST_F(StockBooks, UnionItemHeadingsTakeLinesWithoutAnItem)
{
    items();
    voucher(QStringLiteral("16/05/2015"), QStringLiteral("PC9"),
            {{"3311", "1111", 10000, S("Không mục"), {{"TieumucNSCD", "11"}}},
             {"6612", "1111", 20000, S("Tiểu mục trống"), {{"MucNSCD", "37"}, {"TieumucNSCD", "  "}}},
             {"6612", "1111", 30000, S("Chi ba"), {{"MucNSCD", "37"}, {"TieumucNSCD", "03"}, {"ChitieuNSCD", S("Ba")}}}});
    QList<QStringList> v = book("Sổ chi tiết chi hoạt động TCCĐ", "q2");
    // Sub-item 11 alone brings the third volume: the other two lines added here are a blank
    // sub-item and a 03.
    ASSERT_EQ(v.size(), 3) << rec->last().toStdString();
    EXPECT_EQ(formula(0, "lblmuc1"), QStringLiteral("31"));
    EXPECT_EQ(formula(0, "lblmuc1tieumuc1"), QStringLiteral("Tiểu mục 01: Chi hoạt động"));
    EXPECT_EQ(formula(0, "lblmuc1tieumuc2"), QStringLiteral("Tiểu mục 02: Chi hoạt động"));
    EXPECT_EQ(formula(0, "lblmuc2"), QStringLiteral("37"));
    EXPECT_EQ(formula(0, "lblmuc2tieumuc1"), QStringLiteral("Tiểu mục 01: Chi khác"));
    // Sub-item 03 follows 01 directly in row 2; low numbers are not moved to the row of the same
    // number. The blank sub-item, also on item 37, takes no row.
    EXPECT_EQ(formula(0, "lblmuc2tieumuc2"), QStringLiteral("Tiểu mục 03: Ba"));
    EXPECT_TRUE(formula(0, "lblmuc2tieumuc3").isEmpty());
    // The line without an item must not open a heading of its own, so items 31 and 37 remain the
    // first and second.
    EXPECT_TRUE(formula(0, "lblmuc3").isEmpty());
}

TEST_F(StockBooks, StateItemBookBringsForwardAndLabelsItsColumns)
{
    fillYear();
    // The lines are picked by their description, as they have no state item yet. Two of them get
    // sub-item 6001 and the third 6003, which gives the book two columns to tell apart.
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET MucNSNN='6000', TieumucNSNN='6001' WHERE Diengiai IN"
                                      " ('Chi hội nghị', 'Chuyển khoản chi')")));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET MucNSNN='6000', TieumucNSNN='6003' WHERE"
                                      " Diengiai='Chi thăm hỏi'")));
    // The row with sub-item 0000 supplies the name of the item itself, printed in the heading "Mục
    // 6000 - Tiền lương".
    insert(db::schema::Reference, QStringLiteral("MLNSNN"),
           {{"muc", "6000"}, {"tieumuc", "0000"}, {"chitieu", QStringLiteral("Tiền lương")}});
    QList<QStringList> v = book("Sổ chi tiết chi hoạt động NSNN", "q2");
    ASSERT_EQ(v.size(), 3) << rec->last().toStdString();
    // The union book shows this notice while it reads its headings; the state book is expected to
    // print without it.
    EXPECT_FALSE(rec->texts.contains(S("Máy tính đang tổng hợp số liệu...")));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("brchitietchihdgrppban"), QStringLiteral("brchitietchihdgrppban2"),
                                    QStringLiteral("brchitietchihdgrppban3")}));
    // Columns are filled in order with the sub-items in use: 6003 stands next to 6001 with no gap
    // for a 6002, and the third label stays empty.
    EXPECT_EQ(formula(0, "lbl01"), QStringLiteral("6001"));
    EXPECT_EQ(formula(0, "lbl02"), QStringLiteral("6003"));
    EXPECT_EQ(formula(0, "lbl03"), QString());
    EXPECT_EQ(formula(2, "lblghicotaikhoan"), QStringLiteral("TK 661"));
    EXPECT_EQ(win->lastRunners().at(2)->windowTitle(), QStringLiteral("So chi tiet chi hoat dong NSNN (Tap 3)"));
    // Lines before the period come forward; the signatories keep their names.
    EXPECT_TRUE(holdsRun(v[0], {S("Mục 6000 - Tiền lương"), S("1"), S("Số dư đầu kỳ"), S("3.500.000"), S("2.000.000"),
                                S("1.500.000"), S("2"), S("02/04/2015"), S("CK1"), S("Chuyển khoản chi"), S("4.000.000"),
                                S("4.000.000")}));
    EXPECT_EQ(formula(0, "nguoighiso"), S("Nguyễn Văn An"));
}

TEST_F(StockBooks, ItemSummaryOfTheYear)
{
    items();
    QList<QStringList> v = book("Sổ tổng hợp chi hoạt động TCCĐ", "cn");
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    EXPECT_EQ(files(), QStringList{QStringLiteral("brthopchihdgrppbancd")});
    EXPECT_EQ(win->lastRunners().front()->windowTitle(), QStringLiteral("So tong hop chi hoat dong ngan sach CD"));
    EXPECT_EQ(formula(0, "tieudedong3"), S("ngân sách CĐ"));
    EXPECT_EQ(formula(0, "fcodoituong"), S("0"));
    EXPECT_EQ(win->lastRunners().front()->sectionFormat(0), S("GF2;F;X;X;X;X;X;X"));
    const QStringList& t = v[0];
    // Each amount stands four times: period and cumulative for all funds, then the same pair for
    // the union budget. Over the whole year the two of a pair are equal: 3.500.000 of the first
    // quarter and 4.000.000 of the second give 7.500.000.
    EXPECT_TRUE(holdsRun(t, {S("31"), S("Chi hội nghị, thăm hỏi"), S("7.500.000"), S("7.500.000"), S("7.500.000"),
                             S("7.500.000")}));
    EXPECT_TRUE(holdsRun(t, {S("37"), S("Chi khác"), S("500.000"), S("500.000"), S("500.000"), S("500.000")}));
    // The closing voucher carries no item: it is not in the total.
    EXPECT_TRUE(holdsRun(t, {S("Tổng cộng"), S("8.000.000"), S("8.000.000"), S("8.000.000"), S("8.000.000")}));
    EXPECT_TRUE(s.hasStoredQuery(G().gDbHTLocal.schemaName(), QStringLiteral("qrdata1")));

    // The first quarter: period and cumulative apart in the second quarter.
    v = book("Sổ tổng hợp chi hoạt động TCCĐ", "q2");
    ASSERT_EQ(v.size(), 1);
    // In the quarter the pairs part: 4.000.000 for the period against 7.500.000 since January,
    // which includes the 3.500.000 spent before April.
    EXPECT_TRUE(holdsRun(v[0], {S("31"), S("Chi hội nghị, thăm hỏi"), S("4.000.000"), S("7.500.000"), S("4.000.000"),
                                S("7.500.000")}));
}

// A unit whose default fund is spelled out books its lines on it: the
// summary's union budget columns take those lines as they take "Kinh phí CĐ".
TEST_F(StockBooks, ItemSummaryTakesTheUnitsOwnSpellingOfTheUnionFund)
{
    items();
    const QString fund = QStringLiteral("Kinh phí công đoàn");
    // The default fund is changed together with the lines of both tables. If one of them kept the
    // old spelling, the lines and the unit's fund would no longer match, and the test would not
    // show what it is meant to.
    G().gNguonKPMacDinh = fund;
    exec(QStringLiteral("UPDATE finance.chitietct SET tennguonkinhphino = ? WHERE tennguonkinhphino = ?"), {fund, bookstest::kNguonCD});
    exec(QStringLiteral("UPDATE finance.tonghopchitietct SET tennguonkinhphino = ? WHERE tennguonkinhphino = ?"),
         {fund, bookstest::kNguonCD});
    const QList<QStringList> v = book("Sổ tổng hợp chi hoạt động TCCĐ", "cn");
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    EXPECT_TRUE(holdsRun(v[0], {S("31"), S("Chi hội nghị, thăm hỏi"), S("7.500.000"), S("7.500.000"), S("7.500.000"),
                                S("7.500.000")}));
    EXPECT_TRUE(holdsRun(v[0], {S("Tổng cộng"), S("8.000.000"), S("8.000.000"), S("8.000.000"), S("8.000.000")}));
}

// Income is read from the credit side of 511, the opposite of the spending books, though the first
// volume shares its layout with the union item book.
TEST_F(StockBooks, IncomeBookTakesCreditsAndNegatesReductions)
{
    fillYear();
    // Rows inserted directly need their amounts in thousandths, hence the factor 1000; the amounts
    // in the voucher lines further down are given plain.
    insert(db::schema::Finance, QStringLiteral("sodudaunam"),
           {{"matk", "5111"}, {"Sodudaunamvndco", 1000000 * 1000.0}, {"Loaitien", bookstest::kDong}, {"MucNSCD", "51"},
            {"TieumucNSCD", "01"}});
    insert(db::schema::Reference, QStringLiteral("MLNSCD"),
           {{"muc", "51"}, {"tieumuc", "00"}, {"chitieu", QStringLiteral("Thu sự nghiệp")}, {"ketoan", 1}});
    // Builds a cash receipt on 5111. The last argument sets idNSCD; with 1 the line counts as a
    // reduction of income, although its accounts are those of an ordinary receipt.
    const auto income = [](const char* item, const char* sub, double amount, const char* text, int reduction = 0) {
        return Line{S("1111"), S("5111"), amount, S(text), {{"MucNSCD", S(item)}, {"TieumucNSCD", S(sub)}, {"idNSCD", reduction}}};
    };
    voucher(QStringLiteral("05/02/2015"), QStringLiteral("PT5"), {income("51", "01", 500000, "Thu học phí")});
    voucher(QStringLiteral("10/05/2015"), QStringLiteral("PT6"), {income("53", "02", 300000, "Thu dịch vụ")});
    voucher(QStringLiteral("12/05/2015"), QStringLiteral("PT7"), {income("51", "01", 100000, "Giảm thu học phí", 1)});
    voucher(QStringLiteral("13/05/2015"), QStringLiteral("PC7"),
            {{"5111", "1111", 900000, S("Ghi nợ thu"), {{"MucNSCD", "51"}, {"TieumucNSCD", "01"}}}});
    QList<QStringList> v = book("Sổ thu sự nghiệp", "q2");
    ASSERT_EQ(v.size(), 2) << rec->last().toStdString();
    EXPECT_EQ(files(), (QStringList{QStringLiteral("brchitietchihdgrppbancd"),
                                    QStringLiteral("brchitietchihdgrppbancd2mSN")}));
    EXPECT_EQ(formula(0, "lblghinotaikhoan"), S("Chi tiết theo nội dung thu"));
    // The income book replaces the heading over the detail columns and leaves the credit account's
    // heading empty, where the spending books print "TK 661".
    EXPECT_EQ(formula(1, "lblghicotaikhoan"), QString());
    EXPECT_EQ(win->lastRunners().at(1)->windowTitle(), QStringLiteral("So thu su nghiep (Tap 2)"));
    const QStringList& t = v[0];
    // Brought forward: the credit opening and February's income.
    EXPECT_TRUE(holdsRun(t, {S("Mục 51 - Thu sự nghiệp"), S("1"), S("Số dư đầu kỳ"), S("1.500.000"), S("1.500.000"),
                             S("3"), S("12/05/2015"), S("PT7"), S("Giảm thu học phí"), S("-100.000"), S("-100.000")}));
    EXPECT_TRUE(holdsRun(t, {S("PT6"), S("Thu dịch vụ"), S("300.000"), S("300.000")}));
    // A debit to 511 carries no amount.
    EXPECT_TRUE(holdsRun(t, {S("PC7"), S("Ghi nợ thu"), S("Cộng mục 51")}));
}

// Three lines get the same item and sub-item but different sources, so whatever separates them in
// the report can come from the source alone.
TEST_F(StockBooks, SettlementReportSplitsTheFundsUsedBySource)
{
    fillYear();
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET MucNSNN='6000', TieumucNSNN='6001', Loai='460',"
                                      " Khoan='463', tennguonkinhphino=? WHERE Diengiai='Chi hội nghị'"),
                       {S("Kinh phí Nhà nước")}));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET MucNSNN='6000', TieumucNSNN='6001', Loai='460',"
                                      " Khoan='463', tennguonkinhphino=? WHERE Diengiai='Chuyển khoản chi'"),
                       {S("Viện trợ")}));
    ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET MucNSNN='6000', TieumucNSNN='6001', Loai='460',"
                                      " Khoan='463', tennguonkinhphino=? WHERE Diengiai='Chi thăm hỏi'"),
                       {S("Kinh phí CĐ")}));
    for (auto [muc, tieumuc, name] : {std::tuple{"6000", "6001", "Lương ngạch bậc"}, std::tuple{"6000", "6000", "Tiền lương"},
                                      std::tuple{"6000", "0000", "Tiền lương"}})
        insert(db::schema::Reference, QStringLiteral("MLNSNN"),
               {{"muc", S(muc)}, {"tieumuc", S(tieumuc)}, {"chitieu", S(name)}, {"nhom", "1"}});
    // The row with 000 names the category and the row with 463 names the subdivision; the two
    // headings of the report each take their text from one of them.
    for (auto [loai, khoan, name] : {std::tuple{"460", "463", "Hoạt động khác"}, std::tuple{"460", "000", "Loại 460"}})
        insert(db::schema::Reference, QStringLiteral("loaikhoan"), {{"loai", S(loai)}, {"khoan", S(khoan)}, {"chitieu", S(name)}});
    QList<QStringList> v = book("Báo cáo quyết toán kinh phí NSNN đã sử dụng B02-H", "cn");
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    EXPECT_EQ(files(), QStringList{QStringLiteral("brb02nsnn")});
    EXPECT_EQ(win->lastRunners().front()->windowTitle(), QStringLiteral("Bao cao quyet toan kinh phi NSNN da su dung"));
    EXPECT_FALSE(win->lastRunners().front()->showGroupTree());
    const QStringList& t = v[0];
    EXPECT_TRUE(holdsRun(t, {S("Loại 460 - Loại 460"), S("Khoản 463 - Hoạt động khác")}));
    // The same sub-item stands on two rows, one for the 2.000.000 of the state budget and one for
    // the 4.000.000 of aid. The total row then gives 6.000.000 and the two parts beside it.
    EXPECT_TRUE(holdsRun(t, {S("6000"), S("6001"), S("Lương ngạch bậc"), S("2.000.000"), S("2.000.000")}));
    EXPECT_TRUE(holdsRun(t, {S("6000"), S("6001"), S("Lương ngạch bậc"), S("4.000.000"), S("4.000.000")}));
    // The union's own funds are left out.
    EXPECT_FALSE(t.contains(S("1.500.000")));
    EXPECT_TRUE(holdsRun(t, {S("Tổng cộng"), S("6.000.000"), S("2.000.000"), S("4.000.000")}));

    // The state items' summary: every source in the total, the state budget apart.
    v = book("Sổ tổng hợp chi hoạt động NSNN", "cn");
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    EXPECT_EQ(win->lastRunners().front()->windowTitle(), QStringLiteral("So tong hop chi hoat dong ngan sach NN"));
    EXPECT_EQ(formula(0, "tieudedong3"), S("ngân sách NN"));
    // Here the union's 1.500.000 does count: 2.000.000 + 4.000.000 + 1.500.000 = 7.500.000 for all
    // sources, followed by the state budget's own 2.000.000.
    EXPECT_TRUE(holdsRun(v[0], {S("6000"), S("Tiền lương"), S("7.500.000"), S("7.500.000"), S("2.000.000"),
                                S("2.000.000")}));
}

TEST_F(StockBooks, BroughtForwardRowsFollowTheCounterpartyTyped)
{
    items();
    // Both openings are on the same account, item and sub-item and differ in the counterparty, so
    // a brought-forward row that ignored the filter would show 300.000 or more.
    for (auto [who, amount] : {std::pair{"Tổ 1", 100000.0}, std::pair{"Tổ 2", 200000.0}})
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", "6612"}, {"Sodudaunamvndno", amount * 1000}, {"Loaitien", bookstest::kDong}, {"MucNSCD", "31"},
                {"TieumucNSCD", "01"}, {"Tendoituong", S(who)}});
    open();
    const QList<QStringList> v = printFor(S("Sổ chi tiết chi hoạt động TCCĐ"), QStringLiteral("q2"), S("Tổ 1"));
    ASSERT_EQ(v.size(), 2) << rec->last().toStdString();
    const QStringList t = lines(v[0]);
    // Just the 100.000 of "Tổ 1" comes forward: neither the other team's opening nor the 3.500.000
    // that the book brings forward when no counterparty is typed.
    EXPECT_TRUE(holdsRun(t, {S("Mục 31 - Chi hội nghị, thăm hỏi"), S("1"), S("Số dư đầu kỳ"), S("100.000"), S("100.000")}));
    EXPECT_FALSE(t.contains(S("200.000")));
    // The filter holds for the lines of the quarter as well: CK1, listed in the unfiltered book,
    // has to be gone.
    EXPECT_FALSE(t.contains(S("CK1")));
}

} // namespace
