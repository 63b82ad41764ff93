#pragma once
// The prefill of the portrait report being entered from figures that exist
// already (TrichSoLieuKyTruoc without its window): the period's postings on
// items 43 and 44, the unit's estimate for a settlement, last year's
// settlement for an estimate, the cumulative column from the unit's earlier
// reports of the year, and the opening line from the latest earlier report or
// from the opening balances. It works on the scratch lines `chitieuNSCDtemp`
// of the work database and writes nothing else; the save stores the result.
//
// The earlier reports come from this year's finance file, or, for a period
// that starts on 1 January, from last year's, which is attached read-only
// for the run: it is never made writable, repaired or compacted from here.
// The window checks the header, asks the cumulative question and refreshes
// its grid; what it reads of the header is passed in.
#include "budget/reportkind.h"
#include "budget/reporttasks.h"
#include "core/windowmode.h"
#include "core/writecontext.h"

#include <QtCore/QString>

namespace budget {

// The net amounts of the postings on items 43 and 44 (stored scale) whose
// department on either side is `unit` and whose voucher date key lies in
// [fromKey, toKey] ("yyyymmdd"): lines not marked as reductions less those
// marked (`IDNSCD` = 1). Both 0 when the unit has no such posting.
struct Items4344 {
    double item43 = 0;
    double item44 = 0;
};
Items4344 TinhThuChiMuc4344(const WriteContext& ctx, const QString& unit, const QString& fromKey, const QString& toKey);

// Last year's finance file beside `financePath` (".../TCCD2015.MDB" ->
// ".../TCCD2014.mdb"), found whatever the letter case of its name; the path
// as formed when there is no such file.
QString previousYearFinance(const QString& financePath, const QString& year);

// Where a run reads the unit's earlier reports: this year's finance file, or
// for a period that starts on 1 January last year's, attached read-only for
// the life of the object (make it before any transaction). Last year's file
// that is missing gives no source, silently; one that cannot be read or lacks
// the finance tables gives none and a log entry.
class PreviousReportSource {
public:
    PreviousReportSource(const WriteContext& ctx, const QString& period);
    ~PreviousReportSource();
    PreviousReportSource(const PreviousReportSource&) = delete;
    PreviousReportSource& operator=(const PreviousReportSource&) = delete;

    bool hasSource() const { return !schema_.isEmpty(); }
    bool fromLastYear() const { return lastYear_; }
    // The schema the source's tables are read under ("" without a source).
    const QString& schema() const { return schema_; }
    // "mmdd": earlier reports end on or before it.
    const QString& cutoffDate() const { return cutoff_; }

private:
    db::Session* s_ = nullptr;
    QString schema_;
    QString alias_;
    QString cutoff_;
    bool lastYear_ = false;
};

struct PrefillInput {
    PrefillTasks tasks = 0; // what the run fills besides the estimate lines
    KindTitle title;    // Txtloaibaocao and its kind
    QString period;     // Txtkybaocao
    QString unitName;   // Mtxttendonvi
    QString storedName; // Txttendonvi
    QString headerKind; // Txtloaidonvi
    WindowMode mode = WindowMode::View; // the window's mode
    QString ownName;    // the own unit's name and kind
    QString ownKind;
    bool ownGrassroots = false;
    QString rateKP, rateDP; // for the recompute
    // The answer to the cumulative question (asked by the window before the
    // run, when the column holds figures): false keeps the column.
    bool replaceAccumulated = true;
};

struct PrefillResult {
    bool ok = false;
    // The step the run leaves: None when nothing summed changed,
    // LinesRecomputed after the recompute.
    LineTask task = LineTask::None;
    bool items4344Done = false; // the item 43/44 sums were computed
    Items4344 sums;
    QString error;
};

// The sum of the cumulative column over the scratch lines.
double accumulatedTotal(const WriteContext& ctx);

// The report kinds whose cumulative column the prefill fills: B07- and B07b.
bool hasAccumulatedColumn(KindCode kind);

// One run of the prefill steps in their order (items 43/44, estimate column,
// earlier reports, last year's column, cumulative column, opening line) and
// the recompute when summed figures changed. One transaction on the work
// database (a savepoint in the caller's): all of it or, on a failure, none.
PrefillResult TrichSoLieuKyTruoc(const WriteContext& ctx, const PrefillInput& in, const PreviousReportSource& source);

} // namespace budget
