#include "yearend/restorebalances.h"
#include "yearend/yearend.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "core/messages.h"
#include "core/rights.h"
#include "core/writecontext.h"

namespace restorebalances {

namespace {
const QString kSaved = QStringLiteral("sodudaunamluu");
const QString kCurrent = QStringLiteral("sodudaunam");
const QString kScratch = QStringLiteral("temp.yearend_sodudaunam");
} // namespace

qlonglong savedRows(const WriteContext& ctx)
{
    if (!ctx.finance.isOpen() || !ctx.finance.hasTable(kSaved))
        return -1;
    return ctx.db().scalar(QStringLiteral("SELECT count(*) FROM ") + ctx.finance.qualify(kSaved)).toLongLong();
}

bool swap(const WriteContext& ctx, QString* error)
{
    db::Session& s = ctx.db();
    const auto fail = [&] {
        if (error)
            *error = s.lastError();
        s.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kScratch);
        return false;
    };
    // Opening balances are accounting data: only the "Ks" right swaps them,
    // whatever the command already checked.
    if (ctx.refuses(QStringLiteral("k"), error))
        return false;
    if (!ctx.finance.isOpen() || !ctx.finance.hasTable(kSaved) || !ctx.finance.hasTable(kCurrent)) {
        if (error)
            *error = QStringLiteral("Không có bảng ") + kSaved;
        return false;
    }
    const QString current = ctx.finance.qualify(kCurrent);
    const QString saved = ctx.finance.qualify(kSaved);
    QStringList cols;
    for (const QString& c : s.columns(ctx.finance.schemaName(), kCurrent))
        cols << db::quoteIdent(c);
    const QString list = cols.join(u',');

    db::Transaction tx(s);
    if (!tx.ok())
        return fail();
    const bool ok = s.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kScratch) &&
                    s.exec(QStringLiteral("CREATE TABLE ") + kScratch + QStringLiteral(" AS SELECT * FROM ") + current) &&
                    s.exec(QStringLiteral("DELETE FROM ") + current) &&
                    s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(current, list, saved)) &&
                    s.exec(QStringLiteral("DELETE FROM ") + saved) &&
                    s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(saved, list, kScratch)) &&
                    s.exec(QStringLiteral("DROP TABLE ") + kScratch);
    if (!ok)
        return fail();
    if (!tx.commit())
        return fail();
    return true;
}

} // namespace restorebalances

void KhoiPhucSoDuCu()
{
    if (KiemTraDangLam())
        return;
    const WriteContext ctx = fromSharedState();
    QString message;
    if (!ctx.lockDate.trimmed().isEmpty())
        message = QStringLiteral("Sổ kế toán năm ") + ctx.year + QStringLiteral(" hiện đã bị khoá !");
    if (!ctx.has(QStringLiteral("Ks")))
        message = yearend::rightsMessage();
    if (!message.isEmpty()) {
        HienThongBao(message, QStringLiteral("ok"));
        return;
    }
    if (restorebalances::savedRows(ctx) <= 0) {
        HienThongBao(QStringLiteral("Không có số dư cũ!"), QStringLiteral("ok"));
        return;
    }
    const qlonglong current =
        ctx.db().scalar(QStringLiteral("SELECT count(*) FROM ") + ctx.finance.qualify(QStringLiteral("sodudaunam"))).toLongLong();
    if (current > 0 &&
        HienThongBao(QStringLiteral("Số dư đầu năm hiện hành sẽ bị xoá và thay bằng số dư đầu năm cũ. "
                                    "Có chắc chắn muốn thay số dư không?"),
                     QStringLiteral("yesno")) != QLatin1String("yes"))
        return;
    QString error;
    if (!restorebalances::swap(ctx, &error)) {
        yearend::reportFailure(QStringLiteral("KhoiPhucSoDuCu"), QStringLiteral("mnukhoiphucsodu"), error);
        return;
    }
    HienThongBao(QStringLiteral("Đã khôi phục xong các số dư đầu năm bị xoá trước đây!"), QStringLiteral("ok"));
}
