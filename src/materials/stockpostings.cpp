/*
 * Derives stock ledger rows in vattuHH from vouchers by one SQL insert per side, steered by a
 * column table, then has the stock module recompute. Control runs from the stored header and lines
 * to the ledger rows, from those rows to the distinct materials they move, and from these to the
 * running stock and the year summary. The order matters: materials are read back from the ledger,
 * so a voucher's old ones must be taken before its rows are deleted. Steps stop at the first
 * failure, and undoing the earlier ones is left to the caller's transaction.
 */
#include "materials/stockpostings.h"

#include "core/stock.h"
#include "core/writecontext.h"

namespace materials {

namespace {

// Ledger column <- expression over chungtu (c) and chitietct (l), per side.
// An item's text left untyped on the line is written as the empty text, as
// the lines picked from the summary carry it: one item, one stock line.
struct Col {
    const char* target;
    // Null in either expression means that side leaves the column out of its insert, so a receipt
    // row never names the issue columns.
    const char* receipt;
    const char* issue;
};
const Col kCols[] = {
    {"idct", "l.idct", "l.idct"},
    {"IDchitietct", "l.chitietctid", "l.chitietctid"},
    {"loaict", "c.loaict", "c.loaict"},
    {"sohieuct", "c.sohieuct", "c.sohieuct"},
    {"ngayct", "c.ngayct", "c.ngayct"},
    {"ngayctchuan", "c.ngayctchuan", "c.ngayctchuan"},
    {"ngaynhap", "c.ngaynhap", "c.ngaynhap"},
    {"ngaynhapchuan", "c.ngaynhapchuan", "c.ngaynhapchuan"},
    {"tenkho", "ifnull(l.tendoituongno,'')", "ifnull(l.tendoituongco,'')"},
    {"diengiai", "l.diengiai", "l.diengiai"},
    {"tenvtts", "ifnull(l.tenvtts,'')", "ifnull(l.tenvtts,'')"},
    {"masovtts", "ifnull(l.masovtts,'')", "ifnull(l.masovtts,'')"},
    {"donvitinh", "ifnull(l.donvitinh,'')", "ifnull(l.donvitinh,'')"},
    {"dongia", "l.dongia", "l.dongia"},
    {"strdongia", "ifnull(l.strdongia,'')", "ifnull(l.strdongia,'')"},
    {"matk", "substr(l.matkno,1,3)", "substr(l.matkco,1,3)"},
    {"soluongnhap", "l.soluong", nullptr},
    {"strsoluongnhap", "l.strsoluong", nullptr},
    {"SotienVNDnhap", "l.SotienVND", nullptr},
    {"StrsotienVNDnhap", "l.StrsotienVND", nullptr},
    {"soluongxuat", nullptr, "l.soluong"},
    {"strsoluongxuat", nullptr, "l.strsoluong"},
    {"SotienVNDxuat", nullptr, "l.SotienVND"},
    {"StrsotienVNDxuat", nullptr, "l.StrsotienVND"},
};

// The rows of one side for voucher `id`, or for every voucher when `id` is null.
bool insertSide(const WriteContext& ctx, const qint64* id, bool receipt)
{
    db::Session& s = ctx.db();
    const QStringList have = s.columns(ctx.finance.schemaName(), QStringLiteral("vattuHH"));
    QStringList targets, exprs;
    for (const Col& c : kCols) {
        // A column the ledger table lacks is skipped too, so the insert still runs on a file
        // without it. Target and expression are appended together because the SELECT fills the
        // columns by position.
        const char* e = receipt ? c.receipt : c.issue;
        if (!e || !have.contains(QLatin1String(c.target), Qt::CaseInsensitive))
            continue;
        targets << QLatin1String(c.target);
        exprs << QLatin1String(e);
    }
    // A line debiting 1521 and crediting 1561 passes both sides' filters: it gives a receipt row
    // with matk 152 and an issue row with matk 156, each with its own side's warehouse.
    const QString side = receipt ? QStringLiteral("l.matkno") : QStringLiteral("l.matkco");
    // The id condition and its bound value come and go together. A null quantity or price fails
    // the comparison, so such a line gives no row.
    return s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 c JOIN %5 l ON c.id = l.idct"
                                 " WHERE %7 substr(%6,1,2) = '15' AND l.soluong > 0 AND l.dongia > 0"
                                 " ORDER BY c.ngayctchuan, l.idct, l.chitietctid")
                      .arg(ctx.finance.qualify(QStringLiteral("vattuHH")), targets.join(u','), exprs.join(u','),
                           ctx.finance.qualify(QStringLiteral("chungtu")),
                           ctx.finance.qualify(QStringLiteral("chitietct")), side,
                           id ? QStringLiteral("c.id = ? AND") : QString()),
                  id ? db::Params{*id} : db::Params{});
}

} // namespace

db::Recordset voucherMaterials(const WriteContext& ctx, qint64 id)
{
    // DISTINCT covers price and account as well, so one item moved at two prices comes back as two
    // rows.
    return db::Recordset::snapshot(ctx.db(),
                                   QStringLiteral("SELECT DISTINCT tenkho,tenvtts,masovtts,strdongia,donvitinh,dongia,matk"
                                                  " FROM %1 WHERE idct = ?")
                                       .arg(ctx.finance.qualify(QStringLiteral("vattuHH"))),
                                   {id});
}

bool deleteStockRows(const WriteContext& ctx, qint64 id)
{
    return ctx.db().exec(QStringLiteral("DELETE FROM %1 WHERE idct = ?").arg(ctx.finance.qualify(QStringLiteral("vattuHH"))),
                         {id});
}

bool recomputeStock(const WriteContext& ctx, db::Recordset& materials)
{
    return stock::computeStock(ctx.finance, materials) && stock::refreshSummary(ctx.finance, ctx.year, {&materials});
}

bool writeStockRows(const WriteContext& ctx, const qint64* id)
{
    // Only appends: rows the voucher already has stay, so a rewrite needs deleteStockRows first.
    return insertSide(ctx, id, true) && insertSide(ctx, id, false);
}

bool CapNhatVatTuChungTu(const WriteContext& ctx, qint64 id, db::Recordset* alsoRecompute)
{
    if (!writeStockRows(ctx, &id))
        return false;
    // Read after the insert, so it holds what the voucher moves now; items it no longer moves come
    // only through alsoRecompute.
    db::Recordset moved = voucherMaterials(ctx, id);
    if (!moved.ok() || !stock::computeStock(ctx.finance, moved))
        return false;
    // A null or unopened recordset counts as nothing more to recompute, as for a new voucher.
    const bool also = alsoRecompute && alsoRecompute->isOpen();
    if (also && !stock::computeStock(ctx.finance, *alsoRecompute))
        return false;
    // The summary's rows of the items the voucher moves, now and before.
    return stock::refreshSummary(ctx.finance, ctx.year, {&moved, also ? alsoRecompute : nullptr});
}

} // namespace materials
