#include "CDesCipher.h"

#include <cstring>

namespace {

const unsigned char kIP[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9, 1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

const unsigned char kFinal[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9, 49, 17, 57, 25};

const unsigned char kExpansion[48] = {
    32, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11, 12, 13, 12, 13, 14, 15, 16, 17,
    16, 17, 18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

const unsigned char kP[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1, 15, 23, 26, 5, 18, 31, 10,
    2, 8, 24, 14, 32, 27, 3, 9, 19, 13, 30, 6, 22, 11, 4, 25};

const unsigned char kPC1[56] = {
    57, 49, 41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26, 18,
    10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7, 62, 54, 46, 38, 30, 22,
    14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4};

const unsigned char kPC2[48] = {
    14, 17, 11, 24, 1, 5, 3, 28, 15, 6, 21, 10, 23, 19, 12, 4, 26, 8, 16, 7, 27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

const unsigned char kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

const unsigned char kSBox[8][64] = {
    {14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7,
     0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8,
     4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0,
     15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13},
    {15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10,
     3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15,
     13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8,
     13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1,
     13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7,
     1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12},
    {7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15,
     13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9,
     10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4,
     3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14},
    {2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9,
     14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6,
     4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14,
     11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3},
    {12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11,
     10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8,
     9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6,
     4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13},
    {4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1,
     13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6,
     1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2,
     6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12},
    {13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7,
     1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2,
     7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8,
     2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}};

void permute(char* out, const char* in, const unsigned char* table, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = in[table[i] - 1];
}

void rotateLeft(char* half, int amount)
{
    char saved[2];
    std::memcpy(saved, half, static_cast<size_t>(amount));
    std::memmove(half, half + amount, static_cast<size_t>(28 - amount));
    std::memcpy(half + 28 - amount, saved, static_cast<size_t>(amount));
}

} // namespace

CDesCipher::CDesCipher()
{
    std::memset(roundKeys, 0, sizeof roundKeys);
    std::memset(outputBits, 0, sizeof outputBits);
    std::memset(lastEncrypted, 0, sizeof lastEncrypted);
    std::memset(lastDecrypted, 0, sizeof lastDecrypted);
}

void CDesCipher::makeRoundKeys(const char* key)
{
    char bits[64];
    char cd[56];
    bytesToBits(key, bits, 64);
    permute(cd, bits, kPC1, 56);
    for (int round = 0; round < 16; ++round) {
        rotateLeft(cd, kShifts[round]);
        rotateLeft(cd + 28, kShifts[round]);
        permute(roundKeys[round], cd, kPC2, 48);
    }
    std::memset(bits, 0, sizeof bits);
    std::memset(cd, 0, sizeof cd);
}

void CDesCipher::crypt(const char* block, bool decrypt, char* out)
{
    char bits[64];
    char lr[64];
    bytesToBits(block, bits, 64);
    permute(lr, bits, kIP, 64);
    char* left = lr;
    char* right = lr + 32;
    for (int round = 0; round < 16; ++round) {
        const char* key = roundKeys[decrypt ? 15 - round : round];
        char expanded[48];
        permute(expanded, right, kExpansion, 48);
        for (int i = 0; i < 48; ++i)
            expanded[i] ^= key[i];
        char substituted[32];
        for (int box = 0; box < 8; ++box) {
            const char* six = expanded + 6 * box;
            const int row = six[0] * 2 + six[5];
            const int column = six[1] * 8 + six[2] * 4 + six[3] * 2 + six[4];
            const int value = kSBox[box][row * 16 + column];
            for (int b = 0; b < 4; ++b)
                substituted[4 * box + b] = static_cast<char>((value >> (3 - b)) & 1);
        }
        char f[32];
        permute(f, substituted, kP, 32);
        for (int i = 0; i < 32; ++i)
            left[i] ^= f[i];
        char swapped[32];
        std::memcpy(swapped, left, 32);
        std::memcpy(left, right, 32);
        std::memcpy(right, swapped, 32);
    }
    // The last exchange is undone: right before left.
    char joined[64];
    std::memcpy(joined, right, 32);
    std::memcpy(joined + 32, left, 32);
    permute(outputBits, joined, kFinal, 64);
    bitsToBytes(out, outputBits, 64);
}

void CDesCipher::encryptBlock8(const char* block)
{
    crypt(block, false, lastEncrypted);
}

void CDesCipher::decryptBlock8(const char* block)
{
    crypt(block, true, lastDecrypted);
}

void CDesCipher::encryptEcb(const char* data, unsigned int length)
{
    const unsigned int whole = length / 8;
    const unsigned int blocks = length == 8 ? 1 : whole + 1;
    cipherText.assign(blocks * 8 + 1, '\0');
    for (unsigned int i = 0; i < blocks; ++i) {
        char block[8] = {};
        const unsigned int offset = i * 8;
        if (offset < length)
            std::memcpy(block, data + offset, length - offset < 8 ? length - offset : 8);
        encryptBlock8(block);
        std::memcpy(cipherText.data() + offset, lastEncrypted, 8);
    }
}

void CDesCipher::decryptEcb(const char* data, unsigned int length)
{
    plainText.assign(length + 1, '\0');
    for (unsigned int offset = 0; offset < length; offset += 8) {
        const unsigned int count = length - offset < 8 ? length - offset : 8;
        char block[8] = {};
        std::memcpy(block, data + offset, count); // never reads past the data
        decryptBlock8(block);
        std::memcpy(plainText.data() + offset, lastDecrypted, count);
    }
}

void CDesCipher::bytesToBits(const char* bytes, char* bits, unsigned int bitCount)
{
    for (unsigned int i = 0; i < bitCount; ++i)
        bits[i] = static_cast<char>((static_cast<unsigned char>(bytes[i / 8]) >> (7 - i % 8)) & 1);
}

void CDesCipher::bitsToBytes(char* bytes, const char* bits, unsigned int bitCount)
{
    std::memset(bytes, 0, bitCount / 8);
    for (unsigned int i = 0; i < bitCount; ++i)
        bytes[i / 8] = static_cast<char>(bytes[i / 8] | (bits[i] << (7 - i % 8)));
}

void CDesCipher::bitsToHex(char* text, const char* bits, unsigned int bitCount)
{
    static const char digits[] = "0123456789ABCDEF";
    std::memset(text, 0, bitCount / 4);
    for (unsigned int i = 0; i < bitCount / 4; ++i) {
        const int value = bits[4 * i] * 8 + bits[4 * i + 1] * 4 + bits[4 * i + 2] * 2 + bits[4 * i + 3];
        text[i] = digits[value];
    }
}

void CDesCipher::hexToBits(char* text, char* bits, unsigned int bitCount)
{
    std::memset(bits, 0, bitCount);
    for (unsigned int i = 0; i < bitCount / 4; ++i) {
        const char c = text[i];
        text[i] = static_cast<char>(c >= 'A' ? c - 'A' + 10 : c - '0');
        for (int b = 0; b < 4; ++b)
            bits[4 * i + static_cast<unsigned int>(b)] = static_cast<char>((text[i] >> (3 - b)) & 1);
    }
}
