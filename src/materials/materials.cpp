// The stock ledger rebuilt from its sources, and the opening stock's scratch
// copy and save. Reads the finance file's `vattuHHdaunam`, `chungtu` and
// `chitietct`; writes `vattuHH`, `tonghopvattuHH`, `vattuHHdaunam` and the
// stamp of `khoa`, and the scratch copy in the work database.
#include "materials/materials.h"

#include "platform/db/recordset.h"
#include "core/writefailure.h"
#include "core/changestamp.h"
#include "core/numbers.h"
#include "core/stock.h"
#include "core/worktransaction.h"
#include "core/writer.h"
#include "materials/stockpostings.h"

namespace materials {

namespace {

bool fail(db::Session& s, QString* error)
{
    if (error)
        *error = s.lastError();
    return false;
}

// A failure of the scratch copy the user is told of: the engine's words go
// to the log, the message is the save's own (the busy message when another
// machine kept the files too long).
bool failShown(const WriteContext& ctx, const char* where, QString* error)
{
    const QString shown = writeFailure(ctx, QString::fromUtf8(kOpeningStockWriter.name) + QStringLiteral(" (") +
                                                QLatin1String(where) + u')',
                                       saveFailedMessage());
    if (error)
        *error = shown;
    return false;
}

QString scratch(const WriteContext& ctx)
{
    return ctx.work.qualify(kScratchTable);
}

// Every column of the opening stock, the same in the stored table and its
// copy (made from its structure).
QString openingColumns(const WriteContext& ctx)
{
    QStringList cols = ctx.db().columns(ctx.finance.schemaName(), QStringLiteral("vattuHHdaunam"));
    for (QString& c : cols)
        c = db::quoteIdent(c);
    return cols.join(u',');
}

} // namespace

bool rebuildLedger(const WriteContext& ctx, QString* error)
{
    db::Session& s = ctx.db();
    const QString ledger = ctx.finance.qualify(QStringLiteral("vattuHH"));
    if (!s.exec(QStringLiteral("DELETE FROM ") + ledger))
        return fail(s, error);
    // Opening rows: no voucher, no date, no numeric price; they sort first in
    // their stock line and carry its stock at the start of the year. An item
    // text nobody typed is the empty text, as on the movements.
    QStringList item;
    for (const char* col : {"matk", "tenkho", "tenvtts", "masovtts", "donvitinh", "strdongia"})
        item << stock::itemText(QLatin1String(col));
    if (!s.exec(QStringLiteral("INSERT INTO %1 (matk, tenkho, tenvtts, masovtts, donvitinh, strdongia, idct, idchitietct,"
                               " diengiai, soluongton, strsoluongton, sotienvndton, strsotienvndton)"
                               " SELECT %3, 0, 0, ?,"
                               " soluongton, strsoluongton, sotienvndton, strsotienvndton FROM %2 ORDER BY id")
                    .arg(ledger, ctx.finance.qualify(QStringLiteral("vattuHHdaunam")), item.join(QStringLiteral(", "))),
                {kOpeningStockName}))
        return fail(s, error);
    // The movements: the very rows a voucher save posts.
    if (!writeStockRows(ctx, nullptr))
        return fail(s, error);
    db::Recordset lines = db::Recordset::snapshot(
        s, QStringLiteral("SELECT DISTINCT tenkho, tenvtts, masovtts, strdongia, donvitinh FROM ") + ledger);
    if (!lines.ok())
        return fail(s, error);
    QString why;
    if (!stock::computeStock(ctx.finance, lines, &why) ||
        !stock::buildSummary(ctx.finance, ctx.year, QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"),
                           QString(), &why)) {
        if (error)
            *error = why;
        return false;
    }
    return true;
}

QString saveFailedMessage()
{
    return QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa.");
}

QString rebuildFailedMessage()
{
    return QStringLiteral("Gặp lỗi khi đang tính lại số liệu xuất nhập vật tư, hàng hoá!");
}

RebuildResult TinhLaiBangVatTu(const WriteContext& ctx)
{
    // The stock view offers the rebuild to every user who may look at it; it
    // writes the shared ledger, so the materials right is asked here.
    Write<RebuildResult> w(ctx, kLedgerWriter);
    if (w.refused()) {
        w.result.reason = w.result.message;
        return w.result;
    }
    if (!w.begin({ctx.finance})) {
        w.result.reason = ctx.db().lastError();
        return w.fail(QString());
    }
    QString why;
    if (!rebuildLedger(ctx, &why)) {
        w.result.reason = why;
        return w.fail(QString());
    }
    RebuildResult done = w.commit();
    if (!done.ok)
        done.reason = ctx.db().lastError();
    return done;
}

bool hasScratch(const WriteContext& ctx)
{
    return ctx.work.hasTable(kScratchTable);
}

bool makeScratch(const WriteContext& ctx, QString* error)
{
    db::Session& s = ctx.db();
    // Only the work database is written: another machine's save of the
    // shared files is not waited for.
    WorkTransaction tx(s);
    if (!tx.ok())
        return failShown(ctx, "bắt đầu bảng tạm", error);
    if (hasScratch(ctx) && !s.exec(QStringLiteral("DROP TABLE ") + scratch(ctx)))
        return failShown(ctx, "xoá bảng tạm", error);
    if (!TaoBangTheoMau(ctx.finance, ctx.work, QStringLiteral("vattuHHdaunam"), kScratchTable))
        return failShown(ctx, "tạo bảng tạm", error);
    const QString cols = openingColumns(ctx);
    if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY id")
                    .arg(scratch(ctx), cols, ctx.finance.qualify(QStringLiteral("vattuHHdaunam")))))
        return failShown(ctx, "chép bảng tạm", error);
    if (!tx.commit())
        return failShown(ctx, "kết thúc bảng tạm", error);
    return true;
}

bool dropScratch(const WriteContext& ctx, QString* error)
{
    if (!hasScratch(ctx))
        return true;
    db::Session& s = ctx.db();
    WorkTransaction tx(s);
    return (tx.ok() && s.exec(QStringLiteral("DROP TABLE ") + scratch(ctx)) && tx.commit()) || fail(s, error);
}

bool addScratchRow(const WriteContext& ctx, qint64* id, QString* error)
{
    db::Session& s = ctx.db();
    WorkTransaction tx(s);
    // An untouched field is the empty text, as the checks of the save read it.
    if (!tx.ok() || !s.exec(QStringLiteral("INSERT INTO %1 (tenkho, tenvtts, masovtts, donvitinh, matk, strdongia,"
                                           " strsoluongton, strsotienvndton) VALUES ('', '', '', '', '', '', '', '')")
                                .arg(scratch(ctx))))
        return fail(s, error);
    const qint64 added = s.lastInsertId();
    if (!tx.commit())
        return fail(s, error);
    if (id)
        *id = added;
    return true;
}

bool deleteScratchRow(const WriteContext& ctx, qint64 id, QString* error)
{
    db::Session& s = ctx.db();
    WorkTransaction tx(s);
    return (tx.ok() && s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(scratch(ctx)), {id}) && tx.commit()) ||
           fail(s, error);
}

QString missingItems(const WriteContext& ctx)
{
    const db::Recordset rs = db::Recordset::snapshot(
        ctx.db(), QStringLiteral("SELECT tenkho, tenvtts, masovtts, donvitinh, matk, strdongia, strsoluongton,"
                                 " strsotienvndton FROM %1 ORDER BY id")
                      .arg(scratch(ctx)));
    QString out;
    for (int r = 0; r < rs.recordCount(); ++r) {
        const auto empty = [&](int c) { return rs.valueAt(r, c).toString().trimmed().isEmpty(); };
        QString lacks;
        if (empty(0))
            lacks += QStringLiteral(" Tên kho; ");
        if (empty(1) || empty(2) || empty(3))
            lacks += QStringLiteral(" Tên, mã số, đơn vị tính;");
        if (empty(4))
            lacks += QStringLiteral(" mã tài khoản vật tư HH (152,155);");
        if (empty(5) || empty(6) || empty(7))
            lacks += QStringLiteral(" đơn giá, số lượng và tổng giá trị tồn");
        if (!lacks.isEmpty())
            out += QStringLiteral("\r\n- Dòng ") + QString::number(r + 1) + QStringLiteral(" cần nhập : ") + lacks;
    }
    return out;
}

OpeningStockResult saveOpeningStock(const WriteContext& ctx)
{
    db::Session& s = ctx.db();
    // The opener asks for the accounting entry right; the save does not rely on it.
    Write<OpeningStockResult> w(ctx, kOpeningStockWriter);
    if (w.refused())
        return w.result;
    // A work file that cannot be read is told by its cause, not as a table
    // that is missing: the look for the table is the read that failed.
    const QVariant scratchThere =
        s.scalar(QStringLiteral("SELECT count(*) FROM ") + db::quoteIdent(ctx.work.schemaName()) +
                     QStringLiteral(".sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
                 {kScratchTable});
    if (!scratchThere.isValid())
        return w.fail(QStringLiteral("ghi tồn đầu năm"));
    if (scratchThere.toLongLong() == 0) {
        s.setError(QStringLiteral("Không có bảng ") + kScratchTable);
        return w.fail(QStringLiteral("ghi tồn đầu năm"));
    }
    // The scratch copy is dropped in the work database.
    if (!w.begin({ctx.finance, ctx.work}))
        return w.fail(QStringLiteral("bắt đầu"));
    const QString opening = ctx.finance.qualify(QStringLiteral("vattuHHdaunam"));
    const QString cols = openingColumns(ctx);
    // The rows keep the copy's order (and ids), so the table's order stays
    // the order in which they were typed.
    if (!s.exec(QStringLiteral("DELETE FROM ") + opening) ||
        !s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY id").arg(opening, cols, scratch(ctx))))
        return w.fail(QStringLiteral("ghi tồn đầu năm"));
    const db::Recordset rs = db::Recordset::snapshot(
        s, QStringLiteral("SELECT id, strdongia, strsoluongton, strsotienvndton FROM ") + opening);
    if (!rs.ok())
        return w.fail(QStringLiteral("đọc tồn đầu năm"));
    const QString set =
        QStringLiteral("UPDATE %1 SET dongia = ?, soluongton = ?, sotienvndton = ? WHERE id = ?").arg(opening);
    for (int r = 0; r < rs.recordCount(); ++r) {
        const auto figure = [&](int c) { return DocSo(rs.valueAt(r, c).toString(), 1000); };
        if (!s.exec(set, {figure(1), figure(2), figure(3), rs.valueAt(r, 0)}))
            return w.fail(QStringLiteral("ghi số tồn"));
    }
    QString why;
    if (!rebuildLedger(ctx, &why)) {
        // The reason goes to the log; the engine's code stays, so that a full
        // disk or a missing permission is told as it is.
        if (!s.lastErrorBusy())
            s.setError(why, s.lastErrorCode());
        return w.fail(QStringLiteral("tính lại bảng vật tư"));
    }
    if (!s.exec(QStringLiteral("DROP TABLE ") + scratch(ctx)))
        return w.fail(QStringLiteral("xoá bảng tạm"));
    // The opening stock changes the closing stock, not the balances.
    w.result.staleCarry = carrymark::stockOnly(carrymark::read(ctx.finance, ctx.year));
    return w.commit({ctx.finance});
}

namespace {
// The summary a view reads: the finance file's or the stock view's own copy.
QString summaryTable(const WriteContext& ctx, View v)
{
    return (v == View::OwnSummary ? ctx.work : ctx.finance).qualify(QStringLiteral("tonghopvattuHH"));
}
QString listTable(const WriteContext& ctx, View v)
{
    if (v == View::Opening || v == View::Scratch)
        return ctx.finance.qualify(QStringLiteral("vattuHHdaunam"));
    return summaryTable(ctx, v);
}
} // namespace

QString viewStatement(const WriteContext& ctx, View v, const Filter& f, db::Params* params)
{
    QString base, order;
    switch (v) {
    case View::Opening:
    case View::Scratch:
        base = v == View::Opening ? ctx.finance.qualify(QStringLiteral("vattuHHdaunam")) : scratch(ctx);
        order = QStringLiteral(" ORDER BY tenkho, tenvtts");
        break;
    case View::Ledger:
        base = ctx.finance.qualify(QStringLiteral("vattuHH"));
        // A warehouse or name stored missing stands with the empty one.
        order = QStringLiteral(" ORDER BY %1, %2, %3, ngayctchuan, idct, idchitietct, %4")
                    .arg(stock::itemText(QStringLiteral("tenkho")), stock::itemText(QStringLiteral("tenvtts")),
                         stock::itemText(QStringLiteral("strdongia")), stock::ledgerTieBreak());
        break;
    case View::Summary:
    case View::OwnSummary:
        base = summaryTable(ctx, v);
        order = QStringLiteral(" ORDER BY tenkho, tenvtts, id");
        break;
    }
    QStringList where;
    params->clear();
    if (f.warehouseOn && !f.warehouse.isEmpty()) {
        where << QStringLiteral("tenkho = ?");
        *params << f.warehouse;
    }
    if (f.materialOn && !f.material.isEmpty()) {
        where << QStringLiteral("masovtts || ' - ' || tenvtts || ' (' || strdongia || ')' = ?");
        *params << f.material;
    }
    QString sql = QStringLiteral("SELECT * FROM ") + base;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql + order;
}

QString warehouseListStatement(const WriteContext& ctx, View v)
{
    return QStringLiteral("SELECT DISTINCT tenkho FROM %1 WHERE trim(tenkho) <> '' ORDER BY tenkho")
        .arg(listTable(ctx, v));
}

QString materialListStatement(const WriteContext& ctx, View v)
{
    return QStringLiteral("SELECT DISTINCT tenvtts, masovtts, strdongia,"
                          " masovtts || ' - ' || tenvtts || ' (' || strdongia || ')' AS vattudanhap"
                          " FROM %1 ORDER BY masovtts")
        .arg(listTable(ctx, v));
}

bool buildOwnSummary(const WriteContext& ctx, QString* error)
{
    QString why;
    if (stock::buildOwnSummary(ctx.finance, ctx.work, ctx.year, QStringLiteral("0101"), QStringLiteral("1231"),
                               QStringLiteral("true"), QString(), &why))
        return true;
    const QString shown = accessFailure(ctx, QStringLiteral("LapTongHopVatTu"), why);
    if (error)
        *error = shown;
    return false;
}

} // namespace materials
