#pragma once
// Writing the asset register and the yearly depreciation tables. Each call is
// one transaction over the files it names: all of it is written or nothing,
// and a failure is logged and answered with the save-failed message (the busy
// message when another machine kept the files too long). Every write refuses,
// with the rights message and nothing written, rights without "Ts" (and
// without "Ks" when it writes or deletes the year's voucher), whatever the
// window checked. The asset window asks its questions first and passes the
// answers in.
#include "core/carrymark.h"
#include "core/writeresult.h"
#include "vouchers/voucherrow.h"

#include <QtCore/QString>
#include <functional>

struct WriteContext;

namespace assets {

// The wording of every failed write.
QString saveFailedMessage();

// The register and the depreciation tables take the fixed-asset right.
inline constexpr WriterDecl kAssetWriter{"Ghi tài sản", WriteRight::Assets, &saveFailedMessage};

// The checks of an asset header before it is saved: "" when it passes, else
// "(căn trái)" and one line per failure (kind, name, rate, cost on a new
// asset, unit of measure).
QString checkAsset(const vouchers::Row& header, bool isNew);

// The opening increase row of an asset from its header row (TSCD layout):
// quantity, unit price (the cost spread over the quantity when the header has
// none), opening depreciation, the increase voucher, kind "Ghi tăng TS".
vouchers::Row openingIncreaseRow(const vouchers::Row& tscd, qint64 id);

// Saves the asset entered or edited in the work files: the header is the one
// row of TSCDtemp, the detail rows those of `detailTable`'s work twin
// ("ChitietNGHM", "SuachuaTSCD" or "ChuyengiaoTSCD"). `isNew`: a new asset
// (inserted, numbered again when its code was taken meanwhile, an opening
// row made when its ledger is empty); else asset `editId` is rewritten and its
// rows of that kind replaced. The asset is recomputed from its ledger and the
// assets file stamped. Assets and work files. `id`: the asset saved.
WriteResult saveAsset(const WriteContext& ctx, bool isNew, const QString& detailTable, qint64 editId);

// Deletes asset `id` with its ledger, repair and transfer rows (its yearly
// table rows stay), and stamps the assets file.
WriteResult deleteAsset(const WriteContext& ctx, qint64 id);

// Rows of the work table whose amount exceeds the residual value or is below
// 0 get an empty amount; their number (0: the table may be saved).
int clearWrongDepreciation(const WriteContext& ctx);

// Progress of a long recomputation: asset i (from 1) of n.
using Progress = std::function<void(int i, int n)>;

struct DepreciationResult : WriteResult {
    int assets = 0; // assets recomputed
    // What the year's voucher, written or deleted, made out of date of a
    // year already carried to the next (core/carrymark.h).
    carrymark::Carried staleCarry;
};

// Saves the work table haomontscdtemp as year `year`'s table: a saved year
// (`replacing`) loses its rows and its "haomonnam" ledger rows first; the
// table, one ledger row per asset with an amount, the recomputation of the
// assets concerned (also those whose row of the year went away) and, when
// `withVoucher` and the year is the working year, the year's depreciation
// voucher 466/2141 in place of the old one, written by the voucher writer.
// The assets file, and the finance file for the voucher.
DepreciationResult saveDepreciation(const WriteContext& ctx, const QString& year, bool replacing, bool withVoucher,
                                    const Progress& progress = {});

// The assets that year `year`'s saved depreciation reaches (their ids).
QList<qint64> assetsDepreciatedIn(const WriteContext& ctx, const QString& year);

// Deletes year `year`'s table and its ledger rows, recomputes the assets
// concerned and, when `withVoucher` and the year is the working year, deletes
// its voucher. A year before the working year is refused.
DepreciationResult deleteDepreciation(const WriteContext& ctx, const QString& year, bool withVoucher,
                                      const Progress& progress = {});

// The refusal of deleting an earlier year's table ("" when allowed).
QString depreciationDeleteRefusal(const WriteContext& ctx, const QString& year);

// The year's depreciation voucher in the finance file, or 0.
qint64 depreciationVoucher(const WriteContext& ctx);

} // namespace assets
