#include "books/books2_fixture.h"

#include <QtCore/QFileInfo>

using bookstest::MoneyFixture;

namespace {

struct MoneyYear : MoneyFixture {};

// The added money sits where the books look for it: items and source on the
// spending lines only, counterparties on the fund's side, banks in the list.
TEST_F(MoneyYear, ItemsCounterpartiesAndBanksSitOnTheirLines)
{
    fillMoney();
    const db::Recordset rs = db::Recordset::snapshot(
        s, QStringLiteral("SELECT h.sohieuct, L.Matkno, L.Matkco, CAST(L.Sotienvnd/1000 AS INTEGER), L.MucNSCD, L.TieumucNSCD,"
                          " L.tennguonkinhphino, L.Tendoituongno, L.Tendoituongco FROM finance.chitietct L JOIN"
                          " finance.chungtu h ON h.id = L.idct ORDER BY h.ngayctchuan, L.chitietctid"));
    QStringList got;
    for (int i = 0; i < rs.recordCount(); ++i) {
        QStringList row;
        for (int c = 0; c < 9; ++c)
            row << rs.valueAt(i, c).toString();
        got << row.join(u'|');
    }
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
    EXPECT_EQ(s.scalar(QStringLiteral("SELECT group_concat(Tendoituong || ':' || CAST(Sodudaunamvndco/1000 AS INTEGER), ',') FROM"
                                      " finance.sodudaunam WHERE matk = '4624'"))
                  .toString(),
              QStringLiteral("Tổ 1:1000000,Tổ 2:2000000"));
    EXPECT_EQ(G().gRsNganHang.recordCount(), 2);
}

} // namespace

namespace {

using bookstest::holdsRun;
using bookstest::lines;

struct MoneyBooks : MoneyFixture {
    // Prints the chosen book for the two dates; the page lines of each preview.
    QList<QStringList> printDates(const QString& from, const QString& to)
    {
        enter(win->Txtngay1, from);
        enter(win->Txtngay2, to);
        click(win->cmdin);
        return pages();
    }
    QList<QStringList> printPeriod(const QString& period)
    {
        enter(win->Txtthang, period);
        click(win->cmdin);
        return pages();
    }
    QList<QStringList> pages()
    {
        QList<QStringList> out;
        for (const auto& r : win->lastRunners())
            out << lines(r->renderText());
        return out;
    }
    QString formula(const QString& name) const
    {
        return win->lastRunners().empty() ? QString() : win->lastRunners().front()->formulaValue(name);
    }
    QString layout() const
    {
        return win->lastRunners().empty() ? QString()
                                          : QFileInfo(win->lastRunners().front()->reportFileName()).completeBaseName();
    }
    // The opening pieces of the book: "year no/co; quarter no/co" per piece row.
    QStringList pieces()
    {
        const db::Recordset rs = db::Recordset::snapshot(
            s, QStringLiteral("SELECT sotienvndduno, sotienvndduco, sotienngoaiteduno, sotienngoaiteduco FROM"
                              " work.soquytienmat WHERE (sodudauky = 0 OR sodudauky IS NULL) AND tkgoc<>''"
                              " AND DIENGIAI IS NULL ORDER BY id"));
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << QStringLiteral("%1/%2 %3/%4")
                       .arg(rs.valueAt(i, 0).toDouble(), 0, 'f', 0)
                       .arg(rs.valueAt(i, 1).toDouble(), 0, 'f', 0)
                       .arg(rs.valueAt(i, 2).toDouble(), 0, 'f', 0)
                       .arg(rs.valueAt(i, 3).toDouble(), 0, 'f', 0);
        return out;
    }
    // Picks an entry of a data combo with the arrow keys, by its bound value.
    void pickBound(forms::DataCombo* c, const QString& value)
    {
        activate();
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < c->count() && c->boundText() != value; ++i)
            QTest::keyClick(c, Qt::Key_Down);
        ASSERT_EQ(c->boundText(), value);
    }
    void pickAccount(const QString& account)
    {
        activate();
        win->DBCombotaikhoan->setFocus();
        win->DBCombotaikhoan->lineEdit()->selectAll();
        keys(win->DBCombotaikhoan, account);
        QTest::keyClick(win->DBCombotaikhoan, Qt::Key_Tab);
    }
};

TEST_F(MoneyBooks, CashBookRunsItsBalanceFromTheOpeningAndItsPieces)
{
    fillMoney();
    open();
    choose(QStringLiteral("Sổ quỹ tiền mặt đồng Việt Nam"));
    QList<QStringList> v = printDates(QStringLiteral("15/02/2015"), QStringLiteral("31/03/2015"));
    ASSERT_EQ(v.size(), 1);
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    EXPECT_EQ(layout(), QStringLiteral("brsoquytienmatvnd"));
    EXPECT_EQ(win->lastRunners().front()->windowTitle(), QStringLiteral("So quy tien mat VND"));
    // Year and quarter pieces both hold 1 January to 14 February.
    EXPECT_EQ(pieces(), (QStringList{QStringLiteral("5000000/2000000 0/0"), QStringLiteral("0/0 5000000/2000000")}));
    EXPECT_EQ(formula(QStringLiteral("sodudaukyvnd")), QStringLiteral("13000000"));
    EXPECT_EQ(formula(QStringLiteral("tieudedong3")), QStringLiteral("Tài khoản : 111 "));
    const QStringList& t = v[0];
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Số dư đầu kỳ"), QStringLiteral("13.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("15/02/2015"), QStringLiteral("PT2"), QStringLiteral("Rút tiền gửi"),
                             QStringLiteral("3.000.000"), QStringLiteral("16.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("20/03/2015"), QStringLiteral("PC2"), QStringLiteral("Chi thăm hỏi"),
                             QStringLiteral("1.500.000"), QStringLiteral("14.500.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("PC2"), QStringLiteral("Chi nước uống"), QStringLiteral("500.000"),
                             QStringLiteral("14.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Luỹ kế từ đầu năm"), QStringLiteral("8.000.000"), QStringLiteral("4.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Số dư cuối kỳ"), QStringLiteral("14.000.000")}));

    // Mid-quarter: the year piece from 1 January, the quarter piece from 1 April.
    v = printDates(QStringLiteral("15/05/2015"), QStringLiteral("20/06/2015"));
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(pieces(), (QStringList{QStringLiteral("8000000/4500000 0/0"), QStringLiteral("0/0 0/500000")}));
    EXPECT_EQ(formula(QStringLiteral("sodudaukyvnd")), QStringLiteral("13500000"));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("20/05/2015"), QStringLiteral("PT3"), QStringLiteral("Thu quỹ tổ 2"),
                                QStringLiteral("800.000"), QStringLiteral("14.300.000")}));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Luỹ kế từ đầu quý"), QStringLiteral("800.000"), QStringLiteral("500.000")}));

    // A quarter without lines prints one empty row under its opening.
    activate();
    click(win->Optionthang);
    v = printPeriod(QStringLiteral("q3"));
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(win->Data1.recordCount(), 1);
    EXPECT_EQ(formula(QStringLiteral("sodudaukyvnd")), QStringLiteral("14300000"));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Số dư đầu kỳ"), QStringLiteral("14.300.000")}));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Số dư cuối kỳ"), QStringLiteral("14.300.000")}));
}

TEST_F(MoneyBooks, BankBookFollowsTheChosenAccount)
{
    fillMoney();
    open();
    choose(QStringLiteral("Sổ tiền gửi đồng Việt Nam"));
    enter(win->Txtthang, QStringLiteral("cn"));
    pickBound(win->DBCombonganhang, QStringLiteral("0011000123"));
    EXPECT_TRUE(win->cmdin->isEnabled());
    click(win->cmdin);
    QList<QStringList> v = pages();
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(layout(), QStringLiteral("brsotienguivnd"));
    EXPECT_EQ(formula(QStringLiteral("tieudedong3")),
              QStringLiteral("Tài khoản : 112 - Ngân hàng Hà Nội - Tài khoản kinh phí - 0011000123"));
    EXPECT_EQ(formula(QStringLiteral("sodudaukyvnd")), QStringLiteral("50000000"));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("15/02/2015"), QStringLiteral("PT2"), QStringLiteral("Rút tiền gửi"),
                                QStringLiteral("1111"), QStringLiteral("3.000.000"), QStringLiteral("47.000.000")}));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("02/04/2015"), QStringLiteral("CK1"), QStringLiteral("Chuyển khoản chi"),
                                QStringLiteral("6612"), QStringLiteral("4.000.000"), QStringLiteral("43.000.000")}));

    // An account with a credit opening and no line: one empty row.
    pickBound(win->DBCombonganhang, QStringLiteral("0021000789"));
    click(win->cmdin);
    v = pages();
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(formula(QStringLiteral("sodudaukyvnd")), QStringLiteral("-1000000"));
    EXPECT_EQ(win->Data1.recordCount(), 1);
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Số dư đầu kỳ"), QStringLiteral("-1.000.000")}));
    EXPECT_EQ(formula(QStringLiteral("tieudedong3")),
              QStringLiteral("Tài khoản : 112 - Ngân hàng Ba Đình - Tài khoản quỹ - 0021000789"));
}

TEST_F(MoneyBooks, SocialFundRestartsItsBalanceForEachCounterparty)
{
    fillMoney();
    open();
    choose(QStringLiteral("Sổ thu chi quỹ xã hội"));
    EXPECT_TRUE(win->Checkdoituong->isChecked());
    QList<QStringList> v = printPeriod(QStringLiteral("q2"));
    ASSERT_EQ(v.size(), 1);
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    EXPECT_EQ(layout(), QStringLiteral("brsoquyxahoituthien"));
    EXPECT_TRUE(win->lastRunners().front()->showGroupTree());
    EXPECT_EQ(formula(QStringLiteral("sodudaukyvnd")), QStringLiteral("3000000"));
    const QStringList& t = v[0];
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Đối tượng: Tổ 1"), QStringLiteral("Số dư đầu kỳ"), QStringLiteral("1.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("10/05/2015"), QStringLiteral("PC3"), QStringLiteral("Chi thăm hỏi tổ 1"),
                             QStringLiteral("1111"), QStringLiteral("500.000"), QStringLiteral("500.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Đối tượng: Tổ 2"), QStringLiteral("Số dư đầu kỳ"), QStringLiteral("2.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("20/05/2015"), QStringLiteral("PT3"), QStringLiteral("Thu quỹ tổ 2"),
                             QStringLiteral("1111"), QStringLiteral("800.000"), QStringLiteral("2.800.000")}));

    // One counterparty typed: its section only.
    type(win->Txtdoituong, bookstest::kTo2);
    click(win->Checkkhongngattrang);
    click(win->cmdin);
    v = pages();
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(layout(), QStringLiteral("brsoquyxahoituthien2"));
    EXPECT_EQ(formula(QStringLiteral("sodudaukyvnd")), QStringLiteral("2000000"));
    EXPECT_FALSE(v[0].contains(QStringLiteral("Đối tượng: Tổ 1")));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("PT3"), QStringLiteral("Thu quỹ tổ 2"), QStringLiteral("1111"),
                                QStringLiteral("800.000"), QStringLiteral("2.800.000")}));

    // Part of a name, in another letter case, finds the names holding it.
    type(win->Txtdoituong, QStringLiteral("Ổ 2"));
    click(win->cmdin);
    v = pages();
    ASSERT_EQ(v.size(), 1);
    EXPECT_FALSE(v[0].contains(QStringLiteral("Đối tượng: Tổ 1")));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("PT3"), QStringLiteral("Thu quỹ tổ 2"), QStringLiteral("1111"),
                                QStringLiteral("800.000"), QStringLiteral("2.800.000")}));
}

} // namespace

namespace {

using bookstest::holdsRun;

struct AccountBooks : MoneyBooks {};

TEST_F(AccountBooks, DetailBookOfAnAccountWithItsClosingChoice)
{
    fillMoney();
    open();
    choose(QStringLiteral("Sổ chi tiết các tài khoản"));
    enter(win->Txtthang, QStringLiteral("cn"));
    pickAccount(QStringLiteral("461"));
    ASSERT_TRUE(win->cmdin->isEnabled());
    click(win->cmdin);
    QList<QStringList> v = pages();
    ASSERT_EQ(v.size(), 1);
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    EXPECT_EQ(layout(), QStringLiteral("brchitiettk1"));
    EXPECT_EQ(win->lastRunners().front()->windowTitle(), QStringLiteral("So chi tiet tai khoan"));
    EXPECT_EQ(formula(QStringLiteral("ftongluykeno")), QStringLiteral("8000000"));
    EXPECT_EQ(formula(QStringLiteral("ftongluykeco")), QStringLiteral("5000000"));
    EXPECT_EQ(formula(QStringLiteral("tieudedong3")), QStringLiteral("Tài khoản 461 : Nguồn kinh phí hoạt động"));
    EXPECT_EQ(formula(QStringLiteral("fcodoituong")), QStringLiteral("0"));
    const QStringList& t = v[0];
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Số dư đầu kỳ"), QStringLiteral("59.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("05/01/2015"), QStringLiteral("PT1"), QStringLiteral("Thu kinh phí"),
                             QStringLiteral("1111"), QStringLiteral("5.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("31/12/2015"), QStringLiteral("KC1"), QStringLiteral("Kết chuyển chi"),
                             QStringLiteral("6612"), QStringLiteral("8.000.000")}));
    EXPECT_TRUE(holdsRun(t, {QStringLiteral("Số dư cuối kỳ"), QStringLiteral("56.000.000")}));

    // Closing vouchers left out: from the lines and from the cumulative alike.
    click(win->OptionBoCTketchuyen);
    click(win->cmdin);
    v = pages();
    ASSERT_EQ(v.size(), 1);
    EXPECT_FALSE(v[0].contains(QStringLiteral("KC1")));
    EXPECT_EQ(formula(QStringLiteral("ftongluykeno")), QStringLiteral("0"));
    EXPECT_EQ(formula(QStringLiteral("ftongluykeco")), QStringLiteral("5000000"));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("Số dư cuối kỳ"), QStringLiteral("64.000.000")}));
}

TEST_F(AccountBooks, SummaryOfTheSocialFundByCounterparty)
{
    fillMoney();
    open();
    choose(QStringLiteral("Sổ tổng hợp tài khoản"));
    enter(win->Txtthang, QStringLiteral("cn"));
    pickAccount(QStringLiteral("462"));
    click(win->Checkdoituong);
    ASSERT_TRUE(win->Checkdoituong->isChecked());
    click(win->cmdin);
    const QList<QStringList> v = pages();
    ASSERT_EQ(v.size(), 1);
    EXPECT_TRUE(rec->texts.isEmpty()) << rec->last().toStdString();
    EXPECT_EQ(layout(), QStringLiteral("brtonghoptk2"));
    EXPECT_EQ(formula(QStringLiteral("fcodoituong")), QStringLiteral("1"));
    EXPECT_EQ(formula(QStringLiteral("fcophongban")), QStringLiteral("0"));
    EXPECT_EQ(formula(QStringLiteral("mataikhoanduocchon")), QStringLiteral("312"));
    // The fund's spending (6624) lies outside 462: "Tổ 1" keeps its opening.
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("462"), bookstest::kTo1, QStringLiteral("1.000.000"), QStringLiteral("1.000.000")}));
    EXPECT_TRUE(holdsRun(v[0], {QStringLiteral("462"), bookstest::kTo2, QStringLiteral("2.000.000"), QStringLiteral("800.000"),
                                QStringLiteral("2.800.000")}));
}

// The detail book's layout follows the boxes; the summary's too.
TEST_F(AccountBooks, LayoutsFollowTheBoxes)
{
    fillMoney();
    open();
    struct Case {
        const char* book;
        bool who, unit, onePage;
        const char* layout;
    };
    const Case cases[] = {
        {"Sổ chi tiết các tài khoản", true, true, true, "brchitiettk2"},
        {"Sổ chi tiết các tài khoản", true, false, true, "brchitiettk3"},
        {"Sổ chi tiết các tài khoản", false, false, true, "brchitiettk1a"},
        {"Sổ chi tiết các tài khoản", true, true, false, "brchitiettk2b"},
        {"Sổ tổng hợp tài khoản", true, true, false, "brtonghoptk1"},
    };
    for (const Case& c : cases) {
        choose(QString::fromUtf8(c.book));
        enter(win->Txtthang, QStringLiteral("cn"));
        pickAccount(QStringLiteral("462"));
        for (auto [box, on] : {std::pair{win->Checkdoituong, c.who}, std::pair{win->Checkphongban, c.unit},
                               std::pair{win->Checkkhongngattrang, c.onePage}})
            if (box->isChecked() != on)
                click(box);
        click(win->cmdin);
        ASSERT_EQ(win->lastRunners().size(), 1u) << c.layout;
        EXPECT_EQ(layout(), QLatin1String(c.layout));
        EXPECT_EQ(win->lastRunners().front()->showGroupTree(), c.who || c.unit) << c.layout;
        EXPECT_EQ(formula(QStringLiteral("fcophongban")), c.unit ? QStringLiteral("1") : QStringLiteral("0")) << c.layout;
    }
}

} // namespace
