#pragma once
// The closing vouchers of a consolidated settlement book (S84), without the
// window: up to five vouchers of the type "Chứng từ kết chuyển", one per
// closing kind (1, 11, 5, 8, 9 in that order), with a posting line per unit
// row of the book whose figure is not 0, which carry the units' settled
// income, spending, remittances and handed-over balances between the
// accounts 341, 354, 461 and 511. A book period has a tag at the head of the
// vouchers' text ("(k/cS84-CN)", "(k/cS84-6T1)", "(k/cS84-6T2)"); a run
// replaces the vouchers holding its tag anywhere in their text.
//
// Reads the book's rows (TonghopchitietTHNSCD of the finance file) and writes
// the vouchers through the voucher writer under the closing-voucher context
// (closingvoucher.h), in one transaction (a savepoint inside the caller's,
// as when a report save runs it). The vouchers are computed in memory first
// (closingVouchersFromS84), so that the rules can be tested without files.
#include "budget/closingvoucher.h"
#include "budget/reportkind.h"
#include "core/writecontext.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace budget {

// The tag of a book period, "" for a period that takes no closing vouchers.
QString s84ClosingLabel(const QString& period);

// One row of the book: the name it reports under (TendonviBC), the unit's
// code (tendonvi) and the figures the closing kinds read (stored scale; an
// empty figure is 0).
struct S84Row {
    QString name, code;
    double fIA = 0, fIIA = 0, f49 = 0, f46 = 0, f47 = 0, f3702 = 0;
};

// The vouchers of the rows in their order, for the working year, the book
// period and its tag: kinds 1, 11, 5, 8, 9 (kind 1 in two passes up to 2011);
// a kind none of whose rows gives a line is left out. A row under the own
// unit's name or of a "CĐCS-" name gives no line; a unit's "CĐCS-" row adds
// its figure to the unit's line (for "(T)- X" the row "CĐCS-X").
// Each voucher's summary groups are its passes, with their header texts.
QList<ClosingVoucher> closingVouchersFromS84(const QList<S84Row>& rows, const QString& year, const QString& period,
                                        const QString& ownName);

// What the closing of a book takes.
struct S84ClosingInput {
    qint64 bookId = 0;      // the book's header (TonghopbaocaoNSCD)
    KindTitle title;        // the book's kind title and its kind
    QString period;         // the book's period
    QString ownName;        // the own unit's name
    bool byCode = false;    // lines in unit-code order ("Xếp theo mã ĐV"), else by sort key
};

// Messages of the closing.
QString s84ClosingFailedMessage();      // a failed write
QString s84ClosingDoneMessage();     // the button's end
QString s84ClosingAutoMessage();   // after a save
// The question before the tag's vouchers are replaced.
QString s84ClosingReplaceQuestion(const QString& period);

// The refusal of the book before anything is asked or written ("" when it may
// go on): not an S84 book, nine months, another period, year and half-year
// vouchers together, the rights, the lock date.
QString checkS84Closing(const WriteContext& ctx, const S84ClosingInput& in);
// Whether the book's tag already has vouchers (the button then asks).
bool hasS84ClosingVouchers(const WriteContext& ctx, const QString& period);

// The closing of a book: the budget right, a failure told as "Gặp lỗi khi
// đang lập chứng từ kết chuyển!" unless its cause has a name.
inline constexpr WriterDecl kS84ClosingWriter{"Lập chứng từ kết chuyển S84", WriteRight::Budget,
                                              &s84ClosingFailedMessage};
// `message`: checkS84Closing's refusal or the failure; nothing written.
struct S84ClosingResult : WriteResult {
    QList<qint64> vouchers;  // written, in kind order
    int removed = 0;         // vouchers of the tag removed
    QStringList unitsAdded;  // units the vouchers name that joined the unit list
    carrymark::Carried staleCarry; // what the vouchers made out of date of a carried year
};
// Whether the summary book's rows in `rows` (those of `bookId` when it is not
// 0) name a unit, other than the own unit and the grassroots parts, that the
// unit list lacks: its closing vouchers then add it to the list.
bool s84NamesUnitsOffTheList(const WriteContext& ctx, const QString& rows, qint64 bookId, const QString& ownName);
// LapChungTuKetChuyen for the five kinds: the refusals, then the tag's
// vouchers removed and the new ones written, all or nothing.
// `stamp`: the change stamps counted once for the closing (the finance
// file's, and the reference file's when units joined the list); false when
// the save that calls it stamps the files itself.
S84ClosingResult makeS84ClosingVouchers(const WriteContext& ctx, const S84ClosingInput& in, bool stamp = true);

// The closing that a report save runs inside its transaction once it has
// stored report `in.bookId` of `book`: none (nullopt) unless it is an S84 book
// of the consolidated book. Its refusal or failure leaves the stored book as
// it is and the old vouchers in place.
std::optional<S84ClosingResult> s84ClosingOnSave(const WriteContext& ctx, Book book,
                                                       const S84ClosingInput& in);

} // namespace budget
