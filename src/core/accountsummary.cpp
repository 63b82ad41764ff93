#include "core/accountsummary.h"

#include "platform/db/functions.h"
#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "core/likepattern.h"
#include "core/log.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"
#include "core/writefailure.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

const QString kDongName = QStringLiteral("Đồng Việt Nam");

// Where a column is read from: the debit side of a line, its credit side, or
// an opening balance row.
enum class Side { Debit, Credit, Opening };

// The summary columns a caller may group by, with the source column of each
// side; an empty source means the rows of that source leave it at its default.
struct GroupColumn {
    const char* name;
    const char* debit;
    const char* credit;
    const char* opening;
    bool beforePeriod; // selected by the before-period statements
};

const GroupColumn kGroupColumns[] = {
    {"matk", "", "", "", true}, // the account cut to the group length
    {"tenphongban", "c.Tenphongbanno", "c.Tenphongbanco", "s.tenphongban", true},
    {"tendoituong", "c.Tendoituongno", "c.Tendoituongco", "s.tendoituong", true},
    {"loaitien", "c.Loaitien", "c.Loaitien", "s.loaitien", true},
    {"tennguonkinhphi", "c.tennguonkinhphino", "c.Tennguonkinhphico", "s.tennguonkinhphi", true},
    {"tennganhang", "c.Tennganhangno", "c.Tennganhangco", "s.tennganhang", true},
    {"SHtaikhoannganhang", "c.SHtaikhoannganhangno", "c.SHtaikhoannganhangco", "s.SHtaikhoannganhang", true},
    {"mucNSNN", "c.MucNSNN", "c.MucNSNN", "s.mucNSNN", true},
    {"tieumucNSNN", "c.TieumucNSNN", "c.TieumucNSNN", "s.tieumucNSNN", true},
    {"chitieuNSNN", "c.ChitieuNSNN", "c.ChitieuNSNN", "s.chitieuNSNN", true},
    {"IDNSNN", "c.idNSNN", "c.idNSNN", "", true},
    {"mucNSCD", "c.MucNSCD", "c.MucNSCD", "s.mucNSCD", true},
    {"tieumucNSCD", "c.TieumucNSCD", "c.TieumucNSCD", "s.tieumucNSCD", true},
    {"chitieuNSCD", "c.ChitieuNSCD", "c.ChitieuNSCD", "s.chitieuNSCD", true},
    {"IDNSCD", "c.idNSCD", "c.idNSCD", "", true},
    {"loai", "c.Loai", "c.Loai", "", false},
    {"khoan", "c.Khoan", "c.Khoan", "", false},
};

const GroupColumn* findGroupColumn(const QString& name)
{
    for (const GroupColumn& c : kGroupColumns)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// SQL text with its parameters in order.
struct Sql {
    QString text;
    db::Params params;
    Sql& operator<<(const QString& t)
    {
        text += t;
        return *this;
    }
    Sql& operator<<(QChar c)
    {
        text += c;
        return *this;
    }
    Sql& operator<<(QLatin1String t)
    {
        text += t;
        return *this;
    }
    Sql& bind(const QString& t, const QVariant& v)
    {
        text += t;
        params << v;
        return *this;
    }
    Sql& bindAll(const QString& t, const db::Params& p)
    {
        text += t;
        params += p;
        return *this;
    }
};

struct AccountFilter {
    enum Shape { All, NotEmpty, OnePattern, TwoPatterns, CodeList } shape = All;
    QStringList codes; // whole codes of one length (CodeList)
    QString patternA, patternB; // account patterns of the old engine, "*" appended
    QString prefixA, prefixB; // plain prefixes, when the pattern is one
    int length = 3;
};

// The plain prefix that a pattern stands for ("111", "111*"), or "" when it
// holds other wildcards; a prefix lets the account index narrow the lines.
QString plainPrefix(const QString& pattern)
{
    QString p = pattern;
    while (p.endsWith(u'*'))
        p.chop(1);
    for (QChar c : p)
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            return QString();
    return p;
}

// Whether the text is ASCII digits only.
bool digitsOnly(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

// "col >= prefix AND col < prefix + the highest character": the same lines
// as the prefix pattern under the column's case-folding order.
void prefixRange(QString& sql, db::Params& params, const QString& column, const QString& p)
{
    sql += QStringLiteral("(%1 >= ? AND %1 < ?").arg(column);
    params << p << p + QChar(0xFFFF);
}

AccountFilter parseAccountFilter(const QString& text)
{
    AccountFilter t;
    if (text.isEmpty())
        return t;
    if (text.compare(QLatin1String("not empty"), Qt::CaseInsensitive) == 0) {
        t.shape = AccountFilter::NotEmpty;
        return t;
    }
    const int comma = text.indexOf(u',');
    // Blanks around a typed prefix never belong to an account code.
    const QString a = (comma < 0 ? text : text.left(comma)).trimmed();
    t.length = int(a.size());
    t.patternA = vntext::jetPatternToLike(a + u'*');
    t.prefixA = plainPrefix(a);
    if (comma < 0) {
        t.shape = AccountFilter::OnePattern;
    } else {
        t.shape = AccountFilter::TwoPatterns;
        const QString b = text.mid(comma + 1).trimmed();
        t.patternB = vntext::jetPatternToLike(b + u'*');
        t.prefixB = plainPrefix(b);
    }
    return t;
}

class SummaryBuilder {
public:
    SummaryBuilder(db::Session& s, const QString& finance, const QString& work) : session_(s), finance_(finance), work_(work) {}

    QString fromDate, toDate, bankAccountNo, currency, party, department, fundSource, extraCondition;
    db::Params conditionParams;
    bool skipClosing = false;
    AccountFilter filter;
    QList<const GroupColumn*> groups;

    bool stageOpening()
    {
        Sql q;
        q << QStringLiteral("INSERT INTO ") << work_ << QStringLiteral(".tonghoptaikhoantemp (sodudaunamvndnotmp,"
                                                                       " sodudaunamvndcotmp, sodudaunamngoaitenotmp,"
                                                                       " sodudaunamngoaitecotmp");
        QString selected = QStringLiteral(" SELECT ifnull(s.sodudaunamvndno,0), ifnull(s.sodudaunamvndco,0),"
                                      " ifnull(s.sodudaunamngoaiteno,0), ifnull(s.sodudaunamngoaiteco,0)");
        for (const GroupColumn* c : groups) {
            const QString expr = isAccountColumn(c) ? accountHead(QStringLiteral("s.matk")) : QLatin1String(c->opening);
            if (expr.isEmpty())
                continue;
            q << u',' << (isAccountColumn(c) ? QStringLiteral("matktmp") : QLatin1String(c->name));
            selected += u',' + expr;
        }
        q << u')' << selected << QStringLiteral(" FROM ") << finance_ << QStringLiteral(".sodudaunam s WHERE ");
        switch (filter.shape) {
        case AccountFilter::All: q << QStringLiteral("s.matk IS NOT NULL"); break;
        case AccountFilter::NotEmpty: q << QStringLiteral("trim(s.matk)<>''"); break;
        case AccountFilter::OnePattern: q.bind(QStringLiteral("s.matk LIKE ?"), filter.patternA); break;
        case AccountFilter::TwoPatterns:
            q.bind(QStringLiteral("(s.matk LIKE ?"), filter.patternA).bind(QStringLiteral(" OR s.matk LIKE ?)"), filter.patternB);
            break;
        case AccountFilter::CodeList:
            q << accountHead(QStringLiteral("s.matk")) << inCodeList(q);
            break;
        }
        addDetailFilters(q, Side::Opening);
        q.bindAll(extraCondition, conditionParams);
        return run(q);
    }

    // The postings of both sides, before and within the period, in one pass
    // over the lines: the lines are first summed per account pair, the raw
    // values of the grouping columns on both sides and the side tests, each
    // sum split before and within the period; each side's rows are then
    // taken from those few sums.
    // byCurrency: grouped by currency, where a transfer between a dong and a
    // foreign-currency cash or bank account counts under dong and, within the
    // period, without its foreign amount.
    bool stagePostings(bool hasBeforePeriod, bool byCurrency)
    {
        // A side's test: its account condition and the detail filters.
        const auto sideTest = [&](Side side, const QString& column = {}) {
            const bool debit = side == Side::Debit;
            const QString account = !column.isEmpty() ? column : debit ? QStringLiteral("c.Matkno") : QStringLiteral("c.Matkco");
            Sql q;
            q << u'(';
            const auto pattern = [&](const QString& like, const QString& prefix) {
                if (prefix.isEmpty()) {
                    q.bind(account + QStringLiteral(" LIKE ?"), like);
                    return;
                }
                prefixRange(q.text, q.params, account, prefix);
                // A prefix of digits, which no letter case changes: the range
                // holds the lines the pattern takes, no more.
                if (digitsOnly(prefix)) {
                    q << u')';
                    return;
                }
                q.bind(QStringLiteral(" AND ") + account + QStringLiteral(" LIKE ?)"), like);
            };
            switch (filter.shape) {
            case AccountFilter::All: q << QStringLiteral("1"); break;
            case AccountFilter::NotEmpty: q << QStringLiteral("trim(") << account << QStringLiteral(")<>''"); break;
            case AccountFilter::OnePattern: pattern(filter.patternA, filter.prefixA); break;
            case AccountFilter::TwoPatterns:
                q << u'(';
                pattern(filter.patternA, filter.prefixA);
                q << QStringLiteral(" OR ");
                pattern(filter.patternB, filter.prefixB);
                q << u')';
                break;
            case AccountFilter::CodeList:
                q << accountHead(account) << inCodeList(q);
                break;
            }
            addDetailFilters(q, side);
            q << u')';
            return q;
        };
        const Sql debitTest = sideTest(Side::Debit), creditTest = sideTest(Side::Credit);
        const bool byPrefix = filter.shape == AccountFilter::OnePattern || filter.shape == AccountFilter::TwoPatterns;

        // The raw source columns the sides group by, each once; those of the
        // columns the before-period postings do not carry are left empty on
        // the lines before the period.
        QStringList sources, periodOnly;
        const auto addSource = [&](const QString& column, bool beforePeriod = true) {
            if (column.isEmpty() || sources.contains(column))
                return;
            sources << column;
            if (!beforePeriod)
                periodOnly << column;
        };
        for (const GroupColumn* c : groups)
            if (!isAccountColumn(c)) {
                addSource(QLatin1String(c->debit), c->beforePeriod);
                addSource(QLatin1String(c->credit), c->beforePeriod);
            }
        const bool transfersByCurrency = byCurrency;
        if (transfersByCurrency)
            addSource(QStringLiteral("c.Loaitien"));
        const auto sourceAlias = [&](const QString& column) { return QStringLiteral("g%1").arg(sources.indexOf(column)); };

        // Each line finds its voucher's date by the voucher's id (the join
        // filters most lines outside the period before the lookup); the lines
        // are walked in the account pairs' index, which also covers the
        // amounts, so that a summary without detail columns is summed as it
        // streams, with no sort. The voucher's columns come under names of
        // their own: the caller's condition names the lines' columns bare.
        const QString beforeStart = QStringLiteral("h.ct_ngay < ?");
        // Without detail filters a side's test reads its account only: it is
        // made once per account pair instead of once per line (the prefixes'
        // test narrows the lines as well, once a line).
        const bool perPair = bankAccountNo.isEmpty() && currency.isEmpty() && party.isEmpty() && department.isEmpty() &&
                             fundSource.isEmpty();
        // Where no account prefix narrows the lines and the walk reads a
        // column that index lacks (a grouping column, a detail filter, the
        // caller's condition), every line is read in the table's order: the
        // index's order would fetch each line's row by a lookup of its own,
        // scattered over the table.
        // So is it where the prefixes' lines are so large a share of the
        // year that the lookups cost more than reading every line.
        const bool readsOutsideIndex = !sources.isEmpty() || byPrefix || !perPair || !extraCondition.trimmed().isEmpty();
        const bool inTableOrder = readsOutsideIndex && (!byPrefix || prefixesCoverMuch());
        // The lines' rows with what groups them (the account pair, the raw
        // sources, the side tests) and their amounts, summed per group
        // (`grouped`) or one row a line, and the collation each grouping
        // column compares by.
        QStringList collations{columnCollation(QStringLiteral("Matkno")), columnCollation(QStringLiteral("Matkco"))};
        const auto pairSums = [&](bool grouped) {
            Sql q;
            q << QStringLiteral("SELECT c.Matkno AS tkno, c.Matkco AS tkco");
            for (int i = 0; i < sources.size(); ++i) {
                q << u',';
                if (periodOnly.contains(sources.at(i)) && hasBeforePeriod) {
                    q.bind(QStringLiteral("CASE WHEN ") + beforeStart + QStringLiteral(" THEN NULL ELSE ") + sources.at(i) +
                               QStringLiteral(" END"),
                           fromDate);
                    if (!grouped)
                        collations << QStringLiteral("BINARY"); // a CASE compares by no column's collation
                } else {
                    q << sources.at(i);
                    if (!grouped)
                        collations << (sources.at(i).startsWith(QLatin1String("c.")) ? columnCollation(sources.at(i).mid(2))
                                                                                    : QString());
                }
                q << QStringLiteral(" AS g") << QString::number(i);
            }
            if (!perPair) {
                q.bindAll(QStringLiteral(", ") + debitTest.text + QStringLiteral(" AS okno"), debitTest.params);
                q.bindAll(QStringLiteral(", ") + creditTest.text + QStringLiteral(" AS okco"), creditTest.params);
                if (!grouped)
                    collations << QStringLiteral("BINARY") << QStringLiteral("BINARY");
            }
            // The sums before the period (vndt, ntt) and within it (vnd, nt).
            const QString sum = grouped ? QStringLiteral("total(") : QStringLiteral("(");
            if (hasBeforePeriod) {
                // amount, its sum before the period, its sum within it
                const char* sums[][3] = {{"c.Sotienvnd", "vndt", "vnd"}, {"c.Sotienngoaite", "ntt", "nt"}};
                for (const auto& s : sums)
                    q.bind(QStringLiteral(", ") + sum + QStringLiteral("CASE WHEN ") + beforeStart + QStringLiteral(" THEN ") +
                               QLatin1String(s[0]) + QStringLiteral(" END) AS ") + QLatin1String(s[1]),
                           fromDate);
                for (const auto& s : sums)
                    q.bind(QStringLiteral(", ") + sum + QStringLiteral("CASE WHEN ") + beforeStart + QStringLiteral(" THEN NULL ELSE ") +
                               QLatin1String(s[0]) + QStringLiteral(" END) AS ") + QLatin1String(s[2]),
                           fromDate);
            } else {
                q << QStringLiteral(", 0 AS vndt, 0 AS ntt, ") << sum << QStringLiteral("c.Sotienvnd) AS vnd, ") << sum
                  << QStringLiteral("c.Sotienngoaite) AS nt");
            }
            q << QStringLiteral(" FROM ") << finance_
              << (inTableOrder ? QStringLiteral(".chitietct c NOT INDEXED") : QStringLiteral(".chitietct c"))
              << QStringLiteral(" CROSS JOIN (SELECT id AS ct_id, ngayctchuan AS ct_ngay FROM ") << finance_
              << QStringLiteral(".chungtu) h ON h.ct_id = c.idct WHERE ");
            if (hasBeforePeriod)
                q.bind(QStringLiteral("h.ct_ngay <= ?"), toDate);
            else
                q.bind(QStringLiteral("h.ct_ngay >= ?"), fromDate).bind(QStringLiteral(" AND h.ct_ngay <= ?"), toDate);
            // Account prefixes narrow the lines through the account indexes;
            // other side tests are kept per group rather than tried per line.
            if (byPrefix) {
                q.bindAll(QStringLiteral(" AND (") + debitTest.text + QStringLiteral(" OR "), debitTest.params);
                q.bindAll(creditTest.text + u')', creditTest.params);
            }
            q.bindAll(extraCondition, conditionParams);
            // A line without the mark is no closing voucher's line.
            if (skipClosing)
                q << QStringLiteral(" AND c.IDnganhangno IS NOT 9999");
            if (!grouped)
                return q;
            q << QStringLiteral(" GROUP BY tkno, tkco");
            for (int i = 0; i < sources.size(); ++i)
                q << QStringLiteral(", g") << QString::number(i);
            if (!perPair) {
                q << QStringLiteral(", okno, okco");
                if (!byPrefix)
                    q << QStringLiteral(" HAVING okno OR okco");
            }
            return q;
        };
        // A walk of the account pairs' index alone streams its groups in
        // their order; any other walk would sort every line by the grouping
        // columns, which costs more than the walk itself: its lines are summed
        // by a hash of their groups instead, the groups kept in their order.
        Sql q;
        QString pairs = QStringLiteral("g");
        const Sql lines = readsOutsideIndex ? pairSums(false) : Sql();
        if (readsOutsideIndex && groupsByHash(collations)) {
            noCase_.clear();
            for (const QString& c : collations)
                noCase_ << (c == QLatin1String("NOCASE"));
            if (!stagePairs(lines, int(collations.size()), hasBeforePeriod))
                return false;
            pairs = QStringLiteral("temp.summary_pairs");
        } else {
            const Sql grouped = pairSums(true);
            q << QStringLiteral("WITH g AS MATERIALIZED (");
            q.bindAll(grouped.text, grouped.params);
            q << u')';
        }

        QStringList targets{QStringLiteral("sophatsinhdaukyvndnotmp"), QStringLiteral("sophatsinhdaukyngoaitenotmp"),
                            QStringLiteral("sophatsinhvndnotmp"), QStringLiteral("sophatsinhngoaitenotmp"),
                            QStringLiteral("sophatsinhdaukyvndcotmp"), QStringLiteral("sophatsinhdaukyngoaitecotmp"),
                            QStringLiteral("sophatsinhvndcotmp"), QStringLiteral("sophatsinhngoaitecotmp")};
        for (const GroupColumn* c : groups)
            targets << (isAccountColumn(c) ? QStringLiteral("matktmp") : QLatin1String(c->name));
        q << QStringLiteral(" INSERT INTO ") << work_ << QStringLiteral(".tonghoptaikhoantemp (") << targets.join(u',')
          << u')';
        for (const Side side : {Side::Debit, Side::Credit}) {
            const bool debit = side == Side::Debit;
            const QString account = debit ? QStringLiteral("tkno") : QStringLiteral("tkco");
            // A dong / foreign transfer between cash or bank accounts, told by
            // the characters of both accounts; an empty currency is dong's.
            const QString currencyColumn = transfersByCurrency ? sourceAlias(QStringLiteral("c.Loaitien")) : QString();
            const QString transfer =
                transfersByCurrency
                    ? QStringLiteral("ifnull(") +
                          (debit ? QStringLiteral("(substr(tkno,1,2)='11' AND substr(tkno,4,1)='1' AND substr(tkco,1,2)='11'"
                                               " AND substr(tkco,4,1)='2'")
                              : QStringLiteral("(substr(tkno,1,2)='11' AND substr(tkno,4,1)='2' AND substr(tkco,1,2)='11'"
                                               " AND substr(tkco,4,1)='1'")) +
                          QStringLiteral(" AND ifnull(") + currencyColumn + QStringLiteral(",'') NOT LIKE '%t nam%'),0)")
                    : QString();
            const QString foreignInPeriod = byCurrency ? QStringLiteral("CASE WHEN ") + transfer + QStringLiteral(" THEN 0 ELSE nt END")
                                          : QStringLiteral("nt");
            QStringList amounts{QStringLiteral("vndt"), QStringLiteral("ntt"), QStringLiteral("vnd"), foreignInPeriod};
            QStringList selected;
            if (debit)
                selected << amounts << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0");
            else
                selected << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << amounts;
            for (const GroupColumn* c : groups) {
                QString e;
                if (isAccountColumn(c)) {
                    e = accountHead(account);
                } else {
                    e = sourceAlias(QLatin1String(debit ? c->debit : c->credit));
                    if (byCurrency && QLatin1String(c->name) == QLatin1String("loaitien"))
                        e = QStringLiteral("CASE WHEN ") + transfer + QStringLiteral(" THEN '") + kDongName +
                            QStringLiteral("' ELSE ") + e + QStringLiteral(" END");
                }
                selected << e;
            }
            q << (debit ? QStringLiteral(" SELECT ") : QStringLiteral(" UNION ALL SELECT ")) << selected.join(u',')
              << QStringLiteral(" FROM ") << pairs << QStringLiteral(" WHERE ");
            if (perPair) {
                const Sql test = sideTest(side, account);
                q.bindAll(test.text, test.params);
            } else {
                q << (debit ? QStringLiteral("okno") : QStringLiteral("okco"));
            }
        }
        const bool ok = run(q);
        if (pairs != QLatin1String("g"))
            session_.exec(QStringLiteral("DROP TABLE IF EXISTS temp.summary_pairs"));
        return ok;
    }

    // The summary rows from the staged postings; accountAs: the account as
    // the rows group it (the staged account when empty), where: the staged
    // rows taken (all when empty).
    bool summarize(const QString& accountAs = {}, const Sql& where = {})
    {
        Sql q;
        q << QStringLiteral("INSERT INTO ") << work_
          << QStringLiteral(".tonghoptaikhoan (sodudaunamvndno, sodudaunamvndco, sodudaunamngoaiteno,"
                            " sodudaunamngoaiteco, sophatsinhdaukyvndno, sophatsinhdaukyvndco,"
                            " sophatsinhdaukyngoaiteno, sophatsinhdaukyngoaiteco, sophatsinhvndno, sophatsinhvndco,"
                            " sophatsinhngoaiteno, sophatsinhngoaiteco");
        QString selected = QStringLiteral(
            " SELECT round(total(sodudaunamvndnotmp)), round(total(sodudaunamvndcotmp)),"
            " round(total(sodudaunamngoaitenotmp)), round(total(sodudaunamngoaitecotmp)),"
            " round(total(sophatsinhdaukyvndnotmp)), round(total(sophatsinhdaukyvndcotmp)),"
            " round(total(sophatsinhdaukyngoaitenotmp)), round(total(sophatsinhdaukyngoaitecotmp)),"
            " round(total(sophatsinhvndnotmp)), round(total(sophatsinhvndcotmp)),"
            " round(total(sophatsinhngoaitenotmp)), round(total(sophatsinhngoaitecotmp))");
        QStringList groupBy;
        for (const GroupColumn* c : groups) {
            const QString source = isAccountColumn(c) ? (accountAs.isEmpty() ? QStringLiteral("matktmp") : accountAs) : QLatin1String(c->name);
            q << u',' << QLatin1String(c->name);
            selected += u',' + source;
            groupBy << source;
        }
        q << u')' << selected << QStringLiteral(" FROM ") << work_ << QStringLiteral(".tonghoptaikhoantemp");
        q.bindAll(where.text, where.params);
        q << QStringLiteral(" GROUP BY ") << groupBy.join(u',');
        return run(q);
    }

    // The caller's sums of the period's lines as the staged rows of each
    // side (what stagePostings stages from its own read, without the split
    // per account pair: whole numbers add up the same in any grouping).
    bool stageSupplied(const PeriodPostings& p)
    {
        const QString head = QStringLiteral("INSERT INTO ") + work_ +
                             QStringLiteral(".tonghoptaikhoantemp (sophatsinhdaukyvndnotmp, sophatsinhdaukyngoaitenotmp,"
                                            " sophatsinhvndnotmp, sophatsinhngoaitenotmp, sophatsinhdaukyvndcotmp,"
                                            " sophatsinhdaukyngoaitecotmp, sophatsinhvndcotmp, sophatsinhngoaitecotmp, matktmp)");
        if (p.debitLines && !session_.exec(head + QStringLiteral(" VALUES (0, 0, ?, ?, 0, 0, 0, 0, ?)"),
                                           {p.debitVnd, p.debitForeign, filter.prefixA}))
            return false;
        return !p.creditLines || session_.exec(head + QStringLiteral(" VALUES (0, 0, 0, 0, 0, 0, ?, ?, ?)"),
                                               {p.creditVnd, p.creditForeign, filter.prefixA});
    }

    // Whether the staged openings are whole numbers whose sizes, per column,
    // add up to under 2^52: then no order of adding them changes a total.
    bool openingsWhole(bool* whole)
    {
        QStringList bad, sizes;
        for (const char* c : {"sodudaunamvndnotmp", "sodudaunamvndcotmp", "sodudaunamngoaitenotmp", "sodudaunamngoaitecotmp"}) {
            bad << QStringLiteral("(typeof(%1) NOT IN ('integer','real','null') OR %1 <> round(%1))").arg(QLatin1String(c));
            sizes << QStringLiteral("total(abs(%1))").arg(QLatin1String(c));
        }
        const db::Recordset rs = session_.query(QStringLiteral("SELECT total(%1), max(%2) FROM %3.tonghoptaikhoantemp")
                                                    .arg(bad.join(QStringLiteral(" OR ")), sizes.join(u','), work_));
        if (!rs.ok() || rs.recordCount() != 1)
            return false;
        *whole = rs.valueAt(0, 0).toDouble() == 0 && rs.valueAt(0, 1).toDouble() < 4503599627370496.0;
        return true;
    }

    bool settleBalances()
    {
        const QString t = QStringLiteral("UPDATE ") + work_ + QStringLiteral(".tonghoptaikhoan SET ");
        // A tie, zero included, stands on the debit side; the foreign balance
        // follows the side of the dong balance.
        const QString statements[] = {
            t + QStringLiteral("sodudaukyvndno = sodudaunamvndno + sophatsinhdaukyvndno - sodudaunamvndco - "
                               "sophatsinhdaukyvndco, sodudaukyvndco = 0, sodudaukyngoaiteno = sodudaunamngoaiteno + "
                               "sophatsinhdaukyngoaiteno - sodudaunamngoaiteco - sophatsinhdaukyngoaiteco, "
                               "sodudaukyngoaiteco = 0 WHERE sodudaunamvndno + sophatsinhdaukyvndno >= "
                               "sodudaunamvndco + sophatsinhdaukyvndco"),
            t + QStringLiteral("sodudaukyvndco = sodudaunamvndco + sophatsinhdaukyvndco - sodudaunamvndno - "
                               "sophatsinhdaukyvndno, sodudaukyvndno = 0, sodudaukyngoaiteco = sodudaunamngoaiteco + "
                               "sophatsinhdaukyngoaiteco - sodudaunamngoaiteno - sophatsinhdaukyngoaiteno, "
                               "sodudaukyngoaiteno = 0 WHERE sodudaunamvndno + sophatsinhdaukyvndno < "
                               "sodudaunamvndco + sophatsinhdaukyvndco"),
            t + QStringLiteral("soluykevndno = sophatsinhdaukyvndno + sophatsinhvndno, soluykevndco = "
                               "sophatsinhdaukyvndco + sophatsinhvndco, soluykengoaiteno = sophatsinhdaukyngoaiteno + "
                               "sophatsinhngoaiteno, soluykengoaiteco = sophatsinhdaukyngoaiteco + sophatsinhngoaiteco"),
            t + QStringLiteral("soducuoikyvndno = sodudaunamvndno + soluykevndno - sodudaunamvndco - soluykevndco, "
                               "soducuoikyvndco = 0, soducuoikyngoaiteno = sodudaunamngoaiteno + soluykengoaiteno - "
                               "sodudaunamngoaiteco - soluykengoaiteco, soducuoikyngoaiteco = 0 WHERE "
                               "sodudaunamvndno + soluykevndno >= sodudaunamvndco + soluykevndco"),
            t + QStringLiteral("soducuoikyvndco = sodudaunamvndco + soluykevndco - sodudaunamvndno - soluykevndno, "
                               "soducuoikyvndno = 0, soducuoikyngoaiteco = sodudaunamngoaiteco + soluykengoaiteco - "
                               "sodudaunamngoaiteno - soluykengoaiteno, soducuoikyngoaiteno = 0 WHERE "
                               "sodudaunamvndno + soluykevndno < sodudaunamvndco + soluykevndco"),
        };
        for (const QString& l : statements)
            if (!session_.exec(l))
                return false;
        return true;
    }

private:
    static bool isAccountColumn(const GroupColumn* c) { return QLatin1String(c->name) == QLatin1String("matk"); }

    // " IN (?, ...)" over the listed codes, their values bound in order.
    QString inCodeList(Sql& q) const
    {
        QStringList marks;
        for (const QString& c : filter.codes) {
            marks << QStringLiteral("?");
            q.params << c;
        }
        return QStringLiteral(" IN (") + marks.join(u',') + u')';
    }

    QString accountHead(const QString& column) const
    {
        return QStringLiteral("substr(%1,1,%2)").arg(column).arg(filter.length);
    }

    void addDetailFilters(Sql& q, Side side) const
    {
        auto column = [&](const char* debit, const char* credit, const char* opening) {
            return QLatin1String(side == Side::Debit ? debit : side == Side::Credit ? credit : opening);
        };
        if (!bankAccountNo.isEmpty())
            q.bind(QStringLiteral(" AND ") +
                       column("c.SHtaikhoannganhangno", "c.SHtaikhoannganhangco", "s.SHtaikhoannganhang") +
                       QStringLiteral(" = ?"),
                   bankAccountNo);
        if (!currency.isEmpty())
            q.bind(QStringLiteral(" AND ") + column("c.Loaitien", "c.Loaitien", "s.loaitien") + QStringLiteral(" = ?"),
                   currency);
        if (!department.isEmpty())
            q.bind(QStringLiteral(" AND ") + column("c.Tenphongbanno", "c.Tenphongbanco", "s.tenphongban") +
                       QStringLiteral(" LIKE ?"),
                   likeContains(department));
        if (!party.isEmpty())
            q.bind(QStringLiteral(" AND ") + column("c.Tendoituongno", "c.Tendoituongco", "s.tendoituong") +
                       QStringLiteral(" LIKE ?"),
                   likeContains(party));
        if (!fundSource.isEmpty())
            q.bind(QStringLiteral(" AND ") + column("c.tennguonkinhphino", "c.Tennguonkinhphico", "s.tennguonkinhphi") +
                       QStringLiteral(" = ?"),
                   fundSource);
    }

    bool run(const Sql& q) { return session_.exec(q.text, q.params); }

    // The collation a column of the lines compares by, as declared ("" when
    // it cannot be told).
    QString columnCollation(const QString& column) const
    {
        const char* collation = nullptr;
        if (sqlite3_table_column_metadata(session_.handle(), finance_.toUtf8().constData(), "chitietct",
                                          column.toUtf8().constData(), nullptr, &collation, nullptr, nullptr,
                                          nullptr) != SQLITE_OK ||
            !collation)
            return {};
        return QString::fromUtf8(collation).toUpper();
    }

    // Whether every grouping column compares by a collation the hash of the
    // groups knows.
    static bool groupsByHash(const QStringList& collations)
    {
        for (const QString& c : collations)
            if (c != QLatin1String("BINARY") && c != QLatin1String("NOCASE"))
                return false;
        return true;
    }

    // The rows of `lines` (its first `keys` columns the grouping columns,
    // then four amounts) summed per group into temp.summary_pairs, under the
    // same names, as GROUP BY over those columns sums them: the groups those
    // columns' collations hold equal (a null equal to a null, an integer to
    // the real of its value), each amount's total(), one row a group in the
    // grouping columns' order; a group's columns hold its first row's values.
    // The lines stream through once, with no sort of every line.
    bool stagePairs(const Sql& lines, int keys, bool hasBeforePeriod)
    {
        sqlite3* db = session_.handle();
        sqlite3_stmt* st = session_.prepare(lines.text, lines.params);
        if (!st)
            return false;
        struct Group {
            std::vector<sqlite3_value*> key;
            double sums[4] = {0, 0, 0, 0};
        };
        std::vector<Group> found;
        QHash<QByteArray, int> byKey;
        QByteArray key;
        int rc;
        // The key's buffer is kept from row to row.
        key.reserve(256);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            key.resize(0);
            for (int i = 0; i < keys; ++i)
                appendKey(key, st, i, noCase_.value(i));
            auto it = byKey.constFind(key);
            int at;
            if (it == byKey.constEnd()) {
                Group g;
                for (int i = 0; i < keys; ++i)
                    g.key.push_back(sqlite3_value_dup(sqlite3_column_value(st, i)));
                found.push_back(std::move(g));
                at = int(found.size()) - 1;
                byKey.insert(key, at);
            } else {
                at = it.value();
            }
            // total(): every value but a null, as a real.
            for (int k = 0; k < 4; ++k)
                if (sqlite3_column_type(st, keys + k) != SQLITE_NULL)
                    found[size_t(at)].sums[k] += sqlite3_column_double(st, keys + k);
        }
        QStringList names;
        for (int i = 0; i < keys + 4; ++i)
            names << QString::fromUtf8(sqlite3_column_name(st, i));
        const bool read = rc == SQLITE_DONE;
        if (!read)
            session_.setError(QString::fromUtf8(sqlite3_errmsg(db)), rc);
        sqlite3_finalize(st);
        const auto release = [&] {
            for (Group& g : found)
                for (sqlite3_value* v : g.key)
                    sqlite3_value_free(v);
        };
        if (!read) {
            release();
            return false;
        }
        // The groups in the grouping columns' order, as GROUP BY hands them over.
        std::vector<int> order(found.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            for (int i = 0; i < keys; ++i) {
                const int c = compareValues(found[size_t(a)].key[size_t(i)], found[size_t(b)].key[size_t(i)], noCase_.value(i));
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
        QStringList columns, marks;
        db::Params unbound; // each value bound below, as the engine holds it
        for (int i = 0; i < names.size(); ++i) {
            columns << db::quoteIdent(names.at(i)) +
                           (i < keys && noCase_.value(i) ? QStringLiteral(" COLLATE NOCASE") : QString());
            marks << QStringLiteral("?");
            unbound << QVariant();
        }
        bool ok = session_.exec(QStringLiteral("DROP TABLE IF EXISTS temp.summary_pairs")) &&
                  session_.exec(QStringLiteral("CREATE TEMP TABLE summary_pairs (") + columns.join(u',') + u')');
        sqlite3_stmt* insert =
            ok ? session_.prepare(QStringLiteral("INSERT INTO temp.summary_pairs VALUES (") + marks.join(u',') + u')', unbound) : nullptr;
        ok = ok && insert;
        for (size_t n = 0; ok && n < order.size(); ++n) {
            const Group& g = found[size_t(order[n])];
            for (int i = 0; i < keys; ++i)
                sqlite3_bind_value(insert, i + 1, g.key[size_t(i)]);
            for (int k = 0; k < 4; ++k) {
                // Without a period before, nothing was summed before it: 0, as written.
                if (k < 2 && !hasBeforePeriod)
                    sqlite3_bind_int(insert, keys + k + 1, 0);
                else
                    sqlite3_bind_double(insert, keys + k + 1, g.sums[k]);
            }
            rc = sqlite3_step(insert);
            sqlite3_reset(insert);
            if (rc != SQLITE_DONE) {
                session_.setError(QString::fromUtf8(sqlite3_errmsg(db)), rc);
                ok = false;
            }
        }
        sqlite3_finalize(insert);
        release();
        return ok;
    }

    // A grouping column's value as the key of its group: its kind, then a
    // number's value (an integral real as the integer it equals) or a text's
    // bytes (folded as NOCASE compares them) or a blob's.
    static void appendKey(QByteArray& key, sqlite3_stmt* st, int i, bool noCase)
    {
        const auto put = [&](char kind, const void* p, qsizetype n) {
            key.append(kind);
            const qint32 size = qint32(n);
            key.append(reinterpret_cast<const char*>(&size), sizeof size);
            key.append(static_cast<const char*>(p), n);
        };
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: {
            const qint64 v = sqlite3_column_int64(st, i);
            put('i', &v, sizeof v);
            return;
        }
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(st, i);
            if (d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
                const qint64 v = qint64(d);
                put('i', &v, sizeof v);
            } else {
                put('r', &d, sizeof d);
            }
            return;
        }
        case SQLITE_TEXT: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            const int n = sqlite3_column_bytes(st, i);
            if (noCase) {
                // Folded in place, its size written once the letters are.
                key.append('t');
                const qsizetype at = key.size();
                key.append(sizeof(qint32), '\0');
                db::appendFoldedNoCase(key, t, n);
                const qint32 size = qint32(key.size() - at - qsizetype(sizeof(qint32)));
                std::memcpy(key.data() + at, &size, sizeof size);
            } else {
                put('t', t, n);
            }
            return;
        }
        case SQLITE_BLOB:
            put('b', sqlite3_column_blob(st, i), sqlite3_column_bytes(st, i));
            return;
        default:
            put('n', nullptr, 0);
            return;
        }
    }

    // The order of two grouping values as the engine sorts them: nulls,
    // numbers by value, texts by the collation, blobs by their bytes.
    static int compareValues(sqlite3_value* a, sqlite3_value* b, bool noCase)
    {
        enum Rank { Nothing, Number, Text, Bytes };
        const auto rank = [](int type) {
            return type == SQLITE_NULL ? Nothing : type == SQLITE_INTEGER || type == SQLITE_FLOAT ? Number : type == SQLITE_TEXT ? Text : Bytes;
        };
        const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
        if (rank(ta) != rank(tb))
            return rank(ta) < rank(tb) ? -1 : 1;
        switch (rank(ta)) {
        case Nothing:
            return 0;
        case Number: {
            if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
                const qint64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
                return x < y ? -1 : x > y ? 1 : 0;
            }
            const long double x = ta == SQLITE_INTEGER ? (long double)sqlite3_value_int64(a) : sqlite3_value_double(a);
            const long double y = tb == SQLITE_INTEGER ? (long double)sqlite3_value_int64(b) : sqlite3_value_double(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        case Text: {
            const char* x = reinterpret_cast<const char*>(sqlite3_value_text(a));
            const int nx = sqlite3_value_bytes(a);
            const char* y = reinterpret_cast<const char*>(sqlite3_value_text(b));
            const int ny = sqlite3_value_bytes(b);
            if (noCase)
                return db::compareNoCase(x, nx, y, ny);
            const int c = std::memcmp(x, y, size_t(std::min(nx, ny)));
            return c != 0 ? c : nx < ny ? -1 : nx > ny ? 1 : 0;
        }
        case Bytes:
            break;
        }
        const int nx = sqlite3_value_bytes(a), ny = sqlite3_value_bytes(b);
        const int c = nx && ny ? std::memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), size_t(std::min(nx, ny))) : 0;
        return c != 0 ? c : nx < ny ? -1 : nx > ny ? 1 : 0;
    }

    // Per grouping column of the hash's lines: whether it compares by NOCASE.
    QList<bool> noCase_;

    // Whether the lines of the account prefixes (both sides) are a large
    // share of all lines: a line found through an index costs about as much
    // as four read in the table's order.
    bool prefixesCoverMuch() const
    {
        QStringList prefixes{filter.prefixA};
        if (filter.shape == AccountFilter::TwoPatterns)
            prefixes << filter.prefixB;
        QStringList counts;
        db::Params params;
        for (const QString& p : prefixes) {
            if (p.isEmpty())
                return false;
            for (const char* column : {"Matkno", "Matkco"}) {
                counts << QStringLiteral("(SELECT count(*) FROM %1.chitietct WHERE %2 >= ? AND %2 < ?)").arg(finance_, QLatin1String(column));
                params << p << p + QChar(0xFFFF);
            }
        }
        const db::Recordset rs = session_.query(QStringLiteral("SELECT %1, (SELECT count(*) FROM %2.chitietct)")
                                              .arg(counts.join(QStringLiteral(" + ")), finance_),
                                          params);
        return rs.recordCount() == 1 && rs.valueAt(0, 0).toDouble() * 4 >= rs.valueAt(0, 1).toDouble() &&
               rs.valueAt(0, 1).toDouble() > 0;
    }

    db::Session& session_;
    QString finance_, work_;
};

} // namespace

namespace {

bool hasDetailCodes(const QStringList& detailCodes)
{
    return !detailCodes.isEmpty();
}

// Where the period's postings come from: the summary's own read of the lines,
// none (the openings alone), or the caller's sums.
enum class Postings { Read, None, Supplied };

bool buildSummary(const WriteContext& ctx, Notifier& notifier, const QString& fromKey, const QString& toKey, const AccountFilter& accountFilter,
                  const QString& bankAccountNo, const QString& currency, const QString& party,
                  const QString& department, const QString& fundSource, const QString& extraCondition,
                  const QString& grouping, bool skipClosing, const QVariantList& conditionParams,
                  const QStringList& detailCodes = {}, Postings postings = Postings::Read,
                  const PeriodPostings* supplied = nullptr)
{
    // The engine's words go to the log; the user is told, once for one
    // action, in the system's: the cause when it is one to act on (a full
    // disk, a file or folder without write permission, another machine's long
    // write), else that the summary failed.
    const auto fail = [&](const QString& detail) {
        GhiLog(QStringLiteral("LapTongHopTaiKhoan : ") + detail);
        const QString cause = writeObstacleMessage(ctx);
        notifier.tellOnce(cause.isEmpty() ? QStringLiteral("Gặp lỗi khi đang lập số liệu tổng hợp tài khoản!") : cause);
        return false;
    };
    db::Session* s = ctx.finance.session();
    if (!s || !ctx.finance.isOpen() || !ctx.work.isOpen() || ctx.work.session() != s)
        return fail(QStringLiteral("Chưa mở file dữ liệu."));
    const QString finance = ctx.finance.schemaName();
    const QString work = ctx.work.schemaName();
    // Of its own, or a step of the transaction below.
    const auto emptyTables = [&] {
        WorkTransaction emptying(*s);
        return emptying.ok() && s->exec(QStringLiteral("DELETE FROM %1.tonghoptaikhoan").arg(work)) &&
               s->exec(QStringLiteral("DELETE FROM %1.tonghoptaikhoantemp").arg(work)) && emptying.commit();
    };

    SummaryBuilder builder(*s, finance, work);
    QString groupText = grouping.trimmed();
    if (groupText.isEmpty())
        groupText = QStringLiteral("matk");
    for (const QString& part : groupText.split(u',')) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        const GroupColumn* c = findGroupColumn(name);
        if (!c) {
            emptyTables();
            return fail(QStringLiteral("Không có cột ") + name);
        }
        if (!builder.groups.contains(c))
            builder.groups << c;
    }
    if (builder.groups.isEmpty())
        builder.groups << findGroupColumn(QStringLiteral("matk"));

    builder.fromDate = fromKey;
    builder.toDate = toKey;
    builder.bankAccountNo = bankAccountNo;
    builder.currency = currency;
    builder.party = party;
    builder.department = department;
    builder.fundSource = fundSource;
    builder.extraCondition = extraCondition;
    builder.conditionParams = conditionParams;
    builder.skipClosing = skipClosing;
    builder.filter = accountFilter;
    if (hasDetailCodes(detailCodes))
        builder.filter.length = 64; // every account whole: the rows are cut afterwards
    const bool byCurrency = grouping.contains(QLatin1String("loaitien"), Qt::CaseInsensitive);

    // Emptied and filled in one transaction of the work file alone: one
    // commit, with the shared files only read.
    WorkTransaction tx(*s);
    bool ok = tx.ok();
    if (ok && postings == Postings::Supplied && supplied->sequenceRead) {
        // The table's counter as the openings' step found it: the rows are
        // numbered as the one-step summary numbers them.
        ok = supplied->sequence < 0
                 ? s->exec(QStringLiteral("DELETE FROM %1.sqlite_sequence WHERE name = 'tonghoptaikhoan' COLLATE NOCASE").arg(work))
                 : s->exec(QStringLiteral("UPDATE %1.sqlite_sequence SET seq = ? WHERE name = 'tonghoptaikhoan' COLLATE NOCASE").arg(work),
                           {supplied->sequence});
    }
    ok = ok && emptyTables() && builder.stageOpening();
    const bool hasBeforePeriod = fromKey > ctx.year + QStringLiteral("0101");
    bool whole = false;
    if (postings == Postings::Supplied && supplied->exact && !hasBeforePeriod && ok)
        ok = builder.openingsWhole(&whole);
    if (postings == Postings::None && !hasBeforePeriod)
        ; // the openings alone
    else if (whole)
        ok = ok && builder.stageSupplied(*supplied);
    else
        ok = ok && builder.stagePostings(hasBeforePeriod, byCurrency);
    if (!hasDetailCodes(detailCodes)) {
        ok = ok && builder.summarize();
    } else {
        // Staged by whole account: the heads' rows, then a row per listed
        // code, each summed from the same staged postings.
        ok = ok && builder.summarize(QStringLiteral("substr(matktmp,1,3)"));
        QMap<int, QStringList> byLength;
        for (const QString& m : detailCodes)
            byLength[int(m.size())] << m;
        for (auto it = byLength.cbegin(); ok && it != byLength.cend(); ++it) {
            const QString accountAs = QStringLiteral("substr(matktmp,1,%1)").arg(it.key());
            Sql selected;
            QStringList marks;
            for (const QString& m : it.value()) {
                marks << QStringLiteral("?");
                selected.params << m;
            }
            selected.text = QStringLiteral(" WHERE ") + accountAs + QStringLiteral(" IN (") + marks.join(u',') + u')';
            ok = builder.summarize(accountAs, selected);
        }
    }
    ok = ok && builder.settleBalances() && tx.commit();
    if (!ok) {
        const QString error = s->lastError();
        tx.rollback();
        emptyTables();
        return fail(error);
    }
    return true;
}

} // namespace

bool LapTongHopTaiKhoan(const WriteContext& ctx, const QString& fromKey, const QString& toKey,
                        const QString& accountFilter, const QString& bankAccountNo, const QString& currency,
                        const QString& party, const QString& department, const QString& fundSource,
                        const QString& extraCondition, const QString& grouping, bool skipClosing,
                        const QVariantList& conditionParams, Notifier& notifier)
{
    return buildSummary(ctx, notifier, fromKey, toKey, parseAccountFilter(accountFilter), bankAccountNo, currency, party, department,
                        fundSource, extraCondition, grouping, skipClosing, conditionParams);
}

bool summaryTakesPostings(const WriteContext& ctx, const QString& fromKey, const QString& account)
{
    return !(fromKey > ctx.year + QStringLiteral("0101")) && digitsOnly(account);
}

bool accountSummaryOpenings(const WriteContext& ctx, const QString& fromKey, const QString& toKey, const QString& account,
                            const QString& currency, bool skipClosing, PeriodPostings& postings, Notifier& notifier)
{
    postings.sequence = -1;
    postings.sequenceRead = false;
    if (db::Session* s = ctx.finance.session(); s && ctx.work.isOpen()) {
        const QString work = ctx.work.schemaName();
        const db::Recordset counters = s->query(
            QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'").arg(work));
        if (counters.ok() && counters.recordCount() > 0) {
            const db::Recordset rs =
                s->query(QStringLiteral("SELECT seq FROM %1.sqlite_sequence WHERE name = 'tonghoptaikhoan' COLLATE NOCASE").arg(work));
            postings.sequenceRead = rs.ok();
            if (rs.recordCount() > 0 && !rs.valueAt(0, 0).isNull())
                postings.sequence = rs.valueAt(0, 0).toLongLong();
        }
    }
    return buildSummary(ctx, notifier, fromKey, toKey, parseAccountFilter(account), QString(), currency, QString(), QString(),
                        QString(), QString(), QStringLiteral("matk"), skipClosing, {}, {}, Postings::None);
}

bool accountSummaryWithPostings(const WriteContext& ctx, const QString& fromKey, const QString& toKey, const QString& account,
                                const QString& currency, bool skipClosing, const PeriodPostings& postings, Notifier& notifier)
{
    return buildSummary(ctx, notifier, fromKey, toKey, parseAccountFilter(account), QString(), currency, QString(), QString(),
                        QString(), QString(), QStringLiteral("matk"), skipClosing, {}, {}, Postings::Supplied, &postings);
}

bool accountSummaryByCode(const WriteContext& ctx, const QString& fromKey, const QString& toKey,
                          const QStringList& accountCodes, bool skipClosing, Notifier& notifier)
{
    AccountFilter filter;
    filter.shape = AccountFilter::CodeList;
    filter.codes = accountCodes;
    filter.length = accountCodes.isEmpty() ? 3 : int(accountCodes.first().size());
    return buildSummary(ctx, notifier, fromKey, toKey, filter, QString(), QString(), QString(), QString(), QString(), QString(),
                        QString(), skipClosing, {});
}

bool accountSummaryWithDetailCodes(const WriteContext& ctx, const QString& fromKey, const QString& toKey,
                                   const QStringList& detailCodes, bool skipClosing, Notifier& notifier)
{
    return buildSummary(ctx, notifier, fromKey, toKey, parseAccountFilter(QStringLiteral("not empty")), QString(), QString(),
                        QString(), QString(), QString(), QString(), QString(), skipClosing, {}, detailCodes);
}
