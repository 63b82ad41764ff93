// The yearly depreciation table. The selection and the year-end values are
// set-based statements over the assets file (each asset's year-end row reached
// through the ledger's index); the amounts are worked out row by row from the shown
// texts, as the user sees and types them.
#include "assets/depreciation.h"

#include "platform/db/recordset.h"
#include "core/expressions.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"

#include <QtCore/QRegularExpression>
#include <memory>
#include <sqlite3.h>

namespace assets {

namespace {

bool hong(const WriteContext& ctx, const char* where)
{
    GhiLog(QStringLiteral("Tính hao mòn (") + QLatin1String(where) + QStringLiteral(") : ") + ctx.db().lastError());
    return false;
}

} // namespace

bool DungTyLeCu(const QString& nam) { return nam < QLatin1String("2010"); }

QString thongBaoTyLeCu()
{
    return QStringLiteral("Chú ý : Từ năm 2009 trở về trước, lấy tỷ lệ hao mòn theo quy định cũ. \r\n"
                          "Nếu loại tài sản nào để trắng cột tỷ lệ hao mòn, người dùng cần tự nhập tỷ lệ cũ bằng tay!");
}

bool laNamHopLe(const QString& nam)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{4}$"));
    return re.match(nam).hasMatch();
}

QString SoHaoMonTheoTyLe(const QString& tyLe, const QString& nguyenGia)
{
    if (DocSo(tyLe, 1) >= 100)
        return tyLe;
    return TinhBieuThuc(tyLe + QStringLiteral("*") + nguyenGia + QStringLiteral("/100"), 0);
}

bool TinhHaoMonNam(const WriteContext& ctx, const QString& nam)
{
    db::Session& s = ctx.db();
    if (!laNamHopLe(nam))
        return false;
    const QString tmp = ctx.work.qualify(QStringLiteral("haomontscdtemp"));
    const QString tscd = ctx.assets.qualify(QStringLiteral("TSCD"));
    const QString nghm = ctx.assets.qualify(QStringLiteral("ChitietNGHM"));
    const QString cuoiNam = nam + QStringLiteral("1231");

    WorkTransaction tx(s);
    if (!tx.ok())
        return hong(ctx, "bắt đầu");
    if (!s.exec(QStringLiteral("DELETE FROM %1").arg(tmp)))
        return hong(ctx, "xoá bảng tạm");

    // The assets of the year, with their present values for a start.
    if (!s.exec(QStringLiteral("INSERT INTO %1 (idtscd, maloaits, tenloaits, tents, sohieuts, strnguyengia, nguyengia,"
                               " strgiatriconlai, giatriconlai, strtylehaomon, tylehaomon, namhaomon)"
                               " SELECT ID, MaloaiTS, TenloaiTS, TenTS, SohieuTS, StrNguyengia, Nguyengia,"
                               " StrGiatriconlai, Giatriconlai, Strtylehaomon, Tylehaomon, ?1 FROM %2"
                               " WHERE substr(MaloaiTS, 1, 1) < '7'"
                               " AND (soluong > 0 OR (soluong = 0 AND ngayctgiamchuan > ?2))"
                               " AND coalesce(ngaycttangchuan, '') <= ?2 AND coalesce(IDchitietctgiam, 0) <= ?3"
                               " ORDER BY ID")
                    .arg(tmp, tscd),
                {nam, cuoiNam, nam.toInt()}))
        return hong(ctx, "chọn tài sản");

    // Before 2010 the rates of the old rules: the latest older table's rate
    // of the kind, taken from its lowest asset id.
    if (DungTyLeCu(nam)) {
        const QString q = QStringLiteral("SELECT MaloaiTS, StrTylehaomon, Tylehaomon, namhaomon, idtscd FROM %1"
                                         " WHERE tylehaomon > 0 AND namhaomon < '2010'")
                              .arg(ctx.assets.qualify(QStringLiteral("haomontscd")));
        if (!s.setStoredQuery(ctx.work.schemaName(), QStringLiteral("Qrhaomon"), q))
            return hong(ctx, "Qrhaomon");
        if (!s.exec(QStringLiteral("UPDATE %1 SET StrTylehaomon = r.st, Tylehaomon = r.t FROM"
                                   " (SELECT MaloaiTS AS m, StrTylehaomon AS st, Tylehaomon AS t, row_number() OVER"
                                   " (PARTITION BY MaloaiTS ORDER BY namhaomon DESC, idtscd) AS n FROM (%2)) AS r"
                                   " WHERE r.n = 1 AND %1.MaloaiTS = r.m")
                        .arg(tmp, q)))
            return hong(ctx, "tỷ lệ cũ");
    }

    // Values at the end of the year: the last ledger row up to the year that
    // still holds a quantity; the year's own depreciation rows left out.
    // Each asset's row is found once, through the ledger's (asset, date key)
    // index, and kept for the two steps that need it.
    if (!s.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS yearend_rows (r INTEGER PRIMARY KEY, asset, k, d)")) ||
        !s.exec(QStringLiteral("DELETE FROM temp.yearend_rows")))
        return hong(ctx, "giá trị cuối năm");
    if (!s.exec(QStringLiteral("INSERT INTO temp.yearend_rows (r, asset, k, d) SELECT x.r, x.asset, c.ID, c.ngayctchuan FROM"
                               " (SELECT t.rowid AS r, t.idtscd AS asset, (SELECT c.ID FROM %2 c WHERE c.IDTSCD = t.idtscd"
                               " AND c.nam <= ?1 AND c.soluongcuoinam > 0 AND NOT (c.nam = ?1 AND c.LoaichitietNGHM LIKE"
                               " 'haomonnam%') ORDER BY c.ngayctchuan DESC, c.ID DESC LIMIT 1) AS k FROM %1 t) AS x"
                               " JOIN %2 c ON c.ID = x.k")
                    .arg(tmp, nghm),
                {nam}))
        return hong(ctx, "giá trị cuối năm");
    if (!s.exec(QStringLiteral("UPDATE %1 SET (nguyengia, strnguyengia, giatriconlai, strgiatriconlai) ="
                               " (c.nguyengiacuoinam, c.Strnguyengiacuoinam, c.giatriconlai, c.strgiatriconlai) FROM"
                               " temp.yearend_rows x JOIN %2 c ON c.ID = x.k WHERE %1.rowid = x.r")
                    .arg(tmp, nghm)))
        return hong(ctx, "giá trị cuối năm");

    // A movement of the year's last day entered after the year's table was
    // saved comes after that depreciation in the ledger, and its running
    // residual value has it taken off already: it is given back. Only the
    // year's depreciation rows before each asset's year-end row count.
    const db::Recordset back = s.query(
        QStringLiteral("SELECT x.r, t.giatriconlai + sum(h.sohaomontang) AS gt FROM temp.yearend_rows x"
                       " JOIN %2 t ON t.rowid = x.r JOIN %1 h ON h.IDTSCD = x.asset AND h.nam = ?1"
                       " AND h.LoaichitietNGHM LIKE 'haomonnam%' AND (h.ngayctchuan, h.ID) < (x.d, x.k)"
                       " WHERE t.giatriconlai IS NOT NULL GROUP BY x.r HAVING sum(h.sohaomontang) IS NOT NULL")
            .arg(nghm, tmp),
        {nam});
    if (!back.ok())
        return hong(ctx, "giá trị trước hao mòn");
    for (int i = 0; i < back.recordCount(); ++i) {
        const double gt = back.valueAt(i, 1).toDouble();
        if (!s.exec(QStringLiteral("UPDATE %1 SET giatriconlai = ?, strgiatriconlai = ? WHERE rowid = ?").arg(tmp),
                    {gt, DinhDangSo(gt / 1000, 0), back.valueAt(i, 0)}))
            return hong(ctx, "giá trị trước hao mòn");
    }

    // Amounts.
    const db::Recordset rows = s.query(
        QStringLiteral("SELECT rowid, tylehaomon, strtylehaomon, giatriconlai, strnguyengia FROM %1").arg(tmp));
    if (!rows.ok())
        return hong(ctx, "đọc bảng tạm");
    // One statement prepared for every row.
    const QString set =
        QStringLiteral("UPDATE %1 SET tylehaomon = ?, strtylehaomon = ?, sohaomonnam = ?, strsohaomonnam = ? WHERE rowid = ?")
            .arg(tmp);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(s.prepare(set, db::Params(5)), sqlite3_finalize);
    if (!st)
        return hong(ctx, "số hao mòn");
    for (int i = 0; i < rows.recordCount(); ++i) {
        QVariant tyLe = rows.valueAt(i, 1);
        QString strTyLe = rows.valueAt(i, 2).toString();
        const double gt = rows.valueAt(i, 3).toDouble();
        if (!(tyLe.toDouble() > 0 && gt > 0))
            continue;
        QString soTien = tyLe.toDouble() / 1000 < 100 ? TinhBieuThuc(strTyLe + QStringLiteral("*") +
                                                                          rows.valueAt(i, 4).toString() +
                                                                          QStringLiteral("/100"),
                                                                      0)
                                                      : strTyLe;
        QVariant so;
        if (soTien == QLatin1String("S")) {
            soTien.clear(); // cannot be worked out: left for the user
        } else {
            if (DocSo(soTien, 1000) > gt) {
                // The cap is the residual value itself, fraction of a đồng
                // and all: rounded up it would exceed it and be refused.
                tyLe = gt;
                strTyLe = DinhDangSo(gt / 1000, 103);
                soTien = strTyLe;
            }
            so = DocSo(soTien, 1000);
        }
        int k = 0;
        for (const QVariant& v : {tyLe, QVariant(strTyLe), so, QVariant(soTien), rows.valueAt(i, 0)})
            db::bindValue(st.get(), ++k, v);
        const int rc = sqlite3_step(st.get());
        sqlite3_reset(st.get());
        if (rc != SQLITE_DONE) {
            s.setError(QString::fromUtf8(sqlite3_errmsg(s.handle())), sqlite3_extended_errcode(s.handle()));
            return hong(ctx, "số hao mòn");
        }
    }
    if (!tx.commit())
        return hong(ctx, "kết thúc");
    return true;
}

QString TinhTongHaoMon(const WriteContext& ctx, const QString& table, const QString& nam)
{
    const bool tam = table.contains(QLatin1String("temp"), Qt::CaseInsensitive);
    const QVariant sum =
        tam ? ctx.db().scalar(QStringLiteral("SELECT sum(sohaomonnam) FROM %1").arg(ctx.work.qualify(table)))
            : ctx.db().scalar(QStringLiteral("SELECT sum(sohaomonnam) FROM %1 WHERE namhaomon = ?")
                                  .arg(ctx.assets.qualify(table)),
                              {nam});
    return sum.isNull() ? QString() : DinhDangSo(sum.toDouble() / 1000, 0);
}

QStringList NamHaoMon(const WriteContext& ctx)
{
    QStringList out;
    const db::Recordset r = ctx.db().query(
        QStringLiteral("SELECT DISTINCT namhaomon FROM %1 WHERE namhaomon IS NOT NULL ORDER BY namhaomon DESC")
            .arg(ctx.assets.qualify(QStringLiteral("haomontscd"))));
    for (int i = 0; r.ok() && i < r.recordCount(); ++i)
        out << r.valueAt(i, 0).toString();
    return out;
}

} // namespace assets
