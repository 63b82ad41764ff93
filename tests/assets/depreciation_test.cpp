// The yearly depreciation table of the 2015 fixture: selection, year-end
// values, rates before 2010, the cap at the residual value, saving with the
// ledger rows and the voucher, recomputing a saved year, deleting a table.
#include "assets_fixture.h"

#include "core/expressions.h"
#include "core/globals.h"
#include "support/lockelsewhere.h"

#include <random>

using namespace assetstest;

namespace {

// Checks a year's depreciation in two steps: TinhHaoMonNam fills work.haomontscdtemp for the year,
// then saveDepreciation carries those rows into the saved table, the asset, its ledger and, if
// asked, the voucher. The work table is the state both steps share, so the compute has to come
// before the save, and a row changed or removed between them changes what is saved.
// deleteDepreciation runs the other way and gives the residual values back. Figures are held
// twice, as text in đồng with dots and as a number in thousandths of a đồng, so 500.000 is stored
// as 500000000.
class Depreciation : public Fixture {};

// Rows read code, rate, residual value before the year's depreciation, and amount: 12 % of A's
// cost of 10.000.000 is 1.200.000, while its residual value is already down to 7.600.000.
TEST_F(Depreciation, TableOf2015TakesTheAssetsHeldAtTheEndOfTheYear)
{
    fixture2015();
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2015")));
    // C is not depreciable, D left on 31/12, F came in 2016, G entered the books in 2016;
    // E left on 01/01/2016 and counts with its values up to 2015; B is capped at its residual value.
    EXPECT_EQ(workTable(), (QStringList{QStringLiteral("1010101-0001|12|7.600.000|1.200.000"),
                                       QStringLiteral("2010101-0002|10|4.000.000|400.000"),
                                       QStringLiteral("6010101-0001|300.000|300.000|300.000")}));
    // 1.200.000 + 400.000 + 300.000. The work table holds a single year, as the next check proves,
    // so the year argument stays empty here.
    EXPECT_EQ(assets::TinhTongHaoMon(ctx(), QStringLiteral("haomontscdtemp"), QString()), QStringLiteral("1.900.000"));
    EXPECT_EQ(text("SELECT group_concat(DISTINCT namhaomon) FROM work.haomontscdtemp"), QStringLiteral("2015"));
}

TEST_F(Depreciation, SavingWritesLedgerRowsRecomputesAndOneVoucher)
{
    fixture2015();
    const qlonglong stampBefore = stamp(QStringLiteral("assets"), QStringLiteral("khoa"));
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2015")));
    QList<int> seen;
    // The first flag tells whether the year is already saved and is being edited, the second
    // whether to make the voucher. The callback gets a position counted from 1, so three assets
    // give 1, 2, 3.
    const auto r = assets::saveDepreciation(ctx(), QStringLiteral("2015"), false, true, [&](int i, int) { seen << i; });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.assets, 3);
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
    // The ledger row carries the running figures after the year: 2.400.000 from earlier years plus
    // 1.200.000 makes 3.600.000, and 10.000.000 less that leaves 6.400.000.
    EXPECT_EQ(rows(QStringLiteral("SELECT lydotanggiam, Ngayct, ngayctchuan, nam, Strsohaomontang, Strsohaomonluyke,"
                                  " strgiatriconlai FROM assets.ChitietNGHM WHERE IDTSCD = %1 AND nam = '2015'")
                       .arg(A)),
              QStringList{QStringLiteral("Tính hao mòn TS năm 2015|31/12/2015|20151231|2015|1.200.000|3.600.000|6.400.000")});
    // The asset's own row must agree with its ledger. B ends at exactly zero, because its amount
    // equals the 300.000 it had left.
    EXPECT_EQ(field(A, QStringLiteral("StrSotienhaomonluyke")), QStringLiteral("3.600.000"));
    EXPECT_EQ(field(A, QStringLiteral("StrGiatriconlai")), QStringLiteral("6.400.000"));
    EXPECT_EQ(field(B, QStringLiteral("Giatriconlai")).toDouble(), 0.0);
    EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = '2015'"), 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT loaiCT, SoCT, Sohieuct, ngayct, ngayctchuan, ngaynhap, noidunggiaodich, Strtsovnd"
                                  " FROM finance.chungtu")),
              QStringList{QStringLiteral("Chứng từ tính hao mòn TSCĐ|1|HM 1|31/12/2015|20151231|31/12/2015|"
                                         "Tính hao mòn TSCĐ năm 2015|1.900.000")});
    EXPECT_EQ(rows(QStringLiteral("SELECT diengiai, matkno, matkco, Strsotienvnd FROM finance.chitietct")),
              QStringList{QStringLiteral("Tính hao mòn TSCĐ năm 2015|466|2141|1.900.000")});
    // On the fund the year's lines take (the unit's default, here none set), in dong.
    EXPECT_EQ(rows(QStringLiteral("SELECT Tennguonkinhphino, Tennguonkinhphico, loaitien FROM finance.chitietct")),
              QStringList{QStringLiteral("Kinh phí CĐ|Kinh phí CĐ|Đồng Việt Nam")});
    // The summary row credits account 214, where the voucher line above credits the more detailed
    // 2141.
    EXPECT_EQ(rows(QStringLiteral("SELECT matkno, matkco, Strsotienvnd FROM finance.tonghopchitietct")),
              QStringList{QStringLiteral("466|214|1.900.000")});
    // The table save stamps nothing of the assets file itself.
    EXPECT_EQ(stamp(QStringLiteral("assets"), QStringLiteral("khoa")), stampBefore);

    // Saved again as an edit: still one voucher, one ledger row per asset.
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2015")));
    // The edit flag is what makes this a replacement. A's residual value must still be 6.400.000
    // afterwards; taking the year's amount a second time would leave 5.200.000.
    const auto again = assets::saveDepreciation(ctx(), QStringLiteral("2015"), true, true);
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_EQ(number("SELECT count(*) FROM finance.chungtu"), 1);
    EXPECT_EQ(number("SELECT count(*) FROM finance.chitietct"), 1);
    EXPECT_EQ(number("SELECT count(*) FROM finance.tonghopchitietct"), 1);
    EXPECT_EQ(number("SELECT count(*) FROM assets.ChitietNGHM WHERE nam = '2015' AND LoaichitietNGHM = 'haomonnam'"), 3);
    EXPECT_EQ(field(A, QStringLiteral("StrGiatriconlai")), QStringLiteral("6.400.000"));
}

// After the save A stands at 6.400.000, yet the recomputed table must show 7.600.000 again, so the
// saved year's own 1.200.000 may not count as earlier depreciation.
TEST_F(Depreciation, RecomputingASavedYearReadsTheValuesBeforeItsDepreciation)
{
    fixture2015();
    saveYear(QStringLiteral("2015"));
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2015")));
    EXPECT_EQ(workTable(), (QStringList{QStringLiteral("1010101-0001|12|7.600.000|1.200.000"),
                                       QStringLiteral("2010101-0002|10|4.000.000|400.000"),
                                       QStringLiteral("6010101-0001|300.000|300.000|300.000")}));
    // The saved table also holds 2013 and 2014, so here the year argument is needed to keep their
    // amounts out of the total.
    EXPECT_EQ(assets::TinhTongHaoMon(ctx(), QStringLiteral("haomontscd"), QStringLiteral("2015")),
              QStringLiteral("1.900.000"));
}

// An edit also has to undo the year for an asset that is no longer in the work table; otherwise B
// would keep a residual value of zero with no saved row to explain it.
TEST_F(Depreciation, EditedYearRecomputesAssetsWhoseRowWasRemoved)
{
    fixture2015();
    saveYear(QStringLiteral("2015"));
    ASSERT_EQ(field(B, QStringLiteral("Giatriconlai")).toDouble(), 0.0);
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2015")));
    // Takes B out of the table between the compute and the save, so the save sees two rows where
    // three were saved before.
    exec(QStringLiteral("DELETE FROM work.haomontscdtemp WHERE idtscd = ?"), {B});
    const auto r = assets::saveDepreciation(ctx(), QStringLiteral("2015"), true, false);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(field(B, QStringLiteral("StrGiatriconlai")), QStringLiteral("300.000"));
    EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = '2015'"), 2);
}

TEST_F(Depreciation, RatesBefore2010ComeFromTheLatestOlderTable)
{
    // The asset's own rate is 12, different from both older tables, so the rate shown tells where
    // it was read. The disposal in 2011 leaves the asset held at the end of 2009 and of 2010.
    const qint64 x = asset(QStringLiteral("1010102"), 1, QStringLiteral("Nhà X"), 10000000, QStringLiteral("12"),
                           QStringLiteral("01/01/2005"));
    dispose(x, QStringLiteral("31/12/2011"));
    insert(QStringLiteral("assets"), QStringLiteral("haomontscd"),
           {{"idtscd", x}, {"maloaits", "1010102"}, {"namhaomon", "2007"}, {"tylehaomon", 8000}, {"strtylehaomon", "8"}});
    insert(QStringLiteral("assets"), QStringLiteral("haomontscd"),
           {{"idtscd", x}, {"maloaits", "1010102"}, {"namhaomon", "2008"}, {"tylehaomon", 10000}, {"strtylehaomon", "10"}});
    EXPECT_TRUE(assets::usesOldRates(QStringLiteral("2009")));
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2009")));
    // Rate 10 from 2008 wins over 8 from 2007 and over the asset's 12, giving 1.000.000 on a cost
    // of 10.000.000.
    EXPECT_EQ(workTable(), QStringList{QStringLiteral("1010102-0001|10|10.000.000|1.000.000")});
    EXPECT_EQ(number("SELECT count(*) FROM work.sys_queries WHERE name = 'Qrhaomon'"), 1);
    EXPECT_FALSE(assets::usesOldRates(QStringLiteral("2010")));
    // From 2010 on the asset's own 12 applies. The residual value is still 10.000.000 because the
    // 2009 table was computed but not saved.
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2010")));
    EXPECT_EQ(workTable(), QStringList{QStringLiteral("1010102-0001|12|10.000.000|1.200.000")});
}

// A rate below 100 is a percentage of the cost; from 100 up it is the yearly amount itself. That
// is why 99 on 1.000.000 gives 990.000, while 100 on 1.000 gives 100 and not 1.000. An empty cost
// gives the text S instead of an amount.
TEST_F(Depreciation, AmountsFromRatesAndCosts)
{
    struct Case {
        const char* rate;
        const char* cost;
        const char* amount;
    } cases[] = {
        {"12", "10.000.000", "1.200.000"}, {"500.000", "10.000.000", "500.000"}, {"100", "1.000", "100"},
        {"99", "1.000.000", "990.000"},   {"2,5", "1.000.000", "25.000"},      {"12", "", "S"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(assets::depreciationAtRate(QString::fromUtf8(c.rate), QString::fromUtf8(c.cost)), QString::fromUtf8(c.amount))
            << c.rate << " " << c.cost;
    // Only the form is checked, four digits and nothing else, so 0000 and 9999 pass although no
    // books exist for them.
    for (const char* y : {"2015", "0000", "9999"})
        EXPECT_TRUE(assets::isValidYear(QLatin1String(y))) << y;
    for (const char* y : {"", "201", "20150", "20a5", "9' or '1'='1"})
        EXPECT_FALSE(assets::isValidYear(QLatin1String(y))) << y;
}

// A rate on a cost is worked without the evaluator when both are plain
// numerals: it must give the evaluator's text for every such pair (rounding
// of the product and of the quotient, decimals, dots anywhere, zero, figures
// beyond a double's exact range), and the evaluator's own answer otherwise.
TEST_F(Depreciation, RateOnCostGivesTheEvaluatorsText)
{
    QStringList rates{"12", "2,5", "0", "0,0005", "33,333", "99,99", "7,75", "1.2", "1,2,3", "12,", ",5", "1.000,5", "5e3", " 5", "-5", "(5)", ""};
    QStringList costs{"10.000.000", "1.000.001", "1,5", "0", "250.000,5", "999.999.999.999.999.999.999", "1..0", "3", ",",
                      "12,345678", "", "abc", "1+1", "100.000.000"};
    std::mt19937 rng(2015);
    // Adds 400 rates below 100 and 400 costs to the hand-picked ones, and each rate later meets
    // each cost. The fixed seed brings a failing pair back on the next run of the same build.
    for (int i = 0; i < 400; ++i) {
        rates << QStringLiteral("%1,%2").arg(rng() % 100).arg(rng() % 1000);
        costs << DinhDangSo(double(rng() % 100000000) * 10 + (rng() % 2 ? 0.5 : 0), 103);
    }
    int checked = 0;
    for (const QString& r : rates) {
        // Rates from 100 up are amounts, not percentages, so the formula below does not describe
        // them; 1.000,5 in the list drops out here.
        if (DocSo(r, 1) >= 100)
            continue;
        for (const QString& c : costs) {
            // The step counter is shared by all callers of the evaluator. Starting both calls from
            // the same value shows that the shortcut leaves it as the evaluator would, besides
            // giving the same text.
            expressionSteps() = 7;
            const QString expected = TinhBieuThuc(r + QStringLiteral("*") + c + QStringLiteral("/100"), 0);
            const int countAfterEvaluator = expressionSteps();
            expressionSteps() = 7;
            ASSERT_EQ(assets::depreciationAtRate(r, c), expected) << r.toStdString() << " x " << c.toStdString();
            ASSERT_EQ(expressionSteps(), countAfterEvaluator) << r.toStdString() << " x " << c.toStdString();
            ++checked;
        }
    }
    // Guards the loop itself: if the rates were read wrongly and skipped, the comparisons would
    // pass without having compared anything.
    EXPECT_GT(checked, 5000);
}

TEST_F(Depreciation, WrongAmountsAreEmptiedBeforeSaving)
{
    fixture2015();
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2015")));
    EXPECT_EQ(assets::clearWrongDepreciation(ctx()), 0);
    // B has only 300.000 left, so 500.000 is too much. The number and its text are changed
    // together, as the table keeps both.
    exec(QStringLiteral("UPDATE work.haomontscdtemp SET sohaomonnam = 500000000, strsohaomonnam = '500.000'"
                        " WHERE idtscd = ?"),
         {B});
    // The return value counts the rows emptied, and the untouched table above gave 0. The row
    // itself stays, with an empty text and a null number.
    EXPECT_EQ(assets::clearWrongDepreciation(ctx()), 1);
    EXPECT_EQ(text("SELECT coalesce(strsohaomonnam, '') || '|' || coalesce(sohaomonnam, 'null') FROM"
                   " work.haomontscdtemp WHERE idtscd = ?",
                   {B}),
              QStringLiteral("|null"));
}

TEST_F(Depreciation, DeletingATable)
{
    fixture2015();
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2015")));
    ASSERT_TRUE(assets::saveDepreciation(ctx(), QStringLiteral("2015"), false, true).ok);
    // Only the table of the current accounting year can be deleted. The refusal text can be asked
    // for beforehand, and the delete applies the same rule itself, leaving the 2014 row in place.
    EXPECT_EQ(assets::depreciationDeleteRefusal(ctx(), QStringLiteral("2014")),
              QStringLiteral("Phải chuyển niên độ KT về năm 2014 mới xoá được bảng hao mòn này."));
    EXPECT_FALSE(assets::deleteDepreciation(ctx(), QStringLiteral("2014"), true).ok);
    EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = '2014'"), 1);

    const auto r = assets::deleteDepreciation(ctx(), QStringLiteral("2015"), true);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.assets, 3);
    EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = '2015'"), 0);
    EXPECT_EQ(number("SELECT count(*) FROM assets.ChitietNGHM WHERE nam = '2015' AND LoaichitietNGHM = 'haomonnam'"), 0);
    EXPECT_EQ(number("SELECT count(*) FROM finance.chungtu"), 0);
    // 6.400.000 after the save plus the 1.200.000 given back. The years that remain are listed
    // newest first.
    EXPECT_EQ(field(A, QStringLiteral("StrGiatriconlai")), QStringLiteral("7.600.000"));
    EXPECT_EQ(assets::depreciationYears(ctx()), (QStringList{QStringLiteral("2014"), QStringLiteral("2013")}));
}

TEST_F(Depreciation, VoucherOnOrBeforeTheLockDateWritesNothing)
{
    fixture2015();
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2015")));
    // Only this copy of the context carries the lock date. The year's voucher is dated 31/12/2015,
    // the lock date itself, so equality already counts as locked.
    WriteContext c = ctx();
    c.lockDate = QStringLiteral("31/12/2015");
    const auto r = assets::saveDepreciation(c, QStringLiteral("2015"), false, true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = '2015'"), 0);
    EXPECT_EQ(number("SELECT count(*) FROM assets.ChitietNGHM WHERE nam = '2015' AND LoaichitietNGHM = 'haomonnam'"), 0);
    // The refused voucher takes the whole save with it: no table rows, no ledger rows, and A keeps
    // the value it had before.
    EXPECT_EQ(field(A, QStringLiteral("StrGiatriconlai")), QStringLiteral("7.600.000"));
    EXPECT_EQ(number("SELECT count(*) FROM finance.chungtu"), 0);
}

// The year's voucher made, then the books locked at the year's end on
// another machine while the window's context still has them open: the
// delete of the table reads the lock date inside its transaction, refuses
// as for a lock date the window knows, and deletes nothing.
TEST_F(Depreciation, ALockDateSetOnAnotherMachineKeepsTheVoucherAndTheTable)
{
    fixture2015();
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2015")));
    // The save has to come before the lock, since a locked year would refuse the voucher and leave
    // nothing to delete.
    ASSERT_TRUE(assets::saveDepreciation(ctx(), QStringLiteral("2015"), false, true).ok);
    testsupport::lockBooksElsewhere(G().gDbTaiChinh.path(), QStringLiteral("31/12/2015"));
    // Without this the refusal could come from the window's own context, and the test would no
    // longer show that the delete reads the date from the file.
    ASSERT_TRUE(ctx().lockDate.trimmed().isEmpty());
    const auto r = assets::deleteDepreciation(ctx(), QStringLiteral("2015"), true);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Chỉ được nhập ngày chứng từ hoặc ngày nhập sau ngày khoá sổ kế toán 31/12/2015"));
    EXPECT_EQ(number("SELECT count(*) FROM assets.haomontscd WHERE namhaomon = '2015'"), 3);
    EXPECT_EQ(number("SELECT count(*) FROM finance.chungtu"), 1);
}

// An asset without a rate gets no amount. The save still succeeds and counts no assets, and the
// voucher is written with the number 0 and an empty text.
TEST_F(Depreciation, AllZeroYearWritesAZeroVoucher)
{
    asset(QStringLiteral("2010101"), 1, QStringLiteral("Máy"), 4000000, QString(), QStringLiteral("05/01/2015"));
    ASSERT_TRUE(assets::TinhHaoMonNam(ctx(), QStringLiteral("2015")));
    const auto r = assets::saveDepreciation(ctx(), QStringLiteral("2015"), false, true);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.assets, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT coalesce(Strtsovnd, ''), tsovnd FROM finance.chungtu")), QStringList{QStringLiteral("|0")});
}

} // namespace
