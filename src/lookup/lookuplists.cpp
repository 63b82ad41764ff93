/*
 * Turns a list key into what a lookup window needs: a grid name, a title and a recordset.
 * chooseList finds the key in a fixed table and then picks the source of the rows by mode and
 * calling control: values already used in voucher lines, a filtered part of the union budget
 * items, payment-order lines, or one of the reference lists handed in. Counterparties and units
 * are not in that table; chooseHiddenList answers for them with a slot in SharedState, a kind and
 * a query name. The column table is tied to the key table by the grid names, so a new list needs
 * matching entries in both.
 */
#include "lookup/lookuplists.h"
#include "core/globals.h"
#include "core/runcontext.h"

#include <QtCore/QHash>

namespace lookup {
namespace {

// Keys, modes and window names are matched without regard to case, so callers may spell them
// differently from the tables here.
bool is(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Names a member of ReferenceLists instead of holding rows, so one constant table serves whichever
// ReferenceLists object the caller hands in.
struct ListDef {
    const char* key;
    const char* grid;
    const char* title;
    // A pointer to a member that is itself a pointer: lists.*list yields a Recordset pointer,
    // which may still be null. The member pointer is null for a key with no reference list, and it
    // must not be applied then.
    const db::Recordset* ReferenceLists::*list;
};

// Grid names must be spelled exactly as in gridColumns, whose hash distinguishes case. Titles are
// read as Latin-1, so an accented UTF-8 title here would come out garbled.
const ListDef kLists[] = {
    {"Bangtaikhoan", "DBGridtaikhoan", "Danh muc tai khoan", &ReferenceLists::accounts},
    {"Bangnganhang", "DBGridnganhang", "Danh muc ngan hang", &ReferenceLists::banks},
    {"Bangnguonkp", "DBGridnguonkp", "Danh sach nguon kinh phi", &ReferenceLists::funds},
    {"Bangloaitien", "DBGridloaitien", "Danh muc loai tien", &ReferenceLists::currencies},
    {"Bangloaidonvi", "DBGridloaidonvi", "Danh muc loai don vi", &ReferenceLists::unitKinds},
    {"Bangkhoidonvi", "DBGridkhoidonvi", "Danh muc khoi don vi", &ReferenceLists::unitGroups},
    {"Bangloaidoituong", "DBGridloaidoituong", "Danh muc loai doi tuong", &ReferenceLists::counterpartyKinds},
    {"BangloaiTS", "DBGridloaits", "Danh muc loai tai san", &ReferenceLists::assetKinds},
    {"BangloaiVT", "DBGridLoaiVT", "Danh muc vat tu, hang hoa", &ReferenceLists::materialKinds},
    {"BangMLNSCD", "DBGridMLNSCD", "Muc luc ngan sach cong doan", &ReferenceLists::unionBudgetItems},
    {"BangMLNSNN", "DBGridMLNSNN", "Muc luc ngan sach Nha nuoc", &ReferenceLists::stateBudgetItems},
    {"Bangloaikhoan", "DBGridLoaikhoan", "Danh muc loai, khoan ngan sach Nha nuoc", &ReferenceLists::stateBudgetKinds},
    {"UNC", "DBGridUNC", "Danh muc phieu UNC da lap", nullptr},
};

// Lists of values already used in the year's voucher lines.
db::Recordset usedValues(const RunContext& run, const QString& key)
{
    // Each branch below renames its columns to the field names the grid of that key binds to, so a
    // grid serves used values and reference rows alike. Columns such as chutat are not selected
    // here.
    const auto snap = [&run](const QString& sql) { return db::Recordset::snapshot(run.db(), sql); };
    const QString f = run.finance.qualify(QStringLiteral("chitietct"));
    const QString ref = db::quoteIdent(run.reference.schemaName()) + u'.';
    // One side of a voucher line is read by each half, and UNION drops duplicates between them: an
    // account found in matkno of one line and matkco of another is listed once. The single arg(f)
    // fills both %1 places.
    if (is(key, "Bangtaikhoan"))
        return snap(QStringLiteral("select distinct matkno as mataikhoan from %1 where trim(matkno) <>'' "
                                   " UNION select distinct matkco as mataikhoan from %1 "
                                   " where trim(matkco)<>'' order by mataikhoan ").arg(f));
    // This list goes through a query stored in the finance schema, created on first use. An
    // existing one is kept as it is, so a change to the SQL text below reaches only schemas that
    // do not have the query yet.
    if (is(key, "Bangnganhang")) {
        db::Session& s = run.db();
        const QString schema = run.finance.schemaName();
        const QString name = QStringLiteral("Qrnganhang");
        if (!s.hasStoredQuery(schema, name))
            s.setStoredQuery(schema, name,
                             QStringLiteral("select distinct Tennganhangno as Tennganhang,"
                                            "SHtaikhoannganhangno as Sohieutaikhoannganhang "
                                            " from %1 where trim(SHtaikhoannganhangno) <>'' "
                                            " UNION select distinct Tennganhangco as Tennganhang,"
                                            "SHtaikhoannganhangco as Sohieutaikhoannganhang "
                                            " from %1 where trim(SHtaikhoannganhangco)<>'' "
                                            "order by Tennganhang,Sohieutaikhoannganhang ")
                                 .arg(f));
        return snap(QStringLiteral("select * from Qrnganhang"));
    }
    if (is(key, "Bangnguonkp"))
        return snap(QStringLiteral("select distinct Tennguonkinhphino as nguonkp from %1 "
                                   "where trim(Tennguonkinhphino) <>'' UNION select distinct Tennguonkinhphico "
                                   "as nguonkp from %1 where trim(Tennguonkinhphico)<>'' order by nguonkp ").arg(f));
    if (is(key, "Bangloaitien"))
        return snap(QStringLiteral("select distinct loaitien from %1 where trim(loaitien) <>'' order by loaitien ")
                        .arg(f));
    // Both keys share one statement and differ only in the column: for Bangloaidonvi %1 becomes
    // Loaidonvi in all its places, while %2 is the reference schema with its trailing dot. The
    // subquery keeps only units whose name occurs in qrtenphongbandadungtrongchitietct, which must
    // exist by then.
    if (is(key, "Bangloaidonvi") || is(key, "Bangkhoidonvi")) {
        const QString col = is(key, "Bangloaidonvi") ? QStringLiteral("Loaidonvi") : QStringLiteral("Khoidonvi");
        return snap(QStringLiteral("select distinct %1 from %2phongban where %1<>'' and Tenphongban in "
                                   "(select Tenphongban from qrtenphongbandadungtrongchitietct) order by %1 ")
                        .arg(col, ref));
    }
    // Works like the unit lists: the kinds come from the reference table, restricted to
    // counterparties named in a query over the voucher lines.
    if (is(key, "Bangloaidoituong"))
        return snap(QStringLiteral("select distinct Loaidoituong from %1doituong where Loaidoituong<>'' and "
                                   "Tendoituong in (select Tendoituong from qrtendoituongdadungtrongchitietct)"
                                   " order by Loaidoituong ").arg(ref));
    // The aliases tenvt and mavt match the TenVT and MaVT fields bound in DBGridLoaiVT. Rows are
    // distinct over all three columns, so one code used with two units of measure gives two rows.
    if (is(key, "BangloaiVT"))
        return snap(QStringLiteral("select distinct tenvtts as tenvt,masovtts as mavt, donvitinh from %1 "
                                   "where trim(tenvtts) <>'' order by masovtts ").arg(f));
    if (is(key, "BangMLNSCD"))
        return snap(QStringLiteral("select distinct mucNSCD as muc,tieumucNSCD as tieumuc, chitieuNSCD as chitieu "
                                   "from %1 where trim(mucNSCD)<>'' order by mucNSCD,tieumucNSCD ").arg(f));
    if (is(key, "BangMLNSNN"))
        return snap(QStringLiteral("select distinct mucNSNN as muc,tieumucNSNN as tieumuc, chitieuNSNN as chitieu "
                                   "from %1 where trim(mucNSNN)<>'' order by mucNSNN,tieumucNSNN ").arg(f));
    if (is(key, "Bangloaikhoan"))
        return snap(QStringLiteral("select distinct loai,khoan, chitieuloaikhoan as chitieu from %1 "
                                   "where trim(loai)<>'' order by loai,khoan ").arg(f));
    // Reached by a key with no branch above. chooseList handles UNC and the used assets before it
    // calls here, so neither relies on this empty result.
    return {};
}

// The part of the union budget items a quick-entry field offers.
db::Recordset quickEntryItems(const RunContext& run, bool receipts)
{
    // The two kinds of unit split some items by tieumuc. In muc 22, for example, a grassroots unit
    // is offered only tieumuc 00 for receipts, and any other unit everything except 00; muc 27 is
    // divided the same way for expenditure.
    const QString t = run.reference.qualify(QStringLiteral("MLNSCD"));
    // Each alternative is wrapped in outer parentheses because it is joined to "ketoan >0 and";
    // without them the or terms would let rows past that test. The ranges compare text, so they
    // follow numeric order only while muc has two digits: a one-digit '3' would fall between '29'
    // and '43'.
    QString where;
    if (run.unit.grassroots)
        where = receipts ? QStringLiteral("(muc='46' or muc='44' or (muc='24' and tieumuc<>'021') or muc='26' "
                                          "or muc='25' or (muc='23' and tieumuc='00') or (muc='22' and tieumuc='00'))")
                         : QStringLiteral("(muc='47' or muc='43' or muc='37' or (muc='31' and tieumuc<>'04') "
                                          "or (muc='29' and tieumuc<>'01') or (muc='27' and tieumuc='00'))");
    else
        where = receipts ? QStringLiteral("((muc='22' and tieumuc<>'00') or (muc='23' and tieumuc<>'00') "
                                          "or (muc>='24' and muc<='26') or (muc>='44' and muc<='46'))")
                         : QStringLiteral("((muc='27' and tieumuc<>'00') or (muc>='29' and muc<='43') or muc='47')");
    return db::Recordset::snapshot(
        run.db(), QStringLiteral("select * from %1 where ketoan >0 and %2 order by muc, tieumuc").arg(t, where));
}

// The payment-order lines no voucher has taken yet, every earlier mark cleared.
db::Recordset paymentOrderLines(const RunContext& run)
{
    // The marks are cleared in the whole table, not just in the lines listed afterwards. The
    // cleared field tenvtts is the one the "O K" column of DBGridUNC shows, so the list opens with
    // no line ticked.
    db::Session& s = run.db();
    const QString t = run.finance.qualify(QStringLiteral("chitietUNC"));
    {
        // The inner block ends the transaction before the rows are opened, so the list is read
        // after the clearing is committed. If the update fails nothing is committed, and the list
        // opens all the same.
        db::WriteTransaction clearing(s, {run.finance.schemaName()});
        if (clearing.ok() && s.exec(QStringLiteral("update %1 set tenvtts=''").arg(t)))
            clearing.commit();
    }
    return db::Recordset::dynaset(
        s, QStringLiteral("select * from %1 where donvitinh='' order by IDCT,linkCTTS").arg(t));
}

} // namespace

// Holds the grid of every entry in kLists plus DBGrid1, which chooseList substitutes for assets in
// use. The list is built once and returned by reference for the life of the program.
const QStringList& gridNames()
{
    static const QStringList grids = {
        QStringLiteral("DBGridtaikhoan"), QStringLiteral("DBGridnganhang"), QStringLiteral("DBGridnguonkp"),
        QStringLiteral("DBGridloaitien"), QStringLiteral("DBGridloaidonvi"), QStringLiteral("DBGridkhoidonvi"),
        QStringLiteral("DBGridloaidoituong"), QStringLiteral("DBGridloaits"), QStringLiteral("DBGridLoaiVT"),
        QStringLiteral("DBGridMLNSCD"), QStringLiteral("DBGridMLNSNN"), QStringLiteral("DBGridLoaikhoan"),
        QStringLiteral("DBGridUNC"), QStringLiteral("DBGrid1")};
    return grids;
}

// The lookup is by exact spelling, and an unknown grid gives an empty list. The pick marks fix the
// order later write-back relies on: for banks first is the name and second the account number, for
// currencies second is the rate. For accounts the code, not the name, is first. DBGridloaits,
// DBGridLoaiVT, DBGridUNC and DBGrid1 mark no column.
QList<GridColumn> gridColumns(const QString& grid)
{
    constexpr PickPart first = PickPart::First, second = PickPart::Second, third = PickPart::Third;
    static const QHash<QString, QList<GridColumn>> cols = {
        {QStringLiteral("DBGridtaikhoan"), {{"Tên TK", "Tentaikhoan"}, {"Mã TK", "Mataikhoan", first}}},
        {QStringLiteral("DBGridnganhang"),
         {{"Tên ngân hàng", "tennganhang", first}, {"Tên tài khoản NH, KB", "tentaikhoannganhang"},
          {"Số hiệu tài khoản NH, KB", "Sohieutaikhoannganhang", second}, {"Chữ tắt", "chutat"}, {"Mẫu UNC", "MauUNC"}}},
        {QStringLiteral("DBGridnguonkp"), {{"Nguồn kinh phí", "Nguonkp", first}, {"Chữ tắt", "chutat"}}},
        {QStringLiteral("DBGridloaitien"), {{"Loại tiền", "loaitien", first}, {"Chữ tắt", "chutat"}, {"Tỷ giá", "Stygia", second}}},
        {QStringLiteral("DBGridloaidonvi"), {{"Loại đơn vị", "loaidonvi", first}, {"Chữ tắt", "chutat"}}},
        {QStringLiteral("DBGridkhoidonvi"), {{"Khối đơn vị", "khoidonvi", first}, {"Chữ tắt", "chutat"}}},
        {QStringLiteral("DBGridloaidoituong"), {{"Loại đối tượng", "Loaidoituong", first}, {"Chữ tắt", "chutat"}}},
        {QStringLiteral("DBGridloaits"), {{"Tên TSCĐ", "Tenloaits"}, {"Mã số", "Maloaits"}, {"Chữ tắt", "chutat"}}},
        {QStringLiteral("DBGridLoaiVT"), {{"Tên vật tư hàng hoá", "TenVT"}, {"Mã số", "MaVT"}, {"Chữ tắt", "chutat"}}},
        {QStringLiteral("DBGridMLNSCD"),
         {{"Mục NSCĐ", "muc", first}, {"T.mục NSCĐ", "Tieumuc", second}, {"Chỉ tiêu NSCĐ", "Chitieu", third},
          {"Chữ tắt", "Chutat"}}},
        {QStringLiteral("DBGridMLNSNN"),
         {{"Mục NSNN", "muc", first}, {"T.mục NSNN", "Tieumuc", second}, {"Chỉ tiêu NSNN", "Chitieu", third},
          {"Chữ tắt", "Chutat"}}},
        {QStringLiteral("DBGridLoaikhoan"),
         {{"Loại", "loai", first}, {"Khoản", "khoan", second}, {"Chỉ tiêu", "Chitieu", third}, {"Chữ tắt", "Chutat"}}},
        {QStringLiteral("DBGridUNC"),
         {{"O K", "tenVTTS"}, {"Số phiếu UNC", "TenloaiVTTS"}, {"Số hiệu TK NH", "SHtaikhoannganhangco"},
          {"Diễn giải", "Diengiai"}, {"Số tiền VND", "Strsotienvnd"}}},
        {QStringLiteral("DBGrid1"), {{"Đơn vị", "tenphongban"}, {"Tên Tài sản", "TenTS"}, {"Số hiệu TS", "SohieuTS"}}},
    };
    return cols.value(grid);
}

// These two keys have no entry in kLists, so chooseList would answer them with an empty list. A
// caller has to ask here first, and the keys must stay the same as those chooseHiddenList handles.
bool isHiddenList(const QString& key)
{
    return is(key, "Bangdoituong") || is(key, "Bangphongban");
}

LookupList chooseList(const RunContext& run, const ReferenceLists& lists, const QString& key, const QString& mode,
                      const QString& control, bool receipts)
{
    // An unknown key returns this untouched: empty key, grid and title, and no rows.
    LookupList l;
    const ListDef* def = nullptr;
    for (const ListDef& d : kLists)
        if (is(key, d.key))
            def = &d;
    if (!def)
        return l;
    // Takes the spelling of the table, not the caller's, so code after this point sees one form of
    // each key.
    l.key = QString::fromLatin1(def->key);
    l.grid = QString::fromLatin1(def->grid);
    l.title = QString::fromLatin1(def->title);
    const bool used = is(mode, "dadung");
    // The order of these branches matters. UNC comes first and ignores the mode, because its
    // member pointer is null and must never reach the last branch.
    if (is(key, "UNC")) {
        l.rows = paymentOrderLines(run);
    } else if (is(key, "BangloaiTS") && used) {
        // No rows are set here; the flag tells the window to fill DBGrid1 itself. The key stays
        // BangloaiTS although grid and title change.
        l.grid = QStringLiteral("DBGrid1");
        l.title = QStringLiteral("Danh muc tai san dang su dung");
        l.assetsInUse = true;
    } else if (used) {
        // Used mode is tested before the quick-entry case, so a "Mtxt" field asking for used
        // values gets the used budget items and not the receipt or expenditure part.
        l.rows = usedValues(run, key);
    } else if (is(key, "BangMLNSCD") && control.startsWith(QStringLiteral("Mtxt"), Qt::CaseInsensitive)) {
        l.rows = quickEntryItems(run, receipts);
    } else if (const db::Recordset* rows = lists.*(def->list)) {
        // When the ReferenceLists member is a null pointer this is skipped, and the caller gets
        // grid and title with closed rows.
        l.rows = *rows;
    }
    return l;
}

HiddenListChoice chooseHiddenList(const QString& key, const QString& mode, const QString& callerWindow)
{
    // The defaults mean that nothing is shown. They remain for an unknown key, and for units in a
    // mode other than "dadung" or "bangthamkhao", while counterparties accept any mode.
    HiddenListChoice c;
    const bool used = is(mode, "dadung");
    if (is(key, "Bangdoituong")) {
        // Set in both cases: outside used mode the query stays empty, which makes the caller wipe
        // a restriction left by an earlier request.
        c.setQuery = true;
        if (used) {
            c.slot = &SharedState::gDsDoiTuongKT;
            c.kind = QStringLiteral("doituongKT");
            c.query = QStringLiteral("qrdoituongtrongchitietct");
        } else {
            c.slot = &SharedState::gDsDoiTuong;
            c.kind = QStringLiteral("bangdoituong");
        }
    } else if (is(key, "Bangphongban")) {
        if (used) {
            c.setQuery = true;
            // Used units depend on the asking window. From frmNSCD the answer is gDsPhongBanNSCD
            // with qrphongbantrongbaocaonscd; from any other window it is gDsPhongBanKT with
            // qrphongbantrongchitietct.
            if (is(callerWindow, "frmNSCD")) {
                c.slot = &SharedState::gDsPhongBanNSCD;
                c.kind = QStringLiteral("phongbanNSCD");
                c.query = QStringLiteral("qrphongbantrongbaocaonscd");
            } else {
                c.slot = &SharedState::gDsPhongBanKT;
                c.kind = QStringLiteral("phongbanKT");
                c.query = QStringLiteral("qrphongbantrongchitietct");
            }
        } else if (is(mode, "bangthamkhao")) {
            c.setQuery = true;
            c.slot = &SharedState::gDsPhongBan;
            c.kind = QStringLiteral("bangphongban");
        }
    }
    return c;
}

QString bankAccountNumbers(const db::Recordset& banks)
{
    // The fifteen-digit entry is always present, so a column sized by this text keeps a minimum
    // width even with no banks. Two accounts give three lines.
    QStringList numbers{QStringLiteral("000000000000000")};
    // A negative index means the field is missing; the loop then does not run and only the first
    // entry is returned.
    const int f = banks.fieldIndex(QStringLiteral("sohieutaikhoannganhang"));
    for (int i = 0; f >= 0 && i < banks.recordCount(); ++i)
        numbers << banks.valueAt(i, f).toString().trimmed();
    return numbers.join(u'\n');
}

} // namespace lookup
