/*
 * Turns modes into their stored words and back through one table. Every comparison goes through
 * isWord and every word through rawWordOf, so a changed table entry changes both directions at
 * once.
 */
#include "core/windowmode.h"

namespace {

struct ModeWordEntry {
    ModeWord mode;
    const char* word;
};

// The one table of mode words.
constexpr ModeWordEntry kModeWords[] = {
    {ModeWord::View, "xem"},
    {ModeWord::New, "nap"},
    {ModeWord::Edit, "sua"},
    // The edit's word with the summary's after it, as the lookup reads it.
    {ModeWord::SummaryEdit, "suasuatonghopct"},
    {ModeWord::SearchReview, "tracuu"},
    {ModeWord::CheckReview, "kiemtra"},
    {ModeWord::SearchFromVoucher, "timkiem-nap"},
};

const char* rawWordOf(ModeWord m)
{
    for (const ModeWordEntry& e : kModeWords)
        if (e.mode == m)
            return e.word;
    // Reached only by a mode without a table row; isWord would then match empty text, so each new
    // ModeWord needs its row.
    return "";
}

} // namespace

QString wordOf(ModeWord m) { return QString::fromLatin1(rawWordOf(m)); }

bool isWord(const QString& text, ModeWord m)
{
    return text.compare(QLatin1String(rawWordOf(m)), Qt::CaseInsensitive) == 0;
}

WindowMode windowModeOf(const QString& word)
{
    if (isWord(word, ModeWord::View))
        return WindowMode::View;
    if (isWord(word, ModeWord::New))
        return WindowMode::New;
    if (isWord(word, ModeWord::Edit))
        return WindowMode::Edit;
    // Whole words are compared, so "suasuatonghopct" ends here and not at Edit, although it begins
    // with "sua".
    return WindowMode::Other;
}

QString modeWord(WindowMode mode)
{
    switch (mode) {
    case WindowMode::View:
        return wordOf(ModeWord::View);
    case WindowMode::New:
        return wordOf(ModeWord::New);
    case WindowMode::Edit:
        return wordOf(ModeWord::Edit);
    case WindowMode::Other:
        break;
    }
    return QString();
}
