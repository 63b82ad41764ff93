#pragma once
// Saving a voucher typed into a transaction kind's frame (quick-entry style):
// the checks of the frame's boxes, the header texts taken from the frame, the
// voucher's total and the one line generated from the kind and the boxes.
#include "vouchers/voucheramount.h"
#include "vouchers/voucherrow.h"

struct WriteContext;

namespace vouchers {

// A box of the frame: its text and whether it is shown.
struct QuickBox {
    QString text;
    bool shown = false;
};

// The boxes of the frame on show, with the captions the checks quote.
struct QuickFrame {
    QuickBox party;       // Mtxtnguoigiaodich
    QuickBox address;     // Mtxtdiachidienthoai
    QuickBox content;     // Mtxtnoidunggiaodich
    QuickBox amount;      // MtxtStrsotienvnd
    QuickBox bankAccount; // MtxttaikhoanNH: the other party's account
    QuickBox bankName;    // Mtxttennganhang
    QuickBox budgetCode;  // Mtxtmasonsnn
    QuickBox ownAccount;  // MtxtSHtaikhoannganhangnoco
    QuickBox ownBank;     // Mtxttennganhangnoco
    QuickBox item, subItem, itemName; // MtxtmucNSCD, MtxttieumucNSCD, MtxtchitieuNSCD
    QuickBox name;        // Mtxttendoituongnoco
    QString partyCaption;      // lblnguoigiaodich
    QString bankAccountCaption; // lbltaikhoanNH
    QString ownAccountCaption; // lbltaikhoanNHnoco
    QString itemCaption;       // lblmuc
    QString extraAmount;       // MtxtStrsotienvndthuathieu
};

// The transaction kind of the voucher: its code and name (stored with the
// voucher) and the accounts of the kinds list's current row.
struct QuickKind {
    QString code, name, debit, credit;
};

// The number a typed amount starts with, read the plain way: blanks skipped,
// a sign, digits and one "." as decimal point ("1.000.000" reads 1, "0,5" 0).
double leadingNumber(const QString& text);

// Checks 1-13 of the frame. "" when they pass, else "(căn trái)" and one
// line per failing check, each after CR LF. `shownCode` is the kind whose
// frame is on show; `reference` the reference file (counterparties, units).
QString checkQuickEntry(const QuickFrame& f, const QuickKind& kind, const QString& shownCode, bool grassroots,
                        const db::Database& reference);

// The header fields the frame gives the voucher (Nguoigiaodich, Noidunggiaodich,
// Diachidienthoai, taikhoan, tennganhang, masonsnn), as the boxes stand.
Row quickEntryHeader(const QuickFrame& f);

// The voucher's total: amount + further amount, summed exactly (an
// expression left in either box is worked out first).
AmountSum quickEntrySum(const QuickFrame& f);
// The total shown: whole units in the number style.
QString quickEntryTotal(const QuickFrame& f);

// The generated line (without its budget item when the kind takes the
// default item; see needsDefaultItem).
Row quickEntryLine(const QuickFrame& f, const QuickKind& kind);

// The kinds whose line takes the kind's default budget item.
bool needsDefaultItem(const QString& code);

// DatMucNSCDTheoNghiepVu on a line: the kind `code`'s default item (its row
// in `nghiepvu` of `finance`), item code `itemOfCurrentKind` (that of the
// kinds list's current row), sought in `items` (muc, tieumuc, chitieu; in its
// order). False, the line unchanged, when there is none.
bool applyDefaultItem(const db::Database& finance, const QString& code, const QString& itemOfCurrentKind,
                      const db::Recordset& items, Row& line);

// Writes the budget item fields of `item` (MucNSCD, TieumucNSCD, ChitieuNSCD)
// into the last scratch line of the voucher being entered.
bool writeLastLineBudgetItem(const WriteContext& ctx, const Row& item);

// Replaces the scratch lines of the voucher being entered by `line`, with
// the union's own fund on both sides and the dong as currency; one transaction.
bool writeQuickEntryLine(const WriteContext& ctx, const Row& line, QString* error = nullptr);

} // namespace vouchers
