#pragma once
// Writing, deleting and summarising vouchers. Each call is one transaction
// over the files it writes: all of it is written or nothing. A save locks the
// finance file, and the assets file only when a line posts an asset (or the
// edited voucher had one), so another machine's asset or catalogue work does
// not hold it up. The window asks its questions first and passes the answers in.
#include "core/carrymark.h"
#include "core/writeresult.h"
#include "vouchers/assetpostings.h"
#include "vouchers/voucherchecks.h"

struct WriteContext;

namespace vouchers {

// The wording of every failed write.
QString saveFailedMessage();

// Every write of vouchers takes the accounting right.
inline constexpr WriterDecl kVoucherWriter{"Ghi chứng từ", WriteRight::Accounting, &saveFailedMessage};

struct SaveOptions {
    // The voucher being edited is header `id`; a new voucher has none.
    bool edit = false;
    // chitietUNC rows this entry reserved (F7): taken when the voucher is saved.
    QList<qint64> reservedPaymentLines;
    // Questions of the asset postings and the asset pick (see AssetPostingContext).
    std::function<bool(const QString&)> ask;
    std::function<qint64(const QString&, const QString&)> pickAsset;
    std::function<QTime()> clock;
    // The window's steps once the header has passed: it commits what is
    // being typed and fills the voucher's lines and the header's other
    // fields (kind, numbers, code and dates stay as checked). False
    // withdraws the save: nothing written, no message.
    std::function<bool(Voucher& v)> prepare;
    // The window's checks and questions over the lines, asked once the
    // writer's own checks of the header and the code have passed and before
    // any file is locked; it may fill defaults into the lines it is given.
    // False withdraws the save: nothing written, no message (the window
    // told its own).
    std::function<bool(QList<Row>& lines)> review;
};

// `id`: the saved voucher.
struct SaveResult : WriteResult {
    QList<Row> lines; // the lines as written (codes, links, numbers)
    // The carries of the year to the next that this save made out of date
    // (core/carrymark.h): the balances by a posted voucher, the stock by
    // one with stock lines, before or after the edit.
    carrymark::Carried staleCarry;
};

// A delete: the carries it made out of date, as a save's.
struct DeleteResult : WriteResult {
    carrymark::Carried staleCarry;
};

// Saves a new or edited voucher: header (kind in `Loaict`, code, dates), lines
// in their order, asset and stock postings, posting summary, payment-order
// pick state, change stamp. Refuses (message, nothing written) a code already
// used, dates on or before the lock date, and an edit without the "Ks" right
// or of a voucher stored on or before the lock date. The header and the code
// are checked here only: a window shows this verdict. With a review the
// code is read once, before the review's questions; inside the transaction
// it is read again only when another connection wrote the finance file
// since (two machines saving one code), where the test counts.
SaveResult saveVoucher(const WriteContext& ctx, const Voucher& v, const SaveOptions& opt = {});

// Deletes voucher `id` of `kind` with everything it posted. Same refusals as
// an edit.
DeleteResult deleteVoucher(const WriteContext& ctx, qint64 id, const QString& kind);

// Replaces the posting summary of voucher `id` by the edited `rows`.
WriteResult saveSummaryEdit(const WriteContext& ctx, qint64 id, const QString& kind, const QList<Row>& rows);

// Rebuilds the posting summary of stored voucher `id` from its lines,
// replacing any rows it has (closing vouchers marked as a save marks them).
WriteResult rebuildSummary(const WriteContext& ctx, qint64 id);

// Frees or takes the given payment-order lines reserved by an entry (only
// those still reserved, '2'). Release is one transaction of its own; take
// runs inside the save's.
WriteResult releasePaymentLines(const WriteContext& ctx, const QList<qint64>& ids);
bool takePaymentLines(const WriteContext& ctx, const QList<qint64>& ids);

// The scratch lines of an edit: chitietcttemp emptied and filled with the
// stored lines of voucher `id` of `kind` in their order. "" when done, else
// the message to show.
QString copyLinesToScratch(const WriteContext& ctx, qint64 id, const QString& kind);

// Stores into chitietcttemp the defaults the line checks filled in (funding
// sources and currency), each line by its scratch `id`.
bool storeLineDefaults(const WriteContext& ctx, const QList<Row>& lines);

// Whether voucher `id` may be changed: the "Ks" right and dates after the
// lock date. "" when it may.
QString checkMayChange(const WriteContext& ctx, qint64 id, const QString& kind);

} // namespace vouchers
