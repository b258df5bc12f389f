/*
 * Checks the lockpassword functions. hashPassword writes PBKDF2-HMAC-SHA256 as
 * $pbkdf2-sha256$v=1$i=<count>$<salt>$<hash> with unpadded base64 fields, and verifyHash checks a
 * password against that text. classify sorts a stored value into None, Hash, Scrambled or Damaged,
 * and verify accepts either the hash form or the older scrambled letters under a key string.
 * setIterationsForTests overrides the count used when none is given, and 0 brings back the
 * default.
 */
#include <gtest/gtest.h>

#include "shared/password_hash.h"

using namespace lockpassword;

namespace {
// The same key string the cipher tests use, so scrambled letters produced there classify and
// verify here.
const QString kKey = QStringLiteral("5820417396");
}

TEST(LockPasswordHashTest, KnownPbkdf2VectorsInTheVersionedForm)
{
    // PBKDF2-HMAC-SHA256("password", "salt"), 32 bytes, for 1 and 4096 iterations.
    EXPECT_EQ(hashPassword(QStringLiteral("password"), "salt", 1),
              QStringLiteral("$pbkdf2-sha256$v=1$i=1$c2FsdA$Eg+2z/z4syxD5yJSVsT4N6hlSMkszDVICAWYfLcL4Xs"));
    const QString h4096 = hashPassword(QStringLiteral("password"), "salt", 4096);
    EXPECT_EQ(h4096, QStringLiteral("$pbkdf2-sha256$v=1$i=4096$c2FsdA$xeR41ZKIyEGqUw22hFxMjZYok6ABzk4RpJY4c6qYE0o"));
    EXPECT_TRUE(verifyHash(h4096, QStringLiteral("password")));
    // Verification is exact: a change of case or one trailing space fails.
    EXPECT_FALSE(verifyHash(h4096, QStringLiteral("Password")));
    EXPECT_FALSE(verifyHash(h4096, QStringLiteral("password ")));
}

// A fixed value must keep verifying, and rebuilding it from its decoded salt and count must give
// the same text, so the output format, base64 fields included, cannot change.
TEST(LockPasswordHashTest, AValueStoredByAnEarlierVersionStillOpens)
{
    // Chosen at a first start by an earlier version of the programs: default count, random salt.
    const QString stored = QStringLiteral(
        "$pbkdf2-sha256$v=1$i=600000$V+EXtYhKZUgszwtA0uPlCg$OBjJjJ8wCKfZ3wdrl7Ivba21DxEWxpfq5cVCctrnH/s");
    EXPECT_TRUE(verify(stored, kKey, QStringLiteral("Rétine-2012 ok")));
    // Dropping the accent alone fails, so non-ASCII characters take part in the hash.
    EXPECT_FALSE(verify(stored, kKey, QStringLiteral("Retine-2012 ok")));
    EXPECT_FALSE(verify(stored, kKey, QStringLiteral("Rétine-2012 ok ")));
    // Made again from its salt and count, the value is the same, character for character.
    EXPECT_EQ(hashPassword(QStringLiteral("Rétine-2012 ok"),
                           QByteArray::fromBase64(QByteArrayLiteral("V+EXtYhKZUgszwtA0uPlCg")), 600000),
              stored);
}

TEST(LockPasswordHashTest, NewHashesUseARandomSaltAndTheDefaultCount)
{
    // 0 restores the default count, 600000 by the prefix checked below; it is set back to 0 before
    // the checks so later tests hash with the default.
    setIterationsForTests(0);
    const QString a = hashPassword(QStringLiteral("Œil-2012"));
    setIterationsForTests(1000);
    const QString b = hashPassword(QStringLiteral("Œil-2012"));
    setIterationsForTests(0);
    EXPECT_TRUE(a.startsWith(QStringLiteral("$pbkdf2-sha256$v=1$i=600000$")));
    EXPECT_TRUE(b.startsWith(QStringLiteral("$pbkdf2-sha256$v=1$i=1000$")));
    // Split on '$', the text starts with an empty field, so field 4 is the salt: two hashes of one
    // password get different salts.
    EXPECT_NE(a.section(u'$', 4, 4), b.section(u'$', 4, 4)); // salts
    EXPECT_TRUE(verifyHash(a, QStringLiteral("Œil-2012")));
    EXPECT_TRUE(verifyHash(b, QStringLiteral("Œil-2012")));
    EXPECT_FALSE(verifyHash(b, QStringLiteral("œil-2012")));
}

TEST(LockPasswordHashTest, ClassifiesStoredValues)
{
    // A fixed 16-byte salt and a count of 10 keep this hash fast; the Damaged cases below are
    // edits of it.
    const QString hash = hashPassword(QStringLiteral("x"), "0123456789abcdef", 10);
    struct Case {
        QString stored;
        StoredKind kind;
    };
    const Case cases[] = {
        {QString(), StoredKind::None},
        {hash, StoredKind::Hash},
        {QStringLiteral("hokmngcbhaaj"), StoredKind::Scrambled},
        {QStringLiteral("bonjour"), StoredKind::Damaged},       // letters beyond "p", odd length
        {QStringLiteral("hokmngcbhaa"), StoredKind::Damaged},   // odd length
        {QStringLiteral("an"), StoredKind::Damaged},            // unscrambles to a zero byte
        {QStringLiteral("hokmngcbhaaé"), StoredKind::Damaged},
        {hash.left(hash.size() - 4), StoredKind::Damaged},      // truncated hash
        {QString(hash).replace(QStringLiteral("i=10$"), QStringLiteral("i=0$")), StoredKind::Damaged},
        {QString(hash).replace(QStringLiteral("i=10$"), QStringLiteral("i=99999999$")), StoredKind::Damaged},
        {QString(hash).replace(QStringLiteral("v=1"), QStringLiteral("v=2")), StoredKind::Damaged},
    };
    for (const Case &c : cases)
        EXPECT_EQ(classify(c.stored, kKey), c.kind) << c.stored.toStdString();
}

TEST(LockPasswordHashTest, VerifiesBothStoredForms)
{
    const QString hash = hashPassword(QStringLiteral("secret"), "0123456789abcdef", 10);
    EXPECT_TRUE(verify(hash, kKey, QStringLiteral("secret")));
    EXPECT_FALSE(verify(hash, kKey, QStringLiteral("Secret")));
    EXPECT_TRUE(verify(QStringLiteral("hokmngcbhaaj"), kKey, QStringLiteral("secret")));
    EXPECT_FALSE(verify(QStringLiteral("hokmngcbhaaj"), kKey, QStringLiteral("Secret")));
    EXPECT_FALSE(verify(QStringLiteral("hokmngcbhaaj"), kKey, QStringLiteral("secre")));
    // The older form kept the password's Windows-1252 bytes.
    EXPECT_TRUE(verify(QStringLiteral("ealcpaagpcckkl"), kKey, QStringLiteral("Médecin")));
    // Under another key string the same letters are another password.
    EXPECT_TRUE(verify(QStringLiteral("cljckh"), QStringLiteral("ABC"), QStringLiteral("xyz")));
    // The letters that gave xyz under ABC fail under kKey, so the key string stored beside a
    // scrambled value decides what it unscrambles to.
    EXPECT_FALSE(verify(QStringLiteral("cljckh"), kKey, QStringLiteral("xyz")));
    EXPECT_FALSE(verify(QStringLiteral("bonjour"), kKey, QStringLiteral("bonjour")));
    // No stored value accepts no password, not even an empty one.
    EXPECT_FALSE(verify(QString(), kKey, QString()));
}

TEST(LockPasswordHashTest, ConstantTimeEqualsComparesWholeValues)
{
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    // A shorter value is unequal even when it is a prefix of the other.
    EXPECT_FALSE(constantTimeEquals("abc", "ab"));
    EXPECT_TRUE(constantTimeEquals("", ""));
}
