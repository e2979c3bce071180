#pragma once

#include <cstddef>
#include <string>

// The library's own Rijndael: AES (FIPS-197) with 16-byte blocks, and the 24- and
// 32-byte blocks of the original cipher. Internal to vorq_base; CipherUtils holds
// the settings and is its only user.
class CRijndael
{
public:
    enum Mode { ECB = 0, CBC = 1, CFB = 2 };

    CRijndael();
    virtual ~CRijndael();

    // Ignored unless both lengths are 16, 24 or 32 and the key is not null.
    void setRawKey(const char* key, const char* chain, int keyLength, int blockSize);
    // Hexadecimal key (upper-case digits) of 16, 24 or 32 bytes, 16-byte blocks,
    // the default chaining value.
    void setHexKey(const std::string& hexKey);
    void setBuiltInKey();
    bool isReady() const { return keyReady; }

    void encryptOneBlock(const char* in, unsigned char* out);
    void decryptOneBlock(const unsigned char* in, unsigned char* out);
    // Nothing happens unless a key is set and the length is a non-zero multiple of
    // the block size; any mode but CBC and CFB is ECB.
    void encryptBuffer(const char* in, char* out, size_t length, int mode);
    void decryptBuffer(const char* in, char* out, size_t length, int mode);

    static void byteToHexPair(unsigned char byte, char* out);
    static void bytesToHex(const unsigned char* bytes, char* out, int count);
    static void hexPairToByte(const char* digits, char& out);
    static void hexToBytes(const char* digits, unsigned char* out, int count);

    // Text functions: the text up to its first NUL, PKCS#7 padded to whole blocks,
    // CBC under the default chaining value, upper-case hexadecimal out. Buffers are
    // sized from the text. A key that is refused gives "".
    static void encryptTextHex(const std::string& text, std::string& out, const std::string& hexKey);
    static void encryptTextHexLong(const std::string& text, const std::string& hexKey, std::string& out);
    static void encryptTextBuiltIn(const std::string& text, std::string& out);
    static void encryptTextSecondKey(const std::string& text, std::string& out);
    // Drops the last character of a text whose length is a multiple of 16, then pads
    // without ever adding a whole block; built-in key.
    static void encryptTextTrimmed(std::string& text, std::string& out);
    // Inverse of encryptTextHex; "" when nothing could be decrypted.
    static void decryptTextHex(const std::string& hexText, std::string& out, const std::string& hexKey);

    // Settings (see CipherUtils): 16 characters used as the 16 bytes of the default
    // chaining value, and the two built-in hexadecimal keys.
    static std::string defaultChain();
    static void setDefaultChain(const std::string& chain);
    static std::string builtInKey();
    static void setBuiltInKeyText(const std::string& hexKey);
    static std::string secondKey();
    static void setSecondKeyText(const std::string& hexKey);

private:
    void transform(unsigned char* state, bool inverse) const;

    bool keyReady = false;
    unsigned char encryptKeys[15 * 32];
    int keyLength = 0;
    int blockSize = 0;
    int rounds = 0;
    unsigned char initialChain[32];
    unsigned char chain[32];
};
