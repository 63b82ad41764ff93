/*
 * Keeps one process-wide record of status text, year and menu captions, which each setter updates
 * before calling its listener callback, if one is set.
 */
#include "core/shell.h"

#include <QtCore/QHash>

namespace shell {

namespace {
struct State {
    QString status;
    QString year;
    QHash<QString, QString> captions; // key lower-cased
    Listener listener;
    WindowServices services;
};
State& st()
{
    // Built on the first call, so static initialisers elsewhere can already use it.
    static State s;
    return s;
}
} // namespace

QString contactLine()
{
    return QStringLiteral("Dorvanel - Kế toán công đoàn");
}

QString statusLineFor(const QString& financePath)
{
    return contactLine() + QStringLiteral(" - File dữ liệu : ") + financePath;
}

void setStatusText(const QString& text)
{
    st().status = text;
    if (st().listener.statusChanged)
        st().listener.statusChanged(text);
}

QString statusText()
{
    return st().status;
}

void setYearText(const QString& year)
{
    st().year = year;
    if (st().listener.yearChanged)
        st().listener.yearChanged(year);
}

QString yearText()
{
    return st().year;
}

void setMenuCaption(const QString& key, const QString& caption)
{
    st().captions.insert(key.toLower(), caption);
    // The listener gets the key as the caller spelled it: "mnuX" is stored under "mnux" but passed
    // on as "mnuX".
    if (st().listener.menuCaptionChanged)
        st().listener.menuCaptionChanged(key, caption);
}

QString menuCaption(const QString& key)
{
    return st().captions.value(key.toLower());
}

void reset()
{
    // Listener and services stay installed, and no callback announces the clearing.
    st().status.clear();
    st().year.clear();
    st().captions.clear();
}

void setListener(Listener l)
{
    // Replaces all three callbacks together; values set earlier are not replayed.
    st().listener = std::move(l);
}

WindowServices& windows()
{
    return st().services;
}

void waitCursor(bool on)
{
    if (st().services.waitCursor)
        st().services.waitCursor(on);
}

} // namespace shell
