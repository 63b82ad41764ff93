#include "core/postingcheck.h"

#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/globals.h"

#include <optional>

namespace {

// A test on a field without a value has no truth value; a rule fires only when
// its whole condition is true (three-valued logic, as the line's fields may be
// missing).
using Tri = std::optional<bool>;

Tri va(Tri a, Tri b)
{
    if (a == false || b == false)
        return false;
    if (a && b)
        return true;
    return std::nullopt;
}
Tri hoac(Tri a, Tri b)
{
    if (a == true || b == true)
        return true;
    if (a && b)
        return false;
    return std::nullopt;
}
Tri khong(Tri a) { return a ? Tri(!*a) : std::nullopt; }
bool dung(Tri a) { return a == true; }

struct MissingField {};

class Dong {
public:
    explicit Dong(db::Recordset& rs) : rs_(rs) {}
    QVariant v(const char* ten) const
    {
        const QString t = QLatin1String(ten);
        if (!rs_.hasField(t))
            throw MissingField{};
        return rs_.value(t);
    }
    QString s(const char* ten) const { return v(ten).toString(); }

    Tri like(const char* ten, const char* mau) const
    {
        const QVariant x = v(ten);
        if (x.isNull())
            return std::nullopt;
        return vntext::jetLikeMatch(QString::fromUtf8(mau), x.toString());
    }
    Tri rong(const char* ten) const
    {
        const QVariant x = v(ten);
        if (x.isNull())
            return std::nullopt;
        return x.toString().isEmpty();
    }
    Tri rongSauTrim(const char* ten) const
    {
        const QVariant x = v(ten);
        if (x.isNull())
            return std::nullopt;
        return x.toString().trimmed().isEmpty();
    }
    // First three characters of the account within a list such as ",312,331,"
    // (a missing account reads as empty text here, which no list holds).
    bool baSoTrong(const char* ten, const QString& ds) const
    {
        return ds.contains(u',' + v(ten).toString().left(3) + u',');
    }

private:
    db::Recordset& rs_;
};

void kiemTra(const Dong& d, QString& tb)
{
    const QString tamUng = QStringLiteral(",312,313,331,334,");
    const QString chiPhi = QStringLiteral(",661,511,341,353,354,631,531,");
    const QString maNS = QStringLiteral(",341,353,354,461,");
    const QString theoDoiTuong = QStringLiteral("-311-312-313-331-341-342-354-462-465-662-");

    // 1. No posting.
    {
        const Tri c = va(hoac(d.rongSauTrim("matkno"), d.rongSauTrim("matkco")),
                         khong(hoac(d.like("matkno", "00*"), d.like("matkco", "00*"))));
        if (dung(c))
            tb += QStringLiteral("Chưa định khoản; ");
    }
    // 2. Foreign-currency money accounts need a foreign currency and amount.
    const Tri ngoaiTe = hoac(d.like("matkno", "11?2*"), d.like("matkco", "11?2*"));
    {
        const Tri tienDong = hoac(d.rong("loaitien"), d.like("loaitien", "*t nam*"));
        const Tri thieuSoNT = d.rong("StrSotienngoaite");
        if (dung(va(ngoaiTe, hoac(tienDong, thieuSoNT)))) {
            tb += QStringLiteral("Nếu đã định khoản 1112 hoặc 1122 thì ");
            if (dung(tienDong))
                tb += QStringLiteral("phải dùng tên loại tiền ngoại tệ") + QStringLiteral(" và ");
            if (dung(thieuSoNT))
                tb += QStringLiteral("phải có số tiền ngoại tệ");
        }
    }
    // 3. A foreign amount and the currency must agree.
    {
        const Tri coSoNT = khong(d.rong("StrSotienngoaite"));
        const QString soNT = d.s("StrSotienngoaite");
        if (dung(va(coSoNT, hoac(d.rong("loaitien"), d.like("loaitien", "*t nam*")))))
            tb += QStringLiteral("Phải dùng tên loại tiền ngoại tệ của số tiền NT ") + soNT + QStringLiteral("; ");
        if (dung(va(va(coSoNT, khong(ngoaiTe)), khong(va(d.like("matkno", "661*"), d.like("matkco", "312*"))))))
            tb += QStringLiteral(" Phải dùng mã TK ngoại tệ 1112 hoặc 1122 ứng với số tiền NT ") + soNT +
                  QStringLiteral("; ");
        if (dung(va(d.rong("StrSotienngoaite"), khong(d.like("loaitien", "*t nam*")))))
            tb += QStringLiteral("Phải dùng loại tiền là Đồng Việt Nam ") + QStringLiteral("; ");
    }
    // 4. Union budget items on postings of the union fund.
    {
        const Tri quyCD = hoac(d.like("tennguonkinhphino", "* C?"), d.like("tennguonkinhphico", "* C?"));
        const bool noTamUng = d.baSoTrong("matkno", tamUng), coTamUng = d.baSoTrong("matkco", tamUng);
        const bool noChiPhi = d.baSoTrong("matkno", chiPhi), coChiPhi = d.baSoTrong("matkco", chiPhi);
        const Tri coMuc = hoac(khong(d.rong("MucNSCD")), khong(d.rong("TieumucNSCD")));
        if (dung(va(va(quyCD, (noTamUng && !coChiPhi) || (coTamUng && !noChiPhi)), coMuc)))
            tb += QStringLiteral("Không áp mã số mục, tiểu mục cho định khoản này; ");
        const Tri coMaNS = hoac(hoac(hoac(d.like("matkno", "5*"), d.like("matkno", "661*")), d.baSoTrong("matkno", maNS)),
                                hoac(hoac(d.like("matkco", "5*"), d.like("matkco", "661*")), d.baSoTrong("matkco", maNS)));
        const Tri thieuMuc = hoac(hoac(d.rong("MucNSCD"), d.rong("TieumucNSCD")), d.rong("ChitieuNSCD"));
        if (dung(va(va(quyCD, coMaNS), thieuMuc)))
            tb += QStringLiteral("Thiếu mã số mục, tiểu mục, chỉ tiêu tài chính CĐ; ");
    }
    // 5. Stock, assets and durable tools need their name and quantity.
    {
        const Tri kho = hoac(d.like("matkno", "15*"), d.like("matkco", "15*"));
        if (dung(va(kho, hoac(hoac(d.rong("TenVTTS"), d.rong("Strsoluong")), d.rong("Strdongia")))))
            tb += QStringLiteral("Thiếu tên, số lượng, đơn giá vật tư hàng hoá; ");
        const Tri muaTS = va(hoac(d.like("matkno", "211*"), d.like("matkno", "213*")), d.like("matkco", "11*"));
        const Tri thanhLyTS = va(d.like("matkno", "466*"), hoac(d.like("matkco", "211*"), d.like("matkco", "213*")));
        const Tri dungCu = hoac(d.like("matkno", "005*"), d.like("matkco", "005*"));
        if (dung(va(va(khong(kho), hoac(hoac(muaTS, thanhLyTS), dungCu)), hoac(d.rong("TenVTTS"), d.rong("Strsoluong")))))
            tb += QStringLiteral("Thiếu tên, số lượng tài sản, dụng cụ lâu bền; ");
    }
    // 6. Accounts kept by unit or counterparty.
    {
        const auto theoDoi = [&](const char* tk) -> Tri {
            const QVariant x = d.v(tk);
            if (x.isNull())
                return std::nullopt;
            return theoDoiTuong.contains(x.toString().left(3));
        };
        if (dung(va(va(va(khong(d.rong("matkno")), theoDoi("matkno")), d.rongSauTrim("tendoituongno")),
                    d.rongSauTrim("tenphongbanno"))))
            tb += QStringLiteral("Thiếu tên đơn vị nợ hoặc đối tượng nợ ứng với TK ") + d.s("matkno") +
                  QStringLiteral("; ");
        if (dung(va(va(va(khong(d.rong("matkco")), theoDoi("matkco")), d.rongSauTrim("tendoituongco")),
                    d.rongSauTrim("tenphongbanco"))))
            tb += QStringLiteral("Thiếu tên đơn vị có hoặc đối tượng có ứng với TK ") + d.s("matkco") +
                  QStringLiteral("; ");
    }
    // 7. Bank accounts need the bank account number (debit side first).
    if (dung(va(d.like("matkno", "112*"), d.rong("SHtaikhoannganhangno"))))
        tb += QStringLiteral("Thiếu tên, số hiệu TK ngân hàng Nợ ứng với TK nợ ") + d.s("matkno") + QStringLiteral("; ");
    else if (dung(va(d.like("matkco", "112*"), d.rong("SHtaikhoannganhangco"))))
        tb += QStringLiteral("Thiếu tên, số hiệu TK ngân hàng Có ứng với TK có ") + d.s("matkco") + QStringLiteral("; ");
}

} // namespace

void KiemTraDinhKhoan(db::Recordset& rs)
{
    SharedState& g = G();
    g.gThongBao.clear();
    if (!g.gCoDungTaiKhoan || !rs.isOpen() || rs.recordCount() == 0)
        return;
    QString tb;
    try {
        kiemTra(Dong(rs), tb);
    } catch (const MissingField&) {
        // The line lacks a field: the texts found so far stand.
    }
    g.gThongBao = tb;
}
