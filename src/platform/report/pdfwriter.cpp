/*
 * Writes a PDF file page by page: each page is a drawing callback that worker threads turn into a
 * deflated content stream, while the calling thread writes finished pages in the order they were
 * added. The workers share the queue of jobs and the table of font faces, each under a lock, and
 * each keeps its own cache of fonts and laid-out texts. Drawing marks the glyphs used, so the
 * fonts, the shared resources and the page tree can be written only after the last page. The calls
 * must run in the order open(), addPage() for each page, then finish(); destroying the writer
 * first drains the workers.
 */
#include "platform/report/pdfwriter.h"
#include "platform/report/threadheaps.h"
#include "platform/db/filecopy.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QThread>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGlyphRun>
#include <QtGui/QPainterPath>
#include <QtGui/QRawFont>
#include <QtGui/QTextLayout>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cmath>
#include <deque>
#include <future>
#include <mutex>
#include <hb-subset.h>
#include <zlib.h>

namespace report {

namespace {

// Numbers as the file writes them: at most three decimals, no exponent.
void put(QByteArray& out, double v)
{
    // Values that would round to zero become zero first; otherwise -0.0004 would be printed as
    // "-0.000" and trimmed to "-0".
    if (std::abs(v) < 0.0005)
        v = 0;
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    char* end = r.ptr;
    // Stripping stops at the point, so zeros of the whole part stay: "12.500" gives "12.5",
    // "100.000" gives "100." and then "100".
    while (end > buf && end[-1] == '0')
        --end;
    if (end > buf && end[-1] == '.')
        --end;
    out.append(buf, end - buf);
}

void put(QByteArray& out, qint64 v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

void put(QByteArray& out, int v) { put(out, qint64(v)); }

// Numbers, a space between each, then what follows them ("x y m\n").
void put(QByteArray& out, std::initializer_list<double> numbers, const char* then)
{
    bool first = true;
    for (double v : numbers) {
        if (!first)
            out.append(' ');
        first = false;
        put(out, v);
    }
    out.append(then);
}

// Writes the low 16 bits only, as four digits; a caller with a larger value loses the upper part.
void putHex4(QByteArray& out, quint32 v)
{
    static const char digits[] = "0123456789ABCDEF";
    const char s[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
    out.append(s, 4);
}

// A text string of the document's information: UTF-16 with its mark.
QByteArray textString(const QString& s)
{
    // Goes by code units, so a character beyond U+FFFF comes out as its surrogate pair, eight
    // digits, as UTF-16 wants it.
    QByteArray out("<FEFF");
    for (QChar c : s)
        putHex4(out, c.unicode());
    out.append('>');
    return out;
}

// Compresses at the fastest level into a buffer of the worst-case size, then cuts it to the real
// length. Even empty input gives a few bytes of zlib stream, so an empty result means failure, and
// writeFront() relies on that.
QByteArray deflated(const QByteArray& in)
{
    uLongf size = compressBound(uLong(in.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.constData()),
                  uLong(in.size()), 1) != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

// Big-endian, as font tables are stored. A read past the end gives 0, so a missing or short table
// yields zero counts instead of a bad access.
quint16 u16(const QByteArray& b, qsizetype at)
{
    return at + 2 <= b.size() ? quint16((quint8(b[at]) << 8) | quint8(b[at + 1])) : 0;
}

// Overwrites in place without a range check: the caller must make sure that both bytes exist.
void setU16(QByteArray& b, qsizetype at, quint16 v)
{
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}

void setU32(QByteArray& b, qsizetype at, quint32 v)
{
    setU16(b, at, quint16(v >> 16));
    setU16(b, at + 2, quint16(v));
}

void appendU16(QByteArray& b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v));
}

void appendU32(QByteArray& b, quint32 v)
{
    appendU16(b, quint16(v >> 16));
    appendU16(b, quint16(v));
}

// Sums the table as big-endian 32-bit words with wraparound, filling the last word with zeros. The
// bytes 00 01 00 00 02 give 0x00010000 + 0x02000000 = 0x02010000.
quint32 tableChecksum(const QByteArray& t)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < t.size(); i += 4) {
        quint32 v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | (i + k < t.size() ? quint8(t[i + k]) : 0);
        sum += v;
    }
    return sum;
}

// A TrueType file of the given tables (tag -> bytes).
QByteArray sfnt(const QList<std::pair<QByteArray, QByteArray>>& tables)
{
    const int n = int(tables.size());
    // Ends at the largest power of two not above the table count. For 9 tables it is 3, so
    // searchRange is 8 * 16 = 128 and the remainder written after it is 144 - 128 = 16.
    int entrySelector = 0;
    while ((2 << entrySelector) <= n)
        ++entrySelector;
    const int searchRange = (1 << entrySelector) * 16;
    QByteArray out;
    appendU32(out, 0x00010000);
    appendU16(out, quint16(n));
    appendU16(out, quint16(searchRange));
    appendU16(out, quint16(entrySelector));
    appendU16(out, quint16(n * 16 - searchRange));
    // Table data starts after the 12-byte header and one 16-byte entry per table: at 156 for 9
    // tables.
    quint32 offset = quint32(12 + 16 * n);
    qsizetype headAt = -1;
    for (const auto& [tag, data] : tables) {
        out.append(tag);
        appendU32(out, tableChecksum(data));
        appendU32(out, offset);
        appendU32(out, quint32(data.size()));
        if (tag == "head")
            headAt = offset;
        // The entry holds the true length, while the next offset counts the padded one: 10 bytes
        // advance it by 12. The padding loop below must add the same bytes or later offsets would
        // point wrong.
        offset += quint32((data.size() + 3) & ~3);
    }
    for (const auto& t : tables) {
        out.append(t.second);
        out.append(QByteArray((4 - t.second.size() % 4) % 4, '\0'));
    }
    if (headAt >= 0 && headAt + 12 <= out.size())
        setU32(out, headAt + 8, 0xB1B0AFBA - tableChecksum(out));
    return out;
}

// One face of a font as embedded: its tables read when first met (the
// pages' threads each have fonts of their own, the file's end has none),
// the glyphs used and the character each reads as.
struct Face {
    // The face's index in Fonts::faces. Page streams name it before the font's object exists, so
    // it must stay fixed.
    int resource = 0; // /F<n>
    bool usable = false;
    int unitsPerEm = 1000;
    int glyphCount = 0;
    int longMetrics = 0;
    QString family, style;
    double ascent = 0, descent = 0, capHeight = 0; // per em
    QHash<QByteArray, QByteArray> tables;
    // By glyph; 0 where no character was found, and such a glyph is left out of the ToUnicode map.
    std::vector<char32_t> charOf;
    // Set by several workers at once, hence atomic. Relaxed order is enough because the flags are
    // read for output only after stopThreads() has waited for the workers. A flag once set is not
    // cleared, so a text from a cache need not mark its glyphs again.
    std::unique_ptr<std::atomic<bool>[]> used;

    std::vector<double> widths; // by glyph, in thousandths of the em

    // Both the /W array and the pen in State::text() take widths from here, so the viewer's
    // advance and the computed one agree. With three widths stored, glyph 10 gets the third.
    double width1000(quint32 g) const
    {
        if (widths.empty())
            return 1000;
        return widths[std::min<size_t>(g, widths.size() - 1)];
    }
    bool isUsed(size_t g) const { return used[g].load(std::memory_order_relaxed); }
};

// A page handed out but not yet written. Its object numbers are reserved at once, and the future
// delivers the stream when a worker has drawn it.
struct Pending {
    int pageObj = 0;
    int contentObj = 0;
    std::future<QByteArray> content;
};

// The fonts of the pages drawn so far, shared by the pages' threads.
struct Fonts {
    std::mutex lock;
    std::vector<std::unique_ptr<Face>> faces;
    QHash<QByteArray, int> byKey;

    // Finds or builds the face for a font, whatever its size. The lock is held through the whole
    // build, so two threads cannot add the same face twice. The reference stays good after the
    // lock is released, because growing the vector moves the pointers and not the faces.
    Face& face(const QRawFont& raw)
    {
        const QByteArray head = raw.fontTable("head");
        // The bytes of the head table are part of the key, so two font files with the same family
        // and style but different heads get separate faces.
        const QByteArray key = (raw.familyName() + u'\x1f' + raw.styleName()).toUtf8() + '\x1f' + head;
        std::lock_guard<std::mutex> hold(lock);
        auto known = byKey.constFind(key);
        if (known != byKey.constEnd())
            return *faces[size_t(*known)];
        auto f = std::make_unique<Face>();
        f->resource = int(faces.size());
        f->family = raw.familyName();
        f->style = raw.styleName();
        for (const char* tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cvt ", "fpgm", "prep"}) {
            const QByteArray t = raw.fontTable(tag);
            if (!t.isEmpty())
                f->tables.insert(QByteArray(tag, 4), t);
        }
        // The lower bound keeps the divisions below from dividing by zero when the head table is
        // missing and u16() gives 0.
        f->unitsPerEm = std::max(16, int(u16(head, 18)));
        f->glyphCount = u16(f->tables.value("maxp"), 4);
        // Each long metric takes 4 bytes, an advance and a side bearing, so the count from hhea is
        // capped by what hmtx really holds.
        f->longMetrics = int(std::min<qsizetype>(u16(f->tables.value("hhea"), 34), f->tables.value("hmtx").size() / 4));
        // The glyphs past the long metrics take the last one's advance.
        const QByteArray hmtx = f->tables.value("hmtx");
        // Scales font units to thousandths of the em: an advance of 1229 in a font of 2048 units
        // becomes about 600.1.
        for (int g = 0; g < f->longMetrics; ++g)
            f->widths.push_back(u16(hmtx, qsizetype(g) * 4) * 1000.0 / f->unitsPerEm);
        // Only fonts of TrueType outlines are embedded; the others are drawn
        // as their glyphs' outlines.
        f->usable = f->glyphCount > 0 && f->tables.contains("loca") && f->tables.contains("glyf");
        // The raw font measures at its own pixel size; dividing by it gives values per em that fit
        // each size sharing this face.
        const double px = std::max(1.0, raw.pixelSize());
        f->ascent = raw.ascent() / px;
        f->descent = raw.descent() / px;
        f->capHeight = raw.capHeight() / px;
        // At least one slot, so glyph 0 can be addressed even when the glyph count reads as zero.
        const size_t n = size_t(std::max(1, f->glyphCount));
        f->used = std::make_unique<std::atomic<bool>[]>(n);
        // Glyph 0 counts as used from the start, since shape() sends glyph ids outside the font to
        // it.
        for (size_t g = 0; g < n; ++g)
            f->used[g].store(g == 0, std::memory_order_relaxed);
        // Each glyph reads as the first character the font maps to it.
        f->charOf.assign(n, 0);
        // One entry for each 16-bit code, so the index of a glyph in the result is its character.
        // Surrogates are replaced by spaces because a pair would be taken as one character and
        // shift the indexes after it.
        QList<QChar> chars(0x10000);
        for (int c = 0; c < 0x10000; ++c)
            chars[c] = QChar::isSurrogate(char32_t(c)) ? QChar(u' ') : QChar(char16_t(c));
        QList<quint32> glyphs(chars.size());
        int count = int(glyphs.size());
        if (!raw.glyphIndexesForChars(chars.constData(), int(chars.size()), glyphs.data(), &count))
            count = 0;
        // The lowest character wins: if U+0020 and U+00A0 share a glyph, it reads as U+0020.
        // Control characters below 0x20 are left out.
        for (int c = 0x20; c < count; ++c) {
            const quint32 g = glyphs[c];
            if (g > 0 && g < n && !f->charOf[g] && !QChar::isSurrogate(char32_t(c)))
                f->charOf[g] = char32_t(c);
        }
        const int index = int(faces.size());
        faces.push_back(std::move(f));
        byKey.insert(key, index);
        return *faces[size_t(index)];
    }
};

// A text as laid out in its box, from the box's top left corner: what is
// kept of it to draw it again in another box of the same size.
struct ShapedText {
    struct Run {
        Face* face = nullptr;
        QRawFont raw; // for a face that cannot be embedded: its outlines
        double size = 0;
        QList<quint32> glyphs;
        // Relative to the box's corner, so one shaped text can be drawn at different places on the
        // page.
        std::vector<float> x, y; // each glyph's place
    };
    QList<Run> runs;
    bool clip = false;
    QList<QLineF> underlines;
    double underlineWidth = 0;
};

// All that the layout depends on. The font is an index into ThreadCache::fonts, so a key has
// meaning only while that list stands.
struct TextKey {
    int font;
    int flags;
    double width, height;
    QString text;
    bool operator==(const TextKey& o) const
    {
        return font == o.font && flags == o.flags && width == o.width && height == o.height && text == o.text;
    }
    friend size_t qHash(const TextKey& k, size_t seed = 0)
    {
        return qHashMulti(seed, k.font, k.flags, k.width, k.height, k.text);
    }
};

// What a worker thread keeps from page to page of one file: the fonts it
// draws with, each its own (a font shares its engines with its copies, and
// those are the thread's that made them), and the texts it laid out lately
// (a book repeats its dates, accounts and words down the pages). It lives
// and goes with its thread.
struct ThreadCache {
    std::vector<QFont> fonts;
    struct Metrics {
        double leading, underlinePos, lineWidth;
    };
    std::vector<Metrics> metrics;
    QHash<QRawFont, Face*> faceOf; // a font at a size -> its face
    QHash<TextKey, ShapedText> shaped;

    // Returns the index of this thread's own copy of the font, adding it when new.
    int own(const QFont& f)
    {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == f)
                return int(i);
        // The shaped texts must go together with the fonts: their keys hold font indexes, which
        // would otherwise point to different fonts after the list is refilled.
        if (fonts.size() > 64) {
            fonts.clear();
            metrics.clear();
            shaped.clear();
        }
        QFont copy(f);
        // Setting its size makes the copy one of its own.
        if (copy.pixelSize() > 0)
            copy.setPixelSize(copy.pixelSize());
        else
            copy.setPointSizeF(copy.pointSizeF());
        fonts.push_back(copy);
        const QFontMetricsF fm(copy);
        metrics.push_back({fm.leading(), fm.underlinePos(), fm.lineWidth()});
        return int(fonts.size() - 1);
    }
};

// A page to draw on a worker thread.
struct Job {
    std::function<void(PdfPage&)> draw;
    QByteArray start;
    std::shared_ptr<std::promise<QByteArray>> content;
};

} // namespace

// What one page is drawn with: the faces shared by the threads, the worker's own cache, and the
// content stream as it grows.
struct PdfPage::State {
    Fonts& fonts;
    ThreadCache& cache;
    QByteArray page;

    // Looks in the thread's own map first, so the shared lock is taken only when this thread meets
    // a font at a size for the first time. Keeping the pointer is sound because faces are not
    // removed while the writer lives.
    Face& face(const QRawFont& raw)
    {
        auto& known = cache.faceOf;
        auto it = known.constFind(raw);
        if (it != known.constEnd())
            return **it;
        Face& f = fonts.face(raw);
        known.insert(raw, &f);
        return f;
    }

    const ShapedText& shape(const QSizeF& box, int flags, const QString& source, const QFont& asked);
    void text(const ShapedText& t, const QRectF& r);

    // A curve takes three path elements, its first control point and two more that follow it, so
    // the index skips the two extra ones. The fill operator follows the path's rule: f for
    // winding, f* for odd-even, which keeps the holes in letters open.
    void outline(const QPainterPath& path)
    {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo() || e.isLineTo()) {
                put(page, {e.x, e.y}, e.isMoveTo() ? " m\n" : " l\n");
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                const QPainterPath::Element b = path.elementAt(i + 1), c = path.elementAt(i + 2);
                put(page, {e.x, e.y, b.x, b.y, c.x, c.y}, " c\n");
                i += 2;
            }
        }
        page.append(path.fillRule() == Qt::WindingFill ? "f\n" : "f*\n");
    }
};

// Lays a text out once for a box size, flags and font, and returns the cached result. The
// reference points into the cache, so it must be used before the next call, which may insert or
// clear.
const ShapedText& PdfPage::State::shape(const QSizeF& box, int flags, const QString& source, const QFont& asked)
{
    // Must come before the lookup and before the references taken below, because own() may clear
    // the lists they point into.
    const int fontIndex = cache.own(asked);
    TextKey key{fontIndex, flags, box.width(), box.height(), source};
    auto known = cache.shaped.constFind(key);
    if (known != cache.shaped.constEnd())
        return *known;
    if (cache.shaped.size() > 4096)
        cache.shaped.clear();
    const QFont& font = cache.fonts[size_t(fontIndex)];
    const ThreadCache::Metrics& fm = cache.metrics[size_t(fontIndex)];

    const bool dontClip = flags & Qt::TextDontClip;
    const bool wrap = flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
    const bool singleLine = flags & Qt::TextSingleLine;
    const bool expandTabs = (flags & Qt::TextExpandTabs) && (flags & Qt::AlignLeft);
    QString text = source;
    // The layout breaks lines at the line separator character, so newlines are turned into it
    // unless a single line is asked for. Each replacement is one character for one, so the length
    // stays.
    for (QChar& c : text) {
        if (c == u'\r' || (singleLine && c == u'\n'))
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
        else if (c == u'\t' && !expandTabs)
            c = u' ';
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    // The layout itself gets only left or justified; right and centre are made further down by
    // shifting each line.
    option.setAlignment((flags & Qt::AlignJustify) ? Qt::AlignJustify : Qt::AlignLeft);
    if (flags & Qt::TextWrapAnywhere)
        option.setWrapMode(QTextOption::WrapAnywhere);
    if (flags & Qt::TextIncludeTrailingSpaces)
        option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
    if (expandTabs && text.contains(u'\t'))
        option.setTabStopDistance(qRound(QFontMetricsF(font).horizontalAdvance(u'x') * 8));
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    // Lines placed as a painter places them: on whole units, each after
    // the font's leading, and no more once the box is full.
    const qreal lineWidth = wrap || (flags & Qt::AlignJustify) ? std::max<qreal>(0, box.width()) : 0x01000000;
    const qreal leading = fm.leading;
    qreal height = -leading, width = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        height += leading;
        height = std::ceil(height);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
        // Tested after the line is placed, so the line that crosses the lower edge is kept and cut
        // by the clip. In a box 20 high the second line of the example above ends at 29.2 and is
        // the last.
        if (!dontClip && height >= box.height())
            break;
    }
    layout.endLayout();

    // Negative when the text is taller than the box, so a centred or bottom-aligned text may begin
    // above it; the clip test below sees that too.
    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = box.height() - height;
    else if (flags & Qt::AlignVCenter)
        yoff = (box.height() - height) / 2;
    // The offset of the widest line, used only to decide on clipping. The lines themselves are
    // shifted one by one in the loop below.
    qreal xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = box.width() - width;
    else if (flags & Qt::AlignHCenter)
        xoff = (box.width() - width) / 2;
    ShapedText out;
    out.clip = !dontClip && !QRectF(QPointF(), box).contains(QRectF(xoff, yoff, width, height));
    out.underlineWidth = fm.lineWidth;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal advance = line.horizontalAdvance();
        // Each line is shifted by its own advance: in a box 100 wide, a line of 40 starts at 60
        // when right-aligned and at 30 when centred.
        qreal x = 0;
        if (flags & Qt::AlignRight)
            x = box.width() - advance;
        else if (flags & Qt::AlignHCenter)
            x = (box.width() - advance) / 2;
        const QPointF origin(x, yoff);
        for (const QGlyphRun& run : line.glyphRuns()) {
            ShapedText::Run r;
            r.glyphs = run.glyphIndexes();
            if (r.glyphs.isEmpty())
                continue;
            r.raw = run.rawFont();
            r.face = &face(r.raw);
            r.size = r.raw.pixelSize();
            // The outlines are needed only for a face that is not embedded, so the cache does not
            // hold on to the raw font otherwise.
            if (r.face->usable)
                r.raw = QRawFont();
            const QList<QPointF> at = run.positions();
            r.x.reserve(size_t(at.size()));
            r.y.reserve(size_t(at.size()));
            for (const QPointF& p : at) {
                r.x.push_back(float(p.x() + origin.x()));
                r.y.push_back(float(p.y() + origin.y()));
            }
            if (r.face->usable) {
                // Ids outside the font are turned into glyph 0 before they index the flags, which
                // have just one entry per glyph. The flag is tested before it is set, so threads
                // that share a face mostly read it.
                for (quint32& g : r.glyphs) {
                    if (g >= quint32(r.face->glyphCount))
                        g = 0;
                    if (!r.face->isUsed(g))
                        r.face->used[g].store(true, std::memory_order_relaxed);
                }
            }
            out.runs.append(r);
        }
        if (font.underline() && advance > 0) {
            // The baseline plus the font's underline distance rounded up, plus half a unit: a
            // distance of 1.2 puts the line's middle 2.5 below the baseline.
            const qreal y = origin.y() + line.y() + line.ascent() + std::ceil(fm.underlinePos) + 0.5;
            out.underlines << QLineF(origin.x() + line.x(), y, origin.x() + line.x() + advance, y);
        }
    }
    return *cache.shaped.insert(key, out);
}

// Writes a shaped text at the box's corner. Embedded runs become text operators; the others are
// filled paths, for which the text object must be closed and reopened, because paths may not be
// built inside BT and ET.
void PdfPage::State::text(const ShapedText& t, const QRectF& r)
{
    if (t.clip) {
        // Cut to the box, as a painter cuts a text that does not fit.
        page.append("q ");
        put(page, {r.x(), r.y(), r.width(), r.height()}, " re W n\n");
    }
    page.append("BT\n");
    const Face* lastFace = nullptr;
    double lastSize = -1;
    for (const ShapedText::Run& run : t.runs) {
        const Face& f = *run.face;
        if (!f.usable) {
            // A font that cannot be embedded is drawn as its outlines.
            page.append("ET\n");
            for (qsizetype i = 0; i < run.glyphs.size(); ++i)
                outline(run.raw.pathForGlyph(run.glyphs[i]).translated(r.x() + run.x[size_t(i)], r.y() + run.y[size_t(i)]));
            page.append("BT\n");
            lastFace = nullptr;
            continue;
        }
        // Font and size carry over from run to run within the text, so they are written only when
        // one of them changes.
        if (&f != lastFace || run.size != lastSize) {
            page.append("/F");
            put(page, f.resource);
            page.append(' ');
            put(page, run.size);
            page.append(" Tf\n");
            lastFace = &f;
            lastSize = run.size;
        }
        // Where the viewer's pen stands after the last glyph. While it agrees with the layout's
        // place, glyphs follow one another in one hex string.
        double penX = 0, penY = 0;
        bool open = false;
        for (qsizetype i = 0; i < run.glyphs.size(); ++i) {
            const quint32 g = run.glyphs[i];
            const double x = r.x() + run.x[size_t(i)], y = r.y() + run.y[size_t(i)];
            // A new matrix is needed for the first glyph and whenever the baseline moves, since
            // the adjustments in TJ move only along the line.
            if (!open || std::abs(y - penY) > 0.001) {
                if (open)
                    page.append(">] TJ\n");
                // The page's own matrix turns y downwards, so the text matrix flips it back;
                // without the -1 the letters would stand on their heads.
                page.append("1 0 0 -1 ");
                put(page, {x, y}, " Tm [<");
                open = true;
            } else if (std::abs(x - penX) > 0.001) {
                // The layout's place for the glyph, where the font's own
                // advance would put it elsewhere (kerning, hinting).
                page.append("> ");
                // TJ subtracts the number, in thousandths of the size, so moving right takes a
                // negative one. With the pen at 12, the glyph at 12.5 and size 10 it is -50.
                put(page, (penX - x) * 1000.0 / run.size);
                page.append(" <");
            }
            // The code on the page is the glyph id itself, which matches the Identity encoding and
            // glyph map written in writeFace().
            putHex4(page, g);
            penX = x + f.width1000(g) * run.size / 1000.0;
            penY = y;
        }
        page.append(">] TJ\n");
    }
    page.append("ET\n");
    if (!t.underlines.isEmpty()) {
        // Cap, width and dash are set anew, since drawLines() leaves its own in the page's
        // graphics state.
        page.append("0 J ");
        put(page, t.underlineWidth);
        page.append(" w [] 0 d\n");
        for (const QLineF& l : t.underlines) {
            put(page, {std::floor(r.x() + l.x1()), r.y() + l.y1()}, " m ");
            put(page, {std::floor(r.x() + l.x2()), r.y() + l.y2()}, " l\n");
        }
        page.append("S\n");
    }
    if (t.clip)
        page.append("Q\n");
}

// Only the box's size goes into the layout; its position is applied when the result is written, so
// repeated words in equal cells share one layout.
void PdfPage::drawText(const QRectF& r, int flags, const QString& text, const QFont& font)
{
    if (!text.isEmpty())
        s_.text(s_.shape(r.size(), flags, text, font), r);
}

void PdfPage::drawLines(const QList<QLineF>& lines, double width, bool dotted)
{
    if (lines.isEmpty())
        return;
    QByteArray& page = s_.page;
    // Square caps lengthen each dash by half the width at both ends. With width 0.5 the pattern
    // [0.5 1] therefore shows dashes of 1 with gaps of 0.5.
    page.append("2 J ");
    put(page, width);
    page.append(" w ");
    if (dotted) {
        // A line of no width, which PDF draws as thin as the device can, would give a pattern of
        // zeros; it gets [1 2] instead.
        const double w = width < 0.001 ? 1 : width;
        page.append('[');
        put(page, w);
        page.append(' ');
        put(page, 2 * w);
        page.append("] 0 d\n");
    } else {
        page.append("[] 0 d\n");
    }
    for (const QLineF& l : lines) {
        put(page, {l.x1(), l.y1()}, " m ");
        put(page, {l.x2(), l.y2()}, " l\n");
    }
    page.append("S\n");
}

// Jobs are shared under jobsLock and fonts under their own lock. The buffer, the offsets, the
// pending pages and `ok` belong to the thread that calls the writer, and the workers do not touch
// them.
struct PdfWriter::Impl {
    QString path;
    QSizeF pagePoints;
    double scale = 1; // points per unit
    QString title, creator;
    db::WholeFileWriter out;
    bool opened = false;
    bool ok = true;
    QByteArray buffer;
    // Counts the bytes handed to writeBytes(), including those still in the buffer, so it is the
    // file position of the next byte.
    qint64 written = 0;
    std::vector<qint64> offsets{0}; // by object number; 0 unused
    std::vector<int> pageObjs;
    int catalogObj = 0, pagesObj = 0, resourcesObj = 0, infoObj = 0;
    std::deque<Pending> pending;
    Fonts fonts;
    int inFlight = 4;
    // The worker threads and the pages waiting for them.
    std::vector<QThread*> threads;
    std::mutex jobsLock;
    std::condition_variable jobsSignal;
    std::deque<Job> jobs;
    bool noMoreJobs = false;

    explicit Impl(const QString& p) : path(p), out(p) {}

    // Reserves the next number, so that other objects can refer to it before it is written. The -1
    // marks it as unwritten, and finish() refuses the file if one remains.
    int newObject()
    {
        offsets.push_back(-1);
        return int(offsets.size() - 1);
    }

    void writeBytes(const QByteArray& bytes)
    {
        buffer.append(bytes);
        written += bytes.size();
        if (buffer.size() >= (1 << 20))
            flush();
    }

    void flush()
    {
        // After a failed write the later bytes are dropped, and `ok` stays false to make the
        // following calls fail.
        if (ok && !buffer.isEmpty())
            ok = out.write(buffer);
        buffer.clear();
    }

    void beginObject(int obj)
    {
        // The offset must be taken before the header is appended, because the cross-reference
        // table points to the object's number.
        offsets[size_t(obj)] = written;
        QByteArray head;
        put(head, obj);
        head.append(" 0 obj\n");
        writeBytes(head);
    }

    void object(int obj, const QByteArray& body)
    {
        beginObject(obj);
        writeBytes(body);
        writeBytes("\nendobj\n");
    }

    // The data must already be deflated: the dictionary declares the filter, and /Length is the
    // compressed size.
    void stream(int obj, const QByteArray& dict, const QByteArray& data)
    {
        QByteArray head("<<");
        head.append(dict);
        head.append(" /Length ");
        put(head, qint64(data.size()));
        head.append(" /Filter /FlateDecode>>\nstream\n");
        beginObject(obj);
        writeBytes(head);
        writeBytes(data);
        writeBytes("\nendstream\nendobj\n");
    }

    // Waits for the oldest page still pending and writes it. Taking pages from the front keeps
    // their order in the file the same, whichever worker finishes first.
    void writeFront()
    {
        Pending p = std::move(pending.front());
        pending.pop_front();
        const QByteArray data = p.content.get();
        // An empty stream means that compression failed, since even a blank page carries its
        // matrix.
        if (data.isEmpty())
            ok = false;
        stream(p.contentObj, {}, data);
        QByteArray page("<</Type /Page /Parent ");
        put(page, pagesObj);
        page.append(" 0 R /MediaBox [0 0 ");
        put(page, pagePoints.width());
        page.append(' ');
        put(page, pagePoints.height());
        page.append("] /Resources ");
        put(page, resourcesObj);
        page.append(" 0 R /Contents ");
        put(page, p.contentObj);
        page.append(" 0 R>>");
        object(p.pageObj, page);
    }

    void work()
    {
        ThreadCache cache;
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> hold(jobsLock);
                jobsSignal.wait(hold, [this] { return noMoreJobs || !jobs.empty(); });
                // Reached with an empty queue only once no more jobs will come, so pages already
                // queued are still drawn and their futures fulfilled.
                if (jobs.empty())
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // The buffer begins with the matrix prepared in addPage(), so the callback draws in
            // the writer's units from the top left.
            PdfPage::State state{fonts, cache, std::move(job.start)};
            PdfPage page(state);
            if (job.draw)
                job.draw(page);
            job.content->set_value(deflated(state.page));
        }
    }

    void stopThreads()
    {
        {
            // Set under the lock so that a worker between testing the condition and going to sleep
            // cannot miss the signal. A second call, from the destructor after finish(), finds no
            // threads left.
            std::lock_guard<std::mutex> hold(jobsLock);
            noMoreJobs = true;
        }
        jobsSignal.notify_all();
        for (QThread* t : threads) {
            t->wait();
            delete t;
        }
        // Every page is drawn and let go, and so are those the layout's
        // threads handed over: what their heaps and these held goes back.
        if (!threads.empty())
            handBackThreadHeaps();
        threads.clear();
    }

    QByteArray fontProgram(const Face& f) const;
    QByteArray toUnicode(const Face& f) const;
    void writeFace(const Face& f, int type0Obj);
};

PdfWriter::PdfWriter(const QString& path, const QSizeF& pageSizePoints, double unitsPerInch)
    : d_(std::make_unique<Impl>(path))
{
    d_->pagePoints = pageSizePoints;
    // PDF counts 72 points to the inch, so 96 units per inch give 0.75 points per unit.
    d_->scale = 72.0 / unitsPerInch;
    const int n = std::max(1, QThread::idealThreadCount());
    // Bounds the finished or waiting pages held in memory: 8 workers allow 16.
    d_->inFlight = 2 * n;
    for (int i = 0; i < n; ++i) {
        // The workers hold a bare pointer to Impl, so it must outlive them; the destructor stops
        // them before it is released.
        d_->threads.push_back(QThread::create([impl = d_.get()] {
            impl->work();
            leaveHeapHandle();
        }));
        d_->threads.back()->start();
    }
}

PdfWriter::~PdfWriter()
{
    // The pages still being drawn are finished first: they draw with this
    // writer's fonts.
    d_->stopThreads();
    d_->out.cancel();
}

// Title and creator are read only in finish(), so they may be set until then.
void PdfWriter::setTitle(const QString& title) { d_->title = title; }
void PdfWriter::setCreator(const QString& creator) { d_->creator = creator; }
// Counts the pages accepted, whether or not they have been drawn.
int PdfWriter::pageCount() const { return int(d_->pageObjs.size()); }
const db::WriteObstacle& PdfWriter::obstacle() const { return d_->out.obstacle(); }

bool PdfWriter::open()
{
    if (!d_->out.open())
        return d_->ok = false;
    d_->opened = true;
    // Objects 1 to 4 are reserved here because each page refers to the page tree and the
    // resources, which can be written only at the end.
    d_->catalogObj = d_->newObject();
    d_->pagesObj = d_->newObject();
    d_->resourcesObj = d_->newObject();
    d_->infoObj = d_->newObject();
    // The second line is a comment of bytes above 127, which tells transfer programs that the file
    // is binary.
    d_->writeBytes("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    return d_->ok;
}

// Queues the page and usually returns before it is drawn. The callback runs later on a worker
// thread, so what it captures must stay alive and unchanged until then. False means that the
// writer is not open or has already failed.
bool PdfWriter::addPage(std::function<void(PdfPage&)> draw)
{
    if (!d_->opened || !d_->ok)
        return false;
    Pending p;
    p.pageObj = d_->newObject();
    p.contentObj = d_->newObject();
    d_->pageObjs.push_back(p.pageObj);
    auto promise = std::make_shared<std::promise<QByteArray>>();
    p.content = promise->get_future();
    // The units from the top left corner, y downwards.
    QByteArray start;
    // For scale 0.75 and a page 842 points high this is "0.75 0 0 -0.75 0 842 cm": the point (0,
    // 0) lands at the top edge, and y = 100 at 842 - 75 = 767.
    put(start, d_->scale);
    start.append(" 0 0 ");
    put(start, -d_->scale);
    start.append(" 0 ");
    put(start, d_->pagePoints.height());
    start.append(" cm\n");
    {
        std::lock_guard<std::mutex> hold(d_->jobsLock);
        d_->jobs.push_back(Job{std::move(draw), start, promise});
    }
    d_->jobsSignal.notify_one();
    d_->pending.push_back(std::move(p));
    // Holds the caller back when the workers fall behind, so that a long document does not pile up
    // in memory.
    while (int(d_->pending.size()) > d_->inFlight)
        d_->writeFront();
    return d_->ok;
}

QByteArray PdfWriter::Impl::fontProgram(const Face& f) const
{
    // HarfBuzz's subsetter keeps the glyphs used, with the parts of the
    // composite ones, and leaves the others empty so that the glyph ids the
    // pages name stay as they are.
    static const char* const kTags[] = {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"};
    hb_face_t* source = hb_face_builder_create();
    for (const char* tag : kTags) {
        const auto found = f.tables.constFind(QByteArray(tag, 4));
        if (found == f.tables.constEnd() || found->isEmpty())
            continue;
        const QByteArray& data = *found;
        // The blob refers to the face's own bytes without copying them, so those tables must stay
        // in place until the source face is destroyed below.
        hb_blob_t* blob = hb_blob_create(data.constData(), unsigned(data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_builder_add_table(source, hb_tag_from_string(tag, 4), blob);
        hb_blob_destroy(blob);
    }
    QByteArray out;
    if (hb_subset_input_t* input = hb_subset_input_create_or_fail()) {
        hb_set_t* glyphs = hb_subset_input_glyph_set(input);
        for (int g = 0; g < f.glyphCount; ++g)
            if (f.isUsed(size_t(g)))
                hb_set_add(glyphs, hb_codepoint_t(g));
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
        if (hb_face_t* subset = hb_subset_or_fail(source, input)) {
            hb_blob_t* blob = hb_face_reference_blob(subset);
            unsigned size = 0;
            const char* data = hb_blob_get_data(blob, &size);
            // Copies the bytes, because the blob that owns them is released next.
            out = QByteArray(data, qsizetype(size));
            hb_blob_destroy(blob);
            hb_face_destroy(subset);
        }
        hb_subset_input_destroy(input);
    }
    hb_face_destroy(source);
    if (!out.isEmpty())
        return out;
    // A font the subsetter cannot take goes in whole: larger, still right.
    QList<std::pair<QByteArray, QByteArray>> tables;
    // The tags are listed in ascending order, which the directory of a TrueType file requires and
    // sfnt() takes over as given.
    for (const char* tag : kTags) {
        const QByteArray data = f.tables.value(QByteArray(tag, 4));
        if (!data.isEmpty())
            tables.append({QByteArray(tag, 4), data});
    }
    return sfnt(tables);
}

// Builds the map from glyph ids to characters that lets a reader search and copy the text. Only
// glyphs that are used and have a known character are listed.
QByteArray PdfWriter::Impl::toUnicode(const Face& f) const
{
    QByteArray s("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                 "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                 "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                 "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    QList<quint32> mapped;
    for (size_t g = 1; g < f.charOf.size(); ++g)
        if (f.charOf[g] && f.isUsed(g))
            mapped.append(quint32(g));
    // A bfchar block may hold at most 100 entries, so 250 glyphs are written as blocks of 100, 100
    // and 50.
    for (qsizetype i = 0; i < mapped.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, mapped.size() - i);
        put(s, qint64(n));
        s.append(" beginbfchar\n");
        for (qsizetype k = i; k < i + n; ++k) {
            s.append('<');
            putHex4(s, mapped[k]);
            s.append("> <");
            putHex4(s, f.charOf[mapped[k]]);
            s.append(">\n");
        }
        s.append("endbfchar\n");
    }
    s.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return s;
}

// Writes the five objects of one embedded font. It must run after the workers have stopped,
// because the widths, the subset and the character map all go by the `used` flags.
void PdfWriter::Impl::writeFace(const Face& f, int type0Obj)
{
    const int cidObj = newObject(), descObj = newObject(), fileObj = newObject(), mapObj = newObject();
    QByteArray name;
    // Keeps printable ASCII without the characters that have a meaning in PDF syntax, since the
    // result is written as a bare name. If nothing is left, "Font" stands in.
    for (QChar c : f.family + f.style)
        if (c.unicode() > 32 && c.unicode() < 127 && !QByteArray("()<>[]{}/%#").contains(char(c.unicode())))
            name.append(char(c.unicode()));
    // A subset is named by a tag of six capitals before its font's name.
    QByteArray tag;
    // The resource number in base 26, lowest digit first, so each face gets its own tag: 0 gives
    // AAAAAA, 1 gives BAAAAA and 27 gives BBAAAA.
    for (int i = 0, v = f.resource; i < 6; ++i, v /= 26)
        tag.append(char('A' + v % 26));
    name = tag + '+' + (name.isEmpty() ? QByteArray("Font") : name);

    QByteArray type0("<</Type /Font /Subtype /Type0 /BaseFont /");
    type0.append(name);
    type0.append(" /Encoding /Identity-H /DescendantFonts [");
    put(type0, cidObj);
    type0.append(" 0 R] /ToUnicode ");
    put(type0, mapObj);
    type0.append(" 0 R>>");
    object(type0Obj, type0);

    QByteArray cid("<</Type /Font /Subtype ");
    cid.append("/CIDFontType2");
    cid.append(" /BaseFont /");
    cid.append(name);
    cid.append(" /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> /FontDescriptor ");
    put(cid, descObj);
    cid.append(" 0 R");
    cid.append(" /CIDToGIDMap /Identity");
    cid.append(" /W [");
    const size_t n = size_t(std::max(1, f.glyphCount));
    // Groups neighbouring used glyphs under the first one's id: with 0, 3 and 4 used, it writes "0
    // [w0]" and then "3 [w3 w4]".
    for (size_t g = 0; g < n; ++g) {
        if (!f.isUsed(g))
            continue;
        put(cid, qint64(g));
        cid.append(" [");
        size_t k = g;
        for (; k < n && f.isUsed(k); ++k) {
            if (k > g)
                cid.append(' ');
            put(cid, f.width1000(quint32(k)));
        }
        cid.append("]\n");
        // k is an unused glyph or the end, so the loop's own step past it skips nothing.
        g = k;
    }
    cid.append("]>>");
    object(cidObj, cid);

    const QByteArray head = f.tables.value("head");
    const double em = 1000.0 / f.unitsPerEm;
    QByteArray desc("<</Type /FontDescriptor /FontName /");
    desc.append(name);
    desc.append(" /Flags 4 /FontBBox [");
    // The four corners of the head table's bounding box are signed, hence the cast: -1000 in a
    // font of 2048 units becomes -488.
    for (int at = 36; at <= 42; at += 2) {
        put(desc, std::round(qint16(u16(head, at)) * em));
        desc.append(at < 42 ? " " : "");
    }
    desc.append("] /ItalicAngle 0 /Ascent ");
    put(desc, std::round(f.ascent * 1000));
    desc.append(" /Descent ");
    // The raw font gives the descent as a positive distance below the baseline, while PDF wants it
    // negative: 0.212 becomes -212.
    put(desc, -std::round(f.descent * 1000));
    desc.append(" /CapHeight ");
    put(desc, std::round(f.capHeight * 1000));
    desc.append(" /StemV 80 ");
    desc.append("/FontFile2 ");
    put(desc, fileObj);
    desc.append(" 0 R>>");
    object(descObj, desc);

    const QByteArray program = fontProgram(f);
    QByteArray dict("/Length1 ");
    // /Length1 is the size of the font before compression; stream() adds the compressed size as
    // /Length.
    put(dict, qint64(program.size()));
    stream(fileObj, dict, deflated(program));
    stream(mapObj, {}, deflated(toUnicode(f)));
}

// Completes the file. The order matters: all pages are written and the workers stopped before the
// fonts, because only then is the set of used glyphs final. The destination is committed only when
// every write succeeded and every reserved object was written.
bool PdfWriter::finish()
{
    if (!d_->opened)
        return false;
    if (d_->pageObjs.empty())
        addPage({}); // a file of no page is no PDF: one blank page
    while (!d_->pending.empty())
        d_->writeFront();
    d_->stopThreads();
    QByteArray resources("<</ProcSet [/PDF /Text] /Font <<");
    for (const auto& f : d_->fonts.faces) {
        // A face drawn as outlines is not named by a page, so it needs no resource.
        if (!f->usable)
            continue;
        const int type0 = d_->newObject();
        d_->writeFace(*f, type0);
        resources.append("/F");
        put(resources, f->resource);
        resources.append(' ');
        put(resources, type0);
        resources.append(" 0 R ");
    }
    resources.append(">>>>");
    d_->object(d_->resourcesObj, resources);

    QByteArray pages("<</Type /Pages /Kids [");
    // The page numbers stand in the order of the addPage() calls; that order, not the place in the
    // file, is what a viewer follows.
    for (size_t i = 0; i < d_->pageObjs.size(); ++i) {
        put(pages, d_->pageObjs[i]);
        pages.append(i % 10 == 9 ? " 0 R\n" : " 0 R ");
    }
    pages.append("] /Count ");
    put(pages, qint64(d_->pageObjs.size()));
    pages.append(">>");
    d_->object(d_->pagesObj, pages);

    QByteArray catalog("<</Type /Catalog /Pages ");
    put(catalog, d_->pagesObj);
    catalog.append(" 0 R>>");
    d_->object(d_->catalogObj, catalog);

    QByteArray info("<</Title ");
    info.append(textString(d_->title));
    info.append(" /Creator ");
    info.append(textString(d_->creator));
    info.append(" /Producer ");
    info.append(textString(d_->creator));
    info.append(" /CreationDate (D:");
    info.append(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1());
    info.append("Z)>>");
    d_->object(d_->infoObj, info);

    // Must be taken before the table is written, since startxref has to give the position where
    // the table begins.
    const qint64 xref = d_->written;
    QByteArray table("xref\n0 ");
    put(table, qint64(d_->offsets.size()));
    table.append("\n0000000000 65535 f \n");
    for (size_t i = 1; i < d_->offsets.size(); ++i) {
        char line[24];
        // Each entry must be exactly 20 bytes, as readers find an object by multiplying. The
        // 15-byte header puts the first stream, object 6, at "0000000015 00000 n ".
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(d_->offsets[i]));
        table.append(line, 20);
    }
    table.append("trailer\n<</Size ");
    // The highest object number plus one, which is the size of the list because slot 0 counts too.
    put(table, qint64(d_->offsets.size()));
    table.append(" /Root ");
    put(table, d_->catalogObj);
    table.append(" 0 R /Info ");
    put(table, d_->infoObj);
    table.append(" 0 R>>\nstartxref\n");
    put(table, xref);
    table.append("\n%%EOF\n");
    d_->writeBytes(table);
    d_->flush();
    if (!d_->ok)
        return false;
    // A number reserved but not written would leave a reference to nothing, so the file is refused
    // before it is committed.
    for (qint64 at : d_->offsets)
        if (at < 0)
            return d_->ok = false;
    return d_->ok = d_->out.commit();
}

} // namespace report
