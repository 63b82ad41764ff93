// TCVN3 codec: known byte strings, the whole letter table both ways, and the
// letters VN3 cannot hold.
#include "platform/text/tcvn3.h"

#include <QtCore/QSet>
#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> v) {
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

TEST(Tcvn3, DecodesKnownWords) {
    struct Case {
        QByteArray in;
        QString out;
    };
    const Case cases[] = {
        {bytes({0x43, 0xAB, 0x6E, 0x67, 0x20, 0xAE, 0x6F, 0xB5, 0x6E}), QStringLiteral("Công đoàn")},
        {bytes({0xA7, 0xE5, 0x6E, 0x67, 0x20, 0x56, 0x69, 0xD6, 0x74, 0x20, 0x4E, 0x61, 0x6D}),
         QStringLiteral("Đồng Việt Nam")},
        {bytes({0x42, 0xB8, 0x6F, 0x20, 0x63, 0xB8, 0x6F}), QStringLiteral("Báo cáo")},
        {bytes({0x6E, 0x67, 0xA9, 0x6E, 0x20, 0x73, 0xB8, 0x63, 0x68}), QStringLiteral("ngân sách")},
        {bytes({0x74, 0xF5, 0x20, 0x71, 0x75, 0xFD}), QStringLiteral("từ quý")},
        {QByteArray(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tcvn3::decode(c.in), c.out) << c.out.toStdString();
        EXPECT_EQ(tcvn3::encode(c.out), c.in) << c.out.toStdString();
    }
}

TEST(Tcvn3, EveryTableLetterRoundTrips) {
    const QString lower =
        QStringLiteral("ăâêôơưđàảãáạằẳẵắặầẩẫấậèẻẽéẹềểễếệìỉĩíịòỏõóọồổỗốộờởỡớợùủũúụừửữứựỳỷỹýỵ");
    const QString upper = QStringLiteral("ĂÂÊÔƠƯĐ");
    ASSERT_EQ(lower.size(), 67);
    QSet<int> used;
    for (QChar c : lower + upper) {
        const QByteArray b = tcvn3::encode(QString(c));
        ASSERT_EQ(b.size(), 1) << QString(c).toStdString();
        const int byte = static_cast<unsigned char>(b[0]);
        EXPECT_GE(byte, 0xA1) << QString(c).toStdString();
        EXPECT_FALSE(used.contains(byte)) << "two letters share one code";
        used.insert(byte);
        EXPECT_EQ(tcvn3::decode(b), QString(c));
        EXPECT_TRUE(tcvn3::representable(QString(c)));
    }
    EXPECT_EQ(used.size(), 74);
}

TEST(Tcvn3, AsciiUnchangedAndOtherLettersFolded) {
    QByteArray ascii;
    for (int b = 0; b < 0x80; ++b)
        ascii.append(char(b));
    EXPECT_EQ(tcvn3::decode(ascii), QString::fromLatin1(ascii));
    EXPECT_EQ(tcvn3::encode(QString::fromLatin1(ascii)), ascii);

    // Capitals with tone marks take the lower-case code (VN3 keeps no other);
    // decomposed input is composed before encoding.
    EXPECT_EQ(tcvn3::encode(QStringLiteral("CÔNG ĐOÀN")), bytes({0x43, 0xA4, 0x4E, 0x47, 0x20, 0xA7, 0x4F, 0xB5, 0x4E}));
    EXPECT_FALSE(tcvn3::representable(QStringLiteral("À")));
    EXPECT_EQ(tcvn3::encode(QString::fromUtf8("a\xCC\x80")), bytes({0xB5}));
    // A character VN3 cannot hold at all, and a Latin-1 letter whose byte is
    // a table code, both become '?'.
    EXPECT_EQ(tcvn3::encode(QStringLiteral("€é")), QByteArray("?\xD0", 2));
    EXPECT_EQ(tcvn3::encode(QStringLiteral("Ð")), QByteArray("?"));
}

} // namespace
