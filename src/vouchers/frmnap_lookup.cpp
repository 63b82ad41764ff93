// The voucher window as a lookup's caller: its mode, the receipt items it
// offers, and the write-back of a pick into its boxes and line cells.
#include "vouchers/frmnap.h"
#include "platform/forms/datagrid.h"

#include <QtWidgets/QLineEdit>

QString frmnap::lookupMode() const
{
    return vouchers::modeWord(mDraft.mode);
}

bool frmnap::offersReceiptItems() const
{
    return !mMaNghiepVu.isEmpty() &&
           QStringLiteral("-tkptm-tkptg-gttm-gttg-").contains(mMaNghiepVu, Qt::CaseInsensitive);
}

namespace {
// The box a lookup names; frame boxes share names and carry their frame's
// index, and a lookup without an index takes the first of the name.
QLineEdit* lookupBox(const QWidget* w, const QString& control, int index)
{
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (e->objectName().compare(control, Qt::CaseInsensitive) == 0 &&
            (index < 0 || !e->property("index").isValid() || e->property("index").toInt() == index))
            return e;
    return nullptr;
}
} // namespace

void frmnap::setLookupText(const QString& control, const QString& text, int index)
{
    if (QLineEdit* e = lookupBox(this, control, index))
        e->setText(text);
}

QString frmnap::lookupText(const QString& control, int index) const
{
    const QLineEdit* e = lookupBox(this, control, index);
    return e ? e->text() : QString();
}

void frmnap::setLineCell(int column, const QString& text)
{
    if (column >= 0 && column < vouchers::lines::kColumnCount)
        DBGridchitietct->setColumnText(column, text);
}

int frmnap::lineCellColumn(lookup::LineCell cell) const
{
    using lookup::LineCell;
    namespace l = vouchers::lines;
    switch (cell) {
    case LineCell::DebitBankName: return l::NganHangNo;
    case LineCell::DebitBankAccount: return l::TaiKhoanNHNo;
    case LineCell::CreditBankName: return l::NganHangCo;
    case LineCell::CreditBankAccount: return l::TaiKhoanNHCo;
    case LineCell::Item: return l::Muc;
    case LineCell::Subitem: return l::TieuMuc;
    case LineCell::Currency: return l::LoaiTien;
    case LineCell::Rate: return l::TyGia;
    case LineCell::KindName: return l::TenVTTS;
    case LineCell::KindCode: return l::MaVTTS;
    case LineCell::Unit: return l::DonViTinh;
    case LineCell::Quantity: return l::SoLuong;
    case LineCell::BankName:
    case LineCell::BankAccount: break; // a voucher line has a bank on each side
    }
    return -1;
}

int frmnap::lineColumn() const
{
    return DBGridchitietct->col();
}

void frmnap::focusLookupControl(const QString& control, int)
{
    if (control.compare(QLatin1String("DBGridchitietct"), Qt::CaseInsensitive) == 0)
        DBGridchitietct->setFocus(Qt::OtherFocusReason);
}
