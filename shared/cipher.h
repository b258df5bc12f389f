#pragma once
#include <QByteArray>
#include <cstdint>

// The PC1 stream cipher (128-bit key version) with the framing of the start-up password's older
// stored form: two letters "a" to "p" per byte, high half-byte first. New passwords are stored as
// slow hashes (password_hash.h); these routines remain to read the values stored before.
namespace lockcipher {

// The running state of one scrambling or unscrambling. All words wrap at 16 bits.
struct Pc1State {
    uint8_t keyBytes[16] = {};  // the key buffer, changed as the cipher runs
    uint16_t keyWords[8] = {};
    uint16_t chaining = 0;
    uint16_t carry = 0;
    uint16_t roundIndex = 0;
    uint16_t result = 0;    // result of the last round
    uint16_t assembled = 0; // result of the last assembly

    // Zeroes everything and copies the key string with its terminating zero into the key buffer
    // (a key of 16 bytes or more fills the buffer and loses its terminator).
    explicit Pc1State(const QByteArray &key = QByteArray());
};

// One round on key word [roundIndex]; returns the round result and moves to the next word.
uint16_t Pc1Round(Pc1State &state);
// Builds the eight key words from the key buffer, running a round after each; returns the
// combined result and sets the round index back to 0.
uint16_t Pc1Assemble(Pc1State &state);

// Scrambles the password bytes under the key string: 2 letters per byte.
QByteArray EncryptLockPassword(const QByteArray &key, const QByteArray &password);
// Unscrambles the letters: one byte per pair, a last unpaired letter ignored. Letters outside
// "a" to "p" are not rejected here (see isScrambledLockPassword).
QByteArray DecryptLockPassword(const QByteArray &key, const QByteArray &letters);

// True for a text the scrambling can have produced for a real password: not empty, of even
// length, only the letters "a" to "p", and unscrambling to characters a person can type (no
// zero, no control character, no code Windows-1252 leaves undefined).
bool isScrambledLockPassword(const QByteArray &key, const QByteArray &letters);

} // namespace lockcipher
