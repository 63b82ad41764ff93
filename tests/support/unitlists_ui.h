#pragma once
// The hidden unit and department list windows the start-up registers; a
// window test that registered them deletes them before the next test.
#include "core/globals.h"

#include <utility>

namespace testsupport {

inline void deleteUnitListWindows()
{
    for (WindowSlot SharedState::*slot : {&SharedState::gDsDoiTuong, &SharedState::gDsDoiTuongKT, &SharedState::gDsPhongBan,
                                        &SharedState::gDsPhongBanKT, &SharedState::gDsPhongBanNSCD})
        delete std::exchange(G().*slot, nullptr);
}

} // namespace testsupport
