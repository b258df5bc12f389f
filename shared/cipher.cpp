/*
 * Implements the PC1 stream cipher for the start-up password's older stored form. For each byte,
 * Pc1Assemble rebuilds the eight key words from the key buffer in Pc1State and runs a round on
 * each. The folded result masks the byte, and the plain byte is then mixed into the key buffer.
 * Each mask therefore depends on every earlier plain byte, so both directions must walk the bytes
 * in the same order.
 */
#include "cipher.h"

namespace lockcipher {

namespace {
constexpr uint16_t kMultiplier = 20021; // 0x4E35
constexpr uint16_t kStart = 346;        // 0x015A

inline uint16_t mul(uint16_t a, uint16_t b)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(a) * b);
}

inline uint16_t add(uint16_t a, uint16_t b)
{
    return static_cast<uint16_t>(a + b);
}

// Folds a word to one byte: the high byte XOR the low byte.
inline uint16_t mixed(uint16_t a)
{
    return static_cast<uint16_t>((a >> 8) ^ (a & 0xFF));
}
} // namespace

Pc1State::Pc1State(const QByteArray &key)
{
    for (int i = 0; i < 16 && i < key.size(); ++i)
        keyBytes[i] = static_cast<uint8_t>(key[i]);
}

uint16_t Pc1Round(Pc1State &s)
{
    const int index = s.roundIndex & 7;
    uint16_t w = add(s.chaining, s.roundIndex);
    uint16_t u = s.keyWords[index];
    uint16_t v = kStart;
    std::swap(u, s.carry);
    std::swap(u, w);
    if (u != 0)
        u = mul(u, kMultiplier);
    std::swap(u, v);
    if (u != 0) {
        u = mul(u, s.carry);
        v = add(u, v);
    }
    std::swap(u, s.carry);
    u = mul(u, kMultiplier);
    w = add(v, w);
    u = add(u, 1);
    s.chaining = w;
    // The key word advances as word × 20021 + 1 modulo 65536, so a zero word becomes 1; the round
    // result combines it with the new chaining value.
    s.keyWords[index] = u;
    s.result = u ^ w;
    ++s.roundIndex;
    return s.result;
}

uint16_t Pc1Assemble(Pc1State &s)
{
    s.keyWords[0] = static_cast<uint16_t>(256 * s.keyBytes[0] + s.keyBytes[1]);
    uint16_t a = Pc1Round(s);
    for (int j = 1; j < 8; ++j) {
        // Each further word chains the previous one, already changed by its round, with the next
        // big-endian pair of key bytes.
        s.keyWords[j] = s.keyWords[j - 1] ^ static_cast<uint16_t>(256 * s.keyBytes[2 * j] + s.keyBytes[2 * j + 1]);
        a ^= Pc1Round(s);
    }
    s.roundIndex = 0;
    s.assembled = a;
    return a;
}

QByteArray EncryptLockPassword(const QByteArray &key, const QByteArray &password)
{
    Pc1State s(key);
    QByteArray out;
    out.reserve(2 * password.size());
    for (char ch : password) {
        uint8_t c = static_cast<uint8_t>(ch);
        const uint16_t a = Pc1Assemble(s);
        // The plain byte is mixed into the key buffer before it is masked; decryption does this
        // after unmasking, so both sides feed in the same plain byte.
        for (uint8_t &k : s.keyBytes)
            k ^= c;
        c = static_cast<uint8_t>(c ^ mixed(a));
        // Each half-byte becomes a letter: 0x3C gives 'd' then 'm'.
        out.append(static_cast<char>('a' + (c >> 4)));
        out.append(static_cast<char>('a' + (c & 15)));
    }
    return out;
}

QByteArray DecryptLockPassword(const QByteArray &key, const QByteArray &letters)
{
    Pc1State s(key);
    QByteArray out;
    out.reserve(letters.size() / 2);
    // p + 1 < size stops before a trailing unpaired letter.
    for (int p = 0; p + 1 < letters.size(); p += 2) {
        uint8_t c = static_cast<uint8_t>(16 * (static_cast<uint8_t>(letters[p]) - 'a') +
                                         (static_cast<uint8_t>(letters[p + 1]) - 'a'));
        const uint16_t a = Pc1Assemble(s);
        c = static_cast<uint8_t>(c ^ mixed(a));
        for (uint8_t &k : s.keyBytes)
            k ^= c;
        out.append(static_cast<char>(c));
    }
    return out;
}

bool isScrambledLockPassword(const QByteArray &key, const QByteArray &letters)
{
    if (letters.isEmpty() || letters.size() % 2 != 0)
        return false;
    for (char c : letters)
        if (c < 'a' || c > 'p')
            return false;
    // Every byte must be a character a person types into the password edit: a Windows-1252
    // character that is no control character and no code the page leaves undefined.
    for (char b : DecryptLockPassword(key, letters)) {
        const auto c = static_cast<unsigned char>(b);
        if (c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
            return false;
    }
    return true;
}

} // namespace lockcipher
