#pragma once
// Writing the chart of accounts and the asset and material kinds without
// their window: a row with the group update of an account's first three
// characters, the leaf marks of the codes, and the wear rates of the asset
// kinds applied to the asset register.
#include "catalogs/catalogwrite.h"

namespace db {
class Database;
}

// Marks every row of `table` (taikhoan, loaits or loaivattu) whose code is
// the start of no other code as a leaf ("CT"), the others "K", in `lachitiet`.
// One transaction; false when the table or code column is not one of those.
bool DanhDauMaChiTiet(const db::Database& database, const QString& table, const QString& codeColumn);

namespace accounts {

// What an edited account shares with every account of its first three
// characters: the carry count, the level and the six flags.
struct Group {
    qint64 carry = 0;
    QString level;
    QList<bool> flags; // phongban, doituong, nganhang, loaitien, nguonkinhphi, MLNSNN
    QString code;
};

// True when the depreciation rules can place an asset kind of this code: its
// first character is a digit 1 to 9 (1 to 6 depreciated, 7 to 9 not).
bool assetKindCodeAllowed(const QString& code);
// The message that refuses any other code.
QString assetKindCodeMessage();

// What the list of `row.table` keeps once, as rules of `row`: a code, and in
// the two kind lists an abbreviation.
void keepOnce(catalogwrite::RowSave& row);

// Writes the row (`row.id` 0 adds one) and, with `group`, the group update,
// then stamps the reference file. One transaction. An
// asset kind whose new code the depreciation rules cannot place is refused
// with assetKindCodeMessage(). `id`: the row's.
WriteResult save(const WriteContext& ctx, catalogwrite::RowSave row, const Group* group);

// Every asset of the register takes the wear rate and kind name of the
// built-in asset kind of its code; the others are marked for a check. One
// transaction on the assets file.
WriteResult applyWearRates(const WriteContext& ctx);

} // namespace accounts
