#pragma once
// Recomputation of fixed assets' ledgers: the running quantity, unit price,
// cost, cumulative depreciation and residual value after every movement row,
// the last-row mark, and the asset's own totals.
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

#include "core/notifier.h"

namespace db {
class Database;
class Recordset;
class Session;
} // namespace db
struct WriteContext;

// Marking mode of the asset data check: faulty rows get "(L)" after their kind.
inline constexpr int kMarkFaultsMode = 10;

// tscd: an editable recordset positioned on the asset's row (TSCD, or the
//   asset window's current row); it receives the totals.
// mode: 0 for a normal run, kMarkFaultsMode to mark faulty rows.
// source: "tructiep" (any case) works on the asset's rows of chitietNGHM in the
//   assets file; any other word on every row of chitietNGHMtemp.
// The whole recomputation is one transaction: on failure nothing changes, the
// failure is logged, told through `notifier`, and the result is false.
bool TinhChiTietTSCD(const WriteContext& ctx, db::Recordset& tscd, int mode, const QString& source,
                     Notifier& notifier = messageBox());
// The same for a writer (the one above is its older name), in the context's files (`source` as above: the
// ledger of the context's assets file, or the work ledger of its work
// database), a failure told in the context's terms.
bool recomputeAssetLedger(const WriteContext& ctx, db::Recordset& tscd, int mode = 0,
                          const QString& source = QStringLiteral("tructiep"), Notifier& notifier = messageBox());

// Progress of a recomputation of many assets: asset i (from 1) of n.
using RecomputeProgress = std::function<void(int i, int n)>;

// The same recomputation, from the ledgers of the assets file `assetsFile`, for
// every asset of `ids` at once (a save that touches thousands of assets): the
// ledgers are read together, walked in memory and only what changed is
// written back. The results are those of TinhChiTietTSCD on each asset in
// turn. Ids without an asset row are passed over, an id given twice is
// walked once. One transaction (a
// savepoint inside the caller's); on failure nothing changes, the failure is
// logged (no message is shown) and the result is false.
bool recomputeAssets(db::Session& s, const db::Database& assetsFile, const QList<qint64>& ids, int mode = 0,
                     const RecomputeProgress& progress = {});
