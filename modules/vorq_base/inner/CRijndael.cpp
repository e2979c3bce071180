#include "CRijndael.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

struct Tables
{
    unsigned char sbox[256];
    unsigned char inverse[256];
    Tables()
    {
        // The S-box from the multiplicative inverse in GF(2^8) and the affine map.
        unsigned char p = 1, q = 1;
        do {
            p = static_cast<unsigned char>(p ^ (p << 1) ^ ((p & 0x80) ? 0x1B : 0));
            q ^= static_cast<unsigned char>(q << 1);
            q ^= static_cast<unsigned char>(q << 2);
            q ^= static_cast<unsigned char>(q << 4);
            if (q & 0x80)
                q ^= 0x09;
            const unsigned char x = static_cast<unsigned char>(
                q ^ (q << 1 | q >> 7) ^ (q << 2 | q >> 6) ^ (q << 3 | q >> 5) ^ (q << 4 | q >> 4));
            sbox[p] = static_cast<unsigned char>(x ^ 0x63);
        } while (p != 1);
        sbox[0] = 0x63;
        for (int i = 0; i < 256; ++i)
            inverse[sbox[i]] = static_cast<unsigned char>(i);
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

unsigned char xtime(unsigned char b)
{
    return static_cast<unsigned char>((b << 1) ^ ((b & 0x80) ? 0x1B : 0));
}

unsigned char mul(unsigned char a, unsigned char b)
{
    unsigned char r = 0;
    while (b) {
        if (b & 1)
            r ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return r;
}

bool validLength(int n)
{
    return n == 16 || n == 24 || n == 32;
}

struct RijndaelSettings
{
    std::mutex mutex;
    std::string chain = "9A3E7C1F5B2D8460";
    std::string builtInKey = "3A9E1C7F05B2D84E6C0A9F3B17E5D2C8A4096B1E7D3F5C20";
    std::string secondKey = "5C2E8A1F7B3D9064E1A7C53F08B2D6E94A1C7F3B5E2D8069";
};

RijndaelSettings& rijndaelSettings()
{
    static RijndaelSettings s;
    return s;
}

std::string readSetting(std::string RijndaelSettings::*member)
{
    RijndaelSettings& s = rijndaelSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.*member;
}

void writeSetting(std::string RijndaelSettings::*member, const std::string& value)
{
    RijndaelSettings& s = rijndaelSettings();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.*member = value;
}

std::string toHex(const std::vector<char>& bytes)
{
    std::string out(bytes.size() * 2, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        CRijndael::byteToHexPair(static_cast<unsigned char>(bytes[i]), &out[i * 2]);
    return out;
}

// The shared text encryption: the caller has made the padded buffer.
std::string encryptPadded(std::vector<char>& padded, const std::string& hexKey)
{
    CRijndael cipher;
    cipher.setHexKey(hexKey);
    if (!cipher.isReady())
        return std::string();
    std::vector<char> out(padded.size());
    cipher.encryptBuffer(padded.data(), out.data(), padded.size(), CRijndael::CBC);
    return toHex(out);
}

std::string encryptText(const std::string& text, const std::string& hexKey)
{
    try {
        const size_t length = std::strlen(text.c_str());
        const size_t padded = (length / 16 + 1) * 16;
        std::vector<char> buffer(text.c_str(), text.c_str() + length);
        buffer.resize(padded, static_cast<char>(padded - length));
        return encryptPadded(buffer, hexKey);
    } catch (const std::bad_alloc&) {
        return std::string();
    }
}

} // namespace

CRijndael::CRijndael() = default;

CRijndael::~CRijndael()
{
    std::memset(encryptKeys, 0, sizeof encryptKeys);
}

void CRijndael::setRawKey(const char* key, const char* chainValue, int keyBytes, int blockBytes)
{
    if (!key || !chainValue || !validLength(keyBytes) || !validLength(blockBytes))
        return;
    keyLength = keyBytes;
    blockSize = blockBytes;
    std::memcpy(initialChain, chainValue, static_cast<size_t>(blockSize));
    std::memcpy(chain, chainValue, static_cast<size_t>(blockSize));
    const int nk = keyLength / 4, nb = blockSize / 4;
    rounds = (nk > nb ? nk : nb) + 6;

    const Tables& t = tables();
    const int words = nb * (rounds + 1);
    unsigned char* w = encryptKeys;
    std::memcpy(w, key, static_cast<size_t>(keyLength));
    unsigned char rcon = 1;
    for (int i = nk; i < words; ++i) {
        unsigned char temp[4];
        std::memcpy(temp, w + 4 * (i - 1), 4);
        if (i % nk == 0) {
            const unsigned char first = temp[0];
            temp[0] = static_cast<unsigned char>(t.sbox[temp[1]] ^ rcon);
            temp[1] = t.sbox[temp[2]];
            temp[2] = t.sbox[temp[3]];
            temp[3] = t.sbox[first];
            rcon = xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            for (unsigned char& b : temp)
                b = t.sbox[b];
        }
        for (int j = 0; j < 4; ++j)
            w[4 * i + j] = static_cast<unsigned char>(w[4 * (i - nk) + j] ^ temp[j]);
    }
    keyReady = true;
}

void CRijndael::setHexKey(const std::string& hexKey)
{
    const int count = static_cast<int>(hexKey.size() / 2);
    if (!validLength(count))
        return;
    unsigned char key[32];
    hexToBytes(hexKey.c_str(), key, count);
    const std::string chainValue = defaultChain();
    char chainBytes[16] = {};
    std::memcpy(chainBytes, chainValue.data(), chainValue.size() < 16 ? chainValue.size() : 16);
    setRawKey(reinterpret_cast<const char*>(key), chainBytes, count, 16);
    std::memset(key, 0, sizeof key);
}

void CRijndael::setBuiltInKey()
{
    setHexKey(builtInKey());
}

// The state is column-major as the standard numbers it: byte r + 4c is row r of
// column c. ShiftRows moves row r left by 1, 2, 3 (1, 3, 4 for 32-byte blocks).
void CRijndael::transform(unsigned char* s, bool inverse) const
{
    const Tables& t = tables();
    const int nb = blockSize / 4;
    const int shift[4] = {0, 1, nb == 8 ? 3 : 2, nb == 8 ? 4 : 3};
    unsigned char tmp[32];
    auto addRoundKey = [&](int round) {
        const unsigned char* k = encryptKeys + round * blockSize;
        for (int i = 0; i < blockSize; ++i)
            s[i] ^= k[i];
    };
    auto shiftRows = [&](bool back) {
        std::memcpy(tmp, s, static_cast<size_t>(blockSize));
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < nb; ++c) {
                const int from = back ? (c - shift[r] + nb) % nb : (c + shift[r]) % nb;
                s[r + 4 * c] = tmp[r + 4 * from];
            }
    };
    auto mixColumns = [&](bool back) {
        for (int c = 0; c < nb; ++c) {
            unsigned char* col = s + 4 * c;
            const unsigned char a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
            if (!back) {
                col[0] = static_cast<unsigned char>(mul(a0, 2) ^ mul(a1, 3) ^ a2 ^ a3);
                col[1] = static_cast<unsigned char>(a0 ^ mul(a1, 2) ^ mul(a2, 3) ^ a3);
                col[2] = static_cast<unsigned char>(a0 ^ a1 ^ mul(a2, 2) ^ mul(a3, 3));
                col[3] = static_cast<unsigned char>(mul(a0, 3) ^ a1 ^ a2 ^ mul(a3, 2));
            } else {
                col[0] = static_cast<unsigned char>(mul(a0, 14) ^ mul(a1, 11) ^ mul(a2, 13) ^ mul(a3, 9));
                col[1] = static_cast<unsigned char>(mul(a0, 9) ^ mul(a1, 14) ^ mul(a2, 11) ^ mul(a3, 13));
                col[2] = static_cast<unsigned char>(mul(a0, 13) ^ mul(a1, 9) ^ mul(a2, 14) ^ mul(a3, 11));
                col[3] = static_cast<unsigned char>(mul(a0, 11) ^ mul(a1, 13) ^ mul(a2, 9) ^ mul(a3, 14));
            }
        }
    };

    if (!inverse) {
        addRoundKey(0);
        for (int round = 1; round <= rounds; ++round) {
            for (int i = 0; i < blockSize; ++i)
                s[i] = t.sbox[s[i]];
            shiftRows(false);
            if (round != rounds)
                mixColumns(false);
            addRoundKey(round);
        }
    } else {
        addRoundKey(rounds);
        for (int round = rounds - 1; round >= 0; --round) {
            shiftRows(true);
            for (int i = 0; i < blockSize; ++i)
                s[i] = t.inverse[s[i]];
            addRoundKey(round);
            if (round != 0)
                mixColumns(true);
        }
    }
}

void CRijndael::encryptOneBlock(const char* in, unsigned char* out)
{
    if (!keyReady)
        return;
    std::memcpy(out, in, static_cast<size_t>(blockSize));
    transform(out, false);
}

void CRijndael::decryptOneBlock(const unsigned char* in, unsigned char* out)
{
    if (!keyReady)
        return;
    std::memcpy(out, in, static_cast<size_t>(blockSize));
    transform(out, true);
}

void CRijndael::encryptBuffer(const char* in, char* out, size_t length, int mode)
{
    const size_t block = static_cast<size_t>(blockSize);
    if (!keyReady || length == 0 || length % block != 0)
        return;
    unsigned char buffer[32];
    for (size_t offset = 0; offset < length; offset += block) {
        const unsigned char* source = reinterpret_cast<const unsigned char*>(in + offset);
        unsigned char* target = reinterpret_cast<unsigned char*>(out + offset);
        if (mode == CBC) {
            for (size_t i = 0; i < block; ++i)
                chain[i] ^= source[i];
            encryptOneBlock(reinterpret_cast<const char*>(chain), target);
            std::memcpy(chain, target, block);
        } else if (mode == CFB) {
            encryptOneBlock(reinterpret_cast<const char*>(chain), buffer);
            for (size_t i = 0; i < block; ++i)
                target[i] = static_cast<unsigned char>(buffer[i] ^ source[i]);
            std::memcpy(chain, target, block);
        } else {
            encryptOneBlock(reinterpret_cast<const char*>(source), target);
        }
    }
}

void CRijndael::decryptBuffer(const char* in, char* out, size_t length, int mode)
{
    const size_t block = static_cast<size_t>(blockSize);
    if (!keyReady || length == 0 || length % block != 0)
        return;
    unsigned char buffer[32];
    unsigned char saved[32];
    for (size_t offset = 0; offset < length; offset += block) {
        const unsigned char* source = reinterpret_cast<const unsigned char*>(in + offset);
        unsigned char* target = reinterpret_cast<unsigned char*>(out + offset);
        std::memcpy(saved, source, block); // in and out may be one buffer
        if (mode == CBC) {
            decryptOneBlock(saved, buffer);
            for (size_t i = 0; i < block; ++i)
                target[i] = static_cast<unsigned char>(buffer[i] ^ chain[i]);
            std::memcpy(chain, saved, block);
        } else if (mode == CFB) {
            encryptOneBlock(reinterpret_cast<const char*>(chain), buffer);
            for (size_t i = 0; i < block; ++i)
                target[i] = static_cast<unsigned char>(buffer[i] ^ saved[i]);
            std::memcpy(chain, saved, block);
        } else {
            decryptOneBlock(saved, target);
        }
    }
}

void CRijndael::byteToHexPair(unsigned char byte, char* out)
{
    static const char digits[] = "0123456789ABCDEF";
    out[0] = digits[byte >> 4];
    out[1] = digits[byte & 0x0F];
    out[2] = '\0';
}

void CRijndael::bytesToHex(const unsigned char* bytes, char* out, int count)
{
    out[0] = '\0';
    for (int i = 0; i < count; ++i)
        byteToHexPair(bytes[i], out + 2 * i);
}

void CRijndael::hexPairToByte(const char* digits, char& out)
{
    int value = 0;
    for (int i = 0; i < 2; ++i) {
        const char c = digits[i];
        if (c >= '0' && c <= '9')
            value = value * 16 + (c - '0');
        else if (c >= 'A' && c <= 'F')
            value = value * 16 + (c - 'A' + 10);
        else
            break;
    }
    out = static_cast<char>(value);
}

void CRijndael::hexToBytes(const char* digits, unsigned char* out, int count)
{
    for (int i = 0; i < count; ++i) {
        char byte = 0;
        hexPairToByte(digits + 2 * i, byte);
        out[i] = static_cast<unsigned char>(byte);
    }
}

void CRijndael::encryptTextHex(const std::string& text, std::string& out, const std::string& hexKey)
{
    out = encryptText(text, hexKey);
}

void CRijndael::encryptTextHexLong(const std::string& text, const std::string& hexKey, std::string& out)
{
    out = encryptText(text, hexKey);
}

void CRijndael::encryptTextBuiltIn(const std::string& text, std::string& out)
{
    out = encryptText(text, builtInKey());
}

void CRijndael::encryptTextSecondKey(const std::string& text, std::string& out)
{
    out = encryptText(text, secondKey());
}

void CRijndael::encryptTextTrimmed(std::string& text, std::string& out)
{
    try {
        size_t length = std::strlen(text.c_str());
        if (length % 16 == 0 && length > 0) {
            text.erase(length - 1, 1);
            --length;
        }
        out.clear();
        if (length == 0)
            return;
        const size_t padded = (length + 15) / 16 * 16;
        std::vector<char> buffer(text.c_str(), text.c_str() + length);
        buffer.resize(padded, static_cast<char>(padded - length));
        out = encryptPadded(buffer, builtInKey());
    } catch (const std::bad_alloc&) {
        out.clear();
    }
}

void CRijndael::decryptTextHex(const std::string& hexText, std::string& out, const std::string& hexKey)
{
    out.clear();
    try {
        CRijndael cipher;
        cipher.setHexKey(hexKey);
        const size_t count = hexText.size() / 2;
        if (!cipher.isReady() || count == 0 || count % 16 != 0)
            return;
        std::vector<unsigned char> bytes(count);
        hexToBytes(hexText.c_str(), bytes.data(), static_cast<int>(count));
        std::vector<char> plain(count);
        cipher.decryptBuffer(reinterpret_cast<const char*>(bytes.data()), plain.data(), count, CBC);
        std::string text(plain.data(), strnlen(plain.data(), count));
        if (text.empty())
            return;
        const unsigned char pad = static_cast<unsigned char>(text.back());
        if (pad >= 1 && pad <= 16 && pad <= text.size())
            text.erase(text.size() - pad);
        out = text;
    } catch (const std::bad_alloc&) {
        out.clear();
    }
}

std::string CRijndael::defaultChain()
{
    return readSetting(&RijndaelSettings::chain);
}

void CRijndael::setDefaultChain(const std::string& value)
{
    writeSetting(&RijndaelSettings::chain, value);
}

std::string CRijndael::builtInKey()
{
    return readSetting(&RijndaelSettings::builtInKey);
}

void CRijndael::setBuiltInKeyText(const std::string& hexKey)
{
    writeSetting(&RijndaelSettings::builtInKey, hexKey);
}

std::string CRijndael::secondKey()
{
    return readSetting(&RijndaelSettings::secondKey);
}

void CRijndael::setSecondKeyText(const std::string& hexKey)
{
    writeSetting(&RijndaelSettings::secondKey, hexKey);
}
