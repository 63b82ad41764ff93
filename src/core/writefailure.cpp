#include "core/writefailure.h"

#include "core/log.h"
#include "core/writecontext.h"

QString writeFailure(const WriteContext& ctx, const QString& where, const QString& otherwise)
{
    if (!ctx.session)
        return otherwise;
    GhiLog(where + QStringLiteral(" : ") + ctx.session->lastError());
    return ctx.session->lastErrorBusy() ? datafiles::busySaveMessage() : otherwise;
}

QString accessFailedMessage()
{
    return QStringLiteral("Gặp lỗi khi truy cập dữ liệu!");
}

QString accessFailure(const WriteContext& ctx, const QString& where, const QString& engineText)
{
    GhiLog(where + QStringLiteral(" : ") + engineText);
    return ctx.session && ctx.session->lastErrorBusy() ? datafiles::busySaveMessage() : accessFailedMessage();
}

QString datafiles::busySaveMessage()
{
    return QStringLiteral("Chưa ghi được vì máy khác đang ghi dữ liệu vào các file này quá lâu.\r\n"
                          "Số liệu vừa nhập vẫn còn nguyên, cần đợi một lát rồi ghi lại!");
}
