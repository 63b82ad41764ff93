// Golden tests of the foreign-currency, stock, item-detail, item-summary and
// project / service books, printed through the book dialog with key events.
#include "books/books3_fixture.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <iostream>
#include "support/seed.h"

using bookstest::holdsRun;
using bookstest::lines;

namespace {

using bookstest::S;

// Decodes each literal as UTF-8, so the accented words compare equal to the printed text. The
// order is kept, which matters because the results are mostly searched for as runs of neighbouring
// texts.
QStringList texts(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* t : l)
        out << QString::fromUtf8(t);
    return out;
}

// A test sets the book and its boxes, then calls print(), which clicks the button and returns the
// texts of each volume. formula() and layout() are read afterwards and refer to the latest print,
// so they must be checked before the next one.
struct KindBooks : bookstest::KindsFixture {
    void SetUp() override
    {
        // A fatal assertion in the base SetUp returns only from that function, so the failure is
        // checked here before the vouchers are filled in.
        KindsFixture::SetUp();
        if (HasFatalFailure())
            return;
        fillKinds();
    }
    // Gives one list of texts per runner, in the order of the volumes. Blank cells leave no entry,
    // so an expected run simply skips them. Setting DORVANEL_DUMP also writes the lists to stderr,
    // which helps when working out a new expected run; the result is the same either way.
    QList<QStringList> pages()
    {
        QList<QStringList> out;
        for (const auto& r : win->lastRunners())
            out << lines(r->renderText());
        if (qEnvironmentVariableIsSet("DORVANEL_DUMP"))
            for (const QStringList& p : out)
                std::cerr << p.join(u'|').toStdString() << "\n----\n";
        return out;
    }
    // Expects the book, the period and the other boxes to be filled already. It asserts nothing
    // itself, so callers check the number of volumes before they take the first.
    QList<QStringList> print()
    {
        activate();
        click(win->controls().cmdin);
        return pages();
    }
    // The runner index counts volumes from 0 and must be below the number just printed. Values
    // come back as plain text without thousands separators: "23000000" here is "23.000.000" on the
    // page.
    QString formula(const char* name, int runner = 0) const
    {
        return win->lastRunners().at(runner)->formulaValue(QString::fromUtf8(name));
    }
    // A click toggles the box, so it is sent only when the state differs from the one wanted; a
    // second call with the same value changes nothing.
    void tick(QCheckBox* box, bool on)
    {
        activate();
        if (box->isChecked() != on)
            click(box);
    }
};

// --- running books in a foreign currency (kinds 4 and 6) ---

TEST_F(KindBooks, ForeignCashAndBankBooksRunBothBalances)
{
    // opening, rows, moved and closing are runs of neighbouring texts with the blank cells left
    // out; absent lists single texts that must not be on the page at all.
    struct Case {
        const char* book;
        bool bank;        // pick the bank account, else type the currency
        const char* period;
        const char* layout;
        const char* title;
        const char* line3;
        const char* openVnd;
        const char* openNt;
        QStringList opening;
        QList<QStringList> rows;
        QStringList absent;
        QStringList moved, closing;
    };
    // Cash: 500 dollars at 23.000 add 11.500.000 to 23.000.000, giving 34.500.000; 200 at 23.500
    // take 4.700.000 away, leaving 29.800.000 and 1.300 dollars. Bank: 46.000.000 less 300 at
    // 23.200 is 39.040.000, and 100 at 23.300 bring it to 41.370.000 and 1.800 dollars. Each row
    // carries the balance after it in both currencies.
    const Case cases[] = {
        // From 1 January the opening comes straight from the opening balances.
        {"Sổ quỹ tiền mặt ngoại tệ", false, "cn", "brsoquytienmatnt", "So quy tien mat ngoai te", "Loại tiền : USD",
         "23000000", "1000", texts({"Số dư đầu kỳ", "1.000", "23.000.000"}),
         {texts({"10/02/2015", "PT4", "Thu ngoại tệ", "23.000", "500", "1.500", "11.500.000", "34.500.000"}),
          texts({"15/05/2015", "PC4", "Chi ngoại tệ", "23.500", "200", "1.300", "4.700.000", "29.800.000"})},
         {}, texts({"Cộng phát sinh trong kỳ", "500", "200", "11.500.000", "4.700.000"}),
         texts({"Số dư cuối kỳ", "1.300", "29.800.000"})},
        // Later in the year from the summary: February's receipt is in the opening.
        {"Sổ quỹ tiền mặt ngoại tệ", false, "q2", "brsoquytienmatnt", "So quy tien mat ngoai te", "Loại tiền : USD",
         "34500000", "1500", texts({"Số dư đầu kỳ", "1.500", "34.500.000"}),
         {texts({"15/05/2015", "PC4", "Chi ngoại tệ", "23.500", "200", "1.300", "4.700.000", "29.800.000"})},
         texts({"PT4"}), texts({"Cộng phát sinh trong kỳ", "200", "4.700.000"}),
         texts({"Số dư cuối kỳ", "1.300", "29.800.000"})},
        {"Sổ tiền gửi ngoại tệ", true, "q2", "brsotienguint", "So tien gui ngoai te",
         "Tài khoản : 112 - Ngân hàng Ngoại thương - Tài khoản ngoại tệ - 0031000456", "46000000", "2000",
         texts({"Số dư đầu kỳ", "2.000", "46.000.000"}),
         {texts({"20/04/2015", "CK2", "Chuyển khoản ngoại tệ", "23.200", "300", "1.700", "6.960.000", "39.040.000"}),
          texts({"25/06/2015", "BC1", "Nhận kinh phí ngoại tệ", "23.300", "100", "1.800", "2.330.000", "41.370.000"})},
         texts({"CK1", "PT2"}), texts({"Cộng phát sinh trong kỳ", "100", "300", "2.330.000", "6.960.000"}),
         texts({"Số dư cuối kỳ", "1.800", "41.370.000"})},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.book) + " " + c.period);
        choose(S(c.book));
        enter(win->controls().Txtthang, S(c.period));
        // The two books wait for different things: the bank book for an account from the list, the
        // cash book for a currency.
        if (c.bank)
            pickBound(win->controls().DBCombonganhang, bookstest::kUsdAccount);
        else
            typeCombo(win->controls().DBComboloaitien, bookstest::kUsd);
        ASSERT_TRUE(win->controls().cmdin->isEnabled());
        const QList<QStringList> v = print();
        // Guards both v[0] and front() below, and shows the dialog's last message if nothing was
        // printed.
        ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
        // A printed book must not raise a message as well. This test does not clear the recorder
        // between cases, so one left by an earlier case would show here too.
        EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
        EXPECT_EQ(layout(), S(c.layout));
        EXPECT_EQ(win->lastRunners().front()->windowTitle(), S(c.title));
        EXPECT_EQ(formula("tieudedong3"), S(c.line3));
        EXPECT_EQ(formula("sodudaukyvnd"), S(c.openVnd));
        EXPECT_EQ(formula("sodudaukynt"), S(c.openNt));
        // The first letter of the typed period picks the expected title: "cn" gives the year,
        // anything else the second quarter. A case with another quarter or a month would need its
        // own title.
        EXPECT_EQ(formula("tieudethoigian"), S(*c.period == 'c' ? "Năm 2015" : "Quý II - 2015"));
        const QStringList& t = v[0];
        EXPECT_TRUE(holdsRun(t, c.opening)) << t.join(u'|').toStdString();
        for (const QStringList& row : c.rows)
            EXPECT_TRUE(holdsRun(t, row)) << row.join(u'|').toStdString();
        // In the second quarter PT4 is already inside the opening balance, so its number must not
        // appear again as a line. contains() compares whole texts, not parts of them.
        for (const QString& a : c.absent)
            EXPECT_FALSE(t.contains(a)) << a.toStdString();
        EXPECT_TRUE(holdsRun(t, c.moved)) << c.moved.join(u'|').toStdString();
        EXPECT_TRUE(holdsRun(t, c.closing)) << c.closing.join(u'|').toStdString();
    }
}

// A currency with an opening and no line in the period prints one empty row.
TEST_F(KindBooks, ForeignCashWithoutLinesPrintsItsOpening)
{
    // The third quarter opens with what the second left: 1.500 - 200 = 1.300 dollars and
    // 34.500.000 - 4.700.000 = 29.800.000 dong.
    open();
    choose(S("Sổ quỹ tiền mặt ngoại tệ"));
    enter(win->controls().Txtthang, S("q3"));
    typeCombo(win->controls().DBComboloaitien, bookstest::kUsd);
    const QList<QStringList> v = print();
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    // The single record is the empty row: the report still has data to run on, although the
    // quarter has no voucher.
    EXPECT_EQ(win->controls().Data1.recordCount(), 1);
    EXPECT_EQ(formula("sodudaukyvnd"), S("29800000"));
    EXPECT_EQ(formula("sodudaukynt"), S("1300"));
    EXPECT_TRUE(holdsRun(v[0], texts({"Số dư cuối kỳ", "1.300", "29.800.000"})));
}

// A month without a voucher: the page holds the opening row, the period's
// (empty) movement and the closing row, nothing between them and no "0"
// for a balance.
TEST_F(KindBooks, ForeignBooksOfAnEmptyMonthPrintOpeningAndClosingOnly)
{
    open();
    struct Case {
        const char* book;
        bool bank;
        QStringList body;
    };
    // September comes after the last foreign voucher of either book, so opening and closing are
    // equal. The movement label is followed directly by the closing label, because its amounts are
    // blank and not "0".
    const Case cases[] = {
        {"Sổ quỹ tiền mặt ngoại tệ", false,
         texts({"Số dư đầu kỳ", "1.300", "29.800.000", "Cộng phát sinh trong kỳ", "Số dư cuối kỳ", "1.300", "29.800.000"})},
        {"Sổ tiền gửi ngoại tệ", true,
         texts({"Số dư đầu kỳ", "1.800", "41.370.000", "Cộng phát sinh trong kỳ", "Số dư cuối kỳ", "1.800", "41.370.000"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        choose(S(c.book));
        enter(win->controls().Txtthang, S("t9"));
        if (c.bank)
            pickBound(win->controls().DBCombonganhang, bookstest::kUsdAccount);
        else
            typeCombo(win->controls().DBComboloaitien, bookstest::kUsd);
        const QList<QStringList> v = print();
        ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
        const QStringList& t = v[0];
        // From the last column heading to the date line over the signatures.
        const int from = t.indexOf(S("Số dư đầu kỳ"));
        // The date line is found by its shape, so the test does not depend on which date is
        // printed there. It marks the end of the body.
        const int to = t.indexOf(QRegularExpression(QStringLiteral("Ngày \\d+ tháng \\d+ năm \\d+")));
        ASSERT_GE(from, 0) << t.join(u'|').toStdString();
        ASSERT_GT(to, from) << t.join(u'|').toStdString();
        // The whole slice is compared, not just searched for a run, so one additional row or a
        // printed "0" between opening and closing fails.
        EXPECT_EQ(t.mid(from, to - from), c.body) << t.join(u'|').toStdString();
    }
}

// A currency held at no dong value still opens both books; a bank account
// missing from the bank list is named by the account head alone.
TEST_F(KindBooks, ForeignOpeningsWithoutDongAndUnlistedBankAccount)
{
    // The foreign amount is stored a thousand times larger: 50 * 1000.0 goes in and the books
    // print 50. No dong amount is given, which is the point of this opening.
    insert(db::schema::Finance, QStringLiteral("sodudaunam"),
           {{"matk", "1112"}, {"Sodudaunamngoaiteno", 50 * 1000.0}, {"Loaitien", "EUR"}});
    // An opening on a bank account number that the bank list does not hold; it is used by the last
    // part of the test.
    dollarOpening(QStringLiteral("1122"), 9200000, 400, QStringLiteral("0041000999"));
    open();
    choose(S("Sổ quỹ tiền mặt ngoại tệ"));
    enter(win->controls().Txtthang, S("cn"));
    typeCombo(win->controls().DBComboloaitien, S("EUR"));
    QList<QStringList> v = print();
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    // Only the opening of the euro balance is there: the year's cash vouchers in foreign currency
    // are in dollars and must not be picked up.
    EXPECT_EQ(win->controls().Data1.recordCount(), 1);
    // The formula holds "0" while the page leaves the balance blank, so the two are checked
    // separately.
    EXPECT_EQ(formula("sodudaukyvnd"), S("0"));
    EXPECT_EQ(formula("sodudaukynt"), S("50"));
    EXPECT_EQ(formula("tieudedong3"), S("Loại tiền : EUR"));
    // The closing dong balance is 0: blank, as every zero balance.
    EXPECT_TRUE(holdsRun(v[0], texts({"Số dư cuối kỳ", "50"}))) << v[0].join(u'|').toStdString();
    // Looks for a text that is exactly "0"; the "50" of the closing row does not match.
    EXPECT_FALSE(v[0].contains(S("0"))) << v[0].join(u'|').toStdString();

    // The detail book keeps the opening row of a foreign balance without dong.
    choose(S("Sổ chi tiết các tài khoản theo ngoại tệ"));
    // The period is entered again after the change of book, and this book needs both an account
    // and a currency.
    enter(win->controls().Txtthang, S("cn"));
    typeCombo(win->controls().DBCombotaikhoan, S("1112"));
    typeCombo(win->controls().DBComboloaitien, S("EUR"));
    v = print();
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    // The one record is the opening row, kept although its dong amount is zero; a filter on the
    // dong balance alone would lose it.
    EXPECT_EQ(win->controls().Data1.recordCount(), 1);
    EXPECT_TRUE(holdsRun(v[0], texts({"Số dư cuối kỳ", "50"}))) << v[0].join(u'|').toStdString();
    // PT4 is posted to the same account 1112 but in dollars, so it shows whether the currency is
    // really applied.
    EXPECT_FALSE(v[0].contains(S("PT4")));

    choose(S("Sổ tiền gửi ngoại tệ"));
    enter(win->controls().Txtthang, S("cn"));
    pickBound(win->controls().DBCombonganhang, S("0041000999"));
    v = print();
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    // With no entry in the bank list, the line under the title stops after the account head,
    // without bank name or number.
    EXPECT_EQ(formula("tieudedong3"), S("Tài khoản : 112"));
    EXPECT_EQ(formula("sodudaukyvnd"), S("9200000"));
    EXPECT_EQ(formula("sodudaukynt"), S("400"));
    // CK2 belongs to the other dollar account, so finding it here would mean that the accounts
    // were mixed.
    EXPECT_FALSE(v[0].contains(S("CK2")));
}

// --- stock book (kind 32) ---

TEST_F(KindBooks, StockBookRunsTheValueOfItsWarehouse)
{
    // Three prints in one window: a quarter with the warehouse typed, the whole year without it,
    // and the quarter again after another stock account has received an opening balance.
    open();
    // The warehouse typed: its lines, and its name under the title.
    QList<QStringList> v = printFor(S("Sổ kho"), S("q2"), bookstest::kKho);
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    // The result is dropped on purpose: printFor() does not go through pages(), so this call only
    // serves the optional dump.
    pages();
    EXPECT_EQ(layout(), S("brsokho"));
    EXPECT_EQ(win->lastRunners().front()->windowTitle(), S("So kho vat tu hang hoa"));
    EXPECT_EQ(formula("tieudedong3"), S("Tên kho : Kho văn phòng"));
    // The year's 500.000 plus PN1's 1.000.000 of March. PN1 is therefore in the opening and must
    // not be among the lines; PX1 then leaves 1.500.000 - 1.250.000 = 250.000.
    EXPECT_EQ(formula("sodudaukyvnd"), S("1500000"));
    QStringList t = lines(v[0]);
    EXPECT_TRUE(holdsRun(t, texts({"Số dư đầu kỳ", "1.500.000"})));
    EXPECT_TRUE(holdsRun(t, texts({"20/04/2015", "PX1", "Xuất giấy", "25", "1.250.000", "250.000"})));
    EXPECT_TRUE(holdsRun(t, texts({"Số dư cuối kỳ", "250.000"})));
    EXPECT_FALSE(t.contains(S("PN1")));

    // The whole year from the opening balances, with no warehouse named.
    tick(win->controls().Checkdoituong, false);
    // Now PN1 becomes a line and the opening falls back to 500.000. The balance runs 1.500.000,
    // 250.000, 750.000, and the receipts add up to 1.000.000 + 500.000 = 1.500.000.
    enter(win->controls().Txtthang, S("cn"));
    v = print();
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    EXPECT_EQ(formula("sodudaukyvnd"), S("500000"));
    // Without a warehouse the line under the title must be empty, not keep the name from the print
    // before.
    EXPECT_EQ(formula("tieudedong3"), QString());
    t = v[0];
    EXPECT_TRUE(holdsRun(t, texts({"Số dư đầu kỳ", "500.000"})));
    EXPECT_TRUE(holdsRun(t, texts({"15/03/2015", "PN1", "Nhập giấy", "20", "1.000.000", "1.500.000"})));
    EXPECT_TRUE(holdsRun(t, texts({"20/04/2015", "PX1", "Xuất giấy", "25", "1.250.000", "250.000"})));
    EXPECT_TRUE(holdsRun(t, texts({"10/07/2015", "PN2", "Nhập giấy", "10", "500.000", "750.000"})));
    EXPECT_TRUE(holdsRun(t, texts({"Cộng phát sinh trong kỳ", "1.500.000", "1.250.000"})));
    EXPECT_TRUE(holdsRun(t, texts({"Số dư cuối kỳ", "750.000"})));

    // The opening covers every stock account, whatever the warehouse typed.
    opening(QStringLiteral("1531"), 200000, 0);
    // 1.500.000 + 200.000 of account 1531 gives 1.700.000, and PX1 leaves 450.000. The window is
    // not reopened, so the new opening has to be read at print time.
    v = printFor(S("Sổ kho"), S("q2"), bookstest::kKho);
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    EXPECT_EQ(formula("sodudaukyvnd"), S("1700000"));
    EXPECT_TRUE(holdsRun(lines(v[0]), texts({"20/04/2015", "PX1", "Xuất giấy", "25", "1.250.000", "450.000"})));
}

// --- detail book in a foreign currency (kind 9) ---

TEST_F(KindBooks, ForeignDetailBookKeepsBothAmounts)
{
    // The book is printed for the year and then for a quarter without vouchers, so the opening is
    // taken once from the opening balances and once from the summary.
    open();
    choose(S("Sổ chi tiết các tài khoản theo ngoại tệ"));
    enter(win->controls().Txtthang, S("cn"));
    typeCombo(win->controls().DBCombotaikhoan, S("1112"));
    typeCombo(win->controls().DBComboloaitien, bookstest::kUsd);
    ASSERT_TRUE(win->controls().cmdin->isEnabled());
    QList<QStringList> v = print();
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    EXPECT_EQ(layout(), S("brchitiettknt2"));
    EXPECT_EQ(win->lastRunners().front()->windowTitle(), S("So chi tiet tai khoan theo ngoai te"));
    EXPECT_EQ(formula("tieudedong3"), S("Tài khoản : 1112 - Loại tiền : USD"));
    // "0" means no grouping by counterparty; the test with the box ticked expects "1".
    EXPECT_EQ(formula("fcodoituong"), S("0"));
    QStringList t = v[0];
    // The opening row: the dong and the dollar balance; the foreign
    // balance is carried to the closing like the dong's.
    EXPECT_TRUE(holdsRun(t, texts({"23.000.000", "1.000", "10/02/2015"}))) << t.join(u'|').toStdString();
    // Each line carries the contra account, then the dollar amount, then the dong amount. The
    // opening and closing rows print dong first, so the order inside a run differs between the two
    // kinds of row.
    EXPECT_TRUE(holdsRun(t, texts({"10/02/2015", "PT4", "Thu ngoại tệ", "4611", "500", "11.500.000"})));
    EXPECT_TRUE(holdsRun(t, texts({"15/05/2015", "PC4", "Chi ngoại tệ", "6612", "200", "4.700.000"})));
    EXPECT_TRUE(holdsRun(t, texts({"Cộng phát sinh", "500", "200", "11.500.000", "4.700.000"})));
    EXPECT_TRUE(holdsRun(t, texts({"Số dư cuối kỳ", "29.800.000", "1.300"})));
    EXPECT_FALSE(t.contains(S("PT1")));

    // A later quarter opens from the summary in both currencies.
    enter(win->controls().Txtthang, S("q3"));
    v = print();
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    EXPECT_EQ(win->controls().Data1.recordCount(), 1);
    // The opening is followed directly by the total label, which shows that no line was printed in
    // between.
    EXPECT_TRUE(holdsRun(v[0], texts({"29.800.000", "1.300", "Cộng phát sinh"})));
    EXPECT_TRUE(holdsRun(v[0], texts({"Số dư cuối kỳ", "29.800.000", "1.300"})));
}

// Grouped by counterparty, each section closes in both currencies.
TEST_F(KindBooks, ForeignDetailBookClosesEachCounterparty)
{
    // The name goes on the side where account 1112 stands: the receipt debits it, so Tendoituongno
    // is set; the payment below credits it, so Tendoituongco is.
    ASSERT_TRUE(testsupport::seed(s, S("UPDATE finance.chitietct SET Tendoituongno=? WHERE Diengiai='Thu ngoại tệ'"), {bookstest::kTo1}));
    ASSERT_TRUE(testsupport::seed(s, S("UPDATE finance.chitietct SET Tendoituongco=? WHERE Diengiai='Chi ngoại tệ'"), {bookstest::kTo2}));
    open();
    choose(S("Sổ chi tiết các tài khoản theo ngoại tệ"));
    enter(win->controls().Txtthang, S("cn"));
    typeCombo(win->controls().DBCombotaikhoan, S("1112"));
    typeCombo(win->controls().DBComboloaitien, bookstest::kUsd);
    tick(win->controls().Checkdoituong, true);
    const QList<QStringList> v = print();
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    EXPECT_TRUE(win->lastRunners().front()->showGroupTree());
    EXPECT_EQ(formula("fcodoituong"), S("1"));
    const QStringList& t = v[0];
    // A section closes on its own movements only, 500 dollars and 11.500.000 dong, without the
    // opening balance.
    EXPECT_TRUE(holdsRun(t, texts({"Đối tượng: Tổ 1", "10/02/2015", "PT4", "Thu ngoại tệ", "4611", "500", "11.500.000",
                                   "Cộng đối tượng", "500", "11.500.000", "Số dư cuối kỳ", "11.500.000", "500"})))
        << t.join(u'|').toStdString();
    // This section holds a payment alone, and its closing prints as the plain amount without a
    // minus sign. For the whole book, 23.000.000 + 11.500.000 - 4.700.000 gives the 29.800.000
    // checked last.
    EXPECT_TRUE(holdsRun(t, texts({"Đối tượng: Tổ 2", "15/05/2015", "PC4", "Chi ngoại tệ", "6612", "200", "4.700.000",
                                   "Cộng đối tượng", "200", "4.700.000", "Số dư cuối kỳ", "4.700.000", "200"})));
    // The opening belongs to no counterparty: no section, but in the book's closing.
    EXPECT_TRUE(holdsRun(t, texts({"Số dư cuối kỳ", "29.800.000", "1.300"})));
}

// --- detail books by budget item (kinds 10 and 11) ---

TEST_F(KindBooks, DetailBooksByItemOpenEachSubItem)
{
    // The three runs follow one another on the page: the first ends with the closing of a
    // sub-item, the second ends with the totals of the item, and the third opens the next item.
    struct Case {
        const char* book;
        QStringList first;  // item label, sub-item label, opening, posting
        QStringList second; // the other sub-item of the first item
        QStringList other;  // the second item
    };
    // The same postings carry two sets of codes, so both books show equal amounts under different
    // headings. Sub-item 01 opens with 2.000.000 of the first quarter and CK1 brings it to
    // 6.000.000; with 1.500.000 of the other sub-item the item closes at 7.500.000.
    const Case cases[] = {
        {"Sổ chi tiết các tài khoản theo MLNS CĐ",
         texts({"Mục 31 : Chi hội nghị, thăm hỏi", "Tiểu mục 01 : Hội nghị", "Số dư đầu kỳ", "2.000.000", "02/04/2015",
                "CK1", "Chuyển khoản chi", "1121", "4.000.000", "Cộng tiểu mục", "4.000.000",
                "Số dư cuối kỳ", "6.000.000"}),
         texts({"Tiểu mục 02 : Thăm hỏi", "Số dư đầu kỳ", "1.500.000", "Cộng tiểu mục", "Số dư cuối kỳ",
                "1.500.000", "Cộng mục", "4.000.000", "Số dư cuối kỳ", "7.500.000"}),
         texts({"Mục 37 : Chi khác", "Tiểu mục 01 : Nước uống", "Số dư đầu kỳ", "500.000"})},
        {"Sổ chi tiết các tài khoản theo MLNS NN",
         texts({"Mục 6000 : Tiền lương", "Tiểu mục 6001 : Lương ngạch bậc", "Số dư đầu kỳ", "2.000.000", "02/04/2015",
                "CK1", "Chuyển khoản chi", "1121", "4.000.000", "Cộng tiểu mục", "4.000.000",
                "Số dư cuối kỳ", "6.000.000"}),
         texts({"Tiểu mục 6003 : Lương hợp đồng", "Số dư đầu kỳ", "1.500.000", "Cộng tiểu mục",
                "Số dư cuối kỳ", "1.500.000", "Cộng mục", "4.000.000", "Số dư cuối kỳ", "7.500.000"}),
         texts({"Mục 6050 : Phụ cấp", "Tiểu mục 6051 : Phụ cấp chức vụ", "Số dư đầu kỳ", "500.000"})},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        choose(S(c.book));
        // The second quarter is used so that first-quarter spending appears as openings, and a
        // sub-item without a line in the period still gets its section.
        enter(win->controls().Txtthang, S("q2"));
        typeCombo(win->controls().DBCombotaikhoan, S("661"));
        ASSERT_TRUE(win->controls().cmdin->isEnabled());
        const QList<QStringList> v = print();
        ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
        EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
        EXPECT_EQ(layout(), S("brchitiettkmuc"));
        EXPECT_EQ(win->lastRunners().front()->windowTitle(), S("So chi tiet tai khoan"));
        EXPECT_TRUE(win->lastRunners().front()->showGroupTree());
        // Both group flags are on for these books although no box was ticked: here the groups are
        // item and sub-item.
        EXPECT_EQ(formula("fcophongban"), S("1"));
        EXPECT_EQ(formula("fcodoituong"), S("1"));
        EXPECT_EQ(formula("tieudedong3"), S("Tài khoản 661 : Chi hoạt động"));
        const QStringList& t = v[0];
        EXPECT_TRUE(holdsRun(t, c.first)) << t.join(u'|').toStdString();
        EXPECT_TRUE(holdsRun(t, c.second));
        EXPECT_TRUE(holdsRun(t, c.other));
        // Lines without an item (the dollar payments, the closing) are not here.
        for (const char* absent : {"PC4", "CK2", "PX1", "KC1", "PC1"})
            EXPECT_FALSE(t.contains(S(absent))) << absent;
    }

    // Items without a name in the list keep their codes and their own sections.
    ASSERT_TRUE(testsupport::seed(s, S("DELETE FROM reference.MLNSCD WHERE tieumuc='00'")));
    // The window is closed and opened again after the delete, so nothing the first window may have
    // read can supply the names.
    win.reset();
    open();
    choose(S("Sổ chi tiết các tài khoản theo MLNS CĐ"));
    enter(win->controls().Txtthang, S("q2"));
    typeCombo(win->controls().DBCombotaikhoan, S("661"));
    const QList<QStringList> v = print();
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    // Only the rows with sub-item "00" were deleted, and these name the items; the sub-items keep
    // their names. The label then ends right after the colon and its space.
    EXPECT_TRUE(holdsRun(v[0], texts({"Mục 31 : ", "Tiểu mục 01 : Hội nghị", "Số dư đầu kỳ", "2.000.000"})))
        << v[0].join(u'|').toStdString();
    // Items 31 and 37 now both lack a name. The total of one followed by the heading of the other
    // shows that they are kept apart by code and not merged by their equal, empty names.
    EXPECT_TRUE(holdsRun(v[0], texts({"Cộng mục", "4.000.000", "Số dư cuối kỳ", "7.500.000", "Mục 37 : ", "Tiểu mục 01 : Nước uống"})));
}

// --- detail of spending by union item (kind 30) ---

TEST_F(KindBooks, SpendingByUnionItemHasNoOpeningRows)
{
    // A posting line that happens to read like an opening stays in the book.
    voucher(S("12/05/2015"), S("PC9"),
            {{"6612", "1111", 100000, S("Số dư đầu kỳ"), {{"MucNSCD", "37"}, {"TieumucNSCD", "01"}}}});
    // A grassroots income line with an item: only the grassroots book's pattern takes it.
    ASSERT_TRUE(testsupport::seed(s, S("UPDATE finance.chitietct SET MucNSCD='23', TieumucNSCD='01' WHERE Diengiai='Thu kinh phí'")));
    // Sub-item "00" names the item itself; "01" names the sub-item below it.
    unionItem("23", "00", "Thu kinh phí");
    unionItem("23", "01", "Kinh phí cấp");
    struct Case {
        bool grassroots;
        const char* book;
        const char* period;
        const char* layout;
        const char* title;
        QList<QStringList> rows;
        QStringList absent;
    };
    // In the first case the closing is 4.000.000, the quarter's CK1 alone: the 2.000.000 spent in
    // January is not brought forward, so that amount is listed as absent. The second case covers
    // the year, where PC1 and CK1 add up to 6.000.000. PC9 has an opening's wording as its
    // description and must still print as a line.
    const Case cases[] = {
        {false, "Sổ chi tiết chi tài chính cơ quan công đoàn", "q2", "brchinscqcd",
         "So chi tiet chi ngan sach co quan cong doan ",
         {texts({"Mục 31 : Chi hội nghị, thăm hỏi", "Tiểu mục 01 : Hội nghị", "02/04/2015", "CK1", "Chuyển khoản chi",
                 "1121", "4.000.000", "Cộng tiểu mục", "4.000.000", "Số dư cuối kỳ", "4.000.000"}),
          texts({"Mục 37 : Chi khác", "Tiểu mục 01 : Nước uống", "12/05/2015", "PC9", "Số dư đầu kỳ", "1111", "100.000"})},
         texts({"PC1", "PC2", "PT1", "2.000.000"})},
        {true, "Sổ chi tiết thu chi theo mục lục TCCĐ", "cn", "brchinscdcoso", "So chi tiet thu chi theo muc luc TCCD",
         {texts({"Mục 23 : Thu kinh phí", "Tiểu mục 01 : Kinh phí cấp", "05/01/2015", "PT1", "Thu kinh phí", "1111",
                 "5.000.000"}),
          texts({"10/01/2015", "PC1", "Chi hội nghị", "1111", "2.000.000", "02/04/2015", "CK1", "Chuyển khoản chi", "1121",
                 "4.000.000", "Cộng tiểu mục", "6.000.000", "Số dư cuối kỳ", "6.000.000"})},
         texts({"KC1"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        // The flag decides which list of books the dialog offers, so it is set before the window
        // is built anew.
        G().gLaCongDoanCoSo = c.grassroots;
        win.reset();
        open();
        choose(S(c.book));
        // These books do not ask for an account, so the combo stays hidden and only the period is
        // entered.
        EXPECT_FALSE(win->controls().DBCombotaikhoan->isVisible());
        enter(win->controls().Txtthang, S(c.period));
        const QList<QStringList> v = print();
        ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
        EXPECT_EQ(layout(), S(c.layout));
        EXPECT_EQ(win->lastRunners().front()->windowTitle(), S(c.title));
        const QStringList& t = v[0];
        for (const QStringList& row : c.rows)
            EXPECT_TRUE(holdsRun(t, row)) << row.join(u'|').toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(t.contains(a)) << a.toStdString();
        // No row without a voucher.
        EXPECT_EQ(s.scalar(S("SELECT count(*) FROM work.soquytienmat WHERE ifnull(sodudauky,0)=0")).toInt(), 0);
    }
}

// --- summary by union item (kind 14) ---

TEST_F(KindBooks, SummaryByUnionItemKeepsReductionsApart)
{
    // A refund of item 31/01 marked as a reduction.
    voucher(S("15/05/2015"), S("PT9"),
            {{"1111", "6612", 300000, S("Hoàn chi hội nghị"), {{"MucNSCD", "31"}, {"TieumucNSCD", "01"}, {"idNSCD", 1}}}});
    // The refund must stand in a row of its own: 300.000 beside 6.000.000, not netted to
    // 5.700.000.
    open();
    choose(S("Sổ tổng hợp tài khoản theo mục lục TCCĐ"));
    enter(win->controls().Txtthang, S("cn"));
    typeCombo(win->controls().DBCombotaikhoan, S("661"));
    ASSERT_TRUE(win->controls().cmdin->isEnabled());
    QList<QStringList> v = print();
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    EXPECT_EQ(layout(), S("brtonghoptktheomlnscd1"));
    EXPECT_EQ(win->lastRunners().front()->windowTitle(), S("So tong hop tai khoan theo Muc luc NSCD"));
    EXPECT_EQ(formula("tieudedong3"), S("Tài khoản 661 : Chi hoạt động"));
    EXPECT_EQ(formula("fcodoituong"), S("0"));
    QStringList t = v[0];
    // The amount appears twice because period and cumulative figures are equal when the period is
    // the year. The rows 6.000.000, 1.500.000 and 500.000 make the total of 8.000.000, with the
    // reduction of 300.000 in separate columns.
    EXPECT_TRUE(holdsRun(t, texts({"661", "31", "01", "Hội nghị", "6.000.000", "6.000.000"}))) << t.join(u'|').toStdString();
    EXPECT_TRUE(holdsRun(t, texts({"661", "31", "01", "Hội nghị", "300.000", "300.000"})));
    EXPECT_TRUE(holdsRun(t, texts({"661", "31", "02", "Thăm hỏi", "1.500.000", "1.500.000"})));
    EXPECT_TRUE(holdsRun(t, texts({"661", "37", "01", "Nước uống", "500.000", "500.000"})));
    // The closing voucher and the lines without an item are left out.
    EXPECT_TRUE(holdsRun(t, texts({"Tổng cộng", "8.000.000", "300.000", "8.000.000", "300.000"})));

    // The second quarter: the first quarter's spending opens the rows.
    enter(win->controls().Txtthang, S("q2"));
    v = print();
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    t = v[0];
    // The amounts are now opening, period and cumulative: 2.000.000 + 4.000.000 = 6.000.000.
    EXPECT_TRUE(holdsRun(t, texts({"661", "31", "01", "Hội nghị", "2.000.000", "4.000.000", "6.000.000"})));
    // Nothing was spent on this sub-item in the quarter, so the period cell is blank and only
    // opening and cumulative follow each other.
    EXPECT_TRUE(holdsRun(t, texts({"661", "31", "02", "Thăm hỏi", "1.500.000", "1.500.000"})));
}

// --- project and service books (kinds 23 and 24) ---

TEST_F(KindBooks, ProjectAndServiceBooksBringTheYearForward)
{
    // files and titles hold one entry per volume, in order. creditVolume is the index, counted
    // from 0, of the volume whose credit label is checked, and labels alternates a formula name
    // with its value.
    struct Case {
        const char* book;
        QStringList files, titles;
        const char* debitLabel;
        const char* reportTitle;
        int creditVolume;
        const char* creditLabel;
        QStringList forward, period;
        QStringList labels; // formula name, value, ...
    };
    // Everything before the quarter is folded into row 1, and the quarter's voucher becomes row 2.
    // An empty expected label, as for lbl03, means that the column has no sub-item and its heading
    // must stay blank.
    const Case cases[] = {
        {"Sổ chi tiết chi dự án",
         texts({"brchitietchihdgrppban", "brchitietchihdgrppban2", "brchitietchihdgrppban3"}),
         texts({"So chi tiet chi du an (Tap 1)", "So chi tiet chi du an (Tap 2)", "So chi tiet chi du an (Tap 3)"}),
         "Ghi nợ tài khoản 662", "Sổ chi tiết chi dự án", 2, "TK 662",
         texts({"Mục 6000 - Tiền lương", "1", "Số dư đầu kỳ", "1.700.000", "1.700.000"}),
         texts({"2", "15/05/2015", "PC6", "Chi dự án đợt 2", "300.000", "300.000", "Cộng mục 6000"}),
         texts({"lbl01", "6001", "lbl02", "6003", "lbl03", ""})},
        {"Sổ chi hoạt động kinh doanh dịch vụ",
         texts({"brchitietchihdgrppbancd", "brchitietchihdgrppbancd2m"}),
         texts({"So chi hoat dong kinh doanh dich vu (Tap 1)", "So chi hoat dong kinh doanh dich vu (Tap 2)"}),
         "Ghi nợ tài khoản 631", "Sổ chi hoạt động kinh doanh dịch vụ", 1, "TK 631",
         texts({"Mục 41 - Chi kinh doanh dịch vụ", "1", "Số dư đầu kỳ", "1.000.000", "1.000.000"}),
         texts({"2", "10/05/2015", "PC8", "Chi dịch vụ đợt 2", "250.000", "250.000", "Cộng mục 41"}),
         texts({"lblmuc3", "41", "lblmuc3tieumuc1", "Tiểu mục 01: Dịch vụ", "lblmuc3tieumuc2", "Tiểu mục 02: Dịch vụ khác"})},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book);
        choose(S(c.book));
        enter(win->controls().Txtthang, S("q2"));
        const QList<QStringList> v = print();
        // Checked before the volumes are indexed: the credit label is read from the last one, and
        // a missing volume would leave nothing to read.
        ASSERT_EQ(v.size(), c.files.size()) << rec->last().toStdString();
        QStringList files, titles;
        for (const auto& r : win->lastRunners()) {
            // Only the bare layout name is compared, without folder and extension, so the test
            // does not depend on where the layouts are kept.
            files << QFileInfo(r->reportFileName()).completeBaseName();
            titles << r->windowTitle();
        }
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(formula("lblghinotaikhoan"), S(c.debitLabel));
        EXPECT_EQ(formula("tieudebaocao1"), S(c.reportTitle));
        EXPECT_EQ(formula("tieudethoigian1"), S("Quý II - 2015"));
        EXPECT_EQ(formula("lblghicotaikhoan", c.creditVolume), S(c.creditLabel));
        // Steps through the pairs of name and value; the i + 1 bound keeps the read of the value
        // inside the list.
        for (int i = 0; i + 1 < c.labels.size(); i += 2)
            EXPECT_EQ(formula(c.labels.at(i).toUtf8().constData()), c.labels.at(i + 1)) << c.labels.at(i).toStdString();
        const QStringList& t = v[0];
        // The opening and the first quarter's line come forward; the period's line follows.
        EXPECT_TRUE(holdsRun(t, c.forward)) << t.join(u'|').toStdString();
        EXPECT_TRUE(holdsRun(t, c.period));
        for (const char* absent : {"PC5", "PC7", "CK1", "PC4"})
            EXPECT_FALSE(t.contains(S(absent))) << absent;
    }
}

// A service sub-item above 10 anywhere in the year: three volumes, the last
// one labelling the credit column.
TEST_F(KindBooks, ServiceBookWithASubItemAboveTenRunsThreeVolumes)
{
    // Sub-item 12 is above 10, and apart from it this is the service book of the test before,
    // which ran two volumes.
    voucher(S("20/05/2015"), S("PC10"),
            {{"6311", "1111", 120000, S("Chi dịch vụ đợt 3"), {{"MucNSCD", "41"}, {"TieumucNSCD", "12"}, {"ChitieuNSCD", S("Quảng cáo")}}}});
    open();
    choose(S("Sổ chi hoạt động kinh doanh dịch vụ"));
    enter(win->controls().Txtthang, S("q2"));
    const QList<QStringList> v = print();
    ASSERT_EQ(v.size(), 3) << rec->last().toStdString();
    QStringList files, titles;
    for (const auto& r : win->lastRunners()) {
        files << QFileInfo(r->reportFileName()).completeBaseName();
        titles << r->windowTitle();
    }
    // Not just one layout more: the second volume also changes, from the "2m" layout of the
    // two-volume set to "2".
    EXPECT_EQ(files, texts({"brchitietchihdgrppbancd", "brchitietchihdgrppbancd2", "brchitietchihdgrppbancd3"}));
    EXPECT_EQ(titles, texts({"So chi hoat dong kinh doanh dich vu (Tap 1)", "So chi hoat dong kinh doanh dich vu (Tap 2)",
                             "So chi hoat dong kinh doanh dich vu (Tap 3)"}));
    EXPECT_EQ(formula("lblghicotaikhoan", 2), S("TK 631"));
    // Sub-item 12 is the third of item 41: volume 1's headings, its amount in volume 3.
    EXPECT_EQ(formula("lblmuc3tieumuc3"), S("Tiểu mục 12: Quảng cáo"));
    // The item total is 1.000.000 + 250.000 + 120.000 = 1.370.000. Volume 1 shows the first two
    // amounts in their columns, and the third stands in volume 3.
    EXPECT_TRUE(holdsRun(v[0], texts({"PC10", "Chi dịch vụ đợt 3", "120.000", "Cộng mục 41", "1.370.000", "1.000.000", "250.000"}))) << v[0].join(u'|').toStdString();
    EXPECT_TRUE(holdsRun(v[2], texts({"PC10", "Chi dịch vụ đợt 3", "120.000", "120.000"}))) << v[2].join(u'|').toStdString();
}

// Any line of the year with a sub-item above 10 makes the third volume, even
// one of another account without an item (which heads no column).
TEST_F(KindBooks, SubItemAboveTenWithoutAnItemStillRunsThreeVolumes)
{
    // The item is a single space and the accounts are 1111 and 4611, so this line is no service
    // spending; only its sub-item 14 can bring about the third volume.
    voucher(S("20/05/2015"), S("PT10"), {{"1111", "4611", 90000, S("Thu khác"), {{"MucNSCD", " "}, {"TieumucNSCD", "14"}}}});
    open();
    choose(S("Sổ chi hoạt động kinh doanh dịch vụ"));
    enter(win->controls().Txtthang, S("q2"));
    const QList<QStringList> v = print();
    ASSERT_EQ(v.size(), 3) << rec->last().toStdString();
    EXPECT_EQ(layout(2), S("brchitietchihdgrppbancd3"));
    // The headings must be the same as without this voucher: item 41 still heads its columns and
    // no further item is added.
    EXPECT_EQ(formula("lblmuc3tieumuc1"), S("Tiểu mục 01: Dịch vụ"));
    EXPECT_TRUE(formula("lblmuc4").isEmpty()) << formula("lblmuc4").toStdString();
    EXPECT_TRUE(holdsRun(v[0], texts({"PC8", "Chi dịch vụ đợt 2", "250.000", "250.000"}))) << v[0].join(u'|').toStdString();
}

// Counterparties ticked: one row per counterparty within each item.
TEST_F(KindBooks, SummaryByUnionItemPerCounterparty)
{
    // Spending debits account 661, so the names are set on the debit side. Item 31/01 is
    // deliberately shared between two counterparties, PC1 with one and CK1 with the other.
    ASSERT_TRUE(testsupport::seed(s, S("UPDATE finance.chitietct SET Tendoituongno=? WHERE Diengiai IN ('Chi hội nghị','Chi thăm hỏi')"),
                       {bookstest::kTo1}));
    ASSERT_TRUE(testsupport::seed(s, S("UPDATE finance.chitietct SET Tendoituongno=? WHERE Diengiai='Chuyển khoản chi'"), {bookstest::kTo2}));
    open();
    choose(S("Sổ tổng hợp tài khoản theo mục lục TCCĐ"));
    enter(win->controls().Txtthang, S("cn"));
    typeCombo(win->controls().DBCombotaikhoan, S("661"));
    tick(win->controls().Checkdoituong, true);
    const QList<QStringList> v = print();
    ASSERT_EQ(v.size(), 1) << rec->last().toStdString();
    EXPECT_EQ(formula("fcodoituong"), S("1"));
    // Only the counterparty flag follows the box; the second grouping flag stays off in this book.
    EXPECT_EQ(formula("fcophongban"), S("0"));
    const QStringList& t = v[0];
    // The 6.000.000 of item 31/01 splits into 2.000.000 for this counterparty and 4.000.000 for
    // the other.
    EXPECT_TRUE(holdsRun(t, texts({"661", "31", "01", "Hội nghị", "Tổ 1", "2.000.000", "2.000.000"}))) << t.join(u'|').toStdString();
    EXPECT_TRUE(holdsRun(t, texts({"661", "31", "01", "Hội nghị", "Tổ 2", "4.000.000", "4.000.000"})));
    EXPECT_TRUE(holdsRun(t, texts({"661", "31", "02", "Thăm hỏi", "Tổ 1", "1.500.000", "1.500.000"})));
    // This line was given no counterparty: the row is kept, with the name cell blank, so the
    // amounts follow the item's name directly.
    EXPECT_TRUE(holdsRun(t, texts({"661", "37", "01", "Nước uống", "500.000", "500.000"})));
    // Grouping must not change the sum: 2.000.000 + 4.000.000 + 1.500.000 + 500.000 = 8.000.000,
    // as without the box.
    EXPECT_TRUE(holdsRun(t, texts({"Tổng cộng", "8.000.000", "8.000.000"})));
}

} // namespace
