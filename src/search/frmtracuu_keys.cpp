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

// A braced list gives a template parameter nothing to deduce its type from, so calls that write
// the boxes inline need this version with the type spelled out; isOneOfBoxes takes the QList held
// in a table row.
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
    // shortcutKey asks this before it looks for an operator, so arithmetic is worked out in these
    // six boxes only.
    return isAmongBoxes(w, {Txtsoluong, Txtsotienngoaite, Txtsotienvnd, TxtTsoVND, Txttygia, Txtdongia});
}

void frmtracuu::Form_KeyUp(int keyCode, int shift)
{
    bool served = false;
    // A key the frame has already handled is reported through served and must stop here, or F5 or
    // the expansion would act on it a second time.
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
    // Cleared before any return below, so after F5 in a date box or a box without a list, draft()
    // shows empty conditions and not those of an earlier press.
    for (QString& c : draft_.lookup)
        c.clear();
    auto* box = qobject_cast<QLineEdit*>(active);
    if (!box)
        return;
    if (isAmongBoxes(box, {Txtngaynhap1, Txtngaynhap2, Txtngayct1, Txtngayct2})) {
        // Day and month come from the clock but the year from the run context: on 5 March, with a
        // run year of 2023, the box gets 05/03/2023.
        box->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/")) + mRun->year);
        return;
    }
    const search::BoxLookup* lookup = search::boxLookup(box->objectName());
    if (!lookup)
        return;
    for (int i = 0; i < 3; ++i) {
        const search::LookupCondition& c = lookup->conditions[i];
        // A skipped place stays empty and the later ones keep their index: TxtchitieuNSNN fills
        // only lookup[2].
        if (!c.box)
            continue;
        // An empty name means the focused box, while any other name is looked up on the form; if
        // no such box is found the condition is left empty.
        const QLineEdit* from = *c.box ? boxNamed(QLatin1String(c.box)) : box;
        draft_.lookup[i] = from ? search::lookupCondition(from->text(), c.field, c.anywhere) : QString();
    }
    // Both texts are read before the list opens, because the list is given this form as its target
    // and may write to the boxes; the cases below build on these copies.
    const QString previousText = box->text();
    const QString materialCode = TxtmasoVTTS->text();
    const std::optional<lookup::Pick> p =
        MoBangTraCuu(mRun, QLatin1String(lookup->list), QLatin1String(lookup->mode), draft_.lookup[0],
                     draft_.lookup[1], draft_.lookup[2], this, box);
    switch (lookup->taking) {
    case search::PickTaking::ByList:
        break;
    // Starting from previousText replaces whatever the list wrote: "A" with a picked unit "B" ends
    // as "A;B".
    case search::PickTaking::AppendUnit:
        if (p)
            box->setText(previousText + u';' + p->second);
        break;
    case search::PickTaking::AppendCounterparty:
        if (p)
            box->setText(previousText + u';' + p->first);
        break;
    // Text made only of spaces counts as empty here and is replaced, not extended.
    case search::PickTaking::Description:
        // The description box takes the picked description, not its code.
        if (p)
            box->setText(previousText.trimmed().isEmpty() ? p->third : previousText + QStringLiteral("; ") + p->third);
        break;
    case search::PickTaking::MaterialCode:
        if (p)
            TxtmasoVTTS->setText(p->second);
        break;
    case search::PickTaking::KeepsMaterialCode:
        // The asset kinds themselves: the kind's name, the code box untouched.
        TxtmasoVTTS->setText(materialCode);
        break;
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
        // A leading minus counts too, so "-5" goes to TinhOBieuThuc, while plain "1500" falls
        // through and matches no row below.
        if (t.contains(u'+') || t.contains(u'-') || t.contains(u'*') || t.contains(u'/')) {
            TinhOBieuThuc(box);
            return;
        }
    }
    struct Labeled {
        QList<QLineEdit*> boxes;
        // A pointer to member, applied to the shared state only when a row matches, so the table
        // itself copies no recordset.
        db::Recordset SharedState::*list;
        const char* field;
        const char* alt;
    };
    // Built anew on each call because the rows hold this form's own box pointers; a static table
    // would keep those of the first form. Each box stands in one row, so the order of rows does
    // not matter.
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
    // Handled apart from the table because a row carries one list and this box uses two. The
    // counterparties are tried only if gDaThayDoi reads false after the first attempt, so
    // gRsChuTat takes precedence.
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
