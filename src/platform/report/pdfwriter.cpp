#include "platform/report/pdfwriter.h"
#include "platform/db/filecopy.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QThreadPool>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGlyphRun>
#include <QtGui/QPainterPath>
#include <QtGui/QRawFont>
#include <QtGui/QTextLayout>
#include <charconv>
#include <cmath>
#include <deque>
#include <future>
#include <zlib.h>

namespace report {

namespace {

// Numbers as the file writes them: at most three decimals, no exponent.
void put(QByteArray& out, double v)
{
    if (std::abs(v) < 0.0005)
        v = 0;
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    char* end = r.ptr;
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

void putHex4(QByteArray& out, quint32 v)
{
    static const char digits[] = "0123456789ABCDEF";
    const char s[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
    out.append(s, 4);
}

// A text string of the document's information: UTF-16 with its mark.
QByteArray textString(const QString& s)
{
    QByteArray out("<FEFF");
    for (QChar c : s)
        putHex4(out, c.unicode());
    out.append('>');
    return out;
}

QByteArray deflated(const QByteArray& in)
{
    uLongf size = compressBound(uLong(in.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.constData()),
                  uLong(in.size()), 6) != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

quint16 u16(const QByteArray& b, qsizetype at)
{
    return at + 2 <= b.size() ? quint16((quint8(b[at]) << 8) | quint8(b[at + 1])) : 0;
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    return at + 4 <= b.size() ? (quint32(u16(b, at)) << 16) | u16(b, at + 2) : 0;
}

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
    quint32 offset = quint32(12 + 16 * n);
    qsizetype headAt = -1;
    for (const auto& [tag, data] : tables) {
        out.append(tag);
        appendU32(out, tableChecksum(data));
        appendU32(out, offset);
        appendU32(out, quint32(data.size()));
        if (tag == "head")
            headAt = offset;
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

// One face of a font as embedded: the glyphs used, their advances, and the
// objects it is written as.
struct Face {
    QRawFont raw;
    int resource = 0; // /F<n>
    bool cff = false;
    bool usable = false;
    int unitsPerEm = 1000;
    int glyphCount = 0;
    QByteArray hmtx;
    int longMetrics = 0;
    std::vector<bool> used;

    double width1000(quint32 g) const
    {
        if (longMetrics <= 0)
            return 1000;
        const int i = int(std::min<quint32>(g, quint32(longMetrics - 1)));
        return u16(hmtx, qsizetype(i) * 4) * 1000.0 / unitsPerEm;
    }
};

// The sum of the metrics of each line as a painter takes them.
struct TextBlock {
    qreal height = 0;
    qreal width = 0;
};

struct Pending {
    int pageObj = 0;
    int contentObj = 0;
    std::future<QByteArray> content;
};

} // namespace

struct PdfWriter::Impl {
    QString path;
    QSizeF pagePoints;
    double scale = 1; // points per unit
    QString title, creator;
    db::WholeFileWriter out;
    bool opened = false;
    bool ok = true;
    QByteArray buffer;
    qint64 written = 0;
    std::vector<qint64> offsets{0}; // by object number; 0 unused
    std::vector<int> pageObjs;
    int catalogObj = 0, pagesObj = 0, resourcesObj = 0, infoObj = 0;
    QByteArray page;  // the content of the page being drawn
    bool inPage = false;
    std::deque<Pending> pending;
    std::vector<std::unique_ptr<Face>> faces;
    QHash<QRawFont, int> faceOf; // a font at a size -> its face
    QHash<QByteArray, int> faceByKey;
    int inFlight = 4;

    explicit Impl(const QString& p) : path(p), out(p) {}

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
        if (ok && !buffer.isEmpty())
            ok = out.write(buffer);
        buffer.clear();
    }

    void beginObject(int obj)
    {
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

    void stream(int obj, const QByteArray& dict, const QByteArray& data, bool compressed)
    {
        QByteArray head("<<");
        head.append(dict);
        head.append(" /Length ");
        put(head, qint64(data.size()));
        if (compressed)
            head.append(" /Filter /FlateDecode");
        head.append(">>\nstream\n");
        beginObject(obj);
        writeBytes(head);
        writeBytes(data);
        writeBytes("\nendstream\nendobj\n");
    }

    void writeFront()
    {
        Pending p = std::move(pending.front());
        pending.pop_front();
        const QByteArray data = p.content.get();
        stream(p.contentObj, {}, data, true);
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

    Face& face(const QRawFont& raw)
    {
        auto known = faceOf.constFind(raw);
        if (known != faceOf.constEnd())
            return *faces[size_t(*known)];
        // The same file at another size is the same face.
        const QByteArray head = raw.fontTable("head");
        const QByteArray key = (raw.familyName() + u'\x1f' + raw.styleName()).toUtf8() + '\x1f' + head;
        int index = faceByKey.value(key, -1);
        if (index < 0) {
            auto f = std::make_unique<Face>();
            f->raw = raw;
            f->resource = int(faces.size());
            f->unitsPerEm = std::max(16, int(u16(head, 18)));
            f->glyphCount = u16(raw.fontTable("maxp"), 4);
            f->longMetrics = u16(raw.fontTable("hhea"), 34);
            f->hmtx = raw.fontTable("hmtx");
            f->longMetrics = int(std::min<qsizetype>(f->longMetrics, f->hmtx.size() / 4));
            f->cff = raw.fontTable("glyf").isEmpty() && !raw.fontTable("CFF ").isEmpty();
            f->usable = f->glyphCount > 0 && (f->cff || !raw.fontTable("loca").isEmpty());
            f->used.assign(size_t(std::max(1, f->glyphCount)), false);
            f->used[0] = true;
            index = int(faces.size());
            faces.push_back(std::move(f));
            faceByKey.insert(key, index);
        }
        faceOf.insert(raw, index);
        return *faces[size_t(index)];
    }

    void glyphRun(const QGlyphRun& run, const QPointF& origin, int& lastFace, double& lastSize)
    {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        if (glyphs.isEmpty())
            return;
        const QRawFont raw = run.rawFont();
        Face& f = face(raw);
        const double size = raw.pixelSize();
        if (!f.usable) {
            // A font that cannot be embedded is drawn as its outlines.
            page.append("ET\n");
            for (qsizetype i = 0; i < glyphs.size(); ++i) {
                const QPainterPath path = raw.pathForGlyph(glyphs[i]).translated(origin + at[i]);
                outline(path);
            }
            page.append("BT\n");
            lastFace = -1;
            return;
        }
        if (f.resource != lastFace || size != lastSize) {
            page.append("/F");
            put(page, f.resource);
            page.append(' ');
            put(page, size);
            page.append(" Tf\n");
            lastFace = f.resource;
            lastSize = size;
        }
        double penX = 0, penY = 0;
        bool open = false;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const quint32 g = glyphs[i] < quint32(f.glyphCount) ? glyphs[i] : 0;
            f.used[g] = true;
            const double x = origin.x() + at[i].x(), y = origin.y() + at[i].y();
            if (!open || std::abs(y - penY) > 0.001) {
                if (open)
                    page.append(">] TJ\n");
                page.append("1 0 0 -1 ");
                put(page, x);
                page.append(' ');
                put(page, y);
                page.append(" Tm [<");
                open = true;
            } else if (std::abs(x - penX) > 0.001) {
                // The layout's place for the glyph, where the font's own
                // advance would put it elsewhere (kerning, hinting).
                page.append("> ");
                put(page, (penX - x) * 1000.0 / size);
                page.append(" <");
            }
            putHex4(page, g);
            penX = x + f.width1000(g) * size / 1000.0;
            penY = y;
        }
        page.append(">] TJ\n");
    }

    void outline(const QPainterPath& path)
    {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo() || e.isLineTo()) {
                put(page, e.x);
                page.append(' ');
                put(page, e.y);
                page.append(e.isMoveTo() ? " m\n" : " l\n");
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                for (int k = 0; k < 3; ++k) {
                    const QPainterPath::Element c = path.elementAt(i + k);
                    put(page, c.x);
                    page.append(' ');
                    put(page, c.y);
                    page.append(' ');
                }
                page.append("c\n");
                i += 2;
            }
        }
        page.append(path.fillRule() == Qt::WindingFill ? "f\n" : "f*\n");
    }

    QByteArray fontProgram(const Face& f) const;
    QByteArray toUnicode(const Face& f) const;
    void writeFace(const Face& f, int type0Obj);
};

PdfWriter::PdfWriter(const QString& path, const QSizeF& pageSizePoints, double unitsPerInch)
    : d_(std::make_unique<Impl>(path))
{
    d_->pagePoints = pageSizePoints;
    d_->scale = 72.0 / unitsPerInch;
    d_->inFlight = std::max(2, 2 * QThreadPool::globalInstance()->maxThreadCount());
}

PdfWriter::~PdfWriter()
{
    // The pages still being compressed are waited for: they hold this
    // writer's bytes.
    for (Pending& p : d_->pending)
        if (p.content.valid())
            p.content.wait();
    d_->out.cancel();
}

void PdfWriter::setTitle(const QString& title) { d_->title = title; }
void PdfWriter::setCreator(const QString& creator) { d_->creator = creator; }
int PdfWriter::pageCount() const { return int(d_->pageObjs.size()); }
const db::WriteObstacle& PdfWriter::obstacle() const { return d_->out.obstacle(); }

bool PdfWriter::open()
{
    if (!d_->out.open())
        return d_->ok = false;
    d_->opened = true;
    d_->catalogObj = d_->newObject();
    d_->pagesObj = d_->newObject();
    d_->resourcesObj = d_->newObject();
    d_->infoObj = d_->newObject();
    d_->writeBytes("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    return d_->ok;
}

void PdfWriter::beginPage()
{
    d_->page.clear();
    d_->inPage = true;
    // The units from the top left corner, y downwards.
    put(d_->page, d_->scale);
    d_->page.append(" 0 0 ");
    put(d_->page, -d_->scale);
    d_->page.append(" 0 ");
    put(d_->page, d_->pagePoints.height());
    d_->page.append(" cm\n");
}

void PdfWriter::drawText(const QRectF& r, int flags, const QString& source, const QFont& font)
{
    if (source.isEmpty() || !d_->inPage)
        return;
    const bool dontClip = flags & Qt::TextDontClip;
    const bool wrap = flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
    const bool singleLine = flags & Qt::TextSingleLine;
    const bool expandTabs = (flags & Qt::TextExpandTabs) && (flags & Qt::AlignLeft);
    QString text = source;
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
    option.setAlignment((flags & Qt::AlignJustify) ? Qt::AlignJustify : Qt::AlignLeft);
    if (flags & Qt::TextWrapAnywhere)
        option.setWrapMode(QTextOption::WrapAnywhere);
    if (flags & Qt::TextIncludeTrailingSpaces)
        option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
    const QFontMetricsF fm(font);
    if (expandTabs && text.contains(u'\t'))
        option.setTabStopDistance(qRound(fm.horizontalAdvance(u'x') * 8));
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    // Lines placed as a painter places them: on whole units, each after
    // the font's leading, and no more once the rectangle is full.
    TextBlock block;
    const qreal lineWidth = wrap || (flags & Qt::AlignJustify) ? std::max<qreal>(0, r.width()) : 0x01000000;
    const qreal leading = fm.leading();
    block.height = -leading;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        block.height += leading;
        block.height = std::ceil(block.height);
        line.setPosition(QPointF(0, block.height));
        block.height += line.ascent() + line.descent();
        block.width = std::max(block.width, line.naturalTextWidth());
        if (!dontClip && block.height >= r.height())
            break;
    }
    layout.endLayout();

    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = r.height() - block.height;
    else if (flags & Qt::AlignVCenter)
        yoff = (r.height() - block.height) / 2;
    qreal xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = r.width() - block.width;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - block.width) / 2;
    const QRectF bounds(r.x() + xoff, r.y() + yoff, block.width, block.height);
    const bool clip = !dontClip && !r.contains(bounds);

    QByteArray& page = d_->page;
    if (clip) {
        page.append("q ");
        put(page, r.x());
        page.append(' ');
        put(page, r.y());
        page.append(' ');
        put(page, r.width());
        page.append(' ');
        put(page, r.height());
        page.append(" re W n\n");
    }
    page.append("BT\n");
    int lastFace = -1;
    double lastSize = -1;
    QList<QLineF> underlines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal advance = line.horizontalAdvance();
        qreal x = 0;
        if (flags & Qt::AlignRight)
            x = r.width() - advance;
        else if (flags & Qt::AlignHCenter)
            x = (r.width() - advance) / 2;
        const QPointF origin(r.x() + x, r.y() + yoff);
        for (const QGlyphRun& run : line.glyphRuns())
            d_->glyphRun(run, origin, lastFace, lastSize);
        if (font.underline() && advance > 0) {
            const qreal y = origin.y() + line.y() + line.ascent() + std::ceil(fm.underlinePos()) + 0.5;
            underlines << QLineF(std::floor(origin.x() + line.x()), y, std::floor(origin.x() + line.x() + advance), y);
        }
    }
    page.append("ET\n");
    if (!underlines.isEmpty()) {
        page.append("0 J ");
        put(page, fm.lineWidth());
        page.append(" w [] 0 d\n");
        for (const QLineF& l : underlines) {
            put(page, l.x1());
            page.append(' ');
            put(page, l.y1());
            page.append(" m ");
            put(page, l.x2());
            page.append(' ');
            put(page, l.y2());
            page.append(" l\n");
        }
        page.append("S\n");
    }
    if (clip)
        page.append("Q\n");
}

void PdfWriter::drawLines(const QList<QLineF>& lines, double width, bool dotted)
{
    if (lines.isEmpty() || !d_->inPage)
        return;
    QByteArray& page = d_->page;
    page.append("2 J ");
    put(page, width);
    page.append(" w ");
    if (dotted) {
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
        put(page, l.x1());
        page.append(' ');
        put(page, l.y1());
        page.append(" m ");
        put(page, l.x2());
        page.append(' ');
        put(page, l.y2());
        page.append(" l\n");
    }
    page.append("S\n");
}

bool PdfWriter::endPage()
{
    if (!d_->inPage)
        return false;
    d_->inPage = false;
    Pending p;
    p.pageObj = d_->newObject();
    p.contentObj = d_->newObject();
    d_->pageObjs.push_back(p.pageObj);
    auto promise = std::make_shared<std::promise<QByteArray>>();
    p.content = promise->get_future();
    QThreadPool::globalInstance()->start(
        [promise, bytes = std::exchange(d_->page, QByteArray())]() { promise->set_value(deflated(bytes)); });
    d_->pending.push_back(std::move(p));
    while (int(d_->pending.size()) > d_->inFlight)
        d_->writeFront();
    return d_->ok;
}

QByteArray PdfWriter::Impl::fontProgram(const Face& f) const
{
    if (f.cff)
        return f.raw.fontTable("CFF ");
    // The glyphs used, with the parts of the composite ones; the others
    // are left empty, so that the glyph ids stay as they are.
    const QByteArray head0 = f.raw.fontTable("head");
    const QByteArray loca = f.raw.fontTable("loca");
    const QByteArray glyf = f.raw.fontTable("glyf");
    const bool longLoca = qint16(u16(head0, 50)) == 1;
    const int n = f.glyphCount;
    auto start = [&](int g) -> quint32 { return longLoca ? u32(loca, qsizetype(g) * 4) : u16(loca, qsizetype(g) * 2) * 2u; };
    std::vector<bool> keep = f.used;
    std::vector<int> todo;
    for (int g = 0; g < n; ++g)
        if (keep[size_t(g)])
            todo.push_back(g);
    while (!todo.empty()) {
        const int g = todo.back();
        todo.pop_back();
        const quint32 from = start(g), to = start(g + 1);
        if (to <= from + 10 || to > quint32(glyf.size()) || qint16(u16(glyf, from)) >= 0)
            continue;
        qsizetype at = from + 10;
        for (;;) {
            const quint16 flags = u16(glyf, at);
            const quint16 part = u16(glyf, at + 2);
            if (part < n && !keep[part]) {
                keep[part] = true;
                todo.push_back(part);
            }
            at += 4 + ((flags & 0x1) ? 4 : 2);
            if (flags & 0x8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
            if (!(flags & 0x20) || at + 4 > qsizetype(to))
                break;
        }
    }
    QByteArray newGlyf, newLoca;
    for (int g = 0; g < n; ++g) {
        appendU32(newLoca, quint32(newGlyf.size()));
        const quint32 from = start(g), to = start(g + 1);
        if (keep[size_t(g)] && to > from && to <= quint32(glyf.size())) {
            newGlyf.append(glyf.constData() + from, qsizetype(to - from));
            newGlyf.append(QByteArray((4 - newGlyf.size() % 4) % 4, '\0'));
        }
    }
    appendU32(newLoca, quint32(newGlyf.size()));
    QByteArray head = head0;
    if (head.size() >= 54) {
        setU32(head, 8, 0);
        setU16(head, 50, 1);
    }
    QList<std::pair<QByteArray, QByteArray>> tables;
    auto add = [&](const char* tag, const QByteArray& data) {
        if (!data.isEmpty())
            tables.append({QByteArray(tag, 4), data});
    };
    add("cvt ", f.raw.fontTable("cvt "));
    add("fpgm", f.raw.fontTable("fpgm"));
    add("glyf", newGlyf);
    add("head", head);
    add("hhea", f.raw.fontTable("hhea"));
    add("hmtx", f.hmtx);
    add("loca", newLoca);
    add("maxp", f.raw.fontTable("maxp"));
    add("prep", f.raw.fontTable("prep"));
    return sfnt(tables);
}

QByteArray PdfWriter::Impl::toUnicode(const Face& f) const
{
    // Each glyph used reads as the first character the font maps to it.
    std::vector<char32_t> charOf(f.used.size(), 0);
    QList<QChar> chars(0x10000);
    for (int c = 0; c < 0x10000; ++c)
        chars[c] = QChar::isSurrogate(char32_t(c)) ? QChar(u' ') : QChar(char16_t(c));
    QList<quint32> glyphs(chars.size());
    int count = int(glyphs.size());
    if (!f.raw.glyphIndexesForChars(chars.constData(), int(chars.size()), glyphs.data(), &count))
        count = 0;
    for (int c = 0; c < count; ++c) {
        const quint32 g = glyphs[c];
        if (g > 0 && g < charOf.size() && f.used[g] && !charOf[g] && !QChar::isSurrogate(char32_t(c)))
            charOf[g] = char32_t(c);
    }
    QList<std::pair<quint32, char32_t>> map;
    for (quint32 g = 1; g < charOf.size(); ++g)
        if (charOf[g])
            map.append({g, charOf[g]});
    QByteArray s("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                 "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                 "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                 "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    for (qsizetype i = 0; i < map.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, map.size() - i);
        put(s, qint64(n));
        s.append(" beginbfchar\n");
        for (qsizetype k = i; k < i + n; ++k) {
            s.append('<');
            putHex4(s, map[k].first);
            s.append("> <");
            putHex4(s, map[k].second);
            s.append(">\n");
        }
        s.append("endbfchar\n");
    }
    s.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return s;
}

void PdfWriter::Impl::writeFace(const Face& f, int type0Obj)
{
    const int cidObj = newObject(), descObj = newObject(), fileObj = newObject(), mapObj = newObject();
    QByteArray name;
    for (QChar c : f.raw.familyName() + f.raw.styleName())
        if (c.unicode() > 32 && c.unicode() < 127 && !QByteArray("()<>[]{}/%#").contains(char(c.unicode())))
            name.append(char(c.unicode()));
    // A subset is named by a tag of six capitals before its font's name.
    QByteArray tag;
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
    cid.append(f.cff ? "/CIDFontType0" : "/CIDFontType2");
    cid.append(" /BaseFont /");
    cid.append(name);
    cid.append(" /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> /FontDescriptor ");
    put(cid, descObj);
    cid.append(" 0 R");
    if (!f.cff)
        cid.append(" /CIDToGIDMap /Identity");
    cid.append(" /W [");
    for (size_t g = 0; g < f.used.size(); ++g) {
        if (!f.used[g])
            continue;
        put(cid, qint64(g));
        cid.append(" [");
        size_t k = g;
        for (; k < f.used.size() && f.used[k]; ++k) {
            if (k > g)
                cid.append(' ');
            put(cid, std::round(f.width1000(quint32(k)) * 1000) / 1000);
        }
        cid.append("]\n");
        g = k;
    }
    cid.append("]>>");
    object(cidObj, cid);

    const QByteArray head = f.raw.fontTable("head");
    const double em = 1000.0 / f.unitsPerEm;
    QByteArray desc("<</Type /FontDescriptor /FontName /");
    desc.append(name);
    desc.append(" /Flags 4 /FontBBox [");
    put(desc, std::round(qint16(u16(head, 36)) * em));
    desc.append(' ');
    put(desc, std::round(qint16(u16(head, 38)) * em));
    desc.append(' ');
    put(desc, std::round(qint16(u16(head, 40)) * em));
    desc.append(' ');
    put(desc, std::round(qint16(u16(head, 42)) * em));
    desc.append("] /ItalicAngle 0 /Ascent ");
    put(desc, std::round(f.raw.ascent() * 1000 / f.raw.pixelSize()));
    desc.append(" /Descent ");
    put(desc, -std::round(f.raw.descent() * 1000 / f.raw.pixelSize()));
    desc.append(" /CapHeight ");
    put(desc, std::round(f.raw.capHeight() * 1000 / f.raw.pixelSize()));
    desc.append(" /StemV 80 ");
    desc.append(f.cff ? "/FontFile3 " : "/FontFile2 ");
    put(desc, fileObj);
    desc.append(" 0 R>>");
    object(descObj, desc);

    const QByteArray program = fontProgram(f);
    const QByteArray packed = deflated(program);
    QByteArray dict;
    if (f.cff)
        dict = "/Subtype /CIDFontType0C";
    else {
        dict = "/Length1 ";
        put(dict, qint64(program.size()));
    }
    stream(fileObj, dict, packed, true);
    stream(mapObj, {}, deflated(toUnicode(f)), true);
}

bool PdfWriter::finish()
{
    if (!d_->opened || d_->inPage)
        return false;
    while (!d_->pending.empty())
        d_->writeFront();
    if (d_->pageObjs.empty()) {
        // A file of no page is no PDF: one blank page.
        beginPage();
        endPage();
        while (!d_->pending.empty())
            d_->writeFront();
    }
    QByteArray resources("<</ProcSet [/PDF /Text] /Font <<");
    for (const auto& f : d_->faces) {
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

    const qint64 xref = d_->written;
    QByteArray table("xref\n0 ");
    put(table, qint64(d_->offsets.size()));
    table.append("\n0000000000 65535 f \n");
    for (size_t i = 1; i < d_->offsets.size(); ++i) {
        char line[24];
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(d_->offsets[i]));
        table.append(line, 20);
    }
    table.append("trailer\n<</Size ");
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
    for (qint64 at : d_->offsets)
        if (at < 0)
            return d_->ok = false;
    return d_->ok = d_->out.commit();
}

} // namespace report
