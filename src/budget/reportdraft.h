#pragma once
// The report in the budget window, without its window: the book it is in, the
// window's mode, its kind (looked up once, when the title changes) and the
// rules that follow from the kind alone. The window keeps one draft and reads
// these instead of testing the title's text at each step.
#include "budget/budgetregister.h"
#include "budget/reportkind.h"
#include "budget/reporttasks.h"
#include "core/windowmode.h"

#include <QtCore/QString>

#include <utility>
#include <vector>

namespace budget {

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

// The book of a word kept in `Txtkieudulieu`, and the word (the book's
// header table) of a book.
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
    KindTitle kindTitle() const { return {title, kind}; }
    bool landscape() const { return isLandscapeKind(kind); }
    bool enteredBook() const { return book == Book::Entered; }
    bool entering() const { return isEntering(mode); }
};

} // namespace budget
