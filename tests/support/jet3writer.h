#pragma once
// A small writer of Jet 3 (Access 97) database files. It exists so that the
// reader and the import of old-edition files can be tested and measured on
// files we make ourselves: it writes a header page (with an optional
// database password), the system catalogue, one table definition per table
// and its rows over as many data pages as they need; long memo and OLE
// values in chains of long-value pages. Text and the names of tables and
// columns are stored in TCVN3, as the old editions stored them. No indexes,
// no deleted rows.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace jet3 {

// Column types of the Jet 3 format (the values stored in table definitions).
enum class Type : unsigned char {
    Bool = 0x01,
    Byte = 0x02,
    Int = 0x03,
    Long = 0x04,
    Money = 0x05,
    Float = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    Ole = 0x0B,
    Memo = 0x0C,
    Guid = 0x0F,
};

struct ColumnDef {
    QString name;
    Type type = Type::Text;
    int size = 50; // text and binary only: the largest length in bytes
};

// One table to write. Row values follow the column order; a null QVariant
// is Null. Bool takes bool, integers take qint64, Money and the floating
// types take double, DateTime takes QDateTime, Binary/Ole QByteArray,
// Guid a QUuid, Text/Memo QString.
struct TableData {
    QString name;
    QList<ColumnDef> columns;
    QList<QVariantList> rows;
};

struct WriteOptions {
    QString password;  // up to 20 characters, stored in the header
    bool jet4 = false; // mark the header as Jet 4 (to test refusals only)
    // Every n-th row of each user table is stored moved, as Jet leaves a
    // row that grew: its place holds the address of its bytes on another
    // page. 0: none.
    int moveEvery = 0;
};

// Writes the file; false with a reason when a table or a row cannot be
// stored (a row larger than a page, a text longer than its column).
bool writeFile(const QString& path, const QList<TableData>& tables, const WriteOptions& options,
               QString* error);

} // namespace jet3
