/*
 * Tests rights texts by plain substring search, ignoring case, and turns the outcome into a
 * message; an empty message means permission.
 */
#include "core/rights.h"

namespace rights {

QString allRights()
{
    return QStringLiteral("QKs-Ts-Ns");
}

bool holds(const QString& rightsText, const QString& letters)
{
    return rightsText.contains(letters, Qt::CaseInsensitive);
}

QString viewOnlyMessage()
{
    return QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!");
}

QString noRightMessage()
{
    return QStringLiteral("Bạn không có quyền thực hiện công việc này!");
}

QString adminOnlyMessage()
{
    return QStringLiteral("Phải có quyền quản trị mới được phép sử dụng chức năng này!");
}

// Edit is asked before view. With "Kx-Ts", area k finds no "ks" but finds "kx" and gets the
// view-only message, t gets an empty text, and a word outside q, k, t and n passes on any "s".
QString writeRefusal(const QString& rightsText, const QString& area)
{
    const QString a = area.toLower();
    if (a == QLatin1String("q"))
        return holds(rightsText, a) ? QString() : adminOnlyMessage();
    const bool one = a == QLatin1String("k") || a == QLatin1String("t") || a == QLatin1String("n");
    if (one ? holds(rightsText, a + u's') : holds(rightsText, QStringLiteral("s")))
        return QString();
    if (one ? holds(rightsText, a + u'x') : holds(rightsText, QStringLiteral("x")))
        return viewOnlyMessage();
    return noRightMessage();
}

} // namespace rights
