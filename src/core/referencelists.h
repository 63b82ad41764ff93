#pragma once
// The shared reference lists as a value a window hands to the routines that
// read them (lookup::chooseList); the start-up reads the lists and hands out
// the process's (sharedReferenceLists, startup/referencelists.h).
#include "platform/db/recordset.h"

// The reference lists the start-up read, one for each list key that has
// one; a list not handed in opens no rows. They are read where they stand
// when a list is chosen.
struct ReferenceLists {
    const db::Recordset *accounts = nullptr,
        *banks = nullptr,
        *funds = nullptr,
        *currencies = nullptr,
        *unitKinds = nullptr,
        *unitGroups = nullptr,
        *counterpartyKinds = nullptr,
        *assetKinds = nullptr,
        *materialKinds = nullptr,
        *unionBudgetItems = nullptr,
        *stateBudgetItems = nullptr,
        *stateBudgetKinds = nullptr;
};
