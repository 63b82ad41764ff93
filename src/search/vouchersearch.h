#pragma once
// The voucher search without its windows: the criteria of the search form
// turned into one query over the year's voucher lines, the lines found kept
// in a table of the finance file, the stored query Qrtracuu over them that the
// results window and its layouts read, the totals of a result, and the marks
// that open found vouchers in the voucher window.
//
// Typed values are bound, never written into SQL: the query that finds the
// lines runs once with its parameters and leaves the ids of the lines found
// in `ketquatracuu`; Qrtracuu is a fixed statement over that table. The same
// search is also written out in the old query language (spelledOut) for the log
// and for whoever reads what was searched.
#include "platform/db/session.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

struct WriteContext;

namespace vouchersearch {

// The table of the lines found by the last search (finance file).
inline const QString kResultTable = QStringLiteral("ketquatracuu");

// The 47 criterion boxes of the search form, in the form's order.
const QStringList& criteriaBoxNames();

// What the user typed and ticked.
struct Criteria {
    QHash<QString, QString> boxes;    // box name (lower case) -> text as typed
    bool unposted = false;            // Checkchuadinhkhoan
    bool unionBudgetDecrease = false; // CheckghigiamNSCD
    bool stateBudgetDecrease = false; // CheckghigiamNSNN
    bool withoutSummary = false;      // Checkbangtonghop ("Chưa có bảng TH")

    QString text(const QString& box) const { return boxes.value(box.toLower()); }
    void set(const QString& box, const QString& text) { boxes.insert(box.toLower(), text); }
};

// The query a search runs, or why it is refused.
struct Query {
    QString refusal;   // message for the user; empty when the query stands
    QString focusBox;  // box that takes the focus after the message
    QString sql;       // SELECT chitietct.id, chungtu.id ... in result order
    db::Params params;
    QString spelledOut; // the whole statement written out in the old query language
};

// Builds the query of a normal search (the date-order checks and the number
// boxes' refusals included). The "Chưa có bảng TH" search is not built here.
Query buildQuery(const Criteria& tc, const db::Database& finance, const db::Database& reference);

// The "Chưa có bảng TH" statement as the stored query holds it.
QString notSummarizedStatement(const db::Database& finance);
// The stored query over the lines found by a normal search.
QString resultStatement(const db::Database& finance);
// The stored query of the voucher data check over its table `temp`
// (chitietctID, idct, diengiai): the faulty lines with their fault in Diengiai.
QString checkStatement(const db::Database& finance);

// The totals of what Qrtracuu lists.
struct Totals {
    int lines = 0;            // lines
    int vouchers = 0;         // distinct vouchers
    double amountVnd = 0;     // sum of the lines' amounts, in đồng
    double amountForeign = 0;
};
Totals totalsOfResult(db::Session& s);

struct SearchResult {
    bool done = false;          // the search ran (rows or none)
    QString message;            // message for the user (refusal, failure, nothing found)
    QString focusBox;           // box for the focus after a refusal
    bool databaseFault = false; // the database refused a statement (logged, rolled back)
    Totals totals;
    QString spelledOut;         // the search written out (normal search)
};

// "&Tra cứu": checks, runs the search in one transaction (found lines, the
// stored queries qrphongbanTK, qrdoituongTK and Qrtracuu, and for "Chưa có
// bảng TH" the marks chungtu.idcu) and totals what it found. A statement the
// database refuses rolls everything back, keeps the old Qrtracuu, is logged
// and reported with "Gặp lỗi khi đang tra cứu chứng từ!".
SearchResult searchVouchers(const WriteContext& ctx, const Criteria& tc);

// Writes the data check's Qrtracuu over `temp` (one transaction).
bool writeCheckQuery(const WriteContext& ctx);

// "&Sửa" of the results window in the toolbar search and the check mode:
// marks the vouchers to review (chungtu.idcu 1, all others 0) unless
// Qrtracuu is the "Chưa có bảng TH" search, whose marks stand, and drops
// `temp`; one transaction. kiemTra: the marks come from `temp`.
bool markReviewedVouchers(const WriteContext& ctx, bool checkMode);

} // namespace vouchersearch
