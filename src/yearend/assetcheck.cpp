/*
 * Repairs the assets and their movement lines, recomputes each asset's ledger so that faulty lines
 * get "(L)" at the end of their kind, then gathers the assets with such lines. KiemTraDuLieuTaiSan
 * asks for the right, shows progress while run works, and opens the window given to
 * setWindowOpener when assets are wrong. run writes only the assets file, in one transaction, and
 * reads the reference file's asset kinds through the stored query qrloaits. Old marks have to go
 * before the recomputation, because the final count takes any mark as a fault found now.
 */
#include "yearend/assetcheck.h"
#include "yearend/yearend.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "core/assetcalc.h"
#include "core/globals.h"
#include "core/notifier.h"
#include "core/shell.h"
#include "core/sortcode.h"
#include "core/writecontext.h"
#include "core/writer.h"

namespace assetcheck {

namespace {

// Built on first use, so the opener can be set at any time during startup; empty until then.
std::function<void()>& windowOpener()
{
    static std::function<void()> o;
    return o;
}

// Keeps a stored query of the assets file pointing where it must.
bool storedQuery(db::Session& s, const QString& schema, const QString& name, const QString& sql)
{
    // A query whose text is already the same is not written again. The comparison is exact, so a
    // different schema name in the text is enough to have it stored anew.
    if (s.hasStoredQuery(schema, name) && s.storedQuery(schema, name) == sql)
        return true;
    return s.setStoredQuery(schema, name, sql);
}

} // namespace

QString checkFailedMessage()
{
    return yearend::failureMessage(QStringLiteral("mnuktraTS"));
}

void setWindowOpener(std::function<void()> open)
{
    windowOpener() = std::move(open);
}

// `progress` may be empty; otherwise it gets the index of the asset, from 0, before work on it
// starts. A failing step ends the whole check through fail, and the assets repaired before it are
// not kept.
Result run(const WriteContext& ctx, const Progress& progress, Notifier& notifier)
{
    Write<Result> w(ctx, kAssetCheckWriter);
    if (w.refused())
        return w.result;
    Result& r = w.result;
    db::Session& s = ctx.db();
    if (!ctx.assets.isOpen() || !ctx.reference.isOpen()) {
        s.setError(QStringLiteral("File dữ liệu chưa mở"));
        return w.fail(QStringLiteral("mở file"));
    }
    const QString sc = ctx.assets.schemaName();
    const QString tscd = ctx.assets.qualify(QStringLiteral("TSCD"));
    const QString moves = ctx.assets.qualify(QStringLiteral("chitietNGHM"));
    const QString mark = vntext::jetPatternToLike(u"*(L)");

    // The reference file is left out because it is only read here.
    if (!w.begin({ctx.assets}))
        return w.fail(QStringLiteral("bắt đầu"));
    // Works back from the date key: "20240305" gives "05", "03" and "2024", so "05/03/2024", and
    // the year "2024". Other lengths are skipped as the positions are fixed, and a date or year
    // already filled in stays.
    bool ok =
        s.exec(QStringLiteral("UPDATE ") + moves +
               QStringLiteral(" SET ngayct = substr(ngayctchuan, 7) || '/' || substr(ngayctchuan, 5, 2) || '/' ||"
                              " substr(ngayctchuan, 1, 4) WHERE length(ngayctchuan) = 8 AND NOT (ngayct <> '')")) &&
        s.exec(QStringLiteral("UPDATE ") + moves +
               QStringLiteral(" SET nam = substr(ngayctchuan, 1, 4) WHERE length(ngayctchuan) = 8 AND NOT (nam <> '')"));
    {
        // The increase row of an asset takes the asset's increase voucher.
        const auto fromAsset = [&](const char* col) {
            return QStringLiteral("(SELECT a.") + QLatin1String(col) + QStringLiteral(" FROM ") + tscd +
                   QStringLiteral(" a WHERE a.ID = ") + moves + QStringLiteral(".IDTSCD)");
        };
        // An empty number or an empty key is enough to replace number, date and key together, so
        // the three describe one voucher. The EXISTS test keeps a line whose asset is not found
        // from being set to NULL.
        ok = ok && s.exec(QStringLiteral("UPDATE ") + moves + QStringLiteral(" SET sohieuct = ") + fromAsset("sohieucttang") +
                              QStringLiteral(", ngayct = ") + fromAsset("ngaycttang") + QStringLiteral(", ngayctchuan = ") +
                              fromAsset("ngaycttangchuan") + QStringLiteral(" WHERE EXISTS (SELECT 1 FROM ") + tscd +
                              QStringLiteral(" a WHERE a.ID = ") + moves +
                              QStringLiteral(".IDTSCD) AND LoaichitietNGHM LIKE ? ESCAPE '\\'"
                                             " AND (length(sohieuct) = 0 OR length(ngayctchuan) = 0)"),
                          {vntext::jetPatternToLike(u"Ghi t?ng TS")});
    }
    // The asset kinds of the reference file in use, as the assets file sees them.
    ok = ok && storedQuery(s, sc, QStringLiteral("qrloaits"),
                           QStringLiteral("SELECT * FROM ") + ctx.reference.qualify(QStringLiteral("loaits")));
    {
        // If a kind code is listed twice, the lowest id wins, so the rate and its text below come
        // from the same kind.
        const auto kind = [&](const char* col) {
            return QStringLiteral("(SELECT q.") + QLatin1String(col) +
                   QStringLiteral(" FROM qrloaits q WHERE q.maloaiTS = ") + tscd +
                   QStringLiteral(".maloaiTS ORDER BY q.id LIMIT 1)");
        };
        // The kind's name is replaced wherever it differs from the list, but the rate only where
        // it is 0: a rate the asset already has is kept.
        ok = ok &&
             s.exec(QStringLiteral("UPDATE ") + tscd + QStringLiteral(" SET tenloaiTS = ") + kind("tenloaiTS") +
                    QStringLiteral(" WHERE EXISTS (SELECT 1 FROM qrloaits q WHERE q.maloaiTS = ") + tscd +
                    QStringLiteral(".maloaiTS AND ") + tscd + QStringLiteral(".tenloaiTS <> q.tenloaiTS)")) &&
             s.exec(QStringLiteral("UPDATE ") + tscd + QStringLiteral(" SET tylehaomon = ") + kind("tylehaomon") +
                    QStringLiteral(", strtylehaomon = ") + kind("strtylehaomon") + QStringLiteral(" WHERE tylehaomon = 0") +
                    QStringLiteral(" AND EXISTS (SELECT 1 FROM qrloaits q WHERE q.maloaiTS = ") + tscd +
                    QStringLiteral(".maloaiTS)"));
    }
    // The marks of an earlier check go; the recomputation sets them again.
    ok = ok && s.exec(QStringLiteral("UPDATE ") + moves +
                          QStringLiteral(" SET LoaichitietNGHM = replace(replace(LoaichitietNGHM, '(L)', ''), '(l)', '')"
                                         " WHERE LoaichitietNGHM LIKE ? ESCAPE '\\'"),
                      {mark});
    // One flag runs through the repairs: after a failure the rest are skipped, so the session's
    // error is still that of the statement that failed.
    if (!ok)
        return w.fail(QStringLiteral("sửa tài sản"));

    // A dynaset, since the loop edits rows through it.
    db::Recordset rs = db::Recordset::dynaset(s, QStringLiteral("SELECT * FROM ") + tscd + QStringLiteral(" ORDER BY ID"));
    if (!rs.ok())
        return w.fail(QStringLiteral("TSCD"));
    static const char* const kTexts[] = {"quycach", "phukien", "baohanh"};
    for (int i = 0; i < rs.recordCount(); ++i) {
        if (progress)
            progress(i);
        rs.setAbsolutePosition(i);
        const QString kindCode = rs.text(QStringLiteral("maloaiTS"));
        const qsizetype dash = kindCode.indexOf(u'-');
        bool tooLong = false;
        for (const char* t : kTexts)
            tooLong = tooLong || rs.text(QLatin1String(t)).size() > kMaxLength;
        // The code is cut at its first dash: "A1-02" becomes "A1". A dash at position 0 does not
        // count, as the cut would leave the code empty. Rows that need neither change are not
        // written here.
        if (dash > 0 || tooLong) {
            if (!rs.edit())
                return w.fail(QStringLiteral("TSCD"));
            if (dash > 0)
                rs.setValue(QStringLiteral("maloaiTS"), kindCode.left(dash));
            // One text over the limit has all three cut and passed through LamSachChuoi, the short
            // ones too. NULL stays NULL instead of turning into an empty string.
            if (tooLong)
                for (const char* t : kTexts) {
                    const QVariant v = rs.value(QLatin1String(t));
                    if (!v.isNull())
                        rs.setValue(QLatin1String(t), LamSachChuoi(v.toString().left(kMaxLength)));
                }
            if (!rs.update())
                return w.fail(QStringLiteral("TSCD"), rs);
        }
        // Runs after the update, with the recordset standing on this asset, so the row's own
        // repairs are stored before its ledger is recomputed. The asset's ID goes into the step
        // name to show where a failure happened.
        if (!recomputeAssetLedger(ctx, rs, kMarkFaultsMode, QStringLiteral("tructiep"), notifier))
            return w.fail(QStringLiteral("tính lại tài sản ") + rs.text(QStringLiteral("ID")));
        ++r.assets;
    }

    // The join gives an asset once for each of its marked lines.
    const QString marked = QStringLiteral("SELECT t.* FROM ") + tscd + QStringLiteral(" t, ") + moves +
                           QStringLiteral(" m WHERE m.IDTSCD = t.ID AND m.LoaichitietNGHM LIKE '%(L)'");
    // Distinct because of that join: an asset with three marked lines gives three rows but adds
    // one to wrongAssets.
    const QVariant n = s.scalar(QStringLiteral("SELECT count(DISTINCT ID) FROM (") + marked + u')');
    // A count over no rows is 0, so NULL can only mean that the statement failed.
    if (n.isNull())
        return w.fail(QStringLiteral("Qrtracuu"));
    r.wrongAssets = int(n.toLongLong());
    if (r.wrongAssets > 0) {
        // idcu is cleared on all assets first, so that 1 is left only on those found wrong in this
        // run. When none is wrong, Qrtracuu and idcu are not touched.
        ok = storedQuery(s, sc, QStringLiteral("Qrtracuu"), marked) &&
             s.exec(QStringLiteral("UPDATE ") + tscd + QStringLiteral(" SET idcu = 0")) &&
             s.exec(QStringLiteral("UPDATE ") + tscd + QStringLiteral(" SET idcu = 1 WHERE ID IN (SELECT ID FROM (") + marked +
                    QStringLiteral("))"));
        if (!ok)
            return w.fail(QStringLiteral("idcu"));
    }
    return w.commit();
}

} // namespace assetcheck

void KiemTraDuLieuTaiSan(const WriteContext& ctx, Notifier& notifier)
{
    using namespace assetcheck;
    // Asked before the notice: a user who may not edit the assets is told so.
    if (const QString refusal = ctx.refusal(rightArea(kAssetCheckWriter.right)); !refusal.isEmpty()) {
        notifier.tell(refusal);
        return;
    }
    const QString notice = QStringLiteral("Đang kiểm tra sửa lỗi dữ liệu tài sản...");
    shell::waitCursor(true);
    notifier.ask(notice, NoticeKind::Notice);
    // Index 0 shows as asset 1. At indexes 0, 100, 200 and so on the notice is put up again
    // through the notifier; in between only its text is updated.
    const auto progress = [&](int i) {
        const QString text = notice + QStringLiteral("\r\n\r\nTài sản ") + QString::number(i + 1) + QStringLiteral("...");
        if (i % 100 == 0)
            notifier.ask(text, NoticeKind::Notice);
        else
            yearend::updateNotice(text);
    };
    const Result r = run(ctx, progress, notifier);
    // Undone before the result is looked at, so that a failed check too ends without notice and
    // wait cursor.
    shell::waitCursor(false);
    notifier.dismiss();
    if (!r.ok) {
        // Logged where it failed; the user reads its cause.
        notifier.tell(r.message);
        return;
    }
    if (r.wrongAssets == 0) {
        notifier.tell(QStringLiteral("Đã kiểm tra xong dữ liệu tài sản !"));
        return;
    }
    notifier.tell(QStringLiteral("Có ") + QString::number(r.wrongAssets) +
                  QStringLiteral(" tài sản bị sai thứ tự các dòng chi tiết ") +
                  QStringLiteral("tăng giảm nguyên giá hoặc giá trị còn lại bị âm!") + QStringLiteral("\r\n") +
                  QStringLiteral("Cần kiểm tra lại các tài sản bị lỗi này trong màn hình sau,") +
                  QStringLiteral(" chú ý sửa lại ngày chứng từ để xếp đúng thứ tự cho các dòng chi tiết!"));
    // Comes after the message, which tells the user what to correct in this window. With no opener
    // set, the message is all that is shown.
    if (windowOpener())
        windowOpener()();
}
