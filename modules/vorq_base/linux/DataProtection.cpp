#include "DataProtection.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/Logger.h"

#include <QByteArray>
#include <QString>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const size_t kKeyBytes = 32;
const int kNonceBytes = 12;
const int kTagBytes = 16;
const char kKeyFileName[] = "data-protection.key";
// Binds every stored value to this use and format.
const unsigned char kAad[] = "vorq data protection 1";

struct KeyCache
{
    std::mutex mutex;
    std::string path;
    unsigned char key[kKeyBytes];
    bool loaded = false;
};

KeyCache& keyCache()
{
    static KeyCache cache;
    return cache;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Reads a key of exactly kKeyBytes; 1 read, 0 missing, -1 present but unusable.
int readKey(const std::string& path, unsigned char* key)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? 0 : -1;
    struct stat info;
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    unsigned char buffer[kKeyBytes + 1];
    size_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer + total, sizeof buffer - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        total += size_t(n);
        if (total == sizeof buffer)
            break;
    }
    ::close(fd);
    const bool usable = total == kKeyBytes;
    if (usable)
        std::memcpy(key, buffer, kKeyBytes);
    OPENSSL_cleanse(buffer, sizeof buffer);
    return usable ? 1 : -1;
}

// A new random key, written whole into a private temporary file and then put in
// place: beside a missing key with link (the first of two racing processes wins),
// over an unusable one with rename.
bool createKey(const std::string& path, bool replace, unsigned char* key)
{
    unsigned char fresh[kKeyBytes];
    if (RAND_bytes(fresh, int(kKeyBytes)) != 1)
        return false;
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) {
        OPENSSL_cleanse(fresh, sizeof fresh);
        return false;
    }
    ::fchmod(fd, 0600);
    const bool written = ::write(fd, fresh, kKeyBytes) == ssize_t(kKeyBytes) && ::fsync(fd) == 0;
    ::close(fd);
    bool placed = false;
    if (written)
        placed = replace ? ::rename(temp.c_str(), path.c_str()) == 0 : ::link(temp.c_str(), path.c_str()) == 0;
    ::unlink(temp.c_str());
    if (placed)
        std::memcpy(key, fresh, kKeyBytes);
    OPENSSL_cleanse(fresh, sizeof fresh);
    return placed;
}

// Copies this user's key into key, making it on first use.
bool userKey(unsigned char* key)
{
    const QString folder = FileUtils::appConfigPath();
    if (folder.isEmpty()) {
        LOG_ERROR("no config folder for the data protection key");
        return false;
    }
    const std::string path = FileUtils::appendComponent(folder.toStdString(), kKeyFileName);

    KeyCache& cache = keyCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.loaded || cache.path != path) {
        cache.loaded = false;
        int state = readKey(path, cache.key);
        if (state == 0 && !createKey(path, false, cache.key))
            state = readKey(path, cache.key); // another process made it first
        else if (state == 0)
            state = 1;
        if (state < 0) {
            // Values under an unreadable key are lost either way; a new key lets new
            // secrets be kept again.
            LOG_WARN("data protection key unusable, making a new one");
            state = createKey(path, true, cache.key) ? 1 : -1;
        }
        if (state != 1) {
            LOG_ERROR("data protection key not available: " << std::strerror(errno));
            return false;
        }
        cache.path = path;
        cache.loaded = true;
    }
    std::memcpy(key, cache.key, kKeyBytes);
    return true;
}

} // namespace

std::string DataProtection::protect(const std::string& plain)
{
    if (plain.empty())
        return std::string();
    unsigned char key[kKeyBytes];
    if (!userKey(key))
        return std::string();

    QByteArray sealed(kNonceBytes + int(plain.size()) + kTagBytes, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int tail = 0;
    const bool ok = ctx && RAND_bytes(out, kNonceBytes) == 1 &&
                    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, out) == 1 &&
                    EVP_EncryptUpdate(ctx.get(), nullptr, &length, kAad, int(sizeof kAad - 1)) == 1 &&
                    EVP_EncryptUpdate(ctx.get(), out + kNonceBytes, &length,
                                      reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size())) == 1 &&
                    EVP_EncryptFinal_ex(ctx.get(), out + kNonceBytes + length, &tail) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes,
                                        out + kNonceBytes + length + tail) == 1;
    OPENSSL_cleanse(key, sizeof key);
    if (!ok) {
        LOG_ERROR("data protection failed");
        return std::string();
    }
    return sealed.toBase64().toStdString();
}

std::string DataProtection::unprotect(const std::string& stored)
{
    if (stored.empty())
        return std::string();
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(stored), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kNonceBytes + kTagBytes)
        return std::string();
    unsigned char key[kKeyBytes];
    if (!userKey(key))
        return std::string();

    const QByteArray& sealed = decoded.decoded;
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
    const int textLength = sealed.size() - kNonceBytes - kTagBytes;
    std::string plain(size_t(textLength), '\0');
    auto* out = reinterpret_cast<unsigned char*>(&plain[0]);
    unsigned char tag[kTagBytes];
    std::memcpy(tag, in + kNonceBytes + textLength, kTagBytes);
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int tail = 0;
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, in) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), nullptr, &length, kAad, int(sizeof kAad - 1)) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), out, &length, in + kNonceBytes, textLength) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) == 1 &&
                    EVP_DecryptFinal_ex(ctx.get(), out + length, &tail) == 1;
    OPENSSL_cleanse(key, sizeof key);
    if (!ok) {
        OPENSSL_cleanse(&plain[0], plain.size());
        return std::string();
    }
    return plain;
}
