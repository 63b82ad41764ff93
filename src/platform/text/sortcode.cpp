#include "platform/text/sortcode.h"

#include "platform/text/vntext.h"

#include <QtCore/QHash>

namespace vntext {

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

} // namespace

QString sortCode(const QString& text, bool lettersOnly)
{
    if (text.trimmed().isEmpty())
        return QString();
    const QHash<QChar, QString>& table = codeTable();
    const QString t = nfc(text);
    QString out;
    out.reserve(t.size() * 3);
    for (QChar c : t) {
        const auto it = table.constFind(c);
        if (it == table.constEnd())
            out += c;
        else if (lettersOnly)
            out += it->at(0);
        else
            out += *it;
    }
    return out;
}

} // namespace vntext
