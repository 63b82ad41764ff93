/*
 * Turns the JSON text of a report layout into a Template that holds the page setup, formulas, text
 * bands, table and section switches. parseTemplate walks the root object once, and small helpers
 * each convert one JSON shape: a style, a cell, a line, a band or a row condition. They share no
 * changing state and report no errors; a missing or wrongly typed value becomes a default or an
 * empty value. Only broken JSON, a root that is not an object or an unknown page size makes the
 * parse fail. Display texts are put into Unicode NFC on the way in, while field names and SQL are
 * kept as written.
 */
#include "platform/report/reporttemplate.h"
#include "platform/text/vntext.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>

namespace report {
namespace {

// Anything that is not a known word, including a missing key or a number (toString() gives "" for
// both), yields the caller's default.
Qt::Alignment alignOf(const QJsonValue& v, Qt::Alignment def)
{
    const QString a = v.toString().toLower();
    if (a == QLatin1String("left"))
        return Qt::AlignLeft;
    if (a == QLatin1String("center") || a == QLatin1String("centre"))
        return Qt::AlignHCenter;
    if (a == QLatin1String("right"))
        return Qt::AlignRight;
    return def;
}

// Overlays the keys present in o on the style passed in, so an absent key keeps the inherited
// setting. A key that is present always wins, even with the wrong type: "bold": "yes" gives false,
// because toBool() accepts only real booleans.
TextStyle styleOf(const QJsonObject& o, TextStyle s = {})
{
    if (o.contains(QLatin1String("bold")))
        s.bold = o.value(QLatin1String("bold")).toBool();
    if (o.contains(QLatin1String("italic")))
        s.italic = o.value(QLatin1String("italic")).toBool();
    if (o.contains(QLatin1String("underline")))
        s.underline = o.value(QLatin1String("underline")).toBool();
    if (o.contains(QLatin1String("upper")))
        s.upper = o.value(QLatin1String("upper")).toBool();
    if (o.contains(QLatin1String("size")))
        s.size = o.value(QLatin1String("size")).toDouble();
    if (o.contains(QLatin1String("font")))
        s.family = o.value(QLatin1String("font")).toString();
    return s;
}

// A cell is either a plain string or an object with text, alignment and style. def is the
// alignment of the slot the cell stands in, used when the object names none.
TextCell cellOf(const QJsonValue& v, Qt::Alignment def)
{
    TextCell c;
    c.align = def;
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        c.text = o.value(QLatin1String("text")).toString();
        c.align = alignOf(o.value(QLatin1String("align")), def);
        c.style = styleOf(o);
    } else {
        c.text = v.toString();
    }
    // NFC gives one stored form to text typed with combining marks and to the same text typed with
    // precomposed letters. Both branches above pass through here.
    c.text = vntext::nfc(c.text);
    return c;
}

// Accepts three forms: a bare value as one left-aligned cell, an object with "cells" as columns,
// or an object with any of "text", "left", "center" and "right". For example {"left": "A",
// "right": "B"} gives two cells, aligned left and right, with columns not set here.
BandLine lineOf(const QJsonValue& v)
{
    BandLine l;
    if (!v.isObject()) {
        l.cells << cellOf(v, Qt::AlignLeft);
        return l;
    }
    const QJsonObject o = v.toObject();
    l.style = styleOf(o);
    l.spaceBefore = o.value(QLatin1String("spaceBefore")).toDouble();
    l.hideWhenEmpty = o.value(QLatin1String("hideWhenEmpty")).toBool();
    l.showIf = o.value(QLatin1String("showIf")).toString().trimmed();
    // "cells" takes precedence: the early return means "text", "left", "center" and "right" on the
    // same line are not read. A negative gap is raised to 0.
    if (o.contains(QLatin1String("cells"))) {
        l.columns = true;
        l.gap = std::max(0.0, o.value(QLatin1String("gap")).toDouble());
        for (const QJsonValue& c : o.value(QLatin1String("cells")).toArray())
            l.cells << cellOf(c, Qt::AlignHCenter);
        return l;
    }
    // The line object itself is passed as the cell, so its "align" applies to the text and its
    // style keys land on both the line and the cell.
    if (o.contains(QLatin1String("text")))
        l.cells << cellOf(o, Qt::AlignLeft);
    if (o.contains(QLatin1String("left")))
        l.cells << cellOf(o.value(QLatin1String("left")), Qt::AlignLeft);
    if (o.contains(QLatin1String("center")))
        l.cells << cellOf(o.value(QLatin1String("center")), Qt::AlignHCenter);
    if (o.contains(QLatin1String("right")))
        l.cells << cellOf(o.value(QLatin1String("right")), Qt::AlignRight);
    return l;
}

// A missing key or a value that is not an array gives an empty band, since toArray() then returns
// an empty array.
QList<BandLine> bandOf(const QJsonValue& v)
{
    QList<BandLine> band;
    for (const QJsonValue& l : v.toArray())
        band << lineOf(l);
    return band;
}

// Writes *id only on a match, so the caller's default survives a failure. The map's keys are lower
// case to match the folded name; a new size must be added the same way.
bool pageSizeOf(const QString& name, QPageSize::PageSizeId* id)
{
    static const QHash<QString, QPageSize::PageSizeId> sizes{
        {QStringLiteral("a3"), QPageSize::A3}, {QStringLiteral("a4"), QPageSize::A4},
        {QStringLiteral("a5"), QPageSize::A5}, {QStringLiteral("letter"), QPageSize::Letter}};
    const auto it = sizes.constFind(name.toLower());
    if (it == sizes.constEnd())
        return false;
    *id = it.value();
    return true;
}

// Reads {"all": [...]} or {"any": [...]}; when both are present, "any" replaces "all". A missing
// condition comes back with no tests.
RowCondition conditionOf(const QJsonValue& v)
{
    RowCondition c;
    const QJsonObject o = v.toObject();
    QJsonArray tests = o.value(QLatin1String("all")).toArray();
    if (o.contains(QLatin1String("any"))) {
        c.any = true;
        tests = o.value(QLatin1String("any")).toArray();
    }
    for (const QJsonValue& tv : tests) {
        const QJsonObject to = tv.toObject();
        RowTest t;
        t.field = to.value(QLatin1String("field")).toString();
        // The presence of a key picks the kind of test, in this order, and the values of "empty"
        // and "nonZero" are not read. To invert a test use "not": {"field": "X", "empty": true,
        // "not": true} is an Empty test with negate set.
        if (to.contains(QLatin1String("empty")))
            t.kind = RowTest::Empty;
        else if (to.contains(QLatin1String("nonZero")))
            t.kind = RowTest::NonZero;
        else if (to.contains(QLatin1String("equals"))) {
            t.kind = RowTest::Equals;
            t.value = vntext::nfc(to.value(QLatin1String("equals")).toString());
        } else if (to.contains(QLatin1String("length"))) {
            t.kind = RowTest::Length;
            t.length = to.value(QLatin1String("length")).toInt();
        }
        t.negate = to.value(QLatin1String("not")).toBool();
        // A test without a field has nothing to look at and is dropped, so a condition can end up
        // with fewer tests than were written.
        if (!t.field.isEmpty())
            c.tests << t;
    }
    return c;
}

} // namespace

// Builds into a local Template and moves it to *out only at the end, so a failed parse leaves the
// caller's object untouched. error may be null; out must not be.
bool parseTemplate(const QByteArray& json, Template* out, QString* error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = pe.error != QJsonParseError::NoError
                         ? pe.errorString() + QStringLiteral(" (offset %1)").arg(pe.offset)
                         : QStringLiteral("not a JSON object");
        return false;
    }
    const QJsonObject root = doc.object();
    Template t;

    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    // A page without "size" keeps the default, but a size that is present must be known: "size": 4
    // is not a string, reads as "" and fails the parse.
    if (page.contains(QLatin1String("size")) && !pageSizeOf(page.value(QLatin1String("size")).toString(), &t.pageSize)) {
        if (error)
            *error = QStringLiteral("unknown page size %1").arg(page.value(QLatin1String("size")).toString());
        return false;
    }
    if (page.value(QLatin1String("orientation")).toString().toLower() == QLatin1String("landscape"))
        t.orientation = QPageLayout::Landscape;
    const QJsonObject m = page.value(QLatin1String("margins")).toObject();
    // Passing the current value as the fallback keeps the Template's own default for each margin
    // that is absent or not a number.
    t.marginLeft = m.value(QLatin1String("left")).toDouble(t.marginLeft);
    t.marginRight = m.value(QLatin1String("right")).toDouble(t.marginRight);
    t.marginTop = m.value(QLatin1String("top")).toDouble(t.marginTop);
    t.marginBottom = m.value(QLatin1String("bottom")).toDouble(t.marginBottom);

    const QJsonObject font = root.value(QLatin1String("font")).toObject();
    t.fontFamily = font.value(QLatin1String("family")).toString(t.fontFamily);
    t.fontSize = font.value(QLatin1String("size")).toDouble(t.fontSize);
    if (t.fontSize <= 0)
        t.fontSize = 9;
    t.cellPadding = root.value(QLatin1String("cellPadding")).toDouble(t.cellPadding);
    t.lineWidth = root.value(QLatin1String("lineWidth")).toDouble(t.lineWidth);

    // An object value is a formula whose text comes from SQL; any other value is taken as literal
    // text. Names are trimmed and folded, so lookups in either map must use the folded name.
    const QJsonObject formulas = root.value(QLatin1String("formulas")).toObject();
    for (auto it = formulas.begin(); it != formulas.end(); ++it) {
        const QString key = vntext::fold(it.key().trimmed());
        if (it.value().isObject())
            t.formulaSql.insert(key, it.value().toObject().value(QLatin1String("sql")).toString());
        else
            t.formulas.insert(key, vntext::nfc(it.value().toString()));
    }
    t.sourceSql = root.value(QLatin1String("source")).toObject().value(QLatin1String("sql")).toString();

    t.title = bandOf(root.value(QLatin1String("title")));
    t.pageHeader = bandOf(root.value(QLatin1String("pageHeader")));
    t.summary = bandOf(root.value(QLatin1String("summary")));
    t.pageFooter = bandOf(root.value(QLatin1String("pageFooter")));

    const QJsonObject table = root.value(QLatin1String("table")).toObject();
    for (const QJsonValue& cv : table.value(QLatin1String("columns")).toArray()) {
        const QJsonObject c = cv.toObject();
        Column col;
        col.field = c.value(QLatin1String("field")).toString();
        col.caption = vntext::nfc(c.value(QLatin1String("caption")).toString());
        col.group = vntext::nfc(c.value(QLatin1String("group")).toString());
        col.mark = vntext::nfc(c.value(QLatin1String("mark")).toString());
        col.width = c.value(QLatin1String("width")).toDouble(col.width);
        if (col.width <= 0)
            col.width = 1;
        col.format = c.value(QLatin1String("format")).toString().toLower();
        // The format must be read and lowered before this, because it decides two later defaults.
        // "Amount" becomes "amount", which aligns right and blanks zeros; "number" aligns right
        // but keeps zeros; other formats align left.
        const bool numeric = col.format == QLatin1String("amount") || col.format == QLatin1String("number");
        col.align = alignOf(c.value(QLatin1String("align")), numeric ? Qt::AlignRight : Qt::AlignLeft);
        // -1 marks decimals that are absent or not a whole number, which keeps them apart from an
        // explicit 0.
        col.decimals = c.value(QLatin1String("decimals")).toInt(-1);
        col.scale = c.value(QLatin1String("scale")).toDouble(1);
        if (col.scale == 0)
            col.scale = 1;
        col.blankZero = c.value(QLatin1String("blankZero")).toBool(col.format == QLatin1String("amount"));
        col.sum = c.value(QLatin1String("sum")).toBool();
        col.hideIfNoCaption = c.value(QLatin1String("hideIfNoCaption")).toBool();
        for (const QJsonValue& fv : c.value(QLatin1String("flags")).toArray()) {
            const QJsonObject fo = fv.toObject();
            col.flags << qMakePair(fo.value(QLatin1String("field")).toString(),
                                   vntext::nfc(fo.value(QLatin1String("text")).toString()));
        }
        t.columns << col;
    }
    t.repeatHeader = table.value(QLatin1String("repeatHeader")).toBool(true);
    t.rowLines = table.value(QLatin1String("rowLines")).toString(t.rowLines).toLower();
    t.totalLabel = vntext::nfc(table.value(QLatin1String("total")).toString());
    t.headerStyle = styleOf(table.value(QLatin1String("headerStyle")).toObject(), t.headerStyle);
    for (const QJsonValue& gv : table.value(QLatin1String("groups")).toArray()) {
        const QJsonObject g = gv.toObject();
        Group grp;
        grp.field = g.value(QLatin1String("field")).toString();
        grp.header = vntext::nfc(g.value(QLatin1String("header")).toString());
        grp.footer = vntext::nfc(g.value(QLatin1String("footer")).toString());
        grp.newPage = g.value(QLatin1String("newPage")).toBool();
        grp.hideWhenEmpty = g.value(QLatin1String("hideWhenEmpty")).toBool();
        const QJsonObject labels = g.value(QLatin1String("labels")).toObject();
        // Label keys are trimmed but not folded, so unlike formula names they keep their case.
        for (auto it = labels.begin(); it != labels.end(); ++it)
            grp.labels.insert(it.key().trimmed(), vntext::nfc(it.value().toString()));
        for (const QJsonValue& f : g.value(QLatin1String("labelBy")).toArray())
            grp.labelBy << f.toString();
        const QJsonObject closing = g.value(QLatin1String("closing")).toObject();
        grp.closingLabel = vntext::nfc(closing.value(QLatin1String("label")).toString());
        const QJsonObject closingCells = closing.value(QLatin1String("cells")).toObject();
        // QJsonObject iterates in key order, not in the order of the file, so the closing cells
        // are stored sorted by key.
        for (auto it = closingCells.begin(); it != closingCells.end(); ++it)
            grp.closingCells << qMakePair(it.key(), it.value().toString());
        // A group without a field is dropped along with its labels and closing row, and the groups
        // after it move up one place.
        if (!grp.field.isEmpty())
            t.groups << grp;
    }
    t.sortByGroups = table.value(QLatin1String("sortByGroups")).toBool();
    for (const QJsonValue& rv : table.value(QLatin1String("rowStyles")).toArray()) {
        const QJsonObject r = rv.toObject();
        t.rowRules << RowRule{r.value(QLatin1String("field")).toString(),
                              vntext::nfc(r.value(QLatin1String("equals")).toString()), styleOf(r)};
    }

    t.rowFilter = conditionOf(table.value(QLatin1String("rowFilter")));
    // Names are folded like those of the formulas. A total without "where" gets a condition with
    // no tests.
    const QJsonObject totals = table.value(QLatin1String("totals")).toObject();
    for (auto it = totals.begin(); it != totals.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        t.totals.insert(vntext::fold(it.key().trimmed()),
                        NamedTotal{o.value(QLatin1String("sum")).toString(), conditionOf(o.value(QLatin1String("where")))});
    }
    for (const QJsonValue& rv : table.value(QLatin1String("computedRows")).toArray()) {
        const QJsonObject r = rv.toObject();
        ComputedRow cr;
        cr.label = vntext::nfc(r.value(QLatin1String("label")).toString());
        const QJsonObject cells = r.value(QLatin1String("cells")).toObject();
        for (auto it = cells.begin(); it != cells.end(); ++it)
            cr.cells << qMakePair(it.key(), it.value().toString());
        cr.before = conditionOf(r.value(QLatin1String("before")));
        // Computed rows start out bold, unlike the row styles above; "bold": false turns it off.
        cr.style = styleOf(r, TextStyle{r.value(QLatin1String("bold")).toBool(true)});
        t.computedRows << cr;
    }

    const QJsonObject sections = root.value(QLatin1String("sections")).toObject();
    // Section codes are upper-cased, so "gf1": false is stored as GF1 with false. A value that is
    // not a boolean counts as true.
    for (auto it = sections.begin(); it != sections.end(); ++it)
        t.sections.insert(it.key().trimmed().toUpper(), it.value().toBool(true));

    *out = std::move(t);
    return true;
}

} // namespace report
