#pragma once
// Passwords of the user list are kept salted and hashed, never in clear.
// Stored form: "pbkdf2-sha256:<iterations>$<salt, base64>$<hash, base64>".
// The empty text stays the empty text: a user without a password.
#include <QtCore/QString>

namespace password {

// Rounds of a new hash: 600,000, as current guidance asks of PBKDF2-SHA-256.
inline constexpr int kDefaultIterations = 600000;
int iterations();
// Tests lower the rounds to keep the suite fast; the stored text carries its
// own rounds, so what was hashed with any count still verifies.
void setIterations(int n);

// True when a stored password should be hashed again at its next successful
// login: a plain text of an older edition, or fewer rounds than iterations().
bool needsRehash(const QString& stored);

// Hash of a typed password, with a fresh random salt. Blanks around the
// password are dropped and letter case is ignored, as the login always did.
// An empty (or blank) password gives the empty text.
QString hash(const QString& plain);

// True when the typed password matches the stored value. A stored value that
// is not in the hashed form (a list taken over from an older edition) is
// compared as plain text, ignoring blanks around it and letter case.
bool verify(const QString& plain, const QString& stored);

// True when the stored value means "no password" (null, empty or blank).
bool isEmpty(const QString& stored);

// True when the stored value is in the hashed form.
bool isHashed(const QString& stored);

// PBKDF2 with HMAC-SHA-256 (RFC 8018), exposed for its test vectors.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

} // namespace password
