/*
 * Runs the common extract over a small seeded voucher and reads back the work table it fills. A
 * request for the year, with the frame's boxes set on it, goes through frameFilters; the filters
 * and the account conditions then go to commonExtract, and rows() turns the result into text. Each
 * run must replace the rows of the one before, since the tests compare whole contents after
 * several runs.
 */
#include "books/bookextract.h"
#include "support/runcontexts.h"
#include "core/computations_fixture.h"
#include "support/qstringprint.h"

using computationstest::Fixture;

namespace {

struct Extract : Fixture {
    QStringList rows()
    {
        // Amounts are read in thousands because arg() would print a double such as 2000000 as
        // 2e+06. Ordering by id makes the row order comparable.
        const db::Recordset rs = s.query(QStringLiteral(
            "SELECT tendoituong, tenphongban, sotienvndno/1000, sotienvndco/1000 FROM work.soquytienmat ORDER BY id"));
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(rs.valueAt(i, 0).toString(), rs.valueAt(i, 1).toString())
                       .arg(rs.valueAt(i, 2).toDouble())
                       .arg(rs.valueAt(i, 3).toDouble());
        return out;
    }
    // Each slot pairs an SQL fragment with the value for its placeholder, one for the debit and
    // one for the credit account.
    books::ExtractSlots payables()
    {
        books::ExtractSlots sl;
        sl.locTaiKhoanNo = {QStringLiteral(" AND L.matkno LIKE ?"), {QStringLiteral("331%")}};
        sl.locTaiKhoanCo = {QStringLiteral(" AND L.matkco LIKE ?"), {QStringLiteral("331%")}};
        return sl;
    }
    books::BookRequest year()
    {
        books::BookRequest r;
        r.startKey = QStringLiteral("20150101");
        r.endKey = QStringLiteral("20151231");
        return r;
    }
    void SetUp() override
    {
        Fixture::SetUp();
        G().gBangChungTu = QStringLiteral("chungtu");
        G().gBangChiTietCT = QStringLiteral("chitietct");
        // Account 3311 is on the credit side of the first line and the debit side of the others,
        // and the name is given on that same side.
        voucher(QStringLiteral("20150105"),
                {{{"Matkno", "6612"}, {"Matkco", "3311"}, {"Sotienvnd", 1000000.0}, {"Tendoituongco", QStringLiteral("Nguyễn Văn Minh")},
                  {"Tenphongbanco", QStringLiteral("Tổ Một")}},
                 {{"Matkno", "3311"}, {"Matkco", "1111"}, {"Sotienvnd", 2000000.0}, {"Tendoituongno", QStringLiteral("MINH ANH")}},
                 {{"Matkno", "3311"}, {"Matkco", "1111"}, {"Sotienvnd", 3000000.0}, {"Tendoituongno", QStringLiteral("Lan 50%")}}});
    }
};

TEST_F(Extract, FrameBoxesGroupAndFilter)
{
    books::BookRequest r = year();
    r.counterpartyTicked = true;
    // A ticked box with blank text groups by name without narrowing: the filter shrinks to one
    // space and all three names come back, debits before the credit.
    r.counterparty = QStringLiteral("   ");
    books::FrameFilters f = books::frameFilters(r);
    EXPECT_EQ(f.tenDoiTuongLoc, QStringLiteral(" "));
    EXPECT_EQ(f.cotNhom, QStringLiteral(",tendoituong"));
    ASSERT_TRUE(books::commonExtract(testsupport::sharedBookContext(), r, payables(), f));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("MINH ANH||2000|0"), QStringLiteral("Lan 50%||3000|0"),
                                   QStringLiteral("Nguyễn Văn Minh||0|1000")}));

    // The match ignores letter case and position, so it finds both "MINH ANH" and "Nguyễn Văn
    // Minh".
    r.counterparty = QStringLiteral("minh");
    f = books::frameFilters(r);
    EXPECT_EQ(f.tenDoiTuongLoc, QStringLiteral("minh"));
    ASSERT_TRUE(books::commonExtract(testsupport::sharedBookContext(), r, payables(), f));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("MINH ANH||2000|0"), QStringLiteral("Nguyễn Văn Minh||0|1000")}));

    // A typed wildcard is matched as itself.
    r.counterparty = QStringLiteral("50%");
    ASSERT_TRUE(books::commonExtract(testsupport::sharedBookContext(), r, payables(), books::frameFilters(r)));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Lan 50%||3000|0")});
    // A lone quote has to be searched for as text: the extract succeeds and finds nobody.
    r.counterparty = QStringLiteral("'");
    ASSERT_TRUE(books::commonExtract(testsupport::sharedBookContext(), r, payables(), books::frameFilters(r)));
    EXPECT_TRUE(rows().isEmpty());

    // The name box stays ticked, so the unit is added to the grouping by name instead of replacing
    // it.
    r.counterparty.clear();
    r.unitTicked = true;
    f = books::frameFilters(r);
    EXPECT_EQ(f.cotNhom, QStringLiteral(",tendoituong,tenphongban"));
    ASSERT_TRUE(books::commonExtract(testsupport::sharedBookContext(), r, payables(), f));
    EXPECT_TRUE(rows().contains(QStringLiteral("Nguyễn Văn Minh|Tổ Một|0|1000")));
}

} // namespace
