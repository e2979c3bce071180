#include "CipherUtils.h"

#include "JSONUtils.h"
#include "Logger.h"
#include "inner/CDesCipher.h"
#include "inner/CRijndael.h"
#include "vorq_base/LogMask.h"

#include <QFile>
#include <QString>

#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

struct CipherSettings
{
    std::mutex mutex;
    std::string pinKey = "Lq7-Vw2k";
    std::string fileChain = "Vq3#Lm8!Rz5&Tk1%";
};

CipherSettings& cipherSettings()
{
    static CipherSettings s;
    return s;
}

std::string setting(std::string CipherSettings::*member)
{
    CipherSettings& s = cipherSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.*member;
}

bool isHexKey(const std::string& key, size_t digits)
{
    if (key.size() != digits)
        return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

const EVP_CIPHER* cbcForKey(size_t keyBytes)
{
    switch (keyBytes) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
    }
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Whole blocks through AES-CBC without padding; false when OpenSSL refuses.
bool runCbc(bool encrypt, const EVP_CIPHER* cipher, const unsigned char* key, const unsigned char* iv,
            const unsigned char* in, size_t length, unsigned char* out)
{
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    int written = 0, tail = 0;
    // EVP counts in int: feed large inputs in pieces.
    size_t done = 0;
    while (done < length) {
        const size_t piece = length - done < (1u << 30) ? length - done : (1u << 30);
        if (EVP_CipherUpdate(ctx.get(), out + done, &written, in + done, static_cast<int>(piece)) != 1)
            return false;
        done += static_cast<size_t>(written);
        if (written == 0)
            return false;
    }
    return EVP_CipherFinal_ex(ctx.get(), out + done, &tail) == 1 && tail == 0;
}

std::string toLowerHex(const unsigned char* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0F]);
    }
    return out;
}

bool md5(const std::string& text, unsigned char* digest)
{
    unsigned int length = 0;
    return EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) == 1 && length == 16;
}

} // namespace

std::string CipherUtils::aes256Encrypt(const std::string& text, const std::string& key)
{
    const EVP_CIPHER* cipher = cbcForKey(key.size());
    if (!cipher || text.empty())
        return std::string();
    std::string padded = text;
    if (padded.size() % 16 != 0)
        padded.resize((padded.size() / 16 + 1) * 16, '\0');
    const std::string iv = setting(&CipherSettings::fileChain);
    std::string out(padded.size(), '\0');
    if (!runCbc(true, cipher, reinterpret_cast<const unsigned char*>(key.data()),
                reinterpret_cast<const unsigned char*>(iv.data()),
                reinterpret_cast<const unsigned char*>(padded.data()), padded.size(),
                reinterpret_cast<unsigned char*>(&out[0])))
        return std::string();
    return out;
}

std::string CipherUtils::aes256Dencrypt(const std::string& data, const std::string& key)
{
    const EVP_CIPHER* cipher = cbcForKey(key.size());
    const size_t length = data.size() / 16 * 16;
    if (!cipher || length == 0)
        return std::string();
    const std::string iv = setting(&CipherSettings::fileChain);
    std::string out(length, '\0');
    if (!runCbc(false, cipher, reinterpret_cast<const unsigned char*>(key.data()),
                reinterpret_cast<const unsigned char*>(iv.data()),
                reinterpret_cast<const unsigned char*>(data.data()), length,
                reinterpret_cast<unsigned char*>(&out[0])))
        return std::string();
    return out;
}

std::string CipherUtils::aesEncrypt(std::string& text, std::string& key)
{
    std::string out;
    CRijndael::encryptTextHex(text, out, key);
    return out;
}

void CipherUtils::encrpty_cbc_Java(std::vector<unsigned char>& output, const std::string& text,
                                   const std::string& key, const std::string& chainingText)
{
    if (chainingText.size() > 16)
        return;
    unsigned char keyBytes[16];
    std::memset(keyBytes, '0', sizeof keyBytes);
    std::memcpy(keyBytes, key.data(), key.size() < 16 ? key.size() : 16);
    unsigned char iv[16] = {};
    std::memcpy(iv, chainingText.data(), chainingText.size());

    std::string padded = text;
    const size_t n = 16 - padded.size() % 16;
    padded.append(n, static_cast<char>(n));
    output.assign(padded.size(), 0);
    if (!runCbc(true, EVP_aes_128_cbc(), keyBytes, iv, reinterpret_cast<const unsigned char*>(padded.data()),
                padded.size(), output.data()))
        output.clear();
    std::memset(keyBytes, 0, sizeof keyBytes);
}

bool CipherUtils::hmac_sha256(const char* key, unsigned int keyLength, const char* data, size_t dataLength,
                              unsigned char* digest, unsigned int& digestLength)
{
    size_t length = 0;
    const bool ok = EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key, keyLength,
                              reinterpret_cast<const unsigned char*>(data), dataLength, digest,
                              EVP_MAX_MD_SIZE, &length) != nullptr;
    digestLength = static_cast<unsigned int>(length);
    return ok && length == 32;
}

void CipherUtils::HMACSHA256Encrypt(std::string& message, std::string& output, const char* key)
{
    if (!key) {
        output.clear();
        return;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!hmac_sha256(key, static_cast<unsigned int>(std::strlen(key)), message.data(), message.size(), digest,
                     length))
        return;
    output += toLowerHex(digest, length);
}

std::string CipherUtils::md5AndBase16(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    if (!md5(text, digest))
        return std::string();
    return toLowerHex(digest, 16);
}

std::string CipherUtils::md5Encrypt(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    if (!md5(text, digest))
        return std::string();
    return std::string(reinterpret_cast<const char*>(digest), strnlen(reinterpret_cast<const char*>(digest), 16));
}

namespace {

// Lower-case hexadecimal digest of the whole file; "" when it cannot be read.
std::string fileDigest(const std::string& path, const EVP_MD* kind)
{
    QFile file(QString::fromUtf8(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_ERROR("fail to open file " << LogMask::text(path, 260));
        return std::string();
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), kind, nullptr) != 1)
        return std::string();
    char buffer[65536];
    for (;;) {
        const qint64 read = file.read(buffer, sizeof buffer);
        if (read < 0)
            return std::string();
        if (read == 0)
            break;
        if (EVP_DigestUpdate(ctx.get(), buffer, static_cast<size_t>(read)) != 1)
            return std::string();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1 || length != unsigned(EVP_MD_size(kind)))
        return std::string();
    return toLowerHex(digest, length);
}

} // namespace

std::string CipherUtils::fileMD5(const std::string& path)
{
    return fileDigest(path, EVP_md5());
}

std::string CipherUtils::fileSHA256(const std::string& path)
{
    return fileDigest(path, EVP_sha256());
}

std::string CipherUtils::secret_key(const std::string& app, const std::string& pin, const std::string& aid,
                                    const std::string& clientType, const std::string& version, u64 time)
{
    Json::Value value;
    JSONUtils::put("aid", aid, value);
    JSONUtils::put("pin", pin, value);
    JSONUtils::put("app", app, value);
    JSONUtils::put("version", version, value);
    JSONUtils::put("clientType", clientType, value);
    JSONUtils::put("expiration", time + 60000, value);
    std::string out;
    CRijndael::encryptTextHexLong(JSONUtils::stringFromJSON(value), CRijndael::builtInKey(), out);
    return out;
}

std::string CipherUtils::CustomerAssistantPluginPin(std::string pin)
{
    const unsigned int length = static_cast<unsigned int>(std::strlen(pin.c_str()));
    const unsigned int n = (length + 7) / 8 * 8;
    if (n == 0)
        return std::string();
    const std::string key = setting(&CipherSettings::pinKey);
    CDesCipher des;
    des.makeRoundKeys(key.data());
    des.encryptEcb(pin.c_str(), length);
    std::vector<char> bits(n * 8);
    CDesCipher::bytesToBits(des.cipherTextArea(), bits.data(), n * 8);
    std::string hex(n * 2, '\0');
    CDesCipher::bitsToHex(&hex[0], bits.data(), n * 8);
    return hex;
}

std::string CipherUtils::CustomerAssistantPluginPinDecrypt(std::string hexText)
{
    if (hexText.empty() || hexText.size() % 16 != 0)
        return std::string();
    for (char& c : hexText) {
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return std::string();
    }
    const unsigned int bitCount = static_cast<unsigned int>(hexText.size() * 4);
    std::vector<char> bits(bitCount);
    CDesCipher::hexToBits(&hexText[0], bits.data(), bitCount);
    std::vector<char> bytes(bitCount / 8);
    CDesCipher::bitsToBytes(bytes.data(), bits.data(), bitCount);
    const std::string key = setting(&CipherSettings::pinKey);
    CDesCipher des;
    des.makeRoundKeys(key.data());
    des.decryptEcb(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return std::string(des.plainTextArea());
}

bool CipherUtils::setPinKey(const std::string& key)
{
    if (key.size() != 8)
        return false;
    CipherSettings& s = cipherSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.pinKey = key;
    return true;
}

bool CipherUtils::setAccessTextKey(const std::string& hexKey)
{
    if (!isHexKey(hexKey, 48))
        return false;
    CRijndael::setBuiltInKeyText(hexKey);
    return true;
}

bool CipherUtils::setSecondTextKey(const std::string& hexKey)
{
    if (!isHexKey(hexKey, 48))
        return false;
    CRijndael::setSecondKeyText(hexKey);
    return true;
}

bool CipherUtils::setTextChainingValue(const std::string& value)
{
    if (value.size() != 16)
        return false;
    CRijndael::setDefaultChain(value);
    return true;
}

bool CipherUtils::setFileChainingValue(const std::string& value)
{
    if (value.size() != 16)
        return false;
    CipherSettings& s = cipherSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.fileChain = value;
    return true;
}
