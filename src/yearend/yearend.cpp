/*
 * Gives the year-end commands their common refusal and failure texts, and keeps one callback for
 * the whole process through which progress text reaches whatever notice the window code has
 * connected.
 */
#include "yearend/yearend.h"
#include "mainwindow/menus.h"
#include "core/log.h"
#include "core/notifier.h"
#include "core/shell.h"
#include "core/writecontext.h"

namespace yearend {

QString rightsMessage()
{
    return QStringLiteral("Phải có quyền nhập sửa dữ liệu kế toán mới được phép dùng chức năng này!");
}

bool mayEditAccounts(const WriteContext& ctx, Notifier& notifier)
{
    if (ctx.has(QStringLiteral("Ks")))
        return true;
    notifier.tell(rightsMessage());
    return false;
}

QString failureMessage(const QString& menuKey)
{
    QString caption = mainwindow::designedCaption(menuKey);
    // An empty caption has no first character to change; the message then ends after its fixed
    // opening words.
    if (!caption.isEmpty())
        caption[0] = caption[0].toLower();
    return QStringLiteral("Gặp lỗi khi đang ") + caption;
}

void reportFailure(const QString& routine, const QString& menuKey, const QString& error, Notifier& notifier)
{
    shell::waitCursor(false);
    notifier.dismiss();
    GhiLog(routine + QStringLiteral(" : ") + error);
    notifier.tell(failureMessage(menuKey));
}

namespace {
std::function<void(const QString&)>& updater()
{
    // Built on first use, so a callback can be installed at any point of start-up.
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
    // Without an installed callback the text is dropped, so a command can run with no window.
    if (updater())
        updater()(text);
}

} // namespace yearend
