/*
 * Reads the rights and the busy flags of the shared state for a window that is about to go on. A
 * refusal or a view-only answer is told through the notifier before it is returned, so the caller
 * only has to act on the result. A login that is given up returns empty without a message.
 */
#include "ui/rightscheck_ui.h"
#include "core/globals.h"
#include "core/rights.h"
#include "core/shell.h"

namespace {
// The edit right is tested first, so with letter "k" a user holding both "ks" and "kx" gets "s".
QString editOrView(const QString& letter)
{
    const QString& q = G().gQuyenHan;
    if (rights::holds(q, letter + u's'))
        return QStringLiteral("s");
    if (rights::holds(q, letter + u'x'))
        return QStringLiteral("x");
    return QString();
}
} // namespace

QString KiemTraQuyen(const QString& area, Notifier& notifier)
{
    SharedState& g = G();
    const QString a = area.toLower();
    QString result;
    if (a == QLatin1String("t") || a == QLatin1String("k") || a == QLatin1String("n")) {
        result = editOrView(a);
    } else if (a == QLatin1String("q")) {
        // Cleared before the login, so that what an earlier login left there cannot answer for
        // this one. With no login function set, the test below runs on the cleared string.
        g.gQuyenQuanTri.clear();
        if (shell::windows().adminLogin && !shell::windows().adminLogin())
            return QString();
        if (rights::holds(g.gQuyenQuanTri, QStringLiteral("q")))
            result = QStringLiteral("q");
    }

    QString message;
    if (a == QLatin1String("q") && result.isEmpty())
        message = rights::adminOnlyMessage();
    else if (result.isEmpty() && a != QLatin1String("q"))
        message = rights::noRightMessage();
    else if (result == QLatin1String("x"))
        message = rights::viewOnlyMessage();
    // View-only still returns "x" after its message. The wait cursor is turned off only when
    // something was told; a granted "s" or "q" leaves it as it was.
    if (!message.isEmpty()) {
        notifier.tell(message);
        shell::waitCursor(false);
    }
    return result;
}

bool KiemTraDangLam(Notifier& notifier)
{
    SharedState& g = G();
    if (!g.gDangNhapChungTu && !g.gDangNhapTaiSan && !g.gDangNhapBaoCao && !g.gDangNhapSoDu && !g.gDangNhapVatTu &&
        !g.gDangMoTraCuu)
        return false;
    std::optional<QString> active;
    if (shell::windows().activeWindowName)
        active = shell::windows().activeWindowName();
    // Without the name of an active window the answer is "not busy", even when a flag is set.
    if (!active)
        return false;
    // The main window in front while a lookup is open does not count as busy, unless
    // gDangNhapVatTu is set too.
    if (active->compare(QLatin1String(kMainWindowName), Qt::CaseInsensitive) == 0 && !g.gDangNhapVatTu &&
        g.gDangMoTraCuu)
        return false;
    notifier.tell(QStringLiteral("Phải kết thúc công việc đang làm mới có thể thực hiện chức năng này được!"));
    return true;
}
