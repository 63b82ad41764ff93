/*
 * Records the lock date of the books in one transaction on the finance file. Each way out passes
 * through the Write object w, so that refusals, failed steps and the commit come back as one kind
 * of result. The date text is stored as received, without a check of its form.
 */
#include "mainwindow/lockbooks.h"
#include "core/writecontext.h"
#include "core/writer.h"
#include "platform/db/session.h"
#include "platform/db/tabledef.h"
#include "schema/schema.h"

namespace lockbooks {

QString writeFailedMessage(const WriteContext& ctx)
{
    return QStringLiteral("Gặp lỗi khi ghi ngày khoá sổ vào file dữ liệu ") + ctx.finance.path() +
           QStringLiteral(". Sổ kế toán vẫn giữ nguyên như trước!");
}

WriteResult writeLockDate(const WriteContext& ctx, const QString& value)
{
    Write<> w(ctx, kLockDateWriter);
    // Only an administrator locks or reopens the books, whatever the window
    // already checked.
    if (w.refused())
        return w.result;
    const db::Database& tc = ctx.finance;
    // Set before the open check, whose refusal returns this same text.
    w.setOtherwise(writeFailedMessage(ctx));
    if (!tc.isOpen())
        return w.refuse(w.otherwise());
    db::Session& s = *tc.session();
    const QString khoa = QStringLiteral("khoa");
    if (!w.begin({tc}))
        return w.fail(QStringLiteral("bắt đầu"));
    if (!tc.hasTable(khoa)) {
        const db::TableDef* def = schemadef::table(schemadef::FileKind::Finance, khoa);
        if (!def || !db::createTable(s, tc.schemaName(), *def))
            return w.fail(QStringLiteral("tạo bảng khoa"));
    }
    const QString table = tc.qualify(khoa);
    // Null stands for an empty table and picks the INSERT below; a failed read could give null
    // too, so lastError is asked before the choice is made.
    const QVariant first = s.scalar(QStringLiteral("SELECT rowid FROM ") + table + QStringLiteral(" ORDER BY rowid LIMIT 1"));
    if (!s.lastError().isEmpty())
        return w.fail(QStringLiteral("đọc bảng khoa"));
    const bool ok = first.isNull()
                        ? s.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (khoa) VALUES (?)"), {value})
                        : s.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET khoa = ? WHERE rowid = ?"), {value, first});
    if (!ok)
        return w.fail(QStringLiteral("ghi bảng khoa"));
    return w.commit();
}

} // namespace lockbooks
