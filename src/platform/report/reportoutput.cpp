/*
 * Sends laid-out pages to a PDF file, a printer or a QImage. The PDF and print paths have the same
 * shape: the public overloads choose how the pages are walked, from a Document that holds them or
 * a PagedLayout that hands them out, and a shared helper supplies the callback that takes each
 * page. For PDF that callback gives PdfWriter a drawing job; for print it paints with one QPainter
 * kept open for the whole run. An image is painted from a single page, with no walk.
 */
#include "platform/report/reportoutput.h"
#include "platform/report/reportlayout.h"
#include "platform/report/pdfwriter.h"
#include "platform/db/filecopy.h"

#include <QtCore/QFileInfo>

#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>

namespace report {

namespace {
QPageLayout pageLayoutOf(QPageSize::PageSizeId size, QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(size), orientation, QMarginsF(), QPageLayout::Millimeter);
}

// Hands the pages over one by one: each is painted and let go.
using PageTake = std::function<bool(int, const RenderedPage&)>;
using PageWalk = std::function<void(const PageTake&)>;

// Paints each page handed over on its own sheet of `device`, in dots.
PageTake paintEach(QPainter& p, QPagedPaintDevice& device, double scale, bool& firstPage)
{
    // The painter and the first-page flag are captured by reference, so the callback must not
    // outlive the caller's locals.
    return [&p, &device, scale, &firstPage](int, const RenderedPage& page) {
        // An open painter already stands on the first sheet; asking for a new one there would put
        // a blank sheet in front.
        if (!firstPage)
            device.newPage();
        firstPage = false;
        p.save();
        p.scale(scale, scale);
        paintPage(p, page);
        p.restore();
        return true;
    };
}

bool writePdfPages(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, const PageWalk& walk,
                   const QString& path, const QString& title, db::WriteObstacle* why)
{
    // Passes the drawing calls on to the PdfPage of one job; it holds only a reference, so it
    // lives no longer than that job.
    struct Canvas : PageCanvas {
        PdfPage& pdf;
        explicit Canvas(PdfPage& p) : pdf(p) {}
        void text(const QRectF& r, int flags, const QString& text, const QFont& font) override
        {
            pdf.drawText(r, flags, text, font);
        }
        void lines(const QList<QLineF>& lines, double width, bool dotted) override
        {
            pdf.drawLines(lines, width, dotted);
        }
    };
    // Exports a power cut stopped left their temporary files in the folder.
    db::sweepLeftTempFiles(QFileInfo(path).absolutePath());
    // The size is in points with the orientation applied: A4 landscape gives 842 x 595.
    PdfWriter pdf(path, pageLayoutOf(size, orientation).fullRectPoints().size(), kDotsPerInch);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Dorvanel"));
    const auto failed = [&] {
        if (why)
            *why = pdf.obstacle();
        return false;
    };
    if (!pdf.open())
        return failed();
    bool ok = true;
    // Each page is drawn on a worker thread while the next ones are laid out.
    walk([&](int, const RenderedPage& page) {
        // The job keeps its own copy of the page, since the walk's reference may be gone when the
        // worker draws.
        return ok = pdf.addPage([page](PdfPage& p) {
            Canvas canvas(p);
            drawPage(page, canvas);
        });
    });
    if (!ok || !pdf.finish())
        return failed();
    return true;
}

bool printPages(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, int n, QPrinter& printer,
                int first, int last, const std::function<void(int, int, const PageTake&)>& walk)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(size, orientation));
    // With 5 pages, first 0 becomes 1 and 9 becomes 5. The upper bound is at least 1, as clamp
    // needs it not below the lower one.
    first = std::clamp(first < 1 ? 1 : first, 1, std::max(1, n));
    last = last < 1 || last > n ? n : last;
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const double s = printer.resolution() / kDotsPerInch;
    bool firstPage = true;
    // The walk counts from 0, both ends included: pages 2 to 4 are walked as 1 to 3. With no pages
    // last is 0, so nothing is walked.
    if (first <= last)
        walk(first - 1, last - 1, paintEach(p, printer, s, firstPage));
    return p.end();
}
} // namespace

bool writePdf(const Document& doc, const QString& path, const QString& title, db::WriteObstacle* why)
{
    return writePdfPages(doc.pageSizeId, doc.orientation, [&](const auto& take) {
        for (int i = 0; i < doc.pages.size(); ++i)
            take(i, doc.pages.at(i));
    }, path, title, why);
}

bool writePdf(PagedLayout& pages, const QString& path, const QString& title, db::WriteObstacle* why)
{
    return writePdfPages(pages.pageSizeId(), pages.orientation(), [&](const auto& take) { pages.eachPage(take); },
                         path, title, why);
}

bool printDocument(const Document& doc, QPrinter& printer, int first, int last)
{
    return printPages(doc.pageSizeId, doc.orientation, int(doc.pages.size()), printer, first, last,
                      [&](int from, int to, const auto& take) {
                          for (int i = from; i <= to; ++i)
                              take(i, doc.pages.at(i));
                      });
}

bool printDocument(PagedLayout& pages, QPrinter& printer, int first, int last)
{
    // The count must be complete before it is read below, because a last page of 0 is replaced by
    // it.
    pages.countAll();
    return printPages(pages.pageSizeId(), pages.orientation(), pages.pagesCounted(), printer, first, last,
                      // The painter's fonts are the calling thread's: the pages are laid out there too.
                      [&](int from, int to, const auto& take) { pages.eachPage(take, from, to, 1); });
}

QImage pageImage(const Document& doc, int page, double dpi)
{
    // An index out of range gives an empty page on the same paper size, not an error.
    return pageImage(page >= 0 && page < doc.pages.size() ? doc.pages.at(page) : RenderedPage(), doc.pageSize, dpi);
}

QImage pageImage(const RenderedPage& page, const QSizeF& pageSize, double dpi)
{
    const double s = dpi / kDotsPerInch;
    // At least one pixel each way, since a QImage with a zero side is null and cannot be painted
    // on.
    QImage img(std::max(1, qRound(pageSize.width() * s)), std::max(1, qRound(pageSize.height() * s)),
               QImage::Format_RGB32);
    // QImage keeps its resolution per metre: 96 dpi becomes 3780.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage holds uninitialised pixels, so the paper is filled before anything is drawn.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(s, s);
    paintPage(p, page);
    p.end();
    return img;
}

} // namespace report
