#pragma once
// The tables of every data file kind, as declarations from which the build
// generates the templates and the data file check adds what a file lacks.
#include "platform/db/tabledef.h"

namespace schemadef {

enum class FileKind {
    Finance,        // TCCD<year>.MDB
    Reference,      // HT<year>.MDB: the active one beside the finance file and
                    // the machine's own one in data/ (same kind, same template)
    Assets,         // VTTS.MDB
    Work,           // data/HT-<machine>-<process id>.MDB of each running copy
    Exchange,       // a budget report exchange file (no template: the writer
                    // makes each file with the header and one line table)
};

// Every table of a file kind, in creation order.
const QList<db::TableDef>& tables(FileKind kind);
// The declaration of one table of a kind (case-insensitive), or nullptr.
const db::TableDef* table(FileKind kind, const QString& name);
// Template file name of a kind under data/ ("TCCDgoc.MDB", ...).
QString templateName(FileKind kind);
// Indexes an earlier edition made that a wider one declared now replaces:
// the data file check drops them where it finds them (each costs every save
// a write).
QStringList replacedIndexes(FileKind kind);
// Stored queries a fresh file of the kind carries: name -> SQL.
QList<QPair<QString, QString>> storedQueries(FileKind kind);

// Creates (or overwrites) a fresh file of the kind at `path` with every table,
// index, built-in row and stored query. Uses its own connection.
bool createFile(FileKind kind, const QString& path, QString* error = nullptr);

} // namespace schemadef
