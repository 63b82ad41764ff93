/*
 * Gives the voucher's lines, held in a list owned elsewhere, a table's reads and edits. Reads by
 * column turn the enum into a field name and then go by field, and texts are those values
 * formatted as bound cells. An edit checks or clamps its row, changes the shared list in place and
 * then emits changed(), so listeners already see the new state. Code that alters the list directly
 * sends no signal.
 */
#include "vouchers/linetable.h"
#include "platform/db/rowstore.h"

#include <array>

namespace vouchers {

using namespace lines;

namespace {

// In the grid's order: a column's index is its enum.
constexpr std::array<const char*, kColumnCount> kFields = {
    "tennguonkinhphino", "Tenphongbanno", "Tendoituongno", "Tennganhangno", "SHtaikhoannganhangno",
    "Matkno",            "Matkco",        "Tennguonkinhphico", "Tenphongbanco", "Tendoituongco",
    "Tennganhangco",     "SHtaikhoannganhangco", "Diengiai", "Loaitien", "Strsotienvnd",
    "Mucnscd",           "Tieumucnscd",   "strtygia",     "Strsotienngoaite", "LoaibuttoanTS",
    "TenVTTS",           "MasoVTTS",      "Donvitinh",    "StrSoluong",   "StrDongia",
};

} // namespace

// The enum value is used straight as an index, so a new column needs its name at the same position
// in kFields.
const char* lineFieldName(Col c) { return kFields[size_t(c)]; }

int lineColumnOf(const QString& field)
{
    for (int i = 0; i < kColumnCount; ++i)
        if (field.compare(QLatin1String(kFields[size_t(i)]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString lineCellText(const QVariant& v)
{
    // As the line grid shows it: the same text as any bound cell.
    return db::shownText(v);
}

LineTable::LineTable(QList<Row>& lines, QObject* parent) : QObject(parent), lines_(lines) {}

QVariant LineTable::value(int r, Col c) const { return value(r, QLatin1String(lineFieldName(c))); }

QVariant LineTable::value(int r, const QString& field) const
{
    if (r < 0 || r >= rowCount())
        return QVariant();
    return lines_.at(r).value(field);
}

QString LineTable::text(int r, Col c) const { return lineCellText(value(r, c)); }

QString LineTable::text(int r, const QString& field) const { return lineCellText(value(r, field)); }

Cells LineTable::cells(int r) const
{
    Cells c;
    for (int i = 0; i < kColumnCount; ++i)
        c[size_t(i)] = text(r, Col(i));
    return c;
}

bool LineTable::setValue(int r, Col c, const QVariant& v) { return setValue(r, QLatin1String(lineFieldName(c)), v); }

// The signal goes out even when the new value equals the old one; a listener that writes back must
// stop the loop itself.
bool LineTable::setValue(int r, const QString& field, const QVariant& v)
{
    if (r < 0 || r >= rowCount())
        return false;
    lines_[r].set(field, v);
    emit changed();
    return true;
}

bool LineTable::setRow(int r, const Row& row)
{
    if (r < 0 || r >= rowCount())
        return false;
    lines_[r] = row;
    emit changed();
    return true;
}

int LineTable::insertRow(int at, const Row& row)
{
    // Out-of-range positions are clamped, not refused: with 3 lines, 9 becomes 3 and -1 becomes 0.
    // Callers should use the returned row.
    at = qBound(0, at, rowCount());
    lines_.insert(at, row);
    emit changed();
    return at;
}

bool LineTable::removeRow(int r)
{
    if (r < 0 || r >= rowCount())
        return false;
    lines_.removeAt(r);
    emit changed();
    return true;
}

bool LineTable::moveRow(int from, int to)
{
    if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount())
        return false;
    // Moving a line onto itself succeeds, but nothing changed, so no signal is sent.
    if (from != to) {
        lines_.move(from, to);
        emit changed();
    }
    return true;
}

void LineTable::reset(const QList<Row>& rows)
{
    // One signal covers the whole replacement, however many lines there are.
    lines_ = rows;
    emit changed();
}

AmountSum LineTable::vndTotal() const
{
    AmountSum total;
    for (const Row& l : lines_)
        total.addStored(l.value(QStringLiteral("sotienvnd")));
    return total;
}

} // namespace vouchers
