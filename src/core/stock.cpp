#include "core/stock.h"

#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"
#include "core/writefailure.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <cmath>

namespace {

const QString kOpeningStockName = QStringLiteral("Tồn đầu năm");

const QStringList kItemTexts = {QStringLiteral("tenkho"),    QStringLiteral("tenvtts"),   QStringLiteral("masovtts"),
                                 QStringLiteral("strdongia"), QStringLiteral("donvitinh"), QStringLiteral("matk")};

const QStringList kMaterialColumns = {QStringLiteral("tenkho"),    QStringLiteral("tenvtts"),   QStringLiteral("masovtts"),
                               QStringLiteral("dongia"),    QStringLiteral("strdongia"), QStringLiteral("donvitinh"),
                               QStringLiteral("matk")};

// The item as the summary's statements select and group it: its texts read
// as the empty text where stored missing, and its numeric price.
QString itemColumns(bool named)
{
    QStringList out;
    for (const QString& col : kMaterialColumns) {
        const QString read = stock::isItemText(col) ? stock::itemText(col) : col;
        out << (named && read != col ? read + QStringLiteral(" AS ") + col : read);
    }
    return out.join(QStringLiteral(", "));
}
const QString kItemColumns = itemColumns(true);
const QString kItemGroup = itemColumns(false);

bool reportRoutineFailure(const WriteContext& ctx, Notifier& notifier, const QString& routine, const QString& task,
                          const QString& detail)
{
    const QString what = QStringLiteral("Gặp lỗi khi đang ") + task;
    db::Session* s = ctx.finance.session();
    // The engine's words go to the log only: the user is told a cause to act
    // on by its name, or that the step failed; a refusal of the routine's own
    // (a condition it cannot take) is shown as it stands.
    if (!s || detail.isEmpty() || detail != s->lastError()) {
        GhiLog(routine + QStringLiteral(" : ") + detail);
        notifier.tell(what + QStringLiteral("! ") + detail);
        return false;
    }
    FailureWords words;
    words.notDone = what;
    words.kept = QStringLiteral("Số liệu đã ghi vẫn còn nguyên");
    words.again = QStringLiteral("làm lại");
    notifier.tell(accessFailure(ctx, routine, detail, what + u'!', {}, words));
    return false;
}

// The condition becomes part of stored queries, which hold no parameters:
// only "true" or an account prefix of letters, digits and points is taken.
bool conditionSql(const QString& condition, QString* sql)
{
    const QString t = condition.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1")) {
        *sql = QStringLiteral("1");
        return true;
    }
    static const QRegularExpression re(QStringLiteral("^matk\\s+like\\s+'([0-9A-Za-z.]*)\\*'$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return false;
    *sql = QStringLiteral("matk LIKE '") + m.captured(1) + QStringLiteral("%'");
    return true;
}

bool keepStoredQuery(db::Session& s, const QString& sc, const QString& ten, const QString& sql)
{
    const QString stored = s.storedQuery(sc, ten);
    if (!stored.isEmpty() && stored.compare(sql, Qt::CaseInsensitive) == 0 && s.hasStoredQuery(sc, ten))
        return true;
    return s.setStoredQuery(sc, ten, sql);
}

} // namespace

namespace stock {

namespace {
void queriesWhere(const QString& sc, const QString& fromKey, const QString& toKey2, const QString& whereText,
                  SummaryQueries* out);
} // namespace

bool isItemText(const QString& column)
{
    return kItemTexts.contains(column, Qt::CaseInsensitive);
}

QString itemText(const QString& column)
{
    return QStringLiteral("ifnull(%1,'')").arg(column);
}

bool summaryQueries(const QString& sc, const QString& nam, const QString& fromDate, const QString& toDate,
                    const QString& condition, const QString& nhom, SummaryQueries* out, QString* errorText)
{
    const auto that = [errorText](const QString& t) {
        if (errorText)
            *errorText = t;
        return false;
    };
    QString whereText;
    if (!conditionSql(condition, &whereText))
        return that(QStringLiteral("Điều kiện không hợp lệ: ") + condition);
    QStringList cotNhom;
    for (const QString& part : (nhom.trimmed().isEmpty() ? QStringLiteral("tenkho,tenvtts,masovtts,dongia,donvitinh,matk")
                                                          : nhom)
                                   .split(u',')) {
        const QString c = part.trimmed();
        if (c.isEmpty())
            continue;
        const int i = int(kMaterialColumns.indexOf(c.toLower()));
        if (i < 0)
            return that(QStringLiteral("Không có cột ") + c);
        if (!cotNhom.contains(kMaterialColumns[i]))
            cotNhom << kMaterialColumns[i];
    }
    if (cotNhom.isEmpty())
        return that(QStringLiteral("Không có cột để tổng hợp."));
    // Only digits may stand in a date key that goes into a stored query.
    static const QRegularExpression mmdd(QStringLiteral("^[0-9]{4}$"));
    if (!mmdd.match(fromDate).hasMatch() || !mmdd.match(toDate).hasMatch() ||
        !QRegularExpression(QStringLiteral("^[0-9]{4}$")).match(nam).hasMatch())
        return that(QStringLiteral("Ngày không hợp lệ: ") + fromDate + u' ' + toDate);
    queriesWhere(sc, nam + fromDate, nam + toDate, whereText, out);
    out->groupColumns = cotNhom;
    // The groups as the summary's statements read them: texts stored missing
    // with the empty ones, compared as stored (not by the columns' own case
    // folding).
    QStringList groupRead, groupNamed;
    for (const QString& c : cotNhom) {
        const QString read = stock::isItemText(c) ? stock::itemText(c) : c;
        groupRead << read;
        groupNamed << (read == c ? c : read + QStringLiteral(" AS ") + c);
    }
    // The rows before the period, in it and the opening stock, each figure
    // in a column of its own, as the opening and movement statements take
    // them.
    out->summedRowsSql =
        QStringLiteral("SELECT %1, round(total(q0) - total(q1) + total(q2)) AS soluongtondauky,"
                       " round(total(v0) - total(v1) + total(v2)) AS sotienvndtondauky,"
                       " round(total(qi)) AS sumsoluongnhap, round(total(vi)) AS sumsotienvndnhap,"
                       " round(total(qo)) AS sumsoluongxuat, round(total(vo)) AS sumsotienvndxuat FROM ("
                       "SELECT %2, soluongnhap AS q0, soluongxuat AS q1, NULL AS q2, sotienvndnhap AS v0,"
                       " sotienvndxuat AS v1, NULL AS v2, NULL AS qi, NULL AS vi, NULL AS qo, NULL AS vo FROM %3.vattuhh"
                       " WHERE ngayctchuan < '%4' AND %6 AND (soluongnhap > 0 OR soluongxuat > 0)"
                       " UNION ALL SELECT %2, NULL, NULL, NULL, NULL, NULL, NULL, soluongnhap, sotienvndnhap,"
                       " soluongxuat, sotienvndxuat FROM %3.vattuhh WHERE ngayctchuan >= '%4' AND ngayctchuan <= '%5'"
                       " AND %6 AND NOT (ifnull(diengiai,'') LIKE 'T_n __u n_m')"
                       " UNION ALL SELECT %2, NULL, NULL, soluongton, NULL, NULL, sotienvndton, NULL, NULL, NULL, NULL"
                       " FROM %3.vattuhhdaunam WHERE %6) GROUP BY %7")
            .arg(groupNamed.join(u','), cotNhom.join(u','), sc, nam + fromDate, nam + toDate, whereText,
                 groupRead.join(u','));
    out->rowsSql = QStringLiteral("SELECT %1, round(total(qrsumsoluongtondauky)) AS soluongtondauky,"
                                  " round(total(qrsumsotienvndtondauky)) AS sotienvndtondauky,"
                                  " round(total(qrsumsoluongnhap)) AS sumsoluongnhap,"
                                  " round(total(qrsumsotienvndnhap)) AS sumsotienvndnhap,"
                                  " round(total(qrsumsoluongxuat)) AS sumsoluongxuat,"
                                  " round(total(qrsumsotienvndxuat)) AS sumsotienvndxuat FROM Qrtonghopvattu GROUP BY %1")
                       .arg(cotNhom.join(u','));
    return true;
}

namespace {

// The opening and movement statements of the summary between the date keys
// `fromKey` and `toKey2` ("yyyymmdd"), over the rows `whereText` keeps.
void queriesWhere(const QString& sc, const QString& fromKey, const QString& toKey2, const QString& whereText,
                  SummaryQueries* out)
{
    const QString vt = sc + QStringLiteral(".vattuhh");

    // Stock at the start: receipts less issues dated before the period, and
    // the opening stock of the year; every row of both halves counts.
    out->openingSql =
        QStringLiteral("SELECT %5,"
                       " total(soluongnhap) - total(soluongxuat) AS qrsoluongtondauky,"
                       " total(sotienvndnhap) - total(sotienvndxuat) AS qrsotienvndtondauky,"
                       " 0 AS qrsumsoluongnhap, 0 AS qrsumsotienvndnhap, 0 AS qrsumsoluongxuat, 0 AS qrsumsotienvndxuat"
                       " FROM %1 WHERE ngayctchuan < '%2' AND %3 AND (soluongnhap > 0 OR soluongxuat > 0)"
                       " GROUP BY %6"
                       " UNION ALL SELECT %5,"
                       " total(soluongton) AS qrsoluongtondauky, total(sotienvndton) AS qrsotienvndtondauky,"
                       " 0 AS qrsumsoluongnhap, 0 AS qrsumsotienvndnhap, 0 AS qrsumsoluongxuat, 0 AS qrsumsotienvndxuat"
                       " FROM %4.vattuhhdaunam WHERE %3"
                       " GROUP BY %6")
            .arg(vt, fromKey, whereText, sc, kItemColumns, kItemGroup);
    // Movements of the period (the copied opening rows left out, also when
    // they carry a description that is missing) beside the stock at the start.
    out->movementSql =
        QStringLiteral("SELECT %5,"
                       " 0 AS qrsumsoluongtondauky, 0 AS qrsumsotienvndtondauky,"
                       " total(soluongnhap) AS qrsumsoluongnhap, total(sotienvndnhap) AS qrsumsotienvndnhap,"
                       " total(soluongxuat) AS qrsumsoluongxuat, total(sotienvndxuat) AS qrsumsotienvndxuat"
                       " FROM %1 WHERE ngayctchuan >= '%2' AND ngayctchuan <= '%3' AND %4"
                       " AND NOT (ifnull(diengiai,'') LIKE 'T_n __u n_m')"
                       " GROUP BY %6"
                       " UNION SELECT tenkho, tenvtts, masovtts, dongia, strdongia, donvitinh, matk,"
                       " total(qrsoluongtondauky) AS qrsumsoluongtondauky,"
                       " total(qrsotienvndtondauky) AS qrsumsotienvndtondauky,"
                       " 0 AS qrsumsoluongnhap, 0 AS qrsumsotienvndnhap, 0 AS qrsumsoluongxuat, 0 AS qrsumsotienvndxuat"
                       " FROM Qrtonghopvattutondauky WHERE %4"
                       " GROUP BY tenkho, tenvtts, masovtts, dongia, strdongia, donvitinh, matk")
            .arg(vt, fromKey, toKey2, whereText, kItemColumns, kItemGroup);
}

// Fills `tableName` (emptied first, or of the rows `filter` keeps) with the
// rows of `q`, their closing stock and display texts, and drops the rows with
// nothing left. `with` stands before the statement that reads the two
// queries: empty when they are stored, their texts as common table
// expressions when nothing may be stored or they read only some items (their
// parameters in `withParams`). `filter` (its parameters in `filterParams`)
// keeps the summary's rows of those items: the others are left as they are.
bool fillSummary(db::Session& s, const QString& tableName, const SummaryQueries& q, const QString& with,
                 const db::Params& withParams = {}, const QString& filter = QStringLiteral("1"),
                 const db::Params& filterParams = {})
{
    bool ok = s.exec(with + QStringLiteral("INSERT INTO %1 (%2, soluongtondauky, sotienvndtondauky, sumsoluongnhap,"
                                           " sumsotienvndnhap, sumsoluongxuat, sumsotienvndxuat) ")
                                .arg(tableName, q.groupColumns.join(u',')) +
                         q.rowsSql,
                     withParams);
    ok = ok && s.exec(QStringLiteral("UPDATE %1 SET soluongton = soluongtondauky + sumsoluongnhap - sumsoluongxuat,"
                                     " sotienvndton = sotienvndtondauky + sumsotienvndnhap - sumsotienvndxuat WHERE %2")
                          .arg(tableName, filter),
                      filterParams);
    if (!ok)
        return false;
    const db::Recordset rs = s.query(QStringLiteral("SELECT rowid, soluongtondauky, sotienvndtondauky, soluongton,"
                                                    " sotienvndton, ifnull(dongia,0) FROM %1 WHERE %2")
                                         .arg(tableName, filter),
                                     filterParams);
    ok = rs.ok();
    for (int i = 0; ok && i < rs.recordCount(); ++i) {
        const auto figure = [&](int c) { return rs.valueAt(i, c).toDouble() / 1000.0; };
        ok = s.exec(QStringLiteral("UPDATE %1 SET strsoluongtondauky = ?, strsotienvndtondauky = ?,"
                                   " strsoluongton = ?, strsotienvndton = ?, strdongia = ? WHERE rowid = ?")
                        .arg(tableName),
                    {DinhDangSo(figure(1), 2), DinhDangSo(figure(2), 0), DinhDangSo(figure(3), 2), DinhDangSo(figure(4), 0),
                     DinhDangSo(figure(5), 0), rs.valueAt(i, 0)});
    }
    return ok && s.exec(QStringLiteral("DELETE FROM %1 WHERE soluongton = 0 AND sotienvndton = 0 AND %2").arg(tableName, filter),
                        filterParams);
}

// The rows of one summary row's item (warehouse, name, code, price, unit,
// account: the summary's grouping) in the ledger, the opening stock and the
// summary: a text nobody typed matches missing and empty alike, as the
// grouping reads it. Each row of the summary is of one item or none.
QString itemFilter(const db::Recordset& items, int row, db::Params* params)
{
    QStringList where;
    for (const char* c : {"tenkho", "tenvtts", "masovtts", "donvitinh", "matk"}) {
        const QString col = QLatin1String(c);
        const QString v = items.valueAt(row, col).toString();
        if (v.isEmpty()) {
            where << QStringLiteral("(%1 = '' OR %1 IS NULL)").arg(col);
        } else {
            where << col + QStringLiteral(" = ?");
            *params << v;
        }
    }
    const QVariant price = items.valueAt(row, QStringLiteral("dongia"));
    if (price.isNull()) {
        where << QStringLiteral("dongia IS NULL");
    } else {
        where << QStringLiteral("dongia = ?");
        *params << price;
    }
    return u'(' + where.join(QStringLiteral(" AND ")) + u')';
}

} // namespace

namespace {

// The summary's rows of each item of `items` built again (DELETE and
// INSERT of the rows `itemFilter` keeps), inside the caller's transaction.
bool refillItems(db::Session& s, const QString& sc, const QString& nam, const SummaryQueries& whole,
                 const QList<const db::Recordset*>& items)
{
    const QString tableName = sc + QStringLiteral(".tonghopvattuHH");
    QSet<QString> done;
    for (const db::Recordset* rs : items)
        for (int i = 0; rs && i < rs->recordCount(); ++i) {
            db::Params params;
            const QString filter = itemFilter(*rs, i, &params);
            QStringList key{filter};
            for (const QVariant& v : params)
                key << v.toString();
            if (done.contains(key.join(QChar(0x1F))))
                continue;
            done.insert(key.join(QChar(0x1F)));
            SummaryQueries q = whole;
            queriesWhere(sc, nam + QStringLiteral("0101"), nam + QStringLiteral("1231"), filter, &q);
            db::Params withParams;
            for (int n = 0; n < 4; ++n) // the filter stands twice in each query
                withParams += params;
            if (!s.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(tableName, filter), params) ||
                !fillSummary(s, tableName, q,
                             QStringLiteral("WITH Qrtonghopvattutondauky AS (%1), Qrtonghopvattu AS (%2) ")
                                 .arg(q.openingSql, q.movementSql),
                             withParams, filter, params))
                return false;
        }
    return true;
}

// buildSummary, or with `items` refreshSummary once it knows the summary is
// the whole year's.
bool writeSummary(const db::Database& finance, const QString& nam, const QString& fromDate, const QString& toDate,
                  const QString& condition, const QString& nhom, const QList<const db::Recordset*>* items,
                  QString* errorText)
{
    const auto that = [errorText](const QString& t) {
        if (errorText)
            *errorText = t;
        return false;
    };
    db::Session* s = finance.session();
    if (!s || !finance.isOpen())
        return that(QStringLiteral("Chưa mở file dữ liệu."));
    const QString sc = finance.schemaName();
    SummaryQueries q;
    if (!summaryQueries(sc, nam, fromDate, toDate, condition, nhom, &q, errorText))
        return false;
    const QString tableName = sc + QStringLiteral(".tonghopvattuHH");
    db::WriteTransaction tx(*s, {sc});
    bool ok = tx.ok();
    if (ok && items) {
        // The summary holds the whole year's rows only when the last build
        // was the whole year's: its stored queries say so. Else it is built
        // whole.
        const auto stored = [&](const QString& name, const QString& sql) {
            const QString text = s->storedQuery(sc, name);
            return !text.isEmpty() && text.compare(sql, Qt::CaseInsensitive) == 0 && s->hasStoredQuery(sc, name);
        };
        bool whole = !stored(QStringLiteral("Qrtonghopvattutondauky"), q.openingSql) ||
                     !stored(QStringLiteral("Qrtonghopvattu"), q.movementSql);
        // Items that do not name their whole grouping cannot say which rows
        // they touch.
        for (const db::Recordset* rs : *items)
            for (const char* c : {"tenkho", "tenvtts", "masovtts", "dongia", "donvitinh", "matk"})
                whole = whole || (rs && !rs->hasField(QLatin1String(c)));
        if (whole)
            items = nullptr;
    }
    if (ok && items)
        ok = refillItems(*s, sc, nam, q, *items) && tx.commit();
    else
        ok = ok && s->exec(QStringLiteral("DELETE FROM ") + tableName) &&
             keepStoredQuery(*s, sc, QStringLiteral("Qrtonghopvattutondauky"), q.openingSql) &&
             keepStoredQuery(*s, sc, QStringLiteral("Qrtonghopvattu"), q.movementSql) &&
             fillSummary(*s, tableName, q, QString()) && tx.commit();
    if (!ok) {
        const QString e = s->lastError();
        tx.rollback();
        return that(e);
    }
    return true;
}

} // namespace

bool buildSummary(const db::Database& finance, const QString& nam, const QString& fromDate, const QString& toDate,
                  const QString& condition, const QString& nhom, QString* errorText)
{
    return writeSummary(finance, nam, fromDate, toDate, condition, nhom, nullptr, errorText);
}

bool refreshSummary(const db::Database& finance, const QString& nam, const QList<const db::Recordset*>& items,
                    QString* errorText)
{
    return writeSummary(finance, nam, QStringLiteral("0101"), QStringLiteral("1231"), QStringLiteral("true"), QString(),
                        &items, errorText);
}

bool buildOwnSummary(const db::Database& finance, const db::Database& work, const QString& nam, const QString& fromDate,
                     const QString& toDate, const QString& condition, const QString& nhom, QString* errorText)
{
    const auto that = [errorText](const QString& t) {
        if (errorText)
            *errorText = t;
        return false;
    };
    db::Session* s = finance.session();
    if (!s || !finance.isOpen() || !work.isOpen())
        return that(QStringLiteral("Chưa mở file dữ liệu."));
    SummaryQueries q;
    if (!summaryQueries(finance.schemaName(), nam, fromDate, toDate, condition, nhom, &q, errorText))
        return false;
    const QString tableName = work.qualify(QStringLiteral("tonghopvattuHH"));
    // Writes the work database alone: the finance file is only read.
    WorkTransaction tx(*s);
    const bool ok = tx.ok() && s->exec(QStringLiteral("DELETE FROM ") + tableName) &&
                    fillSummary(*s, tableName, q,
                                QStringLiteral("WITH Qrtonghopvattutondauky AS (%1), Qrtonghopvattu AS (%2) ")
                                    .arg(q.openingSql, q.movementSql)) &&
                    tx.commit();
    if (!ok) {
        const QString e = s->lastError();
        tx.rollback();
        return that(e);
    }
    return true;
}

QString ledgerTieBreak()
{
    return QStringLiteral("CASE WHEN ifnull(soluongxuat, 0) <> 0 OR ifnull(sotienvndxuat, 0) <> 0 THEN 1 ELSE 0 END,"
                          " rowid");
}

bool computeStock(const db::Database& finance, db::Recordset& material, QString* errorText)
{
    if (!material.isOpen() || material.recordCount() == 0)
        return true;
    db::Session* s = finance.session();
    if (!s || !finance.isOpen()) {
        if (errorText)
            *errorText = QStringLiteral("Chưa mở file dữ liệu.");
        return false;
    }
    const QString vt = finance.schemaName() + QStringLiteral(".vattuHH");
    // The item's rows, a missing text taken as the empty one; within the item
    // the columns the order names first are equal, so price, date, voucher
    // and line order them.
    const auto select = [&vt](const db::Params& khoa) {
        static const char* const kKeyColumns[] = {"tenkho", "tenvtts", "masovtts", "strdongia", "donvitinh"};
        QStringList where;
        for (int k = 0; k < khoa.size(); ++k)
            where << (khoa[k].toString().isEmpty()
                          ? QStringLiteral("(%1 = '' OR %1 IS NULL)").arg(QLatin1String(kKeyColumns[k]))
                          : QLatin1String(kKeyColumns[k]) + QStringLiteral(" = ?"));
        return QStringLiteral("SELECT rowid, diengiai, soluongnhap, soluongxuat, sotienvndnhap, sotienvndxuat,"
                              " soluongton, sotienvndton FROM ") +
               vt + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) +
               QStringLiteral(" ORDER BY dongia, ngayctchuan, idct, idchitietct, ") + ledgerTieBreak();
    };
    const QString updateSql = QStringLiteral("UPDATE ") + vt +
                        QStringLiteral(" SET soluongton = ?, strsoluongton = ?, sotienvndton = ?, strsotienvndton = ?"
                                       " WHERE rowid = ?");
    db::WriteTransaction tx(*s, {finance.schemaName()});
    bool ok = tx.ok();
    // An item given twice (rows that differ in other columns) is walked once.
    QSet<QString> walked;
    for (int i = 0; ok && i < material.recordCount(); ++i) {
        db::Params khoa, values;
        QStringList key;
        for (const char* c : {"tenkho", "tenvtts", "masovtts", "strdongia", "donvitinh"}) {
            const QString v = material.valueAt(i, QLatin1String(c)).toString();
            khoa << v;
            key << v;
            if (!v.isEmpty())
                values << v;
        }
        if (walked.contains(key.join(QChar(0x1F))))
            continue;
        walked.insert(key.join(QChar(0x1F)));
        const db::Recordset rs = s->query(select(khoa), values);
        ok = rs.ok();
        double quantity = 0, amount = 0;
        for (int r = 0; ok && r < rs.recordCount(); ++r) {
            const auto figure = [&](int c) { return rs.valueAt(r, c).toDouble(); };
            if (vntext::equalNoCase(rs.valueAt(r, 1).toString(), kOpeningStockName)) {
                quantity += figure(6);
                amount += figure(7);
                continue;
            }
            quantity = std::round(quantity + figure(2) - figure(3));
            amount = std::round(amount + figure(4) - figure(5));
            ok = s->exec(updateSql, {quantity, DinhDangSo(quantity / 1000.0, 2), amount, DinhDangSo(amount / 1000.0, 0),
                               rs.valueAt(r, 0)});
        }
    }
    ok = ok && tx.commit();
    if (!ok) {
        if (errorText)
            *errorText = s->lastError();
        tx.rollback();
        return false;
    }
    return true;
}

} // namespace stock

bool LapTongHopVatTu(const WriteContext& ctx, const QString& fromDate, const QString& toDate, const QString& condition,
                     const QString& nhom, Notifier& notifier)
{
    QString errorText;
    if (stock::buildSummary(ctx.finance, ctx.year, fromDate, toDate, condition, nhom, &errorText))
        return true;
    return reportRoutineFailure(ctx, notifier, QStringLiteral("LapTongHopVatTu"),
                                QStringLiteral("lập bảng tổng hợp vật tư hàng hoá"), errorText);
}

bool TinhTonVatTu(const WriteContext& ctx, db::Recordset& material, Notifier& notifier)
{
    QString errorText;
    if (stock::computeStock(ctx.finance, material, &errorText))
        return true;
    return reportRoutineFailure(ctx, notifier, QStringLiteral("TinhTonVatTu"),
                                QStringLiteral("tính tồn kho vật tư hàng hoá"), errorText);
}
