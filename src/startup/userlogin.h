#pragma once
// Writes and reads of the login: a password kept in an older or weaker form
// is stored again, hashed with today's rounds, once the user has typed it
// right; and the mark that users were set for a body's data.
//
// The mark: once a user is saved, the finance file, the reference file and
// the machine's own reference file (for this data folder) each carry a row of
// `dauhieunguoidung`. A rebuilt or damaged reference file cannot take the mark
// of the other two with it, so a user list found empty, missing or rebuilt
// where the mark stands is a lost list: the login refuses everyone. Only a
// list emptied on purpose through the users' writes clears the mark.
#include "platform/db/session.h"

#include <QtCore/QString>

struct WriteContext;

namespace users {

// Replaces the password of user `id` by a fresh hash of `typed`, only while
// it still holds `stored` (another machine may have changed it since the list
// was read). One transaction; false, with a log entry, when it cannot be written.
bool rehashPassword(const db::Database& reference, qint64 id, const QString& stored, const QString& typed);

// Name of the table of the mark.
inline const QString kMarkTable = QStringLiteral("dauhieunguoidung");

// Inside the caller's transaction (every write of the user list calls it):
// sets the mark in every file of the context when the reference file's user
// list holds a row, and clears it when the list holds none. False when a
// file could not be written.
bool syncMark(const WriteContext& ctx);

// Whether users were set for the data in use: a mark in the finance file, in
// the reference file or, for this data folder, in the machine's own file.
bool markStands(const WriteContext& ctx);

// The data folder key the machine's own file keeps its marks under.
QString folderKey(const WriteContext& ctx);

// The refusal of a login over a lost user list, naming the reference file.
QString lostListMessage(const QString& referenceFile);

} // namespace users
