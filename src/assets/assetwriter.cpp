// Writers of the asset window: the register save and delete over the assets
// and work files, the yearly depreciation save and delete over the assets,
// work and finance files (the voucher through the voucher writer).
#include "assets/assetwriter.h"

#include "assets/assetnumbering.h"
#include "platform/db/recordset.h"
#include "core/assetcalc.h"
#include "core/changestamp.h"
#include "core/dates.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "vouchers/voucherwriter.h"

#include <algorithm>

namespace assets {

using vouchers::Row;

namespace {

const QString kLoaiCT = QStringLiteral("Chứng từ tính hao mòn TSCĐ");

QString failed(const WriteContext& ctx, const QString& where)
{
    return writeFailure(ctx, QStringLiteral("Ghi tài sản (") + where + u')', saveFailedMessage());
}

// The assets file takes the fixed-asset right; the year's depreciation
// voucher is written in the asset work's own context (see
// boiCanhChungTuHaoMon), so the asset right alone is enough for it.
QString refused(const WriteContext& ctx)
{
    return ctx.refusal(QStringLiteral("t"));
}

// Columns of `table` in `into` that `from` also has, leaving out `id`.
QStringList cotChung(db::Session& s, const db::Database& into, const QString& table, const db::Database& from,
                     const QString& twin)
{
    QStringList out;
    QStringList other;
    for (const QString& c : s.columns(from.schemaName(), twin))
        other << c.toLower();
    for (const QString& c : s.columns(into.schemaName(), table))
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0 && other.contains(c.toLower()))
            out << c;
    return out;
}

bool tinhLai(const WriteContext& ctx, qint64 id) { return TinhLaiTaiSan(ctx.db(), ctx.assets, {id}); }

void dauCapNhat(const WriteContext& ctx)
{
    bool due = false;
    GhiLanCapNhat(ctx.assets, QStringLiteral("khoa"), due, false);
}

bool tinhLaiTatCa(const WriteContext& ctx, const QList<qint64>& ids, const TienDo& tienDo)
{
    return TinhLaiTaiSan(ctx.db(), ctx.assets, ids, 0, tienDo);
}

// The context in which the depreciation voucher is written and deleted:
// the caller's, given the accounting right K, which the asset right stands
// for when the program itself writes the year's voucher.
WriteContext boiCanhChungTuHaoMon(const WriteContext& ctx)
{
    WriteContext hm = ctx;
    hm.rights += QStringLiteral("-Ks");
    return hm;
}

QString thongBaoKhoaSo(const WriteContext& ctx)
{
    return QStringLiteral("Chỉ được nhập ngày chứng từ hoặc ngày nhập sau ngày khoá sổ kế toán ") + ctx.lockDate;
}

// The old voucher may go only when it lies after the lock date.
bool chungTuSauKhoaSo(const WriteContext& ctx, qint64 id)
{
    const db::Recordset r =
        ctx.db().query(QStringLiteral("SELECT ngayctchuan, ngaynhapchuan FROM %1 WHERE ID = ?")
                           .arg(ctx.finance.qualify(QStringLiteral("chungtu"))),
                       {id});
    if (!r.ok() || r.recordCount() == 0)
        return true;
    const QString lock = ctx.lockKey();
    return r.valueAt(0, 0).toString() > lock && r.valueAt(0, 1).toString() > lock;
}

// Deletes the year's old depreciation voucher when there is one; it may go
// only when it lies after the lock date. False with the message to show.
bool xoaChungTuHaoMon(const WriteContext& ctx, QString& message)
{
    const qint64 old = TimChungTuHaoMon(ctx);
    if (!old)
        return true;
    if (!chungTuSauKhoaSo(ctx, old)) {
        message = thongBaoKhoaSo(ctx);
        return false;
    }
    // Through the voucher writer, like any voucher: everything it posted
    // goes with it.
    message = vouchers::deleteVoucher(boiCanhChungTuHaoMon(ctx), old, kLoaiCT);
    return message.isEmpty();
}

} // namespace

QString saveFailedMessage() { return vouchers::saveFailedMessage(); }

QString KiemTraTaiSan(const Row& h, bool moi)
{
    QString m;
    const auto add = [&m](const char* line) { m += QStringLiteral("\r\n") + QString::fromUtf8(line); };
    if (h.text(QStringLiteral("MaloaiTS")).trimmed().isEmpty() || h.text(QStringLiteral("TenloaiTS")).trimmed().isEmpty())
        add(" - Phải dùng F5 để nhập đủ tên loại TS và mã loại TS;");
    if (h.text(QStringLiteral("TenTS")).trimmed().isEmpty())
        add(" - Phải nhập tên TS;");
    const QString tyLe = h.text(QStringLiteral("Strtylehaomon"));
    const QString ma = h.text(QStringLiteral("MaloaiTS")).trimmed();
    const QChar dau = ma.isEmpty() ? QChar() : ma.at(0);
    if (!tyLe.trimmed().isEmpty() && (DocSo(tyLe, 1) <= 0 || DocSo(tyLe, 1) > 100) && dau != u'6' && dau != u'7')
        add(" - Phải nhập tỷ lệ hao mòn là một số từ 1 đến 100");
    if (moi && h.text(QStringLiteral("StrNguyengia")).trimmed().isEmpty())
        add(" - Phải nhập nguyên giá của tài sản;");
    if (h.text(QStringLiteral("Donvitinh")).trimmed().isEmpty())
        add(" - Phải nhập đơn vị tính tài sản;");
    return m.isEmpty() ? m : QStringLiteral("(căn trái)") + m;
}

Row GhiDongTangTaiSan(const Row& t, qint64 id)
{
    Row r;
    r.set(QStringLiteral("IDTSCD"), id);
    r.set(QStringLiteral("Sohieuct"), t.value(QStringLiteral("Sohieucttang")));
    r.set(QStringLiteral("Ngayct"), t.value(QStringLiteral("Ngaycttang")));
    r.set(QStringLiteral("ngayctchuan"), NgayChuan(t.text(QStringLiteral("Ngaycttang"))));
    r.set(QStringLiteral("soluongtang"), t.value(QStringLiteral("soluong")));
    r.set(QStringLiteral("strsoluongtang"), t.value(QStringLiteral("strsoluong")));
    r.set(QStringLiteral("donvitinh"), t.value(QStringLiteral("donvitinh")));
    double dg = t.number(QStringLiteral("dongia"));
    QString sdg = t.text(QStringLiteral("strdongia"));
    const double sl = t.number(QStringLiteral("soluong"));
    if (dg == 0 && sl > 0) {
        dg = t.number(QStringLiteral("nguyengia")) / sl * 1000;
        sdg = DinhDangSo(dg / 1000, 0);
    }
    r.set(QStringLiteral("dongiatang"), dg);
    r.set(QStringLiteral("strdongiatang"), sdg);
    r.set(QStringLiteral("sohaomontang"), t.value(QStringLiteral("Sotienhaomondauso")));
    r.set(QStringLiteral("Strsohaomontang"), t.value(QStringLiteral("Strsotienhaomondauso")));
    r.set(QStringLiteral("LoaichitietNGHM"), QStringLiteral("Ghi tăng TS"));
    return r;
}

KetQuaGhi GhiTaiSan(const WriteContext& ctx, bool moi, const QString& bangChiTiet, qint64 idSua)
{
    KetQuaGhi kq;
    db::Session& s = ctx.db();
    const QString tscd = ctx.assets.qualify(QStringLiteral("TSCD"));
    const QString tmp = ctx.work.qualify(QStringLiteral("TSCDtemp"));
    const QString twinName = bangChiTiet + QStringLiteral("temp");
    const QString twin = ctx.work.qualify(twinName);
    const QString table = ctx.assets.qualify(bangChiTiet);
    kq.message = refused(ctx);
    if (!kq.message.isEmpty())
        return kq;

    db::Transaction tx(s);
    if (!tx.ok()) {
        kq.message = failed(ctx, QStringLiteral("bắt đầu"));
        return kq;
    }
    const QList<Row> hs = vouchers::readRows(s, QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(tmp));
    if (hs.isEmpty()) {
        kq.message = failed(ctx, QStringLiteral("không có bản ghi"));
        return kq;
    }
    Row h = hs.first();
    // The numbers from their texts.
    if (moi && DocSo(h.text(QStringLiteral("Strsoluong")), 1000) <= 0)
        h.set(QStringLiteral("Strsoluong"), QStringLiteral("1"));
    for (const char* f : {"soluong", "Nguyengia", "Sotienhaomondauso", "Tylehaomon", "Giatriconlai"})
        h.set(QLatin1String(f), DocSo(h.text(QStringLiteral("Str") + QLatin1String(f)), 1000));
    const QStringList cols = cotChung(s, ctx.assets, QStringLiteral("TSCD"), ctx.work, QStringLiteral("TSCDtemp"));
    qint64 id = idSua;
    if (moi) {
        const double sl = h.number(QStringLiteral("soluong")), ng = h.number(QStringLiteral("Nguyengia"));
        const double dg = sl > 1000 ? ng / sl * 1000 : ng;
        h.set(QStringLiteral("dongia"), dg);
        h.set(QStringLiteral("Strdongia"), DinhDangSo(dg / 1000, 0));
        // A code taken meanwhile by another entry: the next number of the kind.
        const QString ma = h.text(QStringLiteral("MaloaiTS")).trimmed();
        const QVariant taken = s.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE SohieuTS = ?").arg(tscd),
                                        {h.text(QStringLiteral("SohieuTS"))});
        if (!ma.isEmpty() && taken.toLongLong() > 0 &&
            h.text(QStringLiteral("SohieuTS")).startsWith(ma + u'-')) {
            const SoHieuTaiSan so = TaoSoHieuTaiSan(s, ctx.assets, ma);
            h.set(QStringLiteral("SohieuTS"), so.soHieu);
            h.set(QStringLiteral("SoTS"), so.soTS);
        }
        h.remove(QStringLiteral("ID"));
        if (!vouchers::insertRow(s, tscd, cols, h)) {
            kq.message = failed(ctx, QStringLiteral("thêm tài sản"));
            return kq;
        }
        id = s.lastInsertId();
        h.set(QStringLiteral("ID"), id);
    } else {
        h.set(QStringLiteral("ID"), id);
        if (!vouchers::writeRow(s, tscd, cols, h, QStringLiteral("ID")) || s.changes() != 1) {
            kq.message = failed(ctx, QStringLiteral("sửa tài sản"));
            return kq;
        }
        if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE IDTSCD = ?").arg(table), {id})) {
            kq.message = failed(ctx, QStringLiteral("xoá chi tiết"));
            return kq;
        }
    }
    if (moi) {
        const QString nghmTwin = ctx.work.qualify(QStringLiteral("ChitietNGHMtemp"));
        const qint64 n = s.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(nghmTwin)).toLongLong();
        bool ok = true;
        if (n == 0) {
            ok = vouchers::insertRow(s, nghmTwin, s.columns(ctx.work.schemaName(), QStringLiteral("ChitietNGHMtemp")),
                                     GhiDongTangTaiSan(h, id));
        } else {
            // The opening row keeps the asset's quantity when none was carried
            // into it, and its cost spread over that quantity.
            QList<Row> first = vouchers::readRows(
                s, QStringLiteral("SELECT * FROM %1 ORDER BY ngayctchuan, ID LIMIT 1").arg(nghmTwin));
            if (!first.isEmpty() && first.first().number(QStringLiteral("soluongtang")) <= 0 &&
                first.first().number(QStringLiteral("soluonggiam")) <= 0 &&
                first.first().text(QStringLiteral("LoaichitietNGHM")) == QStringLiteral("Ghi tăng TS")) {
                Row& r = first.first();
                const double sl = h.number(QStringLiteral("soluong"));
                r.set(QStringLiteral("soluongtang"), sl);
                r.set(QStringLiteral("strsoluongtang"), h.text(QStringLiteral("Strsoluong")));
                if (r.number(QStringLiteral("dongiatang")) == 0 && sl > 0) {
                    const double dg = r.number(QStringLiteral("nguyengiatang")) / sl * 1000;
                    r.set(QStringLiteral("dongiatang"), dg);
                    r.set(QStringLiteral("strdongiatang"), DinhDangSo(dg / 1000, 0));
                }
                ok = vouchers::writeRow(s, nghmTwin, s.columns(ctx.work.schemaName(), QStringLiteral("ChitietNGHMtemp")), r,
                                        QStringLiteral("ID"));
            }
        }
        if (!ok) {
            kq.message = failed(ctx, QStringLiteral("dòng ghi tăng"));
            return kq;
        }
    }
    // The detail rows of the kind, under the asset's id.
    QStringList dcols = cotChung(s, ctx.assets, bangChiTiet, ctx.work, twinName);
    QStringList sel = dcols;
    for (QString& c : sel)
        if (c.compare(QLatin1String("IDTSCD"), Qt::CaseInsensitive) == 0)
            c = QStringLiteral("?1");
    const QString order = bangChiTiet.compare(QLatin1String("ChitietNGHM"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral(" ORDER BY ngayctchuan, ID")
                              : QStringLiteral(" ORDER BY ID");
    if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4%5")
                    .arg(table, dcols.join(u','), sel.join(u','), twin, order),
                {id})) {
        kq.message = failed(ctx, QStringLiteral("ghi chi tiết"));
        return kq;
    }
    if (!tinhLai(ctx, id)) {
        kq.message = failed(ctx, QStringLiteral("tính lại"));
        return kq;
    }
    dauCapNhat(ctx);
    if (!tx.commit()) {
        kq.message = failed(ctx, QStringLiteral("kết thúc"));
        return kq;
    }
    kq.ok = true;
    kq.id = id;
    return kq;
}

QString XoaTaiSan(const WriteContext& ctx, qint64 id)
{
    if (const QString why = refused(ctx); !why.isEmpty())
        return why;
    db::Session& s = ctx.db();
    db::Transaction tx(s);
    if (!tx.ok())
        return failed(ctx, QStringLiteral("bắt đầu"));
    for (const char* t : {"SuachuaTSCD", "ChuyengiaoTSCD", "ChitietNGHM"})
        if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE IDTSCD = ?").arg(ctx.assets.qualify(QLatin1String(t))), {id}))
            return failed(ctx, QStringLiteral("xoá chi tiết"));
    if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(ctx.assets.qualify(QStringLiteral("TSCD"))), {id}))
        return failed(ctx, QStringLiteral("xoá tài sản"));
    dauCapNhat(ctx);
    if (!tx.commit())
        return failed(ctx, QStringLiteral("kết thúc"));
    return QString();
}

int XoaSoHaoMonSai(const WriteContext& ctx)
{
    db::Session& s = ctx.db();
    const QString tmp = ctx.work.qualify(QStringLiteral("haomontscdtemp"));
    const QString where = QStringLiteral(" WHERE sohaomonnam > giatriconlai OR sohaomonnam < 0");
    const int n = int(s.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tmp) + where).toLongLong());
    if (n > 0)
        s.exec(QStringLiteral("UPDATE %1 SET sohaomonnam = NULL, strsohaomonnam = ''").arg(tmp) + where);
    return n;
}

QList<qint64> TaiSanCoHaoMonNam(const WriteContext& ctx, const QString& nam)
{
    QList<qint64> ids;
    const db::Recordset r = ctx.db().query(
        QStringLiteral("SELECT ID FROM %1 WHERE ID IN (SELECT IDTSCD FROM %2 WHERE nam = ?"
                       " AND LoaichitietNGHM LIKE 'haomonnam%') ORDER BY ID")
            .arg(ctx.assets.qualify(QStringLiteral("TSCD")), ctx.assets.qualify(QStringLiteral("ChitietNGHM"))),
        {nam});
    for (int i = 0; r.ok() && i < r.recordCount(); ++i)
        ids << r.valueAt(i, 0).toLongLong();
    return ids;
}

qint64 TimChungTuHaoMon(const WriteContext& ctx)
{
    return ctx.db()
        .scalar(QStringLiteral("SELECT ID FROM %1 WHERE loaict LIKE 'Ch_ng t_ t_nh hao m_n TSC_' AND sohieuct = 'HM 1'"
                               " AND noidunggiaodich LIKE 'T_nh hao mòn TSC%' ORDER BY ID LIMIT 1")
                    .arg(ctx.finance.qualify(QStringLiteral("chungtu"))))
        .toLongLong();
}

KetQuaHaoMon GhiBangHaoMon(const WriteContext& ctx, const QString& nam, bool sua, bool lapChungTu, const TienDo& tienDo)
{
    KetQuaHaoMon kq;
    db::Session& s = ctx.db();
    const QString hm = ctx.assets.qualify(QStringLiteral("haomontscd"));
    const QString nghm = ctx.assets.qualify(QStringLiteral("ChitietNGHM"));
    const QString tmp = ctx.work.qualify(QStringLiteral("haomontscdtemp"));
    kq.message = refused(ctx);
    if (!kq.message.isEmpty())
        return kq;
    db::Transaction tx(s);
    if (!tx.ok()) {
        kq.message = failed(ctx, QStringLiteral("bắt đầu"));
        return kq;
    }
    QList<qint64> ids;
    if (sua) {
        // Assets whose depreciation of the year goes away are recomputed too.
        ids = TaiSanCoHaoMonNam(ctx, nam);
        if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE namhaomon = ?").arg(hm), {nam}) ||
            !s.exec(QStringLiteral("DELETE FROM %1 WHERE nam = ? AND LoaichitietNGHM LIKE 'haomonnam%'").arg(nghm), {nam})) {
            kq.message = failed(ctx, QStringLiteral("xoá bảng cũ"));
            return kq;
        }
    }
    const QStringList cols = cotChung(s, ctx.assets, QStringLiteral("haomontscd"), ctx.work, QStringLiteral("haomontscdtemp"));
    QStringList sel = cols;
    for (QString& c : sel)
        if (c.compare(QLatin1String("namhaomon"), Qt::CaseInsensitive) == 0)
            c = QStringLiteral("?1");
    if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY maloaits, rowid")
                    .arg(hm, cols.join(u','), sel.join(u','), tmp),
                {nam})) {
        kq.message = failed(ctx, QStringLiteral("ghi bảng"));
        return kq;
    }
    if (!s.exec(QStringLiteral("INSERT INTO %1 (IDTSCD, Strsohaomontang, Sohaomontang, nam, lydotanggiam, LoaichitietNGHM,"
                               " ngayctchuan, ngayct) SELECT idtscd, strsohaomonnam, sohaomonnam, ?1, ?2, 'haomonnam', ?3, ?4"
                               " FROM %2 WHERE sohaomonnam > 0 ORDER BY maloaits, rowid")
                    .arg(nghm, tmp),
                {nam, QStringLiteral("Tính hao mòn TS năm ") + nam, nam + QStringLiteral("1231"),
                 QStringLiteral("31/12/") + nam})) {
        kq.message = failed(ctx, QStringLiteral("ghi hao mòn"));
        return kq;
    }
    for (qint64 id : TaiSanCoHaoMonNam(ctx, nam))
        if (!ids.contains(id))
            ids << id;
    std::sort(ids.begin(), ids.end());
    if (!tinhLaiTatCa(ctx, ids, tienDo)) {
        kq.message = failed(ctx, QStringLiteral("tính lại"));
        return kq;
    }
    kq.soTaiSan = int(ids.size());

    if (lapChungTu && nam == ctx.year) {
        if (!xoaChungTuHaoMon(ctx, kq.message))
            return kq;
        const double tong = s.scalar(QStringLiteral("SELECT coalesce(sum(sohaomonnam), 0) FROM %1 WHERE namhaomon = ?").arg(hm),
                                     {nam})
                                .toDouble();
        const QString ngay = QStringLiteral("31/12/") + nam;
        const QString noiDung = QStringLiteral("Tính hao mòn TSCĐ năm ") + nam;
        vouchers::Voucher v;
        v.header = Row{{QStringLiteral("Loaict"), kLoaiCT},       {QStringLiteral("SOCT"), 1},
                       {QStringLiteral("sohieuct"), QStringLiteral("HM 1")}, {QStringLiteral("Ngayct"), ngay},
                       {QStringLiteral("Ngaynhap"), ngay},        {QStringLiteral("noidunggiaodich"), noiDung}};
        v.lines << Row{{QStringLiteral("chitietctid"), 1},       {QStringLiteral("diengiai"), noiDung},
                       {QStringLiteral("matkno"), QStringLiteral("466")}, {QStringLiteral("matkco"), QStringLiteral("2141")},
                       {QStringLiteral("Strsotienvnd"), DinhDangSo(tong / 1000, 0)}};
        const vouchers::SaveResult r = vouchers::saveVoucher(boiCanhChungTuHaoMon(ctx), v);
        if (!r.ok) {
            kq.message = r.message;
            return kq;
        }
        // The summary row carries the parent account.
        if (!s.exec(QStringLiteral("UPDATE %1 SET matkco = '214' WHERE IDCT = ?")
                        .arg(ctx.finance.qualify(QStringLiteral("tonghopchitietct"))),
                    {r.id})) {
            kq.message = failed(ctx, QStringLiteral("bảng tổng hợp"));
            return kq;
        }
    }
    if (!tx.commit()) {
        kq.message = failed(ctx, QStringLiteral("kết thúc"));
        return kq;
    }
    kq.ok = true;
    return kq;
}

QString KiemTraXoaBangHaoMon(const WriteContext& ctx, const QString& nam)
{
    if (nam < ctx.year)
        return QStringLiteral("Phải chuyển niên độ KT về năm ") + nam + QStringLiteral(" mới xoá được bảng hao mòn này.");
    return QString();
}

KetQuaHaoMon XoaBangHaoMon(const WriteContext& ctx, const QString& nam, bool xoa, const TienDo& tienDo)
{
    KetQuaHaoMon kq;
    kq.message = refused(ctx);
    if (kq.message.isEmpty())
        kq.message = KiemTraXoaBangHaoMon(ctx, nam);
    if (!kq.message.isEmpty() || nam.isEmpty())
        return kq;
    db::Session& s = ctx.db();
    db::Transaction tx(s);
    if (!tx.ok()) {
        kq.message = failed(ctx, QStringLiteral("bắt đầu"));
        return kq;
    }
    const QList<qint64> ids = TaiSanCoHaoMonNam(ctx, nam);
    if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE namhaomon = ?").arg(ctx.assets.qualify(QStringLiteral("haomontscd"))),
                {nam}) ||
        !s.exec(QStringLiteral("DELETE FROM %1 WHERE nam = ? AND LoaichitietNGHM LIKE 'haomonnam%'")
                    .arg(ctx.assets.qualify(QStringLiteral("ChitietNGHM"))),
                {nam})) {
        kq.message = failed(ctx, QStringLiteral("xoá bảng"));
        return kq;
    }
    if (!tinhLaiTatCa(ctx, ids, tienDo)) {
        kq.message = failed(ctx, QStringLiteral("tính lại"));
        return kq;
    }
    kq.soTaiSan = int(ids.size());
    if (xoa && !ids.isEmpty() && nam == ctx.year) {
        // The voucher writer stamps the finance file.
        if (!xoaChungTuHaoMon(ctx, kq.message))
            return kq;
    }
    if (!tx.commit()) {
        kq.message = failed(ctx, QStringLiteral("kết thúc"));
        return kq;
    }
    kq.ok = true;
    return kq;
}

} // namespace assets
