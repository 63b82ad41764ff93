// A fresh install's budget chart as the reference template ships it: a new
// settlement or estimate report opens on its lines, group lines first of
// their part, and the figures typed in add up into the group lines and the
// closing balance.
#include "budget/budgetentry_fixture.h"

#include "support/testsupport.h"

using namespace budgettest;

namespace {

class StarterChart : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("DELETE FROM reference.MLNSCD"));
        ASSERT_TRUE(s.attach(QStringLiteral("starter"), testsupport::templateDir() + QStringLiteral("/HTTKgoc.MDB")));
        exec(QStringLiteral("INSERT INTO reference.MLNSCD SELECT * FROM starter.MLNSCD"));
        ASSERT_TRUE(s.detach(QStringLiteral("starter")));
        ASSERT_TRUE(mo());
    }
    // The new report's lines as "item-sub-item", in the grid's order.
    QStringList lines()
    {
        QStringList out;
        const db::Recordset rs = s.query(QStringLiteral(
            "SELECT masomuc || '-' || masotieumuc FROM work.chitieuNSCDtemp ORDER BY stt, id"));
        for (int i = 0; i < rs.recordCount(); ++i)
            out << rs.valueAt(i, 0).toString();
        return out;
    }
    QString quyetToan(const char* item, const char* sub)
    {
        return dong(QLatin1String(item), QLatin1String(sub), QStringLiteral("Soquyettoan"));
    }
};

TEST_F(StarterChart, NewSettlementOpensOnTheChartAndAddsUpItsGroups)
{
    w->Txtloaibaocao->clear();
    QTest::keyClick(w, Qt::Key_N, Qt::AltModifier);
    ASSERT_EQ(w->Txtloaibaocao->text(), kB07);
    g = w->mLuoiHienHanh;
    ASSERT_EQ(g, w->DBGridquyettoan);
    const QStringList l = lines();
    ASSERT_GT(l.size(), 30);
    EXPECT_EQ(l.first(), QStringLiteral("I-B"));
    EXPECT_LT(l.indexOf(QStringLiteral("I-A")), l.indexOf(QStringLiteral("22-00")));
    EXPECT_LT(l.indexOf(QStringLiteral("26-00")), l.indexOf(QStringLiteral("II-B")));
    EXPECT_LT(l.indexOf(QStringLiteral("II-A")), l.indexOf(QStringLiteral("27-00")));
    EXPECT_EQ(l.mid(l.size() - 2), (QStringList{QStringLiteral("48-00"), QStringLiteral("49-00")}));
    QStringList once = l;
    EXPECT_EQ(once.removeDuplicates(), 0);

    // Receipts of the unit's own, a grant from above, a payment and a
    // payment upward, each line left with an arrow key as a user does.
    const std::pair<const char*, const char*> typed[] = {{"22", "1000"}, {"25", "500"}, {"29", "300"}, {"37", "200"}};
    for (const auto& [item, amount] : typed) {
        den(QLatin1String(item), QStringLiteral("00"));
        o(4, QLatin1String(amount));
        ghi();
    }
    EXPECT_EQ(quyetToan("I", "A"), QStringLiteral("1.000"));
    EXPECT_EQ(quyetToan("I", "B"), QStringLiteral("1.500"));
    EXPECT_EQ(quyetToan("II", "A"), QStringLiteral("300"));
    EXPECT_EQ(quyetToan("II", "B"), QStringLiteral("500"));
    EXPECT_EQ(quyetToan("48", "00"), QStringLiteral("1.000"));
}

TEST_F(StarterChart, EstimatesTakeTheChartAndOtherFormsStartEmpty)
{
    moi(kB14);
    EXPECT_EQ(lines().value(0), QStringLiteral("I-B"));
    EXPECT_TRUE(lines().contains(QStringLiteral("48-00")));
    click(w->cmdAdd); // "Huỷ nhập"
    moi(kB05);
    EXPECT_TRUE(lines().isEmpty());
}

} // namespace
