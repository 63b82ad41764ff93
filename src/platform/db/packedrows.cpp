/*
 * Packs rows of values into byte chunks and reads them back cell by cell. A row is encoded into
 * scratch_, then store() copies it whole into a chunk and notes its start in start_, which alone
 * gives the order of the rows. Reading goes through walk(), which steps from cell to cell, as
 * cells differ in length and only the row's start is known. Repeated texts point through refs_ at
 * bytes stored earlier, so chunks are freed by reset() alone, not when a row is removed or
 * replaced.
 */
#include "platform/db/packedrows.h"

#include <QtCore/QVarLengthArray>
#include <algorithm>

#include <sqlite3.h>
#include <cmath>
#include <cstring>

namespace db {

namespace {
// WholeReal: a real number without a fraction (most amounts), kept as the
// integer it equals and read back as a real.
// ZeroRun: real zeros one after another (most figure cells of a wide
// book's rows), a byte of their count after the tag; each reads as a zero.
// TextRef: a text held in a cell before, its reference's number after the
// tag; it reads as that text.
enum Tag : char { Null, Integer, Real, Text, Blob, Other, WholeReal, ZeroRun, TextRef };
// A text shorter than this is kept as it is: its reference would save little.
constexpr qsizetype kShortestRef = 4;
// Callers of walk() get this in place of a ZeroRun tag, so decode() and cells() need no case for
// runs.
constexpr char kZero[2] = {WholeReal, 0}; // a zero of a run, as a cell of its own
constexpr qsizetype kChunk = 1 << 20;

// Folds the sign into the lowest bit, so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3.
quint64 zigzag(qint64 v) { return (quint64(v) << 1) ^ quint64(v >> 63); }
qint64 unzigzag(quint64 v) { return qint64(v >> 1) ^ -qint64(v & 1); }

quint64 getVarint(const char*& p)
{
    quint64 v = 0;
    int shift = 0;
    for (;;) {
        // Seven bits a byte, lowest first, with the top bit set while more follow: bytes AC 02
        // give 0x2C + (2 << 7) = 300. `p` is left just after the number, which callers count on to
        // find the payload.
        const auto b = static_cast<unsigned char>(*p++);
        v |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

// Steps over one cell.
const char* skip(const char* p)
{
    switch (*p++) {
    case Integer:
    case Other:
    case WholeReal:
    case TextRef:
        getVarint(p);
        return p;
    case Real:
        return p + sizeof(double);
    case Text:
    case Blob: {
        const quint64 n = getVarint(p);
        return p + n;
    }
    case ZeroRun:
        return p + 1;
    default:
        return p;
    }
}

// Hands `f` where each cell 0..last of a row begins (a zero of a run: a
// zero cell of its own), going through the row once.
template <typename F>
void walk(const char* p, int last, F f)
{
    // `last` must lie within the row, since nothing in the bytes marks where a row ends. A last of
    // -1 visits nothing.
    for (int c = 0; c <= last;) {
        if (*p == ZeroRun) {
            const int n = static_cast<unsigned char>(p[1]);
            for (int k = 0; k < n && c <= last; ++k)
                f(c++, kZero);
            p += 2;
        } else {
            f(c++, p);
            // No step past the last cell asked for: after the row's final cell there may be no
            // further byte to read.
            if (c <= last)
                p = skip(p);
        }
    }
}
} // namespace

void PackedRows::reset(int width)
{
    chunks_.clear();
    used_ = capacity_ = 0;
    start_.clear();
    start_.shrink_to_fit();
    other_.clear();
    refs_.clear();
    refs_.shrink_to_fit();
    // A size of -1 matches no text, so the first text of each column is stored in full. The
    // references go together with the chunks they point into.
    last_.assign(size_t(std::max(width, 0)), LastText());
    pending_.clear();
    width_ = width;
}

void PackedRows::putVarint(quint64 v)
{
    // The cast keeps the low eight bits: 300 is written as AC, then 02.
    while (v >= 0x80) {
        scratch_.push_back(char(v | 0x80));
        v >>= 7;
    }
    scratch_.push_back(char(v));
}

void PackedRows::putReal(double d)
{
    // Below this bound a whole double turns into qint64 and back without loss.
    constexpr double kExact = 9007199254740992.0; // 2^53
    // Positive zero only. The run grows only while its two bytes are the last in scratch_, so
    // another cell between starts a new run, and so does a 256th zero, as the count is one byte.
    if (d == 0 && !std::signbit(d)) {
        // Joins the run of zeros just before it, if any.
        if (run_ >= 0 && size_t(run_) + 2 == scratch_.size() && static_cast<unsigned char>(scratch_[size_t(run_) + 1]) < 255) {
            scratch_[size_t(run_) + 1] = char(static_cast<unsigned char>(scratch_[size_t(run_) + 1]) + 1);
            return;
        }
        run_ = qsizetype(scratch_.size());
        scratch_.push_back(ZeroRun);
        scratch_.push_back(1);
        return;
    }
    // 3.0 takes two bytes here instead of nine. Negative zero goes on to the raw form, since an
    // integer would lose its sign; so do infinities, which fail the bound, and NaN, which is not
    // equal to itself.
    if (d == std::floor(d) && std::fabs(d) < kExact && !(d == 0 && std::signbit(d))) {
        scratch_.push_back(WholeReal);
        putVarint(zigzag(qint64(d)));
        return;
    }
    scratch_.push_back(Real);
    const char* b = reinterpret_cast<const char*>(&d);
    scratch_.insert(scratch_.end(), b, b + sizeof d);
}

void PackedRows::encodeBytes(const char* data, qsizetype n, char tag)
{
    scratch_.push_back(tag);
    putVarint(quint64(n));
    scratch_.insert(scratch_.end(), data, data + n);
}

void PackedRows::encodeText(const char* data, qsizetype n, int column)
{
    LastText& last = last_[size_t(column)];
    // Compares with the last text stored in full for this column, which may lie several rows back
    // when nulls came between.
    if (n >= kShortestRef && last.size == n && std::memcmp(last.bytes, data, size_t(n)) == 0) {
        // The first repeat gives the text its number, and later repeats use the same one. A text
        // that does not repeat takes no place in refs_.
        if (last.ref < 0) {
            last.ref = int(refs_.size());
            refs_.push_back(last.at);
        }
        scratch_.push_back(TextRef);
        putVarint(quint64(last.ref));
        return;
    }
    // Only the offset in scratch_ is known yet; store() turns it into an address once the row has
    // its place in a chunk.
    pending_.emplace_back(column, qsizetype(scratch_.size()));
    encodeBytes(data, n, Text);
}

void PackedRows::encode(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        scratch_.push_back(Null);
        return;
    case QMetaType::LongLong: {
        scratch_.push_back(Integer);
        putVarint(zigzag(v.toLongLong()));
        return;
    }
    case QMetaType::Double:
        putReal(v.toDouble());
        return;
    case QMetaType::QString: {
        const QString s = v.toString();
        if (!s.isNull()) {
            const QByteArray u = s.toUtf8();
            encodeBytes(u.constData(), u.size(), Text);
            return;
        }
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        encodeBytes(b.constData(), b.size(), Blob);
        return;
    }
    default:
        break;
    }
    // Anything else (a null string, another type) comes back as it went in.
    scratch_.push_back(Other);
    putVarint(quint64(other_.size()));
    other_.append(v);
}

void PackedRows::store()
{
    const qsizetype n = qsizetype(scratch_.size());
    // A row is not split over two chunks, as walk() reads straight on. What is left of the old
    // chunk stays unused, and a row longer than kChunk gets a chunk of its own size.
    if (chunks_.empty() || used_ + n > capacity_) {
        capacity_ = std::max(kChunk, n);
        chunks_.emplace_back(new char[size_t(capacity_)]);
        used_ = 0;
    }
    char* at = chunks_.back().get() + used_;
    if (n)
        std::memcpy(at, scratch_.data(), size_t(n));
    used_ += n;
    start_.push_back(at);
    scratch_.clear();
    // The row's new texts are where the next rows' look for theirs.
    for (const auto& [column, offset] : pending_) {
        // Done after the copy, because scratch_ is used again for the next row while the chunk's
        // bytes stay where they are. The new text has no reference number until it repeats.
        LastText& last = last_[size_t(column)];
        last.at = at + offset;
        const char* p = last.at + 1;
        last.size = qsizetype(getVarint(p));
        last.bytes = p;
        last.ref = -1;
    }
    pending_.clear();
}

void PackedRows::appendStatementRow(sqlite3_stmt* st, int first, int n, int numbered, qint64 number)
{
    scratch_.clear();
    pending_.clear();
    // A place left from the row before could point into this row's bytes and be taken for a run of
    // zeros.
    run_ = -1;
    int cells = 0;
    for (int c = first; c < n && cells < width_; ++c, ++cells) {
        const int type = sqlite3_column_type(st, c);
        // `numbered` counts cells from `first`, not columns of the statement: with first = 1, cell
        // 0 is statement column 1.
        if (cells == numbered && type == SQLITE_NULL) {
            scratch_.push_back(Integer);
            putVarint(zigzag(number));
            continue;
        }
        switch (type) {
        case SQLITE_INTEGER:
            scratch_.push_back(Integer);
            putVarint(zigzag(sqlite3_column_int64(st, c)));
            break;
        case SQLITE_FLOAT:
            putReal(sqlite3_column_double(st, c));
            break;
        case SQLITE_TEXT: {
            // The text is asked for before its length, because SQLite may convert the value to
            // UTF-8 in the first call and the length must be that of the result.
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            encodeText(t, sqlite3_column_bytes(st, c), cells);
            break;
        }
        case SQLITE_BLOB: {
            const char* b = static_cast<const char*>(sqlite3_column_blob(st, c));
            const int len = sqlite3_column_bytes(st, c);
            if (b) {
                encodeBytes(b, len, Blob);
            } else { // an empty blob reads back as a null byte array
                scratch_.push_back(Other);
                putVarint(quint64(other_.size()));
                other_.append(QVariant(QByteArray()));
            }
            break;
        }
        default:
            scratch_.push_back(Null);
            break;
        }
    }
    // walk() relies on each row having width_ cells, so a statement with fewer columns is filled
    // up.
    for (; cells < width_; ++cells)
        scratch_.push_back(Null);
    store();
}

void PackedRows::append(const QVariantList& row)
{
    scratch_.clear();
    pending_.clear();
    run_ = -1;
    // Texts that come this way are stored in full and not remembered in last_; only statement rows
    // make references.
    for (int c = 0; c < width_; ++c)
        encode(c < row.size() ? row.at(c) : QVariant());
    store();
}

void PackedRows::replace(int row, const QVariantList& values)
{
    // The new encoding goes to the end; the old bytes stay unused until the
    // result is read again.
    append(values);
    // append() has put the new encoding's start last; it takes over the row's place, and the extra
    // entry goes, so the number of rows is unchanged.
    start_[size_t(row)] = start_.back();
    start_.pop_back();
}

void PackedRows::remove(int row)
{
    // Only the start is dropped. The bytes must stay, as a TextRef in another row may name a text
    // among them.
    start_.erase(start_.begin() + row);
}

void PackedRows::move(int from, int to)
{
    // Both places count rows as they stand before the move: in A B C D, move(1, 3) gives A C D B
    // and move(3, 1) gives A D B C.
    const auto at = start_.begin();
    if (from < to)
        std::rotate(at + from, at + from + 1, at + to + 1);
    else if (to < from)
        std::rotate(at + to, at + from, at + from + 1);
}

const char* PackedRows::cell(int row, int col) const
{
    const char* at = nullptr;
    // Goes through all cells before `col`, so reading many cells of one row is cheaper through
    // values() or cells(). Row and column must be in range; value() checks them first.
    walk(start_[size_t(row)], col, [&](int c, const char* p) {
        if (c == col)
            at = p;
    });
    return at;
}

namespace {
QVariant decode(const char* p, const QList<QVariant>& other, const std::vector<const char*>& refs)
{
    switch (*p++) {
    case TextRef:
        // One step deep at most: refs_ holds places of cells stored in full.
        return decode(refs[size_t(getVarint(p))], other, refs);
    case Integer:
        return QVariant(qlonglong(unzigzag(getVarint(p))));
    case Real: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return QVariant(d);
    }
    case WholeReal:
        return QVariant(double(unzigzag(getVarint(p))));
    case Text: {
        const quint64 n = getVarint(p);
        return QVariant(QString::fromUtf8(p, qsizetype(n)));
    }
    case Blob: {
        const quint64 n = getVarint(p);
        return QVariant(QByteArray(p, qsizetype(n)));
    }
    case Other:
        return other.value(qsizetype(getVarint(p)));
    default:
        return QVariant();
    }
}
} // namespace

QVariant PackedRows::value(int row, int col) const
{
    if (row < 0 || row >= size() || col < 0 || col >= width_)
        return QVariant();
    return decode(cell(row, col), other_, refs_);
}

template <typename Places>
void PackedRows::places(int row, const QList<int>& cols, Places& at) const
{
    int last = -1;
    // Columns outside the row do not count towards the furthest one. If none is left, or the row
    // is not there, `at` stays empty and the callers hand out nulls throughout.
    for (int c : cols)
        if (c < width_)
            last = std::max(last, c);
    if (row < 0 || row >= size())
        last = -1;
    at.resize(last + 1);
    // Fills every place up to the furthest column, asked for or not, so the order and repeats in
    // `cols` cost nothing extra.
    if (last >= 0)
        walk(start_[size_t(row)], last, [&](int c, const char* p) { at[c] = p; });
}

void PackedRows::values(int row, const QList<int>& cols, QVariant* out) const
{
    QVarLengthArray<const char*, 64> at;
    places(row, cols, at);
    const int last = int(at.size()) - 1;
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const int c = cols.at(i);
        out[i] = c >= 0 && c <= last ? decode(at[c], other_, refs_) : QVariant();
    }
}

void PackedRows::cells(int row, const QList<int>& cols, PackedCell* out) const
{
    QVarLengthArray<const char*, 64> at;
    places(row, cols, at);
    const int last = int(at.size()) - 1;
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const int c = cols.at(i);
        PackedCell& cell = out[i];
        // Clears what an earlier use left, so a reused array of cells shows null where nothing is
        // found.
        cell = PackedCell();
        if (c < 0 || c > last)
            continue;
        const char* p = at[c];
        // The reference is followed first, so the caller sees an ordinary text cell whose data
        // lies in an earlier row's bytes.
        if (*p == TextRef) {
            ++p;
            p = refs_[size_t(getVarint(p))];
        }
        switch (*p++) {
        case Integer:
            cell.kind = PackedCell::Integer;
            cell.integer = unzigzag(getVarint(p));
            break;
        case Real:
            cell.kind = PackedCell::Real;
            std::memcpy(&cell.real, p, sizeof cell.real);
            break;
        case WholeReal:
            cell.kind = PackedCell::Real;
            cell.real = double(unzigzag(getVarint(p)));
            break;
        case Text:
        case Blob:
            // The switch has already stepped past the tag, hence p[-1]. The data has no
            // terminating zero, so `size` must go with it.
            cell.kind = p[-1] == Text ? PackedCell::Text : PackedCell::Blob;
            cell.size = qsizetype(getVarint(p));
            cell.data = p;
            break;
        case Other: {
            const qsizetype k = qsizetype(getVarint(p));
            if (k >= 0 && k < other_.size()) {
                cell.kind = PackedCell::Variant;
                // Points into other_, which may move its elements when it grows.
                cell.variant = &other_.at(k);
            }
            break;
        }
        default:
            break;
        }
    }
}

QVariant PackedCell::toVariant() const
{
    switch (kind) {
    case Integer:
        return QVariant(qlonglong(integer));
    case Real:
        return QVariant(real);
    case Text:
        return QVariant(QString::fromUtf8(data, size));
    case Blob:
        return QVariant(QByteArray(data, size));
    case Variant:
        return *variant;
    default:
        return QVariant();
    }
}

QVariantList PackedRows::row(int row) const
{
    QVariantList out;
    if (row < 0 || row >= size())
        return out;
    // With no columns the last cell is -1, and the row comes back as an empty list.
    out.reserve(width_);
    walk(start_[size_t(row)], width_ - 1, [&](int, const char* p) { out.append(decode(p, other_, refs_)); });
    return out;
}

} // namespace db
