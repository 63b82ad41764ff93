#pragma once
// The sort code of Vietnamese text: the key the stored name columns (`matt`)
// hold so that names sort in the Vietnamese order.
#include <QtCore/QString>

namespace vntext {

// Each Vietnamese vowel (and d, đ) becomes its base letter, a form digit and
// a tone digit, so that "ban" sorts before "bà" and "â" before "ă"; with
// lettersOnly, only the base letters (the text without diacritics). A text
// that is empty or only spaces gives "".
QString sortCode(const QString& text, bool lettersOnly = false);

} // namespace vntext
