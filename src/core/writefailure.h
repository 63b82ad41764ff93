#pragma once
// What the user is told when a write or a scratch step fails: never the
// engine's words (they go to the log). The causes the user can act on are
// told apart and named: another machine that kept the files longer than the
// write waits, a full disk, a file or a folder without write permission; each
// message says that what was typed stays, and what to do before writing again.
#include <QtCore/QString>
#include <QtCore/QStringList>

struct WriteContext;

namespace db {
struct WriteObstacle;
}

// How a failure message speaks of the write: what did not happen, what stays
// as it was, and the word for doing it again. The default is a save of what
// the user typed.
struct FailureWords {
    QString notDone = QStringLiteral("Chưa ghi được");
    QString kept = QStringLiteral("Số liệu vừa nhập vẫn còn nguyên");
    QString again = QStringLiteral("ghi lại");
};

// The wording of a failed read or scratch step, shown in place of the
// engine's words.
QString accessFailedMessage();

// The message for an obstacle, "" for none.
QString obstacleMessage(const db::WriteObstacle& o, const FailureWords& words = {});

// The message for the session's last failure when its cause is one of those
// above, else "". `schemas` are the files the write touches, in the order they
// are looked at for a missing permission; empty: every file of the context.
QString writeObstacleMessage(const WriteContext& ctx, const QStringList& schemas = {},
                             const FailureWords& words = {});

// Logs the session's last error under `where`; returns the message of its
// cause when it is one of those above, else `otherwise`.
QString writeFailure(const WriteContext& ctx, const QString& where, const QString& otherwise,
                     const QStringList& schemas = {}, const FailureWords& words = {});

// The same for a failure reported by a bound data view or a read: logs
// `engineText` under `where`; the message of its cause when the session's last
// failure is one of those above, else `otherwise`.
QString accessFailure(const WriteContext& ctx, const QString& where, const QString& engineText,
                      const QString& otherwise = accessFailedMessage(), const QStringList& schemas = {},
                      const FailureWords& words = {});


// What the start of the program says of the data files it cannot write: a
// file the engine opened read-only, a folder or a disk that takes no write.
// The program goes on (what is stored can be looked at). "" for none.
QString readOnlyAtStartMessage(const db::WriteObstacle& o);
// What the start says when the machine's own data folder, where each copy of
// the program keeps its work files, takes no write: a full disk or a folder
// without write permission; or when its disk fails its reads and writes, or
// the folder is gone. The program ends after it. "" for none.
QString cannotStartMessage(const db::WriteObstacle& o);
// What the start says, before it offers the machine's own files, when the
// data files in use could not be read for their disk failing or their folder
// gone, or not brought up to date for their disk full: nothing of them was
// repaired or replaced. "" for other kinds.
QString unreachableAtStartMessage(const db::WriteObstacle& o);
// What the start says of data files left with a save cut short on another
// machine whose record this machine cannot see (they are not opened).
QString savedRecordAwayMessage(const db::WriteObstacle& o);

namespace datafiles {
// A save that waited its full time for another machine's save and still could
// not write: what the user is told (the engine's words go to the log only).
QString busySaveMessage();
}
