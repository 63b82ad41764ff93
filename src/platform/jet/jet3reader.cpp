// Jet 3 reader. libmdb reads a table definition's columns, walks its usage
// map and cracks each row into fields; everything else is read here from
// our own copy of the pages, each offset checked against its page: the
// catalogue (so that names pass through TCVN3 and its row count is
// checked like any table's), the names in a definition, the row offsets
// of a page, moved rows and long values. The bytes of each field are
// decoded here too, so no value goes through libmdb's text formatting or
// its charset conversion (whose CP1252 default would lose TCVN3 bytes).
#include "platform/jet/jet3reader.h"

#include "platform/text/tcvn3.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <mdbtools.h>
}

namespace jet3 {

namespace {

constexpr int kPage = 2048;
constexpr quint32 kCatalogPage = 2;
constexpr int kRowCountAt = 8;   // data page: number of row offsets
constexpr int kRowOffsetsAt = 10; // data page: the offsets, two bytes each
constexpr quint16 kRowDeleted = 0x8000;
constexpr quint16 kRowMoved = 0x4000;
constexpr quint16 kOffsetMask = 0x1fff;
// Table definition (Jet 3): where its counts, maps and entries lie.
constexpr int kTdefRows = 12;
constexpr int kTdefCols = 25;
constexpr int kTdefRealIndexes = 31;
constexpr int kTdefUsageMap = 35;
constexpr int kTdefColumnsAt = 43;
constexpr int kTdefIndexEntry = 8;
constexpr int kTdefColumnEntry = 18;

using Page = std::vector<unsigned char>;

quint16 le16(const unsigned char* p) { return quint16(p[0] | p[1] << 8); }
quint32 le32(const unsigned char* p) {
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// One row's bytes within its page, its offset's flags apart.
struct RowSpan {
    quint16 flags = 0;
    int start = 0;
    int end = 0;
};

// The span of row `r` of a data page, or false when the page has no such
// row or its offsets point outside the page or overlap.
bool rowAt(const Page& page, int r, RowSpan& out) {
    const int rows = le16(page.data() + kRowCountAt);
    if (r < 0 || r >= rows || kRowOffsetsAt + 2 * rows > kPage)
        return false;
    const quint16 raw = le16(page.data() + kRowOffsetsAt + 2 * r);
    out.flags = raw & ~kOffsetMask;
    out.start = raw & kOffsetMask;
    out.end = r == 0 ? kPage : le16(page.data() + kRowOffsetsAt + 2 * (r - 1)) & kOffsetMask;
    return out.start >= kRowOffsetsAt + 2 * rows && out.start < out.end && out.end <= kPage;
}

// A name a table or column can have: some text and no control character
// (a NUL would cut the name short on its way into SQL).
bool plainName(const QString& name) {
    if (name.trimmed().isEmpty())
        return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

} // namespace

FileKind fileKind(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::NotJet;
    const QByteArray head = f.read(0x20);
    if (head.size() < 0x20 || f.size() < kPage || head.mid(4, 15) != "Standard Jet DB" || head[0] != 0)
        return FileKind::NotJet;
    return head[0x14] == 0 ? FileKind::Jet3 : FileKind::OtherJet;
}

namespace {

// A table definition as read for one pass: libmdb's own (for its column
// layout, usage map and row cracking) and what we read ourselves.
struct Table {
    std::unique_ptr<MdbCatalogEntry> entry;
    MdbTableDef* t = nullptr;
    quint32 tdef = 0;
    quint32 rows = 0;
    QList<ColumnInfo> columns;      // in libmdb's column order
    std::vector<const MdbColumn*> cols;
    Table() = default;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    ~Table() {
        if (t)
            mdb_free_tabledef(t);
    }
};

} // namespace

struct Reader::Impl {
    MdbHandle* mdb = nullptr;
    QFile file;
    quint32 pageCount = 0;
    struct Entry {
        QString name;
        quint32 tdef = 0;
    };
    QList<Entry> tables;

    ~Impl() {
        if (mdb)
            mdb_close(mdb);
    }

    bool page(quint32 pg, Page& out) {
        if (pg == 0 || pg >= pageCount || !file.seek(qint64(pg) * kPage))
            return false;
        out.resize(kPage);
        return file.read(reinterpret_cast<char*>(out.data()), kPage) == kPage;
    }

    // Page of a table's data: a data page that names the table as owner.
    bool dataPage(quint32 pg, quint32 owner, Page& out) {
        return page(pg, out) && out[0] == 0x01 && le32(out.data() + 4) == owner;
    }

    bool load(const QString& name, quint32 tdef, Table& tb, QString& why);
    bool longValue(const unsigned char* head, int size, QByteArray& out, QString& why);
    bool value(const MdbColumn* col, const Page& pg, const RowSpan& row, const MdbField& f, QVariant& out,
               QString& why);
    bool rows(Table& tb, const QString& name, const std::function<bool(const QVariantList&)>& row,
              QString& why);
    const Entry* find(const QString& name) const {
        for (const Entry& e : tables)
            if (e.name.compare(name, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }
};

bool Reader::Impl::load(const QString& name, quint32 tdef, Table& tb, QString& why) {
    why = QStringLiteral("table \"%1\": its definition cannot be read").arg(name);
    // The definition's bytes over its chain of pages; a page is never
    // visited twice and each must be a definition page.
    Page first;
    if (!page(tdef, first) || first[0] != 0x02)
        return false;
    std::vector<unsigned char> def(first.begin(), first.end());
    QSet<quint32> seen{tdef};
    for (quint32 next = le32(first.data() + 4); next; ) {
        Page more;
        if (seen.contains(next) || !page(next, more) || more[0] != 0x02)
            return false;
        seen.insert(next);
        def.insert(def.end(), more.begin() + 8, more.end());
        next = le32(more.data() + 4);
    }
    const int nCols = le16(def.data() + kTdefCols);
    const quint32 nIdx = le32(def.data() + kTdefRealIndexes);
    if (nCols < 1 || nCols > 255 || nIdx > 1000)
        return false;
    tb.tdef = tdef;
    tb.rows = le32(def.data() + kTdefRows);
    // The usage map must be a row of at least its type byte: libmdb
    // trusts it.
    const quint32 map = le32(def.data() + kTdefUsageMap);
    Page mapPage;
    RowSpan mapRow;
    if (!page(map >> 8, mapPage) || !rowAt(mapPage, int(map & 0xff), mapRow) || mapRow.flags)
        return false;
    // Column entries, then the names in the same order, each a length
    // byte and its TCVN3 bytes.
    const size_t colsAt = size_t(kTdefColumnsAt) + size_t(nIdx) * kTdefIndexEntry;
    size_t at = colsAt + size_t(nCols) * kTdefColumnEntry;
    QHash<int, QString> names;
    for (int i = 0; i < nCols; ++i) {
        if (at >= def.size())
            return false;
        const size_t len = def[at];
        if (at + 1 + len > def.size())
            return false;
        const int colNum = le16(def.data() + colsAt + size_t(i) * kTdefColumnEntry + 1);
        const QString colName =
            tcvn3::decode(QByteArrayView(reinterpret_cast<const char*>(def.data() + at + 1), qsizetype(len)));
        if (names.contains(colNum) || !plainName(colName))
            return false;
        names.insert(colNum, colName);
        at += 1 + len;
    }

    tb.entry = std::make_unique<MdbCatalogEntry>();
    std::memset(tb.entry.get(), 0, sizeof(MdbCatalogEntry));
    tb.entry->mdb = mdb;
    tb.entry->object_type = MDB_TABLE;
    tb.entry->table_pg = tdef;
    tb.t = mdb_read_table(tb.entry.get());
    if (!tb.t || tb.t->map_sz < 1 || !tb.t->usage_map || int(tb.t->num_cols) != nCols || !mdb_read_columns(tb.t) ||
        !tb.t->columns || int(tb.t->columns->len) != nCols)
        return false;
    for (int i = 0; i < nCols; ++i) {
        const auto* c = static_cast<const MdbColumn*>(g_ptr_array_index(tb.t->columns, guint(i)));
        if (!names.contains(c->col_num))
            return false;
        tb.cols.push_back(c);
        tb.columns.push_back({names.value(c->col_num), c->col_type, c->col_size});
    }
    why.clear();
    return true;
}

// Bytes of a memo or OLE value: inline, in one long-value row, or in a
// chain of long-value rows. A chain that comes back to a row it passed, or
// that holds more or fewer bytes than the value's length, is damage.
bool Reader::Impl::longValue(const unsigned char* head, int size, QByteArray& out, QString& why) {
    why = QStringLiteral("a long value cannot be read");
    if (size < 12)
        return false;
    const quint32 word = le32(head);
    const qint64 len = word & 0x3fffffffu;
    if (len > qint64(pageCount) * kPage)
        return false;
    if (word & 0x80000000u) {
        if (size - 12 < len)
            return false;
        out = QByteArray(reinterpret_cast<const char*>(head + 12), qsizetype(len));
        why.clear();
        return true;
    }
    const bool single = word & 0x40000000u;
    quint32 pgRow = le32(head + 4);
    QSet<quint32> seen;
    out.clear();
    Page pg;
    while (pgRow) {
        RowSpan row;
        if (seen.contains(pgRow) || !page(pgRow >> 8, pg) || pg[0] != 0x01 || !rowAt(pg, int(pgRow & 0xff), row))
            return false;
        seen.insert(pgRow);
        const unsigned char* p = pg.data() + row.start;
        const int l = row.end - row.start;
        if (single) {
            if (l < len)
                return false;
            out = QByteArray(reinterpret_cast<const char*>(p), qsizetype(len));
            why.clear();
            return true;
        }
        if (l < 4 || out.size() + (l - 4) > len)
            return false;
        out.append(reinterpret_cast<const char*>(p + 4), l - 4);
        pgRow = le32(p);
    }
    if (out.size() != len)
        return false;
    why.clear();
    return true;
}

bool Reader::Impl::value(const MdbColumn* col, const Page& pg, const RowSpan& row, const MdbField& f, QVariant& out,
                         QString& why) {
    if (col->col_type == MDB_BOOL) {
        out = QVariant(!f.is_null);
        return true;
    }
    if (f.is_null) {
        out = QVariant();
        return true;
    }
    why = QStringLiteral("column \"%1\": a value lies outside its row").arg(QString::fromUtf8(col->name));
    if (f.siz < 0 || f.start < row.start || f.start + f.siz > row.end)
        return false;
    const unsigned char* p = pg.data() + f.start;
    const int need = [&] {
        switch (col->col_type) {
        case MDB_BYTE: return 1;
        case MDB_INT: return 2;
        case MDB_LONGINT:
        case MDB_FLOAT: return 4;
        case MDB_MONEY:
        case MDB_DOUBLE:
        case MDB_DATETIME: return 8;
        case MDB_REPID: return 16;
        default: return 0;
        }
    }();
    if (f.siz < need)
        return false;
    switch (col->col_type) {
    case MDB_BYTE: out = QVariant(qint64(p[0])); break;
    case MDB_INT: out = QVariant(qint64(qint16(le16(p)))); break;
    case MDB_LONGINT: out = QVariant(qint64(qint32(le32(p)))); break;
    case MDB_MONEY: {
        qint64 v;
        std::memcpy(&v, p, 8);
        out = QVariant(double(v) / 10000.0);
        break;
    }
    case MDB_FLOAT: {
        float v;
        std::memcpy(&v, p, 4);
        out = QVariant(double(v));
        break;
    }
    case MDB_DOUBLE: {
        double v;
        std::memcpy(&v, p, 8);
        out = QVariant(v);
        break;
    }
    case MDB_DATETIME: {
        // Days since 30/12/1899 as a wall-clock value. Before that day the
        // whole part counts the days back and the fraction still runs
        // forward through the day: -1.25 is 29/12/1899 06:00.
        double days;
        std::memcpy(&days, p, 8);
        // Access's own range: years 100 to 9999.
        if (!std::isfinite(days) || days < -657434.0 || days >= 2958466.0) {
            why = QStringLiteral("column \"%1\": a date out of range").arg(QString::fromUtf8(col->name));
            return false;
        }
        const double whole = std::trunc(days);
        const qint64 ms = std::llround(std::fabs(days - whole) * 86400000.0);
        const QDateTime dt(QDate(1899, 12, 30).addDays(qint64(whole)), QTime(0, 0), Qt::UTC);
        out = QVariant(dt.addMSecs(ms));
        break;
    }
    case MDB_TEXT:
        out = QVariant(tcvn3::decode(QByteArrayView(reinterpret_cast<const char*>(p), f.siz)));
        break;
    case MDB_MEMO:
    case MDB_OLE: {
        QByteArray bytes;
        if (!longValue(p, f.siz, bytes, why)) {
            why = QStringLiteral("column \"%1\": %2").arg(QString::fromUtf8(col->name), why);
            return false;
        }
        out = col->col_type == MDB_MEMO ? QVariant(tcvn3::decode(bytes)) : QVariant(bytes);
        break;
    }
    case MDB_REPID: {
        const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
        QByteArray g(16, 0);
        for (int k = 0; k < 16; ++k)
            g[order[k]] = char(p[k]);
        out = QVariant(QUuid::fromRfc4122(g).toString());
        break;
    }
    default: out = QVariant(QByteArray(reinterpret_cast<const char*>(p), f.siz));
    }
    why.clear();
    return true;
}

bool Reader::Impl::rows(Table& tb, const QString& name, const std::function<bool(const QVariantList&)>& row,
                        QString& why) {
    MdbTableDef* t = tb.t;
    std::vector<MdbField> fields(t->num_cols + 1);
    Page data, moved;
    QVariantList values;
    quint32 count = 0;
    auto fail = [&](const QString& what) {
        why = QStringLiteral("table \"%1\": %2").arg(name, what);
        return false;
    };
    mdb_rewind_table(t);
    while (mdb_read_next_dpg(t)) {
        const quint32 pgNo = t->cur_phys_pg;
        data.assign(mdb->pg_buf, mdb->pg_buf + kPage);
        const int n = le16(data.data() + kRowCountAt);
        for (int r = 0; r < n; ++r) {
            RowSpan span;
            if (!rowAt(data, r, span))
                return fail(QStringLiteral("row %1 of page %2 cannot be read").arg(r).arg(pgNo));
            if (span.flags & kRowDeleted)
                continue;
            const Page* pg = &data;
            if (span.flags & kRowMoved) {
                // Moved once, to a row of this table that is not moved again.
                const quint32 to = span.end - span.start >= 4 ? le32(data.data() + span.start) : 0;
                if (!to || !dataPage(to >> 8, tb.tdef, moved) || !rowAt(moved, int(to & 0xff), span) ||
                    (span.flags & kRowMoved))
                    return fail(QStringLiteral("moved row %1 of page %2 cannot be read").arg(r).arg(pgNo));
                pg = &moved;
            }
            if (++count > tb.rows)
                return fail(QStringLiteral("more rows than its definition counts (%1)").arg(tb.rows));
            std::memcpy(mdb->pg_buf, pg->data(), kPage);
            if (mdb_crack_row(t, span.start, size_t(span.end - span.start), fields.data()) < 0)
                return fail(QStringLiteral("row %1 of page %2 cannot be read").arg(r).arg(pgNo));
            values.clear();
            for (size_t c = 0; c < tb.cols.size(); ++c) {
                QVariant v;
                QString what;
                if (!value(tb.cols[c], *pg, span, fields[c], v, what))
                    return fail(QStringLiteral("row %1 of page %2, %3").arg(r).arg(pgNo).arg(what));
                values.push_back(v);
            }
            if (!row(values))
                return true; // the caller stopped; its reason stands

        }
        // libmdb looks for the next data page from its page buffer.
        std::memcpy(mdb->pg_buf, data.data(), kPage);
    }
    if (count != tb.rows)
        return fail(QStringLiteral("%1 of the %2 rows its definition counts could be read").arg(count).arg(tb.rows));
    why.clear();
    return true;
}

Reader::Reader() : d(std::make_unique<Impl>()) {}
Reader::~Reader() = default;

namespace {

// The property blob of a catalogue row: "KKD\0" and records, each at least
// its own length and type and lying within the blob.
bool propertiesSound(const QByteArray& blob) {
    if (blob.isEmpty())
        return true;
    if (blob.size() < 4 || !blob.startsWith(QByteArrayView("KKD\0", 4)))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(blob.constData());
    for (qint64 at = 4; at < blob.size();) {
        if (at + 6 > blob.size())
            return false;
        const quint32 len = le32(p + at);
        if (len < 6 || at + qint64(len) > blob.size())
            return false;
        at += len;
    }
    return true;
}

int columnIndex(const QList<ColumnInfo>& cols, const char* name) {
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

std::unique_ptr<Reader> Reader::open(const QString& path, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return std::unique_ptr<Reader>();
    };
    switch (fileKind(path)) {
    case FileKind::NotJet: return fail(QStringLiteral("not a Jet file: ") + path);
    case FileKind::OtherJet: return fail(QStringLiteral("not a Jet 3 file: ") + path);
    case FileKind::Jet3: break;
    }
    std::unique_ptr<Reader> r(new Reader);
    Impl& d = *r->d;
    d.file.setFileName(path);
    if (!d.file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open ") + path);
    // Jet writes whole pages: a file that ends within one was cut short.
    if (d.file.size() % kPage)
        return fail(QStringLiteral("the file ends within a page (cut short): ") + path);
    d.pageCount = quint32(qMin<qint64>(d.file.size() / kPage, 0xffffff));
    d.mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!d.mdb || !IS_JET3(d.mdb) || d.mdb->fmt->pg_size != kPage)
        return fail(QStringLiteral("cannot open ") + path);

    // The catalogue is a table like any other: read whole or refused.
    Table cat;
    QString why;
    const QString catName = QStringLiteral("MSysObjects");
    if (!d.load(catName, kCatalogPage, cat, why))
        return fail(why);
    const int id = columnIndex(cat.columns, "Id"), name = columnIndex(cat.columns, "Name"),
              type = columnIndex(cat.columns, "Type"), flags = columnIndex(cat.columns, "Flags"),
              props = columnIndex(cat.columns, "LvProp");
    if (id < 0 || name < 0 || type < 0 || flags < 0)
        return fail(QStringLiteral("table \"MSysObjects\": a column is missing"));
    const bool read = d.rows(cat, catName, [&](const QVariantList& v) {
        const qint64 kind = v[type].toLongLong() & 0x7f;
        // System objects carry these flags; everything else of type 1 is
        // a user table.
        if (kind != MDB_TABLE || (v[flags].toLongLong() & 0x80000002LL))
            return true;
        const QString table = v[name].toString();
        if (!plainName(table)) {
            why = QStringLiteral("table \"%1\": its name cannot be read").arg(table.simplified());
            return false;
        }
        if (props >= 0 && !propertiesSound(v[props].toByteArray())) {
            why = QStringLiteral("table \"%1\": its properties cannot be read").arg(table);
            return false;
        }
        d.tables.push_back({table, quint32(v[id].toLongLong() & 0x00ffffff)});
        return true;
    }, why);
    if (!read || !why.isEmpty())
        return fail(why);
    return r;
}

QStringList Reader::tables() const {
    QStringList out;
    for (const Impl::Entry& e : d->tables)
        out.push_back(e.name);
    return out;
}

QList<ColumnInfo> Reader::columns(const QString& table, QString* error) const {
    const Impl::Entry* e = d->find(table);
    Table tb;
    QString why = QStringLiteral("no table \"%1\"").arg(table);
    if (!e || !d->load(e->name, e->tdef, tb, why)) {
        if (error)
            *error = why;
        return {};
    }
    return tb.columns;
}

bool Reader::readRows(const QString& table, const std::function<bool(const QVariantList&)>& row,
                      QString* error) const {
    const Impl::Entry* e = d->find(table);
    Table tb;
    QString why = QStringLiteral("no table \"%1\"").arg(table);
    const bool ok = e && d->load(e->name, e->tdef, tb, why) && d->rows(tb, e->name, row, why);
    if (!ok && error)
        *error = why;
    return ok;
}

namespace {

QString quoted(const QString& name) {
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

const char* sqlType(int jetType) {
    switch (jetType) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return "INTEGER";
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE: return "REAL";
    case MDB_BINARY:
    case MDB_OLE: return "BLOB";
    default: return "TEXT";
    }
}

bool exec(sqlite3* db, const QString& sql, QString* error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(msg ? msg : "sqlite error");
    sqlite3_free(msg);
    return false;
}

} // namespace

bool convertInProcess(const QString& jetPath, const QString& sqlitePath, QString* error) {
    auto reader = Reader::open(jetPath, error);
    if (!reader)
        return false;
    QFile::remove(sqlitePath);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(sqlitePath).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    ok = ok && exec(db, QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN"), error);
    for (const QString& table : reader->tables()) {
        if (!ok)
            break;
        const QList<ColumnInfo> cols = reader->columns(table, error);
        if (cols.isEmpty()) {
            ok = false;
            break;
        }
        QStringList defs, marks;
        for (const ColumnInfo& c : cols) {
            defs << quoted(c.name) + u' ' + QLatin1String(sqlType(c.type));
            marks << QStringLiteral("?");
        }
        ok = exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table), defs.join(u',')), error);
        if (!ok)
            break;
        sqlite3_stmt* ins = nullptr;
        const QByteArray sql =
            QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted(table), marks.join(u',')).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &ins, nullptr) != SQLITE_OK) {
            ok = false;
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(db));
            break;
        }
        QString why;
        const bool read = reader->readRows(table, [&](const QVariantList& vals) {
            for (int i = 0; i < vals.size(); ++i) {
                const QVariant& v = vals[i];
                const int idx = i + 1;
                if (!v.isValid()) {
                    sqlite3_bind_null(ins, idx);
                    continue;
                }
                switch (v.typeId()) {
                case QMetaType::Bool: sqlite3_bind_int(ins, idx, v.toBool() ? 1 : 0); break;
                case QMetaType::LongLong: sqlite3_bind_int64(ins, idx, v.toLongLong()); break;
                case QMetaType::Double: sqlite3_bind_double(ins, idx, v.toDouble()); break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    sqlite3_bind_blob(ins, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                    break;
                }
                case QMetaType::QDateTime: {
                    const QByteArray s = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
                    sqlite3_bind_text(ins, idx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    const QByteArray s = v.toString().toUtf8();
                    sqlite3_bind_text(ins, idx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                }
                }
            }
            if (sqlite3_step(ins) != SQLITE_DONE) {
                why = QString::fromUtf8(sqlite3_errmsg(db));
                ok = false;
            }
            sqlite3_reset(ins);
            return ok;
        }, &why);
        sqlite3_finalize(ins);
        if (!read || !ok) {
            ok = false;
            if (error)
                *error = why;
        }
    }
    ok = ok && exec(db, QStringLiteral("COMMIT"), error);
    sqlite3_close(db);
    if (!ok)
        QFile::remove(sqlitePath);
    return ok;
}

} // namespace jet3
