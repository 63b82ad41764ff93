// The fill of a budget report from the accounts and the computation every
// fill and portrait consolidation ends in. Set statements over the scratch
// lines of the work database; only the display texts are written line by
// line. Every value from outside (unit names and types, periods, codes) is
// bound.
#include "budget/budgetfill.h"

#include "budget/budgetamounts.h"
#include "budget/sqlrun.h"
#include "budget/budgetregister.h"
#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/accountsummary.h"
#include "core/assetregister.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/log.h"
#include "core/worktransaction.h"

#include <cmath>

namespace budget {

using K = KindCode;

namespace {

const QString kWholeYear = QStringLiteral("Cả năm");

using Run = StatementRun;

// A sum of columns, `plus` added and `minus` taken away, an empty operand
// read as 0; empty when every operand is.
QString formula(const QStringList& plus, const QStringList& minus = {})
{
    QStringList nulls, terms;
    for (const QString& c : plus + minus)
        nulls << c + QStringLiteral(" IS NULL");
    for (const QString& c : plus)
        terms << (terms.isEmpty() ? QString() : QStringLiteral(" + ")) + QStringLiteral("ifnull(%1,0)").arg(c);
    for (const QString& c : minus)
        terms << QStringLiteral(" - ifnull(%1,0)").arg(c);
    return QStringLiteral("CASE WHEN %1 THEN NULL ELSE %2 END").arg(nulls.join(QStringLiteral(" AND ")), terms.join(QString()));
}

// " sum(col) AS sumcol, ..." over the twelve amount columns.
QString columnSums()
{
    QStringList out;
    for (const QString& c : amountColumns())
        out << QStringLiteral("sum(%1) AS sum%1").arg(c);
    return out.join(QStringLiteral(", "));
}
// " sum(sumcol), ..." in the column order.
QString sumsOfSums()
{
    QStringList out;
    for (const QString& c : amountColumns())
        out << QStringLiteral("sum(sum%1)").arg(c);
    return out.join(QStringLiteral(", "));
}
QString sumColumns()
{
    QStringList out;
    for (const QString& c : amountColumns())
        out << QStringLiteral("sum") + c;
    return out.join(QStringLiteral(", "));
}

// The layout column of `MLNSCD` that places a line in the kind's report.
QString layoutOf(KindCode kind)
{
    using C = KindCode;
    struct K {
        std::initializer_list<KindCode> kinds;
        const char* column;
    };
    static const K table[] = {
        {{C::B15, C::B15c}, "THdutoan"},     {{C::B05}, "khoanchi"},         {{C::B08b}, "B08b"},
        {{C::B07, C::B25}, "quyettoan"},     {{C::B07b}, "B07b"},            {{C::B26}, "dutoan"},
        {{C::B27}, "THquyettoancstv"},       {{C::B28}, "THdutoancstv"},     {{C::B08, C::B08c}, "THquyettoan"},
        {{C::B09}, "BCketquaSNCT"},
    };
    for (const K& k : table)
        if (isOneOf(kind, k.kinds))
            return QString::fromLatin1(k.column);
    return QString();
}

// The amounts given a display text, by the kind's display group.
QStringList displayColumns(KindCode kind)
{
    if (kind == K::B20)
        return {QStringLiteral("sodutoan"),    QStringLiteral("sodutoancoso"),    QStringLiteral("sodutoancqqh"),
                QStringLiteral("sodutoancqtn"), QStringLiteral("soquyettoan"),     QStringLiteral("soquyettoancoso"),
                QStringLiteral("soquyettoancqqh"), QStringLiteral("soquyettoancqtn")};
    if (isOneOf(kind, {K::B15, K::B15c, K::B26, K::B28}))
        return {QStringLiteral("sodutoan"),      QStringLiteral("sodutoancoso"),     QStringLiteral("sodutoancqqh"),
                QStringLiteral("sodutoancqtn"),  QStringLiteral("Soduyetdutoan"),    QStringLiteral("Soduyetquyettoan"),
                QStringLiteral("SouocTHnamtruoc")};
    return {QStringLiteral("soquyettoan"),  QStringLiteral("soquyettoancoso"), QStringLiteral("soquyettoancqqh"),
            QStringLiteral("soquyettoancqtn"), QStringLiteral("Soluyke"),      QStringLiteral("sodutoan"),
            QStringLiteral("Soduyetquyettoan"), QStringLiteral("Soduyetdutoan")};
}

bool isComputedKind(KindCode kind)
{
    return isOneOf(kind, {K::B05, K::B07, K::B07b, K::B08, K::B08b, K::B08c, K::B09, K::B15, K::B15c, K::B20, K::B25,
                          K::B26, K::B27, K::B28});
}

// Display twins of the kind's group, one pass over the lines.
void writeTexts(Run& run, db::Session& s, const QString& lines, KindCode kind)
{
    writeDisplayTwins(run, s, lines, displayColumns(kind), [](int, double v) { return textOfNumber(v); });
}

// ---- The account statements of the fill ----

struct Amounts {
    QString lines, summary, column;
    QString keys; // the report's own line keys (item, sub-item)
};

// One amount statement: the lines it inserts carry the item, a sub-item
// (an expression over the summary) and one amount.
bool amount(Run& run, const Amounts& a, const QString& subItem, bool summed, const QString& where,
            const QString& groupBy = {}, const db::Params& params = {})
{
    QString sql = QStringLiteral("INSERT INTO %1 (masomuc, masotieumuc, %2) SELECT mucNSCD, %3, %4 FROM %5 WHERE %6")
                      .arg(a.lines, a.column, subItem,
                           summed ? QStringLiteral("sum(sophatsinhvndno)") : QStringLiteral("sophatsinhvndno"),
                           a.summary, where);
    if (!groupBy.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + groupBy;
    return run(sql, params);
}

const QString kTotalCode = QStringLiteral("'00'");
const QString kSubItemColumn = QStringLiteral("tieumucNSCD");
const QString kByItem = QStringLiteral("mucNSCD");
const QString kByItemAndSubItem = QStringLiteral("mucNSCD, tieumucNSCD");

void amountLines(Run& run, const Amounts& a, KindCode kind)
{
    const QString like01 = vntext::jetPatternToLike(u"01*");
    if (kind == K::B05) {
        amount(run, a, kTotalCode, true, QStringLiteral("mucNSCD = '27' OR mucNSCD = '29'"), kByItem);
        // The lump-sum part of line 29 on its own line (the chart's 29-01
        // and any finer sub-item of it), the rest on 29-02: the form adds
        // line 29 up from the two.
        amount(run, a, kSubItemColumn, false, QStringLiteral("mucNSCD = '29' AND tieumucNSCD LIKE ? ESCAPE '\\'"), {},
               {like01});
        amount(run, a, QStringLiteral("'02'"), true,
               QStringLiteral("mucNSCD = '29' AND NOT ifnull(tieumucNSCD, '') LIKE ? ESCAPE '\\'"), kByItem, {like01});
    } else if (isOneOf(kind, {K::B07, K::B07b})) {
        amount(run, a, kTotalCode, true, QStringLiteral("mucNSCD <> '22' AND mucNSCD <> '24'"), kByItem);
        amount(run, a, kTotalCode, true, QStringLiteral("mucNSCD = '22'"), kByItem);
        amount(run, a, kSubItemColumn, true, QStringLiteral("mucNSCD = '24'"), kByItemAndSubItem);
        // Item 31 per sub-item too, its rewards (04, "of which") among them:
        // the summary book's reward column reads that line. The item's total
        // above already holds them once; the form does not add 31 up.
        amount(run, a, kSubItemColumn, true, QStringLiteral("mucNSCD = '31' AND tieumucNSCD IN ('01','02','03','04')"),
               kByItemAndSubItem);
    } else if (kind == K::B08b) {
        amount(run, a, kTotalCode, true, QStringLiteral("mucNSCD NOT IN ('22', '24', '34')"), kByItem);
        amount(run, a, kTotalCode, true, QStringLiteral("mucNSCD = '22' OR mucNSCD = '24'"), kByItem);
        // The form adds item 34 up from its sub-lines: the postings go on
        // theirs when each has one, else all on the item's total, which the
        // arithmetic then keeps (a figure with no line would be lost).
        const QString onSubLines =
            QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 t WHERE t.mucNSCD = '34' AND NOT EXISTS (SELECT 1 FROM %2 k"
                           " WHERE k.masomuc = '34' AND k.masotieumuc = t.tieumucNSCD AND k.masotieumuc > '00'))")
                .arg(a.summary, a.keys);
        amount(run, a, kSubItemColumn, true, QStringLiteral("mucNSCD = '34' AND ") + onSubLines, kByItemAndSubItem);
        amount(run, a, kTotalCode, true, QStringLiteral("mucNSCD = '34' AND NOT ") + onSubLines, kByItem);
    } else if (isOneOf(kind, {K::B08, K::B08c})) {
        amount(run, a, kTotalCode, true, QStringLiteral("mucNSCD NOT IN ('22','24','23','27','34')"), kByItem);
        amount(run, a, kSubItemColumn, true, QStringLiteral("mucNSCD IN ('22','24','23','27','34')"), kByItemAndSubItem);
        amount(run, a, kSubItemColumn, true, QStringLiteral("mucNSCD = '31' AND tieumucNSCD IN ('01','02','03','04')"),
               kByItemAndSubItem);
        amount(run, a, QStringLiteral("'01'"), true, QStringLiteral("mucNSCD = '29' AND tieumucNSCD LIKE ? ESCAPE '\\'"),
               kByItemAndSubItem, {like01});
        // Items 25 and 37 stand on their sub-item 01 line.
        run(QStringLiteral("UPDATE %1 SET masotieumuc = '01' WHERE masomuc = '25' OR masomuc = '37'").arg(a.lines));
    } else if (kind == K::B09) {
        amount(run, a, kTotalCode, true, QStringLiteral("mucNSCD < '72' OR mucNSCD > '76'"), kByItem);
        amount(run, a, kSubItemColumn, true, QStringLiteral("mucNSCD >= '72' AND mucNSCD <= '76'"), kByItemAndSubItem);
    }
}

// The level columns of the service-unit report's summary lines: each row
// sums the settlement of the lines it names into one column of a target
// line, which is added when the report lacks it.
void serviceUnitLevels(Run& run, db::Session& s, const QString& lines)
{
    struct Level {
        const char* sum;
        const char* item;
        const char* sub;
        const char* column;
    };
    static const Level rows[] = {
        {"masomuc='54' OR masomuc='26'", "01", "01", "soquyettoancoso"},
        {"masomuc='51' OR masomuc='25'", "01", "02", "soquyettoancoso"},
        {"(masomuc>='27' AND masomuc<='37') OR (masomuc>='56' AND masomuc<='60')", "02", "00", "soquyettoancoso"},
        {"masomuc='72' AND masotieumuc='01'", "72", "00", "soquyettoancoso"},
        {"masomuc='73' AND masotieumuc='01'", "73", "00", "soquyettoancoso"},
        {"masomuc='75' AND masotieumuc='01'", "75", "00", "soquyettoancoso"},
        {"masomuc='76' AND masotieumuc='01'", "76", "00", "soquyettoancoso"},
        {"masomuc='64'", "01", "01", "soquyettoancqqh"},
        {"masomuc='65'", "01", "02", "soquyettoancqqh"},
        {"masomuc='66'", "02", "00", "soquyettoancqqh"},
        {"masomuc='72' AND masotieumuc='02'", "72", "00", "soquyettoancqqh"},
        {"masomuc='73' AND masotieumuc='02'", "73", "00", "soquyettoancqqh"},
        {"masomuc='75' AND masotieumuc='02'", "75", "00", "soquyettoancqqh"},
        {"masomuc='76' AND masotieumuc='02'", "76", "00", "soquyettoancqqh"},
        {"masomuc='67'", "01", "01", "soquyettoancqtn"},
        {"masomuc='68'", "01", "02", "soquyettoancqtn"},
        {"masomuc='69'", "02", "00", "soquyettoancqtn"},
        {"masomuc='72' AND masotieumuc='03'", "72", "00", "soquyettoancqtn"},
        {"masomuc='73' AND masotieumuc='03'", "73", "00", "soquyettoancqtn"},
        {"masomuc='75' AND masotieumuc='03'", "75", "00", "soquyettoancqtn"},
        {"masomuc='76' AND masotieumuc='03'", "76", "00", "soquyettoancqtn"},
    };
    // Every sum is taken before any is written: the level columns are not
    // summed, but an added target line must not feed a later row.
    QList<double> sums;
    for (const Level& l : rows) {
        const db::Recordset rs = db::Recordset::snapshot(
            s, QStringLiteral("SELECT total(soquyettoan) FROM %1 WHERE %2").arg(lines, QLatin1String(l.sum)));
        if (!rs.ok() || rs.recordCount() != 1) {
            run.fail(rs.error());
            return;
        }
        sums << rs.valueAt(0, 0).toDouble();
    }
    for (int i = 0; i < int(std::size(rows)) && run.ok(); ++i) {
        const Level& l = rows[i];
        const double tong = std::round(sums[i]);
        if (tong == 0)
            continue;
        const db::Params key{QLatin1String(l.item), QLatin1String(l.sub)};
        const QVariant id = s.scalar(
            QStringLiteral("SELECT id FROM %1 WHERE masomuc = ? AND masotieumuc = ? ORDER BY id LIMIT 1").arg(lines), key);
        if (!id.isNull())
            run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(lines, QLatin1String(l.column)), {tong, id});
        else
            run(QStringLiteral("INSERT INTO %1 (masomuc, masotieumuc, %2) VALUES (?, ?, ?)").arg(lines, QLatin1String(l.column)),
                {key[0], key[1], tong});
    }
    run(QStringLiteral("UPDATE %1 SET soquyettoan = %2")
            .arg(lines, formula({QStringLiteral("soquyettoancoso"), QStringLiteral("soquyettoancqqh"),
                                 QStringLiteral("soquyettoancqtn")})));
    run(QStringLiteral("DELETE FROM %1 WHERE masomuc >= '72' AND masotieumuc > '00'").arg(lines));
}

// ---- The asset report ----

// The assets of the year into the work copy, marked (1 held before the year,
// 2 moved in it), and their figures of the year by the register routine. The
// assets file is only read.
AssetReportResult assetRegister(const WriteContext& ctx)
{
    AssetReportResult out;
    db::Session& s = ctx.db();
    const QString tscd = ctx.assets.qualify(QStringLiteral("tscd"));
    const QString moves = ctx.assets.qualify(QStringLiteral("chitietNGHM"));
    const QString copy = ctx.work.qualify(QStringLiteral("tscdtemp"));
    const QVariant any = s.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE substr(MaloaiTS,1,1) < '7'").arg(tscd));
    if (any.isNull()) {
        out.message = s.lastError();
        return out;
    }
    if (any.toLongLong() == 0) {
        out.noAssets = true;
        out.message = QStringLiteral("Chưa có dữ liệu về tài sản cố định của đơn vị !");
        return out;
    }
    QStringList cols, picked;
    const QStringList target = s.columns(ctx.work.schemaName(), QStringLiteral("tscdtemp"));
    for (const QString& c : s.columns(ctx.assets.schemaName(), QStringLiteral("tscd"))) {
        bool found = false;
        for (const QString& t : target)
            found = found || t.compare(c, Qt::CaseInsensitive) == 0;
        if (!found)
            continue;
        cols << db::quoteIdent(c);
        picked << (c.compare(QLatin1String("nam10"), Qt::CaseInsensitive) == 0
                       ? QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM %1 m WHERE m.IDTSCD = t.ID AND m.nam = ?)"
                                        " THEN 2 ELSE 1 END")
                             .arg(moves)
                       : QStringLiteral("t.") + db::quoteIdent(c));
    }
    const QString year = ctx.year;
    {
        WorkTransaction tx(s);
        Run run(s);
        if (!tx.ok())
            run.fail(s.lastError());
        run(QStringLiteral("DELETE FROM %1").arg(copy));
        // Held before the year: a movement leaving a quantity, of an earlier
        // year or of none.
        run(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 t WHERE substr(t.MaloaiTS,1,1) < '7' AND ("
                           "EXISTS (SELECT 1 FROM %5 m WHERE m.IDTSCD = t.ID AND m.nam = ?)"
                           " OR EXISTS (SELECT 1 FROM %5 m WHERE m.IDTSCD = t.ID AND m.soluongcuoinam > 0"
                           " AND (m.nam < ? OR m.nam IS NULL OR m.nam = ''))) ORDER BY t.ID")
                .arg(copy, cols.join(u','), picked.join(u','), tscd, moves),
            {year, year, year});
        if (!run.ok() || !tx.commit()) {
            out.message = run.ok() ? s.lastError() : run.error();
            return out;
        }
    }
    if (!LapSoTSCDTheoNam(ctx, year)) {
        out.message = QStringLiteral("LapSoTSCDTheoNam");
        return out;
    }
    out.ok = true;
    return out;
}

// The report's lines from the work copy: one per layout line, the sums of
// the assets whose folded kind code begins with the line's code.
void assetLines(Run& run, const WriteContext& ctx)
{
    db::Session& s = ctx.db();
    const QString lines = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp"));
    const QString staging = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp2"));
    run(QStringLiteral("DELETE FROM %1").arg(staging));
    run(QStringLiteral("INSERT INTO %1 (stt, masotieumuc) SELECT stt, masomuc FROM %2").arg(staging, lines));
    run(QStringLiteral("DELETE FROM %1").arg(lines));
    run(QStringLiteral("INSERT INTO %1 (masomuc, sodutoan, soquyettoan, sodutoancoso, soquyettoancoso, sodutoancqqh,"
                       " soquyettoancqqh, sodutoancqtn, soquyettoancqtn) SELECT MaloaiTS, nam1, nam2, nam3, nam4, nam5,"
                       " nam6, nam7, nam8 FROM %2")
            .arg(lines, ctx.work.qualify(QStringLiteral("tscdtemp"))));
    // Kinds folded into the lines the report shows, in this order. A kind
    // with a line of its own in the layout keeps it: the folds gather the
    // kinds a chart has no line for.
    static const char* const folds[] = {
        "'104' WHERE masomuc LIKE '1%' AND masomuc NOT IN ('101','102','103','104','105')",
        "'2' WHERE masomuc LIKE '2%'",
        "'399' WHERE masomuc LIKE '3%' AND masomuc NOT IN ('301','302','303','304','305','306','307','309')",
        "'40499' WHERE masomuc LIKE '404%' AND masomuc NOT IN ('40401','40402','40408')",
        "'499' WHERE masomuc LIKE '4%' AND NOT (masomuc LIKE '404%' OR masomuc = '499')",
        "'5' WHERE masomuc LIKE '5%'",
        "'698' WHERE masomuc LIKE '698%'",
        "'609' WHERE masomuc LIKE '6%' AND masomuc NOT IN ('601','602','605','606','608','609','698')",
    };
    for (const char* f : folds)
        run(QStringLiteral("UPDATE %1 SET masomuc = %2 AND masomuc NOT IN (SELECT trim(masotieumuc) FROM %3"
                           " WHERE masotieumuc IS NOT NULL AND stt > 0)")
                .arg(lines, QLatin1String(f), staging));
    if (!run.ok())
        return;
    const db::Recordset layout = db::Recordset::snapshot(
        s, QStringLiteral("SELECT DISTINCT masotieumuc, stt FROM %1 WHERE masotieumuc <> '' AND stt > 0").arg(staging));
    if (!layout.ok()) {
        run.fail(layout.error());
        return;
    }
    const QString sums = QStringLiteral("INSERT INTO %1 (masotieumuc, stt, %2) SELECT ?, ?, %3 FROM %4"
                                        " WHERE masomuc LIKE ? ESCAPE '\\'")
                             .arg(staging, sumColumns(), columnSums(), lines);
    for (int r = 0; r < layout.recordCount(); ++r) {
        const QString code = layout.valueAt(r, 0).toString().trimmed();
        run(sums, {code, layout.valueAt(r, 1), vntext::jetPatternToLike(QString(code + u'*'))});
    }
    run(QStringLiteral("DELETE FROM %1").arg(lines));
    run(QStringLiteral("INSERT INTO %1 (stt, masomuc, %2) SELECT stt, masotieumuc, %3 FROM %4 GROUP BY stt, masotieumuc")
            .arg(lines, amountColumns().join(QStringLiteral(", ")), sumsOfSums(), staging));
}

// The computation, statements only; the caller holds the transaction.
void compute(Run& run, const WriteContext& ctx, LineContext& lc, const FillInput& in, LineTask& task)
{
    db::Session& s = ctx.db();
    const KindCode kind = lc.title.kind;
    const QString lines = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp"));
    const QString staging = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp2"));
    const QString cols = amountColumns().join(QStringLiteral(", "));
    const bool asset = kind == K::B20;
    const bool b09 = kind == K::B09;
    if (!isComputedKind(kind)) {
        run.fail(QStringLiteral("TinhBaoCaoTongHop: ") + lc.title.text);
        return;
    }
    // 1.-3. One line per item and sub-item (the service-unit report keeps
    // its lines as they are).
    if (!b09)
        run(QStringLiteral("DELETE FROM %1").arg(staging));
    if (asset) {
        if (in.book == Book::Summary) {
            run(QStringLiteral("INSERT INTO %1 (masomuc, %2) SELECT masomuc, %3 FROM %4 GROUP BY masomuc")
                    .arg(staging, sumColumns(), columnSums(), lines));
            run(QStringLiteral("DELETE FROM %1").arg(lines));
            run(QStringLiteral("INSERT INTO %1 (masomuc, masotieumuc, %2) SELECT masomuc, masotieumuc, %3 FROM %4"
                               " GROUP BY masomuc, masotieumuc")
                    .arg(lines, cols, sumsOfSums(), staging));
        }
        run(QStringLiteral("UPDATE %1 AS l SET chitieu = k.tenloaits, masotieumuc = k.donvitinh, stt = k.TSCD FROM %2 k"
                           " WHERE k.maloaits = l.masomuc")
                .arg(lines, ctx.reference.qualify(QStringLiteral("loaits"))));
        run(QStringLiteral("UPDATE %1 SET sodutoancqtn = %2, soquyettoancqtn = %3")
                .arg(lines,
                     formula({QStringLiteral("sodutoan"), QStringLiteral("sodutoancoso")}, {QStringLiteral("sodutoancqqh")}),
                     formula({QStringLiteral("soquyettoan"), QStringLiteral("soquyettoancoso")},
                             {QStringLiteral("soquyettoancqqh")})));
        writeTexts(run, s, lines, kind);
        return;
    }
    if (!b09) {
        run(QStringLiteral("INSERT INTO %1 (masomuc, masotieumuc, loaidonvi, %2) SELECT masomuc, masotieumuc, loaidonvi,"
                           " %3 FROM %4 GROUP BY masomuc, masotieumuc, loaidonvi")
                .arg(staging, sumColumns(), columnSums(), lines));
        run(QStringLiteral("DELETE FROM %1").arg(lines));
        if (kind == K::B05)
            run(QStringLiteral("INSERT INTO %1 (sumsodutoan, sumsoquyettoancqtn, loaidonvi, masomuc, masotieumuc)"
                               " SELECT sodutoan, soquyettoancqtn, ?, masomuc, masotieumuc FROM %2")
                    .arg(staging, ctx.work.qualify(QStringLiteral("chitieuNSCDluutemp"))),
                {in.headerKind.trimmed()});
        run(QStringLiteral("INSERT INTO %1 (masomuc, masotieumuc, %2) SELECT masomuc, masotieumuc, %3 FROM %4"
                           " GROUP BY masomuc, masotieumuc")
                .arg(lines, cols, sumsOfSums(), staging));
    }
    // 4. The kind's layout: names, print groups and orders; lines off it go.
    const QString layout = layoutOf(kind);
    const QString chart = ctx.reference.qualify(QStringLiteral("MLNSCD"));
    run(QStringLiteral("UPDATE %1 SET chitieu = ''").arg(lines));
    run(QStringLiteral("UPDATE %1 AS l SET chitieu = m.chitieu, ploaibc = m.ploaibc, stt = m.%2 FROM %3 m"
                       " WHERE l.masomuc = m.muc AND l.masotieumuc = m.tieumuc AND m.%2 > 0")
            .arg(lines, layout, chart));
    run(QStringLiteral("DELETE FROM %1 AS l WHERE NOT EXISTS (SELECT 1 FROM %2 m WHERE l.masomuc = m.muc"
                       " AND l.masotieumuc = m.tieumuc AND m.%3 > 0)")
            .arg(lines, chart, layout));
    // 5. The kind's level rules.
    if (kind == K::B05) {
        run(QStringLiteral("UPDATE %1 SET soluyke = 0 WHERE masomuc < '22'").arg(lines));
        run(QStringLiteral("UPDATE %1 SET soluyke = %2 WHERE masomuc > '27'")
                .arg(lines, formula({QStringLiteral("soquyettoancqtn")}, {QStringLiteral("soquyettoan")})));
        run(QStringLiteral("UPDATE %1 SET soquyettoan = soquyettoancqtn WHERE masomuc < '22'").arg(lines));
    } else {
        if (kind == K::B27)
            run(QStringLiteral("UPDATE %1 SET soquyettoan = %2")
                    .arg(lines, formula({QStringLiteral("soquyettoancoso"), QStringLiteral("soquyettoancqqh")})));
        if (kind == K::B28)
            run(QStringLiteral("UPDATE %1 SET sodutoan = %2")
                    .arg(lines, formula({QStringLiteral("sodutoancoso"), QStringLiteral("sodutoancqqh")})));
        // 6. Total and group lines, then the total column of the
        // consolidated kinds above the fundamental figures.
        if (run.ok()) {
            task = LineTask::RecomputeLines;
            if (!TinhLaiCacDong(lc, task, QStringLiteral("tatca"), QStringLiteral("22"), QStringLiteral("00")))
                run.fail(s.lastError());
        }
        if (isOneOf(kind, {K::B15, K::B15c}))
            run(QStringLiteral("UPDATE %1 SET sodutoan = %2 WHERE masomuc > '21'")
                    .arg(lines, formula({QStringLiteral("sodutoancoso"), QStringLiteral("sodutoancqqh"),
                                         QStringLiteral("sodutoancqtn"), QStringLiteral("soduyetdutoan")})));
        if (isOneOf(kind, {K::B08, K::B08c}))
            run(QStringLiteral("UPDATE %1 SET soquyettoan = %2 WHERE masomuc > '21'")
                    .arg(lines, formula({QStringLiteral("soquyettoancoso"), QStringLiteral("soquyettoancqqh"),
                                         QStringLiteral("soquyettoancqtn"), QStringLiteral("soduyetquyettoan"),
                                         QStringLiteral("soduyetdutoan")})));
    }
    // 7. Display texts.
    writeTexts(run, s, lines, kind);
}

QString logged(const QString& where, const QString& error)
{
    GhiLog(where + QStringLiteral(" : ") + error);
    return error;
}

} // namespace

QString fillFailedMessage()
{
    return QStringLiteral("Gặp lỗi khi đang lấy số liệu kế toán vào báo cáo!");
}

bool fillsFromAccounts(KindCode kind)
{
    return isOneOf(kind, {K::B20, K::B07, K::B08, K::B09, K::B05, K::B08b, K::B08c, K::B07b});
}

QString fillColumn(KindCode kind, const QString& headerKind)
{
    if (!isOneOf(kind, {K::B08, K::B08c}))
        return QStringLiteral("soquyettoan");
    if (vntext::jetLikeMatch(u"Kevarra*", headerKind))
        return QStringLiteral("Soduyetquyettoan");
    if (vntext::jetLikeMatch(u"C? quan L?L? qu?n*", headerKind))
        return QStringLiteral("Soquyettoancqqh");
    return QStringLiteral("soquyettoancqtn");
}

QString lineOrder(KindCode kind)
{
    return kind == K::B20 ? QStringLiteral("masomuc, stt, id") : QStringLiteral("stt, id");
}

bool TinhBaoCaoTongHop(const WriteContext& ctx, LineContext& lines, const FillInput& in, LineTask& task, QString* error)
{
    db::Session& s = ctx.db();
    WorkTransaction tx(s);
    Run run(s);
    if (!tx.ok())
        run.fail(s.lastError());
    compute(run, ctx, lines, in, task);
    if (run.ok() && tx.commit())
        return true;
    const QString why = run.ok() ? s.lastError() : run.error();
    tx.rollback();
    if (error)
        *error = logged(QStringLiteral("TinhBaoCaoTongHop"), why);
    return false;
}

AssetReportResult LapBaoCaoTangGiamTSCD(const WriteContext& ctx)
{
    AssetReportResult out = assetRegister(ctx);
    if (!out.ok)
        return out;
    db::Session& s = ctx.db();
    WorkTransaction tx(s);
    Run run(s);
    if (!tx.ok())
        run.fail(s.lastError());
    assetLines(run, ctx);
    if (run.ok() && tx.commit())
        return out;
    out.ok = false;
    out.message = logged(QStringLiteral("LapBaoCaoTangGiamTSCD"), run.ok() ? s.lastError() : run.error());
    return out;
}

FillResult fillWithEarlierFigures(const WriteContext& ctx, const FillInput& in, PrefillInput prefill)
{
    prefill.tasks = PrefillTask::Estimate | PrefillTask::Accumulated | PrefillTasks(PrefillTask::Balance);
    prefill.replaceAccumulated = true;
    const PreviousReportSource source(ctx, in.period);
    return LaySoLieuKeToan(ctx, in, [&] { return TrichSoLieuKyTruoc(ctx, prefill, source).ok; });
}

FillResult LaySoLieuKeToan(const WriteContext& ctx, const FillInput& in, const std::function<bool()>& earlierFill)
{
    FillResult out;
    out.period = in.period;
    db::Session& s = ctx.db();
    // 1. The period's first and last day.
    const ReportPeriod days = KhoangThoiGian(in.period, ctx.year);
    const QString from = days.fromDateKey, to = days.toDateKey;
    if (from.isEmpty() || to.isEmpty()) {
        out.message = QStringLiteral("Cần chọn kỳ báo cáo hợp lệ!");
        return out;
    }
    const KindCode kind = in.title.kind;
    if (!fillsFromAccounts(kind)) {
        out.message = QStringLiteral("Không trích dữ liệu kế toán cho loại báo cáo này!");
        return out;
    }
    LineContext lc = lineContext(s, in.title, in.mode, in.rateKP, in.rateDP);
    lc.table = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp"));
    const auto failed = [&](const QString& where, const QString& why) {
        logged(where, why);
        out.message = fillFailedMessage();
        return out;
    };

    // 3. The asset report, from the register.
    if (kind == K::B20) {
        AssetReportResult a = assetRegister(ctx);
        if (a.noAssets) {
            out.message = a.message;
            return out;
        }
        if (!a.ok)
            return failed(QStringLiteral("LapBaoCaoTangGiamTSCD"), a.message);
        // Only the work file's scratch lines are written (the shared files are
    // read), so another machine's pending save neither stalls nor fails a fill.
    WorkTransaction tx(s);
        Run run(s);
        if (!tx.ok())
            run.fail(s.lastError());
        assetLines(run, ctx);
        FillInput computeIn = in;
        computeIn.period = kWholeYear;
        compute(run, ctx, lc, computeIn, out.task);
        if (!run.ok() || !tx.commit()) {
            const QString why = run.ok() ? s.lastError() : run.error();
            tx.rollback();
            return failed(QStringLiteral("LaySoLieuKeToan"), why);
        }
        out.ok = true;
        out.period = kWholeYear;
        return out;
    }

    // 7. The account summary of the period (its own table; the lines are
    // not touched yet). The autonomy report leaves out the closing lines.
    const bool b05 = kind == K::B05;
    QString items = QStringLiteral(" and mucNSCD>='22' and mucNSCD<='49' ");
    if (b05)
        items = QStringLiteral(" and mucNSCD>='27' and mucNSCD<='29'");
    else if (kind == K::B09)
        items = QStringLiteral(" and mucNSCD>='22' and mucNSCD<='76'");
    if (!LapTongHopTaiKhoan(ctx, from, to, QString(), QString(), QString(), QString(), QString(), QString(), items,
                            QStringLiteral("IDNSCD, mucNSCD, tieumucNSCD, chitieuNSCD"), b05))
        return failed(QStringLiteral("LapTongHopTaiKhoan"), s.lastError());

    const QString lines = lc.table;
    const QString staging = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp2"));
    const QString saved = ctx.work.qualify(QStringLiteral("chitieuNSCDluutemp"));
    const QString summary = ctx.work.qualify(QStringLiteral("tonghoptaikhoan"));
    WorkTransaction tx(s);
    Run run(s);
    if (!tx.ok())
        run.fail(s.lastError());
    // 4.-6. The report's figures of before (autonomy report) and its line
    // keys kept; the lines emptied.
    run(QStringLiteral("DELETE FROM %1").arg(staging));
    if (b05) {
        run(QStringLiteral("DELETE FROM %1").arg(saved));
        run(QStringLiteral("INSERT INTO %1 (masomuc, masotieumuc, sodutoan, soquyettoancqtn) SELECT masomuc, masotieumuc,"
                           " sodutoan, soquyettoancqtn FROM %2")
                .arg(saved, lines));
    }
    run(QStringLiteral("INSERT INTO %1 (stt, masomuc, masotieumuc) SELECT stt, masomuc, masotieumuc FROM %2")
            .arg(staging, lines));
    run(QStringLiteral("DELETE FROM %1").arg(lines));
    // 8. Reductions count negatively.
    run(QStringLiteral("UPDATE %1 SET sophatsinhvndno = -sophatsinhvndno, soluykevndno = -soluykevndno WHERE IDNSCD = 1")
            .arg(summary));
    // 9.-11. The amount lines with the own unit's type, then the line keys.
    amountLines(run, {lines, summary, fillColumn(kind, in.headerKind), staging}, kind);
    run(QStringLiteral("UPDATE %1 SET loaidonvi = ?").arg(lines), {in.ownKind});
    run(QStringLiteral("INSERT INTO %1 (stt, masomuc, masotieumuc) SELECT stt, masomuc, masotieumuc FROM %2")
            .arg(lines, staging));
    // 12. The unit's B06 decision of the period, the first by id, on the
    // autonomy report alone: it takes its estimate and decision from it. A
    // decision is no posting; the settlements never take its lines, whose
    // decision column is a consolidated settlement's level column.
    if (run.ok() && b05) {
        const db::Recordset found = db::Recordset::snapshot(
            s,
            QStringLiteral("SELECT id FROM %1 WHERE tendonvi = ? AND loaibaocao LIKE ? ESCAPE '\\' AND kybaocao = ?"
                           " ORDER BY id LIMIT 1")
                .arg(ctx.finance.qualify(QStringLiteral("baocaoNSCD"))),
            {in.unitName, vntext::jetPatternToLike(u"B06-*"), in.period});
        if (!found.ok())
            run.fail(found.error());
        const QVariant b06 = found.ok() && found.recordCount() > 0 ? found.valueAt(0, 0) : QVariant();
        if (!b06.isNull()) {
            run(QStringLiteral("INSERT INTO %1 (masomuc, masotieumuc, sodutoan, soquyettoancqtn) SELECT masomuc,"
                               " masotieumuc, sodutoan, soquyettoancqtn FROM %2 WHERE IDdonvi = ?")
                    .arg(lines, ctx.finance.qualify(QStringLiteral("chitieuNSCD"))),
                {b06});
            run(QStringLiteral("DELETE FROM %1").arg(saved));
        }
    }
    // 13. The service-unit report's level columns.
    if (run.ok() && kind == K::B09)
        serviceUnitLevels(run, s, lines);
    // 14. Estimate, cumulative and opening figures of earlier data.
    if (run.ok() && earlierFill && isOneOf(kind, {K::B07, K::B07b, K::B08, K::B08c}) && !earlierFill())
        run.fail(QStringLiteral("TrichSoLieuKyTruoc"));
    // 15. The computation.
    compute(run, ctx, lc, in, out.task);
    if (!run.ok() || !tx.commit()) {
        const QString why = run.ok() ? s.lastError() : run.error();
        tx.rollback();
        return failed(QStringLiteral("LaySoLieuKeToan"), why);
    }
    out.ok = true;
    return out;
}

} // namespace budget
