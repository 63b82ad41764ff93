#include "catalogs/banks.h"
#include "catalogs/catalogwrite.h"
#include "core/sortcode.h"
#include "core/writecontext.h"

namespace banks {

using catalogwrite::CarryTarget;
using catalogwrite::File;

catalogwrite::RowSaved save(const WriteContext& ctx, qint64 id, const Row& v, const Rename* carry)
{
    catalogwrite::RowSave row;
    row.table = QStringLiteral("nganhang");
    row.id = id;
    row.columns = QStringList{QStringLiteral("tennganhang"), QStringLiteral("tentaikhoannganhang"),
                              QStringLiteral("Sohieutaikhoannganhang"), QStringLiteral("MauUNC"),
                              QStringLiteral("chutat"), QStringLiteral("matt")};
    row.values = QVariantList{v.tennganhang, v.tentaikhoannganhang, v.Sohieutaikhoannganhang, v.MauUNC, v.chutat,
                              MaSapXep(v.tennganhang, 0).left(150)};
    row.unique << catalogwrite::Unique{{QStringLiteral("chutat")}, QStringLiteral("tennganhang"), [](const QVariantList& o) {
        return QStringLiteral("Chữ tắt  '") + o.value(0).toString() + QStringLiteral("'  đã dùng cho  '") +
               o.value(1).toString() + QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!");
    }};
    catalogwrite::Carry rename;
    if (carry) {
        const QString name = QStringLiteral("name"), number = QStringLiteral("number");
        auto pair = [&](const char* table, const QString& suffix) {
            const QList<catalogwrite::CarryColumn> cols{{QStringLiteral("tennganhang") + suffix, name},
                                                        {QStringLiteral("SHtaikhoannganhang") + suffix, number}};
            return CarryTarget{File::Finance, QLatin1String(table), cols, cols};
        };
        rename.targets = {pair("sodudaunam", QString()), pair("chitietct", QStringLiteral("no")),
                          pair("chitietct", QStringLiteral("co"))};
        rename.now = {{name, v.tennganhang}, {number, v.Sohieutaikhoannganhang}};
        rename.before = {{name, carry->oldName}, {number, carry->oldNumber}};
        row.carry = &rename;
    }
    return catalogwrite::saveRow(ctx, row);
}

} // namespace banks
