#include "startup/referencelists.h"
#include "core/globals.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"

#include <optional>

ReferenceLists sharedReferenceLists()
{
    const SharedState& g = G();
    ReferenceLists l;
    l.accounts = &g.gRsTaiKhoan;
    l.banks = &g.gRsNganHang;
    l.funds = &g.gRsNguonKP;
    l.currencies = &g.gRsLoaiTien;
    l.unitKinds = &g.gRsLoaiDonVi;
    l.unitGroups = &g.gRsKhoiDonVi;
    l.counterpartyKinds = &g.gRsLoaiDoiTuong;
    l.assetKinds = &g.gRsLoaiTS;
    l.materialKinds = &g.gRsLoaiVatTu;
    l.unionBudgetItems = &g.gRsMLNSCD;
    l.stateBudgetItems = &g.gRsMLNSNN;
    l.stateBudgetKinds = &g.gRsLoaiKhoan;
    return l;
}

namespace referencelists {

namespace {
// Tables are named by the fixed schema names of the session, so that the
// stored texts do not depend on which handle happened to be set.
QString qualifiedTable(const QString& schemaName, const char* table)
{
    return db::quoteIdent(schemaName) + u'.' + db::quoteIdent(QLatin1String(table));
}

// The used-name lists ask which names the lines carry, typed (id 0) or
// picked from a catalogue (id above 0). Each name is found by one seek in the
// side's (id, name[, department]) index from the name before it, instead of a
// walk over every line: start-up takes as long on a year of a million lines
// as on a year of a hundred. Names compare in the columns' own collation; of
// a name typed in several letter cases the list shows one of them, as a
// plain DISTINCT does.
//
// `list` is "doituong" or "phongban", `side` "no" or "co": the columns are
// id<list><side> and ten<list><side>, and the side prefixes the recursive
// tables it makes.

// "<side>ids": the ids above 0 in use; "<side>names": (id, name) for each.
QString linkedNames(const QString& ct, const char* list, const char* side)
{
    return QStringLiteral("%1ids(v) AS (SELECT (SELECT min(id%2%1) FROM %3 WHERE id%2%1 > 0)"
                          " UNION ALL SELECT (SELECT min(x.id%2%1) FROM %3 AS x WHERE x.id%2%1 > %1ids.v) FROM %1ids"
                          " WHERE %1ids.v IS NOT NULL),"
                          " %1names(v, t) AS (SELECT v, (SELECT min(x.ten%2%1) FROM %3 AS x WHERE x.id%2%1 = %1ids.v"
                          " AND x.ten%2%1 > '') FROM %1ids WHERE v IS NOT NULL"
                          " UNION ALL SELECT v, (SELECT min(x.ten%2%1) FROM %3 AS x WHERE x.id%2%1 = %1names.v"
                          " AND x.ten%2%1 > %1names.t) FROM %1names WHERE t IS NOT NULL)")
        .arg(QLatin1String(side), QLatin1String(list), ct);
}

// "<side>typed": the names typed (id 0), one row each, the last one NULL.
QString typedNames(const QString& ct, const char* list, const char* side)
{
    return QStringLiteral("%1typed(t) AS (SELECT (SELECT min(ten%2%1) FROM %3 WHERE id%2%1 = 0 AND ten%2%1 > '')"
                          " UNION ALL SELECT (SELECT min(x.ten%2%1) FROM %3 AS x WHERE x.id%2%1 = 0 AND x.ten%2%1 >"
                          " %1typed.t) FROM %1typed WHERE %1typed.t IS NOT NULL)")
        .arg(QLatin1String(side), QLatin1String(list), ct);
}

// The typed counterparties of one side with each department they were typed
// with: "<side>typed" the names, "<side>pairs" (name, department) for the
// departments that are not NULL.
QString typedNamePairs(const QString& ct, const char* side)
{
    return typedNames(ct, "doituong", side) +
           QStringLiteral(", %1pairs(t, d) AS (SELECT t, (SELECT min(x.tenphongban%1) FROM %2 AS x WHERE"
                          " x.iddoituong%1 = 0 AND x.tendoituong%1 = %1typed.t) FROM %1typed WHERE t IS NOT NULL"
                          " UNION ALL SELECT t, (SELECT min(x.tenphongban%1) FROM %2 AS x WHERE x.iddoituong%1 = 0"
                          " AND x.tendoituong%1 = %1pairs.t AND x.tenphongban%1 > %1pairs.d) FROM %1pairs"
                          " WHERE d IS NOT NULL)")
               .arg(QLatin1String(side), ct);
}

// The rows of one side's typed pairs, and the NULL department once where a
// line has none. The recursive tables' columns carry no collation of their
// own: the rows compare as the lines' columns do.
QString typedNamePairRows(const QString& ct, const char* side)
{
    return QStringLiteral("SELECT t COLLATE NOCASE AS Tendoituong, d COLLATE NOCASE AS Tenphongban FROM %1pairs"
                          " WHERE d IS NOT NULL UNION SELECT t COLLATE NOCASE, NULL FROM %1typed WHERE t IS NOT NULL"
                          " AND EXISTS (SELECT 1 FROM %2 AS x WHERE x.iddoituong%1 = 0 AND x.tendoituong%1 = %1typed.t"
                          " AND x.tenphongban%1 IS NULL)")
        .arg(QLatin1String(side), ct);
}

// The names of one list used on either side, picked from its catalogue.
QString linkedNamesOfBothSides(const QString& ct, const char* list, const char* as)
{
    return QStringLiteral("WITH RECURSIVE ") + linkedNames(ct, list, "no") + QStringLiteral(", ") +
           linkedNames(ct, list, "co") +
           QStringLiteral(" SELECT t COLLATE NOCASE AS %1 FROM nonames WHERE t IS NOT NULL"
                          " UNION SELECT t COLLATE NOCASE FROM conames WHERE t IS NOT NULL")
               .arg(QLatin1String(as));
}
} // namespace

Windows& windows()
{
    static Windows w;
    return w;
}

QString unionItemsSql()
{
    const SharedState& g = G();
    const QString t = qualifiedTable(db::schema::Reference, "MLNSCD");
    if (g.gLaDonViChung)
        return QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" WHERE ketoansnct > 0 OR ketoan > 0 ORDER BY muc, tieumuc");
    if (g.gLaDonViSNCT)
        return QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" WHERE ketoansnct > 0 ORDER BY muc, tieumuc");
    if (g.gLaCongDoanCoSo)
        // A grassroots unit is offered only these items, and of items 22, 23
        // and 27 only their total line.
        return QStringLiteral("SELECT * FROM ") + t +
               QStringLiteral(" WHERE ketoan > 0 AND (muc='47' OR muc='46' OR muc='44' OR muc='43' OR muc='37'"
                              " OR (muc='31' AND tieumuc<>'04') OR (muc='29' AND tieumuc<>'01')"
                              " OR (muc='27' AND tieumuc='00') OR (muc='24' AND tieumuc<>'021')"
                              " OR muc='26' OR muc='25' OR (muc='23' AND tieumuc='00') OR (muc='22' AND tieumuc='00'))"
                              " ORDER BY muc, tieumuc");
    return QStringLiteral("SELECT * FROM ") + t +
           QStringLiteral(" WHERE ketoan > 0 AND NOT ((muc='22' AND tieumuc='00') OR (muc='23' AND tieumuc='00')"
                          " OR (muc='27' AND tieumuc='00')) ORDER BY muc, tieumuc");
}

QString querySql(const QString& name)
{
    // The voucher lines and budget reports are read from the finance file in
    // use, which the session always holds under the same schema name; the
    // catalogue rows from the reference file beside it.
    const QString ct = qualifiedTable(db::schema::Finance, "chitietct");
    const QString bc = qualifiedTable(db::schema::Finance, "baocaonscd");
    const QString pb = qualifiedTable(db::schema::Reference, "phongban");
    const QString dt = qualifiedTable(db::schema::Reference, "doituong");
    const QString n = name.toLower();
    if (n == QLatin1String("qrdoituongchuacotrongchitietct"))
        return QStringLiteral("WITH RECURSIVE ") + typedNamePairs(ct, "no") + QStringLiteral(", ") +
               typedNamePairs(ct, "co") + u' ' + typedNamePairRows(ct, "no") + QStringLiteral(" UNION ") +
               typedNamePairRows(ct, "co");
    if (n == QLatin1String("qrtendoituongdadungtrongchitietct"))
        return linkedNamesOfBothSides(ct, "doituong", "Tendoituong");
    if (n == QLatin1String("qrdoituong1"))
        return QStringLiteral("SELECT Tendoituong, Tenphongban, '' AS Loaidoituong, Tendoituong AS matt, '' AS chutat"
                              " FROM qrdoituongChuacotrongchitietct"
                              " UNION SELECT Tendoituong, Tenphongban, Loaidoituong, matt, chutat FROM ") +
               dt + QStringLiteral(" WHERE Tendoituong IN (SELECT Tendoituong FROM qrtendoituongdadungtrongchitietct)");
    if (n == QLatin1String("qrphongbanchuadungtrongchitietct"))
        return QStringLiteral("WITH RECURSIVE ") + typedNames(ct, "phongban", "no") + QStringLiteral(", ") +
               typedNames(ct, "phongban", "co") +
               QStringLiteral(" SELECT t COLLATE NOCASE AS Tenphongban, '' AS Loaidonvi, '' AS Khoidonvi,"
                              " t COLLATE NOCASE AS matt, '' AS chutat FROM notyped WHERE t IS NOT NULL"
                              " UNION SELECT t COLLATE NOCASE, '', '', t COLLATE NOCASE, '' FROM cotyped WHERE t IS NOT NULL"
                              " ORDER BY matt");
    if (n == QLatin1String("qrtenphongbandadungtrongchitietct"))
        return linkedNamesOfBothSides(ct, "phongban", "Tenphongban");
    if (n == QLatin1String("qrphongbankt"))
        return QStringLiteral("SELECT Tenphongban, Loaidonvi, Khoidonvi, matt, chutat"
                              " FROM qrphongbanChuadungtrongchitietct"
                              " UNION SELECT Tenphongban, Loaidonvi, Khoidonvi, matt, chutat FROM ") +
               pb + QStringLiteral(" WHERE Tenphongban IN (SELECT Tenphongban FROM qrtenphongbandadungtrongchitietct)");
    if (n == QLatin1String("qrphongbannscddadung"))
        return QStringLiteral("SELECT DISTINCT Tendonvi AS Tenphongban, Loaidonvi, Khoidonvi, matt, '' AS chutat,"
                              " madonvi AS Maphongban FROM ") +
               bc + QStringLiteral(" WHERE IDphongban > 0 AND Tendonvi <> ''");
    if (n == QLatin1String("qrphongbannscdchuadung"))
        return QStringLiteral("SELECT DISTINCT Tendonvi AS Tenphongban, Loaidonvi, Khoidonvi, matt, '' AS chutat,"
                              " madonvi AS Maphongban FROM ") +
               bc + QStringLiteral(" WHERE IDphongban = 0 AND Tendonvi <> ''");
    if (n == QLatin1String("qrphongbannscd"))
        return QStringLiteral("SELECT Tenphongban, Loaidonvi, Khoidonvi, matt, chutat, Maphongban"
                              " FROM qrphongbannscdChuadung"
                              " UNION SELECT Tenphongban, Loaidonvi, Khoidonvi, matt, chutat, maphongban AS Maphongban FROM ") +
               pb + QStringLiteral(" WHERE Tenphongban IN (SELECT Tenphongban FROM qrphongbannscdDadung)");
    return QString();
}

} // namespace referencelists

namespace {

using referencelists::ListWindow;

// The reference file's change counter as this connection saw it when the
// lists were last read. The counter moves only for other connections' saves:
// this machine's own catalogue editors read their list again themselves.
std::optional<qint64> listsVersion;

std::optional<qint64> referenceVersion(const db::Database& tk)
{
    if (!tk.isOpen())
        return std::nullopt;
    const QVariant v =
        tk.session()->scalar(QStringLiteral("PRAGMA %1.data_version").arg(db::quoteIdent(tk.schemaName())));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

// Opens one shared list; false when it cannot be opened (the slot keeps what
// it held).
bool openSharedList(db::Recordset& slot, const db::Database& database, const QString& sql)
{
    if (!database.isOpen())
        return false;
    db::Recordset rs = db::Recordset::snapshot(*database.session(), sql);
    if (!rs.ok())
        return false;
    slot = rs;
    return true;
}

// The lists' stored queries live in the machine's work database: building
// a list writes nothing to the shared files (a user who may only view,
// another machine's pending save); their texts name the shared tables by the
// session's fixed schema names.
const db::Database& queryHolder()
{
    return G().gDbHTLocal;
}

// Stored query whose text follows the finance file in use: created when
// missing, rewritten when its text is not the one this run builds.
void queryFromFile(const QString& name)
{
    const db::Database& tk = queryHolder();
    if (!tk.isOpen())
        return;
    db::Session& s = *tk.session();
    const QString sql = referencelists::querySql(name);
    if (s.hasStoredQuery(tk.schemaName(), name) &&
        s.storedQuery(tk.schemaName(), name).compare(sql, Qt::CaseInsensitive) == 0)
        return;
    s.setStoredQuery(tk.schemaName(), name, sql);
}

// Stored query brought to this run's text at every request; the file is
// written only when the text changed.
void alwaysWriteQuery(const QString& name)
{
    const db::Database& tk = queryHolder();
    if (tk.isOpen())
        tk.session()->setStoredQuery(tk.schemaName(), name, referencelists::querySql(name));
}

// Stored query created only when missing.
void writeQueryIfMissing(const QString& name)
{
    const db::Database& tk = queryHolder();
    if (tk.isOpen() && !tk.session()->hasStoredQuery(tk.schemaName(), name))
        tk.session()->setStoredQuery(tk.schemaName(), name, referencelists::querySql(name));
}

// Puts a new hidden window into a slot; the one it held is no longer used.
void newWindowInSlot(WindowSlot& slot, ListWindow kind)
{
    auto& w = referencelists::windows();
    QObject* old = slot;
    slot = w.create ? w.create(kind) : nullptr;
    if (old && old != slot && w.dispose)
        w.dispose(old);
}

} // namespace

void TaoTruyVanDaDung(const QString& kind)
{
    SharedState& g = G();
    const QString k = kind.toLower();
    if (k == QLatin1String("bangphongban")) {
        newWindowInSlot(g.gDsPhongBan, ListWindow::Departments);
        g.gSqlDsPhongBan.clear();
        g.gTruyVanDanhSach.clear();
    } else if (k == QLatin1String("bangdoituong")) {
        g.gTruyVanDanhSach.clear();
        newWindowInSlot(g.gDsDoiTuong, ListWindow::Counterparties);
        g.gSqlDsDoiTuong.clear();
    } else if (k == QLatin1String("phongbankt")) {
        newWindowInSlot(g.gDsPhongBanKT, ListWindow::Departments);
        g.gSqlDsPhongBanKT.clear();
        queryFromFile(QStringLiteral("qrphongbanChuadungtrongchitietct"));
        queryFromFile(QStringLiteral("qrtenphongbandadungtrongchitietct"));
        alwaysWriteQuery(QStringLiteral("qrphongbanKT"));
        g.gTruyVanDanhSach = QStringLiteral("qrphongbantrongchitietct");
    } else if (k == QLatin1String("phongbannscd")) {
        newWindowInSlot(g.gDsPhongBanNSCD, ListWindow::Departments);
        g.gSqlDsPhongBanNSCD.clear();
        queryFromFile(QStringLiteral("qrphongbannscdDadung"));
        queryFromFile(QStringLiteral("qrphongbannscdChuadung"));
        alwaysWriteQuery(QStringLiteral("qrphongbanNSCD"));
        g.gTruyVanDanhSach = QStringLiteral("qrphongbantrongbaocaonscd");
    } else if (k == QLatin1String("doituongkt")) {
        queryFromFile(QStringLiteral("qrdoituongChuacotrongchitietct"));
        queryFromFile(QStringLiteral("qrtendoituongdadungtrongchitietct"));
        writeQueryIfMissing(QStringLiteral("qrdoituong1"));
        g.gTruyVanDanhSach = QStringLiteral("qrdoituongtrongchitietct");
        newWindowInSlot(g.gDsDoiTuongKT, ListWindow::Counterparties);
        g.gSqlDsDoiTuongKT.clear();
    }
}

bool NapDanhMucThamKhao()
{
    SharedState& g = G();
    const db::Database& tk = g.gDbThamKhao;
    // Every list of one state of the files, under one lock of each.
    db::ReadTransaction together{tk.session() ? *tk.session() : db::Session::instance()};
    auto from = [&](const char* table) { return referencelists::qualifiedTable(db::schema::Reference, table); };
    // The display column: abbreviation, " - " and name; a row without an
    // abbreviation (the built-in unit kinds) shows its name alone rather than
    // an empty entry.
    auto sourceList = [&](const char* name, const char* table, const char* order) {
        return QStringLiteral("SELECT CASE WHEN trim(coalesce(chutat, '')) = '' THEN %1 ELSE chutat || ' - ' || %1 END"
                              " AS nguonmoi, * FROM %2 ORDER BY %3")
            .arg(QLatin1String(name), from(table), QLatin1String(order));
    };
    const bool ok =
        openSharedList(g.gRsChuTat, g.gDbHTNamLocal,
                   QStringLiteral("SELECT * FROM ") + g.gDbHTNamLocal.qualify(QStringLiteral("chutat")) +
                       QStringLiteral(" ORDER BY matt")) &&
        openSharedList(g.gRsPhongBan, tk, sourceList("tenphongban", "phongban", "loaidonvi, khoidonvi, chutat, matt")) &&
        openSharedList(g.gRsLoaiDoiTuong, tk, sourceList("loaidoituong", "loaidoituong", "matt")) &&
        openSharedList(g.gRsDoiTuong, tk, sourceList("tendoituong", "doituong", "matt")) &&
        openSharedList(g.gRsNguonKP, tk, sourceList("nguonkp", "nguonkp", "matt")) &&
        openSharedList(g.gRsLoaiCT, tk,
                   QStringLiteral("SELECT '- ' || loaict AS nguonmoi, * FROM ") + from("loaict") +
                       QStringLiteral(" ORDER BY matt")) &&
        openSharedList(g.gRsLoaiTien, tk, sourceList("loaitien", "loaitien", "matt")) &&
        openSharedList(g.gRsNganHang, tk, sourceList("tennganhang", "nganhang", "matt")) &&
        openSharedList(g.gRsTaiKhoan, tk, sourceList("mataikhoan", "taikhoan", "mataikhoan")) &&
        openSharedList(g.gRsMLNSNN, tk,
                   QStringLiteral("SELECT * FROM ") + from("MLNSNN") + QStringLiteral(" ORDER BY nhom, tieunhom, muc, tieumuc")) &&
        openSharedList(g.gRsLoaiKhoan, tk,
                   QStringLiteral("SELECT * FROM ") + from("loaikhoan") + QStringLiteral(" ORDER BY loai, khoan")) &&
        openSharedList(g.gRsMLNSCD, tk, referencelists::unionItemsSql()) &&
        openSharedList(g.gRsLoaiDonVi, tk, sourceList("loaidonvi", "loaidonvi", "matt")) &&
        openSharedList(g.gRsKhoiDonVi, tk, sourceList("khoidonvi", "khoidonvi", "matt")) &&
        openSharedList(g.gRsLoaiVatTu, tk, sourceList("tenvt", "loaivattu", "mavt")) &&
        openSharedList(g.gRsLoaiTS, tk, sourceList("tenloaits", "loaits", "maloaits"));
    if (!ok) {
        listsVersion.reset();
        return false;
    }
    listsVersion = referenceVersion(tk);
    // The lists of names used in the vouchers read every voucher line: each
    // is read when it is first asked for (its window loads itself then), not
    // at every start.
    TaoTruyVanDaDung(QStringLiteral("phongbanKT"));
    TaoTruyVanDaDung(QStringLiteral("doituongKT"));
    return true;
}

bool referencelists::refreshIfChanged()
{
    if (!listsVersion)
        return false;
    const std::optional<qint64> now = referenceVersion(G().gDbThamKhao);
    if (!now || *now == *listsVersion)
        return false;
    if (!NapDanhMucThamKhao())
        return false;
    // The voucher window's list of kinds is bound to the list it was given.
    CapNhatBangLoaiCT(QStringLiteral("Bangloaict"));
    return true;
}

void CapNhatBangLoaiCT(const QString& listKey)
{
    if (!G().gDangNhapChungTu || listKey.compare(QLatin1String("Bangloaict"), Qt::CaseInsensitive) != 0)
        return;
    if (referencelists::windows().rebindVoucherKinds)
        referencelists::windows().rebindVoucherKinds();
}
