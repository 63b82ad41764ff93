// The keyboard commands of the voucher search form, on key release: after
// the search frame's own steps (digit grouping in the number boxes, F8 copy,
// F9 paste, F4 clear), F5 gives today's date or a pick from a list, and
// Enter, space or comma work out arithmetic or expand an abbreviation. Enter
// never moves the focus here.
#include "search/frmtracuu.h"
#include "lookup/frmthamkhao.h"
#include "lookup/lookuprequest_ui.h"
#include "core/globals.h"
#include "ui/numberbox_ui.h"
#include "core/sortcode.h"

#include <QtCore/QDate>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

namespace {
constexpr int kF5 = 116;

template <class List>
bool isOneOfBoxes(const QWidget* w, const List& boxes)
{
    for (QLineEdit* b : boxes)
        if (w == b)
            return true;
    return false;
}

bool la(const QWidget* w, std::initializer_list<QLineEdit*> boxes)
{
    for (QLineEdit* b : boxes)
        if (w == b)
            return true;
    return false;
}
} // namespace

bool frmtracuu::isNumberBox(const QWidget* w) const
{
    return la(w, {Txtsoluong, Txtsotienngoaite, Txtsotienvnd, TxtTsoVND, Txttygia, Txtdongia});
}

void frmtracuu::Form_KeyUp(int keyCode, int shift)
{
    bool served = false;
    QWidget* active = firstKeyUpSteps(keyCode, shift, served);
    if (served || !active)
        return;
    if (keyCode == kF5) {
        phimF5(active);
        update();
        return;
    }
    if (keyCode == 13 || keyCode == 32 || keyCode == 188)
        shortcutKey(active, keyCode);
}

void frmtracuu::phimF5(QWidget* active)
{
    SharedState& g = G();
    mDieuKhienTraCuu = active;
    mDieuKienTim1.clear();
    mDieuKienTim2.clear();
    mDieuKienTim3.clear();
    auto* box = qobject_cast<QLineEdit*>(active);
    if (!box)
        return;
    if (la(box, {Txtngaynhap1, Txtngaynhap2, Txtngayct1, Txtngayct2})) {
        box->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/")) + g.gNamLamViec);
        return;
    }
    // A condition that positions the list, from a box's cleaned text; none
    // for an empty box.
    auto dk = [](QLineEdit* b, const char* head, bool anywhere) {
        if (b->text().isEmpty())
            return QString();
        return QLatin1String(head) + (anywhere ? QStringLiteral(" like '*") : QStringLiteral(" like '")) +
               LamSachChuoi(b->text()) + QStringLiteral("*'");
    };
    std::optional<lookup::Pick> p;
    auto mo = [&](const char* key, const char* mode) {
        p = MoBangTraCuu(QLatin1String(key), QLatin1String(mode), mDieuKienTim1, mDieuKienTim2, mDieuKienTim3, this, box);
    };
    const QString truoc = box->text();
    auto chon = [&p] { return p.has_value(); };

    if (box == TxtTennguonkinhphi) {
        mDieuKienTim1 = dk(box, "nguonkp", true);
        mo("Bangnguonkp", "dadung");
    } else if (la(box, {TxtTennganhang, TxtSHtaikhoannganhang})) {
        mDieuKienTim1 = dk(TxtTennganhang, "tennganhang", true);
        mDieuKienTim2 = dk(TxtSHtaikhoannganhang, "Sohieutaikhoannganhang", true);
        mo("bangnganhang", "dadung");
    } else if (la(box, {TxtmucNSNN, TxttieumucNSNN})) {
        mDieuKienTim1 = dk(TxtmucNSNN, "muc", false);
        mDieuKienTim2 = dk(TxttieumucNSNN, "tieumuc", false);
        mo("BangMLNSNN", "dadung");
    } else if (la(box, {TxtchitieuNSNN, TxtchitieuNSCD, Txtchitieuloaikhoan})) {
        mDieuKienTim3 = dk(box, "chitieu", true);
        mo(box == TxtchitieuNSNN ? "BangMLNSNN" : box == TxtchitieuNSCD ? "BangMLNSCD" : "Bangloaikhoan", "dadung");
        // The description box takes the picked description, not its code.
        if (chon())
            box->setText(truoc.trimmed().isEmpty() ? p->third : truoc + QStringLiteral("; ") + p->third);
    } else if (la(box, {Txtloai, Txtkhoan})) {
        mDieuKienTim1 = dk(Txtloai, "loai", false);
        mDieuKienTim2 = dk(Txtkhoan, "khoan", false);
        mo("Bangloaikhoan", "dadung");
    } else if (la(box, {TxtmucNSCD, TxttieumucNSCD})) {
        mDieuKienTim1 = dk(TxtmucNSCD, "muc", false);
        mDieuKienTim2 = dk(TxttieumucNSCD, "tieumuc", false);
        mo("BangMLNSCD", "dadung");
    } else if (la(box, {Txtphongbanno, txtphongbanco, Txtphongbannohoacco})) {
        mDieuKienTim1 = dk(box, "tenphongban", true);
        mo("Bangphongban", "dadung");
        if (chon())
            box->setText(truoc + u';' + p->second);
    } else if (box == Txtloaidoituong) {
        mDieuKienTim1 = dk(box, "loaidoituong", true);
        mo("bangloaidoituong", "dadung");
    } else if (la(box, {Txttendoituongno, Txttendoituongco, Txttendoituongnohoacco, Txtnguoigiaodich})) {
        mDieuKienTim1 = dk(box, "tendoituong", true);
        mo("Bangdoituong", "dadung");
        if (chon())
            box->setText(truoc + u';' + p->first);
    } else if (la(box, {Txtmatkno, Txtmatkco, Txtmatknohoacco})) {
        mDieuKienTim1 = dk(box, "mataikhoan", false);
        mo("Bangtaikhoan", "bangthamkhao");
    } else if (box == Txtloaitien) {
        mDieuKienTim1 = dk(box, "loaitien", true);
        mo("Bangloaitien", "bangthamkhao");
    } else if (box == Txtloaidonvi) {
        mDieuKienTim1 = dk(box, "loaidonvi", true);
        mo("Bangloaidonvi", "dadung");
    } else if (box == Txtkhoidonvi) {
        mDieuKienTim1 = dk(box, "khoidonvi", true);
        mo("Bangkhoidonvi", "dadung");
    } else if (box == Txttenloaitaisan) {
        // The asset kinds themselves: the kind's name, the code box untouched.
        const QString maSo = TxtmasoVTTS->text();
        mDieuKienTim1 = dk(box, "tenloaits", true);
        mo("BangloaiTS", "bangthamkhao");
        TxtmasoVTTS->setText(maSo);
    } else if (box == Txttenloaivattu) {
        mDieuKienTim1 = dk(box, "tenvt", true);
        mo("BangloaiVT", "dadung");
        if (chon())
            TxtmasoVTTS->setText(p->second);
    }
}

void frmtracuu::shortcutKey(QWidget* active, int keyCode)
{
    auto* box = qobject_cast<QLineEdit*>(active);
    if (!box)
        return;
    SharedState& g = G();
    if (isNumberBox(box)) {
        const QString t = box->text();
        if (t.contains(u'+') || t.contains(u'-') || t.contains(u'*') || t.contains(u'/')) {
            TinhOBieuThuc(box);
            return;
        }
    }
    struct Danh {
        QList<QLineEdit*> boxes;
        db::Recordset SharedState::*list;
        const char* field;
        const char* alt;
    };
    const Danh bang[] = {
        {{TxtloaiCT}, &SharedState::gRsLoaiCT, "loaict", ""},
        {{Txtphongbanno, txtphongbanco, Txtphongbannohoacco}, &SharedState::gRsPhongBan, "tenphongban", "Maphongban"},
        {{Txtloaidoituong}, &SharedState::gRsLoaiDoiTuong, "loaidoituong", ""},
        {{Txttendoituongno, Txttendoituongco, Txttendoituongnohoacco}, &SharedState::gRsDoiTuong, "tendoituong", ""},
        {{Txtloaitien}, &SharedState::gRsLoaiTien, "loaitien", ""},
        {{TxtTennganhang}, &SharedState::gRsNganHang, "tennganhang", ""},
        {{TxtSHtaikhoannganhang}, &SharedState::gRsNganHang, "sohieutaikhoannganhang", ""},
        {{TxtTennguonkinhphi}, &SharedState::gRsNguonKP, "nguonkp", ""},
        {{TxtchitieuNSNN}, &SharedState::gRsMLNSNN, "chitieu", ""},
        {{TxtchitieuNSCD}, &SharedState::gRsMLNSCD, "chitieu", ""},
        {{Txtdiachidienthoai, Txtdiengiai, Txtndunggiaodich, Txtsoctgoc}, &SharedState::gRsChuTat, "chudu", ""},
        {{Txtkhoidonvi}, &SharedState::gRsKhoiDonVi, "khoidonvi", ""},
        {{Txtloaidonvi}, &SharedState::gRsLoaiDonVi, "loaidonvi", ""},
        {{Txttenloaivattu}, &SharedState::gRsLoaiVatTu, "tenvt", ""},
        {{Txttenloaitaisan}, &SharedState::gRsLoaiTS, "tenloaits", ""},
    };
    if (box == Txtnguoigiaodich) {
        ThayChuTat(box, keyCode, g.gRsChuTat, QStringLiteral("chudu"));
        if (!g.gDaThayDoi)
            ThayChuTat(box, keyCode, g.gRsDoiTuong, QStringLiteral("tendoituong"));
        return;
    }
    for (const Danh& d : bang)
        if (isOneOfBoxes(box, d.boxes)) {
            ThayChuTat(box, keyCode, g.*(d.list), QLatin1String(d.field), QLatin1String(d.alt));
            return;
        }
}
