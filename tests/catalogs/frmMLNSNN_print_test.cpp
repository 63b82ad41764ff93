// The three code lists of the budget-code window printed from its "&In"
// button and read back by column: every field of a row holds its own value,
// so two columns of a layout exchanged put a code under the wrong caption.
#include "catalogs/catalog_fixture.h"
#include "catalogs/frmMLNSNN.h"
#include "platform/report/reportrunner.h"
#include "support/printedtable.h"


namespace {

class BudgetCodePrints : public catalogtest::Fixture {};

TEST_F(BudgetCodePrints, EachCodeStandsUnderItsCaption)
{
    // Group, subgroup, item and sub-item of each row differ, as in the
    // state's chart (group 1, subgroup 11, item 6000, sub-item 6001).
    exec(QStringLiteral("INSERT INTO reference.MLNSNN (nhom, tieunhom, muc, tieumuc, chitieu, chutat) VALUES "
                        "('2', '21', '7750', '7756', 'Chi khác', 'CK'),"
                        "('1', '11', '6000', '6001', 'Lương ngạch bậc', 'LNB')"));
    exec(QStringLiteral("INSERT INTO reference.MLNSCD (nhom, tieunhom, muc, tieumuc, chitieu, chutat, ketoan) VALUES "
                        "('3', '32', '31', '01', 'Chi lương', 'CL', 1),"
                        "('4', '41', '22', '02', 'Thu đoàn phí', 'TDP', 1)"));
    exec(QStringLiteral("INSERT INTO reference.loaikhoan (loai, khoan, chitieu, chutat) VALUES "
                        "('490', '492', 'Hoạt động công đoàn', 'HDCD'), ('340', '341', 'Quản lý hành chính', 'QLHC')"));

    const QStringList chart{"Nhóm", "Tiểu nhóm", "Mục", "Tiểu mục", "Nội dung", "Chữ tắt"};
    struct Case {
        const char* key;
        const char* layout;
        QStringList columns;
        QList<QStringList> rows;
    } cases[] = {
        {"mnunsnn", "brmlns.rpt", chart,
         {{"1", "11", "6000", "6001", "Lương ngạch bậc", "LNB"}, {"2", "21", "7750", "7756", "Chi khác", "CK"}}},
        {"mnunscd", "brmlns.rpt", chart,
         {{"4", "41", "22", "02", "Thu đoàn phí", "TDP"}, {"3", "32", "31", "01", "Chi lương", "CL"}}},
        {"mnuloaikhoan", "brmlloaikhoan.rpt", {"STT", "Loại", "Khoản", "Nội dung", "Chữ tắt"},
         {{"1", "340", "341", "Quản lý hành chính", "QLHC"}, {"2", "490", "492", "Hoạt động công đoàn", "HDCD"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto w = open<frmMLNSNN>(c.key);
        ASSERT_TRUE(w);
        click(w->Cmdin);
        ASSERT_TRUE(w->CrystalReport1());
        EXPECT_EQ(w->CrystalReport1()->reportFileName().section(u'/', -1), QLatin1String(c.layout));
        testsupport::expectTable(testsupport::printedTable(*w->CrystalReport1()), c.columns, c.rows);
        EXPECT_TRUE(rec->texts.isEmpty()) << qPrintable(rec->texts.join(u'|'));
    }
}

} // namespace
