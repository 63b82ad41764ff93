#pragma once
// File and folder functions of the platform as the program uses them: listing
// with wildcards, the read-only attribute, the modification date, copying over
// an existing file and deleting. Paths use "/".
#include <QtCore/QString>
#include <QtCore/QStringList>

class QByteArray;
class QDateTime;

namespace db {
struct WriteObstacle;
}

namespace files {

// Attribute bits as the program reads and writes them.
enum Attr : int {
    Normal = 0,
    ReadOnly = 1, // no write permission for the owner
    Hidden = 2,   // name starting with "."
    Directory = 16,
    Archive = 32, // every plain file carries it
};

// Names found at a path, folders included, sorted by name. A path that exists
// as written yields its own name, even when it holds '*' or '?' (legal in
// file names here); otherwise the last part may hold the wildcards '*' and '?'
// (letter case ignored). A folder path ending in "/" yields the entries inside
// the folder, "." and ".." first. `ok` is false when the folder cannot be read.
QStringList dir(const QString& path, bool* ok = nullptr);

// Attribute bits of a file or folder; -1 when it cannot be read.
int attributes(const QString& path);
// Applies the read-only bit of `attrs` (the other bits cannot be changed here).
bool setAttributes(const QString& path, int attrs);
bool isReadOnly(const QString& path);

// Last modification of a file; invalid when it cannot be read.
QDateTime modified(const QString& path);

// Copies a file over the target, keeping the source's modification date and
// read-only bit. Fails when the source is not a readable file or the target
// exists read-only or is a folder. The target is replaced in one step: a copy
// that fails half-way leaves the old target as it was; the copy and its name
// are on the disk when it returns. Every write is checked: a full or failing
// disk fails the copy, and `why` tells its cause (a full disk, a refused
// file or folder, a failing disk).
bool copy(const QString& from, const QString& to, QString* error = nullptr, db::WriteObstacle* why = nullptr);

// The whole content of a file in as few requests as a share can take: one
// open, the reads to its end, one close (no look at its size or kind first).
// False, and nothing, when it cannot be opened or a read fails.
bool readWhole(const QString& path, QByteArray* content);

// Whether two paths name one file, whatever way each reaches it (a link, a
// mapped or mounted folder, another letter case on a disk that ignores it,
// another name of the same file): the same real path, or the same device
// and file number. False when either cannot be found.
bool sameFile(const QString& a, const QString& b);

// Deletes a file; a read-only file or a folder is refused.
bool remove(const QString& path, QString* error = nullptr);

// Whether a process with this id runs on this machine.
bool processRunning(qint64 pid);

// This machine's name as it stands in a file name: letters, digits and dots
// as they are, any other character as "_" and its four hexadecimal digits,
// so that no two names become one.
QString machineTag();
// The same of a machine named `host`.
QString hostTag(const QString& host);
// A file of this running process, for files that several processes started
// from one folder each keep apart: prefix, this machine's name, "+", a token
// drawn for this run (two copies whose machines have one name and whose
// processes one id still differ), "-", this process's id, suffix.
QString processFileName(const QString& prefix, const QString& suffix);
// Whether `name` is such a file (same prefix and suffix, letter case
// ignored) of a process on this machine that has ended (or, with this
// process's id, of an earlier run), earlier editions' names included. Files
// of running processes, of this run and of other machines are not.
bool processFileEnded(const QString& name, const QString& prefix, const QString& suffix);

} // namespace files
