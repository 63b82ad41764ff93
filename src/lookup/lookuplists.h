#pragma once
// The lists a lookup can open: for each list key the grid that shows it, its
// title and its rows (the shared reference list, or the values already used
// in the year's voucher lines), the payment-order lines, and which hidden
// list window serves counterparties and units.
#include "platform/db/recordset.h"
#include "core/referencelists.h"
#include "core/windowslot.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;
struct RunContext;
struct SharedState;

namespace lookup {

// Which value of a pick a column's cell gives when its row is chosen.
enum class PickPart { None, First, Second, Third };

// One column of a lookup grid: caption, bound field and the value of a pick
// it gives.
struct GridColumn {
    QString caption;
    QString field;
    PickPart pick = PickPart::None;
};

// The grids of the lookup window with their columns, left to right.
const QStringList& gridNames();
QList<GridColumn> gridColumns(const QString& grid);

struct LookupList {
    QString key;        // the key as the table spells it ("" when unknown)
    QString grid;       // object name of the grid; "" when the key is unknown
    QString title;      // window caption
    db::Recordset rows; // closed when the list cannot be opened
    bool assetsInUse = false; // DBGrid1: the window builds its own rows
};

// Whether the key is served by a hidden list window (counterparties, units).
bool isHiddenList(const QString& key);

// Chooses grid, title and rows for a key of the lookup window, in the run of
// the window that asks (its files and its unit's kind). `control` is the
// calling control's name (quick-entry fields, "Mtxt*", get their own part of
// the union budget items: the receipt items when `receipts`, else the
// expenditure items). The reference lists are those handed in (the lookup
// window hands the process's shared ones).
LookupList chooseList(const RunContext& run, const ReferenceLists& lists, const QString& key, const QString& mode,
                      const QString& control, bool receipts = false);

// The hidden list that serves a counterparty or unit request.
struct HiddenListChoice {
    WindowSlot SharedState::*slot = nullptr; // nullptr: nothing is shown
    QString kind;                          // for TaoTruyVanDaDung
    bool setQuery = false;                 // gTruyVanDanhSach is set to `query`
    QString query;
};
HiddenListChoice chooseHiddenList(const QString& key, const QString& mode, const QString& callerWindow);

// What a column of bank account numbers must show whole, one a line:
// fifteen digits, and every account number of the bank list (a voucher line
// takes its number from there): the list the caller hands (the run's bank
// list).
QString bankAccountNumbers(const db::Recordset& banks);

} // namespace lookup
