// The item that takes the own unit's number of full-time officials, and the
// word match of the unit-name search.
#include "budget/budgetunit.h"

#include <gtest/gtest.h>

namespace {

// The report kind chooses the column: Sodutoan for B14 and B15, Soquyettoan for B07 and B08. B07
// and B14 take item 17 whatever the own unit is. In B15 and B08 its kind decides: "quận" gives 19,
// "tỉnh" 18, and the "huyện" case 17. Letter case does not matter in either text.
TEST(BudgetUnit, OfficialsItemByReportKindAndOwnUnitKind)
{
    struct Case {
        const char* title;
        const char* ownKind;
        const char* item;
        const char* column;
    };
    const Case cases[] = {
        {"B14-Báo cáo dự toán", "Cơ quan LĐLĐ quận Ba Đình", "17", "Sodutoan"},
        {"b07-Báo cáo quyết toán", "Cơ quan LĐLĐ quận Ba Đình", "17", "Soquyettoan"},
        {"B07b-Báo cáo quyết toán", "", "17", "Soquyettoan"},
        {"B15-Tổng hợp dự toán", "Cơ quan LĐLĐ quận Ba Đình", "19", "Sodutoan"},
        {"B15c-Tổng hợp dự toán", "cơ quan lđlđ tỉnh Nam Định", "18", "Sodutoan"},
        {"B15-Tổng hợp dự toán", "Kevarra ngành Giáo dục", "18", "Sodutoan"},
        {"B15-Tổng hợp dự toán", "Công đoàn ngành", "17", "Sodutoan"},
        {"B08-Tổng hợp quyết toán", "Cơ quan LĐLĐ quận Ba Đình", "19", "Soquyettoan"},
        {"B08c-Tổng hợp quyết toán", "Cơ quan LĐLĐ tỉnh Hà Nam", "18", "Soquyettoan"},
        {"B08-Tổng hợp quyết toán", "Cơ quan LĐLĐ huyện Đông Anh", "17", "Soquyettoan"},
        // Kinds that take no number.
        {"B13-Tổng hợp doanh nghiệp", "Cơ quan LĐLĐ quận Ba Đình", "", ""},
        {"B08b-Quyết toán", "Cơ quan LĐLĐ quận Ba Đình", "", ""},
        {"B06-Tự chủ", "", "", ""},
    };
    for (const Case& c : cases) {
        const budget::StaffCountItem m =
            budget::staffCountItem(budget::kindCodeOf(QString::fromUtf8(c.title)), QString::fromUtf8(c.ownKind));
        // A kind that takes no number gives both fields empty, so the item and the column are
        // checked together.
        EXPECT_EQ(m.item, QLatin1String(c.item)) << c.title << " / " << c.ownKind;
        EXPECT_EQ(m.column, QLatin1String(c.column)) << c.title << " / " << c.ownKind;
    }
}

TEST(BudgetUnit, SearchWordsMatchInOrderAndLiterally)
{
    const QString name = QStringLiteral("Công đoàn cơ sở Công ty Hoà Bình");
    // The outer spaces are trimmed and each inner one becomes a star, so two spaces give two
    // stars.
    EXPECT_EQ(budget::findUnitByTyping(QStringLiteral("  công  hoà ")), QStringLiteral("công**hoà"));
    struct Case {
        const char* words;
        bool match;
    };
    // Only the star is a wildcard. "công*công*bình" matches because the name holds "Công" twice
    // before "Bình", while "bình*công" finds no "công" after "Bình". "?" and brackets stand for
    // themselves, and an empty search matches.
    const Case cases[] = {
        {"công*hoà", true},  {"CÔNG**BÌNH", true}, {"công*công*bình", true}, {"bình*công", false},
        {"công*ho?", false}, {"c[ô]ng", false},    {"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(budget::hasWords(name, QString::fromUtf8(c.words)), c.match) << c.words;
    // Each of *, ?, # and [ is put in brackets of its own, which makes it literal in a pattern;
    // the other characters pass unchanged.
    EXPECT_EQ(budget::patternAsTyped(QStringLiteral("a*b?c#d[e")), QStringLiteral("a[*]b[?]c[#]d[[]e"));
}

} // namespace
