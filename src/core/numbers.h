#pragma once
// Number texts of the program: "." between groups of three digits, "," before
// the decimals, zero shown as an empty text; amounts in Vietnamese words.
#include <QtCore/QString>

// Writes a value with `code` decimals (below 100: that many, padded with
// zeros; from 100: code - 100 at most, without trailing zeros). Half-way
// values go to the even neighbour. A value that rounds to zero gives "".
QString DinhDangSo(double value, int code);

// Reads a display or typed text ("1.234,5", "+ 1 234", ",5") times `factor`;
// decimals are rounded to three places. A text without a number reads as 0.
double DocSo(const QString& text, int factor);

// Whether a typed amount reads wholly as a number of the program's style: an
// optional sign, digits with "." between the thousands, an optional "," with
// decimals; blanks are ignored. "" and "1.2.x" are no numbers.
bool isValidNumber(const QString& text);

// The largest amount (VND or foreign) one cell or box of a voucher takes:
// sums of many such amounts, times 1000, still hold exactly in a double.
inline constexpr double kMaxAmount = 999999999999.0;
inline const char16_t kMaxAmountMessage[] = u"Số tiền không được lớn hơn 999.999.999.999!";

// The grouped form of an amount text's number ("1000000" -> "1.000.000",
// "1234,50" -> "1.234,5"); "" for zero.
QString groupedNumber(const QString& text);

// Puts the thousands points into a number text ("-1234,56" -> "-1.234,56").
QString ChenDauCham(const QString& text);

// The integer part of an amount text in Vietnamese words, capitalised, with
// "(Âm) " before a negative amount; "" for zero or more than 18 digits.
QString DocSoThanhChu(const QString& amount);

// Cuts the first line of at most `length` characters off `text`, at a space
// where one lies near the end of the line; `text` keeps the rest.
QString CatDongChu(QString& text, int length);

// Regroups the number the caret stands in while it is being typed; the caret
// keeps the same number of characters after it.
void ChenDauChamKhiGo(QString& text, int& caret);
