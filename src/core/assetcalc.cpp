#include "core/assetcalc.h"

#include "platform/db/preparedwrite.h"
#include "platform/db/recordset.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "platform/text/vntext.h"
#include "core/dates.h"
#include "core/log.h"
#include "core/numbers.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <cmath>
#include <map>
#include <memory>

namespace {

const QString kIncreaseKind = QStringLiteral("Ghi tăng TS");
const QString kDisposalKind = QStringLiteral("Ghi giảm GT còn lại");
const QString kFaultMark = QStringLiteral("(L)");

// Stored values are whole thousandths of the shown value. Only what is
// stored is rounded, once, as it is written: the walk itself goes on with the
// exact values, so that a figure worked out from a quotient (a unit price
// spread from a cost) gives back the figure it came from.
double roundStored(double v) { return std::round(v); }

bool like(const QVariant& v, const char* pattern)
{
    return !v.isNull() && vntext::jetLikeMatch(QString::fromUtf8(pattern), v.toString());
}

// Date key of a row's date, when the date has the form dd/mm/yyyy.
bool dateKeyOf(const QVariant& date, QString* key)
{
    if (!like(date, "?\?/?\?/?\?\?\?"))
        return false;
    *key = NgayChuan(date.toString());
    return true;
}

// The kind with the fault mark; a kind without a value becomes the mark alone.
QVariant markFault(const QVariant& kind) { return kind.toString() + kFaultMark; }

// A numeric column and its display twin ("Str" + name); -1 when the table
// lacks it (writing it is then left out, as a recordset does).
struct NumberColumn {
    int num = -1;
    int text = -1;
};

// Column positions by name, letter case ignored.
class ColumnIndex {
public:
    explicit ColumnIndex(const QStringList& names)
    {
        for (int i = 0; i < names.size(); ++i)
            positions_.insert(vntext::fold(names[i]), i);
    }
    int operator()(const char* f) const { return positions_.value(vntext::fold(QLatin1String(f)), -1); }
    NumberColumn num(const char* f) const
    {
        return {(*this)(f), positions_.value(vntext::fold(QStringLiteral("Str") + QLatin1String(f)), -1)};
    }

private:
    QHash<QString, int> positions_;
};

// One row in memory: its values by column and which of them were written.
struct RowValues {
    qint64 rowid = 0;
    QVariantList v;
    QList<bool> written;

    QVariant value(int c) const { return c < 0 ? QVariant() : v.at(c); }
    double num(int c) const
    {
        const QVariant x = value(c);
        return x.isNull() ? 0.0 : x.toDouble();
    }
    void set(int c, const QVariant& x)
    {
        if (c < 0)
            return;
        v[c] = x;
        written[c] = true;
    }
    // A value rounded to whole thousandths and its display twin.
    void setNumber(NumberColumn c, double x)
    {
        const double r = roundStored(x);
        set(c.num, r == 0 ? 0.0 : r);
        set(c.text, DinhDangSo(r / 1000.0, 0));
    }
    bool hasWrites() const { return written.contains(true); }
};

struct LedgerColumns {
    int ngayct, ngayctchuan, nam, sohieuct, reason, kind, dongcuoi;
    NumberColumn qtyIn, qtyOut, qtyEnd, priceIn, priceOut, priceEnd, costIn, costOut, costEnd, deprIn, deprOut,
        accumDepr, residual;
    explicit LedgerColumns(const ColumnIndex& c)
        : ngayct(c("ngayct")), ngayctchuan(c("ngayctchuan")), nam(c("nam")), sohieuct(c("sohieuct")),
          reason(c("lydotanggiam")), kind(c("LoaichitietNGHM")), dongcuoi(c("dongcuoi")), qtyIn(c.num("soluongtang")),
          qtyOut(c.num("soluonggiam")), qtyEnd(c.num("soluongcuoinam")), priceIn(c.num("dongiatang")),
          priceOut(c.num("dongiagiam")), priceEnd(c.num("dongiacuoinam")), costIn(c.num("nguyengiatang")),
          costOut(c.num("nguyengiagiam")), costEnd(c.num("nguyengiacuoinam")), deprIn(c.num("sohaomontang")),
          deprOut(c.num("sohaomongiam")), accumDepr(c.num("sohaomonluyke")), residual(c.num("giatriconlai"))
    {
    }
};

struct AssetColumns {
    int inVoucherNo, inDate, inDateKey, entryYear, outVoucherNo, outDate, outDateKey, outReason;
    NumberColumn quantity, cost, unitPrice, openingDepr, accumDepr, residual, qtyOut, valueOut;
    explicit AssetColumns(const ColumnIndex& c)
        : inVoucherNo(c("sohieucttang")), inDate(c("ngaycttang")), inDateKey(c("ngaycttangchuan")),
          entryYear(c("IDchitietctgiam")), outVoucherNo(c("sohieuctgiam")), outDate(c("ngayctgiam")),
          outDateKey(c("ngayctgiamchuan")), outReason(c("lydogiam")), quantity(c.num("soluong")),
          cost(c.num("nguyengia")), unitPrice(c.num("dongia")), openingDepr(c.num("Sotienhaomondauso")),
          accumDepr(c.num("Sotienhaomonluyke")), residual(c.num("giatriconlai")), qtyOut(c.num("soluonggiam")),
          valueOut(c.num("giatrigiam"))
    {
    }
};

// Brings a row's date key and year up to its date; whether it changed.
bool newDateKey(const QVariant& date, const QVariant& storedKey, const QVariant& storedYear, QString* key)
{
    return dateKeyOf(date, key) && !(storedKey.toString() == *key && storedYear.toString() == key->left(4));
}

// The walk over one asset's ledger rows in date order (at least one), and the
// asset's totals written into its row `asset`.
void walkLedger(QList<RowValues>& rows, const LedgerColumns& k, RowValues& asset, const AssetColumns& t,
                bool markFaults)
{
    const RowValues& first = rows.first();
    const QVariant firstVoucherNo = first.value(k.sohieuct);
    const QVariant firstDate = first.value(k.ngayct);
    const double openingDepr = first.num(k.accumDepr.num);

    double quantity = 0, unitPrice = 0, cost = 0, depreciation = 0, totalQtyOut = 0, totalValueOut = 0;
    QVariant outVoucherNo, outDate, outReason;
    bool hasDecrease = false;

    for (int i = 0; i < rows.size(); ++i) {
        RowValues& r = rows[i];
        const QVariant date = r.value(k.ngayct);
        if (r.num(k.qtyOut.num) > 0) {
            outVoucherNo = r.value(k.sohieuct);
            outDate = date;
            outReason = r.value(k.reason);
            hasDecrease = true;
        }
        if (QString key; dateKeyOf(date, &key)) {
            r.set(k.ngayctchuan, key);
            r.set(k.nam, key.left(4));
        }
        const double qtyIn = r.num(k.qtyIn.num), qtyOut = r.num(k.qtyOut.num);
        r.setNumber(k.qtyIn, qtyIn);
        r.setNumber(k.qtyOut, qtyOut);
        QVariant kind = r.value(k.kind);
        if (qtyOut > 0) {
            totalQtyOut += qtyOut;
            if (!kind.isNull() && kind.toString().isEmpty())
                kind = kDisposalKind;
        }
        if (i == 0) {
            // The first row of an asset must be its increase.
            if (qtyIn > 0)
                kind = kIncreaseKind;
            else if (markFaults)
                kind = markFault(kind);
        }
        const double qtyEnd = quantity + qtyIn - qtyOut;
        quantity = qtyEnd;
        r.set(k.qtyEnd.num, roundStored(qtyEnd));
        if (qtyEnd < 0) {
            // More taken out than held: the walk stops here.
            if (markFaults)
                kind = markFault(kind);
            r.set(k.kind, kind);
            break;
        }
        r.set(k.kind, kind);
        r.setNumber(k.qtyEnd, qtyEnd);

        double priceIn = r.num(k.priceIn.num), priceOut = r.num(k.priceOut.num);
        double costIn = r.num(k.costIn.num), costOut = r.num(k.costOut.num);
        // A cost adjustment spreads the cost change over the quantity held;
        // the cost typed stays as typed.
        bool costAdjustment = false;
        if (like(kind, "?C * nguy?n gi?") &&
            ((costIn > 0 && like(kind, "?C t* nguy?n gi?")) || (costOut > 0 && like(kind, "?C g* nguy?n gi?"))) &&
            qtyEnd > 0) {
            priceIn = costIn / qtyEnd * 1000.0;
            priceOut = costOut / qtyEnd * 1000.0;
            costAdjustment = true;
        }
        r.setNumber(k.priceIn, priceIn);
        r.setNumber(k.priceOut, priceOut);
        const double priceEnd = unitPrice + priceIn - priceOut;
        unitPrice = priceEnd;
        r.setNumber(k.priceEnd, priceEnd);

        // A cost whose unit price was spread from it stays the cost: the
        // price, stored rounded, would give it back less a fraction.
        const bool priceFromCost =
            costIn > 0 && qtyIn > 0 && roundStored(costIn / qtyIn * 1000.0) == roundStored(priceIn);
        if (priceFromCost) {
            // kept as stored
        } else if (qtyIn > 0 && priceIn > 0) {
            costIn = qtyIn * priceIn / 1000.0;
        } else if (qtyIn > 0) {
            costIn = qtyIn * priceEnd / 1000.0;
        } else if (priceIn > 0 && !costAdjustment) {
            costIn = qtyEnd * priceIn / 1000.0;
        }
        r.setNumber(k.costIn, costIn);

        if (qtyOut > 0)
            costOut = qtyOut * priceEnd / 1000.0;
        if (like(kind, "Ghi gi?m GT c?n l?i")) {
            // A disposal takes its share of the cost held before it.
            if (qtyEnd + qtyOut != 0)
                costOut = qtyOut * cost / (qtyEnd + qtyOut);
            totalValueOut += costOut;
        }
        r.setNumber(k.costOut, costOut);
        const double costEnd = cost + costIn - costOut;
        cost = costEnd;
        r.setNumber(k.costEnd, costEnd);

        const double deprIn = r.num(k.deprIn.num), deprOut = r.num(k.deprOut.num);
        r.setNumber(k.deprIn, deprIn);
        r.setNumber(k.deprOut, deprOut);
        const double accumDepr = depreciation + deprIn - deprOut;
        depreciation = accumDepr;
        r.setNumber(k.accumDepr, accumDepr);
        r.setNumber(k.residual, costEnd - accumDepr);
        r.set(k.dongcuoi, 0);
    }

    // The last row, reached by the walk or not.
    RowValues& c = rows.last();
    c.set(k.dongcuoi, 1);
    if (c.num(k.qtyEnd.num) == 0 && c.num(k.residual.num) < 0 && c.num(k.accumDepr.num) > 0) {
        // The asset is gone but depreciation is left: the last row writes it off.
        c.setNumber(k.deprOut, c.num(k.accumDepr.num));
        c.setNumber(k.accumDepr, 0);
        c.setNumber(k.residual, c.num(k.costEnd.num));
    }
    if (markFaults && (c.num(k.residual.num) < 0 || c.num(k.costEnd.num) < 0))
        c.set(k.kind, markFault(c.value(k.kind)));

    asset.setNumber(t.quantity, c.num(k.qtyEnd.num));
    asset.setNumber(t.cost, c.num(k.costEnd.num));
    asset.setNumber(t.unitPrice, c.num(k.priceEnd.num));
    asset.setNumber(t.openingDepr, openingDepr);
    asset.setNumber(t.accumDepr, c.num(k.accumDepr.num));
    asset.setNumber(t.residual, c.num(k.residual.num));
    asset.setNumber(t.qtyOut, totalQtyOut);
    asset.setNumber(t.valueOut, totalValueOut);
    if (!firstVoucherNo.toString().isEmpty() || !firstDate.toString().isEmpty()) {
        const QString key = NgayChuan(firstDate.toString());
        asset.set(t.inVoucherNo, firstVoucherNo);
        asset.set(t.inDate, firstDate);
        asset.set(t.inDateKey, key);
        // A year not given yet (0, or never written) is the year of the first row.
        if (asset.num(t.entryYear) == 0)
            asset.set(t.entryYear, key.left(4).toInt());
    }
    if (hasDecrease && !outVoucherNo.toString().isEmpty()) {
        asset.set(t.outVoucherNo, outVoucherNo);
        asset.set(t.outDate, outDate);
        asset.set(t.outDateKey, NgayChuan(outDate.toString()));
        asset.set(t.outReason, outReason);
    }
}

// A recordset's row as a row in memory, nothing written yet.
RowValues rowOf(const db::Recordset& rs, int row)
{
    RowValues d;
    for (int c = 0; c < rs.fieldCount(); ++c)
        d.v << rs.valueAt(row, c);
    d.written = QList<bool>(d.v.size(), false);
    return d;
}

// Writes a row's written values back through the recordset, on its row.
bool writeBack(db::Recordset& rs, const RowValues& d)
{
    if (!rs.edit())
        return false;
    const QStringList names = rs.fieldNames();
    for (int c = 0; c < d.v.size(); ++c)
        if (d.written[c])
            rs.setValue(names[c], d.v[c]);
    return rs.update();
}

// Row updates of one table by the set of columns written: one prepared
// statement per set, kept for the run.
class RowUpdater {
public:
    RowUpdater(db::Session& s, QString table, QStringList names)
        : s_(s), table_(std::move(table)), names_(std::move(names))
    {
    }

    bool write(const RowValues& d)
    {
        QByteArray pattern(d.written.size(), '0');
        db::Params values;
        for (int c = 0; c < d.written.size(); ++c)
            if (d.written[c]) {
                pattern[c] = '1';
                values << d.v[c];
            }
        if (values.isEmpty())
            return true;
        values << d.rowid;
        std::unique_ptr<db::PreparedWrite>& st = statements_[pattern];
        if (!st) {
            QStringList sets;
            for (int c = 0; c < d.written.size(); ++c)
                if (d.written[c])
                    sets << db::quoteIdent(names_[c]) + QStringLiteral("=?");
            st = std::make_unique<db::PreparedWrite>(
                s_, QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(table_, sets.join(u',')), int(values.size()), table_);
        }
        return st->ok() && st->run(values);
    }

private:
    db::Session& s_;
    QString table_;
    QStringList names_;
    std::map<QByteArray, std::unique_ptr<db::PreparedWrite>> statements_;
};

// Rows of a read, the first column being the row identity and the rest the
// table's columns; their names.
QList<RowValues> rowsOf(const db::Recordset& rs, QStringList* names)
{
    *names = rs.fieldNames().mid(1);
    QList<RowValues> out;
    out.reserve(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r) {
        RowValues d;
        d.rowid = rs.valueAt(r, 0).toLongLong();
        d.v.reserve(names->size());
        for (int c = 1; c < rs.fieldCount(); ++c)
            d.v << rs.valueAt(r, c);
        d.written = QList<bool>(d.v.size(), false);
        out << std::move(d);
    }
    return out;
}

QString idList(const QList<qint64>& ids, qsizetype from, qsizetype n)
{
    QString out = QStringLiteral("[");
    for (qsizetype i = from; i < from + n; ++i) {
        if (i > from)
            out += u',';
        out += QString::number(ids[i]);
    }
    return out + u']';
}

} // namespace

namespace {

// The recomputation of one asset from the movements of `file` (its ledger
// `chitietNGHM` when `direct`, else every row of `chitietNGHMtemp`); a
// failure told in the terms of `given`.
bool recomputeLedger(db::Recordset& tscd, int mode, const db::Database& file, bool direct, const WriteContext& given,
                     Notifier& notifier)
{
    const bool markFaults = mode == kMarkFaultsMode;
    db::Session* s = file.session();
    if (!s || !file.isOpen() || !tscd.isOpen() || tscd.eof() || tscd.bof())
        return true; // no source to read: nothing changes
    const auto openSource = [&](const QString& order) {
        return direct ? db::Recordset::dynaset(*s, QStringLiteral("SELECT * FROM ") +
                                                         file.qualify(QStringLiteral("chitietNGHM")) +
                                                         QStringLiteral(" WHERE IDTSCD = ?") + order,
                                                 {tscd.value(QStringLiteral("ID"))})
                        : db::Recordset::dynaset(*s, QStringLiteral("SELECT * FROM ") +
                                                         file.qualify(QStringLiteral("chitietNGHMtemp")) + order);
    };
    db::Recordset rs = openSource(QString());
    if (rs.ok() && rs.recordCount() == 0)
        return true;

    const auto fail = [&](db::Transaction* tx) {
        const QString cause = s->lastError().isEmpty() ? rs.error() : s->lastError();
        // The engine's words only in the log; a cause the user can act on told
        // by its name, as a save tells it.
        WriteContext ctx = given;
        ctx.session = s; // the session of the file written
        const QString shown =
            accessFailure(ctx, QStringLiteral("TinhChiTietTSCD"), cause,
                          QStringLiteral("Gặp lỗi khi đang tính lại chi tiết nguyên giá, hao mòn tài sản!"), {file.schemaName()});
        if (tx)
            tx->rollback();
        // The asset row shows again what its file holds.
        tscd.cancelUpdate();
        const int position = tscd.absolutePosition();
        if (tscd.requery())
            tscd.setAbsolutePosition(position);
        notifier.tell(shown);
        return false;
    };
    // A ledger that could not be read is told as the failure it is, not
    // taken for an asset without movements.
    if (!rs.ok())
        return fail(nullptr);
    // The movements' file and the asset row's (the assets file, or the work
    // database for an asset being typed).
    QStringList files{file.schemaName()};
    if (!tscd.schemaName().isEmpty())
        files << tscd.schemaName();
    db::WriteTransaction tx(*s, files);
    if (!tx.ok())
        return fail(&tx);

    // The date keys are brought up to the dates first, so that the walk
    // takes a re-dated movement at its new place on the first run.
    for (int i = 0; i < rs.recordCount(); ++i) {
        rs.setAbsolutePosition(i);
        QString key;
        if (!newDateKey(rs.value(QStringLiteral("ngayct")), rs.value(QStringLiteral("ngayctchuan")),
                     rs.value(QStringLiteral("nam")), &key))
            continue;
        if (!rs.edit())
            return fail(&tx);
        rs.setValue(QStringLiteral("ngayctchuan"), key);
        rs.setValue(QStringLiteral("nam"), key.left(4));
        if (!rs.update())
            return fail(&tx);
    }
    rs = openSource(QStringLiteral(" ORDER BY ngayctchuan, ID"));
    if (!rs.ok() || rs.recordCount() == 0)
        return fail(&tx);

    QList<RowValues> rows;
    for (int i = 0; i < rs.recordCount(); ++i)
        rows << rowOf(rs, i);
    RowValues asset = rowOf(tscd, tscd.absolutePosition());
    walkLedger(rows, LedgerColumns(ColumnIndex(rs.fieldNames())), asset, AssetColumns(ColumnIndex(tscd.fieldNames())),
               markFaults);
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].hasWrites())
            continue;
        rs.setAbsolutePosition(i);
        if (!writeBack(rs, rows[i]))
            return fail(&tx);
    }
    if (!writeBack(tscd, asset) || !tx.commit())
        return fail(&tx);
    return true;
}

} // namespace

bool TinhChiTietTSCD(const WriteContext& ctx, db::Recordset& tscd, int mode, const QString& source, Notifier& notifier)
{
    return recomputeAssetLedger(ctx, tscd, mode, source, notifier);
}

bool recomputeAssetLedger(const WriteContext& ctx, db::Recordset& tscd, int mode, const QString& source,
                          Notifier& notifier)
{
    const bool direct = source.compare(QLatin1String("tructiep"), Qt::CaseInsensitive) == 0;
    return recomputeLedger(tscd, mode, direct ? ctx.assets : ctx.work, direct, ctx, notifier);
}

bool recomputeAssets(db::Session& s, const db::Database& assetsFile, const QList<qint64>& ids, int mode,
                     const RecomputeProgress& progress)
{
    const auto fail = [&](const char* where) {
        GhiLog(QStringLiteral("recomputeAssets (") + QLatin1String(where) + QStringLiteral(") : ") + s.lastError());
        return false;
    };
    if (ids.isEmpty())
        return true;
    const bool markFaults = mode == kMarkFaultsMode;
    const QString assetTable = assetsFile.qualify(QStringLiteral("TSCD"));
    const QString ledgerTable = assetsFile.qualify(QStringLiteral("ChitietNGHM"));
    db::WriteTransaction tx(s, {assetsFile.schemaName()});
    if (!tx.ok())
        return fail("bắt đầu");
    std::unique_ptr<RowUpdater> ledgerWriter, assetWriter;
    std::unique_ptr<LedgerColumns> ledgerCols;
    std::unique_ptr<AssetColumns> assetCols;
    // A thousand assets at a time keeps the rows held in memory small.
    constexpr qsizetype kBatch = 1000;
    int done = 0;
    QSet<qint64> walked;
    for (qsizetype from = 0; from < ids.size(); from += kBatch) {
        const QString batch = idList(ids, from, std::min(kBatch, ids.size() - from));
        const QString inBatch = QStringLiteral(" IN (SELECT value FROM json_each(?1))");

        // The date keys first, as for one asset.
        const db::Recordset dateRows = s.query(
            QStringLiteral("SELECT rowid, ngayct, ngayctchuan, nam FROM %1 WHERE IDTSCD").arg(ledgerTable) + inBatch,
            {batch});
        if (!dateRows.ok())
            return fail("đọc ngày");
        for (int r = 0; r < dateRows.recordCount(); ++r) {
            QString k;
            if (newDateKey(dateRows.valueAt(r, 1), dateRows.valueAt(r, 2), dateRows.valueAt(r, 3), &k) &&
                !s.exec(QStringLiteral("UPDATE %1 SET ngayctchuan = ?, nam = ? WHERE rowid = ?").arg(ledgerTable),
                        {k, k.left(4), dateRows.valueAt(r, 0)}))
                return fail("ngày");
        }

        QStringList assetNames, ledgerNames;
        const db::Recordset assetRead =
            s.query(QStringLiteral("SELECT rowid AS rid__, * FROM %1 WHERE ID").arg(assetTable) + inBatch, {batch});
        const db::Recordset ledgerRead = s.query(
            QStringLiteral("SELECT rowid AS rid__, * FROM %1 WHERE IDTSCD").arg(ledgerTable) + inBatch +
                QStringLiteral(" ORDER BY IDTSCD, ngayctchuan, ID"),
            {batch});
        if (!assetRead.ok() || !ledgerRead.ok())
            return fail("đọc sổ");
        const QList<RowValues> assetRows = rowsOf(assetRead, &assetNames);
        const QList<RowValues> ledgerRows = rowsOf(ledgerRead, &ledgerNames);
        if (!ledgerCols) {
            ledgerCols = std::make_unique<LedgerColumns>(ColumnIndex(ledgerNames));
            assetCols = std::make_unique<AssetColumns>(ColumnIndex(assetNames));
            ledgerWriter = std::make_unique<RowUpdater>(s, ledgerTable, ledgerNames);
            assetWriter = std::make_unique<RowUpdater>(s, assetTable, assetNames);
        }
        // Each asset's rows, in date order within it.
        const int idCol = ColumnIndex(ledgerNames)("IDTSCD");
        QHash<qint64, QPair<int, int>> spans;
        for (int r = 0; r < ledgerRows.size(); ++r) {
            auto& k = spans[ledgerRows[r].value(idCol).toLongLong()];
            if (k.second == 0)
                k.first = r;
            ++k.second;
        }
        QHash<qint64, int> assetRowOf;
        const int assetIdCol = ColumnIndex(assetNames)("ID");
        for (int r = 0; r < assetRows.size(); ++r)
            assetRowOf.insert(assetRows[r].value(assetIdCol).toLongLong(), r);

        for (qsizetype i = from; i < std::min(from + kBatch, ids.size()); ++i) {
            if (progress)
                progress(++done, int(ids.size()));
            const auto t = assetRowOf.constFind(ids[i]);
            const auto k = spans.constFind(ids[i]);
            if (t == assetRowOf.cend() || k == spans.cend() || walked.contains(ids[i]))
                continue; // no asset, nothing to walk, or walked already
            walked.insert(ids[i]);
            QList<RowValues> rows = ledgerRows.mid(k->first, k->second);
            RowValues asset = assetRows[*t];
            walkLedger(rows, *ledgerCols, asset, *assetCols, markFaults);
            for (const RowValues& d : std::as_const(rows))
                if (!ledgerWriter->write(d))
                    return fail("ghi sổ");
            if (!assetWriter->write(asset))
                return fail("ghi tài sản");
        }
    }
    ledgerWriter.reset();
    assetWriter.reset();
    if (!tx.commit())
        return fail("kết thúc");
    return true;
}
