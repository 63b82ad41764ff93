#pragma once
// Laid-out pages to their outputs: PDF files, printers and page images.
#include <QtCore/QString>
#include <QtGui/QImage>

class QPrinter;

namespace report {

struct Document;

// Writes every page to a PDF file; false when the file cannot be written.
bool writePdf(const Document& doc, const QString& path, const QString& title);
// Prints pages first..last (1-based, 0 = to the end) on a printer that is set up.
bool printDocument(const Document& doc, QPrinter& printer, int first = 1, int last = 0);
// One page as an image at the given resolution (dots per inch), white paper.
QImage pageImage(const Document& doc, int page, double dpi);

} // namespace report
