// The kind rules of a budget report and the words its windowless helpers take.
#include "budget/reportdraft.h"

#include "budget/budgetregister.h"
#include "platform/text/vntext.h"

#include <QtCore/QStringList>

namespace budget {

std::vector<std::pair<int, bool>> kindColumnVisibility(KindCode k)
{
    using K = KindCode;
    switch (k) {
    case K::B14: case K::B15b: case K::B26: // the estimate grid
        // B14 and B26 name column 5 as shown rather than leave it out, so that a B15b opened
        // earlier in the shared grid does not leave it hidden.
        return {{5, k != K::B15b}};
    case K::B05: case K::B06: // the autonomy grid
        return {{5, k != K::B06}, {6, k != K::B06}};
    case K::B07: case K::B07b: case K::B08b: case K::B25: // the settlement grid
        if (k == K::B08b)
            return {{5, false}, {6, false}};
        return {{5, true}};
    case K::B15: case K::B15c: // the consolidated estimate grid
        return {{9, k != K::B15}};
    case K::B08: case K::B08c: // the consolidated settlement grid
        return {{9, k != K::B08}};
    default:
        // An empty list means that the kind itself shows or hides no column.
        return {};
    }
}

int landscapeTextColumns(KindCode k)
{
    if (k == KindCode::B21)
        return 4;
    return isUnitBook(k) ? 3 : 2;
}

bool isBlockedTotalRow(KindCode k, const QString& codes)
{
    using K = KindCode;
    static const QString all = QStringLiteral("0100-0500-1100-1700-1800-1900-2200-2700-2300-2400-2500-3700-3400");
    // 2400 is the one entry of `all` that is lacking here, so it is the only total line that stays
    // blocked in B07, B07b and B14.
    static const QString open2 = QStringLiteral("0100-0500-1100-1700-1800-1900-2200-2700-2300-2500-3700-3400");
    static const QString open3 = QStringLiteral("-1700-2500-2700-3700-");
    if (!isOneOf(k, {K::B08, K::B15, K::B07, K::B07b, K::B14, K::B08b, K::B15b, K::B15c, K::B08c}))
        return false;
    // contains() finds any substring, so without the length test an empty string or "01" would
    // pass as a listed line.
    if (codes.size() != 4 || !all.contains(codes))
        return false;
    if (isOneOf(k, {K::B07, K::B07b, K::B14}) && open2.contains(codes))
        return false;
    // B15b and B08b open only the four lines of open3; 2200, for example, stays blocked there.
    if (isOneOf(k, {K::B15b, K::B08b}) && open3.contains(codes))
        return false;
    return true;
}

bool startsWithWholeYear(KindCode k)
{
    using K = KindCode;
    return isOneOf(k, {K::B21, K::B20, K::B17, K::B15, K::B14});
}

bool recomputedOnEdit(KindCode k)
{
    using K = KindCode;
    return isOneOf(k, {K::B05, K::B07, K::B07b, K::B08, K::B08b, K::B08c, K::B09, K::B14, K::B15, K::B15b, K::B15c,
                       K::B17, K::B25, K::B26, K::B27, K::B28});
}

QString prefillWords(PrefillTasks tasks)
{
    // The words are joined in this fixed order: kPrefillFigures gives "dutoan-sodu-muc4344", and
    // an empty set gives an empty string.
    QStringList w;
    if (has(tasks, PrefillTask::Estimate))
        w << QStringLiteral("dutoan");
    if (has(tasks, PrefillTask::Balance))
        w << QStringLiteral("sodu");
    if (has(tasks, PrefillTask::Items4344))
        w << QStringLiteral("muc4344");
    if (has(tasks, PrefillTask::Accumulated))
        w << QStringLiteral("luyke");
    return w.join(u'-');
}

namespace {
struct TaskRow {
    LineTask task;
    const char* word;
};
// Read both ways, by lineTaskOf and lineTaskWord, so a task or a word should stand here once.
// Words are compared with their letter case.
constexpr TaskRow kTasks[] = {
    {LineTask::RecomputeLines, "tinhlaidong40"},
    {LineTask::LinesRecomputed, "datinhlaidong40"},
    {LineTask::RollUpAssetKinds, "cancapnhatmats1so"},
    {LineTask::AssetKindsRolledUp, "dacapnhatmats1so"},
};
} // namespace

LineTask lineTaskOf(const QString& word)
{
    if (word.isEmpty())
        return LineTask::None;
    for (const TaskRow& r : kTasks)
        if (word == QLatin1String(r.word))
            return r.task;
    // An unlisted word is reduced to Other, for which lineTaskWord gives "", so the word cannot be
    // had back from the enum.
    return LineTask::Other;
}

QString lineTaskWord(LineTask t)
{
    for (const TaskRow& r : kTasks)
        if (r.task == t)
            return QLatin1String(r.word);
    return QString();
}

Book bookOf(const QString& word)
{
    // Whatever isEnteredBook does not accept counts as the summary book; an unknown word gets no
    // result of its own.
    return isEnteredBook(word) ? Book::Entered : Book::Summary;
}

QString bookWord(Book b)
{
    return b == Book::Entered ? kEnteredBook : kSummaryBook;
}

} // namespace budget
