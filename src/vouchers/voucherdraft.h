#pragma once
// The voucher being viewed or typed, without a window: its header, its lines,
// what the voucher window is doing with it and what the previous voucher left
// for F6 to copy back; the rules over it are free functions. The window keeps
// the mode, the remembered voucher and the lines its grid shows here (the
// lines follow the grid's rows), hands in its boxes when a rule needs them
// and shows what comes back. Amounts are summed exactly (voucheramount.h).
#include "core/windowmode.h"
#include "vouchers/voucheramount.h"
#include "vouchers/voucherrow.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>

namespace vouchers {

// What the voucher window is doing with the voucher shown.
enum class DraftMode {
    View,        // paging the list
    New,         // a new voucher being typed
    Edit,        // the voucher shown being edited
    SummaryEdit, // the descriptions of its posting summary being edited
};

// Which vouchers the window pages: those of a kind, or those a search marked
// for review (chosen by the user, or found faulty by the check).
enum class ReviewList { None, Chosen, Faulty };

// The header boxes the rules name.
enum class HeaderField {
    Kind,
    Number,
    Code,
    Date,
    EntryDate,
    Party,
    Address,
    BankName,
    BankAccount,
    StateBudgetCode,
    TreasuryCode,
    Content,
    OriginalNumber,
};
inline constexpr int kHeaderFieldCount = int(HeaderField::OriginalNumber) + 1;

// The header as typed, by field.
struct DraftHeader {
    QString values[kHeaderFieldCount];
    QString& operator[](HeaderField f) { return values[int(f)]; }
    const QString& operator[](HeaderField f) const { return values[int(f)]; }
};

// What the voucher before the one typed left for F6: the voucher shown when a
// new one was started, or the one before the voucher being edited.
struct PreviousVoucher {
    QString address, bankName, bankAccount, stateBudgetCode, treasuryCode, entryDate, date, party, content, number,
        originalNumber;
    QString kindCode;          // its transaction kind (quick-entry style)
    bool paymentOrder = false; // its lines are kept with the payment orders
};

// The number and code the window last proposed to a new voucher: its kind's
// next number.
struct ProposedNumber {
    QString kind, number, code;
};

struct VoucherDraft {
    DraftMode mode = DraftMode::View;
    ReviewList review = ReviewList::None;
    DraftHeader header;
    QList<Row> lines; // the lines shown, in their order (chitietct layout)
    PreviousVoucher previous;
    ProposedNumber proposed;
};

// --- the mode ---

// The mode's word as other windows read it (the lookup window compares it).
QString modeWord(DraftMode mode);
// The mode in the terms shared by every task window (a summary edit is none
// of view, new or edit).
WindowMode windowModeOf(DraftMode mode);
inline bool isTyping(DraftMode mode) { return mode == DraftMode::New || mode == DraftMode::Edit; }
// The line grid takes new lines only while a voucher is typed; a summary
// edit changes the descriptions of its own rows.
inline bool takesNewLines(DraftMode mode) { return isTyping(mode); }
// The review list a search names by its word (ModeWord::SearchReview,
// ModeWord::CheckReview; any other word pages the vouchers of a kind).
ReviewList reviewListOf(const QString& word);
// The status caption over the voucher for the mode and the list paged.
QString statusText(DraftMode mode, ReviewList review);

// --- the remembered voucher and F6 ---

// Remembers the header texts of a stored voucher read through `text` (a
// field's text, "" for a null) and its number (`number`, shown rounded to a
// whole number, "" for a null). The kind code and the payment-order mark are
// left to the caller, which knows where they come from.
void rememberVoucher(PreviousVoucher& p, const std::function<QString(const char* field)>& text, const QVariant& number);
// The remembered value F6 puts into a header field ("" for the kind).
QString previousValue(const PreviousVoucher& p, HeaderField f);
// The fields F6 fills from the remembered voucher with the focus on `focus`:
// the field itself, or the four bank fields together; none for the number
// and the code (F6 there takes the next code) and for the kind.
QList<HeaderField> previousFieldsFor(HeaderField focus);
// The header fields Ctrl+F6 fills on a new voucher, in their order.
QList<HeaderField> wholeVoucherFields();
// Puts the remembered values into `fields` of the header.
void copyPrevious(VoucherDraft& d, const QList<HeaderField>& fields);
// The number after the remembered voucher's (1 after none).
qint64 nextNumberAfter(const PreviousVoucher& p);

// Whether a new voucher's header shows the number the window proposed for
// its kind: the number and the code as proposed, however the user got there
// (left alone, or typed over and typed back). Such a number is the
// window's, which a save may move on when another voucher took it; any
// other is the user's own.
bool showsProposedNumber(const VoucherDraft& d, const QString& kind, const QString& number, const QString& code);

// --- the lines ---

// The voucher's total in VND as the window shows it: the lines' stored
// amounts (`sotienvnd`, × 1000) summed exactly; empty when no line has one.
AmountSum vndTotal(const VoucherDraft& d);

// --- checks ---

// The header check before a save: kind, number and code filled, both dates
// filled and after the lock date ("dd/mm/yyyy", " " when the books are
// open). "" when it passes.
QString checkHeader(const VoucherDraft& d, const QString& lockDate);

} // namespace vouchers
