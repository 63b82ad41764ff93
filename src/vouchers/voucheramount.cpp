/*
 * Turns texts and stored values into whole thousandths, calculates on them as integers, and writes
 * them back as grouped text or field values. Doubles serve for reading, storing and the limit
 * check, while sums, products and quotients run in 128 bits. Products and quotients are clamped
 * when they become an Amount again. A line's amounts pass through LineAmounts, which finds the
 * number and its text through one table of field names.
 */
#include "vouchers/voucheramount.h"

#include "core/numbers.h"
#include "vouchers/voucherrow.h"

#include <QtCore/QVariant>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vouchers {

namespace {

// Doubles below this hold every whole number of thousandths exactly; every
// amount a cell takes is far below it.
constexpr double kExact = 9007199254740992.0; // 2^53

qint64 wholeThousandths(double v)
{
    if (!std::isfinite(v))
        return v < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    if (std::abs(v) >= 9.2e18)
        return v < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return qint64(std::llround(v));
}

QString digits(unsigned __int128 u)
{
    if (u == 0)
        return QStringLiteral("0");
    QString s;
    while (u != 0) {
        s.prepend(QChar(u'0' + int(u % 10)));
        u /= 10;
    }
    return s;
}

// Adding 1 before negating keeps the most negative __int128 from overflowing: -5 becomes 4, then 5
// as unsigned.
unsigned __int128 magnitude(__int128 v) { return v < 0 ? (unsigned __int128)(-(v + 1)) + 1 : (unsigned __int128)v; }

} // namespace

Amount Amount::read(const QString& text)
{
    // The number reader works on the digits: with a factor of 1000 it gives
    // the whole number of thousandths, exact below 2^53.
    return fromThousandths(wholeThousandths(DocSo(text, 1000)));
}

Amount Amount::fromStored(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    bool ok = false;
    // toLongLong can succeed on doubles and texts too, so the type is tested as well: only true
    // integers skip the trip through a double.
    const qlonglong whole = v.toLongLong(&ok);
    if (ok && (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::ULongLong ||
               v.typeId() == QMetaType::UInt))
        return fromThousandths(whole);
    const double d = v.toDouble(&ok);
    return ok ? fromThousandths(wholeThousandths(d)) : Amount{};
}

bool Amount::beyondLimit() const
{
    static_assert(kMaxAmount * 1000 < kExact, "the largest amount must be exact");
    return std::abs(double(t_)) > kMaxAmount * 1000;
}

void AmountSum::add(Amount a)
{
    t_ += a.thousandths();
    any_ = true;
}

void AmountSum::addStored(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return;
    add(Amount::fromStored(v));
}

QString AmountSum::thousandthsText() const
{
    return (t_ < 0 ? QStringLiteral("-") : QString()) + digits(magnitude(t_));
}

QString AmountSum::shownWhole() const
{
    const unsigned __int128 m = magnitude(t_);
    unsigned __int128 whole = m / 1000;
    const unsigned rest = unsigned(m % 1000);
    // Half-way goes to the even neighbour, as every figure shown is rounded.
    if (rest > 500 || (rest == 500 && whole % 2 == 1))
        ++whole;
    // Tested after rounding, so -400 thousandths gives an empty text and not "-0".
    if (whole == 0)
        return QString();
    return ChenDauCham((t_ < 0 ? QStringLiteral("-") : QString()) + digits(whole));
}

namespace {

// Needs b > 0, which both callers ensure. The sign is set aside so that ties fall alike on both
// sides: -2500000 over 1000000 is a tie that stays on the even 2 and gives -2, while -3500000
// gives -4.
__int128 roundedQuotient(__int128 a, __int128 b)
{
    const bool negative = a < 0;
    if (negative)
        a = -a;
    __int128 q = a / b;
    const __int128 r = a % b;
    if (2 * r > b || (2 * r == b && q % 2 == 1))
        ++q;
    return negative ? -q : q;
}

qint64 clamped(__int128 v)
{
    const __int128 top = std::numeric_limits<qint64>::max();
    return qint64(v > top ? top : v < -top ? -top : v);
}

} // namespace

// 2,5 × 3 is 2500 × 3000 = 7500000 millionths, a tie between 7 and 8 that goes to 8, held as 8000.
Amount productToWhole(Amount a, Amount b)
{
    // Thousandths × thousandths are millionths of a unit.
    const __int128 whole = roundedQuotient(__int128(a.thousandths()) * b.thousandths(), 1000000);
    return Amount::fromThousandths(clamped(whole * 1000));
}

// The thousandths cancel in the division, so × 100 gives hundredths and × 10 returns to
// thousandths: 100 over 3 is 10000000 / 3000, rounded to 3333, held as 33330. A zero rate gives a
// zero amount.
Amount quotientToHundredths(Amount amount, Amount rate)
{
    if (rate.isZero())
        return {};
    __int128 num = __int128(amount.thousandths()) * 100, den = rate.thousandths();
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return Amount::fromThousandths(clamped(roundedQuotient(num, den) * 10));
}

QString shownText(Amount a, int decimals)
{
    const unsigned __int128 m = magnitude(a.thousandths());
    const int places = std::clamp(decimals, 0, 3);
    unsigned __int128 scale = 1;
    for (int i = places; i < 3; ++i)
        scale *= 10;
    unsigned __int128 kept = m / scale;
    const unsigned __int128 rest = m % scale;
    if (2 * rest > scale || (2 * rest == scale && kept % 2 == 1))
        ++kept;
    if (kept == 0)
        return QString();
    unsigned __int128 unit = 1;
    for (int i = 0; i < places; ++i)
        unit *= 10;
    // As a number the fraction loses its leading zeros, so it is padded below: 12050 at two places
    // has kept 1205, whole 12 and frac 5, written "12,05".
    const unsigned __int128 whole = kept / unit, frac = kept % unit;
    QString text = (a.thousandths() < 0 ? QStringLiteral("-") : QString()) + ChenDauCham(digits(whole));
    // A whole figure shows no decimals whatever the places asked.
    if (frac != 0)
        text += u',' + digits(frac).rightJustified(places, u'0');
    return text;
}

Amount roundedToWhole(Amount a) { return productToWhole(a, Amount::fromThousandths(1000)); }

namespace {

// Indexed by the value of LineAmount, so the order here must follow the enum's.
const char* const kAmountFields[] = {"sotienvnd", "soluong", "dongia", "tygia", "sotienngoaite"};

} // namespace

QString storedFieldOf(LineAmount f) { return QLatin1String(kAmountFields[size_t(f)]); }

QString shownFieldOf(LineAmount f) { return QStringLiteral("str") + QLatin1String(kAmountFields[size_t(f)]); }

LineAmounts LineAmounts::of(const Row& line)
{
    LineAmounts a;
    for (LineAmount f : kLineAmounts) {
        const QVariant stored = line.value(storedFieldOf(f));
        a[f] = stored.isNull() ? Amount::read(line.text(shownFieldOf(f))) : Amount::fromStored(stored);
    }
    return a;
}

void LineAmounts::storeInto(Row& line) const
{
    for (LineAmount f : kLineAmounts)
        line.set(storedFieldOf(f), (*this)[f].stored());
}

void setLineAmount(Row& line, LineAmount f, Amount a, int decimals)
{
    line.set(storedFieldOf(f), a.stored());
    line.set(shownFieldOf(f), shownText(a, decimals));
}

} // namespace vouchers
