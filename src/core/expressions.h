#pragma once
// Arithmetic typed into number fields ("12.500*3", "1.200.000-(250.000+50.000)").
#include <QtCore/QString>

// Works out an expression in the program's number style. Every "*" is worked
// before any "/", then "+" and "-" from left to right; each intermediate and
// the final result are written by DinhDangSo(code). Gives "0" for an empty or
// digit-less text and "S" for one that cannot be evaluated.
QString TinhBieuThuc(const QString& expression, int code);

// The evaluator's step count: each bracket worked out adds to it, a
// successful evaluation sets it back to 0, and past 1,000,000 every
// expression gives "S". It is the evaluator's own and outlives one call.
qint32& expressionSteps();

// In-place evaluation of a number field's text (code 102): when the text
// holds an operator and evaluates, the text becomes the result, and true is
// returned. The window then puts the caret at the end and ends its decimal
// typing.
bool TinhOBieuThuc(QString& text);
