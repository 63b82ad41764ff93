#include "startup/platformhooks_ui.h"
#include "platform/forms/notifier.h"
#include "platform/report/reportrunner.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"
#include "core/writefailure.h"

void installPlatformHooks()
{
    forms::setNotifier([](const QString& text, const QString& kind) { return HienThongBao(text, kind); });
    // The engine's words go to the log, the user hears the system's own.
    forms::setAccessErrorNotice([](const QString& errorText) {
        HienThongBao(accessFailure(fromSharedState(), QStringLiteral("Truy cập dữ liệu"), errorText), QStringLiteral("ok"));
    });
    report::ReportRunner::setProgramFolder([] { return G().gThuMucChuongTrinh; });
}
