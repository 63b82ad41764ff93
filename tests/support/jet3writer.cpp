// Jet 3 file writer for fixtures and benchmarks. Pages are built in memory
// and written once. Layout: page 0 the header, then pages holding the
// tables' page-usage maps, the catalogue's definition at page 2 (where
// every reader looks for it), each table's definition pages, its data
// pages and its usage-bitmap pages, and last the catalogue's rows.
#include "support/jet3writer.h"
#include "platform/db/filecopy.h"

#include "platform/text/tcvn3.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QUuid>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace jet3 {
namespace {

// Every page has this size, and a page's number times it is the page's place in the file, since
// write() puts the pages out in order with nothing between them.
constexpr int kPage = 2048;
constexpr int kDataHeader = 10;      // type, 1, free space, tdef page, row count
constexpr int kMapRow = 128;         // a usage map row, as Jet 3 keeps them
// One bit a page after a 4-byte head: (2048 - 4) * 8 = 16352 pages to a bitmap page.
constexpr int kBitsPerMapPage = (kPage - 4) * 8;
constexpr int kCatalogPage = 2;

using Bytes = std::vector<unsigned char>;

// Low byte first whatever the host's order: 0x0409 becomes 09 04. Bits above the sixteenth are
// dropped.
void put16(unsigned char* p, unsigned v) {
    p[0] = v & 0xff;
    p[1] = (v >> 8) & 0xff;
}
void put32(unsigned char* p, quint32 v) {
    for (int i = 0; i < 4; ++i)
        p[i] = (v >> (8 * i)) & 0xff;
}
void app16(Bytes& b, unsigned v) {
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
void app32(Bytes& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b.push_back((v >> (8 * i)) & 0xff);
}

// Bytes a value takes in the fixed part of a row, or -1 for a variable column. Bool gives 0 and
// still counts as fixed: its value lives in the row's null mask, so callers must test for >= 0,
// not > 0.
int fixedSize(Type t) {
    switch (t) {
    case Type::Bool: return 0;
    case Type::Byte: return 1;
    case Type::Int: return 2;
    case Type::Long: return 4;
    case Type::Float: return 4;
    case Type::Money:
    case Type::Double:
    case Type::DateTime: return 8;
    case Type::Guid: return 16;
    default: return -1; // variable
    }
}

// Where a column's value lies in a row: fixedOffset counts from the byte after the column count
// and holds only when fixed is true; varIndex is the place among the variable columns and holds
// only when it is false.
struct ColumnLayout {
    ColumnDef def;
    bool fixed = false;
    int fixedOffset = 0;
    int varIndex = 0;
};

// A page's number is its index here, and numbers are written into other pages as soon as they are
// given out, so pages may only be appended, never removed or reordered. New pages are all zero,
// which the code relies on for the fields it leaves unset.
struct Pages {
    std::vector<Bytes> pages;
    int alloc() {
        pages.emplace_back(kPage, 0);
        return int(pages.size()) - 1;
    }
    unsigned char* at(int pg) { return pages[size_t(pg)].data(); }
};

// Data pages filled from the end; rows never span pages.
class DataPageFiller {
public:
    // No page is taken until the first add() or open(), so a table without rows has no data pages.
    DataPageFiller(Pages& pages, quint32 owner) : pages_(pages), owner_(owner) {}
    // Returns the row pointer (page << 8 | row) or -1 when the row is too
    // big. `flags` go into the row's offset (deleted, moved).
    qint64 add(const Bytes& row, unsigned flags = 0) {
        // The 2 is the row's entry in the offset list: the largest row is 2048 - 10 - 2 = 2036
        // bytes. Refusing it here, before open(), keeps a hopeless row from taking an empty page.
        if (int(row.size()) + 2 > kPage - kDataHeader)
            return -1;
        // The cap of 255 rows keeps the row number within the low byte of the row pointer, also
        // when the rows are tiny.
        if (cur_ < 0 || free() < int(row.size()) + 2 || rows_ >= 255)
            open();
        unsigned char* p = pages_.at(cur_);
        const int start = top_ - int(row.size());
        std::memcpy(p + start, row.data(), row.size());
        // Rows grow down from the page's end while their offsets grow up from the header. A first
        // row of 100 bytes starts at 1948, its offset stands at byte 10, and 1948 - 12 = 1936
        // bytes stay free. Offsets never pass 2048, so the flag bits 0x4000 and 0x8000 cannot
        // touch them.
        put16(p + kDataHeader + 2 * rows_, unsigned(start) | flags);
        ++rows_;
        top_ = start;
        put16(p + 8, unsigned(rows_));
        put16(p + 2, unsigned(free()));
        return (qint64(cur_) << 8) | (rows_ - 1);
    }
    const std::vector<int>& used() const { return used_; }

    // Starts a new page and gives up whatever room the current one had left; add() never goes back
    // to an earlier page.
    void open() {
        cur_ = pages_.alloc();
        used_.push_back(cur_);
        unsigned char* p = pages_.at(cur_);
        p[0] = 0x01;
        p[1] = 0x01;
        put32(p + 4, owner_);
        rows_ = 0;
        top_ = kPage;
        put16(p + 2, unsigned(free()));
    }

private:
    int free() const { return top_ - (kDataHeader + 2 * rows_); }
    Pages& pages_;
    quint32 owner_;
    int cur_ = -1;
    int rows_ = 0;
    // Start of the lowest row so far; the next row ends just below it.
    int top_ = kPage;
    std::vector<int> used_;
};

// Builds one file and is then spent: pages_ only grows, and write() counts on pages 0, 1 and 2
// being the first it allocates, so every file needs a Writer of its own.
class Writer {
public:
    QString error;

    bool write(const QString& path, const QList<TableData>& tables, const WriteOptions& opt) {
        moveEvery_ = opt.moveEvery;
        // These three steps fix the page numbers: header 0, usage maps 1, catalogue definition 2.
        // Anything allocated between them would shift the catalogue away from kCatalogPage.
        pages_.alloc();  // 0: header
        maps_ = std::make_unique<DataPageFiller>(pages_, 0);
        maps_->open();   // 1: first holder of usage maps
        pages_.alloc();  // 2: catalogue definition

        struct Entry {
            QString name;
            quint32 tdef;
        };
        QList<Entry> entries;
        for (const TableData& t : tables) {
            // The tables come before the catalogue because its rows hold the number of each
            // table's definition page, known only once the table is written.
            const int tdef = writeTable(t, 0x4e);
            if (tdef < 0)
                return false;
            entries.push_back({t.name, quint32(tdef)});
        }

        // The catalogue is an ordinary table built by the same code. Its Name column holds 64
        // bytes, so a table whose encoded name is longer makes the whole write fail in varBytes().
        TableData cat;
        cat.name = QStringLiteral("MSysObjects");
        cat.columns = {{QStringLiteral("Id"), Type::Long},
                       {QStringLiteral("ParentId"), Type::Long},
                       {QStringLiteral("Name"), Type::Text, 64},
                       {QStringLiteral("Type"), Type::Int},
                       {QStringLiteral("DateCreate"), Type::DateTime},
                       {QStringLiteral("DateUpdate"), Type::DateTime},
                       {QStringLiteral("Flags"), Type::Long},
                       {QStringLiteral("LvProp"), Type::Ole}};
        // A fixed stamp instead of the current time: the file's bytes do not depend on when it is
        // made.
        const QDateTime made(QDate(2000, 1, 1), QTime(8, 0));
        cat.rows.push_back({qint64(kCatalogPage), qint64(0x0F000001), cat.name, qint64(1), made,
                            made, qint64(qint32(0x80000002u)), QVariant()});
        // Each table's properties: the signature and an empty list of
        // property names, as Access leaves a table nobody has styled.
        QByteArray props("KKD\0", 4);
        props.append(QByteArray::fromHex("060000008000"));
        for (const Entry& e : entries)
            cat.rows.push_back({qint64(e.tdef), qint64(0x0F000001), e.name, qint64(1), made, made,
                                qint64(0), props});
        if (writeTable(cat, 0x53, kCatalogPage) < 0)
            return false;

        writeHeader(opt);

        // The target is opened only now, with every page complete in memory, so a table that
        // cannot be built fails before the path is touched. After a failed open or write the
        // remaining writes and the commit are skipped.
        db::WholeFileWriter f(path);
        bool ok = f.open();
        for (const Bytes& p : pages_.pages)
            ok = ok && f.write(reinterpret_cast<const char*>(p.data()), kPage);
        if (!ok || !f.commit()) {
            error = QStringLiteral("cannot write ") + path;
            return false;
        }
        return true;
    }

private:
    Pages pages_;
    // Shared by all tables: each adds two rows to it, and it takes further pages when page 1 is
    // full.
    std::unique_ptr<DataPageFiller> maps_;
    int moveEvery_ = 0;

    // RC4 in place. It XORs a key stream over the data, so the same call with the same key turns
    // the result back. keyLen must not be 0.
    static void rc4(unsigned char* data, int len, const unsigned char* key, int keyLen) {
        unsigned char s[256];
        for (int i = 0; i < 256; ++i)
            s[i] = static_cast<unsigned char>(i);
        for (int i = 0, j = 0; i < 256; ++i) {
            j = (j + s[i] + key[i % keyLen]) & 0xff;
            std::swap(s[i], s[j]);
        }
        for (int n = 0, i = 0, j = 0; n < len; ++n) {
            i = (i + 1) & 0xff;
            j = (j + s[i]) & 0xff;
            std::swap(s[i], s[j]);
            data[n] ^= s[(s[i] + s[j]) & 0xff];
        }
    }

    void writeHeader(const WriteOptions& opt) {
        unsigned char* p = pages_.at(0);
        p[1] = 0x01;
        std::memcpy(p + 4, "Standard Jet DB", 15);
        p[0x14] = opt.jet4 ? 0x01 : 0x00;
        put16(p + 0x3A, 0x0409);  // general sort order
        put16(p + 0x3C, 1252);    // code page the bytes were typed under
        put32(p + 0x3E, 0);       // no page encryption
        // At most 20 bytes are kept; a shorter password is followed by the zeros of the fresh
        // page.
        const QByteArray pw = opt.password.toLatin1().left(20);
        std::memcpy(p + 0x42, pw.constData(), size_t(pw.size()));
        const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
        // Must come last: it covers bytes 0x18 to 0x95, which take in the sort order, the code
        // page and the password set above. The signature and the version byte at 0x14 lie before
        // that range and stay readable.
        rc4(p + 0x18, 126, key, 4);
    }

    // Gives each column its place in the row. Columns Long, Text, DateTime give fixed offsets 0
    // and 4, varIndex 0 for the text, fixedTotal 12 and nVar 1. Appends to cols, which must come
    // in empty.
    static bool layout(const TableData& t, QList<ColumnLayout>& cols, int& fixedTotal, int& nVar,
                       QString& err) {
        fixedTotal = 0;
        nVar = 0;
        for (const ColumnDef& d : t.columns) {
            ColumnLayout c;
            c.def = d;
            const int fs = fixedSize(d.type);
            c.fixed = fs >= 0;
            if (c.fixed) {
                c.fixedOffset = fixedTotal;
                fixedTotal += fs;
            } else {
                c.varIndex = nVar++;
                if ((d.type == Type::Text || d.type == Type::Binary) && (d.size < 1 || d.size > 255)) {
                    err = QStringLiteral("column %1.%2: size must be 1..255").arg(t.name, d.name);
                    return false;
                }
            }
            cols.push_back(c);
        }
        return true;
    }

    // Bytes of one value of a variable column; false when it cannot be stored.
    bool varBytes(const ColumnLayout& c, const QVariant& v, Bytes& out, QString& err) {
        QByteArray raw;
        if (c.def.type == Type::Text || c.def.type == Type::Memo)
            raw = tcvn3::encode(v.toString());
        else
            raw = v.toByteArray();
        if (c.def.type == Type::Text || c.def.type == Type::Binary) {
            // The limit is on the encoded bytes, not on the characters of the string. A longer
            // value is an error and is never cut.
            if (raw.size() > c.def.size) {
                err = QStringLiteral("value too long for %1").arg(c.def.name);
                return false;
            }
            out.assign(raw.begin(), raw.end());
            return true;
        }
        // Memo and OLE: a 12-byte head, the value inline when it is short,
        // else in a long-value page of its own.
        out.assign(12, 0);
        if (raw.size() <= 1000) {
            // The top bits of the length say where the value is: 0x80000000 for inline, 0x40000000
            // for one page, neither for a chain.
            put32(out.data(), quint32(raw.size()) | 0x80000000u);
            out.insert(out.end(), raw.begin(), raw.end());
            return true;
        }
        if (raw.size() > kPage - kDataHeader - 2) {
            // A chain of long-value rows, one a page, each naming the next.
            constexpr int kChunk = kPage - kDataHeader - 2 - 4;
            const int n = int((raw.size() + kChunk - 1) / kChunk);
            std::vector<int> pgs;
            // All pages are taken first because each row opens with the number of the page after
            // it. For 5000 bytes with chunks of 2032 that is three pages, holding 2032, 2032 and
            // 936 bytes.
            for (int k = 0; k < n; ++k)
                pgs.push_back(pages_.alloc());
            for (int k = 0; k < n; ++k) {
                const QByteArray part = raw.mid(qsizetype(k) * kChunk, kChunk);
                unsigned char* p = pages_.at(pgs[size_t(k)]);
                p[0] = 0x01;
                p[1] = 0x01;
                std::memcpy(p + 4, "LVAL", 4);
                put16(p + 8, 1);
                const int start = kPage - int(part.size()) - 4;
                // A row pointer with row number 0, as each page holds a single row. 0 ends the
                // chain and cannot be mistaken for a row, since page 0 is the header.
                put32(p + start, k + 1 < n ? quint32(pgs[size_t(k + 1)]) << 8 : 0);
                std::memcpy(p + start + 4, part.constData(), size_t(part.size()));
                put16(p + kDataHeader, unsigned(start));
                put16(p + 2, unsigned(start - kDataHeader - 2));
            }
            put32(out.data(), quint32(raw.size()));
            put32(out.data() + 4, quint32(pgs[0]) << 8);
            return true;
        }
        const int pg = pages_.alloc();
        unsigned char* p = pages_.at(pg);
        p[0] = 0x01;
        p[1] = 0x01;
        std::memcpy(p + 4, "LVAL", 4);
        put16(p + 8, 1);
        // A value of 1500 bytes starts at 548 and runs to the page's end, leaving 548 - 12 = 536
        // bytes free.
        const int start = kPage - int(raw.size());
        std::memcpy(p + start, raw.constData(), size_t(raw.size()));
        put16(p + kDataHeader, unsigned(start));
        put16(p + 2, unsigned(start - kDataHeader - 2));
        put32(out.data(), quint32(raw.size()) | 0x40000000u);
        put32(out.data() + 4, quint32(pg) << 8);
        return true;
    }

    // Row layout: column count, fixed values, variable values, then, read from the row's end
    // backwards, the null mask, the number of variable columns, the jump table and the offsets.
    // Without variable columns the mask follows the fixed values at once.
    bool buildRow(const QList<ColumnLayout>& cols, int fixedTotal, int nVar, const QVariantList& row,
                  Bytes& out, QString& err) {
        const int n = int(cols.size());
        const int bm = (n + 7) / 8;
        Bytes nullmask(static_cast<size_t>(bm), 0);
        Bytes data(static_cast<size_t>(1 + fixedTotal), 0);
        data[0] = static_cast<unsigned char>(n);
        std::vector<int> offsets;
        std::vector<Bytes> vars(static_cast<size_t>(nVar));
        for (int i = 0; i < n; ++i) {
            const ColumnLayout& c = cols[i];
            // A row shorter than the column list counts as null in the missing columns.
            const QVariant v = i < row.size() ? row[i] : QVariant();
            const bool isNull = !v.isValid() || v.isNull();
            if (c.def.type == Type::Bool) {
                // For a Bool the mask bit is the value itself, so null and false are stored alike.
                if (!isNull && v.toBool())
                    nullmask[size_t(i / 8)] |= 1u << (i % 8);
                continue;
            }
            if (isNull)
                continue;
            // A set bit means a value is present. A null fixed column keeps its zero bytes in the
            // row, so the offsets of the others hold; an empty text has its bit set and no bytes,
            // which tells it from null.
            nullmask[size_t(i / 8)] |= 1u << (i % 8);
            if (!c.fixed) {
                if (!varBytes(c, v, vars[size_t(c.varIndex)], err))
                    return false;
                continue;
            }
            unsigned char* p = data.data() + 1 + c.fixedOffset;
            switch (c.def.type) {
            case Type::Byte: p[0] = static_cast<unsigned char>(v.toLongLong()); break;
            case Type::Int: put16(p, unsigned(quint16(qint16(v.toLongLong())))); break;
            case Type::Long: put32(p, quint32(qint32(v.toLongLong()))); break;
            case Type::Money: {
                // Stored as a 64-bit count of ten-thousandths, low half first: 1.25 becomes 12500.
                // Rounding matters, as the product of a decimal fraction may fall just short of
                // the whole number.
                const qint64 m = std::llround(v.toDouble() * 10000.0);
                put32(p, quint32(quint64(m) & 0xffffffffu));
                put32(p + 4, quint32(quint64(m) >> 32));
                break;
            }
            case Type::Float: {
                const float f = v.toFloat();
                std::memcpy(p, &f, 4);
                break;
            }
            case Type::Double: {
                const double d = v.toDouble();
                std::memcpy(p, &d, 8);
                break;
            }
            case Type::DateTime: {
                // Wall clock as written. Before 30/12/1899 the whole part
                // counts the days back and the fraction runs forward
                // through the day: 29/12/1899 06:00 is -1.25.
                const QDateTime dt = v.toDateTime();
                const qint64 day = dt.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay();
                const double part = dt.time().msecsSinceStartOfDay() / 86400000.0;
                const double days = day < 0 ? double(day) - part : double(day) + part;
                std::memcpy(p, &days, 8);
                break;
            }
            case Type::Guid: {
                const QByteArray g = v.toUuid().toRfc4122();
                // The first three fields are little-endian on disk.
                const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
                // The UUID's bytes come in big-endian order: a first field 00112233 is stored as
                // 33 22 11 00, while the last eight bytes keep their order.
                for (int k = 0; k < 16; ++k)
                    p[k] = static_cast<unsigned char>(g[order[k]]);
                break;
            }
            default: break;
            }
        }
        for (const Bytes& b : vars) {
            // Offsets count from the row's start, the column-count byte included. With a Long, the
            // text abc and a null memo they are 5 and 8, and the end is 8: two equal neighbours
            // mean an empty value.
            offsets.push_back(int(data.size()));
            data.insert(data.end(), b.begin(), b.end());
        }
        const int D = int(data.size());
        offsets.push_back(D); // end of data
        out = data;
        if (nVar == 0) {
            out.insert(out.end(), nullmask.begin(), nullmask.end());
            return true;
        }
        // Offsets are one byte each; a jump table names the first entry
        // past each 256-byte boundary. Its length follows from the row's
        // length, which includes the table itself.
        int nj = 0;
        // Repeats because adding an entry can itself push the row over a boundary. With D = 507,
        // two variable columns and a one-byte mask the length is 512, which asks for 1 entry; then
        // 513, which asks for 2; then 514, which still asks for 2. The count only grows until it
        // settles.
        for (;;) {
            const int len = D + (nVar + 1) + nj + 1 + bm;
            const int want = (len - 1) / 256;
            if (want == nj)
                break;
            nj = want;
        }
        // Last to first, the end of data leading, and only the low byte of each; the jump table
        // gives back the lost multiples of 256.
        for (int i = nVar; i >= 0; --i)
            out.push_back(static_cast<unsigned char>(offsets[size_t(i)] & 0xff));
        for (int j = nj - 1; j >= 0; --j) {
            // Stays 0xff when no offset reaches the boundary, as when only the trailer crosses it.
            // With offsets 5, 205 and end 305 the single entry is 2: from entry 2 on, 256 is to be
            // added, so the stored 49 means 305.
            int first = 0xff;
            for (int i = 0; i <= nVar; ++i)
                if (offsets[size_t(i)] >= 256 * (j + 1)) {
                    first = i;
                    break;
                }
            out.push_back(static_cast<unsigned char>(first));
        }
        out.push_back(static_cast<unsigned char>(nVar));
        out.insert(out.end(), nullmask.begin(), nullmask.end());
        return true;
    }

    // Writes a table; returns its definition page or -1. The catalogue
    // passes the page reserved for it.
    int writeTable(const TableData& t, unsigned char tableType, int tdefPage = -1) {
        QList<ColumnLayout> cols;
        int fixedTotal = 0;
        int nVar = 0;
        QString err;
        // layout() runs only when the column count is in range, so an empty err afterwards means
        // the count was wrong. The upper limit also lets the count fit in a row's first byte.
        if (t.columns.isEmpty() || t.columns.size() > 255 || !layout(t, cols, fixedTotal, nVar, err)) {
            error = err.isEmpty() ? QStringLiteral("table %1: 1..255 columns").arg(t.name) : err;
            return -1;
        }
        // Definition body first (its page count is fixed by the columns).
        Bytes body;
        app32(body, 0); // length, filled below
        app32(body, quint32(t.rows.size()));
        app32(body, 0);
        body.push_back(tableType);
        app16(body, unsigned(cols.size()));
        app16(body, unsigned(nVar));
        app16(body, unsigned(cols.size()));
        app32(body, 0); // logical indexes
        app32(body, 0); // index entries
        // Place of the two usage-map pointers, known only after the rows are written. It is kept
        // as an index because body still grows and may move in memory.
        const size_t usedAt = body.size();
        app32(body, 0);
        app32(body, 0);
        for (int i = 0; i < cols.size(); ++i) {
            const ColumnLayout& c = cols[i];
            body.push_back(static_cast<unsigned char>(c.def.type));
            app16(body, unsigned(i));
            app16(body, unsigned(c.fixed ? 0 : c.varIndex));
            app16(body, unsigned(i));
            const bool text = c.def.type == Type::Text || c.def.type == Type::Memo;
            app16(body, text ? 0x0409 : 0);
            app16(body, text ? 0x04E4 : 0);
            app16(body, 0);
            body.push_back(static_cast<unsigned char>((c.fixed ? 0x01 : 0) | 0x02));
            app16(body, unsigned(c.fixed ? c.fixedOffset : 0));
            int len = c.fixed ? fixedSize(c.def.type) : c.def.size;
            if (c.def.type == Type::Memo || c.def.type == Type::Ole)
                len = 0;
            app16(body, unsigned(len));
        }
        for (const ColumnLayout& c : cols) {
            // Names follow all the column records, in the same order, each with its length in
            // encoded bytes; anything past 64 bytes is cut.
            const QByteArray nm = tcvn3::encode(c.def.name).left(64);
            body.push_back(static_cast<unsigned char>(nm.size()));
            body.insert(body.end(), nm.begin(), nm.end());
        }
        app16(body, 0xffff);
        // The length counts these four bytes too. From here on body keeps its size: later values
        // are only written over the placeholders.
        put32(body.data(), quint32(body.size()));

        const int perPage = kPage - 8;
        // Rounded up, plus the spare: a body of 2837 bytes fills one page of 2040, puts 797 in the
        // second and leaves a third with only its head.
        const int nPages = int((body.size() + perPage - 1) / perPage) + 1; // one spare: see below
        std::vector<int> tdefPages;
        // The definition pages are numbered before any row is written, since every data page
        // carries the number of the first one as its owner.
        for (int k = 0; k < nPages; ++k)
            tdefPages.push_back(k == 0 && tdefPage >= 0 ? tdefPage : pages_.alloc());

        // Rows. A moved row keeps its place with the address of its bytes,
        // which lie on a page of their own marked deleted, so that a scan
        // of the pages meets them once.
        DataPageFiller filler(pages_, quint32(tdefPages[0]));
        DataPageFiller movedTo(pages_, quint32(tdefPages[0]));
        for (int i = 0; i < t.rows.size(); ++i) {
            Bytes row;
            if (!buildRow(cols, fixedTotal, nVar, t.rows[i], row, err)) {
                error = QStringLiteral("table %1: %2").arg(t.name, err);
                return -1;
            }
            // Only user tables have moved rows; the catalogue's stay in place. With moveEvery_ at
            // 10, the 10th, 20th and so on are moved.
            if (moveEvery_ > 0 && tableType == 0x4e && (i + 1) % moveEvery_ == 0) {
                const qint64 at = movedTo.add(row, 0x8000);
                if (at < 0) {
                    error = QStringLiteral("table %1: a row larger than a page").arg(t.name);
                    return -1;
                }
                row.assign(4, 0);
                put32(row.data(), quint32(at));
                // The four-byte stub takes the row's place in the order of the table. It always
                // fits on a page, so the result needs no check.
                filler.add(row, 0x4000);
                continue;
            }
            if (filler.add(row) < 0) {
                error = QStringLiteral("table %1: a row larger than a page").arg(t.name);
                return -1;
            }
        }
        std::vector<int> dataPages = filler.used();
        // Both kinds of page belong to the table and go into its map.
        dataPages.insert(dataPages.end(), movedTo.used().begin(), movedTo.used().end());

        // Usage map: an indirection row naming bitmap pages.
        Bytes used(kMapRow, 0);
        used[0] = 0x01;
        for (int pg : dataPages) {
            const int ind = pg / kBitsPerMapPage;
            // A map row has room for (128 - 1) / 4 = 31 bitmap pages, together 31 * 16352 = 506912
            // pages of the file.
            if (ind >= (kMapRow - 1) / 4) {
                error = QStringLiteral("table %1: file too large").arg(t.name);
                return -1;
            }
            quint32 mp = quint32(used[size_t(1 + 4 * ind)]) | quint32(used[size_t(2 + 4 * ind)]) << 8 |
                         quint32(used[size_t(3 + 4 * ind)]) << 16 | quint32(used[size_t(4 + 4 * ind)]) << 24;
            // 0 means no bitmap page for this stretch yet, as page 0 is the header. They are made
            // on demand, so a small table at the start of the file has just one.
            if (mp == 0) {
                mp = quint32(pages_.alloc());
                unsigned char* p = pages_.at(int(mp));
                p[0] = 0x05;
                p[1] = 0x01;
                put32(used.data() + 1 + 4 * ind, mp);
            }
            const int bit = pg % kBitsPerMapPage;
            // Page 20000 falls to the second bitmap page (index 1) as bit 3648, which is bit 0 of
            // byte 4 + 456.
            pages_.at(int(mp))[4 + bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
        }
        // Names no bitmap page, so the table lists no page with free room.
        Bytes freeMap(kMapRow, 0);
        freeMap[0] = 0x01;
        // The two rows may land on different pages: a page takes 15 rows of 128 bytes, so the
        // eighth table's second map opens a new one. Each row therefore has its own pointer in the
        // definition.
        const qint64 usedRow = maps_->add(used);
        const qint64 freeRow = maps_->add(freeMap);
        put32(body.data() + usedAt, quint32(usedRow));
        put32(body.data() + usedAt + 4, quint32(freeRow));

        // Spread the body over the definition pages. A reader that reaches
        // the exact end of a page steps to the next one, so a spare page
        // always follows.
        for (size_t k = 0; k < tdefPages.size(); ++k) {
            unsigned char* p = pages_.at(tdefPages[k]);
            p[0] = 0x02;
            p[1] = 0x01;
            p[2] = 'V';
            p[3] = 'C';
            put32(p + 4, k + 1 < tdefPages.size() ? quint32(tdefPages[k + 1]) : 0);
            const size_t from = k * size_t(perPage);
            // The spare page starts past the end of body and gets only its head, with 0 for no
            // next page.
            if (from < body.size())
                std::memcpy(p + 8, body.data() + from, std::min(size_t(perPage), body.size() - from));
        }
        return tdefPages[0];
    }
};

} // namespace

// On failure the reason goes to error when it is not null; on success error is left as it was.
bool writeFile(const QString& path, const QList<TableData>& tables, const WriteOptions& options,
               QString* error) {
    Writer w;
    const bool ok = w.write(path, tables, options);
    if (!ok && error)
        *error = w.error;
    return ok;
}

} // namespace jet3
