#pragma once
#include "platform/windowlayer.h"
// Lays a report out into pages of drawing items (texts and lines) in dots of
// 1/1200 inch, the same for the preview, the printer and PDF files, so that
// every output shows the same pages.
#include "platform/db/recordset.h"
#include "platform/report/reporttemplate.h"

#include <QtCore/QDate>
#include <QtCore/QLineF>
#include <QtCore/QRectF>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <functional>
#include <limits>
#include <memory>

class QPainter;

namespace report {

inline constexpr double kDotsPerInch = 1200.0;
inline double mmToDots(double mm) { return mm / 25.4 * kDotsPerInch; }

// Rows handed to a report: given row by row, or a result read in place (its
// packed rows are paged through, never copied) when `result` is open.
struct DataTable {
    QStringList fields;
    QList<QVariantList> rows;
    db::Recordset result;
    int rowCount() const;
    int fieldIndex(const QString& name) const; // letter case ignored, -1 when absent
    QVariant value(int row, const QString& field) const;
    QVariant value(int row, int col) const;
    // Several values of one row at once, one per column asked in `out`.
    void values(int row, const QList<int>& cols, QVariant* out) const;
    // The same cells read in place, valid while the rows stay as they are.
    void cells(int row, const QList<int>& cols, db::PackedCell* out) const;

private:
    mutable QHash<QString, int> known_; // name as asked -> column
    mutable qsizetype knownFields_ = 0; // the field count the answers were for
};

struct DrawItem {
    enum Kind { Text, Line };
    Kind kind = Text;
    QRectF rect; // a text's box; a line runs from topLeft() to bottomRight()
    QString text;
    QFont font;
    int flags = 0;
    double penWidth = 0;
    bool dotted = false;
    // What a text of the table is: a caption over a column, a caption over
    // several (a group of columns), a column number, or a cell of a row; the
    // texts outside the table are Free. Lets a reader of the pages tell under
    // which caption a figure was printed.
    enum Part { Free, GroupCaption, Caption, Mark, Cell };
    Part part = Free;
};

struct RenderedPage {
    QList<DrawItem> items;
};

// An entry of the group tree of the preview.
struct GroupMark {
    QString text;
    int level = 0;
    int page = 0; // 0-based
};

struct Document {
    QSizeF pageSize; // dots
    QPageSize::PageSizeId pageSizeId = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<RenderedPage> pages;
    QList<GroupMark> groupTree;
    // The report's heading: the first centred text of the title lines, with
    // its formulas filled in ("" when there is none).
    QString title;
    // Every text drawn, page by page, one text a line in drawing order.
    QStringList pageTexts() const;
};

struct LayoutInput {
    const Template* tpl = nullptr;
    QHash<QString, QString> formulas; // folded name -> value
    QHash<QString, bool> sections;    // "GF1" -> shown
    DataTable data;
    double topMarginMm = -1;    // overrides the layout's margin when >= 0
    double bottomMarginMm = -1;
    double leftMarginMm = -1;
    double rightMarginMm = -1;
    QDate printDate;
};

Document layoutReport(const LayoutInput& in);
// Paints one page; the painter's coordinates are dots.
void paintPage(QPainter& p, const Document& doc, int page);
void paintPage(QPainter& p, const RenderedPage& page);

// What a page is drawn on: each text in the items' order, then the lines,
// each line once, those of one pen together.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;
    // As a painter's drawText(rect, flags, text) in the font, black.
    virtual void text(const QRectF& rect, int flags, const QString& text, const QFont& font) = 0;
    virtual void lines(const QList<QLineF>& lines, double width, bool dotted) = 0;
};
void drawPage(const RenderedPage& page, PageCanvas& canvas);

// A report laid out as its pages are asked for. The pages are counted on in
// steps (a row a step), noting only where each page begins (the place in
// the rows and what the pages before carry to it: the running sums, the
// rows numbered, the table's state) and the group tree; a page asked for is
// laid out again from where it begins. The pages are the same as those the
// whole layout gives.
class PagedLayout {
public:
    // Keeps its own copy of the layout and the input (the rows are shared).
    PagedLayout(const Template& tpl, const LayoutInput& in);
    ~PagedLayout();
    PagedLayout(const PagedLayout&) = delete;
    PagedLayout& operator=(const PagedLayout&) = delete;

    QSizeF pageSize() const;
    QPageSize::PageSizeId pageSizeId() const;
    QPageLayout::Orientation orientation() const;
    QString title() const;
    int rowCount() const; // the rows handed to the report

    // Counts on for at most `steps` rows; true once every page is counted.
    bool countOn(qint64 steps);
    void countAll() { countOn(std::numeric_limits<qint64>::max()); }
    bool counted() const;
    // The pages begun so far: every page once counted.
    int pagesCounted() const;
    // How far the count is, 0 to 1.
    double countProgress() const;
    // The group tree so far: whole once counted.
    const QList<GroupMark>& groupTree() const;

    // One page (0-based), counted on as far as it needs; its count of pages
    // shows as an ellipsis while the count is not done. Empty when the
    // report has no such page.
    RenderedPage page(int index);
    // Pages first..last (0-based; last < 0: to the end), each laid out,
    // handed to `take` and let go, after the whole count; `take` may stop
    // the pass by saying false. The pages are laid out on `threads` threads
    // at once (0: machineThreads(); 1: on the calling thread alone), a few
    // pages a thread ahead of `take`, and handed to it on the calling thread
    // in their order.
    void eachPage(const std::function<bool(int index, const RenderedPage& page)>& take, int first = 0,
                  int last = -1, int threads = 0);
    // The threads a pass asked for with 0 lays its pages out on.
    static int machineThreads();
    // Every page kept, as the whole layout gives them.
    Document whole(int threads = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A value as a column shows it: amounts grouped with "." and decimals after ",".
QString formatValue(const QVariant& v, const Column& c);
// 1234567.5 -> "1.234.567,5" (decimals fixed, or at most `decimals` when trim).
QString formatNumber(double v, int decimals, bool trim);

} // namespace report
