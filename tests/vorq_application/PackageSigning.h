#pragma once

// Keys and detached signatures made at test time, for the installer packages the
// workbench checks before it starts them.
#include <QByteArray>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace signing {

struct KeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

inline Key newKey()
{
    return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
}

inline QByteArray publicPem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray pem(data, int(size));
    BIO_free(bio);
    return pem;
}

// Ed25519 signs the content; an RSA key its SHA-256 digest, with PSS unless told otherwise.
inline QByteArray sign(EVP_PKEY* key, const QByteArray& content, int rsaPadding = RSA_PKCS1_PSS_PADDING)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    size_t size = 0;
    QByteArray signature;
    const bool rsa = EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA;
    EVP_PKEY_CTX* keyContext = nullptr;
    if (EVP_DigestSignInit(context, &keyContext, rsa ? EVP_sha256() : nullptr, nullptr, key) == 1
        && (!rsa || EVP_PKEY_CTX_set_rsa_padding(keyContext, rsaPadding) == 1)
        && EVP_DigestSign(context, nullptr, &size, reinterpret_cast<const unsigned char*>(content.constData()),
                          size_t(content.size()))
               == 1) {
        signature.resize(int(size));
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(content.constData()), size_t(content.size()));
    }
    EVP_MD_CTX_free(context);
    return signature;
}

} // namespace signing
