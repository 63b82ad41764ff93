#include "catalogs/units.h"
#include "catalogs/catalogwrite.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "startup/globals.h"
#include "startup/sortcode.h"

namespace units {

using catalogwrite::bang;
using catalogwrite::fail;

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool chuaMo(QString* error)
{
    if (error)
        *error = QStringLiteral("File dữ liệu chưa mở");
    return false;
}
} // namespace

QString loiMaDonVi(const QString& maphongban, const QString& tenphongban)
{
    QString m;
    if (maphongban.contains(u' '))
        m = QStringLiteral("- Mã đơn vị phải là một từ liền, không được có dấu cách ở giữa.");
    const QString ma = maphongban.trimmed();
    if (!ma.isEmpty()) {
        const QString ten = vntext::fold(tenphongban);
        const QString f = vntext::fold(ma);
        const QString sp = QStringLiteral(" ");
        if (ten.startsWith(f + sp) || ten.endsWith(sp + f) || ten.contains(sp + f + sp))
            m += kCrLf + QStringLiteral("- Không được dùng mã đơn vị là '") + ma +
                 QStringLiteral("' vì đã trùng với một đoạn trong tên đơn vị. Phải chọn mã khác!");
    }
    return m;
}

bool maDonViDaDung(const QString& maphongban, QString* tenPhongBan)
{
    return catalogwrite::daDung("phongban", "maphongban", "tenphongban", maphongban, tenPhongBan);
}

qint64 ghiPhongBan(qint64 id, const PhongBan& v, const QString& tenCu, QString* error)
{
    const SharedState& g = G();
    const db::Database& tk = g.gDbThamKhao;
    const bool carry = !tenCu.trimmed().isEmpty();
    if (!tk.isOpen() || (carry && (!g.gDbTaiChinh.isOpen() || !g.gDbVTTS.isOpen())))
        return chuaMo(error);
    db::Session& s = *tk.session();
    const QString ten = LamSachChuoi(v.tenphongban);
    const QString ma = LamSachChuoi(v.maphongban);
    const QString loai = LamSachChuoi(v.loaidonvi);
    const QString khoi = LamSachChuoi(v.khoidonvi);
    const QVariantList values{ten,
                              ma,
                              LamSachChuoi(v.diachi.left(253)),
                              LamSachChuoi(v.tennganhang),
                              LamSachChuoi(v.taikhoan),
                              LamSachChuoi(v.masonsnn),
                              LamSachChuoi(v.makhobac),
                              loai,
                              khoi,
                              MaSapXep(ten, 0).left(150)};

    db::Transaction tx(s);
    if (!tx.ok())
        return fail(s, error);
    if (!catalogwrite::ghiDong(id,
                               QStringLiteral("INSERT INTO ") + bang(tk, "phongban") +
                                   QStringLiteral(" (tenphongban, maphongban, diachi, tennganhang, taikhoan, masonsnn, makhobac,"
                                                  " loaidonvi, khoidonvi, matt, chutat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                               QStringLiteral("UPDATE ") + bang(tk, "phongban") +
                                   QStringLiteral(" SET tenphongban = ?, maphongban = ?, diachi = ?, tennganhang = ?, taikhoan = ?,"
                                                  " masonsnn = ?, makhobac = ?, loaidonvi = ?, khoidonvi = ?, matt = ? WHERE id = ?"),
                               values, error))
        return 0;

    if (carry) {
        const db::Database& tc = g.gDbTaiChinh;
        const QString cu = tenCu.trimmed();
        const QList<QPair<QString, QVariantList>> finance{
            {QStringLiteral("UPDATE ") + bang(tc, "sodudaunam") + QStringLiteral(" SET tenphongban = ? WHERE tenphongban = ?"),
             {ten, cu}},
            {QStringLiteral("UPDATE ") + bang(tc, "chitietct") + QStringLiteral(" SET tenphongbanno = ? WHERE tenphongbanno = ?"),
             {ten, cu}},
            {QStringLiteral("UPDATE ") + bang(tc, "chitietct") + QStringLiteral(" SET tenphongbanco = ? WHERE tenphongbanco = ?"),
             {ten, cu}},
            {QStringLiteral("UPDATE ") + bang(tc, "baocaoNSCD") +
                 QStringLiteral(" SET loaidonvi = ?, khoidonvi = ?, madonvi = ?, tendonvi = ? WHERE tendonvi = ?"),
             {loai, khoi, ma, ten, cu}},
        };
        for (const auto& [sql, params] : finance)
            if (!s.exec(sql, params))
                return fail(s, error);
        catalogwrite::danhDau(tc, "khoa");
        const db::Database& ts = g.gDbVTTS;
        if (!s.exec(QStringLiteral("UPDATE ") + bang(ts, "TSCD") + QStringLiteral(" SET tenphongban = ? WHERE tenphongban = ?"),
                    {ten, cu}))
            return fail(s, error);
        catalogwrite::danhDau(ts, "khoa");
    }
    if (!tx.commit())
        return fail(s, error);
    return id;
}

bool xoaPhongBan(qint64 id, QString* error)
{
    if (!G().gDbThamKhao.isOpen())
        return chuaMo(error);
    return catalogwrite::xoaDong("phongban", id, error);
}

QString sqlQrPhongBanTK()
{
    return QStringLiteral("SELECT * FROM ") + db::quoteIdent(db::schema::Reference) + QStringLiteral(".\"phongban\"");
}

void damBaoQrPhongBanTK()
{
    catalogwrite::damBaoTruyVan(QStringLiteral("qrphongbanTK"), sqlQrPhongBanTK());
}

bool lapLaiIdPhongBanChungTu(QString* error)
{
    const db::Database& tc = G().gDbTaiChinh;
    if (!tc.isOpen())
        return chuaMo(error);
    damBaoQrPhongBanTK();
    // Two units of one name: the older one is taken.
    return catalogwrite::chayTrenTaiChinh(
        QStringLiteral("UPDATE ") + bang(tc, "chitietct") +
            QStringLiteral(" SET idphongbanno = coalesce((SELECT min(k.id) FROM qrphongbanTK k WHERE k.tenphongban = tenphongbanno), 0),"
                           " idphongbanco = coalesce((SELECT min(k.id) FROM qrphongbanTK k WHERE k.tenphongban = tenphongbanco), 0)"),
        error);
}

bool lapLaiMaDonViBaoCao(QString* error)
{
    const db::Database& tc = G().gDbTaiChinh;
    if (!tc.isOpen())
        return chuaMo(error);
    damBaoQrPhongBanTK();
    const QString bc = bang(tc, "baocaoNSCD");
    const QString sql =
        QStringLiteral("UPDATE ") + bc +
        QStringLiteral(" SET madonvi = (SELECT k.maphongban FROM qrphongbanTK k WHERE k.tenphongban = ") + bc +
        QStringLiteral(".tendonvi ORDER BY k.id LIMIT 1) WHERE EXISTS (SELECT 1 FROM qrphongbanTK k WHERE k.tenphongban = ") + bc +
        QStringLiteral(".tendonvi)");
    return catalogwrite::chayTrenTaiChinh(sql, error);
}

} // namespace units
