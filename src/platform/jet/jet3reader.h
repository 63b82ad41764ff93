#pragma once
// Reader of Jet 3 (Access 97) files, the data files of older editions.
// Opens a file read-only through libmdb (no password is needed to read),
// lists its user tables and their columns in stored order, and yields rows
// with values taken from their stored bytes: text and memo bytes through
// the TCVN3 codec (NFC text), numbers from their binary form. It also turns
// a whole file into a SQLite file of the same tables and column order, so
// that the rest of the program can attach it like one of its own files.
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
    int type = 0; // the stored type code (see jet3writer.h for the values)
    int size = 0;
};

class Reader {
public:
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Null with a reason when the file is not a readable Jet 3 file.
    static std::unique_ptr<Reader> open(const QString& path, QString* error = nullptr);

    QStringList tables() const; // user tables, in catalogue order
    QList<ColumnInfo> columns(const QString& table) const;

    // Calls `row` for each row (values in column order; Null is an invalid
    // QVariant) until it returns false. False when the table is missing or
    // cannot be read.
    bool readRows(const QString& table, const std::function<bool(const QVariantList&)>& row) const;

private:
    Reader();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Writes every user table of the Jet 3 file into a new SQLite file (an old
// one at that path is replaced). False with a reason when the source is
// refused or a write fails; then no file is left behind.
bool convertToSqlite(const QString& jetPath, const QString& sqlitePath, QString* error = nullptr);

} // namespace jet3
