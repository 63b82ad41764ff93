#pragma once
// The asset registers and inventory minutes (kinds 35 to 42): read from the
// assets file for one report year.
#include "books/bookbuilder.h"

namespace books {

BuildResult assetBook(const BookContext& ctx, int kind, const BookRequest& request, BookPrinter& printer);

// The report year of an asset book: the working year, or with "Tùy chọn" the
// year of a date box (kinds 39, 40 the first box before the second, the
// others the second before the first; both blank: the working year).
QString assetReportYear(const BookContext& ctx, int kind, const BookRequest& request);

} // namespace books
