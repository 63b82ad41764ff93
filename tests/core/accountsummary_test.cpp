/*
 * Runs the account summary over small ledgers and reads back the rows it leaves in
 * work.tonghoptaikhoan. Tests add opening balances and vouchers through the fixture's helpers, or
 * have a whole year generated, then call run or one of the direct summary functions and compare
 * the table as text or through SQL. Each summary replaces the table's rows, so a result has to be
 * copied out before the next call. Dong amounts given to line are in thousands, while openings and
 * foreign amounts are written in full.
 */
#include "core/accountsummary.h"
#include "core/worktransaction.h"
#include "support/runcontexts.h"
#include "computations_fixture.h"
#include "bench/generator.h"

#include <algorithm>
#include "support/seed.h"

using computationstest::Fixture;

namespace {

// Currency text of a line posted in dong; the test that groups by currency expects the same text
// as the group of the dong side.
const QString kDong = QStringLiteral("Đồng Việt Nam");

// Builds one posting line from its debit account, its credit account and the dong amount in
// thousands: 300 is stored as 300000. Only the dong amount is scaled, so a foreign amount in more
// must be given in full, 100000 to read as 100 in the rows. The three keys set here replace equal
// keys in more. The map is taken by value, so one map can serve several lines unchanged.
QVariantMap line(const QString& no, const QString& co, double shown, QVariantMap more = {})
{
    more[QStringLiteral("Matkno")] = no;
    more[QStringLiteral("Matkco")] = co;
    more[QStringLiteral("Sotienvnd")] = shown * 1000;
    return more;
}

// Joins the call of the summary with the reading of its result as sorted texts, so that a test can
// state whole expected rows.
class AccountSummary : public Fixture {
protected:
    // Rows of the summary as "col=value|..." texts in a stable order; amounts
    // shown (divided by 1000), zero amounts left out.
    std::string rows(const QStringList& cols) { return rowList(cols).join(u'\n').toStdString(); }
    static std::string lines(const QStringList& l) { return l.join(u'\n').toStdString(); }
    // Turns each row of the table into one text. A column whose name starts with a lower-case "so"
    // is an amount: it is divided by 1000, rounded to a whole number and left out when zero, so an
    // amount missing from an expected text is thereby claimed to be zero. Other columns are
    // printed even when empty, as "loai=". The prefix test minds case, so an amount column spelled
    // "So..." would come out undivided.
    QStringList rowList(const QStringList& cols)
    {
        const db::Recordset rs = s.query(QStringLiteral("SELECT * FROM work.tonghoptaikhoan"));
        // ASSERT needs a function returning void, so a failed read is only recorded here and the
        // caller goes on to compare what was read.
        EXPECT_TRUE(rs.ok()) << rs.error().toStdString();
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList parts;
            for (const QString& c : cols) {
                const QVariant v = rs.valueAt(r, c);
                if (c.startsWith(QLatin1String("so"))) {
                    if (v.toDouble() != 0)
                        parts << c + u'=' + QString::number(v.toDouble() / 1000, 'f', 0);
                } else {
                    parts << c + u'=' + v.toString();
                }
            }
            out << parts.join(u'|');
        }
        // Makes the comparison independent of the table's own order; a test of that order has to
        // query the table itself. Texts sort by character code, and the bar comes after the
        // digits, so an empty value follows a filled one: "IDNSCD=0|", "IDNSCD=1|", then
        // "IDNSCD=|".
        std::sort(out.begin(), out.end());
        return out;
    }
    // Calls the summary with a shorter argument list in another order: the grouping stands before
    // the filters here but after the extra condition there. The filters must be five texts,
    // because positions 0 to 4 are read without a check; an empty text leaves that filter out. The
    // extra condition is SQL text starting with " and", its question marks filled in order from
    // extraParams.
    bool run(const QString& from, const QString& to, const QString& account, const QString& grouping,
             const QStringList& filters = {QString(), QString(), QString(), QString(), QString()}, bool noClosing = false,
             const QString& extra = {}, const QVariantList& extraParams = {})
    {
        return LapTongHopTaiKhoan(testsupport::sharedWriteContext(), from, to, account, filters[0], filters[1], filters[2], filters[3], filters[4], extra,
                                  grouping, noClosing, extraParams);
    }
};

// Selling 100 units of a foreign currency for dong: the dong account's side
// counts under "Đồng Việt Nam" (within the period without the foreign amount),
// the foreign-currency side under the line's currency.
TEST_F(AccountSummary, ForeignCurrencyTransferBetweenDongAndForeignCash)
{
    struct Case {
        const char* name;
        const char* voucherDay;
        const char* from;
        QStringList expected;
    };
    const QStringList cols = {QStringLiteral("matk"), QStringLiteral("loaitien"), QStringLiteral("sophatsinhdaukyvndno"),
                              QStringLiteral("sophatsinhdaukyvndco"), QStringLiteral("sophatsinhdaukyngoaiteno"),
                              QStringLiteral("sophatsinhdaukyngoaiteco"), QStringLiteral("sophatsinhvndno"),
                              QStringLiteral("sophatsinhvndco"), QStringLiteral("sophatsinhngoaiteno"),
                              QStringLiteral("sophatsinhngoaiteco"), QStringLiteral("soducuoikyvndno"),
                              QStringLiteral("soducuoikyvndco"), QStringLiteral("soducuoikyngoaiteno"),
                              QStringLiteral("soducuoikyngoaiteco")};
    // The line debits 1111 and credits 1112, both within 111, so one voucher feeds both rows. The
    // credit is the USD side, with 2300000 dong and 100 foreign. On 10 March, inside the period,
    // the dong row shows no foreign amount, neither as movement nor as closing balance. On 10
    // February, before the period, the dong row shows foreign 100 in both places.
    const Case cases[] = {
        {"within the period", "20150310", "20150301",
         {QStringLiteral("matk=111|loaitien=USD|sophatsinhvndco=2300000|sophatsinhngoaiteco=100|soducuoikyvndco=2300000|"
                         "soducuoikyngoaiteco=100"),
          QStringLiteral("matk=111|loaitien=Đồng Việt Nam|sophatsinhvndno=2300000|soducuoikyvndno=2300000")}},
        {"before the period", "20150210", "20150301",
         {QStringLiteral("matk=111|loaitien=USD|sophatsinhdaukyvndco=2300000|sophatsinhdaukyngoaiteco=100|"
                         "soducuoikyvndco=2300000|soducuoikyngoaiteco=100"),
          QStringLiteral("matk=111|loaitien=Đồng Việt Nam|sophatsinhdaukyvndno=2300000|sophatsinhdaukyngoaiteno=100|"
                         "soducuoikyvndno=2300000|soducuoikyngoaiteno=100")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the first case's line of 10 March would still lie in the second case's
        // period and add to its movements.
        testsupport::seed(s, QStringLiteral("DELETE FROM finance.chitietct"));
        voucher(QLatin1String(c.voucherDay),
                {line(QStringLiteral("1111"), QStringLiteral("1112"), 2300000,
                      {{QStringLiteral("Loaitien"), QStringLiteral("USD")}, {QStringLiteral("Sotienngoaite"), 100000}})});
        // The blank after loaitien is deliberate input: the grouping text has to be accepted with
        // blanks around its column names.
        ASSERT_TRUE(run(QLatin1String(c.from), QStringLiteral("20150331"), QStringLiteral("111"),
                        QStringLiteral("matk,loaitien ")));
        EXPECT_EQ(rows(cols), lines(c.expected));
        // The recorder holds the messages shown to the user; a summary that succeeds must show
        // none.
        EXPECT_TRUE(rec.texts.isEmpty());
    }
}

// Without the currency in the grouping the same line is one plain posting.
TEST_F(AccountSummary, TransferWithoutCurrencyGroupingIsAPlainPosting)
{
    voucher(QStringLiteral("20150310"),
            {line(QStringLiteral("1111"), QStringLiteral("1112"), 2300000,
                  {{QStringLiteral("Loaitien"), QStringLiteral("USD")}, {QStringLiteral("Sotienngoaite"), 100000}})});
    // The star asks for full account codes, so 1111 and 1112 come as two rows, where a plain 111
    // would give a single three-digit one. Both rows keep the foreign 100 although the line lies
    // inside the period, unlike the dong side when the currency is grouped.
    ASSERT_TRUE(run(QStringLiteral("20150101"), QStringLiteral("20151231"), QStringLiteral("111*"), QString()));
    EXPECT_EQ(rows({QStringLiteral("matk"), QStringLiteral("sophatsinhvndno"), QStringLiteral("sophatsinhvndco"),
                    QStringLiteral("sophatsinhngoaiteno"), QStringLiteral("sophatsinhngoaiteco")}),
              lines({QStringLiteral("matk=1111|sophatsinhvndno=2300000|sophatsinhngoaiteno=100"),
                           QStringLiteral("matk=1112|sophatsinhvndco=2300000|sophatsinhngoaiteco=100")}));
}

// Balances are netted to one side chosen by the dong figures; a tie stands on
// the debit side as zero; the foreign balance follows the dong side.
TEST_F(AccountSummary, BalancesAreNettedToTheSideOfTheDongFigures)
{
    insert(QStringLiteral("finance"), QStringLiteral("sodudaunam"),
           {{QStringLiteral("matk"), QStringLiteral("1122")}, {QStringLiteral("Sodudaunamvndno"), 1000000},
            {QStringLiteral("Sodudaunamngoaiteno"), 10000}});
    insert(QStringLiteral("finance"), QStringLiteral("sodudaunam"),
           {{QStringLiteral("matk"), QStringLiteral("3311")}, {QStringLiteral("Sodudaunamvndco"), 500000}});
    insert(QStringLiteral("finance"), QStringLiteral("sodudaunam"),
           {{QStringLiteral("matk"), QStringLiteral("4611")}, {QStringLiteral("Sodudaunamvndco"), 700000}});
    // Account 112 opens the year with 1000 debit and foreign 10, and is credited 400 and foreign
    // 30 here. In dong 600 debit remains, so the foreign balance 10 - 30 = -20 is written on the
    // debit side too, as a negative number, and not as 20 on the credit side.
    voucher(QStringLiteral("20150115"), {line(QStringLiteral("6612"), QStringLiteral("1122"), 400,
                                              {{QStringLiteral("Loaitien"), QStringLiteral("USD")},
                                               {QStringLiteral("Sotienngoaite"), 30000}}),
                                         line(QStringLiteral("3311"), QStringLiteral("6612"), 500)});
    // The only posting inside June. It takes 461 from 700 credit to 500 credit. Account 661 stood
    // at 400 debit less 500 credit, so 100 credit, and ends at 300 credit; its foreign 30 was a
    // debit and reads -30 under the credit balance. The soluyke columns run from 1 January to the
    // end of the period, which gives 661 a credit of 500 + 200 = 700.
    voucher(QStringLiteral("20150620"), {line(QStringLiteral("4611"), QStringLiteral("6612"), 200)});
    const QStringList cols = {QStringLiteral("matk"), QStringLiteral("sodudaukyvndno"), QStringLiteral("sodudaukyvndco"),
                              QStringLiteral("sodudaukyngoaiteno"), QStringLiteral("soluykevndno"),
                              QStringLiteral("soluykevndco"), QStringLiteral("soducuoikyvndno"),
                              QStringLiteral("soducuoikyvndco"), QStringLiteral("soducuoikyngoaiteno"),
                              QStringLiteral("soducuoikyngoaiteco")};
    // An empty account and an empty grouping give one row for each three-digit account. Account
    // 331 has no posting in June and a zero balance, yet its row stays, with the year's debit of
    // 500.
    ASSERT_TRUE(run(QStringLiteral("20150601"), QStringLiteral("20150630"), QString(), QString()));
    EXPECT_EQ(rows(cols),
              lines({QStringLiteral("matk=112|sodudaukyvndno=600|sodudaukyngoaiteno=-20|soluykevndco=400|"
                                          "soducuoikyvndno=600|soducuoikyngoaiteno=-20"),
                           QStringLiteral("matk=331|soluykevndno=500"), // 500 credit less 500 debit: zero
                           QStringLiteral("matk=461|sodudaukyvndco=700|soluykevndno=200|soducuoikyvndco=500"),
                           QStringLiteral("matk=661|sodudaukyvndco=100|soluykevndno=400|soluykevndco=700|"
                                          "soducuoikyvndco=300|soducuoikyngoaiteco=-30")}));
    // From 1 January nothing lies before the period: its opening is the year's.
    ASSERT_TRUE(run(QStringLiteral("20150101"), QStringLiteral("20150131"), QStringLiteral("461"), QString()));
    EXPECT_EQ(rows(cols), lines({QStringLiteral("matk=461|sodudaukyvndco=700|soducuoikyvndco=700")}));
}

// Account filters, detail filters and the closing-voucher flag, over one set
// of lines; each case lists "account:debit/credit" of the period.
TEST_F(AccountSummary, FiltersSelectTheLinesAndTheGroupLength)
{
    // Counterparty, department and bank account are given for one side of a line, in the columns
    // ending in "co" for the credit and "no" for the debit, while the currency belongs to the line
    // as a whole. That is why a counterparty filter below finds 511 alone, but the currency filter
    // finds both 113 and 331.
    voucher(QStringLiteral("20150105"), {line(QStringLiteral("1111"), QStringLiteral("5111"), 100,
                                              {{QStringLiteral("Tendoituongco"), QStringLiteral("Cty 50%_x")}})});
    voucher(QStringLiteral("20150106"), {line(QStringLiteral("1121"), QStringLiteral("1111"), 200,
                                              {{QStringLiteral("SHtaikhoannganhangno"), QStringLiteral("TK-01")},
                                               {QStringLiteral("Tenphongbanno"), QStringLiteral("Ban Tài chính")}})});
    voucher(QStringLiteral("20150107"), {line(QStringLiteral("1131"), QStringLiteral("3311"), 400,
                                              {{QStringLiteral("Tendoituongco"), QStringLiteral("O'Neil")},
                                               {QStringLiteral("Loaitien"), QStringLiteral("USD")}})});
    // The line that the closing flag leaves out, with both of its sides: 911 then has no row, and
    // the credit of 111 falls from 200 + 800 = 1000 to 200.
    voucher(QStringLiteral("20150108"), {line(QStringLiteral("911"), QStringLiteral("1111"), 800,
                                              {{QStringLiteral("IDnganhangno"), 9999}})});
    struct Case {
        const char* account;
        QStringList filters; // bank account, currency, counterparty, department, funding source
        bool noClosing;
        const char* expected;
    };
    const QStringList none = {QString(), QString(), QString(), QString(), QString()};
    // Makes a filter list with position i filled and the other four empty. The literal is read as
    // UTF-8 because one case filters by a Vietnamese word.
    const auto f = [](int i, const char* v) {
        QStringList l = {QString(), QString(), QString(), QString(), QString()};
        l[i] = QString::fromUtf8(v);
        return l;
    };
    // The form of the account sets the length of the codes: 111 gives a three-digit row, 111* the
    // full 1111, and blanks around it do not matter. Two listed codes give two rows, while the
    // list of three is expected to give 111 alone. The counterparty filter takes its signs
    // literally: "50%_" is found inside "Cty 50%_x", but "5_%" is not, though as a wildcard
    // pattern it would match. Letter case is ignored, as "usd" and "tài" show, and an apostrophe
    // must not disturb the query.
    const Case cases[] = {
        {"111", none, false, "111:100/1000"},
        {"111*", none, false, "1111:100/1000"},
        {" 111 ", none, false, "111:100/1000"},
        {"111,112", none, false, "111:100/1000;112:200/0"},
        {"111,112,113", none, false, "111:100/1000"},
        {"", none, false, "111:100/1000;112:200/0;113:400/0;331:0/400;511:0/100;911:800/0"},
        {"not empty", none, false, "111:100/1000;112:200/0;113:400/0;331:0/400;511:0/100;911:800/0"},
        {"111", none, true, "111:100/200"},
        {"", none, true, "111:100/200;112:200/0;113:400/0;331:0/400;511:0/100"},
        {"", f(2, "50%_"), false, "511:0/100"},
        {"", f(2, "5_%"), false, ""},
        {"", f(2, "o'neil"), false, "331:0/400"},
        {"", f(2, "*"), false, ""},
        {"", f(0, "TK-01"), false, "112:200/0"},
        {"", f(0, "TK-0_"), false, ""},
        {"", f(1, "usd"), false, "113:400/0;331:0/400"},
        {"", f(3, "tài"), false, "112:200/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account + std::string(" ") + c.filters.join(u',').toStdString());
        ASSERT_TRUE(run(QStringLiteral("20150101"), QStringLiteral("20151231"), QString::fromUtf8(c.account), QString(),
                        c.filters, c.noClosing));
        // Read directly instead of through rowList because the expected texts show zero amounts,
        // as in "112:200/0". The order by matk fixes the order of the joined text.
        const db::Recordset rs =
            s.query(QStringLiteral("SELECT matk, sophatsinhvndno, sophatsinhvndco FROM work.tonghoptaikhoan ORDER BY matk"));
        QStringList got;
        for (int r = 0; r < rs.recordCount(); ++r)
            got << QStringLiteral("%1:%2/%3")
                       .arg(rs.valueAt(r, 0).toString())
                       .arg(rs.valueAt(r, 1).toDouble() / 1000)
                       .arg(rs.valueAt(r, 2).toDouble() / 1000);
        EXPECT_EQ(got.join(u';').toStdString(), c.expected);
    }
}

// Budget groupings: opening rows carry no reduction mark and fall into the
// group of the column's default; the extra condition takes bound values.
TEST_F(AccountSummary, BudgetGroupingWithAnExtraCondition)
{
    insert(QStringLiteral("finance"), QStringLiteral("sodudaunam"),
           {{QStringLiteral("matk"), QStringLiteral("4611")}, {QStringLiteral("MucNSCD"), QStringLiteral("31")},
            {QStringLiteral("TieumucNSCD"), QStringLiteral("00")}, {QStringLiteral("Sodudaunamvndco"), 900000}});
    voucher(QStringLiteral("20150301"),
            {line(QStringLiteral("6612"), QStringLiteral("1111"), 300,
                  {{QStringLiteral("MucNSCD"), QStringLiteral("31")}, {QStringLiteral("TieumucNSCD"), QStringLiteral("00")},
                   {QStringLiteral("idNSCD"), 0}}),
             line(QStringLiteral("6612"), QStringLiteral("1111"), 50,
                  {{QStringLiteral("MucNSCD"), QStringLiteral("31")}, {QStringLiteral("TieumucNSCD"), QStringLiteral("00")},
                   {QStringLiteral("idNSCD"), 1}}),
             line(QStringLiteral("6612"), QStringLiteral("1111"), 70,
                  {{QStringLiteral("MucNSCD"), QStringLiteral("80")}, {QStringLiteral("TieumucNSCD"), QStringLiteral("00")}})});
    // Since matk is not in the grouping, both accounts of a line fall into the same row: 300
    // debited to 6612 and credited to 1111 shows as 300 on each side. The bounds are compared as
    // texts: 31 lies between 22 and 76, while 80 does not, so the line of 70 is left out. The
    // condition applies to openings as well, and the opening of 900 passes it with its own 31.
    ASSERT_TRUE(run(QStringLiteral("20150101"), QStringLiteral("20151231"), QString(),
                    QStringLiteral("IDNSCD, mucNSCD, tieumucNSCD"), {QString(), QString(), QString(), QString(), QString()},
                    false, QStringLiteral(" and mucNSCD >= ? and mucNSCD <= ?"),
                    {QStringLiteral("22"), QStringLiteral("76")}));
    EXPECT_EQ(rows({QStringLiteral("IDNSCD"), QStringLiteral("mucNSCD"), QStringLiteral("sodudaunamvndco"),
                    QStringLiteral("sophatsinhvndno"), QStringLiteral("sophatsinhvndco")}),
              lines({QStringLiteral("IDNSCD=0|mucNSCD=31|sophatsinhvndno=300|sophatsinhvndco=300"),
                           QStringLiteral("IDNSCD=1|mucNSCD=31|sophatsinhvndno=50|sophatsinhvndco=50"),
                           QStringLiteral("IDNSCD=|mucNSCD=31|sodudaunamvndco=900")}));
}

// A failing step ends the summary with a message and a log entry, and leaves
// no stale or partial rows behind.
TEST_F(AccountSummary, FailureIsReportedAndLeavesNoRows)
{
    // Gives the two rows, 111 and 511, that a good summary leaves before each failing one.
    voucher(QStringLiteral("20150105"), {line(QStringLiteral("1111"), QStringLiteral("5111"), 100)});
    struct Case {
        const char* grouping;
        const char* extra;
    };
    // Three ways to fail: a grouping that carries a second statement, a condition on a column that
    // does not exist, and a grouping with a trailing comma together with an unclosed bracket. None
    // of them may end as a partly made summary.
    const Case cases[] = {{"matk, tenphongban; drop table x", ""}, {"matk", " and khongcocot = 1"}, {"matk,", " and ("}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grouping);
        // The table is first filled by a summary that succeeds. The count of 0 after the failing
        // run then shows that the older rows were removed, not merely that no new ones were added.
        ASSERT_TRUE(run(QStringLiteral("20150101"), QStringLiteral("20151231"), QString(), QString()));
        ASSERT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM work.tonghoptaikhoan")).toInt(), 2);
        // Cleared so that the single message counted below can only come from the failing run.
        rec.texts.clear();
        EXPECT_FALSE(run(QStringLiteral("20150101"), QStringLiteral("20151231"), QString(), QLatin1String(c.grouping),
                         {QString(), QString(), QString(), QString(), QString()}, false, QLatin1String(c.extra)));
        ASSERT_EQ(rec.texts.size(), 1);
        EXPECT_TRUE(rec.texts[0].startsWith(QStringLiteral("Gặp lỗi khi đang lập số liệu tổng hợp tài khoản!")));
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM work.tonghoptaikhoan")).toInt(), 0);
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM work.tonghoptaikhoantemp")).toInt(), 0);
        EXPECT_TRUE(QFile::exists(pf.file(QStringLiteral("data/log.txt"))));
    }
    // The files stay usable: the next summary succeeds.
    EXPECT_TRUE(run(QStringLiteral("20150101"), QStringLiteral("20151231"), QString(), QString()));
}

// Over a generated year, for every month: the period's debits equal its
// credits, every row's opening plus movements equals its closing, and each
// account's closing balance equals an independent sum over the lines.
TEST_F(AccountSummary, GeneratedYearBalances)
{
    gendata::Options o;
    o.lines = 3000;
    ASSERT_TRUE(gendata::fillYear(s, QStringLiteral("finance"), o)) << s.lastError().toStdString();
    // The longer groupings split an account by currency, or by department and counterparty. The
    // rules checked below have to hold for each such row as well as for whole accounts.
    for (const char* grouping : {"matk", "matk,loaitien", "matk,tenphongban,tendoituong"}) {
        for (int m = 1; m <= 12; m += 1) {
            SCOPED_TRACE(std::string(grouping) + " month " + std::to_string(m));
            const QString from = QStringLiteral("2015%101").arg(m, 2, 10, QLatin1Char('0'));
            const QString to = QStringLiteral("2015%131").arg(m, 2, 10, QLatin1Char('0'));
            ASSERT_TRUE(run(from, to, QString(), QLatin1String(grouping)));
            // SQLite's total() returns 0.0 where sum() would return NULL, so numbers are compared
            // even when a column has no values. The comparisons ask for exact equality of doubles,
            // which holds for whole amounts as long as the sums stay below 2 to the power of 53.
            const db::Recordset t = s.query(QStringLiteral(
                "SELECT total(sophatsinhvndno), total(sophatsinhvndco), total(sophatsinhdaukyvndno),"
                " total(sophatsinhdaukyvndco), count(*) FROM work.tonghoptaikhoan"));
            // Guards the checks that follow: over an empty table the totals would agree and no row
            // could break a rule.
            EXPECT_GT(t.valueAt(0, 4).toInt(), 5);
            // No account is selected, so a line counts once as a debit and once as a credit. The
            // sides therefore agree over the whole table, though not in a single row.
            EXPECT_EQ(t.valueAt(0, 0).toDouble(), t.valueAt(0, 1).toDouble());
            EXPECT_EQ(t.valueAt(0, 2).toDouble(), t.valueAt(0, 3).toDouble());
            // Counts the rows that break a rule, so 0 is the good result. Taking debit less
            // credit, the year's opening plus the movements since 1 January must give the closing
            // balance, and the year's opening plus the movements before the period must give the
            // period's opening. The year-to-date debit must be the debit before the period plus
            // that within it. A closing balance may be neither negative nor present on both sides
            // at once.
            EXPECT_EQ(s.scalar(QStringLiteral(
                              "SELECT count(*) FROM work.tonghoptaikhoan WHERE"
                              " sodudaunamvndno - sodudaunamvndco + soluykevndno - soluykevndco"
                              " <> soducuoikyvndno - soducuoikyvndco"
                              " OR sodudaunamvndno - sodudaunamvndco + sophatsinhdaukyvndno - sophatsinhdaukyvndco"
                              " <> sodudaukyvndno - sodudaukyvndco"
                              " OR soluykevndno <> sophatsinhdaukyvndno + sophatsinhvndno"
                              " OR soducuoikyvndno < 0 OR soducuoikyvndco < 0"
                              " OR (soducuoikyvndno <> 0 AND soducuoikyvndco <> 0)"))
                          .toInt(),
                      0);
            // Works out the closing balances again without the summary: l lists debits as positive
            // and credits as negative amounts for lines dated up to the end date, plus the year's
            // openings, and e adds them up by three-digit account. r adds up the summary's closing
            // balances over the detail rows of an account. The left join keeps accounts that the
            // summary lacks; those pass only if their balance is zero. The end date is bound
            // twice, once for each side of the lines.
            const db::Recordset diff = s.query(
                QStringLiteral("WITH l AS (SELECT substr(c.Matkno,1,3) tk, c.Sotienvnd v FROM finance.chitietct c"
                               " JOIN finance.chungtu h ON h.id = c.idct WHERE h.ngayctchuan <= ?"
                               " UNION ALL SELECT substr(c.Matkco,1,3), -c.Sotienvnd FROM finance.chitietct c"
                               " JOIN finance.chungtu h ON h.id = c.idct WHERE h.ngayctchuan <= ?"
                               " UNION ALL SELECT substr(matk,1,3), ifnull(Sodudaunamvndno,0) - ifnull(Sodudaunamvndco,0)"
                               " FROM finance.sodudaunam),"
                               " e AS (SELECT tk, total(v) v FROM l GROUP BY tk),"
                               " r AS (SELECT matk, total(soducuoikyvndno - soducuoikyvndco) v FROM work.tonghoptaikhoan"
                               " GROUP BY matk)"
                               " SELECT e.tk, e.v, r.v FROM e LEFT JOIN r ON r.matk = e.tk WHERE ifnull(r.v,0) <> e.v"),
                {to, to});
            EXPECT_EQ(diff.recordCount(), 0) << (diff.recordCount() ? diff.valueAt(0, 0).toString().toStdString() : "");
        }
    }
}

// The trial balance's one-pass summary gives the rows of the heads' summary
// followed by those of the listed codes, summed apart.
TEST_F(AccountSummary, HeadsAndListedCodesInOnePassMatchTheSeparateSummaries)
{
    gendata::Options o;
    o.lines = 2000;
    ASSERT_TRUE(gendata::fillYear(s, QStringLiteral("finance"), o)) << s.lastError().toStdString();
    // Codes of two lengths, five with four digits and 66121 with five. The one-pass summary takes
    // them all together, while the separate summary by code is called once for each length.
    const QStringList codes{QStringLiteral("1111"), QStringLiteral("1121"), QStringLiteral("3311"), QStringLiteral("4611"),
                            QStringLiteral("66121"), QStringLiteral("9999")};
    const QStringList cols{QStringLiteral("matk"), QStringLiteral("sodudaunamvndno"), QStringLiteral("sodudaunamvndco"),
                           QStringLiteral("sophatsinhdaukyvndno"), QStringLiteral("sophatsinhdaukyvndco"),
                           QStringLiteral("sophatsinhvndno"), QStringLiteral("sophatsinhvndco"),
                           QStringLiteral("sophatsinhngoaiteno"), QStringLiteral("sophatsinhngoaiteco"),
                           QStringLiteral("sodudaukyvndno"), QStringLiteral("sodudaukyvndco"), QStringLiteral("soducuoikyvndno"),
                           QStringLiteral("soducuoikyvndco")};
    // The first span starts the year, with nothing before it. The second starts in April, so the
    // columns for movements before the period are compared with real amounts too.
    for (auto [from, to] : {std::pair{"20150101", "20151231"}, std::pair{"20150401", "20150630"}})
        for (const bool noClosing : {false, true}) {
            SCOPED_TRACE(std::string(from) + (noClosing ? " without closing" : ""));
            // The text "not empty" selects all accounts, just as an empty text does, and gives the
            // rows of the three-digit heads.
            ASSERT_TRUE(run(QLatin1String(from), QLatin1String(to), QStringLiteral("not empty"), QString(), {QString(), QString(),
                            QString(), QString(), QString()}, noClosing));
            QStringList apart = rowList(cols);
            // The first list joins positions 0 to 3 with position 5, which is 9999; the second is
            // position 4, 66121, alone. The rows are added to apart inside the loop because the
            // next call overwrites the table.
            for (const QStringList& sameLength : {codes.mid(0, 4) + codes.mid(5), codes.mid(4, 1)}) {
                ASSERT_TRUE(accountSummaryByCode(testsupport::sharedWriteContext(), QLatin1String(from), QLatin1String(to), sameLength, noClosing));
                apart += rowList(cols);
            }
            // The parts were sorted one by one, so the joined list has to be sorted again to line
            // up with the other result. Equal rows are kept, so a row that appears twice on one
            // side must do so on the other.
            std::sort(apart.begin(), apart.end());
            ASSERT_TRUE(accountSummaryWithDetailCodes(testsupport::sharedWriteContext(), QLatin1String(from), QLatin1String(to), codes, noClosing));
            const QStringList together = rowList(cols);
            // Two empty results would also be equal; this makes sure there was something to
            // compare.
            EXPECT_GT(together.size(), 10);
            EXPECT_EQ(lines(together), lines(apart));
        }
}

} // namespace

// The budget sections (loai, khoan) are not carried by the postings before
// the period: those fall into the section-less row, the period's own lines
// into their section's, whatever the other grouping columns.
TEST_F(AccountSummary, LinesBeforeThePeriodCarryNoBudgetSection)
{
    // Loai and khoan belong to the whole line, but the department is given for the debit side
    // only, so it can appear in the rows of 661 and not in those of 111.
    const QVariantMap section{{QStringLiteral("Loai"), QStringLiteral("460")}, {QStringLiteral("Khoan"), QStringLiteral("461")},
                              {QStringLiteral("Tenphongbanno"), QStringLiteral("Văn phòng")}};
    // The three vouchers lie before, within and after March. The 100 of January goes to the rows
    // without a section and the 40 of March to those of 460, while the 8 of April may not appear
    // in any amount.
    voucher(QStringLiteral("20150110"), {line(QStringLiteral("6612"), QStringLiteral("1111"), 100, section)});
    voucher(QStringLiteral("20150305"), {line(QStringLiteral("6612"), QStringLiteral("1111"), 40, section)});
    voucher(QStringLiteral("20150410"), {line(QStringLiteral("6612"), QStringLiteral("1111"), 8, section)});
    struct Case {
        const char* grouping;
        QStringList expected;
    };
    // Where khoan is not in the grouping, it is printed empty in every row, although the lines
    // carry 461. The department does survive for movements before the period: in the second case
    // the 100 of 661 keeps "Văn phòng" and loses only its loai.
    const Case cases[] = {
        {"matk,loai,khoan",
         {QStringLiteral("matk=111|loai=|khoan=|sophatsinhdaukyvndco=100"),
          QStringLiteral("matk=111|loai=460|khoan=461|sophatsinhvndco=40"),
          QStringLiteral("matk=661|loai=|khoan=|sophatsinhdaukyvndno=100"),
          QStringLiteral("matk=661|loai=460|khoan=461|sophatsinhvndno=40")}},
        {"matk,tenphongban,loai",
         {QStringLiteral("matk=111|tenphongban=|loai=|khoan=|sophatsinhdaukyvndco=100"),
          QStringLiteral("matk=111|tenphongban=|loai=460|khoan=|sophatsinhvndco=40"),
          QStringLiteral("matk=661|tenphongban=Văn phòng|loai=460|khoan=|sophatsinhvndno=40"),
          QStringLiteral("matk=661|tenphongban=Văn phòng|loai=|khoan=|sophatsinhdaukyvndno=100")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grouping);
        ASSERT_TRUE(run(QStringLiteral("20150301"), QStringLiteral("20150331"), QString(), QLatin1String(c.grouping)));
        // The columns are put in the order in which the expected texts list them, with the
        // department asked for only when it is grouped by.
        QStringList cols{QStringLiteral("matk")};
        if (QLatin1String(c.grouping).contains(QLatin1String("tenphongban")))
            cols << QStringLiteral("tenphongban");
        cols << QStringLiteral("loai") << QStringLiteral("khoan") << QStringLiteral("sophatsinhdaukyvndno")
             << QStringLiteral("sophatsinhdaukyvndco") << QStringLiteral("sophatsinhvndno") << QStringLiteral("sophatsinhvndco");
        // The expected rows are written for reading, with the empty section first in places, but
        // "loai=|" sorts after "loai=460". They are sorted the same way as the rows before
        // comparing.
        QStringList want = c.expected;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(rows(cols), lines(want));
    }
}

// A prefix with detail columns: whether its lines are most of the year (read
// in the table's order) or few of them (through the account indexes), its
// rows are the same, on both sides and under both funding sources.
TEST_F(AccountSummary, PrefixRowsAreTheSameWhetherItsLinesAreMostOrFewOfTheYear)
{
    const QString nn = QStringLiteral("Kinh phí Nhà nước"), cd = QStringLiteral("Kinh phí CĐ");
    voucher(QStringLiteral("20150210"),
            {line(QStringLiteral("6612"), QStringLiteral("1111"), 300,
                  {{QStringLiteral("MucNSNN"), QStringLiteral("6000")}, {QStringLiteral("tennguonkinhphino"), nn}}),
             line(QStringLiteral("6612"), QStringLiteral("1121"), 40,
                  {{QStringLiteral("MucNSNN"), QStringLiteral("6500")}, {QStringLiteral("tennguonkinhphino"), cd}}),
             line(QStringLiteral("1111"), QStringLiteral("6611"), 25,
                  {{QStringLiteral("MucNSNN"), QStringLiteral("6000")}, {QStringLiteral("tennguonkinhphico"), nn}})});
    // This debit of 7 and February's credit of 25 meet in one row of 6611. The funding source is
    // taken from the side on which 661 stands, the "no" column for a debit and the "co" column for
    // a credit, and both name the same source here.
    voucher(QStringLiteral("20150620"),
            {line(QStringLiteral("6611"), QStringLiteral("1111"), 7,
                  {{QStringLiteral("MucNSNN"), QStringLiteral("6000")}, {QStringLiteral("tennguonkinhphino"), nn}})});
    const QStringList cols{QStringLiteral("tennguonkinhphi"), QStringLiteral("mucNSNN"), QStringLiteral("matk"),
                           QStringLiteral("sophatsinhvndno"), QStringLiteral("sophatsinhvndco")};
    const QString grouping = QStringLiteral("tennguonkinhphi,mucNSNN,matk");
    // Already in sorted order, since it is compared directly with the list that rowList returns.
    const QStringList expected{QStringLiteral("tennguonkinhphi=Kinh phí CĐ|mucNSNN=6500|matk=6612|sophatsinhvndno=40"),
                               QStringLiteral("tennguonkinhphi=Kinh phí Nhà nước|mucNSNN=6000|matk=6611|sophatsinhvndno=7|"
                                              "sophatsinhvndco=25"),
                               QStringLiteral("tennguonkinhphi=Kinh phí Nhà nước|mucNSNN=6000|matk=6612|sophatsinhvndno=300")};
    // At this point all four lines of the ledger touch 661. The forty added below run between 1111
    // and 5111, so the share falls to 4 of 44 while the expected rows stay as they are.
    ASSERT_TRUE(run(QStringLiteral("20150101"), QStringLiteral("20151231"), QStringLiteral("661*"), grouping));
    EXPECT_EQ(rowList(cols), expected);
    // Forty lines of other accounts: the prefix's four are now a tenth.
    QList<QVariantMap> others;
    for (int i = 0; i < 40; ++i)
        others << line(QStringLiteral("1111"), QStringLiteral("5111"), 1);
    voucher(QStringLiteral("20150301"), others);
    ASSERT_TRUE(run(QStringLiteral("20150101"), QStringLiteral("20151231"), QStringLiteral("661*"), grouping));
    EXPECT_EQ(rowList(cols), expected);
}

// Two names grouped side by side are two values: lines whose names, run
// together, read the same letters (whatever their case) stay apart.
TEST_F(AccountSummary, TwoGroupedNamesThatRunTogetherAlikeStayApart)
{
    // Makes a line whose debit side carries a counterparty and a department. The names are read as
    // UTF-8 because their Vietnamese letters are what the test is about.
    const auto named = [](const char* who, const char* unit, double amount) {
        return line(QStringLiteral("3311"), QStringLiteral("1111"), amount,
                    {{QStringLiteral("tendoituongno"), QString::fromUtf8(who)}, {QStringLiteral("tenphongbanno"), QString::fromUtf8(unit)}});
    };
    // All four pairs read "đôngá" when run together in lower case. Only the first and third are
    // equal name by name, so they merge to 1 + 4 = 5, while 2 and 8 stay alone. The amounts are
    // powers of two, so a wrong merge can be told from its sum: 15 would mean that all four had
    // fallen together.
    voucher(QStringLiteral("20150305"), {named("Đông", "Á", 1), named("Đ", "ôngÁ", 2), named("ĐÔNG", "á", 4), named("đôngá", "", 8)});
    ASSERT_TRUE(run(QStringLiteral("20150101"), QStringLiteral("20151231"), QString(),
                    QStringLiteral("matk,tendoituong,tenphongban")));
    const db::Recordset rs = s.query(QStringLiteral("SELECT sophatsinhvndno FROM work.tonghoptaikhoan WHERE matk = '331'"
                                                    " ORDER BY sophatsinhvndno"));
    QStringList got;
    for (int r = 0; r < rs.recordCount(); ++r)
        got << QString::number(rs.valueAt(r, 0).toDouble() / 1000);
    EXPECT_EQ(got.join(u',').toStdString(), "2,5,8");
}

// The lines are summed per group as their columns compare: names that differ
// only in their letters' case (Vietnamese ones too) make one group, lines
// without a name another, whether the period starts the year or not; the
// rows come in the groups' order.
TEST_F(AccountSummary, DetailGroupsHoldNamesEqualWhateverTheirCase)
{
    const QString name = QStringLiteral("tendoituongno");
    // Lies before the period of the second case only, which starts on 1 February. There the same
    // name, spelled in other cases, has to join these 25 with the 100 + 200 of March in one row.
    voucher(QStringLiteral("20150110"), {line(QStringLiteral("3311"), QStringLiteral("1111"), 25, {{name, QStringLiteral("cty đông á")}})});
    voucher(QStringLiteral("20150305"),
            {line(QStringLiteral("3311"), QStringLiteral("1111"), 100, {{name, QStringLiteral("Cty Đông Á")}}),
             line(QStringLiteral("3311"), QStringLiteral("1111"), 200, {{name, QStringLiteral("CTY ĐÔNG Á")}}),
             line(QStringLiteral("3311"), QStringLiteral("1111"), 50, {{name, QStringLiteral("Cty Tây")}}),
             line(QStringLiteral("3311"), QStringLiteral("1111"), 9)});
    struct Case {
        const char* from;
        const char* expected; // per 331 group: before the period / within it, in the rows' order
    };
    // From 1 January the group "đông á" has 25 + 100 + 200 = 325 within the period; from 1
    // February it has 25 before and 300 within. The line without a name forms the first group,
    // with 9.
    const Case cases[] = {{"20150101", "|0/9;tây|0/50;đông á|0/325"}, {"20150201", "|0/9;tây|0/50;đông á|25/300"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_TRUE(run(QString::fromLatin1(c.from), QStringLiteral("20151231"), QString(), QStringLiteral("matk,tendoituong")));
        // Cuts off the first four characters, "Cty ", and lowers the rest, so the test does not
        // depend on which spelling the group's row keeps. Reading by rowid shows the order in
        // which the summary wrote the rows, which sorting the texts would hide.
        const db::Recordset rs = s.query(QStringLiteral("SELECT lcase(mid(ifnull(tendoituong,''),5)), sophatsinhdaukyvndno,"
                                                        " sophatsinhvndno FROM work.tonghoptaikhoan WHERE matk = '331'"
                                                        " ORDER BY rowid"));
        QStringList got;
        for (int r = 0; r < rs.recordCount(); ++r)
            got << QStringLiteral("%1|%2/%3")
                       .arg(rs.valueAt(r, 0).toString())
                       .arg(rs.valueAt(r, 1).toDouble() / 1000)
                       .arg(rs.valueAt(r, 2).toDouble() / 1000);
        EXPECT_EQ(got.join(u';').toStdString(), c.expected);
        // The other side, whose lines carry no name, in one group.
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT count(*) FROM work.tonghoptaikhoan WHERE matk = '111'")).toInt(), 1);
    }
}

// The summary made in two steps, its period's sums handed over by the caller,
// leaves the table the one-step summary leaves, row numbers and value types
// included; sums that are not whole numbers (the caller's or the openings')
// are not taken: the second step reads the lines itself.
TEST_F(AccountSummary, TwoStepsLeaveTheOneStepTable)
{
    const QString usd = QStringLiteral("USD");
    insert(QStringLiteral("finance"), QStringLiteral("sodudaunam"),
           {{QStringLiteral("matk"), QStringLiteral("1122")}, {QStringLiteral("loaitien"), usd},
            {QStringLiteral("Sodudaunamvndno"), 2400000}, {QStringLiteral("Sodudaunamngoaiteno"), 100}});
    // For account 1122 in USD these lines and the one of April give a debit of 480 + 24 = 504 and
    // a credit of 240, in thousands, with 20 + 1 = 21 and 10 in foreign currency. The line of 7 is
    // in dong and tests that the currency filter keeps it out.
    voucher(QStringLiteral("20150115"),
            {line(QStringLiteral("1122"), QStringLiteral("5111"), 480,
                  {{QStringLiteral("Loaitien"), usd}, {QStringLiteral("Sotienngoaite"), 20}}),
             line(QStringLiteral("6612"), QStringLiteral("1122"), 240,
                  {{QStringLiteral("Loaitien"), usd}, {QStringLiteral("Sotienngoaite"), 10}}),
             line(QStringLiteral("1122"), QStringLiteral("1111"), 7, {{QStringLiteral("Loaitien"), kDong}}),
             line(QStringLiteral("3311"), QStringLiteral("1121"), 50)});
    voucher(QStringLiteral("20150420"), {line(QStringLiteral("11221"), QStringLiteral("3311"), 24,
                                              {{QStringLiteral("Loaitien"), usd}, {QStringLiteral("Sotienngoaite"), 1}})});
    const WriteContext ctx = testsupport::sharedWriteContext();
    // Writes out the whole table, one text for each cell with its column name, type and value, in
    // the order of the ids. A null is told from an empty text or a zero, and 17 significant digits
    // tell any two different doubles apart. An empty table gives an empty text.
    const auto table = [&] {
        const db::Recordset rs = s.query(QStringLiteral("SELECT * FROM work.tonghoptaikhoan ORDER BY id"));
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r)
            for (int c = 0; c < rs.fieldCount(); ++c) {
                const QVariant v = rs.valueAt(r, c);
                out << QStringLiteral("%1|%2|%3").arg(rs.fieldNames().value(c), v.isNull() ? QStringLiteral("null") : v.typeName(),
                                                      v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                                                      : v.toString());
            }
        return out.join(u'\n').toStdString();
    };
    // Reads SQLite's own counter for the table's automatic ids; a null means that the table has no
    // counter row yet.
    const auto sequence = [&] {
        return s.query(QStringLiteral("SELECT seq FROM work.sqlite_sequence WHERE name = 'tonghoptaikhoan' COLLATE NOCASE"))
            .valueAt(0, 0);
    };
    // The counter put back, so that both summaries number their rows alike.
    const auto setSequence = [&](const QVariant& seq) {
        // The counter is a row of sqlite_sequence, which ordinary statements may change; a null
        // puts back the state without a row. ASSERT leaves only this lambda when it fails, so the
        // test itself would go on, with the failure recorded.
        WorkTransaction tx(s);
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE(seq.isNull() ? s.exec(QStringLiteral("DELETE FROM work.sqlite_sequence WHERE name = 'tonghoptaikhoan'"))
                                 : s.exec(QStringLiteral("UPDATE work.sqlite_sequence SET seq = ? WHERE name = 'tonghoptaikhoan'"),
                                          {seq}));
        ASSERT_TRUE(tx.commit());
    };
    // The caller's sums of the account's lines of the year (as a book's read
    // of both sides tests them).
    const auto sums = [&](const QString& account, const QString& currency) {
        PeriodPostings p;
        // The currency is put straight into the SQL text, which is fine for the fixed code used
        // here but would break with a value holding an apostrophe.
        const QString cur = currency.isEmpty() ? QString() : QStringLiteral(" AND Loaitien = '%1'").arg(currency);
        for (const bool credit : {false, true}) {
            const QString col = credit ? QStringLiteral("Matkco") : QStringLiteral("Matkno");
            // The range from the account up to the account plus U+FFFF selects every code
            // beginning with it: for 1122 it takes in 1122 and 11221 but not 1123. No date is
            // tested, because all lines of this test lie within the year being summarised.
            const db::Recordset rs = s.query(QStringLiteral("SELECT count(*), total(Sotienvnd), total(Sotienngoaite) FROM finance.chitietct"
                                                            " WHERE %1 >= ? AND %1 < ?%2")
                                                 .arg(col, cur),
                                             {account, account + QChar(0xFFFF)});
            (credit ? p.creditLines : p.debitLines) = rs.valueAt(0, 0).toInt() > 0;
            (credit ? p.creditVnd : p.debitVnd) = rs.valueAt(0, 1).toDouble();
            (credit ? p.creditForeign : p.debitForeign) = rs.valueAt(0, 2).toDouble();
        }
        return p;
    };
    struct Case {
        const char* name;
        const char* account;
        const char* currency;
        bool callerExact;
        bool rows;
    };
    // The four cases cover sums that may be used, an account with postings but no opening, sums
    // marked as not exact, and an account with nothing at all, for which neither way may leave a
    // row.
    const Case cases[] = {{"whole sums", "1122", "USD", true, true},
                          {"an account without openings", "3311", "", true, true},
                          {"sums not whole: the lines read again", "1122", "USD", false, true},
                          {"no line and no opening", "4611", "", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString account = QLatin1String(c.account), currency = QLatin1String(c.currency);
        ASSERT_TRUE(summaryTakesPostings(ctx, QStringLiteral("20150101"), account));
        // Taken before the one-step summary, which moves the counter on. Setting it back lets the
        // second way number its rows from the same start, without which the ids would differ.
        const QVariant before = sequence();
        ASSERT_TRUE(LapTongHopTaiKhoan(ctx, QStringLiteral("20150101"), QStringLiteral("20151231"), account, QString(), currency,
                                       QString(), QString(), QString(), QString(), QStringLiteral("matk"), false));
        const std::string oneStep = table();
        setSequence(before);
        PeriodPostings p;
        // The first of the two steps. Of what it returns in p, the test passes on only the two
        // sequence fields; the sums and line flags come from its own read of the ledger.
        ASSERT_TRUE(accountSummaryOpenings(ctx, QStringLiteral("20150101"), QStringLiteral("20151231"), account, currency, false, p));
        PeriodPostings read = sums(account, currency);
        read.sequence = p.sequence;
        read.sequenceRead = p.sequenceRead;
        // If the second step used the sums in spite of the mark, the debit of 1122 would be
        // 504000.5 in place of 504000 and the tables would differ.
        if (!c.callerExact) {
            read.exact = false;
            read.debitVnd += 0.5; // a sum the second step must not take
        }
        ASSERT_TRUE(accountSummaryWithPostings(ctx, QStringLiteral("20150101"), QStringLiteral("20151231"), account, currency, false,
                                               read));
        EXPECT_EQ(table(), oneStep);
        // Keeps the equality above from passing on two empty tables in the cases that must have
        // rows, and demands an empty one for 4611.
        EXPECT_EQ(oneStep.empty(), !c.rows);
    }
    // Openings that are not whole numbers: the second step reads the lines.
    insert(QStringLiteral("finance"), QStringLiteral("sodudaunam"),
           {{QStringLiteral("matk"), QStringLiteral("1122")}, {QStringLiteral("loaitien"), usd},
            {QStringLiteral("Sodudaunamngoaiteno"), 0.25}});
    const QVariant before = sequence();
    ASSERT_TRUE(LapTongHopTaiKhoan(ctx, QStringLiteral("20150101"), QStringLiteral("20151231"), QStringLiteral("1122"), QString(), usd,
                                   QString(), QString(), QString(), QString(), QStringLiteral("matk"), false));
    const std::string oneStep = table();
    setSequence(before);
    PeriodPostings p;
    ASSERT_TRUE(accountSummaryOpenings(ctx, QStringLiteral("20150101"), QStringLiteral("20151231"), QStringLiteral("1122"), usd, false, p));
    // The real debit is 504000, so if the 1000 given here were used, the table would show it.
    PeriodPostings wrong; // whole, but not the lines' sums: never taken here
    wrong.debitLines = true;
    wrong.debitVnd = 1000;
    wrong.sequence = p.sequence;
    wrong.sequenceRead = p.sequenceRead;
    ASSERT_TRUE(accountSummaryWithPostings(ctx, QStringLiteral("20150101"), QStringLiteral("20151231"), QStringLiteral("1122"), usd, false,
                                           wrong));
    EXPECT_EQ(table(), oneStep);
    // A period from a later day takes no caller's sums.
    EXPECT_FALSE(summaryTakesPostings(ctx, QStringLiteral("20150201"), QStringLiteral("1122")));
    // An account with a star is refused even from 1 January; a caller has to ask here first and
    // otherwise make the summary in one step.
    EXPECT_FALSE(summaryTakesPostings(ctx, QStringLiteral("20150101"), QStringLiteral("112*")));
}
