#pragma once
// Budget reports filled from the year's accounts, without their window: the
// account summary of the report's period turned into the lines of the report
// being entered (the scratch lines `chitieuNSCDtemp` of the work database),
// the unit's B06 decision (on the autonomy report only), the level columns of
// the service-unit report, the asset report from the asset register, and the
// computation that every fill and every portrait consolidation ends in (sums
// per line, the kind's layout, its level rules, the total and group lines,
// the display texts).
//
// Reads the finance file (postings, the B06 decision), the reference file
// (budget chart, asset kinds) and the assets file (only read); writes only the
// work database. A fill is all or nothing: a failing statement leaves the
// report's lines as they were. The window asks its questions before and shows
// what these return; it binds its line view afterwards.
#include "budget/budgetlines.h"
#include "budget/budgetprefill.h"
#include "core/windowmode.h"
#include "core/writecontext.h"

#include <QtCore/QString>
#include <functional>

namespace budget {

// What a fill reads of the window.
struct FillInput {
    KindTitle title;    // Txtloaibaocao: the kind title and its kind
    QString period;     // Txtkybaocao
    QString headerKind; // Txtloaidonvi: the header's unit type
    QString unitName;   // Mtxttendonvi: whose B06 decision is taken
    QString ownKind;    // the own unit's type (thongtinchung.loaidonvi)
    Book book = Book::Entered; // Txtkieudulieu
    WindowMode mode = WindowMode::View; // the window's mode
    QString rateKP, rateDP; // remittance rates for the line arithmetic
};

struct FillResult {
    bool ok = false;
    // Shown by the window when not ok: a refusal or the failure message.
    QString message;
    // The report's period once filled (the asset report covers "Cả năm").
    QString period;
    // The step the recompute leaves (LinesRecomputed when it ran).
    LineTask task = LineTask::None;
};

// The failure message of a fill.
QString fillFailedMessage();

// The kind codes the fill serves: B05-, B07-, B07b, B08-, B08b, B08c, B09-, B20-.
bool fillsFromAccounts(KindCode kind);

// The amount column that receives the account totals of a kind: by the
// header's unit type for B08- and B08c, "soquyettoan" otherwise.
QString fillColumn(KindCode kind, const QString& headerKind);

// Fills the report from the accounts of its period (LaySoLieuKeToan).
// `earlierFill` stands for the earlier-data fill of the estimate, cumulative
// and opening figures ("dutoan-luyke-sodu-", replacing without asking),
// called for B07-, B07b, B08- and B08c inside the fill's transaction; false
// from it fails the fill. Not called when empty.
FillResult LaySoLieuKeToan(const WriteContext& ctx, const FillInput& in, const std::function<bool()>& earlierFill = {});

// The accounting-data command's fill of the own unit's report, as the report
// window runs it: LaySoLieuKeToan with the earlier figures (estimate,
// cumulative column replaced without asking, opening line) taken inside it,
// as `prefill` (what the window's header holds) says; last year's file
// attached for it first.
FillResult fillWithEarlierFigures(const WriteContext& ctx, const FillInput& in, PrefillInput prefill);

// The computation of a filled or consolidated portrait report
// (TinhBaoCaoTongHop) on the scratch lines: `lines` names the table, kind,
// mode and rates; `task` is set to RecomputeLines before the recompute.
// One transaction (a savepoint inside the caller's). False, with `error`,
// when a statement failed; the lines are then as before.
bool TinhBaoCaoTongHop(const WriteContext& ctx, LineContext& lines, const FillInput& in, LineTask& task,
                       QString* error = nullptr);

// The order the window shows a kind's lines in: "stt, id", and for the asset
// report "masomuc, stt, id".
QString lineOrder(KindCode kind);

// The asset report's lines from the asset register of the working year
// (LapBaoCaoTangGiamTSCD): one line per line of the report's layout, the sums
// of the assets whose folded kind code begins with the line's code.
struct AssetReportResult {
    bool ok = false;
    bool noAssets = false; // the register holds no asset of a kind below "7"
    QString message;
};
AssetReportResult LapBaoCaoTangGiamTSCD(const WriteContext& ctx);

} // namespace budget
