#include "core/assetcalc.h"

#include "platform/db/preparedwrite.h"
#include "platform/db/recordset.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "platform/text/vntext.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/numbers.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <cmath>
#include <map>
#include <memory>

namespace {

const QString kGhiTang = QStringLiteral("Ghi tăng TS");
const QString kGhiGiam = QStringLiteral("Ghi giảm GT còn lại");
const QString kLoi = QStringLiteral("(L)");

// Stored values are whole thousandths of the shown value. Only what is
// stored is rounded, once, as it is written: the walk itself goes on with the
// exact values, so that a figure worked out from a quotient (a unit price
// spread from a cost) gives back the figure it came from.
double lamTron(double v) { return std::round(v); }

bool like(const QVariant& v, const char* mau)
{
    return !v.isNull() && vntext::jetLikeMatch(QString::fromUtf8(mau), v.toString());
}

// Date key of a row's date, when the date has the form dd/mm/yyyy.
bool khoaNgay(const QVariant& ngay, QString* khoa)
{
    if (!like(ngay, "?\?/?\?/?\?\?\?"))
        return false;
    *khoa = NgayChuan(ngay.toString());
    return true;
}

// The kind with the fault mark; a kind without a value becomes the mark alone.
QVariant danhDau(const QVariant& loai) { return loai.toString() + kLoi; }

// A numeric column and its display twin ("Str" + name); -1 when the table
// lacks it (writing it is then left out, as a recordset does).
struct CotSo {
    int so = -1;
    int chu = -1;
};

// Column positions by name, letter case ignored.
class BoCot {
public:
    explicit BoCot(const QStringList& ten)
    {
        for (int i = 0; i < ten.size(); ++i)
            viTri_.insert(vntext::fold(ten[i]), i);
    }
    int operator()(const char* f) const { return viTri_.value(vntext::fold(QLatin1String(f)), -1); }
    CotSo so(const char* f) const
    {
        return {(*this)(f), viTri_.value(vntext::fold(QStringLiteral("Str") + QLatin1String(f)), -1)};
    }

private:
    QHash<QString, int> viTri_;
};

// One row in memory: its values by column and which of them were written.
struct Dong {
    qint64 rowid = 0;
    QVariantList v;
    QList<bool> ghi;

    QVariant gia(int c) const { return c < 0 ? QVariant() : v.at(c); }
    double so(int c) const
    {
        const QVariant x = gia(c);
        return x.isNull() ? 0.0 : x.toDouble();
    }
    void dat(int c, const QVariant& x)
    {
        if (c < 0)
            return;
        v[c] = x;
        ghi[c] = true;
    }
    // A value rounded to whole thousandths and its display twin.
    void ghiSo(CotSo c, double x)
    {
        const double r = lamTron(x);
        dat(c.so, r == 0 ? 0.0 : r);
        dat(c.chu, DinhDangSo(r / 1000.0, 0));
    }
    bool coGhi() const { return ghi.contains(true); }
};

struct CotSoChiTiet {
    int ngayct, ngayctchuan, nam, sohieuct, lydo, loai, dongcuoi;
    CotSo slTang, slGiam, slCuoi, dgTang, dgGiam, dgCuoi, ngTang, ngGiam, ngCuoi, hmTang, hmGiam, luyKe, gtcl;
    explicit CotSoChiTiet(const BoCot& c)
        : ngayct(c("ngayct")), ngayctchuan(c("ngayctchuan")), nam(c("nam")), sohieuct(c("sohieuct")),
          lydo(c("lydotanggiam")), loai(c("LoaichitietNGHM")), dongcuoi(c("dongcuoi")), slTang(c.so("soluongtang")),
          slGiam(c.so("soluonggiam")), slCuoi(c.so("soluongcuoinam")), dgTang(c.so("dongiatang")),
          dgGiam(c.so("dongiagiam")), dgCuoi(c.so("dongiacuoinam")), ngTang(c.so("nguyengiatang")),
          ngGiam(c.so("nguyengiagiam")), ngCuoi(c.so("nguyengiacuoinam")), hmTang(c.so("sohaomontang")),
          hmGiam(c.so("sohaomongiam")), luyKe(c.so("sohaomonluyke")), gtcl(c.so("giatriconlai"))
    {
    }
};

struct CotTaiSan {
    int soHieuTang, ngayTang, ngayTangChuan, namNhap, soHieuGiam, ngayGiam, ngayGiamChuan, lyDoGiam;
    CotSo soLuong, nguyenGia, donGia, hmDauSo, hmLuyKe, gtcl, slGiam, gtGiam;
    explicit CotTaiSan(const BoCot& c)
        : soHieuTang(c("sohieucttang")), ngayTang(c("ngaycttang")), ngayTangChuan(c("ngaycttangchuan")),
          namNhap(c("IDchitietctgiam")), soHieuGiam(c("sohieuctgiam")), ngayGiam(c("ngayctgiam")),
          ngayGiamChuan(c("ngayctgiamchuan")), lyDoGiam(c("lydogiam")), soLuong(c.so("soluong")),
          nguyenGia(c.so("nguyengia")), donGia(c.so("dongia")), hmDauSo(c.so("Sotienhaomondauso")),
          hmLuyKe(c.so("Sotienhaomonluyke")), gtcl(c.so("giatriconlai")), slGiam(c.so("soluonggiam")),
          gtGiam(c.so("giatrigiam"))
    {
    }
};

// Brings a row's date key and year up to its date; whether it changed.
bool capKhoa(const QVariant& ngay, const QVariant& chuan, const QVariant& nam, QString* khoa)
{
    return khoaNgay(ngay, khoa) && !(chuan.toString() == *khoa && nam.toString() == khoa->left(4));
}

// The walk over one asset's ledger rows in date order (at least one), and the
// asset's totals written into its row `ts`.
void diSoChiTiet(QList<Dong>& rows, const CotSoChiTiet& k, Dong& ts, const CotTaiSan& t, bool danhDauLoi)
{
    const Dong& dau = rows.first();
    const QVariant soHieuDau = dau.gia(k.sohieuct);
    const QVariant ngayDau = dau.gia(k.ngayct);
    const double haoMonDauSo = dau.so(k.luyKe.so);

    double soLuong = 0, donGia = 0, nguyenGia = 0, haoMon = 0, tongSLGiam = 0, tongGTGiam = 0;
    QVariant soHieuGiam, ngayGiam, lyDoGiam;
    bool coGiam = false;

    for (int i = 0; i < rows.size(); ++i) {
        Dong& r = rows[i];
        const QVariant ngay = r.gia(k.ngayct);
        if (r.so(k.slGiam.so) > 0) {
            soHieuGiam = r.gia(k.sohieuct);
            ngayGiam = ngay;
            lyDoGiam = r.gia(k.lydo);
            coGiam = true;
        }
        if (QString khoa; khoaNgay(ngay, &khoa)) {
            r.dat(k.ngayctchuan, khoa);
            r.dat(k.nam, khoa.left(4));
        }
        const double slTang = r.so(k.slTang.so), slGiam = r.so(k.slGiam.so);
        r.ghiSo(k.slTang, slTang);
        r.ghiSo(k.slGiam, slGiam);
        QVariant loai = r.gia(k.loai);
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
        r.dat(k.slCuoi.so, lamTron(slCuoi));
        if (slCuoi < 0) {
            // More taken out than held: the walk stops here.
            if (danhDauLoi)
                loai = danhDau(loai);
            r.dat(k.loai, loai);
            break;
        }
        r.dat(k.loai, loai);
        r.ghiSo(k.slCuoi, slCuoi);

        double dgTang = r.so(k.dgTang.so), dgGiam = r.so(k.dgGiam.so);
        double ngTang = r.so(k.ngTang.so), ngGiam = r.so(k.ngGiam.so);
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
        r.ghiSo(k.dgTang, dgTang);
        r.ghiSo(k.dgGiam, dgGiam);
        const double dgCuoi = donGia + dgTang - dgGiam;
        donGia = dgCuoi;
        r.ghiSo(k.dgCuoi, dgCuoi);

        // A cost whose unit price was spread from it stays the cost: the
        // price, stored rounded, would give it back less a fraction.
        const bool giaTuNguyenGia = ngTang > 0 && slTang > 0 && lamTron(ngTang / slTang * 1000.0) == lamTron(dgTang);
        if (giaTuNguyenGia) {
            // kept as stored
        } else if (slTang > 0 && dgTang > 0) {
            ngTang = slTang * dgTang / 1000.0;
        } else if (slTang > 0) {
            ngTang = slTang * dgCuoi / 1000.0;
        } else if (dgTang > 0 && !dieuChinh) {
            ngTang = slCuoi * dgTang / 1000.0;
        }
        r.ghiSo(k.ngTang, ngTang);

        if (slGiam > 0)
            ngGiam = slGiam * dgCuoi / 1000.0;
        if (like(loai, "Ghi gi?m GT c?n l?i")) {
            // A disposal takes its share of the cost held before it.
            if (slCuoi + slGiam != 0)
                ngGiam = slGiam * nguyenGia / (slCuoi + slGiam);
            tongGTGiam += ngGiam;
        }
        r.ghiSo(k.ngGiam, ngGiam);
        const double ngCuoi = nguyenGia + ngTang - ngGiam;
        nguyenGia = ngCuoi;
        r.ghiSo(k.ngCuoi, ngCuoi);

        const double hmTang = r.so(k.hmTang.so), hmGiam = r.so(k.hmGiam.so);
        r.ghiSo(k.hmTang, hmTang);
        r.ghiSo(k.hmGiam, hmGiam);
        const double luyKe = haoMon + hmTang - hmGiam;
        haoMon = luyKe;
        r.ghiSo(k.luyKe, luyKe);
        r.ghiSo(k.gtcl, ngCuoi - luyKe);
        r.dat(k.dongcuoi, 0);
    }

    // The last row, reached by the walk or not.
    Dong& c = rows.last();
    c.dat(k.dongcuoi, 1);
    if (c.so(k.slCuoi.so) == 0 && c.so(k.gtcl.so) < 0 && c.so(k.luyKe.so) > 0) {
        // The asset is gone but depreciation is left: the last row writes it off.
        c.ghiSo(k.hmGiam, c.so(k.luyKe.so));
        c.ghiSo(k.luyKe, 0);
        c.ghiSo(k.gtcl, c.so(k.ngCuoi.so));
    }
    if (danhDauLoi && (c.so(k.gtcl.so) < 0 || c.so(k.ngCuoi.so) < 0))
        c.dat(k.loai, danhDau(c.gia(k.loai)));

    ts.ghiSo(t.soLuong, c.so(k.slCuoi.so));
    ts.ghiSo(t.nguyenGia, c.so(k.ngCuoi.so));
    ts.ghiSo(t.donGia, c.so(k.dgCuoi.so));
    ts.ghiSo(t.hmDauSo, haoMonDauSo);
    ts.ghiSo(t.hmLuyKe, c.so(k.luyKe.so));
    ts.ghiSo(t.gtcl, c.so(k.gtcl.so));
    ts.ghiSo(t.slGiam, tongSLGiam);
    ts.ghiSo(t.gtGiam, tongGTGiam);
    if (!soHieuDau.toString().isEmpty() || !ngayDau.toString().isEmpty()) {
        const QString khoa = NgayChuan(ngayDau.toString());
        ts.dat(t.soHieuTang, soHieuDau);
        ts.dat(t.ngayTang, ngayDau);
        ts.dat(t.ngayTangChuan, khoa);
        // A year not given yet (0, or never written) is the year of the first row.
        if (ts.so(t.namNhap) == 0)
            ts.dat(t.namNhap, khoa.left(4).toInt());
    }
    if (coGiam && !soHieuGiam.toString().isEmpty()) {
        ts.dat(t.soHieuGiam, soHieuGiam);
        ts.dat(t.ngayGiam, ngayGiam);
        ts.dat(t.ngayGiamChuan, NgayChuan(ngayGiam.toString()));
        ts.dat(t.lyDoGiam, lyDoGiam);
    }
}

// A recordset's row as a row in memory, nothing written yet.
Dong dongCua(const db::Recordset& rs, int row)
{
    Dong d;
    for (int c = 0; c < rs.fieldCount(); ++c)
        d.v << rs.valueAt(row, c);
    d.ghi = QList<bool>(d.v.size(), false);
    return d;
}

// Writes a row's written values back through the recordset, on its row.
bool ghiVao(db::Recordset& rs, const Dong& d)
{
    if (!rs.edit())
        return false;
    const QStringList ten = rs.fieldNames();
    for (int c = 0; c < d.v.size(); ++c)
        if (d.ghi[c])
            rs.setValue(ten[c], d.v[c]);
    return rs.update();
}

// Row updates of one table by the set of columns written: one prepared
// statement per set, kept for the run.
class CapNhatDong {
public:
    CapNhatDong(db::Session& s, QString bang, QStringList ten) : s_(s), bang_(std::move(bang)), ten_(std::move(ten)) {}

    bool ghi(const Dong& d)
    {
        QByteArray mau(d.ghi.size(), '0');
        db::Params values;
        for (int c = 0; c < d.ghi.size(); ++c)
            if (d.ghi[c]) {
                mau[c] = '1';
                values << d.v[c];
            }
        if (values.isEmpty())
            return true;
        values << d.rowid;
        std::unique_ptr<db::PreparedWrite>& st = lenh_[mau];
        if (!st) {
            QStringList sets;
            for (int c = 0; c < d.ghi.size(); ++c)
                if (d.ghi[c])
                    sets << db::quoteIdent(ten_[c]) + QStringLiteral("=?");
            st = std::make_unique<db::PreparedWrite>(
                s_, QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(bang_, sets.join(u',')), int(values.size()), bang_);
        }
        return st->ok() && st->run(values);
    }

private:
    db::Session& s_;
    QString bang_;
    QStringList ten_;
    std::map<QByteArray, std::unique_ptr<db::PreparedWrite>> lenh_;
};

// Rows of a read, the first column being the row identity and the rest the
// table's columns; their names.
QList<Dong> cacDong(const db::Recordset& rs, QStringList* ten)
{
    *ten = rs.fieldNames().mid(1);
    QList<Dong> out;
    out.reserve(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r) {
        Dong d;
        d.rowid = rs.valueAt(r, 0).toLongLong();
        d.v.reserve(ten->size());
        for (int c = 1; c < rs.fieldCount(); ++c)
            d.v << rs.valueAt(r, c);
        d.ghi = QList<bool>(d.v.size(), false);
        out << std::move(d);
    }
    return out;
}

QString danhSachId(const QList<qint64>& ids, qsizetype tu, qsizetype n)
{
    QString out = QStringLiteral("[");
    for (qsizetype i = tu; i < tu + n; ++i) {
        if (i > tu)
            out += u',';
        out += QString::number(ids[i]);
    }
    return out + u']';
}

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
    if (rs.ok() && rs.recordCount() == 0)
        return true;

    const auto hong = [&](db::Transaction* tx) {
        const QString loi = s->lastError().isEmpty() ? rs.error() : s->lastError();
        // The engine's words only in the log; a cause the user can act on told
        // by its name, as a save tells it.
        WriteContext ctx = fromSharedState();
        ctx.session = s; // the session of the file written
        const QString shown =
            accessFailure(ctx, QStringLiteral("TinhChiTietTSCD"), loi,
                          QStringLiteral("Gặp lỗi khi đang tính lại chi tiết nguyên giá, hao mòn tài sản!"), {csdl.schemaName()});
        if (tx)
            tx->rollback();
        // The asset row shows again what its file holds.
        tscd.cancelUpdate();
        const int viTri = tscd.absolutePosition();
        if (tscd.requery())
            tscd.setAbsolutePosition(viTri);
        HienThongBao(shown, QStringLiteral("ok"));
        return false;
    };
    // A ledger that could not be read is told as the failure it is, not
    // taken for an asset without movements.
    if (!rs.ok())
        return hong(nullptr);
    // The movements' file and the asset row's (the assets file, or the work
    // database for an asset being typed).
    QStringList files{csdl.schemaName()};
    if (!tscd.schemaName().isEmpty())
        files << tscd.schemaName();
    db::Transaction tx(*s, files);
    if (!tx.ok())
        return hong(&tx);

    // The date keys are brought up to the dates first, so that the walk
    // takes a re-dated movement at its new place on the first run.
    for (int i = 0; i < rs.recordCount(); ++i) {
        rs.setAbsolutePosition(i);
        QString khoa;
        if (!capKhoa(rs.value(QStringLiteral("ngayct")), rs.value(QStringLiteral("ngayctchuan")),
                     rs.value(QStringLiteral("nam")), &khoa))
            continue;
        if (!rs.edit())
            return hong(&tx);
        rs.setValue(QStringLiteral("ngayctchuan"), khoa);
        rs.setValue(QStringLiteral("nam"), khoa.left(4));
        if (!rs.update())
            return hong(&tx);
    }
    rs = moNguon(QStringLiteral(" ORDER BY ngayctchuan, ID"));
    if (!rs.ok() || rs.recordCount() == 0)
        return hong(&tx);

    QList<Dong> rows;
    for (int i = 0; i < rs.recordCount(); ++i)
        rows << dongCua(rs, i);
    Dong ts = dongCua(tscd, tscd.absolutePosition());
    diSoChiTiet(rows, CotSoChiTiet(BoCot(rs.fieldNames())), ts, CotTaiSan(BoCot(tscd.fieldNames())), danhDauLoi);
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].coGhi())
            continue;
        rs.setAbsolutePosition(i);
        if (!ghiVao(rs, rows[i]))
            return hong(&tx);
    }
    if (!ghiVao(tscd, ts) || !tx.commit())
        return hong(&tx);
    return true;
}

bool TinhLaiTaiSan(db::Session& s, const db::Database& taiSan, const QList<qint64>& ids, int cheDo,
                   const TienDoTinhLai& tienDo)
{
    const auto hong = [&](const char* where) {
        GhiLog(QStringLiteral("TinhLaiTaiSan (") + QLatin1String(where) + QStringLiteral(") : ") + s.lastError());
        return false;
    };
    if (ids.isEmpty())
        return true;
    const bool danhDauLoi = cheDo == kCheDoDanhDauLoi;
    const QString bangTS = taiSan.qualify(QStringLiteral("TSCD"));
    const QString bangCT = taiSan.qualify(QStringLiteral("ChitietNGHM"));
    db::Transaction tx(s, {taiSan.schemaName()});
    if (!tx.ok())
        return hong("bắt đầu");
    std::unique_ptr<CapNhatDong> ghiCT, ghiTS;
    std::unique_ptr<CotSoChiTiet> cotCT;
    std::unique_ptr<CotTaiSan> cotTS;
    // A thousand assets at a time keeps the rows held in memory small.
    constexpr qsizetype kLo = 1000;
    int daTinh = 0;
    QSet<qint64> daXong;
    for (qsizetype tu = 0; tu < ids.size(); tu += kLo) {
        const QString lo = danhSachId(ids, tu, std::min(kLo, ids.size() - tu));
        const QString trong = QStringLiteral(" IN (SELECT value FROM json_each(?1))");

        // The date keys first, as for one asset.
        const db::Recordset khoa = s.query(
            QStringLiteral("SELECT rowid, ngayct, ngayctchuan, nam FROM %1 WHERE IDTSCD").arg(bangCT) + trong, {lo});
        if (!khoa.ok())
            return hong("đọc ngày");
        for (int r = 0; r < khoa.recordCount(); ++r) {
            QString k;
            if (capKhoa(khoa.valueAt(r, 1), khoa.valueAt(r, 2), khoa.valueAt(r, 3), &k) &&
                !s.exec(QStringLiteral("UPDATE %1 SET ngayctchuan = ?, nam = ? WHERE rowid = ?").arg(bangCT),
                        {k, k.left(4), khoa.valueAt(r, 0)}))
                return hong("ngày");
        }

        QStringList tenTS, tenCT;
        const db::Recordset ts =
            s.query(QStringLiteral("SELECT rowid AS rid__, * FROM %1 WHERE ID").arg(bangTS) + trong, {lo});
        const db::Recordset ct = s.query(
            QStringLiteral("SELECT rowid AS rid__, * FROM %1 WHERE IDTSCD").arg(bangCT) + trong +
                QStringLiteral(" ORDER BY IDTSCD, ngayctchuan, ID"),
            {lo});
        if (!ts.ok() || !ct.ok())
            return hong("đọc sổ");
        const QList<Dong> taiSanLo = cacDong(ts, &tenTS);
        const QList<Dong> chiTiet = cacDong(ct, &tenCT);
        if (!cotCT) {
            cotCT = std::make_unique<CotSoChiTiet>(BoCot(tenCT));
            cotTS = std::make_unique<CotTaiSan>(BoCot(tenTS));
            ghiCT = std::make_unique<CapNhatDong>(s, bangCT, tenCT);
            ghiTS = std::make_unique<CapNhatDong>(s, bangTS, tenTS);
        }
        // Each asset's rows, in date order within it.
        const int cotId = BoCot(tenCT)("IDTSCD");
        QHash<qint64, QPair<int, int>> khoang;
        for (int r = 0; r < chiTiet.size(); ++r) {
            auto& k = khoang[chiTiet[r].gia(cotId).toLongLong()];
            if (k.second == 0)
                k.first = r;
            ++k.second;
        }
        QHash<qint64, int> dongTS;
        const int cotIdTS = BoCot(tenTS)("ID");
        for (int r = 0; r < taiSanLo.size(); ++r)
            dongTS.insert(taiSanLo[r].gia(cotIdTS).toLongLong(), r);

        for (qsizetype i = tu; i < std::min(tu + kLo, ids.size()); ++i) {
            if (tienDo)
                tienDo(++daTinh, int(ids.size()));
            const auto t = dongTS.constFind(ids[i]);
            const auto k = khoang.constFind(ids[i]);
            if (t == dongTS.cend() || k == khoang.cend() || daXong.contains(ids[i]))
                continue; // no asset, nothing to walk, or walked already
            daXong.insert(ids[i]);
            QList<Dong> rows = chiTiet.mid(k->first, k->second);
            Dong ts = taiSanLo[*t];
            diSoChiTiet(rows, *cotCT, ts, *cotTS, danhDauLoi);
            for (const Dong& d : std::as_const(rows))
                if (!ghiCT->ghi(d))
                    return hong("ghi sổ");
            if (!ghiTS->ghi(ts))
                return hong("ghi tài sản");
        }
    }
    ghiCT.reset();
    ghiTS.reset();
    if (!tx.commit())
        return hong("kết thúc");
    return true;
}
