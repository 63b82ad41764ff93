/*
 * Moves an asset, its detail rows or a year's depreciation rows from the assets file into work
 * tables, and keeps the numbers there in step with what is typed. The functions share no memory;
 * what links them is the content of those tables, so the later steps act on whatever rows an
 * earlier fill left. An amount typed in the header goes into one ledger row, is committed, and
 * then the shared ledger calculation renews the totals of the TSCDtemp row. Each prepare function
 * empties its tables and fills them in one transaction, so old and new rows never mix.
 */
#include "assets/assetscratch.h"

#include "platform/db/recordset.h"
#include "core/assetcalc.h"
#include "core/dates.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"

namespace assets {

using vouchers::Row;

namespace {

// Returns false in every case, so a caller can log and fail in one expression, as in `tx.commit()
// || scratchFailed(...)`. It reads the session's last error, so call it before running another
// statement.
bool scratchFailed(const WriteContext& ctx, const char* where)
{
    GhiLog(QStringLiteral("Bảng tạm tài sản (") + QLatin1String(where) + QStringLiteral(") : ") + ctx.db().lastError());
    return false;
}

} // namespace

bool prepareNewEntry(const WriteContext& ctx, const Row& header)
{
    db::Session& s = ctx.db();
    WorkTransaction tx(s);
    // The chain stops at the first step that fails, and the function then returns before the
    // commit.
    if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM %1").arg(ctx.work.qualify(QStringLiteral("TSCDtemp")))) ||
        !s.exec(QStringLiteral("DELETE FROM %1").arg(ctx.work.qualify(QStringLiteral("ChitietNGHMtemp")))) ||
        !vouchers::insertRow(s, ctx.work.qualify(QStringLiteral("TSCDtemp")),
                             s.columns(ctx.work.schemaName(), QStringLiteral("TSCDtemp")), header))
        return scratchFailed(ctx, "nhập mới");
    return tx.commit() || scratchFailed(ctx, "nhập mới");
}

bool prepareEdit(const WriteContext& ctx, qint64 id, const QString& tableName)
{
    db::Session& s = ctx.db();
    const QString tmp = ctx.work.qualify(QStringLiteral("TSCDtemp"));
    const QString twin = ctx.work.qualify(tableName + QStringLiteral("temp"));
    // Columns are listed from the assets file and used on both sides of the copy, so values pair
    // up by name, not position. The work table must therefore have every column of its source, ID
    // included.
    const QString cols = s.columns(ctx.assets.schemaName(), QStringLiteral("TSCD")).join(u',');
    const QString dcols = s.columns(ctx.assets.schemaName(), tableName).join(u',');
    WorkTransaction tx(s);
    if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM %1").arg(tmp)) ||
        !s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE ID = ?")
                    .arg(tmp, cols, ctx.assets.qualify(QStringLiteral("TSCD"))),
                {id}) ||
        !s.exec(QStringLiteral("DELETE FROM %1").arg(twin)) ||
        !s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE IDTSCD = ? ORDER BY ID")
                    .arg(twin, dcols, ctx.assets.qualify(tableName)),
                {id}))
        return scratchFailed(ctx, "sửa");
    return tx.commit() || scratchFailed(ctx, "sửa");
}

bool prepareDepreciationEdit(const WriteContext& ctx, const QString& nam)
{
    db::Session& s = ctx.db();
    const QString tmp = ctx.work.qualify(QStringLiteral("haomontscdtemp"));
    // The id column is left out, so the copied rows do not carry their saved ids. The copy is made
    // in order of kind code, then saved id. A year without rows leaves the table empty and still
    // succeeds.
    QStringList cols;
    for (const QString& c : s.columns(ctx.assets.schemaName(), QStringLiteral("haomontscd")))
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
            cols << c;
    WorkTransaction tx(s);
    if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM %1").arg(tmp)) ||
        !s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE namhaomon = ? ORDER BY maloaits, id")
                    .arg(tmp, cols.join(u','), ctx.assets.qualify(QStringLiteral("haomontscd"))),
                {nam}))
        return scratchFailed(ctx, "sửa bảng hao mòn");
    return tx.commit() || scratchFailed(ctx, "sửa bảng hao mòn");
}

bool recomputeScratch(const WriteContext& ctx)
{
    db::Recordset r = db::Recordset::dynaset(
        ctx.db(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(ctx.work.qualify(QStringLiteral("TSCDtemp"))));
    // Without a header row there is nowhere to write the totals, so nothing is calculated and the
    // answer is false.
    if (!r.ok() || r.recordCount() == 0)
        return false;
    r.moveFirst();
    // Any source word but the assets file's own names the work ledger.
    return recomputeAssetLedger(ctx, r, 0, QStringLiteral("temp"));
}

IncreaseLineOutcome SuaDongTangTaiSan(const WriteContext& ctx, const QString& f, const QString& text, const QString& quantity,
                                 bool editing)
{
    db::Session& s = ctx.db();
    const QString twin = ctx.work.qualify(QStringLiteral("ChitietNGHMtemp"));
    if (editing) {
        // For an edited asset the header's quantity is looked at first: at 0 the call ends before
        // a transaction is opened or a ledger row touched.
        const double quantityValue = s.scalar(QStringLiteral("SELECT soluong FROM %1 ORDER BY rowid LIMIT 1")
                                       .arg(ctx.work.qualify(QStringLiteral("TSCDtemp"))))
                              .toDouble();
        if (quantityValue == 0)
            return IncreaseLineOutcome::NotDone;
    }
    WorkTransaction tx(s);
    if (!tx.ok())
        return IncreaseLineOutcome::NotDone;
    // Takes the earliest matching row by date, then by ID. In the LIKE pattern each `_` stands for
    // exactly one character, so the accented letters of "Nhập TS cũ" fit it.
    QList<Row> rows = vouchers::readRows(
        s, editing ? QStringLiteral("SELECT * FROM %1 WHERE LoaichitietNGHM = 'tang' OR lydotanggiam LIKE 'Nh_p TS c_'"
                                " ORDER BY ngayctchuan, ID LIMIT 1")
                     .arg(twin)
               : QStringLiteral("SELECT * FROM %1 ORDER BY ngayctchuan, ID LIMIT 1").arg(twin));
    if (rows.isEmpty()) {
        if (editing)
            return IncreaseLineOutcome::NoIncreaseLine;
        Row r;
        r.set(QStringLiteral("lydotanggiam"), QStringLiteral(" "));
        if (!vouchers::insertRow(s, twin, s.columns(ctx.work.schemaName(), QStringLiteral("ChitietNGHMtemp")), r))
            return IncreaseLineOutcome::NotDone;
        // The new row's ID is put into the row in memory because writeRow below finds the row to
        // update by that key.
        r.set(QStringLiteral("ID"), s.lastInsertId());
        rows << r;
    }
    Row r = rows.first();
    // The number is kept at 1000 times the value shown, and the text as typed goes beside it in
    // the column with the "Str" prefix.
    r.set(f, DocSo(text, 1000));
    r.set(QStringLiteral("Str") + f, text);
    if (f == QLatin1String("nguyengiatang") || f == QLatin1String("soluongtang")) {
        // A new asset's row without a quantity takes the one from the quantity box, so that a
        // value typed first can still give a unit price.
        if (!editing && r.number(QStringLiteral("soluongtang")) == 0) {
            r.set(QStringLiteral("soluongtang"), DocSo(quantity, 1000));
            r.set(QStringLiteral("strsoluongtang"), quantity);
        }
        const double quantityValue = r.number(QStringLiteral("soluongtang"));
        if (quantityValue != 0) {
            // Both operands are stored times 1000, so the factor cancels in the division and is
            // put back. A value of 10,000 for 4 pieces is 10,000,000 / 4,000 * 1000 = 2,500,000,
            // shown as 2,500. A quantity of 0 skips this and leaves the price as it was.
            const double dg = r.number(QStringLiteral("nguyengiatang")) / quantityValue * 1000;
            r.set(QStringLiteral("dongiatang"), dg);
            r.set(QStringLiteral("strdongiatang"), DinhDangSo(dg / 1000, 0));
        }
    }
    if (!editing)
        r.set(QStringLiteral("LoaichitietNGHM"), QStringLiteral("Ghi tăng TS"));
    if (!vouchers::writeRow(s, twin, s.columns(ctx.work.schemaName(), QStringLiteral("ChitietNGHMtemp")), r,
                            QStringLiteral("ID")))
        return IncreaseLineOutcome::NotDone;
    if (!tx.commit())
        return IncreaseLineOutcome::NotDone;
    // Runs after the commit, so the calculation reads the ledger row just written.
    recomputeScratch(ctx);
    return IncreaseLineOutcome::Written;
}

bool updateScratchDepreciation(const WriteContext& ctx)
{
    db::Session& s = ctx.db();
    const QString tmp = ctx.work.qualify(QStringLiteral("haomontscdtemp"));
    const db::Recordset r = s.query(QStringLiteral("SELECT rowid, strtylehaomon, strsohaomonnam FROM %1").arg(tmp));
    if (!r.ok())
        return false;
    WorkTransaction tx(s);
    // Rows are addressed by rowid, read together with the texts. An empty amount text is stored as
    // NULL, not 0, while the rate always goes through DocSo.
    for (int i = 0; i < r.recordCount(); ++i)
        if (!s.exec(QStringLiteral("UPDATE %1 SET tylehaomon = ?, sohaomonnam = ? WHERE rowid = ?").arg(tmp),
                    {DocSo(r.valueAt(i, 1).toString(), 1000),
                     r.valueAt(i, 2).toString().isEmpty() ? QVariant() : QVariant(DocSo(r.valueAt(i, 2).toString(), 1000)),
                     r.valueAt(i, 0)}))
            return scratchFailed(ctx, "số hao mòn");
    return tx.commit();
}

} // namespace assets
