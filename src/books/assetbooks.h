#pragma once
// The asset registers and inventory minutes: read from the assets file for
// one report year.
#include "books/bookbuilder.h"
#include "books/bookcatalog.h"

namespace books {

BuildResult assetBook(const BookContext& ctx, const BookKind& kind, const BookRequest& request, BookPrinter& printer);

// The report year of an asset book: the working year, or with "Tùy chọn" the
// year of a date box (the second before the first, or the first before the
// second where the kind reverses them; both blank: the working year; the
// inventory minutes always the working year).
QString assetReportYear(const BookContext& ctx, int kind, const BookRequest& request);

} // namespace books
