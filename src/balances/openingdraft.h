#pragma once
// The opening balances window's work without its window: its mode and
// layout, the filter last applied and the statement it made, the row an
// entry or an edit started from and returns to, the carry marks of the last
// write and backup, what the focus and cell rules remember; and the rules of
// a save (the checks of a row and the fields it writes) as free functions.
// The window keeps one draft and reads these instead of its controls'
// captions; the rules are tested without a window.
#include "balances/openingbalances.h"
#include "balances/openingcolumns.h"
#include "core/carrymark.h"
#include "core/windowmode.h"
#include "platform/db/session.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

namespace balances {

// The filter bar as the user left it: per filter its tick and its text.
struct FilterBar {
    bool unitOn = false, partyOn = false, accountOn = false;
    QString unit, party, account;
};
// The filter of the bar: only the ticked boxes count, their texts trimmed.
Filter filterOf(const FilterBar& bar);

// The status caption of a mode ("Xem số dư đầu năm" ...).
QString statusText(WindowMode mode);

// The six budget boxes under the grid, in their order: the union's item,
// sub-item and heading, then the state's.
inline constexpr int kBudgetBoxes = 6;
inline constexpr const char* kBudgetFields[kBudgetBoxes] = {"MucNSCD", "TieumucNSCD", "ChitieuNSCD",
                                                            "MucNSNN", "TieumucNSNN", "ChitieuNSNN"};

// A grid row (units that keep accounts), its cells by opening::Col.
// Whether the row takes the đồng as its currency on save: no foreign amount
// and no currency typed.
bool takesDong(const QStringList& cells);
// What keeps the row from being saved, one "- ..." line each ("" when
// nothing does); `unionItem` is the union item box (item 26 needs no
// account).
QString accountRowProblems(const QStringList& cells, const QString& unionItem);
// The fields the row's save writes: every column, the amounts' numeric twins,
// the budget boxes (over the item columns, which show the same fields) and
// the union fund when no source was typed.
QVariantMap accountRowFields(QStringList cells, const QStringList& budget);

// A balance typed in the grassroots layout.
struct GrassrootsEntry {
    int kind = -1; // balances::kindOfCaption of the kind chosen
    QString name, bankName, bankAccount, amount;
    bool nameOn = true, bankOn = true; // the name and bank boxes are open
};
// What keeps the balance from being saved, one "- ..." line each.
QString grassrootsProblems(const GrassrootsEntry& e);
// The fields the balance's save writes: a new row's account, currency and
// source (item 26/00 for its kind 5), `budget` (the budget boxes changed in
// an edit), the name or the bank the kind takes and the amount on its side.
QVariantMap grassrootsFields(const GrassrootsEntry& e, bool adding, const QVariantMap& budget = {});

struct OpeningDraft {
    WindowMode mode = WindowMode::View;
    bool accounts = true; // the unit keeps accounts: rows are typed in the grid
    bool locked = false;  // a lock date keeps new rows and edits closed
    // The filter last applied (the totals follow it) and its statement with
    // its values, so that the same filter is not run again.
    Filter filter;
    QString filterCommand;
    // The row returned to after a cancel or a save; the row a grassroots
    // edit works on; the grid row a new row is typed on.
    qint64 keptId = 0;
    qint64 editedId = 0;
    int enteringRow = -1;
    int moves = 0; // repositions since the load: the first shows nothing
    // A control's name and text when it took the focus.
    QString valueOnEntry;
    // The row above, as F6 copies it: the grid's cells, then the budget boxes.
    QStringList rowAbove;
    bool justCompleted = false; // the last cell commit completed a word
    // The carry to the next year the last save made out of date, and what
    // was carried when the edit's copy was made.
    carrymark::Carried staleCarry;
    carrymark::Carried carriedAtBackup;

    bool typing() const { return isEntering(mode); }
    // Takes `f` with its statement: true when the statement differs from the
    // one last taken (the rows are to be read again).
    bool takeFilter(const Filter& f, const QString& sql, const db::Params& params);
};

} // namespace balances
