#pragma once

#include "Types.h"
#include "vorq_base_export.h"

#include <string>
#include <vector>

// The system's ciphers and digests. Texts hold bytes; digests come as lower-case
// hexadecimal, cipher texts as upper-case. A cipher that cannot run (a refused key)
// answers "" (or leaves the output empty), never a made-up cipher text.
// Every operation is reentrant. The keys and chaining values are settings: their
// defaults are built in, the core sets them from its configuration at start-up,
// and they never reach a log.
class VORQ_BASE_EXPORT CipherUtils
{
public:
    // AES-CBC under a 16-, 24- or 32-byte key and the file chaining value; the text
    // is zero-padded to whole blocks (none added to a whole block). Raw bytes out.
    static std::string aes256Encrypt(const std::string& text, const std::string& key);
    // Inverse of aes256Encrypt over the whole blocks of the data; the zero padding
    // stays in the answer.
    static std::string aes256Dencrypt(const std::string& data, const std::string& key);
    // The text up to its first NUL, PKCS#7, CBC under a key of 32, 48 or 64
    // upper-case hexadecimal digits and the text chaining value; hexadecimal out.
    static std::string aesEncrypt(std::string& text, std::string& key);
    // AES-128-CBC with PKCS#7 into output: the key's first 16 bytes (filled up with
    // '0' digits), the chaining text zero-filled to 16 bytes. A chaining text above
    // 16 bytes leaves the output untouched; a cipher failure empties it.
    static void encrpty_cbc_Java(std::vector<unsigned char>& output, const std::string& text,
                                 const std::string& key, const std::string& chainingText);
    // Appends the 64 lower-case digits of HMAC-SHA256 (key up to its NUL); a null
    // key empties the output.
    static void HMACSHA256Encrypt(std::string& message, std::string& output, const char* key);
    static std::string md5AndBase16(const std::string& text);
    // The raw 16-byte digest cut at its first zero byte.
    static std::string md5Encrypt(const std::string& text);
    // 32 lower-case digits; "" when the file cannot be opened or read.
    static std::string fileMD5(const std::string& path);
    // 64 lower-case digits; "" when the file cannot be opened or read.
    static std::string fileSHA256(const std::string& path);
    // The encrypted JSON access text ("expiration" is time + 60000) under the
    // access-text key, upper-case hexadecimal.
    static std::string secret_key(const std::string& app, const std::string& pin, const std::string& aid,
                                  const std::string& clientType, const std::string& version, u64 time);
    // DES-ECB under the pin key of the pin up to its first NUL, zero-padded to whole
    // blocks; upper-case hexadecimal ("" for an empty pin).
    static std::string CustomerAssistantPluginPin(std::string pin);
    // "" for text that is empty, not whole blocks or not hexadecimal (either case).
    static std::string CustomerAssistantPluginPinDecrypt(std::string hexText);

    // Settings. Each answers false and keeps the old value for a value of the wrong
    // length.
    // Pin key: 8 bytes, default "Lq7-Vw2k".
    static bool setPinKey(const std::string& key);
    // Access-text key: 48 upper-case hexadecimal digits (also the built-in key of the
    // text cipher), default "3A9E1C7F05B2D84E6C0A9F3B17E5D2C8A4096B1E7D3F5C20".
    static bool setAccessTextKey(const std::string& hexKey);
    // Second built-in key of the text cipher: 48 hexadecimal digits.
    static bool setSecondTextKey(const std::string& hexKey);
    // Text chaining value: 16 characters used as its 16 bytes, default "9A3E7C1F5B2D8460".
    static bool setTextChainingValue(const std::string& value);
    // File chaining value of aes256Encrypt and aes256Dencrypt: 16 bytes.
    static bool setFileChainingValue(const std::string& value);

private:
    static bool hmac_sha256(const char* key, unsigned int keyLength, const char* data, size_t dataLength,
                            unsigned char* digest, unsigned int& digestLength);
};
