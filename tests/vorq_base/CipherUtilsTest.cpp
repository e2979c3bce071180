#include "vorq_base/CipherUtils.h"

#include "LogCapture.h"
#include "common/TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::fromHex;

namespace {

std::string toHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

const char* const kDefaultFileChain = "Vq3#Lm8!Rz5&Tk1%";

// The file cipher against the CBC vectors of NIST SP 800-38A (F.2.1, F.2.3, F.2.5),
// under their chaining value; the default comes back afterwards.
class FileCipher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CipherUtils::setFileChainingValue(fromHex("000102030405060708090a0b0c0d0e0f")));
    }
    void TearDown() override { CipherUtils::setFileChainingValue(kDefaultFileChain); }
};

} // namespace

TEST_F(FileCipher, CbcKnownAnswers)
{
    const std::string plain = fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    struct Case { const char* key; const char* cipher; } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
    };
    for (const auto& c : cases) {
        const std::string key = fromHex(c.key);
        const std::string encrypted = CipherUtils::aes256Encrypt(plain, key);
        EXPECT_EQ(toHex(encrypted), c.cipher) << c.key;
        EXPECT_EQ(CipherUtils::aes256Dencrypt(encrypted, key), plain) << c.key;
    }
}

TEST(CipherUtils, FileCipherPaddingAndRefusedKeys)
{
    for (size_t keyLength : {16u, 24u, 32u}) {
        const std::string key(keyLength, 'k');
        EXPECT_EQ(CipherUtils::aes256Encrypt("12345", key).size(), 16u);
        EXPECT_EQ(CipherUtils::aes256Encrypt(std::string(16, 'x'), key).size(), 16u);
        EXPECT_EQ(CipherUtils::aes256Encrypt(std::string(17, 'x'), key).size(), 32u);
        EXPECT_EQ(CipherUtils::aes256Encrypt("", key), "");
    }
    const std::string key(32, 'k');
    const std::string encrypted = CipherUtils::aes256Encrypt("hello", key);
    EXPECT_EQ(CipherUtils::aes256Dencrypt(encrypted, key), std::string("hello") + std::string(11, '\0'));
    // A trailing part shorter than a block is ignored.
    EXPECT_EQ(CipherUtils::aes256Dencrypt(encrypted + "abc", key), CipherUtils::aes256Dencrypt(encrypted, key));
    EXPECT_EQ(CipherUtils::aes256Encrypt("hello", std::string(10, 'k')), "");
    EXPECT_EQ(CipherUtils::aes256Dencrypt(encrypted, std::string(10, 'k')), "");
}

TEST(CipherUtils, TextCipherKnownAnswers)
{
    // Computed independently (AES-CBC with PKCS#7, chaining value "9A3E7C1F5B2D8460").
    std::string text = "hello world";
    std::string key = "000102030405060708090A0B0C0D0E0F";
    EXPECT_EQ(CipherUtils::aesEncrypt(text, key), "5FB7293FD232408217648690C4CB576D");
    EXPECT_EQ(CipherUtils::secret_key("", "", "", "", "", 1000),
              "228D89DD58F3A8FDCEDC14641F46D003F03DD8B6B591988C65C7720D96218949");

    std::string sixteen(16, 'a'), fifteen(15, 'a');
    EXPECT_EQ(CipherUtils::aesEncrypt(sixteen, key).size(), 64u);
    EXPECT_EQ(CipherUtils::aesEncrypt(fifteen, key).size(), 32u);
    std::string withNul("ab\0cd", 5), cut = "ab";
    EXPECT_EQ(CipherUtils::aesEncrypt(withNul, key), CipherUtils::aesEncrypt(cut, key));
}

TEST(CipherUtils, TextCipherThatCannotRunAnswersEmpty)
{
    std::string text = "short";
    for (std::string key : {std::string(40, 'A'), std::string(), std::string(30, '1')})
        EXPECT_EQ(CipherUtils::aesEncrypt(text, key), "") << key.size();
}

TEST(CipherUtils, SecretKeyJsonOrderAndOmissions)
{
    std::string json =
        "{\"aid\":\"d\",\"app\":\"a\",\"clientType\":\"c\",\"expiration\":61000,\"pin\":\"p\",\"version\":\"v\"}";
    std::string key = "3A9E1C7F05B2D84E6C0A9F3B17E5D2C8A4096B1E7D3F5C20";
    EXPECT_EQ(CipherUtils::secret_key("a", "p", "d", "c", "v", 1000), CipherUtils::aesEncrypt(json, key));
    std::string onlyPin = "{\"expiration\":60000,\"pin\":\"p\"}";
    EXPECT_EQ(CipherUtils::secret_key("", "p", "", "", "", 0), CipherUtils::aesEncrypt(onlyPin, key));
    // A long text (no fixed buffer): 1000 bytes of JSON give whole blocks.
    const std::string longText = CipherUtils::secret_key(std::string(1000, 'x'), "p", "", "", "", 0);
    EXPECT_EQ(longText.size() % 32, 0u);
    EXPECT_GT(longText.size(), 2000u);
}

TEST(CipherUtils, JavaCbc)
{
    std::vector<unsigned char> out;
    CipherUtils::encrpty_cbc_Java(out, "hello", "0123456789abcdef", "fedcba9876543210");
    EXPECT_EQ(toHex(std::string(out.begin(), out.end())), "7bedceb0655f38941069789f36462091");

    CipherUtils::encrpty_cbc_Java(out, "", "0123456789abcdef", "");
    EXPECT_EQ(out.size(), 16u);
    CipherUtils::encrpty_cbc_Java(out, std::string(16, 'x'), "k", "");
    EXPECT_EQ(out.size(), 32u);

    // A short key is filled up with '0' digits; bytes after the sixteenth are ignored.
    std::vector<unsigned char> shortKey, filled, longKey;
    CipherUtils::encrpty_cbc_Java(shortKey, "text", "12345678", "iv");
    CipherUtils::encrpty_cbc_Java(filled, "text", "1234567800000000", "iv");
    CipherUtils::encrpty_cbc_Java(longKey, "text", "1234567800000000tail", "iv");
    EXPECT_EQ(shortKey, filled);
    EXPECT_EQ(longKey, filled);

    std::vector<unsigned char> untouched{1, 2, 3};
    CipherUtils::encrpty_cbc_Java(untouched, "text", "key", std::string(17, 'i'));
    EXPECT_EQ(untouched, (std::vector<unsigned char>{1, 2, 3}));
}

TEST(CipherUtils, HmacSha256)
{
    // RFC 4231, test cases 1 and 2.
    std::string message = "Hi There", out;
    const std::string key1(20, '\x0b');
    CipherUtils::HMACSHA256Encrypt(message, out, key1.c_str());
    EXPECT_EQ(out, "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");

    std::string message2 = "what do ya want for nothing?";
    std::string appended = "x";
    CipherUtils::HMACSHA256Encrypt(message2, appended, "Jefe");
    EXPECT_EQ(appended, "x5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

    std::string empty, outEmpty;
    CipherUtils::HMACSHA256Encrypt(empty, outEmpty, "");
    EXPECT_EQ(outEmpty.size(), 64u);

    std::string cleared = "old";
    CipherUtils::HMACSHA256Encrypt(message, cleared, nullptr);
    EXPECT_EQ(cleared, "");
}

TEST(CipherUtils, Md5)
{
    EXPECT_EQ(CipherUtils::md5AndBase16(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(CipherUtils::md5AndBase16("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(CipherUtils::md5AndBase16(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
    // d4 1d 8c d9 8f 00 ...: cut at the zero byte.
    EXPECT_EQ(toHex(CipherUtils::md5Encrypt("")), "d41d8cd98f");
    EXPECT_EQ(toHex(CipherUtils::md5Encrypt("abc")), "900150983cd24fb0d6963f7d28e17f72");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray big(40000, 'z'); // more than one read
    file.write("abc");
    file.close();
    EXPECT_EQ(CipherUtils::fileMD5(path.toStdString()), "900150983cd24fb0d6963f7d28e17f72");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(big);
    file.close();
    EXPECT_EQ(CipherUtils::fileMD5(path.toStdString()), CipherUtils::md5AndBase16(big.toStdString()));
    EXPECT_EQ(CipherUtils::fileSHA256(path.toStdString()),
              QCryptographicHash::hash(big, QCryptographicHash::Sha256).toHex().toStdString());

    LogCapture log;
    ASSERT_TRUE(log.ready());
    const std::string missing = dir.filePath(QStringLiteral("missing")).toStdString();
    EXPECT_EQ(CipherUtils::fileMD5(missing), "");
    EXPECT_EQ(CipherUtils::fileSHA256(missing), "");
    EXPECT_EQ(testsupport::countOf(log.text(), "fail to open file " + missing), 2) << log.text();
}

TEST(CipherUtils, PinCipher)
{
    // DES-ECB under the default pin key, computed independently.
    EXPECT_EQ(CipherUtils::CustomerAssistantPluginPin("123456"), "8878A73216648C9C");
    EXPECT_EQ(CipherUtils::CustomerAssistantPluginPin(""), "");
    EXPECT_EQ(CipherUtils::CustomerAssistantPluginPin("12345678").size(), 16u);
    EXPECT_EQ(CipherUtils::CustomerAssistantPluginPin("123456789").size(), 32u);

    const std::string pins[] = {"1", "123456", "12345678", "a pin of some length", std::string(3000, 'p')};
    for (const std::string& pin : pins) {
        const std::string hex = CipherUtils::CustomerAssistantPluginPin(pin);
        EXPECT_EQ(CipherUtils::CustomerAssistantPluginPinDecrypt(hex), pin) << pin.size();
    }
    EXPECT_EQ(CipherUtils::CustomerAssistantPluginPinDecrypt("8878a73216648c9c"), "123456");
    EXPECT_EQ(CipherUtils::CustomerAssistantPluginPinDecrypt(""), "");
    EXPECT_EQ(CipherUtils::CustomerAssistantPluginPinDecrypt(std::string(15, 'A')), "");
    EXPECT_EQ(CipherUtils::CustomerAssistantPluginPinDecrypt("8878A73216648C9G"), "");
    EXPECT_EQ(CipherUtils::CustomerAssistantPluginPinDecrypt("8878A73216648C9 "), "");
}

TEST(CipherUtils, SettingsRefuseWrongLengths)
{
    EXPECT_FALSE(CipherUtils::setPinKey("short"));
    EXPECT_FALSE(CipherUtils::setAccessTextKey("3A9E"));
    EXPECT_FALSE(CipherUtils::setAccessTextKey(std::string(48, 'g')));
    EXPECT_FALSE(CipherUtils::setSecondTextKey(std::string(47, 'A')));
    EXPECT_FALSE(CipherUtils::setTextChainingValue("123"));
    EXPECT_FALSE(CipherUtils::setFileChainingValue(std::string(17, 'x')));
    // Refused values leave the defaults working.
    EXPECT_EQ(CipherUtils::CustomerAssistantPluginPin("123456"), "8878A73216648C9C");

    ASSERT_TRUE(CipherUtils::setPinKey("Other-k8"));
    EXPECT_NE(CipherUtils::CustomerAssistantPluginPin("123456"), "8878A73216648C9C");
    ASSERT_TRUE(CipherUtils::setPinKey("Lq7-Vw2k"));
    EXPECT_EQ(CipherUtils::CustomerAssistantPluginPin("123456"), "8878A73216648C9C");
}
