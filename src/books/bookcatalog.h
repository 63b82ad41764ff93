#pragma once
// The book catalogue: every book name the book dialog can offer with its kind
// code (how the builder makes and prints it) and its place in each of the
// three book lists; the period short codes and the margin rule of the dialog.
#include <QtCore/QList>
#include <QtCore/QString>

namespace books {

struct CatalogEntry {
    int number; // 1..46
    QString name;
    int kind;
};

// The 46 names in catalogue order.
const QList<CatalogEntry>& DanhMucTenSo();

// Which list a unit sees: A simple mode, B grassroots union keeping
// accounts, C every other unit keeping accounts.
enum class BookList { A, B, C };
BookList listFor(bool coDungTaiKhoan, bool laCongDoanCoSo);
// Catalogue entries of a list, in list order.
QList<CatalogEntry> booksOf(BookList list);

// The period names offered by the period combo, in order.
QStringList periodNames();
// The period name a typed text stands for (short codes "cn", "q1", "t12" ...
// anywhere in the text, letter case ignored); the text itself when it holds
// no code.
QString expandPeriodCode(const QString& text);
// Is the text one of the period names the period routine knows?
bool isPeriodName(const QString& text);

// The margin box's rule: above 30 gives "30", 0 or below (or no number)
// gives "10", anything else stays as typed.
QString boundMargin(const QString& text);
// The number a text starts with, as the old Val read it ("12,5" -> 12, "abc" -> 0).
double leadingNumber(const QString& text);
// Top and bottom margin in twips for a margin text: 25 mm to the inch,
// rounded to the nearest whole number, a half to the even one.
int marginTwips(const QString& text);

} // namespace books
