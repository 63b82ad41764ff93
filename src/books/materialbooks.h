#pragma once
// The materials detail and summary books (kinds 33, 34) and the grassroots
// income and expense book (kind 29).
#include "books/bookbuilder.h"

namespace books {

BuildResult materialBook(const BookContext& ctx, int kind, const BookRequest& request, BookPrinter& printer);

} // namespace books
