#pragma once
// The unit information window's work without its window: the stored forms
// of the boxes that share a column (the address and the budget code, the two
// rates, the voucher date option, the print option) read into the boxes and
// made again on closing, the names as stored, and what the window remembers
// between its events (a closing in progress, the preparer of the reference
// file, the last save's failure). The window keeps one draft; the rules are
// tested without a window.
#include <QtCore/QString>

namespace unitinfo {

// `Diachidienthoai` holds the address, ";" and the budget code: the code is
// what follows the last ";", a text without ";" is all address.
struct AddressAndCode {
    QString address;
    QString code;
};
AddressAndCode addressOf(const QString& stored);
// The stored form of a typed address and code, cleaned of quotes and runs of
// blanks, within the column's 253 characters: the address gives way, the
// code is kept.
QString storedAddress(const QString& address, const QString& code);
inline constexpr int kAddressLength = 253;

// `Chucdanhthutruong` holds the union fund's rate, " - " and the dues' rate.
struct Rates {
    QString fund;
    QString dues;
};
// The two rates of a stored text (nothing when it holds no "-").
bool ratesOf(const QString& stored, Rates* rates);
QString storedRates(const Rates& r);
// A rate is a number from 0 to 100; a text that is no number counts as 0.
bool rateValid(const QString& text);
// Each rate is a short number; both with " - " fit the 50 of the column.
inline constexpr int kRateLength = 20;

// `Capdutoan` holds whether a voucher's date is filled in by itself.
QString storedDateOption(bool automatic);
bool automaticDate(const QString& stored);
// `pin` holds "1" when the entry slip prints for one-line vouchers too.
QString storedPrintOption(bool twoLinesOnly);
bool onlyFromTwoLines(const QString& stored);

// A unit's name as stored: without leading or trailing blanks, an emptied
// name keeping the single blank a new unit's row holds.
QString storedName(const QString& typed);

struct UnitInfoDraft {
    // The closing is writing the boxes: their focus and reposition rules
    // keep still.
    bool closing = false;
    // The preparer of the reference file, shown when the machine's own file
    // names none.
    QString preparedBy;
    // The last save's failure, as told ("" when it saved).
    QString saveError;
};

} // namespace unitinfo
