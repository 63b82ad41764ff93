// Every layout of the report folder laid out with the widest value of each of
// its columns (a date, an amount, an account number): every text must show
// whole at the layout's font. A text wider than its cell is cut at both ends
// when centred ("10/12/2015" and "20/12/2015" then look alike).
#include "platform/report/reportlayout.h"
#include "platform/report/reporttemplate.h"
#include "support/testsupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QFontMetricsF>
#include <gtest/gtest.h>

namespace {

QString reportDir()
{
    return testsupport::layoutDir();
}

bool isDateField(const report::Column& c)
{
    return c.format == QLatin1String("date") || c.field.startsWith(QLatin1String("ngay"), Qt::CaseInsensitive);
}

// Account numbers: the account columns and the counter-account columns that
// some books keep in a borrowed field.
bool isAccountField(const report::Column& c)
{
    static const QStringList accounts{QStringLiteral("matk"), QStringLiteral("matkno"), QStringLiteral("matkco"),
                                      QStringLiteral("mataikhoan")};
    return accounts.contains(c.field, Qt::CaseInsensitive) || c.caption.startsWith(QStringLiteral("TK đối ứng"));
}

// An asset's number: a sub-kind's four-figure code, a dash, four figures.
const QString kAssetNumber = QStringLiteral("4031-0001");

// The widest value a column must show: twelve-figure amounts (hundreds of
// billions of đồng, in the column's scale; a foreign currency's tens of
// billions), a six-figure row number, a quantity with thousandths, a date, a
// five-figure account, an asset's full number, a fifteen-figure bank
// account, a material's code; also where the caller writes the figure out.
QVariant widest(const report::Column& c)
{
    if (c.format == QLatin1String("amount")) {
        if (c.field.contains(QLatin1String("ngoaite"), Qt::CaseInsensitive))
            return 88888888888.0 * c.scale;
        return 888888888888.0 * c.scale;
    }
    if (c.format == QLatin1String("number")) {
        if (c.decimals == 0)
            return 999999.0 * c.scale;
        return 99999.999 * c.scale;
    }
    if (c.format == QLatin1String("date"))
        return QStringLiteral("20151228");
    if (isDateField(c))
        return QStringLiteral("28/12/2015");
    if (isAccountField(c))
        return QStringLiteral("46128");
    // A figure the caller writes out in a right-aligned text column.
    if (c.field.startsWith(QLatin1String("str"), Qt::CaseInsensitive) && (c.align & Qt::AlignRight)) {
        if (c.field.contains(QLatin1String("soluong"), Qt::CaseInsensitive))
            return QStringLiteral("99.999,999");
        return c.field.contains(QLatin1String("ngoaite"), Qt::CaseInsensitive) ? QStringLiteral("88.888.888.888")
                                                                              : QStringLiteral("888.888.888.888");
    }
    if (c.field.compare(QLatin1String("masovtts"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("VLA4-00001");
    if (c.field.compare(QLatin1String("SohieuTS"), Qt::CaseInsensitive) == 0)
        return kAssetNumber;
    if (c.field.compare(QLatin1String("SHtaikhoannganhang"), Qt::CaseInsensitive) == 0 ||
        c.field.compare(QLatin1String("Sohieutaikhoannganhang"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("102010000123456");
    return {};
}

// The report numbers its own rows in a "#row" column; the test lays such a
// column out as a field holding the six-figure row number.
const QString kRowNumberField = QStringLiteral("rownumber__");

struct Cut {
    QString layout, text;
    double need = 0, room = 0; // mm
    bool operator==(const Cut&) const = default;
};

qsizetype indexOfField(const QStringList& fields, const QString& field)
{
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

double mm(double dots)
{
    return dots / report::kDotsPerInch * 25.4;
}

// Texts drawn wider than their box, word by word (a cell wraps between words,
// never inside one); for the signature headings, the whole heading.
QList<Cut> cutTexts(const QString& name, const report::Document& doc, const QStringList& wholeTexts)
{
    QList<Cut> out;
    for (const report::RenderedPage& p : doc.pages)
        for (const report::DrawItem& it : p.items) {
            if (it.kind != report::DrawItem::Text)
                continue;
            const QFontMetricsF fm(it.font);
            QStringList pieces = it.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (wholeTexts.contains(it.text))
                pieces = {it.text};
            for (const QString& w : pieces) {
                const double need = fm.horizontalAdvance(w);
                if (need > it.rect.width() + 0.5)
                    out << Cut{name, w, mm(need), mm(it.rect.width())};
            }
        }
    return out;
}

TEST(BookLayouts, EveryColumnShowsItsWidestValueWhole)
{
    const QStringList names = QDir(reportDir()).entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
    ASSERT_GT(names.size(), 50);
    QList<Cut> cuts;
    int tables = 0;
    for (const QString& name : names) {
        QFile f(reportDir() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        report::Template t;
        QString error;
        ASSERT_TRUE(report::parseTemplate(f.readAll(), &t, &error)) << name.toStdString() << ": " << error.toStdString();
        report::LayoutInput in;
        in.tpl = &t;
        in.printDate = QDate(2015, 12, 28);
        // One row with every column at its widest; the layout's own filter
        // and sections stay as they are, so the row passes every filter.
        t.rowFilter = {};
        for (report::Group& g : t.groups)
            g.hideWhenEmpty = false;
        for (report::Column& c : t.columns)
            if (c.field == QLatin1String("#row"))
                c.field = kRowNumberField;
        QVariantList row;
        for (const report::Column& c : t.columns) {
            if (c.field.startsWith(u'#'))
                continue;
            in.data.fields << c.field;
            row << (c.field == kRowNumberField ? QVariant(QStringLiteral("999999")) : widest(c));
        }
        if (!t.columns.isEmpty()) {
            in.data.rows << row;
            ++tables;
        }
        // The signature headings of the summary: each stands on one line.
        QStringList whole;
        for (const report::BandLine& l : t.summary)
            if (l.columns)
                for (const report::TextCell& c : l.cells)
                    if (!c.text.contains(u'{') && !c.text.startsWith(u'('))
                        whole << (c.style.upper || l.style.upper ? c.text.toUpper() : c.text);
        cuts += cutTexts(name, report::layoutReport(in), whole);
        // A row a rule prints bold (an item's own line, an opening balance)
        // carries amounts, not a voucher's number or date: its amounts at
        // their widest in the bold face. Laid out alone, so the sums stay at
        // the widest value.
        for (const report::RowRule& r : std::as_const(t.rowRules)) {
            if (!r.style.bold || t.columns.isEmpty())
                continue;
            report::LayoutInput styled = in;
            for (qsizetype i = 0, k = 0; i < t.columns.size(); ++i) {
                if (t.columns.at(i).field.startsWith(u'#'))
                    continue;
                if (t.columns.at(i).format != QLatin1String("amount") && widest(t.columns.at(i)).isValid())
                    styled.data.rows.first()[k] = QVariant();
                ++k;
            }
            const qsizetype at = indexOfField(styled.data.fields, r.field);
            if (at < 0) {
                styled.data.fields << r.field;
                styled.data.rows.first() << r.equals;
            } else {
                styled.data.rows.first()[at] = r.equals;
            }
            for (const Cut& c : cutTexts(name, report::layoutReport(styled), whole))
                if (!cuts.contains(c))
                    cuts << c;
        }
    }
    EXPECT_GT(tables, 50);
    for (const Cut& c : cuts)
        ADD_FAILURE() << c.layout.toStdString() << ": \"" << c.text.toStdString() << "\" needs " << c.need << " mm, has "
                      << c.room << " mm";
}

} // namespace
