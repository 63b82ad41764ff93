/*
 * Checks a voucher's header, code and lines and words the result as text for the user, where an
 * empty text means there is nothing to say. checkLines reports errors and leaves the lines as they
 * are, while lineWarnings fills in missing funds and currency, gathers warnings that end in a
 * question, and sets the LineFlags. typeRuleQuestion judges the voucher's kind by those flags, so
 * it has to run after lineWarnings. The settings carry the account and posting checks as
 * callbacks, so the line checks themselves touch no database. A separate scan of the postings
 * yields PostingFlags, from which the question before a deletion is worded.
 */
#include "vouchers/voucherchecks.h"
#include "core/globals.h"
#include "core/linebreak.h"

#include "lookup/codechecks.h"
#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/dates.h"
#include "core/runcontext.h"
#include "core/numbers.h"
#include "core/postingcheck.h"

#include <cmath>

namespace vouchers {

namespace {

const QString kLeft = QStringLiteral("(căn trái)");
const QString kCheckAgain = QStringLiteral("Có muốn kiểm tra lại trước khi ghi đĩa không ?");

QString t(const Row& r, const char* f) { return r.text(QLatin1String(f)); }

bool starts(const QString& s, const char* prefix) { return s.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); }

// True for a 661 account paid from the state fund. A line with no fund of its own is judged by the
// default fund, because checkLines cannot count on lineWarnings having filled it in.
bool stateSide(const QString& account, const QString& fund, const QString& defaultFund)
{
    static const QString pattern = QStringLiteral("Kinh ph? Nh? n??c");
    return inList(leftN(account, 3), QStringLiteral(",661,")) &&
           (like(fund, pattern) || (fund.isEmpty() && like(defaultFund, pattern)));
}

// The cells that name whom or where a line is kept for.
bool isNameCell(const QString& field)
{
    static const QStringList names = {QStringLiteral("tendoituongno"),        QStringLiteral("tendoituongco"),
                                      QStringLiteral("tenphongbanno"),        QStringLiteral("tenphongbanco"),
                                      QStringLiteral("shtaikhoannganhangno"), QStringLiteral("shtaikhoannganhangco")};
    return names.contains(field, Qt::CaseInsensitive);
}

// The shared posting check reads a recordset positioned on the line, laid
// out as the finance file's lines; `session` is the run's, which builds it
// when the finance file is not open. A name cell the user never typed into
// (unit, counterparty, bank account number) holds no value; on the line being
// saved it is an empty cell, as one typed and emptied is, so a bank line
// without its account or an advance without its party is warned of whichever
// way the cell came to be empty.
QString sharedPostingCheck(const Row& line, const db::Database& finance, db::Session* session, bool fullStyle)
{
    // The finance file's own session comes first, the run's is the fallback. With neither there is
    // nothing to build the recordset on, and the line gets no posting warning.
    db::Session* s = finance.session() ? finance.session() : session;
    if (!s)
        return QString();
    // The table's columns come first, so that the check finds a column even where the line has no
    // such field; the line's remaining fields are added after them, compared without case to avoid
    // naming a column twice.
    QStringList names = finance.isOpen() ? s->columns(finance.schemaName(), QStringLiteral("chitietct")) : QStringList();
    for (auto it = line.fields().begin(); it != line.fields().end(); ++it)
        if (!names.contains(it.key(), Qt::CaseInsensitive))
            names << it.key();
    // Builds a one-row SELECT of the form ? AS "a", ? AS "b". The values are bound in the order of
    // the names, so both lists must grow together in the loop.
    QStringList cols;
    db::Params vals;
    for (const QString& n : names) {
        cols << QStringLiteral("? AS ") + db::quoteIdent(n);
        const QVariant v = line.value(n);
        vals << (v.isNull() && isNameCell(n) ? QVariant(QStringLiteral("")) : v);
    }
    db::Recordset rs = db::Recordset::snapshot(*s, QStringLiteral("SELECT ") + cols.join(u','), vals);
    // A snapshot that fails gives the same empty text as a line without warnings.
    if (!rs.ok())
        return QString();
    rs.moveFirst();
    return KiemTraDinhKhoan(rs, fullStyle);
}

} // namespace

// The items allowed on 661 postings. serviceUnit is tested first and wins when both flags are set:
// it leaves out 40, grassroots leaves out 34, and other units may use both.
QStringList spendingItems(bool grassroots, bool serviceUnit)
{
    if (serviceUnit)
        return {QStringLiteral("27"), QStringLiteral("29"), QStringLiteral("31"), QStringLiteral("34")};
    if (grassroots)
        return {QStringLiteral("27"), QStringLiteral("29"), QStringLiteral("31"), QStringLiteral("40")};
    return {QStringLiteral("27"), QStringLiteral("29"), QStringLiteral("31"), QStringLiteral("34"), QStringLiteral("40")};
}

// The account check keeps a reference to `chart`, so the recordset must outlive the settings and
// any copy of them. The posting check holds its own copies of the finance handle, the session
// pointer and the style flag, but the session pointed to must still be alive when it is called.
// quickFrame, which lineWarnings reads, is not set here.
CheckSettings CheckSettings::from(const RunContext& run, db::Recordset& chart)
{
    CheckSettings c;
    c.fullStyle = run.unit.fullStyle;
    c.grassroots = run.unit.grassroots;
    // A unit that is also a common unit is not treated as a service unit, neither for the 511 rule
    // nor for the list of spending items.
    c.serviceUnit = run.unit.serviceUnit && !run.unit.commonUnit;
    c.defaultFund = run.defaultFund;
    c.year = run.year;
    c.accountCheck = [&chart](const QString& code) { return int(lookup::KiemTraTaiKhoan(code, chart)); };
    c.postingCheck = [finance = run.finance, session = run.session, full = run.unit.fullStyle](const Row& line) {
        return sharedPostingCheck(line, finance, session, full);
    };
    return c;
}

// Returns one message at most. Missing dates end the check at once, since there is nothing to
// compare with the lock date, and a lock date message takes the place of the one about missing
// numbers.
QString checkHeader(const QString& kind, const QString& number, const QString& code, const QString& date,
                    const QString& entryDate, const QString& lockDate)
{
    QString msg;
    if (blank(kind) || blank(number) || blank(code))
        msg = QStringLiteral("Phải nhập loại chứng từ, số chứng từ và số hiệu chứng từ!");
    if (blank(date) || blank(entryDate))
        return QStringLiteral("Phải điền ngày chứng từ và ngày nhập chứng từ!");
    const QString lock = NgayChuan(lockDate);
    // Both dates must be strictly later than the lock date; a voucher dated on that very day is
    // refused. They are compared in the form NgayChuan gives, while the message shows the lock
    // date as it was passed in.
    if (!(NgayChuan(date) > lock && NgayChuan(entryDate) > lock))
        msg = QStringLiteral("Chỉ được nhập ngày chứng từ hoặc ngày nhập sau ngày khoá sổ kế toán ") + lockDate;
    return msg;
}

// Has three results: true or false when the search ran, and nullopt when it failed, which a caller
// must not take for a free code. `exceptId` leaves one voucher out, so that a voucher being edited
// does not collide with its own code. Payment orders are kept in a table of their own, so a code
// is compared only within the table of its kind.
std::optional<bool> codeTaken(db::Session& s, const db::Database& finance, const QString& kind, const QString& code,
                              qint64 exceptId)
{
    const QString table = finance.qualify(isPaymentOrder(kind) ? QStringLiteral("UNC") : QStringLiteral("chungtu"));
    const db::Recordset found =
        s.query(QStringLiteral("SELECT 1 FROM %1 WHERE Loaict = ? COLLATE NOCASE AND sohieuct = ? COLLATE NOCASE"
                               " AND id <> ? LIMIT 1")
                    .arg(table),
                {kind, code, exceptId});
    if (!found.ok())
        return std::nullopt;
    return found.recordCount() != 0;
}

QString checkCode(db::Session& s, const db::Database& finance, const QString& kind, const QString& code,
                  qint64 exceptId)
{
    // A table that cannot be searched cannot clear the code.
    if (codeTaken(s, finance, kind, code, exceptId) == std::optional<bool>(false))
        return QString();
    return QStringLiteral("Đã có chứng từ dùng số hiệu '") + code + QStringLiteral("'.") + kCrLf +
           QStringLiteral("Cần dùng số chứng từ khác hoặc thêm") +
           QStringLiteral(" chữ a, b... vào đuôi số hiệu CT đang dùng, ví dụ ") + code + QStringLiteral("a.");
}

// Proposes the number after the highest one stored for this kind, or 1 when there is none. Nothing
// reserves the number, so another voucher can take it before this one is written;
// renumberedMessage words that case.
qint64 nextNumber(db::Session& s, const db::Database& finance, const QString& kind)
{
    const QString table = finance.qualify(isPaymentOrder(kind) ? QStringLiteral("UNC") : QStringLiteral("chungtu"));
    // The numeric maximum: 10 follows 9.
    const QVariant somax = s.scalar(QStringLiteral("SELECT max(soct) AS somax FROM %1 WHERE loaict = ?").arg(table), {kind});
    return somax.isNull() || somax.toString().isEmpty() ? 1 : qint64(std::llround(somax.toDouble())) + 1;
}

QString renumberedMessage(const QString& proposed, const QString& stored)
{
    return QStringLiteral("Chú ý : Trong lúc nhập đã có chứng từ khác dùng số hiệu '") + proposed +
           QStringLiteral("'. Chứng từ vừa nhập đã được ghi với số hiệu '") + stored + QStringLiteral("'.");
}

// Collects the errors of one line together and returns at the first line that has some, so later
// lines are not reported until that one is corrected. An empty list of lines passes.
QString checkLines(const QString& kind, const QList<Row>& lines, const CheckSettings& cfg)
{
    // Without an account check each code counts as 0, which raises neither of the account messages
    // below.
    const auto account = [&](const QString& code) { return cfg.accountCheck ? cfg.accountCheck(code) : 0; };
    // Compared as text, which orders years correctly as long as they have four digits.
    const bool from2012 = cfg.year > QLatin1String("2011");
    for (int n = 0; n < lines.size(); ++n) {
        const Row& l = lines[n];
        const QString no = t(l, "matkno"), co = t(l, "matkco"), codeValue = t(l, "masovtts"), type = t(l, "LoaibuttoanTS");
        const QString foreign = t(l, "StrSotienngoaite"), currency = t(l, "loaitien");
        const QString item = t(l, "MucNSCD"), sub = t(l, "tieumucNSCD");
        QString m;
        const auto add = [&m](const QString& s) { m += s + kCrLf; };
        if (blank(kind) || kind == QStringLiteral("(Tất cả CT)"))
            add(QStringLiteral("- Phải chọn đúng loại chứng từ hợp lệ."));
        const QString vnd = t(l, "StrSotienVND");
        // The amount may stay empty only when the line carries an asset entry type; an amount that
        // is filled in must read as a number in either case.
        if (vnd.trimmed().isEmpty() && type.trimmed().isEmpty())
            add(QStringLiteral("- Phải nhập số tiền VNĐ hoặc phải xoá dòng này."));
        else if (!vnd.trimmed().isEmpty() && !isValidNumber(vnd))
            add(QStringLiteral("- Cần nhập ô số tiền."));
        // The factor 1 reads the texts in whole units, the same scale as kMaxAmount. The limit
        // itself is still accepted, in either sign.
        if (std::abs(DocSo(vnd, 1)) > kMaxAmount || std::abs(DocSo(foreign, 1)) > kMaxAmount)
            add(QStringLiteral("- Số tiền không được lớn hơn 999.999.999.999."));
        if (cfg.fullStyle) {
            // A posting normally needs both accounts, but when either one starts with 00 the other
            // may stay blank.
            if ((blank(no) || blank(co)) && !no.startsWith(QLatin1String("00")) && !co.startsWith(QLatin1String("00")))
                add(QStringLiteral("- Phải điền mã tài khoản nợ, tài khoản có! "));
            // As the messages show, 1 means the chart has no such account and 2 that a more
            // detailed account must be chosen. A blank code is left to the test above, and 511
            // accounts may be used without going down to the detail.
            const int kn = account(no);
            if (kn == 1 && !blank(no))
                add(QStringLiteral("- Phải nhập lại TK nợ, không có TK ") + no);
            else if (kn == 2 && !no.startsWith(QLatin1String("511")))
                add(QStringLiteral("- Phải chọn TK chi tiết của TK nợ ") + no);
            const int kc = account(co);
            if (kc == 1 && !blank(co))
                add(QStringLiteral("- Phải nhập lại TK có, không có TK ") + co);
            else if (kc == 2 && !co.startsWith(QLatin1String("511")))
                add(QStringLiteral("- Phải chọn TK chi tiết của TK có ") + co);
            // A public-service unit keeps its own income on 511.
            if (from2012 && !cfg.serviceUnit && leftN(co, 3) == QLatin1String("511"))
                add(QStringLiteral("- Không dùng TK có là '") + co + QStringLiteral("'. Phải thay bằng TK '461'."));
            if (from2012 && !cfg.serviceUnit && leftN(no, 3) == QLatin1String("511"))
                add(QStringLiteral("- Không dùng TK nợ là '") + no + QStringLiteral("'. Phải thay bằng TK '461'."));
        }
        // The leading and trailing commas matter, as the codes are matched between separators. A
        // line on one of these accounts needs an entry type only once it names an asset code.
        const QString assetAccounts = QStringLiteral(",211,213,214,005,");
        if ((inList(leftN(no, 3), assetAccounts) || inList(leftN(co, 3), assetAccounts)) && !blank(codeValue) &&
            type.isEmpty())
            add(QStringLiteral("- Phải dùng F5 để điền loại bút toán phù hợp vào cột 'Loại bút toán TS'. "));
        // A foreign amount needs a currency other than the đồng, and a line without one must name
        // the đồng. An empty currency therefore fails in both branches. The pattern holds only the
        // unaccented end of "Việt Nam".
        if (!foreign.isEmpty() && (like(currency, QStringLiteral("*t nam*")) || currency.isEmpty()))
            add(QStringLiteral("- Phải dùng tên loại tiền ngoại tệ của số tiền NT ") + foreign);
        else if (foreign.isEmpty() && !like(currency, QStringLiteral("*t nam*")))
            add(QStringLiteral("- Phải dùng F5 để chọn loại tiền là Đồng Việt Nam. "));
        if (blank(t(l, "diengiai")))
            add(QStringLiteral("- Phải nhập nội dung diễn giải. "));
        // The first character of the asset code is its group. A blank code fails for 005 and 213,
        // which demand one exact group, but passes for 211, since an empty text is not greater
        // than "5".
        if (no.startsWith(QLatin1String("005")) && codeValue.left(1) != QLatin1String("7"))
            add(QStringLiteral("- Phải chọn loại tài sản nhóm 7 (dụng cụ lâu bền). "));
        if (no.startsWith(QLatin1String("211")) && codeValue.left(1) > QLatin1String("5"))
            add(QStringLiteral("- Phải chọn loại tài sản trong các nhóm 1-5. "));
        if (no.startsWith(QLatin1String("213")) && codeValue.left(1) != QLatin1String("6"))
            add(QStringLiteral("- Phải chọn loại tài sản nhóm 6 (TSCĐ vô hình). "));
        if (!cfg.grassroots && inList(item, QStringLiteral(",22,24,")) && sub == QLatin1String("00"))
            add(QStringLiteral("- áp mục ") + item +
                QStringLiteral(" TCCĐ : Phải chọn tiểu mục 01, 021 ..., không dùng tiểu mục '00'"));
        // Unlike the test before it, this one holds item 24 to a real sub-item in grassroots units
        // too.
        if (inList(item, QStringLiteral(",24,")) && sub == QLatin1String("00"))
            add(QStringLiteral("- áp mục ") + item +
                QStringLiteral(" TCCĐ : Phải chọn tiểu mục 01, 02 ..., không dùng tiểu mục '00'"));
        if (inList(item, QStringLiteral("-28-30-32-33-35-36-")))
            add(QStringLiteral("- Không sử dụng các mã mục 28,30,32,33,35,36."));
        // One side drawing on the state fund is enough to require the budget item, whichever side
        // it is.
        if ((stateSide(no, t(l, "tennguonkinhphino"), cfg.defaultFund) ||
             stateSide(co, t(l, "tennguonkinhphico"), cfg.defaultFund)) &&
            blank(t(l, "mucNSNN")))
            add(QStringLiteral("- Đang dùng nguồn KP Nhà nước. Cần áp mục NSNN cho định khoản ") + no +
                QStringLiteral(" - ") + co);
        if (!m.isEmpty())
            return kLeft + QStringLiteral("Dòng ") + QString::number(n + 1) + QStringLiteral(" :") + kCrLf + m;
    }
    return QString();
}

// Changes `lines`: blank funds and currency are filled in for good, not just for the checks. The
// flags are only ever switched on here, so the caller must pass them in cleared. Unlike checkLines
// it goes through to the last line and lists the warnings of them all.
QString lineWarnings(QList<Row>& lines, const CheckSettings& cfg, LineFlags& flags)
{
    QString list;
    for (int n = 0; n < lines.size(); ++n) {
        Row& l = lines[n];
        // The defaults go in before anything is read, so the fund test and the posting check below
        // see the completed line.
        if (blank(t(l, "tennguonkinhphino")))
            l.set(QStringLiteral("tennguonkinhphino"), cfg.defaultFund);
        if (blank(t(l, "tennguonkinhphico")))
            l.set(QStringLiteral("tennguonkinhphico"), cfg.defaultFund);
        if (blank(t(l, "loaitien")))
            l.set(QStringLiteral("loaitien"), QStringLiteral("Đồng Việt Nam"));
        const QString no = t(l, "matkno"), co = t(l, "matkco"), item = t(l, "MucNSCD");
        flags.debitCash |= starts(no, "111");
        flags.creditCash |= starts(co, "111");
        flags.debitStock |= starts(no, "15");
        flags.creditStock |= starts(co, "15");
        QStringList found;
        // The rules on spending items and on the reduction mark apply only when the fund of at
        // least one side matches this pattern.
        if (like(t(l, "tennguonkinhphino"), QStringLiteral("* C?")) ||
            like(t(l, "tennguonkinhphico"), QStringLiteral("* C?"))) {
            const int mark = int(l.number(QStringLiteral("IDNSCD")));
            const QString shown = spendingItems(cfg.grassroots, cfg.serviceUnit).join(u',');
            // Commas are put round the joined list so that its first and last items match as well:
            // for a service unit it is ",27,29,31,34,", and item 40 on a 661 debit is warned of.
            const QString items = u',' + shown + u',';
            if (starts(no, "661") && !inList(item, items))
                found << QStringLiteral("Nhập sai mục chi TCCĐ. Chỉ được nhập các mục chi sau : ") + shown +
                             QStringLiteral(" ứng với tài khoản nợ 661.");
            // A 661 credit needs both an allowed item and the mark, so a right item with the mark
            // missing is still reported.
            if (starts(co, "661") && (!inList(item, items) || mark != 1))
                found << QStringLiteral("Cần nhập các mục chi ") + shown + QStringLiteral(" ứng với tài khoản có 661, ") +
                             QStringLiteral("đồng thời phải đánh dấu ghi giảm NSCĐ.");
            // The two account groups mirror each other: 661, 341 and 353 are reduced on the credit
            // side, 511, 461 and 354 on the debit side. The mark is refused on the opposite side,
            // and a reminder follows where it is missing on the reducing side, unless quickFrame
            // is set.
            if (inList(leftN(no, 3), QStringLiteral("-661-341-353-")) && mark == 1)
                found << QStringLiteral("Không được đánh dấu ghi giảm TCCĐ với tài khoản nợ ") + no;
            if (inList(leftN(co, 3), QStringLiteral("-511-461-354-")) && mark == 1)
                found << QStringLiteral("Không được đánh dấu ghi giảm TCCĐ với tài khoản có ") + co;
            if (inList(leftN(co, 3), QStringLiteral("-661-341-353-")) && mark == 0 && !cfg.quickFrame)
                found << QStringLiteral("Nhớ đánh dấu ô ghi giảm TCCĐ nếu đang ghi giảm tài khoản có ") + co;
            if (inList(leftN(no, 3), QStringLiteral("-511-461-354-")) && mark == 0 && !cfg.quickFrame)
                found << QStringLiteral("Nhớ đánh dấu ô ghi giảm TCCĐ nếu đang ghi giảm tài khoản nợ ") + no;
        }
        if (cfg.postingCheck) {
            const QString p = cfg.postingCheck(l);
            if (!p.isEmpty())
                found << p;
        }
        for (const QString& w : found)
            list += kCrLf + QStringLiteral("- Dòng ") + QString::number(n + 1) + QStringLiteral(": ") + w;
    }
    if (list.isEmpty())
        return QString();
    return kLeft + list + kCrLf + kCrLf + kCheckAgain;
}

// Applies in the full style only. One fitting line anywhere in the voucher satisfies the rule, as
// the flags are gathered over all of them, and a kind that matches none of the four patterns has
// no rule.
QString typeRuleQuestion(const QString& kind, const LineFlags& flags, const CheckSettings& cfg)
{
    if (!cfg.fullStyle)
        return QString();
    QString m;
    if (like(kind, QStringLiteral("Phi* thu")) && !flags.debitCash)
        m = QStringLiteral("Đang dùng phiếu thu, phải có ít nhất 1 dòng có định khoản nợ 111.");
    else if (like(kind, QStringLiteral("Phi* chi")) && !flags.creditCash)
        m = QStringLiteral("Đang dùng phiếu chi, phải có ít nhất 1 dòng có định khoản có 111.");
    else if (like(kind, QStringLiteral("Phi* nh*")) && !flags.debitStock)
        m = QStringLiteral("Đang dùng phiếu nhập, phải có ít nhất 1 dòng có định khoản nợ là 152 hoặc 155.");
    else if (like(kind, QStringLiteral("Phi* xu*")) && !flags.creditStock)
        m = QStringLiteral("Đang dùng phiếu xuất, phải có ít nhất 1 dòng có định khoản có là 152 hoặc 155.");
    return m.isEmpty() ? QString() : m + kCrLf + kCheckAgain;
}

// Sums up what the lines touch: the flags for assets and cash stay set once any line sets them,
// while stockIsReceipt is overwritten by each stock line, so the last one decides. It means
// something only when `stock` is set. Payment orders return with no flags.
PostingFlags KtrabuttoanVTTS(const QString& kind, const QList<Row>& lines)
{
    PostingFlags f;
    if (like(kind, QStringLiteral("L?p phi?u UNC")))
        return f;
    const QString assets = QStringLiteral(",211,213,005,");
    for (const Row& l : lines) {
        const QString no = t(l, "matkno"), co = t(l, "matkco");
        // Either the code or the name is enough to count as naming an item.
        const bool named = !(t(l, "masovtts") + t(l, "tenvtts")).trimmed().isEmpty();
        const double qty = l.number(QStringLiteral("soluong")), price = l.number(QStringLiteral("dongia"));
        if (inList(leftN(no, 3), assets) && named && qty > 0)
            f.assetIncrease = true;
        // A decrease is recognised by the asset record the line points to, not by a name and
        // quantity as an increase is.
        if (inList(leftN(co, 3), assets) && l.number(QStringLiteral("IDTSCD")) > 0)
            f.assetDecrease = true;
        if (co.startsWith(QLatin1String("15")) && named && price > 0 && qty > 0) {
            f.stock = true;
            f.stockIsReceipt = false;
        }
        // Tested after the credit side, so a line that moves goods from one 15 account to another
        // counts as a receipt.
        if (no.startsWith(QLatin1String("15")) && named && price > 0 && qty > 0) {
            f.stock = true;
            f.stockIsReceipt = true;
        }
        f.cashIn |= no.startsWith(QLatin1String("111"));
        f.cashOut |= co.startsWith(QLatin1String("111"));
    }
    return f;
}

// Reads the stored lines and hands them to the overload above. The ORDER BY matters, because the
// last stock line settles stockIsReceipt. Payment orders are answered before any query is run.
PostingFlags KtrabuttoanVTTS(db::Session& s, const db::Database& finance, const QString& kind, qint64 id)
{
    if (like(kind, QStringLiteral("L?p phi?u UNC")))
        return {};
    return KtrabuttoanVTTS(kind, readRows(s,
                                          QStringLiteral("SELECT * FROM %1 WHERE idct = ? ORDER BY chitietctid")
                                              .arg(finance.qualify(QStringLiteral("chitietct"))),
                                          {id}));
}

// The question is put whatever the flags say; a sentence naming assets, stock or both goes before
// it when such postings exist. Cash postings and the direction of a stock movement do not change
// the wording.
QString deleteQuestion(const PostingFlags& f)
{
    const bool asset = f.assetIncrease || f.assetDecrease;
    QString head;
    if (asset && f.stock)
        head = QStringLiteral("tăng giảm TSCĐ và xuất nhập vật tư hàng hoá.");
    else if (asset)
        head = QStringLiteral("tăng giảm TSCĐ.");
    else if (f.stock)
        head = QStringLiteral("xuất nhập vật tư hàng hoá.");
    if (!head.isEmpty())
        head = QStringLiteral("Chứng từ này có bút toán liên quan tới ") + head;
    return head + kCrLf + QStringLiteral("Có chắc chắn muốn xoá chứng từ này không ?");
}

} // namespace vouchers
