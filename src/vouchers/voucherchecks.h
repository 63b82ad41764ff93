#pragma once
// The checks a voucher goes through before it is written. Each is a plain
// function of the voucher's values and returns the text to show: a refusal
// ("ok") or a question ("yesno", where "yes" means go back and check again).
// The writer runs the header and code tests and the window shows its verdict;
// the window asks the questions over the lines.
#include "platform/db/recordset.h"
#include "vouchers/voucherrow.h"

#include <functional>
#include <optional>

struct RunContext;

namespace vouchers {

// What the line checks read of the settings of the run.
struct CheckSettings {
    bool fullStyle = true;     // accounts typed in the line grid
    bool grassroots = false;   // the unit is a grassroots union
    bool serviceUnit = false;  // a public-service unit (not one that is also a union body)
    // The line was generated from a kind frame, which has no reduction mark
    // to tick: the reminders to tick it are not asked.
    bool quickFrame = false;
    QString defaultFund;       // default funding source name
    QString year;              // working year, "2015"
    // 0 leaf account, 1 not in the chart, 2 not a leaf.
    std::function<int(const QString&)> accountCheck;
    // The posting problems of one line, or "".
    std::function<QString(const Row&)> postingCheck;

    // From the run's context, with the chart of accounts the window hands in
    // (the run's shared one) and the shared posting check. The chart is read
    // where it stands when a line is checked: it outlives the settings.
    static CheckSettings from(const RunContext& run, db::Recordset& chart);
};

// The union-fund spending items a line debiting or crediting 661 may name:
// those the unit's settlement counts (a grassroots union's has no line 34, a
// public-service unit's none for 40).
QStringList spendingItems(bool grassroots, bool serviceUnit);

// Header: kind, number and code filled, both dates filled and both after the
// lock date ("dd/mm/yyyy", or " " when the books are open). "" when it passes.
QString checkHeader(const QString& kind, const QString& number, const QString& code, const QString& date,
                    const QString& entryDate, const QString& lockDate);

// Code test: another stored voucher of the same kind (payment orders among
// payment orders) with the same code, ignoring case. `exceptId` is the edited
// voucher (0 for a new one). "" when the code is free.
QString checkCode(db::Session& s, const db::Database& finance, const QString& kind, const QString& code,
                  qint64 exceptId);
// Whether the code test finds such a voucher; nothing when the table cannot
// be searched.
std::optional<bool> codeTaken(db::Session& s, const db::Database& finance, const QString& kind, const QString& code,
                              qint64 exceptId);
// The number a new voucher of `kind` is given: one after the highest stored
// number of the kind (payment orders counted apart), 1 for the first.
qint64 nextNumber(db::Session& s, const db::Database& finance, const QString& kind);
// What a save tells when the number the window proposed was taken by another
// voucher meanwhile and it stored the voucher under `stored` instead.
QString renumberedMessage(const QString& proposed, const QString& stored);

// First pass: the first line that breaks a rule, with every rule it breaks.
QString checkLines(const QString& kind, const QList<Row>& lines, const CheckSettings& cfg);

// What the second pass found over the whole voucher.
struct LineFlags {
    bool debitCash = false, creditCash = false, debitStock = false, creditStock = false;
};

// Second pass: fills the default funding sources and currency into `lines`
// (the caller keeps them even when the save stops), sets the flags, and
// returns the question listing the warnings, or "".
QString lineWarnings(QList<Row>& lines, const CheckSettings& cfg, LineFlags& flags);

// Voucher-type rules of the full style: the question when a receipt, payment,
// stock receipt or stock issue has no line that fits it, or "".
QString typeRuleQuestion(const QString& kind, const LineFlags& flags, const CheckSettings& cfg);

// What a voucher's lines post, as the delete, print and save act on.
struct PostingFlags {
    bool stock = false;
    bool stockIsReceipt = false; // the last stock line is a receipt
    bool cashIn = false, cashOut = false;
    bool assetIncrease = false, assetDecrease = false;
};

// KtrabuttoanVTTS over lines in their order; nothing for a payment order.
PostingFlags KtrabuttoanVTTS(const QString& kind, const QList<Row>& lines);
// The same over the stored lines of voucher `id`.
PostingFlags KtrabuttoanVTTS(db::Session& s, const db::Database& finance, const QString& kind, qint64 id);

// The question before a voucher is deleted.
QString deleteQuestion(const PostingFlags& f);

} // namespace vouchers
