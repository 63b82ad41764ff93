#pragma once
// Voucher amounts held exactly. An amount is a whole number of thousandths
// of its unit, as the stored twin of an amount cell is its shown value times
// 1000: 1.250.000 đồng is 1250000000, 12,5 dollars 12500. A cell takes at
// most 999.999.999.999 with three decimals, so each amount and any sum of
// them are exact; totals are summed from the amounts, never read back from
// what a box shows.
#include <QtCore/QString>

#include <array>

class QVariant;

namespace vouchers {

class Amount {
public:
    constexpr Amount() = default;
    static constexpr Amount fromThousandths(qint64 t)
    {
        Amount a;
        a.t_ = t;
        return a;
    }
    // What a shown or typed text reads as ("1.250.000", "12,5", "-0,1255"),
    // decimals past the third rounded half to even; a text without a number
    // reads 0. The text of an amount beyond any a cell takes reads as the
    // nearest amount this holds (it is refused by the cell's check anyway).
    static Amount read(const QString& text);
    // A stored twin (the shown value × 1000, a number or its text); null and
    // non-numbers are 0.
    static Amount fromStored(const QVariant& v);

    constexpr qint64 thousandths() const { return t_; }
    constexpr bool isZero() const { return t_ == 0; }
    // Above 999.999.999.999 either way.
    bool beyondLimit() const;
    // The stored twin's value, as the tables keep amounts (a double, exact).
    double stored() const { return double(t_); }

    friend constexpr bool operator==(Amount a, Amount b) { return a.t_ == b.t_; }
    friend constexpr bool operator!=(Amount a, Amount b) { return a.t_ != b.t_; }

private:
    qint64 t_ = 0;
};

// A sum of amounts, exact however many lines it takes (a voucher of ten
// thousand lines of 999.999.999.999 still sums to the last đồng).
class AmountSum {
public:
    void add(Amount a);
    // Adds the stored twin of a line; a null twin counts as nothing, and a
    // sum of nothing but nulls stays empty (the SQL sum's null).
    void addStored(const QVariant& v);
    bool isEmpty() const { return !any_; }
    bool isZero() const { return t_ == 0; }
    // The thousandths as plain digits ("-1250000000"; "0" for zero).
    QString thousandthsText() const;
    // The whole units shown, half to even, grouped ("1.250.001"); "" when
    // that is zero.
    QString shownWhole() const;
    // The value stored as a total (× 1000): exact below 2^53 thousandths,
    // the nearest double beyond.
    double stored() const { return double(t_); }

private:
    __int128 t_ = 0;
    bool any_ = false;
};

// Exact arithmetic of the line's derived amounts, in the thousandths the
// numbers are held in. Half-way goes to the even neighbour, as every figure
// shown is rounded.
// A price × a quantity or a rate × a foreign amount, to the whole unit.
Amount productToWhole(Amount a, Amount b);
// An amount over a rate, to the hundredth.
Amount quotientToHundredths(Amount amount, Amount rate);
// The text a cell shows for an amount with `decimals` places (0 to 3; none
// for a whole amount), "" for zero: as DinhDangSo writes it.
QString shownText(Amount a, int decimals);
// An amount rounded to the whole unit, half to even.
Amount roundedToWhole(Amount a);

class Row;

// The amounts of a voucher line: each a stored number (× 1000) with the
// text its cell shows beside it (`str` + the number's field).
enum class LineAmount { Vnd, Quantity, Price, Rate, Foreign };
inline constexpr std::array<LineAmount, 5> kLineAmounts = {LineAmount::Vnd, LineAmount::Quantity, LineAmount::Price,
                                                           LineAmount::Rate, LineAmount::Foreign};
// The stored number's field ("sotienvnd") and its shown text's ("strsotienvnd").
QString storedFieldOf(LineAmount f);
QString shownFieldOf(LineAmount f);

// A line's amounts as values. They are taken from what is typed when a line
// is written (the line store) and from the stored numbers when it is loaded;
// the writers take them from here, never from the shown texts.
struct LineAmounts {
    std::array<Amount, 5> values{};
    Amount& operator[](LineAmount f) { return values[size_t(f)]; }
    Amount operator[](LineAmount f) const { return values[size_t(f)]; }
    // The stored numbers of `line`; an amount the line carries as its text
    // alone, with no number beside it (a line built by hand), is read from
    // that text, once, as the line store reads what is typed.
    static LineAmounts of(const Row& line);
    // Writes each stored number of `line` from these (its texts stay).
    void storeInto(Row& line) const;
};

// Sets an amount of a line made by the program: its stored number and its
// text with `decimals` places (shownText).
void setLineAmount(Row& line, LineAmount f, Amount a, int decimals);

} // namespace vouchers
