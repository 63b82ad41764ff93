#pragma once
// The materials detail and summary books and the grassroots income and
// expense book.
#include "books/bookbuilder.h"
#include "books/bookcatalog.h"

namespace books {

BuildResult materialBook(const BookContext& ctx, const BookKind& kind, const BookRequest& request, BookPrinter& printer);

} // namespace books
