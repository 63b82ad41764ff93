// The asset search: conditions of the search dialog's boxes, the rate check,
// and the marks of the assets found.
#include "assets/assetsearch.h"

#include "lookup/conditions.h"
#include "platform/db/recordset.h"
#include "core/dates.h"
#include "core/log.h"
#include "core/writecontext.h"

namespace assetsearch {
namespace {

// Also the answer when a search statement cannot run, since both callers then count 0 assets.
const QString kNoneFound = QStringLiteral("Không có tài sản nào thoả mãn điều kiện tìm kiếm !");

// The tables a condition may name, in the order they are joined; 0 is the
// asset itself.
enum SearchTable { AssetTable = 0, DetailTable = 1, RepairTable = 2, TransferTable = 3 };
// Indexed by SearchTable; entry 0 is never read, as the loops start at 1. Each name also serves as
// the table's alias in buildQuery, so it must match the prefixes used in the field tables below,
// letter case aside.
const char* const kJoinedTables[] = {"", "ChitietNGHM", "SuachuaTSCD", "ChuyengiaoTSCD"};

// Decides by the prefix up to and including the dot: "chitietNGHM.soluongtang" gives DetailTable,
// while "TSCD.tents", "[Quycach]" and "soluong" match no joined table and fall to the asset
// itself. A new joined table needs its enum value, its name and a higher loop limit here and in
// buildQuery.
SearchTable tableOfColumn(const QString& column)
{
    for (int b = 1; b <= 3; ++b)
        if (column.startsWith(QLatin1String(kJoinedTables[b]) + u'.', Qt::CaseInsensitive))
            return SearchTable(b);
    return AssetTable;
}

struct NumberField {
    const char* box;
    // The prefix decides which table's condition the box adds to; a column of a joined table
    // written without it would be looked for in the asset table.
    const char* column;
    bool shown; // compared at the shown value (stored / 1000)
};

// Number boxes in the order they are checked. Every amount, quantity, price
// and rate compares at the value the user sees; the year of entry as it is.
const NumberField kNumberFields[] = {
    {"Txtsoluong", "soluong", true},
    {"Txtsoluongtang", "chitietNGHM.soluongtang", true},
    {"Txtsoluonggiam", "chitietNGHM.soluonggiam", true},
    {"Txtdongia", "dongia", true},
    {"Txtdongiatang", "chitietNGHM.dongiatang", true},
    {"Txtdongiagiam", "chitietNGHM.dongiagiam", true},
    {"Txtnamnhapso", "IDchitietctgiam", false},
    {"Txtnguyengia", "nguyengia", true},
    {"Txtnguyengiatang", "chitietNGHM.nguyengiatang", true},
    {"Txtnguyengiagiam", "chitietNGHM.nguyengiagiam", true},
    {"Txtsotienhaomondauso", "Sotienhaomondauso", true},
    {"Txtsotienhaomonluyke", "Sotienhaomonluyke", true},
    {"TxtSohaomontang", "chitietNGHM.Sohaomontang", true},
    {"TxtSohaomongiam", "chitietNGHM.Sohaomongiam", true},
    {"Txtgiatriconlai", "giatriconlai", true},
    {"TxtSotiensua", "suachuaTSCD.sotiensua", true},
    {"Txttylehaomon", "tylehaomon", true},
};

// One date range: two boxes compared against one column. The message is shown when the first date
// is later than the second, and the first box is then named as the faulty one.
struct DateField {
    const char* from;
    const char* to;
    const char* column;
    const char* message;
};

const DateField kDateFields[] = {
    {"Txtngayct1", "Txtngayct2", "chitietNGHM.ngayctchuan",
     "Phải sửa lại điều kiện thời gian chọn ngày chứng từ (mút thời gian đầu phải sớm hơn mút cuối)!"},
    {"Txtngayctsua1", "Txtngayctsua2", "suachuaTSCD.ngaysuachuan",
     "Phải sửa lại điều kiện thời gian chọn ngày chứng từ sửa TS (mút thời gian đầu phải sớm hơn mút cuối)!"},
    {"TxtNgaygiao1", "TxtNgaygiao2", "chuyengiaoTSCD.ngaygiaochuan",
     "Phải sửa lại điều kiện thời gian chọn ngày chuyển giao TS (mút thời gian đầu phải sớm hơn mút cuối)!"},
};

// A box whose text becomes a condition on one column. As with the numbers, the column's prefix
// picks the table.
struct TextField {
    const char* box;
    const char* column;
};

// Text boxes in the order their conditions are composed.
const TextField kTextFields[] = {
    {"Txtphongban", "TSCD.Tenphongban"},
    {"Txtbophan", "bophan"},
    {"Txttenloaits", "TSCD.TenloaiTS"},
    {"TxtMaloaiTS", "TSCD.MaloaiTS"},
    {"Txtdonvitinh", "TSCD.donvitinh"},
    {"Txttents", "TSCD.tents"},
    {"Txtsohieuts", "TSCD.SohieuTS"},
    {"Txtnam", "chitietNGHM.nam"},
    {"Txtquycach", "[Quycach]"},
    {"Txtphukien", "[phukien]"},
    {"Txtbaohanh", "[baohanh]"},
    {"Txtxuatxu", "[xuatxu]"},
    {"Txtnamsudung", "[Namsudung]"},
    {"txtSohieuct", "chitietNGHM.Sohieuct"},
    {"TxtLoaibuttoanTS", "chitietNGHM.LoaichitietNGHM"},
    {"Txtnoisua", "suachuaTSCD.noisua"},
    {"Txtnoidungsua", "suachuaTSCD.Noidungsua"},
    {"TxtSohieuctsua", "suachuaTSCD.Sohieuctsua"},
    {"TxtNgaynghiemthu", "suachuaTSCD.Ngaynghiemthu"},
    {"TxtTennguoinghiemthu", "suachuaTSCD.Tennguoinghiemthu"},
    {"TxtNoidungnhiemthu", "suachuaTSCD.Noidungnhiemthu"},
    {"TxtghichusuaTS", "SuachuaTSCD.ghichu"},
    {"TxtTenphongbangiao", "chuyengiaoTSCD.Tenphongbangiao"},
    {"TxtTenphongbannhan", "chuyengiaoTSCD.Tenphongbannhan"},
    {"TxtghichuchuyengiaoTS", "chuyengiaoTSCD.ghichu"},
};

QString badNumberMessage(const QString& typed)
{
    return QStringLiteral("Điều kiện  '") + typed.trimmed() + QStringLiteral("'  không hợp lệ!") +
           QStringLiteral("\r\n") + QStringLiteral("Cần dùng đúng các ký hiệu '<','>','-',") +
           QStringLiteral("'!' và '#' như sau : ") + QStringLiteral("<a ; >a ; a-b ") +
           QStringLiteral("(các số từ a đến b) ; !a hoặc #a (khác a)");
}

// A number condition stands when one of its alternatives holds a number.
bool hasNumber(const QString& typed)
{
    // One digit anywhere is enough: "<5;abc" passes here and is left to DieuKienSo to judge, while
    // "abc", "<" or a box of spaces does not.
    for (const QString& a : typed.split(u';'))
        for (QChar c : a)
            if (c.isDigit())
                return true;
    return false;
}

// Only writes to the log. Callers put the session's last error into `what` themselves and choose
// the message the user sees.
void logWriteFailure(const WriteContext& ctx, const QString& what)
{
    GhiLog(QStringLiteral("Tra cuu tai san: ") + what + QStringLiteral(" - ") + ctx.assets.path() +
           QStringLiteral(" -  cmdtracuu_Click"));
}

// The ids a query finds, distinct, in its order; false when it cannot run.
bool findAssets(db::Session& s, const QString& sql, const db::Params& p, int* n)
{
    // Only the row count is kept. The ids are found again when markRows runs the same statement as
    // a subquery, so both must get the same text and values. On failure `n` is not touched.
    const db::Recordset rs = s.query(sql, p);
    if (!rs.ok())
        return false;
    *n = rs.recordCount();
    return true;
}

// Marks the assets the statement finds and points Qrtracuu at them; one
// transaction.
bool markRows(const WriteContext& ctx, const QString& sql, const db::Params& p)
{
    db::Session& s = ctx.db();
    const QString tscd = ctx.assets.qualify(QStringLiteral("TSCD"));
    const QString sc = ctx.assets.schemaName();
    // The assets file alone: the finance file's query of the same name is
    // only read again.
    db::WriteTransaction t(s, {sc});
    // All marks are cleared first, so that assets from an earlier search do not stay among the new
    // ones. `sql` is placed inside IN (...), so it must select a single column, and its values
    // belong to this second statement alone. The marks lie in the asset rows themselves, so each
    // search replaces the one before.
    bool ok = t.ok() && s.exec(QStringLiteral("UPDATE ") + tscd + QStringLiteral(" SET idcu = 0")) &&
              s.exec(QStringLiteral("UPDATE ") + tscd + QStringLiteral(" SET idcu = 1 WHERE ID IN (") + sql + u')', p);
    // The stored text is the same for every search on the same file, so it is normally written
    // once and left alone after that.
    if (ok && s.storedQuery(sc, QStringLiteral("Qrtracuu")) != chosenStatement(ctx.assets))
        ok = s.setStoredQuery(sc, QStringLiteral("Qrtracuu"), chosenStatement(ctx.assets));
    // The finance file keeps a query of the same name for the voucher search;
    // both are seen under one name, so the voucher search's stands again.
    if (ok && ctx.finance.isOpen() && s.hasStoredQuery(ctx.finance.schemaName(), QStringLiteral("Qrtracuu")))
        ok = s.setStoredQuery(ctx.finance.schemaName(), QStringLiteral("Qrtracuu"),
                              s.storedQuery(ctx.finance.schemaName(), QStringLiteral("Qrtracuu")));
    if (!ok) {
        // Leaves before the commit, so the new marks are not committed.
        logWriteFailure(ctx, QStringLiteral("danh dau tai san: ") + s.lastError());
        return false;
    }
    return t.commit();
}

} // namespace

// Holds every box buildQuery reads: those of kNumberFields and kTextFields and both ends of each
// kDateFields pair. The list is written out by hand, so a box added to one of those tables must be
// added here too.
const QStringList& criteriaBoxNames()
{
    static const QStringList l = {
        QStringLiteral("Txtphongban"),        QStringLiteral("Txtbophan"),         QStringLiteral("Txttenloaits"),
        QStringLiteral("TxtMaloaiTS"),        QStringLiteral("Txtdonvitinh"),      QStringLiteral("Txttents"),
        QStringLiteral("Txtsohieuts"),        QStringLiteral("Txttylehaomon"),     QStringLiteral("Txtnam"),
        QStringLiteral("Txtnamnhapso"),       QStringLiteral("Txtsoluong"),        QStringLiteral("Txtsoluongtang"),
        QStringLiteral("Txtsoluonggiam"),     QStringLiteral("Txtdongia"),         QStringLiteral("Txtdongiatang"),
        QStringLiteral("Txtdongiagiam"),      QStringLiteral("Txtnguyengia"),      QStringLiteral("Txtnguyengiatang"),
        QStringLiteral("Txtnguyengiagiam"),   QStringLiteral("Txtsotienhaomondauso"), QStringLiteral("TxtSohaomontang"),
        QStringLiteral("TxtSohaomongiam"),    QStringLiteral("Txtsotienhaomonluyke"), QStringLiteral("Txtgiatriconlai"),
        QStringLiteral("Txtquycach"),         QStringLiteral("Txtphukien"),        QStringLiteral("Txtbaohanh"),
        QStringLiteral("Txtxuatxu"),          QStringLiteral("Txtnamsudung"),      QStringLiteral("Txtngayct1"),
        QStringLiteral("Txtngayct2"),         QStringLiteral("txtSohieuct"),       QStringLiteral("TxtLoaibuttoanTS"),
        QStringLiteral("Txtnoisua"),          QStringLiteral("Txtnoidungsua"),     QStringLiteral("Txtngayctsua1"),
        QStringLiteral("Txtngayctsua2"),      QStringLiteral("TxtSohieuctsua"),    QStringLiteral("TxtSotiensua"),
        QStringLiteral("TxtNgaynghiemthu"),   QStringLiteral("TxtTennguoinghiemthu"), QStringLiteral("TxtNoidungnhiemthu"),
        QStringLiteral("TxtghichusuaTS"),     QStringLiteral("TxtNgaygiao1"),      QStringLiteral("TxtNgaygiao2"),
        QStringLiteral("TxtTenphongbangiao"), QStringLiteral("TxtTenphongbannhan"), QStringLiteral("TxtghichuchuyengiaoTS"),
    };
    return l;
}

const QStringList& numberBoxNames()
{
    static const QStringList l = [] {
        QStringList r;
        // Built from kNumberFields on the first call, so a new number box appears by itself.
        // Txtnamnhapso is left out: it holds a year, the one field there not compared at a
        // thousandth of its stored value.
        for (const NumberField& o : kNumberFields)
            if (QLatin1String(o.box) != QLatin1String("Txtnamnhapso"))
                r << QLatin1String(o.box);
        return r;
    }();
    return l;
}

// The three range pairs and TxtNgaynghiemthu, which holds a date but is searched as text through
// kTextFields, not as a range.
const QStringList& dateBoxNames()
{
    static const QStringList l = {QStringLiteral("Txtngayct1"),    QStringLiteral("Txtngayct2"),
                                  QStringLiteral("Txtngayctsua1"), QStringLiteral("Txtngayctsua2"),
                                  QStringLiteral("TxtNgaygiao1"),  QStringLiteral("TxtNgaygiao2"),
                                  QStringLiteral("TxtNgaynghiemthu")};
    return l;
}

// Selects by the marks, not by the search conditions, so its result changes with each markRows
// while its text stays the same. That is what lets markRows compare it with the stored query.
QString chosenStatement(const db::Database& assets)
{
    return QStringLiteral("SELECT * FROM ") + assets.qualify(QStringLiteral("TSCD")) +
           QStringLiteral(" WHERE idcu=1 ORDER BY sohieuts");
}

// Checks the date order, then the number boxes, and only then composes the statement. A refusal
// returns before `sql` is set, so callers must look at `refusal` first.
Query buildQuery(const Criteria& tc, const db::Database& assets)
{
    Query c;
    // Date ranges in the wrong order: the last pair that fails is told.
    for (const DateField& d : kDateFields) {
        const QString a = tc.text(QLatin1String(d.from)), b = tc.text(QLatin1String(d.to));
        // Compared only when both ends are filled in; a range open at one end passes, and so do
        // two equal dates.
        if (!a.trimmed().isEmpty() && !b.trimmed().isEmpty() && NgayChuan(a) > NgayChuan(b)) {
            c.refusal = QString::fromUtf8(d.message);
            c.faultBox = QLatin1String(d.from);
        }
    }
    if (!c.refusal.isEmpty())
        return c;

    // One condition per table; the first number box that is no condition is told.
    lookup::QueryCondition w[4];
    for (const NumberField& o : kNumberFields) {
        const QString t = tc.text(QLatin1String(o.box));
        if (t.isEmpty())
            continue;
        const QString col = QLatin1String(o.column);
        // hasNumber comes first, so text without a digit never reaches DieuKienSo, which answers
        // "sai" for a condition it cannot read. Otherwise the condition is added to the entry of
        // the column's table.
        if (!hasNumber(t) || lookup::DieuKienSo(t, col, w[tableOfColumn(col)], o.shown) == QLatin1String("sai")) {
            c.refusal = badNumberMessage(t);
            c.faultBox = QLatin1String(o.box);
            return c;
        }
    }
    for (const DateField& d : kDateFields) {
        const QString col = QLatin1String(d.column);
        lookup::DieuKienKhoangNgay(tc.text(QLatin1String(d.from)).trimmed(), tc.text(QLatin1String(d.to)).trimmed(), col,
                                   w[tableOfColumn(col)]);
    }
    for (const TextField& o : kTextFields) {
        const QString col = QLatin1String(o.column);
        lookup::DieuKienChuoi(tc.text(QLatin1String(o.box)), col, QString(), w[tableOfColumn(col)]);
    }

    // The alias TSCD is needed because the field tables and the subqueries below name the asset by
    // it. The brackets keep the OR apart from the conditions joined on with AND. A partly disposed
    // asset, say 3 left and 2 given up, fits both choices of `inUse`.
    QString sql = QStringLiteral("SELECT TSCD.ID FROM ") + assets.qualify(QStringLiteral("TSCD")) +
                  QStringLiteral(" AS TSCD WHERE ") +
                  (tc.inUse ? QStringLiteral("TSCD.soluong>0") : QStringLiteral("(TSCD.soluong=0 or TSCD.soluonggiam>0)"));
    if (!w[AssetTable].isEmpty()) {
        sql += QStringLiteral(" AND ") + w[AssetTable].sql;
        // Values are bound by position, so each group is added right after its SQL: the asset's
        // first, then those of the joined tables in enum order. Changing one order without the
        // other would bind values to the wrong conditions.
        c.params += w[AssetTable].params;
    }
    for (int b = 1; b <= 3; ++b) {
        if (w[b].isEmpty())
            continue;
        const QString tableName = QLatin1String(kJoinedTables[b]);
        c.joinedTables << tableName;
        // EXISTS in place of a join keeps each asset to one row: an asset with three matching
        // repairs is found once, so the row count is the number of assets. A table without
        // conditions is skipped, so assets having no rows in it can still be found.
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM ") + assets.qualify(tableName) + QStringLiteral(" AS ") + tableName +
               QStringLiteral(" WHERE ") + tableName + QStringLiteral(".IDTSCD = TSCD.ID AND ") + w[b].sql + u')';
        c.params += w[b].params;
    }
    c.sql = sql + QStringLiteral(" ORDER BY TSCD.SohieuTS");
    return c;
}

// Builds the statement, counts what it finds, and marks the assets only when there are some.
// `done` is set only after the marks are committed; in every other case `message` says why.
SearchResult searchAssets(const WriteContext& ctx, const Criteria& tc)
{
    SearchResult result;
    const Query c = buildQuery(tc, ctx.assets);
    if (!c.refusal.isEmpty()) {
        result.message = c.refusal;
        result.faultBox = c.faultBox;
        return result;
    }
    int n = 0;
    if (!findAssets(ctx.db(), c.sql, c.params, &n)) {
        logWriteFailure(ctx, QStringLiteral("tim tai san: ") + ctx.db().lastError());
        n = 0;
    }
    // Returning before markRows keeps the marks of the previous search when this one finds
    // nothing.
    if (n == 0) {
        result.message = kNoneFound;
        return result;
    }
    if (!markRows(ctx, c.sql, c.params)) {
        result.message = QStringLiteral("Gặp lỗi khi tra cứu tài sản!");
        return result;
    }
    result.done = true;
    result.assetCount = n;
    return result;
}

// Copies the reference rates to the assets whose kind matches, then marks the assets in use that
// still have no rate or whose kind was not matched. It changes asset rows before searching, hence
// the check of the right at the start.
SearchResult checkDepreciationRates(const WriteContext& ctx)
{
    SearchResult result;
    if (!ctx.has(QStringLiteral("Ts"))) {
        result.message = QStringLiteral("Bạn chỉ có quyền xem, không có quyền nạp sửa số liệu!");
        return result;
    }
    db::Session& s = ctx.db();
    const QString tscd = ctx.assets.qualify(QStringLiteral("TSCD"));
    const QString sc = ctx.assets.schemaName();
    // Only kinds with a rate above 0 are offered, so a matched asset cannot end up with rate 0.
    const QString rates = QStringLiteral("SELECT MaloaiTS,TenloaiTS,StrTylehaomon,Tylehaomon FROM ") +
                          ctx.reference.qualify(QStringLiteral("loaiTS")) +
                          QStringLiteral(" WHERE tylehaomon>0 AND cothesua='K'");
    {
        // The inner block ends this transaction before markRows opens its own on the same session.
        db::WriteTransaction t(s, {sc}); // the assets file alone
        // nam9 serves as a flag here: 0 for all, then 9999 where the kind code's first character
        // sorts up to '6' as text, and back to 0 once a reference kind matches. Code "211" is
        // flagged until matched; "711" never is. An empty code is flagged too, as empty text sorts
        // before '6'.
        bool ok = t.ok() && s.exec(QStringLiteral("UPDATE ") + tscd + QStringLiteral(" SET nam9=0")) &&
                  s.exec(QStringLiteral("UPDATE ") + tscd + QStringLiteral(" SET nam9=9999 WHERE substr(maloaits,1,1)<='6'"));
        // Must be in place before the next update, which reads the rates through this query by
        // name.
        if (ok && s.storedQuery(sc, QStringLiteral("Qrtylehaomon")) != rates)
            ok = s.setStoredQuery(sc, QStringLiteral("Qrtylehaomon"), rates);
        // A kind is the same kind when code and name are the same, letter
        // case aside.
        ok = ok && s.exec(QStringLiteral("UPDATE ") + tscd +
                          QStringLiteral(" SET StrTylehaomon=q.StrTylehaomon, Tylehaomon=q.Tylehaomon,"
                                         " TenloaiTS=q.TenloaiTS, nam9=0 FROM Qrtylehaomon AS q"
                                         " WHERE TSCD.MaloaiTS=q.MaloaiTS COLLATE NOCASE"
                                         " AND length(TSCD.MaloaiTS)=length(q.MaloaiTS)"
                                         " AND TSCD.TenloaiTS=q.TenloaiTS COLLATE NOCASE"));
        // The commit is tried only when every step succeeded.
        if (!ok || !t.commit()) {
            logWriteFailure(ctx, QStringLiteral("kiem tra ty le hao mon: ") + s.lastError());
            result.message = QStringLiteral("Gặp lỗi khi tra cứu tài sản!");
            return result;
        }
    }
    // An asset without a rate counts as rate 0.
    const QString sql = QStringLiteral("SELECT ID FROM ") + tscd +
                        QStringLiteral(" WHERE soluong>0 AND (coalesce(tylehaomon,0)=0 OR nam9=9999) ORDER BY SohieuTS");
    int n = 0;
    if (!findAssets(s, sql, {}, &n))
        n = 0;
    // The rates copied above are already committed and stay, even when no asset is left to show.
    if (n == 0) {
        result.message = kNoneFound;
        return result;
    }
    // The statement is run again here and relies on the rates and nam9 flags committed above; its
    // own update touches neither, so it marks the assets just counted.
    if (!markRows(ctx, sql, {})) {
        result.message = QStringLiteral("Gặp lỗi khi tra cứu tài sản!");
        return result;
    }
    result.done = true;
    result.assetCount = n;
    return result;
}

} // namespace assetsearch
