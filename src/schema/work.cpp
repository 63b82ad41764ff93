// Work database of each running copy (data/HT-<machine>-<process id>.MDB): scratch copies of the tables being
// edited and the work tables of the shared computations. Nothing of record.
#include "schema/tables.h"

namespace schemadef {

// Detail columns shared by the account summary and its staging table.
static T& summaryDetails(T& t)
{
    return t.txt({"tenphongban", "tendoituong"}, 100)
        .txt({"loaitien", "tennguonkinhphi", "tennganhang", "SHtaikhoannganhang"}, 50)
        .txt({"mucNSNN", "tieumucNSNN"}, 50)
        .txt("chitieuNSNN", 255)
        .lng("IDNSNN")
        .txt({"mucNSCD", "tieumucNSCD"}, 50)
        .txt("chitieuNSCD", 255)
        .lng("IDNSCD")
        .txt({"loai", "khoan"}, 50);
}

// Amount columns default to 0: the summary's sums and netting rely on it.
static T& zeroAmounts(T& t, const QStringList& stems, const QString& suffix)
{
    for (const QString& stem : stems)
        for (const char* part : {"vndno", "vndco", "ngoaiteno", "ngoaiteco"})
            t.col(db::dbl(stem + QLatin1String(part) + suffix, 0));
    return t;
}

static db::TableDef accountSummaryStaging()
{
    T t(QStringLiteral("tonghoptaikhoantemp"));
    t.id().txt("matktmp", 10);
    summaryDetails(t);
    return zeroAmounts(t, {QStringLiteral("sodudaunam"), QStringLiteral("sophatsinhdauky"), QStringLiteral("sophatsinh")},
                       QStringLiteral("tmp"));
}

static db::TableDef accountSummary()
{
    T t(QStringLiteral("tonghoptaikhoan"));
    t.id().txt("matk", 10);
    summaryDetails(t);
    return zeroAmounts(t,
                       {QStringLiteral("sodudaunam"), QStringLiteral("sophatsinhdauky"), QStringLiteral("sophatsinh"),
                        QStringLiteral("sodudauky"), QStringLiteral("soluyke"), QStringLiteral("soducuoiky")},
                       QString())
        .index({"matk"});
}

// The journal-ledger's 29 account columns: the debit and credit amount of a
// posting and, for the period-start row, the balances and earlier movements.
static T& ledgerColumns(T& t)
{
    for (const char* stem : {"TM", "SODUTM", "SPSDKnoTM", "SPSDKcoTM"})
        for (int i = 1; i <= 29; ++i)
            t.col(db::dbl(QLatin1String(stem) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), 0));
    return t;
}

static T& zeroNumbers(T& t, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        t.col(db::dbl(QLatin1String(n), 0));
    return t;
}

// Rows of most books: one per posting line and side, the opening row, and
// the columns each book family reworks. Numbers read 0 where an insert does
// not name them.
static db::TableDef bookRows()
{
    T t(QStringLiteral("soquytienmat"));
    t.id()
        .txt("ngaynhap", 10)
        .col(db::dbl(QStringLiteral("sodudauky"), 0))
        .date("NGAYCT")
        .txt({"sohieuct", "sohieuctno", "sohieuctco"}, 50)
        .txt({"tenphongban", "tendoituong"}, 100)
        .txt("DIENGIAI", 255)
        .col(db::dbl(QStringLiteral("chitietctid"), 0))
        .txt({"strsotienvndno", "strsotienvndco", "strtygia", "strsotienngoaiteno", "strsotienngoaiteco"}, 50)
        .txt({"strsotienvnd", "strsotienngoaite", "strsoluong", "strdongia"}, 50)
        .txt({"tkgoc", "matkno", "matkco", "matk"}, 10)
        .txt({"mucnscd", "tieumucnscd", "mucnsnn", "tieumucnsnn", "loai", "khoan"}, 50)
        .txt({"chitieuNSCD", "chitieuNSNN"}, 255)
        .txt({"tennganhang", "SHtaikhoannganhang", "loaitien", "tennguonkinhphi", "donvitinh", "tenkho", "masovtts"}, 50)
        .txt("tenvtts", 150);
    zeroNumbers(t, {"sotienvndno", "sotienvndco", "sotienngoaiteno", "sotienngoaiteco", "tongsovnd", "sotienvnd",
                    "sotienngoaite", "tygia", "soluong", "dongia", "idnscd", "idct", "idchitietct", "soduvnd",
                    "sodungoaite", "sotienvndduno", "sotienvndduco", "sotienngoaiteduno", "sotienngoaiteduco",
                    "sodudaukynovnd", "sodudaukycovnd", "sodudaukynongoaite", "sodudaukycongoaite"});
    ledgerColumns(t);
    return t.index({"NGAYCTchuan", "sodudauky", "chitietctid"});
}

// Period-start figures per account head of the journal-ledger and the
// budget-item books.
static db::TableDef bookOpenings()
{
    T t(QStringLiteral("sodusoquytienmat"));
    t.id().txt({"matkno", "matkco", "matk"}, 10).txt({"mucnscd", "tieumucnscd"}, 50).txt("chitieuNSCD", 255);
    // The brought-forward rows of the budget-item books, per item, counterparty and unit.
    t.txt({"mucnsnn", "tieumucnsnn"}, 50).txt({"tendoituong", "tenphongban"}, 100).txt("diengiai", 255).txt("ngayctchuan", 8);
    zeroNumbers(t, {"sotienvndno", "sotienvndco", "Sotienngoaiteno", "Sotienngoaiteco"});
    return ledgerColumns(t);
}

QList<db::TableDef> workTables()
{
    return {
        voucherHeader(QStringLiteral("chungtutemp")),
        voucherLine(QStringLiteral("chitietcttemp")),
        voucherLine(QStringLiteral("tonghopchitietcttemp")),
        voucherLine(QStringLiteral("tempchitietct")),
        assetRegister(QStringLiteral("TSCDtemp")),
        assetLedger(QStringLiteral("ChitietNGHMtemp")),
        assetRepairs(QStringLiteral("suachuaTSCDtemp")),
        assetTransfers(QStringLiteral("ChuyengiaoTSCDtemp")),
        assetDepreciation(QStringLiteral("haomontscdtemp")),
        // The print copy of the S83/S84 rows also holds the unit-kind band.
        [] {
            db::TableDef t = reportLandscapeRows(QStringLiteral("TonghopchitietTHNSCDtemp"));
            t.columns << db::dbl(QStringLiteral("delaidonvi"));
            return t;
        }(),
        reportLandscapeRows(QStringLiteral("chitietTHSNCTtemp")),
        reportScratchLines(),
        reportLineStaging(),
        reportSavedFigures(),
        reportHeader(QStringLiteral("baocaoNSCDtemp")),
        reportHeader(QStringLiteral("TonghopbaocaoNSCDtemp")),
        accountSummaryStaging(),
        accountSummary(),
        bookRows(),
        bookOpenings(),
        // The materials books: the period's stock rows and their own summary,
        // so the finance file's summary stays the whole year's.
        materialsLedger(QStringLiteral("vattuHHtemp")),
        stockSummary(QStringLiteral("tonghopvattuHHtemp")),
        // The summary the materials window's stock view shows: built here at
        // each opening, so that looking writes nothing to the finance file.
        stockSummary(QStringLiteral("tonghopvattuHH")),
    };
}

QList<QPair<QString, QString>> workQueries()
{
    return {};
}

} // namespace schemadef
