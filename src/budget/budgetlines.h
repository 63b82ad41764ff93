#pragma once
// Total, group and derived lines of a portrait budget report, worked on the
// report's scratch lines (`chitieuNSCDtemp` of the work database) while the
// report is entered or edited: an item's total from its sub-items, line 17
// from items 18 to 21, the group lines "I - A" ... "II- B", line 48 and, from
// items 22 and 23 and the remittance rates, line 49. The window hands in the
// kind, the mode and the rates, calls these after a written line (or for the
// whole report) and re-reads its line view afterwards.
#include "budget/reportkind.h"
#include "budget/reporttasks.h"
#include "core/windowmode.h"
#include "platform/db/session.h"

#include <QtCore/QString>
#include <array>
#include <optional>

namespace budget {

// What the line arithmetic works on and with.
struct LineContext {
    db::Session* session = nullptr;
    QString table;   // qualified scratch table, "work.chitieuNSCDtemp"
    KindTitle title; // report title and its kind
    WindowMode mode = WindowMode::View; // the line 22/49 arithmetic runs while entering
    QString rateKP;  // union funds remitted to the superior, percent text
    QString rateDP;  // union dues remitted to the superior, percent text

    // Left by the routines: the last SELECT of sums (the window's mDieuKien)
    // and the line the line set stands on afterwards (0 when none was found).
    QString lastStatement;
    qint64 lastLine = 0;
    int writes = 0; // lines written, for the callers' tests and notes
};

// The scratch lines of the work database, with the kind, mode and rates.
LineContext lineContext(db::Session& s, const KindTitle& title, WindowMode mode, const QString& rateKP,
                        const QString& rateDP);

// One row of the twelve column sums (columns in amountColumns() order). A
// column whose lines are all empty is nullopt; `lines` counts the lines the
// condition met.
struct ColumnSums {
    bool ok = true; // false when the sums could not be read
    int lines = 0;
    std::array<std::optional<double>, 12> v{};
    static ColumnSums zero(); // the zero row: one line, every column 0
};

// The twelve sums over the scratch lines that meet `condition` (SQL over the
// scratch table's columns; values bound from `params`).
ColumnSums MoDongTamTheoDieuKien(LineContext& c, const QString& condition, const db::Params& params = {});

// Writes the line named by `code` as `sums` less `minus`, column by column,
// and rewrites its texts. A code without "-" names the first line whose item
// is the code ("I", "II"); with "-" the first line whose item is its first
// two characters and whose sub-item its last two, blanks trimmed ("17-00",
// "I - A", "II- B"). Nothing is written when no line has that code or when
// `sums` was taken over no line; a column whose summed lines are all empty
// becomes empty, its text too; an empty subtracted column counts as 0.
// True when a line was written.
bool GhiDongTong(LineContext& c, const QString& code, const ColumnSums& sums, const ColumnSums& minus,
                 const QString& word = QStringLiteral("tatca"));

// The item's total line ("00") from its two-character sub-items after "00",
// and first, for a three-character sub-item, the sub-item's line from the
// three-character sub-items that share its first two characters. A sub-item
// of "00" or before it does nothing.
void CongTieuMuc(LineContext& c, const QString& item, const QString& subItem, const QString& word = QStringLiteral("quyettoan"));

// Line 49 (soquyettoan) from line 22 x the funds rate and line 23 x the dues
// rate, in new and edit mode only, and only when the result is above 0.
void TinhDong22Va49(LineContext& c);

// The recompute. Runs only when `task` is RecomputeLines and turns it into
// LinesRecomputed (a report without lines leaves it standing). "tatca"
// recomputes the whole report; any other word what follows from the line
// `currentLine` just written (item `item`, sub-item `subItem`), whose numbers
// are first read from its texts. One transaction on the work database.
// False when a statement failed (the lines written before it stay).
bool TinhLaiCacDong(LineContext& c, LineTask& task, const QString& word, const QString& item, const QString& subItem,
                    qint64 currentLine = 0);

// The asset report's roll-up after a line of asset kind `code` was written:
// the lines of the 5-, 3- and 1-character codes that begin it, in that
// order, each the sum of the lines one level below it (7, 5 and 3
// characters). A code of one or two characters rolls nothing up.
void rollUpAssetKinds(LineContext& c, const QString& code);

// The remittance rate text read as a number: its leading digits with "." as
// the decimal point, 0 when there are none.
double rateOf(const QString& text);

// Line conversions by id on the scratch table (the set-based twins of
// ChuyenChuSangSo / ChuyenSoSangChu for a line the window does not hold).
bool lineTextsToNumbers(LineContext& c, qint64 id);

} // namespace budget
