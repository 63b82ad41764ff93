#pragma once
// The rows of a materialised result packed one after another in one byte
// buffer: a tag byte per cell, then its payload (a variable-length integer, a
// double, or UTF-8 text / bytes with their length). Text is decoded only when
// a cell is read, so a result of a million rows costs its bytes and one offset
// per row rather than a heap object per value. A text read from a statement
// that is the one the row before held in the same column (a date, a voucher's
// number or description over its lines) is a reference to those bytes.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QVariant>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace db {

// One cell as it is stored, read without making a QVariant: a number's
// value, or where a text's (or bytes') UTF-8 lies in the rows. Anything else
// (a null string, a value of another type) is the QVariant it came as.
struct PackedCell {
    enum Kind : unsigned char { Null, Integer, Real, Text, Blob, Variant };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    const char* data = nullptr; // Text, Blob
    qsizetype size = 0;
    const QVariant* variant = nullptr; // Variant
    // The value as PackedRows::value gives it.
    QVariant toVariant() const;
};

class PackedRows {
public:
    // Every row holds this many cells (shorter rows are padded with nulls).
    void reset(int width);
    void clear() { reset(width_); }
    int width() const { return width_; }
    int size() const { return int(start_.size()); }
    bool isEmpty() const { return start_.empty(); }

    // Appends the current row of a stepped statement, columns first..n-1; a
    // null in cell `numbered` (-1: none) is kept as the integer `number`.
    void appendStatementRow(sqlite3_stmt* st, int first, int n, int numbered = -1, qint64 number = 0);
    void append(const QVariantList& row);
    void replace(int row, const QVariantList& values);
    void remove(int row);
    // Moves one row to another place; the rows between shift by one.
    void move(int from, int to);

    QVariant value(int row, int col) const;
    QVariantList row(int row) const;
    // Several cells of one row (columns in any order, -1: null), the row
    // gone through once rather than once a cell.
    void values(int row, const QList<int>& cols, QVariant* out) const;
    // The same cells read in place: nothing is decoded or allocated. They
    // stay valid while the rows are not changed.
    void cells(int row, const QList<int>& cols, PackedCell* out) const;

private:
    void encode(const QVariant& v);
    void encodeText(const char* data, qsizetype n, int column);
    void putReal(double d);
    void encodeBytes(const char* data, qsizetype n, char tag);
    void putVarint(quint64 v);
    void store(); // moves the scratch row into the chunks
    const char* cell(int row, int col) const;
    // Where each column asked begins in a row (null past its cells); the
    // number of places filled.
    template <typename Places>
    void places(int row, const QList<int>& cols, Places& at) const;

    // Rows live in chunks that never move, so growing the result never copies
    // what is already read (nor holds two copies at once).
    std::vector<std::unique_ptr<char[]>> chunks_;
    qsizetype used_ = 0, capacity_ = 0; // in the last chunk
    std::vector<const char*> start_;    // first cell of each row
    std::vector<char> scratch_;         // the row being encoded
    qsizetype run_ = -1;                // where its last run of zeros begins
    // The texts a reference names (each the tag of a text cell held in the
    // chunks), and per column the last text read from a statement: where it
    // lies once stored, its bytes, and its reference (-1: none yet).
    struct LastText {
        const char* at = nullptr;    // its tag
        const char* bytes = nullptr; // its UTF-8
        qsizetype size = -1;
        int ref = -1;
    };
    std::vector<const char*> refs_;
    std::vector<LastText> last_;
    // The texts of the row being encoded that are new: column and place in
    // the scratch row, to be known where they lie once stored.
    std::vector<std::pair<int, qsizetype>> pending_;
    int width_ = 0;
    // Values the engine never hands back (a date set in an edit buffer that
    // could not be re-read), kept as they are.
    QList<QVariant> other_;
};

} // namespace db
