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

bool isAmongBoxes(const QWidget* w, std::initializer_list<QLineEdit*> boxes)
{
    for (QLineEdit* b : boxes)
        if (w == b)
            return true;
    return false;
}
} // namespace

bool frmtracuu::isNumberBox(const QWidget* w) const
{
    return isAmongBoxes(w, {Txtsoluong, Txtsotienngoaite, Txtsotienvnd, TxtTsoVND, Txttygia, Txtdongia});
}

void frmtracuu::Form_KeyUp(int keyCode, int shift)
{
    bool served = false;
    QWidget* active = firstKeyUpSteps(keyCode, shift, served);
    if (served || !active)
        return;
    if (keyCode == kF5) {
        keyF5(active);
        update();
        return;
    }
    if (keyCode == 13 || keyCode == 32 || keyCode == 188)
        shortcutKey(active, keyCode);
}

void frmtracuu::keyF5(QWidget* active)
{
    mDieuKhienTraCuu = active;
    mDieuKienTim1.clear();
    mDieuKienTim2.clear();
    mDieuKienTim3.clear();
    auto* box = qobject_cast<QLineEdit*>(active);
    if (!box)
        return;
    if (isAmongBoxes(box, {Txtngaynhap1, Txtngaynhap2, Txtngayct1, Txtngayct2})) {
        box->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/")) + mRun->year);
        return;
    }
    // A condition that positions the list, from a box's cleaned text; none
    // for an empty box.
    auto conditionFor = [](QLineEdit* b, const char* head, bool anywhere) {
        if (b->text().isEmpty())
            return QString();
        return QLatin1String(head) + (anywhere ? QStringLiteral(" like '*") : QStringLiteral(" like '")) +
               LamSachChuoi(b->text()) + QStringLiteral("*'");
    };
    std::optional<lookup::Pick> p;
    auto openWith = [&](const char* key, const char* mode) {
        p = MoBangTraCuu(mRun, QLatin1String(key), QLatin1String(mode), mDieuKienTim1, mDieuKienTim2, mDieuKienTim3, this, box);
    };
    const QString previousText = box->text();
    auto pick = [&p] { return p.has_value(); };

    if (box == TxtTennguonkinhphi) {
        mDieuKienTim1 = conditionFor(box, "nguonkp", true);
        openWith("Bangnguonkp", "dadung");
    } else if (isAmongBoxes(box, {TxtTennganhang, TxtSHtaikhoannganhang})) {
        mDieuKienTim1 = conditionFor(TxtTennganhang, "tennganhang", true);
        mDieuKienTim2 = conditionFor(TxtSHtaikhoannganhang, "Sohieutaikhoannganhang", true);
        openWith("bangnganhang", "dadung");
    } else if (isAmongBoxes(box, {TxtmucNSNN, TxttieumucNSNN})) {
        mDieuKienTim1 = conditionFor(TxtmucNSNN, "muc", false);
        mDieuKienTim2 = conditionFor(TxttieumucNSNN, "tieumuc", false);
        openWith("BangMLNSNN", "dadung");
    } else if (isAmongBoxes(box, {TxtchitieuNSNN, TxtchitieuNSCD, Txtchitieuloaikhoan})) {
        mDieuKienTim3 = conditionFor(box, "chitieu", true);
        openWith(box == TxtchitieuNSNN ? "BangMLNSNN" : box == TxtchitieuNSCD ? "BangMLNSCD" : "Bangloaikhoan", "dadung");
        // The description box takes the picked description, not its code.
        if (pick())
            box->setText(previousText.trimmed().isEmpty() ? p->third : previousText + QStringLiteral("; ") + p->third);
    } else if (isAmongBoxes(box, {Txtloai, Txtkhoan})) {
        mDieuKienTim1 = conditionFor(Txtloai, "loai", false);
        mDieuKienTim2 = conditionFor(Txtkhoan, "khoan", false);
        openWith("Bangloaikhoan", "dadung");
    } else if (isAmongBoxes(box, {TxtmucNSCD, TxttieumucNSCD})) {
        mDieuKienTim1 = conditionFor(TxtmucNSCD, "muc", false);
        mDieuKienTim2 = conditionFor(TxttieumucNSCD, "tieumuc", false);
        openWith("BangMLNSCD", "dadung");
    } else if (isAmongBoxes(box, {Txtphongbanno, txtphongbanco, Txtphongbannohoacco})) {
        mDieuKienTim1 = conditionFor(box, "tenphongban", true);
        openWith("Bangphongban", "dadung");
        if (pick())
            box->setText(previousText + u';' + p->second);
    } else if (box == Txtloaidoituong) {
        mDieuKienTim1 = conditionFor(box, "loaidoituong", true);
        openWith("bangloaidoituong", "dadung");
    } else if (isAmongBoxes(box, {Txttendoituongno, Txttendoituongco, Txttendoituongnohoacco, Txtnguoigiaodich})) {
        mDieuKienTim1 = conditionFor(box, "tendoituong", true);
        openWith("Bangdoituong", "dadung");
        if (pick())
            box->setText(previousText + u';' + p->first);
    } else if (isAmongBoxes(box, {Txtmatkno, Txtmatkco, Txtmatknohoacco})) {
        mDieuKienTim1 = conditionFor(box, "mataikhoan", false);
        openWith("Bangtaikhoan", "bangthamkhao");
    } else if (box == Txtloaitien) {
        mDieuKienTim1 = conditionFor(box, "loaitien", true);
        openWith("Bangloaitien", "bangthamkhao");
    } else if (box == Txtloaidonvi) {
        mDieuKienTim1 = conditionFor(box, "loaidonvi", true);
        openWith("Bangloaidonvi", "dadung");
    } else if (box == Txtkhoidonvi) {
        mDieuKienTim1 = conditionFor(box, "khoidonvi", true);
        openWith("Bangkhoidonvi", "dadung");
    } else if (box == Txttenloaitaisan) {
        // The asset kinds themselves: the kind's name, the code box untouched.
        const QString materialCode = TxtmasoVTTS->text();
        mDieuKienTim1 = conditionFor(box, "tenloaits", true);
        openWith("BangloaiTS", "bangthamkhao");
        TxtmasoVTTS->setText(materialCode);
    } else if (box == Txttenloaivattu) {
        mDieuKienTim1 = conditionFor(box, "tenvt", true);
        openWith("BangloaiVT", "dadung");
        if (pick())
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
    struct Labeled {
        QList<QLineEdit*> boxes;
        db::Recordset SharedState::*list;
        const char* field;
        const char* alt;
    };
    const Labeled labeledBoxes[] = {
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
        expandAbbreviationIn(box, keyCode, g.gRsChuTat, QStringLiteral("chudu"));
        if (!g.gDaThayDoi)
            expandAbbreviationIn(box, keyCode, g.gRsDoiTuong, QStringLiteral("tendoituong"));
        return;
    }
    for (const Labeled& d : labeledBoxes)
        if (isOneOfBoxes(box, d.boxes)) {
            expandAbbreviationIn(box, keyCode, g.*(d.list), QLatin1String(d.field), QLatin1String(d.alt));
            return;
        }
}
