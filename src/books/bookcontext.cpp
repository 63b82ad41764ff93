// The book context, made from a window's run context and the run's shared
// lists: the one place of the books that reads the shared state. The
// builders read only the context they are handed.
#include "books/bookbuilder.h"
#include "core/runcontext.h"
#include "books/bookframe.h"
#include "core/globals.h"

namespace books {

BookContext bookContext(const RunContext& run)
{
    const SharedState& g = G();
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

BookContext bookContext()
{
    return bookContext(RunContext::ofTheRun());
}

UnitHeader readUnitHeader(const WriteContext& files)
{
    BookContext c;
    c.files = files;
    return readUnitHeader(c);
}

} // namespace books
