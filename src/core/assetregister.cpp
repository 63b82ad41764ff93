#include "core/assetregister.h"

#include "platform/db/preparedwrite.h"
#include "platform/db/recordset.h"
#include "core/writefailure.h"
#include "core/log.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"
#include "platform/text/vntext.h"

#include <QtCore/QHash>
#include <cstring>
#include <sqlite3.h>

namespace {

constexpr int kMaxLength = 250;

// An asset's year: what its rows of the year that move its cost add up to.
struct YearFold {
    double quantityIncrease = 0, costIncrease = 0, quantityDecrease = 0, costDecrease = 0;
    QString voucherText, reason;
};

// The year's rows that move the cost (IDTSCD, soluongtang, nguyengiatang,
// soluonggiam, nguyengiagiam, sohieuct, ngayct, lydotanggiam), in each
// asset's date order, folded per asset.
QHash<qint64, YearFold> foldRows(const db::Recordset& rows)
{
    QHash<qint64, YearFold> out;
    for (int r = 0; r < rows.recordCount(); ++r) {
        YearFold& f = out[rows.valueAt(r, 0).toLongLong()];
        const auto figure = [&](int c) { return rows.valueAt(r, c).toDouble(); };
        f.quantityIncrease += figure(1);
        f.costIncrease += figure(2);
        f.quantityDecrease += figure(3);
        f.costDecrease += figure(4);
        const QString assetNumber = rows.valueAt(r, 5).toString();
        f.voucherText = f.voucherText.isEmpty() ? assetNumber : f.voucherText + QStringLiteral("; ") + assetNumber;
        const QString dateText = rows.valueAt(r, 6).toString();
        if (!dateText.isEmpty())
            f.voucherText += QStringLiteral(" (") + dateText + QStringLiteral(") ");
        f.reason += rows.valueAt(r, 7).toString() + QStringLiteral("; ");
        f.voucherText.truncate(kMaxLength);
        f.reason.truncate(kMaxLength);
    }
    return out;
}

// A listed asset's row of the year from its mark (nam10), its last ledger
// row's closing quantity and cost, and the folds: the columns nam1..nam8,
// quycach, phukien, and whether it has anything to show.
struct YearRow {
    QVariantList values; // nam3, nam4, nam5, nam6, nam7, nam8, nam1, nam2, quycach, phukien
    bool kept = false;
};

YearRow yearRow(const QHash<qint64, YearFold>& folds, qint64 id, const QVariant& mark, const QVariant& quantity,
                const QVariant& cost)
{
    static const YearFold none;
    const double quantityEnd = quantity.toDouble(), costEnd = cost.toDouble();
    const auto k = folds.constFind(id);
    // An asset held from before the year (mark 1) folds nothing.
    const YearFold& f = mark.toDouble() != 1 && k != folds.cend() ? *k : none;
    YearRow y;
    y.kept = quantityEnd != 0 || f.costIncrease != 0 || f.costDecrease != 0;
    y.values = {f.quantityIncrease, f.costIncrease, f.quantityDecrease, f.costDecrease, quantityEnd, costEnd,
                quantityEnd - (f.quantityIncrease - f.quantityDecrease), costEnd - (f.costIncrease - f.costDecrease),
                f.voucherText.isNull() ? QString(QLatin1String("")) : f.voucherText, f.reason.isNull() ? QString(QLatin1String("")) : f.reason};
    return y;
}

// A value as a row read into the program holds it.
QVariant valueOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB: return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: return QVariant();
    }
}

// One argument of the last call, kept as the engine handed it: its type and
// its value, a text's or blob's bytes in a buffer reused from row to row.
struct KeptValue {
    int type = -1; // none yet
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;

    // Whether `v` is the same value of the same type, byte for byte.
    bool same(sqlite3_value* v) const
    {
        const int t = sqlite3_value_type(v);
        if (t != type)
            return false;
        switch (t) {
        case SQLITE_INTEGER: return sqlite3_value_int64(v) == integer;
        case SQLITE_FLOAT: {
            const double x = sqlite3_value_double(v);
            return std::memcmp(&x, &real, sizeof x) == 0;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* p = t == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
            const int n = sqlite3_value_bytes(v);
            return n == bytes.size() && (n == 0 || std::memcmp(p, bytes.constData(), size_t(n)) == 0);
        }
        default: return true;
        }
    }
    void keep(sqlite3_value* v)
    {
        type = sqlite3_value_type(v);
        if (type == SQLITE_INTEGER) {
            integer = sqlite3_value_int64(v);
        } else if (type == SQLITE_FLOAT) {
            real = sqlite3_value_double(v);
        } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            const void* p = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
            const int n = sqlite3_value_bytes(v);
            bytes.resize(n);
            if (n > 0)
                std::memcpy(bytes.data(), p, size_t(n));
        }
    }
};

// assetyear(k, ID, nam10, closing quantity, closing cost): value k of the
// asset's row of the year (0..9 as YearRow::values, 10 whether it is kept),
// as the row-by-row completion writes it. A row's columns ask one after the
// other with the same values: the row is worked out once, its figures and
// texts kept as they are handed back.
struct AssetYearCall {
    const QHash<qint64, YearFold>* folds = nullptr;
    KeptValue args[4];
    double figures[8] = {};
    bool kept = false;
    QByteArray texts[2];
};

void fnAssetYear(sqlite3_context* c, int, sqlite3_value** argv)
{
    auto* call = static_cast<AssetYearCall*>(sqlite3_user_data(c));
    bool same = true;
    for (int i = 0; i < 4 && same; ++i)
        same = call->args[i].same(argv[i + 1]);
    if (!same) {
        const YearRow row =
            yearRow(*call->folds, valueOf(argv[1]).toLongLong(), valueOf(argv[2]), valueOf(argv[3]), valueOf(argv[4]));
        for (int i = 0; i < 8; ++i)
            call->figures[i] = row.values.at(i).toDouble();
        call->kept = row.kept;
        for (int i = 0; i < 2; ++i)
            call->texts[i] = vntext::nfc(row.values.at(8 + i).toString()).toUtf8();
        for (int i = 0; i < 4; ++i)
            call->args[i].keep(argv[i + 1]);
    }
    const int k = sqlite3_value_int(argv[0]);
    if (k == 10)
        sqlite3_result_int(c, call->kept ? 1 : 0);
    else if (k >= 8 && k <= 9)
        sqlite3_result_text(c, call->texts[k - 8].constData(), int(call->texts[k - 8].size()), SQLITE_TRANSIENT);
    else if (k >= 0 && k < 8)
        sqlite3_result_double(c, call->figures[k]);
    else
        sqlite3_result_null(c);
}

// A failed build of the register: the engine's words only in the log, a
// cause the user can act on told by its name, as a save tells it; the work
// file's transaction rolled back.
bool registerFailed(const WriteContext& ctx, db::Session& s, WorkTransaction& tx, Notifier& notifier,
                    const QString& readError)
{
    const QString errorText = s.lastError().isEmpty() ? readError : s.lastError();
    WriteContext written = ctx;
    written.session = &s; // the session of the file written
    const QString shown =
        accessFailure(written, QStringLiteral("LapSoTSCDTheoNam"), errorText,
                      QStringLiteral("Gặp lỗi khi đang lập sổ tài sản cố định theo năm!"), {ctx.work.schemaName()});
    tx.rollback();
    notifier.tell(shown);
    return false;
}

} // namespace

bool LapSoTSCDTheoNam(const WriteContext& ctx, const QString& nam, Notifier& notifier)
{
    db::Session* s = ctx.work.session();
    if (!s || !ctx.work.isOpen() || !ctx.assets.isOpen())
        return true;
    const QString tableName = ctx.work.qualify(QStringLiteral("tscdtemp"));
    const auto failed = [&](WorkTransaction& tx, const QString& readError = {}) {
        return registerFailed(ctx, *s, tx, notifier, readError);
    };
    // Only the work file is written: the assets file is read without a write lock.
    WorkTransaction tx(*s);
    if (!tx.ok())
        return failed(tx);
    // Each listed asset with its last ledger row up to the year (through the
    // ledger's asset and date index), and the year's rows that move its cost,
    // in each asset's date order: what the year's register needs of the ledger.
    const QString registerTable = ctx.assets.qualify(QStringLiteral("chitietNGHM"));
    const db::Recordset rs = s->query(
        QStringLiteral("SELECT t.rowid, t.ID, t.nam10, c.ID, c.soluongcuoinam, c.nguyengiacuoinam FROM %1 t LEFT JOIN %2 c"
                       " ON c.ID = (SELECT l.ID FROM %2 l WHERE l.IDTSCD = t.ID AND l.nam <= ? ORDER BY l.ngayctchuan DESC,"
                       " l.ID DESC LIMIT 1) ORDER BY t.ID")
            .arg(tableName, registerTable),
        {nam});
    if (!rs.ok())
        return failed(tx, rs.error());
    if (rs.recordCount() == 0)
        return true;
    const auto increaseColumn = [](const char* column) {
        return QStringLiteral("(typeof(%1) IN ('integer','real') AND %1 > 0)").arg(QLatin1String(column));
    };
    const db::Recordset rows = s->query(
        QStringLiteral("SELECT IDTSCD, soluongtang, nguyengiatang, soluonggiam, nguyengiagiam, sohieuct, ngayct, lydotanggiam"
                       " FROM %1 WHERE IDTSCD IN (SELECT ID FROM %2) AND nam = ? AND (%3 OR %4) ORDER BY IDTSCD,"
                       " ngayctchuan, ID")
            .arg(registerTable, tableName, increaseColumn("nguyengiatang"), increaseColumn("nguyengiagiam")),
        {nam});
    if (!rows.ok())
        return failed(tx, rows.error());
    const QHash<qint64, YearFold> folds = foldRows(rows);
    db::PreparedWrite insert(*s,
                 QStringLiteral("UPDATE %1 SET nam3 = ?, nam4 = ?, nam5 = ?, nam6 = ?, nam7 = ?, nam8 = ?, nam1 = ?, nam2 = ?,"
                                " quycach = ?, phukien = ? WHERE rowid = ?")
                     .arg(tableName),
                 11);
    db::PreparedWrite clearMark(*s, QStringLiteral("UPDATE %1 SET nam10 = 3 WHERE rowid = ?").arg(tableName), 1);
    if (!insert.ok() || !clearMark.ok())
        return failed(tx);
    for (int i = 0; i < rs.recordCount(); ++i) {
        if (rs.valueAt(i, 3).isNull())
            continue; // no ledger row up to the year
        const YearRow y = yearRow(folds, rs.valueAt(i, 1).toLongLong(), rs.valueAt(i, 2), rs.valueAt(i, 4), rs.valueAt(i, 5));
        const QVariant rowid = rs.valueAt(i, 0);
        const bool ok = y.kept ? insert.run(y.values + QVariantList{rowid}) : clearMark.run({rowid});
        if (!ok)
            return failed(tx);
    }
    if (!s->exec(QStringLiteral("DELETE FROM ") + tableName + QStringLiteral(" WHERE nam10 = 3")) || !tx.commit())
        return failed(tx);
    return true;
}

bool copyYearRegister(const WriteContext& ctx, const QString& nam, const QString& where, const db::Params& params,
                      Notifier& notifier)
{
    db::Session* s = ctx.work.session();
    if (!s || !ctx.work.isOpen() || !ctx.assets.isOpen())
        return false;
    const QString tableName = ctx.work.qualify(QStringLiteral("tscdtemp"));
    WorkTransaction tx(*s);
    const auto failed = [&](const QString& readError = {}) { return registerFailed(ctx, *s, tx, notifier, readError); };
    if (!tx.ok())
        return failed();
    const QString registerTable = ctx.assets.qualify(QStringLiteral("chitietNGHM"));
    const auto increaseColumn = [](const char* column) {
        return QStringLiteral("(typeof(%1) IN ('integer','real') AND %1 > 0)").arg(QLatin1String(column));
    };
    // Every asset's rows of the year that move its cost, folded: one pass
    // over the ledger in its own order and a sort of the few taken (walking
    // the asset index reads every row of every asset, scattered).
    const db::Recordset rows = s->query(
        QStringLiteral("SELECT IDTSCD, soluongtang, nguyengiatang, soluonggiam, nguyengiagiam, sohieuct, ngayct, lydotanggiam"
                       " FROM %1 NOT INDEXED WHERE nam = ? AND (%2 OR %3) ORDER BY IDTSCD, ngayctchuan, ID")
            .arg(registerTable, increaseColumn("nguyengiatang"), increaseColumn("nguyengiagiam")),
        {nam});
    if (!rows.ok())
        return failed(rows.error());
    const QHash<qint64, YearFold> folds = foldRows(rows);
    AssetYearCall call;
    call.folds = &folds;
    if (sqlite3_create_function_v2(s->handle(), "assetyear", 5, SQLITE_UTF8, &call, fnAssetYear, nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        return failed(QStringLiteral("assetyear"));
    // The register's columns the work table has, whatever order a file's
    // check gave them; the year's columns from the fold where the asset has
    // a ledger row up to the year (else as copied).
    const QStringList theirs = s->columns(ctx.work.schemaName(), QStringLiteral("tscdtemp"));
    static const QStringList yearColumns{QStringLiteral("nam3"), QStringLiteral("nam4"), QStringLiteral("nam5"),
                                         QStringLiteral("nam6"), QStringLiteral("nam7"), QStringLiteral("nam8"),
                                         QStringLiteral("nam1"), QStringLiteral("nam2"), QStringLiteral("quycach"),
                                         QStringLiteral("phukien")};
    const QString figures = QStringLiteral("t.ID, t.nam10, c.soluongcuoinam, c.nguyengiacuoinam");
    QStringList cols, values;
    for (const QString& c : s->columns(ctx.assets.schemaName(), QStringLiteral("TSCD"))) {
        if (!theirs.contains(c, Qt::CaseInsensitive))
            continue;
        cols << db::quoteIdent(c);
        const qsizetype k = yearColumns.indexOf(c.toLower());
        values << (k < 0 ? QStringLiteral("t.") + db::quoteIdent(c)
                         : QStringLiteral("CASE WHEN c.ID IS NULL THEN t.%1 ELSE assetyear(%2, %3) END")
                               .arg(db::quoteIdent(c))
                               .arg(k)
                               .arg(figures));
    }
    // Each asset's last ledger row up to the year, through the ledger's asset
    // and date index; an asset with nothing to show for the year is left out,
    // and so is a row the copy would mark 3 (taken out afterwards, where the
    // mark is not one of the columns copied).
    const bool markCopied = cols.contains(QStringLiteral("\"nam10\""), Qt::CaseInsensitive);
    db::Params p{nam};
    p += params;
    const bool ok =
        s->exec(QStringLiteral("DELETE FROM ") + tableName) &&
        s->exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 t LEFT JOIN %5 c ON c.ID = (SELECT l.ID FROM %5 l WHERE"
                               " l.IDTSCD = t.ID AND l.nam <= ? ORDER BY l.ngayctchuan DESC, l.ID DESC LIMIT 1) %6 AND (c.ID IS"
                               " NULL OR assetyear(10, %7) = 1)%8 ORDER BY t.ID")
                    .arg(tableName, cols.join(u','), values.join(u','), ctx.assets.qualify(QStringLiteral("TSCD")),
                         registerTable, where, figures,
                         markCopied ? QStringLiteral(" AND (t.nam10 = 3) IS NOT 1") : QString()),
                p) &&
        (markCopied || s->exec(QStringLiteral("DELETE FROM ") + tableName + QStringLiteral(" WHERE nam10 = 3")));
    sqlite3_create_function_v2(s->handle(), "assetyear", 5, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!ok || !tx.commit())
        return failed();
    return true;
}
