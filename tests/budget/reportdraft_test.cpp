// The report draft without its window: the kind of a title, the rules that
// follow from the kind, the task words the line arithmetic and the prefill take.
#include "budget/reportdraft.h"
#include "budget/budgetregister.h"

#include <gtest/gtest.h>

using namespace budget;

namespace {

using K = KindCode;

TEST(ReportDraft, KindOfATitleByItsFirstFourCharacters)
{
    const std::pair<const char*, KindCode> cases[] = {
        {"B07-Báo cáo quyết toán", K::B07},
        {"b07b-anything", K::B07b},
        {"B07", K::None}, // too short to name a kind
        {"B07 -x", K::None},
        {"B15-x", K::B15},
        {"B15b", K::B15b},
        {"B15C-x", K::B15c},
        {"s84-Sổ", K::S84},
        {"S83-", K::S83},
        {"B10-unknown", K::None},
        {"", K::None},
        {" B07-", K::None}, // a leading blank is part of the title
    };
    for (auto [title, want] : cases)
        EXPECT_EQ(kindCodeOf(QString::fromUtf8(title)), want) << title;
}

// Every kind of the register has its code, and the landscape rule agrees
// with the register's and with the page layout's.
TEST(ReportDraft, EveryKindOfTheRegisterHasItsCode)
{
    for (const ReportKind& k : reportKinds()) {
        const KindCode c = kindCodeOf(k.title);
        EXPECT_NE(c, K::None) << k.title.toStdString();
        EXPECT_EQ(isLandscapeKind(c), k.landscape) << k.title.toStdString();
        EXPECT_EQ(isLandscapeKind(c), isLandscape(k.title)) << k.title.toStdString();
    }
    EXPECT_FALSE(isLandscapeKind(K::None));
}

// The rules of each kind, one row per kind that has one.
TEST(ReportDraft, RulesOfEachKind)
{
    struct Case {
        KindCode kind;
        int textColumns;  // leading text columns of a landscape grid
        bool wholeYear;   // a new report starts with the whole year
        bool recomputed;  // its lines are worked out again on edit
        bool ownUnit;     // the own unit's report
        bool item22;      // shown from item 22 on
        bool unitBook;    // S83/S84
    };
    const Case cases[] = {
        {K::B05, 2, false, true, true, false, false},  {K::B06, 2, false, false, true, false, false},
        {K::B07, 2, false, true, false, false, false}, {K::B07b, 2, false, true, false, false, false},
        {K::B08, 2, false, true, false, true, false},  {K::B08b, 2, false, true, false, false, false},
        {K::B08c, 2, false, true, false, false, false}, {K::B09, 2, false, true, false, false, false},
        {K::B12, 2, false, false, false, false, false}, {K::B13, 2, false, false, false, false, false},
        {K::B14, 2, true, true, false, false, false},  {K::B15, 2, true, true, false, true, false},
        {K::B15b, 2, false, true, false, false, false}, {K::B15c, 2, false, true, false, false, false},
        {K::B17, 2, true, true, false, false, false},  {K::B19, 2, false, false, false, false, false},
        {K::B20, 2, true, false, false, false, false}, {K::B21, 4, true, false, false, false, false},
        {K::B25, 2, false, true, false, false, false}, {K::B26, 2, false, true, false, false, false},
        {K::B27, 2, false, true, false, false, false}, {K::B28, 2, false, true, false, false, false},
        {K::S83, 3, false, false, false, false, true}, {K::S84, 3, false, false, false, false, true},
        {K::None, 2, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const int k = int(c.kind);
        EXPECT_EQ(landscapeTextColumns(c.kind), c.textColumns) << k;
        EXPECT_EQ(startsWithWholeYear(c.kind), c.wholeYear) << k;
        EXPECT_EQ(recomputedOnEdit(c.kind), c.recomputed) << k;
        EXPECT_EQ(isOwnUnitReport(c.kind), c.ownUnit) << k;
        EXPECT_EQ(showsFromItem22(c.kind), c.item22) << k;
        EXPECT_EQ(isUnitBook(c.kind), c.unitBook) << k;
    }
}

// The grids shared by several kinds hide the columns one of them has not.
TEST(ReportDraft, ColumnsEachKindShowsInItsSharedGrid)
{
    using V = std::vector<std::pair<int, bool>>;
    const std::pair<KindCode, V> cases[] = {
        {K::B14, {{5, true}}},          {K::B26, {{5, true}}},          {K::B15b, {{5, false}}},
        {K::B05, {{5, true}, {6, true}}}, {K::B06, {{5, false}, {6, false}}},
        {K::B07, {{5, true}}},          {K::B25, {{5, true}}},          {K::B08b, {{5, false}, {6, false}}},
        {K::B15, {{9, false}}},         {K::B15c, {{9, true}}},
        {K::B08, {{9, false}}},         {K::B08c, {{9, true}}},
        {K::B09, {}},                   {K::S84, {}},                   {K::None, {}},
    };
    for (const auto& [kind, want] : cases)
        EXPECT_EQ(kindColumnVisibility(kind), want) << int(kind);
}

// The total lines that take no typed figure: summed from their sub-items.
TEST(ReportDraft, TotalLinesThatTakeNoFigure)
{
    const std::tuple<KindCode, const char*, bool> cases[] = {
        {K::B08, "1700", true},   {K::B08, "2400", true},   {K::B08, "1701", false}, {K::B08, "17", false},
        {K::B15, "0100", true},   {K::B15c, "3400", true},  {K::B08c, "2500", true},
        // The grassroots settlement and estimate type only into 2400.
        {K::B07, "2400", true},   {K::B07, "1700", false},  {K::B07b, "2400", true}, {K::B14, "0500", false},
        // The public-service kinds also type into 1700, 2500, 2700 and 3700.
        {K::B15b, "1700", false}, {K::B15b, "2700", false}, {K::B15b, "1800", true}, {K::B08b, "3700", false},
        {K::B08b, "0100", true},
        // Kinds with no guarded lines.
        {K::B09, "1700", false},  {K::B05, "0100", false},  {K::S84, "0100", false}, {K::None, "0100", false},
        {K::B08, "170", false},   {K::B08, "17000", false},
    };
    for (auto [kind, codes, want] : cases)
        EXPECT_EQ(isBlockedTotalRow(kind, QLatin1String(codes)), want) << int(kind) << ' ' << codes;
}

TEST(ReportDraft, WordsOfTheTasks)
{
    EXPECT_EQ(prefillWords(kPrefillAll), QStringLiteral("dutoan-sodu-muc4344-luyke"));
    EXPECT_EQ(prefillWords(kPrefillFigures), QStringLiteral("dutoan-sodu-muc4344"));
    EXPECT_EQ(prefillWords(PrefillTasks(PrefillTask::Accumulated)), QStringLiteral("luyke"));
    EXPECT_EQ(prefillWords(0), QString());

    for (LineTask t : {LineTask::RecomputeLines, LineTask::LinesRecomputed, LineTask::RollUpAssetKinds,
                       LineTask::AssetKindsRolledUp})
        EXPECT_EQ(lineTaskOf(lineTaskWord(t)), t) << int(t);
    EXPECT_EQ(lineTaskWord(LineTask::RecomputeLines), QStringLiteral("tinhlaidong40"));
    EXPECT_EQ(lineTaskOf(QString()), LineTask::None);
    EXPECT_EQ(lineTaskWord(LineTask::None), QString());
    // A word the arithmetic leaves that the window does not act on.
    EXPECT_EQ(lineTaskOf(QStringLiteral("Tinhlaidong40")), LineTask::Other);
    EXPECT_EQ(lineTaskWord(LineTask::Other), QString());

    EXPECT_EQ(bookOf(kEnteredBook), Book::Entered);
    EXPECT_EQ(bookOf(QStringLiteral("BAOCAONSCD")), Book::Entered);
    EXPECT_EQ(bookOf(kSummaryBook), Book::Summary);
    EXPECT_EQ(bookWord(Book::Entered), kEnteredBook);
    EXPECT_EQ(bookWord(Book::Summary), kSummaryBook);
}

TEST(ReportDraft, TheKindFollowsTheTitle)
{
    ReportDraft d;
    EXPECT_EQ(d.kind, K::None);
    EXPECT_TRUE(d.enteredBook());
    EXPECT_FALSE(d.entering());
    d.setTitle(QStringLiteral("S84-Sổ tổng hợp"));
    EXPECT_EQ(d.kind, K::S84);
    EXPECT_TRUE(d.landscape());
    d.setTitle(QStringLiteral("B07-x"));
    EXPECT_EQ(d.kind, K::B07);
    EXPECT_FALSE(d.landscape());
    d.setTitle(QString());
    EXPECT_EQ(d.kind, K::None);
    d.mode = WindowMode::Edit;
    EXPECT_TRUE(d.entering());
}

} // namespace
