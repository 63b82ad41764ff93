/*
 * Converts amounts between text, double and Vietnamese words, with "." between groups of three
 * digits and "," before the decimals. DocSo() reads text and DinhDangSo() writes it; both round in
 * roundDigits() on decimal digits, not on the binary value. Zero is written as empty text and
 * empty text reads as 0, so the two agree. ChenDauCham() only regroups digits and serves both the
 * formatter and the typing helper.
 */
#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

namespace {

// Only ASCII digits count, since callers subtract '0' or hand the characters to from_chars().
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString leadingDigits(QStringView s)
{
    qsizetype n = 0;
    while (n < s.size() && isDigit(s[n]))
        ++n;
    return s.left(n).toString();
}

// Rounds a decimal numeral (integer digits, fraction digits) to `places`
// fraction digits, half-way to the even neighbour. Works on the digits, so
// that 2,675 is half-way as the accountant typed it.
void roundDigits(std::string& intDigits, std::string& frac, int places)
{
    // One character appended, not a literal copied: GCC 12 misjudges the
    // copy's size at -O3 and stops a warnings-as-errors build.
    if (intDigits.empty())
        intDigits.push_back('0');
    // Nothing to round: the fraction is padded with zeros to exactly `places` digits.
    if (int(frac.size()) <= places) {
        frac.append(places - frac.size(), '0');
        return;
    }
    // The first dropped digit decides, and an exact half looks at the last kept digit. To 2
    // places, 2.675 goes up to 2.68 because 7 is odd, while 2.665 stays 2.66.
    const char next = frac[places];
    bool restNonZero = false;
    for (size_t i = places + 1; i < frac.size(); ++i)
        restNonZero = restNonZero || frac[i] != '0';
    frac.resize(places);
    // With no places kept, the last integer digit decides instead: 2.5 gives 2 and 3.5 gives 4.
    const char lastKept = places > 0 ? frac.back() : intDigits.back();
    const bool up = next > '5' || (next == '5' && (restNonZero || (lastKept - '0') % 2 == 1));
    if (!up)
        return;
    // Both parts are joined so that a carry can cross the decimal point: 9.996 to 2 places turns
    // "999" into "000", then "1000", which splits into "10" and "00".
    std::string all = intDigits + frac;
    int i = int(all.size()) - 1;
    while (i >= 0 && all[i] == '9') {
        all[i] = '0';
        --i;
    }
    if (i >= 0)
        ++all[i];
    else
        all.insert(all.begin(), '1');
    intDigits = all.substr(0, all.size() - places);
    frac = all.substr(all.size() - places);
}

// The last digit always stays, so "000" becomes "0" rather than an empty string.
void stripLeadingZeros(std::string& digits)
{
    size_t i = 0;
    while (i + 1 < digits.size() && digits[i] == '0')
        ++i;
    digits.erase(0, i);
}

bool allZero(const std::string& s)
{
    return s.find_first_not_of('0') == std::string::npos;
}

double parseDecimal(const std::string& digits, int exponent)
{
    const std::string text = (digits.empty() ? std::string("0") : digits) + 'e' + std::to_string(exponent);
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars() leaves v unchanged when out of range, which would read as 0 without this
    // branch.
    if (r.ec == std::errc::result_out_of_range)
        return std::numeric_limits<double>::infinity();
    return v;
}

// A whole number grouped by threes ("-1.234.567", "" for 0), made straight
// from its digits: nearly every figure of a book is whole in its unit.
QString wholeText(qint64 n)
{
    if (n == 0)
        return QString();
    char16_t buf[32];
    qsizetype at = std::size(buf);
    // Negating in unsigned arithmetic is defined even for the lowest qint64. The buffer is then
    // filled from its end, lowest digit first, with a dot before the 4th, 7th and later digits.
    quint64 u = n < 0 ? 0 - quint64(n) : quint64(n);
    for (int digits = 0; u != 0; ++digits, u /= 10) {
        if (digits > 0 && digits % 3 == 0)
            buf[--at] = u'.';
        buf[--at] = char16_t(u'0' + u % 10);
    }
    if (n < 0)
        buf[--at] = u'-';
    return QString(reinterpret_cast<const QChar*>(buf + at), std::size(buf) - at);
}

const char16_t* const kDigitWords[10] = {u"", u" một", u" hai", u" ba", u" bốn", u" năm", u" sáu", u" bảy", u" tám", u" chín"};

} // namespace

// A code below 100 asks for that many decimals; 100 + n asks for at most n, with trailing zeros
// dropped. So 1234.5 is "1.234,50" with code 2 and "1.234,5" with 102. Zero and non-finite values
// give an empty text.
QString DinhDangSo(double value, int code)
{
    if (!std::isfinite(value))
        return QString();
    // A whole figure shows no decimals whatever the places asked.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return wholeText(qint64(value));
    const int places = code < 100 ? std::max(code, 0) : code - 100;
    char buf[512];
    // Without a precision, to_chars() writes the shortest digits that read back as the same
    // double, so 2.675 arrives as "2.675" and is rounded as typed.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return QString();
    std::string text(buf, r.ptr);
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.erase(0, 1);
    }
    const size_t dot = text.find('.');
    std::string intDigits = dot == std::string::npos ? text : text.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    roundDigits(intDigits, frac, places);
    stripLeadingZeros(intDigits);
    // Tested after rounding, so -0.001 to 2 places gives an empty text and no stray "-".
    if (allZero(intDigits) && allZero(frac))
        return QString();
    if (code >= 100)
        while (!frac.empty() && frac.back() == '0')
            frac.pop_back();
    QString result = negative ? QStringLiteral("-") : QString();
    result += ChenDauCham(QString::fromLatin1(intDigits.data(), qsizetype(intDigits.size())));
    // Decimals that rounded to zeros are left out even with a fixed number of places: 1234.999
    // with code 2 is "1.235".
    if (!frac.empty() && !allZero(frac))
        result += u',' + QString::fromLatin1(frac.data(), qsizetype(frac.size()));
    return result == u"0" ? QString() : result;
}

// Reads the number at the start of the text and multiplies it by `factor`. Blanks and dots are
// ignored wherever they stand in the integer part, and reading stops at the first other character;
// with no digits the result is 0.
double DocSo(const QString& text, int factor)
{
    QString t = text;
    t.remove(u' ');
    qsizetype i = 0;
    while (i < t.size() && t[i] == u'+')
        ++i;
    bool negative = false;
    if (i < t.size() && t[i] == u'-') {
        negative = true;
        ++i;
    }
    const QStringView rest = QStringView(t).mid(i);
    const qsizetype comma = rest.indexOf(u',');
    QString intPart = (comma < 0 ? rest : rest.left(comma)).toString();
    intPart.remove(u'.');
    std::string intDigits = leadingDigits(intPart).toStdString();
    std::string frac;
    if (comma >= 0) {
        // The leading number of the decimals over ten to the power of the
        // decimals' length, kept to three places.
        const QStringView decimals = rest.mid(comma + 1);
        // In "1,5x" the decimals are two characters long with leading number 5, so they count as
        // 5/100 and the text reads as 1.05.
        const QString d = leadingDigits(decimals);
        if (!d.isEmpty())
            frac = std::string(decimals.size() - d.size(), '0') + d.toStdString();
    }
    roundDigits(intDigits, frac, 3);
    const std::string digits = intDigits + frac;
    double v;
    // A power-of-ten factor moves the decimal point, so 1,234 x 1000 is
    // exactly 1234.
    int power = 0;
    long long f = factor;
    while (f >= 10 && f % 10 == 0) {
        f /= 10;
        ++power;
    }
    // The digits hold three decimals, hence the -3. A factor such as 15 or 0 does not reduce to 1
    // and multiplies the parsed value whole.
    if (f == 1)
        v = parseDecimal(digits, power - 3);
    else
        v = parseDecimal(digits, -3) * factor;
    // Keeps "-0" from returning a negative zero.
    if (v == 0)
        return 0.0;
    return negative ? -v : v;
}

// Stricter than DocSo(): one optional sign, then digits and dots, then digits after at most one
// comma, with at least one digit somewhere. Both "5," and ",5" pass; "," alone does not.
bool isValidNumber(const QString& text)
{
    QString t = text;
    t.remove(u' ');
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    bool digits = false;
    for (; i < t.size() && t[i] != u','; ++i) {
        if (isDigit(t[i]))
            digits = true;
        else if (t[i] != u'.')
            return false;
    }
    if (i < t.size()) { // the decimals after ","
        for (++i; i < t.size(); ++i) {
            // A second comma is refused here too.
            if (!isDigit(t[i]))
                return false;
            digits = true;
        }
    }
    return digits;
}

// Normalises by reading and rewriting with up to three decimals: "1234,50" becomes "1.234,5". Zero
// or unreadable text becomes empty.
QString groupedNumber(const QString& text)
{
    return ChenDauCham(DinhDangSo(DocSo(text, 1), 103));
}

// Works on text alone, so length and precision are not limited by a double. A "+" is dropped,
// non-digits vanish from the integer part, leading zeros stay, and everything from the comma on is
// kept as it is.
QString ChenDauCham(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(u'+'))
        t = t.mid(1).trimmed();
    QString sign;
    if (t.startsWith(u'-')) {
        sign = QStringLiteral("-");
        t = t.mid(1).trimmed();
    }
    QString decimals;
    QString integer = t;
    const qsizetype comma = t.indexOf(u',');
    if (comma >= 0) {
        decimals = t.mid(comma).trimmed();
        integer = t.left(comma).trimmed();
    }
    QString grouped;
    int kept = 0;
    for (qsizetype i = integer.size() - 1; i >= 0; --i) {
        const QChar c = integer.at(i);
        if (!isDigit(c))
            continue;
        grouped.prepend(c);
        ++kept;
        if (kept % 3 == 0 && i > 0)
            grouped.prepend(u'.');
    }
    // i > 0 tells only that characters remain, not digits: ".123" would otherwise keep a dot in
    // front.
    if (grouped.startsWith(u'.'))
        grouped.remove(0, 1);
    return sign + grouped + decimals;
}

// Reads the integer part aloud, from the lowest group of three digits to the highest, putting each
// word in front of those already found. Thus 1.005 becomes "Một nghìn không trăm linh năm". Zero,
// text without leading digits and numbers above 18 digits give an empty text.
QString DocSoThanhChu(const QString& amount)
{
    QString t = amount.trimmed();
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t = t.mid(1).trimmed();
    }
    t.remove(u'.');
    t.remove(QChar(u'e'), Qt::CaseInsensitive);
    if (t.startsWith(u'+'))
        t = t.mid(1);
    QString digits = leadingDigits(t);
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.isEmpty() || digits.size() > 18)
        return QString();
    while (digits.size() % 3 != 0)
        digits.prepend(u'0');
    const int groups = int(digits.size() / 3);
    auto digitOf = [&](int group, int place) { // place 0 units, 1 tens, 2 hundreds
        return digits.at(digits.size() - 1 - group * 3 - place).unicode() - u'0';
    };
    auto groupZero = [&](int group) {
        // A group past the top counts as zero, so asking about g + 1 never indexes outside the
        // digits.
        return group >= groups || (digitOf(group, 0) == 0 && digitOf(group, 1) == 0 && digitOf(group, 2) == 0);
    };
    auto higherNonZero = [&](int group) {
        for (int g = group + 1; g < groups; ++g)
            if (!groupZero(g))
                return true;
        return false;
    };
    auto word = [](int d) { return QString::fromUtf16(kDigitWords[d]); };

    QString words;
    for (int g = 0; g < groups; ++g) {
        if (groupZero(g)) {
            // Thousands and millions of billions still read "tỷ" when the
            // billions group itself is zero (10^12 is "Một nghìn tỷ").
            if (g == 3 && higherNonZero(3))
                words.prepend(words.isEmpty() ? QStringLiteral(" tỷ") : QStringLiteral(" tỷ,"));
            continue;
        }
        const int u = digitOf(g, 0), t10 = digitOf(g, 1), h = digitOf(g, 2);
        const bool nextHigher = !groupZero(g + 1);
        QString units;
        // One and five change their word after a tens digit: 21 ends in "mốt" but 11 in "một", and
        // 15 ends in "lăm".
        if (u == 1)
            units = t10 >= 2 ? QStringLiteral(" mốt") : QStringLiteral(" một");
        else if (u == 5)
            units = t10 != 0 ? QStringLiteral(" lăm") : QStringLiteral(" năm");
        else
            units = word(u);
        QString scale;
        // Groups 4 and 5 repeat the thousand and million words, now counting billions; group 3
        // supplies the "tỷ" after them.
        if (g == 1 || g == 4)
            scale = QStringLiteral(" nghìn");
        else if (g == 2 || g == 5)
            scale = QStringLiteral(" triệu");
        else if (g == 3)
            scale = QStringLiteral(" tỷ");
        QString piece = units + scale;
        // The millions of billions run on into their "tỷ" without a comma.
        if ((g == 2 || g == 3) && !words.isEmpty())
            piece += u',';
        words.prepend(piece);

        // A zero tens digit needs a link word before the unit: "linh" after a hundreds digit or a
        // non-zero next group, "lẻ" when whole groups were skipped, as in 1.000.005, "Một triệu,
        // lẻ năm".
        QString tens;
        if (t10 == 1)
            tens = QStringLiteral(" mười");
        else if (t10 >= 2)
            tens = word(t10) + QStringLiteral(" mươi");
        else if (u != 0 && (h != 0 || nextHigher))
            tens = QStringLiteral(" linh");
        else if (g == 0 && u != 0 && higherNonZero(0))
            tens = QStringLiteral(" lẻ");
        words.prepend(tens);

        if (h != 0)
            words.prepend(word(h) + QStringLiteral(" trăm"));
        else if (nextHigher)
            words.prepend(QStringLiteral(" không trăm"));
    }
    while (words.contains(QStringLiteral("  ")))
        words.replace(QStringLiteral("  "), QStringLiteral(" "));
    words = words.trimmed();
    if (words.isEmpty())
        return QString();
    words[0] = words[0].toUpper();
    return negative ? QStringLiteral("(Âm) ") + words : words;
}

// Cuts one line off the front of `text` and leaves the remainder there, so repeated calls yield
// the lines in order. A length of 0 or less takes nothing, so a loop until the text is empty needs
// a positive one.
QString CatDongChu(QString& text, int length)
{
    if (text.isEmpty() || length <= 0)
        return QString();
    if (text.size() <= length) {
        QString all = text;
        text.clear();
        return all;
    }
    const qsizetype space = text.left(length).lastIndexOf(u' '); // 0-based, -1 when none
    qsizetype cut;
    // For length 40, a last blank at index 25 cuts after 26 characters, the blank staying on the
    // line; one at index 15 would waste 24, so the word is split at 40.
    if (space < 0 || length - (space + 1) > 20)
        cut = length; // also a short line without a space: cutting before
                      // the first character would never shorten the text
    else
        cut = space + 1;
    const QString line = text.left(cut);
    text = text.mid(cut);
    return line;
}

// Regroups only the number around the caret, leaving the text on either side as typed: "5+1234"
// with the caret at the end becomes "5+1.234".
void ChenDauChamKhiGo(QString& text, int& caret)
{
    const int length = int(text.size());
    caret = std::clamp(caret, 0, length);
    // The caret is remembered by its distance from the end, because dots are added to its left:
    // "12345" with the caret at 2 becomes "12.345" with the caret at 3.
    const int after = length - caret;
    auto partOfNumber = [](QChar c) { return isDigit(c) || c == u'.'; };

    QString head;
    QString run = text;
    for (int i = caret - 1; i >= 0; --i) {
        if (!partOfNumber(text.at(i))) {
            head = text.left(i + 1);
            run = text.mid(i + 1);
            break;
        }
    }
    QString tail;
    if (caret < length) {
        for (qsizetype i = 0; i < run.size(); ++i) {
            if (!partOfNumber(run.at(i))) {
                tail = run.mid(i);
                run = run.left(i).trimmed();
                break;
            }
        }
    }
    // A number typed with a leading zero (a code, "0,5") is left alone.
    if (run.startsWith(u'0'))
        return;
    const qsizetype comma = run.indexOf(u',');
    if (comma >= 0)
        run = ChenDauCham(run.left(comma)) + run.mid(comma);
    else
        run = ChenDauCham(run);
    text = head + run + tail;
    // The text may shrink below that distance: ".123" with the caret at 0 becomes "123", giving
    // -1, which is raised to 0.
    caret = std::max(int(text.size()) - after, 0);
}
