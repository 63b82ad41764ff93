#include "balances/openingbalances.h"
#include "catalogs/catalogs_fixture.h"

namespace {

class Writers : public catalogstest::Fixture {
protected:
    qint64 row(const QString& matk, double no)
    {
        return insert(db::schema::Finance, QStringLiteral("sodudaunam"),
                      {{"matk", matk}, {"Sodudaunamvndno", no}, {"StrSodudaunamvndno", QString::number(no / 1000)}});
    }
    int count() { return int(number(QStringLiteral("SELECT count(*) FROM finance.sodudaunam"))); }
    qlonglong khoa() { return stamp(QStringLiteral("finance"), QStringLiteral("khoa")); }
    WriteContext c = fromSharedState();
    void SetUp() override
    {
        catalogstest::Fixture::SetUp();
        c = fromSharedState();
    }
};

TEST_F(Writers, BackupRestoreKeepsIdsAndDropsTheCopy)
{
    const qint64 a = row(QStringLiteral("1111"), 1000);
    row(QStringLiteral("331"), 2000);
    ASSERT_TRUE(balances::makeBackup(c));
    ASSERT_TRUE(balances::makeBackup(c)); // a second copy replaces the first
    s.exec(QStringLiteral("DELETE FROM finance.sodudaunam WHERE id = ?"), {a});
    row(QStringLiteral("312"), 5);
    EXPECT_TRUE(balances::restoreBackup(c).restored);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT matk FROM finance.sodudaunam WHERE id = ?"), {a}), QStringLiteral("1111"));
    EXPECT_FALSE(balances::hasBackup(c));
    // Without a copy nothing changes.
    const balances::RestoreResult none = balances::restoreBackup(c);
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
    ASSERT_TRUE(s.exec(QStringLiteral("CREATE TRIGGER finance.nokhoa BEFORE UPDATE ON khoa BEGIN SELECT RAISE(ABORT, "
                                      "'no'); END")));
    EXPECT_FALSE(balances::deleteRow(c, a).ok);
    EXPECT_EQ(count(), 1);
    ASSERT_TRUE(s.exec(QStringLiteral("DROP TRIGGER finance.nokhoa")));
    EXPECT_TRUE(balances::deleteRow(c, a).ok);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(khoa(), k0 + 1);
}

TEST_F(Writers, SaveAddsOrUpdatesStampsAndDropsTheCopy)
{
    ASSERT_TRUE(balances::makeBackup(c));
    const qlonglong k0 = khoa();
    const WriteResult added = balances::saveRow(c, 0, {{"matk", QStringLiteral("461")}, {"Sodudaunamvndco", 12000000.0}});
    ASSERT_TRUE(added.ok);
    const qint64 id = added.id;
    EXPECT_GT(id, 0);
    EXPECT_EQ(khoa(), k0 + 1);
    EXPECT_FALSE(balances::hasBackup(c));
    ASSERT_TRUE(balances::saveRow(c, id, {{"Tendoituong", QStringLiteral("A")}}).ok);
    EXPECT_EQ(text(QStringLiteral("SELECT matk || Tendoituong FROM finance.sodudaunam WHERE id = ?"), {id}),
              QStringLiteral("461A"));
    EXPECT_FALSE(balances::saveRow(c, id + 50, {{"matk", QStringLiteral("1")}}).ok);
    EXPECT_EQ(khoa(), k0 + 2);
}

TEST_F(Writers, FilterTotalsAndKinds)
{
    row(QStringLiteral("1111"), 1000);
    row(QStringLiteral("1121"), 2500);
    QVariant no, co;
    ASSERT_TRUE(balances::totals(c.finance, {QString(), QString(), QStringLiteral("112")}, &no, &co));
    EXPECT_EQ(no.toDouble(), 2500);
    ASSERT_TRUE(balances::totals(c.finance, {QString(), QString(), QStringLiteral("9")}, &no, &co));
    EXPECT_TRUE(no.isNull());
    EXPECT_EQ(balances::kindOfAccount(QStringLiteral("46241")), 6);
    EXPECT_EQ(balances::kindOfAccount(QStringLiteral("3118")), 3);
    EXPECT_EQ(balances::kindOfAccount(QStringLiteral("511")), -1);
    EXPECT_FALSE(balances::kindMatchesRow(3, QStringLiteral("3118"), 0, 5));
    EXPECT_EQ(balances::leadingNumber(QStringLiteral(" 0,5")), 0);
    EXPECT_EQ(balances::leadingNumber(QStringLiteral("-5")), -5);
    EXPECT_EQ(balances::storedAmount(QStringLiteral("1.234,5678")), 1234568);
}

} // namespace
