/*
 * Gathers what the voucher window needs into one VoucherBinding: the rows it reads, the query it
 * will page through, and a line source for when that query finds nothing. NapDuLieuNhapCT runs the
 * paging query itself to learn whether it is empty. The function stored by setBinder, if there is
 * one, gets the binding just before it is returned, so that function and the caller work from the
 * same values.
 */
#include "core/voucherdata.h"
#include "core/writecontext.h"
#include "platform/db/session.h"

namespace voucherdata {
namespace {
// The static is built on the first call, so setBinder works even before this file's globals would
// be initialised.
std::function<void(const VoucherBinding&)>& binder()
{
    static std::function<void(const VoucherBinding&)> b;
    return b;
}
} // namespace

void setBinder(std::function<void(const VoucherBinding&)> b)
{
    binder() = std::move(b);
}
} // namespace voucherdata

VoucherBinding NapDuLieuNhapCT(const WriteContext& ctx, const QString& voucherQuery, bool fullStyle,
                               const QString& lineTable)
{
    VoucherBinding d;
    db::Session& s = ctx.db();
    const QString voucherTable = db::quoteIdent(db::schema::Finance) + QStringLiteral(".chungtu");

    if (!fullStyle) {
        d.kindsBound = true;
        d.transactionKinds = db::Recordset::snapshot(
            s, QStringLiteral("SELECT * FROM ") + db::quoteIdent(db::schema::Finance) +
                   QStringLiteral(".nghiepvu ORDER BY stt"));
        d.transactionKinds.moveFirst();
    }

    d.entered = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM ") + voucherTable +
                                           QStringLiteral(" ORDER BY ngayctchuan, id"));
    if (!voucherQuery.isEmpty()) {
        d.voucherSql = voucherQuery;
    } else {
        d.kindBoxSet = true;
        // The rows are sorted by date key, then id, so the last one is the latest voucher. With no
        // vouchers loaiCT stays empty and the unfiltered query below is used.
        if (d.entered.recordCount() > 0) {
            d.entered.moveLast();
            d.loaiCT = d.entered.text(QStringLiteral("loaict"));
        }
        if (!d.loaiCT.isEmpty()) {
            d.voucherSql = QStringLiteral("SELECT * FROM ") + voucherTable +
                           QStringLiteral(" WHERE loaict = ? ORDER BY soct, ngayctchuan, id");
            d.voucherParams = {d.loaiCT};
        } else {
            d.voucherSql = QStringLiteral("SELECT * FROM ") + voucherTable + QStringLiteral(" ORDER BY ngayctchuan, id");
        }
    }

    const db::Recordset vouchers = db::Recordset::snapshot(s, d.voucherSql, d.voucherParams);
    // emptyLinesSql is filled only here, so a non-empty value also tells that the paging query
    // found no voucher.
    if (vouchers.recordCount() == 0) {
        // The table name is the caller's: only the known line tables.
        QString lines = lineTable.compare(QLatin1String("tonghopchitietct"), Qt::CaseInsensitive) == 0
                            ? QStringLiteral("tonghopchitietct")
                            : QStringLiteral("chitietct");
        d.emptyLinesSql = QStringLiteral("SELECT * FROM ") + db::quoteIdent(db::schema::Finance) + u'.' + lines +
                           QStringLiteral(" WHERE idct = 0 AND chitietctid = 0 ORDER BY chitietctid");
    }

    if (voucherdata::binder())
        voucherdata::binder()(d);
    return d;
}
