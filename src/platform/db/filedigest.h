#pragma once
// What identifies a copy of a database file, and the copy of a file a
// connection holds under its read lock (see filecopy.h for the copies).
#include "platform/db/writeobstacle.h"

#include <QtCore/QString>

struct sqlite3;

namespace db {

// What identifies a copy's bytes: their number, the engine's change counter
// in its header (bytes 24-27) and their SHA-256 hash (hex).
struct FileDigest {
    qint64 size = -1;
    qint64 changeCounter = -1;
    QString sha256;
    bool operator==(const FileDigest&) const = default;
};

// The bytes of the database attached as `schema` to the connection `h`,
// which holds its read lock (an open transaction that has read it), written
// whole over `target` as WholeFileWriter writes: no commit can fall in the
// middle of them, and a connection holding several files so copies them in
// one state. `digest` receives what identifies the bytes written. `why`
// tells the cause of a failure (the source's disk failing, a full disk, a
// refused folder or file ...).
bool copyHeldDatabase(sqlite3* h, const QString& schema, const QString& target, FileDigest* digest,
                      WriteObstacle* why = nullptr);

// What identifies a file's bytes as they stand, read through the engine's
// file layer. False when it cannot be read (`why` then names a failing disk
// or a folder gone).
bool digestOf(const QString& path, FileDigest* out, WriteObstacle* why = nullptr);

} // namespace db
