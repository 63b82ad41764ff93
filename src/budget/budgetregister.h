#pragma once
// The register of budget reports without its window: the report kinds (a
// report's kind is the first four characters of its title), the layout and
// detail grid of each kind, the kinds offered for a new report, the list
// queries of the two books with the filter, the line queries of a report, the
// unit's own information and the period months. The window frmNSCD shows what
// these give; the entry, filling, consolidation and printing work read them.
#include "budget/reportkind.h"
#include "core/runcontext.h"
#include "platform/db/session.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace budget {

// The two books, by the word the window keeps in `Txtkieudulieu`.
inline const QString kEnteredBook = QStringLiteral("baocaoNSCD");
inline const QString kSummaryBook = QStringLiteral("TonghopbaocaoNSCD");
bool isEnteredBook(const QString& book);
inline bool isEnteredBook(Book book) { return book == Book::Entered; }

// One report kind: its position in the kind table (0..35), code, title,
// layout and detail grid.
struct ReportKind {
    int position = -1;
    QString code;  // "B07-", "B15c"
    QString title; // full title
    bool landscape = false;
    QString grid;  // object name of the detail grid
};
constexpr int kKindPositions = 36;
// The 24 kinds in position order.
const QList<ReportKind>& reportKinds();
// The kind of a title by its first four characters (case ignored), or nullptr.
const ReportKind* kindOfTitle(const QString& title);
// Title of the kind at a position ("" for the empty positions).
QString kindTitle(int position);

// "ngang" for the landscape books (S83-, S84-, B21-, B19-, B13-, B12-), else "doc".
QString KieuTrangBaoCao(const QString& title);
inline bool isLandscape(const QString& title) { return KieuTrangBaoCao(title) == QLatin1String("ngang"); }

// Titles offered for a new report, in the kind box's order.
QStringList kindsForNewReport(bool summaryBook, bool grassroots);

// The thirteen detail grids, in the order the window checks names.
const QStringList& detailGridNames();

// "mmdd" of the first day ("mutdau") or the last day of a report period; ""
// for a period that is not one. Leaves the shared period bounds without a year.
QString ThangDauCuoiKy(const QString& which, const QString& period);

// Period code of a temporary report (1111 ... 8888) and its period name.
QString periodOfTempCode(int code);

// A statement with its bound values; `key` tells two statements apart
// (text and values), as the window compares the list it opened last.
struct Statement {
    QString sql;
    db::Params params;
    QString key() const;
};

// The list of the consolidated book.
Statement summaryListQuery(const db::Database& finance);

// The filter of the input book's list. A criterion counts when its box is
// ticked and its value, trimmed, is not empty; the province counts only while
// the filter panel is shown.
struct ListFilter {
    bool on = false;          // Checkloc
    bool panelShown = false;  // the filter panel is shown
    bool byProvince = false;   QString province;   // cleaned
    bool byDistrict = false;   QString district;   // cleaned
    bool byUnitKind = false;   QString unitKind;
    bool byUnitBlock = false;  QString unitBlock;
    bool byUnitName = false;   QString unitName;   // cleaned, found anywhere
    bool byReportKind = false; QString reportKind; // first five characters match
    bool byPeriod = false;     QString period;
    bool unsettledOnly = false; // temporary reports of units that have not settled
};
// The input book's list; unfiltered without `on`. Every value is bound.
Statement enteredListQuery(const db::Database& finance, const ListFilter& filter = {});

// Lines of report `id` in the book by the layout of its kind; `byCode`: the
// S83 and S84 unit rows by unit code rather than by the sort key of the name.
Statement reportLinesQuery(const db::Database& finance, Book book, KindCode kind, qint64 id, bool byCode);

// The lists offered by the filter, from the input book: blocks, unit kinds,
// kinds, periods (distinct, not blank); provinces with their codes; the
// districts of a province.
QStringList filterValues(const db::Database& finance, const QString& column);
Statement provinceFilterQuery(const db::Database& finance);
Statement districtFilterQuery(const db::Database& finance, const QString& province);

// The unit's own information, read from the active reference file's
// `thongtinchung` (readUnitNames): each value not Null replaces the one kept;
// a Null keeps the value read earlier from the same finance file. A change of
// finance file empties every name first.
using OwnUnitInfo = ::UnitInfo;
void DocThongTinDonVi(const db::Database& reference, const QString& financePath, OwnUnitInfo& info);

// Stored queries the report window keeps: created when missing, rewritten
// when the text differs. They name the other files by schema.
void updateStoredQueries(const db::Database& finance, const db::Database& reference, const db::Database& work);

} // namespace budget
