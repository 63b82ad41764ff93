#include "vouchers/voucherwriter.h"

#include "platform/db/recordset.h"
#include "core/dates.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"
#include "core/writefailure.h"
#include "core/writer.h"
#include "materials/stockpostings.h"
#include "vouchers/vouchersummary.h"
#include "vouchers/voucheramount.h"

namespace vouchers {

namespace {

QString headerTable(const QString& kind) { return isPaymentOrder(kind) ? QStringLiteral("UNC") : QStringLiteral("chungtu"); }
QString lineTable(const QString& kind) { return isPaymentOrder(kind) ? QStringLiteral("chitietUNC") : QStringLiteral("chitietct"); }

// What a voucher's kind decides for its save, read once: its tables, and how
// its lines are kept (a payment order posts nothing; closing and carry-over
// vouchers mark their lines and summary rows).
struct KindFacts {
    QString headerTable, lineTable;
    bool paymentOrder = false, closing = false, carryOver = false;
};

KindFacts factsOf(const QString& kind)
{
    return {headerTable(kind), lineTable(kind), isPaymentOrder(kind), isClosingKind(kind), isCarryOverKind(kind)};
}

QString idList(const QList<qint64>& ids)
{
    QStringList s;
    for (qint64 id : ids)
        s << QString::number(id);
    return s.join(u',');
}

// Asset movement rows the stored lines of an edited voucher had and its new
// lines no longer carry: the rows go and their assets are recomputed.
bool dropRemovedAssetRows(const WriteContext& ctx, const QList<Row>& oldLines, const QList<Row>& newLines)
{
    db::Session& s = ctx.db();
    const QString nghm = ctx.assets.qualify(QStringLiteral("ChitietNGHM"));
    QSet<QString> kept;
    for (const Row& l : newLines)
        if (!l.text(QStringLiteral("LinkCTTS")).trimmed().isEmpty())
            kept.insert(l.text(QStringLiteral("LinkCTTS")).trimmed());
    QSet<qint64> assets;
    for (const Row& l : oldLines) {
        const QString link = l.text(QStringLiteral("LinkCTTS")).trimmed();
        if (link.isEmpty() || kept.contains(link))
            continue;
        for (const Row& r : readRows(s, QStringLiteral("SELECT IDTSCD FROM %1 WHERE LinkCTTS = ?").arg(nghm), {link}))
            assets.insert(qint64(r.number(QStringLiteral("IDTSCD"))));
        if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE LinkCTTS = ?").arg(nghm), {link}))
            return false;
    }
    for (qint64 a : assets)
        if (!recomputeAsset(ctx, a))
            return false;
    return true;
}

// Whether stored voucher `id` has a line that moved an asset.
bool movedAnAsset(const WriteContext& ctx, qint64 id, const QString& lineTable)
{
    return ctx.db()
               .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE idct = ? AND trim(ifnull(LinkCTTS, '')) <> ''")
                           .arg(lineTable),
                       {id})
               .toLongLong() != 0;
}

// The files a save writes: the finance file (the voucher, its lines, its
// summary and its stock postings), and the assets file when a line posts an
// asset or the stored lines of an edited voucher carry an asset movement
// that the edit may take away.
QList<db::Database> savedFiles(const WriteContext& ctx, bool paymentOrder, bool postsAssets, qint64 editId,
                               const QString& lineTable)
{
    if (paymentOrder)
        return {ctx.finance};
    bool assets = postsAssets;
    if (!assets && editId > 0)
        assets = movedAnAsset(ctx, editId, lineTable);
    if (assets)
        return {ctx.finance, ctx.assets};
    return {ctx.finance};
}

// The carries of the year to the next that a write makes out of date: the
// balances by posted lines (a payment order posts none), the stock by stock
// lines. The mark is read inside the write's transaction, on the row its
// change stamp writes: a carry running on another machine has ended by then.
carrymark::Carried staleCarry(const WriteContext& ctx, bool posts, bool stock)
{
    if (!posts && !stock)
        return {};
    carrymark::Carried c = carrymark::read(ctx.finance, ctx.year);
    c.balances = c.balances && posts;
    c.stock = c.stock && stock;
    return c;
}

// The engine's count of the finance file's changes by other connections:
// equal counts mean nothing another machine committed came between.
QVariant financeVersion(const WriteContext& ctx)
{
    return ctx.db().scalar(QStringLiteral("PRAGMA %1.data_version").arg(db::quoteIdent(ctx.finance.schemaName())));
}

// The part of a proposed code before its number (the kind's abbreviation
// and the blank); nothing when the request keeps its number whatever
// happens: an edit, a number the user chose, a code not made of the number.
std::optional<QString> proposedPrefix(const SaveRequest& r)
{
    if (!r.numberProposed || r.edit)
        return std::nullopt;
    const QString number = r.voucher.header.text(QStringLiteral("SOCT")).trimmed();
    const QString code = r.voucher.header.text(QStringLiteral("sohieuct"));
    bool whole = false;
    number.toLongLong(&whole);
    if (!whole || !code.endsWith(u' ' + number))
        return std::nullopt;
    return code.chopped(number.size());
}

// The kind's next number whose code no voucher holds, read under the
// transaction's lock, so that two saves cannot both take it. `after`: the
// number that was taken.
std::optional<qint64> nextFreeNumber(const WriteContext& ctx, const QString& kind, const QString& prefix, qint64 after)
{
    qint64 n = std::max(nextNumber(ctx.db(), ctx.finance, kind), after + 1);
    for (;;) {
        const std::optional<bool> taken = codeTaken(ctx.db(), ctx.finance, kind, prefix + QString::number(n), 0);
        if (!taken)
            return std::nullopt;
        if (!*taken)
            return n;
        ++n;
    }
}

QString lockMessage(const WriteContext& ctx)
{
    return QStringLiteral("Chỉ được nhập ngày chứng từ hoặc ngày nhập sau ngày khoá sổ kế toán ") + ctx.lockDate;
}

} // namespace

QString saveFailedMessage()
{
    return QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa.");
}

QString checkMayChange(const WriteContext& ctx, qint64 id, const QString& kind)
{
    if (const QString refused = ctx.refusal(QStringLiteral("k")); !refused.isEmpty())
        return refused;
    const QList<Row> r = readRows(ctx.db(),
                                  QStringLiteral("SELECT ngayctchuan, ngaynhapchuan FROM %1 WHERE id = ?")
                                      .arg(ctx.finance.qualify(headerTable(kind))),
                                  {id});
    if (r.isEmpty())
        return saveFailedMessage();
    const QString lock = ctx.lockKey();
    if (!(r.first().text(QStringLiteral("ngayctchuan")) > lock && r.first().text(QStringLiteral("ngaynhapchuan")) > lock))
        return lockMessage(ctx);
    return QString();
}

QString refusalBeforeSave(const WriteContext& ctx, const SaveRequest& r, QVariant* codeReadAt)
{
    const Row& h = r.voucher.header;
    const QString kind = h.text(QStringLiteral("Loaict")), code = h.text(QStringLiteral("sohieuct"));
    // The declared right, as the write guard refuses it first.
    if (const QString refused = ctx.refusal(rightArea(kVoucherWriter.right)); !refused.isEmpty())
        return refused;
    if (const QString why = checkHeader(kind, h.text(QStringLiteral("SOCT")), code, h.text(QStringLiteral("Ngayct")),
                                        h.text(QStringLiteral("Ngaynhap")), ctx.lockDate);
        !why.isEmpty())
        return why;
    if (!codeReadAt)
        return QString();
    // The engine's change count of the finance file taken first tells,
    // inside the transaction, whether this verdict may have gone stale.
    *codeReadAt = financeVersion(ctx);
    const QString why = checkCode(ctx.db(), ctx.finance, kind, code, r.edit ? qint64(h.number(QStringLiteral("id"))) : 0);
    if (!why.isEmpty() && proposedPrefix(r)) {
        // Taken by now: the save moves it on, reading the code again.
        *codeReadAt = QVariant();
        return QString();
    }
    return why;
}

QString askBeforeSave(const WriteContext& ctx, SaveRequest& r, const std::function<bool(const QString&)>& ask,
                      const std::function<qint64(const QString&, const QString&)>& pickAsset)
{
    QList<Row>& lines = r.voucher.lines;
    QList<AssetLine>& typed = r.assetLines;
    typed.clear();
    typed.reserve(lines.size());
    const bool unc = factsOf(r.voucher.header.text(QStringLiteral("Loaict"))).paymentOrder;
    bool postsAssets = false;
    for (const Row& l : lines) {
        typed << AssetLine::of(l);
        postsAssets = postsAssets || (!unc && typed.last().kind != AssetPostingKind::None);
    }
    r.answers = {};
    if (!postsAssets)
        return QString();
    // An asset kind typed rather than picked makes its asset as a pick does.
    if (const QString why = completeTypedKinds(ctx, lines, typed); !why.isEmpty())
        return why;
    // The asset questions are answered before the files are locked.
    r.answers = askAssetQuestions(ctx, lines, typed, ask, pickAsset);
    return QString();
}

SaveResult saveVoucher(const WriteContext& ctx, const Voucher& v, const SaveOptions& opt)
{
    SaveRequest r;
    r.voucher = v;
    r.edit = opt.edit;
    r.numberProposed = opt.numberProposed;
    r.reservedPaymentLines = opt.reservedPaymentLines;
    r.clock = opt.clock;
    // The questions only once the header and the lines would pass.
    QString why = refusalBeforeSave(ctx, r);
    if (why.isEmpty() && v.lines.isEmpty())
        why = saveFailedMessage();
    if (why.isEmpty())
        why = askBeforeSave(ctx, r, opt.ask, opt.pickAsset);
    if (why.isEmpty())
        return saveVoucher(ctx, r);
    SaveResult refused;
    refused.message = why;
    return refused;
}

SaveResult saveVoucher(const WriteContext& ctx, const SaveRequest& req)
{
    Write<SaveResult> w(ctx, kVoucherWriter);
    db::Session& s = ctx.db();
    Row h = req.voucher.header;
    const QString kind = h.text(QStringLiteral("Loaict"));
    const KindFacts k = factsOf(kind);
    const bool unc = k.paymentOrder;
    QString code = h.text(QStringLiteral("sohieuct"));
    const QString date = h.text(QStringLiteral("Ngayct")), entry = h.text(QStringLiteral("Ngaynhap"));
    const qint64 editId = req.edit ? qint64(h.number(QStringLiteral("id"))) : 0;
    const QString hTable = ctx.finance.qualify(k.headerTable);
    const QString lTable = ctx.finance.qualify(k.lineTable);

    if (w.refused())
        return w.result;
    if (const QString why = refusalBeforeSave(ctx, req); !why.isEmpty())
        return w.refuse(why);
    QList<Row> lines = req.voucher.lines;
    // Each line's asset posting as askBeforeSave read it: a request that
    // skipped it is refused rather than saved without its postings.
    QList<AssetLine> typed = req.assetLines;
    if (lines.isEmpty() || typed.size() != lines.size())
        return w.refuse(saveFailedMessage());
    bool postsAssets = false;
    for (const AssetLine& t : typed)
        postsAssets = postsAssets || (!unc && t.kind != AssetPostingKind::None);

    if (!w.begin(savedFiles(ctx, unc, postsAssets, editId, lTable)))
        return w.fail(QStringLiteral("bắt đầu"));
    // Two machines can reach here with one code: the test that counts is
    // the one inside the transaction, read again unless the finance file is
    // as it was when the code was read (only this connection wrote it since,
    // and it saved no voucher meanwhile).
    const bool codeStillChecked = req.codeReadAt.isValid() && financeVersion(ctx) == req.codeReadAt;
    if (!codeStillChecked)
        if (const QString why = checkCode(s, ctx.finance, kind, code, editId); !why.isEmpty()) {
            // A number the window proposed that another voucher took
            // meanwhile moves on; one the user chose is refused.
            const std::optional<QString> prefix = proposedPrefix(req);
            if (!prefix)
                return w.refuse(why);
            const std::optional<qint64> n = nextFreeNumber(ctx, kind, *prefix, qint64(h.number(QStringLiteral("SOCT"))));
            if (!n)
                return w.fail(QStringLiteral("số chứng từ"));
            code = *prefix + QString::number(*n);
            h.set(QStringLiteral("SOCT"), *n);
            h.set(QStringLiteral("sohieuct"), code);
            w.result.renumbered = true;
        }
    // The lock date the file holds now: another machine may have locked
    // the books since the window took its context.
    const WriteContext& now = w.current();
    if (now.lockDate != ctx.lockDate)
        if (const QString why = checkHeader(kind, h.text(QStringLiteral("SOCT")), code, date, entry, now.lockDate);
            !why.isEmpty())
            return w.refuse(why);
    if (req.edit) {
        if (const QString why = checkMayChange(now, editId, kind); !why.isEmpty())
            return w.refuse(why);
    }

    // The lines' amounts as they were typed or loaded; the total from them.
    AmountSum total;
    for (int i = 0; i < lines.size(); ++i) {
        const LineAmounts& amounts = typed[i].amounts;
        amounts.storeInto(lines[i]);
        total.add(amounts[LineAmount::Vnd]);
    }
    h.set(QStringLiteral("tsovnd"), total.stored());
    h.set(QStringLiteral("Strtsovnd"), total.shownWhole());
    h.set(QStringLiteral("ngayctchuan"), NgayChuan(date));
    h.set(QStringLiteral("ngaynhapchuan"), NgayChuan(entry));

    // Header.
    const QStringList hCols = s.columns(ctx.finance.schemaName(), k.headerTable);
    qint64 id = editId;
    QList<Row> oldLines;
    bool oldStock = false;
    db::Recordset oldMaterials;
    if (req.edit) {
        if (!writeRow(s, hTable, hCols, h, QStringLiteral("id")) || s.changes() != 1)
            return w.fail(QStringLiteral("sửa chứng từ"));
        oldLines = readRows(s, QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid").arg(lTable), {id});
        if (!unc) {
            oldStock = KtrabuttoanVTTS(kind, oldLines).stock;
            oldMaterials = materials::voucherMaterials(ctx, id);
        }
    } else {
        h.remove(QStringLiteral("id"));
        if (!insertRow(s, hTable, hCols, h))
            return w.fail(QStringLiteral("thêm chứng từ"));
        id = s.lastInsertId();
        if (!unc && !s.exec(QStringLiteral("UPDATE %1 SET IDloaict = id WHERE id = ?").arg(hTable), {id}))
            return w.fail(QStringLiteral("thêm chứng từ"));
    }
    for (Row& l : lines)
        l.set(QStringLiteral("idct"), id);

    bool newStock = false;
    if (!unc)
        for (const Row& l : lines)
            newStock |= isStockLine(l);
    if ((oldStock || newStock) && !materials::deleteStockRows(ctx, id))
        return w.fail(QStringLiteral("xoá vật tư"));
    if (req.edit && !s.exec(QStringLiteral("DELETE FROM %1 WHERE idct = ?").arg(lTable), {id}))
        return w.fail(QStringLiteral("xoá dòng"));

    // Asset postings.
    if (!unc) {
        if (req.edit && !dropRemovedAssetRows(ctx, oldLines, lines))
            return w.fail(QStringLiteral("tài sản"));
        AssetPostingContext a;
        a.voucherId = id;
        a.code = code;
        a.date = date;
        a.entryDate = entry;
        if (req.clock)
            a.clock = req.clock;
        for (int i = 0; i < lines.size(); ++i) {
            if (typed[i].kind == AssetPostingKind::None)
                continue;
            req.answers.answerFor(a, i);
            if (!GhiTaiSanTuButToan(ctx, a, lines, typed, i))
                return w.fail(QStringLiteral("tài sản"));
        }
    }

    // Lines.
    const bool closing = k.closing;
    for (Row& l : lines) {
        if (closing)
            l.set(QStringLiteral("IDnganhangno"), 9999);
        if (unc) {
            // The name, unit and kind name stay with the line; their own
            // columns hold the marks of the taking and the order's code.
            l.set(QStringLiteral("itemName"), l.text(QStringLiteral("tenvtts")));
            l.set(QStringLiteral("itemUnit"), l.text(QStringLiteral("donvitinh")));
            l.set(QStringLiteral("itemKindName"), l.text(QStringLiteral("tenloaivtts")));
            l.set(QStringLiteral("donvitinh"), QString());
            l.set(QStringLiteral("tenloaivtts"), code + QStringLiteral(" (") + date.left(5) + u')');
            l.set(QStringLiteral("linkctts"), NgayChuan(date));
        }
    }
    const QStringList lCols = s.columns(ctx.finance.schemaName(), k.lineTable);
    for (const Row& l : lines)
        if (!insertRow(s, lTable, lCols, l))
            return w.fail(QStringLiteral("ghi dòng"));

    if (!unc) {
        if ((oldStock || newStock) && !materials::CapNhatVatTuChungTu(ctx, id, oldStock ? &oldMaterials : nullptr))
            return w.fail(QStringLiteral("vật tư"));
        if (!replaceSummary(ctx, id, buildSummary(lines, id, k.carryOver)))
            return w.fail(QStringLiteral("bảng tổng hợp"));
    }
    if (!takePaymentLines(ctx, req.reservedPaymentLines))
        return w.fail(QStringLiteral("dòng UNC"));
    w.result.id = id;
    w.result.lines = lines;
    w.result.number = h.value(QStringLiteral("SOCT"));
    w.result.code = code;
    w.result.staleCarry = staleCarry(ctx, !unc, oldStock || newStock);
    return w.commit({ctx.finance});
}

DeleteResult deleteVoucher(const WriteContext& ctx, qint64 id, const QString& kind)
{
    Write<DeleteResult> w(ctx, kVoucherWriter);
    if (w.refused())
        return w.result;
    db::Session& s = ctx.db();
    const bool unc = isPaymentOrder(kind);
    const QString lTable = ctx.finance.qualify(lineTable(kind));
    // The assets file only when a line moved an asset, which the delete
    // takes away.
    const QList<db::Database> files =
        !unc && movedAnAsset(ctx, id, lTable) ? QList<db::Database>{ctx.finance, ctx.assets} : QList<db::Database>{ctx.finance};
    if (!w.begin(files))
        return w.fail(QStringLiteral("bắt đầu"));
    if (const QString why = checkMayChange(w.current(), id, kind); !why.isEmpty())
        return w.refuse(why);
    const QList<Row> lines =
        readRows(s, QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid").arg(lTable), {id});
    const PostingFlags f = KtrabuttoanVTTS(kind, lines);
    if (!lines.isEmpty() && f.stock) {
        db::Recordset moved = materials::voucherMaterials(ctx, id);
        if (!moved.ok() || !materials::deleteStockRows(ctx, id) || !materials::recomputeStock(ctx, moved))
            return w.fail(QStringLiteral("xoá vật tư"));
    }
    if (!lines.isEmpty() && (f.assetIncrease || f.assetDecrease)) {
        const QString nghm = ctx.assets.qualify(QStringLiteral("ChitietNGHM"));
        const QString assetAccounts = QStringLiteral(",211,213,005,");
        for (const Row& l : lines) {
            const QString link = l.text(QStringLiteral("linkCTTS")), type = l.text(QStringLiteral("LoaibuttoanTS"));
            if (!(inList(leftN(l.text(QStringLiteral("matkno")), 3), assetAccounts) ||
                  inList(leftN(l.text(QStringLiteral("matkco")), 3), assetAccounts)) ||
                (l.text(QStringLiteral("tenvtts")) + l.text(QStringLiteral("masovtts"))).trimmed().isEmpty() ||
                link.isEmpty() || type.isEmpty())
                continue;
            const QList<Row> mov = readRows(s, QStringLiteral("SELECT ID, IDTSCD FROM %1 WHERE linkCTTS = ?").arg(nghm), {link});
            if (mov.isEmpty())
                continue;
            const qint64 asset = qint64(mov.first().number(QStringLiteral("IDTSCD")));
            bool ok = true;
            if (assetPostingKindOf(type) == AssetPostingKind::Increase) {
                for (const char* t : {"suachuaTSCD", "chuyengiaoTSCD", "chitietNGHM"})
                    ok = ok && s.exec(QStringLiteral("DELETE FROM %1 WHERE IDTSCD = ?").arg(ctx.assets.qualify(QLatin1String(t))),
                                      {asset});
                ok = ok && s.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(ctx.assets.qualify(QStringLiteral("TSCD"))),
                                  {asset});
            } else {
                ok = s.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(nghm), {mov.first().value(QStringLiteral("ID"))}) &&
                     recomputeAsset(ctx, asset);
            }
            if (!ok)
                return w.fail(QStringLiteral("xoá tài sản"));
        }
    }
    bool ok = s.exec(QStringLiteral("DELETE FROM %1 WHERE idct = ?").arg(lTable), {id});
    if (!unc)
        ok = ok && s.exec(QStringLiteral("DELETE FROM %1 WHERE idct = ?")
                              .arg(ctx.finance.qualify(QStringLiteral("tonghopchitietct"))),
                          {id});
    ok = ok && s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(ctx.finance.qualify(headerTable(kind))), {id});
    if (!ok)
        return w.fail(QStringLiteral("xoá chứng từ"));
    w.result.staleCarry = staleCarry(ctx, !unc && !lines.isEmpty(), f.stock);
    return w.commit({ctx.finance});
}

WriteResult saveSummaryEdit(const WriteContext& ctx, qint64 id, const QString& kind, const QList<Row>& rows)
{
    Write<> w(ctx, kVoucherWriter);
    if (w.refused())
        return w.result;
    if (isPaymentOrder(kind)) {
        w.result.ok = true;
        return w.result;
    }
    if (!w.begin({ctx.finance}))
        return w.fail(QStringLiteral("bắt đầu"));
    if (const QString why = checkMayChange(w.current(), id, kind); !why.isEmpty())
        return w.refuse(why);
    if (!replaceSummary(ctx, id, rows))
        return w.fail(QStringLiteral("bảng tổng hợp"));
    return w.commit({ctx.finance});
}

WriteResult rebuildSummary(const WriteContext& ctx, qint64 id)
{
    Write<> w(ctx, kVoucherWriter);
    if (w.refused())
        return w.result;
    db::Session& s = ctx.db();
    if (!w.begin({ctx.finance}))
        return w.fail(QStringLiteral("bắt đầu"));
    const QList<Row> h = readRows(s, QStringLiteral("SELECT Loaict FROM %1 WHERE id = ?").arg(ctx.finance.qualify(QStringLiteral("chungtu"))), {id});
    if (h.isEmpty()) {
        w.rollback();
        w.result.ok = true;
        return w.result;
    }
    const QList<Row> lines = readRows(
        s, QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid").arg(ctx.finance.qualify(QStringLiteral("chitietct"))),
        {id});
    if (!replaceSummary(ctx, id, buildSummary(lines, id, isCarryOverKind(h.first().text(QStringLiteral("Loaict"))))))
        return w.fail(QStringLiteral("bảng tổng hợp"));
    return w.commit();
}

WriteResult releasePaymentLines(const WriteContext& ctx, const QList<qint64>& ids)
{
    Write<> w(ctx, kVoucherWriter);
    if (ids.isEmpty()) {
        w.result.ok = true;
        return w.result;
    }
    if (w.refused())
        return w.result;
    if (!w.begin({ctx.finance}))
        return w.fail(QStringLiteral("trả dòng UNC"));
    if (!ctx.db().exec(QStringLiteral("UPDATE %1 SET tenvtts = '', donvitinh = '' WHERE donvitinh = '2' AND id IN (%2)")
                           .arg(ctx.finance.qualify(QStringLiteral("chitietUNC")), idList(ids))))
        return w.fail(QStringLiteral("trả dòng UNC"));
    return w.commit();
}

bool takePaymentLines(const WriteContext& ctx, const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return true;
    return ctx.db().exec(QStringLiteral("UPDATE %1 SET tenvtts = '', donvitinh = '1' WHERE donvitinh = '2' AND id IN (%2)")
                             .arg(ctx.finance.qualify(QStringLiteral("chitietUNC")), idList(ids)));
}

QString copyLinesToScratch(const WriteContext& ctx, qint64 id, const QString& kind)
{
    db::Session& s = ctx.db();
    // The scratch lines are the work database's: no wait for another machine.
    WorkTransaction tx(s);
    if (!tx.ok())
        return writeFailure(ctx, QStringLiteral("Ghi chứng từ (bắt đầu)"), saveFailedMessage());
    const QString temp = ctx.work.qualify(QStringLiteral("chitietcttemp"));
    if (!s.exec(QStringLiteral("DELETE FROM ") + temp))
        return writeFailure(ctx, QStringLiteral("Ghi chứng từ (xoá dòng tạm)"), saveFailedMessage());
    const QList<Row> lines = readRows(s,
                                      QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid, id")
                                          .arg(ctx.finance.qualify(lineTable(kind))),
                                      {id});
    const QStringList cols = s.columns(ctx.work.schemaName(), QStringLiteral("chitietcttemp"));
    for (Row l : lines) {
        // A payment order's line shows the name, unit and kind name it was
        // typed with.
        if (isPaymentOrder(kind) && !(l.text(QStringLiteral("itemName")) + l.text(QStringLiteral("itemUnit")) +
                                      l.text(QStringLiteral("itemKindName")))
                                         .isEmpty()) {
            l.set(QStringLiteral("tenvtts"), l.text(QStringLiteral("itemName")));
            l.set(QStringLiteral("donvitinh"), l.text(QStringLiteral("itemUnit")));
            l.set(QStringLiteral("tenloaivtts"), l.text(QStringLiteral("itemKindName")));
        }
        if (!insertRow(s, temp, cols, l))
            return writeFailure(ctx, QStringLiteral("Ghi chứng từ (chép dòng tạm)"), saveFailedMessage());
    }
    return tx.commit() ? QString() : writeFailure(ctx, QStringLiteral("Ghi chứng từ (kết thúc)"), saveFailedMessage());
}

bool storeLineDefaults(const WriteContext& ctx, const QList<Row>& lines)
{
    db::Session& s = ctx.db();
    // The scratch lines are the work database's: no wait for another machine.
    WorkTransaction tx(s);
    if (!tx.ok())
        return false;
    const QString temp = ctx.work.qualify(QStringLiteral("chitietcttemp"));
    for (const Row& l : lines) {
        if (l.number(QStringLiteral("id")) <= 0)
            continue;
        if (!s.exec(QStringLiteral("UPDATE %1 SET tennguonkinhphino = ?, tennguonkinhphico = ?, loaitien = ? WHERE id = ?")
                        .arg(temp),
                    {l.text(QStringLiteral("tennguonkinhphino")), l.text(QStringLiteral("tennguonkinhphico")),
                     l.text(QStringLiteral("loaitien")), l.value(QStringLiteral("id"))}))
            return false;
    }
    return tx.commit();
}

} // namespace vouchers
