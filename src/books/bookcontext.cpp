// The run's book context, made from the shared state: the one place of the
// books that reads it. The builders read only the context they are handed.
#include "books/bookbuilder.h"
#include "books/bookframe.h"
#include "core/globals.h"

namespace books {

BookContext bookContext()
{
    const SharedState& g = G();
    BookContext c;
    c.files = fromSharedState();
    c.programFolder = g.gThuMucChuongTrinh;
    if (!g.gBangChungTu.isEmpty())
        c.voucherTable = g.gBangChungTu;
    c.keepsAccounts = g.gCoDungTaiKhoan;
    c.grassroots = g.gLaCongDoanCoSo;
    c.chart = g.gRsTaiKhoan;
    c.banks = g.gRsNganHang;
    return c;
}

UnitHeader readUnitHeader(const WriteContext& files)
{
    BookContext c;
    c.files = files;
    return readUnitHeader(c);
}

} // namespace books
