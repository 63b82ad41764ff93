#pragma once
// The stock ledger rows of a voucher's stock lines, and the running stock and
// year summary brought up to date after them.
#include "platform/db/recordset.h"

struct WriteContext;

namespace materials {

// The materials (warehouse, name, code, price text, unit, with the price and
// account the summary groups them by) the stored ledger rows of voucher `id`
// move.
db::Recordset voucherMaterials(const WriteContext& ctx, qint64 id);

// Deletes the ledger rows of voucher `id`.
bool deleteStockRows(const WriteContext& ctx, qint64 id);

// Appends the receipt rows (debit side on a 15x account) and the issue rows
// (credit side on one) of voucher `*id`, or of every voucher of the file when
// `id` is null, quantity and price above 0; nothing else. The rebuild of the
// whole ledger and the voucher save take their rows from here.
bool writeStockRows(const WriteContext& ctx, const qint64* id);

// Writes the receipt and issue rows of voucher `id` from its stored header and
// lines, recomputes the running stock of the materials it moves and of
// `alsoRecompute` (what the voucher moved before an edit or a delete), and
// brings the year's stock summary up to date for them. Runs inside the
// caller's transaction.
bool CapNhatVatTuChungTu(const WriteContext& ctx, qint64 id, db::Recordset* alsoRecompute = nullptr);

// Recomputes the running stock of `materials` and brings the year summary up
// to date for them (after a delete).
bool recomputeStock(const WriteContext& ctx, db::Recordset& materials);

} // namespace materials
