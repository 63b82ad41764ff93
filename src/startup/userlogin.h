#pragma once
// Writes of the login: a password kept in an older or weaker form is stored
// again, hashed with today's rounds, once the user has typed it right.
#include "platform/db/session.h"

#include <QtCore/QString>

namespace users {

// Replaces the password of user `id` by a fresh hash of `typed`, only while
// it still holds `stored` (another machine may have changed it since the list
// was read). One transaction; false, with a log entry, when it cannot be written.
bool rehashPassword(const db::Database& reference, qint64 id, const QString& stored, const QString& typed);

} // namespace users
