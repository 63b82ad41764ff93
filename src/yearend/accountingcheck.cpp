/*
 * Repairs empty fields in the year's vouchers, then runs the posting check over the stored lines
 * and prepares the list the results window shows. KiemTraDuLieuKeToan is the entry from the menu:
 * it asks for the right, counts the vouchers, calls run and reports the outcome. Faulty lines go
 * first to chitietcttemp in the work database; run then copies them to temp in the finance file,
 * drops the excused ones there and points Qrtracuu at the list. Repairs and check share one
 * transaction, so a failure in the check undoes the repairs too.
 */
#include "yearend/accountingcheck.h"
#include "yearend/yearend.h"
#include "catalogs/units.h"
#include "search/vouchersearch.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "core/notifier.h"
#include "core/runcontext.h"
#include "core/postingcheck.h"
#include "core/shell.h"
#include "core/windowmode.h"
#include "core/writecontext.h"
#include "core/worktransaction.h"
#include "core/writer.h"

namespace accountingcheck {

namespace {

// Holds the callback in a function-local static, built on first use, so setResultsOpener works
// whatever order static objects are built in. It is empty until set.
ResultsOpener& opener()
{
    static ResultsOpener o;
    return o;
}

const QString kVndName = QStringLiteral("Đồng Việt Nam");

} // namespace

QString checkFailedMessage()
{
    return yearend::failureMessage(QStringLiteral("mnukiemtra"));
}

// A later call replaces the earlier opener. With an empty one, the menu command shows a message in
// place of the results.
void setResultsOpener(ResultsOpener open)
{
    opener() = std::move(open);
}

QString resultSql(const WriteContext& ctx)
{
    // The results window's own list of a check.
    return vouchersearch::checkStatement(ctx.finance);
}

bool clearList(const WriteContext& ctx, QString* error)
{
    // Tested first because the statement needs the work file's schema. The text is given here, as
    // no statement has run that could leave one in the session.
    if (!ctx.work.isOpen()) {
        if (error)
            *error = QStringLiteral("File dữ liệu chưa mở");
        return false;
    }
    db::Session& s = ctx.db();
    WorkTransaction tx(s);
    if (tx.ok() && s.exec(QStringLiteral("DELETE FROM ") + ctx.work.qualify(QStringLiteral("chitietcttemp"))) &&
        tx.commit())
        return true;
    if (error)
        *error = s.lastError();
    return false;
}

// Each failing step returns through fail with the name of the table or step, and nothing is kept
// before the commit at the end. Later steps rely on the earlier ones, so their order matters.
Result run(const WriteContext& ctx, bool fullStyle)
{
    Write<Result> w(ctx, kAccountingCheckWriter);
    if (w.refused())
        return w.result;
    Result& r = w.result;
    if (!ctx.finance.isOpen() || !ctx.work.isOpen() || !ctx.reference.isOpen()) {
        // No statement has failed at this point, so the session gets its error text by hand before
        // fail is called.
        ctx.db().setError(QStringLiteral("File dữ liệu chưa mở"));
        return w.fail(QStringLiteral("mở file"));
    }
    db::Session& s = ctx.db();
    const QString chungtu = ctx.finance.qualify(QStringLiteral("chungtu"));
    const QString lines = ctx.finance.qualify(QStringLiteral("chitietct"));
    const QString balances = ctx.finance.qualify(QStringLiteral("sodudaunam"));
    const QString faulty = ctx.work.qualify(QStringLiteral("chitietcttemp"));
    const QString temp = ctx.finance.qualify(QStringLiteral("temp"));

    // The repairs write the finance file and the chart of the reference
    // file, the list the work database.
    if (!w.begin({ctx.finance, ctx.reference, ctx.work}))
        return w.fail(QStringLiteral("bắt đầu"));
    // Emptied inside the transaction: if the check fails later, the earlier list is still there.
    if (!s.exec(QStringLiteral("DELETE FROM ") + faulty))
        return w.fail(QStringLiteral("chitietcttemp"));

    // Repairs, in this order.
    bool ok = s.exec(QStringLiteral("UPDATE ") + balances + QStringLiteral(" SET loaitien = ? WHERE NOT (loaitien <> '')"),
                     {kVndName}) &&
              s.exec(QStringLiteral("UPDATE ") + lines + QStringLiteral(" SET loaitien = ? WHERE NOT (loaitien <> '')"), {kVndName}) &&
              s.exec(QStringLiteral("UPDATE ") + chungtu +
                     QStringLiteral(" SET ngayctchuan = substr(ngayct, -4) || substr(ngayct, 4, 2) || substr(ngayct, 1, 2)"
                                    " WHERE ngayct <> '' AND NOT (ngayctchuan <> '')"));
    // A voucher without its date key was left out of the year's sums, the
    // carry to the next year's among them: with its key it counts.
    const bool datesRepaired = ok && s.changes() > 0;
    // The change count above belongs to the last statement run, the voucher date update, so it is
    // read before these follow. ngaynhapchuan is cut together as ngayctchuan was: "05/03/2024"
    // gives "2024", "03" and "05", so "20240305", which sorts by date as text. The fixed positions
    // need a two-digit day and month.
    ok = ok &&
              s.exec(QStringLiteral("UPDATE ") + chungtu +
                     QStringLiteral(" SET ngaynhapchuan = substr(ngaynhap, -4) || substr(ngaynhap, 4, 2) || substr(ngaynhap, 1, 2)"
                                    " WHERE ngaynhap <> '' AND NOT (ngaynhapchuan <> '')")) &&
              s.exec(QStringLiteral("UPDATE ") + chungtu + QStringLiteral(" SET IDloaict = ID WHERE IDloaict <= 1"));
    if (!ok)
        return w.fail(QStringLiteral("sửa chứng từ"));
    // Accounts 343 and 344 left the chart in 2007; one still in use by a line
    // or a balance of the year stays, or its postings would lose their account.
    if (ctx.year.trimmed() >= QLatin1String("2007")) {
        // The year was compared as text, which puts four-digit years in the right order: "2006" is
        // skipped, "2007" and "2024" come in here.
        for (const char* code : {"343", "344"}) {
            const QString c = QLatin1String(code);
            // ?1 is bound once and serves all the conditions. Use is judged by the first three
            // characters, so a line posted to 3431 keeps 343 in the chart, while the delete itself
            // takes only the row whose code is exactly 343 or 344.
            if (!s.exec(QStringLiteral("DELETE FROM ") + ctx.reference.qualify(QStringLiteral("taikhoan")) +
                            QStringLiteral(" WHERE mataikhoan = ?1 AND NOT EXISTS (SELECT 1 FROM ") + lines +
                            QStringLiteral(" WHERE substr(matkno, 1, 3) = ?1 OR substr(matkco, 1, 3) = ?1)"
                                           " AND NOT EXISTS (SELECT 1 FROM ") +
                            balances + QStringLiteral(" WHERE substr(matk, 1, 3) = ?1)"),
                        {c}))
                return w.fail(QStringLiteral("taikhoan"));
        }
    }
    units::ensureYearQuery(ctx);
    // The call above gives no result to test here, so the query's presence is checked before the
    // update below reads it by name.
    if (!s.hasStoredQuery(ctx.finance.schemaName(), QStringLiteral("qrphongbanTK")))
        return w.fail(QStringLiteral("qrphongbanTK"));
    {
        const QString bc = ctx.finance.qualify(QStringLiteral("baocaoNSCD"));
        // Builds the lookup of one column by unit name. If two units share a name, the lowest id
        // wins in each lookup, so all four columns come from the same unit.
        const auto unit = [&](const char* col) {
            return QStringLiteral("(SELECT k.") + QLatin1String(col) + QStringLiteral(" FROM qrphongbanTK k WHERE k.tenphongban = ") +
                   bc + QStringLiteral(".tendonvi ORDER BY k.id LIMIT 1)");
        };
        // Without the EXISTS test, a row whose unit name is not found would have its four columns
        // set to NULL.
        if (!s.exec(QStringLiteral("UPDATE ") + bc + QStringLiteral(" SET Madonvi = ") + unit("maphongban") +
                    QStringLiteral(", Loaidonvi = ") + unit("loaidonvi") + QStringLiteral(", Khoidonvi = ") +
                    unit("khoidonvi") + QStringLiteral(", matt = ") + unit("matt") +
                    QStringLiteral(" WHERE EXISTS (SELECT 1 FROM qrphongbanTK k WHERE k.tenphongban = ") + bc +
                    QStringLiteral(".tendonvi)")))
            return w.fail(QStringLiteral("baocaoNSCD"));
    }

    // The posting check of every line.
    db::Recordset rs = db::Recordset::snapshot(s, QStringLiteral("SELECT * FROM ") + lines +
                                                      QStringLiteral(" ORDER BY chitietctid, id"));
    if (!rs.ok())
        return w.fail(QStringLiteral("chitietct"));
    // KiemTraDinhKhoan gets the recordset itself, not a row, so the position is set before each
    // call.
    for (int i = 0; i < rs.recordCount(); ++i) {
        rs.setAbsolutePosition(i);
        const QString problems = KiemTraDinhKhoan(rs, fullStyle);
        if (problems.isEmpty())
            continue;
        // Counts lines: one line adds one, however many faults its text names.
        ++r.faultyLines;
        // The text is cut to 250 characters to stay within the 255 declared for temp below. idct
        // is kept because the excusing step matches it to the voucher's id.
        if (!s.exec(QStringLiteral("INSERT INTO ") + faulty + QStringLiteral(" (ChitietctID, idct, diengiai) VALUES (?, ?, ?)"),
                    {rs.value(QStringLiteral("chitietctid")), rs.value(QStringLiteral("idct")), problems.left(250)}))
            return w.fail(QStringLiteral("chitietcttemp"));
    }

    // After a check without faults, temp and Qrtracuu keep what they held; the menu command does
    // not open the results then.
    if (r.faultyLines > 0) {
        ok = s.exec(QStringLiteral("DROP TABLE IF EXISTS ") + temp) &&
             s.exec(QStringLiteral("CREATE TABLE ") + temp +
                    QStringLiteral(" (chitietctID INTEGER, idct INTEGER, diengiai TEXT(255) COLLATE NOCASE)")) &&
             s.exec(QStringLiteral("INSERT INTO ") + temp + QStringLiteral(" (chitietctID, idct, diengiai) SELECT ChitietctID,"
                                                                           " idct, diengiai FROM ") +
                    faulty + QStringLiteral(" ORDER BY id"));
        // A closing voucher's lines need no budget item: excused whatever
        // else they lack.
        ok = ok && s.exec(QStringLiteral("DELETE FROM ") + temp + QStringLiteral(" WHERE diengiai LIKE ? ESCAPE '\\' AND idct IN"
                                                                                  " (SELECT id FROM ") +
                              chungtu + QStringLiteral(" WHERE loaict LIKE ? ESCAPE '\\')"),
                          {vntext::jetPatternToLike(u"*Thi?u m? s? m?c, ti?u*"),
                           vntext::jetPatternToLike(u"ch?ng t? k?t chuy?n")});
        // Stored before the voucher count below, which reads Qrtracuu by name.
        ok = ok && s.setStoredQuery(ctx.finance.schemaName(), QStringLiteral("Qrtracuu"), resultSql(ctx));
        if (!ok)
            return w.fail(QStringLiteral("temp"));
        // Excused lines left temp only, not chitietcttemp or faultyLines: with 5 faulty lines of
        // which 2 are excused, faultyLines is 5 and listedLines 3.
        r.listedLines = int(s.scalar(QStringLiteral("SELECT count(*) FROM ") + temp).toLongLong());
        // DISTINCT makes a voucher with three listed lines count once.
        const QVariant n = s.scalar(QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT sohieuct, id FROM Qrtracuu)"));
        // A count gives 0 for no rows, so a null together with an error text means the query
        // failed.
        if (!s.lastError().isEmpty() && n.isNull())
            return w.fail(QStringLiteral("Qrtracuu"));
        r.vouchers = n.toLongLong();
    }
    if (datesRepaired)
        r.staleCarry = carrymark::balancesOnly(carrymark::read(ctx.finance, ctx.year));
    return w.commit();
}

} // namespace accountingcheck

void KiemTraDuLieuKeToan(const RunContext& ctx, Notifier& notifier)
{
    using namespace accountingcheck;
    if (!yearend::mayEditAccounts(ctx, notifier))
        return;
    QString error;
    // A closed finance file gives a null value, which reads as 0 and takes the path without
    // vouchers.
    const QVariant vouchers =
        ctx.finance.isOpen()
            ? ctx.db().scalar(QStringLiteral("SELECT count(*) FROM ") + ctx.finance.qualify(QStringLiteral("chungtu")))
            : QVariant();
    if (vouchers.toLongLong() == 0) {
        // No check, and no list of an earlier one left behind either (a
        // check with vouchers empties it in its own transaction).
        if (!clearList(ctx, &error)) {
            yearend::reportFailure(QStringLiteral("KiemTraDuLieuKeToan"), QStringLiteral("mnukiemtra"), error, notifier);
            return;
        }
        notifier.tell(QStringLiteral("Chưa có chứng từ !"));
        return;
    }
    notifier.ask(QStringLiteral("Máy tính đang kiểm tra chứng từ..."), NoticeKind::Notice);
    shell::waitCursor(true);
    const Result r = run(ctx, ctx.unit.fullStyle);
    // The notice and the wait cursor go before the result is looked at, so a failed check does not
    // leave them up.
    notifier.dismiss();
    shell::waitCursor(false);
    if (!r.ok) {
        // Logged where it failed; the user reads its cause.
        notifier.tell(r.message);
        return;
    }
    // Told before the test for faulty lines: repaired dates can put a carry out of date even when
    // no line is faulty.
    carrymark::tell(ctx, r.staleCarry, QStringLiteral("Việc sửa ngày của chứng từ khi kiểm tra"), notifier);
    if (r.faultyLines == 0) {
        notifier.tell(QStringLiteral("Không tìm thấy chứng từ nào có sai sót!"));
        return;
    }
    // The results window marks the search open in its mode as it shows.
    if (opener())
        opener()(r.vouchers);
    else
        notifier.tell(QStringLiteral("Chức năng này chưa có trong phiên bản này!"));
}
