#pragma once
// A writer's answer read the way most tests ask it: the row written (0 when
// nothing was), or whether it was done, with its message into `error`.
#include "core/writeresult.h"

namespace testsupport {

// What a save refused on a failing disk says when no folder is named.
inline const QString kShareAway = QStringLiteral("Chưa ghi được vì ổ đĩa chứa các file dữ liệu bị lỗi khi đọc, ghi.\r\nSố liệu"
                                                 " vừa nhập vẫn còn nguyên, cần kiểm tra lại ổ đĩa (hoặc đường nối mạng tới"
                                                 " nó) rồi ghi lại!");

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
