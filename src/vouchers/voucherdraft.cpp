/*
 * Turns the state of a voucher draft into what the voucher window shows or refuses, without
 * touching a window or the database. The mode and the review list map to words and captions. A
 * stored voucher is read into PreviousVoucher, and copyPrevious writes chosen values of it into
 * the draft's header, with previousFieldsFor and wholeVoucherFields supplying the field lists. The
 * number proposal, the total and the header check read the draft and change nothing.
 */
#include "vouchers/voucherdraft.h"
#include "vouchers/voucherchecks.h"

#include <cmath>

namespace vouchers {

QString modeWord(DraftMode mode)
{
    // There is no default label, so a compiler that checks enum switches can point out a mode
    // added later; a value outside the enum gets an empty word.
    switch (mode) {
    case DraftMode::View:
        return wordOf(ModeWord::View);
    case DraftMode::New:
        return wordOf(ModeWord::New);
    case DraftMode::Edit:
        return wordOf(ModeWord::Edit);
    case DraftMode::SummaryEdit:
        return wordOf(ModeWord::SummaryEdit);
    }
    return QString();
}

WindowMode windowModeOf(DraftMode mode)
{
    switch (mode) {
    case DraftMode::View:
        return WindowMode::View;
    case DraftMode::New:
        return WindowMode::New;
    case DraftMode::Edit:
        return WindowMode::Edit;
    case DraftMode::SummaryEdit:
        // A summary edit leaves the switch here and shares the result Other with a value outside
        // the enum.
        break;
    }
    return WindowMode::Other;
}

ReviewList reviewListOf(const QString& word)
{
    if (isWord(word, ModeWord::SearchReview))
        return ReviewList::Chosen;
    if (isWord(word, ModeWord::CheckReview))
        return ReviewList::Faulty;
    return ReviewList::None;
}

// Only the view and edit captions depend on the review list: a new voucher and a summary edit read
// the same whichever list is paged.
QString statusText(DraftMode mode, ReviewList review)
{
    switch (mode) {
    case DraftMode::New:
        return QStringLiteral("Nhập chứng từ");
    case DraftMode::SummaryEdit:
        return QStringLiteral("Sửa diễn giải");
    case DraftMode::Edit:
        switch (review) {
        case ReviewList::Faulty:
            return QStringLiteral("Sửa chứng từ có lỗi");
        case ReviewList::Chosen:
            return QStringLiteral("Sửa chứng từ đã chọn");
        case ReviewList::None:
            break;
        }
        return QStringLiteral("Sửa chứng từ");
    case DraftMode::View:
        break;
    }
    switch (review) {
    case ReviewList::Faulty:
        return QStringLiteral("Xem chứng từ có lỗi");
    case ReviewList::Chosen:
        return QStringLiteral("Xem chứng từ đã chọn");
    case ReviewList::None:
        break;
    }
    return QStringLiteral("Xem chứng từ");
}

void rememberVoucher(PreviousVoucher& p, const std::function<QString(const char* field)>& text, const QVariant& number)
{
    p.address = text("diachidienthoai");
    p.bankName = text("tennganhang");
    p.bankAccount = text("taikhoan");
    p.stateBudgetCode = text("masonsnn");
    p.treasuryCode = text("makhobac");
    p.entryDate = text("ngaynhap");
    p.date = text("ngayct");
    p.party = text("nguoigiaodich");
    p.content = text("noidunggiaodich");
    // Kept as text without decimals, which nextNumberAfter parses again: 12.0 is stored as "12".
    p.number = number.isNull() ? QString() : QString::number(qRound64(number.toDouble()));
    p.originalNumber = text("soctgoc");
}

QString previousValue(const PreviousVoucher& p, HeaderField f)
{
    switch (f) {
    case HeaderField::Number:
        return p.number;
    case HeaderField::Date:
        return p.date;
    case HeaderField::EntryDate:
        return p.entryDate;
    case HeaderField::Party:
        return p.party;
    case HeaderField::Address:
        return p.address;
    case HeaderField::BankName:
        return p.bankName;
    case HeaderField::BankAccount:
        return p.bankAccount;
    case HeaderField::StateBudgetCode:
        return p.stateBudgetCode;
    case HeaderField::TreasuryCode:
        return p.treasuryCode;
    case HeaderField::Content:
        return p.content;
    case HeaderField::OriginalNumber:
        return p.originalNumber;
    // Neither is remembered, so a field list holding one of them would make copyPrevious blank
    // that box.
    case HeaderField::Kind:
    case HeaderField::Code:
        break;
    }
    return QString();
}

QList<HeaderField> previousFieldsFor(HeaderField focus)
{
    switch (focus) {
    case HeaderField::Address:
    case HeaderField::EntryDate:
    case HeaderField::Date:
    case HeaderField::Party:
    case HeaderField::Content:
    case HeaderField::OriginalNumber:
        return {focus};
    case HeaderField::BankName:
    case HeaderField::BankAccount:
    case HeaderField::StateBudgetCode:
    case HeaderField::TreasuryCode:
        // The bank's name, account and codes go together.
        return {HeaderField::BankName, HeaderField::BankAccount, HeaderField::StateBudgetCode, HeaderField::TreasuryCode};
    case HeaderField::Kind:
    case HeaderField::Number:
    case HeaderField::Code:
        break;
    }
    return {};
}

// Kind, number, code, both dates and the original number are left out, so copying this list leaves
// them as they are.
QList<HeaderField> wholeVoucherFields()
{
    return {HeaderField::Party,       HeaderField::Content,      HeaderField::Address,        HeaderField::BankName,
            HeaderField::BankAccount, HeaderField::TreasuryCode, HeaderField::StateBudgetCode};
}

// An empty remembered value is copied too and clears what the field held.
void copyPrevious(VoucherDraft& d, const QList<HeaderField>& fields)
{
    for (HeaderField f : fields)
        d.header[f] = previousValue(d.previous, f);
}

// An empty or unreadable number parses as 0 and so gives 1; "12" gives 13.
qint64 nextNumberAfter(const PreviousVoucher& p) { return qint64(std::llround(p.number.trimmed().toDouble())) + 1; }

// An empty proposed code means nothing was proposed. Kind and number are compared without the
// spaces typed around them, the code exactly as it stands.
bool showsProposedNumber(const VoucherDraft& d, const QString& kind, const QString& number, const QString& code)
{
    const ProposedNumber& p = d.proposed;
    return d.mode == DraftMode::New && !p.code.isEmpty() && p.kind == kind.trimmed() && p.number == number.trimmed() &&
           p.code == code;
}

AmountSum vndTotal(const VoucherDraft& d)
{
    AmountSum total;
    for (const Row& l : d.lines)
        total.addStored(l.value(QStringLiteral("sotienvnd")));
    return total;
}

// Hands over to the six-argument checkHeader of voucherchecks.h; the argument types pick that
// overload, so this does not call itself.
QString checkHeader(const VoucherDraft& d, const QString& lockDate)
{
    const DraftHeader& h = d.header;
    return checkHeader(h[HeaderField::Kind], h[HeaderField::Number], h[HeaderField::Code], h[HeaderField::Date],
                       h[HeaderField::EntryDate], lockDate);
}

} // namespace vouchers
