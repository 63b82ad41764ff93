// The voucher window's save-side buttons: "&Ghi đĩa", "&Sửa", "&Xoá" and
// "Sửa bảng tổng hợp". Their availability is set with the window's modes and
// the list's moves; what they do comes with the voucher writers.
#include "vouchers/frmnap.h"

void frmnap::cmdUpdate_Click()
{
}

void frmnap::cmdsua_Click()
{
}

void frmnap::cmdDelete_Click()
{
    // While a voucher is typed the button deletes the line under the cursor.
    if (dangNhapHoacSua()) {
        XoaDongChiTiet();
        return;
    }
}

void frmnap::Cmdsuabangtonghop_Click()
{
}
