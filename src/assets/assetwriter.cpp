// Writers of the asset window: the register save over the assets and work
// files and its delete over the assets file, the yearly depreciation save and
// delete over the assets file and, for the year's voucher (written through
// the voucher writer), the finance file.
#include "assets/assetwriter.h"

#include "assets/assetnumbering.h"
#include "platform/db/recordset.h"
#include "core/assetcalc.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/writecontext.h"
#include "core/worktransaction.h"
#include "core/writer.h"
#include "vouchers/voucheramount.h"
#include "vouchers/voucherwriter.h"

#include <algorithm>
#include <cmath>

namespace assets {

using vouchers::Row;

namespace {

const QString kVoucherKind = QStringLiteral("Chứng từ tính hao mòn TSCĐ");

// Columns of `table` in `into` that `from` also has, leaving out `id`.
QStringList sharedColumns(db::Session& s, const db::Database& into, const QString& table, const db::Database& from,
                          const QString& twin)
{
    // Column names are matched without regard to case and come back in the spelling and order of
    // `into`. Both copy statements below build their INSERT list and SELECT list from this one
    // result, so the two stay aligned position by position. With `id` left out, a copied row gets
    // a key of its own in the target.
    QStringList out;
    QStringList other;
    for (const QString& c : s.columns(from.schemaName(), twin))
        other << c.toLower();
    for (const QString& c : s.columns(into.schemaName(), table))
        if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0 && other.contains(c.toLower()))
            out << c;
    return out;
}

// Runs inside the transaction its callers have open, after their ledger rows are written. They
// turn false into a failure of the whole write, so rows are not kept with running values that do
// not match them.
bool recompute(const WriteContext& ctx, const QList<qint64>& ids, const Progress& progress = {})
{
    return recomputeAssets(ctx.db(), ctx.assets, ids, 0, progress);
}

// The context in which the depreciation voucher is written and deleted:
// the caller's, given the accounting right K, which the asset right stands
// for when the program itself writes the year's voucher.
WriteContext depreciationVoucherContext(const WriteContext& ctx)
{
    // The right is added to a copy, so it reaches the voucher writer's calls and the caller's own
    // rights stay as they were.
    WriteContext depreciationContext = ctx;
    depreciationContext.rights += QStringLiteral("-Ks");
    return depreciationContext;
}

QString lockMessage(const WriteContext& ctx)
{
    return QStringLiteral("Chỉ được nhập ngày chứng từ hoặc ngày nhập sau ngày khoá sổ kế toán ") + ctx.lockDate;
}

// The old voucher may go only when it lies after the lock date.
bool afterLockDate(const WriteContext& ctx, qint64 id)
{
    const db::Recordset r =
        ctx.db().query(QStringLiteral("SELECT ngayctchuan, ngaynhapchuan FROM %1 WHERE ID = ?")
                           .arg(ctx.finance.qualify(QStringLiteral("chungtu"))),
                       {id});
    if (!r.ok() || r.recordCount() == 0)
        return true;
    const QString lock = ctx.lockKey();
    // The keys are compared as text, which follows the calendar only while both are written year
    // first, as in 20231231. Both dates must lie strictly after the lock: a voucher dated on the
    // lock date itself is held back, and so is one with an empty date key.
    return r.valueAt(0, 0).toString() > lock && r.valueAt(0, 1).toString() > lock;
}

// Deletes the year's old depreciation voucher when there is one; it may go
// only when it lies after the lock date. "" when done, else the message;
// what of a carried year the delete made out of date is added to `stale`.
QString deleteOldVoucher(const WriteContext& ctx, carrymark::Carried& stale)
{
    // An id of 0 means the year has no voucher yet. That counts as done, so a first save and a
    // repeated save can take the same path.
    const qint64 old = depreciationVoucher(ctx);
    if (!old)
        return QString();
    if (!afterLockDate(ctx, old))
        return lockMessage(ctx);
    // Through the voucher writer, like any voucher: everything it posted
    // goes with it.
    const vouchers::DeleteResult r = vouchers::deleteVoucher(depreciationVoucherContext(ctx), old, kVoucherKind);
    // Added to what the caller already holds rather than assigned, because saveDepreciation joins
    // the marks of the new voucher to the same value afterwards.
    stale |= r.staleCarry;
    return messageOf(r);
}

} // namespace

QString saveFailedMessage() { return vouchers::saveFailedMessage(); }

QString checkAsset(const Row& h, bool isNew)
{
    // Each failure starts with its own line break, so the "(căn trái)" put in front at the end
    // stands on the first line and an empty `m` still means that the header passed.
    QString m;
    const auto add = [&m](const char* line) { m += QStringLiteral("\r\n") + QString::fromUtf8(line); };
    if (h.text(QStringLiteral("MaloaiTS")).trimmed().isEmpty() || h.text(QStringLiteral("TenloaiTS")).trimmed().isEmpty())
        add(" - Phải dùng F5 để nhập đủ tên loại TS và mã loại TS;");
    if (h.text(QStringLiteral("TenTS")).trimmed().isEmpty())
        add(" - Phải nhập tên TS;");
    const QString rate = h.text(QStringLiteral("Strtylehaomon"));
    const QString code = h.text(QStringLiteral("MaloaiTS")).trimmed();
    // An empty code gives a null character, which equals neither '6' nor '7', so the rate of an
    // asset without a kind is still checked.
    const QChar first = code.isEmpty() ? QChar() : code.at(0);
    // A blank rate passes. One that is filled in must be above 0 and at most 100: 100 passes, 0
    // and 101 do not. Kinds whose code begins with 6 or 7 are exempt.
    if (!rate.trimmed().isEmpty() && (DocSo(rate, 1) <= 0 || DocSo(rate, 1) > 100) && first != u'6' && first != u'7')
        add(" - Phải nhập tỷ lệ hao mòn là một số từ 1 đến 100");
    if (isNew && h.text(QStringLiteral("StrNguyengia")).trimmed().isEmpty())
        add(" - Phải nhập nguyên giá của tài sản;");
    if (h.text(QStringLiteral("Donvitinh")).trimmed().isEmpty())
        add(" - Phải nhập đơn vị tính tài sản;");
    return m.isEmpty() ? m : QStringLiteral("(căn trái)") + m;
}

// Copies the header's values in pairs, the number and its shown text, so that the ledger row reads
// the same as the register. Nothing is written here; saveAsset stores the row in the ledger's work
// twin.
Row openingIncreaseRow(const Row& t, qint64 id)
{
    Row r;
    r.set(QStringLiteral("IDTSCD"), id);
    r.set(QStringLiteral("Sohieuct"), t.value(QStringLiteral("Sohieucttang")));
    r.set(QStringLiteral("Ngayct"), t.value(QStringLiteral("Ngaycttang")));
    // The sortable key is worked out from the date as shown. The ledger is ordered by this key, so
    // the row finds its place through it and not through the shown date.
    r.set(QStringLiteral("ngayctchuan"), NgayChuan(t.text(QStringLiteral("Ngaycttang"))));
    r.set(QStringLiteral("soluongtang"), t.value(QStringLiteral("soluong")));
    r.set(QStringLiteral("strsoluongtang"), t.value(QStringLiteral("strsoluong")));
    r.set(QStringLiteral("donvitinh"), t.value(QStringLiteral("donvitinh")));
    double price = t.number(QStringLiteral("dongia"));
    QString priceText = t.text(QStringLiteral("strdongia"));
    const double qty = t.number(QStringLiteral("soluong"));
    // Quantities and amounts are held in thousandths, hence the factor 1000 after the division. A
    // cost of 9.000.000 (stored 9000000000) over a quantity of 2 (stored 2000) gives 4500000000,
    // shown as 4.500.000. With a quantity of 0 the price stays 0 and nothing is divided.
    if (price == 0 && qty > 0) {
        price = t.number(QStringLiteral("nguyengia")) / qty * 1000;
        priceText = DinhDangSo(price / 1000, 0);
    }
    r.set(QStringLiteral("dongiatang"), price);
    r.set(QStringLiteral("strdongiatang"), priceText);
    r.set(QStringLiteral("sohaomontang"), t.value(QStringLiteral("Sotienhaomondauso")));
    r.set(QStringLiteral("Strsohaomontang"), t.value(QStringLiteral("Strsotienhaomondauso")));
    // saveAsset looks for exactly this text when it decides whether a ledger's first row is an
    // opening row, so the two must change together.
    r.set(QStringLiteral("LoaichitietNGHM"), QStringLiteral("Ghi tăng TS"));
    return r;
}

// The header is read from TSCDtemp, its numbers are worked out again from their texts, and the
// register row is written before any detail, because a new asset's id is known only after that
// insert. The detail rows are then copied from the work twin under the id, and the recomputation
// comes last since it needs the finished ledger. A step that fails ends the call through w.fail.
WriteResult saveAsset(const WriteContext& ctx, bool isNew, const QString& detailTable, qint64 editId)
{
    Write<> w(ctx, kAssetWriter);
    if (w.refused())
        return w.result;
    db::Session& s = ctx.db();
    const QString tscd = ctx.assets.qualify(QStringLiteral("TSCD"));
    const QString tmp = ctx.work.qualify(QStringLiteral("TSCDtemp"));
    // Table names cannot be bound as parameters, so `detailTable` becomes part of the SQL text
    // here and below. It must be one of the three names given in the header.
    const QString twinName = detailTable + QStringLiteral("temp");
    const QString twin = ctx.work.qualify(twinName);
    const QString table = ctx.assets.qualify(detailTable);

    // The opening row of a new asset goes into the work twin first.
    if (!w.begin({ctx.assets, ctx.work}))
        return w.fail(QStringLiteral("bắt đầu"));
    const QList<Row> hs = vouchers::readRows(s, QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(tmp));
    if (hs.isEmpty())
        return w.fail(QStringLiteral("không có bản ghi"));
    Row h = hs.first();
    // The numbers from their texts.
    if (isNew && DocSo(h.text(QStringLiteral("Strsoluong")), 1000) <= 0)
        h.set(QStringLiteral("Strsoluong"), QStringLiteral("1"));
    // The shown text is the source and the number beside it is overwritten, in thousandths: "12,5"
    // becomes 12500. This keeps the two from drifting apart when only the text was edited.
    for (const char* f : {"soluong", "Nguyengia", "Sotienhaomondauso", "Tylehaomon", "Giatriconlai"})
        h.set(QLatin1String(f), DocSo(h.text(QStringLiteral("Str") + QLatin1String(f)), 1000));
    const QStringList cols = sharedColumns(s, ctx.assets, QStringLiteral("TSCD"), ctx.work, QStringLiteral("TSCDtemp"));
    qint64 id = editId;
    if (isNew) {
        const double qty = h.number(QStringLiteral("soluong")), cost = h.number(QStringLiteral("Nguyengia"));
        // 1000 stands for a quantity of one. Above it the cost is spread: 6000000 over 3000 gives
        // 2000000, shown as 2.000. At one or less the price is the whole cost.
        const double price = qty > 1000 ? cost / qty * 1000 : cost;
        h.set(QStringLiteral("dongia"), price);
        h.set(QStringLiteral("Strdongia"), DinhDangSo(price / 1000, 0));
        // A code taken meanwhile by another entry: the next number of the kind.
        const QString kind = h.text(QStringLiteral("MaloaiTS")).trimmed();
        const QVariant taken = s.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE SohieuTS = ?").arg(tscd),
                                        {h.text(QStringLiteral("SohieuTS"))});
        // Only a number built from the kind, its code followed by a dash, is replaced. A number
        // typed in another form stays as the user entered it.
        if (!kind.isEmpty() && taken.toLongLong() > 0 && h.text(QStringLiteral("SohieuTS")).startsWith(kind + u'-')) {
            const AssetNumber next = TaoSoHieuTaiSan(s, ctx.assets, kind);
            h.set(QStringLiteral("SohieuTS"), next.fullNumber);
            h.set(QStringLiteral("SoTS"), next.runningNumber);
        }
        h.remove(QStringLiteral("ID"));
        if (!vouchers::insertRow(s, tscd, cols, h))
            return w.fail(QStringLiteral("thêm tài sản"));
        // Read straight after the insert: the opening row added to the work twin further down is
        // an insert on the same session and would replace this value.
        id = s.lastInsertId();
        h.set(QStringLiteral("ID"), id);
    } else {
        h.set(QStringLiteral("ID"), id);
        // An update that matches no row is not an SQL error, so the count is checked as well.
        // Otherwise an asset deleted meanwhile would get detail rows under an id that is no longer
        // in the register.
        if (!vouchers::writeRow(s, tscd, cols, h, QStringLiteral("ID")) || s.changes() != 1)
            return w.fail(QStringLiteral("sửa tài sản"));
        // All the asset's rows in this one detail table go, to be written again from the twin, so
        // the twin must hold the complete set and not just the changed rows. The other two detail
        // tables are not touched.
        if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE IDTSCD = ?").arg(table), {id}))
            return w.fail(QStringLiteral("xoá chi tiết"));
    }
    if (isNew) {
        const QString nghmTwin = ctx.work.qualify(QStringLiteral("ChitietNGHMtemp"));
        const qint64 n = s.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(nghmTwin)).toLongLong();
        bool ok = true;
        if (n == 0) {
            ok = vouchers::insertRow(s, nghmTwin, s.columns(ctx.work.schemaName(), QStringLiteral("ChitietNGHMtemp")),
                                     openingIncreaseRow(h, id));
        } else {
            // The opening row keeps the asset's quantity when none was carried
            // into it, and its cost spread over that quantity.
            QList<Row> first = vouchers::readRows(
                s, QStringLiteral("SELECT * FROM %1 ORDER BY ngayctchuan, ID LIMIT 1").arg(nghmTwin));
            // The row is taken in the order in which the ledger is filled below, so it is the one
            // the ledger will begin with. It is changed only when it has neither an increase nor a
            // decrease quantity and is an opening row; a first movement of another kind stays as
            // entered.
            if (!first.isEmpty() && first.first().number(QStringLiteral("soluongtang")) <= 0 &&
                first.first().number(QStringLiteral("soluonggiam")) <= 0 &&
                first.first().text(QStringLiteral("LoaichitietNGHM")) == QStringLiteral("Ghi tăng TS")) {
                Row& r = first.first();
                const double qty = h.number(QStringLiteral("soluong"));
                r.set(QStringLiteral("soluongtang"), qty);
                r.set(QStringLiteral("strsoluongtang"), h.text(QStringLiteral("Strsoluong")));
                // A price already present is kept. Otherwise it comes from the row's own cost, not
                // the header's: 6000000 over a quantity of 3000 gives 2000000, shown as 2.000.
                if (r.number(QStringLiteral("dongiatang")) == 0 && qty > 0) {
                    const double price = r.number(QStringLiteral("nguyengiatang")) / qty * 1000;
                    r.set(QStringLiteral("dongiatang"), price);
                    r.set(QStringLiteral("strdongiatang"), DinhDangSo(price / 1000, 0));
                }
                ok = vouchers::writeRow(s, nghmTwin, s.columns(ctx.work.schemaName(), QStringLiteral("ChitietNGHMtemp")), r,
                                        QStringLiteral("ID"));
            }
        }
        if (!ok)
            return w.fail(QStringLiteral("dòng ghi tăng"));
    }
    // The detail rows of the kind, under the asset's id.
    QStringList dcols = sharedColumns(s, ctx.assets, detailTable, ctx.work, twinName);
    // The SELECT list is the column list with one entry replaced: the asset id comes from the
    // bound parameter instead of the twin, whose rows may carry another id or none.
    QStringList sel = dcols;
    for (QString& c : sel)
        if (c.compare(QLatin1String("IDTSCD"), Qt::CaseInsensitive) == 0)
            c = QStringLiteral("?1");
    // The copied rows get new ids as they are inserted, so this order decides those ids. For the
    // ledger it matters because rows of the same date are told apart by id, for instance when
    // TinhHaoMonNam looks for the last row of a year.
    const QString order = detailTable.compare(QLatin1String("ChitietNGHM"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral(" ORDER BY ngayctchuan, ID")
                              : QStringLiteral(" ORDER BY ID");
    if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4%5")
                    .arg(table, dcols.join(u','), sel.join(u','), twin, order),
                {id}))
        return w.fail(QStringLiteral("ghi chi tiết"));
    if (!recompute(ctx, {id}))
        return w.fail(QStringLiteral("tính lại"));
    w.result.id = id;
    return w.commit({ctx.assets});
}

// The detail rows go together with the register row in one transaction, so no ledger, repair or
// transfer row is left pointing at a missing asset. The number of deleted rows is not checked, so
// an id that is already gone ends as a successful delete.
WriteResult deleteAsset(const WriteContext& ctx, qint64 id)
{
    Write<> w(ctx, kAssetWriter);
    if (w.refused())
        return w.result;
    db::Session& s = ctx.db();
    if (!w.begin({ctx.assets}))
        return w.fail(QStringLiteral("bắt đầu"));
    for (const char* t : {"SuachuaTSCD", "ChuyengiaoTSCD", "ChitietNGHM"})
        if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE IDTSCD = ?").arg(ctx.assets.qualify(QLatin1String(t))), {id}))
            return w.fail(QStringLiteral("xoá chi tiết"));
    if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(ctx.assets.qualify(QStringLiteral("TSCD"))), {id}))
        return w.fail(QStringLiteral("xoá tài sản"));
    return w.commit({ctx.assets});
}

int clearWrongDepreciation(const WriteContext& ctx)
{
    db::Session& s = ctx.db();
    const QString tmp = ctx.work.qualify(QStringLiteral("haomontscdtemp"));
    // A row without an amount compares as NULL and matches neither test, so rows cleared once are
    // not counted again. An amount equal to the residual value is kept, which matters because
    // yearAmount caps an amount at exactly that value.
    const QString where = QStringLiteral(" WHERE sohaomonnam > giatriconlai OR sohaomonnam < 0");
    // Counted before the update, which removes the very amounts the condition looks at.
    const int n = int(s.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(tmp) + where).toLongLong());
    if (n > 0) {
        WorkTransaction tx(s);
        if (tx.ok() && s.exec(QStringLiteral("UPDATE %1 SET sohaomonnam = NULL, strsohaomonnam = ''").arg(tmp) + where))
            tx.commit();
    }
    return n;
}

// An asset is listed once, however many depreciation rows it has in the year, and ledger rows
// whose asset is no longer in the register are passed over. The ids are found through the ledger
// rows themselves, so callers that delete those rows must ask first. A failed query gives an empty
// list.
QList<qint64> assetsDepreciatedIn(const WriteContext& ctx, const QString& year)
{
    QList<qint64> ids;
    const db::Recordset r = ctx.db().query(
        QStringLiteral("SELECT ID FROM %1 WHERE ID IN (SELECT IDTSCD FROM %2 WHERE nam = ?"
                       " AND LoaichitietNGHM LIKE 'haomonnam%') ORDER BY ID")
            .arg(ctx.assets.qualify(QStringLiteral("TSCD")), ctx.assets.qualify(QStringLiteral("ChitietNGHM"))),
        {year});
    for (int i = 0; r.ok() && i < r.recordCount(); ++i)
        ids << r.valueAt(i, 0).toLongLong();
    return ids;
}

// Each underscore accepts any one character where an accented letter stands. The kind, the number
// "HM 1" and the start of the text must keep matching the header that saveDepreciation writes, or
// the old voucher would not be found and replaced. The year is not part of the condition, so both
// callers come here only for the working year. Of several matches the lowest id wins, and no match
// gives 0.
qint64 depreciationVoucher(const WriteContext& ctx)
{
    return ctx.db()
        .scalar(QStringLiteral("SELECT ID FROM %1 WHERE loaict LIKE 'Ch_ng t_ t_nh hao m_n TSC_' AND sohieuct = 'HM 1'"
                               " AND noidunggiaodich LIKE 'T_nh hao mòn TSC%' ORDER BY ID LIMIT 1")
                    .arg(ctx.finance.qualify(QStringLiteral("chungtu"))))
        .toLongLong();
}

// The assets side comes first: old rows out, the work table and its ledger rows in, the assets
// recomputed. Only then is the voucher replaced, since its amount is summed from the table just
// saved. A refusal by the voucher writer ends the whole call, so the table is not saved without
// its voucher.
DepreciationResult saveDepreciation(const WriteContext& ctx, const QString& year, bool replacing, bool withVoucher,
                                    const Progress& progress)
{
    Write<DepreciationResult> w(ctx, kAssetWriter);
    if (w.refused())
        return w.result;
    db::Session& s = ctx.db();
    // This is the qualified name of the saved table haomontscd, not a write context like the one
    // depreciationVoucherContext returns.
    const QString depreciationContext = ctx.assets.qualify(QStringLiteral("haomontscd"));
    const QString nghm = ctx.assets.qualify(QStringLiteral("ChitietNGHM"));
    const QString tmp = ctx.work.qualify(QStringLiteral("haomontscdtemp"));
    // The finance file only for the year's voucher.
    const bool voucher = withVoucher && year == ctx.year;
    if (!w.begin(voucher ? QList<db::Database>{ctx.assets, ctx.finance} : QList<db::Database>{ctx.assets}))
        return w.fail(QStringLiteral("bắt đầu"));
    QList<qint64> ids;
    if (replacing) {
        // Assets whose depreciation of the year goes away are recomputed too.
        ids = assetsDepreciatedIn(ctx, year);
        if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE namhaomon = ?").arg(depreciationContext), {year}) ||
            !s.exec(QStringLiteral("DELETE FROM %1 WHERE nam = ? AND LoaichitietNGHM LIKE 'haomonnam%'").arg(nghm), {year}))
            return w.fail(QStringLiteral("xoá bảng cũ"));
    }
    const QStringList cols = sharedColumns(s, ctx.assets, QStringLiteral("haomontscd"), ctx.work, QStringLiteral("haomontscdtemp"));
    // The year column is filled from the parameter, so the rows are stored under the year asked
    // for, whatever the work table holds in that column.
    QStringList sel = cols;
    for (QString& c : sel)
        if (c.compare(QLatin1String("namhaomon"), Qt::CaseInsensitive) == 0)
            c = QStringLiteral("?1");
    if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY maloaits, rowid")
                    .arg(depreciationContext, cols.join(u','), sel.join(u','), tmp),
                {year}))
        return w.fail(QStringLiteral("ghi bảng"));
    // Rows with an empty or zero amount stay in the yearly table but get no ledger row. The
    // movement is dated the last day of the year: for 2024 the key is 20241231 and the shown date
    // 31/12/2024, so it sorts after the year's earlier movements.
    if (!s.exec(QStringLiteral("INSERT INTO %1 (IDTSCD, Strsohaomontang, Sohaomontang, nam, lydotanggiam, LoaichitietNGHM,"
                               " ngayctchuan, ngayct) SELECT idtscd, strsohaomonnam, sohaomonnam, ?1, ?2, 'haomonnam', ?3, ?4"
                               " FROM %2 WHERE sohaomonnam > 0 ORDER BY maloaits, rowid")
                    .arg(nghm, tmp),
                {year, QStringLiteral("Tính hao mòn TS năm ") + year, year + QStringLiteral("1231"),
                 QStringLiteral("31/12/") + year}))
        return w.fail(QStringLiteral("ghi hao mòn"));
    // Joins the assets of the new table to those of the old one without repeats. If the old table
    // reached 3 and 5 and the new one 5 and 8, then 3, 5 and 8 are recomputed; without 3, that
    // asset would keep values that still count the deleted row.
    for (qint64 id : assetsDepreciatedIn(ctx, year))
        if (!ids.contains(id))
            ids << id;
    std::sort(ids.begin(), ids.end());
    if (!recompute(ctx, ids, progress))
        return w.fail(QStringLiteral("tính lại"));
    w.result.assets = int(ids.size());

    if (voucher) {
        // The old voucher has to go before the new one is saved: both carry the number "HM 1", and
        // a later search would find the older one by its lower id.
        if (const QString why = deleteOldVoucher(w.current(), w.result.staleCarry); !why.isEmpty())
            return w.refuse(why);
        // The sum is in thousandths, and an empty table gives 0 instead of NULL.
        const double total = s.scalar(QStringLiteral("SELECT coalesce(sum(sohaomonnam), 0) FROM %1 WHERE namhaomon = ?").arg(depreciationContext),
                                      {year})
                                 .toDouble();
        const QString date = QStringLiteral("31/12/") + year;
        const QString text = QStringLiteral("Tính hao mòn TSCĐ năm ") + year;
        vouchers::Voucher v;
        v.header = Row{{QStringLiteral("Loaict"), kVoucherKind},  {QStringLiteral("SOCT"), 1},
                       {QStringLiteral("sohieuct"), QStringLiteral("HM 1")}, {QStringLiteral("Ngayct"), date},
                       {QStringLiteral("Ngaynhap"), date},        {QStringLiteral("noidunggiaodich"), text}};
        v.lines << Row{{QStringLiteral("chitietctid"), 1},       {QStringLiteral("diengiai"), text},
                       {QStringLiteral("matkno"), QStringLiteral("466")}, {QStringLiteral("matkco"), QStringLiteral("2141")},
                       // On the fund of the year's asset lines, in dong.
                       {QStringLiteral("Tennguonkinhphino"), ctx.fund()}, {QStringLiteral("Tennguonkinhphico"), ctx.fund()},
                       {QStringLiteral("loaitien"), QStringLiteral("Đồng Việt Nam")}};
        // The total is rounded once, after the sum, and not asset by asset. A sum of 1234567600
        // thousandths stands for 1.234.567,6 đồng before it is brought to a whole amount.
        vouchers::setLineAmount(v.lines.first(), vouchers::LineAmount::Vnd,
                                vouchers::roundedToWhole(vouchers::Amount::fromThousandths(qint64(std::llround(total)))), 0);
        const vouchers::SaveResult r = vouchers::saveVoucher(depreciationVoucherContext(ctx), v);
        if (!r.ok)
            return w.refuse(r.message);
        w.result.staleCarry |= r.staleCarry;
        // The summary row carries the parent account.
        if (!s.exec(QStringLiteral("UPDATE %1 SET matkco = '214' WHERE IDCT = ?")
                        .arg(ctx.finance.qualify(QStringLiteral("tonghopchitietct"))),
                    {r.id}))
            return w.fail(QStringLiteral("bảng tổng hợp"));
    }
    return w.commit();
}

QString depreciationDeleteRefusal(const WriteContext& ctx, const QString& year)
{
    // Years are compared as text, which is right for years of four digits. With 2024 as the
    // working year, 2023 is refused while 2024 and later years pass.
    if (year < ctx.year)
        return QStringLiteral("Phải chuyển niên độ KT về năm ") + year + QStringLiteral(" mới xoá được bảng hao mòn này.");
    return QString();
}

// The refusals come before the transaction is opened. After that the order is fixed: collect the
// assets, delete the rows, recompute, and remove the voucher last, so that a locked voucher also
// keeps the table from being deleted.
DepreciationResult deleteDepreciation(const WriteContext& ctx, const QString& year, bool withVoucher,
                                      const Progress& progress)
{
    Write<DepreciationResult> w(ctx, kAssetWriter);
    if (w.refused())
        return w.result;
    if (const QString why = depreciationDeleteRefusal(ctx, year); !why.isEmpty())
        return w.refuse(why);
    if (year.isEmpty())
        return w.refuse(QString());
    db::Session& s = ctx.db();
    const bool voucher = withVoucher && year == ctx.year;
    if (!w.begin(voucher ? QList<db::Database>{ctx.assets, ctx.finance} : QList<db::Database>{ctx.assets}))
        return w.fail(QStringLiteral("bắt đầu"));
    // Taken while the ledger rows still exist; after the deletes the list would be empty and no
    // asset would get its residual value back.
    const QList<qint64> ids = assetsDepreciatedIn(ctx, year);
    if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE namhaomon = ?").arg(ctx.assets.qualify(QStringLiteral("haomontscd"))),
                {year}) ||
        !s.exec(QStringLiteral("DELETE FROM %1 WHERE nam = ? AND LoaichitietNGHM LIKE 'haomonnam%'")
                    .arg(ctx.assets.qualify(QStringLiteral("ChitietNGHM"))),
                {year}))
        return w.fail(QStringLiteral("xoá bảng"));
    if (!recompute(ctx, ids, progress))
        return w.fail(QStringLiteral("tính lại"));
    w.result.assets = int(ids.size());
    // When no asset had depreciation in the year, the voucher is left alone.
    if (voucher && !ids.isEmpty()) {
        // The voucher writer stamps the finance file.
        if (const QString why = deleteOldVoucher(w.current(), w.result.staleCarry); !why.isEmpty())
            return w.refuse(why);
    }
    return w.commit();
}

} // namespace assets
