#pragma once
// The running books (cash in VND and foreign currency, bank deposits, stock,
// social fund: kinds 3, 4, 5, 6, 32, 43), the account detail books (kinds 8,
// 9, 10, 11, 30) and the account summary books (kinds 13, 14).
#include "books/bookbuilder.h"

namespace books {

BuildResult runningBook(const BookContext& ctx, int kind, const BookRequest& request, BookPrinter& printer);
BuildResult detailBook(const BookContext& ctx, int kind, const BookRequest& request, BookPrinter& printer);
BuildResult accountSummaryBook(const BookContext& ctx, int kind, const BookRequest& request, BookPrinter& printer);

// The first day key of the quarter a period key falls in ("yyyy" + "0101",
// "0401", "0701" or "1001").
QString quarterStartKey(const QString& key);

} // namespace books
