#include "devserver/TlsCertificate.h"

#include "vorq_base/TimeCorrector.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace devserver {
namespace {

std::string bioText(BIO* bio)
{
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return n > 0 ? std::string(data, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

bool makeSelfSignedCertificate(const std::string& name, std::string& certificatePem, std::string& keyPem)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!pkey || !cert)
        return false;
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Valid from an hour before to a day after the program's clock, and the machine's as
    // well: a test may set the first, while the peer's TLS checks the second.
    const std::time_t program = static_cast<std::time_t>(TimeCorrector::systemTime() / 1000);
    const std::time_t machine = std::time(nullptr);
    std::time_t from = std::min(program, machine);
    std::time_t until = std::max(program, machine);
    if (!X509_time_adj_ex(X509_getm_notBefore(cert.get()), 0, -3600, &from)
        || !X509_time_adj_ex(X509_getm_notAfter(cert.get()), 1, 0, &until))
        return false;
    X509_set_pubkey(cert.get(), pkey.get());
    X509_NAME* subject = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert.get(), subject);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    // The stand-in listens on 127.0.0.1: a client that checks the address finds it too.
    const std::string san = "DNS:" + name + ",IP:127.0.0.1";
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, san.c_str());
    if (!ext)
        return false;
    X509_add_ext(cert.get(), ext, -1);
    X509_EXTENSION_free(ext);
    if (X509_sign(cert.get(), pkey.get(), EVP_sha256()) == 0)
        return false;

    std::unique_ptr<BIO, decltype(&BIO_free)> certBio(BIO_new(BIO_s_mem()), BIO_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> keyBio(BIO_new(BIO_s_mem()), BIO_free);
    if (!PEM_write_bio_X509(certBio.get(), cert.get())
        || !PEM_write_bio_PrivateKey(keyBio.get(), pkey.get(), nullptr, nullptr, 0, nullptr, nullptr))
        return false;
    certificatePem = bioText(certBio.get());
    keyPem = bioText(keyBio.get());
    return true;
}

} // namespace devserver
