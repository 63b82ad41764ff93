#pragma once
// The running books (cash in VND and foreign currency, bank deposits, stock,
// social fund), the account detail books and the account summary books; each
// made as its kind's row of the catalogue says.
#include "books/bookbuilder.h"
#include "books/bookcatalog.h"

namespace books {

BuildResult runningBook(const BookContext& ctx, const BookKind& kind, const BookRequest& request, BookPrinter& printer);
BuildResult detailBook(const BookContext& ctx, const BookKind& kind, const BookRequest& request, BookPrinter& printer);
BuildResult accountSummaryBook(const BookContext& ctx, const BookKind& kind, const BookRequest& request, BookPrinter& printer);

// The first day key of the quarter a period key falls in ("yyyy" + "0101",
// "0401", "0701" or "1001").
QString quarterStartKey(const QString& key);

} // namespace books
