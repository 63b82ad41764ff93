/*
 * Logs a failed access and chooses the user's message: the busy text when the session's last error
 * was a busy file, else a general one.
 */
#include "startup/writefailure.h"

#include "startup/datafiles.h"
#include "startup/log.h"
#include "startup/writecontext.h"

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
    // Logged before the session is looked at, so unlike in writeFailure a missing session still
    // leaves an entry.
    GhiLog(where + QStringLiteral(" : ") + engineText);
    return ctx.session && ctx.session->lastErrorBusy() ? datafiles::busySaveMessage() : accessFailedMessage();
}
