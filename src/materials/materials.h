#pragma once
// The materials side of the finance file, without a window: the stock ledger
// `vattuHH` rebuilt from the opening stock `vattuHHdaunam` and every voucher
// line on a stock account (the same posting rows the voucher save writes),
// the running stock and the year's summary `tonghopvattuHH` after it (and the
// stock view's own copy of the summary in the work database); the
// opening stock typed in a scratch copy in the work database and saved with
// the rebuild in one transaction; the statements of the materials window's
// views and filter lists, with the typed values bound.
#include "platform/db/session.h"
#include "core/carrymark.h"
#include "core/writecontext.h"
#include "core/writeresult.h"

#include <QtCore/QString>

namespace materials {

// The wording of a failed save of the opening stock, and of a failed rebuild.
QString saveFailedMessage();
QString rebuildFailedMessage();
// Both writes take the accounting right.
inline constexpr WriterDecl kOpeningStockWriter{"Vật tư", WriteRight::Accounting, &saveFailedMessage};
inline constexpr WriterDecl kLedgerWriter{"TinhLaiBangVatTu", WriteRight::Accounting, &rebuildFailedMessage};

// Description of the ledger's opening rows.
inline const QString kOpeningStockName = QStringLiteral("Tồn đầu năm");
// The scratch copy of the opening stock, in the work database.
inline const QString kScratchTable = QStringLiteral("vattuHHdaunamtemp");

// --- ledger rebuild ---

// Empties the ledger and refills it: one opening row per opening stock row,
// the receipt and issue rows of every voucher line on a stock account, the
// running stock of every stock line, then the year's summary (0101 to 1231).
// Runs inside the caller's transaction; false with the reason on failure.
bool rebuildLedger(const WriteContext& ctx, QString* error = nullptr);
// The rebuild as one transaction of its own over the finance file: all of
// it or nothing. Refuses rights without "Ks" (the stock view offers it to
// view-only users too). On failure `message` is the one to show (the rights
// message, the cause of a failed write when it is one to act on, else the
// rebuild's own) and `reason` the rebuild's own words.
struct RebuildResult : WriteResult {
    QString reason;
};
RebuildResult TinhLaiBangVatTu(const WriteContext& ctx);

// --- opening stock ---

// Scratch copy: made from the stored opening stock (replacing one left
// over), dropped, asked for. Making it writes the work database alone and
// never waits for another machine's save; on failure `error` holds the
// message to show.
bool makeScratch(const WriteContext& ctx, QString* error = nullptr);
bool dropScratch(const WriteContext& ctx, QString* error = nullptr);
bool hasScratch(const WriteContext& ctx);
// Appends an empty row to the scratch copy; its id to `id`.
bool addScratchRow(const WriteContext& ctx, qint64* id, QString* error = nullptr);
// Deletes a row of the scratch copy.
bool deleteScratchRow(const WriteContext& ctx, qint64 id, QString* error = nullptr);

// What the rows of the scratch copy lack, in the table's order: "" when
// nothing; otherwise, for each row that lacks something, CR LF, "- Dòng ",
// its number, " cần nhập : " and the missing pieces in their fixed order.
QString missingItems(const WriteContext& ctx);

// The save: the stored opening stock replaced by the scratch rows (numbers
// read from their texts), the ledger and summary rebuilt, the finance file
// stamped, the scratch copy dropped, in one transaction over the finance and
// work files. Refuses rights without "Ks". On failure nothing is written, the
// scratch copy stays and `message` is the one to show (the rights message,
// the busy message or the save's own; the reason goes to the log).
// `staleCarry`: the year's stock carried to the next year, when it was
// (core/carrymark.h), is out of date by the save.
struct OpeningStockResult : WriteResult {
    carrymark::Carried staleCarry;
};
OpeningStockResult saveOpeningStock(const WriteContext& ctx);

// --- views of the window ---

enum class View {
    Opening,    // the stored opening stock
    Scratch,    // the scratch copy while adding or editing
    Ledger,     // vattuHH
    Summary,    // tonghopvattuHH of the finance file, as the saves keep it (the picker's)
    OwnSummary, // the stock view's copy in the work database (buildOwnSummary)
};

// The stock view's summary of the year (0101 to 1231, every item) built into
// the work database from the finance file, which it only reads: opening the
// view takes no write lock and leaves the shared files as they were. On
// failure `error` holds the message to show (the busy message when another
// machine kept the finance file too long; the engine's words go to the log).
bool buildOwnSummary(const WriteContext& ctx, QString* error = nullptr);

// The filters: only a ticked box with a text counts. The material text is a
// list entry "code - name (price)".
struct Filter {
    bool warehouseOn = false;
    QString warehouse;
    bool materialOn = false;
    QString material;
};

// The view's statement with its values bound (table qualified by schema).
QString viewStatement(const WriteContext& ctx, View v, const Filter& f, db::Params* params);
// The warehouse and material lists of the filters over the table of `v`: the
// opening stock (also for the scratch copy) or the summary shown.
QString warehouseListStatement(const WriteContext& ctx, View v);
QString materialListStatement(const WriteContext& ctx, View v);

} // namespace materials
