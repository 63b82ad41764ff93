/*
 * Holds the rules for the cells of one voucher line and the writes to the scratch lines in
 * chitietcttemp. The cell rules work on a Cells array of texts, with Numbers carrying the amounts
 * in thousandths beside it, and answer with messages, verdicts or column numbers instead of
 * showing anything. A committed cell goes through fixCommittedCell, which tries deriveAmounts on a
 * copy before it accepts an amount. The writers order lines by chitietctid, work inside a
 * transaction and hand failures back through an optional error text.
 */
#include "vouchers/voucherlines.h"
#include "vouchers/voucheramount.h"
#include "vouchers/voucherchecks.h"

#include "core/changestamp.h"
#include "core/expressions.h"
#include "platform/db/recordset.h"
#include "core/numbers.h"
#include "core/worktransaction.h"
#include "core/writecontext.h"
#include "platform/text/vntext.h"

#include <QtCore/QStringList>
#include <cmath>

namespace vouchers::lines {

namespace {

// Patterns follow the Jet LIKE rules: ? stands for one character and * for any run. Several
// patterns below put ? where an accented Vietnamese letter stands.
bool like(const QString& text, const char* pattern)
{
    return vntext::jetLikeMatch(QString::fromUtf8(pattern), text);
}

// Whole-item membership of a comma list, as typed (no trimming).
bool inList(const char* list, const QString& item)
{
    const QStringList items = QString::fromLatin1(list).split(u',');
    for (const QString& i : items)
        if (vntext::equalNoCase(i, item))
            return true;
    return false;
}

// The pattern takes a source ending in a space, a C and one more character. The default fund
// counts only when both sides are blank: one side filled with another fund keeps the line out
// whatever the default is.
bool isUnionFund(const Cells& c, const Settings& s)
{
    return like(c[NguonNo], "* C?") || like(c[NguonCo], "* C?") ||
           (c[NguonNo].isEmpty() && c[NguonCo].isEmpty() && like(s.nguonKPMacDinh, "* C?"));
}

// Unlike isUnionFund this judges one side at a time, and a blank side takes the default fund even
// when the other side is filled.
bool isStateSource(const QString& source, const Settings& s)
{
    const char* p = "Kinh ph? Nh? n??c";
    return like(source, p) || (source.isEmpty() && like(s.nguonKPMacDinh, p));
}

// 3 gives "?,?,?" and 0 gives an empty text, so a caller must skip its IN clause when the id list
// is empty.
QString placeholders(int n)
{
    QStringList q;
    for (int i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(u',');
}

db::Params idParams(const QList<qint64>& ids)
{
    db::Params p;
    for (qint64 id : ids)
        p << id;
    return p;
}

void fail(QString* error, const db::Session& s)
{
    if (error)
        *error = s.lastError();
}

} // namespace

// Reads the number at the start of the text and ignores the rest. "12.5 kg" gives 12.5, "1,5"
// gives 1, and "1.250.000" gives 1.25 because the second point ends the scan. Text without a
// leading number gives 0.
double readPlainNumber(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    const int start = i;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    bool digits = false, point = false;
    // Moves only past digits, so a trailing point is left out: "7." is converted as "7".
    int end = start;
    for (; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch.isDigit() && ch.unicode() < 128) {
            digits = true;
            end = i + 1;
        } else if (ch == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    return text.mid(start, end - start).toDouble();
}

QString plainNumberText(double v)
{
    // Beyond the range of a 64-bit integer the digits are written as they are.
    return std::abs(v) < 9e18 ? QString::number(std::llround(v)) : QString::number(v, 'f', 0);
}

bool accountStartsWith(const QString& account, const char* prefix)
{
    return account.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// Returns one message at most: the rules run in order and each broken one overwrites msg, so the
// last broken rule is the one shown. A rule's position is therefore its priority, and the early
// returns hand back whatever the rules before them left in msg.
QString budgetItemWarning(const Cells& c, const Settings& s)
{
    QString msg;
    // Only the sign matters, so it does no harm that readPlainNumber stops at a grouping dot:
    // "-1.250.000" reads as -1.25, still negative.
    if (like(s.loaiCT, "L?p phi?u UNC") && readPlainNumber(c[SoTienVND].trimmed()) < 0 && like(c[TkCo], "112*"))
        msg = QStringLiteral("Không nhập số tiền âm!");
    const bool hasItem = !c[Muc].isEmpty() || !c[TieuMuc].isEmpty();
    // The debit side is tested by account and source alone, while the credit side also needs an
    // amount in the cell.
    if (s.mucNSNN.trimmed().isEmpty() && hasItem &&
        ((accountStartsWith(c[TkNo], "661") && isStateSource(c[NguonNo], s)) ||
         (!c[SoTienVND].isEmpty() && accountStartsWith(c[TkCo], "661") && isStateSource(c[NguonCo], s))))
        msg = QStringLiteral("Bút toán này dùng nguồn kinh phí Nhà nước, cần áp mục NSNN.");
    if (!isUnionFund(c, s) || !hasItem)
        return msg;

    if (inList("24", c[Muc]) && c[TieuMuc] == QLatin1String("00"))
        msg = QStringLiteral("Cần phải chọn tiểu mục 01, 02 ...; không dùng tiểu mục ") + QStringLiteral("'00' cho mục ") +
              c[Muc];
    if (!s.isGrassrootsUnion && inList("22,23,27,34", c[Muc]) && c[TieuMuc] == QLatin1String("00"))
        msg = QStringLiteral("Cần phải chọn tiểu mục 01, 02...; không dùng tiểu mục ") + QStringLiteral("'00' cho mục ") +
              c[Muc];
    // These units and vouchers skip the account rules below, but the sub-item rules above have
    // already been applied to them.
    if (s.laDonViSNCT || like(s.loaiCT, "Ch?ng t? k?t chuy?n"))
        return msg;

    const QString item = c[Muc].trimmed();
    // Items are compared as text, which orders two-digit items like numbers: "23" lies between
    // "22" and "24", while "45" has to be let in by name.
    const bool receiptItem = item == QLatin1String("45") || (item >= QLatin1String("22") && item <= QLatin1String("24"));
    // Within a chain the first matching account decides: a line debiting 661 and crediting 511 is
    // judged by its 661 side only. The chain starting at 354 is separate, so its message can
    // replace one set here.
    if (like(c[TkNo], "661*")) {
        const QString items = spendingItems(s.isGrassrootsUnion, false).join(u',');
        if (!vouchers::inList(c[Muc], u',' + items + u','))
            msg = QStringLiteral("Chỉ được nhập các mục chi sau : ") + items + QStringLiteral(" ứng với tài khoản nợ 661.");
    } else if (like(c[TkCo], "511*")) {
        if (!receiptItem)
            msg = QStringLiteral("Cần áp các mục thu từ 22 đến 24 hoặc mục 45 ứng với tài khoản có 511.");
    } else if (like(c[TkNo], "511*")) {
        if (!receiptItem || !s.recordsUnionDecrease)
            msg = QStringLiteral("Cần áp các mục thu từ 22 đến 24 hoặc mục 45 ứng với tài khoản nợ 511, ") +
                  QStringLiteral("đồng thời phải đánh dấu ghi giảm NSCĐ.");
    }
    if (like(c[TkCo], "354*") && like(c[TkNo], "11*")) {
        if (item != QLatin1String("44"))
            msg = QStringLiteral("Cần áp mục cấp dưới nộp lên 44 ứng với tài khoản có 354.");
    } else if (like(c[TkNo], "341*")) {
        if (item != QLatin1String("43"))
            msg = QStringLiteral("Cần áp mục kinh phí cấp cho cấp dưới 43 ứng với tài khoản nợ 341.");
    } else if (like(c[TkCo], "341*")) {
        if (item != QLatin1String("43") || !s.recordsUnionDecrease)
            msg = QStringLiteral("Cần áp mục kinh phí cấp cho cấp dưới 43 ứng với tài khoản có 341, ") +
                  QStringLiteral("đồng thời phải đánh dấu ghi giảm TCCĐ.");
    }
    return msg;
}

// The asset's group is the first character of its code. On a 211 debit the code "612" is refused
// because "6" sorts after "5", while on 213 it passes. With the debit account or the code still
// blank nothing is judged.
QString assetKindRefusal(const Cells& c)
{
    if (c[TkNo].isEmpty() || c[MaVTTS].isEmpty())
        return {};
    const QString first = c[MaVTTS].trimmed().left(1);
    if (like(c[TkNo], "211*")) {
        if (first > QLatin1String("5"))
            return QStringLiteral("Phải chọn loại tài sản hữu hình từ nhóm 1 đến nhóm 5 ứng với tài khoản 211. ");
    } else if (like(c[TkNo], "213*")) {
        if (first != QLatin1String("6"))
            return QStringLiteral("Phải chọn loại tài sản vô hình nhóm 6 ứng với tài khoản 213. ");
    } else if (like(c[TkNo], "005*")) {
        if (first != QLatin1String("7"))
            return QStringLiteral("Phải chọn loại dụng cụ lâu bền nhóm 7 ứng với tài khoản 005. ");
    }
    return {};
}

bool assetKindWithoutAssetAccount(const Cells& c)
{
    for (const QString& a : {c[TkNo], c[TkCo]})
        for (const char* p : {"211", "213", "005", "214"})
            if (accountStartsWith(a, p))
                return false;
    return !c[LoaiButToanTS].isEmpty();
}

// Changes text in place and returns a message only when something was cut. Account codes are
// trimmed first, so spaces around a ten-character code do not count against it; the other columns
// count spaces as typed.
QString cutToColumnLength(int col, QString& text)
{
    int limit = 0;
    QString msg;
    switch (col) {
    case TkNo:
    case TkCo:
        text = text.trimmed();
        limit = 10;
        msg = QStringLiteral("Không nhập vào cột này quá 10 ký tự!");
        break;
    case PhongBanNo:
    case DoiTuongNo:
    case PhongBanCo:
    case DoiTuongCo:
        limit = 100;
        msg = QStringLiteral("Không nhập vào cột này quá 100 ký tự!");
        break;
    case DienGiai:
        limit = 255;
        msg = QStringLiteral("Không nhập vào cột diễn giải quá 255 ký tự!");
        break;
    case TenVTTS:
        limit = 150;
        msg = QStringLiteral("Không nhập vào cột tên VTTS quá 150 ký tự!");
        break;
    case MaVTTS:
    case DonViTinh:
        limit = 20;
        msg = QStringLiteral("Không nhập vào cột này quá 20 ký tự!");
        break;
    default:
        return {};
    }
    if (text.size() <= limit)
        return {};
    text = text.left(limit);
    return msg;
}

// Concerns only lines whose credit account begins with 15, and a stock of zero or less sets no
// limit. On a breach the quantity takes the stock text itself: 15 asked with "12" in stock becomes
// "12".
QString capToStock(const Cells& c, QString& quantity, const QString& stock)
{
    if (!like(c[TkCo], "15*"))
        return {};
    const double cap = DocSo(stock, 1);
    if (cap <= 0 || DocSo(quantity, 1) <= cap)
        return {};
    quantity = stock;
    return QStringLiteral("Không được xuất quá số lượng tồn kho!");
}

// Keeps the amount cells and their Numbers twins in step after column col changed; the typed
// column itself is not rewritten. The twins are thousandths: a rate of 23000 is held as 23000000
// and 1.5 foreign units as 1500, so their product over 1000000 gives 34500 đồng.
void deriveAmounts(int col, Cells& c, Numbers& n)
{
    // Worked exactly on the thousandths while the numbers are amounts a cell
    // takes; a number far beyond them (about to be refused) as a double.
    const auto inRange = [](double v) { return std::isfinite(v) && std::abs(v) < 9e15; };
    const auto amount = [](double v) { return Amount::fromThousandths(qint64(std::llround(v))); };
    // Fills a cell from a and b, then reads its twin back from the text, so both carry the same
    // rounding: whole đồng for a product, two decimals for a quotient.
    auto write = [&](int to, double a, double b, bool product, double& twin) {
        if (inRange(a) && inRange(b))
            c[to] = product ? shownText(productToWhole(amount(a), amount(b)), 0)
                            : shownText(quotientToHundredths(amount(a), amount(b)), 2);
        else
            c[to] = product ? DinhDangSo(a * b / 1000000.0, 0) : DinhDangSo(a / b, 2);
        twin = DocSo(c[to], 1000);
    };
    switch (col) {
    case SoTienVND:
        n.vnd = DocSo(c[SoTienVND], 1000);
        // A foreign amount that already makes this amount at the rate stays
        // as it was typed: worked back from the đồng it would lose what the
        // quotient's two decimals do not show (1,234 dollars back as 1,23).
        if (n.tygia > 0 && !(n.ngoaite > 0 && inRange(n.tygia) && inRange(n.ngoaite) && inRange(n.vnd) &&
                             productToWhole(amount(n.tygia), amount(n.ngoaite)) == amount(n.vnd)))
            write(NgoaiTe, n.vnd, n.tygia, false, n.ngoaite);
        break;
    case TyGia:
        n.tygia = DocSo(c[TyGia], 1000);
        // A zero rate drops the foreign amount and leaves the đồng alone. Otherwise a foreign
        // amount already present wins and remakes the đồng; only without one is it worked out from
        // the đồng.
        if (n.tygia == 0) {
            c[NgoaiTe].clear();
            n.ngoaite = 0;
        } else if (n.ngoaite > 0) {
            write(SoTienVND, n.tygia, n.ngoaite, true, n.vnd);
        } else if (n.vnd > 0 && n.tygia > 0) {
            write(NgoaiTe, n.vnd, n.tygia, false, n.ngoaite);
        }
        break;
    case NgoaiTe:
        n.ngoaite = DocSo(c[NgoaiTe], 1000);
        if (n.tygia > 0)
            write(SoTienVND, n.tygia, n.ngoaite, true, n.vnd);
        break;
    case SoLuong:
    case DonGia:
        // Both factors are read again from their cells, so it does not matter which was just
        // typed. The foreign amount is not recalculated from the new đồng.
        n.dongia = DocSo(c[DonGia], 1000);
        n.soluong = DocSo(c[SoLuong], 1000);
        if (n.dongia >= 0 && n.soluong >= 0)
            write(SoTienVND, n.dongia, n.soluong, true, n.vnd);
        break;
    default:
        break;
    }
}

bool isAmountColumn(int col)
{
    // These are the columns deriveAmounts reacts to. The two lists must agree, or an amount would
    // skip the number and range checks.
    return col == SoTienVND || col == TyGia || col == NgoaiTe || col == SoLuong || col == DonGia;
}

// Tries the change out first: n arrives by value and d is a copy, so the caller's cells and
// numbers stay as they were. An empty cell is not refused as a number.
QString amountCellRefusal(int col, const Cells& c, Numbers n)
{
    if (!isAmountColumn(col))
        return {};
    if (!c[col].trimmed().isEmpty() && !isValidNumber(c[col]))
        return QStringLiteral("Phải nhập một số vào ô này, ví dụ 1.250.000 hoặc 12,5!");
    Cells d = c;
    deriveAmounts(col, d, n);
    // DocSo is asked for thousandths, so the limit is scaled by 1000 too. Both result columns are
    // tested whichever column was typed, since an ordinary price times an ordinary quantity can
    // still go over. An amount exactly at the limit passes.
    const double limit = kMaxAmount * 1000;
    for (int i : {SoTienVND, NgoaiTe})
        if (std::abs(DocSo(d[i], 1000)) > limit)
            return QString::fromUtf16(kMaxAmountMessage);
    return {};
}

// Answers with a refusal text, with an empty verdict when the cell passes, or with no text and the
// flag set for an asset already depreciated this year.
ListVerdict listedCellVerdict(int col, const Cells& c, const CellLookups& l)
{
    const QString text = c[col];
    const auto refused = [](const char16_t* why) { return ListVerdict{QString::fromUtf16(why), false}; };
    switch (col) {
    case PhongBanNo:
    case PhongBanCo:
        // An unlisted text is accepted when it equals the neighbouring cell: col + 1 is the party
        // beside the unit, and col - 1 below is the reverse. This relies on the two columns
        // staying adjacent.
        if (!text.isEmpty() && !l.unitListed(text.trimmed()) && text != c[col + 1])
            return refused(u"Phải dùng F5 để nhập đúng tên đơn vị, phòng ban trong danh sách đơn vị, phòng ban!");
        return {};
    case DoiTuongNo:
    case DoiTuongCo:
        if (!text.trimmed().isEmpty() && !l.partyListed(text.trimmed()) && text != c[col - 1])
            return refused(u"Phải dùng F5 để nhập đúng tên đối tượng trong danh sách đối tượng!");
        return {};
    case TaiKhoanNHNo:
    case TaiKhoanNHCo:
        if (!text.trimmed().isEmpty() && !l.bankAccountListed(text.trimmed()))
            return refused(u"Phải dùng F5 để nhập đúng số hiệu tài khoản ngân hàng từ bảng tham khảo!");
        return {};
    case TenVTTS:
    case MaVTTS: {
        const bool assetDecrease = like(c[TkCo], "211*") || like(c[TkCo], "213*") || like(c[TkCo], "005*");
        const QString code = c[MaVTTS].trimmed(), name = c[TenVTTS].trimmed();
        // A filled asset code on such a credit is looked up among the assets in use. With the code
        // blank the line goes on to the stock tests, where a debit beginning with 15 still asks
        // for a registered material.
        if (assetDecrease && !c[MaVTTS].isEmpty()) {
            const std::optional<QVariant> asset = l.assetInUse(code);
            if (!asset)
                return refused(u"Phải dùng F5 để chọn một tài sản đang sử dụng.");
            if (like(c[LoaiButToanTS], "Ghi gi?m GT c?n l?i") && l.depreciatedThisYear(*asset))
                return ListVerdict{QString(), true};
        } else if (like(c[TkCo], "15*")) {
            if (!l.inStock(code, name))
                return refused(u"Phải dùng F5 để chọn một vật liệu, dụng cụ hay hàng hoá đang có trong kho.");
        } else if (like(c[TkNo], "15*")) {
            if (!l.registeredMaterial(code, name))
                return refused(u"Phải dùng F5 để chọn đúng loại vật liệu, dụng cụ hay hàng hoá đã đăng ký trong bảng vật tư.");
        }
        return {};
    }
    case DonViTinh:
    case SoLuong:
    case DonGia:
        return ListVerdict{assetKindRefusal(c), false};
    default:
        return {};
    }
}

QString depreciatedAssetMessage(const QString& name, const QString& code, const QString& year)
{
    return name + u' ' + code + QStringLiteral(" đã tính hao mòn năm ") + year + QStringLiteral(" nên không được phép ghi giảm.") +
           QStringLiteral("\r\n") + QStringLiteral("Nếu muốn ghi giảm tài sản này, cần phải xoá bảng tính ") +
           QStringLiteral("hao mòn năm ") + year + QStringLiteral(" trước đã.");
}

// The order matters for an amount: TinhOBieuThuc runs first so that the refusal is decided on its
// result, and the dots and the stock cap follow only for an accepted number. The caller's cells
// are not changed; the new text comes back in the fix.
CellFix fixCommittedCell(int col, const Cells& c, const Numbers& n, const QString& stockCap)
{
    CellFix f;
    f.text = c[col];
    if (!isAmountColumn(col)) {
        f.message = cutToColumnLength(col, f.text);
        return f;
    }
    TinhOBieuThuc(f.text);
    // A text that is no number, or an amount beyond the range, is refused
    // before anything is derived from it.
    Cells typed = c;
    typed[col] = f.text;
    f.refusal = amountCellRefusal(col, typed, n);
    if (!f.refusal.isEmpty())
        return f;
    int caret = int(f.text.size());
    ChenDauChamKhiGo(f.text, caret);
    // Only the credit account is read from c, and the quantity comes from f.text, so it does not
    // matter that c still holds the earlier text.
    if (col == SoLuong && !stockCap.isEmpty())
        f.message = capToStock(c, f.text, stockCap);
    return f;
}

// Returns the columns it filled, leaving the caller to act on them. A fund is copied only into a
// blank opposite side, so a choice already made there is kept.
QList<int> fillLineDefaults(int col, Cells& c, bool severalFunds)
{
    QList<int> changed;
    if (c[LoaiTien].trimmed().isEmpty()) {
        c[LoaiTien] = QStringLiteral("Đồng Việt Nam");
        changed << LoaiTien;
    }
    if (!severalFunds)
        return changed;
    if (col == NguonNo && !c[NguonNo].trimmed().isEmpty() && c[NguonCo].trimmed().isEmpty()) {
        c[NguonCo] = c[NguonNo];
        changed << NguonCo;
    } else if (col == NguonCo && !c[NguonCo].trimmed().isEmpty() && c[NguonNo].trimmed().isEmpty()) {
        c[NguonNo] = c[NguonCo];
        changed << NguonNo;
    }
    return changed;
}

// At most one side comes back. A currency change can trigger either cash side, the debit first, so
// a line with 111 on both sides asks for the debit only. A 112 side also needs its bank account
// number filled.
QList<Side> balanceChecksOnCommit(int col, const Cells& c)
{
    QList<Side> sides;
    if ((col == TkNo || col == LoaiTien) && like(c[TkNo], "111*"))
        sides << Side::Debit;
    else if ((col == TkCo || col == LoaiTien) && like(c[TkCo], "111*"))
        sides << Side::Credit;
    if ((col == NganHangNo || col == TaiKhoanNHNo || col == TkNo) && !c[TaiKhoanNHNo].isEmpty() && like(c[TkNo], "112*"))
        sides << Side::Debit;
    else if ((col == TkCo || col == NganHangCo || col == TaiKhoanNHCo) && !c[TaiKhoanNHCo].isEmpty() && like(c[TkCo], "112*"))
        sides << Side::Credit;
    return sides;
}

// The pattern covers 111 and 112 alike. With such accounts on both sides, as in 112 against 111,
// the debit is chosen.
std::optional<Side> cashSideOfAmount(const Cells& c)
{
    if (like(c[TkNo], "11*"))
        return Side::Debit;
    if (like(c[TkCo], "11*"))
        return Side::Credit;
    return std::nullopt;
}

std::optional<Side> bankSide(const Cells& c)
{
    if (like(c[TkNo], "112*") && !c[TaiKhoanNHNo].trimmed().isEmpty())
        return Side::Debit;
    if (like(c[TkCo], "112*") && !c[TaiKhoanNHCo].trimmed().isEmpty())
        return Side::Credit;
    return std::nullopt;
}

namespace {
// The (account, party) columns whose running balance a line shows: the
// counterparty on the accounts `counterpartyAccount` takes, the unit on 341
// debit and 354 credit.
template <typename Pred>
QList<std::pair<int, int>> partyBalances(const Cells& c, Pred counterpartyAccount)
{
    // The four tests are independent, so a line with parties on both sides can return a pair for
    // each. The unit tests are the same for both callers; only the counterparty accounts differ.
    QList<std::pair<int, int>> r;
    if (!c[DoiTuongNo].trimmed().isEmpty() && counterpartyAccount(c[TkNo]))
        r << std::pair{int(TkNo), int(DoiTuongNo)};
    if (!c[DoiTuongCo].trimmed().isEmpty() && counterpartyAccount(c[TkCo]))
        r << std::pair{int(TkCo), int(DoiTuongCo)};
    if (!c[PhongBanNo].trimmed().isEmpty() && accountStartsWith(c[TkNo], "341"))
        r << std::pair{int(TkNo), int(PhongBanNo)};
    if (!c[PhongBanCo].trimmed().isEmpty() && accountStartsWith(c[TkCo], "354"))
        r << std::pair{int(TkCo), int(PhongBanCo)};
    return r;
}
} // namespace

QList<std::pair<int, int>> partyBalancesAfterAmount(const Cells& c)
{
    // The account's first three characters, as typed.
    return partyBalances(c, [](const QString& a) { return QStringList{"311", "312", "331"}.contains(a.left(3)); });
}

// Takes 4624 besides the accounts of partyBalancesAfterAmount: a 46241 line with a party gets its
// pair here but not there.
QList<std::pair<int, int>> partyBalancesOnLine(const Cells& c)
{
    return partyBalances(c, [](const QString& a) {
        for (const char* p : {"311", "312", "331", "4624"})
            if (accountStartsWith(a, p))
                return true;
        return false;
    });
}

QString accountMessage(const QString& account, int check)
{
    if (check == 1)
        return QStringLiteral("Không có tài khoản ") + account + QStringLiteral(" trong hệ thống tài khoản đang dùng!");
    if (check == 2)
        return QStringLiteral("Không dùng tài khoản ") + account +
               QStringLiteral(" được vì tài khoản này có chi tiết, phải chọn tài khoản chi tiết!");
    return {};
}

// Enter follows a fixed route over the main columns instead of the grid order, and -1 means there
// is no next column. The item columns are visited only when an account begins with a prefix listed
// here: with 661 against 111 the description leads to Muc, with 111 against 112 it ends the route.
int nextEnterColumn(int col, const Cells& c)
{
    bool item = false;
    for (const QString& a : {c[TkNo], c[TkCo]})
        for (const char* p : {"46", "66", "511", "341", "342", "353", "354"})
            item = item || accountStartsWith(a.trimmed(), p);
    switch (col) {
    case TkNo: return TkCo;
    case TkCo: return SoTienVND;
    case SoTienVND: return DienGiai;
    case DienGiai: return item ? Muc : -1;
    case Muc: return TieuMuc;
    case TieuMuc: return -1;
    default: break;
    }
    // The columns the grid keeps hidden: the fund sources and bank names.
    for (int next = col + 1; next <= DonGia; ++next)
        if (next != NguonCo && next != NganHangCo && next != NguonNo && next != NganHangNo)
            return next;
    return -1;
}

// Advises against an item when a payable account faces one outside the result list. 331 against
// 111 gets the advice, while 661 against 331 does not. Only the first three characters count, so
// 3311 is treated as 331.
QString budgetItemAdvice(const Cells& c)
{
    if (c[Muc].isEmpty())
        return {};
    auto in = [](const QString& a, const char* list) { return inList(list, a.left(3)); };
    const char* payable = "312,313,331,334";
    const char* result = "661,511,341,353,354,631,531";
    if ((in(c[TkNo], payable) && !in(c[TkCo], result)) || (in(c[TkCo], payable) && !in(c[TkNo], result)))
        return QStringLiteral("Không cần áp mã mục cho định khoản ") + c[TkNo] + u'-' + c[TkCo];
    return {};
}

// The sum comes in thousandths, so 12500000 stands for 12500 đồng; a zero total is shown as an
// empty text.
QString shownTotal(double sumX1000)
{
    const double tong = sumX1000 / 1000.0;
    return tong != 0 ? ChenDauCham(DinhDangSo(tong, 0)) : QString();
}

// The address is cut at its first semicolon: "Hà Nội; kho 2" adds " - Hà Nội". A blank address
// drops the dash as well, while " : " is written even when the content is blank.
QString descriptionFromHeader(const QString& party, const QString& address, const QString& content)
{
    QString t = party.trimmed();
    const QString a = address.trimmed();
    if (!a.isEmpty()) {
        const int semi = a.indexOf(u';');
        t += QStringLiteral(" - ") + (semi >= 0 ? a.left(semi) : a);
    }
    return t + QStringLiteral(" : ") + content.trimmed();
}

QString deleteLineQuestion(const QString& debitAccount, const QString& creditAccount, const QString& description, const QString& amount,
                           bool assetNote)
{
    QString q = QStringLiteral("Có thực sự muốn xoá dòng này không ?") + QStringLiteral("\r\n") + u'(' + debitAccount.trimmed() +
                QStringLiteral(", ") + creditAccount.trimmed() + QStringLiteral(", ") + description.left(20) + QStringLiteral("..., ") +
                amount + QStringLiteral(" đồng)");
    if (assetNote)
        q = QStringLiteral("Dòng này là bút toán tăng giảm TS. ") + q;
    return q;
}

// Needs an asset account on either side, a name or code, a filled link and an entry kind. The
// excluded pattern has no *, so a longer kind that merely starts with the same words still counts.
bool isSavedAssetMovement(const QString& debitAccount, const QString& creditAccount, const QString& tenVTTS, const QString& materialCode,
                          const QString& linkCTTS, const QString& entryKind)
{
    bool assetLine = false;
    for (const QString& a : {debitAccount, creditAccount})
        for (const char* p : {"211", "213", "005"})
            assetLine = assetLine || a.left(3) == QLatin1String(p);
    return assetLine && !(tenVTTS + materialCode).trimmed().isEmpty() && !linkCTTS.isEmpty() && !entryKind.isEmpty() &&
           !like(entryKind, "Ghi t?ng TS");
}

// Walks left from lastCol and returns the leftmost column from which everything up to lastCol fits
// in gridWidth less 500. With columns 1000 wide, a grid of 3500 and lastCol 5, the sums 1000, 2000
// and 3000 fit and 4000 does not, giving 3. If lastCol alone does not fit, the result stays 0.
int zoneFirstColumn(int lastCol, const std::array<int, kColumnCount>& widths, int gridWidth)
{
    int sum = 0, result = 0;
    for (int i = lastCol; i >= 0; --i) {
        sum += widths[i];
        if (gridWidth - 500 < sum)
            break;
        result = i;
    }
    return result;
}

// --- writers ---

qint64 nextLineNumber(const WriteContext& ctx)
{
    // The maximum over an empty table is null and read as 0, so the first line gets 1. The number
    // is only read, not reserved: the copying functions call this inside their transaction.
    const QVariant v = ctx.db().scalar(QStringLiteral("SELECT max(chitietctid) FROM ") +
                                       ctx.work.qualify(QStringLiteral("chitietcttemp")));
    return (v.isNull() ? 0 : v.toLongLong()) + 1;
}

qint64 moveLine(const WriteContext& ctx, qint64 id, bool up, QString* error)
{
    db::Session& s = ctx.db();
    const QString t = ctx.work.qualify(QStringLiteral("chitietcttemp"));
    // Only the scratch lines of the work database are written.
    WorkTransaction tx(s);
    if (!tx.ok()) {
        fail(error, s);
        return id;
    }
    const QVariant self = s.scalar(QStringLiteral("SELECT id FROM %1 WHERE chitietctid = ? ORDER BY id LIMIT 1").arg(t),
                                   {id});
    if (!self.isValid() || self.isNull())
        return 0;
    const QString near = up ? QStringLiteral("SELECT id, chitietctid FROM %1 WHERE chitietctid < ? "
                                             "ORDER BY chitietctid DESC, id DESC LIMIT 1")
                            : QStringLiteral("SELECT id, chitietctid FROM %1 WHERE chitietctid > ? "
                                             "ORDER BY chitietctid, id LIMIT 1");
    const db::Recordset n = db::Recordset::snapshot(s, near.arg(t), {id});
    if (!n.ok()) {
        fail(error, s);
        return id;
    }
    if (n.recordCount() == 0)
        return id;
    const qint64 otherId = n.value(QStringLiteral("id")).toLongLong();
    const qint64 other = n.value(QStringLiteral("chitietctid")).toLongLong();
    // After the first update both rows carry the same chitietctid, so they have to be addressed by
    // row id. A failed step stops the chain before the commit.
    const bool ok = s.exec(QStringLiteral("UPDATE %1 SET chitietctid = ? WHERE id = ?").arg(t), {other, self}) &&
                    s.exec(QStringLiteral("UPDATE %1 SET chitietctid = ? WHERE id = ?").arg(t), {id, otherId}) &&
                    tx.commit();
    if (!ok) {
        fail(error, s);
        return id;
    }
    return other;
}

// Adds the stored voucher's lines after the scratch lines already there, in their stored order.
// The column list names no amounts, so only accounts, parties, bank details, description, currency
// and budget items are copied.
bool copyPreviousVoucherLines(const WriteContext& ctx, qint64 idct, bool paymentOrder, QString* error)
{
    db::Session& s = ctx.db();
    const QString t = ctx.work.qualify(QStringLiteral("chitietcttemp"));
    // Only the scratch lines of the work database are written.
    WorkTransaction tx(s);
    if (!tx.ok()) {
        fail(error, s);
        return false;
    }
    const qint64 base = nextLineNumber(ctx) - 1;
    const QString fields = QStringLiteral(
        "tenphongbanno,tendoituongno,tennganhangno,shtaikhoannganhangno,matkno,matkco,diengiai,loaitien,"
        "tenphongbanco,tendoituongco,tennganhangco,shtaikhoannganhangco,"
        "mucnscd,tieumucnscd,chitieunscd,mucnsnn,tieumucnsnn,chitieunsnn");
    // The delete covers the whole scratch table, not only the copies, so a blank line that stood
    // there before goes too.
    const bool ok =
        s.exec(QStringLiteral("INSERT INTO %1 (chitietctid,%2) SELECT ? + row_number() OVER (ORDER BY chitietctid, id), %2 "
                              "FROM %3 WHERE idct = ?")
                   .arg(t, fields,
                        ctx.finance.qualify(paymentOrder ? QStringLiteral("chitietUNC") : QStringLiteral("chitietct"))),
               {base, idct}) &&
        s.exec(QStringLiteral("DELETE FROM %1 WHERE coalesce(matkno,'') = '' AND coalesce(matkco,'') = ''").arg(t)) &&
        tx.commit();
    if (!ok)
        fail(error, s);
    return ok;
}

// Copies the marked payment order lines into the voucher and sets their donvitinh to '2' in one
// transaction, so that no line is reserved without being copied. Finding none marked is not a
// failure: the result is true and reserved gains nothing.
bool takePaymentOrderLines(const WriteContext& ctx, QList<qint64>* reserved, QString* error)
{
    db::Session& s = ctx.db();
    const QString t = ctx.work.qualify(QStringLiteral("chitietcttemp"));
    const QString unc = ctx.finance.qualify(QStringLiteral("chitietUNC"));
    // The lines taken into the voucher and their reservation: the assets and
    // reference files are not waited for.
    db::WriteTransaction tx(s, {ctx.work.schemaName(), ctx.finance.schemaName()});
    if (!tx.ok()) {
        fail(error, s);
        return false;
    }
    // The ids are collected once because the update below fills donvitinh, after which this
    // condition would no longer find the same lines.
    const db::Recordset marked = db::Recordset::snapshot(
        s, QStringLiteral("SELECT id FROM %1 WHERE tenvtts = 'x' AND coalesce(donvitinh,'') = '' ORDER BY IDCT, linkCTTS, id")
               .arg(unc));
    if (!marked.ok()) {
        fail(error, s);
        return false;
    }
    QList<qint64> ids;
    for (int r = 0; r < marked.recordCount(); ++r)
        ids << marked.valueAt(r, 0).toLongLong();

    // A blank last line gives way to the lines taken in.
    const db::Recordset last = db::Recordset::snapshot(
        s, QStringLiteral("SELECT id, matkno, matkco, strsotienvnd, diengiai FROM %1 ORDER BY chitietctid DESC, id DESC LIMIT 1")
               .arg(t));
    bool ok = last.ok();
    if (ok && last.recordCount() == 1) {
        // A null counts as filled here: the line goes only when all four fields hold an empty
        // text.
        bool blank = true;
        for (const char* f : {"matkno", "matkco", "strsotienvnd", "diengiai"}) {
            const QVariant v = last.value(QLatin1String(f));
            blank = blank && !v.isNull() && v.toString().isEmpty();
        }
        if (blank)
            ok = s.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(t), {last.value(QStringLiteral("id"))});
    }
    if (ok && !ids.isEmpty()) {
        const qint64 base = nextLineNumber(ctx) - 1;
        // The column list comes from the scratch table itself. Each column adds one entry to
        // values, which keeps the two lists in step for the insert; a column without a case below
        // is read from the payment order line under its own name.
        QStringList cols = DanhSachTruong(QStringLiteral("chitietcttemp"), ctx.work).split(u',', Qt::SkipEmptyParts);
        QStringList values;
        for (const QString& c : cols) {
            if (c.compare(QLatin1String("chitietctid"), Qt::CaseInsensitive) == 0)
                values << QStringLiteral("? + row_number() OVER (ORDER BY IDCT, linkCTTS, id)");
            // The name, unit and kind name as the order was typed with (the
            // line's own columns hold the marks and the order's code).
            else if (c.compare(QLatin1String("tenvtts"), Qt::CaseInsensitive) == 0)
                values << QStringLiteral("coalesce(itemName, '')");
            else if (c.compare(QLatin1String("donvitinh"), Qt::CaseInsensitive) == 0)
                values << QStringLiteral("coalesce(itemUnit, '')");
            else if (c.compare(QLatin1String("tenloaiVTTS"), Qt::CaseInsensitive) == 0)
                values << QStringLiteral("CASE WHEN coalesce(itemKindName, '') <> '' THEN itemKindName ELSE tenloaiVTTS END");
            // The order's link is its date key, shared by all its lines: an
            // asset line makes its own movement row.
            else if (c.compare(QLatin1String("linkCTTS"), Qt::CaseInsensitive) == 0)
                values << QStringLiteral("CASE WHEN coalesce(LoaibuttoanTS, '') = '' THEN linkCTTS ELSE '' END");
            else
                values << c;
        }
        // Parameters bind in the order of the marks in the statement: base belongs to the
        // numbering expression in the SELECT list, the ids to the IN list after it.
        db::Params p{base};
        p << idParams(ids);
        const QString in = placeholders(ids.size());
        ok = !cols.isEmpty() &&
             s.exec(QStringLiteral("UPDATE %1 SET donvitinh = '2' WHERE id IN (%2)").arg(unc, in), idParams(ids)) &&
             s.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE id IN (%5)")
                        .arg(t, cols.join(u','), values.join(u','), unc, in),
                    p);
    }
    ok = ok && tx.commit();
    if (!ok) {
        fail(error, s);
        return false;
    }
    // Filled only after the commit, so the caller gets no ids whose reservation was not stored.
    if (reserved)
        *reserved << ids;
    return true;
}

} // namespace vouchers::lines
