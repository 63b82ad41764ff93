#include "core/accountsummary.h"

#include "platform/db/recordset.h"
#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "core/likepattern.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"
#include "core/writefailure.h"

namespace {

const QString kDong = QStringLiteral("Đồng Việt Nam");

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
QString plainPrefix(const QString& mau)
{
    QString p = mau;
    while (p.endsWith(u'*'))
        p.chop(1);
    for (QChar c : p)
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            return QString();
    return p;
}

// "col >= prefix AND col < prefix + the highest character": the same lines
// as the prefix pattern under the column's case-folding order.
void prefixRange(QString& sql, db::Params& params, const QString& cot, const QString& p)
{
    sql += QStringLiteral("(%1 >= ? AND %1 < ? AND ").arg(cot);
    params << p << p + QChar(0xFFFF);
}

AccountFilter parseAccountFilter(const QString& loc)
{
    AccountFilter t;
    if (loc.isEmpty())
        return t;
    if (loc.compare(QLatin1String("not empty"), Qt::CaseInsensitive) == 0) {
        t.shape = AccountFilter::NotEmpty;
        return t;
    }
    const int phay = loc.indexOf(u',');
    // Blanks around a typed prefix never belong to an account code.
    const QString a = (phay < 0 ? loc : loc.left(phay)).trimmed();
    t.length = int(a.size());
    t.patternA = vntext::jetPatternToLike(a + u'*');
    t.prefixA = plainPrefix(a);
    if (phay < 0) {
        t.shape = AccountFilter::OnePattern;
    } else {
        t.shape = AccountFilter::TwoPatterns;
        const QString b = loc.mid(phay + 1).trimmed();
        t.patternB = vntext::jetPatternToLike(b + u'*');
        t.prefixB = plainPrefix(b);
    }
    return t;
}

class SummaryBuilder {
public:
    SummaryBuilder(db::Session& s, const QString& tc, const QString& ht) : session_(s), finance_(tc), work_(ht) {}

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
        QString chon = QStringLiteral(" SELECT ifnull(s.sodudaunamvndno,0), ifnull(s.sodudaunamvndco,0),"
                                      " ifnull(s.sodudaunamngoaiteno,0), ifnull(s.sodudaunamngoaiteco,0)");
        for (const GroupColumn* c : groups) {
            const QString bieuThuc = matk(c) ? accountHead(QStringLiteral("s.matk")) : QLatin1String(c->opening);
            if (bieuThuc.isEmpty())
                continue;
            q << u',' << (matk(c) ? QStringLiteral("matktmp") : QLatin1String(c->name));
            chon += u',' + bieuThuc;
        }
        q << u')' << chon << QStringLiteral(" FROM ") << finance_ << QStringLiteral(".sodudaunam s WHERE ");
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
    // theoTien: grouped by currency, where a transfer between a dong and a
    // foreign-currency cash or bank account counts under dong and, within the
    // period, without its foreign amount.
    bool stagePostings(bool coTruocKy, bool theoTien)
    {
        // A side's test: its account condition and the detail filters.
        const auto dieuKienBen = [&](Side ben, const QString& cot = {}) {
            const bool no = ben == Side::Debit;
            const QString tk = !cot.isEmpty() ? cot : no ? QStringLiteral("c.Matkno") : QStringLiteral("c.Matkco");
            Sql q;
            q << u'(';
            const auto mau = [&](const QString& like, const QString& tienTo) {
                if (tienTo.isEmpty()) {
                    q.bind(tk + QStringLiteral(" LIKE ?"), like);
                    return;
                }
                prefixRange(q.text, q.params, tk, tienTo);
                q.bind(tk + QStringLiteral(" LIKE ?)"), like);
            };
            switch (filter.shape) {
            case AccountFilter::All: q << QStringLiteral("1"); break;
            case AccountFilter::NotEmpty: q << QStringLiteral("trim(") << tk << QStringLiteral(")<>''"); break;
            case AccountFilter::OnePattern: mau(filter.patternA, filter.prefixA); break;
            case AccountFilter::TwoPatterns:
                q << u'(';
                mau(filter.patternA, filter.prefixA);
                q << QStringLiteral(" OR ");
                mau(filter.patternB, filter.prefixB);
                q << u')';
                break;
            case AccountFilter::CodeList:
                q << accountHead(tk) << inCodeList(q);
                break;
            }
            addDetailFilters(q, ben);
            q << u')';
            return q;
        };
        const Sql dkNo = dieuKienBen(Side::Debit), dkCo = dieuKienBen(Side::Credit);
        const bool theoChiMuc = filter.shape == AccountFilter::OnePattern || filter.shape == AccountFilter::TwoPatterns;

        // The raw source columns the sides group by, each once; those of the
        // columns the before-period postings do not carry are left empty on
        // the lines before the period.
        QStringList nguon, nguonTrongKy;
        const auto them = [&](const QString& cot, bool truocKy = true) {
            if (cot.isEmpty() || nguon.contains(cot))
                return;
            nguon << cot;
            if (!truocKy)
                nguonTrongKy << cot;
        };
        for (const GroupColumn* c : groups)
            if (!matk(c)) {
                them(QLatin1String(c->debit), c->beforePeriod);
                them(QLatin1String(c->credit), c->beforePeriod);
            }
        const bool chuyenTheoLoaiTien = theoTien;
        if (chuyenTheoLoaiTien)
            them(QStringLiteral("c.Loaitien"));
        const auto bien = [&](const QString& cot) { return QStringLiteral("g%1").arg(nguon.indexOf(cot)); };

        // Each line finds its voucher's date by the voucher's id (the join
        // filters most lines outside the period before the lookup); the lines
        // are walked in the account pairs' index, which also covers the
        // amounts, so that a summary without detail columns is summed as it
        // streams, with no sort. The voucher's columns come under names of
        // their own: the caller's condition names the lines' columns bare.
        const QString truoc = QStringLiteral("h.ct_ngay < ?");
        Sql q;
        q << QStringLiteral("WITH g AS MATERIALIZED (SELECT c.Matkno AS tkno, c.Matkco AS tkco");
        for (int i = 0; i < nguon.size(); ++i) {
            q << u',';
            if (nguonTrongKy.contains(nguon.at(i)) && coTruocKy)
                q.bind(QStringLiteral("CASE WHEN ") + truoc + QStringLiteral(" THEN NULL ELSE ") + nguon.at(i) +
                           QStringLiteral(" END"),
                       fromDate);
            else
                q << nguon.at(i);
            q << QStringLiteral(" AS g") << QString::number(i);
        }
        // Without detail filters a side's test reads its account only: it is
        // made once per account pair instead of once per line.
        const bool theoCap = !theoChiMuc && bankAccountNo.isEmpty() && currency.isEmpty() && party.isEmpty() &&
                             department.isEmpty() && fundSource.isEmpty();
        if (!theoCap) {
            q.bindAll(QStringLiteral(", ") + dkNo.text + QStringLiteral(" AS okno"), dkNo.params);
            q.bindAll(QStringLiteral(", ") + dkCo.text + QStringLiteral(" AS okco"), dkCo.params);
        }
        // The sums before the period (vndt, ntt) and within it (vnd, nt).
        if (coTruocKy) {
            // amount, its sum before the period, its sum within it
            const char* sums[][3] = {{"c.Sotienvnd", "vndt", "vnd"}, {"c.Sotienngoaite", "ntt", "nt"}};
            for (const auto& s : sums)
                q.bind(QStringLiteral(", total(CASE WHEN ") + truoc + QStringLiteral(" THEN ") + QLatin1String(s[0]) +
                           QStringLiteral(" END) AS ") + QLatin1String(s[1]),
                       fromDate);
            for (const auto& s : sums)
                q.bind(QStringLiteral(", total(CASE WHEN ") + truoc + QStringLiteral(" THEN NULL ELSE ") +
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
        const bool readsOutsideIndex = !nguon.isEmpty() || !theoCap || !extraCondition.trimmed().isEmpty();
        const bool theoThuTuBang = readsOutsideIndex && (!theoChiMuc || prefixesCoverMuch());
        q << QStringLiteral(" FROM ") << finance_
          << (theoThuTuBang ? QStringLiteral(".chitietct c NOT INDEXED") : QStringLiteral(".chitietct c"))
          << QStringLiteral(" CROSS JOIN (SELECT id AS ct_id, ngayctchuan AS ct_ngay FROM ") << finance_
          << QStringLiteral(".chungtu) h ON h.ct_id = c.idct WHERE ");
        if (coTruocKy)
            q.bind(QStringLiteral("h.ct_ngay <= ?"), toDate);
        else
            q.bind(QStringLiteral("h.ct_ngay >= ?"), fromDate).bind(QStringLiteral(" AND h.ct_ngay <= ?"), toDate);
        // Account prefixes narrow the lines through the account indexes;
        // other side tests are kept per group rather than tried per line.
        if (theoChiMuc) {
            q.bindAll(QStringLiteral(" AND (") + dkNo.text + QStringLiteral(" OR "), dkNo.params);
            q.bindAll(dkCo.text + u')', dkCo.params);
        }
        q.bindAll(extraCondition, conditionParams);
        // A line without the mark is no closing voucher's line.
        if (skipClosing)
            q << QStringLiteral(" AND c.IDnganhangno IS NOT 9999");
        q << QStringLiteral(" GROUP BY tkno, tkco");
        for (int i = 0; i < nguon.size(); ++i)
            q << QStringLiteral(", g") << QString::number(i);
        if (!theoCap) {
            q << QStringLiteral(", okno, okco");
            if (!theoChiMuc)
                q << QStringLiteral(" HAVING okno OR okco");
        }
        q << u')';

        QStringList cotDich{QStringLiteral("sophatsinhdaukyvndnotmp"), QStringLiteral("sophatsinhdaukyngoaitenotmp"),
                            QStringLiteral("sophatsinhvndnotmp"), QStringLiteral("sophatsinhngoaitenotmp"),
                            QStringLiteral("sophatsinhdaukyvndcotmp"), QStringLiteral("sophatsinhdaukyngoaitecotmp"),
                            QStringLiteral("sophatsinhvndcotmp"), QStringLiteral("sophatsinhngoaitecotmp")};
        for (const GroupColumn* c : groups)
            cotDich << (matk(c) ? QStringLiteral("matktmp") : QLatin1String(c->name));
        q << QStringLiteral(" INSERT INTO ") << work_ << QStringLiteral(".tonghoptaikhoantemp (") << cotDich.join(u',')
          << u')';
        for (const Side ben : {Side::Debit, Side::Credit}) {
            const bool no = ben == Side::Debit;
            const QString tk = no ? QStringLiteral("tkno") : QStringLiteral("tkco");
            // A dong / foreign transfer between cash or bank accounts, told by
            // the characters of both accounts; an empty currency is dong's.
            const QString loai = chuyenTheoLoaiTien ? bien(QStringLiteral("c.Loaitien")) : QString();
            const QString chuyen =
                chuyenTheoLoaiTien
                    ? QStringLiteral("ifnull(") +
                          (no ? QStringLiteral("(substr(tkno,1,2)='11' AND substr(tkno,4,1)='1' AND substr(tkco,1,2)='11'"
                                               " AND substr(tkco,4,1)='2'")
                              : QStringLiteral("(substr(tkno,1,2)='11' AND substr(tkno,4,1)='2' AND substr(tkco,1,2)='11'"
                                               " AND substr(tkco,4,1)='1'")) +
                          QStringLiteral(" AND ifnull(") + loai + QStringLiteral(",'') NOT LIKE '%t nam%'),0)")
                    : QString();
            const QString ntKy = theoTien ? QStringLiteral("CASE WHEN ") + chuyen + QStringLiteral(" THEN 0 ELSE nt END")
                                          : QStringLiteral("nt");
            QStringList amounts{QStringLiteral("vndt"), QStringLiteral("ntt"), QStringLiteral("vnd"), ntKy};
            QStringList chon;
            if (no)
                chon << amounts << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0");
            else
                chon << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << amounts;
            for (const GroupColumn* c : groups) {
                QString e;
                if (matk(c)) {
                    e = accountHead(tk);
                } else {
                    e = bien(QLatin1String(no ? c->debit : c->credit));
                    if (theoTien && QLatin1String(c->name) == QLatin1String("loaitien"))
                        e = QStringLiteral("CASE WHEN ") + chuyen + QStringLiteral(" THEN '") + kDong +
                            QStringLiteral("' ELSE ") + e + QStringLiteral(" END");
                }
                chon << e;
            }
            q << (no ? QStringLiteral(" SELECT ") : QStringLiteral(" UNION ALL SELECT ")) << chon.join(u',')
              << QStringLiteral(" FROM g WHERE ");
            if (theoCap) {
                const Sql dk = dieuKienBen(ben, tk);
                q.bindAll(dk.text, dk.params);
            } else {
                q << (no ? QStringLiteral("okno") : QStringLiteral("okco"));
            }
        }
        return run(q);
    }

    // The summary rows from the staged postings; matkTheo: the account as
    // the rows group it (the staged account when empty), chon: the staged
    // rows taken (all when empty).
    bool summarize(const QString& matkTheo = {}, const Sql& chon_ = {})
    {
        Sql q;
        q << QStringLiteral("INSERT INTO ") << work_
          << QStringLiteral(".tonghoptaikhoan (sodudaunamvndno, sodudaunamvndco, sodudaunamngoaiteno,"
                            " sodudaunamngoaiteco, sophatsinhdaukyvndno, sophatsinhdaukyvndco,"
                            " sophatsinhdaukyngoaiteno, sophatsinhdaukyngoaiteco, sophatsinhvndno, sophatsinhvndco,"
                            " sophatsinhngoaiteno, sophatsinhngoaiteco");
        QString chon = QStringLiteral(
            " SELECT round(total(sodudaunamvndnotmp)), round(total(sodudaunamvndcotmp)),"
            " round(total(sodudaunamngoaitenotmp)), round(total(sodudaunamngoaitecotmp)),"
            " round(total(sophatsinhdaukyvndnotmp)), round(total(sophatsinhdaukyvndcotmp)),"
            " round(total(sophatsinhdaukyngoaitenotmp)), round(total(sophatsinhdaukyngoaitecotmp)),"
            " round(total(sophatsinhvndnotmp)), round(total(sophatsinhvndcotmp)),"
            " round(total(sophatsinhngoaitenotmp)), round(total(sophatsinhngoaitecotmp))");
        QStringList nhomTheo;
        for (const GroupColumn* c : groups) {
            const QString nguon = matk(c) ? (matkTheo.isEmpty() ? QStringLiteral("matktmp") : matkTheo) : QLatin1String(c->name);
            q << u',' << QLatin1String(c->name);
            chon += u',' + nguon;
            nhomTheo << nguon;
        }
        q << u')' << chon << QStringLiteral(" FROM ") << work_ << QStringLiteral(".tonghoptaikhoantemp");
        q.bindAll(chon_.text, chon_.params);
        q << QStringLiteral(" GROUP BY ") << nhomTheo.join(u',');
        return run(q);
    }

    bool settleBalances()
    {
        const QString t = QStringLiteral("UPDATE ") + work_ + QStringLiteral(".tonghoptaikhoan SET ");
        // A tie, zero included, stands on the debit side; the foreign balance
        // follows the side of the dong balance.
        const QString lenh[] = {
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
        for (const QString& l : lenh)
            if (!session_.exec(l))
                return false;
        return true;
    }

private:
    static bool matk(const GroupColumn* c) { return QLatin1String(c->name) == QLatin1String("matk"); }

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

    QString accountHead(const QString& cot) const
    {
        return QStringLiteral("substr(%1,1,%2)").arg(cot).arg(filter.length);
    }

    void addDetailFilters(Sql& q, Side ben) const
    {
        auto cot = [&](const char* no, const char* co, const char* dn) {
            return QLatin1String(ben == Side::Debit ? no : ben == Side::Credit ? co : dn);
        };
        if (!bankAccountNo.isEmpty())
            q.bind(QStringLiteral(" AND ") +
                       cot("c.SHtaikhoannganhangno", "c.SHtaikhoannganhangco", "s.SHtaikhoannganhang") +
                       QStringLiteral(" = ?"),
                   bankAccountNo);
        if (!currency.isEmpty())
            q.bind(QStringLiteral(" AND ") + cot("c.Loaitien", "c.Loaitien", "s.loaitien") + QStringLiteral(" = ?"),
                   currency);
        if (!department.isEmpty())
            q.bind(QStringLiteral(" AND ") + cot("c.Tenphongbanno", "c.Tenphongbanco", "s.tenphongban") +
                       QStringLiteral(" LIKE ?"),
                   likeContains(department));
        if (!party.isEmpty())
            q.bind(QStringLiteral(" AND ") + cot("c.Tendoituongno", "c.Tendoituongco", "s.tendoituong") +
                       QStringLiteral(" LIKE ?"),
                   likeContains(party));
        if (!fundSource.isEmpty())
            q.bind(QStringLiteral(" AND ") + cot("c.tennguonkinhphino", "c.Tennguonkinhphico", "s.tennguonkinhphi") +
                       QStringLiteral(" = ?"),
                   fundSource);
    }

    bool run(const Sql& q) { return session_.exec(q.text, q.params); }

    // Whether the lines of the account prefixes (both sides) are a large
    // share of all lines: a line found through an index costs about as much
    // as four read in the table's order.
    bool prefixesCoverMuch() const
    {
        QStringList tienTo{filter.prefixA};
        if (filter.shape == AccountFilter::TwoPatterns)
            tienTo << filter.prefixB;
        QStringList dem;
        db::Params thamSo;
        for (const QString& p : tienTo) {
            if (p.isEmpty())
                return false;
            for (const char* cot : {"Matkno", "Matkco"}) {
                dem << QStringLiteral("(SELECT count(*) FROM %1.chitietct WHERE %2 >= ? AND %2 < ?)").arg(finance_, QLatin1String(cot));
                thamSo << p << p + QChar(0xFFFF);
            }
        }
        const db::Recordset rs = session_.query(QStringLiteral("SELECT %1, (SELECT count(*) FROM %2.chitietct)")
                                              .arg(dem.join(QStringLiteral(" + ")), finance_),
                                          thamSo);
        return rs.recordCount() == 1 && rs.valueAt(0, 0).toDouble() * 4 >= rs.valueAt(0, 1).toDouble() &&
               rs.valueAt(0, 1).toDouble() > 0;
    }

    db::Session& session_;
    QString finance_, work_;
};

} // namespace

namespace {

bool hasDetailCodes(const QStringList& maChiTiet)
{
    return !maChiTiet.isEmpty();
}

bool buildSummary(const WriteContext& ctx, const QString& tuNgay, const QString& denNgay, const AccountFilter& taiKhoan,
                  const QString& soHieuTKNganHang, const QString& loaiTien, const QString& doiTuong,
                  const QString& phongBan, const QString& nguonKinhPhi, const QString& dieuKienThem,
                  const QString& nhom, bool boCTKetChuyen, const QVariantList& thamSoDieuKien,
                  const QStringList& maChiTiet = {})
{
    // The engine's words go to the log; the user is told, once for one
    // action, in the system's: the cause when it is one to act on (a full
    // disk, a file or folder without write permission, another machine's long
    // write), else that the summary failed.
    const auto fail = [&](const QString& chiTiet) {
        GhiLog(QStringLiteral("LapTongHopTaiKhoan : ") + chiTiet);
        const QString nguyenNhan = writeObstacleMessage(ctx);
        msg::tellOnce(nguyenNhan.isEmpty() ? QStringLiteral("Gặp lỗi khi đang lập số liệu tổng hợp tài khoản!")
                                           : nguyenNhan);
        return false;
    };
    db::Session* s = ctx.finance.session();
    if (!s || !ctx.finance.isOpen() || !ctx.work.isOpen() || ctx.work.session() != s)
        return fail(QStringLiteral("Chưa mở file dữ liệu."));
    const QString tc = ctx.finance.schemaName();
    const QString ht = ctx.work.schemaName();
    const auto emptyTables = [&] {
        return s->exec(QStringLiteral("DELETE FROM %1.tonghoptaikhoan").arg(ht)) &&
               s->exec(QStringLiteral("DELETE FROM %1.tonghoptaikhoantemp").arg(ht));
    };

    SummaryBuilder th(*s, tc, ht);
    QString nhomVao = nhom.trimmed();
    if (nhomVao.isEmpty())
        nhomVao = QStringLiteral("matk");
    for (const QString& phan : nhomVao.split(u',')) {
        const QString ten = phan.trimmed();
        if (ten.isEmpty())
            continue;
        const GroupColumn* c = findGroupColumn(ten);
        if (!c) {
            emptyTables();
            return fail(QStringLiteral("Không có cột ") + ten);
        }
        if (!th.groups.contains(c))
            th.groups << c;
    }
    if (th.groups.isEmpty())
        th.groups << findGroupColumn(QStringLiteral("matk"));

    th.fromDate = tuNgay;
    th.toDate = denNgay;
    th.bankAccountNo = soHieuTKNganHang;
    th.currency = loaiTien;
    th.party = doiTuong;
    th.department = phongBan;
    th.fundSource = nguonKinhPhi;
    th.extraCondition = dieuKienThem;
    th.conditionParams = thamSoDieuKien;
    th.skipClosing = boCTKetChuyen;
    th.filter = taiKhoan;
    if (hasDetailCodes(maChiTiet))
        th.filter.length = 64; // every account whole: the rows are cut afterwards
    const bool theoLoaiTien = nhom.contains(QLatin1String("loaitien"), Qt::CaseInsensitive);

    // Emptied and filled in one transaction of the work file alone: one
    // commit, with the shared files only read.
    WorkTransaction tx(*s);
    bool ok = tx.ok() && emptyTables() && th.stageOpening();
    const bool coTruocKy = tuNgay > ctx.year + QStringLiteral("0101");
    ok = ok && th.stagePostings(coTruocKy, theoLoaiTien);
    if (!hasDetailCodes(maChiTiet)) {
        ok = ok && th.summarize();
    } else {
        // Staged by whole account: the heads' rows, then a row per listed
        // code, each summed from the same staged postings.
        ok = ok && th.summarize(QStringLiteral("substr(matktmp,1,3)"));
        QMap<int, QStringList> theoDoDai;
        for (const QString& m : maChiTiet)
            theoDoDai[int(m.size())] << m;
        for (auto it = theoDoDai.cbegin(); ok && it != theoDoDai.cend(); ++it) {
            const QString matkTheo = QStringLiteral("substr(matktmp,1,%1)").arg(it.key());
            Sql chon;
            QStringList marks;
            for (const QString& m : it.value()) {
                marks << QStringLiteral("?");
                chon.params << m;
            }
            chon.text = QStringLiteral(" WHERE ") + matkTheo + QStringLiteral(" IN (") + marks.join(u',') + u')';
            ok = th.summarize(matkTheo, chon);
        }
    }
    ok = ok && th.settleBalances() && tx.commit();
    if (!ok) {
        const QString loi = s->lastError();
        tx.rollback();
        emptyTables();
        return fail(loi);
    }
    return true;
}

} // namespace

bool LapTongHopTaiKhoan(const WriteContext& ctx, const QString& tuNgay, const QString& denNgay,
                        const QString& taiKhoan, const QString& soHieuTKNganHang, const QString& loaiTien,
                        const QString& doiTuong, const QString& phongBan, const QString& nguonKinhPhi,
                        const QString& dieuKienThem, const QString& nhom, bool boCTKetChuyen,
                        const QVariantList& thamSoDieuKien)
{
    return buildSummary(ctx, tuNgay, denNgay, parseAccountFilter(taiKhoan), soHieuTKNganHang, loaiTien, doiTuong, phongBan,
                        nguonKinhPhi, dieuKienThem, nhom, boCTKetChuyen, thamSoDieuKien);
}

bool LapTongHopTaiKhoanTheoMa(const WriteContext& ctx, const QString& tuNgay, const QString& denNgay,
                              const QStringList& maTaiKhoan, bool boCTKetChuyen)
{
    AccountFilter tk;
    tk.shape = AccountFilter::CodeList;
    tk.codes = maTaiKhoan;
    tk.length = maTaiKhoan.isEmpty() ? 3 : int(maTaiKhoan.first().size());
    return buildSummary(ctx, tuNgay, denNgay, tk, QString(), QString(), QString(), QString(), QString(), QString(),
                        QString(), boCTKetChuyen, {});
}

bool LapTongHopTaiKhoanVaMaChiTiet(const WriteContext& ctx, const QString& tuNgay, const QString& denNgay,
                                   const QStringList& maChiTiet, bool boCTKetChuyen)
{
    return buildSummary(ctx, tuNgay, denNgay, parseAccountFilter(QStringLiteral("not empty")), QString(), QString(),
                        QString(), QString(), QString(), QString(), QString(), boCTKetChuyen, {}, maChiTiet);
}
