#pragma once
// A voucher line's cells for the line rules' tests: the columns given, the
// rest empty.
#include "vouchers/voucherlines.h"

#include <initializer_list>
#include <utility>

namespace voucherlinestest {

inline vouchers::lines::Cells line(std::initializer_list<std::pair<int, const char*>> cells)
{
    vouchers::lines::Cells c;
    for (const auto& [col, text] : cells)
        c[col] = QString::fromUtf8(text);
    return c;
}

} // namespace voucherlinestest
