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
    if (isAscii(s)) {
        QList<uint> out;
        out.reserve(s.size());
        for (QChar c : s)
            out.append(asciiLower(c.unicode()));
        return out;
    }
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
    return s.normalized(QString::NormalizationForm_C).toCaseFolded().normalized(QString::NormalizationForm_C);
}

int compareNoCase(QStringView a, QStringView b)
{
    if (isAscii(a) && isAscii(b)) {
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            const uint x = asciiLower(a[i].unicode()), y = asciiLower(b[i].unicode());
            if (x != y)
                return x < y ? -1 : 1;
        }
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
// Token of a compiled pattern.
struct Tok {
    enum Kind { Lit, One, Any, Digit, Set } kind;
    uint ch = 0;
    QList<uint> set = {};
    bool negate = false;
    static Tok of(Kind k, uint c = 0) { return Tok{k, c, {}, false}; }
};

bool matchToks(const QList<Tok>& p, int pi, const QList<uint>& t, int ti)
{
    // Iterative with backtracking on the last '*'.
    int starP = -1, starT = -1;
    while (ti < t.size()) {
        if (pi < p.size()) {
            const Tok& k = p[pi];
            bool ok = false;
            switch (k.kind) {
            case Tok::Any:
                starP = pi++;
                starT = ti;
                continue;
            case Tok::Lit: ok = (k.ch == t[ti]); break;
            case Tok::One: ok = true; break;
            case Tok::Digit: ok = (t[ti] >= '0' && t[ti] <= '9'); break;
            case Tok::Set: ok = (k.set.contains(t[ti]) != k.negate); break;
            }
            if (ok) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP + 1;
        ti = ++starT;
    }
    while (pi < p.size() && p[pi].kind == Tok::Any)
        ++pi;
    return pi == p.size();
}
} // namespace

bool likeMatch(QStringView pattern, QStringView text, QChar escape)
{
    const QList<uint> pp = foldedPoints(pattern);
    const QList<uint> tt = foldedPoints(text);
    const uint esc = escape.isNull() ? 0 : escape.unicode();
    QList<Tok> toks;
    for (int i = 0; i < pp.size(); ++i) {
        const uint c = pp[i];
        if (esc && c == esc && i + 1 < pp.size()) {
            const uint n = pp[++i];
            if (n == '#')
                toks.append(Tok::of(Tok::Digit));
            else
                toks.append(Tok::of(Tok::Lit, n));
        } else if (c == '%') {
            if (toks.isEmpty() || toks.last().kind != Tok::Any)
                toks.append(Tok::of(Tok::Any));
        } else if (c == '_') {
            toks.append(Tok::of(Tok::One));
        } else {
            toks.append(Tok::of(Tok::Lit, c));
        }
    }
    return matchToks(toks, 0, tt, 0);
}

bool jetLikeMatch(QStringView pattern, QStringView text)
{
    const QList<uint> pp = foldedPoints(pattern);
    const QList<uint> tt = foldedPoints(text);
    QList<Tok> toks;
    for (int i = 0; i < pp.size(); ++i) {
        const uint c = pp[i];
        if (c == '*') {
            if (toks.isEmpty() || toks.last().kind != Tok::Any)
                toks.append(Tok::of(Tok::Any));
        } else if (c == '?') {
            toks.append(Tok::of(Tok::One));
        } else if (c == '#') {
            toks.append(Tok::of(Tok::Digit));
        } else if (c == '[') {
            int j = i + 1;
            Tok set = Tok::of(Tok::Set);
            if (j < pp.size() && pp[j] == '!') {
                set.negate = true;
                ++j;
            }
            const int start = j;
            while (j < pp.size() && (pp[j] != ']' || j == start))
                ++j;
            if (j >= pp.size()) { // unclosed: literal '['
                toks.append(Tok::of(Tok::Lit, c));
                continue;
            }
            for (int k = start; k < j; ++k) {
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
            toks.append(Tok::of(Tok::Lit, c));
        }
    }
    return matchToks(toks, 0, tt, 0);
}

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
