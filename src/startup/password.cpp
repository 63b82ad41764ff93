/*
 * Turns typed passwords into salted PBKDF2 text and checks them against the stored value. hash and
 * verify both pass the typed text through normalise, so changing the folding would stop existing
 * hashes from matching. New hashes take their rounds from gIterations, while verify reads them
 * from the stored text; needsRehash compares the two.
 */
#include "startup/password.h"
#include "platform/text/vntext.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace password {

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");
int gIterations = kDefaultIterations;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Bounds the rounds verify accepts, so a damaged stored count cannot stall a login.
constexpr int kMaxIterations = 10000000;

// The login has always compared passwords ignoring letter case and the blanks
// around them; the hash keeps that by hashing the folded form.
QByteArray normalise(const QString& plain)
{
    return vntext::fold(plain.trimmed()).toUtf8();
}

// Constant-time comparison, so that a wrong guess tells nothing by its timing.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both sides.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}
} // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    // libcrypto's PBKDF2: a well-kept implementation, and as fast as a hand-made
    // one for the hundreds of thousands of rounds a login takes.
    QByteArray out;
    if (iterations < 1 || length < 1)
        return out;
    // libcrypto writes straight into this buffer, so it needs its full length beforehand.
    out.resize(length);
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                     iterations, EVP_sha256(), length, reinterpret_cast<unsigned char*>(out.data()));
    if (ok != 1)
        return QByteArray();
    return out;
}

int iterations()
{
    return gIterations;
}

void setIterations(int n)
{
    gIterations = n > 0 ? n : kDefaultIterations;
}

bool needsRehash(const QString& stored)
{
    if (isEmpty(stored))
        return false;
    if (!isHashed(stored))
        return true;
    bool ok = false;
    // Skips the scheme and its colon, then reads up to the first '$': "pbkdf2-sha256:1000$..."
    // gives 1000, which is below the default 600000 and so asks for a new hash. An unreadable
    // count does too.
    const int rounds = stored.mid(kScheme.size() + 1).section(u'$', 0, 0).toInt(&ok);
    return !ok || rounds < gIterations;
}

bool isEmpty(const QString& stored)
{
    return stored.trimmed().isEmpty();
}

bool isHashed(const QString& stored)
{
    return stored.startsWith(kScheme + u':');
}

QString hash(const QString& plain)
{
    if (plain.trimmed().isEmpty())
        return QString();
    QByteArray salt(kSaltBytes, '\0');
    // Draws each byte, 0 to 255, from the operating system's generator, so equal passwords get
    // different stored texts.
    for (int i = 0; i < kSaltBytes; ++i)
        salt[i] = char(QRandomGenerator::system()->bounded(256));
    const QByteArray h = pbkdf2Sha256(normalise(plain), salt, gIterations, kHashBytes);
    return kScheme + u':' + QString::number(gIterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$' +
           QString::fromLatin1(h.toBase64());
}

bool verify(const QString& plain, const QString& stored)
{
    if (!isHashed(stored))
        return vntext::equalNoCase(plain.trimmed(), stored.trimmed());
    const QStringList parts = stored.mid(kScheme.size() + 1).split(u'$');
    // Base64 never contains '$', so a well-formed value splits into exactly rounds, salt and hash.
    if (parts.size() != 3)
        return false;
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[1].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[2].toLatin1());
    if (salt.isEmpty() || expected.isEmpty())
        return false;
    // The derived length follows the stored hash, 32 bytes for those made here. A failed
    // derivation comes back empty and cannot match, since expected is not empty.
    return sameBytes(pbkdf2Sha256(normalise(plain), salt, iterations, int(expected.size())), expected);
}

} // namespace password
