#pragma once
// The asset window's work copies in the machine's work database: the header
// of the asset being entered or edited (TSCDtemp), the rows of its detail
// kind (ChitietNGHMtemp, suachuaTSCDtemp, ChuyengiaoTSCDtemp) and the
// depreciation table being made or edited (haomontscdtemp). Nothing here is
// of record; each step is one transaction on the work database.
#include "vouchers/voucherrow.h"

#include <QtCore/QString>

struct WriteContext;

namespace assets {

// A new asset: TSCDtemp holds only `header`, the ledger twin nothing.
bool prepareNewEntry(const WriteContext& ctx, const vouchers::Row& header);

// An edit of asset `id`: TSCDtemp holds a copy of its row, the twin of
// `tableName` ("ChitietNGHM", "SuachuaTSCD", "ChuyengiaoTSCD") its rows of that kind.
bool prepareEdit(const WriteContext& ctx, qint64 id, const QString& tableName);

// An edit of year `nam`'s saved table: haomontscdtemp holds its rows.
bool prepareDepreciationEdit(const WriteContext& ctx, const QString& nam);

// Recomputes the work ledger and writes the totals into the TSCDtemp row
// (whether the asset is new or edited).
bool recomputeScratch(const WriteContext& ctx);

// Carries a header amount into the asset's opening ledger row of the work
// ledger (`field` "soluongtang", "nguyengiatang" or "sohaomontang", `text` as
// typed, `quantity` the quantity box's text) and recomputes. A new asset's
// opening row is its first row (made when the ledger is empty); an edited
// asset's is its row of kind "tang" or described "Nhập TS cũ".
enum class IncreaseLineOutcome { Written, NoIncreaseLine, NotDone };
IncreaseLineOutcome SuaDongTangTaiSan(const WriteContext& ctx, const QString& field, const QString& text,
                                 const QString& quantity, bool editing);

// Rewrites every row's numeric rate and amount from their texts.
bool updateScratchDepreciation(const WriteContext& ctx);

} // namespace assets
