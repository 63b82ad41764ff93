#pragma once
// The steps a budget report's routines are asked for: what a prefill from
// earlier figures fills, and the step the line arithmetic is at. The words
// are kept only where the window's line task is shown or stored.
#include <QtCore/QString>

namespace budget {

// What a prefill from earlier figures fills; none: the estimate lines only.
enum class PrefillTask : unsigned char {
    Estimate = 1,      // the estimate column from the period's estimate
    Balance = 2,       // the opening balance
    Items4344 = 4,     // items 43 and 44 from the postings
    Accumulated = 8,   // the accumulated column
};
using PrefillTasks = unsigned char;
constexpr PrefillTasks operator|(PrefillTask a, PrefillTask b) { return PrefillTasks(unsigned(a) | unsigned(b)); }
constexpr PrefillTasks kPrefillAll =
    PrefillTask::Estimate | PrefillTask::Balance | PrefillTasks(PrefillTask::Items4344) | PrefillTasks(PrefillTask::Accumulated);
constexpr PrefillTasks kPrefillFigures = PrefillTask::Estimate | PrefillTask::Balance | PrefillTasks(PrefillTask::Items4344);
inline bool has(PrefillTasks set, PrefillTask t) { return (set & PrefillTasks(t)) != 0; }
// The words the prefill takes ("dutoan-sodu-muc4344-luyke", "luyke", "").
QString prefillWords(PrefillTasks tasks);

// The step the line arithmetic is at: what the window asks of the next
// recompute, and what the last one left.
enum class LineTask : unsigned char {
    None,
    RecomputeLines,   // the derived lines are to be worked out again
    LinesRecomputed,  // they were
    RollUpAssetKinds, // an asset line changed: its kind's totals are due
    AssetKindsRolledUp,
    Other,            // a word the arithmetic left that names none of these
};
LineTask lineTaskOf(const QString& word);
// The word the line arithmetic takes; "" for None and Other.
QString lineTaskWord(LineTask t);

} // namespace budget
