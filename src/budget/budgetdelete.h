#pragma once
// Deleting a saved budget report without its window: its lines or unit rows,
// its header and, for the own unit's settlement of kind B07 or B08, the
// closing vouchers made from it, in one transaction with the change stamp.
// The window asks its question first and passes the report in.
#include "budget/reportkind.h"
#include "core/carrymark.h"
#include "core/writecontext.h"
#include "core/writeresult.h"

#include <QtCore/QString>

namespace budget {

struct ReportToDelete {
    Book book = Book::Entered;
    qint64 id = 0;
    KindTitle title;  // loaibaocao and its kind
    QString period;   // kybaocao
    QString unitName; // Tendonvi
    QString ownName;  // the own unit's name (unit information)
};

// The wording of every failed write of the budget reports.
QString saveFailedMessage();
// Budget reports take the budget right.
inline constexpr WriterDecl kBudgetDeleteWriter{"Xoá báo cáo", WriteRight::Budget, &saveFailedMessage};

struct ReportDeleted : WriteResult {
    // Closing vouchers dated on or before the lock date were kept.
    bool locked = false;
    int vouchers = 0; // closing vouchers removed
    // What their removal made out of date of a year already carried to the
    // next (core/carrymark.h).
    carrymark::Carried staleCarry;
};

// The message shown when closing vouchers were kept for the lock date.
QString lockedNoDeleteMessage();

// The closing vouchers of a report (ids of chungtu, in id order): for the
// own unit's report of the input book whose title begins "B07" or "B08", the
// tagged vouchers of its period ("(k/cB07-CN)" ...) and, from 2012 on for a
// portrait report, the older untagged ones named "Kết chuyển chi của đơn vị "
// and the period. The period is taken literally.
QList<qint64> closingVouchersOfReport(const WriteContext& ctx, const ReportToDelete& r);

// Deletes the report, in one transaction over the finance file. Its closing
// vouchers go through the voucher writer's delete under a closing-voucher
// context (the K right given here), except those dated on or before the lock
// date, which stay (locked = true).
ReportDeleted deleteReport(const WriteContext& ctx, const ReportToDelete& r);

} // namespace budget
