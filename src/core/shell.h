#pragma once
// What windowless routines hand to the main window: the status line, the
// captions of menu items they name by key, the wait cursor, and the windows
// only the window layer can show (the administrator login, the active window's
// name). The routines write here; the main window shows what is here and
// installs the window services at start-up. Tests read the values back.
#include <QtCore/QString>
#include <functional>
#include <optional>

namespace shell {

// Fixed contact line of the status bar.
QString contactLine();
// Status line naming the finance file in use: contact line, " - File dữ liệu : "
// and the path.
QString statusLineFor(const QString& financePath);

void setStatusText(const QString& text);
QString statusText();

// The working year the main window's year box shows.
void setYearText(const QString& year);
QString yearText();

// Caption of a menu item by its key ("mnukhoasoketoan", "mnuinchungtu", ...);
// an empty text means "as designed".
void setMenuCaption(const QString& key, const QString& caption);
QString menuCaption(const QString& key);
// Forgets every caption, the status text and the year (tests, a new run).
void reset();

// The main window's side: told of each change.
struct Listener {
    std::function<void(const QString& text)> statusChanged;
    std::function<void(const QString& key, const QString& caption)> menuCaptionChanged;
    std::function<void(const QString& year)> yearChanged;
};
void setListener(Listener l);

// Window services installed by the window layer.
struct WindowServices {
    // Shows the login window modally in the administrator mode; false when
    // the user left it with "Kết thúc" (or Esc).
    std::function<bool()> adminLogin;
    // Object name of the active window, or nothing when there is none.
    std::function<std::optional<QString>()> activeWindowName;
    // Hourglass on (true) or the normal arrow (false).
    std::function<void(bool)> waitCursor;
};
WindowServices& windows();

// Shorthands that do nothing while no window layer is installed.
void waitCursor(bool on);

} // namespace shell
