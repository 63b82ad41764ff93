#include "platform/report/reportlayout.h"
#include "platform/report/threadheaps.h"
#include "platform/db/packedrows.h"
#include "platform/text/vntext.h"

#include <algorithm>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <cmath>
#include <limits>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <future>
#include <system_error>
#include <optional>
#include <vector>

namespace report {

int DataTable::rowCount() const
{
    return result.isOpen() ? result.recordCount() : int(rows.size());
}

int DataTable::fieldIndex(const QString& name) const
{
    // Asked once per cell drawn: the answer for a name is kept while the
    // fields stay as they were.
    if (knownFields_ != fields.size()) {
        known_.clear();
        knownFields_ = fields.size();
    }
    if (const auto it = known_.constFind(name); it != known_.constEnd())
        return it.value();
    int found = -1;
    for (int i = 0; i < fields.size(); ++i)
        if (vntext::equalNoCase(fields.at(i), name)) {
            found = i;
            break;
        }
    known_.insert(name, found);
    return found;
}

QVariant DataTable::value(int row, const QString& field) const
{
    return value(row, fieldIndex(field));
}

QVariant DataTable::value(int row, int col) const
{
    if (row < 0 || col < 0 || row >= rowCount())
        return {};
    if (result.isOpen())
        return col < result.fieldCount() ? result.valueAt(row, col) : QVariant();
    const QVariantList& r = rows.at(row);
    return col < r.size() ? r.at(col) : QVariant();
}

void DataTable::cells(int row, const QList<int>& cols, db::PackedCell* out) const
{
    if (result.isOpen()) {
        result.cellsAt(row, cols, out);
        return;
    }
    const bool there = row >= 0 && row < rows.size();
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const int c = cols.at(i);
        out[i] = db::PackedCell();
        if (there && c >= 0 && c < rows.at(row).size()) {
            out[i].kind = db::PackedCell::Variant;
            out[i].variant = &rows.at(row).at(c);
        }
    }
}

void DataTable::values(int row, const QList<int>& cols, QVariant* out) const
{
    if (result.isOpen() && row >= 0 && row < rowCount()) {
        result.valuesAt(row, cols, out);
        return;
    }
    for (qsizetype i = 0; i < cols.size(); ++i)
        out[i] = value(row, cols.at(i));
}

QStringList Document::pageTexts() const
{
    QStringList out;
    for (const RenderedPage& p : pages) {
        QStringList texts;
        for (const DrawItem& it : p.items)
            if (it.kind == DrawItem::Text && !it.text.isEmpty())
                texts << it.text;
        out << texts.join(u'\n');
    }
    return out;
}

QString formatNumber(double v, int decimals, bool trim)
{
    if (decimals < 0)
        decimals = 0;
    QString s = QString::number(std::fabs(v), 'f', decimals);
    QString frac;
    const int dot = s.indexOf(u'.');
    if (dot >= 0) {
        frac = s.mid(dot + 1);
        s.truncate(dot);
    }
    if (trim)
        while (frac.endsWith(u'0'))
            frac.chop(1);
    for (int i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, u'.');
    if (!frac.isEmpty())
        s += u',' + frac;
    const bool zero = s.count(u'0') + s.count(u'.') + s.count(u',') == s.size();
    if (v < 0 && !zero)
        s.prepend(u'-');
    return s;
}

QString formatValue(const QVariant& v, const Column& c)
{
    if (v.isNull() || !v.isValid())
        return {};
    const bool amount = c.format == QLatin1String("amount");
    const bool number = c.format == QLatin1String("number");
    if (amount || number) {
        bool ok = false;
        double d = v.toDouble(&ok);
        if (!ok || v.typeId() == QMetaType::QString) {
            // Text columns may hold the amount already written out.
            const QString t = v.toString().trimmed();
            bool plain = false;
            d = t.toDouble(&plain);
            if (!plain)
                return vntext::nfc(t);
        }
        d /= c.scale;
        const int places = c.decimals >= 0 ? c.decimals : (amount ? 0 : 2);
        if (c.blankZero && std::fabs(d) < 0.5 * std::pow(10.0, -places))
            return {};
        return formatNumber(d, places, number);
    }
    if (c.format == QLatin1String("date")) {
        const QString t = v.toString().trimmed();
        if (t.size() == 8 && QRegularExpression(QStringLiteral("^\\d{8}$")).match(t).hasMatch())
            return t.mid(6, 2) + u'/' + t.mid(4, 2) + u'/' + t.left(4);
        return t;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("x") : QString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble() / c.scale;
        return formatNumber(d, c.decimals >= 0 ? c.decimals : 3, c.decimals < 0);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (c.scale != 1)
            return formatNumber(v.toDouble() / c.scale, c.decimals >= 0 ? c.decimals : 3, c.decimals < 0);
        return v.toString();
    default:
        return vntext::nfc(v.toString());
    }
}

namespace {

const QRegularExpression& placeholder()
{
    static const QRegularExpression re(QStringLiteral("\\{([@#]?)([^{}]+)\\}"));
    return re;
}

bool meetsTest(const QVariant& v, const RowTest& t)
{
    // A number needs no text to be told zero or empty (a book's filter
    // reads its figure columns on every row).
    if (v.isValid() && !v.isNull() && t.kind != RowTest::Equals && t.kind != RowTest::Length) {
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: {
            const bool r = t.kind == RowTest::NonZero ? v.toDouble() != 0 : t.kind == RowTest::NotEmpty;
            return r != t.negate;
        }
        default:
            break;
        }
    }
    const QString text = (v.isNull() || !v.isValid()) ? QString() : v.toString().trimmed();
    bool r = false;
    switch (t.kind) {
    case RowTest::Empty:
        r = text.isEmpty();
        break;
    case RowTest::NotEmpty:
        r = !text.isEmpty();
        break;
    case RowTest::NonZero: {
        bool ok = false;
        const double x = text.toDouble(&ok);
        r = ok ? x != 0 : !text.isEmpty();
        break;
    }
    case RowTest::Equals:
        r = vntext::equalNoCase(text, t.value);
        break;
    case RowTest::Length:
        r = text.size() == t.length;
        break;
    }
    return r != t.negate;
}

// The same test over a cell read in place: a number, or a text plainly
// empty or not, is told without making its value; anything else is tested
// as its value.
bool meetsTest(const db::PackedCell& c, const RowTest& t)
{
    switch (c.kind) {
    case db::PackedCell::Integer:
    case db::PackedCell::Real:
        if (t.kind != RowTest::Equals && t.kind != RowTest::Length) {
            const bool nonZero = c.kind == db::PackedCell::Integer ? c.integer != 0 : c.real != 0;
            const bool r = t.kind == RowTest::NonZero ? nonZero : t.kind == RowTest::NotEmpty;
            return r != t.negate;
        }
        break;
    case db::PackedCell::Null:
        if (t.kind == RowTest::Empty || t.kind == RowTest::NotEmpty || t.kind == RowTest::NonZero) {
            const bool r = t.kind == RowTest::Empty;
            return r != t.negate;
        }
        break;
    case db::PackedCell::Text:
        if (t.kind == RowTest::Empty || t.kind == RowTest::NotEmpty) {
            // Blank when it is white space alone, as the trimmed text says:
            // one plain character decides; a text with other characters
            // but no plain one is asked of its value.
            bool plainOnly = true, blank = true;
            for (qsizetype i = 0; i < c.size && blank; ++i) {
                const auto b = static_cast<unsigned char>(c.data[i]);
                if (b >= 0x80)
                    plainOnly = false;
                else if (b != ' ' && (b < 0x09 || b > 0x0d))
                    blank = false;
            }
            if (!blank || plainOnly) {
                const bool r = (t.kind == RowTest::Empty) == blank;
                return r != t.negate;
            }
        }
        break;
    default:
        break;
    }
    return meetsTest(c.toVariant(), t);
}

// A cell's value added to a total, read as the value's own number.
bool numberOf(const db::PackedCell& c, double* d)
{
    switch (c.kind) {
    case db::PackedCell::Integer:
        *d = double(c.integer);
        return true;
    case db::PackedCell::Real:
        *d = c.real;
        return true;
    case db::PackedCell::Null:
        return false;
    default: {
        bool ok = false;
        *d = c.toVariant().toDouble(&ok);
        return ok;
    }
    }
}

// A condition over a row whose tests read their values from `valueOf`
// (the value of the i-th test's field).
template <typename ValueOf>
bool meetsEach(const RowCondition& c, ValueOf valueOf)
{
    if (c.tests.isEmpty())
        return true;
    for (int i = 0; i < c.tests.size(); ++i) {
        const bool ok = meetsTest(valueOf(i), c.tests.at(i));
        if (c.any && ok)
            return true;
        if (!c.any && !ok)
            return false;
    }
    return !c.any;
}

bool meets(const DataTable& d, int row, const RowCondition& c)
{
    return meetsEach(c, [&](int i) { return d.value(row, c.tests.at(i).field); });
}

bool sameCondition(const RowCondition& a, const RowCondition& b)
{
    if (a.any != b.any || a.tests.size() != b.tests.size())
        return false;
    for (int i = 0; i < a.tests.size(); ++i) {
        const RowTest &x = a.tests.at(i), &y = b.tests.at(i);
        if (x.field != y.field || x.kind != y.kind || x.value != y.value || x.length != y.length ||
            x.negate != y.negate)
            return false;
    }
    return true;
}

// Arithmetic over named totals: numbers, names, + - * /, parentheses,
// max(...), min(...), abs(x). An unknown name counts 0; a division by 0 gives 0.
class Expression {
public:
    Expression(const QString& text, const QHash<QString, double>& names) : s_(text), names_(names) {}
    double value()
    {
        const double v = sum();
        return std::isfinite(v) ? v : 0;
    }

private:
    void skip()
    {
        while (i_ < s_.size() && s_.at(i_).isSpace())
            ++i_;
    }
    bool eat(QChar c)
    {
        skip();
        if (i_ < s_.size() && s_.at(i_) == c) {
            ++i_;
            return true;
        }
        return false;
    }
    double sum()
    {
        double v = product();
        for (;;) {
            if (eat(u'+'))
                v += product();
            else if (eat(u'-'))
                v -= product();
            else
                return v;
        }
    }
    double product()
    {
        double v = unary();
        for (;;) {
            if (eat(u'*'))
                v *= unary();
            else if (eat(u'/')) {
                const double d = unary();
                v = d == 0 ? 0 : v / d;
            } else
                return v;
        }
    }
    double unary()
    {
        if (eat(u'-'))
            return -unary();
        if (eat(u'+'))
            return unary();
        return atom();
    }
    double atom()
    {
        skip();
        if (eat(u'(')) {
            const double v = sum();
            eat(u')');
            return v;
        }
        const qsizetype start = i_;
        if (i_ < s_.size() && (s_.at(i_).isDigit() || s_.at(i_) == u'.')) {
            while (i_ < s_.size() && (s_.at(i_).isDigit() || s_.at(i_) == u'.'))
                ++i_;
            return s_.mid(start, i_ - start).toDouble();
        }
        while (i_ < s_.size() && (s_.at(i_).isLetterOrNumber() || s_.at(i_) == u'_'))
            ++i_;
        const QString name = s_.mid(start, i_ - start);
        if (name.isEmpty()) {
            if (i_ < s_.size())
                ++i_; // a stray character
            return 0;
        }
        if (eat(u'(')) {
            QList<double> args;
            if (!eat(u')')) {
                do
                    args << sum();
                while (eat(u','));
                eat(u')');
            }
            const QString f = name.toLower();
            if (args.isEmpty())
                return 0;
            if (f == QLatin1String("abs"))
                return std::fabs(args.first());
            double r = args.first();
            for (double a : args)
                r = f == QLatin1String("min") ? std::min(r, a) : std::max(r, a);
            return f == QLatin1String("min") || f == QLatin1String("max") ? r : 0;
        }
        return names_.value(vntext::fold(name), 0);
    }

    QString s_;
    const QHash<QString, double>& names_;
    qsizetype i_ = 0;
};

// The height of each row (by its place) as the count measured it. A report's
// rows take few heights: each row keeps the place of its own among them in
// two bytes (0: not measured yet) rather than the height itself in eight,
// unless the heights are too many to number so.
class RowHeights {
public:
    bool empty() const { return at_.empty() && wide_.empty(); }
    void reset(int rows)
    {
        at_.assign(size_t(rows), 0);
        wide_.clear();
        heights_.clear();
        places_.clear();
    }
    bool get(int row, double* h) const
    {
        if (row < 0)
            return false;
        if (!wide_.empty()) {
            if (size_t(row) >= wide_.size() || std::isnan(wide_[size_t(row)]))
                return false;
            *h = wide_[size_t(row)];
            return true;
        }
        if (size_t(row) >= at_.size() || at_[size_t(row)] == 0)
            return false;
        *h = heights_[at_[size_t(row)] - 1];
        return true;
    }
    void set(int row, double h)
    {
        if (!wide_.empty()) {
            if (row >= 0 && size_t(row) < wide_.size())
                wide_[size_t(row)] = h;
            return;
        }
        if (row < 0 || size_t(row) >= at_.size())
            return;
        auto it = places_.constFind(h);
        if (it == places_.constEnd()) {
            if (heights_.size() >= kMost) {
                // Too many heights to number: each row keeps its own.
                wide_.assign(at_.size(), std::numeric_limits<double>::quiet_NaN());
                for (size_t i = 0; i < at_.size(); ++i)
                    if (at_[i] != 0)
                        wide_[i] = heights_[at_[i] - 1];
                at_ = {};
                heights_ = {};
                places_.clear();
                wide_[size_t(row)] = h;
                return;
            }
            heights_.push_back(h);
            it = places_.insert(h, quint16(heights_.size()));
        }
        at_[size_t(row)] = it.value();
    }

private:
    static constexpr size_t kMost = 65535;
    std::vector<quint16> at_;    // each row's height's place + 1
    std::vector<double> heights_; // the heights met
    QHash<double, quint16> places_;
    std::vector<double> wide_;    // each row's own, when the heights are too many
};

// What the layout of the rows needs before the first page: the rows printed
// in their order and the named totals over every row. Made once for a report
// and shared by every pass over it.
struct Plan {
    // The rows printed, in their order: found by the layout's filter as the
    // pages need them (all at once when the rows are sorted by group).
    mutable QList<int> printed;
    mutable int scanned = 0; // the rows the filter has gone through
    mutable bool sorted = false;
    // The named totals over every row: summed as the pages are counted and
    // made whole when first needed (a computed row), which for most books
    // is at their end, not before their first page.
    struct Reading {
        QString name;
        int sum;           // slot of the field summed, -1 when absent
        int condition;     // the reading's condition among the pass's, -1: every row
    };
    // A condition the readings share (most readings of a book ask the same
    // few): tested once a row, each test reading its slot.
    struct Condition {
        RowCondition where;
        QList<int> places; // slot of each test's field
    };
    struct TotalsPass {
        QList<int> cols;   // the column of each slot, all read at once a row
        QList<Reading> readings;
        QList<Condition> conditions;
        QList<double> sums;
        QList<db::PackedCell> cells;
        QList<signed char> met; // each condition on the current row: -1 not tested yet
        int next = 0;      // the next row to add
    };
    mutable std::optional<TotalsPass> totalsPass;
    mutable std::optional<QHash<QString, double>> totals;
    // A report laid out as its pages are asked for sums its totals on a
    // thread of its own, in the rows' order, from the start: a page that
    // needs them (a volume whose few rows all fit on its first page) waits
    // only for what is left of them. Nothing else touches the pass then.
    mutable std::future<void> totalsRun;
    mutable std::atomic<bool> stopTotals{false};
    mutable std::atomic<bool> totalsWhole{false}; // `totals` made, not to change again
    // The height of each row printed (by its place in the rows), noted by
    // the count as it goes (NaN: not reached yet) and read by the passes
    // that draw: on the count's own thread, or on others once every page is
    // counted.
    mutable RowHeights rowHeights;
};

// Where a page's layout begins again: the step of the body it is reached
// from (-1: the report's beginning) and what the pages before carried to
// that step (the pages begun, the place on the page, the running sums, the
// rows numbered, the table's state).
struct Resume {
    int step = -1;
    int pages = 0;
    double y = 0, bodyStart = 0;
    int rowNumber = 0;
    bool tableStarted = false, tableEnded = false, lastWasDetail = false;
    QList<QList<double>> sums;
    QList<bool> computedDone;
};

// Lays the report out page by page. A pass draws every page (kept whole),
// the pages of a range (each handed over as it is done), or none (it only
// counts the pages, noting where each begins and the group tree); a pass
// over a range may begin at the step a page is reached from.
class Builder {
public:
    using Sink = std::function<bool(int page, RenderedPage& items)>;

    Builder(const LayoutInput& in, std::shared_ptr<const Plan> plan)
        : in_(in), t_(*in.tpl), ref_(1, 1, QImage::Format_RGB32), plan_(std::move(plan))
    {
        const int dpm = qRound(kDotsPerInch / 0.0254);
        ref_.setDotsPerMeterX(dpm);
        ref_.setDotsPerMeterY(dpm);
        prepare();
    }

    // Every page drawn and kept, the group tree noted.
    Document run()
    {
        all_ = true;
        marks_ = &doc_.groupTree;
        begin(nullptr);
        advance(std::numeric_limits<qint64>::max());
        return doc_;
    }

    // Only counts: notes where each page begins and the group tree.
    void countInto(std::vector<Resume>* starts, QList<GroupMark>* marks)
    {
        starts_ = starts;
        marks_ = marks;
        begin(nullptr);
    }

    // Draws pages first..last (last < 0: to the end), beginning at `from`
    // (nullptr: the report's beginning); each page done goes to `sink`, its
    // numbers filled in with `total` pages (< 0: not known yet).
    // A builder may draw several ranges one after another, its measures
    // kept from one to the next.
    void drawRange(int first, int last, int total, const Resume* from, Sink sink)
    {
        restart();
        first_ = first;
        last_ = last < 0 ? std::numeric_limits<int>::max() : last;
        total_ = total;
        sink_ = std::move(sink);
        begin(from);
        advance(std::numeric_limits<qint64>::max());
    }

    // Goes on for at most `steps` rows; true once the report is done.
    bool advance(qint64 steps)
    {
        while (!done_) {
            if (tailDone_) {
                end();
                break;
            }
            if (steps-- <= 0)
                return false;
            noteBoundary();
            if (!all_ && !starts_ && pages_ - 1 > last_) {
                done_ = true; // past the last page wanted
                break;
            }
            if (hasPrinted(step_))
                bodyStep(step_);
            else {
                tail();
                tailDone_ = true;
            }
            ++step_;
        }
        return true;
    }

    bool done() const { return done_; }
    int pagesBegun() const { return pages_; }
    // How far the rows are gone through, 0 to 1.
    double progress() const
    {
        if (done_)
            return 1;
        const int rows = in_.data.rowCount();
        return rows > 0 ? std::min(0.99, double(plan_->scanned) / rows) : 0.99;
    }
    const Document& frame() const { return doc_; }

private:
    const LayoutInput& in_;
    const Template& t_;
    QImage ref_;
    std::shared_ptr<const Plan> plan_;
    Document doc_; // the pages when every page is kept; the page's size and title always
    double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, footerTop_ = 0;
    double pen_ = 1, pad_ = 0;
    double y_ = 0;
    double bodyStart_ = 0; // y below the headers of the current page
    QList<Column> cols_; // the columns printed, captions filled in
    QList<double> colX_, colW_;
    bool tableStarted_ = false, tableEnded_ = false;
    bool lastWasDetail_ = false;
    int rowNumber_ = 0;

    // The pass.
    bool all_ = false;                    // every page drawn and kept in doc_
    int first_ = 0, last_ = -1;           // else the pages drawn (none when counting)
    int total_ = -1;                      // the pages' count their numbers show
    Sink sink_;
    RenderedPage current_;                // the page being drawn
    RenderedPage scratch_;                // where the items of a page not drawn would go
    std::vector<Resume>* starts_ = nullptr; // counting: where each page begins
    QList<GroupMark>* marks_ = nullptr;   // the group tree, when noted
    int pages_ = 0;                       // pages begun
    int step_ = 0;                        // a step per printed row, then the end of the report
    bool tailDone_ = false, done_ = false;
    Resume boundary_;                     // the state as the current step began
    QList<QList<double>> sums_;
    QList<bool> computedDone_;
    bool showDetail_ = true;

    void prepare()
    {
        const QPageLayout layout(QPageSize(t_.pageSize), t_.orientation, QMarginsF());
        const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
        doc_.pageSize = QSizeF(mmToDots(mm.width()), mmToDots(mm.height()));
        doc_.pageSizeId = t_.pageSize;
        doc_.orientation = t_.orientation;
        left_ = mmToDots(in_.leftMarginMm >= 0 ? in_.leftMarginMm : t_.marginLeft);
        right_ = doc_.pageSize.width() - mmToDots(in_.rightMarginMm >= 0 ? in_.rightMarginMm : t_.marginRight);
        top_ = mmToDots(in_.topMarginMm >= 0 ? in_.topMarginMm : t_.marginTop);
        const double pageBottom = doc_.pageSize.height() - mmToDots(in_.bottomMarginMm >= 0 ? in_.bottomMarginMm : t_.marginBottom);
        pen_ = std::max(1.0, mmToDots(t_.lineWidth));
        pad_ = mmToDots(t_.cellPadding);
        if (right_ - left_ < mmToDots(20))
            right_ = left_ + mmToDots(20);

        const double footerH = shown(QStringLiteral("PF")) ? bandHeight(t_.pageFooter, -1) : 0;
        footerTop_ = pageBottom - footerH;
        bottom_ = footerTop_ - (footerH > 0 ? mmToDots(2) : 0);
        if (bottom_ - top_ < mmToDots(30))
            bottom_ = top_ + mmToDots(30);

        for (const BandLine& line : t_.title) {
            for (const TextCell& c : line.cells)
                if (c.align & Qt::AlignHCenter)
                    if (const QString t = subst(c.text, -1).simplified(); !t.isEmpty()) {
                        doc_.title = t;
                        break;
                    }
            if (!doc_.title.isEmpty())
                break;
        }
        layoutColumns();
        if (!plan_)
            plan_ = std::make_shared<const Plan>();
        showDetail_ = shown(QStringLiteral("D"));
        sums_ = QList<QList<double>>(t_.groups.size() + 1, QList<double>(cols_.size(), 0.0));
        computedDone_ = QList<bool>(t_.computedRows.size(), false);
    }

    // The state of a pass not yet begun.
    void restart()
    {
        pages_ = 0;
        step_ = 0;
        y_ = bodyStart_ = 0;
        rowNumber_ = 0;
        tableStarted_ = tableEnded_ = lastWasDetail_ = false;
        tailDone_ = done_ = false;
        current_.items.clear();
        scratch_.items.clear();
        for (QList<double>& s : sums_)
            s.fill(0.0);
        computedDone_.fill(false);
    }

    void begin(const Resume* from)
    {
        if (!from || from->step < 0) {
            newPage();
            return;
        }
        step_ = from->step;
        pages_ = from->pages;
        y_ = from->y;
        bodyStart_ = from->bodyStart;
        rowNumber_ = from->rowNumber;
        tableStarted_ = from->tableStarted;
        tableEnded_ = from->tableEnded;
        lastWasDetail_ = from->lastWasDetail;
        sums_ = from->sums;
        computedDone_ = from->computedDone;
    }

    void noteBoundary()
    {
        if (!starts_)
            return;
        boundary_.step = step_;
        boundary_.pages = pages_;
        boundary_.y = y_;
        boundary_.bodyStart = bodyStart_;
        boundary_.rowNumber = rowNumber_;
        boundary_.tableStarted = tableStarted_;
        boundary_.tableEnded = tableEnded_;
        boundary_.lastWasDetail = lastWasDetail_;
        boundary_.sums = sums_; // shared until the step changes them
        boundary_.computedDone = computedDone_;
    }

    // The end of the report: the last page is done.
    void end()
    {
        done_ = true;
        if (all_)
            finishPages();
        else if (drawing())
            handOver();
    }

    bool drawing() const { return all_ || (pages_ - 1 >= first_ && pages_ - 1 <= last_); }

    // Whether the report prints a k-th row (0-based): the filter goes on
    // through the rows until it finds it or the rows end.
    bool hasPrinted(int k) const
    {
        if (cols_.isEmpty())
            return false;
        const Plan& p = *plan_;
        const int rows = in_.data.rowCount();
        if (t_.sortByGroups && !t_.groups.isEmpty() && !p.sorted) {
            while (p.scanned < rows)
                scanOn();
            std::stable_sort(p.printed.begin(), p.printed.end(), [&](int a, int b) {
                for (const Group& g : t_.groups) {
                    const int c = QString::compare(in_.data.value(a, g.field).toString(),
                                                   in_.data.value(b, g.field).toString(), Qt::CaseInsensitive);
                    if (c != 0)
                        return c < 0;
                }
                return false;
            });
            p.sorted = true;
        }
        while (k >= p.printed.size() && p.scanned < rows)
            scanOn();
        return k < p.printed.size();
    }

    // Rows that fail the layout's filter are not printed at all. The filter
    // goes on a block of rows at a time, growing as it goes, a large block
    // shared out over a few threads (each a run of rows of its own, their
    // finds joined in the rows' order): a volume whose columns few rows
    // touch goes through every row before its first page is done.
    void scanOn() const
    {
        const Plan& p = *plan_;
        const RowCondition& c = t_.rowFilter;
        if (c.tests.isEmpty()) {
            p.printed << p.scanned++;
            return;
        }
        if (filterCols_.size() != c.tests.size()) {
            filterCols_.clear();
            for (const RowTest& t : c.tests)
                filterCols_ << in_.data.fieldIndex(t.field);
        }
        const int from = p.scanned;
        const int n = std::min(in_.data.rowCount() - from, std::clamp(from, 1024, 1 << 17));
        const int parts = n < (1 << 14) ? 1 : std::clamp(QThread::idealThreadCount() / 2, 1, 4);
        std::vector<QList<int>> found(static_cast<size_t>(parts));
        const auto scan = [this, &c](int first, int end, QList<int>* out) {
            QList<db::PackedCell> cells(filterCols_.size());
            for (int r = first; r < end; ++r) {
                in_.data.cells(r, filterCols_, cells.data());
                if (meetsEach(c, [&](int i) -> const db::PackedCell& { return cells.at(i); }))
                    *out << r;
            }
        };
        const auto bound = [&](int j) { return from + int(qint64(n) * j / parts); };
        std::vector<std::future<void>> others;
        try {
            for (int j = 1; j < parts; ++j)
                others.push_back(std::async(std::launch::async, scan, bound(j), bound(j + 1), &found[size_t(j)]));
        } catch (const std::system_error&) {
        }
        for (int j = 1 + int(others.size()); j < parts; ++j)
            scan(bound(j), bound(j + 1), &found[size_t(j)]); // no thread for this run: gone through here
        scan(bound(0), bound(1), &found[0]);
        for (std::future<void>& f : others)
            f.wait();
        for (const QList<int>& f : found)
            p.printed += f;
        p.scanned = from + n;
    }
    mutable QList<int> filterCols_; // the column of each test of the filter

private:
    bool shown(const QString& section) const
    {
        const auto it = in_.sections.constFind(section);
        if (it != in_.sections.constEnd())
            return it.value();
        return t_.sections.value(section, true);
    }

    QFont font(const TextStyle& s, const TextStyle& base = {}) const
    {
        // A report sets its texts in a few fonts, asked for row by row: each
        // is made once (making one takes a lock all threads share) and its
        // copies share what it has measured.
        const QString& family = !s.family.isEmpty() ? s.family : !base.family.isEmpty() ? base.family : t_.fontFamily;
        const double pt = s.size > 0 ? s.size : base.size > 0 ? base.size : t_.fontSize;
        const int px = std::max(1, qRound(pt * kDotsPerInch / 72.0));
        const int look = (s.bold || base.bold ? 1 : 0) | (s.italic || base.italic ? 2 : 0) |
                         (s.underline || base.underline ? 4 : 0);
        for (const MadeFont& m : made_)
            if (m.px == px && m.look == look && m.family == family)
                return m.font;
        QFont f(family);
        f.setPixelSize(px);
        f.setBold(look & 1);
        f.setItalic(look & 2);
        f.setUnderline(look & 4);
        made_.push_back(MadeFont{family, px, look, f});
        return f;
    }
    struct MadeFont {
        QString family;
        int px, look;
        QFont font;
    };
    mutable std::vector<MadeFont> made_;

    double textHeight(const QFont& f, const QString& text, double width) const
    {
        // Measuring a wrapped text is most of a layout's work, and a book
        // repeats its texts (dates, accounts, names) in the same columns:
        // a height once measured is kept, for a bounded number of texts.
        const int font = fontIndex(f);
        const HeightKey key{text, font, width};
        if (const auto it = heights_.constFind(key); it != heights_.constEnd())
            return it.value();
        const QFontMetricsF& fm = metrics_[size_t(font)];
        const double h = text.isEmpty() ? fm.height()
                                        : std::max(fm.height(), fm.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e7),
                                                                                Qt::TextWordWrap, text).height());
        if (heights_.size() >= kHeightsKept)
            heights_.clear();
        heights_.insert(key, h);
        return h;
    }

    // The width of a text on one line, at the reference page.
    double textWidth(const QFont& f, const QString& text) const
    {
        const QFontMetricsF& fm = metrics_[size_t(fontIndex(f))];
        double widest = 0;
        for (const QString& part : text.split(u'\n'))
            widest = std::max(widest, fm.horizontalAdvance(part));
        return widest;
    }

    // The font's place among those measured, its metrics made on first use.
    int fontIndex(const QFont& f) const
    {
        int font = 0;
        while (font < fonts_.size() && !(fonts_.at(font) == f))
            ++font;
        if (font == fonts_.size()) {
            fonts_ << f;
            metrics_.emplace_back(f, &ref_); // its engine found once, not at each text
        }
        return font;
    }

    struct HeightKey {
        QString text;
        int font;
        double width;
        bool operator==(const HeightKey& o) const { return font == o.font && width == o.width && text == o.text; }
        friend size_t qHash(const HeightKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.font, k.width); }
    };
    static constexpr qsizetype kHeightsKept = 50000;
    mutable QList<QFont> fonts_;
    mutable std::vector<QFontMetricsF> metrics_; // of each of fonts_ on the reference page
    mutable QHash<HeightKey, double> heights_;

    QString subst(const QString& text, int row) const
    {
        if (!text.contains(u'{'))
            return text;
        QString out;
        qsizetype last = 0;
        auto it = placeholder().globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            out += text.mid(last, m.capturedStart() - last);
            last = m.capturedEnd();
            const QString kind = m.captured(1);
            const QString name = m.captured(2).trimmed();
            if (kind == QLatin1String("@"))
                out += in_.formulas.value(vntext::fold(name));
            else if (kind == QLatin1String("#")) {
                const QString n = name.toLower();
                if (n == QLatin1String("page") || n == QLatin1String("pages"))
                    out += m.captured(0); // known once every page is laid out
                else if (n == QLatin1String("count"))
                    out += QString::number(in_.data.rowCount());
                else if (n == QLatin1String("day"))
                    out += in_.printDate.toString(QStringLiteral("dd"));
                else if (n == QLatin1String("month"))
                    out += in_.printDate.toString(QStringLiteral("MM"));
                else if (n == QLatin1String("year"))
                    out += in_.printDate.toString(QStringLiteral("yyyy"));
            } else if (row >= 0) {
                Column c;
                out += formatValue(in_.data.value(row, name), c);
            }
        }
        out += text.mid(last);
        return out;
    }

    // --- bands ---

    struct PlacedCell {
        QRectF rect;
        QString text;
        QFont font;
        int flags;
    };

    QList<PlacedCell> placeLine(const BandLine& l, int row, double* height) const
    {
        QList<PlacedCell> cells;
        // A labelled line whose value is blank (a rate on a slip in dong) goes.
        if (!l.showIf.isEmpty() && in_.formulas.value(vntext::fold(l.showIf)).trimmed().isEmpty()) {
            *height = 0;
            return {};
        }
        const double w = right_ - left_;
        const int n = l.cells.size();
        bool any = false;
        double h = 0;
        QStringList texts;
        QList<QFont> fonts;
        for (const TextCell& c : l.cells) {
            QString text = subst(c.text, row);
            if (c.style.upper || l.style.upper)
                text = text.toUpper();
            texts << text;
            fonts << font(c.style, l.style);
        }
        // A text on the left beside one on the right (a unit's name beside a
        // slip's number) takes what the right one leaves of the line, so
        // that it wraps only when the two do not fit side by side; the
        // right one never takes more than half the line.
        double rightWidth = w / 2;
        if (n == 2 && !l.columns && (l.cells.at(0).align & Qt::AlignLeft) && (l.cells.at(1).align & Qt::AlignRight)) {
            const double need = textWidth(fonts.at(1), texts.at(1)) + mmToDots(3);
            rightWidth = std::min(rightWidth, need);
        }
        for (int i = 0; i < n; ++i) {
            const TextCell& c = l.cells.at(i);
            const QString& text = texts.at(i);
            if (!text.trimmed().isEmpty())
                any = true;
            double x = left_, cw = w;
            if (l.columns) {
                // A long text wraps inside its own column, clear of the next.
                cw = w / n;
                x = left_ + i * cw;
                const double gap = std::min(mmToDots(l.gap), cw / 2);
                x += gap / 2;
                cw -= gap;
            } else if (n > 1 && !(c.align & Qt::AlignHCenter)) {
                cw = c.align & Qt::AlignRight ? rightWidth : w - rightWidth;
                if (c.align & Qt::AlignRight)
                    x = right_ - cw;
            }
            const QFont& f = fonts.at(i);
            const double th = textHeight(f, text, cw);
            h = std::max(h, th);
            cells << PlacedCell{QRectF(x, 0, cw, th), text, f, int(c.align | Qt::AlignTop | Qt::TextWordWrap)};
        }
        if (l.hideWhenEmpty && !any) {
            *height = 0;
            return {};
        }
        *height = h + mmToDots(l.spaceBefore);
        for (PlacedCell& c : cells)
            c.rect.moveTop(mmToDots(l.spaceBefore));
        return cells;
    }

    double bandHeight(const QList<BandLine>& band, int row) const
    {
        double total = 0;
        for (const BandLine& l : band) {
            double h = 0;
            placeLine(l, row, &h);
            total += h;
        }
        return total;
    }

    void emitBandAt(const QList<BandLine>& band, int row, double* y, RenderedPage& target, bool draw = true)
    {
        for (const BandLine& l : band) {
            double h = 0;
            const QList<PlacedCell> cells = placeLine(l, row, &h);
            for (const PlacedCell& c : draw ? cells : QList<PlacedCell>()) {
                DrawItem it;
                it.rect = c.rect.translated(0, *y);
                it.text = c.text;
                it.font = c.font;
                it.flags = c.flags;
                target.items << std::move(it);
            }
            *y += h;
        }
    }

    void emitBand(const QList<BandLine>& band, int row) { emitBandAt(band, row, &y_, page(), drawing()); }

    // --- pages ---

    RenderedPage& page()
    {
        if (all_)
            return doc_.pages.last();
        return drawing() ? current_ : scratch_;
    }

    // A page of a range is done: its footer and numbers, then it is handed
    // over. The sink may stop the pass.
    void handOver()
    {
        finishPage(current_, pages_ - 1, total_);
        if (sink_ && !sink_(pages_ - 1, current_))
            last_ = -1;
        current_.items.clear();
    }

    void newPage()
    {
        closeTable();
        if (!all_ && drawing())
            handOver();
        if (starts_ && pages_ > 0)
            starts_->push_back(boundary_);
        else if (starts_)
            starts_->push_back(Resume());
        ++pages_;
        if (all_)
            doc_.pages.append(RenderedPage());
        y_ = top_;
        if (pages_ == 1 && shown(QStringLiteral("RH")))
            emitBand(t_.title, in_.data.rowCount() == 0 ? -1 : 0);
        if (shown(QStringLiteral("PH")))
            emitBand(t_.pageHeader, -1);
        if (!cols_.isEmpty() && !tableEnded_ && (!tableStarted_ || t_.repeatHeader)) {
            if (!tableStarted_ && (pages_ > 1 || y_ > top_))
                y_ += mmToDots(2);
            tableStarted_ = true;
            columnHeader();
        }
        bodyStart_ = y_;
    }

    void ensureSpace(double h)
    {
        if (y_ + h > bottom_ && y_ > bodyStart_ + 0.5)
            newPage();
    }

    void finishPages()
    {
        const int total = doc_.pages.size();
        for (int i = 0; i < total; ++i)
            finishPage(doc_.pages[i], i, total);
    }

    // The page footer, and the page's number and the count of pages in its
    // texts; a count not known yet shows as an ellipsis.
    void finishPage(RenderedPage& p, int index, int total)
    {
        if (shown(QStringLiteral("PF"))) {
            double y = footerTop_;
            emitBandAt(t_.pageFooter, -1, &y, p);
        }
        const QString count = total >= 0 ? QString::number(total) : QStringLiteral("…");
        for (DrawItem& it : p.items)
            if (it.kind == DrawItem::Text && it.text.contains(u'{')) {
                it.text.replace(QStringLiteral("{#page}"), QString::number(index + 1), Qt::CaseInsensitive);
                it.text.replace(QStringLiteral("{#pages}"), count, Qt::CaseInsensitive);
            }
    }

    // --- table ---

    void layoutColumns()
    {
        for (Column c : t_.columns) {
            c.caption = subst(c.caption, -1);
            c.group = subst(c.group, -1);
            if (c.hideIfNoCaption && c.caption.trimmed().isEmpty())
                continue;
            cols_ << c;
        }
        double sum = 0;
        for (const Column& c : cols_)
            sum += c.width;
        const double scale = sum > 0 ? (right_ - left_) / mmToDots(sum) : 1;
        double x = left_;
        for (const Column& c : cols_) {
            const double w = mmToDots(c.width) * scale;
            colX_ << x;
            colW_ << w;
            x += w;
        }
    }

    double tableWidth() const { return colX_.isEmpty() ? 0 : colX_.last() + colW_.last() - left_; }

    void line(double x1, double y1, double x2, double y2, bool dotted = false)
    {
        if (!drawing())
            return;
        DrawItem it;
        it.kind = DrawItem::Line;
        it.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        it.penWidth = pen_;
        it.dotted = dotted;
        page().items << std::move(it);
    }

    void box(const QRectF& r)
    {
        line(r.left(), r.top(), r.right(), r.top());
        line(r.left(), r.bottom(), r.right(), r.bottom());
        line(r.left(), r.top(), r.left(), r.bottom());
        line(r.right(), r.top(), r.right(), r.bottom());
    }

    void cellText(const QRectF& r, const QString& text, const QFont& f, Qt::Alignment align,
                  DrawItem::Part part = DrawItem::Cell)
    {
        if (text.isEmpty() || !drawing())
            return;
        DrawItem it;
        it.part = part;
        it.rect = r.adjusted(pad_, pad_ * 0.6, -pad_, -pad_ * 0.6);
        it.text = text;
        it.font = f;
        it.flags = int(align | Qt::AlignVCenter | Qt::TextWordWrap);
        page().items << std::move(it);
    }

    double cellHeight(const QFont& f, const QString& text, double w) const
    {
        return textHeight(f, text, w - 2 * pad_) + pad_ * 1.2;
    }

    void closeTable()
    {
        if (lastWasDetail_ && pages_ > 0)
            line(left_, y_, left_ + tableWidth(), y_);
        lastWasDetail_ = false;
    }

    void columnHeader()
    {
        const QFont f = font(t_.headerStyle);
        const int n = cols_.size();
        bool twoRows = false, marks = false;
        for (const Column& c : cols_) {
            twoRows = twoRows || !c.group.isEmpty();
            marks = marks || !c.mark.isEmpty();
        }
        // Spans of adjacent columns sharing a group caption.
        struct Span { int from, to; };
        QList<Span> spans;
        for (int i = 0; i < n;) {
            int j = i;
            if (!cols_.at(i).group.isEmpty())
                while (j + 1 < n && cols_.at(j + 1).group == cols_.at(i).group)
                    ++j;
            spans << Span{i, j};
            i = j + 1;
        }
        auto spanWidth = [&](const Span& s) { return colX_.at(s.to) + colW_.at(s.to) - colX_.at(s.from); };
        double h1 = 0, h2 = 0, tall = 0;
        for (const Span& s : spans) {
            if (twoRows && !cols_.at(s.from).group.isEmpty()) {
                h1 = std::max(h1, cellHeight(f, cols_.at(s.from).group, spanWidth(s)));
                for (int i = s.from; i <= s.to; ++i)
                    h2 = std::max(h2, cellHeight(f, cols_.at(i).caption, colW_.at(i)));
            } else {
                tall = std::max(tall, cellHeight(f, cols_.at(s.from).caption, colW_.at(s.from)));
            }
        }
        if (tall > h1 + h2)
            h2 = tall - h1;
        const double markH = marks ? cellHeight(font(TextStyle{false, true}), QStringLiteral("A"), colW_.first()) : 0;
        const double y = y_;
        for (const Span& s : spans) {
            const Column& c = cols_.at(s.from);
            if (twoRows && !c.group.isEmpty()) {
                const QRectF top(colX_.at(s.from), y, spanWidth(s), h1);
                box(top);
                cellText(top, c.group, f, Qt::AlignHCenter, DrawItem::GroupCaption);
                for (int i = s.from; i <= s.to; ++i) {
                    const QRectF r(colX_.at(i), y + h1, colW_.at(i), h2);
                    box(r);
                    cellText(r, cols_.at(i).caption, f, Qt::AlignHCenter, DrawItem::Caption);
                }
            } else {
                const QRectF r(colX_.at(s.from), y, colW_.at(s.from), h1 + h2);
                box(r);
                cellText(r, c.caption, f, Qt::AlignHCenter, DrawItem::Caption);
            }
        }
        y_ = y + h1 + h2;
        if (marks) {
            const QFont mf = font(TextStyle{false, true});
            for (int i = 0; i < n; ++i) {
                const QRectF r(colX_.at(i), y_, colW_.at(i), markH);
                box(r);
                cellText(r, cols_.at(i).mark, mf, Qt::AlignHCenter, DrawItem::Mark);
            }
            y_ += markH;
        }
    }

    QString flagText(int row, const Column& c) const
    {
        QStringList set;
        for (const auto& f : c.flags) {
            const QVariant v = in_.data.value(row, f.first);
            if (v.isValid() && !v.isNull() && v.toDouble() != 0)
                set << f.second;
        }
        return set.join(QStringLiteral(", "));
    }

    TextStyle rowStyle(int row) const
    {
        TextStyle s;
        for (const RowRule& r : t_.rowRules)
            if (vntext::equalNoCase(in_.data.value(row, r.field).toString().trimmed(), r.equals)) {
                s.bold = s.bold || r.style.bold;
                s.italic = s.italic || r.style.italic;
                s.underline = s.underline || r.style.underline;
                if (r.style.size > 0)
                    s.size = r.style.size;
            }
        return s;
    }

    QStringList rowTexts(int row)
    {
        QStringList texts;
        for (const Column& c : cols_) {
            if (c.field == QLatin1String("#row"))
                texts << QString::number(rowNumber_ + 1);
            else if (!c.flags.isEmpty() && in_.data.fieldIndex(c.field) < 0)
                texts << flagText(row, c);
            else
                texts << formatValue(in_.data.value(row, c.field), c);
        }
        return texts;
    }

    // A row's height as the count measured it, when it did.
    bool countedHeight(int row, double* h) const
    {
        return !starts_ && plan_->rowHeights.get(row, h);
    }

    double detailHeight(int row, const QStringList& texts)
    {
        double h = 0;
        if (countedHeight(row, &h))
            return h;
        const QFont f = font(rowStyle(row));
        for (int i = 0; i < texts.size(); ++i)
            h = std::max(h, cellHeight(f, texts.at(i), colW_.at(i)));
        if (starts_) {
            // The pages drawn again find it here, not measuring its texts.
            RowHeights& known = plan_->rowHeights;
            if (known.empty())
                known.reset(std::max(0, in_.data.rowCount()));
            known.set(row, h);
        }
        return h;
    }

    void detail(int row)
    {
        const QStringList texts = rowTexts(row);
        const double h = detailHeight(row, texts);
        ensureSpace(h);
        const QFont f = font(rowStyle(row));
        const bool solid = t_.rowLines == QLatin1String("solid");
        for (int i = 0; i < texts.size(); ++i) {
            const QRectF r(colX_.at(i), y_, colW_.at(i), h);
            if (solid)
                box(r);
            else {
                line(r.left(), r.top(), r.left(), r.bottom());
                line(r.right(), r.top(), r.right(), r.bottom());
            }
            cellText(r, texts.at(i), f, cols_.at(i).align);
        }
        if (!solid && lastWasDetail_ && t_.rowLines == QLatin1String("dotted"))
            line(left_, y_, left_ + tableWidth(), y_, true);
        y_ += h;
        lastWasDetail_ = !solid;
        ++rowNumber_;
    }

    // A row across the table: a label over the columns before the first sum
    // column, then the sums (but those of the columns in `blank`).
    void summaryRow(const QString& label, const QList<double>* sums, const TextStyle& style, int keepRow,
                    const QSet<int>& blank = {})
    {
        const QFont f = font(style);
        int firstSum = cols_.size();
        if (sums)
            for (int i = 0; i < cols_.size(); ++i)
                if (cols_.at(i).sum) {
                    firstSum = i;
                    break;
                }
        QStringList texts;
        for (int i = firstSum; i < cols_.size(); ++i)
            texts << (cols_.at(i).sum && !blank.contains(i) ? formatValue(sums->at(i), cols_.at(i)) : QString());
        const double labelW = firstSum > 0 ? colX_.at(firstSum - 1) + colW_.at(firstSum - 1) - left_ : 0;
        double h = firstSum > 0 ? cellHeight(f, label, labelW) : 0;
        for (int i = firstSum; i < cols_.size(); ++i)
            h = std::max(h, cellHeight(f, texts.at(i - firstSum), colW_.at(i)));
        double need = h;
        if (keepRow >= 0) {
            double next = 0;
            if (!countedHeight(keepRow, &next))
                next = detailHeight(keepRow, rowTexts(keepRow));
            need += next;
        }
        ensureSpace(need);
        closeTable();
        if (firstSum > 0) {
            const QRectF r(left_, y_, labelW, h);
            box(r);
            cellText(r, label, f, Qt::AlignLeft);
        }
        for (int i = firstSum; i < cols_.size(); ++i) {
            const QRectF r(colX_.at(i), y_, colW_.at(i), h);
            box(r);
            cellText(r, texts.at(i - firstSum), f, cols_.at(i).align);
        }
        y_ += h;
    }

    bool sameKey(int a, int b, const QString& field) const
    {
        return vntext::equalNoCase(in_.data.value(a, field).toString().trimmed(),
                                   in_.data.value(b, field).toString().trimmed());
    }

public:
    const QHash<QString, double>& totals() const
    {
        // Once whole they are only read (by several passes at once).
        if (plan_->totalsWhole.load(std::memory_order_acquire))
            return *plan_->totals;
        if (plan_->totalsRun.valid())
            plan_->totalsRun.wait();
        // Summed here when no thread could be had for them.
        while (!totalsOn(std::numeric_limits<int>::max())) {
        }
        return *plan_->totals;
    }

    // The totals summed on a thread of their own (see Plan). The pass is set
    // up here, where the rows' field names are looked up.
    void sumTotalsAside()
    {
        const Plan& p = *plan_;
        if (t_.computedRows.isEmpty() || p.totalsRun.valid() || totalsOn(0))
            return;
        try {
            p.totalsRun = std::async(std::launch::async, [this, &p] {
                // One pass for every total: each row's cells read once, in
                // place, every sum added in the rows' order.
                while (!p.stopTotals.load(std::memory_order_relaxed) && !addRows(*p.totalsPass, 4096)) {
                }
                if (!p.stopTotals.load())
                    totalsOn(0); // every row is in: the totals are made whole
            });
        } catch (const std::system_error&) {
            // No thread: the totals are summed alongside the count.
        }
    }

    bool summingAside() const { return plan_->totalsRun.valid(); }

    // Adds at most `rows` rows to the named totals; true once they are whole.
    bool totalsOn(int rows) const
    {
        const Plan& p = *plan_;
        if (p.totals)
            return true;
        if (!p.totalsPass) {
            Plan::TotalsPass pass;
            QStringList fields;
            const auto slot = [&](const QString& f) {
                const qsizetype i = fields.indexOf(f);
                if (i >= 0)
                    return int(i);
                fields << f;
                return int(fields.size() - 1);
            };
            for (auto it = t_.totals.constBegin(); it != t_.totals.constEnd(); ++it) {
                const RowCondition& where = it.value().where;
                int cond = -1;
                if (!where.isEmpty()) {
                    for (int c = 0; c < pass.conditions.size() && cond < 0; ++c)
                        if (sameCondition(pass.conditions.at(c).where, where))
                            cond = c;
                    if (cond < 0) {
                        Plan::Condition c{where, {}};
                        for (const RowTest& t : where.tests)
                            c.places << slot(t.field);
                        pass.conditions << c;
                        cond = int(pass.conditions.size() - 1);
                    }
                }
                pass.readings << Plan::Reading{
                    it.key(), in_.data.fieldIndex(it.value().field) >= 0 ? slot(it.value().field) : -1, cond};
            }
            for (const QString& f : fields)
                pass.cols << in_.data.fieldIndex(f);
            pass.sums = QList<double>(pass.readings.size(), 0.0);
            pass.cells = QList<db::PackedCell>(fields.size());
            pass.met = QList<signed char>(pass.conditions.size(), -1);
            p.totalsPass = std::move(pass);
        }
        Plan::TotalsPass& pass = *p.totalsPass;
        if (!addRows(pass, rows))
            return false;
        QHash<QString, double> out;
        for (int k = 0; k < pass.readings.size(); ++k)
            out.insert(pass.readings.at(k).name, pass.sums.at(k));
        // A formula holding a number (an opening balance the caller computed)
        // may stand in an expression as well; a total of that name wins.
        for (auto it = in_.formulas.constBegin(); it != in_.formulas.constEnd(); ++it) {
            bool ok = false;
            const double d = it.value().trimmed().toDouble(&ok);
            if (ok && !out.contains(it.key()))
                out.insert(it.key(), d);
        }
        p.totals = std::move(out);
        p.totalsPass.reset();
        p.totalsWhole.store(true, std::memory_order_release);
        return true;
    }

    // Adds at most `rows` rows to the sums of a pass; true once every row is in.
    bool addRows(Plan::TotalsPass& pass, int rows) const
    {
        const int all = pass.readings.isEmpty() ? 0 : in_.data.rowCount();
        const int end = int(std::min<qint64>(all, qint64(pass.next) + rows));
        for (; pass.next < end; ++pass.next) {
            in_.data.cells(pass.next, pass.cols, pass.cells.data());
            const auto value = [&](int f) -> const db::PackedCell& { return pass.cells.at(f); };
            pass.met.fill(-1);
            for (int k = 0; k < pass.readings.size(); ++k) {
                const Plan::Reading& rd = pass.readings.at(k);
                if (rd.sum < 0)
                    continue;
                if (rd.condition >= 0) {
                    signed char& met = pass.met[rd.condition];
                    if (met < 0) {
                        const Plan::Condition& c = pass.conditions.at(rd.condition);
                        met = meetsEach(c.where, [&](int i) -> const db::PackedCell& { return value(c.places.at(i)); }) ? 1 : 0;
                    }
                    if (!met)
                        continue;
                }
                double d;
                if (numberOf(value(rd.sum), &d))
                    pass.sums[k] += d;
            }
        }
        return pass.next >= all;
    }

private:
    // A row of cells computed from the named totals: its label spans the
    // columns before the first column that any computed row fills.
    void computedRow(const ComputedRow& cr, const QHash<QString, double>& totals)
    {
        int first = cols_.size();
        for (const ComputedRow& any : t_.computedRows + QList<ComputedRow>{cr})
            for (const auto& cell : any.cells)
                for (int i = 0; i < cols_.size(); ++i)
                    if (vntext::equalNoCase(cols_.at(i).field, cell.first))
                        first = std::min(first, i);
        QStringList texts;
        for (int i = first; i < cols_.size(); ++i) {
            QString t;
            for (const auto& cell : cr.cells)
                if (vntext::equalNoCase(cols_.at(i).field, cell.first)) {
                    Column c = cols_.at(i);
                    if (c.format.isEmpty() || c.format == QLatin1String("text"))
                        c.format = QStringLiteral("amount");
                    t = formatValue(Expression(cell.second, totals).value(), c);
                }
            texts << t;
        }
        const QFont f = font(cr.style);
        const QString label = subst(cr.label, -1);
        const double labelW = first > 0 ? colX_.at(first - 1) + colW_.at(first - 1) - left_ : 0;
        double h = first > 0 ? cellHeight(f, label, labelW) : 0;
        for (int i = first; i < cols_.size(); ++i)
            h = std::max(h, cellHeight(f, texts.at(i - first), colW_.at(i)));
        ensureSpace(h);
        closeTable();
        if (first > 0) {
            const QRectF r(left_, y_, labelW, h);
            box(r);
            cellText(r, label, f, Qt::AlignLeft);
        }
        for (int i = first; i < cols_.size(); ++i) {
            const QRectF r(colX_.at(i), y_, colW_.at(i), h);
            box(r);
            cellText(r, texts.at(i - first), f, cols_.at(i).align);
        }
        y_ += h;
    }

    // One printed row: the footers of the groups it closes, the computed
    // rows due before it, the headers of the groups it opens, the row itself
    // and its figures added to the sums.
    void bodyStep(int k)
    {
        const QList<int>& printed = plan_->printed;
        const int ng = t_.groups.size();
        const int nc = cols_.size();
        const int r = printed.at(k);
        int level = 0;
        if (k > 0) {
            const int prev = printed.at(k - 1);
            level = ng;
            for (int g = 0; g < ng; ++g)
                if (!sameKey(r, prev, t_.groups.at(g).field)) {
                    level = g;
                    break;
                }
            for (int g = ng - 1; g >= level; --g) {
                groupFooter(g, prev, sums_[g]);
                sums_[g].fill(0.0);
            }
        }
        for (int i = 0; i < t_.computedRows.size(); ++i)
            if (!computedDone_.at(i) && !t_.computedRows.at(i).before.isEmpty() &&
                meets(in_.data, r, t_.computedRows.at(i).before)) {
                computedRow(t_.computedRows.at(i), totals());
                computedDone_[i] = true;
            }
        for (int g = level; g < ng; ++g) {
            if (t_.groups.at(g).newPage && k > 0)
                newPage();
            groupHeader(g, r, showDetail_);
        }
        if (showDetail_)
            detail(r);
        for (int i = 0; i < nc; ++i)
            if (cols_.at(i).sum) {
                bool ok = false;
                const QVariant v = in_.data.value(r, cols_.at(i).field);
                double d = v.toDouble(&ok);
                if (!ok)
                    d = 0;
                for (int g = 0; g <= ng; ++g)
                    sums_[g][i] += d;
            }
    }

    // After the last row: the last footers, the total, the computed rows
    // still due and the report's closing band.
    void tail()
    {
        if (!cols_.isEmpty()) {
            const QList<int>& printed = plan_->printed;
            const int ng = t_.groups.size();
            const int rows = printed.size();
            if (rows > 0)
                for (int g = ng - 1; g >= 0; --g)
                    groupFooter(g, printed.last(), sums_[g]);
            if (!t_.totalLabel.isEmpty()) {
                TextStyle bold;
                bold.bold = true;
                summaryRow(subst(t_.totalLabel, rows > 0 ? printed.last() : -1), &sums_[ng], bold, -1);
            }
            for (int i = 0; i < t_.computedRows.size(); ++i)
                if (!computedDone_.at(i))
                    computedRow(t_.computedRows.at(i), totals());
            tableEnded_ = true;
        }
        closeTable();
        if (shown(QStringLiteral("RF")) && !t_.summary.isEmpty()) {
            const int last = in_.data.rowCount() - 1;
            ensureSpace(bandHeight(t_.summary, last));
            emitBand(t_.summary, last);
        }
    }

    bool groupBlank(int g, int row) const
    {
        const Group& grp = t_.groups.at(g);
        return grp.hideWhenEmpty && in_.data.value(row, grp.field).toString().trimmed().isEmpty();
    }

    void groupHeader(int g, int row, bool keepWithRow)
    {
        const Group& grp = t_.groups.at(g);
        if (groupBlank(g, row))
            return;
        QString text;
        if (!grp.labels.isEmpty()) {
            QStringList key;
            for (const QString& f : grp.labelBy.isEmpty() ? QStringList{grp.field} : grp.labelBy)
                key << in_.data.value(row, f).toString().trimmed();
            text = grp.labels.value(key.join(u'/'));
            if (text.isEmpty())
                return;
        } else {
            text = subst(grp.header.isEmpty() ? QStringLiteral("{%1}").arg(grp.field) : grp.header, row);
        }
        if (marks_)
            *marks_ << GroupMark{text, g, pages_ - 1};
        if (!shown(QStringLiteral("GH%1").arg(g + 1)))
            return;
        TextStyle bold;
        bold.bold = true;
        summaryRow(text, nullptr, bold, keepWithRow ? row : -1);
        if (marks_)
            marks_->last().page = pages_ - 1;
    }

    void groupFooter(int g, int row, const QList<double>& sums)
    {
        if (!shown(QStringLiteral("GF%1").arg(g + 1)) || groupBlank(g, row))
            return;
        const Group& grp = t_.groups.at(g);
        TextStyle s;
        s.bold = true;
        s.italic = g > 0;
        // The columns the closing row fills hold balances: summed on the
        // footer they would read as one, so the footer leaves them blank.
        QSet<int> balances;
        for (const auto& cell : grp.closingCells)
            for (int i = 0; i < cols_.size(); ++i)
                if (vntext::equalNoCase(cols_.at(i).field, cell.first))
                    balances.insert(i);
        summaryRow(subst(grp.footer, row), &sums, s, -1, balances);
        if (grp.closingCells.isEmpty())
            return;
        QHash<QString, double> byField;
        for (int i = 0; i < cols_.size() && i < sums.size(); ++i)
            if (cols_.at(i).sum)
                byField.insert(vntext::fold(cols_.at(i).field), sums.at(i));
        ComputedRow closing;
        closing.label = subst(grp.closingLabel, row);
        closing.cells = grp.closingCells;
        closing.style = s;
        computedRow(closing, byField);
    }
};

} // namespace

Document layoutReport(const LayoutInput& in)
{
    Template empty;
    LayoutInput copy;
    if (!in.tpl) {
        copy = in;
        copy.tpl = &empty;
        return Builder(copy, nullptr).run();
    }
    return Builder(in, nullptr).run();
}


struct PagedLayout::Impl {
    Template tpl;
    LayoutInput in;
    std::shared_ptr<const Plan> plan;
    std::unique_ptr<Builder> counter; // the count, going on in steps
    std::vector<Resume> starts;       // where each page counted begins
    QList<GroupMark> marks;
    Document frame;                   // the page's size and the title
    int cachedIndex = -1;             // the page last laid out, kept for a redraw
    int cachedTotal = -1;
    RenderedPage cached;

    int total() const { return counter->done() ? int(starts.size()) : -1; }
};

PagedLayout::PagedLayout(const Template& tpl, const LayoutInput& in) : d_(std::make_unique<Impl>())
{
    d_->tpl = tpl;
    d_->in = in;
    d_->in.tpl = &d_->tpl;
    d_->plan = std::make_shared<const Plan>();
    d_->counter = std::make_unique<Builder>(d_->in, d_->plan);
    d_->counter->countInto(&d_->starts, &d_->marks);
    d_->frame = d_->counter->frame();
    d_->counter->sumTotalsAside();
}

PagedLayout::~PagedLayout()
{
    // The totals' thread uses the counter: it stops before anything goes.
    d_->plan->stopTotals = true;
    if (d_->plan->totalsRun.valid())
        d_->plan->totalsRun.wait();
}

QSizeF PagedLayout::pageSize() const { return d_->frame.pageSize; }
QPageSize::PageSizeId PagedLayout::pageSizeId() const { return d_->frame.pageSizeId; }
QPageLayout::Orientation PagedLayout::orientation() const { return d_->frame.orientation; }
QString PagedLayout::title() const { return d_->frame.title; }
int PagedLayout::rowCount() const { return d_->in.data.rowCount(); }

bool PagedLayout::countOn(qint64 steps)
{
    // The named totals are summed alongside, a few rows a step, so that the
    // end of the count does not wait for them all at once.
    if (!d_->tpl.computedRows.isEmpty() && !d_->counter->summingAside())
        d_->counter->totalsOn(int(std::min<qint64>(steps, 1 << 20)) * 4);
    return d_->counter->advance(steps);
}

bool PagedLayout::counted() const { return d_->counter->done(); }
int PagedLayout::pagesCounted() const { return int(d_->starts.size()); }

double PagedLayout::countProgress() const
{
    return d_->counter->progress();
}

const QList<GroupMark>& PagedLayout::groupTree() const { return d_->marks; }

RenderedPage PagedLayout::page(int index)
{
    if (index < 0)
        return {};
    // Where the page begins must be known.
    while (!counted() && pagesCounted() <= index)
        countOn(64);
    if (index >= pagesCounted())
        return {};
    const int total = d_->total();
    if (d_->cachedIndex == index && d_->cachedTotal == total)
        return d_->cached;
    RenderedPage out;
    Builder b(d_->in, d_->plan);
    b.drawRange(index, index, total, &d_->starts.at(index), [&](int, RenderedPage& p) {
        out = std::move(p);
        return false;
    });
    d_->cachedIndex = index;
    d_->cachedTotal = total;
    d_->cached = out;
    return out;
}

namespace {
// The pages of a pass laid out on several threads at once, in runs of a few
// pages each from where the run's first page begins, and handed over in
// their order. A run is begun only while few enough are waiting to be
// handed over, so that the pages in hand stay a few a thread.
class PageRelay {
public:
    PageRelay(int first, int last, int perRun, int ahead)
        : first_(first), last_(last), perRun_(perRun), ahead_(ahead), runs_((last - first) / perRun + 1)
    {
    }

    // A thread's share: the next run not begun, or false when none is left
    // (or the pass is stopped).
    bool nextRun(int* from, int* to, int* run)
    {
        std::unique_lock<std::mutex> hold(lock_);
        handed_.wait(hold, [&] { return stop_ || next_ >= runs_ || next_ < base_ + ahead_; });
        if (stop_ || next_ >= runs_)
            return false;
        *run = next_++;
        while (int(waiting_.size()) <= *run - base_)
            waiting_.emplace_back();
        *from = first_ + *run * perRun_;
        *to = std::min(last_, *from + perRun_ - 1);
        return true;
    }

    // A page of a run laid out; false once the pass is stopped.
    bool put(int run, int index, RenderedPage& page)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (stop_)
                return false;
            waiting_[size_t(run - base_)].pages.emplace_back(index, std::move(page));
        }
        laid_.notify_one();
        return true;
    }

    void runDone(int run)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (stop_)
                return;
            waiting_[size_t(run - base_)].done = true;
        }
        laid_.notify_one();
    }

    // On the calling thread: each page in its order to `take`, until the
    // last or until `take` says no.
    void handOver(const std::function<bool(int, const RenderedPage&)>& take)
    {
        for (;;) {
            std::pair<int, RenderedPage> page;
            {
                std::unique_lock<std::mutex> hold(lock_);
                for (;;) {
                    if (base_ >= runs_)
                        return;
                    if (!waiting_.empty() && !waiting_.front().pages.empty())
                        break;
                    if (!waiting_.empty() && waiting_.front().done) {
                        waiting_.pop_front();
                        ++base_;
                        handed_.notify_all();
                        continue;
                    }
                    laid_.wait(hold);
                }
                page = std::move(waiting_.front().pages.front());
                waiting_.front().pages.pop_front();
            }
            if (!take(page.first, page.second)) {
                stop();
                return;
            }
        }
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        handed_.notify_all();
    }

private:
    struct Run {
        std::deque<std::pair<int, RenderedPage>> pages;
        bool done = false;
    };
    const int first_, last_, perRun_, ahead_, runs_;
    std::mutex lock_;
    std::condition_variable laid_, handed_;
    std::deque<Run> waiting_; // the runs from `base_` on, begun
    int base_ = 0;            // the first run not handed over whole
    int next_ = 0;            // the next run to begin
    bool stop_ = false;
};

// The threads a pass lays its pages out on when the machine decides: one
// left to whoever takes the pages (the PDF writer has its own besides); a
// few are enough to keep the writer busy, more only hold memory.
constexpr int kMostThreads = 4;
} // namespace

int PagedLayout::machineThreads()
{
    return std::clamp(QThread::idealThreadCount() - 1, 1, kMostThreads);
}

namespace {
// Pages a run: small enough that the first pages come soon and the threads
// share the last ones evenly, large enough that beginning a run (a step
// laid out again) costs little.
constexpr int kPagesPerRun = 4;
} // namespace

void PagedLayout::eachPage(const std::function<bool(int, const RenderedPage&)>& take, int first, int last,
                           int threads)
{
    countAll();
    const int n = pagesCounted();
    first = std::max(0, first);
    if (last < 0 || last >= n)
        last = n - 1;
    if (first > last)
        return;
    if (threads <= 0)
        threads = machineThreads();
    threads = std::min(threads, (last - first) / kPagesPerRun + 1);
    if (threads > 1) {
        // What the passes share is only read from here on: the named totals
        // are made whole first, and each pass has its own copy of the input
        // (its look-ups of the fields' names are its own).
        if (!d_->tpl.computedRows.isEmpty())
            d_->counter->totals();
        std::vector<LayoutInput> inputs(size_t(threads), d_->in);
        PageRelay relay(first, last, kPagesPerRun, 2 * threads);
        std::vector<std::thread> running;
        // The threads end with the pass, however it ends (`take` may throw).
        struct Ending {
            PageRelay& relay;
            std::vector<std::thread>& running;
            ~Ending()
            {
                relay.stop();
                for (std::thread& t : running)
                    t.join();
            }
        } ending{relay, running};
        const auto work = [this, &relay, n](const LayoutInput* in) {
            std::optional<Builder> b;
            int from = 0, to = 0, run = 0;
            while (relay.nextRun(&from, &to, &run)) {
                if (!b)
                    b.emplace(*in, d_->plan);
                bool going = true;
                b->drawRange(from, to, n, &d_->starts.at(size_t(from)), [&](int index, RenderedPage& p) {
                    return going = relay.put(run, index, p);
                });
                if (!going)
                    return;
                relay.runDone(run);
            }
        };
        try {
            for (int i = 0; i < threads; ++i)
                running.emplace_back([&work](const LayoutInput* in) {
                    work(in);
                    // Its heap goes back once whoever took the pages lets
                    // them go (the PDF writer's end).
                    leaveHeapHandle();
                }, &inputs[size_t(i)]);
        } catch (const std::system_error&) {
            // Fewer threads than asked: those there share the runs.
        }
        if (!running.empty()) {
            relay.handOver(take);
            return;
        }
    }
    Builder b(d_->in, d_->plan);
    b.drawRange(first, last, n, &d_->starts.at(first),
                [&](int index, RenderedPage& p) { return take(index, p); });
}

Document PagedLayout::whole(int threads)
{
    countAll();
    Document doc = d_->frame;
    doc.groupTree = d_->marks;
    eachPage([&](int, const RenderedPage& p) {
        doc.pages << p;
        return true;
    }, 0, -1, threads);
    return doc;
}

void paintPage(QPainter& p, const Document& doc, int page)
{
    if (page < 0 || page >= doc.pages.size())
        return;
    paintPage(p, doc.pages.at(page));
}

namespace {
// A line as drawn: boxes side by side share their edges, drawn once.
struct LineKey {
    double x1, y1, x2, y2, pen;
    bool dotted;
    bool operator==(const LineKey& o) const
    {
        return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && pen == o.pen && dotted == o.dotted;
    }
    friend size_t qHash(const LineKey& k, size_t seed = 0)
    {
        return qHashMulti(seed, k.x1, k.y1, k.x2, k.y2, k.pen, k.dotted);
    }
};
} // namespace

void drawPage(const RenderedPage& page, PageCanvas& canvas)
{
    // A printer's or a PDF file's output states every change of pen and
    // font, and each drawing call has its own set-up there: the texts come
    // first, and the lines at the end of the page, those of one pen in one
    // call (black on black, the order does not show).
    struct PenLines {
        double width;
        bool dotted;
        QList<QLineF> lines;
    };
    QList<PenLines> byPen;
    QSet<LineKey> drawn; // boxes side by side share their edges, drawn once
    for (const DrawItem& it : page.items) {
        if (it.kind == DrawItem::Line) {
            const QPointF a = it.rect.topLeft(), b = it.rect.bottomRight();
            const LineKey key{a.x(), a.y(), b.x(), b.y(), it.penWidth, it.dotted};
            if (drawn.contains(key))
                continue;
            drawn.insert(key);
            auto pen = std::find_if(byPen.begin(), byPen.end(),
                                    [&](const PenLines& l) { return l.width == it.penWidth && l.dotted == it.dotted; });
            if (pen == byPen.end()) {
                byPen.append(PenLines{it.penWidth, it.dotted, {}});
                pen = byPen.end() - 1;
            }
            pen->lines.append(QLineF(a, b));
        } else {
            canvas.text(it.rect, it.flags, it.text, it.font);
        }
    }
    for (const PenLines& l : byPen)
        canvas.lines(l.lines, l.width, l.dotted);
}

void paintPage(QPainter& p, const RenderedPage& page)
{
    // The font is set only when it changes, the texts are drawn with the
    // lines' pen (a text takes only its colour, black either way).
    struct Painter : PageCanvas {
        QPainter& p;
        const QFont* font = nullptr;
        bool penSet = false;
        explicit Painter(QPainter& painter) : p(painter) {}
        void text(const QRectF& r, int flags, const QString& text, const QFont& f) override
        {
            if (!penSet) {
                p.setPen(Qt::black);
                penSet = true;
            }
            if (!font || !(*font == f)) {
                p.setFont(f);
                font = &f;
            }
            p.drawText(r, flags, text);
        }
        void lines(const QList<QLineF>& lines, double width, bool dotted) override
        {
            p.setPen(QPen(Qt::black, width, dotted ? Qt::DotLine : Qt::SolidLine, Qt::SquareCap));
            p.drawLines(lines);
        }
    };
    p.save();
    Painter painter(p);
    drawPage(page, painter);
    p.restore();
}

} // namespace report
