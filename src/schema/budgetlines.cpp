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

// Staging of the line loader's template rows and of the prefill's sums.
db::TableDef reportLineStaging()
{
    return T(QStringLiteral("chitieuNSCDtemp2"))
        .id()
        .txt({"masomuc", "masotieumuc"}, 50)
        .txt("chitieu", 255)
        .txt("ploaibc", 50)
        .lng("stt")
        .amt("sumsodutoancqtn", QStringLiteral("strsodutoancqtn"))
        .num("sumsoluyke");
}

} // namespace schemadef
