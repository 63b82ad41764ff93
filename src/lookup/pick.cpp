/*
 * Resets or overwrites the shared answer field by field; a unit's pick goes through sharePick
 * first, and its code and sort key are then written beside the common values and row.
 */
#include "lookup/pick.h"
#include "core/globals.h"

namespace lookup {

const QString kNothingPicked = QStringLiteral("frmthamkhaodat");

void clearSharedPick(SharedState& g)
{
    g.gKetQuaTraCuu = kNothingPicked;
    g.gKetQuaTraCuu2.clear();
    g.gTuNgay.clear();
    g.gDenNgay.clear();
}

void sharePick(SharedState& g, const Pick& p)
{
    g.gKetQuaTraCuu = p.first;
    g.gKetQuaTraCuu2 = p.second;
    g.gTuNgay = p.third;
    g.gDenNgay = p.fourth;
    g.gBanGhiDaChon = p.row;
}

void shareUnitPick(SharedState& g, const Pick& p)
{
    sharePick(g, p);
    g.gTuNgayChuan = p.code;
    g.gDenNgayChuan = p.sortKey;
}

} // namespace lookup
