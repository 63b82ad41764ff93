#include "catalogs/counterparties.h"
#include "catalogs/catalogwrite.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "startup/globals.h"
#include "startup/sortcode.h"

namespace counterparties {

using catalogwrite::bang;
using catalogwrite::fail;

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QVariant soId(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QVariant(qlonglong(0)) : QVariant(v.toLongLong());
}
} // namespace

QString loiChuTat(const QString& chutat, const QString& tendoituong)
{
    QString m;
    if (chutat.contains(u' '))
        m = QStringLiteral("- Chữ tắt chỉ là một từ liền, không được có dấu cách ở giữa");
    // The name may not end with the abbreviation (the whole name included):
    // expanding it would then repeat the name's end.
    if (!chutat.isEmpty() && vntext::fold(LamSachChuoi(tendoituong)).endsWith(vntext::fold(chutat)))
        m += kCrLf + QStringLiteral("- Không dùng chữ tắt là tên đối tượng");
    return m;
}

bool chuTatDaDung(const QString& chutat, QString* tenDoiTuong)
{
    return catalogwrite::daDung("doituong", "chutat", "tendoituong", chutat, tenDoiTuong);
}

qint64 ghiDoiTuong(qint64 id, const DoiTuong& v, const DoiTen* carry, QString* error)
{
    const SharedState& g = G();
    const db::Database& tk = g.gDbThamKhao;
    if (!tk.isOpen() || (carry && !g.gDbTaiChinh.isOpen())) {
        if (error)
            *error = QStringLiteral("File dữ liệu chưa mở");
        return 0;
    }
    db::Session& s = *tk.session();
    const QString phongban = LamSachChuoi(v.tenphongban);
    const QString ten = LamSachChuoi(v.tendoituong);
    const QVariantList values{phongban,
                              phongban.isEmpty() ? QVariant(qlonglong(0)) : soId(v.idphongban),
                              ten,
                              LamSachChuoi(v.loaidoituong),
                              soId(v.idloaidoituong),
                              LamSachChuoi(v.chutat),
                              MaSapXep(ten, 0).left(150)};

    db::Transaction tx(s);
    if (!tx.ok())
        return fail(s, error);
    if (!catalogwrite::ghiDong(id,
                               QStringLiteral("INSERT INTO ") + bang(tk, "doituong") +
                                   QStringLiteral(" (tenphongban, idphongban, tendoituong, loaidoituong, idloaidoituong, chutat, matt)"
                                                  " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                               QStringLiteral("UPDATE ") + bang(tk, "doituong") +
                                   QStringLiteral(" SET tenphongban = ?, idphongban = ?, tendoituong = ?, loaidoituong = ?,"
                                                  " idloaidoituong = ?, chutat = ?, matt = ? WHERE id = ?"),
                               values, error))
        return 0;

    if (carry) {
        const db::Database& tc = g.gDbTaiChinh;
        const QString cu = carry->tenCu.trimmed();
        const QString pbCu = carry->phongbanCu.trimmed();
        const QString sd = bang(tc, "sodudaunam");
        const QString ct = bang(tc, "chitietct");
        // A side or balance that named the counterparty with its old unit takes
        // the new unit too; one that named another unit keeps its unit.
        const QList<QPair<QString, QVariantList>> statements{
            {QStringLiteral("UPDATE ") + sd +
                 QStringLiteral(" SET tendoituong = ?, tenphongban = ? WHERE tendoituong = ? AND coalesce(tenphongban, '') = ?"),
             {ten, phongban, cu, pbCu}},
            {QStringLiteral("UPDATE ") + sd + QStringLiteral(" SET tendoituong = ? WHERE tendoituong = ?"), {ten, cu}},
            {QStringLiteral("UPDATE ") + ct +
                 QStringLiteral(" SET tendoituongno = ?, tenphongbanno = ? WHERE tendoituongno = ? AND coalesce(tenphongbanno, '') = ?"),
             {ten, phongban, cu, pbCu}},
            {QStringLiteral("UPDATE ") + ct +
                 QStringLiteral(" SET tendoituongco = ?, tenphongbanco = ? WHERE tendoituongco = ? AND coalesce(tenphongbanco, '') = ?"),
             {ten, phongban, cu, pbCu}},
            {QStringLiteral("UPDATE ") + ct + QStringLiteral(" SET tendoituongno = ? WHERE tendoituongno = ?"), {ten, cu}},
            {QStringLiteral("UPDATE ") + ct + QStringLiteral(" SET tendoituongco = ? WHERE tendoituongco = ?"), {ten, cu}},
        };
        for (const auto& [sql, params] : statements)
            if (!s.exec(sql, params))
                return fail(s, error);
        catalogwrite::danhDau(tc, "khoa");
    }
    if (!tx.commit())
        return fail(s, error);
    return id;
}

bool xoaDoiTuong(qint64 id, QString* error)
{
    if (!G().gDbThamKhao.isOpen())
        return false;
    return catalogwrite::xoaDong("doituong", id, error);
}

QString sqlQrDoiTuongTK()
{
    return QStringLiteral("SELECT ID AS iddt, Tendoituong AS tendoituongdt, Tenphongban AS tenphongbandt,"
                          " Loaidoituong AS loaidoituongdt FROM ") +
           db::quoteIdent(db::schema::Reference) + QStringLiteral(".\"doituong\"");
}

void damBaoQrDoiTuongTK()
{
    catalogwrite::damBaoTruyVan(QStringLiteral("qrdoituongTK"), sqlQrDoiTuongTK());
}

bool capNhatIdDoiTuong(QString* error)
{
    const db::Database& tc = G().gDbTaiChinh;
    if (!tc.isOpen())
        return false;
    damBaoQrDoiTuongTK();
    // Two catalogue rows of one name: the older one is taken.
    return catalogwrite::chayTrenTaiChinh(
        QStringLiteral("UPDATE ") + bang(tc, "chitietct") +
            QStringLiteral(" SET iddoituongno = coalesce((SELECT min(iddt) FROM qrdoituongTK WHERE tendoituongdt = tendoituongno), 0),"
                           " iddoituongco = coalesce((SELECT min(iddt) FROM qrdoituongTK WHERE tendoituongdt = tendoituongco), 0)"),
        error);
}

} // namespace counterparties
