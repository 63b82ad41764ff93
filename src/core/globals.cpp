/*
 * Keeps one SharedState, built on first use and reset in place.
 */
#include "core/globals.h"

namespace {
SharedState& storage()
{
    static SharedState s;
    return s;
}
} // namespace

SharedState& G()
{
    return storage();
}

void resetSharedState()
{
    storage() = SharedState{};
}
