#include "core/accountsummary.h"

#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "core/likepattern.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"
#include "core/writefailure.h"

namespace {

const QString kDong = QStringLiteral("Đồng Việt Nam");

// Where a column is read from: the debit side of a line, its credit side, or
// an opening balance row.
enum class Nguon { No, Co, DauNam };

// The summary columns a caller may group by, with the source column of each
// side; an empty source means the rows of that source leave it at its default.
struct CotNhom {
    const char* ten;
    const char* no;
    const char* co;
    const char* dauNam;
    bool truocKy; // selected by the before-period statements
};

const CotNhom kCot[] = {
    {"matk", "", "", "", true}, // the account cut to the group length
    {"tenphongban", "c.Tenphongbanno", "c.Tenphongbanco", "s.tenphongban", true},
    {"tendoituong", "c.Tendoituongno", "c.Tendoituongco", "s.tendoituong", true},
    {"loaitien", "c.Loaitien", "c.Loaitien", "s.loaitien", true},
    {"tennguonkinhphi", "c.tennguonkinhphino", "c.Tennguonkinhphico", "s.tennguonkinhphi", true},
    {"tennganhang", "c.Tennganhangno", "c.Tennganhangco", "s.tennganhang", true},
    {"SHtaikhoannganhang", "c.SHtaikhoannganhangno", "c.SHtaikhoannganhangco", "s.SHtaikhoannganhang", true},
    {"mucNSNN", "c.MucNSNN", "c.MucNSNN", "s.mucNSNN", true},
    {"tieumucNSNN", "c.TieumucNSNN", "c.TieumucNSNN", "s.tieumucNSNN", true},
    {"chitieuNSNN", "c.ChitieuNSNN", "c.ChitieuNSNN", "s.chitieuNSNN", true},
    {"IDNSNN", "c.idNSNN", "c.idNSNN", "", true},
    {"mucNSCD", "c.MucNSCD", "c.MucNSCD", "s.mucNSCD", true},
    {"tieumucNSCD", "c.TieumucNSCD", "c.TieumucNSCD", "s.tieumucNSCD", true},
    {"chitieuNSCD", "c.ChitieuNSCD", "c.ChitieuNSCD", "s.chitieuNSCD", true},
    {"IDNSCD", "c.idNSCD", "c.idNSCD", "", true},
    {"loai", "c.Loai", "c.Loai", "", false},
    {"khoan", "c.Khoan", "c.Khoan", "", false},
};

const CotNhom* timCot(const QString& ten)
{
    for (const CotNhom& c : kCot)
        if (ten.compare(QLatin1String(c.ten), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// SQL text with its parameters in order.
struct Sql {
    QString text;
    db::Params params;
    Sql& operator<<(const QString& t)
    {
        text += t;
        return *this;
    }
    Sql& operator<<(QChar c)
    {
        text += c;
        return *this;
    }
    Sql& operator<<(QLatin1String t)
    {
        text += t;
        return *this;
    }
    Sql& bind(const QString& t, const QVariant& v)
    {
        text += t;
        params << v;
        return *this;
    }
    Sql& bindAll(const QString& t, const db::Params& p)
    {
        text += t;
        params += p;
        return *this;
    }
};

struct TaiKhoan {
    enum Kieu { TatCa, KhacRong, MotMau, HaiMau, DanhSach } kieu = TatCa;
    QStringList danhSach; // whole codes of one length (DanhSach)
    QString a, b; // account patterns of the old engine, "*" appended
    QString tienToA, tienToB; // plain prefixes, when the pattern is one
    int doDai = 3;
};

// The plain prefix that a pattern stands for ("111", "111*"), or "" when it
// holds other wildcards; a prefix lets the account index narrow the lines.
QString tienTo(const QString& mau)
{
    QString p = mau;
    while (p.endsWith(u'*'))
        p.chop(1);
    for (QChar c : p)
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            return QString();
    return p;
}

// "col >= prefix AND col < prefix + the highest character": the same lines
// as the prefix pattern under the column's case-folding order.
void theoTienTo(QString& sql, db::Params& params, const QString& cot, const QString& p)
{
    sql += QStringLiteral("(%1 >= ? AND %1 < ? AND ").arg(cot);
    params << p << p + QChar(0xFFFF);
}

TaiKhoan phanTichTaiKhoan(const QString& loc)
{
    TaiKhoan t;
    if (loc.isEmpty())
        return t;
    if (loc.compare(QLatin1String("not empty"), Qt::CaseInsensitive) == 0) {
        t.kieu = TaiKhoan::KhacRong;
        return t;
    }
    const int phay = loc.indexOf(u',');
    // Blanks around a typed prefix never belong to an account code.
    const QString a = (phay < 0 ? loc : loc.left(phay)).trimmed();
    t.doDai = int(a.size());
    t.a = vntext::jetPatternToLike(a + u'*');
    t.tienToA = tienTo(a);
    if (phay < 0) {
        t.kieu = TaiKhoan::MotMau;
    } else {
        t.kieu = TaiKhoan::HaiMau;
        const QString b = loc.mid(phay + 1).trimmed();
        t.b = vntext::jetPatternToLike(b + u'*');
        t.tienToB = tienTo(b);
    }
    return t;
}

class TongHop {
public:
    TongHop(db::Session& s, const QString& tc, const QString& ht) : s_(s), tc_(tc), ht_(ht) {}

    QString tuNgay, denNgay, soHieuTK, loaiTien, doiTuong, phongBan, nguonKP, dieuKien;
    db::Params thamSoDieuKien;
    bool boKetChuyen = false;
    TaiKhoan tk;
    QList<const CotNhom*> nhom;

    bool moDau()
    {
        Sql q;
        q << QStringLiteral("INSERT INTO ") << ht_ << QStringLiteral(".tonghoptaikhoantemp (sodudaunamvndnotmp,"
                                                                       " sodudaunamvndcotmp, sodudaunamngoaitenotmp,"
                                                                       " sodudaunamngoaitecotmp");
        QString chon = QStringLiteral(" SELECT ifnull(s.sodudaunamvndno,0), ifnull(s.sodudaunamvndco,0),"
                                      " ifnull(s.sodudaunamngoaiteno,0), ifnull(s.sodudaunamngoaiteco,0)");
        for (const CotNhom* c : nhom) {
            const QString bieuThuc = matk(c) ? nhomTK(QStringLiteral("s.matk")) : QLatin1String(c->dauNam);
            if (bieuThuc.isEmpty())
                continue;
            q << u',' << (matk(c) ? QStringLiteral("matktmp") : QLatin1String(c->ten));
            chon += u',' + bieuThuc;
        }
        q << u')' << chon << QStringLiteral(" FROM ") << tc_ << QStringLiteral(".sodudaunam s WHERE ");
        switch (tk.kieu) {
        case TaiKhoan::TatCa: q << QStringLiteral("s.matk IS NOT NULL"); break;
        case TaiKhoan::KhacRong: q << QStringLiteral("trim(s.matk)<>''"); break;
        case TaiKhoan::MotMau: q.bind(QStringLiteral("s.matk LIKE ?"), tk.a); break;
        case TaiKhoan::HaiMau:
            q.bind(QStringLiteral("(s.matk LIKE ?"), tk.a).bind(QStringLiteral(" OR s.matk LIKE ?)"), tk.b);
            break;
        case TaiKhoan::DanhSach:
            q << nhomTK(QStringLiteral("s.matk")) << trongDanhSach(q);
            break;
        }
        locChiTiet(q, Nguon::DauNam);
        q.bindAll(dieuKien, thamSoDieuKien);
        return chay(q);
    }

    // The postings of both sides, before and within the period, in one pass
    // over the lines: the lines are first summed per account pair, the raw
    // values of the grouping columns on both sides and the side tests, each
    // sum split before and within the period; each side's rows are then
    // taken from those few sums.
    // theoTien: grouped by currency, where a transfer between a dong and a
    // foreign-currency cash or bank account counts under dong and, within the
    // period, without its foreign amount.
    bool butToan(bool coTruocKy, bool theoTien)
    {
        // A side's test: its account condition and the detail filters.
        const auto dieuKienBen = [&](Nguon ben, const QString& cot = {}) {
            const bool no = ben == Nguon::No;
            const QString tk = !cot.isEmpty() ? cot : no ? QStringLiteral("c.Matkno") : QStringLiteral("c.Matkco");
            Sql q;
            q << u'(';
            const auto mau = [&](const QString& like, const QString& tienTo) {
                if (tienTo.isEmpty()) {
                    q.bind(tk + QStringLiteral(" LIKE ?"), like);
                    return;
                }
                theoTienTo(q.text, q.params, tk, tienTo);
                q.bind(tk + QStringLiteral(" LIKE ?)"), like);
            };
            switch (this->tk.kieu) {
            case TaiKhoan::TatCa: q << QStringLiteral("1"); break;
            case TaiKhoan::KhacRong: q << QStringLiteral("trim(") << tk << QStringLiteral(")<>''"); break;
            case TaiKhoan::MotMau: mau(this->tk.a, this->tk.tienToA); break;
            case TaiKhoan::HaiMau:
                q << u'(';
                mau(this->tk.a, this->tk.tienToA);
                q << QStringLiteral(" OR ");
                mau(this->tk.b, this->tk.tienToB);
                q << u')';
                break;
            case TaiKhoan::DanhSach:
                q << nhomTK(tk) << trongDanhSach(q);
                break;
            }
            locChiTiet(q, ben);
            q << u')';
            return q;
        };
        const Sql dkNo = dieuKienBen(Nguon::No), dkCo = dieuKienBen(Nguon::Co);
        const bool theoChiMuc = this->tk.kieu == TaiKhoan::MotMau || this->tk.kieu == TaiKhoan::HaiMau;

        // The raw source columns the sides group by, each once; those of the
        // columns the before-period postings do not carry are left empty on
        // the lines before the period.
        QStringList nguon, nguonTrongKy;
        const auto them = [&](const QString& cot, bool truocKy = true) {
            if (cot.isEmpty() || nguon.contains(cot))
                return;
            nguon << cot;
            if (!truocKy)
                nguonTrongKy << cot;
        };
        for (const CotNhom* c : nhom)
            if (!matk(c)) {
                them(QLatin1String(c->no), c->truocKy);
                them(QLatin1String(c->co), c->truocKy);
            }
        const bool chuyenTheoLoaiTien = theoTien;
        if (chuyenTheoLoaiTien)
            them(QStringLiteral("c.Loaitien"));
        const auto bien = [&](const QString& cot) { return QStringLiteral("g%1").arg(nguon.indexOf(cot)); };

        // Each line finds its voucher's date by the voucher's id (the join
        // filters most lines outside the period before the lookup); the lines
        // are walked in the account pairs' index, which also covers the
        // amounts, so that a summary without detail columns is summed as it
        // streams, with no sort. The voucher's columns come under names of
        // their own: the caller's condition names the lines' columns bare.
        const QString truoc = QStringLiteral("h.ct_ngay < ?");
        Sql q;
        q << QStringLiteral("WITH g AS MATERIALIZED (SELECT c.Matkno AS tkno, c.Matkco AS tkco");
        for (int i = 0; i < nguon.size(); ++i) {
            q << u',';
            if (nguonTrongKy.contains(nguon.at(i)) && coTruocKy)
                q.bind(QStringLiteral("CASE WHEN ") + truoc + QStringLiteral(" THEN NULL ELSE ") + nguon.at(i) +
                           QStringLiteral(" END"),
                       tuNgay);
            else
                q << nguon.at(i);
            q << QStringLiteral(" AS g") << QString::number(i);
        }
        // Without detail filters a side's test reads its account only: it is
        // made once per account pair instead of once per line.
        const bool theoCap = !theoChiMuc && soHieuTK.isEmpty() && loaiTien.isEmpty() && doiTuong.isEmpty() &&
                             phongBan.isEmpty() && nguonKP.isEmpty();
        if (!theoCap) {
            q.bindAll(QStringLiteral(", ") + dkNo.text + QStringLiteral(" AS okno"), dkNo.params);
            q.bindAll(QStringLiteral(", ") + dkCo.text + QStringLiteral(" AS okco"), dkCo.params);
        }
        // The sums before the period (vndt, ntt) and within it (vnd, nt).
        if (coTruocKy) {
            // amount, its sum before the period, its sum within it
            const char* sums[][3] = {{"c.Sotienvnd", "vndt", "vnd"}, {"c.Sotienngoaite", "ntt", "nt"}};
            for (const auto& s : sums)
                q.bind(QStringLiteral(", total(CASE WHEN ") + truoc + QStringLiteral(" THEN ") + QLatin1String(s[0]) +
                           QStringLiteral(" END) AS ") + QLatin1String(s[1]),
                       tuNgay);
            for (const auto& s : sums)
                q.bind(QStringLiteral(", total(CASE WHEN ") + truoc + QStringLiteral(" THEN NULL ELSE ") +
                           QLatin1String(s[0]) + QStringLiteral(" END) AS ") + QLatin1String(s[2]),
                       tuNgay);
        } else {
            q << QStringLiteral(", 0 AS vndt, 0 AS ntt, total(c.Sotienvnd) AS vnd, total(c.Sotienngoaite) AS nt");
        }
        // Where no account prefix narrows the lines and the walk reads a
        // column that index lacks (a grouping column, a detail filter, the
        // caller's condition), every line is read in the table's order: the
        // index's order would fetch each line's row by a lookup of its own,
        // scattered over the table.
        // So is it where the prefixes' lines are so large a share of the
        // year that the lookups cost more than reading every line.
        const bool readsOutsideIndex = !nguon.isEmpty() || !theoCap || !dieuKien.trimmed().isEmpty();
        const bool theoThuTuBang = readsOutsideIndex && (!theoChiMuc || tienToChiemNhieu());
        q << QStringLiteral(" FROM ") << tc_
          << (theoThuTuBang ? QStringLiteral(".chitietct c NOT INDEXED") : QStringLiteral(".chitietct c"))
          << QStringLiteral(" CROSS JOIN (SELECT id AS ct_id, ngayctchuan AS ct_ngay FROM ") << tc_
          << QStringLiteral(".chungtu) h ON h.ct_id = c.idct WHERE ");
        if (coTruocKy)
            q.bind(QStringLiteral("h.ct_ngay <= ?"), denNgay);
        else
            q.bind(QStringLiteral("h.ct_ngay >= ?"), tuNgay).bind(QStringLiteral(" AND h.ct_ngay <= ?"), denNgay);
        // Account prefixes narrow the lines through the account indexes;
        // other side tests are kept per group rather than tried per line.
        if (theoChiMuc) {
            q.bindAll(QStringLiteral(" AND (") + dkNo.text + QStringLiteral(" OR "), dkNo.params);
            q.bindAll(dkCo.text + u')', dkCo.params);
        }
        q.bindAll(dieuKien, thamSoDieuKien);
        // A line without the mark is no closing voucher's line.
        if (boKetChuyen)
            q << QStringLiteral(" AND c.IDnganhangno IS NOT 9999");
        q << QStringLiteral(" GROUP BY tkno, tkco");
        for (int i = 0; i < nguon.size(); ++i)
            q << QStringLiteral(", g") << QString::number(i);
        if (!theoCap) {
            q << QStringLiteral(", okno, okco");
            if (!theoChiMuc)
                q << QStringLiteral(" HAVING okno OR okco");
        }
        q << u')';

        QStringList cotDich{QStringLiteral("sophatsinhdaukyvndnotmp"), QStringLiteral("sophatsinhdaukyngoaitenotmp"),
                            QStringLiteral("sophatsinhvndnotmp"), QStringLiteral("sophatsinhngoaitenotmp"),
                            QStringLiteral("sophatsinhdaukyvndcotmp"), QStringLiteral("sophatsinhdaukyngoaitecotmp"),
                            QStringLiteral("sophatsinhvndcotmp"), QStringLiteral("sophatsinhngoaitecotmp")};
        for (const CotNhom* c : nhom)
            cotDich << (matk(c) ? QStringLiteral("matktmp") : QLatin1String(c->ten));
        q << QStringLiteral(" INSERT INTO ") << ht_ << QStringLiteral(".tonghoptaikhoantemp (") << cotDich.join(u',')
          << u')';
        for (const Nguon ben : {Nguon::No, Nguon::Co}) {
            const bool no = ben == Nguon::No;
            const QString tk = no ? QStringLiteral("tkno") : QStringLiteral("tkco");
            // A dong / foreign transfer between cash or bank accounts, told by
            // the characters of both accounts; an empty currency is dong's.
            const QString loai = chuyenTheoLoaiTien ? bien(QStringLiteral("c.Loaitien")) : QString();
            const QString chuyen =
                chuyenTheoLoaiTien
                    ? QStringLiteral("ifnull(") +
                          (no ? QStringLiteral("(substr(tkno,1,2)='11' AND substr(tkno,4,1)='1' AND substr(tkco,1,2)='11'"
                                               " AND substr(tkco,4,1)='2'")
                              : QStringLiteral("(substr(tkno,1,2)='11' AND substr(tkno,4,1)='2' AND substr(tkco,1,2)='11'"
                                               " AND substr(tkco,4,1)='1'")) +
                          QStringLiteral(" AND ifnull(") + loai + QStringLiteral(",'') NOT LIKE '%t nam%'),0)")
                    : QString();
            const QString ntKy = theoTien ? QStringLiteral("CASE WHEN ") + chuyen + QStringLiteral(" THEN 0 ELSE nt END")
                                          : QStringLiteral("nt");
            QStringList amounts{QStringLiteral("vndt"), QStringLiteral("ntt"), QStringLiteral("vnd"), ntKy};
            QStringList chon;
            if (no)
                chon << amounts << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0");
            else
                chon << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << amounts;
            for (const CotNhom* c : nhom) {
                QString e;
                if (matk(c)) {
                    e = nhomTK(tk);
                } else {
                    e = bien(QLatin1String(no ? c->no : c->co));
                    if (theoTien && QLatin1String(c->ten) == QLatin1String("loaitien"))
                        e = QStringLiteral("CASE WHEN ") + chuyen + QStringLiteral(" THEN '") + kDong +
                            QStringLiteral("' ELSE ") + e + QStringLiteral(" END");
                }
                chon << e;
            }
            q << (no ? QStringLiteral(" SELECT ") : QStringLiteral(" UNION ALL SELECT ")) << chon.join(u',')
              << QStringLiteral(" FROM g WHERE ");
            if (theoCap) {
                const Sql dk = dieuKienBen(ben, tk);
                q.bindAll(dk.text, dk.params);
            } else {
                q << (no ? QStringLiteral("okno") : QStringLiteral("okco"));
            }
        }
        return chay(q);
    }

    // The summary rows from the staged postings; matkTheo: the account as
    // the rows group it (the staged account when empty), chon: the staged
    // rows taken (all when empty).
    bool tongHop(const QString& matkTheo = {}, const Sql& chon_ = {})
    {
        Sql q;
        q << QStringLiteral("INSERT INTO ") << ht_
          << QStringLiteral(".tonghoptaikhoan (sodudaunamvndno, sodudaunamvndco, sodudaunamngoaiteno,"
                            " sodudaunamngoaiteco, sophatsinhdaukyvndno, sophatsinhdaukyvndco,"
                            " sophatsinhdaukyngoaiteno, sophatsinhdaukyngoaiteco, sophatsinhvndno, sophatsinhvndco,"
                            " sophatsinhngoaiteno, sophatsinhngoaiteco");
        QString chon = QStringLiteral(
            " SELECT round(total(sodudaunamvndnotmp)), round(total(sodudaunamvndcotmp)),"
            " round(total(sodudaunamngoaitenotmp)), round(total(sodudaunamngoaitecotmp)),"
            " round(total(sophatsinhdaukyvndnotmp)), round(total(sophatsinhdaukyvndcotmp)),"
            " round(total(sophatsinhdaukyngoaitenotmp)), round(total(sophatsinhdaukyngoaitecotmp)),"
            " round(total(sophatsinhvndnotmp)), round(total(sophatsinhvndcotmp)),"
            " round(total(sophatsinhngoaitenotmp)), round(total(sophatsinhngoaitecotmp))");
        QStringList nhomTheo;
        for (const CotNhom* c : nhom) {
            const QString nguon = matk(c) ? (matkTheo.isEmpty() ? QStringLiteral("matktmp") : matkTheo) : QLatin1String(c->ten);
            q << u',' << QLatin1String(c->ten);
            chon += u',' + nguon;
            nhomTheo << nguon;
        }
        q << u')' << chon << QStringLiteral(" FROM ") << ht_ << QStringLiteral(".tonghoptaikhoantemp");
        q.bindAll(chon_.text, chon_.params);
        q << QStringLiteral(" GROUP BY ") << nhomTheo.join(u',');
        return chay(q);
    }

    bool buTru()
    {
        const QString t = QStringLiteral("UPDATE ") + ht_ + QStringLiteral(".tonghoptaikhoan SET ");
        // A tie, zero included, stands on the debit side; the foreign balance
        // follows the side of the dong balance.
        const QString lenh[] = {
            t + QStringLiteral("sodudaukyvndno = sodudaunamvndno + sophatsinhdaukyvndno - sodudaunamvndco - "
                               "sophatsinhdaukyvndco, sodudaukyvndco = 0, sodudaukyngoaiteno = sodudaunamngoaiteno + "
                               "sophatsinhdaukyngoaiteno - sodudaunamngoaiteco - sophatsinhdaukyngoaiteco, "
                               "sodudaukyngoaiteco = 0 WHERE sodudaunamvndno + sophatsinhdaukyvndno >= "
                               "sodudaunamvndco + sophatsinhdaukyvndco"),
            t + QStringLiteral("sodudaukyvndco = sodudaunamvndco + sophatsinhdaukyvndco - sodudaunamvndno - "
                               "sophatsinhdaukyvndno, sodudaukyvndno = 0, sodudaukyngoaiteco = sodudaunamngoaiteco + "
                               "sophatsinhdaukyngoaiteco - sodudaunamngoaiteno - sophatsinhdaukyngoaiteno, "
                               "sodudaukyngoaiteno = 0 WHERE sodudaunamvndno + sophatsinhdaukyvndno < "
                               "sodudaunamvndco + sophatsinhdaukyvndco"),
            t + QStringLiteral("soluykevndno = sophatsinhdaukyvndno + sophatsinhvndno, soluykevndco = "
                               "sophatsinhdaukyvndco + sophatsinhvndco, soluykengoaiteno = sophatsinhdaukyngoaiteno + "
                               "sophatsinhngoaiteno, soluykengoaiteco = sophatsinhdaukyngoaiteco + sophatsinhngoaiteco"),
            t + QStringLiteral("soducuoikyvndno = sodudaunamvndno + soluykevndno - sodudaunamvndco - soluykevndco, "
                               "soducuoikyvndco = 0, soducuoikyngoaiteno = sodudaunamngoaiteno + soluykengoaiteno - "
                               "sodudaunamngoaiteco - soluykengoaiteco, soducuoikyngoaiteco = 0 WHERE "
                               "sodudaunamvndno + soluykevndno >= sodudaunamvndco + soluykevndco"),
            t + QStringLiteral("soducuoikyvndco = sodudaunamvndco + soluykevndco - sodudaunamvndno - soluykevndno, "
                               "soducuoikyvndno = 0, soducuoikyngoaiteco = sodudaunamngoaiteco + soluykengoaiteco - "
                               "sodudaunamngoaiteno - soluykengoaiteno, soducuoikyngoaiteno = 0 WHERE "
                               "sodudaunamvndno + soluykevndno < sodudaunamvndco + soluykevndco"),
        };
        for (const QString& l : lenh)
            if (!s_.exec(l))
                return false;
        return true;
    }

private:
    static bool matk(const CotNhom* c) { return QLatin1String(c->ten) == QLatin1String("matk"); }

    // " IN (?, ...)" over the listed codes, their values bound in order.
    QString trongDanhSach(Sql& q) const
    {
        QStringList marks;
        for (const QString& c : tk.danhSach) {
            marks << QStringLiteral("?");
            q.params << c;
        }
        return QStringLiteral(" IN (") + marks.join(u',') + u')';
    }

    QString nhomTK(const QString& cot) const
    {
        return QStringLiteral("substr(%1,1,%2)").arg(cot).arg(tk.doDai);
    }

    void locChiTiet(Sql& q, Nguon ben) const
    {
        auto cot = [&](const char* no, const char* co, const char* dn) {
            return QLatin1String(ben == Nguon::No ? no : ben == Nguon::Co ? co : dn);
        };
        if (!soHieuTK.isEmpty())
            q.bind(QStringLiteral(" AND ") +
                       cot("c.SHtaikhoannganhangno", "c.SHtaikhoannganhangco", "s.SHtaikhoannganhang") +
                       QStringLiteral(" = ?"),
                   soHieuTK);
        if (!loaiTien.isEmpty())
            q.bind(QStringLiteral(" AND ") + cot("c.Loaitien", "c.Loaitien", "s.loaitien") + QStringLiteral(" = ?"),
                   loaiTien);
        if (!phongBan.isEmpty())
            q.bind(QStringLiteral(" AND ") + cot("c.Tenphongbanno", "c.Tenphongbanco", "s.tenphongban") +
                       QStringLiteral(" LIKE ?"),
                   likeContains(phongBan));
        if (!doiTuong.isEmpty())
            q.bind(QStringLiteral(" AND ") + cot("c.Tendoituongno", "c.Tendoituongco", "s.tendoituong") +
                       QStringLiteral(" LIKE ?"),
                   likeContains(doiTuong));
        if (!nguonKP.isEmpty())
            q.bind(QStringLiteral(" AND ") + cot("c.tennguonkinhphino", "c.Tennguonkinhphico", "s.tennguonkinhphi") +
                       QStringLiteral(" = ?"),
                   nguonKP);
    }

    bool chay(const Sql& q) { return s_.exec(q.text, q.params); }

    // Whether the lines of the account prefixes (both sides) are a large
    // share of all lines: a line found through an index costs about as much
    // as four read in the table's order.
    bool tienToChiemNhieu() const
    {
        QStringList tienTo{tk.tienToA};
        if (tk.kieu == TaiKhoan::HaiMau)
            tienTo << tk.tienToB;
        QStringList dem;
        db::Params thamSo;
        for (const QString& p : tienTo) {
            if (p.isEmpty())
                return false;
            for (const char* cot : {"Matkno", "Matkco"}) {
                dem << QStringLiteral("(SELECT count(*) FROM %1.chitietct WHERE %2 >= ? AND %2 < ?)").arg(tc_, QLatin1String(cot));
                thamSo << p << p + QChar(0xFFFF);
            }
        }
        const db::Recordset rs = s_.query(QStringLiteral("SELECT %1, (SELECT count(*) FROM %2.chitietct)")
                                              .arg(dem.join(QStringLiteral(" + ")), tc_),
                                          thamSo);
        return rs.recordCount() == 1 && rs.valueAt(0, 0).toDouble() * 4 >= rs.valueAt(0, 1).toDouble() &&
               rs.valueAt(0, 1).toDouble() > 0;
    }

    db::Session& s_;
    QString tc_, ht_;
};

} // namespace

namespace {

bool hasDetailCodes(const QStringList& maChiTiet)
{
    return !maChiTiet.isEmpty();
}

bool buildSummary(const WriteContext& ctx, const QString& tuNgay, const QString& denNgay, const TaiKhoan& taiKhoan,
                  const QString& soHieuTKNganHang, const QString& loaiTien, const QString& doiTuong,
                  const QString& phongBan, const QString& nguonKinhPhi, const QString& dieuKienThem,
                  const QString& nhom, bool boCTKetChuyen, const QVariantList& thamSoDieuKien,
                  const QStringList& maChiTiet = {})
{
    // The engine's words go to the log; the user is told, once for one
    // action, in the system's: the cause when it is one to act on (a full
    // disk, a file or folder without write permission, another machine's long
    // write), else that the summary failed.
    const auto fail = [&](const QString& chiTiet) {
        GhiLog(QStringLiteral("LapTongHopTaiKhoan : ") + chiTiet);
        const QString nguyenNhan = writeObstacleMessage(ctx);
        msg::tellOnce(nguyenNhan.isEmpty() ? QStringLiteral("Gặp lỗi khi đang lập số liệu tổng hợp tài khoản!")
                                           : nguyenNhan);
        return false;
    };
    db::Session* s = ctx.finance.session();
    if (!s || !ctx.finance.isOpen() || !ctx.work.isOpen() || ctx.work.session() != s)
        return fail(QStringLiteral("Chưa mở file dữ liệu."));
    const QString tc = ctx.finance.schemaName();
    const QString ht = ctx.work.schemaName();
    const auto emptyTables = [&] {
        return s->exec(QStringLiteral("DELETE FROM %1.tonghoptaikhoan").arg(ht)) &&
               s->exec(QStringLiteral("DELETE FROM %1.tonghoptaikhoantemp").arg(ht));
    };

    TongHop th(*s, tc, ht);
    QString nhomVao = nhom.trimmed();
    if (nhomVao.isEmpty())
        nhomVao = QStringLiteral("matk");
    for (const QString& phan : nhomVao.split(u',')) {
        const QString ten = phan.trimmed();
        if (ten.isEmpty())
            continue;
        const CotNhom* c = timCot(ten);
        if (!c) {
            emptyTables();
            return fail(QStringLiteral("Không có cột ") + ten);
        }
        if (!th.nhom.contains(c))
            th.nhom << c;
    }
    if (th.nhom.isEmpty())
        th.nhom << timCot(QStringLiteral("matk"));

    th.tuNgay = tuNgay;
    th.denNgay = denNgay;
    th.soHieuTK = soHieuTKNganHang;
    th.loaiTien = loaiTien;
    th.doiTuong = doiTuong;
    th.phongBan = phongBan;
    th.nguonKP = nguonKinhPhi;
    th.dieuKien = dieuKienThem;
    th.thamSoDieuKien = thamSoDieuKien;
    th.boKetChuyen = boCTKetChuyen;
    th.tk = taiKhoan;
    if (hasDetailCodes(maChiTiet))
        th.tk.doDai = 64; // every account whole: the rows are cut afterwards
    const bool theoLoaiTien = nhom.contains(QLatin1String("loaitien"), Qt::CaseInsensitive);

    // Emptied and filled in one transaction of the work file alone: one
    // commit, with the shared files only read.
    WorkTransaction tx(*s);
    bool ok = tx.ok() && emptyTables() && th.moDau();
    const bool coTruocKy = tuNgay > ctx.year + QStringLiteral("0101");
    ok = ok && th.butToan(coTruocKy, theoLoaiTien);
    if (!hasDetailCodes(maChiTiet)) {
        ok = ok && th.tongHop();
    } else {
        // Staged by whole account: the heads' rows, then a row per listed
        // code, each summed from the same staged postings.
        ok = ok && th.tongHop(QStringLiteral("substr(matktmp,1,3)"));
        QMap<int, QStringList> theoDoDai;
        for (const QString& m : maChiTiet)
            theoDoDai[int(m.size())] << m;
        for (auto it = theoDoDai.cbegin(); ok && it != theoDoDai.cend(); ++it) {
            const QString matkTheo = QStringLiteral("substr(matktmp,1,%1)").arg(it.key());
            Sql chon;
            QStringList marks;
            for (const QString& m : it.value()) {
                marks << QStringLiteral("?");
                chon.params << m;
            }
            chon.text = QStringLiteral(" WHERE ") + matkTheo + QStringLiteral(" IN (") + marks.join(u',') + u')';
            ok = th.tongHop(matkTheo, chon);
        }
    }
    ok = ok && th.buTru() && tx.commit();
    if (!ok) {
        const QString loi = s->lastError();
        tx.rollback();
        emptyTables();
        return fail(loi);
    }
    return true;
}

} // namespace

bool LapTongHopTaiKhoan(const WriteContext& ctx, const QString& tuNgay, const QString& denNgay,
                        const QString& taiKhoan, const QString& soHieuTKNganHang, const QString& loaiTien,
                        const QString& doiTuong, const QString& phongBan, const QString& nguonKinhPhi,
                        const QString& dieuKienThem, const QString& nhom, bool boCTKetChuyen,
                        const QVariantList& thamSoDieuKien)
{
    return buildSummary(ctx, tuNgay, denNgay, phanTichTaiKhoan(taiKhoan), soHieuTKNganHang, loaiTien, doiTuong, phongBan,
                        nguonKinhPhi, dieuKienThem, nhom, boCTKetChuyen, thamSoDieuKien);
}

bool LapTongHopTaiKhoanTheoMa(const WriteContext& ctx, const QString& tuNgay, const QString& denNgay,
                              const QStringList& maTaiKhoan, bool boCTKetChuyen)
{
    TaiKhoan tk;
    tk.kieu = TaiKhoan::DanhSach;
    tk.danhSach = maTaiKhoan;
    tk.doDai = maTaiKhoan.isEmpty() ? 3 : int(maTaiKhoan.first().size());
    return buildSummary(ctx, tuNgay, denNgay, tk, QString(), QString(), QString(), QString(), QString(), QString(),
                        QString(), boCTKetChuyen, {});
}

bool LapTongHopTaiKhoanVaMaChiTiet(const WriteContext& ctx, const QString& tuNgay, const QString& denNgay,
                                   const QStringList& maChiTiet, bool boCTKetChuyen)
{
    return buildSummary(ctx, tuNgay, denNgay, phanTichTaiKhoan(QStringLiteral("not empty")), QString(), QString(),
                        QString(), QString(), QString(), QString(), QString(), boCTKetChuyen, {}, maChiTiet);
}
