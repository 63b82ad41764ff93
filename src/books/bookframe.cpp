// What every book family shares with the builder's frame, over the context
// the book is handed.
#include "books/bookframe.h"

#include "books/bookcatalog.h"
#include "platform/db/session.h"
#include "core/fileutil.h"
#include "core/log.h"
#include "core/shell.h"
#include "core/worktransaction.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

namespace books {

QString workTable(const BookContext& ctx, const QString& t)
{
    return ctx.files.work.qualify(t);
}

QString financeTable(const BookContext& ctx, const QString& t)
{
    return ctx.files.finance.qualify(t);
}

// The context may name another table to read vouchers from; an empty name means chungtu.
QString voucherTable(const BookContext& ctx)
{
    return financeTable(ctx, ctx.voucherTable.isEmpty() ? QStringLiteral("chungtu") : ctx.voucherTable);
}

// The books' statements name tables of both files at once, so both must be open on one and the
// same session; two separate sessions also give nullptr.
db::Session* session(const BookContext& ctx)
{
    db::Session* s = ctx.files.finance.session();
    if (!s || !ctx.files.finance.isOpen() || !ctx.files.work.isOpen() || ctx.files.work.session() != s)
        return nullptr;
    return s;
}

// The wait pointer is taken off before the message, so the user does not answer it under a busy
// pointer. The error text goes to the log only.
BuildResult failed(const QString& what, Notifier& notifier)
{
    GhiLog(QStringLiteral("LapVaInSo : ") + what);
    shell::waitCursor(false);
    notifier.tell(QStringLiteral("Gặp lỗi khi đang lập sổ kế toán!"));
    return BuildResult::Failed;
}

BuildResult failedIn(db::Session& s, db::Transaction& tx, Notifier& notifier)
{
    // The error is read before the rollback, which runs on the same session and could replace it.
    const QString e = s.lastError();
    tx.rollback();
    return failed(e, notifier);
}

BuildResult emptyBook(Notifier& notifier)
{
    shell::waitCursor(false);
    notifier.tell(QStringLiteral("Không tìm thấy chứng từ nào như điều kiện đặt ra!"));
    return BuildResult::Empty;
}

namespace {

// A closed reference file, a missing table or an empty one gives a header of empty texts, so a
// print can go on without it.
UnitHeader unitHeader(db::Session& s, const db::Database& ref)
{
    UnitHeader h;
    if (!ref.isOpen() || !ref.hasTable(QStringLiteral("thongtinchung")))
        return h;
    // All columns are selected and each is looked up by name, so a file lacking one of them yields
    // an empty text instead of a failed statement.
    const db::Recordset rs = s.query(QStringLiteral("SELECT * FROM ") + ref.qualify(QStringLiteral("thongtinchung")) +
                                     QStringLiteral(" LIMIT 1"));
    if (rs.recordCount() == 0)
        return h;
    const auto text = [&](const char* f) {
        const QVariant v = rs.hasField(QLatin1String(f)) ? rs.value(QLatin1String(f)) : QVariant();
        return v.isNull() ? QString() : v.toString();
    };
    h.tendonvi = text("tendonvi");
    h.tencaptrenTT = text("TencaptrenTT");
    h.nguoilapbaocao = text("Nguoilapbaocao");
    h.phutrachketoan = text("Phutrachketoan");
    h.jobTitle = text("Chucdanhphutrachketoan");
    h.thutruong = text("TenThutruong");
    return h;
}

QString layoutIn(const QString& folder, const QString& name)
{
    return folder + QStringLiteral("/report/") + name + QStringLiteral(".rpt");
}

} // namespace

UnitHeader readUnitHeader(const BookContext& ctx)
{
    // This takes the context's session directly rather than through session(), so the header can
    // be read without the finance and work files being open.
    db::Session* s = ctx.files.session;
    return s ? unitHeader(*s, ctx.files.reference) : UnitHeader{};
}

QString templatePath(const BookContext& ctx, const QString& name)
{
    return layoutIn(ctx.programFolder, name);
}

bool templateThere(const QString& path, Notifier& notifier)
{
    // TonTaiFile answers with a text, and an empty one means the file was not found.
    if (!TonTaiFile(path).isEmpty())
        return true;
    shell::waitCursor(false);
    notifier.tell(QStringLiteral("Không tìm thấy file '") + path + QStringLiteral("'!") + QStringLiteral("\r\n") +
                  QStringLiteral("Cần copy lại file này từ đĩa gốc mới có thể in sổ này được."));
    return false;
}

// The raw bytes are searched for words, so the set may hold more than real column names. Callers
// must look names up in lower case. A layout that cannot be opened adds no names.
QSet<QString> layoutNames(const QStringList& paths)
{
    QSet<QString> names;
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    for (const QString& path : paths) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = word.globalMatch(text); it.hasNext();)
            names.insert(it.next().captured().toLower());
    }
    return names;
}

// The numbers are the formulas' places in the job; signatories fills 11 to 14, so the two sets do
// not overwrite each other.
PrintJob baseJob(const BookRequest& r, const UnitHeader& h)
{
    PrintJob j;
    j.marginTwips = marginTwips(r.margin);
    j.formulas.insert(79, textFormula(QStringLiteral("tencaptrenTT"), h.tencaptrenTT));
    j.formulas.insert(80, textFormula(QStringLiteral("tendonvi"), h.tendonvi));
    return j;
}

void signatories(PrintJob& j, const UnitHeader& h)
{
    j.formulas.insert(11, textFormula(QStringLiteral("nguoighiso"), h.nguoilapbaocao));
    j.formulas.insert(12, textFormula(QStringLiteral("phutrachketoan"), h.phutrachketoan));
    // A blank job title sets no formula 14, while the other three are set even when their names
    // are empty.
    if (!h.jobTitle.trimmed().isEmpty())
        j.formulas.insert(14, textFormula(QStringLiteral("chucdanhphutrachketoan"), h.jobTitle));
    j.formulas.insert(13, textFormula(QStringLiteral("Thutruong"), h.thutruong));
}

} // namespace books
