// The book dialog's draft without a window: the names each book's lists offer
// (the statements run on a year's files), the period a print covers and
// what the print button waits on, the kind of the place chosen.
#include "books/bookcatalog.h"
#include "books/bookdraft.h"
#include "support/yearfiles.h"

#include <gtest/gtest.h>

using namespace books;

namespace {

const QString kDongCurrency = QStringLiteral("Đồng Việt Nam");

// Seeds a year with five entry lines and three opening balances, then runs the generated list
// statements on them, so the expected names test the SQL itself and not its text. The people are
// spread so that each condition picks a different group.
class BookDraftLists : public testsupport::YearFiles {
protected:
    void SetUp() override
    {
        // Reset here as well as in TearDown, so that a test starts without the state an earlier
        // one left in the run.
        resetRun();
        // A fatal failure in SetUp keeps the test body from running on a year that did not open.
        ASSERT_TRUE(openYearOfRun());
        // Writes one entry line with a debit side (no) and a credit side (co), each with its own
        // account, name and bank account. The exchange rate is set just for lines with a foreign
        // amount.
        const auto line = [&](const char* no, const char* co, const char* debtor, const char* creditor,
                              const QString& currency, double foreign, const char* bankNo, const char* bankCo) {
            insert(db::schema::Finance, QStringLiteral("chitietct"),
                   {{"Matkno", no}, {"Matkco", co}, {"tendoituongno", debtor}, {"tendoituongco", creditor},
                    {"Loaitien", currency}, {"Sotienngoaite", foreign}, {"tygia", foreign > 0 ? 23000 : 0},
                    {"SHtaikhoannganhangno", bankNo}, {"SHtaikhoannganhangco", bankCo}, {"Sotienvnd", 1000}});
        };
        line("1111", "4611", "An", "", kDongCurrency, 0, "", "");
        line("6612", "1121", "", "Bình", kDongCurrency, 0, "", "0011");
        // The one foreign line. Cường stands on the bank side, 1122, and Dung on 4611, so a
        // foreign bank list holds Cường alone while a list of foreign lines holds both.
        line("1122", "4611", "Cường", "Dung", QStringLiteral("USD"), 10, "0022", "");
        line("4624", "1111", "Em", "Phong", kDongCurrency, 0, "", "");
        // Giang is reached through the credit account 6624, which shows that the social fund's
        // list covers 6624 besides 4624.
        line("3311", "6624", "", "Giang", kDongCurrency, 0, "", "");
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", "1121"}, {"tendoituong", "Hà"}, {"Loaitien", kDongCurrency}, {"SHtaikhoannganhang", "0011"}});
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", "4624"}, {"tendoituong", "Khoa"}, {"Loaitien", kDongCurrency}, {"SHtaikhoannganhang", ""}});
        // Lan exists in the openings alone, in dollars and without a bank account, so she appears
        // in foreign lists and drops out once a bank account is picked.
        insert(db::schema::Finance, QStringLiteral("sodudaunam"),
               {{"matk", "1122"}, {"tendoituong", "Lan"}, {"Loaitien", QStringLiteral("USD")},
                {"Sodudaunamngoaiteno", 5}, {"SHtaikhoannganhang", ""}});
    }
    void TearDown() override { resetRun(); }

    // Runs the list statement for the given conditions on the seeded tables, with its values bound
    // as parameters. Callers compare whole lists, so order counts, and the blank names of the
    // seeded lines must not come back.
    QStringList names(const NameListConditions& c)
    {
        const ListStatement l =
            nameListStatement(c, QStringLiteral("tendoituong"), QStringLiteral("finance.chitietct"),
                              QStringLiteral("finance.sodudaunam"));
        return testsupport::joinedRows(s.query(l.sql, l.params));
    }
};

// Sets just the two fields that decide a kind's lists; the rest keep their defaults.
BookKind kindWith(KindLists lists, const char* account = "")
{
    BookKind k;
    k.lists = lists;
    k.listAccount = QLatin1String(account);
    return k;
}

} // namespace

TEST_F(BookDraftLists, EachKindOffersTheNamesOfItsLinesAndOpenings)
{
    // These are named variables because the cases below store their addresses and need them alive
    // until the loop ends.
    const BookKind none = kindWith(KindLists::None), cash = kindWith(KindLists::Account, "111"),
                   dongBank = kindWith(KindLists::DongBank, "112"), foreignBank = kindWith(KindLists::ForeignBank, "112"),
                   foreign = kindWith(KindLists::ForeignLines), social = kindWith(KindLists::SocialFund);
    const struct {
        const char* what;
        // Null stands for no book chosen.
        const BookKind* kind;
        QString bank;
        QStringList names;
    } cases[] = {
        {"no book: every name of the year", nullptr, {},
         {"An", "Bình", "Cường", "Dung", "Em", "Giang", "Hà", "Khoa", "Lan", "Phong"}},
        {"a kind without lists is no condition", &none, {},
         {"An", "Bình", "Cường", "Dung", "Em", "Giang", "Hà", "Khoa", "Lan", "Phong"}},
        // Each side's name goes with that side's account.
        {"the cash account's lines", &cash, {}, {"An", "Phong"}},
        {"the bank in dong, any bank account", &dongBank, {}, {"Bình", "Hà"}},
        {"the bank in dong, of one bank account", &dongBank, QStringLiteral("0011"), {"Bình", "Hà"}},
        {"the bank in dong, of a bank account without lines", &dongBank, QStringLiteral("0099"), {}},
        {"the bank in a foreign currency", &foreignBank, {}, {"Cường", "Lan"}},
        {"the lines and openings in a foreign currency", &foreign, {}, {"Cường", "Dung", "Lan"}},
        {"the social fund", &social, {}, {"Em", "Giang", "Khoa"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Traced for the dong bank with "0011": Bình comes from the credit side of 6612/1121 and
        // Hà from the opening on 1121, while Cường is left out because that line is in dollars and
        // on "0022".
        const NameListConditions cond = conditionsOfKind(c.kind, c.bank);
        // No book and a book whose kind has no lists must both give conditions that count as none,
        // which leaves the names of the whole year.
        EXPECT_EQ(cond.none(), c.kind == nullptr || c.kind == &none);
        EXPECT_EQ(names(cond), c.names);
    }
}

TEST_F(BookDraftLists, PicksNarrowTheListsAndChangeTheirKeys)
{
    NameListConditions c;
    // The table names "t" and "o" do not have to exist, since this statement is not run; only its
    // key is used.
    const QString all = nameListStatement(c, QStringLiteral("tendoituong"), QStringLiteral("t"), QStringLiteral("o")).key();
    c.setAccount(QStringLiteral("112"));
    const QString bank = nameListStatement(c, QStringLiteral("tendoituong"), QStringLiteral("t"), QStringLiteral("o")).key();
    // The account works as a prefix: 112 takes in 1121 and 1122. Dung shares Cường's line but is
    // left out, because Dung's side is booked on 4611.
    EXPECT_EQ(names(c), (QStringList{"Bình", "Cường", "Hà", "Lan"}));
    // Conditions add up, so the currency narrows the account's list further. The lower case "usd"
    // still has to find the stored "USD".
    c.setCurrency(QStringLiteral("usd"));
    EXPECT_EQ(names(c), (QStringList{"Cường", "Lan"}));
    // Starting again drops the dollar condition, which would otherwise exclude Bình and Hà, both
    // in dong.
    c = {};
    c.setAccount(QStringLiteral("112"));
    c.setBankAccount(QStringLiteral("0011"));
    EXPECT_EQ(names(c), (QStringList{"Bình", "Hà"}));
    // The key changes with the values bound as with the statement.
    const QString oneBank = nameListStatement(c, QStringLiteral("tendoituong"), QStringLiteral("t"), QStringLiteral("o")).key();
    // Setting the bank account again replaces the earlier value; if the two were combined, Cường
    // could not be found.
    c.setBankAccount(QStringLiteral("0022"));
    const QString otherBank = nameListStatement(c, QStringLiteral("tendoituong"), QStringLiteral("t"), QStringLiteral("o")).key();
    EXPECT_EQ(names(c), QStringList{"Cường"});
    // A set drops equal strings, so a size of four proves that the four keys differ from one
    // another.
    EXPECT_EQ(QSet<QString>({all, bank, oneBank, otherBank}).size(), 4);

    // A LIKE wildcard typed in an account is taken as it stands.
    c = {};
    // Read as a wildcard, "11_" would match 1111, 1121 and 1122 and return their names. Taken
    // literally it begins none of the accounts, so the list is empty.
    c.setAccount(QStringLiteral("11_"));
    EXPECT_EQ(names(c), QStringList{});
}

TEST(BookDraftPeriod, ThePeriodOfTheFieldsOrTheMessageThatRefusesIt)
{
    const QString noPeriod = QStringLiteral("Cần phải chọn thời gian để in sổ kế toán!");
    const QString backwards =
        QStringLiteral("Cần đặt lại thời gian tuỳ chọn : mút thời gian đầu phải sớm hơn mút thời gian cuối!");
    const struct {
        const char* what;
        // Filled in the order: named option, period name, custom option, first day, last day.
        PeriodFields fields;
        BookPeriod::Kind kind;
        // Start and end are year, month and day run together, so comparing them as text orders
        // them by date. The typed form would not: "01/01/2016" sorts before "01/12/2015". With one
        // day left empty, the order check must not refuse the period, as the row with a first day
        // only shows.
        const char *start, *end, *title;
        QString refusal;
    } cases[] = {
        {"the whole year", {true, "Cả năm", false, {}, {}}, BookPeriod::Named, "20150101", "20151231", "Năm 2015", {}},
        {"its name in other letter case", {true, "cả NĂM", false, {}, {}}, BookPeriod::Named, "20150101", "20151231",
         "Năm 2015", {}},
        {"a quarter", {true, "Quý II", false, {}, {}}, BookPeriod::Named, "20150401", "20150630", "Quý II - 2015", {}},
        {"a month", {true, "Tháng 2", false, {}, {}}, BookPeriod::Named, "20150201", "20150228", "Tháng 2 - 2015", {}},
        // The named period goes first when both options are on.
        {"both options on", {true, "Quý I", true, "01/05/2015", "02/05/2015"}, BookPeriod::Named, "20150101",
         "20150331", "Quý I - 2015", {}},
        {"a text that names no period", {true, "Quý V", false, {}, {}}, BookPeriod::None, "", "", "", noPeriod},
        {"a named period left empty", {true, "", true, "01/05/2015", "31/05/2015"}, BookPeriod::Custom, "20150501",
         "20150531", "( Từ 01/05/2015 đến 31/05/2015)", {}},
        {"two days", {false, {}, true, "01/05/2015", "31/05/2015"}, BookPeriod::Custom, "20150501", "20150531",
         "( Từ 01/05/2015 đến 31/05/2015)", {}},
        {"one day", {false, {}, true, "07/07/2015", "07/07/2015"}, BookPeriod::Custom, "20150707", "20150707",
         "( Từ 07/07/2015 đến 07/07/2015)", {}},
        {"a first day only", {false, {}, true, "01/05/2015", ""}, BookPeriod::Custom, "20150501", "",
         "( Từ 01/05/2015 đến )", {}},
        {"days the wrong way round", {false, {}, true, "31/05/2015", "01/05/2015"}, BookPeriod::None, "", "", "",
         backwards},
        // Across the year's end, the keys compare as dates do.
        {"a year before the other", {false, {}, true, "01/12/2015", "01/01/2016"}, BookPeriod::Custom, "20151201",
         "20160101", "( Từ 01/12/2015 đến 01/01/2016)", {}},
        {"no days", {false, {}, true, "", ""}, BookPeriod::None, "", "", "", noPeriod},
        {"no option", {false, "Cả năm", false, "01/05/2015", "31/05/2015"}, BookPeriod::None, "", "", "", noPeriod},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The year passed in completes a named period; custom days carry their own year, so an end
        // in 2016 is accepted beside "2015".
        const BookPeriod p = bookPeriod(c.fields, QStringLiteral("2015"));
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.ok(), c.refusal.isEmpty());
        EXPECT_EQ(p.refusal, c.refusal);
        EXPECT_EQ(p.startKey, QLatin1String(c.start));
        EXPECT_EQ(p.endKey, QLatin1String(c.end));
        EXPECT_EQ(p.title, QString::fromUtf8(c.title));
        // The named part is filled in for a named period alone, not for a custom or refused one.
        EXPECT_EQ(p.named.known(), c.kind == BookPeriod::Named);
    }
}

TEST(BookDraftPrint, ThePrintButtonWaitsOnWhatTheBookNeeds)
{
    const auto kindNeeding = [](PrintNeeds n) {
        BookKind k;
        k.needs = n;
        return k;
    };
    const BookKind nothing = kindNeeding(PrintNeeds::Nothing), volume = kindNeeding(PrintNeeds::Volume),
                   currency = kindNeeding(PrintNeeds::Currency), bank = kindNeeding(PrintNeeds::BankAccount),
                   account = kindNeeding(PrintNeeds::Account), both = kindNeeding(PrintNeeds::AccountAndCurrency),
                   noPeriod = kindNeeding(PrintNeeds::NoPeriod);
    // The baseline has a book name and a ticked, filled period but no volume, currency, bank
    // account or account, so the kinds that need one of those refuse it until a case adds it.
    PrintFields ready;
    ready.bookName = QStringLiteral("Sổ quỹ");
    ready.period = {true, QStringLiteral("Cả năm"), false, {}, {}};
    // Changes a copy, so that one case cannot leak into the next. The parameter is auto because
    // each lambda passed in has its own type.
    const auto with = [&](auto change) {
        PrintFields f = ready;
        change(f);
        return f;
    };
    const struct {
        const char* what;
        const BookKind* kind;
        // Text made of spaces counts as missing. Every ticked period option has to be filled in:
        // with both on and the custom days blank, the button stays off although the named period
        // is complete. A kind that needs no period accepts even wholly empty fields, book name
        // included.
        PrintFields fields;
        bool may;
    } cases[] = {
        {"no book chosen", nullptr, ready, false},
        {"a book and a period", &nothing, ready, true},
        {"no book name", &nothing, with([](PrintFields& f) { f.bookName = QStringLiteral("  "); }), false},
        {"no period option", &nothing, with([](PrintFields& f) { f.period.named = false; }), false},
        {"a blank period name", &nothing, with([](PrintFields& f) { f.period.name = QStringLiteral(" "); }), false},
        // The text is not read as a period until the print: any text will do.
        {"a period text not yet read", &nothing, with([](PrintFields& f) { f.period.name = QStringLiteral("x"); }), true},
        {"custom days", &nothing,
         with([](PrintFields& f) { f.period = {false, {}, true, QStringLiteral("1/5"), QStringLiteral("2/5")}; }), true},
        {"one custom day missing", &nothing,
         with([](PrintFields& f) { f.period = {false, {}, true, QStringLiteral("1/5"), QStringLiteral(" ")}; }), false},
        {"both options, the custom days missing", &nothing,
         with([](PrintFields& f) { f.period.custom = true; }), false},
        {"no volume", &volume, ready, false},
        {"a volume", &volume, with([](PrintFields& f) { f.anyVolume = true; }), true},
        {"no currency", &currency, ready, false},
        {"a currency", &currency, with([](PrintFields& f) { f.currency = QStringLiteral("USD"); }), true},
        {"no bank account", &bank, with([](PrintFields& f) { f.account = QStringLiteral("112"); }), false},
        {"a bank account", &bank, with([](PrintFields& f) { f.bankAccount = QStringLiteral("0011 - NH"); }), true},
        {"no account", &account, with([](PrintFields& f) { f.currency = QStringLiteral("USD"); }), false},
        {"an account", &account, with([](PrintFields& f) { f.account = QStringLiteral("111"); }), true},
        {"an account without a currency", &both, with([](PrintFields& f) { f.account = QStringLiteral("111"); }), false},
        {"an account and a currency", &both, with([](PrintFields& f) {
             f.account = QStringLiteral("1122");
             f.currency = QStringLiteral("USD");
         }),
         true},
        {"a book without a period, nothing else", &noPeriod, PrintFields{}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mayPrint(c.kind, c.fields), c.may);
    }
}

TEST(BookDraftChoice, ThePlaceChosenGivesItsKind)
{
    BookDraft d;
    // The place chosen is an index into this list, so place 1 gives kind 3 and place 3 gives kind
    // 13.
    d.kinds = {0, 3, 8, 13};
    const struct {
        int place, kind;
    } cases[] = {{0, 0}, {1, 3}, {3, 13}, {4, 0}, {-1, 0}};
    // Kind 0 is the answer for a place outside the list, as 4 and -1 are here, and also the real
    // entry at place 0; a caller cannot tell the two apart by the kind.
    for (const auto& c : cases) {
        d.chosen = c.place;
        EXPECT_EQ(d.chosenKind(), c.kind) << c.place;
    }
}
