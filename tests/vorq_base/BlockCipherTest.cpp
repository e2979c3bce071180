#include "common/TestSupport.h"
#include "vorq_base/inner/CDesCipher.h"
#include "vorq_base/inner/CRijndael.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using testsupport::fromHex;

namespace {

std::string toHex(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

std::string toHex(const char* bytes, size_t count)
{
    return toHex(reinterpret_cast<const unsigned char*>(bytes), count);
}

} // namespace

TEST(Rijndael, Fips197KnownAnswers)
{
    // FIPS-197 appendix C.1 to C.3.
    const std::string plain = fromHex("00112233445566778899aabbccddeeff");
    struct Case { const char* key; const char* cipher; } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    const char chain[32] = {};
    for (const auto& c : cases) {
        const std::string key = fromHex(c.key);
        CRijndael cipher;
        EXPECT_FALSE(cipher.isReady());
        cipher.setRawKey(key.data(), chain, static_cast<int>(key.size()), 16);
        ASSERT_TRUE(cipher.isReady());
        unsigned char out[16], back[16];
        cipher.encryptOneBlock(plain.data(), out);
        EXPECT_EQ(toHex(out, 16), c.cipher) << c.key;
        cipher.decryptOneBlock(out, back);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 16), plain);
    }
}

TEST(Rijndael, LargeBlocksRoundTripAndRefusedSizes)
{
    const std::string key(32, 'k');
    const char chain[32] = {};
    for (int block : {24, 32}) {
        CRijndael cipher;
        cipher.setRawKey(key.data(), chain, 16, block);
        ASSERT_TRUE(cipher.isReady());
        const std::string plain(static_cast<size_t>(block) * 2, 'p');
        std::string encrypted(plain.size(), '\0'), decrypted(plain.size(), '\0');
        cipher.encryptBuffer(plain.data(), &encrypted[0], plain.size(), CRijndael::ECB);
        EXPECT_NE(encrypted, plain);
        cipher.decryptBuffer(encrypted.data(), &decrypted[0], encrypted.size(), CRijndael::ECB);
        EXPECT_EQ(decrypted, plain) << block;
    }
    CRijndael refused;
    refused.setRawKey(key.data(), chain, 20, 16);
    EXPECT_FALSE(refused.isReady());
    refused.setRawKey(nullptr, chain, 16, 16);
    EXPECT_FALSE(refused.isReady());
}

TEST(Rijndael, ChainedModes)
{
    const std::string key = fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string iv = fromHex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    // SP 800-38A F.2.1 (CBC) and F.3.13 (CFB128).
    struct Case { int mode; const char* cipher; } cases[] = {
        {CRijndael::CBC, "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
        {CRijndael::CFB, "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"},
    };
    for (const auto& c : cases) {
        CRijndael cipher;
        cipher.setRawKey(key.data(), iv.data(), 16, 16);
        std::string out(plain.size(), '\0');
        cipher.encryptBuffer(plain.data(), &out[0], plain.size(), c.mode);
        EXPECT_EQ(toHex(out.data(), out.size()), c.cipher) << c.mode;
        CRijndael back;
        back.setRawKey(key.data(), iv.data(), 16, 16);
        std::string decrypted(out.size(), '\0');
        back.decryptBuffer(out.data(), &decrypted[0], out.size(), c.mode);
        EXPECT_EQ(decrypted, plain) << c.mode;
    }
    // A length that is not whole blocks changes nothing.
    CRijndael cipher;
    cipher.setRawKey(key.data(), iv.data(), 16, 16);
    std::string out(20, 'u');
    cipher.encryptBuffer(plain.data(), &out[0], 20, CRijndael::CBC);
    EXPECT_EQ(out, std::string(20, 'u'));
}

TEST(Rijndael, HexHelpers)
{
    char pair[3];
    CRijndael::byteToHexPair(0xAB, pair);
    EXPECT_STREQ(pair, "AB");
    char byte = 0;
    CRijndael::hexPairToByte("7F", byte);
    EXPECT_EQ(static_cast<unsigned char>(byte), 0x7F);
    CRijndael::hexPairToByte("1a", byte); // stops at the lower-case digit
    EXPECT_EQ(byte, 1);
    CRijndael::hexPairToByte("a1", byte);
    EXPECT_EQ(byte, 0);
    const unsigned char bytes[] = {0x00, 0x0F, 0xF0};
    char text[7];
    CRijndael::bytesToHex(bytes, text, 3);
    EXPECT_STREQ(text, "000FF0");
}

TEST(Rijndael, TextFunctions)
{
    const std::string key(32, 'A');
    std::string out;
    CRijndael::encryptTextHex("", out, key);
    EXPECT_EQ(out.size(), 32u);
    CRijndael::encryptTextHex(std::string(16, 'x'), out, key);
    EXPECT_EQ(out.size(), 64u);
    // No fixed buffer: long texts work in every text function.
    CRijndael::encryptTextHex(std::string(1000, 'x'), out, key);
    EXPECT_EQ(out.size(), 2016u);
    std::string longOut;
    CRijndael::encryptTextHexLong(std::string(1000, 'x'), key, longOut);
    EXPECT_EQ(longOut, out);

    std::string back;
    CRijndael::decryptTextHex(out, back, key);
    EXPECT_EQ(back, std::string(1000, 'x'));
    CRijndael::encryptTextHex("secret text", out, key);
    CRijndael::decryptTextHex(out, back, key);
    EXPECT_EQ(back, "secret text");

    // A refused key (40 digits) encrypts nothing: the answer is empty, not zeros.
    CRijndael::encryptTextHex("secret text", out, std::string(40, 'A'));
    EXPECT_EQ(out, "");
    CRijndael::decryptTextHex("00", back, key);
    EXPECT_EQ(back, "");

    // Lower-case hexadecimal is read as another key, not refused.
    std::string upper, lower;
    CRijndael::encryptTextHex("t", upper, std::string(32, 'A'));
    CRijndael::encryptTextHex("t", lower, std::string(32, 'a'));
    EXPECT_EQ(lower.size(), 32u);
    EXPECT_NE(lower, upper);
    std::string zeros;
    CRijndael::encryptTextHex("t", zeros, std::string(32, '0'));
    EXPECT_EQ(lower, zeros);
}

TEST(Rijndael, BuiltInKeysAndTrimmed)
{
    std::string builtIn, viaHex;
    CRijndael::encryptTextBuiltIn("abc", builtIn);
    CRijndael::encryptTextHex("abc", viaHex, CRijndael::builtInKey());
    EXPECT_EQ(builtIn, viaHex);
    std::string second;
    CRijndael::encryptTextSecondKey("abc", second);
    EXPECT_EQ(second.size(), 32u);
    EXPECT_NE(second, builtIn);

    std::string text(16, 'y'), out;
    CRijndael::encryptTextTrimmed(text, out);
    EXPECT_EQ(text, std::string(15, 'y')); // the caller's text loses its last character
    EXPECT_EQ(out.size(), 32u);            // no whole block of padding
    std::string empty;
    CRijndael::encryptTextTrimmed(empty, out);
    EXPECT_EQ(out, "");
}

TEST(Des, Fips46KnownAnswers)
{
    struct Case { const char* key; const char* plain; const char* cipher; } cases[] = {
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
        {"0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},
        {"0101010101010101", "95f8a5e5dd31d900", "8000000000000000"},
        {"8001010101010101", "0000000000000000", "95a8d72813daa94d"},
    };
    for (const auto& c : cases) {
        const std::string key = fromHex(c.key), plain = fromHex(c.plain);
        CDesCipher des;
        des.makeRoundKeys(key.data());
        des.encryptBlock8(plain.data());
        EXPECT_EQ(toHex(des.lastEncryptedBlock(), 8), c.cipher) << c.key;
        const std::string cipher = fromHex(c.cipher);
        des.decryptEcb(cipher.data(), 8);
        EXPECT_EQ(toHex(des.plainTextArea(), 8), c.plain) << c.key;
    }
    // The parity bits of the key do not count.
    CDesCipher a, b;
    a.makeRoundKeys(fromHex("133457799bbcdff1").data());
    b.makeRoundKeys(fromHex("123456789abcdef0").data());
    a.encryptBlock8("abcdefgh");
    b.encryptBlock8("abcdefgh");
    EXPECT_EQ(toHex(a.lastEncryptedBlock(), 8), toHex(b.lastEncryptedBlock(), 8));
}

TEST(Des, EcbAreas)
{
    CDesCipher des;
    des.makeRoundKeys("8bytekey");
    des.encryptEcb("abc", 3);
    const std::string three(des.cipherTextArea(), 8);
    des.encryptBlock8(std::string("abc\0\0\0\0\0", 8).data());
    EXPECT_EQ(three, std::string(des.lastEncryptedBlock(), 8));

    des.encryptEcb("0123456789abcdef", 16);
    const std::string sixteen(des.cipherTextArea(), 24);
    des.encryptBlock8(std::string(8, '\0').data());
    EXPECT_EQ(sixteen.substr(16), std::string(des.lastEncryptedBlock(), 8)); // the extra zero block
    EXPECT_EQ(des.cipherTextArea()[24], '\0');

    des.encryptEcb("01234567", 8);
    EXPECT_EQ(des.cipherTextArea()[8], '\0');

    des.encryptEcb("0123456789", 10);
    const std::string ten(des.cipherTextArea(), 16);
    des.decryptEcb(ten.data(), 16);
    EXPECT_EQ(std::string(des.plainTextArea(), 17), std::string("0123456789") + std::string(7, '\0'));

    // Sized from the data: far beyond the old 8 KiB areas.
    const std::string big(20000, 'b');
    des.encryptEcb(big.data(), static_cast<unsigned int>(big.size()));
    const std::string bigCipher(des.cipherTextArea(), big.size());
    des.decryptEcb(bigCipher.data(), static_cast<unsigned int>(bigCipher.size()));
    EXPECT_EQ(std::string(des.plainTextArea(), big.size()), big);
}

TEST(Des, BitHelpers)
{
    char bits[8];
    const char byte = static_cast<char>(0xAB);
    CDesCipher::bytesToBits(&byte, bits, 8);
    EXPECT_EQ(std::string(bits, 8), std::string("\1\0\1\0\1\0\1\1", 8));
    char hex[3] = {};
    CDesCipher::bitsToHex(hex, bits, 8);
    EXPECT_STREQ(hex, "AB");
    char back = 0;
    CDesCipher::bitsToBytes(&back, bits, 8);
    EXPECT_EQ(back, byte);
    char text[] = "5C";
    char bits2[8];
    CDesCipher::hexToBits(text, bits2, 8);
    CDesCipher::bitsToBytes(&back, bits2, 8);
    EXPECT_EQ(static_cast<unsigned char>(back), 0x5C);
}
