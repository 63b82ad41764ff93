#pragma once
// What the user is told when a write or a scratch step fails: never the
// engine's words (they go to the log). A file that another machine kept
// longer than the write waits is said as the voucher save says it, and what
// was typed stays.
#include <QtCore/QString>

struct WriteContext;

// Logs the session's last error under `where`; returns the busy message when
// another machine kept the files too long, else `otherwise`.
QString writeFailure(const WriteContext& ctx, const QString& where, const QString& otherwise);

// The same for a failure reported by a bound data view or a read: logs
// `engineText` under `where`; the busy message when the session's last
// failure was a busy file, else accessFailedMessage().
QString accessFailure(const WriteContext& ctx, const QString& where, const QString& engineText);

// The wording of a failed read or scratch step, shown in place of the
// engine's words.
QString accessFailedMessage();

namespace datafiles {
// A save that waited its full time for another machine's save and still could
// not write: what the user is told (the engine's words go to the log only).
QString busySaveMessage();
}
