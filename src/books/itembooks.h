#pragma once
// The budget-item books: the expenditure and income books spread by sub-item
// and the summaries by item with the state budget settlement report.
#include "books/bookbuilder.h"
#include "books/bookcatalog.h"

namespace books {

BuildResult itemBook(const BookContext& ctx, const BookKind& kind, const BookRequest& request, BookPrinter& printer);
BuildResult itemSummaryBook(const BookContext& ctx, const BookKind& kind, const BookRequest& request, BookPrinter& printer);

} // namespace books
