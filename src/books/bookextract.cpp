/*
 * Turns the dialog's filters into SQL text with bound values, and either writes the posting lines
 * into soquytienmat or composes the same rows as a SELECT. frameFilters makes the name tests,
 * extractHalf builds one side's columns, expressions and FROM, and commonExtract runs both sides
 * as inserts. To read without writing, bookColumns describes the table, extractedValues shapes
 * each half's row to it and bothHalves joins the halves. The counting functions at the end weigh
 * ways of reaching the lines. Values are bound by position, so a condition and its values must be
 * added together and in the same order.
 */
#include "books/bookextract.h"

#include "books/bookframe.h"

#include "platform/db/session.h"
#include "core/likepattern.h"
#include "core/worktransaction.h"

#include <QtCore/QSet>

namespace books {

// A ticked box sets its grouping flag, and typed text adds one LIKE test per side. With "An" typed
// as counterparty, tenDoiTuongLoc is "An" and the tests are " AND L.tendoituongno LIKE ?" and "
// AND L.tendoituongco LIKE ?", so each half of the extract filters on its own side's name.
FrameFilters frameFilters(const BookRequest& r)
{
    FrameFilters f;
    const auto side = [](bool ticked, const QString& typed, const char* column, QString* loc, Condition* no,
                         Condition* co, bool* group) {
        if (!ticked)
            return;
        *group = true;
        // Spaces alone count as nothing typed. The single space stored here keeps this case apart
        // from an unticked box, whose text stays empty.
        if (typed.trimmed().isEmpty()) {
            *loc = QStringLiteral(" "); // grouped, not filtered
            return;
        }
        *loc = typed.trimmed();
        // The text as typed, matched literally and without regard to case.
        const QString p = likeContains(typed);
        *no = {QStringLiteral(" AND L.%1no LIKE ?").arg(QLatin1String(column)), {p}};
        *co = {QStringLiteral(" AND L.%1co LIKE ?").arg(QLatin1String(column)), {p}};
    };
    side(r.counterpartyTicked, r.counterparty, "tendoituong", &f.tenDoiTuongLoc, &f.locDoiTuongNo, &f.locDoiTuongCo,
         &f.groupCounterparty);
    side(r.unitTicked, r.unit, "tenphongban", &f.tenPhongBanLoc, &f.locPhongBanNo, &f.locPhongBanCo, &f.groupDepartment);
    // Each name brings its comma in front, so the result can follow a column list as it stands:
    // both boxes ticked give ",tendoituong,tenphongban", neither gives an empty text.
    if (f.groupCounterparty)
        f.cotNhom += QStringLiteral(",tendoituong");
    if (f.groupDepartment)
        f.cotNhom += QStringLiteral(",tenphongban");
    return f;
}

// The columns and values lists are parallel: the expression at one position fills the column at
// the same position, so both must grow together. The debit half fills sotienvndno and takes tkgoc
// from the first three characters of matkno; the credit half uses sotienvndco and matkco.
ExtractHalf extractHalf(const BookContext& ctx, const BookRequest& r, const ExtractSlots& kind, const FrameFilters& frame,
                        bool debit)
{
    const QString lines = financeTable(ctx, kind.lines);
    const QString head = voucherTable(ctx);
    // Closing vouchers are left out only where the dialog offers the choice.
    const QString closing = r.closingFrameShown && r.dropClosing ? QStringLiteral(" AND L.IDnganhangno IS NOT 9999")
                                                                 : QString();
    const QString side = debit ? QStringLiteral("no") : QStringLiteral("co");
    ExtractHalf h;
    h.columns = QStringList{QStringLiteral("ngaynhap"),    QStringLiteral("sodudauky"),   QStringLiteral("NGAYCT"),
                            QStringLiteral("NGAYCTchuan"), QStringLiteral("DIENGIAI"),    QStringLiteral("chitietctid"),
                            QStringLiteral("sotienvnd") + side, QStringLiteral("strsotienvnd") + side, QStringLiteral("tkgoc")};
    h.values = QStringList{QStringLiteral("H.ngaynhap"),    QStringLiteral("H.idloaict"),  QStringLiteral("H.NGAYCT"),
                           QStringLiteral("H.NGAYCTchuan"), QStringLiteral("L.DIENGIAI"),  QStringLiteral("L.chitietctid"),
                           QStringLiteral("L.sotienvnd"),   QStringLiteral("L.strsotienvnd"),
                           QStringLiteral("substr(L.matk%1,1,3)").arg(side)};
    // Kind columns name their target with AS; split them into both lists.
    for (const QString& frag : {debit ? kind.cotSoHieuNo : kind.cotSoHieuCo, debit ? kind.cotThemNo : kind.cotThemCo}) {
        // The split is on comma plus space, so a function call inside an expression must write its
        // arguments without that space: "substr(L.x,1,3) AS a, L.y AS b, " gives two parts, while
        // "substr(L.x, 1, 3)" would be torn apart.
        for (QString part : frag.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            part = part.trimmed();
            if (part.endsWith(u','))
                part.chop(1);
            // The last AS is the one that names the column; an earlier one may belong to a CAST,
            // as in "CAST(L.x AS TEXT) AS a". A part without a name has no target and is skipped.
            const qsizetype as = part.lastIndexOf(QLatin1String(" AS "), -1, Qt::CaseInsensitive);
            if (as < 0)
                continue;
            h.columns << part.mid(as + 4).trimmed();
            h.values << part.left(as);
        }
    }
    if (frame.groupDepartment) {
        h.columns << QStringLiteral("tenphongban");
        h.values << QStringLiteral("L.tenphongban") + side;
    }
    if (frame.groupCounterparty) {
        h.columns << QStringLiteral("tendoituong");
        h.values << QStringLiteral("L.tendoituong") + side;
    }
    // In SQLite, CROSS JOIN fixes the order of the loops, so the lines are walked first and each
    // looks up its voucher; a plain JOIN leaves the order to the planner. NOT INDEXED keeps the
    // lines from being read through an index. Both period ends are included.
    h.from = QStringLiteral(" FROM %1 L%4 %3 %2 H ON H.id = L.idct WHERE H.ngayctchuan BETWEEN ? AND ?")
                 .arg(lines, head, kind.linesFirst || kind.scanLines ? QStringLiteral("CROSS JOIN") : QStringLiteral("JOIN"),
                      kind.scanLines ? QStringLiteral(" NOT INDEXED") : QString());
    h.params = {r.startKey, r.endKey};
    h.scanLines = kind.scanLines;
    // An empty condition adds nothing. The order here decides the order of the bound values, which
    // come after the two period keys.
    for (const Condition* c : {debit ? &kind.locTaiKhoanNo : &kind.locTaiKhoanCo, debit ? &kind.locNganHangNo : &kind.locNganHangCo,
                               debit ? &frame.locDoiTuongNo : &frame.locDoiTuongCo,
                               debit ? &frame.locPhongBanNo : &frame.locPhongBanCo, &kind.locNguonKinhPhi})
        h.add(c->sql, c->params);
    // IS NOT also keeps lines whose IDnganhangno is NULL, which <> would drop. Both halves test
    // this same column, so a line is judged alike on either side.
    h.add(closing);
    return h;
}

// The test goes to the end of from and is also kept apart in conditions. bothHalves cuts that many
// characters and values off the end again, so after the first test nothing may be appended to from
// or params except through here.
void ExtractHalf::add(const QString& condition, const db::Params& values)
{
    from += condition;
    params += values;
    conditions += condition;
    conditionParams += values;
}

// In the single pass every line is paired with bx.credit 0 and 1, and the CASE in the WHERE keeps
// a pairing only when that side's tests hold. A line that meets both sides' tests gives two rows,
// as it does with UNION ALL.
Statement bothHalves(const ExtractHalf& debit, const ExtractHalf& credit, const QStringList& debitRow,
                     const QStringList& creditRow)
{
    Statement st;
    // The single pass needs both halves to scan and their rows to match place by place; otherwise
    // the halves run one after the other.
    if (!debit.scanLines || !credit.scanLines || debitRow.size() != creditRow.size()) {
        st.sql = QStringLiteral("SELECT ") + debitRow.join(u',') + debit.from + QStringLiteral(" UNION ALL SELECT ") +
                 creditRow.join(u',') + credit.from;
        st.params = debit.params + credit.params;
        return st;
    }
    QStringList values;
    for (int i = 0; i < debitRow.size(); ++i) {
        const QString& d = debitRow.at(i);
        const QString& c = creditRow.at(i);
        const qsizetype leftAlias = d.lastIndexOf(QLatin1String(" AS ")), rightAlias = c.lastIndexOf(QLatin1String(" AS "));
        // Equal expressions need no choice between sides. "L.a AS x" against "L.b AS x" becomes
        // "CASE WHEN bx.credit THEN L.b ELSE L.a END AS x", with the name taken from the debit
        // row.
        if (d == c || leftAlias < 0 || rightAlias < 0) {
            values << d;
            continue;
        }
        values << QStringLiteral("CASE WHEN bx.credit THEN %1 ELSE %2 END").arg(c.left(rightAlias), d.left(leftAlias)) + d.mid(leftAlias);
    }
    // The lines' table and the period's test are the halves' own, before
    // their conditions.
    const QString base = debit.from.left(debit.from.size() - debit.conditions.size());
    const qsizetype where = base.lastIndexOf(QLatin1String(" WHERE "));
    // The leading 1 lets a list of " AND ..." tests stand in brackets, and leaves (1), which is
    // true, when there are none. The OR test does not mention bx, so it can reject a line that
    // fits neither side before a side is chosen.
    st.sql = QStringLiteral("SELECT ") + values.join(u',') + base.left(where) +
             QStringLiteral(" CROSS JOIN (SELECT 0 AS credit UNION ALL SELECT 1) bx") + base.mid(where) +
             QStringLiteral(" AND ((1%1) OR (1%2)) AND CASE WHEN bx.credit THEN (1%2) ELSE (1%1) END")
                 .arg(debit.conditions, credit.conditions);
    // What remains in front of the conditions' values is the two period keys. The statement names
    // the debit tests, the credit tests, then credit and debit again inside the CASE, so the
    // values repeat in that order.
    const db::Params period = debit.params.mid(0, debit.params.size() - debit.conditionParams.size());
    st.params = period + debit.conditionParams + credit.conditionParams + credit.conditionParams + debit.conditionParams;
    return st;
}

// Returns the columns in table order, or an empty list when the session is unavailable.
QList<BookColumn> bookColumns(const BookContext& ctx, const QString& table, const QString& schema)
{
    QList<BookColumn> out;
    db::Session* s = session(ctx);
    if (!s)
        return out;
    const db::Recordset rs = s->query(QStringLiteral("SELECT name, upper(type), dflt_value FROM pragma_table_info(?, ?) ORDER BY cid"),
                                      {table, schema.isEmpty() ? ctx.files.work.schemaName() : schema});
    for (int i = 0; i < rs.recordCount(); ++i) {
        BookColumn c;
        c.name = rs.valueAt(i, 0).toString();
        // The engine's rules for a declared type's affinity, in their order.
        const QString t = rs.valueAt(i, 1).toString();
        // The order matters because a type may hold several of these words: INT is looked for
        // first, so BIGINT gives 'o' even before the text words are tried. VARCHAR(50) gives 't'
        // and DOUBLE gives 'r'. The type was upper-cased by the query.
        if (t.contains(QLatin1String("INT")))
            c.affinity = 'o';
        else if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
            c.affinity = 't';
        else if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
            c.affinity = 'r';
        c.dflt = rs.valueAt(i, 2).isNull() ? QString() : rs.valueAt(i, 2).toString();
        out << c;
    }
    return out;
}

// For a real column the expression is repeated three times in the result, so it must give the same
// value each time it is evaluated. NULL stays NULL in every branch.
QString storedAs(const BookColumn& c, const QString& expr)
{
    switch (c.affinity) {
    case 't':
        return QStringLiteral("CAST(%1 AS TEXT)").arg(expr);
    case 'r':
        // A whole number turns real; text that is no number stays as it is.
        return QStringLiteral("(CASE WHEN typeof(%1)='integer' THEN CAST(%1 AS REAL) ELSE %1 END)").arg(expr);
    default:
        return expr;
    }
}

QString extractedRow(const QList<BookColumn>& cols, const ExtractHalf& h, const QStringList& shown, const QString& id)
{
    return extractedValues(cols, h, shown, id).join(u',');
}

// Both halves come out with the same columns in the same order, whichever of them each half fills;
// bothHalves and UNION ALL rely on this.
QStringList extractedValues(const QList<BookColumn>& cols, const ExtractHalf& h, const QStringList& shown, const QString& id)
{
    QHash<QString, QString> given;
    // The brackets keep an expression whole when "/1000" is put behind it. Names are compared in
    // lower case, and if a column is named twice the later expression wins.
    for (int i = 0; i < h.columns.size() && i < h.values.size(); ++i)
        given.insert(h.columns.at(i).toLower(), u'(' + h.values.at(i) + u')');
    QSet<QString> scaled;
    for (const QString& c : shown)
        scaled.insert(c.toLower());
    QStringList list;
    for (const BookColumn& c : cols) {
        const QString key = c.name.toLower();
        QString v;
        if (key == QLatin1String("id"))
            v = id;
        else if (const auto it = given.constFind(key); it != given.constEnd())
            v = storedAs(c, it.value());
        else
            v = c.dflt.isEmpty() ? QStringLiteral("NULL") : storedAs(c, u'(' + c.dflt + u')');
        // Only amounts this half fills are divided; the other side's amount keeps its default. In
        // a real column the value is already real by now, so 1500 becomes 1500.0 and then 1.5,
        // where whole-number division would give 1.
        if (scaled.contains(key) && given.contains(key))
            v = storedAs(c, v + QStringLiteral("/1000"));
        list << v + QStringLiteral(" AS ") + db::quoteIdent(c.name);
    }
    return list;
}

// The emptying and both inserts share one transaction, and any failure returns before the commit.
// A failed commit is reported as false too.
bool commonExtract(const BookContext& ctx, const BookRequest& r, const ExtractSlots& kind, const FrameFilters& frame)
{
    db::Session* s = session(ctx);
    if (!s)
        return false;
    const QString cashBook = workTable(ctx, QStringLiteral("soquytienmat"));
    WorkTransaction tx(*s);
    if (!tx.ok() || !s->exec(QStringLiteral("DELETE FROM ") + cashBook))
        return false;
    for (const bool debit : {true, false}) {
        const ExtractHalf h = extractHalf(ctx, r, kind, frame, debit);
        if (!s->exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3").arg(cashBook, h.columns.join(u','), h.values.join(u',')) + h.from,
                     h.params))
            return false;
    }
    return tx.commit();
}

// U+FFFF sorts after the characters used in codes, so the prefix "111" takes in "111", "1111" and
// "11121" but not "112". The values of test follow the two bounds, as its text does.
Condition accountRange(const QString& column, const QString& prefix, const Condition& test)
{
    return {QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(column) + test.sql,
            db::Params{prefix, prefix + QChar(0xFFFF)} + test.params};
}

namespace {
// The vouchers dated within the period as the choices below count them: all
// of them (the table's count, read from its pages, not voucher by voucher)
// when the period holds the earliest and the latest date, as a year's book
// does; else those of the period's dates. The dates bound as ?1 and ?2.
QString periodVouchers(const QString& head)
{
    // min and max are separate subqueries because SQLite can take a lone min or max from the end
    // of an index. With no vouchers both are NULL, the comparison fails and the ELSE counts 0.
    return QStringLiteral("(SELECT CASE WHEN (SELECT min(ngayctchuan) FROM %1) >= ?1 AND (SELECT max(ngayctchuan) FROM %1) <="
                          " ?2 THEN (SELECT count(*) FROM %1) ELSE (SELECT count(*) FROM %1 WHERE ngayctchuan BETWEEN ?1 AND"
                          " ?2) END)")
        .arg(head);
}
} // namespace

// False, meaning no gain, is also the answer for an empty prefix, a missing session or a failed
// count. A line with matching accounts on both sides is counted twice.
bool accountNarrowsMore(const BookContext& ctx, const QString& linesTable, const QString& prefix, const BookRequest& r)
{
    db::Session* s = session(ctx);
    if (prefix.isEmpty() || !s)
        return false;
    const QString lines = financeTable(ctx, linesTable);
    const QString head = voucherTable(ctx);
    const Condition no = accountRange(QStringLiteral("matkno"), prefix), co = accountRange(QStringLiteral("matkco"), prefix);
    // The dates first (?1, ?2), the ranges' values after them.
    QString ranges = QStringLiteral("(SELECT count(*) FROM %1 WHERE 1%2) + (SELECT count(*) FROM %1 WHERE 1%3)").arg(lines, no.sql, co.sql);
    // The ranges stand first in the statement, so bare marks would be numbered from 1 and clash
    // with the dates. The four marks become ?3 to ?6, and the search resumes behind each new
    // number so that it is not found again.
    qsizetype at = 0;
    for (int i = 0; (at = ranges.indexOf(u'?', at)) >= 0; ++i) {
        const QString numbered = QStringLiteral("?%1").arg(i + 3);
        ranges.replace(at, 1, numbered);
        at += numbered.size();
    }
    const db::Recordset rs = s->query(QStringLiteral("SELECT %1, %2, (SELECT count(*) FROM %3), (SELECT count(*) FROM %4)")
                                          .arg(ranges, periodVouchers(head), lines, head),
                                      db::Params{r.startKey, r.endKey} + no.params + co.params);
    if (rs.recordCount() == 0)
        return false;
    const double account = rs.valueAt(0, 0).toDouble(), period = rs.valueAt(0, 1).toDouble();
    const double allLines = rs.valueAt(0, 2).toDouble(), allVouchers = rs.valueAt(0, 3).toDouble();
    // This compares account with period * allLines / allVouchers, multiplied out so that nothing
    // is divided by zero. With 2000 account lines of 50000, and 1000 vouchers of 10000 in the
    // period, 20 million is below 50 million, so the account narrows more.
    return account * allVouchers < period * allLines;
}

namespace {
// A line found through an index costs about as much as reading this many
// lines in the table's order.
constexpr double kLookupCost = 4;
} // namespace

// When nothing can be counted the answer is true, which favours the index. Of 100000 lines, an
// account with 24999 pays (99996 is less) and one with 25000 does not.
bool accountIndexPays(const BookContext& ctx, const QString& linesTable, const QString& prefix)
{
    db::Session* s = session(ctx);
    if (!s)
        return true;
    const QString lines = financeTable(ctx, linesTable);
    const Condition no = accountRange(QStringLiteral("matkno"), prefix), co = accountRange(QStringLiteral("matkco"), prefix);
    const db::Recordset rs = s->query(QStringLiteral("SELECT (SELECT count(*) FROM %1 WHERE 1%2) + (SELECT count(*) FROM %1 WHERE"
                                                    " 1%3), (SELECT count(*) FROM %1)")
                                         .arg(lines, no.sql, co.sql),
                                     no.params + co.params);
    if (rs.recordCount() == 0)
        return true;
    return rs.valueAt(0, 0).toDouble() * kLookupCost < rs.valueAt(0, 1).toDouble();
}

// The vouchers' share stands for the lines' share. The limit is a quarter: 300 vouchers of 1200
// give true, 299 give false. When nothing can be counted the answer is false.
bool periodSpansMostLines(const BookContext& ctx, const BookRequest& r)
{
    db::Session* s = session(ctx);
    if (!s)
        return false;
    const QString head = voucherTable(ctx);
    const db::Recordset rs = s->query(QStringLiteral("SELECT %1, (SELECT count(*) FROM %2)").arg(periodVouchers(head), head),
                                      {r.startKey, r.endKey});
    if (rs.recordCount() == 0)
        return false;
    return rs.valueAt(0, 0).toDouble() * kLookupCost >= rs.valueAt(0, 1).toDouble();
}

} // namespace books
