// "CT kết chuyển" of the report window in the consolidated book: the closing
// vouchers of the current S84 book.
#include "budget/frmNSCD.h"

#include "startup/messages.h"

void frmNSCD::LapChungTuKetChuyenSoS84(bool /*tuDong*/)
{
}
