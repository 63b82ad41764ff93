// Closing vouchers from budget figures: found by their tag, removed and
// written again through the voucher writer.
#include "budget/closingvoucher.h"

#include "budget/budgetunit.h"
#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "startup/numbers.h"
#include "vouchers/voucherwriter.h"

#include <cmath>

namespace budget {

QString kLoaiChungTuKetChuyen()
{
    return QStringLiteral("Chứng từ kết chuyển");
}

WriteContext boiCanhChungTuKetChuyen(const WriteContext& ctx)
{
    WriteContext kc = ctx;
    kc.rights += QStringLiteral("-Ks");
    return kc;
}

QList<qint64> chungTuKetChuyenTheoNhan(const WriteContext& ctx, const QString& tagPrefix)
{
    QList<qint64> ids;
    if (tagPrefix.isEmpty())
        return ids;
    const QString pattern = mauNguyenVan(tagPrefix) + QStringLiteral("*");
    const db::Recordset rs = db::Recordset::snapshot(
        ctx.db(), QStringLiteral("SELECT ID, noidunggiaodich, loaict FROM %1 WHERE noidunggiaodich LIKE ? ESCAPE '\\' "
                                 "ORDER BY ID")
                      .arg(ctx.finance.qualify(QStringLiteral("chungtu"))),
        {vntext::jetPatternToLike(pattern)});
    for (int i = 0; i < rs.recordCount(); ++i)
        if (vntext::jetLikeMatch(u"Ch?ng t? k?t chuy?n", rs.valueAt(i, QStringLiteral("loaict")).toString()))
            ids << rs.valueAt(i, QStringLiteral("ID")).toLongLong();
    return ids;
}

int soChungTuKetChuyenTiepTheo(const WriteContext& ctx)
{
    const QVariant max = ctx.db().scalar(
        QStringLiteral("SELECT max(soct) FROM %1 WHERE loaict LIKE ? ESCAPE '\\'")
            .arg(ctx.finance.qualify(QStringLiteral("chungtu"))),
        {vntext::jetPatternToLike(u"Ch?ng t? k?t chuy?n")});
    return max.isNull() ? 1 : int(max.toDouble()) + 1;
}

KetQuaKetChuyen ThayChungTuKetChuyen(const WriteContext& ctx, const ChungTuKetChuyen& v)
{
    KetQuaKetChuyen out;
    db::Session& s = ctx.db();
    const WriteContext kc = boiCanhChungTuKetChuyen(ctx);
    db::Transaction tx(s);
    if (!tx.ok()) {
        out.message = s.lastError();
        return out;
    }
    for (qint64 id : chungTuKetChuyenTheoNhan(ctx, v.tag)) {
        const QString refused = vouchers::deleteVoucher(kc, id, kLoaiChungTuKetChuyen());
        if (!refused.isEmpty()) {
            out.message = refused;
            return out;
        }
        ++out.removed;
    }

    QList<vouchers::Row> lines;
    for (const DongKetChuyen& d : v.lines) {
        const double amount = std::round(d.amount);
        if (amount == 0)
            continue;
        vouchers::Row l{{QStringLiteral("chitietctid"), lines.size() + 1},
                        {QStringLiteral("diengiai"), d.description},
                        {QStringLiteral("matkno"), d.debit},
                        {QStringLiteral("matkco"), d.credit},
                        {QStringLiteral("loaitien"), QStringLiteral("Đồng Việt Nam")},
                        {QStringLiteral("Tennguonkinhphino"), QStringLiteral("Kinh phí CĐ")},
                        {QStringLiteral("Tennguonkinhphico"), QStringLiteral("Kinh phí CĐ")},
                        {QStringLiteral("IDNSCD"), 0},
                        {QStringLiteral("Strsotienvnd"), DinhDangSo(amount / 1000.0, 0)}};
        lines << l;
        out.total += amount;
    }
    if (!lines.isEmpty()) {
        const int number = soChungTuKetChuyenTiepTheo(ctx);
        out.code = QStringLiteral("KC ") + QString::number(number);
        vouchers::Voucher cv;
        cv.header = vouchers::Row{{QStringLiteral("Loaict"), kLoaiChungTuKetChuyen()},
                                  {QStringLiteral("SOCT"), number},
                                  {QStringLiteral("sohieuct"), out.code},
                                  {QStringLiteral("Ngayct"), v.date},
                                  {QStringLiteral("Ngaynhap"), v.date},
                                  {QStringLiteral("noidunggiaodich"), v.description}};
        cv.lines = lines;
        const vouchers::SaveResult r = vouchers::saveVoucher(kc, cv);
        if (!r.ok) {
            out.message = r.message;
            return out;
        }
        out.id = r.id;
    }
    if (!tx.commit()) {
        out.message = s.lastError();
        out.id = 0;
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace budget
