#pragma once
// Opening the five databases of the run, the lock date and the unit settings.
#include <QtCore/QString>

#include "core/notifier.h"

// Opens, in this order, the active finance file (reading the lock date on the
// way), the active reference file, the machine's own reference file, the
// active assets file and the work database, and names the finance file in the
// status line. Returns false when one or more failed to open; the others are
// opened all the same. A file that fails keeps what its handle held before.
// Nothing is opened when the session folder beside the data files takes no
// session while the data folder takes files (see openRefusal). What the user
// is told goes through `notifier`.
bool MoCacFileDuLieu(Notifier& notifier = messageBox());
// Why the last MoCacFileDuLieu opened none of the files, already told to the
// user ("" when it opened them): the session folder beside them could not be
// used.
QString openRefusal();

namespace db {
class Database;
}
// The work database is the machine's scratch (the books' rows, the summaries):
// its commits are not synced to the disk. A crash of the program loses nothing
// (the system keeps what was written); a power cut may leave it damaged, and
// the start-up check then replaces it with its template. The finance,
// reference and assets files keep their full sync and their joint commits.
void workFileUnsynced(const db::Database& work);

// Mode "Taocaption" (letter case ignored) only rebuilds the caption of the
// lock command from gNgayKhoaSo; any other mode first reads the lock date from
// the finance file into gNgayKhoaSo (" " when the books are open), creating
// the table `khoa` with one open row when the file has none. A stored value
// that is not a valid date is reported and counts as not locked.
void DocNgayKhoaSo(const QString& mode, Notifier& notifier = messageBox());

namespace lockbooks {
// Mode word left in gNgayKhoaSo that puts the year dialog into lock mode (the
// lock command sets it before showing the dialog).
inline constexpr const char16_t* kLockBooksMode = u"datlaikhoasoketoan";
} // namespace lockbooks

// Reads the unit's settings from `thongtinchung` of the reference file in use
// and the print layout from the machine's own one, and sets the caption of the
// print-layout command.
void DocThongTinChung();
// The unit's settings (DocThongTinChung), then the reference lists built on
// them (NapDanhMucThamKhao), under one lock of each file: on a share each
// lock is a round trip. False when a list cannot be opened.
bool readSettingsAndLists();

// The number at the start of a text, as the old engine's Val read it
// ("12,5" gives 12, "30%" 30, "abc" 0).
double leadingValue(const QString& text);
