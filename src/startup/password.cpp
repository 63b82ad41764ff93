#include "startup/password.h"
#include "platform/text/vntext.h"

#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>

namespace password {

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 20000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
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
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray out;
    if (iterations < 1 || length < 1)
        return out;
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray counter(4, '\0');
        counter[0] = char((block >> 24) & 0xff);
        counter[1] = char((block >> 16) & 0xff);
        counter[2] = char((block >> 8) & 0xff);
        counter[3] = char(block & 0xff);
        mac.reset();
        mac.addData(salt);
        mac.addData(counter);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        out += t;
    }
    out.truncate(length);
    return out;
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
    for (int i = 0; i < kSaltBytes; ++i)
        salt[i] = char(QRandomGenerator::system()->bounded(256));
    const QByteArray h = pbkdf2Sha256(normalise(plain), salt, kIterations, kHashBytes);
    return kScheme + u':' + QString::number(kIterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$' +
           QString::fromLatin1(h.toBase64());
}

bool verify(const QString& plain, const QString& stored)
{
    if (!isHashed(stored))
        return vntext::equalNoCase(plain.trimmed(), stored.trimmed());
    const QStringList parts = stored.mid(kScheme.size() + 1).split(u'$');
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
    return sameBytes(pbkdf2Sha256(normalise(plain), salt, iterations, int(expected.size())), expected);
}

} // namespace password
