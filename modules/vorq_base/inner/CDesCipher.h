#pragma once

#include <vector>

// The library's own DES (FIPS 46-3): 8-byte blocks, 8-byte keys whose parity bits
// are ignored. Bits are held one per byte (0 or 1), most significant bit of the
// first byte first. Internal to vorq_base: the pin cipher of CipherUtils uses it.
// One engine serves one call: key it, encrypt or decrypt once, drop it.
class CDesCipher
{
public:
    CDesCipher();

    void makeRoundKeys(const char* key);
    void encryptBlock8(const char* block);
    void decryptBlock8(const char* block);

    // ECB over the zero-padded data; a length above 8 that is a multiple of 8 gets
    // one more block (an encrypted zero block). The area is sized from the length
    // and ends with a zero byte after the last block.
    void encryptEcb(const char* data, unsigned int length);
    // ECB over whole blocks; the area holds length bytes and a zero byte.
    void decryptEcb(const char* data, unsigned int length);

    const char* cipherTextArea() const { return cipherText.data(); }
    const char* plainTextArea() const { return plainText.data(); }
    const char* lastEncryptedBlock() const { return lastEncrypted; }

    static void bytesToBits(const char* bytes, char* bits, unsigned int bitCount);
    static void bitsToBytes(char* bytes, const char* bits, unsigned int bitCount);
    // Upper-case digits; the caller adds the terminating zero.
    static void bitsToHex(char* text, const char* bits, unsigned int bitCount);
    // Digits 0-9 and A-F only (the caller upper-cases first); the text is turned
    // into digit values in place.
    static void hexToBits(char* text, char* bits, unsigned int bitCount);

private:
    void crypt(const char* block, bool decrypt, char* out);

    char roundKeys[16][48];
    char outputBits[64];
    char lastEncrypted[8];
    char lastDecrypted[8];
    std::vector<char> cipherText;
    std::vector<char> plainText;
};
