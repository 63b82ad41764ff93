// TCVN3 codec: one 256-entry table from byte to Unicode letter and its
// inverse built once. The table holds the 67 lower-case letters and the
// seven capitals of VN3 (Ă Â Ê Ô Ơ Ư Đ); every other byte is Latin-1.
#include "platform/text/tcvn3.h"

#include <QtCore/QHash>

namespace tcvn3 {
namespace {

struct Entry {
    unsigned char byte;
    char16_t ch;
};

// clang-format off
constexpr Entry kTable[] = {
    {0xA1, u'Ă'}, {0xA2, u'Â'}, {0xA3, u'Ê'}, {0xA4, u'Ô'}, {0xA5, u'Ơ'}, {0xA6, u'Ư'}, {0xA7, u'Đ'},
    {0xA8, u'ă'}, {0xA9, u'â'}, {0xAA, u'ê'}, {0xAB, u'ô'}, {0xAC, u'ơ'}, {0xAD, u'ư'}, {0xAE, u'đ'},
    {0xB5, u'à'}, {0xB6, u'ả'}, {0xB7, u'ã'}, {0xB8, u'á'}, {0xB9, u'ạ'},
    {0xBB, u'ằ'}, {0xBC, u'ẳ'}, {0xBD, u'ẵ'}, {0xBE, u'ắ'}, {0xC6, u'ặ'},
    {0xC7, u'ầ'}, {0xC8, u'ẩ'}, {0xC9, u'ẫ'}, {0xCA, u'ấ'}, {0xCB, u'ậ'},
    {0xCC, u'è'}, {0xCE, u'ẻ'}, {0xCF, u'ẽ'}, {0xD0, u'é'}, {0xD1, u'ẹ'},
    {0xD2, u'ề'}, {0xD3, u'ể'}, {0xD4, u'ễ'}, {0xD5, u'ế'}, {0xD6, u'ệ'},
    {0xD7, u'ì'}, {0xD8, u'ỉ'}, {0xDC, u'ĩ'}, {0xDD, u'í'}, {0xDE, u'ị'},
    {0xDF, u'ò'}, {0xE1, u'ỏ'}, {0xE2, u'õ'}, {0xE3, u'ó'}, {0xE4, u'ọ'},
    {0xE5, u'ồ'}, {0xE6, u'ổ'}, {0xE7, u'ỗ'}, {0xE8, u'ố'}, {0xE9, u'ộ'},
    {0xEA, u'ờ'}, {0xEB, u'ở'}, {0xEC, u'ỡ'}, {0xED, u'ớ'}, {0xEE, u'ợ'},
    {0xEF, u'ù'}, {0xF1, u'ủ'}, {0xF2, u'ũ'}, {0xF3, u'ú'}, {0xF4, u'ụ'},
    {0xF5, u'ừ'}, {0xF6, u'ử'}, {0xF7, u'ữ'}, {0xF8, u'ứ'}, {0xF9, u'ự'},
    {0xFA, u'ỳ'}, {0xFB, u'ỷ'}, {0xFC, u'ỹ'}, {0xFD, u'ý'}, {0xFE, u'ỵ'},
};
// clang-format on

struct Tables {
    char16_t toUni[256];
    QHash<char16_t, unsigned char> toByte;
    Tables() {
        for (int b = 0; b < 256; ++b)
            toUni[b] = char16_t(b);
        for (const Entry& e : kTable) {
            toUni[e.byte] = e.ch;
            toByte.insert(e.ch, e.byte);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

bool isTableByte(unsigned char b) {
    for (const Entry& e : kTable)
        if (e.byte == b)
            return true;
    return false;
}

} // namespace

QString decode(QByteArrayView bytes) {
    const Tables& t = tables();
    QString out;
    out.resize(bytes.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(t.toUni[static_cast<unsigned char>(bytes[i])]);
    // Table letters are precomposed already; normalising only matters for
    // combining marks that came through as Latin-1 (none exist there), so
    // this is cheap and keeps the promise of NFC for any input.
    return out.normalized(QString::NormalizationForm_C);
}

QByteArray encode(QStringView text) {
    const Tables& t = tables();
    const QString s = text.toString().normalized(QString::NormalizationForm_C);
    QByteArray out;
    out.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (auto it = t.toByte.constFind(u); it != t.toByte.constEnd()) {
            out.append(char(*it));
            continue;
        }
        const char16_t low = c.toLower().unicode();
        if (auto it = t.toByte.constFind(low); it != t.toByte.constEnd()) {
            out.append(char(*it));
            continue;
        }
        // Latin-1 passes through unless its byte is a table letter's code,
        // which would decode to another letter.
        if (u < 0x100 && !isTableByte(static_cast<unsigned char>(u)))
            out.append(char(u));
        else
            out.append('?');
    }
    return out;
}

bool representable(QStringView text) {
    const QString s = text.toString().normalized(QString::NormalizationForm_C);
    return decode(encode(s)) == s;
}

} // namespace tcvn3
