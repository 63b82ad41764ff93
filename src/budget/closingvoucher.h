#pragma once
// Closing vouchers written from budget figures ("Chứng từ kết chuyển"), without
// a window: a voucher whose description begins with a tag that names where it
// came from ("(k/cB07-CN)" for the own unit's year settlement) is replaced at
// each write, so that one set per tag exists. The vouchers go through the
// voucher writer like any other (stamped, lines and summary rows marked 9999)
// under a closing-voucher context; the caller's transaction, when one is
// open, holds them together with what the caller writes.
#include "core/carrymark.h"
#include "core/writecontext.h"
#include "core/writeresult.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace budget {

// The voucher kind of the closing vouchers.
QString closingVoucherKind();

// The context a budget writer hands the voucher writer after its own right
// check ("Ns"): the caller's, given the accounting right K, which the budget
// right stands for when the program itself closes the period.
WriteContext closingVoucherContext(const WriteContext& ctx);

// Closing vouchers whose description begins with `tagPrefix` (or, with
// `anywhere`, holds it anywhere), taken literally (ids in id order).
QList<qint64> carryVouchersByTag(const WriteContext& ctx, const QString& tagPrefix, bool anywhere = false);

// 1 + the highest number of the closing vouchers (1 when there is none).
int nextClosingVoucherNumber(const WriteContext& ctx);

struct ClosingLine {
    QString description; // diengiai
    QString debit;       // matkno
    QString credit;      // matkco
    double amount = 0;   // stored scale (shown value x 1000)
    QString partyDebit;  // Tenphongbanno ("" leaves it empty)
    QString partyCredit; // Tenphongbanco
    int group = 0;       // its summary group (ClosingVoucher::groups)
};

struct ClosingVoucher {
    QString tag;         // "(k/cB07-CN)": the vouchers it replaces
    QString date;        // "dd/mm/yyyy"
    QString description; // noidunggiaodich, the tag first
    // Lines in their order; a line of 0 is dropped, and without any line left
    // no voucher is made (the tagged ones still go).
    QList<ClosingLine> lines;
    // Lines of the own unit's budget funds (currency "Đồng Việt Nam", the
    // context's fund on both sides); otherwise those fields stay empty.
    bool ownFunds = true;
    // The summary rows: empty, the voucher writer's own (one per account
    // pair); else one row per group (lines by their `group` index) whose
    // lines add up to more than 0, under the group's text.
    QStringList groups;
};

// The closing vouchers take the budget right, which lends them the
// accounting one.
QString closingFailedMessage();
inline constexpr WriterDecl kClosingWriter{"Chứng từ kết chuyển", WriteRight::Budget, &closingFailedMessage};

// `id`: the voucher written, 0 when none; `message` when !ok: the voucher
// writer's refusal or failure, or the failure told by its cause.
struct ClosingVoucherResult : WriteResult {
    QString code;     // its "KC n"
    double total = 0; // its total, stored scale
    int removed = 0;  // tagged vouchers removed
    // What the vouchers written and removed made out of date of a year
    // already carried to the next (core/carrymark.h).
    carrymark::Carried staleCarry;
};

// Removes the vouchers tagged `v.tag` and writes `v` numbered after the
// highest closing voucher. One transaction (a savepoint in the caller's).
// Refused (the rights message, nothing written) without the budget right "Ns".
// The change stamp counts the whole replacement once (`stamp`), or not at
// all when the caller's save stamps it itself.
ClosingVoucherResult replaceClosingVoucher(const WriteContext& ctx, const ClosingVoucher& v, bool stamp = true);

// The same for a set of vouchers under one tag: the tagged ones removed
// (`anywhere`: the tag anywhere in the text), then `vs` written in their
// order with consecutive numbers; vouchers left without lines are skipped.
struct ClosingVouchersResult : WriteResult {
    QList<ClosingVoucherResult> written; // one per voucher written, in order
    int removed = 0;
    carrymark::Carried staleCarry; // of all of them, as above
};
ClosingVouchersResult replaceClosingVouchers(const WriteContext& ctx, const QString& tag,
                                              const QList<ClosingVoucher>& vs, bool anywhere = false,
                                              bool stamp = true);

} // namespace budget
