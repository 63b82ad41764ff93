#pragma once
#include "platform/windowlayer.h"
// Runs the slips of a voucher's print data through a print control, each
// into its own preview window, in order; a missing layout or a failure ends
// the run with a message and the previews already shown stay.
#include "vouchers/voucherprint.h"

#include <QtCore/QList>

class QMdiArea;
class QWidget;

namespace report {
class ReportRunner;
}

namespace voucherprint {

// This machine's print settings as the run holds them now.
PrintChoices printChoices();

// kieuIn: the A4 answer of this click (KieuInChungTuGhiSo): "" not asked yet,
// "InA4" or "InA5"; the journal vouchers ask once when they are long.
// Returns the previews opened.
QList<QWidget*> printSlips(const Plan& plan, report::ReportRunner& runner, QMdiArea* area, QString& printKind);

// The layout file of a slip as it would run (the A4 answer applied).
QString layoutOf(const Slip& slip, const QString& printKind);

// Hands one slip to the print control: reset when the slip says so, layout,
// title, formula entries, rows and preview position.
void prepareSlip(const Slip& slip, report::ReportRunner& runner, const QString& printKind);

} // namespace voucherprint
