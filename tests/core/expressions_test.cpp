/*
 * Checks how typed arithmetic text is evaluated: TinhBieuThuc returns a formatted result, and
 * TinhOBieuThuc writes one back into the text it is given when the evaluation succeeds. In these
 * texts a dot groups thousands and a comma starts the decimals. The step counter and the globals
 * outlive a single call, so the fixture resets them around each test.
 */
#include "core/expressions.h"
#include "core/globals.h"

#include <gtest/gtest.h>

namespace {
struct RoutineExpressions : ::testing::Test {
    void SetUp() override { resetSharedState(); }
    void TearDown() override { resetSharedState(); }
};
} // namespace

TEST_F(RoutineExpressions, TinhBieuThucWorksTheDocumentedResults)
{
    struct C {
        const char* expression;
        int code;
        const char* result;
    };
    // "S" is the text of a failed evaluation, such as 4/0. Multiplication binds before division,
    // so 8/2*2 is 8/(2*2) = 2, while 8/4/2 runs left to right and gives 1. Intermediate results
    // are rounded to the decimals of the code: 10/3+10/3 is 3+3 = 6 with code 0 and 3,33+3,33 =
    // 6,66 with code 102.
    const C cases[] = {
        {"", 0, "0"},
        {"   ", 2, "0"},
        {"abc", 0, "0"},
        {"(+)", 2, "0"},
        {"s", 0, "S"},
        {"8/2*2", 0, "2"},
        {"8/4/2", 0, "1"},
        {"2+3*4", 0, "14"},
        {"2-(3-5)", 0, "4"},
        {"2*(3-5)", 0, "-4"},
        {"2(3)", 0, "23"},
        {"1+2)", 0, "S"},
        {"(1+2", 2, "S"},
        {"4/0", 0, "S"},
        {"4/abc", 2, "S"},
        {"1*/2", 0, "S"},
        {"4*0", 0, ""},
        {"4*0", 2, ""},
        {"5-", 0, "5"},
        {"+5", 0, "5"},
        {"-5", 0, "-5"},
        {"5,", 0, "5"},
        {"5,", 2, "5"},
        {"1.234", 0, "1234"},
        {"1.234", 102, "1234"},
        {"1.000+1", 0, "1.001"},
        {"10/3+10/3", 102, "6,66"},
        {"10/3+10/3", 0, "6"},
        {"12.500*3", 0, "37.500"},
        {"1.200.000-(250.000+50.000)", 0, "900.000"},
        {"[2+3]*{4}", 0, "20"},
        {"((2+3)*2)-1", 0, "9"},
        {" 1 , 5 * 2 ", 102, "3"},
        {"10/4", 102, "2,5"},
        {"10/4", 2, "2,50"},
        {"5--3", 0, "8"},
        {"5-2*-3", 0, "11"},
        {"-3*4+20", 0, "8"},
        {"5+abc+1", 0, "6"},
        {"1-1-3", 0, "-3"},
        // A result beyond the range of a double cannot be evaluated.
        {"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "*1000000000000000000000000000000000000000000000000",
         0, "S"},
    };
    for (const C& c : cases)
        EXPECT_EQ(TinhBieuThuc(QString::fromUtf8(c.expression), c.code), QString::fromUtf8(c.result))
            << c.expression << " / " << c.code;
}

TEST_F(RoutineExpressions, StepCounterGuardsAndResets)
{
    EXPECT_EQ(TinhBieuThuc("(1+2)*(3)", 0), "9");
    EXPECT_EQ(expressionSteps(), 0);
    // The counter is returned by reference, so a test can preset it. At 1000001 even 1+2 is
    // refused, while from 5 it succeeds and the count goes back to 0.
    expressionSteps() = 1000001;
    EXPECT_EQ(TinhBieuThuc("1+2", 0), "S");
    expressionSteps() = 5;
    EXPECT_EQ(TinhBieuThuc("1+2", 0), "3");
    EXPECT_EQ(expressionSteps(), 0);
}

TEST_F(RoutineExpressions, InPlaceEvaluationWritesOnlyAResult)
{
    struct C {
        const char* text;
        bool changed;
        const char* after;
    };
    // True is returned only when the text was replaced. 1.200 holds no operation and 2/0 fails, so
    // both stay as typed.
    const C cases[] = {
        {"1.000*3", true, "3.000"},
        {"10/3", true, "3,33"},
        {"1.200", false, "1.200"},
        {"2/0", false, "2/0"},
        {"(1+2", false, "(1+2"},
    };
    for (const C& c : cases) {
        G().gDangGoThapPhan = true;
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(TinhOBieuThuc(text), c.changed) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.after)) << c.text;
        EXPECT_TRUE(G().gDangGoThapPhan) << c.text; // the window ends its decimal typing itself
    }
}
