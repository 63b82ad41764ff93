/*
 * Turns the criteria of a search form into one SQL query over voucher lines, runs it and stores
 * the outcome in the finance file. buildQuery returns either a refusal or the query with its
 * parameters; searchVouchers runs that query into the table kResultTable within a transaction,
 * points the stored query Qrtracuu at it, then counts and sums what Qrtracuu lists. Qrtracuu is
 * the shared state: the data check and the search for vouchers without a summary store their own
 * statements under the same name, so the last writer decides what readers see.
 * markReviewedVouchers comes afterwards and turns the listed vouchers into marks in chungtu.idcu.
 */
#include "search/vouchersearch.h"

#include "lookup/conditions.h"
#include "platform/db/recordset.h"
#include "core/dates.h"
#include "core/log.h"
#include "core/writecontext.h"

namespace vouchersearch {
namespace {

// markReviewedVouchers looks for this text in the stored statement to recognize the one that
// notSummarizedStatement writes. The spelling there has to stay the same down to the blanks: with
// "idcu = 1" it would no longer be found and the marks would be cleared.
const QString kNoSummaryCondition = QStringLiteral("chungtu.idcu=1");

// Number boxes in the order their conditions are composed, with the field
// text each is compared on.
const QList<QPair<QString, QString>>& numberBoxes()
{
    // The order also decides which box is refused first when several hold a bad number condition,
    // since buildQuery stops at the first one.
    static const QList<QPair<QString, QString>> l = {
        {QStringLiteral("Txtsoct"), QStringLiteral("[soct]")},
        {QStringLiteral("TxtTsoVND"), QStringLiteral("tsovnd")},
        {QStringLiteral("Txtsotienvnd"), QStringLiteral("sotienvnd")},
        {QStringLiteral("Txtsotienngoaite"), QStringLiteral("sotienngoaite")},
        {QStringLiteral("Txttygia"), QStringLiteral("tygia")},
        {QStringLiteral("Txtsoluong"), QStringLiteral("soluong")},
        {QStringLiteral("Txtdongia"), QStringLiteral("dongia")},
    };
    return l;
}

// One text box with the field it is compared on. field2 is an empty string, not a null pointer,
// for a box with a single field; buildQuery hands both fields on to DieuKienChuoi as they stand.
struct TextField {
    const char* box;
    const char* field;
    const char* field2;
};

// Text boxes in the order their conditions are composed.
const TextField kTextFields[] = {
    {"TxtchitieuNSCD", "[chitieuNSCD]", ""},
    {"TxtchitieuNSNN", "[chitieuNSNN]", ""},
    {"Txtdiachidienthoai", "[diachidienthoai]", ""},
    {"Txtdiengiai", "[diengiai]", ""},
    {"TxtloaiCT", "[Loaict]", ""},
    {"Txtloaitien", "[loaitien]", ""},
    {"Txtmatkco", "[matkco]", ""},
    {"Txtmatkno", "[matkno]", ""},
    {"Txtmatknohoacco", "[matkno]", "[matkco]"},
    {"TxtmucNSCD", "[mucNSCD]", ""},
    {"TxtmucNSNN", "[mucNSNN]", ""},
    {"Txtloai", "[loai]", ""},
    {"Txtkhoan", "[khoan]", ""},
    {"Txtchitieuloaikhoan", "[chitieuloaikhoan]", ""},
    {"Txtnguoigiaodich", "[nguoigiaodich]", ""},
    {"Txtndunggiaodich", "[noidunggiaodich]", ""},
    {"Txtphongbanno", "[tenPhongbanno]", ""},
    {"txtphongbanco", "[tenPhongbanco]", ""},
    {"Txtphongbannohoacco", "[tenPhongbanco]", "[tenPhongbanno]"},
    {"Txtsoctgoc", "[soctgoc]", ""},
    {"txtSohieuct", "[Sohieuct]", ""},
    {"Txttendoituongno", "[Tendoituongno]", ""},
    {"Txttendoituongco", "[Tendoituongco]", ""},
    {"Txttendoituongnohoacco", "[Tendoituongco]", "[Tendoituongno]"},
    {"TxtTennganhang", "[tennganhangno]", "[tennganhangco]"},
    {"TxtSHtaikhoannganhang", "[SHtaikhoannganhangno]", "[SHtaikhoannganhangco]"},
    {"TxtTennguonkinhphi", "[Tennguonkinhphino]", "[Tennguonkinhphico]"},
    {"TxttieumucNSCD", "[tieumucNSCD]", ""},
    {"TxttieumucNSNN", "[tieumucNSNN]", ""},
    {"Txttenloaivattu", "[tenloaivtts]", ""},
    {"Txttenloaitaisan", "[tenloaivtts]", ""},
    {"Txttentaisan", "[tenvtts]", ""},
    {"TxtmasoVTTS", "[masoVTTS]", ""},
};

QString badNumberMessage(const QString& typed)
{
    // The typed text is trimmed and shown back, so the user can tell which condition was refused.
    // The forms listed here have to agree with what DieuKienSo accepts.
    return QStringLiteral("Điều kiện  '") + typed.trimmed() + QStringLiteral("'  không hợp lệ!") +
           QStringLiteral("\r\n") + QStringLiteral("Cần dùng đúng các ký hiệu '<','>','-',") +
           QStringLiteral("'!' và '#' như sau : ") + QStringLiteral("<a ; >a ; a-b ") +
           QStringLiteral("(các số từ a đến b) ; !a hoặc #a (khác a)");
}

// A typed text as a LIKE pattern that matches names starting with it, the
// text taken literally.
QString startsWithPattern(const QString& typed)
{
    QString s = typed;
    // The backslash has to be doubled first; done later, it would also double the ones put before
    // % and _. The text A_1% becomes A\_1\%%, where only the last % is a wildcard. The LIKE
    // conditions in buildQuery name the same escape character.
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'%', QStringLiteral("\\%"));
    s.replace(u'_', QStringLiteral("\\_"));
    return s + u'%';
}

// Doubles apostrophes so that a text can stand inside a quoted literal: a'b becomes a''b. Only the
// written-out form of the query needs it, as the query that runs binds its texts.
QString quoteText(const QString& s)
{
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return q;
}

// Text of the stored query qrphongbanTK, which buildQuery reads under the alias pb. When qualify
// gives another name for the reference table, the text differs from the stored one and keepQuery
// rewrites it.
QString qrphongbanTK(const db::Database& reference)
{
    return QStringLiteral("SELECT * FROM ") + reference.qualify(QStringLiteral("phongban"));
}

// The new column names are relied on by buildQuery: both its EXISTS condition and the written-out
// form compare tendoituongdt and loaidoituongdt.
QString qrdoituongTK(const db::Database& reference)
{
    return QStringLiteral("SELECT ID AS iddt, Tendoituong AS tendoituongdt, Tenphongban AS tenphongbandt,"
                          " Loaidoituong AS loaidoituongdt FROM ") +
           reference.qualify(QStringLiteral("doituong"));
}

// Creates the stored query when missing, rewrites it when its text is not
// the one for the files in use.
bool keepQuery(db::Session& s, const QString& schema, const QString& name, const QString& sql)
{
    // An equal text is left alone, which spares the finance file a write on repeated searches.
    // Letter case is ignored, so a change in case alone is not written.
    if (s.hasStoredQuery(schema, name) && s.storedQuery(schema, name).compare(sql, Qt::CaseInsensitive) == 0)
        return true;
    return s.setStoredQuery(schema, name, sql);
}

void logWriteFailure(const WriteContext& ctx, const QString& what)
{
    GhiLog(QStringLiteral("Tra cuu chung tu: ") + what + QStringLiteral(" - ") + ctx.finance.path() +
           QStringLiteral(" -  TraCuuChungTu"));
}

} // namespace

const QStringList& criteriaBoxNames()
{
    // Criteria lowers the case of its keys, so the mixture of Txt and txt does not matter for
    // lookups. The date boxes and those for unit kind, unit block and counterparty kind stand in
    // neither numberBoxes nor kTextFields, because buildQuery reads them by name. A box added here
    // alone filters nothing.
    static const QStringList l = {
        QStringLiteral("TxtloaiCT"),        QStringLiteral("Txtngaynhap1"),         QStringLiteral("Txtngaynhap2"),
        QStringLiteral("Txtngayct1"),       QStringLiteral("Txtngayct2"),           QStringLiteral("Txtsoct"),
        QStringLiteral("txtSohieuct"),      QStringLiteral("Txtnguoigiaodich"),     QStringLiteral("Txtdiachidienthoai"),
        QStringLiteral("Txtndunggiaodich"), QStringLiteral("Txtsoctgoc"),           QStringLiteral("Txtloaidonvi"),
        QStringLiteral("Txtkhoidonvi"),     QStringLiteral("Txtphongbanno"),        QStringLiteral("txtphongbanco"),
        QStringLiteral("Txtphongbannohoacco"), QStringLiteral("Txtloaidoituong"),   QStringLiteral("Txttendoituongno"),
        QStringLiteral("Txttendoituongco"), QStringLiteral("Txttendoituongnohoacco"), QStringLiteral("Txtmatkno"),
        QStringLiteral("Txtmatkco"),        QStringLiteral("Txtmatknohoacco"),      QStringLiteral("TxtTennganhang"),
        QStringLiteral("TxtSHtaikhoannganhang"), QStringLiteral("TxtTsoVND"),       QStringLiteral("Txtloaitien"),
        QStringLiteral("Txttygia"),         QStringLiteral("Txtsotienvnd"),         QStringLiteral("Txtsotienngoaite"),
        QStringLiteral("Txtdiengiai"),      QStringLiteral("TxtmucNSCD"),           QStringLiteral("TxttieumucNSCD"),
        QStringLiteral("TxtchitieuNSCD"),   QStringLiteral("Txtloai"),              QStringLiteral("Txtkhoan"),
        QStringLiteral("Txtchitieuloaikhoan"), QStringLiteral("TxtmucNSNN"),        QStringLiteral("TxttieumucNSNN"),
        QStringLiteral("TxtchitieuNSNN"),   QStringLiteral("TxtTennguonkinhphi"),   QStringLiteral("Txttenloaivattu"),
        QStringLiteral("Txttenloaitaisan"), QStringLiteral("Txttentaisan"),         QStringLiteral("TxtmasoVTTS"),
        QStringLiteral("Txtsoluong"),       QStringLiteral("Txtdongia"),
    };
    return l;
}

// Grows two forms of the query side by side: sql with its parameters, which runs, and spelledOut,
// which is only read. Each ? put into sql needs its value appended to params at the same point,
// because values are matched by position. A box absent from tc reads as an empty text.
Query buildQuery(const Criteria& tc, const db::Database& finance, const db::Database& reference)
{
    Query c;

    // Date ranges in the wrong order; the entry dates are told first.
    const QString ct1 = tc.text(QStringLiteral("Txtngayct1")), ct2 = tc.text(QStringLiteral("Txtngayct2"));
    const QString nn1 = tc.text(QStringLiteral("Txtngaynhap1")), nn2 = tc.text(QStringLiteral("Txtngaynhap2"));
    // The ends are compared through NgayChuan, not as typed, and only when both are given. A range
    // of one day, with equal ends, passes.
    if (!nn1.isEmpty() && !nn2.isEmpty() && NgayChuan(nn1) > NgayChuan(nn2)) {
        c.refusal = QStringLiteral("Phải sửa lại điều kiện thời gian chọn ngày nhập (mút thời gian đầu phải sớm hơn mút cuối)!");
        c.focusBox = QStringLiteral("Txtngaynhap1");
        return c;
    }
    if (!ct1.isEmpty() && !ct2.isEmpty() && NgayChuan(ct1) > NgayChuan(ct2)) {
        c.refusal = QStringLiteral(
            "Phải sửa lại điều kiện thời gian chọn ngày chứng từ (mút thời gian đầu phải sớm hơn mút cuối)!");
        c.focusBox = QStringLiteral("Txtngayct1");
        return c;
    }

    // The aliases keep the plain names chungtu and chitietct usable in the conditions below,
    // whatever qualify puts before them.
    const QString voucherTable = finance.qualify(QStringLiteral("chungtu")) + QStringLiteral(" AS chungtu");
    const QString linesTable = finance.qualify(QStringLiteral("chitietct")) + QStringLiteral(" AS chitietct");
    // The line id comes first and the voucher id second, matching the columns idchitietct and idct
    // into which searchVouchers inserts them. Swapped here, voucher ids would be stored as line
    // ids.
    QString sql = QStringLiteral("SELECT chitietct.id, chungtu.id FROM ") + voucherTable + QStringLiteral(", ") + linesTable +
                  QStringLiteral(" WHERE chungtu.id = chitietct.idct");
    db::Params params;
    QString tables = QStringLiteral("chungtu,chitietct");
    QString baseCondition = QStringLiteral("chungtu.id = chitietct.idct ");

    // Joins: the departments and counterparties named on either side of a
    // line, by their kind and block. A line is listed once however many of
    // its sides match; kind and block together must hold for one department.
    const QString unitKindText = tc.text(QStringLiteral("Txtloaidonvi"));
    const QString unitBlockText = tc.text(QStringLiteral("Txtkhoidonvi"));
    const QString counterpartyKindText = tc.text(QStringLiteral("Txtloaidoituong"));
    // This text and the two after it serve spelledOut alone, with * as the wildcard of the old
    // query language. They are built even for empty boxes but used only where the box holds text.
    const QString unitKindCondition = QStringLiteral(" and (Tenphongbanno = Tenphongban or Tenphongbanco = Tenphongban) ") +
                               QStringLiteral(" and Loaidonvi like '") + quoteText(unitKindText) + QStringLiteral("*' ");
    const QString unitBlockCondition = QStringLiteral(" and (Tenphongbanno=Tenphongban or Tenphongbanco=Tenphongban) ") +
                               QStringLiteral(" and Khoidonvi like '") + quoteText(unitBlockText) + QStringLiteral("*' ");
    const QString counterpartyKindCondition = QStringLiteral(" and (Tendoituongno=tendoituongdt or Tendoituongco=tendoituongdt) ") +
                               QStringLiteral(" and loaidoituongdt like '") + quoteText(counterpartyKindText) + QStringLiteral("*' ");
    // A plain join would return a line twice when its debit and its credit counterparty are both
    // of the kind, and the totals would then count its amount twice. EXISTS only asks whether a
    // match is there.
    if (!counterpartyKindText.isEmpty()) {
        tables += QStringLiteral(",qrdoituongTK");
        baseCondition += counterpartyKindCondition;
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM qrdoituongTK AS dt WHERE (chitietct.Tendoituongno ="
                              " dt.tendoituongdt COLLATE NOCASE OR chitietct.Tendoituongco = dt.tendoituongdt COLLATE"
                              " NOCASE) AND dt.loaidoituongdt LIKE ? ESCAPE '\\')");
        params << startsWithPattern(counterpartyKindText);
    }
    // Kind and block share one EXISTS. With two separate ones, a line would pass when its debit
    // department had the right kind and its credit department the right block. The parenthesis
    // opened here is closed after both optional conditions.
    if (!unitKindText.isEmpty() || !unitBlockText.isEmpty()) {
        tables += QStringLiteral(",qrphongbanTK");
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM qrphongbanTK AS pb WHERE (chitietct.Tenphongbanno ="
                              " pb.tenphongban COLLATE NOCASE OR chitietct.Tenphongbanco = pb.tenphongban COLLATE"
                              " NOCASE)");
        if (!unitKindText.isEmpty()) {
            baseCondition += unitKindCondition;
            sql += QStringLiteral(" AND pb.loaidonvi LIKE ? ESCAPE '\\'");
            params << startsWithPattern(unitKindText);
        }
        if (!unitBlockText.isEmpty()) {
            baseCondition += unitBlockCondition;
            sql += QStringLiteral(" AND pb.khoidonvi LIKE ? ESCAPE '\\'");
            params << startsWithPattern(unitBlockText);
        }
        sql += u')';
    }

    // Fixed conditions of the check boxes. A line without accounts is one
    // whose two accounts are empty or missing.
    if (tc.unposted) {
        baseCondition += QStringLiteral(" and len(matkno)=0 and len(matkco)=0 ");
        sql += QStringLiteral(" AND ifnull(chitietct.matkno,'') = '' AND ifnull(chitietct.matkco,'') = ''");
    }
    // The budget marks are compared with 1, so a line with a missing mark does not pass. Ticked
    // boxes add up: a line has to meet each of them.
    if (tc.unionBudgetDecrease) {
        baseCondition += QStringLiteral(" and IDNSCD=1 ");
        sql += QStringLiteral(" AND chitietct.IDNSCD = 1");
    }
    if (tc.stateBudgetDecrease) {
        baseCondition += QStringLiteral(" and IDNSNN=1 ");
        sql += QStringLiteral(" AND chitietct.IDNSNN = 1");
    }

    // Collects the conditions of the remaining boxes as sql with params for the run and as text
    // for reading. Its parameters have to go behind those of the EXISTS conditions, whose ? marks
    // stand earlier in the statement.
    lookup::QueryCondition w;
    for (const auto& [box, field] : numberBoxes()) {
        const QString t = tc.text(box);
        if (t.isEmpty())
            continue;
        // DieuKienSo answers "sai" for a condition it cannot read. The query is then given up with
        // c.sql still empty, so a caller has to look at refusal before it uses sql.
        if (lookup::DieuKienSo(t, field, w) == QLatin1String("sai")) {
            c.refusal = badNumberMessage(t);
            c.focusBox = box;
            return c;
        }
    }
    // Both ends are passed as typed and either may be empty; ranges in the wrong order were turned
    // away above.
    lookup::DieuKienKhoangNgay(nn1, nn2, QStringLiteral("[ngaynhapchuan]"), w);
    lookup::DieuKienKhoangNgay(ct1, ct2, QStringLiteral("[ngayctchuan]"), w);
    for (const TextField& o : kTextFields) {
        const QString t = tc.text(QLatin1String(o.box));
        if (QLatin1String(o.box) == QLatin1String("TxtloaiCT") && t.contains(QStringLiteral("(T"), Qt::CaseInsensitive))
            continue; // "(Tất cả CT)" and the like: every kind
        lookup::DieuKienChuoi(t, QLatin1String(o.field), QLatin1String(o.field2), w);
    }

    const QString order = QStringLiteral(" order by ngayctchuan,sohieuct ");
    c.spelledOut = QStringLiteral("SELECT * FROM ") + tables + QStringLiteral(" WHERE ") + baseCondition;
    // Without this test, an empty w would leave a dangling AND at the end of both texts. The order
    // clause of spelledOut has to follow the conditions, so it is added in either branch.
    if (!w.isEmpty()) {
        sql += QStringLiteral(" AND ") + w.sql;
        params += w.params;
        c.spelledOut += QStringLiteral(" and ") + w.text + order;
    } else {
        c.spelledOut += order;
    }
    // This order is kept for good: the rows are inserted in it and numbered by stt, by which
    // resultStatement sorts. The ids settle ties between vouchers of the same date and number and
    // keep the lines of a voucher together.
    sql += QStringLiteral(" ORDER BY chungtu.ngayctchuan, chungtu.sohieuct, chungtu.id, chitietct.chitietctid,"
                          " chitietct.id");
    c.sql = sql;
    c.params = params;
    Q_UNUSED(reference);
    return c;
}

// Finds its rows through the marks idcu=1 each time it is read, so it shows whatever is marked at
// that moment. searchVouchers has to set the marks before it reads the statement.
QString notSummarizedStatement(const db::Database& finance)
{
    return QStringLiteral("select * from ") + finance.qualify(QStringLiteral("chungtu")) +
           QStringLiteral(" as chungtu,") + finance.qualify(QStringLiteral("chitietct")) +
           QStringLiteral(" as chitietct where chungtu.idcu=1 ") +
           QStringLiteral("and chungtu.id=chitietct.idct order by ngayctchuan,sohieuct ");
}

// The search keeps only ids, and the values are read from chungtu and chitietct anew each time, so
// later edits show. The inner joins drop a found line that has since been deleted.
QString resultStatement(const db::Database& finance)
{
    return QStringLiteral("SELECT chungtu.*, chitietct.* FROM ") + finance.qualify(kResultTable) +
           QStringLiteral(" AS kq JOIN ") + finance.qualify(QStringLiteral("chungtu")) +
           QStringLiteral(" AS chungtu ON chungtu.id = kq.idct JOIN ") + finance.qualify(QStringLiteral("chitietct")) +
           QStringLiteral(" AS chitietct ON chitietct.id = kq.idchitietct ORDER BY kq.stt");
}

// A line is matched with temp by its voucher and its chitietctid together. The line columns are
// named one by one, with no diengiai among them, since that name is given to the text from temp. A
// line with two rows in temp is listed twice, once with each text.
QString checkStatement(const db::Database& finance)
{
    static const char* const fields[] = {
        "Tennguonkinhphino", "Tenphongbanno", "Tendoituongno", "Tennganhangno", "SHtaikhoannganhangno", "Matkno",
        "Matkco", "Tennguonkinhphico", "Tenphongbanco", "Tendoituongco", "Tennganhangco", "SHtaikhoannganhangco",
        "Loaitien", "SotienVND", "StrSotienVND", "Tygia", "StrTygia", "Sotienngoaite", "StrSotienngoaite", "MucNSNN",
        "TieumucNSNN", "ChitieuNSNN", "MucNSCD", "TieumucNSCD", "ChitieuNSCD", "TenVTTS", "TenloaiVTTS", "MasoVTTS",
        "Donvitinh", "Soluong", "Strsoluong", "Dongia", "Strdongia", "Tylehaomon", "idct", "chitietctid"};
    QStringList f;
    for (const char* n : fields)
        f << QStringLiteral("chitietct.") + QLatin1String(n);
    return QStringLiteral("select chungtu.*, temp.diengiai as Diengiai, ") + f.join(QStringLiteral(", ")) +
           QStringLiteral(" from ") + finance.qualify(QStringLiteral("chungtu")) + QStringLiteral(" as chungtu, ") +
           finance.qualify(QStringLiteral("chitietct")) + QStringLiteral(" as chitietct, ") +
           finance.qualify(QStringLiteral("temp")) + QStringLiteral(" as temp where chungtu.id=temp.idct and ") +
           QStringLiteral(" chitietct.idct=chungtu.id and chitietct.chitietctid=temp.chitietctid") +
           QStringLiteral(" order by chungtu.ngayctchuan, chungtu.id, chitietct.chitietctid");
}

// Reads Qrtracuu and not the result table, so it works for either kind of search, whichever
// statement is stored at the time.
Totals totalsOfResult(db::Session& s)
{
    Totals t;
    t.lines = s.scalar(QStringLiteral("SELECT COUNT(*) FROM Qrtracuu")).toInt();
    t.vouchers = s.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT sohieuct, id FROM Qrtracuu)")).toInt();
    db::Recordset rs =
        s.query(QStringLiteral("SELECT sum(sotienvnd) AS tsovnd, sum(sotienngoaite) AS tsongoaite FROM Qrtracuu"));
    if (rs.recordCount() > 0) {
        rs.moveFirst();
        // The stored sums are divided by 1000 to give the amounts: a sum of 1500000 becomes
        // 1500.0.
        t.amountVnd = rs.number(QStringLiteral("tsovnd")) / 1000.0;
        t.amountForeign = rs.number(QStringLiteral("tsongoaite")) / 1000.0;
    }
    return t;
}

// Checks the criteria, opens the transaction, writes the marks or the found lines, stores
// Qrtracuu, reads it once as a test, commits and then totals. A refusal returns before the
// transaction, so the previous search stays as it was. done turns true only after the commit.
SearchResult searchVouchers(const WriteContext& ctx, const Criteria& tc)
{
    SearchResult kq;
    db::Session& s = ctx.db();
    const QString sc = ctx.finance.schemaName();
    Query c;
    if (!tc.withoutSummary) {
        c = buildQuery(tc, ctx.finance, ctx.reference);
        if (!c.refusal.isEmpty()) {
            kq.message = c.refusal;
            kq.focusBox = c.focusBox;
            return kq;
        }
        kq.spelledOut = c.spelledOut;
    } else {
        // The date ranges are checked also when the summary search sets the
        // other criteria aside.
        Criteria datesOnly;
        // buildQuery runs here only for its date check, and the query it builds is dropped.
        // Sharing the check keeps the messages and focus boxes the same for both kinds of search.
        for (const char* b : {"Txtngaynhap1", "Txtngaynhap2", "Txtngayct1", "Txtngayct2"})
            datesOnly.set(QLatin1String(b), tc.text(QLatin1String(b)));
        const Query d = buildQuery(datesOnly, ctx.finance, ctx.reference);
        if (!d.refusal.isEmpty()) {
            kq.message = d.refusal;
            kq.focusBox = d.focusBox;
            return kq;
        }
    }

    auto fail = [&](const QString& what) {
        // lastError is read before the return ends the transaction, so it still tells of the
        // statement that failed. Failing steps leave through here with t uncommitted and done
        // still false.
        logWriteFailure(ctx, what + QStringLiteral(": ") + s.lastError());
        kq.databaseFault = true;
        kq.message = QStringLiteral("Gặp lỗi khi đang tra cứu chứng từ!");
        return kq;
    };

    // The marks and the kept statements are the finance file's alone.
    db::WriteTransaction t(s, {sc});
    if (!t.ok())
        return fail(QStringLiteral("bat dau giao dich"));
    if (tc.withoutSummary) {
        // All vouchers are marked first, then those with rows in tonghopchitietct are unmarked. Of
        // vouchers 5, 6 and 7 with only 6 in that table, 5 and 7 keep idcu 1. Marks left by an
        // earlier review are overwritten.
        if (!s.exec(QStringLiteral("UPDATE ") + ctx.finance.qualify(QStringLiteral("chungtu")) +
                    QStringLiteral(" SET idcu = 1")) ||
            !s.exec(QStringLiteral("UPDATE ") + ctx.finance.qualify(QStringLiteral("chungtu")) +
                    QStringLiteral(" SET idcu = 0 WHERE id IN (SELECT idct FROM ") +
                    ctx.finance.qualify(QStringLiteral("tonghopchitietct")) + QStringLiteral(")")))
            return fail(QStringLiteral("danh dau chung tu chua co bang tong hop"));
        if (!s.setStoredQuery(sc, QStringLiteral("Qrtracuu"), notSummarizedStatement(ctx.finance)))
            return fail(QStringLiteral("ghi truy van Qrtracuu"));
    } else {
        // The conditions on kind and block read these stored queries, so they have to be in place
        // before the INSERT below runs. With no reference file open, whatever is stored under the
        // two names stays.
        if (ctx.reference.isOpen()) {
            if (!keepQuery(s, sc, QStringLiteral("qrphongbanTK"), qrphongbanTK(ctx.reference)) ||
                !keepQuery(s, sc, QStringLiteral("qrdoituongTK"), qrdoituongTK(ctx.reference)))
                return fail(QStringLiteral("ghi truy van qrphongbanTK, qrdoituongTK"));
        }
        const QString tables = ctx.finance.qualify(kResultTable);
        // The table is made on first use and emptied for each search. The INSERT does not name
        // stt, so SQLite numbers the rows itself, from 1 in an empty table and in the order the
        // SELECT delivers them.
        if (!s.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + tables +
                    QStringLiteral(" (stt INTEGER PRIMARY KEY, idchitietct INTEGER NOT NULL, idct INTEGER NOT NULL)")) ||
            !s.exec(QStringLiteral("DELETE FROM ") + tables))
            return fail(QStringLiteral("lam bang ket qua tra cuu"));
        if (!s.exec(QStringLiteral("INSERT INTO ") + tables + QStringLiteral(" (idchitietct, idct) ") + c.sql, c.params))
            return fail(QStringLiteral("tim cac dong chung tu"));
        // This text does not depend on the criteria, so keepQuery writes it only when another
        // statement stood under the name, such as the one from writeCheckQuery.
        if (!keepQuery(s, sc, QStringLiteral("Qrtracuu"), resultStatement(ctx.finance)))
            return fail(QStringLiteral("ghi truy van Qrtracuu"));
    }
    // The statement must read before it is kept.
    const QVariant n = s.scalar(QStringLiteral("SELECT COUNT(*) FROM Qrtracuu"));
    if (!n.isValid() || !s.lastError().isEmpty())
        return fail(QStringLiteral("doc truy van Qrtracuu"));
    if (!t.commit())
        return fail(QStringLiteral("ghi ket qua tra cuu"));

    kq.done = true;
    kq.totals = totalsOfResult(s);
    // Finding nothing is still a finished search: done stays true, databaseFault stays false, and
    // the empty result has replaced the former one.
    if (kq.totals.lines == 0)
        kq.message = QStringLiteral("Không có chứng từ nào thoả mãn điều kiện tìm kiếm !");
    return kq;
}

// The statement stored here reads temp, so it lists nothing usable once markReviewedVouchers has
// dropped that table; a new search or check has to store Qrtracuu or fill temp again. False means
// that nothing was committed.
bool writeCheckQuery(const WriteContext& ctx)
{
    db::Session& s = ctx.db();
    db::WriteTransaction t(s, {ctx.finance.schemaName()});
    if (!t.ok() || !s.setStoredQuery(ctx.finance.schemaName(), QStringLiteral("Qrtracuu"), checkStatement(ctx.finance)))
        return false;
    return t.commit();
}

bool markReviewedVouchers(const WriteContext& ctx, bool checkMode)
{
    db::Session& s = ctx.db();
    const QString sc = ctx.finance.schemaName();
    const QString voucherTable = ctx.finance.qualify(QStringLiteral("chungtu"));
    const bool hasTemp = ctx.finance.hasTable(QStringLiteral("temp"));
    db::WriteTransaction t(s, {sc});
    if (!t.ok())
        return false;
    bool ok = true;
    const QString statement = s.storedQuery(sc, QStringLiteral("Qrtracuu"));
    // The search for vouchers without a summary selects by idcu=1 itself, so clearing the marks
    // would leave its Qrtracuu with nothing to list. When no query is stored the text is empty and
    // the marks stay as well.
    if (!statement.isEmpty() && !statement.contains(kNoSummaryCondition, Qt::CaseInsensitive)) {
        ok = s.exec(QStringLiteral("UPDATE ") + voucherTable + QStringLiteral(" SET idcu = 0"));
        // In check mode without temp there is nothing to mark, and the vouchers stay at 0. In the
        // other mode the ids come from Qrtracuu, whose normal statement reads the result table and
        // not idcu, so the reset just made does not disturb it.
        if (ok && checkMode)
            ok = !hasTemp || s.exec(QStringLiteral("UPDATE ") + voucherTable + QStringLiteral(" SET idcu = 1 WHERE id IN (SELECT idct FROM ") +
                                   ctx.finance.qualify(QStringLiteral("temp")) + QStringLiteral(")"));
        else if (ok)
            ok = s.exec(QStringLiteral("UPDATE ") + voucherTable +
                        QStringLiteral(" SET idcu = 1 WHERE id IN (SELECT idct FROM Qrtracuu)"));
    }
    // temp is dropped only after the marks have been taken from it. Both happen in one
    // transaction, so a failure keeps the table together with the old marks.
    if (ok && hasTemp)
        ok = s.exec(QStringLiteral("DROP TABLE ") + ctx.finance.qualify(QStringLiteral("temp")));
    if (!ok) {
        GhiLog(QStringLiteral("Danh dau chung tu xem lai: ") + s.lastError() + QStringLiteral(" - ") +
               ctx.finance.path() + QStringLiteral(" -  Cmdsua_Click"));
        return false;
    }
    return t.commit();
}

} // namespace vouchersearch
