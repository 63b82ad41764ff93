// The save of a budget report: duplicate checks on the finance file's input
// book, the header checks, and the one-transaction writer of header and lines.
#include "budget/budgetsave.h"
#include "core/writefailure.h"
#include "core/writer.h"

#include "budget/budgetamounts.h"
#include "budget/budgetprefill.h"
#include "budget/budgetregister.h"
#include "budget/closingvoucher.h"
#include "budget/reportcover.h"
#include "platform/text/vntext.h"
#include "startup/datafiles.h"
#include "core/dates.h"

#include <cmath>

namespace budget {

using K = KindCode;

namespace {

// Picks the table pair for the callers below: an entered report uses `kEnteredBook`, and its
// portrait lines go to `chitieuNSCD`; any other book uses `kSummaryBook` and `chitieutonghopNSCD`.
// The duplicate check and the own unit's closing voucher also depend on it.
bool isInput(Book book)
{
    return book == Book::Entered;
}

bool kindLike(const QString& kind, std::initializer_list<const char16_t*> patterns)
{
    // The patterns are Jet wildcards, where `?` takes one character and `*` any run of them. The
    // question marks sit in the places of accented Vietnamese letters. One match is enough, and an
    // empty pattern list gives false.
    for (const char16_t* p : patterns)
        if (vntext::jetLikeMatch(QStringView(p), kind))
            return true;
    return false;
}

// The thirty columns of a stored portrait line, in their order; the unit and
// the report's id are bound in their places.
const QStringList& lineColumns()
{
    // Built once, on the first call, and shared afterwards. `saveReport` uses this one list for
    // both sides of its INSERT ... SELECT, so the columns stay paired whatever their order in the
    // tables.
    static const QStringList cols = [] {
        QStringList c{QStringLiteral("ploaibc"), QStringLiteral("STT"), QStringLiteral("masomuc"),
                      QStringLiteral("masotieumuc"), QStringLiteral("tendonvi"), QStringLiteral("iddonvi")};
        // Each amount adds two neighbours, the number and its shown text, whose column is the same
        // name with "Str" in front. A name new to `amountColumns()` therefore needs both columns
        // in the scratch table and in both stored line tables.
        for (const QString& a : amountColumns())
            c << a << QStringLiteral("Str") + a;
        return c;
    }();
    return cols;
}

} // namespace

QString saveFailedMessage()
{
    return QStringLiteral("Có lỗi khi đang lưu dữ liệu. Nên kiểm tra lại dữ liệu vừa nhập, sửa.");
}

int tempPeriodCode(const QString& period)
{
    // The names are narrow literals holding UTF-8, hence the `fromUtf8` at the comparison. The
    // whole text must match apart from letter case, so "Quý II" is not taken for "Quý I" and the
    // order of the entries does not matter.
    static const std::pair<const char*, int> codes[] = {
        {"Cả năm", 8888},  {"9 tháng đầu năm", 7777}, {"6 tháng đầu năm", 5555}, {"6 tháng cuối năm", 6666},
        {"Quý I", 1111},   {"Quý II", 2222},          {"Quý III", 3333},         {"Quý IV", 4444},
    };
    for (auto [name, code] : codes)
        if (vntext::equalNoCase(period, QString::fromUtf8(name)))
            return code;
    return 0;
}

QString KiemTraTrungBaoCao(const db::Database& finance, const QString& title, const QString& period,
                           const QString& unit, qint64 editingId)
{
    db::Session& s = *finance.session();
    // Title, period and unit are bound by position, so `p` must follow the order of the question
    // marks in this text. The id condition comes last in both.
    QString sql = QStringLiteral("SELECT loaibaocao, tendonvi, kybaocao FROM %1 WHERE loaibaocao = ? COLLATE NOCASE "
                                 "AND kybaocao = ? COLLATE NOCASE AND tendonvi = ? COLLATE NOCASE")
                      .arg(finance.qualify(kEnteredBook));
    db::Params p{title, period, unit};
    // Without this condition an edited report would find itself and be reported as its own
    // duplicate. With 0, as for a new report, every row of the book is a candidate.
    if (editingId > 0) {
        sql += QStringLiteral(" AND id <> ?");
        p << editingId;
    }
    // One row is enough to refuse. The lowest id is taken so that the same data gives the same
    // message, and the message shows the title, unit and period as they are stored, not as they
    // were typed.
    const db::Recordset rs = s.query(sql + QStringLiteral(" ORDER BY id LIMIT 1"), p);
    if (rs.recordCount() == 0)
        return QString();
    return QStringLiteral("Đã có báo cáo '") + rs.valueAt(0, 0).toString() + QStringLiteral("' trùng tên đơn vị (") +
           rs.valueAt(0, 1).toString() + QStringLiteral("), kỳ báo cáo (") + rs.valueAt(0, 2).toString() +
           QStringLiteral("). Cần kiểm tra, sửa lại các yếu tố tên báo cáo, tên đơn vị, kỳ báo cáo ") +
           QStringLiteral(" để không bị trùng báo cáo!");
}

QString KiemTraTrungBaoCao(const db::Database& finance, const DuplicateCheckInput& in)
{
    db::Session& s = *finance.session();
    db::Params p;
    // Builds one IN condition and binds its values in the same step. Two titles give " AND
    // loaibaocao COLLATE NOCASE IN (?,?)" and two entries in `p`. Because of this side effect,
    // each call must be made in the order in which its text is joined.
    auto oneOf = [&p](const QString& col, const QStringList& values) {
        // An empty list means that nothing is selected, not that everything is: the condition is
        // false for every row, so no duplicate is found. The block and the unit below work the
        // other way, where empty drops the filter.
        if (values.isEmpty())
            return QStringLiteral(" AND 0");
        QStringList marks;
        for (const QString& v : values) {
            marks << QStringLiteral("?");
            p << v;
        }
        return QStringLiteral(" AND %1 COLLATE NOCASE IN (%2)").arg(col, marks.join(u','));
    };
    // One after the other: the values are bound in the order of the text.
    QString where = QStringLiteral("1") + oneOf(QStringLiteral("loaibaocao"), in.titles);
    where += oneOf(QStringLiteral("kybaocao"), in.periods);
    if (!in.block.isEmpty()) {
        where += QStringLiteral(" AND khoidonvi = ? COLLATE NOCASE");
        p << in.block;
    }
    if (!in.unit.isEmpty()) {
        where += QStringLiteral(" AND tendonvi = ? COLLATE NOCASE");
        p << in.unit;
    }
    // Reports that differ only in letter case fall into one group, as the grouping uses the same
    // NOCASE as the filters. Two reports of one unit, title and period give a count of 2 and pass
    // the HAVING; a single report does not.
    const db::Recordset rs = s.query(
        QStringLiteral("SELECT count(*), tendonvi, loaibaocao, kybaocao FROM %1 WHERE %2 GROUP BY tendonvi COLLATE "
                       "NOCASE, loaibaocao COLLATE NOCASE, kybaocao COLLATE NOCASE HAVING count(*) > 1 LIMIT 1")
            .arg(finance.qualify(kEnteredBook), where),
        p);
    // The columns come back as count, unit, title, period, while the message names the title
    // before the unit. That is why index 2 is read before index 1.
    if (rs.recordCount() == 0)
        return QString();
    return QStringLiteral("Có ") + rs.valueAt(0, 0).toString().trimmed() + QStringLiteral(" báo cáo đầu vào loại '") +
           rs.valueAt(0, 2).toString() + QStringLiteral("' trùng tên đơn vị (") + rs.valueAt(0, 1).toString() +
           QStringLiteral("), kỳ báo cáo (") + rs.valueAt(0, 3).toString() +
           QStringLiteral("). Cần kiểm tra loại bỏ báo cáo đầu vào đã nhập trùng!");
}

QString checkReportHeader(const db::Database& finance, const db::Recordset& units, const HeaderCheckInput& h)
{
    // A failing check overwrites `msg` and the checks go on, so moving a block changes which
    // message the user sees when several fail.
    QString msg;
    const bool input = isInput(h.book);
    // Unit name: one of the units, or the own unit.
    if (h.unitName.isEmpty()) {
        msg = QStringLiteral("Phải điền tên đơn vị báo cáo!");
    } else if (input) {
        // Looks the name up in the unit list without regard to letter case. An empty list finds
        // nothing, and then only the own unit's name can pass.
        auto listed = [&units](const QString& name) {
            for (int i = 0; i < units.recordCount(); ++i)
                if (vntext::equalNoCase(units.valueAt(i, units.fieldIndex(QStringLiteral("tenphongban"))).toString(),
                                        name))
                    return true;
            return false;
        };
        // A stored name with the "(BS)" of a supplement passes on its unit.
        QString stored = h.storedName;
        // For example "ABC (BS)" becomes "ABC " here, and the trim at the lookup makes it "ABC".
        // The stored name passes on its own, even when the name in the box is not in the list.
        stored.remove(QStringLiteral("(BS)"), Qt::CaseInsensitive);
        if (!listed(h.unitName) && !listed(stored.trimmed()) && !vntext::equalNoCase(h.unitName, h.ownName))
            msg = QStringLiteral("Tên đơn vị không chính xác. Phải dùng F5 để chọn tên đơn vị từ danh sách đơn vị "
                                 "trực thuộc!");
    }
    // Unit kind against the report kind.
    const QString kind = h.unitKind;
    // The three branches tie a report kind to the unit kinds that may file it. A report kind named
    // in none of them is not checked, and an empty unit kind fails in each.
    if (isOneOf(h.title.kind, {K::B07, K::B07b, K::B14})) {
        if (kind.isEmpty() || !kindLike(kind, {u"Nghi?p ?o?n*", u"Doanh nghi?p *", u"C? s? HCSN*"}))
            msg = QStringLiteral("Đây là báo cáo của cơ sở, phải chọn loại đơn vị là cơ sở HCSN hoặc doanh nghiệp ... ");
    } else if (isOneOf(h.title.kind, {K::B08, K::B15})) {
        if (kind.isEmpty() || !kindLike(kind, {u"Kevarra *", u"C? quan L?L? *"}))
            msg = QStringLiteral("Đây là báo cáo của cấp trên cơ sở, phải chọn loại đơn vị là cơ quan LĐLĐ tỉnh, "
                                 "ngành, quận huyện ... ");
    } else if (isOneOf(h.title.kind, {K::B09, K::B17})) {
        if (kind.isEmpty() || !kindLike(kind, {u"??n v? tr?c thu?c*"}))
            msg = QStringLiteral("Đây là báo cáo của đơn vị sự nghiệp, phải chọn loại đơn vị là đơn vị trực thuộc LĐLĐ "
                                 "tỉnh ngành hoặc quận huyện... ");
    }
    // Period.
    if (h.period.isEmpty() &&
        isOneOf(h.title.kind, {K::B07, K::B07b, K::B08, K::B08b, K::B08c, K::B09, K::B12, K::B13, K::B21}))
        msg = QStringLiteral("Phải điền kỳ báo cáo!");
    // Duplicate, last of all.
    if (input && !h.unitName.isEmpty() && !h.period.isEmpty() && !h.title.text.isEmpty()) {
        // Runs even when an earlier check has failed, since it needs only the three texts to be
        // filled. The id is passed on only in an edit; in another mode 0 is sent, so that a
        // leftover `editingId` cannot hide a real duplicate.
        const QString dup = KiemTraTrungBaoCao(finance, h.title.text, h.period, h.unitName,
                                               h.mode == WindowMode::Edit
                                                   ? h.editingId
                                                   : 0);
        if (!dup.isEmpty())
            msg = dup;
    }
    return msg;
}

BudgetSaveResult saveReport(const WriteContext& ctx, const ReportToSave& r)
{
    // `w` holds the transaction and the result. From here each exit returns `w.result`,
    // `w.fail(...)` or `w.commit(...)`, so a new step that can fail should leave through `w.fail`
    // as well.
    Write<BudgetSaveResult> w(ctx, kBudgetSaveWriter);
    if (w.refused())
        return w.result;
    BudgetSaveResult& out = w.result;
    db::Session& s = ctx.db();
    const bool input = isInput(r.book);
    // A named scratch table alone decides the layout. `storedRows` is then read as the target, so
    // a landscape report must give both names.
    const bool landscape = !r.scratchRows.isEmpty();
    const QString headerTable = ctx.finance.qualify(input ? kEnteredBook : kSummaryBook);
    // The report and its closing vouchers are the finance file's; the
    // scratch lines, made numbers, the work file's; a summary book's closing
    // vouchers add the units they name to the reference file's unit list.
    QList<db::Database> files{ctx.finance, ctx.work};
    // `begin` takes the complete list of files, so whether the reference file will be written has
    // to be known before it. The test reads the scratch rows for units that are not in the list
    // yet.
    if (!input && r.title.kind == K::S84 && landscape &&
        s84NamesUnitsOffTheList(ctx, ctx.work.qualify(r.scratchRows), 0, r.ownName))
        files << ctx.reference;
    if (!w.begin(files))
        return w.fail(QStringLiteral("bắt đầu"));

    // The shown texts of the lines become their numbers.
    {
        // The conversion changes the scratch table itself and must come before the copy further
        // down, which takes the number columns as they stand. It runs after `begin`, so it belongs
        // to the same transaction as the stored report.
        db::Recordset lines = landscape
            ? db::Recordset::table(s, ctx.work.schemaName(), r.scratchRows)
            : db::Recordset::table(s, ctx.work.schemaName(), QStringLiteral("chitieuNSCDtemp"));
        if (!lines.ok() || !QuyDoiCotChuSangSo(lines, r.title.kind))
            return w.fail(lines.error(), lines);
    }

    // The header.
    const QStringList stored = s.columns(ctx.finance.schemaName(), input ? kEnteredBook : kSummaryBook);
    // Each stored column once (names compared without case): a second
    // spelling of a field would make the update keep one value and the
    // insert another.
    QStringList cols;
    db::Params values;
    // Builds `cols` and `values` in step, one value for each column. A header field without a
    // column of that name in the table is left out without an error, and "id" is skipped because
    // the table or `r.id` supplies it.
    for (auto it = r.header.cbegin(); it != r.header.cend(); ++it) {
        if (it.key().compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            continue;
        for (const QString& c : stored)
            if (c.compare(it.key(), Qt::CaseInsensitive) == 0) {
                const QString q = db::quoteIdent(c);
                // The map's keys are case-sensitive, so "KyBaoCao" and "kybaocao" can both be in
                // it. Both resolve to the one stored spelling `c`, and the second one ends the
                // save here.
                if (cols.contains(q))
                    return w.fail(QStringLiteral("header field %1 given twice").arg(c));
                cols << q;
                values << it.value();
                break;
            }
    }
    qint64 id = r.id;
    if (!r.edit) {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(headerTable, cols.join(u','), marks.join(u',')),
                    values))
            return w.fail(QString());
        // Has to be read straight after the header's INSERT, as the line inserts below would
        // replace it. The lines and the closing voucher are tied to this id.
        id = s.lastInsertId();
    } else {
        QStringList sets;
        for (const QString& c : cols)
            sets << c + QStringLiteral(" = ?");
        // The id belongs to the question mark of the WHERE, which follows those of the SET list,
        // so it is appended after all the column values.
        values << id;
        if (!sets.isEmpty()
            && !s.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(headerTable, sets.join(u',')), values))
            return w.fail(QString());
        // The UPDATE counts the rows it matched, even when their values stay the same. A count of
        // 0 therefore means that the edited report no longer exists, and the save stops before any
        // lines are stored for it.
        if (s.changes() != 1)
            return w.fail(QStringLiteral("the report is gone"));
    }
    if (id <= 0)
        return w.fail(QStringLiteral("no report id"));
    out.id = id;

    // The lines: the old ones out, the scratch ones in under the report.
    QString linesTable;
    QString scratch;
    QStringList into, from;
    if (landscape) {
        linesTable = ctx.finance.qualify(r.storedRows);
        scratch = ctx.work.qualify(r.scratchRows);
        const QStringList target = s.columns(ctx.finance.schemaName(), r.storedRows);
        // Takes the columns that both tables have, compared without case, so a column found only
        // in the scratch table is dropped. "id" is left to the stored table, because scratch ids
        // could collide with rows of other reports.
        for (const QString& c : s.columns(ctx.work.schemaName(), r.scratchRows)) {
            if (c.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
                continue;
            bool there = false;
            for (const QString& t : target)
                there = there || t.compare(c, Qt::CaseInsensitive) == 0;
            if (!there)
                continue;
            into << db::quoteIdent(c);
            // `IDdonvi` in a stored line holds the id of the report that owns it. The scratch
            // value is replaced by ?1, the id being saved; otherwise the rows could not be found
            // again by this report.
            from << (c.compare(QLatin1String("IDdonvi"), Qt::CaseInsensitive) == 0 ? QStringLiteral("?1")
                                                                                    : db::quoteIdent(c));
        }
    } else {
        linesTable = ctx.finance.qualify(input ? QStringLiteral("chitieuNSCD") : QStringLiteral("chitieutonghopNSCD"));
        scratch = ctx.work.qualify(QStringLiteral("chitieuNSCDtemp"));
        // The parameters are numbered, so the order of the columns is free: `tendonvi` comes first
        // in the list yet takes ?2, and `iddonvi` takes ?1. They must match the order in which `p`
        // is filled below.
        for (const QString& c : lineColumns()) {
            into << db::quoteIdent(c);
            if (c == QLatin1String("tendonvi"))
                from << QStringLiteral("?2");
            else if (c == QLatin1String("iddonvi"))
                from << QStringLiteral("?1");
            else
                from << db::quoteIdent(c);
        }
    }
    // Must come before the insert, since old and new lines carry the same `IDdonvi` and a later
    // delete would remove both. A new report has no old lines.
    if (r.edit && !s.exec(QStringLiteral("DELETE FROM %1 WHERE IDdonvi = ?").arg(linesTable), {id}))
        return w.fail(QString());
    // Counted before the copy, to be compared with the number of rows written. An empty scratch
    // table gives 0 on both sides and is accepted.
    const int count = s.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(scratch)).toInt();
    db::Params p{id};
    // The landscape statement has no ?2, so the unit name is bound for a portrait report only.
    if (!landscape)
        p << r.unitName;
    // Copying in scratch id order keeps the lines in sequence, because later reads of the stored
    // table, such as those in `closingOfReport`, sort by id.
    if (!s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY id")
                    .arg(linesTable, into.join(u','), from.join(u','), scratch),
                p))
        return w.fail(QString());
    if (s.changes() != count)
        return w.fail(QStringLiteral("%1 of %2 lines written").arg(s.changes()).arg(count));
    out.lines = count;

    // Comes after the lines are stored, because the amounts are read back from the finance table
    // and not from the scratch one. A failure here takes the header and the lines back with it.
    const ReportClosing kc = closingOfReport(w.current(), r, id);
    if (!kc.ok)
        return w.fail(kc.error);
    out.closingVoucher = kc.voucher;
    out.closingMessage = kc.message;
    out.staleCarry = kc.staleCarry;
    out.bookClosing = s84ClosingOnSave(ctx, r.book, {id, r.title, r.period, r.ownName, r.closingByCode});

    // The closing's units that joined the unit list: the reference file
    // changed too, and its stamp counts this save once.
    QList<db::Database> stamps{ctx.finance};
    if (out.bookClosing && out.bookClosing->ok && !out.bookClosing->unitsAdded.isEmpty())
        stamps << ctx.reference;
    return w.commit(stamps);
}

QString closingTag(KindCode kind, const QString& period)
{
    // The kinds of a family share one tag: B07b for "6 tháng đầu năm" gives "(k/cB07-6T1)", the
    // same as B07. A quarter or "9 tháng đầu năm" gives an empty tag, which `closingOfReport`
    // takes as no voucher. Both prefixes are eight characters long, and that function cuts the tag
    // at that length.
    QString tag;
    if (isOneOf(kind, {K::B07, K::B07b}))
        tag = QStringLiteral("(k/cB07-");
    else if (isOneOf(kind, {K::B08, K::B08b, K::B08c}))
        tag = QStringLiteral("(k/cB08-");
    else
        return {};
    if (vntext::jetLikeMatch(u"6 th?ng ??u n?m", period))
        return tag + QStringLiteral("6T1)");
    if (vntext::jetLikeMatch(u"6 th?ng cu?i n?m", period))
        return tag + QStringLiteral("6T2)");
    if (vntext::jetLikeMatch(u"C? n?m", period))
        return tag + QStringLiteral("CN)");
    return {};
}

QString closingAlreadyMadeMessage()
{
    return QStringLiteral("Phần mềm đã tự động lập chứng từ kết chuyển số chi và nộp cấp trên cho báo cáo này.");
}

QString closingLockedMessage()
{
    return QStringLiteral("Sổ kế toán đã khoá, không tạo chứng từ kết chuyển cho báo cáo này!");
}

ReportClosing closingOfReport(const WriteContext& ctx, const ReportToSave& r, qint64 id)
{
    // `ok` starts as true and `voucher` as 0, so the early returns below mean "nothing to do" and
    // let the save go on. Only a failed voucher write clears `ok`.
    ReportClosing out;
    // The year is compared as text, which is right for four-digit years: "2012" is greater than
    // "2011", while "2011" itself is excluded.
    if (!isInput(r.book) || r.ownName.trimmed().isEmpty() || !(ctx.year > QLatin1String("2011")))
        return out;
    if (!vntext::equalNoCase(r.unitName, r.ownName))
        return out;
    const QString tag = closingTag(r.title.kind, r.period);
    if (tag.isEmpty())
        return out;
    const bool halfYear = !tag.endsWith(QLatin1String("CN)"));
    const QString year = ctx.year;
    // The voucher is dated on the last day of its period. For 2015, the first half gives
    // 30/06/2015, and both the second half and the whole year give 31/12/2015.
    const QString date = (tag.endsWith(QLatin1String("6T1)")) ? QStringLiteral("30/06/") : QStringLiteral("31/12/")) + year;

    // The books are closed up to the lock date: the period's vouchers stay as they are.
    const QString lock = ctx.lockKey();
    // Both sides are compared as text, so the lock key and the result of `NgayChuan` must have a
    // form that sorts by date. A period ending on the lock date itself counts as locked; an empty
    // key means no lock.
    if (!lock.isEmpty() && NgayChuan(date) <= lock) {
        out.message = closingLockedMessage();
        return out;
    }
    // The year and the half years of one kind exclude each other.
    const QString prefix = tag.left(8);
    // From "(k/cB07-6T1)" the prefix is "(k/cB07-". A half year looks for "(k/cB07-CN)", and the
    // whole year looks for "(k/cB07-6", the common start of 6T1 and 6T2. The two halves do not
    // block each other.
    const QString other = halfYear ? prefix + QStringLiteral("CN)") : prefix + QStringLiteral("6");
    if (!carryVouchersByTag(ctx, other).isEmpty()) {
        const QString crlf = QStringLiteral("\r\n");
        out.message = (halfYear ? QStringLiteral("Đã có chứng từ kết chuyển chi và nộp cấp trên cho kỳ báo cáo cả năm.")
                                : QStringLiteral("Đã có chứng từ kết chuyển chi và nộp cấp trên cho kỳ báo cáo 6 tháng.")) +
                      crlf + crlf +
                      QStringLiteral("Phần mềm sẽ không tự động tạo chứng từ kết chuyển chi và nộp cấp trên cho báo "
                                     "cáo này. ") +
                      crlf +
                      QStringLiteral("Nếu muốn phần mềm tự động tạo chứng từ kết chuyển cho báo cáo này cần phải xoá "
                                     "các chứng từ kết chuyển đã có.");
        return out;
    }

    // The amounts of the lines just written.
    db::Session& s = ctx.db();
    const QString saved = ctx.finance.qualify(QStringLiteral("chitieuNSCD"));
    // Finds a line by its trimmed item and sub-item and keeps the first by id if there are
    // several. The fixed table `chitieuNSCD` is right here because other books have already
    // returned.
    auto line = [&](const char* item, const char* sub) {
        return db::Recordset::snapshot(s,
                                       QStringLiteral("SELECT soquyettoan FROM %1 WHERE IDdonvi = ? AND trim(masomuc) = ? "
                                                      "AND trim(masotieumuc) = ? ORDER BY id LIMIT 1")
                                           .arg(saved),
                                       {id, QLatin1String(item), QLatin1String(sub)});
    };
    // A missing line and a stored 0 both give 0, which is why the choice of the spending line
    // below asks `line` for its record count instead.
    auto figure = [&](const char* item, const char* sub) {
        const db::Recordset rs = line(item, sub);
        return rs.recordCount() > 0 ? std::round(rs.valueAt(0, 0).toDouble()) : 0.0;
    };
    const double payable = figure("37", "00");
    // The unit's own spending: its line II-A; a public-service unit's form
    // has only the whole spending (II-B), which holds what it sent up too.
    const bool ownSpendingLine = line("II", "A").recordCount() > 0;
    const double payments = ownSpendingLine ? figure("II", "A") : figure("II", "B") - payable;
    // No spending: the period's closing vouchers stay as they are.
    const bool hasLines = s.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE IDdonvi = ?").arg(saved), {id}).toLongLong() > 0;
    // A report with lines but no spending returns here, before `replaceClosingVoucher`. With no
    // lines at all both figures are 0, and a voucher that has the tag but no lines is handed on.
    if (hasLines && payments == 0)
        return out;
    const QString words = vntext::jetLikeMatch(u"C? n?m", r.period) ? QStringLiteral("năm ") + year : r.period;

    ClosingVoucher v;
    v.tag = tag;
    v.date = date;
    v.description = tag + QStringLiteral(" Kết chuyển chi và nộp cấp trên của đơn vị ") + words;
    if (payments != 0) {
        // A summary row for each line whose amount is above 0: a remittance
        // reduced below nothing has its line and no summary row.
        v.groups = {QStringLiteral("Kết chuyển chi của đơn vị ") + words,
                    QStringLiteral("Kết chuyển số nộp cấp trên của đơn vị ") + words};
        v.lines << ClosingLine{v.groups.at(0), QStringLiteral("461"), QStringLiteral("661"), payments, {}, {}, 0};
        v.lines << ClosingLine{v.groups.at(1), QStringLiteral("461"), QStringLiteral("353"), payable, {}, {}, 1};
    }
    const ClosingVoucherResult k = replaceClosingVoucher(ctx, v, false); // the save stamps once
    if (!k.ok) {
        out.ok = false;
        out.error = k.message;
        return out;
    }
    out.voucher = k.id;
    out.staleCarry = k.staleCarry;
    // The message claims that a voucher was made, so it needs both an id and a total above 0. In
    // other cases the save ends without it.
    if (k.id > 0 && k.total > 0)
        out.message = closingAlreadyMadeMessage();
    return out;
}

QString postingCheckQuestion(const QString& notes)
{
    // Wraps whatever it is given, so the caller has to test for empty notes first. Notes on an
    // input report already begin with a line break of their own.
    return QStringLiteral("(căn trái)\r\n") + notes + QStringLiteral("\r\n\r\n        Có muốn kiểm tra sửa lại không ?");
}

QString checkAccountingFigures(const WriteContext& ctx, const PostingCheckInput& k, double* item43, double* item44)
{
    db::Session& s = ctx.db();
    const QString crlf = QStringLiteral("\r\n");
    QString notes;
    if (!isInput(k.book)) {
        // Of the summary books, only an S84 with landscape rows has a check here. The item 43 and
        // 44 outputs are left untouched on this path.
        if (k.title.kind != K::S84 || k.scratchRows.isEmpty())
            return notes;
        const db::Recordset rows = db::Recordset::snapshot(
            s, QStringLiteral("SELECT strf49 FROM %1 WHERE tendonviBC = ? COLLATE NOCASE ORDER BY id LIMIT 1")
                   .arg(ctx.work.qualify(k.scratchRows)),
            {k.ownName});
        if (rows.recordCount() > 0) {
            const QVariant f49 = rows.valueAt(0, 0);
            // NULL and empty text differ: only a text that is present but empty counts as not
            // filled in. A missing row for the own unit raises no note either.
            if (!f49.isNull() && f49.toString().isEmpty())
                notes = QStringLiteral("Chưa nhập số KP phải nộp cấp trên trực tiếp của ") + k.ownName + u'.';
        }
        return notes;
    }

    // The scratch lines as the save will store them: numbers from their texts.
    const db::Recordset lines = db::Recordset::snapshot(
        s, QStringLiteral("SELECT trim(masomuc) AS muc, trim(masotieumuc) AS tieumuc, soquyettoan, strsoquyettoan, "
                          "strsoquyettoancqqh, strsoquyettoancqtn FROM %1 ORDER BY stt, id")
               .arg(ctx.work.qualify(QStringLiteral("chitieuNSCDtemp"))));
    // The shown text wins over the number column, which may still be out of date because
    // `saveReport` converts the texts later. Only a NULL text falls back to `soquyettoan`.
    // Rounding gives whole amounts, as in the closing voucher.
    auto value = [&lines](int i) {
        const QVariant t = lines.valueAt(i, 3);
        return std::round(t.isNull() ? lines.valueAt(i, 2).toDouble() : numberOfText(t.toString()));
    };
    // Gives the row index of the first match in `stt` order, or -1. A null `sub`, written
    // `QString()`, accepts any sub-item, whereas an empty but non-null string would look for a
    // blank one.
    auto first = [&lines](const QString& item, const QString& sub) {
        for (int i = 0; i < lines.recordCount(); ++i)
            if (lines.valueAt(i, 0).toString() == item && (sub.isNull() || lines.valueAt(i, 1).toString() == sub))
                return i;
        return -1;
    };
    // One line of the item has to carry the whole figure; the lines are not added up. Item 25 with
    // lines of 100 and 200 does not match a figure of 300.
    auto anyEquals = [&](const QString& item, double figure) {
        for (int i = 0; i < lines.recordCount(); ++i)
            if (lines.valueAt(i, 0).toString() == item && value(i) == figure)
                return true;
        return false;
    };

    const bool b07 = k.title.kind == K::B07;
    const bool b07b = k.title.kind == K::B07b;
    const bool b08 = k.title.kind == K::B08;
    if (b07 || b07b) {
        const auto [from, to] = dates::periodDays(k.period, ctx.year.toInt());
        // A period that gives no valid first day skips the reading of the postings and uses an
        // empty `Items4344`. Otherwise the bounds go in as yyyyMMdd keys.
        const Items4344 m = from.isValid() ? TinhThuChiMuc4344(ctx, k.unitName, from.toString(QStringLiteral("yyyyMMdd")),
                                                             to.toString(QStringLiteral("yyyyMMdd")))
                                         : Items4344{};
        if (item43)
            *item43 = m.item43;
        if (item44)
            *item44 = m.item44;
        // A note needs a posted figure above 0, so accounts without such postings raise none. The
        // figure is looked for in item 25 on a B07 and in item 52 on a B07b; item 44 is compared
        // for B07 only.
        if (m.item43 > 0 && !anyEquals(b07 ? QStringLiteral("25") : QStringLiteral("52"), m.item43))
            notes += crlf + QStringLiteral("- Chưa nhập đúng số kinh phí cấp trên cấp trong phần kế toán.");
        if (b07 && m.item44 > 0 && !anyEquals(QStringLiteral("37"), m.item44))
            notes += crlf + QStringLiteral("- Chưa nhập đúng số kinh phí đã nộp cấp trên trong phần kế toán.");
    }
    // This branch compares the report with itself, not with the postings, and skips the own unit's
    // report. `m43` and `m44` are taken from the first line of items 43 and 44.
    if ((b08 || k.title.kind == K::B08c) && !vntext::equalNoCase(k.storedName, k.ownName)) {
        // A report without line 43 (44) compares 0.
        const int i43 = first(QStringLiteral("43"), QString());
        const int i44 = first(QStringLiteral("44"), QString());
        const double m43 = i43 < 0 ? 0 : value(i43);
        const double m44 = i44 < 0 ? 0 : value(i44);
        if (item43)
            *item43 = m43;
        if (item44)
            *item44 = m44;
        const int i2502 = first(QStringLiteral("25"), QStringLiteral("02"));
        if (i2502 >= 0 && value(i2502) != m43)
            notes += crlf + QStringLiteral("- Mục 43 không khớp với mục 25.02 !");
        const int i3702 = first(QStringLiteral("37"), QStringLiteral("02"));
        if (i3702 >= 0 && value(i3702) != m44)
            notes += crlf + QStringLiteral("- Mục 44 không khớp với mục 37.02 !");
    }
    if (b07 || b07b || b08) {
        const int i49 = first(QStringLiteral("49"), QString());
        if (i49 >= 0) {
            auto emptyText = [&](int col) {
                const QVariant t = lines.valueAt(i49, col);
                return !t.isNull() && t.toString().isEmpty();
            };
            // B08 is noted only when both of its text columns, `strsoquyettoancqqh` and
            // `strsoquyettoancqtn`, are empty; one filled column is enough. B07 and B07b look at
            // `strsoquyettoan` alone. A NULL text does not count as empty, and a report without
            // item 49 is passed over.
            if (b08 ? (emptyText(4) && emptyText(5)) : emptyText(3))
                notes += crlf + QStringLiteral("- Chưa nhập số KP phải nộp cấp trên trực tiếp (mục 49)");
        }
    }
    return notes;
}

} // namespace budget
