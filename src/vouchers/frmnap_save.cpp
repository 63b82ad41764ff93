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
}

void frmnap::Cmdsuabangtonghop_Click()
{
}
