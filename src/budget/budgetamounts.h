#pragma once
// Amount pairs of the budget report lines: the display text that the report
// grids show and the user types (`Str` + name) and the stored number (the
// shown value x 1000, in whole thousandths). Lines are edited as texts; the
// sums, the printing and the other subsystems read the numbers.
#include "budget/reportkind.h"
#include "platform/db/recordset.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

namespace budget {

// The twelve amount columns of a portrait line, in the order every
// conversion and every sum handles them.
const QStringList& amountColumns();
// Their display twins: "Str" + name.
const QStringList& amountTextColumns();

// The stored number of a display text (DocSo with the factor 1000), rounded
// to whole thousandths.
double numberOfText(const QString& text);
// Whether a figure's text is within the amounts a cell takes (the voucher
// amounts' range, up to 999.999.999.999 either way).
bool inAmountRange(const QString& text);
// The display text of a stored number: whole units, "." groups, "" for zero.
QString textOfNumber(double number);

// Text columns that are notes rather than figures for a kind: the number is
// read from them, but they are never rewritten from it ("Ghi chú" of B14-
// and B26-).
bool isNoteColumn(KindCode kind, const QString& textColumn);

// The current line of `lines`, which the caller has put into edit state and
// will update: each of the twelve numbers from its text. A column the set
// lacks is skipped; a Null text leaves its number as it was.
void ChuyenChuSangSo(db::Recordset& lines);
// The current line, in edit state: each text whose number is not Null from
// the number. `kind` is the report's, so that its note column is kept.
void ChuyenSoSangChu(db::Recordset& lines, KindCode kind = KindCode::None);
// Every line or row of the set from text to number, each line edited and
// updated here; portrait lines by the twelve pairs, landscape rows by the
// columns of their kind (landscapeColumns). The set is left after its last
// line. False when a line could not be written.
bool QuyDoiCotChuSangSo(db::Recordset& lines, KindCode kind);

// The figure columns a landscape row of the kind converts at save, chosen
// among `rowColumns` (the row's columns) for S83-/S84-: every "f" column
// with a "Str" twin, and the five figures of the book's grid stored outside
// the "f" columns (economic revenue, lump-sum spending, allowances, travel
// support, refunds on founding), which it edits like the others.
QStringList landscapeColumns(KindCode kind, const QStringList& rowColumns);

} // namespace budget
