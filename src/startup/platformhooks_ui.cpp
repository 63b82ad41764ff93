#include "startup/platformhooks_ui.h"
#include "platform/db/session.h"
#include "ui/runcontext_ui.h"
#include "platform/forms/dataview.h"
#include "platform/forms/notifier.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportrunner.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "platform/db/writeobstacle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

namespace {
// Marks each key press and click as a new action of the user, for the
// failures told once per action.
class UserActions : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress)
            msg::newUserAction();
        return false;
    }
};
} // namespace

void installPlatformHooks()
{
    forms::setNotifier([](const QString& text) { showNotice(text, NoticeKind::Ok); });
    // The engine's words go to the log, the user hears the system's own, once
    // for one action (a cell that cannot be written fails again as its row
    // is left).
    forms::setAccessErrorNotice([](const QString& errorText) {
        msg::tellOnce(accessFailure(fromSharedState(), QStringLiteral("Truy cập dữ liệu"), errorText));
    });
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(new UserActions(app));
    report::ReportRunner::setProgramFolder([] { return G().gThuMucChuongTrinh; });
    report::ReportRunner::setDataSession([] { return &db::Session::instance(); });
    // A data view a window gives no database of its own reads the process's session.
    forms::DataView::setDefaultSession([] { return &db::Session::instance(); });
    // An export the disk refused is told by its cause, as a save is; the
    // writer leaves a file of that name as it was.
    report::ReportPreview::exportFailureText() = [](const QString& path, const db::WriteObstacle& why) {
        return obstacleMessage(why, {QStringLiteral("Chưa ghi được báo cáo ra file ") + path,
                                     QStringLiteral("File cũ cùng tên (nếu có) vẫn giữ nguyên"), QStringLiteral("ghi lại")});
    };
}
