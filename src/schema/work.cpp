// Work database data/HT.MDB of the machine: scratch copies of the tables being
// edited and the work tables of the shared computations. Nothing of record.
#include "schema/tables.h"

namespace schemadef {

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
    };
}

QList<QPair<QString, QString>> workQueries()
{
    return {};
}

} // namespace schemadef
