#include "startup/password.h"
#include "platform/text/vntext.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>

namespace password {

namespace {
const QString kScheme = QStringLiteral("pbkdf2-sha256");
int gIterations = kDefaultIterations;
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

namespace {

// SHA-256 (FIPS 180-4) on whole 64-byte blocks. PBKDF2 runs the keyed hash
// hundreds of thousands of times over 32-byte inputs: the key's inner and
// outer states are worked out once, and each round is two compressions.
struct Sha256State {
    quint32 h[8];
};

constexpr quint32 kK[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01,
    0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc,
    0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
    0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08,
    0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
    0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

inline quint32 rotr(quint32 x, int n) { return (x >> n) | (x << (32 - n)); }

void compress(Sha256State& st, const quint32 block[16])
{
    quint32 w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = block[i];
    for (int i = 16; i < 64; ++i) {
        const quint32 s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const quint32 s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    quint32 a = st.h[0], b = st.h[1], c = st.h[2], d = st.h[3], e = st.h[4], f = st.h[5], g = st.h[6], h = st.h[7];
    for (int i = 0; i < 64; ++i) {
        const quint32 t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kK[i] + w[i];
        const quint32 t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    st.h[0] += a; st.h[1] += b; st.h[2] += c; st.h[3] += d;
    st.h[4] += e; st.h[5] += f; st.h[6] += g; st.h[7] += h;
}

void blockFromBytes(const unsigned char* p, quint32 out[16])
{
    for (int i = 0; i < 16; ++i)
        out[i] = quint32(p[4 * i]) << 24 | quint32(p[4 * i + 1]) << 16 | quint32(p[4 * i + 2]) << 8 | quint32(p[4 * i + 3]);
}

constexpr Sha256State kInit{{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}};

// State after one 64-byte block of the key xored with `pad`.
Sha256State keyed(const QByteArray& key64, unsigned char pad)
{
    unsigned char b[64];
    for (int i = 0; i < 64; ++i)
        b[i] = static_cast<unsigned char>(key64[i]) ^ pad;
    quint32 w[16];
    blockFromBytes(b, w);
    Sha256State st = kInit;
    compress(st, w);
    return st;
}

// Hash of (the 64 bytes already in `st`) + a 32-byte digest given as words.
void finishWithDigest(Sha256State& st, const quint32 digest[8])
{
    quint32 w[16];
    for (int i = 0; i < 8; ++i)
        w[i] = digest[i];
    w[8] = 0x80000000u;
    for (int i = 9; i < 15; ++i)
        w[i] = 0;
    w[15] = (64 + 32) * 8;
    compress(st, w);
}

} // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray out;
    if (iterations < 1 || length < 1)
        return out;
    QByteArray key = password.size() > 64 ? QCryptographicHash::hash(password, QCryptographicHash::Sha256) : password;
    key.append(QByteArray(64 - key.size(), '\0'));
    const Sha256State inner = keyed(key, 0x36);
    const Sha256State outer = keyed(key, 0x5c);
    for (quint32 block = 1; out.size() < length; ++block) {
        // First round over salt + block number, with the keyed hash of Qt.
        QByteArray counter(4, '\0');
        counter[0] = char((block >> 24) & 0xff);
        counter[1] = char((block >> 16) & 0xff);
        counter[2] = char((block >> 8) & 0xff);
        counter[3] = char(block & 0xff);
        const QByteArray u1 =
            QMessageAuthenticationCode::hash(salt + counter, password, QCryptographicHash::Sha256);
        quint32 u[8], t[8];
        for (int i = 0; i < 8; ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(u1.constData()) + 4 * i;
            u[i] = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
            t[i] = u[i];
        }
        for (int r = 1; r < iterations; ++r) {
            Sha256State in = inner;
            finishWithDigest(in, u);
            Sha256State outSt = outer;
            finishWithDigest(outSt, in.h);
            for (int i = 0; i < 8; ++i) {
                u[i] = outSt.h[i];
                t[i] ^= u[i];
            }
        }
        for (int i = 0; i < 8; ++i) {
            out.append(char(t[i] >> 24));
            out.append(char(t[i] >> 16));
            out.append(char(t[i] >> 8));
            out.append(char(t[i]));
        }
    }
    out.truncate(length);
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
