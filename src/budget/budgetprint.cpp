// Budget report printing: the report's lines or unit rows go from the finance
// file into the work database's print tables, are scaled to shown amounts and
// grouped, and each preview (report, approval notice, book volumes) is handed
// to the window's printer with its layout, title, formulas, margins and rows.
#include "budget/budgetprint.h"

#include "books/bookcatalog.h"
#include "books/bookframe.h"
#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/worktransaction.h"
#include "core/fileutil.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/writecontext.h"

#include <QtCore/QRegularExpression>

namespace budgetprint {

using books::textFormula;

namespace {

using budget::isOneOf;
using budget::KindCode;
using K = KindCode;

// A group line: its item code is "I" (receipts) or "II" (payments).
const QString kGroupRowCondition = QStringLiteral("upper(substr(trim(masomuc), 1, 1)) = 'I'");

// A group line that carries a figure in some amount column: a bare heading
// (no figure) gives way to its band's label.
QString grassrootsBandRow()
{
    // Built once on the first call and reused. The `coalesce` matters because `prepareRows` also
    // uses this test under NOT: an amount left NULL would make the whole condition unknown, and a
    // bare heading would then escape the DELETE.
    static const QString where = [] {
        // These are the same twelve columns that `moneyColumns` lists for scaling. An amount
        // column added to one list belongs in the other too, or a group line whose figure stands
        // only there is taken for a bare heading.
        QStringList any;
        for (const char* c : {"sodutoan", "sodutoancoso", "sodutoancqqh", "sodutoancqtn", "soquyettoan", "soquyettoancoso",
                              "soquyettoancqqh", "soquyettoancqtn", "soluyke", "soduyetdutoan", "soduyetquyettoan",
                              "SouocTHnamtruoc"})
            any << QStringLiteral("coalesce(%1, 0) <> 0").arg(QLatin1String(c));
        // The outer parentheses let callers put the clause straight after NOT or OR without
        // changing how it binds.
        return QStringLiteral("(") + kGroupRowCondition + QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) +
               QStringLiteral("))");
    }();
    return where;
}

// Both sides go through `vntext::fold`, so the match is made on folded forms and not on the typed
// spelling.
bool containsText(const QString& text, const QString& part)
{
    return vntext::fold(text).contains(vntext::fold(part));
}

// Consolidated kinds: their heading carries the units' statistics.
bool isConsolidated(KindCode kind) { return isOneOf(kind, {K::B15, K::B15c, K::B08, K::B08c}); }
bool isServiceUnitReport(KindCode kind) { return isOneOf(kind, {K::B09, K::B17}); }

// NULL columns become an empty string, so the comparisons with item codes in `collectFigures` and
// `serviceNoticeFigures` simply fail for such a row instead of needing a test of their own.
QString str(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// A failing statement: logged, told by the window, nothing previewed.
PrintOutcome failure(const QString& what)
{
    // The statement's error goes to the log alone, with its diacritics stripped. The user gets the
    // general message, so the log is the place to look for the cause.
    GhiLog(QStringLiteral("In bao cao NSCD : ") + vntext::stripDiacritics(what));
    return {books::BuildResult::Failed, QStringLiteral("Gặp lỗi khi đang in báo cáo!")};
}

// Every layout of a run is there before anything is read or shown: "" when
// they are, else the message that names the first one missing.
QString missingLayoutMessage(const books::BookContext& book, const QStringList& names)
{
    // `TonTaiFile` gives an empty string for a path it does not find. The loop stops at the first
    // such layout, so when several are absent the user learns of them one run at a time.
    for (const QString& n : names) {
        const QString path = books::templatePath(book, n);
        if (!TonTaiFile(path).isEmpty())
            continue;
        return QStringLiteral("Không tìm thấy file '") + path + QStringLiteral("'!\r\n") +
               QStringLiteral("Cần copy lại file này từ đĩa gốc mới có thể in báo cáo này được.");
    }
    return QString();
}

// For year "2015", an estimate kind or the period "Cả năm" gives "Năm 2015", and a settlement for
// "Quý I" gives "Quý I - 2015". An estimate kind ignores the period it was stored with.
QString periodTitle(const PrintRequest& r, const QString& year)
{
    if (budget::isEstimateKind(r.title.kind) || vntext::equalNoCase(r.period, QStringLiteral("Cả năm")))
        return QStringLiteral("Năm ") + year;
    return r.period + QStringLiteral(" - ") + year;
}

// The columns a copy carries: those of the source that the work table has.
QStringList commonColumns(db::Session& s, const db::Database& from, const QString& src, const db::Database& to,
                     const QString& dst)
{
    // Names are compared without regard to case, and the result keeps the spelling and order of
    // the source table. Callers use the one list for both the INSERT and the SELECT, which keeps
    // values and columns paired.
    const QStringList theirs = s.columns(to.schemaName(), dst);
    QStringList out;
    for (const QString& c : s.columns(from.schemaName(), src))
        if (theirs.contains(c, Qt::CaseInsensitive))
            out << c;
    return out;
}

// `prepareRows` divides each of these by 1000 in the work table. The text columns that
// `ReportLayout::figureColumn` names are not among them and keep their stored content.
const QStringList& moneyColumns()
{
    static const QStringList c{
        QStringLiteral("sodutoan"),        QStringLiteral("sodutoancoso"),     QStringLiteral("sodutoancqqh"),
        QStringLiteral("sodutoancqtn"),    QStringLiteral("soquyettoan"),      QStringLiteral("soquyettoancoso"),
        QStringLiteral("soquyettoancqqh"), QStringLiteral("soquyettoancqtn"),  QStringLiteral("soluyke"),
        QStringLiteral("soduyetdutoan"),   QStringLiteral("soduyetquyettoan"), QStringLiteral("SouocTHnamtruoc")};
    return c;
}

// The figure of a stored amount: shown value, whole units.
QString shownFigure(const QVariant& stored)
{
    // Meant for values read straight from the finance file, which are still on the stored scale:
    // 1500000 is formatted as 1500. Giving it an amount from the prepared work table would divide
    // by 1000 a second time.
    return DinhDangSo(stored.toDouble() / 1000.0, 0);
}

// `at` holds the entry numbers in a fixed order: the three signing lines, then preparer, chief
// accountant and signatory. Layouts keep these formulas at different numbers, so each caller
// passes its own six, such as 56, 57, 58, 53, 54, 55 for the portrait report.
void signatureFormulas(QMap<int, QString>& f, const budget::OwnUnitInfo& m, const int at[6])
{
    f[at[0]] = textFormula(QStringLiteral("Deky1"), m.signingLine1);
    f[at[1]] = textFormula(QStringLiteral("Deky2"), m.signingLine2);
    f[at[2]] = textFormula(QStringLiteral("Deky3"), m.signingLine3);
    f[at[3]] = textFormula(QStringLiteral("nguoilapso"), m.preparer);
    f[at[4]] = textFormula(QStringLiteral("phutrachketoan"), m.chiefAccountant);
    f[at[5]] = textFormula(QStringLiteral("Tennguoiky"), m.signatory);
}

// Gives every entry from 0 to 70 an empty string, so that an entry no later step fills is still
// present in the map. The top number is the last one `ChiaDoanVanBanIn` can reach, 60 + 10 for the
// remarks.
QMap<int, QString> emptyEntries()
{
    QMap<int, QString> f;
    for (int i = 0; i <= 70; ++i)
        f.insert(i, QString());
    return f;
}

} // namespace

// ---------------------------------------------------------------- tables

const ReportLayout* reportLayout(KindCode kind)
{
    // One row may serve several report codes that share a layout; `byCode` below spreads it out
    // again to one entry per code.
    struct Row {
        QStringList codes;
        ReportLayout m;
    };
    // Both lists are function statics, built on the first call. An empty `oldFile` means the
    // layout has no variant for earlier years, and an empty `column` means the kind has no heading
    // figures to collect.
    static const QList<Row> rows = [] {
        const auto R = [](QStringList codes, const char* layoutFile, const char* oldFile, const char* previewTitle, const char* column) {
            return Row{codes, {codes.first(), QLatin1String(layoutFile), QLatin1String(oldFile), QLatin1String(previewTitle),
                               QLatin1String(column)}};
        };
        return QList<Row>{
            R({"B20-"}, "brbctscd", "", "Bao cao tang giam tai san co dinh", ""),
            R({"B14-", "B26-"}, "brbcdutoan", "brbcdutoancu", "Bao cao du toan thu - chi tai chinh cong doan", "strsodutoan"),
            R({"B05-"}, "brbckhoanchi", "", "Bao cao ket qua thuc hien che do tu chu", "strsoquyettoan"),
            R({"B06-"}, "brbckhoanchi2", "", "Quyet dinh thuc hien che do tu chu", "strsoquyettoancqtn"),
            R({"B07-", "B07b"}, "brbcquyettoan", "brbcquyettoancu", "Bao cao quyet toan thu - chi TCCD", "strsoquyettoan"),
            R({"B25-"}, "brbcquyettoan", "brbcquyettoancu", "Bao cao Tong hop QT thu - chi CDCS co thanh vien",
              "strsoquyettoan"),
            R({"B08b"}, "brbcquyettoansnct", "", "Bao cao quyet toan thu - chi TCCD don vi su nghiep", "strsoquyettoan"),
            R({"B15b"}, "brbcdutoansnct", "", "Bao cao du toan thu - chi TCCD don vi su nghiep", "strsodutoan"),
            R({"B15c"}, "brbctonghopdutoanb15c", "", "Bao cao tong hop du toan thu - chi TCCD cua Kevarra", "strsodutoan"),
            R({"B15-"}, "brbctonghopdutoan2a", "brbctonghopdutoan2acu", "Bao cao tong hop du toan thu - chi TCCD",
              "strsodutoan"),
            R({"B28-"}, "brbcdutoanb28", "", "Bao cao tong hop du toan thu - chi CDCS co thanh vien", "strsodutoan"),
            R({"B27-"}, "brbcquyettoanb27", "", "Bao cao tong hop quyet toan thu - chi CDCS co thanh vien",
              "strsoquyettoan"),
            R({"B08-"}, "brbctonghopquyettoan2b", "brbctonghopquyettoan2bcu", "Bao cao tong hop quyet toan thu - chi TCCD",
              "strsoquyettoan"),
            R({"B08c"}, "brbctonghopquyettoanb08c", "", "Bao cao tong hop quyet toan thu - chi TCCD cua Kevarra",
              "strsoquyettoan"),
            R({"B17-"}, "brbcdutoansnct2", "", "Bao cao du toan thu, chi don vi su nghiep", "strsoquyettoan"),
            R({"B09-"}, "brbcketquasnct", "", "Bao cao quyet toan thu, chi don vi su nghiep", "strsoquyettoan"),
        };
    }();
    // One entry per code, so that `matchedCode` is the matched code.
    static const QList<std::pair<KindCode, ReportLayout>> byCode = [] {
        // The sixteen rows become eighteen entries, because B14- with B26- and B07- with B07b
        // share a row.
        QList<std::pair<KindCode, ReportLayout>> out;
        for (const Row& r : rows)
            for (const QString& c : r.codes) {
                // Each code gets its own copy of the layout, since `matchedCode` differs: the row
                // filled it with its first code, so B07b would otherwise report "B07-".
                ReportLayout m = r.m;
                m.matchedCode = c;
                out.append({budget::kindCodeOf(c), m});
            }
        return out;
    }();
    // `K::None` is refused whatever `kindCodeOf` gave for the codes in the table. The pointer
    // handed out leads into the static list, so it stays valid after the call and callers must not
    // free it.
    for (const auto& [k, m] : byCode)
        if (k == kind && kind != K::None)
            return &m;
    return nullptr;
}

// The years are compared as text, which puts four-digit years in the right order: "2012" takes the
// older layout where there is one, "2013" and later the current one.
QString layoutFileFor(const ReportLayout& m, const QString& year)
{
    return !m.oldLayoutFile.isEmpty() && year < QLatin1String("2013") ? m.oldLayoutFile : m.layoutFile;
}

// Gives null for a kind without a notice. `hasApprovalNotice` uses that as its test, and
// `printReport` keeps the pointer as the flag for its second preview.
const ApprovalNotice* approvalNoticeOf(KindCode kind)
{
    // The kinds of each row: those whose code begins with its three characters.
    static const std::initializer_list<KindCode> kinds[] = {
        {K::B08, K::B08b, K::B08c}, {K::B15, K::B15b, K::B15c}, {K::B09}, {K::B17}, {K::B07, K::B07b}, {K::B14},
    };
    // The rows run parallel to `kinds` above: the index that matches there selects the notice
    // here. A row that is added, removed or moved needs the same change in both lists.
    static const QList<ApprovalNotice> rows{
        {QStringLiteral("B08"), QStringLiteral("brthongbaoduyetqt3"), QStringLiteral("Thong bao duyet quyet toan thu chi TCCD"),
         true, QStringLiteral("quyết toán")},
        {QStringLiteral("B15"), QStringLiteral("brthongbaoduyetdutoan3"), QStringLiteral("Thong bao duyet du toan thu chi TCCD"),
         false, QStringLiteral("dự toán")},
        {QStringLiteral("B09"), QStringLiteral("brthongbaoduyetqtdvsn2"),
         QStringLiteral("Thong bao duyet quyet toan thu chi don vi su nghiep"), false, QStringLiteral("quyết toán")},
        {QStringLiteral("B17"), QStringLiteral("brthongbaoduyetdutoandvsn2"),
         QStringLiteral("Thong bao duyet du toan thu chi don vi su nghiep"), false, QStringLiteral("dự toán")},
        {QStringLiteral("B07"), QStringLiteral("brthongbaoduyetqt2"), QStringLiteral("Thong bao duyet quyet toan thu chi TCCD"),
         true, QStringLiteral("quyết toán")},
        {QStringLiteral("B14"), QStringLiteral("brthongbaoduyetdutoan2"), QStringLiteral("Thong bao duyet du toan thu chi TCCD"),
         false, QStringLiteral("dự toán")},
    };
    for (int i = 0; i < int(rows.size()); ++i)
        if (isOneOf(kind, kinds[i]))
            return &rows[i];
    return nullptr;
}

QString periodPhrase(const ApprovalNotice& m, const QString& period, const QString& year)
{
    const QString nam = QStringLiteral("năm ") + year;
    // A notice that does not follow the period names the year alone, whatever period the report
    // has. The whole-year test looks at the start of the text, so words after "cả năm" do not
    // matter.
    if (!m.followsPeriod || vntext::fold(period).startsWith(vntext::fold(QStringLiteral("cả năm"))))
        return nam;
    // The period already has the word "năm", so the year is set right after it; the last return
    // would repeat the word.
    if (containsText(period, QStringLiteral("năm")))
        return period + u' ' + year;
    return period + QStringLiteral(" năm ") + year;
}

// Builds the opening sentence of a notice from the issuing unit, the action word and the phrase of
// `periodPhrase`. `printReport` places the three strings as Dongtbao1 to Dongtbao3.
QStringList noticeLines(const QString& ownName, const QString& action, const QString& phrase)
{
    QString s = ownName.trimmed() + QStringLiteral(" thông báo duyệt ") + action + QStringLiteral(" thu, chi tài chính ") +
                phrase + QStringLiteral(" của đơn vị như sau: ");
    // Quotes and full stops are taken out of the whole sentence before it is cut, so those inside
    // the unit's name or the period go as well.
    s.remove(u'\'');
    s.remove(u'"');
    s.remove(u'.');
    QStringList lines;
    // The three calls work on the same `s` and must stay in this order. The first is given the
    // shorter length, 100 against 115 for the two that follow.
    lines << CatDongChu(s, 100);
    lines << CatDongChu(s, 115);
    lines << CatDongChu(s, 115);
    return lines;
}

// Cuts a text into at most ten formulas, `name` plus a number, of up to `length` characters each.
// A line ends at a line break if one comes soon enough, else at the last blank that fits, else at
// the full length. Whatever is left after the tenth piece is not placed, and entries beyond the
// last piece keep what the map held.
void ChiaDoanVanBanIn(const QString& text, const QString& name, int length, QMap<int, QString>& entries)
{
    // With these bases the explanation fills entries 35 to 44 and "nhanxet" fills 61 to 70, clear
    // of the signature entries 53 to 58 that `printReport` sets in the same map.
    int base = 34, offset = 0;
    if (vntext::equalNoCase(name, QStringLiteral("nhanxet")))
        base = 60;
    else if (vntext::equalNoCase(name, QStringLiteral("dongtbao"))) {
        // The remarks on a notice continue its opening sentence. Entries 6 to 8 already hold
        // Dongtbao1 to Dongtbao3, so the offset makes the first piece here Dongtbao4, in entry 21,
        // and the tenth Dongtbao13, in entry 30.
        base = 20;
        offset = 3;
    }
    QString s = text;
    // Quotes go before the text is measured, so the lengths below count the characters that are
    // really placed.
    s.remove(u'\'');
    s.remove(u'"');
    // A run of line breaks is one break.
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    // Windows line ends and empty lines both shrink to one break: "a\r\n\r\nb" becomes "a\nb" and
    // takes two entries, not three.
    s.replace(breaks, QStringLiteral("\n"));
    // A length of zero or less would cut off empty pieces without shortening the text, using up
    // all ten rounds. At least one character per line keeps the loop moving.
    const int L = std::max(1, length);
    // Example with length 10 and "abc def ghi jkl": fifteen characters do not fit, the first ten
    // are "abc def gh", and their last blank is at position 7. Entry 1 gets "abc def"; the rest,
    // "ghi jkl", fits and becomes entry 2, which ends the loop.
    for (int i = 1; i <= 10; ++i) {
        const QString entryName = name + QString::number(offset + i);
        const qsizetype p = s.indexOf(u'\n'); // -1 when none
        // Both conditions are needed: a short text that still has a break must be split there
        // first. An empty text ends here too, after writing one formula with an empty value, which
        // is why `printReport` tests the remarks before it calls for a notice.
        if (L >= s.size() && p < 0) {
            entries[base + i] = textFormula(entryName, s);
            return;
        }
        // A break at position `L` itself counts, so a line of exactly `L` characters ends at its
        // own break. The `p + 1` drops the break, which would otherwise start the next piece.
        if (p >= 0 && p <= L) {
            entries[base + i] = textFormula(entryName, s.left(p));
            s = s.mid(p + 1);
            continue;
        }
        // Reached when the text is too long or its next break lies beyond the line. The search
        // covers the first `L` characters, and the blank that is found is dropped, belonging to
        // neither line.
        const qsizetype blank = s.left(L).lastIndexOf(u' ');
        if (blank >= 0) {
            entries[base + i] = textFormula(entryName, s.left(blank));
            s = s.mid(blank + 1);
        } else {
            // No place to cut within the line: cut at its length, go on.
            entries[base + i] = textFormula(entryName, s.left(L));
            s = s.mid(L);
        }
    }
}

// Picks the figures that a layout shows in its heading, keyed by formula name, for `kindFormulas`
// to look up. When several lines lead to the same name the last one wins, so the order of `lines`
// matters; `printReport` passes them sorted by STT.
QHash<QString, QString> collectFigures(KindCode kind, const db::Recordset& lines)
{
    QHash<QString, QString> out;
    const ReportLayout* m = reportLayout(kind);
    // B20 ends up here as well, because its layout has no figure column.
    if (!m || m->figureColumn.isEmpty())
        return out;
    // Keys are item and sub-item run together, so item "05" with sub-item "01" is found as "0501".
    // The formula names do not follow from the codes ("0200" gives "f05012", "1801" gives
    // "f11011"), hence a table and not a rule.
    static const QHash<QString, QString> codes{
        {"0100", "f01"},    {"0101", "f0101"},   {"0102", "f0102"},   {"0103", "f01023"}, {"0200", "f05012"},
        {"0500", "f05"},    {"0501", "f0501"},   {"0502", "f0502"},   {"0503", "f05011"}, {"1100", "f11"},
        {"2000", "f20"},    {"1101", "f1101"},   {"1102", "f1102"},   {"1103", "f11023"}, {"1700", "f17"},
        {"1800", "f18"},    {"1801", "f11011"},  {"1802", "f11012"},  {"1900", "f19"},    {"1901", "f11021"},
        {"1902", "f11022"}, {"2100", "f21"}};
    // For the remaining kinds the item alone decides and the sub-item is ignored.
    static const QHash<QString, QString> items{
        {"05", "solaodong"}, {"11", "sodoanvien"}, {"13", "tongquytienluong"}, {"14", "tongquytienluong2"},
        {"17", "socanbocdct"}};
    for (int i = 0; i < lines.recordCount(); ++i) {
        const QString muc = str(lines.valueAt(i, QStringLiteral("masomuc")));
        const QString subItem = str(lines.valueAt(i, QStringLiteral("masotieumuc")));
        // Taken as text from the layout's own column, such as "strsoquyettoan". `prepareRows` does
        // not scale these columns, so the value appears just as it was stored.
        const QString value = str(lines.valueAt(i, m->figureColumn));
        if (isConsolidated(kind)) {
            // The comparison is on text. Two-digit items up to "21" pass, while the group lines
            // "I" and "II" sort after the digits and are left out. `printSource` prints items from
            // 22 up, so an item serves either the heading or the body.
            if (muc.left(2) < QLatin1String("22")) {
                const auto it = codes.constFind(muc + subItem);
                if (it != codes.constEnd())
                    out[it.value()] = value;
            }
        } else if (isServiceUnitReport(kind)) {
            // `printSource` keeps items 05 and 77 out of the printed rows of these kinds, so the
            // formulas made from the values collected here are what carries them.
            if (muc == QLatin1String("05") && subItem == QLatin1String("00"))
                out[QStringLiteral("solaodong")] = value;
            else if (muc == QLatin1String("77"))
                out[QStringLiteral("hesoluongtoithieu")] = value;
        } else {
            const auto it = items.constFind(muc);
            if (it != items.constEnd())
                out[it.value()] = value;
        }
    }
    return out;
}

// A unit does not send an approval notice to itself, so the report's unit must differ from the own
// unit. Which field names the report's unit depends on the book: `unitBox` for the entered book,
// `unitNameText` for the others.
bool hasApprovalNotice(const PrintRequest& r)
{
    if (!budget::isEnteredBook(r.book)) {
        // Only a kind with a notice layout has a notice to print.
        return !vntext::equalNoCase(r.unitNameText, r.ownUnit.unitName) && approvalNoticeOf(r.title.kind);
    }
    return !vntext::equalNoCase(r.unitBox, r.ownUnit.unitName) && approvalNoticeOf(r.title.kind);
}

// ---------------------------------------------------------------- portrait

bool prepareRows(const WriteContext& ctx, const PrintRequest& r, QString* error)
{
    // Replaces the content of the print table with the lines of one report, names them, sets the
    // grouping numbers and scales the amounts. The statements are collected first and then run in
    // order within one transaction; their order matters, since the later ones work on the rows the
    // INSERT brought in.
    db::Session& s = ctx.db();
    const bool entered = budget::isEnteredBook(r.book);
    const QString srcName = entered ? QStringLiteral("chitieuNSCD") : QStringLiteral("chitieutonghopNSCD");
    const QString src = ctx.finance.qualify(srcName);
    const QString tmp = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp"));
    // Copying the columns common to both tables lets the copy work when the finance file and the
    // work database do not have quite the same set.
    QStringList cols = commonColumns(s, ctx.finance, srcName, ctx.work, QStringLiteral("chitieuNSCDtemp"));
    // The stored name is left out because the INSERT below adds `chitieu` itself, filled from the
    // catalogue. Kept in the list, the column would be named twice.
    cols.removeIf([](const QString& c) { return c.compare(QLatin1String("chitieu"), Qt::CaseInsensitive) == 0; });
    QStringList picked;
    for (const QString& c : cols)
        picked << QStringLiteral("l.") + c;
    // A line the catalogue lacks prints with its code as its name; a chart
    // row without a report group names the lines of its code.
    const QString ten =
        r.title.kind == K::B20
            ? QStringLiteral("coalesce((SELECT q.tenloaits FROM QrchitieuTSCD q WHERE q.maloaits = l.masomuc LIMIT 1),"
                             " l.masomuc)")
            : QStringLiteral("coalesce((SELECT q.chitieu FROM QrchitieuNSCD q WHERE q.muc = l.masomuc AND q.tieumuc ="
                             " l.masotieumuc AND (q.ploaibc = l.ploaibc OR coalesce(q.ploaibc, '') = '') ORDER BY"
                             " coalesce(q.ploaibc, '') = '' LIMIT 1), l.masomuc || CASE WHEN"
                             " coalesce(l.masotieumuc, '00') IN ('', '00') THEN '' ELSE '.' || l.masotieumuc END)");
    QStringList steps;
    // The table holds one report at a time. Without this step the lines of the previous print
    // would mix with the new ones and be scaled again.
    steps << QStringLiteral("DELETE FROM ") + tmp;
    // The catalogue subquery sorts a row of the line's own report group (0) before a row without a
    // group (1), so the specific name wins. A line missing from the catalogue shows as "27.01" for
    // item 27 with sub-item 01, and as "27" for sub-item 00. The placeholder takes the report's
    // id.
    steps << QStringLiteral("INSERT INTO %1 (%2, chitieu) SELECT %3, %4 FROM %5 l WHERE l.IDdonvi = ? ORDER BY l.stt")
                 .arg(tmp, cols.join(u','), picked.join(u','), ten, src);
    const KindCode kind = r.title.kind;
    // The group lines ("I" receipts, "II" payments) carry the totals the
    // entry's arithmetic stores: those with a figure print in their part, the
    // part's total (sub-item "B") at its head, the unit's own (sub-item "A")
    // at the head of its first section; bare headings go.
    if (isConsolidated(kind)) {
        // Items 1 to 21 get 1 and items from 22 up get 2, the same boundary that `collectFigures`
        // and `printSource` use. The group lines are picked by their letter, as their codes are
        // not item numbers.
        steps << QStringLiteral("UPDATE %1 SET n3 = 1 WHERE val(masomuc) >= 1 AND val(masomuc) <= 21").arg(tmp);
        steps << QStringLiteral("UPDATE %1 SET n3 = 2 WHERE val(masomuc) >= 22 OR ").arg(tmp) + kGroupRowCondition;
        // Removes group lines in which all twelve amounts are zero or NULL. The other kinds keep
        // such lines in the table, and `printSource` passes over them when it reads.
        steps << QStringLiteral("DELETE FROM %1 WHERE %2 AND NOT %3").arg(tmp, kGroupRowCondition, grassrootsBandRow());
    }
    // The numbers set here take part in the sort order that `printSource` asks for, after STT,
    // item and sub-item.
    if (isOneOf(kind, {K::B14, K::B26, K::B07, K::B07b, K::B15c, K::B08c, K::B25, K::B15, K::B08, K::B08b, K::B15b,
                       K::B27, K::B28})) {
        // Each string completes "UPDATE table SET ". Item 45 gets n1 = 1 and n2 = 1, item 44 gets
        // 1 and 2, item 36 gets 2 and 2, and item 48 gets n1 = 3 with n2 left as copied. The item
        // ranges for n2 cover exactly the items given n1 = 1 or 2, so an item moved in one set
        // must be moved in the other.
        const char* groups[] = {
            "n1 = 1 WHERE (val(masomuc) >= 22 AND val(masomuc) <= 26) OR (val(masomuc) >= 44 AND val(masomuc) <= 46)",
            "n1 = 2 WHERE (val(masomuc) >= 27 AND val(masomuc) <= 37) OR val(masomuc) IN (43, 47, 40, 41)",
            "n1 = 3 WHERE val(masomuc) = 48",
            "n1 = 4 WHERE val(masomuc) = 49",
            "n2 = 1 WHERE (val(masomuc) >= 22 AND val(masomuc) <= 24) OR val(masomuc) = 45",
            "n2 = 1 WHERE (val(masomuc) >= 27 AND val(masomuc) <= 35) OR val(masomuc) = 40",
            "n2 = 2 WHERE (val(masomuc) >= 25 AND val(masomuc) <= 26) OR val(masomuc) IN (44, 46)",
            "n2 = 2 WHERE (val(masomuc) >= 36 AND val(masomuc) <= 37) OR val(masomuc) IN (43, 47, 41)",
            "n1 = 1 WHERE upper(trim(masomuc)) = 'I'",
            "n1 = 2 WHERE upper(trim(masomuc)) = 'II'",
            "n2 = 1 WHERE upper(substr(trim(masomuc), 1, 1)) = 'I' AND upper(trim(masotieumuc)) = 'A'",
        };
        for (const char* g : groups)
            steps << QStringLiteral("UPDATE ") + tmp + QStringLiteral(" SET ") + QLatin1String(g);
    } else if (kind == K::B20) {
        // The first digit of the asset code decides: a code starting with 3 gets 1, one starting
        // with 6 gets 2. Codes with another first digit keep the value they were copied with.
        steps << QStringLiteral("UPDATE %1 SET n2 = 1 WHERE val(substr(masomuc, 1, 1)) >= 1 AND val(substr(masomuc, 1, 1)) <= 5")
                     .arg(tmp);
        steps << QStringLiteral("UPDATE %1 SET n2 = 2 WHERE val(substr(masomuc, 1, 1)) = 6").arg(tmp);
    }
    // The divisor is written as 1000.0 to force real division: a stored 1500 becomes 1.5, where
    // whole-number division would give 1. A NULL stays NULL. The step counts on the fresh copy
    // made above, because running it twice on the same rows would divide twice.
    QStringList scale;
    for (const QString& c : moneyColumns())
        scale << c + u'=' + c + QStringLiteral("/1000.0");
    steps << QStringLiteral("UPDATE ") + tmp + QStringLiteral(" SET ") + scale.join(u',');

    WorkTransaction tx(s); // the work file alone
    bool ok = tx.ok();
    for (const QString& q : steps) {
        if (!ok)
            break;
        // Of these statements the INSERT alone has a placeholder, so its first word decides
        // whether the id is bound. Another step with a "?" would need its own case here.
        ok = q.startsWith(QLatin1String("INSERT")) ? s.exec(q, {r.id}) : s.exec(q);
    }
    // After a failed step `ok` is false and the commit is not attempted. The error text names the
    // work file, as that is where the statements write.
    if (!ok || !tx.commit()) {
        if (error)
            *error = s.lastError() + QStringLiteral(" - ") + ctx.work.path();
        return false;
    }
    return true;
}

namespace {

// The rows a portrait kind prints, in order.
QString printSource(KindCode kind, const QString& tmp)
{
    // Asset lines are ordered by their code, while the kinds below follow the report's own line
    // order in STT.
    if (kind == K::B20)
        return QStringLiteral("SELECT * FROM %1 ORDER BY masomuc, masotieumuc, n1, n2").arg(tmp);
    // Items 05 and 77 are shown in the heading through formulas, so they would appear twice if
    // they stayed among the rows.
    if (isServiceUnitReport(kind))
        return QStringLiteral("SELECT * FROM %1 WHERE masomuc <> '05' AND masomuc <> '77' ORDER BY stt").arg(tmp);
    // These two kinds print from item 27 on, leaving out the receipt items 22 to 26 and the group
    // lines.
    if (isOneOf(kind, {K::B05, K::B06}))
        return QStringLiteral("SELECT * FROM %1 WHERE val(masomuc) >= 27 ORDER BY STT, Masomuc, Masotieumuc, N1, N2").arg(tmp);
    // Group lines are added through their own condition, which also demands a figure. Scaling has
    // already been done by now, but it cannot turn a nonzero amount into zero, so the test still
    // holds.
    return QStringLiteral("SELECT * FROM %1 WHERE val(masomuc) >= 22 OR %2 ORDER BY STT, Masomuc, Masotieumuc, N1, N2")
        .arg(tmp, grassrootsBandRow());
}

// Fills the entries that depend on the kind of report. It shares the map with `printReport`, whose
// own entries are 0, 30 to 33 and 53 to 58; the numbers used here must stay clear of those.
void kindFormulas(QMap<int, QString>& f, const PrintRequest& r, const QString& year, const QHash<QString, QString>& figures)
{
    const KindCode kind = r.title.kind;
    if (isConsolidated(kind)) {
        const char* names[] = {"f01",   "f0101",  "f01011", "f01012", "f0102",  "f01021", "f01022", "f01023",
                               "f05",   "f0501",  "f05011", "f05012", "f0502",  "f05021", "f05022", "f05023",
                               "f11",   "f1101",  "f11011", "f11012", "f1102",  "f11021", "f11022", "f11023",
                               "f17",   "f18",    "f19",    "f20",    "f21"};
        // The position in the list is the entry number less one: "f01" goes to entry 1 and "f21"
        // to entry 29, just below the unit's name in entry 30. Inserting a name would shift all
        // that follow. A name that `collectFigures` has no figure for, such as "f05021", is passed
        // with an empty value. The bound 29 is the length of the list.
        for (int i = 0; i < 29; ++i) {
            const QString n = QLatin1String(names[i]);
            f[i + 1] = textFormula(n + u' ', figures.value(n));
        }
    } else if (isServiceUnitReport(kind)) {
        f[1] = textFormula(QStringLiteral("solaodong"), figures.value(QStringLiteral("solaodong")));
        f[2] = textFormula(QStringLiteral("hesoluongtoithieu"), figures.value(QStringLiteral("hesoluongtoithieu")));
        f[5] = kind == K::B17 ? QStringLiteral("tieudebaocao = 'Dự toán thu, chi đơn vị sự nghiệp'")
                              : QStringLiteral("tieudebaocao = 'Quyết toán thu, chi đơn vị sự nghiệp'");
    } else {
        f[1] = textFormula(QStringLiteral("solaodong"), figures.value(QStringLiteral("solaodong")));
        f[2] = textFormula(QStringLiteral("sodoanvien"), figures.value(QStringLiteral("sodoanvien")));
        f[3] = textFormula(QStringLiteral("tongquytienluong"), figures.value(QStringLiteral("tongquytienluong")));
        // Years are compared as text, so this starts with "2014". It uses entry 59, since the
        // numbers next to its companion in entry 3 are taken.
        if (year >= QLatin1String("2014"))
            f[59] = textFormula(QStringLiteral("tongquytienluong2"), figures.value(QStringLiteral("tongquytienluong2")));
        f[4] = textFormula(QStringLiteral("socanbocdct"), figures.value(QStringLiteral("socanbocdct")));
        f[5] = textFormula(QStringLiteral("tencaptrenTT"), r.parentUnitName);
        // B05 and B06 are not among the kinds for which `printReport` sets the signature block, so
        // their two names are placed here.
        if (isOneOf(kind, {K::B05, K::B06})) {
            f[6] = textFormula(QStringLiteral("Nguoilapso"), r.ownUnit.preparer);
            f[7] = textFormula(QStringLiteral("Thutruong"), r.ownUnit.headOfUnit);
        }
    }
    // Consolidated kinds get 160 characters to a line, the others 105. Both calls run even for an
    // empty text, which then yields one formula with an empty value.
    ChiaDoanVanBanIn(r.explanation, QStringLiteral("thuyetminh"), isConsolidated(kind) ? 160 : 105, f);
    ChiaDoanVanBanIn(r.remarks, QStringLiteral("nhanxet"), isConsolidated(kind) ? 160 : 105, f);
}

// The figures of a service unit's notice: its own lines, and the revenue and
// expenditure of its union-finance report of the same period.
bool serviceNoticeFigures(const WriteContext& ctx, const PrintRequest& r, QMap<int, QString>& f, QString* error)
{
    // Fills entries 10 to 20 from the unit's own report and 35 to 48 from its companion report. It
    // returns false only when a read of the lines fails; a missing line or a missing companion
    // leaves the entries empty and the notice still prints.
    db::Session& s = ctx.db();
    // Reads the finance file and not the prepared work table, so the amounts are unscaled and
    // `shownFigure` does the division.
    const QString lineTable =
        ctx.finance.qualify(budget::isEnteredBook(r.book) ? QStringLiteral("chitieuNSCD") : QStringLiteral("chitieutonghopNSCD"));
    const db::Recordset own = db::Recordset::snapshot(
        s, QStringLiteral("SELECT masomuc, masotieumuc, soquyettoan FROM ") + lineTable +
               QStringLiteral(" WHERE IDdonvi = ? ORDER BY stt, id"),
        {r.id});
    if (!own.ok()) {
        *error = own.error();
        return false;
    }
    // Finds the first matching line in stored order, or -1. A null `subItem` accepts any sub-item,
    // which is not the same as an empty one.
    auto first = [](const db::Recordset& rs, const QString& muc, const QString& subItem) -> int {
        for (int i = 0; i < rs.recordCount(); ++i)
            if (str(rs.valueAt(i, QStringLiteral("masomuc"))) == muc &&
                (subItem.isNull() || str(rs.valueAt(i, QStringLiteral("masotieumuc"))) == subItem))
                return i;
        return -1;
    };
    // The first number is the entry in the formula map. A `nullptr` sub-item means that the first
    // line of the item is taken, whatever its sub-item.
    const struct {
        int at;
        const char* name;
        const char* muc;
        const char* subItem;
    } mine[] = {{10, "cldauky", "01", "01"}, {11, "thu", "01", "02"},     {12, "chi", "02", "00"},
                {13, "quyluong", "02", "02"}, {14, "khauhao", "02", "03"}, {15, "cltrongky", "03", nullptr},
                {16, "nopns", "72", nullptr}, {17, "nopctkynay", "73", nullptr}, {18, "bosung", "75", nullptr},
                {19, "trich", "76", nullptr}, {20, "clcuoiky", "04", nullptr}};
    for (const auto& m : mine) {
        // The bare `QString()` is null and switches off the sub-item test in `first`; a string
        // made from the table is not null and must match exactly.
        const int i = first(own, QLatin1String(m.muc), m.subItem ? QString::fromLatin1(m.subItem) : QString());
        if (i >= 0)
            f[m.at] = textFormula(QLatin1String(m.name), shownFigure(own.valueAt(i, QStringLiteral("soquyettoan"))));
    }

    // A B17 estimate is paired with the unit's B15b and its estimate column, a B09 settlement with
    // its B08b and its settlement column.
    const bool b17 = r.title.kind == K::B17;
    const QString code = b17 ? QStringLiteral("B15b") : QStringLiteral("B08b");
    const QString col = b17 ? QStringLiteral("sodutoan") : QStringLiteral("soquyettoan");
    // The companion must have the same unit name and period, and its kind is judged by the first
    // four characters of `loaibaocao`. If several reports fit, the one with the lowest id is used.
    const QVariant hid = s.scalar(QStringLiteral("SELECT id FROM ") + ctx.finance.qualify(QStringLiteral("baocaoNSCD")) +
                                      QStringLiteral(" WHERE tendonvi = ? COLLATE NOCASE AND substr(loaibaocao, 1, 4) = ?"
                                                     " COLLATE NOCASE AND kybaocao = ? COLLATE NOCASE ORDER BY id"),
                                  {r.unitNameText, code, r.period});
    // Having no companion report is not an error: the notice prints with the unit's own figures,
    // and entries 35 to 48 stay empty.
    if (!hid.isValid() || hid.isNull())
        return true;
    const db::Recordset lines = db::Recordset::snapshot(
        s, QStringLiteral("SELECT masomuc, ") + col + QStringLiteral(" AS giatri FROM ") +
               ctx.finance.qualify(QStringLiteral("chitieuNSCD")) + QStringLiteral(" WHERE IDdonvi = ? ORDER BY stt, id"),
        {hid});
    if (!lines.ok()) {
        *error = lines.error();
        return false;
    }
    // Leaving here keeps the two totals empty; going on would print them as zero.
    if (lines.recordCount() == 0)
        return true;
    enum { None, Receipt, Payment };
    // The last field says which total an item joins: 25 and 26 count as receipts, 48 is shown but
    // added to neither, and the others are payments.
    const struct {
        int at;
        const char* name;
        const char* muc;
        int total;
    } items[] = {{35, "kpcap", "25", Receipt},      {36, "dudauky", "26", Receipt},     {37, "luong", "27", Payment},
                 {38, "qlyhc", "29", Payment},      {39, "daotao", "30", Payment},      {40, "phongtrao", "31", Payment},
                 {41, "khenthuong", "32", Payment}, {42, "thamhoi", "33", Payment},     {43, "tscd", "34", Payment},
                 {44, "chikhac", "35", Payment},    {45, "nopcaptren", "37", Payment},  {46, "ducuoiky", "48", None}};
    double receipts = 0, payments = 0;
    // An absent item leaves its entry empty and adds nothing. The sums are kept on the stored
    // scale and divided once at the end: item 25 with 3000000 and item 26 with 500000 add up to
    // 3500000, which is formatted as 3500.
    for (const auto& it : items) {
        const int i = first(lines, QLatin1String(it.muc), QString());
        if (i < 0)
            continue;
        const QVariant v = lines.valueAt(i, QStringLiteral("giatri"));
        f[it.at] = textFormula(QLatin1String(it.name), shownFigure(v));
        if (it.total == Receipt)
            receipts += v.toDouble();
        else if (it.total == Payment)
            payments += v.toDouble();
    }
    f[47] = textFormula(QStringLiteral("Congthu"), shownFigure(receipts));
    f[48] = textFormula(QStringLiteral("congchi"), shownFigure(payments));
    return true;
}

} // namespace

// Order of work: choose the layouts and check that they exist, prepare the work table, collect the
// heading figures, then read the rows and hand over the report and, where there is one, the
// notice. `prepareRows` must come before both reads, because they take what it left in the table.
PrintOutcome printReport(const books::BookContext& book, const PrintRequest& r, books::BookPrinter& printer)
{
    const WriteContext& ctx = book.files;
    const ReportLayout* m = reportLayout(r.title.kind);
    // A kind without a layout is not a failure: the result is NotBuilt with no message.
    if (!m)
        return {books::BuildResult::NotBuilt, QString()};
    const QString year = ctx.year;
    const ApprovalNotice* approvalNotice = hasApprovalNotice(r) ? approvalNoticeOf(r.title.kind) : nullptr;
    // The notice's layout is checked together with the report's, so a missing one stops the run
    // before the work table is touched. The report's layout must stay first, since `names.first()`
    // is used for the job below.
    QStringList names{layoutFileFor(*m, year)};
    if (approvalNotice)
        names << approvalNotice->layoutFile;
    if (const QString missing = missingLayoutMessage(book, names); !missing.isEmpty())
        return {books::BuildResult::MissingTemplate, missing};

    QString err;
    if (!prepareRows(ctx, r, &err))
        return failure(err);
    db::Session& s = ctx.db();
    const QString tmp = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp"));
    const bool b20 = r.title.kind == K::B20;
    QHash<QString, QString> figures;
    // B20 has neither a figure column nor kind formulas, so this read and the call of
    // `kindFormulas` are both skipped for it.
    if (!b20) {
        // Reads the whole table and not the selection of `printSource`: the heading figures stand
        // on lines such as items below 22, which that selection leaves out.
        const db::Recordset walk = db::Recordset::snapshot(
            s, QStringLiteral("SELECT * FROM %1 ORDER BY STT, Masomuc, Masotieumuc, N1, N2").arg(tmp));
        if (!walk.ok())
            return failure(walk.error());
        figures = collectFigures(r.title.kind, walk);
    }

    books::PrintJob j;
    // A snapshot taken after preparation. The notice reuses it, so both previews show the same
    // rows.
    j.rows = db::Recordset::snapshot(s, printSource(r.title.kind, tmp));
    if (!j.rows.ok())
        return failure(j.rows.error());
    j.reportFile = books::templatePath(book, names.first());
    j.windowTitle = m->previewTitle;
    j.marginTwips = books::marginTwips(r.margin);
    j.windowLeft = 150;
    j.windowTop = 100;
    // Starting from the full set of empty entries means that whatever does not apply to this kind
    // stays blank. The common entries come first, then the signatures and then those of the kind.
    QMap<int, QString> f = emptyEntries();
    f[0] = textFormula(QStringLiteral("tieudethoigian"), periodTitle(r, year));
    f[30] = textFormula(QStringLiteral("tendonvi"), r.unitNameText);
    f[31] = textFormula(QStringLiteral("tencaptrentt"), r.parentUnitName);
    f[32] = textFormula(QStringLiteral("Masodonvi"), QStringLiteral("MSĐV : ") + r.unitCode);
    if (isOneOf(r.title.kind, {K::B07, K::B07b, K::B09, K::B14, K::B17}))
        f[33] = textFormula(QStringLiteral("loaidonvi"), r.unitKind);
    if (isOneOf(r.title.kind, {K::B07, K::B07b, K::B08, K::B08b, K::B08c, K::B09, K::B14, K::B15, K::B15b, K::B15c,
                               K::B17, K::B20, K::B25, K::B27, K::B28})) {
        const int at[6] = {56, 57, 58, 53, 54, 55};
        signatureFormulas(f, r.ownUnit, at);
    }
    if (!b20)
        kindFormulas(f, r, year, figures);
    j.formulas = f;
    printer.print(j);

    if (!approvalNotice)
        return {books::BuildResult::Printed, QString()};
    // The notice: the same rows (items 22 and above for B08 and B15), offset
    // from the report's preview.
    books::PrintJob n;
    // The rows are shared with the report and not read again, so nothing may be filtered here for
    // the notice alone.
    n.rows = j.rows;
    n.reportFile = books::templatePath(book, approvalNotice->layoutFile);
    n.windowTitle = approvalNotice->previewTitle;
    n.marginTwips = j.marginTwips;
    // The second window opens at 180, 140 against 150, 100 for the first, so both title bars
    // remain visible.
    n.windowLeft = j.windowLeft + 30;
    n.windowTop = j.windowTop + 40;
    QMap<int, QString> g = emptyEntries();
    // Notices keep the signing lines at 50 to 52, not at 56 to 58 as the report does; the three
    // people stay at 53 to 55.
    const int at[6] = {50, 51, 52, 53, 54, 55};
    signatureFormulas(g, r.ownUnit, at);
    // One phrase serves both the time heading and the opening sentence, so the two cannot disagree
    // about the period.
    const QString phrase = periodPhrase(*approvalNotice, r.period, year);
    if (isOneOf(r.title.kind, {K::B09, K::B17}) && !serviceNoticeFigures(ctx, r, g, &err))
        return failure(err);
    g[0] = textFormula(QStringLiteral("tieudethoigian"), phrase);
    g[2] = textFormula(QStringLiteral("Tencaptrendonviduyetqt"), r.ownUnit.upperLevel);
    g[3] = textFormula(QStringLiteral("TencaptrenTT"), r.ownUnit.unitName);
    // Without a place the entry remains an empty string, and no formula named "diadanh" is passed.
    if (!r.ownUnit.place.isEmpty())
        g[4] = textFormula(QStringLiteral("diadanh"), r.ownUnit.place);
    g[5] = textFormula(QStringLiteral("Tendonvi"), QStringLiteral("Kính gửi :  ") + r.unitNameText.trimmed());
    g[32] = textFormula(QStringLiteral("Masodonvi"), QStringLiteral("MSĐV : ") + r.unitCode);
    const QStringList lines = noticeLines(r.ownUnit.unitName, approvalNotice->actionWord, phrase);
    // Entries 6 to 8 take the sentence. `value` gives an empty string for an index outside the
    // list, so fewer than three lines would do no harm.
    for (int i = 0; i < 3; ++i)
        g[6 + i] = textFormula(QStringLiteral("Dongtbao") + QString::number(i + 1), lines.value(i));
    // The test is needed because `ChiaDoanVanBanIn` writes a formula even for an empty text. The
    // remarks go on from Dongtbao4 in entry 21.
    if (!r.remarks.isEmpty())
        ChiaDoanVanBanIn(r.remarks, QStringLiteral("Dongtbao"), 105, g);
    n.formulas = g;
    printer.print(n);
    return {books::BuildResult::Printed, QString()};
}

// ---------------------------------------------------------------- landscape

namespace {

// One volume of a landscape report: its layout and the title of its preview window.
struct Tap {
    QString layoutFile;
    QString previewTitle;
};

// The volumes come in printing order, and their position sets the window offset and, for S83 and
// S84, which one carries the signatures. An empty list tells the caller that the kind has no
// landscape print.
QList<Tap> volumes(const PrintRequest& r)
{
    const KindCode kind = r.title.kind;
    if (isOneOf(kind, {K::B19, K::B12})) {
        const QString what = kind == K::B19 ? QStringLiteral("du toan") : QStringLiteral("quyet toan");
        const QString t = QStringLiteral("Tong hop bao cao ") + what + QStringLiteral(" thu - chi don vi su nghiep (tap %1)");
        return {{QStringLiteral("brthopketquasnct"), t.arg(1)}, {QStringLiteral("brthopketquasnct2"), t.arg(2)}};
    }
    if (kind == K::B13) {
        const QString t = QStringLiteral("Tong hop bao cao tai chinh doanh nghiep cong doan (tap %1)");
        return {{QStringLiteral("brthopbcdoanhnghiep"), t.arg(1)}, {QStringLiteral("brthopbcdoanhnghiep2"), t.arg(2)}};
    }
    // One volume in either case; `ownPrint` just selects a different layout for it.
    if (kind == K::B21)
        return {{r.ownPrint ? QStringLiteral("brthopbctanggiamtscd2b") : QStringLiteral("brthopbctanggiamtscd2"),
                 QStringLiteral("Tong hop bao cao tang giam TSCD")}};
    if (isOneOf(kind, {K::S84, K::S83})) {
        const QString t = QStringLiteral("So tong hop ") +
                          (kind == K::S84 ? QStringLiteral("quyet") : QStringLiteral("du")) +
                          QStringLiteral(" toan thu chi tai chinh CD (tap %1)");
        // S83 and S84 share these eight layouts and differ in the title. The suffix in a file name
        // is not the volume number: the one ending in "3b" is volume 4.
        const char* files[] = {"brsothopqtoanthuchinscdn",   "brsothopqtoanthuchinscdn2",  "brsothopqtoanthuchinscdn3",
                               "brsothopqtoanthuchinscdn3b", "brsothopqtoanthuchinscdn4",  "brsothopqtoanthuchinscdn5",
                               "brsothopqtoanthuchinscdn5b", "brsothopqtoanthuchinscdn6"};
        QList<Tap> out;
        for (int i = 0; i < 8; ++i)
            out << Tap{QLatin1String(files[i]), t.arg(i + 1)};
        return out;
    }
    return {};
}

// Builds the SET list that scales every column whose name begins with "f", in either case. A new
// column with such a name is therefore scaled without further ado. Callers append more assignments
// after a comma, so the table must have at least one such column.
QString splitFormulas(db::Session& s, const db::Database& work, const QString& table)
{
    QStringList parts;
    for (const QString& c : s.columns(work.schemaName(), table))
        if (c.startsWith(u'f', Qt::CaseInsensitive))
            parts << c + u'=' + c + QStringLiteral("/1000.0");
    return parts.join(u',');
}

} // namespace

// All volumes of a run are previews of the same rows. The report's lines are copied to the work
// table, rearranged and scaled there, read once, and then handed to the printer with one layout
// after another.
PrintOutcome InBaoCaoTongHopNgang(const books::BookContext& book, const PrintRequest& r, books::BookPrinter& printer)
{
    const WriteContext& ctx = book.files;
    const QList<Tap> taps = volumes(r);
    if (taps.isEmpty())
        return {books::BuildResult::NotBuilt, QString()};
    QStringList names;
    for (const Tap& t : taps)
        names << t.layoutFile;
    // The layouts of all the volumes are checked before the work table is emptied, so a run does
    // not stop halfway through the set.
    if (const QString missing = missingLayoutMessage(book, names); !missing.isEmpty())
        return {books::BuildResult::MissingTemplate, missing};

    db::Session& s = ctx.db();
    const bool entered = budget::isEnteredBook(r.book);
    const bool summaryBook = isOneOf(r.title.kind, {K::S84, K::S83});
    // S83 and S84 print as consolidated books whichever book holds them.
    const QString workName = summaryBook ? QStringLiteral("TonghopchitietTHNSCDtemp") : QStringLiteral("chitietTHSNCTtemp");
    // The entered book keeps its lines in one table for all these kinds. Otherwise S83 and S84
    // have a table of their own, which is also why `commonColumns` has to match the columns by
    // name.
    const QString srcName = entered ? QStringLiteral("chitietTHSNCT")
                                 : (summaryBook ? QStringLiteral("TonghopchitietTHNSCD") : QStringLiteral("tonghopchitietTHSNCT"));
    const QString tmp = ctx.work.qualify(workName);
    const QStringList cols = commonColumns(s, ctx.finance, srcName, ctx.work, workName);
    QStringList steps;
    steps << QStringLiteral("DELETE FROM ") + tmp;
    steps << QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE IDdonvi = ? ORDER BY id")
                 .arg(tmp, cols.join(u','), ctx.finance.qualify(srcName));
    if (isOneOf(r.title.kind, {K::B19, K::B12})) {
        // `chiKDDV` is an amount whose name does not begin with "f", so it is added by hand.
        steps << QStringLiteral("UPDATE ") + tmp + QStringLiteral(" SET ") + splitFormulas(s, ctx.work, workName) +
                     QStringLiteral(",chiKDDV=chiKDDV/1000.0");
    } else if (isOneOf(r.title.kind, {K::B13, K::B21})) {
        // A fixed list instead of `splitFormulas`: for these kinds the other "f" columns are left
        // at their stored value.
        QStringList parts;
        for (const char* c : {"f55", "f62", "f65", "f66", "f67", "f68", "f69", "f70", "f71", "f72", "f73", "f74", "f75",
                              "f76"})
            parts << QLatin1String(c) + u'=' + QLatin1String(c) + QStringLiteral("/1000.0");
        steps << QStringLiteral("UPDATE ") + tmp + QStringLiteral(" SET ") + parts.join(u',');
    } else if (summaryBook) {
        // SQL evaluates the right-hand sides before it assigns, so `tinhnganh` receives the old
        // `tendonvi` even though that column changes in the same statement.
        steps << (r.byUnitCode ? QStringLiteral("UPDATE %1 SET tinhnganh = tendonvi, tendonvi = quanhuyen")
                                : QStringLiteral("UPDATE %1 SET tendonvi = quanhuyen"))
                     .arg(tmp);
        // The copy into `fIA` must precede the next step, which clears `trichlapquy` for use as a
        // sort digit. It overwrites the row's own receipts, and that is why the final SELECT reads
        // them back from the finance file.
        steps << QStringLiteral("UPDATE %1 SET fIA = trichlapquy").arg(tmp);
        steps << QStringLiteral("UPDATE %1 SET trichlapquy = 0").arg(tmp);
        if (!r.sortByKind) {
            // From here on `iddonvi` in the work table no longer holds the report's id but a group
            // number, so rows can no longer be picked by report.
            steps << QStringLiteral("UPDATE %1 SET delaidonvi = 3, iddonvi = 1").arg(tmp);
        } else {
            steps << QStringLiteral("UPDATE %1 SET delaidonvi = 6, iddonvi = 1").arg(tmp);
            // Splits the two-digit group into its digits: 42 gives `delaidonvi` 4 and
            // `trichlapquy` 2.
            steps << QStringLiteral("UPDATE %1 SET delaidonvi = int(ploaibc / 10), trichlapquy = cast(ploaibc AS INTEGER) % 10")
                         .arg(tmp);
        }
        // Runs after both arrangements so that it overrides them: the own unit's rows get 6 and 2
        // whichever sorting was chosen. The placeholder takes the own unit's name.
        steps << QStringLiteral("UPDATE %1 SET delaidonvi = 6, iddonvi = 2 WHERE tendonvibc = ?").arg(tmp);
        steps << QStringLiteral("UPDATE %1 SET iddonvi = 2 WHERE ploaibc = 50").arg(tmp);
        // Scaling comes after the moves, so the amount now in `fIA` is divided with the rest,
        // while `trichlapquy`, by now a sort digit, is left alone. The four columns named here are
        // amounts without a leading "f".
        steps << QStringLiteral("UPDATE ") + tmp + QStringLiteral(" SET ") + splitFormulas(s, ctx.work, workName) +
                     QStringLiteral(",tongthuhdtx=tongthuhdtx/1000.0,tongchihdtx=tongchihdtx/1000.0,chikddv=chikddv/1000.0,"
                                    "sopptrongky=sopptrongky/1000.0");
    }
    if (r.title.kind == K::B21) {
        // Here `strtongthuhdtx` holds the asset code to look up. Without the EXISTS test a code
        // missing from the catalogue would set the name to NULL; with it the stored name stays.
        steps << QStringLiteral("UPDATE %1 SET tendonvi = (SELECT q.tenloaits FROM QrloaiTS q WHERE q.maloaits ="
                                " %1.strtongthuhdtx LIMIT 1) WHERE EXISTS (SELECT 1 FROM QrloaiTS q WHERE q.maloaits ="
                                " %1.strtongthuhdtx)")
                     .arg(tmp);
        // Drops rows whose `f74` is exactly zero; a NULL does not compare equal and stays.
        steps << QStringLiteral("DELETE FROM %1 WHERE f74 = 0").arg(tmp);
    }
    {
        // The block ends the life of the transaction object before the rows are read below.
        WorkTransaction tx(s); // the work file alone
        bool ok = tx.ok();
        for (const QString& q : steps) {
            if (!ok)
                break;
            // Two statements have a placeholder, with different values: the INSERT takes the
            // report's id, and the step on `tendonvibc` the own unit's name. The second is
            // recognised by its text, so rewording that statement means changing this test too.
            if (q.startsWith(QLatin1String("INSERT")))
                ok = s.exec(q, {r.id});
            else if (q.contains(QLatin1String("tendonvibc = ?")))
                ok = s.exec(q, {r.ownUnit.unitName});
            else
                ok = s.exec(q);
        }
        if (!ok || !tx.commit())
            return failure(s.lastError() + QStringLiteral(" - ") + ctx.work.path());
    }

    // The books' "Mã ĐV" column shows each row's unit code, which the
    // arrangement above moved out of `tendonvi`, and their "Cộng thu TCCĐ"
    // the row's own receipts, whose column the arrangement gave the revenue
    // of economic activities: both read back from the report.
    db::Recordset rows = db::Recordset::snapshot(
        s, summaryBook ? QStringLiteral("SELECT t.*, (SELECT b.tendonvi FROM %1 b WHERE b.id = t.id) AS madonvi,"
                                      " (SELECT b.fIA FROM %1 b WHERE b.id = t.id) / 1000.0 AS receiptsTotal FROM %2 t"
                                      " ORDER BY t.ploaibc, t.quanhuyen, t.tinhnganh, t.id")
                           .arg(ctx.finance.qualify(srcName), tmp)
                     : QStringLiteral("SELECT * FROM ") + tmp);
    // For the summary books the two columns read back are matched by `id`, so they depend on the
    // copy having carried `id` over from the finance table.
    if (!rows.ok())
        return failure(rows.error());

    QMap<int, QString> f = emptyEntries();
    // The title text starts with a four-character code, which is cut off here and used alone for
    // `mauso` below: "S84 Sổ tổng hợp" gives the name "Sổ tổng hợp" and the form "S84".
    f[0] = textFormula(QStringLiteral("tenbaocao"), r.title.text.mid(4).trimmed());
    // Unlike `periodTitle`, this does not look at the kind: an estimate stored for a part of the
    // year keeps its period in the heading.
    f[1] = textFormula(QStringLiteral("tieudethoigian"), vntext::equalNoCase(r.period, QStringLiteral("Cả năm"))
                                                          ? QStringLiteral("Năm ") + ctx.year
                                                          : r.period + QStringLiteral(" - ") + ctx.year);
    f[2] = textFormula(QStringLiteral("tencapdutoan"), r.unitNameText);
    f[3] = textFormula(QStringLiteral("tenCDcaptren"), r.parentUnitName);
    f[5] = QStringLiteral("mauso = 'Mẫu ") + r.title.text.left(4).trimmed() + QStringLiteral("KVR'");
    f[4] = r.byUnitCode ? QStringLiteral("optionmadonvi = 1") : QStringLiteral("optionmadonvi = 0");
    // These kinds carry the signatures in every volume. The summary books receive them in the loop
    // instead.
    if (!summaryBook) {
        const int at[6] = {40, 41, 42, 43, 44, 45};
        signatureFormulas(f, r.ownUnit, at);
    }
    for (int k = 0; k < taps.size(); ++k) {
        // Index 7 is the eighth and last volume. Each job takes a copy of `f`, so signatures added
        // at this point do not reach the seven jobs already handed over.
        if (summaryBook && k == 7) {
            const int at[6] = {56, 57, 58, 53, 54, 55};
            signatureFormulas(f, r.ownUnit, at);
        }
        books::PrintJob j;
        j.rows = rows;
        j.reportFile = books::templatePath(book, taps[k].layoutFile);
        j.windowTitle = taps[k].previewTitle;
        j.marginTwips = books::marginTwips(r.margin);
        // Each volume opens further right and down: the first at 150, 80, the second at 180, 120,
        // the eighth at 360, 360.
        j.windowLeft = 150 + 30 * k;
        j.windowTop = 80 + 40 * k;
        j.formulas = f;
        printer.print(j);
    }
    return {books::BuildResult::Printed, QString()};
}

} // namespace budgetprint
