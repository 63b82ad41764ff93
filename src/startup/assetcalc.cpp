#include "startup/assetcalc.h"

#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "startup/dates.h"
#include "startup/globals.h"
#include "startup/log.h"
#include "startup/messages.h"
#include "startup/numbers.h"

#include <cmath>

namespace {

const QString kGhiTang = QStringLiteral("Ghi tăng TS");
const QString kGhiGiam = QStringLiteral("Ghi giảm GT còn lại");
const QString kLoi = QStringLiteral("(L)");

// Stored values are whole thousandths of the shown value. Only what is
// stored is rounded, once, as it is written: the walk itself goes on with the
// exact values, so that a figure worked out from a quotient (a unit price
// spread from a cost) gives back the figure it came from.
double lamTron(double v) { return std::round(v); }

double so(const db::Recordset& rs, const char* f) { return rs.number(QLatin1String(f)); }

// Writes a value rounded to whole thousandths and its display twin.
void ghiSo(db::Recordset& rs, const char* f, double v)
{
    const QString t = QLatin1String(f);
    const double r = lamTron(v);
    rs.setValue(t, r == 0 ? 0.0 : r);
    rs.setValue(QStringLiteral("Str") + t, DinhDangSo(r / 1000.0, 0));
}

bool like(const QVariant& v, const char* mau);

// Date key of a row's date, when the date has the form dd/mm/yyyy.
bool khoaNgay(const QVariant& ngay, QString* khoa)
{
    if (!like(ngay, "?\?/?\?/?\?\?\?"))
        return false;
    *khoa = NgayChuan(ngay.toString());
    return true;
}

bool like(const QVariant& v, const char* mau)
{
    return !v.isNull() && vntext::jetLikeMatch(QString::fromUtf8(mau), v.toString());
}

// The kind with the fault mark; a kind without a value becomes the mark alone.
QVariant danhDau(const QVariant& loai) { return loai.toString() + kLoi; }

} // namespace

bool TinhChiTietTSCD(db::Recordset& tscd, int cheDo, const QString& nguon)
{
    SharedState& g = G();
    const bool danhDauLoi = cheDo == kCheDoDanhDauLoi;
    const bool trucTiep = nguon.compare(QLatin1String("tructiep"), Qt::CaseInsensitive) == 0;
    const db::Database& csdl = trucTiep ? g.gDbVTTS : g.gDbHTLocal;
    db::Session* s = csdl.session();
    if (!s || !csdl.isOpen() || !tscd.isOpen() || tscd.eof() || tscd.bof())
        return true; // no source to read: nothing changes
    const auto moNguon = [&](const QString& thuTu) {
        return trucTiep ? db::Recordset::dynaset(*s, QStringLiteral("SELECT * FROM ") +
                                                         csdl.qualify(QStringLiteral("chitietNGHM")) +
                                                         QStringLiteral(" WHERE IDTSCD = ?") + thuTu,
                                                 {tscd.value(QStringLiteral("ID"))})
                        : db::Recordset::dynaset(*s, QStringLiteral("SELECT * FROM ") +
                                                         csdl.qualify(QStringLiteral("chitietNGHMtemp")) + thuTu);
    };
    db::Recordset rs = moNguon(QString());
    if (!rs.ok() || rs.recordCount() == 0)
        return true;

    const auto hong = [&](db::Transaction& tx) {
        const QString loi = s->lastError().isEmpty() ? rs.error() : s->lastError();
        tx.rollback();
        // The asset row shows again what its file holds.
        tscd.cancelUpdate();
        const int viTri = tscd.absolutePosition();
        if (tscd.requery())
            tscd.setAbsolutePosition(viTri);
        GhiLog(QStringLiteral("TinhChiTietTSCD : ") + loi);
        HienThongBao(QStringLiteral("Gặp lỗi khi đang tính lại chi tiết nguyên giá, hao mòn tài sản! ") + loi,
                     QStringLiteral("ok"));
        return false;
    };
    db::Transaction tx(*s);
    if (!tx.ok())
        return hong(tx);

    // The date keys are brought up to the dates first, so that the walk
    // takes a re-dated movement at its new place on the first run.
    for (int i = 0; i < rs.recordCount(); ++i) {
        rs.setAbsolutePosition(i);
        QString khoa;
        if (!khoaNgay(rs.value(QStringLiteral("ngayct")), &khoa) ||
            (rs.value(QStringLiteral("ngayctchuan")).toString() == khoa &&
             rs.value(QStringLiteral("nam")).toString() == khoa.left(4)))
            continue;
        if (!rs.edit())
            return hong(tx);
        rs.setValue(QStringLiteral("ngayctchuan"), khoa);
        rs.setValue(QStringLiteral("nam"), khoa.left(4));
        if (!rs.update())
            return hong(tx);
    }
    rs = moNguon(QStringLiteral(" ORDER BY ngayctchuan, ID"));
    if (!rs.ok() || rs.recordCount() == 0)
        return hong(tx);

    rs.moveFirst();
    const QVariant soHieuDau = rs.value(QStringLiteral("sohieuct"));
    const QVariant ngayDau = rs.value(QStringLiteral("ngayct"));
    const double haoMonDauSo = so(rs, "sohaomonluyke");

    double soLuong = 0, donGia = 0, nguyenGia = 0, haoMon = 0, tongSLGiam = 0, tongGTGiam = 0;
    QVariant soHieuGiam, ngayGiam, lyDoGiam;
    bool coGiam = false;

    for (int i = 0; i < rs.recordCount(); ++i) {
        rs.setAbsolutePosition(i);
        if (!rs.edit())
            return hong(tx);
        const QVariant ngay = rs.value(QStringLiteral("ngayct"));
        if (so(rs, "soluonggiam") > 0) {
            soHieuGiam = rs.value(QStringLiteral("sohieuct"));
            ngayGiam = ngay;
            lyDoGiam = rs.value(QStringLiteral("lydotanggiam"));
            coGiam = true;
        }
        if (QString khoa; khoaNgay(ngay, &khoa)) {
            rs.setValue(QStringLiteral("ngayctchuan"), khoa);
            rs.setValue(QStringLiteral("nam"), khoa.left(4));
        }
        const double slTang = so(rs, "soluongtang"), slGiam = so(rs, "soluonggiam");
        ghiSo(rs, "soluongtang", slTang);
        ghiSo(rs, "soluonggiam", slGiam);
        QVariant loai = rs.value(QStringLiteral("LoaichitietNGHM"));
        if (slGiam > 0) {
            tongSLGiam += slGiam;
            if (!loai.isNull() && loai.toString().isEmpty())
                loai = kGhiGiam;
        }
        if (i == 0) {
            // The first row of an asset must be its increase.
            if (slTang > 0)
                loai = kGhiTang;
            else if (danhDauLoi)
                loai = danhDau(loai);
        }
        const double slCuoi = soLuong + slTang - slGiam;
        soLuong = slCuoi;
        rs.setValue(QStringLiteral("soluongcuoinam"), lamTron(slCuoi));
        if (slCuoi < 0) {
            // More taken out than held: the walk stops here.
            if (danhDauLoi)
                loai = danhDau(loai);
            rs.setValue(QStringLiteral("LoaichitietNGHM"), loai);
            if (!rs.update())
                return hong(tx);
            break;
        }
        rs.setValue(QStringLiteral("LoaichitietNGHM"), loai);
        ghiSo(rs, "soluongcuoinam", slCuoi);

        double dgTang = so(rs, "dongiatang"), dgGiam = so(rs, "dongiagiam");
        double ngTang = so(rs, "nguyengiatang"), ngGiam = so(rs, "nguyengiagiam");
        // A cost adjustment spreads the cost change over the quantity held;
        // the cost typed stays as typed.
        bool dieuChinh = false;
        if (like(loai, "?C * nguy?n gi?") &&
            ((ngTang > 0 && like(loai, "?C t* nguy?n gi?")) || (ngGiam > 0 && like(loai, "?C g* nguy?n gi?"))) &&
            slCuoi > 0) {
            dgTang = ngTang / slCuoi * 1000.0;
            dgGiam = ngGiam / slCuoi * 1000.0;
            dieuChinh = true;
        }
        ghiSo(rs, "dongiatang", dgTang);
        ghiSo(rs, "dongiagiam", dgGiam);
        const double dgCuoi = donGia + dgTang - dgGiam;
        donGia = dgCuoi;
        ghiSo(rs, "dongiacuoinam", dgCuoi);

        if (slTang > 0 && dgTang > 0)
            ngTang = slTang * dgTang / 1000.0;
        else if (slTang > 0)
            ngTang = slTang * dgCuoi / 1000.0;
        else if (dgTang > 0 && !dieuChinh)
            ngTang = slCuoi * dgTang / 1000.0;
        ghiSo(rs, "nguyengiatang", ngTang);

        if (slGiam > 0)
            ngGiam = slGiam * dgCuoi / 1000.0;
        if (like(loai, "Ghi gi?m GT c?n l?i")) {
            // A disposal takes its share of the cost held before it.
            if (slCuoi + slGiam != 0)
                ngGiam = slGiam * nguyenGia / (slCuoi + slGiam);
            tongGTGiam += ngGiam;
        }
        ghiSo(rs, "nguyengiagiam", ngGiam);
        const double ngCuoi = nguyenGia + ngTang - ngGiam;
        nguyenGia = ngCuoi;
        ghiSo(rs, "nguyengiacuoinam", ngCuoi);

        const double hmTang = so(rs, "sohaomontang"), hmGiam = so(rs, "sohaomongiam");
        ghiSo(rs, "sohaomontang", hmTang);
        ghiSo(rs, "sohaomongiam", hmGiam);
        const double luyKe = haoMon + hmTang - hmGiam;
        haoMon = luyKe;
        ghiSo(rs, "sohaomonluyke", luyKe);
        ghiSo(rs, "giatriconlai", ngCuoi - luyKe);
        rs.setValue(QStringLiteral("dongcuoi"), 0);
        if (!rs.update())
            return hong(tx);
    }

    // The last row, reached by the walk or not.
    rs.moveLast();
    if (!rs.edit())
        return hong(tx);
    rs.setValue(QStringLiteral("dongcuoi"), 1);
    if (so(rs, "soluongcuoinam") == 0 && so(rs, "giatriconlai") < 0 && so(rs, "sohaomonluyke") > 0) {
        // The asset is gone but depreciation is left: the last row writes it off.
        ghiSo(rs, "sohaomongiam", so(rs, "sohaomonluyke"));
        ghiSo(rs, "sohaomonluyke", 0);
        ghiSo(rs, "giatriconlai", so(rs, "nguyengiacuoinam"));
    }
    if (danhDauLoi && (so(rs, "giatriconlai") < 0 || so(rs, "nguyengiacuoinam") < 0))
        rs.setValue(QStringLiteral("LoaichitietNGHM"), danhDau(rs.value(QStringLiteral("LoaichitietNGHM"))));
    if (!rs.update())
        return hong(tx);

    if (!tscd.edit())
        return hong(tx);
    ghiSo(tscd, "soluong", so(rs, "soluongcuoinam"));
    ghiSo(tscd, "nguyengia", so(rs, "nguyengiacuoinam"));
    ghiSo(tscd, "dongia", so(rs, "dongiacuoinam"));
    ghiSo(tscd, "Sotienhaomondauso", haoMonDauSo);
    ghiSo(tscd, "Sotienhaomonluyke", so(rs, "sohaomonluyke"));
    ghiSo(tscd, "giatriconlai", so(rs, "giatriconlai"));
    ghiSo(tscd, "soluonggiam", tongSLGiam);
    ghiSo(tscd, "giatrigiam", tongGTGiam);
    if (!soHieuDau.toString().isEmpty() || !ngayDau.toString().isEmpty()) {
        const QString khoa = NgayChuan(ngayDau.toString());
        tscd.setValue(QStringLiteral("sohieucttang"), soHieuDau);
        tscd.setValue(QStringLiteral("ngaycttang"), ngayDau);
        tscd.setValue(QStringLiteral("ngaycttangchuan"), khoa);
        // A year not given yet (0, or never written) is the year of the first row.
        if (tscd.number(QStringLiteral("IDchitietctgiam")) == 0)
            tscd.setValue(QStringLiteral("IDchitietctgiam"), khoa.left(4).toInt());
    }
    if (coGiam && !soHieuGiam.toString().isEmpty()) {
        tscd.setValue(QStringLiteral("sohieuctgiam"), soHieuGiam);
        tscd.setValue(QStringLiteral("ngayctgiam"), ngayGiam);
        tscd.setValue(QStringLiteral("ngayctgiamchuan"), NgayChuan(ngayGiam.toString()));
        tscd.setValue(QStringLiteral("lydogiam"), lyDoGiam);
    }
    if (!tscd.update() || !tx.commit())
        return hong(tx);
    return true;
}
