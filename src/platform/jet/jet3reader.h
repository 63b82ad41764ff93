#pragma once
// Reader of Jet 3 (Access 97) files, the data files of older editions.
// Opens a file read-only through libmdb (no password is needed to read),
// lists its user tables and their columns in stored order, and yields rows
// with values taken from their stored bytes: text, memo and the names of
// tables and columns through the TCVN3 codec (NFC text), numbers from their
// binary form, dates as wall-clock values (UTC, whatever the machine's
// zone). It also turns a whole file into a SQLite file of the same tables
// and column order, so that the rest of the program can attach it like one
// of its own files.
//
// A file from outside is untrusted: it is read whole or refused. Every
// table must yield the rows its definition counts; a definition, a page, a
// row or a long value that cannot be read refuses the file, with the table
// named in the reason.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

namespace jet3 {

enum class FileKind { Jet3, OtherJet, NotJet };

// What the first page says: a Jet 3 file, another Jet version, or no Jet
// file at all (missing, too short, other content).
FileKind fileKind(const QString& path);

struct ColumnInfo {
    QString name;
    int type = 0; // the stored type code (the values of the older edition's format)
    int size = 0;
};

class Reader {
public:
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Null with a reason when the file is not a readable Jet 3 file or its
    // catalogue cannot be read whole.
    static std::unique_ptr<Reader> open(const QString& path, QString* error = nullptr);

    QStringList tables() const; // user tables, in catalogue order
    // Empty with a reason when the table's definition cannot be read.
    QList<ColumnInfo> columns(const QString& table, QString* error = nullptr) const;

    // Calls `row` for each row (values in column order; Null is an invalid
    // QVariant) until it returns false. False with a reason when the table
    // is missing or any of its rows cannot be read, or when fewer or more
    // rows were found than its definition counts.
    bool readRows(const QString& table, const std::function<bool(const QVariantList&)>& row,
                  QString* error = nullptr) const;

private:
    Reader();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes every user table of the Jet 3 file into a new SQLite file (an old
// one at that path is replaced), in this process. False with a reason when
// the source is refused or a write fails; then no file is left behind.
// Meant for the conversion helper: a damaged file can still fault inside
// libmdb, so the program itself converts through convertToSqlite.
bool convertInProcess(const QString& jetPath, const QString& sqlitePath, QString* error = nullptr);

// The limits a conversion runs under (see jet3child.cpp for the values).
struct ChildLimits {
    qint64 timeMs = 0;        // wall clock, from start to exit
    qint64 memoryBytes = 0;   // address space of the helper
    qint64 outputBytes = 0;   // largest file it may write
    qint64 messageBytes = 0;  // what it may write on stderr and stdout
};
// The limits for a source file of the given size: the time grows with it.
ChildLimits defaultLimits(qint64 sourceBytes);

// The conversion helper's file name; it lies beside the running program.
QString helperPath();

// Converts as convertInProcess does, in a helper process under `limits`
// (defaultLimits of the source when none are given). A crash, a timeout or
// an exceeded limit refuses the file like any damage; the reason names it.
// The helper gives its reason on stdout, whole, apart from the warnings
// libmdb writes on stderr. `helper` is another program with the helper's
// arguments and channels (helperPath() when empty).
bool convertToSqlite(const QString& jetPath, const QString& sqlitePath, QString* error = nullptr,
                     const ChildLimits* limits = nullptr, const QString& helper = QString());

} // namespace jet3
