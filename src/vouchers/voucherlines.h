#pragma once
// The voucher lines being typed: the checks a committed cell goes through,
// the amounts derived from it, the texts the line grid shows, and the writers
// that rearrange the scratch lines (move, copy from the previous voucher,
// payment-order lines taken in). No window here: the voucher window hands in
// the cells of the current line and applies what comes back.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <array>
#include <functional>
#include <optional>

struct WriteContext;

namespace vouchers::lines {


// Grid columns the rules name.
enum Col {
    NguonNo = 0, PhongBanNo = 1, DoiTuongNo = 2, NganHangNo = 3, TaiKhoanNHNo = 4, TkNo = 5, TkCo = 6,
    NguonCo = 7, PhongBanCo = 8, DoiTuongCo = 9, NganHangCo = 10, TaiKhoanNHCo = 11, DienGiai = 12,
    LoaiTien = 13, SoTienVND = 14, Muc = 15, TieuMuc = 16, TyGia = 17, NgoaiTe = 18, LoaiButToanTS = 19,
    TenVTTS = 20, MaVTTS = 21, DonViTinh = 22, SoLuong = 23, DonGia = 24
};

// How many columns the line grid has.
inline constexpr int kColumnCount = DonGia + 1;

// The cells of one line by grid column, as shown.
using Cells = std::array<QString, kColumnCount>;

// The numeric twins of the amount cells (shown value × 1000).
struct Numbers {
    double vnd = 0, tygia = 0, ngoaite = 0, soluong = 0, dongia = 0;
};

// What the budget-item warnings read beside the line.
struct Settings {
    QString loaiCT;          // voucher kind name
    QString mucNSNN;         // the line's state budget item
    bool recordsUnionDecrease = false; // "Ghi giảm TCCĐ" ticked
    bool laDonViSNCT = false;
    bool isGrassrootsUnion = false;
    QString nguonKPMacDinh;
};

// Reads the leading number of a text with "." as the decimal point ("1.500"
// is 1.5, "0,5" is 0, no number is 0): the sign tests of the cells use it.
double readPlainNumber(const QString& text);
// A whole number text of a twin (the boxes hold plain numbers).
QString plainNumberText(double v);
// Whether an account begins with `prefix`.
bool accountStartsWith(const QString& account, const char* prefix);

// The budget-item rules that tie columns together; the message of the last
// rule that holds, or "".
QString budgetItemWarning(const Cells& c, const Settings& s);

// Asset kind against the asset account (columns 22-24, when the debit
// account and the code are filled); the refusal or "".
QString assetKindRefusal(const Cells& c);
// An asset posting kind on a line that posts to no asset account.
bool assetKindWithoutAssetAccount(const Cells& c);
// Cuts a text cell to its column's length (accounts are trimmed first);
// the message when it was cut, else "".
QString cutToColumnLength(int col, QString& text);
// The quantity of a stock issue capped at the stock of the pick (`stock`);
// the message when it was capped, else "".
QString capToStock(const Cells& c, QString& quantity, const QString& stock);

// Derives the numbers and dependent amount cells from the committed column.
void deriveAmounts(int col, Cells& c, Numbers& n);

// Whether a column holds an amount (14, 17, 18, 23, 24).
bool isAmountColumn(int col);
// The refusal of a committed amount cell once its arithmetic is worked: a
// non-empty text that does not read as a number, or an amount in VND or in
// foreign currency, typed or derived from the cell, above kMaxAmount; ""
// when the cell is accepted. `n` holds the line's numbers before the commit.
QString amountCellRefusal(int col, const Cells& c, Numbers n);

// --- the rules of a committed cell ---

// What the cell checks ask of the reference lists and the files; the window
// answers from its lists, a test from a table.
struct CellLookups {
    // Whether the unit, counterparty or bank account list holds a name
    // (any name while the list is empty).
    std::function<bool(const QString&)> unitListed, partyListed, bankAccountListed;
    // The record id of the asset in use of a code, none when there is none.
    std::function<std::optional<QVariant>(const QString& code)> assetInUse;
    // Whether the depreciation of the working year of an asset is worked out.
    std::function<bool(const QVariant& assetId)> depreciatedThisYear;
    // Whether the stock holds, or the material list registers, a material
    // (true when the stock or the list is empty or cannot be read).
    std::function<bool(const QString& code, const QString& name)> inStock, registeredMaterial;
};

// The verdict on a committed name, code or asset cell.
struct ListVerdict {
    QString refusal; // the cell is refused with this ("" when it passes)
    // An asset written off whose depreciation of the year is worked out:
    // the window tells depreciatedAssetMessage and empties the asset cells.
    bool depreciated = false;
};
// Units, counterparties and bank accounts come from their lists (a unit
// may repeat the counterparty beside it, and the other way round); an asset
// written off is one in use; a material issued is in stock, one received
// registered; the asset kind fits the asset account (unit, quantity and
// price cells).
ListVerdict listedCellVerdict(int col, const Cells& c, const CellLookups& l);
QString depreciatedAssetMessage(const QString& name, const QString& code, const QString& year);

// A committed cell's text once fixed: an amount's arithmetic worked and its
// digits grouped, a quantity issued capped at the stock picked (`stockCap`,
// "" when no pick caps this line), a text cut to its column's length.
struct CellFix {
    QString refusal; // the cell is refused with this, nothing derived
    QString text;    // the cell's text to keep
    QString message; // told, the cell kept (a text cut, a quantity capped)
};
CellFix fixCommittedCell(int col, const Cells& c, const Numbers& n, const QString& stockCap);

// The defaults a committed cell leaves on its line: the đồng as currency
// when none is named and, with several fund sources in use, the fund source
// typed on one side copied to the other side left empty. The columns
// changed, in the order they were changed.
QList<int> fillLineDefaults(int col, Cells& c, bool severalFunds);

// The sides of a line whose running balance is checked.
enum class Side { Debit, Credit };
inline int accountColumn(Side s) { return s == Side::Debit ? TkNo : TkCo; }
inline int bankAccountColumn(Side s) { return s == Side::Debit ? TaiKhoanNHNo : TaiKhoanNHCo; }
// The cash (111) and bank (112, with a bank account) balances a committed
// cell checks before it is written, in their order.
QList<Side> balanceChecksOnCommit(int col, const Cells& c);
// The cash or bank side a committed amount checks (11* on either side).
std::optional<Side> cashSideOfAmount(const Cells& c);
// The bank side (112 with a bank account) a line's bank cells check.
std::optional<Side> bankSide(const Cells& c);
// The account and name columns whose balances are shown: after a VND amount
// is committed (counterparties of 311, 312, 331, units of 341 and 354), and
// when the cursor comes to a line (4624 counterparties too).
QList<std::pair<int, int>> partyBalancesAfterAmount(const Cells& c);
QList<std::pair<int, int>> partyBalancesOnLine(const Cells& c);
// The message when an account left is not a leaf of the chart (`check` 1:
// not in it, 2: it has details), "" otherwise.
QString accountMessage(const QString& account, int check);

// Where Enter goes from column `col` of a line: the columns a user types in
// turn are the debit and credit accounts, the amount and the description,
// then the union budget item and sub-item on a line whose accounts take one;
// from any other column the next column on show to the right. -1: the next
// line (its debit account).
int nextEnterColumn(int col, const Cells& c);

// The advice of a budget item on a payable/receivable posting, or "".
QString budgetItemAdvice(const Cells& c);
// The voucher total shown for a sum of stored amounts (× 1000).
QString shownTotal(double sumX1000);
// The description F5 builds from the header: party, address up to ";", content.
QString descriptionFromHeader(const QString& party, const QString& address, const QString& content);
// The question before a line is deleted.
QString deleteLineQuestion(const QString& debitAccount, const QString& creditAccount, const QString& description, const QString& amount,
                           bool assetNote);
// A saved asset movement line that is not an asset increase (edit mode).
bool isSavedAssetMovement(const QString& debitAccount, const QString& creditAccount, const QString& tenVTTS, const QString& materialCode,
                          const QString& linkCTTS, const QString& entryKind);

// First column on show for a zone ending with `lastCol`: as many columns as
// fit within `gridWidth` less 500, ending with that column (hidden ones 0).
int zoneFirstColumn(int lastCol, const std::array<int, kColumnCount>& widths, int gridWidth);

// --- writers on the scratch lines (chitietcttemp of the work database) ---

// The next free line number.
qint64 nextLineNumber(const WriteContext& ctx);
// Exchanges the line number of line `id` with its neighbour above (up) or
// below; the line's number after the move (its own without a neighbour, 0
// when not found). Every other field stays.
qint64 moveLine(const WriteContext& ctx, qint64 id, bool up, QString* error = nullptr);
// Appends the lines of the voucher `idct` of the finance file without
// amounts, fund sources, asset or material fields, numbered after the
// existing ones, then drops every line with neither account. One transaction.
// A payment order (`paymentOrder`) keeps its lines in chitietUNC, every other
// voucher in chitietct.
bool copyPreviousVoucherLines(const WriteContext& ctx, qint64 idct, bool paymentOrder = false, QString* error = nullptr);
// Reserves the payment-order lines marked "x" (donvitinh '2'), drops a blank
// last line of the voucher and appends the marked lines after the existing
// ones, unmarked. One transaction; `reserved` gets the reserved ids. False
// (nothing reserved, nothing appended) on failure.
bool takePaymentOrderLines(const WriteContext& ctx, QList<qint64>* reserved, QString* error = nullptr);

} // namespace vouchers::lines
