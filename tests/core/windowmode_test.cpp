// The one table of mode words: every word named, none shared by two modes,
// each read back in any case and nothing else read as it; the three task
// modes read back from their words.
#include "core/windowmode.h"

#include <gtest/gtest.h>

TEST(ModeWords, EachWordIsNamedOnceAndReadInAnyCaseOnly)
{
    for (int i = 0; i < kModeWordCount; ++i) {
        const ModeWord m = ModeWord(i);
        const QString w = wordOf(m);
        SCOPED_TRACE(i);
        ASSERT_FALSE(w.isEmpty()) << "a mode with no row in the table";
        EXPECT_TRUE(isWord(w, m));
        EXPECT_TRUE(isWord(w.toUpper(), m));
        EXPECT_FALSE(isWord(QLatin1Char(' ') + w, m));
        EXPECT_FALSE(isWord(w + QLatin1Char('x'), m));
        EXPECT_FALSE(isWord(QString(), m));
        for (int j = 0; j < kModeWordCount; ++j)
            if (j != i) {
                EXPECT_NE(w.toLower(), wordOf(ModeWord(j)).toLower()) << j;
                EXPECT_FALSE(isWord(w, ModeWord(j))) << j;
            }
    }
}

TEST(ModeWords, TheTaskModesReadBackFromTheirWordsAndNoOtherWord)
{
    const struct {
        ModeWord word;
        WindowMode mode;
    } cases[] = {
        {ModeWord::View, WindowMode::View},
        {ModeWord::New, WindowMode::New},
        {ModeWord::Edit, WindowMode::Edit},
        {ModeWord::SummaryEdit, WindowMode::Other},
        {ModeWord::SearchReview, WindowMode::Other},
        {ModeWord::CheckReview, WindowMode::Other},
        {ModeWord::SearchFromVoucher, WindowMode::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wordOf(c.word).toStdString());
        EXPECT_EQ(windowModeOf(wordOf(c.word)), c.mode);
        EXPECT_EQ(windowModeOf(wordOf(c.word).toUpper()), c.mode);
        if (c.mode != WindowMode::Other) {
            EXPECT_EQ(modeWord(c.mode), wordOf(c.word));
        }
    }
    EXPECT_EQ(windowModeOf(QString()), WindowMode::Other);
    EXPECT_TRUE(modeWord(WindowMode::Other).isEmpty());
}
