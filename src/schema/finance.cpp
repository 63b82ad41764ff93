// Finance file TCCD<year>.MDB: the vouchers, payment orders, opening balances,
// lock date, materials and budget reports of one year.
#include "schema/tables.h"

namespace schemadef {

db::TableDef reportLandscapeRows(const QString& name)
{
    return T(name)
        .id()
        .lng("IDdonvi")
        .lng("STT")
        .txt("tendonvibc", 255)
        .txt({"tendonvi", "quanhuyen"}, 50)
        .txt("tinhnganh", 150)
        .txt("ploaibc", 50)
        .index({"IDdonvi"});
}

static QList<db::TableDef> voucherTables()
{
    return {
        voucherHeader(QStringLiteral("chungtu")),
        voucherHeader(QStringLiteral("UNC")),
        voucherLine(QStringLiteral("chitietct")),
        voucherLine(QStringLiteral("chitietUNC")),
        voucherLine(QStringLiteral("tonghopchitietct")),
    };
}

QList<db::TableDef> financeTables()
{
    QList<db::TableDef> t;
    t << lockTable();
    t << voucherTables();
    t << reportLandscapeRows(QStringLiteral("TonghopchitietTHNSCD"));
    return t;
}

} // namespace schemadef
