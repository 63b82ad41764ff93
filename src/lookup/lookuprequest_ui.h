#pragma once
// The F5 lookup: opens the list for a key, positioned on what was typed,
// waits for the pick and writes it back into the calling window through its
// LookupTarget.
#include <QtCore/QString>
#include <functional>

class QWidget;

namespace db {
class Recordset;
}

namespace lookup {

// A hidden list window (counterparties, units) as the lookup uses it.
class HiddenPickList {
public:
    virtual ~HiddenPickList() = default;
    virtual db::Recordset& pickRows() = 0;
    // Shows the list modally; its pick fills the result fields and hides it.
    virtual void showPick() = 0;
};

// Builds a hidden list window of a kind (TaoTruyVanDaDung of the start-up
// routines installs itself here).
void setHiddenListBuilder(std::function<void(const QString& kind)> builder);

} // namespace lookup

// key, mode ("dadung", "bangthamkhao" or ""), up to three find conditions
// ("field like 'pattern'"), the calling window and the control that had the focus.
void MoBangTraCuu(const QString& key, const QString& mode, const QString& c1, const QString& c2, const QString& c3,
                  QWidget* caller, QWidget* control);
