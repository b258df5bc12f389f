#include <gtest/gtest.h>

#include "platform/store/textfile.h"
#include "shared/cipher.h"

using namespace lockcipher;

namespace {
const QByteArray kKey = "5820417396";
}

// One round from a zero state, worked out by hand:
// w = 0, u = 0x1234 -> carry 0x1234, u = 0; u, v = 346, 0; u = 346 * 0x1234 = 0x9A48 (mod 2^16),
// v = 0x9A48; carry 0x9A48, u = 0x1234 * 20021 = 0x9CC4, +1 = 0x9CC5; w = 0x9A48;
// result 0x9CC5 ^ 0x9A48 = 0x068D.
TEST(Pc1RoundTest, RoundsFromAKnownState)
{
    Pc1State s;
    s.keyWords[0] = 0x1234;
    EXPECT_EQ(Pc1Round(s), 0x068D);
    EXPECT_EQ(s.chaining, 0x9A48);
    EXPECT_EQ(s.carry, 0x9A48);
    EXPECT_EQ(s.keyWords[0], 0x9CC5);
    EXPECT_EQ(s.roundIndex, 1);
    EXPECT_EQ(s.result, 0x068D);

    s.keyWords[1] = 0xFFFF;
    EXPECT_EQ(Pc1Round(s), 0x79C7);
    EXPECT_EQ(s.chaining, 0xC80B);
    EXPECT_EQ(s.carry, 0xFEA6);
    EXPECT_EQ(s.keyWords[1], 0xB1CC);
    EXPECT_EQ(s.roundIndex, 2);
}

TEST(Pc1AssembleTest, AssemblesTheKeyStringAndResetsTheRoundIndex)
{
    Pc1State s(kKey);
    EXPECT_EQ(s.keyBytes[9], '6');
    EXPECT_EQ(s.keyBytes[10], 0); // the terminating zero, then zeros
    EXPECT_EQ(Pc1Assemble(s), 0x1419);
    EXPECT_EQ(s.assembled, 0x1419);
    EXPECT_EQ(s.roundIndex, 0);
    const uint16_t words[8] = {0x1499, 0x7EFE, 0x8EDC, 0x507C, 0x5853, 0x9330, 0x18F1, 0x97E6};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.keyWords[i], words[i]) << i;
    EXPECT_EQ(s.chaining, 0x1F46);
    EXPECT_EQ(s.carry, 0xB5BA);
    // The chaining and carry words run on into the next assembly.
    EXPECT_EQ(Pc1Assemble(s), 0x6089);
}

TEST(LockCipherTest, ScramblesAndUnscramblesKnownVectors)
{
    struct Case {
        QByteArray key;
        QByteArray plain;
        QByteArray letters;
    };
    const Case cases[] = {
        {kKey, "a", "gm"},
        {kKey, "secret", "hokmngcbhaaj"},
        {kKey, "Secret", "fooogkicljkh"},
        {kKey, platform::encodeWindows1252(QStringLiteral("Médecin")), "ealcpaagpcckkl"},
        {kKey, "motdepasse2012", "gahciaammcpandplhkjoihbmimgo"},
        {"ABC", "xyz", "cljckh"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EncryptLockPassword(c.key, c.plain), c.letters) << c.plain.constData();
        EXPECT_EQ(DecryptLockPassword(c.key, c.letters), c.plain) << c.letters.constData();
        EXPECT_TRUE(isScrambledLockPassword(c.key, c.letters));
    }
    // A last unpaired letter is ignored.
    EXPECT_EQ(DecryptLockPassword(kKey, "hokmngcbhaajp"), QByteArray("secret"));
}

TEST(LockCipherTest, RecognisesOnlyTextsTheScramblingCanProduce)
{
    for (const QByteArray &text : {QByteArray(""), QByteArray("gmh"), QByteArray("gq"), QByteArray("GM"),
                                   QByteArray("gm "), QByteArray("an") /* unscrambles to a zero byte */,
                                   EncryptLockPassword(kKey, "ab\x01"), EncryptLockPassword(kKey, "\tab"),
                                   EncryptLockPassword(kKey, "x\x81")})
        EXPECT_FALSE(isScrambledLockPassword(kKey, text)) << text.constData();
}
