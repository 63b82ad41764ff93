#pragma once
// What a pick hands back to the window that asked for it: the values of the
// chosen row, in the order the lists give them. The asking window takes it
// as the picker's answer; the shared state only keeps a copy, as the lookup
// has always left one there.
#include "platform/db/recordset.h"

#include <QtCore/QString>

struct SharedState;

namespace lookup {

// While a lookup waits the shared answer holds this word: nothing is picked.
extern const QString kNothingPicked;

struct Pick {
    // The first value; for an asset in use "TSCD", for a stock row
    // "tonghopvattuHH", for a marked payment order "dachonUNC".
    QString first;
    QString second;
    QString third;  // a unit's kind; a material or asset kind's unit
    QString fourth; // a unit's block; an asset kind's rate
    QString code;    // a unit's code (maphongban)
    QString sortKey; // a unit's sort key (matt)
    db::Recordset row; // the asset or stock row picked
};

// A lookup starts: the shared answer in the state handed in (the windows hand
// the process's) says nothing is picked.
void clearSharedPick(SharedState& g);
// Keeps a copy of a pick in the shared answer; a unit's pick its code and
// sort key too.
void sharePick(SharedState& g, const Pick& p);
void shareUnitPick(SharedState& g, const Pick& p);

} // namespace lookup
