// Closing vouchers of a consolidated settlement book: the vouchers computed
// from the book's rows, then the tag's old vouchers replaced by them through
// the voucher writer.
#include "budget/bookclosing.h"

#include "budget/budgetamounts.h"
#include "budget/budgetregister.h"
#include "budget/budgetsave.h"
#include "budget/closingvoucher.h"
#include "platform/db/recordset.h"
#include "core/writer.h"
#include "platform/text/vntext.h"
#include "core/dates.h"
#include "core/sortcode.h"

#include <cmath>
#include <functional>

namespace budget {

namespace {

bool like(const char16_t* pattern, const QString& text)
{
    // The patterns put "?" where an accented letter stands, so those letters are not compared; the
    // rest of the text has to fit.
    return vntext::jetLikeMatch(pattern, text);
}

// The voucher date of a tag in the working year.
QString voucherDate(const QString& tag, const QString& year)
{
    // Only the first half-year closes on 30 June; the year and the second half both close on 31
    // December. For 2012 that gives "30/06/2012" or "31/12/2012". checkS84Closing holds this same
    // date against the lock date.
    return (tag == QLatin1String("(k/cS84-6T1)") ? QStringLiteral("30/06/") : QStringLiteral("31/12/")) + year;
}

// The order is relied on by index: 0 is the whole year, 1 the first half, 2 the second half.
// s84ClosingLabel and checkS84Closing both pick from it that way.
const QStringList& allTags()
{
    static const QStringList t = {QStringLiteral("(k/cS84-CN)"), QStringLiteral("(k/cS84-6T1)"),
                                  QStringLiteral("(k/cS84-6T2)")};
    return t;
}

} // namespace

// Nine months or an unknown text matches none of the three patterns and gives the empty string,
// which callers test for before they use the tag.
QString s84ClosingLabel(const QString& period)
{
    if (like(u"C? n?m", period))
        return allTags()[0];
    if (like(u"6 th?ng ??u n?m", period))
        return allTags()[1];
    if (like(u"6 th?ng cu?i n?m", period))
        return allTags()[2];
    return QString();
}

// Works from a table of kinds: each says which accounts a line posts to, which figure it takes and
// how its texts read. `pass` turns one kind and the rows into lines, `voucher` wraps a pass in a
// dated and tagged voucher, and `keep` drops a voucher without lines. Nothing is read or written
// here.
QList<ClosingVoucher> closingVouchersFromS84(const QList<S84Row>& rows, const QString& year, const QString& period,
                                  const QString& ownName)
{
    const QString tag = s84ClosingLabel(period);
    if (tag.isEmpty())
        return {};
    // How the texts name the period: "năm 2012" for the whole year, otherwise the period's own
    // words, such as "6 tháng đầu năm".
    const QString P = tag == allTags()[0] ? QStringLiteral("năm ") + year : period;
    // Compared as text, which orders years rightly as long as they have four digits: "2011" is
    // early, "2012" is not.
    const bool early = year <= QLatin1String("2011");
    const QString cdcs = QStringLiteral("CĐCS-");

    // The grassroots row of a unit: "CĐCS-" and its name ("(T)- X" has "CĐCS-X").
    auto grassroots = [&](const S84Row& r) -> const S84Row* {
        QString name = r.name;
        if (like(u"(T)- *", name))
            name = name.mid(5);
        // The first matching row wins, whatever its case. The pointer leads into `rows`, so it is
        // good only while that list stands unchanged.
        for (const S84Row& x : rows)
            if (vntext::equalNoCase(x.name, cdcs + name))
                return &x;
        return nullptr;
    };
    // partyDebit and partyCredit say on which side the unit's name is posted, and addGrassroots
    // whether its "CĐCS-" row is added in. The header serves as both voucher text and group title,
    // while `line` words a single row. The functions capture locals by reference, so a Kind must
    // not outlive this call.
    struct Kind {
        int kind;
        const char *debit, *credit;
        bool partyDebit, partyCredit, addGrassroots;
        std::function<double(const S84Row&)> amount;
        std::function<QString()> header;
        std::function<QString(const S84Row&)> line;
    };
    // A unit without a code is named alone, not followed by an empty "()".
    auto named = [](const S84Row& r) {
        return r.code.trimmed().isEmpty() ? r.name : r.name + QStringLiteral(" (") + r.code + u')';
    };
    auto of = [named](const S84Row& r) { return QStringLiteral(" của ") + named(r); };
    // Up to 2011 the settled income is split: the first pass takes fIA less f49, and `second`
    // posts f49 itself. With fIA 1,000 and f49 300, 700 goes to 341 and 300 to 354, both against
    // 511. From 2012 the whole 1,000 goes to 341 against 461 in one pass.
    const Kind first = early
        ? Kind{1, "341", "511", true, false, true, [](const S84Row& r) { return r.fIA - r.f49; },
               [&] { return QStringLiteral(" Tổng hợp quyết toán thu ") + P + QStringLiteral(", số KP cấp dưới được sử dụng"); },
               [&](const S84Row&) {
                   return QStringLiteral(" Tổng hợp quyết toán thu ") + P + QStringLiteral(", số KP cấp dưới được sử dụng");
               }}
        : Kind{1, "341", "461", true, false, true, [](const S84Row& r) { return r.fIA; },
               [&] { return QStringLiteral("Tổng hợp quyết toán thu ") + P + QStringLiteral(" của công đoàn cấp dưới"); },
               [&](const S84Row& r) {
                   return QStringLiteral("Tổng hợp quyết toán thu ") + P + of(r) + QStringLiteral(", số đơn vị được sử dụng.");
               }};
    const Kind second{2, "354", "511", true, false, true, [](const S84Row& r) { return r.f49; },
                      [&] { return QStringLiteral("Tổng hợp quyết toán thu ") + P + QStringLiteral(", số KP cấp dưới phải nộp"); },
                      [&](const S84Row& r) {
                          return QStringLiteral("Tổng hợp quyết toán thu ") + P + QStringLiteral(", số ") + named(r) +
                                 QStringLiteral(" phải nộp.");
                      }};
    // The order here is the order of the vouchers after the first. Kind 11 alone names the unit on
    // both sides and leaves its "CĐCS-" row out of the amount. Kinds 8 and 9 mirror each other:
    // balances taken over post 341 to 461, balances handed over 461 to 341.
    const Kind others[] = {
        {11, "354", "341", true, true, false, [](const S84Row& r) { return r.f3702; },
         [&] { return QStringLiteral("Kết chuyển số kinh phí, đoàn phí cấp dưới nộp lên ") + P; },
         [&](const S84Row& r) { return QStringLiteral("Kết chuyển số kinh phí, đoàn phí đã nộp ") + P + of(r); }},
        {5, "461", "341", false, true, true, [](const S84Row& r) { return r.fIIA; },
         [&] { return QStringLiteral("Tổng hợp quyết toán chi ") + P + QStringLiteral(" của cấp dưới, kết chuyển giảm nguồn KP"); },
         [&](const S84Row& r) {
             return QStringLiteral("Tổng hợp quyết toán chi ") + P + of(r) + QStringLiteral(", kết chuyển giảm nguồn KP.");
         }},
        {8, "341", "461", true, false, true, [](const S84Row& r) { return r.f46; },
         [&] { return QStringLiteral("Tổng hợp nhận tích luỹ bàn giao ") + P; },
         [&](const S84Row& r) { return QStringLiteral("Tổng hợp nhận số dư bàn giao ") + P + of(r); }},
        {9, "461", "341", false, true, true, [](const S84Row& r) { return r.f47; },
         [&] { return QStringLiteral("Tổng hợp bàn giao tích luỹ ") + P; },
         [&](const S84Row& r) { return QStringLiteral("Tổng hợp bàn giao số dư ") + P + of(r); }},
    };

    // One pass of a kind over the rows, as summary group `group` of `v`.
    auto pass = [&](ClosingVoucher& v, const Kind& k) {
        // Taken before the header is appended, so it is the index of this pass's own header: 0 for
        // a voucher's first pass, 1 for the second.
        const int group = int(v.groups.size());
        v.groups << k.header();
        for (const S84Row& r : rows) {
            // A "CĐCS-" row reaches a voucher only through its unit's line; a line of its own
            // would count it twice. If its unit has no row, its figure is not carried at all.
            if (vntext::equalNoCase(r.name, ownName) || like(u"CĐCS-*", r.name))
                continue;
            // Both figures are added before the one rounding, so 0 for the unit and 600 for its
            // "CĐCS-" row still give a line of 600, while 500 and -500 cancel and give none. A
            // negative sum keeps its sign.
            double amount = k.amount(r);
            if (k.addGrassroots)
                if (const S84Row* g = grassroots(r))
                    amount += k.amount(*g);
            amount = std::round(amount);
            if (amount == 0)
                continue;
            ClosingLine l;
            l.description = k.line(r);
            l.debit = QLatin1String(k.debit);
            l.credit = QLatin1String(k.credit);
            if (k.partyDebit)
                l.partyDebit = r.name;
            if (k.partyCredit)
                l.partyCredit = r.name;
            l.amount = amount;
            l.group = group;
            v.lines << l;
        }
    };
    auto voucher = [&](const Kind& k) {
        ClosingVoucher v;
        v.tag = tag;
        v.date = voucherDate(tag, year);
        // The tag has to be in the text: a later run finds the vouchers to replace by it, and so
        // do the checks for existing ones.
        v.description = tag + k.header();
        v.ownFunds = false;
        pass(v, k);
        return v;
    };

    QList<ClosingVoucher> out;
    auto keep = [&out](const ClosingVoucher& v) {
        if (!v.lines.isEmpty())
            out << v;
    };
    // Up to 2011 the first voucher has a second pass: its header stays for it
    // even when the first pass gives no line.
    ClosingVoucher v1 = voucher(first);
    if (early) {
        // Adds to the same voucher as group 1; kind 2 never gets a voucher of its own.
        pass(v1, second);
        v1.description += QStringLiteral(" + ") + second.header();
    }
    keep(v1);
    for (const Kind& k : others)
        keep(voucher(k));
    return out;
}

QString s84ClosingFailedMessage()
{
    return QStringLiteral("Gặp lỗi khi đang lập chứng từ kết chuyển!");
}

QString s84ClosingDoneMessage()
{
    return QStringLiteral("Đã lập xong các chứng từ kết chuyển.");
}

QString s84ClosingAutoMessage()
{
    return QStringLiteral("Phần mềm đã tự động lập chứng từ kết chuyển cho sổ tổng hợp quyết toán này.");
}

QString s84ClosingReplaceQuestion(const QString& period)
{
    return QStringLiteral("Đã có các chứng từ kết chuyển cho kỳ báo cáo ") + period +
           QStringLiteral(".\r\nCó muốn xoá các chứng từ này, tạo lại các chứng từ kết chuyển mới không ?");
}

// Returns the first refusal met. makeS84ClosingVouchers calls it again inside its transaction, so
// a pass here beforehand does not settle the matter.
QString checkS84Closing(const WriteContext& ctx, const S84ClosingInput& in)
{
    if (const QString refused = ctx.refusal(QStringLiteral("n")); !refused.isEmpty())
        return refused;
    if (in.title.kind != KindCode::S84)
        return QStringLiteral("Phải chọn sổ tổng hợp quyết toán của kỳ báo cáo định kết chuyển trước!");
    // Nine months has no tag either, so this test must come before the tag's to give its own
    // message.
    if (vntext::equalNoCase(in.period, QStringLiteral("9 tháng đầu năm")))
        return QStringLiteral("Không kết chuyển cho kỳ báo cáo 9 tháng!");
    const QString tag = s84ClosingLabel(in.period);
    if (tag.isEmpty())
        return QStringLiteral("Không lập chứng từ kết chuyển cho kỳ báo cáo ") + in.period;
    const bool year = tag == allTags()[0];
    // The year covers both halves, so vouchers of both sorts would carry the same months twice.
    // The two halves do not exclude each other, and vouchers under the book's own tag are no
    // refusal, since the run replaces them.
    if (!year && !carryVouchersByTag(ctx, allTags()[0], true).isEmpty())
        return QStringLiteral("Đã có các chứng từ kết chuyển của sổ S84 kỳ báo cáo cả năm. Phải xoá các chứng từ kết "
                              "chuyển này (phần nội dung giao dịch có ký hiệu k/cS84-CN...) mới có thể tạo chứng từ kết "
                              "chuyển cho kỳ báo cáo 6 tháng!");
    if (year && (!carryVouchersByTag(ctx, allTags()[1], true).isEmpty() ||
                 !carryVouchersByTag(ctx, allTags()[2], true).isEmpty()))
        return QStringLiteral("Đã có các chứng từ kết chuyển của sổ S84 kỳ 6 tháng. Phải xoá các chứng từ kết chuyển này "
                              "(phần nội dung giao dịch có ký hiệu k/cS84-6T...) mới có thể tạo chứng từ kết chuyển cho "
                              "kỳ báo cáo cả năm!");
    // The books are closed up to the lock date: the period's vouchers stay.
    const QString lock = ctx.lockKey();
    // A voucher dated on the lock date itself is refused too. With the books locked at 30 June,
    // the first half is refused while the year and the second half, dated 31 December, may go on.
    if (!lock.isEmpty() && NgayChuan(voucherDate(tag, ctx.year)) <= lock)
        return closingLockedMessage();
    return QString();
}

bool s84NamesUnitsOffTheList(const WriteContext& ctx, const QString& rows, qint64 bookId, const QString& ownName)
{
    const QString sql =
        QStringLiteral("SELECT count(*) FROM %1 r WHERE %2 ifnull(r.TendonviBC, '') <> '' AND r.TendonviBC <> ?"
                       " AND r.TendonviBC NOT LIKE 'CĐCS-%' AND NOT EXISTS (SELECT 1 FROM %3 p WHERE p.tenphongban ="
                       " r.TendonviBC)")
            .arg(rows, bookId > 0 ? QStringLiteral("r.IDdonvi = ? AND") : QString(),
                 ctx.reference.qualify(QStringLiteral("phongban")));
    db::Params p;
    // The values are bound in the order of the question marks: the book's id comes first, and only
    // when its condition was put into the text.
    if (bookId > 0)
        p << bookId;
    p << ownName;
    return ctx.db().scalar(sql, p).toLongLong() > 0;
}

bool hasS84ClosingVouchers(const WriteContext& ctx, const QString& period)
{
    const QString tag = s84ClosingLabel(period);
    return !tag.isEmpty() && !carryVouchersByTag(ctx, tag, true).isEmpty();
}

// Picks the files to write, opens the transaction, checks again, reads the rows, computes the
// vouchers, replaces the old ones and then adds missing units. Each early return goes through the
// writer's refusal or failure, and only the last line commits.
S84ClosingResult makeS84ClosingVouchers(const WriteContext& ctx, const S84ClosingInput& in, bool stamp)
{
    Write<S84ClosingResult> w(ctx, kS84ClosingWriter);
    if (w.refused())
        return w.result;
    db::Session& s = ctx.db();
    // The checks and the write see the same vouchers. The vouchers are the
    // finance file's; a unit they name that the unit list lacks joins it in
    // the reference file, so that the unit's later vouchers take its name.
    // Without such a unit another machine's write of the reference file is
    // not waited for.
    QList<db::Database> files{ctx.finance};
    // Asked before the transaction opens, because the files it covers must be named at its start.
    if (s84NamesUnitsOffTheList(ctx, ctx.finance.qualify(QStringLiteral("TonghopchitietTHNSCD")), in.bookId, in.ownName))
        files << ctx.reference;
    // Units are inserted only when the reference file is part of the transaction; otherwise the
    // list is left alone, even if a unit went missing from it in the meantime.
    const bool mayAddUnits = files.size() > 1;
    if (!w.begin(files))
        return w.fail(QStringLiteral("bắt đầu"));
    // Uses the writer's current context rather than the caller's, whose state may date from before
    // the transaction.
    if (const QString refusal = checkS84Closing(w.current(), in); !refusal.isEmpty())
        return w.refuse(refusal);
    const QString tag = s84ClosingLabel(in.period);
    // The row order becomes the order of the lines in each voucher, with the id settling ties. The
    // columns are read by position below, so their order must stay in step with the fields of
    // S84Row.
    const db::Recordset rs = db::Recordset::snapshot(
        s,
        QStringLiteral("SELECT TendonviBC, tendonvi, fIA, fIIA, f49, f46, f47, f3702 FROM %1 WHERE IDdonvi = ? ORDER BY %2, id")
            .arg(ctx.finance.qualify(QStringLiteral("TonghopchitietTHNSCD")),
                 in.byCode ? QStringLiteral("tendonvi") : QStringLiteral("tinhnganh")),
        {in.bookId});
    if (!rs.ok())
        return w.fail(QStringLiteral("đọc sổ"));
    QList<S84Row> rows;
    for (int i = 0; i < rs.recordCount(); ++i) {
        auto n = [&](int c) { return rs.valueAt(i, c).toDouble(); }; // an empty figure is 0
        rows << S84Row{rs.valueAt(i, 0).toString(), rs.valueAt(i, 1).toString(), n(2), n(3), n(4), n(5), n(6), n(7)};
    }
    const QList<ClosingVoucher> vouchers = closingVouchersFromS84(rows, ctx.year, in.period, in.ownName);
    const ClosingVouchersResult k = replaceClosingVouchers(ctx, tag, vouchers, true, stamp);
    if (!k.ok)
        return w.fail(QStringLiteral("ghi chứng từ"));
    const QString units = ctx.reference.qualify(QStringLiteral("phongban"));
    // Each name is kept once whatever its case; a kind 11 line, for one, names its unit on both
    // sides.
    QStringList named;
    for (const ClosingVoucher& v : vouchers)
        for (const ClosingLine& l : v.lines)
            for (const QString& n : {l.partyDebit, l.partyCredit})
                if (!n.isEmpty() && !named.contains(n, Qt::CaseInsensitive))
                    named << n;
    for (const QString& n : mayAddUnits ? named : QStringList()) {
        QString code;
        // If several rows share the name, the code of the last one is taken.
        for (const S84Row& r : rows)
            if (vntext::equalNoCase(r.name, n))
                code = r.code;
        // The name is bound twice, as the value and for the test. A unit already listed is left as
        // it is, the change count stays 0, and it is not reported as added.
        if (!s.exec(QStringLiteral("INSERT INTO %1 (tenphongban, maphongban, matt) SELECT ?, ?, ? WHERE NOT EXISTS"
                                   " (SELECT 1 FROM %1 WHERE tenphongban = ?)")
                        .arg(units),
                    {n, code, MaSapXep(n, 0), n}))
            return w.fail(QStringLiteral("ghi danh sách đơn vị"));
        if (s.changes() > 0)
            w.result.unitsAdded << n;
    }
    for (const ClosingVoucherResult& v : k.written)
        w.result.vouchers << v.id;
    w.result.removed = k.removed;
    w.result.staleCarry = k.staleCarry;
    // The vouchers stamped the finance file (or leave it to the save); units
    // that joined the list change the reference file, stamped here unless
    // the save that runs the closing stamps it.
    const bool unitsStamped = stamp && !w.result.unitsAdded.isEmpty();
    return w.commit(unitsStamped ? QList<db::Database>{ctx.reference} : QList<db::Database>{});
}

std::optional<S84ClosingResult> s84ClosingOnSave(const WriteContext& ctx, Book book,
                                                       const S84ClosingInput& in)
{
    // An empty optional means no closing applied; a closing that was refused or failed comes back
    // as a result, so the caller can tell the two apart.
    if (isEnteredBook(book) || in.title.kind != KindCode::S84)
        return std::nullopt;
    return makeS84ClosingVouchers(ctx, in, false); // the save stamps once
}

} // namespace budget
