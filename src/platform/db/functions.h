#pragma once
#include <QtCore/QByteArray>
struct sqlite3;
namespace db {
// Registers, once per connection, the collation NOCASE over Vietnamese case
// folding, like() with '\' as escape over folded text, and the functions of
// the old engine that the program's SQL uses (iif, nz, left, right, mid, len,
// val, cstr, cdbl, clng, cint, ucase, lcase, instr, int, fix, jetlike), and
// the window function runsum(x, restart, start): a running sum(x) that begins
// with `start` and begins anew at each row whose `restart` is true.
// LEFT and RIGHT are SQLite keywords: call them quoted, "left"(x, n).
bool registerFunctions(sqlite3* db);
// The order NOCASE gives two UTF-8 texts: <0, 0 or >0.
int compareNoCase(const char* a, int la, const char* b, int lb);
// A text's letters as NOCASE compares them, folded: two texts NOCASE holds
// equal fold to the same bytes (a key for grouping them by hash).
QByteArray foldedNoCase(const char* a, int la);
// ... the same bytes appended to `out`, with no buffer of their own.
void appendFoldedNoCase(QByteArray& out, const char* a, int la);
}
