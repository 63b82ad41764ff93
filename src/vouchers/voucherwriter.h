#pragma once
// Writing, deleting and summarising vouchers. Each call is one transaction
// over the files it writes: all of it is written or nothing. A save locks the
// finance file, and the assets file only when a line posts an asset (or the
// edited voucher had one), so another machine's asset or catalogue work does
// not hold it up. The window asks everything first (refusalBeforeSave, its own
// checks, askBeforeSave) and hands the answers in with one request.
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

// A save as the window asked it, every question answered first: the writer
// then writes it in one transaction and asks nothing.
struct SaveRequest {
    Voucher voucher; // the header as checked, the lines as they are saved
    // The voucher being edited is header `id`; a new voucher has none.
    bool edit = false;
    // A new voucher whose number and code are the ones the window proposed
    // for its kind: when another voucher holds the code by the time it is
    // written, it takes the kind's next free number instead (SaveResult
    // says which). A number the user chose is refused when taken.
    bool numberProposed = false;
    // chitietUNC rows this entry reserved (F7): taken when the voucher is saved.
    QList<qint64> reservedPaymentLines;
    // Each line's asset posting, read once, and the answers to the questions
    // its posting meets (askBeforeSave fills both).
    QList<AssetLine> assetLines;
    AssetAnswers answers;
    // The finance file's change count when the code was found free
    // (refusalBeforeSave); none: the code is read inside the transaction.
    QVariant codeReadAt;
    // The time asset link numbers are made from; none: the clock.
    std::function<QTime()> clock;
};

// What a save refuses before anything is written, as a window asks it before
// its own questions: the accounting right and the header (kind, number, code,
// dates after the lock date). With `codeReadAt`, also a code another voucher
// holds, noting when the code was read; a proposed number that is taken is
// left to the save, which moves it on. "" when it passes.
QString refusalBeforeSave(const WriteContext& ctx, const SaveRequest& r, QVariant* codeReadAt = nullptr);

// Reads each line's asset posting into `r`, makes an asset kind typed by its
// code alone a kind picked (the line's message when the kind list lacks it),
// and asks, before the files are locked, the questions the postings will
// meet (an asset picked where asked). "" when done, else the refusal.
QString askBeforeSave(const WriteContext& ctx, SaveRequest& r, const std::function<bool(const QString&)>& ask,
                      const std::function<qint64(const QString&, const QString&)>& pickAsset);

// What a save without a window asks through (the depreciation and closing
// vouchers, tests).
struct SaveOptions {
    bool edit = false;
    bool numberProposed = false; // as SaveRequest's
    QList<qint64> reservedPaymentLines;
    // Questions of the asset postings and the asset pick (see AssetPostingContext).
    std::function<bool(const QString&)> ask;
    std::function<qint64(const QString&, const QString&)> pickAsset;
    std::function<QTime()> clock;
};

// `id`: the saved voucher.
struct SaveResult : WriteResult {
    QList<Row> lines; // the lines as written (codes, links, numbers)
    // The number and code stored; `renumbered` when they are not the ones
    // asked for (a proposed code was taken meanwhile).
    QVariant number;
    QString code;
    bool renumbered = false;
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
// pick state, change stamp. Refuses (message, nothing written) what
// refusalBeforeSave refuses, a request whose asset lines were not read, a code
// already used (a proposed one moves on to the kind's next free number),
// dates on or before the lock date the file holds, and an edit without the
// "Ks" right or of a voucher stored on or before it. Inside the transaction
// the code is read again only when another connection wrote the finance file
// since it was read (two machines saving one code).
SaveResult saveVoucher(const WriteContext& ctx, const SaveRequest& r);

// The same for a caller without a window: the header checked, the questions
// asked through `opt`, then saved as above.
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
