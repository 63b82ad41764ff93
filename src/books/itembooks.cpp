#include "books/itembooks.h"

#include "books/bookcatalog.h"
#include "books/bookextract.h"
#include "books/bookframe.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "core/accountsummary.h"
#include "core/likepattern.h"
#include "core/worktransaction.h"
#include "core/shell.h"

namespace books {

namespace {

constexpr int kItemColumns = 15;
// Formulas of these books that share their numbers with the signatories'
// are kept apart by name: they sit at their number plus this offset.
constexpr int kNamedOffset = 100;

QString nn(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

struct Heading {
    QString item;
    QString cells[11]; // rows 1..10
};

// The year's (item, sub-item, name) of the lines with a sub-item, in that
// order, walked through the lines' index of them: a seek per step to the next
// name under the same sub-item, else the next sub-item under the item, else
// the next item (no line is read). Values compare as the columns do (letter
// case aside, so each appears once, as DISTINCT keeps it); a missing item or
// name sorts first, as in the index. Beside each: whether it heads an item,
// whether its sub-item is above "10". Fails with an empty list.
QList<QVariantList> subItemsInUse(db::Session& s, const QString& lines, bool* ok)
{
    const QString cols = QStringLiteral("SELECT mucNSCD, tieumucNSCD, chitieuNSCD, trim(mucnscd)<>'' AS heading,"
                                        " trim(tieumucnscd)>'10' AS over10 FROM %1 WHERE trim(TieumucNSCD)<>''")
                             .arg(lines);
    QList<QVariantList> out;
    db::Recordset rs = s.query(cols + QStringLiteral(" ORDER BY mucNSCD, tieumucNSCD, chitieuNSCD LIMIT 1"));
    *ok = rs.ok();
    while (*ok && rs.recordCount() == 1) {
        QVariantList row;
        for (int c = 0; c < 5; ++c)
            row << rs.valueAt(0, c);
        out << row;
        const QVariant m = row.at(0), t = row.at(1), c = row.at(2);
        // The next name under the same sub-item, sub-item under the item, item.
        rs = s.query(cols + (c.isNull() ? QStringLiteral(" AND mucNSCD IS ? AND tieumucNSCD = ? AND chitieuNSCD IS NOT NULL")
                                        : QStringLiteral(" AND mucNSCD IS ? AND tieumucNSCD = ? AND chitieuNSCD > ?")) +
                         QStringLiteral(" ORDER BY chitieuNSCD LIMIT 1"),
                     c.isNull() ? db::Params{m, t} : db::Params{m, t, c});
        if (rs.ok() && rs.recordCount() == 0)
            rs = s.query(cols + QStringLiteral(" AND mucNSCD IS ? AND tieumucNSCD > ? ORDER BY tieumucNSCD, chitieuNSCD LIMIT 1"),
                         {m, t});
        if (rs.ok() && rs.recordCount() == 0)
            rs = m.isNull() ? s.query(cols + QStringLiteral(" AND mucNSCD IS NOT NULL ORDER BY mucNSCD, tieumucNSCD,"
                                                            " chitieuNSCD LIMIT 1"))
                            : s.query(cols + QStringLiteral(" AND mucNSCD > ? ORDER BY mucNSCD, tieumucNSCD, chitieuNSCD"
                                                            " LIMIT 1"),
                                      {m});
        *ok = rs.ok();
    }
    if (!*ok)
        out.clear();
    return out;
}

// The heading table of the union items: every item of the year's lines with
// its sub-items, "06" always in row 6, more than ten going on in the next
// column under the same item. The same read tells whether any line has a
// sub-item above "10" (a third volume).
QList<Heading> headingTable(const BookContext& ctx, db::Session& s, bool* over10)
{
    QList<Heading> out;
    bool read = false;
    const QList<QVariantList> rs = subItemsInUse(s, financeTable(ctx, QStringLiteral("chitietct")), &read);
    *over10 = !read;
    QList<int> rows; // the rows of items, in order
    for (int i = 0; i < rs.size(); ++i) {
        if (rs.at(i).at(3).toInt() == 1)
            rows << i;
        if (rs.at(i).at(4).toInt() == 1)
            *over10 = true;
    }
    const int n = int(rows.size());
    int r = 0;
    for (int i = 0; i < 20 && r < n; ++i) {
        Heading h;
        h.item = rs.at(rows.at(r)).at(0).toString();
        QString last = QStringLiteral("00");
        bool columnEnds = false;
        for (int j = 1; j <= 10 && r < n && !columnEnds;) {
            const QString code = rs.at(rows.at(r)).at(1).toString();
            if (code > last) {
                last = code;
                if (code == QLatin1String("06"))
                    j = 6;
                h.cells[j] = QStringLiteral("Tiểu mục ") + code + QStringLiteral(": ") + rs.at(rows.at(r)).at(2).toString();
                ++j;
            }
            ++r;
            if (r < n && rs.at(rows.at(r)).at(0).toString() != h.item)
                columnEnds = true;
        }
        out << h;
    }
    return out;
}

// The heading formulas of one volume: rows first..first+4 of each item
// column, up to the tenth, stopping at the first column without an item
// and at the first empty cell.
void headingFormulas(PrintJob& j, const QList<Heading>& table, int firstRow, int from)
{
    for (auto it = j.formulas.begin(); it != j.formulas.end();)
        it = it.key() >= kNamedOffset + 14 ? j.formulas.erase(it) : std::next(it);
    int at = kNamedOffset + from;
    for (int i = 0; i < 10 && i < table.size(); ++i) {
        const Heading& h = table.at(i);
        if (h.item.isEmpty())
            break;
        j.formulas.insert(at++, textFormula(QStringLiteral("lblmuc%1").arg(i + 1), h.item));
        for (int row = firstRow; row < firstRow + 5; ++row) {
            if (h.cells[row].isEmpty())
                break;
            j.formulas.insert(at++, textFormula(QStringLiteral("lblmuc%1tieumuc%2").arg(i + 1).arg(row), h.cells[row]));
        }
    }
}

// The column labels of the state kinds: columns first..first+5.
void stateLabels(PrintJob& j, const QStringList& codes, int first)
{
    for (int k = 0; k < 6; ++k) {
        const int col = first + k;
        j.formulas.insert(kNamedOffset + 10 + k,
                          textFormula(QStringLiteral("lbl") + nn(col), col <= codes.size() ? codes.at(col - 1) : QString()));
    }
}


// A statement piece with its bound values, in the order they appear.
struct Piece {
    QString sql;
    db::Params params;
    Piece& operator<<(const Piece& o)
    {
        sql += o.sql;
        params += o.params;
        return *this;
    }
    Piece& operator<<(const QString& t)
    {
        sql += t;
        return *this;
    }
};

// The rows of a budget-item book in book order, read in one statement: the
// period's lines with their amounts in their sub-item's column, under one
// brought-forward row per item (and counterparty and unit where those boxes
// are ticked) summing the openings and the lines before the period; amounts
// in shown units, the item's name from the list, rows numbered 1, 2, 3 ...
// Every value is what the book table would have kept. Only the columns the
// layouts name are read.
db::Recordset itemRows(const BookContext& ctx, db::Session& s, const BookKind& k, const BookRequest& r, const ExtractSlots& ks, const FrameFilters& frame,
                       const QString& start, QSet<QString> printed, QStringList* codes)
{
    const bool isUnion = !k.is(StateItems), income = k.is(Income);
    const QString item = isUnion ? QStringLiteral("mucnscd") : QStringLiteral("mucnsnn");
    const QString sub = isUnion ? QStringLiteral("tieumucnscd") : QStringLiteral("tieumucnsnn");
    const QString broughtKey = ctx.files.year + QStringLiteral("0000");
    const QString no = QStringLiteral("sotienvndno"), co = QStringLiteral("sotienvndco");
    const QString debitBalance = QStringLiteral("sotienvndduno"), creditBalance = QStringLiteral("sotienvndduco");
    const auto tm = [](int c) { return QStringLiteral("tm") + nn(c); };
    const auto sodutm = [](int c) { return QStringLiteral("sodutm") + nn(c); };
    printed << QStringLiteral("ngayctchuan") << QStringLiteral("sodudauky") << QStringLiteral("chitietctid");
    QSet<QString> needed{QStringLiteral("ngayctchuan"), QStringLiteral("sodudauky"), QStringLiteral("chitietctid"), no, co,
                         debitBalance, creditBalance, item, sub, QStringLiteral("tendoituong"), QStringLiteral("tenphongban"),
                         QStringLiteral("sodungoaite")};
    for (int c = 1; c <= kItemColumns; ++c)
        needed << tm(c) << sodutm(c);
    const QList<BookColumn> all = bookColumns(ctx);
    QList<BookColumn> cols;
    QHash<QString, BookColumn> byKey;
    for (const BookColumn& c : all) {
        const QString key = c.name.toLower();
        if (key != QLatin1String("id") && (printed.contains(key) || needed.contains(key))) {
            cols << c;
            byKey.insert(key, c);
        }
    }
    const auto dflt = [](const BookColumn& c) {
        return c.dflt.isEmpty() ? QStringLiteral("NULL") : storedAs(c, u'(' + c.dflt + u')');
    };
    const auto q = [](const QString& n) { return db::quoteIdent(n); };
    // Each column of a stage: its expression over the stage below, or the
    // column itself.
    const auto stage = [&](const QHash<QString, QString>& exprs, const QString& extra) {
        QStringList l;
        for (const BookColumn& c : cols) {
            const QString key = c.name.toLower();
            const auto it = exprs.constFind(key);
            l << (it == exprs.constEnd() ? q(c.name) : it.value() + QStringLiteral(" AS ") + q(c.name));
        }
        return l.join(u',') + extra;
    };

    // 1. The lines of each half and the openings, before or within the period.
    const auto source = [&](bool before) {
        Piece p;
        // A period from the year's first day has no lines before it.
        const bool noLines = before && start <= r.startKey;
        if (!noLines) {
            ExtractHalf halves[] = {extractHalf(ctx, r, ks, frame, true), extractHalf(ctx, r, ks, frame, false)};
            QStringList sides[2];
            for (int half = 0; half < 2; ++half) {
                halves[half].add(before ? QStringLiteral(" AND H.ngayctchuan < ?") : QStringLiteral(" AND H.ngayctchuan >= ?"),
                                 {start});
                sides[half] = extractedValues(cols, halves[half], {}, QStringLiteral("NULL"))
                              << QStringLiteral("%1 AS bh").arg(half) << QStringLiteral("H.id AS bk1")
                              << QStringLiteral("L.id AS bk2");
            }
            const Statement lines = bothHalves(halves[0], halves[1], sides[0], sides[1]);
            p << Piece{lines.sql, lines.params};
        }
        if (!before)
            return p;
        // The openings of the account by item, filtered like the lines.
        ExtractHalf o;
        QString groupSel = QStringLiteral("s.") + item + QStringLiteral(", s.") + sub;
        o.columns << item << sub;
        o.values << QStringLiteral("s.") + item << QStringLiteral("s.") + sub;
        if (frame.groupCounterparty) {
            groupSel += QStringLiteral(", s.tendoituong");
            o.columns << QStringLiteral("tendoituong");
            o.values << QStringLiteral("s.tendoituong");
        }
        if (frame.groupDepartment) {
            groupSel += QStringLiteral(", s.tenphongban");
            o.columns << QStringLiteral("tenphongban");
            o.values << QStringLiteral("s.tenphongban");
        }
        // Income (511) enters on the credit side and is carried as credit less debit.
        o.columns << (income ? co : no) << QStringLiteral("ngayctchuan");
        o.values << (income ? QStringLiteral("total(ifnull(s.sodudaunamvndco,0) - ifnull(s.sodudaunamvndno,0))")
                                : QStringLiteral("total(s.sodudaunamvndno)"))
                 << QStringLiteral("?");
        o.params << broughtKey;
        QString where = QStringLiteral(" WHERE substr(s.matk,1,3) = ?");
        db::Params wp{k.bookAccount};
        if (income)
            where += QStringLiteral(" AND (trim(s.mucnscd)='51' OR trim(s.mucnscd)='53')");
        else
            where += QStringLiteral(" AND trim(s.%1)<>''").arg(item);
        for (const auto& [typed, col] : {std::pair{frame.tenDoiTuongLoc, QStringLiteral("tendoituong")},
                                         std::pair{frame.tenPhongBanLoc, QStringLiteral("tenphongban")}}) {
            if (!typed.trimmed().isEmpty()) {
                where += QStringLiteral(" AND s.%1 LIKE ?").arg(col);
                wp << likeContains(typed.trimmed());
            }
        }
        if (!p.sql.isEmpty())
            p << QStringLiteral(" UNION ALL ");
        p << Piece{QStringLiteral("SELECT %1, 2 AS bh, NULL AS bk1, NULL AS bk2 FROM %2 s%3 GROUP BY %4")
                       .arg(extractedRow(cols, o, {}, QStringLiteral("NULL")), financeTable(ctx, QStringLiteral("sodudaunam")), where,
                            groupSel),
                   o.params + wp};
        return p;
    };
    // 2. Signs: a credit to the account counts negative; income takes its
    // credit, a reduction (item id 1) negated.
    const auto signedRows = [&](const Piece& src) {
        QHash<QString, QString> e;
        if (income) {
            e.insert(no, QStringLiteral("CASE WHEN sodungoaite = 1 THEN 0.0 - %1 ELSE %1 END").arg(q(co)));
            e.insert(co, QStringLiteral("0.0"));
        } else {
            e.insert(no, QStringLiteral("CASE WHEN %1 > 0 AND trim(%2)<>'' THEN 0.0 - %1 ELSE %3 END").arg(q(co), q(item), q(no)));
        }
        Piece p{QStringLiteral("SELECT ") + stage(e, QStringLiteral(", bh, bk1, bk2")) + QStringLiteral(" FROM ("), {}};
        p << src << QStringLiteral(")");
        return p;
    };
    const Piece before = signedRows(source(true));
    const Piece within = signedRows(source(false));

    // 3. The columns' sub-items: fifteen for the union, else those used.
    codes->clear();
    if (isUnion) {
        for (int c = 1; c <= kItemColumns; ++c)
            *codes << nn(c);
    } else {
        Piece p{QStringLiteral("SELECT DISTINCT %1 COLLATE NOCASE AS c FROM (").arg(q(sub)), {}};
        p << before << QStringLiteral(" UNION ALL ") << within
          << QStringLiteral(") WHERE %1<>'' COLLATE NOCASE ORDER BY 1 LIMIT %2").arg(q(sub)).arg(kItemColumns);
        const db::Recordset rs = s.query(p.sql, p.params);
        if (!rs.ok())
            return rs;
        for (int i = 0; i < rs.recordCount(); ++i)
            *codes << rs.valueAt(i, 0).toString();
    }
    // The union's column codes are digits, which no letter case changes:
    // they compare byte for byte, without the folding collation's call.
    const QString collation = isUnion ? QStringLiteral(" COLLATE BINARY") : QStringLiteral(" COLLATE NOCASE");
    const QString inColumnTest = QStringLiteral("%1 = ?").arg(q(sub)) + collation;
    const auto inColumn = [&](int) { return inColumnTest; };
    db::Params codeParams;
    for (const QString& c : *codes)
        codeParams << c;
    const QString inColumns = codes->isEmpty() ? QStringLiteral("0")
                                               : q(sub) + collation + QStringLiteral(" IN (") +
                                                     QStringList(codes->size(), QStringLiteral("?")).join(u',') + u')';

    // 4. Brought forward: one row per item (and counterparty, unit), the
    // sums of the rows before the period column by column; the volume mark
    // where columns 6-10 or 12-15 hold a balance.
    QStringList groupCols{q(item)};
    if (frame.groupCounterparty)
        groupCols << QStringLiteral("tendoituong");
    if (frame.groupDepartment)
        groupCols << QStringLiteral("tenphongban");
    QStringList groupBy;
    for (const QString& c : groupCols)
        groupBy << c + QStringLiteral(" COLLATE NOCASE");
    Piece carried;
    {
        QHash<QString, QString> e;
        QStringList sums;
        db::Params sumParams;
        sums << QStringLiteral("total(CASE WHEN %1 THEN %2 ELSE 0.0 END) AS bno").arg(inColumns, q(no));
        sumParams += codeParams;
        for (int c = 1; c <= kItemColumns; ++c) {
            if (c <= codes->size()) {
                sums << QStringLiteral("total(CASE WHEN %1 THEN %2 ELSE %3 END) AS btm%4")
                            .arg(inColumn(c), q(no), q(sodutm(c)))
                            .arg(nn(c));
                sumParams << codes->at(c - 1);
            } else {
                sums << QStringLiteral("total(%1) AS btm%2").arg(q(sodutm(c))).arg(nn(c));
            }
        }
        for (const BookColumn& c : cols) {
            const QString key = c.name.toLower();
            if (key == item)
                e.insert(key, storedAs(c, QStringLiteral("bi")));
            else if (key == QLatin1String("tendoituong"))
                e.insert(key, frame.groupCounterparty ? storedAs(c, QStringLiteral("bdt")) : QStringLiteral("NULL"));
            else if (key == QLatin1String("tenphongban"))
                e.insert(key, frame.groupDepartment ? storedAs(c, QStringLiteral("bpb")) : QStringLiteral("NULL"));
            else if (key == sub)
                e.insert(key, QStringLiteral("CASE WHEN btm12+btm13+btm14+btm15>0 THEN '12' WHEN btm06+btm07+btm08+btm09+btm10>0"
                                             " THEN '06' END"));
            else if (key == QLatin1String("ngayctchuan"))
                e.insert(key, storedAs(c, QStringLiteral("?")));
            else if (key == QLatin1String("diengiai"))
                e.insert(key, storedAs(c, QStringLiteral("?")));
            else if (key == no || key == debitBalance)
                e.insert(key, QStringLiteral("bno"));
            else
                e.insert(key, dflt(c));
            for (int k = 1; k <= kItemColumns; ++k)
                if (key == tm(k) || key == sodutm(k))
                    e.insert(key, QStringLiteral("btm") + nn(k));
        }
        // The values of the row in column order: the date and the text are
        // the only bound ones.
        db::Params rowParams;
        for (const BookColumn& c : cols) {
            const QString key = c.name.toLower();
            if (key == QLatin1String("ngayctchuan"))
                rowParams << broughtKey;
            else if (key == QLatin1String("diengiai"))
                rowParams << QStringLiteral("Số dư đầu kỳ");
        }
        const QString keysOut = QStringLiteral(", 1 AS bg, NULL AS bh, bi AS bk1, %1 AS bk2, %2 AS bk3")
                                    .arg(frame.groupCounterparty ? QStringLiteral("bdt") : QStringLiteral("NULL"),
                                         frame.groupDepartment ? QStringLiteral("bpb") : QStringLiteral("NULL"));
        carried << Piece{QStringLiteral("SELECT ") + stage(e, keysOut), rowParams}
                << Piece{QStringLiteral(" FROM (SELECT %1 AS bi%2%3, %4 FROM (")
                             .arg(q(item), frame.groupCounterparty ? QStringLiteral(", tendoituong AS bdt") : QString(),
                                  frame.groupDepartment ? QStringLiteral(", tenphongban AS bpb") : QString(), sums.join(u',')),
                         sumParams}
                << before << QStringLiteral(") GROUP BY ") + groupBy.join(u',') + QStringLiteral(")");
    }
    // 5. The period's rows. Their columns that hold the table's default on
    // every line (the fifteen columns and their balances, the brought-forward
    // totals) ride through the sort empty and are made after it, each amount
    // in its sub-item's column: a row carries its amount once, not fifteen
    // times.
    QSet<QString> madeAfter{debitBalance, creditBalance};
    for (int k = 1; k <= kItemColumns; ++k)
        madeAfter << tm(k) << sodutm(k);
    Piece period;
    {
        QHash<QString, QString> e;
        for (const BookColumn& c : cols)
            if (madeAfter.contains(c.name.toLower()))
                e.insert(c.name.toLower(), QStringLiteral("NULL"));
        period << Piece{QStringLiteral("SELECT ") + stage(e, QStringLiteral(", 0, bh, bk1, bk2, NULL")) + QStringLiteral(" FROM ("), {}}
               << within << QStringLiteral(")");
    }
    // 6. Shown units, the item's name, the numbering; only the printed columns.
    const QString names = isUnion ? QStringLiteral("(SELECT trim(q.chitieu) FROM %1 q WHERE q.muc=m AND q.tieumuc='00' AND"
                                                   " (q.ketoan>0 OR q.ketoansnct>0) LIMIT 1)")
                                        .arg(ctx.files.reference.qualify(QStringLiteral("MLNSCD")))
                                  : QStringLiteral("(SELECT trim(q.chitieu) FROM %1 q WHERE q.muc=m AND q.tieumuc IN"
                                                   " ('0000','00') ORDER BY length(q.tieumuc) DESC LIMIT 1)")
                                        .arg(ctx.files.reference.qualify(QStringLiteral("MLNSNN")));
    const bool named = ctx.files.reference.isOpen();
    QStringList out;
    db::Params outParams;
    const QString order = QStringLiteral("b.ngayctchuan, b.sodudauky, b.chitietctid, b.bg, b.bh, b.bk1 COLLATE NOCASE,"
                                         " b.bk2 COLLATE NOCASE, b.bk3 COLLATE NOCASE");
    for (const BookColumn& c : cols) {
        const QString key = c.name.toLower();
        if (!printed.contains(key))
            continue;
        QString v = QStringLiteral("b.") + q(c.name);
        if (madeAfter.contains(key)) {
            QString line = dflt(c);
            for (int k = 1; k <= kItemColumns && k <= codes->size(); ++k)
                if (key == tm(k)) {
                    line = QStringLiteral("CASE WHEN b.%1 THEN b.%2 ELSE %3 END").arg(inColumn(k), q(no), line);
                    outParams << codes->at(k - 1);
                }
            v = QStringLiteral("(CASE WHEN b.bg = 0 THEN %1 ELSE %2 END)").arg(line, v);
        }
        bool scaled = key == no || key == co || key == debitBalance || key == creditBalance;
        for (int k = 1; k <= kItemColumns; ++k)
            scaled = scaled || key == tm(k) || key == sodutm(k);
        if (scaled)
            v += QStringLiteral("/1000");
        else if (key == QLatin1String("tennganhang") && named)
            v = QStringLiteral("n.nm");
        else if (key == QLatin1String("chitietctid"))
            v = QStringLiteral("CAST(row_number() OVER (ORDER BY %1) AS REAL)").arg(order);
        out << v + QStringLiteral(" AS ") + q(c.name);
    }
    Piece rows{QStringLiteral("WITH b AS (SELECT * FROM ("), {}};
    rows << carried << QStringLiteral(") UNION ALL SELECT * FROM (") << period << QStringLiteral(")");
    rows << QStringLiteral(")");
    if (named)
        rows << QStringLiteral(", n AS MATERIALIZED (SELECT m, %1 AS nm FROM (SELECT DISTINCT %2 COLLATE NOCASE AS m FROM"
                                  " b))")
                    .arg(names, q(item));
    rows << Piece{QStringLiteral(" SELECT %1 FROM b").arg(out.join(u',')), outParams};
    if (named)
        rows << QStringLiteral(" LEFT JOIN n ON n.m = b.%1 COLLATE NOCASE").arg(q(item));
    rows << QStringLiteral(" WHERE b.ngayctchuan<>'' ORDER BY ") + order;
    return db::Recordset::snapshot(s, rows.sql, rows.params);
}
} // namespace

BuildResult itemBook(const BookContext& ctx, const BookKind& k, const BookRequest& r, BookPrinter& printer)
{
    db::Session& s = *session(ctx);
    const bool isUnion = !k.is(StateItems), income = k.is(Income);
    const QString item = isUnion ? QStringLiteral("mucnscd") : QStringLiteral("mucnsnn");
    const QString sub = isUnion ? QStringLiteral("tieumucnscd") : QStringLiteral("tieumucnsnn");
    const QString head = k.bookAccount;
    const QString year = ctx.files.year;
    const QString start = r.startKey;

    // Lines of the account from 1 January, so what came before the period is
    // brought forward.
    ExtractSlots kindSlots;
    for (const bool debit : {true, false}) {
        const QString side = debit ? QStringLiteral("no") : QStringLiteral("co");
        QString cols = QStringLiteral("H.sohieuct AS sohieuct, L.matk%1 AS matk%1, L.tennguonkinhphi%1 AS tennguonkinhphi,"
                                      " L.idnscd AS sodungoaite, L.mucnsnn AS mucnsnn, L.tieumucnsnn AS tieumucnsnn,"
                                      " L.mucnscd AS mucnscd, L.tieumucnscd AS tieumucnscd, ")
                           .arg(side);
        (debit ? kindSlots.cotSoHieuNo : kindSlots.cotSoHieuCo) = cols;
        const Condition account = accountRange(QStringLiteral("L.matk") + side, head,
                                               {QStringLiteral(" AND substr(L.matk%1,1,3) = ?").arg(side), {head}});
        (debit ? kindSlots.locTaiKhoanNo : kindSlots.locTaiKhoanCo) = account;
        Condition items;
        if (income)
            items.sql = QStringLiteral(" AND (trim(L.mucnscd)='51' OR trim(L.mucnscd)='53')");
        else
            items.sql = QStringLiteral(" AND trim(L.%1)<>''").arg(item);
        (debit ? kindSlots.locNganHangNo : kindSlots.locNganHangCo) = items;
    }
    kindSlots.linesFirst = true;
    kindSlots.scanLines = !accountIndexPays(ctx, QStringLiteral("chitietct"), head);
    const FrameFilters frame = frameFilters(r);
    BookRequest fromYearStart = r;
    fromYearStart.startKey = year + QStringLiteral("0101");
    fromYearStart.closingFrameShown = false; // closing vouchers are taken
    // The layouts of the volumes: the rows carry only what they name.
    QStringList names;
    bool over10 = false;
    QList<Heading> table;
    if (!isUnion) {
        names << k.layout(0) << k.layout(1) << k.layout(2);
    } else {
        // The union's: three volumes where a sub-item goes beyond "10", else
        // the first and the fourth layout.
        table = headingTable(ctx, s, &over10);
        names << k.layout(0);
        if (over10)
            names << k.layout(1) << k.layout(2);
        else
            names << k.layout(3);
    }
    QStringList paths;
    for (const QString& n : names)
        paths << templatePath(ctx, n);
    QStringList codes; // the sub-item of each column
    const db::Recordset rows = itemRows(ctx, s, k, fromYearStart, kindSlots, frame, start, layoutNames(paths), &codes);
    if (!rows.ok())
        return failed(rows.error(), ctx.notices());
    if (rows.recordCount() == 0)
        return emptyBook(ctx.notices());

    // The volumes and their layouts.
    if (isUnion) {
        ctx.notices().ask(QStringLiteral("Máy tính đang tổng hợp số liệu..."), NoticeKind::Notice);
        shell::waitCursor(true);
    }
    for (const QString& n : names) {
        if (!templateThere(templatePath(ctx, n), ctx.notices())) {
            if (isUnion)
                ctx.notices().dismiss();
            return BuildResult::MissingTemplate;
        }
    }

    const UnitHeader h = readUnitHeader(ctx);
    PrintJob j = baseJob(r, h);
    j.rows = rows;
    j.groupTree = true;
    const QString title = k.title();
    const QString book = k.heading;
    const QString debitLabel = income ? QStringLiteral("Chi tiết theo nội dung thu")
                                          : QStringLiteral("Ghi nợ tài khoản ") + head;
    const QString creditLabel = income ? QString() : QStringLiteral("TK ") + head;

    // Volume 1.
    j.reportFile = templatePath(ctx, names.at(0));
    j.windowTitle = title + QStringLiteral(" (Tap 1)");
    if (!isUnion)
        stateLabels(j, codes, 1);
    j.formulas.insert(0, textFormula(QStringLiteral("tieudethoigian1"), r.periodTitle));
    j.formulas.insert(4, textFormula(QStringLiteral("lblghinotaikhoan"), debitLabel));
    j.formulas.insert(5, textFormula(QStringLiteral("tieudebaocao1"), book));
    if (isUnion)
        headingFormulas(j, table, 1, 14);
    signatories(j, h);
    if (isUnion) {
        ctx.notices().dismiss();
        shell::waitCursor(false);
        shell::waitCursor(true);
    }
    printer.print(j);

    // Volume 2.
    j.reportFile = templatePath(ctx, names.at(1));
    j.windowTitle = title + QStringLiteral(" (Tap 2)");
    if (!isUnion) {
        stateLabels(j, codes, 6);
    } else {
        headingFormulas(j, table, 6, 15);
        if (!over10)
            j.formulas.insert(6, textFormula(QStringLiteral("lblghicotaikhoan"), creditLabel));
    }
    j.windowLeft += 40;
    j.windowTop += 50;
    printer.print(j);
    j.windowLeft += 40;
    j.windowTop += 50;

    // Volume 3.
    if (names.size() > 2) {
        j.reportFile = templatePath(ctx, names.at(2));
        j.windowTitle = title + QStringLiteral(" (Tap 3)");
        if (!isUnion)
            stateLabels(j, codes, 12);
        j.formulas.insert(6, textFormula(QStringLiteral("lblghicotaikhoan"), creditLabel));
        printer.print(j);
    }
    return BuildResult::Printed;
}

BuildResult itemSummaryBook(const BookContext& ctx, const BookKind& k, const BookRequest& r, BookPrinter& printer)
{
    db::Session& s = *session(ctx);
    const FrameFilters frame = frameFilters(r);
    const QString th = workTable(ctx, QStringLiteral("tonghoptaikhoan"));
    const bool state = k.is(StateItems), settlement = k.shape == BookShape::Settlement;
    QString grouping = frame.cotNhom.mid(1);
    if (!grouping.isEmpty())
        grouping += u',';
    grouping += k.summaryGroup + QStringLiteral(",matk");
    if (!LapTongHopTaiKhoan(ctx.files, r.startKey, r.endKey, k.summaryAccount, QString(), QString(),
                            frame.tenDoiTuongLoc.trimmed(), frame.tenPhongBanLoc.trimmed(), QString(), QString(), grouping,
                            false, {}, ctx.notices()))
        return BuildResult::Failed; // the summary has told the user
    const QString mlnsnn = ctx.files.reference.qualify(QStringLiteral("MLNSNN"));
    const QString mlnscd = ctx.files.reference.qualify(QStringLiteral("MLNSCD"));
    const QString loaikhoan = ctx.files.reference.qualify(QStringLiteral("loaikhoan"));
    db::Recordset rows;
    {
        WorkTransaction tx(s);
        bool ok = tx.ok() &&
                  s.exec(QStringLiteral("UPDATE %1 SET sophatsinhvndno=(sophatsinhvndno-sophatsinhvndco)/1000,"
                                        " soluykevndno=(soluykevndno-soluykevndco)/1000,"
                                        " soducuoikyvndno=(soducuoikyvndno-soducuoikyvndco)/1000,"
                                        " Sophatsinhngoaiteno=0, Soluykengoaiteno=0")
                             .arg(th));
        if (ok && !settlement) {
            // The union's budget is its fund as the unit names it (its default
            // fund, unless that is the state's) as well as "Kinh phí CĐ".
            const QString source = k.source;
            const QString fund = ctx.files.fund();
            const bool stateSource = source == QStringLiteral("Kinh phí Nhà nước");
            const QString other = stateSource || vntext::jetLikeMatch(u"Kinh ph? Nh? n??c", fund) ? source : fund;
            ok = s.exec(QStringLiteral("UPDATE %1 SET Sophatsinhngoaiteno=sophatsinhvndno, Soluykengoaiteno=soluykevndno"
                                       " WHERE tennguonkinhphi IN (?, ?)")
                            .arg(th),
                        {source, other}) &&
                 s.exec(QStringLiteral("UPDATE %1 SET sophatsinhvndco=sophatsinhvndno, Soluykevndco=Soluykevndno,"
                                       " Sophatsinhngoaiteco=Sophatsinhngoaiteno, Soluykengoaiteco=Soluykengoaiteno")
                            .arg(th)) &&
                 s.exec(QStringLiteral("DELETE FROM %1 WHERE length(trim(ifnull(%2,'')))=0")
                            .arg(th, state ? QStringLiteral("mucNSNN") : QStringLiteral("mucNSCD")));
            if (ok && ctx.files.reference.isOpen()) {
                if (state) // the item's own line: sub-item "0000", else "00"
                    ok = s.exec(QStringLiteral("UPDATE %1 SET chitieunsnn = (SELECT q.chitieu FROM %2 q WHERE q.muc=%1.mucNSNN"
                                               " AND q.tieumuc IN ('0000','00') ORDER BY length(q.tieumuc) DESC LIMIT 1)"
                                               " WHERE EXISTS (SELECT 1 FROM %2 q WHERE q.muc=%1.mucNSNN AND q.tieumuc IN"
                                               " ('0000','00'))")
                                    .arg(th, mlnsnn));
                else
                    ok = s.exec(QStringLiteral("UPDATE %1 SET chitieunscd = (SELECT q.chitieu FROM %2 q WHERE q.muc=%1.mucNSCD"
                                               " AND q.tieumuc='00' AND (q.ketoan>0 OR q.ketoansnct>0) LIMIT 1)")
                                    .arg(th, mlnscd));
            }
            // The unit and counterparty stay apart (they are blank unless
            // their boxes are ticked), so the layout's unit and counterparty
            // sections have something to total.
            const QString query =
                state ? QStringLiteral("SELECT total(Sophatsinhvndco) AS Sophatsinhvndno, total(Soluykevndco) AS"
                                            " Soluykevndno, total(Sophatsinhngoaiteco) AS Sophatsinhngoaiteno,"
                                            " total(Soluykengoaiteco) AS Soluykengoaiteno, MucNSNN AS MucNSCD,"
                                            " ChitieuNSNN AS ChitieuNSCD, ifnull(tenphongban,'') AS tenphongban,"
                                            " ifnull(tendoituong,'') AS tendoituong FROM %1 GROUP BY"
                                            " ifnull(tenphongban,''), ifnull(tendoituong,''), mucnsnn, chitieunsnn ORDER BY"
                                            " ifnull(tenphongban,''), ifnull(tendoituong,''), mucnsnn")
                                 .arg(th)
                           : QStringLiteral("SELECT total(Sophatsinhvndco) AS Sophatsinhvndno, total(Soluykevndco) AS"
                                            " Soluykevndno, total(Sophatsinhngoaiteco) AS Sophatsinhngoaiteno,"
                                            " total(Soluykengoaiteco) AS Soluykengoaiteno, MucNSCD, ChitieuNSCD,"
                                            " ifnull(tenphongban,'') AS tenphongban, ifnull(tendoituong,'') AS tendoituong"
                                            " FROM %1 GROUP BY ifnull(tenphongban,''), ifnull(tendoituong,''), mucnscd,"
                                            " chitieunscd ORDER BY ifnull(tenphongban,''), ifnull(tendoituong,''), mucnscd")
                                 .arg(th);
            ok = ok && s.setStoredQuery(ctx.files.work.schemaName(), QStringLiteral("qrdata1"), query);
        } else if (ok) {
            // Patterns bound: the union's own funds (a source ending in "CĐ"),
            // the state budget, fees and charges, aid.
            ok = s.exec(QStringLiteral("DELETE FROM %1 WHERE tennguonkinhphi LIKE ? OR length(trim(ifnull(mucNSNN,'')))=0")
                            .arg(th),
                        {QStringLiteral("% C_")});
            if (ok && ctx.files.reference.isOpen())
                ok = s.exec(QStringLiteral("UPDATE %1 SET chitieunsnn = q.chitieu, loaitien = q.nhom FROM %2 q WHERE"
                                           " q.muc=%1.mucNSNN AND q.tieumuc=%1.tieumucNSNN")
                                .arg(th, mlnsnn)) &&
                     s.exec(QStringLiteral("UPDATE %1 SET chitieunscd = q.chitieu FROM %2 q WHERE %1.loai=q.loai AND"
                                           " %1.khoan=q.khoan")
                                .arg(th, loaikhoan)) &&
                     s.exec(QStringLiteral("UPDATE %1 SET tenphongban = q.chitieu FROM %2 q WHERE %1.loai=q.loai AND"
                                           " q.khoan LIKE ?")
                                .arg(th, loaikhoan),
                            {QStringLiteral("%000")}) &&
                     s.exec(QStringLiteral("UPDATE %1 SET tendoituong = q.chitieu FROM %2 q WHERE %1.mucNSNN=q.muc AND"
                                           " q.tieumuc LIKE ?")
                                .arg(th, mlnsnn),
                            {QStringLiteral("%000")});
            ok = ok &&
                 s.exec(QStringLiteral("UPDATE %1 SET soducuoikyngoaiteno=soducuoikyvndno WHERE tennguonkinhphi LIKE ?")
                            .arg(th),
                        {QStringLiteral("% Nh_ n__c")}) &&
                 s.exec(QStringLiteral("UPDATE %1 SET soducuoikyngoaiteco=soducuoikyvndno WHERE tennguonkinhphi LIKE ?").arg(th),
                        {QStringLiteral("Ph_,%")}) &&
                 s.exec(QStringLiteral("UPDATE %1 SET soluykengoaiteno=soducuoikyvndno WHERE tennguonkinhphi LIKE ?").arg(th),
                        {QStringLiteral("Vi_n tr_")}) &&
                 s.exec(QStringLiteral("UPDATE %1 SET mucnscd=loai, tieumucnscd=khoan").arg(th));
        }
        ok = ok && tx.commit();
        if (!ok)
            return failedIn(s, tx, ctx.notices());
    }
    rows = db::Recordset::snapshot(s, settlement ? QStringLiteral("SELECT * FROM %1 ORDER BY mucnscd, tieumucnscd, loaitien,"
                                                                  " mucnsnn, tieumucnsnn")
                                                       .arg(th)
                                                 : QStringLiteral("SELECT * FROM qrdata1"));
    if (rows.recordCount() == 0)
        return emptyBook(ctx.notices());
    const UnitHeader h = readUnitHeader(ctx);
    PrintJob j = baseJob(r, h);
    j.rows = rows;
    j.reportFile = templatePath(ctx, k.layout());
    j.windowTitle = k.title();
    if (settlement) {
        if (!templateThere(j.reportFile, ctx.notices()))
            return BuildResult::MissingTemplate;
        j.formulas.insert(0, textFormula(QStringLiteral("tieudethoigian"), r.periodTitle));
    } else {
        j.groupTree = frame.groupDepartment;
        if (!templateThere(j.reportFile, ctx.notices()))
            return BuildResult::MissingTemplate;
        j.formulas.insert(0, textFormula(QStringLiteral("tieudethoigian"), r.periodTitle));
        j.formulas.insert(1, textFormula(QStringLiteral("tieudedong3"), k.heading));
        j.formulas.insert(2, frame.groupDepartment ? QStringLiteral("fcophongban = 1") : QStringLiteral("fcophongban = 0"));
        j.formulas.insert(3, frame.groupCounterparty ? QStringLiteral("fcodoituong = 1") : QStringLiteral("fcodoituong = 0"));
        if (frame.groupDepartment && frame.groupCounterparty) {
            j.groupTree = true;
            j.sectionFormats.insert(1, QStringLiteral("GF1;T;X;X;X;X;X;X"));
        }
        // The second group footer stays hidden (this entry replaces the first group's).
        j.sectionFormats.insert(0, QStringLiteral("GF2;F;X;X;X;X;X;X"));
    }
    signatories(j, h);
    printer.print(j);
    return BuildResult::Printed;
}

} // namespace books
