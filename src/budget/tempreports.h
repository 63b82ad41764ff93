#pragma once
// Temporary settlement reports for the member units that have moved funds
// with the office (union budget items 43 and 44 of the year's voucher lines)
// and have sent no settlement for a period, without the window: which units
// get one and of which kind, and the removal of a period's temporary reports.
// The reports themselves are made by the window's entry steps and saved by
// the budget writer like a typed report; a temporary report carries its
// period's code in `IDphongban` (budgetsave.h, tempPeriodCode).
#include "core/writecontext.h"
#include "core/writeresult.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace budget {

// The kind title of a temporary report for a unit type: B08 for a federation
// agency, B07 for the grassroots kinds, B08b for a directly attached unit;
// "" for a type outside these (no report).
QString temporaryReportTitle(const QString& loaidonvi);

// A unit that gets a temporary report, with its row of the unit list.
struct UnsettledUnit {
    QString name, type, block, code, sortKey;
    QString title; // the report's kind title
};

// The units named on either side of a voucher line of item 43 or 44 of the
// year (any date), found in the unit list (name, case ignored), of a type
// that takes a report and without a report of that kind for `period`
// (ordinary or temporary), by name; each unit once. `named` tells whether any
// such voucher line names a unit at all.
QList<UnsettledUnit> unitsNeedingTempReport(const WriteContext& ctx, const QString& period, bool* named = nullptr);

// The wording of every failed write of the budget reports.
QString saveFailedMessage();
// Budget reports take the budget right.
inline constexpr WriterDecl kTempReportsWriter{"Xoá báo cáo tạm thời", WriteRight::Budget, &saveFailedMessage};

struct TempReportsRemoved : WriteResult {
    int reports = 0; // headers removed
    int lines = 0;   // their lines
};
// Removes the input book's reports marked with the period code `code` and
// only their lines, in one transaction over the finance file.
TempReportsRemoved deleteTemporaryReports(const WriteContext& ctx, int code);

} // namespace budget
