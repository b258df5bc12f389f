#pragma once
#include <QString>

// The stored form of the start-up password: a salted PBKDF2-HMAC-SHA256 hash in a versioned text
//   $pbkdf2-sha256$v=1$i=<iterations>$<salt, base64>$<hash, base64>
// Values stored by older versions hold the password scrambled with the lock cipher (letters "a"
// to "p"); they are still accepted and replaced by a hash at the first successful start.
namespace lockpassword {

inline constexpr int kDefaultIterations = 600000;

// A new hash with a random 16-byte salt.
QString hashPassword(const QString &password);
QString hashPassword(const QString &password, const QByteArray &salt, int iterations);
bool isHashForm(const QString &stored);
// Checks a typed password against a hash (constant-time comparison); false for a damaged hash.
bool verifyHash(const QString &stored, const QString &typed);

// The iteration count of new hashes (tests lower it; 0 restores the default).
void setIterationsForTests(int iterations);
int iterations();

enum class StoredKind { None, Hash, Scrambled, Damaged };
// What a stored "Mot de Passe Kavio" holds; `cipherKey` is the key string of the older form.
StoredKind classify(const QString &stored, const QString &cipherKey);

// Checks a typed password against a stored value of either form.
bool verify(const QString &stored, const QString &cipherKey, const QString &typed);

// Byte comparison whose time does not depend on where the inputs differ.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

} // namespace lockpassword
