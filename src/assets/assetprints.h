#pragma once
// The asset window's prints without the window: the register of the listed
// assets, the yearly depreciation table grouped by kind group, and the asset
// card with its repairs and transfers. Each gathers its rows and formulas and
// hands every preview to the printer the window provides (the book
// builder's print jobs); questions are asked by the window first and passed in.
#include "books/bookbuilder.h"

#include <QtCore/QString>

struct WriteContext;

namespace assetprints {

// The margin box in twips: 25 mm to the inch, rounded; above 30 mm prints
// with 30; 0 (no number) keeps the layout's own margin.
int offsetTwips(const QString& margin);

// The condition of a list statement: what follows its first "where" (its
// order clause included).
QString listCondition(const QString& listQuery);

// Whether a listed asset has a department ("bophan" not blank): only then is
// the per-department question asked.
bool hasDepartments(const WriteContext& ctx, const QString& listQuery, const db::Params& params);

// The register of the listed assets (the window's list statement with its
// values), in the list's order: in use, or with the decreased quantity and
// value of disposed assets. `ownPrint`: one section per department
// (brsotscoquan2), else brsotscoquan.
books::BuildResult printAssetList(const books::BookContext& book, const QString& listQuery, const db::Params& params,
                             bool inUse, bool ownPrint, const QString& margin, books::BookPrinter& printer);

// Fills the work table haomontscdtemp with year `nam`'s depreciation rows,
// each carrying its kind group (first character of the kind code) in
// strgiatriconlai and the group's name in strnguyengia; one transaction.
bool buildDepreciationPrintTable(const WriteContext& ctx, const QString& nam);

// The depreciation table of year `nam` (nothing when no year is chosen).
books::BuildResult printDepreciationTable(const books::BookContext& book, const QString& nam, books::BookPrinter& printer);

// The card of asset `id`: the card with its movements, then the repairs,
// then the transfers, three previews. Nothing when the asset has no movement.
books::BuildResult printAssetCard(const books::BookContext& book, qint64 id, const QString& margin,
                               books::BookPrinter& printer);

} // namespace assetprints
