#pragma once
// Writing the budget code lists (the union's budget items, the state budget
// items and the kind-and-item pairs) without their window: a row, and the
// rename of a code pair carried into the finance file.
#include "catalogs/catalogwrite.h"

namespace budgetcodes {

enum class Kind { UnionItems, StateItems, KindPairs };

// A pair the accounting data uses, and what it becomes.
struct PairRename {
    QString old1, old2;
    QString new1, new2, newName;
};

// The targets of a pair's rename in the finance file, for the list `kind`.
catalogwrite::Carry pairCarry(Kind kind, const PairRename& r);

// What the list `kind` keeps once, as rules of `row`: a code pair and an
// abbreviation.
void keepOnce(catalogwrite::RowSave& row, Kind kind);

// Writes the row (`row.id` 0 adds one) and, with `carry`, renames the pair in
// the voucher lines (and, for items, the opening balances) and stamps the
// finance file. One transaction. `id`: the row's.
catalogwrite::RowSaved save(const WriteContext& ctx, catalogwrite::RowSave row, Kind kind, const PairRename* carry);

} // namespace budgetcodes
