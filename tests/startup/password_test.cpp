/*
 * Pins down how passwords are turned into stored text and checked again. The key derivation is
 * compared with known results first, and the later tests go through the text form: hash makes it,
 * verify takes a typed password and that text, and isHashed and needsRehash judge the text alone.
 * Stored texts from earlier editions, plain ones included, must go on opening. The round count is
 * a process-wide setting, so a test that changes it puts it back.
 */
#include "startup/password.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordHash, Pbkdf2MatchesPublishedVectors)
{
    struct Case {
        const char* password;
        const char* salt;
        int iterations;
        int length;
        const char* hex;
    };
    // Length counts bytes and the hex text has two digits for each: 32 gives 64 digits, and 40
    // gives 80, the whole first 32-byte block and 8 bytes of the second.
    const Case cases[] = {
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        // Longer than one block of the hash: two blocks joined and cut.
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(password::pbkdf2Sha256(c.password, c.salt, c.iterations, c.length).toHex(), QByteArray(c.hex))
            << c.password << " " << c.iterations;
}

TEST(PasswordHash, HashesStoredByEarlierEditionsStillVerify)
{
    // Stored by the program before its hash came from libcrypto: 1,000 rounds,
    // a salt of the bytes 0..15, the password "mật khẩu 2015".
    const QString stored = QStringLiteral("pbkdf2-sha256:1000$AAECAwQFBgcICQoLDA0ODw==$"
                                          "8ZfM4xpHa+vkk7I8ozKaasFns3cQHHzD95k9PbZiuh8=");
    EXPECT_TRUE(password::verify(QStringLiteral("mật khẩu 2015"), stored));
    // Passes only if the typed text is trimmed and its letter case folded, accented letters
    // included, before the rounds are run; the digest of the raw text would differ.
    EXPECT_TRUE(password::verify(QStringLiteral(" MẬT KHẨU 2015 "), stored));
    EXPECT_FALSE(password::verify(QStringLiteral("mật khẩu 2016"), stored));
}

TEST(PasswordHash, StoredFormHidesThePasswordAndVerifies)
{
    const QString stored = password::hash(QStringLiteral("Bí mật 123"));
    EXPECT_TRUE(password::isHashed(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("mật"), Qt::CaseInsensitive));
    EXPECT_FALSE(stored.contains(QStringLiteral("123")));
    // Two separators make three fields: the label with its round count, the salt and the digest.
    EXPECT_EQ(stored.count(u'$'), 2);
    // A fresh salt each time: the same password never stores the same text.
    EXPECT_NE(stored, password::hash(QStringLiteral("Bí mật 123")));

    struct Case {
        QString typed;
        bool accepted;
    };
    const Case cases[] = {
        {QStringLiteral("Bí mật 123"), true},
        {QStringLiteral("  BÍ MẬT 123 "), true}, // blanks around and letter case do not count
        {QStringLiteral("Bi mat 123"), false},    // the marks do
        {QStringLiteral("Bí mật 12"), false},
        {QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(password::verify(c.typed, stored), c.accepted) << c.typed.toStdString();
}

TEST(PasswordHash, EmptyPasswordAndOlderPlainTexts)
{
    // Blanks alone count as no password, and no password is stored as an empty text, not as the
    // hash of one.
    EXPECT_TRUE(password::hash(QStringLiteral("   ")).isEmpty());
    EXPECT_TRUE(password::isEmpty(QString()));
    EXPECT_TRUE(password::isEmpty(QStringLiteral("  ")));
    EXPECT_FALSE(password::isEmpty(QStringLiteral("a")));

    // A list taken over from an older edition holds the text itself.
    EXPECT_TRUE(password::verify(QStringLiteral("abc"), QStringLiteral("ABC ")));
    EXPECT_FALSE(password::verify(QStringLiteral("abd"), QStringLiteral("abc")));

    // A damaged stored hash never lets anyone in.
    const QString prefix = QStringLiteral("pbkdf2-sha256:");
    // In turn: nothing after the label, no third field, a round count that is no number, zero
    // rounds, and an empty salt and digest. The typed password is empty too, so a text that cannot
    // be parsed must not pass for "no password set".
    for (const QString& bad : {prefix, prefix + QStringLiteral("20000$abc"), prefix + QStringLiteral("x$YWJj$YWJj"),
                               prefix + QStringLiteral("0$YWJj$YWJj"), prefix + QStringLiteral("20000$$")})
        EXPECT_FALSE(password::verify(QString(), bad)) << bad.toStdString();
}

} // namespace

TEST(PasswordHash, NewHashesUseTheFullRoundsAndFewerAskForARehash)
{
    EXPECT_EQ(password::kDefaultIterations, 600000);
    const int before = password::iterations();
    password::setIterations(password::kDefaultIterations);
    const QString stored = password::hash(QStringLiteral("mật khẩu"));
    password::setIterations(before);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256:600000$"))) << stored.toStdString();
    // The setting is already back at its former value here, so verify has to take the 600000
    // rounds from the stored text.
    EXPECT_TRUE(password::verify(QStringLiteral("Mật khẩu"), stored));

    password::setIterations(password::kDefaultIterations);
    struct Case {
        QString stored;
        bool rehash;
    };
    // With 600000 as the setting, 20000 rounds are too few and a plain text has none, so both ask
    // for a new hash. An empty or blank entry has no password to hash again.
    const Case cases[] = {
        {stored, false},
        {QStringLiteral("pbkdf2-sha256:20000$c2FsdA==$AAAA"), true},
        {QStringLiteral("plain text"), true},
        {QString(), false},
        {QStringLiteral("  "), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(password::needsRehash(c.stored), c.rehash) << c.stored.toStdString();
    password::setIterations(before);
}
