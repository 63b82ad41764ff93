/*
 * Turns a typed bank account row into a catalogue row and saves it through the common catalogue
 * writer. rowOf() pairs the typed values with their stored columns and adds the sort key and the
 * abbreviation rule. save() builds on it and, when the old name and number are given, attaches a
 * rename that the writer carries into the finance file along with the row.
 */
#include "catalogs/banks.h"
#include "catalogs/catalogwrite.h"
#include "core/sortcode.h"
#include "core/writecontext.h"

namespace banks {

using catalogwrite::CarryTarget;
using catalogwrite::File;

// ColumnCount is the size of the row and no column, so it falls out of the switch to the empty
// string.
const char* fieldName(Col c)
{
    switch (c) {
    case Name:
        return "tennganhang";
    case Account:
        return "tentaikhoannganhang";
    case Number:
        return "Sohieutaikhoannganhang";
    case Layout:
        return "MauUNC";
    case Abbreviation:
        return "chutat";
    case ColumnCount:
        break;
    }
    return "";
}

catalogwrite::RowSave rowOf(qint64 id, const Row& v)
{
    catalogwrite::RowSave row;
    row.table = QStringLiteral("nganhang");
    row.id = id;
    catalogrow::put(row, v, fieldName);
    row.columns << QStringLiteral("matt");
    // The sort key is derived from the bank name at each save, so a renamed bank moves to its new
    // place in the list; it is cut to 150 characters.
    row.values << MaSapXep(v[Name], 0).left(150);
    row.unique << catalogwrite::Unique{{QLatin1String(fieldName(Abbreviation))}, QLatin1String(fieldName(Name)), [](const QVariantList& o) {
        return QStringLiteral("Chữ tắt  '") + o.value(0).toString() + QStringLiteral("'  đã dùng cho  '") +
               o.value(1).toString() + QStringLiteral("' .\r\nCần phải dùng chữ tắt khác!");
    }};
    return row;
}

catalogwrite::RowSaved save(const WriteContext& ctx, qint64 id, const Row& v, const Rename* carry)
{
    catalogwrite::RowSave row = rowOf(id, v);
    catalogwrite::Carry rename;
    if (carry) {
        const QString name = QStringLiteral("name"), number = QStringLiteral("number");
        // Both sides of a voucher line use the same column names with "no" or "co" appended, and
        // the opening balances use them bare. The same columns are matched and set, so a line must
        // hold both the old name and the old number to be renamed.
        auto pair = [&](const char* table, const QString& suffix) {
            const QList<catalogwrite::CarryColumn> cols{{QStringLiteral("tennganhang") + suffix, name},
                                                        {QStringLiteral("SHtaikhoannganhang") + suffix, number}};
            return CarryTarget{File::Finance, QLatin1String(table), cols, cols};
        };
        rename.targets = {pair("sodudaunam", QString()), pair("chitietct", QStringLiteral("no")),
                          pair("chitietct", QStringLiteral("co"))};
        rename.now = {{name, v[Name]}, {number, v[Number]}};
        rename.before = {{name, carry->oldName}, {number, carry->oldNumber}};
        // row keeps just a pointer, so rename is declared outside this block to live until
        // saveRow() returns.
        row.carry = &rename;
    }
    return catalogwrite::saveRow(ctx, row);
}

} // namespace banks
