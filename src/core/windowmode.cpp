#include "core/windowmode.h"

WindowMode windowModeOf(const QString& word)
{
    const auto is = [&](const char* w) { return word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; };
    if (is("xem"))
        return WindowMode::View;
    if (is("nap"))
        return WindowMode::New;
    if (is("sua"))
        return WindowMode::Edit;
    return WindowMode::Other;
}

QString modeWord(WindowMode mode)
{
    switch (mode) {
    case WindowMode::View:
        return QStringLiteral("xem");
    case WindowMode::New:
        return QStringLiteral("nap");
    case WindowMode::Edit:
        return QStringLiteral("sua");
    case WindowMode::Other:
        break;
    }
    return QString();
}
