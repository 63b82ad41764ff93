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

bool hong(const WriteContext& ctx, const char* where)
{
    GhiLog(QStringLiteral("Bảng tạm tài sản (") + QLatin1String(where) + QStringLiteral(") : ") + ctx.db().lastError());
    return false;
}

} // namespace

bool ChuanBiNhapMoi(const WriteContext& ctx, const Row& header)
{
    db::Session& s = ctx.db();
    WorkTransaction tx(s);
    if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM %1").arg(ctx.work.qualify(QStringLiteral("TSCDtemp")))) ||
        !s.exec(QStringLiteral("DELETE FROM %1").arg(ctx.work.qualify(QStringLiteral("ChitietNGHMtemp")))) ||
        !vouchers::insertRow(s, ctx.work.qualify(QStringLiteral("TSCDtemp")),
                             s.columns(ctx.work.schemaName(), QStringLiteral("TSCDtemp")), header))
        return hong(ctx, "nhập mới");
    return tx.commit() || hong(ctx, "nhập mới");
}

bool ChuanBiSua(const WriteContext& ctx, qint64 id, const QString& bang)
{
    db::Session& s = ctx.db();
    const QString tmp = ctx.work.qualify(QStringLiteral("TSCDtemp"));
    const QString twin = ctx.work.qualify(bang + QStringLiteral("temp"));
    const QString cols = s.columns(ctx.assets.schemaName(), QStringLiteral("TSCD")).join(u',');
    const QString dcols = s.columns(ctx.assets.schemaName(), bang).join(u',');
    WorkTransaction tx(s);
    if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM %1").arg(tmp)) ||
        !s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE ID = ?")
                    .arg(tmp, cols, ctx.assets.qualify(QStringLiteral("TSCD"))),
                {id}) ||
        !s.exec(QStringLiteral("DELETE FROM %1").arg(twin)) ||
        !s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE IDTSCD = ? ORDER BY ID")
                    .arg(twin, dcols, ctx.assets.qualify(bang)),
                {id}))
        return hong(ctx, "sửa");
    return tx.commit() || hong(ctx, "sửa");
}

bool ChuanBiSuaHaoMon(const WriteContext& ctx, const QString& nam)
{
    db::Session& s = ctx.db();
    const QString tmp = ctx.work.qualify(QStringLiteral("haomontscdtemp"));
    QStringList cols;
    for (const QString& c : s.columns(ctx.assets.schemaName(), QStringLiteral("haomontscd")))
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
            cols << c;
    WorkTransaction tx(s);
    if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM %1").arg(tmp)) ||
        !s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE namhaomon = ? ORDER BY maloaits, id")
                    .arg(tmp, cols.join(u','), ctx.assets.qualify(QStringLiteral("haomontscd"))),
                {nam}))
        return hong(ctx, "sửa bảng hao mòn");
    return tx.commit() || hong(ctx, "sửa bảng hao mòn");
}

bool TinhLaiTam(const WriteContext& ctx, const QString& cheDo)
{
    db::Recordset r = db::Recordset::dynaset(
        ctx.db(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(ctx.work.qualify(QStringLiteral("TSCDtemp"))));
    if (!r.ok() || r.recordCount() == 0)
        return false;
    r.moveFirst();
    return recomputeAssetLedger(ctx, r, 0, cheDo);
}

IncreaseLineOutcome SuaDongTangTaiSan(const WriteContext& ctx, const QString& f, const QString& text, const QString& soLuong,
                                 bool sua)
{
    db::Session& s = ctx.db();
    const QString twin = ctx.work.qualify(QStringLiteral("ChitietNGHMtemp"));
    if (sua) {
        const double sl = s.scalar(QStringLiteral("SELECT soluong FROM %1 ORDER BY rowid LIMIT 1")
                                       .arg(ctx.work.qualify(QStringLiteral("TSCDtemp"))))
                              .toDouble();
        if (sl == 0)
            return IncreaseLineOutcome::NotDone;
    }
    WorkTransaction tx(s);
    if (!tx.ok())
        return IncreaseLineOutcome::NotDone;
    QList<Row> rows = vouchers::readRows(
        s, sua ? QStringLiteral("SELECT * FROM %1 WHERE LoaichitietNGHM = 'tang' OR lydotanggiam LIKE 'Nh_p TS c_'"
                                " ORDER BY ngayctchuan, ID LIMIT 1")
                     .arg(twin)
               : QStringLiteral("SELECT * FROM %1 ORDER BY ngayctchuan, ID LIMIT 1").arg(twin));
    if (rows.isEmpty()) {
        if (sua)
            return IncreaseLineOutcome::NoIncreaseLine;
        Row r;
        r.set(QStringLiteral("lydotanggiam"), QStringLiteral(" "));
        if (!vouchers::insertRow(s, twin, s.columns(ctx.work.schemaName(), QStringLiteral("ChitietNGHMtemp")), r))
            return IncreaseLineOutcome::NotDone;
        r.set(QStringLiteral("ID"), s.lastInsertId());
        rows << r;
    }
    Row r = rows.first();
    r.set(f, DocSo(text, 1000));
    r.set(QStringLiteral("Str") + f, text);
    if (f == QLatin1String("nguyengiatang") || f == QLatin1String("soluongtang")) {
        if (!sua && r.number(QStringLiteral("soluongtang")) == 0) {
            r.set(QStringLiteral("soluongtang"), DocSo(soLuong, 1000));
            r.set(QStringLiteral("strsoluongtang"), soLuong);
        }
        const double sl = r.number(QStringLiteral("soluongtang"));
        if (sl != 0) {
            const double dg = r.number(QStringLiteral("nguyengiatang")) / sl * 1000;
            r.set(QStringLiteral("dongiatang"), dg);
            r.set(QStringLiteral("strdongiatang"), DinhDangSo(dg / 1000, 0));
        }
    }
    if (!sua)
        r.set(QStringLiteral("LoaichitietNGHM"), QStringLiteral("Ghi tăng TS"));
    if (!vouchers::writeRow(s, twin, s.columns(ctx.work.schemaName(), QStringLiteral("ChitietNGHMtemp")), r,
                            QStringLiteral("ID")))
        return IncreaseLineOutcome::NotDone;
    if (!tx.commit())
        return IncreaseLineOutcome::NotDone;
    TinhLaiTam(ctx, sua ? QStringLiteral("sua") : QStringLiteral("nap"));
    return IncreaseLineOutcome::Written;
}

bool CapNhatSoHaoMonTam(const WriteContext& ctx)
{
    db::Session& s = ctx.db();
    const QString tmp = ctx.work.qualify(QStringLiteral("haomontscdtemp"));
    const db::Recordset r = s.query(QStringLiteral("SELECT rowid, strtylehaomon, strsohaomonnam FROM %1").arg(tmp));
    if (!r.ok())
        return false;
    WorkTransaction tx(s);
    for (int i = 0; i < r.recordCount(); ++i)
        if (!s.exec(QStringLiteral("UPDATE %1 SET tylehaomon = ?, sohaomonnam = ? WHERE rowid = ?").arg(tmp),
                    {DocSo(r.valueAt(i, 1).toString(), 1000),
                     r.valueAt(i, 2).toString().isEmpty() ? QVariant() : QVariant(DocSo(r.valueAt(i, 2).toString(), 1000)),
                     r.valueAt(i, 0)}))
            return hong(ctx, "số hao mòn");
    return tx.commit();
}

} // namespace assets
