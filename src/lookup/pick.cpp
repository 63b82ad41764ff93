#include "lookup/pick.h"
#include "core/globals.h"

namespace lookup {

const QString kNothingPicked = QStringLiteral("frmthamkhaodat");

void clearSharedPick()
{
    SharedState& g = G();
    g.gKetQuaTraCuu = kNothingPicked;
    g.gKetQuaTraCuu2.clear();
    g.gTuNgay.clear();
    g.gDenNgay.clear();
}

void sharePick(const Pick& p)
{
    SharedState& g = G();
    g.gKetQuaTraCuu = p.first;
    g.gKetQuaTraCuu2 = p.second;
    g.gTuNgay = p.third;
    g.gDenNgay = p.fourth;
    g.gBanGhiDaChon = p.row;
}

void shareUnitPick(const Pick& p)
{
    sharePick(p);
    G().gTuNgayChuan = p.code;
    G().gDenNgayChuan = p.sortKey;
}

} // namespace lookup
