#pragma once
#include "platform/windowlayer.h"
// The F5 lookup: opens the list for a key, positioned on what was typed,
// waits for the pick and writes it back into the calling window through its
// LookupTarget.
#include "lookup/pick.h"

#include <QtCore/QString>
#include <functional>
#include <optional>

class QWidget;
struct RunContext;

namespace db {
class Recordset;
}

namespace lookup {

// A hidden list window (counterparties, units) as the lookup uses it.
class HiddenPickList {
public:
    virtual ~HiddenPickList() = default;
    // The run of the window that asks: the list reads its files from here on.
    virtual void setRun(const RunContext& run) = 0;
    virtual db::Recordset& pickRows() = 0;
    // Shows the list modally; a pick hides it and is the answer (none when
    // the list was closed without one).
    virtual std::optional<Pick> showPick() = 0;
};

// Builds a hidden list window of a kind (TaoTruyVanDaDung of the start-up
// routines installs itself here).
void setHiddenListBuilder(std::function<void(const QString& kind)> builder);

} // namespace lookup

// The run of the calling window (the list reads its files and follows its
// unit's kind), key, mode ("dadung", "bangthamkhao" or ""), up to three find
// conditions ("field like 'pattern'"), the calling window and the control that
// had the focus. Answers the pick (none when the list was closed without
// one); the calling window takes it from here.
std::optional<lookup::Pick> MoBangTraCuu(const RunContext& run, const QString& key, const QString& mode,
                                         const QString& c1, const QString& c2, const QString& c3, QWidget* caller,
                                         QWidget* control);
