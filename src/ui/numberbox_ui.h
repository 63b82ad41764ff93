#pragma once
#include "platform/windowlayer.h"
// Number boxes while typing (thousands regrouped at the caret), in-place
// evaluation of a box, and abbreviations expanded in a line edit.
#include <QtCore/QString>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace db {
class Recordset;
}

// Key code and shift state (1 Shift, 2 Ctrl, 4 Alt) of a key event in the
// numbering the entry windows' key handlers use: 8 Backspace, 13 Enter,
// 32 space, 46 Delete, 48-57 digits, 96-105 keypad digits, 109 keypad minus,
// 110 keypad point, 188 ",", 190 ".", 112-123 F1-F12; 0 for a key without one.
int legacyKeyCode(const QKeyEvent* event);
int legacyShiftState(const QKeyEvent* event);

// The key-up step of a number box: for a digit, Delete or Backspace the
// number at the caret is regrouped (not while decimals are being typed); "."
// and "," start the decimals; any other key ends them. Sets
// G().gPhimSoDaXuLy for a number key or a decimal mark. The box is a line
// edit or a multi-line text box; anything else only sets the flags.
void XuLyPhimSo(QWidget* box, int shift, int key, bool& decimalTyping);
void XuLyPhimSo(QWidget* box, const QKeyEvent* event, bool& decimalTyping);

// Regroups the number at the caret; the caret keeps its place among the digits.
void ChenDauChamKhiGo(QWidget* box);

// In-place evaluation of a line edit or of a grid's current cell (code 102);
// an expression that cannot be evaluated leaves the control as it was.
void TinhOBieuThuc(QWidget* control);

// ThayChuTat (core/sortcode.h) on a line edit, with its text and caret; raises
// gDaThayDoi when the text changed, for the caller to test at once.
void expandAbbreviationIn(QLineEdit* box, int key, const db::Recordset& list, const QString& valueField,
                          const QString& altField = QString());

// A date box ("dd/mm/yyyy") and an amount box (up to the largest amount a
// voucher takes), each kept as wide as its widest value in its font.
void showsDatesWhole(QLineEdit* box);
void showsAmountsWhole(QLineEdit* box);

// Makes a plain line edit a number box: every key release runs XuLyPhimSo
// with the shared decimal-typing flag G().gDangGoThapPhan.
void installNumberBox(QLineEdit* box);
