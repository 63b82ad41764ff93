// Budget report entry: the layout columns of the budget chart and of the
// asset kinds (each the line's order in one report kind's layout, 0 or empty
// when the row is not in it), and the scratch lines of the work database.
#include "schema/tables.h"

namespace schemadef {

const QStringList& reportLayoutColumns()
{
    static const QStringList cols{
        QStringLiteral("khoanchi"),     QStringLiteral("quyettoan"),   QStringLiteral("B07b"),
        QStringLiteral("THquyettoan"),  QStringLiteral("B08b"),        QStringLiteral("BCketquaSNCT"),
        QStringLiteral("dutoan"),       QStringLiteral("THdutoan"),    QStringLiteral("B15b"),
        QStringLiteral("dutoanSNCT"),   QStringLiteral("THquyettoancstv"), QStringLiteral("THDutoancstv"),
    };
    return cols;
}

db::TableDef withReportLayout(db::TableDef chart)
{
    for (const QString& c : reportLayoutColumns())
        chart.columns << db::longCol(c);
    return chart;
}

db::TableDef withAssetLayout(db::TableDef kinds)
{
    kinds.columns << db::longCol(QStringLiteral("TSCD"));
    return kinds;
}

// The lines of the report being entered: the stored line's columns, the line
// text from the layout and the columns the printing fills.
db::TableDef reportScratchLines()
{
    db::TableDef t = reportPortraitLines(QStringLiteral("chitieuNSCDtemp"));
    t.columns << db::text(QStringLiteral("chitieu"), 255);
    for (const char* n : {"n1", "n2", "n3"})
        t.columns << db::dbl(QString::fromLatin1(n));
    t.columns << db::text(QStringLiteral("loaidonvi"), 150);
    return t;
}

// Staging of the line loader's template rows, of the prefill's sums and of
// the fill's and the consolidation's column sums (one per amount column,
// "sum" + its name, per item, sub-item and unit type).
db::TableDef reportLineStaging()
{
    T t(QStringLiteral("chitieuNSCDtemp2"));
    t.id()
        .txt({"masomuc", "masotieumuc"}, 50)
        .txt("chitieu", 255)
        .txt("ploaibc", 50)
        .lng("stt")
        .amt("sumsodutoancqtn", QStringLiteral("strsodutoancqtn"))
        .num("sumsoluyke")
        .txt("loaidonvi", 150);
    for (const char* n : {"sumsodutoan", "sumsoquyettoan", "sumsodutoancoso", "sumsoquyettoancoso", "sumsodutoancqqh",
                          "sumsoquyettoancqqh", "sumsoquyettoancqtn", "sumSoduyetdutoan", "sumSoduyetquyettoan",
                          "sumSouocTHnamtruoc"})
        t.num(QString::fromLatin1(n));
    return t;
}

// The figures a B05 report held before it is filled again from the accounts
// (estimate and decision per line), added back when the unit has no B06
// decision for the period.
db::TableDef reportSavedFigures()
{
    return T(QStringLiteral("chitieuNSCDluutemp"))
        .id()
        .txt({"masomuc", "masotieumuc"}, 50)
        .num("sodutoan")
        .num("soquyettoancqtn");
}

} // namespace schemadef
