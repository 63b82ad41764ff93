/*
 * Clears the scratch header and lines in one transaction on the work database, so both are ready
 * together or the call fails.
 */
#include "vouchers/voucherscratch.h"

#include "core/changestamp.h"
#include "core/fileutil.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"

namespace vouchers {

bool prepareVoucherScratch(const WriteContext& ctx, QString* error)
{
    db::Session& s = ctx.db();
    WorkTransaction tx(s);
    bool ok = tx.ok() && (CoBang(QStringLiteral("chungtutemp"), ctx.work)
                  ? s.exec(QStringLiteral("DELETE FROM ") + ctx.work.qualify(QStringLiteral("chungtutemp")))
                  : TaoBangTheoMau(ctx.finance, ctx.work, QStringLiteral("chungtu"), QStringLiteral("chungtutemp")));
    // The && chain stops at the first failure, so the commit is reached only when both tables were
    // prepared.
    ok = ok && s.exec(QStringLiteral("DELETE FROM ") + ctx.work.qualify(QStringLiteral("chitietcttemp"))) && tx.commit();
    if (!ok && error)
        *error = s.lastError();
    return ok;
}

} // namespace vouchers
