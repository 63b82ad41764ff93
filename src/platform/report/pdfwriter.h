#pragma once
#include "platform/windowlayer.h"
// A PDF file written page by page as the pages come. A page's content is
// compressed on worker threads and written in page order; nothing of a page
// is kept once it is written but where its objects lie in the file. Texts
// are runs of glyph ids of the fonts they are set in, laid out as a painter
// lays out `drawText(rect, flags, text)`; the fonts are embedded with the
// glyphs used and a map back to the characters, so the text reads out again.
// The file appears under its name whole, or not at all: an old file of that
// name stays as it was when the writing fails.
#include "platform/db/writeobstacle.h"

#include <QtCore/QLineF>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <functional>
#include <memory>

class QFont;

namespace report {

class PdfWriter;

// One page as it is drawn, on the worker thread that draws it.
class PdfPage {
public:
    // The text as a painter draws it in `rect` with these alignment and
    // wrapping flags: lines broken and placed the same, clipped to the
    // rectangle when it does not fit. Black.
    void drawText(const QRectF& rect, int flags, const QString& text, const QFont& font);
    // Straight black lines of one pen, square capped; dotted: dots a pen
    // wide, two pen widths apart.
    void drawLines(const QList<QLineF>& lines, double width, bool dotted);

private:
    friend class PdfWriter;
    struct State;
    explicit PdfPage(State& s) : s_(s) {}
    State& s_;
};

class PdfWriter {
public:
    // `pageSizePoints` in 1/72 inch; the pages are drawn in `unitsPerInch`
    // units from the page's top left corner, y downwards.
    PdfWriter(const QString& path, const QSizeF& pageSizePoints, double unitsPerInch);
    // A file not finished is not written.
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    void setTitle(const QString& title);
    void setCreator(const QString& creator);

    bool open();
    // A page drawn by `draw` on a worker thread; the pages lie in the file
    // in the order they are added. `draw` holds what it draws from (copies:
    // the caller's may be gone by then). False once a write failed.
    bool addPage(std::function<void(PdfPage&)> draw);
    // The fonts, the page tree and the cross-reference table, then the file
    // under its name. False when any write failed: nothing changed there.
    bool finish();

    int pageCount() const;
    const db::WriteObstacle& obstacle() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace report
