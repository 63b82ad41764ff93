// Replacement of a used reference value: the value lists of each slot and the
// statements over the finance (F), reference (R) and assets (A) files, run in
// one transaction.
#include "datafiles/replace.h"
#include "assets/assetnumbering.h"
#include "core/writer.h"
#include "core/log.h"
#include "platform/db/recordset.h"

namespace datafiles {

namespace {

// Starts with a space because it is appended straight after "= ?". SQLite's NOCASE folds only the
// ASCII letters A to Z, so "Kho" equals "KHO", but two accented letters that differ in case stay
// different.
const QString kNoCase = QStringLiteral(" COLLATE NOCASE");

// Wraps the joined selects of one slot. The outer DISTINCT removes repeats across tables and
// columns, so the branches can be glued with UNION ALL, and blank values are dropped here once for
// all of them. The branches must name their column Itemdadung.
QString list(const QString& unionSql)
{
    return QStringLiteral("SELECT DISTINCT Itemdadung FROM (") + unionSql +
           QStringLiteral(") WHERE Itemdadung IS NOT NULL AND Itemdadung <> '' ORDER BY Itemdadung");
}

// Builds one select per column: {matkno, matkco} gives two selects of the same table joined by
// UNION ALL. `columns` must not be empty, or the caller's surrounding UNION ALL would have nothing
// on one side.
QString trimmedOf(const db::Database& d, const QString& table, const QStringList& columns)
{
    QStringList parts;
    for (const QString& col : columns)
        parts << QStringLiteral("SELECT trim(") + col + QStringLiteral(") AS Itemdadung FROM ") + d.qualify(table);
    return parts.join(QStringLiteral(" UNION ALL "));
}

// A failed statement ends the run; the transaction rolls everything back.
struct Run {
    db::Session& s;
    // Goes from true to false once and is not set back; every later exec then does nothing.
    bool ok = true;
    // Rows changed per file. They decide at the end of replaceValue which files get a new change
    // stamp.
    qint64 changedF = 0, changedR = 0, changedA = 0;
    QStringList changedTables; // of the finance file, lower case, that a statement changed
    // The SQL of the failed statement, or the database's error text when a query failed; it is
    // handed to w.fail.
    QString failed;

    // `table`: the finance file's table the statement updates, when it is one.
    bool exec(char file, const QString& sql, const db::Params& p, const QString& table = {})
    {
        // Callers issue their statements in a row without testing each result. This guard turns
        // all those after the first failure into no-ops.
        if (!ok)
            return false;
        if (!s.exec(sql, p)) {
            ok = false;
            failed = sql;
            return false;
        }
        // Has to be read before the session runs another statement, which would replace the count.
        const qint64 n = s.changes();
        (file == 'F' ? changedF : file == 'R' ? changedR : changedA) += n;
        // Without a `table` the rows still count for the file's stamp but are not seen by
        // changed(). Names are lowered because callers spell them freely, such as "VattuHH".
        if (file == 'F' && n > 0 && !table.isEmpty() && !changedTables.contains(table.toLower()))
            changedTables << table.toLower();
        return true;
    }
    // UPDATE table SET field = N WHERE trim(field) = O.
    void set(char file, const db::Database& d, const QString& table, const QString& field, const QString& o, const QString& n)
    {
        // The new value is bound first because SET stands before WHERE. Only the column is trimmed
        // in the statement, so `o` must arrive trimmed or nothing matches.
        exec(file, QStringLiteral("UPDATE ") + d.qualify(table) + QStringLiteral(" SET ") + field + QStringLiteral(" = ? WHERE trim(") +
                       field + QStringLiteral(") = ?") + kNoCase,
             {n, o}, table);
    }
    // `table` has to be given in lower case: the stored names are lowered and this comparison
    // respects case.
    bool changed(const char* table) const { return changedTables.contains(QLatin1String(table)); }
};

// Renames the catalogue rows that hold the old value. A row whose new value
// the catalogue already holds (in another row with the same `sameKey`
// columns) is deleted instead, so that no twin is made. `match` is the
// expression compared with the values, `assign` the SET list.
void renameCatalogue(Run& r, const db::Database& d, const QString& table, const QString& match, const QString& assign,
                     const db::Params& assignParams, const QString& o, const QString& n, const QStringList& sameKey = {})
{
    if (!r.ok)
        return;
    const QString t = d.qualify(table);
    // The row ids are collected before anything changes, then handled one by one, so each twin
    // check sees what the earlier rows have become. With two rows "A" and no "B", the first is
    // renamed to "B"; the second then finds that "B" and is deleted.
    const db::Recordset rows =
        r.s.query(QStringLiteral("SELECT rowid FROM ") + t + QStringLiteral(" WHERE ") + match + QStringLiteral(" = ?") + kNoCase +
                      QStringLiteral(" ORDER BY rowid"),
                  {o});
    if (!rows.ok()) {
        r.ok = false;
        r.failed = r.s.lastError();
        return;
    }
    // When only letter case changes, other rows matching the new value are the old rows
    // themselves. Looking for twins would then delete rows where a respelling was asked for, so
    // the check is skipped and each row is renamed.
    const bool same = o.compare(n, Qt::CaseInsensitive) == 0;
    for (int i = 0; i < rows.recordCount() && r.ok; ++i) {
        const QVariant rowid = rows.valueAt(i, 0);
        bool twin = false;
        if (!same) {
            // Counts other rows that already hold the new value; `o` here is the table's alias,
            // not the old value.
            QString sql = QStringLiteral("SELECT count(*) FROM ") + t + QStringLiteral(" AS o WHERE ") + match +
                          QStringLiteral(" = ?") + kNoCase + QStringLiteral(" AND o.rowid <> ?");
            // Each key column adds a condition that the other row agrees with the row being
            // renamed. NULL, empty and blank keys count as equal. Inside the subquery the bare
            // column name belongs to the inner, unaliased table.
            for (const QString& k : sameKey)
                sql += QStringLiteral(" AND trim(ifnull(o.") + k + QStringLiteral(", '')) = (SELECT trim(ifnull(") + k +
                       QStringLiteral(", '')) FROM ") + t + QStringLiteral(" WHERE rowid = ?)") + kNoCase;
            db::Params p{n, rowid};
            // Every key condition has its own placeholder for the row id, so with one key column
            // the parameters are n, rowid, rowid.
            for (int k = 0; k < sameKey.size(); ++k)
                p << rowid;
            twin = r.s.scalar(sql, p).toLongLong() > 0;
        }
        if (twin) {
            // Both branches count their rows under 'R' whatever `d` is, so the function is meant
            // for catalogues of the reference file.
            r.exec('R', QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE rowid = ?"), {rowid});
        } else {
            // `assignParams` must hold one value for each placeholder in `assign`, in the same
            // order; the row id fills the one in the WHERE clause.
            db::Params p = assignParams;
            p << rowid;
            r.exec('R', QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + assign + QStringLiteral(" WHERE rowid = ?"), p);
        }
    }
}


} // namespace

// The slot numbers are the ones switched on in usedValuesSql, referenceValuesSql and replaceValue,
// so a list added here needs a case in all three.
const QList<ReplaceList>& replaceLists()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<ReplaceList> l = {
        {1, QStringLiteral("Danh sách đơn vị, phòng ban")},
        {2, QStringLiteral("Danh sách đối tượng")},
        {3, QStringLiteral("Danh sách ngân hàng-Số hiệu tài khoản NH")},
        {4, QStringLiteral("Mục TCCĐ-Tiểu mục TCCĐ")},
        {5, QStringLiteral("Mục NSNN-Tiểu mục NSNN")},
        {6, QStringLiteral("Danh mục tài khoản")},
        {11, QStringLiteral("Danh sách loại tiền")},
        {12, QStringLiteral("Danh mục vật tư")},
        {13, QStringLiteral("Danh mục loại tài sản")},
        {14, QStringLiteral("Danh mục loại chứng từ")},
        {15, QStringLiteral("Danh mục khối đơn vị")},
    };
    return l;
}

int slotOfList(const QString& text)
{
    for (const ReplaceList& d : replaceLists())
        if (d.text.compare(text, Qt::CaseInsensitive) == 0)
            return d.slot;
    // No list has slot 0, and replaceValue takes it as nothing to do.
    return 0;
}

// The query is stored in the finance file's schema but reads TSCD of the assets file. It must be
// rewritten before the select of slot 13 runs, or that select lists the kinds of whichever assets
// file was named last.
bool updateAssetQuery(const WriteContext& c)
{
    return c.session->setStoredQuery(c.finance.schemaName(), QStringLiteral("qrTSCD"),
                                     QStringLiteral("SELECT DISTINCT maloaiTS || '-' || tenloaiTS AS loaits FROM ") +
                                         c.assets.qualify(QStringLiteral("TSCD")));
}

// The text each case builds has to be the text replaceValue compares in its WHERE clauses,
// separators included. If "--" or "-" changed here alone, a picked old value would match no rows.
QString usedValuesSql(const WriteContext& c, int slot)
{
    const db::Database& f = c.finance;
    const QString ct = QStringLiteral("chitietct");
    const QString sd = QStringLiteral("sodudaunam");
    switch (slot) {
    case 1:
        return list(trimmedOf(f, ct, {QStringLiteral("tenphongbanno"), QStringLiteral("tenphongbanco")}) +
                    QStringLiteral(" UNION ALL ") + trimmedOf(f, sd, {QStringLiteral("tenphongban")}) + QStringLiteral(" UNION ALL ") +
                    trimmedOf(f, QStringLiteral("baocaonscd"), {QStringLiteral("tendonvi")}));
    case 2:
        return list(trimmedOf(f, ct, {QStringLiteral("tendoituongno"), QStringLiteral("tendoituongco")}) +
                    QStringLiteral(" UNION ALL ") + trimmedOf(f, sd, {QStringLiteral("tendoituong")}) + QStringLiteral(" UNION ALL ") +
                    trimmedOf(f, QStringLiteral("VattuHH"), {QStringLiteral("tenkho")}) + QStringLiteral(" UNION ALL ") +
                    trimmedOf(f, QStringLiteral("VattuHHdaunam"), {QStringLiteral("tenkho")}));
    case 3: {
        // Name and number become one item, such as "Bank A--0123". Rows without a number are left
        // out here; a NULL name makes the whole expression NULL, which list() then drops.
        const auto pair = [&](const QString& table, const QString& name, const QString& no) {
            return QStringLiteral("SELECT trim(") + name + QStringLiteral(") || '--' || trim(") + no + QStringLiteral(") AS Itemdadung FROM ") +
                   f.qualify(table) + QStringLiteral(" WHERE trim(ifnull(") + no + QStringLiteral(", '')) <> ''");
        };
        return list(pair(ct, QStringLiteral("tennganhangno"), QStringLiteral("SHtaikhoannganhangno")) + QStringLiteral(" UNION ALL ") +
                    pair(ct, QStringLiteral("tennganhangco"), QStringLiteral("SHtaikhoannganhangco")) + QStringLiteral(" UNION ALL ") +
                    pair(sd, QStringLiteral("tennganhang"), QStringLiteral("SHtaikhoannganhang")));
    }
    case 4:
    case 5: {
        // The suffix of the three column names: slot 4 reads mucNSCD, TieumucNSCD and ChitieuNSCD,
        // slot 5 the same names ending in NSNN. The parts 01, 02 and 3 are listed as "01-02-3".
        const QString k = slot == 4 ? QStringLiteral("NSCD") : QStringLiteral("NSNN");
        const auto code = [&](const QString& table) {
            return QStringLiteral("SELECT trim(muc%1) || '-' || trim(Tieumuc%1) || '-' || trim(Chitieu%1) AS Itemdadung FROM ").arg(k) +
                   f.qualify(table) + QStringLiteral(" WHERE trim(ifnull(muc%1, '')) <> ''").arg(k);
        };
        return list(code(ct) + QStringLiteral(" UNION ALL ") + code(sd));
    }
    case 6:
        return list(trimmedOf(f, ct, {QStringLiteral("matkno"), QStringLiteral("matkco")}) + QStringLiteral(" UNION ALL ") +
                    trimmedOf(f, sd, {QStringLiteral("matk")}));
    case 11:
        return list(trimmedOf(f, ct, {QStringLiteral("loaitien")}) + QStringLiteral(" UNION ALL ") +
                    trimmedOf(f, sd, {QStringLiteral("loaitien")}));
    case 12:
        // Only lines whose matkno begins with 15 are read, because tenVTTS on these lines also
        // holds other names: slot 13 replaces asset kind names in the same column.
        return list(QStringLiteral("SELECT trim(tenVTTS) AS Itemdadung FROM ") + f.qualify(ct) +
                    QStringLiteral(" WHERE matkno LIKE '15%' UNION ALL ") +
                    trimmedOf(f, QStringLiteral("vattuHHdaunam"), {QStringLiteral("tenVTTS")}) + QStringLiteral(" UNION ALL ") +
                    trimmedOf(f, QStringLiteral("vattuHH"), {QStringLiteral("tenVTTS")}));
    case 13:
        // The stored query already gives code and name joined by "-". A row where either is NULL
        // comes out as NULL and is filtered here.
        return QStringLiteral("SELECT DISTINCT loaits AS Itemdadung FROM qrTSCD WHERE loaits IS NOT NULL AND loaits <> '' "
                              "ORDER BY loaits");
    case 14:
        // Unlike the lists built by trimmedOf, slots 14 and 15 give the values as stored.
        // replaceValue trims the picked value before matching, so surrounding spaces do no harm.
        return QStringLiteral("SELECT DISTINCT loaict AS Itemdadung FROM ") + f.qualify(QStringLiteral("chungtu")) +
               QStringLiteral(" WHERE loaict IS NOT NULL AND loaict <> '' ORDER BY loaict");
    case 15:
        return QStringLiteral("SELECT DISTINCT khoidonvi AS Itemdadung FROM ") + f.qualify(QStringLiteral("baocaonscd")) +
               QStringLiteral(" WHERE khoidonvi IS NOT NULL AND khoidonvi <> '' ORDER BY khoidonvi");
    default:
        return QString();
    }
}

QString referenceValuesSql(const WriteContext& c, int slot)
{
    const db::Database& r = c.reference;
    // Blank names are left out, but there is no DISTINCT: a name held by two catalogue rows is
    // listed twice.
    const auto simple = [&](const QString& table, const QString& col) {
        return QStringLiteral("SELECT trim(") + col + QStringLiteral(") AS Itemdadung FROM ") + r.qualify(table) +
               QStringLiteral(" WHERE trim(ifnull(") + col + QStringLiteral(", '')) <> '' ORDER BY ") + col;
    };
    switch (slot) {
    case 1:
        return simple(QStringLiteral("phongban"), QStringLiteral("tenphongban"));
    case 2:
        return simple(QStringLiteral("doituong"), QStringLiteral("tendoituong"));
    case 3:
        return QStringLiteral("SELECT trim(tennganhang) || '--' || trim(Sohieutaikhoannganhang) AS Itemdadung FROM ") +
               r.qualify(QStringLiteral("nganhang")) +
               QStringLiteral(" WHERE trim(ifnull(Sohieutaikhoannganhang, '')) <> '' ORDER BY tennganhang");
    case 4:
        // Offers only items with a positive number in muc and at least one of the two flags above
        // zero; a NULL flag counts as 0. val is not a built-in SQLite function, so the connection
        // has to provide it.
        return QStringLiteral("SELECT trim(muc) || '-' || trim(Tieumuc) || '-' || trim(Chitieu) AS Itemdadung FROM ") +
               r.qualify(QStringLiteral("MLNSCD")) +
               QStringLiteral(" WHERE val(muc) > 0 AND (ifnull(ketoan, 0) > 0 OR ifnull(ketoanSNCT, 0) > 0) ORDER BY muc, tieumuc");
    case 5:
        return QStringLiteral("SELECT trim(muc) || '-' || trim(Tieumuc) || '-' || trim(Chitieu) AS Itemdadung FROM ") +
               r.qualify(QStringLiteral("MLNSNN")) + QStringLiteral(" WHERE trim(ifnull(muc, '')) <> '' ORDER BY muc, tieumuc");
    case 6:
        return simple(QStringLiteral("taikhoan"), QStringLiteral("Mataikhoan"));
    case 11:
        return simple(QStringLiteral("loaitien"), QStringLiteral("loaitien"));
    case 12:
        return simple(QStringLiteral("loaivattu"), QStringLiteral("tenVT"));
    case 13:
        // The only slot with extra columns: Itemdadung comes third here and first in the others,
        // so it has to be read by name and not by position.
        return QStringLiteral("SELECT tylehaomon, strtylehaomon, trim(maloaiTS) || '-' || trim(tenloaiTS) AS Itemdadung FROM ") +
               r.qualify(QStringLiteral("loaiTS")) + QStringLiteral(" ORDER BY maloaiTS");
    case 14:
        return simple(QStringLiteral("loaict"), QStringLiteral("loaict"));
    case 15:
        return simple(QStringLiteral("khoidonvi"), QStringLiteral("khoidonvi"));
    default:
        return QString();
    }
}

// Its address is stored in kReplaceWriter, so the signature has to stay as it is. The message is a
// plain char string and needs the UTF-8 conversion for its Vietnamese letters.
QString replaceFailedMessage()
{
    return QString::fromUtf8(kReplaceError);
}

// Runs in fixed stages: rights and input checks, catalogue lookups, the transaction with the
// statements of one slot, then the stale carry and the stamps. A return before w.begin leaves the
// files untouched; after it, every path ends in w.fail or w.commit.
ReplaceResult replaceValue(const WriteContext& c, int slot, const QString& oldValue, const QString& newValue,
                           const QString& typedNew)
{
    Write<ReplaceResult> w(c, kReplaceWriter);
    const QString o = oldValue.trimmed();
    const QString n = newValue.trimmed();
    db::Session& s = *c.session;
    const db::Database& F = c.finance;
    const db::Database& R = c.reference;
    const db::Database& A = c.assets;
    // The tool takes an administrator's login; the context carries the
    // rights of whoever gave it, and nothing changes without "Q".
    if (w.refused())
        return w.result;
    if (n.isEmpty())
        return w.refuse(QStringLiteral("Phải nhập nội dung mới sẽ dùng để thay nội dung cũ!"));

    // Refusals and lookups come before anything changes.
    QString bankName, bankNo, oldCode, oldName, newCode, newName;
    // Filled only for slots 4 and 5, where the lookup has succeeded, so indexes 0 to 2 exist when
    // the statements use them.
    QStringList codeParts;
    // Holds no record unless slot 1 finds the new name in the catalogue; the switch tests for
    // that.
    db::Recordset unit;
    if (slot == 3) {
        const db::Recordset bank = s.query(QStringLiteral("SELECT tennganhang, Sohieutaikhoannganhang FROM ") + R.qualify(QStringLiteral("nganhang")) +
                                               QStringLiteral(" WHERE trim(tennganhang) || '--' || trim(Sohieutaikhoannganhang) = ?") + kNoCase +
                                               QStringLiteral(" ORDER BY rowid LIMIT 1"),
                                           {n});
        // A bank the catalogue knows is written with the catalogue's own name and number, not with
        // the spelling typed.
        if (bank.recordCount() > 0) {
            bankName = bank.valueAt(0, 0).toString();
            bankNo = bank.valueAt(0, 1).toString();
        } else {
            // Splits an unknown bank at the first "--": "Bank A -- 12--3" gives the name "Bank A"
            // and the number "12--3". Without a separator the two columns cannot be filled, hence
            // the refusal.
            const qsizetype dash = typedNew.indexOf(QStringLiteral("--"));
            if (dash < 0)
                return w.refuse(QStringLiteral("Phải thêm hai dấu gạch ngang -- giữa tên ngân hàng và số hiệu tài khoản ngân hàng"));
            bankName = typedNew.left(dash).trimmed();
            bankNo = typedNew.mid(dash + 2).trimmed();
        }
    } else if (slot == 4 || slot == 5) {
        const QString table = slot == 4 ? QStringLiteral("MLNSCD") : QStringLiteral("MLNSNN");
        const db::Recordset code = s.query(QStringLiteral("SELECT muc, tieumuc, chitieu FROM ") + R.qualify(table) +
                                               QStringLiteral(" WHERE trim(muc) || '-' || trim(Tieumuc) || '-' || trim(Chitieu) = ?") +
                                               kNoCase + QStringLiteral(" ORDER BY rowid LIMIT 1"),
                                           {n});
        // A budget code is not created here: the three parts must come from one catalogue row,
        // since the text alone does not show how the catalogue writes each part.
        if (code.recordCount() == 0)
            return w.refuse(QStringLiteral("Phải chọn mục-tiểu mục từ hộp liệt kê. ") +
                             (slot == 4 ? QStringLiteral("Nếu chưa có phải nhập mới vào bảng Mụclục thu chi TCCĐ.")
                                        : QStringLiteral("Nếu chưa có phải nhập mới vào bảng MLNSNN.")));
        codeParts = {code.valueAt(0, 0).toString(), code.valueAt(0, 1).toString(), code.valueAt(0, 2).toString()};
    } else if (slot == 13) {
        // Splits at the first hyphen, so the name may contain hyphens but the code may not:
        // "01-Nhà-A" is code "01" and name "Nhà-A".
        const qsizetype od = o.indexOf(u'-');
        const qsizetype nd = n.indexOf(u'-');
        if (od < 0 || nd < 0)
            return w.refuse(QStringLiteral("Cần chọn loại tài sản dạng mã loại-tên loại!"));
        oldCode = o.left(od).trimmed();
        oldName = o.mid(od + 1).trimmed();
        newCode = n.left(nd).trimmed();
        newName = n.mid(nd + 1).trimmed();
    } else if (slot == 1) {
        // Read before the rename on purpose. Afterwards the old unit's row would carry the new
        // name too and could be taken for the one that was there before.
        unit = s.query(QStringLiteral("SELECT Maphongban, matt, Loaidonvi, Khoidonvi FROM ") + R.qualify(QStringLiteral("phongban")) +
                           QStringLiteral(" WHERE trim(tenphongban) = ?") + kNoCase + QStringLiteral(" ORDER BY rowid LIMIT 1"),
                       {n});
    } else if (slot == 0) {
        // Reports success without opening a transaction.
        w.result.ok = true;
        return w.result;
    }

    // The lists' values live in all three files.
    if (!w.begin({F, R, A}))
        return w.fail(QString());
    // Uses the session on which w.begin has just opened the transaction, so all statements below
    // are kept or undone together.
    Run r{s};
    const QString ct = QStringLiteral("chitietct");
    const QString sd = QStringLiteral("sodudaunam");
    switch (slot) {
    case 1:
        // The same column is also rewritten in slot 2: a voucher follows when its nguoigiaodich
        // equals the old value, whichever list that value came from.
        r.set('F', F, QStringLiteral("chungtu"), QStringLiteral("nguoigiaodich"), o, n);
        r.set('F', F, ct, QStringLiteral("tenphongbanno"), o, n);
        r.set('F', F, ct, QStringLiteral("tenphongbanco"), o, n);
        r.set('F', F, sd, QStringLiteral("tenphongban"), o, n);
        // A unit already in the catalogue brings its code and classification along, so the report
        // rows do not keep those of the old unit. For a name not yet there, only the name changes.
        if (unit.recordCount() > 0) {
            // Gives an empty string that is not a null QString for a NULL column. The indexes
            // follow the select above: Maphongban, matt, Loaidonvi, Khoidonvi.
            const auto v = [&](int i) { return unit.valueAt(0, i).isNull() ? QString(QLatin1String("")) : unit.valueAt(0, i).toString(); };
            r.exec('F', QStringLiteral("UPDATE ") + F.qualify(QStringLiteral("baocaonscd")) +
                            QStringLiteral(" SET tendonvi = ?, Madonvi = ?, matt = ?, Loaidonvi = ?, Khoidonvi = ? WHERE trim(tendonvi) = ?") + kNoCase,
                   {n, v(0), v(1), v(2), v(3), o});
        } else {
            r.set('F', F, QStringLiteral("baocaonscd"), QStringLiteral("tendonvi"), o, n);
        }
        r.set('F', F, QStringLiteral("chitieunscd"), QStringLiteral("tendonvi"), o, n);
        r.set('A', A, QStringLiteral("tscd"), QStringLiteral("tenphongban"), o, n);
        r.set('A', A, QStringLiteral("tscd"), QStringLiteral("bophan"), o, n);
        renameCatalogue(r, R, QStringLiteral("phongban"), QStringLiteral("trim(tenphongban)"), QStringLiteral("tenphongban = ?"), {n}, o, n);
        // Counterparties name their unit by text, so they follow the rename. The same column is
        // the key that tells twins apart in slot 2.
        r.set('R', R, QStringLiteral("doituong"), QStringLiteral("tenphongban"), o, n);
        break;
    case 2:
        r.set('F', F, QStringLiteral("chungtu"), QStringLiteral("nguoigiaodich"), o, n);
        r.set('F', F, ct, QStringLiteral("tendoituongno"), o, n);
        r.set('F', F, ct, QStringLiteral("tendoituongco"), o, n);
        r.set('F', F, sd, QStringLiteral("tendoituong"), o, n);
        r.set('F', F, QStringLiteral("VattuHH"), QStringLiteral("tenkho"), o, n);
        r.set('F', F, QStringLiteral("VattuHHdaunam"), QStringLiteral("tenkho"), o, n);
        // usedValuesSql does not read TonghopVattuHH, so a name found only there is not offered,
        // but it is rewritten together with the other stock tables.
        r.set('F', F, QStringLiteral("TonghopVattuHH"), QStringLiteral("tenkho"), o, n);
        // Two counterparties may share a name if their units differ. Renaming "A" of unit X to "B"
        // keeps the row when the other "B" belongs to unit Y, and deletes it when that one is in X
        // as well.
        renameCatalogue(r, R, QStringLiteral("doituong"), QStringLiteral("trim(tendoituong)"), QStringLiteral("tendoituong = ?"), {n}, o, n,
                        {QStringLiteral("tenphongban")});
        break;
    case 3: {
        // Both columns are set in one statement because the WHERE clause reads both. Setting the
        // name first would keep a second statement from finding the row by its old pair.
        const auto pair = [&](char file, const db::Database& d, const QString& table, const QString& name, const QString& no) {
            r.exec(file, QStringLiteral("UPDATE ") + d.qualify(table) + QStringLiteral(" SET ") + name + QStringLiteral(" = ?, ") + no +
                             QStringLiteral(" = ? WHERE trim(") + name + QStringLiteral(") || '--' || trim(") + no + QStringLiteral(") = ?") + kNoCase,
                   {bankName, bankNo, o}, table);
        };
        pair('F', F, ct, QStringLiteral("tennganhangno"), QStringLiteral("SHtaikhoannganhangno"));
        pair('F', F, ct, QStringLiteral("tennganhangco"), QStringLiteral("SHtaikhoannganhangco"));
        pair('F', F, sd, QStringLiteral("tennganhang"), QStringLiteral("SHtaikhoannganhang"));
        // The value for the twin check is rebuilt from the two parts that are written. For a typed
        // "Bank A -- 12" it is "Bank A--12", the form the match expression yields, while `n` still
        // has the inner spaces.
        renameCatalogue(r, R, QStringLiteral("nganhang"), QStringLiteral("trim(tennganhang) || '--' || trim(Sohieutaikhoannganhang)"),
                        QStringLiteral("tennganhang = ?, Sohieutaikhoannganhang = ?"), {bankName, bankNo}, o,
                        bankName.trimmed() + QStringLiteral("--") + bankNo.trimmed());
        break;
    }
    case 4:
    case 5: {
        const QString k = slot == 4 ? QStringLiteral("NSCD") : QStringLiteral("NSNN");
        // As with the banks, all three parts change at once since the match needs all three. The
        // budget catalogues stay as they are: the new code was required to exist there.
        for (const QString& table : {ct, sd})
            r.exec('F', QStringLiteral("UPDATE %1 SET muc%2 = ?, tieumuc%2 = ?, chitieu%2 = ? WHERE trim(muc%2) || '-' || trim(Tieumuc%2) || '-' || trim(Chitieu%2) = ?")
                                .arg(F.qualify(table), k) + kNoCase,
                   {codeParts[0], codeParts[1], codeParts[2], o}, table);
        break;
    }
    case 6:
        // Moves only the data that use the account; the rows of taikhoan in the reference file are
        // not renamed.
        r.set('F', F, ct, QStringLiteral("matkno"), o, n);
        r.set('F', F, ct, QStringLiteral("matkco"), o, n);
        // The posting summary feeds books of its own: it follows the lines.
        r.set('F', F, QStringLiteral("tonghopchitietct"), QStringLiteral("matkno"), o, n);
        r.set('F', F, QStringLiteral("tonghopchitietct"), QStringLiteral("matkco"), o, n);
        r.set('F', F, sd, QStringLiteral("matk"), o, n);
        break;
    case 11:
        // Opening balances too: the old-value list finds the currency there.
        r.set('F', F, ct, QStringLiteral("loaitien"), o, n);
        r.set('F', F, sd, QStringLiteral("loaitien"), o, n);
        break;
    case 12:
        r.set('F', F, ct, QStringLiteral("tenVTTS"), o, n);
        r.set('F', F, QStringLiteral("VattuHH"), QStringLiteral("tenVTTS"), o, n);
        r.set('F', F, QStringLiteral("VattuHHdaunam"), QStringLiteral("tenVTTS"), o, n);
        r.set('F', F, QStringLiteral("TonghopVattuHH"), QStringLiteral("tenVTTS"), o, n);
        renameCatalogue(r, R, QStringLiteral("loaivattu"), QStringLiteral("trim(tenVT)"), QStringLiteral("tenVT = ?"), {n}, o, n);
        break;
    case 13: {
        // These columns hold the kind's name without its code, so the split names are used and not
        // `o` and `n`.
        r.set('F', F, ct, QStringLiteral("tenVTTS"), oldName, newName);
        r.set('F', F, ct, QStringLiteral("tenloaiVTTS"), oldName, newName);
        // The assets of the old kind, in their old order, numbered in the new kind.
        const db::Recordset moved =
            s.query(QStringLiteral("SELECT ID, SohieuTS, IDCTtang FROM ") + A.qualify(QStringLiteral("tscd")) +
                        QStringLiteral(" WHERE trim(maloaits) = ?") + kNoCase + QStringLiteral(" ORDER BY SoTS, ID"),
                    {oldCode});
        // Every record that names a moved asset by its kind and number
        // follows it: its yearly depreciation rows and, in the working
        // year, the voucher lines that post it (found by the asset's link or
        // by its ledger rows).
        const auto follow = [&](const QVariant& id, const QVariant& oldNumber, const QVariant& link, const QString& number) {
            // Runs even when the number stays the same, because the kind's code or name may have
            // changed.
            r.exec('A', QStringLiteral("UPDATE ") + A.qualify(QStringLiteral("haomontscd")) +
                            QStringLiteral(" SET maloaits = ?, tenloaits = ?, sohieuts = ? WHERE idtscd = ?"),
                   {newCode, newName, number, id});
            // With an unchanged number the voucher lines already name the asset correctly.
            if (number == oldNumber.toString())
                return;
            // An equal number is not enough: the line must also be tied to the asset, by IDTSCD
            // equal to the link or by a ChitietNGHM row with the same voucher and line. A NULL
            // link converts to 0 and is ruled out by "? > 0", so it cannot match lines whose
            // IDTSCD is 0.
            r.exec('F', QStringLiteral("UPDATE %1 SET masovtts = ? WHERE trim(masovtts) = ?%3 AND ((? > 0 AND IDTSCD = ?)"
                                       " OR EXISTS (SELECT 1 FROM %2 n WHERE n.IDTSCD = ? AND n.idct = %1.IDCT"
                                       " AND n.idchitietct = %1.chitietctid))")
                            .arg(F.qualify(ct), A.qualify(QStringLiteral("ChitietNGHM")), kNoCase),
                   {number, oldNumber.toString().trimmed(), link.toLongLong(), link.toLongLong(), id});
        };
        // Recorded in `r` and not returned at once, so the failure leaves through the common
        // w.fail after the switch.
        if (!moved.ok()) {
            r.ok = false;
            r.failed = s.lastError();
        }
        // Only a different code needs new numbers. From "ts1" to "TS1" the kind is the same one
        // respelled, and the assets keep their numbers.
        if (r.ok && moved.recordCount() > 0 && oldCode.compare(newCode, Qt::CaseInsensitive) != 0) {
            for (int i = 0; i < moved.recordCount() && r.ok; ++i) {
                // Numbered as the asset window numbers a new asset of the kind.
                const AssetNumber assetNo = TaoSoHieuTaiSan(s, A, newCode);
                // Written before the next pass asks for a number, so that the numbering works on a
                // table that already holds the asset just moved.
                r.exec('A', QStringLiteral("UPDATE ") + A.qualify(QStringLiteral("tscd")) +
                                QStringLiteral(" SET maloaits = ?, tenloaits = ?, SoTS = ?, SohieuTS = ? WHERE ID = ?"),
                       {newCode, newName, assetNo.runningNumber, assetNo.fullNumber, moved.valueAt(i, 0)});
                follow(moved.valueAt(i, 0), moved.valueAt(i, 1), moved.valueAt(i, 2), assetNo.fullNumber);
            }
        } else if (r.ok && moved.recordCount() > 0) {
            r.exec('A', QStringLiteral("UPDATE ") + A.qualify(QStringLiteral("tscd")) +
                            QStringLiteral(" SET maloaits = ?, tenloaits = ? WHERE trim(maloaits) = ?") + kNoCase,
                   {newCode, newName, oldCode});
            // Passing the old number as the new one makes `follow` stop after the yearly rows.
            for (int i = 0; i < moved.recordCount() && r.ok; ++i)
                follow(moved.valueAt(i, 0), moved.valueAt(i, 1), moved.valueAt(i, 2), moved.valueAt(i, 1).toString());
        }
        if (r.ok && moved.recordCount() > 0) {
            const db::Recordset kind =
                s.query(QStringLiteral("SELECT tylehaomon, strtylehaomon FROM ") + R.qualify(QStringLiteral("loaiTS")) +
                            QStringLiteral(" WHERE trim(maloaiTS) = ?") + kNoCase + QStringLiteral(" ORDER BY maloaiTS LIMIT 1"),
                        {newCode});
            // If the catalogue lacks the new kind, both rate columns keep their values. The plain
            // comparison with newCode finds the moved assets because the updates above have just
            // stored exactly that text.
            if (kind.recordCount() > 0)
                r.exec('A', QStringLiteral("UPDATE ") + A.qualify(QStringLiteral("tscd")) +
                                QStringLiteral(" SET tylehaomon = ?, strtylehaomon = ? WHERE maloaits = ?"),
                       {kind.valueAt(0, 0), kind.valueAt(0, 1), newCode});
        }
        break;
    }
    case 14:
        r.set('F', F, QStringLiteral("chungtu"), QStringLiteral("loaict"), o, n);
        break;
    case 15:
        r.set('F', F, QStringLiteral("baocaoNSCD"), QStringLiteral("khoidonvi"), o, n);
        renameCatalogue(r, R, QStringLiteral("khoidonvi"), QStringLiteral("trim(khoidonvi)"), QStringLiteral("khoidonvi = ?"), {n}, o, n);
        // Units carry the block's name as text; slot 1 copies it from here into the report rows,
        // so it has to follow.
        r.set('R', R, QStringLiteral("phongban"), QStringLiteral("khoidonvi"), o, n);
        break;
    default:
        break;
    }
    if (!r.ok)
        return w.fail(r.failed);
    // The year's amounts now stand under other accounts, units, parties,
    // banks, currencies or state budget codes than the carry took them
    // under; its stock under other stores or materials. The union budget
    // items, asset kinds and voucher kinds are not carried.
    const bool carriedColumns = slot != 4 && slot != 13 && slot != 14 && slot != 15;
    // Starts from what the mark says was carried and can only clear flags. Slot 4 changes
    // chitietct, but its columns are not carried, so `balances` becomes false. `stock` needs no
    // slot test: only slots 2 and 12 touch the two stock tables, and both change carried columns.
    w.result.staleCarry = carrymark::read(F, c.year);
    w.result.staleCarry.balances = w.result.staleCarry.balances && carriedColumns &&
                                   (r.changed("chitietct") || r.changed("sodudaunam"));
    w.result.staleCarry.stock = w.result.staleCarry.stock &&
                                (r.changed("vattuhh") || r.changed("vattuhhdaunam"));
    // The changed files' stamps move on, so that the exit copies take the change.
    QList<db::Database> stamps;
    // A file in which no row matched keeps its stamp; if nothing matched anywhere, the commit runs
    // with an empty list.
    if (r.changedF > 0)
        stamps << F;
    if (r.changedR > 0)
        stamps << R;
    if (r.changedA > 0)
        stamps << A;
    return w.commit(stamps);
}

} // namespace datafiles
