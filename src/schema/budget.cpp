// Budget reports: the headers of the two books, the portrait lines (one per
// budget item) and the landscape rows (one per unit), each tied to its header
// by `IDdonvi`; the same layouts serve the scratch copies of the work database
// and the report exchange file, so rows move between them by insert-select.
#include "schema/tables.h"

namespace schemadef {

db::TableDef reportHeader(const QString& name)
{
    return T(name)
        .id()
        .txt("loaibaocao", 150)
        .txt("kybaocao", 50)
        .txt("Tendonvi", 100)
        .txt("Loaidonvi", 150)
        .txt("Khoidonvi", 100)
        .txt("madonvi", 50)
        .txt("matt", 150)
        .txt("Tendonvicap2", 100)
        .txt("Madonvicap2", 50)
        .txt({"Tendonvicap3", "TencaptrenTT"}, 100)
        .col(db::longCol(QStringLiteral("IDphongban"), 0))
        .memo("Nhanxet")
        .memo("Thuyetminh")
        .txt("loaits", 50);
}

db::TableDef reportPortraitLines(const QString& name)
{
    return T(name)
        .id()
        .lng("IDdonvi")
        .txt("tendonvi", 100)
        .txt("Ploaibc", 50)
        .lng("STT")
        .txt({"masomuc", "masotieumuc"}, 50)
        .amt({"Sodutoan", "Sodutoancoso", "Sodutoancqqh", "Sodutoancqtn", "Soquyettoan", "Soquyettoancoso",
              "Soquyettoancqqh", "Soquyettoancqtn", "Soluyke", "Soduyetdutoan", "Soduyetquyettoan", "SouocTHnamtruoc"})
        .index({"IDdonvi"});
}

const QStringList& landscapeFigures()
{
    // Every figure the four landscape grids show: the unit-row books of
    // service units (B12, B19), union enterprises (B13), assets (B21) and the
    // summary books S83 and S84.
    static const QStringList stems = [] {
        QStringList s;
        for (const char* f :
             {"f01", "f01011", "f01012", "f01021", "f01022", "f01023", "f05", "f05011", "f05012", "f05021", "f05022",
              "f05023", "f11", "f11011", "f11012", "f11021", "f11022", "f11023", "f17", "f18", "f19", "f20", "f21",
              "f22", "f2201", "f22021", "f22022", "f22023", "f23", "f2401", "f2402", "f2501", "f2502", "f26", "f27",
              "f28", "f29", "f30", "f31", "f32", "f33", "f34", "f35", "f36", "f3701", "f3702", "f43", "f44", "f45",
              "f46", "f47", "f48", "f49", "f50", "f52", "f55", "f62", "f65", "f66", "f67", "f68", "f69", "f70", "f71",
              "f72", "f73", "f74", "f75", "f76", "fIA", "fIB", "fIIA", "fIIB"})
            s << QLatin1String(f);
        return s;
    }();
    return stems;
}

// Figures read 0 where a row was written without them: the consolidation
// sums them and the grids show the display twins.
db::TableDef reportLandscapeRows(const QString& name)
{
    T t(name);
    t.id()
        .lng("IDdonvi")
        .lng("STT")
        .txt("tendonvibc", 255)
        .txt({"tendonvi", "quanhuyen"}, 50)
        .txt("tinhnganh", 150)
        .col(db::dbl(QStringLiteral("ploaibc"), 0));
    auto figure = [&t](const QString& stem) {
        t.col(db::dbl(stem, 0));
        t.txt(QStringLiteral("Str") + stem);
    };
    for (const char* n : {"trichlapquy", "chiKDDV", "tongthuhdtx", "tongchihdtx", "sopptrongky"})
        figure(QLatin1String(n));
    for (const QString& f : landscapeFigures())
        figure(f);
    return t.txt("ghichu", 255).index({"IDdonvi"});
}

// The exchange file: one report under the consolidated book's table names,
// whichever book it came from; a file holds the header table and the line
// table of the report's layout.
QList<db::TableDef> exchangeTables()
{
    return {
        reportHeader(QStringLiteral("tonghopbaocaoNSCD")),
        reportPortraitLines(QStringLiteral("chitieutonghopNSCD")),
        reportLandscapeRows(QStringLiteral("tonghopchitietTHSNCT")),
    };
}

} // namespace schemadef
