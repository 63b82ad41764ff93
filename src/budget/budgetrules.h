#pragma once
// Cell rules of the budget report grids, as decisions on a (grid, line,
// column, typed text): which cells take a figure and the message that
// refuses the others, how a typed text is normalised, which cells of the same
// line or row follow at once, and whether the written line must be followed
// by the recompute of the total and group lines. The window shows what these
// decide; the values they write into other cells raise no cell events.
#include "budget/reportkind.h"
#include "budget/reporttasks.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace budget {

// The fields of a detail grid's columns by index ("" past the last).
const QStringList& gridFields(const QString& grid);
bool isPortraitGrid(const QString& grid);

// The header and window values the rules read.
struct CellContext {
    QString grid;     // the grid's object name
    KindTitle title;  // Txtloaibaocao and its kind
    Book book = Book::Entered; // Txtkieudulieu
    QString unitKind; // Txtloaidonvi
    QString unitName; // Txttendonvi
    QString ownUnit;  // mTenDonViMinh
    QString period;   // Txtkybaocao
};

// A cell being left with a changed text.
struct CellChange {
    QString item;     // Masomuc of the line (asset kind code in DBGridTSCDdoc)
    QString subItem;  // masotieumuc
    int column = -1;
    QStringList cells; // the texts of the row by column, the edited one as typed
};

struct CellOutcome {
    bool refused = false;
    QString message;              // a refusal: shown, the cell keeps its text
    QString hint;                 // shown without refusing (items 25 and 37)
    QString text;                 // the edited cell's text once accepted
    QMap<int, QString> derived;   // other cells of the row, by column
    LineTask task = LineTask::None; // the window's line task from here (None leaves it)
    bool figure = false;          // the edited cell holds an amount
};

// The line number of an item text: its leading digits, 0 for none ("I").
int lineNumber(const QString& item);

// A typed amount made a figure: an expression is worked out (two decimals at
// most), then the whole part is regrouped by "." in threes.
QString normaliseAmount(const QString& typed);
// A derived cell: the operand texts joined with the signs ("+" or "-" before
// each after the first) and worked out as whole numbers. "" when the joined
// text is not a valid sum.
QString sumCells(const QStringList& operands, const QString& signs);

// BeforeColUpdate of any detail grid. `lastMessage` is the text of the last
// message the window showed, handed in by the window, which keeps the
// item-25/37 hint of DBGridquyettoan from repeating. The derived cells of the
// same event (DBGridquyettoan's cumulative column, DBGridkhoanchi's
// difference, the year-end cells of the asset grids) come with the outcome.
CellOutcome beforeColUpdate(const CellContext& c, const CellChange& e, const QString& lastMessage);
// AfterColUpdate: the cells derived once the change stands (`e.cells` holds
// the accepted text).
QMap<int, QString> afterColUpdate(const CellContext& c, const CellChange& e);

// BeforeUpdate of the four level grids: the missing-unit-kind message (shown,
// the write goes on) and the line task: RecomputeLines when the line must be
// followed by the recompute, None otherwise. `column` is the grid's current column.
struct RowOutcome {
    QString message;
    LineTask task = LineTask::None;
};
RowOutcome beforeUpdate(const CellContext& c, const QString& item, int column);

// Whether the grid's AfterUpdate arms the recompute itself.
bool armsRecomputeAfterUpdate(const QString& grid);

} // namespace budget
