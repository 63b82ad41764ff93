// Yearly depreciation checked to the đồng against figures worked by hand: a
// residual value with a fraction of a đồng in the last year, a multi-unit
// cost over its whole life, a movement on the year's last day entered after
// the year was saved, an asset already fully depreciated. Also the asset
// user without the voucher right, who saves and deletes the year's table
// with its voucher.
#include "assets_fixture.h"

#include <functional>

using namespace assetstest;

namespace {

class DepreciationCases : public Fixture {
public:
    using Fixture::insert;
    // One asset's row of the work table: "cost|residual|amount", as shown,
    // and the amount as stored.
    QString row(qint64 id)
    {
        return text(QStringLiteral("SELECT strnguyengia || '|' || coalesce(strgiatriconlai, '') || '|' ||"
                                   " coalesce(strsohaomonnam, '') || '|' || CAST(coalesce(sohaomonnam, 0) AS INTEGER)"
                                   " FROM work.haomontscdtemp WHERE idtscd = ?"),
                    {id});
    }
    // Computes year `y`, checks the asset's row and saves the year.
    void year(qint64 id, const QString& y, const QString& expected)
    {
        const bool saved = number("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = ?", {y}) > 0;
        ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), y)) << y.toStdString();
        EXPECT_EQ(row(id), expected) << y.toStdString();
        const auto r = assets::saveDepreciation(ctx(), y, saved, false);
        ASSERT_TRUE(r.ok) << y.toStdString() << ": " << r.message.toStdString();
    }
};

struct Case {
    const char* name;
    // Builds the asset (and saves the years before the one checked).
    std::function<qint64(DepreciationCases&)> build;
    // Year checked, its work-table row, then the asset's stored cost and
    // residual value after that year is saved.
    const char* year;
    const char* row;
    double cost;
    double residual;
};

const Case kCases[] = {
    // 1.000.000,6 at 50 %: 2013 500.000 (500.000,3 rounded), 2014 500.000,
    // 2015 the residual 0,6 itself, which the save takes.
    {"FractionalResidual",
     [](DepreciationCases& t) {
         const qint64 id = t.asset(QStringLiteral("2010201"), 1, QStringLiteral("Máy lẻ"), 1000000.6, QStringLiteral("50"),
                                   QStringLiteral("01/01/2013"));
         t.year(id, QStringLiteral("2013"), QStringLiteral("1.000.001|1.000.001|500.000|500000000"));
         t.year(id, QStringLiteral("2014"), QStringLiteral("1.000.001|500.001|500.000|500000000"));
         return id;
     },
     "2015", "1.000.001|1|0,6|600", 1000000600, 0},
    // 3 units for 10.000.000 at 10 % from 2006: 1.000.000 a year for ten
    // years, the cost 10.000.000 after every save; the last year takes the
    // last 1.000.000.
    {"ThreeUnitsOverTheWholeLife",
     [](DepreciationCases& t) {
         const qint64 id = t.insert(db::schema::Assets, QStringLiteral("TSCD"),
                                    {{"MaloaiTS", "2010301"}, {"TenloaiTS", "Loại 2010301"}, {"SoTS", 1},
                                     {"SohieuTS", "2010301-0001"}, {"TenTS", "Bàn ghế"}, {"Donvitinh", "Bộ"},
                                     {"Strtylehaomon", "10"}, {"Tylehaomon", 10000}});
         // The opening row as the asset window writes it: the unit price
         // spread from the cost and stored rounded.
         t.insert(db::schema::Assets, QStringLiteral("ChitietNGHM"),
                  {{"IDTSCD", id}, {"Sohieuct", "GT1"}, {"Ngayct", "01/01/2006"}, {"soluongtang", 3000},
                   {"Strsoluongtang", "3"}, {"dongiatang", 3333333333.0}, {"Strdongiatang", "3.333.333,333"},
                   {"nguyengiatang", 10000000000.0}, {"Strnguyengiatang", "10.000.000"},
                   {"LoaichitietNGHM", "Ghi tăng TS"}});
         t.recompute(id);
         for (int y = 2006; y <= 2014; ++y) {
             t.year(id, QString::number(y),
                    QStringLiteral("10.000.000|%1|1.000.000|1000000000").arg(DinhDangSo(10000000.0 - 1000000.0 * (y - 2006), 0)));
             EXPECT_EQ(t.field(id, QStringLiteral("Nguyengia")).toDouble(), 10000000000.0) << y;
         }
         return id;
     },
     "2015", "10.000.000|1.000.000|1.000.000|1000000000", 10000000000, 0},
    // 10.000.000 at 12 % from 2013, 2013 to 2015 saved; then 1.000.000 more
    // cost dated 31/12/2015: 2015 recomputed reads 7.600.000 + 1.000.000
    // before its depreciation, and 12 % of 11.000.000.
    {"MovementOnTheLastDayOfASavedYear",
     [](DepreciationCases& t) {
         const qint64 id = t.asset(QStringLiteral("1010301"), 1, QStringLiteral("Nhà kho"), 10000000, QStringLiteral("12"),
                                   QStringLiteral("01/01/2013"));
         t.saveYear(QStringLiteral("2013"));
         t.saveYear(QStringLiteral("2014"));
         t.saveYear(QStringLiteral("2015"));
         t.insert(db::schema::Assets, QStringLiteral("ChitietNGHM"),
                  {{"IDTSCD", id}, {"Sohieuct", "DC1"}, {"Ngayct", "31/12/2015"}, {"nguyengiatang", 1000000000.0},
                   {"Strnguyengiatang", "1.000.000"}, {"LoaichitietNGHM", "ĐC tăng nguyên giá"}});
         t.recompute(id);
         return id;
     },
     "2015", "11.000.000|8.600.000|1.320.000|1320000000", 11000000000, 7280000000},
    // 1.000.000 at 50 % from 2013: nothing left for 2015.
    {"FullyDepreciated",
     [](DepreciationCases& t) {
         const qint64 id = t.asset(QStringLiteral("2010401"), 1, QStringLiteral("Máy cũ"), 1000000, QStringLiteral("50"),
                                   QStringLiteral("01/01/2013"));
         t.saveYear(QStringLiteral("2013"));
         t.saveYear(QStringLiteral("2014"));
         return id;
     },
     "2015", "1.000.000|||0", 1000000000, 0},
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class DepreciationTable : public DepreciationCases, public ::testing::WithParamInterface<Case> {};

TEST_P(DepreciationTable, ToTheDong)
{
    const Case& c = GetParam();
    const qint64 id = c.build(*this);
    ASSERT_FALSE(HasFatalFailure());
    year(id, QString::fromLatin1(c.year), QString::fromUtf8(c.row));
    EXPECT_EQ(field(id, QStringLiteral("Nguyengia")).toDouble(), c.cost);
    EXPECT_EQ(field(id, QStringLiteral("Giatriconlai")).toDouble(), c.residual);
}

INSTANTIATE_TEST_SUITE_P(Cases, DepreciationTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The menu gives the depreciation table to a user with the asset right
// alone: the year's voucher is written in the asset work's own context, and
// deleting the table takes the voucher away through the voucher writer.
TEST_F(DepreciationCases, AssetRightAloneSavesAndDeletesTheYearsVoucher)
{
    fixture2015();
    G().gQuyenHan = QStringLiteral("Ts");
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2015")));
    const auto r = assets::saveDepreciation(ctx(), QStringLiteral("2015"), false, true);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT loaiCT, Strtsovnd FROM finance.chungtu")),
              QStringList{QStringLiteral("Chứng từ tính hao mòn TSCĐ|1.900.000")});
    EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = '2015'"), 3);

    // Deleting goes through the voucher writer: lines, summary and header,
    // and the finance file stamped once.
    const qlonglong before = stamp(QStringLiteral("finance"), QStringLiteral("khoa"));
    const auto d = assets::deleteDepreciation(ctx(), QStringLiteral("2015"), true);
    ASSERT_TRUE(d.ok) << d.message.toStdString();
    EXPECT_EQ(number("SELECT count(*) FROM finance.chungtu"), 0);
    EXPECT_EQ(number("SELECT count(*) FROM finance.chitietct"), 0);
    EXPECT_EQ(number("SELECT count(*) FROM finance.tonghopchitietct"), 0);
    EXPECT_EQ(stamp(QStringLiteral("finance"), QStringLiteral("khoa")), before + 1);

    // A voucher on or before the lock date stays, as the voucher writer keeps it.
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2015")));
    ASSERT_TRUE(assets::saveDepreciation(ctx(), QStringLiteral("2015"), false, true).ok);
    G().gNgayKhoaSo = QStringLiteral("31/12/2015");
    const auto locked = assets::deleteDepreciation(ctx(), QStringLiteral("2015"), true);
    EXPECT_FALSE(locked.ok);
    EXPECT_EQ(number("SELECT count(*) FROM finance.chungtu"), 1);
    EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = '2015'"), 3);
}

} // namespace
