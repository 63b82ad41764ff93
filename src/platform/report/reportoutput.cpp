#include "platform/report/reportoutput.h"
#include "platform/report/reportlayout.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>

namespace report {

namespace {
QPageLayout pageLayoutOf(const Document& doc)
{
    return QPageLayout(QPageSize(doc.pageSizeId), doc.orientation, QMarginsF(), QPageLayout::Millimeter);
}
} // namespace

bool writePdf(const Document& doc, const QString& path, const QString& title)
{
    {
        QPdfWriter writer(path);
        writer.setResolution(int(kDotsPerInch));
        writer.setPageLayout(pageLayoutOf(doc));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Dorvanel"));
        QPainter p;
        if (!p.begin(&writer))
            return false;
        // The writer's resolution may differ from the one asked for.
        const double s = writer.resolution() / kDotsPerInch;
        for (int i = 0; i < doc.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            p.save();
            p.scale(s, s);
            paintPage(p, doc, i);
            p.restore();
        }
        if (!p.end())
            return false;
    }
    return QFileInfo(path).size() > 0;
}

bool printDocument(const Document& doc, QPrinter& printer, int first, int last)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(doc));
    const int n = doc.pages.size();
    first = std::clamp(first < 1 ? 1 : first, 1, std::max(1, n));
    last = last < 1 || last > n ? n : last;
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const double s = printer.resolution() / kDotsPerInch;
    for (int i = first - 1; i < last; ++i) {
        if (i > first - 1)
            printer.newPage();
        p.save();
        p.scale(s, s);
        paintPage(p, doc, i);
        p.restore();
    }
    return p.end();
}

QImage pageImage(const Document& doc, int page, double dpi)
{
    const double s = dpi / kDotsPerInch;
    QImage img(std::max(1, qRound(doc.pageSize.width() * s)), std::max(1, qRound(doc.pageSize.height() * s)),
               QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(s, s);
    paintPage(p, doc, page);
    p.end();
    return img;
}

} // namespace report
