#include "platform/db/functions.h"
#include "platform/text/vntext.h"

#include <sqlite3.h>
#include <cmath>
#include <cstring>

namespace db {
namespace {

QString argText(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    if (!t)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Next code point of UTF-8 text (invalid bytes stand for themselves).
inline uint nextPoint(const unsigned char* p, int len, int& i)
{
    const unsigned char c = p[i++];
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint cp = c & (0x3F >> extra);
    while (extra-- > 0 && i < len && (p[i] & 0xC0) == 0x80)
        cp = (cp << 6) | (p[i++] & 0x3F);
    return cp;
}

// Compares stored texts (NFC, as every bound text is) letter by letter with
// simple case folding: no conversion or allocation per comparison, which
// matters when a GROUP BY or an index compares Vietnamese names.
int collateNoCase(void*, int la, const void* a, int lb, const void* b)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    // Sorts and groups mostly compare texts that are equal or share a long
    // start: the shared bytes are passed over as bytes, from the start of
    // the letter they part in (a byte that continues a letter never starts
    // one, so the letters before it read the same in both).
    const int n = la < lb ? la : lb;
    int k = 0;
    // Eight bytes a step while they agree (a group's or a sort's equal keys
    // are long Vietnamese names), then byte by byte to the first that parts.
    while (k + 8 <= n) {
        quint64 x, y;
        std::memcpy(&x, pa + k, 8);
        std::memcpy(&y, pb + k, 8);
        if (x != y)
            break;
        k += 8;
    }
    while (k < n && pa[k] == pb[k])
        ++k;
    if (k == la && k == lb)
        return 0;
    while (k > 0 && ((k < la && (pa[k] & 0xC0) == 0x80) || (k < lb && (pb[k] & 0xC0) == 0x80)))
        --k;
    int i = k, j = k;
    while (i < la && j < lb) {
        uint x = nextPoint(pa, la, i), y = nextPoint(pb, lb, j);
        if (x != y) {
            x = x < 0x80 ? ((x >= 'A' && x <= 'Z') ? x + 32 : x) : uint(QChar::toCaseFolded(char32_t(x)));
            y = y < 0x80 ? ((y >= 'A' && y <= 'Z') ? y + 32 : y) : uint(QChar::toCaseFolded(char32_t(y)));
            if (x != y)
                return x < y ? -1 : 1;
        }
    }
    if (i < la)
        return 1;
    if (j < lb)
        return -1;
    return 0;
}

void deletePattern(void* p)
{
    delete static_cast<vntext::CompiledPattern*>(p);
}

// The pattern argument is compiled once per statement and kept as the
// argument's auxiliary data, so a LIKE over many rows folds it only once.
const vntext::CompiledPattern* cachedPattern(sqlite3_context* ctx, sqlite3_value** argv, int patArg, bool jet,
                                             QChar esc)
{
    auto* cp = static_cast<vntext::CompiledPattern*>(sqlite3_get_auxdata(ctx, patArg));
    if (cp)
        return cp;
    const QString pat = argText(argv[patArg]);
    cp = new vntext::CompiledPattern(jet ? vntext::CompiledPattern::jet(pat) : vntext::CompiledPattern::like(pat, esc));
    sqlite3_set_auxdata(ctx, patArg, cp, deletePattern);
    // SQLite may drop the data at once (non-constant argument): fetch it again.
    auto* kept = static_cast<vntext::CompiledPattern*>(sqlite3_get_auxdata(ctx, patArg));
    if (kept)
        return kept;
    thread_local vntext::CompiledPattern last;
    last = jet ? vntext::CompiledPattern::jet(pat) : vntext::CompiledPattern::like(pat, esc);
    return &last;
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar esc = u'\\';
    if (argc == 3) {
        const QString e = argText(argv[2]);
        esc = e.isEmpty() ? QChar() : e[0];
    }
    const vntext::CompiledPattern* cp = cachedPattern(ctx, argv, 0, false, esc);
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    sqlite3_result_int(ctx, cp->matchesUtf8(t, sqlite3_value_bytes(argv[1])) ? 1 : 0);
}

void fnJetLike(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const vntext::CompiledPattern* cp = cachedPattern(ctx, argv, 1, true, QChar());
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    sqlite3_result_int(ctx, cp->matchesUtf8(t, sqlite3_value_bytes(argv[0])) ? 1 : 0);
}

void fnIif(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const bool cond = sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) != 0.0;
    sqlite3_result_value(ctx, cond ? argv[1] : argv[2]);
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_int(ctx, 0);
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).left(std::max(0, sqlite3_value_int(argv[1]))));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).right(std::max(0, sqlite3_value_int(argv[1]))));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString s = argText(argv[0]);
    const int start = std::max(1, sqlite3_value_int(argv[1]));
    const int len = argc > 2 ? std::max(0, sqlite3_value_int(argv[2])) : -1;
    resultText(ctx, s.mid(start - 1, len));
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int(ctx, int(argText(argv[0]).size()));
}

// Val(): the leading number of a text, blanks ignored, 0 when none.
double valOf(const QString& in)
{
    QString s;
    for (QChar c : in)
        if (!c.isSpace())
            s += c;
    int i = 0;
    QString num;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        num += s[i++];
    bool dot = false, digits = false;
    for (; i < s.size(); ++i) {
        if (s[i].isDigit()) { num += s[i]; digits = true; }
        else if (s[i] == u'.' && !dot) { num += s[i]; dot = true; }
        else break;
    }
    if (!digits)
        return 0.0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        int j = i + 1;
        QString ex = QStringLiteral("e");
        if (j < s.size() && (s[j] == u'-' || s[j] == u'+'))
            ex += s[j++];
        bool ed = false;
        while (j < s.size() && s[j].isDigit()) { ex += s[j++]; ed = true; }
        if (ed)
            num += ex;
    }
    return num.toDouble();
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const double d = valOf(argText(argv[0]));
    if (d == std::floor(d) && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    else
        sqlite3_result_double(ctx, d);
}

void fnCStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        resultText(ctx, QString::number(sqlite3_value_double(argv[0]), 'g', 15));
        return;
    }
    resultText(ctx, argText(argv[0]));
}

void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT)
        sqlite3_result_double(ctx, valOf(argText(argv[0])));
    else
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
}

void fnCLng(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const double d = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? valOf(argText(argv[0])) : sqlite3_value_double(argv[0]);
    // Banker's rounding, as the old engine's conversions do.
    sqlite3_result_int64(ctx, sqlite3_int64(std::nearbyint(d)));
}

void fnUCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).toUpper());
}

void fnLCase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).toLower());
}

// InStr([start,] s1, s2): 1-based position, ignoring letter case, 0 when absent.
void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    int start = 1, a = 0;
    if (argc == 3) { start = std::max(1, sqlite3_value_int(argv[0])); a = 1; }
    if (sqlite3_value_type(argv[a]) == SQLITE_NULL || sqlite3_value_type(argv[a + 1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s1 = vntext::fold(argText(argv[a])), s2 = vntext::fold(argText(argv[a + 1]));
    if (s2.isEmpty()) { sqlite3_result_int(ctx, start <= s1.size() ? start : 0); return; }
    const qsizetype p = s1.indexOf(s2, start - 1);
    sqlite3_result_int(ctx, int(p + 1));
}

void fnInt(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    sqlite3_result_double(ctx, std::floor(sqlite3_value_double(argv[0])));
}

void fnFix(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    sqlite3_result_double(ctx, std::trunc(sqlite3_value_double(argv[0])));
}

struct Fn {
    const char* name;
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// runsum(x, restart, start): over a frame from the partition's first row, the
// total sum(x) gives, added as sum() adds, that begins with `start` (when not
// null) at the partition's first row and begins anew, empty, at each row whose
// `restart` is true. A running balance from an opening, or one per section
// of the rows, is then one window in the statement that orders the rows: no
// row of its own for the opening, no numbering of the sections and second
// sort by them.
struct RunSum {
    bool begun = false;
    qint64 count = 0;
    bool approx = false, overflow = false;
    sqlite3_int64 whole = 0;
    double real = 0;
    void add(sqlite3_value* v)
    {
        const int type = sqlite3_value_numeric_type(v);
        if (type == SQLITE_NULL)
            return;
        ++count;
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 n = sqlite3_value_int64(v);
            real += double(n);
            if (!approx && !overflow && __builtin_add_overflow(whole, n, &whole))
                approx = overflow = true;
        } else {
            real += sqlite3_value_double(v);
            approx = true;
        }
    }
};

void runSumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* p = static_cast<RunSum*>(sqlite3_aggregate_context(ctx, int(sizeof(RunSum))));
    if (!p)
        return;
    if (!p->begun) {
        *p = RunSum();
        p->begun = true;
        p->add(argv[2]);
    }
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL && sqlite3_value_int64(argv[1]) != 0) {
        *p = RunSum();
        p->begun = true;
    }
    p->add(argv[0]);
}

void runSumValue(sqlite3_context* ctx)
{
    const auto* p = static_cast<RunSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!p || p->count == 0)
        sqlite3_result_null(ctx);
    else if (p->overflow)
        sqlite3_result_error(ctx, "integer overflow", -1);
    else if (p->approx)
        sqlite3_result_double(ctx, p->real);
    else
        sqlite3_result_int64(ctx, p->whole);
}

// A frame that lets rows go from its start is no running total.
void runSumInverse(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_error(ctx, "runsum() runs over a frame from the partition's first row", -1);
}

} // namespace

int compareNoCase(const char* a, int la, const char* b, int lb)
{
    return collateNoCase(nullptr, la, a, lb, b);
}

void appendFoldedNoCase(QByteArray& out, const char* a, int la)
{
    const auto* p = reinterpret_cast<const unsigned char*>(a);
    for (int i = 0; i < la;) {
        if (p[i] < 0x80) {
            // A run of ASCII letters folds byte by byte.
            const unsigned char c = p[i++];
            out.append(char(c >= 'A' && c <= 'Z' ? c + 32 : c));
            continue;
        }
        const uint x = uint(QChar::toCaseFolded(char32_t(nextPoint(p, la, i))));
        if (x < 0x80) {
            out.append(char(x));
        } else {
            // Every folded point above ASCII as four bytes of its own, after a mark no ASCII byte is.
            const char bytes[5] = {char(0x80), char((x >> 24) & 0xFF), char((x >> 16) & 0xFF), char((x >> 8) & 0xFF),
                                   char(x & 0xFF)};
            out.append(bytes, 5);
        }
    }
}

QByteArray foldedNoCase(const char* a, int la)
{
    QByteArray out;
    out.reserve(la);
    appendFoldedNoCase(out, a, la);
    return out;
}

bool registerFunctions(sqlite3* db)
{
    if (sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, collateNoCase, nullptr) != SQLITE_OK)
        return false;
    const Fn fns[] = {
        {"like", 2, fnLike}, {"like", 3, fnLike}, {"jetlike", 2, fnJetLike},
        {"iif", 3, fnIif}, {"nz", 1, fnNz}, {"nz", 2, fnNz},
        {"left", 2, fnLeft}, {"right", 2, fnRight}, {"mid", 2, fnMid}, {"mid", 3, fnMid},
        {"len", 1, fnLen}, {"val", 1, fnVal}, {"cstr", 1, fnCStr}, {"cdbl", 1, fnCDbl},
        {"clng", 1, fnCLng}, {"cint", 1, fnCLng}, {"ucase", 1, fnUCase}, {"lcase", 1, fnLCase},
        {"instr", 2, fnInStr}, {"instr", 3, fnInStr}, {"int", 1, fnInt}, {"fix", 1, fnFix},
    };
    for (const Fn& f : fns) {
        if (sqlite3_create_function_v2(db, f.name, f.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.fn,
                                       nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    }
    return sqlite3_create_window_function(db, "runsum", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, runSumStep,
                                          runSumValue, runSumValue, runSumInverse, nullptr) == SQLITE_OK;
}

} // namespace db
