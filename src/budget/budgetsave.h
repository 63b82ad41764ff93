#pragma once
// Saving a budget report without its window: the duplicate check of the
// input book (both ways), the header checks of a save, and the writer that
// stores a new or edited report (header, lines or unit rows, the "Chưa quyết
// toán" mark, the change stamp) in one transaction over the finance and work
// files. The window asks its questions first and passes the answers in.
#include "budget/bookclosing.h"
#include "platform/db/recordset.h"
#include "core/windowmode.h"
#include "core/writecontext.h"
#include "core/writeresult.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

namespace budget {

// The wording of every failed save.
QString saveFailedMessage();

// A report is saved with the budget right.
inline constexpr WriterDecl kBudgetSaveWriter{"Lưu báo cáo", WriteRight::Budget, &saveFailedMessage};

// Period code of a temporary report ("Quý II" -> 2222), 0 for a text that is
// not a period.
int tempPeriodCode(const QString& period);

// KiemTraTrungBaoCao, the report in the header: another report of the input
// book with the same title, period and unit (letter case ignored), other than
// `editingId` (0 for a new report). The message to show, or "" when none.
QString KiemTraTrungBaoCao(const db::Database& finance, const QString& title, const QString& period,
                           const QString& unit, qint64 editingId = 0);

// KiemTraTrungBaoCao, the inputs of a consolidation: the input reports whose
// title is one of `titles` and period one of `periods` (and, when given, of
// the unit block and the unit), grouped by unit, title and period; the
// message naming the first group of more than one report, or "".
struct DuplicateCheckInput {
    QStringList titles;
    QStringList periods;
    QString block; // "" for any
    QString unit;  // "" for any
};
QString KiemTraTrungBaoCao(const db::Database& finance, const DuplicateCheckInput& inputs);

// What the header checks of a save read.
struct HeaderCheckInput {
    Book book = Book::Entered; // Txtkieudulieu
    WindowMode mode = WindowMode::View; // New or Edit
    KindTitle title;    // Txtloaibaocao and its kind
    QString period;     // Txtkybaocao
    QString unitName;   // Mtxttendonvi
    QString storedName; // Txttendonvi (the stored name in an edit)
    QString unitKind;   // Txtloaidonvi
    QString ownName;    // mTenDonViMinh
    qint64 editingId = 0;
};
// The checks in their order; the message of the last failing one (a
// duplicate's last of all), or "" when the report may be saved. `units` is
// the unit list (tenphongban).
QString checkReportHeader(const db::Database& finance, const db::Recordset& units, const HeaderCheckInput& h);

// A report to store.
struct ReportToSave {
    Book book = Book::Entered;
    bool edit = false;
    qint64 id = 0;        // the report being edited
    KindTitle title;      // its title and kind
    QString unitName;     // the lines' tendonvi
    // Header fields by column name, as the header boxes hold them.
    QVariantMap header;
    // Landscape: the scratch rows and the stored table (mBangNgangTam,
    // mBangNgang); empty for a portrait report.
    QString scratchRows;
    QString storedRows;
    // For the own unit's closing voucher: the period and the own unit's name
    // (no closing voucher when the name is empty).
    QString period;
    QString ownName;
    // An S84 book's closing vouchers in unit-code order ("Xếp theo mã ĐV").
    bool closingByCode = false;
};
// `id`: the report saved.
struct BudgetSaveResult : WriteResult {
    int lines = 0;
    // The own unit's closing voucher: the one written (0 when none) and the
    // message to show once the save is done ("" when none).
    qint64 closingVoucher = 0;
    QString closingMessage;
    // What that voucher made out of date of a year already carried.
    carrymark::Carried staleCarry;
    // A consolidated S84 book's closing vouchers, written with it.
    std::optional<S84ClosingResult> bookClosing;
};
// Stores the report: the scratch texts made numbers, the header inserted (new)
// or updated (edit), the old lines out, the scratch lines in under the
// report's id and unit (their count checked), the own unit's closing voucher
// (ReportClosing), the change stamp. Needs "Ns". All or nothing, over the
// finance file and the work file (the scratch texts).
BudgetSaveResult saveReport(const WriteContext& ctx, const ReportToSave& r);

// The tag of the own unit's closing vouchers of a settlement kind and period:
// "(k/cB07-" or "(k/cB08-" and "CN)", "6T1)" or "6T2)"; "" for another kind
// or period.
QString closingTag(KindCode kind, const QString& period);

// The own unit's closing voucher of saved report `id` (its lines stored),
// inside the save's transaction: for the own unit's B07/B08 settlement of the
// input book for the year or a half year, after 2011, debit 461 to credit 661
// by line II-A and to credit 353 by line 37-00, replacing the voucher of the
// same tag. No voucher (and none removed) when the period's end is on or
// before the lock date, or when the other period length has its vouchers;
// none, the tagged ones removed, when II-A is 0 or missing. False when a write
// failed (`error`); `message` is what to show after the save.
struct ReportClosing {
    bool ok = true;
    qint64 voucher = 0;
    QString message;
    QString error;
    carrymark::Carried staleCarry;
};
ReportClosing closingOfReport(const WriteContext& ctx, const ReportToSave& r, qint64 id);

// Messages of the closing voucher.
QString closingAlreadyMadeMessage();
QString closingLockedMessage();

// The settlement cross-checks of a save against the accounts, on the scratch
// lines (`chitieuNSCDtemp`, or the landscape rows `scratchRows` of an S84
// book). Returns the collected notes ("" when none: no question), and leaves
// the item 43 and 44 figures compared (from the postings for B07- and B07b,
// from the report for another unit's B08- and B08c).
struct PostingCheckInput {
    Book book = Book::Entered;
    KindTitle title;
    QString period;
    QString unitName;   // Mtxttendonvi: whose postings
    QString storedName; // Txttendonvi: the report's unit
    QString ownName;
    QString scratchRows; // landscape scratch table
};
QString checkAccountingFigures(const WriteContext& ctx, const PostingCheckInput& k, double* item43 = nullptr,
                            double* item44 = nullptr);
// The question that shows the notes.
QString postingCheckQuestion(const QString& notes);

} // namespace budget
