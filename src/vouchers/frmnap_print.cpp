// The voucher window's print button.
#include "vouchers/frmnap.h"
#include "startup/messages.h"

#include <QtWidgets/QPushButton>

void frmnap::Cmdin_Click()
{
    // Nothing to print without a voucher, nor while one is entered.
    if (!laCheDo("xem") || Data1.recordCount() == 0 || Data1.absolutePosition() < 0)
        return;
    HienThongBao(QStringLiteral("Chức năng này chưa có trong phiên bản này!"), QStringLiteral("ok"));
}
