/*
 * Checks one voucher line by running seven groups of rules over its fields and joining the texts
 * of those that fire. KiemTraDinhKhoan wraps the current record in LineFields, whose tests give
 * true, false or unknown, and checkLine combines them with both, either and negate. Only a
 * condition that is plainly true adds text, so a null field mostly silences a rule while an empty
 * text can set it off. A field the record lacks throws MissingField, which ends the run but keeps
 * the text gathered so far.
 */
#include "core/postingcheck.h"

#include "platform/db/recordset.h"
#include "platform/text/vntext.h"

#include <optional>

namespace {

// A test on a field without a value has no truth value; a rule fires only when
// its whole condition is true (three-valued logic, as the line's fields may be
// missing).
using Truth = std::optional<bool>;

// False on one side settles the result even when the other is unknown; true with unknown stays
// unknown. Both arguments are evaluated before the call, so a lacking field throws even where the
// other side is already false.
Truth both(Truth a, Truth b)
{
    if (a == false || b == false)
        return false;
    if (a && b)
        return true;
    return std::nullopt;
}
// Mirror of both: one true side is enough, and false with unknown stays unknown.
Truth either(Truth a, Truth b)
{
    if (a == true || b == true)
        return true;
    if (a && b)
        return false;
    return std::nullopt;
}
// Unknown stays unknown, so negating a test on a null field does not turn it into a true
// condition.
Truth negate(Truth a) { return a ? Truth(!*a) : std::nullopt; }
bool holds(Truth a) { return a == true; }

struct MissingField {};

// Borrows the recordset by reference, so it must not outlive it, and reads whichever record is
// current at each call.
class LineFields {
public:
    explicit LineFields(db::Recordset& rs) : rs_(rs) {}
    QVariant v(const char* ten) const
    {
        const QString t = QLatin1String(ten);
        if (!rs_.hasField(t))
            throw MissingField{};
        return rs_.value(t);
    }
    QString s(const char* ten) const { return v(ten).toString(); }

    Truth like(const char* ten, const char* pattern) const
    {
        const QVariant x = v(ten);
        if (x.isNull())
            return std::nullopt;
        return vntext::jetLikeMatch(QString::fromUtf8(pattern), x.toString());
    }
    Truth blank(const char* ten) const
    {
        const QVariant x = v(ten);
        if (x.isNull())
            return std::nullopt;
        return x.toString().isEmpty();
    }
    Truth blankAfterTrim(const char* ten) const
    {
        const QVariant x = v(ten);
        if (x.isNull())
            return std::nullopt;
        return x.toString().trimmed().isEmpty();
    }
    // First three characters of the account within a list such as ",312,331,"
    // (a missing account reads as empty text here, which no list holds).
    bool firstThreeIn(const char* ten, const QString& accountList) const
    {
        // The commas around the three characters demand a whole entry: 3121 is looked up as
        // ",312,", while 31 finds nothing. The result is a plain bool, so a null account counts as
        // false rather than unknown.
        return accountList.contains(u',' + v(ten).toString().left(3) + u',');
    }

private:
    db::Recordset& rs_;
};

// Text is appended to message at once rather than returned at the end, so what was found survives
// a MissingField thrown by a later rule. In the bank account rule the credit side is tested only
// when the debit side gave no message.
void checkLine(const LineFields& d, QString& message)
{
    const QString advanceAccounts = QStringLiteral(",312,313,331,334,");
    const QString expenseAccounts = QStringLiteral(",661,511,341,353,354,631,531,");
    const QString budgetCodeAccounts = QStringLiteral(",341,353,354,461,");
    const QString counterpartyAccounts = QStringLiteral("-311-312-313-331-341-342-354-462-465-662-");

    // 1. No posting.
    {
        // Debit empty with credit 111 fires; debit 005 with an empty credit does not, since an
        // account starting with 00 may stand alone here. Debit null with credit 111 stays unknown
        // and adds nothing.
        const Truth c = both(either(d.blankAfterTrim("matkno"), d.blankAfterTrim("matkco")),
                         negate(either(d.like("matkno", "00*"), d.like("matkco", "00*"))));
        if (holds(c))
            message += QStringLiteral("Chưa định khoản; ");
    }
    // 2. Foreign-currency money accounts need a foreign currency and amount.
    const Truth foreignCurrency = either(d.like("matkno", "11?2*"), d.like("matkco", "11?2*"));
    {
        const Truth dongCurrency = either(d.blank("loaitien"), d.like("loaitien", "*t nam*"));
        const Truth missingForeignAmount = d.blank("StrSotienngoaite");
        if (holds(both(foreignCurrency, either(dongCurrency, missingForeignAmount)))) {
            message += QStringLiteral("Nếu đã định khoản 1112 hoặc 1122 thì ");
            if (holds(dongCurrency))
                message += QStringLiteral("phải dùng tên loại tiền ngoại tệ") + QStringLiteral(" và ");
            if (holds(missingForeignAmount))
                message += QStringLiteral("phải có số tiền ngoại tệ");
        }
    }
    // 3. A foreign amount and the currency must agree.
    {
        const Truth hasForeignAmount = negate(d.blank("StrSotienngoaite"));
        const QString foreignAmount = d.s("StrSotienngoaite");
        if (holds(both(hasForeignAmount, either(d.blank("loaitien"), d.like("loaitien", "*t nam*")))))
            message += QStringLiteral("Phải dùng tên loại tiền ngoại tệ của số tiền NT ") + foreignAmount + QStringLiteral("; ");
        // A debit of 661 against a credit of 312 may carry a foreign amount without a
        // foreign-currency account.
        if (holds(both(both(hasForeignAmount, negate(foreignCurrency)), negate(both(d.like("matkno", "661*"), d.like("matkco", "312*"))))))
            message += QStringLiteral(" Phải dùng mã TK ngoại tệ 1112 hoặc 1122 ứng với số tiền NT ") + foreignAmount +
                  QStringLiteral("; ");
        // An empty currency fires here too, because it does not match the pattern; a null one
        // stays unknown.
        if (holds(both(d.blank("StrSotienngoaite"), negate(d.like("loaitien", "*t nam*")))))
            message += QStringLiteral("Phải dùng loại tiền là Đồng Việt Nam ") + QStringLiteral("; ");
    }
    // 4. Union budget items on postings of the union fund.
    {
        const Truth unionFund = either(d.like("tennguonkinhphino", "* C?"), d.like("tennguonkinhphico", "* C?"));
        const bool debitAdvance = d.firstThreeIn("matkno", advanceAccounts), creditAdvance = d.firstThreeIn("matkco", advanceAccounts);
        const bool debitExpense = d.firstThreeIn("matkno", expenseAccounts), creditExpense = d.firstThreeIn("matkco", expenseAccounts);
        const Truth hasItem = either(negate(d.blank("MucNSCD")), negate(d.blank("TieumucNSCD")));
        // Debit 312 with credit 111 must carry no item, while debit 661 with credit 312 escapes,
        // as the expense account on the other side cancels the advance.
        if (holds(both(both(unionFund, (debitAdvance && !creditExpense) || (creditAdvance && !debitExpense)), hasItem)))
            message += QStringLiteral("Không áp mã số mục, tiểu mục cho định khoản này; ");
        const Truth hasBudgetCode = either(either(either(d.like("matkno", "5*"), d.like("matkno", "661*")), d.firstThreeIn("matkno", budgetCodeAccounts)),
                                either(either(d.like("matkco", "5*"), d.like("matkco", "661*")), d.firstThreeIn("matkco", budgetCodeAccounts)));
        const Truth missingItem = either(either(d.blank("MucNSCD"), d.blank("TieumucNSCD")), d.blank("ChitieuNSCD"));
        if (holds(both(both(unionFund, hasBudgetCode), missingItem)))
            message += QStringLiteral("Thiếu mã số mục, tiểu mục, chỉ tiêu tài chính CĐ; ");
    }
    // 5. Stock, assets and durable tools need their name and quantity.
    {
        const Truth stockAccount = either(d.like("matkno", "15*"), d.like("matkco", "15*"));
        if (holds(both(stockAccount, either(either(d.blank("TenVTTS"), d.blank("Strsoluong")), d.blank("Strdongia")))))
            message += QStringLiteral("Thiếu tên, số lượng, đơn giá vật tư hàng hoá; ");
        const Truth assetPurchase = both(either(d.like("matkno", "211*"), d.like("matkno", "213*")), d.like("matkco", "11*"));
        const Truth assetDisposal = both(d.like("matkno", "466*"), either(d.like("matkco", "211*"), d.like("matkco", "213*")));
        const Truth toolLine = either(d.like("matkno", "005*"), d.like("matkco", "005*"));
        // The stock test is negated so that a line with a 15 account, already checked above
        // together with its price, is not reported twice.
        if (holds(both(both(negate(stockAccount), either(either(assetPurchase, assetDisposal), toolLine)), either(d.blank("TenVTTS"), d.blank("Strsoluong")))))
            message += QStringLiteral("Thiếu tên, số lượng tài sản, dụng cụ lâu bền; ");
    }
    // 6. Accounts kept by unit or counterparty.
    {
        const auto tracked = [&](const char* tk) -> Truth {
            const QVariant x = d.v(tk);
            if (x.isNull())
                return std::nullopt;
            // Empty text is contained in any string, so the two conditions below also require an
            // account that is not blank.
            return counterpartyAccounts.contains(x.toString().left(3));
        };
        // One name is enough: the message needs both the counterparty and the unit to be blank.
        if (holds(both(both(both(negate(d.blank("matkno")), tracked("matkno")), d.blankAfterTrim("tendoituongno")),
                    d.blankAfterTrim("tenphongbanno"))))
            message += QStringLiteral("Thiếu tên đơn vị nợ hoặc đối tượng nợ ứng với TK ") + d.s("matkno") +
                  QStringLiteral("; ");
        if (holds(both(both(both(negate(d.blank("matkco")), tracked("matkco")), d.blankAfterTrim("tendoituongco")),
                    d.blankAfterTrim("tenphongbanco"))))
            message += QStringLiteral("Thiếu tên đơn vị có hoặc đối tượng có ứng với TK ") + d.s("matkco") +
                  QStringLiteral("; ");
    }
    // 7. Bank accounts need the bank account number (debit side first).
    if (holds(both(d.like("matkno", "112*"), d.blank("SHtaikhoannganhangno"))))
        message += QStringLiteral("Thiếu tên, số hiệu TK ngân hàng Nợ ứng với TK nợ ") + d.s("matkno") + QStringLiteral("; ");
    else if (holds(both(d.like("matkco", "112*"), d.blank("SHtaikhoannganhangco"))))
        message += QStringLiteral("Thiếu tên, số hiệu TK ngân hàng Có ứng với TK có ") + d.s("matkco") + QStringLiteral("; ");
}

} // namespace

QString KiemTraDinhKhoan(db::Recordset& rs, bool fullStyle)
{
    if (!fullStyle || !rs.isOpen() || rs.recordCount() == 0)
        return QString();
    QString message;
    try {
        checkLine(LineFields(rs), message);
    } catch (const MissingField&) {
        // The line lacks a field: the texts found so far stand.
    }
    return message;
}
