#include "vouchers/voucherwriter.h"

#include "platform/db/recordset.h"
#include "core/changestamp.h"
#include "startup/datafiles.h"
#include "core/dates.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/worktransaction.h"
#include "core/writefailure.h"
#include "core/writecontext.h"
#include "materials/stockpostings.h"
#include "vouchers/vouchersummary.h"

namespace vouchers {

namespace {

QString headerTable(const QString& kind) { return isPaymentOrder(kind) ? QStringLiteral("UNC") : QStringLiteral("chungtu"); }
QString lineTable(const QString& kind) { return isPaymentOrder(kind) ? QStringLiteral("chitietUNC") : QStringLiteral("chitietct"); }

QString idList(const QList<qint64>& ids)
{
    QStringList s;
    for (qint64 id : ids)
        s << QString::number(id);
    return s.join(u',');
}

// A failed statement: logged with the engine's words; the user is told the
// cause when it is one to act on (another machine's long write, a full disk,
// a file or folder without write permission), else the save's own message.
QString failed(const WriteContext& ctx, const QString& where)
{
    return writeFailure(ctx, QStringLiteral("Ghi chứng từ (") + where + u')', saveFailedMessage());
}

void stamp(const WriteContext& ctx)
{
    bool due = false;
    GhiLanCapNhat(ctx.finance, QStringLiteral("khoa"), due, false);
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

// The files a save writes: the finance file (the voucher, its lines, its
// summary and its stock postings), and the assets file when a line posts an
// asset or the stored lines of an edited voucher carry an asset movement
// that the edit may take away.
QStringList savedFiles(const WriteContext& ctx, bool paymentOrder, const QList<Row>& lines, qint64 editId,
                       const QString& lineTable)
{
    QStringList files{ctx.finance.schemaName()};
    if (paymentOrder)
        return files;
    bool assets = false;
    for (const Row& l : lines)
        assets = assets || !l.text(QStringLiteral("LoaibuttoanTS")).isEmpty();
    if (!assets && editId > 0)
        assets = ctx.db()
                     .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE idct = ? AND trim(ifnull(LinkCTTS, '')) <> ''")
                                 .arg(lineTable),
                             {editId})
                     .toLongLong() != 0;
    if (assets)
        files << ctx.assets.schemaName();
    return files;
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

SaveResult saveVoucher(const WriteContext& ctx, const Voucher& v, const SaveOptions& opt)
{
    SaveResult res;
    db::Session& s = ctx.db();
    Row h = v.header;
    const QString kind = h.text(QStringLiteral("Loaict"));
    const bool unc = isPaymentOrder(kind);
    const QString code = h.text(QStringLiteral("sohieuct"));
    const QString date = h.text(QStringLiteral("Ngayct")), entry = h.text(QStringLiteral("Ngaynhap"));
    const qint64 editId = opt.edit ? qint64(h.number(QStringLiteral("id"))) : 0;
    const QString hTable = ctx.finance.qualify(headerTable(kind));
    const QString lTable = ctx.finance.qualify(lineTable(kind));

    // The window stops a view-only user; the writer does not rely on it.
    res.message = ctx.refusal(QStringLiteral("k"));
    if (!res.message.isEmpty())
        return res;
    res.message = checkHeader(kind, h.text(QStringLiteral("SOCT")), code, date, entry, ctx.lockDate);
    if (!res.message.isEmpty())
        return res;
    if (v.lines.isEmpty()) {
        res.message = saveFailedMessage();
        return res;
    }

    // The asset questions are answered before the files are locked.
    const AssetAnswers answers =
        isPaymentOrder(kind) ? AssetAnswers{} : askAssetQuestions(ctx, v.lines, opt.ask, opt.pickAsset);

    db::Transaction tx(s, savedFiles(ctx, unc, v.lines, editId, lTable));
    if (!tx.ok()) {
        res.message = failed(ctx, QStringLiteral("bắt đầu"));
        return res;
    }
    // Two machines can reach here with one code: the test that counts is
    // the one inside the transaction.
    res.message = checkCode(s, ctx.finance, kind, code, editId);
    if (!res.message.isEmpty())
        return res;
    if (opt.edit) {
        res.message = checkMayChange(ctx, editId, kind);
        if (!res.message.isEmpty())
            return res;
    }

    // Numbers from their texts, the total from the lines.
    QList<Row> lines = v.lines;
    double total = 0;
    for (Row& l : lines) {
        for (const char* f : {"sotienvnd", "soluong", "dongia", "tygia", "sotienngoaite"})
            l.set(QLatin1String(f), DocSo(l.text(QStringLiteral("str") + QLatin1String(f)), 1000));
        total += l.number(QStringLiteral("sotienvnd"));
    }
    h.set(QStringLiteral("tsovnd"), total);
    h.set(QStringLiteral("Strtsovnd"), DinhDangSo(total / 1000.0, 0));
    h.set(QStringLiteral("ngayctchuan"), NgayChuan(date));
    h.set(QStringLiteral("ngaynhapchuan"), NgayChuan(entry));

    // Header.
    const QStringList hCols = s.columns(ctx.finance.schemaName(), headerTable(kind));
    qint64 id = editId;
    QList<Row> oldLines;
    bool oldStock = false;
    db::Recordset oldMaterials;
    if (opt.edit) {
        if (!writeRow(s, hTable, hCols, h, QStringLiteral("id")) || s.changes() != 1) {
            res.message = failed(ctx, QStringLiteral("sửa chứng từ"));
            return res;
        }
        oldLines = readRows(s, QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid").arg(lTable), {id});
        if (!unc) {
            oldStock = KtrabuttoanVTTS(kind, oldLines).stock;
            oldMaterials = materials::voucherMaterials(ctx, id);
        }
    } else {
        h.remove(QStringLiteral("id"));
        if (!insertRow(s, hTable, hCols, h)) {
            res.message = failed(ctx, QStringLiteral("thêm chứng từ"));
            return res;
        }
        id = s.lastInsertId();
        if (!unc && !s.exec(QStringLiteral("UPDATE %1 SET IDloaict = id WHERE id = ?").arg(hTable), {id})) {
            res.message = failed(ctx, QStringLiteral("thêm chứng từ"));
            return res;
        }
    }
    for (Row& l : lines)
        l.set(QStringLiteral("idct"), id);

    bool newStock = false;
    if (!unc)
        for (const Row& l : lines)
            newStock |= isStockLine(l);
    if ((oldStock || newStock) && !materials::deleteStockRows(ctx, id)) {
        res.message = failed(ctx, QStringLiteral("xoá vật tư"));
        return res;
    }
    if (opt.edit && !s.exec(QStringLiteral("DELETE FROM %1 WHERE idct = ?").arg(lTable), {id})) {
        res.message = failed(ctx, QStringLiteral("xoá dòng"));
        return res;
    }

    // Asset postings.
    if (!unc) {
        if (opt.edit && !dropRemovedAssetRows(ctx, oldLines, lines)) {
            res.message = failed(ctx, QStringLiteral("tài sản"));
            return res;
        }
        AssetPostingContext a;
        a.voucherId = id;
        a.code = code;
        a.date = date;
        a.entryDate = entry;
        if (opt.clock)
            a.clock = opt.clock;
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].text(QStringLiteral("LoaibuttoanTS")).isEmpty())
                continue;
            answers.answerFor(a, i);
            if (!GhiTaiSanTuButToan(ctx, a, lines, i)) {
                res.message = failed(ctx, QStringLiteral("tài sản"));
                return res;
            }
        }
    }

    // Lines.
    const bool closing = isClosingKind(kind);
    for (Row& l : lines) {
        if (closing)
            l.set(QStringLiteral("IDnganhangno"), 9999);
        if (unc) {
            l.set(QStringLiteral("donvitinh"), QString());
            l.set(QStringLiteral("tenloaivtts"), code + QStringLiteral(" (") + date.left(5) + u')');
            l.set(QStringLiteral("linkctts"), NgayChuan(date));
        }
    }
    const QStringList lCols = s.columns(ctx.finance.schemaName(), lineTable(kind));
    for (const Row& l : lines)
        if (!insertRow(s, lTable, lCols, l)) {
            res.message = failed(ctx, QStringLiteral("ghi dòng"));
            return res;
        }

    if (!unc) {
        if ((oldStock || newStock) && !materials::CapNhatVatTuChungTu(ctx, id, oldStock ? &oldMaterials : nullptr)) {
            res.message = failed(ctx, QStringLiteral("vật tư"));
            return res;
        }
        if (!replaceSummary(ctx, id, buildSummary(lines, id, isCarryOverKind(kind)))) {
            res.message = failed(ctx, QStringLiteral("bảng tổng hợp"));
            return res;
        }
    }
    if (!takePaymentLines(ctx, opt.reservedPaymentLines)) {
        res.message = failed(ctx, QStringLiteral("dòng UNC"));
        return res;
    }
    stamp(ctx);
    if (!tx.commit()) {
        res.message = failed(ctx, QStringLiteral("kết thúc"));
        return res;
    }
    res.ok = true;
    res.id = id;
    res.lines = lines;
    res.message.clear();
    return res;
}

QString deleteVoucher(const WriteContext& ctx, qint64 id, const QString& kind)
{
    db::Session& s = ctx.db();
    const bool unc = isPaymentOrder(kind);
    db::Transaction tx(s);
    if (!tx.ok())
        return failed(ctx, QStringLiteral("bắt đầu"));
    const QString refused = checkMayChange(ctx, id, kind);
    if (!refused.isEmpty())
        return refused;
    const QString lTable = ctx.finance.qualify(lineTable(kind));
    const QList<Row> lines =
        readRows(s, QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid").arg(lTable), {id});
    const PostingFlags f = KtrabuttoanVTTS(kind, lines);
    if (!lines.isEmpty() && f.stock) {
        db::Recordset moved = materials::voucherMaterials(ctx, id);
        if (!moved.ok() || !materials::deleteStockRows(ctx, id) || !materials::recomputeStock(ctx, moved))
            return failed(ctx, QStringLiteral("xoá vật tư"));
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
            if (like(type, QStringLiteral("Ghi t?ng TS"))) {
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
                return failed(ctx, QStringLiteral("xoá tài sản"));
        }
    }
    bool ok = s.exec(QStringLiteral("DELETE FROM %1 WHERE idct = ?").arg(lTable), {id});
    if (!unc)
        ok = ok && s.exec(QStringLiteral("DELETE FROM %1 WHERE idct = ?")
                              .arg(ctx.finance.qualify(QStringLiteral("tonghopchitietct"))),
                          {id});
    ok = ok && s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(ctx.finance.qualify(headerTable(kind))), {id});
    if (!ok)
        return failed(ctx, QStringLiteral("xoá chứng từ"));
    stamp(ctx);
    if (!tx.commit())
        return failed(ctx, QStringLiteral("kết thúc"));
    return QString();
}

QString saveSummaryEdit(const WriteContext& ctx, qint64 id, const QString& kind, const QList<Row>& rows)
{
    if (const QString refused = ctx.refusal(QStringLiteral("k")); !refused.isEmpty())
        return refused;
    if (isPaymentOrder(kind))
        return QString();
    db::Transaction tx(ctx.db(), {ctx.finance.schemaName()});
    if (!tx.ok())
        return failed(ctx, QStringLiteral("bắt đầu"));
    const QString refused = checkMayChange(ctx, id, kind);
    if (!refused.isEmpty())
        return refused;
    if (!replaceSummary(ctx, id, rows))
        return failed(ctx, QStringLiteral("bảng tổng hợp"));
    stamp(ctx);
    return tx.commit() ? QString() : failed(ctx, QStringLiteral("kết thúc"));
}

QString rebuildSummary(const WriteContext& ctx, qint64 id)
{
    db::Session& s = ctx.db();
    db::Transaction tx(s, {ctx.finance.schemaName()});
    if (!tx.ok())
        return failed(ctx, QStringLiteral("bắt đầu"));
    const QList<Row> h = readRows(s, QStringLiteral("SELECT Loaict FROM %1 WHERE id = ?").arg(ctx.finance.qualify(QStringLiteral("chungtu"))), {id});
    if (h.isEmpty())
        return QString();
    const QList<Row> lines = readRows(
        s, QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid").arg(ctx.finance.qualify(QStringLiteral("chitietct"))),
        {id});
    if (!replaceSummary(ctx, id, buildSummary(lines, id, isCarryOverKind(h.first().text(QStringLiteral("Loaict"))))))
        return failed(ctx, QStringLiteral("bảng tổng hợp"));
    return tx.commit() ? QString() : failed(ctx, QStringLiteral("kết thúc"));
}

bool releasePaymentLines(const WriteContext& ctx, const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return true;
    db::Transaction tx(ctx.db(), {ctx.finance.schemaName()});
    if (!tx.ok())
        return false;
    if (!ctx.db().exec(QStringLiteral("UPDATE %1 SET tenvtts = '', donvitinh = '' WHERE donvitinh = '2' AND id IN (%2)")
                           .arg(ctx.finance.qualify(QStringLiteral("chitietUNC")), idList(ids)))) {
        GhiLog(QStringLiteral("Trả dòng UNC : ") + ctx.db().lastError());
        return false;
    }
    return tx.commit();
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
        return failed(ctx, QStringLiteral("bắt đầu"));
    const QString temp = ctx.work.qualify(QStringLiteral("chitietcttemp"));
    if (!s.exec(QStringLiteral("DELETE FROM ") + temp))
        return failed(ctx, QStringLiteral("xoá dòng tạm"));
    const QList<Row> lines = readRows(s,
                                      QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid, id")
                                          .arg(ctx.finance.qualify(lineTable(kind))),
                                      {id});
    const QStringList cols = s.columns(ctx.work.schemaName(), QStringLiteral("chitietcttemp"));
    for (const Row& l : lines)
        if (!insertRow(s, temp, cols, l))
            return failed(ctx, QStringLiteral("chép dòng tạm"));
    return tx.commit() ? QString() : failed(ctx, QStringLiteral("kết thúc"));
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
