#pragma once
// Recomputation of one fixed asset's ledger: the running quantity, unit price,
// cost, cumulative depreciation and residual value after every movement row,
// the last-row mark, and the asset's own totals.
#include <QtCore/QString>

namespace db {
class Recordset;
}

// Marking mode of the asset data check: faulty rows get "(L)" after their kind.
inline constexpr int kCheDoDanhDauLoi = 10;

// tscd: an editable recordset positioned on the asset's row (TSCD, or the
//   asset window's current row); it receives the totals.
// cheDo: 0 for a normal run, kCheDoDanhDauLoi to mark faulty rows.
// nguon: "tructiep" (any case) works on the asset's rows of chitietNGHM in the
//   assets file; any other word on every row of chitietNGHMtemp.
// The whole recomputation is one transaction: on failure nothing changes, the
// failure is logged and the result is false.
bool TinhChiTietTSCD(db::Recordset& tscd, int cheDo, const QString& nguon);
