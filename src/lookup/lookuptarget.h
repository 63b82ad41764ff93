#pragma once
// What a window that asks for a lookup offers for the write-back of a pick:
// its mode word, its boxes by control name (members of control arrays by
// index), and the current row of its line grid DBGridchitietct. The lookup
// never reaches into another window's controls by itself; a name the window
// does not have is passed over.
#include <QtCore/QString>

namespace lookup {

// The cells of a line a pick fills, by what they hold; each window's grid
// places them in its own columns.
enum class LineCell {
    DebitBankName, DebitBankAccount, CreditBankName, CreditBankAccount, // the voucher line's two sides
    BankName, BankAccount,                                              // a line with one bank
    Item, Subitem, Currency, Rate,
    KindName, KindCode, Unit, Quantity, // a material or asset kind
};

class LookupTarget {
public:
    virtual ~LookupTarget() = default;
    // Txtchedorieng: "xem", "nap", "sua", or "" for a window without modes.
    virtual QString lookupMode() const = 0;
    virtual void setLookupText(const QString& control, const QString& text, int index = -1) = 0;
    virtual QString lookupText(const QString& control, int index = -1) const = 0;
    // Cell `column` (from 0) of the current row of DBGridchitietct.
    virtual void setLineCell(int column, const QString& text) = 0;
    // The column of DBGridchitietct that holds `cell`, -1 where it has none
    // (a pick's value for it is then passed over).
    virtual int lineCellColumn(LineCell) const { return -1; }
    // Current column of DBGridchitietct, -1 when it has none.
    virtual int lineColumn() const = 0;
    // Gives the focus back to the control that asked.
    virtual void focusLookupControl(const QString& control, int index = -1) {}
    // Whether its quick-entry fields are offered the union budget's receipt
    // items (else its expenditure items).
    virtual bool offersReceiptItems() const { return false; }
};

} // namespace lookup
