// Numbering counts within the kind code alone, the way voucher saving numbers
// the assets its lines bring in, so that the two never hand out one code twice.
#include "assets/assetnumbering.h"

#include "platform/db/recordset.h"

QString GhepSoHieuTaiSan(const QString& maLoai, qint64 soTS)
{
    return maLoai + u'-' + (QStringLiteral("0000") + QString::number(soTS)).right(4);
}

AssetNumber TaoSoHieuTaiSan(db::Session& s, const db::Database& assets, const QString& maLoai)
{
    AssetNumber r;
    const QString ma = maLoai.trimmed();
    if (ma.isEmpty())
        return r;
    const db::Recordset mx =
        s.query(QStringLiteral("SELECT max(SoTS) FROM %1 WHERE MaloaiTS = ?").arg(assets.qualify(QStringLiteral("TSCD"))),
                {ma});
    const QVariant top = mx.ok() && mx.recordCount() ? mx.valueAt(0, 0) : QVariant();
    const qint64 last = top.isNull() ? 0 : qint64(top.toDouble());
    r.soTS = (last > 0 ? last : 0) + 1;
    r.soHieu = GhepSoHieuTaiSan(ma, r.soTS);
    return r;
}
