/*
 * Stores and checks start-up passwords as PBKDF2-HMAC-SHA256 text made of the prefix and count,
 * then the base64 salt and the base64 hash, joined by '$'. It also recognises the older scrambled
 * form through lockcipher. classify sorts a stored value into none, hash, scrambled or damaged,
 * and verify dispatches on that kind. Both hash paths go through parse and derive. The count comes
 * from iterations(), which tests can lower through setIterationsForTests.
 */
#include "password_hash.h"

#include <QRandomGenerator>
#include <QStringList>
#include <new>
#include <openssl/evp.h>

#include "cipher.h"
#include "platform/store/textfile.h"

namespace lockpassword {

namespace {
const QString kPrefix = QStringLiteral("$pbkdf2-sha256$v=1$i=");
constexpr int kHashBytes = 32;
constexpr int kSaltBytes = 16;
constexpr int kMaxIterations = 10000000; // a tampered count must not hang the start
int g_iterations = 0;

const auto kBase64 = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString &stored, ParsedHash *out)
{
    if (!stored.startsWith(kPrefix))
        return false;
    const QStringList parts = stored.mid(kPrefix.size()).split(u'$');
    if (parts.size() != 3)
        return false;
    bool ok = false;
    const int n = parts[0].toInt(&ok);
    // The count must be in canonical decimal form: "010" reads as 10, but "10" differs from it, so
    // the value is rejected. Counts above kMaxIterations are refused too.
    if (!ok || n < 1 || n > kMaxIterations || parts[0] != QString::number(n))
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // The salt may have any nonempty length, but the hash must decode to exactly 32 bytes. A
    // base64 error leaves the optional empty and rejects the value.
    if (!salt || !hash || (*salt).isEmpty() || (*hash).size() != kHashBytes)
        return false;
    out->iterations = n;
    out->salt = *salt;
    out->hash = *hash;
    return true;
}

// PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes, through OpenSSL: the key a given password,
// salt and count have always given, in a fraction of the time.
QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray key(kHashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char *>(key.data()))
        != 1)
        throw std::bad_alloc(); // its only failure with these arguments
    return key;
}
} // namespace

void setIterationsForTests(int n)
{
    g_iterations = n;
}

int iterations()
{
    // Zero or a negative value, which includes the initial state, falls back to
    // kDefaultIterations.
    return g_iterations > 0 ? g_iterations : kDefaultIterations;
}

QString hashPassword(const QString &password, const QByteArray &salt, int n)
{
    return kPrefix + QString::number(n) + u'$' + QString::fromLatin1(salt.toBase64(kBase64)) + u'$' +
           QString::fromLatin1(derive(password, salt, n).toBase64(kBase64));
}

QString hashPassword(const QString &password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // Sixteen bytes, filled as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
    return hashPassword(password, salt, iterations());
}

bool isHashForm(const QString &stored)
{
    ParsedHash p;
    return parse(stored, &p);
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Every byte is visited whatever differs, so the time depends on the length and not on where
    // the first difference lies.
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool verifyHash(const QString &stored, const QString &typed)
{
    ParsedHash p;
    if (!parse(stored, &p))
        return false;
    // Re-derives with the stored salt and count, so a hash written with any count still verifies
    // after the default count changes.
    return constantTimeEquals(derive(typed, p.salt, p.iterations), p.hash);
}

StoredKind classify(const QString &stored, const QString &cipherKey)
{
    if (stored.isEmpty())
        return StoredKind::None;
    if (isHashForm(stored))
        return StoredKind::Hash;
    // Characters outside Latin-1 become '?', which no scrambled text holds.
    if (lockcipher::isScrambledLockPassword(platform::encodeWindows1252(cipherKey), stored.toLatin1()))
        return StoredKind::Scrambled;
    return StoredKind::Damaged;
}

bool verify(const QString &stored, const QString &cipherKey, const QString &typed)
{
    switch (classify(stored, cipherKey)) {
    case StoredKind::Hash:
        return verifyHash(stored, typed);
    case StoredKind::Scrambled: {
        // The older programs scrambled the password's Windows-1252 bytes.
        const QByteArray plain =
            lockcipher::DecryptLockPassword(platform::encodeWindows1252(cipherKey), stored.toLatin1());
        // Both sides are compared as UTF-8, so a typed password matches when its text equals the
        // Windows-1252 decoding of the unscrambled bytes.
        return constantTimeEquals(platform::decodeWindows1252(plain).toUtf8(), typed.toUtf8());
    }
    default:
        return false;
    }
}

} // namespace lockpassword
