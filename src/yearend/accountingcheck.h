#pragma once
// The check of the year's vouchers: silent repairs of what older editions and
// imports leave behind, then the posting check of every voucher line, the
// faulty lines listed for the results window (the finance file's `temp` and
// the stored query `Qrtracuu`). One write over the finance file, the
// reference file and the work database; the change stamps stay.
#include "core/carrymark.h"
#include "core/writeresult.h"

#include <QtCore/QString>

#include <functional>

#include "core/notifier.h"

struct WriteContext;
struct RunContext;

namespace accountingcheck {

// "Gặp lỗi khi đang kiểm tra dữ liệu kế toán": a failed check.
QString checkFailedMessage();
// The check edits the accounts: the accounting right, as its menu command asks.
inline constexpr WriterDecl kAccountingCheckWriter{"KiemTraDuLieuKeToan", WriteRight::Accounting, &checkFailedMessage};

struct Result : WriteResult {
    int faultyLines = 0;      // lines the posting check found faulty
    int listedLines = 0;      // of them, those left in the list (closing vouchers' excused ones out)
    qlonglong vouchers = 0;   // distinct vouchers among the listed rows
    // The carry to the next year that the repaired date keys made out of
    // date (core/carrymark.h).
    carrymark::Carried staleCarry;
};

// The repairs and the check; when a statement failed, the failure told by
// its cause, and no file has changed. `fullStyle`: the unit types its
// accounts in the lines (the posting check's rules).
Result run(const WriteContext& ctx, bool fullStyle);

// Empties the list of faulty lines of an earlier check (`chitietcttemp` of
// the work database), so that no list outlives the check that made it; false
// (with the database's message) when the statement failed.
bool clearList(const WriteContext& ctx, QString* error = nullptr);

// SQL of the result list over the finance file: the results window's list
// of a check.
QString resultSql(const WriteContext& ctx);

// How the results window opens on the list: set by the window layer; it gets
// the distinct voucher count.
using ResultsOpener = std::function<void(qlonglong vouchers)>;
void setResultsOpener(ResultsOpener open);

} // namespace accountingcheck

// The menu command: checks, notice, repairs and check, results. Whether a
// task window is open its window asks first (KiemTraDangLam).
void KiemTraDuLieuKeToan(const RunContext& ctx, Notifier& notifier = messageBox());
