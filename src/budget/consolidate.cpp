// Consolidation of subordinate units' reports: the choice of the inputs and
// the portrait and landscape branches. Set statements over the work database,
// each copy straight from the finance file's input book; the chosen reports
// travel as bound lists of ids, never as text spliced into the SQL.
#include "budget/consolidate.h"

#include "budget/budgetamounts.h"
#include "budget/sqlrun.h"
#include "budget/budgetfill.h"
#include "budget/budgetlines.h"
#include "budget/budgetregister.h"
#include "budget/budgetsave.h"
#include "budget/reportcover.h"
#include "budget/summaryrows.h"
#include "platform/db/recordset.h"
#include "platform/db/tabledef.h"
#include "platform/text/vntext.h"
#include "core/log.h"
#include "core/dates.h"
#include "core/numbers.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <map>

namespace budget {

using K = KindCode;

namespace {

using Run = StatementRun;

QString likeOf(const QString& jetPattern)
{
    return vntext::jetPatternToLike(jetPattern);
}

QString idList(const QList<qint64>& ids)
{
    QJsonArray a;
    for (qint64 id : ids)
        a.append(id);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// The kind code of a title: its first four characters.
QString kindCode(const QString& title)
{
    return vntext::fold(title.left(4));
}

// "<own name>" or "<own name>(<anything>)": the own unit's report, whatever
// block an earlier run appended.
bool isOwnUnit(const QString& header, const QString& own)
{
    const QString h = header.trimmed(), o = own.trimmed();
    if (o.isEmpty())
        return false;
    if (vntext::equalNoCase(h, o))
        return true;
    return h.size() > o.size() + 1 && h.endsWith(u')') && h.at(o.size()) == u'('
        && vntext::equalNoCase(QStringView(h).left(o.size()), o);
}

// ---- The portrait branch ----

// A column form: the target columns of the scratch lines and the column of
// the gathered input lines (below) each takes.
struct Form {
    QStringList target, source;
    Form renamed(const QString& from, const QString& to) const
    {
        Form f = *this;
        for (QString& t : f.target)
            if (t.compare(from, Qt::CaseInsensitive) == 0)
                t = to;
        return f;
    }
};

Form make(std::initializer_list<std::pair<const char*, const char*>> cols)
{
    Form f;
    for (auto [t, s] : cols) {
        f.target << QLatin1String(t);
        f.source << QLatin1String(s);
    }
    return f;
}

const Form& estimateForm()
{
    static const Form f = make({{"masomuc", "masomuc"}, {"masotieumuc", "masotieumuc"}, {"ploaibc", "ploaibc"},
                                {"sodutoancoso", "sodutoan"}, {"loaidonvi", "loaidonvi"}, {"tendonvi", "tendonvi"}});
    return f;
}
const Form& settlementForm()
{
    static const Form f = make({{"masomuc", "masomuc"}, {"masotieumuc", "masotieumuc"}, {"ploaibc", "ploaibc"},
                                {"souocTHnamtruoc", "souocTHnamtruoc"}, {"soquyettoancoso", "soquyettoan"},
                                {"sodutoan", "sodutoan"}, {"soluyke", "soluyke"}, {"loaidonvi", "loaidonvi"},
                                {"tendonvi", "tendonvi"}});
    return f;
}
const Form& levelEstimateForm()
{
    static const Form f = make({{"masomuc", "masomuc"}, {"masotieumuc", "masotieumuc"}, {"ploaibc", "ploaibc"},
                                {"sodutoancoso", "sodutoancoso"}, {"sodutoancqqh", "sodutoancqqh"},
                                {"sodutoancqtn", "sodutoancqtn"}, {"sodutoan", "sodutoan"},
                                {"soduyetdutoan", "soduyetdutoan"}, {"loaidonvi", "loaidonvi"}, {"tendonvi", "tendonvi"}});
    return f;
}
const Form& levelSettlementForm()
{
    static const Form f = make({{"masomuc", "masomuc"}, {"masotieumuc", "masotieumuc"}, {"ploaibc", "ploaibc"},
                                {"soquyettoancoso", "soquyettoancoso"}, {"soquyettoancqqh", "soquyettoancqqh"},
                                {"soquyettoancqtn", "soquyettoancqtn"}, {"soquyettoan", "soquyettoan"},
                                {"soduyetquyettoan", "soduyetquyettoan"}, {"soduyetdutoan", "soduyetdutoan"},
                                {"loaidonvi", "loaidonvi"}, {"tendonvi", "tendonvi"}});
    return f;
}
const Form& assetForm()
{
    static const Form f = make({{"masomuc", "masomuc"}, {"masotieumuc", "masotieumuc"}, {"ploaibc", "ploaibc"},
                                {"sodutoan", "sodutoan"}, {"soquyettoan", "soquyettoan"},
                                {"sodutoancoso", "sodutoancoso"}, {"soquyettoancoso", "soquyettoancoso"},
                                {"sodutoancqqh", "sodutoancqqh"}, {"soquyettoancqqh", "soquyettoancqqh"},
                                {"sodutoancqtn", "sodutoancqtn"}, {"soquyettoancqtn", "soquyettoancqtn"}});
    return f;
}

// The statements of one portrait consolidation.
//
// The input book is read once: the lines of the chosen reports are added up
// into a temporary table per line (item, sub-item, print group) and per what
// the copies tell reports apart by (begin or end pick, kind title, the
// sending unit's kind, whether it is the own unit or the header's unit). The
// copies, re-codings and per-unit sums then work on those few rows instead
// of every input line. The figures come out the same: every statement after
// a copy acts on a row by its item, sub-item and unit kind alone, and the
// computation adds the scratch lines up per item and sub-item; amounts are
// whole thousandths, so their sums do not depend on the order of adding.
class Portrait {
public:
    Portrait(const WriteContext& ctx, const ConsolidationInput& in, const InputChoice& c, Run& run)
        : s_(ctx.db()), run_(run), own_(in.ownName.trimmed()), headerUnit_(c.ownUnit ? QString() : c.headerUnit),
          chosen_(idList(c.chosen)), first_(idList(c.first)), last_(idList(c.last)), admitted_(idList(c.admitted))
    {
        lines_ = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp"));
        headers_ = ctx.finance.qualify(QStringLiteral("baocaoNSCD"));
        inputLines_ = ctx.finance.qualify(QStringLiteral("chitieuNSCD"));
        QList<qint64> wanted = c.chosen;
        for (const QList<qint64>* more : {&c.first, &c.last})
            for (qint64 id : *more)
                if (!wanted.contains(id))
                    wanted << id;
        wanted_ = idList(wanted);
    }
    ~Portrait() { s_.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kGathered); }
    Portrait(const Portrait&) = delete;
    Portrait& operator=(const Portrait&) = delete;

    enum class Ids { Chosen, First, Last };
    enum class Unit { Header, Any };

    // The one pass over the input book. Keys are grouped as stored (byte
    // for byte), so that no two spellings of a code meet before the
    // statements that compared them one by one; the columns keep the input
    // book's letter-case rule for the comparisons that follow. `tendonvi`
    // keeps only what a statement asks of it: the own unit's name or none.
    //
    // `folded` names the input kinds (LIKE patterns) whose items the
    // consolidation moves to the sub-item of the sending unit's kind or to
    // the sub-item of other units, each with those items: in a report of
    // such a kind that holds both an item's total line and its sub-items,
    // every figure counts once, the total's where it holds one, the
    // sub-items' where it does not.
    void gather(const QList<std::pair<QString, QStringList>>& folded = {})
    {
        run_(QStringLiteral("DROP TABLE IF EXISTS ") + kGathered);
        QStringList cols{QStringLiteral("chosen INTEGER, begin_pick INTEGER, end_pick INTEGER, own INTEGER, header INTEGER")};
        for (const char* c : {"loaibaocao", "loaidonvi", "tendonvi", "masomuc", "masotieumuc", "ploaibc"})
            cols << QLatin1String(c) + QStringLiteral(" TEXT COLLATE NOCASE");
        QStringList sums, picked, totals;
        db::Params p{chosen_, first_, last_, wanted_, own_, headerUnit_};
        // Which items of a report count once: by its kind, a test on the
        // line `l` of a report of `k` whose item has a total line in `t`.
        QStringList foldKind, foldItem;
        for (int i = 0; i < folded.size(); ++i) {
            foldKind << QStringLiteral("WHEN loaibaocao LIKE ? ESCAPE '\\' THEN %1").arg(i + 1);
            p << likeOf(folded[i].first + u'*');
            QStringList items;
            for (const QString& item : folded[i].second)
                items << QStringLiteral("'%1'").arg(item);
            foldItem << QStringLiteral("(k.fold = %1 AND l.masomuc IN (%2))").arg(i + 1).arg(items.join(u','));
        }
        const QString fold = folded.isEmpty() ? QStringLiteral("0")
                                              : QStringLiteral("CASE %1 ELSE 0 END").arg(foldKind.join(u' '));
        for (const QString& a : amountColumns()) {
            cols << a + QStringLiteral(" REAL");
            sums << (folded.isEmpty()
                         ? QStringLiteral("sum(l.%1) AS %1").arg(a)
                         : QStringLiteral("sum(CASE WHEN ifnull(t.%1, 0) <> 0 THEN NULL ELSE l.%1 END) AS %1").arg(a));
            picked << QStringLiteral("s.") + a;
            totals << QStringLiteral("sum(l.%1) AS %1").arg(a);
        }
        run_(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(kGathered, cols.join(QStringLiteral(", "))));
        // What tells the reports apart is worked out once per report, and
        // reports alike in all of it share one number. The lines are summed
        // under that number alone and the report's marks joined to the few
        // sums after: the sort behind the sums then carries short records.
        const QString in = QStringLiteral("id IN (SELECT value FROM json_each(?%1))");
        const QString foldable = folded.isEmpty() ? QStringLiteral("0") : foldItem.join(QStringLiteral(" OR "));
        const QString totalLines =
            folded.isEmpty()
                ? QString()
                : QStringLiteral(" t AS MATERIALIZED (SELECT l.IDdonvi AS rid, l.masomuc AS item, %1 FROM k JOIN %2 l ON"
                                 " l.IDdonvi = k.id WHERE l.masotieumuc = '00' AND (%3) GROUP BY l.IDdonvi, l.masomuc),")
                      .arg(totals.join(QStringLiteral(", ")), inputLines_, foldable);
        const QString joinTotals =
            folded.isEmpty() ? QString()
                             : QStringLiteral(" LEFT JOIN t ON t.rid = l.IDdonvi AND t.item = l.masomuc AND"
                                              " l.masotieumuc <> '00' AND (%1)")
                                   .arg(foldable);
        run_(QStringLiteral("WITH h AS MATERIALIZED (SELECT id, %2 AS chosen, %3 AS begin_pick, %4 AS end_pick,"
                            " tendonvi = ?5 COLLATE NOCASE AS own, tendonvi = ?6 COLLATE NOCASE AS header, loaibaocao,"
                            " loaidonvi, %10 AS fold FROM %7 WHERE %8),"
                            " k AS MATERIALIZED (SELECT *, dense_rank() OVER (ORDER BY chosen, begin_pick, end_pick, own,"
                            " header, loaibaocao COLLATE BINARY, loaidonvi COLLATE BINARY) AS kind FROM h),%11"
                            " s AS MATERIALIZED (SELECT k.kind AS kind, l.masomuc AS masomuc, l.masotieumuc AS masotieumuc,"
                            " l.ploaibc AS ploaibc, %5 FROM k JOIN %6 l ON l.IDdonvi = k.id%12"
                            " GROUP BY k.kind, l.masomuc COLLATE BINARY, l.masotieumuc COLLATE BINARY,"
                            " l.ploaibc COLLATE BINARY)"
                            " INSERT INTO %1 SELECT r.chosen, r.begin_pick, r.end_pick, r.own, r.header, r.loaibaocao,"
                            " r.loaidonvi, CASE WHEN r.own THEN ?5 END, s.masomuc, s.masotieumuc, s.ploaibc, %9 FROM s JOIN"
                            " (SELECT * FROM k GROUP BY kind) r ON r.kind = s.kind ORDER BY s.kind, s.masomuc COLLATE BINARY,"
                            " s.masotieumuc COLLATE BINARY, s.ploaibc COLLATE BINARY")
                 .arg(kGathered, in.arg(1), in.arg(2), in.arg(3), sums.join(QStringLiteral(", ")), inputLines_, headers_,
                      in.arg(4), picked.join(QStringLiteral(", ")))
                 .arg(fold, totalLines, joinTotals),
             p);
    }

    // Copies the gathered lines of reports of the kinds `codes` among `ids`
    // (of the header unit when the report is another unit's) that meet
    // `where` into the scratch lines, in `form`.
    void copy(const Form& form, const QStringList& codes, Ids ids, Unit unit, const QString& where,
              const db::Params& params = {})
    {
        db::Params p;
        QStringList source;
        for (const QString& c : form.source)
            source << QStringLiteral("g.") + c;
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 g WHERE %5 AND (%6)")
                                .arg(lines_, form.target.join(QStringLiteral(", ")), source.join(QStringLiteral(", ")),
                                     kGathered, reportCondition(codes, ids, unit, p), where);
        run_(sql, p + params);
    }
    // The statement of the shape "update the scratch lines".
    void update(const QString& set, const QString& where = QString(), const db::Params& params = {})
    {
        run_(QStringLiteral("UPDATE %1 SET %2").arg(lines_, set) + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
             params);
    }
    // Sub-items re-coded by the sending unit's kind: (sub-item, item, kind pattern).
    void recode(std::initializer_list<std::tuple<const char*, const char*, const char16_t*>> rules)
    {
        for (auto [sub, item, kind] : rules)
            update(QStringLiteral("masotieumuc = '%1'").arg(QLatin1String(sub)),
                   QStringLiteral("masomuc = '%1' AND loaidonvi LIKE ? ESCAPE '\\'").arg(QLatin1String(item)),
                   {likeOf(QString::fromUtf16(kind))});
    }

    void perUnitItems(const QString& sumOf, const QStringList& codes)
    {
        db::Params p;
        run_(QStringLiteral("INSERT INTO %1 (tendonvi, loaidonvi, masomuc, masotieumuc, ploaibc, soquyettoancoso)"
                            " SELECT g.tendonvi, g.loaidonvi, g.masomuc, g.masotieumuc, g.ploaibc, sum(g.%2)"
                            " FROM %3 g WHERE %4 AND g.masomuc >= '01' AND g.masomuc <= '21'"
                            " GROUP BY g.tendonvi, g.loaidonvi, g.masomuc, g.masotieumuc, g.ploaibc")
                 .arg(lines_, sumOf, kGathered, reportCondition(codes, Ids::Last, Unit::Header, p)),
             p);
    }

    // One row of item "01" worth one per unit and unit kind with a report of
    // kind `code` in the period and block.
    void countingRows(const QString& column, const QString& code)
    {
        run_(QStringLiteral("INSERT INTO %1 (tendonvi, loaidonvi, %2, masomuc, masotieumuc) SELECT h.tendonvi,"
                            " h.loaidonvi, 1000, '01', '00' FROM %3 h WHERE h.id IN (SELECT value FROM json_each(?))"
                            " AND h.loaibaocao LIKE ? ESCAPE '\\' GROUP BY h.tendonvi, h.loaidonvi")
                 .arg(lines_, column, headers_),
             {admitted_, likeOf(code + u'*')});
    }

    const QString& own() const { return own_; }
    const QString& lines() const { return lines_; }

    // Conditions on the gathered lines: of the own unit, of another one.
    static QString ownUnit() { return QStringLiteral("g.own"); }
    static QString otherUnit() { return QStringLiteral("NOT g.own"); }

private:
    static inline const QString kGathered = QStringLiteral("temp.tonghop_dauvao");

    QString reportCondition(const QStringList& codes, Ids ids, Unit unit, db::Params& p) const
    {
        QStringList kinds;
        for (const QString& c : codes) {
            kinds << QStringLiteral("g.loaibaocao LIKE ? ESCAPE '\\'");
            p << likeOf(c + u'*');
        }
        QString sql = (ids == Ids::Chosen  ? QStringLiteral("g.chosen")
                       : ids == Ids::First ? QStringLiteral("g.begin_pick")
                                           : QStringLiteral("g.end_pick")) +
                      QStringLiteral(" AND (%1)").arg(kinds.join(QStringLiteral(" OR ")));
        if (unit == Unit::Header && !headerUnit_.isEmpty())
            sql += QStringLiteral(" AND g.header");
        return sql;
    }

    db::Session& s_;
    Run& run_;
    QString own_, headerUnit_;
    QString chosen_, first_, last_, admitted_, wanted_;
    QString lines_, headers_, inputLines_;
};

const QString kMainItems = QStringLiteral("val(g.masomuc) > 0 AND g.masomuc > '21' AND g.masomuc NOT IN ('26', '25', '37', '49')");

void portraitStatements(Run& run, const WriteContext& ctx, const ConsolidationInput& in, const InputChoice& choice)
{
    Portrait p(ctx, in, choice, run);
    const KindTitle& t = in.title;
    const QString staging = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp2"));
    using Ids = Portrait::Ids;
    using Unit = Portrait::Unit;

    // 1. Only the layout rows stay.
    run(QStringLiteral("DELETE FROM %1").arg(staging));
    run(QStringLiteral("INSERT INTO %1 (masomuc, masotieumuc, chitieu, ploaibc) SELECT masomuc, masotieumuc, chitieu,"
                       " ploaibc FROM %2")
            .arg(staging, p.lines()));
    run(QStringLiteral("DELETE FROM %1").arg(p.lines()));
    run(QStringLiteral("INSERT INTO %1 (masomuc, masotieumuc, chitieu, ploaibc) SELECT masomuc, masotieumuc, chitieu,"
                       " ploaibc FROM %2")
            .arg(p.lines(), staging));

    // 14. The asset report: every line of the chosen asset reports.
    if (t.kind == K::B20) {
        p.gather();
        p.copy(assetForm(), {QStringLiteral("B20-")}, Ids::Chosen, Unit::Any, QStringLiteral("1"));
        return;
    }
    const bool estimate = isOneOf(t.kind, {K::B15, K::B15c});
    const bool levels = isOneOf(t.kind, {K::B08, K::B08c, K::B15, K::B15c});
    const Form& form = estimate ? estimateForm() : settlementForm();
    QStringList k1;
    QString k2;
    if (estimate) {
        k1 = {QStringLiteral("B14-")};
        k2 = QStringLiteral("B15b");
    } else if (isOneOf(t.kind, {K::B25, K::B27})) {
        k1 = {QStringLiteral("B07")};
    } else if (isOneOf(t.kind, {K::B26, K::B28})) {
        k1 = {QStringLiteral("B14")};
    } else {
        k1 = {QStringLiteral("B07-")};
        k2 = QStringLiteral("B08b");
    }
    // The consolidated kinds move a grassroots unit's items 22, 23 and 27 to
    // the sub-item of its kind, a public-service unit's item 27 likewise,
    // and both units' items 25 and 37 to the sub-item of other units: from
    // those reports each of these items counts once.
    if (levels)
        p.gather({{k1.first(), wholeItems(true)}, {k2, wholeItems(false)}});
    else
        p.gather();
    const db::Params ownName{p.own()};

    // 3. Items 25 and 37 of the layout are kept out of the re-coding.
    p.update(QStringLiteral("masotieumuc = masotieumuc || 'x'"), QStringLiteral("masomuc = '25' OR masomuc = '37'"));
    // 4. The main items of the first input kind.
    p.copy(form, k1, Ids::Chosen, Unit::Header, kMainItems);
    // 5. Items 22, 23, 27 by the sending unit's kind.
    if (levels)
        p.recode({{"01", "22", u"C? s? HCSN *"}, {"02", "22", u"Doanh nghi?p*"}, {"02", "22", u"Nghi?p ?o?n*"},
                  {"01", "23", u"C? s? HCSN *"}, {"02", "23", u"Doanh nghi?p*"}, {"02", "23", u"Nghi?p ?o?n*"},
                  {"03", "27", u"C? s? HCSN *"}, {"03", "27", u"Doanh nghi?p*"}, {"03", "27", u"Nghi?p ?o?n*"}});
    // 6. The opening item from the begin picks.
    p.copy(form, k1, Ids::First, Unit::Header, QStringLiteral("g.masomuc = '26'"));

    // 7. By target.
    const QString items253749 = QStringLiteral("g.masomuc IN ('25', '37', '49')");
    bool perUnit = true;
    if (isOneOf(t.kind, {K::B25, K::B26})) {
        p.copy(form, k1, Ids::Chosen, Unit::Header, items253749 + QStringLiteral(" AND ") + Portrait::ownUnit());
        p.update(QStringLiteral("soquyettoan = soquyettoancoso"));
    } else if (isOneOf(t.kind, {K::B27, K::B28})) {
        p.copy(form, k1, Ids::Chosen, Unit::Header,
               QStringLiteral("(g.masomuc >= '01' AND g.masomuc <= '21') OR ") + items253749);
        if (t.kind == K::B27) {
            p.update(QStringLiteral("soquyettoancqqh = soquyettoancoso, soquyettoancoso = 0"),
                     QStringLiteral("tendonvi = ? COLLATE NOCASE"), ownName);
        } else {
            p.update(QStringLiteral("sodutoancoso = sodutoan, sodutoan = 0"));
            p.update(QStringLiteral("sodutoancqqh = sodutoancoso, sodutoancoso = 0"), QStringLiteral("tendonvi = ? COLLATE NOCASE"),
                     ownName);
        }
        perUnit = false;
    } else if (t.kind == K::B07) {
        p.copy(form, k1, Ids::Chosen, Unit::Header, items253749);
        p.update(QStringLiteral("soquyettoan = soquyettoancoso"));
    } else {
        // 8. Public-service and same-kind copies.
        const QString totalsTo02 = QStringLiteral("(masomuc = '25' OR masomuc = '37') AND masotieumuc = '00'");
        p.copy(form, k1, Ids::Chosen, Unit::Header, QStringLiteral("g.masomuc IN ('25', '37')"));
        p.update(QStringLiteral("masotieumuc = '02'"), totalsTo02);
        p.copy(form.renamed(estimate ? QStringLiteral("sodutoancoso") : QStringLiteral("soquyettoancoso"),
                            QStringLiteral("soduyetdutoan")),
               {k2}, Ids::Chosen, Unit::Any, QStringLiteral("val(g.masomuc) > 0 AND g.masomuc > '21'"));
        p.update(QStringLiteral("masotieumuc = '02'"), totalsTo02);
        p.update(QStringLiteral("masotieumuc = '01'"), QStringLiteral("masomuc = '27' AND loaidonvi LIKE ? ESCAPE '\\'"),
                 {likeOf(QStringLiteral("??n v? tr?c*"))});
        const Form& level = estimate ? levelEstimateForm() : levelSettlementForm();
        QStringList passes{t.text.left(4)};
        if (t.kind == K::B15c)
            passes << QStringLiteral("B15-");
        if (t.kind == K::B08c)
            passes << QStringLiteral("B08-");
        for (const QString& k : passes) {
            p.copy(level, {k}, Ids::Chosen, Unit::Any,
                   QStringLiteral("g.masomuc > '21' AND g.masomuc NOT IN ('26', '25', '37', '49')"));
            p.copy(level, {k}, Ids::First, Unit::Any, QStringLiteral("g.masomuc = '26'"));
            p.copy(level, {k}, Ids::Chosen, Unit::Any,
                   QStringLiteral("g.masomuc IN ('25', '37') AND ") + Portrait::otherUnit());
            p.update(QStringLiteral("masotieumuc = '02'"),
                     QStringLiteral("(masomuc = '25' OR masomuc = '37') AND masotieumuc = '01'"));
        }
        // The own unit's rows come last, after every pass's re-coding: they
        // keep their sub-items.
        for (const QString& k : passes)
            p.copy(level, {k}, Ids::Chosen, Unit::Any, items253749 + QStringLiteral(" AND ") + Portrait::ownUnit());
    }

    if (perUnit) {
        // 9.-10. Items 01 to 21 per unit from the end picks, in the total
        // column of the target.
        QStringList kinds;
        if (t.kind == K::B25)
            kinds = {QStringLiteral("B07-"), QStringLiteral("B07b")};
        else if (t.kind == K::B26)
            kinds = {QStringLiteral("B14-")};
        else if (t.kind == K::B07)
            kinds = {QStringLiteral("B07-")};
        else if (estimate)
            kinds = {QStringLiteral("B14-"), QStringLiteral("B15b"), QStringLiteral("B15-"), QStringLiteral("B15c")};
        else
            kinds = {QStringLiteral("B07-"), QStringLiteral("B08b"), QStringLiteral("B08-"), QStringLiteral("B08c")};
        const bool estimateSum = estimate || t.kind == K::B26;
        p.perUnitItems(estimateSum ? QStringLiteral("sodutoan") : QStringLiteral("soquyettoan"), kinds);
        p.update(estimateSum ? QStringLiteral("sodutoan = soquyettoancoso") : QStringLiteral("soquyettoan = soquyettoancoso"),
                 QStringLiteral("masomuc <= '21'"));
        p.update(QStringLiteral("soquyettoancoso = 0"), QStringLiteral("masomuc <= '21'"));
    }

    // 11.-12. Counting rows and re-coding by unit kind.
    if (levels) {
        const bool otherUnitsB08 = t.kind == K::B08 && !choice.ownUnit;
        if (!otherUnitsB08) {
            if (estimate)
                p.countingRows(QStringLiteral("sodutoan"), QStringLiteral("B14-"));
            else
                p.countingRows(QStringLiteral("soquyettoan"), QStringLiteral("B07-"));
            p.recode({{"01", "01", u"C? s? HCSN*"}, {"02", "01", u"Doanh nghi?p*"}, {"03", "01", u"Nghi?p ?o?n*"},
                      {"01", "05", u"C? s? HCSN*"}, {"02", "05", u"Doanh nghi?p*"}});
            run(QStringLiteral("DELETE FROM %1 WHERE masomuc = '05' AND loaidonvi LIKE ? ESCAPE '\\'").arg(p.lines()),
                {likeOf(QStringLiteral("Nghi?p ?o?n*"))});
            p.recode({{"01", "11", u"C? s? HCSN*"}, {"02", "11", u"Doanh nghi?p*"}, {"03", "11", u"Nghi?p ?o?n*"}});
            p.update(QStringLiteral("masomuc = '20'"),
                     QStringLiteral("masomuc = '17' AND (loaidonvi LIKE ? ESCAPE '\\' OR loaidonvi LIKE ? ESCAPE '\\'"
                                    " OR loaidonvi LIKE ? ESCAPE '\\')"),
                     {likeOf(QStringLiteral("C? s? *")), likeOf(QStringLiteral("Doanh nghi?p *")),
                      likeOf(QStringLiteral("Nghi?p ?o?n*"))});
            p.update(QStringLiteral("masomuc = '21'"), QStringLiteral("masomuc = '17' AND loaidonvi LIKE ? ESCAPE '\\'"),
                     {likeOf(QStringLiteral("??n v? tr?c thu?c*"))});
        }
        // Unmark the layout lines of items 25 and 37.
        p.update(QStringLiteral("masotieumuc = substr(masotieumuc, 1, 2)"),
                 QStringLiteral("(masomuc = '25' OR masomuc = '37') AND masotieumuc LIKE ? ESCAPE '\\'"),
                 {likeOf(QStringLiteral("??x"))});
    }
}

// ---- The landscape branch ----

bool isSummaryBook(KindCode kind)
{
    return isOneOf(kind, {K::S83, K::S84});
}

// Rows per unit from the input kinds of the book (B09, B17, B20 reports for
// B12, B19, B21; every estimate or settlement report for S83, S84): summaryrows.h.
void LapSoTongHopTheoDonVi(Run& run, const WriteContext& ctx, const KindTitle& inputTitle, const QString& workTable,
                           const InputChoice& c, const QString& ownName)
{
    if (run.ok())
        if (const QString e = budget::LapSoTongHopTheoDonVi(ctx, UnitRowsInput{inputTitle, workTable, c.chosen, c.first, c.last, ownName});
            !e.isEmpty())
            run.fail(e);
}

// The same rows of the summary books, the rows of one unit merged and put in
// book order.
void buildRegroupedRows(Run& run, const WriteContext& ctx, const KindTitle& inputTitle, const QString& workTable,
                        const InputChoice& c, const QString& ownName)
{
    if (run.ok())
        if (const QString e =
                budget::buildRegroupedRows(ctx, UnitRowsInput{inputTitle, workTable, c.chosen, c.first, c.last, ownName});
            !e.isEmpty())
            run.fail(e);
}

// The title of the input kind whose rows LapSoTongHopTheoDonVi builds.
KindTitle rowKindTitle(KindCode kind)
{
    for (auto [target, input] : {std::pair{K::B19, "B17-"}, std::pair{K::B12, "B09-"}, std::pair{K::B21, "B20-"},
                                 std::pair{K::S84, "S84-"}, std::pair{K::S83, "S83-"}})
        if (kind == target)
            if (const ReportKind* k = kindOfTitle(QLatin1String(input)))
                return k->title;
    return {};
}

QString displayOrder(KindCode kind)
{
    if (kind == K::B21)
        return QStringLiteral("strtongthuhdtx, tendonvi, id");
    if (isOneOf(kind, {K::B12, K::B19}))
        return QStringLiteral("tinhnganh, quanhuyen, id");
    return QStringLiteral("ploaibc, quanhuyen, tinhnganh, id");
}

QStringList columnsOf(db::Session& s, const db::Database& d, const QString& table)
{
    return s.columns(d.schemaName(), table);
}

bool hasColumn(const QStringList& cols, const QString& c)
{
    for (const QString& x : cols)
        if (x.compare(c, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The stored rows of the chosen reports of the target kind, each report's
// nameless rows named after its header.
void storedRows(Run& run, const WriteContext& ctx, const KindTitle& title, const QString& work, const InputChoice& c)
{
    db::Session& s = ctx.db();
    const QString source = QStringLiteral("chitietTHSNCT");
    const QStringList targetCols = columnsOf(s, ctx.work, work);
    QStringList cols;
    for (const QString& col : columnsOf(s, ctx.finance, source))
        if (col.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0 && hasColumn(targetCols, col))
            cols << db::quoteIdent(col);
    const db::Recordset reports = db::Recordset::snapshot(
        s,
        QStringLiteral("SELECT id, Tendonvicap2, Tendonvicap3, Tendonvi FROM %1 WHERE id IN (SELECT value FROM json_each(?))"
                       " AND loaibaocao LIKE ? ESCAPE '\\' ORDER BY id")
            .arg(ctx.finance.qualify(QStringLiteral("baocaoNSCD"))),
        {idList(c.chosen), likeOf(title.text.left(4) + u'*')});
    if (!reports.ok()) {
        run.fail(reports.error());
        return;
    }
    const QString target = ctx.work.qualify(work);
    for (int r = 0; r < reports.recordCount() && run.ok(); ++r) {
        const QVariant before = s.scalar(QStringLiteral("SELECT ifnull(max(id), 0) FROM %1").arg(target));
        run(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE IDdonvi = ? ORDER BY id")
                .arg(target, cols.join(QStringLiteral(", ")), ctx.finance.qualify(source)),
            {reports.valueAt(r, 0)});
        run(QStringLiteral("UPDATE %1 SET tinhnganh = ?, quanhuyen = ?, tendonvi = ? WHERE id > ? AND ifnull(tendonvi, '') = ''")
                .arg(target),
            {reports.valueAt(r, 1).toString(), reports.valueAt(r, 2).toString(), reports.valueAt(r, 3).toString(),
             before});
    }
}

// The formula columns of the summary books, in the order each needs the
// ones before.
const std::vector<std::vector<std::pair<const char*, const char*>>>& formulaSteps()
{
    static const std::vector<std::vector<std::pair<const char*, const char*>>> steps = {
        {{"f01", "f01011+f01021+f01012"},
         {"f05", "f05011+f05021+f01023"},
         {"f11", "f11011+f11021+f05012"},
         {"f17", "f18+f05022+f19+f05023+f20+f21"},
         {"f22", "f2201+f22021+f11023"},
         {"f23", "f11012+f11022"}},
        {{"fIA", "f22+f23+f2401+f2402+trichlapquy+f45"}},
        {{"fIB", "fIA+f2501+f2502+f44+f46+f26"}},
        {{"f27", "f22022+f22023+f28"}, {"f34", "f30+f32"}},
        {{"fIIA", "f27+f29+f31+f34+f33"}},
        {{"fIIB", "fIIA+f3701+f3702+f43+f47+sopptrongky"}},
        {{"f48", "fIB-fIIB"}},
    };
    return steps;
}

// "a+b-c" with each column read as 0 when empty; a column named in `known`
// is read as its expression there.
QString zeroForEmpty(const QString& expr, const QHash<QString, QString>& known = {})
{
    QString out, name;
    auto flush = [&] {
        if (!name.isEmpty())
            out += QStringLiteral("ifnull(%1, 0)").arg(known.contains(name) ? u'(' + known.value(name) + u')' : name);
        name.clear();
    };
    for (QChar ch : expr) {
        if (ch == u'+' || ch == u'-') {
            flush();
            out += u' ';
            out += ch;
            out += u' ';
        } else {
            name += ch;
        }
    }
    flush();
    return out;
}

// One pass over the rows: a column a later step reads is read as the
// expression an earlier step gives it, added up in the same order.
void formulaStatements(Run& run, const QString& table)
{
    QHash<QString, QString> known;
    QStringList sets;
    for (const auto& step : formulaSteps()) {
        QHash<QString, QString> made;
        for (auto [col, expr] : step) {
            const QString e = zeroForEmpty(QLatin1String(expr), known);
            sets << QStringLiteral("%1 = %2").arg(QLatin1String(col), e);
            made.insert(QLatin1String(col), e);
        }
        known.insert(made);
    }
    run(QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", "))));
}

void textStatements(Run& run, const db::Database& d, const QString& name, KindCode kind)
{
    if (!run.ok())
        return;
    db::Session& s = *d.session();
    const QString table = d.qualify(name);
    // The kind's columns that the table has.
    const QStringList have = s.columns(d.schemaName(), name);
    QStringList cols;
    for (const QString& c : landscapeFigureColumns(kind))
        if (hasColumn(have, c))
            cols << c;
    if (cols.isEmpty())
        return;
    const bool twoDecimals = isOneOf(kind, {K::B12, K::B19});
    writeDisplayTwins(run, s, table, cols, [&](int c, double v) {
        const int code = twoDecimals && cols[c].compare(QLatin1String("chiKDDV"), Qt::CaseInsensitive) == 0 ? 2 : 0;
        return DinhDangSo(v / 1000.0, code);
    });
}

void landscapeStatements(Run& run, const WriteContext& ctx, const KindTitle& title, const InputChoice& c,
                         const QString& work, const QString& ownName)
{
    db::Session& s = ctx.db();
    const QString table = ctx.work.qualify(work);
    // 2. The work table emptied, or made like the consolidated book's table.
    if (s.hasTable(ctx.work.schemaName(), work)) {
        run(QStringLiteral("DELETE FROM %1").arg(table));
    } else if (!db::copyStructure(s, ctx.finance.schemaName(), landscapeStoredTable(title.kind), ctx.work.schemaName(),
                                  work)) {
        run.fail(s.lastError());
        return;
    }
    // 3. Rows per unit from the input kinds; the summary books' rows merged
    // (6.) on the way in, the table being empty.
    const KindTitle rowKind = rowKindTitle(title.kind);
    if (isSummaryBook(title.kind))
        buildRegroupedRows(run, ctx, rowKind, work, c, ownName);
    else if (!rowKind.text.isEmpty())
        LapSoTongHopTheoDonVi(run, ctx, rowKind, work, c, ownName);
    // 4. The stored rows of the target kind.
    if (!isSummaryBook(title.kind))
        storedRows(run, ctx, title, work, c);
    if (!run.ok() || s.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong() == 0)
        return;
    // 7.-8. Display order and row numbers.
    run(QStringLiteral("UPDATE %1 AS t SET stt = o.n FROM (SELECT id, row_number() OVER (ORDER BY %2) AS n FROM %1) o"
                       " WHERE o.id = t.id")
            .arg(table, displayOrder(title.kind)));
    // 9. Formula columns, 10. display texts: the same routines a book's
    // rows are given them by anywhere.
    QString error;
    if (run.ok() && isSummaryBook(title.kind) && !computeFormulaColumns(ctx.work, work, &error))
        run.fail(error);
    if (run.ok() && !DinhDangCotSoNgang(ctx.work, work, title.kind, &error))
        run.fail(error);
}

QString logged(const QString& where, const QString& error)
{
    GhiLog(where + QStringLiteral(" : ") + error);
    return error;
}

} // namespace

QString noInputMessage()
{
    return QStringLiteral("Chưa có báo cáo đầu vào nào đủ điều kiện để tổng hợp báo cáo này!");
}

QString consolidationFailedMessage()
{
    return QStringLiteral("Gặp lỗi khi đang tổng hợp báo cáo!");
}

QString noRowsMessage()
{
    return QStringLiteral("Các báo cáo đầu vào chưa có số liệu để tổng hợp!");
}

QStringList inputKinds(KindCode kind, bool ownUnit)
{
    auto list = [](std::initializer_list<const char*> codes) {
        QStringList out;
        for (const char* c : codes)
            out << QLatin1String(c);
        return out;
    };
    if (isOneOf(kind, {K::B15, K::S83}))
        return list({"B14-", "B15-", "B15b"});
    if (kind == K::B15c)
        return list({"B14-", "B15-", "B15b", "B15c"});
    if (kind == K::B07)
        return list({"B07-"});
    if (kind == K::B08)
        return ownUnit ? list({"B07-", "B08-", "B07b", "B08b"}) : list({"B08-"});
    if (isOneOf(kind, {K::S84, K::B08c}))
        return list({"B07-", "B08-", "B07b", "B08b", "B08c"});
    if (isOneOf(kind, {K::B25, K::B27}))
        return list({"B07-", "B07b"});
    if (isOneOf(kind, {K::B26, K::B28}))
        return list({"B14-"});
    if (kind == K::B19)
        return list({"B19-", "B17-"});
    if (kind == K::B12)
        return list({"B12-", "B09-"});
    if (isOneOf(kind, {K::B20, K::B21}))
        return list({"B20-"});
    if (kind == K::B13)
        return list({"B13-"});
    return {};
}

InputChoice chooseInputReports(const WriteContext& ctx, const ConsolidationInput& in)
{
    InputChoice out;
    db::Session& s = ctx.db();
    const KindCode kind = in.title.kind;
    const QString block = in.block.trimmed();
    out.ownUnit = isOwnUnit(in.headerUnit, in.ownName);
    out.headerUnit = in.headerUnit;
    // The own unit's report of a block gathers that block's units.
    if (out.ownUnit && !block.isEmpty()) {
        out.block = block;
        out.headerUnit = in.ownName.trimmed() + u'(' + block + u')';
    }
    // Another unit's settlement gathers its own reports.
    const bool oneUnit = kind == K::B07 || (kind == K::B08 && !out.ownUnit);
    const QString unit = oneUnit ? (out.ownUnit ? in.ownName.trimmed() : out.headerUnit.trimmed()) : QString();

    const QStringList kinds = inputKinds(kind, out.ownUnit);
    const int year = ctx.year.toInt();
    const auto [from, to] = dates::periodDays(in.period.trimmed(), year);
    if (kinds.isEmpty() || !from.isValid() || !to.isValid()) {
        out.message = noInputMessage();
        return out;
    }
    QStringList likes;
    db::Params p;
    for (const QString& k : kinds) {
        likes << QStringLiteral("loaibaocao LIKE ? ESCAPE '\\'");
        p << likeOf(k + u'*');
    }
    QString sql = QStringLiteral("SELECT id, loaibaocao, Tendonvi, kybaocao, ifnull(IDphongban, 0) FROM %1 WHERE (%2)")
                      .arg(ctx.finance.qualify(kEnteredBook), likes.join(QStringLiteral(" OR ")));
    if (!out.block.isEmpty()) {
        sql += QStringLiteral(" AND Khoidonvi = ? COLLATE NOCASE");
        p << out.block;
    }
    if (!unit.isEmpty()) {
        sql += QStringLiteral(" AND Tendonvi = ? COLLATE NOCASE");
        p << unit;
    }
    const db::Recordset rs = s.query(sql + QStringLiteral(" ORDER BY loaibaocao, Tendonvi, id"), p);
    if (!rs.ok()) {
        logged(QStringLiteral("TongHopBaoCaoCapDuoi"), rs.error());
        out.message = noInputMessage();
        return out;
    }
    // Admitted: every stored period that lies inside the target's.
    struct Report {
        qint64 id;
        QString unit, kind;
        CoverCandidate cover;
    };
    QList<Report> admitted;
    QStringList titles, periods;
    QSet<QString> seenTitle, seenPeriod;
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QString period = rs.valueAt(r, 3).toString();
        const auto [b, e] = dates::periodDays(period.trimmed(), year);
        if (!b.isValid() || !e.isValid() || b < from || e > to)
            continue;
        const qint64 id = rs.valueAt(r, 0).toLongLong();
        const QString t = rs.valueAt(r, 1).toString();
        admitted.append({id, vntext::fold(rs.valueAt(r, 2).toString().trimmed()), kindCode(t),
                         {id, b, e, rs.valueAt(r, 4).toLongLong() != 0}});
        out.admitted << id;
        if (!seenTitle.contains(vntext::fold(t))) {
            seenTitle.insert(vntext::fold(t));
            titles << t;
        }
        if (!seenPeriod.contains(vntext::fold(period))) {
            seenPeriod.insert(vntext::fold(period));
            periods << period;
        }
    }
    if (admitted.isEmpty()) {
        out.message = noInputMessage();
        return out;
    }
    // Two reports of one unit, kind and period.
    out.message = KiemTraTrungBaoCao(ctx.finance, DuplicateCheckInput{titles, periods, out.block, unit});
    if (!out.message.isEmpty())
        return out;
    // Per unit and input kind: the reports that leave no day counted twice.
    std::map<std::pair<QString, QString>, QList<CoverCandidate>> groups;
    for (const Report& r : admitted)
        groups[{r.unit, r.kind}].append(r.cover);
    for (const auto& [key, candidates] : groups) {
        const QList<qint64> ids = chooseNonOverlappingReports(candidates);
        if (ids.isEmpty())
            continue;
        out.chosen << ids;
        out.first << ids.first();
        out.last << ids.last();
    }
    return out;
}

ConsolidationResult consolidatePortrait(const WriteContext& ctx, const ConsolidationInput& in, const InputChoice& choice)
{
    ConsolidationResult out;
    db::Session& s = ctx.db();
    db::WriteTransaction tx(s, {ctx.work.schemaName()}); // the work file alone: no wait for a colleague's save
    Run run(s);
    if (!tx.ok())
        run.fail(s.lastError());
    portraitStatements(run, ctx, in, choice);
    if (run.ok()) {
        LineContext lc = lineContext(s, in.title, in.mode, in.rateKP, in.rateDP);
        lc.table = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp"));
        FillInput f;
        f.title = in.title;
        f.period = in.period;
        f.book = Book::Summary;
        f.mode = in.mode;
        f.rateKP = in.rateKP;
        f.rateDP = in.rateDP;
        QString error;
        if (!TinhBaoCaoTongHop(ctx, lc, f, out.task, &error))
            run.fail(error);
    }
    if (run.ok() && tx.commit()) {
        out.ok = true;
        return out;
    }
    const QString why = run.ok() ? s.lastError() : run.error();
    tx.rollback();
    logged(QStringLiteral("TongHopBaoCaoCapDuoi"), why);
    out.task = LineTask::None;
    out.message = consolidationFailedMessage();
    return out;
}

QString landscapeWorkTable(KindCode kind)
{
    return isSummaryBook(kind) ? QStringLiteral("TonghopchitietTHNSCDtemp") : QStringLiteral("chitietTHSNCTtemp");
}

QString landscapeStoredTable(KindCode kind)
{
    return isSummaryBook(kind) ? QStringLiteral("TonghopchitietTHNSCD") : QStringLiteral("TonghopchitietTHSNCT");
}

ConsolidationResult consolidateLandscape(const WriteContext& ctx, const ConsolidationInput& in, const InputChoice& choice)
{
    ConsolidationResult out;
    out.workTable = landscapeWorkTable(in.title.kind);
    out.storedTable = landscapeStoredTable(in.title.kind);
    db::Session& s = ctx.db();
    db::WriteTransaction tx(s, {ctx.work.schemaName()}); // the work file alone: no wait for a colleague's save
    Run run(s);
    if (!tx.ok())
        run.fail(s.lastError());
    landscapeStatements(run, ctx, in.title, choice, out.workTable, in.ownName);
    if (run.ok()) {
        const QVariant n = s.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(ctx.work.qualify(out.workTable)));
        if (n.isNull())
            run.fail(s.lastError());
        out.rows = n.toInt();
    }
    if (run.ok() && tx.commit()) {
        out.ok = true;
        if (out.rows == 0)
            out.message = noRowsMessage();
        return out;
    }
    const QString why = run.ok() ? s.lastError() : run.error();
    tx.rollback();
    logged(QStringLiteral("TongHopBaoCaoCapDuoi"), why);
    out.rows = 0;
    out.message = consolidationFailedMessage();
    return out;
}

bool computeFormulaColumns(const db::Database& d, const QString& table, QString* error)
{
    db::Session& s = *d.session();
    db::WriteTransaction tx(s, {d.schemaName()});
    Run run(s);
    if (!tx.ok())
        run.fail(s.lastError());
    formulaStatements(run, d.qualify(table));
    if (run.ok() && tx.commit())
        return true;
    if (error)
        *error = run.ok() ? s.lastError() : run.error();
    return false;
}

bool DinhDangCotSoNgang(const db::Database& d, const QString& table, KindCode kind, QString* error)
{
    db::Session& s = *d.session();
    db::WriteTransaction tx(s, {d.schemaName()});
    Run run(s);
    if (!tx.ok())
        run.fail(s.lastError());
    textStatements(run, d, table, kind);
    if (run.ok() && tx.commit())
        return true;
    if (error)
        *error = run.ok() ? s.lastError() : run.error();
    return false;
}

QStringList landscapeFigureColumns(KindCode kind)
{
    QStringList out;
    auto range = [&out](int from, int to) {
        for (int i = from; i <= to; ++i)
            out << QStringLiteral("f%1").arg(i, 2, 10, QChar(u'0'));
    };
    if (isSummaryBook(kind)) {
        for (const char* item : {"01", "05", "11"})
            for (const char* sub : {"011", "012", "021", "022", "023"})
                out << QStringLiteral("f%1%2").arg(QLatin1String(item), QLatin1String(sub));
        for (const char* item : {"24", "25", "37"})
            for (const char* sub : {"01", "02"})
                out << QStringLiteral("f%1%2").arg(QLatin1String(item), QLatin1String(sub));
        out << QStringLiteral("f22021") << QStringLiteral("f22022") << QStringLiteral("f22023");
        range(18, 21);
        range(26, 36);
        range(43, 49);
        out << QStringLiteral("f22") << QStringLiteral("f23");
        for (const char* c : {"f2201", "f01", "f05", "f11", "f17", "fIA", "fIB", "fIIA", "fIIB", "trichlapquy", "chiKDDV",
                              "tongthuhdtx", "tongchihdtx", "sopptrongky"})
            out << QLatin1String(c);
    } else if (isOneOf(kind, {K::B13, K::B21})) {
        out << QStringLiteral("f55") << QStringLiteral("f62");
        range(65, 76);
    } else if (isOneOf(kind, {K::B12, K::B19})) {
        out << QStringLiteral("f05") << QStringLiteral("chiKDDV") << QStringLiteral("f50") << QStringLiteral("f52")
            << QStringLiteral("f55") << QStringLiteral("f62");
        range(65, 76);
    }
    return out;
}

} // namespace budget
