// Numbering counts within the kind code alone, the way voucher saving numbers
// the assets its lines bring in, so that the two never hand out one code twice.
#include "assets/assetnumbering.h"

#include "platform/db/recordset.h"

QString joinAssetNumber(const QString& kindCode, qint64 runningNumber)
{
    return kindCode + u'-' + (QStringLiteral("0000") + QString::number(runningNumber)).right(4);
}

AssetNumber TaoSoHieuTaiSan(db::Session& s, const db::Database& assets, const QString& kindCode)
{
    AssetNumber r;
    const QString trimmedKind = kindCode.trimmed();
    if (trimmedKind.isEmpty())
        return r;
    const db::Recordset mx =
        s.query(QStringLiteral("SELECT max(SoTS) FROM %1 WHERE MaloaiTS = ?").arg(assets.qualify(QStringLiteral("TSCD"))),
                {trimmedKind});
    const QVariant top = mx.ok() && mx.recordCount() ? mx.valueAt(0, 0) : QVariant();
    const qint64 last = top.isNull() ? 0 : qint64(top.toDouble());
    r.runningNumber = (last > 0 ? last : 0) + 1;
    r.fullNumber = joinAssetNumber(trimmedKind, r.runningNumber);
    return r;
}
