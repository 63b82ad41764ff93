// Work database data/HT.MDB of the machine: scratch copies of the tables being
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
        reportLandscapeRows(QStringLiteral("TonghopchitietTHNSCDtemp")),
        reportLandscapeRows(QStringLiteral("chitietTHSNCTtemp")),
        reportPortraitLines(QStringLiteral("chitieuNSCDtemp")),
        reportPortraitLines(QStringLiteral("chitieuNSCDtemp2")),
        reportHeader(QStringLiteral("baocaoNSCDtemp")),
        reportHeader(QStringLiteral("TonghopbaocaoNSCDtemp")),
        accountSummaryStaging(),
        accountSummary(),
    };
}

QList<QPair<QString, QString>> workQueries()
{
    return {};
}

} // namespace schemadef
