#pragma once
// Vietnamese sort codes, abbreviations typed into text fields, and the
// cleaning of typed text.
#include <QtCore/QString>

namespace db {
class Recordset;
}

// Sort code of a text: each Vietnamese vowel (and d, đ) becomes its base
// letter, a form digit and a tone digit, so that "ban" sorts before "bà" and
// "â" before "ă". Mode -1 keeps only the base letters (strips diacritics).
// A text that is empty or only spaces gives "".
QString MaSapXep(const QString& text, int mode);

// Key codes ThayChuTat acts on: space, Enter, the comma key, and a forced
// expansion when a field is left or a grid cell takes its value.
namespace keys {
constexpr int Space = 32;
constexpr int Enter = 13;
constexpr int Comma = 188;
constexpr int Forced = 9999;
} // namespace keys

// Expands the abbreviation that ends just before the caret (before the typed
// space or comma) into the value of `valueField` of the first row of `list`
// whose `chutat` (or else `altField`, when given) equals it, ignoring case.
// True when the text changed, with the row taken in `matchedRow` when given.
// A name already written out in
// full before the caret (typed, or picked from its list) stays as it is, even
// when its last word is some row's abbreviation.
bool ThayChuTat(QString& text, int& caret, int key, const db::Recordset& list,
                const QString& valueField, const QString& altField = QString(), int* matchedRow = nullptr);

// True when `text` up to `wordEnd` (exclusive) ends with `value` as whole
// words, ignoring case: the abbreviation's row is already written out there.
bool nameWrittenOut(const QString& text, int wordEnd, const QString& value);

// Removes quotes, joins lines and squeezes runs of spaces in a typed text.
QString LamSachChuoi(const QString& text);
