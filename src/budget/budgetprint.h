#pragma once
// Printing the budget reports without the window: the layout and preview
// title of each report kind, the lines of a portrait report prepared in the
// work table chitieuNSCDtemp (print groups, shown amounts, the figures some
// lines hand to the heading), the formula entries (period, unit, signatories,
// kind figures, explanation and remarks cut into lines), the approval notice
// that follows a subordinate unit's report, and the landscape books with one
// row per unit printed in volumes from chitietTHSNCTtemp or
// TonghopchitietTHNSCDtemp. Each preview goes to the printer the window
// provides (the book builder's print jobs); the window asks its questions
// first and passes the answers in.
#include "books/bookbuilder.h"
#include "budget/budgetregister.h"
#include "budget/reportkind.h"

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <optional>

struct WriteContext;

namespace budgetprint {

// The layout of a portrait kind: the row of its code.
struct ReportLayout {
    QString matchedCode;     // kind code
    QString layoutFile;    // layout name, no folder or extension
    QString oldLayoutFile;  // the layout of years before 2013 ("" = none)
    QString previewTitle; // preview title
    QString figureColumn;  // display column the heading figures are read from ("" = none)
};
// nullptr for a kind that is not a portrait one.
const ReportLayout* reportLayout(budget::KindCode kind);
// The layout name for the working year.
QString layoutFileFor(const ReportLayout& m, const QString& year);

// The approval notice of a kind: the row whose three characters begin its code.
struct ApprovalNotice {
    QString matchedCode;       // "B08"
    QString layoutFile;
    QString previewTitle;
    bool followsPeriod;      // the time phrase follows the period
    QString actionWord; // "quyết toán" / "dự toán"
};
const ApprovalNotice* approvalNoticeOf(budget::KindCode kind);

// The notice's time phrase: "năm 2014", "6 tháng đầu năm 2014", "Quý II năm 2014".
QString periodPhrase(const ApprovalNotice& m, const QString& period, const QString& year);
// The notice sentence cut into its three lines (100, 115, 115 characters).
QStringList noticeLines(const QString& ownName, const QString& action, const QString& phrase);

// Cuts a long text into at most ten entries of at most `length` characters:
// "thuyetminh" 35..44, "nhanxet" 61..70, "dongtbao" 21..30 (named Dongtbao4..13).
// A run of line breaks (or the letters "zxdz") ends a line; a piece with no
// break or blank within the length is cut at the length.
void ChiaDoanVanBanIn(const QString& text, const QString& name, int length, QMap<int, QString>& entries);

// The figures the heading shows, collected from the prepared lines in their
// walk order (formula name -> display text); a later line of a code wins.
QHash<QString, QString> collectFigures(budget::KindCode kind, const db::Recordset& lines);

// What the window hands over: the current report as it shows it.
struct PrintRequest {
    qint64 id = 0;
    budget::Book book = budget::Book::Entered; // Txtkieudulieu
    budget::KindTitle title;        // Txtloaibaocao and its kind
    QString period;                 // Txtkybaocao
    QString unitNameText;               // Txttendonvi
    QString unitBox;                 // Mtxttendonvi
    QString parentUnitName;             // TxttencaptrenTT
    QString unitCode, unitKind;     // the header's madonvi, loaidonvi
    QString explanation, remarks;
    QString margin = QStringLiteral("10");
    bool byUnitCode = false;       // Optionmadonvi
    budget::OwnUnitInfo ownUnit; // the own unit
    // Answers asked before the print: S83/S84 sorted by unit kind; B21 one
    // section per asset kind.
    bool sortByKind = false;
    bool ownPrint = false;
};

// Whether an approval notice follows the report.
bool hasApprovalNotice(const PrintRequest& r);

// The work table's rows prepared for a portrait report (lines copied, groups,
// shown amounts); one transaction on the work database.
bool prepareRows(const WriteContext& ctx, const PrintRequest& r, QString* error);

// What a print leaves to its window: the result and the message to show
// ("" for none).
struct PrintOutcome {
    books::BuildResult result = books::BuildResult::NotBuilt;
    QString message;
};

// A portrait report and, when due, its notice. A title of no kind prints
// nothing and says nothing; a missing layout is told and nothing shows; a
// failing statement is logged and told.
PrintOutcome printReport(const books::BookContext& book, const PrintRequest& r, books::BookPrinter& printer);

// A landscape book in its volumes.
PrintOutcome InBaoCaoTongHopNgang(const books::BookContext& book, const PrintRequest& r, books::BookPrinter& printer);

} // namespace budgetprint
