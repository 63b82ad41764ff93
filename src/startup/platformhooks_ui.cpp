#include "startup/platformhooks_ui.h"
#include "platform/forms/notifier.h"
#include "platform/report/reportrunner.h"
#include "core/globals.h"
#include "core/messages.h"

void installPlatformHooks()
{
    forms::setNotifier([](const QString& text, const QString& kind) { return HienThongBao(text, kind); });
    report::ReportRunner::setProgramFolder([] { return G().gThuMucChuongTrinh; });
}
