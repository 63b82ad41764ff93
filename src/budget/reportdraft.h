#pragma once
// The report in the budget window, without its window: the book it is in, the
// window's mode, its kind (looked up once, when the title changes) and the
// rules that follow from the kind alone. The window keeps one draft and reads
// these instead of testing the title's text at each step.
#include "budget/budgetregister.h"
#include "core/windowmode.h"

#include <QtCore/QString>

#include <initializer_list>
#include <utility>
#include <vector>

namespace budget {

// The report kinds by their code (the title's first four characters).
enum class KindCode : unsigned char {
    None, // no title, or one of no kind
    B05, B06, B07, B07b, B08, B08b, B08c, B09, B12, B13, B14, B15, B15b, B15c, B17, B19, B20, B21,
    B25, B26, B27, B28, S83, S84,
};

// The kind of a title (its first four characters, letter case ignored).
KindCode kindCodeOf(const QString& title);
inline bool isOneOf(KindCode k, std::initializer_list<KindCode> set)
{
    for (KindCode c : set)
        if (c == k)
            return true;
    return false;
}

// The landscape books: one row per unit rather than one line per item.
bool isLandscapeKind(KindCode k);
// The S83 and S84 books, whose unit rows may be listed by unit code.
inline bool isUnitBook(KindCode k) { return isOneOf(k, {KindCode::S83, KindCode::S84}); }
// Columns of the kind's detail grid shown or hidden by the kind (the grids
// shared by several kinds): pairs of column and shown.
std::vector<std::pair<int, bool>> kindColumnVisibility(KindCode k);
// Leading columns of a landscape grid that hold text (the unit's number,
// name, codes), where typed digits are not regrouped.
int landscapeTextColumns(KindCode k);
// Whether the total line of joined codes ("1700") takes no typed figure in a
// report of kind k: its figures are the sums of its sub-items.
bool isBlockedTotalRow(KindCode k, const QString& codes);
// A new report of these kinds starts with the whole year as its period.
bool startsWithWholeYear(KindCode k);
// Kinds whose derived and total lines are worked out again when an edit
// starts; the autonomy decision, the asset report and the landscape books
// keep their lines as saved.
bool recomputedOnEdit(KindCode k);
// The autonomy reports: the own unit's, whatever unit the header held.
inline bool isOwnUnitReport(KindCode k) { return isOneOf(k, {KindCode::B05, KindCode::B06}); }
// The consolidated estimate and settlement, shown from item 22 on.
inline bool showsFromItem22(KindCode k) { return isOneOf(k, {KindCode::B15, KindCode::B08}); }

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

// The two books of the register.
enum class Book : unsigned char { Entered, Summary };
Book bookOf(const QString& word);
QString bookWord(Book b);

// The report in the window.
struct ReportDraft {
    Book book = Book::Entered;
    WindowMode mode = WindowMode::View;
    QString title;
    KindCode kind = KindCode::None;
    LineTask task = LineTask::None;
    // The own unit's information as last read (DocThongTinDonVi).
    OwnUnitInfo unit;

    // The title and, once, its kind.
    void setTitle(const QString& t)
    {
        title = t;
        kind = kindCodeOf(t);
    }
    bool landscape() const { return isLandscapeKind(kind); }
    bool enteredBook() const { return book == Book::Entered; }
    bool entering() const { return isEntering(mode); }
};

} // namespace budget
