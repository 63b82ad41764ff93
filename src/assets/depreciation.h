#pragma once
// The yearly depreciation table: which assets a year's table takes, their cost
// and residual value at the end of that year (read from their ledgers), the
// rate applied and the year's amount. The table is computed into the work
// table `haomontscdtemp`; saving it into the assets file is the asset writer's.
//
// Rate convention: a shown rate below 100 is a yearly percentage of the cost,
// 100 or more is itself the year's amount of money; an amount never exceeds
// the asset's residual value.
#include "platform/db/session.h"

#include <QtCore/QString>

struct WriteContext;

namespace assets {

// Whether year `nam` ("2009") takes the rates of the old rules (before 2010);
// the window tells the user before the computation.
bool usesOldRates(const QString& nam);

// The older-rates notice.
QString oldRatesNotice();

// The amount text of a rate on a cost, both as shown ("12", "10.000.000"):
// a rate below 100 gives rate x cost / 100 rounded to whole units, a rate of
// 100 or more is the amount itself. "S" when the figures cannot be worked out.
QString depreciationAtRate(const QString& rateValue, const QString& originalCost);

// Computes the table of year `nam` into haomontscdtemp of the work database
// (its rows replaced): the depreciable assets held at the end of the year
// (kind code below "7", in use or disposed after 31/12, increased on or before
// 31/12, year of entry not after the year), each with the cost and residual
// value of its last ledger row up to the year that still holds a quantity
// (the year's own depreciation rows left out, so that a saved year recomputed
// reads the values before its depreciation), the asset's rate (before 2010
// the latest older table's rate of its kind), and the amount capped at the
// residual value. An amount that cannot be worked out stays empty.
// False after logging when a statement fails; the work table is then as the
// failure left it (it holds nothing of record).
bool TinhHaoMonNam(const WriteContext& ctx, const QString& nam);

// Total of the amounts of `table` ("haomontscd": the saved rows of year `nam`
// in the assets file; "haomontscdtemp": every row of the work table) as shown
// ("1.900.000"); "" when there is no amount.
QString TinhTongHaoMon(const WriteContext& ctx, const QString& table, const QString& nam);

// The years that have a saved table, newest first.
QStringList depreciationYears(const WriteContext& ctx);

// A year as the year box may hold it: exactly four digits.
bool isValidYear(const QString& nam);

} // namespace assets
