#pragma once
// The rights texts of the users and what they allow, read from a text handed
// in. The windows' checks over the logged-in user (KiemTraQuyen,
// KiemTraDangLam) are in ui/rightscheck_ui.h.
#include <QtCore/QString>

// The rights texts the login gives.
namespace rights {
// Every right: given to anyone while the user list is empty.
QString allRights();
// True when the rights text holds the letters (ignoring case).
bool holds(const QString& rightsText, const QString& letters);
// The messages of the rights check.
QString viewOnlyMessage();
QString noRightMessage();
QString adminOnlyMessage();
// Why a write of `area` ("k" accounting, "t" fixed assets, "n" budget
// reports; "q" the administrator's tools, which take the "Q" right; any
// other word: any area) is refused for the rights text: "" when
// the text holds the area's edit right, else the view-only message or the
// no-right message, as the rights check tells them. Writers ask it before
// they write, whatever the window already checked.
QString writeRefusal(const QString& rightsText, const QString& area);
} // namespace rights
