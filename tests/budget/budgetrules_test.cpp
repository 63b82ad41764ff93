// The cell rules of the report grids as decisions on a line, a column and
// a typed text.
#include "budget/budgetrules.h"
#include "core/globals.h"

#include <gtest/gtest.h>

using namespace budget;

namespace {

// Starting point for the tests: an entered report of the user's own unit for the first quarter.
// Each of these choices switches a rule on or off, so a test changes just the field it is about.
// The unit kind stays empty.
CellContext grid(const char* name, const char* title = "B07-Báo cáo quyết toán")
{
    CellContext c;
    c.grid = QString::fromLatin1(name);
    c.title = QString::fromUtf8(title);
    c.book = budget::Book::Entered;
    c.unitName = QStringLiteral("Công đoàn cơ sở Hoà Bình");
    // Equal names mean "own report", which keeps the F5 hint of DBGridquyettoan silent unless a
    // test names another unit.
    c.ownUnit = c.unitName;
    c.period = QStringLiteral("Quý I");
    return c;
}

// A row of `size` empty cells with the given texts at their columns.
CellChange change(const char* item, const char* sub, int column, const char* typed, QMap<int, QString> others = {},
                  int size = 10)
{
    CellChange e;
    e.item = QString::fromLatin1(item);
    e.subItem = QString::fromLatin1(sub);
    e.column = column;
    // QMap::value gives an empty string for columns not listed, so the row has exactly `size`
    // cells with no gaps.
    for (int i = 0; i < size; ++i)
        e.cells << others.value(i);
    // Placed last, so the typed text wins over an entry for the same column in `others`. The
    // column must be below `size`, which is why the wide grids pass 12, 16 or 65.
    e.cells[column] = QString::fromUtf8(typed);
    return e;
}

const QString kNoLine = QStringLiteral("Không nhập số liệu vào dòng này!");

TEST(BudgetRules, RefusalsByGridLineAndColumn)
{
    const QString estimateBase = QStringLiteral("Phải nhập số liệu cơ bản vào cột dự toán, không nhập số liệu vào cột này!");
    const QString settleBase = QStringLiteral("Phải nhập số liệu cơ bản vào cột quyết toán, không nhập số liệu vào cột này!");
    const QString levelEstimate =
        QStringLiteral("Phải nhập số liệu cơ bản vào cột tổng hợp dự toán, không nhập số liệu vào cột này!");
    const QString levelSettle =
        QStringLiteral("Phải nhập số liệu cơ bản vào cột tổng hợp quyết toán, không nhập số liệu vào cột này!");
    const QString line49 = QStringLiteral("Phải nhập số liệu mục 49 vào cột tương ứng với loại đơn vị");
    const QString total = QStringLiteral("Phải nhập số liệu của chỉ tiêu này vào cột 'Tổng cộng'. ");
    struct Case {
        const char* grid;
        const char* title;
        const char* unitKind;
        const char* item;
        const char* sub;
        int column;
        QString message; // "" when the figure is taken
    } cases[] = {
        {"DBGriddutoan", "B14-", "", "10", "00", 3, estimateBase},
        {"DBGriddutoan", "B14-", "", "10", "00", 4, {}},
        {"DBGriddutoan", "B14-", "", "01", "00", 3, {}},
        {"DBGriddutoan", "B14-", "", "I", "A", 4, kNoLine},
        {"DBGriddutoan", "B14-", "", "30", "00", 3, {}},
        {"DBGridquyettoan", "B07-", "", "15", "00", 3, settleBase},
        {"DBGridquyettoan", "B07-", "", "15", "00", 4, {}},
        {"DBGridquyettoan", "B07-", "", "II", "B", 4, kNoLine},
        {"DBGridtonghopdutoan", "B15-", "", "10", "00", 5, levelEstimate},
        {"DBGridtonghopdutoan", "B15-", "", "10", "00", 9, {}},
        {"DBGridtonghopdutoan", "B15-", "", "10", "00", 4, {}},
        {"DBGridtonghopdutoan", "B15-", "", "I", "A", 4, kNoLine},
        {"DBGridtonghopquyettoan", "B08-", "", "21", "00", 9, levelSettle},
        {"DBGridcstvdutoan", "B28-", "", "05", "00", 8, levelEstimate},
        {"DBGridcstvqtoan", "B27-", "", "05", "00", 6, levelSettle},
        {"DBGridtonghopquyettoan", "B08-", "Cơ quan LĐLĐ tỉnh Hà Nam", "49", "00", 6, line49},
        {"DBGridtonghopquyettoan", "B08-", "Cơ quan LĐLĐ tỉnh Hà Nam", "49", "00", 8, {}},
        {"DBGridtonghopquyettoan", "B08-", "Kevarra Việt Nam", "49", "00", 8, line49},
        {"DBGridtonghopquyettoan", "B08-", "Cơ quan LĐLĐ quận Ba Đình", "49", "00", 6, {}},
        {"DBGridtonghopquyettoan", "B08-", "Công đoàn ngành", "49", "00", 5, {}},
        {"DBGridkhoanchi", "B06-Quyết định", "", "15", "00", 5,
         QStringLiteral("Phải nhập số liệu cơ bản vào cột quyết định giao khoán, không nhập số liệu vào cột này!")},
        {"DBGridkhoanchi", "B06-Quyết định", "", "15", "00", 4, {}},
        {"DBGridkhoanchi", "B05-Báo cáo", "", "15", "00", 4,
         QStringLiteral("Phải nhập số liệu cơ bản vào cột quyết toán chi, không nhập số liệu vào cột này!")},
        {"DBGridkhoanchi", "B05-Báo cáo", "", "I", "", 4, {}},
        {"DBGridquyettoanDVSN", "B09-", "", "05", "00", 4, total},
        {"DBGridquyettoanDVSN", "B09-", "", "05", "00", 3, {}},
        {"DBGridquyettoanDVSN", "B09-", "", "02", "01", 3, kNoLine},
        {"DBGridquyettoanDVSN", "B17-", "", "77", "00", 6, total},
        {"DBGridquyettoanDVSN", "B17-", "", "10", "00", 6, {}},
    };
    for (const Case& k : cases) {
        CellContext c = grid(k.grid, k.title);
        c.unitKind = QString::fromUtf8(k.unitKind);
        const CellOutcome o = beforeColUpdate(c, change(k.item, k.sub, k.column, "5"), QString());
        // Names the case in a failure, since one loop runs through every row.
        const std::string where = std::string(k.grid) + " " + k.item + " col " + std::to_string(k.column);
        EXPECT_EQ(o.refused, !k.message.isEmpty()) << where;
        EXPECT_EQ(o.message, k.message) << where;
        // The stored text is checked for accepted figures alone; for a refusal this test fixes
        // just the message.
        if (!o.refused) {
            EXPECT_EQ(o.text, QStringLiteral("5")) << where;
        }
    }
}

// Typed text may be a sum. It is worked out, then written with a dot between thousands and a comma
// before decimals. The note in column 5 takes another path and is cut to 20 characters, the
// closing blank included.
TEST(BudgetRules, TypedFiguresAreWorkedOutAndGrouped)
{
    const CellContext c = grid("DBGriddutoan", "B14-");
    EXPECT_EQ(beforeColUpdate(c, change("30", "00", 4, "1000+250"), {}).text, QStringLiteral("1.250"));
    EXPECT_EQ(beforeColUpdate(c, change("30", "00", 4, "1234567"), {}).text, QStringLiteral("1.234.567"));
    EXPECT_EQ(beforeColUpdate(c, change("30", "00", 4, "-1234,5"), {}).text, QStringLiteral("-1.234,5"));
    // The open bracket makes the expression impossible to work out. The signs then fall away and
    // the digits left over, 2 and 3, are stored as 23.
    EXPECT_EQ(beforeColUpdate(c, change("30", "00", 4, "2*(3+"), {}).text, QStringLiteral("23"));
    // A zero, typed or worked out, is empty, as the report prints it; a
    // figure with a zero in it stays.
    for (const auto& [grid_, typed, shown] :
         {std::tuple{"DBGriddutoan", "0", ""}, std::tuple{"DBGriddutoan", "000", ""}, std::tuple{"DBGriddutoan", "5-5", ""},
          std::tuple{"DBGriddutoan", "0,00", ""}, std::tuple{"DBGriddutoan", "10", "10"},
          std::tuple{"DBGridquyettoan", "0", ""}, std::tuple{"DBGridquyettoan", "1000", "1.000"}})
        EXPECT_EQ(beforeColUpdate(grid(grid_, "B14-"), change("30", "00", 4, typed), {}).text, QLatin1String(shown))
            << grid_ << " " << typed;
    // The note column is cut, never regrouped.
    EXPECT_EQ(beforeColUpdate(c, change("30", "00", 5, "Ghi chú dài hơn hai mươi ký tự"), {}).text,
              QStringLiteral("Ghi chú dài hơn hai "));
    // A sum over empty cells is "0" here; showing a zero as empty is left to the callers of
    // sumCells.
    EXPECT_EQ(sumCells({QString(), QString()}, QStringLiteral("+")), QStringLiteral("0"));
    // A cell that breaks the expression gives an empty result, not a partial sum.
    EXPECT_EQ(sumCells({QStringLiteral("1.000"), QStringLiteral("(")}, QStringLiteral("+")), QString());
}

// Changes in column 4 or 5 bring other columns with them. The outcome lists those as derived
// cells, a map from column to new text, beside the text of the edited cell.
TEST(BudgetRules, SettlementCumulativeColumn)
{
    CellContext c = grid("DBGridquyettoan");
    CellOutcome o = beforeColUpdate(c, change("30", "00", 4, "1.000", {{7, QStringLiteral("2.500")}}), {});
    // Column 7 holds 2.500 and the typed period figure is 1.000, so the cumulative column 5
    // becomes 3.500.
    EXPECT_EQ(o.derived, (QMap<int, QString>{{5, QStringLiteral("3.500")}}));
    // Line 26 carries the opening balance: from the period's column when the
    // period starts in January, from the cumulative column always.
    o = beforeColUpdate(c, change("26", "00", 4, "700", {{5, QStringLiteral("1")}, {7, QStringLiteral("2")}}), {});
    // The first quarter starts in January, so the typed 700 replaces the old "1" and "2" in both
    // columns instead of being added to them.
    EXPECT_EQ(o.derived, (QMap<int, QString>{{5, QStringLiteral("700")}, {7, QStringLiteral("700")}}));
    c.period = QStringLiteral("Quý II");
    o = beforeColUpdate(c, change("26", "00", 4, "700", {{5, QStringLiteral("1")}}), {});
    // From the second quarter on, an opening balance typed in column 4 is not carried into the
    // cumulative columns.
    EXPECT_TRUE(o.derived.isEmpty());
    o = beforeColUpdate(c, change("26", "00", 5, "800"), {});
    // Still the second quarter: a change made in column 5 itself reaches column 7 whatever the
    // period.
    EXPECT_EQ(o.derived, (QMap<int, QString>{{7, QStringLiteral("800")}}));
}

// The hint goes with an accepted figure and never blocks it. The last argument is the message
// shown before, which the settlement grid uses to avoid repeating itself.
TEST(BudgetRules, ItemsFromTheAccountsHint)
{
    const QString hint = QStringLiteral("Cần bấm phím F5 để tự động nhập đúng số liệu mục 25 đã có trong phần kế toán!");
    CellContext c = grid("DBGridquyettoan");
    c.unitName = QStringLiteral("Công đoàn cơ sở An Phú"); // another unit's report
    // The message passed in is an unrelated one, so it does not hold the hint back.
    CellOutcome o = beforeColUpdate(c, change("25", "00", 4, "10"), QStringLiteral("Phải chọn loại báo cáo cho báo cáo mới"));
    EXPECT_FALSE(o.refused);
    EXPECT_EQ(o.hint, hint);
    EXPECT_EQ(o.text, QStringLiteral("10"));
    // Once shown it is the last message: not again.
    EXPECT_EQ(beforeColUpdate(c, change("25", "01", 4, "10"), hint).hint, QString());
    EXPECT_EQ(beforeColUpdate(grid("DBGridquyettoan"), change("25", "00", 4, "10"), {}).hint, QString()); // own unit
    c.book = budget::Book::Summary;
    // Same unit, line and column as the first call; the change of book alone silences the hint.
    EXPECT_EQ(beforeColUpdate(c, change("25", "00", 4, "10"), {}).hint, QString());
    // The level settlement grids show it at every change of sub-item 01's levels.
    CellContext level = grid("DBGridtonghopquyettoan", "B08-");
    // This context still has the user's own unit, and the hint appears all the same, so the
    // exception for own reports does not hold on the level grid.
    EXPECT_EQ(beforeColUpdate(level, change("37", "01", 7, "10"), QStringLiteral("mục 37")).hint,
              QStringLiteral("Cần bấm phím F5 để tự động nhập đúng số liệu mục 37 đã có trong phần kế toán!"));
    EXPECT_EQ(beforeColUpdate(level, change("37", "02", 7, "10"), {}).hint, QString());
    // The similar grid for B27 gives no hint, even for sub-item 01.
    EXPECT_EQ(beforeColUpdate(grid("DBGridcstvqtoan", "B27-"), change("25", "01", 8, "10"), {}).hint, QString());
}

// Totals and differences that follow from a changed cell come from two places: afterColUpdate for
// the level and service unit grids, and the derived cells of beforeColUpdate for the spending
// autonomy grid.
TEST(BudgetRules, DerivedCellsOfTheLine)
{
    // Level totals from line 22 on; emptied levels leave an empty total.
    const CellContext b15 = grid("DBGridtonghopdutoan", "B15-");
    CellChange e = change("22", "01", 8, "250", {{5, QStringLiteral("1.000")}, {6, QStringLiteral("500")}});
    // Columns 5, 6 and 8 add up: 1.000 + 500 + 250 = 1.750, written to column 4.
    EXPECT_EQ(afterColUpdate(b15, e), (QMap<int, QString>{{4, QStringLiteral("1.750")}}));
    e = change("22", "01", 8, "", {});
    // Column 4 must still be in the map, with an empty text, or an old total would stay on the
    // line after its levels were emptied.
    EXPECT_EQ(afterColUpdate(b15, e), (QMap<int, QString>{{4, QString()}}));
    EXPECT_TRUE(afterColUpdate(b15, change("21", "00", 9, "5")).isEmpty());
    EXPECT_EQ(afterColUpdate(grid("DBGridcstvdutoan", "B28-"), change("30", "00", 5, "1", {{8, QStringLiteral("2")}, {9, QStringLiteral("4")}})),
              (QMap<int, QString>{{4, QStringLiteral("3")}})); // column 9 is no level of this grid

    // Service units: Tổng cộng is the sum of the activities except on 05 and 77.
    const CellContext dvsn = grid("DBGridquyettoanDVSN", "B09-");
    // The typed 999 in the total column is replaced by 1 + 2 + 3 = 6.
    EXPECT_EQ(afterColUpdate(dvsn, change("10", "00", 3, "999", {{4, QStringLiteral("1")}, {5, QStringLiteral("2")}, {6, QStringLiteral("3")}})),
              (QMap<int, QString>{{3, QStringLiteral("6")}}));
    EXPECT_TRUE(afterColUpdate(dvsn, change("05", "00", 3, "9")).isEmpty());

    // Spending autonomy: the difference from line 23 on, once a decision exists.
    const CellContext b05 = grid("DBGridkhoanchi", "B05-Báo cáo");
    CellOutcome o = beforeColUpdate(b05, change("30", "00", 5, "80", {{4, QStringLiteral("100")}}), {});
    // Decision 100 less settlement 80 leaves 20 in column 6.
    EXPECT_EQ(o.derived, (QMap<int, QString>{{6, QStringLiteral("20")}}));
    o = beforeColUpdate(b05, change("22", "00", 5, "8000", {{4, QStringLiteral("100")}}), {});
    EXPECT_EQ(o.text, QStringLiteral("8.000"));
    EXPECT_TRUE(o.derived.isEmpty());
    o = beforeColUpdate(b05, change("30", "00", 5, "8000"), {});
    EXPECT_EQ(o.text, QStringLiteral("8000")); // no decision amount: not regrouped
    EXPECT_TRUE(o.derived.isEmpty());
}

// Here whole rows are worked out. Several grids are filled cell by cell, because later results
// build on cells derived from earlier entries.
TEST(BudgetRules, AssetAndLandscapeRows)
{
    // Asset report: closing = opening + increase - decrease.
    CellOutcome o = beforeColUpdate(grid("DBGridTSCDdoc", "B20-"),
                                    change("1010101", "cái", 7, "20.000",
                                           {{5, QStringLiteral("100.000")}, {9, QStringLiteral("5.000")}, {4, QStringLiteral("1")}}, 12),
                                    {});
    // 100.000 in column 5 plus the typed 20.000 less 5.000 in column 9 gives 115.000.
    EXPECT_EQ(o.derived.value(11), QStringLiteral("115.000"));
    // The quantity is derived in the same change: with 1 in column 4 and no other quantity given,
    // the closing quantity is 1.
    EXPECT_EQ(o.derived.value(10), QStringLiteral("1"));
    // The outcome also names a follow-up task for the line, and lineTaskWord turns it into its
    // word.
    EXPECT_EQ(budget::lineTaskWord(o.task), QStringLiteral("cancapnhatmats1so"));

    // Public-service units' business result.
    const CellContext snct = grid("DBGridchitietSNCT", "B12-");
    // Plays the part of the grid row and is shared by every call of `type` below, so each entry
    // sees the results of the ones before.
    QMap<int, QString> row{{3, QStringLiteral("100")}};
    // Imitates one entry in the grid: beforeColUpdate judges the typed text, its result goes into
    // the cell, and afterColUpdate runs on that changed row. Derived cells of both steps are then
    // written to `row`, those of afterColUpdate last.
    auto type = [&](const CellContext& c, int col, const char* typed) {
        CellChange e = change("", "", col, typed, row, 16);
        const CellOutcome b = beforeColUpdate(c, e, {});
        // Needed before afterColUpdate, which would otherwise calculate with the raw typed text.
        e.cells[col] = b.text;
        row[col] = b.text;
        for (auto [k, v] : b.derived.asKeyValueRange())
            row[k] = v;
        for (auto [k, v] : afterColUpdate(c, e).asKeyValueRange())
            row[k] = v;
    };
    type(snct, 4, "500");
    // 100 already in column 3 plus the typed 500.
    EXPECT_EQ(row[5], QStringLiteral("600"));
    type(snct, 6, "450");
    // The derived 600 less the typed 450.
    EXPECT_EQ(row[7], QStringLiteral("150"));
    type(snct, 8, "20");
    type(snct, 9, "30");
    type(snct, 10, "40");
    type(snct, 11, "10");
    // Column 7 stands at 150 and the four entries together make 100; 50 remains.
    EXPECT_EQ(row[12], QStringLiteral("50"));
    // No calculation could give this text, so it survives only if the staff column leaves column 5
    // alone.
    row[5] = QStringLiteral("hand");
    type(snct, 2, "1234567"); // staff: regrouped, derives nothing
    EXPECT_EQ(row[2], QStringLiteral("1.234.567"));
    EXPECT_EQ(row[5], QStringLiteral("hand"));

    // Fixed assets by unit: year-end cells whatever the column.
    row = {{4, QStringLiteral("10")}, {5, QStringLiteral("1.000")}, {6, QStringLiteral("2")}, {7, QStringLiteral("300")}, {8, QStringLiteral("1")}};
    const CellContext tscd = grid("DBGridchitietTSCD", "B21-");
    type(tscd, 9, "100");
    // Quantities 10 + 2 - 1 in columns 4, 6 and 8.
    EXPECT_EQ(row[10], QStringLiteral("11"));
    // Amounts 1.000 + 300 - 100 in columns 5, 7 and 9.
    EXPECT_EQ(row[11], QStringLiteral("1.200"));
    type(tscd, 3, "cái");
    // Column 3 holds text, which passes through without being treated as a figure.
    EXPECT_EQ(row[3], QStringLiteral("cái"));
    row = {};
    type(tscd, 2, "ABC");
    // The row is empty apart from the text in column 2, yet the year-end quantity is calculated
    // and comes out as "0", not as an empty cell.
    EXPECT_EQ(row[10], QStringLiteral("0"));

    // Enterprises: columns 13 to 15 keep what was typed.
    const CellContext dn = grid("DBGridchitietDN", "B13-");
    EXPECT_EQ(beforeColUpdate(dn, change("", "", 6, "1234567", {}, 16), {}).text, QStringLiteral("1.234.567"));
    // The same digits as in column 6 above, but column 13 stores them without grouping dots.
    EXPECT_EQ(beforeColUpdate(dn, change("", "", 13, "1234567", {}, 16), {}).text, QStringLiteral("1234567"));
    EXPECT_EQ(beforeColUpdate(dn, change("", "", 15, "Ghi chú 12", {}, 16), {}).text, QStringLiteral("Ghi chú 12"));
    const CellContext s84 = grid("DBGridsotonghopQTNSCD", "S84-");
    // Dots in typed input are read as thousands separators: 1.500 + 500 is 2.000.
    EXPECT_EQ(beforeColUpdate(s84, change("", "", 10, "1.500+500", {}, 65), {}).text, QStringLiteral("2.000"));
    // Column 2 holds a name, so the digit in it must not cause the text to be worked out.
    EXPECT_EQ(beforeColUpdate(s84, change("", "", 2, "Hoà Bình 2", {}, 65), {}).text, QStringLiteral("Hoà Bình 2"));
}

// beforeUpdate looks at the line and the column last edited and says whether the line needs a
// follow-up task. It can add a message without giving up that task.
TEST(BudgetRules, WhenAWrittenLineIsFollowed)
{
    CellContext c = grid("DBGridtonghopquyettoan", "B08-");
    RowOutcome r = beforeUpdate(c, QStringLiteral("30"), 5);
    EXPECT_EQ(budget::lineTaskWord(r.task), QStringLiteral("tinhlaidong40"));
    EXPECT_EQ(r.message, QStringLiteral("Cần nhập ngay loại đơn vị để có căn cứ xử lý cột tổng hợp quyết toán."));
    // Filled in once for all the cases below, so none of them may give the message again.
    c.unitKind = QStringLiteral("Cơ quan LĐLĐ tỉnh Hà Nam");
    struct {
        const char* grid;
        const char* item;
        int column;
        bool due;
    } cases[] = {
        {"DBGridtonghopquyettoan", "22", 9, true},  {"DBGridtonghopquyettoan", "47", 4, true},
        {"DBGridtonghopquyettoan", "48", 4, false}, {"DBGridtonghopquyettoan", "50", 4, false},
        {"DBGridtonghopquyettoan", "05", 4, true},  {"DBGridtonghopquyettoan", "05", 5, false},
        {"DBGridcstvqtoan", "22", 8, true},         {"DBGridcstvqtoan", "22", 9, false},
        {"DBGridcstvqtoan", "05", 4, false},        {"DBGridtonghopdutoan", "30", 10, false},
    };
    for (const auto& k : cases) {
        // The grid name is the one thing replaced; unit kind and title carry over from above.
        c.grid = QString::fromLatin1(k.grid);
        r = beforeUpdate(c, QString::fromLatin1(k.item), k.column);
        EXPECT_TRUE(r.message.isEmpty());
        EXPECT_EQ(budget::lineTaskWord(r.task), k.due ? QStringLiteral("tinhlaidong40") : QString())
            << k.grid << " " << k.item << " " << k.column;
    }
    // A separate switch for the time after the write, decided by the grid name alone.
    EXPECT_TRUE(armsRecomputeAfterUpdate(QStringLiteral("DBGridquyettoan")));
    EXPECT_FALSE(armsRecomputeAfterUpdate(QStringLiteral("DBGridtonghopdutoan")));
}

} // namespace
