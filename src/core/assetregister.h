#pragma once
// Asset register of one year: completes the work table `tscdtemp` (rows copied
// from TSCD by the caller, `nam10` set) with each asset's opening, movements
// and closing of quantity and cost in `nam1`..`nam8`, the vouchers of the
// year's cost movements in `quycach` and their reasons in `phukien`, and drops
// the assets that have nothing to show for the year.
#include <QtCore/QString>

#include "core/notifier.h"
#include "platform/db/session.h"

struct WriteContext;

// ctx: the work file written and the assets file read (a book passes its
// own; others the run's). nam: the year as four characters ("2015"). All rows or none: returns false
// after logging and telling the user (through `notifier`) when a step fails.
bool LapSoTSCDTheoNam(const WriteContext& ctx, const QString& nam, Notifier& notifier = messageBox());

// The register's rows that `where` picks (a WHERE clause over the register
// row `t`, its values `params`) copied whole into the emptied `tscdtemp` and
// completed for the year as LapSoTSCDTheoNam completes them, each row written
// once: what the copy and LapSoTSCDTheoNam leave. All or nothing, told as
// LapSoTSCDTheoNam tells a failure.
bool copyYearRegister(const WriteContext& ctx, const QString& nam, const QString& where, const db::Params& params,
                      Notifier& notifier = messageBox());
