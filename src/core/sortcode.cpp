#include "core/sortcode.h"

#include "platform/db/recordset.h"
#include "platform/text/vntext.h"
#include "core/globals.h"

#include <QtCore/QHash>

namespace {

// Letters and their codes. The small letters are those of the stored codes;
// Unicode text also holds the capital letters with tones, which take the code
// of their small letter with a capital base letter, so that "ẤN" sorts and
// strips as "ấn" does. Two stored codes break the rule and are kept as they
// are, because the stored `matt` columns hold them: ẻ is e04 (as ẽ) and ỡ is
// o44, after ợ.
const QHash<QChar, QString>& codeTable()
{
    static const QHash<QChar, QString> table = [] {
        struct Group {
            const char16_t* small; // no tone, grave, acute, hook, tilde, dot
            const char16_t* capital;
            const char* codes;     // six codes of three characters
        };
        static const Group groups[] = {
            {u"aàáảãạ", u"AÀÁẢÃẠ", "a00a01a02a03a04a05"},
            {u"âầấẩẫậ", u"ÂẦẤẨẪẬ", "a10a11a12a13a14a15"},
            {u"ăằắẳẵặ", u"ĂẰẮẲẴẶ", "a20a21a22a23a24a25"},
            {u"eèéẻẽẹ", u"EÈÉẺẼẸ", "e00e01e02e04e04e05"},
            {u"êềếểễệ", u"ÊỀẾỂỄỆ", "e10e11e12e13e14e15"},
            {u"iìíỉĩị", u"IÌÍỈĨỊ", "i00i01i02i03i04i05"},
            {u"oòóỏõọ", u"OÒÓỎÕỌ", "o00o01o02o03o04o05"},
            {u"ôồốổỗộ", u"ÔỒỐỔỖỘ", "o10o11o12o13o14o15"},
            {u"ơờớởỡợ", u"ƠỜỚỞỠỢ", "o30o31o32o33o44o35"},
            {u"uùúủũụ", u"UÙÚỦŨỤ", "u00u01u02u03u04u05"},
            {u"ưừứửữự", u"ƯỪỨỬỮỰ", "u30u31u32u33u34u35"},
            {u"yỳýỷỹỵ", u"YỲÝỶỸỴ", "y00y01y02y03y04y05"},
        };
        QHash<QChar, QString> t;
        for (const Group& g : groups) {
            const QString small = QString::fromUtf16(g.small);
            const QString capital = QString::fromUtf16(g.capital);
            for (int i = 0; i < 6; ++i) {
                const QString code = QString::fromLatin1(g.codes + 3 * i, 3);
                t.insert(small.at(i), code);
                t.insert(capital.at(i), code.at(0).toUpper() + code.mid(1));
            }
        }
        t.insert(u'D', QStringLiteral("D00"));
        t.insert(u'd', QStringLiteral("d00"));
        t.insert(QChar(0x0110), QStringLiteral("D10")); // Đ
        t.insert(QChar(0x0111), QStringLiteral("d10")); // đ
        return t;
    }();
    return table;
}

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
    if (text.trimmed().isEmpty())
        return QString();
    const QHash<QChar, QString>& table = codeTable();
    const QString t = vntext::nfc(text);
    QString out;
    out.reserve(t.size() * 3);
    for (QChar c : t) {
        const auto it = table.constFind(c);
        if (it == table.constEnd())
            out += c;
        else if (mode == -1)
            out += it->at(0);
        else
            out += *it;
    }
    return out;
}

void ThayChuTat(QString& text, int& caret, int key, const db::Recordset& list,
                const QString& valueField, const QString& altField)
{
    G().gDaThayDoi = false;
    if (key != phim::Space && key != phim::Enter && key != phim::Comma && key != phim::Forced)
        return;
    if (caret <= 0 || caret > text.size())
        return;
    int end = caret - 1; // index of the word's last character
    if (key == phim::Space || key == phim::Comma)
        --end;
    int start = end + 1;
    // Letters, digits, "-", "." and "/" belong to the word; blanks, commas,
    // quotes and brackets end it.
    while (start > 0 && text.at(start - 1).unicode() >= 45)
        --start;
    if (start > end)
        return;
    const QString word = text.mid(start, end - start + 1);

    if (!list.isOpen() || !list.hasField(valueField))
        return;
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
        return;
    const QString value = trimSpaces(list.valueAt(row, valueField).toString());
    if (value.isEmpty() || nameWrittenOut(text, end + 1, value))
        return;
    text = text.left(start) + value + text.mid(end + 1);
    caret = std::min<int>(start + int(value.size()) + (key == phim::Enter ? 3 : 1), int(text.size()));
    G().gDaThayDoi = true;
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
