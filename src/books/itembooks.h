#pragma once
// The budget-item books: the expenditure and income books spread by sub-item
// (kinds 21, 23, 24, 27, 31) and the summaries by item with the state budget
// settlement report (kinds 22, 28, 44).
#include "books/bookbuilder.h"

namespace books {

BuildResult itemBook(const BookContext& ctx, int kind, const BookRequest& request, BookPrinter& printer);
BuildResult itemSummaryBook(const BookContext& ctx, int kind, const BookRequest& request, BookPrinter& printer);

} // namespace books
