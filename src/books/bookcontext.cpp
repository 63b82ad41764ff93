// The book context, made from a window's run context and the shared lists of
// the state handed in. The builders read only the context they are handed.
#include "books/bookbuilder.h"
#include "core/runcontext.h"
#include "books/bookframe.h"
#include "core/globals.h"

namespace books {

BookContext bookContext(const RunContext& run, const SharedState& g)
{
    BookContext c;
    c.files = run;
    c.programFolder = run.programFolder;
    if (!g.gBangChungTu.isEmpty())
        c.voucherTable = g.gBangChungTu;
    c.keepsAccounts = run.unit.fullStyle;
    c.grassroots = run.unit.grassroots;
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
