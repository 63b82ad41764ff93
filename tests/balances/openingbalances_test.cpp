/*
 * Runs the opening balances' writers and lookups against the test database, then reads back what
 * they left in finance.sodudaunam and in the stamp of finance.khoa. Rows come either straight from
 * the fixture's row helper or through saveRow. The stamp is read before the calls under test and
 * compared after them: a save or delete that succeeds raises it by one, a refused one leaves it.
 * The writers share one WriteContext, while totals reads through its finance connection.
 */
#include "balances/openingbalances.h"
#include "support/runcontexts.h"
#include "catalogs/catalogs_fixture.h"
#include "support/seed.h"
#include "core/numbers.h"
#include "support/statementfault.h"

#include <limits>

namespace {

class Writers : public catalogstest::Fixture {
protected:
    // The number is a thousand times the text beside it: 1000 is stored with the text "1". The
    // value returned serves the tests as the row's id.
    qint64 row(const QString& matk, double no)
    {
        return insert(db::schema::Finance, QStringLiteral("sodudaunam"),
                      {{"matk", matk}, {"Sodudaunamvndno", no}, {"StrSodudaunamvndno", QString::number(no / 1000)}});
    }
    int count() { return int(number(QStringLiteral("SELECT count(*) FROM finance.sodudaunam"))); }
    qlonglong khoa() { return stamp(QStringLiteral("finance"), QStringLiteral("khoa")); }
    WriteContext c = testsupport::sharedWriteContext();
    void SetUp() override
    {
        catalogstest::Fixture::SetUp();
        // The member's own initialiser runs at construction, before SetUp, so the context is taken
        // again once the base fixture is ready.
        c = testsupport::sharedWriteContext();
    }
};

TEST_F(Writers, BackupRestoreKeepsIdsAndDropsTheCopy)
{
    const qint64 a = row(QStringLiteral("1111"), 1000);
    row(QStringLiteral("331"), 2000);
    ASSERT_TRUE(balances::makeBackup(c));
    ASSERT_TRUE(balances::makeBackup(c)); // a second copy replaces the first
    // One copied row goes and one that is not in the copy comes, so the table holds two rows
    // before the restore as well as after it. The count alone would prove nothing; finding 1111
    // under its old id does.
    testsupport::seed(s, QStringLiteral("DELETE FROM finance.sodudaunam WHERE id = ?"), {a});
    row(QStringLiteral("312"), 5);
    EXPECT_TRUE(balances::restoreBackup(c).restored);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT matk FROM finance.sodudaunam WHERE id = ?"), {a}), QStringLiteral("1111"));
    EXPECT_FALSE(balances::hasBackup(c));
    // Without a copy nothing changes.
    const balances::RestoreResult none = balances::restoreBackup(c);
    // Having no copy is not a failure: ok stays true and restored tells that nothing was put back.
    EXPECT_TRUE(none.ok);
    EXPECT_FALSE(none.restored);
    EXPECT_EQ(count(), 2);
}

TEST_F(Writers, DeleteAndStampGoTogether)
{
    const qint64 a = row(QStringLiteral("1111"), 1000);
    const qlonglong k0 = khoa();
    EXPECT_FALSE(balances::deleteRow(c, a + 100).ok);
    EXPECT_EQ(khoa(), k0);
    {
        // While this object lives the stamp's UPDATE fails, and the row must survive: the delete
        // is undone along with the stamp. The inner block ends the fault before the delete is
        // tried again.
        const testsupport::FailingStatement nokhoa(QStringLiteral("UPDATE"), QStringLiteral("khoa"), {},
                                                   QStringLiteral("no"));
        EXPECT_FALSE(balances::deleteRow(c, a).ok);
        EXPECT_EQ(count(), 1);
    }
    EXPECT_TRUE(balances::deleteRow(c, a).ok);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(khoa(), k0 + 1);
}

TEST_F(Writers, SaveAddsOrUpdatesStampsAndDropsTheCopy)
{
    ASSERT_TRUE(balances::makeBackup(c));
    const qlonglong k0 = khoa();
    // Id 0 adds a row; another id updates that row.
    const WriteResult added = balances::saveRow(c, 0, {{"matk", QStringLiteral("461")}, {"Sodudaunamvndco", 12000000.0}});
    ASSERT_TRUE(added.ok);
    const qint64 id = added.id;
    EXPECT_GT(id, 0);
    EXPECT_EQ(khoa(), k0 + 1);
    EXPECT_FALSE(balances::hasBackup(c));
    // Just the given field is written: the account 461 from the first save stays, hence "461A".
    ASSERT_TRUE(balances::saveRow(c, id, {{"Tendoituong", QStringLiteral("A")}}).ok);
    EXPECT_EQ(text(QStringLiteral("SELECT matk || Tendoituong FROM finance.sodudaunam WHERE id = ?"), {id}),
              QStringLiteral("461A"));
    // An unknown id is refused rather than added, so the stamp stands at the two saves that
    // succeeded.
    EXPECT_FALSE(balances::saveRow(c, id + 50, {{"matk", QStringLiteral("1")}}).ok);
    EXPECT_EQ(khoa(), k0 + 2);
}

// A row saved or deleted hands back the carry of the year's balances it made
// out of date: only a carry of the balances into the year after this one.
TEST_F(Writers, ARowSavedOrDeletedAfterTheBalancesWereCarriedSaysSo)
{
    ASSERT_EQ(c.year.trimmed(), QStringLiteral("2015"));
    const struct {
        const char* what;
        QVariant balancesInto, stockInto;
        bool stale;
    } cases[] = {
        {"never carried", QVariant(), QVariant(), false},
        {"balances carried into 2016", QStringLiteral("2016"), QVariant(), true},
        {"stock only carried into 2016", QVariant(), QStringLiteral("2016"), false},
        {"a mark copied with the file of 2014", QStringLiteral("2015"), QStringLiteral("2015"), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // The marks are set once per case, and the save and the delete must both report the same
        // answer, so reporting a stale carry does not use the mark up.
        ASSERT_TRUE(testsupport::seed(s, QStringLiteral("UPDATE finance.khoa SET namchuyensodu = ?, namchuyenvattu = ?"),
                           {k.balancesInto, k.stockInto}));
        const balances::RowResult added =
            balances::saveRow(c, 0, {{"matk", QStringLiteral("461")}, {"Sodudaunamvndco", 12000000.0}});
        ASSERT_TRUE(added.ok);
        EXPECT_EQ(added.staleCarry.balances, k.stale);
        EXPECT_FALSE(added.staleCarry.stock);
        const balances::RowResult gone = balances::deleteRow(c, added.id);
        ASSERT_TRUE(gone.ok);
        EXPECT_EQ(gone.staleCarry.balances, k.stale);
        EXPECT_FALSE(gone.staleCarry.stock);
    }
}

TEST_F(Writers, FilterTotalsAndKinds)
{
    row(QStringLiteral("1111"), 1000);
    row(QStringLiteral("1121"), 2500);
    QVariant no, co;
    ASSERT_TRUE(balances::totals(c.finance, {QString(), QString(), QStringLiteral("112")}, &no, &co));
    EXPECT_EQ(no.toDouble(), 2500);
    ASSERT_TRUE(balances::totals(c.finance, {QString(), QString(), QStringLiteral("9")}, &no, &co));
    // A filter that matches no row gives null, not 0.
    EXPECT_TRUE(no.isNull());
    EXPECT_EQ(balances::kindOfAccount(QStringLiteral("46241")), 6);
    EXPECT_EQ(balances::kindOfAccount(QStringLiteral("3118")), 3);
    EXPECT_EQ(balances::kindOfAccount(QStringLiteral("511")), -1);
    // The account is of kind 3, as shown above, but the amounts 0 and 5 rule the row out.
    EXPECT_FALSE(balances::kindMatchesRow(3, QStringLiteral("3118"), 0, 5));
    EXPECT_EQ(balances::leadingNumber(QStringLiteral(" 0,5")), 0);
    EXPECT_EQ(balances::leadingNumber(QStringLiteral("-5")), -5);
    // 1234,5678 times 1000 is 1234567,8, rounded to 1234568.
    EXPECT_EQ(balances::storedAmount(QStringLiteral("1.234,5678")), 1234568);
}

// The writer refuses an amount its window refuses, whatever the caller
// hands it: past the largest a voucher takes, or no number at all.
TEST_F(Writers, AnAmountOverTheVouchersLargestIsRefused)
{
    const qlonglong k0 = khoa();
    // The first value is one above the limit of 999999999999000, and the second is refused for its
    // size despite its sign. NaN compares false with any number, so a plain "greater than" test
    // would let it through.
    for (const double v : {999999999999001.0, -1e16, 1e22, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(v);
        for (const char* field : {"Sodudaunamvndno", "Sodudaunamvndco", "Sodudaunamngoaiteno", "Sodudaunamngoaiteco"}) {
            const balances::RowResult r = balances::saveRow(c, 0, {{"matk", QStringLiteral("1111")}, {field, v}});
            EXPECT_FALSE(r.ok) << field;
            EXPECT_EQ(r.message, QString::fromUtf16(kMaxAmountMessage)) << field;
        }
    }
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(khoa(), k0);
    EXPECT_TRUE(balances::saveRow(c, 0, {{"matk", QStringLiteral("1111")}, {"Sodudaunamvndno", 999999999999000.0}}).ok);
    EXPECT_EQ(count(), 1);
    // 400 digits exceed the range of a double, and must still count as too large.
    EXPECT_TRUE(balances::amountTooLarge(QString(400, u'9')));
    EXPECT_FALSE(balances::amountTooLarge(QStringLiteral("999.999.999.999")));
}

} // namespace
