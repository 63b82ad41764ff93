// Jet 3 reader over libmdb. libmdb finds the tables, their columns and
// their data pages and cracks each row into fields; the bytes of each field
// are decoded here, so no value goes through libmdb's text formatting or
// its charset conversion (whose CP1252 default would lose TCVN3 bytes).
#include "platform/jet/jet3reader.h"

#include "platform/text/tcvn3.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QUuid>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <mdbtools.h>
}

namespace jet3 {

FileKind fileKind(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::NotJet;
    const QByteArray head = f.read(0x20);
    if (head.size() < 0x20 || f.size() < 2048 || head.mid(4, 15) != "Standard Jet DB" || head[0] != 0)
        return FileKind::NotJet;
    return head[0x14] == 0 ? FileKind::Jet3 : FileKind::OtherJet;
}

struct Reader::Impl {
    MdbHandle* mdb = nullptr;
    QStringList tables;
    ~Impl() {
        if (mdb)
            mdb_close(mdb);
    }
};

Reader::Reader() : d(std::make_unique<Impl>()) {}
Reader::~Reader() = default;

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
    r->d->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!r->d->mdb || !IS_JET3(r->d->mdb))
        return fail(QStringLiteral("cannot open ") + path);
    if (!mdb_read_catalog(r->d->mdb, MDB_TABLE))
        return fail(QStringLiteral("no catalogue in ") + path);
    for (unsigned i = 0; i < r->d->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(r->d->mdb->catalog, i));
        if (e->object_type == MDB_TABLE && !mdb_is_system_table(e))
            r->d->tables.push_back(QString::fromUtf8(e->object_name));
    }
    return r;
}

QStringList Reader::tables() const { return d->tables; }

namespace {

struct TableHandle {
    MdbTableDef* t = nullptr;
    ~TableHandle() {
        if (t)
            mdb_free_tabledef(t);
    }
};

bool openTable(MdbHandle* mdb, const QStringList& names, const QString& name, TableHandle& h) {
    QString exact;
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            exact = n;
    if (exact.isEmpty())
        return false;
    QByteArray nm = exact.toUtf8();
    h.t = mdb_read_table_by_name(mdb, nm.data(), MDB_TABLE);
    if (!h.t || !mdb_read_columns(h.t))
        return false;
    return true;
}

quint32 le32(const unsigned char* p) {
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// Bytes of a memo or OLE value: inline, in one long-value row, or in a
// chain of long-value rows.
QByteArray longValue(MdbHandle* mdb, const unsigned char* head, int siz) {
    if (siz < 12)
        return {};
    const quint32 word = le32(head);
    const quint32 len = word & 0x3fffffffu;
    if (word & 0x80000000u)
        return QByteArray(reinterpret_cast<const char*>(head + 12), qMin<int>(int(len), siz - 12));
    quint32 pgRow = le32(head + 4);
    QByteArray out;
    const bool single = word & 0x40000000u;
    for (int guard = 0; pgRow && guard < 100000 && quint32(out.size()) < len; ++guard) {
        void* buf = nullptr;
        int off = 0;
        size_t l = 0;
        if (mdb_find_pg_row(mdb, int(pgRow), &buf, &off, &l) != 0)
            return {};
        const auto* p = static_cast<const unsigned char*>(buf) + (off & 0x1fff);
        if (single) {
            out.append(reinterpret_cast<const char*>(p), int(l));
            break;
        }
        if (l < 4)
            break;
        pgRow = le32(p);
        out.append(reinterpret_cast<const char*>(p + 4), int(l) - 4);
    }
    return out.left(int(len));
}

QVariant fieldValue(MdbHandle* mdb, const MdbColumn* col, const MdbField& f) {
    const auto* p = static_cast<const unsigned char*>(f.value);
    if (col->col_type == MDB_BOOL)
        return QVariant(!f.is_null);
    if (f.is_null || !p)
        return {};
    switch (col->col_type) {
    case MDB_BYTE: return QVariant(qint64(p[0]));
    case MDB_INT: {
        qint16 v;
        std::memcpy(&v, p, 2);
        return QVariant(qint64(v));
    }
    case MDB_LONGINT: {
        qint32 v;
        std::memcpy(&v, p, 4);
        return QVariant(qint64(v));
    }
    case MDB_MONEY: {
        qint64 v;
        std::memcpy(&v, p, 8);
        return QVariant(double(v) / 10000.0);
    }
    case MDB_FLOAT: {
        float v;
        std::memcpy(&v, p, 4);
        return QVariant(double(v));
    }
    case MDB_DOUBLE: {
        double v;
        std::memcpy(&v, p, 8);
        return QVariant(v);
    }
    case MDB_DATETIME: {
        double days;
        std::memcpy(&days, p, 8);
        const qint64 whole = qint64(std::floor(days));
        const qint64 ms = qRound64((days - double(whole)) * 86400000.0);
        QDateTime dt(QDate(1899, 12, 30).addDays(whole), QTime(0, 0));
        return QVariant(dt.addMSecs(ms));
    }
    case MDB_TEXT:
        return QVariant(tcvn3::decode(QByteArrayView(reinterpret_cast<const char*>(p), f.siz)));
    case MDB_MEMO: return QVariant(tcvn3::decode(longValue(mdb, p, f.siz)));
    case MDB_OLE: return QVariant(longValue(mdb, p, f.siz));
    case MDB_BINARY: return QVariant(QByteArray(reinterpret_cast<const char*>(p), f.siz));
    case MDB_REPID: {
        if (f.siz < 16)
            return {};
        const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
        QByteArray g(16, 0);
        for (int k = 0; k < 16; ++k)
            g[order[k]] = char(p[k]);
        return QVariant(QUuid::fromRfc4122(g).toString());
    }
    default: return QVariant(QByteArray(reinterpret_cast<const char*>(p), f.siz));
    }
}

} // namespace

QList<ColumnInfo> Reader::columns(const QString& table) const {
    TableHandle h;
    QList<ColumnInfo> out;
    if (!openTable(d->mdb, d->tables, table, h))
        return out;
    for (unsigned i = 0; i < h.t->num_cols; ++i) {
        auto* c = static_cast<MdbColumn*>(g_ptr_array_index(h.t->columns, i));
        out.push_back({QString::fromUtf8(c->name), c->col_type, c->col_size});
    }
    return out;
}

bool Reader::readRows(const QString& table, const std::function<bool(const QVariantList&)>& row) const {
    TableHandle h;
    if (!openTable(d->mdb, d->tables, table, h))
        return false;
    MdbHandle* mdb = d->mdb;
    MdbTableDef* t = h.t;
    std::vector<MdbField> fields(t->num_cols + 1);
    std::vector<const MdbColumn*> cols;
    for (unsigned i = 0; i < t->num_cols; ++i)
        cols.push_back(static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i)));
    const int pageSize = int(mdb->fmt->pg_size);
    std::vector<unsigned char> page(static_cast<size_t>(pageSize));
    mdb_rewind_table(t);
    QVariantList values;
    while (mdb_read_next_dpg(t)) {
        std::memcpy(page.data(), mdb->pg_buf, size_t(pageSize));
        const int rows = mdb_get_int16(page.data(), mdb->fmt->row_count_offset);
        for (int r = 0; r < rows; ++r) {
            std::memcpy(mdb->pg_buf, page.data(), size_t(pageSize));
            int start = 0;
            size_t len = 0;
            if (mdb_find_row(mdb, r, &start, &len) != 0)
                return false;
            if (start & 0x8000) // deleted
                continue;
            if (start & 0x4000) { // moved to another page
                const quint32 pgRow = le32(page.data() + (start & 0x1fff));
                if (!mdb_read_pg(mdb, pgRow >> 8))
                    return false;
                if (mdb_find_row(mdb, int(pgRow & 0xff), &start, &len) != 0)
                    return false;
            }
            start &= 0x1fff;
            if (len == 0 || start + int(len) > pageSize)
                continue;
            if (mdb_crack_row(t, start, len, fields.data()) < 0)
                return false;
            values.clear();
            for (size_t c = 0; c < cols.size(); ++c)
                values.push_back(fieldValue(mdb, cols[c], fields[c]));
            if (!row(values))
                return true;
        }
        std::memcpy(mdb->pg_buf, page.data(), size_t(pageSize));
    }
    return true;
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

bool convertToSqlite(const QString& jetPath, const QString& sqlitePath, QString* error) {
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
        const QList<ColumnInfo> cols = reader->columns(table);
        if (cols.isEmpty())
            continue;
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
                if (error)
                    *error = QString::fromUtf8(sqlite3_errmsg(db));
                ok = false;
            }
            sqlite3_reset(ins);
            return ok;
        });
        sqlite3_finalize(ins);
        if (!read) {
            ok = false;
            if (error)
                *error = QStringLiteral("cannot read table ") + table;
        }
    }
    ok = ok && exec(db, QStringLiteral("COMMIT"), error);
    sqlite3_close(db);
    if (!ok)
        QFile::remove(sqlitePath);
    return ok;
}

} // namespace jet3
