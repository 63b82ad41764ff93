#pragma once
#include "platform/windowlayer.h"
// Report layouts: the JSON files report/<name>.rpt read into plain structures.
// Sizes in a layout are millimetres and font sizes points. Keys of a file:
//   page      {size: A3|A4|A5|Letter, orientation: portrait|landscape,
//              margins: {left, right, top, bottom}}
//   font      {family, size}           cellPadding, lineWidth (mm)
//   formulas  {name: "default" | {sql: "select ..."}}  (the caller's values win)
//   source    {sql}                    rows when the caller hands none over
//   title, pageHeader, summary, pageFooter: lists of lines; a line is a text,
//              or {left|center|right: cell, hideWhenEmpty, showIf, spaceBefore, bold...},
//              or {cells: [cell, ...]} side by side; a cell is a text or
//              {text, align, bold, italic, underline, upper, size, font}
//   table     {columns: [{field, caption, group, mark, width, align, format:
//              text|amount|number|date, decimals, scale, blankZero, sum,
//              hideIfNoCaption, flags: [{field, text}]}],
//              groups: [{field, header, footer, newPage, hideWhenEmpty,
//              labels: {value: header text} (by labelBy: [field, ...], the
//              values joined with "/"; no text, no header row),
//              closing: {label, cells: {field: expression over the group's
//              summed fields}} (the footer leaves those fields blank)}],
//              sortByGroups
//              (rows ordered by the group fields first, as they come
//              within a group), total,
//              rowStyles: [{field, equals, bold, italic}], rowLines:
//              solid|dotted|none, repeatHeader, headerStyle}
//              rowFilter: condition (rows that fail it are not printed),
//              totals: {name: {sum: field, where: condition}} over every row,
//              computedRows: [{label, cells: {field: expression}, before:
//              condition, bold}] after the table, or before the first printed
//              row that meets `before`; an expression is arithmetic (+ - * /,
//              parentheses, max, min, abs) over numbers and total names}
//              A condition is {any|all: [test, ...]}, a test {field, empty |
//              notEmpty | nonZero | equals: text | length: n, not}.
//   sections  {"GF1": false, ...}      shown or hidden until a section format says
// See report/brdanhmucchung.rpt for a small list to start from.
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>

namespace report {

struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool upper = false;  // print in capitals
    double size = 0;     // points; 0 takes the surrounding size
    QString family;      // empty takes the layout's font
};

// One text of a band line. Texts may hold {@formula}, {field}, {#page},
// {#pages}, {#count}, {#day}, {#month}, {#year}.
struct TextCell {
    QString text;
    Qt::Alignment align = Qt::AlignLeft;
    TextStyle style;
};

struct BandLine {
    QList<TextCell> cells;
    bool columns = false;       // cells side by side in equal columns (signatures)
    double gap = 0;             // mm kept free between two such columns
    double spaceBefore = 0;     // mm
    bool hideWhenEmpty = false; // the whole line goes when every text is empty
    QString showIf;             // the line goes when this formula is blank
    TextStyle style;            // for every cell of the line
};

struct Column {
    QString field;     // data field, or "#row" for the row number
    QString caption;
    QString group;     // adjacent columns with the same group share a top caption
    QString mark;      // text of the column-number row ("A", "1", ...)
    double width = 20; // mm, scaled so that the columns fill the line
    Qt::Alignment align = Qt::AlignLeft;
    QString format;    // "", "text", "amount", "number", "date"
    int decimals = -1; // amount: fixed places (default 0); number: at most (default 2)
    double scale = 1;  // the value is divided by it before it is shown
    bool blankZero = false;
    bool sum = false;  // totalled in group footers and the report total
    bool hideIfNoCaption = false; // the column goes when its caption is empty
    // When the rows have no `field`: the names of the Yes/No fields that are
    // set, joined with ", " (field -> text shown).
    QList<QPair<QString, QString>> flags;
};

struct Group {
    QString field;
    QString header; // text of the group header row ("" = the field's value)
    QString footer; // label of the group footer row
    bool newPage = false;
    // Rows whose field is empty get no header, footer or tree entry (a
    // grouping the caller did not ask for leaves the field empty).
    bool hideWhenEmpty = false;
    // Header texts by the group's value (or by the values of `labelBy`,
    // joined with "/"); a value without a text gets no header row.
    QHash<QString, QString> labels;
    QStringList labelBy;
    // A row under the footer whose cells are computed from the group's
    // column sums, each named by its field (a section's closing balance).
    QString closingLabel;
    QList<QPair<QString, QString>> closingCells; // column field -> expression
};

// Style of the detail rows whose field equals a value (letter case ignored).
struct RowRule {
    QString field;
    QString equals;
    TextStyle style;
};

// One test on a field of a row (text trimmed, letter case ignored).
struct RowTest {
    enum Kind { Empty, NotEmpty, NonZero, Equals, Length };
    QString field;
    Kind kind = NotEmpty;
    QString value;
    int length = 0;
    bool negate = false;
};

// Tests joined by "any" or "all"; a condition without tests always holds.
struct RowCondition {
    bool any = false;
    QList<RowTest> tests;
    bool isEmpty() const { return tests.isEmpty(); }
};

// A named sum of a field over the rows that meet a condition.
struct NamedTotal {
    QString field;
    RowCondition where;
};

// A row across the table whose cells are computed from the named totals.
struct ComputedRow {
    QString label;
    QList<QPair<QString, QString>> cells; // column field -> expression
    RowCondition before; // empty: after the table
    TextStyle style{true};
};

struct Template {
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginLeft = 20, marginRight = 10, marginTop = 15, marginBottom = 15;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    double cellPadding = 1; // mm
    double lineWidth = 0.2; // mm

    // Formula names (folded) -> default values.
    QHash<QString, QString> formulas;
    // Formula names (folded) -> statement whose first value is the default
    // (the unit name read from the reference file, for one).
    QHash<QString, QString> formulaSql;
    // Rows read by the layout itself when the caller hands none over.
    QString sourceSql;

    QList<BandLine> title;      // first page only
    QList<BandLine> pageHeader; // every page
    QList<BandLine> summary;    // after the table, kept together
    QList<BandLine> pageFooter; // bottom of every page

    QList<Column> columns;
    bool repeatHeader = true;
    QString rowLines = QStringLiteral("solid"); // "solid", "dotted" or "none"
    QList<Group> groups;
    bool sortByGroups = false;
    QString totalLabel;  // label of the report total row ("" = no total row)
    QList<RowRule> rowRules;
    TextStyle headerStyle{true};
    RowCondition rowFilter;
    QHash<QString, NamedTotal> totals; // folded name -> total
    QList<ComputedRow> computedRows;

    // Sections shown or hidden by default ("GF1" -> false ...).
    QHash<QString, bool> sections;
};

// Reads a layout; on failure returns false with a reason in `error`.
bool parseTemplate(const QByteArray& json, Template* out, QString* error);

} // namespace report
