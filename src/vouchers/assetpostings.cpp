/*
 * Posts the asset lines of a voucher to the tables TSCD and ChitietNGHM. completeTypedKinds fills
 * in kinds typed by hand and askAssetQuestions collects the user's answers, both without writing
 * to the database; GhiTaiSanTuButToan then posts one line, from its asset code to the recomputed
 * ledger. A line is held twice, as a Row and as an AssetLine at the same index, so the two lists
 * must keep the same length and order. The posting context carries the last asset code and the
 * keys of the movement rows already handled from one line to the next.
 */
#include "vouchers/assetpostings.h"

#include "platform/db/recordset.h"
#include "core/assetcalc.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/writecontext.h"

namespace vouchers {

namespace {

// answerFor tells the questions apart by comparing with this text, so whoever asks must pass this
// very constant.
const QString kAskRecreate = QStringLiteral(
    "Không tìm thấy tài sản liên quan tới bút toán này! Có muốn tạo lại tài sản này trong danh mục tài sản không ?");
const QString kAskPick = QStringLiteral(
    "Không tìm thấy tài sản liên quan tới bút toán này! Có muốn tự chọn tài sản này trong danh mục tài sản không ?");

QString right(const QString& s, int n) { return s.size() <= n ? s : s.right(n); }

// Cuts decimals, so that an id held as 12.0 joins a key as "12". Null gives an empty text, and a
// value that is no number gives its own text, trimmed.
QString numText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(qint64(d)) : v.toString().trimmed();
}

bool assetSide(const QString& account) { return like(account, QStringLiteral("21*")) || like(account, QStringLiteral("005*")); }

// The amount fields of a movement row that its lines set afresh each save.
const char* const kMovementAmounts[] = {"soluongtang",    "soluonggiam",    "dongiatang",   "nguyengiatang",
                                        "nguyengiagiam",  "sohaomontang",   "sohaomongiam"};

// The number and its text are written together, for example "soluongtang" and "strsoluongtang", so
// that the two do not drift apart.
void setAmount(Row& r, const QString& field, double v, const QString& text)
{
    r.set(field, v);
    r.set(QStringLiteral("str") + field, text);
}

} // namespace

AssetPostingKind assetPostingKindOf(const QString& stored)
{
    if (stored.isEmpty())
        return AssetPostingKind::None;
    // The patterns the kinds have always been told by, in their order.
    static const std::pair<const char16_t*, AssetPostingKind> kPatterns[] = {
        {u"Ghi t?ng TS*", AssetPostingKind::Increase},      {u"Ghi gi?m GT c?n l?i", AssetPostingKind::WriteOff},
        {u"?C * s? l??ng*", AssetPostingKind::QuantityChange}, {u"?C * nguy?n gi*", AssetPostingKind::CostChange},
        {u"Ghi * hao m*", AssetPostingKind::WearChange},
    };
    // The first pattern that fits decides. A "?" stands for one character of whatever kind, so
    // "Ghi tăng TS" fits the first pattern however its accented letter was stored. Only an empty
    // text is None; a text that fits no pattern is Other.
    for (const auto& [pattern, kind] : kPatterns)
        if (like(stored, QString::fromUtf16(pattern)))
            return kind;
    return AssetPostingKind::Other;
}

// Reads the typed view of a stored line. A mark that is neither of the two known values becomes
// None, and a link of zero or less leaves `asset` empty, so a link taken from here is positive.
AssetLine AssetLine::of(const Row& line)
{
    AssetLine a;
    a.kind = assetPostingKindOf(line.text(QStringLiteral("LoaibuttoanTS")));
    const qint64 mark = qint64(line.number(QStringLiteral("IDloaitien")));
    a.mark = mark == kAssetKindPickedMark ? AssetMark::KindPicked
             : mark == kAssetRepointedMark ? AssetMark::Repointed
                                           : AssetMark::None;
    if (const qint64 link = qint64(line.number(QStringLiteral("IDTSCD"))); link > 0)
        a.asset = link;
    a.amounts = LineAmounts::of(line);
    return a;
}

bool recomputeAsset(const WriteContext& ctx, qint64 assetId)
{
    db::Recordset tscd = db::Recordset::dynaset(
        ctx.db(), QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(ctx.assets.qualify(QStringLiteral("TSCD"))),
        {assetId});
    if (!tscd.ok())
        return false;
    // An asset that is no longer there has nothing to recompute, which is no failure. False is
    // left for a failed query or a failed recomputation.
    if (tscd.recordCount() == 0)
        return true;
    tscd.moveFirst();
    return recomputeAssetLedger(ctx, tscd);
}

// Fills an asset record from its increase line and writes it. `rec` is either the row read from
// TSCD, which keeps the fields not set here, or a new one in which the caller has put IDCTtang.
// The code and kind come from lastCode and lastKind, so step 1 of GhiTaiSanTuButToan must have run
// for this line.
bool GhiHoSoTaiSan(const WriteContext& ctx, AssetPostingContext& a, Row& rec, const Row& line)
{
    const QString code = a.lastCode;
    rec.set(QStringLiteral("idchitietcttang"), line.value(QStringLiteral("chitietctid")));
    rec.set(QStringLiteral("ngaynhap"), a.entryDate);
    rec.set(QStringLiteral("ngaynhapchuan"), NgayChuan(a.entryDate));
    rec.set(QStringLiteral("ngaycttang"), a.date);
    rec.set(QStringLiteral("ngaycttangchuan"), NgayChuan(a.date));
    rec.set(QStringLiteral("sohieucttang"), a.code);
    rec.set(QStringLiteral("tenphongban"), line.value(QStringLiteral("tenphongbanno")));
    rec.set(QStringLiteral("tents"), line.value(QStringLiteral("tenvtts")));
    // The number after the kind (past 9999 the code keeps every digit).
    rec.set(QStringLiteral("sots"), code.mid(code.lastIndexOf(u'-') + 1).toLongLong());
    rec.set(QStringLiteral("sohieuts"), code);
    rec.set(QStringLiteral("maloaits"), a.lastKind);
    rec.set(QStringLiteral("tenloaits"), line.value(QStringLiteral("tenloaivtts")));
    rec.set(QStringLiteral("donvitinh"), line.value(QStringLiteral("donvitinh")));
    // The rate is held in thousandths: 12500 is 12,5. The number field keeps the 12500, the text
    // is made from 12.5.
    const double rate = line.number(QStringLiteral("tylehaomon"));
    rec.set(QStringLiteral("tylehaomon"), rate);
    // The kind's rate as it stands (12,5 stays 12,5): the depreciation works
    // from this text.
    rec.set(QStringLiteral("strtylehaomon"), DinhDangSo(rate / 1000.0, 103));
    db::Session& s = ctx.db();
    return writeRow(s, ctx.assets.qualify(QStringLiteral("TSCD")), s.columns(ctx.assets.schemaName(), QStringLiteral("TSCD")),
                    rec, QStringLiteral("ID"));
}

// Adds one line to the movement row `mov` and writes the row. What an earlier line of the voucher
// put there stays unless this kind of posting sets the same field, which is how two lines share
// one row. The amount and quantity used are also set back into `line`.
bool GhiChiTietTangGiamTS(const WriteContext& ctx, AssetPostingContext& a, Row& mov, Row& line, const AssetLine& typed,
                          qint64 assetId)
{
    const QString type = line.text(QStringLiteral("LoaibuttoanTS"));
    const bool wear = typed.kind == AssetPostingKind::WearChange;
    mov.set(QStringLiteral("idTSCD"), assetId);
    // The row holds two references: idTSCD is the ID of the asset in TSCD, while idct takes the
    // line's own link, the number that is compared with IDCTtang.
    mov.set(QStringLiteral("idct"), line.value(QStringLiteral("IDTSCD")));
    mov.set(QStringLiteral("idchitietct"), line.value(QStringLiteral("chitietctid")));
    mov.set(QStringLiteral("sohieuct"), a.code);
    mov.set(QStringLiteral("ngayct"), a.date);
    mov.set(QStringLiteral("ngayctchuan"), NgayChuan(a.date));
    mov.set(QStringLiteral("LinkCTTS"), line.value(QStringLiteral("LinkCTTS")));
    // A wear line may share its row with a cost or quantity line, and it must not replace the type
    // that line gave the row.
    if (!wear)
        mov.set(QStringLiteral("LoaichitietNGHM"), type);
    const QString reason = mov.text(QStringLiteral("Lydotanggiam")).trimmed();
    const QString desc = line.text(QStringLiteral("diengiai"));
    // Only a wear line adds to the reason already there, as "first + second" cut to 250
    // characters; any other line puts its description in place of it.
    mov.set(QStringLiteral("Lydotanggiam"),
            wear && !reason.isEmpty() ? (reason + QStringLiteral(" + ") + desc).left(250) : desc);
    mov.set(QStringLiteral("nam"), ctx.year);
    mov.set(QStringLiteral("donvitinh"), line.value(QStringLiteral("donvitinh")));

    const double amount = typed.amounts[LineAmount::Vnd].stored();
    double qty = typed.amounts[LineAmount::Quantity].stored();
    line.set(QStringLiteral("sotienvnd"), amount);
    // Quantities are held in thousandths and a posting counts at least one unit, so a quantity of
    // 0 becomes 1000. A quantity text already filled in is kept.
    if (qty < 1000) {
        qty = 1000; // one unit
        if (blank(line.text(QStringLiteral("strsoluong"))))
            line.set(QStringLiteral("strsoluong"), QStringLiteral("1"));
    }
    line.set(QStringLiteral("soluong"), qty);
    const QString qtyText = line.text(QStringLiteral("strsoluong"));
    const QString amountText = line.text(QStringLiteral("strsotienvnd"));
    // Amount and quantity both carry the factor 1000, so the quotient loses it and is multiplied
    // again: 6000000 (6,000) for 3000 (3 units) gives 2000000, a price of 2,000.
    const double price = qty > 0 && amount > 0 ? amount / qty * 1000.0 : 0;
    const QString no = line.text(QStringLiteral("matkno")), co = line.text(QStringLiteral("matkco"));
    // Reads the row as filled so far, so the cases below see what the other line of a shared row
    // has put there.
    const auto num = [&mov](const char* f) { return mov.number(QLatin1String(f)); };
    const auto money = [](double v) { return DinhDangSo(v / 1000.0, 0); };

    switch (typed.kind) {
    case AssetPostingKind::Increase:
        setAmount(mov, QStringLiteral("soluongtang"), qty, qtyText);
        setAmount(mov, QStringLiteral("dongiatang"), price, money(price));
        break;
    case AssetPostingKind::WriteOff:
        if (qty > 0)
            setAmount(mov, QStringLiteral("soluonggiam"), qty, qtyText);
        break;
    case AssetPostingKind::QuantityChange:
        // The matkno account is tried first. When neither account is on the asset side no quantity
        // is set, but the row is still written.
        if (assetSide(no))
            setAmount(mov, QStringLiteral("soluongtang"), qty, qtyText);
        else if (assetSide(co))
            setAmount(mov, QStringLiteral("soluonggiam"), qty, qtyText);
        break;
    case AssetPostingKind::CostChange: {
        // A wear posting already on a row without quantities belongs to the
        // cost change as well, whichever line came first.
        double v = amount;
        // With 200000 of wear already on the row, a cost amount of 800000 is stored as 1000000. On
        // a row that has a quantity the amount stays 800000.
        if (num("soluongtang") == 0 && num("soluonggiam") == 0)
            v += num("sohaomontang") + num("sohaomongiam");
        // Unlike a quantity change, a cost change always lands somewhere: whatever is not on the
        // asset side by matkno counts as a decrease.
        const QString f = assetSide(no) ? QStringLiteral("nguyengiatang") : QStringLiteral("nguyengiagiam");
        setAmount(mov, f, v, money(v));
        break;
    }
    case AssetPostingKind::WearChange:
        if (like(no, QStringLiteral("214*")))
            setAmount(mov, QStringLiteral("sohaomongiam"), amount, amountText);
        else
            setAmount(mov, QStringLiteral("sohaomontang"), amount, amountText);
        // The counterpart of the cost change, for a wear line that comes second: 800000 of cost
        // already on the row and 200000 of wear again make 1000000. With no cost there yet nothing
        // is added, and a later cost line picks the wear up itself.
        if (num("soluongtang") == 0 && num("soluonggiam") == 0) {
            if (num("nguyengiatang") > 0)
                setAmount(mov, QStringLiteral("nguyengiatang"), num("nguyengiatang") + amount,
                          money(num("nguyengiatang") + amount));
            else if (num("nguyengiagiam") > 0)
                setAmount(mov, QStringLiteral("nguyengiagiam"), num("nguyengiagiam") + amount,
                          money(num("nguyengiagiam") + amount));
        }
        break;
    // No amount is set for these, yet the row is written with its reference, date and reason
    // fields.
    case AssetPostingKind::None:
    case AssetPostingKind::Other:
        break;
    }
    db::Session& s = ctx.db();
    return writeRow(s, ctx.assets.qualify(QStringLiteral("ChitietNGHM")),
                    s.columns(ctx.assets.schemaName(), QStringLiteral("ChitietNGHM")), mov, QStringLiteral("ID"));
}

// Completes increase lines whose kind code was typed, not picked. Returns an empty text on
// success, or the message for the first line whose kind is not found; lines before it stay
// completed, in memory only.
QString completeTypedKinds(const WriteContext& ctx, QList<Row>& lines, QList<AssetLine>& typed)
{
    db::Session& s = ctx.db();
    for (int i = 0; i < lines.size(); ++i) {
        Row& L = lines[i];
        AssetLine& t = typed[i];
        const QString code = L.text(QStringLiteral("masovtts")).trimmed();
        // A code with a hyphen already names a single asset, and a line with a link has had its
        // record made, so neither is a bare kind to look up.
        if (t.kind != AssetPostingKind::Increase || code.isEmpty() || code.contains(u'-') ||
            t.mark == AssetMark::KindPicked || t.asset)
            continue;
        // A reference without the table loaiTS is treated like an unknown kind and ends in the
        // same message.
        const QList<Row> kind =
            ctx.reference.hasTable(QStringLiteral("loaiTS"))
                ? readRows(s,
                           QStringLiteral("SELECT tenloaits, donvitinh, tylehaomon FROM %1 WHERE trim(maloaits) = ?"
                                          " AND lachitiet = 'CT'")
                               .arg(ctx.reference.qualify(QStringLiteral("loaiTS"))),
                           {code})
                : QList<Row>();
        if (kind.isEmpty())
            return QStringLiteral("(căn trái)Dòng ") + QString::number(i + 1) + QStringLiteral(" :\r\n") +
                   QStringLiteral("- Không có loại tài sản '") + code +
                   QStringLiteral("' trong danh mục: phải dùng F5 để chọn loại tài sản. ");
        const Row& k = kind.first();
        L.set(QStringLiteral("tenloaivtts"), k.text(QStringLiteral("tenloaits")));
        // The kind's name always replaces the line's, but a unit already typed is kept, and so is
        // a rate above zero.
        if (blank(L.text(QStringLiteral("donvitinh"))))
            L.set(QStringLiteral("donvitinh"), k.text(QStringLiteral("donvitinh")));
        if (L.number(QStringLiteral("tylehaomon")) <= 0)
            L.set(QStringLiteral("tylehaomon"), k.number(QStringLiteral("tylehaomon")));
        // Made as a pick makes it.
        t.mark = AssetMark::KindPicked;
    }
    return QString();
}

void AssetAnswers::answerFor(AssetPostingContext& a, int i) const
{
    const bool again = recreate.value(i, false);
    const qint64 chosen = picked.value(i, 0);
    // The functions hold copies of the two answers, so they stay valid after this object is gone.
    // A line without a recorded answer says no to both questions and picks 0.
    a.ask = [again, chosen](const QString& q) { return q == kAskRecreate ? again : chosen > 0; };
    a.pickAsset = [chosen](const QString&, const QString&) { return chosen; };
}

// Asks beforehand what GhiTaiSanTuButToan will ask while posting, so that answerFor can replay it.
// The conditions here follow steps 2 and 4 there; when one side changes, the other must follow, or
// a line is posted with the default "no".
AssetAnswers askAssetQuestions(const WriteContext& ctx, const QList<Row>& lines, const QList<AssetLine>& typed,
                               const std::function<bool(const QString&)>& ask,
                               const std::function<qint64(const QString&, const QString&)>& pickAsset)
{
    AssetAnswers out;
    db::Session& s = ctx.db();
    const QString tscd = ctx.assets.qualify(QStringLiteral("TSCD"));
    // Without an `ask` function each question counts as answered no.
    const auto yes = [&ask](const QString& q) { return ask && ask(q); };
    const auto exists = [&](qint64 link) {
        return link > 0 && s.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE IDCTtang = ?").arg(tscd), {link}).isValid();
    };
    for (int i = 0; i < lines.size(); ++i) {
        const Row& L = lines[i];
        const AssetLine& t = typed[i];
        if (t.kind == AssetPostingKind::None)
            continue;
        const qint64 link = t.asset.value_or(0);
        // An increase line whose kind was just picked makes (or finds) its
        // own record, unless its missing record is not to be made again.
        if (t.kind == AssetPostingKind::Increase && t.mark == AssetMark::KindPicked) {
            // A picked kind with no link yet needs no question: posting makes its record. Only a
            // link whose record is gone is asked about.
            if (link > 0 && !exists(link))
                out.recreate.insert(i, yes(kAskRecreate));
            continue;
        }
        if (exists(link) || !yes(kAskPick))
            continue;
        // The lookup's conditions: the code and its kind, as the posting
        // will name them (a kind code alone gets the kind's next number).
        QString code = L.text(QStringLiteral("masovtts")).trimmed(), kind;
        if (!code.isEmpty() && !code.contains(u'-')) {
            kind = code;
            // This number only serves the lookup and is not reserved. With a highest number of 12
            // the code ends in "-0013"; with no asset of the kind it ends in "-0001".
            const QVariant top = s.scalar(QStringLiteral("SELECT max(SoTS) FROM %1 WHERE MaloaiTS = ?").arg(tscd), {code});
            code += u'-' + QString::number((top.isNull() ? 0 : qint64(top.toDouble())) + 1).rightJustified(4, u'0');
        } else if (!code.isEmpty()) {
            kind = code.left(code.lastIndexOf(u'-'));
        }
        // Without a picker 0 is recorded, which answerFor turns into a no.
        out.picked.insert(i, pickAsset ? pickAsset(code, kind) : 0);
    }
    return out;
}

// Posts line `i`, working in step on the lists and the database. True also means that the line was
// left without a movement because the user declined or no asset was found. False is a failed query
// or write, which can come after other rows were written; nothing is undone here.
bool GhiTaiSanTuButToan(const WriteContext& ctx, AssetPostingContext& a, QList<Row>& lines, QList<AssetLine>& typed,
                        int i)
{
    db::Session& s = ctx.db();
    Row& L = lines[i];
    AssetLine& t = typed[i];
    const QString tscd = ctx.assets.qualify(QStringLiteral("TSCD"));
    const QString nghm = ctx.assets.qualify(QStringLiteral("ChitietNGHM"));
    const QString type = L.text(QStringLiteral("LoaibuttoanTS"));
    const auto yes = [&a](const QString& q) { return a.ask && a.ask(q); };

    // 1. A kind code alone gets the kind's next asset number.
    const QString codeValue = L.text(QStringLiteral("masovtts")).trimmed();
    if (!codeValue.isEmpty() && !codeValue.contains(u'-')) {
        const db::Recordset mx =
            s.query(QStringLiteral("SELECT max(SoTS) FROM %1 WHERE MaloaiTS = ?").arg(tscd), {codeValue});
        if (!mx.ok())
            return false;
        // max() over no rows gives null, so the first asset of a kind gets number 1. A highest
        // number of 12 gives 13, and kind "A" then becomes "A-0013".
        const QVariant top = mx.recordCount() ? mx.valueAt(0, 0) : QVariant();
        const qint64 next = (top.isNull() ? 0 : qint64(top.toDouble())) + 1;
        a.lastKind = codeValue;
        a.lastCode = codeValue + u'-' + QString::number(next).rightJustified(4, u'0');
        // The full code goes back into the line; with its hyphen it is not numbered again on a
        // later save.
        L.set(QStringLiteral("masovtts"), a.lastCode);
    } else if (!codeValue.isEmpty()) {
        a.lastCode = codeValue;
        // Cut at the last hyphen, so a kind may contain hyphens itself: "A-B-0007" is of kind
        // "A-B".
        a.lastKind = codeValue.left(codeValue.lastIndexOf(u'-'));
    }

    const QString time = a.clock().toString(QStringLiteral("hhmmss"));
    // The line's own voucher id is used when it has one, otherwise the id in the context.
    const QString idct = numText(L.number(QStringLiteral("idct")) > 0 ? L.value(QStringLiteral("idct")) : QVariant(a.voucherId));
    const QString lineId = numText(L.value(QStringLiteral("chitietctid")));

    // 2. The asset record of an increase line whose kind was just picked.
    if (t.kind == AssetPostingKind::Increase && t.mark == AssetMark::KindPicked) {
        Row rec;
        bool isNew = true;
        // A record found by the link is updated in place. When it is missing and is not to be made
        // again, the line ends here with nothing written.
        if (t.asset) {
            const QList<Row> found = readRows(s, QStringLiteral("SELECT * FROM %1 WHERE IDCTtang = ?").arg(tscd), {*t.asset});
            if (!found.isEmpty()) {
                rec = found.first();
                isNew = false;
            } else if (!yes(kAskRecreate)) {
                return true;
            }
        }
        if (isNew) {
            // Made from the voucher, the line and the time; the next free
            // number when another asset holds it already.
            qint64 link = (right(idct, 3) + right(lineId, 2) + right(time, 4)).toLongLong();
            while (s.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE IDCTtang = ?").arg(tscd), {link}).isValid())
                ++link;
            rec.set(QStringLiteral("IDCTtang"), link);
            L.set(QStringLiteral("IDTSCD"), link);
            t.asset = link;
        }
        // The mark is cleared in both views before the record is written, so the line no longer
        // counts as freshly picked.
        L.set(QStringLiteral("IDloaitien"), 0);
        t.mark = AssetMark::None;
        if (!GhiHoSoTaiSan(ctx, a, rec, L))
            return false;
    }

    // 3. A line re-pointed to another asset: its old movement row goes.
    if (t.mark == AssetMark::Repointed && !L.text(QStringLiteral("linkCTTS")).isEmpty()) {
        // The assets are read before the delete, since afterwards nothing tells whose row it was.
        // Each is then recomputed without the row.
        const QList<Row> old = readRows(s, QStringLiteral("SELECT IDTSCD FROM %1 WHERE linkCTTS = ?").arg(nghm),
                                        {L.text(QStringLiteral("linkCTTS"))});
        if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE linkCTTS = ?").arg(nghm), {L.text(QStringLiteral("linkCTTS"))}))
            return false;
        for (const Row& o : old)
            if (!recomputeAsset(ctx, qint64(o.number(QStringLiteral("IDTSCD")))))
                return false;
        L.set(QStringLiteral("IDloaitien"), 0);
        t.mark = AssetMark::None;
        // With the key emptied, step 6 looks for a partner's row or makes a new key, not the one
        // just deleted.
        L.set(QStringLiteral("LinkCTTS"), QString());
    }

    // 4. The asset the line refers to.
    const auto findAsset = [&](qint64 link) {
        return link > 0 ? readRows(s, QStringLiteral("SELECT ID FROM %1 WHERE IDCTtang = ?").arg(tscd), {link})
                        : QList<Row>();
    };
    QList<Row> asset = findAsset(t.asset.value_or(0));
    if (asset.isEmpty()) {
        if (!yes(kAskPick))
            return true;
        // The picker must give the asset's link, not its ID, since the answer is looked up by
        // IDCTtang like the line's own link.
        const qint64 chosen = a.pickAsset ? a.pickAsset(a.lastCode, a.lastKind) : 0;
        asset = findAsset(chosen);
        if (asset.isEmpty())
            return true;
    }
    const qint64 assetId = qint64(asset.first().number(QStringLiteral("ID")));

    // 6. The movement row: its own, its partner's (the same asset under
    // another posting type in this voucher), or a new one.
    Row mov;
    bool have = false;
    QString link = L.text(QStringLiteral("LinkCTTS")).trimmed();
    const auto rowOf = [&](const QString& key) {
        return readRows(s, QStringLiteral("SELECT * FROM %1 WHERE LinkCTTS = ?").arg(nghm), {key});
    };
    if (!link.isEmpty()) {
        // When the row of a known key is gone, `mov` stays empty and the line keeps its key, so
        // the row is written anew under it.
        const QList<Row> r = rowOf(link);
        if (!r.isEmpty()) {
            mov = r.first();
            have = true;
        }
    } else {
        // The first line with the same asset name and code but another posting type is the
        // partner, and the search stops there even if it has no key yet. This line then makes a
        // key, which the partner finds when its own turn comes.
        for (int j = 0; j < lines.size(); ++j) {
            const Row& p = lines[j];
            if (j == i || p.text(QStringLiteral("tenvtts")) != L.text(QStringLiteral("tenvtts")) ||
                p.text(QStringLiteral("masovtts")).compare(L.text(QStringLiteral("masovtts")), Qt::CaseInsensitive) != 0 ||
                like(p.text(QStringLiteral("LoaibuttoanTS")), type))
                continue;
            const QString pl = p.text(QStringLiteral("LinkCTTS")).trimmed();
            if (!pl.isEmpty()) {
                const QList<Row> r = rowOf(pl);
                if (!r.isEmpty()) {
                    mov = r.first();
                    have = true;
                    link = pl;
                    L.set(QStringLiteral("LinkCTTS"), pl);
                }
            }
            break;
        }
        if (!have) {
            const QString prefix = idct + u'-' + lineId;
            int n = right(time, 4).toInt();
            link = prefix + right(time, 4);
            while (!rowOf(link).isEmpty() || [&] {
                for (int j = 0; j < lines.size(); ++j)
                    if (j != i && lines[j].text(QStringLiteral("LinkCTTS")) == link)
                        return true;
                return false;
            }())
                link = prefix + QString::number(++n).rightJustified(4, u'0');
            L.set(QStringLiteral("LinkCTTS"), link);
        }
    }
    // An existing row is emptied the first time this save meets it, so saving a voucher again does
    // not add its amounts twice. A second line sharing the row finds the key in `touched` and adds
    // to what the first has set.
    if (have && !a.touched.contains(link)) {
        for (const char* f : kMovementAmounts)
            setAmount(mov, QLatin1String(f), 0, QString());
        mov.set(QStringLiteral("Lydotanggiam"), QString());
    }
    // A new row's key is noted as well; otherwise the partner line would find the row existing and
    // wipe the amounts just written.
    a.touched.insert(link);

    // 7, 8.
    return GhiChiTietTangGiamTS(ctx, a, mov, L, t, assetId) && recomputeAsset(ctx, assetId);
}

} // namespace vouchers
