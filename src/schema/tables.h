#pragma once
// Declarations per file kind; each lives in its own source file. The builder
// below keeps each table to a few readable lines.
#include "platform/db/tabledef.h"

#include <initializer_list>

namespace schemadef {

QList<db::TableDef> financeTables();
QList<db::TableDef> referenceTables();
// Adds the starter rows (accounts, budget items, counterparty kinds, funding
// sources) to the reference tables of a fresh file (starter.cpp).
void addStarterRows(QList<db::TableDef>& reference);
// The union budget chart a fresh file starts with: per row its order in each
// layout column of reportLayoutColumns() (0: not in that report kind).
struct StarterChartRow {
    QString item, subItem, name;
    bool postable = true; // `ketoan`: offered to a union's accounting
    QList<int> orders;
    QString group = QStringLiteral("1");
    bool servicePostable = true; // `ketoansnct`: offered to a public-service unit
};
const QList<StarterChartRow>& starterChart();
QList<db::TableDef> assetsTables();
QList<db::TableDef> workTables();
QList<QPair<QString, QString>> workQueries();
QList<db::TableDef> exchangeTables();

// Layouts shared by a data file's table and its scratch copy in the work
// database, so that rows move between them whole by insert-select.
db::TableDef voucherHeader(const QString& name);   // chungtu, UNC, chungtutemp
db::TableDef voucherLine(const QString& name);     // chitietct and its kin
db::TableDef lockTable();                          // khoa
db::TableDef usersMark();                          // dauhieunguoidung
db::TableDef assetRegister(const QString& name);   // TSCD, TSCDtemp
db::TableDef assetLedger(const QString& name);     // ChitietNGHM, ChitietNGHMtemp
db::TableDef assetRepairs(const QString& name);    // SuachuaTSCD
db::TableDef assetTransfers(const QString& name);  // ChuyengiaoTSCD
db::TableDef assetDepreciation(const QString& name); // haomontscd
db::TableDef reportHeader(const QString& name);     // baocaoNSCD, TonghopbaocaoNSCD
db::TableDef reportPortraitLines(const QString& name); // chitieuNSCD, chitieutonghopNSCD
db::TableDef reportLandscapeRows(const QString& name); // TonghopchitietTHNSCD and kin
// Figure stems of the landscape rows ("f05", "f01011", "fIA" ...), each an
// amount pair `Str` + stem and the number.
const QStringList& landscapeFigures();
db::TableDef openingBalances(const QString& name);  // sodudaunam, sodudaunamluu
db::TableDef materialsLedger(const QString& name);  // vattuHH
db::TableDef openingStock(const QString& name);     // vattuHHdaunam
db::TableDef stockSummary(const QString& name);     // tonghopvattuHH, tonghopvattuHHtemp

// Budget report entry (budgetlines.cpp): the report kinds' layout columns of
// the budget chart, the asset report's order of the asset kinds, and the
// scratch lines of the report being entered.
const QStringList& reportLayoutColumns();
db::TableDef withReportLayout(db::TableDef chart);  // MLNSCD
db::TableDef withAssetLayout(db::TableDef kinds);   // loaits
db::TableDef reportScratchLines();                  // chitieuNSCDtemp
db::TableDef reportLineStaging();                   // chitieuNSCDtemp2
db::TableDef reportSavedFigures();                  // chitieuNSCDluutemp

// Fluent table builder.
class T {
public:
    explicit T(const QString& name) { d_.name = name; }

    T& id() { return col(db::counter(QStringLiteral("id"))); }
    T& counter(const QString& n) { return col(db::counter(n)); }
    T& txt(const QString& n, int size = 50) { return col(db::text(n, size)); }
    T& txt(std::initializer_list<const char*> names, int size = 50);
    T& memo(const QString& n) { return col(db::memo(n)); }
    T& lng(const QString& n) { return col(db::longCol(n)); }
    T& lng(std::initializer_list<const char*> names);
    T& num(const QString& n) { return col(db::dbl(n)); }
    T& yesno(const QString& n) { return col(db::boolCol(n, false)); }
    T& yesno(std::initializer_list<const char*> names);
    // Amount pair: the value ×1000 and its display text (`Str` + name unless given).
    T& amt(const QString& n, const QString& strName = {});
    T& amt(std::initializer_list<const char*> names);
    // Date pair: "dd/mm/yyyy" and its key "yyyymmdd" (name + `chuan` unless given).
    T& date(const QString& n, const QString& key = {});
    T& col(const db::ColumnDef& c);
    T& index(const QStringList& cols, bool unique = false);
    // Built-in rows: the columns they fill, then the rows.
    T& rowsOf(const QStringList& cols) { d_.rowColumns = cols; return *this; }
    T& row(const QVariantList& values) { d_.rows << values; return *this; }

    operator db::TableDef() const { return d_; }
    db::TableDef def() const { return d_; }

private:
    db::TableDef d_;
};

} // namespace schemadef
