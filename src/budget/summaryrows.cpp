// Landscape rows from the subordinate units' reports: the unit kinds, the
// report's row and its level rows, the column of each line, and the merging
// of one unit's rows in the summary books. The rules work on rows in memory;
// the two routines at the end read the finance file and write the work table.
#include "budget/summaryrows.h"

#include "budget/budgetamounts.h"
#include "platform/db/packedrows.h"
#include "platform/db/preparedwrite.h"
#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/worktransaction.h"

#include <QtCore/QSet>

#include <algorithm>
#include <vector>
#include <array>
#include <cmath>
#include <map>
#include <memory>

namespace budget {

using K = KindCode;

namespace {

bool like(const char16_t* pattern, const QString& text)
{
    return vntext::jetLikeMatch(pattern, text);
}

// `b` is plain ASCII; so are the codes and kind words nearly always, compared
// letter by letter without a copy.
bool same(const QString& a, QLatin1String b)
{
    const bool ascii = std::all_of(a.begin(), a.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        return vntext::equalNoCase(a, QString(b));
    // Lengths are compared first, which also keeps b[i] in range in the loop below.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (QChar::toLower(a[i].unicode()) != QChar::toLower(char16_t(b[i].unicode())))
            return false;
    return true;
}

bool oneOf(const QString& word, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (same(word, QLatin1String(w)))
            return true;
    return false;
}

bool isSummaryTitle(KindCode kind)
{
    // These two kinds go through summaryLine and its unit-kind rules; the others go through
    // serviceLine or, for B20, assetRows.
    return isOneOf(kind, {K::S83, K::S84});
}

// The line column that holds a report's figures for the book.
QString amountColumnOf(KindCode kind)
{
    // Builder appends "coso", "cqqh" and "cqtn" to this name to reach the parts, so for S84 the
    // grassroots part is read from "soquyettoancoso".
    if (kind == K::S84 || isOneOf(kind, {K::B09, K::B17}))
        return QStringLiteral("soquyettoan");
    return QStringLiteral("sodutoan");
}

// The line columns a kind's rows read: a summary book's own column, its
// grassroots, district and province parts and the approved figures; all of
// them for the other forms.
QStringList amountsRead(KindCode kind)
{
    if (!isSummaryTitle(kind))
        return amountColumns();
    // buildRows fills a line's amounts from this list alone, so a column that Builder::add reads
    // must be named here. The last two hold the service units' share and the top agency's own
    // figure, which add() reads in both books.
    const QString a = amountColumnOf(kind);
    return {a, a + QLatin1String("coso"), a + QLatin1String("cqqh"), a + QLatin1String("cqtn"),
            QStringLiteral("soduyetdutoan"), QStringLiteral("soduyetquyettoan")};
}

// The input kinds whose reports a kind reads.
QList<KindCode> inputKindsOf(KindCode kind)
{
    // buildRows passes over chosen reports whose kind is not in this list, so an id of another
    // kind yields no row.
    if (kind == K::S83)
        return {K::B14, K::B15, K::B15c, K::B15b};
    if (kind == K::S84)
        return {K::B07, K::B08, K::B08c, K::B07b, K::B08b};
    return {kind};
}

// The leading number of an item code ("05" -> 5, "I" -> 0), blanks ignored.
int itemValue(const QString& code)
{
    int v = 0;
    for (QChar c : code) {
        if (c == u' ')
            continue;
        // Reading stops at the first character that is neither a blank nor a digit, so "43a" gives
        // 43. The bound keeps v from overflowing: a further digit is taken only while v is at most
        // 100000, so v never passes 1000009.
        if (!c.isDigit() || v > 100000)
            break;
        v = v * 10 + c.digitValue();
    }
    return v;
}

// The order is shared: levelPrefixes, kLevelCodes, Builder's levels and the started lists in
// rowsOfReport are all indexed by it, and the level rows come out in it. A new level needs its
// place in each of them.
enum Level { GrassrootsLevel, AboveGrassrootsLevel, ProvinceLevel, ServiceUnitLevel, LevelCount };

const std::array<QString, LevelCount>& levelPrefixes()
{
    static const std::array<QString, LevelCount> p = {QStringLiteral("CĐCS-"), QStringLiteral("CĐTCS-"),
                                                      QStringLiteral("CĐTN-"), QStringLiteral("ĐVSN-")};
    return p;
}
// regroupRows sorts by ploaibc first, so these values place the level rows among the units' own:
// 17 comes after the grassroots units' 11 to 15, 28 just before the cqqh agencies' 29, and 40
// before the cqtn agencies' 46. 50 is the code of the public-service units too.
constexpr std::array<int, LevelCount> kLevelCodes = {17, 28, 40, 50};

// One report being turned into rows.
struct Builder {
    // Held by reference, so the report must outlive the builder. rowsOfReport initializes the
    // members by position, and the column names and flags further down are computed from amount
    // and kind, so those two must stay declared before them.
    const InputReport& r;
    QString amount; // the line column of the book
    QString kind;   // the kind word
    QString ownName;
    LandscapeRow row;
    std::array<LandscapeRow, LevelCount> levels;
    // Which level rows this unit's kind may fill; level() drops a figure meant for any other.
    std::array<bool, LevelCount> started{};
    // The book's column of the grassroots, district and province figures.
    QString coso = amount + QLatin1String("coso"), cqqh = amount + QLatin1String("cqqh"),
            cqtn = amount + QLatin1String("cqtn");
    // The kind word's cases, told once a report rather than once a line.
    bool isCqqh = same(kind, QLatin1String("cqqh")), isCqtn = same(kind, QLatin1String("cqtn")),
         isCqkvr = same(kind, QLatin1String("cqkvr")), isDvtt = same(kind, QLatin1String("dvtt")),
         isNd = same(kind, QLatin1String("cosond")), isCty = oneOf(kind, {"cosocty", "cosovdt", "cosodnk"}),
         isHc = kind.startsWith(QLatin1String("cosohc"), Qt::CaseInsensitive),
         isCoso = kind.startsWith(QLatin1String("coso"), Qt::CaseInsensitive);

    bool grassroots() const { return kind.startsWith(QLatin1String("coso")); }
    bool agency() const { return isCqqh || isCqtn || isCqkvr; }
    // Gate for the figures that describe the unit at one point and must not add up over its
    // reports: items 1, 5, 11 and 17 to 21. Item 2 tests r.closing alone, so a report with a
    // nonzero idphongban can still give it.
    bool closing() const { return r.idphongban == 0 && r.closing; }

    // A figure of the line put into the report's row, replacing what the
    // column held; an empty line leaves the column as it is.
    void set(const ReportLine& l, const QString& column)
    {
        // When several lines lead to one column, the last one that holds a figure stays. Use add()
        // where lines are to be summed.
        if (l.holds(amount))
            row.set(column, l.amount(amount));
    }

    void level(Level lv, const QString& column, double v)
    {
        // A zero figure must not mark the level, since rowsOfReport puts out only marked level
        // rows; otherwise an agency without, say, grassroots figures would get an empty row for
        // them.
        if (v == 0 || !started[lv])
            return;
        LandscapeRow& x = levels[lv];
        x.add(column, v);
        x.tendonvibc = levelPrefixes()[lv] + r.tendonvi;
        x.ploaibc = kLevelCodes[lv];
        x.marked = true;
    }

    // TachBaoCaoTheoCap: the line's figure added into the report's row, an
    // agency's spread over its level rows.
    void add(const ReportLine& l, const QString& column)
    {
        // An agency's line is split and its total in the book's column is not used. With 300 in
        // the grassroots part, 50 in soduyetdutoan and 120 in the cqqh part, the grassroots row
        // gains 300, the service-unit row 50 and the report's own row 120.
        if (isCqqh) {
            level(GrassrootsLevel, column, l.amount(coso));
            level(ServiceUnitLevel, column, l.amount(QStringLiteral("soduyetdutoan")));
            if (const double v = l.amount(cqqh); v != 0)
                row.add(column, v);
        } else if (isCqtn) {
            level(GrassrootsLevel, column, l.amount(coso));
            level(AboveGrassrootsLevel, column, l.amount(cqqh));
            level(ServiceUnitLevel, column, l.amount(QStringLiteral("soduyetdutoan")));
            if (const double v = l.amount(cqtn); v != 0) {
                row.add(column, v);
                row.ploaibc = 46;
            }
        } else if (isCqkvr) {
            level(GrassrootsLevel, column, l.amount(coso));
            level(AboveGrassrootsLevel, column, l.amount(cqqh));
            level(ServiceUnitLevel, column, l.amount(QStringLiteral("soduyetdutoan")));
            level(ProvinceLevel, column, l.amount(cqtn));
            // The top agency's own figure is its approved settlement, in
            // both books.
            if (const double v = l.amount(QStringLiteral("soduyetquyettoan")); v != 0) {
                row.add(column, v);
                // The code table in rowsOfReport has no entry for cqkvr, so the row's ploaibc is 0
                // until a nonzero own figure comes through here.
                row.ploaibc = 60;
            }
        } else if (isDvtt) {
            row.add(column, l.amount(amount));
            row.ploaibc = 50;
        } else {
            // Grassroots units, and units whose type gave no kind word, keep the whole figure in
            // their one row.
            row.add(column, l.amount(amount));
        }
    }

    // The column step of a summary book's line.
    void summaryLine(const ReportLine& l)
    {
        // The trimmed copies are for building column names; the comparisons below mostly use the
        // codes as stored. For item 29 with sub-item 00 the line's own column is "f29", for item
        // 24 with 01 it is "f2401".
        const QString item = l.masomuc.trimmed(), subT = l.masotieumuc.trimmed();
        const QString& code = l.masomuc;
        const QString& sub = l.masotieumuc;
        // The line's own column, "f" and its codes, made where a case takes it.
        const auto own = [&] { return subT == QLatin1String("00") ? u'f' + item : u'f' + item + subT; };
        // An opening balance is taken only from a report in the opening list. If each report of
        // the span added its own, the same balance would be counted once per report when
        // regroupRows sums them.
        if (code == QLatin1String("26")) {
            if (r.opening)
                add(l, QStringLiteral("f26"));
            return;
        }
        const bool cty = isCty, hc = isHc, nd = isNd, dvtt = isDvtt, coso = isCoso;
        auto codeIs = [&](const char* c) { return same(code, QLatin1String(c)); };
        auto subIs = [&](const char* c) { return sub == QLatin1String(c); };
        // The number alone picks the case, so "5" and "05" arrive at the same one; where items
        // sharing a case differ, codeIs() then compares the code as text.
        const int v = itemValue(code);
        switch (v) {
        case 2:
            // Once per unit and kind: the unit count is its latest report's.
            if (r.closing)
                set(l, QStringLiteral("f01022"));
            return;
        case 1:
        case 5:
        case 11:
            if (!closing())
                return;
            // The item's code becomes part of the column: an enterprise's items 01, 05 and 11 go
            // to f01021, f05021 and f11021, and an HCSN unit's to f01011, f05011 and f11011.
            if (cty)
                set(l, u'f' + item + QLatin1String("021"));
            else if (hc)
                set(l, u'f' + item + QLatin1String("011"));
            else if (nd) {
                if (codeIs("01"))
                    set(l, QStringLiteral("f01012"));
                else if (codeIs("11"))
                    set(l, QStringLiteral("f05012"));
            } else if (agency()) {
                // Sub-item 03 crosses over to other items' columns: 01-03 goes to f01012, 11-03 to
                // f05012 and 05-03 to f01023. Sub-items 01 and 02 stay with their item, so 05-02
                // goes to f05021.
                if (subIs("03"))
                    set(l, codeIs("01") ? QStringLiteral("f01012")
                                        : codeIs("11") ? QStringLiteral("f05012") : QStringLiteral("f01023"));
                else if (subIs("01") || subIs("02"))
                    set(l, u'f' + item + subT + u'1');
            }
            return;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            if (!closing())
                return;
            // For a grassroots unit these five items share f20, and set() replaces, so they are
            // not summed. Agencies have their lines told apart by code and sub-item further down.
            if (coso)
                set(l, QStringLiteral("f20"));
            else if (dvtt) {
                if (codeIs("17"))
                    set(l, QStringLiteral("f21"));
            } else if (codeIs("18") && subIs("01"))
                set(l, QStringLiteral("f18"));
            else if (codeIs("18") && subIs("02"))
                set(l, QStringLiteral("f05022"));
            else if (codeIs("19") && subIs("01"))
                set(l, QStringLiteral("f19"));
            else if (codeIs("19") && subIs("02"))
                set(l, QStringLiteral("f05023"));
            else if (codeIs("20") || codeIs("21"))
                set(l, u'f' + item);
            return;
        case 23:
            // A grassroots unit's item goes to one column whatever its sub-item, while other units
            // are split by sub-item. Their 23-00 matches no branch, so the total is not counted on
            // top of its parts. Item 11 itself writes f11011, f11021 and f05012, so the columns
            // used here do not clash with it.
            if (hc)
                add(l, QStringLiteral("f11012"));
            else if (cty || nd)
                add(l, QStringLiteral("f11022"));
            else if (subIs("01"))
                add(l, QStringLiteral("f11012"));
            else if (subIs("02"))
                add(l, QStringLiteral("f11022"));
            return;
        case 22:
            // A guild's union fee counts with the enterprises', as in the
            // consolidated settlement, so that both books agree.
            if (hc)
                add(l, QStringLiteral("f2201"));
            else if (cty || nd)
                add(l, QStringLiteral("f22021"));
            else if (subIs("01"))
                add(l, QStringLiteral("f2201"));
            else if (subIs("02"))
                add(l, QStringLiteral("f22021"));
            else if (subIs("03"))
                add(l, QStringLiteral("f11023"));
            return;
        case 24:
            // "021" has to be tested first, because it also sorts after "01" and would otherwise
            // go to "f24021". The text comparison leaves out "00" and an empty sub-item, so the
            // item's total is not added beside its sub-items.
            if (subIs("021"))
                add(l, QStringLiteral("trichlapquy"));
            else if (sub.compare(QLatin1String("01")) >= 0)
                add(l, own());
            return;
        case 25:
        case 37:
            // A grassroots unit's figure is placed by who the unit is, not by the sub-item: item
            // 25 goes to f2501 when the unit's name is the own unit's and to f2502 otherwise.
            if (coso)
                add(l, u'f' + code + (vntext::equalNoCase(r.tendonvi, ownName) ? QLatin1String("01") : QLatin1String("02")));
            else if (dvtt) {
                if (like(u"B08b*", r.loaibaocao) || like(u"B15b*", r.loaibaocao) ||
                    (like(u"B08*", r.loaibaocao) && (subIs("01") || subIs("02"))))
                    add(l, u'f' + code + QLatin1String("02"));
            } else if (subIs("01") || subIs("02"))
                add(l, own());
            return;
        case 27:
            // A grassroots unit's salaries are its union officials'
            // allowances in whatever line it typed them, as the
            // consolidated report moves all of them to 27-03.
            if (coso)
                add(l, QStringLiteral("f28"));
            else if (subIs("00")) {
                // Only a public-service unit's 27-00 is taken here. When that line holds a figure,
                // rowsOfReport has already marked the item as whole and skips its sub-items, so
                // nothing is counted twice. An agency's figures come from the sub-items.
                if (dvtt)
                    add(l, QStringLiteral("f22022"));
            } else if (subIs("01"))
                add(l, QStringLiteral("f22022"));
            else if (subIs("02"))
                add(l, QStringLiteral("f22023"));
            else if (subIs("03"))
                add(l, QStringLiteral("f28"));
            return;
        case 29:
            // The total and the sub-item go to different columns, so both can be taken without one
            // column counting a figure twice. Items 31 and 34 work the same way.
            if (subIs("00"))
                add(l, own());
            else if (subIs("01"))
                add(l, QStringLiteral("chiKDDV"));
            return;
        case 31: {
            static const QHash<QString, QString> cols = {{QStringLiteral("01"), QStringLiteral("f35")},
                                                         {QStringLiteral("04"), QStringLiteral("f36")},
                                                         {QStringLiteral("02"), QStringLiteral("tongthuhdtx")},
                                                         {QStringLiteral("03"), QStringLiteral("tongchihdtx")}};
            if (subIs("00"))
                add(l, own());
            else if (cols.contains(sub))
                add(l, cols.value(sub));
            return;
        }
        case 34:
            if (subIs("00"))
                add(l, own());
            else if (subIs("01"))
                add(l, QStringLiteral("f30"));
            else if (subIs("02"))
                add(l, QStringLiteral("f32"));
            return;
        case 40:
            add(l, QStringLiteral("f33"));
            return;
        case 41:
            add(l, QStringLiteral("sopptrongky"));
            return;
        default:
            // Each of these items has a column of its own, 43-00 going to f43. A sub-item such as
            // 43-01 would go to "f4301", which regroupedColumns() does not list, so it does not
            // survive the regrouping.
            if (v >= 43 && v <= 49)
                add(l, own());
            return;
        }
    }

    // The line of a B09 or B17 report: one column by its codes.
    void serviceLine(const ReportLine& l)
    {
        // Keyed by item and sub-item joined as stored: "01" and "02" make "0102", which leads to
        // f50.
        static const QHash<QString, QString> cols = {
            {QStringLiteral("0500"), QStringLiteral("f05")}, {QStringLiteral("7700"), QStringLiteral("f70")},
            {QStringLiteral("0101"), QStringLiteral("chiKDDV")}, {QStringLiteral("0102"), QStringLiteral("f50")},
            {QStringLiteral("0100"), QStringLiteral("f52")}, {QStringLiteral("0200"), QStringLiteral("f55")},
            {QStringLiteral("0300"), QStringLiteral("f62")}, {QStringLiteral("7200"), QStringLiteral("f65")},
            {QStringLiteral("7300"), QStringLiteral("f66")}, {QStringLiteral("7500"), QStringLiteral("f68")},
            {QStringLiteral("7600"), QStringLiteral("f67")}, {QStringLiteral("0400"), QStringLiteral("f69")}};
        const auto it = cols.find(l.masomuc + l.masotieumuc);
        // Codes not in the table leave no figure. The figure is set, not added, so a repeated code
        // keeps the last line that holds one.
        if (it != cols.end())
            set(l, *it);
    }
};

QList<LandscapeRow> assetRows(const InputReport& r)
{
    // Line columns are looked up by these names as written. They must stay in lower case, because
    // buildRows stores a line's amounts under lower-case names.
    static const std::array<std::pair<const char*, const char*>, 8> fields = {
        std::pair{"f67", "sodutoan"},      std::pair{"f68", "soquyettoan"},     std::pair{"f69", "sodutoancoso"},
        std::pair{"f70", "soquyettoancoso"}, std::pair{"f71", "sodutoancqqh"},  std::pair{"f72", "soquyettoancqqh"},
        std::pair{"f73", "sodutoancqtn"},  std::pair{"f74", "soquyettoancqtn"}};
    QList<LandscapeRow> out;
    // One row per line, not per report: the line's two codes travel in text columns, and the eight
    // figures beside them go to f67 to f74.
    for (const ReportLine& l : r.lines) {
        LandscapeRow x;
        x.tendonvi = r.madonvi;
        x.tendonvibc = r.tendonvi;
        x.texts[QStringLiteral("strtongthuhdtx")] = l.masomuc;
        x.texts[QStringLiteral("strtongchihdtx")] = l.masotieumuc;
        for (auto [col, field] : fields) {
            const auto it = l.amounts.find(QLatin1String(field));
            // Presence is tested rather than value, so a stored zero is copied while a Null leaves
            // the column out. For B20 buildRows keeps zeros in the amounts for this reason.
            if (it != l.amounts.end())
                x.set(QLatin1String(col), *it);
        }
        out << x;
    }
    return out;
}

} // namespace

// Turns the unit type's text into the short word that the summary rules branch on. The first
// matching pattern wins, so the broad "*V?T*" stands after the more exact ones that should be
// tried before it. A text matching none gives an empty word: such a unit is neither grassroots nor
// agency, and its row gets ploaibc 0.
QString kindWordOfUnitType(const QString& t)
{
    // Tried in order; the patterns are compiled once.
    static const std::vector<std::pair<vntext::CompiledPattern, QString>> kinds = [] {
        std::vector<std::pair<vntext::CompiledPattern, QString>> k;
        for (auto [pattern, word] : {std::pair{u"??n v? tr?c thu?c*", "dvtt"}, std::pair{u"Kevarra*", "cqkvr"},
                                     std::pair{u"C? quan L?L? t?nh*", "cqtn"}, std::pair{u"C? quan L?L? qu?n*", "cqqh"},
                                     std::pair{u"Doanh nghi?p Nh? n??c", "cosocty"}, std::pair{u"*V?T*", "cosovdt"},
                                     std::pair{u"Doanh nghi?p kh?c", "cosodnk"}, std::pair{u"Nghi?p ?o?n", "cosond"},
                                     std::pair{u"C? s? HCSN TW", "cosohctw"},
                                     std::pair{u"C? s? HCSN ??a ph??ng", "cosohcdp"}})
            k.emplace_back(vntext::CompiledPattern::jet(pattern), QLatin1String(word));
        return k;
    }();
    for (const auto& [pattern, word] : kinds)
        if (pattern.matches(t))
            return word;
    return QString();
}

QStringList wholeItems(bool grassroots)
{
    // Items 22 and 23 are whole only for grassroots units, because summaryLine puts each of them
    // into one column there. For a public-service unit it splits them by sub-item, so the sub-item
    // lines are still needed.
    if (grassroots)
        return {QStringLiteral("22"), QStringLiteral("23"), QStringLiteral("25"), QStringLiteral("27"),
                QStringLiteral("37")};
    return {QStringLiteral("25"), QStringLiteral("27"), QStringLiteral("37")};
}

// Gives the report's own row first, then the level rows that received a figure. B20 gives one row
// per line instead. The two summary books use the unit's kind word to choose columns, while other
// kinds go by the line's codes alone.
QList<LandscapeRow> rowsOfReport(KindCode kind, const InputReport& r, const QString& ownName)
{
    // A report without lines gives no row at all, not even the preset count that a closing report
    // would carry.
    if (r.lines.isEmpty())
        return {};
    if (kind == K::B20)
        return assetRows(r);
    const bool summary = isSummaryTitle(kind);
    Builder b{r, amountColumnOf(kind), summary ? kindWordOfUnitType(r.loaidonvi) : QString(), ownName, {}, {}, {}};
    LandscapeRow& row = b.row;
    // For B09 and B17 the field holds the unit's name, for the other kinds its code.
    row.tendonvi = isOneOf(kind, {K::B09, K::B17}) ? r.tendonvi : r.madonvi;
    // regroupRows finds this mark with the pattern "(T)-*" and cuts off five characters, so the
    // text here and its mark must stay the same.
    row.tendonvibc = r.idphongban != 0 ? QStringLiteral("(T)- ") + r.tendonvi : r.tendonvi;
    row.tinhnganh = r.cap2;
    row.quanhuyen = r.cap3;
    if (summary) {
        const QString& k = b.kind;
        // The flags stand in the order of Level, and each list must allow the levels that
        // Builder::add fills for that kind: for cqqh the grassroots and service-unit rows, for
        // cqtn also the one above grassroots, for cqkvr all four.
        if (same(k, QLatin1String("cqkvr")))
            b.started = {true, true, true, true};
        else if (same(k, QLatin1String("cqtn")))
            b.started = {true, true, false, true};
        else if (same(k, QLatin1String("cqqh")))
            b.started = {true, false, false, true};
        // The level one step below the agency carries its code.
        const int below = same(k, QLatin1String("cqkvr")) ? ProvinceLevel
                          : same(k, QLatin1String("cqtn")) ? AboveGrassrootsLevel
                          : same(k, QLatin1String("cqqh")) ? GrassrootsLevel
                                                           : -1;
        if (below >= 0) {
            // The other level rows keep an empty tendonvi at this point; regroupRows can fill one
            // in when the name behind the level prefix is in the unit list.
            b.levels[below].tendonvi = r.madonvi;
            b.levels[below].tendonvibc = r.tendonvi;
        }
        if (b.grassroots()) {
            row.quanhuyen = r.khoidonvi;
            // A preset that must be in place before the lines are walked: item 01 of the same unit
            // kind writes the same column through set(), so a typed figure replaces the 1000 and a
            // missing one leaves it. Limiting it to the closing report keeps regroupRows from
            // summing one preset per report.
            if (r.idphongban == 0 && r.closing) {
                if (oneOf(k, {"cosohctw", "cosohcdp"}))
                    row.set(QStringLiteral("f01011"), 1000);
                else if (oneOf(k, {"cosocty", "cosovdt", "cosodnk"}))
                    row.set(QStringLiteral("f01021"), 1000);
                else
                    row.set(QStringLiteral("f01012"), 1000);
            }
        }
        // The report row's first sort key in the book. cosodnk and cosond share 15, so those units
        // are sorted together by the later keys. A word not listed gives 0 and sorts ahead of the
        // rest.
        static const QHash<QString, int> codes = {
            {QStringLiteral("cosohctw"), 11}, {QStringLiteral("cosohcdp"), 12}, {QStringLiteral("cosocty"), 13},
            {QStringLiteral("cosovdt"), 14},  {QStringLiteral("cosodnk"), 15},  {QStringLiteral("cosond"), 15},
            {QStringLiteral("dvtt"), 50},     {QStringLiteral("cqqh"), 29},     {QStringLiteral("cqtn"), 46}};
        row.ploaibc = codes.value(k, 0);
    }
    // A grassroots unit's items 22, 23, 25, 27 and 37, and a public-service
    // unit's items 25, 27 and 37, go in whole, whatever sub-items the unit
    // typed them in: a report that holds an item's total line and its
    // sub-items counts the total where it holds a figure.
    QSet<int> whole;
    if (summary && (b.grassroots() || same(b.kind, QLatin1String("dvtt")))) {
        QSet<int> items;
        for (const QString& item : wholeItems(b.grassroots()))
            items.insert(itemValue(item));
        // Finds the items whose 00 line holds a figure. With 25-00 at 500, 25-01 at 300 and 25-02
        // at 200, item 25 counts as whole and only the 500 is used. If 25-00 holds nothing, the
        // two sub-items are read instead.
        for (const ReportLine& l : r.lines)
            if (l.masotieumuc == QLatin1String("00") && items.contains(itemValue(l.masomuc)) && l.holds(b.amount))
                whole.insert(itemValue(l.masomuc));
    }
    for (const ReportLine& l : r.lines) {
        if (summary && l.masotieumuc != QLatin1String("00") && whole.contains(itemValue(l.masomuc)))
            continue;
        if (summary)
            b.summaryLine(l);
        else
            b.serviceLine(l);
    }
    QList<LandscapeRow> out{row};
    // A level is put out only if it was allowed and a nonzero figure reached it.
    for (int i = 0; i < LevelCount; ++i)
        if (b.started[i] && b.levels[i].marked)
            out << b.levels[i];
    return out;
}

// The one list of columns that survive regrouping: regroupRows sums only these, and the work table
// is read back by them. A column newly filled by summaryLine must be added here as well, or its
// figures disappear when rows are merged.
const QStringList& regroupedColumns()
{
    static const QStringList cols = [] {
        QStringList c;
        // Gives the fifteen names from f01011 to f11023, each item with each of the five endings.
        for (const char* item : {"01", "05", "11"})
            for (const char* sub : {"011", "012", "021", "022", "023"})
                c << QStringLiteral("f%1%2").arg(QLatin1String(item), QLatin1String(sub));
        for (const char* item : {"24", "25", "37"})
            for (const char* sub : {"01", "02"})
                c << QStringLiteral("f%1%2").arg(QLatin1String(item), QLatin1String(sub));
        for (const char* sub : {"021", "022", "023"})
            c << QStringLiteral("f22") + QLatin1String(sub);
        for (int n = 18; n <= 21; ++n)
            c << QStringLiteral("f%1").arg(n);
        for (int n = 26; n <= 36; ++n)
            c << QStringLiteral("f%1").arg(n);
        for (int n = 43; n <= 49; ++n)
            c << QStringLiteral("f%1").arg(n);
        c << QStringLiteral("f22") << QStringLiteral("f2201") << QStringLiteral("f23");
        c << QStringLiteral("trichlapquy") << QStringLiteral("chiKDDV") << QStringLiteral("tongthuhdtx")
          << QStringLiteral("tongchihdtx") << QStringLiteral("sopptrongky");
        return c;
    }();
    return cols;
}

// Brings the rows of one unit together in four steps whose order matters: names are marked first,
// because the name is part of the merge key; keys are then taken from the unit list, so that
// reports which spelled them differently agree; only then are rows summed, and last sorted.
QList<LandscapeRow> regroupRows(const QList<LandscapeRow>& in, const QList<ListedUnit>& units)
{
    const QString mark = QStringLiteral("(T)- ");
    QList<LandscapeRow> rows = in;
    // 1. The temporary mark spread over the unit's bare-named rows.
    QSet<QString> marked;
    // With rows named "(T)- A" and "A", the second becomes "(T)- A" too, and the two can merge.
    // Without this, a unit with both an ordinary and a temporary report would stand in the book
    // twice. The five characters cut off are the mark's length.
    for (const LandscapeRow& r : rows)
        if (like(u"(T)-*", r.tendonvibc))
            marked.insert(vntext::fold(r.tendonvibc.mid(5)));
    for (LandscapeRow& r : rows)
        if (marked.contains(vntext::fold(r.tendonvibc)))
            r.tendonvibc = mark + r.tendonvibc;

    // 2. Keys from the unit list; a name listed twice takes the lowest sort key.
    QHash<QString, const ListedUnit*> byName;
    // The map points into `units`, which must stay unchanged while it is used. Of two entries with
    // the same name and equal sort keys, the first in the list stays.
    for (const ListedUnit& u : units) {
        const QString k = vntext::fold(u.name);
        const auto it = byName.find(k);
        if (it == byName.end())
            byName.insert(k, &u);
        else if (vntext::compareNoCase(u.sortKey, (*it)->sortKey) < 0)
            *it = &u;
    }
    const QStringList prefixes = {QStringLiteral("CĐCS-"), QStringLiteral("CĐTCS-"), QStringLiteral("CĐTN-"), mark};
    for (LandscapeRow& r : rows) {
        const ListedUnit* u = byName.value(vntext::fold(r.tendonvibc));
        // The full name was tried first; only when it is not listed are the prefixes tried, one at
        // a time. A name consisting of a prefix alone is not looked up.
        for (int i = 0; !u && i < prefixes.size(); ++i)
            if (r.tendonvibc.size() > prefixes[i].size() &&
                vntext::equalNoCase(QStringView(r.tendonvibc).left(prefixes[i].size()), prefixes[i]))
                u = byName.value(vntext::fold(r.tendonvibc.mid(prefixes[i].size())));
        // A row whose unit is not listed keeps the keys from its report. Level rows take the
        // unit's code but keep their prefixed name and own ploaibc, which holds them apart from
        // the unit's own row.
        if (u) {
            r.tendonvi = u->code;
            r.tinhnganh = u->sortKey.left(99);
            r.quanhuyen = u->block.left(99);
        }
    }

    // 3. Rows agreeing on the five keys summed.
    static const QSet<QString> regrouped = [] {
        // The names are lowered because a row's figure keys are looked up here as they stand, so
        // those keys must be in lower case too.
        QSet<QString> out;
        for (const QString& c : regroupedColumns())
            out.insert(c.toLower());
        return out;
    }();
    QList<LandscapeRow> out;
    // Holds positions rather than pointers, since `out` may move its rows as it grows.
    QHash<QString, int> at;
    for (const LandscapeRow& r : rows) {
        // The separator keeps neighbouring parts from running together: "ab" with "c" must not
        // give the same key as "a" with "bc".
        const QString key = QString::number(r.ploaibc) + u'\x1f' + vntext::fold(r.quanhuyen) + u'\x1f' +
                            vntext::fold(r.tendonvi) + u'\x1f' + vntext::fold(r.tendonvibc) + u'\x1f' +
                            vntext::fold(r.tinhnganh);
        auto it = at.find(key);
        if (it == at.end()) {
            // The merged row takes its spelling from the first row of the group and starts without
            // figures; the loop below adds that row's figures like the others'. Texts are not
            // carried over.
            LandscapeRow g;
            g.tendonvi = r.tendonvi;
            g.tendonvibc = r.tendonvibc;
            g.tinhnganh = r.tinhnganh;
            g.quanhuyen = r.quanhuyen;
            g.ploaibc = r.ploaibc;
            it = at.insert(key, out.size());
            out << g;
        }
        LandscapeRow& g = out[*it];
        for (auto f = r.figures.cbegin(); f != r.figures.cend(); ++f)
            if (regrouped.contains(f.key()))
                g.figures[f.key()] += *f;
    }

    // 4. Book order, case ignored: each name folded once, not at every
    // comparison.
    struct Place {
        int ploaibc;
        QString quanhuyen, tinhnganh;
        qsizetype at;
    };
    std::vector<Place> order;
    order.reserve(out.size());
    for (qsizetype i = 0; i < out.size(); ++i)
        order.push_back({out[i].ploaibc, vntext::fold(out[i].quanhuyen), vntext::fold(out[i].tinhnganh), i});
    // Rows equal on all three keys stay in the order in which their groups first appeared. The
    // names are already folded, so a plain case-sensitive comparison is enough.
    std::stable_sort(order.begin(), order.end(), [](const Place& a, const Place& b) {
        if (a.ploaibc != b.ploaibc)
            return a.ploaibc < b.ploaibc;
        if (const int c = QString::compare(a.quanhuyen, b.quanhuyen, Qt::CaseSensitive))
            return c < 0;
        return QString::compare(a.tinhnganh, b.tinhnganh, Qt::CaseSensitive) < 0;
    });
    QList<LandscapeRow> sorted;
    sorted.reserve(out.size());
    // Each position occurs once in `order`, so a row is moved out of `out` only once.
    for (const Place& p : order)
        sorted << std::move(out[p.at]);
    return sorted;
}

namespace {

QString idList(const QList<qint64>& ids)
{
    // Makes a JSON array such as "[3,7]" that json_each() unpacks, so one bound parameter serves
    // any number of ids. An empty list gives "[]", which selects nothing.
    QStringList s;
    for (qint64 id : ids)
        s << QString::number(id);
    return u'[' + s.join(u',') + u']';
}

// The table's columns by lower-case name.
QHash<QString, QString> columnsByName(const WriteContext& ctx, const QString& table)
{
    QHash<QString, QString> out;
    for (const QString& c : ctx.db().columns(ctx.work.schemaName(), table))
        out.insert(c.toLower(), c);
    return out;
}

// Appends the rows; the columns the table lacks are left out. Rows naming the
// same columns share one prepared statement.
bool writeRows(const WriteContext& ctx, const QString& table, const QList<LandscapeRow>& rows)
{
    // Opens no transaction of its own: the callers hold one, and on false they return the
    // session's last error without committing.
    db::Session& s = ctx.db();
    // The table's columns by lower-case name, quoted as the statements name them.
    QHash<QString, QString> have = columnsByName(ctx, table);
    for (QString& c : have)
        c = db::quoteIdent(c);
    const QString target = ctx.work.qualify(table);
    std::map<QString, std::unique_ptr<db::PreparedWrite>> statements;
    QStringList cols;
    db::Params vals;
    for (const LandscapeRow& r : rows) {
        cols.clear();
        vals.clear();
        auto put = [&](const QString& col, const QVariant& v) {
            const auto it = have.find(col.toLower());
            // Column and value are appended together or not at all, which keeps the placeholders
            // in step with the values.
            if (it == have.end())
                return;
            cols << *it;
            vals << v;
        };
        put(QStringLiteral("tendonvi"), r.tendonvi);
        put(QStringLiteral("tendonvibc"), r.tendonvibc);
        put(QStringLiteral("tinhnganh"), r.tinhnganh);
        put(QStringLiteral("quanhuyen"), r.quanhuyen);
        put(QStringLiteral("ploaibc"), r.ploaibc);
        // Figures are stored as whole numbers, halves rounded away from zero: 2.5 becomes 3 and
        // -2.5 becomes -3.
        for (auto it = r.figures.begin(); it != r.figures.end(); ++it)
            put(it.key(), std::round(*it));
        for (auto it = r.texts.begin(); it != r.texts.end(); ++it)
            put(it.key(), *it);
        const QString names = cols.join(QStringLiteral(", "));
        // The joined column list is the key, so rows with different sets of figures get statements
        // of their own, while rows with the same set reuse one.
        std::unique_ptr<db::PreparedWrite>& st = statements[names];
        if (!st) {
            st = std::make_unique<db::PreparedWrite>(
                s, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(target, names, QStringLiteral("?, ").repeated(int(vals.size()) - 1) + u'?'),
                int(vals.size()));
            if (!st->ok())
                return false;
        }
        if (!st->run(vals))
            return false;
    }
    return true;
}

} // namespace

namespace {

// The rows of every chosen report of the input kinds, reports in id order.
QString buildRows(const WriteContext& ctx, const UnitRowsInput& in, QList<LandscapeRow>& rows)
{
    db::Session& s = ctx.db();
    const QList<KindCode> kinds = inputKindsOf(in.title.kind);
    // The column numbers passed to valueAt() further down follow this SELECT. The order by id must
    // match the order of the lines query, because the two results are walked side by side.
    const db::Recordset headers = db::Recordset::snapshot(
        s,
        QStringLiteral("SELECT id, loaibaocao, loaidonvi, madonvi, tendonvi, khoidonvi, Tendonvicap2, Tendonvicap3, "
                       "IDphongban FROM %1 WHERE id IN (SELECT value FROM json_each(?)) ORDER BY id")
            .arg(ctx.finance.qualify(QStringLiteral("baocaoNSCD"))),
        {idList(in.chosen)});
    if (!headers.ok())
        return headers.error();
    const QStringList amounts = amountsRead(in.title.kind);
    const db::Recordset lines = db::Recordset::snapshot(
        s,
        QStringLiteral("SELECT IDdonvi, masomuc, masotieumuc, %1 FROM %2 WHERE IDdonvi IN (SELECT value FROM json_each(?))"
                       " ORDER BY IDdonvi, id")
            .arg(amounts.join(QStringLiteral(", ")), ctx.finance.qualify(QStringLiteral("chitieuNSCD"))),
        {idList(in.chosen)});
    if (!lines.ok())
        return lines.error();
    QStringList names;
    for (const QString& c : amounts)
        names << c.toLower();
    // A zero counts as no figure wherever a report's row is built, except in
    // the asset rows, which copy each figure there is.
    const bool zeros = in.title.kind == K::B20;
    // Each line's cells read in one go through its row.
    QList<int> cols;
    // Column 0, the report's id, is left out here and read separately by the walk. So cells[0] and
    // cells[1] are the two codes, and amount c stands at cells[c + 2].
    for (int c = 1; c < 3 + amounts.size(); ++c)
        cols << c;
    std::vector<db::PackedCell> cells(cols.size());
    const auto text = [](const db::PackedCell& c) {
        return c.kind == db::PackedCell::Text ? QString::fromUtf8(c.data, c.size) : c.toVariant().toString();
    };
    const auto lineAt = [&](int i) {
        lines.cellsAt(i, cols, cells.data());
        ReportLine l;
        l.masomuc = text(cells[0]);
        l.masotieumuc = text(cells[1]);
        for (int c = 0; c < amounts.size(); ++c) {
            const db::PackedCell& cell = cells[size_t(c) + 2];
            double d = 0;
            // Real and integer cells are read directly; anything else, such as a number stored as
            // text, goes through QVariant. A Null puts nothing into the line's amounts.
            if (cell.kind == db::PackedCell::Real) {
                d = cell.real;
            } else if (cell.kind == db::PackedCell::Integer) {
                d = double(cell.integer);
            } else {
                const QVariant v = cell.toVariant();
                if (v.isNull())
                    continue;
                d = v.toDouble();
            }
            if (d != 0 || zeros)
                l.amounts.insert(names[c], d);
        }
        return l;
    };
    // Lines and reports both come in id order: each report takes its lines
    // as the walk over the lines reaches them.
    const int lineCount = lines.recordCount();
    int next = 0;
    const QSet<qint64> opening(in.opening.begin(), in.opening.end());
    const QSet<qint64> closing(in.closing.begin(), in.closing.end());
    for (int i = 0; i < headers.recordCount(); ++i) {
        InputReport r;
        r.loaibaocao = headers.valueAt(i, 1).toString();
        // The skipped report's lines are still ahead in the result; the loop before the next
        // accepted report steps over them.
        if (!kinds.contains(kindCodeOf(r.loaibaocao)))
            continue;
        r.id = headers.valueAt(i, 0).toLongLong();
        r.loaidonvi = headers.valueAt(i, 2).toString();
        r.madonvi = headers.valueAt(i, 3).toString();
        r.tendonvi = headers.valueAt(i, 4).toString();
        r.khoidonvi = headers.valueAt(i, 5).toString();
        r.cap2 = headers.valueAt(i, 6).toString();
        r.cap3 = headers.valueAt(i, 7).toString();
        r.idphongban = headers.valueAt(i, 8).toLongLong();
        r.opening = opening.contains(r.id);
        r.closing = closing.contains(r.id);
        // Passes the lines of skipped reports. Afterwards `next` stands at this report's first
        // line or, if it has none, at a later report's, and is never moved back.
        while (next < lineCount && lines.valueAt(next, 0).toLongLong() < r.id)
            ++next;
        for (; next < lineCount && lines.valueAt(next, 0).toLongLong() == r.id; ++next)
            r.lines << lineAt(next);
        rows << rowsOfReport(in.title.kind, r, in.ownName);
    }
    return QString();
}

// The regrouped columns the work table has.
QStringList carriedColumns(const WriteContext& ctx, const QString& workTable)
{
    const QHash<QString, QString> have = columnsByName(ctx, workTable);
    QStringList carried;
    for (const QString& c : regroupedColumns())
        if (have.contains(c.toLower()))
            carried << c;
    return carried;
}

// The unit list of the reference file, as the regrouping keys rows by it.
QString listedUnits(const WriteContext& ctx, QList<ListedUnit>& units)
{
    // The order by id decides which entry regroupRows keeps when a name is listed twice with equal
    // sort keys. The columns fill ListedUnit by position, so their order must follow its fields.
    const db::Recordset list = db::Recordset::snapshot(
        ctx.db(), QStringLiteral("SELECT tenphongban, maphongban, khoidonvi, matt FROM %1 ORDER BY id")
                      .arg(ctx.reference.qualify(QStringLiteral("phongban"))));
    if (!list.ok())
        return list.error();
    for (int i = 0; i < list.recordCount(); ++i)
        units << ListedUnit{list.valueAt(i, 0).toString(), list.valueAt(i, 1).toString(), list.valueAt(i, 2).toString(),
                            list.valueAt(i, 3).toString()};
    return QString();
}

} // namespace

// Builds the rows in memory before the transaction opens, then appends them unmerged. Nothing is
// deleted, so rows already in the work table stay. An empty string means success; otherwise the
// error text is returned.
QString LapSoTongHopTheoDonVi(const WriteContext& ctx, const UnitRowsInput& in)
{
    db::Session& s = ctx.db();
    QList<LandscapeRow> rows;
    if (const QString e = buildRows(ctx, in, rows); !e.isEmpty())
        return e;
    WorkTransaction tx(s); // the work file alone
    if (!tx.ok() || !writeRows(ctx, in.workTable, rows) || !tx.commit())
        return s.lastError();
    return QString();
}

// Replaces the work table's rows by their merged form. Only the five keys and the carried columns
// are read, so texts and other figures in the table are gone afterwards.
QString GopDongTongHop(const WriteContext& ctx, const QString& workTable)
{
    db::Session& s = ctx.db();
    const QString table = ctx.work.qualify(workTable);
    const QStringList carried = carriedColumns(ctx, workTable);
    const db::Recordset rs = db::Recordset::snapshot(
        s, QStringLiteral("SELECT tendonvi, tendonvibc, tinhnganh, quanhuyen, ploaibc, %1 FROM %2 ORDER BY id")
               .arg(carried.join(QStringLiteral(", ")), table));
    if (!rs.ok())
        return rs.error();
    QList<LandscapeRow> rows;
    for (int i = 0; i < rs.recordCount(); ++i) {
        LandscapeRow r;
        r.tendonvi = rs.valueAt(i, 0).toString();
        r.tendonvibc = rs.valueAt(i, 1).toString();
        r.tinhnganh = rs.valueAt(i, 2).toString();
        r.quanhuyen = rs.valueAt(i, 3).toString();
        // Read as a double and then cut to an int, so a Null gives 0.
        r.ploaibc = int(rs.valueAt(i, 4).toDouble());
        for (int c = 0; c < carried.size(); ++c) {
            const QVariant v = rs.valueAt(i, 5 + c);
            // A Null is left out of the row instead of becoming 0, so a column that is Null in all
            // rows of a group is not named in the insert.
            if (!v.isNull())
                r.set(carried[c], v.toDouble());
        }
        rows << r;
    }
    QList<ListedUnit> units;
    if (const QString e = listedUnits(ctx, units); !e.isEmpty())
        return e;
    const QList<LandscapeRow> merged = regroupRows(rows, units);
    WorkTransaction tx(s); // the work file alone
    // The rows were read in full before this delete. Delete and inserts share one transaction, and
    // the commit is reached only if each of them succeeded.
    if (!tx.ok() || !s.exec(QStringLiteral("DELETE FROM ") + table) || !writeRows(ctx, workTable, merged) || !tx.commit())
        return s.lastError();
    return QString();
}

// Does in memory what LapSoTongHopTheoDonVi followed by GopDongTongHop does through the table, and
// writes only the merged rows. It does not read or delete rows that are already there, so those
// are neither merged nor replaced.
QString buildRegroupedRows(const WriteContext& ctx, const UnitRowsInput& in)
{
    db::Session& s = ctx.db();
    QList<LandscapeRow> rows;
    if (const QString e = buildRows(ctx, in, rows); !e.isEmpty())
        return e;
    // Each row as the table would give it back: the regrouped columns it
    // has, rounded as written. A column a row leaves out keeps the table's
    // default both ways.
    QSet<QString> carried;
    for (const QString& c : carriedColumns(ctx, in.workTable))
        carried.insert(c.toLower());
    for (LandscapeRow& r : rows) {
        // Rounding has to come before the merge to match the route through the table: two figures
        // of 0.5 become 1 each and sum to 2, whereas rounding their sum would give 1. The loop
        // header has no step because erase() already returns the next entry.
        for (auto f = r.figures.begin(); f != r.figures.end();) {
            if (carried.contains(f.key())) {
                *f = std::round(*f);
                ++f;
            } else {
                f = r.figures.erase(f);
            }
        }
        r.texts.clear();
    }
    QList<ListedUnit> units;
    if (const QString e = listedUnits(ctx, units); !e.isEmpty())
        return e;
    const QList<LandscapeRow> merged = regroupRows(rows, units);
    WorkTransaction tx(s); // the work file alone
    if (!tx.ok() || !writeRows(ctx, in.workTable, merged) || !tx.commit())
        return s.lastError();
    return QString();
}

} // namespace budget
