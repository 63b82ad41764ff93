/*
 * Folds Unicode text to lower-case NFC and compares it or matches it against wildcard patterns in
 * that form, so neither letter case nor composed versus combining marks affect the result. Both
 * pattern syntaxes compile into one token list that a single matcher runs, which means a change in
 * the matcher affects them both. Pure ASCII input takes shortcuts that must give the same answer
 * as the Unicode route. Nothing is shared between calls, and a compiled pattern is only read while
 * matching.
 */
#include "platform/text/vntext.h"

#include <QtCore/QVarLengthArray>

namespace vntext {

namespace {
bool isAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

inline uint asciiLower(uint c)
{
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

// Folded code points of a text (NFC first, so that "e" + combining marks and
// the precomposed letter compare equal).
QList<uint> foldedPoints(QStringView s)
{
    // For ASCII, lowering the letters gives what fold() would give, so the normalisation passes
    // can be skipped.
    if (isAscii(s)) {
        QList<uint> out;
        out.reserve(s.size());
        for (QChar c : s)
            out.append(asciiLower(c.unicode()));
        return out;
    }
    // Going to UCS-4 makes a character outside the BMP one element, so a single-character wildcard
    // consumes it whole and not half of a surrogate pair.
    return fold(s.toString()).toUcs4();
}
} // namespace

QString nfc(const QString& s)
{
    if (isAscii(s))
        return s;
    return s.normalized(QString::NormalizationForm_C);
}

QString fold(const QString& s)
{
    if (isAscii(s))
        return s.toLower();
    // The second NFC pass is needed because case folding can itself yield text that is no longer
    // composed.
    return s.normalized(QString::NormalizationForm_C).toCaseFolded().normalized(QString::NormalizationForm_C);
}

// The order is by code unit of the folded text, not the Vietnamese alphabet: "đ" (U+0111) comes
// after "z". When only one side is ASCII, both go through fold(), which lowers ASCII just as
// asciiLower does.
int compareNoCase(QStringView a, QStringView b)
{
    if (isAscii(a) && isAscii(b)) {
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            const uint x = asciiLower(a[i].unicode()), y = asciiLower(b[i].unicode());
            if (x != y)
                return x < y ? -1 : 1;
        }
        // With an equal common part the shorter text comes first, so "an" is before "anh".
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    const QString fa = fold(a.toString()), fb = fold(b.toString());
    const int c = QString::compare(fa, fb, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool equalNoCase(QStringView a, QStringView b)
{
    return compareNoCase(a, b) == 0;
}

namespace {
using Tok = CompiledPattern::Tok;
inline Tok tok(Tok::Kind k, uint c = 0) { return Tok{k, c, {}, false}; }

// Iterative matcher with backtracking to the last '*'; `at(i)` gives the
// folded code point i of a text of n points.
template <typename At>
bool matchToks(const QList<Tok>& p, qsizetype n, At at)
{
    // starP is the last '*' seen and starT the text position where its run currently ends. For
    // "*ab" on "aab", 'b' fails at index 1, so the run grows to one character and "ab" then
    // matches from index 1.
    qsizetype pi = 0, ti = 0, starP = -1, starT = -1;
    while (ti < n) {
        if (pi < p.size()) {
            const Tok& k = p[pi];
            bool ok = false;
            const uint c = at(ti);
            switch (k.kind) {
            case Tok::Any:
                starP = pi++;
                starT = ti;
                continue;
            case Tok::Lit: ok = (k.ch == c); break;
            case Tok::One: ok = true; break;
            case Tok::Digit: ok = (c >= '0' && c <= '9'); break;
            case Tok::Set: ok = (k.set.contains(c) != k.negate); break;
            }
            if (ok) {
                ++pi;
                ++ti;
                continue;
            }
        }
        // Reached on a mismatch or when the pattern ran out before the text. Without an earlier
        // '*' nothing can be retried; otherwise that '*' swallows one more character.
        if (starP < 0)
            return false;
        pi = starP + 1;
        ti = ++starT;
    }
    // The text is used up, so the remaining tokens may only be '*', which accept an empty run.
    while (pi < p.size() && p[pi].kind == Tok::Any)
        ++pi;
    return pi == p.size();
}

void appendAny(QList<Tok>& toks)
{
    // Neighbouring '*' tokens accept the same texts as one, so a run of them is stored once.
    if (toks.isEmpty() || toks.last().kind != Tok::Any)
        toks.append(tok(Tok::Any));
}
} // namespace

CompiledPattern CompiledPattern::like(QStringView pattern, QChar escape)
{
    CompiledPattern cp;
    const QList<uint> pp = foldedPoints(pattern);
    const uint esc = escape.isNull() ? 0 : escape.unicode();
    for (int i = 0; i < pp.size(); ++i) {
        const uint c = pp[i];
        // An escape that ends the pattern has nothing to protect and is handled as an ordinary
        // character. With '\' as escape, "5\%" gives the literals '5' and '%'.
        if (esc && c == esc && i + 1 < pp.size()) {
            const uint n = pp[++i];
            cp.toks_.append(n == '#' ? tok(Tok::Digit) : tok(Tok::Lit, n));
        } else if (c == '%') {
            appendAny(cp.toks_);
        } else if (c == '_') {
            cp.toks_.append(tok(Tok::One));
        } else {
            cp.toks_.append(tok(Tok::Lit, c));
        }
    }
    return cp;
}

CompiledPattern CompiledPattern::jet(QStringView pattern)
{
    CompiledPattern cp;
    QList<Tok>& toks = cp.toks_;
    const QList<uint> pp = foldedPoints(pattern);
    for (int i = 0; i < pp.size(); ++i) {
        const uint c = pp[i];
        if (c == '*') {
            appendAny(toks);
        } else if (c == '?') {
            toks.append(tok(Tok::One));
        } else if (c == '#') {
            toks.append(tok(Tok::Digit));
        } else if (c == '[') {
            int j = i + 1;
            Tok set = tok(Tok::Set);
            if (j < pp.size() && pp[j] == '!') {
                set.negate = true;
                ++j;
            }
            const int start = j;
            // A ']' right after '[' or "[!" is a member of the set and does not close it: "[]a]"
            // holds ']' and 'a'.
            while (j < pp.size() && (pp[j] != ']' || j == start))
                ++j;
            if (j >= pp.size()) { // unclosed: literal '['
                toks.append(tok(Tok::Lit, c));
                // Only the '[' is consumed here; the characters after it are still read as
                // pattern.
                continue;
            }
            for (int k = start; k < j; ++k) {
                // A '-' forms a range only with a member on both sides: "[a-c]" adds a, b and c,
                // while in "[a-]" it is a plain member. The ends are already folded, so ranges run
                // over folded code points.
                if (k + 2 < j && pp[k + 1] == '-') {
                    for (uint x = pp[k]; x <= pp[k + 2]; ++x)
                        set.set.append(x);
                    k += 2;
                } else {
                    set.set.append(pp[k]);
                }
            }
            toks.append(set);
            i = j;
        } else {
            toks.append(tok(Tok::Lit, c));
        }
    }
    return cp;
}

bool CompiledPattern::matches(QStringView text) const
{
    const QList<uint> tt = foldedPoints(text);
    return matchToks(toks_, tt.size(), [&](qsizetype i) { return tt[i]; });
}

bool CompiledPattern::matchesUtf8(const char* text, int len) const
{
    bool ascii = true;
    for (int i = 0; i < len; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            ascii = false;
            break;
        }
    // In ASCII text, byte index and character index are the same, so the matcher can read the
    // bytes in place.
    if (ascii)
        return matchToks(toks_, len, [&](qsizetype i) { return asciiLower(static_cast<unsigned char>(text[i])); });
    // Stored text is NFC: decode and fold letter by letter, without the
    // normalisation passes a QString round trip would cost on every row.
    QVarLengthArray<uint, 128> pts;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; i < len;) {
        const unsigned char c = p[i++];
        uint cp = c;
        if (c >= 0x80) {
            // The lead byte tells how many continuation bytes follow, and the mask keeps its
            // payload bits. "Đ" is C4 90: C4 & 1F = 4, then 4 << 6 | 10 = 110 (hex), which folds
            // to 111, "đ".
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            cp = c & (0x3F >> extra);
            // Checking both the length and the continuation bits keeps a cut-off sequence from
            // reading past the end or eating the next character.
            while (extra-- > 0 && i < len && (p[i] & 0xC0) == 0x80)
                cp = (cp << 6) | (p[i++] & 0x3F);
            cp = uint(QChar::toCaseFolded(char32_t(cp)));
        } else {
            cp = asciiLower(cp);
        }
        pts.append(cp);
    }
    return matchToks(toks_, pts.size(), [&](qsizetype i) { return pts[i]; });
}

bool likeMatch(QStringView pattern, QStringView text, QChar escape)
{
    return CompiledPattern::like(pattern, escape).matches(text);
}

bool jetLikeMatch(QStringView pattern, QStringView text)
{
    return CompiledPattern::jet(pattern).matches(text);
}

// The result must be matched with '\' as the escape: "A#*" becomes "A\#%".
QString jetPatternToLike(QStringView pattern)
{
    QString out;
    out.reserve(pattern.size() + 4);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        switch (c.unicode()) {
        case '*': out += u'%'; break;
        case '?': out += u'_'; break;
        case '#': out += u"\\#"; break;
        case '%': out += u"\\%"; break;
        case '_': out += u"\\_"; break;
        case '\\': out += u"\\\\"; break;
        case '[': {
            // [x] means the literal x; anything richer is rare in the program's
            // patterns and is kept as one unknown character.
            const qsizetype close = pattern.indexOf(u']', i + 1);
            if (close == i + 2) {
                const QChar lit = pattern[i + 1];
                if (lit == u'%' || lit == u'_' || lit == u'\\' || lit == u'#')
                    out += u'\\';
                out += lit;
                i = close;
            } else if (close > i + 2) {
                out += u'_';
                i = close;
            } else {
                out += c;
            }
            break;
        }
        default: out += c;
        }
    }
    return out;
}

QString stripDiacritics(const QString& s)
{
    if (isAscii(s))
        return s;
    // Decomposing splits "ồ" into "o" and two combining marks, which the loop drops. "đ" has no
    // decomposition, so it and its capital are mapped by hand.
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (QChar c : d) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == u'đ')
            out += u'd';
        else if (c == u'Đ')
            out += u'D';
        else
            out += c;
    }
    return out;
}

} // namespace vntext
