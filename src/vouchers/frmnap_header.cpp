// The voucher window's header boxes: the value remembered when a box takes
// the focus, the change test when it is left, and what each box does then
// (kind, number, dates, party, address, content, source document).
#include "vouchers/frmnap.h"
#include "vouchers/frmnap_linegrid.h"

#include <QtCore/QTimer>
#include "core/dates.h"
#include "core/globals.h"
#include "ui/numberbox_ui.h"
#include "core/sortcode.h"
#include "platform/forms/datagrid.h"
#include "platform/text/vntext.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QLineEdit>

namespace {
// Kept lengths of the free-text boxes.
int keptLength(const QString& name)
{
    if (name == QLatin1String("Txtdiachidienthoai") || name == QLatin1String("Txtnoidunggiaodich"))
        return 253;
    if (name == QLatin1String("Txtnguoigiaodich") || name == QLatin1String("Txtsoctgoc"))
        return 150;
    return 0;
}
} // namespace

void frmnap::boxGotFocus(QLineEdit* box)
{
    mGiaTriBanDau = box->objectName() + box->text();
    if (box == TxtloaiCT || box == Txtsoct || box == Txtngayct || box == Txtngaynhap) {
        box->selectAll();
        // Again once the focus change is done: a mouse click that gave the
        // focus puts the caret in and would leave the old text to be typed on.
        QTimer::singleShot(0, box, [box] {
            if (box->hasFocus())
                box->selectAll();
        });
    }
}

bool frmnap::boxChanged(QLineEdit* box) const
{
    return !vntext::equalNoCase(box->objectName() + box->text(), mGiaTriBanDau);
}

void frmnap::cutAndClean(QLineEdit* box, int length)
{
    box->setText(LamSachChuoi(box->text().left(length)));
}

void frmnap::boxLostFocus(QLineEdit* box)
{
    if (box == TxtloaiCT) {
        TxtloaiCT_LostFocus();
        return;
    }
    if (box == Txtsoct) {
        Txtsoct_LostFocus();
        return;
    }
    const bool entry = isEnteringOrEditing();
    if (box == Txtngayct || box == Txtngaynhap) {
        if (entry)
            dateBoxLostFocus(box);
        return;
    }
    if (box == Txtnguoigiaodich) {
        if (entry) {
            DienThongTinDoiTuong();
            cutAndClean(box, 150);
        }
        return;
    }
    // Address, content, source document number.
    if (entry) {
        if (boxChanged(box))
            expandAbbreviationIn(box, keys::Forced, G().gRsChuTat, QStringLiteral("chudu"));
        cutAndClean(box, keptLength(box->objectName()));
    }
    if (box == Txtnoidunggiaodich && KiemTraPhimTab()) {
        // Tab from the content goes straight to the voucher's lines.
        DBGridchitietct->setFocus(Qt::OtherFocusReason);
        mLineGrid.goTo(vouchers::lines::TkNo);
    }
}

int frmnap::KiemTraPhimTab() const
{
    return mLeftByTab ? -1 : 0;
}

void frmnap::dateBoxLostFocus(QLineEdit* box)
{
    const QString r = KiemTraNgay(box->text(), run().year, true);
    box->setText(r);
    if (box == Txtngayct && !r.isEmpty())
        Txtngaynhap->setText(r);
}

void frmnap::TxtloaiCT_LostFocus()
{
    if (windowMode() != WindowMode::New && windowMode() != WindowMode::View)
        return;
    if (!boxChanged(TxtloaiCT) || !mKindEdited)
        return;
    if (vntext::equalNoCase(TxtloaiCT->text(), Mloaict->text()))
        return;
    const QString t = TxtloaiCT->text().trimmed();
    SharedState& g = G();
    bool known = vntext::equalNoCase(t, QStringLiteral("(Tất cả CT)")) ||
                 (g.gRsLoaiCT.isOpen() && g.gRsLoaiCT.findFirst(QStringLiteral("loaict"), t));
    if (known) {
        TxtloaiCT->setText(t);
    } else {
        expandAbbreviationIn(TxtloaiCT, keys::Forced, g.gRsLoaiCT, QStringLiteral("loaict"));
        if (!g.gDaThayDoi) {
            TxtloaiCT->setText(Mloaict->text());
            return;
        }
    }
    MoDanhSachChungTu();
}

void frmnap::Txtsoct_LostFocus()
{
    if (!isEnteringOrEditing()) {
        if (!Data1.dataChanged(Txtsoct))
            return;
        const QString typed = Txtsoct->text().trimmed();
        Data1.setDataChanged(Txtsoct, false);
        if (Data1.recordCount() == 0)
            return;
        // The typed number is never stored: the voucher's own comes back.
        Data1.updateControls();
        static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));
        if (!whole.match(typed).hasMatch())
            return;
        const qint64 n = typed.toLongLong();
        if (n <= 0)
            return;
        const int before = Data1.absolutePosition();
        if (!Data1.findFirst([n](const db::RowRef& r) {
                const QVariant v = r.value(QStringLiteral("soct"));
                return !v.isNull() && qint64(v.toDouble()) == n && v.toDouble() == double(n);
            })) {
            if (Data1.absolutePosition() != before)
                Data1.setAbsolutePosition(before);
        }
        return;
    }
    if (!Data1.dataChanged(Txtsoct))
        return;
    // A kind the kind list does not hold (one brought in with an older file)
    // is a kind all the same: its code is made as a new number's is, from
    // the kind text. Only a voucher with no kind drops the typed number.
    if (TxtloaiCT->text().trimmed().isEmpty()) {
        Txtsoct->setText(Data1.text(QStringLiteral("SOCT")));
        return;
    }
    txtSohieuct->setText(codePrefix() + u' ' + Txtsoct->text().trimmed());
}

void frmnap::DienThongTinDoiTuong()
{
    SharedState& g = G();
    if (!boxChanged(Txtnguoigiaodich))
        return;
    expandAbbreviationIn(Txtnguoigiaodich, keys::Enter, g.gRsPhongBan, QStringLiteral("tenphongban"),
                         QStringLiteral("Maphongban"));
    if (g.gDaThayDoi) {
        const db::Recordset& pb = g.gRsPhongBan;
        Txtdiachidienthoai->setText(pb.text(QStringLiteral("diachi")));
        Txttennganhang->setText(pb.text(QStringLiteral("tennganhang")));
        Txttaikhoan->setText(pb.text(QStringLiteral("taikhoan")));
        Txtmasonsnn->setText(pb.text(QStringLiteral("masonsnn")));
        Txtmakhobac->setText(pb.text(QStringLiteral("makhobac")));
        g.gDaThayDoi = true;
        return;
    }
    expandAbbreviationIn(Txtnguoigiaodich, mMaPhimCuoi, g.gRsDoiTuong, QStringLiteral("tendoituong"));
    if (g.gDaThayDoi) {
        Txtdiachidienthoai->setText(g.gRsDoiTuong.text(QStringLiteral("tenphongban")));
        g.gDaThayDoi = true;
        return;
    }
    g.gDaThayDoi = false;
}

// --- the header as the draft reads it ---

QLineEdit* frmnap::headerBox(vouchers::HeaderField f) const
{
    using F = vouchers::HeaderField;
    switch (f) {
    case F::Kind:
        return TxtloaiCT;
    case F::Number:
        return Txtsoct;
    case F::Code:
        return txtSohieuct;
    case F::Date:
        return Txtngayct;
    case F::EntryDate:
        return Txtngaynhap;
    case F::Party:
        return Txtnguoigiaodich;
    case F::Address:
        return Txtdiachidienthoai;
    case F::BankName:
        return Txttennganhang;
    case F::BankAccount:
        return Txttaikhoan;
    case F::StateBudgetCode:
        return Txtmasonsnn;
    case F::TreasuryCode:
        return Txtmakhobac;
    case F::Content:
        return Txtnoidunggiaodich;
    case F::OriginalNumber:
        return Txtsoctgoc;
    }
    return nullptr;
}

vouchers::VoucherDraft frmnap::draft() const
{
    vouchers::VoucherDraft d = mDraft;
    for (int i = 0; i < vouchers::kHeaderFieldCount; ++i)
        if (const QLineEdit* b = headerBox(vouchers::HeaderField(i)))
            d.header.values[i] = b->text();
    return d;
}
