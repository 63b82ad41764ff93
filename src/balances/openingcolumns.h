#pragma once
// The columns of the opening balances grid (DBGridchitietct), named. The
// window builds its grid from these, and its cell rules, keys and save name a
// column by its enum, never by its number.

namespace balances::opening {

enum Col {
    Account,
    Unit,
    Party,
    Currency,
    VndDebit,
    VndCredit,
    ForeignDebit,
    ForeignCredit,
    BankName,
    BankAccount,
    Fund,
    UnionItem,
    UnionSubitem,
    Count
};

// Per column its shown field, its caption (UTF-8), its width and, for an
// amount, the numeric twin stored beside it (×1000).
struct Column {
    const char* field;
    const char* caption;
    int width;
    const char* twin; // "" for a column without one
};

inline constexpr Column kColumns[Count] = {
    {"Matk", "Số hiệu TK", 80, ""},
    {"Tenphongban", "Đơn vị", 150, ""},
    {"Tendoituong", "Đối tượng", 150, ""},
    {"Loaitien", "Loại tiền", 110, ""},
    {"StrSodudaunamvndno", "Số dư nợ VNĐ", 100, "Sodudaunamvndno"},
    {"StrSodudaunamvndco", "Số dư có VNĐ", 100, "Sodudaunamvndco"},
    {"StrSodudaunamngoaiteno", "Số dư nợ ngoại tệ", 120, "Sodudaunamngoaiteno"},
    {"StrSodudaunamngoaiteco", "Số dư có ngoại tệ", 120, "Sodudaunamngoaiteco"},
    {"tennganhang", "Ngân hàng", 130, ""},
    {"SHtaikhoannganhang", "Tài khoản ngân hàng", 140, ""},
    {"tennguonkinhphi", "Nguồn KP", 100, ""},
    {"mucnscd", "Mục NSCĐ", 70, ""},
    {"tieumucnscd", "Tiểu mục NSCĐ", 100, ""},
};
inline constexpr const Column& column(Col c) { return kColumns[c]; }

// The four amount columns, typed as figures with their twins beside them.
inline constexpr bool isAmount(int c) { return c >= VndDebit && c <= ForeignCredit; }
// The column filled together with `c` (the unit and the counterparty, the
// bank and its account, the union item and its sub-item); -1 for a column
// filled alone.
inline constexpr int pairedColumn(int c)
{
    switch (c) {
    case Unit: return Party;
    case Party: return Unit;
    case BankName: return BankAccount;
    case BankAccount: return BankName;
    case UnionItem: return UnionSubitem;
    case UnionSubitem: return UnionItem;
    default: return -1;
    }
}

} // namespace balances::opening
