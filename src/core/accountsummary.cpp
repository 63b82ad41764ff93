#include "core/accountsummary.h"

#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "core/likepattern.h"
#include "core/log.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"
#include "core/writefailure.h"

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
        Sql q;
        q << QStringLiteral("WITH g AS MATERIALIZED (SELECT c.Matkno AS tkno, c.Matkco AS tkco");
        for (int i = 0; i < sources.size(); ++i) {
            q << u',';
            if (periodOnly.contains(sources.at(i)) && hasBeforePeriod)
                q.bind(QStringLiteral("CASE WHEN ") + beforeStart + QStringLiteral(" THEN NULL ELSE ") + sources.at(i) +
                           QStringLiteral(" END"),
                       fromDate);
            else
                q << sources.at(i);
            q << QStringLiteral(" AS g") << QString::number(i);
        }
        // Without detail filters a side's test reads its account only: it is
        // made once per account pair instead of once per line (the prefixes'
        // test narrows the lines as well, once a line).
        const bool perPair = bankAccountNo.isEmpty() && currency.isEmpty() && party.isEmpty() && department.isEmpty() &&
                             fundSource.isEmpty();
        if (!perPair) {
            q.bindAll(QStringLiteral(", ") + debitTest.text + QStringLiteral(" AS okno"), debitTest.params);
            q.bindAll(QStringLiteral(", ") + creditTest.text + QStringLiteral(" AS okco"), creditTest.params);
        }
        // The sums before the period (vndt, ntt) and within it (vnd, nt).
        if (hasBeforePeriod) {
            // amount, its sum before the period, its sum within it
            const char* sums[][3] = {{"c.Sotienvnd", "vndt", "vnd"}, {"c.Sotienngoaite", "ntt", "nt"}};
            for (const auto& s : sums)
                q.bind(QStringLiteral(", total(CASE WHEN ") + beforeStart + QStringLiteral(" THEN ") + QLatin1String(s[0]) +
                           QStringLiteral(" END) AS ") + QLatin1String(s[1]),
                       fromDate);
            for (const auto& s : sums)
                q.bind(QStringLiteral(", total(CASE WHEN ") + beforeStart + QStringLiteral(" THEN NULL ELSE ") +
                           QLatin1String(s[0]) + QStringLiteral(" END) AS ") + QLatin1String(s[2]),
                       fromDate);
        } else {
            q << QStringLiteral(", 0 AS vndt, 0 AS ntt, total(c.Sotienvnd) AS vnd, total(c.Sotienngoaite) AS nt");
        }
        // Where no account prefix narrows the lines and the walk reads a
        // column that index lacks (a grouping column, a detail filter, the
        // caller's condition), every line is read in the table's order: the
        // index's order would fetch each line's row by a lookup of its own,
        // scattered over the table.
        // So is it where the prefixes' lines are so large a share of the
        // year that the lookups cost more than reading every line.
        const bool readsOutsideIndex = !sources.isEmpty() || byPrefix || !perPair || !extraCondition.trimmed().isEmpty();
        const bool inTableOrder = readsOutsideIndex && (!byPrefix || prefixesCoverMuch());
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
        q << QStringLiteral(" GROUP BY tkno, tkco");
        for (int i = 0; i < sources.size(); ++i)
            q << QStringLiteral(", g") << QString::number(i);
        if (!perPair) {
            q << QStringLiteral(", okno, okco");
            if (!byPrefix)
                q << QStringLiteral(" HAVING okno OR okco");
        }
        q << u')';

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
              << QStringLiteral(" FROM g WHERE ");
            if (perPair) {
                const Sql test = sideTest(side, account);
                q.bindAll(test.text, test.params);
            } else {
                q << (debit ? QStringLiteral("okno") : QStringLiteral("okco"));
            }
        }
        return run(q);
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

bool buildSummary(const WriteContext& ctx, Notifier& notifier, const QString& fromKey, const QString& toKey, const AccountFilter& accountFilter,
                  const QString& bankAccountNo, const QString& currency, const QString& party,
                  const QString& department, const QString& fundSource, const QString& extraCondition,
                  const QString& grouping, bool skipClosing, const QVariantList& conditionParams,
                  const QStringList& detailCodes = {})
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
    bool ok = tx.ok() && emptyTables() && builder.stageOpening();
    const bool hasBeforePeriod = fromKey > ctx.year + QStringLiteral("0101");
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
