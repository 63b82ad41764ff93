#pragma once
// Consolidation of the subordinate units' reports into the report being
// entered in the consolidated book, without its window. First the choice of
// the inputs: the input book's reports of the target's input kinds whose
// period lies inside the target's, of the header's block when the report is
// the own unit's; refused when there is none or when a unit filed two of one
// kind for one period. Per unit and input kind the reports are chosen so that
// no day counts twice (budget/reportcover.h); the first and the last of them
// are that unit's begin and end picks. Then one of two branches:
// - portrait kinds: the chosen reports' lines copied into the scratch lines
//   (`chitieuNSCDtemp` of the work database), re-coded by the sending unit's
//   kind, one counting row per unit, and the computation every portrait
//   report ends in (budgetfill.h, TinhBaoCaoTongHop). An item a grassroots
//   or public-service unit's report holds both as its total line and as
//   sub-items counts once;
// - landscape books: a work table of rows (`chitietTHSNCTtemp` or
//   `TonghopchitietTHNSCDtemp`), the stored rows of the target kind, display
//   order and row numbers, the summary books' formula columns and the display
//   texts.
// Reads the finance and reference files; writes only the work database, each
// branch in one transaction: a failing statement leaves lines and rows as
// they were. Every value from outside is bound.
#include "budget/reportkind.h"
#include "budget/reporttasks.h"
#include "core/windowmode.h"
#include "core/writecontext.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace budget {

// What a consolidation reads of the window.
struct ConsolidationInput {
    KindTitle title;    // Txtloaibaocao: the target's kind title and its kind
    QString period;     // Txtkybaocao
    QString block;      // Txtkhoidonvi: the header's block of units
    QString headerUnit; // Txttendonvi: whom the report is made out for
    QString ownName;    // the own unit's name (thongtinchung)
    WindowMode mode = WindowMode::View; // the window's mode
    QString rateKP, rateDP; // remittance rates for the line arithmetic
};

// The inputs chosen (the first half of TongHopBaoCaoCapDuoi).
struct InputChoice {
    // The refusal to show ("no input", "duplicate"); empty when chosen.
    QString message;
    // The header's unit name afterwards: the own unit's report of a block
    // is made out for "<own name>(<block>)", the block put in once.
    QString headerUnit;
    bool ownUnit = false; // made out for the own unit (block suffix ignored)
    QString block;        // the block the inputs were limited to, "" none
    QList<qint64> admitted; // every input report of the period and block
    QList<qint64> chosen;   // per unit and input kind, no day twice
    QList<qint64> first;    // per unit and input kind, the chosen report starting first
    QList<qint64> last;     // ... and the one ending last
};

// Messages of the consolidation, as the window shows them.
QString noInputMessage();
QString consolidationFailedMessage();
QString noRowsMessage();

// Input kind codes of a target kind ("B15-" -> B14-, B15-, B15b); empty for a
// kind the consolidated book does not offer.
QStringList inputKinds(KindCode kind, bool ownUnit);

// Chooses the inputs of the target: admitted periods, block, input kinds,
// no-input and duplicate refusals, the non-overlapping choice and the picks.
InputChoice chooseInputReports(const WriteContext& ctx, const ConsolidationInput& in);

struct ConsolidationResult {
    bool ok = false;
    // Shown by the window: the failure message when not ok; for a
    // landscape book that received no row, the note that says so (ok).
    QString message;
    LineTask task = LineTask::None; // the line arithmetic's step after the computation
    // Landscape: the work table and the consolidated book's table of the
    // rows (TenBangTam, TenBangMau), and whether any row was built.
    QString workTable;
    QString storedTable;
    int rows = 0;
};

// The portrait branch: lines of the chosen reports into `chitieuNSCDtemp`,
// re-coded and counted, then TinhBaoCaoTongHop. One transaction.
ConsolidationResult consolidatePortrait(const WriteContext& ctx, const ConsolidationInput& in, const InputChoice& choice);

// The landscape branch: the work table emptied (or made), its rows built,
// ordered and numbered, the formula columns and display texts. One
// transaction.
ConsolidationResult consolidateLandscape(const WriteContext& ctx, const ConsolidationInput& in, const InputChoice& choice);

// The work table and the consolidated book's table of a landscape kind.
QString landscapeWorkTable(KindCode kind);
QString landscapeStoredTable(KindCode kind);

// The summary books' formula columns of every row of `table` of the work
// database, an empty column counted as 0: seven statements in their fixed
// order.
bool computeFormulaColumns(const db::Database& work, const QString& table, QString* error = nullptr);

// DinhDangCotSoNgang: the display twins of the kind's figure columns of
// every row of `table` of the work database rewritten from the values, empty
// for 0 or an empty value; two decimals for `chiKDDV` of B12 and B19.
bool DinhDangCotSoNgang(const db::Database& work, const QString& table, KindCode kind, QString* error = nullptr);

// The figure columns whose twins DinhDangCotSoNgang writes for a kind.
QStringList landscapeFigureColumns(KindCode kind);

} // namespace budget
