/*
 * Drives the accounting books dialog over a year of seeded vouchers and checks the layout, title,
 * sections and figures each book prints. The tests seed their vouchers first, then open the
 * dialog, choose a book, fill in the period, account and boxes, and press the print button. The
 * resulting previews sit in win->lastRunners(), which the MoneyBooks helpers read back as page
 * lines, formula values and a layout name. The expected figures all trace back to the few vouchers
 * and opening balances of fillMoney(), which the first test pins down; BookOptions adds units and
 * further accounts on top.
 */
#include "books/books2_fixture.h"

#include <QtCore/QFileInfo>
#include "support/seed.h"

using bookstest::MoneyFixture;

namespace {

// Adds nothing to the fixture; it gives the check of the seeded data a suite name of its own,
// apart from the tests that print.
struct MoneyYear : MoneyFixture {};

// The added money sits where the books look for it: items and source on the
// spending lines only, counterparties on the fund's side, banks in the list.
TEST_F(MoneyYear, ItemsCounterpartiesAndBanksSitOnTheirLines)
{
    fillMoney();
    // Amounts are stored a thousand times larger than the books print them, hence the division:
    // PT1 reads 5000000 here and 5.000.000 on paper. Sorting by date and then by line id keeps the
    // two lines of PC2 in a fixed order.
    const db::Recordset rs = db::Recordset::snapshot(
        s, QStringLiteral("SELECT h.sohieuct, L.Matkno, L.Matkco, CAST(L.Sotienvnd/1000 AS INTEGER), L.MucNSCD, L.TieumucNSCD,"
                          " L.tennguonkinhphino, L.Tendoituongno, L.Tendoituongco FROM finance.chitietct L JOIN"
                          " finance.chungtu h ON h.id = L.idct ORDER BY h.ngayctchuan, L.chitietctid"));
    QStringList got;
    for (int i = 0; i < rs.recordCount(); ++i) {
        QStringList row;
        for (int c = 0; c < 9; ++c)
            row << rs.valueAt(i, c).toString();
        // Empty columns stay as empty fields between the bars, so a value that lands in the wrong
        // column shows up as a difference: PC3 has its counterparty in the eighth field, PT3 in
        // the ninth.
        got << row.join(u'|');
    }
    // Fields are voucher, debit account, credit account, amount, the two item codes, funding
    // source, debit counterparty and credit counterparty. KC1 closes the year's spending on 6612:
    // 2.000.000 + 1.500.000 + 500.000 + 4.000.000 = 8.000.000. Changing an amount here means
    // recomputing the balances expected in the tests below.
    const QStringList want{
        QStringLiteral("PT1|1111|4611|5000000|||||"),
        QStringLiteral("PC1|6612|1111|2000000|31|01|Kinh phí CĐ||"),
        QStringLiteral("PT2|1111|1121|3000000|||||"),
        QStringLiteral("PC2|6612|1111|1500000|31|02|Kinh phí CĐ||"),
        QStringLiteral("PC2|6612|1111|500000|37|01|Kinh phí CĐ||"),
        QStringLiteral("CK1|6612|1121|4000000|31|01|Kinh phí CĐ||"),
        QStringLiteral("PC3|6624|1111|500000||||Tổ 1|"),
        QStringLiteral("PT3|1111|4624|800000|||||Tổ 2"),
        QStringLiteral("KC1|4611|6612|8000000|||||"),
    };
    EXPECT_EQ(got, want);
    // These two openings are the starting balances of the social fund book and of the 462 summary
    // further down; together they give the 3.000.000 opening of the whole fund.
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT group_concat(Tendoituong || ':' || CAST(Sodudaunamvndco/1000 AS INTEGER), ',') FROM"
                                      " finance.sodudaunam WHERE matk = '4624'"))
                  .toString(),
              QStringLiteral("Tổ 1:1000000,Tổ 2:2000000"));
    // Two accounts come with the seeded data; the test that lists the bank accounts adds two more
    // through vouchers and then expects four.
    EXPECT_EQ(G().gRsNganHang.recordCount(), 2);
}

} // namespace

namespace {

using bookstest::holdsRun;
using bookstest::lines;

// Helpers shared by the printing tests. They read the previews of the latest print, so a result
// has to be checked before the next print replaces it.
struct MoneyBooks : MoneyFixture {
    // Prints the chosen book for the two dates; the page lines of each preview.
    QList<QStringList> printDates(const QString& from, const QString& to)
    {
        // Takes dates as dd/mm/yyyy text, typed into the two boxes before the print button is
        // pressed. Both ends count: a book from 15/02/2015 shows the voucher of that very day.
        enter(win->controls().Txtngay1, from);
        enter(win->controls().Txtngay2, to);
        click(win->controls().cmdin);
        return pages();
    }
    QList<QStringList> printPeriod(const QString& period)
    {
        // Accepts the dialog's short period codes as the tests use them: "q2" and "q3" for a
        // quarter, "cn" for the whole year.
        enter(win->controls().Txtthang, period);
        click(win->controls().cmdin);
        return pages();
    }
    QList<QStringList> pages()
    {
        // One entry per preview, each a flat list of text lines over all its pages. Without a
        // preview the list is empty, so callers assert a size of 1 before they index v[0].
        QList<QStringList> out;
        for (const auto& r : win->lastRunners())
            out << lines(r->renderText());
        return out;
    }
    QString formula(const QString& name) const
    {
        // Reads the first preview. With no preview it gives a null string, so a comparison fails
        // with a readable message instead of reaching into an empty list.
        return win->lastRunners().empty() ? QString() : win->lastRunners().front()->formulaValue(name);
    }
    QString layout() const
    {
        // The report file's name without its folder and last suffix, which identifies the layout
        // the dialog picked.
        return win->lastRunners().empty() ? QString()
                                          : QFileInfo(win->lastRunners().front()->reportFileName()).completeBaseName();
    }
    // The opening pieces of the book: "year no/co; quarter no/co" per piece row.
    QStringList pieces()
    {
        // Reads the work table as the last print left it. The filter drops rows that carry an
        // opening balance, rows without tkgoc and rows with a description, which leaves the
        // movements between the start of the year or quarter and the first printed day.
        const db::Recordset rs = db::Recordset::snapshot(
            s, QStringLiteral("SELECT sotienvndduno, sotienvndduco, sotienngoaiteduno, sotienngoaiteduco FROM"
                              " work.soquytienmat WHERE (sodudauky = 0 OR sodudauky IS NULL) AND tkgoc<>''"
                              " AND DIENGIAI IS NULL ORDER BY id"));
        QStringList out;
        // The foreign currency columns carry the quarter's sums here, so a year piece reads
        // "5000000/2000000 0/0" and a quarter piece "0/0 5000000/2000000". Amounts are already in
        // whole dong, unlike the voucher lines, and 'f' with no decimals keeps large ones out of
        // exponent form.
        for (int i = 0; i < rs.recordCount(); ++i)
            out << QStringLiteral("%1/%2 %3/%4")
                       .arg(rs.valueAt(i, 0).toDouble(), 0, 'f', 0)
                       .arg(rs.valueAt(i, 1).toDouble(), 0, 'f', 0)
                       .arg(rs.valueAt(i, 2).toDouble(), 0, 'f', 0)
                       .arg(rs.valueAt(i, 3).toDouble(), 0, 'f', 0);
        return out;
    }
    // The account goes in through the keyboard, as a user would enter it. Call it after choose(),
    // the order the tests keep, because the account belongs to the chosen book.
    void pickAccount(const QString& account) { typeCombo(win->controls().DBCombotaikhoan, account); }
};

// Follows one running balance through three periods: one starting in the first quarter, one
// starting in the middle of the second, and one without vouchers. Each opening has to equal what
// the earlier vouchers leave behind.
TEST_F(MoneyBooks, CashBookRunsItsBalanceFromTheOpeningAndItsPieces)
{
    fillMoney();
    open();
    choose(QStringLiteral("Sổ quỹ tiền mặt đồng Việt Nam"));
    QList<QStringList> v = printDates(QStringLiteral("15/02/2015"), QStringLiteral("31/03/2015"));
    ASSERT_EQ(v.size(), 1);
    // An empty list means the dialog raised no message. The text after << is evaluated when the
    // check fails, so last() is not called on an empty list in a passing run.
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    EXPECT_EQ(layout(), QStringLiteral("brsoquytienmatvnd"));
    EXPECT_EQ(win->lastRunners().front()->windowTitle(), QStringLiteral("So quy tien mat VND"));
    // Year and quarter pieces both hold 1 January to 14 February.
    EXPECT_EQ(pieces(), (QStringList{QStringLiteral("5000000/2000000 0/0"), QStringLiteral("0/0 5000000/2000000")}));
    // The year opens with 10.000.000 in cash; PT1 adds 5.000.000 and PC1 takes 2.000.000 before 15
    // February, which gives 13.000.000.
    EXPECT_EQ(formula(QStringLiteral("sodudaukyvnd")), QStringLiteral("13000000"));
    EXPECT_EQ(formula(QStringLiteral("tieudedong3")), QStringLiteral("Tài khoản : 111 "));
    const QStringList& t = v[0];
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Số dư đầu kỳ"), QStringLiteral("13.000.000")}));
    // The last cell is the running balance: 13.000.000 + 3.000.000 = 16.000.000. The two lines of
    // PC2 below then bring it to 14.500.000 and 14.000.000, one step per line and not per voucher.
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("15/02/2015"), QStringLiteral("PT2"), QStringLiteral("Rút tiền gửi"),
                             QStringLiteral("3.000.000"), QStringLiteral("16.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("20/03/2015"), QStringLiteral("PC2"), QStringLiteral("Chi thăm hỏi"),
                             QStringLiteral("1.500.000"), QStringLiteral("14.500.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("PC2"), QStringLiteral("Chi nước uống"), QStringLiteral("500.000"),
                             QStringLiteral("14.000.000")}));
    // The cumulative row adds the year piece to the printed lines: 5.000.000 + 3.000.000 received,
    // 2.000.000 + 2.000.000 spent.
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Luỹ kế từ đầu năm"), QStringLiteral("8.000.000"), QStringLiteral("4.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Số dư cuối kỳ"), QStringLiteral("14.000.000")}));

    // Mid-quarter: the year piece from 1 January, the quarter piece from 1 April.
    v = printDates(QStringLiteral("15/05/2015"), QStringLiteral("20/06/2015"));
    ASSERT_EQ(v.size(), 1);
    // Up to 14 May the year has 5.000.000 + 3.000.000 in and 2.000.000 + 2.000.000 + 500.000 out.
    // Since 1 April there is just PC3's 500.000 out; CK1 is paid from the bank and does not touch
    // cash.
    EXPECT_EQ(pieces(), (QStringList{QStringLiteral("8000000/4500000 0/0"), QStringLiteral("0/0 0/500000")}));
    // 10.000.000 + 8.000.000 - 4.500.000. The quarter piece must not be added as well, since its
    // 500.000 is already part of the year piece.
    EXPECT_EQ(formula(QStringLiteral("sodudaukyvnd")), QStringLiteral("13500000"));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("20/05/2015"), QStringLiteral("PT3"), QStringLiteral("Thu quỹ tổ 2"),
                                QStringLiteral("800.000"), QStringLiteral("14.300.000")}));
    // The 800.000 comes from the printed PT3 and the 500.000 from the quarter piece, so this row
    // fails if either source is left out.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Luỹ kế từ đầu quý"), QStringLiteral("800.000"), QStringLiteral("500.000")}));

    // A quarter without lines prints one empty row under its opening.
    activate();
    // The earlier prints went by dates; the month option has to be selected again before a period
    // code can be used.
    click(win->controls().Optionthang);
    v = printPeriod(QStringLiteral("q3"));
    ASSERT_EQ(v.size(), 1);
    // The single row is a filler that gives the report something to print. Without lines the
    // closing balance must equal the opening, 14.300.000 on both.
    EXPECT_EQ(win->controls().Data1.recordCount(), 1);
    EXPECT_EQ(formula(QStringLiteral("sodudaukyvnd")), QStringLiteral("14300000"));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Số dư đầu kỳ"), QStringLiteral("14.300.000")}));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Số dư cuối kỳ"), QStringLiteral("14.300.000")}));
}

// Prints the deposit book for two accounts in one open dialog, so the second print also shows that
// nothing of the first account is carried over.
TEST_F(MoneyBooks, BankBookFollowsTheChosenAccount)
{
    fillMoney();
    open();
    choose(QStringLiteral("Sổ tiền gửi đồng Việt Nam"));
    enter(win->controls().Txtthang, QStringLiteral("cn"));
    // Selects by the bound account number, not by the text the list displays.
    pickBound(win->controls().DBCombonganhang, QStringLiteral("0011000123"));
    EXPECT_TRUE(win->controls().cmdin->isEnabled());
    click(win->controls().cmdin);
    QList<QStringList> v = pages();
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(layout(), QStringLiteral("brsotienguivnd"));
    // The heading is built from the picked entry: account 112, the bank, a description and the
    // account number. It has to change with the selection, as the second print checks.
    EXPECT_EQ(formula(QStringLiteral("tieudedong3")),
              QStringLiteral("Tài khoản : 112 - Ngân hàng Hà Nội - Tài khoản kinh phí - 0011000123"));
    EXPECT_EQ(formula(QStringLiteral("sodudaukyvnd")), QStringLiteral("50000000"));
    // Money leaving the bank for the cash box: 50.000.000 - 3.000.000 = 47.000.000, with cash
    // account 1111 as the other side. CK1 then takes 4.000.000 and leaves 43.000.000.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("15/02/2015"), QStringLiteral("PT2"), QStringLiteral("Rút tiền gửi"),
                                QStringLiteral("1111"), QStringLiteral("3.000.000"), QStringLiteral("47.000.000")}));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("02/04/2015"), QStringLiteral("CK1"), QStringLiteral("Chuyển khoản chi"),
                                QStringLiteral("6612"), QStringLiteral("4.000.000"), QStringLiteral("43.000.000")}));

    // An account with a credit opening and no line: one empty row.
    pickBound(win->controls().DBCombonganhang, QStringLiteral("0021000789"));
    click(win->controls().cmdin);
    v = pages();
    ASSERT_EQ(v.size(), 1);
    // A credit opening on a bank account counts as a negative balance and is printed with its
    // sign.
    EXPECT_EQ(formula(QStringLiteral("sodudaukyvnd")), QStringLiteral("-1000000"));
    EXPECT_EQ(win->controls().Data1.recordCount(), 1);
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Số dư đầu kỳ"), QStringLiteral("-1.000.000")}));
    EXPECT_EQ(formula(QStringLiteral("tieudedong3")),
              QStringLiteral("Tài khoản : 112 - Ngân hàng Ba Đình - Tài khoản quỹ - 0021000789"));
}

// The bank account list offers every account the year's lines use on either
// side and the opening balances hold, a line's account even when the line
// names no bank; each prints its own book. A line on 1121 that names no
// account is in no account's book, only in the bank summary.
TEST_F(MoneyBooks, EveryBankAccountUsedIsListedAndPrints)
{
    fillMoney();
    // 1121 is the debit account here, so the bank details go in the fields ending in "no". In the
    // next voucher it is the credit account and the field ends in "co". Both sides have to feed
    // the list.
    voucher(QStringLiteral("12/06/2015"), QStringLiteral("BC1"),
            {{"1121", "4611", 45000000, QStringLiteral("Nhận kinh phí"),
              {{"Tennganhangno", QStringLiteral("Ngân hàng Cầu Giấy")}, {"SHtaikhoannganhangno", "0031000555"}}}});
    // The account number typed without its bank's name.
    voucher(QStringLiteral("15/06/2015"), QStringLiteral("UC1"),
            {{"6612", "1121", 7345000, QStringLiteral("Trả tiền in"), {{"SHtaikhoannganhangco", "0041000999"}}}});
    // The empty map leaves out bank and account number altogether. Its description is unique,
    // which lets the checks below search for it in the printed text.
    voucher(QStringLiteral("16/06/2015"), QStringLiteral("UC2"),
            {{"6612", "1121", 100000, QStringLiteral("Phí không số TK"), {}}});
    open();
    choose(QStringLiteral("Sổ tiền gửi đồng Việt Nam"));
    enter(win->controls().Txtthang, QStringLiteral("cn"));
    forms::DataCombo* banks = win->controls().DBCombonganhang;
    // The order is part of the expectation: the numbers come out ascending, whichever source they
    // come from.
    QStringList listed;
    for (int i = 0; i < win->controls().Datanganhang.recordCount(); ++i)
        listed << win->controls().Datanganhang.recordset().valueAt(i, QStringLiteral("shtaikhoannganhang")).toString();
    // The second number has an opening balance but no line, the third comes from BC1's debit side,
    // and the fourth from UC1's credit side without a bank name.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("0011000123"), QStringLiteral("0021000789"), QStringLiteral("0031000555"),
                                   QStringLiteral("0041000999")}));
    // The account to pick and the text its book must contain. 0021000789 has no voucher, so its
    // negative opening balance stands in for a line.
    struct Case {
        QString account;
        QStringList row; // a run of cells the book prints for the account
    };
    const Case cases[] = {
        {QStringLiteral("0011000123"), {QStringLiteral("CK1"), QStringLiteral("Chuyển khoản chi"), QStringLiteral("6612"), QStringLiteral("4.000.000")}},
        {QStringLiteral("0021000789"), {QStringLiteral("Số dư đầu kỳ"), QStringLiteral("-1.000.000")}},
        {QStringLiteral("0031000555"), {QStringLiteral("BC1"), QStringLiteral("Nhận kinh phí"), QStringLiteral("4611"), QStringLiteral("45.000.000")}},
        {QStringLiteral("0041000999"), {QStringLiteral("UC1"), QStringLiteral("Trả tiền in"), QStringLiteral("6612"), QStringLiteral("7.345.000")}},
    };
    for (const Case& c : cases) {
        // Adds the account number to failure messages, since the checks below are the same for
        // every case.
        SCOPED_TRACE(c.account.toStdString());
        pickBound(banks, c.account);
        // The box must show something even for 0041000999, whose voucher names no bank.
        EXPECT_FALSE(banks->currentText().trimmed().isEmpty());
        ASSERT_TRUE(win->controls().cmdin->isEnabled());
        click(win->controls().cmdin);
        const QList<QStringList> v = pages();
        ASSERT_EQ(v.size(), 1);
        EXPECT_TRUE(holdsRun(v[0], c.row)) << v[0].join(u'|').toStdString();
        // Joining the lines turns this into a substring search, so the description is found even
        // inside a longer line.
        EXPECT_FALSE(v[0].join(u'|').contains(QStringLiteral("Phí không số TK")));
    }
    // The line without an account is counted in the bank summary, on a row
    // of its own that names no bank and no account (the first, after the
    // heading).
    activate();
    choose(QStringLiteral("Sổ tổng hợp tiền gửi ngân hàng"));
    enter(win->controls().Txtthang, QStringLiteral("cn"));
    click(win->controls().cmdin);
    const QList<QStringList> summary = pages();
    ASSERT_EQ(summary.size(), 1);
    // The run starts at the last heading cell and ends at the account number of the following row.
    // What lies between is the whole row of UC2: a currency and twice 100.000, with no bank or
    // account among them.
    EXPECT_TRUE(holdsRun(summary[0], {QStringLiteral("Có"), QStringLiteral("Đồng Việt Nam"), QStringLiteral("100.000"),
                                      QStringLiteral("100.000"), QStringLiteral("0041000999")}))
        << summary[0].join(u'|').toStdString();
}

// The account, currency and bank account boxes stand beside their labels,
// clear of them; the bank account picked shows from its start, the account
// number, however long the bank's name.
TEST_F(MoneyBooks, TheChoiceBoxesLeaveTheirLabelsAndTheBankNumberShows)
{
    fillMoney();
    open();
    choose(QStringLiteral("Sổ tiền gửi ngoại tệ"));
    // The explicit pair type lets labels and boxes of different widget classes share one list.
    // geometry() is measured in the parent's coordinates, so a label and its box have to stay
    // under the same parent for the overlap check to mean anything.
    for (const auto& [label, box] : {std::pair<QWidget*, QWidget*>{win->controls().lbltaikhoan, win->controls().DBCombotaikhoan},
                                     std::pair<QWidget*, QWidget*>{win->controls().Lblloaitien, win->controls().DBComboloaitien},
                                     std::pair<QWidget*, QWidget*>{win->controls().Lblnganhang, win->controls().DBCombonganhang}}) {
        EXPECT_FALSE(label->geometry().intersects(box->geometry())) << label->objectName().toStdString();
        EXPECT_LE(box->geometry().right(), win->width()) << box->objectName().toStdString();
    }
    choose(QStringLiteral("Sổ tiền gửi đồng Việt Nam"));
    ASSERT_TRUE(win->controls().DBCombonganhang->isVisible());
    pickBound(win->controls().DBCombonganhang, QStringLiteral("0011000123"));
    // Tab moves the focus out of the box. The checks after it look at the state left behind, with
    // the cursor back at 0, so that a text wider than the box shows its beginning and not its end.
    QTest::keyClick(win->controls().DBCombonganhang, Qt::Key_Tab);
    QLineEdit* shown = win->controls().DBCombonganhang->lineEdit();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text().startsWith(QStringLiteral("0011000123"))) << shown->text().toStdString();
    EXPECT_EQ(shown->cursorPosition(), 0);
}

// The fund's book keeps a separate balance per counterparty. The test prints all of them, then one
// by its full name, then one by part of its name.
TEST_F(MoneyBooks, SocialFundRestartsItsBalanceForEachCounterparty)
{
    fillMoney();
    open();
    choose(QStringLiteral("Sổ thu chi quỹ xã hội"));
    // Choosing this book ticks the counterparty box by itself; the test relies on that and does
    // not click it.
    EXPECT_TRUE(win->controls().Checkdoituong->isChecked());
    QList<QStringList> v = printPeriod(QStringLiteral("q2"));
    ASSERT_EQ(v.size(), 1);
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    EXPECT_EQ(layout(), QStringLiteral("brsoquyxahoituthien"));
    EXPECT_TRUE(win->lastRunners().front()->showGroupTree());
    // The formula covers all printed counterparties, 1.000.000 + 2.000.000. The sections below
    // start from their own share.
    EXPECT_EQ(formula(QStringLiteral("sodudaukyvnd")), QStringLiteral("3000000"));
    const QStringList& t = v[0];
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Đối tượng: Tổ 1"), QStringLiteral("Số dư đầu kỳ"), QStringLiteral("1.000.000")}));
    // PC3 is posted to 6624, yet this book takes it off the fund of "Tổ 1": 1.000.000 - 500.000
    // leaves 500.000. The account summary of 462 treats the same voucher differently.
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("10/05/2015"), QStringLiteral("PC3"), QStringLiteral("Chi thăm hỏi tổ 1"),
                             QStringLiteral("1111"), QStringLiteral("500.000"), QStringLiteral("500.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Đối tượng: Tổ 2"), QStringLiteral("Số dư đầu kỳ"), QStringLiteral("2.000.000")}));
    // Starts from 2.000.000 and not from the 500.000 left in the section before: 2.000.000 +
    // 800.000 = 2.800.000.
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("20/05/2015"), QStringLiteral("PT3"), QStringLiteral("Thu quỹ tổ 2"),
                             QStringLiteral("1111"), QStringLiteral("800.000"), QStringLiteral("2.800.000")}));

    // One counterparty typed: its section only.
    type(win->controls().Txtdoituong, bookstest::kTo2);
    // Asking for no page breaks switches to the second layout of this book. The box stays ticked
    // for the print after this one.
    click(win->controls().Checkkhongngattrang);
    click(win->controls().cmdin);
    v = pages();
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(layout(), QStringLiteral("brsoquyxahoituthien2"));
    // With a name typed, the opening narrows to the counterparties that match, here 2.000.000
    // instead of 3.000.000.
    EXPECT_EQ(formula(QStringLiteral("sodudaukyvnd")), QStringLiteral("2000000"));
    EXPECT_FALSE(v[0].contains(QStringLiteral("Đối tượng: Tổ 1")));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("PT3"), QStringLiteral("Thu quỹ tổ 2"), QStringLiteral("1111"),
                                QStringLiteral("800.000"), QStringLiteral("2.800.000")}));

    // Part of a name, in another letter case, finds the names holding it.
    type(win->controls().Txtdoituong, QStringLiteral("Ổ 2"));
    click(win->controls().cmdin);
    v = pages();
    // The typed "Ổ" is a capital outside ASCII, so a match that folds just the letters A to Z
    // would find nothing and lose the PT3 line.
    ASSERT_EQ(v.size(), 1);
    EXPECT_FALSE(v[0].contains(QStringLiteral("Đối tượng: Tổ 1")));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("PT3"), QStringLiteral("Thu quỹ tổ 2"), QStringLiteral("1111"),
                                QStringLiteral("800.000"), QStringLiteral("2.800.000")}));
}

} // namespace

namespace {

using bookstest::holdsRun;

// Gives the tests of the account books their own suite name, with all helpers of MoneyBooks.
struct AccountBooks : MoneyBooks {};

// Prints account 461 over the whole year twice, with and without the closing vouchers. KC1 is the
// one closing voucher among the lines, so the two prints must differ by exactly its 8.000.000.
TEST_F(AccountBooks, DetailBookOfAnAccountWithItsClosingChoice)
{
    fillMoney();
    open();
    choose(QStringLiteral("Sổ chi tiết các tài khoản"));
    enter(win->controls().Txtthang, QStringLiteral("cn"));
    pickAccount(QStringLiteral("461"));
    // Asserted before the click: a disabled button ignores it, and the helpers would then read an
    // older preview or none.
    ASSERT_TRUE(win->controls().cmdin->isEnabled());
    click(win->controls().cmdin);
    QList<QStringList> v = pages();
    ASSERT_EQ(v.size(), 1);
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    EXPECT_EQ(layout(), QStringLiteral("brchitiettk1"));
    EXPECT_EQ(win->lastRunners().front()->windowTitle(), QStringLiteral("So chi tiet tai khoan"));
    // The debit total is KC1's 8.000.000 and the credit total PT1's 5.000.000.
    EXPECT_EQ(formula(QStringLiteral("ftongluykeno")), QStringLiteral("8000000"));
    EXPECT_EQ(formula(QStringLiteral("ftongluykeco")), QStringLiteral("5000000"));
    EXPECT_EQ(formula(QStringLiteral("tieudedong3")), QStringLiteral("Tài khoản 461 : Nguồn kinh phí hoạt động"));
    EXPECT_EQ(formula(QStringLiteral("fcodoituong")), QStringLiteral("0"));
    const QStringList& t = v[0];
    // 461 carries a credit balance, so credits raise it: 59.000.000 + 5.000.000 - 8.000.000 gives
    // the closing 56.000.000 expected below.
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Số dư đầu kỳ"), QStringLiteral("59.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("05/01/2015"), QStringLiteral("PT1"), QStringLiteral("Thu kinh phí"),
                             QStringLiteral("1111"), QStringLiteral("5.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("31/12/2015"), QStringLiteral("KC1"), QStringLiteral("Kết chuyển chi"),
                             QStringLiteral("6612"), QStringLiteral("8.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Số dư cuối kỳ"), QStringLiteral("56.000.000")}));
    // No unit or counterparty asked for: no section closes on its own.
    EXPECT_EQ(t.count(QStringLiteral("Số dư cuối kỳ")), 1) << t.join(u'|').toStdString();

    // Closing vouchers left out: from the lines and from the cumulative alike.
    click(win->controls().OptionBoCTketchuyen);
    // The period and account typed for the first print are still in place, so the closing option
    // is the one thing that changes.
    click(win->controls().cmdin);
    v = pages();
    ASSERT_EQ(v.size(), 1);
    EXPECT_FALSE(v[0].contains(QStringLiteral("KC1")));
    EXPECT_EQ(formula(QStringLiteral("ftongluykeno")), QStringLiteral("0"));
    EXPECT_EQ(formula(QStringLiteral("ftongluykeco")), QStringLiteral("5000000"));
    // 59.000.000 + 5.000.000, now without KC1. A total that still held the closing voucher would
    // come out at 56.000.000.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Số dư cuối kỳ"), QStringLiteral("64.000.000")}));
}

// Checks that the summary of 462 splits into one row per counterparty and takes in movements
// posted to that account alone.
TEST_F(AccountBooks, SummaryOfTheSocialFundByCounterparty)
{
    fillMoney();
    open();
    choose(QStringLiteral("Sổ tổng hợp tài khoản"));
    enter(win->controls().Txtthang, QStringLiteral("cn"));
    pickAccount(QStringLiteral("462"));
    click(win->controls().Checkdoituong);
    ASSERT_TRUE(win->controls().Checkdoituong->isChecked());
    click(win->controls().cmdin);
    const QList<QStringList> v = pages();
    ASSERT_EQ(v.size(), 1);
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    EXPECT_EQ(layout(), QStringLiteral("brtonghoptk2"));
    // Tells the layout that the rows are split by counterparty; the detail book above, printed
    // without the tick, expects "0". The matching flag for units stays "0" here.
    EXPECT_EQ(formula(QStringLiteral("fcodoituong")), QStringLiteral("1"));
    EXPECT_EQ(formula(QStringLiteral("fcophongban")), QStringLiteral("0"));
    EXPECT_EQ(formula(QStringLiteral("mataikhoanduocchon")), QStringLiteral("312"));
    // The fund's spending (6624) lies outside 462: "Tổ 1" keeps its opening.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("462"), bookstest::kTo1, QStringLiteral("1.000.000"), QStringLiteral("1.000.000")}));
    // Opening, receipt and closing: 2.000.000 + 800.000 = 2.800.000. The receipt is PT3, which
    // credits 4624, a part of 462.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("462"), bookstest::kTo2, QStringLiteral("2.000.000"), QStringLiteral("800.000"),
                                QStringLiteral("2.800.000")}));
}

} // namespace

namespace {

using bookstest::holdsRun;
using bookstest::kTo1;
using bookstest::kTo2;

// Units with a code, a kind and a block, and advances, loans, payables,
// dues and grants to them, so that every book the options reach has rows.
struct BookOptions : MoneyBooks {
    void fillUnits()
    {
        fillMoney();
        // The units are laid out so that kind and block cut across each other: A and C share a
        // kind, A and B share a block. Grouping by the wrong field then gives different totals.
        for (auto [name, code, kindOf, block] :
             {std::array<const char*, 4>{"Phòng A", "A01", "Hành chính", "Khối 1"},
              std::array<const char*, 4>{"Phòng B", "B02", "Sự nghiệp", "Khối 1"},
              std::array<const char*, 4>{"Phòng C", "C03", "Hành chính", "Khối 2"}})
            insert(db::schema::Reference, QStringLiteral("phongban"),
                   {{"tenphongban", QString::fromUtf8(name)}, {"maphongban", QString::fromUtf8(code)},
                    {"loaidonvi", QString::fromUtf8(kindOf)}, {"khoidonvi", QString::fromUtf8(block)}});
        // Puts unit and counterparty on the debit side, which is where the tracked account stands
        // in the payments below.
        const auto to = [](const char* unit, const QString& who) {
            return QVariantMap{{"Tenphongbanno", QString::fromUtf8(unit)}, {"Tendoituongno", who}};
        };
        // Books a cash payment with a single line; the credit account is 1111 throughout, and the
        // caller picks the debit account.
        const auto pay = [&](const char* date, const char* number, const char* no, double amount, const char* text,
                             const char* unit, const QString& who) {
            voucher(QString::fromUtf8(date), QString::fromUtf8(number),
                    {{QString::fromUtf8(no), QStringLiteral("1111"), amount, QString::fromUtf8(text), to(unit, who)}});
        };
        // The three advances on 312 are distinct, so a group total tells which units are in it: A
        // and C give 400.000, A and B 300.000, all three 600.000. Later checks use these sums.
        pay("10/06/2015", "PC4", "312", 100000, "Tạm ứng A", "Phòng A", kTo1);
        pay("11/06/2015", "PC5", "312", 200000, "Tạm ứng B", "Phòng B", kTo2);
        pay("12/06/2015", "PC6", "312", 300000, "Tạm ứng C", "Phòng C", kTo1);
        pay("15/06/2015", "PC7", "311", 400000, "Cho vay", "Phòng A", kTo1);
        pay("18/06/2015", "PC9", "341", 350000, "Cấp phát", "Phòng B", kTo2);
        // The payable arises on the credit side, so its counterparty and unit go in the fields
        // ending in "co". The 6612 line names no item, which matters for the total of the item
        // summary.
        voucher(QStringLiteral("16/06/2015"), QStringLiteral("PC8"),
                {{"6612", "331", 150000, QStringLiteral("Mua chịu"),
                  {{"Tendoituongco", kTo2}, {"Tenphongbanco", QStringLiteral("Phòng B")}}}});
        // Names a unit but no counterparty, and again on the credit side, where 354 stands.
        voucher(QStringLiteral("17/06/2015"), QStringLiteral("PT4"),
                {{"1111", "354", 250000, QStringLiteral("Thu nộp"), {{"Tenphongbanco", QStringLiteral("Phòng A")}}}});
    }

    // Ticks or clears a box from the keyboard (leaves it alone for -1).
    void setBox(QCheckBox* box, int on)
    {
        // The key press below flips the box whatever its state, so a box that is already right
        // must be left untouched. The test for a negative value comes first because bool(-1) would
        // count as ticked.
        if (on < 0 || box->isChecked() == bool(on))
            return;
        activate();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_EQ(box->isChecked(), bool(on)) << box->objectName().toStdString();
    }

    // Reopens the dialog for a way of keeping the books: 'C' accounts kept,
    // 'B' grassroots union with accounts, 'A' simple mode.
    void reopen(char mode)
    {
        // The old dialog goes before the globals change, and the new one opens after, so no dialog
        // lives through a change of mode.
        win.reset();
        G().gCoDungTaiKhoan = mode != 'A';
        G().gLaCongDoanCoSo = mode == 'B';
        open();
    }
    // Keeps the first two parts of a format separated by semicolons, such as "GF1;T", and drops
    // whatever follows. An unset format gives an empty string.
    QString section(int i) const { return win->lastRunners().front()->sectionFormat(i).section(u';', 0, 1); }
};

// The layout, title, section formats and group tree follow the boxes, the
// options and, where the accounts are not kept, the book's name.
TEST_F(BookOptions, LayoutsFollowTheBoxes)
{
    fillUnits();
    // Bits for the boxes a case wants ticked; for the box bits, one left out means cleared. Who |
    // OnePage is 5 and ticks the counterparty and one-page boxes. SummaryLines selects a radio
    // button instead, and Keep skips all of this, so the case sees the boxes as the book itself
    // set them.
    enum : unsigned { Who = 1, Unit = 2, OnePage = 4, SummaryLines = 8, Kind = 16, Block = 32, Code = 64, UnitsInWho = 128,
                      Keep = 256 };
    struct Case {
        char mode;
        const char* book;
        const char* account; // nullptr: as the dialog sets it
        unsigned opts;
        const char* layout;
        const char* title;
        // Four formats joined by bars: "|GF1;T||" means that just the second one is set.
        const char* formats; // section formats 0..3, "" where not set
        bool tree;           // the group tree beside the preview
    };
    const char* d = "Sổ chi tiết các tài khoản";
    const char* t = "Sổ tổng hợp tài khoản";
    // Neighbouring cases of one mode share a dialog, so each starts from the boxes the case before
    // it left. The table's order has seven changes of mode, counting the first, and opens the
    // dialog seven times; grouping new cases by mode keeps that low.
    const Case cases[] = {
        // Account detail: the rows of the options table.
        {'C', d, "462", Who | Unit | OnePage, "brchitiettk2", "So chi tiet tai khoan", "|GF1;T||", true},
        {'C', d, "462", Who | OnePage, "brchitiettk3", "So chi tiet tai khoan", "GF1;F|||", true},
        {'C', d, "462", OnePage, "brchitiettk1a", "So chi tiet tai khoan", "GF1;F|||", false},
        {'C', d, "462", Who | Unit, "brchitiettk2b", "So chi tiet tai khoan", "|GF1;T||", true},
        {'C', d, "312", Unit | OnePage, "brchitiettk1a", "So chi tiet tai khoan", "|||", true},
        {'C', d, "312", Who, "brchitiettk1", "So chi tiet tai khoan", "GF1;F|||", true},
        {'C', d, "312", Unit, "brchitiettk1", "So chi tiet tai khoan", "|||", true},
        {'C', d, "312", Who | Unit | SummaryLines | OnePage, "brchitiettk1a", "So chi tiet tai khoan", "GF1;F|||", false},
        // A tracking book keeps the accounts' layout while accounts are kept.
        {'B', "Sổ theo dõi tạm ứng", nullptr, Keep, "brchitiettk1", "So chi tiet tai khoan", "GF1;F|||", true},
        {'A', "Sổ theo dõi tạm ứng", nullptr, Keep, "brtheodoitamung", "So theo doi tam ung", "GF1;F|||", true},
        {'A', "Sổ theo dõi cho vay, đầu tư tài chính", nullptr, Keep, "brtheodoichovay",
         "So theo doi cho vay, dau tu tai chinh", "GF1;F|||", true},
        {'A', "Sổ theo dõi các khoản phải trả", nullptr, Keep, "brtheodoiphaitra",
         "So theo doi cac khoan phai tra", "GF1;F|||", true},
        {'A', "Sổ theo dõi nguồn kinh phí", nullptr, Keep, "brtheodoinguonkinhphi",
         "So theo doi nguon kinh phi", "GF1;F|||", false},
        {'A', "Sổ theo dõi thu nộp của CĐ cơ sở", nullptr, Keep, "brtheodoicapphatthunop",
         "So theo doi thu nop cua CD co so", "|||", true},
        {'A', "Sổ theo dõi cấp phát cho CĐ cơ sở", nullptr, Keep, "brtheodoicapphat",
         "So theo doi cap phat cho CD co so", "|||", true},
        // Account summary: both boxes, the unit boxes, the unit code, the name.
        {'C', t, "462", Who | Unit, "brtonghoptk1", "So tong hop tai khoan", "GF2;F|GF1;T||", true},
        {'C', t, "312", Who | Unit | UnitsInWho, "brtonghoptk3", "So tong hop tai khoan", "GF2;F|GF1;T||", true},
        {'C', t, "312", Kind, "brtonghoptk2khoidv", "So tong hop tai khoan", "GF2;F|GF2;F|GH1;T|GF1;T", false},
        {'C', t, "312", Block, "brtonghoptk2khoidv", "So tong hop tai khoan", "GF2;F|GF2;T|GH1;F|GF1;F", false},
        {'C', t, "312", Kind | Block | Code, "brtonghoptk2khoidv",
         "So tong hop tai khoan", "GF2;F|GF2;T|GH1;T|GF1;T", false},
        {'C', t, "312", Unit | Code, "brtonghoptk2madv", "So tong hop tai khoan", "GF2;F|||", false},
        {'C', t, "1111", Who, "brtonghoptk2", "So tong hop tai khoan", "GF2;F|||", false},
        {'B', "Sổ tổng hợp tạm ứng", nullptr, Keep, "brtonghoptk2", "So tong hop tai khoan", "GF2;F|||", false},
        {'A', "Sổ tổng hợp tạm ứng", nullptr, Keep, "brtonghoptktamung", "So tong hop tam ung", "GF2;F|||", false},
        {'A', "Sổ tổng hợp cho vay, đầu tư tài chính", nullptr, Keep, "brtonghoptkchovay",
         "So tong hop cho vay, dau tu tai chinh", "GF2;F|||", false},
        {'A', "Sổ tổng hợp các khoản phải trả", nullptr, Keep, "brtonghoptkphaitra",
         "So tong hop cac khoan phai tra", "GF2;F|||", false},
        {'A', "Sổ tổng hợp thu chi các quỹ xã hội", nullptr, Keep, "brtonghoptkquyxahoi",
         "So tong hop cac quy xa hoi", "GF2;F|||", false},
        // The social fund on one page or a page for each counterparty.
        {'C', "Sổ thu chi quỹ xã hội", nullptr, Who | OnePage, "brsoquyxahoituthien2", "So thu chi quy xa hoi", "|||", true},
        {'C', "Sổ thu chi quỹ xã hội", nullptr, Who, "brsoquyxahoituthien", "So thu chi quy xa hoi", "|||", true},
    };
    // Matches no mode, so the first case is sure to open a dialog.
    char mode = 0;
    for (const Case& c : cases) {
        const std::string what = std::string(c.book) + " -> " + c.layout;
        if (c.mode != mode)
            reopen(mode = c.mode);
        choose(QString::fromUtf8(c.book));
        enter(win->controls().Txtthang, QStringLiteral("cn"));
        // Without an account the case relies on the one the book selects by itself, which is part
        // of what the tracking and fund books are tested for.
        if (c.account)
            pickAccount(QString::fromUtf8(c.account));
        if (!(c.opts & Keep)) {
            // The unit boxes first: ticking one ticks "Đơn vị" too.
            for (auto [box, bit] : {std::pair{win->controls().CheckLoaidonvi, Kind}, std::pair{win->controls().Checkkhoinganh, Block},
                                    std::pair{win->controls().Checkmadonvi, Code}, std::pair{win->controls().Checkpbantrongdoituong, UnitsInWho}})
                setBox(box, (c.opts & bit) != 0);
            setBox(win->controls().Checkdoituong, (c.opts & Who) != 0);
            // Kind and Block count as Unit too, because ticking either has just ticked this box.
            // Testing the Unit bit alone would clear it again in a case such as Kind, and the
            // expected layout would not come up.
            setBox(win->controls().Checkphongban, (c.opts & (Unit | Kind | Block)) != 0);
            setBox(win->controls().Checkkhongngattrang, (c.opts & OnePage) != 0);
            // The choice between detail and summary lines is not shown for every book, so it is
            // set when it is there and skipped otherwise.
            if (win->controls().Optioninsotonghop->isVisible()) {
                activate();
                QAbstractButton* b = c.opts & SummaryLines ? static_cast<QAbstractButton*>(win->controls().Optioninsotonghop)
                                                            : static_cast<QAbstractButton*>(win->controls().Optioninsochitiet);
                b->setFocus();
                QTest::keyClick(b, Qt::Key_Space);
                ASSERT_TRUE(b->isChecked()) << what;
            }
        }
        ASSERT_TRUE(win->controls().cmdin->isEnabled()) << what;
        activate();
        win->controls().cmdin->setFocus();
        QTest::keyClick(win->controls().cmdin, Qt::Key_Space);
        // On failure the last message of the dialog is added, which usually says why nothing was
        // printed. The size has to be right before the checks below take the front preview.
        ASSERT_EQ(win->lastRunners().size(), 1u) << what << " " << (rec->texts.isEmpty() ? "" : rec->last().toStdString());
        EXPECT_EQ(layout(), QLatin1String(c.layout)) << what;
        EXPECT_EQ(win->lastRunners().front()->windowTitle(), QLatin1String(c.title)) << what;
        // Comparing the four formats as one string shows the whole set at once when a case fails.
        EXPECT_EQ(QStringList({section(0), section(1), section(2), section(3)}).join(u'|'), QLatin1String(c.formats)) << what;
        EXPECT_EQ(win->lastRunners().front()->showGroupTree(), c.tree) << what;
    }
}

// The sections of a book show and hide as its boxes set them: the unit kind
// and block of the summary, the units and counterparties of the summary and
// the detail book. Advances on 312: A 100.000 (Tổ 1), B 200.000 (Tổ 2),
// C 300.000 (Tổ 1); A and C are "Hành chính", B "Sự nghiệp"; A and B in
// "Khối 1", C in "Khối 2".
TEST_F(BookOptions, SectionsShowAndHideByTheBoxes)
{
    fillUnits();
    open();
    // Prints a book for the whole year on account 312 with the given boxes. Boxes that are not
    // named keep the state of the print before, so the later calls list what has to change.
    const auto print = [&](const char* book, std::initializer_list<std::pair<QCheckBox*, int>> boxes) {
        choose(QString::fromUtf8(book));
        enter(win->controls().Txtthang, QStringLiteral("cn"));
        pickAccount(QStringLiteral("312"));
        // The order in the list counts, since ticking one box can tick another: the unit kind and
        // block come before the unit box they affect.
        for (auto [box, on] : boxes)
            setBox(box, on);
        activate();
        win->controls().cmdin->setFocus();
        QTest::keyClick(win->controls().cmdin, Qt::Key_Space);
        return pages();
    };
    // Needed for group headings, which end in a name: contains() on the list compares whole lines,
    // and a bare "Khối đơn vị" would not match "Khối đơn vị: Khối 1".
    const auto startsWith = [](const QStringList& dump, const QString& head) {
        for (const QString& l : dump)
            if (l.trimmed().startsWith(head))
                return true;
        return false;
    };
    const QString a = QStringLiteral("Phòng A"), b = QStringLiteral("Phòng B"), c = QStringLiteral("Phòng C");
    // t3 serves twice: as the advance of Phòng C and as the total of "Khối 1", 100.000 + 200.000.
    // t4 is A and C together.
    const QString t1 = QStringLiteral("100.000"), t2 = QStringLiteral("200.000"), t3 = QStringLiteral("300.000"),
                  t4 = QStringLiteral("400.000"), t312 = QStringLiteral("312");
    const char* summary = "Sổ tổng hợp tài khoản";

    // The unit kind: a section for each kind, nothing of the blocks.
    QList<QStringList> v = print(summary, {{win->controls().CheckLoaidonvi, 1}, {win->controls().Checkkhoinganh, 0}});
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(layout(), QStringLiteral("brtonghoptk2khoidv"));
    // Amounts come in pairs because 312 has no opening here: the movement and the closing balance
    // are equal. The kind's total is 100.000 + 300.000 = 400.000.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Loại đơn vị: Hành chính"), t312, a, t1, t1, t312, c, t3, t3,
                                QStringLiteral("Cộng loại đơn vị Hành chính"), t4, t4}))
        << v[0].join(u'|').toStdString();
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Loại đơn vị: Sự nghiệp"), t312, b, t2, t2,
                                QStringLiteral("Cộng loại đơn vị Sự nghiệp"), t2, t2}));
    EXPECT_FALSE(startsWith(v[0], QStringLiteral("Khối đơn vị")));
    EXPECT_FALSE(startsWith(v[0], QStringLiteral("Cộng khối")));
    // The grand total must stay at 600.000 however the rows are grouped.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Tổng cộng"), QStringLiteral("600.000"), QStringLiteral("600.000")}));

    // Kind and block: the blocks inside each kind.
    v = print(summary, {{win->controls().Checkkhoinganh, 1}});
    ASSERT_EQ(v.size(), 1);
    // A and C are of one kind but in different blocks, so each block closes with a single unit,
    // 100.000 and 300.000, before the kind closes with 400.000.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Loại đơn vị: Hành chính"), QStringLiteral("Khối đơn vị: Khối 1"), t312, a, t1, t1,
                                QStringLiteral("Cộng khối đơn vị Khối 1"), t1, t1, QStringLiteral("Khối đơn vị: Khối 2"), t312,
                                c, t3, t3, QStringLiteral("Cộng khối đơn vị Khối 2"), t3, t3,
                                QStringLiteral("Cộng loại đơn vị Hành chính"), t4, t4}))
        << v[0].join(u'|').toStdString();

    // The block alone: the kind's sections hidden, though every row shares the
    // one blank kind.
    v = print(summary, {{win->controls().CheckLoaidonvi, 0}, {win->controls().Checkkhoinganh, 1}, {win->controls().Checkphongban, 1}});
    ASSERT_EQ(v.size(), 1);
    // Without the kind, "Khối 1" brings A and B together although their kinds differ: 100.000 +
    // 200.000 = 300.000.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Khối đơn vị: Khối 1"), t312, a, t1, t1, t312, b, t2, t2,
                                QStringLiteral("Cộng khối đơn vị Khối 1"), t3, t3}))
        << v[0].join(u'|').toStdString();
    EXPECT_FALSE(startsWith(v[0], QStringLiteral("Loại đơn vị")));
    EXPECT_FALSE(startsWith(v[0], QStringLiteral("Cộng loại")));

    // Counterparties and units: the outer grouping totals; the inner footer
    // is hidden by the book.
    v = print(summary, {{win->controls().Checkkhoinganh, 0}, {win->controls().Checkdoituong, 1}, {win->controls().Checkphongban, 1},
                        {win->controls().Checkpbantrongdoituong, 0}});
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(layout(), QStringLiteral("brtonghoptk1"));
    // With units outside, the unit's footer carries the total. The inner footer by counterparty
    // would repeat the same figures, and the next check makes sure it is absent.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Đơn vị: Phòng A"), t312, kTo1, a, t1, t1, QStringLiteral("Cộng đơn vị"), t1, t1}))
        << v[0].join(u'|').toStdString();
    EXPECT_FALSE(v[0].contains(QStringLiteral("Cộng đối tượng")));
    // The same two boxes with units placed inside counterparties: the grouping turns round, and
    // with it the layout and the footer that is hidden.
    v = print(summary, {{win->controls().Checkdoituong, 1}, {win->controls().Checkphongban, 1}, {win->controls().Checkpbantrongdoituong, 1}});
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(layout(), QStringLiteral("brtonghoptk3"));
    // "Tổ 1" received the advances of A and C, so its section has two unit rows and a total of
    // 400.000.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Đối tượng: Tổ 1"), t312, kTo1, a, t1, t1, t312, kTo1, c, t3, t3,
                                QStringLiteral("Cộng đối tượng"), t4, t4}))
        << v[0].join(u'|').toStdString();
    EXPECT_FALSE(v[0].contains(QStringLiteral("Cộng đơn vị")));

    // The detail book by unit (with its code), all on one page.
    const char* detail = "Sổ chi tiết các tài khoản";
    v = print(detail, {{win->controls().Checkpbantrongdoituong, 0}, {win->controls().Checkphongban, 1}, {win->controls().Checkmadonvi, 1},
                       {win->controls().Checkkhongngattrang, 1}});
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(layout(), QStringLiteral("brchitiettk1a"));
    // Ticking the unit code puts it in front of the name in the heading. The section closes with
    // its own total and balance, both 100.000, even though all units share one page.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("A01 -Phòng A"), QStringLiteral("10/06/2015"), QStringLiteral("PC4"),
                                QStringLiteral("Tạm ứng A"), QStringLiteral("1111"), t1, QStringLiteral("Cộng đơn vị"), t1,
                                QStringLiteral("Số dư cuối kỳ"), t1}))
        << v[0].join(u'|').toStdString();
    EXPECT_FALSE(v[0].contains(QStringLiteral("Cộng đối tượng")));

    // By counterparty, a page each: the unit's footer hidden by the book.
    print(detail, {{win->controls().Checkmadonvi, 0}, {win->controls().Checkphongban, 0}, {win->controls().Checkdoituong, 1}, {win->controls().Checkkhongngattrang, 0}});
    ASSERT_EQ(win->lastRunners().size(), 1u);
    EXPECT_EQ(layout(), QStringLiteral("brchitiettk1"));
    // Reads the pages directly instead of through pages(), which would flatten them and hide where
    // one counterparty ends and the next begins.
    const QStringList sheets = win->lastRunners().front()->renderText();
    // One page for each of the two counterparties. It has to hold before sheets[1] is read.
    ASSERT_EQ(sheets.size(), 2);
    const QStringList first = sheets[0].split(u'\n'), second = sheets[1].split(u'\n');
    // Both advances to "Tổ 1" stand on the first page, from two different units, and add up to
    // 400.000.
    EXPECT_TRUE(holdsRun(first, {QStringLiteral("Đối tượng: Tổ 1"), QStringLiteral("10/06/2015"), QStringLiteral("PC4"),
                                 QStringLiteral("Tạm ứng A"), QStringLiteral("1111"), t1, QStringLiteral("12/06/2015"),
                                 QStringLiteral("PC6"), QStringLiteral("Tạm ứng C"), QStringLiteral("1111"), t3,
                                 QStringLiteral("Cộng đối tượng"), t4, QStringLiteral("Số dư cuối kỳ"), t4}))
        << first.join(u'|').toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("Đối tượng: Tổ 2")));
    EXPECT_TRUE(holdsRun(second, {QStringLiteral("Đối tượng: Tổ 2"), QStringLiteral("11/06/2015"), QStringLiteral("PC5")}));
    EXPECT_FALSE(sheets.join(u'\n').contains(QStringLiteral("Cộng đơn vị")));
}

// The item summary totals each unit when "Đơn vị" is ticked and prints no
// unit sections without it. Spending on items: PC1 and CK1 by Phòng A
// (31/01: 2.000.000 + 4.000.000), PC2 by Phòng B (31/02 1.500.000, 37/01
// 500.000).
TEST_F(BookOptions, ItemSummaryTotalsEachUnitWhenAsked)
{
    fillUnits();
    // The seeded spending lines name no unit, so one is written straight into the debit side,
    // where 6612 stands. The update matches by voucher, so both lines of PC2 go to Phòng B.
    for (auto [number, unit] : {std::pair{"PC1", "Phòng A"}, std::pair{"CK1", "Phòng A"}, std::pair{"PC2", "Phòng B"}})
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.chitietct SET Tenphongbanno = ? WHERE idct = (SELECT id FROM"
                                          " finance.chungtu WHERE sohieuct = ?)"),
                           {QString::fromUtf8(unit), QString::fromUtf8(number)}));
    open();
    // Prints the summary by item for account 661 over the whole year, with the unit box set as
    // asked. setBox takes the flag as 0 or 1, so the box is cleared as well as ticked.
    const auto print = [&](bool unit) {
        choose(QStringLiteral("Sổ tổng hợp tài khoản theo mục lục TCCĐ"));
        enter(win->controls().Txtthang, QStringLiteral("cn"));
        pickAccount(QStringLiteral("661"));
        setBox(win->controls().Checkphongban, unit);
        activate();
        win->controls().cmdin->setFocus();
        QTest::keyClick(win->controls().cmdin, Qt::Key_Space);
        return pages();
    };
    QList<QStringList> v = print(true);
    ASSERT_EQ(v.size(), 1);
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    EXPECT_EQ(layout(), QStringLiteral("brtonghoptktheomlnscd1"));
    const QString six = QStringLiteral("6.000.000"), two = QStringLiteral("2.000.000");
    // Holds v by reference and so searches the print that is current when it is called. It gives
    // -1 for a line that is not there.
    const auto at = [&](const QString& text) { return v[0].indexOf(text); };
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Đơn vị: Phòng A"), QStringLiteral("661"), QStringLiteral("31"),
                                QStringLiteral("01")}))
        << v[0].join(u'|').toStdString();
    // Phòng A has PC1 and CK1 on the same item, 2.000.000 + 4.000.000; Phòng B has the two lines
    // of PC2, 1.500.000 + 500.000.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Cộng đơn vị"), six, six})) << v[0].join(u'|').toStdString();
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Cộng đơn vị"), two, two}));
    // A missing Phòng B gives -1 and fails here; that Phòng A is printed was settled by the run
    // checked above.
    EXPECT_LT(at(QStringLiteral("Đơn vị: Phòng A")), at(QStringLiteral("Đơn vị: Phòng B")));
    // The sum of the four lines that name an item. PC8 also debits 6612, with 150.000, but carries
    // no item and is not in this total.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Tổng cộng"), QStringLiteral("8.000.000"), QStringLiteral("8.000.000")}));

    v = print(false);
    ASSERT_EQ(v.size(), 1);
    EXPECT_FALSE(v[0].contains(QStringLiteral("Cộng đơn vị"))) << v[0].join(u'|').toStdString();
    EXPECT_FALSE(v[0].contains(QStringLiteral("Đơn vị: Phòng A")));
    // Dropping the unit sections must change the grouping and not the sum, so the total is the
    // same as in the first print.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Tổng cộng"), QStringLiteral("8.000.000"), QStringLiteral("8.000.000")}));
}

} // namespace
