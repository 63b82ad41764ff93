#pragma once
#include "platform/windowlayer.h"
// Laid-out pages to their outputs: PDF files, printers and page images.
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <functional>

class QPrinter;

namespace db {
struct WriteObstacle;
}

namespace report {

struct Document;
struct RenderedPage;
class PagedLayout;

// Writes every page to a PDF file; false when the file cannot be written,
// with its cause in `why` (a full disk, a failing disk, no write permission)
// when one is known.
bool writePdf(const Document& doc, const QString& path, const QString& title, db::WriteObstacle* why = nullptr);
// The same, each page laid out as it is written and let go.
bool writePdf(PagedLayout& pages, const QString& path, const QString& title, db::WriteObstacle* why = nullptr);
// Prints pages first..last (1-based, 0 = to the end) on a printer that is set up.
bool printDocument(const Document& doc, QPrinter& printer, int first = 1, int last = 0);
bool printDocument(PagedLayout& pages, QPrinter& printer, int first = 1, int last = 0);
// One page as an image at the given resolution (dots per inch), white paper.
QImage pageImage(const Document& doc, int page, double dpi);
QImage pageImage(const RenderedPage& page, const QSizeF& pageSize, double dpi);

} // namespace report
