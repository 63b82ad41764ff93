#pragma once
// Vietnamese-aware text helpers used by the data engine and by every window:
// case folding for comparisons and LIKE, and NFC normalisation of stored text.
#include <QtCore/QString>

namespace vntext {

// NFC form of the text; every text stored or compared goes through it.
QString nfc(const QString& s);

// Case-folded NFC text: "ĐỒNG VIỆT NAM" and "Đồng Việt Nam" fold to the same.
QString fold(const QString& s);

// Three-way comparison ignoring letter case (Vietnamese letters included).
int compareNoCase(QStringView a, QStringView b);
bool equalNoCase(QStringView a, QStringView b);

// SQL LIKE over folded text: '%' any run, '_' one character. With an escape
// character, escape+'%' / escape+'_' / escape+escape are literal and
// escape+'#' matches one decimal digit (used for the '#' of old patterns).
bool likeMatch(QStringView pattern, QStringView text, QChar escape = QChar());

// Pattern of the old engine ('*' any run, '?' one character, '#' one digit,
// [abc] / [!abc] sets) matched against text, ignoring letter case.
bool jetLikeMatch(QStringView pattern, QStringView text);

// The same pattern in the SQL form that our like() understands, with '\' as
// the escape: literal '%', '_' and '\' are escaped, '#' becomes "\#".
// Character sets are kept only when they hold one character.
QString jetPatternToLike(QStringView pattern);

// A pattern compiled once and matched against many texts (the SQL functions
// keep one per statement).
class CompiledPattern {
public:
    static CompiledPattern like(QStringView pattern, QChar escape = QChar());
    static CompiledPattern jet(QStringView pattern);
    bool matches(QStringView text) const;
    // Text as UTF-8 bytes: ASCII text is matched without any allocation.
    bool matchesUtf8(const char* text, int len) const;

    struct Tok {
        enum Kind { Lit, One, Any, Digit, Set } kind;
        uint ch = 0;
        QList<uint> set = {};
        bool negate = false;
    };

private:
    QList<Tok> toks_;
};

// Vietnamese letters without their marks ("Đồng" -> "Dong").
QString stripDiacritics(const QString& s);

} // namespace vntext
