#pragma once
// A writer's answer read the way most tests ask it: the row written (0 when
// nothing was), or whether it was done, with its message into `error`.
#include "core/writeresult.h"

namespace testsupport {

inline qint64 written(const WriteResult& r, QString* error = nullptr)
{
    if (error)
        *error = r.message;
    return r.ok ? r.id : 0;
}

inline bool done(const WriteResult& r, QString* error = nullptr)
{
    if (error)
        *error = r.message;
    return r.ok;
}

} // namespace testsupport
