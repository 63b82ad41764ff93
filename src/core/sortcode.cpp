#include "core/sortcode.h"

#include "platform/db/recordset.h"
#include "platform/text/sortcode.h"
#include "platform/text/vntext.h"

namespace {

QString trimSpaces(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return s.mid(b, e - b);
}

} // namespace

QString MaSapXep(const QString& text, int mode)
{
    return vntext::sortCode(text, mode == -1);
}

bool ThayChuTat(QString& text, int& caret, int key, const db::Recordset& list,
                const QString& valueField, const QString& altField, int* matchedRow)
{
    if (key != keys::Space && key != keys::Enter && key != keys::Comma && key != keys::Forced)
        return false;
    if (caret <= 0 || caret > text.size())
        return false;
    int end = caret - 1; // index of the word's last character
    if (key == keys::Space || key == keys::Comma)
        --end;
    int start = end + 1;
    // Letters, digits, "-", "." and "/" belong to the word; blanks, commas,
    // quotes and brackets end it.
    while (start > 0 && text.at(start - 1).unicode() >= 45)
        --start;
    if (start > end)
        return false;
    const QString word = text.mid(start, end - start + 1);

    if (!list.isOpen() || !list.hasField(valueField))
        return false;
    auto findRow = [&](const QString& field) {
        if (field.isEmpty() || !list.hasField(field))
            return -1;
        for (int r = 0; r < list.recordCount(); ++r) {
            const QVariant v = list.valueAt(r, field);
            if (!v.isNull() && vntext::equalNoCase(v.toString(), word))
                return r;
        }
        return -1;
    };
    int row = findRow(QStringLiteral("chutat"));
    if (row < 0)
        row = findRow(altField);
    if (row < 0)
        return false;
    const QString value = trimSpaces(list.valueAt(row, valueField).toString());
    if (value.isEmpty() || nameWrittenOut(text, end + 1, value))
        return false;
    text = text.left(start) + value + text.mid(end + 1);
    caret = std::min<int>(start + int(value.size()) + (key == keys::Enter ? 3 : 1), int(text.size()));
    if (matchedRow)
        *matchedRow = row;
    return true;
}

bool nameWrittenOut(const QString& text, int wordEnd, const QString& value)
{
    const int from = wordEnd - int(value.size());
    if (value.isEmpty() || from < 0 || wordEnd > text.size())
        return false;
    // "Giấy in A4" ends a text, not "in A4" inside "Giấy in A4" or "XGiấy in A4".
    if (from > 0 && text.at(from - 1).unicode() >= 45)
        return false;
    return vntext::equalNoCase(QStringView(text).mid(from, value.size()), value);
}

QString LamSachChuoi(const QString& text)
{
    QString t = text;
    t.remove(u'\'');
    t.remove(u'"');
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // Each replacement runs once over the whole text, as it always has: four
    // spaces become one, five become two.
    t.replace(QStringLiteral("   "), QStringLiteral(" "));
    t.replace(QStringLiteral("  "), QStringLiteral(" "));
    return trimSpaces(t);
}
