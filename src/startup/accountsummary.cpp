/*
 * Builds a summary by account, or by other chosen columns, for a period: opening balances,
 * postings before and within the period, and balances netted to the debit or the credit side.
 * lapTongHop checks the grouping columns, fills a TongHop object and runs its steps in a fixed
 * order: moDau and butToan put raw rows into tonghoptaikhoantemp, tongHop adds them up into
 * tonghoptaikhoan, and buTru computes the balances there. Both tables are shared between calls and
 * emptied at the start and again on failure, so a new call replaces the figures of the last one.
 */
#include "startup/accountsummary.h"

#include "platform/db/session.h"
#include "platform/text/vntext.h"
#include "startup/globals.h"
#include "startup/log.h"
#include "startup/messages.h"

namespace {

// Written straight into the SQL of butToan between apostrophes, so it must contain none. It also
// has to fit the pattern %t nam% used there, by which a dong line is told from a foreign one.
const QString kDong = QStringLiteral("Đồng Việt Nam");

// Where a column is read from: the debit side of a line, its credit side, or
// an opening balance row.
enum class Nguon { No, Co, DauNam };

// The summary columns a caller may group by, with the source column of each
// side; an empty source means the rows of that source leave it at its default.
struct CotNhom {
    // This name is the column in both summary tables, except that matk is called matktmp in the
    // temporary one. The SQL takes the name from here and not the caller's spelling.
    const char* ten;
    const char* no;
    const char* co;
    const char* dauNam;
    bool truocKy; // selected by the before-period statements
};

// The matk row has no sources because its expression depends on the group length and comes from
// nhomTK. The row has to stay, as lapTongHop falls back on it when no column is given. Where the
// opening source is empty, as for IDNSNN, opening balances fall under the column's default value.
const CotNhom kCot[] = {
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

const CotNhom* timCot(const QString& ten)
{
    // The result points into kCot, so MATK and matk give the same pointer, and lapTongHop can drop
    // a repeated column by comparing pointers.
    for (const CotNhom& c : kCot)
        if (ten.compare(QLatin1String(c.ten), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// SQL text with its parameters in order.
struct Sql {
    // Values are matched with the ? marks by position, so text and params have to grow in step.
    // bind and bindAll add both at once.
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

// Pattern of our like() for "contains exactly this text".
QString chua(const QString& v)
{
    // The text 50% becomes %50\%%, where only the outer two % are wildcards. The statements use
    // LIKE without an ESCAPE clause, for which SQLite's built-in LIKE knows no escape character,
    // so the backslashes depend on the program's own like().
    QString e;
    for (QChar ch : v) {
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            e += u'\\';
        e += ch;
    }
    return u'%' + e + u'%';
}

// The account criterion after parsing: all accounts, the non-blank ones, one pattern, two
// patterns, or a list of codes. doDai is the length to which accounts are cut for grouping, under
// any kind; with 3, the accounts 1111 and 1112 both count under 111.
struct TaiKhoan {
    enum Kieu { TatCa, KhacRong, MotMau, HaiMau, DanhSach } kieu = TatCa;
    QStringList danhSach; // whole codes of one length (DanhSach)
    QString a, b; // account patterns of the old engine, "*" appended
    QString tienToA, tienToB; // plain prefixes, when the pattern is one
    int doDai = 3;
};

// The plain prefix that a pattern stands for ("111", "111*"), or "" when it
// holds other wildcards; a prefix lets the account index narrow the lines.
QString tienTo(const QString& mau)
{
    // The inputs 111 and 111** both give 111, while 11?1 gives an empty text. A pattern of * alone
    // also ends up empty, and butToan then tests the pattern without a range.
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
void theoTienTo(QString& sql, db::Params& params, const QString& cot, const QString& p)
{
    // For 111 the range takes in 111 and 1112 and ends before 112. The parenthesis opened here
    // stays open and the text ends in AND: the caller has to add the LIKE test, which still
    // decides, and close it.
    sql += QStringLiteral("(%1 >= ? AND %1 < ? AND ").arg(cot);
    params << p << p + QChar(0xFFFF);
}

TaiKhoan phanTichTaiKhoan(const QString& loc)
{
    TaiKhoan t;
    // No text means all accounts, grouped by the default length of three characters. The words
    // "not empty" below keep that length too.
    if (loc.isEmpty())
        return t;
    if (loc.compare(QLatin1String("not empty"), Qt::CaseInsensitive) == 0) {
        t.kieu = TaiKhoan::KhacRong;
        return t;
    }
    // Only the first comma splits the text, so there are at most two patterns.
    const int phay = loc.indexOf(u',');
    // Blanks around a typed prefix never belong to an account code.
    const QString a = (phay < 0 ? loc : loc.left(phay)).trimmed();
    // The group length is that of the first pattern as typed, wildcards counted: 11?1 groups by
    // four characters. For 111,1121 it is three, so accounts found by the second pattern are
    // summed under 112.
    t.doDai = int(a.size());
    t.a = vntext::jetPatternToLike(a + u'*');
    t.tienToA = tienTo(a);
    if (phay < 0) {
        t.kieu = TaiKhoan::MotMau;
    } else {
        t.kieu = TaiKhoan::HaiMau;
        const QString b = loc.mid(phay + 1).trimmed();
        t.b = vntext::jetPatternToLike(b + u'*');
        t.tienToB = tienTo(b);
    }
    return t;
}

// Holds the criteria of one run and writes the SQL of its steps. The public fields have to be set
// before the first step, and the temporary table has to be empty, because moDau and butToan only
// add rows. tongHop then reads those rows, and buTru works on what tongHop wrote.
class TongHop {
public:
    TongHop(db::Session& s, const QString& tc, const QString& ht) : s_(s), tc_(tc), ht_(ht) {}

    // The dates are compared as text, in the form 20240131. dieuKien is put behind the other
    // conditions as it is, so a text that is not empty has to begin with its own AND. It goes both
    // into the opening statement, with the alias s, and into the posting statements, with c and h,
    // so its columns cannot carry an alias. Its values are bound again in each of them.
    QString tuNgay, denNgay, soHieuTK, loaiTien, doiTuong, phongBan, nguonKP, dieuKien;
    db::Params thamSoDieuKien;
    bool boKetChuyen = false;
    TaiKhoan tk;
    QList<const CotNhom*> nhom;

    bool moDau()
    {
        // Copies the opening balances row by row without grouping, which tongHop does later. A
        // missing amount becomes 0.
        Sql q;
        q << QStringLiteral("INSERT INTO ") << ht_ << QStringLiteral(".tonghoptaikhoantemp (sodudaunamvndnotmp,"
                                                                       " sodudaunamvndcotmp, sodudaunamngoaitenotmp,"
                                                                       " sodudaunamngoaitecotmp");
        QString chon = QStringLiteral(" SELECT ifnull(s.sodudaunamvndno,0), ifnull(s.sodudaunamvndco,0),"
                                      " ifnull(s.sodudaunamngoaiteno,0), ifnull(s.sodudaunamngoaiteco,0)");
        for (const CotNhom* c : nhom) {
            // A column without an opening source is left out of the insert list and the select
            // list alike. The two lists have to keep the same length and order.
            const QString bieuThuc = matk(c) ? nhomTK(QStringLiteral("s.matk")) : QLatin1String(c->dauNam);
            if (bieuThuc.isEmpty())
                continue;
            q << u',' << (matk(c) ? QStringLiteral("matktmp") : QLatin1String(c->ten));
            chon += u',' + bieuThuc;
        }
        q << u')' << chon << QStringLiteral(" FROM ") << tc_ << QStringLiteral(".sodudaunam s WHERE ");
        switch (tk.kieu) {
        // Besides leaving out missing accounts, this gives the WHERE its first term: the filters
        // added by locChiTiet begin with AND and could not stand alone.
        case TaiKhoan::TatCa: q << QStringLiteral("s.matk IS NOT NULL"); break;
        case TaiKhoan::KhacRong: q << QStringLiteral("trim(s.matk)<>''"); break;
        case TaiKhoan::MotMau: q.bind(QStringLiteral("s.matk LIKE ?"), tk.a); break;
        case TaiKhoan::HaiMau:
            q.bind(QStringLiteral("(s.matk LIKE ?"), tk.a).bind(QStringLiteral(" OR s.matk LIKE ?)"), tk.b);
            break;
        case TaiKhoan::DanhSach:
            q << nhomTK(QStringLiteral("s.matk")) << trongDanhSach(q);
            break;
        }
        locChiTiet(q, Nguon::DauNam);
        q.bindAll(dieuKien, thamSoDieuKien);
        return chay(q);
    }

    // One posting statement. truocKy: before the period; theoTien: grouped
    // by currency, where a transfer between a dong and a foreign-currency cash
    // or bank account counts under dong and, within the period, without its
    // foreign amount.
    bool butToan(Nguon ben, bool truocKy, bool theoTien)
    {
        const bool no = ben == Nguon::No;
        // This local tk is the account column of the side being read and hides the member tk, so
        // the account criterion has to be reached as this->tk below.
        const QString tk = no ? QStringLiteral("c.Matkno") : QStringLiteral("c.Matkco");
        // An empty or missing currency is dong's; a line whose accounts
        // cannot be tested is no transfer.
        const QString chuyen =
            QStringLiteral("ifnull(") +
            // '11?1' and '11?2' tested by their characters: the same lines as
            // the patterns, without a pattern match per line.
            (no ? QStringLiteral("(substr(c.Matkno,1,2)='11' AND substr(c.Matkno,4,1)='1' AND substr(c.Matkco,1,2)='11'"
                                 " AND substr(c.Matkco,4,1)='2'")
                : QStringLiteral("(substr(c.Matkno,1,2)='11' AND substr(c.Matkno,4,1)='2' AND substr(c.Matkco,1,2)='11'"
                                 " AND substr(c.Matkco,4,1)='1'")) +
            QStringLiteral(" AND ifnull(c.Loaitien,'') NOT LIKE '%t nam%'),0)");
        Sql q;
        q << QStringLiteral("INSERT INTO ") << ht_ << QStringLiteral(".tonghoptaikhoantemp (");
        const QString hau = no ? QStringLiteral("notmp") : QStringLiteral("cotmp");
        const QString truoc = truocKy ? QStringLiteral("sophatsinhdauky") : QStringLiteral("sophatsinh");
        // The same code fills four pairs of columns. For the debit side before the period, the
        // names come out as sophatsinhdaukyvndnotmp and sophatsinhdaukyngoaitenotmp, which tongHop
        // reads by these spellings.
        q << truoc << QStringLiteral("vnd") << hau << u',' << truoc << QStringLiteral("ngoaite") << hau;
        // The dong side of a transfer within the period carries no foreign amount.
        QString chon = QStringLiteral(" SELECT total(c.Sotienvnd), ") +
                       (theoTien && !truocKy
                            ? QStringLiteral("total(CASE WHEN ") + chuyen + QStringLiteral(" THEN 0 ELSE c.Sotienngoaite END)")
                            : QStringLiteral("total(c.Sotienngoaite)"));
        QStringList nhomTheo;
        for (const CotNhom* c : nhom) {
            // A skipped column is missing from the insert list, the select list and the grouping
            // together, and the before-period rows keep its default value.
            if (truocKy && !c->truocKy)
                continue;
            QString bieuThuc;
            if (matk(c))
                bieuThuc = nhomTK(tk);
            else
                bieuThuc = QLatin1String(no ? c->no : c->co);
            q << u',' << (matk(c) ? QStringLiteral("matktmp") : QLatin1String(c->ten));
            // Take a line within the period with debit 1111, credit 1122 and currency USD. The
            // debit pass sees the transfer and puts the row under dong with foreign amount 0; the
            // credit pass tests the opposite pair, finds no transfer and leaves 1122 under USD
            // with its foreign amount. A CASE result has no collation of its own, so NOCASE is
            // named to keep spellings that differ only in case in one group.
            if (theoTien && QLatin1String(c->ten) == QLatin1String("loaitien"))
                bieuThuc = QStringLiteral("(CASE WHEN ") + chuyen + QStringLiteral(" THEN '") + kDong +
                           QStringLiteral("' ELSE ") + bieuThuc + QStringLiteral(" END) COLLATE NOCASE");
            chon += u',' + bieuThuc;
            nhomTheo << bieuThuc;
        }
        q << u')' << chon;
        q << QStringLiteral(" FROM ") << tc_ << QStringLiteral(".chitietct c JOIN ") << tc_
          << QStringLiteral(".chungtu h ON h.id = c.idct WHERE ");
        // The two spans do not overlap: a voucher dated tuNgay counts within the period, one of
        // the day before counts before it. denNgay itself is included.
        if (truocKy)
            q.bind(QStringLiteral("h.ngayctchuan < ?"), tuNgay);
        else
            q.bind(QStringLiteral("h.ngayctchuan >= ?"), tuNgay).bind(QStringLiteral(" AND h.ngayctchuan <= ?"), denNgay);
        // Adds one pattern test on the account column. With a prefix it becomes a range and a LIKE
        // inside one pair of parentheses and binds three values: the prefix, the upper end and the
        // pattern.
        const auto mau = [&](const QString& like, const QString& tienTo) {
            if (tienTo.isEmpty()) {
                q.bind(tk + QStringLiteral(" LIKE ?"), like);
                return;
            }
            theoTienTo(q.text, q.params, tk, tienTo);
            q.bind(tk + QStringLiteral(" LIKE ?)"), like);
        };
        switch (this->tk.kieu) {
        // The date condition already opens the WHERE, so taking all accounts needs no term of its
        // own here, unlike in moDau.
        case TaiKhoan::TatCa: break;
        case TaiKhoan::KhacRong: q << QStringLiteral(" AND trim(") << tk << QStringLiteral(")<>''"); break;
        case TaiKhoan::MotMau:
            q << QStringLiteral(" AND ");
            mau(this->tk.a, this->tk.tienToA);
            break;
        case TaiKhoan::HaiMau:
            // The two patterns need parentheses of their own. AND binds tighter than OR, so
            // without them the lines of the second pattern would escape the date limits.
            q << QStringLiteral(" AND (");
            mau(this->tk.a, this->tk.tienToA);
            q << QStringLiteral(" OR ");
            mau(this->tk.b, this->tk.tienToB);
            q << u')';
            break;
        case TaiKhoan::DanhSach:
            q << QStringLiteral(" AND ") << nhomTK(tk) << trongDanhSach(q);
            break;
        }
        locChiTiet(q, ben);
        // The extra condition follows the fixed filters, and its values follow theirs. The IS NOT
        // of the closing-voucher test below counts a missing IDnganhangno as different from 9999;
        // with <> the comparison would be NULL and the line would be lost.
        q.bindAll(dieuKien, thamSoDieuKien);
        // A line without the mark is no closing voucher's line.
        if (boKetChuyen)
            q << QStringLiteral(" AND c.IDnganhangno IS NOT 9999");
        // nhomTheo is empty when the chosen columns are all left out before the period, as with
        // loai and khoan alone. An aggregate without GROUP BY returns one row even when it finds
        // no lines, and HAVING holds that row back.
        if (!nhomTheo.isEmpty())
            q << QStringLiteral(" GROUP BY ") << nhomTheo.join(u',');
        else
            q << QStringLiteral(" HAVING count(*) > 0"); // no lines, no row
        return chay(q);
    }

    bool tongHop()
    {
        // Rounding comes after adding, so small fractions still count: three rows of 0.4 give 1,
        // where rounding each row first would give 0. total skips missing values and returns 0
        // when there are no others, so buTru finds a number in each column filled here.
        Sql q;
        q << QStringLiteral("INSERT INTO ") << ht_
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
        for (const CotNhom* c : nhom) {
            const QString nguon = matk(c) ? QStringLiteral("matktmp") : QLatin1String(c->ten);
            q << u',' << QLatin1String(c->ten);
            chon += u',' + nguon;
            nhomTheo << nguon;
        }
        // The grouping list cannot be empty here, because lapTongHop puts in matk when no column
        // is named. An empty list would leave GROUP BY without a term.
        q << u')' << chon << QStringLiteral(" FROM ") << ht_ << QStringLiteral(".tonghoptaikhoantemp GROUP BY ")
          << nhomTheo.join(u',');
        return chay(q);
    }

    // The statements depend on their order: the third sets the running totals that the last two
    // read. The conditions of each pair, >= and <, exclude each other and leave no gap, so a row
    // gets its balance from just one of the two, which also sets the opposite side to 0.
    bool buTru()
    {
        // Example: opening debit 500, then debit 100 and credit 800 before the period. 600 is less
        // than 800, so the period starts with credit 200 and debit 0. Debit 300 and credit 50
        // within the period bring the running totals to 400 and 850. 500 + 400 is at least 850, so
        // the closing balance is debit 50.
        const QString t = QStringLiteral("UPDATE ") + ht_ + QStringLiteral(".tonghoptaikhoan SET ");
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
            if (!s_.exec(l))
                return false;
        return true;
    }

private:
    static bool matk(const CotNhom* c) { return QLatin1String(c->ten) == QLatin1String("matk"); }

    // " IN (?, ...)" over the listed codes, their values bound in order.
    QString trongDanhSach(Sql& q) const
    {
        // The values go into q at once, but the text is only returned, so the caller has to append
        // it before binding anything else. An empty list gives IN (), which SQLite accepts and
        // which matches nothing.
        QStringList marks;
        for (const QString& c : tk.danhSach) {
            marks << QStringLiteral("?");
            q.params << c;
        }
        return QStringLiteral(" IN (") + marks.join(u',') + u')';
    }

    QString nhomTK(const QString& cot) const
    {
        // The list test compares this cut account and not the full one, so with length 3 account
        // 1111 counts under the listed code 111.
        return QStringLiteral("substr(%1,1,%2)").arg(cot).arg(tk.doDai);
    }

    void locChiTiet(Sql& q, Nguon ben) const
    {
        // Picks the column for the side being read. Empty criteria add nothing. soHieuTK, loaiTien
        // and nguonKP have to equal the column, while phongBan and doiTuong need only occur
        // somewhere in it.
        auto cot = [&](const char* no, const char* co, const char* dn) {
            return QLatin1String(ben == Nguon::No ? no : ben == Nguon::Co ? co : dn);
        };
        if (!soHieuTK.isEmpty())
            q.bind(QStringLiteral(" AND ") +
                       cot("c.SHtaikhoannganhangno", "c.SHtaikhoannganhangco", "s.SHtaikhoannganhang") +
                       QStringLiteral(" = ?"),
                   soHieuTK);
        if (!loaiTien.isEmpty())
            q.bind(QStringLiteral(" AND ") + cot("c.Loaitien", "c.Loaitien", "s.loaitien") + QStringLiteral(" = ?"),
                   loaiTien);
        if (!phongBan.isEmpty())
            q.bind(QStringLiteral(" AND ") + cot("c.Tenphongbanno", "c.Tenphongbanco", "s.tenphongban") +
                       QStringLiteral(" LIKE ?"),
                   chua(phongBan));
        if (!doiTuong.isEmpty())
            q.bind(QStringLiteral(" AND ") + cot("c.Tendoituongno", "c.Tendoituongco", "s.tendoituong") +
                       QStringLiteral(" LIKE ?"),
                   chua(doiTuong));
        if (!nguonKP.isEmpty())
            q.bind(QStringLiteral(" AND ") + cot("c.tennguonkinhphino", "c.Tennguonkinhphico", "s.tennguonkinhphi") +
                       QStringLiteral(" = ?"),
                   nguonKP);
    }

    bool chay(const Sql& q) { return s_.exec(q.text, q.params); }

    db::Session& s_;
    QString tc_, ht_;
};

} // namespace

namespace {

bool lapTongHop(const QString& tuNgay, const QString& denNgay, const TaiKhoan& taiKhoan,
                const QString& soHieuTKNganHang, const QString& loaiTien, const QString& doiTuong,
                const QString& phongBan, const QString& nguonKinhPhi, const QString& dieuKienThem,
                const QString& nhom, bool boCTKetChuyen, const QVariantList& thamSoDieuKien)
{
    SharedState& g = G();
    const auto baoLoi = [](const QString& chiTiet) {
        GhiLog(QStringLiteral("LapTongHopTaiKhoan : ") + chiTiet);
        HienThongBao(QStringLiteral("Gặp lỗi khi đang lập số liệu tổng hợp tài khoản! ") + chiTiet,
                     QStringLiteral("ok"));
        return false;
    };
    db::Session* s = g.gDbTaiChinh.session();
    // Both files have to be open on the same session, because moDau and butToan read from one
    // schema and write to the other in a single statement.
    if (!s || !g.gDbTaiChinh.isOpen() || !g.gDbHTLocal.isOpen() || g.gDbHTLocal.session() != s)
        return baoLoi(QStringLiteral("Chưa mở file dữ liệu."));
    const QString tc = g.gDbTaiChinh.schemaName();
    const QString ht = g.gDbHTLocal.schemaName();
    const auto xoa = [&] {
        return s->exec(QStringLiteral("DELETE FROM %1.tonghoptaikhoan").arg(ht)) &&
               s->exec(QStringLiteral("DELETE FROM %1.tonghoptaikhoantemp").arg(ht));
    };

    TongHop th(*s, tc, ht);
    // Empty parts between commas are passed over, and a text that holds only commas ends up
    // grouped by matk, like an empty one. The columns keep the order in which they were named.
    QString nhomVao = nhom.trimmed();
    if (nhomVao.isEmpty())
        nhomVao = QStringLiteral("matk");
    for (const QString& phan : nhomVao.split(u',')) {
        const QString ten = phan.trimmed();
        if (ten.isEmpty())
            continue;
        const CotNhom* c = timCot(ten);
        if (!c) {
            // The tables are emptied before the report, so that a caller going on regardless does
            // not read the figures of an earlier call as its own.
            xoa();
            return baoLoi(QStringLiteral("Không có cột ") + ten);
        }
        if (!th.nhom.contains(c))
            th.nhom << c;
    }
    if (th.nhom.isEmpty())
        th.nhom << timCot(QStringLiteral("matk"));

    th.tuNgay = tuNgay;
    th.denNgay = denNgay;
    th.soHieuTK = soHieuTKNganHang;
    th.loaiTien = loaiTien;
    th.doiTuong = doiTuong;
    th.phongBan = phongBan;
    th.nguonKP = nguonKinhPhi;
    th.dieuKien = dieuKienThem;
    th.thamSoDieuKien = thamSoDieuKien;
    th.boKetChuyen = boCTKetChuyen;
    th.tk = taiKhoan;
    const bool theoLoaiTien = nhom.contains(QLatin1String("loaitien"), Qt::CaseInsensitive);

    // The emptying stands before the transaction, so the rollback of a failed run does not bring
    // the old figures back.
    if (!xoa())
        return baoLoi(s->lastError());
    db::Transaction tx(*s);
    bool ok = tx.ok() && th.moDau();
    // A text comparison with the first day of the working year. For 2024, a period from 20240101
    // skips the before-period statements, while one from 20240301 runs them.
    const bool coTruocKy = tuNgay > g.gNamLamViec + QStringLiteral("0101");
    for (const bool truoc : {true, false}) {
        if (truoc && !coTruocKy)
            continue;
        // Debit and credit are read for each span, which makes four statements at most. After the
        // first failure && skips the remaining steps, so lastError still belongs to the step that
        // failed.
        for (const Nguon ben : {Nguon::No, Nguon::Co}) {
            ok = ok && th.butToan(ben, truoc, theoLoaiTien);
        }
    }
    ok = ok && th.tongHop() && th.buTru() && tx.commit();
    if (!ok) {
        // The error text is taken first, because the rollback and xoa run on the same session and
        // could replace it.
        const QString loi = s->lastError();
        tx.rollback();
        xoa();
        return baoLoi(loi);
    }
    // After a success the raw rows stay in the temporary table until the next call removes them.
    return true;
}

} // namespace

// taiKhoan may be empty, the words "not empty", one pattern, or two patterns with a comma between
// them. With 111,112 and the grouping matk,loaitien, the result has one row for each pair of
// account and currency that occurs.
bool LapTongHopTaiKhoan(const QString& tuNgay, const QString& denNgay, const QString& taiKhoan,
                        const QString& soHieuTKNganHang, const QString& loaiTien, const QString& doiTuong,
                        const QString& phongBan, const QString& nguonKinhPhi, const QString& dieuKienThem,
                        const QString& nhom, bool boCTKetChuyen, const QVariantList& thamSoDieuKien)
{
    return lapTongHop(tuNgay, denNgay, phanTichTaiKhoan(taiKhoan), soHieuTKNganHang, loaiTien, doiTuong, phongBan,
                      nguonKinhPhi, dieuKienThem, nhom, boCTKetChuyen, thamSoDieuKien);
}

// The codes need one common length, because the first one sets the cut. With 111 and 1121,
// accounts are cut to three characters, and 112 never equals 1121. An empty list selects no rows
// and leaves an empty summary. The empty grouping text passed on means grouping by matk.
bool LapTongHopTaiKhoanTheoMa(const QString& tuNgay, const QString& denNgay, const QStringList& maTaiKhoan,
                              bool boCTKetChuyen)
{
    TaiKhoan tk;
    tk.kieu = TaiKhoan::DanhSach;
    tk.danhSach = maTaiKhoan;
    tk.doDai = maTaiKhoan.isEmpty() ? 3 : int(maTaiKhoan.first().size());
    return lapTongHop(tuNgay, denNgay, tk, QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                      boCTKetChuyen, {});
}
