#include "yearend/yearend.h"
#include "mainwindow/menus.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/shell.h"
#include "core/writecontext.h"

namespace yearend {

QString rightsMessage()
{
    return QStringLiteral("Phải có quyền nhập sửa dữ liệu kế toán mới được phép dùng chức năng này!");
}

bool mayEditAccounts(const WriteContext& ctx)
{
    if (ctx.has(QStringLiteral("Ks")))
        return true;
    showNotice(rightsMessage(), QStringLiteral("ok"));
    return false;
}

QString failureMessage(const QString& menuKey)
{
    QString caption = mainwindow::designedCaption(menuKey);
    if (!caption.isEmpty())
        caption[0] = caption[0].toLower();
    return QStringLiteral("Gặp lỗi khi đang ") + caption;
}

void reportFailure(const QString& routine, const QString& menuKey, const QString& error)
{
    shell::waitCursor(false);
    dismissNotice();
    GhiLog(routine + QStringLiteral(" : ") + error);
    showNotice(failureMessage(menuKey), QStringLiteral("ok"));
}

namespace {
std::function<void(const QString&)>& updater()
{
    static std::function<void(const QString&)> u;
    return u;
}
} // namespace

void setNoticeUpdater(std::function<void(const QString&)> update)
{
    updater() = std::move(update);
}

void updateNotice(const QString& text)
{
    if (updater())
        updater()(text);
}

} // namespace yearend
